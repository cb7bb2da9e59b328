// Test clones, snapshot mount reservations and volume progress: lists built from the caller's wrappers
// that expect only a status back. A failed exchange (651), a refused header (its code) and a positive
// error code of the reply's own fail the call.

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

// Converts the caller's clones into XDR entries held by a local array, sends them with `value`,
// and boils the outcome down to 1 for success and 0 for failure. The clones are only read; the
// reason for a 0 is left in the last error, not in the return value.
int KXMMSnapAPI::addTestCloneDetailsReq(const std::vector<ISTestCloneInfo>& clones, int value) {
    static const char* const fn = "KXMMSnapAPI::addTestCloneDetailsReq";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi Service to addTestCloneDetails.";
    return snapOperation(fn, 0, [&] {
        // Declaration order matters: locals go away in reverse, so `held` goes first, then
        // `entries`, then `ex`. The release therefore still finds both the request and the array
        // its list refers to. Moving `held` above either of them would break that.
        KXMMExchange ex(*this, MM_IS_ADD_TEST_CLONE_DETAILS_REQ, MM_IS_ADD_TEST_CLONE_DETAILS_RESP, kShortCut);
        std::unique_ptr<ISTestCloneDetailsXdr[]> entries;
        const auto held = releasedAtEnd(ex.req, [](MM_ISAddTestCloneDetailsReq& r) {
            std::ranges::for_each(entriesOf(r.clones), SnapMsgXformer::releaseISTestCloneDetailsXdr);
        });
        // On the short cut nothing is converted or sent, so this test has to come before the
        // request is filled. It reports success straight away.
        if (ex.shortCutTaken()) {
            event().DebugLvl(fn, 0, "Operation completed successfully.");
            return 1;
        }
        ex.req.value = value;
        // Each clone goes through `wrapperToXdr`, which turns the converter's 0 for success into
        // true. A failure returns at once, before anything is sent, and `held` still covers the
        // entries already attached to the request.
        if (!requestList(fn, ex.req.clones, entries, clones, wrapperToXdr)) {
            return 0;
        }
        if (snapDebug()) {
            event().DebugLvl(fn, 0, kNoJob, "Add TestClone Details: No of Test Clones[%d]",
                             static_cast<int>(clones.size()));
            logDumps(fn, "Add TestClone Details ", clones);
        }
        const int ran = ex.run();
        // A nonzero `ran` covers both a missing answer and a refused one, so `answered()` is asked
        // first. Without this order a lost connection would be logged as a refusal by the service.
        if (!ex.answered()) {
            event().DebugLvl(fn, 0, "%s", sendFailText);
            failRun(ex, sendFailText);
            return 0;
        }
        event().DebugLvl(fn, 0, "addTestCloneDetails Request sent to VazerUvadavi Service.");
        if (ran != 0) {
            failRun(ex, sendFailText, "Failed to addTestCloneDetails through VazerUvadavi.");
            // `m_errCode` is read here, so this line has to stay after `failRun`, which records
            // the error being printed.
            event().DebugLvl(fn, -1, "Failed to addTestCloneDetails through VazerUvadavi with error [%d].", m_errCode);
            return 0;
        }
        // The header was accepted, yet the reply can carry an error of its own. Just positive
        // codes count: 5 is recorded and makes the call return 0, while 0 or a negative code
        // returns 1. A null text becomes an empty string before it is passed on.
        if (ex.resp.errorCode > 0) {
            fail(ex.resp.errorCode, ex.resp.errorText ? ex.resp.errorText : "");
        }
        event().DebugLvl(fn, 0, kNoJob, "Completed Add Test Clone Request. ErrorCode[%d] ErrorString[%s]", m_errCode,
                         m_errString);
        event().DebugLvl(fn, 0, kNoJob, "Operation completed successfully.");
        return ex.resp.errorCode > 0 ? 0 : 1;
    });
}

// The caller's volumes travel as the request's list, while the job id and expiry interval stand
// once for the whole request. Beyond the status nothing from the reply is handed back through
// `volumes`.
int KXMMSnapAPI::extendSnapVolumeMountList(std::vector<ISVolMountRsrvInfo>& volumes, int flags) {
    static const char* const fn = "KXMMSnapAPI::extendSnapVolumeMountList";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi Service to extendSnapVolumeMountList.";
    return snapOperation(fn, 0, [&] {
        KXMMExchange ex(*this, MM_IS_EXTEND_MOUNT_RSRV_REQ, MM_IS_EXTEND_MOUNT_RSRV_RESP, kShortCut);
        std::unique_ptr<ISVolMountRsrvXdr[]> entries;
        // The guard is set up before the list is built, so each later return, including the one
        // for a failed conversion, passes through the same release of the entries.
        const auto held = releasedAtEnd(ex.req, [](MM_ISExtendMountRsrvReq& r) {
            std::ranges::for_each(entriesOf(r.volumes), SnapMsgXformer::releaseISVolMountRsrvXdr);
        });
        // The short cut is tested before the empty check, so an empty list succeeds when it is
        // taken and is refused otherwise.
        if (ex.shortCutTaken()) {
            event().DebugLvl(fn, 0, "Operation completed successfully.");
            return 1;
        }
        // The request's own fields come from the first volume: without one there is nothing to extend.
        if (volumes.empty()) {
            refuseInput(fn, "No volumes specified.");
            return 0;
        }
        // `front()` is undefined on an empty vector, which is why the check above must come first.
        // With two volumes whose intervals are 30 and 60, the request's own field carries 30; the
        // second volume's value has no influence on it.
        ex.req.mountJobId = volumes.front().getMountJobId();
        ex.req.expiryInterval = volumes.front().getExpiryIntervalTime();
        ex.req.flags = flags;
        if (!requestList(fn, ex.req.volumes, entries, volumes, wrapperToXdr)) {
            return 0;
        }
        if (snapDebug()) {
            event().DebugLvl(fn, 0, kNoJob,
                             "extendSnapVolumeMountList: Mount Job Id [%lld] Expiry Interval [%d] Flags[%d] Volume "
                             "Count [%d]",
                             static_cast<long long>(ex.req.mountJobId), ex.req.expiryInterval, flags,
                             static_cast<int>(volumes.size()));
            logDumps(fn, "extendSnapVolumeMountList Volume ", volumes);
        }
        const int ran = ex.run();
        // No answer means the reply holds nothing to read, so this return must precede any use of
        // `ex.resp`.
        if (!ex.answered()) {
            event().DebugLvl(fn, 0, "%s", sendFailText);
            failRun(ex, sendFailText);
            return 0;
        }
        event().DebugLvl(fn, 0, "extendSnapVolumeMountList Request sent to VazerUvadavi Service.");
        if (ran != 0) {
            failRun(ex, sendFailText, "Failed to extendSnapVolumeMountList through VazerUvadavi.");
            event().DebugLvl(fn, -1, "Failed to extendSnapVolumeMountList through VazerUvadavi with error [%d].",
                             m_errCode);
            return 0;
        }
        // The text is made non-null once because it is used twice below, for the recorded error
        // and for the debug line, where `%s` needs a real string.
        const char* replyText = ex.resp.errorText ? ex.resp.errorText : "";
        if (ex.resp.errorCode > 0) {
            fail(ex.resp.errorCode, replyText);
            event().DebugLvl(fn, -1, kNoJob,
                             "Completed Extend Snap Volume Mount List Request with Errors : ErrorCode[%d] "
                             "ErrorString[%s]",
                             m_errCode, m_errString);
        }
        if (snapDebug()) {
            event().DebugLvl(fn, 0, kNoJob, "extendSnapVolumeMountList Response : Error Code [%d] Error String [%s]",
                             ex.resp.errorCode, replyText);
        }
        event().DebugLvl(fn, 0, kNoJob, "Completed Extend Snap Volume Mount List Request Successfully");
        event().DebugLvl(fn, 0, "Operation completed successfully.");
        // The result is taken from the reply's code again, not from `m_errCode`: a reply code of 7
        // gives 0, and a code of 0 gives 1.
        return ex.resp.errorCode > 0 ? 0 : 1;
    });
}

// Works like the two calls above, but the wrappers are shared pointers that may be null, and each
// stat fills its XDR entry itself. `stats` is neither resized nor reassigned here.
int KXMMSnapAPI::updateVolumeProgress(std::vector<std::shared_ptr<ISSnapOpStat>>& stats, int value) {
    static const char* const fn = "updateVolumeProgress";
    static const char* const sendFailText =
        "Failed to send request or receive response from DoveVevevid service to update volume progress.";
    return snapOperation(fn, 0, [&] {
        KXMMExchange ex(*this, MM_IS_SNAP_TRACK_REQ, MM_IS_SNAP_TRACK_RESP, kShortCut);
        std::unique_ptr<ISSnapOpStatXdr[]> entries;
        // The stat entries are given back by `freeXDRStruct`, wrapped in a lambda so that it is
        // called on one `ISSnapOpStatXdr` at a time.
        const auto held = releasedAtEnd(ex.req, [](MM_ISSnapTrackReq& r) {
            std::ranges::for_each(entriesOf(r.stats), [](ISSnapOpStatXdr& x) { MMMsgSnapWrapper::freeXDRStruct(x); });
        });
        if (ex.shortCutTaken()) {
            event().DebugLvl(fn, 1, "Completed update volume progress request successfully.");
            return 1;
        }
        event().DebugLvl(fn, 1, "Platform[%lu], going to send request to DoveVevevid",
                         static_cast<unsigned long>(getPlatformType()));
        ex.req.value = value;
        // A stat converts itself with 1 for success.
        if (!requestList(fn, ex.req.stats, entries, stats,
                         [](const std::shared_ptr<ISSnapOpStat>& w, ISSnapOpStatXdr& x) {
                             // The null test comes first and short-circuits, so an empty pointer
                             // counts as a failed conversion instead of being dereferenced. The
                             // comparison turns the stat's nonzero success into the true expected
                             // here, the reverse of the 0 for success used by `wrapperToXdr`.
                             return w && w->fillXDRStruct(x) != 0;
                         })) {
            return 0;
        }
        if (snapDebug()) {
            for (size_t i = 0; i < stats.size(); ++i) {
                std::string text;
                // The pointer is dereferenced without a test of its own. This loop relies on
                // standing after the conversion, which reports a null entry as a failure, and must
                // not be moved above it.
                stats[i]->dump(text);
                event().DebugLvl(fn, 0, "ISSnapOpStat[%u]:[%s]", static_cast<unsigned>(i), text.c_str());
            }
        }
        const int ran = ex.run();
        if (!ex.answered()) {
            event().DebugLvl(fn, 0, "%s", sendFailText);
            failRun(ex, sendFailText);
            return 0;
        }
        event().DebugLvl(fn, 1, "Request to update volume progress sent to DoveVevevid service.");
        // From here on an answer exists, so a nonzero `ran` means its header was refused. The
        // third argument gives `failRun` a text for that case, next to the one for a failed
        // exchange.
        if (ran != 0) {
            failRun(ex, sendFailText,
                    "Failed to receive response from DoveVevevid for update volume progress request.");
            event().DebugLvl(fn, -1,
                             "Failed to receive response from DoveVevevid for update volume progress request with "
                             "error [%d].",
                             m_errCode);
            return 0;
        }
        const char* replyText = ex.resp.errorText ? ex.resp.errorText : "";
        // Recording the error does not end the call: the debug output below still runs, and the
        // return value is decided at the end from the same reply code.
        if (ex.resp.errorCode > 0) {
            fail(ex.resp.errorCode, replyText);
            event().DebugLvl(fn, -1,
                             "Completed update volume progress request with errors : error code[%d] error string[%s]",
                             m_errCode, m_errString);
        }
        if (snapDebug()) {
            event().DebugLvl(fn, 0, "Response for update volume progress request : Error Code [%d] Error String [%s]",
                             ex.resp.errorCode, replyText);
        }
        event().DebugLvl(fn, 1, "Completed update volume progress request successfully.");
        return ex.resp.errorCode > 0 ? 0 : 1;
    });
}
