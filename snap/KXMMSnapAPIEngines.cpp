// Snapshot engines, snapshot-to-snapshot relations and DFM job records.

#include <algorithm>
#include <memory>

#include "session/KXMMExchange.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapHostRecords.h"

namespace {
constexpr const char* kEngineListFailText =
    "Failed to send request or receive response for Get Snap Engine list request.";
}  // namespace

int KXMMSnapAPI::getSnapShotEngineList(std::vector<SMSnapShotEngineInfo>& list, int) {
    static const char* const fn = "KXMMSnapAPI::getSnapShotEngineList";
    return snapOperation(fn, 0, [&] {
        list.clear();
        KXMMExchange<MM_SMGetSnapEngineListReq, MM_SMGetSnapEngineListResp> ex(
            *this, MM_SM_GET_SNAP_ENGINE_LIST_REQ, MM_SM_GET_SNAP_ENGINE_LIST_RESP, kShortCut);
        if (ex.shortCutTaken()) {
            return 1;
        }
        // The list decides; a refused header leaves the service's error as the last error.
        (void)ex.run({.log = LogTo::level(fn, 0), .exchangeFailed = kEngineListFailText});
        if (!ex.answered()) {
            return runFailed(ex, kEngineListFailText);
        }
        return listAnswered(fn, list, ex.resp.entries, "No Snap Engine fetched.");
    });
}

int KXMMSnapAPI::getAutoSnapShotEngineList(std::vector<SMSnapShotEngineInfo>& list, int value) {
    static const char* const fn = "KXMMSnapAPI::getSnapShotEngineListFromVendor";
    return snapOperation(fn, 0, [&] {
        KXMMExchange<MM_ISGetSnapEngineListReq, MM_ISGetSnapEngineListResp> ex(
            *this, MM_IS_GET_SNAP_ENGINE_LIST_REQ, MM_IS_GET_SNAP_ENGINE_LIST_RESP, kShortCut);
        std::unique_ptr<ISEngineXdr[]> engines;
        const auto held = releasedAtEnd(ex.req, [](MM_ISGetSnapEngineListReq& r) {
            std::ranges::for_each(entriesOf(r.engines), [](ISEngineXdr& e) { MMMsgSnapWrapper::freeXDRStruct(e); });
        });
        ex.req.value = static_cast<int64_t>(value);
        if (ex.shortCutTaken()) {
            return 1;
        }
        // The caller's engines go out in the request, and are replaced only once the service answered.
        if (!requestList(fn, ex.req.engines, engines, list, kFilled)) {
            return 0;
        }
        (void)ex.run({.log = LogTo::level(fn, 0), .exchangeFailed = kEngineListFailText});
        if (!ex.answered()) {
            return runFailed(ex, kEngineListFailText);
        }
        list.clear();
        return listAnswered(fn, list, ex.resp.engines, "No Snap Engine fetched.");
    });
}

int KXMMSnapAPI::registerThirdPartyEngine(int engineId, _SMThirdPartySnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::registerThirdPartyEngine";
    return snapOperation(fn, 0, [&] {
        if (engineId == -1) {
            return refused(fn, "Invalid engineId specified.");
        }
        info.engineId = engineId;
        KXMMExchange<MM_SMThirdPartyRegistrationReq, MM_SMThirdPartyRegistrationResp> ex(
            *this, MM_SM_THIRD_PARTY_REGISTRATION_REQ, MM_SM_THIRD_PARTY_REGISTRATION_RESP);
        ex.req.engineId = engineId;
        // The names decide; a refused header leaves the service's error as the last error.
        (void)ex.run({.log = LogTo::level(fn, 0),
                      .exchangeFailed = "Failed to send request or receive response for Third Party Engine "
                                        "Registration request with engineId [%d]."},
                     engineId);
        if (!ex.answered()) {
            return runFailed(ex,
                             "Failed to send request or receive response for Third Party Engine Registration request.");
        }
        if (ex.resp.vendorName == nullptr || ex.resp.engineName == nullptr) {
            event().DebugLvl(fn, 0,
                             "Empty Vendor name or Engine name received from Hubrin. Please check if snap engine id "
                             "exist on HX.");
            return 0;
        }
        info.vendorName = ex.resp.vendorName;
        info.engineName = ex.resp.engineName;
        info.value = ex.resp.value;
        return 1;
    });
}

int KXMMSnapAPI::getSnapToSnapList(std::vector<SMSnapToSnapInfo>& list, int, int) {
    static const char* const fn = "KXMMSnapAPI::getSnapToSnapList";
    static const char* const failText = "Failed to send request or receive response for Get SnapToSnap list request.";
    return snapOperation(fn, 0, [&] {
        list.clear();
        KXMMExchange<MM_SMGetSnapToSnapReq, MM_SMGetSnapToSnapResp> ex(*this, MM_SM_GET_SNAP_TO_SNAP_REQ,
                                                                       MM_SM_GET_SNAP_TO_SNAP_RESP, kShortCut);
        if (ex.shortCutTaken()) {
            return 1;
        }
        // The list decides; a refused header leaves the service's error as the last error.
        (void)ex.run({.log = LogTo::level(fn, 0), .exchangeFailed = failText});
        if (!ex.answered()) {
            return runFailed(ex, failText);
        }
        return listAnswered(fn, list, ex.resp.relations, "No SnapToSnap fetched.");
    });
}

int KXMMSnapAPI::updateDFMJobInfoList(std::vector<SMDFMJobInfo> list) {
    static const char* const fn = "KXMMSnapAPI::updateDFMJobInfoList";
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi Service to update DFM job Info request.";
    return snapOperation(fn, 0, [&] {
        KXMMExchange<MM_SMUpdateDFMJobInfoReq, MM_SMUpdateDFMJobInfoResp> ex(*this, MM_SM_UPDATE_DFM_JOB_INFO_REQ,
                                                                             MM_SM_UPDATE_DFM_JOB_INFO_RESP, kShortCut);
        std::unique_ptr<MM_SMDFMJobInfo[]> entries;
        const auto held = releasedAtEnd(ex.req, [](MM_SMUpdateDFMJobInfoReq& r) {
            std::ranges::for_each(entriesOf(r.entries), [](MM_SMDFMJobInfo& j) { MMMsgSnapWrapper::freeXDRStruct(j); });
            MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text);
        });
        if (!ex.shortCutTaken()) {
            if (!requestList(fn, ex.req.entries, entries, list, kFilled)) {
                return 0;
            }
            if (ex.run({.log = LogTo::level(fn, 0), .exchangeFailed = sendFailText}) != 0) {
                runFailed(ex, sendFailText, "Failed to update DFM job Info through VazerUvadavi.");
                if (ex.answered()) {
                    event().DebugLvl(fn, 0, "Failed to update DFM job Info through VazerUvadavi with error [%d].",
                                     m_errCode);
                }
                return 0;
            }
        }
        event().DebugLvl(fn, 0, "Operation completed successfully.");
        return 1;
    });
}
