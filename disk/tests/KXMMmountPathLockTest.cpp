// Where the mount-path operations hold the session lock beyond their exchange or send: XML answers
// deleted under it (or after it, for the list requests), the client list read out under it, and failed
// notices logged before it is released. Each operation is called as its words say its caller does, the
// lock and the requests held to them (sim/testing/LockClaims.h); on every path the lock is released
// exactly once (the fixture fails on a second release).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "disk/tests/KXMMmountPathTestSupport.h"
#include "platform/MountPathMessages.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/LockClaims.h"

namespace {

using mptest::kCodeField;
using mptest::MountPathTest;
using namespace VazerUvadavi;

constexpr unsigned long kListTag = 0x0a00abcd;  // the nested list's own tag in the answers below

class MountPathLock : public MountPathTest {
protected:
    void TearDown() override {
        CNMessageBase::clearTestRecords();
        MountPathTest::TearDown();
    }
    // From now on, records per message tag whether the session lock was held as each message of that
    // tag was deleted.
    void watchDeletions() {
        CNMessageBase::observeDestruction([this](const CNMessageBase& m) {
            deletedUnderLock[m.getTagID()].push_back(mp.getMLMMsgInstance()->isSessionLocked());
        });
    }
    // Calls `op` on the object as the words of `operation` say its caller does (given the operation, where it
    // receives it).
    template <class Named, class Call>
    int asWorded(const Named& operation, Call op) {
        const kxclaims::Called<int(KXMMmountPath&)> called(operation, std::move(op));
        kxclaims::CallUnderWords call(called, mp, sim.get());
        return call([&] { return called(mp); }, 0);
    }
    // The failure lines of `function` logged so far, each with whether a lock was held.
    static std::vector<bool> failureLinesUnderLock(const std::string& function) {
        std::vector<bool> under;
        for (const KxLogLine& line : KxLogCapture::lines()) {
            if (line.function == function && line.kind == KxLogLine::ErrorLine) {
                under.push_back(line.underLock);
            }
        }
        return under;
    }

    KXMMmountPath mp{KXMMPlatform::Client};
    std::map<unsigned long, std::vector<bool>> deletedUnderLock;
};

TEST_F(MountPathLock, FailedNoticesAreLoggedBeforeTheLockIsReleased) {
    const struct {
        kxclaims::Called<int(KXMMmountPath&)> operation;
        const char* function;  // as its lines name it
    } rows[] = {
        {{kxclaims::op<&KXMMmountPath::sendKXMAMagneticUpdatesForMountPath>,
          [](KXMMmountPath& m, auto op) { return op(m, 4); }},
         "sendKXMAMagneticUpdatesForMountPath"},
        {{kxclaims::op<&KXMMmountPath::sendScaleOutGlusterMetadataFileReq>,
          [](KXMMmountPath& m, auto op) { return op(m, 1, "/meta"); }},
         "KXMMmountPath::sendScaleOutGlusterMetadataFileReq"},
        {{kxclaims::op<&KXMMmountPath::sendScaleOutGlusterReplaceActionResp>,
          [](KXMMmountPath& m, auto op) {
              MMGlusterReplaceActionKXMAResp q{};
              return op(m, q);
          }},
         "KXMMmountPath::sendScaleOutGlusterReplaceActionResp"},
        {{kxclaims::op<&KXMMmountPath::sendScaleOutGlusterReplaceDiskActionResp>,
          [](KXMMmountPath& m, auto op) {
              MMGlusterReplaceDiskActionResp q{};
              return op(m, q);
          }},
         "KXMMmountPath::sendScaleOutGlusterReplaceDiskActionResp"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        ASSERT_EQ(asWorded(row.operation, row.operation), 0);
        EXPECT_EQ(sim->last().header().magic, MMS2MAGIC) << "stamped";
        sim->failSend(129);
        EXPECT_EQ(asWorded(row.operation, row.operation), -1);
        EXPECT_EQ(failureLinesUnderLock(row.function), std::vector<bool>{true});
    }
}

TEST_F(MountPathLock, PruningAndScaleOutAnswersAreDeletedUnderTheLock) {
    InitiatePruningReq pruning;
    App::ScaleoutConfigRequest config;
    auto answerAs = [this](unsigned long requestTag, unsigned long answerTag) {
        sim->answerXml(requestTag, [answerTag](const CNMessageBase&) {
            return new CNMessageBase(static_cast<int>(answerTag >> 24), static_cast<int>(answerTag & 0xffffff));
        });
    };
    const unsigned long pruningAnswer = INITIATE_PRUNING_RESP_TAG;
    const unsigned long scaleOutAnswer = App::GENERIC_RESP_TAG;
    const unsigned long otherTag = 0x0a00beef;
    watchDeletions();

    InitiatePruningReq* pruningPtr = &pruning;
    int code = -1;
    constexpr auto kPrune = kxclaims::op<&KXMMmountPath::sendInitiatePruningReq>;
    const auto prune = [&](KXMMmountPath& m) { return kPrune(m, pruningPtr, code); };
    answerAs(pruning.getTagID(), pruningAnswer);
    ASSERT_EQ(asWorded(kPrune, prune), 0);
    EXPECT_EQ(deletedUnderLock[pruningAnswer], std::vector<bool>{true});

    // An answer handed over stays with the caller, who deletes it after the lock is gone.
    App::ScaleoutConfigRequest* configPtr = &config;
    App::GenericResp* answer = nullptr;
    constexpr auto kCreatePool = kxclaims::op<&KXMMmountPath::createScaleOutStoragePoolRequest>;
    const auto createPool = [&](KXMMmountPath& m) { return kCreatePool(m, configPtr, answer); };
    answerAs(config.getTagID(), scaleOutAnswer);
    ASSERT_EQ(asWorded(kCreatePool, createPool), 0);
    EXPECT_TRUE(deletedUnderLock[scaleOutAnswer].empty());
    delete static_cast<CNMessageBase*>(answer);

    // Answers of another tag are deleted by the session, inside the exchange.
    deletedUnderLock.clear();
    answerAs(pruning.getTagID(), otherTag);
    answerAs(config.getTagID(), otherTag);
    EXPECT_EQ(asWorded(kPrune, prune), -1);
    EXPECT_EQ(asWorded(kCreatePool, createPool), -1);
    EXPECT_EQ(deletedUnderLock[otherTag], (std::vector<bool>{true, true}));
    EXPECT_EQ(lastError(mp), MM_ERR_WRONG_REPLY);
}

TEST_F(MountPathLock, ListsAreTakenUnderTheLockAndTheirAnswersDeletedAfterIt) {
    const struct {
        kxclaims::Called<int(KXMMmountPath&)> operation;
        unsigned long requestTag, answerTag;
        unsigned int listField;
    } rows[] = {
        {{kxclaims::op<&KXMMmountPath::getClientsWithDataServerIPAccessToStorage>,
          [](KXMMmountPath& m, auto op) {
              std::string text;
              return op(m, text, "s", "");
          }},
         GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG,
         GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG,
         0xa8b1b9},
        {{kxclaims::op<&KXMMmountPath::getCacheMountPathInfo>,
          [](KXMMmountPath& m, auto op) {
              MountPathInfoList list;
              return op(m, 1, 2, 3, list);
          }},
         GET_CACHE_MOUNT_PATH_INFO_REQ_TAG,
         GET_CACHE_MOUNT_PATH_INFO_RESP_TAG,
         0x51659c},
        {{kxclaims::op<&KXMMmountPath::getDistributedStorageMountPathInfo>,
          [](KXMMmountPath& m, auto op) {
              MPDistributedStorageList list;
              return op(m, 4, list);
          }},
         GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_REQ_TAG,
         GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_RESP_TAG,
         0xefdc99},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        for (long long code : {0LL, 17LL}) {
            SCOPED_TRACE(code);
            sim->answerXml(row.requestTag, [&row, code](const CNMessageBase&) {
                auto* answer = new CNMessageBase(10, static_cast<int>(row.answerTag & 0xffffff));
                answer->setint64(2, 2, code, row.answerTag, kCodeField);
                CNMessageBase list(10, static_cast<int>(kListTag & 0xffffff));
                answer->setObjectAccessor(&list, 1, 1, row.answerTag, row.listField);
                return answer;
            });
            deletedUnderLock.clear();
            watchDeletions();
            EXPECT_EQ(asWorded(row.operation, row.operation), code == 0 ? 0 : -1);
            CNMessageBase::observeDestruction(nullptr);
            EXPECT_EQ(deletedUnderLock[row.answerTag], std::vector<bool>{false}) << "the answer outlives the lock";
        }
    }
}

TEST_F(MountPathLock, TheClientListIsTurnedIntoTextWhileTheLockIsHeld) {
    sim->answerXml(GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, [](const CNMessageBase&) {
        auto* answer =
            new CNMessageBase(10, static_cast<int>(GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG & 0xffffff));
        // Built in place: the only messages of the list's tag are the answer's and the copy taken of it.
        CNMessageBase* list =
            answer->getObjectAccessor(true, true, 1, 1, GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG, 0xa8b1b9, 10,
                                      static_cast<int>(kListTag & 0xffffff));
        list->setstring(1, 1, "clientA", kListTag, 0x77);
        return answer;
    });
    watchDeletions();
    std::string text;
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::getClientsWithDataServerIPAccessToStorage>,
                       [&](KXMMmountPath& m, auto op) { return op(m, text, "s", ""); }),
              0);
    EXPECT_NE(text.find("clientA"), std::string::npos);
    // The list taken out of the answer goes with the lock still held; the answer's own copy after it.
    EXPECT_EQ(deletedUnderLock[kListTag], (std::vector<bool>{true, false}));
}

}  // namespace
