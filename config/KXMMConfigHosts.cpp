// Media-agent host lists and host administration, duplicate barcodes, storage-policy pairs, cost
// categories, and the lookups that hand the service's answer to the caller as a whole record.

#include <cstring>
#include <memory>

#include "config/KXMMConfig.h"
#include "session/KXMMExchange.h"
#include "session/KXMMKeptReply.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/MMMessageTypes.h"

namespace {

// Releases the location arrays of the first `count` duplicate-barcode entries (not the entry array).
void releaseLocations(MMDuplicateBarcodeInfo* list, int count) {
    for (int i = 0; i < count; ++i) {
        delete[] list[i].locations.items;
        list[i].locations = {};
    }
}

// Releases the two texts of the first `count` entries (not the entry array).
template <class Entry>
void releaseTexts(Entry* list, int count) {
    for (int i = 0; i < count; ++i) {
        delete[] list[i].firstText;
        list[i].firstText = nullptr;
        delete[] list[i].secondText;
        list[i].secondText = nullptr;
    }
}

// A place of a duplicate barcode, copied whole: every text terminated in its last byte.
void copyLocation(MMPCLInfo& out, const MMPCLInfo& in) {
    out = in;
    terminateFields(out, &MMPCLInfo::text1, &MMPCLInfo::text2, &MMPCLInfo::text3, &MMPCLInfo::text4);
}

// Releases the name copies of a request's media-agent entries (not the entry array).
void releaseNames(MMConfigMANameStruct* list, int count) {
    for (int i = 0; i < count; ++i) {
        delete[] list[i].name;
        list[i].name = nullptr;
    }
}

// A media-agent host entry, copied whole: its name terminated in its last byte.
template <class Entry>
void copyAgent(Entry& out, const Entry& in) {
    out = in;
    terminateFields(out, &Entry::name);
}

}  // namespace

// ---- media-agent host lists and host administration ----

int KXMMconfig::resetMediaAgentList(const char* name, bool all) {
    KXMMExchange ex(*this, MM_RESET_MEDIA_AGENT_REQ, MM_RESET_MEDIA_AGENT_RESP);
    if (name == nullptr) {
        refuseArgument("resetMediaAgentList", "the name is null");
        return -1;
    }
    std::unique_ptr<char[]> copy;
    if (!dupText(*this, name, copy, NoMemory::EventAndError)) {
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
int KXMMconfig::getAgentList(MMMessage<Req> requestType, MMMessage<Resp> responseType, ExchangeOptions options,
                             Entry*& list, int& count) {
    KXMMExchange ex(*this, requestType, responseType, options);
    ex.req.value = 0;
    return ex.runCopyingFirst([&] {
        Entry* copied = nullptr;
        const bool copiedAll =
            copyListAnswer(*this, ex.resp.agents, copied, count, copyAgent<Entry>, NoMemory::EventAndError);
        if (copied != nullptr || !copiedAll) {
            list = copied;
        }
        return copiedAll;
    });
}

int KXMMconfig::getMediaAgentList(MMMediaAgentInfoStruct*& list, int& count) {
    return getAgentList(MM_GET_MEDIA_AGENT_LIST_REQ, MM_GET_MEDIA_AGENT_LIST_RESP, kStandard, list, count);
}

// The library, drive and RSM agent lists are the media-agent list.
int KXMMconfig::getLibraryAgentList(MMMediaAgentInfoStruct*& list, int& count) {
    return getMediaAgentList(list, count);
}

int KXMMconfig::getDriveAgentList(MMMediaAgentInfoStruct*& list, int& count) { return getMediaAgentList(list, count); }

int KXMMconfig::getRsmAgentList(MMMediaAgentInfoStruct*& list, int& count) { return getMediaAgentList(list, count); }

int KXMMconfig::getMediaAgentListEx(MMMediaAgentInfoExStruct*& list, int& count) {
    return getAgentList(MM_GET_MEDIA_AGENT_LIST_EX_REQ, MM_GET_MEDIA_AGENT_LIST_EX_RESP, kShortCutStamped, list, count);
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
    KXMMExchange ex(*this, MM_CHANGE_HOST_STATE_REQ, MM_CHANGE_HOST_STATE_RESP);
    ex.req.hostId = hostId;
    ex.req.state = state;
    return ex.run();
}

int KXMMconfig::enableHost(int hostId) { return changeHostState(hostId, 1); }

int KXMMconfig::disableHost(int hostId) { return changeHostState(hostId, 0); }

// Adding and deleting a host: the answer's host type is kept whatever its header says.
template <class Req, class Resp>
int KXMMconfig::hostAdministration(const char* operation, MMMessage<Req> requestType, MMMessage<Resp> responseType,
                                   int value, const char* hostName) {
    if (hostName == nullptr || strnlen(hostName, sizeof(Req::hostName)) >= sizeof(Req::hostName)) {
        refuseArgument(operation, "the host name is null or too long");
        return -1;
    }
    KXMMExchange ex(*this, requestType, responseType);
    ex.req.value = value;
    copyField(ex.req.hostName, hostName);
    return ex.runCopyingFirst([&] { m_hostType = ex.resp.hostType; });
}

int KXMMconfig::addAgent(int value, const char* hostName) {
    return hostAdministration("addAgent", MM_ADD_HOST_REQ, MM_ADD_HOST_RESP, value, hostName);
}

int KXMMconfig::deleteAgent(int value, const char* hostName) {
    return hostAdministration("deleteAgent", MM_DELETE_HOST_REQ, MM_DELETE_HOST_RESP, value, hostName);
}

namespace {
// Runs `call` on a configuration object of its own, built here: -1, with the out-of-memory event, when
// it cannot be built for want of memory (no exception leaves an entry point).
template <class Call>
int onOwnConfig(int platformType, Call call) {
    return callOnTemporaryObject<KXMMconfig>(-1, call, platformType);
}
}  // namespace

extern "C" int addAgent(int platformType, int value, char* hostName) {
    return onOwnConfig(platformType, [&](KXMMconfig& config) { return config.addAgent(value, hostName); });
}

extern "C" int deleteAgent(int platformType, int value, char* hostName) {
    return onOwnConfig(platformType, [&](KXMMconfig& config) { return config.deleteAgent(value, hostName); });
}

// ---- duplicate barcodes ----

int KXMMconfig::getDuplicateBarcodeList(MMDuplicateBarcodeInfo*& list, int& count) {
    KXMMExchange ex(*this, MM_GET_DUPLICATE_BARCODE_LIST_REQ, MM_GET_DUPLICATE_BARCODE_LIST_RESP);
    auto copyBarcode = [this](MMDuplicateBarcodeInfo& out, const MMDuplicateBarcodeInfo& in) {
        copyField(out.barcode, in.barcode);
        return copyListAnswer(*this, in.locations, out.locations, copyLocation, NoMemory::EventAndError);
    };
    // Entries copied before a failed header check stay with the caller, with their count.
    return ex.runCopyingFirst([&] {
        MMDuplicateBarcodeInfo* copied = nullptr;
        const bool copiedAll = copyListAnswer(*this, ex.resp.barcodes, copied, m_duplicateBarcodeCount, copyBarcode,
                                              NoMemory::EventAndError, {.release = releaseLocations});
        count = m_duplicateBarcodeCount;
        if (copied != nullptr || !copiedAll) {
            list = copied;
        }
        return copiedAll;
    });
}

int KXMMconfig::deleteDuplicateBarcodeList(MMDuplicateBarcodeInfo*& list) {
    if (list == nullptr || m_duplicateBarcodeCount < 1) {
        return 0;
    }
    releaseLocations(list, m_duplicateBarcodeCount);
    delete[] list;
    list = nullptr;
    m_duplicateBarcodeCount = 0;
    return 0;
}

// ---- storage-policy pairs and cost categories ----

int KXMMconfig::getStoragePolicPair(int libraryId, int drivePoolId, MMStoragePolicyPair*& list, int& count) {
    list = nullptr;
    count = 0;
    KXMMExchange ex(*this, MM_GET_STORAGE_POLICY_PAIR_REQ, MM_GET_STORAGE_POLICY_PAIR_RESP);
    ex.req.libraryId = libraryId;
    ex.req.drivePoolId = drivePoolId;
    // Each text gets a copy of its own; an absent or empty text stays null. The 64-bit value stays 0.
    auto copyPair = [this](MMStoragePolicyPair& out, const MMStoragePolicyPair& in) {
        out.firstId = in.firstId;
        out.secondId = in.secondId;
        bool failed = false;
        for (auto text : {&MMStoragePolicyPair::firstText, &MMStoragePolicyPair::secondText}) {
            if (!failed && in.*text != nullptr && *(in.*text) != '\0') {
                out.*text = dupText(*this, in.*text, failed, NoMemory::EventAndError);
            }
        }
        return !failed;
    };
    // Entries copied before a failed header check stay with the caller.
    return ex.runCopyingFirst([&] {
        return copyListAnswer(*this, ex.resp.pairs, list, count, copyPair, NoMemory::EventAndError,
                              {.release = releaseTexts<MMStoragePolicyPair>});
    });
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
    releaseTexts(list, count);
    delete[] list;
    list = nullptr;
    return 0;
}

void KXMMconfig::deleteCostCategory(MMCostCategoryInfo*& list, int count) {
    if (list != nullptr) {
        releaseTexts(list, count);
        delete[] list;
        list = nullptr;
    }
}

// ---- LD configuration, disk-array vendors, configuration parameters, appliance type ----

int KXMMconfig::getInfoForLDConfig(const std::vector<std::string>& mediaAgents, int value,
                                   MMGetInfoForLDConfig70Resp& resp) {
    KXMMExchange ex(*this, MM_GET_INFO_FOR_LD_CONFIG_REQ, MM_GET_INFO_FOR_LD_CONFIG_RESP, kShortCutStamped, &resp);
    if (ex.shortCutTaken()) {
        return 0;
    }
    // Heap copies of the names for this request, released when it is done.
    MMConfigMANameStruct* built = nullptr;
    if (!copyListOut(*this, mediaAgents.data(), static_cast<int>(mediaAgents.size()), built,
                     [this](MMConfigMANameStruct& out, const std::string& name) {
                         bool failed = false;
                         out.name = dupText(*this, name.c_str(), failed, NoMemory::EventAndError);
                         return !failed;
                     },
                     NoMemory::EventAndError, {.release = releaseNames})) {
        return -1;
    }
    KXMMHeldArray<MMConfigMANameStruct> names(HeldOwnership::LentToCaller, releaseNames);
    names.replace(built, static_cast<int>(mediaAgents.size()));
    pointList(ex.req.mediaAgents, names.items(), names.count());
    ex.req.value = value;
    // The caller reads the record and gives it back to freeMMGetInfoForLDConfig70Resp.
    return ex.runCopyingFirst([&] { ex.keep(); });
}

void KXMMconfig::freeMMGetInfoForLDConfig70Resp(MMGetInfoForLDConfig70Resp& resp) {
    releaseKeptReply(*this, resp, MM_GET_INFO_FOR_LD_CONFIG_RESP, CentralServerReplies::NoneReceived);
}

int KXMMconfig::getMaxEntityIdForLDConfig(int value, MMGetMaxEntityIdForLDConfigResp& resp) {
    KXMMExchange ex(*this, MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_REQ, MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_RESP,
                    kShortCutStamped.checkingAfterFailure(), &resp);
    ex.req.value = value;
    // Nothing in the record needs the caller's release: it goes back to the transport once checked.
    return ex.run();
}

int KXMMconfig::getDiskArrayVendorInfo(MMConfigGetDiskArrayVendorInfoResp& resp) {
    KXMMExchange ex(*this, MM_GET_DISK_ARRAY_VENDOR_INFO_REQ, MM_GET_DISK_ARRAY_VENDOR_INFO_RESP,
                    kShortCutStamped.checkingAfterFailure(), &resp);
    // The caller reads the vendors by their count and gives the record back to
    // freeMMGetDiskArrayVendorInfo.
    return ex.runCopyingFirst([&] {
        ex.keep();
        resp.vendors.count = firstEntries(resp.vendors, listCount(resp.vendors)).count;
    });
}

void KXMMconfig::freeMMGetDiskArrayVendorInfo(MMConfigGetDiskArrayVendorInfoResp& resp) {
    if (isCentralServer()) {
        return;
    }
    MMList<MMDiskArrayVendorInfo>& vendors = resp.vendors;
    // Walked no further than the entries the list holds; what is left goes back with the record.
    const int32_t n = listCount(vendors);
    if (n > 0) {
        for (int32_t i = 0; i < n; ++i) {
            delete[] vendors.items[i].extraData;
            vendors.items[i].extraData = nullptr;
        }
        delete[] vendors.items;
        vendors = {};
    }
    releaseKeptReply(*this, resp, MM_GET_DISK_ARRAY_VENDOR_INFO_RESP, CentralServerReplies::NoneReceived);
}

int KXMMconfig::getMMConfigsParam(const char* name, MMConfigsParam& param) {
    param = MMConfigsParam();
    if (name == nullptr) {
        refuseArgument("getMMConfigsParam", "the name is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_MM_CONFIGS_PARAM_REQ, MM_GET_MM_CONFIGS_PARAM_RESP,
                    kShortCutStamped.checkingAfterFailure());
    copyField(ex.req.name, name);
    // Also before a failed check; the short cut copies zeros, and a failed exchange leaves the zeros.
    return ex.runCopyingFirst([&] {
        param = ex.resp.param;
        terminateFields(param, &MMConfigsParam::name);
    });
}

int KXMMconfig::setScaleOutAppliaceType(std::string machineName, int applianceType) {
    KXMMOneWay ow(*this, MM_SET_SCALE_OUT_APPLIANCE_TYPE, SessionLock::None);
    ow.stamp();
    copyField(ow.rec.machineName, machineName.c_str());
    ow.rec.applianceType = applianceType;
    return ow.send();
}
