// An index cache's disk usage, thresholds, speed and capacity; the catalog-server and staging-cache lookups.

#include <cstring>

#include "dedup/KXMMIdxInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/MMErrorCodes.h"

namespace {
// Reads and writes an index cache's disk figures and looks up catalog-server and staging-cache
// details. The request methods fill one exchange, run it and copy reply values out only after it
// returns 0. Disk usage is set and read through the same message pair, told apart by a flag, while
// speed and capacity share another pair, told apart by an operation code. The catalog reload is a
// one-way notice and waits for no reply.
constexpr const char* kNoHostText = "Object created without host argument.";
constexpr const char* kPathTooLongText = "Staging cache path string too long from response.";
// Code 19 travels in the access-path info request; 25 and 26 travel in the request that
// sendCacheReq2 builds.
constexpr int32_t kStagingCacheOperation = 19;
constexpr int32_t kDiskSpeedOperation = 25;
constexpr int32_t kTotalCapacityOperation = 26;
}  // namespace

int KXMMIdxInfo::setDiskUsageByIdxCacheinMB(int cacheId, int diskUsageMB) {
    KXMMExchange ex(*this, MM_UPDATE_INDEX_CACHE_DISK_USAGE_REQ, MM_UPDATE_INDEX_CACHE_DISK_USAGE_RESP,
                    kIndexCacheExchange);
    ex.req.cacheId = cacheId;
    ex.req.diskUsageMB = diskUsageMB;
    // A flag of 1 makes this message store the usage; readDiskUsage sends the same message with 0
    // to fetch the figures.
    ex.req.setFlag = 1;
    return ex.run();
}

int KXMMIdxInfo::readDiskUsage(int cacheId, MMUpdateIndexCacheDiskUsageResp& figures) {
    KXMMExchange ex(*this, MM_UPDATE_INDEX_CACHE_DISK_USAGE_REQ, MM_UPDATE_INDEX_CACHE_DISK_USAGE_RESP,
                    kIndexCacheExchange);
    ex.req.cacheId = cacheId;
    ex.req.setFlag = 0;
    if (ex.run() != 0) {
        return -1;
    }
    // Copied whole because the exchange and its reply record end with this function.
    figures = ex.resp;
    return 0;
}

int KXMMIdxInfo::getTimeDiskUsageLastUpdated(int cacheId, int& lastUpdated, int& diskUsageMB, int& firstThreshold,
                                             int& secondThreshold) {
    // Reading into a local record first keeps all four outputs unchanged when the request fails.
    MMUpdateIndexCacheDiskUsageResp figures{};
    if (readDiskUsage(cacheId, figures) != 0) {
        return -1;
    }
    lastUpdated = figures.lastUpdateTime;
    diskUsageMB = figures.diskUsageMB;
    firstThreshold = figures.firstThreshold;
    secondThreshold = figures.secondThreshold;
    return 0;
}

int KXMMIdxInfo::getDiskFreeThresholds(int cacheId, int& firstThreshold, int& secondThreshold) {
    MMUpdateIndexCacheDiskUsageResp figures{};
    if (readDiskUsage(cacheId, figures) != 0) {
        return -1;
    }
    firstThreshold = figures.firstThreshold;
    secondThreshold = figures.secondThreshold;
    return 0;
}

// One request serves both updates: the operation code tells which figures count, and callers pass
// 0 for the others.
int KXMMIdxInfo::sendCacheReq2(int code, int cacheId, int speed1, int speed2, int totalCapacity) {
    KXMMExchange ex(*this, MM_INDEX_CACHE_REQ2, MM_INDEX_CACHE_REQ2_RESP, kIndexCacheExchange);
    ex.req.operationCode = code;
    ex.req.cacheId = cacheId;
    ex.req.speed1 = speed1;
    ex.req.speed2 = speed2;
    ex.req.totalCapacity = totalCapacity;
    return ex.run();
}

int KXMMIdxInfo::updateIndexCacheDiskSpeed(int cacheId, int speed1, int speed2) {
    return sendCacheReq2(kDiskSpeedOperation, cacheId, speed1, speed2, 0);
}

int KXMMIdxInfo::updateIndexCacheTotalCapacity(int cacheId, int totalCapacity) {
    return sendCacheReq2(kTotalCapacityOperation, cacheId, 0, 0, totalCapacity);
}

int KXMMIdxInfo::getCatalogServerInfo(const char* serverName, MMCatalogServerInfo& info) {
    KXMMExchange ex(*this, MM_CATALOG_SERVER_REQ, MM_CATALOG_SERVER_RESP, kIndexCacheExchange);
    // Checked before run, so a null name sends nothing.
    if (serverName == nullptr) {
        refuseArgument("getCatalogServerInfo", "the server name is null");
        return -1;
    }
    copyField(ex.req.serverName, serverName);
    if (ex.run() != 0) {
        return -1;
    }
    info = ex.resp.info;
    // Terminates the texts in the caller's copy, so both can be read as C strings.
    terminateFields(info, &MMCatalogServerInfo::text1, &MMCatalogServerInfo::text2);
    return 0;
}

int KXMMIdxInfo::getStagingCacheFlagAndPath(int& flag, char* path, int size) {
    KXMMExchange ex(*this, MM_INDEX_ACCESS_PATH_INFO_REQ, MM_INDEX_ACCESS_PATH_INFO_RESP, kIndexCacheExchange);
    if (m_hostId == 0) {
        setLastError(MM_ERR_NO_HOST_ARGUMENT, kNoHostText);
        return -1;
    }
    // A null path with size 0 passes this test and can still obtain the flag, although the size
    // check below then returns -1.
    if (path == nullptr && size > 0) {
        refuseArgument("getStagingCacheFlagAndPath", "the path buffer is null");
        return -1;
    }
    ex.req.operationCode = kStagingCacheOperation;
    ex.req.hostId = static_cast<int32_t>(m_hostId);
    if (ex.run() != 0) {
        return -1;
    }
    // Set before the path is checked, so the caller has the flag even when the path does not fit.
    flag = ex.resp.stagingCacheFlag;
    // The path is read no further than its field.
    const size_t length = strnlen(ex.resp.stagingCachePath, sizeof(ex.resp.stagingCachePath));
    // One byte is kept for the terminator: size 10 accepts a path of 9 characters and refuses one
    // of 10. Testing size <= 0 first stops a negative size from turning into a huge unsigned
    // value.
    if (size <= 0 || length >= static_cast<size_t>(size)) {
        setLastError(MM_ERR_STAGING_PATH_TOO_LONG, kPathTooLongText);
        return -1;
    }
    // Zeroing the whole buffer supplies the terminator, since the copy below moves only the path's
    // characters.
    std::memset(path, 0, static_cast<size_t>(size));
    std::memcpy(path, ex.resp.stagingCachePath, length);
    return 0;
}

int KXMMIdxInfo::reloadCatalogInfoForMA(int mediaAgent) {
    // Takes no session lock, and the result reports only the sending, not whether the media agent
    // reloaded.
    KXMMOneWay notice(*this, MM_RELOAD_CATALOG_INFO_REQ, SessionLock::None);
    notice.stamp();
    notice.rec.mediaAgent = mediaAgent;
    return notice.send();
}

// An entry point that always fails: nothing is sent and the output is not touched.
int KXMMIdxInfo::getIndexCacheInfoForMA(int, int, MMIndexCacheInfo&) { return -1; }
