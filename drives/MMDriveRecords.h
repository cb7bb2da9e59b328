#pragma once
// Drive records shared with other classes: the drive parameter record, the drive list entry, the
// recording-format entry, the private-data and data-transferred exchanges and the offline reasons.
// Field order and widths are the wire contract with the service.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// Why a drive is offline. The service defines the values; the library passes them through unchanged.
enum DriveOfflineReasons : int32_t {};
static_assert(sizeof(DriveOfflineReasons) == 4);

// Why a drive control path is offline; defined by the service as well.
enum DriveControllerOfflineReasons : int32_t {};
static_assert(sizeof(DriveControllerOfflineReasons) == 4);

// A drive's parameters as the caller fills them for an update or an install.
struct MMSdriveParams {
    char driveName[1024] = {};
    char driveAliasName[1024] = {};
    char manufacturer[16] = {};
    char model[32] = {};
    char description[64] = {};
    char serialNumber[32] = {};
    char WWN[64] = {};
    char text[16] = {};          // the service's; passed through
    int32_t value1 = 0;          // the service's; passed through
    int32_t value2 = 0;          // the service's; passed through
    char GUID[33] = {};
    char privateData[256] = {};
    char alignment[3] = {};
    int32_t value3 = 0;          // the service's; passed through
};
static_assert(sizeof(MMSdriveParams) == 2576);
static_assert(offsetof(MMSdriveParams, manufacturer) == 2048);
static_assert(offsetof(MMSdriveParams, text) == 2256);
static_assert(offsetof(MMSdriveParams, value1) == 2272);
static_assert(offsetof(MMSdriveParams, GUID) == 2280);
static_assert(offsetof(MMSdriveParams, privateData) == 2313);
static_assert(offsetof(MMSdriveParams, value3) == 2572);

// One entry of a drive list.
struct MMDriveInfo {
    int32_t driveId = 0;
    char text1[1024] = {};
    char text2[1024] = {};
};
static_assert(sizeof(MMDriveInfo) == 2052);
static_assert(offsetof(MMDriveInfo, text2) == 1028);

// One recording format of a drive.
struct MMSRecordFormats {
    int32_t formatId = 0;
    char formatName[32] = {};
};
static_assert(sizeof(MMSRecordFormats) == 36);

// Stores an object's private data at the service (the drive id in the drive class).
struct MMSetPrivateDataReq {
    MMSRequestHdr hdr;
    int32_t objectId = 0;
    char privateData[256] = {};
};
static_assert(sizeof(MMSetPrivateDataReq) == 296);
static_assert(offsetof(MMSetPrivateDataReq, privateData) == 36);

using MMSetPrivateDataResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetPrivateDataResp) == 32);

// Reports the bytes an object (the drive in the drive class) has transferred.
struct MMDataTransferredInfoReq {
    MMSRequestHdr hdr;
    int32_t objectId = 0;
    int32_t alignment = 0;
    int64_t bytesTransferred = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMDataTransferredInfoReq) == 56);
static_assert(offsetof(MMDataTransferredInfoReq, bytesTransferred) == 40);
static_assert(offsetof(MMDataTransferredInfoReq, value2) == 52);

using MMDataTransferredInfoResp = MMHeaderOnlyResp;
static_assert(sizeof(MMDataTransferredInfoResp) == 32);
