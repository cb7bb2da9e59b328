// The summary of the index cache that serves the object's media agent: its loading and its accessors.

#include "dedup/KXMMIdxInfo.h"
#include "session/KXMMTexts.h"

// Answers questions about the index cache of the object's media agent from values kept in the
// object. The first accessor call fetches the pool tree, copies the values out and frees the tree;
// later calls read the members until refreshDataForMA drops the loaded flag. Two flags hold the
// state: loaded means the listing succeeded, available means it also had the expected single-entry
// shape. ID, retention and text accessors need both flags, while the enabled, online and
// offline-reason accessors need only the first.
int KXMMIdxInfo::getMASpecificData() {
    // Cleared before the request, so a failed listing leaves the summary unloaded and the next
    // accessor asks again.
    m_dataLoaded = false;
    if (m_hostId == 0) {
        return -1;
    }
    MMIndexPoolCompInfo* pools = nullptr;
    int count = 0;
    // The -1 selects m_hostId inside the listing, which also empties m_guids as a side effect.
    if (getIndexCacheListByHostId(static_cast<unsigned long>(-1), m_listType, pools, count) != 0) {
        return -1;
    }
    m_dataLoaded = true;
    m_dataAvailable = count > 0;
    // Exactly one pool with one cache with one access path describes the media agent; anything else
    // is loaded without data.
    const auto load = [&]() -> int {
        if (count == 0) {
            return 0;
        }
        // With two pools the result is -1 and no member changes, yet the loaded flag stays set, so
        // accessors do not repeat the request.
        if (count > 1) {
            return -1;
        }
        const MMIndexPoolCompInfo& pool = pools[0];
        m_poolId = pool.pool.poolId;
        m_poolShared = pool.pool.shared != 0;
        m_retentionDays = pool.pool.ageingDays;
        // The pool values are already stored here, so a failure from this point on leaves them new
        // beside older cache and path values.
        if (pool.caches.count != 1) {
            return -1;
        }
        const MMIndexCacheCompInfo& cache = pool.caches.items[0];
        m_cacheId = cache.cache.cacheId;
        m_cacheTimeStamp = cache.cache.timeStamp;
        m_retentionPercent = cache.cache.ageingDiskSpacePercentage;
        m_cacheEnabled = cache.cache.enabled != 0;
        m_cacheOnline = cache.cache.online != 0;
        m_cacheOfflineReason = cache.cache.offlineReason;
        if (cache.accessPaths.count != 1) {
            return -1;
        }
        const MMIndexAccessInfo& path = cache.accessPaths.items[0];
        m_accessPathId = path.accessPathId;
        copyField(m_directory, path.directory);
        copyField(m_userName, path.userName);
        copyField(m_encryptedPassword, path.encryptedPassword);
        m_accessPathEnabled = path.enabled != 0;
        m_accessPathOnline = path.online != 0;
        m_accessPathOfflineReason = path.offlineReason;
        return 0;
    };
    const int result = load();
    if (result != 0) {
        m_dataAvailable = false;
    }
    // Runs after each outcome of load, and only once the texts are copied, because path points
    // into this tree.
    freeIndexCacheList(pools, count);
    return result;
}

void KXMMIdxInfo::refreshDataForMA() { m_dataLoaded = false; }

bool KXMMIdxInfo::summaryLoaded() {
    if (!m_dataLoaded && m_hostId != 0) {
        (void)getMASpecificData();  // the accessor answers from whatever the load left
    }
    return m_dataLoaded;
}

bool KXMMIdxInfo::hasData() { return summaryLoaded() && m_dataAvailable; }

int KXMMIdxInfo::isIndexSharedForMA() { return hasData() ? (m_poolShared ? 1 : 0) : -1; }
int KXMMIdxInfo::getAccessPathIDForMA() { return hasData() ? m_accessPathId : -1; }
int KXMMIdxInfo::getCacheIDForMA() { return hasData() ? m_cacheId : -1; }
int KXMMIdxInfo::getPoolIDForMA() { return hasData() ? m_poolId : -1; }
int KXMMIdxInfo::getIndexRetentionDaysForMA() { return hasData() ? m_retentionDays : -1; }
int KXMMIdxInfo::getIndexRetentionPercentForMA() { return hasData() ? m_retentionPercent : -1; }
int KXMMIdxInfo::getCacheTimeStampForMA() { return hasData() ? m_cacheTimeStamp : -1; }

char* KXMMIdxInfo::getIndexCacheDirectoryForMA() { return hasData() ? m_directory : nullptr; }
char* KXMMIdxInfo::getIndexCacheUserNameForMA() { return hasData() ? m_userName : nullptr; }
char* KXMMIdxInfo::getIndexCacheEncrypytedPasswordForMA() { return hasData() ? m_encryptedPassword : nullptr; }

// Gives -1 for not loaded, 0 for loaded without usable data and 1 for data.
int KXMMIdxInfo::isDataAvailableForMA() { return summaryLoaded() ? (m_dataAvailable ? 1 : 0) : -1; }
// After an empty first listing this gives 0, the member's initial value, where the ID accessors
// give -1.
int KXMMIdxInfo::isAccessPathEnabledForMA() { return summaryLoaded() ? (m_accessPathEnabled ? 1 : 0) : -1; }
int KXMMIdxInfo::isCacheEnabledForMA() { return summaryLoaded() ? (m_cacheEnabled ? 1 : 0) : -1; }
int KXMMIdxInfo::isAPOnlineforMA() { return summaryLoaded() ? (m_accessPathOnline ? 1 : 0) : -1; }
int KXMMIdxInfo::isCacheOnlineforMA() { return summaryLoaded() ? (m_cacheOnline ? 1 : 0) : -1; }
int KXMMIdxInfo::getAPOfflineReasonForMA() { return summaryLoaded() ? m_accessPathOfflineReason : -1; }
int KXMMIdxInfo::getCacheOfflineReasonForMA() { return summaryLoaded() ? m_cacheOfflineReason : -1; }
