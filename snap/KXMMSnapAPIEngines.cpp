// Snapshot engines, snapshot-to-snapshot relations and DFM job records.

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapHostRecords.h"

namespace {
constexpr const char* kEngineListFailText =
    "Failed to send request or receive response for Get Snap Engine list request.";
}  // namespace

int KXMMSnapAPI::getSnapShotEngineList(std::vector<SMSnapShotEngineInfo>& list, int) {
    static const char* const fn = "KXMMSnapAPI::getSnapShotEngineList";
    m_errCode = 0;
    list.clear();
    KXMMExchange<MM_SMGetSnapEngineListReq, MM_SMGetSnapEngineListResp> ex(*this, MM_SM_GET_SNAP_ENGINE_LIST_REQ,
                                                                           MM_SM_GET_SNAP_ENGINE_LIST_RESP, kShortCut);
    return readList(fn, ex, ex.resp.entries, list, false, kEngineListFailText, kEngineListFailText,
                    "No Snap Engine fetched.");
}

int KXMMSnapAPI::getAutoSnapShotEngineList(std::vector<SMSnapShotEngineInfo>& list, int value) {
    static const char* const fn = "KXMMSnapAPI::getSnapShotEngineListFromVendor";
    m_errCode = 0;
    KXMMExchange<MM_ISGetSnapEngineListReq, MM_ISGetSnapEngineListResp> ex(*this, MM_IS_GET_SNAP_ENGINE_LIST_REQ,
                                                                           MM_IS_GET_SNAP_ENGINE_LIST_RESP, kShortCut);
    const auto held = releasedAtEnd(ex.req, [](MM_ISGetSnapEngineListReq& r) {
        snaprec::freeList(r.engines, [](ISEngineXdr& e) { MMMsgSnapWrapper::freeXDRStruct(e); });
    });
    ex.req.value = static_cast<int64_t>(value);
    // The caller's engines are replaced only once the service answered; a request list that cannot be
    // built ends the operation before any exchange.
    return readList(fn, ex, ex.resp.engines, list, true, kEngineListFailText, kEngineListFailText,
                    "No Snap Engine fetched.",
                    [&] { return requestListBuilt(fn, buildRequestList(ex.req.engines, list)); });
}

int KXMMSnapAPI::registerThirdPartyEngine(int engineId, _SMThirdPartySnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::registerThirdPartyEngine";
    // The answer's names are copied into the caller's record after the step.
    return snapOperation(fn, 0, [&] {
        if (engineId == -1) {
            return refused(fn, "Invalid engineId specified.");
        }
        info.engineId = engineId;
        KXMMExchange<MM_SMThirdPartyRegistrationReq, MM_SMThirdPartyRegistrationResp> ex(
            *this, MM_SM_THIRD_PARTY_REGISTRATION_REQ, MM_SM_THIRD_PARTY_REGISTRATION_RESP);
        ex.req.engineId = engineId;
        // The names decide.
        if (snapRun(ex, {.fn = fn,
                         .sendFailText = "Failed to send request or receive response for Third Party Engine "
                                         "Registration request.",
                         .logSendFailure = logLine(fn, 0,
                                                   "Failed to send request or receive response for Third Party Engine "
                                                   "Registration request with engineId [%d].",
                                                   engineId)}) == 0) {
            return 0;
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
    m_errCode = 0;
    list.clear();
    KXMMExchange<MM_SMGetSnapToSnapReq, MM_SMGetSnapToSnapResp> ex(*this, MM_SM_GET_SNAP_TO_SNAP_REQ,
                                                                   MM_SM_GET_SNAP_TO_SNAP_RESP, kShortCut);
    const char* failText = "Failed to send request or receive response for Get SnapToSnap list request.";
    return readList(fn, ex, ex.resp.relations, list, false, failText, failText, "No SnapToSnap fetched.");
}

int KXMMSnapAPI::updateDFMJobInfoList(std::vector<SMDFMJobInfo> list) {
    static const char* const fn = "KXMMSnapAPI::updateDFMJobInfoList";
    m_errCode = 0;
    KXMMExchange<MM_SMUpdateDFMJobInfoReq, MM_SMUpdateDFMJobInfoResp> ex(*this, MM_SM_UPDATE_DFM_JOB_INFO_REQ,
                                                                         MM_SM_UPDATE_DFM_JOB_INFO_RESP, kShortCut);
    const auto held = releasedAtEnd(ex.req, [](MM_SMUpdateDFMJobInfoReq& r) {
        snaprec::freeList(r.entries, [](MM_SMDFMJobInfo& j) { MMMsgSnapWrapper::freeXDRStruct(j); });
        MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text);
    });
    return snapRun(
        ex, {.fn = fn,
             .sendFailText = "Failed to send request or receive response from VazerUvadavi Service to update DFM "
                             "job Info request.",
             .header = SnapHeader::Fails,
             .refusedText = "Failed to update DFM job Info through VazerUvadavi.",
             .doneText = "Operation completed successfully.",
             .prepare = [&] { return requestListBuilt(fn, buildRequestList(ex.req.entries, list)); },
             .logRefusal =
                 logLine(fn, 0, "Failed to update DFM job Info through VazerUvadavi with error [%d].", m_errCode)});
}
