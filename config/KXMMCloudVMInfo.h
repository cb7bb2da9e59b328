#pragma once
// Power management of media agents that run as cloud virtual machines: powering them on and waiting,
// blocking, until they are online; single power-management operations; and the request to add or
// remove a media agent's power-management registry setting, with the media agent's answer to it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "session/KXMMbase.h"
#include "session/MMHeaders.h"

// One power-management operation on one machine.
struct CloudVMPowerManagementParams {
    int value1 = 0;      // passed to the service as given
    std::string vmName;  // the machine's name
    int operation = 0;   // 1 powers the machine on
    int value2 = 0;      // passed to the service as given
    int jobId = 0;
};

struct MMCloudVMOperationsReq {
    MMSRequestHdr hdr;
    int32_t value1;
    int32_t reserved;  // sent as 0
    int32_t operation;
    int32_t value2;
    int32_t jobId;
    char* vmName;      // heap copy, or null when the name is empty
};
static_assert(sizeof(MMCloudVMOperationsReq) == 64);
static_assert(offsetof(MMCloudVMOperationsReq, value1) == 32);
static_assert(offsetof(MMCloudVMOperationsReq, jobId) == 48);
static_assert(offsetof(MMCloudVMOperationsReq, vmName) == 56);

struct MMCloudVMOperationsResponse {
    MMSResponseHdr hdr;
    int32_t value1;
    int32_t value2;
    int32_t statusOperation5;  // the status when the operation was 5
    int32_t status;            // the status of every other operation
    int64_t value64;
};
static_assert(sizeof(MMCloudVMOperationsResponse) == 56);
static_assert(offsetof(MMCloudVMOperationsResponse, statusOperation5) == 40);
static_assert(offsetof(MMCloudVMOperationsResponse, status) == 44);

// The content behind the heads of the registry request and of the media agent's answer is the
// caller's and the service's; the library carries it as filled.
struct MMPowerManagementRegReq {
    MMSRequestHdr hdr;
    unsigned char content[32];
};
static_assert(sizeof(MMPowerManagementRegReq) == 64);

struct MMPowerManagementRegResp {
    MMSResponseHdr hdr;
    int32_t value;
    int64_t value64;
};
static_assert(sizeof(MMPowerManagementRegResp) == 48);

struct MMPowerManagementRegKXMAResp {
    MMKXMACommonResp head;
    unsigned char content[16];
};
static_assert(sizeof(MMPowerManagementRegKXMAResp) == 288);
static_assert(offsetof(MMPowerManagementRegKXMAResp, content) == 272);

// Status of a power-on operation.
constexpr int CLOUD_VM_POWERING_ON = 346;
constexpr int CLOUD_VM_POWER_ON_FAILED = 66503;

class KXMMCloudVMInfo : public KXMMbase {
public:
    explicit KXMMCloudVMInfo(int platformType);
    KXMMCloudVMInfo(int platformType, int hostId);
    KXMMCloudVMInfo(int platformType, long long contextId);
    explicit KXMMCloudVMInfo(MLMMessageInstance* session);
    ~KXMMCloudVMInfo() = default;

    void SetHostId(int hostId) { m_hostId = hostId; }

    // One operation. 0 or -1; the status is written after every exchange that got an answer.
    int performCloudVMOperations(CloudVMPowerManagementParams& params, int& status);
    // Powers the machines on and waits until none is powering on, or until the time-out (minutes; 0 =
    // no limit) has passed. 0, or -1 when a request could not be made.
    int powerOnCloudVMs(std::vector<std::string> vmNames, int jobId, int timeoutMinutes);
    int AddOrRemoveRegistryKeyForPowerManagement(MMPowerManagementRegReq& request);
    // The media agent's one-way answer to the registry request.
    int sendPowerMgmtRegUpdateResp(const char* tag, MMPowerManagementRegKXMAResp& reply, bool success,
                                   int errorCode, char* errorText);

private:
    int judgeHeader(int checkResult, const MMSResponseHdr& hdr, const char* function, const char* failureLine);

    int m_hostId;
};
