#pragma once
// One removable-media library known to the service, named by its library id. The library record (with
// its controllers), the group for unidentified media and the drive configuration are read on first
// use and served from memory; the spare-group, media-type, drive and drive-pool lists are held by the
// object and lent to the caller. The object also changes the library's state, settings and attribute
// bits, identifies and imports media, installs drives, hands out media, volume, library, group and
// slot lists, answers the service's library requests as a media agent, configures LS libraries and
// makes the generic request.

#include <cstdint>
#include <string>
#include <vector>

#include "drives/MMDcpRecords.h"
#include "drives/MMDrivePoolRecords.h"
#include "drives/MMDriveRecords.h"
#include "libraries/MMLibAttributeRecords.h"
#include "libraries/MMLibGenericRecords.h"
#include "libraries/MMLibInventoryRecords.h"
#include "libraries/MMLibListRecords.h"
#include "libraries/MMLibRecords.h"
#include "libraries/MMLibSettingsRecords.h"
#include "libraries/MMLibraryParams2.h"
#include "media/MMMediaRecords.h"
#include "platform/LSLibraryMessages.h"
#include "session/KXMMLists.h"
#include "session/KXMMbase.h"

class KXMMlibInfo : public KXMMbase {
public:
    explicit KXMMlibInfo(MLMMessageInstance* session);
    KXMMlibInfo(int libraryId, MLMMessageInstance* session);
    KXMMlibInfo(int libraryId, int platformType);
    explicit KXMMlibInfo(int platformType);
    KXMMlibInfo(int libraryId, int platformType, int contextId);
    // Releases every array the object still holds, lent ones included.
    ~KXMMlibInfo();

    // Everything cached about the library is forgotten (the library id stays); arrays lent to a caller
    // stay valid until handed back or until the object goes.
    void initValues();
    void setLibraryId(int libraryId);
    int getLibraryId() const { return m_libraryId; }

    // ---- the cached records ----
    int getLibInfo(char* aliasName);
    int getUnidentifiedGroups();
    int getLibraryConfiguration();

    // The library record, loaded on first use; a failed load gives the getter's fixed value. Texts are
    // the object's own fields, overwritten by a later load.
    char* getLibName();
    char* getLibAliasName(char* aliasName);
    char* getLibGUID();
    int getLibraryInstallTime();
    int getLowWatermark();
    int getLibraryTypeId();
    bool isBarCodeReaderPresent();
    int getLastServiceTime();
    int getTURIntervalInSec();
    char* getConfigParam();
    int getOfflineReason();
    char* getSpareGrpGUID();
    char* getManufacturer();
    char* getModel();
    char* getDescription();
    char* getPrivateData();
    char* getSerialNumber();
    char* getWWN();
    int getNumDrives();
    int getNumSlots();
    int getNumMedia();
    int getNumFreeSlots();
    int getDefaultSpareGrp();
    char* getDefaultSpareGrpName();
    bool getSoftState();
    bool getBroken();
    bool getEnabled();
    int getLibraryAttribute();
    int getLibraryDefaultMediaTypeId();
    // The library's controllers: the object's array, lent until the next load or until the object goes.
    MMLcpInfo* getLcpList(int& count);

    int getUnidentifiedGrpId();
    char* getUnidentifiedGrpName();
    int getDriveBaseAddress();
    int getDriveCount();
    bool getLibraryHardState();

    // ---- state and control ----
    int markLibraryState(bool online, int offlineReason);
    int markLibraryOffline(int offlineReason);
    int markLibraryOnline();
    int markLibraryFixed();
    int doFullScan();
    int enableDisableLibrary(bool enable);
    int enableLibrary();
    int disableLibrary();
    int changeDefaultSpareGroup(int spareGroupId);
    int resetLibrary();
    int setFullInventorySchedule();
    int recoverStuckTapesForLibrary(int libraryId);

    // ---- lists the object holds and lends (hand them back through the matching delete) ----
    int getSpareMediaGroups();
    MMSpareGrpInfo* getSpareMediaGrpList(int& count);
    void deleteSpareMediaGrpList(MMSpareGrpInfo* list);
    int getMediaTypes(int& count);
    MMMediaTypes* getCleaningMediaTypeList(int& count);
    MMMediaTypes* getMediaTypeList(int& count);
    void deleteMediaTypesList(MMMediaTypes* list);
    int getDrives();
    MMDriveInfo* getDrivesList(int& count);
    void deleteDrivesList(MMDriveInfo* list);
    int getDrivePools();
    MMDrivePoolInfo* getDrivePoolList(int& count);
    void deleteDrivePoolList(MMDrivePoolInfo* list);
    char* getHost();
    int getLibraryTypes(int& libraryType, LibrarySubType& subType);

    // ---- lists handed to the caller ----
    MediaIdInfo* getMediaList(int& count);
    MediaIdInfo* getAssignedMediaList(int& count);
    MediaIdInfo* getExportedMediaList(int& count);
    MediaIdInfo* getMediaListByLibCtrl(int libraryControllerId, int& count);
    void deleteMediaList(MediaIdInfo* list);
    MMVolumeInfo* getVolumeList(int& count);
    void deleteVolumeList(MMVolumeInfo* list, int count);
    int getAnyVolume(MMVolumeInfo& volume);
    void deleteAnyVolume(MMVolumeInfo& volume);
    int fetchLibraryList(LibIdInfo2*& list, int& count, const char* mediaAgentName);
    int getLibraryList(LibIdInfo2*& list, int& count);
    int getLibraryListForMedAgent(LibIdInfo2*& list, int& count, const char* mediaAgentName);
    void deleteLibraryList(LibIdInfo2* list);
    int getLibraryListForER(MMLibInfo2*& list, int& count);
    int getCleaningGrpList(MMCleaningGrpInfo*& list, int& count);
    void deleteCleaningGrpList(MMCleaningGrpInfo* list);
    int getDeprecatedGrpList(MMDeprecatedGrpInfo*& list, int& count);
    void deleteDeprecatedGrpList(MMDeprecatedGrpInfo* list);
    int getNewMediaSlotMap(int& count, MMSlotMap*& slots);
    void freeSlotMap(MMSlotMap*& slots);

    // ---- inventory, import and drive installation ----
    int identifyNewMedia(int value1, IdentifyMediaActions& action, int value2, int& count);
    int identifyNewMediaBySlotId(int value1, int value2, int& count, const int* slots);
    int importMedia(char* text1, char* text2);
    int setScratch(std::vector<std::string> barcodes);
    int preFetchTapes(std::vector<std::string> barcodes);
    int installDrive(MMSdriveParams* drive);
    int installDrive(MMSdriveParams* drive, int unused, int value);
    int installDriveAndDCP(MMSdriveParams* drive, MMSDcpParams* path, int value);
    int uninstallDrive(int driveId);
    int uninstallDrive(int driveId, int value);
    int uninstallDriveAndDCP(int value1, int value2);

    // ---- settings ----
    int setSerialNumber(const char* text);
    int setAliasName(const char* text);
    int setFirmware(const char* text);
    int setWWN(const char* text);
    int setMediaPoolGuid(const char* text);
    int setConfigParam(const char* text);
    int setPrivateData(const char* text);
    int setVMS(const char* text, int value);
    int setLowWatermark(int value);
    int setLibraryType(int value);
    int setTURIntervalInSec(int value);
    int migrateMagneticLibrary(int value);
    int changeMountUnmountTimeouts(int value1, int value2, int value3);
    int updateDataTransferInfo(long long bytes, int value);
    int setVTLType(int libraryId, int vtlType);
    int setLibraryTypeTimeouts(MMLibraryTimeouts& timeouts);
    int getLibraryTypeInfo(MMLibraryTypeInfo& info, int libraryType);
    int updateLibraryInfo(MMLibraryParams2& params);

    // ---- attribute bits ----
    int updateLibraryAttribute(LibraryAttributeFields& fields);
    int updateExtendedLibraryAttributes(int libraryId, unsigned int setMask, unsigned int clearMask,
                                        WhichLibraryAttributesFlag which);
    int setLibraryAutoClean(bool on);
    int setLibraryPreImport(bool on);
    int setLibraryInvalidConfig(bool on);
    int setLibraryAutoDiscover(bool on, int value);
    int setLibraryIgnoreReadOMLError(bool on);
    int setLibraryOverWriteWrongKrevin(bool on);
    int setLibraryAutoStuckTapeRecovery(bool on);
    int setLibraryMarkExportMediaFull(bool on);
    int setLibraryMarkStuckMediaFull(bool on);
    int setLibraryMediaAppendable(bool on, int value);
    int setLibraryMarkDriveOfflineOnExceedThresholds(bool on);
    int setLibraryUseDriveWhenNeedsCleaning(bool on);
    int setLibraryUnMountOnUnloadFailure(bool on);
    int setCheckCleaningMediaLoaded(bool on);
    int setLibraryDriveNeedsCleanOnExeedingThreshold(bool on);
    int setLibraryOverWriteStdAlnMedia(bool on, int value);
    int setUseExportableMedia(bool on);
    int setCheckForCleaningMediaLoaded(bool on);
    int setCheckDriveSerialNumber(bool on);
    int setMarkMediaAppendable(bool on);
    int setCheckTapeAlerts(bool on);
    int setEjectStandAloneMedia(bool on);
    int setShowPopupOnGui(bool on);
    int setChunkReadOnly(bool on);
    int setUseScsiReserve(bool on);
    int setDriveNeedsCleaningOnCRC(bool on);
    int setLibrarySN6K(bool on);
    int setLibraryCheckStdAlnMedia(bool on, int value);
    int setSingleInstanceMode(bool on);
    int setAutoCreateStoragePolicy(bool on);
    int setLibraryReadRetry(bool on, int value1, int value2);
    int setAutoAddDatapath(bool on);
    int setLibraryDriveCleanDriveInterval(int interval);

    // ---- a media agent's replies, LS libraries, the generic request ----
    // Takes the session lock.
    int InjectKXMAResponse(char* tag, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int ImportShadowTapeKXMAResponse(char* tag, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int PreFetchTapeKXMAResponse(char* tag, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int ACSLSSynchMediaKXMAResponse(char* tag, int value, bool success, int errorCode, char* errorText);
    int updateLibraryPropertyForLSLibrary(int value1, int value2, int unusedValue, const std::string& unusedText);
    int updateLibraryConfigurationForLSLibrary(int libraryId, const std::string& text,
                                               std::vector<VazerUvadavi::MMLSDriveMap>& driveMaps, int& result);
    // The answer's heap texts and list are the caller's (array new; release them with array delete).
    int genericReqResp(int operation, MMGenericStruct request, MMGenericStruct& answer);
    int getCapacityAndFreeSpaceForSubclient(int subclientId, long long& capacity, long long& freeSpace);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    bool record() { return m_recordLoaded || getLibInfo(nullptr) == 0; }
    bool unidentifiedGroup() { return m_unidentifiedLoaded || getUnidentifiedGroups() == 0; }
    bool configuration() { return m_configurationLoaded || getLibraryConfiguration() == 0; }
    // One setter of the attribute bits: `mask` into the set mask when `on`, else into the clear mask.
    int setAttributeBit(uint32_t mask, bool on, LibraryAttributeFields fields = {});

    // The marks of the cached records; the held lists keep their own.
    bool m_recordLoaded = false;
    bool m_unidentifiedLoaded = false;
    int32_t m_libraryId;
    char m_libraryName[128];
    char m_aliasName[128];
    char m_GUID[33];
    char m_manufacturer[16];
    char m_model[32];
    char m_serialNumber[32];
    char m_description[64];
    int32_t m_numDrives;
    int32_t m_numSlots;
    int32_t m_numMedia;
    int32_t m_numFreeSlots;
    int32_t m_spareGroupCount;
    int32_t m_defaultSpareGroupId;
    char m_defaultSpareGroupName[64];
    char m_spareGroupGUID[33];
    int32_t m_unidentifiedGroupId;
    char m_unidentifiedGroupName[64];
    bool m_enabled;
    bool m_broken;
    bool m_softState;
    KXMMHeldArray<MMMediaTypes> m_mediaTypes{HeldOwnership::LentToCaller};
    char m_hostName[1024];
    KXMMHeldArray<MMSpareGrpInfo> m_spareGroups{HeldOwnership::LentToCaller};
    KXMMHeldArray<MMDriveInfo> m_drives{HeldOwnership::LentToCaller};
    KXMMHeldArray<MMLcpInfo> m_controllers{HeldOwnership::LentToCaller};
    bool m_configurationLoaded = false;
    int32_t m_defaultMediaTypeId;
    int32_t m_drivePoolCount;
    KXMMHeldArray<MMDrivePoolInfo> m_drivePools{HeldOwnership::LentToCaller};
    int32_t m_driveBaseAddress;
    int32_t m_driveCount;
    bool m_hardState;
    int32_t m_installTime;
    int32_t m_libraryTypeId;
    bool m_barCodeReader;
    int32_t m_lastServiceTime;
    int32_t m_offlineReason;
    char m_WWN[64];
    char m_privateData[256];
    int32_t m_lowWatermark;
    int32_t m_mediaTypeSelector;
    int32_t m_attribute;
    uint32_t m_attributeSetMask;
    uint32_t m_attributeClearMask;
    int32_t m_turIntervalInSec;
    char m_configParam[256];
};
