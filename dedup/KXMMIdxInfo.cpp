// Index caches: construction, the media agent, and the changes to index pools, caches and access paths.

#include "dedup/KXMMIdxInfo.h"

#include "config/KXMMmedAgentInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMTexts.h"

namespace {
// All 64 bits set, the same value a signed -1 takes when widened, so "no host given" and "host not
// found" look alike in m_hostId.
constexpr uint64_t kNoHost = ~uint64_t{0};

// A media agent's client id from its host name, through a media-agent host object built for the
// purpose (on `session`, or on a session of its own of `platformType`); -1 when it cannot be had.
template <class SessionOrType>
uint64_t lookUpHost(const char* hostName, SessionOrType sessionOrType) {
    // Without a name there is nothing to look up, so no host object is built.
    if (hostName == nullptr) {
        return kNoHost;
    }
    KXMMmedAgentInfo host(hostName, sessionOrType);
    // Going through a signed 64-bit type keeps the sign: an id of -1 becomes 0xFFFFFFFFFFFFFFFF,
    // which equals kNoHost.
    return static_cast<uint64_t>(static_cast<int64_t>(host.getHostClientId()));
}

// The caller's value in the top 8 bits of a cache's enabled field, the low 24 bits 0.
int32_t topByte(int value) { return static_cast<int32_t>((static_cast<uint32_t>(value) & 0xffu) << 24); }

// Takes any arguments, so it can stand in both for the step that receives the reply and for the
// failure step that receives nothing.
constexpr auto kNothing = [](auto&&...) {};
}  // namespace

KXMMIdxInfo::KXMMIdxInfo(MLMMessageInstance* session) : KXMMbase(session) { initSummary(kNoHost, 1); }

KXMMIdxInfo::KXMMIdxInfo(MLMMessageInstance* session, unsigned long hostId, int listType) : KXMMbase(session) {
    initSummary(hostId, listType);
}

KXMMIdxInfo::KXMMIdxInfo(MLMMessageInstance* session, const char* hostName, int listType) : KXMMbase(session) {
    // The lookup runs during construction, on the caller's session. A host that cannot be found
    // does not stop the construction; the object then holds kNoHost.
    initSummary(lookUpHost(hostName, session), listType);
}

KXMMIdxInfo::KXMMIdxInfo(int platformType) : KXMMbase(platformType) { initSummary(kNoHost, 1); }

KXMMIdxInfo::KXMMIdxInfo(int platformType, unsigned long hostId, int listType) : KXMMbase(platformType) {
    initSummary(hostId, listType);
}

KXMMIdxInfo::KXMMIdxInfo(int platformType, const char* hostName, int listType) : KXMMbase(platformType) {
    // The temporary host object, with the session it made, is gone again before the id is stored.
    initSummary(lookUpHost(hostName, platformType), listType);
}

KXMMIdxInfo::~KXMMIdxInfo() = default;

// The constructors all end here, whether the host came as an id, as a name or not at all.
void KXMMIdxInfo::initSummary(unsigned long hostId, int listType) {
    m_hostId = hostId;
    m_listType = listType;
    m_dataLoaded = false;
}

// Later calls of addAccessPathToIndexCache that pass a host id of 0 or less send this one instead.
void KXMMIdxInfo::SetMediaAgentHostId(unsigned long hostId) { m_hostId = hostId; }

// Common path of the operations sent as an index-cache request. The fill step writes the fields
// and returns false to stop before sending; after the exchange exactly one of the other two steps
// runs, done on success or failed on failure. Callers see just 0 or -1.
template <class Fill, class Done, class Failed>
int KXMMIdxInfo::indexCacheOp(int code, Fill fill, Done done, Failed failed) {
    // The reply belongs to this local exchange, so the done step must copy what it wants to keep
    // before the function returns.
    KXMMExchange ex(*this, MM_INDEX_CACHE_REQ, MM_INDEX_CACHE_RESP, kIndexCacheExchange);
    // A required text that is missing: nothing is sent and no output is set.
    if (!fill(ex.req)) {
        return -1;
    }
    // Written after the fill step, so the code passed in is the one sent.
    ex.req.operationCode = code;
    // Any non-zero result is folded into -1, after the failure step has had its chance to reset
    // the caller's outputs.
    if (ex.run() != 0) {
        failed();
        return -1;
    }
    done(ex.resp);
    return 0;
}

namespace {
// A required text of an index-cache request: a null one is refused, and nothing is sent.
bool requiredText(KXMMbase& api, const char* operation, const char* text, const char* what) {
    // The refusal is reported under the name of the public operation, which is why callers pass it
    // along.
    if (text == nullptr) {
        api.refuseArgument(operation, what);
        return false;
    }
    return true;
}

// The texts of an access path; the directory is required.
bool fillAccessTexts(KXMMbase& api, const char* operation, MMIndexAccessInfo& a, const char* directory,
                     const char* userName, const char* encryptedPassword) {
    // Checked before anything is copied. The user name and the password are not checked here and
    // go to copyField as they come.
    if (!requiredText(api, operation, directory, "the directory is null")) {
        return false;
    }
    copyField(a.directory, directory);
    copyField(a.userName, userName);
    copyField(a.encryptedPassword, encryptedPassword);
    return true;
}
}  // namespace

// Operation 1 creates both in one request, so both ids come from the same reply; a failed exchange
// sets both to -1.
int KXMMIdxInfo::addIndexPoolAndCache(const char* poolName, const char* cacheName, int value, int& poolId,
                                      int& cacheId) {
    return indexCacheOp(
        1,
        [&](MMIndexCacheReq& q) {
            copyField(q.pool.poolName, poolName);
            copyField(q.cache.cacheName, cacheName);
            // A value of 1 goes out as 0x01000000, and so does 0x101, since bits above the lowest
            // eight are dropped. Operation 9 writes a plain 1 or 0 into this same field.
            q.cache.enabled = topByte(value);
            return true;
        },
        [&](const MMIndexCacheResp& r) {
            poolId = r.pool.poolId;
            cacheId = r.cache.cacheId;
        },
        [&] { poolId = cacheId = -1; });
}

// The pool id is sent without a check here. The new cache's id comes from the reply, or is -1
// after a failed exchange.
int KXMMIdxInfo::addIndexCacheToPool(int poolId, const char* cacheName, int value, int& cacheId) {
    return indexCacheOp(
        2,
        [&](MMIndexCacheReq& q) {
            q.pool.poolId = poolId;
            copyField(q.cache.cacheName, cacheName);
            q.cache.enabled = topByte(value);
            return true;
        },
        [&](const MMIndexCacheResp& r) { cacheId = r.cache.cacheId; }, [&] { cacheId = -1; });
}

// The outputs have three outcomes: the reply's values on success, -1 in both when the exchange
// fails, and no change when the directory is null. Test the result before reading them.
int KXMMIdxInfo::addAccessPathToIndexCache(int placingId1, int placingId2, int hostId, const char* directory,
                                           const char* userName, const char* encryptedPassword, int enabled,
                                           int& accessPathId, int& timeStamp) {
    return indexCacheOp(
        3,
        [&](MMIndexCacheReq& q) {
            q.access.placingId1 = placingId1;
            q.access.placingId2 = placingId2;
            // With hostId 0 and a stored host of 12, 12 is sent. If the object holds kNoHost, the
            // narrowing to 32 bits sends -1.
            q.access.hostId = hostId > 0 ? hostId : static_cast<int32_t>(m_hostId);
            // Any positive number counts as enabled: 5 is sent as 1, while 0 and -1 are sent as 0.
            q.access.enabled = enabled > 0 ? 1 : 0;
            return fillAccessTexts(*this, "addAccessPathToIndexCache", q.access, directory, userName,
                                   encryptedPassword);
        },
        [&](const MMIndexCacheResp& r) {
            accessPathId = r.access.accessPathId;
            // The time stamp is read from the cache part of the reply, although the request fills
            // only the access part.
            timeStamp = r.cache.timeStamp;
        },
        [&] { accessPathId = timeStamp = -1; });
}

int KXMMIdxInfo::setIndexPoolName(int poolId, const char* name) {
    return indexCacheOp(
        4,
        [&](MMIndexCacheReq& q) {
            q.pool.poolId = poolId;
            copyField(q.pool.poolName, name);
            // The check's result is the fill step's result, so a null name ends the call with -1
            // before the exchange runs.
            return requiredText(*this, "setIndexPoolName", name, "the name is null");
        },
        kNothing, kNothing);
}

int KXMMIdxInfo::setIndexCacheName(int cacheId, const char* name) {
    return indexCacheOp(
        8,
        [&](MMIndexCacheReq& q) {
            q.cache.cacheId = cacheId;
            copyField(q.cache.cacheName, name);
            return requiredText(*this, "setIndexCacheName", name, "the name is null");
        },
        kNothing, kNothing);
}

// A pool's, a cache's or an access path's id with one of its fields (and, where given, its offline
// reason).
int KXMMIdxInfo::setPoolValue(int code, int poolId, int value) {
    // The operation code selects the field through a member pointer: setPoolValue(7, 12, 30) sends
    // pool 12 with ageingDays set to 30 and writes no other pool field.
    static constexpr struct {
        int code;
        int32_t MMIndexPoolInfo::*field;
    } kFields[] = {
        {5, &MMIndexPoolInfo::userEnabled}, {6, &MMIndexPoolInfo::shared}, {7, &MMIndexPoolInfo::ageingDays}};
    return indexCacheOp(
        code,
        [&](MMIndexCacheReq& q) {
            q.pool.poolId = poolId;
            for (const auto& f : kFields) {
                // A code without a row is still sent, but its value is dropped, so a new operation
                // that carries a value needs a row in the table.
                if (f.code == code) {
                    q.pool.*f.field = value;
                }
            }
            return true;
        },
        kNothing, kNothing);
}

int KXMMIdxInfo::setCacheValue(int code, int cacheId, int value, int reason) {
    static constexpr struct {
        int code;
        int32_t MMIndexCacheInfo::*field;
    } kFields[] = {{9, &MMIndexCacheInfo::enabled},
                   {10, &MMIndexCacheInfo::online},
                   {11, &MMIndexCacheInfo::ageingDiskSpacePercentage},
                   {12, &MMIndexCacheInfo::fillUpOrder},
                   {21, &MMIndexCacheInfo::timeStamp},
                   {24, &MMIndexCacheInfo::freeDiskSpaceMB}};
    return indexCacheOp(
        code,
        [&](MMIndexCacheReq& q) {
            q.cache.cacheId = cacheId;
            // The reason is written whatever the code; in this file setIndexCacheOnlineOffline is
            // the one caller that supplies it.
            q.cache.offlineReason = reason;
            for (const auto& f : kFields) {
                if (f.code == code) {
                    q.cache.*f.field = value;
                }
            }
            return true;
        },
        kNothing, kNothing);
}

int KXMMIdxInfo::setAccessValue(int code, int accessPathId, int value, int reason) {
    // Code 22 is left out of this table although deconfigureAccessPath sends it: that request
    // carries the access path's id, and its value goes into no field.
    static constexpr struct {
        int code;
        int32_t MMIndexAccessInfo::*field;
    } kFields[] = {
        {13, &MMIndexAccessInfo::online}, {14, &MMIndexAccessInfo::enabled}, {15, &MMIndexAccessInfo::priority}};
    return indexCacheOp(
        code,
        [&](MMIndexCacheReq& q) {
            q.access.accessPathId = accessPathId;
            q.access.offlineReason = reason;
            for (const auto& f : kFields) {
                if (f.code == code) {
                    q.access.*f.field = value;
                }
            }
            return true;
        },
        kNothing, kNothing);
}

int KXMMIdxInfo::userEnableDisableIndexPool(int poolId, bool enable) { return setPoolValue(5, poolId, enable ? 1 : 0); }

int KXMMIdxInfo::setIndexPoolShared(int poolId, bool shared) {
    const int result = setPoolValue(6, poolId, shared ? 1 : 0);
    // The object's own copy follows only after the service accepted the change, and only for the
    // pool it holds. With pool 3 held, a change to pool 5 leaves m_poolShared alone.
    if (result == 0 && poolId == m_poolId) {
        m_poolShared = shared;
    }
    return result;
}

int KXMMIdxInfo::setIndexPoolAgeingDays(int poolId, int days) {
    const int result = setPoolValue(7, poolId, days);
    // As for the shared flag, a failed call or another pool's id leaves the held retention days as
    // they were.
    if (result == 0 && poolId == m_poolId) {
        m_retentionDays = days;
    }
    return result;
}

int KXMMIdxInfo::setIndexCacheEnableDisable(int cacheId, bool enable) {
    return setCacheValue(9, cacheId, enable ? 1 : 0);
}

int KXMMIdxInfo::setIndexCacheOnlineOffline(int cacheId, bool online, int reason) {
    return setCacheValue(10, cacheId, online ? 1 : 0, reason);
}

int KXMMIdxInfo::setIndexCacheAgeingDiskSpacePercentage(int cacheId, int percent) {
    const int result = setCacheValue(11, cacheId, percent);
    // The percentage belongs to a cache, so the comparison is with the held cache id, not the pool
    // id.
    if (result == 0 && cacheId == m_cacheId) {
        m_retentionPercent = percent;
    }
    return result;
}

int KXMMIdxInfo::setIndexCacheFillUpOrder(int cacheId, int order) { return setCacheValue(12, cacheId, order); }

int KXMMIdxInfo::setIndexCacheAccessOnlineOffline(int accessPathId, bool online, int reason) {
    return setAccessValue(13, accessPathId, online ? 1 : 0, reason);
}

int KXMMIdxInfo::setIndexCacheAccessEnableDisable(int accessPathId, bool enable) {
    return setAccessValue(14, accessPathId, enable ? 1 : 0);
}

int KXMMIdxInfo::setIndexCacheAccessPrioruty(int accessPathId, int priority) {
    return setAccessValue(15, accessPathId, priority);
}

// Serves both public overloads. A null timeStamp means the caller wants none, so both outcome
// steps test the pointer before writing. A refused directory leaves the caller's value untouched.
int KXMMIdxInfo::updateAccessPath(int code, int accessPathId, const char* directory, const char* userName,
                                  const char* encryptedPassword, int* timeStamp) {
    return indexCacheOp(
        code,
        [&](MMIndexCacheReq& q) {
            q.access.accessPathId = accessPathId;
            return fillAccessTexts(*this, "updateIndexCacheAccessPath", q.access, directory, userName,
                                   encryptedPassword);
        },
        [&](const MMIndexCacheResp& r) {
            if (timeStamp != nullptr) {
                *timeStamp = r.cache.timeStamp;
            }
            // Whatever was loaded before may no longer match the changed path, so it stops
            // counting as loaded. A failed update leaves the flag alone.
            m_dataLoaded = false;
        },
        [&] {
            if (timeStamp != nullptr) {
                *timeStamp = -1;
            }
        });
}

int KXMMIdxInfo::updateIndexCacheAccessPath(int accessPathId, const char* directory, const char* userName,
                                            const char* encryptedPassword, int& timeStamp) {
    return updateAccessPath(16, accessPathId, directory, userName, encryptedPassword, &timeStamp);
}

int KXMMIdxInfo::updateIndexCacheAccessPath(int accessPathId, const char* directory, const char* userName,
                                            const char* encryptedPassword) {
    // Uses code 23 instead of 16, and passes null because this overload has no time stamp to hand
    // back.
    return updateAccessPath(23, accessPathId, directory, userName, encryptedPassword, nullptr);
}

// On failure the caller's record keeps its earlier contents, unlike the add operations, which set
// their outputs to -1.
int KXMMIdxInfo::getIndexPoolInfo(int poolId, MMIndexPoolInfo& pool) {
    return indexCacheOp(
        17,
        [&](MMIndexCacheReq& q) {
            q.pool.poolId = poolId;
            return true;
        },
        [&](const MMIndexCacheResp& r) {
            pool = r.pool;
            // The reply is const here, so the text is terminated in the caller's copy, after the
            // whole record has been assigned.
            terminateFields(pool, &MMIndexPoolInfo::poolName);
        },
        kNothing);
}

int KXMMIdxInfo::getIndexCacheInfo(int cacheId, MMIndexCacheInfo& cache) {
    return indexCacheOp(
        18,
        [&](MMIndexCacheReq& q) {
            q.cache.cacheId = cacheId;
            return true;
        },
        [&](const MMIndexCacheResp& r) {
            cache = r.cache;
            terminateFields(cache, &MMIndexCacheInfo::cacheName);
        },
        kNothing);
}

int KXMMIdxInfo::getIndexAccessPathInfo(int accessPathId, MMIndexAccessInfo& accessPath) {
    return indexCacheOp(
        19,
        [&](MMIndexCacheReq& q) {
            q.access.accessPathId = accessPathId;
            return true;
        },
        [&](const MMIndexCacheResp& r) {
            accessPath = r.access;
            // Each text field of the record has to be named here; one added later is not
            // terminated until it joins this list.
            terminateFields(accessPath, &MMIndexAccessInfo::directory, &MMIndexAccessInfo::userName,
                            &MMIndexAccessInfo::encryptedPassword);
        },
        kNothing);
}

// A success puts the reply's stamp both in the caller's output and in m_cacheTimeStamp. After a
// failure the caller gets -1 while the member keeps its last value.
int KXMMIdxInfo::updateIndexCacheTimeStamp(int cacheId, int accessPathId, int& timeStamp) {
    return indexCacheOp(
        20,
        [&](MMIndexCacheReq& q) {
            q.cache.cacheId = cacheId;
            q.access.accessPathId = accessPathId;
            return true;
        },
        [&](const MMIndexCacheResp& r) { timeStamp = m_cacheTimeStamp = r.cache.timeStamp; }, [&] { timeStamp = -1; });
}

int KXMMIdxInfo::setIndexCacheTimeStamp(int cacheId, int accessPathId, int timeStamp) {
    // Built directly instead of through setCacheValue, because this request carries the access
    // path's id beside the cache's. On success the member takes the value that was sent, not one
    // read from the reply.
    return indexCacheOp(
        21,
        [&](MMIndexCacheReq& q) {
            q.cache.cacheId = cacheId;
            q.cache.timeStamp = timeStamp;
            q.access.accessPathId = accessPathId;
            return true;
        },
        [&](const MMIndexCacheResp&) { m_cacheTimeStamp = timeStamp; }, kNothing);
}

int KXMMIdxInfo::deconfigureAccessPath(int accessPathId) { return setAccessValue(22, accessPathId, 0); }

int KXMMIdxInfo::setFreeDiskSpaceinMB(int cacheId, int megabytes) { return setCacheValue(24, cacheId, megabytes); }

// Has a message type of its own, so there is no operation code, and the exchange's result is
// returned as it is instead of being folded into -1.
int KXMMIdxInfo::deleteIndexCacheAccessPath(int accessPathId) {
    KXMMExchange ex(*this, MM_DELETE_INDEX_ACCESS_REQ, MM_DELETE_INDEX_ACCESS_RESP, kIndexCacheExchange);
    ex.req.accessPathId = accessPathId;
    return ex.run();
}

namespace {
// The cache and the pool deletions: the same shape under their own message types.
int deleteByIdAndFlag(KXMMbase& api, MMMessage<MMDeleteIndexIdFlagReq> requestType,
                      MMMessage<MMHeaderOnlyResp> responseType, int id, bool flag) {
    // The request type alone tells a cache deletion from a pool deletion, since both send the same
    // record; an id paired with the wrong type would name a different object. The request and
    // response types must be passed as a matching pair.
    KXMMExchange ex(api, requestType, responseType, KXMMIdxInfo::kIndexCacheExchange);
    ex.req.id = id;
    ex.req.flag = flag ? 1 : 0;
    return ex.run();
}
}  // namespace

int KXMMIdxInfo::deleteIndexCache(int cacheId, bool flag) {
    return deleteByIdAndFlag(*this, MM_DELETE_INDEX_CACHE_REQ, MM_DELETE_INDEX_CACHE_RESP, cacheId, flag);
}

int KXMMIdxInfo::deleteIndexPool(int poolId, bool flag) {
    return deleteByIdAndFlag(*this, MM_DELETE_INDEX_POOL_REQ, MM_DELETE_INDEX_POOL_RESP, poolId, flag);
}
