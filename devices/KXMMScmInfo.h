#pragma once
// Client-path-to-LUN (Scm) records at the storage-management service: which client path is tied to
// which SAN volume (LUN), snapshot, LBA and size. Add, select, list, change and remove them, and switch
// automatic update and use of the primary for a client's path. The object keeps nothing of its own.

#include "devices/MMScmRecords.h"
#include "session/KXMMbase.h"

class KXMMScmInfo : public KXMMbase {
public:
    explicit KXMMScmInfo(MLMMessageInstance* session);
    explicit KXMMScmInfo(int platformType);
    ~KXMMScmInfo() = default;

    // Texts are cut to their fields. A wrapper given a null text it needs returns -1 and sends
    // nothing (only the local path of updateLBA and updateSize may be null: it is sent empty).

    // The new Scm id, also after a service error.
    int addScmInfo(MMScmInfoMsg& info, int& scmId);
    int removeScmInfo(MMScmParams& selection);
    // The record the service selected, also after a service error; on the central server a zeroed
    // record and 0 without an exchange.
    int getScmInfo(MMScmParams& selection, MMScmInfoMsg& info);
    // The number of records and, for one or more, a new array (array delete), also after a service
    // error; the pointer is untouched for none. -1 = all clients.
    int getScmInfoListByClient(int clientId, MMScmInfoMsg*& list, int& count);
    int getScmInfoList(MMScmInfoMsg*& list, int& count) { return getScmInfoListByClient(-1, list, count); }
    int setAutoUpdate(int clientId, char* localPath, bool on);
    int setUsePrimary(int clientId, char* localPath, bool on);
    int updateScmInfo(MMScmInfoMsg& info, int mode);

    // A record whose LUN and snapshot numbers, LBA and size are -1 and everything else 0 or empty.
    static void InitScmInfo(MMScmInfoMsg& info);

    // Selections.
    int removeScmInfoById(int scmId);
    int removeScmInfoByClient(int clientId);
    int removeScmInfoByClientAndPath(int clientId, char* localPath);
    int removeScmInfoByLUN(int lun2, char* lunId, int lun1);
    int getScmInfoByClient(int clientId, char* localPath, MMScmInfoMsg& info);
    int getScmInfoByClient(const char* clientName, char* localPath, MMScmInfoMsg& info);
    int getScmInfoByClientAndLUN(int clientId, int lun2, char* lunId, int lun1, int further, MMScmInfoMsg& info);
    int getScmInfoByClientAndLUN(const char* clientName, int lun2, char* lunId, int lun1, int further,
                                 MMScmInfoMsg& info);

    // Updates (mode 0 for the local path, 1 for the others).
    int updateLocalPath(int clientId, int lun2, char* lunId, int lun1, char* newPath);
    int updateIdAndLun(int clientId, char* localPath, char* lunId, int lun1, int lun2);
    int updateSnapshotIdAndLun(int clientId, char* localPath, char* snapshotId, int snapLun1, int snapLun2);
    int updateLBA(int clientId, const char* localPath, int lba);
    int updateSize(int clientId, const char* localPath, int size);
    // Sets the caller's record's Scm id, then sends the record.
    int updateSanVolInfo(int scmId, MMScmInfoMsg& info);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    // Sets the id text and two numbers of a client's path (the LUN's or the snapshot's).
    int updateIdAndNumbers(const char* operation, int clientId, const char* localPath,
                           char (MMScmInfoMsg::*idField)[256], const char* id, int32_t MMScmInfoMsg::*firstField,
                           int first, int32_t MMScmInfoMsg::*secondField, int second);
    int setPathFlag(const char* operation, MMMessage<MMScmPathFlagReq> requestType,
                    MMMessage<MMHeaderOnlyResp> responseType, int clientId, char* localPath, bool on);
};
