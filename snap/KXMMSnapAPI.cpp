// The shapes that the snapshot class's operations share, and the volume-snapshot operations.

#include "snap/KXMMSnapAPI.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/EvDebug.h"
#include "platform/MMS2BaseError.h"
#include "session/KXMMExchange.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMTexts.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapVolRecords.h"

void KXMMSnapAPI::reportInto(SMVolSnapInfo& info) const {
    info.setStatus(-1);
    info.setErrorCode(m_errCode);
    info.setErrorString(m_errString);
}

void KXMMSnapAPI::reportInto(SMActiveSnapInfoMsg& record) const {
    record.setStatus(-1);
    record.setErrCode(m_errCode);
    record.setErrString(m_errString);
}

bool KXMMSnapAPI::snapDebug() const { return event().getAppDebugLevel("SnapDebug") > 0; }

void KXMMSnapAPI::refuseInput(const char* fn, const char* text) {
    event().DebugLvl(fn, 0, "%s", text);
    fail(103, text);
}

const char* KXMMSnapAPI::loggedClientName(const char* fn) {
    const char* name = EvDebug::getClientName();
    event().DebugLvl(fn, 0, "Got client name [%s]", name ? name : "");
    return name ? name : "";
}

bool KXMMSnapAPI::lookupFound(const char* fn, bool failed, bool found, const char* missingLog) {
    if (found) {
        event().DebugLvl(fn, 2, "Retrieved Array Info successfully.");
        return !failed;
    }
    if (!failed) {
        m_errCode = 60254;
    }
    event().DebugLvl(fn, 0, "%s", missingLog);
    return false;
}

void KXMMSnapAPI::failLookup(const char* text) {
    if (m_errCode == 0) {
        m_errCode = kMissingDataCode;
    }
    copyField(m_errString, text);
}

bool KXMMSnapAPI::copiedIn(char*& field, const char* text, NoMemory noMemory) {
    bool failed = false;
    field = dupText(*this, text, failed, noMemory);
    return !failed;
}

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

// The line that counts the record's volumes when its request cannot be built: formatted in place, as
// memory has run out.
struct VolumeCountLine {
    explicit VolumeCountLine(const SMVolSnapInfo& info) {
        std::snprintf(text, sizeof(text), "No memory when creating request VolSnap for number of volume [%d].",
                      static_cast<int>(info.getVolumes().size()));
    }
    char text[128];
};

// Whether the record carries what the operation needs: snapshots and control hosts to reconcile,
// otherwise volumes with a virtual machine host or with snapshots and their map.
bool hasInputFor(SnapShotOpType op, const SMVolSnapInfo& info) {
    if (op == SM_OP_RECON_VOLUMES) {
        return !info.getSnaps().empty() && !info.getControlHosts().empty();
    }
    return !info.getVolumes().empty() &&
           (info.getVmHostId() != 0 || (!info.getSnaps().empty() && !info.getVolSnapMaps().empty()));
}
}  // namespace

// The record converted into the request of `ex`, exchanged, and the answer assigned to the record. After
// a failure, set in the class's code and reported into the record: false.
bool KXMMSnapAPI::volSnapAnswered(VolSnapExchange& ex, const VolSnapTexts& t, SMVolSnapInfo& info) {
    const auto held = releasedAtEnd(ex.req, releaseVolSnapRequest);
    const VolumeCountLine counted(info);
    const bool answered = withoutThrowing(t.fn, false, [&] {
        if (!convertedInto(t.fn, info, ex.req.info, t.noMemoryLog ? t.noMemoryLog : counted.text, t.noMemoryText)) {
            return false;
        }
        // The record's own status decides; a refused header leaves the service's error as the last error.
        (void)ex.run();
        if (!ex.answered()) {
            event().DebugLvl(t.fn, 0, info.getJobId(), "%s", t.failText);
            failRun(ex, t.failText);
            return false;
        }
        const std::vector<std::string> devices = info.getDeviceToCleanup();
        info = ex.resp.info;
        if (t.keepDevices) {
            info.setDeviceToCleanup(devices);
        }
        return true;
    });
    if (!answered) {
        if (ex.failedHeaderCode() == kServiceAborted) {
            // The text of the header went back to the transport with the failed reply.
            fail(kServiceAborted, "");
        }
        reportInto(info);
    }
    return answered;
}

// Whether the service set the record's status or error: then logged as `what` failed.
bool KXMMSnapAPI::reportsFailure(const char* fn, const char* what, const SMVolSnapInfo& info) {
    if (info.getStatus() == 0 && info.getErrorCode() == 0) {
        return false;
    }
    event().DebugLvl(fn, 0, info.getJobId(), "%s Failed. Status [%d] Err [%d:%s]", what, info.getStatus(),
                     info.getErrorCode(), info.getErrorString().c_str());
    return true;
}

int KXMMSnapAPI::processVolSnapOperation(SnapShotOpType op, SMVolSnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::processVolSnapOperation";
    return snapOperation(fn, 0, [&] {
        info.setSnapOpType(op);
        event().DebugLvl(fn, 0, info.getJobId(), "Request to MM -- << %s >>", info.getReqeustInfoStr(0).c_str());
        event().DebugLvl(fn, 0, info.getJobId(), "VolSnap to MM -- << %s >>", info.getVolSnapInfoStr().c_str());
        if (!hasInputFor(op, info)) {
            event().DebugLvl(fn, 0, info.getJobId(), "opType [%d]: Input parameter has missing data!", op);
            fail(103, "Input parameter has missing data!");
            reportInto(info);
            return 0;
        }
        KXMMExchange ex(*this, MM_SM_VOL_SNAP_OP_REQ, MM_SM_VOL_SNAP_OP_RESP);
        if (!volSnapAnswered(ex,
                             {.fn = fn,
                              .failText = "Failed to send request or receive response from VazerUvadavi Service for "
                                          "Volume Snap operation request.",
                              .noMemoryText = "Copying VolSnapInfo to request failed"},
                             info)) {
            return 0;
        }
        return volSnapOperationJudged(fn, op, info) ? 1 : 0;
    });
}

// The answer of a volume-snapshot operation. A status or error the service set decides (its error fails
// the operation, a status alone does not); otherwise an answer without volumes, snapshots and their map
// fails, except to a reconcile. Whether the operation succeeded.
bool KXMMSnapAPI::volSnapOperationJudged(const char* fn, SnapShotOpType op, SMVolSnapInfo& info) {
    event().DebugLvl(fn, 0, info.getJobId(), "Response from MM -- << %s >>", info.getReqeustInfoStr(0).c_str());
    event().DebugLvl(fn, 0, info.getJobId(), "VolSnap from MM -- << %s >>", info.getVolSnapInfoStr().c_str());
    if (reportsFailure(fn, "VolSnaps Operation", info)) {
        // A non-zero status alone leaves the code at 0: the operation then succeeds.
        fail(info.getErrorCode(), info.getErrorString());
        return info.getErrorCode() == 0;
    }
    if (op != SM_OP_RECON_VOLUMES && !hasAnswers(info)) {
        event().DebugLvl(fn, 0, info.getJobId(), "Response has missing data.");
        fail(kMissingDataCode, "Response has missing data.");
        reportInto(info);
        return false;
    }
    event().DebugLvl(fn, 0, info.getJobId(), "OpType[%d]: Operation completed successfully.", op);
    return true;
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
    return snapOperation(fn, 0, [&] {
        const bool volumesAllowed = (info.getRetrieveValidFlags() & (0x4000 | 0x8000)) != 0;
        if (!info.getSnaps().empty() || !info.getVolSnapMaps().empty() ||
            (!info.getVolumes().empty() && !volumesAllowed)) {
            event().DebugLvl(fn, 0, info.getJobId(), "Input parameter contains old data!");
            fail(103, "Input parameter contains old data!");
            reportInto(info);
            return 0;
        }
        const bool offlineReplication = (info.getRetrieveValidFlags() & 0x100000) != 0;
        KXMMExchange ex(*this, MM_SM_GET_VOL_SNAP_LIST_REQ, MM_SM_GET_VOL_SNAP_LIST_RESP, kShortCut);
        if (ex.shortCutTaken()) {
            event().DebugLvl(fn, 0, info.getJobId(), "Completed the getVolumeSnaps operation.");
            return 1;
        }
        if (!volSnapAnswered(ex,
                             {.fn = fn,
                              .failText = "Failed to send request or receive response from VazerUvadavi Service "
                                          "for Get Volume Snap List request.",
                              .noMemoryLog = "No memory when creating request VolSnap.",
                              .noMemoryText = MM_ERR_NO_MEMORY_TEXT},
                             info)) {
            return 0;
        }
        return volSnapListJudged(fn, info, offlineReplication) ? 1 : 0;
    });
}

// The answer of a volume-snapshot list: a failed or empty one fails the call, unless the snapshot
// management tool asked (it takes an empty answer). `offlineReplication`: the caller's record asked for
// offline replication. Whether the call succeeded.
bool KXMMSnapAPI::volSnapListJudged(const char* fn, SMVolSnapInfo& info, bool offlineReplication) {
    if (reportsFailure(fn, "Get VolSnaps Operation", info)) {
        fail(60258, "Get VolSnaps operation failed");
        return false;
    }
    if (hasAnswers(info)) {
        event().DebugLvl(fn, 0, info.getJobId(), "Completed the getVolumeSnaps operation.");
        return true;
    }
    if (info.getOpSource() == 5) {
        event().DebugLvl(fn, 0, info.getJobId(),
                         "Get VolSnaps Operation for SnapManagementTool returned no volumes/snaps");
        return true;
    }
    if ((info.getSnapActionFlags() & 0x20000) != 0) {
        m_errCode = 60313;
        takeCatalogueText();
    } else if (offlineReplication) {
        fail(60355, "No data returned for request - Ignoring, as this is Offline Replication.");
    } else {
        fail(kMissingDataCode, "No data returned for request");
    }
    event().DebugLvl(fn, 0, info.getJobId(), "%s", m_errString);
    reportInto(info);
    return false;
}

int KXMMSnapAPI::updateVolumeSnaps(SMVolSnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::updateVolumeSnaps";
    // The caller's own error is set aside for the update and given back after it.
    return snapOperation(fn, 0, [&] {
        if (info.getOpMode() == 1) {
            event().DebugLvl(fn, 1, info.getJobId(), "OpMode [%d] set as HW-only so skipping DB op", info.getOpMode());
            return 1;
        }
        const int savedCode = info.getErrorCode();
        const std::string savedText = info.getErrorString();
        const int savedStatus = info.getStatus();
        info.resetStatusAndError(false);
        const int succeeded = volSnapsUpdated(fn, info) ? 1 : 0;
        // An error the caller's record already carried wins over what this update reported.
        if (savedCode != 0) {
            info.setErrorCode(savedCode);
            info.setErrorString(savedText);
            info.setStatus(savedStatus);
        }
        return succeeded;
    });
}

// The update itself, on a record whose own error was set aside. Whether it succeeded.
bool KXMMSnapAPI::volSnapsUpdated(const char* fn, SMVolSnapInfo& info) {
    if (!hasAnswers(info)) {
        event().DebugLvl(fn, 0, info.getJobId(), "Input parameter has missing data!");
        fail(103, "Input parameter has missing data!");
        reportInto(info);
        return false;
    }
    KXMMExchange ex(*this, MM_SM_UPDATE_VOL_SNAP_REQ, MM_SM_UPDATE_VOL_SNAP_RESP, kShortCut);
    if (!ex.shortCutTaken()) {
        if (!volSnapAnswered(ex,
                             {.fn = fn,
                              .failText = "Failed to send request or receive response from VazerUvadavi Service for "
                                          "Update Volume Snap request.",
                              .noMemoryText = MM_ERR_NO_MEMORY_TEXT,
                              .keepDevices = true},
                             info)) {
            return false;
        }
        if (reportsFailure(fn, "Update VolSnaps Operation", info)) {
            fail(60257, "Update VolSnaps operation failed");
            return false;
        }
        if (!hasAnswers(info)) {
            event().DebugLvl(fn, 0, info.getJobId(), "Response has missing data.");
            fail(kMissingDataCode, "Response has missing data.");
            reportInto(info);
            return false;
        }
    }
    event().DebugLvl(fn, 0, info.getJobId(), "Completed the updateVolumeSnaps operation.");
    return true;
}

int KXMMSnapAPI::pruneVolumeSnapsForJob(int jobId, long) {
    static const char* const fn = "KXMMSnapAPI::pruneVolumeSnapsForJob";
    return snapOperation(fn, 0, [&] {
        // The lookup and the notice under one hold of the lock: on a shared session the lookup's answer
        // cannot go to another thread's exchange, and the notice does not take the lock a second time.
        KXMMSessionLock lock(*this);
        SMVolSnapInfo info;
        info.setSnapJobId(jobId);
        info.setJobId(jobId);
        info.setSnapActionFlags(0x400);
        info.setRetrieveValidFlags(0x21);
        if (getVolumeSnaps(info) == 0) {
            event().DebugLvl(fn, 0, jobId, "Failed to get volume snaps for On-Demand Snap Prune.");
            return 0;
        }
        info.setSnapJobId(jobId);
        info.setJobId(kNoJob);
        info.setSnapOpType(SM_OP_DELETE_SNAPS);
        info.setSnapActionFlags(0x400);
        info.setRemoteOp(0);
        info.setRemoteOpStatus(0);
        info.setVmHostId(0);
        return sendVolSnapNotice(fn, MM_SM_VOL_SNAP_OP_REQ, info, SessionLock::None) ? 1 : 0;
    });
}

int KXMMSnapAPI::checkManagedSnap(int jobId, int appId, int copyId, int installationId, int flags, int& snapCount,
                                  int& snapLimit) {
    static const char* const fn = "KXMMSnapAPI::checkManagedSnap";
    static const char* const sendFailText =
        "Failed to send request or receive response for managed snap check request.";
    return snapOperation(fn, MM_ERR_SEND, [&] {
        KXMMExchange ex(*this, MM_SM_MANAGED_SNAP_CHECK_REQ, MM_SM_MANAGED_SNAP_CHECK_RESP);
        ex.req.jobId = jobId;
        ex.req.installationId = installationId;
        ex.req.appId = appId;
        ex.req.copyId = copyId;
        ex.req.flags = flags;
        event().DebugLvl(fn, 1, "Job[%d] KR[%d] App[%d] Copy[%d] Flags[%d]", jobId, installationId, appId, copyId,
                         flags);
        // The out-arguments come from the reply whatever its header says.
        (void)ex.run();
        if (!ex.answered()) {
            event().DebugLvl(fn, 0, "%s", sendFailText);
            failRun(ex, sendFailText);
            return MM_ERR_SEND;
        }
        snapCount = ex.resp.snapCount;
        snapLimit = ex.resp.snapLimit;
        event().DebugLvl(fn, 1, "Snap Count[%d] Limit[%d] Ret[%d]", snapCount, snapLimit, ex.resp.checkResult);
        return ex.resp.checkResult;
    });
}

int KXMMSnapAPI::doDaCADForSnapJob(int, long) {
    return snapOperation("KXMMSnapAPI::doDaCADForSnapJob", 0, [] { return 1; });
}
