// The reservation handle's records and its two core exchanges: the request as sent, the records the
// mount answer leaves in the handle, the OML parameters and drive details built from them, the
// accessors before and after the first mount, the next-volume hand-over and the status transitions.

#include <climits>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "platform/EvDebug.h"
#include "reserve/MMTapeCatalogRecords.h"
#include "reserve/tests/KXMMreserveMountTestSupport.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"

namespace {

using namespace rmtest;

// Adds nothing to ReserveTest; it gives these tests a suite name of their own.
class ReserveCore : public ReserveTest {};

// ---- the request ----

TEST_F(ReserveCore, ReserveAndMountSendsItsParameterRecordAsTheServiceExpects) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent, 900);
    ReserveMountVol_t r;
    // The record's constructor sets defaults that are not zero, such as -1 for activeVolume and 2
    // for operationCode. Clearing them makes a field that is not assigned below go out as 0. The
    // cast tells the compiler that overwriting a class object bytewise is intended.
    std::memset(static_cast<void*>(&r), 0, sizeof(r));
    char name[] = "job-7";
    char stamp[] = "stamp";
    r.name = name;
    r.secondText = stamp;
    r.activeVolume = 1;
    r.volumeId = 2;
    r.driveId = 3;
    r.extraInt1 = 4;
    r.extraInt2 = 5;
    r.mountFlags = static_cast<MountFlags>(6);
    // reserve and mount get different values, so that an exchange of the two shows as 0, 1 instead
    // of 1, 0.
    r.reserve = true;
    r.mount = false;
    r.operationCode = 9;
    r.extraInt3 = 10;
    r.eraseFlag = 1;
    r.additionalArgs = {21, 22, 23, 24, 25, 26};
    r.extraReserveId = 30;
    std::strcpy(r.extraReserveText, "resv");
    r.secondReservationValue = 31;
    ASSERT_EQ(
        asWorded(kxclaims::op<&KXMMreserveMount::baseReserveMountVolForDrive>, h, [&](auto op) { return op(h, r); }),
        0);

    const MMReserveMountVolForDriveReq q = reserveSent();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_STREQ(q.hdr.version, "1.0");
    EXPECT_EQ(q.contextId, 900);
    EXPECT_EQ(nth(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ).texts.at("name"), "job-7");
    // This check and the next compare addresses, not characters. The request's name points to
    // another buffer than the caller's, whereas secondText is the caller's own pointer, so that
    // text has to stay alive until the call is over.
    EXPECT_NE(q.name, name) << "the name goes as a copy";
    EXPECT_EQ(q.secondText, stamp) << "the second text goes unchanged";
    EXPECT_EQ(nth(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ).texts.at("reserveText"), "resv");
    const int32_t ints[] = {q.activeVolume,
                            q.volumeId,
                            q.driveId,
                            q.extraInt1,
                            q.extraInt2,
                            q.mountFlags,
                            q.reserve,
                            q.mount,
                            q.operationCode,
                            q.extraInt3,
                            q.eraseFlag,
                            q.extraReserveId,
                            q.secondReservationValue};
    // Pairs with ints by index, and the index is what a failure reports: field 6 is reserve, sent
    // as 1, and field 7 is mount, sent as 0.
    const int32_t expected[] = {1, 2, 3, 4, 5, 6, 1, 0, 9, 10, 1, 30, 31};
    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(ints[i], expected[i]) << "field " << i;
    }
    // The request orders the additional arguments differently from the record: the first three
    // keep their places, the sixth moves up to slot 3, and the fourth and fifth follow it. So 21
    // to 26 arrive as 21, 22, 23, 26, 24, 25.
    const int32_t order[] = {21, 22, 23, 26, 24, 25};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(q.additionalArgs[i], order[i]) << "additional argument slot " << i;
    }
    EXPECT_EQ(q.reserved1, 0);
    EXPECT_EQ(q.reserved6, 0);
}

// A caller that fills in a few fields sends these defaults for the rest, so a changed default
// changes the requests on the wire.
TEST_F(ReserveCore, ParameterRecordsStartAtTheirDefaults) {
    ReserveMountVol_t r;
    EXPECT_EQ(r.name, nullptr);
    EXPECT_EQ(r.activeVolume, -1);
    EXPECT_EQ(r.extraInt3, -1);
    EXPECT_EQ(r.mountFlags, 1);
    EXPECT_EQ(r.operationCode, 2);
    EXPECT_EQ(r.extraReserveId, -1);
    EXPECT_STREQ(r.extraReserveText, "");
    UnReserveUnMountVol_t u;
    EXPECT_EQ(u.flags, 0);
    EXPECT_FALSE(u.catalogue);
    EXPECT_FALSE(u.tapeCopy);
}

// Most fields come from the record, but three come from the handle: setIsIndexRestore gives
// indexRestore 1, and setDriveStateOffline gives driveOffline 1 together with its reason, 12.
TEST_F(ReserveCore, UnreserveSendsItsRecordWithTheHandlesRestoreAndOfflineState) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent, 901);
    h.setIsIndexRestore();
    h.setDriveStateOffline(static_cast<DriveOfflineReasons>(12));
    sim->answer<MMUnreserveUnmountVolFromDriveResp>(
        MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ,
        [](MMUnreserveUnmountVolFromDriveResp& r, kxsim::SimDecoder&) { r.unmountResult = 3; });
    UnReserveUnMountVol_t u;
    // Clears the record first, so that releaseDrive and physicalUnmount, which are not set below,
    // are known to go out as 0.
    std::memset(static_cast<void*>(&u), 0, sizeof(u));
    char name[] = "job";
    char barcode[] = "BC0001";
    u.name = name;
    u.barcode = barcode;
    u.activeVolume = 1;
    u.volumeId = 2;
    u.driveId = 3;
    u.drivePoolId = 4;
    u.extraInt2 = 5;
    u.mountFlags = static_cast<MountFlags>(6);
    u.releaseVolume = true;
    u.unmount = true;
    u.firstReservationValue = 7;
    u.secondReservationValue = 8;
    u.flags = 1;
    u.catalogue = true;
    u.tapeCopy = true;
    ASSERT_EQ(h.baseUnreserveUnmountVolFromDrive(u), 0);

    const MMUnreserveUnmountVolFromDriveReq q = unreserveSent();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.contextId, 901);
    EXPECT_EQ(nth(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ).texts.at("name"), "job");
    EXPECT_EQ(nth(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ).texts.at("barcode"), "BC0001");
    const int32_t ints[] = {q.activeVolume,    q.volumeId,      q.driveId,
                            q.drivePoolId,     q.extraInt2,     q.mountFlags,
                            q.releaseVolume,   q.releaseDrive,  q.unmount,
                            q.physicalUnmount, q.indexRestore,  q.firstReservationValue,
                            q.driveOffline,    q.offlineReason, q.secondReservationValue,
                            q.catalogue,       q.flags,         q.tapeCopy};
    // The run 1, 0, 1, 0, 1 from index 6 on is releaseVolume, releaseDrive, unmount,
    // physicalUnmount and indexRestore. Neighbouring flags differ there, so a shift by one place
    // is caught.
    const int32_t expected[] = {1, 2, 3, 4, 5, 6, 1, 0, 1, 0, 1, 7, 1, 12, 8, 1, 1, 1};
    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(ints[i], expected[i]) << "field " << i;
    }
    EXPECT_EQ(h.getStatus(), KXMM_RM_IDLE) << "no physical unmount: the status stays";
}

// The name is copied before anything is sent or the status is touched, so a failed copy leaves the
// handle as it was built. The failure is reported by the return value and an event;
// startTape2TapeCopy, in contrast, also sets MM_ERR_NO_MEMORY as last error.
TEST_F(ReserveCore, ANameThatCannotBeCopiedSendsNothingAndChangesNothing) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    char name[] = "job";
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "reserve" : "unreserve");
        // The event count below is for one round, so the event of the first round must not carry
        // over into the second.
        KxEventCapture::clear();
        kxsim::failArrayAllocation();
        const int result = which == 0 ? h.reserveMountVol(name, 5, kFlags1) : h.unmountVTLVol(name, 5, 1, kFlags1, 0);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(lastError(h), 0) << "no last error for a failed request text";
        EXPECT_EQ(h.getStatus(), KXMM_RM_IDLE);
        EXPECT_EQ(h.getDriveID(), -1);
    }
    EXPECT_TRUE(sim->requests().empty());
}

// ---- the answer ----

// One field of the data-mover records and where the handle puts it: the source is set to a value of
// its own in the answer, the destination read after the mount.
struct Mapping {
    // Data as well as a label: sourceOf cuts it at " -> ", and rows with the same left part get
    // the same value. Two rows that read one source field must therefore spell that part alike.
    std::string name;
    // Writes the value that belongs to a number into the answer. The number is turned into a value
    // by the row itself, so integers and texts can share one table.
    kxcall::Callable<void(MountResp&, int)> set;
    // Reads the destination from the handle as a string, to be compared with what expected returns
    // for the same number.
    kxcall::Callable<std::string(KXMMreserveMount&)> got;
    kxcall::Callable<std::string(int)> expected;
};

// Picks the record of the answer that a row's member pointer belongs to. The general template has
// no body, so a row for a record type without a specialisation does not build.
template <class S>
S& partOf(MountResp& r);
template <>
REL100MMMediaInfoForDM& partOf(MountResp& r) {
    return r.media;
}
template <>
MMDriveInfoForDM& partOf(MountResp& r) {
    return r.drive;
}
template <>
MMLibInfoForDM& partOf(MountResp& r) {
    return r.library;
}

// The counterpart for the handle's side. The specialisations dereference pointers that are null
// until the first mount, so rows may be read only after one.
template <class D>
D& destinationOf(KXMMreserveMount& h);
template <>
KXMAOMLParams& destinationOf(KXMMreserveMount& h) {
    return *h.getOmlParams();
}
template <>
KXMADriveDetails& destinationOf(KXMMreserveMount& h) {
    return *h.getDriveDetails();
}

// Builds a row for an integer field. Number v becomes 1000 + v, for example 1003 for 3, which
// cannot be mistaken for a field left at 0 or -1. The destination may have a different integer
// type than the source, since both sides are compared as decimal strings.
template <class S, class D, class V>
Mapping number(const char* name, int32_t S::*source, V D::*destination) {
    return {name, [source](MountResp& r, int v) { partOf<S>(r).*source = 1000 + v; },
            [destination](KXMMreserveMount& h) { return std::to_string(destinationOf<D>(h).*destination); },
            [](int v) { return std::to_string(1000 + v); }};
}

// A text of the source's full width less one; the destination holds as much as fits before its
// terminator.
template <class S, size_t N, class D, size_t M>
Mapping text(const char* name, char (S::*source)[N], char (D::*destination)[M]) {
    // Gives each number a character of its own: 'A' + v % 58 runs from 'A' to 'z' and would repeat
    // from the 59th source on. The table has fewer sources than that, so a text copied from the
    // wrong field is recognised.
    return {name, [source](MountResp& r, int v) { fill(partOf<S>(r).*source, static_cast<char>('A' + v % 58)); },
            [destination](KXMMreserveMount& h) {
                // The length is searched within M bytes, so a destination without a terminator
                // reads as M characters and fails the comparison instead of running past the
                // field. With a source of 64 bytes and a destination of 16, the row expects 15
                // characters.
                const char(&field)[M] = destinationOf<D>(h).*destination;
                return std::string(field, strnlen(field, M));
            },
            [](int v) { return std::string(std::min(N, M) - 1, static_cast<char>('A' + v % 58)); }};
}

using M = REL100MMMediaInfoForDM;
using Dr = MMDriveInfoForDM;
using L = MMLibInfoForDM;
using O = KXMAOMLParams;
using X = KXMADriveDetails;

// The mapping from answer to handle as a table. The types of the two member pointers choose the
// records, so a row needs no more than its name and two fields. Some sources feed both
// destinations: drive 26 goes to OML 33 and to details 1, in two rows.
std::vector<Mapping> mappings() {
    std::vector<Mapping> rows = {
        // media -> OML
        text("media 2 -> OML 8", &M::text2, &O::text8),
        text("media 3 -> OML 5", &M::text3, &O::text5),
        number("media 4 -> OML 17", &M::mediaType, &O::mediaType),
        text("media 7 -> OML 9", &M::text7, &O::text9),
        number("media 9 -> OML 3", &M::volumeId, &O::volumeId),
        number("media 15 -> OML 13", &M::value15, &O::value13),
        number("media 17 -> OML 15", &M::value17, &O::value15),
        number("media 18 -> OML 7", &M::value18, &O::value7),
        number("media 21 -> OML 26", &M::value21, &O::value26),
        number("media 22 -> OML 4", &M::blockSizeKB, &O::blockSizeKB),
        number("media 40 -> OML 31", &M::webStorageDeviceTypeId, &O::deviceTypeId),
        number("media 41 -> OML 27", &M::value41, &O::value27),
        text("media 42 -> OML 14", &M::text42, &O::text14),
        text("media 43 -> OML 28", &M::text43, &O::text28),
        text("media 44 -> OML 29", &M::text44, &O::text29),
        text("media 45 -> OML 23", &M::text45, &O::text23),
        text("media 46 -> OML 24", &M::text46, &O::text24),
        text("media 47 -> OML 25", &M::text47, &O::text25),
        number("media 48 -> OML 22", &M::value48, &O::value22),
        number("media 52 -> OML 11", &M::value52, &O::value11),
        // drive -> OML
        number("drive 1 -> OML 35", &Dr::driveId, &O::driveId),
        number("drive 5 -> OML 18", &Dr::typeCode, &O::driveTypeCode),
        text("drive 16 -> OML 34", &Dr::text16, &O::text34),
        number("drive 23 -> OML 37", &Dr::value23, &O::value37),
        number("drive 25 -> OML 36", &Dr::value25, &O::value36),
        number("drive 26 -> OML 33", &Dr::value26, &O::value33),
        text("drive 29 -> OML 2", &Dr::mountPoint, &O::mountPoint),
        number("drive 32 -> OML 16", &Dr::drivePoolType, &O::drivePoolType),
        text("drive 37 -> OML 21", &Dr::text37, &O::text21),
        text("drive 38 -> OML 19", &Dr::text38, &O::text19),
        text("drive 39 -> OML 20", &Dr::text39, &O::text20),
        // library -> OML
        number("library 9 -> OML 30", &L::value9, &O::value30),
        number("library 14 -> OML 32", &L::libraryAttributes, &O::libraryAttributes),
        number("library 15 -> OML 38", &L::extendedLibraryAttributes, &O::extendedLibraryAttributes),
        // drive -> details
        number("drive 26 -> details 1", &Dr::value26, &X::value1),
        text("drive 27 -> details 2", &Dr::text27, &X::text2),
        number("drive 1 -> details 3", &Dr::driveId, &X::driveId),
        text("drive 2 -> details 4", &Dr::text2, &X::text4),
        text("drive 3 -> details 5", &Dr::text3, &X::text5),
        number("drive 5 -> details 6", &Dr::typeCode, &X::typeCode),
        text("drive 29 -> details 8", &Dr::mountPoint, &X::mountPoint),
        text("drive 28 -> details 9", &Dr::text28, &X::text9),
        number("drive 32 -> details 10", &Dr::drivePoolType, &X::drivePoolType),
        text("drive 6 -> details 11 (15 characters)", &Dr::text6, &X::text11),
        text("drive 7 -> details 12", &Dr::text7, &X::text12),
        text("drive 37 -> details 14", &Dr::text37, &X::text14),
        text("drive 38 -> details 15", &Dr::text38, &X::text15),
        text("drive 39 -> details 16", &Dr::text39, &X::text16),
        text("drive 35 -> details 17 (255 characters)", &Dr::text35, &X::text17),
        text("drive 16 -> details 20", &Dr::text16, &X::text20),
        number("drive 25 -> details 21", &Dr::value25, &X::value21),
        number("drive 23 -> details 22", &Dr::value23, &X::value22),
        number("media 4 -> details 23", &M::mediaType, &X::mediaType),
        number("library 14 -> details 24", &L::libraryAttributes, &X::libraryAttributes),
        number("drive 31 -> details 25", &Dr::value31, &X::value25),
        number("drive 34 -> details 26", &Dr::value34, &X::value26),
        number("drive 19 -> details 27", &Dr::value19, &X::value27),
        number("library 17 -> details 28", &L::value17, &X::value28),
        number("library 18 -> details 29", &L::value18, &X::value29),
        number("library 15 -> details 30", &L::extendedLibraryAttributes, &X::extendedLibraryAttributes),
    };
    // The library type's first int goes to OML 12 and details 7.
    rows.push_back(
        {"library 19 -> OML 12 and details 7", [](MountResp& r, int v) { r.library.typeInfo.values[0] = 1000 + v; },
         [](KXMMreserveMount& h) {
             // This row is written out by hand because a member pointer cannot name an element of
             // the array inside typeInfo. It reads both destinations into one string, so that
             // either one being wrong fails the row.
             return std::to_string(h.getOmlParams()->value12) + "/" + std::to_string(h.getDriveDetails()->libraryType);
         },
         [](int v) { return std::to_string(1000 + v) + "/" + std::to_string(1000 + v); }});
    return rows;
}

// The source of a row ("drive 26" of "drive 26 -> OML 33"), keyed apart for numbers and texts.
std::string sourceOf(const Mapping& row) { return row.name.substr(0, row.name.find(" -> ")); }

// Numbers the sources, lets the mount answer set them, mounts once, then reads every destination
// back. Because the values differ between sources, a field filled from a neighbour's source fails
// as surely as one not filled.
TEST_F(ReserveCore, MountAnswerFillsTheOmlParametersAndDriveDetailsFieldByField) {
    const std::vector<Mapping> rows = mappings();
    // Every source field gets a value of its own; rows that share a source share it.
    std::map<std::string, int> values;
    std::vector<int> valueOf;
    for (const Mapping& row : rows) {
        const std::string source = sourceOf(row);
        auto found = values.find(source);
        // A source seen before keeps its number, a new one takes the next free number. "media 2"
        // gets 0 and "media 3" gets 1; "drive 26" gets 25 at its OML row and 25 again at its
        // details row, so both expect 1025.
        const int v = found != values.end() ? found->second : static_cast<int>(values.size());
        // Has no effect for a source already in the map. It must come after v is computed, because
        // the size of the map is the next number.
        values.emplace(source, v);
        valueOf.push_back(v);
    }
    // The script refers to rows and valueOf instead of copying them, so the mount has to take
    // place while both are alive.
    answerMount([&rows, &valueOf](MountResp& r, kxsim::SimDecoder&) {
        for (size_t i = 0; i < rows.size(); ++i) {
            // A source with two rows is set twice, to the same value, so the order of the rows
            // does not matter.
            rows[i].set(r, valueOf[i]);
        }
    });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    char name[] = "job";
    ASSERT_EQ(h.reserveMountVol(name, 77, kFlags1), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].got(h), rows[i].expected(valueOf[i]));
    }
    // Fields of the OML parameters that no record feeds stay empty.
    const KXMAOMLParams& oml = *h.getOmlParams();
    EXPECT_EQ(oml.value1, 0);
    EXPECT_STREQ(oml.text6, "");
    EXPECT_STREQ(oml.text10, "");
    EXPECT_EQ(oml.value39, 0);
    EXPECT_EQ(oml.value40, 0);
}

// ---- accessors ----

struct Accessor {
    const char* name;
    // Results are widened to long long, so that flags, ints and the 64-bit byte count fit one
    // table.
    kxcall::Callable<long long(KXMMreserveMount&)> read;
    // The result expected on a new handle, before any mount; after is the one expected from the
    // same handle once the mount has filled the records.
    long long before;
    long long after;
};

// Runs one table twice over the same handle, before and after its first mount. Drive 31 and drive
// pool 41 are not set in the script below; they come from the fixture's plain answer, and volume
// 77 is the one asked for.
TEST_F(ReserveCore, AccessorsServeFallbacksUntilTheFirstMountAndTheRecordsAfter) {
    answerMount([](MountResp& r, kxsim::SimDecoder&) {
        r.media.mediaType = 8;
        // Delivered in MB but read in KB: getFreeBytesKB is expected to give 5 * 1024 = 5120.
        r.media.freeSpaceMB = 5;
        r.media.blockSizeKB = 64;
        r.media.chunkSizeMB = 4;
        r.media.mediaGroupLibraryId = 12;
        r.media.mountPathId = 13;
        // The type matters for another accessor: with 7 here the web-storage device type id, 16,
        // is handed out, whereas TextAccessorsReadTheMountedRecords uses 3 and gets -1.
        r.media.mountPathType = 7;
        r.media.mountPathAttributes = 14;
        r.media.numFilesOnVolume = 15;
        r.media.webStorageDeviceTypeId = 16;
        // Flag value 2 asks for hardware encryption but does not let the media explorer read
        // encrypted chunks, hence 1 and 0 in the two rows for them.
        r.media.encryptionFlags = 2;
        r.drive.readThroughput = 21;
        r.drive.writeThroughput = 22;
        // Needs more than 32 bits, and its low 32 bits are zero, so a value narrowed on the way
        // would come out as 0.
        r.drive.totalDataWritten = 1LL << 40;
        r.drive.drivePoolType = 23;
        r.drive.cachedFileMarks = 24;
        r.drive.cachedFileMarkValue = 25;
        r.library.libraryAttributes = 26;
        r.library.extendedLibraryAttributes = 27;
        r.store.storeId = 28;
        r.store.minSIEntityAge = 29;
        r.store.signatureType = 30;
    });
    const std::vector<Accessor> accessors = {
        {"getDriveID", [](KXMMreserveMount& h) { return h.getDriveID(); }, -1, 31},
        {"getDrivePoolID", [](KXMMreserveMount& h) { return h.getDrivePoolID(); }, -1, 41},
        {"getVolumeID", [](KXMMreserveMount& h) { return h.getVolumeID(); }, -1, 77},
        {"getMedType", [](KXMMreserveMount& h) { return h.getMedType(); }, -1, 8},
        {"getFreeBytesKB", [](KXMMreserveMount& h) { return h.getFreeBytesKB(); }, -1, 5120},
        {"getBlockSizeKB", [](KXMMreserveMount& h) { return h.getBlockSizeKB(); }, -1, 64},
        {"getChunkSizeMB", [](KXMMreserveMount& h) { return h.getChunkSizeMB(); }, -1, 4},
        {"getMediaGroupLibraryId", [](KXMMreserveMount& h) { return h.getMediaGroupLibraryId(); }, -1, 12},
        {"getMountPathId", [](KXMMreserveMount& h) { return h.getMountPathId(); }, -1, 13},
        {"getMountPathType", [](KXMMreserveMount& h) { return h.getMountPathType(); }, -1, 7},
        {"getMountPathAttributes", [](KXMMreserveMount& h) { return h.getMountPathAttributes(); }, -1, 14},
        {"getNumFilesOnVolume", [](KXMMreserveMount& h) { return h.getNumFilesOnVolume(); }, -1, 15},
        {"getDeviceTypeIdForWebStorageMedia", [](KXMMreserveMount& h) { return h.getDeviceTypeIdForWebStorageMedia(); },
         -1, 16},
        {"getReadThroughput", [](KXMMreserveMount& h) { return h.getReadThroughput(); }, -1, 21},
        {"getWriteThroughput", [](KXMMreserveMount& h) { return h.getWriteThroughput(); }, -1, 22},
        {"getTotalDataWritten", [](KXMMreserveMount& h) { return h.getTotalDataWritten(); }, -1, 1LL << 40},
        {"getDrivePoolType", [](KXMMreserveMount& h) { return h.getDrivePoolType(); }, -1, 23},
        {"getLibraryAttributes", [](KXMMreserveMount& h) { return h.getLibraryAttributes(); }, 0, 26},
        {"getExtendedLibraryAttributes", [](KXMMreserveMount& h) { return h.getExtendedLibraryAttributes(); }, 0, 27},
        {"getSIDBStoreId", [](KXMMreserveMount& h) { return h.getSIDBStoreId(); }, -1, 28},
        {"getMinimumAgeOfSIEntity", [](KXMMreserveMount& h) { return h.getMinimumAgeOfSIEntity(); }, -1, 29},
        {"getSIDBSignatureType", [](KXMMreserveMount& h) { return h.getSIDBSignatureType(); }, -1, 30},
        {"getNumCachedFileMarkOnVolume",
         [](KXMMreserveMount& h) {
             // Packs the return code and both outputs into one number. After a mount this is 24 *
             // 100 + 25 = 2425. Before it, a return of -1 with both outputs still at -5 gives
             // -1000 - 5 - 5 = -1010, so the row also checks that a failed call leaves the outputs
             // alone.
             long count = -5;
             int value = -5;
             const int rc = h.getNumCachedFileMarkOnVolume(count, value);
             return rc == 0 ? count * 100 + value : rc * 1000 + count + value;
         },
         -1010, 2425},
        {"shouldUseHardwareEncryption", [](KXMMreserveMount& h) { return h.shouldUseHardwareEncryption(); }, 0, 1},
        {"shouldAllowMediaExplorerToReadEncryptedChunks",
         [](KXMMreserveMount& h) { return h.shouldAllowMediaExplorerToReadEncryptedChunks(); }, 0, 0},
        {"pointers",
         [](KXMMreserveMount& h) {
             // Counts the pointers that are not null. The sum must be 0 before the mount and 11
             // after it, so one accessor that strays from the others fails the row.
             return (h.getMediaInfoForDM() != nullptr) + (h.getDriveInfoForDM() != nullptr) +
                    (h.getLibInfoForDM() != nullptr) + (h.getSIDBStoreInfo() != nullptr) +
                    (h.getOmlParams() != nullptr) + (h.getDriveDetails() != nullptr) +
                    (h.getSIDBMediaAgentName() != nullptr) + (h.getSIDBMediaAgentHostName() != nullptr) +
                    (h.getSIDBAccessPath() != nullptr) + (h.getSIDBPathUserName() != nullptr) +
                    (h.getSIDBPathPassword() != nullptr);
         },
         0, 11},
    };
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    for (const Accessor& a : accessors) {
        SCOPED_TRACE(std::string("before: ") + a.name);
        EXPECT_EQ(a.read(h), a.before);
    }
    // Unlike the pointer accessors in the table, these two return an empty string before the first
    // mount, not null.
    EXPECT_STREQ(h.GetClientName(), "");
    EXPECT_STREQ(h.getVerifyString(), "");
    std::string out = "kept";
    EXPECT_EQ(h.getVolumeName(out), -1);
    // Without valid records getMntPnt fails before it writes, so the caller's text survives. That
    // differs from a buffer that is too small, where the call also returns -1 but leaves a cut
    // text.
    char buffer[16] = "kept";
    EXPECT_EQ(h.getMntPnt(buffer, sizeof(buffer)), -1);
    EXPECT_STREQ(buffer, "kept");

    char name[] = "job";
    ASSERT_EQ(h.reserveMountVol(name, 77, kFlags1), 0);
    for (const Accessor& a : accessors) {
        SCOPED_TRACE(std::string("after: ") + a.name);
        EXPECT_EQ(a.read(h), a.after);
    }
    // An unreserve keeps the records of the volume mounted last.
    ASSERT_EQ(h.releaseVol(name, 77, 0), 0);
    EXPECT_EQ(h.getDriveID(), 31);
}

// Three flags turn hardware encryption on: 1, 2 and 8. Of these, 1 also opens encrypted chunks to
// the media explorer and 8 also covers the chunk map trailer. The flags 4 and 16 just describe
// what is on the volume already. The last case, 20 = 16 + 4, shows that the bits are tested singly
// and not compared as a whole.
TEST_F(ReserveCore, EncryptionFlagsAnswerBitByBit) {
    struct Case {
        int32_t flags;
        bool useHardware, explorer, hwChunks, trailer, hwTrailers;
    };
    const Case cases[] = {
        {1, true, true, false, false, false},   {2, true, false, false, false, false},
        {4, false, false, true, false, false},  {8, true, false, false, true, false},
        {16, false, false, false, false, true}, {20, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The script refers to the loop's current case, so the mount that uses it has to happen in
        // the same round.
        answerMount([&c](MountResp& r, kxsim::SimDecoder&) { r.media.encryptionFlags = c.flags; });
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        char name[] = "job";
        ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
        EXPECT_EQ(h.shouldUseHardwareEncryption(), c.useHardware);
        EXPECT_EQ(h.shouldAllowMediaExplorerToReadEncryptedChunks(), c.explorer);
        EXPECT_EQ(h.doesVolumeHaveHardwareEncryptedChunk(), c.hwChunks);
        EXPECT_EQ(h.shouldEncryptChunkMapTrailer(), c.trailer);
        EXPECT_EQ(h.doesVolumeHaveHardwareEncryptedTrailers(), c.hwTrailers);
    }
}

// Covers accessors that return text, with the ways they refuse: an empty volume name and a mount
// path type without a device type give -1, and a refused call leaves the caller's string as it
// was.
TEST_F(ReserveCore, TextAccessorsReadTheMountedRecords) {
    answerMount([](MountResp& r, kxsim::SimDecoder&) {
        r.media.mountPathType = 3;
        // Present in the answer on purpose: the accessor must hold it back because of the mount
        // path type, not because the field is empty.
        r.media.webStorageDeviceTypeId = 16;
        std::strcpy(r.media.userName, "user");
        std::strcpy(r.media.mountPath, "/mnt/path");
        std::strcpy(r.store.accessPath, "/sidb");
        std::strcpy(r.store.mediaAgentHostName, "ma.host");
        // The service may fill a field to its last byte.
        fill(r.store.pathUserName, 'u');
        // fill stops one byte short of the end, so this line takes away the terminator. The handle
        // must hand out a terminated text all the same, one character shorter than the field.
        r.store.pathUserName[sizeof(r.store.pathUserName) - 1] = 'u';
    });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    std::string clip = "kept";
    EXPECT_EQ(h.getVolumeCClip(clip), -1) << "an empty volume name, whether or not the records are valid";
    char name[] = "job";
    ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
    EXPECT_EQ(h.getDeviceTypeIdForWebStorageMedia(), -1) << "only web-storage media have a device type";
    EXPECT_STREQ(h.getUserName(), "user");
    EXPECT_EQ(h.getVolumeName(clip), -1);
    EXPECT_EQ(h.getVolumeCClip(clip), -1);
    // Neither of the two failed calls above has written to the string; the mount path, read next,
    // is the first to replace it.
    EXPECT_EQ(clip, "kept");
    EXPECT_EQ(h.getMountPathCClip(clip), 0);
    EXPECT_EQ(clip, "/mnt/path");
    EXPECT_STREQ(h.getSIDBAccessPath(), "/sidb");
    EXPECT_STREQ(h.getSIDBMediaAgentHostName(), "ma.host");
    EXPECT_EQ(std::strlen(h.getSIDBPathUserName()), sizeof(MMIdxSIDBStoreInfo::pathUserName) - 1);
}

// The size passed counts the terminator. "/dev/nst10" has 10 characters and needs 11 bytes; given
// 10, the call writes the first 9 and a terminator and returns -1. A caller must therefore check
// the result, since the cut text looks like a valid path.
TEST_F(ReserveCore, MountPointFitsOrIsCutAndTheMountPathServesPathMedia) {
    struct Case {
        const char* name;
        int32_t mediaType;
        unsigned size;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {"fits", 8, 11, 0, "/dev/nst10"},
        {"one short", 8, 10, -1, "/dev/nst1"},
        {"path media", MM_MEDIA_TYPE_MOUNT_PATH, 64, 0, "/mnt/disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerMount([&c](MountResp& r, kxsim::SimDecoder&) {
            // The media type decides which of the two paths set below is served: for
            // MM_MEDIA_TYPE_MOUNT_PATH the media's mount path, for type 8 the drive's mount point.
            r.media.mediaType = c.mediaType;
            std::strcpy(r.drive.mountPoint, "/dev/nst10");
            std::strcpy(r.media.mountPath, "/mnt/disk");
        });
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        char name[] = "job";
        ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
        char buffer[64];
        // Filled with non-zero bytes, so that the end of the text found by the comparison is the
        // terminator the call wrote.
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(h.getMntPnt(buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(h.getMntPnt(buffer, 0), -1) << "no room for a terminator";
    }
}

// setVolumeID writes into the media record, but getVolumeID answers -1 as long as the records are
// not valid, whatever has been set.
TEST_F(ReserveCore, SetVolumeIdShowsOnceTheRecordsAreValid) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    h.setVolumeID(7);
    EXPECT_EQ(h.getVolumeID(), -1);
    char name[] = "job";
    ASSERT_EQ(h.mountVol(name, -1, kFlags1), 0);
    // Set again because the mount's answer has replaced the media record in the meantime.
    h.setVolumeID(7);
    EXPECT_EQ(h.getVolumeID(), 7);
    EXPECT_EQ(h.getMediaInfoForDM()->volumeId, 7);
}

// ---- the answer's texts and errors ----

TEST_F(ReserveCore, VerifyTextIsKeptToItsFieldAndTheClosingTextToItsOwn) {
    answerMount([](MountResp& r, kxsim::SimDecoder& d) {
        fill(r.verifyText, 'v');
        // Overwrites the last byte that fill leaves free, so the handle has to end the text
        // itself: 2047 characters and a terminator.
        r.verifyText[sizeof(r.verifyText) - 1] = 'v';  // no terminator in the field
        // Reached through a pointer and longer than the verify text. The length checked below
        // shows that the verify text ends where it should with this one in the same answer.
        d.text(&r.closingText, std::string(3000, 'c'));
    });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    char name[] = "job";
    ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
    EXPECT_EQ(std::strlen(h.getVerifyString()), 2047u);
}

// An answer that reports an error still arrived whole, so its records are taken over and count as
// valid. The return value and the status tell of the failure; the accessors do not, and they go on
// to serve the volume and drive of the failed mount.
TEST_F(ReserveCore, ServiceErrorOnAMountStillDeliversTheRecordsWithStatusMountFailed) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    sim->replyServiceError(44, "no drive");
    char name[] = "job";
    EXPECT_EQ(h.reserveMountVol(name, 77, kFlags1), -1);
    std::string text;
    EXPECT_EQ(lastError(h, &text), 44);
    EXPECT_EQ(text, "no drive");
    EXPECT_EQ(h.getStatus(), KXMM_RM_MOUNT_FAILED);
    ASSERT_NE(h.getMediaInfoForDM(), nullptr);
    EXPECT_EQ(h.getMediaInfoForDM()->volumeId, 77);
    EXPECT_EQ(h.getOmlParams()->driveId, 31) << "the OML parameters are rebuilt all the same";
    EXPECT_TRUE(h.isCurVolReserved());
}

// The opposite of a service error: no answer arrived, so there is nothing to take over. The handle
// keeps serving the records of the earlier mount, while the status already says that the latest
// one failed.
TEST_F(ReserveCore, TransportFailureOnAMountLeavesTheRecordsAsTheyWere) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    char name[] = "job";
    ASSERT_EQ(h.reserveMountVol(name, 77, kFlags1), 0);
    // Drive 99 would appear in the checks below if the handle read records from the exchange that
    // failed.
    answerMount([](MountResp& r, kxsim::SimDecoder&) { r.drive.driveId = 99; });
    sim->failReceive(129);
    EXPECT_EQ(h.reserveMountVol(name, 78, kFlags1), -1);
    EXPECT_EQ(lastError(h), MM_ERR_RECEIVE);
    EXPECT_EQ(h.getStatus(), KXMM_RM_MOUNT_FAILED);
    EXPECT_EQ(h.getDriveID(), 31);
    EXPECT_EQ(h.getOmlParams()->driveId, 31);
}

// The status follows mounts and physical unmounts. A reserve without a mount leaves it alone on
// success, on a service error and on a failed receive, and so does a release, which is why the 42
// set by hand is still there after four calls.
TEST_F(ReserveCore, ReserveWithoutMountAndUnreserveWithoutPhysicalUnmountLeaveTheStatus) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    h.SetStatus(42);
    char text[] = "r";
    EXPECT_EQ(h.reserveActiveVolDrive(1, text), 0);
    sim->replyServiceError(5, "x");
    EXPECT_EQ(h.reserveActiveVolDrive(1, text), -1);
    sim->failReceive(129);
    EXPECT_EQ(h.reserveActiveVolDrive(1, text), -1);
    EXPECT_EQ(h.releaseVol(text, 1, 0), 0);
    EXPECT_EQ(h.getStatus(), 42);
}

// A physical unmount does move the status: to unmounted on success, and to unmount failed both
// when the service refuses and when no answer arrives.
TEST_F(ReserveCore, PhysicalUnmountGoesUnmountedOrFailedAndTakesTheUnmountResult) {
    sim->answer<MMUnreserveUnmountVolFromDriveResp>(
        MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ,
        [](MMUnreserveUnmountVolFromDriveResp& r, kxsim::SimDecoder&) { r.unmountResult = 9; });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    EXPECT_EQ(h.physicalUnmountVol(5, kFlags1), 0);
    EXPECT_EQ(h.getStatus(), KXMM_RM_UNMOUNTED);

    sim->replyServiceError(17, "busy");
    EXPECT_EQ(h.physicalUnmountVol(5, kFlags1), -1);
    EXPECT_EQ(h.getStatus(), KXMM_RM_UNMOUNT_FAILED);
    EXPECT_EQ(lastError(h), 17);

    // The refusal above has left the status at KXMM_RM_UNMOUNT_FAILED. Resetting it makes sure
    // that the next check sees the value set by the failed receive.
    h.SetStatus(0);
    sim->failReceive(129);
    EXPECT_EQ(h.physicalUnmountVol(5, kFlags1), -1);
    EXPECT_EQ(h.getStatus(), KXMM_RM_UNMOUNT_FAILED);
    EXPECT_EQ(lastError(h), MM_ERR_RECEIVE) << "the transport's error stays after the header check";
}

// The limit lies between -1 and 0: -1 stands for no volume and is not stored, while 0 is an id
// like others and is stored.
TEST_F(ReserveCore, VolumeIdOfARequestIsTakenOnlyWhenItIsAVolume) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    char name[] = "job";
    ASSERT_EQ(h.mountActiveVol(name, 1, kFlags1), 0);
    const MMReserveMountVolForDriveReq q = reserveSent();
    EXPECT_EQ(q.volumeId, -1);
    // catalogueMedia sends the handle's own volume id in its catalogue request: -1 kept, 0 taken.
    AdditionalArgs_t args;
    int drive = 0;
    ASSERT_EQ(h.catalogueMedia(-1, drive, -1, name, args), 0);
    EXPECT_EQ(sim->lastOf(MM_TAPE_CATALOG_REQ)->as<MMTapeCatalogReq>().volumeId, -1);
    // Nothing but the argument differs from the call above, so the 0 in the catalogue request
    // comes from it.
    ASSERT_EQ(h.catalogueMedia(0, drive, -1, name, args), 0);
    EXPECT_EQ(sim->lastOf(MM_TAPE_CATALOG_REQ)->as<MMTapeCatalogReq>().volumeId, 0);
}

// ---- receive time-outs ----

TEST_F(ReserveCore, DriveValidationAndEraseWithoutTheOptionWaitWithoutLimit) {
    struct Case {
        const char* name;
        kxcall::Callable<int(KXMMreserveMount&)> call;
        int timeout;
    };
    // The lambdas hold a reference to this one object, so it has to outlive the loop that calls
    // them.
    AdditionalArgs_t args;
    const std::vector<Case> cases = {
        {"validate", [&args](KXMMreserveMount& h) { return h.validate(1, 2, 3, args); }, -1},
        {"validateMountPath",
         [&args](KXMMreserveMount& h) { return h.validateMountPath(1, 2, 3, args, std::string("/mnt")); }, -1},
        {"erase 0", [](KXMMreserveMount& h) { return h.eraseMedia(3, false); }, -1},
        {"erase 1", [](KXMMreserveMount& h) { return h.eraseMedia(3, true); }, 7200},
        {"readOML", [](KXMMreserveMount& h) { return h.readOML(3); }, 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list of time-outs, so that its front is the first receive of this case.
        sim->clearRecords();
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        ASSERT_EQ(c.call(h), 0);
        // Stops the test here if nothing was received, because front() on an empty list is
        // undefined.
        ASSERT_FALSE(sim->receiveTimeouts().empty());
        EXPECT_EQ(sim->receiveTimeouts().front(), c.timeout);
    }
}

// ---- the next volume ----

TEST_F(ReserveCore, HandedOverNextVolumeIsTakenWithoutMessagesUntilReservingAgain) {
    // The handle has two modes. In ordinary mode a mount and a release are messages to the
    // service. After doNotReserveNextVolume a mount copies the handed-over records and a release
    // skips its request, until reserveNextVolume switches back.
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    char name[] = "job";
    // Gives the store record a value, so that its zeroing by the takeover can be seen later.
    answerMount([](MountResp& r, kxsim::SimDecoder&) { r.store.storeId = 5; });
    ASSERT_EQ(h.reserveMountVol(name, 77, kFlags1), 0);
    EXPECT_TRUE(h.isCurVolReserved());
    EXPECT_EQ(h.getSIDBStoreId(), 5);

    // The braces zero the records, so the fields not set below are 0 and the key pointer is null.
    REL100MMMediaInfoForDM media{};
    MMDriveInfoForDM drive{};
    MMLibInfoForDM library{};
    media.volumeId = 88;
    drive.driveId = 32;
    library.libraryAttributes = 6;
    h.doNotReserveNextVolume(&media, &drive, &library);
    EXPECT_FALSE(h.isNextVolToBeReserved());
    // Drops the requests of the first mount, so that the check for an empty list covers the two
    // takeovers alone.
    sim->clearRecords();

    // Taken over twice, without a message; the unreserves are skipped.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The round before ends in KXMM_RM_UNMOUNTED. With the status reset, KXMM_RM_MOUNTED below
        // has to come from this round's takeover.
        h.SetStatus(0);
        EXPECT_EQ(h.reserveMountVol(name, 88, kFlags1), 0);
        EXPECT_EQ(h.getStatus(), KXMM_RM_MOUNTED);
        // The handle did not reserve this volume itself, which fits the release further down
        // sending no request.
        EXPECT_FALSE(h.isCurVolReserved());
        EXPECT_EQ(h.getDriveID(), 32);
        EXPECT_EQ(h.getVolumeID(), 88);
        EXPECT_EQ(h.getLibraryAttributes(), 6);
        EXPECT_EQ(h.getOmlParams()->driveId, 32);
        EXPECT_EQ(h.getSIDBStoreId(), 0) << "the store record is zeroed";
        EXPECT_STREQ(h.getSIDBAccessPath(), "");
        EXPECT_EQ(h.unmountUnreserveVol(name, 88, 0, kFlags1), 0);
        EXPECT_EQ(h.getStatus(), KXMM_RM_UNMOUNTED);
    }
    EXPECT_TRUE(sim->requests().empty());

    // Reserving the next volume again sends both requests again, with the reservation values of the
    // takeover.
    h.reserveNextVolume();
    EXPECT_EQ(h.reserveMountVol(name, 89, kFlags1), 0);
    // One request, counted since the records were cleared: the takeovers have added none.
    EXPECT_EQ(reserves(), 1u);
    EXPECT_TRUE(h.isCurVolReserved());
    EXPECT_EQ(h.unmountUnreserveVol(name, 89, 0, kFlags1), 0);
    EXPECT_EQ(unreserves(), 1u);
}

// The sequence is an ordinary reserve, a takeover, and then an ordinary mount whose request shows
// what the handle still holds. After the takeover it sends -1 as second reservation value, so the
// first volume's reservation is not mentioned in a request for another.
TEST_F(ReserveCore, TakeoverResetsTheReservationValues) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    char name[] = "job";
    ASSERT_EQ(h.reserveMountVol(name, 77, kFlags1), 0);
    REL100MMMediaInfoForDM media{};
    MMDriveInfoForDM drive{};
    MMLibInfoForDM library{};
    h.doNotReserveNextVolume(&media, &drive, &library);
    ASSERT_EQ(h.reserveMountVol(name, 77, kFlags1), 0);
    h.reserveNextVolume();
    ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
    // Index 1 although three mounts were asked for: the takeover between the two ordinary ones
    // sent no request.
    EXPECT_EQ(reserveSent(1).secondReservationValue, -1);
}

// A null media record is logged with the failed condition, the class and the method, and the call
// returns without switching modes. The next mount therefore goes to the service.
TEST_F(ReserveCore, NullRecordIsReportedAndChangesNothing) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    MMDriveInfoForDM drive{};
    MMLibInfoForDM library{};
    KxLogCapture::clear();
    h.doNotReserveNextVolume(nullptr, &drive, &library);
    EXPECT_TRUE(KxLogCapture::contains("mediaInfoForDM != NULL"));
    EXPECT_TRUE(KxLogCapture::contains("KXMMreserveMount"));
    EXPECT_TRUE(KxLogCapture::contains("doNotReserveNextVolume"));
    EXPECT_TRUE(h.isNextVolToBeReserved());
    char name[] = "job";
    ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
    EXPECT_EQ(reserves(), 1u) << "still in ordinary mode";
}

// The media record holds the key as a bare pointer, so copying the record would copy the address
// alone. The test follows the key through a mount, two takeovers, a further mount and the end of
// the handle, and expects the handle to own a text of its own at each stage.
TEST_F(ReserveCore, KeyTextsAreTheHandlesOwnThroughMountTakeoverMountAndDestruction) {
    answerMount([](MountResp& r, kxsim::SimDecoder& d) { d.text(&r.media.hardwareEncryptionKey, "service-key"); });
    char name[] = "job";
    {
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
        EXPECT_STREQ(h.getMediaHardwareEncryptionKey(), "service-key");
        EXPECT_TRUE(h.isEncryptionSharedOnMedia());

        {
            // The caller's key text dies right after the hand-over: the handle must not keep it.
            std::string callerKey = "caller-key";
            REL100MMMediaInfoForDM media{};
            MMDriveInfoForDM drive{};
            MMLibInfoForDM library{};
            // Points into the string's own buffer, which is gone at the end of this block.
            media.hardwareEncryptionKey = callerKey.data();
            h.doNotReserveNextVolume(&media, &drive, &library);
            // Changes the text before the string is destroyed, so that a handle which kept the
            // pointer is unlikely to go on reading "caller-key" by luck.
            callerKey.assign("overwritten");
        }
        ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
        EXPECT_STREQ(h.getMediaHardwareEncryptionKey(), "caller-key");
        // A second takeover of the same set. It needs the key again, so the first takeover must
        // copy it and leave the stored one in place.
        ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
        EXPECT_STREQ(h.getMediaHardwareEncryptionKey(), "caller-key") << "the next set is taken over again";

        h.reserveNextVolume();
        // Back in ordinary mode, the service's key replaces the one taken over.
        ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
        EXPECT_STREQ(h.getMediaHardwareEncryptionKey(), "service-key");
    }
    // An empty key is no shared encryption; a mount without one clears it.
    answerMount([](MountResp& r, kxsim::SimDecoder& d) { d.text(&r.media.hardwareEncryptionKey, ""); });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
    EXPECT_FALSE(h.isEncryptionSharedOnMedia());
    // Answers without a key. The getter must then return null, not the key text left by the mount
    // before.
    answerMount();
    ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
    EXPECT_EQ(h.getMediaHardwareEncryptionKey(), nullptr);
}

// The key is copied after the answer has arrived, so unlike a failed copy of the name, this
// failure comes when the request is already out. The records stay invalid, their accessors return
// null, and the status is neither mounted nor failed.
TEST_F(ReserveCore, KeyTextThatCannotBeCopiedFailsTheMountWithoutValidRecords) {
    answerMount([](MountResp& r, kxsim::SimDecoder& d) { d.text(&r.media.hardwareEncryptionKey, "key"); });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    char name[] = "job";
    KxEventCapture::clear();
    kxsim::failArrayAllocation(2);  // the name's copy succeeds, the key's fails
    EXPECT_EQ(h.mountVol(name, 77, kFlags1), -1);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(h.getMediaInfoForDM(), nullptr);
    EXPECT_EQ(h.getStatus(), KXMM_RM_MOUNTING) << "the status stays as the request left it";
}

// The parameter records start defined in every field the handle sends, whatever memory they are built
// in: the erase flag chooses the mount's receive time-out.
TEST_F(ReserveCore, ParameterRecordsStartWithEveryFieldSet) {
    alignas(ReserveMountVol_t) unsigned char mountBytes[sizeof(ReserveMountVol_t)];
    std::memset(mountBytes, 0x5A, sizeof(mountBytes));
    // Without parentheses after the type, the new expression does not zero the object first, so a
    // member without an initialiser would keep the 0x5A bytes and be noticed. The buffer is
    // aligned by hand because a plain byte array need not suit the record.
    ReserveMountVol_t* r = new (mountBytes) ReserveMountVol_t;
    char name[] = "job";
    r->name = name;
    // An erase is the operation whose receive time-out depends on eraseFlag, so a leftover byte in
    // that field would change how long the mount waits, not just what it sends.
    r->operationCode = MM_RESERVE_OP_ERASE_MEDIA;
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    ASSERT_EQ(h.baseReserveMountVolForDrive(*r), 0);
    EXPECT_EQ(reserveSent().eraseFlag, 0);
    EXPECT_EQ(sim->receiveTimeouts().back(), -1) << "an erase without the flag waits without a time limit";

    alignas(MountAndSearchParams) unsigned char searchBytes[sizeof(MountAndSearchParams)];
    std::memset(searchBytes, 0x5A, sizeof(searchBytes));
    // Built the same way and for the same reason: the request sent below shows the values of
    // fields that the test has not touched.
    MountAndSearchParams* params = new (searchBytes) MountAndSearchParams;
    MountAndSearchResp found;
    ASSERT_EQ(h.mountAndSearchBlindMedia(*params, found), 0);
    const auto q = sim->last().as<MMSearchMediaBlindLibReq>();
    EXPECT_STREQ(q.param3, "");
    EXPECT_EQ(q.param8, 0);
    // An object placed in a byte array is not destroyed along with it, so its destructor has to be
    // called by hand.
    params->~MountAndSearchParams();
}

// A key text that cannot be copied changes nothing but the event: the next volume is not taken over.
TEST_F(ReserveCore, NextVolumeWhoseKeyCannotBeCopiedChangesNothing) {
    // The key is copied before the handle changes mode, so a failed copy leaves the handle in
    // ordinary mode with no half-stored set.
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    REL100MMMediaInfoForDM media{};
    MMDriveInfoForDM drive{};
    MMLibInfoForDM library{};
    char key[] = "next-key";
    media.hardwareEncryptionKey = key;
    // Differs from the 77 requested below, so the volume id at the end tells whether the
    // handed-over set or the service's answer was used.
    media.volumeId = 88;
    KxEventCapture::clear();
    // Hits the key's copy in the hand-over. The failure is used up by then, so the name's copy in
    // the following mount succeeds.
    kxsim::failArrayAllocation();
    h.doNotReserveNextVolume(&media, &drive, &library);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(lastError(h), 0);
    char name[] = "job";
    ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
    EXPECT_EQ(sim->count(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ), 1u) << "the mount was asked for, not taken over";
    EXPECT_EQ(h.getMediaInfoForDM()->volumeId, 77);
}

}  // namespace
