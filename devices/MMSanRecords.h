/*
 * Fixes the byte layout of what is exchanged about SAN switches and data paths, and binds each
 * struct to a numeric message type through a typed constant. Every message opens with a 32-byte
 * header and its payload starts at offset 32; the static_asserts stop the build when an edit moves
 * a checked field or changes a size. Each response type here is its request type plus one, so
 * 0x200002ba is answered by 0x200002bb. Requests or replies of the same shape share one struct
 * through an alias, so changing a shared struct changes each message that uses it.
 */
#pragma once
// The SAN switch and data-path wire records and every message of the SAN class, each request/response
// pair named beside its records. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// ---- records ----

// One SAN switch proxy.
struct MMSanSwitchInfo {
    int32_t switchId = 0;
    char alias[256] = {};
    char ipAddress[256] = {};
    char login[1024] = {};
    char password[2048] = {};
};
// 4 + 256 + 256 + 1024 + 2048 is 3588 with no padding, since no field needs more than 4-byte
// alignment. Widening one text shifts each field after it.
static_assert(sizeof(MMSanSwitchInfo) == 3588);
static_assert(offsetof(MMSanSwitchInfo, alias) == 4);
static_assert(offsetof(MMSanSwitchInfo, ipAddress) == 260);
static_assert(offsetof(MMSanSwitchInfo, login) == 516);
static_assert(offsetof(MMSanSwitchInfo, password) == 1540);

// One SAN data path. In a caller's list the second text is a heap copy owned by the entry and released
// by deleteSanDataPathList.
struct MMSanDataPathInfo {
    int32_t value1 = 0;  // the service's
    char text1[1024] = {};
    // Needs 8-byte alignment: value1 and text1 end at 1028, so 4 bytes of padding put the pointer
    // at 1032. The checks below hold only where pointers are 8 bytes wide.
    char* text2 = nullptr;
    int32_t value2 = 0;
    int32_t value3 = 0;
};
static_assert(sizeof(MMSanDataPathInfo) == 1048);
static_assert(offsetof(MMSanDataPathInfo, text1) == 4);
static_assert(offsetof(MMSanDataPathInfo, text2) == 1032);
static_assert(offsetof(MMSanDataPathInfo, value2) == 1040);
static_assert(offsetof(MMSanDataPathInfo, value3) == 1044);

// ---- shapes several messages share ----

// A request that names one switch.
struct MMSanSwitchIdReq {
    MMSRequestHdr hdr;
    int32_t switchId = 0;
};
// The header and the id end at 36; the header's 8-byte alignment rounds the size up to 40.
static_assert(sizeof(MMSanSwitchIdReq) == 40);
static_assert(offsetof(MMSanSwitchIdReq, switchId) == 32);

// ---- messages ----

struct MMAddSanSwitchProxyReq {
    MMSRequestHdr hdr;
    MMSanSwitchInfo info;
};
// 32 + 3588 is 3620, rounded up to 3624 by 4 bytes of tail padding.
static_assert(sizeof(MMAddSanSwitchProxyReq) == 3624);
static_assert(offsetof(MMAddSanSwitchProxyReq, info) == 32);
constexpr MMMessage<MMAddSanSwitchProxyReq> MM_ADD_SAN_SWITCH_PROXY_REQ{0x200002baUL};
struct MMAddSanSwitchProxyResp {
    MMSResponseHdr hdr;
    int32_t switchId = 0;
    char alias[256] = {};
};
static_assert(sizeof(MMAddSanSwitchProxyResp) == 296);
static_assert(offsetof(MMAddSanSwitchProxyResp, alias) == 36);
constexpr MMMessage<MMAddSanSwitchProxyResp> MM_ADD_SAN_SWITCH_PROXY_RESP{0x200002bbUL};

using MMDeleteSanSwitchProxyReq = MMSanSwitchIdReq;
constexpr MMMessage<MMDeleteSanSwitchProxyReq> MM_DELETE_SAN_SWITCH_PROXY_REQ{0x200002bcUL};
using MMDeleteSanSwitchProxyResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteSanSwitchProxyResp> MM_DELETE_SAN_SWITCH_PROXY_RESP{0x200002bdUL};

using MMGetSanSwitchInfoReq = MMSanSwitchIdReq;
constexpr MMMessage<MMGetSanSwitchInfoReq> MM_GET_SAN_SWITCH_INFO_REQ{0x200002c0UL};
struct MMGetSanSwitchInfoResp {
    MMSResponseHdr hdr;
    MMSanSwitchInfo info;
};
static_assert(sizeof(MMGetSanSwitchInfoResp) == 3624);
static_assert(offsetof(MMGetSanSwitchInfoResp, info) == 32);
constexpr MMMessage<MMGetSanSwitchInfoResp> MM_GET_SAN_SWITCH_INFO_RESP{0x200002c1UL};

using MMGetSanSwitchListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetSanSwitchListReq> MM_GET_SAN_SWITCH_LIST_REQ{0x200002beUL};
struct MMGetSanSwitchListResp {
    MMSResponseHdr hdr;
    // Takes 16 bytes however many switches come back, because the entries sit in an array of their
    // own that the list points to.
    MMList<MMSanSwitchInfo> switches;
};
static_assert(sizeof(MMGetSanSwitchListResp) == 48);
static_assert(offsetof(MMGetSanSwitchListResp, switches) == 32);
constexpr MMMessage<MMGetSanSwitchListResp> MM_GET_SAN_SWITCH_LIST_RESP{0x200002bfUL};

// As large as the add request, yet laid out differently: the leading value pushes the record to 36
// and uses up the 4 bytes that are tail padding there. Only the offset check tells the two apart.
struct MMUpdateSanSwitchReq {
    MMSRequestHdr hdr;
    int32_t value = 0;  // always sent as 0
    MMSanSwitchInfo info;
};
static_assert(sizeof(MMUpdateSanSwitchReq) == 3624);
static_assert(offsetof(MMUpdateSanSwitchReq, value) == 32);
static_assert(offsetof(MMUpdateSanSwitchReq, info) == 36);
constexpr MMMessage<MMUpdateSanSwitchReq> MM_UPDATE_SAN_SWITCH_REQ{0x200002c2UL};
using MMUpdateSanSwitchResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateSanSwitchResp> MM_UPDATE_SAN_SWITCH_RESP{0x200002c3UL};

struct MMGetSanDataPathListReq {
    MMSRequestHdr hdr;
    // The default of 0 does not select everything; a request for all paths has to set -1 itself.
    int32_t id = 0;    // -1: all
    int32_t flag = 0;  // 1 or 0
};
static_assert(sizeof(MMGetSanDataPathListReq) == 40);
static_assert(offsetof(MMGetSanDataPathListReq, flag) == 36);
constexpr MMMessage<MMGetSanDataPathListReq> MM_GET_SAN_DATA_PATH_LIST_REQ{0x200002c4UL};
struct MMGetSanDataPathListResp {
    MMSResponseHdr hdr;
    MMList<MMSanDataPathInfo> paths;
};
static_assert(sizeof(MMGetSanDataPathListResp) == 48);
static_assert(offsetof(MMGetSanDataPathListResp, paths) == 32);
constexpr MMMessage<MMGetSanDataPathListResp> MM_GET_SAN_DATA_PATH_LIST_RESP{0x200002c5UL};

struct MMAddSanDataPathReq {
    MMSRequestHdr hdr;
    int32_t value = 0;
    // Only the pointer is part of the struct, so its size stays 48 for a text of any length. It
    // sits at 40 because value ends at 36 and the pointer needs 8-byte alignment.
    char* text = nullptr;  // the operation's heap copy of the caller's text, of any length
};
static_assert(sizeof(MMAddSanDataPathReq) == 48);
static_assert(offsetof(MMAddSanDataPathReq, text) == 40);
constexpr MMMessage<MMAddSanDataPathReq> MM_ADD_SAN_DATA_PATH_REQ{0x200002c6UL};
struct MMAddSanDataPathResp {
    MMSResponseHdr hdr;
    int32_t value = 0;  // not read
};
static_assert(sizeof(MMAddSanDataPathResp) == 40);
constexpr MMMessage<MMAddSanDataPathResp> MM_ADD_SAN_DATA_PATH_RESP{0x200002c7UL};
