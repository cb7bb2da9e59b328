/*
 * Defines how the catalogues of drive, library and copy-manager vendors are asked for and
 * answered. A query is a bare header, so its number alone says which catalogue is wanted. All
 * three answers come from one template, a response header followed by a list of the catalogue's
 * own entry type. The entries name their fields alike and differ in the width of the last text.
 */
#pragma once
// The vendor catalogue's records: the three list queries and their entries, each request/response
// pair named beside its records.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// A drive vendor. No constructor: arrays of it are zero-filled after allocation.
struct MMDriveVendorInfoMsg {
    // Without initialisers, unlike the two entries below, so a plain local or new[] array holds
    // indeterminate bytes until it is filled.
    char vendor[16];
    char product[32];
    char text[16];
};
static_assert(sizeof(MMDriveVendorInfoMsg) == 64);
static_assert(offsetof(MMDriveVendorInfoMsg, product) == 16);
static_assert(offsetof(MMDriveVendorInfoMsg, text) == 48);

// vendor and product are as wide as in the drive entry, so text starts at 48 here too: 48 + 1024 =
// 1072.
struct MMLibraryVendorInfoMsg {
    char vendor[16] = {};
    char product[32] = {};
    char text[1024] = {};
};
static_assert(sizeof(MMLibraryVendorInfoMsg) == 1072);
static_assert(offsetof(MMLibraryVendorInfoMsg, text) == 48);

struct MMCopyMgrVendorInfoMsg {
    char vendor[16] = {};
    char product[32] = {};
    char text[256] = {};
};
static_assert(sizeof(MMCopyMgrVendorInfoMsg) == 304);
static_assert(offsetof(MMCopyMgrVendorInfoMsg, text) == 48);

// Entry must be a complete record of the catalogue. The list takes 16 bytes of the 48 and the
// entries lie outside the answer, so its size does not grow with their number.
template <class Entry>
struct MMVendorInfoListResp {
    MMSResponseHdr hdr;
    MMList<Entry> vendors;
};
static_assert(sizeof(MMVendorInfoListResp<MMDriveVendorInfoMsg>) == 48);
static_assert(offsetof(MMVendorInfoListResp<MMDriveVendorInfoMsg>, vendors) == 32);

using MMGetDriveVendorInfoListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetDriveVendorInfoListReq> MM_GET_DRIVE_VENDOR_INFO_LIST_REQ{0x200002ceUL};
using MMGetDriveVendorInfoListResp = MMVendorInfoListResp<MMDriveVendorInfoMsg>;
constexpr MMMessage<MMGetDriveVendorInfoListResp> MM_GET_DRIVE_VENDOR_INFO_LIST_RESP{0x200002cfUL};

using MMGetLibraryVendorInfoListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetLibraryVendorInfoListReq> MM_GET_LIBRARY_VENDOR_INFO_LIST_REQ{0x200002d0UL};
using MMGetLibraryVendorInfoListResp = MMVendorInfoListResp<MMLibraryVendorInfoMsg>;
constexpr MMMessage<MMGetLibraryVendorInfoListResp> MM_GET_LIBRARY_VENDOR_INFO_LIST_RESP{0x200002d1UL};

using MMGetCopyMgrVendorInfoListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetCopyMgrVendorInfoListReq> MM_GET_COPY_MGR_VENDOR_INFO_LIST_REQ{0x200002d2UL};
using MMGetCopyMgrVendorInfoListResp = MMVendorInfoListResp<MMCopyMgrVendorInfoMsg>;
constexpr MMMessage<MMGetCopyMgrVendorInfoListResp> MM_GET_COPY_MGR_VENDOR_INFO_LIST_RESP{0x200002d3UL};
