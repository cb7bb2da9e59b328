// The mount-path object's held record and the requests that add, change, delete and read one mount path.

#include <string>
#include <vector>

#include "disk/tests/KXMMmountPathTestSupport.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"

namespace {

using mptest::Answer;
using mptest::MountPathTest;

// ---- the held record ----

TEST_F(MountPathTest, HeldTextsAreBoundedOwnedCopiesAndOnlyARecordGivesAPath) {
    // Both lengths lie beyond the limits checked below: 1500 characters are cut to 1023 for the
    // path, 3000 to 2047 for text3.
    const std::string longPath(1500, 'p');
    const std::string longText3(3000, 't');
    std::string callerPath = longPath;
    KXMMmountPath mp(record(callerPath.c_str(), "", longText3.c_str()), KXMMPlatform::Client, 99);
    callerPath.assign(1500, 'x');  // the object holds its own copy
    captureUpdate();
    ASSERT_EQ(mp.updateMountPath(), 0);
    // Comparing inside EXPECT_TRUE keeps the long strings out of the failure output.
    EXPECT_TRUE(sim->last().texts.at("path") == longPath.substr(0, 1023));
    // The empty text2 given to the constructor goes out as a null pointer, not as an empty string.
    EXPECT_EQ(sim->last().texts.at("text2"), "<null>");
    EXPECT_TRUE(sim->last().texts.at("text3") == longText3.substr(0, 2047));

    // A record with null texts gives empty held texts: the path is there, and empty.
    captureAdd();
    // Add treats the path differently from text2: an empty held path is sent as "", while an empty
    // text2 is sent as null. An empty path still counts as a path, so the add goes ahead.
    KXMMmountPath fromNulls(record(nullptr, nullptr, nullptr), KXMMPlatform::Client);
    int id = 0;
    ASSERT_EQ(fromNulls.addMountPath(id), 0);
    EXPECT_EQ(sim->last().texts.at("path"), "");
    EXPECT_EQ(sim->last().texts.at("text2"), "<null>");

    // Built without a record, the object holds no path: nothing is added.
    const size_t sent = sim->requests().size();
    // The objects are made on the heap and deleted at the end of their pass. The check between is
    // an EXPECT because an ASSERT would return from the test before the delete.
    for (auto* bare : {new KXMMmountPath(KXMMPlatform::Client), new KXMMmountPath(KXMMPlatform::Client, 5LL)}) {
        EXPECT_EQ(bare->addMountPath(id), -1);
        delete bare;
    }
    EXPECT_EQ(sim->requests().size(), sent);
}

// Separates the fields a caller may set from those that come from the service. The info pointer
// refers to the object's held record, so later changes are visible through it without another
// lookup.
TEST_F(MountPathTest, SetMountPathDataKeepsServiceFieldsAndTakesTheHeldRecordItself) {
    answerInfo();
    KXMMmountPath mp(KXMMPlatform::Client);
    MMSMountpathInfo* info = nullptr;
    ASSERT_EQ(mp.getMountPathInfoByVolume(4, info), 0);
    // The simulated answer gives a numbered field 100 plus its number, so 113 shows that field 13
    // came from the service.
    ASSERT_EQ(info->field13, 113);

    // Given its own held record, the object keeps the texts.
    mp.setMountPathData(*info);
    // Source and destination are the same buffers in this call; emptying the held texts before
    // copying would lose them.
    EXPECT_STREQ(info->path, "/mnt/disk1");
    EXPECT_STREQ(info->text3, "third");

    MMSMountpathInfo other = record("/other", "b", "c");
    // Set to 1 so that a field wrongly copied from the caller's record differs from the held
    // value.
    other.field13 = 1;
    other.field15 = 1;
    other.field20 = 1;
    other.field21 = 1;
    mp.setMountPathData(other);
    EXPECT_STREQ(info->path, "/other");
    // Field 8 is taken over: the lookup's 108 gives way to the 8 of the caller's record. Field 13
    // stays at 113 although the caller's record holds 1, and field 15 stays at 0.
    EXPECT_EQ(info->field8, 8);
    EXPECT_EQ(info->field13, 113);
    EXPECT_EQ(info->field15, 0);
    EXPECT_EQ(info->field19, 119);
    EXPECT_EQ(info->field20, 120);
    EXPECT_EQ(info->field21, 121);
    EXPECT_EQ(info->field22, 122);
}

TEST_F(MountPathTest, SessionsAreBorrowedOrOwnedAsBuilt) {
    // The owner is declared first and therefore destroyed last, so the session outlives the two
    // objects that borrow it.
    KXMMmountPath owner(KXMMPlatform::Client, 77LL);
    EXPECT_EQ(owner.getMLMMsgInstance()->getContextID(), 77);
    KXMMmountPath borrower(record("/b", "", ""), owner.getMLMMsgInstance());
    KXMMmountPath bare(owner.getMLMMsgInstance());
    EXPECT_EQ(borrower.getMLMMsgInstance(), owner.getMLMMsgInstance());
    EXPECT_EQ(bare.getMLMMsgInstance(), owner.getMLMMsgInstance());
    // Requests from a borrower and from the owner both go through before the attaches are counted;
    // a borrower opening its own session would make the count 2.
    ASSERT_EQ(borrower.updateMountPath(), 0);
    ASSERT_EQ(owner.delMountPath(1, false), 0);
    EXPECT_EQ(sim->attaches().size(), 1u) << "one session for the three objects";
}

// On the client and the media agent the class's release brings the outstanding count to 0; on the
// central server it leaves the record alone and the count stays at 1.
TEST_F(MountPathTest, OwnReleaseSkipsTheCentralServer) {
    struct Case {
        kxclaims::Label name;
        int platformType;
        int outstandingAfter;
    };
    for (const Case& c : {Case{"client", KXMMPlatform::Client, 0}, Case{"media agent", KXMMPlatform::MediaAgent, 0},
                          Case{"central server", KXMMPlatform::CentralServer, 1}}) {
        SCOPED_TRACE(c.name);
        // The platform is set both in the profile and in the constructor argument, so the two
        // agree for the case being run.
        kxProfile().platformType = c.platformType;
        KXMMmountPath mp(c.platformType);
        MMHeaderOnlyResp kept;
        kxsDatabuf_v2 buffer;
        // The buffer refers to the local record and does not copy it, so kept must stay in scope
        // until the release calls are done.
        buffer.setExternalBuffer(reinterpret_cast<char*>(&kept), sizeof(kept));
        {
            // A record received and kept, for the class's own release to hand back.
            KXMMExchange ex(mp, MM_DELETE_MOUNT_PATH_REQ, MM_DELETE_MOUNT_PATH_RESP, kStandard, &kept);
            ASSERT_EQ(ex.run(), 0);
            // Without keep the exchange would hand the record back itself at the end of the block,
            // leaving nothing for freeResponse to show.
            ex.keep();
        }
        mp.freeResponse(&buffer, &kept, MM_DELETE_MOUNT_PATH_RESP);
        EXPECT_EQ(sim->outstanding(), c.outstandingAfter);
        if (c.outstandingAfter != 0) {
            // Releases the record directly through the session, so the central server case does
            // not end with one outstanding.
            mp.getMLMMsgInstance()->freeResponse(&buffer, MM_DELETE_MOUNT_PATH_RESP);
        }
    }
}

// ---- information requests ----

struct InfoCase {
    kxclaims::Label name;
    // Runs the lookup: the result and the record handed out.
    kxcall::Callable<int(KXMMmountPath&, MMSMountpathInfo*&)> run;
    unsigned long requestType;
    // The service answers field 1 with 101. The lookup by volume takes that value, whereas the
    // other two keep the id they asked for: 7, and 5 as the first of the three ids.
    int expectedId;     // field 1 of the held record afterwards
    bool volumeFields;  // fields 20 and 21 taken over
};

// Shared by the test against an answering service and the one on the central server, so a lookup
// added here must state its result for both.
const std::vector<InfoCase>& infoCases() {
    static const std::vector<InfoCase> cases = {
        {"by id", [](KXMMmountPath& mp, MMSMountpathInfo*& i) { return mp.getMountPathInfo(7, i); },
         MM_MOUNT_PATH_INFO_REQ, 7, false},
        {"by volume", [](KXMMmountPath& mp, MMSMountpathInfo*& i) { return mp.getMountPathInfoByVolume(12, i); },
         MM_MOUNT_PATH_INFO_REQ, 101, true},
        {"by three ids",
         [](KXMMmountPath& mp, MMSMountpathInfo*& i) { return mp.getMountPathInfo2(5, 6, 8, "store", i); },
         MM_GET_MOUNT_PATH_INFO2_REQ, 5, false},
    };
    return cases;
}

// The held record is filled from the answer's body before the header's error is looked at. A
// failed lookup therefore hands out the same record as a good one, and only the result and the
// last error tell them apart.
TEST_F(MountPathTest, InformationRequestsFillTheHeldRecordBeforeTheHeaderCheck) {
    for (const InfoCase& c : infoCases()) {
        for (bool serviceError : {false, true}) {
            SCOPED_TRACE(c.name.text() + (serviceError ? " / service error" : " / answered"));
            sim->clearRecords();
            answerInfo();
            if (serviceError) {
                sim->replyServiceError(44, "mount path gone");
            }
            onMediaAgent();
            KXMMmountPath mp(KXMMPlatform::MediaAgent);
            MMSMountpathInfo* info = nullptr;
            EXPECT_EQ(c.run(mp, info), serviceError ? -1 : 0);
            EXPECT_EQ(lastError(mp), serviceError ? 44 : 0);
            ASSERT_EQ(sim->requests().size(), 1u);
            EXPECT_EQ(sim->last().type, c.requestType);
            EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
            // Asserted in the error pass too: the pointer is set even when the call returns -1.
            ASSERT_NE(info, nullptr);
            for (const mptest::NumberedField& f : mptest::kIntFields) {
                SCOPED_TRACE(f.number);
                // Field 13, for example, must be 113. The branches below are the exceptions: the
                // id, field 15, and field 20, which is taken over by the volume lookup alone and
                // is 0 otherwise.
                int expected = 100 + f.number;
                if (f.number == 1) {
                    expected = c.expectedId;
                } else if (f.number == 15) {
                    expected = 0;  // never taken over
                } else if (f.number == 20) {
                    expected = c.volumeFields ? 120 : 0;
                }
                EXPECT_EQ(info->*f.field, expected);
            }
            EXPECT_EQ(info->field21, c.volumeFields ? 121 : 0);
            EXPECT_STREQ(info->path, "/mnt/disk1");
            EXPECT_STREQ(info->text2, "second");
            EXPECT_STREQ(info->text3, "third");
        }
    }
}

TEST_F(MountPathTest, InformationRequestFieldsAsSent) {
    answerInfo();
    // The name is a pointer in the request, so its text is copied out while the request is being
    // inspected instead of being followed later from the stored record.
    sim->inspect<MMGetMountPathInfoReq2>(
        MM_GET_MOUNT_PATH_INFO2_REQ,
        [](const MMGetMountPathInfoReq2& q, kxsim::SimRequest& r) { r.texts["name"] = mptest::seen(q.name); });
    KXMMmountPath mp(KXMMPlatform::Client);
    MMSMountpathInfo* info = nullptr;
    ASSERT_EQ(mp.getMountPathInfo(7, info), 0);
    EXPECT_EQ(sim->last().as<MMMountPathInfoReq>().mountPathId, 7);
    // The two lookups share a request type; the id that is not asked for goes out as 0, which
    // tells the service which one to use.
    EXPECT_EQ(sim->last().as<MMMountPathInfoReq>().volumeId, 0);
    ASSERT_EQ(mp.getMountPathInfoByVolume(12, info), 0);
    EXPECT_EQ(sim->last().as<MMMountPathInfoReq>().mountPathId, 0);
    EXPECT_EQ(sim->last().as<MMMountPathInfoReq>().volumeId, 12);

    for (const std::string name : {"", "store one"}) {
        SCOPED_TRACE(name);
        // A second id of 0 is accepted and sent as it is, unlike the -1 refused in the failure
        // test.
        ASSERT_EQ(mp.getMountPathInfo2(5, 0, 9, name, info), 0);
        const auto q = sim->last().as<MMGetMountPathInfoReq2>();
        EXPECT_EQ(q.firstId, 5);
        EXPECT_EQ(q.thirdId, 9);
        EXPECT_EQ(q.secondId, 0);
        EXPECT_EQ(q.reserved1, 0);
        // An empty name is sent as a null pointer, not as an empty string.
        EXPECT_EQ(sim->last().texts.at("name"), name.empty() ? "<null>" : name);
    }
}

TEST_F(MountPathTest, OnTheCentralServerLookupsSendNothingAndHandOutAZeroedRecord) {
    for (const InfoCase& c : infoCases()) {
        SCOPED_TRACE(c.name);
        // Built with a path and texts so that the zeroing is visible: without them the empty
        // strings below would prove little.
        KXMMmountPath mp(record("/held", "a", "b"), KXMMPlatform::CentralServer);
        MMSMountpathInfo* info = nullptr;
        EXPECT_EQ(c.run(mp, info), 0);
        ASSERT_NE(info, nullptr);
        // The id asked for is still written into the zeroed record, 7 or 5. A volume lookup has no
        // mount path id to write, so it leaves 0.
        EXPECT_EQ(info->mountPathId, c.volumeFields ? 0 : c.expectedId);
        EXPECT_EQ(info->field8, 0);
        EXPECT_STREQ(info->path, "");
        EXPECT_STREQ(info->text3, "");
    }
    // Checked after the loop, so it covers all three lookups together.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(sim->receives(), 0);
}

TEST_F(MountPathTest, InformationRequestFailures) {
    answerInfo({"/first", "s", "t", 100});
    KXMMmountPath mp(KXMMPlatform::Client);
    MMSMountpathInfo* info = nullptr;
    ASSERT_EQ(mp.getMountPathInfo(7, info), 0);
    // A second pointer to the held record, needed because info is set to null below to see whether
    // a failed call writes it.
    MMSMountpathInfo* const held = info;

    // Ids the lookup by three ids refuses: nothing sent, nothing changed, no error kept.
    for (auto [first, second] : {std::pair{0, 0}, std::pair{-3, 0}, std::pair{5, -1}}) {
        SCOPED_TRACE(std::to_string(first) + "," + std::to_string(second));
        info = nullptr;
        EXPECT_EQ(mp.getMountPathInfo2(first, second, 0, "", info), -1);
        EXPECT_EQ(info, nullptr);
        EXPECT_STREQ(held->path, "/first");
    }
    // The one request is the successful lookup at the start; the three refused calls added none.
    EXPECT_EQ(sim->requests().size(), 1u);
    // The refusal is kept as the object's last error, so a caller can tell it from a failed
    // exchange even though both return -1.
    EXPECT_EQ(lastError(mp), MM_ERR_ARGUMENT_REFUSED);

    // A failed exchange: -1 with the transport's error; the held texts were emptied first.
    sim->failReceive(129);
    EXPECT_EQ(mp.getMountPathInfo(7, info), -1);
    EXPECT_EQ(lastError(mp), MM_ERR_RECEIVE);
    EXPECT_STREQ(held->path, "");

    // A text buffer that cannot be allocated: the event, -1, no error kept, the answer released.
    KXMMmountPath fresh(KXMMPlatform::Client);
    info = nullptr;
    kxsim::failArrayAllocation();
    EXPECT_EQ(fresh.getMountPathInfo(7, info), -1);
    // Unlike a service error, a failed allocation leaves the caller's pointer unset.
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(lastError(fresh), 0);
}

TEST_F(MountPathTest, EmptyAnswerTextsLeaveHeldTextsEmptyOrAbsent) {
    answerInfo({"", nullptr, "only third", 0});
    KXMMmountPath mp(KXMMPlatform::Client);
    MMSMountpathInfo* info = nullptr;
    ASSERT_EQ(mp.getMountPathInfo(7, info), 0);
    // On a new object an empty or null answer text gets no buffer, so the held pointer stays null.
    // Readers of the record must allow for null as well as for "".
    EXPECT_EQ(info->path, nullptr);
    EXPECT_EQ(info->text2, nullptr);
    EXPECT_STREQ(info->text3, "only third");

    const std::string longPath(1500, 'q');
    answerInfo({longPath.c_str(), "s", nullptr, 0});
    ASSERT_EQ(mp.getMountPathInfo(7, info), 0);
    EXPECT_TRUE(std::string(info->path) == longPath.substr(0, 1023));
    // Here text3 has its buffer from the first lookup, so a null answer text leaves it as "" and
    // not null.
    EXPECT_STREQ(info->text3, "") << "emptied before the answer was taken";
}

// ---- add, update, delete ----

TEST_F(MountPathTest, AddSendsTheHeldRecordAndWritesTheIdBeforeTheHeaderCheck) {
    captureAdd();
    // Writes 61 into the answer so that the id handed back can be traced to the service.
    sim->answer<MMAddMountPathResp>(MM_ADD_MOUNT_PATH_REQ,
                                    [](MMAddMountPathResp& r, kxsim::SimDecoder&) { r.mountPathId = 61; });
    const std::string longText2(1500, 's');
    KXMMmountPath mp(record("/mnt/new", longText2.c_str(), ""), KXMMPlatform::Client);
    int id = 0;
    ASSERT_EQ(mp.addMountPath(id), 0);
    EXPECT_EQ(id, 61);
    const auto q = sim->last().as<MMAddMountPathReq>();
    EXPECT_EQ(sim->last().type, MM_ADD_MOUNT_PATH_REQ);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.field2, 2);
    EXPECT_EQ(q.field8, 8);
    EXPECT_EQ(q.field9, 9);
    EXPECT_EQ(q.field10, 10);
    EXPECT_EQ(q.field17, 17);
    EXPECT_EQ(q.field18, 18);
    EXPECT_EQ(sim->last().texts.at("path"), "/mnt/new");
    // Cut from 1500 to 1023 characters, the same limit as the path.
    EXPECT_TRUE(sim->last().texts.at("text2") == longText2.substr(0, 1023));
    EXPECT_EQ(sim->last().texts.at("text3"), "<null>");

    // Replaces the answer with one that sets no id, so the answer's id is 0.
    sim->answer<MMAddMountPathResp>(MM_ADD_MOUNT_PATH_REQ);
    sim->replyServiceError(9, "exists");
    // A start value of 5 tells an id overwritten with 0 from one that was never written.
    id = 5;
    EXPECT_EQ(mp.addMountPath(id), -1);
    EXPECT_EQ(id, 0) << "the answer's id, written before the check";
    EXPECT_EQ(lastError(mp), 9);

    // The request's copies cannot be made: nothing is sent.
    const size_t sent = sim->requests().size();
    kxsim::failArrayAllocation(2);
    id = 5;
    EXPECT_EQ(mp.addMountPath(id), -1);
    // With no request sent there is no answer to take an id from, so the caller's value stays.
    EXPECT_EQ(id, 5);
    EXPECT_EQ(sim->requests().size(), sent);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
}

TEST_F(MountPathTest, UpdateSendsTheHeldFieldsAndNullForEmptyTexts) {
    captureUpdate();
    KXMMmountPath mp(record("", "two", "three"), KXMMPlatform::Client);
    ASSERT_EQ(mp.updateMountPath(), 0);
    const auto q = sim->last().as<MMUpdateMountPathReq>();
    EXPECT_EQ(sim->last().type, MM_UPDATE_MOUNT_PATH_REQ);
    EXPECT_EQ(q.mountPathId, 3);
    EXPECT_EQ(q.enabled, 1);
    EXPECT_EQ(q.field8, 8);
    EXPECT_EQ(q.field10, 10);
    EXPECT_EQ(q.field17, 17);
    EXPECT_EQ(q.field18, 18);
    // Update sends an empty path as null, where add sends it as "".
    EXPECT_EQ(sim->last().texts.at("path"), "<null>");
    EXPECT_EQ(sim->last().texts.at("text2"), "two");
    EXPECT_EQ(sim->last().texts.at("text3"), "three");

    sim->replyServiceError(31, "busy");
    EXPECT_EQ(mp.updateMountPath(), -1);
    EXPECT_EQ(lastError(mp), 31);
}

TEST_F(MountPathTest, DeleteSendsTheIdAndTheFlag) {
    KXMMmountPath mp(KXMMPlatform::Client);
    for (bool flag : {true, false}) {
        ASSERT_EQ(mp.delMountPath(14, flag), 0);
        const auto q = sim->last().as<MMDeleteMountPathReq>();
        EXPECT_EQ(sim->last().type, MM_DELETE_MOUNT_PATH_REQ);
        EXPECT_EQ(q.mountPathId, 14);
        // The bool travels as an int, 1 or 0; both values are tried so that a fixed one would
        // fail.
        EXPECT_EQ(q.flag, flag ? 1 : 0);
    }
    // A failure while sending is reported as MM_ERR_SEND, apart from the MM_ERR_RECEIVE of a
    // failed receive, whatever the transport's number.
    sim->failSend(129);
    EXPECT_EQ(mp.delMountPath(14, true), -1);
    EXPECT_EQ(lastError(mp), MM_ERR_SEND);
}

// Enabling or disabling is two requests in order: a lookup that fills the held record, then an
// update that sends it back with the enabled field replaced. The other fields must be the
// service's, such as 109 for field 9, or the update would overwrite them with stale values.
TEST_F(MountPathTest, EnableDisableUpdatesTheServicesRecordWithoutTexts) {
    answerInfo();
    captureUpdate();
    for (bool enable : {false, true}) {
        SCOPED_TRACE(enable);
        KXMMmountPath mp(KXMMPlatform::Client);
        ASSERT_EQ(mp.enableDisableMountPath(3, enable), 0);
        EXPECT_EQ(sim->lastOf(MM_MOUNT_PATH_INFO_REQ)->as<MMMountPathInfoReq>().mountPathId, 3);
        const auto q = sim->last().as<MMUpdateMountPathReq>();
        // The id asked for, not the 101 in the answer's field 1.
        EXPECT_EQ(q.mountPathId, 3);
        EXPECT_EQ(q.enabled, enable ? 1 : 0);
        EXPECT_EQ(q.field9, 109);
        EXPECT_EQ(q.field18, 118);
        // The lookup answered with texts, yet the update carries null for them.
        EXPECT_EQ(sim->last().texts.at("path"), "<null>");
        EXPECT_EQ(sim->last().texts.at("text3"), "<null>");
        // The object now holds no path.
        int id = 0;
        // With its path dropped, the object is refused by add just like one built without a
        // record, so it cannot be reused for adding until it is given a path again.
        EXPECT_EQ(mp.addMountPath(id), -1);
    }

    // A failed lookup sends no update.
    sim->clearRecords();
    sim->replyServiceError(2, "no such mount path");
    KXMMmountPath mp(KXMMPlatform::Client);
    EXPECT_EQ(mp.enableDisableMountPath(3, true), -1);
    EXPECT_EQ(sim->count(MM_UPDATE_MOUNT_PATH_REQ), 0u);
}

}  // namespace
