/*
 * Describes the exchanges about a single media agent, from reading its record to reporting on its
 * search server. Requests begin with MMSRequestHdr and answers with MMSResponseHdr, and each typed
 * message number fixes which struct goes with it. Answers without data share one header-only type,
 * so there the number is the sole distinction. The request structs declare no default values,
 * while the search-server report structs zero themselves in their constructors. The detail query
 * at the end works differently: its fields are set by tag on a message object and have no fixed
 * layout.
 */
#pragma once
// The records that the media-agent host object exchanges with the service, each message type named
// right after the record it carries, and the caller-filled records of its reports. Field order and
// widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "config/IndexCacheInfo.h"
#include "libraries/MMLibraryParams2.h"
#include "platform/CNMessageBase.h"
#include "session/MMHeaders.h"

// ---- the media agent's record ----

struct MMGetMedAgentInfoReq {
    // The members have no default values, so declare the record with empty braces: a plain
    // declaration can leave clientId and the name pointer undefined, and a stray pointer would be
    // taken for a name.
    MMSRequestHdr hdr;
    int32_t clientId;
    char* mediaAgentName;  // heap copy, or null when the object has no name
};
static_assert(sizeof(MMGetMedAgentInfoReq) == 48);
static_assert(offsetof(MMGetMedAgentInfoReq, clientId) == 32);
static_assert(offsetof(MMGetMedAgentInfoReq, mediaAgentName) == 40);
constexpr MMMessage<MMGetMedAgentInfoReq> MM_GET_MED_AGENT_INFO_REQ{0x20000033UL};

struct MMGetMedAgentInfoResp {
    MMSResponseHdr hdr;
    int32_t numLibraries;
    int32_t status;
    int32_t softState;
    int32_t hostType;
    int32_t hostAttribute;
    int32_t clientId;
    // Embedded whole after six ints, at 32 + 24 = 56. The same struct goes out in
    // MMSetIndexCacheInfoReq, so a change to IndexCacheInfo alters both the reading and the
    // writing side.
    IndexCacheInfo indexCache;
};
static_assert(sizeof(MMGetMedAgentInfoResp) == 3392);
static_assert(offsetof(MMGetMedAgentInfoResp, numLibraries) == 32);
static_assert(offsetof(MMGetMedAgentInfoResp, clientId) == 52);
static_assert(offsetof(MMGetMedAgentInfoResp, indexCache) == 56);
constexpr MMMessage<MMGetMedAgentInfoResp> MM_GET_MED_AGENT_INFO_RESP{0x20000034UL};

// ---- library install and uninstall ----

struct MMInstallLibrary2Req {
    MMSRequestHdr hdr;
    // The parameters are part of the request, not a pointer to it: 32 + 3528 = 3560. A field added
    // to MMLibraryParams2 that enlarges it therefore stops the build at the check below.
    MMLibraryParams2 params;
};
static_assert(sizeof(MMInstallLibrary2Req) == 3560);
static_assert(offsetof(MMInstallLibrary2Req, params) == 32);
constexpr MMMessage<MMInstallLibrary2Req> MM_INSTALL_LIBRARY2_REQ{0x200000bdUL};

struct MMInstallLibrary2Resp {
    MMSResponseHdr hdr;
    // From here to the end the layout equals that of MMInstallLibResponse_t: less the 32-byte
    // header, 312 becomes 280, text1 moves from 40 to 8 and text2 from 168 to 136. Keep the two in
    // step when changing either.
    int32_t value1;
    int32_t value2;
    char text1[128];
    char text2[144];
};
static_assert(sizeof(MMInstallLibrary2Resp) == 312);
static_assert(offsetof(MMInstallLibrary2Resp, text1) == 40);
static_assert(offsetof(MMInstallLibrary2Resp, value1) == 32);
static_assert(offsetof(MMInstallLibrary2Resp, value2) == 36);
static_assert(offsetof(MMInstallLibrary2Resp, text2) == 168);
constexpr MMMessage<MMInstallLibrary2Resp> MM_INSTALL_LIBRARY2_RESP{0x200000beUL};

// The caller's result of a library install: the four values of the service's answer, in its order.
struct MMInstallLibResponse_t {
    int32_t value1;
    int32_t value2;
    char text1[128];
    char text2[144];
};
static_assert(sizeof(MMInstallLibResponse_t) == 280);
static_assert(offsetof(MMInstallLibResponse_t, text1) == 8);
static_assert(offsetof(MMInstallLibResponse_t, text2) == 136);

struct MMUninstallLibraryReq {
    MMSRequestHdr hdr;
    int32_t id;
    // The record has no destructor, so the sender has to release the copy after the exchange.
    // Releasing a null pointer with delete is harmless, so the case without a name needs no test.
    char* name;  // heap copy, or null
};
static_assert(sizeof(MMUninstallLibraryReq) == 48);
static_assert(offsetof(MMUninstallLibraryReq, id) == 32);
static_assert(offsetof(MMUninstallLibraryReq, name) == 40);
constexpr MMMessage<MMUninstallLibraryReq> MM_UNINSTALL_LIBRARY_REQ{0x20000035UL};

// The answer of every request here that carries nothing but the response header.
using MMMedAgentPlainResp = MMHeaderOnlyResp;
// The aliases built on this are all one type, so the compiler does not notice when the response
// number of one operation is used for another.
static_assert(sizeof(MMMedAgentPlainResp) == 32);
using MMUninstallLibraryResp = MMMedAgentPlainResp;
constexpr MMMessage<MMUninstallLibraryResp> MM_UNINSTALL_LIBRARY_RESP{0x20000036UL};

// ---- enabling, identification, index cache, attributes ----

struct MMUpdateMediaAgentInfoReq {
    MMSRequestHdr hdr;
    int32_t clientId;
    // The null case has to be told apart from an empty text: here a missing name is a null
    // pointer, whereas MMSetIndexCacheInfoReq stores the name inline and marks it as missing with
    // an empty string.
    char* mediaAgentName;  // heap copy; null when the client id identifies the media agent
    int32_t enabled;       // 1 enable, 0 disable
};
static_assert(sizeof(MMUpdateMediaAgentInfoReq) == 56);
static_assert(offsetof(MMUpdateMediaAgentInfoReq, clientId) == 32);
static_assert(offsetof(MMUpdateMediaAgentInfoReq, mediaAgentName) == 40);
static_assert(offsetof(MMUpdateMediaAgentInfoReq, enabled) == 48);
constexpr MMMessage<MMUpdateMediaAgentInfoReq> MM_UPDATE_MA_INFO_REQ{0x200001d6UL};

using MMUpdateMediaAgentInfoResp = MMMedAgentPlainResp;
constexpr MMMessage<MMUpdateMediaAgentInfoResp> MM_UPDATE_MA_INFO_RESP{0x200001d7UL};

struct MMGetMediaAgentPlatformReq {
    MMSRequestHdr hdr;
    int32_t clientId;
    // The layout matches MMGetMedAgentInfoReq, but this is a separate struct and not an alias, so
    // the two message constants have different types.
    char* mediaAgentName;
};
static_assert(sizeof(MMGetMediaAgentPlatformReq) == 48);
static_assert(offsetof(MMGetMediaAgentPlatformReq, clientId) == 32);
static_assert(offsetof(MMGetMediaAgentPlatformReq, mediaAgentName) == 40);
constexpr MMMessage<MMGetMediaAgentPlatformReq> MM_GET_MA_PLATFORM_REQ{0x200001aeUL};

struct MMGetMediaAgentPlatformResp {
    MMSResponseHdr hdr;
    int32_t osId1;
    int32_t osId2;
};
static_assert(sizeof(MMGetMediaAgentPlatformResp) == 40);
static_assert(offsetof(MMGetMediaAgentPlatformResp, osId1) == 32);
static_assert(offsetof(MMGetMediaAgentPlatformResp, osId2) == 36);
constexpr MMMessage<MMGetMediaAgentPlatformResp> MM_GET_MA_PLATFORM_RESP{0x200001afUL};

struct MMSetIndexCacheInfoReq {
    MMSRequestHdr hdr;
    int32_t clientId;
    char mediaAgentName[1024];  // empty when the client id identifies the media agent
    // Offset 1060 is not a multiple of 8, which works only while IndexCacheInfo needs no more than
    // 4-byte alignment. An 8-byte member in it would move the field to 1064 and trip the check.
    IndexCacheInfo indexCache;
};
static_assert(sizeof(MMSetIndexCacheInfoReq) == 4392);
static_assert(offsetof(MMSetIndexCacheInfoReq, clientId) == 32);
static_assert(offsetof(MMSetIndexCacheInfoReq, mediaAgentName) == 36);
static_assert(offsetof(MMSetIndexCacheInfoReq, indexCache) == 1060);
constexpr MMMessage<MMSetIndexCacheInfoReq> MM_SET_INDEX_CACHE_INFO_REQ{0x2000029fUL};

using MMSetIndexCacheInfoResp = MMMedAgentPlainResp;
constexpr MMMessage<MMSetIndexCacheInfoResp> MM_SET_INDEX_CACHE_INFO_RESP{0x200002a0UL};

struct MMUpdateMediaAgentAttributeReq {
    MMSRequestHdr hdr;
    // Four ints fill the bytes from 32 to 48 exactly. There is no spare padding, so a fifth would
    // enlarge the record to 56.
    int32_t clientId;
    int32_t attributeSet;
    int32_t attributeClear;
    int32_t value;
};
static_assert(sizeof(MMUpdateMediaAgentAttributeReq) == 48);
static_assert(offsetof(MMUpdateMediaAgentAttributeReq, clientId) == 32);
static_assert(offsetof(MMUpdateMediaAgentAttributeReq, attributeSet) == 36);
static_assert(offsetof(MMUpdateMediaAgentAttributeReq, attributeClear) == 40);
static_assert(offsetof(MMUpdateMediaAgentAttributeReq, value) == 44);
constexpr MMMessage<MMUpdateMediaAgentAttributeReq> MM_UPDATE_MA_ATTRIBUTE_REQ{0x200002eaUL};

using MMUpdateMediaAgentAttributeResp = MMMedAgentPlainResp;
constexpr MMMessage<MMUpdateMediaAgentAttributeResp> MM_UPDATE_MA_ATTRIBUTE_RESP{0x200002ebUL};

// ---- drive and device detection ----

// Also the layout of the OS-scan request.
struct MMDetectStdAlnDrivesReq {
    MMSRequestHdr hdr;
    int32_t hostId;
    char hostName[1024];
    // Fills the 4 bytes between the end of the name at 1060 and the 8-byte field at 1064. It has
    // no default, so empty braces on the declaration are needed to send it as zero.
    int32_t reserved;
    int64_t reserved64;
};
static_assert(sizeof(MMDetectStdAlnDrivesReq) == 1072);
static_assert(offsetof(MMDetectStdAlnDrivesReq, hostId) == 32);
static_assert(offsetof(MMDetectStdAlnDrivesReq, hostName) == 36);
static_assert(offsetof(MMDetectStdAlnDrivesReq, reserved) == 1060);
static_assert(offsetof(MMDetectStdAlnDrivesReq, reserved64) == 1064);
constexpr MMMessage<MMDetectStdAlnDrivesReq> MM_DETECT_STDALN_DRIVES_REQ{0x20000364UL};

using MMDetectStdAlnDrivesResp = MMMedAgentPlainResp;
constexpr MMMessage<MMDetectStdAlnDrivesResp> MM_DETECT_STDALN_DRIVES_RESP{0x20000365UL};

// One-way: the media agent answers it with its own one-way record below.
using MMPerformOSScanForNewDevicesReq = MMDetectStdAlnDrivesReq;
// The answer's number is not the next one up: 0x200003a4 is answered by 0x20000391. Match replies
// by the constant and not by adding one.
constexpr MMMessage<MMPerformOSScanForNewDevicesReq> MM_OS_SCAN_REQ{0x200003a4UL};

// The media agent's one-way answer to an OS scan; sent without a stamped header.
struct MMPerformOSScanForNewDevicesResp {
    MMSResponseHdr hdr;
    // Carries the outcome of the scan. Since the header in front of it is not stamped, a receiver
    // has to take the result from here and not from hdr.
    int32_t status;  // an MmStatus
    int32_t reserved;
    int64_t reserved64;
};
static_assert(sizeof(MMPerformOSScanForNewDevicesResp) == 48);
static_assert(offsetof(MMPerformOSScanForNewDevicesResp, status) == 32);
constexpr MMMessage<MMPerformOSScanForNewDevicesResp> MM_OS_SCAN_RESP{0x20000391UL};

struct MMDetectDeviceOnMAReq {
    MMSRequestHdr hdr;
    int32_t hostId;
    int32_t reserved1;
    int32_t reserved2;
    // Three ints end at 44, so 4 bytes of padding put this array at 48. In the response two ints
    // end at 40 and the array starts there, so the offsets differ between the two directions.
    int64_t reserved64[4];
};
static_assert(sizeof(MMDetectDeviceOnMAReq) == 80);
static_assert(offsetof(MMDetectDeviceOnMAReq, hostId) == 32);
static_assert(offsetof(MMDetectDeviceOnMAReq, reserved64) == 48);
constexpr MMMessage<MMDetectDeviceOnMAReq> MM_DETECT_DEVICE_ON_MA_REQ{0x200003efUL};

struct MMDetectDeviceOnMAResp {
    MMSResponseHdr hdr;
    int32_t value1;
    int32_t value2;
    int64_t values64[4];
};
static_assert(sizeof(MMDetectDeviceOnMAResp) == 72);
static_assert(offsetof(MMDetectDeviceOnMAResp, values64) == 40);
constexpr MMMessage<MMDetectDeviceOnMAResp> MM_DETECT_DEVICE_ON_MA_RESP{0x200003f0UL};

// ---- search-server reports (filled by the caller, carried whole) ----

struct SearchServerCoreCollectionInfo {
    int32_t value1;
    int32_t coreId;
    int32_t clientId;
    // The ints before it end at 12 and padding brings the array to 16. Five values end at 56,
    // which is where this version stops matching V2, whose array has seven.
    int64_t values64[5];
    int32_t value2;
    int32_t value3;
    int64_t value64;
    // Having a constructor, the struct is zeroed even by a plain declaration, but it can no longer
    // be filled from a brace list of values; set the fields by name.
    SearchServerCoreCollectionInfo() : value1(0), coreId(0), clientId(0), values64{}, value2(0), value3(0), value64(0) {}
};
static_assert(sizeof(SearchServerCoreCollectionInfo) == 72);
static_assert(offsetof(SearchServerCoreCollectionInfo, values64) == 16);
static_assert(offsetof(SearchServerCoreCollectionInfo, value2) == 56);
static_assert(offsetof(SearchServerCoreCollectionInfo, value64) == 64);

struct SearchServerCoreCollectionInfoV2 {
    int32_t value1;
    int32_t coreId;
    int32_t clientId;
    // Two values more than in the first version move value2 from 56 to 72 and the total from 72 to
    // 88.
    int64_t values64[7];
    int32_t value2;
    int32_t value3;
    int64_t value64;
    SearchServerCoreCollectionInfoV2()
        : value1(0), coreId(0), clientId(0), values64{}, value2(0), value3(0), value64(0) {}
};
static_assert(sizeof(SearchServerCoreCollectionInfoV2) == 88);
static_assert(offsetof(SearchServerCoreCollectionInfoV2, value2) == 72);
static_assert(offsetof(SearchServerCoreCollectionInfoV2, value64) == 80);

struct SearchServerCoreCollectionInfoV3 {
    int32_t value1;
    int32_t coreId;
    int32_t clientId;
    int64_t values64[7];
    int32_t value2;
    // Inserted between value2 and value3, it moves value3 from 76 in V2 to 88 here. V3 is thus no
    // V2 with fields appended: beyond value2 the two cannot be read through each other.
    int64_t value64a;
    int32_t value3;
    int32_t value4;
    int64_t value64b;
    SearchServerCoreCollectionInfoV3()
        : value1(0), coreId(0), clientId(0), values64{}, value2(0), value64a(0), value3(0), value4(0), value64b(0) {}
};
static_assert(sizeof(SearchServerCoreCollectionInfoV3) == 104);
static_assert(offsetof(SearchServerCoreCollectionInfoV3, value64a) == 80);
static_assert(offsetof(SearchServerCoreCollectionInfoV3, value3) == 88);
static_assert(offsetof(SearchServerCoreCollectionInfoV3, value64b) == 96);

// The three versions of the core report are answered by one response type.
using MMUpdateMASearchServerCoreInfoResp = MMMedAgentPlainResp;
constexpr MMMessage<MMUpdateMASearchServerCoreInfoResp> MM_SEARCH_SERVER_CORE_INFO_RESP{0x2000041cUL};

struct MMUpdateMASearchServerCoreInfoReq {
    MMSRequestHdr hdr;
    SearchServerCoreCollectionInfo info;
};
static_assert(sizeof(MMUpdateMASearchServerCoreInfoReq) == 104);
static_assert(offsetof(MMUpdateMASearchServerCoreInfoReq, info) == 32);
constexpr MMMessage<MMUpdateMASearchServerCoreInfoReq> MM_SEARCH_SERVER_CORE_INFO_REQ{0x2000041bUL};

struct MMUpdateMASearchServerCoreInfoV2Req {
    MMSRequestHdr hdr;
    SearchServerCoreCollectionInfoV2 info;
};
static_assert(sizeof(MMUpdateMASearchServerCoreInfoV2Req) == 120);
static_assert(offsetof(MMUpdateMASearchServerCoreInfoV2Req, info) == 32);
// The answer arrives under 0x2000041c, as for the first version, so it does not show which version
// of the report it belongs to.
constexpr MMMessage<MMUpdateMASearchServerCoreInfoV2Req> MM_SEARCH_SERVER_CORE_INFO_V2_REQ{0x200004bbUL};
// The first version's response.
constexpr MMMessage<MMUpdateMASearchServerCoreInfoResp> MM_SEARCH_SERVER_CORE_INFO_V2_RESP{0x2000041cUL};

struct MMUpdateMASearchServerCoreInfoV3Req {
    MMSRequestHdr hdr;
    SearchServerCoreCollectionInfoV3 info;
};
static_assert(sizeof(MMUpdateMASearchServerCoreInfoV3Req) == 136);
static_assert(offsetof(MMUpdateMASearchServerCoreInfoV3Req, info) == 32);
constexpr MMMessage<MMUpdateMASearchServerCoreInfoV3Req> MM_SEARCH_SERVER_CORE_INFO_V3_REQ{0x200004f5UL};
// The first version's response.
constexpr MMMessage<MMUpdateMASearchServerCoreInfoResp> MM_SEARCH_SERVER_CORE_INFO_V3_RESP{0x2000041cUL};

// The entries of the stats list are the caller's and the service's; the library carries the list as
// given.
struct SearchServerStatsInfo;

struct SearchServerHealthInfo {
    int32_t value1;
    int32_t value2;
    int32_t value3;
    // The item type is only declared, so code that sees just this header can pass the list on but
    // cannot index, measure or delete its items. Whoever filled the list has to keep them valid
    // during the exchange and release them.
    MMList<SearchServerStatsInfo> stats;
    int32_t value4;
    int32_t value5;
    int64_t value64;
    SearchServerHealthInfo() : value1(0), value2(0), value3(0), stats{0, nullptr}, value4(0), value5(0), value64(0) {}
};
static_assert(sizeof(SearchServerHealthInfo) == 48);
static_assert(offsetof(SearchServerHealthInfo, stats) == 16);
static_assert(offsetof(SearchServerHealthInfo, value4) == 32);
static_assert(offsetof(SearchServerHealthInfo, value64) == 40);

struct MMSearchServerHealthInfoReq {
    MMSRequestHdr hdr;
    SearchServerHealthInfo info;
};
static_assert(sizeof(MMSearchServerHealthInfoReq) == 80);
static_assert(offsetof(MMSearchServerHealthInfoReq, info) == 32);
constexpr MMMessage<MMSearchServerHealthInfoReq> MM_SEARCH_SERVER_HEALTH_REQ{0x20000469UL};

struct MMSearchServerHealthInfoResp {
    MMSResponseHdr hdr;
    int32_t value;
    // Aligned to 8, so 4 bytes of padding separate it from value and it starts at 40.
    int64_t values64[2];
};
static_assert(sizeof(MMSearchServerHealthInfoResp) == 56);
static_assert(offsetof(MMSearchServerHealthInfoResp, values64) == 40);
constexpr MMMessage<MMSearchServerHealthInfoResp> MM_SEARCH_SERVER_HEALTH_RESP{0x2000046aUL};

// ---- the detail query over XML ----

namespace VazerUvadavi {

// The tag under which the request's fields are set, and the tag of the reply.
constexpr unsigned long MM_GET_MA_DETAILS_REQ_FIELDS_TAG = 0x0a4c8446UL;
constexpr unsigned long MM_GET_MA_DETAILS_RESP_TAG = 0x0a440528UL;

// The class adds no data of its own, so all state is in CNMessageBase and there is no size or
// offset to check. It merely fixes the two constructor arguments; the fields are set afterwards
// under the request tag, and the reply is recognised by its own tag.
class MMGetMADetailsReq : public CNMessageBase {
public:
    MMGetMADetailsReq() : CNMessageBase(10, 0x99) {}
};

}  // namespace VazerUvadavi
