/*
 * Drives KXMMMasterDrivePool against a simulated service. Where a test needs a particular reply or
 * fault it scripts it on sim first, then calls the api object, then compares the return value, the
 * caller's own buffers, the last error and the request that the simulator recorded. That order
 * matters: a script takes effect on a later exchange, and sim->last() shows the newest request.
 * Output variables start with odd values such as 99 or 7, so that a call which writes them can be
 * told from one which leaves them alone.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "drives/KXMMMasterDrivePool.h"
#include "drives/tests/KXMMdrivePoolInfoTestSupport.h"
#include "sim/testing/LockClaims.h"

class MasterDrivePool : public PoolTest {
protected:
    // Derives three numbers from one, so a record can be recognised by its starting value: first =
    // 11 gives value1 11, value2 12 and value8 18. The remaining fields are left as they were. The
    // name is copied without a bound, so it must fit the 64-byte field together with its
    // terminator.
    static void fillInfo(MMMasterDrivePoolInfo& e, int first, const char* name) {
        e.value1 = first;
        e.value2 = first + 1;
        std::strcpy(e.name, name);
        e.value8 = first + 7;
    }
};

TEST_F(MasterDrivePool, InfoCopiesTheRecordAndSendsThePoolId) {
    // The lambda fills the response when the request is answered, so it must be registered before
    // the call. The record lies inside the response itself, which is why the decoder argument goes
    // unused here.
    sim->answer<MMGetMasterDrivePoolInfoResp>(
        MM_GET_MASTER_DRIVE_POOL_INFO_REQ,
        [](MMGetMasterDrivePoolInfoResp& r, kxsim::SimDecoder&) { fillInfo(r.info, 11, "master-a"); });
    KXMMMasterDrivePool api(KXMMPlatform::Client);
    MMMasterDrivePoolInfo info;
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMMasterDrivePool::getMasterDrivePoolInfo>, api, sim.get());
    // ASSERT and not EXPECT, because the checks below read info, which has its expected content
    // only after a successful call.
    ASSERT_EQ(asWorded([&] { return kxclaims::op<&KXMMMasterDrivePool::getMasterDrivePoolInfo>(api, info, 42); }), 0);
    EXPECT_EQ(info.value1, 11);
    EXPECT_EQ(info.value8, 18);
    EXPECT_STREQ(info.name, "master-a");
    // Exactly one request was recorded, so the sim->last() checks below look at the request of
    // this call.
    ASSERT_EQ(sim->requests().size(), 1u);
    const auto q = sim->last().as<MMGetMasterDrivePoolInfoReq>();
    EXPECT_EQ(sim->last().type, MM_GET_MASTER_DRIVE_POOL_INFO_REQ);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    // The pool id is the argument of the call; this object was built without an id of its own.
    EXPECT_EQ(q.masterPoolId, 42);
}

// A return of -1 does not mean that the caller's record survived. A reply that arrived with a
// service error is still copied out; compare the next test, where no reply arrives and the record
// is kept.
TEST_F(MasterDrivePool, InfoWithServiceErrorStillOverwritesTheRecord) {
    sim->answer<MMGetMasterDrivePoolInfoResp>(
        MM_GET_MASTER_DRIVE_POOL_INFO_REQ,
        [](MMGetMasterDrivePoolInfoResp& r, kxsim::SimDecoder&) { fillInfo(r.info, 5, "from-reply"); });
    sim->replyServiceError(77, "no such master pool");
    KXMMMasterDrivePool api(KXMMPlatform::Client);
    MMMasterDrivePoolInfo info;
    // Prefilled with 99 so that the overwrite shows: value1 must change to the 5 of the reply
    // although the call returns -1.
    fillInfo(info, 99, "mine");
    EXPECT_EQ(api.getMasterDrivePoolInfo(info, 3), -1);
    EXPECT_EQ(info.value1, 5);
    EXPECT_STREQ(info.name, "from-reply");
    std::string text;
    EXPECT_EQ(lastError(api, &text), 77);
    EXPECT_EQ(text, "no such master pool");
}

TEST_F(MasterDrivePool, InfoLeavesTheRecordAloneWhenTheExchangeFails) {
    // The 129 given to the simulator is not what the caller sees; the last error is the library's
    // own MM_ERR_RECEIVE.
    sim->failReceive(129);
    KXMMMasterDrivePool api(KXMMPlatform::Client);
    MMMasterDrivePoolInfo info;
    fillInfo(info, 99, "mine");
    EXPECT_EQ(api.getMasterDrivePoolInfo(info, 3), -1);
    EXPECT_EQ(info.value1, 99);
    EXPECT_STREQ(info.name, "mine");
    EXPECT_EQ(lastError(api), MM_ERR_RECEIVE);
}

// With the CentralServer type both reading calls fail before anything is sent. The record stays as
// it was, but the list's count is still an output and is set to 0.
TEST_F(MasterDrivePool, CentralServerReadsNothingAndFails) {
    KXMMMasterDrivePool api(KXMMPlatform::CentralServer);
    MMMasterDrivePoolInfo info;
    fillInfo(info, 99, "mine");
    EXPECT_EQ(api.getMasterDrivePoolInfo(info, 3), -1);
    EXPECT_EQ(info.value1, 99);
    int count = 7;
    EXPECT_EQ(api.getMasterDrivePoolList(count, 1), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sim->requests().empty());
}

// The refusal above covers reading only: the five calls here each send a request even with the
// CentralServer type.
TEST_F(MasterDrivePool, CentralServerStillInstallsAndChanges) {
    onCentralServer();
    KXMMMasterDrivePool api(9, KXMMPlatform::CentralServer);
    char name[64] = "m1";
    // The 0 from install is a pool id taken from the reply, not a success code. No reply is
    // scripted here; the install test further down scripts id 31 and gets 31 back.
    EXPECT_EQ(api.installMasterDrivePool(1, name), 0);
    EXPECT_EQ(api.uninstallMasterDrivePool(9), 0);
    EXPECT_EQ(api.setMaxSwitchForMasterDrivePool(2), 0);
    EXPECT_EQ(api.setMasterDrivepoolName("m2"), 0);
    EXPECT_EQ(api.setMasterPoolEnableFlag(1), 0);
    EXPECT_EQ(sim->requests().size(), 5u);
}

TEST_F(MasterDrivePool, ListCountFollowsTheEntryPointer) {
    sim->answer<MMGetMasterDrivePoolListResp>(MM_GET_MASTER_DRIVE_POOL_LIST_REQ,
                                              [](MMGetMasterDrivePoolListResp& r, kxsim::SimDecoder& d) {
                                                  // A decoy: code that took the length from this field
                                                  // would report 5 entries and not 2.
                                                  r.unused = 5;
                                                  // Points r.entries at two decoded records and
                                                  // returns them for filling. The count is set
                                                  // separately, which lets the failure test below make
                                                  // the two disagree.
                                                  auto* e = d.array(&r.entries, 2);
                                                  r.count = 2;
                                                  fillInfo(e[0], 1, "first");
                                                  fillInfo(e[1], 2, "second");
                                              });
    KXMMMasterDrivePool api(KXMMPlatform::Client);
    int count = 0;
    MMMasterDrivePoolInfo* list = api.getMasterDrivePoolList(count, 6);
    ASSERT_NE(list, nullptr);
    // Must hold before list[1] is read.
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(list[0].name, "first");
    // The second record was filled from 2, so value8 is 2 + 7 = 9.
    EXPECT_EQ(list[1].value8, 9);
    EXPECT_STREQ(list[1].name, "second");
    EXPECT_EQ(sim->last().as<MMGetMasterDrivePoolListReq>().selector, 6);
    // The caller owns the returned array and gives it back through the api object. Null is
    // accepted too, so the result of a failed or empty call can be released without a test.
    api.deleteList(list);
    api.deleteList(nullptr);
}

TEST_F(MasterDrivePool, ListFailuresAndEmptyListsGiveNull) {
    // An empty list ends the call; its service error is the last error all the same.
    PoolFault emptyList = serviceFault(12);
    emptyList.what = "empty list";
    // A count of 2^31 or more (negative as the record's int32) beside real entries is an empty list too.
    PoolFault hugeCount = emptyList;
    hugeCount.what = "count of 2^31 or more";
    // The number of decoded entries and the claimed count are separate columns, so a row can pair
    // two real entries with a count of -1. Every row must end alike, with a null list and a count
    // of 0; the last error is what tells them apart.
    const struct {
        PoolFault fault;
        int entries;  // really decoded
        int32_t count;
    } cases[] = {
        {emptyList, 0, 0},
        {hugeCount, 2, INT32_MIN},
        {hugeCount, 2, -1},
        {serviceFault(12), 2, 2},
        {memoryFault(1, 0), 2, 2},  // reported like an empty list: no event, but the last
                                    // error tells
        {receiveFault(), 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault.what);
        SCOPED_TRACE(c.count);
        // Local copies for the lambda to capture by value, so the script holds its own numbers.
        const int n = c.entries;
        const int32_t claimed = c.count;
        sim->answer<MMGetMasterDrivePoolListResp>(MM_GET_MASTER_DRIVE_POOL_LIST_REQ,
                                                  [n, claimed](MMGetMasterDrivePoolListResp& r, kxsim::SimDecoder& d) {
                                                      if (n > 0) {
                                                          d.array(&r.entries, n);
                                                      }
                                                      r.count = claimed;
                                                  });
        KXMMMasterDrivePool api(KXMMPlatform::Client);
        // The fault comes on top of the scripted answer and has to be in place before the call it
        // is meant for.
        c.fault.inject(*sim);
        // Starts at 9 so that the 0 below proves the call wrote it.
        int count = 9;
        EXPECT_EQ(api.getMasterDrivePoolList(count, 0), nullptr);
        EXPECT_EQ(count, 0);
        expectFault(api, c.fault);
        // The request did go out, so the null comes from handling the reply or fault and not from
        // an early refusal. The outstanding count must be back at 0 even in rows that decoded two
        // entries and handed none to the caller.
        EXPECT_EQ(sim->last().type, MM_GET_MASTER_DRIVE_POOL_LIST_REQ);
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

TEST_F(MasterDrivePool, InfoAndListKeepTheNameWithinItsField) {
    sim->answer<MMGetMasterDrivePoolInfoResp>(MM_GET_MASTER_DRIVE_POOL_INFO_REQ,
                                              [](MMGetMasterDrivePoolInfoResp& r, kxsim::SimDecoder&) {
                                                  fillInfo(r.info, 3, "");
                                                  // Fills the field to its last byte, leaving no
                                                  // terminator. It has to follow fillInfo, which would
                                                  // otherwise put a terminator at the front and make
                                                  // the name empty.
                                                  std::memset(r.info.name, 'i', sizeof(r.info.name));
                                              });
    sim->answer<MMGetMasterDrivePoolListResp>(MM_GET_MASTER_DRIVE_POOL_LIST_REQ,
                                              [](MMGetMasterDrivePoolListResp& r, kxsim::SimDecoder& d) {
                                                  auto* e = d.array(&r.entries, 2);
                                                  r.count = 2;
                                                  fillInfo(e[0], 1, "");
                                                  std::memset(e[0].name, 'l', sizeof(e[0].name));
                                                  fillInfo(e[1], 2, "second");
                                              });
    KXMMMasterDrivePool api(KXMMPlatform::Client);
    MMMasterDrivePoolInfo info;
    ASSERT_EQ(api.getMasterDrivePoolInfo(info, 3), 0);
    // The 64-byte field yields 63 characters, because the last byte is given up for the
    // terminator.
    EXPECT_EQ(std::string(info.name), std::string(63, 'i'));
    // fillInfo does not set value3, so a name running past its field could show up here as
    // something other than 0. value8 is 3 + 7 = 10.
    EXPECT_EQ(info.value3, 0);
    EXPECT_EQ(info.value8, 10);
    int count = 0;
    MMMasterDrivePoolInfo* list = api.getMasterDrivePoolList(count, 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::string(list[0].name), std::string(63, 'l'));
    EXPECT_EQ(list[0].value8, 8);
    EXPECT_STREQ(list[1].name, "second");
    api.deleteList(list);
}

TEST_F(MasterDrivePool, InstallSendsTheNameAndTakesBackTheStoredOne) {
    sim->inspect<MMInstallMasterDrivePoolReq>(MM_INSTALL_MASTER_DRIVE_POOL_REQ,
                                              [](const MMInstallMasterDrivePoolReq& q, kxsim::SimRequest& r) {
                                                  // strnlen limits the read to the field, so a name
                                                  // sent without a terminator would not be read past
                                                  // its end.
                                                  r.texts["name"] = std::string(q.name, strnlen(q.name, 64));
                                              });
    sim->answer<MMInstallMasterDrivePoolResp>(MM_INSTALL_MASTER_DRIVE_POOL_REQ,
                                              [](MMInstallMasterDrivePoolResp& r, kxsim::SimDecoder&) {
                                                  r.masterPoolId = 31;
                                                  // Differs from the sent name in case alone, which is
                                                  // enough to show that the caller's buffer was
                                                  // rewritten.
                                                  std::strcpy(r.name, "POOL1");
                                              });
    KXMMMasterDrivePool api(KXMMPlatform::Client);
    // The buffer is input and output at once and must offer 64 bytes, since the stored name is
    // written back into it.
    char name[64] = "pool1";
    EXPECT_EQ(api.installMasterDrivePool(8, name), 31);
    EXPECT_STREQ(name, "POOL1");
    const auto q = sim->last().as<MMInstallMasterDrivePoolReq>();
    // The request carries the caller's original name; the write-back happens after the reply.
    EXPECT_EQ(sim->last().texts.at("name"), "pool1");
    EXPECT_EQ(q.value, 8);
    // zero and minusOne are not arguments of the call: the operation fills them with fixed values.
    // Only value comes from the caller.
    EXPECT_EQ(q.zero, 0);
    EXPECT_EQ(q.minusOne, -1);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
}

TEST_F(MasterDrivePool, InstallBoundsTheNamesBothWays) {
    sim->answer<MMInstallMasterDrivePoolResp>(MM_INSTALL_MASTER_DRIVE_POOL_REQ,
                                              [](MMInstallMasterDrivePoolResp& r, kxsim::SimDecoder&) {
                                                  r.masterPoolId = 4;
                                                  std::memset(r.name, 'S', sizeof(r.name));  // unterminated
                                              });
    KXMMMasterDrivePool api(KXMMPlatform::Client);
    // Longer than the field on purpose: 79 characters go in, and the request may carry 63 of them.
    char name[80];
    std::memset(name, 'n', sizeof(name) - 1);
    name[79] = '\0';
    name[70] = '#';  // beyond the 64 bytes the operation may write back
    EXPECT_EQ(api.installMasterDrivePool(0, name), 4);
    const auto q = sim->last().as<MMInstallMasterDrivePoolReq>();
    EXPECT_EQ(strnlen(q.name, 64), 63u);
    // The reply's 64 unterminated characters come back as 63 and a terminator at index 63. The
    // mark at index 70 shows that the write stopped within the first 64 bytes.
    EXPECT_EQ(std::string(name), std::string(63, 'S'));
    EXPECT_EQ(name[70], '#');
}

TEST_F(MasterDrivePool, InstallFailures) {
    KXMMMasterDrivePool api(KXMMPlatform::Client);
    // A null name is refused before any request is made.
    EXPECT_EQ(api.installMasterDrivePool(0, nullptr), -1);
    EXPECT_TRUE(sim->requests().empty());

    char name[64] = "keep";
    // On failure the caller's name stays as it was. A service error passes its own code, 40, to
    // the last error, while the failed send below is reported as MM_ERR_SEND.
    sim->replyServiceError(40, "exists");
    EXPECT_EQ(api.installMasterDrivePool(0, name), -1);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(lastError(api), 40);

    sim->failSend(129);
    EXPECT_EQ(api.installMasterDrivePool(0, name), -1);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(lastError(api), MM_ERR_SEND);
}

TEST_F(MasterDrivePool, ChangesAddressTheObjectsPool) {
    sim->inspect<MMSetMasterPoolNameReq>(MM_SET_MASTER_POOL_NAME_REQ,
                                         [](const MMSetMasterPoolNameReq& q, kxsim::SimRequest& r) {
                                             r.texts["name"] = std::string(q.name, strnlen(q.name, 64));
                                         });
    onMediaAgent();
    // The object's id, 17, is the target of the setters. Uninstall takes the id as an argument
    // instead, and 23 differs from 17 so that a mix-up would show.
    KXMMMasterDrivePool api(17, KXMMPlatform::MediaAgent);
    // Each row pairs an operation with a call to it, run later in the loop. The temporary
    // 100-character string lives until the end of the return expression, so its pointer is valid
    // for the whole call.
    const kxclaims::Called<int()> calls[] = {
        {kxclaims::op<&KXMMMasterDrivePool::setMaxSwitchForMasterDrivePool>, [&](auto op) { return op(api, 3); }},
        {kxclaims::op<&KXMMMasterDrivePool::setMasterDrivepoolName>, [&](auto op) { return op(api, nullptr); }},
        {kxclaims::op<&KXMMMasterDrivePool::setMasterDrivepoolName>,
         [&](auto op) { return op(api, std::string(100, 'x').c_str()); }},
        {kxclaims::op<&KXMMMasterDrivePool::setMasterPoolEnableFlag>, [&](auto op) { return op(api, 1); }},
        {kxclaims::op<&KXMMMasterDrivePool::uninstallMasterDrivePool>, [&](auto op) { return op(api, 23); }},
    };
    for (const kxclaims::Called<int()>& call : calls) {
        SCOPED_TRACE(call);
        kxclaims::CallUnderWords asWorded(call, api, sim.get());
        EXPECT_EQ(asWorded(call), 0);
    }

    // Requests are kept in sending order, so index n belongs to row n of the table.
    const auto& rq = sim->requests();
    ASSERT_EQ(rq.size(), 5u);
    EXPECT_EQ(rq[0].type, MM_SET_MAX_SWITCH_MASTER_POOL_REQ);
    EXPECT_EQ(rq[0].as<MMSetMaxSwitchForMasterDrivePoolReq>().masterPoolId, 17);
    EXPECT_EQ(rq[0].as<MMSetMaxSwitchForMasterDrivePoolReq>().maxDrivesToSwitch, 3);
    EXPECT_EQ(rq[1].as<MMSetMasterPoolNameReq>().masterPoolId, 17);
    // A null name is sent as an empty one and not refused, unlike in install. The 100-character
    // name is cut to 63.
    EXPECT_EQ(rq[1].texts.at("name"), "");
    EXPECT_EQ(rq[2].texts.at("name"), std::string(63, 'x'));
    EXPECT_EQ(rq[3].type, MM_SET_MASTER_POOL_ENABLE_REQ);
    EXPECT_EQ(rq[3].as<MMSetMasterPoolEnableFlagReq>().masterPoolId, 17);
    EXPECT_EQ(rq[3].as<MMSetMasterPoolEnableFlagReq>().enableFlag, 1);
    EXPECT_EQ(rq[4].type, MM_UNINSTALL_MASTER_DRIVE_POOL_REQ);
    EXPECT_EQ(rq[4].as<MMUninstallMasterDrivePoolReq>().masterPoolId, 23);
}

TEST_F(MasterDrivePool, ChangesReportServiceAndTransportErrors) {
    KXMMMasterDrivePool api(17, KXMMPlatform::Client);
    sim->replyServiceError(9, "disabled");
    EXPECT_EQ(api.setMasterPoolEnableFlag(0), -1);
    EXPECT_EQ(lastError(api), 9);
    sim->failSend(129);
    EXPECT_EQ(api.uninstallMasterDrivePool(1), -1);
    EXPECT_EQ(lastError(api), MM_ERR_SEND);
    // The scripted failure applied to one exchange, so this call succeeds with no resetting, and
    // success sets the last error back to 0.
    EXPECT_EQ(api.setMaxSwitchForMasterDrivePool(1), 0);
    EXPECT_EQ(lastError(api), 0);
}

TEST_F(MasterDrivePool, ObjectsWithoutAnIdAddressPoolMinusOne) {
    // Building by name does not look up an id: request 0 is already the setter's own, and it
    // carries -1 just as for the object built from a platform type alone.
    KXMMMasterDrivePool byName("named", KXMMPlatform::Client);
    KXMMMasterDrivePool byType(KXMMPlatform::Client);
    EXPECT_EQ(byName.setMasterPoolEnableFlag(1), 0);
    EXPECT_EQ(byType.setMaxSwitchForMasterDrivePool(1), 0);
    EXPECT_EQ(sim->requests()[0].as<MMSetMasterPoolEnableFlagReq>().masterPoolId, -1);
    EXPECT_EQ(sim->requests()[1].as<MMSetMaxSwitchForMasterDrivePoolReq>().masterPoolId, -1);
}
