/*
 * Defines the records that mark media with status flags, change a medium's two texts, set and
 * reset attribute bits, and report newly detected media types. Marking and the second attribute
 * request apply one set of values to a whole list of media; the text update and the first
 * attribute request name a single medium. Three of the five calls... answer with a bare header, so
 * success has to be read from that header. The records have no member initializers, so reserved
 * fields need clearing when a request is built.
 */
#pragma once
// Media status flags, media texts, attribute bits and newly detected media types.

#include <cstddef>
#include <cstdint>

#include "media/MMMediaRecords.h"
#include "session/MMHeaders.h"

// Media status flags; the values are the service's and pass through unchanged.
enum VolumeFlags : int32_t {};

// Bits of a medium's attribute word.
constexpr int32_t MM_MEDIA_ATTR_EXPORTABLE = 0x1;
// Bit 24. Together with the exportable bit the word reads 0x1000001, so test for a bit with a
// mask, not by comparing the whole word.
constexpr int32_t MM_MEDIA_ATTR_PINNED = 0x1000000;

struct MMMarkMediaStatus2Req {
    MMSRequestHdr hdr;
    MMList<MMMediaInfo> media;
    // One value for all media in the list. The record has the same size and offsets as
    // MMdeleteMediaReq, but there the number at 0x30 is the media count.
    int32_t flags;              // VolumeFlags
};
static_assert(sizeof(MMMarkMediaStatus2Req) == 56);
static_assert(offsetof(MMMarkMediaStatus2Req, media) == 0x20);
static_assert(offsetof(MMMarkMediaStatus2Req, flags) == 0x30);
constexpr MMMessage<MMMarkMediaStatus2Req> MM_MARK_MEDIA_STATUS2_REQ{0x20000220UL};

using MMMarkMediaStatus2Resp = MMHeaderOnlyResp;
static_assert(sizeof(MMMarkMediaStatus2Resp) == 32);
constexpr MMMessage<MMMarkMediaStatus2Resp> MM_MARK_MEDIA_STATUS2_RESP{0x20000221UL};

struct MMMediaUpdateReq {
    MMSRequestHdr hdr;
    int32_t mediaId;
    // The second text comes before the first. Both are char pointers, so swapping them compiles
    // and would exchange the two texts. Set both, to null where no text is given, since nothing
    // initializes them.
    char* secondText;           // copy of the second text argument, or null
    char* firstText;            // copy of the first text argument, or null
};
static_assert(sizeof(MMMediaUpdateReq) == 56);
static_assert(offsetof(MMMediaUpdateReq, mediaId) == 0x20);
static_assert(offsetof(MMMediaUpdateReq, secondText) == 0x28);
static_assert(offsetof(MMMediaUpdateReq, firstText) == 0x30);
constexpr MMMessage<MMMediaUpdateReq> MM_MEDIA_UPDATE_REQ{0x20000150UL};

using MMMediaUpdateResp = MMHeaderOnlyResp;
static_assert(sizeof(MMMediaUpdateResp) == 32);
// The answer's number does not follow the request's here: 0x20000150 is answered by 0x200001de, so
// it cannot be derived by adding one.
constexpr MMMessage<MMMediaUpdateResp> MM_MEDIA_UPDATE_RESP{0x200001deUL};

struct MMSetMediaAttributesReq {
    MMSRequestHdr hdr;
    int32_t mediaId;
    // Changes are given as two masks instead of a new attribute word. To pin a medium and take
    // away its exportable bit, setBits would be 0x1000000 and resetBits 0x1.
    int32_t setBits;
    int32_t resetBits;
};
static_assert(sizeof(MMSetMediaAttributesReq) == 48);
static_assert(offsetof(MMSetMediaAttributesReq, mediaId) == 0x20);
static_assert(offsetof(MMSetMediaAttributesReq, setBits) == 0x24);
static_assert(offsetof(MMSetMediaAttributesReq, resetBits) == 0x28);
constexpr MMMessage<MMSetMediaAttributesReq> MM_SET_MEDIA_ATTRIBUTES_REQ{0x200002b2UL};

using MMSetMediaAttributesResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetMediaAttributesResp) == 32);
constexpr MMMessage<MMSetMediaAttributesResp> MM_SET_MEDIA_ATTRIBUTES_RESP{0x200002b3UL};

struct MMSetMediaAttributes2Req {
    MMSRequestHdr hdr;
    MMList<MMMediaInfo> media;
    int32_t reserved1;
    // One pair of masks serves the whole list. It sits at 0x34 and 0x38, behind the list and a
    // reserved number, not at 0x24 and 0x28 as in the single-medium request.
    int32_t setBits;
    int32_t resetBits;
    int32_t reserved2;
    int32_t reserved3;
    // reserved3 ends at 0x44, so four bytes of padding precede this 64-bit field at 0x48.
    int64_t reserved4;
};
static_assert(sizeof(MMSetMediaAttributes2Req) == 80);
static_assert(offsetof(MMSetMediaAttributes2Req, media) == 0x20);
static_assert(offsetof(MMSetMediaAttributes2Req, reserved1) == 0x30);
static_assert(offsetof(MMSetMediaAttributes2Req, setBits) == 0x34);
static_assert(offsetof(MMSetMediaAttributes2Req, resetBits) == 0x38);
static_assert(offsetof(MMSetMediaAttributes2Req, reserved2) == 0x3c);
static_assert(offsetof(MMSetMediaAttributes2Req, reserved3) == 0x40);
static_assert(offsetof(MMSetMediaAttributes2Req, reserved4) == 0x48);
constexpr MMMessage<MMSetMediaAttributes2Req> MM_SET_MEDIA_ATTRIBUTES2_REQ{0x20000360UL};

using MMSetMediaAttributes2Resp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetMediaAttributes2Resp) == 32);
constexpr MMMessage<MMSetMediaAttributes2Resp> MM_SET_MEDIA_ATTRIBUTES2_RESP{0x20000361UL};

struct MMSetNewDetectedMediaTypeReq {
    MMSRequestHdr hdr;
    // The arguments are stored in reverse, with a reserved number between them: the second at
    // 0x20, the first at 0x28. Both are int32, so a mix-up compiles.
    int32_t second;             // the operation's second argument
    int32_t reserved1;
    int32_t first;              // the operation's first argument
    int32_t reserved2;
    int32_t reserved3;
    int64_t reserved4;
};
static_assert(sizeof(MMSetNewDetectedMediaTypeReq) == 64);
static_assert(offsetof(MMSetNewDetectedMediaTypeReq, second) == 0x20);
static_assert(offsetof(MMSetNewDetectedMediaTypeReq, reserved1) == 0x24);
static_assert(offsetof(MMSetNewDetectedMediaTypeReq, first) == 0x28);
static_assert(offsetof(MMSetNewDetectedMediaTypeReq, reserved2) == 0x2c);
static_assert(offsetof(MMSetNewDetectedMediaTypeReq, reserved3) == 0x30);
static_assert(offsetof(MMSetNewDetectedMediaTypeReq, reserved4) == 0x38);
constexpr MMMessage<MMSetNewDetectedMediaTypeReq> MM_SET_NEW_DETECTED_MEDIA_TYPE_REQ{0x20000353UL};

struct MMSetNewDetectedMediaTypeResp {
    MMSResponseHdr hdr;
    int32_t value1;
    int32_t value2;
    // Two int32 values fill 0x20 to 0x27, so this 64-bit one follows without padding and the
    // record ends at 0x30.
    int64_t value3;
};
static_assert(sizeof(MMSetNewDetectedMediaTypeResp) == 48);
static_assert(offsetof(MMSetNewDetectedMediaTypeResp, value1) == 0x20);
static_assert(offsetof(MMSetNewDetectedMediaTypeResp, value2) == 0x24);
static_assert(offsetof(MMSetNewDetectedMediaTypeResp, value3) == 0x28);
constexpr MMMessage<MMSetNewDetectedMediaTypeResp> MM_SET_NEW_DETECTED_MEDIA_TYPE_RESP{0x20000354UL};
