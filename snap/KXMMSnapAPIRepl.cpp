// Replication configurations and replica groups; host volume sizes, proxy commands and the snapshot
// index media agent.

#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapHostRecords.h"

namespace {
// The request's record of the caller's configuration; false when its texts could not be copied.
bool filledWithTexts(MM_SMAppReplConfigInfo& c, const SMAppReplConfigInfo& config) {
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
    return snaprec::copyText(c.extRelationName, config.getExtRelationName()) &&
           snaprec::copyText(c.dataSetName, config.getDataSetName()) &&
           snaprec::copyText(c.reserveFieldStr, config.getReserveFieldStr());
}
}  // namespace

int KXMMSnapAPI::getAppReplicationConfig(unsigned long appId, unsigned long value, int flags, SMControlHostInfo& host,
                                         SMAppReplConfigInfo& config, std::string& errorText) {
    static const char* const fn = "KXMMSnapAPI::getAppReplicationConfig";
    m_errCode = 0;
    event().DebugLvl(fn, 1, "GetAppReplicationConfig AppId[%lu] Flags[%d]", appId, flags);
    KXMMExchange<MM_SMGetAppReplConfigReq, MM_SMGetAppReplConfigResp> ex(*this, MM_SM_GET_APP_REPL_CONFIG_REQ,
                                                                         MM_SM_GET_APP_REPL_CONFIG_RESP, kShortCut);
    ex.req.appId = appId;
    ex.req.flags = flags;
    ex.req.tail.reserved1 = static_cast<int32_t>(value);
    return snapRunForCode(
        ex,
        {.fn = fn,
         .sendFailText = "Failed to send request or receive response from VazerUvadavi Service for Get App "
                         "Replication Config Info request.",
         .header = SnapHeader::Fails,
         .text = &errorText,
         .doneText = "Retrieved Replication Config Info successfully.",
         .copy =
             [&] {
                 host = ex.resp.controlHost;
                 config = ex.resp.config;
             },
         .logSendFailure = logLine(fn, 0,
                                   "Failed to send request or receive response from VazerUvadavi Service for Get App "
                                   "Replication Config Info request with flags[%d].",
                                   flags),
         .logRefusal = logLine(fn, 0, "Failed to get App Replication Config Info request with flags[%d].", flags)});
}

int KXMMSnapAPI::addAppReplicationConfig(const SMAppReplConfigInfo& config, int flags, std::string& errorText) {
    static const char* const fn = "KXMMSnapAPI::addAppReplicationConfig";
    // The configuration's names are read into texts for the log before the step.
    return snapOperation(fn, kNoMemoryCode, [&] {
        event().DebugLvl(fn, 1, "AddAppReplicationConfig App[%lu] DFM[%d] Relation[%d] DataSet[%d] Name[%s] Flags[%d]",
                         config.getAppId(), config.getControlHostId(), config.getRelationId(), config.getDataSetId(),
                         config.getDataSetName().c_str(), flags);
        KXMMExchange<MM_SMAddAppReplConfigReq, MM_SMAddAppReplConfigResp> ex(*this, MM_SM_ADD_APP_REPL_CONFIG_REQ,
                                                                             MM_SM_ADD_APP_REPL_CONFIG_RESP, kShortCut);
        const auto held = releasedAtEnd(ex.req, [](MM_SMAddAppReplConfigReq& r) {
            MMMsgSnapWrapper::freeXDRStruct(r.config);
            MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text);
        });
        return snapRunForCode(
            ex,
            {.fn = fn,
             .sendFailText = "Failed to send request or receive response from VazerUvadavi Service for Add App "
                             "Replication Config Info request.",
             .header = SnapHeader::Fails,
             .text = &errorText,
             .doneText = "Added Replication Config Info successfully.",
             .prepare =
                 [&] {
                     if (filledWithTexts(ex.req.config, config)) {
                         return true;
                     }
                     // A configuration sent without its texts would be recorded wrong.
                     reportNoMemory(NoMemory::EventAndError);
                     m_errCode = MM_ERR_NO_MEMORY;
                     errorText = MM_ERR_NO_MEMORY_TEXT;
                     return false;
                 },
             .logSendFailure = logLine(fn, 0,
                                       "Failed to send request or receive response from VazerUvadavi Service for Add "
                                       "App Replication Config Info request with flags[%d].",
                                       flags),
             .logRefusal =
                 logLine(fn, 0, "Failure in response to Add App Replication Config Info with flags[%d].", flags)});
    });
}

int KXMMSnapAPI::isReplicationEnabled(int appId, int flags, bool& enabled, int& replicationType,
                                      std::string& errorText) {
    static const char* const fn = "KXMMSnapAPI::isReplicationEnabled";
    m_errCode = 0;
    event().DebugLvl(fn, 1, "isReplicationEnabled AppId[%d] Flags[%d]", appId, flags);
    KXMMExchange<MM_SMIsReplEnabledReq, MM_SMIsReplEnabledResp> ex(*this, MM_SM_IS_REPL_ENABLED_REQ,
                                                                   MM_SM_IS_REPL_ENABLED_RESP, kShortCut);
    ex.req.appId = appId;
    ex.req.flags = flags;
    if (snapRun(ex,
                {.fn = fn,
                 .sendFailText = "Failed to send request or receive response from VazerUvadavi Service for "
                                 "IsReplicationEnabled request.",
                 .header = SnapHeader::Fails,
                 .text = &errorText,
                 .copy =
                     [&] {
                         enabled = ex.resp.enabled > 0;
                         replicationType = ex.resp.replicationType;
                     },
                 .logSendFailure = logLine(fn, 0,
                                           "Failed to send request or receive response from VazerUvadavi Service for "
                                           "IsReplicationEnabled request with flags[%d].",
                                           flags),
                 .logRefusal = logLine(fn, 0, "Failure in response to IsReplicationEnabled with flags[%d].", flags)}) ==
        1) {
        if (enabled) {
            event().DebugLvl(fn, 0, "Replication enabled for AppId[%d], Replication Type [%d].", appId,
                             replicationType);
        } else {
            event().DebugLvl(fn, 0, "Replication not enabled for AppId[%d].", appId);
        }
    }
    return m_errCode;
}

int KXMMSnapAPI::updateReplicaGroups(long long jobId, int second, int third, SMArrayReplicaInfo& replica) {
    static const char* const fn = "KXMMSnapAPI::updateReplicaGroups";
    // The replica's dumps are texts built around the step.
    return snapOperation(fn, 0, [&] {
        logReplica(fn, jobId, "Update Replica Groups Request [%s]", replica);
        KXMMExchange<MM_SMUpdateReplicaGroupReq, MM_SMUpdateReplicaGroupResp> ex(*this, MM_SM_UPDATE_REPLICA_GROUP_REQ,
                                                                                 MM_SM_UPDATE_REPLICA_GROUP_RESP);
        const auto held =
            releasedAtEnd(ex.req, [](MM_SMUpdateReplicaGroupReq& r) { MMMsgSnapWrapper::freeXDRStruct(r.replica); });
        (void)replica.fillXDRStruct(ex.req.replica);  // the service reads what the record carries
        ex.req.third = third;
        ex.req.second = second;
        ex.req.jobId = jobId;
        event().DebugLvl(fn, 1, jobId, "Sending updateReplicaGroups request to MM");
        // The replica record's own error decides.
        if (snapRun(ex, {.fn = fn,
                         .sendFailText = "Failed to send request or receive response from VazerUvadavi service for "
                                         "reserving replica groups",
                         .copy = [&] { replica = ex.resp.replica; },
                         .logSendFailure =
                             [&] {
                                 event().DebugLvl(
                                     fn, -1, jobId,
                                     "Failed to send request or receive response from VazerUvadavi service "
                                     "for reserving replica groups.");
                             }}) == 0) {
            replica.setOpStatus(-1);
            replica.setErrorCode(m_errCode);
            replica.setErrorString(m_errString);
            return 0;
        }
        return replicaJudged(fn, jobId, replica);
    });
}

// The answered replica: its own error fails the call (logged, and set with the class's text "Updating
// replica group failed"). 1 or 0.
int KXMMSnapAPI::replicaJudged(const char* fn, long long jobId, const SMArrayReplicaInfo& replica) {
    logReplica(fn, jobId, "Update Replica Groups Response [%s]", replica);
    if (replica.getErrorCode() != 0) {
        event().DebugLvl(fn, 0, jobId, "Operation Failed. Err [%d:%s]", replica.getErrorCode(),
                         replica.getErrorString().c_str());
        fail(replica.getErrorCode(), "Updating replica group failed");
    } else {
        event().DebugLvl(fn, 0, jobId, "Completed updating replica groups");
    }
    return m_errCode == 0 ? 1 : 0;
}

// The replica's dump, when "SnapDebug" is raised.
void KXMMSnapAPI::logReplica(const char* fn, long long jobId, LogLine<const char*> format,
                             const SMArrayReplicaInfo& replica) {
    if (snapDebug()) {
        std::string text;
        replica.dump(text);
        writeLogLine(event(), LogTo::levelForJob(fn, 0, jobId), format, text.c_str());
    }
}

int KXMMSnapAPI::getHostVolumeSizeDetails(long long jobId, int flags, unsigned long long& totalSpace,
                                          unsigned long long& usedSpace) {
    static const char* const fn = "KXMMSnapAPI::getHostVolumeSizeDetails";
    m_errCode = 0;
    const unsigned long long job = static_cast<unsigned long long>(jobId);
    event().DebugLvl(fn, 1, "getHostVolumeSizeDetails JobId[%llu] Flags[%d]", job, flags);
    KXMMExchange<MM_SMGetHostVolumeSizeDetailsReq, MM_SMGetHostVolumeSizeDetailsResp> ex(
        *this, MM_SM_GET_HOST_VOLUME_SIZE_DETAILS_REQ, MM_SM_GET_HOST_VOLUME_SIZE_DETAILS_RESP, kShortCut);
    ex.req.jobId = jobId;
    ex.req.flags = flags;
    if (snapRun(ex, {.fn = fn,
                     .sendFailText = "Failed to send request or receive response from VazerUvadavi Service for "
                                     "getHostVolumeSizeDetails request.",
                     .header = SnapHeader::Fails,
                     .copy =
                         [&] {
                             totalSpace = ex.resp.totalSpace;
                             usedSpace = ex.resp.usedSpace;
                         },
                     .logSendFailure = logLine(fn, -1,
                                               "Failed to send request or receive response from VazerUvadavi Service "
                                               "for getHostVolumeSizeDetails request - JobId[%llu] Flags[%d].",
                                               job, flags),
                     .logRefusal = logLine(fn, -1,
                                           "Failure in response to getHostVolumeSizeDetails with JobId[%llu] "
                                           "Flags[%d].",
                                           job, flags)}) == 1) {
        event().DebugLvl(fn, 0, "Host Volume Size Details: TotalSpace[%llu] UsedSpace[%llu] for JobId[%llu] Flags[%d]",
                         totalSpace, usedSpace, job, flags);
    }
    return m_errCode;
}

int KXMMSnapAPI::executePrePostCommandOnProxy(unsigned long proxy, KXPrePostSnapCmdPhase phase, int jobId, int& result1,
                                              int& result2, std::string& text) {
    static const char* const fn = "KXMMSnapAPI::executePrePostCommandOnProxy";
    m_errCode = 0;
    KXMMExchange<MM_SMPrePostCmdOnProxyReq, MM_SMPrePostCmdOnProxyResp> ex(*this, MM_SM_PRE_POST_CMD_ON_PROXY_REQ,
                                                                           MM_SM_PRE_POST_CMD_ON_PROXY_RESP);
    const auto held =
        releasedAtEnd(ex.req, [](MM_SMPrePostCmdOnProxyReq& r) { MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text); });
    ex.req.proxy = proxy;
    ex.req.phase = static_cast<int32_t>(phase);
    ex.req.jobId = jobId;
    if (!text.empty() && !snaprec::copyText(ex.req.tail.text, text)) {
        // Sending the request without its command would run nothing on the proxy.
        reportNoMemory(NoMemory::EventAndError);
        fail(MM_ERR_NO_MEMORY, MM_ERR_NO_MEMORY_TEXT);
        return m_errCode;
    }
    text.clear();
    // A failed exchange leaves the class's text; a service error in the header fails the call like the
    // other header-checked operations.
    return snapRunForCode(
        ex, {.fn = fn,
             .sendFailText = nullptr,
             .header = SnapHeader::Fails,
             .copy =
                 [&] {
                     result1 = ex.resp.result1;
                     result2 = ex.resp.result2;
                     if (ex.resp.text != nullptr) {
                         text = ex.resp.text;
                     }
                 },
             .logSendFailure = logLine(fn, -1,
                                       "Failed to send request or receive response from VazerUvadavi Service for "
                                       "executePrePostCommandOnProxy request - JobId[%d]",
                                       jobId),
             .logRefusal = logLine(fn, -1, "Failure in response to executePrePostCommandOnProxy - JobId[%d]", jobId)});
}

int KXMMSnapAPI::setSnapIndexMA(long long first, int second, int third, const std::string& fourth, int fifth) {
    static const char* const fn = "KXMMSnapAPI::SetSnapIndexMA";
    m_errCode = 0;
    event().DebugLvl(fn, 2, "Snap Index MA updated started.");
    KXMMExchange<MM_SMSetSnapIndexMAReq, MM_SMSetSnapIndexMAResp> ex(*this, MM_SM_SET_SNAP_INDEX_MA_REQ,
                                                                     MM_SM_SET_SNAP_INDEX_MA_RESP, kShortCut);
    const auto held = releasedAtEnd(ex.req, [](MM_SMSetSnapIndexMAReq& r) {
        snaprec::freeList(r.entries, [](MM_SMSetSnapIndexMAInfo& e) { snaprec::freeText(e.fourth); });
    });
    if (!snaprec::newList(ex.req.entries, 1) || !snaprec::copyText(ex.req.entries.items[0].fourth, fourth)) {
        failNoMemory(fn);
        return -1;
    }
    MM_SMSetSnapIndexMAInfo& e = ex.req.entries.items[0];
    e.first = first;
    e.second = second;
    e.third = third;
    e.fifth = fifth;
    const int code = snapRunForCode(
        ex, {.fn = fn,
             .sendFailText = "Failed to send request or receive response from VazerUvadavi Service to update "
                             "Snap Index MA.",
             .header = SnapHeader::Fails,
             .refusedText = "Failed to update Snap Index MA through VazerUvadavi.",
             .doneText = "Snap Index MA updated sccessfully.",
             .doneLevel = 2,
             .prepare = logLine(fn, 2, "Prepare to call VazerUvadavi to Update SnapIndexMA."),
             .logRefusal =
                 logLine(fn, 0, "Failed to update Snap Index MA through VazerUvadavi with error [%d].", m_errCode)});
    return code == 0 ? 0 : -1;
}
