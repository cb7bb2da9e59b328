/*
 * Pins the byte layout of each volume message at compile time and binds it to a number through an
 * MMMessage constant. Operation fields start at byte 32, right after the request or response
 * header. A response number is its request's plus one, except for the data counters; the two
 * notices at the end have no response. Several messages share one struct through an alias, so a
 * change to MMGetVolInfo2Req or MMHeaderOnlyResp reaches all of them. Apart from MMVolumeSize, the
 * structs give their own fields no default values, so code that builds one must initialise it.
 */
#pragma once
// Request and response records of the volume class (KXMMvolInfo): the volume record, the four counter
// groups, the status marks, file markers, last restore/backup stamps, CClip, volume sizes, cache mount
// paths and the two one-way notices. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// Volume status values that the status marks set.
constexpr uint32_t MM_VOL_STATUS_FULL = 2;
// The values have a gap, with 4 followed by 7, so they suit neither a range test nor a table
// indexed by status.
constexpr uint32_t MM_VOL_STATUS_READ_ONLY = 3;
constexpr uint32_t MM_VOL_STATUS_BAD = 4;
constexpr uint32_t MM_VOL_STATUS_APPENDABLE = 7;

// ---- the volume record ----
struct MMGetVolInfo2Req {
    MMSRequestHdr hdr;
    // Three more requests are aliases of this struct: reading the file marker and stamping the
    // last restore and backup times. A field added here would change the layout of all four.
    int32_t volumeId;
};
static_assert(sizeof(MMGetVolInfo2Req) == 40);
static_assert(offsetof(MMGetVolInfo2Req, volumeId) == 32);
constexpr MMMessage<MMGetVolInfo2Req> MM_GET_VOL_INFO2_REQ{0x200000abUL};

// Mostly 32-bit fields, with one 64-bit field and one inline text. The order matters to the
// padding: moving blockSize shifts the fields around it, and the offset asserts report that.
struct MMGetVolInfo2Resp {
    MMSResponseHdr hdr;
    // Unsigned, like the MM_VOL_STATUS constants, so the two compare without a sign conversion.
    uint32_t status;
    int32_t mediaType;
    int32_t platform;
    int32_t recordingFormat;
    int32_t minSpaceRequired;   // MB
    // The five fields before it end at 52, so four bytes of padding precede it at 56.
    int64_t blockSize;
    int32_t capacity;
    // Logical comes before physical here, while the data-counter request has physical first.
    // Copying the two as a block between the records would exchange them.
    int32_t logicalDataMB;
    int32_t physicalDataMB;
    int32_t freeSpaceMB;
    int32_t numFiles;
    int32_t numActiveFiles;
    int32_t currentTapePosition;
    int32_t numRestores;
    int32_t numBackups;
    int32_t numMounts;
    int32_t numLoads;
    int32_t numSoftErrors;
    int32_t numHardErrors;
    int32_t mediaGroupId;
    int32_t mediaId;
    // Writers come before readers in this record, for the current counts and the limits alike. The
    // reserve-counter request has the reader first.
    int32_t currentWriters;
    int32_t currentReaders;
    int32_t maxWriters;
    int32_t maxReaders;
    int32_t mountPathId;
    // Twenty 32-bit fields run from 64 to 144, and the 256 bytes of the name bring the record to
    // 400. The array can be full without a terminator, so a reader needs the 256 as its bound.
    char volumeName[256];
};
static_assert(sizeof(MMGetVolInfo2Resp) == 400);
static_assert(offsetof(MMGetVolInfo2Resp, status) == 32);
static_assert(offsetof(MMGetVolInfo2Resp, mediaType) == 36);
static_assert(offsetof(MMGetVolInfo2Resp, platform) == 40);
static_assert(offsetof(MMGetVolInfo2Resp, recordingFormat) == 44);
static_assert(offsetof(MMGetVolInfo2Resp, minSpaceRequired) == 48);
static_assert(offsetof(MMGetVolInfo2Resp, blockSize) == 56);
static_assert(offsetof(MMGetVolInfo2Resp, capacity) == 64);
static_assert(offsetof(MMGetVolInfo2Resp, logicalDataMB) == 68);
static_assert(offsetof(MMGetVolInfo2Resp, physicalDataMB) == 72);
static_assert(offsetof(MMGetVolInfo2Resp, freeSpaceMB) == 76);
static_assert(offsetof(MMGetVolInfo2Resp, numFiles) == 80);
static_assert(offsetof(MMGetVolInfo2Resp, numActiveFiles) == 84);
static_assert(offsetof(MMGetVolInfo2Resp, currentTapePosition) == 88);
static_assert(offsetof(MMGetVolInfo2Resp, numRestores) == 92);
static_assert(offsetof(MMGetVolInfo2Resp, numBackups) == 96);
static_assert(offsetof(MMGetVolInfo2Resp, numMounts) == 100);
static_assert(offsetof(MMGetVolInfo2Resp, numLoads) == 104);
static_assert(offsetof(MMGetVolInfo2Resp, numSoftErrors) == 108);
static_assert(offsetof(MMGetVolInfo2Resp, numHardErrors) == 112);
static_assert(offsetof(MMGetVolInfo2Resp, mediaGroupId) == 116);
static_assert(offsetof(MMGetVolInfo2Resp, mediaId) == 120);
static_assert(offsetof(MMGetVolInfo2Resp, currentWriters) == 124);
static_assert(offsetof(MMGetVolInfo2Resp, currentReaders) == 128);
static_assert(offsetof(MMGetVolInfo2Resp, maxWriters) == 132);
static_assert(offsetof(MMGetVolInfo2Resp, maxReaders) == 136);
static_assert(offsetof(MMGetVolInfo2Resp, mountPathId) == 140);
static_assert(offsetof(MMGetVolInfo2Resp, volumeName) == 144);
constexpr MMMessage<MMGetVolInfo2Resp> MM_GET_VOL_INFO2_RESP{0x200000acUL};

// ---- the counter groups ----
struct REL100MMIncrVolDataCountersReq {
    MMSRequestHdr hdr;
    // Eight bytes ahead of the volume id, which puts it at 40. The error and file counter requests
    // have the same shape here, but the reserve counter request has its volume id at 32, so the
    // four cannot be filled through one common prefix.
    int64_t reserved1;
    int32_t volumeId;
    int32_t reserved2;
    int32_t reserved3;
    int32_t physicalDataMB;
    int32_t logicalDataMB;
    int32_t reserved4;
    int32_t reserved5;
    // 64 bits wide here but 32 bits in MMGetVolInfo2Resp. A figure above 2147483647 MB fits this
    // request and would not fit that record. reserved5 ends at 68, so four bytes of padding come
    // before it.
    int64_t freeSpaceMB;
    // Ends at 84. Padding carries the next 64-bit field to 88.
    int32_t reserved6;
    int64_t reserved7;
    int64_t reserved8;
};
static_assert(sizeof(REL100MMIncrVolDataCountersReq) == 104);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, reserved1) == 32);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, volumeId) == 40);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, reserved2) == 44);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, reserved3) == 48);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, physicalDataMB) == 52);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, logicalDataMB) == 56);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, reserved4) == 60);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, reserved5) == 64);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, freeSpaceMB) == 72);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, reserved6) == 80);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, reserved7) == 88);
static_assert(offsetof(REL100MMIncrVolDataCountersReq, reserved8) == 96);
constexpr MMMessage<REL100MMIncrVolDataCountersReq> MM_INCR_VOL_DATA_COUNTERS_REQ{0x2000044eUL};

// Each error count is followed directly by its own qualifier, soft before hard. The last field
// ends at 60 and the size rounds up to 64.
struct MMIncrVolErrorCountersReq {
    MMSRequestHdr hdr;
    int64_t reserved1;
    int32_t volumeId;
    int32_t softErrors;
    int32_t softErrorQualifier;
    int32_t hardErrors;
    int32_t hardErrorQualifier;
};
static_assert(sizeof(MMIncrVolErrorCountersReq) == 64);
static_assert(offsetof(MMIncrVolErrorCountersReq, reserved1) == 32);
static_assert(offsetof(MMIncrVolErrorCountersReq, volumeId) == 40);
static_assert(offsetof(MMIncrVolErrorCountersReq, softErrors) == 44);
static_assert(offsetof(MMIncrVolErrorCountersReq, softErrorQualifier) == 48);
static_assert(offsetof(MMIncrVolErrorCountersReq, hardErrors) == 52);
static_assert(offsetof(MMIncrVolErrorCountersReq, hardErrorQualifier) == 56);
constexpr MMMessage<MMIncrVolErrorCountersReq> MM_INCR_VOL_ERROR_COUNTERS_REQ{0x2000001dUL};

struct MMIncrVolReserveCountersReq {
    MMSRequestHdr hdr;
    int32_t volumeId;
    // Signed, so a delta can lower a counter as well as raise it.
    int32_t readerDelta;
    int32_t writerDelta;
};
static_assert(sizeof(MMIncrVolReserveCountersReq) == 48);
static_assert(offsetof(MMIncrVolReserveCountersReq, volumeId) == 32);
static_assert(offsetof(MMIncrVolReserveCountersReq, readerDelta) == 36);
static_assert(offsetof(MMIncrVolReserveCountersReq, writerDelta) == 40);
constexpr MMMessage<MMIncrVolReserveCountersReq> MM_INCR_VOL_RESERVE_COUNTERS_REQ{0x200000adUL};

// A nested pair with padding inside: the qualifier fills bytes 0 to 4 and the time starts at 8.
// Flattening the pair into its parent would need the same gap.
struct MMWriteTimeUpdate {
    int32_t qualifier;
    int64_t writeTime;
};
static_assert(sizeof(MMWriteTimeUpdate) == 16);
static_assert(offsetof(MMWriteTimeUpdate, writeTime) == 8);

struct MMIncrVolFileCounterReq {
    MMSRequestHdr hdr;
    // Occupies the eight bytes that the data and error counter requests reserve, so volumeId is
    // again at 40.
    int64_t contextId;
    int32_t volumeId;
    int32_t files;
    int32_t fileQualifier;
    // The pair needs eight-byte alignment. fileQualifier ends at 52, the pair starts at 56, and
    // the time inside it is at 56 + 8 = 64 of the message.
    MMWriteTimeUpdate writeTime;
    int32_t wormFlag;
    int32_t wormValue;
};
static_assert(sizeof(MMIncrVolFileCounterReq) == 80);
static_assert(offsetof(MMIncrVolFileCounterReq, contextId) == 32);
static_assert(offsetof(MMIncrVolFileCounterReq, volumeId) == 40);
static_assert(offsetof(MMIncrVolFileCounterReq, files) == 44);
static_assert(offsetof(MMIncrVolFileCounterReq, fileQualifier) == 48);
static_assert(offsetof(MMIncrVolFileCounterReq, writeTime) == 56);
static_assert(offsetof(MMIncrVolFileCounterReq, wormFlag) == 72);
static_assert(offsetof(MMIncrVolFileCounterReq, wormValue) == 76);
constexpr MMMessage<MMIncrVolFileCounterReq> MM_INCR_VOL_FILE_COUNTER_REQ{0x20000233UL};

// The four counter responses carry the response header only.
using MMIncrVolDataCountersResp = MMHeaderOnlyResp;
using MMIncrVolErrorCountersResp = MMHeaderOnlyResp;
using MMIncrVolReserveCountersResp = MMHeaderOnlyResp;
using MMIncrVolFileCounterResp = MMHeaderOnlyResp;
// Guards the shared type behind the four names. A field added to MMHeaderOnlyResp stops the build
// here before any of these answers changes its size.
static_assert(sizeof(MMIncrVolDataCountersResp) == 32 && sizeof(MMIncrVolErrorCountersResp) == 32 &&
              sizeof(MMIncrVolReserveCountersResp) == 32 && sizeof(MMIncrVolFileCounterResp) == 32);
// The data group is answered with the older data-counters response type, not the one after its
// request type.
constexpr MMMessage<MMIncrVolDataCountersResp> MM_INCR_VOL_DATA_COUNTERS_RESP{0x2000001aUL};
// These three numbers follow their requests by one: 0x2000001d is answered by 0x2000001e. The data
// group is asked with 0x2000044e and answered with 0x2000001a, so code must not compute a reply
// number from a request number.
constexpr MMMessage<MMIncrVolErrorCountersResp> MM_INCR_VOL_ERROR_COUNTERS_RESP{0x2000001eUL};
constexpr MMMessage<MMIncrVolReserveCountersResp> MM_INCR_VOL_RESERVE_COUNTERS_RESP{0x200000aeUL};
constexpr MMMessage<MMIncrVolFileCounterResp> MM_INCR_VOL_FILE_COUNTER_RESP{0x20000234UL};

// ---- volume operations ----
struct MMSetVolumeAttributesReq {
    MMSRequestHdr hdr;
    int32_t volumeId;
    uint32_t status;
    int32_t attribute;
    // attribute ends at 44, and padding puts this 64-bit value at 48. Narrowing it to 32 bits
    // would move it to 44 and shrink the message to 48 bytes.
    int64_t value;
};
static_assert(sizeof(MMSetVolumeAttributesReq) == 56);
static_assert(offsetof(MMSetVolumeAttributesReq, volumeId) == 32);
static_assert(offsetof(MMSetVolumeAttributesReq, status) == 36);
static_assert(offsetof(MMSetVolumeAttributesReq, attribute) == 40);
static_assert(offsetof(MMSetVolumeAttributesReq, value) == 48);
constexpr MMMessage<MMSetVolumeAttributesReq> MM_SET_VOL_ATTRIBUTES_REQ{0x20000021UL};

using MMSetVolumeAttributesResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetVolumeAttributesResp) == 32);
constexpr MMMessage<MMSetVolumeAttributesResp> MM_SET_VOL_ATTRIBUTES_RESP{0x20000022UL};

struct MMSetVolFileMarkerReq {
    MMSRequestHdr hdr;
    int32_t volumeId;
    // 32 bits here and in the answer that reads the marker back, but 64 bits in the check request.
    int32_t fileMarker;
    int32_t markerQualifier;
};
static_assert(sizeof(MMSetVolFileMarkerReq) == 48);
static_assert(offsetof(MMSetVolFileMarkerReq, volumeId) == 32);
static_assert(offsetof(MMSetVolFileMarkerReq, fileMarker) == 36);
static_assert(offsetof(MMSetVolFileMarkerReq, markerQualifier) == 40);
constexpr MMMessage<MMSetVolFileMarkerReq> MM_SET_VOL_FILE_MARKER_REQ{0x2000018cUL};

struct MMSetVolFileMarkerResp {
    MMSResponseHdr hdr;
    // 64 bits wide although the marker sent was 32, so a caller that keeps it in an int narrows
    // it.
    int64_t result;
};
static_assert(sizeof(MMSetVolFileMarkerResp) == 40);
static_assert(offsetof(MMSetVolFileMarkerResp, result) == 32);
constexpr MMMessage<MMSetVolFileMarkerResp> MM_SET_VOL_FILE_MARKER_RESP{0x2000018dUL};

// Laid out as MMGetVolInfo2Req.
using MMGetVolFileMarkerReq = MMGetVolInfo2Req;
// The alias is the same type as the volume record request. Only the number, 0x2000018e against
// 0x200000ab, says which answer is wanted.
static_assert(sizeof(MMGetVolFileMarkerReq) == 40);
constexpr MMMessage<MMGetVolFileMarkerReq> MM_GET_VOL_FILE_MARKER_REQ{0x2000018eUL};

// Carries the marker and its qualifier in the order of the set request, but four bytes earlier, at
// 32 and 36, because no volume id precedes them.
struct MMGetVolFileMarkerResp {
    MMSResponseHdr hdr;
    int32_t fileMarker;
    int32_t markerQualifier;
};
static_assert(sizeof(MMGetVolFileMarkerResp) == 40);
static_assert(offsetof(MMGetVolFileMarkerResp, fileMarker) == 32);
static_assert(offsetof(MMGetVolFileMarkerResp, markerQualifier) == 36);
constexpr MMMessage<MMGetVolFileMarkerResp> MM_GET_VOL_FILE_MARKER_RESP{0x2000018fUL};

// The marker comes first and the volume second, the reverse of the set request. With the 64-bit
// field at 32 no gap is needed before the id at 40, and the size rounds up from 44 to 48.
struct MMCheckFileMarkerOnVolReq {
    MMSRequestHdr hdr;
    int64_t fileMarker;
    int32_t volumeId;
};
static_assert(sizeof(MMCheckFileMarkerOnVolReq) == 48);
static_assert(offsetof(MMCheckFileMarkerOnVolReq, fileMarker) == 32);
static_assert(offsetof(MMCheckFileMarkerOnVolReq, volumeId) == 40);
constexpr MMMessage<MMCheckFileMarkerOnVolReq> MM_CHECK_FILE_MARKER_ON_VOL_REQ{0x20000238UL};

struct MMCheckFileMarkerOnVolResp {
    MMSResponseHdr hdr;
    int32_t result;
    // Read together with result, which decides whether the text is copied to the caller. Four
    // bytes of padding separate the two.
    char* text;
};
static_assert(sizeof(MMCheckFileMarkerOnVolResp) == 48);
static_assert(offsetof(MMCheckFileMarkerOnVolResp, result) == 32);
static_assert(offsetof(MMCheckFileMarkerOnVolResp, text) == 40);
constexpr MMMessage<MMCheckFileMarkerOnVolResp> MM_CHECK_FILE_MARKER_ON_VOL_RESP{0x20000239UL};

// Laid out as MMGetVolInfo2Req.
using MMUpdateVolumeLastRestoreTimeReq = MMGetVolInfo2Req;
using MMUpdateVolumeLastRestoreTimeResp = MMHeaderOnlyResp;
// The restore and backup requests are one type, and so are their responses. Picking the wrong
// constant of the four compiles and sends the other message.
constexpr MMMessage<MMUpdateVolumeLastRestoreTimeReq> MM_UPDATE_VOL_LAST_RESTORE_TIME_REQ{0x200001ceUL};
constexpr MMMessage<MMUpdateVolumeLastRestoreTimeResp> MM_UPDATE_VOL_LAST_RESTORE_TIME_RESP{0x200001cfUL};
// Laid out as MMGetVolInfo2Req.
using MMUpdateVolumeLastBackupTimeReq = MMGetVolInfo2Req;
using MMUpdateVolumeLastBackupTimeResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateVolumeLastBackupTimeReq> MM_UPDATE_VOL_LAST_BACKUP_TIME_REQ{0x200001d0UL};
constexpr MMMessage<MMUpdateVolumeLastBackupTimeResp> MM_UPDATE_VOL_LAST_BACKUP_TIME_RESP{0x200001d1UL};
// Checks the shared structs again from the side of the stamps, so a change made for the volume
// record shows up here as well.
static_assert(sizeof(MMUpdateVolumeLastRestoreTimeReq) == 40 && sizeof(MMUpdateVolumeLastBackupTimeReq) == 40);
static_assert(sizeof(MMUpdateVolumeLastRestoreTimeResp) == 32 && sizeof(MMUpdateVolumeLastBackupTimeResp) == 32);

struct MMSetVolumeCClipReq {
    MMSRequestHdr hdr;
    int32_t id;
    // A char array needs no alignment, so it follows the id directly at 36. It ends at 292 and the
    // size rounds up to 296. A terminated address has at most 255 characters; setVolumeCClip
    // refuses one that is too long.
    char cclip[256];
};
static_assert(sizeof(MMSetVolumeCClipReq) == 296);
static_assert(offsetof(MMSetVolumeCClipReq, id) == 32);
static_assert(offsetof(MMSetVolumeCClipReq, cclip) == 36);
constexpr MMMessage<MMSetVolumeCClipReq> MM_SET_VOLUME_CCLIP_REQ{0x2000028fUL};

using MMSetVolumeCClipResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetVolumeCClipResp) == 32);
constexpr MMMessage<MMSetVolumeCClipResp> MM_SET_VOLUME_CCLIP_RESP{0x20000290UL};

// Eight bytes without padding, so three entries of a size list take 24 bytes. Unlike the messages
// around it, a new entry starts at zero.
struct MMVolumeSize {
    int32_t first = 0;
    int32_t second = 0;
};
static_assert(sizeof(MMVolumeSize) == 8);
static_assert(offsetof(MMVolumeSize, second) == 4);

struct MMSetVolumeSizeReq {
    MMSRequestHdr hdr;
    // Takes 16 bytes, from 32 to 48. The operations that set sizes refuse an empty list, so a
    // request they send has at least one entry.
    MMList<MMVolumeSize> sizes;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
    int64_t reserved4;
    // Sits between reserved fields, so those before it have to stay: 48 + 4 + 4 + 8 + 8 = 72.
    char* requestId;   // null without one
    int64_t reserved5;
};
static_assert(sizeof(MMSetVolumeSizeReq) == 88);
static_assert(offsetof(MMSetVolumeSizeReq, sizes) == 32);
static_assert(offsetof(MMSetVolumeSizeReq, reserved1) == 48);
static_assert(offsetof(MMSetVolumeSizeReq, reserved2) == 52);
static_assert(offsetof(MMSetVolumeSizeReq, reserved3) == 56);
static_assert(offsetof(MMSetVolumeSizeReq, reserved4) == 64);
static_assert(offsetof(MMSetVolumeSizeReq, requestId) == 72);
static_assert(offsetof(MMSetVolumeSizeReq, reserved5) == 80);
constexpr MMMessage<MMSetVolumeSizeReq> MM_SET_VOLUME_SIZE_REQ{0x200003edUL};

struct MMSetVolumeSizeResp {
    MMSResponseHdr hdr;
    // Two 32-bit values fill bytes 32 to 40, and the four 64-bit values then run to 72 without
    // padding.
    int32_t value1;
    int32_t value2;
    int64_t value3;
    int64_t value4;
    int64_t value5;
    int64_t value6;
};
static_assert(sizeof(MMSetVolumeSizeResp) == 72);
static_assert(offsetof(MMSetVolumeSizeResp, value1) == 32);
static_assert(offsetof(MMSetVolumeSizeResp, value2) == 36);
static_assert(offsetof(MMSetVolumeSizeResp, value3) == 40);
static_assert(offsetof(MMSetVolumeSizeResp, value4) == 48);
static_assert(offsetof(MMSetVolumeSizeResp, value5) == 56);
static_assert(offsetof(MMSetVolumeSizeResp, value6) == 64);
constexpr MMMessage<MMSetVolumeSizeResp> MM_SET_VOLUME_SIZE_RESP{0x200003eeUL};

struct MMGetCacheMPIdForVolumeReq {
    MMSRequestHdr hdr;
    // The two ids are unsigned 64-bit values, while the other requests in this header carry a
    // volume id in 32 bits. They share a type, so exchanging them in a call compiles.
    uint64_t firstId;
    uint64_t secondId;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMGetCacheMPIdForVolumeReq) == 64);
static_assert(offsetof(MMGetCacheMPIdForVolumeReq, firstId) == 32);
static_assert(offsetof(MMGetCacheMPIdForVolumeReq, secondId) == 40);
static_assert(offsetof(MMGetCacheMPIdForVolumeReq, reserved1) == 48);
static_assert(offsetof(MMGetCacheMPIdForVolumeReq, reserved2) == 52);
static_assert(offsetof(MMGetCacheMPIdForVolumeReq, reserved3) == 56);
constexpr MMMessage<MMGetCacheMPIdForVolumeReq> MM_GET_CACHE_MP_ID_FOR_VOLUME_REQ{0x200004c9UL};

// One cache mount-path answer: a key and its value.
struct MMVolCacheMPEntry {
    // getCacheMPIdForVolume hands its answers to the caller in a map, where two entries with the
    // same key take up a single place.
    uint64_t key;
    uint64_t value;
    int64_t reserved;
};
static_assert(sizeof(MMVolCacheMPEntry) == 24);
static_assert(offsetof(MMVolCacheMPEntry, value) == 8);
static_assert(offsetof(MMVolCacheMPEntry, reserved) == 16);

struct MMGetCacheMPIdForVolumeResp {
    MMSResponseHdr hdr;
    // The list comes first after the header and the reserved fields follow it, which keeps its
    // position at 32.
    MMList<MMVolCacheMPEntry> entries;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMGetCacheMPIdForVolumeResp) == 64);
static_assert(offsetof(MMGetCacheMPIdForVolumeResp, entries) == 32);
static_assert(offsetof(MMGetCacheMPIdForVolumeResp, reserved1) == 48);
static_assert(offsetof(MMGetCacheMPIdForVolumeResp, reserved2) == 52);
static_assert(offsetof(MMGetCacheMPIdForVolumeResp, reserved3) == 56);
constexpr MMMessage<MMGetCacheMPIdForVolumeResp> MM_GET_CACHE_MP_ID_FOR_VOLUME_RESP{0x200004caUL};

// The two one-way notices share one layout.
struct MMRecycleVolumeReq {
    MMSRequestHdr hdr;
    char* text;        // null when none is given
    // Follows the pointer at 40. With third at 44, the two fill the last eight bytes of the
    // message.
    uint32_t value;
    int32_t third;
};
static_assert(offsetof(MMRecycleVolumeReq, text) == 32);
static_assert(offsetof(MMRecycleVolumeReq, third) == 44);
constexpr MMMessage<MMRecycleVolumeReq> MM_RECYCLE_VOLUME{0x2000008dUL};

// Repeats the fields of MMRecycleVolumeReq as a type of its own. The two notices therefore have
// different C++ types, and passing one record with the other's constant does not compile, unlike
// the aliased messages above.
struct MMRemoveArchFileReq {
    MMSRequestHdr hdr;
    char* text;
    uint32_t value;
    int32_t third;
};
// Both sizes are checked together, so a field added to just one of the notices stops the build.
static_assert(sizeof(MMRecycleVolumeReq) == 48 && sizeof(MMRemoveArchFileReq) == 48);
static_assert(offsetof(MMRemoveArchFileReq, text) == 32);
static_assert(offsetof(MMRemoveArchFileReq, value) == 40);
static_assert(offsetof(MMRecycleVolumeReq, value) == 40 && offsetof(MMRemoveArchFileReq, third) == 44);
constexpr MMMessage<MMRemoveArchFileReq> MM_REMOVE_ARCH_FILE{0x200000afUL};
