#include <new>

#include "dedup/KXMMIdxInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"

namespace {
// The list word: the id's low 32 bits OR-ed with the list type in the top byte.
uint32_t listWord(uint64_t id, int listType) {
    return static_cast<uint32_t>(id) | (static_cast<uint32_t>(listType) << 24);
}

// A new array of `n` entries (zero-filled), or null; a failure here is reported by the result alone.
template <class T>
T* newEntries(KXMMbase& api, int32_t n) {
    T* entries = new (std::nothrow) T[static_cast<size_t>(n)]();
    if (entries == nullptr) {
        api.reportNoMemory(NoMemory::Silent);
    }
    return entries;
}

// A received nested list into a new array of its own (an empty array for no entries), each entry
// copied by copyEntry; false when an array could not be allocated (what was built stays attached, for
// freeIndexCacheList).
template <class T, class Copy>
bool copyNested(KXMMbase& api, MMList<T>& out, const MMList<T>& in, Copy copyEntry) {
    const int32_t n = listCount(in);
    out.items = newEntries<T>(api, n);
    if (out.items == nullptr) {
        out.count = 0;
        return false;
    }
    out.count = static_cast<uint32_t>(n);
    for (int32_t i = 0; i < n; ++i) {
        if (!copyEntry(out.items[i], in.items[i])) {
            return false;
        }
    }
    return true;
}

void terminateAccessTexts(MMIndexAccessInfo& a) {
    terminateFields(a, &MMIndexAccessInfo::directory, &MMIndexAccessInfo::userName,
                    &MMIndexAccessInfo::encryptedPassword);
}

// A received flat list into a new caller-owned array. An empty list or a failed allocation is a
// failure here.
template <class T, class Terminate>
int copyFlatList(KXMMbase& api, const MMList<T>& listed, T*& out, int& count, Terminate terminate) {
    const int32_t n = listCount(listed);
    if (n == 0) {
        return -1;
    }
    T* copy = newEntries<T>(api, n);
    if (copy == nullptr) {
        return -1;
    }
    for (int32_t i = 0; i < n; ++i) {
        copy[i] = listed.items[i];
        terminate(copy[i]);
    }
    out = copy;
    count = n;
    return 0;
}
}  // namespace

int KXMMIdxInfo::listTree(uint32_t word, MMIndexPoolCompInfo*& pools, int& count) {
    KXMMExchange<MMGetIndexCacheListForMAReq, MMGetIndexCacheListForMAResp> ex(
        *this, MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ, MM_GET_INDEX_CACHE_LIST_FOR_MA_RESP, kIndexCacheExchange);
    pools = nullptr;
    count = 0;
    ex.req.listWord = static_cast<int32_t>(word);
    ex.req.minusOne = -1;
    if (ex.run() != 0) {
        return -1;
    }
    return fillIndexCacheList(ex.resp, pools, count);
}

int KXMMIdxInfo::getIndexCacheListByHostId(unsigned long hostId, int listType, MMIndexPoolCompInfo*& pools,
                                           int& count) {
    const uint64_t id = hostId == static_cast<unsigned long>(-1) ? m_hostId : hostId;
    const int result = listTree(listWord(id, listType), pools, count);
    m_guids.clear();
    return result;
}

int KXMMIdxInfo::getIndexCacheListByClientId(int clientId, int listType, MMIndexPoolCompInfo*& pools, int& count) {
    const int result = listTree(listWord(static_cast<uint32_t>(clientId), listType), pools, count);
    m_guids.clear();
    return result;
}

int KXMMIdxInfo::getAllIndexCacheListBy(int listType, MMIndexPoolCompInfo*& pools, int& count) {
    return listTree(listWord(0, listType), pools, count);
}

// An entry point that always fails and changes nothing.
int KXMMIdxInfo::getIndexCacheListByHostId11(unsigned long, int, MMIndexPoolCompInfo*&, int&) { return -1; }

int KXMMIdxInfo::getSharedIndexCacheList(MMIndexCacheInfo*& caches, int& count) {
    KXMMExchange<MMGetSharedIndexCacheListReq, MMGetSharedIndexCacheListResp> ex(
        *this, MM_GET_SHARED_INDEX_CACHE_LIST_REQ, MM_GET_SHARED_INDEX_CACHE_LIST_RESP, kIndexCacheExchange);
    caches = nullptr;
    count = 0;
    if (ex.run() != 0) {
        return -1;
    }
    return copyFlatList(*this, ex.resp.caches, caches, count,
                        [](MMIndexCacheInfo& c) { terminateFields(c, &MMIndexCacheInfo::cacheName); });
}

int KXMMIdxInfo::getIndexAccessPathsForIndexCache(int cacheId, MMExtendedIndexAccessInfo*& accessPaths, int& count) {
    KXMMExchange<MMGetAccessPathListForCacheIDReq, MMGetAccessPathListForCacheIDResp> ex(
        *this, MM_GET_ACCESS_PATH_LIST_FOR_CACHE_ID_REQ, MM_GET_ACCESS_PATH_LIST_FOR_CACHE_ID_RESP,
        kIndexCacheExchange);
    accessPaths = nullptr;
    count = 0;
    ex.req.cacheId = cacheId;
    if (ex.run() != 0) {
        return -1;
    }
    return copyFlatList(*this, ex.resp.accessPaths, accessPaths, count, [](MMExtendedIndexAccessInfo& a) {
        terminateAccessTexts(a.access);
        terminateFields(a, &MMExtendedIndexAccessInfo::text);
    });
}

int KXMMIdxInfo::fillIndexCacheList(MMGetIndexCacheListForMAResp& reply, MMIndexPoolCompInfo*& pools, int& count) {
    count = 0;
    const int32_t numPools = listCount(reply.pools);
    pools = newEntries<MMIndexPoolCompInfo>(*this, numPools);
    if (pools == nullptr) {
        return -1;
    }
    const auto copyPath = [](MMIndexAccessInfo& d, const MMIndexAccessInfo& src) {
        d = src;
        terminateAccessTexts(d);
        return true;
    };
    const auto copyCache = [&](MMIndexCacheCompInfo& d, const MMIndexCacheCompInfo& src) {
        d.cache = src.cache;
        terminateFields(d.cache, &MMIndexCacheInfo::cacheName);
        return copyNested(*this, d.accessPaths, src.accessPaths, copyPath);
    };
    bool built = true;
    for (int32_t p = 0; built && p < numPools; ++p) {
        const MMIndexPoolCompInfo& src = reply.pools.items[p];
        pools[p].pool = src.pool;
        terminateFields(pools[p].pool, &MMIndexPoolInfo::poolName);
        built = copyNested(*this, pools[p].caches, src.caches, copyCache);
        if (built) {
            ++count;
        }
    }
    if (!built) {
        // Nothing of a tree that could not be built stays with the caller.
        freeIndexCacheList(pools, numPools);
        return -1;
    }
    return 0;
}

void KXMMIdxInfo::freeIndexCacheList(MMIndexPoolCompInfo*& pools, int count) {
    if (pools == nullptr) {
        return;
    }
    for (int p = 0; p < count; ++p) {
        MMList<MMIndexCacheCompInfo>& caches = pools[p].caches;
        for (uint32_t c = 0; caches.items != nullptr && c < caches.count; ++c) {
            delete[] caches.items[c].accessPaths.items;
            caches.items[c].accessPaths = {0, nullptr};
        }
        delete[] caches.items;
        caches = {0, nullptr};
    }
    delete[] pools;
    pools = nullptr;
}

void KXMMIdxInfo::freeSharedIndexCacheList(MMIndexCacheInfo*& caches) {
    delete[] caches;
    caches = nullptr;
}

void KXMMIdxInfo::freeExtendedIndexAPInfoList(MMExtendedIndexAccessInfo*& accessPaths) {
    delete[] accessPaths;
    accessPaths = nullptr;
}

std::vector<KXMMIdxGUIDs>& KXMMIdxInfo::getIndexCacheGuids() { return m_guids; }
