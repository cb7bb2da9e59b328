/*
 * Lays out the records of three exchanges with the service: asking for additional media, releasing
 * media, and reading the inline auxiliary copies. Each request and reply starts with the session
 * header, and an MMMessage constant ties its type code to its record, the reply's code being the
 * request's plus one. The static_asserts stop the build when an edit changes the size of a record.
 */
#pragma once
// Additional media for a running job (reserve and release) and the job's inline auxiliary copies.

#include <cstddef>
#include <cstdint>

#include "media/MMMediaRecords.h"
#include "session/MMHeaders.h"

struct MMReserveRequestAdditionalMediaReq {
    MMSRequestHdr hdr;
    int64_t value64;
    int32_t args[5];
    int32_t flag;                   // 1 or 0
};
static_assert(sizeof(MMReserveRequestAdditionalMediaReq) == 64);
constexpr MMMessage<MMReserveRequestAdditionalMediaReq> MM_RESERVE_REQUEST_ADDITIONAL_MEDIA_REQ{0x200004eaUL};

struct MMReserveRequestAdditionalMediaResp {
    MMSResponseHdr hdr;
    MMList<MMMediaInfo> media;      // each barcode a heap text of the reply, or null
};
static_assert(sizeof(MMReserveRequestAdditionalMediaResp) == 48);
constexpr MMMessage<MMReserveRequestAdditionalMediaResp> MM_RESERVE_REQUEST_ADDITIONAL_MEDIA_RESP{0x200004ebUL};

struct MMReserveReleaseAdditionalMediaReq {
    MMSRequestHdr hdr;
    int64_t value64;
    int32_t value;
    // value ends at byte 44, so four bytes of padding align this list at 48. An int32_t added in
    // that gap would change neither asserted number, so the asserts alone do not catch it.
    MMList<MMMediaInfo> media;      // media ids only; barcodes null
};
static_assert(sizeof(MMReserveReleaseAdditionalMediaReq) == 64);
static_assert(offsetof(MMReserveReleaseAdditionalMediaReq, media) == 48);
constexpr MMMessage<MMReserveReleaseAdditionalMediaReq> MM_RESERVE_RELEASE_ADDITIONAL_MEDIA_REQ{0x200004ecUL};
using MMReserveReleaseAdditionalMediaResp = MMHeaderOnlyResp;
static_assert(sizeof(MMReserveReleaseAdditionalMediaResp) == 32);
constexpr MMMessage<MMReserveReleaseAdditionalMediaResp> MM_RESERVE_RELEASE_ADDITIONAL_MEDIA_RESP{0x200004edUL};

// Three ints the service fills and the caller reads.
struct MMInlineAuxCopyInfo {
    int32_t values[3];
};
static_assert(sizeof(MMInlineAuxCopyInfo) == 12);

struct MMGetInlineAuxCopyInfoReq {
    MMSRequestHdr hdr;
    int64_t value64;
    int32_t args[3];
    int32_t reserved;
};
static_assert(sizeof(MMGetInlineAuxCopyInfoReq) == 56);
constexpr MMMessage<MMGetInlineAuxCopyInfoReq> MM_GET_INLINE_AUX_COPY_INFO_REQ{0x200002edUL};

struct MMGetInlineAuxCopyInfoResp {
    MMSResponseHdr hdr;
    int32_t reserved;
    // The four-byte field before the list ends at 36; alignment moves the list to 40.
    MMList<MMInlineAuxCopyInfo> entries;
};
static_assert(sizeof(MMGetInlineAuxCopyInfoResp) == 56);
static_assert(offsetof(MMGetInlineAuxCopyInfoResp, entries) == 40);
constexpr MMMessage<MMGetInlineAuxCopyInfoResp> MM_GET_INLINE_AUX_COPY_INFO_RESP{0x200002eeUL};
