#pragma once
// Response cache consulted by the session before every XDR exchange. It declares nothing cacheable
// unless told to: tests declare response types cacheable and preload the answers it gives.

#include <functional>
#include <map>
#include <set>

#include "platform/kxsDatabuf_v2.h"

class SQLiteCache {
public:
    SQLiteCache() = default;
    ~SQLiteCache() = default;
};

class CacheBackupInfo {
public:
    CacheBackupInfo() = default;
    virtual ~CacheBackupInfo();
    void skipMsgCache();
    bool skipping() const { return m_skip; }

protected:
    SQLiteCache m_cache;
    bool m_skip = false;
};

class CloudLaptopBackupInfo : public CacheBackupInfo {
public:
    CloudLaptopBackupInfo() = default;
    ~CloudLaptopBackupInfo() override;
    bool shouldCacheMessageType(const unsigned int& responseType) const;
    int initMsgCacheParams(const long long& value, const int& flags);
};

class MMCacheInfo : public CloudLaptopBackupInfo {
public:
    MMCacheInfo() = default;
    ~MMCacheInfo() override;
    // False when the cache cannot be asked; otherwise `found` tells whether the answer was written into
    // the buffer's record.
    bool retrieveXdrFromCache(const unsigned int& responseType, kxsDatabuf_v2* buffer, bool& found);
};

// What the cache holds, set by tests.
struct KxCacheScript {
    std::set<unsigned int> cacheable;
    // Answers by response type: fill the record (of the given size).
    std::map<unsigned int, std::function<void(char* record, unsigned long size)>> answers;
    bool failing = false;            // retrieveXdrFromCache reports that the cache cannot be asked
    int initResult = 0;              // what initMsgCacheParams returns
    long long lastInitValue = 0;
    int lastInitFlags = 0;
    int skipCalls = 0;
};

KxCacheScript& kxCacheScript();
void kxResetCacheScript();
