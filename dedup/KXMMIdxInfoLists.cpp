// Index cache lists: the pool tree by host, client or list type, shared caches and a cache's access paths,
// copied into arrays the caller frees with the matching free operation.

#include "dedup/KXMMIdxInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {
// The list word: the id's low 32 bits OR-ed with the list type in the top byte.
uint32_t listWord(uint64_t id, int listType) {
    return static_cast<uint32_t>(id) | (static_cast<uint32_t>(listType) << 24);
}

// The index cache lists report a failed allocation by their result alone.
constexpr NoMemory kNoMemory = NoMemory::Silent;

// The access path arrays of `count` cache entries.
void releaseAccessPaths(MMIndexCacheCompInfo* caches, int count) {
    for (int c = 0; c < count; ++c) {
        delete[] caches[c].accessPaths.items;
    }
}

void terminateAccessTexts(MMIndexAccessInfo& a) {
    terminateFields(a, &MMIndexAccessInfo::directory, &MMIndexAccessInfo::userName,
                    &MMIndexAccessInfo::encryptedPassword);
}

// A received flat list into a new caller-owned array. An empty list or a failed allocation is a
// failure here.
template <class T, class Terminate>
int copyFlatList(KXMMbase& api, const MMList<T>& listed, T*& out, int& count, Terminate terminate) {
    const auto copyTerminated = [&terminate](T& to, const T& from) {
        to = from;
        terminate(to);
    };
    return copyListAnswer(api, listed, out, count, copyTerminated, kNoMemory, {.empty = EmptyList::Fails}) ? 0 : -1;
}
}  // namespace

int KXMMIdxInfo::listTree(uint32_t word, MMIndexPoolCompInfo*& pools, int& count) {
    KXMMExchange ex(*this, MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ, MM_GET_INDEX_CACHE_LIST_FOR_MA_RESP,
                    kIndexCacheExchange);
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
    KXMMExchange ex(*this, MM_GET_SHARED_INDEX_CACHE_LIST_REQ, MM_GET_SHARED_INDEX_CACHE_LIST_RESP,
                    kIndexCacheExchange);
    caches = nullptr;
    count = 0;
    if (ex.run() != 0) {
        return -1;
    }
    return copyFlatList(*this, ex.resp.caches, caches, count,
                        [](MMIndexCacheInfo& c) { terminateFields(c, &MMIndexCacheInfo::cacheName); });
}

int KXMMIdxInfo::getIndexAccessPathsForIndexCache(int cacheId, MMExtendedIndexAccessInfo*& accessPaths, int& count) {
    KXMMExchange ex(*this, MM_GET_ACCESS_PATH_LIST_FOR_CACHE_ID_REQ, MM_GET_ACCESS_PATH_LIST_FOR_CACHE_ID_RESP,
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
    pools = newListArray<MMIndexPoolCompInfo>(*this, numPools, kNoMemory);
    if (pools == nullptr) {
        return -1;
    }
    // Each nested list is an array of its own, an empty array for no entries; a nested list that
    // cannot be built entirely is released with what it holds.
    const auto copyPath = [](MMIndexAccessInfo& d, const MMIndexAccessInfo& src) {
        d = src;
        terminateAccessTexts(d);
    };
    const auto copyCache = [&](MMIndexCacheCompInfo& d, const MMIndexCacheCompInfo& src) {
        d.cache = src.cache;
        terminateFields(d.cache, &MMIndexCacheInfo::cacheName);
        return copyListAnswer(*this, src.accessPaths, d.accessPaths, copyPath, kNoMemory, {.empty = EmptyList::Array});
    };
    bool built = true;
    for (int32_t p = 0; built && p < numPools; ++p) {
        const MMIndexPoolCompInfo& src = reply.pools.items[p];
        pools[p].pool = src.pool;
        terminateFields(pools[p].pool, &MMIndexPoolInfo::poolName);
        built = copyListAnswer(*this, src.caches, pools[p].caches, copyCache, kNoMemory,
                               {.release = releaseAccessPaths, .empty = EmptyList::Array});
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
