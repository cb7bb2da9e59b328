// What each form of taking and releasing the session lock does when it runs, against what the words
// above its operation's declaration say. LockWordsTest holds every operation's words to the reader's
// model of these forms; this table holds the same words to what runs: one real operation for each form
// the library uses, called through the session against the simulated service, with the stand-in lock
// counting its takes. Were the model of a form wrong, the words it approves would disagree here.
//
// Every row follows one rule, read from the words alone (lockwords::claimOf):
//   - "takes the session lock": called free; the operation's own takes are counted, the lock is free
//     after;
//   - "takes the session lock, except on a central server": the same on a client; on a central server
//     the short cut answers and nothing is taken;
//   - no words: called holding the lock; nothing more is taken and it is still held after;
//   - "releases the session lock its caller took": called holding it; nothing more is taken and it is
//     free after, also where the operation fails or refuses.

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
#include "session/tests/lockwords/LockWords.h"
#include "sim/SimService.h"
#include "sim/testing/KxTestFixture.h"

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

constexpr unsigned long kNothingSent = 0;

constexpr int kOnClient = KXMMPlatform::Client;
constexpr int kOnAgent = KXMMPlatform::MediaAgent;
constexpr int kOnCentral = KXMMPlatform::CentralServer;

// One form, through one operation.
struct BehaviourRow {
    const char* form;       // the form, as the operation's code writes it
    const char* operation;  // "Class::name", as declared
    int platform;
    int takes;           // the operation's own takes on this platform, the caller's not counted
    unsigned long sent;  // the message type the service receives, or kNothingSent
    std::function<int(BehaviourApis&)> call;
    int result = 0;
    std::function<void(kxsim::SimService&)> script = nullptr;  // the service's answer, where not the default
    std::function<void(BehaviourApis&)> handBack = nullptr;    // a kept reply, returned after the counts are read
};

// The pruning request's answer: a message of the answer's tag.
void answerPruning(kxsim::SimService& s) {
    const unsigned long answerTag = VazerUvadavi::INITIATE_PRUNING_RESP_TAG;
    s.answerXml(VazerUvadavi::InitiatePruningReq().getTagID(), [answerTag](const CNMessageBase&) {
        return new CNMessageBase(static_cast<int>(answerTag >> 24), static_cast<int>(answerTag & 0xffffff));
    });
}

int askPruning(BehaviourApis& a) {
    VazerUvadavi::InitiatePruningReq request;
    VazerUvadavi::InitiatePruningReq* given = &request;
    int code = -1;
    return a.mountPath.sendInitiatePruningReq(given, code);
}

int askAlive(BehaviourApis& a) { return a.config.isKXMAAlive(3); }

int askMediaFound(BehaviourApis& a) {
    bool found = false;
    return a.reservation.checkMediaFound(8, found);
}

// The validity answer comes under a response type of its own.
void answerReservationValid(kxsim::SimService& s) {
    s.answer<MMIsReservationValidResp>(MM_IS_RESERVATION_VALID_REQ, {}, MM_IS_RESERVATION_VALID_RESP);
}
int askReservationValid(BehaviourApis& a) {
    bool valid = false;
    return a.reservation.isReservationValid(4, 5, valid);
}

// The store's operations that run on a client and on a central server alike, and the free of each kept
// reply.
int callSubStoreInfo(BehaviourApis& a) {
    MMIdxSIDBSubStoreInfo subStore{};
    MMIdxSIDBStoreInfo store{};
    return a.store.getSIDBSubStoreInfo(1, 2, 3, subStore, store);
}
int callVolumeList(BehaviourApis& a) {
    MMGetStoreVolsReq request{};
    return a.store.getVolListForStore(request, a.keptVolumes);
}
void handBackVolumeList(BehaviourApis& a) { a.store.freeGetVolListForStoreResponse(a.keptVolumes); }
int callDDBUpdate(BehaviourApis& a) {
    MMSIDBSubStoreUpdateReq request{};
    return a.store.updateDDBInfo(request, a.keptDDBInfo);
}
void handBackDDBUpdate(BehaviourApis& a) { a.store.freeUpdateDDBInfoResponse(a.keptDDBInfo); }

// A device's configuration reply; a null tag is refused before anything is sent.
int configReply(BehaviourApis& a, const char* tag) {
    return a.device.deviceConfigKXMAResp(tag, true, 0, nullptr, 1, 2, true, false, true);
}

// The replies that complete a mount and a flush.
int mountReply(BehaviourApis& a) {
    return a.magnetic.mountMagneticVolResp("MOUNT", nullptr, false, true, 0, nullptr, 1, 2, false, true, false);
}
int flushReply(BehaviourApis& a) { return a.magnetic.flushMagneticContentsResp("FLUSH", true, 0, nullptr); }

const std::vector<BehaviourRow>& behaviourRows() {
    using A = BehaviourApis;
    static const std::vector<BehaviourRow> rows = {
        // ---- a scope lock ----
        {"KXMMSessionLock lock(*this) around a KXMMOneWay with SessionLock::None",
         "KXMMmountPath::sendKXMAMagneticUpdatesForMountPath", kOnClient, 1, MM_SEND_KXMA_MAGNETIC_UPDATE_FOR_A_MP,
         [](A& a) { return a.mountPath.sendKXMAMagneticUpdatesForMountPath(4); }},
        {"KXMMSessionLock lock(*this) around a KXMMXmlExchange", "KXMMmountPath::sendInitiatePruningReq", kOnClient, 1,
         VazerUvadavi::InitiatePruningReq().getTagID(), askPruning, 0, answerPruning},
        {"std::optional<KXMMSessionLock> taken by emplace", "KXMMContentIndexInfo::pruneCIDocsResp", kOnClient, 1,
         MM_PRUNED_CIA_FILES_REQ, [](A& a) { return a.contentIndex.pruneCIDocsResp({MMPrunedCIFileInfo{}}, 0); }},

        // ---- an exchange's options ----
        {"kLocked", "KXMMconfig::isKXMAAlive", kOnClient, 1, MM_KXMA_ALIVE_REQ, askAlive},
        // Without a short cut the lock is taken on a central server too: the words do not except it.
        {"kLocked, on a central server", "KXMMconfig::isKXMAAlive", kOnCentral, 1, MM_KXMA_ALIVE_REQ, askAlive},
        {"kLocked.checkingAfterFailure()", "KXMMreserveMount::checkMediaFound", kOnAgent, 1, MM_CHECK_MEDIA_FOUND_REQ,
         askMediaFound, 0, [](kxsim::SimService& s) { s.answer<MMCheckMediaFoundResp>(MM_CHECK_MEDIA_FOUND_REQ); }},
        {"kStandard.unstamped().locked()", "KXMMdcpInfo::markDcpOffline", kOnAgent, 1, MM_DCP_STATUS_REQ,
         [](A& a) { return a.dcp.markDcpOffline("D1", "P1"); }, 0,
         [](kxsim::SimService& s) { s.answer<MMKXMADCPOpResp>(MM_DCP_STATUS_REQ, {}, MM_KXMA_DCP_OP_RESP); }},
        {"exchangeCopyingUnderLock() of a kStandard exchange", "KXMMreserveMount::isReservationValid", kOnAgent, 1,
         MM_IS_RESERVATION_VALID_REQ, askReservationValid, 0, answerReservationValid},
        {"kShortCutStamped.locked(), on a client", "KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo", kOnClient, 1,
         MM_GET_SIDB_SUBSTORE_INFO_REQ, callSubStoreInfo},
        {"kShortCutStamped.locked(), on a central server", "KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo", kOnCentral, 0,
         kNothingSent, callSubStoreInfo},
        {"kShortCut.failingOnShortCut().locked(), on a client", "KXMMIdxSIDBStoreInfo::getVolListForStore", kOnClient,
         1, MM_GET_STORE_VOLS_REQ, callVolumeList, 0, nullptr, handBackVolumeList},
        {"kShortCut.failingOnShortCut().locked(), on a central server", "KXMMIdxSIDBStoreInfo::getVolListForStore",
         kOnCentral, 0, kNothingSent, callVolumeList, -1, nullptr, handBackVolumeList},
        {"kShortCutStamped.failingOnShortCut().locked(), on a client", "KXMMIdxSIDBStoreInfo::updateDDBInfo", kOnClient,
         1, MM_SIDB_SUBSTORE_UPDATE_REQ, callDDBUpdate, 0, nullptr, handBackDDBUpdate},
        {"kShortCutStamped.failingOnShortCut().locked(), on a central server", "KXMMIdxSIDBStoreInfo::updateDDBInfo",
         kOnCentral, 0, kNothingSent, callDDBUpdate, -1, nullptr, handBackDDBUpdate},
        {"kIndexCacheExchange, which does not lock", "KXMMIdxInfo::deleteIndexCacheAccessPath", kOnClient, 0,
         MM_DELETE_INDEX_ACCESS_REQ, [](A& a) { return a.indexCache.deleteIndexCacheAccessPath(6); }},
        {"kStandard, an exchange's default, which does not lock", "KXMMconfig::exitMLM", kOnClient, 0, MM_EXIT_REQ,
         [](A& a) { return a.config.exitMLM(); }},

        // ---- a one-way send's lock ----
        {"KXMMOneWay with SessionLock::Take", "KXMMconfig::getKXMAUpdates", kOnAgent, 1, MM_GET_KXMA_UPDATES,
         [](A& a) { return a.config.getKXMAUpdates("ma1"); }},
        {"KXMMOneWay with SessionLock::None", "KXMMconfig::isAlive", kOnAgent, 0, MM_IS_ALIVE,
         [](A& a) { return a.config.isAlive(); }},
        {"KXMMOneWay with its default lock, SessionLock::Take", "KXMMmagInfo::updateGRCSharedMAInfo", kOnAgent, 1,
         MM_UPDATE_GRC_SHARED_MA_INFO, [](A& a) { return a.magnetic.updateGRCSharedMAInfo(MM_GRCGetSharedMAResp{}); }},

        // ---- a media agent's reply's lock ----
        {"sendMediaAgentReply with SessionLock::ReleaseOnly", "KXMMDeviceInfo::deviceConfigKXMAResp", kOnAgent, 0,
         MM_DEVICE_CONFIG_KXMA_RESP, [](A& a) { return configReply(a, "CFG"); }},
        {"sendMediaAgentReply with SessionLock::ReleaseOnly, refused for a null tag",
         "KXMMDeviceInfo::deviceConfigKXMAResp", kOnAgent, 0, kNothingSent,
         [](A& a) { return configReply(a, nullptr); }, -1},
        {"sendReply with SessionLock::Take", "KXMMmagInfo::pathExistsResp", kOnAgent, 1, MM_PATH_EXISTS_KXMA_RESP,
         [](A& a) { return a.magnetic.pathExistsResp("PATH", 1, true, 0, nullptr); }},
        {"sendReply with SessionLock::ReleaseOnly", "KXMMmagInfo::mountMagneticVolResp", kOnAgent, 0,
         MM_MOUNT_MAGNETIC_VOL_KXMA_RESP, mountReply},
        {"sendHeadOnly with SessionLock::ReleaseOnly", "KXMMmagInfo::flushMagneticContentsResp", kOnAgent, 0,
         MM_FLUSH_MAGNETIC_CONTENTS_KXMA_RESP, flushReply},
        {"sendHeadOnly with SessionLock::ReleaseOnly, its send failing", "KXMMmagInfo::flushMagneticContentsResp",
         kOnAgent, 0, kNothingSent, flushReply, -1, [](kxsim::SimService& s) { s.failSend(129); }},

        // ---- an XML step ----
        {"xmlSend with SessionLock::None", "KXMMdriveInfo::sendDriveReservationResponse", kOnClient, 0,
         VazerUvadavi::MM_LS_RESERVE_DRIVE_RESP_TAG,
         [](A& a) { return a.drive.sendDriveReservationResponse({}, "reserved", 1); }},
        {"xmlSend with its default lock, SessionLock::Take", "KXMMmountPath::setControllerStatusForMountPathAndHost",
         kOnClient, 1, VazerUvadavi::MM_SET_CONTROLLER_STATUS_FOR_MOUNT_PATH_AND_HOST_REQ_TAG,
         [](A& a) { return a.mountPath.setControllerStatusForMountPathAndHost(31, 32, 1); }},
    };
    return rows;
}

// The words above the one declaration of the row's operation (the library as the build has it, read
// once), with a failure when there is not exactly one.
std::string behaviourWords(const BehaviourRow& row) {
    std::vector<const lockwords::Operation*> found;
    for (const lockwords::Operation& o : lockwords::libraryAsBuilt().operations) {
        if (o.name == row.operation) {
            found.push_back(&o);
        }
    }
    EXPECT_EQ(found.size(), 1u) << "declarations of " << row.operation;
    return found.size() == 1 ? found.front()->words : std::string();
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
    const std::string words = behaviourWords(row);
    SCOPED_TRACE(std::string(row.operation) + ", words: " + words);
    const lockwords::Claim claim = lockwords::claimOf(words);
    const bool onCentral = row.platform == kOnCentral;
    const bool callerHolds = claim.releases || claim.takes == lockwords::Says::Nothing;

    kxProfile().platformType = row.platform;
    BehaviourApis apis(row.platform);
    if (row.script) {
        row.script(*sim);
    }
    MDLock::resetTakeCount();
    if (callerHolds) {
        apis.session().lockSession();
    }
    EXPECT_EQ(row.call(apis), row.result);
    const int own = MDLock::takeCount() - (callerHolds ? 1 : 0);
    const bool heldAfter = apis.session().isSessionLocked();
    if (heldAfter) {
        apis.session().unLockSession();
    }
    if (row.handBack) {
        row.handBack(apis);
    }

    if (row.sent == kNothingSent) {
        EXPECT_TRUE(sim->requests().empty());
    } else {
        ASSERT_EQ(sim->requests().size(), 1u);
        EXPECT_EQ(sim->last().type, row.sent);
        EXPECT_TRUE(sim->last().lockHeld) << "sent under the session lock";
    }
    EXPECT_EQ(own, row.takes) << "the operation's own takes";
    if (claim.releases) {
        EXPECT_EQ(own, 0) << "a releasing operation takes nothing of its own";
        EXPECT_FALSE(heldAfter) << "the caller's lock is released";
        return;
    }
    switch (claim.takes) {
        case lockwords::Says::Takes:
            EXPECT_GT(own, 0) << "the words say it takes the lock";
            EXPECT_FALSE(heldAfter);
            break;
        case lockwords::Says::TakesOffCentral:
            if (onCentral) {
                EXPECT_EQ(own, 0) << "on a central server the short cut takes nothing";
            } else {
                EXPECT_GT(own, 0) << "the words say it takes the lock off a central server";
            }
            EXPECT_FALSE(heldAfter);
            break;
        case lockwords::Says::Nothing:
            EXPECT_EQ(own, 0) << "no words: the caller's lock serves";
            EXPECT_TRUE(heldAfter) << "no words: the caller's lock is still the caller's";
            break;
        case lockwords::Says::TakesOnlyOnCentral:
        case lockwords::Says::TakesWhen:
            ADD_FAILURE() << "the table has no rule for a conditional take; choose another operation";
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(LockBehaviour, LockFormRow, ::testing::Range<size_t>(0, behaviourRows().size()),
                         behaviourName);

}  // namespace
