#pragma once
// The data-metrics exchange: reads and changes the upload and download metrics of a medium, a media
// side or a volume. Sent by the media class and by the volume class (KXMMdataMetrics.h).

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// What the request asks for.
enum MMDataMetricsOperation : int32_t {
    MM_DATA_METRICS_READ = 0,
    MM_DATA_METRICS_SET = 1,
    MM_DATA_METRICS_ADD_UPLOAD = 2,
    MM_DATA_METRICS_ADD_DOWNLOAD = 3,
};

// What the object id names.
enum MMDataMetricsObjectKind : int32_t {
    MM_DATA_METRICS_MEDIA = 0,
    MM_DATA_METRICS_MEDIA_SIDE = 1,
    MM_DATA_METRICS_VOLUME = 2,
};

struct MMMediaSideDataMetricsReq {
    MMSRequestHdr hdr;
    int32_t operation;      // MMDataMetricsOperation
    int32_t objectId;       // a media id, a media side id or a volume id, as objectKind says
    int32_t upload;         // first value
    int32_t download;       // second value
    int32_t objectKind;     // MMDataMetricsObjectKind
    int32_t reserved1;
    int32_t reserved2;
    int32_t reserved3;      // padding in the wire layout; zero because the record is zeroed whole
    int64_t reserved4;
    int64_t reserved5;
    int64_t reserved6;
    int64_t reserved7;
};
static_assert(sizeof(MMMediaSideDataMetricsReq) == 96);
static_assert(offsetof(MMMediaSideDataMetricsReq, operation) == 0x20);
static_assert(offsetof(MMMediaSideDataMetricsReq, objectId) == 0x24);
static_assert(offsetof(MMMediaSideDataMetricsReq, upload) == 0x28);
static_assert(offsetof(MMMediaSideDataMetricsReq, download) == 0x2c);
static_assert(offsetof(MMMediaSideDataMetricsReq, objectKind) == 0x30);
static_assert(offsetof(MMMediaSideDataMetricsReq, reserved1) == 0x34);
static_assert(offsetof(MMMediaSideDataMetricsReq, reserved2) == 0x38);
static_assert(offsetof(MMMediaSideDataMetricsReq, reserved3) == 0x3c);
static_assert(offsetof(MMMediaSideDataMetricsReq, reserved4) == 0x40);
static_assert(offsetof(MMMediaSideDataMetricsReq, reserved5) == 0x48);
static_assert(offsetof(MMMediaSideDataMetricsReq, reserved6) == 0x50);
static_assert(offsetof(MMMediaSideDataMetricsReq, reserved7) == 0x58);
constexpr MMMessage<MMMediaSideDataMetricsReq> MM_MEDIA_SIDE_DATA_METRICS_REQ{0x200003e9UL};

// The answer carries the metrics in the places of the request's fields.
struct MMMediaSideDataMetricsResp {
    MMSResponseHdr hdr;
    int32_t operation;
    int32_t objectId;
    int32_t upload;
    int32_t download;
    int32_t objectKind;
    int32_t reserved1;
    int32_t reserved2;
    int32_t reserved3;
    int64_t reserved4;
    int64_t reserved5;
    int64_t reserved6;
    int64_t reserved7;
};
static_assert(sizeof(MMMediaSideDataMetricsResp) == 96);
static_assert(offsetof(MMMediaSideDataMetricsResp, operation) == 0x20);
static_assert(offsetof(MMMediaSideDataMetricsResp, objectId) == 0x24);
static_assert(offsetof(MMMediaSideDataMetricsResp, upload) == 0x28);
static_assert(offsetof(MMMediaSideDataMetricsResp, download) == 0x2c);
static_assert(offsetof(MMMediaSideDataMetricsResp, objectKind) == 0x30);
static_assert(offsetof(MMMediaSideDataMetricsResp, reserved1) == 0x34);
static_assert(offsetof(MMMediaSideDataMetricsResp, reserved2) == 0x38);
static_assert(offsetof(MMMediaSideDataMetricsResp, reserved3) == 0x3c);
static_assert(offsetof(MMMediaSideDataMetricsResp, reserved4) == 0x40);
static_assert(offsetof(MMMediaSideDataMetricsResp, reserved5) == 0x48);
static_assert(offsetof(MMMediaSideDataMetricsResp, reserved6) == 0x50);
static_assert(offsetof(MMMediaSideDataMetricsResp, reserved7) == 0x58);
constexpr MMMessage<MMMediaSideDataMetricsResp> MM_MEDIA_SIDE_DATA_METRICS_RESP{0x200003eaUL};
