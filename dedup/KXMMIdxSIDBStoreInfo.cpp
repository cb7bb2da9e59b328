// Deduplication stores: construction, adding, reading, listing, updating and removing stores, key pruning
// and the media agent's replies about unused stores and substores.

#include "dedup/KXMMIdxSIDBStoreInfo.h"

#include <memory>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"

// Keeps deduplication store records on the service by sending one request per call and copying the
// reply into the caller's objects. The single-store lookups all pass through the four-key
// getSIDBStoreInfo, with -1 in the keys they do not use. Calls that return data copy it before the
// service's error is judged, so outputs can change even when the call fails. The last two methods
// work the other way round and send a media agent's answer. No state is held between calls, so
// they need no set order.
KXMMIdxSIDBStoreInfo::KXMMIdxSIDBStoreInfo(MLMMessageInstance* session) : KXMMbase(session) {}

KXMMIdxSIDBStoreInfo::KXMMIdxSIDBStoreInfo(int platformType) : KXMMbase(platformType) {}

int KXMMIdxSIDBStoreInfo::addIdxSIDBStore(MMIdxSIDBStoreInfo& store) {
    KXMMExchange ex(*this, MM_ADD_SIDB_STORE_REQ, MM_ADD_SIDB_STORE_RESP);
    ex.req.store = store;
    // Only the id is written back into the caller's record; check the result before relying on it,
    // since the copy comes before the error check.
    return ex.runCopyingFirst([&] { store.storeId = ex.resp.storeId; });
}

int KXMMIdxSIDBStoreInfo::removeSIDBStore(int storeId) {
    KXMMExchange ex(*this, MM_DELETE_SIDB_STORE_REQ, MM_DELETE_SIDB_STORE_RESP);
    ex.req.storeId = storeId;
    return ex.run();
}

int KXMMIdxSIDBStoreInfo::getSIDBStoreInfo(int storeId, int lookupMode, int copyId, int volumeId,
                                           MMIdxSIDBStoreInfo& store) {
    KXMMExchange ex(*this, MM_GET_SIDB_STORE_INFO_REQ, MM_GET_SIDB_STORE_INFO_RESP, kShortCutStamped);
    ex.req.storeId = storeId;
    ex.req.lookupMode = lookupMode;
    ex.req.copyId = copyId;
    ex.req.volumeId = volumeId;
    return ex.runCopyingFirst([&] {
        // Replaces the caller's whole record, then terminates the texts in that copy rather than
        // in the reply.
        store = ex.resp.store;
        terminateStoreTexts(store);
    });
}

int KXMMIdxSIDBStoreInfo::getSIDBStoreInfo(int storeId, MMIdxSIDBStoreInfo& store) {
    // Looking up store 7 sends store 7, mode 2, copy -1 and volume -1.
    return getSIDBStoreInfo(storeId, 2, -1, -1, store);
}

int KXMMIdxSIDBStoreInfo::getSIDBStoreInfoByCopyId(int copyId, MMIdxSIDBStoreInfo& store) {
    // Looking up copy 12 sends 12 as the copy and -1 for store, mode and volume.
    return getSIDBStoreInfo(-1, -1, copyId, -1, store);
}

int KXMMIdxSIDBStoreInfo::getSIDBStoreInfoByVolumeId(int volumeId, MMIdxSIDBStoreInfo& store) {
    return getSIDBStoreInfo(-1, -1, -1, volumeId, store);
}

int KXMMIdxSIDBStoreInfo::getSIDBStoreList(int filter1, int filter2, int filter3, int filter4,
                                           MMIdxSIDBStoreInfo*& stores, int& count) {
    KXMMExchange ex(*this, MM_GET_SIDB_STORE_LIST_REQ, MM_GET_SIDB_STORE_LIST_RESP, kShortCutStamped);
    ex.req.filter1 = filter1;
    ex.req.filter2 = filter2;
    ex.req.filter3 = filter3;
    ex.req.filter4 = filter4;
    // The array stays with the caller even when the service reports an error. A failed allocation is
    // an event only: it sets no last error.
    return ex.runCopyingFirst([&] {
        // The callback returns the copy's outcome, so a failed allocation reaches runCopyingFirst;
        // the single-record callbacks have nothing to report.
        return copyListAnswer(
            *this, ex.resp.stores, stores, count,
            [](MMIdxSIDBStoreInfo& d, const MMIdxSIDBStoreInfo& s) {
                d = s;
                terminateStoreTexts(d);
            },
            NoMemory::EventOnly);
    });
}

int KXMMIdxSIDBStoreInfo::updateSIDBStore(int storeId, int value, const MMIdxSIDBStoreInfo& store, int lastValue) {
    KXMMExchange ex(*this, MM_UPDATE_SIDB_STORE_INFO_REQ, MM_UPDATE_SIDB_STORE_INFO_RESP);
    // The record is copied first and the id and value are set over it. In the reverse order the
    // copy would wipe them out. Any storeId inside the caller's record is therefore ignored.
    ex.req.store = store;
    ex.req.store.storeId = storeId;
    ex.req.store.updateValue = value;
    ex.req.lastValue = lastValue;
    return ex.run();
}

int KXMMIdxSIDBStoreInfo::pruneArchFileSIDBKeys(const std::vector<MMArchFileIdKRIdCopyIdInfo>& keys) {
    // On a central server the call reports success without copying or sending any keys.
    if (isCentralServer()) {
        return 0;
    }
    std::unique_ptr<MMArchFileIdKRIdCopyIdInfo[]> array;
    // The request needs a plain array, so the keys are copied out of the vector. Failure here ends
    // the call before an exchange exists.
    if (!copyListIn(*this, keys, array, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_PRUNE_ARCH_FILE_SIDB_KEYS_REQ, MM_PRUNE_ARCH_FILE_SIDB_KEYS_RESP);
    // The request only points at the array, which must stay alive until run returns; the
    // unique_ptr then releases it on each path.
    pointList(ex.req.keys, array.get(), keys.size());
    return ex.run();
}

int KXMMIdxSIDBStoreInfo::removeUnusedSIDBStoreResp(char* tag, int value1, int value2, bool success, int errorCode,
                                                    char* errorText) {
    // The helper receives the tag, outcome and error details; the callback fills in just the
    // values particular to this message.
    return sendMediaAgentReply(*this, "removeUnusedSIDBStoreResp", MM_KXMA_REMOVE_SIDB_STORE_RESP, tag, success,
                               errorCode, errorText, [&](MMKXMARemoveSIDBStoreResp& r) {
                                   r.value1 = value1;
                                   r.value2 = value2;
                               });
}

int KXMMIdxSIDBStoreInfo::removeUnusedSIDBSubStoreResp(char* tag, int value1, int value2, int value3, bool success,
                                                       int errorCode, char* errorText) {
    // Works like the store reply but with its own message type and a third value.
    return sendMediaAgentReply(*this, "removeUnusedSIDBSubStoreResp", MM_KXMA_REMOVE_SIDB_SUBSTORE_RESP, tag, success,
                               errorCode, errorText, [&](MMKXMARemoveSIDBSubStoreResp& r) {
                                   r.value1 = value1;
                                   r.value2 = value2;
                                   r.value3 = value3;
                               });
}
