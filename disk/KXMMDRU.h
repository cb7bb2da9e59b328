#pragma once
// The service's DRU records: add, remove, read (by DRU id or by mount-path id), list and update them.
// An id of -1 in a read is the id not given. Every operation returns 0, or -1 with the session's last
// error; none takes the session lock.

#include "disk/MMDruRecords.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMbase.h"

class KXMMDru : public KXMMbase {
public:
    explicit KXMMDru(MLMMessageInstance* session);
    explicit KXMMDru(int platformType);
    ~KXMMDru() = default;

    // The record is sent as it is; the new id is written into its DRU id, also when the service
    // reports an error after answering.
    int addDRUInfo(MMDRUInfoMsg& info);
    int removeDRUInfo(int druId);
    // The answer's record is written also when the service reports an error after answering. On the
    // central server nothing is asked and the record is emptied.
    int getDRUInfo(int druId, int mountPathId, MMDRUInfoMsg& info);
    int getDRUInfo(int druId, MMDRUInfoMsg& info);
    int getDRUInfoByMountPath(int mountPathId, MMDRUInfoMsg& info);
    // A new array (array delete releases it) and its number of entries; null and 0 for none, on the
    // central server, and when there is no memory for the array. The entries are handed back also when
    // the service reports an error after answering.
    int getDRUList(MMDRUInfoMsg*& list, int& count);
    // Sends the record with its DRU id replaced by the argument; the caller's record is not changed.
    int updateDRU(int druId, const MMDRUInfoMsg& info);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }
};
