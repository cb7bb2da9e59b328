/*
 * Defines the fixed-layout messages that change or read a library's settings, and the number that
 * identifies each one. MMMessage ties a number to its record type, and an answer's number is its
 * request's plus one throughout. Several settings share one record type, the id with a text or the
 * id with a value, so the number and not the C++ type tells those messages apart. Each request
 * starts with the same 32-byte header. The assertions pin sizes and offsets, so an edit that
 * shifts an asserted position stops the build.
 */
#pragma once
// The library settings records: single-value setters, time-outs, the data-transferred report, the VTL
// type, the library-type time-outs and information, and the whole parameter record, each
// request/response pair named beside its records. Every answer but the library-type information is the
// response header alone.

#include <cstddef>
#include <cstdint>

#include "drives/MMDriveRecords.h"
#include "libraries/MMLibRecords.h"
#include "libraries/MMLibraryParams2.h"
#include "session/MMHeaders.h"

// A library id and one text of N bytes.
template <size_t N>
struct MMLibTextReq {
    // The header takes 32 bytes and the id four, so text starts at 36 whatever N is, since char
    // needs no alignment. The whole record is padded to a multiple of eight: with N = 32, 36 + 32
    // = 68 becomes 72.
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    // Zeroed on construction, so copying in at most N - 1 characters leaves the text terminated.
    char text[N] = {};
};
static_assert(offsetof(MMLibTextReq<32>, text) == 36);

using MMSetLibSerialNoReq = MMLibTextReq<32>;
static_assert(sizeof(MMSetLibSerialNoReq) == 72);
constexpr MMMessage<MMSetLibSerialNoReq> MM_SET_LIB_SERIAL_NO_REQ{0x20000190UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_LIB_SERIAL_NO_RESP{0x20000191UL};

using MMSetLibAliasReq = MMLibTextReq<128>;
static_assert(sizeof(MMSetLibAliasReq) == 168);
constexpr MMMessage<MMSetLibAliasReq> MM_SET_LIB_ALIAS_REQ{0x20000196UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_LIB_ALIAS_RESP{0x20000197UL};

using MMSetLibFirmwareReq = MMLibTextReq<32>;
// The same C++ type as the serial number request. Only the message number separates the two, so
// the compiler does not object if one is passed for the other.
constexpr MMMessage<MMSetLibFirmwareReq> MM_SET_LIB_FIRMWARE_REQ{0x200001c4UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_LIB_FIRMWARE_RESP{0x200001c5UL};

using MMSetLibWWNReq = MMLibTextReq<64>;
static_assert(sizeof(MMSetLibWWNReq) == 104);
constexpr MMMessage<MMSetLibWWNReq> MM_SET_LIB_WWN_REQ{0x200001caUL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_LIB_WWN_RESP{0x200001cbUL};

using MMSetMediaPoolGUIDReq = MMLibTextReq<33>;
// 36 + 33 = 69 is padded to 72, which is also the size of the 32-byte text record. The size
// therefore does not show which of the two widths is in use.
static_assert(sizeof(MMSetMediaPoolGUIDReq) == 72);
constexpr MMMessage<MMSetMediaPoolGUIDReq> MM_SET_MEDIA_POOL_GUID_REQ{0x200001e2UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_MEDIA_POOL_GUID_RESP{0x200001e3UL};

using MMSetConfigParamReq = MMLibTextReq<256>;
static_assert(sizeof(MMSetConfigParamReq) == 296);
constexpr MMMessage<MMSetConfigParamReq> MM_SET_CONFIG_PARAM_REQ{0x20000301UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_CONFIG_PARAM_RESP{0x20000302UL};

// The private-data records of the drive class, under the library's types.
constexpr MMMessage<MMSetPrivateDataReq> MM_SET_LIB_PRIVATE_DATA_REQ{0x20000224UL};
constexpr MMMessage<MMSetPrivateDataResp> MM_SET_LIB_PRIVATE_DATA_RESP{0x20000225UL};

// Not an MMLibTextReq: the extra value between the id and the text moves the text from 36 to 40.
// The total is still 72, because the four bytes replace what is padding in the 32-byte text
// record, so the offset check is the one that tells the layouts apart.
struct MMSetLibraryVMSReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t value = 0;
    char vms[32] = {};
};
static_assert(sizeof(MMSetLibraryVMSReq) == 72);
static_assert(offsetof(MMSetLibraryVMSReq, vms) == 40);
constexpr MMMessage<MMSetLibraryVMSReq> MM_SET_LIBRARY_VMS_REQ{0x200002a7UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_LIBRARY_VMS_RESP{0x200002a8UL};

using MMSetLibLowWatermarkReq = MMLibraryIdValueReq;
// Low watermark, library type, TUR interval and migration all use MMLibraryIdValueReq and differ
// only in their numbers.
constexpr MMMessage<MMSetLibLowWatermarkReq> MM_SET_LIB_LOW_WATERMARK_REQ{0x200001c0UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_LIB_LOW_WATERMARK_RESP{0x200001c1UL};

using MMSetLibraryTypeReq = MMLibraryIdValueReq;
constexpr MMMessage<MMSetLibraryTypeReq> MM_SET_LIBRARY_TYPE_REQ{0x200001c2UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_LIBRARY_TYPE_RESP{0x200001c3UL};

using MMSetTURIntervalInSecReq = MMLibraryIdValueReq;
constexpr MMMessage<MMSetTURIntervalInSecReq> MM_SET_TUR_INTERVAL_REQ{0x200002ffUL};
// This answer is even and its request odd, the reverse of most pairs here, so parity does not tell
// a request from an answer.
constexpr MMMessage<MMLibraryOpResp> MM_SET_TUR_INTERVAL_RESP{0x20000300UL};

using MMMigrateMagneticLibraryReq = MMLibraryIdValueReq;
constexpr MMMessage<MMMigrateMagneticLibraryReq> MM_MIGRATE_MAGNETIC_LIBRARY_REQ{0x200001eaUL};
constexpr MMMessage<MMLibraryOpResp> MM_MIGRATE_MAGNETIC_LIBRARY_RESP{0x200001ebUL};

// Four ints after the header: 32 + 16 = 48, already a multiple of eight, so there is no padding at
// the end.
struct MMSetLibraryMountTimeoutReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
};
static_assert(sizeof(MMSetLibraryMountTimeoutReq) == 48);
static_assert(offsetof(MMSetLibraryMountTimeoutReq, value3) == 44);
constexpr MMMessage<MMSetLibraryMountTimeoutReq> MM_SET_LIBRARY_MOUNT_TIMEOUT_REQ{0x20000245UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_LIBRARY_MOUNT_TIMEOUT_RESP{0x20000246UL};

// The data-transferred records of the drive class, under the library's types.
constexpr MMMessage<MMDataTransferredInfoReq> MM_LIB_DATA_TRANSFERRED_INFO_REQ{0x200002a5UL};
constexpr MMMessage<MMDataTransferredInfoResp> MM_LIB_DATA_TRANSFERRED_INFO_RESP{0x200002a6UL};

// The four ints fill bytes 32 to 47, which puts the 64-bit value3 on 48 without hidden padding.
// Keep them an even number if the record changes, or a gap opens before value3.
struct MMSetVTLTypeForLibraryReq {
    MMSRequestHdr hdr;
    int32_t libraryId = 0;
    int32_t vtlType = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int64_t value3 = 0;
};
static_assert(sizeof(MMSetVTLTypeForLibraryReq) == 56);
static_assert(offsetof(MMSetVTLTypeForLibraryReq, vtlType) == 36);
static_assert(offsetof(MMSetVTLTypeForLibraryReq, value3) == 48);
constexpr MMMessage<MMSetVTLTypeForLibraryReq> MM_SET_VTL_TYPE_REQ{0x20000371UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_VTL_TYPE_RESP{0x20000372UL};

// The time-outs of a library type: six values the service defines.
struct MMLibraryTimeouts {
    int32_t values[6] = {};
};
static_assert(sizeof(MMLibraryTimeouts) == 24);

// Has no library id, unlike the setters above: the six values follow the header directly, 32 + 24
// = 56.
struct MMSetLibraryTypeTimeoutsReq {
    MMSRequestHdr hdr;
    MMLibraryTimeouts timeouts;
};
static_assert(sizeof(MMSetLibraryTypeTimeoutsReq) == 56);
constexpr MMMessage<MMSetLibraryTypeTimeoutsReq> MM_SET_LIBRARY_TYPE_TIMEOUTS_REQ{0x20000142UL};
constexpr MMMessage<MMLibraryOpResp> MM_SET_LIBRARY_TYPE_TIMEOUTS_RESP{0x20000143UL};

// What the service knows of a library type.
struct MMLibraryTypeInfo {
    int32_t values[6] = {};
    char text[32] = {};
};
static_assert(sizeof(MMLibraryTypeInfo) == 56);
static_assert(offsetof(MMLibraryTypeInfo, text) == 24);

using MMGetLibraryTypeInfoReq = MMLibraryIdReq;   // carries the library type
constexpr MMMessage<MMGetLibraryTypeInfoReq> MM_GET_LIBRARY_TYPE_INFO_REQ{0x20000140UL};
// The answer holds the information by value, 32 + 56 = 88, with no pointers inside it, so copying
// info copies everything.
struct MMGetLibraryTypeInfoResp {
    MMSResponseHdr hdr;
    MMLibraryTypeInfo info;
};
static_assert(sizeof(MMGetLibraryTypeInfoResp) == 88);
constexpr MMMessage<MMGetLibraryTypeInfoResp> MM_GET_LIBRARY_TYPE_INFO_RESP{0x20000141UL};

// Constructing the request also zeroes the whole parameter record, through its own constructor.
// The size follows from that record, 32 + 3528 = 3560, so a change there has to be matched here.
struct MMUpdateLibraryInfoReq {
    MMSRequestHdr hdr;
    MMLibraryParams2 params;
};
static_assert(sizeof(MMUpdateLibraryInfoReq) == 3560);
static_assert(offsetof(MMUpdateLibraryInfoReq, params) == 32);
constexpr MMMessage<MMUpdateLibraryInfoReq> MM_UPDATE_LIBRARY_INFO_REQ{0x20000228UL};
constexpr MMMessage<MMLibraryOpResp> MM_UPDATE_LIBRARY_INFO_RESP{0x20000229UL};
