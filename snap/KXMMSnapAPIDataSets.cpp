// Data set members, active snapshots, virtual machine disk detach and the array controller list.

#include <algorithm>

#include "platform/SnapMsgXformer.h"
#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapArrayRecords.h"

namespace {
struct DataSetTexts {
    const char* fn;
    const char* exchangeFailure;
    const char* rejection;  // null: the header's text when it has one
    const char* rejectionFallback;
    const char* rejectionLog;
};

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
static int dataSetList(KXMMSnapAPI& api, int& code, std::string& text, std::vector<W>& wrappers, unsigned long reqType,
                       unsigned long respType, const DataSetTexts& t, CopyBack copyBack) {
    code = 0;
    if (api.isCentralServer()) {
        api.getEvent()->DebugLvl(t.fn, 0, "Operation completed successfully.");
        return 1;
    }
    KXMMExchange<MMSnapListReq<E>, MMSnapListResp<E>> ex(api, reqType, respType);
    SnapScopeExit releaseRequest([&] {
        snaprec::freeList(ex.req.entries);
        MMMsgSnapWrapper::freeXDRReservedStr(ex.req.tail.text);
    });
    if (const char* failure =
            buildRequestList(api, ex.req.entries, wrappers, [](const W& w, E& e) { return w.fillXDRStruct(e); })) {
        api.getEvent()->DebugLvl(t.fn, 0, "%s", failure);
        code = 60320;
        text = failure;
        return 0;
    }
    if (ex.exchange() != 0) {
        api.getEvent()->DebugLvl(t.fn, 0, "%s", t.exchangeFailure);
        code = MM_ERR_SEND;
        text = t.exchangeFailure;
        return 0;
    }
    const int verdict = ex.checkHeader();
    copyBack(wrappers, ex.resp.entries);
    if (verdict != 0) {
        code = snapHeaderCode(ex.resp.hdr);
        text = t.rejection ? t.rejection : (ex.resp.hdr.errorText ? ex.resp.hdr.errorText : t.rejectionFallback);
        api.getEvent()->DebugLvl(t.fn, 0, t.rejectionLog, code);
        return 0;
    }
    api.getEvent()->DebugLvl(t.fn, 0, "Operation completed successfully.");
    return 1;
}

int KXMMSnapAPI::addDataSetMembers(std::vector<SMDataSetMemberInfo>& members) {
    static const DataSetTexts texts{
        "KXMMSnapAPI::addDataSetMembers",
        "Failed to send request or receive response from VazerUvadavi Service to add DFM dataset members.", nullptr,
        "Failed to add DFM dataset members through VazerUvadavi.",
        "Failed to add DFM dataset members through VazerUvadavi with error [%d]."};
    return dataSetList<SMDataSetMemberInfo, MM_SMDataSetMemberInfo>(
        *this, m_errCode, m_errString, members, MM_SM_ADD_DATA_SET_MEMBER_REQ, MM_SM_ADD_DATA_SET_MEMBER_RESP, texts,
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
        "KXMMSnapAPI::mapSnapDataSetMembers",
        "Failed to send request or receive response from VazerUvadavi Service to update DFM job Info request.",
        "Failed to update DFM job Info through VazerUvadavi.", nullptr,
        "Failed to update DFM job Info through VazerUvadavi with error [%d]."};
    return dataSetList<SMSnapDataSetMemberMapInfo, MM_SMSnapDataSetMemberMapInfo>(
        *this, m_errCode, m_errString, maps, MM_SM_MAP_SNAP_DATA_SET_MEMBER_REQ, MM_SM_MAP_SNAP_DATA_SET_MEMBER_RESP,
        texts, [](std::vector<SMSnapDataSetMemberMapInfo>&, const MMList<MM_SMSnapDataSetMemberMapInfo>&) {});
}

int KXMMSnapAPI::activeSnapOperation(long long jobId, SMActiveSnapReqOpType op, SMActiveSnapInfoMsg& record) {
    static const char* const fn = "KXMMSnapAPI::activeSnapOperation";
    m_event->DebugLvl(fn, 0, jobId, "%s", record.dump("ActiveSnapInfoMsg request").c_str());
    const std::string name = getActiveSnapOPName(op);
    auto reportIntoRecord = [&] {
        record.setStatus(-1);
        record.setErrCode(m_errCode);
        record.setErrString(m_errString);
    };
    if (op != SM_ACTIVE_SNAP_GET && op != SM_ACTIVE_SNAP_SET && op != SM_ACTIVE_SNAP_DELETE) {
        m_event->DebugLvl(fn, -1, jobId, "Failed to send SMActiveSnap request due to invalid OpType [%d]", op);
        fail(103, "Failed to send SMActiveSnap request due to invalid OpType");
        reportIntoRecord();
        return 0;
    }
    record.setOpType(op);
    m_errCode = 0;
    if (isCentralServer()) {
        m_event->DebugLvl(fn, 0, jobId, "Completed the %sSMActiveSnap operation", name.c_str());
        return 1;
    }
    // One record is request and reply at once: the reply lands in a record of its own.
    KXMMExchange<MM_SMActiveSnapInfoMsg, MM_SMActiveSnapInfoMsg> ex(
        *this, MM_SM_ACTIVE_SNAP_REQ, MM_SM_ACTIVE_SNAP_RESP, kStandard.headerAt(sizeof(MMSRequestHdr)));
    MMSRequestHdr stamp = ex.req.reqHdr;
    (void)record.fillXDRStruct(ex.req);  // the service reads what the record carries
    ex.req.reqHdr = stamp;
    ex.req.jobId = jobId;
    m_event->DebugLvl(fn, 1, jobId, "Sending %sSMActiveSnaps request to MM", name.c_str());
    if (ex.exchange() != 0) {
        const char* text =
            "Failed to send request or receive response from VazerUvadavi service for SMActiveSnap operation";
        m_event->DebugLvl(fn, -1, jobId, "%s", text);
        fail(MM_ERR_SEND, text);
        reportIntoRecord();
        return 0;
    }
    (void)ex.checkHeader();  // the record's own error code decides
    record = ex.resp;
    m_event->DebugLvl(fn, 0, jobId, "%s", record.dump("ActiveSnapInfoMsg response").c_str());
    if (record.getErrCode() != 0) {
        m_event->DebugLvl(fn, 0, jobId, "%sSMActiveSnap Operation Failed. Status [%d] Err [%d:%s]", name.c_str(),
                          record.getStatus(), record.getErrCode(), record.getErrString().c_str());
        fail(60327, "SMActiveSnap Operation failed");
    } else {
        m_event->DebugLvl(fn, 0, jobId, "Completed the %sSMActiveSnap operation", name.c_str());
    }
    return m_errCode == 0 ? 1 : 0;
}

int KXMMSnapAPI::processDetachVMDisk(SMAppAwareSnapInfo& record) {
    static const char* const fn = "KXMMSnapAPI::processDetachVMDisk";
    m_errCode = 0;
    const unsigned long job = static_cast<unsigned long>(record.getJobId());
    if (isCentralServer()) {
        m_event->DebugLvl(fn, 0, "Operation completed successfully.JobId [%lu]", job);
        return 1;
    }
    KXMMExchange<MM_SMProcessDetachVMDiskReq, MM_SMProcessDetachVMDiskResp> ex(*this, MM_SM_PROCESS_DETACH_VM_DISK_REQ,
                                                                               MM_SM_PROCESS_DETACH_VM_DISK_RESP);
    SnapScopeExit releaseRequest([&] { MMMsgSnapWrapper::freeXDRReservedStr(ex.req.tail.text); });
    if (record.fillXDRStruct(ex.req.info) != 0) {
        m_event->DebugLvl(fn, 0, "Unable to construct requested data.JobId [%lu]", job);
        fail(60320, kSnapNoConversionText);
        return 0;
    }
    if (ex.exchange() != 0) {
        m_event->DebugLvl(fn, 0,
                          "Failed to send request or receive response from VazerUvadavi Service to "
                          "processDetachVMDisk.JobId [%lu]",
                          job);
        fail(MM_ERR_SEND,
             "Failed to send request or receive response from VazerUvadavi Service to processDetachVMDisk.");
        return 0;
    }
    m_event->DebugLvl(fn, 0, "processDetachVMDisk Request sent to VazerUvadavi Service. JobId [%lu]", job);
    const int verdict = ex.checkHeader();
    record = ex.resp.info;
    const unsigned long answeredJob = static_cast<unsigned long>(record.getJobId());
    if (verdict != 0) {
        fail(headerCode(ex.resp.hdr), "Failed to processDetachVMDisk through VazerUvadavi.");
        m_event->DebugLvl(fn, -1, "Failed to processDetachVMDisk through VazerUvadavi for JobId [%lu] with error [%d].",
                          answeredJob, m_errCode);
    } else {
        m_event->DebugLvl(fn, 0, "Operation completed successfully.JobId [%lu]", answeredJob);
    }
    return m_errCode == 0 ? 1 : 0;
}

int KXMMSnapAPI::getArrayControllerList(int first, std::vector<SMArrayControllerInfo>& controllers,
                                        std::string& errorText, int fourth, int fifth, int flags, int seventh) {
    static const char* const fn = "KXMMSnapAPI::getArrayControllerList";
    m_errCode = 0;
    if (isCentralServer()) {
        return m_errCode;
    }
    KXMMExchange<MM_ISGetArrayControllerListReq, MM_ISGetArrayControllerListResp> ex(
        *this, MM_IS_GET_ARRAY_CONTROLLER_LIST_REQ, MM_IS_GET_ARRAY_CONTROLLER_LIST_RESP);
    ex.req.first = first;
    ex.req.fifth = fifth;
    ex.req.fourth = fourth;
    ex.req.flags = flags;
    ex.req.seventh = seventh;
    if (ex.exchange() != 0) {
        m_event->DebugLvl(fn, 0,
                          "Failed to send request or receive response from VazerUvadavi Service for Get Array "
                          "Controller list request with flags[%d].",
                          flags);
        fail(MM_ERR_SEND,
             "Failed to send request or receive response from VazerUvadavi Service for Get Array Controller list "
             "request.");
        errorText = m_errString;
        return m_errCode;
    }
    if (ex.checkHeader() != 0) {
        m_event->DebugLvl(fn, 0, "Failed to get Array Controller list request with flags[%d].", flags);
        fail(headerCode(ex.resp.hdr), ex.resp.hdr.errorText ? ex.resp.hdr.errorText : "");
        errorText = m_errString;
        return m_errCode;
    }
    const int32_t n = listCount(ex.resp.controllers);
    if (n == 0) {
        m_event->DebugLvl(fn, 0, "No Array Controller fetched.");
        return m_errCode;
    }
    for (int32_t i = 0; i < n; ++i) {
        SMArrayControllerInfo controller;
        (void)SnapMsgXformer::xdr2wrapper(ex.resp.controllers.items[i], controller);  // cannot fail
        controllers.push_back(controller);
    }
    m_event->DebugLvl(fn, 0, "Operation completed successfully.");
    return m_errCode;
}
