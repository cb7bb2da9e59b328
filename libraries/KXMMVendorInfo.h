#pragma once
// The service's vendor catalogue of drives, libraries and copy managers: three list queries, each
// handing the caller a new array (released with the matching delete), and their releases.

#include "libraries/MMVendorRecords.h"
#include "session/KXMMbase.h"

class KXMMVendorInfo : public KXMMbase {
public:
    explicit KXMMVendorInfo(int platformType);

    // 0 or -1; the list and count are always written (null and 0 on failure or for no entries).
    int getDriveVendorList(MMDriveVendorInfoMsg*& list, int& count);
    int getLibraryVendorList(MMLibraryVendorInfoMsg*& list, int& count);
    int getCopyMgrVendorList(MMCopyMgrVendorInfoMsg*& list, int& count);
    void deleteDriveVendorList(MMDriveVendorInfoMsg* list);
    void deleteLibraryVendorList(MMLibraryVendorInfoMsg* list);
    void deleteCopyMgrVendorList(MMCopyMgrVendorInfoMsg* list);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }
};
