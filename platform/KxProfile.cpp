/*
 * Answers the platform queries from one process-wide profile. The getters read it at the time of
 * the call, so a changed or reset profile shows at once through objects that already exist. Names
 * returned as pointers point into the profile's own strings and must not be kept across a change
 * to them.
 */
#include "platform/KxProfile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/KXPI.h"
#include "platform/KXPlatformInfo.h"
#include "platform/MangleHostName.h"

KxProfile& kxProfile() {
    static KxProfile profile;
    return profile;
}

void kxResetProfile() { kxProfile() = KxProfile(); }

namespace {
// Cuts the name to fit and terminates it: "server01" into 5 bytes gives "serv". The result tells
// whether a name is known, not whether it fitted; an empty name still writes an empty string but
// returns false.
bool copyName(const std::string& name, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return false;
    }
    size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return !name.empty();
}

// Compares the names in place: a read allocates nothing, so that it cannot fail for want of memory.
template <class T>
bool readRegistry(const char* key, const char* valueName, T* value) {
    // Comparing a std::string with a null pointer is undefined, so nulls are turned away first.
    if (key == nullptr || valueName == nullptr) {
        return false;
    }
    const auto& reg = kxProfile().registry;
    auto it = std::find_if(reg.begin(), reg.end(), [&](const auto& entry) {
        return entry.first.first == key && entry.first.second == valueName;
    });
    if (it == reg.end()) {
        return false;
    }
    // A null value pointer just asks whether the entry exists. When none is found, the caller's
    // variable keeps what it had, so a default can be set beforehand.
    if (value) {
        *value = static_cast<T>(it->second);
    }
    return true;
}
}  // namespace

int KXPlatformInfo::getKXPlatformType() const { return kxProfile().platformType; }

bool KXPlatformInfo::getRegInt(const char* key, const char* valueName, int* value) const {
    return readRegistry(key, valueName, value);
}

bool KXPlatformInfo::getNumber(const char* key, const char* valueName, unsigned long* value) const {
    return readRegistry(key, valueName, value);
}

int KXPlatformInfo::IsCloudLaptopClient() const { return kxProfile().cloudLaptopClient ? 1 : 0; }

bool KXPlatformInfo::getHubrinClientName(char* buffer, int size) const {
    return copyName(kxProfile().hubrinClientName, buffer, size);
}

bool KXPlatformInfo::findHubrinClientName(char* buffer, int size) const {
    return copyName(kxProfile().hubrinClientName, buffer, size);
}

const char* KXPlatformInfo::getPhysicalMachine() const { return kxProfile().machineName.c_str(); }
bool KXPlatformInfo::IsCoreMAInstalled() const { return kxProfile().coreMAInstalled; }
bool KXPlatformInfo::IsFullMAInstalled() const { return kxProfile().fullMAInstalled; }

// The platform type is a set of bits, so one machine can hold several roles: type 3 answers true
// both here and for HX.
bool KXPI_Base::isPlatformTypeMA() const { return (kxProfile().platformType & 2) != 0; }
bool KXPI_Base::isPlatformTypeHX() const { return (kxProfile().platformType & 1) != 0; }

void KXPI_PlatformBase::setFocus(const char* focus) { m_focusSet = focus != nullptr; }

bool KXPI_PlatformBase::invalidKXPlatform() const {
    // Every machine carries the client platform; the others only where the machine has that role.
    if (m_type == 4) {
        return false;
    }
    // For a media agent (type 2), a platform type of 3 gives 3 & 2 = 2, so it is valid; a platform
    // type of 1 gives 0, so it is invalid.
    return (kxProfile().platformType & m_type) == 0;
}

// An unknown host is null here, whereas getPhysicalMachine and getFocus return an empty string for
// an unset name.
const char* KXPI_PlatformBase::getHubrinHostName() const {
    const std::string& host = kxProfile().hubrinHostName;
    return host.empty() ? nullptr : host.c_str();
}

const char* KXPI_Focus::getFocus() { return kxProfile().focus.c_str(); }

bool KXPI_Session::IsAntiChatterFlagOn() const { return kxProfile().decoupledMediaAgent; }

bool KXPI_FileSystemAgent::setStorageAndAccessClientListForzelvane(const char* list) {
    if (kxProfile().accessClientListWriteFails) {
        return false;
    }
    try {
        kxProfile().lastAccessClientList = list ? list : "";
    } catch (const std::bad_alloc&) {
        return false;  // not written
    }
    return true;
}

// Null names become empty parts, so the separators stay in place: "ma1", null, 8400 and 0 give
// "ma1**8400*0".
std::string MangleHostName(const char* host, const char* clientName, int port, int altPort) {
    std::string out = host ? host : "";
    out += "*";
    out += clientName ? clientName : "";
    out += '*';
    out += std::to_string(port);
    out += '*';
    out += std::to_string(altPort);
    return out;
}
