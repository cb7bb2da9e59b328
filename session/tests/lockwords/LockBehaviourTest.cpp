// What each form of taking and releasing the session lock does when it runs, against what the words
// above its operation's declaration say. LockWordsTest holds every operation's words to the reader's
// model of these forms; this table holds the same words to what runs: one real operation for each form
// the library uses, called through the session against the simulated service, with the stand-in lock
// counting its takes. Were the model of a form wrong, the words it approves would disagree here.
//
// Every row follows one rule, read from the words alone (the claims the build writes with the same
// reader, sim/testing/LockClaims.h, which also does the caller's part and checks the lock after):
//   - "takes the session lock": called free; the operation takes the lock itself, its request goes out
//     under it and the lock is free after;
//   - "takes the session lock, except on a central server": the same on a client; on a central server
//     the short cut answers: nothing is taken and nothing sent;
//   - no words: called holding the lock; nothing more is taken, the request goes out under the caller's
//     lock and it is still held after;
//   - "releases the session lock its caller took": called holding it; nothing more is taken and it is
//     free after, also where the operation fails or refuses.
// A call that succeeds sends its one request, unless the short cut answers; one that fails sends none.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/KXMMConfig.h"
#include "dedup/KXMMContentIndexInfo.h"
#include "dedup/KXMMIdxInfo.h"
#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "devices/KXMMDeviceInfo.h"
#include "disk/KXMMmagInfo.h"
#include "disk/KXMMmountPath.h"
#include "drives/KXMMdcpInfo.h"
#include "drives/KXMMdriveInfo.h"
#include "platform/CNMessageBase.h"
#include "platform/KxProfile.h"
#include "platform/MDLock.h"
#include "platform/MountPathMessages.h"
#include "reserve/KXMMreserveMount.h"
#include "sim/SimService.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// One object of each class the rows call, all on one session made for the row's platform type (the
// objects built on it take their type from the machine profile, set to the same before they are built).
struct BehaviourApis {
    explicit BehaviourApis(int platform) : owner(platform) {}
    MLMMessageInstance& session() { return *owner.getMLMMsgInstance(); }

    KXMMbase owner;
    KXMMconfig config{owner.getMLMMsgInstance()};
    KXMMdcpInfo dcp{owner.getMLMMsgInstance()};
    KXMMdriveInfo drive{21, owner.getMLMMsgInstance()};
    KXMMreserveMount reservation{owner.getMLMMsgInstance()};
    KXMMmountPath mountPath{owner.getMLMMsgInstance()};
    KXMMmagInfo magnetic{owner.getMLMMsgInstance()};
    KXMMDeviceInfo device{owner.getMLMMsgInstance()};
    KXMMIdxSIDBStoreInfo store{owner.getMLMMsgInstance()};
    KXMMIdxInfo indexCache{owner.getMLMMsgInstance()};
    KXMMContentIndexInfo contentIndex{owner.getMLMMsgInstance()};
    // Replies the keeping operations leave with their caller until handed back.
    MMGetStoreVolsResp keptVolumes{};
    MMSIDBSubStoreUpdateResp keptDDBInfo{};
};

constexpr int kOnClient = KXMMPlatform::Client;
constexpr int kOnAgent = KXMMPlatform::MediaAgent;
constexpr int kOnCentral = KXMMPlatform::CentralServer;

// One form, through one operation.
struct BehaviourRow {
    const char* form;           // the form, as the operation's code writes it
    kxclaims::Label operation;  // "Class::name", as declared
    int platform;
    std::function<int(BehaviourApis&)> call;
    int result = 0;
    std::function<void(kxsim::SimService&)> script = nullptr;  // the service's answer, where not the default
    std::function<void(BehaviourApis&)> handBack = nullptr;    // a kept reply, returned after the counts are read
};

// The pruning request's answer: a message of the answer's tag.
void answerPruning(kxsim::SimService& s) {
    constexpr unsigned long answerTag = VazerUvadavi::INITIATE_PRUNING_RESP_TAG;  // a constant: not captured
    s.answerXml(VazerUvadavi::InitiatePruningReq().getTagID(), [](const CNMessageBase&) {
        return new CNMessageBase(static_cast<int>(answerTag >> 24), static_cast<int>(answerTag & 0xffffff));
    });
}

int askPruning(BehaviourApis& a) {
    VazerUvadavi::InitiatePruningReq request;
    VazerUvadavi::InitiatePruningReq* given = &request;
    int code = -1;
    return kxclaims::op<&KXMMmountPath::sendInitiatePruningReq>(a.mountPath, given, code);
}

int askAlive(BehaviourApis& a) { return kxclaims::op<&KXMMconfig::isKXMAAlive>(a.config, 3); }

int askMediaFound(BehaviourApis& a) {
    bool found = false;
    return kxclaims::op<&KXMMreserveMount::checkMediaFound>(a.reservation, 8, found);
}

// The validity answer comes under a response type of its own.
void answerReservationValid(kxsim::SimService& s) {
    s.answer<MMIsReservationValidResp>(MM_IS_RESERVATION_VALID_REQ, {}, MM_IS_RESERVATION_VALID_RESP);
}
int askReservationValid(BehaviourApis& a) {
    bool valid = false;
    return kxclaims::op<&KXMMreserveMount::isReservationValid>(a.reservation, 4, 5, valid);
}

// The store's operations that run on a client and on a central server alike, and the free of each kept
// reply.
int callSubStoreInfo(BehaviourApis& a) {
    MMIdxSIDBSubStoreInfo subStore{};
    MMIdxSIDBStoreInfo store{};
    return kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo>(a.store, 1, 2, 3, subStore, store);
}
int callVolumeList(BehaviourApis& a) {
    MMGetStoreVolsReq request{};
    return kxclaims::op<&KXMMIdxSIDBStoreInfo::getVolListForStore>(a.store, request, a.keptVolumes);
}
void handBackVolumeList(BehaviourApis& a) { a.store.freeGetVolListForStoreResponse(a.keptVolumes); }
int callDDBUpdate(BehaviourApis& a) {
    MMSIDBSubStoreUpdateReq request{};
    return kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBInfo>(a.store, request, a.keptDDBInfo);
}
void handBackDDBUpdate(BehaviourApis& a) { a.store.freeUpdateDDBInfoResponse(a.keptDDBInfo); }

// A device's configuration reply; a null tag is refused before anything is sent.
int configReply(BehaviourApis& a, const char* tag) {
    return kxclaims::op<&KXMMDeviceInfo::deviceConfigKXMAResp>(a.device, tag, true, 0, nullptr, 1, 2, true, false,
                                                               true);
}

// The replies that complete a mount and a flush.
int mountReply(BehaviourApis& a) {
    return kxclaims::op<&KXMMmagInfo::mountMagneticVolResp>(a.magnetic, "MOUNT", nullptr, false, true, 0, nullptr, 1, 2,
                                                            false, true, false);
}
int flushReply(BehaviourApis& a) {
    return kxclaims::op<&KXMMmagInfo::flushMagneticContentsResp>(a.magnetic, "FLUSH", true, 0, nullptr);
}

const std::vector<BehaviourRow>& behaviourRows() {
    using A = BehaviourApis;
    static const std::vector<BehaviourRow> rows = {
        // ---- a scope lock ----
        {"KXMMSessionLock lock(*this) around a KXMMOneWay with SessionLock::None",
         kxclaims::op<&KXMMmountPath::sendKXMAMagneticUpdatesForMountPath>, kOnClient,
         [](A& a) { return kxclaims::op<&KXMMmountPath::sendKXMAMagneticUpdatesForMountPath>(a.mountPath, 4); }},
        {"KXMMSessionLock lock(*this) around a KXMMXmlExchange", kxclaims::op<&KXMMmountPath::sendInitiatePruningReq>,
         kOnClient, askPruning, 0, answerPruning},
        {"std::optional<KXMMSessionLock> taken by emplace", kxclaims::op<&KXMMContentIndexInfo::pruneCIDocsResp>,
         kOnClient,
         [](A& a) {
             return kxclaims::op<&KXMMContentIndexInfo::pruneCIDocsResp>(
                 a.contentIndex, std::vector<MMPrunedCIFileInfo>{MMPrunedCIFileInfo{}}, 0);
         }},

        // ---- an exchange's options ----
        {"kLocked", kxclaims::op<&KXMMconfig::isKXMAAlive>, kOnClient, askAlive},
        // Without a short cut the lock is taken on a central server too: the words do not except it.
        {"kLocked, on a central server", kxclaims::op<&KXMMconfig::isKXMAAlive>, kOnCentral, askAlive},
        {"kLocked.checkingAfterFailure()", kxclaims::op<&KXMMreserveMount::checkMediaFound>, kOnAgent, askMediaFound, 0,
         [](kxsim::SimService& s) { s.answer<MMCheckMediaFoundResp>(MM_CHECK_MEDIA_FOUND_REQ); }},
        {"kStandard.unstamped().locked()", kxclaims::op<&KXMMdcpInfo::markDcpOffline>, kOnAgent,
         [](A& a) { return kxclaims::op<&KXMMdcpInfo::markDcpOffline>(a.dcp, "D1", "P1"); }, 0,
         [](kxsim::SimService& s) { s.answer<MMKXMADCPOpResp>(MM_DCP_STATUS_REQ, {}, MM_KXMA_DCP_OP_RESP); }},
        {"exchangeCopyingUnderLock() of a kStandard exchange", kxclaims::op<&KXMMreserveMount::isReservationValid>,
         kOnAgent, askReservationValid, 0, answerReservationValid},
        {"kShortCutStamped.locked(), on a client", kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo>, kOnClient,
         callSubStoreInfo},
        {"kShortCutStamped.locked(), on a central server", kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo>,
         kOnCentral, callSubStoreInfo},
        {"kShortCut.failingOnShortCut().locked(), on a client", kxclaims::op<&KXMMIdxSIDBStoreInfo::getVolListForStore>,
         kOnClient, callVolumeList, 0, nullptr, handBackVolumeList},
        {"kShortCut.failingOnShortCut().locked(), on a central server",
         kxclaims::op<&KXMMIdxSIDBStoreInfo::getVolListForStore>, kOnCentral, callVolumeList, -1, nullptr,
         handBackVolumeList},
        {"kShortCutStamped.failingOnShortCut().locked(), on a client",
         kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBInfo>, kOnClient, callDDBUpdate, 0, nullptr, handBackDDBUpdate},
        {"kShortCutStamped.failingOnShortCut().locked(), on a central server",
         kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBInfo>, kOnCentral, callDDBUpdate, -1, nullptr, handBackDDBUpdate},
        {"kIndexCacheExchange, which does not lock", kxclaims::op<&KXMMIdxInfo::deleteIndexCacheAccessPath>, kOnClient,
         [](A& a) { return kxclaims::op<&KXMMIdxInfo::deleteIndexCacheAccessPath>(a.indexCache, 6); }},
        {"kStandard, an exchange's default, which does not lock", kxclaims::op<&KXMMconfig::exitMLM>, kOnClient,
         [](A& a) { return kxclaims::op<&KXMMconfig::exitMLM>(a.config); }},

        // ---- a one-way send's lock ----
        {"KXMMOneWay with SessionLock::Take", kxclaims::op<&KXMMconfig::getKXMAUpdates>, kOnAgent,
         [](A& a) { return kxclaims::op<&KXMMconfig::getKXMAUpdates>(a.config, "ma1"); }},
        {"KXMMOneWay with SessionLock::None", kxclaims::op<&KXMMconfig::isAlive>, kOnAgent,
         [](A& a) { return kxclaims::op<&KXMMconfig::isAlive>(a.config); }},
        {"KXMMOneWay with its default lock, SessionLock::Take", kxclaims::op<&KXMMmagInfo::updateGRCSharedMAInfo>,
         kOnAgent,
         [](A& a) { return kxclaims::op<&KXMMmagInfo::updateGRCSharedMAInfo>(a.magnetic, MM_GRCGetSharedMAResp{}); }},

        // ---- a media agent's reply's lock ----
        {"sendMediaAgentReply with SessionLock::ReleaseOnly", kxclaims::op<&KXMMDeviceInfo::deviceConfigKXMAResp>,
         kOnAgent, [](A& a) { return configReply(a, "CFG"); }},
        {"sendMediaAgentReply with SessionLock::ReleaseOnly, refused for a null tag",
         kxclaims::op<&KXMMDeviceInfo::deviceConfigKXMAResp>, kOnAgent, [](A& a) { return configReply(a, nullptr); },
         -1},
        {"sendReply with SessionLock::Take", kxclaims::op<&KXMMmagInfo::pathExistsResp>, kOnAgent,
         [](A& a) { return kxclaims::op<&KXMMmagInfo::pathExistsResp>(a.magnetic, "PATH", 1, true, 0, nullptr); }},
        {"sendReply with SessionLock::ReleaseOnly", kxclaims::op<&KXMMmagInfo::mountMagneticVolResp>, kOnAgent,
         mountReply},
        {"sendHeadOnly with SessionLock::ReleaseOnly", kxclaims::op<&KXMMmagInfo::flushMagneticContentsResp>, kOnAgent,
         flushReply},
        {"sendHeadOnly with SessionLock::ReleaseOnly, its send failing",
         kxclaims::op<&KXMMmagInfo::flushMagneticContentsResp>, kOnAgent, flushReply, -1,
         [](kxsim::SimService& s) { s.failSend(129); }},

        // ---- an XML step ----
        {"xmlSend with SessionLock::None", kxclaims::op<&KXMMdriveInfo::sendDriveReservationResponse>, kOnClient,
         [](A& a) {
             return kxclaims::op<&KXMMdriveInfo::sendDriveReservationResponse>(
                 a.drive, std::vector<VazerUvadavi::MMLSDriveElement>{}, "reserved", 1);
         }},
        {"xmlSend with its default lock, SessionLock::Take",
         kxclaims::op<&KXMMmountPath::setControllerStatusForMountPathAndHost>, kOnClient,
         [](A& a) {
             return kxclaims::op<&KXMMmountPath::setControllerStatusForMountPathAndHost>(a.mountPath, 31, 32, 1);
         }},
    };
    return rows;
}

// A test name made of the form's letters and digits.
std::string behaviourName(const ::testing::TestParamInfo<size_t>& info) {
    std::string name = std::to_string(info.param) + "_";
    bool gap = false;
    for (const char c : std::string(behaviourRows()[info.param].form)) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += gap && name.back() != '_' ? std::string("_") + c : std::string(1, c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

class LockFormRow : public KxTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        KxTest::SetUp();
        // A take by the holder that the words did not foresee is refused at once, not after seconds.
        MDLock::setSelfWaitBoundForTests(std::chrono::milliseconds(20));
    }
    void TearDown() override {
        MDLock::setSelfWaitBoundForTests(MDLock::kSelfWaitBound);
        KxTest::TearDown();
    }
};

TEST_P(LockFormRow, DoesWhatItsOperationsWordsSay) {
    const BehaviourRow& row = behaviourRows()[GetParam()];
    SCOPED_TRACE(row.form);
    SCOPED_TRACE(row.operation);
    kxProfile().platformType = row.platform;
    BehaviourApis apis(row.platform);
    if (row.script) {
        row.script(*sim);
    }
    kxclaims::CallUnderWords asWorded(row.operation, apis.owner, sim.get());
    ASSERT_TRUE(asWorded.known());
    const kxclaims::Claim claim = *asWorded.claim();
    asWorded.before();
    MDLock::resetTakeCount();  // the caller's take, where the words ask for one, is not the operation's
    EXPECT_EQ(row.call(apis), row.result);
    const int own = MDLock::takeCount();
    asWorded.after();  // the lock as the words leave it, the request under the lock where one is held
    if (row.handBack) {
        row.handBack(apis);
    }

    const bool onCentral = row.platform == kOnCentral;
    const bool shortCut = claim.takes == kxclaims::Takes::OffCentral && onCentral;
    switch (claim.takes) {
        case kxclaims::Takes::Always:
        case kxclaims::Takes::OffCentral:
            if (shortCut) {
                EXPECT_EQ(own, 0) << "on a central server the short cut takes nothing";
            } else {
                EXPECT_GT(own, 0) << "the words say it takes the lock";
            }
            break;
        case kxclaims::Takes::Nothing:
            EXPECT_EQ(own, 0) << (claim.releases ? "a releasing operation takes nothing of its own"
                                                 : "no words: the caller's lock serves");
            break;
        case kxclaims::Takes::OnlyOnCentral:
            ADD_FAILURE() << "the table has no rule for a conditional take; choose another operation";
            break;
    }
    // What the service received: a call that succeeds sends its one request, but where the short cut
    // answers.
    EXPECT_EQ(sim->requests().size(), row.result == 0 && !shortCut ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(LockBehaviour, LockFormRow, ::testing::Range<size_t>(0, behaviourRows().size()),
                         behaviourName);

}  // namespace
