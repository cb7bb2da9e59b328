// Data set members, active snapshots, virtual machine disk detach and the array controller list.

#include <algorithm>
#include <memory>

#include "platform/SnapMsgXformer.h"
#include "session/KXMMExchange.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapArrayRecords.h"

struct KXMMSnapAPI::DataSetTexts {
    const char* fn;
    const char* exchangeFailure;
    const char* rejection = nullptr;  // null: the header's text, or rejectionFallback when it has none
    const char* rejectionFallback = nullptr;
    LogLine<int> rejectionLog;  // with the class's code
    bool copiesBack = false;    // the reply's entries are assigned to the caller's, whatever the header says
};

namespace {
// The name of an active-snapshot operation in the log.
std::string getActiveSnapOPName(SMActiveSnapReqOpType op) {
    switch (op) {
        case SM_ACTIVE_SNAP_GET:
            return "Get";
        case SM_ACTIVE_SNAP_SET:
            return "Set";
        case SM_ACTIVE_SNAP_DELETE:
            return "Delete";
    }
    return "Unknown";
}
}  // namespace

// The two data set lists: the caller's entries converted, exchanged, and (copiesBack) the reply's
// entries assigned to the caller's before the header's verdict is acted on. 1 or 0.
template <class W, class E>
int KXMMSnapAPI::dataSetList(std::vector<W>& wrappers, unsigned long reqType, unsigned long respType,
                             const DataSetTexts& t) {
    return snapOperation(t.fn, 0, [&] {
        KXMMExchange<MMSnapListReq<E>, MMSnapListResp<E>> ex(*this, reqType, respType, kShortCut);
        std::unique_ptr<E[]> entries;
        const auto held =
            releasedAtEnd(ex.req, [](MMSnapListReq<E>& r) { MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text); });
        if (!ex.shortCutTaken()) {
            if (!requestList(t.fn, ex.req.entries, entries, wrappers, kFilled)) {
                return 0;
            }
            const int ran = ex.run({.log = LogTo::level(t.fn, 0), .exchangeFailed = t.exchangeFailure});
            if (!ex.answered()) {
                return runFailed(ex, t.exchangeFailure);
            }
            // No more entries than both the caller's vector and the reply's list hold.
            const size_t n =
                t.copiesBack ? std::min(wrappers.size(), static_cast<size_t>(listCount(ex.resp.entries))) : 0;
            for (size_t i = 0; i < n; ++i) {
                wrappers[i] = ex.resp.entries.items[i];
            }
            if (ran != 0) {
                const char* own = ex.responseHeader().errorText;
                runFailed(ex, t.exchangeFailure, t.rejection ? t.rejection : (own ? own : t.rejectionFallback));
                writeLogLine(event(), LogTo::level(t.fn, 0), t.rejectionLog, m_errCode);
                return 0;
            }
        }
        event().DebugLvl(t.fn, 0, "Operation completed successfully.");
        return 1;
    });
}

int KXMMSnapAPI::addDataSetMembers(std::vector<SMDataSetMemberInfo>& members) {
    static const DataSetTexts texts{
        .fn = "KXMMSnapAPI::addDataSetMembers",
        .exchangeFailure =
            "Failed to send request or receive response from VazerUvadavi Service to add DFM dataset members.",
        .rejectionFallback = "Failed to add DFM dataset members through VazerUvadavi.",
        .rejectionLog = "Failed to add DFM dataset members through VazerUvadavi with error [%d].",
        .copiesBack = true};
    return dataSetList<SMDataSetMemberInfo, MM_SMDataSetMemberInfo>(members, MM_SM_ADD_DATA_SET_MEMBER_REQ,
                                                                    MM_SM_ADD_DATA_SET_MEMBER_RESP, texts);
}

int KXMMSnapAPI::mapSnapDataSetMembers(std::vector<SMSnapDataSetMemberMapInfo>& maps) {
    static const DataSetTexts texts{
        .fn = "KXMMSnapAPI::mapSnapDataSetMembers",
        .exchangeFailure =
            "Failed to send request or receive response from VazerUvadavi Service to update DFM job Info request.",
        .rejection = "Failed to update DFM job Info through VazerUvadavi.",
        .rejectionLog = "Failed to update DFM job Info through VazerUvadavi with error [%d]."};
    return dataSetList<SMSnapDataSetMemberMapInfo, MM_SMSnapDataSetMemberMapInfo>(
        maps, MM_SM_MAP_SNAP_DATA_SET_MEMBER_REQ, MM_SM_MAP_SNAP_DATA_SET_MEMBER_RESP, texts);
}

int KXMMSnapAPI::activeSnapOperation(long long jobId, SMActiveSnapReqOpType op, SMActiveSnapInfoMsg& record) {
    static const char* const fn = "KXMMSnapAPI::activeSnapOperation";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi service for SMActiveSnap operation";
    return snapOperation(fn, 0, [&] {
        event().DebugLvl(fn, 0, jobId, "%s", record.dump("ActiveSnapInfoMsg request").c_str());
        const std::string name = getActiveSnapOPName(op);
        if (op != SM_ACTIVE_SNAP_GET && op != SM_ACTIVE_SNAP_SET && op != SM_ACTIVE_SNAP_DELETE) {
            event().DebugLvl(fn, -1, jobId, "Failed to send SMActiveSnap request due to invalid OpType [%d]", op);
            fail(103, "Failed to send SMActiveSnap request due to invalid OpType");
            return failedInto(record);
        }
        record.setOpType(op);
        // One record is request and reply at once: the reply lands in a record of its own.
        KXMMExchange<MM_SMActiveSnapInfoMsg, MM_SMActiveSnapInfoMsg> ex(
            *this, MM_SM_ACTIVE_SNAP_REQ, MM_SM_ACTIVE_SNAP_RESP, kShortCut.headerAt(sizeof(MMSRequestHdr)));
        if (!ex.shortCutTaken() && !withoutThrowing(fn, false, [&] {
                const MMSRequestHdr stamp = ex.req.reqHdr;
                (void)record.fillXDRStruct(ex.req);  // the service reads what the record carries
                ex.req.reqHdr = stamp;
                ex.req.jobId = jobId;
                event().DebugLvl(fn, 1, jobId, "Sending %sSMActiveSnaps request to MM", name.c_str());
                // The record's own error code decides; a refused header leaves the service's error as the
                // last error.
                (void)ex.run({.log = LogTo::levelForJob(fn, -1, jobId), .exchangeFailed = sendFailText});
                if (!ex.answered()) {
                    runFailed(ex, sendFailText);
                    return false;
                }
                activeSnapAnswered(fn, jobId, name, record, ex.resp);
                return true;
            })) {
            return failedInto(record);
        }
        if (m_errCode == 0) {
            event().DebugLvl(fn, 0, jobId, "Completed the %sSMActiveSnap operation", name.c_str());
        }
        return m_errCode == 0 ? 1 : 0;
    });
}

// The answer into the caller's record; the record's own error fails the operation with 60327.
void KXMMSnapAPI::activeSnapAnswered(const char* fn, long long jobId, const std::string& name,
                                     SMActiveSnapInfoMsg& record, const MM_SMActiveSnapInfoMsg& answer) {
    record = answer;
    event().DebugLvl(fn, 0, jobId, "%s", record.dump("ActiveSnapInfoMsg response").c_str());
    if (record.getErrCode() != 0) {
        event().DebugLvl(fn, 0, jobId, "%sSMActiveSnap Operation Failed. Status [%d] Err [%d:%s]", name.c_str(),
                         record.getStatus(), record.getErrCode(), record.getErrString().c_str());
        fail(60327, "SMActiveSnap Operation failed");
    }
}

// The class's error into the caller's active-snapshot record (status -1); 0.
int KXMMSnapAPI::failedInto(SMActiveSnapInfoMsg& record) {
    record.setStatus(-1);
    record.setErrCode(m_errCode);
    record.setErrString(m_errString);
    return 0;
}

int KXMMSnapAPI::processDetachVMDisk(SMAppAwareSnapInfo& record) {
    static const char* const fn = "KXMMSnapAPI::processDetachVMDisk";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi Service to processDetachVMDisk.";
    return snapOperation(fn, 0, [&] {
        const unsigned long job = static_cast<unsigned long>(record.getJobId());
        KXMMExchange<MM_SMProcessDetachVMDiskReq, MM_SMProcessDetachVMDiskResp> ex(
            *this, MM_SM_PROCESS_DETACH_VM_DISK_REQ, MM_SM_PROCESS_DETACH_VM_DISK_RESP, kShortCut);
        const auto held = releasedAtEnd(
            ex.req, [](MM_SMProcessDetachVMDiskReq& r) { MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text); });
        if (!ex.shortCutTaken()) {
            if (record.fillXDRStruct(ex.req.info) != 0) {
                event().DebugLvl(fn, 0, "Unable to construct requested data.JobId [%lu]", job);
                fail(kNoMemoryCode, kNoConversionText);
                return 0;
            }
            const int ran = ex.run({.log = LogTo::level(fn, 0),
                                    .exchangeFailed = "Failed to send request or receive response from VazerUvadavi "
                                                      "Service to processDetachVMDisk.JobId [%lu]"},
                                   job);
            if (!ex.answered()) {
                return runFailed(ex, sendFailText);
            }
            event().DebugLvl(fn, 0, "processDetachVMDisk Request sent to VazerUvadavi Service. JobId [%lu]", job);
            record = ex.resp.info;
            if (ran != 0) {
                runFailed(ex, sendFailText, "Failed to processDetachVMDisk through VazerUvadavi.");
                // The job id of the answer, copied into the record before the header's verdict.
                event().DebugLvl(fn, -1,
                                 "Failed to processDetachVMDisk through VazerUvadavi for JobId [%lu] with error [%d].",
                                 static_cast<unsigned long>(record.getJobId()), m_errCode);
                return 0;
            }
        }
        event().DebugLvl(fn, 0, "Operation completed successfully.JobId [%lu]",
                         static_cast<unsigned long>(record.getJobId()));
        return 1;
    });
}

int KXMMSnapAPI::getArrayControllerList(int first, std::vector<SMArrayControllerInfo>& controllers,
                                        std::string& errorText, int fourth, int fifth, int flags, int seventh) {
    static const char* const fn = "KXMMSnapAPI::getArrayControllerList";
    return snapOperation(fn, kNoMemoryCode, [&] {
        KXMMExchange<MM_ISGetArrayControllerListReq, MM_ISGetArrayControllerListResp> ex(
            *this, MM_IS_GET_ARRAY_CONTROLLER_LIST_REQ, MM_IS_GET_ARRAY_CONTROLLER_LIST_RESP, kShortCut);
        ex.req.first = first;
        ex.req.fifth = fifth;
        ex.req.fourth = fourth;
        ex.req.flags = flags;
        ex.req.seventh = seventh;
        // A failure's text goes into the caller's string too.
        if (!ex.shortCutTaken() && !withoutThrowing(fn, false, [&] {
                if (ex.run({.log = LogTo::level(fn, 0),
                            .exchangeFailed = "Failed to send request or receive response from VazerUvadavi "
                                              "Service for Get Array Controller list request with flags[%d].",
                            .headerRefused = "Failed to get Array Controller list request with flags[%d]."},
                           flags) != 0) {
                    runFailed(ex,
                              "Failed to send request or receive response from VazerUvadavi Service for Get Array "
                              "Controller list request.");
                    return false;
                }
                if (listCount(ex.resp.controllers) == 0) {
                    event().DebugLvl(fn, 0, "No Array Controller fetched.");
                    return true;
                }
                // Added to the caller's only once whole: memory running out leaves them as they were.
                if (!appendList(controllers, ex.resp.controllers, [](const MM_ISArrayControllerXdr& x) {
                        SMArrayControllerInfo c;
                        (void)SnapMsgXformer::xdr2wrapper(x, c);  // cannot fail
                        return c;
                    })) {
                    failNoMemory(fn);
                    return false;
                }
                event().DebugLvl(fn, 0, "Operation completed successfully.");
                return true;
            })) {
            errorText = m_errString;
        }
        return m_errCode;
    });
}
