#pragma once
// The two one-way messages of a tape-to-tape copy that a media agent's process sends.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// The reply that completes a tape copy request. The caller fills everything after the head; the
// meanings of those fields are the media agent's and the service's.
struct MMTape2TapeCopyKXMAResp {
    MMKXMACommonResp head;
    int32_t fields[4];
};
static_assert(sizeof(MMTape2TapeCopyKXMAResp) == 288);
static_assert(offsetof(MMTape2TapeCopyKXMAResp, fields) == 0x110);
constexpr MMMessage<MMTape2TapeCopyKXMAResp> MM_TAPE2TAPE_COPY_KXMA_RESP{0x200004b5UL};

// The progress notice of a tape copy.
struct MMTape2TapeCopyUpdateReq {
    MMSRequestHdr hdr;
    int32_t value;
    uint64_t count;
    float progress1;
    float progress2;
    float progress3;
    int32_t reserved1;
    int64_t reserved2;
};
static_assert(sizeof(MMTape2TapeCopyUpdateReq) == 72);
static_assert(offsetof(MMTape2TapeCopyUpdateReq, value) == 0x20);
static_assert(offsetof(MMTape2TapeCopyUpdateReq, count) == 0x28);
static_assert(offsetof(MMTape2TapeCopyUpdateReq, progress1) == 0x30);
static_assert(offsetof(MMTape2TapeCopyUpdateReq, progress2) == 0x34);
static_assert(offsetof(MMTape2TapeCopyUpdateReq, progress3) == 0x38);
static_assert(offsetof(MMTape2TapeCopyUpdateReq, reserved1) == 0x3c);
static_assert(offsetof(MMTape2TapeCopyUpdateReq, reserved2) == 0x40);
constexpr MMMessage<MMTape2TapeCopyUpdateReq> MM_TAPE2TAPE_COPY_UPDATE_REQ{0x200004b6UL};
