/*
 * Fixes the byte layout of the requests and replies that add, read, list, change and delete copy
 * managers and their controllers. A message is a 32-byte header, followed by a payload where it
 * has one, and a typed constant ties the message number to the struct that travels under it. An
 * add reply brings back the ids that the later requests have fields for. Payloads are built from
 * fixed-width integers and in-place char arrays, except in the two list replies, which embed an
 * MMList. The static asserts stop the build when an edit shifts a checked offset or size.
 */
#pragma once
// The copy-manager wire records: copy managers, their controllers and what a caller supplies to add
// them, and every message of the copy-manager class, each request/response pair named beside its
// records. Field order and widths are the wire contract; the fields this library does not read carry
// the service's values through unchanged.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// ---- records ----

// One copy manager.
struct MMCopyMgr {
    int32_t copyMgrId = 0;
    char name[256] = {};
    char text1[64] = {};  // the service's
    int32_t concurrencyLimit = 0;
    int32_t value1 = 0;   // the service's
    char text2[32] = {};  // the service's
    char text3[16] = {};  // the service's
    char text4[32] = {};  // the service's
    char text5[32] = {};  // the service's
    int32_t value2 = 0;   // the service's
};
// Every array width here is a multiple of 4, so the compiler inserts no padding: 4 + 256 + 64 + 4
// + 4 + 32 + 16 + 32 + 32 + 4 = 448. Changing one width moves every field after it.
static_assert(sizeof(MMCopyMgr) == 448);
static_assert(offsetof(MMCopyMgr, name) == 4);
static_assert(offsetof(MMCopyMgr, text1) == 260);
static_assert(offsetof(MMCopyMgr, concurrencyLimit) == 324);
static_assert(offsetof(MMCopyMgr, value1) == 328);
static_assert(offsetof(MMCopyMgr, text2) == 332);
static_assert(offsetof(MMCopyMgr, text3) == 364);
static_assert(offsetof(MMCopyMgr, text4) == 380);
static_assert(offsetof(MMCopyMgr, text5) == 412);
static_assert(offsetof(MMCopyMgr, value2) == 444);

// One controller of a copy manager.
struct MMCopyMgrCtrl {
    int32_t ctrlId = 0;
    int32_t copyMgrId = 0;  // the copy manager the controller belongs to
    int32_t value1 = 0;     // the service's
    char text1[1024] = {};  // the service's
    char accessPath[64] = {};
    char scsiAddress[32] = {};  // short, long or bus-only SCSI address text
};
// Three numbers take 12 bytes, then 1024 + 64 + 32 bring the record to 1132. That is a multiple of
// 4 but not of 8, which matters once a message with an 8-byte aligned header embeds it.
static_assert(sizeof(MMCopyMgrCtrl) == 1132);
static_assert(offsetof(MMCopyMgrCtrl, copyMgrId) == 4);
static_assert(offsetof(MMCopyMgrCtrl, value1) == 8);
static_assert(offsetof(MMCopyMgrCtrl, text1) == 12);
static_assert(offsetof(MMCopyMgrCtrl, accessPath) == 1036);
static_assert(offsetof(MMCopyMgrCtrl, scsiAddress) == 1100);

// A copy manager with its first controller, as a caller adds it; passed whole.
struct MMAddCopyMgrAndCtrl {
    char text1[64] = {};
    int32_t value1 = 0;
    char text2[32] = {};
    int32_t value2 = 0;
    char accessPath[64] = {};
    char scsiAddress[32] = {};
    char text3[16] = {};
    char text4[32] = {};
    char text5[32] = {};
    int32_t value3 = 0;
};
// The field order differs from both MMCopyMgr and MMCopyMgrCtrl, so values must be carried over
// field by field, never as a block. The record has no id field, since the ids come back in
// MMAddCopyMgrResp.
static_assert(sizeof(MMAddCopyMgrAndCtrl) == 284);
static_assert(offsetof(MMAddCopyMgrAndCtrl, value1) == 64);
static_assert(offsetof(MMAddCopyMgrAndCtrl, text2) == 68);
static_assert(offsetof(MMAddCopyMgrAndCtrl, value2) == 100);
static_assert(offsetof(MMAddCopyMgrAndCtrl, accessPath) == 104);
static_assert(offsetof(MMAddCopyMgrAndCtrl, scsiAddress) == 168);
static_assert(offsetof(MMAddCopyMgrAndCtrl, text3) == 200);
static_assert(offsetof(MMAddCopyMgrAndCtrl, text4) == 216);
static_assert(offsetof(MMAddCopyMgrAndCtrl, text5) == 248);
static_assert(offsetof(MMAddCopyMgrAndCtrl, value3) == 280);

// A further controller, as a caller adds it; passed whole.
struct MMAddCopyMgrCtrl {
    int32_t value1 = 0;
    int32_t value2 = 0;
    char accessPath[64] = {};
    char scsiAddress[32] = {};
};
// The access path and SCSI address have the same widths as in MMCopyMgrCtrl, 64 and 32 bytes, but
// start at 8 and 72 instead of 1036 and 1100.
static_assert(sizeof(MMAddCopyMgrCtrl) == 104);
static_assert(offsetof(MMAddCopyMgrCtrl, accessPath) == 8);
static_assert(offsetof(MMAddCopyMgrCtrl, scsiAddress) == 72);

// ---- shapes several messages share ----

// A request that names one copy manager or controller.
struct MMCopyMgrIdReq {
    MMSRequestHdr hdr;
    // The request does not say which kind of id this is; only the message number it is sent under
    // decides that.
    int32_t id = 0;
};
// The id ends at byte 36, and the header's 8-byte alignment rounds the size up to 40.
static_assert(sizeof(MMCopyMgrIdReq) == 40);
static_assert(offsetof(MMCopyMgrIdReq, id) == 32);

// A request that sets one text of a copy manager or controller.
template <size_t N>
struct MMCopyMgrTextReq {
    MMSRequestHdr hdr;
    int32_t id = 0;
    // The text starts at byte 36 whatever N is, and a terminated text can hold at most N - 1
    // characters. The total size does depend on N, so a new width needs its own size assert beside
    // its alias.
    char text[N] = {};
};

// ---- messages ----

struct MMAddCopyMgrReq {
    MMSRequestHdr hdr;
    MMAddCopyMgrAndCtrl params;
};
// The payload ends at 32 + 284 = 316, and four bytes of tail padding make it 320.
static_assert(sizeof(MMAddCopyMgrReq) == 320);
static_assert(offsetof(MMAddCopyMgrReq, params) == 32);
constexpr MMMessage<MMAddCopyMgrReq> MM_ADD_COPY_MGR_REQ{0x200001f6UL};
struct MMAddCopyMgrResp {
    MMSResponseHdr hdr;
    int32_t copyMgrId = 0;
    char text[256] = {};
    // Sits behind the 256-byte text, at 36 + 256 = 292, and fills the last four bytes, so this
    // reply has no tail padding.
    int32_t ctrlId = 0;
};
static_assert(sizeof(MMAddCopyMgrResp) == 296);
static_assert(offsetof(MMAddCopyMgrResp, copyMgrId) == 32);
static_assert(offsetof(MMAddCopyMgrResp, text) == 36);
static_assert(offsetof(MMAddCopyMgrResp, ctrlId) == 292);
constexpr MMMessage<MMAddCopyMgrResp> MM_ADD_COPY_MGR_RESP{0x200001f7UL};

struct MMDeleteCopyMgrReq {
    MMSRequestHdr hdr;
    int32_t copyMgrId = 0;
    // Unlike the requests built on MMCopyMgrIdReq, this one carries two ids, and their order
    // matters: both are int32_t, so swapping them would compile.
    int32_t ctrlId = 0;
};
static_assert(sizeof(MMDeleteCopyMgrReq) == 40);
static_assert(offsetof(MMDeleteCopyMgrReq, copyMgrId) == 32);
static_assert(offsetof(MMDeleteCopyMgrReq, ctrlId) == 36);
constexpr MMMessage<MMDeleteCopyMgrReq> MM_DELETE_COPY_MGR_REQ{0x200001f8UL};
using MMDeleteCopyMgrResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteCopyMgrResp> MM_DELETE_COPY_MGR_RESP{0x200001f9UL};

using MMGetCopyMgrInfoReq = MMCopyMgrIdReq;
// This constant has the same C++ type as the requests that delete a controller or read one,
// because all three alias MMCopyMgrIdReq. The compiler cannot catch one being used for another.
constexpr MMMessage<MMGetCopyMgrInfoReq> MM_GET_COPY_MGR_INFO_REQ{0x200001faUL};
struct MMGetCopyMgrInfoResp {
    MMSResponseHdr hdr;
    MMCopyMgr info;
};
static_assert(sizeof(MMGetCopyMgrInfoResp) == 480);
static_assert(offsetof(MMGetCopyMgrInfoResp, info) == 32);
constexpr MMMessage<MMGetCopyMgrInfoResp> MM_GET_COPY_MGR_INFO_RESP{0x200001fbUL};

using MMGetCopyMgrListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetCopyMgrListReq> MM_GET_COPY_MGR_LIST_REQ{0x200001fcUL};
struct MMGetCopyMgrListResp {
    MMSResponseHdr hdr;
    // The reply stays at 48 bytes however many copy managers are listed: the list member takes 16,
    // too few for even one 448-byte record, so the elements lie outside this struct.
    MMList<MMCopyMgr> copyMgrs;
};
static_assert(sizeof(MMGetCopyMgrListResp) == 48);
static_assert(offsetof(MMGetCopyMgrListResp, copyMgrs) == 32);
constexpr MMMessage<MMGetCopyMgrListResp> MM_GET_COPY_MGR_LIST_RESP{0x200001fdUL};

using MMModifyCopyMgrNameReq = MMCopyMgrTextReq<256>;
// 32 + 4 + 256 = 292, rounded up to 296.
static_assert(sizeof(MMModifyCopyMgrNameReq) == 296);
static_assert(offsetof(MMModifyCopyMgrNameReq, text) == 36);
constexpr MMMessage<MMModifyCopyMgrNameReq> MM_MODIFY_COPY_MGR_NAME_REQ{0x200001feUL};
using MMModifyCopyMgrNameResp = MMHeaderOnlyResp;
constexpr MMMessage<MMModifyCopyMgrNameResp> MM_MODIFY_COPY_MGR_NAME_RESP{0x200001ffUL};

using MMSetCopyMgrFirmwareReq = MMCopyMgrTextReq<32>;
static_assert(sizeof(MMSetCopyMgrFirmwareReq) == 72);
static_assert(offsetof(MMSetCopyMgrFirmwareReq, text) == 36);
constexpr MMMessage<MMSetCopyMgrFirmwareReq> MM_SET_COPY_MGR_FIRMWARE_REQ{0x20000200UL};
using MMSetCopyMgrFirmwareResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetCopyMgrFirmwareResp> MM_SET_COPY_MGR_FIRMWARE_RESP{0x20000201UL};

struct MMSetCopyMgrConcurrencyLimitReq {
    MMSRequestHdr hdr;
    int32_t copyMgrId = 0;
    int32_t concurrencyLimit = 0;
};
static_assert(sizeof(MMSetCopyMgrConcurrencyLimitReq) == 40);
static_assert(offsetof(MMSetCopyMgrConcurrencyLimitReq, concurrencyLimit) == 36);
// This pair lies outside the run of numbers used by its neighbours, 0x200001f6 to 0x2000020d, and
// here the request is odd and the response even. Don't derive a number from a message's position
// or parity.
constexpr MMMessage<MMSetCopyMgrConcurrencyLimitReq> MM_SET_COPY_MGR_CONCURRENCY_LIMIT_REQ{0x20000243UL};
using MMSetCopyMgrConcurrencyLimitResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetCopyMgrConcurrencyLimitResp> MM_SET_COPY_MGR_CONCURRENCY_LIMIT_RESP{0x20000244UL};

struct MMAddCopyMgrCtrlReq {
    MMSRequestHdr hdr;
    MMAddCopyMgrCtrl params;
};
static_assert(sizeof(MMAddCopyMgrCtrlReq) == 136);
static_assert(offsetof(MMAddCopyMgrCtrlReq, params) == 32);
constexpr MMMessage<MMAddCopyMgrCtrlReq> MM_ADD_COPY_MGR_CTRL_REQ{0x20000202UL};
struct MMAddCopyMgrCtrlResp {
    MMSResponseHdr hdr;
    int32_t ctrlId = 0;
};
static_assert(sizeof(MMAddCopyMgrCtrlResp) == 40);
static_assert(offsetof(MMAddCopyMgrCtrlResp, ctrlId) == 32);
constexpr MMMessage<MMAddCopyMgrCtrlResp> MM_ADD_COPY_MGR_CTRL_RESP{0x20000203UL};

using MMDeleteCopyMgrCtrlReq = MMCopyMgrIdReq;
constexpr MMMessage<MMDeleteCopyMgrCtrlReq> MM_DELETE_COPY_MGR_CTRL_REQ{0x20000204UL};
using MMDeleteCopyMgrCtrlResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteCopyMgrCtrlResp> MM_DELETE_COPY_MGR_CTRL_RESP{0x20000205UL};

using MMGetCopyMgrCtrlInfoReq = MMCopyMgrIdReq;
constexpr MMMessage<MMGetCopyMgrCtrlInfoReq> MM_GET_COPY_MGR_CTRL_INFO_REQ{0x20000206UL};
struct MMGetCopyMgrCtrlInfoResp {
    MMSResponseHdr hdr;
    MMCopyMgrCtrl info;
};
// The 1132-byte record ends at 1164, and the header's alignment pads the reply to 1168.
static_assert(sizeof(MMGetCopyMgrCtrlInfoResp) == 1168);
static_assert(offsetof(MMGetCopyMgrCtrlInfoResp, info) == 32);
constexpr MMMessage<MMGetCopyMgrCtrlInfoResp> MM_GET_COPY_MGR_CTRL_INFO_RESP{0x20000207UL};

using MMGetCopyMgrCtrlListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetCopyMgrCtrlListReq> MM_GET_COPY_MGR_CTRL_LIST_REQ{0x20000208UL};
struct MMGetCopyMgrCtrlListResp {
    MMSResponseHdr hdr;
    MMList<MMCopyMgrCtrl> ctrls;
};
static_assert(sizeof(MMGetCopyMgrCtrlListResp) == 48);
static_assert(offsetof(MMGetCopyMgrCtrlListResp, ctrls) == 32);
constexpr MMMessage<MMGetCopyMgrCtrlListResp> MM_GET_COPY_MGR_CTRL_LIST_RESP{0x20000209UL};

using MMSetCopyMgrCtrlPathReq = MMCopyMgrTextReq<64>;
static_assert(sizeof(MMSetCopyMgrCtrlPathReq) == 104);
static_assert(offsetof(MMSetCopyMgrCtrlPathReq, text) == 36);
constexpr MMMessage<MMSetCopyMgrCtrlPathReq> MM_SET_COPY_MGR_CTRL_PATH_REQ{0x2000020aUL};
using MMSetCopyMgrCtrlPathResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetCopyMgrCtrlPathResp> MM_SET_COPY_MGR_CTRL_PATH_RESP{0x2000020bUL};

using MMSetCopyMgrCtrlScsiIdReq = MMCopyMgrTextReq<32>;
// The size is already checked at MMSetCopyMgrFirmwareReq, which is the very same type,
// MMCopyMgrTextReq<32>. Widening the text for one of them means giving that alias its own N, which
// leaves the other unchanged.
static_assert(offsetof(MMSetCopyMgrCtrlScsiIdReq, text) == 36);
// Only the number separates this from the firmware request: there the id and text concern a copy
// manager, here a controller.
constexpr MMMessage<MMSetCopyMgrCtrlScsiIdReq> MM_SET_COPY_MGR_CTRL_SCSI_ID_REQ{0x2000020cUL};
using MMSetCopyMgrCtrlScsiIdResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetCopyMgrCtrlScsiIdResp> MM_SET_COPY_MGR_CTRL_SCSI_ID_RESP{0x2000020dUL};
