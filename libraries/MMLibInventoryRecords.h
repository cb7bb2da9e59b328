#pragma once
// The library object's inventory records: identifying new media (as a whole or by slot), importing
// media, the barcode lists of the ACSLS synchronisation request, and installing and removing drives,
// each request/response pair named beside its records. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "drives/MMDcpRecords.h"
#include "drives/MMDriveRecords.h"
#include "libraries/MMLibRecords.h"
#include "session/MMHeaders.h"

// What the service is to do with newly found media; the service defines the values.
enum IdentifyMediaActions : int32_t {};
static_assert(sizeof(IdentifyMediaActions) == 4);

struct MMIdentifyNewMediaReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t value2 = 0;       // the operation's third argument
    int32_t value1 = 0;       // the operation's first argument
    int32_t action = 0;       // an IdentifyMediaActions
    int32_t count = 0;
    int32_t padding = 0;
};
static_assert(sizeof(MMIdentifyNewMediaReq) == 56);
static_assert(offsetof(MMIdentifyNewMediaReq, value2) == 36);
static_assert(offsetof(MMIdentifyNewMediaReq, value1) == 40);
static_assert(offsetof(MMIdentifyNewMediaReq, action) == 44);
static_assert(offsetof(MMIdentifyNewMediaReq, count) == 48);
constexpr MMMessage<MMIdentifyNewMediaReq> MM_IDENTIFY_NEW_MEDIA_REQ{0x20000043UL};
struct MMIdentifyNewMediaResp {
    MMSResponseHdr hdr;
    int32_t action = 0;
    int32_t count = 0;
};
static_assert(sizeof(MMIdentifyNewMediaResp) == 40);
static_assert(offsetof(MMIdentifyNewMediaResp, count) == 36);
constexpr MMMessage<MMIdentifyNewMediaResp> MM_IDENTIFY_NEW_MEDIA_RESP{0x20000044UL};

struct MMIdentifyNewMediaBySlotIdReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t value2 = 0;       // the operation's second argument
    int32_t value1 = 0;       // the operation's first argument
    int32_t slotCount = 0;
    MMList<int32_t> slots;
};
static_assert(sizeof(MMIdentifyNewMediaBySlotIdReq) == 64);
static_assert(offsetof(MMIdentifyNewMediaBySlotIdReq, slotCount) == 44);
static_assert(offsetof(MMIdentifyNewMediaBySlotIdReq, slots) == 48);
constexpr MMMessage<MMIdentifyNewMediaBySlotIdReq> MM_IDENTIFY_NEW_MEDIA_BY_SLOT_REQ{0x20000212UL};
struct MMIdentifyNewMediaBySlotIdResp {
    MMSResponseHdr hdr;
    int32_t count = 0;
    int32_t padding = 0;
};
static_assert(sizeof(MMIdentifyNewMediaBySlotIdResp) == 40);
constexpr MMMessage<MMIdentifyNewMediaBySlotIdResp> MM_IDENTIFY_NEW_MEDIA_BY_SLOT_RESP{0x20000213UL};

struct MMLibraryImportMediaReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    char* text1 = nullptr;
    char* text2 = nullptr;
};
static_assert(sizeof(MMLibraryImportMediaReq) == 56);
static_assert(offsetof(MMLibraryImportMediaReq, text1) == 40);
static_assert(offsetof(MMLibraryImportMediaReq, text2) == 48);
constexpr MMMessage<MMLibraryImportMediaReq> MM_LIBRARY_IMPORT_MEDIA_REQ{0x20000089UL};
using MMLibraryImportMediaResp = MMLibraryOpResp;
constexpr MMMessage<MMLibraryImportMediaResp> MM_LIBRARY_IMPORT_MEDIA_RESP{0x2000008aUL};

// One barcode of the synchronisation request.
struct MMSyncInfo {
    char barcode[256] = {};
};
static_assert(sizeof(MMSyncInfo) == 256);

struct MMSyncAcslsReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    MMList<MMSyncInfo> barcodes;
};
static_assert(sizeof(MMSyncAcslsReq) == 56);
static_assert(offsetof(MMSyncAcslsReq, libraryId) == 32);
static_assert(offsetof(MMSyncAcslsReq, barcodes) == 40);
using MMSyncAcslsResp = MMLibraryOpResp;

// Marking media scratch and prefetching tapes: the same request under two pairs of types.
constexpr MMMessage<MMSyncAcslsReq> MM_SET_SCRATCH_REQ{0x200002faUL};
constexpr MMMessage<MMSyncAcslsResp> MM_SET_SCRATCH_RESP{0x200002fbUL};
constexpr MMMessage<MMSyncAcslsReq> MM_PREFETCH_TAPES_REQ{0x2000043bUL};
constexpr MMMessage<MMSyncAcslsResp> MM_PREFETCH_TAPES_RESP{0x2000043cUL};

struct MMInstallDriveReq {
    MMSRequestHdr hdr;
    MMSdriveParams drive;
};
static_assert(sizeof(MMInstallDriveReq) == 2608);
static_assert(offsetof(MMInstallDriveReq, drive) == 32);
constexpr MMMessage<MMInstallDriveReq> MM_INSTALL_DRIVE_REQ{0x20000049UL};
struct MMInstallDriveResp {
    MMSResponseHdr hdr;
    int32_t value = 0;        // the service's; not read
    int32_t padding = 0;
};
static_assert(sizeof(MMInstallDriveResp) == 40);
constexpr MMMessage<MMInstallDriveResp> MM_INSTALL_DRIVE_RESP{0x2000004aUL};

struct MMInstallDriveToDrivePoolReq {
    MMSRequestHdr hdr;
    int32_t value = 0;        // the operation's third argument
    MMSdriveParams drive;
};
static_assert(sizeof(MMInstallDriveToDrivePoolReq) == 2616);
static_assert(offsetof(MMInstallDriveToDrivePoolReq, drive) == 36);
constexpr MMMessage<MMInstallDriveToDrivePoolReq> MM_INSTALL_DRIVE_TO_DRIVE_POOL_REQ{0x2000009fUL};
struct MMInstallDriveToDrivePoolResp {
    MMSResponseHdr hdr;
    int32_t driveValue = 0;   // written back into the drive record's first int
    int32_t padding = 0;
};
static_assert(sizeof(MMInstallDriveToDrivePoolResp) == 40);
constexpr MMMessage<MMInstallDriveToDrivePoolResp> MM_INSTALL_DRIVE_TO_DRIVE_POOL_RESP{0x200000a0UL};

struct MMInstallDriveAndDCPReq {
    MMSRequestHdr hdr;
    MMSdriveParams drive;
    MMSDcpParams path;
    int32_t value = 0;        // the operation's third argument
};
static_assert(sizeof(MMInstallDriveAndDCPReq) == 3912);
static_assert(offsetof(MMInstallDriveAndDCPReq, path) == 2608);
static_assert(offsetof(MMInstallDriveAndDCPReq, value) == 3908);
constexpr MMMessage<MMInstallDriveAndDCPReq> MM_INSTALL_DRIVE_AND_DCP_REQ{0x20000178UL};
struct MMInstallDriveAndDCPResp {
    MMSResponseHdr hdr;
    int32_t driveValue = 0;   // written back into the drive record's first int
    int32_t pathValue = 0;    // written back into the control-path record's first int
};
static_assert(sizeof(MMInstallDriveAndDCPResp) == 40);
// The answer's type is not the request's plus one.
constexpr MMMessage<MMInstallDriveAndDCPResp> MM_INSTALL_DRIVE_AND_DCP_RESP{0x2000017aUL};

using MMUninstallDriveReq = MMLibraryIdValueReq;   // 0; the drive
constexpr MMMessage<MMUninstallDriveReq> MM_UNINSTALL_DRIVE_REQ{0x2000004bUL};
using MMUninstallDriveResp = MMLibraryOpResp;
constexpr MMMessage<MMUninstallDriveResp> MM_UNINSTALL_DRIVE_RESP{0x2000004cUL};

struct MMUninstallDriveFromDrivePoolReq {
    MMSRequestHdr hdr;
    int32_t value = 0;        // the operation's second argument
    int32_t driveId = 0;
    int64_t reserved = 0;
};
static_assert(sizeof(MMUninstallDriveFromDrivePoolReq) == 48);
static_assert(offsetof(MMUninstallDriveFromDrivePoolReq, driveId) == 36);
static_assert(offsetof(MMUninstallDriveFromDrivePoolReq, reserved) == 40);
constexpr MMMessage<MMUninstallDriveFromDrivePoolReq> MM_UNINSTALL_DRIVE_FROM_DRIVE_POOL_REQ{0x200000a1UL};
using MMUninstallDriveFromDrivePoolResp = MMLibraryOpResp;
constexpr MMMessage<MMUninstallDriveFromDrivePoolResp> MM_UNINSTALL_DRIVE_FROM_DRIVE_POOL_RESP{0x200000a2UL};

using MMUninstallDriveAndDCPReq = MMLibraryIdValueReq;   // first argument; second argument
constexpr MMMessage<MMUninstallDriveAndDCPReq> MM_UNINSTALL_DRIVE_AND_DCP_REQ{0x2000017bUL};
using MMUninstallDriveAndDCPResp = MMLibraryOpResp;
constexpr MMMessage<MMUninstallDriveAndDCPResp> MM_UNINSTALL_DRIVE_AND_DCP_RESP{0x2000017cUL};
