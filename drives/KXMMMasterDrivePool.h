#pragma once
// Master drive pools at the storage-management service: a master pool groups drive pools. The object
// reads one master pool, lists them, installs and uninstalls one, and changes the maximum number of
// drives to switch, the name and the enable flag of the master pool whose id it was built with.

#include "drives/MMMasterPoolRecords.h"
#include "session/KXMMbase.h"

class KXMMMasterDrivePool : public KXMMbase {
public:
    // The three setters address the master pool given here.
    KXMMMasterDrivePool(int masterPoolId, int platformType);
    // Objects built without an id (it stays -1) serve the operations that take the id as an argument.
    KXMMMasterDrivePool(const char* name, int platformType);
    explicit KXMMMasterDrivePool(int platformType);
    ~KXMMMasterDrivePool() = default;

    // 0 with the record filled from the reply (also when the reply carries a service error, the result
    // then being -1); -1 with the record untouched when the exchange fails or on the central server.
    int getMasterDrivePoolInfo(MMMasterDrivePoolInfo& info, int masterPoolId);
    // A new array of `count` entries that the caller hands back with deleteList, or null with count 0
    // (empty list, failure, or the central server).
    MMMasterDrivePoolInfo* getMasterDrivePoolList(int& count, int selector);
    void deleteList(MMMasterDrivePoolInfo* list) { delete[] list; }

    // The id of the new master pool, or -1. The name is sent as at most 63 characters; on success the
    // name the service stored replaces it, so `name` must have room for 64 bytes.
    int installMasterDrivePool(int value, char* name);
    int uninstallMasterDrivePool(int masterPoolId);
    int setMaxSwitchForMasterDrivePool(int maxDrivesToSwitch);
    // The name is sent as at most 63 characters; null sends an empty name.
    int setMasterDrivepoolName(const char* name);
    int setMasterPoolEnableFlag(int enableFlag);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    int m_masterPoolId = -1;
    char m_masterPoolName[64] = {};
};
