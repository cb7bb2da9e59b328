// Test clones, snapshot mount reservations and volume progress: lists built from the caller's wrappers
// that expect only a status back.

#include "platform/SnapMsgXformer.h"
#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapArrayRecords.h"

namespace {
constexpr long long kNoJob = -123456;
}  // namespace

// The texts of one list request; a null line is not logged.
struct KXMMSnapAPI::StatusListTexts {
    const char* fn;
    bool withJob;  // the dump and completion lines carry the job id -123456
    const char* exchangeFailure;
    const char* sent;
    int sentLevel;
    const char* headerFailure;
    const char* headerFailureLog;
    const char* replyErrorLog;  // the reply's own error
    const char* replyDumpLog;
    const char* completionStatus;  // with the class's code and text, after an exchange that was answered
    const char* completion;        // then these
    const char* completion2;
    int completionLevel;
    const char* closing;  // the central server's closing line
};

// Runs one list request on `ex`: `build` fills its list (false: it could not, having reported why), then
// the request is exchanged and the reply's own error code judged.
template <class Req, class Resp, class Build>
int KXMMSnapAPI::runStatusList(KXMMExchange<Req, Resp>& ex, const StatusListTexts& t, Build build,
                               int32_t Resp::*errorCode, char* Resp::*errorText) {
    auto log = [&](int level, bool withJob, const char* format, auto... args) {
        if (withJob) {
            m_event->DebugLvl(t.fn, level, kNoJob, format, args...);
        } else {
            m_event->DebugLvl(t.fn, level, format, args...);
        }
    };
    const int answered = snapRun(
        ex,
        {.fn = t.fn,
         .sendFailText = t.exchangeFailure,
         .header = SnapHeader::FailsAfterCopy,
         .refusedText = t.headerFailure},
        build, [&] { log(t.sentLevel, false, "%s", t.sent); }, snapframe::LogSendFailText{},
        [&] { log(-1, false, t.headerFailureLog, m_errCode); });
    if (answered == 0) {
        return 0;
    }
    if (ex.shortCutTaken()) {
        log(t.completionLevel, false, "%s", t.closing);
        return 1;
    }
    const int32_t replyCode = ex.resp.*errorCode;
    const char* replyText = ex.resp.*errorText ? ex.resp.*errorText : "";
    if (replyCode > 0) {
        fail(replyCode, replyText);
        if (t.replyErrorLog) {
            log(-1, t.withJob, t.replyErrorLog, m_errCode, m_errString);
        }
    }
    if (t.replyDumpLog && snapDebug()) {
        log(0, t.withJob, t.replyDumpLog, replyCode, replyText);
    }
    if (t.completionStatus) {
        log(t.completionLevel, t.withJob, t.completionStatus, m_errCode, m_errString);
    }
    log(t.completionLevel, t.withJob, "%s", t.completion);
    if (t.completion2) {
        log(t.completionLevel, false, "%s", t.completion2);
    }
    return m_errCode == 0 ? 1 : 0;
}

int KXMMSnapAPI::addTestCloneDetailsReq(const std::vector<ISTestCloneInfo>& clones, int value) {
    static const StatusListTexts t{
        "KXMMSnapAPI::addTestCloneDetailsReq",
        true,
        "Failed to send request or receive response from VazerUvadavi Service to addTestCloneDetails.",
        "addTestCloneDetails Request sent to VazerUvadavi Service.",
        0,
        "Failed to addTestCloneDetails through VazerUvadavi.",
        "Failed to addTestCloneDetails through VazerUvadavi with error [%d].",
        nullptr,
        nullptr,
        "Completed Add Test Clone Request. ErrorCode[%d] ErrorString[%s]",
        "Operation completed successfully.",
        nullptr,
        0,
        "Operation completed successfully."};
    m_errCode = 0;
    KXMMExchange<MM_ISAddTestCloneDetailsReq, MM_ISAddTestCloneDetailsResp> ex(
        *this, MM_IS_ADD_TEST_CLONE_DETAILS_REQ, MM_IS_ADD_TEST_CLONE_DETAILS_RESP, kShortCut);
    const auto held = releasedAtEnd(ex.req, [](MM_ISAddTestCloneDetailsReq& r) {
        snaprec::freeList(r.clones, [](ISTestCloneDetailsXdr& x) { SnapMsgXformer::releaseISTestCloneDetailsXdr(x); });
    });
    ex.req.value = value;
    return runStatusList(
        ex, t,
        [&] {
            if (!requestListBuilt(t.fn, buildRequestList(ex.req.clones, clones,
                                                         [](const ISTestCloneInfo& w, ISTestCloneDetailsXdr& x) {
                                                             return SnapMsgXformer::wrapper2xdr(w, x);
                                                         }))) {
                return false;
            }
            if (snapDebug()) {
                m_event->DebugLvl(t.fn, 0, kNoJob, "Add TestClone Details: No of Test Clones[%d]",
                                  static_cast<int>(clones.size()));
                for (size_t i = 0; i < clones.size(); ++i) {
                    std::string text;
                    clones[i].dump(text, false);
                    m_event->DebugLvl(t.fn, 0, kNoJob, "Add TestClone Details [%d] : [%s]", static_cast<int>(i),
                                      text.c_str());
                }
            }
            return true;
        },
        &MM_ISAddTestCloneDetailsResp::errorCode, &MM_ISAddTestCloneDetailsResp::errorText);
}

int KXMMSnapAPI::extendSnapVolumeMountList(std::vector<ISVolMountRsrvInfo>& volumes, int flags) {
    static const StatusListTexts t{
        "KXMMSnapAPI::extendSnapVolumeMountList",
        true,
        "Failed to send request or receive response from VazerUvadavi Service to extendSnapVolumeMountList.",
        "extendSnapVolumeMountList Request sent to VazerUvadavi Service.",
        0,
        "Failed to extendSnapVolumeMountList through VazerUvadavi.",
        "Failed to extendSnapVolumeMountList through VazerUvadavi with error [%d].",
        "Completed Extend Snap Volume Mount List Request with Errors : ErrorCode[%d] ErrorString[%s]",
        "extendSnapVolumeMountList Response : Error Code [%d] Error String [%s]",
        nullptr,
        "Completed Extend Snap Volume Mount List Request Successfully",
        "Operation completed successfully.",
        0,
        "Operation completed successfully."};
    m_errCode = 0;
    KXMMExchange<MM_ISExtendMountRsrvReq, MM_ISExtendMountRsrvResp> ex(*this, MM_IS_EXTEND_MOUNT_RSRV_REQ,
                                                                       MM_IS_EXTEND_MOUNT_RSRV_RESP, kShortCut);
    const auto held = releasedAtEnd(ex.req, [](MM_ISExtendMountRsrvReq& r) {
        snaprec::freeList(r.volumes, [](ISVolMountRsrvXdr& x) { SnapMsgXformer::releaseISVolMountRsrvXdr(x); });
    });
    return runStatusList(
        ex, t,
        [&] {
            // The request's own fields come from the first volume: without one there is nothing to extend.
            if (volumes.empty()) {
                m_event->DebugLvl(t.fn, 0, "No volumes specified.");
                fail(103, "No volumes specified.");
                return false;
            }
            ex.req.mountJobId = volumes.front().getMountJobId();
            ex.req.expiryInterval = volumes.front().getExpiryIntervalTime();
            ex.req.flags = flags;
            if (!requestListBuilt(t.fn, buildRequestList(ex.req.volumes, volumes,
                                                         [](const ISVolMountRsrvInfo& w, ISVolMountRsrvXdr& x) {
                                                             return SnapMsgXformer::wrapper2xdr(w, x);
                                                         }))) {
                return false;
            }
            if (snapDebug()) {
                m_event->DebugLvl(t.fn, 0, kNoJob,
                                  "extendSnapVolumeMountList: Mount Job Id [%lld] Expiry Interval [%d] Flags[%d] "
                                  "Volume Count [%d]",
                                  static_cast<long long>(ex.req.mountJobId), ex.req.expiryInterval, flags,
                                  static_cast<int>(volumes.size()));
                for (size_t i = 0; i < volumes.size(); ++i) {
                    std::string text;
                    volumes[i].dump(text, false);
                    m_event->DebugLvl(t.fn, 0, kNoJob, "extendSnapVolumeMountList Volume [%d] : [%s]",
                                      static_cast<int>(i), text.c_str());
                }
            }
            return true;
        },
        &MM_ISExtendMountRsrvResp::errorCode, &MM_ISExtendMountRsrvResp::errorText);
}

int KXMMSnapAPI::updateVolumeProgress(std::vector<std::shared_ptr<ISSnapOpStat>>& stats, int value) {
    static const StatusListTexts t{
        "updateVolumeProgress",
        false,
        "Failed to send request or receive response from DoveVevevid service to update volume progress.",
        "Request to update volume progress sent to DoveVevevid service.",
        1,
        "Failed to receive response from DoveVevevid for update volume progress request.",
        "Failed to receive response from DoveVevevid for update volume progress request with error [%d].",
        "Completed update volume progress request with errors : error code[%d] error string[%s]",
        "Response for update volume progress request : Error Code [%d] Error String [%s]",
        nullptr,
        "Completed update volume progress request successfully.",
        nullptr,
        1,
        "Completed update volume progress request successfully."};
    m_errCode = 0;
    KXMMExchange<MM_ISSnapTrackReq, MM_ISSnapTrackResp> ex(*this, MM_IS_SNAP_TRACK_REQ, MM_IS_SNAP_TRACK_RESP,
                                                           kShortCut);
    const auto held = releasedAtEnd(ex.req, [](MM_ISSnapTrackReq& r) {
        snaprec::freeList(r.stats, [](ISSnapOpStatXdr& x) { MMMsgSnapWrapper::freeXDRStruct(x); });
    });
    return runStatusList(
        ex, t,
        [&] {
            m_event->DebugLvl(t.fn, 1, "Platform[%lu], going to send request to DoveVevevid",
                              static_cast<unsigned long>(getPlatformType()));
            ex.req.value = value;
            if (!requestListBuilt(t.fn, buildRequestList(
                                            ex.req.stats, stats,
                                            [](const std::shared_ptr<ISSnapOpStat>& w, ISSnapOpStatXdr& x) {
                                                return w ? w->fillXDRStruct(x) : 0;
                                            },
                                            [](int r) { return r != 0; }))) {
                return false;
            }
            if (snapDebug()) {
                for (size_t i = 0; i < stats.size(); ++i) {
                    std::string text;
                    stats[i]->dump(text);
                    m_event->DebugLvl(t.fn, 0, "ISSnapOpStat[%u]:[%s]", static_cast<unsigned>(i), text.c_str());
                }
            }
            return true;
        },
        &MM_ISSnapTrackResp::errorCode, &MM_ISSnapTrackResp::errorText);
}
