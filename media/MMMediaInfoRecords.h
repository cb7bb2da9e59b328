#pragma once
// The media record exchange and the side entries of a medium.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// One side of a medium as the service sends it. The meanings of the numbers and texts are the
// service's; they are copied unchanged.
struct MMMediaSideInfo {
    int32_t ids[4];
    char name[32];
    int32_t values[9];
    char text[80];
    int32_t tail[2];
};
static_assert(sizeof(MMMediaSideInfo) == 172);
static_assert(offsetof(MMMediaSideInfo, name) == 0x10);
static_assert(offsetof(MMMediaSideInfo, values) == 0x30);
static_assert(offsetof(MMMediaSideInfo, text) == 0x54);
static_assert(offsetof(MMMediaSideInfo, tail) == 0xa4);

// One side of a medium as the media object serves it (an entry of its side list).
struct KXMediaSideInfo {
    int32_t ids[4];       // the side entry's first four numbers
    char name[32];
    int32_t values[9];
    int32_t firstId;      // the side entry's first number again
    char text[80];
    int32_t tail[2];      // the side entry's last two numbers
};
static_assert(sizeof(KXMediaSideInfo) == 176);
static_assert(offsetof(KXMediaSideInfo, name) == 0x10);
static_assert(offsetof(KXMediaSideInfo, values) == 0x30);
static_assert(offsetof(KXMediaSideInfo, firstId) == 0x54);
static_assert(offsetof(KXMediaSideInfo, text) == 0x58);
static_assert(offsetof(KXMediaSideInfo, tail) == 0xa8);

struct MMGetMediaInfoReq {
    MMSRequestHdr hdr;
    int32_t mediaId;
};
static_assert(sizeof(MMGetMediaInfoReq) == 40);
static_assert(offsetof(MMGetMediaInfoReq, mediaId) == 0x20);
constexpr MMMessage<MMGetMediaInfoReq> MM_GET_MEDIA_INFO_REQ{0x20000023UL};

struct MMGetMediaInfoResp {
    MMSResponseHdr hdr;
    int32_t numSides;
    MMList<MMMediaSideInfo> sides;
    int32_t mediaType;
    char barcode[256];
    char mediaLocation[64];
    char cartridgeId[10];
    int32_t lastExportTime;
    char timeMountedLast[32];
    int64_t blockSize;
    int32_t groupId;
    int32_t numVolumes;
    int32_t mediaGroupId;
    int32_t exported;           // non-zero: the cartridge is exported
    char uniqueId[300];
    int32_t creationTime;
    int32_t mediaFlags;
    int32_t attribute;
    int32_t mediaLocationInt;
    int32_t slotId;
    int32_t driveId;
    int32_t containerId;
    char containerName[256];
    int32_t reserved;
};
static_assert(sizeof(MMGetMediaInfoResp) == 1048);
static_assert(offsetof(MMGetMediaInfoResp, numSides) == 0x020);
static_assert(offsetof(MMGetMediaInfoResp, sides) == 0x028);
static_assert(offsetof(MMGetMediaInfoResp, mediaType) == 0x038);
static_assert(offsetof(MMGetMediaInfoResp, barcode) == 0x03c);
static_assert(offsetof(MMGetMediaInfoResp, mediaLocation) == 0x13c);
static_assert(offsetof(MMGetMediaInfoResp, cartridgeId) == 0x17c);
static_assert(offsetof(MMGetMediaInfoResp, lastExportTime) == 0x188);
static_assert(offsetof(MMGetMediaInfoResp, timeMountedLast) == 0x18c);
static_assert(offsetof(MMGetMediaInfoResp, blockSize) == 0x1b0);
static_assert(offsetof(MMGetMediaInfoResp, groupId) == 0x1b8);
static_assert(offsetof(MMGetMediaInfoResp, numVolumes) == 0x1bc);
static_assert(offsetof(MMGetMediaInfoResp, mediaGroupId) == 0x1c0);
static_assert(offsetof(MMGetMediaInfoResp, exported) == 0x1c4);
static_assert(offsetof(MMGetMediaInfoResp, uniqueId) == 0x1c8);
static_assert(offsetof(MMGetMediaInfoResp, creationTime) == 0x2f4);
static_assert(offsetof(MMGetMediaInfoResp, mediaFlags) == 0x2f8);
static_assert(offsetof(MMGetMediaInfoResp, attribute) == 0x2fc);
static_assert(offsetof(MMGetMediaInfoResp, mediaLocationInt) == 0x300);
static_assert(offsetof(MMGetMediaInfoResp, slotId) == 0x304);
static_assert(offsetof(MMGetMediaInfoResp, driveId) == 0x308);
static_assert(offsetof(MMGetMediaInfoResp, containerId) == 0x30c);
static_assert(offsetof(MMGetMediaInfoResp, containerName) == 0x310);
static_assert(offsetof(MMGetMediaInfoResp, reserved) == 0x410);
constexpr MMMessage<MMGetMediaInfoResp> MM_GET_MEDIA_INFO_RESP{0x20000024UL};
