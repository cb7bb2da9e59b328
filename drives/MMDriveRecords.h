/*
 * Lays out the drive class's messages as plain structs that open with a 32-byte header and ties
 * each layout to a numeric id through typed constants. A request goes out under one id and its
 * answer carries the id one higher. Operations with the same shape share one struct through
 * aliases, so for those the id alone says what the fields mean. Scalar and array fields start at
 * zero, which lets a sender fill in only what it needs. The static asserts stop the build when a
 * field moves, because the other end reads by offset.
 */
#pragma once
// The drive's wire records: those other classes share (the drive parameter record, the drive list
// entry, the recording-format entry, the private-data and data-transferred exchanges, the offline
// reasons) and every request/response pair of the drive class, each named beside its records. Field
// order and widths are the wire contract with the service.

#include <cstddef>
#include <cstdint>

#include "config/MMSdriveThresholds.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// Why a drive is offline. The service defines the values; the library passes them through unchanged.
enum DriveOfflineReasons : int32_t {};
// The enum has a fixed underlying type and no enumerators, so any int32_t converts to it and back
// unchanged, including a reason this library has never heard of. The size check keeps it the same
// width as the int32_t slots that carry it, such as offlineReason.
static_assert(sizeof(DriveOfflineReasons) == 4);

// Why a drive control path is offline; defined by the service as well.
enum DriveControllerOfflineReasons : int32_t {};
// A separate type from DriveOfflineReasons, so the compiler rejects a drive reason passed where a
// path reason is expected. In the request the value travels as a plain int32_t, where that
// protection ends.
static_assert(sizeof(DriveControllerOfflineReasons) == 4);

// ---- records other classes share ----

// A drive's parameters as the caller fills them for an update or an install.
struct MMSdriveParams {
    char driveName[1024] = {};
    char driveAliasName[1024] = {};
    char manufacturer[16] = {};
    char model[32] = {};
    char description[64] = {};
    char serialNumber[32] = {};
    char WWN[64] = {};
    char text[16] = {};          // the service's; passed through
    int32_t value1 = 0;          // the service's; passed through
    int32_t value2 = 0;          // the service's; passed through
    // Room for 32 characters and a terminator. The odd length is what pushes privateData to an odd
    // offset and makes the filler below necessary.
    char GUID[33] = {};
    char privateData[256] = {};
    // Names the gap the compiler would otherwise insert: privateData runs from 2313 to 2569, and
    // these three bytes bring value3 to 2572, a multiple of 4. Being a named field, the gap is
    // zeroed with the rest.
    char alignment[3] = {};
    int32_t value3 = 0;          // the service's; passed through
};
// The strictest member alignment is 4 and 2576 divides by it, so there is no hidden tail. The
// block can therefore be embedded in a request directly after the header without a gap.
static_assert(sizeof(MMSdriveParams) == 2576);
static_assert(offsetof(MMSdriveParams, driveAliasName) == 1024);
static_assert(offsetof(MMSdriveParams, manufacturer) == 2048);
static_assert(offsetof(MMSdriveParams, model) == 2064);
static_assert(offsetof(MMSdriveParams, description) == 2096);
static_assert(offsetof(MMSdriveParams, serialNumber) == 2160);
static_assert(offsetof(MMSdriveParams, WWN) == 2192);
static_assert(offsetof(MMSdriveParams, text) == 2256);
static_assert(offsetof(MMSdriveParams, value1) == 2272);
static_assert(offsetof(MMSdriveParams, value2) == 2276);
static_assert(offsetof(MMSdriveParams, GUID) == 2280);
// 2280 plus the 33 bytes of GUID. A char array may start at an odd offset, so nothing larger than
// a char should be read from this field through a cast pointer; copy it out first.
static_assert(offsetof(MMSdriveParams, privateData) == 2313);
static_assert(offsetof(MMSdriveParams, value3) == 2572);

// One entry of a drive list.
struct MMDriveInfo {
    int32_t driveId = 0;
    char text1[1024] = {};
    char text2[1024] = {};
};
// 4 + 1024 + 1024, with no padding. This is also the distance between neighbouring entries of a
// drive list, so a wrong size would misplace each entry after the first.
static_assert(sizeof(MMDriveInfo) == 2052);
static_assert(offsetof(MMDriveInfo, text1) == 4);
static_assert(offsetof(MMDriveInfo, text2) == 1028);

// One recording format of a drive.
struct MMSRecordFormats {
    int32_t formatId = 0;
    char formatName[32] = {};
};
// The step from one format to the next in the formats list of the drive record: 4 bytes of id and
// 32 of name.
static_assert(sizeof(MMSRecordFormats) == 36);
static_assert(offsetof(MMSRecordFormats, formatName) == 4);

// Stores an object's private data at the service (the drive id in the drive class; other classes send
// the same records under their own message types).
struct MMSetPrivateDataReq {
    MMSRequestHdr hdr;
    int32_t objectId = 0;
    char privateData[256] = {};
};
// The fields end at 36 + 256 = 292, and the header's 8-byte alignment rounds that up to 296. An
// int32_t appended to the struct would slip into those last four bytes without changing the size,
// so this check would not notice it.
static_assert(sizeof(MMSetPrivateDataReq) == 296);
static_assert(offsetof(MMSetPrivateDataReq, objectId) == 32);
static_assert(offsetof(MMSetPrivateDataReq, privateData) == 36);
// The template argument binds the id to its record type. Being constexpr at namespace scope, the
// constant has internal linkage, so the header can be included in many source files without
// duplicate definitions.
constexpr MMMessage<MMSetPrivateDataReq> MM_SET_PRIVATE_DATA_REQ{0x20000222UL};
using MMSetPrivateDataResp = MMHeaderOnlyResp;
// No body follows the header, so whatever the service reports about the outcome has to be in the
// header itself.
static_assert(sizeof(MMSetPrivateDataResp) == 32);
constexpr MMMessage<MMSetPrivateDataResp> MM_SET_PRIVATE_DATA_RESP{0x20000223UL};

// Reports the bytes an object (the drive in the drive class) has transferred.
struct MMDataTransferredInfoReq {
    MMSRequestHdr hdr;
    int32_t objectId = 0;
    // Fills 36 to 40 so that the 64-bit count below starts on a multiple of 8. Without it the
    // compiler would leave the same gap, but unnamed and not initialized.
    int32_t alignment = 0;
    int64_t bytesTransferred = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMDataTransferredInfoReq) == 56);
static_assert(offsetof(MMDataTransferredInfoReq, objectId) == 32);
static_assert(offsetof(MMDataTransferredInfoReq, bytesTransferred) == 40);
static_assert(offsetof(MMDataTransferredInfoReq, value1) == 48);
static_assert(offsetof(MMDataTransferredInfoReq, value2) == 52);
constexpr MMMessage<MMDataTransferredInfoReq> MM_DATA_TRANSFERRED_INFO_REQ{0x200002a1UL};
using MMDataTransferredInfoResp = MMHeaderOnlyResp;
static_assert(sizeof(MMDataTransferredInfoResp) == 32);
constexpr MMMessage<MMDataTransferredInfoResp> MM_DATA_TRANSFERRED_INFO_RESP{0x200002a2UL};

// The answer of every drive setter and state change: the response header alone.
using MMDriveOpResp = MMHeaderOnlyResp;
// All aliases of this record are one and the same type, so the compiler cannot tell the answer to
// one setter from the answer to another; only the message id does.
static_assert(sizeof(MMDriveOpResp) == 32);

// ---- the drive record ----

struct MMGetDriveInfoReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    // The initializer leaves 0 here, so a sender that wants the accessors' -1 has to store it
    // explicitly.
    int32_t passThrough = 0;   // the service's; the accessors send -1
};
static_assert(sizeof(MMGetDriveInfoReq) == 40);
static_assert(offsetof(MMGetDriveInfoReq, driveId) == 32);
static_assert(offsetof(MMGetDriveInfoReq, passThrough) == 36);
constexpr MMMessage<MMGetDriveInfoReq> MM_GET_DRIVE_INFO_REQ{0x2000002bUL};

// Most of the record is fixed inline text; only the formats list varies in length. Several int32_t
// fields sit side by side, and exchanging two of them would keep the size the same, which is why
// the offsets are checked by name as well.
struct MMGetDriveInfoResp {
    MMSResponseHdr hdr;
    int32_t mediaId = 0;
    char driveName[1024] = {};
    char driveAliasName[1024] = {};
    MMSdriveThresholds counters;
    // Has the same type as counters and follows it directly, 72 bytes further on (2084, then
    // 2156). Code that mixes up the two compiles without complaint.
    MMSdriveThresholds thresholds;
    char libraryName[128] = {};
    char libraryAliasName[128] = {};
    int32_t value1 = 0;            // the service's; not returned
    char manufacturer[16] = {};
    char model[32] = {};
    char description[64] = {};
    char serialNumber[32] = {};
    char WWN[64] = {};
    char scsiAddress[32] = {};
    char accessPath[64] = {};
    int32_t driveNumber = 0;
    int32_t value2 = 0;            // the service's; not read
    // Takes 16 bytes here however many formats there are; the 36-byte entries lie outside the
    // record. The two int32_t fields before it end at 2800, a multiple of 8, so no gap arises.
    MMList<MMSRecordFormats> formats;   // a negative count is read as none
    int32_t broken = 0;
    int32_t enabled = 0;
    int32_t flag1 = 0;             // the service's; not returned
    int32_t cleaningRequired = 0;
    int32_t value3 = 0;            // the service's; not read
    // Kept as int32_t rather than as the enum; DriveOfflineReasons has the same width, so a cast
    // loses nothing.
    int32_t offlineReason = 0;
    int32_t softState = 0;
    char GUID[33] = {};
    // GUID covers 2844 to 2877, and three bytes bring attribute to 2880.
    char alignment[3] = {};
    int32_t attribute = 0;
    char privateData[256] = {};
    int32_t value4 = 0;            // the service's; not read
    int32_t occupied = 0;
};
// The last field, occupied, ends at 3148; 8-byte alignment adds four unnamed bytes to reach 3152.
static_assert(sizeof(MMGetDriveInfoResp) == 3152);
static_assert(offsetof(MMGetDriveInfoResp, mediaId) == 32);
static_assert(offsetof(MMGetDriveInfoResp, driveName) == 36);
static_assert(offsetof(MMGetDriveInfoResp, driveAliasName) == 1060);
static_assert(offsetof(MMGetDriveInfoResp, counters) == 2084);
static_assert(offsetof(MMGetDriveInfoResp, thresholds) == 2156);
static_assert(offsetof(MMGetDriveInfoResp, libraryName) == 2228);
static_assert(offsetof(MMGetDriveInfoResp, libraryAliasName) == 2356);
static_assert(offsetof(MMGetDriveInfoResp, value1) == 2484);
static_assert(offsetof(MMGetDriveInfoResp, manufacturer) == 2488);
static_assert(offsetof(MMGetDriveInfoResp, model) == 2504);
static_assert(offsetof(MMGetDriveInfoResp, description) == 2536);
static_assert(offsetof(MMGetDriveInfoResp, serialNumber) == 2600);
static_assert(offsetof(MMGetDriveInfoResp, WWN) == 2632);
static_assert(offsetof(MMGetDriveInfoResp, scsiAddress) == 2696);
static_assert(offsetof(MMGetDriveInfoResp, accessPath) == 2728);
static_assert(offsetof(MMGetDriveInfoResp, driveNumber) == 2792);
static_assert(offsetof(MMGetDriveInfoResp, value2) == 2796);
static_assert(offsetof(MMGetDriveInfoResp, formats) == 2800);
static_assert(offsetof(MMGetDriveInfoResp, broken) == 2816);
static_assert(offsetof(MMGetDriveInfoResp, enabled) == 2820);
static_assert(offsetof(MMGetDriveInfoResp, flag1) == 2824);
static_assert(offsetof(MMGetDriveInfoResp, cleaningRequired) == 2828);
static_assert(offsetof(MMGetDriveInfoResp, value3) == 2832);
static_assert(offsetof(MMGetDriveInfoResp, offlineReason) == 2836);
static_assert(offsetof(MMGetDriveInfoResp, softState) == 2840);
static_assert(offsetof(MMGetDriveInfoResp, GUID) == 2844);
static_assert(offsetof(MMGetDriveInfoResp, attribute) == 2880);
static_assert(offsetof(MMGetDriveInfoResp, privateData) == 2884);
static_assert(offsetof(MMGetDriveInfoResp, value4) == 3140);
static_assert(offsetof(MMGetDriveInfoResp, occupied) == 3144);
constexpr MMMessage<MMGetDriveInfoResp> MM_GET_DRIVE_INFO_RESP{0x2000002cUL};

// ---- states and counters ----

// A drive id (or path id) and one value: the layout of the state changes and of several setters.
struct MMDriveIdValueReq {
    MMSRequestHdr hdr;
    int32_t id = 0;
    int32_t value = 0;
};
// Header plus two 4-byte fields fills 40 exactly. The check covers each alias of this struct
// below, which is why they carry no size checks of their own.
static_assert(sizeof(MMDriveIdValueReq) == 40);
static_assert(offsetof(MMDriveIdValueReq, id) == 32);
static_assert(offsetof(MMDriveIdValueReq, value) == 36);

using MMMarkDriveStateReq = MMDriveIdValueReq;          // drive id; 1 online, 0 offline
// This constant and the others built on MMDriveIdValueReq have the same C++ type. Passing the
// wrong one compiles and sends a well-formed request for a different operation.
constexpr MMMessage<MMMarkDriveStateReq> MM_MARK_DRIVE_STATE_REQ{0x2000002dUL};
using MMMarkDriveStateResp = MMDriveOpResp;
constexpr MMMessage<MMMarkDriveStateResp> MM_MARK_DRIVE_STATE_RESP{0x2000002eUL};

using MMMarkDriveStateBrokenReq = MMDriveIdValueReq;    // drive id; 1 broken, 0 not
// The value runs the opposite way from the online mark: 1 here reports a bad drive, while 1 under
// MM_MARK_DRIVE_STATE_REQ reports a usable one.
constexpr MMMessage<MMMarkDriveStateBrokenReq> MM_MARK_DRIVE_STATE_BROKEN_REQ{0x200000edUL};
using MMMarkDriveStateBrokenResp = MMDriveOpResp;
constexpr MMMessage<MMMarkDriveStateBrokenResp> MM_MARK_DRIVE_STATE_BROKEN_RESP{0x200000eeUL};

// Needs its own layout because the state and the reason travel together. The three int32_t fields
// end at 44, and the explicit padding completes the 48 bytes.
struct MMSetDriveSoftStateReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    int32_t softState = 0;
    int32_t offlineReason = 0;    // a DriveOfflineReasons value, passed through
    int32_t padding = 0;
};
static_assert(sizeof(MMSetDriveSoftStateReq) == 48);
static_assert(offsetof(MMSetDriveSoftStateReq, driveId) == 32);
static_assert(offsetof(MMSetDriveSoftStateReq, softState) == 36);
static_assert(offsetof(MMSetDriveSoftStateReq, offlineReason) == 40);
constexpr MMMessage<MMSetDriveSoftStateReq> MM_SET_DRIVE_SOFT_STATE_REQ{0x200002ccUL};
using MMSetDriveSoftStateResp = MMDriveOpResp;
constexpr MMMessage<MMSetDriveSoftStateResp> MM_SET_DRIVE_SOFT_STATE_RESP{0x200002cdUL};

using MMResetDriveCountersReq = MMDriveIdValueReq;      // drive id; flag
constexpr MMMessage<MMResetDriveCountersReq> MM_RESET_DRIVE_COUNTERS_REQ{0x2000002fUL};
using MMResetDriveCountersResp = MMDriveOpResp;
// The ids are hexadecimal, so one above 0x2f is 0x30; the request and answer are still neighbours.
constexpr MMMessage<MMResetDriveCountersResp> MM_RESET_DRIVE_COUNTERS_RESP{0x20000030UL};

using MMResetDriveReq = MMDriveIdValueReq;              // drive id; the caller's value
constexpr MMMessage<MMResetDriveReq> MM_RESET_DRIVE_REQ{0x20000097UL};
using MMResetDriveResp = MMDriveOpResp;
constexpr MMMessage<MMResetDriveResp> MM_RESET_DRIVE_RESP{0x20000098UL};

// The error counts accumulated since the last send.
struct MMUpdateDriveCountersReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    // Six 4-byte counts cover 36 to 60, and the padding completes 64. The asserts see only where
    // the array starts, so the order of the six has to be kept by hand on the sending side.
    int32_t counters[6] = {};
    int32_t padding = 0;
};
static_assert(sizeof(MMUpdateDriveCountersReq) == 64);
static_assert(offsetof(MMUpdateDriveCountersReq, driveId) == 32);
static_assert(offsetof(MMUpdateDriveCountersReq, counters) == 36);
static_assert(offsetof(MMUpdateDriveCountersReq, padding) == 60);
constexpr MMMessage<MMUpdateDriveCountersReq> MM_UPDATE_DRIVE_COUNTERS_REQ{0x20000087UL};
using MMUpdateDriveCountersResp = MMDriveOpResp;
constexpr MMMessage<MMUpdateDriveCountersResp> MM_UPDATE_DRIVE_COUNTERS_RESP{0x20000088UL};

// ---- lists ----

struct MMGetDriveListByHostReq {
    MMSRequestHdr hdr;
    // A pointer, not inline text: the record stays 40 bytes whatever the length of the name, and
    // the size check holds only with 8-byte pointers. The struct has no destructor that would free
    // the string, so its owner must keep it alive while the request is in use.
    char* hostName = nullptr;     // null for all hosts
};
static_assert(sizeof(MMGetDriveListByHostReq) == 40);
static_assert(offsetof(MMGetDriveListByHostReq, hostName) == 32);
constexpr MMMessage<MMGetDriveListByHostReq> MM_GET_DRIVE_LIST_BY_HOST_REQ{0x200000cdUL};

struct MMGetDriveListByHostResp {
    MMSResponseHdr hdr;
    MMList<MMDriveInfo> drives;
};
// 32 bytes of header plus the 16-byte list, the same for no drives or hundreds, since the
// 2052-byte entries are not stored inline.
static_assert(sizeof(MMGetDriveListByHostResp) == 48);
static_assert(offsetof(MMGetDriveListByHostResp, drives) == 32);
constexpr MMMessage<MMGetDriveListByHostResp> MM_GET_DRIVE_LIST_BY_HOST_RESP{0x200000ceUL};

// One entry of the extended drive list.
struct MMDriveInfoEx {
    int32_t driveId = 0;
    // Puts driveName at 8, while the text in MMDriveInfo starts at 4. The two kinds of list entry
    // cannot be cast into each other.
    int32_t value1 = 0;
    char driveName[1024] = {};
    char driveAliasName[1024] = {};
    MMSdriveThresholds counters;
    MMSdriveThresholds thresholds;
    char libraryName[128] = {};
    char libraryAliasName[128] = {};
    char manufacturer[16] = {};
    char model[32] = {};
    char description[64] = {};
    char serialNumber[32] = {};
    char WWN[64] = {};
    int32_t value2 = 0;
    int32_t flag1 = 0;
    // Lies at 2672 with flag3 at 2676, between the checked offsets of flag1 (2668) and value3
    // (2680). Swapping flag2 and flag3 would leave all the asserts true, so their order needs
    // care.
    int32_t flag2 = 0;
    int32_t flag3 = 0;
    int32_t value3 = 0;
    int32_t flag4 = 0;
    char GUID[33] = {};
    char alignment[3] = {};
    int32_t value4 = 0;
    char privateData[256] = {};
    int32_t value5 = 0;           // not copied into a caller's list
    int32_t value6 = 0;
};
// No member needs more than 4-byte alignment and the fields end exactly at 2992, which is also the
// step between list entries.
static_assert(sizeof(MMDriveInfoEx) == 2992);
static_assert(offsetof(MMDriveInfoEx, driveName) == 8);
static_assert(offsetof(MMDriveInfoEx, driveAliasName) == 1032);
static_assert(offsetof(MMDriveInfoEx, counters) == 2056);
static_assert(offsetof(MMDriveInfoEx, thresholds) == 2128);
static_assert(offsetof(MMDriveInfoEx, libraryName) == 2200);
static_assert(offsetof(MMDriveInfoEx, libraryAliasName) == 2328);
static_assert(offsetof(MMDriveInfoEx, manufacturer) == 2456);
static_assert(offsetof(MMDriveInfoEx, model) == 2472);
static_assert(offsetof(MMDriveInfoEx, description) == 2504);
static_assert(offsetof(MMDriveInfoEx, serialNumber) == 2568);
static_assert(offsetof(MMDriveInfoEx, WWN) == 2600);
static_assert(offsetof(MMDriveInfoEx, value2) == 2664);
static_assert(offsetof(MMDriveInfoEx, flag1) == 2668);
static_assert(offsetof(MMDriveInfoEx, value3) == 2680);
static_assert(offsetof(MMDriveInfoEx, flag4) == 2684);
static_assert(offsetof(MMDriveInfoEx, GUID) == 2688);
static_assert(offsetof(MMDriveInfoEx, value4) == 2724);
static_assert(offsetof(MMDriveInfoEx, privateData) == 2728);
static_assert(offsetof(MMDriveInfoEx, value5) == 2984);
static_assert(offsetof(MMDriveInfoEx, value6) == 2988);

using MMGetDriveListExReq = MMHeaderOnlyReq;
// The request has no field for a host, unlike the list by host, so a caller that wants one host's
// drives cannot say so here.
static_assert(sizeof(MMGetDriveListExReq) == 32);
constexpr MMMessage<MMGetDriveListExReq> MM_GET_DRIVE_LIST_EX_REQ{0x20000342UL};

struct MMGetDriveListExResp {
    MMSResponseHdr hdr;
    MMList<MMDriveInfoEx> drives;
};
static_assert(sizeof(MMGetDriveListExResp) == 48);
static_assert(offsetof(MMGetDriveListExResp, drives) == 32);
constexpr MMMessage<MMGetDriveListExResp> MM_GET_DRIVE_LIST_EX_RESP{0x20000343UL};

// ---- setters ----

// A drive id and a text field of N characters (terminator included).
template <size_t N>
struct MMDriveTextReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    // Starts at 36 for any N. The total is 36 + N rounded up to a multiple of 8: 32 gives 68,
    // hence 72; 64 gives 100, hence 104; 1024 gives 1060, hence 1064. The terminator counts
    // towards N, so 32 leaves 31 usable characters.
    char text[N] = {};
};

using MMSetDrvSerialNoReq = MMDriveTextReq<32>;
static_assert(sizeof(MMSetDrvSerialNoReq) == 72);
static_assert(offsetof(MMSetDrvSerialNoReq, driveId) == 32);
static_assert(offsetof(MMSetDrvSerialNoReq, text) == 36);
constexpr MMMessage<MMSetDrvSerialNoReq> MM_SET_DRV_SERIAL_NO_REQ{0x20000192UL};
using MMSetDrvSerialNoResp = MMDriveOpResp;
constexpr MMMessage<MMSetDrvSerialNoResp> MM_SET_DRV_SERIAL_NO_RESP{0x20000193UL};

using MMSetDrvAliasReq = MMDriveTextReq<1024>;
static_assert(sizeof(MMSetDrvAliasReq) == 1064);
static_assert(offsetof(MMSetDrvAliasReq, text) == 36);
constexpr MMMessage<MMSetDrvAliasReq> MM_SET_DRV_ALIAS_REQ{0x20000198UL};
using MMSetDrvAliasResp = MMDriveOpResp;
constexpr MMMessage<MMSetDrvAliasResp> MM_SET_DRV_ALIAS_RESP{0x20000199UL};

using MMSetDrvFirmwareReq = MMDriveTextReq<32>;
// The same type as MMSetDrvSerialNoReq, whose offset checks therefore hold here too. Only the id
// keeps a firmware text from being taken for a serial number.
static_assert(sizeof(MMSetDrvFirmwareReq) == 72);
constexpr MMMessage<MMSetDrvFirmwareReq> MM_SET_DRV_FIRMWARE_REQ{0x200001c6UL};
using MMSetDrvFirmwareResp = MMDriveOpResp;
constexpr MMMessage<MMSetDrvFirmwareResp> MM_SET_DRV_FIRMWARE_RESP{0x200001c7UL};

using MMSetDrvWWNReq = MMDriveTextReq<64>;
static_assert(sizeof(MMSetDrvWWNReq) == 104);
static_assert(offsetof(MMSetDrvWWNReq, text) == 36);
constexpr MMMessage<MMSetDrvWWNReq> MM_SET_DRV_WWN_REQ{0x200001ccUL};
using MMSetDrvWWNResp = MMDriveOpResp;
constexpr MMMessage<MMSetDrvWWNResp> MM_SET_DRV_WWN_RESP{0x200001cdUL};

// Private data: MMSetPrivateDataReq above, under MM_SET_PRIVATE_DATA_REQ / MM_SET_PRIVATE_DATA_RESP.

struct MMUpdateDriveInfoReq {
    MMSRequestHdr hdr;
    MMSdriveParams params;
};
// 32 for the header and 2576 for the parameters. Any growth of MMSdriveParams changes this message
// as well, so the two sizes have to be changed together. There is no separate driveId field as in
// the text setters.
static_assert(sizeof(MMUpdateDriveInfoReq) == 2608);
static_assert(offsetof(MMUpdateDriveInfoReq, params) == 32);
constexpr MMMessage<MMUpdateDriveInfoReq> MM_UPDATE_DRIVE_INFO_REQ{0x20000226UL};
using MMUpdateDriveInfoResp = MMDriveOpResp;
constexpr MMMessage<MMUpdateDriveInfoResp> MM_UPDATE_DRIVE_INFO_RESP{0x20000227UL};

using MMSetDriveNeedsCleaningReq = MMDriveIdValueReq;   // drive id; padding
// The second slot is mere filler and stays 0, so the message can request the cleaning mark but has
// no value for taking it back.
constexpr MMMessage<MMSetDriveNeedsCleaningReq> MM_SET_DRIVE_NEEDS_CLEANING_REQ{0x20000247UL};
using MMSetDriveNeedsCleaningResp = MMDriveOpResp;
constexpr MMMessage<MMSetDriveNeedsCleaningResp> MM_SET_DRIVE_NEEDS_CLEANING_RESP{0x20000248UL};

// Data transferred: MMDataTransferredInfoReq above, under MM_DATA_TRANSFERRED_INFO_REQ / _RESP.

using MMSetDriveControllerUserEnabledReq = MMDriveIdValueReq;  // path id; 1 enabled, 0 disabled
// The id is that of a control path, not of a drive. Both are int32_t in the same field, so the
// compiler will not catch a drive id passed by mistake.
constexpr MMMessage<MMSetDriveControllerUserEnabledReq> MM_SET_DRIVE_CONTROLLER_USER_ENABLED_REQ{0x200002e4UL};
using MMSetDriveControllerUserEnabledResp = MMDriveOpResp;
constexpr MMMessage<MMSetDriveControllerUserEnabledResp> MM_SET_DRIVE_CONTROLLER_USER_ENABLED_RESP{0x200002e5UL};

using MMScsi2ReleaseResetReq = MMDriveIdValueReq;       // the caller's two values
constexpr MMMessage<MMScsi2ReleaseResetReq> MM_SCSI2_RELEASE_RESET_REQ{0x2000031aUL};
using MMScsi2ReleaseResetResp = MMDriveOpResp;
constexpr MMMessage<MMScsi2ReleaseResetResp> MM_SCSI2_RELEASE_RESET_RESP{0x2000031bUL};

// Places id, state, reason and filler at the same offsets as MMSetDriveSoftStateReq, yet is a
// distinct type. Its typed constant therefore cannot be paired with the drive version by accident.
struct MMSetDriveControllerAccessibleStatusReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
    int32_t status = 0;
    int32_t reason = 0;           // a DriveControllerOfflineReasons value, passed through
    // Fills 44 to 48, so the record reaches a multiple of 8 with a defined value rather than
    // unnamed padding.
    int32_t zero = 0;
};
static_assert(sizeof(MMSetDriveControllerAccessibleStatusReq) == 48);
static_assert(offsetof(MMSetDriveControllerAccessibleStatusReq, dcpId) == 32);
static_assert(offsetof(MMSetDriveControllerAccessibleStatusReq, status) == 36);
static_assert(offsetof(MMSetDriveControllerAccessibleStatusReq, reason) == 40);
static_assert(offsetof(MMSetDriveControllerAccessibleStatusReq, zero) == 44);
constexpr MMMessage<MMSetDriveControllerAccessibleStatusReq> MM_SET_DRIVE_CONTROLLER_ACCESSIBLE_STATUS_REQ{
    0x2000032cUL};
using MMSetDriveControllerAccessibleStatusResp = MMDriveOpResp;
constexpr MMMessage<MMSetDriveControllerAccessibleStatusResp> MM_SET_DRIVE_CONTROLLER_ACCESSIBLE_STATUS_RESP{
    0x2000032dUL};
