#pragma once
// Records of the disk-library jobs: the administration job, volume reconciliation and the RoboDump copy
// request. The media catalogue of a disk library sends the tape-catalogue records. Field order and widths
// are the wire contract.

#include <cstddef>
#include <cstdint>

#include "disk/MMMountPathRecords.h"
#include "session/MMHeaders.h"

struct MMMagLibAdminReq {
    MMSRequestHdr hdr;
    int32_t first;
    int32_t third;  // 1 or 2
    int32_t fourth;
    int32_t second;
};
static_assert(sizeof(MMMagLibAdminReq) == 48);
static_assert(offsetof(MMMagLibAdminReq, second) == 44);
constexpr MMMessage<MMMagLibAdminReq> MM_MAG_LIB_ADMIN_REQ{0x20000389UL};

struct MMMagLibAdminResp {
    MMSResponseHdr hdr;
    MMMagLibAdminJobStatus status;
};
static_assert(sizeof(MMMagLibAdminResp) == 96);
constexpr MMMessage<MMMagLibAdminResp> MM_MAG_LIB_ADMIN_RESP{0x2000038aUL};

// One sub-entry of a volume's reconciliation parameters.
struct MagLibVolReconParams_t {
    int32_t values[6];
};
static_assert(sizeof(MagLibVolReconParams_t) == 24);

// The reconciliation parameters of one volume, with its own sub-entries.
struct MMMagLibVolReconParams_t {
    int32_t value1;
    int32_t value2;
    int64_t value3;
    MMList<MagLibVolReconParams_t> subEntries;  // null array when the count is 0
};
static_assert(sizeof(MMMagLibVolReconParams_t) == 32);
static_assert(offsetof(MMMagLibVolReconParams_t, subEntries) == 16);

// One reconciliation result, handed to the caller whole.
struct MMMagLibVolReconResult_t {
    int32_t value1;
    int64_t value2;
    int32_t value3;
    int32_t value4;
    int32_t value5;
    int32_t value6;
    int64_t values[5];
};
static_assert(sizeof(MMMagLibVolReconResult_t) == 72);
static_assert(offsetof(MMMagLibVolReconResult_t, value2) == 8);
static_assert(offsetof(MMMagLibVolReconResult_t, values) == 32);

struct MMMagLibVolReconReq {
    MMSRequestHdr hdr;
    MMList<MMMagLibVolReconParams_t> volumes;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMMagLibVolReconReq) == 64);
static_assert(offsetof(MMMagLibVolReconReq, reserved3) == 56);
constexpr MMMessage<MMMagLibVolReconReq> MM_MAG_LIB_VOL_RECON_REQ{0x200003b6UL};

struct MMMagLibVolReconResp {
    MMSResponseHdr hdr;
    MMList<MMMagLibVolReconResult_t> results;
    int32_t unread1;
    int32_t unread2;
    int64_t unread3;
};
static_assert(sizeof(MMMagLibVolReconResp) == 64);
constexpr MMMessage<MMMagLibVolReconResp> MM_MAG_LIB_VOL_RECON_RESP{0x200003b7UL};

struct MM_RoboDumpDirInfoReq {
    MMSRequestHdr hdr;
    int32_t hostId;
    char hostName[1024];
    char fourth[1024];
    char fifth[256];
    char third[256];
};
static_assert(sizeof(MM_RoboDumpDirInfoReq) == 2600);
static_assert(offsetof(MM_RoboDumpDirInfoReq, hostName) == 36);
static_assert(offsetof(MM_RoboDumpDirInfoReq, fourth) == 1060);
static_assert(offsetof(MM_RoboDumpDirInfoReq, fifth) == 2084);
static_assert(offsetof(MM_RoboDumpDirInfoReq, third) == 2340);
constexpr MMMessage<MM_RoboDumpDirInfoReq> MM_ROBODUMP_DIR_INFO_REQ{0x2000040aUL};

struct MM_RoboDumpDirInfoResp {
    MMSResponseHdr hdr;
    int32_t value;
};
static_assert(sizeof(MM_RoboDumpDirInfoResp) == 40);
constexpr MMMessage<MM_RoboDumpDirInfoResp> MM_ROBODUMP_DIR_INFO_RESP{0x2000040bUL};
