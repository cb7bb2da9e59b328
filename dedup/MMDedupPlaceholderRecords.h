#pragma once
// Placeholder layouts. The records below are shared with the service's message definitions, which
// name them (and give some their head) but not their bodies; the library sends them as the caller
// filled them, or copies them whole. Each is its known head and known fields, followed by an opaque
// body of a size chosen here. Replace a body with the service's layout when it is known; the library
// reads none of it.

#include <cstddef>
#include <cstdint>

#include "dedup/MMIdxSIDBSubStoreUsageInfo.h"
#include "session/MMHeaders.h"

// The shapes of the placeholder requests and replies: the head and an opaque body.
struct MMPlaceholderReq {
    MMSRequestHdr hdr;
    uint8_t body[64]{};  // placeholder
};
struct MMPlaceholderResp {
    MMSResponseHdr hdr;
    uint8_t body[64]{};  // placeholder
};
// A placeholder request whose first field after the head is a store id.
struct MMPlaceholderStoreReq {
    MMSRequestHdr hdr;
    int32_t storeId = 0;
    uint8_t body[60]{};  // placeholder
};
static_assert(offsetof(MMPlaceholderStoreReq, storeId) == 32);

// One substore. The library sets or reads only the two ids, and copies the record whole.
struct MMIdxSIDBSubStoreInfo {
    int32_t firstId = 0;
    int32_t secondId = 0;
    uint8_t body1[56]{};  // placeholder
    MMIdxSIDBSubStoreUsageInfo usage{};
    uint8_t body2[64]{};  // placeholder
};
static_assert(sizeof(MMIdxSIDBSubStoreInfo) == 256);
static_assert(offsetof(MMIdxSIDBSubStoreInfo, secondId) == 4);
static_assert(offsetof(MMIdxSIDBSubStoreInfo, usage) == 64);

// The deduplication-properties query: the caller fills the request body and reads the reply's.
struct MMIdxSIDBPropertiesReq : MMPlaceholderReq {};
static_assert(sizeof(MMIdxSIDBPropertiesReq) == 96);
constexpr MMMessage<MMIdxSIDBPropertiesReq> MM_GET_DEDUP_INFO_REQ{0x20000400UL};
struct MMIdxSIDBPropertiesResp : MMPlaceholderResp {};
static_assert(sizeof(MMIdxSIDBPropertiesResp) == 96);
constexpr MMMessage<MMIdxSIDBPropertiesResp> MM_GET_DEDUP_INFO_RESP{0x20000401UL};

// Silo volume requests that the caller builds.
struct MMRecallSiloVolReq : MMPlaceholderReq {};
static_assert(sizeof(MMRecallSiloVolReq) == 96);
constexpr MMMessage<MMRecallSiloVolReq> MM_RECALL_SILO_VOL_REQ{0x20000385UL};
struct MMGetSiloVolInfoReq : MMPlaceholderReq {};
static_assert(sizeof(MMGetSiloVolInfoReq) == 96);
constexpr MMMessage<MMGetSiloVolInfoReq> MM_GET_SILO_VOL_INFO_REQ{0x2000038bUL};
struct MMGetMigratedSiloVolumesReq : MMPlaceholderReq {};
static_assert(sizeof(MMGetMigratedSiloVolumesReq) == 96);
constexpr MMMessage<MMGetMigratedSiloVolumesReq> MM_GET_MIGRATED_SILO_VOLUMES_REQ{0x20000387UL};

// One entry of a silo disk clean-up list; the library forwards the caller's array without reading it.
struct KXMASILODiskCleanupEntry {
    uint8_t body[64]{};  // placeholder
};

// The replay of pruned deleted archive files: the caller fills the request body.
struct MMSIDBReplayPrunedDeletedAFReq : MMPlaceholderReq {};
static_assert(sizeof(MMSIDBReplayPrunedDeletedAFReq) == 96);
constexpr MMMessage<MMSIDBReplayPrunedDeletedAFReq> MM_SIDB_REPLAY_PRUNED_DELETED_AF_REQ{0x200003e6UL};

// One archive file to copy again; copied whole, never read.
struct MMAFToRecopy {
    uint8_t body[32]{};  // placeholder
};

// Requests and replies that the caller builds and keeps: the request's first field after the header
// is the store id where the library checks one; the replies stay with the caller until handed back.
struct MMGetStoreVolsReq : MMPlaceholderStoreReq {};
static_assert(sizeof(MMGetStoreVolsReq) == 96);
constexpr MMMessage<MMGetStoreVolsReq> MM_GET_STORE_VOLS_REQ{0x200004c1UL};
struct MMGetStoreVolsResp : MMPlaceholderResp {};
static_assert(sizeof(MMGetStoreVolsResp) == 96);
constexpr MMMessage<MMGetStoreVolsResp> MM_GET_STORE_VOLS_RESP{0x200004c2UL};

struct MMValidateChunkListReq : MMPlaceholderStoreReq {};
static_assert(sizeof(MMValidateChunkListReq) == 96);
constexpr MMMessage<MMValidateChunkListReq> MM_VALIDATE_CHUNK_LIST_REQ{0x200004c3UL};
struct MMValidateChunkListResp : MMPlaceholderResp {};
static_assert(sizeof(MMValidateChunkListResp) == 96);
constexpr MMMessage<MMValidateChunkListResp> MM_VALIDATE_CHUNK_LIST_RESP{0x200004c4UL};

struct MMSIDBSubStoreUpdateReq : MMPlaceholderReq {};
static_assert(sizeof(MMSIDBSubStoreUpdateReq) == 96);
constexpr MMMessage<MMSIDBSubStoreUpdateReq> MM_SIDB_SUBSTORE_UPDATE_REQ{0x200004e5UL};
struct MMSIDBSubStoreUpdateResp : MMPlaceholderResp {};
static_assert(sizeof(MMSIDBSubStoreUpdateResp) == 96);
constexpr MMMessage<MMSIDBSubStoreUpdateResp> MM_SIDB_SUBSTORE_UPDATE_RESP{0x200004e6UL};
