// Test clones, snapshot mount reservations and volume progress: lists built from the caller's wrappers
// that expect only a status back.

#include <algorithm>
#include <memory>

#include "platform/SnapMsgXformer.h"
#include "session/KXMMExchange.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapArrayRecords.h"

namespace {
// A caller's wrapper into its request entry.
constexpr auto wrapperToXdr = [](const auto& w, auto& x) { return SnapMsgXformer::wrapper2xdr(w, x) == 0; };
}  // namespace

// The texts of one list request; a null line is not logged.
struct KXMMSnapAPI::StatusListTexts {
    const char* fn;
    bool withJob = false;  // the dump and completion lines carry the job id -123456
    const char* exchangeFailure;
    const char* sent;
    int sentLevel = 0;
    const char* headerFailure;
    LogLine<int> headerFailureLog;                 // with the class's code
    LogLine<int, const char*> replyErrorLog = {};  // the reply's own error, with its code and text
    LogLine<int, const char*> replyDumpLog = {};   // the same
    LogLine<int, const char*> completionStatus =
        {};                  // with the class's code and text, after an exchange that was answered
    const char* completion;  // then these
    const char* completion2 = nullptr;
    int completionLevel = 0;
    const char* closing;  // the central server's closing line
};

// Sends one list request that `ex` carries, built unless the central server's short cut is taken, and
// judges the reply's own error code. 1 or 0.
template <class Req, class Resp>
int KXMMSnapAPI::statusListSent(KXMMExchange<Req, Resp>& ex, const StatusListTexts& t) {
    if (ex.shortCutTaken()) {
        event().DebugLvl(t.fn, t.completionLevel, "%s", t.closing);
        return 1;
    }
    const int ran = ex.run({.log = LogTo::level(t.fn, 0), .exchangeFailed = t.exchangeFailure});
    if (!ex.answered()) {
        return runFailed(ex, t.exchangeFailure);
    }
    event().DebugLvl(t.fn, t.sentLevel, "%s", t.sent);
    if (ran != 0) {
        runFailed(ex, t.exchangeFailure, t.headerFailure);
        writeLogLine(event(), LogTo::level(t.fn, -1), t.headerFailureLog, m_errCode);
        return 0;
    }
    return statusJudged(t, ex.resp.errorCode, ex.resp.errorText ? ex.resp.errorText : "");
}

// The reply's own error code and text of an answered list request: a positive code fails it. 1 or 0.
int KXMMSnapAPI::statusJudged(const StatusListTexts& t, int32_t replyCode, const char* replyText) {
    auto log = [&]<class... Args>(int level, bool withJob, const LogLine<Args...>& line, const Args&... args) {
        writeLogLine(event(), withJob ? LogTo::levelForJob(t.fn, level, kNoJob) : LogTo::level(t.fn, level), line,
                     args...);
    };
    if (replyCode > 0) {
        fail(replyCode, replyText);
        log(-1, t.withJob, t.replyErrorLog, m_errCode, static_cast<const char*>(m_errString));
    }
    if (snapDebug()) {
        log(0, t.withJob, t.replyDumpLog, replyCode, replyText);
    }
    log(t.completionLevel, t.withJob, t.completionStatus, m_errCode, static_cast<const char*>(m_errString));
    log(t.completionLevel, t.withJob, LogLine<>(t.completion));
    if (t.completion2) {
        log(t.completionLevel, false, LogLine<>(t.completion2));
    }
    return m_errCode == 0 ? 1 : 0;
}

int KXMMSnapAPI::addTestCloneDetailsReq(const std::vector<ISTestCloneInfo>& clones, int value) {
    static const StatusListTexts t{
        .fn = "KXMMSnapAPI::addTestCloneDetailsReq",
        .withJob = true,
        .exchangeFailure =
            "Failed to send request or receive response from VazerUvadavi Service to addTestCloneDetails.",
        .sent = "addTestCloneDetails Request sent to VazerUvadavi Service.",
        .headerFailure = "Failed to addTestCloneDetails through VazerUvadavi.",
        .headerFailureLog = "Failed to addTestCloneDetails through VazerUvadavi with error [%d].",
        .completionStatus = "Completed Add Test Clone Request. ErrorCode[%d] ErrorString[%s]",
        .completion = "Operation completed successfully.",
        .closing = "Operation completed successfully."};
    return snapOperation(t.fn, 0, [&] {
        KXMMExchange<MM_ISAddTestCloneDetailsReq, MM_ISAddTestCloneDetailsResp> ex(
            *this, MM_IS_ADD_TEST_CLONE_DETAILS_REQ, MM_IS_ADD_TEST_CLONE_DETAILS_RESP, kShortCut);
        std::unique_ptr<ISTestCloneDetailsXdr[]> entries;
        const auto held = releasedAtEnd(ex.req, [](MM_ISAddTestCloneDetailsReq& r) {
            std::ranges::for_each(entriesOf(r.clones), SnapMsgXformer::releaseISTestCloneDetailsXdr);
        });
        ex.req.value = value;
        if (!ex.shortCutTaken()) {
            if (!requestList(t.fn, ex.req.clones, entries, clones, wrapperToXdr)) {
                return 0;
            }
            if (snapDebug()) {
                event().DebugLvl(t.fn, 0, kNoJob, "Add TestClone Details: No of Test Clones[%d]",
                                 static_cast<int>(clones.size()));
                logDumps(t.fn, "Add TestClone Details [%d] : [%s]", clones);
            }
        }
        return statusListSent(ex, t);
    });
}

int KXMMSnapAPI::extendSnapVolumeMountList(std::vector<ISVolMountRsrvInfo>& volumes, int flags) {
    static const StatusListTexts t{
        .fn = "KXMMSnapAPI::extendSnapVolumeMountList",
        .withJob = true,
        .exchangeFailure =
            "Failed to send request or receive response from VazerUvadavi Service to extendSnapVolumeMountList.",
        .sent = "extendSnapVolumeMountList Request sent to VazerUvadavi Service.",
        .headerFailure = "Failed to extendSnapVolumeMountList through VazerUvadavi.",
        .headerFailureLog = "Failed to extendSnapVolumeMountList through VazerUvadavi with error [%d].",
        .replyErrorLog = "Completed Extend Snap Volume Mount List Request with Errors : ErrorCode[%d] ErrorString[%s]",
        .replyDumpLog = "extendSnapVolumeMountList Response : Error Code [%d] Error String [%s]",
        .completion = "Completed Extend Snap Volume Mount List Request Successfully",
        .completion2 = "Operation completed successfully.",
        .closing = "Operation completed successfully."};
    return snapOperation(t.fn, 0, [&] {
        KXMMExchange<MM_ISExtendMountRsrvReq, MM_ISExtendMountRsrvResp> ex(*this, MM_IS_EXTEND_MOUNT_RSRV_REQ,
                                                                           MM_IS_EXTEND_MOUNT_RSRV_RESP, kShortCut);
        std::unique_ptr<ISVolMountRsrvXdr[]> entries;
        const auto held = releasedAtEnd(ex.req, [](MM_ISExtendMountRsrvReq& r) {
            std::ranges::for_each(entriesOf(r.volumes), SnapMsgXformer::releaseISVolMountRsrvXdr);
        });
        if (!ex.shortCutTaken()) {
            // The request's own fields come from the first volume: without one there is nothing to extend.
            if (volumes.empty()) {
                return refused(t.fn, "No volumes specified.");
            }
            ex.req.mountJobId = volumes.front().getMountJobId();
            ex.req.expiryInterval = volumes.front().getExpiryIntervalTime();
            ex.req.flags = flags;
            if (!requestList(t.fn, ex.req.volumes, entries, volumes, wrapperToXdr)) {
                return 0;
            }
            if (snapDebug()) {
                event().DebugLvl(t.fn, 0, kNoJob,
                                 "extendSnapVolumeMountList: Mount Job Id [%lld] Expiry Interval [%d] Flags[%d] "
                                 "Volume Count [%d]",
                                 static_cast<long long>(ex.req.mountJobId), ex.req.expiryInterval, flags,
                                 static_cast<int>(volumes.size()));
                logDumps(t.fn, "extendSnapVolumeMountList Volume [%d] : [%s]", volumes);
            }
        }
        return statusListSent(ex, t);
    });
}

int KXMMSnapAPI::updateVolumeProgress(std::vector<std::shared_ptr<ISSnapOpStat>>& stats, int value) {
    static const StatusListTexts t{
        .fn = "updateVolumeProgress",
        .exchangeFailure =
            "Failed to send request or receive response from DoveVevevid service to update volume progress.",
        .sent = "Request to update volume progress sent to DoveVevevid service.",
        .sentLevel = 1,
        .headerFailure = "Failed to receive response from DoveVevevid for update volume progress request.",
        .headerFailureLog =
            "Failed to receive response from DoveVevevid for update volume progress request with error [%d].",
        .replyErrorLog = "Completed update volume progress request with errors : error code[%d] error string[%s]",
        .replyDumpLog = "Response for update volume progress request : Error Code [%d] Error String [%s]",
        .completion = "Completed update volume progress request successfully.",
        .completionLevel = 1,
        .closing = "Completed update volume progress request successfully."};
    return snapOperation(t.fn, 0, [&] {
        KXMMExchange<MM_ISSnapTrackReq, MM_ISSnapTrackResp> ex(*this, MM_IS_SNAP_TRACK_REQ, MM_IS_SNAP_TRACK_RESP,
                                                               kShortCut);
        std::unique_ptr<ISSnapOpStatXdr[]> entries;
        const auto held = releasedAtEnd(ex.req, [](MM_ISSnapTrackReq& r) {
            std::ranges::for_each(entriesOf(r.stats), [](ISSnapOpStatXdr& x) { MMMsgSnapWrapper::freeXDRStruct(x); });
        });
        if (!ex.shortCutTaken()) {
            event().DebugLvl(t.fn, 1, "Platform[%lu], going to send request to DoveVevevid",
                             static_cast<unsigned long>(getPlatformType()));
            ex.req.value = value;
            // A stat converts itself with 1 for success.
            if (!requestList(t.fn, ex.req.stats, entries, stats,
                             [](const std::shared_ptr<ISSnapOpStat>& w, ISSnapOpStatXdr& x) {
                                 return w && w->fillXDRStruct(x) != 0;
                             })) {
                return 0;
            }
            if (snapDebug()) {
                for (size_t i = 0; i < stats.size(); ++i) {
                    std::string text;
                    stats[i]->dump(text);
                    event().DebugLvl(t.fn, 0, "ISSnapOpStat[%u]:[%s]", static_cast<unsigned>(i), text.c_str());
                }
            }
        }
        return statusListSent(ex, t);
    });
}
