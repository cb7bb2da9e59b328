// The drive record: lazy loading, accessors and their failure values, recording formats, lifetime.

#include <climits>
#include <optional>
#include <string>

#include "drives/tests/KXMMdriveInfoTestSupport.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/LockClaims.h"

namespace {

// Drives a KXMMdriveInfo through the life of its drive record against a simulated service whose
// answers and failures each test sets up beforehand. The first accessor sends one drive info
// request and later accessors read what it brought, until an explicit getDriveInfo, a failed load,
// a change of drive id or a handed-back format array makes a further exchange necessary. Tests
// therefore check the returned values and also the number of requests sent, because a wrong reload
// can return the right value. The recording format array follows its own rules: the object hands
// out the pointer it holds, and the array outlives a reload for the caller that took it.
class DriveRecord : public DriveTest {};

TEST_F(DriveRecord, OneExchangeServesEveryAccessor) {
    answerDrive();
    // The standing answer has to be in place before the first accessor, since constructing the
    // object sends nothing and the load happens inside that accessor.
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    // The first accessor loads the record.
    kxclaims::CallUnderWords loading(kxclaims::op<&KXMMdriveInfo::getMediaID>, drive, sim.get());
    // Only this call runs under the wrapper because it is the one that does the exchange. The
    // accessors after it read the record that is already loaded.
    EXPECT_EQ(loading([&] { return kxclaims::op<&KXMMdriveInfo::getMediaID>(drive); }), 17);
    EXPECT_STREQ(drive.getDriveName(), "Drive_01");
    EXPECT_STREQ(drive.getDriveAliasName(), "alias01");
    EXPECT_STREQ(drive.getLibName(), "Lib_A");
    EXPECT_STREQ(drive.getLibAliasName(), "libalias");
    EXPECT_STREQ(drive.getManufacturer(), "ACME");
    EXPECT_STREQ(drive.getModel(), "ULT3580");
    EXPECT_STREQ(drive.getDescription(), "tape drive");
    EXPECT_STREQ(drive.getSerialNumber(), "SN123");
    EXPECT_STREQ(drive.getDriveGUID(), "0123456789abcdef0123456789abcdef");
    EXPECT_STREQ(drive.getWWN(), "50:01:02");
    EXPECT_STREQ(drive.getPrivateData(), "private");
    EXPECT_STREQ(drive.getType(), "LTO-7");
    EXPECT_EQ(drive.getDriveType(), 12);
    EXPECT_EQ(drive.getLastCleanTime(), 1700000000);
    EXPECT_EQ(drive.getDriveCategory(), 3);
    EXPECT_EQ(drive.getDriveNumber(), 4);
    EXPECT_EQ(drive.getAttribute(), 0x40);
    EXPECT_EQ(drive.getOfflineReason(), 33);
    EXPECT_EQ(drive.getNumFormats(), 2);
    EXPECT_EQ(drive.getNumThresholds(), 0);
    EXPECT_EQ(drive.getDriveBroken(), 1);
    EXPECT_EQ(drive.getDriveEnabled(), 1);
    EXPECT_EQ(drive.getSoftState(), 1);
    EXPECT_EQ(drive.getCleaningRequired(), 1);
    EXPECT_EQ(drive.isDriveOccupied(), 1);
    EXPECT_EQ(drive.getNumRestoresLifeTime(), 1);
    EXPECT_EQ(drive.getNumBackupsLifeTime(), 2);
    EXPECT_EQ(drive.getNumMountsLifeTime(), 3);
    EXPECT_EQ(drive.getNumSoftErrsSinceClean(), 4);
    EXPECT_EQ(drive.getNumSoftErrsLifeTime(), 5);
    EXPECT_EQ(drive.getNumHardErrsSinceClean(), 6);
    EXPECT_EQ(drive.getNumHardErrsLifeTime(), 7);
    EXPECT_EQ(drive.getNumMtsUsedSinceClean(), 8);
    EXPECT_EQ(drive.getNumMtsUsedLifeTime(), 9);
    EXPECT_EQ(drive.getNumSoftErrsSinceCleanThresh(), 40);
    EXPECT_EQ(drive.getNumSoftErrsLifeTimeThresh(), 50);
    EXPECT_EQ(drive.getNumHardErrsSinceCleanThresh(), 60);
    EXPECT_EQ(drive.getNumHardErrsLifeTimeThresh(), 70);
    EXPECT_EQ(drive.getNumMtsUsedSinceCleanThresh(), 80);
    EXPECT_EQ(drive.getNumMtsUsedLifeTimeThresh(), 90);
    // After a successful load that names no default, both of these give a null pointer. The text
    // "Unknown" is kept for a load that failed, so a caller can tell the two apart.
    EXPECT_EQ(drive.getDefaultMediaType(), nullptr);
    EXPECT_EQ(drive.getDefaultRecordingFormat(), nullptr);
    // The formats come from the same load as the rest of the record. The simulated entries count
    // up from 100, so index 1 carries id 101 and the name "fmt1".
    MMSRecordFormats* formats = drive.getRecordingFormats();
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats[1].formatId, 101);
    EXPECT_STREQ(formats[1].formatName, "fmt1");

    // Checked after the last accessor, so that an exchange made by any of the calls above would
    // push the count past 1.
    ASSERT_EQ(sim->requests().size(), 1u);
    const auto& sent = sim->last();
    EXPECT_EQ(sent.type, MM_GET_DRIVE_INFO_REQ);
    auto q = sent.as<MMGetDriveInfoReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.driveId, 21);
    // A load started by an accessor has no caller's value to send and uses -1; an explicit
    // getDriveInfo sends its argument instead.
    EXPECT_EQ(q.passThrough, -1);
}

// An explicit getDriveInfo exchanges even when a record is already loaded, while an accessor does
// not. Two explicit loads followed by getMediaID therefore make two requests and not three.
TEST_F(DriveRecord, ExplicitLoadSendsThePassThroughValueAndReloads) {
    answerDrive();
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    ASSERT_EQ(drive.getDriveInfo(8), 0);
    EXPECT_EQ(sim->last().as<MMGetDriveInfoReq>().passThrough, 8);
    ASSERT_EQ(drive.getDriveInfo(9), 0);
    EXPECT_EQ(drive.getMediaID(), 17);
    EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), 2u);
}

// A failed load must leave the record marked as not loaded, so each call asks the service again
// instead of serving old or zero values. The failure value differs by accessor: getNumFormats
// gives -1, but getDriveBroken gives 0, which is also a valid answer, so a caller who must tell
// them apart needs the last error.
TEST_F(DriveRecord, EveryAccessorReturnsItsOwnFailureValueAndRetries) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    struct IntCase {
        const char* name;
        kxcall::Callable<int()> call;
        int failure;
    } ints[] = {
        {"getMediaID", [&] { return drive.getMediaID(); }, -1},
        {"getDriveType", [&] { return drive.getDriveType(); }, 0},
        {"getLastCleanTime", [&] { return drive.getLastCleanTime(); }, 0},
        {"getDriveCategory", [&] { return drive.getDriveCategory(); }, -1},
        {"getDriveNumber", [&] { return drive.getDriveNumber(); }, 0},
        {"getAttribute", [&] { return drive.getAttribute(); }, 0},
        {"getOfflineReason", [&] { return drive.getOfflineReason(); }, 0},
        {"getNumFormats", [&] { return drive.getNumFormats(); }, -1},
        {"getNumThresholds", [&] { return drive.getNumThresholds(); }, -1},
        {"getDriveBroken", [&] { return drive.getDriveBroken(); }, 0},
        {"getDriveEnabled", [&] { return drive.getDriveEnabled(); }, 0},
        {"getSoftState", [&] { return drive.getSoftState(); }, 0},
        {"getCleaningRequired", [&] { return drive.getCleaningRequired(); }, 0},
        {"isDriveOccupied", [&] { return drive.isDriveOccupied(); }, -1},
        {"getNumRestoresLifeTime", [&] { return drive.getNumRestoresLifeTime(); }, -1},
        {"getNumMountsLifeTime", [&] { return drive.getNumMountsLifeTime(); }, -1},
        {"getNumHardErrsLifeTime", [&] { return drive.getNumHardErrsLifeTime(); }, -1},
        {"getNumMtsUsedLifeTimeThresh", [&] { return drive.getNumMtsUsedLifeTimeThresh(); }, -1},
        {"getNumSoftErrsSinceCleanThresh", [&] { return drive.getNumSoftErrsSinceCleanThresh(); }, -1},
    };
    // The array pointer of getRecordingFormats is cast to a text pointer only to fit this table.
    // Its expected value is null, so nothing is read through it when the load fails as arranged.
    struct TextCase {
        const char* name;
        kxcall::Callable<const char*()> call;
        const char* failure;  // null: a null pointer
    } texts[] = {
        {"getDriveName", [&] { return drive.getDriveName(); }, nullptr},
        {"getLibAliasName", [&] { return drive.getLibAliasName(); }, nullptr},
        {"getWWN", [&] { return drive.getWWN(); }, nullptr},
        {"getPrivateData", [&] { return drive.getPrivateData(); }, nullptr},
        {"getType", [&] { return drive.getType(); }, "Unknown"},
        {"getDefaultMediaType", [&] { return drive.getDefaultMediaType(); }, "Unknown"},
        {"getDefaultRecordingFormat", [&] { return drive.getDefaultRecordingFormat(); }, "Unknown"},
        {"getRecordingFormats", [&] { return reinterpret_cast<const char*>(drive.getRecordingFormats()); }, nullptr},
    };
    // A text as the caller sees it: none for a null pointer.
    auto seen = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
    // This good answer stands for the whole test. Each replyServiceError below replaces the
    // outcome of one exchange only, which is why the accessor after the loops succeeds without
    // further setup.
    answerDrive();
    size_t asked = 0;
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.name);
        sim->replyServiceError(40, "drive not found");
        EXPECT_EQ(c.call(), c.failure);
        // The count must rise by exactly one per call. No rise would mean that the failed load was
        // remembered as done, and a rise of two would mean a retry inside the accessor.
        EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), ++asked);
    }
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.name);
        sim->replyServiceError(40, "drive not found");
        // Comparing optional strings compares the contents, where comparing the raw pointers would
        // compare addresses. It also keeps a null pointer apart from an empty text.
        EXPECT_EQ(seen(c.call()), seen(c.failure));
        EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), ++asked);
    }
    EXPECT_EQ(lastError(drive), 40);
    // The service answers again: the next accessor loads and the record stays loaded.
    EXPECT_STREQ(drive.getDriveName(), "Drive_01");
    EXPECT_EQ(drive.getMediaID(), 17);
    // The 19 number cases and 8 text cases made 27 failed requests, and the two accessors above
    // add a single successful one, giving 28.
    EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), asked + 1);
}

// Both failures give the caller -1, and only the last error tells a missing reply from one of an
// unexpected type. The second half goes through an accessor to show that a lazy load reports the
// same way as an explicit one.
TEST_F(DriveRecord, TransportFailureReturnsTheExchangeResult) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    sim->timeoutReceive();
    EXPECT_EQ(drive.getDriveInfo(-1), -1);
    EXPECT_EQ(lastError(drive), MM_ERR_TIMEOUT);
    sim->replyWithType(0x20000999);
    EXPECT_EQ(drive.getMediaID(), -1);
    EXPECT_EQ(lastError(drive), MM_ERR_WRONG_REPLY);
}

// An error in the reply's header fails the load even though the reply also carries a record with
// three formats. The array is dropped with it, so getRecordingFormats has to make a second
// exchange, and entry 2 with id 102 comes from that reply.
TEST_F(DriveRecord, HeaderErrorKeepsTheCopiedValuesButNotTheFormats) {
    answerDrive(3);
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    sim->replyServiceError(40, "drive not found");
    EXPECT_EQ(drive.getDriveInfo(-1), -1);
    std::string text;
    EXPECT_EQ(lastError(drive, &text), 40);
    EXPECT_EQ(text, "drive not found");
    // Formats are reloaded (the array of the failed load was released).
    MMSRecordFormats* formats = drive.getRecordingFormats();
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats[2].formatId, 102);
    EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), 2u);
}

// On this platform type the load succeeds without asking the service and leaves every field zero.
// Success shows in the values: getType gives an empty text and not "Unknown", and isDriveOccupied
// gives 0 and not -1.
TEST_F(DriveRecord, CentralServerLoadsAZeroRecordWithoutExchange) {
    onCentralServer();
    // Set up although no request is expected: if one were sent, the accessors would show
    // "Drive_01" and 17 in place of the empty values.
    answerDrive();
    KXMMdriveInfo drive(21, KXMMPlatform::CentralServer);
    EXPECT_STREQ(drive.getDriveName(), "");
    EXPECT_STREQ(drive.getType(), "");
    EXPECT_EQ(drive.getMediaID(), 0);
    EXPECT_EQ(drive.getDriveNumber(), 0);
    EXPECT_EQ(drive.getDriveBroken(), 0);
    EXPECT_EQ(drive.isDriveOccupied(), 0);
    EXPECT_EQ(drive.getNumFormats(), 0);
    EXPECT_EQ(drive.getNumThresholds(), 0);
    EXPECT_EQ(drive.getNumMtsUsedLifeTime(), 0);
    EXPECT_EQ(drive.getRecordingFormats(), nullptr);
    EXPECT_EQ(drive.getDefaultMediaType(), nullptr);
    EXPECT_TRUE(sim->requests().empty());
    // No request header was stamped for it either.
    EXPECT_EQ(drive.markDriveState(true), 0);
    // The first header stamped on a session gets number 0. Had the local load stamped one, this
    // request would carry 1.
    EXPECT_EQ(sim->last().header().sequenceNumber, 0);
}

TEST_F(DriveRecord, ZeroOrNegativeFormatCountsGiveNoFormats) {
    for (int32_t count : {0, -4}) {
        SCOPED_TRACE(count);
        answerDrive(count);
        KXMMdriveInfo drive(21, KXMMPlatform::Client);
        EXPECT_EQ(drive.getNumFormats(), 0);
        EXPECT_EQ(drive.getRecordingFormats(), nullptr);
    }
    // A count without entries is no formats either, and neither is a count of 2^31 or more beside a
    // real array: it sizes no allocation.
    struct Case {
        int32_t entries;
        // The count is unsigned in the reply. Read as a signed 32-bit number, 0x80000000 is the
        // lowest negative value and 0xffffffff is -1, so both fall under the same rule as the -4
        // above.
        uint32_t count;
    } cases[] = {{0, 3}, {2, 0x80000000u}, {2, 0xffffffffu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The callback changes the reply after the helper has filled it, which lets the count
        // disagree with the number of entries really present.
        answerDrive(c.entries, [&c](MMGetDriveInfoResp& r) { r.formats.count = c.count; });
        KXMMdriveInfo drive(21, KXMMPlatform::Client);
        // An unusable count is not an error. The load returns 0, the formats are treated as
        // absent, and the rest of the record, such as the media id below, is still taken.
        EXPECT_EQ(drive.getDriveInfo(-1), 0);
        EXPECT_EQ(drive.getNumFormats(), 0);
        EXPECT_EQ(drive.getRecordingFormats(), nullptr);
        EXPECT_EQ(drive.getMediaID(), 17);
    }
}

TEST_F(DriveRecord, DeletingTheFormatsReloadsTheWholeRecord) {
    answerDrive(2);
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    MMSRecordFormats* first = drive.getRecordingFormats();
    ASSERT_NE(first, nullptr);
    // Repeated calls hand out the same pointer and not a copy, so every caller of one object
    // shares one array until it is handed back or replaced.
    EXPECT_EQ(drive.getRecordingFormats(), first);
    EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), 1u);
    // Handing back the array releases it and clears the mark that the formats are loaded. From
    // here on first must not be read, nor compared with second, because the allocator may reuse
    // the address.
    drive.deleteRecordingFormats(first);
    MMSRecordFormats* second = drive.getRecordingFormats();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second[0].formatId, 100);
    EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), 2u);
    // The record accessors did not lose their load.
    EXPECT_EQ(drive.getMediaID(), 17);
    EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), 2u);
    // Clearing the flag alone reloads too; the array handed out before stays the caller's.
    drive.deleteRecordingFormats(nullptr);
    MMSRecordFormats* third = drive.getRecordingFormats();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), 3u);
    EXPECT_EQ(second[1].formatId, 101);
    // The reload behind third replaced this array inside the object, but handing it back still
    // works. An array may be returned later than the one that followed it.
    drive.deleteRecordingFormats(second);
    // The held array goes with the object.
}

TEST_F(DriveRecord, ReloadKeepsAnArrayACallerTookAndDropsOneNobodyTook) {
    answerDrive(2);
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    MMSRecordFormats* taken = drive.getRecordingFormats();
    ASSERT_NE(taken, nullptr);
    // A reload without formats clears the held pointer; the caller's array stays valid.
    answerDrive(0);
    // The explicit load is needed because the formats are still marked as loaded, so
    // getRecordingFormats alone would return the old pointer without asking again.
    ASSERT_EQ(drive.getDriveInfo(-1), 0);
    EXPECT_EQ(drive.getNumFormats(), 0);
    EXPECT_EQ(drive.getRecordingFormats(), nullptr);
    EXPECT_EQ(taken[1].formatId, 101);
    drive.deleteRecordingFormats(taken);

    // Arrays loaded but never handed out are not leaked by reloads (the sanitizer build checks).
    answerDrive(4);
    // The second load drops the unclaimed array of the first, and the load without formats further
    // down drops that of the second. This covers replacement by a new array and by none.
    ASSERT_EQ(drive.getDriveInfo(-1), 0);
    ASSERT_EQ(drive.getDriveInfo(-1), 0);
    answerDrive(0);
    ASSERT_EQ(drive.getDriveInfo(-1), 0);
    EXPECT_EQ(drive.getRecordingFormats(), nullptr);
}

TEST_F(DriveRecord, ArraysACallerTookGoWithTheObjectUnlessHandedBack) {
    // Each case ends the object's life its own way; the sanitizer build reports a taken array that a
    // reload replaced and nobody released, and a double release of one that was handed back.
    struct Case {
        const char* what;
        kxcall::Callable<void(KXMMdriveInfo&)> end;
    } cases[] = {
        {"destruction", [](KXMMdriveInfo&) {}},
        {"another drive", [](KXMMdriveInfo& d) { d.setDriveId(22); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerDrive(2);
        KXMMdriveInfo drive(21, KXMMPlatform::Client);
        MMSRecordFormats* first = drive.getRecordingFormats();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(drive.getDriveInfo(-1), 0);  // replaces the array the caller holds
        MMSRecordFormats* second = drive.getRecordingFormats();
        // Both arrays are alive at this point, so their addresses must differ. Equal pointers
        // would mean that the reload had released or overwritten the array the caller still holds.
        EXPECT_NE(second, first);
        answerDrive(0);
        EXPECT_EQ(drive.getDriveInfo(-1), 0);  // a reload without formats lets go of it too
        EXPECT_EQ(first[1].formatId, 101);
        EXPECT_EQ(second[1].formatId, 101);
        drive.deleteRecordingFormats(second);  // handed back: the object does not release it again
        // At this point only first is still owed a release. An empty callback leaves that to the
        // destructor at the end of the loop body; the other calls setDriveId, after which the
        // destructor must not release it a second time.
        c.end(drive);
    }
}

// The reply arrives intact, but the array for its two formats cannot be allocated, and this fails
// the load as a whole. The last error is read before getNumFormats, because that accessor loads
// again and succeeds.
TEST_F(DriveRecord, FormatAllocationFailureFailsTheLoad) {
    answerDrive(2);
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    kxsim::failArrayAllocation();
    EXPECT_EQ(drive.getDriveInfo(-1), -1);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(lastError(drive), MM_ERR_NO_MEMORY);
    EXPECT_EQ(drive.getNumFormats(), 2);
    EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), 2u);
}

// The reply's texts are filled to the last byte with no terminator, so a plain string copy would
// run into the next field. The model must come out as 31 characters, which leaves room for the
// terminator, and the id of the format after the overlong name must be intact.
TEST_F(DriveRecord, ServiceTextsAreReadNoFurtherThanTheirFields) {
    answerDrive(2, [](MMGetDriveInfoResp& r) {
        std::memset(r.model, 'm', sizeof r.model);
        std::memset(r.GUID, 'g', sizeof r.GUID);
        std::memset(r.counters.driveTypeName, 't', sizeof r.counters.driveTypeName);
        // A recording format whose name fills its field, followed by the next entry's id.
        std::memset(r.formats.items[0].formatName, 'f', sizeof r.formats.items[0].formatName);
    });
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    EXPECT_EQ(std::string(drive.getModel()), std::string(31, 'm'));
    EXPECT_EQ(std::string(drive.getDriveGUID()), std::string(32, 'g'));
    EXPECT_EQ(std::string(drive.getType()), std::string(15, 't'));
    MMSRecordFormats* formats = drive.getRecordingFormats();
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(std::string(formats[0].formatName), std::string(31, 'f'));
    EXPECT_EQ(formats[1].formatId, 101);
    EXPECT_STREQ(formats[1].formatName, "fmt1");
}

// The simulated record is the same for every id, so the value 17 cannot show which drive was
// loaded. The proof is the request count, one load per drive id, and the id 31 in the last
// request.
TEST_F(DriveRecord, SetDriveIdForgetsTheOldDrive) {
    answerDrive(2);
    KXMMdriveInfo drive(KXMMPlatform::Client);
    EXPECT_EQ(drive.getDriveId(), -1);
    drive.setDriveId(30);
    EXPECT_EQ(drive.getMediaID(), 17);
    EXPECT_NE(drive.getRecordingFormats(), nullptr);
    drive.setDriveId(31);
    EXPECT_EQ(drive.getDriveId(), 31);
    EXPECT_EQ(drive.getMediaID(), 17);
    ASSERT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), 2u);
    EXPECT_EQ(sim->last().as<MMGetDriveInfoReq>().driveId, 31);
}

// The session is the caller's and must outlive both objects. The first object's end must not
// detach it: the second drive works over the same single attach, and its request continues the
// numbering with 1 after the first drive's 0.
TEST_F(DriveRecord, ObjectOnABorrowedSessionLeavesItUsable) {
    answerDrive();
    MLMMessageInstance session;
    session.setPlatformType(KXMMPlatform::Client);
    {
        KXMMdriveInfo drive(21, &session);
        EXPECT_EQ(drive.getMediaID(), 17);
    }
    KXMMdriveInfo other(22, &session);
    EXPECT_EQ(other.getMediaID(), 17);
    EXPECT_EQ(sim->attaches().size(), 1u);
    EXPECT_EQ(sim->last().header().sequenceNumber, 1);
}

}  // namespace
