#include "disk/KXMMSiloUnixClientApi.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "disk/KXMMmountPath.h"
#include "session/KXMMLists.h"
#include "session/MMMessageTypes.h"

namespace {
int low32(long id) { return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long>(id))); }

// Runs `lookup` on a media agent's mount-path object of its own, built here: 1, with the out-of-memory
// event, when it cannot be built for want of memory (no exception leaves an entry point).
template <class Lookup>
int onOwnMountPath(Lookup lookup) {
    return callOnTemporaryObject<KXMMmountPath>(1, lookup, KXMMPlatform::MediaAgent);
}

// The looked-up path, or null after a failed lookup or when the service returned none.
const char* lookedUpPath(int result, const MMSMountpathInfo* info) {
    return result == 0 && info != nullptr ? info->path : nullptr;
}

// Copies the path with its terminator into the buffer when it fits. 0, or 1.
int copyToBuffer(const char* path, char* buffer, int size) {
    if (path == nullptr || path[0] == '\0' || buffer == nullptr || size <= 0) {
        return 1;
    }
    const size_t n = std::strlen(path);
    if (n >= static_cast<size_t>(size)) {
        return 1;
    }
    std::memcpy(buffer, path, n + 1);
    return 0;
}
}  // namespace

extern "C" {

int getMMClientApiMountPathInfo(long mountPathId, char* buffer, int size) {
    return onOwnMountPath([&](KXMMmountPath& mountPath) {
        MMSMountpathInfo* info = nullptr;
        const int result = mountPath.getMountPathInfo(low32(mountPathId), info);
        return copyToBuffer(lookedUpPath(result, info), buffer, size);
    });
}

int getMMClientApiMountPathInfo2(long firstId, long secondId, char* buffer, int size) {
    return onOwnMountPath([&](KXMMmountPath& mountPath) {
        MMSMountpathInfo* info = nullptr;
        const int first = low32(firstId);
        const int second = low32(secondId);
        const int third = 0;
        const int result = mountPath.getMountPathInfo2(first, second, third, std::string(), info);
        return copyToBuffer(lookedUpPath(result, info), buffer, size);
    });
}

int getMMClientApiMountPathInfo22(long firstId, long secondId, long thirdId, const char* name, char** path) {
    return onOwnMountPath([&](KXMMmountPath& mountPath) {
        if (path == nullptr) {
            return 1;
        }
        // The name as the lookup takes it: a copy that memory runs out for fails the call (the event and
        // error 105, as the request's own copy of the name would).
        std::string text;
        if (name != nullptr && !buildWithoutThrowing(mountPath, NoMemory::EventAndError, [&] { text = name; })) {
            return 1;
        }
        MMSMountpathInfo* info = nullptr;
        const int first = low32(firstId);
        const int second = low32(secondId);
        const int third = low32(thirdId);
        const int result = mountPath.getMountPathInfo2(first, second, third, text, info);
        const char* found = lookedUpPath(result, info);
        if (found == nullptr || found[0] == '\0') {
            return 1;
        }
        const size_t n = std::strlen(found);
        char* copy = static_cast<char*>(std::calloc(n + 1, 1));
        if (copy == nullptr) {
            return 1;
        }
        std::memcpy(copy, found, n);
        *path = copy;
        return 0;
    });
}
}
