#pragma once
// Records of the configuration class: the entries it hands to its callers and the request and response
// records it exchanges with the service. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "config/KXMAOMLParams.h"
#include "config/MMSdriveThresholds.h"
#include "session/MMHeaders.h"

// ---------------------------------------------------------------------------------------------------
// Service time-outs

// A time-out entry as the caller sees it: the service's key and four times in minutes.
struct MMtimeouts {
    int32_t key = 0;
    int32_t minutes[4] = {};
};
static_assert(sizeof(MMtimeouts) == 20);

// The same entry as it travels to and from the service, in seconds.
struct MMTimeouts {
    int32_t key = 0;
    int32_t seconds[4] = {};
};
static_assert(sizeof(MMTimeouts) == 20);

using MMGetTimeoutsReq = MMHeaderOnlyReq;
static_assert(sizeof(MMGetTimeoutsReq) == 32);

struct MMGetTimeoutsResp {
    MMSResponseHdr hdr;
    MMList<MMTimeouts> timeouts = {};
};
static_assert(sizeof(MMGetTimeoutsResp) == 48);

struct MMSetTimeoutsReq {
    MMSRequestHdr hdr;
    MMList<MMTimeouts> timeouts = {};
};
static_assert(sizeof(MMSetTimeoutsReq) == 48);

using MMSetTimeoutsResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetTimeoutsResp) == 32);

// Named by the database-file operations, which have nothing to list.
struct MMdbFile {
    char fileName[1024] = {};
};

// ---------------------------------------------------------------------------------------------------
// Drive, media and library thresholds

// The service's media threshold entry; ageMonths is the media age limit in months.
struct MMSmediaThresholds {
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t ageMonths = 0;
    int32_t value7 = 0;
    int32_t value8 = 0;
};
static_assert(sizeof(MMSmediaThresholds) == 32);

struct MMSLibraryThresholds {
    int32_t id = 0;
    char name[32] = {};
    int32_t thresholds[4] = {};
};
static_assert(sizeof(MMSLibraryThresholds) == 52);
static_assert(offsetof(MMSLibraryThresholds, thresholds) == 36);

// Caller-side drive threshold entry: the limits of MMSdriveThresholds fields 6 to 12.
struct DriveThresholds {
    int32_t driveTypeId = 0;
    int32_t unused = 0;  // neither read nor filled by the configuration class
    int32_t softErrorsSinceClean = 0;
    int32_t softErrorsLifetime = 0;
    int32_t hardErrorsSinceClean = 0;
    int32_t hardErrorsLifetime = 0;
    int32_t mtsUsedSinceClean = 0;
    int32_t mtsUsedLifetime = 0;
    int32_t value12 = 0;
};
static_assert(sizeof(DriveThresholds) == 36);

// Caller-side media threshold entry; the age is in years here.
struct MediaThresholds {
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t unused = 0;  // neither read nor filled by the configuration class
    int32_t value5 = 0;
    int32_t ageYears = 0;
    int32_t value7 = 0;
    int32_t value8 = 0;
    int32_t value4 = 0;
};
static_assert(sizeof(MediaThresholds) == 36);

// Caller-side library threshold entry; the library name does not travel to the caller.
struct LibraryThresholds {
    int32_t id = 0;
    int32_t thresholds[4] = {};
};
static_assert(sizeof(LibraryThresholds) == 20);

// The three threshold tables travel alike: read as one list, written one entry at a time.
template <class Entry>
struct MMGetThreshResp {
    MMSResponseHdr hdr;
    MMList<Entry> thresholds = {};
};

template <class Entry>
struct MMSetThreshReq {
    MMSRequestHdr hdr;
    Entry thresholds = {};
};

using MMGetDriveThreshReq = MMHeaderOnlyReq;
using MMGetDriveThreshResp = MMGetThreshResp<MMSdriveThresholds>;
using MMSetDriveThreshReq = MMSetThreshReq<MMSdriveThresholds>;
using MMSetDriveThreshResp = MMHeaderOnlyResp;
static_assert(sizeof(MMGetDriveThreshResp) == 48 && sizeof(MMSetDriveThreshReq) == 104);

using MMGetMediaThreshReq = MMHeaderOnlyReq;
using MMGetMediaThreshResp = MMGetThreshResp<MMSmediaThresholds>;
using MMSetMediaThreshReq = MMSetThreshReq<MMSmediaThresholds>;
using MMSetMediaThreshResp = MMHeaderOnlyResp;
static_assert(sizeof(MMGetMediaThreshResp) == 48 && sizeof(MMSetMediaThreshReq) == 64);

using MMGetLibraryThreshReq = MMHeaderOnlyReq;
using MMGetLibraryThreshResp = MMGetThreshResp<MMSLibraryThresholds>;
using MMSetLibraryThreshReq = MMSetThreshReq<MMSLibraryThresholds>;

using MMSetLibraryThreshResp = MMHeaderOnlyResp;
static_assert(sizeof(MMGetLibraryThreshResp) == 48 && sizeof(MMSetLibraryThreshReq) == 88);

// ---------------------------------------------------------------------------------------------------
// Media-agent host lists and host administration (entries copied whole; their fields are the service's)

struct MMMediaAgentInfoStruct {
    int32_t id = 0;
    char name[1024] = {};
    int32_t values[4] = {};
};
static_assert(sizeof(MMMediaAgentInfoStruct) == 1044);

struct MMMediaAgentInfoExStruct {
    int32_t id = 0;
    char name[1024] = {};
    int32_t values[5] = {};
    int64_t value64 = 0;
};
static_assert(sizeof(MMMediaAgentInfoExStruct) == 1056);
static_assert(offsetof(MMMediaAgentInfoExStruct, value64) == 1048);

struct MMresetMediaAgentReq {
    MMSRequestHdr hdr;
    char* name = nullptr;  // heap copy made for the request
    int32_t all = 0;  // 1: every media agent
};
static_assert(sizeof(MMresetMediaAgentReq) == 48);

using MMresetMediaAgentResp = MMHeaderOnlyResp;
static_assert(sizeof(MMresetMediaAgentResp) == 32);

struct MMGetMediaAgentListReq {
    MMSRequestHdr hdr;
    int32_t value = 0;  // always 0
};
static_assert(sizeof(MMGetMediaAgentListReq) == 40);

struct MMGetMediaAgentListResp {
    MMSResponseHdr hdr;
    MMList<MMMediaAgentInfoStruct> agents = {};
};
static_assert(sizeof(MMGetMediaAgentListResp) == 48);

// Laid out as MMGetMediaAgentListReq.
using MMGetMediaAgentListExReq = MMGetMediaAgentListReq;
static_assert(sizeof(MMGetMediaAgentListExReq) == 40);

struct MMGetMediaAgentListExResp {
    MMSResponseHdr hdr;
    MMList<MMMediaAgentInfoExStruct> agents = {};
};
static_assert(sizeof(MMGetMediaAgentListExResp) == 48);

struct MMChangeHostStateReq {
    MMSRequestHdr hdr;
    int32_t hostId = 0;
    int32_t state = 0;  // 1 enable, 0 disable
};
static_assert(sizeof(MMChangeHostStateReq) == 40);

using MMChangeHostStateResp = MMHeaderOnlyResp;
static_assert(sizeof(MMChangeHostStateResp) == 32);

struct MMAddHostReq {
    MMSRequestHdr hdr;
    int32_t value = 0;
    char hostName[1024] = {};
};
static_assert(sizeof(MMAddHostReq) == 1064);
static_assert(offsetof(MMAddHostReq, hostName) == 36);

struct MMAddHostResp {
    MMSResponseHdr hdr;
    int32_t hostType = 0;
};
static_assert(sizeof(MMAddHostResp) == 40);

// Laid out as MMAddHostReq.
using MMDeleteHostReq = MMAddHostReq;
static_assert(sizeof(MMDeleteHostReq) == 1064);
static_assert(offsetof(MMDeleteHostReq, hostName) == 36);

// Laid out as MMAddHostResp.
using MMDeleteHostResp = MMAddHostResp;
static_assert(sizeof(MMDeleteHostResp) == 40);

// ---------------------------------------------------------------------------------------------------
// Duplicate barcodes and storage-policy pairs

// A place where a duplicate barcode was found; copied whole, its fields are the service's.
struct MMPCLInfo {
    char text1[128] = {};
    char text2[300] = {};
    char text3[1024] = {};
    char text4[64] = {};
    int32_t value = 0;
};
static_assert(sizeof(MMPCLInfo) == 1520);

struct MMDuplicateBarcodeInfo {
    char barcode[256] = {};
    MMList<MMPCLInfo> locations = {};  // null items when the count is 0
};
static_assert(sizeof(MMDuplicateBarcodeInfo) == 272);
static_assert(offsetof(MMDuplicateBarcodeInfo, locations) == 256);

struct MMStoragePolicyPair {
    int32_t firstId = 0;
    int32_t secondId = 0;
    char* firstText = nullptr;
    char* secondText = nullptr;
    int64_t value64 = 0;
};
static_assert(sizeof(MMStoragePolicyPair) == 32);

using MMGetDuplicateBarcodeListReq = MMHeaderOnlyReq;
static_assert(sizeof(MMGetDuplicateBarcodeListReq) == 32);

struct MMGetDuplicateBarcodeListResp {
    MMSResponseHdr hdr;
    MMList<MMDuplicateBarcodeInfo> barcodes = {};
};
static_assert(sizeof(MMGetDuplicateBarcodeListResp) == 48);

struct MMGetStoragePolicyPairReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;  // -1: no library
    int32_t drivePoolId = 0;  // -1: no drive pool
};
static_assert(sizeof(MMGetStoragePolicyPairReq) == 40);

struct MMGetStoragePolicyPairResp {
    MMSResponseHdr hdr;
    MMList<MMStoragePolicyPair> pairs = {};
};
static_assert(sizeof(MMGetStoragePolicyPairResp) == 48);

// ---------------------------------------------------------------------------------------------------
// LD configuration, disk-array vendors, configuration parameters, appliance type

struct MMConfigMANameStruct {
    char* name = nullptr;  // heap copy of a media agent's name
};
static_assert(sizeof(MMConfigMANameStruct) == 8);

struct MMGetInfoForLDConfig70Req {
    MMSRequestHdr hdr;
    MMList<MMConfigMANameStruct> mediaAgents = {};
    int32_t value = 0;
};
static_assert(sizeof(MMGetInfoForLDConfig70Req) == 56);

// Declared and held by the caller; what follows the header is the service's.
struct MMGetInfoForLDConfig70Resp {
    MMSResponseHdr hdr;
    char body[240] = {};
};
static_assert(sizeof(MMGetInfoForLDConfig70Resp) == 272);

struct MMGetMaxEntityIdForLDConfigReq {
    MMSRequestHdr hdr;
    int32_t value = 0;
};
static_assert(sizeof(MMGetMaxEntityIdForLDConfigReq) == 40);

// Declared by the caller; what follows the header is the service's.
struct MMGetMaxEntityIdForLDConfigResp {
    MMSResponseHdr hdr;
    char body[24] = {};
};
static_assert(sizeof(MMGetMaxEntityIdForLDConfigResp) == 56);

// One disk-array vendor entry: the service's data, with a pointer to further data of the entry.
struct MMDiskArrayVendorInfo {
    char vendorData[320] = {};
    char* extraData = nullptr;
    char moreData[32] = {};
};
static_assert(sizeof(MMDiskArrayVendorInfo) == 360);
static_assert(offsetof(MMDiskArrayVendorInfo, extraData) == 320);

using MMConfigGetDiskArrayVendorInfoReq = MMHeaderOnlyReq;
static_assert(sizeof(MMConfigGetDiskArrayVendorInfoReq) == 32);

// Declared and held by the caller until freeMMGetDiskArrayVendorInfo.
struct MMConfigGetDiskArrayVendorInfoResp {
    MMSResponseHdr hdr;
    MMList<MMDiskArrayVendorInfo> vendors = {};
};
static_assert(sizeof(MMConfigGetDiskArrayVendorInfoResp) == 48);

struct MMConfigsParam {
    char name[256] = {};
    int32_t values[7] = {};
};
static_assert(sizeof(MMConfigsParam) == 284);

struct MMGetMMConfigsParamReq {
    MMSRequestHdr hdr;
    char name[256] = {};
    int32_t value1 = 0;  // sent as 0
    int32_t value2 = 0;  // sent as 0
};
static_assert(sizeof(MMGetMMConfigsParamReq) == 296);

struct MMGetMMConfigsParamResp {
    MMSResponseHdr hdr;
    MMConfigsParam param = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMGetMMConfigsParamResp) == 328);
static_assert(offsetof(MMGetMMConfigsParamResp, param) == 32);

struct MMSetScaleOutApplianceTypeReq {
    MMSRequestHdr hdr;
    char machineName[1024] = {};
    int32_t applianceType = 0;
};
static_assert(sizeof(MMSetScaleOutApplianceTypeReq) == 1064);

// ---------------------------------------------------------------------------------------------------
// The media agent's own process

struct MMResyncVmMaName {
    char name[1024] = {};
};
static_assert(sizeof(MMResyncVmMaName) == 1024);

struct MMResyncReq {
    MMSRequestHdr hdr;
    char mediaAgentName[1024] = {};
    int32_t value = 0;  // sent as 0
    MMList<void> list1 = {};  // sent empty
    MMList<void> list2 = {};  // sent empty
    MMList<MMResyncVmMaName> names = {};
    int32_t flags = 0;
    int32_t value2 = 0;  // sent as 0
    int64_t value64 = 0;  // sent as 0
};
static_assert(sizeof(MMResyncReq) == 1128);
static_assert(offsetof(MMResyncReq, list1) == 1064);
static_assert(offsetof(MMResyncReq, names) == 1096);
static_assert(offsetof(MMResyncReq, flags) == 1112);
static_assert(offsetof(MMResyncReq, value64) == 1120);

struct MMKXMAConnectReq {
    MMSRequestHdr hdr;
    int32_t value = 0;  // sent as 0
    char* mediaAgentName = nullptr;  // heap copy made for the request
};
static_assert(sizeof(MMKXMAConnectReq) == 48);

using MMKXMAConnectResp = MMHeaderOnlyResp;
static_assert(sizeof(MMKXMAConnectResp) == 32);

// Laid out as MMGetMaxEntityIdForLDConfigReq.
using MMKXMAAliveReq = MMGetMaxEntityIdForLDConfigReq;
static_assert(sizeof(MMKXMAAliveReq) == 40);

using MMKXMAAliveResp = MMHeaderOnlyResp;
static_assert(sizeof(MMKXMAAliveResp) == 32);

using MMExitReq = MMHeaderOnlyReq;
static_assert(sizeof(MMExitReq) == 32);

using MMExitResp = MMHeaderOnlyResp;
static_assert(sizeof(MMExitResp) == 32);

struct MMGetKXMAUpdatesReq {
    MMSRequestHdr hdr;
    char mediaAgentName[1024] = {};
};
static_assert(sizeof(MMGetKXMAUpdatesReq) == 1056);

using MMIsAliveReq = MMHeaderOnlyReq;
static_assert(sizeof(MMIsAliveReq) == 32);

// Sent without a request header.
struct MMMediaAgentShutDownReq {
    char mediaAgentName[1024] = {};
};
static_assert(sizeof(MMMediaAgentShutDownReq) == 1024);

struct MMSetLogicallyExportedReq {
    MMSRequestHdr hdr;
    const char* text = nullptr;  // the caller's own text, not copied
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMSetLogicallyExportedReq) == 48);

using MMSetLogicallyExportedResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetLogicallyExportedResp) == 32);

// Sent without a request header.
struct MMStandAloneAlertReq {
    char text[1024] = {};
    int32_t value = 0;
};
static_assert(sizeof(MMStandAloneAlertReq) == 1028);

struct MMOmlOpKXMAResp {
    MMKXMACommonResp head = {};
    int32_t secondFlag = 0;  // 1 or 0
    KXMAOMLParams label = {};
};
static_assert(sizeof(MMOmlOpKXMAResp) == 11064);
static_assert(offsetof(MMOmlOpKXMAResp, secondFlag) == 272);
static_assert(offsetof(MMOmlOpKXMAResp, label) == 280);

struct MMWrongMediaKXMAResp {
    MMKXMACommonResp head = {};
    KXMAOMLParams label = {};
};
static_assert(sizeof(MMWrongMediaKXMAResp) == 11056);
static_assert(offsetof(MMWrongMediaKXMAResp, label) == 272);
