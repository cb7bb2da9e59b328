// Copy managers, their controllers and the SCSI address texts of controllers, through the simulated
// service.

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/KXMMCopyManager.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// ---- the SCSI address parser ----

struct ScsiCase {
    // May be null, which the parser has to take like an empty text.
    const char* text;
    const char* port;
    // Nonzero in one row only: a text that begins with "Bus:" has its number stored here and
    // leaves bus at 0, so "Bus: 2 Target: 3 Lun: 4" gives port number 2 and bus 0.
    int portNumber;
    int bus;
    int target;
    int lun;
};

// The port name runs up to the bus key of its form. A blank after "Port:" is kept, so the name is
// " scsi1", while blanks before "Bus:" are dropped. Without a bus key the name takes the rest of
// the text, as in "scsi0 T:2", although the target is still read as 2. A text with neither a port
// nor a bus key gives only zeros. Numbers may have leading blanks and a sign, stop at the first
// other character, and are held at the limits of int.
const ScsiCase kScsiCases[] = {
    {"P:scsi0 B:1 T:2 L:3", "scsi0", 0, 1, 2, 3},
    {"Port: scsi1 Bus: 0 Target: 5 Lun: 0", " scsi1", 0, 0, 5, 0},
    {"Bus: 2 Target: 3 Lun: 4", "", 2, 0, 3, 4},
    {"Target: 3 Lun: 4", "", 0, 0, 0, 0},
    {"P:    B:1", "", 0, 1, 0, 0},
    {"P:", "", 0, 0, 0, 0},
    {"P:scsi0 T:2", "scsi0 T:2", 0, 0, 2, 0},
    {nullptr, "", 0, 0, 0, 0},
    {"", "", 0, 0, 0, 0},
    // Both form keys: the short form is read.
    {"P:a B:1 Port:b Bus:2", "a", 0, 1, 0, 0},
    // Only blanks are trimmed, from the end; a tab stays.
    {"P:\tx\t  B:7", "\tx\t", 0, 7, 0, 0},
    {"P:x B:  -12abc T:+4 L:", "x", 0, -12, 4, 0},
    {"P:x B:99999999999 T:-99999999999 L:1", "x", 0, INT_MAX, INT_MIN, 1},
    // Keys are case-sensitive.
    {"p:x b:1 bus: 2", "", 0, 0, 0, 0},
};

TEST(CopyMgrScsiAddress, ReadsEachForm) {
    for (const ScsiCase& c : kScsiCases) {
        // The trace needs a real string, and one row has a null text.
        SCOPED_TRACE(c.text ? c.text : "<null>");
        char port[64];
        // The buffer and the four numbers start with values that no row expects, so an output that
        // the parser leaves unwritten fails the comparison. Even a null text has to set all of
        // them.
        std::memset(port, 'z', sizeof port);
        int portNumber = 9, bus = 9, target = 9, lun = 9;
        KXMMCopyManager::ParseScsiAddress(c.text, portNumber, port, bus, target, lun);
        EXPECT_STREQ(port, c.port);
        EXPECT_EQ(portNumber, c.portNumber);
        EXPECT_EQ(bus, c.bus);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(lun, c.lun);
    }
}

TEST(CopyMgrScsiAddress, PortNameIsTheWholeRestOfTheText) {
    // Unlike a drive's 31-character port, a controller's port name is not cut: the caller's buffer
    // holds the rest of the text.
    const std::string name(100, 'q');
    // The text has 105 characters, 5 for the key and 100 for the name. A buffer as long as the
    // text plus its terminator, 106 bytes, is therefore enough for whatever part of it becomes the
    // port name.
    const std::string text = "Port:" + name;
    std::string port(text.size() + 1, 'z');
    int portNumber, bus, target, lun;
    KXMMCopyManager::ParseScsiAddress(text.c_str(), portNumber, port.data(), bus, target, lun);
    EXPECT_EQ(std::string(port.c_str()), name);

    // One variable can stand for all four numbers because nothing may be written: without a port
    // buffer the parser leaves before it touches any output.
    int untouched = 9;
    KXMMCopyManager::ParseScsiAddress(text.c_str(), untouched, nullptr, untouched, untouched, untouched);
    EXPECT_EQ(untouched, 9);
}

// ---- the class ----

MMCopyMgr copyMgr(int id, const char* name, int limit) {
    // Fills a recognisable value into several fields, so that the tests can tell that a record was
    // copied whole. RecordsAreCopiedWholeWithTheirTextsTerminated relies on "fw" and 77.
    MMCopyMgr m;
    m.copyMgrId = id;
    // The copy has no bound, so callers pass short names; a name filled to its last byte is set by
    // the test itself afterwards.
    std::strcpy(m.name, name);
    std::strcpy(m.text2, "fw");
    m.concurrencyLimit = limit;
    m.value2 = 77;
    return m;
}

// Serves both as the record the service sends and as the expected value in a byte comparison, so
// its results must depend on the arguments alone.
MMCopyMgrCtrl ctrl(int id, int copyMgrId, const char* path, const char* address) {
    MMCopyMgrCtrl c;
    c.ctrlId = id;
    c.copyMgrId = copyMgrId;
    std::strcpy(c.text1, "host");
    std::strcpy(c.accessPath, path);
    // snprintf below would shorten a longer address without a word, and the test would then run on
    // a different text from the one in its table.
    EXPECT_LT(std::strlen(address), sizeof c.scsiAddress) << "a stored address has at most 31 characters";
    std::snprintf(c.scsiAddress, sizeof c.scsiAddress, "%s", address);
    return c;
}

// The helpers only prepare replies. Each captures its record by value because the function runs
// later, when the request arrives, and the caller usually passes a temporary. A further call for
// the same request replaces the reply.
class CopyManager : public KxTest {
protected:
    void answerCtrl(const MMCopyMgrCtrl& c) {
        sim->answer<MMGetCopyMgrCtrlInfoResp>(MM_GET_COPY_MGR_CTRL_INFO_REQ,
                                              [c](MMGetCopyMgrCtrlInfoResp& r, kxsim::SimDecoder&) { r.info = c; });
    }
    void answerCopyMgr(const MMCopyMgr& m) {
        sim->answer<MMGetCopyMgrInfoResp>(MM_GET_COPY_MGR_INFO_REQ,
                                          [m](MMGetCopyMgrInfoResp& r, kxsim::SimDecoder&) { r.info = m; });
    }
};

// A stored path is returned as it is, even when an address is present. Otherwise the path is put
// together as "scsidev@", port name, ":", bus, target and lun with dots between them: "P:scsi0 B:1
// T:2 L:3" becomes "scsidev@scsi0:1.2.3". The blank that the parser keeps after "Port:" also shows
// up in the path.
TEST_F(CopyManager, AccessPathIsTheStoredOneOrBuiltFromTheAddress) {
    struct Case {
        const char* path;
        const char* address;
        const char* expected;
    } cases[] = {
        {"/dev/sg4", "P:scsi0 B:1 T:2 L:3", "/dev/sg4"},
        {"", "P:scsi0 B:1 T:2 L:3", "scsidev@scsi0:1.2.3"},
        {"", "Port: s1 Bus: 0 Target:5 Lun:0", "scsidev@ s1:0.5.0"},
        // The bus-only form's bus is not the bus the path uses.
        {"", "Bus: 2 Target: 3 Lun: 4", "scsidev@:0.3.4"},
        {"", "", "scsidev@:0.0.0"},
        {"", "P:x B:-2147483648 T:-1 L:-1", "scsidev@x:-2147483648.-1.-1"},
    };
    KXMMCopyManager api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        answerCtrl(ctrl(8, 3, c.path, c.address));
        // Has 8 bytes more than the operation may use. They are filled with 'z', and the first of
        // them is checked after the call to show that nothing was written past the promised size.
        char path[COPY_MGR_ACCESS_PATH_SIZE + 8];
        std::memset(path, 'z', sizeof path);
        EXPECT_EQ(api.getCopyMgrCtrlAccessPath(8, path), 0);
        EXPECT_STREQ(path, c.expected);
        EXPECT_EQ(path[COPY_MGR_ACCESS_PATH_SIZE], 'z');
        EXPECT_EQ(sim->last().as<MMGetCopyMgrCtrlInfoReq>().id, 8);
    }
}

TEST_F(CopyManager, AccessPathReadsNoFurtherThanTheReceivedFields) {
    // The service fills both fields to their last byte: the path is cut at 63 characters, and an
    // address without a terminator is read as its first 31.
    sim->answer<MMGetCopyMgrCtrlInfoResp>(MM_GET_COPY_MGR_CTRL_INFO_REQ,
                                          [](MMGetCopyMgrCtrlInfoResp& r, kxsim::SimDecoder&) {
                                              // Leaves no terminator in either field, so a reader
                                              // that looks for one would run on into the memory
                                              // behind it.
                                              std::memset(r.info.accessPath, 'a', sizeof r.info.accessPath);
                                              std::memset(r.info.scsiAddress, 's', sizeof r.info.scsiAddress);
                                          });
    KXMMCopyManager api(KXMMPlatform::Client);
    char path[COPY_MGR_ACCESS_PATH_SIZE];
    EXPECT_EQ(api.getCopyMgrCtrlAccessPath(1, path), 0);
    EXPECT_EQ(std::string(path), std::string(63, 'a'));

    sim->answer<MMGetCopyMgrCtrlInfoResp>(MM_GET_COPY_MGR_CTRL_INFO_REQ,
                                          [](MMGetCopyMgrCtrlInfoResp& r, kxsim::SimDecoder&) {
                                              // The access path stays empty in this reply, which
                                              // makes the operation build one from the address.
                                              // The field is again full: 2 bytes of key and 30 of
                                              // name.
                                              std::memcpy(r.info.scsiAddress, "P:", 2);
                                              std::memset(r.info.scsiAddress + 2, 'p', sizeof r.info.scsiAddress - 2);
                                          });
    EXPECT_EQ(api.getCopyMgrCtrlAccessPath(1, path), 0);
    // Of the 32 bytes the last gives way to the terminator, leaving 31. Less the two characters of
    // "P:" that makes a port name of 29, and the missing numbers become 0.
    EXPECT_EQ(std::string(path), "scsidev@" + std::string(29, 'p') + ":0.0.0");
}

TEST_F(CopyManager, AccessPathPassesOnAFailedLookup) {
    KXMMCopyManager api(KXMMPlatform::Client);
    char path[COPY_MGR_ACCESS_PATH_SIZE] = "untouched";
    sim->replyServiceError(31, "no controller");
    EXPECT_EQ(api.getCopyMgrCtrlAccessPath(8, path), -1);
    // A service error here must not produce a path, not even one built from an empty address.
    EXPECT_STREQ(path, "untouched");
    EXPECT_EQ(lastError(api), 31);
    EXPECT_EQ(api.getCopyMgrCtrlAccessPath(8, nullptr), -1);
    // Still one request in all: the call without a buffer was refused before anything was sent.
    EXPECT_EQ(sim->requests().size(), 1u);
}

// The limit takes two lookups. The controller record gives the copy manager's id, here 3 for
// controller 8, and that copy manager's record gives the limit. If either lookup fails, the result
// is -1 and the limit is set to 1.
TEST_F(CopyManager, ConcurrencyLimitComesFromTheControllersCopyManager) {
    KXMMCopyManager api(KXMMPlatform::Client);
    answerCtrl(ctrl(8, 3, "", ""));
    struct Case {
        const char* what;
        unsigned long failing;  // the lookup that fails, 0 for none
        int copyMgrLimit;
        int result;
        int limit;
    } cases[] = {
        {"found", 0, 6, 0, 6},
        {"a limit of 0", 0, 0, 0, 0},
        {"no controller", MM_GET_COPY_MGR_CTRL_INFO_REQ, 6, -1, 1},
        {"no copy manager", MM_GET_COPY_MGR_INFO_REQ, 6, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks at the end of the loop ask for the last request and the number of requests of
        // a type, so those of the previous case have to be gone.
        sim->clearRecords();
        answerCopyMgr(copyMgr(3, "cm", c.copyMgrLimit));
        if (c.failing != 0) {
            // A raw reply is registered for one request type, which lets the case choose the
            // lookup that fails. replyServiceError takes no type and could not be aimed at the
            // second one.
            kxsim::SimReply failure;
            failure.errorCode = 50;
            failure.errorText = "gone";
            sim->answerRaw(c.failing, failure);
        }
        // Differs from both the fallback 1 and the limits in the table, so a limit that was never
        // written is noticed. It also shows that a limit of 0 is passed on and not replaced by 1.
        int limit = -9;
        EXPECT_EQ(api.getCopyMgrCtrlConcurrencyLimit(8, limit), c.result);
        EXPECT_EQ(limit, c.limit);
        // After a failed controller lookup the copy manager's id is unknown, so the second request
        // must not be sent.
        if (c.failing != MM_GET_COPY_MGR_CTRL_INFO_REQ) {
            ASSERT_NE(sim->lastOf(MM_GET_COPY_MGR_INFO_REQ), nullptr);
            EXPECT_EQ(sim->lastOf(MM_GET_COPY_MGR_INFO_REQ)->as<MMGetCopyMgrInfoReq>().id, 3);
        } else {
            EXPECT_EQ(sim->count(MM_GET_COPY_MGR_INFO_REQ), 0u);
        }
        // Puts back the controller reply that the third case replaced with a failure. Without it
        // the fourth case would stop at the controller and never ask for the copy manager.
        answerCtrl(ctrl(8, 3, "", ""));
    }
}

// A service error changes the result to -1 but not what is handed back: the ids and the text of
// the reply arrive in both rounds. Only a call without any answer leaves the caller's values
// alone.
TEST_F(CopyManager, AddsHandBackIdsAndTextAlsoAfterAServiceError) {
    sim->answer<MMAddCopyMgrResp>(MM_ADD_COPY_MGR_REQ, [](MMAddCopyMgrResp& r, kxsim::SimDecoder&) {
        r.copyMgrId = 12;
        std::memset(r.text, 't', sizeof r.text);  // filled to its last byte
        r.ctrlId = 13;
    });
    sim->answer<MMAddCopyMgrCtrlResp>(MM_ADD_COPY_MGR_CTRL_REQ,
                                      [](MMAddCopyMgrCtrlResp& r, kxsim::SimDecoder&) { r.ctrlId = 14; });
    KXMMCopyManager api(KXMMPlatform::Client);
    MMAddCopyMgrAndCtrl params;
    std::strcpy(params.text1, "cm1");
    std::strcpy(params.scsiAddress, "P:a B:1 T:2 L:3");
    params.value3 = 5;
    for (bool serviceError : {false, true}) {
        SCOPED_TRACE(serviceError ? "service error" : "success");
        if (serviceError) {
            sim->replyServiceError(60, "duplicate");
        }
        // Set back in each round, so that the 12 and 13 seen after the service error come from
        // that call and not from the one before.
        int copyMgrId = 0, ctrlId = 0;
        char text[256 + 8];
        std::memset(text, 'z', sizeof text);
        EXPECT_EQ(api.addCopyMgrAndCtrl(params, copyMgrId, text, ctrlId), serviceError ? -1 : 0);
        EXPECT_EQ(copyMgrId, 12);
        EXPECT_EQ(ctrlId, 13);
        // The 256 bytes of the reply hold no terminator, so the last one is given up for it: 255
        // characters remain, and the byte after the field keeps its 'z'.
        EXPECT_EQ(std::string(text), std::string(255, 't'));
        EXPECT_EQ(text[256], 'z');
        EXPECT_EQ(lastError(api), serviceError ? 60 : 0);
        const auto q = sim->last().as<MMAddCopyMgrReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        // Compares the parameters byte for byte, which covers the fields that the test never
        // names.
        EXPECT_EQ(std::memcmp(&q.params, &params, sizeof params), 0);
    }
    // Without a text buffer both ids still arrive.
    int copyMgrId = 0, ctrlId = 0;
    EXPECT_EQ(api.addCopyMgrAndCtrl(params, copyMgrId, nullptr, ctrlId), 0);
    EXPECT_EQ(copyMgrId, 12);
    EXPECT_EQ(ctrlId, 13);

    MMAddCopyMgrCtrl ctrlParams;
    ctrlParams.value1 = 12;
    std::strcpy(ctrlParams.accessPath, "/dev/sg1");
    sim->replyServiceError(61, "refused");
    EXPECT_EQ(api.addCopyMgrCtrl(ctrlParams, ctrlId), -1);
    // The value was 13 from the call above, so 14 can only come from this reply, although the
    // service refused the request.
    EXPECT_EQ(ctrlId, 14);
    const auto c = sim->last().as<MMAddCopyMgrCtrlReq>();
    EXPECT_EQ(sim->last().type, MM_ADD_COPY_MGR_CTRL_REQ);
    EXPECT_EQ(std::memcmp(&c.params, &ctrlParams, sizeof ctrlParams), 0);

    // No answer: nothing is handed back.
    ctrlId = -3;
    sim->failSend(129);
    EXPECT_EQ(api.addCopyMgrCtrl(ctrlParams, ctrlId), -1);
    EXPECT_EQ(ctrlId, -3);
}

TEST_F(CopyManager, RecordsAreCopiedWholeWithTheirTextsTerminated) {
    MMCopyMgr m = copyMgr(3, "cm", 4);
    std::memset(m.name, 'n', sizeof m.name);
    answerCopyMgr(m);
    answerCtrl(ctrl(8, 3, "/dev/sg2", "B:1"));
    KXMMCopyManager api(KXMMPlatform::Client);
    MMCopyMgr gotMgr;
    // The record has to arrive complete even though the call returns -1; the checks below hold for
    // the failed lookup.
    sim->replyServiceError(70, "stale");
    EXPECT_EQ(api.getCopyMgrInfo(3, gotMgr), -1);
    EXPECT_EQ(gotMgr.copyMgrId, 3);
    EXPECT_EQ(gotMgr.concurrencyLimit, 4);
    EXPECT_EQ(gotMgr.value2, 77);
    EXPECT_STREQ(gotMgr.text2, "fw");
    EXPECT_EQ(std::string(gotMgr.name), std::string(255, 'n'));
    EXPECT_EQ(sim->last().as<MMGetCopyMgrInfoReq>().id, 3);

    MMCopyMgrCtrl gotCtrl;
    EXPECT_EQ(api.getCopyMgrCtrlInfo(8, gotCtrl), 0);
    const MMCopyMgrCtrl expected = ctrl(8, 3, "/dev/sg2", "B:1");
    // The comparison includes the bytes behind each terminator and the fields left at their
    // defaults, so the lookup may not leave anything of its own there.
    EXPECT_EQ(std::memcmp(&gotCtrl, &expected, sizeof expected), 0);
}

TEST_F(CopyManager, ListsHandOverCountAndArray) {
    sim->answer<MMGetCopyMgrListResp>(MM_GET_COPY_MGR_LIST_REQ, [](MMGetCopyMgrListResp& r, kxsim::SimDecoder& d) {
        // The decoder supplies the memory for the entries, and the count is set separately from
        // it.
        MMCopyMgr* items = d.array(&r.copyMgrs.items, 2);
        items[0] = copyMgr(1, "one", 1);
        items[1] = copyMgr(2, "two", 2);
        r.copyMgrs.count = 2;
    });
    sim->answer<MMGetCopyMgrCtrlListResp>(MM_GET_COPY_MGR_CTRL_LIST_REQ,
                                          [](MMGetCopyMgrCtrlListResp& r, kxsim::SimDecoder& d) {
                                              MMCopyMgrCtrl* items = d.array(&r.ctrls.items, 1);
                                              items[0] = ctrl(5, 1, "/dev/sg0", "");
                                              r.ctrls.count = 1;
                                          });
    onCentralServer();
    KXMMCopyManager api(KXMMPlatform::CentralServer);  // lists are read there too
    MMCopyMgr* mgrs = nullptr;
    int count = 0;
    // As with the single record, a service error does not hold back the data: the result is -1,
    // yet both entries arrive and have to be released.
    sim->replyServiceError(80, "partial");
    EXPECT_EQ(api.getCopyMgrList(mgrs, count), -1);
    ASSERT_EQ(count, 2);
    ASSERT_NE(mgrs, nullptr);
    EXPECT_STREQ(mgrs[1].name, "two");
    EXPECT_EQ(api.deleteCopyMgrList(mgrs), 0);
    EXPECT_EQ(sim->last().type, MM_GET_COPY_MGR_LIST_REQ);
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMHeaderOnlyReq));

    MMCopyMgrCtrl* ctrls = nullptr;
    EXPECT_EQ(api.getCopyMgrCtrlList(ctrls, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(ctrls[0].accessPath, "/dev/sg0");
    EXPECT_EQ(api.deleteCopyMgrCtrlList(ctrls), 0);

    // None: the count is 0, the pointer left alone. No answer: neither is touched.
    sim->answer<MMGetCopyMgrListResp>(MM_GET_COPY_MGR_LIST_REQ);
    // Only its address matters. It shows whether the pointer was written, and as a local object it
    // must not be passed to the release method.
    MMCopyMgr marker;
    mgrs = &marker;
    count = 5;
    EXPECT_EQ(api.getCopyMgrList(mgrs, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(mgrs, &marker);
    count = 5;
    sim->timeoutReceive();
    EXPECT_EQ(api.getCopyMgrList(mgrs, count), -1);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(mgrs, &marker);

    // Releasing a null list is allowed and returns 0, so a caller need not check whether it got
    // one.
    EXPECT_EQ(api.deleteCopyMgrList(nullptr), 0);
    EXPECT_EQ(api.deleteCopyMgrCtrlList(nullptr), 0);
}

// The four text changes share one message layout and differ in type and text width, so one loop
// checks them all. The changes with numbers only follow one by one.
TEST_F(CopyManager, ChangesSendIdAndValue) {
    KXMMCopyManager api(KXMMPlatform::Client);
    const std::string longText(300, 'x');
    struct TextCase {
        const char* what;
        kxcall::Callable<int(const char*)> call;
        unsigned long type;
        // The width of the text field on the wire, terminator included; the longest text that
        // arrives is one character shorter.
        size_t width;
    } texts[] = {
        {"name", [&](const char* t) { return api.setCopyMgrName(3, t); }, MM_MODIFY_COPY_MGR_NAME_REQ, 256},
        {"firmware", [&](const char* t) { return api.setCopyMgrFirmware(3, t); }, MM_SET_COPY_MGR_FIRMWARE_REQ, 32},
        {"access path", [&](const char* t) { return api.setCopyMgrCtrlAccessPath(3, t); },
         MM_SET_COPY_MGR_CTRL_PATH_REQ, 64},
        {"scsi address", [&](const char* t) { return api.setCopyMgrCtrlSCSIId(3, t); },
         MM_SET_COPY_MGR_CTRL_SCSI_ID_REQ, 32},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.what);
        // A text that fits, one longer than every field, and none at all. A null text is not
        // refused: the request goes out with an empty one.
        for (const char* text : {"abc", longText.c_str(), static_cast<const char*>(nullptr)}) {
            EXPECT_EQ(c.call(text), 0);
            const kxsim::SimRequest& r = sim->last();
            EXPECT_EQ(r.type, c.type);
            // The id ends at byte 36, the text follows, and the whole is rounded up to a multiple
            // of 8. For a width of 256 that is 292, rounded to 296; for 64 it is 100, rounded to
            // 104; for 32 it is 68, rounded to 72.
            ASSERT_EQ(r.bytes.size(), ((36 + c.width + 7) / 8) * 8);
            EXPECT_EQ(r.header().magic, MMS2MAGIC);
            int32_t id = 0;
            // Read by offset because the four requests are handled without naming their types: the
            // id lies at byte 32 and the text starts right after it.
            std::memcpy(&id, r.bytes.data() + 32, sizeof id);
            EXPECT_EQ(id, 3);
            const std::string sent(r.bytes.data() + 36);
            // The 300 characters of the long text are cut to 255, 31 or 63, depending on the
            // field.
            EXPECT_EQ(sent, text ? std::string(text).substr(0, c.width - 1) : "");
        }
    }

    EXPECT_EQ(api.setConcurrencyLimit(3, 9), 0);
    auto l = sim->last().as<MMSetCopyMgrConcurrencyLimitReq>();
    EXPECT_EQ(sim->last().type, MM_SET_COPY_MGR_CONCURRENCY_LIMIT_REQ);
    EXPECT_EQ(l.copyMgrId, 3);
    EXPECT_EQ(l.concurrencyLimit, 9);

    // One request carries both ids. Different values are used so that an exchange of the two would
    // be seen.
    EXPECT_EQ(api.removeCopyMgrAndCtrl(3, 8), 0);
    auto d = sim->last().as<MMDeleteCopyMgrReq>();
    EXPECT_EQ(sim->last().type, MM_DELETE_COPY_MGR_REQ);
    EXPECT_EQ(d.copyMgrId, 3);
    EXPECT_EQ(d.ctrlId, 8);

    EXPECT_EQ(api.removeCopyMgrCtrl(8), 0);
    EXPECT_EQ(sim->last().type, MM_DELETE_COPY_MGR_CTRL_REQ);
    EXPECT_EQ(sim->last().as<MMDeleteCopyMgrCtrlReq>().id, 8);

    sim->replyServiceError(90, "busy");
    EXPECT_EQ(api.removeCopyMgrCtrl(8), -1);
    EXPECT_EQ(lastError(api), 90);
}

}  // namespace
