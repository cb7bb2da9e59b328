/*
 * Lays out the requests and answers of the media group calls as fixed binary records and ties each
 * one to a message number through an MMMessage constant. The records spelled out here start with a
 * 32-byte session header, so their own fields begin at offset 32. A caller fills a request, sends
 * it under its number and reads the answer whose number is one higher: 0x2000030c asks, 0x2000030d
 * answers. The static_asserts pin sizes and offsets at compile time; they assume 8-byte pointers,
 * so the records only compile for 64-bit targets. Calls that return nothing but a header share one
 * answer type.
 */
#pragma once
// Records of the media group exchanges. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "drives/MMDriveRecords.h"
#include "media/MMMediaRecords.h"
#include "session/MMHeaders.h"

// One media group of the media group list; arrays of it are the caller's.
struct MMMediaGroupInfo {
    int32_t mediaGroupId = 0;
    char mediaGroupName[64] = {};
};
// An int32 and 64 characters need only 4-byte alignment, so there is no padding and array entries
// lie 68 bytes apart: the third entry starts at byte 136.
static_assert(sizeof(MMMediaGroupInfo) == 68);
static_assert(offsetof(MMMediaGroupInfo, mediaGroupName) == 4);

// The argument of the inline copy query, sent whole; its fields are the caller's and the service's.
struct MMGetDrvPoolAndDMTypeWithIACInfo {
    // The four 32-bit numbers after value2 bring value7 to offset 32, a multiple of 8, so the 40
    // bytes contain no gap. Removing one of them would leave value7 at 32 behind four bytes of
    // padding and the size at 40, so the size check alone would not notice.
    int64_t value1 = 0;
    int64_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t value6 = 0;
    int64_t value7 = 0;
};
static_assert(sizeof(MMGetDrvPoolAndDMTypeWithIACInfo) == 40);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfo, value2) == 8);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfo, value3) == 16);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfo, value4) == 20);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfo, value5) == 24);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfo, value6) == 28);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfo, value7) == 32);

// One inline auxiliary copy, copied whole from the answer.
struct MMInlineAuxCopyInfo2 {
    // Unlike the other records here, these fields have no initializers: entries made with a plain
    // array new hold undefined numbers until an answer is copied over them.
    int32_t value1;
    int32_t value2;
    int32_t value3;
    int32_t value4;
    int32_t value5;
};
static_assert(sizeof(MMInlineAuxCopyInfo2) == 20);
static_assert(offsetof(MMInlineAuxCopyInfo2, value2) == 4);
static_assert(offsetof(MMInlineAuxCopyInfo2, value3) == 8);
static_assert(offsetof(MMInlineAuxCopyInfo2, value4) == 12);
static_assert(offsetof(MMInlineAuxCopyInfo2, value5) == 16);

struct MMGetMedgrpInfoReq {
    MMSRequestHdr hdr;
    int32_t mediaGroupId = 0;
    // Names the four bytes that would otherwise be tail padding, so they hold a defined 0.
    // MMFastGetMedgrpInfoReq has the same 40 bytes but leaves them as padding.
    int32_t unused = 0;
};
static_assert(sizeof(MMGetMedgrpInfoReq) == 40);
static_assert(offsetof(MMGetMedgrpInfoReq, mediaGroupId) == 32);
static_assert(offsetof(MMGetMedgrpInfoReq, unused) == 36);
constexpr MMMessage<MMGetMedgrpInfoReq> MM_GET_MEDGRP_INFO_REQ{0x2000030cUL};

struct MMGetMedgrpInfoResp {
    MMSResponseHdr hdr;
    int32_t libraryId = 0;
    int32_t activeVolumeId = 0;
    int32_t drivePoolId = 0;
    // A pointer needs 8-byte alignment and drivePoolId ends at 44, so bytes 44 to 47 are padding
    // and the pointer sits at 48. The text itself lies outside the record, so a plain copy of the
    // record shares it with the original.
    char* mediaAgentName = nullptr;
    int32_t mediaId = 0;
    int32_t hardwareCompression = 0;
    int32_t spareGroupId = 0;
    int32_t recordingFormatId = 0;
    // This text and mediaType are stored inline with 32 bytes each, terminator included, so they
    // travel with a copy of the record. Changing either length shifts the fields behind it: 72 +
    // 32 puts mediaTypeId at 104.
    char recordingFormat[32] = {};
    int32_t mediaTypeId = 0;
    char mediaType[32] = {};
    int32_t drivePoolType = 0;
    int32_t unused = 0;
    int32_t dataPathId = 0;
    // Ends at 156; the record is rounded up to 160 because the pointer gives it 8-byte alignment.
    int32_t chunkSizeMB = 0;
};
static_assert(sizeof(MMGetMedgrpInfoResp) == 160);
static_assert(offsetof(MMGetMedgrpInfoResp, libraryId) == 32);
static_assert(offsetof(MMGetMedgrpInfoResp, activeVolumeId) == 36);
static_assert(offsetof(MMGetMedgrpInfoResp, drivePoolId) == 40);
static_assert(offsetof(MMGetMedgrpInfoResp, mediaAgentName) == 48);
static_assert(offsetof(MMGetMedgrpInfoResp, mediaId) == 56);
static_assert(offsetof(MMGetMedgrpInfoResp, hardwareCompression) == 60);
static_assert(offsetof(MMGetMedgrpInfoResp, spareGroupId) == 64);
static_assert(offsetof(MMGetMedgrpInfoResp, recordingFormatId) == 68);
static_assert(offsetof(MMGetMedgrpInfoResp, recordingFormat) == 72);
static_assert(offsetof(MMGetMedgrpInfoResp, mediaTypeId) == 104);
static_assert(offsetof(MMGetMedgrpInfoResp, mediaType) == 108);
static_assert(offsetof(MMGetMedgrpInfoResp, drivePoolType) == 140);
static_assert(offsetof(MMGetMedgrpInfoResp, unused) == 144);
static_assert(offsetof(MMGetMedgrpInfoResp, dataPathId) == 148);
static_assert(offsetof(MMGetMedgrpInfoResp, chunkSizeMB) == 152);
constexpr MMMessage<MMGetMedgrpInfoResp> MM_GET_MEDGRP_INFO_RESP{0x2000030dUL};

struct MMFastGetMedgrpInfoReq {
    MMSRequestHdr hdr;
    // Ends at 36, and the remaining four bytes up to 40 are padding that no member initializer
    // sets.
    int32_t mediaGroupId = 0;
};
static_assert(sizeof(MMFastGetMedgrpInfoReq) == 40);
static_assert(offsetof(MMFastGetMedgrpInfoReq, mediaGroupId) == 32);
constexpr MMMessage<MMFastGetMedgrpInfoReq> MM_FAST_GET_MEDGRP_INFO_REQ{0x20000051UL};

struct MMFastGetMedgrpInfoResp {
    MMSResponseHdr hdr;
    // The one field of the short answer; MMGetMedgrpInfoResp carries the same name at offset 48
    // instead of 32, so the two answers cannot be read through each other's type.
    char* mediaAgentName = nullptr;
};
static_assert(sizeof(MMFastGetMedgrpInfoResp) == 40);
static_assert(offsetof(MMFastGetMedgrpInfoResp, mediaAgentName) == 32);
constexpr MMMessage<MMFastGetMedgrpInfoResp> MM_FAST_GET_MEDGRP_INFO_RESP{0x20000052UL};

struct MMSetMedgrpInfoReq {
    MMSRequestHdr hdr;
    int32_t mediaGroupId = 0;
    // Three neighbouring int32 fields could be swapped without changing the size of 48; only the
    // offset checks below would catch it. The last one ends at 44, the rest is padding.
    int32_t hardwareCompression = 0;
    int32_t drivePoolId = 0;
};
static_assert(sizeof(MMSetMedgrpInfoReq) == 48);
static_assert(offsetof(MMSetMedgrpInfoReq, mediaGroupId) == 32);
static_assert(offsetof(MMSetMedgrpInfoReq, hardwareCompression) == 36);
static_assert(offsetof(MMSetMedgrpInfoReq, drivePoolId) == 40);
constexpr MMMessage<MMSetMedgrpInfoReq> MM_SET_MEDGRP_INFO_REQ{0x20000053UL};

using MMSetMedgrpInfoResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetMedgrpInfoResp) == 32);
// MMSetMedgrpInfoResp, MMMarkActiveMediaResp and MMmigrateMediaGroupResp are all other names for
// MMHeaderOnlyResp, so to the compiler they are one type. Overloads or specializations cannot tell
// them apart; the message number has to.
constexpr MMMessage<MMSetMedgrpInfoResp> MM_SET_MEDGRP_INFO_RESP{0x20000054UL};

struct MMGetMediaListInGroupReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t groupId = 0;
};
static_assert(sizeof(MMGetMediaListInGroupReq) == 40);
static_assert(offsetof(MMGetMediaListInGroupReq, libraryId) == 32);
static_assert(offsetof(MMGetMediaListInGroupReq, groupId) == 36);
constexpr MMMessage<MMGetMediaListInGroupReq> MM_GET_MEDIA_LIST_IN_GROUP_REQ{0x20000055UL};

struct MMGetMediaListInGroupResp {
    MMSResponseHdr hdr;
    // The list member takes 16 bytes, 32 to 47. Its entries refer to their names by pointer, so
    // copying an entry does not copy the name, and a name that must outlive the answer needs its
    // own copy.
    MMList<MMGroupMediaEntry> media{};
    int32_t unused = 0;
};
static_assert(sizeof(MMGetMediaListInGroupResp) == 56);
static_assert(offsetof(MMGetMediaListInGroupResp, media) == 32);
static_assert(offsetof(MMGetMediaListInGroupResp, unused) == 48);
constexpr MMMessage<MMGetMediaListInGroupResp> MM_GET_MEDIA_LIST_IN_GROUP_RESP{0x20000056UL};

struct MMMarkActiveMediaReq {
    MMSRequestHdr hdr;
    int32_t mediaGroupId = 0;
    int32_t status = 0;
    int32_t attribute = 0;
    // A 64-bit value behind three 32-bit ones: attribute ends at 44, so four bytes of padding
    // follow and the value starts at 48. Narrowing it to 32 bits would move it to 44 and shrink
    // the record.
    int64_t attributeValue = 0;
};
static_assert(sizeof(MMMarkActiveMediaReq) == 56);
static_assert(offsetof(MMMarkActiveMediaReq, mediaGroupId) == 32);
static_assert(offsetof(MMMarkActiveMediaReq, status) == 36);
static_assert(offsetof(MMMarkActiveMediaReq, attribute) == 40);
static_assert(offsetof(MMMarkActiveMediaReq, attributeValue) == 48);
constexpr MMMessage<MMMarkActiveMediaReq> MM_MARK_ACTIVE_MEDIA_REQ{0x200001b4UL};

using MMMarkActiveMediaResp = MMHeaderOnlyResp;
static_assert(sizeof(MMMarkActiveMediaResp) == 32);
constexpr MMMessage<MMMarkActiveMediaResp> MM_MARK_ACTIVE_MEDIA_RESP{0x200001b5UL};

struct MMGetMediaGroupListReq {
    MMSRequestHdr hdr;
    // The initializer leaves 0 here, so code that builds the request has to store the -1 itself
    // before sending.
    int32_t minusOne = 0;  // always -1
    int32_t selector = 0;
};
static_assert(sizeof(MMGetMediaGroupListReq) == 40);
static_assert(offsetof(MMGetMediaGroupListReq, minusOne) == 32);
static_assert(offsetof(MMGetMediaGroupListReq, selector) == 36);
constexpr MMMessage<MMGetMediaGroupListReq> MM_GET_MEDIA_GROUP_LIST_REQ{0x200000d5UL};

struct MMGetMediaGroupListResp {
    MMSResponseHdr hdr;
    // Here the entries hold their names inline, 68 bytes each, so copying an entry takes its name
    // along; no separate text has to be looked after.
    MMList<MMMediaGroupInfo> groups{};
};
static_assert(sizeof(MMGetMediaGroupListResp) == 48);
static_assert(offsetof(MMGetMediaGroupListResp, groups) == 32);
constexpr MMMessage<MMGetMediaGroupListResp> MM_GET_MEDIA_GROUP_LIST_RESP{0x200000d6UL};

struct MMmigrateMediaGroupReq {
    MMSRequestHdr hdr;
    // Three fields that keep their initial 0 come before the caller's numbers, so value1 starts
    // only at 44. They must stay in place, since removing them would shift the rest by 12 bytes.
    int32_t zero1 = 0;
    int32_t zero2 = 0;
    int32_t zero3 = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    // The group id comes seventh here, at offset 56, while the other requests that carry a
    // mediaGroupId have it directly behind the header.
    int32_t mediaGroupId = 0;
    int32_t flag = 0;
};
static_assert(sizeof(MMmigrateMediaGroupReq) == 64);
static_assert(offsetof(MMmigrateMediaGroupReq, zero1) == 32);
static_assert(offsetof(MMmigrateMediaGroupReq, zero2) == 36);
static_assert(offsetof(MMmigrateMediaGroupReq, zero3) == 40);
static_assert(offsetof(MMmigrateMediaGroupReq, value1) == 44);
static_assert(offsetof(MMmigrateMediaGroupReq, value2) == 48);
static_assert(offsetof(MMmigrateMediaGroupReq, value3) == 52);
static_assert(offsetof(MMmigrateMediaGroupReq, mediaGroupId) == 56);
static_assert(offsetof(MMmigrateMediaGroupReq, flag) == 60);
constexpr MMMessage<MMmigrateMediaGroupReq> MM_MIGRATE_MEDIA_GROUP_REQ{0x200000dfUL};

using MMmigrateMediaGroupResp = MMHeaderOnlyResp;
static_assert(sizeof(MMmigrateMediaGroupResp) == 32);
constexpr MMMessage<MMmigrateMediaGroupResp> MM_MIGRATE_MEDIA_GROUP_RESP{0x200000e0UL};

// The data transferred by a media group, laid out as the drive's data-transferred records.
using MMMedgrpDataTransferredReq = MMDataTransferredInfoReq;
using MMMedgrpDataTransferredResp = MMDataTransferredInfoResp;
// Both names are aliases, so a change to the drive records changes these messages too. This check
// catches a different size, but not two fields of equal width trading places.
static_assert(sizeof(MMMedgrpDataTransferredReq) == 56);
static_assert(sizeof(MMMedgrpDataTransferredResp) == 32);
constexpr MMMessage<MMMedgrpDataTransferredReq> MM_MEDGRP_DATA_TRANSFERRED_REQ{0x200002a3UL};
constexpr MMMessage<MMMedgrpDataTransferredResp> MM_MEDGRP_DATA_TRANSFERRED_RESP{0x200002a4UL};

struct MMGetDrvPoolAndDMTypeWithIACInfoReq {
    MMSRequestHdr hdr;
    // Embedded by value: 32 bytes of header plus 40 of argument make 72. A field added to the
    // argument type therefore changes this message as well.
    MMGetDrvPoolAndDMTypeWithIACInfo info;
};
static_assert(sizeof(MMGetDrvPoolAndDMTypeWithIACInfoReq) == 72);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfoReq, info) == 32);
constexpr MMMessage<MMGetDrvPoolAndDMTypeWithIACInfoReq> MM_GET_DP_DM_TYPE_WITH_IAC_INFO_REQ{0x20000339UL};

struct MMGetDrvPoolAndDMTypeWithIACInfoResp {
    MMSResponseHdr hdr;
    int32_t drivePoolType = 0;
    int32_t dmType = 0;
    // Ends at 44; the list needs 8-byte alignment, so it starts at 48 after four bytes of padding.
    int32_t unused = 0;
    MMList<MMInlineAuxCopyInfo2> copies{};
};
static_assert(sizeof(MMGetDrvPoolAndDMTypeWithIACInfoResp) == 64);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfoResp, drivePoolType) == 32);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfoResp, dmType) == 36);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfoResp, unused) == 40);
static_assert(offsetof(MMGetDrvPoolAndDMTypeWithIACInfoResp, copies) == 48);
constexpr MMMessage<MMGetDrvPoolAndDMTypeWithIACInfoResp> MM_GET_DP_DM_TYPE_WITH_IAC_INFO_RESP{0x2000033aUL};

struct MMSetClientTokenReq {
    MMSRequestHdr hdr;
    int32_t value1 = 0;
    // Starts at 40 rather than 36, since a 64-bit number needs an offset that is a multiple of 8.
    int64_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t zero1 = 0;
    int32_t zero2 = 0;
    // zero2 ends at 68, so padding up to 72 comes first here. With zero4 the record ends at 88,
    // and the four zero fields keep their initial 0 unless a caller writes them.
    int64_t zero3 = 0;
    int64_t zero4 = 0;
};
static_assert(sizeof(MMSetClientTokenReq) == 88);
static_assert(offsetof(MMSetClientTokenReq, value1) == 32);
static_assert(offsetof(MMSetClientTokenReq, value2) == 40);
static_assert(offsetof(MMSetClientTokenReq, value3) == 48);
static_assert(offsetof(MMSetClientTokenReq, value4) == 52);
static_assert(offsetof(MMSetClientTokenReq, value5) == 56);
static_assert(offsetof(MMSetClientTokenReq, zero1) == 60);
static_assert(offsetof(MMSetClientTokenReq, zero2) == 64);
static_assert(offsetof(MMSetClientTokenReq, zero3) == 72);
static_assert(offsetof(MMSetClientTokenReq, zero4) == 80);
constexpr MMMessage<MMSetClientTokenReq> MM_SET_CLIENT_TOKEN_REQ{0x2000045dUL};

struct MMSetClientTokenResp {
    MMSResponseHdr hdr;
    // The three numbers end at 44 and are rounded up to 48, so this answer is larger than a
    // header-only one and must not be received into MMHeaderOnlyResp.
    int32_t unused1 = 0;
    int32_t unused2 = 0;
    int32_t unused3 = 0;
};
static_assert(sizeof(MMSetClientTokenResp) == 48);
static_assert(offsetof(MMSetClientTokenResp, unused1) == 32);
static_assert(offsetof(MMSetClientTokenResp, unused2) == 36);
static_assert(offsetof(MMSetClientTokenResp, unused3) == 40);
constexpr MMMessage<MMSetClientTokenResp> MM_SET_CLIENT_TOKEN_RESP{0x2000045eUL};

// The drive pool type of a NAS drive pool.
constexpr int32_t MM_MEDGRP_NAS_DRIVE_POOL_TYPE = 3;
