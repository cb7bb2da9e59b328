/*
 * Fixes the byte layout of the requests that read a library's record, its unidentified-media group
 * and its drive configuration, and of those that change its state or start work on it. A caller
 * fills a request record, sends it under the message constant typed with that record, and reads
 * the answer through the record bound to the matching response constant. Many operations share one
 * shape through aliases, so the message number, not the C++ type, tells them apart. The static
 * asserts stop the build when an edit moves a checked field or changes a checked size.
 */
#pragma once
// The library object's wire records: the library record with its controllers, the group for
// unidentified media, the drive configuration, and the state and control requests, each
// request/response pair named beside its records. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// The offline reason sent with the online state, and reported when the library record cannot be read.
constexpr int MM_LIBRARY_ONLINE_REASON = 46003;

// ---- shapes many library requests share ----

// A request that names a library (or another object) by id alone.
struct MMLibraryIdReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    // Fills offsets 36 to 39, which would otherwise be compiler padding of unspecified content; as
    // a named member with an initializer these bytes go out as zero.
    int32_t padding = 0;
};
static_assert(sizeof(MMLibraryIdReq) == 40);
static_assert(offsetof(MMLibraryIdReq, libraryId) == 32);

// A library id and one value.
struct MMLibraryIdValueReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    // Sits at offset 36, where MMLibraryIdReq has its padding, so the two 40-byte shapes differ
    // only in whether these four bytes mean something. Each alias of this shape notes beside it
    // what the value stands for.
    int32_t value = 0;
};
static_assert(sizeof(MMLibraryIdValueReq) == 40);
static_assert(offsetof(MMLibraryIdValueReq, libraryId) == 32);
static_assert(offsetof(MMLibraryIdValueReq, value) == 36);

// ---- the library record ----

// One controller of a library as the service reports it (and as the object keeps it).
struct MMLcpInfo {
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;  // not kept by the object
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t value6 = 0;
    int32_t value7 = 0;
    char text1[1024] = {};
    char text2[32] = {};
    char lcpName[144] = {};
    // Lies between two text blocks yet needs no gap: the arrays before it end at 1084 + 144 =
    // 1228, a multiple of four. Resizing lcpName to a length that is not a multiple of four would
    // insert padding here.
    int32_t value8 = 0;
    char text3[32] = {};
    char text4[1024] = {};
    char text5[64] = {};
};
// The fields run without gaps: seven ints take 28 bytes, and text5 ends the record at 2288 + 64 =
// 2352. This record is a list element, so a changed size would also move each entry after the
// first.
static_assert(sizeof(MMLcpInfo) == 2352);
static_assert(offsetof(MMLcpInfo, value7) == 24);
static_assert(offsetof(MMLcpInfo, text1) == 28);
static_assert(offsetof(MMLcpInfo, text2) == 1052);
static_assert(offsetof(MMLcpInfo, lcpName) == 1084);
static_assert(offsetof(MMLcpInfo, value8) == 1228);
static_assert(offsetof(MMLcpInfo, text3) == 1232);
static_assert(offsetof(MMLcpInfo, text4) == 1264);
static_assert(offsetof(MMLcpInfo, text5) == 2288);

// Serves two kinds of lookup. By id, libraryId carries the id; by alias, libraryId must be set to
// -1 explicitly, since its default is 0, and aliasName holds the key, at most 127 characters plus
// the terminator.
struct MMGetLibraryInfoReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;   // -1 when asking by alias
    char aliasName[128] = {};
};
// The fields end at 36 + 128 = 164; the header's 8-byte alignment rounds the size up to 168.
static_assert(sizeof(MMGetLibraryInfoReq) == 168);
static_assert(offsetof(MMGetLibraryInfoReq, libraryId) == 32);
static_assert(offsetof(MMGetLibraryInfoReq, aliasName) == 36);
// In this header each response number is its request number plus one, here 0x20000039 and
// 0x2000003a. Don't compute one from the other: the install-drive-and-control-path pair skips a
// number.
constexpr MMMessage<MMGetLibraryInfoReq> MM_GET_LIBRARY_INFO_REQ{0x20000039UL};

// One flat record with the controller list at its head. The char arrays are fixed-width fields
// inside the record, so changing one length shifts what follows it. The unread ints must stay,
// because they hold later fields at their offsets.
struct MMGetLibraryInfoResp {
    MMSResponseHdr hdr;
    MMList<MMLcpInfo> controllers;
    char libraryName[128] = {};
    char aliasName[128] = {};
    // Room for 32 characters and a terminator, too short for the 36-character dashed form of a
    // GUID. The odd length puts the text fields that follow at odd offsets, starting with
    // manufacturer at 304 + 33 = 337.
    char GUID[33] = {};
    char manufacturer[16] = {};
    char model[32] = {};
    char description[64] = {};
    char serialNumber[32] = {};
    char WWN[64] = {};
    // WWN ends at 481 + 64 = 545, so the compiler leaves three bytes before this int to align it
    // at 548.
    int32_t numDrives = 0;
    int32_t numSlots = 0;
    int32_t value1 = 0;       // the service's; not read
    int32_t numMedia = 0;
    int32_t numFreeSlots = 0;
    int32_t defaultSpareGroupId = 0;
    int32_t broken = 0;
    int32_t enabled = 0;
    int32_t softState = 0;
    char defaultSpareGroupName[64] = {};
    char spareGroupGUID[33] = {};
    // Another three-byte gap comes before this field: spareGroupGUID ends at 648 + 33 = 681 and
    // the int starts at 684.
    int32_t installTime = 0;
    int32_t libraryTypeId = 0;
    int32_t barCodeReader = 0;
    int32_t lastServiceTime = 0;
    int32_t offlineReason = 0;
    int32_t lowWatermark = 0;
    char privateData[256] = {};
    int32_t attribute = 0;
    int32_t defaultMediaTypeId = 0;
    int32_t value2 = 0;       // the service's; not read
    int32_t turIntervalInSec = 0;
    char configParam[256] = {};
};
// configParam ends at 980 + 256 = 1236, and four tail bytes bring the record to a multiple of
// eight.
static_assert(sizeof(MMGetLibraryInfoResp) == 1240);
static_assert(offsetof(MMGetLibraryInfoResp, controllers) == 32);
static_assert(offsetof(MMGetLibraryInfoResp, libraryName) == 48);
static_assert(offsetof(MMGetLibraryInfoResp, aliasName) == 176);
static_assert(offsetof(MMGetLibraryInfoResp, GUID) == 304);
static_assert(offsetof(MMGetLibraryInfoResp, manufacturer) == 337);
static_assert(offsetof(MMGetLibraryInfoResp, model) == 353);
static_assert(offsetof(MMGetLibraryInfoResp, description) == 385);
static_assert(offsetof(MMGetLibraryInfoResp, serialNumber) == 449);
static_assert(offsetof(MMGetLibraryInfoResp, WWN) == 481);
static_assert(offsetof(MMGetLibraryInfoResp, numDrives) == 548);
static_assert(offsetof(MMGetLibraryInfoResp, softState) == 580);
static_assert(offsetof(MMGetLibraryInfoResp, defaultSpareGroupName) == 584);
static_assert(offsetof(MMGetLibraryInfoResp, spareGroupGUID) == 648);
static_assert(offsetof(MMGetLibraryInfoResp, installTime) == 684);
static_assert(offsetof(MMGetLibraryInfoResp, lowWatermark) == 704);
static_assert(offsetof(MMGetLibraryInfoResp, privateData) == 708);
static_assert(offsetof(MMGetLibraryInfoResp, attribute) == 964);
static_assert(offsetof(MMGetLibraryInfoResp, turIntervalInSec) == 976);
static_assert(offsetof(MMGetLibraryInfoResp, configParam) == 980);
constexpr MMMessage<MMGetLibraryInfoResp> MM_GET_LIBRARY_INFO_RESP{0x2000003aUL};

using MMGetUnidentifiedGrpReq = MMLibraryIdReq;
constexpr MMMessage<MMGetUnidentifiedGrpReq> MM_GET_UNIDENTIFIED_GRP_REQ{0x2000003fUL};
struct MMGetUnidentifiedGrpResp {
    MMSResponseHdr hdr;
    int32_t groupId = 0;
    char groupName[64] = {};
};
// The name ends at 36 + 64 = 100; the remaining four bytes are tail padding.
static_assert(sizeof(MMGetUnidentifiedGrpResp) == 104);
static_assert(offsetof(MMGetUnidentifiedGrpResp, groupName) == 36);
constexpr MMMessage<MMGetUnidentifiedGrpResp> MM_GET_UNIDENTIFIED_GRP_RESP{0x20000040UL};

using MMGetLibraryConfigurationReq = MMLibraryIdReq;
constexpr MMMessage<MMGetLibraryConfigurationReq> MM_GET_LIBRARY_CONFIGURATION_REQ{0x200000c9UL};
struct MMGetLibraryConfigurationResp {
    MMSResponseHdr hdr;
    int32_t driveBaseAddress = 0;
    int32_t driveCount = 0;
    // Unread, but it keeps hardState at 48. The two ints before it end at 40, already a multiple
    // of eight, so no padding is needed.
    int64_t value1 = 0;       // the service's; not read
    // Arrives only with this answer, while softState comes with the library record, so seeing both
    // takes two requests.
    int32_t hardState = 0;
    int32_t value2 = 0;       // the service's; not read
};
static_assert(sizeof(MMGetLibraryConfigurationResp) == 56);
static_assert(offsetof(MMGetLibraryConfigurationResp, driveBaseAddress) == 32);
static_assert(offsetof(MMGetLibraryConfigurationResp, hardState) == 48);
constexpr MMMessage<MMGetLibraryConfigurationResp> MM_GET_LIBRARY_CONFIGURATION_RESP{0x200000caUL};

// ---- state and control requests (answered by the response header alone) ----

using MMLibraryOpResp = MMHeaderOnlyResp;
// Holds the aliases below to the bare 32-byte header: such an answer has no payload, so whatever
// it reports must be in the header.
static_assert(sizeof(MMLibraryOpResp) == 32);

// Both directions use this record. Going online sends state 1 with MM_LIBRARY_ONLINE_REASON in
// offlineReason, so the reason field is filled even when the library is not offline.
struct MMMarkLibraryStateReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t state = 0;          // 1 online, 0 offline
    int32_t offlineReason = 0;
    // The three ints end at 44; this one makes the last four bytes up to 48 explicit and zero.
    int32_t padding = 0;
};
static_assert(sizeof(MMMarkLibraryStateReq) == 48);
static_assert(offsetof(MMMarkLibraryStateReq, state) == 36);
static_assert(offsetof(MMMarkLibraryStateReq, offlineReason) == 40);
constexpr MMMessage<MMMarkLibraryStateReq> MM_MARK_LIBRARY_STATE_REQ{0x20000045UL};
using MMMarkLibraryStateResp = MMLibraryOpResp;
constexpr MMMessage<MMMarkLibraryStateResp> MM_MARK_LIBRARY_STATE_RESP{0x20000046UL};

using MMMarkLibraryFixedReq = MMLibraryIdReq;
constexpr MMMessage<MMMarkLibraryFixedReq> MM_MARK_LIBRARY_FIXED_REQ{0x2000029cUL};
using MMMarkLibraryFixedResp = MMLibraryOpResp;
constexpr MMMessage<MMMarkLibraryFixedResp> MM_MARK_LIBRARY_FIXED_RESP{0x2000029dUL};

using MMFullScanReq = MMLibraryIdReq;
constexpr MMMessage<MMFullScanReq> MM_FULL_SCAN_REQ{0x20000241UL};
using MMFullScanResp = MMLibraryOpResp;
constexpr MMMessage<MMFullScanResp> MM_FULL_SCAN_RESP{0x20000242UL};

using MMEnableDisableLibraryReq = MMLibraryIdValueReq;   // 1 enable, 0 disable
constexpr MMMessage<MMEnableDisableLibraryReq> MM_ENABLE_DISABLE_LIBRARY_REQ{0x20000079UL};
using MMEnableDisableLibraryResp = MMLibraryOpResp;
constexpr MMMessage<MMEnableDisableLibraryResp> MM_ENABLE_DISABLE_LIBRARY_RESP{0x2000007aUL};

using MMChangeDefGrpReq = MMLibraryIdValueReq;           // the new default spare group id
constexpr MMMessage<MMChangeDefGrpReq> MM_CHANGE_DEF_GRP_REQ{0x2000007bUL};
using MMChangeDefGrpResp = MMLibraryOpResp;
constexpr MMMessage<MMChangeDefGrpResp> MM_CHANGE_DEF_GRP_RESP{0x2000007cUL};

using MMResetLibraryReq = MMLibraryIdReq;
constexpr MMMessage<MMResetLibraryReq> MM_RESET_LIBRARY_REQ{0x200000c5UL};
using MMResetLibraryResp = MMLibraryOpResp;
constexpr MMMessage<MMResetLibraryResp> MM_RESET_LIBRARY_RESP{0x200000c6UL};

using MMScheduleLibraryInventoryReq = MMLibraryIdReq;
constexpr MMMessage<MMScheduleLibraryInventoryReq> MM_SCHEDULE_LIBRARY_INVENTORY_REQ{0x20000260UL};
using MMScheduleLibraryInventoryResp = MMLibraryOpResp;
constexpr MMMessage<MMScheduleLibraryInventoryResp> MM_SCHEDULE_LIBRARY_INVENTORY_RESP{0x20000261UL};

struct MMRecoverStuckTapesForLibraryReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    // Keeps value3 on an eight-byte boundary: value2 ends at 44 and the 64-bit field must start at
    // 48. Without this member the offsets would be the same, but the gap would no longer be zeroed
    // by an initializer.
    int32_t padding = 0;
    int64_t value3 = 0;
};
static_assert(sizeof(MMRecoverStuckTapesForLibraryReq) == 56);
static_assert(offsetof(MMRecoverStuckTapesForLibraryReq, value2) == 40);
static_assert(offsetof(MMRecoverStuckTapesForLibraryReq, value3) == 48);
constexpr MMMessage<MMRecoverStuckTapesForLibraryReq> MM_RECOVER_STUCK_TAPES_REQ{0x2000036bUL};
using MMRecoverStuckTapesForLibraryResp = MMLibraryOpResp;
constexpr MMMessage<MMRecoverStuckTapesForLibraryResp> MM_RECOVER_STUCK_TAPES_RESP{0x2000036cUL};
