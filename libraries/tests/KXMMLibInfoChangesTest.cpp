// What changes a library at the service: identifying and importing media, the barcode lists, drive
// installation, the settings and the attribute bits.

#include <string>
#include <vector>

#include "libraries/tests/KXMMLibInfoTestSupport.h"
#include "sim/testing/Callable.h"
#include "sim/testing/LockClaims.h"

// Calls the changing methods of a KXMMlibInfo against the simulated service in sim and compares
// what was sent, the return code, the caller's in-out arguments and the last error. A test first
// registers an answer or an inspector for a message type, then makes the call, then reads the
// recorded request through sim->last(). replyServiceError and failSend are armed directly before
// the call they are meant to hit; a service error is used up by one request, so the table loops
// can expect success again in the next round. Long families of similar setters are driven from
// tables whose rows hold the call and the expected message.
class LibraryChanges : public LibraryTest {};

// ---- inventory ----

TEST_F(LibraryChanges, IdentifyingNewMediaSendsTheArgumentsAndTakesTheAnswerFirst) {
    // This answer stays registered for the whole test. The later reply that carries error 8
    // therefore still brings action 4 and count 12.
    sim->answer<MMIdentifyNewMediaResp>(MM_IDENTIFY_NEW_MEDIA_REQ, [](MMIdentifyNewMediaResp& r, kxsim::SimDecoder&) {
        r.action = 4;
        r.count = 12;
    });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // Action and count are passed by reference and go both ways. They start at 2 and 3, unlike the
    // answer's 4 and 12, so a value that was not written back shows.
    IdentifyMediaActions action = static_cast<IdentifyMediaActions>(2);
    int count = 3;
    ASSERT_EQ(lib.identifyNewMedia(10, action, 20, count), 0);
    const auto q = sim->last().as<MMIdentifyNewMediaReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.libraryId, 7);
    // The third argument, 20, travels in value2 and the first, 10, in value1. Distinct numbers
    // make a swap of the two visible.
    EXPECT_EQ(q.value2, 20);
    EXPECT_EQ(q.value1, 10);
    EXPECT_EQ(q.action, 2);
    EXPECT_EQ(q.count, 3);
    EXPECT_EQ(action, 4);
    EXPECT_EQ(count, 12);

    // Back to 2, because the first call left 4 behind. The 4 expected after the error can then
    // only come from the second reply.
    action = static_cast<IdentifyMediaActions>(2);
    sim->replyServiceError(8, "busy");
    EXPECT_EQ(lib.identifyNewMedia(10, action, 20, count), -1);
    EXPECT_EQ(action, 4);
    sim->failSend(129);
    // With a failed send there is no reply to copy from, so the 3 set here must survive the call.
    count = 3;
    EXPECT_EQ(lib.identifyNewMedia(10, action, 20, count), -1);
    EXPECT_EQ(count, 3);
}

TEST_F(LibraryChanges, IdentifyingBySlotSendsTheSlotsInOrder) {
    // The slot values are written down as text while the request is being inspected. The copy
    // fetched later with as() is used for the counts and the plain fields.
    sim->inspect<MMIdentifyNewMediaBySlotIdReq>(MM_IDENTIFY_NEW_MEDIA_BY_SLOT_REQ,
                                                [](const MMIdentifyNewMediaBySlotIdReq& q, kxsim::SimRequest& r) {
                                                    for (uint32_t i = 0; i < q.slots.count; ++i) {
                                                        r.texts["slots"] += std::to_string(q.slots.items[i]) + " ";
                                                    }
                                                });
    sim->answer<MMIdentifyNewMediaBySlotIdResp>(
        MM_IDENTIFY_NEW_MEDIA_BY_SLOT_REQ, [](MMIdentifyNewMediaBySlotIdResp& r, kxsim::SimDecoder&) { r.count = 2; });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    const int slots[] = {9, 3, 5};
    // Goes in as the length of slots and comes back as the number the service answered: 3 becomes
    // 2.
    int count = 3;
    ASSERT_EQ(lib.identifyNewMediaBySlotId(1, 2, count, slots), 0);
    EXPECT_EQ(count, 2);
    const auto q = sim->last().as<MMIdentifyNewMediaBySlotIdReq>();
    EXPECT_EQ(q.libraryId, 7);
    EXPECT_EQ(q.value2, 2);
    EXPECT_EQ(q.value1, 1);
    // The number of slots is sent twice, as a plain field and as the length of the list. Both must
    // be the caller's 3, not the 2 that the answer puts into count afterwards.
    EXPECT_EQ(q.slotCount, 3);
    EXPECT_EQ(q.slots.count, 3u);
    EXPECT_EQ(sim->last().texts.at("slots"), "9 3 5 ");
    // The count is the service's also when it then reports an error.
    count = 3;
    sim->replyServiceError(8, "busy");
    EXPECT_EQ(lib.identifyNewMediaBySlotId(1, 2, count, slots), -1);
    EXPECT_EQ(count, 2);
}

// A count of zero or less, or a null slot pointer, counts as nothing to do: the result is 0 and
// count keeps its value. A failed allocation is an error and gives -1.
TEST_F(LibraryChanges, IdentifyingNoSlotsSucceedsWithoutAMessage) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    const int slot = 4;
    for (int n : {0, -2}) {
        int count = n;
        EXPECT_EQ(lib.identifyNewMediaBySlotId(1, 2, count, &slot), 0);
        EXPECT_EQ(count, n);
    }
    // The count is valid here, so it is the null pointer alone that ends the call early.
    int count = 1;
    EXPECT_EQ(lib.identifyNewMediaBySlotId(1, 2, count, nullptr), 0);
    // One real slot gets past the checks for an empty list, so this call goes as far as allocating
    // the array for the request.
    kxsim::failArrayAllocation();
    EXPECT_EQ(lib.identifyNewMediaBySlotId(1, 2, count, &slot), -1);
    // The failed allocation is reported as one event. The empty calls before it must not have
    // raised this event, or the count would be higher.
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
    // Covers the four calls above together: neither the empty ones nor the one that ran out of
    // memory reached the service.
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(LibraryChanges, ImportingMediaAlwaysSendsTwoTexts) {
    sim->inspect<MMLibraryImportMediaReq>(MM_LIBRARY_IMPORT_MEDIA_REQ,
                                          [](const MMLibraryImportMediaReq& q, kxsim::SimRequest& r) {
                                              // The marker keeps a null pointer apart from an
                                              // empty text. Without it a request with no text at
                                              // all could pass for one with "".
                                              r.texts["1"] = q.text1 != nullptr ? q.text1 : "(null)";
                                              r.texts["2"] = q.text2 != nullptr ? q.text2 : "(null)";
                                          });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    char first[] = "mail slot";
    ASSERT_EQ(lib.importMedia(first, nullptr), 0);
    EXPECT_EQ(sim->last().texts.at("1"), "mail slot");
    // The null second argument arrives as an empty text, so the receiver gets two strings whatever
    // the caller left out.
    EXPECT_EQ(sim->last().texts.at("2"), "");
    EXPECT_EQ(sim->last().as<MMLibraryImportMediaReq>().libraryId, 7);
    ASSERT_EQ(lib.importMedia(nullptr, nullptr), 0);
    EXPECT_EQ(sim->last().texts.at("1"), "");
}

TEST_F(LibraryChanges, BarcodeListsAreSentInOrderEachCut) {
    struct Case {
        const char* name;
        kxcall::Callable<int(KXMMlibInfo&, std::vector<std::string>)> call;
        // Carries the message number together with its request struct, which lets inspect check
        // the type of the lambda. The plain number is in its type member.
        MMMessage<MMSyncAcslsReq> requestType;
    };
    const std::vector<Case> cases = {
        {"setScratch", [](KXMMlibInfo& l, std::vector<std::string> b) { return l.setScratch(b); }, MM_SET_SCRATCH_REQ},
        {"preFetchTapes", [](KXMMlibInfo& l, std::vector<std::string> b) { return l.preFetchTapes(b); },
         MM_PREFETCH_TAPES_REQ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each barcode is stored under its index, so the checks below cover the order as well as
        // the texts. The inspector is registered per case because the two methods use different
        // message types.
        sim->inspect<MMSyncAcslsReq>(c.requestType, [](const MMSyncAcslsReq& q, kxsim::SimRequest& r) {
            for (uint32_t i = 0; i < q.barcodes.count; ++i) {
                r.texts[std::to_string(i)] = q.barcodes.items[i].barcode;
            }
        });
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        // Longer than a barcode entry can hold: of the 300 characters 255 arrive. It stands
        // between two short ones to show that the cut leaves its neighbours whole.
        const std::string longBarcode(300, 'b');
        ASSERT_EQ(c.call(lib, {"A001", longBarcode, "A003"}), 0);
        EXPECT_EQ(sim->last().type, c.requestType.type);
        const auto q = sim->last().as<MMSyncAcslsReq>();
        EXPECT_EQ(q.libraryId, 7);
        EXPECT_EQ(q.barcodes.count, 3u);
        EXPECT_EQ(sim->last().texts.at("0"), "A001");
        EXPECT_EQ(sim->last().texts.at("1"), longBarcode.substr(0, 255));
        EXPECT_EQ(sim->last().texts.at("2"), "A003");

        // Taken before three failing calls. The one refused by the service still counts as a
        // request, while the empty list and the failed allocation add none, hence sent + 1 at the
        // end.
        const size_t sent = sim->requests().size();
        sim->replyServiceError(8, "busy");
        EXPECT_EQ(c.call(lib, {"A001"}), -1);
        EXPECT_EQ(lastError(lib), 8);
        // No barcodes: nothing sent, the list refused.
        EXPECT_EQ(c.call(lib, {}), -1);
        // Unlike the slot list, where an empty list succeeds, an empty barcode list is an error,
        // and it has its own code in place of the 8 left by the call before.
        EXPECT_EQ(lastError(lib), MM_ERR_ARGUMENT_REFUSED);
        kxsim::failArrayAllocation();
        EXPECT_EQ(c.call(lib, {"A001"}), -1);
        EXPECT_EQ(sim->requests().size(), sent + 1);
    }
}

// ---- drive installation ----

namespace {

// Gives the text and number fields different values, so that a field left out or copied to the
// wrong place can be told from one that was sent correctly.
MMSdriveParams filledDrive() {
    MMSdriveParams d;
    std::strcpy(d.driveName, "drive-a");
    std::strcpy(d.driveAliasName, "alias-a");
    std::strcpy(d.manufacturer, "maker");
    std::memset(d.model, 'm', sizeof(d.model));  // not terminated
    std::strcpy(d.serialNumber, "SN1");
    std::strcpy(d.GUID, "guid");
    std::strcpy(d.privateData, "private");
    d.value1 = 5;
    d.value2 = 6;
    d.value3 = 7;
    return d;
}

}  // namespace

// The plain install copies selected fields into the request. It leaves the caller's record alone,
// unlike the two variants tested next, which write an answer back into it.
TEST_F(LibraryChanges, InstallingADriveSendsItsFieldsButThePrivateOnes) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMSdriveParams drive = filledDrive();
    ASSERT_EQ(lib.installDrive(&drive), 0);
    const auto q = sim->last().as<MMInstallDriveReq>();
    EXPECT_EQ(sim->last().type, MM_INSTALL_DRIVE_REQ);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_STREQ(q.drive.driveName, "drive-a");
    EXPECT_STREQ(q.drive.driveAliasName, "alias-a");
    EXPECT_STREQ(q.drive.manufacturer, "maker");
    // The model was filled up to its last byte without a terminator. 31 characters arrive because
    // the copy gives up the last place for the terminator.
    EXPECT_EQ(std::string(q.drive.model), std::string(31, 'm'));
    EXPECT_STREQ(q.drive.GUID, "guid");
    EXPECT_EQ(q.drive.value1, 5);
    EXPECT_EQ(q.drive.value2, 6);
    // The caller's record holds "private" and 7 in these two fields. They must leave as an empty
    // text and 0.
    EXPECT_STREQ(q.drive.privateData, "");
    EXPECT_EQ(q.drive.value3, 0);
    EXPECT_EQ(drive.value1, 5);
    // A null record is refused before a message is built, so the number of requests stays at the
    // one from the successful call.
    EXPECT_EQ(lib.installDrive(nullptr), -1);
    EXPECT_EQ(sim->requests().size(), 1u);
}

TEST_F(LibraryChanges, InstallingIntoAPoolLeavesTheAliasAndWritesTheAnswerBack) {
    sim->answer<MMInstallDriveToDrivePoolResp>(
        MM_INSTALL_DRIVE_TO_DRIVE_POOL_REQ,
        [](MMInstallDriveToDrivePoolResp& r, kxsim::SimDecoder&) { r.driveValue = 41; });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMSdriveParams drive = filledDrive();
    ASSERT_EQ(lib.installDrive(&drive, 99, 3), 0);
    const auto q = sim->last().as<MMInstallDriveToDrivePoolReq>();
    // The third argument, 3, is the one that arrives in value.
    EXPECT_EQ(q.value, 3);
    EXPECT_STREQ(q.drive.driveName, "drive-a");
    // The record has the alias "alias-a", which the plain install does send. The pool variant
    // leaves it empty along with the private fields.
    EXPECT_STREQ(q.drive.driveAliasName, "");
    EXPECT_STREQ(q.drive.privateData, "");
    EXPECT_EQ(q.drive.value3, 0);
    // The service's driveValue replaces the 5 that was sent in, so a caller that still needs the
    // old value1 has to save it before the call.
    EXPECT_EQ(drive.value1, 41);
    // Written back whatever happened: the service's value after its error, 0 when nothing came.
    drive.value1 = 5;
    sim->replyServiceError(8, "busy");
    EXPECT_EQ(lib.installDrive(&drive, 99, 3), -1);
    EXPECT_EQ(drive.value1, 41);
    sim->failSend(129);
    EXPECT_EQ(lib.installDrive(&drive, 99, 3), -1);
    // The 41 from the previous call is overwritten with 0. After a failed send the caller cannot
    // take an old value for a new one.
    EXPECT_EQ(drive.value1, 0);
    EXPECT_EQ(lib.installDrive(nullptr, 99, 3), -1);
}

TEST_F(LibraryChanges, InstallingADriveWithItsPathSendsBothRecordsWhole) {
    sim->answer<MMInstallDriveAndDCPResp>(
        MM_INSTALL_DRIVE_AND_DCP_REQ,
        [](MMInstallDriveAndDCPResp& r, kxsim::SimDecoder&) {
            r.driveValue = 41;
            r.pathValue = 42;
        },
        MM_INSTALL_DRIVE_AND_DCP_RESP);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMSdriveParams drive = filledDrive();
    MMSDcpParams path;
    // One byte pattern through the whole record, padding included, so that the later memcmp has
    // defined bytes to compare.
    std::memset(static_cast<void*>(&path), 0x33, sizeof(path));
    // Copies are taken before the call because it writes value1 and dcpId back. Comparing the
    // request with the changed records would fail.
    const MMSdriveParams driveSent = drive;
    const MMSDcpParams pathSent = path;
    ASSERT_EQ(lib.installDriveAndDCP(&drive, &path, 9), 0);
    const auto q = sim->last().as<MMInstallDriveAndDCPReq>();
    // A comparison of the whole struct: here privateData, value3 and the alias travel too,
    // although the other two install calls hold some of them back.
    EXPECT_EQ(std::memcmp(&q.drive, &driveSent, sizeof(driveSent)), 0);
    EXPECT_EQ(std::memcmp(&q.path, &pathSent, sizeof(pathSent)), 0);
    EXPECT_EQ(q.value, 9);
    EXPECT_EQ(drive.value1, 41);
    EXPECT_EQ(path.dcpId, 42);
    sim->failSend(129);
    EXPECT_EQ(lib.installDriveAndDCP(&drive, &path, 9), -1);
    // Both answer fields are set to 0 when nothing came back, just as value1 is in the pool
    // variant.
    EXPECT_EQ(drive.value1, 0);
    EXPECT_EQ(path.dcpId, 0);
    // Either record being null is enough to refuse the call. The count below stays at 1, so the
    // failed send before these two calls was not recorded as a request either.
    EXPECT_EQ(lib.installDriveAndDCP(&drive, nullptr, 9), -1);
    EXPECT_EQ(lib.installDriveAndDCP(nullptr, &path, 9), -1);
    EXPECT_EQ(sim->requests().size(), 1u);
}

TEST_F(LibraryChanges, UninstallingDrivesSendsTheArgumentsInTheirPlaces) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    ASSERT_EQ(lib.uninstallDrive(12), 0);
    auto one = sim->last().as<MMUninstallDriveReq>();
    EXPECT_EQ(sim->last().type, MM_UNINSTALL_DRIVE_REQ);
    // The library id of the request is 0 and not the object's 7; the drive to remove is in value.
    EXPECT_EQ(one.libraryId, 0);
    EXPECT_EQ(one.value, 12);
    ASSERT_EQ(lib.uninstallDrive(12, 3), 0);
    const auto pool = sim->last().as<MMUninstallDriveFromDrivePoolReq>();
    EXPECT_EQ(sim->last().type, MM_UNINSTALL_DRIVE_FROM_DRIVE_POOL_REQ);
    // The arguments change places on the way: the call is (12, 3), the drive 12 goes to driveId
    // and the 3 to value.
    EXPECT_EQ(pool.value, 3);
    EXPECT_EQ(pool.driveId, 12);
    EXPECT_EQ(pool.reserved, 0);
    ASSERT_EQ(lib.uninstallDriveAndDCP(12, 13), 0);
    one = sim->last().as<MMUninstallDriveAndDCPReq>();
    EXPECT_EQ(sim->last().type, MM_UNINSTALL_DRIVE_AND_DCP_REQ);
    // Here libraryId carries the first argument, 12, and not a library id. The object's 7 does not
    // appear in this field.
    EXPECT_EQ(one.libraryId, 12);
    EXPECT_EQ(one.value, 13);
    sim->replyServiceError(8, "in use");
    EXPECT_EQ(lib.uninstallDrive(12), -1);
    EXPECT_EQ(lastError(lib), 8);
}

// ---- settings ----

namespace {

struct TextSetterCase {
    const char* name;
    // A member pointer, so that one loop can call the setters on a fresh object.
    int (KXMMlibInfo::*set)(const char*);
    unsigned long requestType;
    // Size of the text field in bytes with its terminator, so a field of 32 takes 31 characters.
    size_t width;
};

// Each row pairs a setter with its message number and field width. The test walks this table and
// nothing else, so a new text setter is covered once it has a row here.
const std::vector<TextSetterCase> kTextSetters = {
    {"setSerialNumber", &KXMMlibInfo::setSerialNumber, MM_SET_LIB_SERIAL_NO_REQ, 32},
    {"setAliasName", &KXMMlibInfo::setAliasName, MM_SET_LIB_ALIAS_REQ, 128},
    {"setFirmware", &KXMMlibInfo::setFirmware, MM_SET_LIB_FIRMWARE_REQ, 32},
    {"setWWN", &KXMMlibInfo::setWWN, MM_SET_LIB_WWN_REQ, 64},
    {"setMediaPoolGuid", &KXMMlibInfo::setMediaPoolGuid, MM_SET_MEDIA_POOL_GUID_REQ, 33},
    {"setConfigParam", &KXMMlibInfo::setConfigParam, MM_SET_CONFIG_PARAM_REQ, 256},
    {"setPrivateData", &KXMMlibInfo::setPrivateData, MM_SET_LIB_PRIVATE_DATA_REQ, 256},
};

// The text of a text setter's request: after the header and the library id, as wide as the field.
std::string sentText(const kxsim::SimRequest& r, size_t width) {
    // The 4 steps over the library id, which stands between the header and the text in these
    // requests.
    const char* field = r.bytes.data() + sizeof(MMSRequestHdr) + 4;
    // The search for the terminator stops at width, so it stays inside the field. A field without
    // a terminator yields width characters, one more than the test expects, and fails the
    // comparison.
    return std::string(field, strnlen(field, width));
}

}  // namespace

TEST_F(LibraryChanges, TextSettersSendTheLibraryIdAndABoundedText) {
    for (const TextSetterCase& c : kTextSetters) {
        SCOPED_TRACE(c.name);
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        ASSERT_EQ((lib.*c.set)("value"), 0);
        EXPECT_EQ(sim->last().type, c.requestType);
        EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
        // Read through the common layout of header and library id, which these requests share, so
        // the loop needs no struct per setter.
        EXPECT_EQ(sim->last().as<MMLibraryIdReq>().libraryId, 7);
        EXPECT_EQ(sentText(sim->last(), c.width), "value");
        // 20 characters beyond the field. For a width of 32 that makes 52 characters, of which 31
        // arrive.
        const std::string tooLong(c.width + 20, 't');
        ASSERT_EQ((lib.*c.set)(tooLong.c_str()), 0);
        EXPECT_EQ(sentText(sim->last(), c.width), tooLong.substr(0, c.width - 1));
        // Null is accepted and sent as an empty text, which clears the setting. setVMS differs: it
        // refuses null.
        ASSERT_EQ((lib.*c.set)(nullptr), 0);
        EXPECT_EQ(sentText(sim->last(), c.width), "");
        sim->replyServiceError(8, "refused");
        EXPECT_EQ((lib.*c.set)("value"), -1);
        EXPECT_EQ(lastError(lib), 8);
    }
}

TEST_F(LibraryChanges, ValueSettersSendTheLibraryIdAndTheirValues) {
    struct Case {
        kxclaims::Called<int(KXMMlibInfo&)> operation;
        unsigned long requestType;
        std::vector<int32_t> sent;  // the ints after the header
    };
    // updateDataTransferInfo shows how a 64-bit value appears here: 0x123456789 becomes the low
    // half 0x23456789 followed by 1, with a 0 between it and the library id. setVMS lists just its
    // two ints; the test after this one looks at its text.
    const std::vector<Case> cases = {
        {{kxclaims::op<&KXMMlibInfo::setLowWatermark>, [](KXMMlibInfo& l, auto op) { return op(l, 4); }},
         MM_SET_LIB_LOW_WATERMARK_REQ,
         {7, 4}},
        {{kxclaims::op<&KXMMlibInfo::setLibraryType>, [](KXMMlibInfo& l, auto op) { return op(l, 5); }},
         MM_SET_LIBRARY_TYPE_REQ,
         {7, 5}},
        {{kxclaims::op<&KXMMlibInfo::setTURIntervalInSec>, [](KXMMlibInfo& l, auto op) { return op(l, 30); }},
         MM_SET_TUR_INTERVAL_REQ,
         {7, 30}},
        {{kxclaims::op<&KXMMlibInfo::migrateMagneticLibrary>, [](KXMMlibInfo& l, auto op) { return op(l, 2); }},
         MM_MIGRATE_MAGNETIC_LIBRARY_REQ,
         {7, 2}},
        {{kxclaims::op<&KXMMlibInfo::changeMountUnmountTimeouts>,
          [](KXMMlibInfo& l, auto op) { return op(l, 1, 2, 3); }},
         MM_SET_LIBRARY_MOUNT_TIMEOUT_REQ,
         {7, 1, 2, 3}},
        {{kxclaims::op<&KXMMlibInfo::updateDataTransferInfo>,
          [](KXMMlibInfo& l, auto op) { return op(l, 0x123456789LL, 6); }},
         MM_LIB_DATA_TRANSFERRED_INFO_REQ,
         {7, 0, 0x23456789, 1, 6, 0}},
        // The object's library id is not sent.
        {{kxclaims::op<&KXMMlibInfo::setVTLType>, [](KXMMlibInfo& l, auto op) { return op(l, 7 * 3, 2); }},
         MM_SET_VTL_TYPE_REQ,
         {21, 2, 0, 0, 0, 0}},
        {{kxclaims::op<&KXMMlibInfo::setVMS>, [](KXMMlibInfo& l, auto op) { return op(l, "vms", 8); }},
         MM_SET_LIBRARY_VMS_REQ,
         {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        // Built anew for each case, since it is tied to that case's operation and object. Both the
        // succeeding and the refused call go through it.
        kxclaims::CallUnderWords asWorded(c.operation, lib, sim.get());
        ASSERT_EQ(asWorded([&] { return c.operation(lib); }), 0);
        EXPECT_EQ(sim->last().type, c.requestType);
        expectIntsAfterHeader(sim->last(), c.sent);
        sim->replyServiceError(8, "refused");
        EXPECT_EQ(asWorded([&] { return c.operation(lib); }), -1);
        EXPECT_EQ(lastError(lib), 8);
    }
}

// Of 40 characters 31 arrive. A null text is refused with no request sent, so the count stays at
// the one successful call.
TEST_F(LibraryChanges, TheVMSTextIsRequiredAndCut) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    const std::string longText(40, 'v');
    ASSERT_EQ(kxclaims::op<&KXMMlibInfo::setVMS>(lib, longText.c_str(), 1), 0);
    EXPECT_EQ(std::string(sim->last().as<MMSetLibraryVMSReq>().vms), longText.substr(0, 31));
    EXPECT_EQ(lib.setVMS(nullptr, 1), -1);
    EXPECT_EQ(sim->requests().size(), 1u);
}

TEST_F(LibraryChanges, RecordsOfTheCallerAreSentUnchanged) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMLibraryTimeouts timeouts;
    for (int i = 0; i < 6; ++i) {
        // Gives 10, 20 and so on up to 60, so two values that changed places would be noticed.
        timeouts.values[i] = 10 * (i + 1);
    }
    ASSERT_EQ(lib.setLibraryTypeTimeouts(timeouts), 0);
    EXPECT_EQ(sim->last().type, MM_SET_LIBRARY_TYPE_TIMEOUTS_REQ);
    const auto t = sim->last().as<MMSetLibraryTypeTimeoutsReq>();
    EXPECT_EQ(std::memcmp(&t.timeouts, &timeouts, sizeof(timeouts)), 0);

    MMLibraryParams2 params;
    std::memset(static_cast<void*>(&params), 0xa5, sizeof(params));  // padding included
    ASSERT_EQ(lib.updateLibraryInfo(params), 0);
    EXPECT_EQ(sim->last().type, MM_UPDATE_LIBRARY_INFO_REQ);
    // The test stops here if the size is wrong, because the comparison below reads a whole record
    // starting at byte 32 and would run past a shorter request.
    ASSERT_EQ(sim->last().bytes.size(), 3560u);
    EXPECT_EQ(std::memcmp(sim->last().bytes.data() + 32, &params, sizeof(params)), 0);
}

TEST_F(LibraryChanges, LibraryTypeInfoIsCopiedAlsoWithAServiceError) {
    sim->answer<MMGetLibraryTypeInfoResp>(MM_GET_LIBRARY_TYPE_INFO_REQ,
                                          [](MMGetLibraryTypeInfoResp& r, kxsim::SimDecoder&) {
                                              r.info.values[5] = 66;
                                              // Fills the text without a terminator. The caller's
                                              // copy must still end properly, which leaves 31
                                              // characters.
                                              std::memset(r.info.text, 'i', sizeof(r.info.text));
                                          });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMLibraryTypeInfo info;
    ASSERT_EQ(lib.getLibraryTypeInfo(info, 3), 0);
    // The libraryId field holds the type that was asked for, 3, and not the object's library id 7.
    EXPECT_EQ(sim->last().as<MMGetLibraryTypeInfoReq>().libraryId, 3);
    EXPECT_EQ(info.values[5], 66);
    EXPECT_EQ(std::string(info.text), std::string(31, 'i'));
    // Cleared so that the 66 found after the error must come from the second reply and not from
    // the first.
    info = MMLibraryTypeInfo{};
    sim->replyServiceError(8, "unknown type");
    EXPECT_EQ(lib.getLibraryTypeInfo(info, 3), -1);
    EXPECT_EQ(info.values[5], 66);

    // On the central server this read returns 0 without asking the service and resets the caller's
    // record: the 5 in values[0] and the 66 left in values[5] both become 0.
    KXMMlibInfo central(7, KXMMPlatform::CentralServer);
    info.values[0] = 5;
    EXPECT_EQ(central.getLibraryTypeInfo(info, 3), 0);
    EXPECT_EQ(info.values[0], 0);
    EXPECT_EQ(info.values[5], 0);
    // The two requests are those of the client object, the refused one included. The central call
    // added none.
    EXPECT_EQ(sim->count(MM_GET_LIBRARY_TYPE_INFO_REQ), 2u);
}

// ---- attribute bits ----

namespace {

struct BitCase {
    const char* name;
    // Takes the switch alone. Setters with further arguments get fixed ones in the table.
    kxcall::Callable<int(KXMMlibInfo&, bool)> set;
    uint32_t mask;
    bool inverted;  // on clears the bit
};

// The extra arguments, 0 or -1, are the values a fresh object sends anyway, so a row changes a bit
// and nothing else. For the inverted row, setLibraryPreImport(true) puts 0x2 into the clear mask.
// The bit 0x400000 belongs to no row.
const std::vector<BitCase> kBitSetters = {
    {"setLibraryAutoClean", [](KXMMlibInfo& l, bool on) { return l.setLibraryAutoClean(on); }, 0x1, false},
    {"setLibraryPreImport", [](KXMMlibInfo& l, bool on) { return l.setLibraryPreImport(on); }, 0x2, true},
    {"setLibraryInvalidConfig", [](KXMMlibInfo& l, bool on) { return l.setLibraryInvalidConfig(on); }, 0x4, false},
    {"setLibraryAutoDiscover", [](KXMMlibInfo& l, bool on) { return l.setLibraryAutoDiscover(on, 0); }, 0x8, false},
    {"setLibraryIgnoreReadOMLError", [](KXMMlibInfo& l, bool on) { return l.setLibraryIgnoreReadOMLError(on); }, 0x10,
     false},
    {"setLibraryOverWriteWrongKrevin", [](KXMMlibInfo& l, bool on) { return l.setLibraryOverWriteWrongKrevin(on); },
     0x20, false},
    {"setLibraryAutoStuckTapeRecovery", [](KXMMlibInfo& l, bool on) { return l.setLibraryAutoStuckTapeRecovery(on); },
     0x40, false},
    {"setLibraryMarkExportMediaFull", [](KXMMlibInfo& l, bool on) { return l.setLibraryMarkExportMediaFull(on); }, 0x80,
     false},
    {"setLibraryMarkStuckMediaFull", [](KXMMlibInfo& l, bool on) { return l.setLibraryMarkStuckMediaFull(on); }, 0x100,
     false},
    {"setLibraryMediaAppendable", [](KXMMlibInfo& l, bool on) { return l.setLibraryMediaAppendable(on, 0); }, 0x200,
     false},
    {"setLibraryMarkDriveOfflineOnExceedThresholds",
     [](KXMMlibInfo& l, bool on) { return l.setLibraryMarkDriveOfflineOnExceedThresholds(on); }, 0x400, false},
    {"setLibraryUseDriveWhenNeedsCleaning",
     [](KXMMlibInfo& l, bool on) { return l.setLibraryUseDriveWhenNeedsCleaning(on); }, 0x800, false},
    {"setLibraryUnMountOnUnloadFailure", [](KXMMlibInfo& l, bool on) { return l.setLibraryUnMountOnUnloadFailure(on); },
     0x1000, false},
    // The same bit as the one above.
    {"setCheckCleaningMediaLoaded", [](KXMMlibInfo& l, bool on) { return l.setCheckCleaningMediaLoaded(on); }, 0x1000,
     false},
    {"setLibraryDriveNeedsCleanOnExeedingThreshold",
     [](KXMMlibInfo& l, bool on) { return l.setLibraryDriveNeedsCleanOnExeedingThreshold(on); }, 0x2000, false},
    {"setLibraryOverWriteStdAlnMedia", [](KXMMlibInfo& l, bool on) { return l.setLibraryOverWriteStdAlnMedia(on, -1); },
     0x4000, false},
    {"setUseExportableMedia", [](KXMMlibInfo& l, bool on) { return l.setUseExportableMedia(on); }, 0x8000, false},
    {"setCheckForCleaningMediaLoaded", [](KXMMlibInfo& l, bool on) { return l.setCheckForCleaningMediaLoaded(on); },
     0x10000, false},
    {"setCheckDriveSerialNumber", [](KXMMlibInfo& l, bool on) { return l.setCheckDriveSerialNumber(on); }, 0x20000,
     false},
    {"setMarkMediaAppendable", [](KXMMlibInfo& l, bool on) { return l.setMarkMediaAppendable(on); }, 0x40000, false},
    {"setCheckTapeAlerts", [](KXMMlibInfo& l, bool on) { return l.setCheckTapeAlerts(on); }, 0x80000, false},
    {"setEjectStandAloneMedia", [](KXMMlibInfo& l, bool on) { return l.setEjectStandAloneMedia(on); }, 0x100000, false},
    {"setShowPopupOnGui", [](KXMMlibInfo& l, bool on) { return l.setShowPopupOnGui(on); }, 0x200000, false},
    {"setChunkReadOnly", [](KXMMlibInfo& l, bool on) { return l.setChunkReadOnly(on); }, 0x800000, false},
    {"setUseScsiReserve", [](KXMMlibInfo& l, bool on) { return l.setUseScsiReserve(on); }, 0x1000000, false},
    {"setDriveNeedsCleaningOnCRC", [](KXMMlibInfo& l, bool on) { return l.setDriveNeedsCleaningOnCRC(on); }, 0x2000000,
     false},
    {"setLibrarySN6K", [](KXMMlibInfo& l, bool on) { return l.setLibrarySN6K(on); }, 0x4000000, false},
    {"setLibraryCheckStdAlnMedia", [](KXMMlibInfo& l, bool on) { return l.setLibraryCheckStdAlnMedia(on, -1); },
     0x8000000, false},
    {"setSingleInstanceMode", [](KXMMlibInfo& l, bool on) { return l.setSingleInstanceMode(on); }, 0x10000000, false},
    {"setAutoCreateStoragePolicy", [](KXMMlibInfo& l, bool on) { return l.setAutoCreateStoragePolicy(on); }, 0x20000000,
     false},
    {"setLibraryReadRetry", [](KXMMlibInfo& l, bool on) { return l.setLibraryReadRetry(on, -1, -1); }, 0x40000000,
     false},
    {"setAutoAddDatapath", [](KXMMlibInfo& l, bool on) { return l.setAutoAddDatapath(on); }, 0x80000000, false},
    // Changes no bit.
    {"setLibraryDriveCleanDriveInterval", [](KXMMlibInfo& l, bool) { return l.setLibraryDriveCleanDriveInterval(-1); },
     0, false},
};

// The seven values of a request.
std::vector<int32_t> values(const MMUpdateLibraryAttributeReq& q) {
    const LibraryAttributeFields& v = q.values;
    // The expected lists in the tests below use this same order, so a change here has to be made
    // there too.
    return {v.autoDiscover,     v.mediaAppendable, v.cleanDriveInterval, v.overWriteStdAlnMedia,
            v.checkStdAlnMedia, v.readRetry1,      v.readRetry2};
}

}  // namespace

TEST_F(LibraryChanges, EachAttributeSetterSendsExactlyItsBit) {
    // Guards the table against a row that gets lost. Adding a setter means raising this number.
    ASSERT_EQ(kBitSetters.size(), 33u);
    // What a new object sends when no value was given: 0 for the first two and -1 for the other
    // five.
    const std::vector<int32_t> fresh = {0, 0, -1, -1, -1, -1, -1};
    for (const BitCase& c : kBitSetters) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            // A new object for every call, because the masks stay in the object after a setter and
            // would leak into the next check.
            KXMMlibInfo lib(7, KXMMPlatform::Client);
            ASSERT_EQ(c.set(lib, on), 0);
            EXPECT_EQ(sim->last().type, MM_UPDATE_LIBRARY_ATTRIBUTE_REQ);
            const auto q = sim->last().as<MMUpdateLibraryAttributeReq>();
            EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
            EXPECT_EQ(q.libraryId, 7);
            // True when the bit should be set. For an ordinary row with on this is true; for the
            // inverted row on gives false, so the mask is expected in clearMask and setMask must
            // be 0.
            const bool sets = on != c.inverted;
            EXPECT_EQ(q.setMask, sets ? c.mask : 0u);
            EXPECT_EQ(q.clearMask, sets ? 0u : c.mask);
            EXPECT_EQ(q.setMask & 0x00400000u, 0u);
            EXPECT_EQ(q.clearMask & 0x00400000u, 0u);
            EXPECT_EQ(values(q), fresh);
        }
    }
}

TEST_F(LibraryChanges, AttributeValuesGoWithTheirBitsAndAreCorrected) {
    struct Case {
        const char* name;
        kxcall::Callable<int(KXMMlibInfo&)> call;
        std::vector<int32_t> sent;
    };
    // Negative values are corrected field by field: autoDiscover -3 and mediaAppendable -2 become
    // 0, interval -5 becomes -1, while overWrite -7 goes out as it is. A value is also sent when
    // the bit is switched off, as with autoDiscover 5.
    const std::vector<Case> cases = {
        {"autoDiscover 5",
         [](KXMMlibInfo& l) { return l.setLibraryAutoDiscover(false, 5); },
         {5, 0, -1, -1, -1, -1, -1}},
        {"autoDiscover -3",
         [](KXMMlibInfo& l) { return l.setLibraryAutoDiscover(true, -3); },
         {0, 0, -1, -1, -1, -1, -1}},
        {"mediaAppendable -2",
         [](KXMMlibInfo& l) { return l.setLibraryMediaAppendable(true, -2); },
         {0, 0, -1, -1, -1, -1, -1}},
        {"mediaAppendable 4",
         [](KXMMlibInfo& l) { return l.setLibraryMediaAppendable(true, 4); },
         {0, 4, -1, -1, -1, -1, -1}},
        {"interval -5",
         [](KXMMlibInfo& l) { return l.setLibraryDriveCleanDriveInterval(-5); },
         {0, 0, -1, -1, -1, -1, -1}},
        {"interval 30",
         [](KXMMlibInfo& l) { return l.setLibraryDriveCleanDriveInterval(30); },
         {0, 0, 30, -1, -1, -1, -1}},
        {"overWrite -7",
         [](KXMMlibInfo& l) { return l.setLibraryOverWriteStdAlnMedia(true, -7); },
         {0, 0, -1, -7, -1, -1, -1}},
        {"checkStdAln 2",
         [](KXMMlibInfo& l) { return l.setLibraryCheckStdAlnMedia(false, 2); },
         {0, 0, -1, -1, 2, -1, -1}},
        {"readRetry 3 60",
         [](KXMMlibInfo& l) { return l.setLibraryReadRetry(true, 3, 60); },
         {0, 0, -1, -1, -1, 3, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        ASSERT_EQ(c.call(lib), 0);
        EXPECT_EQ(values(sim->last().as<MMUpdateLibraryAttributeReq>()), c.sent);
    }
}

TEST_F(LibraryChanges, TheMasksStayForADirectUpdateAndTheCallersRecordIsCorrected) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // Leaves 0x04000000 in the object's set mask. The direct update below takes no mask argument
    // and sends this one.
    ASSERT_EQ(lib.setLibrarySN6K(true), 0);
    LibraryAttributeFields fields;
    // The same -7 in three fields shows three rules: it becomes 0 here, -1 in cleanDriveInterval,
    // and stays -7 in readRetry1.
    fields.autoDiscover = -7;
    fields.cleanDriveInterval = -7;
    fields.readRetry1 = -7;
    ASSERT_EQ(lib.updateLibraryAttribute(fields), 0);
    const auto q = sim->last().as<MMUpdateLibraryAttributeReq>();
    EXPECT_EQ(q.setMask, 0x04000000u);
    EXPECT_EQ(q.clearMask, 0u);
    EXPECT_EQ(fields.autoDiscover, 0);
    EXPECT_EQ(fields.cleanDriveInterval, -1);
    EXPECT_EQ(fields.readRetry1, -7);
    // Also when the exchange fails.
    fields.mediaAppendable = -4;
    sim->failSend(129);
    EXPECT_EQ(lib.updateLibraryAttribute(fields), -1);
    // The caller's record is corrected even though nothing was delivered, so it cannot be relied
    // on to keep its input after an error.
    EXPECT_EQ(fields.mediaAppendable, 0);
    // The last error is the library's own code for a failed send, not the 129 given to the
    // simulator.
    EXPECT_EQ(lastError(lib), MM_ERR_SEND);
}

TEST_F(LibraryChanges, ExtendedAttributesAreSentAsGiven) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // Puts 0x1 into the object's set mask, to check at the end that the extended update does not
    // touch it.
    ASSERT_EQ(lib.setLibraryAutoClean(true), 0);
    ASSERT_EQ(lib.updateExtendedLibraryAttributes(12, 0xf0, 0x0f, static_cast<WhichLibraryAttributesFlag>(3)), 0);
    EXPECT_EQ(sim->last().type, MM_UPDATE_EXT_LIBRARY_ATTRIBUTE_REQ);
    const auto q = sim->last().as<MMUpdateExtLibraryAttributeReq>();
    // The library is the one named in the call, 12, and not the object's 7.
    EXPECT_EQ(q.libraryId, 12);
    EXPECT_EQ(q.setMask, 0xf0u);
    EXPECT_EQ(q.clearMask, 0x0fu);
    EXPECT_EQ(q.which, 3);
    EXPECT_EQ(q.value1, 0);
    EXPECT_EQ(q.value3, 0);
    // The object's masks are left as the last setter made them.
    LibraryAttributeFields fields;
    ASSERT_EQ(lib.updateLibraryAttribute(fields), 0);
    EXPECT_EQ(sim->last().as<MMUpdateLibraryAttributeReq>().setMask, 0x1u);
    sim->replyServiceError(8, "refused");
    // Both masks are 0 and the call still reaches the service, otherwise its error 8 could not
    // come back.
    EXPECT_EQ(lib.updateExtendedLibraryAttributes(12, 0, 0, WhichLibraryAttributesFlag{}), -1);
    EXPECT_EQ(lastError(lib), 8);
}

// ---- the central server ----

// Only the reads take the central-server short cut: every change reaches the service there as anywhere.
TEST_F(LibraryChanges, ChangesAreSentOnTheCentralServerToo) {
    struct Case {
        const char* name;
        // The arguments are fixed inside the lambda, so methods with different signatures fit in
        // one table.
        kxcall::Callable<int(KXMMlibInfo&)> call;
        unsigned long requestType;
    };
    const std::vector<Case> cases = {
        {"identifyNewMedia",
         [](KXMMlibInfo& l) {
             IdentifyMediaActions action{};
             // A count of 0 does not stop this call. For identification by slot it would, which is
             // why the next row passes one slot.
             int count = 0;
             return l.identifyNewMedia(1, action, 2, count);
         },
         MM_IDENTIFY_NEW_MEDIA_REQ},
        {"identifyNewMediaBySlotId",
         [](KXMMlibInfo& l) {
             const int slots[] = {4};
             int count = 1;
             return l.identifyNewMediaBySlotId(1, 2, count, slots);
         },
         MM_IDENTIFY_NEW_MEDIA_BY_SLOT_REQ},
        {"importMedia", [](KXMMlibInfo& l) { return l.importMedia(nullptr, nullptr); }, MM_LIBRARY_IMPORT_MEDIA_REQ},
        {"setScratch", [](KXMMlibInfo& l) { return l.setScratch({"A1"}); }, MM_SET_SCRATCH_REQ},
        {"installDrive",
         [](KXMMlibInfo& l) {
             MMSdriveParams drive;
             return l.installDrive(&drive);
         },
         MM_INSTALL_DRIVE_REQ},
        {"uninstallDriveAndDCP", [](KXMMlibInfo& l) { return l.uninstallDriveAndDCP(1, 2); },
         MM_UNINSTALL_DRIVE_AND_DCP_REQ},
        {"setAliasName", [](KXMMlibInfo& l) { return l.setAliasName("alias"); }, MM_SET_LIB_ALIAS_REQ},
        {"setVMS", [](KXMMlibInfo& l) { return l.setVMS("vms", 1); }, MM_SET_LIBRARY_VMS_REQ},
        {"updateDataTransferInfo", [](KXMMlibInfo& l) { return l.updateDataTransferInfo(10, 1); },
         MM_LIB_DATA_TRANSFERRED_INFO_REQ},
        {"updateLibraryInfo",
         [](KXMMlibInfo& l) {
             MMLibraryParams2 params;
             return l.updateLibraryInfo(params);
         },
         MM_UPDATE_LIBRARY_INFO_REQ},
        {"setLibraryAutoClean", [](KXMMlibInfo& l) { return l.setLibraryAutoClean(true); },
         MM_UPDATE_LIBRARY_ATTRIBUTE_REQ},
        {"updateExtendedLibraryAttributes",
         [](KXMMlibInfo& l) { return l.updateExtendedLibraryAttributes(7, 1, 0, WhichLibraryAttributesFlag{}); },
         MM_UPDATE_EXT_LIBRARY_ATTRIBUTE_REQ},
        {"genericReqResp",
         [](KXMMlibInfo& l) {
             MMGenericStruct request;
             // The struct is zeroed as raw bytes so that its contents are defined, and the answer
             // starts as a copy of it.
             std::memset(static_cast<void*>(&request), 0, sizeof(request));
             MMGenericStruct answer = request;
             return l.genericReqResp(1, request, answer);
         },
         MM_GENERIC_REQ},
    };
    // Switches the surroundings to the central server before the first object is built.
    onCentralServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulator is shared by the rows, so its records are emptied to let the check for
        // exactly one request count this row alone.
        sim->clearRecords();
        KXMMlibInfo lib(7, KXMMPlatform::CentralServer);
        EXPECT_EQ(c.call(lib), 0);
        // The test stops if nothing was sent, since the lines below look at the last request.
        ASSERT_EQ(sim->requests().size(), 1u);
        EXPECT_EQ(sim->last().type, c.requestType);
        EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
        // The service's verdict is the result there as well.
        sim->replyServiceError(8, "refused");
        EXPECT_EQ(c.call(lib), -1);
        EXPECT_EQ(lastError(lib), 8);
    }
}
