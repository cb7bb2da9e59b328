#pragma once
// The library object's list records: the lists it caches (spare groups, media types, drives) with the
// host and type reads, and the lists it hands to its caller (media, volumes, libraries, cleaning and
// deprecated groups, the new-media slot map), each request/response pair named beside its records.

#include <cstddef>
#include <cstdint>

#include "drives/MMDrivePoolRecords.h"
#include "drives/MMDriveRecords.h"
#include "libraries/MMLibRecords.h"
#include "session/MMHeaders.h"

// A library's subtype; the service defines the values and the library passes them on.
enum LibrarySubType : int32_t {};
static_assert(sizeof(LibrarySubType) == 4);

// ---- lists the library object caches ----

// A media group of a library: a spare (scratch), cleaning or deprecated media group.
struct MMLibGroupInfo {
    int32_t groupId = 0;
    char groupName[64] = {};
};
static_assert(sizeof(MMLibGroupInfo) == 68);
static_assert(offsetof(MMLibGroupInfo, groupName) == 4);
using MMSpareGrpInfo = MMLibGroupInfo;
using MMCleaningGrpInfo = MMLibGroupInfo;
using MMDeprecatedGrpInfo = MMLibGroupInfo;

using MMGetSpareGrpListReq = MMLibraryIdReq;
constexpr MMMessage<MMGetSpareGrpListReq> MM_GET_SPARE_GRP_LIST_REQ{0x20000041UL};
struct MMGetSpareGrpListResp {
    MMSResponseHdr hdr;
    int32_t numGroups = 0;
    MMList<MMSpareGrpInfo> groups;
};
static_assert(sizeof(MMGetSpareGrpListResp) == 56);
static_assert(offsetof(MMGetSpareGrpListResp, numGroups) == 32);
static_assert(offsetof(MMGetSpareGrpListResp, groups) == 40);
constexpr MMMessage<MMGetSpareGrpListResp> MM_GET_SPARE_GRP_LIST_RESP{0x20000042UL};

struct MMGetMediaTypesReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t selector = 0;  // 1: cleaning media types only, 0: all
};
static_assert(sizeof(MMGetMediaTypesReq) == 40);
static_assert(offsetof(MMGetMediaTypesReq, selector) == 36);
constexpr MMMessage<MMGetMediaTypesReq> MM_GET_MEDIA_TYPES_REQ{0x2000003bUL};
struct MMGetMediaTypesResp {
    MMSResponseHdr hdr;
    MMList<MMMediaTypes> mediaTypes;
    int32_t value = 0;  // the service's; not read
};
static_assert(sizeof(MMGetMediaTypesResp) == 56);
static_assert(offsetof(MMGetMediaTypesResp, mediaTypes) == 32);
static_assert(offsetof(MMGetMediaTypesResp, value) == 48);
constexpr MMMessage<MMGetMediaTypesResp> MM_GET_MEDIA_TYPES_RESP{0x2000003cUL};

using MMGetDriveListReq = MMLibraryIdReq;
constexpr MMMessage<MMGetDriveListReq> MM_GET_DRIVE_LIST_REQ{0x2000003dUL};
struct MMGetDriveListResp {
    MMSResponseHdr hdr;
    MMList<MMDriveInfo> drives;
    int32_t numDrives = 0;
};
static_assert(sizeof(MMGetDriveListResp) == 56);
static_assert(offsetof(MMGetDriveListResp, drives) == 32);
static_assert(offsetof(MMGetDriveListResp, numDrives) == 48);
constexpr MMMessage<MMGetDriveListResp> MM_GET_DRIVE_LIST_RESP{0x2000003eUL};

using MMGetLibraryHostReq = MMLibraryIdReq;
constexpr MMMessage<MMGetLibraryHostReq> MM_GET_LIBRARY_HOST_REQ{0x200000a3UL};
struct MMGetLibraryHostResp {
    MMSResponseHdr hdr;
    char hostName[1024] = {};
};
static_assert(sizeof(MMGetLibraryHostResp) == 1056);
static_assert(offsetof(MMGetLibraryHostResp, hostName) == 32);
constexpr MMMessage<MMGetLibraryHostResp> MM_GET_LIBRARY_HOST_RESP{0x200000a4UL};

using MMGetLibraryTypeReq = MMLibraryIdReq;
constexpr MMMessage<MMGetLibraryTypeReq> MM_GET_LIBRARY_TYPE_REQ{0x200000c1UL};
struct MMGetLibraryTypeResp {
    MMSResponseHdr hdr;
    int32_t libraryType = 0;
    int32_t librarySubType = 0;  // a LibrarySubType
};
static_assert(sizeof(MMGetLibraryTypeResp) == 40);
static_assert(offsetof(MMGetLibraryTypeResp, librarySubType) == 36);
constexpr MMMessage<MMGetLibraryTypeResp> MM_GET_LIBRARY_TYPE_RESP{0x200000c2UL};

// ---- lists handed to the caller ----

// A medium of the full media lists; its texts point into the received data.
struct MMLibMediaEntry {
    int32_t mediaId = 0;
    char* mediaName = nullptr;
    char* text2 = nullptr;  // copied into MediaIdInfo::uniqueId
    char* text3 = nullptr;  // copied into MediaIdInfo::mediaLocation
    int32_t value = 0;      // copied into MediaIdInfo::entryValue
};
static_assert(sizeof(MMLibMediaEntry) == 40);
static_assert(offsetof(MMLibMediaEntry, mediaName) == 8);
static_assert(offsetof(MMLibMediaEntry, text3) == 24);
static_assert(offsetof(MMLibMediaEntry, value) == 32);

// A medium of the assigned-media list.
struct MMLibAssignedMediaEntry {
    int32_t mediaId = 0;
    char* mediaName = nullptr;
};
static_assert(sizeof(MMLibAssignedMediaEntry) == 16);
static_assert(offsetof(MMLibAssignedMediaEntry, mediaName) == 8);

template <class Entry>
struct MMLibMediaListResp {
    MMSResponseHdr hdr;
    MMList<Entry> media;
    int32_t value = 0;  // the service's; not read
};
static_assert(sizeof(MMLibMediaListResp<MMLibMediaEntry>) == 56);
static_assert(offsetof(MMLibMediaListResp<MMLibMediaEntry>, media) == 32);

using MMGetMediaListReq = MMLibraryIdReq;
constexpr MMMessage<MMGetMediaListReq> MM_GET_MEDIA_LIST_REQ{0x20000037UL};
using MMGetMediaListResp = MMLibMediaListResp<MMLibMediaEntry>;
constexpr MMMessage<MMGetMediaListResp> MM_GET_MEDIA_LIST_RESP{0x20000038UL};

using MMGetAssignedMediaListReq = MMLibraryIdReq;
constexpr MMMessage<MMGetAssignedMediaListReq> MM_GET_ASSIGNED_MEDIA_LIST_REQ{0x20000099UL};
using MMGetAssignedMediaListResp = MMLibMediaListResp<MMLibAssignedMediaEntry>;
static_assert(sizeof(MMGetAssignedMediaListResp) == 56);
constexpr MMMessage<MMGetAssignedMediaListResp> MM_GET_ASSIGNED_MEDIA_LIST_RESP{0x2000009aUL};

using MMGetExportedMediaListReq = MMLibraryIdReq;
constexpr MMMessage<MMGetExportedMediaListReq> MM_GET_EXPORTED_MEDIA_LIST_REQ{0x200000f1UL};
using MMGetExportedMediaListResp = MMLibMediaListResp<MMLibMediaEntry>;
constexpr MMMessage<MMGetExportedMediaListResp> MM_GET_EXPORTED_MEDIA_LIST_RESP{0x200000f2UL};

using MMGetMediaListByLibCtrlReq = MMLibraryIdReq;  // carries the library controller id
constexpr MMMessage<MMGetMediaListByLibCtrlReq> MM_GET_MEDIA_LIST_BY_LIB_CTRL_REQ{0x20000379UL};
using MMGetMediaListByLibCtrlResp = MMLibMediaListResp<MMLibMediaEntry>;
constexpr MMMessage<MMGetMediaListByLibCtrlResp> MM_GET_MEDIA_LIST_BY_LIB_CTRL_RESP{0x2000037aUL};

// A volume of a library. In the caller's arrays the name is the caller's (array new).
struct MMVolumeInfo {
    int32_t volumeId;
    char* volumeName;
    MMVolumeInfo() : volumeId(0), volumeName(nullptr) {}
};
static_assert(sizeof(MMVolumeInfo) == 16);
static_assert(offsetof(MMVolumeInfo, volumeName) == 8);

// The volume list; also the answer from which one volume is taken.
using MMGetVolumeListReq = MMLibraryIdReq;
constexpr MMMessage<MMGetVolumeListReq> MM_GET_VOLUME_LIST_REQ{0x20000093UL};
struct MMGetVolumeListResp {
    MMSResponseHdr hdr;
    MMList<MMVolumeInfo> volumes;
};
static_assert(sizeof(MMGetVolumeListResp) == 48);
static_assert(offsetof(MMGetVolumeListResp, volumes) == 32);
constexpr MMMessage<MMGetVolumeListResp> MM_GET_VOLUME_LIST_RESP{0x20000094UL};

// Room for a single volume's name, terminator excluded.
constexpr size_t MM_ANY_VOLUME_NAME_MAX = 111;

// A library of the library lists.
struct LibIdInfo2 {
    int32_t libraryId;
    char libraryName[128];
    char libraryAliasName[128];
    int32_t value1;
    uint32_t value2;
};
static_assert(sizeof(LibIdInfo2) == 268);
static_assert(offsetof(LibIdInfo2, libraryName) == 4);
static_assert(offsetof(LibIdInfo2, libraryAliasName) == 132);
static_assert(offsetof(LibIdInfo2, value1) == 260);
static_assert(offsetof(LibIdInfo2, value2) == 264);

// The element of a list operation the library never fills; it has no layout.
struct MMLibInfo2;

struct MMGetLibraryListReq {
    MMSRequestHdr hdr;
    char* mediaAgentName = nullptr;  // null: all libraries
};
static_assert(sizeof(MMGetLibraryListReq) == 40);
static_assert(offsetof(MMGetLibraryListReq, mediaAgentName) == 32);
constexpr MMMessage<MMGetLibraryListReq> MM_GET_LIBRARY_LIST_REQ{0x2000009dUL};
struct MMGetLibraryListResp {
    MMSResponseHdr hdr;
    MMList<LibIdInfo2> libraries;
};
static_assert(sizeof(MMGetLibraryListResp) == 48);
constexpr MMMessage<MMGetLibraryListResp> MM_GET_LIBRARY_LIST_RESP{0x2000009eUL};

struct MMLibGroupListResp {
    MMSResponseHdr hdr;
    MMList<MMLibGroupInfo> groups;
};
static_assert(sizeof(MMLibGroupListResp) == 48);
static_assert(offsetof(MMLibGroupListResp, groups) == 32);

using MMGetCleaningGroupReq = MMLibraryIdReq;
constexpr MMMessage<MMGetCleaningGroupReq> MM_GET_CLEANING_GROUP_REQ{0x200001d2UL};
using MMGetCleaningGroupResp = MMLibGroupListResp;
constexpr MMMessage<MMGetCleaningGroupResp> MM_GET_CLEANING_GROUP_RESP{0x200001d3UL};

using MMGetDeprecatedGroupReq = MMLibraryIdReq;
constexpr MMMessage<MMGetDeprecatedGroupReq> MM_GET_DEPRECATED_GROUP_REQ{0x2000022aUL};
using MMGetDeprecatedGroupResp = MMLibGroupListResp;
constexpr MMMessage<MMGetDeprecatedGroupResp> MM_GET_DEPRECATED_GROUP_RESP{0x2000022bUL};

// A slot that holds a newly found medium.
struct MMSlotMap {
    int32_t value1 = 0;
    char text1[32] = {};
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    char text2[256] = {};
    char text3[16] = {};
};
static_assert(sizeof(MMSlotMap) == 320);
static_assert(offsetof(MMSlotMap, text1) == 4);
static_assert(offsetof(MMSlotMap, value2) == 36);
static_assert(offsetof(MMSlotMap, value4) == 44);
static_assert(offsetof(MMSlotMap, text2) == 48);
static_assert(offsetof(MMSlotMap, text3) == 304);

using MMGetNewMediaSlotMapReq = MMLibraryIdReq;
constexpr MMMessage<MMGetNewMediaSlotMapReq> MM_GET_NEW_MEDIA_SLOT_MAP_REQ{0x20000210UL};
struct MMGetNewMediaSlotMapResp {
    MMSResponseHdr hdr;
    int32_t numSlots = 0;
    MMList<MMSlotMap> slots;
};
static_assert(sizeof(MMGetNewMediaSlotMapResp) == 56);
static_assert(offsetof(MMGetNewMediaSlotMapResp, numSlots) == 32);
static_assert(offsetof(MMGetNewMediaSlotMapResp, slots) == 40);
constexpr MMMessage<MMGetNewMediaSlotMapResp> MM_GET_NEW_MEDIA_SLOT_MAP_RESP{0x20000211UL};
