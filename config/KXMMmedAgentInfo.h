#pragma once
// One media agent, named by its host name, its client id or both: its record as the service keeps it
// (loaded on first use and then served from the object), and the operations that change the media
// agent or ask it to act.

#include <cstdint>

#include "config/IndexCacheInfo.h"
#include "config/MMMedAgentRecords.h"
#include "config/MmStatus.h"
#include "libraries/MMLibraryParams2.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMbase.h"

class KXMMmedAgentInfo : public KXMMbase {
public:
    // None of the constructors contacts the service. A name longer than 1023 characters is cut.
    KXMMmedAgentInfo(const char* mediaAgentName, MLMMessageInstance* session);
    KXMMmedAgentInfo(const char* mediaAgentName, int platformType);
    KXMMmedAgentInfo(int clientId, char* mediaAgentName, int platformType);
    KXMMmedAgentInfo(const char* mediaAgentName, int platformType, int contextId);
    explicit KXMMmedAgentInfo(int platformType);
    ~KXMMmedAgentInfo() = default;

    // Names another media agent and forgets the loaded record.
    void setMediaAgentName(const char* mediaAgentName);

    // Loads the record from the service (or, on a core-only media agent, marks it loaded). 0 or -1.
    int getMediaAgentInfo();

    // Each loads the record first when it is not loaded; a failed load gives the failure value.
    int getNumLibraries();                        // -1 on failure
    const char* getStatus();                      // "Online", "Offline"; "Unknown" on failure
    int getSoftstate();                           // 0 on failure
    int getHostType();                            // -1 on failure
    int getHostAttribute();                       // -1 on failure
    int getHostClientId();                        // -1 on failure
    int getIndexCacheInfo(IndexCacheInfo& info);  // 0, or -1 on failure (then untouched)

    // Hands a received reply back, on every platform type.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) {
        releaseResponse(buffer, type, CentralServerReplies::Released);
    }

    int installLibrary2(MMLibraryParams2* params, MMInstallLibResponse_t& result);
    int uninstallLibrary(int id, const char* name);
    int updateMediaAgentInfo(int enabled);
    int enableMediaAgent();
    int disableMediaAgent();
    int getSystemOSId(unsigned long& osId1, unsigned long& osId2);
    int setIndexCacheInfo(IndexCacheInfo& info);

    // Sends the attribute bits set and cleared by the last flag setter, with the value (negative: -1).
    int updateMediaAgentAttribute(int value);
    int setMediaAgentAutoScan(bool on, int value);
    int setMediaAgentUseNativeDriver(bool on);
    int setMediaAgentMarkDriveInaccessibleOnError(bool on);
    int setMediaAgentAutoDetectWORMMedia(bool on);
    // Also makes the given client id the object's.
    int setMediaAgentAsLibraryServer(unsigned long clientId, bool on);

    int detectStdAlnDrives(int hostId, const char* hostName);
    int PerformOSScanForNewDevices(int hostId, const char* hostName);
    // Takes the session lock.
    int PerformOSScanForNewDevicesResponse(MmStatus status);
    int detectDeviceOnMA(int hostId);

    int updateSearchServerCoreInfo(SearchServerCoreCollectionInfo& info);
    int updateSearchServerCoreInfoV2(SearchServerCoreCollectionInfoV2& info);
    int updateSearchServerCoreInfoV3(SearchServerCoreCollectionInfoV3& info);
    int updateSearchServerHealthInfo(SearchServerHealthInfo& info);

    // One detail value of the media agent with the given id, over XML. 0 or -1 (value then untouched).
    int getMediaAgentDetails(int mediaAgentId, int& value);

private:
    void initFields(const char* mediaAgentName, int clientId);
    bool ensureLoaded();
    int setAttributeFlag(int bit, bool on, int value);
    bool refuseHost(const char* operation, int hostId, const char* hostName);
    template <class Info, class Req>
    int sendCoreInfo(const char* operation, const Info& info, MMMessage<Req> requestType,
                     MMMessage<MMUpdateMASearchServerCoreInfoResp> responseType);

    char m_mediaAgentName[1024];
    int32_t m_clientId;
    int32_t m_numLibraries;
    int32_t m_status;
    int32_t m_softState;
    int32_t m_hostType;
    IndexCacheInfo m_indexCache;
    int32_t m_hostAttribute;
    int32_t m_attributeSet;
    int32_t m_attributeClear;
    bool m_loaded;
};
