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
    const char* rejection;  // null: the header's text when it has one
    const char* rejectionFallback;
    const char* rejectionLog;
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
    const int result = snapRun(
        ex,
        {.fn = t.fn,
         .sendFailText = t.exchangeFailure,
         .header = SnapHeader::FailsAfterCopy,
         .refusedText = t.rejection,
         .refusedFallback = t.rejectionFallback},
        [&] {
            return requestListBuilt(
                t.fn, buildRequestList(ex.req.entries, wrappers, [](const W& w, E& e) { return w.fillXDRStruct(e); }));
        },
        [&] { copyBack(wrappers, ex.resp.entries); }, snapframe::LogSendFailText{},
        [&] { m_event->DebugLvl(t.fn, 0, t.rejectionLog, m_errCode); });
    if (result == 1) {
        m_event->DebugLvl(t.fn, 0, "Operation completed successfully.");
    }
    return result;
}

int KXMMSnapAPI::addDataSetMembers(std::vector<SMDataSetMemberInfo>& members) {
    static const DataSetTexts texts{
        "KXMMSnapAPI::addDataSetMembers",
        "Failed to send request or receive response from VazerUvadavi Service to add DFM dataset members.", nullptr,
        "Failed to add DFM dataset members through VazerUvadavi.",
        "Failed to add DFM dataset members through VazerUvadavi with error [%d]."};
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
        "KXMMSnapAPI::mapSnapDataSetMembers",
        "Failed to send request or receive response from VazerUvadavi Service to update DFM job Info request.",
        "Failed to update DFM job Info through VazerUvadavi.", nullptr,
        "Failed to update DFM job Info through VazerUvadavi with error [%d]."};
    return dataSetList<SMSnapDataSetMemberMapInfo, MM_SMSnapDataSetMemberMapInfo>(
        maps, MM_SM_MAP_SNAP_DATA_SET_MEMBER_REQ, MM_SM_MAP_SNAP_DATA_SET_MEMBER_RESP, texts,
        [](std::vector<SMSnapDataSetMemberMapInfo>&, const MMList<MM_SMSnapDataSetMemberMapInfo>&) {});
}

int KXMMSnapAPI::activeSnapOperation(long long jobId, SMActiveSnapReqOpType op, SMActiveSnapInfoMsg& record) {
    static const char* const fn = "KXMMSnapAPI::activeSnapOperation";
    // The record's dumps are texts built around the step.
    return withoutThrowing(fn, 0, [&] {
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
        // One record is request and reply at once: the reply lands in a record of its own.
        KXMMExchange<MM_SMActiveSnapInfoMsg, MM_SMActiveSnapInfoMsg> ex(
            *this, MM_SM_ACTIVE_SNAP_REQ, MM_SM_ACTIVE_SNAP_RESP, kShortCut.headerAt(sizeof(MMSRequestHdr)));
        static const char* const sendFailText =
            "Failed to send request or receive response from VazerUvadavi service for SMActiveSnap operation";
        // The record's own error code decides.
        const int answered = snapRun(
            ex, {.fn = fn, .sendFailText = sendFailText},
            [&] {
                MMSRequestHdr stamp = ex.req.reqHdr;
                (void)record.fillXDRStruct(ex.req);  // the service reads what the record carries
                ex.req.reqHdr = stamp;
                ex.req.jobId = jobId;
                m_event->DebugLvl(fn, 1, jobId, "Sending %sSMActiveSnaps request to MM", name.c_str());
            },
            [&] {
                record = ex.resp;
                m_event->DebugLvl(fn, 0, jobId, "%s", record.dump("ActiveSnapInfoMsg response").c_str());
                if (record.getErrCode() != 0) {
                    m_event->DebugLvl(fn, 0, jobId, "%sSMActiveSnap Operation Failed. Status [%d] Err [%d:%s]",
                                      name.c_str(), record.getStatus(), record.getErrCode(),
                                      record.getErrString().c_str());
                    fail(60327, "SMActiveSnap Operation failed");
                }
            },
            [&] { m_event->DebugLvl(fn, -1, jobId, "%s", sendFailText); });
        if (answered == 0) {
            reportIntoRecord();
            return 0;
        }
        if (m_errCode == 0) {
            m_event->DebugLvl(fn, 0, jobId, "Completed the %sSMActiveSnap operation", name.c_str());
        }
        return m_errCode == 0 ? 1 : 0;
    });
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
         .refusedText = "Failed to processDetachVMDisk through VazerUvadavi."},
        [&] {
            if (record.fillXDRStruct(ex.req.info) == 0) {
                return true;
            }
            m_event->DebugLvl(fn, 0, "Unable to construct requested data.JobId [%lu]", job);
            fail(60320, kNoConversionText);
            return false;
        },
        [&] {
            m_event->DebugLvl(fn, 0, "processDetachVMDisk Request sent to VazerUvadavi Service. JobId [%lu]", job);
            record = ex.resp.info;
        },
        [&] {
            m_event->DebugLvl(fn, 0,
                              "Failed to send request or receive response from VazerUvadavi Service to "
                              "processDetachVMDisk.JobId [%lu]",
                              job);
        },
        [&] {
            m_event->DebugLvl(fn, -1,
                              "Failed to processDetachVMDisk through VazerUvadavi for JobId [%lu] with error [%d].",
                              static_cast<unsigned long>(record.getJobId()), m_errCode);
        });
    if (result == 1) {
        m_event->DebugLvl(fn, 0, "Operation completed successfully.JobId [%lu]",
                          static_cast<unsigned long>(record.getJobId()));
    }
    return result;
}

int KXMMSnapAPI::getArrayControllerList(int first, std::vector<SMArrayControllerInfo>& controllers,
                                        std::string& errorText, int fourth, int fifth, int flags, int seventh) {
    static const char* const fn = "KXMMSnapAPI::getArrayControllerList";
    // A failure's text is copied into the caller's string after the step.
    return withoutThrowing(fn, kNoMemoryCode, [&] {
        m_errCode = 0;
        KXMMExchange<MM_ISGetArrayControllerListReq, MM_ISGetArrayControllerListResp> ex(
            *this, MM_IS_GET_ARRAY_CONTROLLER_LIST_REQ, MM_IS_GET_ARRAY_CONTROLLER_LIST_RESP, kShortCut);
        ex.req.first = first;
        ex.req.fifth = fifth;
        ex.req.fourth = fourth;
        ex.req.flags = flags;
        ex.req.seventh = seventh;
        const int answered = snapRun(
            ex,
            {.fn = fn,
             .sendFailText = "Failed to send request or receive response from VazerUvadavi Service for Get Array "
                             "Controller list request.",
             .header = SnapHeader::Fails},
            {},
            [&] {
                if (listCount(ex.resp.controllers) == 0) {
                    m_event->DebugLvl(fn, 0, "No Array Controller fetched.");
                    return;
                }
                // Added to the caller's controllers only once whole: memory running out leaves them as they were.
                appendMoved(controllers,
                            convertedList<SMArrayControllerInfo>(
                                ex.resp.controllers, [](const MM_ISArrayControllerXdr& x, SMArrayControllerInfo& c) {
                                    (void)SnapMsgXformer::xdr2wrapper(x, c);  // cannot fail
                                }));
                m_event->DebugLvl(fn, 0, "Operation completed successfully.");
            },
            [&] {
                m_event->DebugLvl(fn, 0,
                                  "Failed to send request or receive response from VazerUvadavi Service for Get Array "
                                  "Controller list request with flags[%d].",
                                  flags);
            },
            [&] { m_event->DebugLvl(fn, 0, "Failed to get Array Controller list request with flags[%d].", flags); });
        if (answered == 0) {
            errorText = m_errString;
        }
        return m_errCode;
    });
}
