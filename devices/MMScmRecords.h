/*
 * Fixes the byte layout of the messages that add, look up, list, change and remove the records
 * tying client paths to LUNs. A full record travels in adds, updates and lookup replies, while
 * lookups and removals send a separate set of selection keys in one shared request shape. Payloads
 * start at offset 32, after the header, and the static_asserts stop the build if a checked offset
 * or size moves. Each response type is its request type plus one, including the pair at 0x20000249
 * that lies outside the run of the others.
 */
#pragma once
// The client-path-to-LUN (Scm) wire records and every message of the Scm class, each request/response
// pair named beside its records. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// ---- records ----

// One Scm record: a path on a client tied to a SAN volume.
struct MMScmInfoMsg {
    int32_t scmId = 0;
    int32_t clientId = 0;
    char localPath[256] = {};
    char lunId[256] = {};
    int32_t lun1 = 0;
    int32_t lun2 = 0;
    char snapshotId[256] = {};
    int32_t snapLun1 = 0;
    int32_t snapLun2 = 0;
    int32_t lba = 0;
    int32_t size = 0;
    int32_t value1 = 0;  // the caller's or the service's
    int32_t value2 = 0;
};
// The fields are 4-byte integers and texts whose lengths are multiples of 4, so they pack without
// padding: lunId ends at 520, snapshotId at 784, and the six integers after it end at 808.
static_assert(sizeof(MMScmInfoMsg) == 808);
static_assert(offsetof(MMScmInfoMsg, localPath) == 8);
static_assert(offsetof(MMScmInfoMsg, lunId) == 264);
static_assert(offsetof(MMScmInfoMsg, lun1) == 520);
static_assert(offsetof(MMScmInfoMsg, lun2) == 524);
static_assert(offsetof(MMScmInfoMsg, snapshotId) == 528);
static_assert(offsetof(MMScmInfoMsg, snapLun1) == 784);
static_assert(offsetof(MMScmInfoMsg, snapLun2) == 788);
static_assert(offsetof(MMScmInfoMsg, lba) == 792);
static_assert(offsetof(MMScmInfoMsg, size) == 796);
static_assert(offsetof(MMScmInfoMsg, value1) == 800);
static_assert(offsetof(MMScmInfoMsg, value2) == 804);

// The selection keys of a get or remove request.
struct MMScmParams {
    // The default of 0 is not the wildcard. A request that means any record, any client or no LUN
    // must store -1 in the field concerned, or it asks for the number 0.
    int32_t scmId = 0;     // -1: any
    int32_t clientId = 0;  // -1: any
    char localPath[256] = {};
    char lunId[256] = {};
    int32_t lun1 = 0;
    int32_t lun2 = 0;     // -1: no LUN given
    int32_t further = 0;  // the last key of a selection by client and LUN
    // Sits beside clientId, so a client can be given by name as well as by number. It begins at
    // 532 and ends the keys at 1556.
    char clientName[1024] = {};
};
static_assert(sizeof(MMScmParams) == 1556);
static_assert(offsetof(MMScmParams, localPath) == 8);
static_assert(offsetof(MMScmParams, lunId) == 264);
static_assert(offsetof(MMScmParams, lun1) == 520);
static_assert(offsetof(MMScmParams, lun2) == 524);
static_assert(offsetof(MMScmParams, further) == 528);
static_assert(offsetof(MMScmParams, clientName) == 532);

// ---- shapes several messages share ----

struct MMScmSelectionReq {
    // Shared by the get and the delete, which differ only in message type; a key added for one
    // changes the layout of both.
    MMSRequestHdr hdr;
    MMScmParams params;
};
// 32 + 1556 is 1588, rounded up to 1592 by the header's 8-byte alignment.
static_assert(sizeof(MMScmSelectionReq) == 1592);
static_assert(offsetof(MMScmSelectionReq, params) == 32);

// A flag for a client's path.
struct MMScmPathFlagReq {
    MMSRequestHdr hdr;
    int32_t clientId = 0;
    char localPath[256] = {};
    int32_t flag = 0;  // 1 or 0
};
// 32 + 4 + 256 + 4 is exactly 296, a multiple of 8, so no tail padding follows the flag.
static_assert(sizeof(MMScmPathFlagReq) == 296);
static_assert(offsetof(MMScmPathFlagReq, localPath) == 36);
static_assert(offsetof(MMScmPathFlagReq, flag) == 292);

// ---- messages ----

struct MMAddScmInfoReq {
    MMSRequestHdr hdr;
    MMScmInfoMsg info;
};
static_assert(sizeof(MMAddScmInfoReq) == 840);
static_assert(offsetof(MMAddScmInfoReq, info) == 32);
constexpr MMMessage<MMAddScmInfoReq> MM_ADD_SCM_INFO_REQ{0x20000214UL};
struct MMAddScmInfoResp {
    MMSResponseHdr hdr;
    // The reply returns the id alone, not the whole record; 4 bytes of padding after it bring the
    // size to 40.
    int32_t scmId = 0;
};
static_assert(sizeof(MMAddScmInfoResp) == 40);
constexpr MMMessage<MMAddScmInfoResp> MM_ADD_SCM_INFO_RESP{0x20000215UL};

using MMDeleteScmInfoReq = MMScmSelectionReq;
constexpr MMMessage<MMDeleteScmInfoReq> MM_DELETE_SCM_INFO_REQ{0x20000216UL};
using MMDeleteScmInfoResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteScmInfoResp> MM_DELETE_SCM_INFO_RESP{0x20000217UL};

using MMGetScmInfoReq = MMScmSelectionReq;
constexpr MMMessage<MMGetScmInfoReq> MM_GET_SCM_INFO_REQ{0x20000218UL};
struct MMGetScmInfoResp {
    MMSResponseHdr hdr;
    MMScmInfoMsg info;
};
static_assert(sizeof(MMGetScmInfoResp) == 840);
static_assert(offsetof(MMGetScmInfoResp, info) == 32);
constexpr MMMessage<MMGetScmInfoResp> MM_GET_SCM_INFO_RESP{0x20000219UL};

struct MMGetScmInfoListReq {
    MMSRequestHdr hdr;
    // Defaults to 0, which is not the value for all clients; that one has to be set.
    int32_t clientId = 0;  // -1: all clients
};
static_assert(sizeof(MMGetScmInfoListReq) == 40);
static_assert(offsetof(MMGetScmInfoListReq, clientId) == 32);
constexpr MMMessage<MMGetScmInfoListReq> MM_GET_SCM_INFO_LIST_REQ{0x2000021aUL};
struct MMGetScmInfoListResp {
    MMSResponseHdr hdr;
    MMList<MMScmInfoMsg> records;
};
static_assert(sizeof(MMGetScmInfoListResp) == 48);
static_assert(offsetof(MMGetScmInfoListResp, records) == 32);
constexpr MMMessage<MMGetScmInfoListResp> MM_GET_SCM_INFO_LIST_RESP{0x2000021bUL};

using MMSetAutoUpdateReq = MMScmPathFlagReq;
constexpr MMMessage<MMSetAutoUpdateReq> MM_SET_AUTO_UPDATE_REQ{0x2000021cUL};
using MMSetAutoUpdateResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetAutoUpdateResp> MM_SET_AUTO_UPDATE_RESP{0x2000021dUL};

using MMSetUsePrimaryReq = MMScmPathFlagReq;
constexpr MMMessage<MMSetUsePrimaryReq> MM_SET_USE_PRIMARY_REQ{0x20000249UL};
using MMSetUsePrimaryResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetUsePrimaryResp> MM_SET_USE_PRIMARY_RESP{0x2000024aUL};

struct MMUpdateScmInfoReq {
    MMSRequestHdr hdr;
    MMScmInfoMsg info;
    // Follows the record at 840, so the part before it is laid out as in the add request. It ends
    // at 844, and padding brings the size to 848.
    int32_t mode = 0;
};
static_assert(sizeof(MMUpdateScmInfoReq) == 848);
static_assert(offsetof(MMUpdateScmInfoReq, info) == 32);
static_assert(offsetof(MMUpdateScmInfoReq, mode) == 840);
constexpr MMMessage<MMUpdateScmInfoReq> MM_UPDATE_SCM_INFO_REQ{0x2000021eUL};
using MMUpdateScmInfoResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateScmInfoResp> MM_UPDATE_SCM_INFO_RESP{0x2000021fUL};
