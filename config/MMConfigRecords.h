/*
 * Ties fixed-layout structs to typed message numbers, so that a number and its record are matched
 * at compile time. A request normally starts with the 32-byte MMSRequestHdr and its answer with
 * MMSResponseHdr, while tables travel as a 16-byte MMList of count and items. Where the caller's
 * view differs in unit, order or content, as for time-outs and thresholds, there are two structs
 * and the values have to be converted between them field by field. The records declare no
 * destructors, so heap texts are released by whoever holds them. The size and offset checks assume
 * 8-byte pointers and stop the build when a layout drifts.
 */
#pragma once
// Records of the configuration class: the entries it hands to its callers and the request and response
// records it exchanges with the service, each message type named right after the record it carries.
// Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "config/KXMAOMLParams.h"
#include "config/MMSdriveThresholds.h"
#include "session/MMHeaders.h"

// ---------------------------------------------------------------------------------------------------
// Service time-outs

// A time-out entry as the caller sees it: the service's key and four times in minutes.
struct MMtimeouts {
    // This entry and MMTimeouts have the same size and offsets, and their names differ only in the
    // case of one letter, so the layout checks cannot tell them apart. Only the unit differs: 5
    // here has to travel as 300.
    int32_t key = 0;
    int32_t minutes[4] = {};
};
static_assert(sizeof(MMtimeouts) == 20);
static_assert(offsetof(MMtimeouts, minutes) == 4);

// The same entry as it travels to and from the service, in seconds.
struct MMTimeouts {
    int32_t key = 0;
    // Signed 32-bit seconds limit what a caller may ask for: 35791394 minutes make 2147483640
    // seconds and still fit, while one minute more passes the limit of 2147483647.
    int32_t seconds[4] = {};
};
static_assert(sizeof(MMTimeouts) == 20);
static_assert(offsetof(MMTimeouts, seconds) == 4);

using MMGetTimeoutsReq = MMHeaderOnlyReq;
static_assert(sizeof(MMGetTimeoutsReq) == 32);
constexpr MMMessage<MMGetTimeoutsReq> MM_GET_TIMEOUTS_REQ{0x20000061UL};

struct MMGetTimeoutsResp {
    MMSResponseHdr hdr;
    // The list is a count and a pointer to the items, 16 bytes with alignment, so the record stays
    // at 32 + 16 = 48 bytes however many entries come back. The items are in seconds and need
    // converting before they are shown as MMtimeouts.
    MMList<MMTimeouts> timeouts = {};
};
static_assert(sizeof(MMGetTimeoutsResp) == 48);
static_assert(offsetof(MMGetTimeoutsResp, timeouts) == 32);
constexpr MMMessage<MMGetTimeoutsResp> MM_GET_TIMEOUTS_RESP{0x20000062UL};

struct MMSetTimeoutsReq {
    MMSRequestHdr hdr;
    // The items must already be in seconds. An array of MMtimeouts forced in here would have the
    // right shape, but 5 minutes would then be read as 5 seconds.
    MMList<MMTimeouts> timeouts = {};
};
static_assert(sizeof(MMSetTimeoutsReq) == 48);
static_assert(offsetof(MMSetTimeoutsReq, timeouts) == 32);
constexpr MMMessage<MMSetTimeoutsReq> MM_SET_TIMEOUTS_REQ{0x20000063UL};

using MMSetTimeoutsResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetTimeoutsResp) == 32);
constexpr MMMessage<MMSetTimeoutsResp> MM_SET_TIMEOUTS_RESP{0x20000064UL};

// Named by the database-file operations, which have nothing to list.
struct MMdbFile {
    char fileName[1024] = {};
};
static_assert(sizeof(MMdbFile) == 1024);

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
static_assert(offsetof(MMSmediaThresholds, ageMonths) == 20);

struct MMSLibraryThresholds {
    int32_t id = 0;
    // Lies between the id and the limits, so the limits start at 36 here but at 4 in
    // LibraryThresholds. The caller's entry has no name to give, so a request built from one has
    // to take the name from elsewhere or leave it empty.
    char name[32] = {};
    int32_t thresholds[4] = {};
};
static_assert(sizeof(MMSLibraryThresholds) == 52);
static_assert(offsetof(MMSLibraryThresholds, name) == 4);
static_assert(offsetof(MMSLibraryThresholds, thresholds) == 36);

// Caller-side drive threshold entry: the limits of MMSdriveThresholds fields 6 to 12.
struct DriveThresholds {
    // At 36 bytes this is half the service's entry, which takes 72 bytes: the 104-byte set request
    // less its 32-byte header. The two can therefore not be copied as blocks, nor can a list of
    // one be walked as a list of the other.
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
    // The order is not that of MMSmediaThresholds: value4 comes last here, at offset 32, and
    // offset 12, where the service keeps value4, holds the unused field. A block copy would lose
    // value4 and mix up the age units, so assign each field by name.
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t unused = 0;  // neither read nor filled by the configuration class
    int32_t value5 = 0;
    // The service counts months, so 3 years correspond to 36 there. A service value that is not a
    // multiple of 12, such as 30 months, has no exact whole-year form, so reading it and writing
    // it back may not restore it.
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
    // Only the item type differs between the three tables; the list itself keeps 16 bytes. All
    // three responses are therefore 48 bytes, and a wrong Entry would pass the size and offset
    // checks below.
    MMList<Entry> thresholds = {};
};

template <class Entry>
struct MMSetThreshReq {
    MMSRequestHdr hdr;
    // The entry is embedded, so the request grows with it: 32 + 72 = 104 for drives and 32 + 32 =
    // 64 for media. For libraries 32 + 52 = 84 is rounded up to 88, because the record is aligned
    // to 8 bytes.
    Entry thresholds = {};
};

using MMGetDriveThreshReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetDriveThreshReq> MM_GET_DRIVE_THRESH_REQ{0x20000069UL};
using MMGetDriveThreshResp = MMGetThreshResp<MMSdriveThresholds>;
static_assert(sizeof(MMGetDriveThreshResp) == 48);
static_assert(offsetof(MMGetDriveThreshResp, thresholds) == 32);
constexpr MMMessage<MMGetDriveThreshResp> MM_GET_DRIVE_THRESH_RESP{0x2000006aUL};

using MMSetDriveThreshReq = MMSetThreshReq<MMSdriveThresholds>;
static_assert(sizeof(MMSetDriveThreshReq) == 104);
static_assert(offsetof(MMSetDriveThreshReq, thresholds) == 32);
constexpr MMMessage<MMSetDriveThreshReq> MM_SET_DRIVE_THRESH_REQ{0x2000006bUL};
using MMSetDriveThreshResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetDriveThreshResp> MM_SET_DRIVE_THRESH_RESP{0x2000006cUL};

using MMGetMediaThreshReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetMediaThreshReq> MM_GET_MEDIA_THRESH_REQ{0x2000006dUL};
using MMGetMediaThreshResp = MMGetThreshResp<MMSmediaThresholds>;
static_assert(sizeof(MMGetMediaThreshResp) == 48);
static_assert(offsetof(MMGetMediaThreshResp, thresholds) == 32);
constexpr MMMessage<MMGetMediaThreshResp> MM_GET_MEDIA_THRESH_RESP{0x2000006eUL};

using MMSetMediaThreshReq = MMSetThreshReq<MMSmediaThresholds>;
static_assert(sizeof(MMSetMediaThreshReq) == 64);
static_assert(offsetof(MMSetMediaThreshReq, thresholds) == 32);
constexpr MMMessage<MMSetMediaThreshReq> MM_SET_MEDIA_THRESH_REQ{0x2000006fUL};
using MMSetMediaThreshResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetMediaThreshResp> MM_SET_MEDIA_THRESH_RESP{0x20000070UL};

using MMGetLibraryThreshReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetLibraryThreshReq> MM_GET_LIBRARY_THRESH_REQ{0x2000025bUL};
using MMGetLibraryThreshResp = MMGetThreshResp<MMSLibraryThresholds>;
static_assert(sizeof(MMGetLibraryThreshResp) == 48);
static_assert(offsetof(MMGetLibraryThreshResp, thresholds) == 32);
constexpr MMMessage<MMGetLibraryThreshResp> MM_GET_LIBRARY_THRESH_RESP{0x2000025cUL};

using MMSetLibraryThreshReq = MMSetThreshReq<MMSLibraryThresholds>;
static_assert(sizeof(MMSetLibraryThreshReq) == 88);
static_assert(offsetof(MMSetLibraryThreshReq, thresholds) == 32);
constexpr MMMessage<MMSetLibraryThreshReq> MM_SET_LIBRARY_THRESH_REQ{0x2000025dUL};
using MMSetLibraryThreshResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetLibraryThreshResp> MM_SET_LIBRARY_THRESH_RESP{0x2000025eUL};

// ---------------------------------------------------------------------------------------------------
// Media-agent host lists and host administration (entries copied whole; their fields are the service's)

struct MMMediaAgentInfoStruct {
    // 4 + 1024 + 16 gives 1044 without padding, which is also the step between list items. The
    // extended entry begins with the same fields but steps by 1056, so reading one kind of list as
    // the other is already 12 bytes off at the second item.
    int32_t id = 0;
    char name[1024] = {};
    int32_t values[4] = {};
};
static_assert(sizeof(MMMediaAgentInfoStruct) == 1044);
static_assert(offsetof(MMMediaAgentInfoStruct, name) == 4);
static_assert(offsetof(MMMediaAgentInfoStruct, values) == 1028);

struct MMMediaAgentInfoExStruct {
    int32_t id = 0;
    char name[1024] = {};
    // Five ints end at 1028 + 20 = 1048, a multiple of 8, so value64 follows without a gap. A
    // sixth int would push value64 to 1056 and change the contract.
    int32_t values[5] = {};
    int64_t value64 = 0;
};
static_assert(sizeof(MMMediaAgentInfoExStruct) == 1056);
static_assert(offsetof(MMMediaAgentInfoExStruct, name) == 4);
static_assert(offsetof(MMMediaAgentInfoExStruct, values) == 1028);
static_assert(offsetof(MMMediaAgentInfoExStruct, value64) == 1048);

struct MMresetMediaAgentReq {
    MMSRequestHdr hdr;
    // The record does not free this copy when it goes out of scope, so the code that built the
    // request has to release it once the exchange is over, on the failure path too.
    char* name = nullptr;  // heap copy made for the request
    int32_t all = 0;       // 1: every media agent
};
static_assert(sizeof(MMresetMediaAgentReq) == 48);
static_assert(offsetof(MMresetMediaAgentReq, name) == 32);
static_assert(offsetof(MMresetMediaAgentReq, all) == 40);
constexpr MMMessage<MMresetMediaAgentReq> MM_RESET_MEDIA_AGENT_REQ{0x20000071UL};

using MMresetMediaAgentResp = MMHeaderOnlyResp;
static_assert(sizeof(MMresetMediaAgentResp) == 32);
constexpr MMMessage<MMresetMediaAgentResp> MM_RESET_MEDIA_AGENT_RESP{0x20000072UL};

struct MMGetMediaAgentListReq {
    MMSRequestHdr hdr;
    int32_t value = 0;  // always 0
};
static_assert(sizeof(MMGetMediaAgentListReq) == 40);
static_assert(offsetof(MMGetMediaAgentListReq, value) == 32);
constexpr MMMessage<MMGetMediaAgentListReq> MM_GET_MEDIA_AGENT_LIST_REQ{0x200000bbUL};

struct MMGetMediaAgentListResp {
    MMSResponseHdr hdr;
    MMList<MMMediaAgentInfoStruct> agents = {};
};
static_assert(sizeof(MMGetMediaAgentListResp) == 48);
static_assert(offsetof(MMGetMediaAgentListResp, agents) == 32);
constexpr MMMessage<MMGetMediaAgentListResp> MM_GET_MEDIA_AGENT_LIST_RESP{0x200000bcUL};

// Laid out as MMGetMediaAgentListReq.
using MMGetMediaAgentListExReq = MMGetMediaAgentListReq;
static_assert(sizeof(MMGetMediaAgentListExReq) == 40);
// An alias is not a new type, so the compiler accepts either list request for both numbers. The
// number alone decides whether the plain or the extended list is asked for, and the items of the
// two answers differ in size.
constexpr MMMessage<MMGetMediaAgentListExReq> MM_GET_MEDIA_AGENT_LIST_EX_REQ{0x20000340UL};

struct MMGetMediaAgentListExResp {
    MMSResponseHdr hdr;
    MMList<MMMediaAgentInfoExStruct> agents = {};
};
static_assert(sizeof(MMGetMediaAgentListExResp) == 48);
static_assert(offsetof(MMGetMediaAgentListExResp, agents) == 32);
constexpr MMMessage<MMGetMediaAgentListExResp> MM_GET_MEDIA_AGENT_LIST_EX_RESP{0x20000341UL};

struct MMChangeHostStateReq {
    MMSRequestHdr hdr;
    int32_t hostId = 0;
    // The default is also the value for disabling: a request in which only hostId was filled in
    // asks for the host to be disabled. Set this field explicitly.
    int32_t state = 0;  // 1 enable, 0 disable
};
static_assert(sizeof(MMChangeHostStateReq) == 40);
static_assert(offsetof(MMChangeHostStateReq, hostId) == 32);
static_assert(offsetof(MMChangeHostStateReq, state) == 36);
constexpr MMMessage<MMChangeHostStateReq> MM_CHANGE_HOST_STATE_REQ{0x2000013eUL};

using MMChangeHostStateResp = MMHeaderOnlyResp;
static_assert(sizeof(MMChangeHostStateResp) == 32);
constexpr MMMessage<MMChangeHostStateResp> MM_CHANGE_HOST_STATE_RESP{0x2000013fUL};

struct MMAddHostReq {
    MMSRequestHdr hdr;
    int32_t value = 0;
    // Holds at most 1023 characters and the terminator. The array starts zeroed, so a copy limited
    // to 1023 bytes stays terminated. It ends at 36 + 1024 = 1060, and 4 bytes of tail padding
    // bring the record to 1064.
    char hostName[1024] = {};
};
static_assert(sizeof(MMAddHostReq) == 1064);
static_assert(offsetof(MMAddHostReq, value) == 32);
static_assert(offsetof(MMAddHostReq, hostName) == 36);
constexpr MMMessage<MMAddHostReq> MM_ADD_HOST_REQ{0x2000016eUL};

struct MMAddHostResp {
    MMSResponseHdr hdr;
    int32_t hostType = 0;
};
static_assert(sizeof(MMAddHostResp) == 40);
static_assert(offsetof(MMAddHostResp, hostType) == 32);
constexpr MMMessage<MMAddHostResp> MM_ADD_HOST_RESP{0x2000016fUL};

// Laid out as MMAddHostReq.
using MMDeleteHostReq = MMAddHostReq;
// Adding and deleting a host share one struct, so a field added for one of them also changes the
// wire layout of the other.
static_assert(sizeof(MMDeleteHostReq) == 1064);
constexpr MMMessage<MMDeleteHostReq> MM_DELETE_HOST_REQ{0x20000170UL};

// Laid out as MMAddHostResp.
using MMDeleteHostResp = MMAddHostResp;
static_assert(sizeof(MMDeleteHostResp) == 40);
constexpr MMMessage<MMDeleteHostResp> MM_DELETE_HOST_RESP{0x20000171UL};

// ---------------------------------------------------------------------------------------------------
// Duplicate barcodes and storage-policy pairs

// A place where a duplicate barcode was found; copied whole, its fields are the service's.
struct MMPCLInfo {
    // The texts are stored inline, so a plain copy of the entry is complete and leaves nothing to
    // release. They add up to 128 + 300 + 1024 + 64 = 1516, a multiple of 4, so value follows
    // directly.
    char text1[128] = {};
    char text2[300] = {};
    char text3[1024] = {};
    char text4[64] = {};
    int32_t value = 0;
};
static_assert(sizeof(MMPCLInfo) == 1520);
static_assert(offsetof(MMPCLInfo, text2) == 128);
static_assert(offsetof(MMPCLInfo, text3) == 428);
static_assert(offsetof(MMPCLInfo, text4) == 1452);
static_assert(offsetof(MMPCLInfo, value) == 1516);

struct MMDuplicateBarcodeInfo {
    char barcode[256] = {};
    // A list inside a list item: the pointer to these locations is stored in the outer array, so
    // the inner lists have to be dealt with before the outer items are released.
    MMList<MMPCLInfo> locations = {};  // null items when the count is 0
};
static_assert(sizeof(MMDuplicateBarcodeInfo) == 272);
static_assert(offsetof(MMDuplicateBarcodeInfo, locations) == 256);

struct MMStoragePolicyPair {
    int32_t firstId = 0;
    int32_t secondId = 0;
    // Copying an entry copies these pointers and not the texts, so both copies then refer to the
    // same memory and only one of them may release it.
    char* firstText = nullptr;
    char* secondText = nullptr;
    int64_t value64 = 0;
};
static_assert(sizeof(MMStoragePolicyPair) == 32);
static_assert(offsetof(MMStoragePolicyPair, firstText) == 8);
static_assert(offsetof(MMStoragePolicyPair, secondText) == 16);
static_assert(offsetof(MMStoragePolicyPair, value64) == 24);

using MMGetDuplicateBarcodeListReq = MMHeaderOnlyReq;
static_assert(sizeof(MMGetDuplicateBarcodeListReq) == 32);
constexpr MMMessage<MMGetDuplicateBarcodeListReq> MM_GET_DUPLICATE_BARCODE_LIST_REQ{0x200000d7UL};

struct MMGetDuplicateBarcodeListResp {
    MMSResponseHdr hdr;
    MMList<MMDuplicateBarcodeInfo> barcodes = {};
};
static_assert(sizeof(MMGetDuplicateBarcodeListResp) == 48);
static_assert(offsetof(MMGetDuplicateBarcodeListResp, barcodes) == 32);
constexpr MMMessage<MMGetDuplicateBarcodeListResp> MM_GET_DUPLICATE_BARCODE_LIST_RESP{0x200000d8UL};

struct MMGetStoragePolicyPairReq {
    MMSRequestHdr hdr;
    // The default 0 is not the "none" value. To ask by library 7 alone, send 7 here and -1 as the
    // drive pool; leaving the drive pool at 0 would name pool 0.
    int32_t libraryId = 0;    // -1: no library
    int32_t drivePoolId = 0;  // -1: no drive pool
};
static_assert(sizeof(MMGetStoragePolicyPairReq) == 40);
static_assert(offsetof(MMGetStoragePolicyPairReq, libraryId) == 32);
static_assert(offsetof(MMGetStoragePolicyPairReq, drivePoolId) == 36);
constexpr MMMessage<MMGetStoragePolicyPairReq> MM_GET_STORAGE_POLICY_PAIR_REQ{0x2000023aUL};

struct MMGetStoragePolicyPairResp {
    MMSResponseHdr hdr;
    MMList<MMStoragePolicyPair> pairs = {};
};
static_assert(sizeof(MMGetStoragePolicyPairResp) == 48);
static_assert(offsetof(MMGetStoragePolicyPairResp, pairs) == 32);
constexpr MMMessage<MMGetStoragePolicyPairResp> MM_GET_STORAGE_POLICY_PAIR_RESP{0x2000023bUL};

// ---------------------------------------------------------------------------------------------------
// LD configuration, disk-array vendors, configuration parameters, appliance type

struct MMConfigMANameStruct {
    // A list of these has two levels: three media agents take an array of 24 bytes and three
    // separate name copies. Release the names first, since the array holds the pointers to them.
    char* name = nullptr;  // heap copy of a media agent's name
};
static_assert(sizeof(MMConfigMANameStruct) == 8);

struct MMGetInfoForLDConfig70Req {
    MMSRequestHdr hdr;
    MMList<MMConfigMANameStruct> mediaAgents = {};
    int32_t value = 0;
};
static_assert(sizeof(MMGetInfoForLDConfig70Req) == 56);
static_assert(offsetof(MMGetInfoForLDConfig70Req, mediaAgents) == 32);
static_assert(offsetof(MMGetInfoForLDConfig70Req, value) == 48);
constexpr MMMessage<MMGetInfoForLDConfig70Req> MM_GET_INFO_FOR_LD_CONFIG_REQ{0x20000344UL};

// Declared and held by the caller; what follows the header is the service's.
struct MMGetInfoForLDConfig70Resp {
    MMSResponseHdr hdr;
    // Kept as bytes because the fields are not known here, but the size matters: the caller
    // declares the record itself, so its 272 bytes are all the room an answer has.
    char body[240] = {};
};
static_assert(sizeof(MMGetInfoForLDConfig70Resp) == 272);
static_assert(offsetof(MMGetInfoForLDConfig70Resp, body) == 32);
constexpr MMMessage<MMGetInfoForLDConfig70Resp> MM_GET_INFO_FOR_LD_CONFIG_RESP{0x20000345UL};

struct MMGetMaxEntityIdForLDConfigReq {
    MMSRequestHdr hdr;
    // MMKXMAAliveReq below is an alias of this struct, so a change made here for the LD query also
    // changes the alive request. The 4 bytes after the value are padding, giving 40.
    int32_t value = 0;
};
static_assert(sizeof(MMGetMaxEntityIdForLDConfigReq) == 40);
static_assert(offsetof(MMGetMaxEntityIdForLDConfigReq, value) == 32);
constexpr MMMessage<MMGetMaxEntityIdForLDConfigReq> MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_REQ{0x2000036fUL};

// Declared by the caller; what follows the header is the service's.
struct MMGetMaxEntityIdForLDConfigResp {
    MMSResponseHdr hdr;
    char body[24] = {};
};
static_assert(sizeof(MMGetMaxEntityIdForLDConfigResp) == 56);
static_assert(offsetof(MMGetMaxEntityIdForLDConfigResp, body) == 32);
constexpr MMMessage<MMGetMaxEntityIdForLDConfigResp> MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_RESP{0x20000370UL};

// One disk-array vendor entry: the service's data, with a pointer to further data of the entry.
struct MMDiskArrayVendorInfo {
    char vendorData[320] = {};
    // The one pointer in the entry. It has to be reached through the vendor array, so whatever it
    // owns must be released before that array. A block copy of the 360 bytes shares the target.
    char* extraData = nullptr;
    char moreData[32] = {};
};
static_assert(sizeof(MMDiskArrayVendorInfo) == 360);
static_assert(offsetof(MMDiskArrayVendorInfo, extraData) == 320);
static_assert(offsetof(MMDiskArrayVendorInfo, moreData) == 328);

using MMConfigGetDiskArrayVendorInfoReq = MMHeaderOnlyReq;
static_assert(sizeof(MMConfigGetDiskArrayVendorInfoReq) == 32);
constexpr MMMessage<MMConfigGetDiskArrayVendorInfoReq> MM_GET_DISK_ARRAY_VENDOR_INFO_REQ{0x20000377UL};

// Declared and held by the caller until freeMMGetDiskArrayVendorInfo.
struct MMConfigGetDiskArrayVendorInfoResp {
    MMSResponseHdr hdr;
    MMList<MMDiskArrayVendorInfo> vendors = {};
};
static_assert(sizeof(MMConfigGetDiskArrayVendorInfoResp) == 48);
static_assert(offsetof(MMConfigGetDiskArrayVendorInfoResp, vendors) == 32);
constexpr MMMessage<MMConfigGetDiskArrayVendorInfoResp> MM_GET_DISK_ARRAY_VENDOR_INFO_RESP{0x20000378UL};

struct MMConfigsParam {
    char name[256] = {};
    int32_t values[7] = {};
};
static_assert(sizeof(MMConfigsParam) == 284);
static_assert(offsetof(MMConfigsParam, values) == 256);

struct MMGetMMConfigsParamReq {
    MMSRequestHdr hdr;
    char name[256] = {};
    int32_t value1 = 0;  // sent as 0
    int32_t value2 = 0;  // sent as 0
};
static_assert(sizeof(MMGetMMConfigsParamReq) == 296);
static_assert(offsetof(MMGetMMConfigsParamReq, name) == 32);
static_assert(offsetof(MMGetMMConfigsParamReq, value1) == 288);
static_assert(offsetof(MMGetMMConfigsParamReq, value2) == 292);
constexpr MMMessage<MMGetMMConfigsParamReq> MM_GET_MM_CONFIGS_PARAM_REQ{0x20000490UL};

struct MMGetMMConfigsParamResp {
    MMSResponseHdr hdr;
    // MMConfigsParam is 256 + 28 = 284 bytes and needs only 4-byte alignment, so it ends at 316
    // and value1 follows at once. value2 ends at 324, and the record is rounded up to 328.
    MMConfigsParam param = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMGetMMConfigsParamResp) == 328);
static_assert(offsetof(MMGetMMConfigsParamResp, param) == 32);
static_assert(offsetof(MMGetMMConfigsParamResp, value1) == 316);
static_assert(offsetof(MMGetMMConfigsParamResp, value2) == 320);
constexpr MMMessage<MMGetMMConfigsParamResp> MM_GET_MM_CONFIGS_PARAM_RESP{0x20000491UL};

// One-way: nothing answers it.
struct MMSetScaleOutApplianceTypeReq {
    MMSRequestHdr hdr;
    // The name comes before the int here, while in MMAddHostReq it comes after. Both records are
    // 1064 bytes, so size alone would not reveal that one had been used for the other. With no
    // answer, the sender learns nothing of the outcome on the service's side.
    char machineName[1024] = {};
    int32_t applianceType = 0;
};
static_assert(sizeof(MMSetScaleOutApplianceTypeReq) == 1064);
static_assert(offsetof(MMSetScaleOutApplianceTypeReq, machineName) == 32);
static_assert(offsetof(MMSetScaleOutApplianceTypeReq, applianceType) == 1056);
constexpr MMMessage<MMSetScaleOutApplianceTypeReq> MM_SET_SCALE_OUT_APPLIANCE_TYPE{0x200004e9UL};

// ---------------------------------------------------------------------------------------------------
// The media agent's own process

struct MMResyncVmMaName {
    // The name is inline, unlike the pointer in MMConfigMANameStruct: three names form one block
    // of 3072 bytes, with no separate copies to release.
    char name[1024] = {};
};
static_assert(sizeof(MMResyncVmMaName) == 1024);

// One-way.
struct MMResyncReq {
    MMSRequestHdr hdr;
    char mediaAgentName[1024] = {};
    int32_t value = 0;        // sent as 0
    // The void item type leaves the contents open, yet each list still takes its 16 bytes.
    // Dropping the two would move names from 1096 to 1064.
    MMList<void> list1 = {};  // sent empty
    MMList<void> list2 = {};  // sent empty
    MMList<MMResyncVmMaName> names = {};
    int32_t flags = 0;
    int32_t value2 = 0;   // sent as 0
    int64_t value64 = 0;  // sent as 0
};
static_assert(sizeof(MMResyncReq) == 1128);
static_assert(offsetof(MMResyncReq, mediaAgentName) == 32);
static_assert(offsetof(MMResyncReq, value) == 1056);
static_assert(offsetof(MMResyncReq, list1) == 1064);
static_assert(offsetof(MMResyncReq, list2) == 1080);
static_assert(offsetof(MMResyncReq, names) == 1096);
static_assert(offsetof(MMResyncReq, flags) == 1112);
static_assert(offsetof(MMResyncReq, value2) == 1116);
static_assert(offsetof(MMResyncReq, value64) == 1120);
constexpr MMMessage<MMResyncReq> MM_RESYNC_KXMA{0x20000357UL};

struct MMKXMAConnectReq {
    MMSRequestHdr hdr;
    int32_t value = 0;               // sent as 0
    // The pointer needs 8-byte alignment, so 4 bytes of padding follow value and it starts at 40,
    // not 36.
    char* mediaAgentName = nullptr;  // heap copy made for the request
};
static_assert(sizeof(MMKXMAConnectReq) == 48);
static_assert(offsetof(MMKXMAConnectReq, value) == 32);
static_assert(offsetof(MMKXMAConnectReq, mediaAgentName) == 40);
constexpr MMMessage<MMKXMAConnectReq> MM_KXMA_CONNECT_REQ{0x2000012eUL};

using MMKXMAConnectResp = MMHeaderOnlyResp;
static_assert(sizeof(MMKXMAConnectResp) == 32);
constexpr MMMessage<MMKXMAConnectResp> MM_KXMA_CONNECT_RESP{0x2000012fUL};

// Laid out as MMGetMaxEntityIdForLDConfigReq.
using MMKXMAAliveReq = MMGetMaxEntityIdForLDConfigReq;
static_assert(sizeof(MMKXMAAliveReq) == 40);
constexpr MMMessage<MMKXMAAliveReq> MM_KXMA_ALIVE_REQ{0x20000130UL};

using MMKXMAAliveResp = MMHeaderOnlyResp;
static_assert(sizeof(MMKXMAAliveResp) == 32);
constexpr MMMessage<MMKXMAAliveResp> MM_KXMA_ALIVE_RESP{0x20000131UL};

using MMExitReq = MMHeaderOnlyReq;
static_assert(sizeof(MMExitReq) == 32);
constexpr MMMessage<MMExitReq> MM_EXIT_REQ{0x20000132UL};

using MMExitResp = MMHeaderOnlyResp;
static_assert(sizeof(MMExitResp) == 32);
constexpr MMMessage<MMExitResp> MM_EXIT_RESP{0x20000133UL};

// One-way.
struct MMGetKXMAUpdatesReq {
    MMSRequestHdr hdr;
    char mediaAgentName[1024] = {};
};
static_assert(sizeof(MMGetKXMAUpdatesReq) == 1056);
static_assert(offsetof(MMGetKXMAUpdatesReq, mediaAgentName) == 32);
constexpr MMMessage<MMGetKXMAUpdatesReq> MM_GET_KXMA_UPDATES{0x200001bfUL};

// One-way.
using MMIsAliveReq = MMHeaderOnlyReq;
static_assert(sizeof(MMIsAliveReq) == 32);
// Not to be confused with MM_KXMA_ALIVE_REQ, which has a response to wait for. Waiting after
// sending this one would be in vain.
constexpr MMMessage<MMIsAliveReq> MM_IS_ALIVE{0x200001dcUL};

// One-way, sent without a request header.
struct MMMediaAgentShutDownReq {
    // The name starts at offset 0, where other requests have their header. Code that stamps a
    // header into the first 32 bytes of a request must leave this one out, or it would overwrite
    // the start of the name.
    char mediaAgentName[1024] = {};
};
static_assert(sizeof(MMMediaAgentShutDownReq) == 1024);
constexpr MMMessage<MMMediaAgentShutDownReq> MM_MEDIA_AGENT_SHUTDOWN{0x2000025fUL};

struct MMSetLogicallyExportedReq {
    MMSRequestHdr hdr;
    // Borrowed, in contrast to the heap copies in the requests above: the caller's text has to
    // stay valid until the request has been sent, and cleanup of the request must not free it.
    const char* text = nullptr;  // the caller's own text, not copied
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMSetLogicallyExportedReq) == 48);
static_assert(offsetof(MMSetLogicallyExportedReq, text) == 32);
static_assert(offsetof(MMSetLogicallyExportedReq, value1) == 40);
static_assert(offsetof(MMSetLogicallyExportedReq, value2) == 44);
constexpr MMMessage<MMSetLogicallyExportedReq> MM_SET_LOGICALLY_EXPORTED_REQ{0x20000264UL};

using MMSetLogicallyExportedResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetLogicallyExportedResp) == 32);
constexpr MMMessage<MMSetLogicallyExportedResp> MM_SET_LOGICALLY_EXPORTED_RESP{0x20000265UL};

// One-way, sent without a request header.
struct MMStandAloneAlertReq {
    // As in the shutdown message, the data starts at offset 0 with no header to stamp. With
    // nothing wider than an int in it, the record is 1024 + 4 = 1028 bytes and gets no tail
    // padding.
    char text[1024] = {};
    int32_t value = 0;
};
static_assert(sizeof(MMStandAloneAlertReq) == 1028);
static_assert(offsetof(MMStandAloneAlertReq, value) == 1024);
constexpr MMMessage<MMStandAloneAlertReq> MM_STANDALONE_ALERT{0x20000268UL};

// The media agent's one-way replies to a label operation and to a label read: one record, two types.
struct MMOmlOpKXMAResp {
    MMKXMACommonResp head = {};
    // Four bytes of padding follow, because the label is aligned to 8. This one flag therefore
    // shifts the label by 8, from 272 in MMWrongMediaKXMAResp to 280 here.
    int32_t secondFlag = 0;  // 1 or 0
    KXMAOMLParams label = {};
};
static_assert(sizeof(MMOmlOpKXMAResp) == 11064);
static_assert(offsetof(MMOmlOpKXMAResp, secondFlag) == 272);
static_assert(offsetof(MMOmlOpKXMAResp, label) == 280);
constexpr MMMessage<MMOmlOpKXMAResp> MM_OML_OP_KXMA_RESP{0x20000315UL};
// Both constants carry the same struct, so a receiver can tell a label read from a label operation
// by the message number but not by the record's type or size.
constexpr MMMessage<MMOmlOpKXMAResp> MM_READ_OML_KXMA_RESP{0x20000316UL};

// The media agent's one-way wrong-media replies, in a library and in a blind library: one record, two
// types.
struct MMWrongMediaKXMAResp {
    MMKXMACommonResp head = {};
    // The label starts right after the 272-byte head and takes the remaining 10784 bytes. Growing
    // KXMAOMLParams changes this record and MMOmlOpKXMAResp together.
    KXMAOMLParams label = {};
};
static_assert(sizeof(MMWrongMediaKXMAResp) == 11056);
static_assert(offsetof(MMWrongMediaKXMAResp, label) == 272);
constexpr MMMessage<MMWrongMediaKXMAResp> MM_WRONG_MEDIA_KXMA_RESP{0x20000317UL};
constexpr MMMessage<MMWrongMediaKXMAResp> MM_WRONG_MEDIA_BLIND_LIB_KXMA_RESP{0x20000318UL};
