#pragma once
// The library attribute requests: the attribute word's set and clear masks with the seven values that
// go with some of its bits, and the extended attribute words.

#include <cstddef>
#include <cstdint>

#include "libraries/MMLibRecords.h"
#include "session/MMHeaders.h"

// Which extended attribute word a change is for; the service defines the values.
enum WhichLibraryAttributesFlag : int32_t {};
static_assert(sizeof(WhichLibraryAttributesFlag) == 4);

// The seven values that go with some attribute bits, as a new record holds them.
struct LibraryAttributeFields {
    int32_t autoDiscover = 0;           // with bit 3
    int32_t mediaAppendable = 0;        // with bit 9
    int32_t cleanDriveInterval = -1;    // no bit
    int32_t overWriteStdAlnMedia = -1;  // with bit 14
    int32_t checkStdAlnMedia = -1;      // with bit 27
    int32_t readRetry1 = -1;            // with bit 30
    int32_t readRetry2 = -1;            // with bit 30
};
static_assert(sizeof(LibraryAttributeFields) == 28);

struct MMUpdateLibraryAttributeReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    uint32_t setMask = 0;
    uint32_t clearMask = 0;
    LibraryAttributeFields values;
};
static_assert(sizeof(MMUpdateLibraryAttributeReq) == 72);
static_assert(offsetof(MMUpdateLibraryAttributeReq, setMask) == 36);
static_assert(offsetof(MMUpdateLibraryAttributeReq, clearMask) == 40);
static_assert(offsetof(MMUpdateLibraryAttributeReq, values) == 44);
constexpr MMMessage<MMUpdateLibraryAttributeReq> MM_UPDATE_LIBRARY_ATTRIBUTE_REQ{0x2000022eUL};
using MMUpdateLibraryAttributeResp = MMLibraryOpResp;
constexpr MMMessage<MMUpdateLibraryAttributeResp> MM_UPDATE_LIBRARY_ATTRIBUTE_RESP{0x2000022fUL};

struct MMUpdateExtLibraryAttributeReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    uint32_t setMask = 0;
    uint32_t clearMask = 0;
    int32_t which = 0;        // a WhichLibraryAttributesFlag
    int32_t value1 = 0;
    int32_t value2 = 0;
    int64_t value3 = 0;
};
static_assert(sizeof(MMUpdateExtLibraryAttributeReq) == 64);
static_assert(offsetof(MMUpdateExtLibraryAttributeReq, which) == 44);
static_assert(offsetof(MMUpdateExtLibraryAttributeReq, value3) == 56);
constexpr MMMessage<MMUpdateExtLibraryAttributeReq> MM_UPDATE_EXT_LIBRARY_ATTRIBUTE_REQ{0x2000035eUL};
using MMUpdateExtLibraryAttributeResp = MMLibraryOpResp;
constexpr MMMessage<MMUpdateExtLibraryAttributeResp> MM_UPDATE_EXT_LIBRARY_ATTRIBUTE_RESP{0x2000035fUL};
