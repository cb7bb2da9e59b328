/*
 * Sends cloud VM requests to the service through the session and turns its replies into a status,
 * a last error and a return code. The power-on call is a polling loop over the single-operation
 * call: it repeats the request for each name until no reply says that a VM is still powering on,
 * or the time limit has passed. Requests that expect an answer run as an exchange whose header is
 * checked afterwards, while the registry update's reply is only sent. Failures are logged and
 * returned as a nonzero result.
 */
#include "config/KXMMCloudVMInfo.h"

#include <memory>

#include "platform/KxClock.h"
#include "session/KXMMCallerRequest.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/MLMCommon.h"

namespace {

constexpr int OPERATION_POWER_ON = 1;
// For this operation the result is read from a reply field of its own, not from the common status.
constexpr int OPERATION_WITH_OWN_STATUS = 5;
// What the power-on requests carry besides the operation.
constexpr int POWER_ON_VALUE1 = 0;
constexpr int POWER_ON_VALUE2 = 129;

// The poll interval starts here and halves while it is above the floor.
constexpr unsigned int FIRST_POLL_SECONDS = 120;
// Waits run 120, 60, 30, then 15 seconds: 30 is still above 29 and is halved, 15 is not and stays.
constexpr unsigned int HALVE_ABOVE_SECONDS = 29;

constexpr const char* FN_PERFORM = "KXMMCloudVMInfo::performCloudVMOperations";
constexpr const char* FN_POWER_ON = "KXMMCloudVMInfo::powerOnCloudVMs";
constexpr const char* FN_REGISTRY = "KXMMCloudVMInfo::AddOrRemoveRegistryKeyForPowerManagement";
constexpr const char* FN_REG_RESP = "KXMMCloudVMInfo::sendPowerMgmtRegUpdateResp";

}  // namespace

KXMMCloudVMInfo::KXMMCloudVMInfo(int platformType) : KXMMbase(platformType), m_hostId(0) {}
KXMMCloudVMInfo::KXMMCloudVMInfo(int platformType, int hostId) : KXMMbase(platformType), m_hostId(hostId) {}
// The type of the second argument picks the constructor: an int is taken as the host id, a long
// long as the context id, which leaves the host id 0.
KXMMCloudVMInfo::KXMMCloudVMInfo(int platformType, long long contextId)
    : KXMMbase(platformType, contextId), m_hostId(0) {}
KXMMCloudVMInfo::KXMMCloudVMInfo(MLMMessageInstance* session) : KXMMbase(session), m_hostId(0) {}

// Returns 0 on success and -1 when the name cannot be copied, the exchange fails or the service
// reports an error. The status is written as soon as a reply has arrived, so it can change even
// when the call then fails; before that it is left alone.
int KXMMCloudVMInfo::performCloudVMOperations(CloudVMPowerManagementParams& params, int& status) {
    std::unique_ptr<char[]> name;
    // An empty name is sent as a null pointer, not as an empty text.
    if (!params.vmName.empty()) {
        if (!dupText(*this, params.vmName.c_str(), name, NoMemory::EventAndError)) {
            return -1;
        }
    }
    KXMMExchange ex(*this, MM_CLOUD_VM_OPERATION_REQ, MM_CLOUD_VM_OPERATION_RESP);
    ex.req.value1 = params.value1;
    ex.req.operation = params.operation;
    ex.req.value2 = params.value2;
    ex.req.jobId = params.jobId;
    // The request only borrows the copy, so the name must stay alive until the exchange is done.
    ex.req.vmName = name.get();
    if (ex.exchange() != 0) {
        event().Error(FN_PERFORM,
                      " Could not send request MM_CLOUD_VM_OPERATION_REQ to Media Manager for operation[%d].",
                      params.operation);
        return -1;
    }
    status = params.operation == OPERATION_WITH_OWN_STATUS ? ex.resp.statusOperation5 : ex.resp.status;
    // A service error is logged with its reason and kept as the last error; a damaged header fails too.
    const int checked = ex.checkHeader();
    const MMSResponseHdr& header = ex.responseHeader();
    if (header.errorCode != 0) {
        event().Error(FN_PERFORM, "Failed to power on the VM. Reason[%s].",
                      header.errorText != nullptr ? header.errorText : "");
    }
    // Depends on the text, not the code: a reply with code 0 and a text still sets the last error,
    // and an error code without a text does not set it here.
    if (header.errorText != nullptr) {
        setLastError(header.errorCode, header.errorText);
    }
    // A service error decides the result first; otherwise the outcome of the header check is
    // passed on.
    return header.errorCode != 0 ? -1 : checked;
}

// Blocks the calling thread. It returns -1 only when a request fails; 0 means that polling ended,
// whether the VMs came up, one reported a failed power-on or the time ran out. An empty list
// returns 0 without sending anything.
int KXMMCloudVMInfo::powerOnCloudVMs(std::vector<std::string> vmNames, int jobId, int timeoutMinutes) {
    CloudVMPowerManagementParams params;
    params.value1 = POWER_ON_VALUE1;
    params.operation = OPERATION_POWER_ON;
    params.value2 = POWER_ON_VALUE2;
    params.jobId = jobId;
    unsigned int interval = FIRST_POLL_SECONDS;
    // A time-out of 0 means no limit, and the clock is then not read at all.
    const long long start = timeoutMinutes != 0 ? kxmm_detail::clockSeconds() : 0;
    // Widened before the multiplication, so that a large number of minutes cannot overflow an int.
    const long long limitSeconds = static_cast<long long>(timeoutMinutes) * 60;
    bool waiting = true;
    bool timedOut = false;

    while (waiting && !timedOut) {
        // Cleared for every round, and any single VM still powering on sets it again. Each round
        // asks for all names, including those that were already up.
        waiting = false;
        for (const std::string& vm : vmNames) {
            event().DebugLvl(FN_POWER_ON, 3, "Checking for MediaAgent[%s] can power on...", vm.c_str());
            int status = 0;
            // A name that memory runs out for fails as the request's own copy of it would (105).
            if (!buildWithoutThrowing(*this, NoMemory::EventAndError, [&] { params.vmName = vm; }) ||
                performCloudVMOperations(params, status) != 0) {
                event().Error(FN_POWER_ON, "Failed to send power on request to the Cloud VM[%s]. ", vm.c_str());
                // The first failed request ends the whole call; the names after it are not asked
                // for in this round.
                return -1;
            }
            if (status == CLOUD_VM_POWERING_ON) {
                event().DebugLvl(FN_POWER_ON, 3, "MediaAgent[%s] is powering on...", vm.c_str());
                waiting = true;
            }
            // A failed power-on is only logged. It does not set the waiting flag, so on its own it
            // neither prolongs the polling nor changes the result.
            if (status == CLOUD_VM_POWER_ON_FAILED) {
                event().Error(FN_POWER_ON,
                              "MediaAgent[%s] is failed to power on. Please check the reason in MediaAgent "
                              "properties and take action.",
                              vm.c_str());
            } else {
                event().DebugLvl(FN_POWER_ON, 3, "MediaAgent[%s] is online or not applicable for power management.",
                                 vm.c_str());
            }
        }
        if (waiting) {
            event().DebugLvl(FN_POWER_ON, 2, "Thread is waiting for MediaAgent(s) to come online...");
            // The interval is in seconds and the sleep takes milliseconds: the first wait is
            // 120,000.
            QISLEEP_InTeRnAl(interval * 1000, __FILE__, __LINE__);
        } else {
            event().DebugLvl(FN_POWER_ON, 2,
                             "Requested power managed MediaAgent(s) came online... Exiting from blocking call...");
        }
        if (interval > HALVE_ABOVE_SECONDS) {
            interval /= 2;
        }
        // Checked only after the sleep, so the limit can be overrun by a whole interval. With a
        // limit of 1 minute the first sleep already takes 120 seconds, 120 is more than 60, and
        // the loop ends after one round.
        if (timeoutMinutes != 0 && kxmm_detail::clockSeconds() - start > limitSeconds) {
            event().Error(FN_POWER_ON, "Time out reached for wating to power on MediaAgent(s) for the job[%d]. ",
                          jobId);
            timedOut = true;
        }
    }
    return 0;
}

// Returns 0 or -1 by the same rules as performCloudVMOperations, but hands no status back.
int KXMMCloudVMInfo::AddOrRemoveRegistryKeyForPowerManagement(MMPowerManagementRegReq& request) {
    KXMMExchange ex(*this, MM_CLOUD_VM_PGMT_REG_REQ, MM_CLOUD_VM_PGMT_REG_RESP);
    // Must come before the exchange, which sends what the request record holds by then.
    takeCallerRequest(ex, request);
    if (ex.exchange() != 0) {
        event().Error(FN_REGISTRY, " Could not send request to update registry to Media Manager.");
        return -1;
    }
    // As the power-on request: the service's error is logged and kept, a damaged header fails.
    const int checked = ex.checkHeader();
    const MMSResponseHdr& header = ex.responseHeader();
    if (header.errorCode != 0) {
        event().Error(FN_REGISTRY, "Failed to update registry for power management. Reason[%s].",
                      header.errorText != nullptr ? header.errorText : "");
    }
    if (header.errorText != nullptr) {
        setLastError(header.errorCode, header.errorText);
    }
    return header.errorCode != 0 ? -1 : checked;
}

// Answers a request that came from the service, so no exchange is opened here. The result of the
// send is logged and returned unchanged.
int KXMMCloudVMInfo::sendPowerMgmtRegUpdateResp(const char* tag, MMPowerManagementRegKXMAResp& reply, bool success,
                                                int errorCode, char* errorText) {
    const int result = sendCallersReply(*this, "sendPowerMgmtRegUpdateResp", MM_CLOUD_VM_PGMT_REG_KXMA_RESP, reply, tag,
                                        success, errorCode, errorText);
    if (result == 0) {
        event().Debug(FN_REG_RESP, "Response MM_CLOUD_VM_PGMT_REG_KXMA_RESP sent successfully to Media Manager.");
    } else {
        event().Error(FN_REG_RESP, " Could not send response MM_CLOUD_VM_PGMT_REG_KXMA_RESP  to Media Manager.");
    }
    return result;
}
