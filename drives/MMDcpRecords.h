#pragma once
// Drive-control-path records shared with other classes: the parameter record of a new path and the
// path entry that lists and lookups return. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

// The parameters of a new drive control path; sent whole by an install.
struct MMSDcpParams {
    int32_t dcpId = 0;            // the combined drive-and-path install writes the new id here
    char dcpName[144] = {};
    int32_t value1 = 0;           // the service's; passed through
    char hostName[1024] = {};     // host on which the path exists
    int32_t value2 = 0;           // the service's; passed through
    char scsiAddress[32] = {};
    char accessPath[64] = {};
    int32_t value3 = 0;           // the service's; passed through
    int32_t value4 = 0;           // the service's; passed through
    char shortText[16] = {};      // the service's; passed through
};
static_assert(sizeof(MMSDcpParams) == 1300);
static_assert(offsetof(MMSDcpParams, hostName) == 152);
static_assert(offsetof(MMSDcpParams, scsiAddress) == 1180);
static_assert(offsetof(MMSDcpParams, accessPath) == 1212);
static_assert(offsetof(MMSDcpParams, shortText) == 1284);

// One drive control path as the service reports it.
struct MMDcpInfo2 {
    int32_t dcpId = 0;
    char dcpName[144] = {};
    int32_t value1 = 0;           // the service's; not read here
    char hostName[1024] = {};
    int32_t value2 = 0;           // the service's; not read here
    int32_t online = 0;           // non-zero when the path is online
    int32_t value3 = 0;           // the service's; not read here
    int32_t dcpType = 0;
    char scsiAddress[32] = {};
    char accessPath[64] = {};
    int32_t key = 0;              // what the drive class's path accessors select an entry by
    int32_t value4 = 0;           // the service's; not read here
    int32_t value5 = 0;           // the service's; not read here
};
static_assert(sizeof(MMDcpInfo2) == 1300);
static_assert(offsetof(MMDcpInfo2, hostName) == 152);
static_assert(offsetof(MMDcpInfo2, online) == 1180);
static_assert(offsetof(MMDcpInfo2, dcpType) == 1188);
static_assert(offsetof(MMDcpInfo2, scsiAddress) == 1192);
static_assert(offsetof(MMDcpInfo2, accessPath) == 1224);
static_assert(offsetof(MMDcpInfo2, key) == 1288);
