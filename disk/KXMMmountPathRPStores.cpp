// RP stores: the stores of a host, of a sub-client on a host, or one store, each with its mount paths.
// The records handed out own their mount-path array and text, released with Free.

#include "disk/KXMMmountPath.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {
void copyMountPath(REL110KXMAMountpathInfo& to, const REL110KXMAMountpathInfo& from) {
    to.mountPathId = from.mountPathId;
    copyField(to.path, from.path);
    copyField(to.text5, from.text5);
    copyField(to.text6, from.text6);
    to.field7 = from.field7;
}

// Takes one answer entry into a record. False when an allocation failed: the record then holds what
// was taken so far, and whatever it owns is released by Free.
bool takeStore(KXMMbase& api, MMRPStoreConfigList& to, const MMRPStoreConfigList& from, bool withText) {
    to.value1 = from.value1;
    copyField(to.name, from.name);
    to.value3 = from.value3;
    to.value4 = from.value4;
    to.value5 = from.value5;
    to.value6 = from.value6;
    to.value7 = from.value7;
    to.value8 = from.value8;
    to.value10 = from.value10;
    to.value11 = from.value11;
    to.value12 = from.value12;
    if (from.mountPaths.items != nullptr) {
        // A count the array does not back is no list: the record gets none (and a count of 0). The
        // caller reports a failed allocation as its operation does.
        if (!copyListAnswer(api, from.mountPaths, to.mountPaths, copyMountPath, NoMemory::Silent)) {
            return false;
        }
    }
    bool failed = false;
    if (withText && from.text != nullptr && from.text[0] != '\0') {
        to.text = dupText(api, from.text, failed, NoMemory::Silent);
    }
    return !failed;
}
}  // namespace

void KXMMmountPath::Free(MMRPStoreConfigList& store) {
    delete[] store.mountPaths.items;
    store.mountPaths = {0, nullptr};
    delete[] store.text;
    store.text = nullptr;
}

template <class Take>
int KXMMmountPath::readRPStores(int hostId, int subClientId, int rpStoreId, Take take) {
    KXMMExchange ex(*this, MM_GET_RP_STORE_CONFIG_REQ, MM_GET_RP_STORE_CONFIG_RESP, kLocked);
    ex.req.hostId = hostId;
    ex.req.subClientId = subClientId;
    ex.req.rpStoreId = rpStoreId;
    // Entries are taken before the header check: a refused answer's entries reach the caller too.
    return ex.runCopyingFirst([&] { return take(ex.resp.stores.items, listCount(ex.resp.stores)); });
}

int KXMMmountPath::appendRPStores(int hostId, int subClientId, std::list<MMRPStoreConfigList>& stores, bool withText,
                                  NoMemory noMemory) {
    return readRPStores(hostId, subClientId, 0, [&](const MMRPStoreConfigList* entries, int count) {
        const size_t before = stores.size();
        for (int i = 0; i < count; ++i) {
            MMRPStoreConfigList store;
            if (!takeStore(*this, store, entries[i], withText) || !appendEntry(stores, store)) {
                // Only what this call appended is released; the caller's own records stay.
                Free(store);
                while (stores.size() > before) {
                    Free(stores.back());
                    stores.pop_back();
                }
                reportNoMemory(noMemory);
                return false;
            }
        }
        return true;
    });
}

int KXMMmountPath::getRPStoresForHost(int hostId, std::list<MMRPStoreConfigList>& stores) {
    if (hostId <= 0) {
        refuseArgument("getRPStoresForHost", "the host id is not positive");
        return -1;
    }
    return appendRPStores(hostId, 0, stores, true, NoMemory::Silent);
}

int KXMMmountPath::getRPStoresForSubClientAndHost(int subClientId, int hostId, std::list<MMRPStoreConfigList>& stores) {
    if (hostId <= 0) {
        refuseArgument("getRPStoresForSubClientAndHost", "the host id is not positive");
        return -1;
    }
    return appendRPStores(hostId, subClientId, stores, false, NoMemory::EventOnly);
}

int KXMMmountPath::getRPStoreInfo(int rpStoreId, int hostId, MMRPStoreConfigList& store) {
    if (rpStoreId <= 0) {
        refuseArgument("getRPStoreInfo", "the store id is not positive");
        return -1;
    }
    return readRPStores(hostId, 0, rpStoreId, [&](const MMRPStoreConfigList* entries, int count) {
        // The record ends with the last entry; what earlier entries gave it is released.
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                Free(store);
            }
            if (!takeStore(*this, store, entries[i], true)) {
                Free(store);
                reportNoMemory(NoMemory::Silent);
                return false;
            }
        }
        return true;
    });
}
