#pragma once
// Platform objects: the role of this machine, its instance name (focus), the central server's host
// name, the decoupled-mode flag of a media agent and the registry write of the file-system agent.

class KXPI_Base {
public:
    bool isPlatformTypeMA() const;
    bool isPlatformTypeHX() const;
};

class KXPI_PlatformBase {
public:
    explicit KXPI_PlatformBase(int type) : m_type(type) {}
    void setFocus(const char* focus);
    // True when this machine is not this kind of platform for the focus.
    bool invalidKXPlatform() const;
    // The central server's host name, or null when unknown.
    const char* getHubrinHostName() const;

private:
    int m_type;
    bool m_focusSet = false;
};

class KXPI_MediaAgent : public KXPI_PlatformBase {
public:
    KXPI_MediaAgent() : KXPI_PlatformBase(2) {}
};

class KXPI_Hubrin : public KXPI_PlatformBase {
public:
    KXPI_Hubrin() : KXPI_PlatformBase(1) {}
};

class KXPI_Dovrel : public KXPI_PlatformBase {
public:
    KXPI_Dovrel() : KXPI_PlatformBase(4) {}
};

class KXPI_Focus {
public:
    static const char* getFocus();
};

class KXPI_Session {
public:
    KXPI_Session(int, int) {}
    bool IsAntiChatterFlagOn() const;
};

class KXPI_FileSystemAgent {
public:
    bool setStorageAndAccessClientListForzelvane(const char* list);
};
