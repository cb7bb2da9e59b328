#pragma once
// Power management of media agents that run as cloud virtual machines: powering them on and waiting,
// blocking, until they are online; single power-management operations; and the request to add or
// remove a media agent's power-management registry setting, with the media agent's answer to it.

#include <string>
#include <vector>

#include "config/MMCloudVMRecords.h"
#include "session/KXMMbase.h"

// One power-management operation on one machine.
struct CloudVMPowerManagementParams {
    int value1 = 0;      // passed to the service as given
    std::string vmName;  // the machine's name
    int operation = 0;   // 1 powers the machine on
    int value2 = 0;      // passed to the service as given
    int jobId = 0;
};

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
    // Takes the session lock.
    int sendPowerMgmtRegUpdateResp(const char* tag, MMPowerManagementRegKXMAResp& reply, bool success,
                                   int errorCode, char* errorText);

private:
    int m_hostId;
};
