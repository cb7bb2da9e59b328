/*
 * Drives KXMMdcpInfo against a simulated service in three groups: notices and replies sent from a
 * media agent, administrative calls, and lists and lookups. Tests script an answer or a fault,
 * make the call, then check its result, the last error and the recorded request. Status notices
 * wait for a reply of a special type, while the boot, drives-online and activation messages are
 * one-way and succeed once sent. Sequence numbers belong to the session and start at 0, which
 * several tests use to see whether a refused call consumed one.
 */
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drives/KXMMdcpInfo.h"
#include "drives/tests/FixedTextFields.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

class DcpInfo : public KxTest {
protected:
    void SetUp() override {
        // The base set-up comes first and the media agent setting is put on top of it. A test that
        // needs another place, such as the central server one, changes it again at its start.
        KxTest::SetUp();
        onMediaAgent();  // the notices and replies come from a media agent's own process
    }
    // The service answers a status notice with its 4-byte reply.
    void answerStatusNotices(int32_t replyValue = 0) {
        // The last argument sets the type of the reply. Status notices accept MM_KXMA_DCP_OP_RESP
        // and not the ordinary response type, so a test that expects one to succeed has to call
        // this first.
        sim->answer<MMKXMADCPOpResp>(
            MM_DCP_STATUS_REQ, [replyValue](MMKXMADCPOpResp& r, kxsim::SimDecoder&) { r.value = replyValue; },
            MM_KXMA_DCP_OP_RESP);
    }    static MMDcpInfo2 entry(int id, int key, const char* name) {
        // Only the id, key and name vary; the rest is fixed. Tests compare whole records with
        // memcmp, so the expected record should be built here with the same arguments as the one
        // served. The name is copied without a bound and must fit its field.
        MMDcpInfo2 e;
        e.dcpId = id;
        e.key = key;
        std::strcpy(e.dcpName, name);
        std::strcpy(e.hostName, "ma01");
        std::strcpy(e.scsiAddress, "P:scsi1 B:0 T:2 L:0");
        e.online = 1;
        e.dcpType = 3;
        e.value5 = 99;
        return e;
    }
};

// ---- media agent notices ----

TEST_F(DcpInfo, StatusNoticesSendNamesStateAndValue) {
    answerStatusNotices(-5);  // the reply's value is not examined
    // The calls run as online then offline, so requests()[0] and requests()[1] below belong to
    // them in that order.
    KXMMdcpInfo api(KXMMPlatform::MediaAgent);
    kxclaims::CallUnderWords online(kxclaims::op<&KXMMdcpInfo::markDcpOnline>, api, sim.get());
    EXPECT_EQ(online([&] { return kxclaims::op<&KXMMdcpInfo::markDcpOnline>(api, "D1", "P1", 7); }), 0);
    kxclaims::CallUnderWords offline(kxclaims::op<&KXMMdcpInfo::markDcpOffline>, api, sim.get());
    EXPECT_EQ(offline([&] { return kxclaims::op<&KXMMdcpInfo::markDcpOffline>(api, "D1", "P1"); }), 0);

    ASSERT_EQ(sim->count(MM_DCP_STATUS_REQ), 2u);
    const auto& on = sim->requests()[0];
    ASSERT_EQ(on.bytes.size(), sizeof(MMDcpStatusReq));
    auto q = on.as<MMDcpStatusReq>();
    EXPECT_STREQ(q.driveName, "D1");
    EXPECT_STREQ(q.dcpName, "P1");
    EXPECT_EQ(q.online, 1);
    EXPECT_EQ(q.onlineValue, 7);

    auto off = sim->requests()[1].as<MMDcpStatusReq>();
    EXPECT_STREQ(off.driveName, "D1");
    EXPECT_STREQ(off.dcpName, "P1");
    EXPECT_EQ(off.online, 0);
    // The offline call takes no value, and the field goes out as 0 rather than keeping the 7 of
    // the notice before it.
    EXPECT_EQ(off.onlineValue, 0);
}

TEST_F(DcpInfo, StatusNoticeReportsTheExchangeFailure) {
    // Answered with the ordinary response type instead of 0x200001df: the exchange fails.
    KXMMdcpInfo api(KXMMPlatform::MediaAgent);
    kxclaims::CallUnderWords online(kxclaims::op<&KXMMdcpInfo::markDcpOnline>, api, sim.get());
    EXPECT_EQ(online([&] { return kxclaims::op<&KXMMdcpInfo::markDcpOnline>(api, "D1", "P1", 1); }), -1);
    EXPECT_EQ(lastError(api), MM_ERR_WRONG_REPLY);

    // From here the send itself fails, so no reply type is looked at, and the new error replaces
    // the wrong-reply one.
    sim->failSend(129);
    kxclaims::CallUnderWords offline(kxclaims::op<&KXMMdcpInfo::markDcpOffline>, api, sim.get());
    EXPECT_EQ(offline([&] { return kxclaims::op<&KXMMdcpInfo::markDcpOffline>(api, "D1", "P1"); }), -1);
    EXPECT_EQ(lastError(api), MM_ERR_SEND);
}

TEST_F(DcpInfo, NoticesWithoutNamesSendNothing) {
    KXMMdcpInfo api(KXMMPlatform::MediaAgent);
    // The call is stored and run later in the loop, so one body can check operations with
    // different arguments for the same -1 and their own log line.
    struct Case {
        const char* what;
        kxcall::Callable<int()> call;
        const char* logged;
    } cases[] = {
        {"online, no path", [&] { return api.markDcpOnline("D1", nullptr, 1); }, "No Dcp Name provided"},
        {"online, no drive", [&] { return api.markDcpOnline(nullptr, "P1", 1); }, "No Drive Name provided"},
        {"offline, no path", [&] { return kxclaims::op<&KXMMdcpInfo::markDcpOffline>(api, "D1", nullptr); },
         "No Dcp Name provided"},
        {"boot, no drive", [&] { return api.sendDcpBootReq(nullptr, "P1"); }, "No Drive Name provided"},
        {"boot, no path", [&] { return api.sendDcpBootReq("D1", nullptr); }, "No Dcp Name provided"},
        {"client", [&] { return api.markDrivesOnline(nullptr); }, "No Client Name provided"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a message logged by an earlier row could satisfy the check, since several
        // rows expect the same text.
        KxLogCapture::clear();
        EXPECT_EQ(c.call(), -1);
        EXPECT_TRUE(KxLogCapture::contains(c.logged));
    }
    // Both names missing: only the path is reported.
    KxLogCapture::clear();
    // The path name is checked before the drive name, and the first one missing ends the call.
    EXPECT_EQ(api.markDcpOffline(nullptr, nullptr), -1);
    EXPECT_TRUE(KxLogCapture::contains("No Dcp Name provided"));
    EXPECT_FALSE(KxLogCapture::contains("No Drive Name provided"));

    EXPECT_TRUE(sim->requests().empty());
    // Not even an attach took place: the names are checked before the object reaches for its
    // session.
    EXPECT_TRUE(sim->attaches().empty());
}

TEST_F(DcpInfo, OneWayNoticesCarryBoundedNames) {
    // Both texts are longer than their fields: a 200-character path is cut to 143 and a
    // 1500-character drive name to 1023, leaving one byte each for the terminator.
    std::string longPath(200, 'p');
    std::string longDrive(1500, 'd');
    KXMMdcpInfo api(KXMMPlatform::MediaAgent);
    kxclaims::CallUnderWords bootNotice(kxclaims::op<&KXMMdcpInfo::sendDcpBootReq>, api, sim.get());
    EXPECT_EQ(bootNotice(
                  [&] { return kxclaims::op<&KXMMdcpInfo::sendDcpBootReq>(api, longDrive.c_str(), longPath.c_str()); }),
              0);
    kxclaims::CallUnderWords drivesNotice(kxclaims::op<&KXMMdcpInfo::markDrivesOnline>, api, sim.get());
    EXPECT_EQ(drivesNotice([&] { return kxclaims::op<&KXMMdcpInfo::markDrivesOnline>(api, longDrive.c_str()); }), 0);
    // Needed for the status notice alone. The two calls above returned 0 with no answer scripted,
    // because they are one-way.
    answerStatusNotices();
    kxclaims::CallUnderWords statusNotice(kxclaims::op<&KXMMdcpInfo::markDcpOnline>, api, sim.get());
    EXPECT_EQ(statusNotice([&] {
                  return kxclaims::op<&KXMMdcpInfo::markDcpOnline>(api, longDrive.c_str(), longPath.c_str(), 0);
              }),
              0);

    // Sent in the order boot, drives online, status; the indexes below rely on it.
    ASSERT_EQ(sim->requests().size(), 3u);
    const auto& boot = sim->requests()[0];
    EXPECT_EQ(boot.type, MM_DCP_BOOT_REQ);
    ASSERT_EQ(boot.bytes.size(), sizeof(MMDcpBootReq));
    auto b = boot.as<MMDcpBootReq>();
    EXPECT_EQ(std::string(b.dcpName), longPath.substr(0, 143));
    EXPECT_EQ(std::string(b.driveName), longDrive.substr(0, 1023));

    const auto& online = sim->requests()[1];
    EXPECT_EQ(online.type, MM_MARK_DRIVES_ONLINE_REQ);
    ASSERT_EQ(online.bytes.size(), sizeof(MMMarkDrivesOnlineReq));
    // The client name comes from the same long text and has the same limit of 1023 characters as a
    // drive name.
    EXPECT_EQ(std::string(online.as<MMMarkDrivesOnlineReq>().clientName), longDrive.substr(0, 1023));

    auto status = sim->requests()[2].as<MMDcpStatusReq>();
    EXPECT_EQ(std::string(status.dcpName), longPath.substr(0, 143));
    EXPECT_EQ(std::string(status.driveName), longDrive.substr(0, 1023));
}

TEST_F(DcpInfo, OneWayNoticeReportsTheSendFailure) {
    // With no reply to wait for, a failed send is what a one-way notice has to report to its
    // caller.
    sim->failSend(129);
    KXMMdcpInfo api(KXMMPlatform::MediaAgent);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMdcpInfo::sendDcpBootReq>, api, sim.get());
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMdcpInfo::sendDcpBootReq>(api, "D1", "P1"); }), -1);
    EXPECT_EQ(lastError(api), MM_ERR_SEND);
}

TEST_F(DcpInfo, ActivateAndDeactivateRepliesSelectTheirTypes) {
    // Two flags choose the message type: activate picks the method, and alternate is passed to it.
    // The alternate type is the plain one plus 2, as in 0x2000017e and 0x20000180, and the
    // deactivate types lie in between.
    struct Case {
        bool activate;
        bool alternate;
        unsigned long type;
    } cases[] = {
        {true, false, 0x2000017e},
        {true, true, 0x20000180},
        {false, false, 0x2000017f},
        {false, true, 0x20000181},
    };
    for (const Case& c : cases) {
        // Both replies, under either type, carry the same record.
        sim->inspect<MMActivateDcpKXMAResp>(MMMessage<MMActivateDcpKXMAResp>{c.type},
                                            [](const MMActivateDcpKXMAResp& q, kxsim::SimRequest& r) {
                                                // The record holds the error text as a pointer, so
                                                // the characters are copied out while the request is
                                                // being handled. "<null>" keeps a missing text apart
                                                // from an empty one.
                                                r.texts["error"] = q.head.errorText ? q.head.errorText : "<null>";
                                            });
    }
    std::string longPath(200, 'p');
    char message[] = "drive busy";
    KXMMdcpInfo api(KXMMPlatform::MediaAgent);
    for (const Case& c : cases) {
        // Drops the recorded requests so that the size check below counts this row alone. The
        // inspectors registered above stay in force, and texts.at("error") depends on that.
        sim->clearRecords();
        // The label has to name the operation that the row really calls, so it is chosen by the
        // same flag as the call below.
        kxclaims::CallUnderWords asWorded(c.activate
                                              ? kxclaims::Label(kxclaims::op<&KXMMdcpInfo::sendDcpActivateResp>)
                                              : kxclaims::Label(kxclaims::op<&KXMMdcpInfo::sendDcpDeActivateResp>),
                                          api, sim.get());
        int result = asWorded([&] {
            return c.activate ? kxclaims::op<&KXMMdcpInfo::sendDcpActivateResp>(api, "REQ-9", "D1", longPath.c_str(),
                                                                                false, 17, message, c.alternate)
                              : kxclaims::op<&KXMMdcpInfo::sendDcpDeActivateResp>(api, "REQ-9", "D1", longPath.c_str(),
                                                                                  false, 17, message, c.alternate);
        });
        EXPECT_EQ(result, 0);
        ASSERT_EQ(sim->requests().size(), 1u);
        const auto& sent = sim->last();
        EXPECT_EQ(sent.type, c.type);
        // The size is the same for all four types, as they carry the same record.
        EXPECT_EQ(sent.bytes.size(), 1440u);
        auto r = sent.as<MMActivateDcpKXMAResp>();
        EXPECT_STREQ(r.head.requestTag, "REQ-9");
        // The caller's false becomes 0 in the record, and 17 and the message travel beside it.
        EXPECT_EQ(r.head.success, 0);
        EXPECT_EQ(r.head.errorCode, 17);
        EXPECT_EQ(sent.texts.at("error"), "drive busy");
        EXPECT_STREQ(r.driveName, "D1");
        // The path name fills at most the field less its terminator.
        EXPECT_EQ(std::string(r.dcpName), longPath.substr(0, 143));
    }
}

TEST_F(DcpInfo, ReplyWithoutNamesOrTagIsHandledAtTheHead) {
    KXMMdcpInfo api(KXMMPlatform::MediaAgent);
    kxclaims::CallUnderWords activate(kxclaims::op<&KXMMdcpInfo::sendDcpActivateResp>, api, sim.get());
    // Names and message are optional: null names go out as empty texts and a null message as a
    // null pointer, and the call still succeeds.
    EXPECT_EQ(activate([&] {
                  return kxclaims::op<&KXMMdcpInfo::sendDcpActivateResp>(api, "REQ-1", nullptr, nullptr, true, 0,
                                                                         nullptr, false);
              }),
              0);
    auto r = sim->last().as<MMActivateDcpKXMAResp>();
    EXPECT_EQ(r.head.success, 1);
    EXPECT_EQ(r.driveName[0], '\0');
    EXPECT_EQ(r.dcpName[0], '\0');
    EXPECT_EQ(r.head.errorText, nullptr);

    sim->clearRecords();
    char message[] = "x";
    kxclaims::CallUnderWords deactivate(kxclaims::op<&KXMMdcpInfo::sendDcpDeActivateResp>, api, sim.get());
    // The request tag is not optional. Without it the call returns -1 and sends nothing, even
    // though both names and the message are given.
    EXPECT_EQ(deactivate([&] {
                  return kxclaims::op<&KXMMdcpInfo::sendDcpDeActivateResp>(api, nullptr, "D1", "P1", true, 0, message,
                                                                           true);
              }),
              -1);
    EXPECT_TRUE(sim->requests().empty());

    // The error text cannot be copied: nothing is sent, out of memory is reported.
    kxsim::failArrayAllocation();
    EXPECT_EQ(activate([&] {
                  return kxclaims::op<&KXMMdcpInfo::sendDcpActivateResp>(api, "REQ-1", "D1", "P1", false, 3, message,
                                                                         false);
              }),
              -1);
    EXPECT_TRUE(sim->requests().empty());
    // A count of 1 also shows that the missing tag above was refused without raising this event.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
}

// ---- administrative calls ----

TEST_F(DcpInfo, InstallSendsTheWholeRecordAndReturnsTheNewId) {
    // The new id comes from the reply. The record's own dcpId, 5, is sent along but does not
    // decide the result, which is 41.
    sim->answer<MMInstallDCPResp>(MM_INSTALL_DCP_REQ, [](MMInstallDCPResp& r, kxsim::SimDecoder&) { r.dcpId = 41; });
    MMSDcpParams params;
    params.dcpId = 5;
    std::strcpy(params.dcpName, "P1");
    std::strcpy(params.hostName, "ma01");
    std::strcpy(params.scsiAddress, "B:1 T:2 L:3");
    std::strcpy(params.accessPath, "/dev/nst0");
    params.value4 = 12;
    std::strcpy(params.shortText, "abc");
    KXMMdcpInfo api(KXMMPlatform::Client);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMdcpInfo::installDCP>, api, sim.get());
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMdcpInfo::installDCP>(api, &params); }), 41);

    const auto& sent = sim->last();
    EXPECT_EQ(sent.type, MM_INSTALL_DCP_REQ);
    ASSERT_EQ(sent.bytes.size(), sizeof(MMInstallDCPReq));
    auto q = sent.as<MMInstallDCPReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    // The caller's record must arrive byte for byte, with the 5 in dcpId left as it was given.
    EXPECT_EQ(std::memcmp(&q.params, &params, sizeof params), 0);

    // The answer script with id 41 is still registered, yet the service error wins: the call
    // returns -1, and code and text are kept as the last error.
    sim->replyServiceError(77, "path exists");
    EXPECT_EQ(kxclaims::op<&KXMMdcpInfo::installDCP>(api, &params), -1);
    std::string text;
    EXPECT_EQ(lastError(api, &text), 77);
    EXPECT_EQ(text, "path exists");
}

TEST_F(DcpInfo, InstallWithoutRecordTakesASequenceNumberButSendsNothing) {
    KXMMdcpInfo api(KXMMPlatform::Client);
    EXPECT_EQ(kxclaims::op<&KXMMdcpInfo::installDCP>(api, nullptr), -1);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(api.uninstallDCP(3), 0);
    // Numbers start at 0, so the 1 here means that the refused install had already taken 0. Code
    // that moves the null check ahead of the numbering would change this value.
    EXPECT_EQ(sim->last().header().sequenceNumber, 1);
}

TEST_F(DcpInfo, SettersSendIdAndValue) {
    // The four calls use different ids, 3 to 6, so a request left over from an earlier call cannot
    // pass for the current one. ASSERT stops the test if a call fails, because sim->last() is then
    // not the request to examine.
    KXMMdcpInfo api(KXMMPlatform::Client);
    kxclaims::CallUnderWords uninstall(kxclaims::op<&KXMMdcpInfo::uninstallDCP>, api, sim.get());
    ASSERT_EQ(uninstall([&] { return kxclaims::op<&KXMMdcpInfo::uninstallDCP>(api, 3); }), 0);
    EXPECT_EQ(sim->last().type, MM_UNINSTALL_DCP_REQ);
    EXPECT_EQ(sim->last().as<MMUninstallDCPReq>().dcpId, 3);

    kxclaims::CallUnderWords scsiId(kxclaims::op<&KXMMdcpInfo::setScsiId>, api, sim.get());
    ASSERT_EQ(scsiId([&] { return kxclaims::op<&KXMMdcpInfo::setScsiId>(api, 4, "P:scsi2 B:0 T:3 L:0"); }), 0);
    EXPECT_EQ(sim->last().type, MM_SET_DCP_SCSI_ID_REQ);
    auto s = sim->last().as<MMSetDcpScsiIdReq>();
    EXPECT_EQ(s.dcpId, 4);
    EXPECT_STREQ(s.scsiAddress, "P:scsi2 B:0 T:3 L:0");

    kxclaims::CallUnderWords accessPath(kxclaims::op<&KXMMdcpInfo::setAccessPath>, api, sim.get());
    ASSERT_EQ(accessPath([&] { return kxclaims::op<&KXMMdcpInfo::setAccessPath>(api, 5, "/dev/nst1"); }), 0);
    EXPECT_EQ(sim->last().type, MM_SET_ACCESS_PATH_REQ);
    auto a = sim->last().as<MMSetAccessPathReq>();
    EXPECT_EQ(a.dcpId, 5);
    EXPECT_STREQ(a.accessPath, "/dev/nst1");

    kxclaims::CallUnderWords ftDriveId(kxclaims::op<&KXMMdcpInfo::setFTDriveId>, api, sim.get());
    ASSERT_EQ(ftDriveId([&] { return kxclaims::op<&KXMMdcpInfo::setFTDriveId>(api, 6, 60); }), 0);
    EXPECT_EQ(sim->last().type, MM_SET_FT_DRIVE_ID_REQ);
    auto f = sim->last().as<MMSetFTDriveIdReq>();
    EXPECT_EQ(f.dcpId, 6);
    EXPECT_EQ(f.ftDriveId, 60);

    // Checked once at the end for all four requests, as the loop covers everything recorded in
    // this test.
    for (const auto& r : sim->requests()) {
        EXPECT_EQ(r.header().magic, MMS2MAGIC);
    }
}

TEST_F(DcpInfo, SetterTextsAreBoundedByTheirFields) {
    // 300 characters exceed both fields: the address keeps 31 and the access path 63, one byte
    // less than each field holds.
    std::string longText(300, 'x');
    KXMMdcpInfo api(KXMMPlatform::Client);
    ASSERT_EQ(api.setScsiId(1, longText.c_str()), 0);
    EXPECT_EQ(std::string(sim->last().as<MMSetDcpScsiIdReq>().scsiAddress), longText.substr(0, 31));
    ASSERT_EQ(api.setAccessPath(1, longText.c_str()), 0);
    EXPECT_EQ(std::string(sim->last().as<MMSetAccessPathReq>().accessPath), longText.substr(0, 63));
    // A null text is sent as an empty one and the call succeeds, whereas the notices above refuse
    // a missing name.
    ASSERT_EQ(api.setAccessPath(1, nullptr), 0);
    EXPECT_STREQ(sim->last().as<MMSetAccessPathReq>().accessPath, "");
}

TEST_F(DcpInfo, SettersReportServiceAndTransportFailures) {
    KXMMdcpInfo api(KXMMPlatform::Client);
    kxcall::Callable<int()> calls[] = {
        [&] { return api.uninstallDCP(1); },
        [&] { return api.setScsiId(1, "B:0 T:0 L:0"); },
        [&] { return api.setAccessPath(1, "/dev/x"); },
        [&] { return api.setFTDriveId(1, 2); },
    };
    for (auto& call : calls) {
        // Each scripted fault serves one exchange, so it is set again before every call. The
        // second one must replace error 12 with MM_ERR_TIMEOUT, which shows that the last error
        // follows the newest call.
        sim->replyServiceError(12, "no such path");
        EXPECT_EQ(call(), -1);
        EXPECT_EQ(lastError(api), 12);
        sim->timeoutReceive();
        EXPECT_EQ(call(), -1);
        EXPECT_EQ(lastError(api), MM_ERR_TIMEOUT);
    }
}

// ---- lists and lookups ----

TEST_F(DcpInfo, ListByHostAndByDriveSendTheirKeys) {
    sim->inspect<MMGetDcpListReq>(MM_GET_DCP_LIST_REQ, [](const MMGetDcpListReq& q, kxsim::SimRequest& r) {
        // The host name is a pointer in the request, so its text is captured while the request is
        // being handled, with "<null>" marking a search that names no host.
        r.texts["host"] = q.hostName ? q.hostName : "<null>";
    });
    KXMMdcpInfo api(KXMMPlatform::Client);
    // Starts at 5 so that the 0 below proves the call wrote it. No answer is scripted, and the
    // result is an empty list.
    int count = 5;
    kxclaims::CallUnderWords byHost(kxclaims::op<&KXMMdcpInfo::getDcpListByHost>, api, sim.get());
    EXPECT_EQ(byHost([&] { return kxclaims::op<&KXMMdcpInfo::getDcpListByHost>(api, "ma01.example", count); }),
              nullptr);
    EXPECT_EQ(count, 0);
    // Both searches send the same request type and are told apart by its keys: a host search
    // carries drive id -1, and a drive search carries its id with a null host name.
    EXPECT_EQ(sim->last().as<MMGetDcpListReq>().driveId, -1);
    EXPECT_EQ(sim->last().texts.at("host"), "ma01.example");

    kxclaims::CallUnderWords byDrive(kxclaims::op<&KXMMdcpInfo::getDcpListByDrive>, api, sim.get());
    EXPECT_EQ(byDrive([&] { return kxclaims::op<&KXMMdcpInfo::getDcpListByDrive>(api, 12, count); }), nullptr);
    EXPECT_EQ(sim->last().as<MMGetDcpListReq>().driveId, 12);
    EXPECT_EQ(sim->last().texts.at("host"), "<null>");

    // A host name longer than the copy is cut, never copied past it.
    std::string longHost(2000, 'h');
    // The result is of no interest here, only the host name that was sent: 1023 of its 2000
    // characters.
    kxclaims::op<&KXMMdcpInfo::getDcpListByHost>(api, longHost.c_str(), count);
    EXPECT_EQ(sim->last().texts.at("host"), longHost.substr(0, 1023));
}

TEST_F(DcpInfo, ListCopiesEntriesIntoACallerOwnedArray) {
    sim->answer<MMGetDcpListResp>(MM_GET_DCP_LIST_REQ, [](MMGetDcpListResp& r, kxsim::SimDecoder& d) {
        // Decodes three entries behind the response's pointer. The count is a separate field and
        // has to be set as well, or the list would be taken for an empty one.
        MMDcpInfo2* e = d.array(&r.entries.items, 3);
        e[0] = entry(1, 7, "first");
        e[1] = entry(2, 9, "second");
        e[2] = entry(3, 11, "third");
        r.entries.count = 3;
    });
    KXMMdcpInfo api(KXMMPlatform::Client);
    int count = 0;
    MMDcpInfo2* list = api.getDcpListByDrive(4, count);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 3);
    MMDcpInfo2 expected = entry(2, 9, "second");
    // The middle entry is compared whole, which checks the spacing of the copied array as well as
    // the content of an entry.
    EXPECT_EQ(std::memcmp(&list[1], &expected, sizeof expected), 0);
    EXPECT_STREQ(list[2].dcpName, "third");
    // The array belongs to the caller and is released through the api object. Null is accepted, so
    // the result of an empty or failed call needs no test first.
    api.deleteDcpList(list);
    api.deleteDcpList(nullptr);
}

TEST_F(DcpInfo, ListFailuresAndEmptyAnswersGiveNullAndCountZero) {
    // Does nothing, so that rows without a fault can go through the same loop body.
    const kxcall::Callable<void(kxsim::SimService&)> noFault = [](kxsim::SimService&) {};
    // entries and count are set apart so that they can disagree. A count such as 0x80000000 is
    // negative when taken as a 32-bit signed number, and it must give an empty list even with
    // three real entries beside it.
    struct Case {
        const char* what;
        size_t entries;  // really decoded
        uint32_t count;  // what the count field says
        kxcall::Callable<void(kxsim::SimService&)> fault;
        int error;
    } cases[] = {
        {"count 0", 0, 0, noFault, 0},
        {"count -3", 0, static_cast<uint32_t>(-3), noFault, 0},
        {"count 2^31 beside three entries", 3, 0x80000000u, noFault, 0},
        {"count 2^32-1 beside three entries", 3, 0xffffffffu, noFault, 0},
        {"header error after three entries", 3, 3, [](kxsim::SimService& s) { s.replyServiceError(30, "bad drive"); },
         30},
        {"wrong answer type", 3, 3, [](kxsim::SimService& s) { s.replyWithType(0x20000999); }, MM_ERR_WRONG_REPLY},
    };
    KXMMdcpInfo api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // c is captured by reference, which holds because the answer is used within the same pass
        // of the loop, and the next pass registers a new one.
        sim->answer<MMGetDcpListResp>(MM_GET_DCP_LIST_REQ, [&c](MMGetDcpListResp& r, kxsim::SimDecoder& d) {
            if (c.entries > 0) {
                d.array(&r.entries.items, c.entries);
            }
            r.entries.count = c.count;
        });
        c.fault(*sim);
        // Starts at 8, so the 0 below must have been written by the call.
        int count = 8;
        EXPECT_EQ(api.getDcpListByDrive(4, count), nullptr);
        EXPECT_EQ(count, 0);
        // A null list alone does not tell an empty answer from a failure. The last error does: 0
        // for an empty or negative count, the service's 30 or MM_ERR_WRONG_REPLY otherwise.
        EXPECT_EQ(lastError(api), c.error);
        EXPECT_EQ(sim->last().type, MM_GET_DCP_LIST_REQ);
        // Nothing may stay outstanding, including in rows where three entries were decoded and
        // then dropped.
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

TEST_F(DcpInfo, ListAllocationFailureRaisesOutOfMemory) {
    sim->answer<MMGetDcpListResp>(MM_GET_DCP_LIST_REQ, [](MMGetDcpListResp& r, kxsim::SimDecoder& d) {
        d.array(&r.entries.items, 2);
        r.entries.count = 2;
    });
    KXMMdcpInfo api(KXMMPlatform::Client);
    // Armed after the api object is built and right before the call. The reply itself is good,
    // with two entries; the failure is one of memory.
    kxsim::failArrayAllocation();
    int count = 4;
    EXPECT_EQ(api.getDcpListByDrive(4, count), nullptr);
    EXPECT_EQ(count, 0);
    // The shortage is raised as an event here, whereas getMasterDrivePoolList reports its own
    // through the last error alone.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
}

TEST_F(DcpInfo, InfoCopiesTheEntryOnlyOnSuccess) {
    sim->answer<MMGetDcpInfo2Resp>(MM_GET_DCP_INFO2_REQ,
                                   [](MMGetDcpInfo2Resp& r, kxsim::SimDecoder&) { r.info = entry(8, 1, "P8"); });
    KXMMdcpInfo api(KXMMPlatform::Client);
    MMDcpInfo2 e;
    ASSERT_EQ(api.getDcpInfo(8, e), 0);
    EXPECT_EQ(sim->last().as<MMGetDcpInfo2Req>().dcpId, 8);
    MMDcpInfo2 expected = entry(8, 1, "P8");
    // The whole entry is compared with one built from the same arguments, so a field that was not
    // copied would show.
    EXPECT_EQ(std::memcmp(&e, &expected, sizeof e), 0);

    // Neither an answer of another type nor a service error touches the caller's entry.
    MMDcpInfo2 untouched = entry(100, 100, "mine");
    // A second copy is handed to the calls, and untouched stays as the reference for the
    // comparison at the end. getMasterDrivePoolInfo behaves differently and overwrites the record
    // on a service error.
    MMDcpInfo2 out = untouched;
    sim->replyWithType(0x20000999);
    EXPECT_EQ(api.getDcpInfo(8, out), -1);
    EXPECT_EQ(lastError(api), MM_ERR_WRONG_REPLY);
    sim->replyServiceError(9, "gone");
    EXPECT_EQ(api.getDcpInfo(8, out), -1);
    EXPECT_EQ(lastError(api), 9);
    EXPECT_EQ(std::memcmp(&out, &untouched, sizeof out), 0);
}

TEST_F(DcpInfo, ListAndInfoKeepEveryTextWithinItsField) {
    // The service fills every text of the entry to its last byte.
    const std::vector<TextField<MMDcpInfo2>> texts = {
        textField("dcpName", &MMDcpInfo2::dcpName),
        textField("hostName", &MMDcpInfo2::hostName),
        textField("scsiAddress", &MMDcpInfo2::scsiAddress),
        textField("accessPath", &MMDcpInfo2::accessPath),
    };
    MMDcpInfo2 fullWidth = entry(6, 6, "");
    // Comes after entry(), whose copies would otherwise put terminators back. From here on the
    // texts of fullWidth have none and must not be read as strings.
    fillWhole(fullWidth, texts, 'w');
    // Both answers capture the local record by reference, and it outlives the calls made below.
    sim->answer<MMGetDcpListResp>(MM_GET_DCP_LIST_REQ, [&](MMGetDcpListResp& r, kxsim::SimDecoder& d) {
        MMDcpInfo2* e = d.array(&r.entries.items, 2);
        e[0] = fullWidth;
        e[1] = entry(7, 7, "second");
        r.entries.count = 2;
    });
    sim->answer<MMGetDcpInfo2Resp>(MM_GET_DCP_INFO2_REQ,
                                   [&](MMGetDcpInfo2Resp& r, kxsim::SimDecoder&) { r.info = fullWidth; });
    KXMMdcpInfo api(KXMMPlatform::Client);
    int count = 0;
    MMDcpInfo2* list = api.getDcpListByDrive(4, count);
    // Must hold before list[0] and list[1] are read.
    ASSERT_EQ(count, 2);
    MMDcpInfo2 info;
    ASSERT_EQ(api.getDcpInfo(6, info), 0);
    EXPECT_EQ(sim->last().as<MMGetDcpInfo2Req>().dcpId, 6);
    {
        SCOPED_TRACE("listed");
        expectTerminated(list[0], texts, 'w');
    }
    {
        SCOPED_TRACE("read");
        expectTerminated(info, texts, 'w');
    }
    // The numbers beside the texts must come through unchanged: key is the 6 given to entry(), and
    // value5 is its fixed 99.
    EXPECT_EQ(list[0].key, 6);
    EXPECT_EQ(info.value5, 99);
    EXPECT_STREQ(list[1].dcpName, "second");
    api.deleteDcpList(list);
}

TEST_F(DcpInfo, CentralServerShortCutsOnlyTheListAndTheInfo) {
    // Replaces the media agent setting from SetUp before the api object is built.
    onCentralServer();
    answerStatusNotices();
    // One entry is offered although no request should ask for it. If the short cut were lost, the
    // call would return a list and the null check below would fail.
    sim->answer<MMGetDcpListResp>(MM_GET_DCP_LIST_REQ, [](MMGetDcpListResp& r, kxsim::SimDecoder& d) {
        d.array(&r.entries.items, 1);
        r.entries.count = 1;
    });
    KXMMdcpInfo api(KXMMPlatform::CentralServer);
    int count = 3;
    EXPECT_EQ(api.getDcpListByDrive(1, count), nullptr);
    EXPECT_EQ(count, 0);
    MMDcpInfo2 e = entry(5, 5, "mine");
    EXPECT_EQ(api.getDcpInfo(5, e), -1);
    // The refused lookup leaves the caller's entry as it was.
    EXPECT_EQ(e.dcpId, 5);
    EXPECT_TRUE(sim->requests().empty());

    // The rest exchange whatever the platform type; the short cut took no sequence number.
    EXPECT_EQ(api.uninstallDCP(2), 0);
    EXPECT_EQ(sim->last().header().sequenceNumber, 0);
    EXPECT_EQ(api.setFTDriveId(2, 3), 0);
    // The one call of these four that waits for the special reply type, which is why
    // answerStatusNotices() was called at the top.
    EXPECT_EQ(api.markDcpOnline("D1", "P1", 1), 0);
    EXPECT_EQ(api.sendDcpBootReq("D1", "P1"), 0);
    EXPECT_EQ(sim->requests().size(), 4u);
}

TEST_F(DcpInfo, ObjectsOnABorrowedSessionShareIt) {
    // The session is declared outside the inner block so that it outlives both objects, which hold
    // just a pointer to it. The platform type is set on the session because this constructor takes
    // none.
    MLMMessageInstance session;
    session.setPlatformType(KXMMPlatform::Client);
    {
        KXMMdcpInfo a(&session);
        EXPECT_EQ(a.uninstallDCP(1), 0);
    }
    KXMMdcpInfo b(&session);
    EXPECT_EQ(b.uninstallDCP(2), 0);
    // The first object took number 0 and was destroyed, yet the second continues with 1 and a
    // single attach was made. Destroying an object therefore must not end a session it borrowed.
    EXPECT_EQ(sim->last().header().sequenceNumber, 1);
    EXPECT_EQ(sim->attaches().size(), 1u);
}

}  // namespace
