#pragma once
// Records of archive-file validation and store maintenance. Field order and widths are the wire
// contract.

#include <cstddef>
#include <cstdint>

#include "dedup/MMDedupPlaceholderRecords.h"
#include "session/MMHeaders.h"

// One element of the caller's archive-file list.
struct AFValidInfo {
    int32_t archFileId = 0;
    int32_t validity = 0;
};

// One archive file of the validity query: requests carry only the id.
struct MMAFDetails {
    int32_t archFileId = 0;
    int32_t validity = 0;
    int32_t unused[4]{};
    int64_t unused2 = 0;
};
static_assert(sizeof(MMAFDetails) == 32);
static_assert(offsetof(MMAFDetails, validity) == 4);
static_assert(offsetof(MMAFDetails, unused2) == 24);

struct MMValidateAFListReq {
    MMSRequestHdr hdr;
    int32_t storeId = 0;
    MMList<MMAFDetails> archFiles{};
    int32_t numArchFiles = 0;
    int32_t subStoreId = 0;
    int32_t phaseNumber = 0;
    int64_t unused1 = 0;
    int64_t unused2 = 0;
};
static_assert(sizeof(MMValidateAFListReq) == 88);
static_assert(offsetof(MMValidateAFListReq, archFiles) == 40);
static_assert(offsetof(MMValidateAFListReq, numArchFiles) == 56);
static_assert(offsetof(MMValidateAFListReq, subStoreId) == 60);
static_assert(offsetof(MMValidateAFListReq, phaseNumber) == 64);
static_assert(offsetof(MMValidateAFListReq, unused1) == 72);
constexpr MMMessage<MMValidateAFListReq> MM_VALIDATE_AF_LIST_REQ{0x20000465UL};

struct MMValidateAFListResp {
    MMSResponseHdr hdr;
    int32_t value1 = 0;
    MMList<MMAFDetails> archFiles{};
    int32_t value2 = 0;
    int32_t value3 = 0;
    int64_t value4 = 0;
    int64_t value5 = 0;
};
static_assert(sizeof(MMValidateAFListResp) == 80);
static_assert(offsetof(MMValidateAFListResp, archFiles) == 40);
static_assert(offsetof(MMValidateAFListResp, value4) == 64);
constexpr MMMessage<MMValidateAFListResp> MM_VALIDATE_AF_LIST_RESP{0x20000466UL};

// The archive-file-size table population: a one-way request with a media agent's reply head.
struct MMPopulateArchfilesizeTable {
    MMKXMACommonResp head;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    char* path = nullptr;  // heap array of 1024 characters
};
static_assert(sizeof(MMPopulateArchfilesizeTable) == 296);
static_assert(offsetof(MMPopulateArchfilesizeTable, value4) == 284);
static_assert(offsetof(MMPopulateArchfilesizeTable, path) == 288);
constexpr MMMessage<MMPopulateArchfilesizeTable> MM_POPULATE_ARCHFILESIZE_TABLE{0x2000048cUL};
constexpr size_t MM_ARCHFILESIZE_PATH_WIDTH = 1024;

struct MMUpgradeSIDBSubStoreReq {
    MMSRequestHdr hdr;
    int32_t values[6]{};
    int32_t flag = 0;
    int32_t unused1 = 0;
    int64_t unused2 = 0;
};
static_assert(sizeof(MMUpgradeSIDBSubStoreReq) == 72);
static_assert(offsetof(MMUpgradeSIDBSubStoreReq, flag) == 56);
static_assert(offsetof(MMUpgradeSIDBSubStoreReq, unused2) == 64);
constexpr MMMessage<MMUpgradeSIDBSubStoreReq> MM_UPGRADE_SIDB_SUBSTORE_REQ{0x200004afUL};

struct MMUpgradeSIDBSubStoreResp {
    MMSResponseHdr hdr;
    int32_t values[6]{};
    int32_t flag = 0;
    int32_t unused1 = 0;
    int64_t unused2 = 0;
};
static_assert(sizeof(MMUpgradeSIDBSubStoreResp) == 72);
static_assert(offsetof(MMUpgradeSIDBSubStoreResp, values) == 32);
constexpr MMMessage<MMUpgradeSIDBSubStoreResp> MM_UPGRADE_SIDB_SUBSTORE_RESP{0x200004b0UL};

// The three exchanges whose records the caller builds and keeps name their message types beside those
// records, in dedup/MMDedupPlaceholderRecords.h.
