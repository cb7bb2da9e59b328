#pragma once
// The records of cloud media-agent power management: one power-management operation, the request to
// add or remove a media agent's power-management registry setting and the media agent's answer to it,
// each message type named right after the record it carries. Field order and widths are the wire
// contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

struct MMCloudVMOperationsReq {
    MMSRequestHdr hdr;
    int32_t value1;
    int32_t reserved;  // sent as 0
    int32_t operation;
    int32_t value2;
    int32_t jobId;
    char* vmName;  // heap copy, or null when the name is empty
};
static_assert(sizeof(MMCloudVMOperationsReq) == 64);
static_assert(offsetof(MMCloudVMOperationsReq, value1) == 32);
static_assert(offsetof(MMCloudVMOperationsReq, reserved) == 36);
static_assert(offsetof(MMCloudVMOperationsReq, operation) == 40);
static_assert(offsetof(MMCloudVMOperationsReq, value2) == 44);
static_assert(offsetof(MMCloudVMOperationsReq, jobId) == 48);
static_assert(offsetof(MMCloudVMOperationsReq, vmName) == 56);
constexpr MMMessage<MMCloudVMOperationsReq> MM_CLOUD_VM_OPERATION_REQ{0x200004c5UL};

struct MMCloudVMOperationsResponse {
    MMSResponseHdr hdr;
    int32_t value1;
    int32_t value2;
    int32_t statusOperation5;  // the status when the operation was 5
    int32_t status;            // the status of every other operation
    int64_t value64;
};
static_assert(sizeof(MMCloudVMOperationsResponse) == 56);
static_assert(offsetof(MMCloudVMOperationsResponse, value1) == 32);
static_assert(offsetof(MMCloudVMOperationsResponse, value2) == 36);
static_assert(offsetof(MMCloudVMOperationsResponse, statusOperation5) == 40);
static_assert(offsetof(MMCloudVMOperationsResponse, status) == 44);
static_assert(offsetof(MMCloudVMOperationsResponse, value64) == 48);
constexpr MMMessage<MMCloudVMOperationsResponse> MM_CLOUD_VM_OPERATION_RESP{0x200004c6UL};

// The content behind the heads of the registry request and of the media agent's answer is the
// caller's and the service's; the library carries it as filled.
struct MMPowerManagementRegReq {
    MMSRequestHdr hdr;
    unsigned char content[32];
};
static_assert(sizeof(MMPowerManagementRegReq) == 64);
static_assert(offsetof(MMPowerManagementRegReq, content) == 32);
constexpr MMMessage<MMPowerManagementRegReq> MM_CLOUD_VM_PGMT_REG_REQ{0x200004d7UL};

struct MMPowerManagementRegResp {
    MMSResponseHdr hdr;
    int32_t value;
    int64_t value64;
};
static_assert(sizeof(MMPowerManagementRegResp) == 48);
static_assert(offsetof(MMPowerManagementRegResp, value) == 32);
static_assert(offsetof(MMPowerManagementRegResp, value64) == 40);
constexpr MMMessage<MMPowerManagementRegResp> MM_CLOUD_VM_PGMT_REG_RESP{0x200004d8UL};

// The media agent's one-way answer to the registry request.
struct MMPowerManagementRegKXMAResp {
    MMKXMACommonResp head;
    unsigned char content[16];
};
static_assert(sizeof(MMPowerManagementRegKXMAResp) == 288);
static_assert(offsetof(MMPowerManagementRegKXMAResp, content) == 272);
constexpr MMMessage<MMPowerManagementRegKXMAResp> MM_CLOUD_VM_PGMT_REG_KXMA_RESP{0x200004d9UL};

// Status of a power-on operation.
constexpr int CLOUD_VM_POWERING_ON = 346;
constexpr int CLOUD_VM_POWER_ON_FAILED = 66503;
