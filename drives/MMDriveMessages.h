#pragma once
// Request and response records of the drive class. Field order and widths are the wire contract with
// the service.

#include <cstddef>
#include <cstdint>

#include "config/MMSdriveThresholds.h"
#include "drives/MMDriveRecords.h"
#include "session/MMHeaders.h"

// Message types (the response to each request is the request type + 1).
constexpr unsigned long MM_GET_DRIVE_INFO_REQ = 0x2000002bUL;
constexpr unsigned long MM_GET_DRIVE_INFO_RESP = 0x2000002cUL;
constexpr unsigned long MM_MARK_DRIVE_STATE_REQ = 0x2000002dUL;
constexpr unsigned long MM_RESET_DRIVE_COUNTERS_REQ = 0x2000002fUL;
constexpr unsigned long MM_UPDATE_DRIVE_COUNTERS_REQ = 0x20000087UL;
constexpr unsigned long MM_RESET_DRIVE_REQ = 0x20000097UL;
constexpr unsigned long MM_GET_DRIVE_LIST_BY_HOST_REQ = 0x200000cdUL;
constexpr unsigned long MM_MARK_DRIVE_STATE_BROKEN_REQ = 0x200000edUL;
constexpr unsigned long MM_SET_DRV_SERIAL_NO_REQ = 0x20000192UL;
constexpr unsigned long MM_SET_DRV_ALIAS_REQ = 0x20000198UL;
constexpr unsigned long MM_SET_DRV_FIRMWARE_REQ = 0x200001c6UL;
constexpr unsigned long MM_SET_DRV_WWN_REQ = 0x200001ccUL;
constexpr unsigned long MM_SET_PRIVATE_DATA_REQ = 0x20000222UL;
constexpr unsigned long MM_UPDATE_DRIVE_INFO_REQ = 0x20000226UL;
constexpr unsigned long MM_SET_DRIVE_NEEDS_CLEANING_REQ = 0x20000247UL;
constexpr unsigned long MM_DATA_TRANSFERRED_INFO_REQ = 0x200002a1UL;
constexpr unsigned long MM_SET_DRIVE_SOFT_STATE_REQ = 0x200002ccUL;
constexpr unsigned long MM_SET_DRIVE_CONTROLLER_USER_ENABLED_REQ = 0x200002e4UL;
constexpr unsigned long MM_SCSI2_RELEASE_RESET_REQ = 0x2000031aUL;
constexpr unsigned long MM_SET_DRIVE_CONTROLLER_ACCESSIBLE_STATUS_REQ = 0x2000032cUL;
constexpr unsigned long MM_GET_DRIVE_LIST_EX_REQ = 0x20000342UL;

// The answer of every drive setter and state change: the response header alone.
using MMDriveOpResp = MMHeaderOnlyResp;
static_assert(sizeof(MMDriveOpResp) == 32);

// ---- the drive record ----

struct MMGetDriveInfoReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    int32_t passThrough = 0;   // the service's; the accessors send -1
};
static_assert(sizeof(MMGetDriveInfoReq) == 40);

struct MMGetDriveInfoResp {
    MMSResponseHdr hdr;
    int32_t mediaId = 0;
    char driveName[1024] = {};
    char driveAliasName[1024] = {};
    MMSdriveThresholds counters;
    MMSdriveThresholds thresholds;
    char libraryName[128] = {};
    char libraryAliasName[128] = {};
    int32_t value1 = 0;            // the service's; not returned
    char manufacturer[16] = {};
    char model[32] = {};
    char description[64] = {};
    char serialNumber[32] = {};
    char WWN[64] = {};
    char scsiAddress[32] = {};
    char accessPath[64] = {};
    int32_t driveNumber = 0;
    int32_t value2 = 0;            // the service's; not read
    MMList<MMSRecordFormats> formats;   // a negative count is read as none
    int32_t broken = 0;
    int32_t enabled = 0;
    int32_t flag1 = 0;             // the service's; not returned
    int32_t cleaningRequired = 0;
    int32_t value3 = 0;            // the service's; not read
    int32_t offlineReason = 0;
    int32_t softState = 0;
    char GUID[33] = {};
    char alignment[3] = {};
    int32_t attribute = 0;
    char privateData[256] = {};
    int32_t value4 = 0;            // the service's; not read
    int32_t occupied = 0;
};
static_assert(sizeof(MMGetDriveInfoResp) == 3152);
static_assert(offsetof(MMGetDriveInfoResp, mediaId) == 32);
static_assert(offsetof(MMGetDriveInfoResp, counters) == 2084);
static_assert(offsetof(MMGetDriveInfoResp, thresholds) == 2156);
static_assert(offsetof(MMGetDriveInfoResp, libraryName) == 2228);
static_assert(offsetof(MMGetDriveInfoResp, manufacturer) == 2488);
static_assert(offsetof(MMGetDriveInfoResp, scsiAddress) == 2696);
static_assert(offsetof(MMGetDriveInfoResp, driveNumber) == 2792);
static_assert(offsetof(MMGetDriveInfoResp, formats) == 2800);
static_assert(offsetof(MMGetDriveInfoResp, broken) == 2816);
static_assert(offsetof(MMGetDriveInfoResp, softState) == 2840);
static_assert(offsetof(MMGetDriveInfoResp, GUID) == 2844);
static_assert(offsetof(MMGetDriveInfoResp, attribute) == 2880);
static_assert(offsetof(MMGetDriveInfoResp, privateData) == 2884);
static_assert(offsetof(MMGetDriveInfoResp, occupied) == 3144);

// ---- states and counters ----

// A drive id (or path id) and one value: the layout of the state changes and of several setters.
struct MMDriveIdValueReq {
    MMSRequestHdr hdr;
    int32_t id = 0;
    int32_t value = 0;
};
static_assert(sizeof(MMDriveIdValueReq) == 40);

using MMMarkDriveStateReq = MMDriveIdValueReq;          // drive id; 1 online, 0 offline
using MMMarkDriveStateBrokenReq = MMDriveIdValueReq;    // drive id; 1 broken, 0 not
using MMResetDriveCountersReq = MMDriveIdValueReq;      // drive id; flag
using MMResetDriveReq = MMDriveIdValueReq;              // drive id; the caller's value
using MMSetDriveNeedsCleaningReq = MMDriveIdValueReq;   // drive id; padding
using MMSetDriveControllerUserEnabledReq = MMDriveIdValueReq;  // path id; 1 enabled, 0 disabled
using MMScsi2ReleaseResetReq = MMDriveIdValueReq;       // the caller's two values

using MMMarkDriveStateResp = MMDriveOpResp;
using MMMarkDriveStateBrokenResp = MMDriveOpResp;
using MMSetDriveSoftStateResp = MMDriveOpResp;
using MMResetDriveCountersResp = MMDriveOpResp;
using MMResetDriveResp = MMDriveOpResp;
using MMUpdateDriveCountersResp = MMDriveOpResp;

struct MMSetDriveSoftStateReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    int32_t softState = 0;
    int32_t offlineReason = 0;    // a DriveOfflineReasons value, passed through
    int32_t padding = 0;
};
static_assert(sizeof(MMSetDriveSoftStateReq) == 48);

// The error counts accumulated since the last send.
struct MMUpdateDriveCountersReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    int32_t counters[6] = {};
    int32_t padding = 0;
};
static_assert(sizeof(MMUpdateDriveCountersReq) == 64);
static_assert(offsetof(MMUpdateDriveCountersReq, counters) == 36);

// ---- lists ----

struct MMGetDriveListByHostReq {
    MMSRequestHdr hdr;
    char* hostName = nullptr;     // null for all hosts
};
static_assert(sizeof(MMGetDriveListByHostReq) == 40);

struct MMGetDriveListByHostResp {
    MMSResponseHdr hdr;
    MMList<MMDriveInfo> drives;
};
static_assert(sizeof(MMGetDriveListByHostResp) == 48);

// One entry of the extended drive list.
struct MMDriveInfoEx {
    int32_t driveId = 0;
    int32_t value1 = 0;
    char driveName[1024] = {};
    char driveAliasName[1024] = {};
    MMSdriveThresholds counters;
    MMSdriveThresholds thresholds;
    char libraryName[128] = {};
    char libraryAliasName[128] = {};
    char manufacturer[16] = {};
    char model[32] = {};
    char description[64] = {};
    char serialNumber[32] = {};
    char WWN[64] = {};
    int32_t value2 = 0;
    int32_t flag1 = 0;
    int32_t flag2 = 0;
    int32_t flag3 = 0;
    int32_t value3 = 0;
    int32_t flag4 = 0;
    char GUID[33] = {};
    char alignment[3] = {};
    int32_t value4 = 0;
    char privateData[256] = {};
    int32_t value5 = 0;           // not copied into a caller's list
    int32_t value6 = 0;
};
static_assert(sizeof(MMDriveInfoEx) == 2992);
static_assert(offsetof(MMDriveInfoEx, counters) == 2056);
static_assert(offsetof(MMDriveInfoEx, value2) == 2664);
static_assert(offsetof(MMDriveInfoEx, flag4) == 2684);
static_assert(offsetof(MMDriveInfoEx, GUID) == 2688);
static_assert(offsetof(MMDriveInfoEx, value4) == 2724);
static_assert(offsetof(MMDriveInfoEx, privateData) == 2728);
static_assert(offsetof(MMDriveInfoEx, value5) == 2984);

using MMGetDriveListExReq = MMHeaderOnlyReq;
static_assert(sizeof(MMGetDriveListExReq) == 32);

struct MMGetDriveListExResp {
    MMSResponseHdr hdr;
    MMList<MMDriveInfoEx> drives;
};
static_assert(sizeof(MMGetDriveListExResp) == 48);

// ---- setters ----

// A drive id and a text field of N characters (terminator included).
template <size_t N>
struct MMDriveTextReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    char text[N] = {};
};

using MMSetDrvSerialNoReq = MMDriveTextReq<32>;
using MMSetDrvAliasReq = MMDriveTextReq<1024>;
using MMSetDrvFirmwareReq = MMDriveTextReq<32>;
using MMSetDrvWWNReq = MMDriveTextReq<64>;
static_assert(sizeof(MMSetDrvSerialNoReq) == 72);
static_assert(sizeof(MMSetDrvAliasReq) == 1064);
static_assert(sizeof(MMSetDrvWWNReq) == 104);
static_assert(offsetof(MMSetDrvAliasReq, text) == 36);

using MMSetDrvSerialNoResp = MMDriveOpResp;
using MMSetDrvAliasResp = MMDriveOpResp;
using MMSetDrvFirmwareResp = MMDriveOpResp;
using MMSetDrvWWNResp = MMDriveOpResp;
using MMUpdateDriveInfoResp = MMDriveOpResp;
using MMSetDriveNeedsCleaningResp = MMDriveOpResp;
using MMSetDriveControllerUserEnabledResp = MMDriveOpResp;
using MMScsi2ReleaseResetResp = MMDriveOpResp;
using MMSetDriveControllerAccessibleStatusResp = MMDriveOpResp;

struct MMUpdateDriveInfoReq {
    MMSRequestHdr hdr;
    MMSdriveParams params;
};
static_assert(sizeof(MMUpdateDriveInfoReq) == 2608);

struct MMSetDriveControllerAccessibleStatusReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
    int32_t status = 0;
    int32_t reason = 0;           // a DriveControllerOfflineReasons value, passed through
    int32_t zero = 0;
};
static_assert(sizeof(MMSetDriveControllerAccessibleStatusReq) == 48);
