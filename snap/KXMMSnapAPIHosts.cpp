// Control hosts and array configuration values.

#include <cstring>
#include <string>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"
#include "session/MMErrorCodes.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapHostRecords.h"

namespace {
constexpr int kKeyControlHostId = 0x1;
constexpr int kKeyHostName = 0x8;
constexpr int kKeyArrayId = 0x200;
constexpr int kAskOnCentralServer = 0x400;
constexpr int kKeyClientId = 0x800;
constexpr int kKeyClientName = 0x1000;
constexpr int kWithConfiguration = 0x2000 | kKeyControlHostId;
constexpr int kClientIdOfControlHostId = 0x4000;
constexpr int kClientIdOfHostName = 0x8000;
constexpr int kMetaDataArrayInfo = 45;
constexpr int kRefTypeControlHost = 5;

// The array configuration of control host `id` joins the record's metadata, unless it is there already.
void addArrayMetaData(SMVolSnapInfo& info, int id, const std::string& configuration) {
    for (const SMMetaDataInfo& m : info.getMetaData()) {
        if (m.getMetaDataType() == kMetaDataArrayInfo && m.getRefType() == kRefTypeControlHost && m.getRefId() == id) {
            return;
        }
    }
    SMMetaDataInfo entry;
    entry.setRefId(id);
    entry.setRefType(kRefTypeControlHost);
    entry.setMetaDataType(kMetaDataArrayInfo);
    entry.setDbOpMode(-1);
    entry.setMetaData(configuration);
    info.addMetaData(entry, true);
}

// The record's NetApp control hosts `id` whose flags carry 0x8 or 0x20 take the address the
// configuration carries.
void takeNetAppAddress(SMVolSnapInfo& info, int id, const std::string& address) {
    for (SMControlHostInfo& h : info.getControlHosts()) {
        if (h.getControlHostId() == id && h.getSnapVendorName() == "NetApp" &&
            (h.getSMHostFlags() & (0x8 | 0x20)) != 0) {
            h.setSMHostIP(address);
        }
    }
}
}  // namespace

bool KXMMSnapAPI::getControlHostInfo(int validFlags, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostInfo";
    m_errCode = 0;
    const char* clientName = loggedClientName(fn);
    KXMMExchange<MM_SMGetControlHostInfoReq, MM_SMGetControlHostInfoResp> ex(
        *this, MM_SM_GET_CONTROL_HOST_INFO_REQ, MM_SM_GET_CONTROL_HOST_INFO_RESP,
        (validFlags & kAskOnCentralServer) != 0 ? kStandard : kShortCut);
    const auto held = releasedAtEnd(ex.req, [](MM_SMGetControlHostInfoReq& r) {
        MMMsgSnapWrapper::freeXDRStruct(r.query);
        MMMsgSnapWrapper::freeXDRReservedStr(r.reservedText);
    });
    // A query without this machine's name would be answered for another client.
    if (!textCopied(ex.req.reservedText, clientName)) {
        return false;
    }
    ex.req.validFlags = validFlags;
    (void)snapRun(  // the control host id decides below
        ex,
        {.fn = fn,
         .sendFailText = "Failed to send request or receive response from VazerUvadavi Service for Get Control "
                         "Host Info request.",
         .header = SnapHeader::Fails,
         .refusedText = "Failed to get Control Host Info from VazerUvadavi.",
         .prepare = [&] { (void)host.fillXDRStruct(ex.req.query); },  // the service reads what it can of it
         .copy = [&] { host = ex.resp.info; },
         .logSendFailure = logLine(fn, 0,
                                   "Failed to send request or receive response from VazerUvadavi Service for Get "
                                   "Control Host Info request with validFlags [%d].",
                                   validFlags),
         .logRefusal = logLine(fn, 0, "Failed to get Control Host Info request with validFlags [%d].", validFlags)});
    return lookupFound(fn, host.getControlHostId() > 0, "Failed to retrieve Array Info");
}

int KXMMSnapAPI::getControlHostList(std::vector<SMControlHostInfo>& list, const char* vendorName) {
    static const char* const fn = "KXMMSnapAPI::getControlHostList";
    // The log lines that name the vendor are texts built before the step.
    return snapOperation(fn, 0, [&] {
        list.clear();
        const char* vendor = vendorName ? vendorName : "";
        KXMMExchange<MM_SMGetControlHostListReq, MM_SMGetControlHostListResp> ex(
            *this, MM_SM_GET_CONTROL_HOST_LIST_REQ, MM_SM_GET_CONTROL_HOST_LIST_RESP, kShortCut);
        const auto held =
            releasedAtEnd(ex.req, [](MM_SMGetControlHostListReq& r) { MMMsgSnapWrapper::freeString(r.vendorName); });
        const std::string failLog = std::string(
                                        "Failed to send request or receive response from VazerUvadavi Service for "
                                        "Get Control Host list request with snapEngineVendorName [") +
                                    vendor + "].";
        const std::string noneLog = std::string("No Control Host fetched - snapEngineVendorName [") + vendor + "].";
        // Without its vendor name the request would ask for the control hosts of every vendor.
        return readList(
            fn, ex, ex.resp.entries, list, false, failLog.c_str(),
            "Failed to send request or receive response from VazerUvadavi Service for Get Control Host list request.",
            noneLog.c_str(), [&] { return *vendor == '\0' || textCopied(ex.req.vendorName, vendor); });
    });
}

// A lookup through getControlHostInfo: the argument check, the key (set into the caller's record by
// set(host)), the flag and the texts.
template <class Setter, class Lookup>
int KXMMSnapAPI::lookupHost(const char* fn, bool rejected, const char* rejectLog, const char* rejectText, int flags,
                            SMControlHostInfo& host, Setter set, Lookup logFailure, const char* failText) {
    return keyedLookup(
        fn, rejected, rejectLog, rejectText,
        [&] {
            set(host);
            return getControlHostInfo(flags, host) ? 1 : 0;
        },
        logFailure, failText);
}

int KXMMSnapAPI::getControlHostInfoByHostName(const char* hostName, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostInfoByHostName";
    return lookupHost(
        fn, hostName == nullptr, "Empty hostname specified.", "Empty hostname specified.", kKeyHostName, host,
        [&](SMControlHostInfo& h) { h.setSMHostName(hostName); },
        [&] { event().DebugLvl(fn, 0, "Unable to get control host information for hostname [%s].", hostName); },
        "Unable to get control host information by hostname.");
}

int KXMMSnapAPI::getControlHostInfoByArrayId(const char* arrayId, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostInfoByArrayId";
    return lookupHost(
        fn, arrayId == nullptr, "Invalid arrayId specified.", "Invalid ArrayId specified.", kKeyArrayId, host,
        [&](SMControlHostInfo& h) { h.setSMArrayId(arrayId); },
        [&] { event().DebugLvl(fn, 0, "Unable to get control host information for arrayId [%s].", arrayId); },
        "Unable to get control host information for ArrayId.");
}

int KXMMSnapAPI::getControlHostByControlHostId(int controlHostId, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostByControlHostId";
    return lookupHost(
        fn, controlHostId == 0, "Invalid controlhostid specified.", "Invalid controlhostid specified.",
        kKeyControlHostId, host, [&](SMControlHostInfo& h) { h.setControlHostId(controlHostId); },
        [&] {
            event().DebugLvl(fn, 0, "Unable to get control host information for controlhostid [%d].", controlHostId);
        },
        "Unable to get control host information for ControlHostId.");
}

int KXMMSnapAPI::getControlHostByClientId(int clientId, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostByClientId";
    return lookupHost(
        fn, clientId == 0, "Invalid clientId specified.", "Invalid clientId specified.", kKeyClientId, host,
        [&](SMControlHostInfo& h) { h.setControlHostId(clientId); },
        [&] { event().DebugLvl(fn, 0, "Unable to get control host information for clientId [%d].", clientId); },
        "Unable to get control host information for clientId.");
}

int KXMMSnapAPI::getControlHostByClientName(const char* clientName, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostByClientName";
    return lookupHost(
        fn, clientName == nullptr || *clientName == '\0', "Empty clientName specified.", "Empty clientName specified.",
        kKeyClientName, host, [&](SMControlHostInfo& h) { h.setSMHostName(clientName); },
        [&] { event().DebugLvl(fn, 0, "Unable to get control host information for clientName [%s].", clientName); },
        "Unable to get control host information by clientName.");
}

int KXMMSnapAPI::getClientIdByControlHostId(int controlHostId, int& clientId) {
    static const char* const fn = "KXMMSnapAPI::getClientIdByControlHostId";
    clientId = 0;
    SMControlHostInfo host;
    const int result = lookupHost(
        fn, controlHostId == 0, "Invalid controlHostId specified.", "Invalid controlHostId specified.",
        kClientIdOfControlHostId, host, [&](SMControlHostInfo& h) { h.setControlHostId(controlHostId); },
        [&] { event().DebugLvl(fn, 0, "Unable to get ClientId for controlHostId [%d].", controlHostId); },
        "Unable to get ClientId for controlHostId.");
    if (result == 1) {
        clientId = host.getSnapShotEngineId();
    }
    return result;
}

int KXMMSnapAPI::getClientIdByControlHostName(const char* controlHostName, int& clientId) {
    static const char* const fn = "KXMMSnapAPI::getClientIdByControlHostName";
    clientId = 0;
    SMControlHostInfo host;
    const int result = lookupHost(
        fn, controlHostName == nullptr || *controlHostName == '\0', "Empty controlHostName specified.",
        "Empty controlHostName specified.", kClientIdOfHostName, host,
        [&](SMControlHostInfo& h) { h.setSMHostName(controlHostName); },
        [&] { event().DebugLvl(fn, 0, "Unable to get ClientId for controlHostName [%s].", controlHostName); },
        "Unable to get ClientId for controlHostName.");
    if (result == 1) {
        clientId = host.getSnapShotEngineId();
    }
    return result;
}

// The control host `id` with its configuration values into `host`, which carries the id and the reserve
// fields to send; 0 after a failure already set (an id of 0 is refused before any exchange).
int KXMMSnapAPI::fetchArrayConfig(const char* fn, int id, SMControlHostInfo& host) {
    return lookupHost(
        fn, id == 0, "Invalid ArrayId/ControlHostId passed.", "Invalid ArrayId/ControlHostId passed.",
        kWithConfiguration, host, [](SMControlHostInfo&) {},
        [&] { event().DebugLvl(fn, 0, "Unable to get control host information for ArrayId/ControlHostId[%d].", id); },
        "Unable to get control host information for ArrayId/ControlHostId.");
}

template <class V>
int KXMMSnapAPI::arrayConfigValue(const char* fn, int id, const std::string& key, V& value,
                                  bool (SMControlHostInfo::*read)(const std::string&, V&) const) {
    // The configuration is read into texts after the step.
    return withoutThrowing(fn, 0, [&] {
        SMControlHostInfo host;
        host.setControlHostId(id);
        host.setReserveField1(0);
        host.setReserveField2(0);
        if (fetchArrayConfig(fn, id, host) == 0) {
            return 0;
        }
        if (!(host.*read)(key, value)) {
            event().DebugLvl(fn, 0, "Unable to get control array config[%s] for ArrayId/ControlHostId[%d].",
                              key.c_str(), id);
            if (m_errCode == 0) {
                m_errCode = 60320;
            }
            copyField(m_errString, "Unable to get array config for ArrayId/ControlHostId.");
            return 0;
        }
        return 1;
    });
}

int KXMMSnapAPI::getArrayConfigValueInt(int id, const std::string& key, int& value) {
    return arrayConfigValue("KXMMSnapAPI::getArrayConfigValueInt", id, key, value,
                            &SMControlHostInfo::getArrayConfigValueInt);
}

int KXMMSnapAPI::getArrayConfigValueStr(int id, const std::string& key, std::string& value) {
    return arrayConfigValue("KXMMSnapAPI::getArrayConfigValueStr", id, key, value,
                            &SMControlHostInfo::getArrayConfigValueStr);
}

int KXMMSnapAPI::getArrayConfigs(int id, SMVolSnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::getArrayConfigs";
    // The configuration goes into the caller's record after the step.
    return withoutThrowing(fn, 0, [&] {
        SMControlHostInfo fetched;
        fetched.setControlHostId(id);
        if (!info.getVolumes().empty()) {
            fetched.setReserveField1(info.getVolumes().front().getCopyId());
            fetched.setReserveField2(info.getVolumes().front().getAppId());
        }
        if (fetchArrayConfig(fn, id, fetched) == 0) {
            return 0;
        }
        addArrayMetaData(info, id, fetched.getReserveFieldStr());
        takeNetAppAddress(info, id, fetched.getSMHostIP());
        return 1;
    });
}

int KXMMSnapAPI::getArrayConfigs(SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getArrayConfigs";
    // The reserve fields travel as the caller set them.
    return fetchArrayConfig(fn, host.getControlHostId(), host);
}
