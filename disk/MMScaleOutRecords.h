#pragma once
// Records of pruning control and scale-out storage. Most are filled by the caller after their head: this
// library stamps or fills only the head and hands the rest over as it is (an opaque payload of the
// record's size). Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// A record made of a request header and the caller's payload.
template <size_t PayloadSize>
struct MMStampedRecord {
    MMSRequestHdr hdr;
    uint8_t payload[PayloadSize];
};

// A media agent's reply made of the reply head and the caller's payload.
template <size_t PayloadSize>
struct MMReplyRecord {
    MMKXMACommonResp head;
    uint8_t payload[PayloadSize];
};

// A response made of the response header and the service's answer.
template <size_t PayloadSize>
struct MMAnsweredRecord {
    MMSResponseHdr hdr;
    uint8_t payload[PayloadSize];
};

constexpr unsigned long MM_START_STOP_ONGOING_PRUNING_REQ = 0x2000048dUL;
constexpr unsigned long MM_START_STOP_ONGOING_PRUNING_RESP = 0x2000048eUL;
using MMStartStopOnGoingPruningReq = MMStampedRecord<72>;
static_assert(sizeof(MMStartStopOnGoingPruningReq) == 104);

struct MMStartStopOnGoingPruningResp {
    MMSResponseHdr hdr;
    int32_t unread1;
    int32_t unread2;
    int64_t unread3;
    int64_t unread4;
};
static_assert(sizeof(MMStartStopOnGoingPruningResp) == 56);

constexpr unsigned long MM_START_STOP_ONGOING_PRUNING_KXMA_RESP = 0x2000048fUL;
using MMStartStopOnGoingPruningKXMAResp = MMReplyRecord<24>;
static_assert(sizeof(MMStartStopOnGoingPruningKXMAResp) == 296);
static_assert(offsetof(MMStartStopOnGoingPruningKXMAResp, payload) == 272);

constexpr unsigned long MM_SET_STORAGE_ACCESS_INFO_REQ = 0x200004aaUL;
constexpr unsigned long MM_SET_STORAGE_ACCESS_INFO_RESP = 0x200004abUL;
using MMStorageAccessPathInfoReq = MMStampedRecord<48>;
using MMStorageAccessPathInfoResp = MMAnsweredRecord<40>;
static_assert(sizeof(MMStorageAccessPathInfoReq) == 80);
static_assert(sizeof(MMStorageAccessPathInfoResp) == 72);

constexpr unsigned long MM_SET_SCALE_MOUNT_PATH_INFO_REQ = 0x200004acUL;
constexpr unsigned long MM_SET_SCALE_MOUNT_PATH_INFO_RESP = 0x200004adUL;
using MMScaleMountPathInfoReq = MMStampedRecord<96>;
using MMScaleMountPathInfoResp = MMAnsweredRecord<64>;
static_assert(sizeof(MMScaleMountPathInfoReq) == 128);
static_assert(sizeof(MMScaleMountPathInfoResp) == 96);

constexpr unsigned long MM_SCALE_MOUNT_PATH_CONFIG_KXMA_RESP = 0x200004aeUL;
using MMScaleMountPathConfigResp = MMReplyRecord<4232>;
static_assert(sizeof(MMScaleMountPathConfigResp) == 4504);

constexpr unsigned long MM_GLUSTER_VOL_HEALTH_CHECK_REQ = 0x200004beUL;
using MMGlusterVolHealthCheckReq = MMStampedRecord<40>;
static_assert(sizeof(MMGlusterVolHealthCheckReq) == 72);

constexpr unsigned long MM_SET_SCALEOUT_METADATA_SET_REQ = 0x200004d0UL;
struct MMSetScaleOutStorageMetadataReq {
    MMSRequestHdr hdr;
    int32_t identifier;
    char path[1024];
};
static_assert(sizeof(MMSetScaleOutStorageMetadataReq) == 1064);
static_assert(offsetof(MMSetScaleOutStorageMetadataReq, path) == 36);

// Both replace-action records begin with a request header, not with the reply head.
constexpr unsigned long MM_SCALE_GLUSTER_REPLACE_KXMARESP = 0x200004d6UL;
using MMGlusterReplaceActionKXMAResp = MMStampedRecord<3088>;
static_assert(sizeof(MMGlusterReplaceActionKXMAResp) == 3120);

constexpr unsigned long MM_SCALE_GLUSTER_REPLACE_DISK_RESP = 0x200004deUL;
using MMGlusterReplaceDiskActionResp = MMStampedRecord<1048>;
static_assert(sizeof(MMGlusterReplaceDiskActionResp) == 1080);
