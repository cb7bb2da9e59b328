/*
 * Lays out request and reply records and ties each one to its message code, the reply code being
 * one above the request code. Plain list messages reuse the shared list templates, replies without
 * a payload share one tail-only struct, and the others spell out their fields between header and
 * tail. Larger info records are embedded by value, so a size change in one of them shifts whatever
 * follows it. The static_asserts pin these layouts for 8-byte pointers and have to be reworked
 * together with any deliberate change.
 */
#pragma once
// Records of the control-host lookups, the snapshot engines and relations, the DFM job records and the
// replication configurations.

#include <cstddef>
#include <cstdint>

#include "platform/SnapRecordWrappers.h"
#include "session/MMHeaders.h"
#include "snap/MMSnapVolRecords.h"

// The tail is written out flat because validFlags leaves an odd number of int32 before it. A
// MMSnapReservedTail member would be aligned to 136 and move reserved1 away from 132.
struct MM_SMGetControlHostInfoReq {
    MMSRequestHdr hdr;
    MM_SMControlHostInfo query;
    int32_t validFlags;
    int32_t reserved1;
    int32_t reserved2;
    char* reservedText;  // this machine's client name
};
static_assert(offsetof(MM_SMGetControlHostInfoReq, validFlags) == 128);
// The offset checks matter here because the size alone would not reveal a nested tail: 136 + 16
// gives 152, the same as the flat layout.
static_assert(offsetof(MM_SMGetControlHostInfoReq, reserved1) == 132);
static_assert(offsetof(MM_SMGetControlHostInfoReq, reserved2) == 136);
static_assert(offsetof(MM_SMGetControlHostInfoReq, reservedText) == 144);
static_assert(sizeof(MM_SMGetControlHostInfoReq) == 152);
constexpr MMMessage<MM_SMGetControlHostInfoReq> MM_SM_GET_CONTROL_HOST_INFO_REQ{0x200003d0UL};
// The 96-byte info record ends at 128, an 8-byte boundary, so this reply can use the nested tail
// that the request cannot.
struct MM_SMGetControlHostInfoResp {
    MMSResponseHdr hdr;
    MM_SMControlHostInfo info;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMGetControlHostInfoResp, tail) == 128 && sizeof(MM_SMGetControlHostInfoResp) == 144);
constexpr MMMessage<MM_SMGetControlHostInfoResp> MM_SM_GET_CONTROL_HOST_INFO_RESP{0x200003d1UL};

// The pointer fills bytes 32 to 39, so the tail follows at 40 without padding.
struct MM_SMGetControlHostListReq {
    MMSRequestHdr hdr;
    char* vendorName;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMGetControlHostListReq, tail) == 40);
static_assert(sizeof(MM_SMGetControlHostListReq) == 56);
constexpr MMMessage<MM_SMGetControlHostListReq> MM_SM_GET_CONTROL_HOST_LIST_REQ{0x200003d8UL};
using MM_SMGetControlHostListResp = MMSnapListResp<MM_SMControlHostInfo>;
static_assert(sizeof(MM_SMGetControlHostListResp) == 64);
constexpr MMMessage<MM_SMGetControlHostListResp> MM_SM_GET_CONTROL_HOST_LIST_RESP{0x200003d9UL};

struct MM_SMGetSnapEngineListReq {
    MMSRequestHdr hdr;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMGetSnapEngineListReq, tail) == 32);
static_assert(sizeof(MM_SMGetSnapEngineListReq) == 48);
constexpr MMMessage<MM_SMGetSnapEngineListReq> MM_SM_GET_SNAP_ENGINE_LIST_REQ{0x200003daUL};
using MM_SMGetSnapEngineListResp = MMSnapListResp<MM_SMSnapShotEngineInfo>;
static_assert(sizeof(MM_SMGetSnapEngineListResp) == 64);
constexpr MMMessage<MM_SMGetSnapEngineListResp> MM_SM_GET_SNAP_ENGINE_LIST_RESP{0x200003dbUL};

// The request has the same shape as its reply, including an engine list. The int argument travels
// in a 64-bit slot at 56, the second of the four after the list; narrowing it to int32 would leave
// the size at 80 but change which bytes are filled.
struct MM_ISGetSnapEngineListReq {
    MMSRequestHdr hdr;
    MMList<ISEngineXdr> engines;
    int64_t field1;
    int64_t value;  // the operation's int argument
    int64_t field3;
    int64_t field4;
};
static_assert(sizeof(MM_ISGetSnapEngineListReq) == 80);
static_assert(offsetof(MM_ISGetSnapEngineListReq, value) == 56);
constexpr MMMessage<MM_ISGetSnapEngineListReq> MM_IS_GET_SNAP_ENGINE_LIST_REQ{0x200004a8UL};
struct MM_ISGetSnapEngineListResp {
    MMSResponseHdr hdr;
    MMList<ISEngineXdr> engines;
    int64_t fields[4];
};
static_assert(sizeof(MM_ISGetSnapEngineListResp) == 80);
constexpr MMMessage<MM_ISGetSnapEngineListResp> MM_IS_GET_SNAP_ENGINE_LIST_RESP{0x200004a9UL};

// Five int32 values end at 52, so 4 bytes of padding precede text1 at 56. This record has no
// reserved tail.
struct MM_SMThirdPartyRegistrationReq {
    MMSRequestHdr hdr;
    int32_t engineId;
    int32_t fields[4];
    char* text1;
    char* text2;
};
static_assert(sizeof(MM_SMThirdPartyRegistrationReq) == 72);
constexpr MMMessage<MM_SMThirdPartyRegistrationReq> MM_SM_THIRD_PARTY_REGISTRATION_REQ{0x20000408UL};
// The field order differs from the request: a lone int32 at 32 is padded so that the vendor name
// starts at 40. The value at 56 and the three int32 after it then fill 16 bytes exactly, and the
// texts start at 72.
struct MM_SMThirdPartyRegistrationResp {
    MMSResponseHdr hdr;
    int32_t field1;
    char* vendorName;
    char* engineName;
    int32_t value;
    int32_t fields[3];
    char* texts[3];
};
static_assert(offsetof(MM_SMThirdPartyRegistrationResp, value) == 56);
static_assert(sizeof(MM_SMThirdPartyRegistrationResp) == 96);
constexpr MMMessage<MM_SMThirdPartyRegistrationResp> MM_SM_THIRD_PARTY_REGISTRATION_RESP{0x20000409UL};

struct MM_SMGetSnapToSnapReq {
    MMSRequestHdr hdr;
    int32_t field1;
    int32_t field2;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMGetSnapToSnapReq, tail) == 40);
static_assert(sizeof(MM_SMGetSnapToSnapReq) == 56);
constexpr MMMessage<MM_SMGetSnapToSnapReq> MM_SM_GET_SNAP_TO_SNAP_REQ{0x20000412UL};
// The two int32 fields come before the list, which therefore starts at 40 rather than 32. That is
// why this reply cannot be an alias of MMSnapListResp.
struct MM_SMGetSnapToSnapResp {
    MMSResponseHdr hdr;
    int32_t field1;
    int32_t field2;
    MMList<MM_SMSnapToSnapInfo> relations;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMGetSnapToSnapResp, tail) == 56);
static_assert(sizeof(MM_SMGetSnapToSnapResp) == 72);
constexpr MMMessage<MM_SMGetSnapToSnapResp> MM_SM_GET_SNAP_TO_SNAP_RESP{0x20000413UL};

using MM_SMUpdateDFMJobInfoReq = MMSnapListReq<MM_SMDFMJobInfo>;
static_assert(sizeof(MM_SMUpdateDFMJobInfoReq) == 64);
constexpr MMMessage<MM_SMUpdateDFMJobInfoReq> MM_SM_UPDATE_DFM_JOB_INFO_REQ{0x2000040dUL};
// Replies that carry nothing but their header and the reserved tail.
struct MMSnapTailOnlyResp {
    MMSResponseHdr hdr;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MMSnapTailOnlyResp, tail) == 32);
static_assert(sizeof(MMSnapTailOnlyResp) == 48);
using MM_SMUpdateDFMJobInfoResp = MMSnapTailOnlyResp;
// MM_SMUpdateDFMJobInfoResp and MM_SMAddAppReplConfigResp name the same type, so a field added for
// one reply would also change the other. Only the message code distinguishes them.
constexpr MMMessage<MM_SMUpdateDFMJobInfoResp> MM_SM_UPDATE_DFM_JOB_INFO_RESP{0x2000040eUL};

// The application id takes 64 bits here but 32 bits in MM_SMIsReplEnabledReq, so the two requests
// differ in layout although both begin with it. The pair of int32 after it keeps the tail aligned
// at 48.
struct MM_SMGetAppReplConfigReq {
    MMSRequestHdr hdr;
    uint64_t appId;
    int32_t zero;
    int32_t flags;
    MMSnapReservedTail tail;  // reserved1 carries the second argument
};
static_assert(offsetof(MM_SMGetAppReplConfigReq, tail) == 48);
static_assert(sizeof(MM_SMGetAppReplConfigReq) == 64);
constexpr MMMessage<MM_SMGetAppReplConfigReq> MM_SM_GET_APP_REPL_CONFIG_REQ{0x20000437UL};
// Two records are embedded in a row: the control host spans 32 to 127 and the configuration 128 to
// 215, which puts the tail at 216. Growth in either one trips the assert.
struct MM_SMGetAppReplConfigResp {
    MMSResponseHdr hdr;
    MM_SMControlHostInfo controlHost;
    MM_SMAppReplConfigInfo config;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMGetAppReplConfigResp, tail) == 216 && sizeof(MM_SMGetAppReplConfigResp) == 232);
constexpr MMMessage<MM_SMGetAppReplConfigResp> MM_SM_GET_APP_REPL_CONFIG_RESP{0x20000438UL};

// The configuration comes straight after the header here, at 32, whereas the reply to the get
// request holds it at 128 behind the control host.
struct MM_SMAddAppReplConfigReq {
    MMSRequestHdr hdr;
    MM_SMAppReplConfigInfo config;
    int32_t field1;
    int32_t field2;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMAddAppReplConfigReq, tail) == 128);
// The sum reads as header, configuration, the two int32 fields and the tail, 144 bytes in all.
static_assert(sizeof(MM_SMAddAppReplConfigReq) == 32 + 88 + 8 + 16);
constexpr MMMessage<MM_SMAddAppReplConfigReq> MM_SM_ADD_APP_REPL_CONFIG_REQ{0x20000439UL};
using MM_SMAddAppReplConfigResp = MMSnapTailOnlyResp;
constexpr MMMessage<MM_SMAddAppReplConfigResp> MM_SM_ADD_APP_REPL_CONFIG_RESP{0x2000043aUL};

struct MM_SMIsReplEnabledReq {
    MMSRequestHdr hdr;
    int32_t appId;
    int32_t flags;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMIsReplEnabledReq, tail) == 40);
static_assert(sizeof(MM_SMIsReplEnabledReq) == 56);
constexpr MMMessage<MM_SMIsReplEnabledReq> MM_SM_IS_REPL_ENABLED_REQ{0x2000043eUL};
struct MM_SMIsReplEnabledResp {
    MMSResponseHdr hdr;
    int32_t enabled;
    int32_t replicationType;
    MMSnapReservedTail tail;
};
static_assert(offsetof(MM_SMIsReplEnabledResp, tail) == 40);
static_assert(sizeof(MM_SMIsReplEnabledResp) == 56);
constexpr MMMessage<MM_SMIsReplEnabledResp> MM_SM_IS_REPL_ENABLED_RESP{0x2000043fUL};

// The field named third lies before second, at 136 and 140, so assign them by name. Together they
// fill 8 bytes and leave jobId aligned at 144.
struct MM_SMUpdateReplicaGroupReq {
    MMSRequestHdr hdr;
    MM_SMArrayReplicaInfo replica;
    int32_t third;
    int32_t second;
    int64_t jobId;
};
static_assert(sizeof(MM_SMUpdateReplicaGroupReq) == 32 + 104 + 16);
constexpr MMMessage<MM_SMUpdateReplicaGroupReq> MM_SM_UPDATE_REPLICA_GROUP_REQ{0x200004cdUL};
// Ends with the replica record and has no reserved tail, so its size is just 136 bytes.
struct MM_SMUpdateReplicaGroupResp {
    MMSResponseHdr hdr;
    MM_SMArrayReplicaInfo replica;
};
static_assert(sizeof(MM_SMUpdateReplicaGroupResp) == 32 + 104);
constexpr MMMessage<MM_SMUpdateReplicaGroupResp> MM_SM_UPDATE_REPLICA_GROUP_RESP{0x200004ceUL};
