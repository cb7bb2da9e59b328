#pragma once
// Records of content-index pruning. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// One pruned content-index file, filled by the caller and sent unchanged.
struct MMPrunedCIFileInfo {
    int32_t values[8]{};
};
static_assert(sizeof(MMPrunedCIFileInfo) == 32);

// An element of the caller's prune lists.
struct _PruneElem {
    int32_t field1;
    int32_t field2;
    int32_t field3;
    int32_t field4;
    int32_t field5;
    int32_t field6;
};
static_assert(sizeof(_PruneElem) == 24);

// The report of pruned files, in mode 0 or mode 1.
struct MMPrunedCIAFilesReq {
    MMSRequestHdr hdr;
    MMList<MMPrunedCIFileInfo> files{};
    int32_t zero1 = 0;
    int32_t zero2 = 0;
    int64_t zero3 = 0;
};
static_assert(sizeof(MMPrunedCIAFilesReq) == 64);
static_assert(offsetof(MMPrunedCIAFilesReq, files) == 32);
static_assert(offsetof(MMPrunedCIAFilesReq, zero3) == 56);
constexpr MMMessage<MMPrunedCIAFilesReq> MM_PRUNED_CIA_FILES_REQ{0x2000036dUL};
constexpr MMMessage<MMPrunedCIAFilesReq> MM_PRUNED_CIA_FILES_MODE1_REQ{0x2000045bUL};
using MMPrunedCIAFilesResp = MMHeaderOnlyResp;
constexpr MMMessage<MMPrunedCIAFilesResp> MM_PRUNED_CIA_FILES_RESP{0x2000036eUL};
constexpr MMMessage<MMPrunedCIAFilesResp> MM_PRUNED_CIA_FILES_MODE1_RESP{0x2000045cUL};

struct MMSubmitCIPruneReq {
    MMSRequestHdr hdr;
    MMList<MMPrunedCIFileInfo> first{};
    MMList<MMPrunedCIFileInfo> second{};
    int32_t zero1 = 0;
    int32_t zero2 = 0;
    int64_t zero3 = 0;
};
static_assert(sizeof(MMSubmitCIPruneReq) == 80);
static_assert(offsetof(MMSubmitCIPruneReq, second) == 48);
static_assert(offsetof(MMSubmitCIPruneReq, zero3) == 72);
constexpr MMMessage<MMSubmitCIPruneReq> MM_SUBMIT_CI_PRUNE_REQ{0x200004eeUL};
