// The frame of the snapshot class (error code and text, catalogue texts) and the volume-snapshot
// operations.

#include "snap/KXMMSnapAPI.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/MMS2BaseError.h"
#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapVolRecords.h"

void KXMMSnapAPI::reportInto(SMVolSnapInfo& info) const {
    info.setStatus(-1);
    info.setErrorCode(m_errCode);
    info.setErrorString(m_errString);
}

bool KXMMSnapAPI::snapDebug() const { return m_event->getAppDebugLevel("SnapDebug") > 0; }

namespace {
bool hasAnswers(const SMVolSnapInfo& info) {
    return !info.getVolumes().empty() && !info.getSnaps().empty() && !info.getVolSnapMaps().empty();
}

// The reply header's code of a request the service gave up on (it answers such a request with the
// failed-request reply, whose header carries this code).
constexpr int kServiceAborted = 108;

void releaseVolSnapRequest(MM_SMVolSnapOpReq& r) {
    MMMsgSnapWrapper::freeXDRStruct(r.info);
    MMMsgSnapWrapper::freeXDRReservedStr(r.reservedText);
}
}  // namespace

// Converts the record, exchanges it and assigns the answer to the record, then has `answered` judge it.
// The operation's answer: 1 when it succeeded (the class's code is 0, also after a central server's
// short cut that sent nothing), 0 after a failure set in the class's code and reported into the record.
template <class Answered>
int KXMMSnapAPI::volSnapExchange(const char* fn, unsigned long reqType, unsigned long respType, ExchangeOptions options,
                                 SMVolSnapInfo& info, const char* noMemoryLog, const char* noMemoryText,
                                 const char* failText, bool keepDevices, Answered answered) {
    KXMMExchange<MM_SMVolSnapOpReq, MM_SMVolSnapOpResp> ex(*this, reqType, respType, options);
    const auto held = releasedAtEnd(ex.req, releaseVolSnapRequest);
    const int result = snapRun(
        ex, {.fn = fn, .sendFailText = failText},
        [&] {
            if (info.fillXDRStruct(ex.req.info) == 0) {
                return true;
            }
            m_event->DebugLvl(fn, 0, info.getJobId(), "%s", noMemoryLog);
            reportNoMemory(NoMemory::EventAndError);
            fail(MM_ERR_NO_MEMORY, noMemoryText);
            return false;
        },
        [&] {
            // The record's own status decides; the header check keeps the service's error.
            std::vector<std::string> devices = info.getDeviceToCleanup();
            info = ex.resp.info;
            if (keepDevices) {
                info.setDeviceToCleanup(devices);
            }
            answered();
        },
        [&] { m_event->DebugLvl(fn, 0, info.getJobId(), "%s", failText); });
    if (result == 0) {
        if (ex.failedHeaderCode() == kServiceAborted) {
            // The text of the header went back to the transport with the failed reply.
            fail(kServiceAborted, "");
        }
        reportInto(info);
    }
    return m_errCode == 0 ? 1 : 0;
}

int KXMMSnapAPI::processVolSnapOperation(SnapShotOpType op, SMVolSnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::processVolSnapOperation";
    // The record's log lines are built before the step, and a failure's text is copied into it after.
    return withoutThrowing(fn, 0, [&] {
        m_errCode = 0;
        info.setSnapOpType(op);
        m_event->DebugLvl(fn, 0, info.getJobId(), "Request to MM -- << %s >>", info.getReqeustInfoStr(0).c_str());
        m_event->DebugLvl(fn, 0, info.getJobId(), "VolSnap to MM -- << %s >>", info.getVolSnapInfoStr().c_str());
        const bool complete =
            op == SM_OP_RECON_VOLUMES
                ? !info.getSnaps().empty() && !info.getControlHosts().empty()
                : !info.getVolumes().empty() &&
                      (info.getVmHostId() != 0 || (!info.getSnaps().empty() && !info.getVolSnapMaps().empty()));
        if (!complete) {
            m_event->DebugLvl(fn, 0, info.getJobId(), "opType [%d]: Input parameter has missing data!", op);
            fail(103, "Input parameter has missing data!");
            reportInto(info);
            return 0;
        }
        char noMemoryLog[128];
        std::snprintf(noMemoryLog, sizeof(noMemoryLog),
                      "No memory when creating request VolSnap for number of volume [%d].",
                      static_cast<int>(info.getVolumes().size()));
        return volSnapExchange(
            fn, MM_SM_VOL_SNAP_OP_REQ, MM_SM_VOL_SNAP_OP_RESP, kStandard, info, noMemoryLog,
            "Copying VolSnapInfo to request failed",
            "Failed to send request or receive response from VazerUvadavi Service for Volume Snap operation request.",
            false, [&] {
                m_event->DebugLvl(fn, 0, info.getJobId(), "Response from MM -- << %s >>",
                                  info.getReqeustInfoStr(0).c_str());
                m_event->DebugLvl(fn, 0, info.getJobId(), "VolSnap from MM -- << %s >>",
                                  info.getVolSnapInfoStr().c_str());
                if (info.getStatus() != 0 || info.getErrorCode() != 0) {
                    m_event->DebugLvl(fn, 0, info.getJobId(), "VolSnaps Operation Failed. Status [%d] Err [%d:%s]",
                                      info.getStatus(), info.getErrorCode(), info.getErrorString().c_str());
                    // A non-zero status alone leaves the code at 0: the operation then succeeds.
                    fail(info.getErrorCode(), info.getErrorString());
                } else if (op != SM_OP_RECON_VOLUMES && !hasAnswers(info)) {
                    m_event->DebugLvl(fn, 0, info.getJobId(), "Response has missing data.");
                    fail(60320, "Response has missing data.");
                    reportInto(info);
                } else {
                    m_event->DebugLvl(fn, 0, info.getJobId(), "OpType[%d]: Operation completed successfully.", op);
                }
            });
    });
}

int KXMMSnapAPI::deleteVolumeSnaps(SMVolSnapInfo& info) { return processVolSnapOperation(SM_OP_DELETE_SNAPS, info); }
int KXMMSnapAPI::mountVolumes(SMVolSnapInfo& info) { return processVolSnapOperation(SM_OP_MOUNT_VOLUMES, info); }
int KXMMSnapAPI::unmountVolumes(SMVolSnapInfo& info) { return processVolSnapOperation(SM_OP_UNMOUNT_VOLUMES, info); }
int KXMMSnapAPI::revertVolumeSnaps(SMVolSnapInfo& info) { return processVolSnapOperation(SM_OP_REVERT_SNAPS, info); }
int KXMMSnapAPI::prepareVolumeSnaps(SMVolSnapInfo& info) { return processVolSnapOperation(SM_OP_PREPARE_SNAPS, info); }
int KXMMSnapAPI::reconVolumes(SMVolSnapInfo& info) { return processVolSnapOperation(SM_OP_RECON_VOLUMES, info); }
int KXMMSnapAPI::prepareRemoteSnaps(SMVolSnapInfo& info) {
    return processVolSnapOperation(SM_OP_PREPARE_REMOTE_SNAPS, info);
}
int KXMMSnapAPI::createRemoteSnaps(SMVolSnapInfo& info) {
    return processVolSnapOperation(SM_OP_CREATE_REMOTE_SNAPS, info);
}
int KXMMSnapAPI::deleteRemoteSnaps(SMVolSnapInfo& info) {
    return processVolSnapOperation(SM_OP_DELETE_REMOTE_SNAPS, info);
}

int KXMMSnapAPI::getVolumeSnaps(SMVolSnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::getVolumeSnaps";
    // A failure's text is copied into the caller's record outside the step.
    return withoutThrowing(fn, 0, [&] {
        m_errCode = 0;
        const bool volumesAllowed = (info.getRetrieveValidFlags() & (0x4000 | 0x8000)) != 0;
        if (!info.getSnaps().empty() || !info.getVolSnapMaps().empty() ||
            (!info.getVolumes().empty() && !volumesAllowed)) {
            m_event->DebugLvl(fn, 0, info.getJobId(), "Input parameter contains old data!");
            fail(103, "Input parameter contains old data!");
            reportInto(info);
            return 0;
        }
        const bool offlineReplication = (info.getRetrieveValidFlags() & 0x100000) != 0;
        bool emptyForTool = false;
        const int succeeded = volSnapExchange(
            fn, MM_SM_GET_VOL_SNAP_LIST_REQ, MM_SM_GET_VOL_SNAP_LIST_RESP, kShortCut, info,
            "No memory when creating request VolSnap.", MM_ERR_NO_MEMORY_TEXT,
            "Failed to send request or receive response from VazerUvadavi Service for Get Volume Snap List request.",
            false, [&] {
                if (info.getStatus() != 0 || info.getErrorCode() != 0) {
                    m_event->DebugLvl(fn, 0, info.getJobId(), "Get VolSnaps Operation Failed. Status [%d] Err [%d:%s]",
                                      info.getStatus(), info.getErrorCode(), info.getErrorString().c_str());
                    fail(60258, "Get VolSnaps operation failed");
                    return;
                }
                if (hasAnswers(info)) {
                    return;
                }
                if (info.getOpSource() == 5) {
                    m_event->DebugLvl(fn, 0, info.getJobId(),
                                      "Get VolSnaps Operation for SnapManagementTool returned no volumes/snaps");
                    emptyForTool = true;
                    return;
                }
                if ((info.getSnapActionFlags() & 0x20000) != 0) {
                    m_errCode = 60313;
                    takeCatalogueText();
                } else if (offlineReplication) {
                    fail(60355, "No data returned for request - Ignoring, as this is Offline Replication.");
                } else {
                    fail(60320, "No data returned for request");
                }
                m_event->DebugLvl(fn, 0, info.getJobId(), "%s", m_errString);
                reportInto(info);
            });
        if (succeeded == 1 && !emptyForTool) {
            m_event->DebugLvl(fn, 0, info.getJobId(), "Completed the getVolumeSnaps operation.");
        }
        return succeeded;
    });
}

int KXMMSnapAPI::updateVolumeSnaps(SMVolSnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::updateVolumeSnaps";
    // The caller's own error is kept in a text before the step and given back after it.
    return withoutThrowing(fn, 0, [&] {
        m_errCode = 0;
        if (info.getOpMode() == 1) {
            m_event->DebugLvl(fn, 1, info.getJobId(), "OpMode [%d] set as HW-only so skipping DB op", info.getOpMode());
            return 1;
        }
        const int savedCode = info.getErrorCode();
        const std::string savedText = info.getErrorString();
        const int savedStatus = info.getStatus();
        info.resetStatusAndError(false);
        int succeeded = 0;
        if (!hasAnswers(info)) {
            m_event->DebugLvl(fn, 0, info.getJobId(), "Input parameter has missing data!");
            fail(103, "Input parameter has missing data!");
            reportInto(info);
        } else {
            char noMemoryLog[128];
            std::snprintf(noMemoryLog, sizeof(noMemoryLog),
                          "No memory when creating request VolSnap for number of volume [%d].",
                          static_cast<int>(info.getVolumes().size()));
            succeeded = volSnapExchange(
                fn, MM_SM_UPDATE_VOL_SNAP_REQ, MM_SM_UPDATE_VOL_SNAP_RESP, kShortCut, info, noMemoryLog,
                MM_ERR_NO_MEMORY_TEXT,
                "Failed to send request or receive response from VazerUvadavi Service for Update Volume Snap request.",
                true, [&] {
                    if (info.getStatus() != 0 || info.getErrorCode() != 0) {
                        m_event->DebugLvl(fn, 0, info.getJobId(),
                                          "Update VolSnaps Operation Failed. Status [%d] Err [%d:%s]", info.getStatus(),
                                          info.getErrorCode(), info.getErrorString().c_str());
                        fail(60257, "Update VolSnaps operation failed");
                    } else if (!hasAnswers(info)) {
                        m_event->DebugLvl(fn, 0, info.getJobId(), "Response has missing data.");
                        fail(60320, "Response has missing data.");
                        reportInto(info);
                    }
                });
            if (succeeded == 1) {
                m_event->DebugLvl(fn, 0, info.getJobId(), "Completed the updateVolumeSnaps operation.");
            }
        }
        // An error the caller's record already carried wins over what this update reported.
        if (savedCode != 0) {
            info.setErrorCode(savedCode);
            info.setErrorString(savedText);
            info.setStatus(savedStatus);
        }
        return succeeded;
    });
}

int KXMMSnapAPI::pruneVolumeSnapsForJob(int jobId, long) {
    static const char* const fn = "KXMMSnapAPI::pruneVolumeSnapsForJob";
    SMVolSnapInfo info;
    info.setSnapJobId(jobId);
    info.setJobId(jobId);
    info.setSnapActionFlags(0x400);
    info.setRetrieveValidFlags(0x21);
    if (getVolumeSnaps(info) == 0) {
        m_event->DebugLvl(fn, 0, jobId, "Failed to get volume snaps for On-Demand Snap Prune.");
        return 0;
    }
    info.setSnapJobId(jobId);
    info.setJobId(-123456);
    info.setSnapOpType(SM_OP_DELETE_SNAPS);
    info.setSnapActionFlags(0x400);
    info.setRemoteOp(0);
    info.setRemoteOpStatus(0);
    info.setVmHostId(0);
    KXMMOneWay<MM_SMVolSnapOpReq> notice(*this, MM_SM_VOL_SNAP_OP_REQ);
    const auto held = releasedAtEnd(notice.rec, releaseVolSnapRequest);
    notice.stamp();
    if (info.fillXDRStruct(notice.rec.info) != 0) {
        m_event->DebugLvl(fn, 0, info.getJobId(), "No memory when creating request VolSnap.");
        reportNoMemory(NoMemory::EventAndError);
        fail(MM_ERR_NO_MEMORY, "Copying VolSnapInfo to request failed");
        return 0;
    }
    return notice.send() == 0 ? 1 : 0;
}

int KXMMSnapAPI::checkManagedSnap(int jobId, int appId, int copyId, int installationId, int flags, int& snapCount,
                                  int& snapLimit) {
    static const char* const fn = "KXMMSnapAPI::checkManagedSnap";
    m_errCode = 0;
    KXMMExchange<MM_SMManagedSnapCheckReq, MM_SMManagedSnapCheckResp> ex(*this, MM_SM_MANAGED_SNAP_CHECK_REQ,
                                                                         MM_SM_MANAGED_SNAP_CHECK_RESP);
    ex.req.jobId = jobId;
    ex.req.installationId = installationId;
    ex.req.appId = appId;
    ex.req.copyId = copyId;
    ex.req.flags = flags;
    m_event->DebugLvl(fn, 1, "Job[%d] KR[%d] App[%d] Copy[%d] Flags[%d]", jobId, installationId, appId, copyId, flags);
    // The out-arguments come from the reply whatever its header says.
    const int answered = snapRun(
        ex, {.fn = fn, .sendFailText = "Failed to send request or receive response for managed snap check request."},
        {}, [&] {
            snapCount = ex.resp.snapCount;
            snapLimit = ex.resp.snapLimit;
            m_event->DebugLvl(fn, 1, "Snap Count[%d] Limit[%d] Ret[%d]", snapCount, snapLimit, ex.resp.checkResult);
        });
    return answered == 1 ? ex.resp.checkResult : MM_ERR_SEND;
}

int KXMMSnapAPI::doDaCADForSnapJob(int, long) {
    m_errCode = 0;
    return 1;
}
