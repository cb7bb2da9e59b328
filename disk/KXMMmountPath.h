#pragma once
// The mount paths of disk libraries: one object holds one mount-path record of its own (its texts in
// buffers the object owns) and the list of its last mount-path list request. Mount paths are added,
// changed, deleted, read and listed; their state and attributes set; disk-library jobs started; pruning
// controlled; scale-out storage configured; RP stores read; and a few XML requests made.

#include <list>
#include <string>
#include <vector>

#include "disk/MMMagLibJobRecords.h"
#include "disk/MMMountPathRecords.h"
#include "disk/MMRPStoreRecords.h"
#include "disk/MMScaleOutRecords.h"
#include "platform/KxCopyFile.h"
#include "platform/MountPathMessages.h"
#include "session/KXMMExchange.h"
#include "session/KXMMbase.h"

class KXMMmountPath : public KXMMbase {
public:
    KXMMmountPath(const MMSMountpathInfo& info, MLMMessageInstance* session);
    // The last int has no effect.
    KXMMmountPath(const MMSMountpathInfo& info, int platformType, int unused);
    KXMMmountPath(const MMSMountpathInfo& info, int platformType);
    explicit KXMMmountPath(int platformType);
    KXMMmountPath(int platformType, long long contextId);
    explicit KXMMmountPath(MLMMessageInstance* session);
    ~KXMMmountPath();

    // ---- the held record ----
    // Copies the caller's record (its texts bounded) into the held record.
    void setMountPathData(const MMSMountpathInfo& info);
    // Empties the held texts.
    void clearData();

    // ---- add, delete, update and information ----
    int addMountPath(int& newMountPathId);
    int delMountPath(int mountPathId, bool flag);
    int updateMountPath();
    // The information requests hand out the held record (the object's; never freed by the caller).
    int getMountPathInfo(int mountPathId, MMSMountpathInfo*& info);
    int getMountPathInfoByVolume(int volumeId, MMSMountpathInfo*& info);
    int getMountPathInfo2(const int& firstId, const int& secondId, const int& thirdId, const std::string& name,
                          MMSMountpathInfo*& info);
    int enableDisableMountPath(int mountPathId, bool enable);

    // ---- lists ----
    // The object's list, refilled; valid until the next of these two calls or the object's end.
    int getMountPathList(int id, std::list<MountPathInfo>*& list, int& count);
    int getMountPathListForMA(int firstId, std::list<MountPathInfo>*& list, int secondId, int& count);
    // The caller's list, replaced.
    int getMountPathListForStore(int firstId, int secondId, std::list<MountPathInfo2>& list);
    // Entries appended to the caller's list.
    int getSharedMountPathList(const char* path, std::list<KXMAMagneticMountParams>& list, int& count);
    // Takes the session lock.
    int getMountPathListForCopy(int id, std::list<MMMountPathIdStatusInfo>& list);

    // ---- state and attribute setters ----
    int setMountPathStateBits(int id, int bits);
    int resetMountPathStateBits(int id, int bits);
    int setMountPathOffline(int mountPathId, int volumeId, bool flag, int furtherInt, MountPathOfflineReason reason);
    int setMountPathOfflineByVolume(int volumeId, bool flag, MountPathOfflineReason reason);
    int setMountPathOfflineByMountPathId(int mountPathId, bool flag, MountPathOfflineReason reason);
    int setMountPathOfflineByMountPathId(int mountPathId, bool flag, int furtherInt, MountPathOfflineReason reason);
    int resetUserAndPassword(int id, bool flag);
    int deleteAFFromMountPath(long long archiveFile);
    int setMountPathMaxWriteMB(int id, int megabytes);
    int setMagReserveSpaceMB(int id, int megabytes);
    int updateAttribute(int value);
    int setUseBufferedIO(int value, bool on);

    // ---- disk-library jobs ----
    int performMagneticMediaCatalog(int first, long long second);
    int performMagLibAdminJob(int a, int b, int c, int d, MMMagLibAdminJobStatus& status);
    // The results are new records, one by one, which the caller owns and deletes.
    int performVolumeReconciliation(const std::vector<MMMagLibVolReconParams_t*>& params,
                                    std::vector<MMMagLibVolReconResult_t*>& results);
    int PerformRoboDumpCopyReq(int hostId, std::string hostName, std::string third, std::string fourth,
                               std::string fifth, int& value);

    // ---- pruning control and scale-out storage ----
    int performStartStopPruningConfig(MMStartStopOnGoingPruningReq& request);
    // Takes the session lock.
    int sendStartStopPruningConfigResp(const char* tag, MMStartStopOnGoingPruningKXMAResp& reply, bool success,
                                       int errorCode, char* errorText);
    int setStorageAccessInfo(MMStorageAccessPathInfoReq& request, MMStorageAccessPathInfoResp& response);
    int setScaleMountPathInfo(MMScaleMountPathInfoReq& request, MMScaleMountPathInfoResp& response);
    // Takes the session lock.
    int sendScaleMountPathConfigResp(const char* tag, MMScaleMountPathConfigResp& reply, bool success, int errorCode,
                                     char* errorText);
    // Takes the session lock.
    int sendScaleOutFSHealthInformation(MMGlusterVolHealthCheckReq& request);
    // Takes the session lock.
    int sendScaleOutGlusterMetadataFileReq(unsigned long identifier, std::string path);
    // Takes the session lock.
    int sendScaleOutGlusterReplaceActionResp(MMGlusterReplaceActionKXMAResp& reply);
    // Takes the session lock.
    int sendScaleOutGlusterReplaceDiskActionResp(MMGlusterReplaceDiskActionResp& reply);
    // On success the caller owns the answer and deletes it as a received XML message.
    // Takes the session lock.
    int createScaleOutStoragePoolRequest(App::ScaleoutConfigRequest*& request, App::GenericResp*& answer);
    // Takes the session lock.
    int submitScaleOutStorageDiskOperationReq(App::ScaleoutStorageDiskOperationReq*& request,
                                              App::GenericResp*& answer);
    int sendScaleOutGlusterMetadataFile(std::string first, std::string second, std::vector<_KXS_FILE_COPY_INFO>& files);

    // ---- RP stores ----
    // Takes the session lock.
    int getRPStoresForHost(int hostId, std::list<MMRPStoreConfigList>& stores);
    // Takes the session lock.
    int getRPStoresForSubClientAndHost(int subClientId, int hostId, std::list<MMRPStoreConfigList>& stores);
    // Takes the session lock.
    int getRPStoreInfo(int rpStoreId, int hostId, MMRPStoreConfigList& store);
    // Releases the record's mount-path array and text.
    void Free(MMRPStoreConfigList& store);

    // ---- XML requests and the data-server access list ----
    // Takes the session lock.
    int getClientsWithDataServerIPAccessToStorage(std::string& list, const std::string& first,
                                                  const std::string& second);
    // Takes the session lock.
    int pullAndSaveDataServerIPAccessList(const std::string& text);
    // Takes the session lock.
    int getCacheMountPathInfo(int first, int second, int third, VazerUvadavi::MountPathInfoList& list);
    // Takes the session lock.
    int getDistributedStorageMountPathInfo(int id, VazerUvadavi::MPDistributedStorageList& list);
    // Takes the session lock.
    int sendInitiatePruningReq(VazerUvadavi::InitiatePruningReq*& request, int& code);
    // Takes the session lock.
    int setControllerStatusForMountPathAndHost(int mountPathId, int hostId, int status);
    // Takes the session lock.
    int sendScaleOutHwCollectionInfo(VazerUvadavi::WSPlatformHwInfo& info);
    // Takes the session lock.
    int sendKXMAMagneticUpdatesForMountPath(int mountPathId);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    // The held record's three texts: the member, the most characters it holds, and its buffer size.
    struct HeldText {
        char* MMSMountpathInfo::*field;
        size_t most;
        size_t size;
    };
    static const HeldText kHeldTexts[3];

    // Takes a response's record into the held record (the lookup's own field 1 and fields 20 and 21 as
    // asked). False when a text buffer could not be allocated.
    bool takeInfo(const MMSMountpathInfo& answer, int mountPathId, bool withVolumeFields);
    // Copies a text into the held buffer of `text`, bounded; the buffer is allocated first when it is
    // null and `allocate` is set or the text is not empty. False when it could not be allocated.
    bool holdText(const HeldText& text, const char* value, bool allocate);
    void releaseTexts();
    // Runs an information request and takes its answer into the held record.
    template <class Req, class Resp>
    int runInfo(KXMMExchange<Req, Resp>& ex, int mountPathId, bool byVolume, MMSMountpathInfo*& info);
    // Runs a mount-path list request and refills the object's list from its answer.
    template <class Req>
    int runMountPathList(KXMMExchange<Req, MMListMountPathsResp>& ex, std::list<MountPathInfo>*& list, int& count);
    // Checks the response header; an error text the header carries is kept as the last error as well.
    template <class Req, class Resp>
    int checkKeepingErrorText(KXMMExchange<Req, Resp>& ex) {
        const int result = ex.checkHeader();
        if (ex.resp.hdr.errorText != nullptr) {
            setLastError(ex.resp.hdr.errorCode, ex.resp.hdr.errorText);
        }
        return result;
    }
    // The common part of the three RP-store reads: the exchange, and the answer's entries handed to
    // `take(entries, count)` before the header check (false after an allocation failure). A template, so
    // that no wrapper of `take` has to be allocated (defined beside the reads).
    template <class Take>
    int readRPStores(int hostId, int subClientId, int rpStoreId, Take take);
    // Appends a record per answer entry to the caller's list. After an allocation failure the list is as
    // it was before the call, the failure reported as `noMemory` says.
    int appendRPStores(int hostId, int subClientId, std::list<MMRPStoreConfigList>& stores, bool withText,
                       NoMemory noMemory);
    // The common part of the scale-out XML requests.
    int scaleOutRequest(const char* operation, CNMessageBase* request, App::GenericResp*& answer);

    MMSMountpathInfo m_info{};
    int m_bufferedIOOn = 0;
    int m_bufferedIOOff = 0;
    std::list<MountPathInfo> m_mountPaths;
};
