#include "platform/MMCacheInfo.h"

#include <cstring>
#include <new>

KxCacheScript& kxCacheScript() {
    static KxCacheScript script;
    return script;
}

void kxResetCacheScript() { kxCacheScript() = KxCacheScript(); }

CacheBackupInfo::~CacheBackupInfo() = default;

void CacheBackupInfo::skipMsgCache() {
    m_skip = true;
    ++kxCacheScript().skipCalls;
}

CloudLaptopBackupInfo::~CloudLaptopBackupInfo() = default;

bool CloudLaptopBackupInfo::shouldCacheMessageType(const unsigned int& responseType) const {
    return kxCacheScript().cacheable.count(responseType) != 0;
}

int CloudLaptopBackupInfo::initMsgCacheParams(const long long& value, const int& flags) {
    kxCacheScript().lastInitValue = value;
    kxCacheScript().lastInitFlags = flags;
    return kxCacheScript().initResult;
}

MMCacheInfo::~MMCacheInfo() = default;

bool MMCacheInfo::retrieveXdrFromCache(const unsigned int& responseType, kxsDatabuf_v2* buffer, bool& found) {
    KxCacheScript& s = kxCacheScript();
    if (s.failing || buffer == nullptr) {
        return false;
    }
    auto it = s.answers.find(responseType);
    if (it == s.answers.end()) {
        found = false;
        return true;
    }
    // A cache hit hands back the whole stored record: what the script leaves unset reads as zero.
    std::memset(buffer->getDataBuffer(), 0, buffer->getValidLen());
    try {
        it->second(buffer->getDataBuffer(), buffer->getValidLen());
    } catch (const std::bad_alloc&) {
        // A cache that cannot allocate cannot be asked; it leaves nothing in the record.
        std::memset(buffer->getDataBuffer(), 0, buffer->getValidLen());
        return false;
    }
    found = true;
    return true;
}
