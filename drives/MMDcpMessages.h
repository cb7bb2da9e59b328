#pragma once
// Request and response records of the drive-control-path class. Field order and widths are the wire
// contract with the service.

#include <cstddef>
#include <cstdint>

#include "drives/MMDcpRecords.h"
#include "session/MMHeaders.h"

// Message types.
constexpr unsigned long MM_DCP_STATUS_REQ = 0x2000013cUL;
constexpr unsigned long MM_KXMA_DCP_OP_RESP = 0x200001dfUL;
constexpr unsigned long MM_DCP_BOOT_REQ = 0x2000017dUL;
constexpr unsigned long MM_MARK_DRIVES_ONLINE_REQ = 0x2000023cUL;
constexpr unsigned long MM_ACTIVATE_DCP_KXMA_RESP = 0x2000017eUL;
constexpr unsigned long MM_DEACTIVATE_DCP_KXMA_RESP = 0x2000017fUL;
constexpr unsigned long MM_ACTIVATE_DCP_KXMA_RESP_ALT = 0x20000180UL;
constexpr unsigned long MM_DEACTIVATE_DCP_KXMA_RESP_ALT = 0x20000181UL;
constexpr unsigned long MM_INSTALL_DCP_REQ = 0x20000172UL;
constexpr unsigned long MM_INSTALL_DCP_RESP = 0x20000173UL;
constexpr unsigned long MM_UNINSTALL_DCP_REQ = 0x20000174UL;
constexpr unsigned long MM_UNINSTALL_DCP_RESP = 0x20000175UL;
constexpr unsigned long MM_GET_DCP_LIST_REQ = 0x20000176UL;
constexpr unsigned long MM_GET_DCP_LIST_RESP = 0x20000177UL;
constexpr unsigned long MM_GET_DCP_INFO2_REQ = 0x20000373UL;
constexpr unsigned long MM_GET_DCP_INFO2_RESP = 0x20000374UL;
constexpr unsigned long MM_SET_DCP_SCSI_ID_REQ = 0x20000184UL;
constexpr unsigned long MM_SET_DCP_SCSI_ID_RESP = 0x20000185UL;
constexpr unsigned long MM_SET_ACCESS_PATH_REQ = 0x20000186UL;
constexpr unsigned long MM_SET_ACCESS_PATH_RESP = 0x20000187UL;
constexpr unsigned long MM_SET_FT_DRIVE_ID_REQ = 0x20000231UL;
constexpr unsigned long MM_SET_FT_DRIVE_ID_RESP = 0x20000232UL;

// A media agent marks one of its paths online or offline. No request header.
struct MMDcpStatusReq {
    char driveName[1024] = {};
    char dcpName[144] = {};
    int32_t online = 0;        // 1 online, 0 offline
    int32_t onlineValue = 0;   // passed through to the service; 0 for offline
};
static_assert(sizeof(MMDcpStatusReq) == 1176);
static_assert(offsetof(MMDcpStatusReq, online) == 1168);

// The service's answer to a status notice; not examined.
struct MMKXMADCPOpResp {
    int32_t value = 0;
};
static_assert(sizeof(MMKXMADCPOpResp) == 4);

// A media agent's path came up. No request header.
struct MMDcpBootReq {
    char driveName[1024] = {};
    char dcpName[144] = {};
};
static_assert(sizeof(MMDcpBootReq) == 1168);

// Every drive of a client is to be marked online. No request header.
struct MMMarkDrivesOnlineReq {
    char clientName[1024] = {};
};
static_assert(sizeof(MMMarkDrivesOnlineReq) == 1024);

// A media agent's reply to an activate or deactivate request for one of its paths.
struct MMActivateDcpKXMAResp {
    MMKXMACommonResp head;
    char driveName[1024];
    char dcpName[144];
};
static_assert(sizeof(MMActivateDcpKXMAResp) == 1440);
static_assert(offsetof(MMActivateDcpKXMAResp, driveName) == 272);
static_assert(offsetof(MMActivateDcpKXMAResp, dcpName) == 1296);

// The reply to a deactivate request has the same layout.
using MMDeActivateDcpKXMAResp = MMActivateDcpKXMAResp;

struct MMInstallDCPReq {
    MMSRequestHdr hdr;
    MMSDcpParams params;
};
static_assert(sizeof(MMInstallDCPReq) == 1336);

struct MMInstallDCPResp {
    MMSResponseHdr hdr;
    int32_t dcpId = 0;   // id of the new path
};
static_assert(sizeof(MMInstallDCPResp) == 40);

struct MMUninstallDCPReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
};
static_assert(sizeof(MMUninstallDCPReq) == 40);

using MMUninstallDCPResp = MMHeaderOnlyResp;
static_assert(sizeof(MMUninstallDCPResp) == 32);

// Lists the paths of a drive (host null) or of a host (drive id -1).
struct MMGetDcpListReq {
    MMSRequestHdr hdr;
    int32_t driveId = 0;
    char* hostName = nullptr;
};
static_assert(sizeof(MMGetDcpListReq) == 48);
static_assert(offsetof(MMGetDcpListReq, hostName) == 40);

struct MMGetDcpListResp {
    MMSResponseHdr hdr;
    MMList<MMDcpInfo2> entries;
    int32_t value = 0;   // the service's; not read
};
static_assert(sizeof(MMGetDcpListResp) == 56);
static_assert(offsetof(MMGetDcpListResp, entries) == 32);
static_assert(offsetof(MMGetDcpListResp, value) == 48);

// Laid out as MMUninstallDCPReq.
using MMGetDcpInfo2Req = MMUninstallDCPReq;
static_assert(sizeof(MMGetDcpInfo2Req) == 40);

struct MMGetDcpInfo2Resp {
    MMSResponseHdr hdr;
    MMDcpInfo2 info;
};
static_assert(sizeof(MMGetDcpInfo2Resp) == 1336);
static_assert(offsetof(MMGetDcpInfo2Resp, info) == 32);

struct MMSetDcpScsiIdReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
    char scsiAddress[32] = {};
};
static_assert(sizeof(MMSetDcpScsiIdReq) == 72);

struct MMSetAccessPathReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
    char accessPath[64] = {};
};
static_assert(sizeof(MMSetAccessPathReq) == 104);

struct MMSetFTDriveIdReq {
    MMSRequestHdr hdr;
    int32_t dcpId = 0;
    int32_t ftDriveId = 0;
};
static_assert(sizeof(MMSetFTDriveIdReq) == 40);

using MMSetDcpScsiIdResp = MMHeaderOnlyResp;
using MMSetAccessPathResp = MMSetDcpScsiIdResp;
using MMSetFTDriveIdResp = MMSetDcpScsiIdResp;
static_assert(sizeof(MMSetDcpScsiIdResp) == 32);
