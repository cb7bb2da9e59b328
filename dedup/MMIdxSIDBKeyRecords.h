/*
 * Lays out the requests and replies as fixed binary records and ties each to its message number
 * through an MMMessage constant. A record starts with a 32-byte request or reply header, followed
 * by its own fields, which default to zero or null. The asserts pin sizes and offsets, so a
 * changed field or a different alignment stops the build instead of shifting data on the wire. Two
 * operations share their record shapes through aliases, and only the message number tells them
 * apart.
 */
#pragma once
// Records of the AVC list, the store snapshot times, the replay of pruned archive files and key
// cloning. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "dedup/MMDedupPlaceholderRecords.h"
#include "session/MMHeaders.h"

// One AVC entry, copied whole.
struct MMAVCInfo {
    int32_t ints1[4]{};
    int64_t long1 = 0;
    // Ends at byte 36, so 4 bytes of padding follow before long2 at 40.
    int32_t ints2[3]{};
    int64_t long2 = 0;
};
static_assert(sizeof(MMAVCInfo) == 48);
static_assert(offsetof(MMAVCInfo, long1) == 16);
static_assert(offsetof(MMAVCInfo, ints2) == 24);
static_assert(offsetof(MMAVCInfo, long2) == 40);

struct MMGetAVCInfoListReq {
    MMSRequestHdr hdr;
    int32_t copyId = 0;
    int32_t unused1[3]{};
    int64_t unused2 = 0;
};
static_assert(sizeof(MMGetAVCInfoListReq) == 56);
static_assert(offsetof(MMGetAVCInfoListReq, copyId) == 32);
constexpr MMMessage<MMGetAVCInfoListReq> MM_GET_AVC_INFO_LIST_REQ{0x200003beUL};

struct MMGetAVCInfoListResp {
    MMSResponseHdr hdr;
    // The list head takes 16 bytes, from 32 to 48, where values begins.
    MMList<MMAVCInfo> entries{};
    // These 12 bytes end at 60; padding moves value4 to 64.
    int32_t values[3]{};
    int64_t value4 = 0;
};
static_assert(sizeof(MMGetAVCInfoListResp) == 72);
static_assert(offsetof(MMGetAVCInfoListResp, values) == 48);
static_assert(offsetof(MMGetAVCInfoListResp, value4) == 64);
constexpr MMMessage<MMGetAVCInfoListResp> MM_GET_AVC_INFO_LIST_RESP{0x200003bfUL};

// Three values from the caller and fields left 0: the snapshot-time setter's and the key clone's
// requests share this shape, and so do their replies.
struct MMSIDBThreeValuesReq {
    MMSRequestHdr hdr;
    int32_t values[3]{};
    // values ends at 44 and these two at 52, so 4 bytes of padding precede unused2 at 56. Adding a
    // field here affects both operations that use the shape.
    int32_t unused1[2]{};
    int64_t unused2[4]{};
};
static_assert(sizeof(MMSIDBThreeValuesReq) == 88);
static_assert(offsetof(MMSIDBThreeValuesReq, unused2) == 56);

struct MMSIDBTwoValuesResp {
    MMSResponseHdr hdr;
    int32_t values[2]{};
    int64_t longs[4]{};
};
static_assert(sizeof(MMSIDBTwoValuesResp) == 72);
static_assert(offsetof(MMSIDBTwoValuesResp, longs) == 40);

using MMSetSIDBLastSnapTimeReq = MMSIDBThreeValuesReq;
constexpr MMMessage<MMSetSIDBLastSnapTimeReq> MM_SET_SIDB_LAST_SNAP_TIME_REQ{0x200003d4UL};
using MMSetSIDBLastSnapTimeResp = MMSIDBTwoValuesResp;
constexpr MMMessage<MMSetSIDBLastSnapTimeResp> MM_SET_SIDB_LAST_SNAP_TIME_RESP{0x200003d5UL};

struct MMGetSIDBLastSnapTimeReq {
    MMSRequestHdr hdr;
    int32_t values[2]{};
    int32_t unused1[2]{};
    int64_t unused2[4]{};
};
static_assert(sizeof(MMGetSIDBLastSnapTimeReq) == 80);
static_assert(offsetof(MMGetSIDBLastSnapTimeReq, unused2) == 48);
constexpr MMMessage<MMGetSIDBLastSnapTimeReq> MM_GET_SIDB_LAST_SNAP_TIME_REQ{0x200003d6UL};

struct MMGetSIDBLastSnapTimeResp {
    MMSResponseHdr hdr;
    // With values this makes 12 bytes after the header, ending at 44, so longs starts at 48 after
    // padding. The setter's reply lacks this field and has its longs at 40.
    int32_t lastSnapTime = 0;
    int32_t values[2]{};
    int64_t longs[4]{};
};
static_assert(sizeof(MMGetSIDBLastSnapTimeResp) == 80);
static_assert(offsetof(MMGetSIDBLastSnapTimeResp, longs) == 48);
constexpr MMMessage<MMGetSIDBLastSnapTimeResp> MM_GET_SIDB_LAST_SNAP_TIME_RESP{0x200003d7UL};

// The replay's request, which the caller fills, and its message type: dedup/MMDedupPlaceholderRecords.h.
struct MMSIDBReplayPrunedDeletedAFResp {
    MMSResponseHdr hdr;
    int32_t values1[3]{};
    // A pointer inside the record: the asserted offsets, 48 here and 56 for the next field, hold
    // only where pointers are 8 bytes wide.
    char* text = nullptr;
    int32_t values2[6]{};
    int64_t longs[4]{};
};
static_assert(sizeof(MMSIDBReplayPrunedDeletedAFResp) == 112);
static_assert(offsetof(MMSIDBReplayPrunedDeletedAFResp, text) == 48);
static_assert(offsetof(MMSIDBReplayPrunedDeletedAFResp, values2) == 56);
static_assert(offsetof(MMSIDBReplayPrunedDeletedAFResp, longs) == 80);
constexpr MMMessage<MMSIDBReplayPrunedDeletedAFResp> MM_SIDB_REPLAY_PRUNED_DELETED_AF_RESP{0x200003e7UL};

using MMCloneSIDBKeyReq = MMSIDBThreeValuesReq;
// Same C++ type as the snapshot-time setter's request constant, so the compiler cannot catch a
// mix-up of the two.
constexpr MMMessage<MMCloneSIDBKeyReq> MM_CLONE_SIDB_KEY_REQ{0x200003f1UL};
using MMCloneSIDBKeyResp = MMSIDBTwoValuesResp;
constexpr MMMessage<MMCloneSIDBKeyResp> MM_CLONE_SIDB_KEY_RESP{0x200003f2UL};
