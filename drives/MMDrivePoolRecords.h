/*
 * Declares the drive-pool wire records and binds each message number to its struct through a typed
 * MMMessage constant, so that a number and its record travel together. Requests start with
 * MMSRequestHdr and responses with MMSResponseHdr, both 32 bytes, and the body follows at offset
 * 32. The shared records come first because the pool responses embed them by value or list them.
 * Aliases reuse a struct where two messages have the same body. The static_asserts fix sizes and
 * offsets for 8-byte pointers, so a build with another pointer width or packing fails instead of
 * exchanging shifted fields.
 */
#pragma once
// The drive pool's wire records: those other classes share (the media-type entry, the drive-pool list
// entry and the NDMP host record; the cost-category entry has a header of its own) and every
// request/response pair of the drive-pool class, each named beside its records, with the list entries
// that only it uses. Field order and widths are the wire contract with the service.

#include <cstddef>
#include <cstdint>

#include "config/MMCostCategoryInfo.h"
#include "drives/MMDriveRecords.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// ---- records other classes share ----

// A media type: its id and name, and a third value that only the library's media-type lists fill.
struct MMMediaTypes {
    int32_t mediaTypeId = 0;
    char mediaTypeName[32] = {};
    // Other lists of media types leave this at the 0 it starts with, so a 0 here need not be a
    // value that the service reported.
    int32_t extraValue = 0;
};
// The id, the name and the extra value add up to 4 + 32 + 4 = 40 bytes without padding. Entries
// sit in lists one after another, so a changed size would misplace every entry after the first.
static_assert(sizeof(MMMediaTypes) == 40);
static_assert(offsetof(MMMediaTypes, mediaTypeName) == 4);
static_assert(offsetof(MMMediaTypes, extraValue) == 36);

// An entry of the drive-pool lists.
struct MMDrivePoolInfo {
    int32_t poolId = 0;
    // Much wider than the 64-byte name fields of the pool info, create and rename records. Copying
    // a name from here into one of those needs a length check against the smaller field.
    char poolName[1024] = {};
};
static_assert(sizeof(MMDrivePoolInfo) == 1028);
static_assert(offsetof(MMDrivePoolInfo, poolName) == 4);

// The NDMP host record the service keeps; copied whole between callers and the service.
struct MMNDMPHostInfoMsg {
    // All members are integers or inline character arrays, so plain assignment copies the full
    // contents and leaves no pointer shared between the copies. A pointer added here would end
    // that, and would also raise the alignment that lets the record start at offset 276 of the
    // pool response.
    char hostName[1024] = {};
    char loginName[1024] = {};
    // Twice as wide as the two name fields before it, so listenPort starts at 2048 + 2048 = 4096.
    // A copy of the whole record takes this field along with the rest.
    char password[2048] = {};    // run-time data from the caller or the service
    int32_t listenPort = 0;
    char firmwareRevision[32] = {};
    int32_t authType = 0;
    int32_t osType = 0;
    int32_t protocolType = 0;
    char protocolRevision[32] = {};
    int32_t capabilityFlags = 0;
};
// 4180 is a multiple of 4 but not of 8. The record therefore fits on any 4-byte boundary, and a
// member that needs 8-byte alignment may require padding after it.
static_assert(sizeof(MMNDMPHostInfoMsg) == 4180);
static_assert(offsetof(MMNDMPHostInfoMsg, loginName) == 1024);
static_assert(offsetof(MMNDMPHostInfoMsg, password) == 2048);
static_assert(offsetof(MMNDMPHostInfoMsg, listenPort) == 4096);
static_assert(offsetof(MMNDMPHostInfoMsg, firmwareRevision) == 4100);
static_assert(offsetof(MMNDMPHostInfoMsg, authType) == 4132);
static_assert(offsetof(MMNDMPHostInfoMsg, osType) == 4136);
static_assert(offsetof(MMNDMPHostInfoMsg, protocolType) == 4140);
static_assert(offsetof(MMNDMPHostInfoMsg, protocolRevision) == 4144);
static_assert(offsetof(MMNDMPHostInfoMsg, capabilityFlags) == 4176);

// ---- the pool record ----

struct MMGetDrivePoolInfoReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
};
static_assert(sizeof(MMGetDrivePoolInfoReq) == 40);
static_assert(offsetof(MMGetDrivePoolInfoReq, poolId) == 32);
// The template argument carries the record type and the braces carry the number. Changing one
// without the other would pair a number with the wrong layout, and the static_asserts above would
// not notice, as they check the struct alone.
constexpr MMMessage<MMGetDrivePoolInfoReq> MM_GET_DRIVE_POOL_INFO_REQ{0x20000075UL};

struct MMGetDrivePoolInfoResp {
    MMSResponseHdr hdr;
    int32_t libraryId = 0;
    // A pointer inside a wire record: only its 8 bytes lie in the struct and the text is
    // elsewhere. It needs an 8-byte boundary, so 4 bytes of padding follow libraryId, which ends
    // at 36. The struct has no destructor that would release the text.
    char* poolName = nullptr;
    int32_t numBadDrives = 0;
    int32_t numGoodDrives = 0;
    // Keep this member even though nothing reads it here. It occupies 56 to 60 and padding fills
    // up to 64; without it recordingFormats would start at 56 and everything behind it would move
    // down by 8 bytes.
    int32_t unused1 = 0;
    MMList<MMSRecordFormats> recordingFormats;
    MMList<MMDriveInfo> drives;
    // Same type as drives, so exchanging the two lists would compile; the offset checks for 80 and
    // 96 are what catch it.
    MMList<MMDriveInfo> freeDrives;
    MMList<MMMediaTypes> mediaTypes;
    int32_t softState = 0;
    int32_t enabled = 0;
    int32_t maxDrivesToSwitch = 0;
    int32_t masterPoolId = 0;
    char masterPoolName[64] = {};
    // Holds the place from 208 to 272. Dropping it would put copyMgrCtrlId at 208 and shift the
    // NDMP host record with it.
    char unused2[64] = {};
    int32_t copyMgrCtrlId = 0;
    MMNDMPHostInfoMsg ndmpHost;
    MMCostCategoryInfo costCategory;
};
static_assert(sizeof(MMGetDrivePoolInfoResp) == 4488);
static_assert(offsetof(MMGetDrivePoolInfoResp, libraryId) == 32);
static_assert(offsetof(MMGetDrivePoolInfoResp, poolName) == 40);
static_assert(offsetof(MMGetDrivePoolInfoResp, numBadDrives) == 48);
static_assert(offsetof(MMGetDrivePoolInfoResp, numGoodDrives) == 52);
static_assert(offsetof(MMGetDrivePoolInfoResp, recordingFormats) == 64);
static_assert(offsetof(MMGetDrivePoolInfoResp, drives) == 80);
static_assert(offsetof(MMGetDrivePoolInfoResp, freeDrives) == 96);
static_assert(offsetof(MMGetDrivePoolInfoResp, mediaTypes) == 112);
static_assert(offsetof(MMGetDrivePoolInfoResp, softState) == 128);
static_assert(offsetof(MMGetDrivePoolInfoResp, maxDrivesToSwitch) == 136);
static_assert(offsetof(MMGetDrivePoolInfoResp, masterPoolId) == 140);
static_assert(offsetof(MMGetDrivePoolInfoResp, masterPoolName) == 144);
static_assert(offsetof(MMGetDrivePoolInfoResp, unused2) == 208);
static_assert(offsetof(MMGetDrivePoolInfoResp, copyMgrCtrlId) == 272);
static_assert(offsetof(MMGetDrivePoolInfoResp, ndmpHost) == 276);
// The chain closes here: ndmpHost starts at 276 and is 4180 bytes long, giving 4456, and the 32
// bytes of the cost category give the total of 4488.
static_assert(offsetof(MMGetDrivePoolInfoResp, costCategory) == 4456);
constexpr MMMessage<MMGetDrivePoolInfoResp> MM_GET_DRIVE_POOL_INFO_RESP{0x20000076UL};

// A request that carries the pool id alone, laid out as MMGetDrivePoolInfoReq.
using MMDrivePoolIdReq = MMGetDrivePoolInfoReq;
// Being an alias, this follows any change to MMGetDrivePoolInfoReq, so a field added for the pool
// info query would also reach the delete, count, host, type and drive-list requests.
static_assert(sizeof(MMDrivePoolIdReq) == 40);

// A response that carries one number.
struct MMDrivePoolNumberResp {
    MMSResponseHdr hdr;
    int32_t number = 0;
};
static_assert(sizeof(MMDrivePoolNumberResp) == 40);
static_assert(offsetof(MMDrivePoolNumberResp, number) == 32);

// A response that carries nothing but its header.
using MMDrivePoolHeaderResp = MMHeaderOnlyResp;
static_assert(sizeof(MMDrivePoolHeaderResp) == 32);

using MMGetDrivePoolHostReq = MMDrivePoolIdReq;
// This constant has the same C++ type as every other constant built on MMDrivePoolIdReq; they
// differ only in the number stored. Passing the wrong one of them compiles, so check the
// constant's name at each call.
constexpr MMMessage<MMGetDrivePoolHostReq> MM_GET_DRIVE_POOL_HOST_REQ{0x2000009bUL};
struct MMGetDrivePoolHostResp {
    MMSResponseHdr hdr;
    char hostName[1024] = {};
};
static_assert(sizeof(MMGetDrivePoolHostResp) == 1056);
static_assert(offsetof(MMGetDrivePoolHostResp, hostName) == 32);
constexpr MMMessage<MMGetDrivePoolHostResp> MM_GET_DRIVE_POOL_HOST_RESP{0x2000009cUL};

struct MMGetMAClientNameByDrivePoolReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    // Placed last and 8 bytes wide, which leaves a 4-byte gap from 44 to 48. A new 4-byte field
    // put in that gap would keep the size at 56 and the other offsets unchanged.
    int64_t value3 = 0;
};
static_assert(sizeof(MMGetMAClientNameByDrivePoolReq) == 56);
static_assert(offsetof(MMGetMAClientNameByDrivePoolReq, poolId) == 32);
static_assert(offsetof(MMGetMAClientNameByDrivePoolReq, value1) == 36);
static_assert(offsetof(MMGetMAClientNameByDrivePoolReq, value2) == 40);
static_assert(offsetof(MMGetMAClientNameByDrivePoolReq, value3) == 48);
constexpr MMMessage<MMGetMAClientNameByDrivePoolReq> MM_GET_MA_CLIENT_BY_DRIVE_POOL_REQ{0x20000420UL};

struct MMGetMAClientNameByDrivePoolResp {
    MMSResponseHdr hdr;
    char clientName[1024] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
    // The response has the same three trailing values as the request but at other offsets, 1056,
    // 1060 and 1064, because the client name comes first. Copy them member by member, not as a
    // block, since the request has a gap before value3 and this record has none.
    int64_t value3 = 0;
};
static_assert(sizeof(MMGetMAClientNameByDrivePoolResp) == 1072);
static_assert(offsetof(MMGetMAClientNameByDrivePoolResp, clientName) == 32);
static_assert(offsetof(MMGetMAClientNameByDrivePoolResp, value1) == 1056);
static_assert(offsetof(MMGetMAClientNameByDrivePoolResp, value3) == 1064);
constexpr MMMessage<MMGetMAClientNameByDrivePoolResp> MM_GET_MA_CLIENT_BY_DRIVE_POOL_RESP{0x20000421UL};

using MMGetNumDrivesReq = MMDrivePoolIdReq;
constexpr MMMessage<MMGetNumDrivesReq> MM_GET_NUM_DRIVES_REQ{0x20000091UL};
using MMGetNumDrivesResp = MMDrivePoolNumberResp;
constexpr MMMessage<MMGetNumDrivesResp> MM_GET_NUM_DRIVES_RESP{0x20000092UL};

using MMGetNumBadDrivesReq = MMDrivePoolIdReq;
constexpr MMMessage<MMGetNumBadDrivesReq> MM_GET_NUM_BAD_DRIVES_REQ{0x2000008fUL};
using MMGetNumBadDrivesResp = MMDrivePoolNumberResp;
constexpr MMMessage<MMGetNumBadDrivesResp> MM_GET_NUM_BAD_DRIVES_RESP{0x20000090UL};

// ---- pool lists ----

// An entry of the fat pool list. Every text of an entry that the drive-pool object holds is its own copy.
struct MMDrivePoolFatInfo {
    int32_t value1 = 0;
    // The five texts are optional pointers that start as null, so a reader has to test each one
    // before using it. Since the struct defines no copy operation, assigning an entry shares its
    // texts; an owned copy needs each text duplicated.
    char* text1 = nullptr;
    char* text2 = nullptr;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    char* text3 = nullptr;
    char* text4 = nullptr;
    char* text5 = nullptr;
    int32_t value5 = 0;
    MMCostCategoryInfo costCategory;
};
// Two 4-byte gaps, after value1 and after value4, bring the pointers to 8-byte boundaries, and a
// third after value5 does the same for costCategory at 72. Adding its 32 bytes gives 104.
static_assert(sizeof(MMDrivePoolFatInfo) == 104);
static_assert(offsetof(MMDrivePoolFatInfo, text1) == 8);
static_assert(offsetof(MMDrivePoolFatInfo, text2) == 16);
static_assert(offsetof(MMDrivePoolFatInfo, value2) == 24);
static_assert(offsetof(MMDrivePoolFatInfo, value4) == 32);
static_assert(offsetof(MMDrivePoolFatInfo, text3) == 40);
static_assert(offsetof(MMDrivePoolFatInfo, text5) == 56);
static_assert(offsetof(MMDrivePoolFatInfo, value5) == 64);
static_assert(offsetof(MMDrivePoolFatInfo, costCategory) == 72);

// The request of both pool lists.
struct MMGetDrivePoolListReq {
    MMSRequestHdr hdr;
    int32_t number = 0;
    // Fills 36 to 1060, and 4 bytes of tail padding round the request up to 1064. A terminated
    // name can have at most 1023 characters.
    char poolName[1024] = {};
};
static_assert(sizeof(MMGetDrivePoolListReq) == 1064);
static_assert(offsetof(MMGetDrivePoolListReq, number) == 32);
static_assert(offsetof(MMGetDrivePoolListReq, poolName) == 36);

using MMGetDrivePoolList2Req = MMGetDrivePoolListReq;
constexpr MMMessage<MMGetDrivePoolList2Req> MM_GET_DRIVE_POOL_LIST_REQ{0x200000a7UL};
struct MMGetDrivePoolList2Resp {
    MMSResponseHdr hdr;
    // Each entry carries its name inline at 1028 bytes, so a list of 100 pools takes 102,800
    // bytes. The fat list needs 104 bytes an entry plus the texts its pointers lead to.
    MMList<MMDrivePoolInfo> pools;
};
static_assert(sizeof(MMGetDrivePoolList2Resp) == 48);
static_assert(offsetof(MMGetDrivePoolList2Resp, pools) == 32);
constexpr MMMessage<MMGetDrivePoolList2Resp> MM_GET_DRIVE_POOL_LIST_RESP{0x200000a8UL};

using MMGetDrivePoolList3Req = MMGetDrivePoolListReq;
constexpr MMMessage<MMGetDrivePoolList3Req> MM_GET_DRIVE_POOL_FAT_LIST_REQ{0x200000dbUL};
struct MMGetDrivePoolList3Resp {
    MMSResponseHdr hdr;
    // These entries hold pointers, so copying the entry array alone does not make a list that
    // outlives the response's texts.
    MMList<MMDrivePoolFatInfo> pools;
};
static_assert(sizeof(MMGetDrivePoolList3Resp) == 48);
static_assert(offsetof(MMGetDrivePoolList3Resp, pools) == 32);
constexpr MMMessage<MMGetDrivePoolList3Resp> MM_GET_DRIVE_POOL_FAT_LIST_RESP{0x200000dcUL};

// ---- pool changes ----

// num3 and num4 lie in the other order than in createDrivePool's arguments.
struct MMCreateDrivePool3Req {
    MMSRequestHdr hdr;
    char* poolName = nullptr;
    int32_t num1 = 0;
    int32_t num2 = 0;
    char* text1 = nullptr;
    // Stands between text1 and text2, so 4 bytes of padding follow it up to 64. With num3 = 7 and
    // num4 = 9, the 9 belongs at offset 56 and the 7 at offset 88; assigning by member name keeps
    // that right.
    int32_t num4 = 0;
    char* text2 = nullptr;
    char* text3 = nullptr;
    char* text4 = nullptr;
    int32_t num3 = 0;
    // Shares the last 8 bytes with num3, so the request ends at 96 with no tail padding.
    int32_t num5 = 0;
};
static_assert(sizeof(MMCreateDrivePool3Req) == 96);
static_assert(offsetof(MMCreateDrivePool3Req, poolName) == 32);
static_assert(offsetof(MMCreateDrivePool3Req, num1) == 40);
static_assert(offsetof(MMCreateDrivePool3Req, num2) == 44);
static_assert(offsetof(MMCreateDrivePool3Req, text1) == 48);
static_assert(offsetof(MMCreateDrivePool3Req, num4) == 56);
static_assert(offsetof(MMCreateDrivePool3Req, text2) == 64);
static_assert(offsetof(MMCreateDrivePool3Req, text3) == 72);
static_assert(offsetof(MMCreateDrivePool3Req, text4) == 80);
static_assert(offsetof(MMCreateDrivePool3Req, num3) == 88);
static_assert(offsetof(MMCreateDrivePool3Req, num5) == 92);
constexpr MMMessage<MMCreateDrivePool3Req> MM_CREATE_DRIVE_POOL_REQ{0x200000d9UL};

struct MMCreateDrivePool3Resp {
    MMSResponseHdr hdr;
    // The id of the pool the request asked for; it goes into the poolId field of the later
    // requests on that pool.
    int32_t poolId = 0;
    char poolName[64] = {};
};
static_assert(sizeof(MMCreateDrivePool3Resp) == 104);
static_assert(offsetof(MMCreateDrivePool3Resp, poolId) == 32);
static_assert(offsetof(MMCreateDrivePool3Resp, poolName) == 36);
constexpr MMMessage<MMCreateDrivePool3Resp> MM_CREATE_DRIVE_POOL_RESP{0x200000daUL};

using MMDeleteDrivePoolReq = MMDrivePoolIdReq;
// Same constant type as the harmless count queries, with only the number 0x20000083 making it a
// delete. The compiler cannot catch the two being mixed up.
constexpr MMMessage<MMDeleteDrivePoolReq> MM_DELETE_DRIVE_POOL_REQ{0x20000083UL};
using MMDeleteDrivePoolResp = MMDrivePoolHeaderResp;
constexpr MMMessage<MMDeleteDrivePoolResp> MM_DELETE_DRIVE_POOL_RESP{0x20000084UL};

// A request that carries the pool id and one number.
struct MMDrivePoolValueReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
    // Uses the 4 bytes that are tail padding in MMDrivePoolIdReq, so both requests are 40 bytes
    // long. Size alone therefore cannot tell them apart; the message number has to.
    int32_t value = 0;
};
static_assert(sizeof(MMDrivePoolValueReq) == 40);
static_assert(offsetof(MMDrivePoolValueReq, poolId) == 32);
static_assert(offsetof(MMDrivePoolValueReq, value) == 36);

using MMMarkDrivePoolStateReq = MMDrivePoolValueReq;
constexpr MMMessage<MMMarkDrivePoolStateReq> MM_MARK_DRIVE_POOL_STATE_REQ{0x200000e9UL};
using MMMarkDrivePoolStateResp = MMDrivePoolHeaderResp;
constexpr MMMessage<MMMarkDrivePoolStateResp> MM_MARK_DRIVE_POOL_STATE_RESP{0x200000eaUL};

using MMSetMaxDrivesToSwitchReq = MMDrivePoolValueReq;
constexpr MMMessage<MMSetMaxDrivesToSwitchReq> MM_SET_MAX_DRIVES_TO_SWITCH_REQ{0x200000efUL};
using MMSetMaxDrivesToSwitchResp = MMDrivePoolHeaderResp;
constexpr MMMessage<MMSetMaxDrivesToSwitchResp> MM_SET_MAX_DRIVES_TO_SWITCH_RESP{0x200000f0UL};

using MMSetDrvPoolTypeReq = MMDrivePoolValueReq;
constexpr MMMessage<MMSetDrvPoolTypeReq> MM_SET_DRIVE_POOL_TYPE_REQ{0x20000194UL};
using MMSetDrvPoolTypeResp = MMDrivePoolHeaderResp;
constexpr MMMessage<MMSetDrvPoolTypeResp> MM_SET_DRIVE_POOL_TYPE_RESP{0x20000195UL};

struct MMSetDrivePoolNameReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
    // At most 63 characters and a terminator fit. A longer source must be cut or refused before
    // the copy, or it would run into number, which starts right behind at 100.
    char poolName[64] = {};
    int32_t number = 0;
};
static_assert(sizeof(MMSetDrivePoolNameReq) == 104);
static_assert(offsetof(MMSetDrivePoolNameReq, poolId) == 32);
static_assert(offsetof(MMSetDrivePoolNameReq, poolName) == 36);
static_assert(offsetof(MMSetDrivePoolNameReq, number) == 100);
constexpr MMMessage<MMSetDrivePoolNameReq> MM_SET_DRIVE_POOL_NAME_REQ{0x200001bdUL};
using MMSetDrivePoolNameResp = MMDrivePoolHeaderResp;
constexpr MMMessage<MMSetDrivePoolNameResp> MM_SET_DRIVE_POOL_NAME_RESP{0x200001beUL};

using MMSetCopyMgrInDrvPoolReq = MMDrivePoolValueReq;
constexpr MMMessage<MMSetCopyMgrInDrvPoolReq> MM_SET_COPY_MGR_IN_DRIVE_POOL_REQ{0x2000020eUL};
using MMSetCopyMgrInDrvPoolResp = MMDrivePoolHeaderResp;
constexpr MMMessage<MMSetCopyMgrInDrvPoolResp> MM_SET_COPY_MGR_IN_DRIVE_POOL_RESP{0x2000020fUL};

struct MMUpdateDrivePoolHostReq {
    MMSRequestHdr hdr;
    int32_t poolId = 0;
    // The two host names lie back to back at 36 and 1060, each 1024 bytes wide. The offset checks
    // below tell them apart by name, so an exchange of the two declarations stops the build.
    char firstHost[1024] = {};
    char secondHost[1024] = {};
};
static_assert(sizeof(MMUpdateDrivePoolHostReq) == 2088);
static_assert(offsetof(MMUpdateDrivePoolHostReq, poolId) == 32);
static_assert(offsetof(MMUpdateDrivePoolHostReq, firstHost) == 36);
static_assert(offsetof(MMUpdateDrivePoolHostReq, secondHost) == 1060);
constexpr MMMessage<MMUpdateDrivePoolHostReq> MM_UPDATE_DRIVE_POOL_HOST_REQ{0x200002f4UL};
using MMUpdateDrivePoolHostResp = MMDrivePoolHeaderResp;
constexpr MMMessage<MMUpdateDrivePoolHostResp> MM_UPDATE_DRIVE_POOL_HOST_RESP{0x200002f5UL};

// ---- queries ----

struct MMDriveInfo2 {
    int32_t driveId = 0;
    char text1[1024] = {};
    // Four integers sit between the two texts, from 1028 to 1044. Only the first and last have
    // their offsets checked, so the order of value2 and value3 has to be kept by hand.
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    char text2[1024] = {};
};
static_assert(sizeof(MMDriveInfo2) == 2068);
static_assert(offsetof(MMDriveInfo2, text1) == 4);
static_assert(offsetof(MMDriveInfo2, value1) == 1028);
static_assert(offsetof(MMDriveInfo2, value4) == 1040);
static_assert(offsetof(MMDriveInfo2, text2) == 1044);

using MMGetDriveListFromPoolReq = MMDrivePoolIdReq;
constexpr MMMessage<MMGetDriveListFromPoolReq> MM_GET_DRIVE_LIST_FROM_POOL_REQ{0x200000c7UL};
// Also the answer of the drives under the pool's host.
struct MMGetDriveListFromPoolResp {
    MMSResponseHdr hdr;
    MMList<MMDriveInfo2> drives;
};
static_assert(sizeof(MMGetDriveListFromPoolResp) == 48);
static_assert(offsetof(MMGetDriveListFromPoolResp, drives) == 32);
constexpr MMMessage<MMGetDriveListFromPoolResp> MM_GET_DRIVE_LIST_FROM_POOL_RESP{0x200000c8UL};

using MMGetDriveListUnderHostReq = MMDrivePoolIdReq;
constexpr MMMessage<MMGetDriveListUnderHostReq> MM_GET_DRIVE_LIST_UNDER_HOST_REQ{0x200000e7UL};
using MMGetDriveListUnderHostResp = MMGetDriveListFromPoolResp;
// An alias of the pool's own drive list response, so one reader can handle both answers; the
// request number decides which set of drives is in it.
constexpr MMMessage<MMGetDriveListUnderHostResp> MM_GET_DRIVE_LIST_UNDER_HOST_RESP{0x200000e8UL};

using MMGetDrivePoolTypeReq = MMDrivePoolIdReq;
constexpr MMMessage<MMGetDrivePoolTypeReq> MM_GET_DRIVE_POOL_TYPE_REQ{0x200000ddUL};
using MMGetDrivePoolTypeResp = MMDrivePoolNumberResp;
constexpr MMMessage<MMGetDrivePoolTypeResp> MM_GET_DRIVE_POOL_TYPE_RESP{0x200000deUL};

// A host and a drive pool of a master pool.
struct MMHostToDrivePoolMsg {
    // Both members are plain integers of equal width, so the compiler accepts them in either
    // order. The offset check on value2 guards the declaration, not the code that fills it.
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMHostToDrivePoolMsg) == 8);
static_assert(offsetof(MMHostToDrivePoolMsg, value2) == 4);

struct MMGetHostToDrivePoolListReq {
    MMSRequestHdr hdr;
    // Takes the id of the master pool, which the pool info response gives as masterPoolId, and not
    // the poolId used by the id-only requests. The layout is the same, so a wrong id would pass
    // unnoticed by the compiler.
    int32_t masterPoolId = 0;
};
static_assert(sizeof(MMGetHostToDrivePoolListReq) == 40);
static_assert(offsetof(MMGetHostToDrivePoolListReq, masterPoolId) == 32);
constexpr MMMessage<MMGetHostToDrivePoolListReq> MM_GET_HOST_TO_DRIVE_POOL_LIST_REQ{0x200000e5UL};

struct MMGetHostToDrivePoolListResp {
    MMSResponseHdr hdr;
    MMList<MMHostToDrivePoolMsg> entries;
};
static_assert(sizeof(MMGetHostToDrivePoolListResp) == 48);
static_assert(offsetof(MMGetHostToDrivePoolListResp, entries) == 32);
constexpr MMMessage<MMGetHostToDrivePoolListResp> MM_GET_HOST_TO_DRIVE_POOL_LIST_RESP{0x200000e6UL};

struct MMGetNextDrivesReq {
    MMSRequestHdr hdr;
    // Not named as a pool id, so this request has its own struct although it matches
    // MMDrivePoolIdReq byte for byte. Keeping them apart lets the compiler tell the two message
    // types apart.
    int32_t number = 0;
};
static_assert(sizeof(MMGetNextDrivesReq) == 40);
static_assert(offsetof(MMGetNextDrivesReq, number) == 32);
constexpr MMMessage<MMGetNextDrivesReq> MM_GET_NEXT_DRIVES_REQ{0x20000236UL};

struct MMGetNextDrivesResp {
    MMSResponseHdr hdr;
    MMList<int32_t> driveIds;
};
static_assert(sizeof(MMGetNextDrivesResp) == 48);
static_assert(offsetof(MMGetNextDrivesResp, driveIds) == 32);
constexpr MMMessage<MMGetNextDrivesResp> MM_GET_NEXT_DRIVES_RESP{0x20000237UL};

struct MMDrivePoolForVolumeInfo {
    // Starts at offset 0 here and at 32 inside the response, since the record is embedded there
    // behind the header. The offsets checked below count from the start of this record.
    char text1[1024] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    char text2[128] = {};
    char text3[128] = {};
};
static_assert(sizeof(MMDrivePoolForVolumeInfo) == 1296);
static_assert(offsetof(MMDrivePoolForVolumeInfo, value1) == 1024);
static_assert(offsetof(MMDrivePoolForVolumeInfo, text2) == 1040);
static_assert(offsetof(MMDrivePoolForVolumeInfo, text3) == 1168);

struct MMGetDrivePoolForVolumeReq {
    MMSRequestHdr hdr;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    // Needs an 8-byte boundary, so the three values before it end at 44 and the next 4 bytes stay
    // unused.
    int64_t value4 = 0;
};
static_assert(sizeof(MMGetDrivePoolForVolumeReq) == 56);
static_assert(offsetof(MMGetDrivePoolForVolumeReq, value1) == 32);
static_assert(offsetof(MMGetDrivePoolForVolumeReq, value3) == 40);
static_assert(offsetof(MMGetDrivePoolForVolumeReq, value4) == 48);
constexpr MMMessage<MMGetDrivePoolForVolumeReq> MM_GET_DRIVE_POOL_FOR_VOLUME_REQ{0x200002b6UL};

struct MMGetDrivePoolForVolumeResp {
    MMSResponseHdr hdr;
    // One record held by value, not a list. The struct has no count to show that nothing was
    // found, so the caller cannot read that from the layout.
    MMDrivePoolForVolumeInfo info;
};
static_assert(sizeof(MMGetDrivePoolForVolumeResp) == 1328);
static_assert(offsetof(MMGetDrivePoolForVolumeResp, info) == 32);
constexpr MMMessage<MMGetDrivePoolForVolumeResp> MM_GET_DRIVE_POOL_FOR_VOLUME_RESP{0x200002b7UL};

// A pool's state in the summary of a client's pools.
struct MMDrivePoolStateEntry {
    int32_t value1 = 0;
    int32_t value2 = 0;
    // Test for equality with 1 rather than for any nonzero value, as 1 is the only value given a
    // meaning here.
    int32_t state = 0;   // 1: online
};
static_assert(sizeof(MMDrivePoolStateEntry) == 12);
static_assert(offsetof(MMDrivePoolStateEntry, state) == 8);

struct MM_GetDrivePoolStatusForClientReq {
    MMSRequestHdr hdr;
    // A client id at the offset where the pool requests hold a pool id. Its own struct keeps this
    // constant's type distinct from those built on MMDrivePoolValueReq, which has the same size.
    int32_t clientId = 0;
    int32_t number = 0;
};
static_assert(sizeof(MM_GetDrivePoolStatusForClientReq) == 40);
static_assert(offsetof(MM_GetDrivePoolStatusForClientReq, clientId) == 32);
static_assert(offsetof(MM_GetDrivePoolStatusForClientReq, number) == 36);
constexpr MMMessage<MM_GetDrivePoolStatusForClientReq> MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_REQ{0x20000449UL};

struct MM_GetDrivePoolStatusForClientResp {
    MMSResponseHdr hdr;
    // Entries are 12 bytes with 4-byte alignment, so they follow one another without padding: the
    // second starts at 12 and the third at 24.
    MMList<MMDrivePoolStateEntry> pools;
};
static_assert(sizeof(MM_GetDrivePoolStatusForClientResp) == 48);
static_assert(offsetof(MM_GetDrivePoolStatusForClientResp, pools) == 32);
constexpr MMMessage<MM_GetDrivePoolStatusForClientResp> MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_RESP{0x2000044aUL};
