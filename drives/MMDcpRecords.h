#pragma once
// The drive-control-path wire records: those other classes share (the parameter record of a new path
// and the path entry that lists and lookups return) and every message of the path class, each
// request/response pair named beside its records. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// ---- records other classes share ----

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
static_assert(offsetof(MMSDcpParams, dcpName) == 4);
static_assert(offsetof(MMSDcpParams, value1) == 148);
static_assert(offsetof(MMSDcpParams, hostName) == 152);
static_assert(offsetof(MMSDcpParams, value2) == 1176);
static_assert(offsetof(MMSDcpParams, scsiAddress) == 1180);
static_assert(offsetof(MMSDcpParams, accessPath) == 1212);
static_assert(offsetof(MMSDcpParams, value3) == 1276);
static_assert(offsetof(MMSDcpParams, value4) == 1280);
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
static_assert(offsetof(MMDcpInfo2, dcpName) == 4);
static_assert(offsetof(MMDcpInfo2, value1) == 148);
static_assert(offsetof(MMDcpInfo2, hostName) == 152);
static_assert(offsetof(MMDcpInfo2, value2) == 1176);
static_assert(offsetof(MMDcpInfo2, online) == 1180);
static_assert(offsetof(MMDcpInfo2, value3) == 1184);
static_assert(offsetof(MMDcpInfo2, dcpType) == 1188);
static_assert(offsetof(MMDcpInfo2, scsiAddress) == 1192);
static_assert(offsetof(MMDcpInfo2, accessPath) == 1224);
static_assert(offsetof(MMDcpInfo2, key) == 1288);
static_assert(offsetof(MMDcpInfo2, value4) == 1292);
static_assert(offsetof(MMDcpInfo2, value5) == 1296);

// ---- a media agent's notices and replies (no request header) ----

// A media agent marks one of its paths online or offline; the answer comes under a type of its own.
struct MMDcpStatusReq {
    char driveName[1024] = {};
    char dcpName[144] = {};
    int32_t online = 0;        // 1 online, 0 offline
    int32_t onlineValue = 0;   // passed through to the service; 0 for offline
};
static_assert(sizeof(MMDcpStatusReq) == 1176);
static_assert(offsetof(MMDcpStatusReq, dcpName) == 1024);
static_assert(offsetof(MMDcpStatusReq, online) == 1168);
static_assert(offsetof(MMDcpStatusReq, onlineValue) == 1172);
constexpr MMMessage<MMDcpStatusReq> MM_DCP_STATUS_REQ{0x2000013cUL};

// The service's answer to a status notice; not examined.
struct MMKXMADCPOpResp {
    int32_t value = 0;
};
static_assert(sizeof(MMKXMADCPOpResp) == 4);
constexpr MMMessage<MMKXMADCPOpResp> MM_KXMA_DCP_OP_RESP{0x200001dfUL};

// A media agent's path came up. One way: no answer.
struct MMDcpBootReq {
    char driveName[1024] = {};
    char dcpName[144] = {};
};
static_assert(sizeof(MMDcpBootReq) == 1168);
static_assert(offsetof(MMDcpBootReq, dcpName) == 1024);
constexpr MMMessage<MMDcpBootReq> MM_DCP_BOOT_REQ{0x2000017dUL};

// Every drive of a client is to be marked online. One way: no answer.
struct MMMarkDrivesOnlineReq {
    char clientName[1024] = {};
};
static_assert(sizeof(MMMarkDrivesOnlineReq) == 1024);
constexpr MMMessage<MMMarkDrivesOnlineReq> MM_MARK_DRIVES_ONLINE_REQ{0x2000023cUL};

// A media agent's reply to an activate or deactivate request for one of its paths, sent one way under
// one of two types each.
struct MMActivateDcpKXMAResp {
    MMKXMACommonResp head;
    char driveName[1024];
    char dcpName[144];
};
static_assert(sizeof(MMActivateDcpKXMAResp) == 1440);
static_assert(offsetof(MMActivateDcpKXMAResp, driveName) == 272);
static_assert(offsetof(MMActivateDcpKXMAResp, dcpName) == 1296);
constexpr MMMessage<MMActivateDcpKXMAResp> MM_ACTIVATE_DCP_KXMA_RESP{0x2000017eUL};
constexpr MMMessage<MMActivateDcpKXMAResp> MM_ACTIVATE_DCP_KXMA_RESP_ALT{0x20000180UL};

// The reply to a deactivate request has the same layout.
using MMDeActivateDcpKXMAResp = MMActivateDcpKXMAResp;
constexpr MMMessage<MMDeActivateDcpKXMAResp> MM_DEACTIVATE_DCP_KXMA_RESP{0x2000017fUL};
constexpr MMMessage<MMDeActivateDcpKXMAResp> MM_DEACTIVATE_DCP_KXMA_RESP_ALT{0x20000181UL};

// ---- administrative calls ----

struct MMInstallDCPReq {
    MMSRequestHdr hdr;
    MMSDcpParams params;
};
static_assert(sizeof(MMInstallDCPReq) == 1336);
static_assert(offsetof(MMInstallDCPReq, params) == 32);
constexpr MMMessage<MMInstallDCPReq> MM_INSTALL_DCP_REQ{0x20000172UL};

struct MMInstallDCPResp {
    MMSResponseHdr hdr;
    int32_t dcpId = 0;   // id of the new path
};
static_assert(sizeof(MMInstallDCPResp) == 40);
static_assert(offsetof(MMInstallDCPResp, dcpId) == 32);
constexpr MMMessage<MMInstallDCPResp> MM_INSTALL_DCP_RESP{0x20000173UL};

struct MMUninstallDCPReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
};
static_assert(sizeof(MMUninstallDCPReq) == 40);
static_assert(offsetof(MMUninstallDCPReq, dcpId) == 32);
constexpr MMMessage<MMUninstallDCPReq> MM_UNINSTALL_DCP_REQ{0x20000174UL};
using MMUninstallDCPResp = MMHeaderOnlyResp;
static_assert(sizeof(MMUninstallDCPResp) == 32);
constexpr MMMessage<MMUninstallDCPResp> MM_UNINSTALL_DCP_RESP{0x20000175UL};

// Lists the paths of a drive (host null) or of a host (drive id -1).
struct MMGetDcpListReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    char* hostName = nullptr;
};
static_assert(sizeof(MMGetDcpListReq) == 48);
static_assert(offsetof(MMGetDcpListReq, driveId) == 32);
static_assert(offsetof(MMGetDcpListReq, hostName) == 40);
constexpr MMMessage<MMGetDcpListReq> MM_GET_DCP_LIST_REQ{0x20000176UL};

struct MMGetDcpListResp {
    MMSResponseHdr hdr;
    MMList<MMDcpInfo2> entries;
    int32_t value = 0;   // the service's; not read
};
static_assert(sizeof(MMGetDcpListResp) == 56);
static_assert(offsetof(MMGetDcpListResp, entries) == 32);
static_assert(offsetof(MMGetDcpListResp, value) == 48);
constexpr MMMessage<MMGetDcpListResp> MM_GET_DCP_LIST_RESP{0x20000177UL};

// Laid out as MMUninstallDCPReq.
using MMGetDcpInfo2Req = MMUninstallDCPReq;
static_assert(sizeof(MMGetDcpInfo2Req) == 40);
constexpr MMMessage<MMGetDcpInfo2Req> MM_GET_DCP_INFO2_REQ{0x20000373UL};

struct MMGetDcpInfo2Resp {
    MMSResponseHdr hdr;
    MMDcpInfo2 info;
};
static_assert(sizeof(MMGetDcpInfo2Resp) == 1336);
static_assert(offsetof(MMGetDcpInfo2Resp, info) == 32);
constexpr MMMessage<MMGetDcpInfo2Resp> MM_GET_DCP_INFO2_RESP{0x20000374UL};

// The answer of the three setters: the response header alone.
using MMDcpSetterResp = MMHeaderOnlyResp;
static_assert(sizeof(MMDcpSetterResp) == 32);

struct MMSetDcpScsiIdReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
    char scsiAddress[32] = {};
};
static_assert(sizeof(MMSetDcpScsiIdReq) == 72);
static_assert(offsetof(MMSetDcpScsiIdReq, dcpId) == 32);
static_assert(offsetof(MMSetDcpScsiIdReq, scsiAddress) == 36);
constexpr MMMessage<MMSetDcpScsiIdReq> MM_SET_DCP_SCSI_ID_REQ{0x20000184UL};
using MMSetDcpScsiIdResp = MMDcpSetterResp;
constexpr MMMessage<MMSetDcpScsiIdResp> MM_SET_DCP_SCSI_ID_RESP{0x20000185UL};

struct MMSetAccessPathReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
    char accessPath[64] = {};
};
static_assert(sizeof(MMSetAccessPathReq) == 104);
static_assert(offsetof(MMSetAccessPathReq, dcpId) == 32);
static_assert(offsetof(MMSetAccessPathReq, accessPath) == 36);
constexpr MMMessage<MMSetAccessPathReq> MM_SET_ACCESS_PATH_REQ{0x20000186UL};
using MMSetAccessPathResp = MMDcpSetterResp;
constexpr MMMessage<MMSetAccessPathResp> MM_SET_ACCESS_PATH_RESP{0x20000187UL};

struct MMSetFTDriveIdReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
    int32_t ftDriveId = 0;
};
static_assert(sizeof(MMSetFTDriveIdReq) == 40);
static_assert(offsetof(MMSetFTDriveIdReq, dcpId) == 32);
static_assert(offsetof(MMSetFTDriveIdReq, ftDriveId) == 36);
constexpr MMMessage<MMSetFTDriveIdReq> MM_SET_FT_DRIVE_ID_REQ{0x20000231UL};
using MMSetFTDriveIdResp = MMDcpSetterResp;
constexpr MMMessage<MMSetFTDriveIdResp> MM_SET_FT_DRIVE_ID_RESP{0x20000232UL};
