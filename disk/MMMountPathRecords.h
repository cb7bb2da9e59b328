#pragma once
// Records of the mount-path exchanges: the mount-path record and its list entries, the add, delete,
// update and information requests, the lists, the state and attribute setters, the job-status record of
// disk-library administration jobs, the mount-path entry of RP stores and the magnetic-update notice.
// Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// One mount path as the service describes it (field numbers in the comments are the ones callers and
// the service use). The texts are heap texts; in the record an object holds they are the object's own.
struct MMSMountpathInfo {
    int32_t mountPathId = 0;  // 1
    int32_t field2 = 0;       // 2: sent when a mount path is added
    char* path = nullptr;     // 3: the mount path itself
    int32_t enabled = 0;      // 4: 1 enabled, 0 disabled
    int32_t field5 = 0;       // 5: listed as a 64-bit value
    int32_t field6 = 0;       // 6
    int32_t field7 = 0;       // 7
    int32_t field8 = 0;       // 8
    int32_t field9 = 0;       // 9
    int32_t field10 = 0;      // 10
    char* text2 = nullptr;    // 11
    char* text3 = nullptr;    // 12
    int32_t field13 = 0;      // 13
    int32_t field14 = 0;      // 14
    int32_t field15 = 0;      // 15: never taken over from a response
    int32_t field16 = 0;      // 16
    int32_t field17 = 0;      // 17
    int32_t field18 = 0;      // 18
    int32_t field19 = 0;      // 19
    int32_t field20 = 0;      // 20: taken over by the lookup by volume only
    int64_t field21 = 0;      // 21: taken over by the lookup by volume only
    int32_t field22 = 0;      // 22
};
static_assert(sizeof(MMSMountpathInfo) == 112);
static_assert(offsetof(MMSMountpathInfo, path) == 8);
static_assert(offsetof(MMSMountpathInfo, enabled) == 16);
static_assert(offsetof(MMSMountpathInfo, field10) == 40);
static_assert(offsetof(MMSMountpathInfo, text2) == 48);
static_assert(offsetof(MMSMountpathInfo, text3) == 56);
static_assert(offsetof(MMSMountpathInfo, field13) == 64);
static_assert(offsetof(MMSMountpathInfo, field20) == 92);
static_assert(offsetof(MMSMountpathInfo, field21) == 96);
static_assert(offsetof(MMSMountpathInfo, field22) == 104);

// The longest texts of a mount-path record held by an object or listed (the path and the second text,
// and the third text), and the buffers that hold them.
constexpr size_t MOUNT_PATH_TEXT_MAX = 1023;
constexpr size_t MOUNT_PATH_TEXT3_MAX = 2047;
constexpr size_t MOUNT_PATH_TEXT_SIZE = 1025;
constexpr size_t MOUNT_PATH_TEXT3_SIZE = 2049;

// One mount path of the mount-path lists, built from a mount-path record (field numbers of the record).
struct MountPathInfo {
    int32_t mountPathId = 0;                 // 1
    int32_t field2 = 0;                      // 2
    char path[MOUNT_PATH_TEXT_SIZE] = {};    // 3
    long long field5 = 0;                    // 5, sign-extended
    int32_t enabled = 0;                     // 4
    int32_t field7 = 0;                      // 7
    int32_t field6 = 0;                      // 6
    int32_t field9 = 0;                      // 9
    int32_t field8 = 0;                      // 8
    int32_t field10 = 0;                     // 10
    int32_t field16 = 0;                     // 16
    char text2[MOUNT_PATH_TEXT_SIZE] = {};   // 11
    char text3[MOUNT_PATH_TEXT3_SIZE] = {};  // 12
    int32_t field17 = 0;                     // 17
    int32_t field18 = 0;                     // 18
    int32_t reserved = 0;                    // set by no operation
};
static_assert(offsetof(MountPathInfo, field5) == 1040);
static_assert(offsetof(MountPathInfo, text2) == 1076);
static_assert(offsetof(MountPathInfo, field17) == 4152);

// One mount path of a store, as the service lists it.
struct MMStoreMountPathEntry {
    int32_t value = 0;
    char* text1 = nullptr;
    char* text2 = nullptr;
    char* text3 = nullptr;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t unread1 = 0;
    int64_t unread2 = 0;
};
static_assert(sizeof(MMStoreMountPathEntry) == 56);
static_assert(offsetof(MMStoreMountPathEntry, text1) == 8);
static_assert(offsetof(MMStoreMountPathEntry, value1) == 32);

// One mount path of a store, as handed to the caller.
struct MountPathInfo2 {
    int32_t value = 0;
    char text1[4097] = {};
    char text2[1025] = {};
    char text3[2049] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
};

// A media agent's disk-mount parameters, copied whole.
struct KXMAMagneticMountParams {
    uint8_t data[176];
};
static_assert(sizeof(KXMAMagneticMountParams) == 176);

// A mount path with its status for a copy, copied whole.
struct MMMountPathIdStatusInfo {
    int32_t mountPathId;
    int32_t status;
    int32_t value;
};
static_assert(sizeof(MMMountPathIdStatusInfo) == 12);

// Why a mount path is taken offline: the caller's and the service's values, passed on.
enum MountPathOfflineReason : int32_t {};

// The status of a disk-library administration job; the service's and the media agent's values, copied
// whole.
struct MMMagLibAdminJobStatus {
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int64_t value4 = 0;
    int64_t value5 = 0;
    int32_t value6 = 0;
    int64_t value7 = 0;
    int64_t value8 = 0;
    int64_t value9 = 0;
};
static_assert(sizeof(MMMagLibAdminJobStatus) == 64);
static_assert(offsetof(MMMagLibAdminJobStatus, value4) == 16);
static_assert(offsetof(MMMagLibAdminJobStatus, value6) == 32);
static_assert(offsetof(MMMagLibAdminJobStatus, value7) == 40);

// One mount path of an RP store (also sent in a media agent's magnetic configuration update). Only
// fields 1, 2, 5, 6 and 7 are taken over from the service.
struct REL110KXMAMountpathInfo {
    struct Pair {
        int32_t first = 0;
        int64_t second = 0;
    };
    int32_t mountPathId = 0;  // 1
    char path[1024] = {};     // 2
    int64_t field3 = 0;
    int32_t field4 = 0;
    char text5[1024] = {};  // 5
    char text6[2048] = {};  // 6
    int32_t field7 = 0;     // 7
    int64_t field8 = 0;
    int32_t field9 = 0;
    int32_t field10 = 0;
    int32_t field11 = 0;
    int32_t field12 = 0;
    int32_t field13 = 0;
    int64_t field14 = 0;
    int32_t field15 = 0;
    int32_t field16 = 0;
    int32_t field17 = 0;
    int64_t field18 = 0;
    int64_t field19 = 0;
    int32_t field20 = 0;
    Pair field21And22;
    int32_t field23 = 0;
};
static_assert(sizeof(REL110KXMAMountpathInfo) == 4224);
static_assert(offsetof(REL110KXMAMountpathInfo, path) == 4);
static_assert(offsetof(REL110KXMAMountpathInfo, field3) == 1032);
static_assert(offsetof(REL110KXMAMountpathInfo, field4) == 1040);
static_assert(offsetof(REL110KXMAMountpathInfo, text5) == 1044);
static_assert(offsetof(REL110KXMAMountpathInfo, text6) == 2068);
static_assert(offsetof(REL110KXMAMountpathInfo, field7) == 4116);
static_assert(offsetof(REL110KXMAMountpathInfo, field8) == 4120);
static_assert(offsetof(REL110KXMAMountpathInfo, field9) == 4128);
static_assert(offsetof(REL110KXMAMountpathInfo, field13) == 4144);
static_assert(offsetof(REL110KXMAMountpathInfo, field14) == 4152);
static_assert(offsetof(REL110KXMAMountpathInfo, field15) == 4160);
static_assert(offsetof(REL110KXMAMountpathInfo, field17) == 4168);
static_assert(offsetof(REL110KXMAMountpathInfo, field18) == 4176);
static_assert(offsetof(REL110KXMAMountpathInfo, field19) == 4184);
static_assert(offsetof(REL110KXMAMountpathInfo, field20) == 4192);
static_assert(offsetof(REL110KXMAMountpathInfo, field21And22) == 4200);
static_assert(offsetof(REL110KXMAMountpathInfo, field21And22) + offsetof(REL110KXMAMountpathInfo::Pair, second) ==
              4208);
static_assert(offsetof(REL110KXMAMountpathInfo, field23) == 4216);

// A request that sends a pair of ints.
struct MMMountPathPairReq {
    MMSRequestHdr hdr;
    int32_t first;
    int32_t second;
};
static_assert(sizeof(MMMountPathPairReq) == 40);
static_assert(offsetof(MMMountPathPairReq, second) == 36);

// ---- add, delete, update and information ----

struct MMAddMountPathReq {
    MMSRequestHdr hdr;
    char* path;
    int32_t field2;
    int32_t field8;
    int32_t field9;
    int32_t field10;
    char* text2;
    char* text3;
    int32_t field17;
    int32_t field18;
};
static_assert(sizeof(MMAddMountPathReq) == 80);
static_assert(offsetof(MMAddMountPathReq, path) == 32);
static_assert(offsetof(MMAddMountPathReq, field2) == 40);
static_assert(offsetof(MMAddMountPathReq, text2) == 56);
static_assert(offsetof(MMAddMountPathReq, text3) == 64);
static_assert(offsetof(MMAddMountPathReq, field17) == 72);
constexpr MMMessage<MMAddMountPathReq> MM_ADD_MOUNT_PATH_REQ{0x200000b1UL};

struct MMAddMountPathResp {
    MMSResponseHdr hdr;
    int32_t mountPathId;
};
static_assert(sizeof(MMAddMountPathResp) == 40);
constexpr MMMessage<MMAddMountPathResp> MM_ADD_MOUNT_PATH_RESP{0x200000b2UL};

struct MMDeleteMountPathReq {
    MMSRequestHdr hdr;
    int32_t mountPathId;
    int32_t flag;
};
static_assert(sizeof(MMDeleteMountPathReq) == 40);
constexpr MMMessage<MMDeleteMountPathReq> MM_DELETE_MOUNT_PATH_REQ{0x200000b3UL};
using MMDeleteMountPathResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteMountPathResp> MM_DELETE_MOUNT_PATH_RESP{0x200000b4UL};

struct MMUpdateMountPathReq {
    MMSRequestHdr hdr;
    int32_t mountPathId;
    char* path;
    int32_t enabled;
    int32_t field8;
    int32_t field9;
    int32_t field10;
    char* text2;
    char* text3;
    int32_t field17;
    int32_t field18;
};
static_assert(sizeof(MMUpdateMountPathReq) == 88);
static_assert(offsetof(MMUpdateMountPathReq, path) == 40);
static_assert(offsetof(MMUpdateMountPathReq, enabled) == 48);
static_assert(offsetof(MMUpdateMountPathReq, text2) == 64);
static_assert(offsetof(MMUpdateMountPathReq, text3) == 72);
static_assert(offsetof(MMUpdateMountPathReq, field17) == 80);
constexpr MMMessage<MMUpdateMountPathReq> MM_UPDATE_MOUNT_PATH_REQ{0x200000b9UL};
using MMUpdateMountPathResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateMountPathResp> MM_UPDATE_MOUNT_PATH_RESP{0x200000baUL};

struct MMMountPathInfoReq {
    MMSRequestHdr hdr;
    int32_t mountPathId;
    int32_t volumeId;
};
static_assert(sizeof(MMMountPathInfoReq) == 40);
constexpr MMMessage<MMMountPathInfoReq> MM_MOUNT_PATH_INFO_REQ{0x200000b5UL};

struct MMMountPathInfoResp {
    MMSResponseHdr hdr;
    MMSMountpathInfo info;
};
static_assert(sizeof(MMMountPathInfoResp) == 144);
constexpr MMMessage<MMMountPathInfoResp> MM_MOUNT_PATH_INFO_RESP{0x200000b6UL};

struct MMGetMountPathInfoReq2 {
    MMSRequestHdr hdr;
    int32_t firstId;
    int32_t thirdId;
    int32_t secondId;
    int64_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
    char* name;
    int64_t reserved4;
    int64_t reserved5;
};
static_assert(sizeof(MMGetMountPathInfoReq2) == 96);
static_assert(offsetof(MMGetMountPathInfoReq2, secondId) == 40);
static_assert(offsetof(MMGetMountPathInfoReq2, reserved1) == 48);
static_assert(offsetof(MMGetMountPathInfoReq2, reserved3) == 64);
static_assert(offsetof(MMGetMountPathInfoReq2, name) == 72);
constexpr MMMessage<MMGetMountPathInfoReq2> MM_GET_MOUNT_PATH_INFO2_REQ{0x200003abUL};

struct MMGetMountPathInfoResp2 {
    MMSResponseHdr hdr;
    MMSMountpathInfo info;
    int32_t unread1;
    int32_t unread2;
    int64_t unread3;
};
static_assert(sizeof(MMGetMountPathInfoResp2) == 160);
constexpr MMMessage<MMGetMountPathInfoResp2> MM_GET_MOUNT_PATH_INFO2_RESP{0x200003acUL};

// ---- lists ----

struct MMListMountPathsReq {
    MMSRequestHdr hdr;
    int32_t id;
};
static_assert(sizeof(MMListMountPathsReq) == 40);
constexpr MMMessage<MMListMountPathsReq> MM_LIST_MOUNT_PATHS_REQ{0x200000b7UL};

struct MMListMountPathsResp {
    MMSResponseHdr hdr;
    MMList<MMSMountpathInfo> mountPaths;
};
static_assert(sizeof(MMListMountPathsResp) == 48);
constexpr MMMessage<MMListMountPathsResp> MM_LIST_MOUNT_PATHS_RESP{0x200000b8UL};

// first: the operation's first argument; second: its third.
using MMListMountPathsForMAReq = MMMountPathPairReq;
constexpr MMMessage<MMListMountPathsForMAReq> MM_LIST_MOUNT_PATHS_FOR_MA_REQ{0x200000d3UL};
using MMListMountPathsForMAResp = MMListMountPathsResp;
constexpr MMMessage<MMListMountPathsForMAResp> MM_LIST_MOUNT_PATHS_FOR_MA_RESP{0x200000d4UL};

using MMListMountPathsForStoreReq = MMMountPathPairReq;
constexpr MMMessage<MMListMountPathsForStoreReq> MM_LIST_MOUNT_PATHS_FOR_STORE_REQ{0x200004f2UL};

struct MMListMountPathsForStoreResp {
    MMSResponseHdr hdr;
    MMList<MMStoreMountPathEntry> entries;
    int32_t unread1;
    int64_t unread2;
};
static_assert(sizeof(MMListMountPathsForStoreResp) == 64);
constexpr MMMessage<MMListMountPathsForStoreResp> MM_LIST_MOUNT_PATHS_FOR_STORE_RESP{0x200004f3UL};

struct MMGetSharedMountPathListReq {
    MMSRequestHdr hdr;
    char path[1024];
};
static_assert(sizeof(MMGetSharedMountPathListReq) == 1056);
constexpr MMMessage<MMGetSharedMountPathListReq> MM_GET_SHARED_MOUNT_PATH_LIST_REQ{0x20000303UL};

struct MMGetSharedMountPathListResp {
    MMSResponseHdr hdr;
    MMList<KXMAMagneticMountParams> mounts;
};
static_assert(sizeof(MMGetSharedMountPathListResp) == 48);
constexpr MMMessage<MMGetSharedMountPathListResp> MM_GET_SHARED_MOUNT_PATH_LIST_RESP{0x20000304UL};

struct MMGetMountPathsForCopyReq {
    MMSRequestHdr hdr;
    int32_t id;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMGetMountPathsForCopyReq) == 56);
static_assert(offsetof(MMGetMountPathsForCopyReq, reserved3) == 48);
constexpr MMMessage<MMGetMountPathsForCopyReq> MM_GET_MOUNT_PATHS_FOR_COPY_REQ{0x20000366UL};

struct MMGetMountPathsForCopyResp {
    MMSResponseHdr hdr;
    MMList<MMMountPathIdStatusInfo> mountPaths;
    int32_t unread1;
    int32_t unread2;
    int64_t unread3;
};
static_assert(sizeof(MMGetMountPathsForCopyResp) == 64);
constexpr MMMessage<MMGetMountPathsForCopyResp> MM_GET_MOUNT_PATHS_FOR_COPY_RESP{0x20000367UL};

// ---- state and attribute setters (every answer is the header alone) ----

using MMSetMountPathStateBitsReq = MMMountPathPairReq;
constexpr MMMessage<MMSetMountPathStateBitsReq> MM_SET_MOUNT_PATH_STATE_BITS_REQ{0x200000cfUL};
using MMSetMountPathStateBitsResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetMountPathStateBitsResp> MM_SET_MOUNT_PATH_STATE_BITS_RESP{0x200000d0UL};

using MMResetMountPathStateBitsReq = MMMountPathPairReq;
constexpr MMMessage<MMResetMountPathStateBitsReq> MM_RESET_MOUNT_PATH_STATE_BITS_REQ{0x200000d1UL};
using MMResetMountPathStateBitsResp = MMHeaderOnlyResp;
constexpr MMMessage<MMResetMountPathStateBitsResp> MM_RESET_MOUNT_PATH_STATE_BITS_RESP{0x200000d2UL};

struct MMSetMountPathOfflineReq {
    MMSRequestHdr hdr;
    int32_t volumeId;
    int32_t mountPathId;
    int32_t furtherInt;
    int32_t reason;
    int32_t flag;
};
static_assert(sizeof(MMSetMountPathOfflineReq) == 56);
static_assert(offsetof(MMSetMountPathOfflineReq, flag) == 48);
constexpr MMMessage<MMSetMountPathOfflineReq> MM_SET_MOUNT_PATH_OFFLINE_REQ{0x20000262UL};
using MMSetMountPathOfflineResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetMountPathOfflineResp> MM_SET_MOUNT_PATH_OFFLINE_RESP{0x20000263UL};

using MMResetUserAndPasswordReq = MMMountPathPairReq;
constexpr MMMessage<MMResetUserAndPasswordReq> MM_RESET_USER_AND_PASSWORD_REQ{0x20000266UL};
using MMResetUserAndPasswordResp = MMHeaderOnlyResp;
constexpr MMMessage<MMResetUserAndPasswordResp> MM_RESET_USER_AND_PASSWORD_RESP{0x20000267UL};

struct MMDeleteAFAfterPruneReq {
    MMSRequestHdr hdr;
    int64_t archiveFile;
};
static_assert(sizeof(MMDeleteAFAfterPruneReq) == 40);
constexpr MMMessage<MMDeleteAFAfterPruneReq> MM_DELETE_AF_AFTER_PRUNE_REQ{0x20000326UL};
using MMDeleteAFAfterPruneResp = MMHeaderOnlyResp;
// Answered by a response type of its own, not the request type + 1.
constexpr MMMessage<MMDeleteAFAfterPruneResp> MM_DELETE_AF_AFTER_PRUNE_RESP{0x2000029bUL};

using MMSetMountPathMaxDataToWriteMBReq = MMMountPathPairReq;
constexpr MMMessage<MMSetMountPathMaxDataToWriteMBReq> MM_SET_MOUNT_PATH_MAX_DATA_TO_WRITE_MB_REQ{0x200002e6UL};
using MMSetMountPathMaxDataToWriteMBResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetMountPathMaxDataToWriteMBResp> MM_SET_MOUNT_PATH_MAX_DATA_TO_WRITE_MB_RESP{0x200002e7UL};

using MMSetMagReserveSpaceReq = MMMountPathPairReq;
constexpr MMMessage<MMSetMagReserveSpaceReq> MM_SET_MAG_RESERVE_SPACE_REQ{0x200002e8UL};
using MMSetMagReserveSpaceResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetMagReserveSpaceResp> MM_SET_MAG_RESERVE_SPACE_RESP{0x200002e9UL};

struct MMUpdateMountPathAttributeReq {
    MMSRequestHdr hdr;
    int32_t value;
    int32_t bufferedIOOn;
    int32_t bufferedIOOff;
};
static_assert(sizeof(MMUpdateMountPathAttributeReq) == 48);
static_assert(offsetof(MMUpdateMountPathAttributeReq, bufferedIOOff) == 40);
constexpr MMMessage<MMUpdateMountPathAttributeReq> MM_UPDATE_MOUNT_PATH_ATTRIBUTE_REQ{0x200002fdUL};
using MMUpdateMountPathAttributeResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateMountPathAttributeResp> MM_UPDATE_MOUNT_PATH_ATTRIBUTE_RESP{0x200002feUL};

// ---- the magnetic-update notice of a media agent ----

struct MMSendKXMAMagenticUpdateForMP {
    MMSRequestHdr hdr;
    int32_t mountPathId;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMSendKXMAMagenticUpdateForMP) == 56);
static_assert(offsetof(MMSendKXMAMagenticUpdateForMP, mountPathId) == 32);
static_assert(offsetof(MMSendKXMAMagenticUpdateForMP, reserved1) == 36);
static_assert(offsetof(MMSendKXMAMagenticUpdateForMP, reserved2) == 40);
static_assert(offsetof(MMSendKXMAMagenticUpdateForMP, reserved3) == 48);
constexpr MMMessage<MMSendKXMAMagenticUpdateForMP> MM_SEND_KXMA_MAGNETIC_UPDATE_FOR_A_MP{0x200004efUL};
