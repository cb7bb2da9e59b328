#pragma once
// The device wire records: devices and device controllers as callers add and configure them and as
// the service lists them, every message of the device class (each request/response pair named beside
// its records) and the media agent's device configuration replies. Field order and widths are the
// wire contract; the attributes this library does not read carry the service's values through
// unchanged.

#include <cstddef>
#include <cstdint>

#include "disk/MMDevCtrlStatus.h"
#include "session/MMHeaders.h"

// ---- records ----

// The device part of an add request.
struct MMDeviceParams {
    char deviceName[128] = {};  // the add overwrites it with the name the service returns
    int32_t deviceId = 0;       // the add fills it in
    int32_t attr1 = 0;          // the service's
    int32_t attr2 = 0;
    int32_t attr3 = 0;
    int32_t attr4 = 0;
};
static_assert(sizeof(MMDeviceParams) == 148);
static_assert(offsetof(MMDeviceParams, deviceId) == 128);
static_assert(offsetof(MMDeviceParams, attr4) == 144);

// A controller to be added or configured.
struct MMDeviceControllerParams {
    int32_t attr1 = 0;  // the service's
    int32_t attr2 = 0;
    int32_t attr3 = 0;
    int32_t controllerId = 0;  // the add of a device fills it in
    char text1[1024] = {};
    char text2[2048] = {};
    char text3[1024] = {};
    int32_t value1 = 0;  // the service's
    int32_t value2 = 0;
    int32_t value3 = 0;
    int64_t value4 = 0;
    int32_t value5 = 0;
};
static_assert(sizeof(MMDeviceControllerParams) == 4144);
static_assert(offsetof(MMDeviceControllerParams, controllerId) == 12);
static_assert(offsetof(MMDeviceControllerParams, text1) == 16);
static_assert(offsetof(MMDeviceControllerParams, text2) == 1040);
static_assert(offsetof(MMDeviceControllerParams, text3) == 3088);
static_assert(offsetof(MMDeviceControllerParams, value1) == 4112);
static_assert(offsetof(MMDeviceControllerParams, value4) == 4128);
static_assert(offsetof(MMDeviceControllerParams, value5) == 4136);

// A controller as the service lists it.
struct MMDeviceControllerMsg {
    int32_t value1 = 0;  // the service's
    int32_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t value5 = 0;
    char text1[1024] = {};
    char text2[2048] = {};
    char text3[1024] = {};
    int32_t value6 = 0;
};
static_assert(sizeof(MMDeviceControllerMsg) == 4120);
static_assert(offsetof(MMDeviceControllerMsg, text1) == 20);
static_assert(offsetof(MMDeviceControllerMsg, text2) == 1044);
static_assert(offsetof(MMDeviceControllerMsg, text3) == 3092);
static_assert(offsetof(MMDeviceControllerMsg, value6) == 4116);

// A device as the service lists it, with its controllers. In a caller's list the controller array
// belongs to the entry and is released by freeDeviceList.
struct MMDeviceInfo {
    int32_t deviceId = 0;
    char deviceName[128] = {};
    int32_t attr[10] = {};  // the service's; the listed copy leaves attr[3] at 0
    MMList<MMDeviceControllerMsg> controllers{};
    int32_t value1 = 0;  // the service's
};
static_assert(sizeof(MMDeviceInfo) == 200);
static_assert(offsetof(MMDeviceInfo, deviceName) == 4);
static_assert(offsetof(MMDeviceInfo, attr) == 132);
static_assert(offsetof(MMDeviceInfo, controllers) == 176);
static_assert(offsetof(MMDeviceInfo, value1) == 192);

// An element of a configured controller list.
struct MMConfigDeviceControllerInfo {
    MMDeviceControllerParams controller;
    int32_t value1 = 0;  // sent
    int32_t value2 = 0;  // sent as 0
    int32_t value3 = 0;  // sent as 0
    int64_t value4 = 0;  // sent as 0
};
static_assert(sizeof(MMConfigDeviceControllerInfo) == 4168);
static_assert(offsetof(MMConfigDeviceControllerInfo, value1) == 4144);
static_assert(offsetof(MMConfigDeviceControllerInfo, value4) == 4160);

// ---- shapes several messages share ----

// A request that names one device or controller.
struct MMDeviceIdReq {
    MMSRequestHdr hdr;
    int32_t id = 0;
};
static_assert(sizeof(MMDeviceIdReq) == 40);
static_assert(offsetof(MMDeviceIdReq, id) == 32);

// A request of two numbers: a device or controller and a value of it, or two keys.
struct MMDeviceTwoValueReq {
    MMSRequestHdr hdr;
    int32_t first = 0;
    int32_t second = 0;
};
static_assert(sizeof(MMDeviceTwoValueReq) == 40);
static_assert(offsetof(MMDeviceTwoValueReq, second) == 36);

// ---- messages ----

// The add answers under the service's own type.
struct MMAddDeviceReq {
    MMSRequestHdr hdr;
    MMDeviceParams device;
    MMDeviceControllerParams controller;
    int32_t value = 0;
};
static_assert(sizeof(MMAddDeviceReq) == 4336);
static_assert(offsetof(MMAddDeviceReq, device) == 32);
static_assert(offsetof(MMAddDeviceReq, controller) == 184);
static_assert(offsetof(MMAddDeviceReq, value) == 4328);
constexpr MMMessage<MMAddDeviceReq> MM_ADD_DEVICE_REQ{0x200004fbUL};
struct MMAddDeviceResp {
    MMSResponseHdr hdr;
    int32_t deviceId = 0;
    int32_t controllerId = 0;
    char deviceName[128] = {};
};
static_assert(sizeof(MMAddDeviceResp) == 168);
static_assert(offsetof(MMAddDeviceResp, controllerId) == 36);
static_assert(offsetof(MMAddDeviceResp, deviceName) == 40);
constexpr MMMessage<MMAddDeviceResp> MM_ADD_DEVICE_RESP{0x20000286UL};

struct MMAddDeviceControllerReq {
    MMSRequestHdr hdr;
    MMDeviceControllerParams controller;
};
static_assert(sizeof(MMAddDeviceControllerReq) == 4176);
static_assert(offsetof(MMAddDeviceControllerReq, controller) == 32);
constexpr MMMessage<MMAddDeviceControllerReq> MM_ADD_DEVICE_CONTROLLER_REQ{0x200004e8UL};
struct MMAddDeviceControllerResp {
    MMSResponseHdr hdr;
    int32_t controllerId = 0;
};
static_assert(sizeof(MMAddDeviceControllerResp) == 40);
constexpr MMMessage<MMAddDeviceControllerResp> MM_ADD_DEVICE_CONTROLLER_RESP{0x20000288UL};

using MMRemoveDeviceReq = MMDeviceIdReq;
constexpr MMMessage<MMRemoveDeviceReq> MM_REMOVE_DEVICE_REQ{0x2000028dUL};
using MMRemoveDeviceResp = MMHeaderOnlyResp;
constexpr MMMessage<MMRemoveDeviceResp> MM_REMOVE_DEVICE_RESP{0x2000028eUL};

using MMRemoveDeviceControllerReq = MMDeviceIdReq;
constexpr MMMessage<MMRemoveDeviceControllerReq> MM_REMOVE_DEVICE_CONTROLLER_REQ{0x2000028bUL};
using MMRemoveDeviceControllerResp = MMHeaderOnlyResp;
constexpr MMMessage<MMRemoveDeviceControllerResp> MM_REMOVE_DEVICE_CONTROLLER_RESP{0x2000028cUL};

struct MMRenameDeviceReq {
    MMSRequestHdr hdr;
    int32_t deviceId = 0;
    char deviceName[128] = {};
};
static_assert(sizeof(MMRenameDeviceReq) == 168);
static_assert(offsetof(MMRenameDeviceReq, deviceName) == 36);
constexpr MMMessage<MMRenameDeviceReq> MM_RENAME_DEVICE_REQ{0x20000289UL};
using MMRenameDeviceResp = MMHeaderOnlyResp;
constexpr MMMessage<MMRenameDeviceResp> MM_RENAME_DEVICE_RESP{0x2000028aUL};

// Enabled travels as 1 or 0.
using MMSetDeviceStatusReq = MMDeviceTwoValueReq;
constexpr MMMessage<MMSetDeviceStatusReq> MM_SET_DEVICE_STATUS_REQ{0x20000294UL};
using MMSetDeviceStatusResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetDeviceStatusResp> MM_SET_DEVICE_STATUS_RESP{0x20000295UL};

using MMSetDeviceControllerStatusReq = MMDeviceTwoValueReq;
constexpr MMMessage<MMSetDeviceControllerStatusReq> MM_SET_DEVICE_CONTROLLER_STATUS_REQ{0x20000296UL};
using MMSetDeviceControllerStatusResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetDeviceControllerStatusResp> MM_SET_DEVICE_CONTROLLER_STATUS_RESP{0x20000297UL};

struct MMUpdateDeviceControllerReq {
    MMSRequestHdr hdr;
    int32_t controllerId = 0;
    char text1[1024] = {};
    char text2[2048] = {};
    char text3[1024] = {};
    int32_t value = 0;
};
static_assert(sizeof(MMUpdateDeviceControllerReq) == 4136);
static_assert(offsetof(MMUpdateDeviceControllerReq, text1) == 36);
static_assert(offsetof(MMUpdateDeviceControllerReq, text2) == 1060);
static_assert(offsetof(MMUpdateDeviceControllerReq, text3) == 3108);
static_assert(offsetof(MMUpdateDeviceControllerReq, value) == 4132);
constexpr MMMessage<MMUpdateDeviceControllerReq> MM_UPDATE_DEVICE_CONTROLLER_REQ{0x20000320UL};
using MMUpdateDeviceControllerResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateDeviceControllerResp> MM_UPDATE_DEVICE_CONTROLLER_RESP{0x200002c9UL};

struct MMSetDevCtrlStatusByDeviceReq {
    MMSRequestHdr hdr;
    int32_t first = 0;
    int32_t second = 0;
    MMDevCtrlStatusKXMAResp status;
};
static_assert(sizeof(MMSetDevCtrlStatusByDeviceReq) == 56);
static_assert(offsetof(MMSetDevCtrlStatusByDeviceReq, status) == 40);
constexpr MMMessage<MMSetDevCtrlStatusByDeviceReq> MM_SET_DEV_CTRL_STATUS_BY_DEVICE_REQ{0x20000308UL};
using MMSetDevCtrlStatusByDeviceResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetDevCtrlStatusByDeviceResp> MM_SET_DEV_CTRL_STATUS_BY_DEVICE_RESP{0x20000309UL};

using MMSetDruIdForDeviceReq = MMDeviceTwoValueReq;
constexpr MMMessage<MMSetDruIdForDeviceReq> MM_SET_DRU_ID_FOR_DEVICE_REQ{0x2000033bUL};
using MMSetDruIdForDeviceResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetDruIdForDeviceResp> MM_SET_DRU_ID_FOR_DEVICE_RESP{0x2000033cUL};

struct MMConfigDeviceControllerReq {
    MMSRequestHdr hdr;
    int32_t key = 0;
    MMList<MMConfigDeviceControllerInfo> controllers{};
    int32_t value1 = 0;  // sent as 0
    int32_t value2 = 0;  // sent as 0
};
static_assert(sizeof(MMConfigDeviceControllerReq) == 64);
static_assert(offsetof(MMConfigDeviceControllerReq, controllers) == 40);
static_assert(offsetof(MMConfigDeviceControllerReq, value1) == 56);
constexpr MMMessage<MMConfigDeviceControllerReq> MM_CONFIG_DEVICE_CONTROLLER_REQ{0x2000042aUL};
struct MMConfigDeviceControllerResp {
    MMSResponseHdr hdr;
    int32_t value = 0;  // not read
};
static_assert(sizeof(MMConfigDeviceControllerResp) == 40);
constexpr MMMessage<MMConfigDeviceControllerResp> MM_CONFIG_DEVICE_CONTROLLER_RESP{0x2000042bUL};

using MMGetDeviceListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetDeviceListReq> MM_GET_DEVICE_LIST_REQ{0x2000031eUL};
struct MMGetDeviceListResp {
    MMSResponseHdr hdr;
    MMList<MMDeviceInfo> devices;
};
static_assert(sizeof(MMGetDeviceListResp) == 48);
static_assert(offsetof(MMGetDeviceListResp, devices) == 32);
constexpr MMMessage<MMGetDeviceListResp> MM_GET_DEVICE_LIST_RESP{0x2000031fUL};

using MMGetControlersForMountPathReq = MMDeviceTwoValueReq;
constexpr MMMessage<MMGetControlersForMountPathReq> MM_GET_CONTROLERS_FOR_MOUNT_PATH_REQ{0x20000498UL};
struct MMGetControlersForMountPathResp {
    MMSResponseHdr hdr;
    int32_t value1 = 0;  // not read
    int32_t value2 = 0;  // not read
    MMList<MMDeviceControllerMsg> controllers;
};
static_assert(sizeof(MMGetControlersForMountPathResp) == 56);
static_assert(offsetof(MMGetControlersForMountPathResp, controllers) == 40);
constexpr MMMessage<MMGetControlersForMountPathResp> MM_GET_CONTROLERS_FOR_MOUNT_PATH_RESP{0x20000499UL};

// ---- the media agent's one-way replies to device configuration and deconfiguration ----

struct MMDeviceConfigKXMAResp {
    MMKXMACommonResp head;
    int32_t second = 0;  // the sender's second int argument
    int32_t first = 0;   // the sender's first int argument
    MMDevCtrlStatusKXMAResp status;
};
static_assert(sizeof(MMDeviceConfigKXMAResp) == 296);
static_assert(offsetof(MMDeviceConfigKXMAResp, second) == 272);
static_assert(offsetof(MMDeviceConfigKXMAResp, first) == 276);
static_assert(offsetof(MMDeviceConfigKXMAResp, status) == 280);
constexpr MMMessage<MMDeviceConfigKXMAResp> MM_DEVICE_CONFIG_KXMA_RESP{0x2000030aUL};
using MMDeviceDeconfigKXMAResp = MMDeviceConfigKXMAResp;
constexpr MMMessage<MMDeviceDeconfigKXMAResp> MM_DEVICE_DECONFIG_KXMA_RESP{0x2000030bUL};
