#pragma once
// The records of the reservation handle's two core exchanges: the data-mover records that the mount
// answer carries (media, drive and library), the drive details the handle builds from them, the
// caller-side parameter records of a reserve-and-mount and of an unreserve-and-unmount, and the
// request/response pairs. Field order and widths are the wire contract with the service.

#include <cstddef>
#include <cstdint>

#include "dedup/MMIdxSIDBStoreInfo.h"
#include "reserve/MMReserveMountVolForDriveReq.h"
#include "session/MMHeaders.h"

// The caller's mount options; passed through to the service (the handle itself uses 1, 2 and 4).
enum MountFlags : int32_t {};
static_assert(sizeof(MountFlags) == 4);

// ---- the data-mover records ----

// The mounted medium as the data mover uses it.
struct REL100MMMediaInfoForDM {
    int32_t mediaId;
    char text2[256];                // -> OML 8
    char text3[300];                // -> OML 5
    int32_t mediaType;              // 10001: the mount path is the mount point
    int32_t value5;
    int32_t value6;
    char text7[80];                 // -> OML 9
    int32_t value8;
    int32_t volumeId;
    int64_t freeSpaceMB;
    int32_t value11;
    int32_t value12;
    int32_t mediaGroupLibraryId;
    int32_t value14;
    int32_t value15;                // -> OML 13, widened
    int64_t value16;
    int32_t value17;                // -> OML 15
    int32_t value18;                // -> OML 7
    char text19[64];
    int32_t value20;
    int32_t value21;                // -> OML 26
    int32_t blockSizeKB;
    int32_t numFilesOnVolume;
    int32_t value24;
    int32_t hardwareCompression;    // 1 when on
    int32_t chunkSizeMB;
    int32_t mountPathId;
    int32_t value28;
    int32_t mountPathType;          // 7: web-storage media
    int32_t value30;
    int32_t value31;
    int32_t mountPathAttributes;
    char volumeName[256];
    char mountPath[256];
    char userName[1024];
    char password[2048];            // run-time data from the service
    int32_t unused37;               // nothing sets or reads it
    int32_t value38;
    int64_t value39;
    int32_t webStorageDeviceTypeId; // -> OML 31
    int32_t value41;                // -> OML 27
    char text42[128];               // -> OML 14
    char text43[1024];              // -> OML 28
    char text44[2048];              // -> OML 29
    char text45[300];               // -> OML 23
    char text46[256];               // -> OML 24
    char text47[80];                // -> OML 25
    int32_t value48;                // -> OML 22
    int32_t value49;
    int32_t value50;
    int32_t encryptionFlags;        // MM_MEDIA_ENC_* bits
    int32_t value52;                // -> OML 11
    int32_t value53;
    int32_t value54;
    int64_t value55;
    int64_t value56;
    char* hardwareEncryptionKey;    // heap text, or null
    char text58[64];
};
static_assert(sizeof(REL100MMMediaInfoForDM) == 8392);
static_assert(offsetof(REL100MMMediaInfoForDM, mediaType) == 560);
static_assert(offsetof(REL100MMMediaInfoForDM, volumeId) == 656);
static_assert(offsetof(REL100MMMediaInfoForDM, freeSpaceMB) == 664);
static_assert(offsetof(REL100MMMediaInfoForDM, value16) == 696);
static_assert(offsetof(REL100MMMediaInfoForDM, mountPathAttributes) == 824);
static_assert(offsetof(REL100MMMediaInfoForDM, volumeName) == 828);
static_assert(offsetof(REL100MMMediaInfoForDM, password) == 2364);
static_assert(offsetof(REL100MMMediaInfoForDM, unused37) == 4412);
static_assert(offsetof(REL100MMMediaInfoForDM, value39) == 4424);
static_assert(offsetof(REL100MMMediaInfoForDM, text42) == 4440);
static_assert(offsetof(REL100MMMediaInfoForDM, encryptionFlags) == 8288);
static_assert(offsetof(REL100MMMediaInfoForDM, value55) == 8304);
static_assert(offsetof(REL100MMMediaInfoForDM, hardwareEncryptionKey) == 8320);

// Media encryption flags (REL100MMMediaInfoForDM::encryptionFlags).
constexpr int32_t MM_MEDIA_ENC_EXPLORER_MAY_READ = 1;
constexpr int32_t MM_MEDIA_ENC_HARDWARE = 2;
constexpr int32_t MM_MEDIA_ENC_VOLUME_HAS_HW_CHUNKS = 4;
constexpr int32_t MM_MEDIA_ENC_CHUNK_MAP_TRAILER = 8;
constexpr int32_t MM_MEDIA_ENC_VOLUME_HAS_HW_TRAILERS = 16;

// Media type whose mount path is its mount point; drive type code that spares the physical unmount.
constexpr int32_t MM_MEDIA_TYPE_MOUNT_PATH = 10001;
constexpr int32_t MM_DRIVE_TYPE_NO_PHYSICAL_UNMOUNT = 10001;
constexpr int32_t MM_MOUNT_PATH_TYPE_WEB_STORAGE = 7;

// The mounted drive as the data mover uses it.
struct MMDriveInfoForDM {
    int32_t driveId;                // -> OML 35, details 3
    char text2[1024];               // -> details 4
    char text3[1024];               // -> details 5
    int32_t value4;
    int32_t typeCode;               // -> OML 18, details 6
    char text6[64];                 // first 15 characters -> details 11
    char text7[32];                 // -> details 12
    int32_t values8to12[5];
    int32_t cachedFileMarks;
    int32_t cachedFileMarkValue;
    char text15[32];
    char text16[32];                // -> OML 34, details 20
    int32_t value17;
    int32_t value18;
    int32_t value19;                // -> details 27
    int32_t values20to22[3];
    int32_t value23;                // -> OML 37, details 22; the tape catalogue request
    int32_t drivePoolId;
    int32_t value25;                // -> OML 36, details 21
    int32_t value26;                // -> OML 33, details 1
    char text27[144];               // -> details 2
    char text28[32];                // -> details 9
    char mountPoint[64];            // -> OML 2, details 8
    int32_t value30;
    int32_t value31;                // -> details 25
    int32_t drivePoolType;          // -> OML 16, details 10
    int32_t value33;
    int32_t value34;                // -> details 26
    char text35[1024];              // first 255 characters -> details 17
    int32_t value36;
    char text37[1024];              // -> OML 21, details 14
    char text38[1024];              // -> OML 19, details 15
    char text39[2048];              // -> OML 20, details 16
    int32_t value40;
    int32_t readThroughput;
    int32_t writeThroughput;
    int64_t totalDataWritten;
    int32_t values44to47[4];
    char text48[64];
};
static_assert(sizeof(MMDriveInfoForDM) == 7776);
static_assert(offsetof(MMDriveInfoForDM, typeCode) == 2056);
static_assert(offsetof(MMDriveInfoForDM, cachedFileMarks) == 2176);
static_assert(offsetof(MMDriveInfoForDM, value23) == 2272);
static_assert(offsetof(MMDriveInfoForDM, text27) == 2288);
static_assert(offsetof(MMDriveInfoForDM, mountPoint) == 2464);
static_assert(offsetof(MMDriveInfoForDM, text35) == 2548);
static_assert(offsetof(MMDriveInfoForDM, text39) == 5624);
static_assert(offsetof(MMDriveInfoForDM, totalDataWritten) == 7688);
static_assert(offsetof(MMDriveInfoForDM, text48) == 7712);

// The library type information inside the library record.
struct MMLibraryTypeInfo2 {
    int32_t values[14];             // the first -> OML 12, details 7
    char text[32];
};
static_assert(sizeof(MMLibraryTypeInfo2) == 88);

// The library of the mounted drive as the data mover uses it.
struct MMLibInfoForDM {
    int32_t libraryId;
    char text2[128];
    char text3[128];
    int32_t value4;
    char text5[144];
    int32_t values6to8[3];
    int32_t value9;                 // -> OML 30
    int32_t values10to13[4];
    int32_t libraryAttributes;      // -> OML 32, details 24
    int32_t extendedLibraryAttributes;  // -> OML 38, details 30
    int32_t value16;
    int32_t value17;                // -> details 28
    int32_t value18;                // -> details 29
    MMLibraryTypeInfo2 typeInfo;
    int32_t values20to23[4];
    char text24[64];
};
static_assert(sizeof(MMLibInfoForDM) == 628);
static_assert(offsetof(MMLibInfoForDM, value9) == 420);
static_assert(offsetof(MMLibInfoForDM, libraryAttributes) == 440);
static_assert(offsetof(MMLibInfoForDM, typeInfo) == 460);
static_assert(offsetof(MMLibInfoForDM, text24) == 564);

// The drive details the handle builds from the data-mover records after every mount (never sent).
struct KXMADriveDetails {
    int32_t value1;
    char text2[144];
    int32_t driveId;
    char text4[1024];
    char text5[1024];
    int32_t typeCode;
    int32_t libraryType;
    char mountPoint[64];
    char text9[32];
    int32_t drivePoolType;
    char text11[16];
    char text12[32];
    int32_t value13;
    char text14[1024];
    char text15[1024];
    char text16[2048];
    char text17[256];
    char text18[768];
    int32_t value19;
    char text20[32];
    int32_t value21;
    int32_t value22;
    int32_t mediaType;
    int32_t libraryAttributes;
    int32_t value25;
    int32_t value26;
    int32_t value27;
    int32_t value28;
    int32_t value29;
    int32_t extendedLibraryAttributes;
    int32_t value31;
    int32_t value32;
};

// ---- the reserve-and-mount exchange ----

// Six ints that the validation and catalogue operations pass through from their callers.
struct AdditionalArgs_t {
    int32_t arg1 = 0;
    int32_t arg2 = 0;
    int32_t arg3 = 0;
    int32_t arg4 = 0;
    int32_t arg5 = 0;
    int32_t arg6 = 0;
};
static_assert(sizeof(AdditionalArgs_t) == 24);

// The parameters of one reserve-and-mount.
struct ReserveMountVol_t {
    char* name = nullptr;           // copied into the request
    char* secondText = nullptr;     // sent unchanged, not copied
    int64_t unused = 0;
    int32_t activeVolume = -1;
    int32_t volumeId = -1;
    int32_t driveId = -1;
    int32_t extraInt1 = -1;
    int32_t extraInt2 = -1;
    MountFlags mountFlags = static_cast<MountFlags>(1);
    bool reserve = false;
    bool mount = false;
    int32_t operationCode = MM_RESERVE_OP_ACTIVE_VOLUME;
    int32_t extraInt3 = -1;
    int32_t eraseFlag = 0;  // the session reads it to choose the receive time-out
    AdditionalArgs_t additionalArgs;
    int32_t extraReserveId = -1;
    char extraReserveText[64] = {};
    int32_t secondReservationValue = 0;
};
static_assert(sizeof(ReserveMountVol_t) == 160);
static_assert(offsetof(ReserveMountVol_t, activeVolume) == 24);
static_assert(offsetof(ReserveMountVol_t, mountFlags) == 44);
static_assert(offsetof(ReserveMountVol_t, operationCode) == 52);
static_assert(offsetof(ReserveMountVol_t, additionalArgs) == 64);
static_assert(offsetof(ReserveMountVol_t, extraReserveText) == 92);
static_assert(offsetof(ReserveMountVol_t, secondReservationValue) == 156);

// The answer to MMReserveMountVolForDriveReq (MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ /
// MM_RESERVE_MOUNT_VOL_FOR_DRIVE_RESP, session/MMMessageTypes.h).
struct REL100MMReserveMountVolForDriveResp {
    MMSResponseHdr hdr;
    REL100MMMediaInfoForDM media;
    MMDriveInfoForDM drive;
    MMLibInfoForDM library;
    int32_t padding;
    MMIdxSIDBStoreInfo store;
    int32_t firstReservationValue;
    int32_t secondReservationValue;
    char verifyText[2048];
    int32_t value10;
    int32_t padding2;
    int64_t value12;
    char* closingText;              // heap text, or null
};
static_assert(sizeof(REL100MMReserveMountVolForDriveResp) == 26760);
static_assert(offsetof(REL100MMReserveMountVolForDriveResp, media) == 32);
static_assert(offsetof(REL100MMReserveMountVolForDriveResp, drive) == 8424);
static_assert(offsetof(REL100MMReserveMountVolForDriveResp, library) == 16200);
static_assert(offsetof(REL100MMReserveMountVolForDriveResp, store) == 16832);
static_assert(offsetof(REL100MMReserveMountVolForDriveResp, firstReservationValue) == 24680);
static_assert(offsetof(REL100MMReserveMountVolForDriveResp, verifyText) == 24688);
static_assert(offsetof(REL100MMReserveMountVolForDriveResp, closingText) == 26752);

// ---- the unreserve-and-unmount exchange ----

// The parameters of one unreserve-and-unmount.
struct UnReserveUnMountVol_t {
    char* name;                     // copied into the request
    char* barcode;                  // copied into the request
    int32_t activeVolume;
    int32_t volumeId;
    int32_t driveId;
    int32_t drivePoolId;
    int32_t extraInt2;
    MountFlags mountFlags;
    bool releaseVolume;
    bool releaseDrive;
    bool unmount;
    bool physicalUnmount;
    int32_t firstReservationValue;
    int32_t secondReservationValue;
    int32_t flags = 0;              // bit 0: the option of the five-argument unmountVol
    bool catalogue = false;
    bool tapeCopy = false;
};
static_assert(sizeof(UnReserveUnMountVol_t) == 64);
static_assert(offsetof(UnReserveUnMountVol_t, mountFlags) == 36);
static_assert(offsetof(UnReserveUnMountVol_t, firstReservationValue) == 44);
static_assert(offsetof(UnReserveUnMountVol_t, catalogue) == 56);

constexpr int32_t MM_UNRESERVE_FLAG_UNMOUNT_OPTION = 1;

struct MMUnreserveUnmountVolFromDriveReq {
    MMSRequestHdr hdr;
    int64_t contextId;
    char* name;                     // heap copy, or null
    int32_t activeVolume;
    int32_t volumeId;
    int32_t driveId;
    int32_t drivePoolId;
    int32_t extraInt2;
    int32_t padding;
    char* barcode;                  // heap copy, or null
    int32_t mountFlags;
    int32_t releaseVolume;
    int32_t releaseDrive;
    int32_t unmount;
    int32_t physicalUnmount;
    int32_t reserved1;
    int64_t reserved2;
    int32_t indexRestore;
    int32_t firstReservationValue;
    int32_t driveOffline;
    int32_t offlineReason;
    int32_t secondReservationValue;
    int32_t catalogue;
    int32_t flags;
    int32_t tapeCopy;
    int64_t reserved3;
};
static_assert(sizeof(MMUnreserveUnmountVolFromDriveReq) == 152);
static_assert(offsetof(MMUnreserveUnmountVolFromDriveReq, name) == 40);
static_assert(offsetof(MMUnreserveUnmountVolFromDriveReq, barcode) == 72);
static_assert(offsetof(MMUnreserveUnmountVolFromDriveReq, mountFlags) == 80);
static_assert(offsetof(MMUnreserveUnmountVolFromDriveReq, reserved2) == 104);
static_assert(offsetof(MMUnreserveUnmountVolFromDriveReq, indexRestore) == 112);
static_assert(offsetof(MMUnreserveUnmountVolFromDriveReq, tapeCopy) == 140);
static_assert(offsetof(MMUnreserveUnmountVolFromDriveReq, reserved3) == 144);
constexpr MMMessage<MMUnreserveUnmountVolFromDriveReq> MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ{0x20000404UL};

struct MMUnreserveUnmountVolFromDriveResp {
    MMSResponseHdr hdr;
    int32_t unmountResult;
    int32_t reserved;
};
static_assert(sizeof(MMUnreserveUnmountVolFromDriveResp) == 40);
constexpr MMMessage<MMUnreserveUnmountVolFromDriveResp> MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_RESP{0x20000405UL};
