/*
 * Lays out the records that the master-pool operations exchange with the service and ties each
 * record type to its message number. A request opens with a 32-byte MMSRequestHdr and a response
 * with an MMSResponseHdr of the same size, and the payload follows. In each pair the response's
 * number is the request's plus one, as with 0x20000164 and 0x20000165. The static asserts pin
 * sizes and offsets, so a changed field stops the build instead of shifting bytes on the wire.
 * Operations that need just an id, or are answered by a header alone, share one record through
 * aliases.
 */
#pragma once
// The master-drive-pool wire records: the master pool record and every request/response pair of the
// master-drive-pool class, each named beside its records. Field order and widths are the wire contract
// with the service.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// A master drive pool as the service keeps it. The library copies it whole and reads no field.
struct MMMasterDrivePoolInfo {
    int32_t value1 = 0;
    int32_t value2 = 0;
    // The service may fill all 64 bytes, so a reader has to terminate its copy within the field
    // rather than rely on a terminator here.
    char name[64] = {};
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t value6 = 0;
    int32_t value7 = 0;
    int32_t value8 = 0;
};
// 4 + 4 + 64 + 6 * 4 = 96 bytes with no padding, so entries of a list lie back to back.
static_assert(sizeof(MMMasterDrivePoolInfo) == 96);
static_assert(offsetof(MMMasterDrivePoolInfo, value2) == 4);
static_assert(offsetof(MMMasterDrivePoolInfo, name) == 8);
static_assert(offsetof(MMMasterDrivePoolInfo, value3) == 72);
static_assert(offsetof(MMMasterDrivePoolInfo, value8) == 92);

// A request that carries the master pool id alone.
struct MMMasterPoolIdReq {
    MMSRequestHdr hdr;
    int32_t masterPoolId = 0;
};
// The payload ends at 32 + 4 = 36; the header's 8-byte alignment rounds the size up to 40.
static_assert(sizeof(MMMasterPoolIdReq) == 40);
static_assert(offsetof(MMMasterPoolIdReq, masterPoolId) == 32);

// A response that carries nothing but its header.
using MMMasterPoolHeaderResp = MMHeaderOnlyResp;
static_assert(sizeof(MMMasterPoolHeaderResp) == 32);

using MMGetMasterDrivePoolInfoReq = MMMasterPoolIdReq;
constexpr MMMessage<MMGetMasterDrivePoolInfoReq> MM_GET_MASTER_DRIVE_POOL_INFO_REQ{0x20000164UL};
struct MMGetMasterDrivePoolInfoResp {
    MMSResponseHdr hdr;
    MMMasterDrivePoolInfo info;
};
static_assert(sizeof(MMGetMasterDrivePoolInfoResp) == 128);
static_assert(offsetof(MMGetMasterDrivePoolInfoResp, info) == 32);
constexpr MMMessage<MMGetMasterDrivePoolInfoResp> MM_GET_MASTER_DRIVE_POOL_INFO_RESP{0x20000165UL};

struct MMGetMasterDrivePoolListReq {
    MMSRequestHdr hdr;
    int32_t selector = 0;
};
// The same rounding from 36 to 40 as in MMMasterPoolIdReq, but a type of its own because the field
// is not a pool id.
static_assert(sizeof(MMGetMasterDrivePoolListReq) == 40);
static_assert(offsetof(MMGetMasterDrivePoolListReq, selector) == 32);
constexpr MMMessage<MMGetMasterDrivePoolListReq> MM_GET_MASTER_DRIVE_POOL_LIST_REQ{0x20000166UL};

// Unlike the other lists, the entry count follows the entry pointer; the int32 in front of it is not read.
struct MMGetMasterDrivePoolListResp {
    MMSResponseHdr hdr;
    int32_t unused = 0;
    // The pointer needs 8-byte alignment, so 4 bytes of padding follow the int32 that ends at 36
    // and put it at 40.
    MMMasterDrivePoolInfo* entries = nullptr;
    int32_t count = 0;
};
static_assert(sizeof(MMGetMasterDrivePoolListResp) == 56);
static_assert(offsetof(MMGetMasterDrivePoolListResp, unused) == 32);
static_assert(offsetof(MMGetMasterDrivePoolListResp, entries) == 40);
static_assert(offsetof(MMGetMasterDrivePoolListResp, count) == 48);
constexpr MMMessage<MMGetMasterDrivePoolListResp> MM_GET_MASTER_DRIVE_POOL_LIST_RESP{0x20000167UL};

struct MMInstallMasterDrivePoolReq {
    MMSRequestHdr hdr;
    char name[64] = {};
    int32_t value = 0;
    int32_t zero = 0;       // always 0
    int32_t minusOne = 0;   // always -1
};
// The payload ends at 32 + 64 + 3 * 4 = 108 and is padded to 112.
static_assert(sizeof(MMInstallMasterDrivePoolReq) == 112);
static_assert(offsetof(MMInstallMasterDrivePoolReq, name) == 32);
static_assert(offsetof(MMInstallMasterDrivePoolReq, value) == 96);
static_assert(offsetof(MMInstallMasterDrivePoolReq, zero) == 100);
static_assert(offsetof(MMInstallMasterDrivePoolReq, minusOne) == 104);
constexpr MMMessage<MMInstallMasterDrivePoolReq> MM_INSTALL_MASTER_DRIVE_POOL_REQ{0x20000168UL};

struct MMInstallMasterDrivePoolResp {
    MMSResponseHdr hdr;
    int32_t masterPoolId = 0;
    char name[64] = {};
};
static_assert(sizeof(MMInstallMasterDrivePoolResp) == 104);
static_assert(offsetof(MMInstallMasterDrivePoolResp, masterPoolId) == 32);
// A char array needs no alignment, so the name starts straight after the id at 36 and ends at 100;
// the tail is padded to 104.
static_assert(offsetof(MMInstallMasterDrivePoolResp, name) == 36);
constexpr MMMessage<MMInstallMasterDrivePoolResp> MM_INSTALL_MASTER_DRIVE_POOL_RESP{0x20000169UL};

using MMUninstallMasterDrivePoolReq = MMMasterPoolIdReq;
// The request type is the same type as MMGetMasterDrivePoolInfoReq through the alias, so code
// keyed on the record type cannot tell the two apart; the message number does.
constexpr MMMessage<MMUninstallMasterDrivePoolReq> MM_UNINSTALL_MASTER_DRIVE_POOL_REQ{0x2000016aUL};
using MMUninstallMasterDrivePoolResp = MMMasterPoolHeaderResp;
constexpr MMMessage<MMUninstallMasterDrivePoolResp> MM_UNINSTALL_MASTER_DRIVE_POOL_RESP{0x2000016bUL};

struct MMSetMaxSwitchForMasterDrivePoolReq {
    MMSRequestHdr hdr;
    int32_t masterPoolId = 0;
    int32_t maxDrivesToSwitch = 0;
};
// The second int32 takes the 4 bytes that are padding in MMMasterPoolIdReq, so both records are 40
// bytes long and the size does not tell them apart.
static_assert(sizeof(MMSetMaxSwitchForMasterDrivePoolReq) == 40);
static_assert(offsetof(MMSetMaxSwitchForMasterDrivePoolReq, masterPoolId) == 32);
static_assert(offsetof(MMSetMaxSwitchForMasterDrivePoolReq, maxDrivesToSwitch) == 36);
constexpr MMMessage<MMSetMaxSwitchForMasterDrivePoolReq> MM_SET_MAX_SWITCH_MASTER_POOL_REQ{0x200000ebUL};
using MMSetMaxSwitchForMasterDrivePoolResp = MMMasterPoolHeaderResp;
constexpr MMMessage<MMSetMaxSwitchForMasterDrivePoolResp> MM_SET_MAX_SWITCH_MASTER_POOL_RESP{0x200000ecUL};

struct MMSetMasterPoolNameReq {
    MMSRequestHdr hdr;
    int32_t masterPoolId = 0;
    char name[64] = {};
};
// The id comes before the name here, while MMInstallMasterDrivePoolReq starts its payload with the
// name.
static_assert(sizeof(MMSetMasterPoolNameReq) == 104);
static_assert(offsetof(MMSetMasterPoolNameReq, masterPoolId) == 32);
static_assert(offsetof(MMSetMasterPoolNameReq, name) == 36);
constexpr MMMessage<MMSetMasterPoolNameReq> MM_SET_MASTER_POOL_NAME_REQ{0x200001bbUL};
using MMSetMasterPoolNameResp = MMMasterPoolHeaderResp;
constexpr MMMessage<MMSetMasterPoolNameResp> MM_SET_MASTER_POOL_NAME_RESP{0x200001bcUL};

struct MMSetMasterPoolEnableFlagReq {
    MMSRequestHdr hdr;
    int32_t masterPoolId = 0;
    int32_t enableFlag = 0;
};
static_assert(sizeof(MMSetMasterPoolEnableFlagReq) == 40);
static_assert(offsetof(MMSetMasterPoolEnableFlagReq, masterPoolId) == 32);
static_assert(offsetof(MMSetMasterPoolEnableFlagReq, enableFlag) == 36);
constexpr MMMessage<MMSetMasterPoolEnableFlagReq> MM_SET_MASTER_POOL_ENABLE_REQ{0x200001ecUL};
using MMSetMasterPoolEnableFlagResp = MMMasterPoolHeaderResp;
constexpr MMMessage<MMSetMasterPoolEnableFlagResp> MM_SET_MASTER_POOL_ENABLE_RESP{0x200001edUL};
