#pragma once
// Records of the volume-snapshot exchanges: the volume-snapshot requests and replies, the
// managed-snapshot check, host volume sizes, proxy commands, the snapshot index media agent and the
// array notice of the provisioning class.

#include <cstddef>
#include <cstdint>

#include "platform/SnapRecordWrappers.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"
#include "snap/MM_SMVolSnapOpReq.h"

// The reserved tail that ends most snapshot records: int32, int32 and a pointer to a reserved text. As a
// member it starts on an 8-byte boundary, so it serves only where the fields before it end on one; a
// record with an odd number of int32 before its tail lays the tail out flat (reserved1, reserved2,
// reservedText), so that its first int32 follows the last field without padding.
struct MMSnapReservedTail {
    int32_t reserved1;
    int32_t reserved2;
    char* text;
};
static_assert(sizeof(MMSnapReservedTail) == 16);

// Requests and replies that carry one list and the reserved tail.
template <class E>
struct MMSnapListReq {
    MMSRequestHdr hdr;
    MMList<E> entries;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MMSnapListReq<char>, tail) == 48 && sizeof(MMSnapListReq<char>) == 64);
template <class E>
struct MMSnapListResp {
    MMSResponseHdr hdr;
    MMList<E> entries;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MMSnapListResp<char>, tail) == 48 && sizeof(MMSnapListResp<char>) == 64);

// MM_SMVolSnapOpReq is in snap/MM_SMVolSnapOpReq.h and its pair of types (MM_SM_VOL_SNAP_OP_REQ,
// MM_SM_VOL_SNAP_OP_RESP) in session/MMMessageTypes.h, where the session reads them.
struct MM_SMVolSnapOpResp {
    MMSResponseHdr hdr;
    MM_SMVolSnapInfo info;
    int32_t reserved1;
    int32_t reserved2;
    char* reservedText;
};
static_assert(sizeof(MM_SMVolSnapOpResp) == 272);
static_assert(offsetof(MM_SMVolSnapOpResp, reservedText) == 264);

using MM_SMGetVolSnapListReq = MM_SMVolSnapOpReq;
constexpr MMMessage<MM_SMGetVolSnapListReq> MM_SM_GET_VOL_SNAP_LIST_REQ{0x200003c7UL};
using MM_SMGetVolSnapListResp = MM_SMVolSnapOpResp;
constexpr MMMessage<MM_SMGetVolSnapListResp> MM_SM_GET_VOL_SNAP_LIST_RESP{0x200003c8UL};

using MM_SMUpdateVolSnapReq = MM_SMVolSnapOpReq;
constexpr MMMessage<MM_SMUpdateVolSnapReq> MM_SM_UPDATE_VOL_SNAP_REQ{0x200003c5UL};
using MM_SMUpdateVolSnapResp = MM_SMVolSnapOpResp;
constexpr MMMessage<MM_SMUpdateVolSnapResp> MM_SM_UPDATE_VOL_SNAP_RESP{0x200003c6UL};

struct MM_SMManagedSnapCheckReq {
    MMSRequestHdr hdr;
    int32_t jobId;
    int32_t installationId;
    int32_t appId;
    int32_t copyId;
    int32_t flags;
    int32_t reserved1;
    int32_t reserved2;
    char* reservedText;
};
static_assert(offsetof(MM_SMManagedSnapCheckReq, flags) == 48);
static_assert(offsetof(MM_SMManagedSnapCheckReq, reserved1) == 52);
static_assert(offsetof(MM_SMManagedSnapCheckReq, reserved2) == 56);
static_assert(offsetof(MM_SMManagedSnapCheckReq, reservedText) == 64);
static_assert(sizeof(MM_SMManagedSnapCheckReq) == 72);
constexpr MMMessage<MM_SMManagedSnapCheckReq> MM_SM_MANAGED_SNAP_CHECK_REQ{0x20000417UL};
struct MM_SMManagedSnapCheckResp {
    MMSResponseHdr hdr;
    int32_t snapCount;
    int32_t snapLimit;
    int32_t checkResult;
    int32_t reserved1;
    int32_t reserved2;
    char* reservedText;
};
static_assert(offsetof(MM_SMManagedSnapCheckResp, checkResult) == 40);
static_assert(offsetof(MM_SMManagedSnapCheckResp, reserved1) == 44);
static_assert(offsetof(MM_SMManagedSnapCheckResp, reserved2) == 48);
static_assert(offsetof(MM_SMManagedSnapCheckResp, reservedText) == 56);
static_assert(sizeof(MM_SMManagedSnapCheckResp) == 64);
constexpr MMMessage<MM_SMManagedSnapCheckResp> MM_SM_MANAGED_SNAP_CHECK_RESP{0x20000418UL};

struct MM_SMGetHostVolumeSizeDetailsReq {
    MMSRequestHdr hdr;
    int64_t jobId;
    int32_t flags;
    int32_t reserved1;
    int32_t reserved2;
    char* reservedText;
};
static_assert(offsetof(MM_SMGetHostVolumeSizeDetailsReq, flags) == 40);
static_assert(offsetof(MM_SMGetHostVolumeSizeDetailsReq, reserved1) == 44);
static_assert(offsetof(MM_SMGetHostVolumeSizeDetailsReq, reserved2) == 48);
static_assert(offsetof(MM_SMGetHostVolumeSizeDetailsReq, reservedText) == 56);
static_assert(sizeof(MM_SMGetHostVolumeSizeDetailsReq) == 64);
constexpr MMMessage<MM_SMGetHostVolumeSizeDetailsReq> MM_SM_GET_HOST_VOLUME_SIZE_DETAILS_REQ{0x2000044bUL};
struct MM_SMGetHostVolumeSizeDetailsResp {
    MMSResponseHdr hdr;
    int64_t unused64;
    int32_t unused32;
    uint64_t totalSpace;
    uint64_t usedSpace;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMGetHostVolumeSizeDetailsResp, totalSpace) == 48);
static_assert(offsetof(MM_SMGetHostVolumeSizeDetailsResp, tail) == 64);
static_assert(sizeof(MM_SMGetHostVolumeSizeDetailsResp) == 80);
constexpr MMMessage<MM_SMGetHostVolumeSizeDetailsResp> MM_SM_GET_HOST_VOLUME_SIZE_DETAILS_RESP{0x2000044cUL};

struct MM_SMPrePostCmdOnProxyReq {
    MMSRequestHdr hdr;
    uint64_t proxy;
    int32_t phase;
    int32_t jobId;
    MMSnapReservedTail tail;  // its text is the command
};
static_assert(offsetof(MM_SMPrePostCmdOnProxyReq, tail) == 48);
static_assert(sizeof(MM_SMPrePostCmdOnProxyReq) == 64);
constexpr MMMessage<MM_SMPrePostCmdOnProxyReq> MM_SM_PRE_POST_CMD_ON_PROXY_REQ{0x20000456UL};
struct MM_SMPrePostCmdOnProxyResp {
    MMSResponseHdr hdr;
    int32_t result1;
    int32_t result2;
    char* text;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMPrePostCmdOnProxyResp, tail) == 48);
static_assert(sizeof(MM_SMPrePostCmdOnProxyResp) == 64);
constexpr MMMessage<MM_SMPrePostCmdOnProxyResp> MM_SM_PRE_POST_CMD_ON_PROXY_RESP{0x20000457UL};

struct MM_SMSetSnapIndexMAInfo {
    int64_t first;
    int32_t second;
    int32_t third;
    int64_t fifth;
    int64_t reserved1;
    int64_t reserved2;
    char* fourth;
};
static_assert(sizeof(MM_SMSetSnapIndexMAInfo) == 48);
struct MM_SMSetSnapIndexMAReq {
    MMSRequestHdr hdr;
    MMList<MM_SMSetSnapIndexMAInfo> entries;
    int64_t reserved[3];
};
static_assert(sizeof(MM_SMSetSnapIndexMAReq) == 72);
constexpr MMMessage<MM_SMSetSnapIndexMAReq> MM_SM_SET_SNAP_INDEX_MA_REQ{0x200004b8UL};
struct MM_SMSetSnapIndexMAResp {
    MMSResponseHdr hdr;
    MMList<MM_SMSetSnapIndexMAInfo> entries;
    int64_t reserved[3];
    int32_t value;
    int64_t value64;
};
static_assert(sizeof(MM_SMSetSnapIndexMAResp) == 88);
constexpr MMMessage<MM_SMSetSnapIndexMAResp> MM_SM_SET_SNAP_INDEX_MA_RESP{0x200004b9UL};

// One way: no answer.
struct MM_SMVolSnapOpReq2 {
    MMSRequestHdr hdr;
    MM_SMVolSnapInfo2 info;
    int32_t reserved1;
    int32_t reserved2;
    char* reservedText;
};
static_assert(offsetof(MM_SMVolSnapOpReq2, info) == 32);
static_assert(sizeof(MM_SMVolSnapOpReq2) == 32 + 352 + 16);
constexpr MMMessage<MM_SMVolSnapOpReq2> MM_SM_VOL_SNAP_OP_REQ2{0x2000041dUL};
