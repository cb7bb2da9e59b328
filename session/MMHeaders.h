#pragma once
// The heads of the XDR records exchanged with the service. Field order and widths are the wire
// contract: the transport encodes the records as they are laid out here.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "session/MMMessageTypes.h"

constexpr uint32_t MMS2MAGIC = 0x0BADBA11;
constexpr char MMS2VERSION[4] = "1.0";

// First member of every request that expects a response, and of some one-way notices.
struct MMSRequestHdr {
    uint32_t magic;
    char version[4];
    char* focus;  // the session's own focus text; not copied into the record
    int32_t processId;
    int32_t threadId;
    int32_t sequenceNumber;
    int32_t timeout;
    MMSRequestHdr()
        : magic(0), version{0, 0, 0, 0}, focus(nullptr), processId(0), threadId(0), sequenceNumber(0), timeout(0) {}
};
static_assert(sizeof(MMSRequestHdr) == 32);
static_assert(offsetof(MMSRequestHdr, focus) == 8);
static_assert(offsetof(MMSRequestHdr, sequenceNumber) == 24);

// First member of every response.
struct MMSResponseHdr {
    uint32_t magic;
    char version[4];
    int32_t errorCode;  // 0 = success; otherwise the service's error code
    char* errorText;    // the service's error text, or null
    uint32_t reserved1;
    uint32_t reserved2;
    MMSResponseHdr() : magic(0), version{0, 0, 0, 0}, errorCode(0), errorText(nullptr), reserved1(0), reserved2(0) {}
};
static_assert(sizeof(MMSResponseHdr) == 32);
static_assert(offsetof(MMSResponseHdr, errorText) == 16);

// Head of every one-way reply that a media agent's own process sends to the service.
struct MMKXMACommonResp {
    char requestTag[256];  // the request answered, at most 255 characters, zero-filled behind
    int32_t success;       // 1 = carried out
    int32_t errorCode;
    char* errorText;  // heap copy of the media agent's error text, or null; the sender frees it
};
static_assert(sizeof(MMKXMACommonResp) == 272);
static_assert(offsetof(MMKXMACommonResp, success) == 256);
static_assert(offsetof(MMKXMACommonResp, errorText) == 264);

// The many requests and responses that carry nothing but their header share one shape each.
struct MMHeaderOnlyReq {
    MMSRequestHdr hdr;
};
struct MMHeaderOnlyResp {
    MMSResponseHdr hdr;
};
static_assert(sizeof(MMHeaderOnlyReq) == 32 && sizeof(MMHeaderOnlyResp) == 32);

// The one shape of every counted list inside a record: an unsigned 32-bit count and a pointer.
template <class T>
struct MMList {
    uint32_t count;
    T* items;
};
static_assert(sizeof(MMList<char>) == 16 && alignof(MMList<char>) == 8);

// The number of entries of a received counted list: the count is read as a signed 32-bit value, and 0
// or less (a count of 2^31 or more included), or a null array, is an empty list.
[[nodiscard]] inline int32_t listCount(uint32_t count, const void* items) {
    const int32_t n = static_cast<int32_t>(count);
    return (n > 0 && items != nullptr) ? n : 0;
}

template <class T>
[[nodiscard]] int32_t listCount(const MMList<T>& list) {
    return listCount(list.count, list.items);
}

namespace kxmm_detail {
// A record zeroed whole, as the exchange shapes build theirs.
template <class T>
void zero(T& record) {
    static_assert(std::is_standard_layout_v<T>, "records are plain structures");
    std::memset(static_cast<void*>(&record), 0, sizeof(T));
}
}  // namespace kxmm_detail
