/*
 * Describes how silo volume data is laid out in messages: mostly answers, plus one request that
 * sets volume status. Two list forms occur: a count with a raw pointer to cleanup entries, shared
 * by the status request and the cleanup reply, and the general list template for migrated volumes.
 * Only the list heads lie inside the records, so sizes stay fixed whatever the number of volumes.
 * The asserted offsets assume 8-byte pointers, so a 32-bit build stops at the assertions.
 */
#pragma once
// Records of the silo volume exchanges. Field order and widths are the wire contract. The requests that
// the caller builds, with their message types, are in dedup/MMDedupPlaceholderRecords.h.

#include <cstddef>
#include <cstdint>

#include "dedup/MMDedupPlaceholderRecords.h"
#include "session/MMHeaders.h"

// The silo volumes of a disk clean-up: the caller's array, forwarded as it is.
struct KXMASILODiskCleanupList {
    // Gives the number of elements behind the pointer and has to be set together with it. Four
    // bytes of padding follow, which puts the pointer at offset 8.
    uint32_t count = 0;
    // A plain pointer that nothing here frees. Copying the struct copies the address, not the
    // entries, so the array has to outlive every copy still in use.
    KXMASILODiskCleanupEntry* entries = nullptr;
};
static_assert(sizeof(KXMASILODiskCleanupList) == 16);
static_assert(offsetof(KXMASILODiskCleanupList, entries) == 8);

// One migrated silo volume.
struct MMCopyVolumeID_t {
    int32_t copyId = 0;
    int32_t volumeId = 0;
};
static_assert(sizeof(MMCopyVolumeID_t) == 8);

struct MMRecallSiloVolResp {
    MMSResponseHdr hdr;
    int64_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    // Starts at 32 + 8 + 4 + 4 = 48, so the six 8-byte values need no padding and the record ends
    // at 96.
    int64_t values[6]{};
};
static_assert(sizeof(MMRecallSiloVolResp) == 96);
static_assert(offsetof(MMRecallSiloVolResp, value1) == 32);
static_assert(offsetof(MMRecallSiloVolResp, values) == 48);
constexpr MMMessage<MMRecallSiloVolResp> MM_RECALL_SILO_VOL_RESP{0x20000386UL};

struct MMGetSiloVolInfoResp {
    MMSResponseHdr hdr;
    // Five ints end at 52, and the next field waits until 56. A sixth int here would fill that gap
    // and leave every asserted offset as it is.
    int32_t ints1[5]{};
    int64_t long1 = 0;
    int32_t ints2[6]{};
    int64_t longs2[3]{};
    // An 8-byte pointer at 112, not an inline array: the characters lie outside the record, and
    // copying the record copies only their address.
    char* text = nullptr;
    int64_t longs3[3]{};
};
static_assert(sizeof(MMGetSiloVolInfoResp) == 144);
static_assert(offsetof(MMGetSiloVolInfoResp, long1) == 56);
static_assert(offsetof(MMGetSiloVolInfoResp, ints2) == 64);
static_assert(offsetof(MMGetSiloVolInfoResp, longs2) == 88);
static_assert(offsetof(MMGetSiloVolInfoResp, text) == 112);
static_assert(offsetof(MMGetSiloVolInfoResp, longs3) == 120);
constexpr MMMessage<MMGetSiloVolInfoResp> MM_GET_SILO_VOL_INFO_RESP{0x2000038cUL};

struct MMGetMigratedSiloVolumesResp {
    MMSResponseHdr hdr;
    MMList<MMCopyVolumeID_t> volumes{};
    int32_t value1 = 0;
    int32_t value2 = 0;
    int64_t value3 = 0;
};
static_assert(sizeof(MMGetMigratedSiloVolumesResp) == 64);
static_assert(offsetof(MMGetMigratedSiloVolumesResp, volumes) == 32);
static_assert(offsetof(MMGetMigratedSiloVolumesResp, value3) == 56);
constexpr MMMessage<MMGetMigratedSiloVolumesResp> MM_GET_MIGRATED_SILO_VOLUMES_RESP{0x20000388UL};

struct MMSetSILOVolumeStatusReq {
    MMSRequestHdr hdr;
    // Stands directly after the 32-byte header and repeats the caller's count and pointer, so the
    // entries must stay valid until the request has been sent.
    KXMASILODiskCleanupList list{};
};
static_assert(sizeof(MMSetSILOVolumeStatusReq) == 48);
static_assert(offsetof(MMSetSILOVolumeStatusReq, list) == 32);
constexpr MMMessage<MMSetSILOVolumeStatusReq> MM_SET_SILO_VOLUME_STATUS_REQ{0x20000395UL};

struct MMSetSILOVolumeStatusResp {
    MMSResponseHdr hdr;
    int32_t value1 = 0;
    // The two counts share a width, so the size assertion cannot notice a swap; the separate
    // offsets 36 and 40 pin their order.
    int32_t firstCount = 0;
    int32_t secondCount = 0;
    int32_t value2 = 0;
    int64_t value3 = 0;
    int64_t value4 = 0;
};
static_assert(sizeof(MMSetSILOVolumeStatusResp) == 64);
static_assert(offsetof(MMSetSILOVolumeStatusResp, firstCount) == 36);
static_assert(offsetof(MMSetSILOVolumeStatusResp, secondCount) == 40);
constexpr MMMessage<MMSetSILOVolumeStatusResp> MM_SET_SILO_VOLUME_STATUS_RESP{0x20000396UL};

struct MMSILODiskCleanupResp {
    MMKXMACommonResp head;
    // The same list form as in the status request, but at 272 behind the common block instead of
    // at 32.
    KXMASILODiskCleanupList list{};
};
static_assert(sizeof(MMSILODiskCleanupResp) == 288);
static_assert(offsetof(MMSILODiskCleanupResp, list) == 272);
constexpr MMMessage<MMSILODiskCleanupResp> MM_SILO_DISK_CLEANUP_RESP{0x20000394UL};
