/*
 * Lays out the requests and responses that add, delete, fetch, list and update a DRU record, and
 * ties a message number to each of them. An add request carries a full record and its response
 * returns the id, which delete and fetch requests then name. The fetch response holds one record
 * inline, while the list response reaches its records through a pointer. The static asserts stop
 * the build if a checked field moves.
 */
#pragma once
// The service's DRU records and the exchanges that keep them.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// One DRU record; the service assigns its id. The texts and the last int are the caller's and the
// service's values, copied whole.
struct MMDRUInfoMsg {
    int32_t druId = 0;
    char text1[1024] = {};
    char text2[2048] = {};
    char text3[1024] = {};
    int32_t value = 0;
};
// 4 + 1024 + 2048 + 1024 + 4 = 4104, without padding, since no member needs more than 4-byte
// alignment.
static_assert(sizeof(MMDRUInfoMsg) == 4104);
static_assert(offsetof(MMDRUInfoMsg, text1) == 4);
static_assert(offsetof(MMDRUInfoMsg, text2) == 1028);
static_assert(offsetof(MMDRUInfoMsg, text3) == 3076);
static_assert(offsetof(MMDRUInfoMsg, value) == 4100);

struct MMAddDRUInfoReq {
    MMSRequestHdr hdr;
    MMDRUInfoMsg info;
};
static_assert(sizeof(MMAddDRUInfoReq) == 4136);
static_assert(offsetof(MMAddDRUInfoReq, info) == 32);
constexpr MMMessage<MMAddDRUInfoReq> MM_ADD_DRU_INFO_REQ{0x2000032eUL};

struct MMAddDRUInfoResp {
    MMSResponseHdr hdr;
    // The header's 8-byte alignment rounds the 36 bytes used up to 40; the last four are padding.
    int32_t druId;
};
static_assert(sizeof(MMAddDRUInfoResp) == 40);
static_assert(offsetof(MMAddDRUInfoResp, druId) == 32);
constexpr MMMessage<MMAddDRUInfoResp> MM_ADD_DRU_INFO_RESP{0x2000032fUL};

struct MMDeleteDRUInfoReq {
    MMSRequestHdr hdr;
    int32_t druId;
};
static_assert(sizeof(MMDeleteDRUInfoReq) == 40);
static_assert(offsetof(MMDeleteDRUInfoReq, druId) == 32);
constexpr MMMessage<MMDeleteDRUInfoReq> MM_DELETE_DRU_INFO_REQ{0x20000330UL};
using MMDeleteDRUInfoResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteDRUInfoResp> MM_DELETE_DRU_INFO_RESP{0x20000331UL};

struct MMGetDRUInfoReq {
    MMSRequestHdr hdr;
    int32_t druId;
    int32_t mountPathId;
};
static_assert(sizeof(MMGetDRUInfoReq) == 40);
static_assert(offsetof(MMGetDRUInfoReq, druId) == 32);
static_assert(offsetof(MMGetDRUInfoReq, mountPathId) == 36);
constexpr MMMessage<MMGetDRUInfoReq> MM_GET_DRU_INFO_REQ{0x20000332UL};

struct MMGetDRUInfoResp {
    MMSResponseHdr hdr;
    MMDRUInfoMsg info;
};
static_assert(sizeof(MMGetDRUInfoResp) == 4136);
static_assert(offsetof(MMGetDRUInfoResp, info) == 32);
constexpr MMMessage<MMGetDRUInfoResp> MM_GET_DRU_INFO_RESP{0x20000333UL};

using MMGetDRUListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetDRUListReq> MM_GET_DRU_LIST_REQ{0x20000334UL};
struct MMGetDRUListResp {
    MMSResponseHdr hdr;
    // The records lie outside the response, 4104 bytes apart, so the 48 bytes of this struct do
    // not include them.
    MMList<MMDRUInfoMsg> entries;
};
static_assert(sizeof(MMGetDRUListResp) == 48);
static_assert(offsetof(MMGetDRUListResp, entries) == 32);
static_assert(offsetof(MMGetDRUListResp, entries.items) == 40);
constexpr MMMessage<MMGetDRUListResp> MM_GET_DRU_LIST_RESP{0x20000335UL};

// Laid out as MMAddDRUInfoReq.
using MMUpdateDRUInfoReq = MMAddDRUInfoReq;
// An alias, not a new type: a field added for the add request appears in the update request too.
static_assert(sizeof(MMUpdateDRUInfoReq) == 4136);
constexpr MMMessage<MMUpdateDRUInfoReq> MM_UPDATE_DRU_INFO_REQ{0x20000336UL};
using MMUpdateDRUInfoResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateDRUInfoResp> MM_UPDATE_DRU_INFO_RESP{0x20000337UL};
