#pragma once
// Export of media: the export requests, the cancellation, the export location, and the one-way
// reply with which a media agent's process reports the results of an export.

#include <cstddef>
#include <cstdint>

#include "media/MMMediaRecords.h"
#include "session/MMHeaders.h"

struct MMexportMediaReq {
    MMSRequestHdr hdr;
    MMList<MMMediaInfo> media;
    char* text;                 // copy of the caller's text
    char* secondText;           // copy of the caller's second text; empty when none is given
    int32_t mediaCount;         // the media count again
    int64_t value;
    int32_t flag;               // 1 or 0
    int32_t reserved1;
    int32_t intValue;
    int32_t reserved2;
};
static_assert(sizeof(MMexportMediaReq) == 96);
static_assert(offsetof(MMexportMediaReq, media) == 0x20);
static_assert(offsetof(MMexportMediaReq, text) == 0x30);
static_assert(offsetof(MMexportMediaReq, secondText) == 0x38);
static_assert(offsetof(MMexportMediaReq, mediaCount) == 0x40);
static_assert(offsetof(MMexportMediaReq, value) == 0x48);
static_assert(offsetof(MMexportMediaReq, flag) == 0x50);
static_assert(offsetof(MMexportMediaReq, reserved1) == 0x54);
static_assert(offsetof(MMexportMediaReq, intValue) == 0x58);
static_assert(offsetof(MMexportMediaReq, reserved2) == 0x5c);
constexpr MMMessage<MMexportMediaReq> MM_EXPORT_MEDIA_REQ{0x20000025UL};

using MMexportMediaResp = MMHeaderOnlyResp;
static_assert(sizeof(MMexportMediaResp) == 32);
constexpr MMMessage<MMexportMediaResp> MM_EXPORT_MEDIA_RESP{0x20000026UL};

// What an export cancellation names: the export requests (64-bit ids), the media (int ids), and a
// third list this library leaves empty.
struct MMCancelExportParam {
    MMList<int64_t> requestIds;
    MMList<int32_t> mediaIds;
    MMList<int32_t> otherIds;
    MMCancelExportParam() : requestIds{0, nullptr}, mediaIds{0, nullptr}, otherIds{0, nullptr} {}
};
static_assert(sizeof(MMCancelExportParam) == 48);
static_assert(offsetof(MMCancelExportParam, requestIds) == 0x00);
static_assert(offsetof(MMCancelExportParam, mediaIds) == 0x10);
static_assert(offsetof(MMCancelExportParam, otherIds) == 0x20);

struct MMCancelExportReq {
    MMSRequestHdr hdr;
    MMCancelExportParam param;
};
static_assert(sizeof(MMCancelExportReq) == 80);
static_assert(offsetof(MMCancelExportReq, param) == 0x20);
constexpr MMMessage<MMCancelExportReq> MM_CANCEL_EXPORT_REQ{0x2000023dUL};

using MMCancelExportResp = MMHeaderOnlyResp;
static_assert(sizeof(MMCancelExportResp) == 32);
constexpr MMMessage<MMCancelExportResp> MM_CANCEL_EXPORT_RESP{0x2000023eUL};

struct MMexportMediaBySlotReq {
    MMSRequestHdr hdr;
    int32_t intValue;
    char slot[32];
    char secondText[256];
    char* thirdText;            // copy of the caller's third text
};
static_assert(sizeof(MMexportMediaBySlotReq) == 336);
static_assert(offsetof(MMexportMediaBySlotReq, intValue) == 0x20);
static_assert(offsetof(MMexportMediaBySlotReq, slot) == 0x24);
static_assert(offsetof(MMexportMediaBySlotReq, secondText) == 0x44);
static_assert(offsetof(MMexportMediaBySlotReq, thirdText) == 0x148);
constexpr MMMessage<MMexportMediaBySlotReq> MM_EXPORT_MEDIA_BY_SLOT_REQ{0x2000023fUL};

using MMexportMediaBySlotResp = MMHeaderOnlyResp;
static_assert(sizeof(MMexportMediaBySlotResp) == 32);
constexpr MMMessage<MMexportMediaBySlotResp> MM_EXPORT_MEDIA_BY_SLOT_RESP{0x20000240UL};

struct MMSetExportLocationReq {
    MMSRequestHdr hdr;
    MMList<MMMediaInfo> media;
    char* location;             // copy of the caller's location text
    int32_t mediaCount;         // the media count again
};
static_assert(sizeof(MMSetExportLocationReq) == 64);
static_assert(offsetof(MMSetExportLocationReq, media) == 0x20);
static_assert(offsetof(MMSetExportLocationReq, location) == 0x30);
static_assert(offsetof(MMSetExportLocationReq, mediaCount) == 0x38);
constexpr MMMessage<MMSetExportLocationReq> MM_SET_EXPORT_LOCATION_REQ{0x20000182UL};

using MMSetExportLocationResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetExportLocationResp) == 32);
constexpr MMMessage<MMSetExportLocationResp> MM_SET_EXPORT_LOCATION_RESP{0x20000183UL};

// The result of an export for one medium, filled by the media agent's process; the meanings of the
// fields are the media agent's and the service's.
struct ExportMediaRespInfo {
    int32_t mediaId;
    char mediaName[256];
    int32_t value1;
    int32_t value2;
    char text[32];
    int32_t value3;
    ExportMediaRespInfo() : mediaId(0), mediaName{}, value1(0), value2(0), text{}, value3(0) {}
};
static_assert(sizeof(ExportMediaRespInfo) == 304);
static_assert(offsetof(ExportMediaRespInfo, mediaName) == 0x004);
static_assert(offsetof(ExportMediaRespInfo, value1) == 0x104);
static_assert(offsetof(ExportMediaRespInfo, value2) == 0x108);
static_assert(offsetof(ExportMediaRespInfo, text) == 0x10c);
static_assert(offsetof(ExportMediaRespInfo, value3) == 0x12c);

// A media agent's one-way reply to an export request.
struct MMKXMAExportResp {
    MMKXMACommonResp head;
    int32_t intValue;
    MMList<ExportMediaRespInfo> results;
    char* lastText;             // copy of the caller's last text, or null
};
static_assert(sizeof(MMKXMAExportResp) == 304);
static_assert(offsetof(MMKXMAExportResp, intValue) == 0x110);
static_assert(offsetof(MMKXMAExportResp, results) == 0x118);
static_assert(offsetof(MMKXMAExportResp, lastText) == 0x128);
constexpr MMMessage<MMKXMAExportResp> MM_KXMA_EXPORT_RESP{0x2000014eUL};
