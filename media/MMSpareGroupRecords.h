/*
 * Gives each spare-group message a fixed byte layout and ties it to its number through an
 * MMMessage constant. Requests start with MMSRequestHdr and responses with MMSResponseHdr, 32
 * bytes each, so the fields of an operation begin at byte 32. Each response number is its
 * request's plus one, for example 0x20000057 and 0x20000058. KxMedGrpSpare and MMCleaningMediaInfo
 * have no header: the first stays on the caller's side, the second is both a list entry in a
 * response and the record handed to the caller. The static_asserts stop the build when an edit
 * moves a field.
 */
#pragma once
// Records of the scratch (spare) media group exchanges. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "media/MMMediaRecords.h"
#include "session/MMHeaders.h"

// The record a caller hands to createSpareGroup. Only the name and the two values are sent; the rest
// belongs to the caller.
struct KxMedGrpSpare {
    // Held inline, so a terminated name has room for 63 characters. The create request carries a
    // pointer instead of this array.
    char groupName[64];
    int32_t value1;
    int32_t value2;
    uint8_t reserved[16];
};
// 64 + 4 + 4 + 16 = 88, with no padding anywhere.
static_assert(sizeof(KxMedGrpSpare) == 88);
static_assert(offsetof(KxMedGrpSpare, value1) == 64);
static_assert(offsetof(KxMedGrpSpare, value2) == 68);
static_assert(offsetof(KxMedGrpSpare, reserved) == 72);

// One cleaning medium as handed to the caller. Every text is the list's own heap copy, released by
// deleteCleaningMediaList. The values are the service's and pass through unchanged.
struct MMCleaningMediaInfo {
    // Ends at byte 4. Four bytes of padding follow, because the pointer after it must start at a
    // multiple of eight.
    int32_t value1 = 0;
    char* text1 = nullptr;
    char* text2 = nullptr;
    char* text3 = nullptr;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    // The unused fields hold their places in the layout. Without these two, value5 would move from
    // 52 to 44 and text4 from 56 to 48.
    int32_t unused1 = 0;
    int32_t unused2 = 0;
    int32_t value5 = 0;
    char* text4 = nullptr;
    int32_t unused3 = 0;
    int32_t unused4 = 0;
    int32_t unused5 = 0;
};
// The last field ends at 76 and the pointers' alignment rounds the size up to 80, which is the
// distance between two entries of a list.
static_assert(sizeof(MMCleaningMediaInfo) == 80);
static_assert(offsetof(MMCleaningMediaInfo, text1) == 8);
static_assert(offsetof(MMCleaningMediaInfo, text2) == 16);
static_assert(offsetof(MMCleaningMediaInfo, text3) == 24);
static_assert(offsetof(MMCleaningMediaInfo, value2) == 32);
static_assert(offsetof(MMCleaningMediaInfo, value3) == 36);
static_assert(offsetof(MMCleaningMediaInfo, value4) == 40);
static_assert(offsetof(MMCleaningMediaInfo, unused1) == 44);
static_assert(offsetof(MMCleaningMediaInfo, unused2) == 48);
static_assert(offsetof(MMCleaningMediaInfo, value5) == 52);
static_assert(offsetof(MMCleaningMediaInfo, text4) == 56);
static_assert(offsetof(MMCleaningMediaInfo, unused3) == 64);
static_assert(offsetof(MMCleaningMediaInfo, unused4) == 68);
static_assert(offsetof(MMCleaningMediaInfo, unused5) == 72);

struct MMGetSpareGrpInfoReq {
    MMSRequestHdr hdr;
    int32_t groupId = 0;
};
static_assert(sizeof(MMGetSpareGrpInfoReq) == 40);
static_assert(offsetof(MMGetSpareGrpInfoReq, groupId) == 32);
constexpr MMMessage<MMGetSpareGrpInfoReq> MM_GET_SPARE_GRP_INFO_REQ{0x20000057UL};

struct MMGetSpareGrpInfoResp {
    MMSResponseHdr hdr;
    // The name travels as a pointer, so the record keeps its 64 bytes whatever the length of the
    // text.
    char* name = nullptr;
    int32_t libraryId = 0;
    int32_t flags = 0;
    int32_t lowWaterMark = 0;
    // Keeps lastUpdateTime at 56. Dropping it would move that field to 52.
    uint32_t unused = 0;
    int32_t lastUpdateTime = 0;
};
static_assert(sizeof(MMGetSpareGrpInfoResp) == 64);
static_assert(offsetof(MMGetSpareGrpInfoResp, name) == 32);
static_assert(offsetof(MMGetSpareGrpInfoResp, libraryId) == 40);
static_assert(offsetof(MMGetSpareGrpInfoResp, flags) == 44);
static_assert(offsetof(MMGetSpareGrpInfoResp, lowWaterMark) == 48);
static_assert(offsetof(MMGetSpareGrpInfoResp, unused) == 52);
static_assert(offsetof(MMGetSpareGrpInfoResp, lastUpdateTime) == 56);
constexpr MMMessage<MMGetSpareGrpInfoResp> MM_GET_SPARE_GRP_INFO_RESP{0x20000058UL};

// Both ids have the same width, so swapping their declarations would leave the size at 40. Only
// the two offset asserts would notice.
struct MMGetMediaListInSpareGroupReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t groupId = 0;
};
static_assert(sizeof(MMGetMediaListInSpareGroupReq) == 40);
static_assert(offsetof(MMGetMediaListInSpareGroupReq, libraryId) == 32);
static_assert(offsetof(MMGetMediaListInSpareGroupReq, groupId) == 36);
constexpr MMMessage<MMGetMediaListInSpareGroupReq> MM_GET_MEDIA_LIST_IN_SPARE_GROUP_REQ{0x20000085UL};

struct MMGetMediaListInSpareGroupResp {
    MMSResponseHdr hdr;
    // Takes 16 bytes, from 32 to 48. The shared list row of the reply tests refers to this member
    // as media, so a rename has to reach that template too.
    MMList<MMGroupMediaEntry> media{};
    int32_t unused = 0;
};
static_assert(sizeof(MMGetMediaListInSpareGroupResp) == 56);
static_assert(offsetof(MMGetMediaListInSpareGroupResp, media) == 32);
static_assert(offsetof(MMGetMediaListInSpareGroupResp, unused) == 48);
constexpr MMMessage<MMGetMediaListInSpareGroupResp> MM_GET_MEDIA_LIST_IN_SPARE_GROUP_RESP{0x20000086UL};

// The values come before the name here, the reverse of KxMedGrpSpare, so the caller's record has
// to be copied field by field. value2 ends at 44 and the pointer starts at 48.
struct MMCreateSpareGrpReq {
    MMSRequestHdr hdr;
    int32_t one = 0;  // always 1
    int32_t value1 = 0;
    int32_t value2 = 0;
    char* groupName = nullptr;
};
static_assert(sizeof(MMCreateSpareGrpReq) == 56);
static_assert(offsetof(MMCreateSpareGrpReq, one) == 32);
static_assert(offsetof(MMCreateSpareGrpReq, value1) == 36);
static_assert(offsetof(MMCreateSpareGrpReq, value2) == 40);
static_assert(offsetof(MMCreateSpareGrpReq, groupName) == 48);
constexpr MMMessage<MMCreateSpareGrpReq> MM_CREATE_SPARE_GRP_REQ{0x2000005fUL};

struct MMCreateSpareGrpResp {
    MMSResponseHdr hdr;
    int32_t groupId = 0;
};
static_assert(sizeof(MMCreateSpareGrpResp) == 40);
static_assert(offsetof(MMCreateSpareGrpResp, groupId) == 32);
constexpr MMMessage<MMCreateSpareGrpResp> MM_CREATE_SPARE_GRP_RESP{0x20000060UL};

// The id ends at 36, and padding puts the pointer at 40.
struct MMRenameSpareGrpReq {
    MMSRequestHdr hdr;
    int32_t groupId = 0;
    char* newName = nullptr;
};
static_assert(sizeof(MMRenameSpareGrpReq) == 48);
static_assert(offsetof(MMRenameSpareGrpReq, groupId) == 32);
static_assert(offsetof(MMRenameSpareGrpReq, newName) == 40);
constexpr MMMessage<MMRenameSpareGrpReq> MM_RENAME_SPARE_GRP_REQ{0x20000059UL};

using MMRenameSpareGrpResp = MMHeaderOnlyResp;
// The header-only responses of rename, delete, move and low-water mark are one C++ type under four
// names. The compiler cannot tell them apart; the message numbers do.
static_assert(sizeof(MMRenameSpareGrpResp) == 32);
constexpr MMMessage<MMRenameSpareGrpResp> MM_RENAME_SPARE_GRP_RESP{0x2000005aUL};

struct MMDeleteSpareGroupReq {
    MMSRequestHdr hdr;
    int32_t groupId = 0;
    uint32_t flag = 0;
};
static_assert(sizeof(MMDeleteSpareGroupReq) == 40);
static_assert(offsetof(MMDeleteSpareGroupReq, groupId) == 32);
static_assert(offsetof(MMDeleteSpareGroupReq, flag) == 36);
constexpr MMMessage<MMDeleteSpareGroupReq> MM_DELETE_SPARE_GROUP_REQ{0x2000007dUL};

using MMDeleteSpareGroupResp = MMHeaderOnlyResp;
static_assert(sizeof(MMDeleteSpareGroupResp) == 32);
constexpr MMMessage<MMDeleteSpareGroupResp> MM_DELETE_SPARE_GROUP_RESP{0x2000007eUL};

// Source first, then destination. Both are plain int32_t, so exchanged assignments compile and
// turn the move around.
struct MMMoveBetweenSparesReq {
    MMSRequestHdr hdr;
    int32_t fromGroupId = 0;
    int32_t toGroupId = 0;
    int32_t value = 0;
};
static_assert(sizeof(MMMoveBetweenSparesReq) == 48);
static_assert(offsetof(MMMoveBetweenSparesReq, fromGroupId) == 32);
static_assert(offsetof(MMMoveBetweenSparesReq, toGroupId) == 36);
static_assert(offsetof(MMMoveBetweenSparesReq, value) == 40);
constexpr MMMessage<MMMoveBetweenSparesReq> MM_MOVE_BETWEEN_SPARES_REQ{0x2000005bUL};

using MMMoveBetweenSparesResp = MMHeaderOnlyResp;
static_assert(sizeof(MMMoveBetweenSparesResp) == 32);
constexpr MMMessage<MMMoveBetweenSparesResp> MM_MOVE_BETWEEN_SPARES_RESP{0x2000005cUL};

struct MMSetLowWaterMarkOnSpareReq {
    MMSRequestHdr hdr;
    int32_t groupId = 0;
    int32_t lowWaterMark = 0;
};
static_assert(sizeof(MMSetLowWaterMarkOnSpareReq) == 40);
static_assert(offsetof(MMSetLowWaterMarkOnSpareReq, groupId) == 32);
static_assert(offsetof(MMSetLowWaterMarkOnSpareReq, lowWaterMark) == 36);
constexpr MMMessage<MMSetLowWaterMarkOnSpareReq> MM_SET_LOW_WATER_MARK_ON_SPARE_REQ{0x2000005dUL};

using MMSetLowWaterMarkOnSpareResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetLowWaterMarkOnSpareResp) == 32);
constexpr MMMessage<MMSetLowWaterMarkOnSpareResp> MM_SET_LOW_WATER_MARK_ON_SPARE_RESP{0x2000005eUL};

// zero stands where MMGetMediaListInSpareGroupReq has its library id, and groupId is at 36 in both
// requests.
struct MMGetCleaningMediaListReq {
    MMSRequestHdr hdr;
    int32_t zero = 0;
    int32_t groupId = 0;
};
static_assert(sizeof(MMGetCleaningMediaListReq) == 40);
static_assert(offsetof(MMGetCleaningMediaListReq, zero) == 32);
static_assert(offsetof(MMGetCleaningMediaListReq, groupId) == 36);
constexpr MMMessage<MMGetCleaningMediaListReq> MM_GET_CLEANING_MEDIA_LIST_REQ{0x200001d4UL};

struct MMGetCleaningMediaListResp {
    MMSResponseHdr hdr;
    MMList<MMCleaningMediaInfo> media{};
};
static_assert(sizeof(MMGetCleaningMediaListResp) == 48);
static_assert(offsetof(MMGetCleaningMediaListResp, media) == 32);
constexpr MMMessage<MMGetCleaningMediaListResp> MM_GET_CLEANING_MEDIA_LIST_RESP{0x200001d5UL};
