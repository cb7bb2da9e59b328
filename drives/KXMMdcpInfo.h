#pragma once
// Drive control paths (one host's access path to a drive) at the storage-management service: the
// notices and replies a media agent's own process sends about its paths, and the administrative calls
// that install, list, read and change paths. The object keeps no state of its own.

#include "drives/MMDcpRecords.h"
#include "session/KXMMbase.h"

class KXMMdcpInfo : public KXMMbase {
public:
    explicit KXMMdcpInfo(MLMMessageInstance* session);
    explicit KXMMdcpInfo(int platformType);
    KXMMdcpInfo(int platformType, int contextId);
    ~KXMMdcpInfo() = default;

    void initValues() {}

    // A path's status, exchanged with the service: 0, or -1 when refused or not answered. -1 and 655
    // without sending when a name is missing.
    // Takes the session lock.
    int markDcpOnline(const char* driveName, const char* dcpName, int onlineValue);
    // Takes the session lock.
    int markDcpOffline(const char* driveName, const char* dcpName);
    // Notices, sent without awaiting an answer. -1 and 655 without sending when a name is missing.
    // Takes the session lock.
    int sendDcpBootReq(const char* driveName, const char* dcpName);
    // Takes the session lock.
    int markDrivesOnline(const char* clientName);
    // Media agent replies to the service's activate and deactivate requests; `alternateType` selects
    // the second message type of each. -1 when the reply head cannot be built.
    // Takes the session lock.
    int sendDcpActivateResp(const char* tag, const char* driveName, const char* dcpName, bool success, int errorCode,
                            char* errorText, bool alternateType);
    // Takes the session lock.
    int sendDcpDeActivateResp(const char* tag, const char* driveName, const char* dcpName, bool success, int errorCode,
                              char* errorText, bool alternateType);

    // The id of the new path, or -1.
    int installDCP(MMSDcpParams* params);
    int uninstallDCP(int dcpId);

    // A new array of `count` entries that the caller releases with deleteDcpList, or null with count 0
    // (empty list or failure). A host name is sent as at most 1023 characters. The entries are copied
    // whole, every text kept within its field.
    MMDcpInfo2* getDcpList(int driveId, const char* hostName, int& count);
    MMDcpInfo2* getDcpListByDrive(int driveId, int& count) { return getDcpList(driveId, nullptr, count); }
    MMDcpInfo2* getDcpListByHost(const char* hostName, int& count) { return getDcpList(-1, hostName, count); }
    void deleteDcpList(MMDcpInfo2* list) { delete[] list; }

    // 0 with the entry filled, or -1 with the entry untouched.
    int getDcpInfo(int dcpId, MMDcpInfo2& entry);

    // Texts are sent as at most 31 (address) and 63 (access path) characters.
    int setScsiId(int dcpId, const char* scsiAddress);
    int setAccessPath(int dcpId, const char* accessPath);
    int setFTDriveId(int dcpId, int ftDriveId);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    int markDcpStatus(const char* operation, const char* driveName, const char* dcpName, int online, int onlineValue);
    bool namesGiven(const char* operation, const char* driveName, const char* dcpName);
    int sendDcpReply(const char* operation, MMMessage<MMActivateDcpKXMAResp> type, const char* tag,
                     const char* driveName, const char* dcpName, bool success, int errorCode, char* errorText);
};
