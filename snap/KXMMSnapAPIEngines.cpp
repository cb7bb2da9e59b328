// Snapshot engines, snapshot-to-snapshot relations, and the DFM records: jobs and data set member maps.

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

#include "session/KXMMExchange.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapArrayRecords.h"
#include "snap/MMSnapHostRecords.h"

namespace {
constexpr const char* kEngineListFailText =
    "Failed to send request or receive response for Get Snap Engine list request.";
}  // namespace

int KXMMSnapAPI::getSnapShotEngineList(std::vector<SMSnapShotEngineInfo>& list, int) {
    static const char* const fn = "KXMMSnapAPI::getSnapShotEngineList";
    return snapOperation(fn, 0, [&] {
        list.clear();
        KXMMExchange ex(*this, MM_SM_GET_SNAP_ENGINE_LIST_REQ, MM_SM_GET_SNAP_ENGINE_LIST_RESP, kShortCut);
        if (ex.shortCutTaken()) {
            return 1;
        }
        // The list decides; a refused header leaves the service's error as the last error.
        (void)ex.run();
        if (!ex.answered()) {
            event().DebugLvl(fn, 0, "%s", kEngineListFailText);
            failRun(ex, kEngineListFailText);
            return 0;
        }
        if (listCount(ex.resp.entries) == 0) {
            event().DebugLvl(fn, 0, "No Snap Engine fetched.");
            return 1;
        }
        return listAppended(fn, list, ex.resp.entries) ? 1 : 0;
    });
}

int KXMMSnapAPI::getAutoSnapShotEngineList(std::vector<SMSnapShotEngineInfo>& list, int value) {
    static const char* const fn = "KXMMSnapAPI::getSnapShotEngineListFromVendor";
    return snapOperation(fn, 0, [&] {
        KXMMExchange ex(*this, MM_IS_GET_SNAP_ENGINE_LIST_REQ, MM_IS_GET_SNAP_ENGINE_LIST_RESP, kShortCut);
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
        (void)ex.run();
        if (!ex.answered()) {
            event().DebugLvl(fn, 0, "%s", kEngineListFailText);
            failRun(ex, kEngineListFailText);
            return 0;
        }
        list.clear();
        if (listCount(ex.resp.engines) == 0) {
            event().DebugLvl(fn, 0, "No Snap Engine fetched.");
            return 1;
        }
        return listAppended(fn, list, ex.resp.engines) ? 1 : 0;
    });
}

int KXMMSnapAPI::registerThirdPartyEngine(int engineId, _SMThirdPartySnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::registerThirdPartyEngine";
    return snapOperation(fn, 0, [&] {
        if (engineId == -1) {
            refuseInput(fn, "Invalid engineId specified.");
            return 0;
        }
        info.engineId = engineId;
        KXMMExchange ex(*this, MM_SM_THIRD_PARTY_REGISTRATION_REQ, MM_SM_THIRD_PARTY_REGISTRATION_RESP);
        ex.req.engineId = engineId;
        // The names decide; a refused header leaves the service's error as the last error.
        (void)ex.run();
        if (!ex.answered()) {
            event().DebugLvl(fn, 0,
                             "Failed to send request or receive response for Third Party Engine Registration request "
                             "with engineId [%d].",
                             engineId);
            failRun(ex, "Failed to send request or receive response for Third Party Engine Registration request.");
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
    static const char* const failText = "Failed to send request or receive response for Get SnapToSnap list request.";
    return snapOperation(fn, 0, [&] {
        list.clear();
        KXMMExchange ex(*this, MM_SM_GET_SNAP_TO_SNAP_REQ, MM_SM_GET_SNAP_TO_SNAP_RESP, kShortCut);
        if (ex.shortCutTaken()) {
            return 1;
        }
        // The list decides; a refused header leaves the service's error as the last error.
        (void)ex.run();
        if (!ex.answered()) {
            event().DebugLvl(fn, 0, "%s", failText);
            failRun(ex, failText);
            return 0;
        }
        if (listCount(ex.resp.relations) == 0) {
            event().DebugLvl(fn, 0, "No SnapToSnap fetched.");
            return 1;
        }
        return listAppended(fn, list, ex.resp.relations) ? 1 : 0;
    });
}

// A list of DFM records for the service to take (data set member maps, DFM jobs), built from the
// caller's wrappers unless the short cut is taken, each answered in its own message's reply record; the entries are
// those of the request's own list. `release` gives back what the request's conversion allocated. A refused answer fails
// with the header's code and "Failed to update DFM job Info through VazerUvadavi.". Whether it succeeded.
template <class W, class Req, class Resp, class Release>
bool KXMMSnapAPI::dfmJobInfoSent(const char* fn, const std::vector<W>& wrappers, MMMessage<Req> reqType,
                                 MMMessage<Resp> respType, Release release) {
    using Entry = std::remove_pointer_t<decltype(std::declval<Req&>().entries.items)>;
    static const char* const sendFailText =
        "Failed to send request or receive response from VazerUvadavi Service to update DFM job Info request.";
    return snapOperation(fn, false, [&] {
        KXMMExchange ex(*this, reqType, respType, kShortCut);
        std::unique_ptr<Entry[]> entries;
        const auto held = releasedAtEnd(ex.req, release);
        if (!ex.shortCutTaken()) {
            if (!requestList(fn, ex.req.entries, entries, wrappers, kFilled)) {
                return false;
            }
            if (ex.run() != 0) {
                failRun(ex, sendFailText, "Failed to update DFM job Info through VazerUvadavi.");
                if (ex.answered()) {
                    event().DebugLvl(fn, 0, "Failed to update DFM job Info through VazerUvadavi with error [%d].",
                                     m_errCode);
                } else {
                    event().DebugLvl(fn, 0, "%s", sendFailText);
                }
                return false;
            }
        }
        event().DebugLvl(fn, 0, "Operation completed successfully.");
        return true;
    });
}

int KXMMSnapAPI::mapSnapDataSetMembers(std::vector<SMSnapDataSetMemberMapInfo>& maps) {
    const bool sent = dfmJobInfoSent("KXMMSnapAPI::mapSnapDataSetMembers", maps, MM_SM_MAP_SNAP_DATA_SET_MEMBER_REQ,
                                     MM_SM_MAP_SNAP_DATA_SET_MEMBER_RESP, [](MM_SMMapSnapDataSetMemberReq& r) {
                                         MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text);
                                     });
    return sent ? 1 : 0;
}

int KXMMSnapAPI::updateDFMJobInfoList(std::vector<SMDFMJobInfo> list) {
    const bool sent = dfmJobInfoSent(
        "KXMMSnapAPI::updateDFMJobInfoList", list, MM_SM_UPDATE_DFM_JOB_INFO_REQ, MM_SM_UPDATE_DFM_JOB_INFO_RESP,
        [](MM_SMUpdateDFMJobInfoReq& r) {
            std::ranges::for_each(entriesOf(r.entries), [](MM_SMDFMJobInfo& j) { MMMsgSnapWrapper::freeXDRStruct(j); });
            MMMsgSnapWrapper::freeXDRReservedStr(r.tail.text);
        });
    return sent ? 1 : 0;
}
