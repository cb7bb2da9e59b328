// Data set members, active snapshots, virtual machine disk detach and the array controller list.

#include <algorithm>
#include <memory>

#include "platform/SnapMsgXformer.h"
#include "session/KXMMExchange.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapArrayRecords.h"

namespace {
// The name of an active-snapshot operation in the log.
std::string getActiveSnapOPName(SMActiveSnapReqOpType op) {
    // There is no default branch, so a value outside the three cases drops out of the switch to
    // "Unknown". That can happen, because `activeSnapOperation` asks for the name before it
    // validates the operation.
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

// The members are both input and output: they are sent as the request's entries, then overwritten
// in place by those of the reply. The vector keeps its size throughout. On the short cut it is
// left as it was and the call succeeds.
int KXMMSnapAPI::addDataSetMembers(std::vector<SMDataSetMemberInfo>& members) {
    static const char* const fn = "KXMMSnapAPI::addDataSetMembers";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi Service to add DFM dataset members.";
    return snapOperation(fn, 0, [&] {
        KXMMExchange ex(*this, MM_SM_ADD_DATA_SET_MEMBER_REQ, MM_SM_ADD_DATA_SET_MEMBER_RESP, kShortCut);
        std::unique_ptr<MM_SMDataSetMemberInfo[]> entries;
        const auto held = releasedAtEnd(
            ex.req, [](MM_SMAddDataSetMemberReq& r) { MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text); });
        if (!ex.shortCutTaken()) {
            if (!requestList(fn, ex.req.entries, entries, members, kFilled)) {
                return 0;
            }
            const int ran = ex.run();
            // This return keeps the copy below from running without a reply, so a failed exchange
            // leaves the caller's members unchanged.
            if (!ex.answered()) {
                event().DebugLvl(fn, 0, "%s", sendFailText);
                failRun(ex, sendFailText);
                return 0;
            }
            // The reply's entries replace the caller's whatever the header says, no more than both hold.
            const size_t n = std::min(members.size(), static_cast<size_t>(listCount(ex.resp.entries)));
            // Entries are matched by position. With 5 members and 3 reply entries, `n` is 3 and
            // members 3 and 4 keep their old values; with 7 reply entries, `n` is 5 and the last
            // two are ignored.
            for (size_t i = 0; i < n; ++i) {
                members[i] = ex.resp.entries.items[i];
            }
            if (ran != 0) {
                // The service's own header text is preferred for a refusal; the general sentence
                // is used when that pointer is null. The members have already been replaced at
                // this point, even though the call returns 0.
                const char* own = ex.responseHeader().errorText;
                failRun(ex, sendFailText, own ? own : "Failed to add DFM dataset members through VazerUvadavi.");
                event().DebugLvl(fn, 0, "Failed to add DFM dataset members through VazerUvadavi with error [%d].",
                                 m_errCode);
                return 0;
            }
        }
        event().DebugLvl(fn, 0, "Operation completed successfully.");
        return 1;
    });
}

// Two kinds of failure are kept apart. When no usable exchange took place, the last error is
// written into the record by `reportInto`. When the answered record itself carries an error, the
// record is left as the service sent it and 0 is returned.
int KXMMSnapAPI::activeSnapOperation(long long jobId, SMActiveSnapReqOpType op, SMActiveSnapInfoMsg& record) {
    static const char* const fn = "KXMMSnapAPI::activeSnapOperation";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi service for SMActiveSnap operation";
    return snapOperation(fn, 0, [&] {
        // Logged before `setOpType`, so the dump shows the operation type the caller left in the
        // record, which may differ from `op`.
        event().DebugLvl(fn, 0, jobId, "%s", record.dump("ActiveSnapInfoMsg request").c_str());
        const std::string name = getActiveSnapOPName(op);
        // An unknown operation is refused before the exchange is created, so nothing is sent for
        // it. The record learns of the refusal through `reportInto`, and its operation type is not
        // changed.
        if (op != SM_ACTIVE_SNAP_GET && op != SM_ACTIVE_SNAP_SET && op != SM_ACTIVE_SNAP_DELETE) {
            event().DebugLvl(fn, -1, jobId, "Failed to send SMActiveSnap request due to invalid OpType [%d]", op);
            fail(103, "Failed to send SMActiveSnap request due to invalid OpType");
            reportInto(record);
            return 0;
        }
        // Has to precede `fillXDRStruct`, which builds the request from the record; set later, the
        // operation would not reach the service.
        record.setOpType(op);
        // One record is request and reply at once: the reply lands in a record of its own.
        KXMMExchange ex(*this, MM_SM_ACTIVE_SNAP_REQ, MM_SM_ACTIVE_SNAP_RESP,
                        kShortCut.headerAt(sizeof(MMSRequestHdr)));
        bool succeeded = true;  // the answered record carries no error
        // With the short cut taken the lambda is skipped and `succeeded` stays true, so the call
        // returns 1. Otherwise the lambda's result says whether an answer was processed, and
        // `succeeded` says what that answer reported.
        if (!ex.shortCutTaken() && !withoutThrowing(fn, false, [&] {
                // The conversion is given the whole request, header included. The header is saved
                // first and put back afterwards, so whatever the record writes there cannot
                // replace the one the exchange prepared.
                const MMSRequestHdr stamp = ex.req.reqHdr;
                (void)record.fillXDRStruct(ex.req);  // the service reads what the record carries
                ex.req.reqHdr = stamp;
                // Set after the conversion so that the `jobId` argument wins over any job id the
                // record has put into the request.
                ex.req.jobId = jobId;
                event().DebugLvl(fn, 1, jobId, "Sending %sSMActiveSnaps request to MM", name.c_str());
                // The record's own error code decides; a refused header leaves the service's error as the
                // last error.
                (void)ex.run();
                if (!ex.answered()) {
                    event().DebugLvl(fn, -1, jobId, "%s", sendFailText);
                    failRun(ex, sendFailText);
                    return false;
                }
                succeeded = activeSnapAnswered(fn, jobId, name, record, ex.resp);
                return true;
            })) {
            reportInto(record);
            return 0;
        }
        // No `reportInto` here: the record already holds the service's own error, and writing the
        // last error over it would replace that code with 60327.
        if (!succeeded) {
            return 0;
        }
        event().DebugLvl(fn, 0, jobId, "Completed the %sSMActiveSnap operation", name.c_str());
        return 1;
    });
}

// The answer into the caller's record; the record's own error fails the operation with 60327. Whether
// the record carries no error.
bool KXMMSnapAPI::activeSnapAnswered(const char* fn, long long jobId, const std::string& name,
                                     SMActiveSnapInfoMsg& record, const MM_SMActiveSnapInfoMsg& answer) {
    // The whole record is replaced before its error is examined, so the caller sees the service's
    // status and text even when the operation failed.
    record = answer;
    event().DebugLvl(fn, 0, jobId, "%s", record.dump("ActiveSnapInfoMsg response").c_str());
    // Just the error code decides; the status is logged but not tested. With an error code of 12
    // the last error becomes 60327, while the 12 stays readable in the record.
    if (record.getErrCode() != 0) {
        event().DebugLvl(fn, 0, jobId, "%sSMActiveSnap Operation Failed. Status [%d] Err [%d:%s]", name.c_str(),
                         record.getStatus(), record.getErrCode(), record.getErrString().c_str());
        fail(60327, "SMActiveSnap Operation failed");
        return false;
    }
    return true;
}

// The record is sent and then replaced by the one in the answer, also when the header refuses the
// request. It stays as the caller gave it if the conversion or the exchange fails.
int KXMMSnapAPI::processDetachVMDisk(SMAppAwareSnapInfo& record) {
    static const char* const fn = "KXMMSnapAPI::processDetachVMDisk";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi Service to processDetachVMDisk.";
    return snapOperation(fn, 0, [&] {
        // Kept from before the exchange for the messages logged while the record is still the
        // caller's. Those after the assignment below ask the record again and so show the answer's
        // job id.
        const unsigned long job = static_cast<unsigned long>(record.getJobId());
        KXMMExchange ex(*this, MM_SM_PROCESS_DETACH_VM_DISK_REQ, MM_SM_PROCESS_DETACH_VM_DISK_RESP, kShortCut);
        const auto held = releasedAtEnd(
            ex.req, [](MM_SMProcessDetachVMDiskReq& r) { MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text); });
        if (!ex.shortCutTaken()) {
            // This conversion signals success with 0, unlike the stat's in `updateVolumeProgress`,
            // so the test must not be copied from there.
            if (record.fillXDRStruct(ex.req.info) != 0) {
                event().DebugLvl(fn, 0, "Unable to construct requested data.JobId [%lu]", job);
                fail(kMissingDataCode, kNoConversionText);
                return 0;
            }
            const int ran = ex.run();
            if (!ex.answered()) {
                event().DebugLvl(fn, 0,
                                 "Failed to send request or receive response from VazerUvadavi Service to "
                                 "processDetachVMDisk.JobId [%lu]",
                                 job);
                failRun(ex, sendFailText);
                return 0;
            }
            event().DebugLvl(fn, 0, "processDetachVMDisk Request sent to VazerUvadavi Service. JobId [%lu]", job);
            // Stands after the `answered()` check and before the header's verdict: a missing reply
            // must not overwrite the record, but a refused one still does.
            record = ex.resp.info;
            if (ran != 0) {
                failRun(ex, sendFailText, "Failed to processDetachVMDisk through VazerUvadavi.");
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

// Returns the last error code itself, not the 1 or 0 of the other calls here. That is why
// `snapOperation` is given `kMissingDataCode` as its failure value instead of 0. Controllers found
// are added to those already in the vector, which is not cleared first.
int KXMMSnapAPI::getArrayControllerList(int first, std::vector<SMArrayControllerInfo>& controllers,
                                        std::string& errorText, int fourth, int fifth, int flags, int seventh) {
    static const char* const fn = "KXMMSnapAPI::getArrayControllerList";
    return snapOperation(fn, kMissingDataCode, [&] {
        KXMMExchange ex(*this, MM_IS_GET_ARRAY_CONTROLLER_LIST_REQ, MM_IS_GET_ARRAY_CONTROLLER_LIST_RESP, kShortCut);
        ex.req.first = first;
        ex.req.fifth = fifth;
        ex.req.fourth = fourth;
        ex.req.flags = flags;
        ex.req.seventh = seventh;
        // A failure's text goes into the caller's string too.
        if (!ex.shortCutTaken() && !withoutThrowing(fn, false, [&] {
                // One branch handles both a missing answer and a refused one, and `answered()`
                // just picks the log text. Both texts must keep exactly one `%d`, since they share
                // the `flags` argument.
                if (ex.run() != 0) {
                    event().DebugLvl(fn, 0,
                                     ex.answered() ? "Failed to get Array Controller list request with flags[%d]."
                                                   : "Failed to send request or receive response from VazerUvadavi "
                                                     "Service for Get Array Controller list request with flags[%d].",
                                     flags);
                    failRun(ex,
                            "Failed to send request or receive response from VazerUvadavi Service for Get Array "
                            "Controller list request.");
                    return false;
                }
                // An empty list is a success: the caller's vector and error text stay untouched.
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
            // Reached when the lambda yields false, after the error has been recorded. On success
            // or on the short cut `errorText` is not cleared, so callers should go by the returned
            // code and not by an empty string.
            errorText = m_errString;
        }
        return m_errCode;
    });
}
