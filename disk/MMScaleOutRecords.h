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

using MMStartStopOnGoingPruningReq = MMStampedRecord<72>;
static_assert(sizeof(MMStartStopOnGoingPruningReq) == 104);
constexpr MMMessage<MMStartStopOnGoingPruningReq> MM_START_STOP_ONGOING_PRUNING_REQ{0x2000048dUL};

struct MMStartStopOnGoingPruningResp {
    MMSResponseHdr hdr;
    int32_t unread1;
    int32_t unread2;
    int64_t unread3;
    int64_t unread4;
};
static_assert(sizeof(MMStartStopOnGoingPruningResp) == 56);
constexpr MMMessage<MMStartStopOnGoingPruningResp> MM_START_STOP_ONGOING_PRUNING_RESP{0x2000048eUL};

using MMStartStopOnGoingPruningKXMAResp = MMReplyRecord<24>;
static_assert(sizeof(MMStartStopOnGoingPruningKXMAResp) == 296);
static_assert(offsetof(MMStartStopOnGoingPruningKXMAResp, payload) == 272);
constexpr MMMessage<MMStartStopOnGoingPruningKXMAResp> MM_START_STOP_ONGOING_PRUNING_KXMA_RESP{0x2000048fUL};

using MMStorageAccessPathInfoReq = MMStampedRecord<48>;
static_assert(sizeof(MMStorageAccessPathInfoReq) == 80);
constexpr MMMessage<MMStorageAccessPathInfoReq> MM_SET_STORAGE_ACCESS_INFO_REQ{0x200004aaUL};
using MMStorageAccessPathInfoResp = MMAnsweredRecord<40>;
static_assert(sizeof(MMStorageAccessPathInfoResp) == 72);
constexpr MMMessage<MMStorageAccessPathInfoResp> MM_SET_STORAGE_ACCESS_INFO_RESP{0x200004abUL};

using MMScaleMountPathInfoReq = MMStampedRecord<96>;
static_assert(sizeof(MMScaleMountPathInfoReq) == 128);
constexpr MMMessage<MMScaleMountPathInfoReq> MM_SET_SCALE_MOUNT_PATH_INFO_REQ{0x200004acUL};
using MMScaleMountPathInfoResp = MMAnsweredRecord<64>;
static_assert(sizeof(MMScaleMountPathInfoResp) == 96);
constexpr MMMessage<MMScaleMountPathInfoResp> MM_SET_SCALE_MOUNT_PATH_INFO_RESP{0x200004adUL};

using MMScaleMountPathConfigResp = MMReplyRecord<4232>;
static_assert(sizeof(MMScaleMountPathConfigResp) == 4504);
constexpr MMMessage<MMScaleMountPathConfigResp> MM_SCALE_MOUNT_PATH_CONFIG_KXMA_RESP{0x200004aeUL};

using MMGlusterVolHealthCheckReq = MMStampedRecord<40>;
static_assert(sizeof(MMGlusterVolHealthCheckReq) == 72);
constexpr MMMessage<MMGlusterVolHealthCheckReq> MM_GLUSTER_VOL_HEALTH_CHECK_REQ{0x200004beUL};

struct MMSetScaleOutStorageMetadataReq {
    MMSRequestHdr hdr;
    int32_t identifier;
    char path[1024];
};
static_assert(sizeof(MMSetScaleOutStorageMetadataReq) == 1064);
static_assert(offsetof(MMSetScaleOutStorageMetadataReq, path) == 36);
constexpr MMMessage<MMSetScaleOutStorageMetadataReq> MM_SET_SCALEOUT_METADATA_SET_REQ{0x200004d0UL};

// Both replace-action records begin with a request header, not with the reply head.
using MMGlusterReplaceActionKXMAResp = MMStampedRecord<3088>;
static_assert(sizeof(MMGlusterReplaceActionKXMAResp) == 3120);
constexpr MMMessage<MMGlusterReplaceActionKXMAResp> MM_SCALE_GLUSTER_REPLACE_KXMARESP{0x200004d6UL};

using MMGlusterReplaceDiskActionResp = MMStampedRecord<1048>;
static_assert(sizeof(MMGlusterReplaceDiskActionResp) == 1080);
constexpr MMMessage<MMGlusterReplaceDiskActionResp> MM_SCALE_GLUSTER_REPLACE_DISK_RESP{0x200004deUL};
