/*
 * Defines the records for moving media to a spare group, deleting, migrating and shuffling media,
 * starting a movement, and looking up a medium's library, id and volumes. Bulk requests carry a
 * counted list of MMMediaInfo entries, while the lookups take one media id or one text. Each
 * answer's number is its request's plus one, as 0x200001b0 and 0x200001b1 show. Most records have
 * no member initializers: a request declared without braces holds undefined numbers, while one
 * made with empty braces starts with zeros in its plain fields. The volume list answer is the one
 * record whose header does not come first.
 */
#pragma once
// Moving and deleting media, migrating spares, media movements, and the lookups of a medium's
// library, id and volumes.

#include <cstddef>
#include <cstdint>

#include "media/MMMediaRecords.h"
#include "session/MMHeaders.h"

// A job that a move to a spare group deleted; the meanings of the five numbers are the service's.
struct MMDeletedJob {
    int32_t values[5];
    // Zeroes the numbers even for a plain array new. Having a constructor also means the type
    // cannot be filled from a braced list of five values.
    MMDeletedJob() : values{0, 0, 0, 0, 0} {}
};
static_assert(sizeof(MMDeletedJob) == 20);

struct MMmoveMediaToSpareReq {
    MMSRequestHdr hdr;
    int32_t spareGroup;
    MMList<MMMediaInfo> media;
    // Must agree with the count in the list, so set both from the same number whenever the list
    // changes. It ends at 0x3c, and padding fills the record up to 0x40.
    int32_t mediaCount;         // the media count again
};
static_assert(sizeof(MMmoveMediaToSpareReq) == 64);
static_assert(offsetof(MMmoveMediaToSpareReq, spareGroup) == 0x20);
static_assert(offsetof(MMmoveMediaToSpareReq, media) == 0x28);
static_assert(offsetof(MMmoveMediaToSpareReq, mediaCount) == 0x38);
constexpr MMMessage<MMmoveMediaToSpareReq> MM_MOVE_MEDIA_TO_SPARE_REQ{0x200001b0UL};

struct MMmoveMediaToSpareResp {
    MMSResponseHdr hdr;
    // Followed by four bytes of padding, as the job list needs 8-byte alignment and starts at
    // 0x28.
    int32_t flag;
    MMList<MMDeletedJob> jobs;
};
static_assert(sizeof(MMmoveMediaToSpareResp) == 56);
static_assert(offsetof(MMmoveMediaToSpareResp, flag) == 0x20);
static_assert(offsetof(MMmoveMediaToSpareResp, jobs) == 0x28);
constexpr MMMessage<MMmoveMediaToSpareResp> MM_MOVE_MEDIA_TO_SPARE_RESP{0x200001b1UL};

struct MMdeleteMediaReq {
    MMSRequestHdr hdr;
    // No group number precedes the list here, so it starts at 0x20, eight bytes earlier than in
    // the move request.
    MMList<MMMediaInfo> media;
    int32_t mediaCount;         // the media count again
};
static_assert(sizeof(MMdeleteMediaReq) == 56);
static_assert(offsetof(MMdeleteMediaReq, media) == 0x20);
static_assert(offsetof(MMdeleteMediaReq, mediaCount) == 0x30);
constexpr MMMessage<MMdeleteMediaReq> MM_DELETE_MEDIA_REQ{0x200001b2UL};

using MMdeleteMediaResp = MMHeaderOnlyResp;
static_assert(sizeof(MMdeleteMediaResp) == 32);
constexpr MMMessage<MMdeleteMediaResp> MM_DELETE_MEDIA_RESP{0x200001b3UL};

struct MMMigrateSpareReq {
    MMSRequestHdr hdr;
    int32_t first;
    int32_t second;
    // Two int32 fields fill 0x20 to 0x27, so the list follows without a gap. This request has no
    // second media count.
    MMList<MMMediaInfo> media;
};
static_assert(sizeof(MMMigrateSpareReq) == 56);
static_assert(offsetof(MMMigrateSpareReq, first) == 0x20);
static_assert(offsetof(MMMigrateSpareReq, second) == 0x24);
static_assert(offsetof(MMMigrateSpareReq, media) == 0x28);
constexpr MMMessage<MMMigrateSpareReq> MM_MIGRATE_SPARE_REQ{0x200001c8UL};

using MMMigrateSpareResp = MMHeaderOnlyResp;
static_assert(sizeof(MMMigrateSpareResp) == 32);
constexpr MMMessage<MMMigrateSpareResp> MM_MIGRATE_SPARE_RESP{0x200001c9UL};

struct MMSuffleMediaReq {
    MMSRequestHdr hdr;
    int32_t first;
    // 64 bits wide, so it starts at 0x28 and leaves 0x24 to 0x27 as padding; passing it through an
    // int32 would cut off its upper half.
    int64_t second;
};
static_assert(sizeof(MMSuffleMediaReq) == 48);
static_assert(offsetof(MMSuffleMediaReq, first) == 0x20);
static_assert(offsetof(MMSuffleMediaReq, second) == 0x28);
constexpr MMMessage<MMSuffleMediaReq> MM_SUFFLE_MEDIA_REQ{0x200002adUL};

using MMSuffleMediaResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSuffleMediaResp) == 32);
constexpr MMMessage<MMSuffleMediaResp> MM_SUFFLE_MEDIA_RESP{0x200002aeUL};

struct MMStartMediaMovementReq {
    MMSRequestHdr hdr;
    int64_t first;
    int32_t second;
    int32_t third;
    // The reserved fields have no initializers, so they have to be cleared along with the rest,
    // for instance by creating the request with empty braces.
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMStartMediaMovementReq) == 64);
static_assert(offsetof(MMStartMediaMovementReq, first) == 0x20);
static_assert(offsetof(MMStartMediaMovementReq, second) == 0x28);
static_assert(offsetof(MMStartMediaMovementReq, third) == 0x2c);
static_assert(offsetof(MMStartMediaMovementReq, reserved1) == 0x30);
static_assert(offsetof(MMStartMediaMovementReq, reserved2) == 0x34);
static_assert(offsetof(MMStartMediaMovementReq, reserved3) == 0x38);
constexpr MMMessage<MMStartMediaMovementReq> MM_START_MEDIA_MOVEMENT_REQ{0x2000035cUL};

using MMStartMediaMovementResp = MMHeaderOnlyResp;
static_assert(sizeof(MMStartMediaMovementResp) == 32);
constexpr MMMessage<MMStartMediaMovementResp> MM_START_MEDIA_MOVEMENT_RESP{0x2000035dUL};

struct MMLibInfo {
    int32_t libraryId;
    char libraryName[128];
    // Clears the whole name, so an entry not yet filled reads as library 0 with an empty name.
    MMLibInfo() : libraryId(0), libraryName{} {}
};
static_assert(sizeof(MMLibInfo) == 132);
static_assert(offsetof(MMLibInfo, libraryName) == 0x04);

struct MMGetLibForMediaReq {
    MMSRequestHdr hdr;
    int32_t mediaId;
};
static_assert(sizeof(MMGetLibForMediaReq) == 40);
static_assert(offsetof(MMGetLibForMediaReq, mediaId) == 0x20);
constexpr MMMessage<MMGetLibForMediaReq> MM_GET_LIB_FOR_MEDIA_REQ{0x200001b7UL};

struct MMGetLibForMediaResp {
    MMSResponseHdr hdr;
    // 32 + 132 bytes end at 164; the header's alignment rounds the record up to 168.
    MMLibInfo library;
};
static_assert(sizeof(MMGetLibForMediaResp) == 168);
static_assert(offsetof(MMGetLibForMediaResp, library) == 0x20);
constexpr MMMessage<MMGetLibForMediaResp> MM_GET_LIB_FOR_MEDIA_RESP{0x200001b8UL};

// The caller's result of the library lookup.
struct LibIdInfo {
    // Laid out like MMLibInfo but a separate type without a constructor, so it cannot be assigned
    // from one directly and holds undefined bytes until the lookup fills it.
    int32_t libraryId;
    char libraryName[128];
};
static_assert(sizeof(LibIdInfo) == 132);
static_assert(offsetof(LibIdInfo, libraryName) == 0x04);

struct MMGetMediaIdForBarUniqReq {
    MMSRequestHdr hdr;
    // Only the pointer is part of the record, so the copied text must stay alive until the request
    // has been sent.
    char* text;                 // copy of the barcode or unique id
    int32_t kind;               // 1 or 0
};
static_assert(sizeof(MMGetMediaIdForBarUniqReq) == 48);
static_assert(offsetof(MMGetMediaIdForBarUniqReq, text) == 0x20);
static_assert(offsetof(MMGetMediaIdForBarUniqReq, kind) == 0x28);
constexpr MMMessage<MMGetMediaIdForBarUniqReq> MM_GET_MEDIA_ID_FOR_BAR_UNIQ_REQ{0x200001b9UL};

struct MMGetMediaIdForBarUniqResp {
    MMSResponseHdr hdr;
    int32_t mediaId;
};
static_assert(sizeof(MMGetMediaIdForBarUniqResp) == 40);
static_assert(offsetof(MMGetMediaIdForBarUniqResp, mediaId) == 0x20);
constexpr MMMessage<MMGetMediaIdForBarUniqResp> MM_GET_MEDIA_ID_FOR_BAR_UNIQ_RESP{0x200001baUL};

// The volume list of a medium; the request is laid out as MMGetLibForMediaReq.
using MMVolumeListReq = MMGetLibForMediaReq;
static_assert(sizeof(MMVolumeListReq) == 40);
static_assert(offsetof(MMVolumeListReq, mediaId) == 0x20);
// The request type is the same as for the library lookup, so only this number makes it a volume
// list request.
constexpr MMMessage<MMVolumeListReq> MM_VOLUME_LIST_REQ{0x200001daUL};

// The volume list comes first; the response header follows it.
struct MMVolumeListResp {
    MMList<int32_t> volumes;
    // Starts at 0x10, behind the 16-byte list. Code that takes the start of a record for its
    // header would read the list here; it has to go through this member.
    MMSResponseHdr hdr;
};
static_assert(sizeof(MMVolumeListResp) == 48);
static_assert(offsetof(MMVolumeListResp, volumes) == 0x00);
static_assert(offsetof(MMVolumeListResp, hdr) == 0x10);
constexpr MMMessage<MMVolumeListResp> MM_VOLUME_LIST_RESP{0x200001dbUL};
