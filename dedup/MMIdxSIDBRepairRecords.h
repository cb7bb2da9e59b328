/*
 * Ties each plain record to a numeric message type through a typed constant, so code that names
 * the constant gets the number and the matching struct together. Requests start with a request
 * header and answers with a response header; the media agent's reply starts with a larger common
 * block. Default initializers leave the fields after the header at zero until a caller fills them.
 * The assertions stop the build when an edit changes an asserted size or offset.
 */
#pragma once
// Records of deduplication corruption and repair. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "dedup/MMDedupPlaceholderRecords.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// One bad chunk, copied whole.
struct MMBadChunkInfo {
    // The 8-byte fields stand on both sides of eight 4-byte ones, so 8 + 32 + 8 gives 48 bytes
    // without padding, and consecutive elements lie exactly 48 bytes apart.
    int64_t long1 = 0;
    int32_t ints[8]{};
    int64_t long2 = 0;
};
static_assert(sizeof(MMBadChunkInfo) == 48);
static_assert(offsetof(MMBadChunkInfo, ints) == 8);
static_assert(offsetof(MMBadChunkInfo, long2) == 40);

struct MMDeleteCorruptDDBStoreFilesReq {
    MMSRequestHdr hdr;
    int32_t values[5]{};
    // Sits at 32 + 20 = 52 and brings the next field to 56, a multiple of 8. It holds a place in
    // the layout, so it has to stay even while it carries nothing.
    int32_t unused1 = 0;
    int64_t unused2 = 0;
};
static_assert(sizeof(MMDeleteCorruptDDBStoreFilesReq) == 64);
static_assert(offsetof(MMDeleteCorruptDDBStoreFilesReq, unused2) == 56);
constexpr MMMessage<MMDeleteCorruptDDBStoreFilesReq> MM_DELETE_CORRUPT_DDB_STORE_FILES_REQ{0x2000040fUL};

struct MMDeleteCorruptDDBStoreFilesResp {
    MMSResponseHdr hdr;
    int32_t status = 0;
    // Needs 8-byte alignment: status ends at 36, so four bytes of padding follow it and this field
    // starts at 40.
    int64_t value = 0;
};
static_assert(sizeof(MMDeleteCorruptDDBStoreFilesResp) == 48);
static_assert(offsetof(MMDeleteCorruptDDBStoreFilesResp, value) == 40);
constexpr MMMessage<MMDeleteCorruptDDBStoreFilesResp> MM_DELETE_CORRUPT_DDB_STORE_FILES_RESP{0x20000410UL};

struct MMKXMADeleteCorruptedDDBStoreFileResp {
    MMKXMACommonResp head;
    // The common block takes the first 272 bytes here, not the 32 of a response header, so these
    // values cannot be read through the layout of the answer above.
    int32_t values[4]{};
    int32_t unused1[2]{};
    int64_t unused2 = 0;
};
static_assert(sizeof(MMKXMADeleteCorruptedDDBStoreFileResp) == 304);
static_assert(offsetof(MMKXMADeleteCorruptedDDBStoreFileResp, values) == 272);
static_assert(offsetof(MMKXMADeleteCorruptedDDBStoreFileResp, unused2) == 296);
constexpr MMMessage<MMKXMADeleteCorruptedDDBStoreFileResp> MM_KXMA_DELETE_CORRUPTED_DDB_STORE_FILE_RESP{0x20000411UL};

// The bad-chunk creation's answer is received with a receive time-out of its own (300 seconds).
struct MMCreateBadChunkInfoReq {
    MMSRequestHdr hdr;
    // Takes 16 bytes however many chunks it lists; the elements lie outside the record, which is
    // why its size can be asserted as a constant.
    MMList<MMBadChunkInfo> chunks{};
    int32_t value = 0;
    int32_t unused = 0;
};
static_assert(sizeof(MMCreateBadChunkInfoReq) == 56);
static_assert(offsetof(MMCreateBadChunkInfoReq, value) == 48);
constexpr MMMessage<MMCreateBadChunkInfoReq> MM_CREATE_BAD_CHUNK_INFO_REQ{0x2000042cUL};

struct MMCreateBadChunkInfoResp {
    MMSResponseHdr hdr;
    // Ends at 32 + 12 = 44, and alignment rounds the record up to 48. A fourth int would fit into
    // that gap without tripping the size assertion.
    int32_t values[3]{};
};
static_assert(sizeof(MMCreateBadChunkInfoResp) == 48);
// 0x2000042d, named in session/MMMessageTypes.h: the session chooses its receive time-out by type.
constexpr MMMessage<MMCreateBadChunkInfoResp> MM_CREATE_BAD_CHUNK_INFO_RESP{MM_BAD_CHUNK_LIST_RESP};

// The bad-chunk query is answered under a type of its own.
struct MMGetBadChunkInfoV2Req {
    MMSRequestHdr hdr;
    int32_t value1 = 0;
    int32_t value2 = 0;
    uint64_t value3 = 0;
    int32_t value4 = 0;
    // Runs from 52 to 60; the compiler then skips to 64 for the 8-byte array that follows.
    int32_t unused1[2]{};
    int64_t unused2[3]{};
};
static_assert(sizeof(MMGetBadChunkInfoV2Req) == 88);
static_assert(offsetof(MMGetBadChunkInfoV2Req, value3) == 40);
static_assert(offsetof(MMGetBadChunkInfoV2Req, value4) == 48);
static_assert(offsetof(MMGetBadChunkInfoV2Req, unused2) == 64);
constexpr MMMessage<MMGetBadChunkInfoV2Req> MM_GET_BAD_CHUNK_INFO_V2_REQ{0x200004cfUL};

struct MMGetBadChunkInfoResp {
    MMSResponseHdr hdr;
    int32_t value1 = 0;
    // The single int before it ends at 36, so the list starts at 40 after four bytes of padding.
    MMList<MMBadChunkInfo> chunks{};
    int32_t value2 = 0;
    int32_t value3 = 0;
};
static_assert(sizeof(MMGetBadChunkInfoResp) == 64);
static_assert(offsetof(MMGetBadChunkInfoResp, chunks) == 40);
static_assert(offsetof(MMGetBadChunkInfoResp, value2) == 56);
// The query goes out as 0x200004cf and this answer is 0x2000042f, so adding 1 to the request type
// would not find it.
constexpr MMMessage<MMGetBadChunkInfoResp> MM_GET_BAD_CHUNK_INFO_RESP{0x2000042fUL};

struct MMGetArchFilesToRecopyReq {
    MMSRequestHdr hdr;
    int32_t copyId = 0;
    int32_t unused[2]{};
};
static_assert(sizeof(MMGetArchFilesToRecopyReq) == 48);
constexpr MMMessage<MMGetArchFilesToRecopyReq> MM_GET_ARCH_FILES_TO_RECOPY_REQ{0x20000430UL};

struct MMGetArchFilesToRecopyResp {
    MMSResponseHdr hdr;
    MMList<MMAFToRecopy> archFiles{};
    int32_t value = 0;  // handed to the caller
    int32_t unused[3]{};
};
static_assert(sizeof(MMGetArchFilesToRecopyResp) == 64);
static_assert(offsetof(MMGetArchFilesToRecopyResp, value) == 48);
constexpr MMMessage<MMGetArchFilesToRecopyResp> MM_GET_ARCH_FILES_TO_RECOPY_RESP{0x20000431UL};

struct MMClearArchFilesToRecopyReq {
    MMSRequestHdr hdr;
    int32_t values[2]{};
    int32_t unused[2]{};
};
static_assert(sizeof(MMClearArchFilesToRecopyReq) == 48);
constexpr MMMessage<MMClearArchFilesToRecopyReq> MM_CLEAR_ARCH_FILES_TO_RECOPY_REQ{0x20000432UL};

struct MMClearArchFilesToRecopyResp {
    MMSResponseHdr hdr;
    // Status and the two unused ints end at 44; the last four of the 48 bytes are padding.
    int32_t status = 0;
    int32_t unused[2]{};
};
static_assert(sizeof(MMClearArchFilesToRecopyResp) == 48);
constexpr MMMessage<MMClearArchFilesToRecopyResp> MM_CLEAR_ARCH_FILES_TO_RECOPY_RESP{0x20000433UL};
