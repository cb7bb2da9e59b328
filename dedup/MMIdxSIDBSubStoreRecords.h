/*
 * Moves substore data in three forms: one substore record, a parent store together with a list of
 * substores, and a list of usage figures. Single-substore requests place their record or ids
 * directly after the header, while list messages keep the elements outside and stay fixed in size.
 * Several operations share a reply struct, and the two update requests have answers numbered far
 * from their own types. Code has to go by the constants for both the struct and the number.
 */
#pragma once
// Records of the deduplication-substore exchanges. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "dedup/MMDedupPlaceholderRecords.h"
#include "dedup/MMIdxSIDBStoreInfo.h"
#include "dedup/MMIdxSIDBSubStoreUsageInfo.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

struct MMAddSIDBSubStoreReq {
    MMSRequestHdr hdr;
    // The embedded record accounts for 288 - 32 = 256 bytes. The same 256 bytes return in the read
    // answer and the update request, so a change in its size breaks assertions in all three.
    MMIdxSIDBSubStoreInfo subStore{};
};
static_assert(sizeof(MMAddSIDBSubStoreReq) == 288);
static_assert(offsetof(MMAddSIDBSubStoreReq, subStore) == 32);
constexpr MMMessage<MMAddSIDBSubStoreReq> MM_ADD_SIDB_SUBSTORE_REQ{0x200003f3UL};

struct MMAddSIDBSubStoreResp {
    MMSResponseHdr hdr;
    // The two ids fill 32 to 39 exactly. They are equally wide, so the assertion on the second one
    // guards against a swap that the size check would miss.
    int32_t firstId = 0;
    int32_t secondId = 0;
};
static_assert(sizeof(MMAddSIDBSubStoreResp) == 40);
static_assert(offsetof(MMAddSIDBSubStoreResp, secondId) == 36);
constexpr MMMessage<MMAddSIDBSubStoreResp> MM_ADD_SIDB_SUBSTORE_RESP{0x200003f4UL};

struct MMDeleteSIDBSubStoreReq {
    MMSRequestHdr hdr;
    int32_t firstId = 0;
    int32_t secondId = 0;
    // Ends at 44 and the record is rounded up to 48. Without this field the request would shrink
    // to 40, so it must stay although it is unused.
    int32_t unused = 0;
};
static_assert(sizeof(MMDeleteSIDBSubStoreReq) == 48);
static_assert(offsetof(MMDeleteSIDBSubStoreReq, secondId) == 36);
static_assert(offsetof(MMDeleteSIDBSubStoreReq, unused) == 40);
constexpr MMMessage<MMDeleteSIDBSubStoreReq> MM_DELETE_SIDB_SUBSTORE_REQ{0x200003f5UL};
using MMDeleteSIDBSubStoreResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteSIDBSubStoreResp> MM_DELETE_SIDB_SUBSTORE_RESP{0x200003f6UL};

struct MMGetSIDBSubStoreInfoReq {
    MMSRequestHdr hdr;
    int32_t key1 = 0;
    int32_t key2 = 0;
    int32_t key3 = 0;
    // Starts at 44, behind three keys, and ends at 60; rounding to a multiple of 8 gives the
    // asserted 64.
    int32_t unused[4]{};
};
static_assert(sizeof(MMGetSIDBSubStoreInfoReq) == 64);
static_assert(offsetof(MMGetSIDBSubStoreInfoReq, key3) == 40);
static_assert(offsetof(MMGetSIDBSubStoreInfoReq, unused) == 44);
constexpr MMMessage<MMGetSIDBSubStoreInfoReq> MM_GET_SIDB_SUBSTORE_INFO_REQ{0x200003f7UL};

struct MMGetSIDBSubStoreInfoResp {
    MMSResponseHdr hdr;
    MMIdxSIDBStoreInfo store{};
    // Follows the parent store at 32 + 7848 = 7880, and its 256 bytes bring the answer to 8136.
    // One read thus returns both the store and the substore.
    MMIdxSIDBSubStoreInfo subStore{};
};
static_assert(sizeof(MMGetSIDBSubStoreInfoResp) == 8136);
static_assert(offsetof(MMGetSIDBSubStoreInfoResp, store) == 32);
static_assert(offsetof(MMGetSIDBSubStoreInfoResp, subStore) == 7880);
constexpr MMMessage<MMGetSIDBSubStoreInfoResp> MM_GET_SIDB_SUBSTORE_INFO_RESP{0x200003f8UL};

// The substore update is answered under a type of its own.
struct MMUpdateSIDBSubStoreInfoReq {
    MMSRequestHdr hdr;
    MMIdxSIDBSubStoreInfo subStore{};
    // Sits at 32 + 256 = 288. The three ints from here end at 300, so the 8-byte fields start at
    // 304 after padding.
    int32_t lastValue = 0;
    int32_t unused1 = 0;
    int32_t unused2 = 0;
    int64_t unused3 = 0;
    int64_t unused4 = 0;
};
static_assert(sizeof(MMUpdateSIDBSubStoreInfoReq) == 320);
static_assert(offsetof(MMUpdateSIDBSubStoreInfoReq, lastValue) == 288);
static_assert(offsetof(MMUpdateSIDBSubStoreInfoReq, unused3) == 304);
constexpr MMMessage<MMUpdateSIDBSubStoreInfoReq> MM_UPDATE_SIDB_SUBSTORE_INFO_REQ{0x2000046dUL};
using MMUpdateSIDBSubStoreInfoResp = MMHeaderOnlyResp;
// Request 0x2000046d is answered by 0x200003fa: the answer's number is lower than the request's.
constexpr MMMessage<MMUpdateSIDBSubStoreInfoResp> MM_UPDATE_SIDB_SUBSTORE_INFO_RESP{0x200003faUL};

// The substore list update is answered under a type of its own.
struct MMUpdateSIDBSubStoreListReq {
    MMSRequestHdr hdr;
    MMIdxSIDBStoreInfo store{};
    MMList<MMIdxSIDBSubStoreInfo> subStores{};
    // Stands alone between two lists: it ends at 7900, and four bytes of padding bring the next
    // list to 7904.
    int32_t value = 0;
    MMList<int32_t> ints{};
    // A field separate from the substore list above, so whoever fills the list has to set this one
    // too; nothing in the struct keeps them in step.
    int32_t numSubStores = 0;
    // Four ints from 7924 end at 7940, and the 8-byte array after them is aligned to 7944.
    int32_t unused1[4]{};
    int64_t unused2[3]{};
};
static_assert(sizeof(MMUpdateSIDBSubStoreListReq) == 7968);
static_assert(offsetof(MMUpdateSIDBSubStoreListReq, subStores) == 7880);
static_assert(offsetof(MMUpdateSIDBSubStoreListReq, value) == 7896);
static_assert(offsetof(MMUpdateSIDBSubStoreListReq, ints) == 7904);
static_assert(offsetof(MMUpdateSIDBSubStoreListReq, numSubStores) == 7920);
static_assert(offsetof(MMUpdateSIDBSubStoreListReq, unused2) == 7944);
constexpr MMMessage<MMUpdateSIDBSubStoreListReq> MM_UPDATE_SIDB_SUBSTORE_LIST_REQ{0x2000046cUL};

struct MMUpdateSIDBSubStoreListResp {
    MMSResponseHdr hdr;
    // Keeps the answer at 40 bytes, 8 more than the header alone, so this struct cannot be
    // replaced by the header-only answer.
    int32_t unused = 0;
};
static_assert(sizeof(MMUpdateSIDBSubStoreListResp) == 40);
constexpr MMMessage<MMUpdateSIDBSubStoreListResp> MM_UPDATE_SIDB_SUBSTORE_LIST_RESP{0x20000416UL};

struct MMUpdateSIDBSubStoreUsageListReq {
    MMSRequestHdr hdr;
    MMList<MMIdxSIDBSubStoreUsageInfo> usage{};
    // Starts at 48 behind the list and is filled separately from it. With the two unused ints the
    // fields reach 60, then padding leads to 64.
    int32_t numEntries = 0;
    int32_t unused1 = 0;
    int32_t unused2 = 0;
    int64_t unused3 = 0;
    int64_t unused4 = 0;
};
static_assert(sizeof(MMUpdateSIDBSubStoreUsageListReq) == 80);
static_assert(offsetof(MMUpdateSIDBSubStoreUsageListReq, numEntries) == 48);
static_assert(offsetof(MMUpdateSIDBSubStoreUsageListReq, unused3) == 64);
constexpr MMMessage<MMUpdateSIDBSubStoreUsageListReq> MM_UPDATE_SIDB_SUBSTORE_USAGE_LIST_REQ{0x20000427UL};
using MMUpdateSIDBSubStoreUsageListResp = MMUpdateSIDBSubStoreListResp;
// The same struct as the substore list update's answer under another number: 0x20000428 here,
// 0x20000416 there.
constexpr MMMessage<MMUpdateSIDBSubStoreUsageListResp> MM_UPDATE_SIDB_SUBSTORE_USAGE_LIST_RESP{0x20000428UL};

// The substore list query, answered by every substore list; its answer may come from the session's
// response cache. Each operation sets its own selection fields (1 to 11 in order); the rest stay 0.
struct MMGetSIDBSubStoreListReq {
    MMSRequestHdr hdr;
    // Selection field n is element n - 1: field 1 is select[0] at offset 32, and field 11 is
    // select[10] at 32 + 40 = 72. The array ends at 76 and is padded to 80.
    int32_t select[11]{};
};
static_assert(sizeof(MMGetSIDBSubStoreListReq) == 80);
static_assert(offsetof(MMGetSIDBSubStoreListReq, select) == 32);
constexpr MMMessage<MMGetSIDBSubStoreListReq> MM_GET_SIDB_SUBSTORE_LIST_REQ{0x20000472UL};

struct MMGetSIDBSubStoreListResp {
    MMSResponseHdr hdr;
    MMIdxSIDBStoreInfo store{};
    // Takes 16 bytes after the parent store, 7880 to 7895, so the two values behind it keep their
    // offsets however many substores are listed.
    MMList<MMIdxSIDBSubStoreInfo> subStores{};
    int32_t value1 = 0;
    int32_t value2 = 0;  // handed to the caller by getSIDBSubStoreList
    int32_t unused1[3]{};
    int64_t unused2[2]{};
};
static_assert(sizeof(MMGetSIDBSubStoreListResp) == 7936);
static_assert(offsetof(MMGetSIDBSubStoreListResp, subStores) == 7880);
static_assert(offsetof(MMGetSIDBSubStoreListResp, value1) == 7896);
static_assert(offsetof(MMGetSIDBSubStoreListResp, value2) == 7900);
static_assert(offsetof(MMGetSIDBSubStoreListResp, unused2) == 7920);
// 0x20000473, named in session/MMMessageTypes.h: the session looks this answer up in the response cache.
constexpr MMMessage<MMGetSIDBSubStoreListResp> MM_GET_SIDB_SUBSTORE_LIST_RESP{MM_SIDB_SUBSTORE_LIST_RESP};

// The deduplication-properties query's message types stand beside its records, in
// dedup/MMDedupPlaceholderRecords.h.
