// Data set members, active snapshots, virtual machine disk detach and the array controller list.

#include <algorithm>

#include "platform/SnapMsgXformer.h"
#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapArrayRecords.h"

struct KXMMSnapAPI::DataSetTexts {
    const char* fn;
    const char* exchangeFailure;
    const char* rejection = nullptr;  // null: the header's text when it has one
    const char* rejectionFallback = nullptr;
    LogLine<int> rejectionLog;  // with the class's code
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

// The two data set lists: convert, exchange, check; `copyBack` assigns the reply's entries to the
// caller's before the header's verdict is acted on.
template <class W, class E, class CopyBack>
int KXMMSnapAPI::dataSetList(std::vector<W>& wrappers, unsigned long reqType, unsigned long respType,
                             const DataSetTexts& t, CopyBack copyBack) {
    m_errCode = 0;
    KXMMExchange<MMSnapListReq<E>, MMSnapListResp<E>> ex(*this, reqType, respType, kShortCut);
    const auto held = releasedAtEnd(ex.req, [](MMSnapListReq<E>& r) {
        snaprec::freeList(r.entries);
        MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text);
    });
    return snapRun(ex, {.fn = t.fn,
                        .sendFailText = t.exchangeFailure,
                        .header = SnapHeader::FailsAfterCopy,
                        .refusedText = t.rejection,
                        .refusedFallback = t.rejectionFallback,
                        .doneText = "Operation completed successfully.",
                        .prepare = [&] { return requestListBuilt(t.fn, buildRequestList(ex.req.entries, wrappers)); },
                        .copy = [&] { copyBack(wrappers, ex.resp.entries); },
                        .logRefusal = logLine(t.fn, 0, t.rejectionLog, m_errCode)});
}

int KXMMSnapAPI::addDataSetMembers(std::vector<SMDataSetMemberInfo>& members) {
    static const DataSetTexts texts{
        .fn = "KXMMSnapAPI::addDataSetMembers",
        .exchangeFailure =
            "Failed to send request or receive response from VazerUvadavi Service to add DFM dataset members.",
        .rejectionFallback = "Failed to add DFM dataset members through VazerUvadavi.",
        .rejectionLog = "Failed to add DFM dataset members through VazerUvadavi with error [%d]."};
    return dataSetList<SMDataSetMemberInfo, MM_SMDataSetMemberInfo>(
        members, MM_SM_ADD_DATA_SET_MEMBER_REQ, MM_SM_ADD_DATA_SET_MEMBER_RESP, texts,
        [](std::vector<SMDataSetMemberInfo>& w, const MMList<MM_SMDataSetMemberInfo>& reply) {
            // No more entries than both the caller's vector and the reply's list hold.
            const size_t n = std::min(w.size(), static_cast<size_t>(listCount(reply)));
            for (size_t i = 0; i < n; ++i) {
                w[i] = reply.items[i];
            }
        });
}

int KXMMSnapAPI::mapSnapDataSetMembers(std::vector<SMSnapDataSetMemberMapInfo>& maps) {
    static const DataSetTexts texts{
        .fn = "KXMMSnapAPI::mapSnapDataSetMembers",
        .exchangeFailure =
            "Failed to send request or receive response from VazerUvadavi Service to update DFM job Info request.",
        .rejection = "Failed to update DFM job Info through VazerUvadavi.",
        .rejectionLog = "Failed to update DFM job Info through VazerUvadavi with error [%d]."};
    return dataSetList<SMSnapDataSetMemberMapInfo, MM_SMSnapDataSetMemberMapInfo>(
        maps, MM_SM_MAP_SNAP_DATA_SET_MEMBER_REQ, MM_SM_MAP_SNAP_DATA_SET_MEMBER_RESP, texts,
        [](std::vector<SMSnapDataSetMemberMapInfo>&, const MMList<MM_SMSnapDataSetMemberMapInfo>&) {});
}

int KXMMSnapAPI::activeSnapOperation(long long jobId, SMActiveSnapReqOpType op, SMActiveSnapInfoMsg& record) {
    static const char* const fn = "KXMMSnapAPI::activeSnapOperation";
    // The record's dumps are texts built around the step.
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
        static const char* const sendFailText =
            "Failed to send request or receive response from VazerUvadavi service for SMActiveSnap operation";
        // The record's own error code decides.
        if (snapRun(ex, {.fn = fn,
                         .sendFailText = sendFailText,
                         .prepare =
                             [&] {
                                 MMSRequestHdr stamp = ex.req.reqHdr;
                                 (void)record.fillXDRStruct(ex.req);  // the service reads what the record carries
                                 ex.req.reqHdr = stamp;
                                 ex.req.jobId = jobId;
                                 event().DebugLvl(fn, 1, jobId, "Sending %sSMActiveSnaps request to MM", name.c_str());
                             },
                         .copy = [&] { activeSnapAnswered(fn, jobId, name, record, ex.resp); },
                         .logSendFailure = [&] { event().DebugLvl(fn, -1, jobId, "%s", sendFailText); }}) == 0) {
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
    m_errCode = 0;
    const unsigned long job = static_cast<unsigned long>(record.getJobId());
    KXMMExchange<MM_SMProcessDetachVMDiskReq, MM_SMProcessDetachVMDiskResp> ex(
        *this, MM_SM_PROCESS_DETACH_VM_DISK_REQ, MM_SM_PROCESS_DETACH_VM_DISK_RESP, kShortCut);
    const auto held = releasedAtEnd(
        ex.req, [](MM_SMProcessDetachVMDiskReq& r) { MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text); });
    const int result = snapRun(
        ex,
        {.fn = fn,
         .sendFailText = "Failed to send request or receive response from VazerUvadavi Service to processDetachVMDisk.",
         .header = SnapHeader::FailsAfterCopy,
         .refusedText = "Failed to processDetachVMDisk through VazerUvadavi.",
         .prepare =
             [&] {
                 if (record.fillXDRStruct(ex.req.info) == 0) {
                     return true;
                 }
                 event().DebugLvl(fn, 0, "Unable to construct requested data.JobId [%lu]", job);
                 fail(60320, kNoConversionText);
                 return false;
             },
         .copy =
             [&] {
                 event().DebugLvl(fn, 0, "processDetachVMDisk Request sent to VazerUvadavi Service. JobId [%lu]", job);
                 record = ex.resp.info;
             },
         .logSendFailure = logLine(fn, 0,
                                   "Failed to send request or receive response from VazerUvadavi Service to "
                                   "processDetachVMDisk.JobId [%lu]",
                                   job),
         // The job id of the answer, copied into the record before the header's verdict.
         .logRefusal =
             [&] {
                 event().DebugLvl(fn, -1,
                                  "Failed to processDetachVMDisk through VazerUvadavi for JobId [%lu] with error [%d].",
                                  static_cast<unsigned long>(record.getJobId()), m_errCode);
             }});
    if (result == 1) {
        event().DebugLvl(fn, 0, "Operation completed successfully.JobId [%lu]",
                         static_cast<unsigned long>(record.getJobId()));
    }
    return result;
}

int KXMMSnapAPI::getArrayControllerList(int first, std::vector<SMArrayControllerInfo>& controllers,
                                        std::string& errorText, int fourth, int fifth, int flags, int seventh) {
    static const char* const fn = "KXMMSnapAPI::getArrayControllerList";
    // A failure's text is copied into the caller's string after the step.
    return snapOperation(fn, kNoMemoryCode, [&] {
        KXMMExchange<MM_ISGetArrayControllerListReq, MM_ISGetArrayControllerListResp> ex(
            *this, MM_IS_GET_ARRAY_CONTROLLER_LIST_REQ, MM_IS_GET_ARRAY_CONTROLLER_LIST_RESP, kShortCut);
        ex.req.first = first;
        ex.req.fifth = fifth;
        ex.req.fourth = fourth;
        ex.req.flags = flags;
        ex.req.seventh = seventh;
        if (snapRun(ex, {.fn = fn,
                         .sendFailText = "Failed to send request or receive response from VazerUvadavi Service for "
                                         "Get Array Controller list request.",
                         .header = SnapHeader::Fails,
                         .copy = [&] { appendControllers(fn, controllers, ex.resp.controllers); },
                         .logSendFailure = logLine(fn, 0,
                                                   "Failed to send request or receive response from VazerUvadavi "
                                                   "Service for Get Array Controller list request with flags[%d].",
                                                   flags),
                         .logRefusal = logLine(fn, 0, "Failed to get Array Controller list request with flags[%d].",
                                               flags)}) == 0) {
            errorText = m_errString;
        }
        return m_errCode;
    });
}

// The controllers of the answer, added to the caller's only once whole: memory running out leaves them
// as they were.
void KXMMSnapAPI::appendControllers(const char* fn, std::vector<SMArrayControllerInfo>& controllers,
                                    const MMList<MM_ISArrayControllerXdr>& answer) {
    if (listCount(answer) == 0) {
        event().DebugLvl(fn, 0, "No Array Controller fetched.");
        return;
    }
    appendMoved(controllers, convertedList<SMArrayControllerInfo>(
                                 answer, [](const MM_ISArrayControllerXdr& x, SMArrayControllerInfo& c) {
                                     (void)SnapMsgXformer::xdr2wrapper(x, c);  // cannot fail
                                 }));
    event().DebugLvl(fn, 0, "Operation completed successfully.");
}
