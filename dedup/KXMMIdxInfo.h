#pragma once
// Index caches: index pools hold index caches, and an index cache is reached through access paths (a
// directory on a media agent with the user name and encrypted password that open it). The object
// works for one media agent (its client id, given or looked up from its host name), changes pools,
// caches and access paths, lists them, and holds a summary of the one index cache that serves its
// media agent.

#include <cstdint>
#include <vector>

#include "dedup/MMIndexCacheRecords.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMExchangeOptions.h"
#include "session/KXMMbase.h"

class KXMMIdxInfo : public KXMMbase {
public:
    // Every exchange of the index-cache class stamps its request first and fails on the central server
    // without sending anything.
    static constexpr ExchangeOptions kIndexCacheExchange = kShortCutStamped.failingOnShortCut();

    // Without a host the media-agent host id is -1 and the list type 1. A host name is resolved to the
    // media agent's client id at construction (-1 when it cannot be).
    explicit KXMMIdxInfo(MLMMessageInstance* session);
    KXMMIdxInfo(MLMMessageInstance* session, unsigned long hostId, int listType);
    KXMMIdxInfo(MLMMessageInstance* session, const char* hostName, int listType);
    explicit KXMMIdxInfo(int platformType);
    KXMMIdxInfo(int platformType, unsigned long hostId, int listType);
    KXMMIdxInfo(int platformType, const char* hostName, int listType);
    ~KXMMIdxInfo();

    // Replaces the host id; the summary already loaded still describes the former host until
    // refreshDataForMA.
    void SetMediaAgentHostId(unsigned long hostId);

    // ---- pools, caches and access paths (every operation fails on the central server) ----
    int addIndexPoolAndCache(const char* poolName, const char* cacheName, int value, int& poolId, int& cacheId);
    int addIndexCacheToPool(int poolId, const char* cacheName, int value, int& cacheId);
    int addAccessPathToIndexCache(int placingId1, int placingId2, int hostId, const char* directory,
                                  const char* userName, const char* encryptedPassword, int enabled, int& accessPathId,
                                  int& timeStamp);
    int setIndexPoolName(int poolId, const char* name);
    int userEnableDisableIndexPool(int poolId, bool enable);
    int setIndexPoolShared(int poolId, bool shared);
    int setIndexPoolAgeingDays(int poolId, int days);
    int setIndexCacheName(int cacheId, const char* name);
    int setIndexCacheEnableDisable(int cacheId, bool enable);
    int setIndexCacheOnlineOffline(int cacheId, bool online, int reason);
    int setIndexCacheAgeingDiskSpacePercentage(int cacheId, int percent);
    int setIndexCacheFillUpOrder(int cacheId, int order);
    int setIndexCacheAccessOnlineOffline(int accessPathId, bool online, int reason);
    int setIndexCacheAccessEnableDisable(int accessPathId, bool enable);
    int setIndexCacheAccessPrioruty(int accessPathId, int priority);
    int updateIndexCacheAccessPath(int accessPathId, const char* directory, const char* userName,
                                   const char* encryptedPassword, int& timeStamp);
    int updateIndexCacheAccessPath(int accessPathId, const char* directory, const char* userName,
                                   const char* encryptedPassword);
    int getIndexPoolInfo(int poolId, MMIndexPoolInfo& pool);
    int getIndexCacheInfo(int cacheId, MMIndexCacheInfo& cache);
    int getIndexAccessPathInfo(int accessPathId, MMIndexAccessInfo& accessPath);
    int updateIndexCacheTimeStamp(int cacheId, int accessPathId, int& timeStamp);
    int setIndexCacheTimeStamp(int cacheId, int accessPathId, int timeStamp);
    int deconfigureAccessPath(int accessPathId);
    int setFreeDiskSpaceinMB(int cacheId, int megabytes);
    int deleteIndexCacheAccessPath(int accessPathId);
    int deleteIndexCache(int cacheId, bool flag);
    int deleteIndexPool(int poolId, bool flag);

    // ---- lists: the caller's arrays, released with the matching free operation ----
    // A host id of -1 means the object's own media agent.
    int getIndexCacheListByHostId(unsigned long hostId, int listType, MMIndexPoolCompInfo*& pools, int& count);
    int getIndexCacheListByClientId(int clientId, int listType, MMIndexPoolCompInfo*& pools, int& count);
    int getAllIndexCacheListBy(int listType, MMIndexPoolCompInfo*& pools, int& count);
    int getIndexCacheListByHostId11(unsigned long hostId, int listType, MMIndexPoolCompInfo*& pools, int& count);
    int getSharedIndexCacheList(MMIndexCacheInfo*& caches, int& count);
    int getIndexAccessPathsForIndexCache(int cacheId, MMExtendedIndexAccessInfo*& accessPaths, int& count);
    // Copies a received tree into new arrays; on a failed allocation releases what it built (pools
    // null, count the pools completed) and returns -1.
    int fillIndexCacheList(MMGetIndexCacheListForMAResp& reply, MMIndexPoolCompInfo*& pools, int& count);
    void freeIndexCacheList(MMIndexPoolCompInfo*& pools, int count);
    void freeSharedIndexCacheList(MMIndexCacheInfo*& caches);
    void freeExtendedIndexAPInfoList(MMExtendedIndexAccessInfo*& accessPaths);
    std::vector<KXMMIdxGUIDs>& getIndexCacheGuids();

    // ---- the summary of the object's media agent, loaded on first use ----
    int getMASpecificData();
    void refreshDataForMA();
    int isIndexSharedForMA();
    int getAccessPathIDForMA();
    int getCacheIDForMA();
    int getPoolIDForMA();
    int getIndexRetentionDaysForMA();
    int getIndexRetentionPercentForMA();
    int getCacheTimeStampForMA();
    // Pointers into the object, valid as long as it; the next load changes what they hold.
    char* getIndexCacheDirectoryForMA();
    char* getIndexCacheUserNameForMA();
    char* getIndexCacheEncrypytedPasswordForMA();
    int isDataAvailableForMA();
    int isAccessPathEnabledForMA();
    int isCacheEnabledForMA();
    int isAPOnlineforMA();
    int isCacheOnlineforMA();
    int getAPOfflineReasonForMA();
    int getCacheOfflineReasonForMA();

    // ---- usage figures, catalog server, staging cache ----
    int setDiskUsageByIdxCacheinMB(int cacheId, int diskUsageMB);
    int getTimeDiskUsageLastUpdated(int cacheId, int& lastUpdated, int& diskUsageMB, int& firstThreshold,
                                    int& secondThreshold);
    int getDiskFreeThresholds(int cacheId, int& firstThreshold, int& secondThreshold);
    int updateIndexCacheDiskSpeed(int cacheId, int speed1, int speed2);
    int updateIndexCacheTotalCapacity(int cacheId, int totalCapacity);
    int getCatalogServerInfo(const char* serverName, MMCatalogServerInfo& info);
    int getStagingCacheFlagAndPath(int& flag, char* path, int size);
    int reloadCatalogInfoForMA(int mediaAgent);
    int getIndexCacheInfoForMA(int cacheId, int value, MMIndexCacheInfo& cache);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    void initSummary(unsigned long hostId, int listType);
    template <class Fill, class Done, class Failed>
    int indexCacheOp(int code, Fill fill, Done done, Failed failed);
    int setPoolValue(int code, int poolId, int value);
    int setCacheValue(int code, int cacheId, int value, int reason = 0);
    int setAccessValue(int code, int accessPathId, int value, int reason = 0);
    int updateAccessPath(int code, int accessPathId, const char* directory, const char* userName,
                         const char* encryptedPassword, int* timeStamp);
    int listTree(uint32_t listWord, MMIndexPoolCompInfo*& pools, int& count);
    int readDiskUsage(int cacheId, MMUpdateIndexCacheDiskUsageResp& figures);
    int sendCacheReq2(int code, int cacheId, int speed1, int speed2, int totalCapacity);
    // Loads the summary when it is not loaded and the object has a host; whether it is loaded.
    bool summaryLoaded();
    // Loads the summary as above; whether it is loaded with data.
    bool hasData();

    uint64_t m_hostId;
    bool m_dataLoaded = false;
    bool m_dataAvailable = false;
    char m_directory[1024]{};
    char m_userName[1024]{};
    char m_encryptedPassword[2048]{};
    bool m_poolShared = false;
    int32_t m_accessPathId = 0;
    int32_t m_cacheId = 0;
    int32_t m_cacheTimeStamp = 0;
    int32_t m_poolId = 0;
    int32_t m_retentionPercent = 0;
    int32_t m_retentionDays = 0;
    int32_t m_cacheOfflineReason = 0;
    int32_t m_accessPathOfflineReason = 0;
    int32_t m_listType = 1;
    bool m_accessPathEnabled = false;
    bool m_cacheEnabled = false;
    bool m_accessPathOnline = false;
    bool m_cacheOnline = false;
    std::vector<KXMMIdxGUIDs> m_guids;
};
