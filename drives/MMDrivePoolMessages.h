/*
 * Pairs numeric message types with the request and response structs that a drive-pool caller
 * exchanges with the service. A pool id links most of the operations: a create response returns
 * one, and the requests that inspect, change or delete a pool carry it back right after the
 * header. Operations with identical bodies share one struct through aliases, and lists come back
 * as MMList members. The constants are bare numbers, so nothing in their type ties a number to its
 * struct; the caller has to pair them. The static_asserts stop the build when a size or a checked
 * offset moves.
 */
#pragma once
// Request and response records of the drive-pool class and the list entries that only it uses. Field
// order and widths are the wire contract with the service.

#include <cstddef>
#include <cstdint>

#include "drives/MMDrivePoolRecords.h"
#include "drives/MMDriveRecords.h"
#include "session/MMHeaders.h"

// Message types.
constexpr unsigned long MM_GET_DRIVE_POOL_INFO_REQ = 0x20000075UL;
// Each response number is its request's plus one: 0x20000075 is answered by 0x20000076. The rows
// are not sorted by value, and some pairs touch, such as 0x2000008f/90 and 0x20000091/92, so
// compare a new pair with the whole list before adding it.
constexpr unsigned long MM_GET_DRIVE_POOL_INFO_RESP = 0x20000076UL;
constexpr unsigned long MM_GET_DRIVE_POOL_HOST_REQ = 0x2000009bUL;
constexpr unsigned long MM_GET_DRIVE_POOL_HOST_RESP = 0x2000009cUL;
constexpr unsigned long MM_GET_MA_CLIENT_BY_DRIVE_POOL_REQ = 0x20000420UL;
constexpr unsigned long MM_GET_MA_CLIENT_BY_DRIVE_POOL_RESP = 0x20000421UL;
constexpr unsigned long MM_GET_NUM_DRIVES_REQ = 0x20000091UL;
constexpr unsigned long MM_GET_NUM_DRIVES_RESP = 0x20000092UL;
constexpr unsigned long MM_GET_NUM_BAD_DRIVES_REQ = 0x2000008fUL;
constexpr unsigned long MM_GET_NUM_BAD_DRIVES_RESP = 0x20000090UL;
constexpr unsigned long MM_GET_DRIVE_POOL_LIST_REQ = 0x200000a7UL;
constexpr unsigned long MM_GET_DRIVE_POOL_LIST_RESP = 0x200000a8UL;
// This request has the same layout as MM_GET_DRIVE_POOL_LIST_REQ. Only the message number tells
// the two apart, and with it whether the answer holds MMDrivePoolInfo or MMDrivePoolFatInfo
// entries.
constexpr unsigned long MM_GET_DRIVE_POOL_FAT_LIST_REQ = 0x200000dbUL;
constexpr unsigned long MM_GET_DRIVE_POOL_FAT_LIST_RESP = 0x200000dcUL;
constexpr unsigned long MM_CREATE_DRIVE_POOL_REQ = 0x200000d9UL;
constexpr unsigned long MM_CREATE_DRIVE_POOL_RESP = 0x200000daUL;
constexpr unsigned long MM_DELETE_DRIVE_POOL_REQ = 0x20000083UL;
constexpr unsigned long MM_DELETE_DRIVE_POOL_RESP = 0x20000084UL;
constexpr unsigned long MM_MARK_DRIVE_POOL_STATE_REQ = 0x200000e9UL;
constexpr unsigned long MM_MARK_DRIVE_POOL_STATE_RESP = 0x200000eaUL;
constexpr unsigned long MM_SET_MAX_DRIVES_TO_SWITCH_REQ = 0x200000efUL;
constexpr unsigned long MM_SET_MAX_DRIVES_TO_SWITCH_RESP = 0x200000f0UL;
constexpr unsigned long MM_SET_DRIVE_POOL_TYPE_REQ = 0x20000194UL;
constexpr unsigned long MM_SET_DRIVE_POOL_TYPE_RESP = 0x20000195UL;
constexpr unsigned long MM_SET_DRIVE_POOL_NAME_REQ = 0x200001bdUL;
constexpr unsigned long MM_SET_DRIVE_POOL_NAME_RESP = 0x200001beUL;
constexpr unsigned long MM_SET_COPY_MGR_IN_DRIVE_POOL_REQ = 0x2000020eUL;
constexpr unsigned long MM_SET_COPY_MGR_IN_DRIVE_POOL_RESP = 0x2000020fUL;
constexpr unsigned long MM_UPDATE_DRIVE_POOL_HOST_REQ = 0x200002f4UL;
constexpr unsigned long MM_UPDATE_DRIVE_POOL_HOST_RESP = 0x200002f5UL;
constexpr unsigned long MM_GET_DRIVE_LIST_FROM_POOL_REQ = 0x200000c7UL;
constexpr unsigned long MM_GET_DRIVE_LIST_FROM_POOL_RESP = 0x200000c8UL;
constexpr unsigned long MM_GET_DRIVE_LIST_UNDER_HOST_REQ = 0x200000e7UL;
constexpr unsigned long MM_GET_DRIVE_LIST_UNDER_HOST_RESP = 0x200000e8UL;
constexpr unsigned long MM_GET_DRIVE_POOL_TYPE_REQ = 0x200000ddUL;
constexpr unsigned long MM_GET_DRIVE_POOL_TYPE_RESP = 0x200000deUL;
constexpr unsigned long MM_GET_HOST_TO_DRIVE_POOL_LIST_REQ = 0x200000e5UL;
constexpr unsigned long MM_GET_HOST_TO_DRIVE_POOL_LIST_RESP = 0x200000e6UL;
constexpr unsigned long MM_GET_NEXT_DRIVES_REQ = 0x20000236UL;
constexpr unsigned long MM_GET_NEXT_DRIVES_RESP = 0x20000237UL;
constexpr unsigned long MM_GET_DRIVE_POOL_FOR_VOLUME_REQ = 0x200002b6UL;
constexpr unsigned long MM_GET_DRIVE_POOL_FOR_VOLUME_RESP = 0x200002b7UL;
constexpr unsigned long MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_REQ = 0x20000449UL;
constexpr unsigned long MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_RESP = 0x2000044aUL;

// ---- the pool record ----

struct MMGetDrivePoolInfoReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
};
// The header takes 32 bytes and the id 4; alignment to 8 rounds the 36 up to 40, so the last 4
// bytes are padding that still counts in the size.
static_assert(sizeof(MMGetDrivePoolInfoReq) == 40);

struct MMGetDrivePoolInfoResp {
    MMSResponseHdr hdr;
    int32_t libraryId = 0;
    char* poolName = nullptr;
    // Swapping this with numGoodDrives, or drives with freeDrives, would leave the size and the
    // offsets checked below unchanged. Keep the order of such same-width neighbours by hand.
    int32_t numBadDrives = 0;
    int32_t numGoodDrives = 0;
    int32_t unused1 = 0;
    MMList<MMSRecordFormats> recordingFormats;
    MMList<MMDriveInfo> drives;
    MMList<MMDriveInfo> freeDrives;
    MMList<MMMediaTypes> mediaTypes;
    int32_t softState = 0;
    int32_t enabled = 0;
    int32_t maxDrivesToSwitch = 0;
    int32_t masterPoolId = 0;
    char masterPoolName[64] = {};
    char unused2[64] = {};
    int32_t copyMgrCtrlId = 0;
    // Embedded by value, not through a pointer, so it takes 4180 bytes of every response. It
    // starts at 276, straight after copyMgrCtrlId, and ends at 4456, where costCategory begins
    // without a gap.
    MMNDMPHostInfoMsg ndmpHost;
    MMCostCategoryInfo costCategory;
};
static_assert(sizeof(MMGetDrivePoolInfoResp) == 4488);
static_assert(offsetof(MMGetDrivePoolInfoResp, poolName) == 40);
static_assert(offsetof(MMGetDrivePoolInfoResp, recordingFormats) == 64);
static_assert(offsetof(MMGetDrivePoolInfoResp, mediaTypes) == 112);
static_assert(offsetof(MMGetDrivePoolInfoResp, softState) == 128);
static_assert(offsetof(MMGetDrivePoolInfoResp, masterPoolName) == 144);
static_assert(offsetof(MMGetDrivePoolInfoResp, copyMgrCtrlId) == 272);
static_assert(offsetof(MMGetDrivePoolInfoResp, ndmpHost) == 276);
static_assert(offsetof(MMGetDrivePoolInfoResp, costCategory) == 4456);

// A request that carries the pool id alone.
// Laid out as MMGetDrivePoolInfoReq.
using MMDrivePoolIdReq = MMGetDrivePoolInfoReq;
// The aliases that follow are one and the same type, so an overload or a template cannot tell a
// count request from a delete request. A field added for one of them would change the size of them
// all; an operation that needs more must get its own struct.
static_assert(sizeof(MMDrivePoolIdReq) == 40);

using MMGetDrivePoolHostReq = MMDrivePoolIdReq;
using MMGetNumDrivesReq = MMDrivePoolIdReq;
using MMGetNumBadDrivesReq = MMDrivePoolIdReq;
using MMDeleteDrivePoolReq = MMDrivePoolIdReq;
using MMGetDriveListFromPoolReq = MMDrivePoolIdReq;
using MMGetDriveListUnderHostReq = MMDrivePoolIdReq;
using MMGetDrivePoolTypeReq = MMDrivePoolIdReq;

struct MMGetDrivePoolHostResp {
    MMSResponseHdr hdr;
    char hostName[1024] = {};
};
static_assert(sizeof(MMGetDrivePoolHostResp) == 1056);

struct MMGetMAClientNameByDrivePoolReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    // Eight bytes wide, so it needs an 8-byte boundary: value2 ends at 44 and 4 bytes of padding
    // follow before this starts at 48.
    int64_t value3 = 0;
};
static_assert(sizeof(MMGetMAClientNameByDrivePoolReq) == 56);
static_assert(offsetof(MMGetMAClientNameByDrivePoolReq, value3) == 48);

struct MMGetMAClientNameByDrivePoolResp {
    MMSResponseHdr hdr;
    char clientName[1024] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
    // No padding is needed here, unlike in the request: clientName ends at 1056, the two 4-byte
    // values fill 1056 to 1064, and 1064 is already a multiple of 8.
    int64_t value3 = 0;
};
static_assert(sizeof(MMGetMAClientNameByDrivePoolResp) == 1072);

// A response that carries one number.
struct MMDrivePoolNumberResp {
    MMSResponseHdr hdr;
    // Its meaning depends on the request: a count of drives, a count of bad drives, or a pool
    // type.
    int32_t number = 0;
};
static_assert(sizeof(MMDrivePoolNumberResp) == 40);

using MMGetNumDrivesResp = MMDrivePoolNumberResp;
using MMGetNumBadDrivesResp = MMDrivePoolNumberResp;
using MMGetDrivePoolTypeResp = MMDrivePoolNumberResp;

// A response that carries nothing but its header.
using MMDrivePoolHeaderResp = MMHeaderOnlyResp;
static_assert(sizeof(MMDrivePoolHeaderResp) == 32);

using MMDeleteDrivePoolResp = MMDrivePoolHeaderResp;
using MMMarkDrivePoolStateResp = MMDrivePoolHeaderResp;
using MMSetMaxDrivesToSwitchResp = MMDrivePoolHeaderResp;
using MMSetDrvPoolTypeResp = MMDrivePoolHeaderResp;
using MMSetDrivePoolNameResp = MMDrivePoolHeaderResp;
using MMSetCopyMgrInDrvPoolResp = MMDrivePoolHeaderResp;
using MMUpdateDrivePoolHostResp = MMDrivePoolHeaderResp;

// ---- pool lists ----

// An entry of the fat pool list. Every text of an entry that the drive-pool object holds is its own copy.
struct MMDrivePoolFatInfo {
    int32_t value1 = 0;
    char* text1 = nullptr;
    char* text2 = nullptr;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    // The three texts from here on are pointers, as are text1 and text2, so assigning one entry to
    // another copies addresses only. A holder that must own its texts has to duplicate all five
    // and later release each one once.
    char* text3 = nullptr;
    char* text4 = nullptr;
    char* text5 = nullptr;
    int32_t value5 = 0;
    MMCostCategoryInfo costCategory;
};
static_assert(sizeof(MMDrivePoolFatInfo) == 104);
static_assert(offsetof(MMDrivePoolFatInfo, value2) == 24);
static_assert(offsetof(MMDrivePoolFatInfo, text3) == 40);
static_assert(offsetof(MMDrivePoolFatInfo, value5) == 64);
static_assert(offsetof(MMDrivePoolFatInfo, costCategory) == 72);

struct MMGetDrivePoolListReq {
    MMSRequestHdr hdr;
    int32_t number = 0;
    // Held inline rather than by pointer, so every list request is 1064 bytes, however short the
    // name is.
    char poolName[1024] = {};
};
static_assert(sizeof(MMGetDrivePoolListReq) == 1064);

using MMGetDrivePoolList2Req = MMGetDrivePoolListReq;
using MMGetDrivePoolList3Req = MMGetDrivePoolListReq;

struct MMGetDrivePoolList2Resp {
    MMSResponseHdr hdr;
    MMList<MMDrivePoolInfo> pools;
};
static_assert(sizeof(MMGetDrivePoolList2Resp) == 48);

struct MMGetDrivePoolList3Resp {
    MMSResponseHdr hdr;
    MMList<MMDrivePoolFatInfo> pools;
};
static_assert(sizeof(MMGetDrivePoolList3Resp) == 48);

// ---- pool changes ----

// num3 and num4 lie in the other order than in createDrivePool's arguments.
struct MMCreateDrivePool3Req {
    MMSRequestHdr hdr;
    char* poolName = nullptr;
    int32_t num1 = 0;
    int32_t num2 = 0;
    char* text1 = nullptr;
    // Fill these members by name. Positional initialisation in the order of createDrivePool's
    // arguments would exchange num3 and num4 without a compile error, since both are int32_t.
    int32_t num4 = 0;
    char* text2 = nullptr;
    char* text3 = nullptr;
    char* text4 = nullptr;
    int32_t num3 = 0;
    int32_t num5 = 0;
};
static_assert(sizeof(MMCreateDrivePool3Req) == 96);
static_assert(offsetof(MMCreateDrivePool3Req, text1) == 48);
static_assert(offsetof(MMCreateDrivePool3Req, num4) == 56);
static_assert(offsetof(MMCreateDrivePool3Req, text2) == 64);
static_assert(offsetof(MMCreateDrivePool3Req, num3) == 88);

struct MMCreateDrivePool3Resp {
    MMSResponseHdr hdr;
    int32_t poolId = 0;
    // A terminated name has room for 63 characters here, while the request passes its name by
    // pointer with no width set by the struct.
    char poolName[64] = {};
};
static_assert(sizeof(MMCreateDrivePool3Resp) == 104);

// A request that carries the pool id and one number.
struct MMDrivePoolValueReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
    // What this number means follows from the message type: a state, a drive limit, a pool type or
    // a copy manager setting. The struct itself checks no range.
    int32_t value = 0;
};
static_assert(sizeof(MMDrivePoolValueReq) == 40);

using MMMarkDrivePoolStateReq = MMDrivePoolValueReq;
using MMSetMaxDrivesToSwitchReq = MMDrivePoolValueReq;
using MMSetDrvPoolTypeReq = MMDrivePoolValueReq;
using MMSetCopyMgrInDrvPoolReq = MMDrivePoolValueReq;

struct MMSetDrivePoolNameReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
    char poolName[64] = {};
    int32_t number = 0;
};
static_assert(sizeof(MMSetDrivePoolNameReq) == 104);
// The 64-byte name runs from 36 to 100, so number follows at once and the record ends at 104 with
// no tail padding. A name field longer by even one byte would move number.
static_assert(offsetof(MMSetDrivePoolNameReq, number) == 100);

struct MMUpdateDrivePoolHostReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
    char firstHost[1024] = {};
    // Both host fields have the same width, so exchanging them would compile and keep the size of
    // 2088; their order has to be kept with care.
    char secondHost[1024] = {};
};
static_assert(sizeof(MMUpdateDrivePoolHostReq) == 2088);

// ---- queries ----

struct MMDriveInfo2 {
    int32_t driveId = 0;
    char text1[1024] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    char text2[1024] = {};
};
// Only 4-byte integers and characters are used, so list entries follow each other every 2068 bytes
// with no padding between them.
static_assert(sizeof(MMDriveInfo2) == 2068);
static_assert(offsetof(MMDriveInfo2, value1) == 1028);
static_assert(offsetof(MMDriveInfo2, text2) == 1044);

// A host and a drive pool of a master pool.
struct MMHostToDrivePoolMsg {
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMHostToDrivePoolMsg) == 8);

struct MMDrivePoolForVolumeInfo {
    char text1[1024] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    char text2[128] = {};
    char text3[128] = {};
};
static_assert(sizeof(MMDrivePoolForVolumeInfo) == 1296);

// A pool's state in the summary of a client's pools.
struct MMDrivePoolStateEntry {
    int32_t value1 = 0;
    int32_t value2 = 0;
    // A default-constructed entry has state 0, so it does not count as online until a value is
    // filled in.
    int32_t state = 0;   // 1: online
};
static_assert(sizeof(MMDrivePoolStateEntry) == 12);

struct MMGetDriveListFromPoolResp {
    MMSResponseHdr hdr;
    MMList<MMDriveInfo2> drives;
};
static_assert(sizeof(MMGetDriveListFromPoolResp) == 48);
using MMGetDriveListUnderHostResp = MMGetDriveListFromPoolResp;

struct MMGetHostToDrivePoolListReq {
    MMSRequestHdr hdr;
    int32_t masterPoolId = 0;
};
static_assert(sizeof(MMGetHostToDrivePoolListReq) == 40);

struct MMGetHostToDrivePoolListResp {
    MMSResponseHdr hdr;
    MMList<MMHostToDrivePoolMsg> entries;
};
static_assert(sizeof(MMGetHostToDrivePoolListResp) == 48);

struct MMGetNextDrivesReq {
    MMSRequestHdr hdr;
    int32_t number = 0;
};
static_assert(sizeof(MMGetNextDrivesReq) == 40);

struct MMGetNextDrivesResp {
    MMSResponseHdr hdr;
    // The entries are bare 4-byte ids, not drive records; the drive's name and state are not part
    // of this answer.
    MMList<int32_t> driveIds;
};
static_assert(sizeof(MMGetNextDrivesResp) == 48);

struct MMGetDrivePoolForVolumeReq {
    MMSRequestHdr hdr;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int64_t value4 = 0;
};
static_assert(sizeof(MMGetDrivePoolForVolumeReq) == 56);
static_assert(offsetof(MMGetDrivePoolForVolumeReq, value4) == 48);

struct MMGetDrivePoolForVolumeResp {
    MMSResponseHdr hdr;
    MMDrivePoolForVolumeInfo info;
};
static_assert(sizeof(MMGetDrivePoolForVolumeResp) == 1328);

struct MM_GetDrivePoolStatusForClientReq {
    MMSRequestHdr hdr;
    int32_t clientId = 0;
    int32_t number = 0;
};
static_assert(sizeof(MM_GetDrivePoolStatusForClientReq) == 40);

struct MM_GetDrivePoolStatusForClientResp {
    MMSResponseHdr hdr;
    // The list member takes 16 bytes of the response however many pools it describes, which is why
    // the size stays 48.
    MMList<MMDrivePoolStateEntry> pools;
};
static_assert(sizeof(MM_GetDrivePoolStatusForClientResp) == 48);
