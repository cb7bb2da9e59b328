#pragma once
// Platform facts and registry of this machine.

class KXPlatformInfo {
public:
    KXPlatformInfo() = default;
    KXPlatformInfo(int, int) {}

    int getKXPlatformType() const;
    bool getRegInt(const char* key, const char* valueName, int* value) const;
    bool getNumber(const char* key, const char* valueName, unsigned long* value) const;
    int IsCloudLaptopClient() const;
    // The central server's client name into a buffer of the given size (terminated, cut to fit).
    bool getHubrinClientName(char* buffer, int size) const;
    bool findHubrinClientName(char* buffer, int size) const;
    const char* getPhysicalMachine() const;
    bool IsCoreMAInstalled() const;
    bool IsFullMAInstalled() const;
};
