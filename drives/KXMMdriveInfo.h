#pragma once
// One drive known to the storage-management service. The drive's record is loaded in one exchange on
// first use and then served from memory; its control paths are fetched once and served by key; error
// counts are accumulated locally and sent when the object is destroyed or moves to another drive. The
// class also changes the drive's state and properties at the service, lists drives, and parses and
// prints SCSI address texts.

#include <cstdint>
#include <string>
#include <vector>

#include "config/MMSdriveThresholds.h"
#include "drives/MMDcpRecords.h"
#include "drives/MMDriveRecords.h"
#include "drives/MMDriveXmlRecords.h"
#include "session/KXMMLists.h"
#include "session/KXMMbase.h"

// Size of the output buffer that ConvertScsiAddress writes (terminator included).
constexpr int SCSI_ADDRESS_TEXT_SIZE = 100;

class KXMMdriveInfo : public KXMMbase {
public:
    KXMMdriveInfo(int driveId, MLMMessageInstance* session);
    KXMMdriveInfo(int driveId, int platformType);
    KXMMdriveInfo(int driveId, int platformType, long long contextId);
    // The drive is named later with setDriveId; until then the id is -1.
    explicit KXMMdriveInfo(int platformType);
    ~KXMMdriveInfo();

    // Sends pending error counts of the current drive, forgets everything loaded and names another drive.
    void setDriveId(int driveId);
    int getDriveId() const { return m_driveId; }
    void initValues();

    // ---- the drive record ----
    // Loads the whole record: 0, or -1 (the service's or the transport's error kept in the session).
    int getDriveInfo(int passThrough);

    // Each accessor loads the record when it is not loaded and returns its own failure value when that
    // fails.
    int getMediaID() { return loaded() ? m_mediaId : -1; }
    const char* getDriveName() { return loadedText(m_driveName); }
    const char* getDriveAliasName() { return loadedText(m_driveAliasName); }
    const char* getLibName() { return loadedText(m_libraryName); }
    const char* getLibAliasName() { return loadedText(m_libraryAliasName); }
    const char* getManufacturer() { return loadedText(m_manufacturer); }
    const char* getModel() { return loadedText(m_model); }
    const char* getDescription() { return loadedText(m_description); }
    const char* getSerialNumber() { return loadedText(m_serialNumber); }
    const char* getDriveGUID() { return loadedText(m_GUID); }
    const char* getWWN() { return loadedText(m_WWN); }
    const char* getPrivateData() { return loadedText(m_privateData); }
    const char* getType() { return loaded() ? m_counters.driveTypeName : "Unknown"; }
    int getDriveType() { return loaded() ? m_counters.driveTypeId : 0; }
    int getLastCleanTime() { return loaded() ? m_counters.lastCleanTime : 0; }
    int getDriveCategory() { return loaded() ? m_counters.driveCategory : -1; }
    int getDriveNumber() { return loaded() ? m_driveNumber : 0; }
    int getAttribute() { return loaded() ? m_attribute : 0; }
    int getOfflineReason() { return loaded() ? m_offlineReason : 0; }
    int getNumFormats() { return loaded() ? m_numFormats : -1; }
    int getNumThresholds() { return loaded() ? m_numThresholds : -1; }
    int getDriveBroken() { return loaded() ? m_broken : 0; }
    int getDriveEnabled() { return loaded() ? m_enabled : 0; }
    int getSoftState() { return loaded() ? m_softState : 0; }
    int getCleaningRequired() { return loaded() ? m_cleaningRequired : 0; }
    int isDriveOccupied() { return loaded() ? m_occupied : -1; }

    int getNumRestoresLifeTime() { return counter(&MMSdriveThresholds::restoresLifetime); }
    int getNumBackupsLifeTime() { return counter(&MMSdriveThresholds::backupsLifetime); }
    int getNumMountsLifeTime() { return counter(&MMSdriveThresholds::mountsLifetime); }
    int getNumSoftErrsSinceClean() { return counter(&MMSdriveThresholds::softErrorsSinceClean); }
    int getNumSoftErrsLifeTime() { return counter(&MMSdriveThresholds::softErrorsLifetime); }
    int getNumHardErrsSinceClean() { return counter(&MMSdriveThresholds::hardErrorsSinceClean); }
    int getNumHardErrsLifeTime() { return counter(&MMSdriveThresholds::hardErrorsLifetime); }
    int getNumMtsUsedSinceClean() { return counter(&MMSdriveThresholds::mtsUsedSinceClean); }
    int getNumMtsUsedLifeTime() { return counter(&MMSdriveThresholds::mtsUsedLifetime); }
    int getNumSoftErrsSinceCleanThresh() { return threshold(&MMSdriveThresholds::softErrorsSinceClean); }
    int getNumSoftErrsLifeTimeThresh() { return threshold(&MMSdriveThresholds::softErrorsLifetime); }
    int getNumHardErrsSinceCleanThresh() { return threshold(&MMSdriveThresholds::hardErrorsSinceClean); }
    int getNumHardErrsLifeTimeThresh() { return threshold(&MMSdriveThresholds::hardErrorsLifetime); }
    int getNumMtsUsedSinceCleanThresh() { return threshold(&MMSdriveThresholds::mtsUsedSinceClean); }
    int getNumMtsUsedLifeTimeThresh() { return threshold(&MMSdriveThresholds::mtsUsedLifetime); }

    // The record carries no default media type or recording format: null once loaded.
    const char* getDefaultMediaType() { return loaded() ? nullptr : "Unknown"; }
    const char* getDefaultRecordingFormat() { return loaded() ? nullptr : "Unknown"; }

    // The drive's recording formats (getNumFormats entries), or null. The array stays valid until it is
    // passed to deleteRecordingFormats or the object is destroyed or moves to another drive.
    MMSRecordFormats* getRecordingFormats();
    // Releases an array returned by getRecordingFormats; the next getRecordingFormats loads again.
    void deleteRecordingFormats(MMSRecordFormats* formats);

    // ---- SCSI address texts ----
    // Parses "P:port B:bus T:target L:lun", "Port:port Bus:bus Target:target Lun:lun" or
    // "Bus:bus Target:target Lun:lun" (the bus then goes to busWithoutPort). `port` receives at most
    // 31 characters and its terminator. A null port is refused: nothing is written, not even the numbers.
    static void ParseScsiAddress(const char* address, int& busWithoutPort, char* port, int& bus, int& target, int& lun);
    // Writes the parsed address for people, or "N/A", into `output` (SCSI_ADDRESS_TEXT_SIZE bytes). A
    // null output is refused: nothing is written.
    static void ConvertScsiAddress(const char* address, char* output);

    // ---- drive control paths, selected by their key ----
    int getDcpInfo();
    int GetDcpListIndex(int key) const;
    int getdriveControllerId(int key);
    const char* getDcpName(int key);
    int getDcpOnline(int key);
    // getScsiID, getAccessPath and getHost return one object member, overwritten by each call.
    const char* getScsiID(int key);
    const char* getAccessPath(int key);
    const char* getHost(int key);
    const char* getScsiPort(int key);
    int getScsiBus(int key);
    int getScsiTarget(int key);
    int getScsiLun(int key);
    int getDcpType();

    // ---- states and error counters ----
    int markDriveState(bool online);
    int markDriveStateBroken(bool broken);
    int markDriveSoftState(bool state, DriveOfflineReasons reason);
    int resetDriveCounters(bool flag);
    int resetDrive(int value);
    // Sends the accumulated error counts.
    int incrDriveDataCounters();
    int incrNumSoftErrs(int n);
    int incrNumSoftErrsSinceClean(int n);
    int incrNumSoftErrsLifeTime(int n);
    int incrNumHardErrs(int n);
    int incrNumHardErrsSinceClean(int n);
    int incrNumHardErrsLifeTime(int n);

    // ---- lists and setters ----
    // The caller owns the list and releases it with the matching free operation.
    int getDriveList(const char* host, MMDriveInfo*& list, int& count);
    void freeDriveList(MMDriveInfo*& list);
    int getDriveListEx(MMDriveInfoEx*& list, int& count);
    void freeDriveListEx(MMDriveInfoEx*& list);

    // Texts longer than their field are cut; a null text is sent empty.
    int setSerialNumber(const char* text);
    int setAliasName(const char* text);
    int setFirmware(const char* text);
    int setWWN(const char* text);
    int setPrivateData(const char* text);
    int updateDriveInfo(MMSdriveParams& params);
    int setDriveNeedsCleaning();
    int updateDataTransferInfo(long long bytes, int first, int second);
    int setDriveControllerEnabledByUser(int dcpId);
    int setDriveControllerDisabledByUser(int dcpId);
    int doScsi2ReleaseReset(int first, int second);
    int setDriveControllerAccessibleStatus(int dcpId, int status, DriveControllerOfflineReasons reason);

    // ---- XML calls ----
    int sendDriveReservationResponse(const std::vector<VazerUvadavi::MMLSDriveElement>& drives, const std::string& text,
                                     int value);
    int getLSDriveUsageDetailsFromMM(const std::vector<driveAttributes>& request, std::vector<driveAttributes>& answer);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    bool loaded() { return m_recordLoaded || getDriveInfo(-1) == 0; }
    const char* loadedText(const char* member) { return loaded() ? member : nullptr; }
    int counter(int32_t MMSdriveThresholds::*field) { return loaded() ? m_counters.*field : -1; }
    int threshold(int32_t MMSdriveThresholds::*field) { return loaded() ? m_thresholds.*field : -1; }
    void releaseArrays();
    void flushCounters();
    int addErrors(int n, int firstWord, int lastWord);
    const MMDcpInfo2* dcpEntry(int key);
    // The numbers of a path's parsed SCSI address; its port goes to m_scsiPort.
    struct ScsiNumbers {
        int busWithoutPort = 0;
        int bus = 0;
        int target = 0;
        int lun = 0;
    };
    [[nodiscard]] ScsiNumbers parseDcpAddress(int key);
    void takeRecord(const MMGetDriveInfoResp& r);
    template <class Req, class Resp, class Fill>
    int sendToService(MMMessage<Req> requestType, MMMessage<Resp> responseType, Fill fill);
    int sendIdValue(MMMessage<MMDriveIdValueReq> requestType, MMMessage<MMDriveOpResp> responseType, int id, int value);
    template <class Req>
    int setDriveText(MMMessage<Req> requestType, MMMessage<MMDriveOpResp> responseType, const char* text);

    bool m_recordLoaded = false;
    bool m_countersDirty = false;
    int32_t m_driveId = -1;
    int32_t m_mediaId = -1;
    char m_driveName[1024] = {};
    char m_driveAliasName[1024] = {};
    MMSdriveThresholds m_counters;
    MMSdriveThresholds m_thresholds;
    char m_libraryName[128] = {};
    char m_libraryAliasName[128] = {};
    char m_manufacturer[16] = {};
    char m_model[32] = {};
    char m_description[64] = {};
    char m_scsiAddress[32] = {};
    char m_scsiPort[32] = {};
    char m_serialNumber[32] = {};
    int32_t m_driveNumber = -1;
    char m_accessPath[64] = {};
    char m_host[1024] = {};
    char m_GUID[33] = {};
    char m_privateData[256] = {};
    // The drive's control paths, fetched once and served by key.
    KXMMHeldArray<MMDcpInfo2> m_dcpList{HeldOwnership::LentToCaller};
    int32_t m_numFormats = 0;
    // The recording formats (loaded() is the formats-loaded flag). An array handed to a caller may
    // still be used: a reload keeps it until the caller hands it back or the object releases its arrays.
    KXMMHeldArray<MMSRecordFormats> m_formats{HeldOwnership::LentToCaller};
    int32_t m_numThresholds = 0;
    bool m_broken = false;
    bool m_enabled = false;
    bool m_softState = false;
    int32_t m_attribute = 0;
    bool m_occupied = false;
    bool m_cleaningRequired = false;
    int32_t m_offlineReason = 0;
    char m_WWN[64] = {};
    int32_t m_pendingCounters[6] = {};
    int32_t m_givenPlatformType = 0;  // builds the control-path object when no session was given
    MLMMessageInstance* m_givenSession = nullptr;
};
