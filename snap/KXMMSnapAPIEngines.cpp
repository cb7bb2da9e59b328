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
    if (isCentralServer()) {
        return 1;
    }
    KXMMExchange<MM_SMGetSnapEngineListReq, MM_SMGetSnapEngineListResp> ex(*this, MM_SM_GET_SNAP_ENGINE_LIST_REQ,
                                                                           MM_SM_GET_SNAP_ENGINE_LIST_RESP);
    return readList(fn, ex, ex.resp.entries, list, false, kEngineListFailText, kEngineListFailText,
                    "No Snap Engine fetched.");
}

int KXMMSnapAPI::getAutoSnapShotEngineList(std::vector<SMSnapShotEngineInfo>& list, int value) {
    static const char* const fn = "KXMMSnapAPI::getSnapShotEngineListFromVendor";
    m_errCode = 0;
    if (isCentralServer()) {
        return 1;
    }
    KXMMExchange<MM_ISGetSnapEngineListReq, MM_ISGetSnapEngineListResp> ex(*this, MM_IS_GET_SNAP_ENGINE_LIST_REQ,
                                                                           MM_IS_GET_SNAP_ENGINE_LIST_RESP);
    SnapScopeExit releaseRequest(
        [&] { snaprec::freeList(ex.req.engines, [](ISEngineXdr& e) { MMMsgSnapWrapper::freeXDRStruct(e); }); });
    // A request list that cannot be built ends the operation before any exchange.
    if (const char* failure =
            buildRequestList(*this, ex.req.engines, list,
                             [](const SMSnapShotEngineInfo& w, ISEngineXdr& e) { return w.fillXDRStruct(e); })) {
        m_event->DebugLvl(fn, 0, "%s", failure);
        fail(60320, failure);
        return 0;
    }
    ex.req.value = static_cast<int64_t>(value);
    // The caller's engines are replaced only once the service answered.
    return readList(fn, ex, ex.resp.engines, list, true, kEngineListFailText, kEngineListFailText,
                    "No Snap Engine fetched.");
}

int KXMMSnapAPI::registerThirdPartyEngine(int engineId, _SMThirdPartySnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::registerThirdPartyEngine";
    m_errCode = 0;
    if (engineId == -1) {
        m_event->DebugLvl(fn, 0, "Invalid engineId specified.");
        fail(103, "Invalid engineId specified.");
        return 0;
    }
    info.engineId = engineId;
    KXMMExchange<MM_SMThirdPartyRegistrationReq, MM_SMThirdPartyRegistrationResp> ex(
        *this, MM_SM_THIRD_PARTY_REGISTRATION_REQ, MM_SM_THIRD_PARTY_REGISTRATION_RESP);
    ex.req.engineId = engineId;
    if (ex.exchange() != 0) {
        m_event->DebugLvl(fn, 0,
                          "Failed to send request or receive response for Third Party Engine Registration request with "
                          "engineId [%d].",
                          engineId);
        fail(MM_ERR_SEND, "Failed to send request or receive response for Third Party Engine Registration request.");
        return 0;
    }
    (void)ex.checkHeader();  // the names decide
    if (ex.resp.vendorName == nullptr || ex.resp.engineName == nullptr) {
        m_event->DebugLvl(fn, 0,
                          "Empty Vendor name or Engine name received from Hubrin. Please check if snap engine id exist "
                          "on HX.");
        return 0;
    }
    info.vendorName = ex.resp.vendorName;
    info.engineName = ex.resp.engineName;
    info.value = ex.resp.value;
    return 1;
}

int KXMMSnapAPI::getSnapToSnapList(std::vector<SMSnapToSnapInfo>& list, int, int) {
    static const char* const fn = "KXMMSnapAPI::getSnapToSnapList";
    m_errCode = 0;
    list.clear();
    if (isCentralServer()) {
        return 1;
    }
    KXMMExchange<MM_SMGetSnapToSnapReq, MM_SMGetSnapToSnapResp> ex(*this, MM_SM_GET_SNAP_TO_SNAP_REQ,
                                                                   MM_SM_GET_SNAP_TO_SNAP_RESP);
    const char* failText = "Failed to send request or receive response for Get SnapToSnap list request.";
    return readList(fn, ex, ex.resp.relations, list, false, failText, failText, "No SnapToSnap fetched.");
}

int KXMMSnapAPI::updateDFMJobInfoList(std::vector<SMDFMJobInfo> list) {
    static const char* const fn = "KXMMSnapAPI::updateDFMJobInfoList";
    m_errCode = 0;
    if (isCentralServer()) {
        m_event->DebugLvl(fn, 0, "Operation completed successfully.");
        return 1;
    }
    KXMMExchange<MM_SMUpdateDFMJobInfoReq, MM_SMUpdateDFMJobInfoResp> ex(*this, MM_SM_UPDATE_DFM_JOB_INFO_REQ,
                                                                         MM_SM_UPDATE_DFM_JOB_INFO_RESP);
    SnapScopeExit releaseRequest([&] {
        snaprec::freeList(ex.req.entries, [](MM_SMDFMJobInfo& j) { MMMsgSnapWrapper::freeXDRStruct(j); });
        MMMsgSnapWrapper::freeXDRReservedStr(ex.req.tail.text);
    });
    if (const char* failure =
            buildRequestList(*this, ex.req.entries, list,
                             [](const SMDFMJobInfo& w, MM_SMDFMJobInfo& e) { return w.fillXDRStruct(e); })) {
        m_event->DebugLvl(fn, 0, "%s", failure);
        fail(60320, failure);
        return 0;
    }
    if (ex.exchange() != 0) {
        const char* text =
            "Failed to send request or receive response from VazerUvadavi Service to update DFM job Info request.";
        m_event->DebugLvl(fn, 0, "%s", text);
        fail(MM_ERR_SEND, text);
    } else if (ex.checkHeader() != 0) {
        fail(headerCode(ex.resp.hdr), "Failed to update DFM job Info through VazerUvadavi.");
        m_event->DebugLvl(fn, 0, "Failed to update DFM job Info through VazerUvadavi with error [%d].", m_errCode);
    } else {
        m_event->DebugLvl(fn, 0, "Operation completed successfully.");
    }
    return m_errCode == 0 ? 1 : 0;
}
