#pragma once
// Records of the RP-store configuration exchange. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "disk/MMMountPathRecords.h"
#include "session/MMHeaders.h"

// One RP store. In a record handed to the caller the mount-path array and the text are the record's own
// (array new), released with KXMMmountPath::Free.
struct MMRPStoreConfigList {
    int32_t value1 = 0;
    char name[256] = {};
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    int32_t value6 = 0;
    int32_t value7 = 0;
    int32_t value8 = 0;
    MMList<REL110KXMAMountpathInfo> mountPaths = {0, nullptr};
    int64_t value10 = 0;
    int64_t value11 = 0;
    int64_t value12 = 0;
    int64_t value13 = 0;  // never taken over from an answer
    char* text = nullptr;
};
static_assert(sizeof(MMRPStoreConfigList) == 344);
static_assert(offsetof(MMRPStoreConfigList, name) == 4);
static_assert(offsetof(MMRPStoreConfigList, value3) == 260);
static_assert(offsetof(MMRPStoreConfigList, value8) == 280);
static_assert(offsetof(MMRPStoreConfigList, mountPaths) == 288);
static_assert(offsetof(MMRPStoreConfigList, mountPaths) + offsetof(MMList<REL110KXMAMountpathInfo>, items) == 296);
static_assert(offsetof(MMRPStoreConfigList, value10) == 304);
static_assert(offsetof(MMRPStoreConfigList, value13) == 328);
static_assert(offsetof(MMRPStoreConfigList, text) == 336);

struct MMGetRPStoreConfigReq {
    MMSRequestHdr hdr;
    int32_t hostId;
    int32_t subClientId;
    int32_t rpStoreId;
    int32_t reserved1;
    int64_t reserved2;
    int64_t reserved3;
    int64_t reserved4;
    int64_t reserved5;
};
static_assert(sizeof(MMGetRPStoreConfigReq) == 80);
static_assert(offsetof(MMGetRPStoreConfigReq, rpStoreId) == 40);
static_assert(offsetof(MMGetRPStoreConfigReq, reserved2) == 48);
constexpr MMMessage<MMGetRPStoreConfigReq> MM_GET_RP_STORE_CONFIG_REQ{0x200004cbUL};

struct MMGetRPStoreConfigResp {
    MMSResponseHdr hdr;
    MMList<MMRPStoreConfigList> stores;
    int32_t unread1;
    int64_t unread2;
    int64_t unread3;
    int64_t unread4;
    int64_t unread5;
};
static_assert(sizeof(MMGetRPStoreConfigResp) == 88);
static_assert(offsetof(MMGetRPStoreConfigResp, unread1) == 48);
static_assert(offsetof(MMGetRPStoreConfigResp, unread5) == 80);
constexpr MMMessage<MMGetRPStoreConfigResp> MM_GET_RP_STORE_CONFIG_RESP{0x200004ccUL};
