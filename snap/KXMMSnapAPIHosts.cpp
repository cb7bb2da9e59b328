// Control hosts and array configuration values.

#include <string>

#include "session/KXMMExchange.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/KXMMSnapFrame.h"
#include "snap/MMSnapHostRecords.h"

namespace {
// Looks up control hosts, and the array configuration that comes with them, through exchanges with
// the VazerUvadavi Service. The lookups of a single host meet in getControlHostInfo: the caller
// stores its key in a field of an SMControlHostInfo, a flag says which field is the key, and the
// answer is assigned over that record. fetchArrayConfig asks the same way with the configuration
// flag, and the value readers and both getArrayConfigs build on it. The list of hosts has its own
// exchange. Each operation sets the class's code to 0 as it starts, so a caller reads code and
// text before the next call.
constexpr int kKeyControlHostId = 0x1;
constexpr int kKeyHostName = 0x8;
constexpr int kKeyArrayId = 0x200;
// Says how to ask, not by which key: getControlHostInfo opens its exchange as kStandard instead of
// kShortCut when this bit is set. No other flag here contains it (0x2001 & 0x400 is 0), so the
// lookups below go by kShortCut.
constexpr int kAskOnCentralServer = 0x400;
constexpr int kKeyClientId = 0x800;
constexpr int kKeyClientName = 0x1000;
// The configuration is asked for by control host id, so the bit of that key is part of the flag:
// 0x2000 | 0x1 gives 0x2001.
constexpr int kWithConfiguration = 0x2000 | kKeyControlHostId;
constexpr int kClientIdOfControlHostId = 0x4000;
constexpr int kClientIdOfHostName = 0x8000;
constexpr int kMetaDataArrayInfo = 45;
constexpr int kRefTypeControlHost = 5;

// The array configuration of control host `id` joins the record's metadata, unless it is there already.
void addArrayMetaData(SMVolSnapInfo& info, int id, const std::string& configuration) {
    for (const SMMetaDataInfo& m : info.getMetaData()) {
        // All three have to match, since the record can hold other metadata and the configurations
        // of other control hosts. An entry found here keeps its old configuration even when the
        // new one differs.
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
        // The mask is 0x28 and one of its bits is enough: flags 0x21 leave 0x20 and pass, flags
        // 0x11 leave 0 and do not. The loop goes on after a match, so several records with the
        // same id all take the address.
        if (h.getControlHostId() == id && h.getSnapVendorName() == "NetApp" &&
            (h.getSMHostFlags() & (0x8 | 0x20)) != 0) {
            h.setSMHostIP(address);
        }
    }
}
}  // namespace

// The whole of `host` is converted into the query, so the key has to be in the field that
// validFlags names before the call. When the exchange fails or is refused, `host` keeps what the
// caller put there.
bool KXMMSnapAPI::getControlHostInfo(int validFlags, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostInfo";
    return snapOperation(fn, false, [&] {
        const char* clientName = loggedClientName(fn);
        KXMMExchange ex(*this, MM_SM_GET_CONTROL_HOST_INFO_REQ, MM_SM_GET_CONTROL_HOST_INFO_RESP,
                        (validFlags & kAskOnCentralServer) != 0 ? kStandard : kShortCut);
        // Declared after `ex` and therefore destroyed before it: the query's texts are freed while
        // the request still exists, on the early return as well.
        const auto held = releasedAtEnd(ex.req, [](MM_SMGetControlHostInfoReq& r) {
            MMMsgSnapWrapper::freeXDRStruct(r.query);
            MMMsgSnapWrapper::freeXDRReservedStr(r.reservedText);
        });
        // A query without this machine's name would be answered for another client.
        if (!textCopied(ex.req.reservedText, clientName)) {
            return false;
        }
        ex.req.validFlags = validFlags;
        bool failed = false;
        // With the short cut taken nothing is sent and `host` stays as the caller filled it, so
        // the id it came with is what the check at the end sees: a lookup by control host id 7
        // passes on 7 > 0.
        if (!ex.shortCutTaken()) {
            (void)host.fillXDRStruct(ex.req.query);  // the service reads what it can of it
            failed = ex.run() != 0;
            if (failed) {
                // The log line goes by answered(), as failRun does for the code, so both tell the
                // same kind of failure: no answer at all, or an answer that refuses.
                event().DebugLvl(fn, 0,
                                 ex.answered() ? "Failed to get Control Host Info request with validFlags [%d]."
                                               : "Failed to send request or receive response from VazerUvadavi "
                                                 "Service for Get Control Host Info request with validFlags [%d].",
                                 validFlags);
                failRun(ex,
                        "Failed to send request or receive response from VazerUvadavi Service for Get Control Host "
                        "Info request.",
                        "Failed to get Control Host Info from VazerUvadavi.");
            } else {
                host = ex.resp.info;
            }
        }
        // The control host id decides.
        return lookupFound(fn, failed, host.getControlHostId() > 0, "Failed to retrieve Array Info");
    });
}

// Returns 1 for an empty list too, so the return value, not the list's size, tells a failure from
// a service that knows no such host. A null vendorName counts as an empty one and asks for every
// vendor.
int KXMMSnapAPI::getControlHostList(std::vector<SMControlHostInfo>& list, const char* vendorName) {
    static const char* const fn = "KXMMSnapAPI::getControlHostList";
    return snapOperation(fn, 0, [&] {
        // Cleared before anything can fail, so that a failed call leaves no entries of an earlier
        // one behind.
        list.clear();
        const char* vendor = vendorName ? vendorName : "";
        KXMMExchange ex(*this, MM_SM_GET_CONTROL_HOST_LIST_REQ, MM_SM_GET_CONTROL_HOST_LIST_RESP, kShortCut);
        const auto held =
            releasedAtEnd(ex.req, [](MM_SMGetControlHostListReq& r) { MMMsgSnapWrapper::freeString(r.vendorName); });
        // Nothing was asked, which counts as success with an empty list.
        if (ex.shortCutTaken()) {
            return 1;
        }
        // Without its vendor name the request would ask for the control hosts of every vendor.
        if (*vendor != '\0' && !textCopied(ex.req.vendorName, vendor)) {
            return 0;
        }
        // The list decides; a refused header leaves the service's error as the last error.
        (void)ex.run();
        // Tests answered() and not the result of run(): an answer with a refused header still goes
        // on to the count, and the entries it carries are delivered.
        if (!ex.answered()) {
            event().DebugLvl(fn, 0,
                             "Failed to send request or receive response from VazerUvadavi Service for Get Control "
                             "Host list request with snapEngineVendorName [%s].",
                             vendor);
            failRun(ex,
                    "Failed to send request or receive response from VazerUvadavi Service for Get Control Host list "
                    "request.");
            return 0;
        }
        if (listCount(ex.resp.entries) == 0) {
            event().DebugLvl(fn, 0, "No Control Host fetched - snapEngineVendorName [%s].", vendor);
            return 1;
        }
        return listAppended(fn, list, ex.resp.entries) ? 1 : 0;
    });
}

// The name goes into the record's host name field, and flag 0x8 makes that field the key. A null
// name returns before the record is touched.
int KXMMSnapAPI::getControlHostInfoByHostName(const char* hostName, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostInfoByHostName";
    return snapOperation(fn, 0, [&] {
        if (hostName == nullptr) {
            refuseInput(fn, "Empty hostname specified.");
            return 0;
        }
        host.setSMHostName(hostName);
        // This nested operation sets the class's code to 0 once more. Nothing is lost by that,
        // because no code has been set before it on this path.
        if (getControlHostInfo(kKeyHostName, host)) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get control host information for hostname [%s].", hostName);
        failLookup("Unable to get control host information by hostname.");
        return 0;
    });
}

// Same course as the lookup by host name, with the array id field as the key and flag 0x200.
int KXMMSnapAPI::getControlHostInfoByArrayId(const char* arrayId, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostInfoByArrayId";
    return snapOperation(fn, 0, [&] {
        if (arrayId == nullptr) {
            event().DebugLvl(fn, 0, "Invalid arrayId specified.");
            // Sets the class's code 103 and its text directly; fail() does not touch the session's
            // last error.
            fail(103, "Invalid ArrayId specified.");
            return 0;
        }
        host.setSMArrayId(arrayId);
        if (getControlHostInfo(kKeyArrayId, host)) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get control host information for arrayId [%s].", arrayId);
        failLookup("Unable to get control host information for ArrayId.");
        return 0;
    });
}

int KXMMSnapAPI::getControlHostByControlHostId(int controlHostId, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostByControlHostId";
    return snapOperation(fn, 0, [&] {
        // 0 cannot name a control host, as getControlHostInfo counts a result as found when its id
        // is above 0.
        if (controlHostId == 0) {
            refuseInput(fn, "Invalid controlhostid specified.");
            return 0;
        }
        host.setControlHostId(controlHostId);
        if (getControlHostInfo(kKeyControlHostId, host)) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get control host information for controlhostid [%d].", controlHostId);
        failLookup("Unable to get control host information for ControlHostId.");
        return 0;
    });
}

int KXMMSnapAPI::getControlHostByClientId(int clientId, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostByClientId";
    return snapOperation(fn, 0, [&] {
        if (clientId == 0) {
            refuseInput(fn, "Invalid clientId specified.");
            return 0;
        }
        // The client id travels in the control host id field, and flag 0x800 tells the two
        // meanings apart. After a failed exchange the field still holds the client id, so a caller
        // must not read it as a control host id then.
        host.setControlHostId(clientId);
        if (getControlHostInfo(kKeyClientId, host)) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get control host information for clientId [%d].", clientId);
        failLookup("Unable to get control host information for clientId.");
        return 0;
    });
}

int KXMMSnapAPI::getControlHostByClientName(const char* clientName, SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getControlHostByClientName";
    return snapOperation(fn, 0, [&] {
        // An empty name is refused here as well as null. The null test has to stand first, because
        // the second one reads through the pointer.
        if (clientName == nullptr || *clientName == '\0') {
            refuseInput(fn, "Empty clientName specified.");
            return 0;
        }
        host.setSMHostName(clientName);
        if (getControlHostInfo(kKeyClientName, host)) {
            return 1;
        }
        event().DebugLvl(fn, 0, "Unable to get control host information for clientName [%s].", clientName);
        failLookup("Unable to get control host information by clientName.");
        return 0;
    });
}

int KXMMSnapAPI::getClientIdByControlHostId(int controlHostId, int& clientId) {
    static const char* const fn = "KXMMSnapAPI::getClientIdByControlHostId";
    return snapOperation(fn, 0, [&] {
        // Set before the first check, so that each way of failing leaves the caller with 0 and not
        // with an older id.
        clientId = 0;
        if (controlHostId == 0) {
            refuseInput(fn, "Invalid controlHostId specified.");
            return 0;
        }
        SMControlHostInfo host;
        host.setControlHostId(controlHostId);
        if (!getControlHostInfo(kClientIdOfControlHostId, host)) {
            event().DebugLvl(fn, 0, "Unable to get ClientId for controlHostId [%d].", controlHostId);
            failLookup("Unable to get ClientId for controlHostId.");
            return 0;
        }
        // With flag 0x4000 the client id comes back in the snapshot engine id field. The lookup
        // was judged by the control host id, not by this value.
        clientId = host.getSnapShotEngineId();
        return 1;
    });
}

int KXMMSnapAPI::getClientIdByControlHostName(const char* controlHostName, int& clientId) {
    static const char* const fn = "KXMMSnapAPI::getClientIdByControlHostName";
    return snapOperation(fn, 0, [&] {
        clientId = 0;
        if (controlHostName == nullptr || *controlHostName == '\0') {
            refuseInput(fn, "Empty controlHostName specified.");
            return 0;
        }
        // A record of its own carries the name out and the answer back, so the caller sees nothing
        // of the control host but the client id.
        SMControlHostInfo host;
        host.setSMHostName(controlHostName);
        if (!getControlHostInfo(kClientIdOfHostName, host)) {
            event().DebugLvl(fn, 0, "Unable to get ClientId for controlHostName [%s].", controlHostName);
            failLookup("Unable to get ClientId for controlHostName.");
            return 0;
        }
        clientId = host.getSnapShotEngineId();
        return 1;
    });
}

// The control host `id` with its configuration values into `host`, which carries the id and the reserve
// fields to send. False after a failure set in the class's code and text (an id of 0 is refused before
// any exchange).
bool KXMMSnapAPI::fetchArrayConfig(const char* fn, int id, SMControlHostInfo& host) {
    return snapOperation(fn, false, [&] {
        // `id` serves this check and the log only; the query takes its id from `host`. A caller
        // has to pass the same number in both, as the three callers below do.
        if (id == 0) {
            refuseInput(fn, "Invalid ArrayId/ControlHostId passed.");
            return false;
        }
        if (getControlHostInfo(kWithConfiguration, host)) {
            return true;
        }
        event().DebugLvl(fn, 0, "Unable to get control host information for ArrayId/ControlHostId[%d].", id);
        failLookup("Unable to get control host information for ArrayId/ControlHostId.");
        return false;
    });
}

// Reads one configuration value of array `id`. `read` picks the getter and V is its result type,
// int or std::string, so both public readers share the fetch and the error handling. The whole
// configuration is fetched anew for each key.
template <class V>
bool KXMMSnapAPI::arrayConfigValue(const char* fn, int id, const std::string& key, V& value,
                                   bool (SMControlHostInfo::*read)(const std::string&, V&) const) {
    return snapOperation(fn, false, [&] {
        SMControlHostInfo host;
        host.setControlHostId(id);
        // No copy or application is meant here, so both reserve fields go out as 0, unlike in
        // getArrayConfigs, which can fill them from a volume.
        host.setReserveField1(0);
        host.setReserveField2(0);
        if (!fetchArrayConfig(fn, id, host)) {
            return false;
        }
        // Reached with a fetched host, so a false here concerns the key and not the array; the log
        // line therefore names both.
        if (!(host.*read)(key, value)) {
            event().DebugLvl(fn, 0, "Unable to get control array config[%s] for ArrayId/ControlHostId[%d].",
                             key.c_str(), id);
            failLookup("Unable to get array config for ArrayId/ControlHostId.");
            return false;
        }
        return true;
    });
}

int KXMMSnapAPI::getArrayConfigValueInt(int id, const std::string& key, int& value) {
    static const char* const fn = "KXMMSnapAPI::getArrayConfigValueInt";
    return arrayConfigValue(fn, id, key, value, &SMControlHostInfo::getArrayConfigValueInt) ? 1 : 0;
}

int KXMMSnapAPI::getArrayConfigValueStr(int id, const std::string& key, std::string& value) {
    static const char* const fn = "KXMMSnapAPI::getArrayConfigValueStr";
    return arrayConfigValue(fn, id, key, value, &SMControlHostInfo::getArrayConfigValueStr) ? 1 : 0;
}

int KXMMSnapAPI::getArrayConfigs(int id, SMVolSnapInfo& info) {
    static const char* const fn = "KXMMSnapAPI::getArrayConfigs";
    return snapOperation(fn, 0, [&] {
        SMControlHostInfo fetched;
        fetched.setControlHostId(id);
        // The first volume speaks for the whole record: its copy id and app id travel in the
        // reserve fields. The test is needed because front() of an empty list is undefined.
        // Without volumes the fields stay as the record's constructor left them.
        if (!info.getVolumes().empty()) {
            fetched.setReserveField1(info.getVolumes().front().getCopyId());
            fetched.setReserveField2(info.getVolumes().front().getAppId());
        }
        if (!fetchArrayConfig(fn, id, fetched)) {
            return 0;
        }
        // Both changes to `info` come after the fetch has succeeded, so a failed fetch leaves it
        // as it was. The address is taken even when the configuration was there already, since the
        // early return in addArrayMetaData ends only that function.
        addArrayMetaData(info, id, fetched.getReserveFieldStr());
        takeNetAppAddress(info, id, fetched.getSMHostIP());
        return 1;
    });
}

// The caller's own record is both question and answer: its id selects the array, and after success
// the answer has been assigned over it, reserve fields included.
int KXMMSnapAPI::getArrayConfigs(SMControlHostInfo& host) {
    static const char* const fn = "KXMMSnapAPI::getArrayConfigs";
    // The reserve fields travel as the caller set them.
    return fetchArrayConfig(fn, host.getControlHostId(), host) ? 1 : 0;
}
