// Replication configurations and replica groups; host volume sizes, proxy commands and the snapshot
// index media agent.

#include <algorithm>
#include <memory>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapHostRecords.h"

namespace {
// The request's record of the caller's configuration, but for its texts.
void fillNumbers(MM_SMAppReplConfigInfo& c, const SMAppReplConfigInfo& config) {
    // Plain assignments that allocate nothing. The three texts are left to
    // addAppReplicationConfig, because copying them can fail and has to be able to stop the
    // request.
    c.appId = config.getAppId();
    c.archGroupCopyId = config.getArchGroupCopyId();
    c.controlHostId = config.getControlHostId();
    c.relationId = config.getRelationId();
    c.extRelationId = config.getExtRelationId();
    c.nodeId = config.getNodeId();
    c.dataSetId = config.getDataSetId();
    c.flags = config.getFlags();
    c.reserveField1 = config.getReserveField1();
    c.reserveField2 = config.getReserveField2();
}
}  // namespace

// Returns the class's code, 0 for success. `host` and `config` are written after a successful run
// only, and `errorText` only when the run fails. With the short cut taken the call returns 0 and
// leaves all three alone.
int KXMMSnapAPI::getAppReplicationConfig(unsigned long appId, unsigned long value, int flags, SMControlHostInfo& host,
                                         SMAppReplConfigInfo& config, std::string& errorText) {
    static const char* const fn = "KXMMSnapAPI::getAppReplicationConfig";
    // The result for a failed allocation is the code that failNoMemory sets, 60320, so the
    // returned value and the class's code agree on that path too. `errorText` is not written then;
    // the text is in the class.
    return snapOperation(fn, kMissingDataCode, [&] {
        event().DebugLvl(fn, 1, "GetAppReplicationConfig AppId[%lu] Flags[%d]", appId, flags);
        KXMMExchange ex(*this, MM_SM_GET_APP_REPL_CONFIG_REQ, MM_SM_GET_APP_REPL_CONFIG_RESP, kShortCut);
        ex.req.appId = appId;
        ex.req.flags = flags;
        // The field has 32 bits, so a larger `value` arrives as another number: 4294967295 travels
        // as -1.
        ex.req.tail.reserved1 = static_cast<int32_t>(value);
        if (!ex.shortCutTaken()) {
            if (ex.run() != 0) {
                event().DebugLvl(fn, 0,
                                 ex.answered() ? "Failed to get App Replication Config Info request with flags[%d]."
                                               : "Failed to send request or receive response from VazerUvadavi "
                                                 "Service for Get App Replication Config Info request with flags[%d].",
                                 flags);
                // With no text for a refusal, failRun takes the header's own. Because `errorText`
                // is passed, the text goes there and the class's text stays as it was.
                failRun(ex,
                        "Failed to send request or receive response from VazerUvadavi Service for Get App Replication "
                        "Config Info request.",
                        nullptr, &errorText);
                // Not 0 here: failRun sets the code for a failed exchange or the header's code,
                // and puts 654 in place of a header code of 0.
                return m_errCode;
            }
            // Two copies in a row: if the second runs out of memory, `host` is already the new one
            // while the call returns 60320. A caller uses the pair only after a 0.
            host = ex.resp.controlHost;
            config = ex.resp.config;
        }
        event().DebugLvl(fn, 0, "Retrieved Replication Config Info successfully.");
        return m_errCode;
    });
}

int KXMMSnapAPI::addAppReplicationConfig(const SMAppReplConfigInfo& config, int flags, std::string& errorText) {
    static const char* const fn = "KXMMSnapAPI::addAppReplicationConfig";
    return snapOperation(fn, kMissingDataCode, [&] {
        event().DebugLvl(fn, 1, "AddAppReplicationConfig App[%lu] DFM[%d] Relation[%d] DataSet[%d] Name[%s] Flags[%d]",
                         config.getAppId(), config.getControlHostId(), config.getRelationId(), config.getDataSetId(),
                         config.getDataSetName().c_str(), flags);
        KXMMExchange ex(*this, MM_SM_ADD_APP_REPL_CONFIG_REQ, MM_SM_ADD_APP_REPL_CONFIG_RESP, kShortCut);
        // Set up before the first text is copied, so that when a later copy fails the earlier ones
        // are still released.
        const auto held = releasedAtEnd(ex.req, [](MM_SMAddAppReplConfigReq& r) {
            MMMsgSnapWrapper::freeXDRStruct(r.config);
            MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text);
        });
        if (!ex.shortCutTaken()) {
            MM_SMAppReplConfigInfo& c = ex.req.config;
            fillNumbers(c, config);
            // A configuration sent without its texts would be recorded wrong.
            if (!copiedIn(c.extRelationName, config.getExtRelationName(), NoMemory::EventAndError) ||
                !copiedIn(c.dataSetName, config.getDataSetName(), NoMemory::EventAndError) ||
                !copiedIn(c.reserveFieldStr, config.getReserveFieldStr(), NoMemory::EventAndError)) {
                // This path returns 105 and gives the text to the caller alone. An allocation that
                // throws takes the other way, through snapOperation, and returns 60320 with the
                // text in the class.
                m_errCode = MM_ERR_NO_MEMORY;
                errorText = MM_ERR_NO_MEMORY_TEXT;
                return m_errCode;
            }
            if (ex.run() != 0) {
                event().DebugLvl(fn, 0,
                                 ex.answered()
                                     ? "Failure in response to Add App Replication Config Info with flags[%d]."
                                     : "Failed to send request or receive response from VazerUvadavi "
                                       "Service for Add App Replication Config Info request with flags[%d].",
                                 flags);
                failRun(ex,
                        "Failed to send request or receive response from VazerUvadavi Service for Add App Replication "
                        "Config Info request.",
                        nullptr, &errorText);
                return m_errCode;
            }
        }
        event().DebugLvl(fn, 0, "Added Replication Config Info successfully.");
        return m_errCode;
    });
}

// `enabled` and `replicationType` have to hold values before the call: with the short cut taken
// they are not written, yet the log at the end reads them. After a failed run they are unchanged
// as well, so the returned code is read first.
int KXMMSnapAPI::isReplicationEnabled(int appId, int flags, bool& enabled, int& replicationType,
                                      std::string& errorText) {
    static const char* const fn = "KXMMSnapAPI::isReplicationEnabled";
    return snapOperation(fn, kMissingDataCode, [&] {
        event().DebugLvl(fn, 1, "isReplicationEnabled AppId[%d] Flags[%d]", appId, flags);
        KXMMExchange ex(*this, MM_SM_IS_REPL_ENABLED_REQ, MM_SM_IS_REPL_ENABLED_RESP, kShortCut);
        ex.req.appId = appId;
        ex.req.flags = flags;
        if (!ex.shortCutTaken()) {
            if (ex.run() != 0) {
                event().DebugLvl(fn, 0,
                                 ex.answered() ? "Failure in response to IsReplicationEnabled with flags[%d]."
                                               : "Failed to send request or receive response from VazerUvadavi "
                                                 "Service for IsReplicationEnabled request with flags[%d].",
                                 flags);
                failRun(ex,
                        "Failed to send request or receive response from VazerUvadavi Service for "
                        "IsReplicationEnabled request.",
                        nullptr, &errorText);
                return m_errCode;
            }
            // Only a positive number means enabled: 1 and 2 give true, 0 and -1 give false.
            enabled = ex.resp.enabled > 0;
            replicationType = ex.resp.replicationType;
        }
        if (enabled) {
            event().DebugLvl(fn, 0, "Replication enabled for AppId[%d], Replication Type [%d].", appId,
                             replicationType);
        } else {
            event().DebugLvl(fn, 0, "Replication not enabled for AppId[%d].", appId);
        }
        return m_errCode;
    });
}

// Returns 1 when the answered replica carries no error, otherwise 0. `replica` is request and
// answer in one, and a failure is written into it as well, so that a caller can judge by the
// record alone.
int KXMMSnapAPI::updateReplicaGroups(long long jobId, int second, int third, SMArrayReplicaInfo& replica) {
    static const char* const fn = "KXMMSnapAPI::updateReplicaGroups";
    return snapOperation(fn, 0, [&] {
        logReplica(fn, jobId, "Request", replica);
        KXMMExchange ex(*this, MM_SM_UPDATE_REPLICA_GROUP_REQ, MM_SM_UPDATE_REPLICA_GROUP_RESP);
        const auto held =
            releasedAtEnd(ex.req, [](MM_SMUpdateReplicaGroupReq& r) { MMMsgSnapWrapper::freeXDRStruct(r.replica); });
        (void)replica.fillXDRStruct(ex.req.replica);  // the service reads what the record carries
        ex.req.third = third;
        ex.req.second = second;
        ex.req.jobId = jobId;
        event().DebugLvl(fn, 1, jobId, "Sending updateReplicaGroups request to MM");
        // The replica record's own error decides; a refused header leaves the service's error as the last error.
        if (!withoutThrowing(fn, false, [&] {
                (void)ex.run();
                if (!ex.answered()) {
                    event().DebugLvl(fn, -1, jobId,
                                     "Failed to send request or receive response from VazerUvadavi service for "
                                     "reserving replica groups.");
                    failRun(ex,
                            "Failed to send request or receive response from VazerUvadavi service for reserving "
                            "replica groups");
                    return false;
                }
                // Taken over even when the header was refused, since it is the replica's own error
                // code that replicaJudged looks at.
                replica = ex.resp.replica;
                return true;
            })) {
            // Status and code come before the text because storing the text may allocate. If that
            // fails, the outer guard returns 0 and the replica already shows -1 and the code.
            replica.setOpStatus(-1);
            replica.setErrorCode(m_errCode);
            replica.setErrorString(m_errString);
            return 0;
        }
        return replicaJudged(fn, jobId, replica) ? 1 : 0;
    });
}

// The answered replica: its own error fails the call (logged, and set with the class's text "Updating
// replica group failed"). Whether it carries no error.
bool KXMMSnapAPI::replicaJudged(const char* fn, long long jobId, const SMArrayReplicaInfo& replica) {
    // Logged before the error is looked at, so the dump is there for a failed update too.
    logReplica(fn, jobId, "Response", replica);
    if (replica.getErrorCode() != 0) {
        event().DebugLvl(fn, 0, jobId, "Operation Failed. Err [%d:%s]", replica.getErrorCode(),
                         replica.getErrorString().c_str());
        // The class takes the replica's code but a fixed text. The replica's own error string
        // stays in the record and in the log line above.
        fail(replica.getErrorCode(), "Updating replica group failed");
        return false;
    }
    event().DebugLvl(fn, 0, jobId, "Completed updating replica groups");
    return true;
}

// The replica's dump as the update's `label` (Request, Response), when "SnapDebug" is raised.
void KXMMSnapAPI::logReplica(const char* fn, long long jobId, const char* label, const SMArrayReplicaInfo& replica) {
    // The dump is built only when it will be logged, which spares ordinary runs the work and the
    // allocation.
    if (snapDebug()) {
        std::string text;
        replica.dump(text);
        event().DebugLvl(fn, 0, jobId, "Update Replica Groups %s [%s]", label, text.c_str());
    }
}

// Returns the class's code, 0 for success. The sizes are written after a successful run only; with
// the short cut taken the last log line prints what the caller passed in, so both need a value
// before the call.
int KXMMSnapAPI::getHostVolumeSizeDetails(long long jobId, int flags, unsigned long long& totalSpace,
                                          unsigned long long& usedSpace) {
    static const char* const fn = "KXMMSnapAPI::getHostVolumeSizeDetails";
    return snapOperation(fn, kMissingDataCode, [&] {
        // For the %llu of the log lines only; a job id of -1 is printed as 18446744073709551615.
        // The request below carries the signed number.
        const unsigned long long job = static_cast<unsigned long long>(jobId);
        event().DebugLvl(fn, 1, "getHostVolumeSizeDetails JobId[%llu] Flags[%d]", job, flags);
        KXMMExchange ex(*this, MM_SM_GET_HOST_VOLUME_SIZE_DETAILS_REQ, MM_SM_GET_HOST_VOLUME_SIZE_DETAILS_RESP,
                        kShortCut);
        ex.req.jobId = jobId;
        ex.req.flags = flags;
        if (!ex.shortCutTaken()) {
            if (ex.run() != 0) {
                event().DebugLvl(fn, -1,
                                 ex.answered() ? "Failure in response to getHostVolumeSizeDetails with JobId[%llu] "
                                                 "Flags[%d]."
                                               : "Failed to send request or receive response from VazerUvadavi "
                                                 "Service for getHostVolumeSizeDetails request - JobId[%llu] "
                                                 "Flags[%d].",
                                 job, flags);
                // Neither a text for a refusal nor a caller's text is given, so the header's own
                // text becomes the class's text.
                failRun(ex,
                        "Failed to send request or receive response from VazerUvadavi Service for "
                        "getHostVolumeSizeDetails request.");
                return m_errCode;
            }
            totalSpace = ex.resp.totalSpace;
            usedSpace = ex.resp.usedSpace;
        }
        event().DebugLvl(fn, 0, "Host Volume Size Details: TotalSpace[%llu] UsedSpace[%llu] for JobId[%llu] Flags[%d]",
                         totalSpace, usedSpace, job, flags);
        return m_errCode;
    });
}

// `text` goes both ways: the command on entry, the answer's text on return. A caller that needs
// the command afterwards has to keep a copy.
int KXMMSnapAPI::executePrePostCommandOnProxy(unsigned long proxy, KXPrePostSnapCmdPhase phase, int jobId, int& result1,
                                              int& result2, std::string& text) {
    static const char* const fn = "KXMMSnapAPI::executePrePostCommandOnProxy";
    return snapOperation(fn, kMissingDataCode, [&] {
        KXMMExchange ex(*this, MM_SM_PRE_POST_CMD_ON_PROXY_REQ, MM_SM_PRE_POST_CMD_ON_PROXY_RESP);
        const auto held = releasedAtEnd(
            ex.req, [](MM_SMPrePostCmdOnProxyReq& r) { MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text); });
        ex.req.proxy = proxy;
        ex.req.phase = static_cast<int32_t>(phase);
        ex.req.jobId = jobId;
        // Sending the request without its command would run nothing on the proxy.
        if (!textCopied(ex.req.tail.text, text)) {
            return m_errCode;
        }
        // Emptied before the run, so that a failed one does not hand the command back as if it
        // were the answer.
        text.clear();
        if (ex.run() != 0) {
            event().DebugLvl(fn, -1,
                             ex.answered() ? "Failure in response to executePrePostCommandOnProxy - JobId[%d]"
                                           : "Failed to send request or receive response from VazerUvadavi Service "
                                             "for executePrePostCommandOnProxy request - JobId[%d]",
                             jobId);
            // When the service answered with a refusal, the header's own text still replaces the
            // class's text; the null matters for an exchange without an answer.
            failRun(ex, nullptr);  // a failed exchange leaves the class's text
            return m_errCode;
        }
        result1 = ex.resp.result1;
        result2 = ex.resp.result2;
        // A std::string must not be assigned from a null pointer. Without a text in the answer the
        // string stays empty from the clear above.
        if (ex.resp.text != nullptr) {
            text = ex.resp.text;
        }
        return m_errCode;
    });
}

// Returns 0 or -1, unlike its neighbours that return the class's code; the reason for a -1 is in
// the class's code and text. The request carries a list with exactly one entry, built from the
// five arguments.
int KXMMSnapAPI::setSnapIndexMA(long long first, int second, int third, const std::string& fourth, int fifth) {
    static const char* const fn = "KXMMSnapAPI::SetSnapIndexMA";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi Service to update Snap Index MA.";
    return snapOperation(fn, -1, [&] {
        event().DebugLvl(fn, 2, "Snap Index MA updated started.");
        KXMMExchange ex(*this, MM_SM_SET_SNAP_INDEX_MA_REQ, MM_SM_SET_SNAP_INDEX_MA_RESP, kShortCut);
        // The array belongs to this holder, and the request merely points to it. It is declared
        // before `held`, so the entry's string is released first and the array after it. Silent
        // leaves the reporting to failNoMemory below, which makes one report for both allocations.
        std::unique_ptr<MM_SMSetSnapIndexMAInfo[]> entry(
            newListArray<MM_SMSetSnapIndexMAInfo>(*this, 1, NoMemory::Silent));
        const auto held = releasedAtEnd(ex.req, [](MM_SMSetSnapIndexMAReq& r) {
            std::ranges::for_each(entriesOf(r.entries),
                                  [](MM_SMSetSnapIndexMAInfo& e) { MMMsgSnapWrapper::freeString(e.fourth); });
        });
        pointList(ex.req.entries, entry.get(), 1);
        // The null test has to stand first, since the second half already writes into the array.
        if (!entry || !copiedIn(entry[0].fourth, fourth, NoMemory::Silent)) {
            failNoMemory(fn);
            return -1;
        }
        entry[0].first = first;
        entry[0].second = second;
        entry[0].third = third;
        entry[0].fifth = fifth;
        // With the short cut taken nothing is sent and the call still ends with 0.
        if (!ex.shortCutTaken()) {
            event().DebugLvl(fn, 2, "Prepare to call VazerUvadavi to Update SnapIndexMA.");
            if (ex.run() != 0) {
                // Comes before the log lines because one of them prints m_errCode, which is set
                // here.
                failRun(ex, sendFailText, "Failed to update Snap Index MA through VazerUvadavi.");
                if (ex.answered()) {
                    event().DebugLvl(fn, 0, "Failed to update Snap Index MA through VazerUvadavi with error [%d].",
                                     m_errCode);
                } else {
                    event().DebugLvl(fn, 0, "%s", sendFailText);
                }
                return -1;
            }
        }
        event().DebugLvl(fn, 2, "Snap Index MA updated sccessfully.");
        return 0;
    });
}
