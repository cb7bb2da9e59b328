// Substores of deduplication stores: adding, removing, reading, listing and updating them.

#include <memory>

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "session/KXMMCallerRequest.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"

namespace {
// Only the top bit is set, which as a signed 32-bit value is -2147483648. The literal is unsigned
// and does not fit int32_t, hence the cast.
constexpr int32_t kSubStoresToBackup = static_cast<int32_t>(0x80000000u);
}  // namespace

// subStore goes in whole and comes back with both ids replaced by those of the reply; its other
// fields stay as the caller set them.
int KXMMIdxSIDBStoreInfo::addIdxSIDBSubStore(MMIdxSIDBSubStoreInfo& subStore) {
    KXMMExchange ex(*this, MM_ADD_SIDB_SUBSTORE_REQ, MM_ADD_SIDB_SUBSTORE_RESP);
    ex.req.subStore = subStore;
    return ex.runCopyingFirst([&] {
        subStore.firstId = ex.resp.firstId;
        subStore.secondId = ex.resp.secondId;
    });
}

int KXMMIdxSIDBStoreInfo::removeSIDBSubStore(int firstId, int secondId) {
    KXMMExchange ex(*this, MM_DELETE_SIDB_SUBSTORE_REQ, MM_DELETE_SIDB_SUBSTORE_RESP);
    ex.req.firstId = firstId;
    ex.req.secondId = secondId;
    return ex.run();
}

// Fills two caller records from one reply, the substore and the store it comes with.
int KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo(int key1, int key2, int key3, MMIdxSIDBSubStoreInfo& subStore,
                                              MMIdxSIDBStoreInfo& store) {
    KXMMExchange ex(*this, MM_GET_SIDB_SUBSTORE_INFO_REQ, MM_GET_SIDB_SUBSTORE_INFO_RESP, kShortCutStamped.locked());
    ex.req.key1 = key1;
    ex.req.key2 = key2;
    ex.req.key3 = key3;
    return ex.runCopyingFirst([&] {
        subStore = ex.resp.subStore;
        store = ex.resp.store;
        // Works on the caller's copy, so it must follow the assignment, which would otherwise
        // overwrite the terminated texts with the raw ones from the reply.
        terminateStoreTexts(store);
    });
}

int KXMMIdxSIDBStoreInfo::getSIDBSubStoreList(int storeId, int flags, MMIdxSIDBSubStoreInfo*& subStores,
                                              MMIdxSIDBStoreInfo& store, int& count, int& value, int key5, int key8) {
    KXMMExchange ex(*this, MM_GET_SIDB_SUBSTORE_LIST_REQ, MM_GET_SIDB_SUBSTORE_LIST_RESP, kShortCutStamped);
    // The selection array counts from 0, while appendSubStores numbers the same fields from 1:
    // select[0], [1], [4] and [7] here are fields 1, 2, 5 and 8 there. Slots not set here keep
    // their initial values.
    ex.req.select[0] = storeId;
    ex.req.select[1] = flags;
    ex.req.select[4] = key5;
    ex.req.select[7] = key8;
    // What the reply carries stays with the caller even when the service reports an error. A failed
    // allocation is an event only: it sets no last error.
    return ex.runCopyingFirst([&] {
        // When the list cannot be copied, the step stops here, and store and value keep what the
        // caller passed in.
        if (!copyListAnswer(*this, ex.resp.subStores, subStores, count, CopyWholeEntry{}, NoMemory::EventOnly)) {
            return false;
        }
        if (count > 0) {
            event().DebugLvl("KXMMIdxSIDBStoreInfo::getSIDBSubStoreList", 0, kNoJobId,
                             "Received SIDBSubStores [%d] for SIDBStoreId [%d]. ", count, storeId);
        }
        store = ex.resp.store;
        terminateStoreTexts(store);
        value = ex.resp.value2;
        return true;
    });
}

int KXMMIdxSIDBStoreInfo::updateSIDBSubStore(int firstId, int secondId, const MMIdxSIDBSubStoreInfo& subStore,
                                             int lastValue) {
    KXMMExchange ex(*this, MM_UPDATE_SIDB_SUBSTORE_INFO_REQ, MM_UPDATE_SIDB_SUBSTORE_INFO_RESP);
    // The whole record is copied first and the ids are set after it, so the arguments win over the
    // ids inside subStore. In the reverse order the copy would undo them.
    ex.req.subStore = subStore;
    ex.req.subStore.firstId = firstId;
    ex.req.subStore.secondId = secondId;
    ex.req.lastValue = lastValue;
    return ex.run();
}

// One count covers both arrays, so each must hold at least that many elements. A count of 0 is
// accepted even with null arrays.
int KXMMIdxSIDBStoreInfo::updateSIDBSubStoreInfoList(const MMIdxSIDBStoreInfo& store, int value,
                                                     MMIdxSIDBSubStoreInfo* subStores, int* ints, int count) {
    // A count the arrays cannot hold is refused before anything is built or sent.
    if (count < 0 || (count > 0 && (subStores == nullptr || ints == nullptr))) {
        refuseArgument("updateSIDBSubStoreInfoList", "the count is negative or the arrays are null");
        return -1;
    }
    KXMMExchange ex(*this, MM_UPDATE_SIDB_SUBSTORE_LIST_REQ, MM_UPDATE_SIDB_SUBSTORE_LIST_RESP, kLocked);
    ex.req.store = store;
    // Both request arrays are released on every path, also when the second cannot be built.
    std::unique_ptr<MMIdxSIDBSubStoreInfo[]> subStoreArray;
    std::unique_ptr<int32_t[]> intArray;
    // The copies are held by the two local owners, which live until the function returns, so the
    // request's lists stay valid while run() sends them. The || skips the second copy once the
    // first has failed.
    if (!copyListIn(*this, subStores, count, subStoreArray, ex.req.subStores, NoMemory::EventAndError) ||
        !copyListIn(*this, ints, count, intArray, ex.req.ints, NoMemory::EventAndError)) {
        return -1;
    }
    ex.req.value = value;
    ex.req.numSubStores = count;
    return ex.run();
}

// Sends a copy of the whole vector as one list and states its length again in numEntries. The
// vector itself is not changed.
int KXMMIdxSIDBStoreInfo::updateDDBUsageStats(std::vector<MMIdxSIDBSubStoreUsageInfo>& usage) {
    KXMMExchange ex(*this, MM_UPDATE_SIDB_SUBSTORE_USAGE_LIST_REQ, MM_UPDATE_SIDB_SUBSTORE_USAGE_LIST_RESP);
    std::unique_ptr<MMIdxSIDBSubStoreUsageInfo[]> array;
    const int count = static_cast<int>(usage.size());
    if (!copyListIn(*this, usage, array, ex.req.usage, NoMemory::EventAndError)) {
        return -1;
    }
    ex.req.numEntries = count;
    return ex.run();
}

int KXMMIdxSIDBStoreInfo::getDedupInfo(MMIdxSIDBPropertiesReq& request, MMIdxSIDBPropertiesResp& reply) {
    // The caller's reply record is given to the exchange itself, so no copy step follows and a
    // plain run() is enough.
    KXMMExchange ex(*this, MM_GET_DEDUP_INFO_REQ, MM_GET_DEDUP_INFO_RESP, kShortCutStamped, &reply);
    takeCallerRequest(ex, request);
    return ex.run();
}

// Shared body of the three substore queries below. It appends to subStores, so entries already
// there remain. The steps are exchange, append, header check: entries that came with a service
// error are therefore kept, although the result reports the failure.
int KXMMIdxSIDBStoreInfo::appendSubStores(ExchangeOptions options,
                                          std::initializer_list<std::pair<int, int32_t>> selection,
                                          std::vector<MMIdxSIDBSubStoreInfo>& subStores, int* errorCode) {
    KXMMExchange ex(*this, MM_GET_SIDB_SUBSTORE_LIST_REQ, MM_GET_SIDB_SUBSTORE_LIST_RESP, options);
    for (const auto& [field, value] : selection) {
        // Fields are numbered from 1, so {5, value5} lands in select[4]. A field number of 0 would
        // index before the array.
        ex.req.select[field - 1] = value;
    }
    if (ex.exchange() != 0) {
        return -1;
    }
    if (!appendList(*this, subStores, ex.resp.subStores, NoMemory::EventOnly)) {
        return -1;
    }
    // The header is judged only after the entries are appended. errorCode is written past this
    // point, so a failed exchange or append leaves the caller's variable unchanged; callers need
    // to look at the return value first.
    const int result = ex.checkHeader();
    if (errorCode != nullptr) {
        *errorCode = ex.resp.hdr.errorCode;
    }
    return result;
}

int KXMMIdxSIDBStoreInfo::getSIDBSubStoresToBackupOnMA(int value5, int value6,
                                                       std::vector<MMIdxSIDBSubStoreInfo>& subStores) {
    // Sets select[1] to the top-bit flag, select[4] to value5 and select[5] to value6. Field 2 is
    // the slot that getSIDBSubStoreList fills from its flags argument.
    return appendSubStores(kShortCutStamped, {{2, kSubStoresToBackup}, {5, value5}, {6, value6}}, subStores, nullptr);
}

int KXMMIdxSIDBStoreInfo::getCorruptedSubStoreList(int value6, std::vector<MMIdxSIDBSubStoreInfo>& subStores) {
    // Only select[5] is set. With no error code pointer, the caller learns of a service error
    // through the return value alone.
    return appendSubStores(kShortCutStamped, {{6, value6}}, subStores, nullptr);
}

// Exchanged on every platform type; the reply is released wherever one was received.
int KXMMIdxSIDBStoreInfo::getCorruptedSubStoreListForCopy(int copyId, std::vector<MMIdxSIDBSubStoreInfo>& subStores,
                                                          int& errorCode) {
    // copyId goes to select[6], and this query also passes the service's error code out.
    return appendSubStores(kStandard, {{7, copyId}}, subStores, &errorCode);
}
