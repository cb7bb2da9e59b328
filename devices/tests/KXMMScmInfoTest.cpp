// Client-path-to-LUN (Scm) records through the simulated service.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/KXMMScmInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// The numbers from lun1 to size run from 1 to 6, so two of them exchanged on the way would show in
// same(). value1 is the one field not set here and keeps what a new message holds. strcpy checks
// no length, so path has to fit localPath together with its terminator.
MMScmInfoMsg record(int scmId, const char* path) {
    MMScmInfoMsg r;
    r.scmId = scmId;
    r.clientId = 4;
    std::strcpy(r.localPath, path);
    std::strcpy(r.lunId, "lun-a");
    r.lun1 = 1;
    r.lun2 = 2;
    std::strcpy(r.snapshotId, "snap-a");
    r.snapLun1 = 3;
    r.snapLun2 = 4;
    r.lba = 5;
    r.size = 6;
    r.value2 = 8;
    return r;
}

// Compares raw bytes, so what lies behind the terminator of each text and between the fields
// counts as well. Two records match only if their unused bytes agree too, which holds when both
// start from a new MMScmInfoMsg and are filled in the same way.
bool same(const MMScmInfoMsg& a, const MMScmInfoMsg& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

using ScmNumber = int32_t MMScmInfoMsg::*;

class ScmInfo : public KxTest {};

// The new id comes back through the reference and not as the return value, which is 0 or -1. A
// service error turns the result into -1, but the id in the response is still handed over.
TEST_F(ScmInfo, AddSendsTheRecordAndTakesBackTheIdAlsoAfterAnError) {
    sim->answer<MMAddScmInfoResp>(MM_ADD_SCM_INFO_REQ, [](MMAddScmInfoResp& r, kxsim::SimDecoder&) { r.scmId = 61; });
    KXMMScmInfo api(KXMMPlatform::Client);
    MMScmInfoMsg info = record(0, "/data");
    int id = 0;
    EXPECT_EQ(api.addScmInfo(info, id), 0);
    EXPECT_EQ(id, 61);
    const auto q = sim->last().as<MMAddScmInfoReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_TRUE(same(q.info, info));

    // Cleared so that the 61 expected below can only come from the second response.
    id = 0;
    // The error is laid over the answer registered at the top of the test, which stays in force:
    // the response still carries scmId 61 beside error 51.
    sim->replyServiceError(51, "exists");
    EXPECT_EQ(api.addScmInfo(info, id), -1);
    EXPECT_EQ(id, 61);
    EXPECT_EQ(lastError(api), 51);
}

// Starts from a filled record, so anything InitScmInfo left behind, such as scmId 9 or "/x", would
// break the comparison. Afterwards the six LUN, LBA and size numbers are -1, not 0, and everything
// else equals a new message.
TEST_F(ScmInfo, InitMarksTheNumbersUnset) {
    MMScmInfoMsg info = record(9, "/x");
    KXMMScmInfo::InitScmInfo(info);
    MMScmInfoMsg expected;
    expected.lun1 = expected.lun2 = expected.snapLun1 = expected.snapLun2 = expected.lba = expected.size = -1;
    EXPECT_TRUE(same(info, expected));
}

// Each wrapper has to reduce its arguments to one MMScmParams, and every key is checked, including
// those the wrapper does not set. Such keys have fixed values: lun1 is 0 but lun2 is -1, and an
// unused id is -1 in the removals but 0 in the lookups.
TEST_F(ScmInfo, SelectionWrappersSendTheirKeys) {
    sim->answer<MMGetScmInfoResp>(MM_GET_SCM_INFO_REQ,
                                  [](MMGetScmInfoResp& r, kxsim::SimDecoder&) { r.info = record(70, "/sel"); });
    KXMMScmInfo api(KXMMPlatform::Client);
    char path[] = "/data";
    char lun[] = "lun-b";
    MMScmInfoMsg got;
    // One row per wrapper: the call, the request type it must produce and the complete selection
    // expected. The LUN wrappers take the second number before the text and the first one after
    // it, so removeScmInfoByLUN(2, lun, 1) must arrive as lun1 1 and lun2 2. Both are plain ints,
    // and exchanging them would still compile.
    struct Case {
        const char* what;
        kxcall::Callable<int()> call;
        unsigned long type;
        int scmId, clientId;
        const char* path;
        const char* lunId;
        int lun1, lun2, further;
        const char* clientName;
    } cases[] = {
        {"remove by id", [&] { return api.removeScmInfoById(9); }, MM_DELETE_SCM_INFO_REQ, 9, -1, "", "", 0, -1, 0, ""},
        {"remove by client", [&] { return api.removeScmInfoByClient(4); }, MM_DELETE_SCM_INFO_REQ, -1, 4, "", "", 0, -1,
         0, ""},
        {"remove by client and path", [&] { return api.removeScmInfoByClientAndPath(4, path); }, MM_DELETE_SCM_INFO_REQ,
         -1, 4, "/data", "", 0, -1, 0, ""},
        {"remove by lun", [&] { return api.removeScmInfoByLUN(2, lun, 1); }, MM_DELETE_SCM_INFO_REQ, -1, -1, "",
         "lun-b", 1, 2, 0, ""},
        {"get by client id", [&] { return api.getScmInfoByClient(4, path, got); }, MM_GET_SCM_INFO_REQ, 0, 4, "/data",
         "", 0, -1, 0, ""},
        {"get by client name", [&] { return api.getScmInfoByClient("host1", path, got); }, MM_GET_SCM_INFO_REQ, 0, 0,
         "/data", "", 0, -1, 0, "host1"},
        {"get by client id and lun", [&] { return api.getScmInfoByClientAndLUN(4, 2, lun, 1, 7, got); },
         MM_GET_SCM_INFO_REQ, 0, 4, "", "lun-b", 1, 2, 7, ""},
        {"get by client name and lun", [&] { return api.getScmInfoByClientAndLUN("host1", 2, lun, 1, 7, got); },
         MM_GET_SCM_INFO_REQ, 0, 0, "", "lun-b", 1, 2, 7, "host1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before each call, otherwise the record from an earlier lookup would satisfy the
        // check at the end of the loop.
        got = MMScmInfoMsg();
        EXPECT_EQ(c.call(), 0);
        const kxsim::SimRequest& r = sim->last();
        EXPECT_EQ(r.type, c.type);
        // Removals and lookups share the MMScmSelectionReq layout. The size is asserted first
        // because the bytes are read as that type right after, and a request of another length
        // would make the field checks meaningless.
        ASSERT_EQ(r.bytes.size(), sizeof(MMScmSelectionReq));
        EXPECT_EQ(r.header().magic, MMS2MAGIC);
        const MMScmParams p = r.as<MMScmSelectionReq>().params;
        EXPECT_EQ(p.scmId, c.scmId);
        EXPECT_EQ(p.clientId, c.clientId);
        EXPECT_STREQ(p.localPath, c.path);
        EXPECT_STREQ(p.lunId, c.lunId);
        EXPECT_EQ(p.lun1, c.lun1);
        EXPECT_EQ(p.lun2, c.lun2);
        EXPECT_EQ(p.further, c.further);
        EXPECT_STREQ(p.clientName, c.clientName);
        // A removal returns no record, so got is compared for the lookups only.
        if (c.type == MM_GET_SCM_INFO_REQ) {
            EXPECT_TRUE(same(got, record(70, "/sel")));
        }
    }
}

// A required text that is null must be refused before anything is sent: the wrapper returns -1,
// sets MM_ERR_ARGUMENT_REFUSED and leaves the caller's record alone. updateLBA and updateSize are
// absent from the list because they accept a null path.
TEST_F(ScmInfo, WrappersWithoutTheirTextsSendNothing) {
    KXMMScmInfo api(KXMMPlatform::Client);
    char path[] = "/data";
    char lun[] = "lun";
    MMScmInfoMsg got = record(1, "/keep");
    // Each entry passes null for exactly one text and valid values for the rest, so a missing
    // check cannot hide behind another one.
    kxcall::Callable<int()> calls[] = {
        [&] { return api.removeScmInfoByClientAndPath(4, nullptr); },
        [&] { return api.removeScmInfoByLUN(1, nullptr, 2); },
        [&] { return api.getScmInfoByClient(4, nullptr, got); },
        [&] { return api.getScmInfoByClient(static_cast<const char*>(nullptr), path, got); },
        [&] { return api.getScmInfoByClientAndLUN(4, 1, nullptr, 2, 3, got); },
        [&] { return api.getScmInfoByClientAndLUN("host", 1, nullptr, 2, 3, got); },
        [&] { return api.setAutoUpdate(4, nullptr, true); },
        [&] { return api.setUsePrimary(4, nullptr, true); },
        [&] { return api.updateLocalPath(4, 1, nullptr, 2, path); },
        [&] { return api.updateLocalPath(4, 1, lun, 2, nullptr); },
        [&] { return api.updateIdAndLun(4, nullptr, lun, 1, 2); },
        [&] { return api.updateIdAndLun(4, path, nullptr, 1, 2); },
        [&] { return api.updateSnapshotIdAndLun(4, path, nullptr, 1, 2); },
    };
    int i = 0;
    for (auto& call : calls) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(call(), -1);
    }
    // Checked once after the loop, as one request from any of the calls would leave an entry. The
    // error code below, in contrast, is the one left by the last call.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(lastError(api), MM_ERR_ARGUMENT_REFUSED);
    EXPECT_TRUE(same(got, record(1, "/keep")));
}

// Texts that are too long are cut without an error: the calls return 0, and 300 characters of path
// or LUN id arrive as 255, 1100 of the client name as 1023. Reading the fields back as strings
// also shows that each is terminated.
TEST_F(ScmInfo, SelectionTextsAreBoundedByTheirFields) {
    KXMMScmInfo api(KXMMPlatform::Client);
    std::string path(300, 'p'), lun(300, 'l'), name(1100, 'n');
    MMScmInfoMsg got;
    EXPECT_EQ(api.getScmInfoByClientAndLUN(name.c_str(), 1, lun.data(), 2, 3, got), 0);
    MMScmParams p = sim->last().as<MMScmSelectionReq>().params;
    EXPECT_EQ(std::string(p.lunId), lun.substr(0, 255));
    EXPECT_EQ(std::string(p.clientName), name.substr(0, 1023));
    EXPECT_EQ(api.removeScmInfoByClientAndPath(1, path.data()), 0);
    p = sim->last().as<MMScmSelectionReq>().params;
    EXPECT_EQ(std::string(p.localPath), path.substr(0, 255));
}

// Covers three outcomes of one lookup: a service error that still delivers the record, a failed
// receive that leaves the caller's record alone, and the central server, where the call succeeds
// with an empty record and no request.
TEST_F(ScmInfo, GetCopiesTheRecordWholeAndIsZeroOnTheCentralServer) {
    sim->answer<MMGetScmInfoResp>(MM_GET_SCM_INFO_REQ, [](MMGetScmInfoResp& r, kxsim::SimDecoder&) {
        r.info = record(70, "/sel");
        // Fills the field to its last byte without a terminator. The caller must get 255
        // characters, so the last byte has to be turned into the terminator on the way out.
        std::memset(r.info.snapshotId, 's', sizeof r.info.snapshotId);
    });
    KXMMScmInfo api(KXMMPlatform::Client);
    MMScmParams selection;
    selection.scmId = 70;
    MMScmInfoMsg got;
    sim->replyServiceError(52, "stale");
    EXPECT_EQ(api.getScmInfo(selection, got), -1);
    EXPECT_EQ(got.scmId, 70);
    EXPECT_EQ(std::string(got.snapshotId), std::string(255, 's'));
    EXPECT_EQ(lastError(api), 52);
    EXPECT_EQ(sim->last().as<MMGetScmInfoReq>().params.scmId, 70);

    // Filled with a recognizable record, because nothing was received this time and got must come
    // back byte for byte as it went in.
    got = record(1, "/keep");
    sim->failReceive(129);
    EXPECT_EQ(api.getScmInfo(selection, got), -1);
    EXPECT_TRUE(same(got, record(1, "/keep")));

    onCentralServer();
    // Drops the requests recorded by the lookups above, so that the empty list at the end speaks
    // for the central server call alone.
    sim->clearRecords();
    KXMMScmInfo central(KXMMPlatform::CentralServer);
    EXPECT_EQ(central.getScmInfo(selection, got), 0);
    EXPECT_TRUE(same(got, MMScmInfoMsg()));
    EXPECT_TRUE(sim->requests().empty());
}

// A list comes back as an array and a count, and the caller owns the array and frees it with
// delete[]. The first call shows that a service error does not withhold it: the result is -1, yet
// both records arrive and must still be freed. Without a client the request carries clientId -1.
TEST_F(ScmInfo, ListsHandOverCountAndArray) {
    sim->answer<MMGetScmInfoListResp>(MM_GET_SCM_INFO_LIST_REQ, [](MMGetScmInfoListResp& r, kxsim::SimDecoder& d) {
        MMScmInfoMsg* items = d.array(&r.records.items, 2);
        items[0] = record(1, "/a");
        items[1] = record(2, "/b");
        r.records.count = 2;
    });
    KXMMScmInfo api(KXMMPlatform::Client);
    MMScmInfoMsg* list = nullptr;
    int count = 0;
    sim->replyServiceError(53, "partial");
    EXPECT_EQ(api.getScmInfoList(list, count), -1);
    EXPECT_EQ(sim->last().as<MMGetScmInfoListReq>().clientId, -1);
    // Asserted, not just expected, because list[1] is read next and exists only if two records
    // came back.
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(same(list[1], record(2, "/b")));
    delete[] list;

    list = nullptr;
    EXPECT_EQ(api.getScmInfoListByClient(4, list, count), 0);
    EXPECT_EQ(sim->last().as<MMGetScmInfoListReq>().clientId, 4);
    EXPECT_EQ(count, 2);
    delete[] list;

    // None: the service's result, a count of 0 and the pointer left alone.
    sim->answer<MMGetScmInfoListResp>(MM_GET_SCM_INFO_LIST_REQ);
    // Serves only as an address to compare with. It lives on the stack, so list must not be
    // deleted after this call, unlike the two arrays above.
    MMScmInfoMsg marker;
    list = &marker;
    count = 7;
    sim->replyServiceError(54, "none");
    EXPECT_EQ(api.getScmInfoList(list, count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, &marker);
}

// When the caller's array cannot be allocated, the call returns -1 although the service answered
// without error, the pointer stays null and exactly one MM_EVENT_NO_MEMORY is raised.
TEST_F(ScmInfo, ListAllocationFailureFailsAndReleasesTheReply) {
    sim->answer<MMGetScmInfoListResp>(MM_GET_SCM_INFO_LIST_REQ, [](MMGetScmInfoListResp& r, kxsim::SimDecoder& d) {
        d.array(&r.records.items, 1)[0] = record(1, "/a");
        r.records.count = 1;
    });
    KXMMScmInfo api(KXMMPlatform::Client);
    MMScmInfoMsg* list = nullptr;
    int count = 3;
    // Armed directly before the call, so that the failure meets the allocation made for the
    // caller's list.
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.getScmInfoList(list, count), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    // The fixture checks that the reply was released.
}

// Both setters send the same MMScmPathFlagReq and differ only in the request type, so a member
// pointer lets one loop test the two.
TEST_F(ScmInfo, PathFlagsSendClientPathAndFlag) {
    KXMMScmInfo api(KXMMPlatform::Client);
    char path[] = "/data";
    struct Case {
        const char* what;
        int (KXMMScmInfo::*set)(int, char*, bool);
        unsigned long type;
    } cases[] = {
        {"auto update", &KXMMScmInfo::setAutoUpdate, MM_SET_AUTO_UPDATE_REQ},
        {"use primary", &KXMMScmInfo::setUsePrimary, MM_SET_USE_PRIMARY_REQ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both values are tried because a flag stuck at 1 or 0 would pass with only one of them.
        // The bool travels as the integer 1 or 0.
        for (bool on : {true, false}) {
            EXPECT_EQ((api.*c.set)(4, path, on), 0);
            EXPECT_EQ(sim->last().type, c.type);
            const auto q = sim->last().as<MMScmPathFlagReq>();
            EXPECT_EQ(q.clientId, 4);
            EXPECT_STREQ(q.localPath, "/data");
            EXPECT_EQ(q.flag, on ? 1 : 0);
        }
    }
}

// Each wrapper sends a whole record in which only its own fields carry values: the other texts are
// empty and the other numbers -1. updateLocalPath uses mode 0 and puts the new path into
// localPath, while the remaining wrappers use mode 1. Argument order differs too:
// updateLocalPath(4, 2, lun, 1, newPath) and updateIdAndLun(4, path, lun, 1, 2) both mean lun1 1
// and lun2 2.
TEST_F(ScmInfo, UpdateWrappersSetTheirFieldsAndModes) {
    KXMMScmInfo api(KXMMPlatform::Client);
    char path[] = "/data";
    char newPath[] = "/moved";
    char lun[] = "lun-c";
    char snap[] = "snap-c";
    struct Case {
        const char* what;
        kxcall::Callable<int()> call;
        int mode;
        const char* path;
        const char* lunId;
        const char* snapshotId;
        std::vector<std::pair<ScmNumber, int>> numbers;  // the others are -1
    } cases[] = {
        {"local path",
         [&] { return api.updateLocalPath(4, 2, lun, 1, newPath); },
         0,
         "/moved",
         "lun-c",
         "",
         {{&MMScmInfoMsg::lun1, 1}, {&MMScmInfoMsg::lun2, 2}}},
        {"id and lun",
         [&] { return api.updateIdAndLun(4, path, lun, 1, 2); },
         1,
         "/data",
         "lun-c",
         "",
         {{&MMScmInfoMsg::lun1, 1}, {&MMScmInfoMsg::lun2, 2}}},
        {"snapshot",
         [&] { return api.updateSnapshotIdAndLun(4, path, snap, 3, 4); },
         1,
         "/data",
         "",
         "snap-c",
         {{&MMScmInfoMsg::snapLun1, 3}, {&MMScmInfoMsg::snapLun2, 4}}},
        {"lba", [&] { return api.updateLBA(4, path, 500); }, 1, "/data", "", "", {{&MMScmInfoMsg::lba, 500}}},
        {"lba without path",
         [&] { return api.updateLBA(4, nullptr, 500); },
         1,
         "",
         "",
         "",
         {{&MMScmInfoMsg::lba, 500}}},
        {"size", [&] { return api.updateSize(4, path, 600); }, 1, "/data", "", "", {{&MMScmInfoMsg::size, 600}}},
        {"size without path",
         [&] { return api.updateSize(4, nullptr, 600); },
         1,
         "",
         "",
         "",
         {{&MMScmInfoMsg::size, 600}}},
    };
    // The same six numbers that InitScmInfo sets to -1. A number missing here would go unchecked
    // in every case.
    const ScmNumber unsetNumbers[] = {&MMScmInfoMsg::lun1,     &MMScmInfoMsg::lun2, &MMScmInfoMsg::snapLun1,
                                      &MMScmInfoMsg::snapLun2, &MMScmInfoMsg::lba,  &MMScmInfoMsg::size};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(sim->last().type, MM_UPDATE_SCM_INFO_REQ);
        const auto q = sim->last().as<MMUpdateScmInfoReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.mode, c.mode);
        EXPECT_EQ(q.info.scmId, 0);
        EXPECT_EQ(q.info.clientId, 4);
        EXPECT_STREQ(q.info.localPath, c.path);
        EXPECT_STREQ(q.info.lunId, c.lunId);
        EXPECT_STREQ(q.info.snapshotId, c.snapshotId);
        for (ScmNumber n : unsetNumbers) {
            // Stays -1 unless the row names this field. In the snapshot row snapLun1 expects 3 and
            // snapLun2 expects 4, while lun1, lun2, lba and size expect -1.
            int expected = -1;
            for (const auto& [field, value] : c.numbers) {
                if (field == n) {
                    expected = value;
                }
            }
            EXPECT_EQ(q.info.*n, expected);
        }
        EXPECT_EQ(q.info.value1, 0);
        EXPECT_EQ(q.info.value2, 0);
    }

    // updateSanVolInfo writes the id into the caller's own record before sending it, so mine.scmId
    // changes from 1 to 90. That is why the request can be compared with mine as a whole
    // afterwards.
    MMScmInfoMsg mine = record(1, "/mine");
    EXPECT_EQ(api.updateSanVolInfo(90, mine), 0);
    EXPECT_EQ(mine.scmId, 90);
    const auto q = sim->last().as<MMUpdateScmInfoReq>();
    EXPECT_EQ(q.mode, 1);
    EXPECT_TRUE(same(q.info, mine));

    sim->replyServiceError(55, "no such record");
    // updateScmInfo passes the mode through as given. The value 3 is used by none of the wrappers,
    // so it cannot come from a fixed default of theirs.
    EXPECT_EQ(api.updateScmInfo(mine, 3), -1);
    EXPECT_EQ(sim->last().as<MMUpdateScmInfoReq>().mode, 3);
    EXPECT_EQ(lastError(api), 55);
}

}  // namespace
