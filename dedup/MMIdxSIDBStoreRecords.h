/*
 * Carries deduplication stores between callers and the service: a whole store record travels
 * inline when one is added, read or updated, and a list of them answers the list query. Operations
 * that return nothing beyond a status header share one header-only struct, so their numeric
 * constants tell them apart, not their C++ types. Two replies at the end start with the media
 * agent's common block instead. Because the store record is embedded by value, changing its size
 * shifts every field after it and trips the assertions here.
 */
#pragma once
// Records of the deduplication-store exchanges and of the media agent's replies on unused stores.
// Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "dedup/MMIdxSIDBStoreInfo.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// One archive-file key to prune.
struct MMArchFileIdKRIdCopyIdInfo {
    // Three 4-byte parts make one 12-byte key with no padding, so keys in a list lie 12 bytes
    // apart. A prune request has to fill all three, since zero is only the default.
    int32_t archFileId = 0;
    int32_t installationId = 0;
    int32_t copyId = 0;
};
static_assert(sizeof(MMArchFileIdKRIdCopyIdInfo) == 12);
static_assert(offsetof(MMArchFileIdKRIdCopyIdInfo, installationId) == 4);
static_assert(offsetof(MMArchFileIdKRIdCopyIdInfo, copyId) == 8);

struct MMAddSIDBStoreReq {
    MMSRequestHdr hdr;
    // The empty braces matter: the store record has no default initializers of its own, so without
    // them its 7848 bytes would start out indeterminate. At 32 + 7848 the request ends at 7880.
    MMIdxSIDBStoreInfo store{};
};
static_assert(sizeof(MMAddSIDBStoreReq) == 7880);
static_assert(offsetof(MMAddSIDBStoreReq, store) == 32);
constexpr MMMessage<MMAddSIDBStoreReq> MM_ADD_SIDB_STORE_REQ{0x20000346UL};

struct MMAddSIDBStoreResp {
    MMSResponseHdr hdr;
    // Ends at 36 and is padded to 40, so one more int could be added without changing the size;
    // only a new offset assertion would record it.
    int32_t storeId = 0;
};
static_assert(sizeof(MMAddSIDBStoreResp) == 40);
static_assert(offsetof(MMAddSIDBStoreResp, storeId) == 32);
constexpr MMMessage<MMAddSIDBStoreResp> MM_ADD_SIDB_STORE_RESP{0x20000347UL};

struct MMDeleteSIDBStoreReq {
    MMSRequestHdr hdr;
    int32_t storeId = 0;
};
static_assert(sizeof(MMDeleteSIDBStoreReq) == 40);
static_assert(offsetof(MMDeleteSIDBStoreReq, storeId) == 32);
constexpr MMMessage<MMDeleteSIDBStoreReq> MM_DELETE_SIDB_STORE_REQ{0x20000348UL};
using MMDeleteSIDBStoreResp = MMHeaderOnlyResp;
// Shares its struct with other header-only answers. Overloading or specialising on the struct
// therefore cannot separate a delete answer from an update or prune answer; compare the message
// type.
constexpr MMMessage<MMDeleteSIDBStoreResp> MM_DELETE_SIDB_STORE_RESP{0x20000349UL};

// The store query; its answer may come from the session's response cache.
struct MMGetSIDBStoreInfoReq {
    MMSRequestHdr hdr;
    int32_t storeId = 0;
    // Follows the store id at 36. The six selection ints are equally wide, so each has its own
    // offset assertion: exchanging two would keep the total at 56.
    int32_t lookupMode = 0;
    int32_t copyId = 0;
    int32_t volumeId = 0;
    int32_t unused1 = 0;
    int32_t unused2 = 0;
};
static_assert(sizeof(MMGetSIDBStoreInfoReq) == 56);
static_assert(offsetof(MMGetSIDBStoreInfoReq, storeId) == 32);
static_assert(offsetof(MMGetSIDBStoreInfoReq, lookupMode) == 36);
static_assert(offsetof(MMGetSIDBStoreInfoReq, copyId) == 40);
static_assert(offsetof(MMGetSIDBStoreInfoReq, volumeId) == 44);
static_assert(offsetof(MMGetSIDBStoreInfoReq, unused1) == 48);
static_assert(offsetof(MMGetSIDBStoreInfoReq, unused2) == 52);
constexpr MMMessage<MMGetSIDBStoreInfoReq> MM_GET_SIDB_STORE_INFO_REQ{0x200003deUL};

struct MMGetSIDBStoreInfoResp {
    MMSResponseHdr hdr;
    // Has the same offset, 32, as the store in the add and update requests, so the three records
    // agree in layout up to byte 7880.
    MMIdxSIDBStoreInfo store{};
};
static_assert(sizeof(MMGetSIDBStoreInfoResp) == 7880);
static_assert(offsetof(MMGetSIDBStoreInfoResp, store) == 32);
// 0x200003df, named in session/MMMessageTypes.h: the session looks this answer up in the response cache.
constexpr MMMessage<MMGetSIDBStoreInfoResp> MM_GET_SIDB_STORE_INFO_RESP{MM_SIDB_STORE_INFO_RESP};

struct MMGetSIDBStoreListReq {
    MMSRequestHdr hdr;
    // The four filters fill 32 to 47 without padding. Only the first and last offsets are
    // asserted, so a swap of the middle two would pass the build.
    int32_t filter1 = 0;
    int32_t filter2 = 0;
    int32_t filter3 = 0;
    int32_t filter4 = 0;
};
static_assert(sizeof(MMGetSIDBStoreListReq) == 48);
static_assert(offsetof(MMGetSIDBStoreListReq, filter1) == 32);
static_assert(offsetof(MMGetSIDBStoreListReq, filter4) == 44);
constexpr MMMessage<MMGetSIDBStoreListReq> MM_GET_SIDB_STORE_LIST_REQ{0x2000034cUL};

struct MMGetSIDBStoreListResp {
    MMSResponseHdr hdr;
    // The stores themselves lie outside the answer, which stays at 48 bytes. Consecutive elements
    // are 7848 bytes apart, so a long list is large even though this record is small.
    MMList<MMIdxSIDBStoreInfo> stores{};
};
static_assert(sizeof(MMGetSIDBStoreListResp) == 48);
static_assert(offsetof(MMGetSIDBStoreListResp, stores) == 32);
constexpr MMMessage<MMGetSIDBStoreListResp> MM_GET_SIDB_STORE_LIST_RESP{0x2000034dUL};

// The update is answered under a type of its own, not the request type + 1.
struct MMUpdateSIDBStoreInfoReq {
    MMSRequestHdr hdr;
    MMIdxSIDBStoreInfo store{};
    // Comes directly after the store, at 32 + 7848 = 7880. It ends at 7884 and the record is
    // rounded up to 7888.
    int32_t lastValue = 0;
};
static_assert(sizeof(MMUpdateSIDBStoreInfoReq) == 7888);
static_assert(offsetof(MMUpdateSIDBStoreInfoReq, store) == 32);
static_assert(offsetof(MMUpdateSIDBStoreInfoReq, lastValue) == 7880);
constexpr MMMessage<MMUpdateSIDBStoreInfoReq> MM_UPDATE_SIDB_STORE_INFO_REQ{0x200003e8UL};
using MMUpdateSIDBStoreInfoResp = MMHeaderOnlyResp;
// The request is 0x200003e8 and its answer 0x2000034f, so the answer type has to be taken from
// this constant.
constexpr MMMessage<MMUpdateSIDBStoreInfoResp> MM_UPDATE_SIDB_STORE_INFO_RESP{0x2000034fUL};

struct MMPruneArchFileSIDBKeysReq {
    MMSRequestHdr hdr;
    // The 16-byte list ends at 48. The two unused ints then fill 48 to 55, which puts the 8-byte
    // field at 56 without padding.
    MMList<MMArchFileIdKRIdCopyIdInfo> keys{};
    int32_t unused1 = 0;
    int32_t unused2 = 0;
    int64_t unused3 = 0;
};
static_assert(sizeof(MMPruneArchFileSIDBKeysReq) == 64);
static_assert(offsetof(MMPruneArchFileSIDBKeysReq, keys) == 32);
static_assert(offsetof(MMPruneArchFileSIDBKeysReq, unused1) == 48);
static_assert(offsetof(MMPruneArchFileSIDBKeysReq, unused3) == 56);
constexpr MMMessage<MMPruneArchFileSIDBKeysReq> MM_PRUNE_ARCH_FILE_SIDB_KEYS_REQ{0x20000362UL};
using MMPruneArchFileSIDBKeysResp = MMHeaderOnlyResp;
constexpr MMMessage<MMPruneArchFileSIDBKeysResp> MM_PRUNE_ARCH_FILE_SIDB_KEYS_RESP{0x20000363UL};

// ---- the media agent's replies ----

struct MMKXMARemoveSIDBStoreResp {
    MMKXMACommonResp head;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t unused1 = 0;
    // With four ints after the common block the next offset is 272 + 16 = 288, already a multiple
    // of 8, so no padding is needed.
    int32_t unused2 = 0;
    int64_t unused3 = 0;
};
static_assert(sizeof(MMKXMARemoveSIDBStoreResp) == 296);
static_assert(offsetof(MMKXMARemoveSIDBStoreResp, value1) == 272);
static_assert(offsetof(MMKXMARemoveSIDBStoreResp, value2) == 276);
static_assert(offsetof(MMKXMARemoveSIDBStoreResp, unused3) == 288);
constexpr MMMessage<MMKXMARemoveSIDBStoreResp> MM_KXMA_REMOVE_SIDB_STORE_RESP{0x20000376UL};

struct MMKXMARemoveSIDBSubStoreResp {
    MMKXMACommonResp head;
    int32_t value1 = 0;
    int32_t value2 = 0;
    // The substore form has one more value than the store form above. Its five ints end at 292,
    // four bytes of padding follow, and the 8-byte field moves to 296.
    int32_t value3 = 0;
    int32_t unused1 = 0;
    int32_t unused2 = 0;
    int64_t unused3 = 0;
};
static_assert(sizeof(MMKXMARemoveSIDBSubStoreResp) == 304);
static_assert(offsetof(MMKXMARemoveSIDBSubStoreResp, value3) == 280);
static_assert(offsetof(MMKXMARemoveSIDBSubStoreResp, unused2) == 288);
static_assert(offsetof(MMKXMARemoveSIDBSubStoreResp, unused3) == 296);
constexpr MMMessage<MMKXMARemoveSIDBSubStoreResp> MM_KXMA_REMOVE_SIDB_SUBSTORE_RESP{0x20000414UL};
