#pragma once
// A small library's interface, shaped as the library's classes are, built by AbiCheckFaults.cmake as it
// stands and with each change the interface check must tell apart: one that breaks a program built
// before, and one that only adds.

struct DeviceRecord {
    int id;
    long capacityMB;
};

struct DeviceName {
    char text[64];
};

// Told of a change; a program derives from it.
class DeviceListener {
public:
    virtual ~DeviceListener();
#ifdef BREAK_VTABLE
    virtual void removed(int id);  // a program's override of changed() is now called for a removal
#endif
    virtual void changed(int id);
};

class DeviceApi {
public:
    explicit DeviceApi(int platform);
    ~DeviceApi();
#ifdef BREAK_RETURN_TYPE
    long count() const;  // a program built before reads half of it
#else
    int count() const;
#endif
    int get(int id, DeviceRecord& record);
#ifndef BREAK_REMOVAL
    int remove(int id);
#endif
#ifdef BREAK_PARAMETER_TYPE
    int rename(int id, const DeviceName& name);
#else
    int rename(int id, const char* name);
#endif
    void watch(DeviceListener& listener);
#ifdef ADD_OPERATION
    int add(const DeviceRecord& record);
#endif

private:
    bool known(int id) const;
    int m_platform;
#ifdef BREAK_DATA_MEMBER
    char m_lastName[64];  // a program built before allocates the object 64 bytes short
#endif
};
