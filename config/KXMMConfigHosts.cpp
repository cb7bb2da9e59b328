// Media-agent host lists and host administration, duplicate barcodes, storage-policy pairs, cost
// categories, and the lookups that hand the service's answer to the caller as a whole record.

#include <cstring>
#include <memory>
#include <new>

#include "config/KXMMConfig.h"
#include "session/KXMMExchange.h"

namespace {

int32_t entryCount(uint32_t count) { return static_cast<int32_t>(count); }

// Releases the location arrays of the first `count` entries and then the entry array.
void freeDuplicateBarcodes(MMDuplicateBarcodeInfo* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (list[i].locations.count != 0 && list[i].locations.items != nullptr) {
            delete[] list[i].locations.items;
            list[i].locations.items = nullptr;
        }
    }
    delete[] list;
}

// Releases the two texts of the first `count` entries, then the array, and clears the caller's pointer.
template <class Entry>
void releaseWithTexts(Entry*& list, int count) {
    for (int i = 0; i < count; ++i) {
        delete[] list[i].firstText;
        list[i].firstText = nullptr;
        delete[] list[i].secondText;
        list[i].secondText = nullptr;
    }
    delete[] list;
    list = nullptr;
}

}  // namespace

// ---- media-agent host lists and host administration ----

int KXMMconfig::resetMediaAgentList(const char* name, bool all) {
    KXMMExchange<MMresetMediaAgentReq, MMresetMediaAgentResp> ex(*this, MM_RESET_MEDIA_AGENT_REQ,
                                                                 MM_RESET_MEDIA_AGENT_RESP);
    if (name == nullptr) {
        return -1;
    }
    bool failed = false;
    std::unique_ptr<char[]> copy(dupText(*this, name, failed));
    if (failed) {
        return -1;
    }
    ex.req.name = copy.get();
    ex.req.all = all ? 1 : 0;
    return ex.run();
}

int KXMMconfig::resetMediaAgent(const char* name) { return resetMediaAgentList(name, false); }

int KXMMconfig::resetAllMediaAgents() { return resetMediaAgentList("All", true); }

// The host lists: an empty answer sets the count to 0 and leaves the caller's list pointer alone;
// entries copied before a failed header check stay with the caller.
template <class Req, class Resp, class Entry>
int KXMMconfig::getAgentList(unsigned long requestType, unsigned long responseType, bool shortCut, Entry*& list,
                             int& count) {
    KXMMExchange<Req, Resp> ex(*this, requestType, responseType, {.shortCut = shortCut});
    ex.req.value = 0;
    if (ex.exchange() != 0) {
        return -1;
    }
    const MMList<Entry>& wire = ex.resp.agents;
    int32_t n = entryCount(wire.count);
    if (n <= 0 || wire.items == nullptr) {
        count = 0;
    } else {
        count = n;
        if (!copyListOut(*this, wire.items, static_cast<uint32_t>(n), list)) {
            count = 0;
            return -1;
        }
    }
    return ex.checkHeader();
}

int KXMMconfig::getMediaAgentList(MMMediaAgentInfoStruct*& list, int& count) {
    return getAgentList<MMGetMediaAgentListReq, MMGetMediaAgentListResp>(
        MM_GET_MEDIA_AGENT_LIST_REQ, MM_GET_MEDIA_AGENT_LIST_RESP, false, list, count);
}

// The library, drive and RSM agent lists are the media-agent list.
int KXMMconfig::getLibraryAgentList(MMMediaAgentInfoStruct*& list, int& count) {
    return getMediaAgentList(list, count);
}

int KXMMconfig::getDriveAgentList(MMMediaAgentInfoStruct*& list, int& count) { return getMediaAgentList(list, count); }

int KXMMconfig::getRsmAgentList(MMMediaAgentInfoStruct*& list, int& count) { return getMediaAgentList(list, count); }

int KXMMconfig::getMediaAgentListEx(MMMediaAgentInfoExStruct*& list, int& count) {
    return getAgentList<MMGetMediaAgentListExReq, MMGetMediaAgentListExResp>(
        MM_GET_MEDIA_AGENT_LIST_EX_REQ, MM_GET_MEDIA_AGENT_LIST_EX_RESP, true, list, count);
}

void KXMMconfig::deleteMediaAgentList(MMMediaAgentInfoStruct*& list) {
    delete[] list;
    list = nullptr;
}

void KXMMconfig::deleteMediaAgentListEx(MMMediaAgentInfoExStruct*& list) {
    delete[] list;
    list = nullptr;
}

int KXMMconfig::changeHostState(int hostId, int state) {
    KXMMExchange<MMChangeHostStateReq, MMChangeHostStateResp> ex(*this, MM_CHANGE_HOST_STATE_REQ,
                                                                 MM_CHANGE_HOST_STATE_RESP);
    ex.req.hostId = hostId;
    ex.req.state = state;
    return ex.run();
}

int KXMMconfig::enableHost(int hostId) { return changeHostState(hostId, 1); }

int KXMMconfig::disableHost(int hostId) { return changeHostState(hostId, 0); }

// Adding and deleting a host: the answer's host type is kept whatever its header says.
template <class Req, class Resp>
int KXMMconfig::hostAdministration(unsigned long requestType, unsigned long responseType, int value,
                                   const char* hostName) {
    if (hostName == nullptr || strnlen(hostName, sizeof(Req::hostName)) >= sizeof(Req::hostName)) {
        return -1;
    }
    KXMMExchange<Req, Resp> ex(*this, requestType, responseType);
    ex.req.value = value;
    copyField(ex.req.hostName, hostName);
    if (ex.exchange() != 0) {
        return -1;
    }
    m_hostType = ex.resp.hostType;
    return ex.checkHeader();
}

int KXMMconfig::addAgent(int value, const char* hostName) {
    return hostAdministration<MMAddHostReq, MMAddHostResp>(MM_ADD_HOST_REQ, MM_ADD_HOST_RESP, value, hostName);
}

int KXMMconfig::deleteAgent(int value, const char* hostName) {
    return hostAdministration<MMDeleteHostReq, MMDeleteHostResp>(MM_DELETE_HOST_REQ, MM_DELETE_HOST_RESP, value,
                                                                 hostName);
}

extern "C" int addAgent(int platformType, int value, char* hostName) {
    KXMMconfig config(platformType);
    return config.addAgent(value, hostName);
}

extern "C" int deleteAgent(int platformType, int value, char* hostName) {
    KXMMconfig config(platformType);
    return config.deleteAgent(value, hostName);
}

// ---- duplicate barcodes ----

int KXMMconfig::getDuplicateBarcodeList(MMDuplicateBarcodeInfo*& list, int& count) {
    KXMMExchange<MMGetDuplicateBarcodeListReq, MMGetDuplicateBarcodeListResp> ex(
        *this, MM_GET_DUPLICATE_BARCODE_LIST_REQ, MM_GET_DUPLICATE_BARCODE_LIST_RESP);
    if (ex.exchange() != 0) {
        return -1;
    }
    const MMList<MMDuplicateBarcodeInfo>& wire = ex.resp.barcodes;
    int32_t n = entryCount(wire.count);
    m_duplicateBarcodeCount = (n > 0 && wire.items != nullptr) ? n : 0;
    if (m_duplicateBarcodeCount > 0) {
        bool failed = false;
        MMDuplicateBarcodeInfo* copy = nullptr;
        bool copied = copyListOut(
            *this, wire.items, static_cast<uint32_t>(m_duplicateBarcodeCount), copy,
            [&](MMDuplicateBarcodeInfo& out, const MMDuplicateBarcodeInfo& in) {
                copyField(out.barcode, in.barcode);
                if (failed || in.locations.count == 0 || in.locations.items == nullptr) {
                    return;
                }
                if (!copyListOut(*this, in.locations.items, in.locations.count, out.locations.items)) {
                    failed = true;
                    return;
                }
                out.locations.count = in.locations.count;
            });
        if (!copied || failed) {
            if (copied) {
                freeDuplicateBarcodes(copy, m_duplicateBarcodeCount);
            }
            list = nullptr;
            count = 0;
            m_duplicateBarcodeCount = 0;
            return -1;
        }
        list = copy;
    }
    int result = ex.checkHeader();
    count = m_duplicateBarcodeCount;
    return result;
}

int KXMMconfig::deleteDuplicateBarcodeList(MMDuplicateBarcodeInfo*& list) {
    if (list == nullptr || m_duplicateBarcodeCount < 1) {
        return 0;
    }
    freeDuplicateBarcodes(list, m_duplicateBarcodeCount);
    list = nullptr;
    m_duplicateBarcodeCount = 0;
    return 0;
}

// ---- storage-policy pairs and cost categories ----

int KXMMconfig::getStoragePolicPair(int libraryId, int drivePoolId, MMStoragePolicyPair*& list, int& count) {
    list = nullptr;
    count = 0;
    KXMMExchange<MMGetStoragePolicyPairReq, MMGetStoragePolicyPairResp> ex(*this, MM_GET_STORAGE_POLICY_PAIR_REQ,
                                                                           MM_GET_STORAGE_POLICY_PAIR_RESP);
    ex.req.libraryId = libraryId;
    ex.req.drivePoolId = drivePoolId;
    if (ex.exchange() != 0) {
        return -1;
    }
    const MMList<MMStoragePolicyPair>& wire = ex.resp.pairs;
    int32_t n = entryCount(wire.count);
    if (n > 0 && wire.items != nullptr) {
        bool failed = false;
        // Each text gets a copy of its own; an absent or empty text stays null.
        auto copyText = [&](const char* text) -> char* {
            return (failed || text == nullptr || *text == '\0') ? nullptr : dupText(*this, text, failed);
        };
        MMStoragePolicyPair* copy = nullptr;
        if (!copyListOut(*this, wire.items, static_cast<uint32_t>(n), copy,
                         [&](MMStoragePolicyPair& out, const MMStoragePolicyPair& in) {
                             out.firstId = in.firstId;
                             out.secondId = in.secondId;
                             out.firstText = copyText(in.firstText);
                             out.secondText = copyText(in.secondText);
                         })) {
            return -1;
        }
        if (failed) {
            deleteStoragePolicPair(copy, n);
            return -1;
        }
        list = copy;
        count = n;
    }
    return ex.checkHeader();
}

int KXMMconfig::getStoragePolicPairForLib(int libraryId, MMStoragePolicyPair*& list, int& count) {
    return getStoragePolicPair(libraryId, -1, list, count);
}

int KXMMconfig::getStoragePolicPairForDrivePool(int drivePoolId, MMStoragePolicyPair*& list, int& count) {
    return getStoragePolicPair(-1, drivePoolId, list, count);
}

int KXMMconfig::deleteStoragePolicPair(MMStoragePolicyPair*& list, int count) {
    if (count < 1 || list == nullptr) {
        return 0;
    }
    releaseWithTexts(list, count);
    return 0;
}

void KXMMconfig::deleteCostCategory(MMCostCategoryInfo*& list, int count) {
    if (list != nullptr) {
        releaseWithTexts(list, count);
    }
}

// ---- LD configuration, disk-array vendors, configuration parameters, appliance type ----

void KXMMconfig::releaseKeptRecord(void* record, unsigned long size, unsigned long responseType) {
    CKxNetwork* network = m_session ? m_session->getSessionPtr() : nullptr;
    if (network == nullptr) {
        return;
    }
    // The caller's record was received: it goes back to the transport whatever the session's last
    // error has become since.
    kxsDatabuf_v2 buffer;
    buffer.setExternalBuffer(static_cast<char*>(record), size);
    network->FreeReceivedMessage(responseType, buffer);
}

namespace {

// Heap copies of the media agents' names for one request, released when the request is done.
class MediaAgentNames {
public:
    ~MediaAgentNames() {
        for (size_t i = 0; i < m_count; ++i) {
            delete[] m_items[i].name;
        }
        delete[] m_items;
    }
    bool fill(KXMMbase& api, const std::vector<std::string>& names) {
        if (names.empty()) {
            return true;
        }
        m_items = new (std::nothrow) MMConfigMANameStruct[names.size()]();
        if (m_items == nullptr) {
            api.reportNoMemory();
            return false;
        }
        m_count = names.size();
        for (size_t i = 0; i < m_count; ++i) {
            bool failed = false;
            m_items[i].name = dupText(api, names[i].c_str(), failed);
            if (failed) {
                return false;
            }
        }
        return true;
    }
    MMList<MMConfigMANameStruct> list() const { return {static_cast<uint32_t>(m_count), m_items}; }

private:
    MMConfigMANameStruct* m_items = nullptr;
    size_t m_count = 0;
};

// A lookup whose whole answer the caller reads. A failed exchange leaves the record zeroed (whatever a
// wrong reply wrote into it is released first) and keeps the exchange's error; otherwise the header is
// checked, and the record is either kept for the caller's release or released by the exchange.
template <class Req, class Resp>
int lookupInto(KXMMExchange<Req, Resp>& ex, bool keepForCaller) {
    if (ex.exchange() != 0) {
        ex.release();
        kxmm_detail::zero(ex.resp);
        return -1;
    }
    if (keepForCaller) {
        ex.keep();
    }
    return ex.checkHeader();
}

}  // namespace

int KXMMconfig::getInfoForLDConfig(const std::vector<std::string>& mediaAgents, int value,
                                   MMGetInfoForLDConfig70Resp& resp) {
    KXMMExchange<MMGetInfoForLDConfig70Req, MMGetInfoForLDConfig70Resp> ex(
        *this, MM_GET_INFO_FOR_LD_CONFIG_REQ, MM_GET_INFO_FOR_LD_CONFIG_RESP, {.shortCut = true}, &resp);
    if (ex.shortCutTaken()) {
        return 0;
    }
    MediaAgentNames names;
    if (!names.fill(*this, mediaAgents)) {
        return -1;
    }
    ex.req.mediaAgents = names.list();
    ex.req.value = value;
    // The caller reads the record and gives it back to freeMMGetInfoForLDConfig70Resp.
    return lookupInto(ex, true);
}

void KXMMconfig::freeMMGetInfoForLDConfig70Resp(MMGetInfoForLDConfig70Resp& resp) {
    if (isCentralServer()) {
        return;
    }
    releaseKeptRecord(&resp, sizeof(resp), MM_GET_INFO_FOR_LD_CONFIG_RESP);
}

int KXMMconfig::getMaxEntityIdForLDConfig(int value, MMGetMaxEntityIdForLDConfigResp& resp) {
    KXMMExchange<MMGetMaxEntityIdForLDConfigReq, MMGetMaxEntityIdForLDConfigResp> ex(
        *this, MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_REQ, MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_RESP, {.shortCut = true},
        &resp);
    ex.req.value = value;
    // Nothing in the record needs the caller's release: it goes back to the transport once checked.
    return lookupInto(ex, false);
}

int KXMMconfig::getDiskArrayVendorInfo(MMConfigGetDiskArrayVendorInfoResp& resp) {
    KXMMExchange<MMConfigGetDiskArrayVendorInfoReq, MMConfigGetDiskArrayVendorInfoResp> ex(
        *this, MM_GET_DISK_ARRAY_VENDOR_INFO_REQ, MM_GET_DISK_ARRAY_VENDOR_INFO_RESP, {.shortCut = true}, &resp);
    // The caller reads the vendors and gives the record back to freeMMGetDiskArrayVendorInfo.
    return lookupInto(ex, true);
}

void KXMMconfig::freeMMGetDiskArrayVendorInfo(MMConfigGetDiskArrayVendorInfoResp& resp) {
    if (isCentralServer()) {
        return;
    }
    MMList<MMDiskArrayVendorInfo>& vendors = resp.vendors;
    if (vendors.items != nullptr && vendors.count != 0) {
        for (uint32_t i = 0; i < vendors.count; ++i) {
            delete[] vendors.items[i].extraData;
            vendors.items[i].extraData = nullptr;
        }
        delete[] vendors.items;
        vendors.items = nullptr;
        vendors.count = 0;
    }
    releaseKeptRecord(&resp, sizeof(resp), MM_GET_DISK_ARRAY_VENDOR_INFO_RESP);
}

int KXMMconfig::getMMConfigsParam(const char* name, MMConfigsParam& param) {
    param = MMConfigsParam();
    if (name == nullptr) {
        return -1;
    }
    KXMMExchange<MMGetMMConfigsParamReq, MMGetMMConfigsParamResp> ex(*this, MM_GET_MM_CONFIGS_PARAM_REQ,
                                                                     MM_GET_MM_CONFIGS_PARAM_RESP, {.shortCut = true});
    copyField(ex.req.name, name);
    int result = lookupInto(ex, false);
    // Also after a failed check; zeros after a failed exchange or the short cut.
    param = ex.resp.param;
    return result;
}

int KXMMconfig::setScaleOutAppliaceType(std::string machineName, int applianceType) {
    KXMMOneWay<MMSetScaleOutApplianceTypeReq> ow(*this, MM_SET_SCALE_OUT_APPLIANCE_TYPE, SessionLock::None);
    ow.stamp();
    copyField(ow.rec.machineName, machineName.c_str());
    ow.rec.applianceType = applianceType;
    return ow.send();
}
