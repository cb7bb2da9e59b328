/*
 * Pins the byte layout of media agent messages and pairs each layout with the numbers it is sent
 * under. The common head fills bytes 0 to 271, so in replies that have one the payload starts at
 * 272. Lists and command output are held by pointer, and the struct carries only the address. Some
 * replies spell out their fields, while others leave the payload as plain bytes that the caller
 * has filled. Several messages share one struct, and there only the number tells them apart.
 * Padding is part of the layout, and the static asserts break the build when a checked offset or
 * size changes.
 */
#pragma once
// The one-way replies and updates that a media agent's own process sends to the service for disk
// (magnetic) library work, Centera storage, catalogues, snapshots and jobs. Each begins with the reply
// head MMKXMACommonResp unless its comment says otherwise; the values behind the head are the media
// agent's and the service's, carried without interpretation.

#include <cstddef>
#include <cstdint>

#include "disk/MMDevCtrlStatus.h"
// The mount-path entries of RP stores (REL110KXMAMountpathInfo), sent here in an array without being
// looked into, and the disk-library administration job's status (MMMagLibAdminJobStatus), copied whole.
#include "disk/MMMountPathRecords.h"
#include "session/MMHeaders.h"

// ---- file work on mount paths ----

struct REL100MMMagneticResp {
    MMKXMACommonResp head;
    int64_t value1;
    int64_t value2;
    int32_t value3;
    // Four padding bytes come before this member: value3 ends at 292 and a 64-bit member must
    // start on a multiple of 8, so reserved1 sits at 296. An int32_t inserted after value3 would
    // fill that gap and leave these asserts passing, although the bytes sent would have gained a
    // meaning.
    int64_t reserved1;
    int64_t reserved2;
};
static_assert(sizeof(REL100MMMagneticResp) == 312);
static_assert(offsetof(REL100MMMagneticResp, value1) == 272);
static_assert(offsetof(REL100MMMagneticResp, value2) == 280);
static_assert(offsetof(REL100MMMagneticResp, value3) == 288);
static_assert(offsetof(REL100MMMagneticResp, reserved1) == 296);
static_assert(offsetof(REL100MMMagneticResp, reserved2) == 304);
constexpr MMMessage<REL100MMMagneticResp> MM_CREATE_DIR_KXMA_RESP{0x20000452UL};
// Shares its struct with the create-directory reply, so a field changed for one message changes in
// both.
constexpr MMMessage<REL100MMMagneticResp> MM_INIT_VOL_KXMA_RESP{0x2000044dUL};

struct MMMagneticResp {
    MMKXMACommonResp head;
    int32_t value;
    // Names the four bytes that 8-byte alignment would otherwise leave as padding: 272 + 4 + 4 =
    // 280. Dropping it would keep the size but leave those bytes with no member to set them
    // through.
    int32_t reserved;
};
static_assert(sizeof(MMMagneticResp) == 280);
static_assert(offsetof(MMMagneticResp, value) == 272);
static_assert(offsetof(MMMagneticResp, reserved) == 276);
constexpr MMMessage<MMMagneticResp> MM_PATH_EXISTS_KXMA_RESP{0x20000153UL};
constexpr MMMessage<MMMagneticResp> MM_GET_FREE_SPACE_KXMA_RESP{0x20000155UL};

struct MMMagneticDRUResp {
    MMKXMACommonResp head;
    int32_t value1;
    int32_t value2;
    // Held inline, so the path is part of the reply itself; a C string here has room for 255
    // characters and its terminator.
    char path[256];
};
static_assert(sizeof(MMMagneticDRUResp) == 536);
static_assert(offsetof(MMMagneticDRUResp, value1) == 272);
static_assert(offsetof(MMMagneticDRUResp, value2) == 276);
static_assert(offsetof(MMMagneticDRUResp, path) == 280);
constexpr MMMessage<MMMagneticDRUResp> MM_CREATE_DIR_DRU_KXMA_RESP{0x2000033dUL};

struct KXMAMagneticDeleteParams {
    uint32_t value1;
    // Starts at 8, not 4, because of its 64-bit alignment; the four bytes after value1 are
    // padding.
    int64_t value2;
    int32_t value3;
    int32_t value4;
};
static_assert(sizeof(KXMAMagneticDeleteParams) == 24);
static_assert(offsetof(KXMAMagneticDeleteParams, value1) == 0);
static_assert(offsetof(KXMAMagneticDeleteParams, value2) == 8);
static_assert(offsetof(KXMAMagneticDeleteParams, value3) == 16);
static_assert(offsetof(KXMAMagneticDeleteParams, value4) == 20);

struct MMDeleteFileResp {
    MMKXMACommonResp head;
    KXMAMagneticDeleteParams params;
};
static_assert(sizeof(MMDeleteFileResp) == 296);
static_assert(offsetof(MMDeleteFileResp, params) == 272);
constexpr MMMessage<MMDeleteFileResp> MM_DELETE_FILE_KXMA_RESP{0x20000154UL};
// Deleting and pruning report the same parameters, and only the message number says which of the
// two the reply answers.
constexpr MMMessage<MMDeleteFileResp> MM_PRUNE_FILE_KXMA_RESP{0x20000291UL};

struct KXMAMagPruneInfo {
    int32_t value1;
    int32_t value2;
    int32_t value3;
    // The three ints before it end at 12, so four padding bytes move this member to 16. The six
    // ints after it run from 24 to 48, which is already a multiple of 8, so value11 follows
    // without a gap.
    int64_t value4;
    int32_t value5;
    int32_t value6;
    int32_t value7;
    int32_t value8;
    int32_t value9;
    int32_t value10;
    int64_t value11;
};
static_assert(sizeof(KXMAMagPruneInfo) == 56);
static_assert(offsetof(KXMAMagPruneInfo, value2) == 4);
static_assert(offsetof(KXMAMagPruneInfo, value3) == 8);
static_assert(offsetof(KXMAMagPruneInfo, value4) == 16);
static_assert(offsetof(KXMAMagPruneInfo, value5) == 24);
static_assert(offsetof(KXMAMagPruneInfo, value6) == 28);
static_assert(offsetof(KXMAMagPruneInfo, value7) == 32);
static_assert(offsetof(KXMAMagPruneInfo, value8) == 36);
static_assert(offsetof(KXMAMagPruneInfo, value9) == 40);
static_assert(offsetof(KXMAMagPruneInfo, value10) == 44);
static_assert(offsetof(KXMAMagPruneInfo, value11) == 48);

struct MMMagPruneResp {
    MMKXMACommonResp head;
    KXMAMagPruneInfo info;
    int32_t reserved1;
    int32_t reserved2;
    int32_t reserved3;
    // The 56-byte info ends at 328 and the three reserved ints at 340; four padding bytes then
    // bring this member to 344 and the whole reply to 352.
    int64_t reserved4;
};
static_assert(sizeof(MMMagPruneResp) == 352);
static_assert(offsetof(MMMagPruneResp, info) == 272);
static_assert(offsetof(MMMagPruneResp, reserved1) == 328);
static_assert(offsetof(MMMagPruneResp, reserved2) == 332);
static_assert(offsetof(MMMagPruneResp, reserved3) == 336);
static_assert(offsetof(MMMagPruneResp, reserved4) == 344);
constexpr MMMessage<MMMagPruneResp> MM_PRUNE_MAG_FILE_KXMA_RESP{0x200003bdUL};

// ---- the deduplication-store prune ----

struct MMPruneSIDBAFileChunkStatus {
    int32_t value1;
    int32_t value2;
    int64_t value3;
    int32_t value4;
    int32_t value5;
    int32_t value6;
    int32_t value7;
    int32_t value8;
    // The five ints from offset 16 end at 36, so this member is padded to 40 and an entry takes 48
    // bytes. That size is also the array step: entry 2 starts at byte 96.
    int64_t value9;
};
static_assert(sizeof(MMPruneSIDBAFileChunkStatus) == 48);
static_assert(offsetof(MMPruneSIDBAFileChunkStatus, value2) == 4);
static_assert(offsetof(MMPruneSIDBAFileChunkStatus, value3) == 8);
static_assert(offsetof(MMPruneSIDBAFileChunkStatus, value4) == 16);
static_assert(offsetof(MMPruneSIDBAFileChunkStatus, value5) == 20);
static_assert(offsetof(MMPruneSIDBAFileChunkStatus, value6) == 24);
static_assert(offsetof(MMPruneSIDBAFileChunkStatus, value7) == 28);
static_assert(offsetof(MMPruneSIDBAFileChunkStatus, value8) == 32);
static_assert(offsetof(MMPruneSIDBAFileChunkStatus, value9) == 40);

struct MMPruneSIDBMountPathStatus {
    int32_t value1;
    int32_t value2;
    // With 4-byte alignment throughout, entries pack at 12 bytes with no padding, so entry 2
    // starts at byte 24.
    int32_t value3;
};
static_assert(sizeof(MMPruneSIDBMountPathStatus) == 12);
static_assert(offsetof(MMPruneSIDBMountPathStatus, value2) == 4);
static_assert(offsetof(MMPruneSIDBMountPathStatus, value3) == 8);

struct MMPruneSIDBRsp {
    MMKXMACommonResp head;
    // This list and the next have separate counts and arrays; nothing in the type pairs a chunk
    // with the mount path at the same index. Each list takes 16 bytes, with its array pointer 8
    // bytes in.
    MMList<MMPruneSIDBAFileChunkStatus> chunks;
    MMList<MMPruneSIDBMountPathStatus> mountPaths;
    int32_t value1;
    int32_t value2;
    int32_t reserved1;
    // Starts at 320 because reserved1 ends at 316 and the 64-bit member needs a multiple of 8.
    int64_t reserved2;
    int64_t reserved3;
    int64_t reserved4;
};
static_assert(sizeof(MMPruneSIDBRsp) == 344);
static_assert(offsetof(MMPruneSIDBRsp, chunks) == 272);
static_assert(offsetof(MMPruneSIDBRsp, chunks.items) == 280);
static_assert(offsetof(MMPruneSIDBRsp, mountPaths) == 288);
static_assert(offsetof(MMPruneSIDBRsp, mountPaths.items) == 296);
static_assert(offsetof(MMPruneSIDBRsp, value1) == 304);
static_assert(offsetof(MMPruneSIDBRsp, value2) == 308);
static_assert(offsetof(MMPruneSIDBRsp, reserved1) == 312);
static_assert(offsetof(MMPruneSIDBRsp, reserved2) == 320);
static_assert(offsetof(MMPruneSIDBRsp, reserved3) == 328);
static_assert(offsetof(MMPruneSIDBRsp, reserved4) == 336);
constexpr MMMessage<MMPruneSIDBRsp> MM_PRUNE_SIDB_KXMA_RESP{0x20000455UL};

// ---- updates the media agent sends unasked ----

// Built whole by the caller and sent unchanged: no head is filled.
struct MM_GRCGetSharedMAResp {
    // A plain byte array would have an alignment of 1; alignas(8) lets the block hold 64-bit
    // values and pointers at their natural offsets. As 304 is a multiple of 8, the alignment adds
    // no bytes at the end. Writing a common head here would overwrite the first 272 bytes of the
    // caller's content.
    alignas(8) unsigned char content[304];
};
static_assert(sizeof(MM_GRCGetSharedMAResp) == 304);
constexpr MMMessage<MM_GRCGetSharedMAResp> MM_UPDATE_GRC_SHARED_MA_INFO{0x20000422UL};

// The media agent's mount paths; no head.
struct REL110MMMagneticConfig {
    char name[256];
    // An entry is 4224 bytes with its texts inline, so three mount paths need an array of 12672
    // bytes outside this struct. The struct's own 272 bytes are the name plus the list, and only
    // equal the head's size by coincidence.
    MMList<REL110KXMAMountpathInfo> mountPaths;
};
static_assert(sizeof(REL110MMMagneticConfig) == 272);
static_assert(offsetof(REL110MMMagneticConfig, mountPaths) == 256);
static_assert(offsetof(REL110MMMagneticConfig, mountPaths.items) == 264);
constexpr MMMessage<REL110MMMagneticConfig> MM_UPDATE_MAGNETIC_CONFIG{0x20000496UL};

// ---- replies that complete a disk mount, unmount or flush (the caller holds the session lock) ----

struct MMMagneticMountResp {
    MMKXMACommonResp head;
    char mountText[256];
    int32_t reserved1;
    int32_t reserved2;
    int32_t value1;
    int32_t value2;
    // Runs from 544 to 556; the head's 8-byte alignment then rounds the reply up to 560.
    MMDevCtrlStatusKXMAResp devCtrlStatus;
};
static_assert(sizeof(MMMagneticMountResp) == 560);
static_assert(offsetof(MMMagneticMountResp, mountText) == 272);
static_assert(offsetof(MMMagneticMountResp, reserved1) == 528);
static_assert(offsetof(MMMagneticMountResp, reserved2) == 532);
static_assert(offsetof(MMMagneticMountResp, value1) == 536);
static_assert(offsetof(MMMagneticMountResp, value2) == 540);
static_assert(offsetof(MMMagneticMountResp, devCtrlStatus) == 544);
// This constant and the next use one struct: the selector picks the number, not the layout.
constexpr MMMessage<MMMagneticMountResp> MM_MOUNT_MAGNETIC_VOL_KXMA_RESP{0x20000292UL};
// The reply's selector set.
constexpr MMMessage<MMMagneticMountResp> MM_MOUNT_MAGNETIC_VOL_KXMA_RESP_ALT{0x20000293UL};

// The three flags of the device-controller status, in the order of the sender's bool arguments.
static_assert(offsetof(MMDevCtrlStatusKXMAResp, first) == 0);
// For example, set(true, false, true) stores 1, 0, 1 at offsets 0, 4 and 8. In a mount reply these
// land at 544, 548 and 552, in an unmount reply at 280, 284 and 288. Reordering the members would
// swap the meaning of the flags without changing the size.
static_assert(offsetof(MMDevCtrlStatusKXMAResp, second) == 4);
static_assert(offsetof(MMDevCtrlStatusKXMAResp, third) == 8);

// Whether an unmount is part of a larger operation; only 0 (not part of one) is told apart.
enum MountPartOfOperation : int32_t {
    // The underlying type is fixed, so any int32_t may be converted to this enum: 5 is a valid
    // value although it has no name. Test against this constant, since a switch over named values
    // would miss the non-zero ones.
    MOUNT_NOT_PART_OF_OPERATION = 0,
};

struct MMMagneticUnMountResp {
    MMKXMACommonResp head;
    int32_t reserved1;
    int32_t reserved2;
    // Sits at 280 here but at 544 in the mount reply, which has a text and two more ints before
    // it, so reach it by member and not by a shared offset.
    MMDevCtrlStatusKXMAResp devCtrlStatus;
};
static_assert(sizeof(MMMagneticUnMountResp) == 296);
static_assert(offsetof(MMMagneticUnMountResp, reserved1) == 272);
static_assert(offsetof(MMMagneticUnMountResp, reserved2) == 276);
static_assert(offsetof(MMMagneticUnMountResp, devCtrlStatus) == 280);
// An unmount not part of an operation, and one part of one.
constexpr MMMessage<MMMagneticUnMountResp> MM_UNMOUNT_MAGNETIC_VOL_KXMA_RESP{0x20000299UL};
// The numbers run against the order of the enum: value 0 goes with 0x20000299, and a non-zero
// value with the lower 0x20000298.
constexpr MMMessage<MMMagneticUnMountResp> MM_UNMOUNT_MAGNETIC_VOL_PART_KXMA_RESP{0x20000298UL};

// Laid out as MMMagneticResp; nothing behind the head is set.
using MMMagneticFlushContentsResp = MMMagneticResp;
// As an alias this is the very type used for the path-exists and free-space replies, so overloads
// and template specialisations cannot tell a flush reply from those; the message number has to.
static_assert(sizeof(MMMagneticFlushContentsResp) == 280);
static_assert(offsetof(MMMagneticFlushContentsResp, value) == 272);
static_assert(offsetof(MMMagneticFlushContentsResp, reserved) == 276);
constexpr MMMessage<MMMagneticFlushContentsResp> MM_FLUSH_MAGNETIC_CONTENTS_KXMA_RESP{0x2000029eUL};

// ---- DRU mount-path lock ----

struct MMLockUnlockDRUMountPathKXMAResp {
    MMKXMACommonResp head;
    // Fill these members by name. Arguments 1, 2, 3, 4 must be stored as 4, 1, 2, 3, and since the
    // four are all int32_t, a positional mix-up would compile and keep the size at 288.
    int32_t value4;  // the reply's fourth int travels first
    int32_t value1;
    int32_t value2;
    int32_t value3;
};
static_assert(sizeof(MMLockUnlockDRUMountPathKXMAResp) == 288);
static_assert(offsetof(MMLockUnlockDRUMountPathKXMAResp, value4) == 272);
static_assert(offsetof(MMLockUnlockDRUMountPathKXMAResp, value1) == 276);
static_assert(offsetof(MMLockUnlockDRUMountPathKXMAResp, value2) == 280);
static_assert(offsetof(MMLockUnlockDRUMountPathKXMAResp, value3) == 284);
constexpr MMMessage<MMLockUnlockDRUMountPathKXMAResp> MM_LOCK_UNLOCK_DRU_MOUNT_PATH_KXMA_RESP{0x2000033eUL};

// ---- Centera storage ----

// A content address (CClip) with its number.
struct KXMACenteraCClip {
    int32_t value;
    // Inline text, so a clip is a flat block of 260 bytes. Its alignment is only 4, which lets
    // several clips follow each other without gaps.
    char address[256];
};
static_assert(sizeof(KXMACenteraCClip) == 260);
static_assert(offsetof(KXMACenteraCClip, address) == 4);

struct KXMACenteraCClipLong {
    // The 64-bit number moves the address from offset 4 to 8 and raises the alignment to 8, so
    // this cannot stand in for a KXMACenteraCClip in memory.
    int64_t value;
    char address[256];
};
static_assert(sizeof(KXMACenteraCClipLong) == 264);
static_assert(offsetof(KXMACenteraCClipLong, address) == 8);

struct KXMACenteraMountPathParams {
    // The wrapper adds no bytes; it gives the mount-path list an element type of its own, to which
    // fields could be added without touching the other users of a clip.
    KXMACenteraCClip clip;
};
static_assert(sizeof(KXMACenteraMountPathParams) == 260);

struct KXMACenteraVolumeParams {
    KXMACenteraCClip clip1;
    KXMACenteraCClip clip2;
};
static_assert(sizeof(KXMACenteraVolumeParams) == 520);
static_assert(offsetof(KXMACenteraVolumeParams, clip2) == 260);

struct KXMACenteraArchFileParams {
    KXMACenteraCClip clip1;
    KXMACenteraCClip clip2;
    KXMACenteraCClip clip3;
    // Three clips end at 780, and the 8-byte alignment of this member moves it to 784. With its
    // 264 bytes the entry comes to 1048.
    KXMACenteraCClipLong clipLong;
};
static_assert(sizeof(KXMACenteraArchFileParams) == 1048);
static_assert(offsetof(KXMACenteraArchFileParams, clip2) == 260);
static_assert(offsetof(KXMACenteraArchFileParams, clip3) == 520);
static_assert(offsetof(KXMACenteraArchFileParams, clipLong) == 784);

struct MMCreateCenteraMountPathResp {
    MMKXMACommonResp head;
    int32_t value1;
    int32_t value2;
    int64_t value3;
    KXMACenteraCClip clip;
    // The clip starts at 288 and ends at 548, so four padding bytes precede this member at 552.
    int64_t value4;
};
static_assert(sizeof(MMCreateCenteraMountPathResp) == 560);
static_assert(offsetof(MMCreateCenteraMountPathResp, value1) == 272);
static_assert(offsetof(MMCreateCenteraMountPathResp, value2) == 276);
static_assert(offsetof(MMCreateCenteraMountPathResp, value3) == 280);
static_assert(offsetof(MMCreateCenteraMountPathResp, clip) == 288);
static_assert(offsetof(MMCreateCenteraMountPathResp, value4) == 552);
constexpr MMMessage<MMCreateCenteraMountPathResp> MM_CREATE_CENTERA_MOUNT_PATH_KXMA_RESP{0x2000033fUL};

struct MMCreateCenteraVolumeResp {
    MMKXMACommonResp head;
    KXMACenteraCClip clip1;
    // Follows the first clip directly: 272 + 260 = 532. The pair has the same order and spacing as
    // KXMACenteraVolumeParams, but is declared separately, so a change there does not reach this
    // reply.
    KXMACenteraCClip clip2;
};
static_assert(sizeof(MMCreateCenteraVolumeResp) == 792);
static_assert(offsetof(MMCreateCenteraVolumeResp, clip1) == 272);
static_assert(offsetof(MMCreateCenteraVolumeResp, clip2) == 532);
constexpr MMMessage<MMCreateCenteraVolumeResp> MM_CREATE_CENTERA_VOLUME_KXMA_RESP{0x20000281UL};

struct MMDeleteCenteraCClipsResp {
    MMKXMACommonResp head;
    // The three lists have different entry sizes, 260, 520 and 1048 bytes, and counts of their
    // own. Two volumes, for instance, take 1040 bytes of entries, whatever the other lists hold.
    MMList<KXMACenteraMountPathParams> mountPaths;
    MMList<KXMACenteraVolumeParams> volumes;
    MMList<KXMACenteraArchFileParams> archFiles;
};
static_assert(sizeof(MMDeleteCenteraCClipsResp) == 320);
static_assert(offsetof(MMDeleteCenteraCClipsResp, mountPaths) == 272);
static_assert(offsetof(MMDeleteCenteraCClipsResp, mountPaths.items) == 280);
static_assert(offsetof(MMDeleteCenteraCClipsResp, volumes) == 288);
static_assert(offsetof(MMDeleteCenteraCClipsResp, volumes.items) == 296);
static_assert(offsetof(MMDeleteCenteraCClipsResp, archFiles) == 304);
static_assert(offsetof(MMDeleteCenteraCClipsResp, archFiles.items) == 312);
constexpr MMMessage<MMDeleteCenteraCClipsResp> MM_DELETE_CENTERA_CCLIPS_KXMA_RESP{0x20000282UL};

// ---- jobs ----

struct MMMagLibAdminKXMAResp {
    MMKXMACommonResp head;
    // Embedded whole, 64 bytes from 272 to 336. The service's own administration response embeds
    // the same record, so a change to it alters both messages.
    MMMagLibAdminJobStatus jobStatus;
};
static_assert(sizeof(MMMagLibAdminKXMAResp) == 336);
static_assert(offsetof(MMMagLibAdminKXMAResp, jobStatus) == 272);
constexpr MMMessage<MMMagLibAdminKXMAResp> MM_MAG_LIB_ADMIN_KXMA_RESP{0x2000038dUL};

struct MMExecutePrePostCmdResp {
    MMKXMACommonResp head;
    int64_t value;
    int32_t result;
    int32_t errorCode;
    // The struct has no destructor, so it never releases this buffer itself. Copying the struct
    // copies the address, and both copies then refer to the same text; take care that it is freed
    // only once.
    char* output;  // heap copy of the command's output
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMExecutePrePostCmdResp) == 312);
static_assert(offsetof(MMExecutePrePostCmdResp, value) == 272);
static_assert(offsetof(MMExecutePrePostCmdResp, result) == 280);
static_assert(offsetof(MMExecutePrePostCmdResp, errorCode) == 284);
static_assert(offsetof(MMExecutePrePostCmdResp, output) == 288);
static_assert(offsetof(MMExecutePrePostCmdResp, reserved1) == 296);
static_assert(offsetof(MMExecutePrePostCmdResp, reserved2) == 300);
static_assert(offsetof(MMExecutePrePostCmdResp, reserved3) == 304);
constexpr MMMessage<MMExecutePrePostCmdResp> MM_EXECUTE_PRE_POST_CMD_KXMA_RESP{0x20000458UL};

// ---- replies whose record the caller builds: the head is filled here, the rest travels as built ----

// A reply of `Size` bytes that the caller builds: the head, then what the caller filled.
template <size_t Size>
struct MMKXMACallerBuiltReply {
    MMKXMACommonResp head;
    // Size counts the whole reply, head included, so 304 leaves 32 bytes here. It must exceed 272:
    // a smaller value would wrap around in the unsigned subtraction. It must also be a multiple of
    // 8, because the head's alignment rounds the struct up; a Size of 300 would produce 304 bytes
    // and fail a matching assert.
    unsigned char content[Size - sizeof(MMKXMACommonResp)];
};

using MMMagLibVolReconKXMAResp = MMKXMACallerBuiltReply<304>;
static_assert(sizeof(MMMagLibVolReconKXMAResp) == 304);
constexpr MMMessage<MMMagLibVolReconKXMAResp> MM_MAG_LIB_VOL_RECON_KXMA_RESP{0x200003b8UL};

// A catalogue status of 10001 is answered under its own message type.
constexpr int32_t MM_TAPE_CATALOG_KXMA_ALT_STATUS = 10001;
// Spelled out instead of using MMKXMACallerBuiltReply because one field inside the caller's bytes
// has to be readable by name.
struct MMTapeCatalogKXMAResp {
    MMKXMACommonResp head;
    unsigned char content1[2060];
    // The 2060 bytes before it exist to place this int at 272 + 2060 = 2332. Changing either
    // content array moves the status or the total of 2360.
    int32_t catalogStatus;
    unsigned char content2[24];
};
static_assert(sizeof(MMTapeCatalogKXMAResp) == 2360);
static_assert(offsetof(MMTapeCatalogKXMAResp, catalogStatus) == 2332);
constexpr MMMessage<MMTapeCatalogKXMAResp> MM_TAPE_CATALOG_KXMA_RESP{0x200003cfUL};
// Used for a catalogStatus of 10001; the bytes are laid out as in the reply above, so the receiver
// must accept both numbers for one struct.
constexpr MMMessage<MMTapeCatalogKXMAResp> MM_TAPE_CATALOG_KXMA_RESP_ALT{0x200003ccUL};

using MM_SMSnapShotActionKXMAResp = MMKXMACallerBuiltReply<288>;
static_assert(sizeof(MM_SMSnapShotActionKXMAResp) == 288);
constexpr MMMessage<MM_SMSnapShotActionKXMAResp> MM_SNAPSHOT_ACTION_KXMA_RESP{0x200003a3UL};

using MM_SProvManageLUNKXMAResp = MMKXMACallerBuiltReply<608>;
static_assert(sizeof(MM_SProvManageLUNKXMAResp) == 608);
constexpr MMMessage<MM_SProvManageLUNKXMAResp> MM_SPROV_OP_KXMA_RESP{0x20000483UL};

using MM_SMVolSnapOpKXMAResp = MMKXMACallerBuiltReply<512>;
static_assert(sizeof(MM_SMVolSnapOpKXMAResp) == 512);
constexpr MMMessage<MM_SMVolSnapOpKXMAResp> MM_VOL_SNAP_OP_KXMA_RESP{0x200003c4UL};

using MM_SMVolSnapOpKXMAResp2 = MMKXMACallerBuiltReply<640>;
// Leaves 368 content bytes where the first snapshot-operation reply has 240. The two are distinct
// types with distinct numbers, so a record built for one must not be sent as the other.
static_assert(sizeof(MM_SMVolSnapOpKXMAResp2) == 640);
constexpr MMMessage<MM_SMVolSnapOpKXMAResp2> MM_VOL_SNAP_OP_KXMA_RESP2{0x2000041fUL};

using MMKXMARoboDumpDirInfoResp = MMKXMACallerBuiltReply<280>;
static_assert(sizeof(MMKXMARoboDumpDirInfoResp) == 280);
constexpr MMMessage<MMKXMARoboDumpDirInfoResp> MM_ROBODUMP_COPY_KXMA_RESP{0x2000040cUL};

using MM_SMDFMReportInfoOpKXMAResp = MMKXMACallerBuiltReply<416>;
static_assert(sizeof(MM_SMDFMReportInfoOpKXMAResp) == 416);
constexpr MMMessage<MM_SMDFMReportInfoOpKXMAResp> MM_DFM_DATASET_OP_KXMA_RESP{0x2000046bUL};

using MM_SMPruneDataSetAndMemberResp = MMKXMACallerBuiltReply<424>;
// The aliases of the template differ in Size, which is what makes them separate types. Giving a
// new reply a Size already in use would make both names mean the same type.
static_assert(sizeof(MM_SMPruneDataSetAndMemberResp) == 424);
constexpr MMMessage<MM_SMPruneDataSetAndMemberResp> MM_PRUNE_DATASET_OP_KXMA_RESP{0x200004bdUL};

// A copy-deletion clean-up reply is never sent; only its head is known.
struct MMKXMACopyDeletionCleanupResp {
    MMKXMACommonResp head;
};
