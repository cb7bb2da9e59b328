/*
 * Defines fixed-layout request and reply records and binds each record type to its numeric message
 * code through an MMMessage constant. A reply code is its request code plus one, as with
 * 0x20000486 and 0x20000487. Every record starts with a request or response header; lists, scalars
 * and either a reserved tail or extended fields follow. Field order and padding are part of the
 * layout, so the static_asserts stop the build when a checked size or offset moves. The sizes
 * count on 8-byte pointers.
 */
#pragma once
// Records of the data set, active-snapshot and disk-detach exchanges, and of the IS family: array
// controllers, the generic key/value list request, storage arrays, test clones, mount reservations and
// volume progress.

#include <cstddef>
#include <cstdint>

#include "platform/SnapRecordWrappers.h"
#include "session/MMHeaders.h"
#include "snap/MMSnapVolRecords.h"

using MM_SMAddDataSetMemberReq = MMSnapListReq<MM_SMDataSetMemberInfo>;
using MM_SMAddDataSetMemberResp = MMSnapListResp<MM_SMDataSetMemberInfo>;
// Both sizes come from the shared list templates: 32 bytes of header, 16 of list and 16 of
// reserved tail make 64.
static_assert(sizeof(MM_SMAddDataSetMemberReq) == 64 && sizeof(MM_SMAddDataSetMemberResp) == 64);
constexpr MMMessage<MM_SMAddDataSetMemberReq> MM_SM_ADD_DATA_SET_MEMBER_REQ{0x20000486UL};
constexpr MMMessage<MM_SMAddDataSetMemberResp> MM_SM_ADD_DATA_SET_MEMBER_RESP{0x20000487UL};

using MM_SMMapSnapDataSetMemberReq = MMSnapListReq<MM_SMSnapDataSetMemberMapInfo>;
using MM_SMMapSnapDataSetMemberResp = MMSnapListResp<MM_SMSnapDataSetMemberMapInfo>;
constexpr MMMessage<MM_SMMapSnapDataSetMemberReq> MM_SM_MAP_SNAP_DATA_SET_MEMBER_REQ{0x20000488UL};
constexpr MMMessage<MM_SMMapSnapDataSetMemberResp> MM_SM_MAP_SNAP_DATA_SET_MEMBER_RESP{0x20000489UL};

// The active-snapshot record MM_SMActiveSnapInfoMsg is request and reply at once.
constexpr MMMessage<MM_SMActiveSnapInfoMsg> MM_SM_ACTIVE_SNAP_REQ{0x20000492UL};
// Request and reply share one C++ type, so only the code tells them apart; overloading on the
// record type cannot.
constexpr MMMessage<MM_SMActiveSnapInfoMsg> MM_SM_ACTIVE_SNAP_RESP{0x20000493UL};

// The header ends at 32 and the info record fills 56 bytes, which puts the tail at 88, already on
// an 8-byte boundary. A change in the size of MM_SMAppAwareSnapInfo breaks the asserts of both
// request and reply.
struct MM_SMProcessDetachVMDiskReq {
    MMSRequestHdr hdr;
    MM_SMAppAwareSnapInfo info;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMProcessDetachVMDiskReq, tail) == 88);
static_assert(sizeof(MM_SMProcessDetachVMDiskReq) == 104);
constexpr MMMessage<MM_SMProcessDetachVMDiskReq> MM_SM_PROCESS_DETACH_VM_DISK_REQ{0x20000494UL};
struct MM_SMProcessDetachVMDiskResp {
    MMSResponseHdr hdr;
    MM_SMAppAwareSnapInfo info;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMProcessDetachVMDiskResp, tail) == 88 && sizeof(MM_SMProcessDetachVMDiskResp) == 104);
constexpr MMMessage<MM_SMProcessDetachVMDiskResp> MM_SM_PROCESS_DETACH_VM_DISK_RESP{0x20000495UL};

// The ordinal names do not follow memory order, since fifth lies before fourth. Set the fields by
// name, because a positional initialiser written in numeric order would swap them.
struct MM_ISGetArrayControllerListReq {
    MMSRequestHdr hdr;
    int32_t first;
    int32_t fifth;
    int32_t fourth;
    int32_t flags;
    int32_t seventh;
    ISExtendedFieldsXdr extended;
};
// Five int32 values after the 32-byte header end at 52, and 4 bytes of padding bring the extended
// fields to 56. One more int32 would fill that gap without moving this offset or the size, so
// neither assert would notice it.
static_assert(offsetof(MM_ISGetArrayControllerListReq, extended) == 56);
static_assert(sizeof(MM_ISGetArrayControllerListReq) == 104);
constexpr MMMessage<MM_ISGetArrayControllerListReq> MM_IS_GET_ARRAY_CONTROLLER_LIST_REQ{0x200004e3UL};
struct MM_ISGetArrayControllerListResp {
    MMSResponseHdr hdr;
    MMList<MM_ISArrayControllerXdr> controllers;
    int32_t value;
    char* text;
    ISExtendedFieldsXdr extended;
};
static_assert(sizeof(MM_ISGetArrayControllerListResp) == 112);
constexpr MMMessage<MM_ISGetArrayControllerListResp> MM_IS_GET_ARRAY_CONTROLLER_LIST_RESP{0x200004e4UL};

struct MM_ISGenListReq {
    MMSRequestHdr hdr;
    MMList<ISExtendedFieldsXdr> fieldSets;
    uint64_t flags;
    uint64_t opCode;
    char* reservedText;
};
static_assert(sizeof(MM_ISGenListReq) == 72);
constexpr MMMessage<MM_ISGenListReq> MM_IS_GEN_LIST_REQ{0x200004d3UL};
// Differs from the request after the list: two 64-bit slots hold bytes 48 to 63, so the error code
// lands at 64 and its text, after padding, at 72.
struct MM_ISGenListResp {
    MMSResponseHdr hdr;
    MMList<ISExtendedFieldsXdr> fieldSets;
    uint64_t unused[2];
    int32_t errorCode;
    char* errorText;
    char* unusedText;
};
static_assert(offsetof(MM_ISGenListResp, errorCode) == 64);
static_assert(sizeof(MM_ISGenListResp) == 88);
constexpr MMMessage<MM_ISGenListResp> MM_IS_GEN_LIST_RESP{0x200004d4UL};

// The array record is embedded by value, so the offset of validFlags and the size of the whole
// message follow the size of ISArrayXdr.
struct MM_ISGetStorageArrayInfoReq {
    MMSRequestHdr hdr;
    ISArrayXdr array;
    uint64_t validFlags;
    int64_t reserved[3];
};
constexpr MMMessage<MM_ISGetStorageArrayInfoReq> MM_IS_GET_STORAGE_ARRAY_INFO_REQ{0x200004a4UL};
struct MM_ISGetStorageArrayInfoResp {
    MMSResponseHdr hdr;
    ISArrayXdr array;
    int64_t reserved[4];
};
constexpr MMMessage<MM_ISGetStorageArrayInfoResp> MM_IS_GET_STORAGE_ARRAY_INFO_RESP{0x200004a5UL};

// Here the arrays sit behind a list, so the size stays 80 (32 + 16 + 32) whatever the size of
// ISArrayXdr.
struct MM_ISGetStorageArrayListReq {
    MMSRequestHdr hdr;
    MMList<ISArrayXdr> arrays;
    int64_t reserved[4];
};
static_assert(sizeof(MM_ISGetStorageArrayListReq) == 80);
constexpr MMMessage<MM_ISGetStorageArrayListReq> MM_IS_GET_STORAGE_ARRAY_LIST_REQ{0x200004a6UL};
struct MM_ISGetStorageArrayListResp {
    MMSResponseHdr hdr;
    MMList<ISArrayXdr> arrays;
    int64_t reserved[4];
};
constexpr MMMessage<MM_ISGetStorageArrayListResp> MM_IS_GET_STORAGE_ARRAY_LIST_RESP{0x200004a7UL};

struct MM_ISAddTestCloneDetailsReq {
    MMSRequestHdr hdr;
    MMList<ISTestCloneDetailsXdr> clones;
    int32_t value;
    char* reservedText;
};
static_assert(sizeof(MM_ISAddTestCloneDetailsReq) == 64);
constexpr MMMessage<MM_ISAddTestCloneDetailsReq> MM_IS_ADD_TEST_CLONE_DETAILS_REQ{0x200004dfUL};
// This reply carries no list; the error code follows one unused int32 and so sits at 36, with its
// text at 40.
struct MM_ISAddTestCloneDetailsResp {
    MMSResponseHdr hdr;
    int32_t unused;
    int32_t errorCode;
    char* errorText;
    char* unusedText;
};
static_assert(sizeof(MM_ISAddTestCloneDetailsResp) == 56);
constexpr MMMessage<MM_ISAddTestCloneDetailsResp> MM_IS_ADD_TEST_CLONE_DETAILS_RESP{0x200004e0UL};

struct MM_ISExtendMountRsrvReq {
    MMSRequestHdr hdr;
    MMList<ISVolMountRsrvXdr> volumes;
    int64_t mountJobId;
    int32_t expiryInterval;
    int32_t flags;
    ISExtendedFieldsXdr extended;
};
static_assert(sizeof(MM_ISExtendMountRsrvReq) == 112);
constexpr MMMessage<MM_ISExtendMountRsrvReq> MM_IS_EXTEND_MOUNT_RSRV_REQ{0x200004e1UL};
// The unused list still takes 16 bytes and must stay, as it keeps the error code at 52, after the
// unused int32 at 48. Its element type char does not affect the layout.
struct MM_ISExtendMountRsrvResp {
    MMSResponseHdr hdr;
    MMList<char> unusedList;
    int32_t unused;
    int32_t errorCode;
    char* errorText;
    ISExtendedFieldsXdr extended;
};
static_assert(offsetof(MM_ISExtendMountRsrvResp, errorCode) == 52);
constexpr MMMessage<MM_ISExtendMountRsrvResp> MM_IS_EXTEND_MOUNT_RSRV_RESP{0x200004e2UL};

struct MM_ISSnapTrackReq {
    MMSRequestHdr hdr;
    MMList<ISSnapOpStatXdr> stats;
    int32_t value;
    ISExtendedFieldsXdr extended;
};
static_assert(sizeof(MM_ISSnapTrackReq) == 104);
constexpr MMMessage<MM_ISSnapTrackReq> MM_IS_SNAP_TRACK_REQ{0x200004f0UL};
// Unlike the mount reservation reply, no int32 stands between the list and the error code, so the
// code is at 48 and not 52. The two replies cannot be read through one common struct.
struct MM_ISSnapTrackResp {
    MMSResponseHdr hdr;
    MMList<char> unusedList;
    int32_t errorCode;
    char* errorText;
    ISExtendedFieldsXdr extended;
};
static_assert(offsetof(MM_ISSnapTrackResp, errorCode) == 48);
constexpr MMMessage<MM_ISSnapTrackResp> MM_IS_SNAP_TRACK_RESP{0x200004f1UL};
