#pragma once
// The reservation handle of a running job. Through it the job has the service reserve a drive and a
// volume and mount the volume, keeps what the service answers (the media, drive and library records
// handed to the data mover, the on-media-label parameters, the drive details, the deduplication-store
// record and the verify text), and later has the service unmount and release them.
//
// Two core exchanges carry every reservation, mount, unmount and release: baseReserveMountVolForDrive
// and baseUnreserveUnmountVolFromDrive; the other operations fill their parameter records and call
// them. The handle can be told that the next volume is already reserved and mounted
// (doNotReserveNextVolume): the next reserve-and-mount then takes over the records handed in and sends
// nothing, and so does the matching unreserve.
//
// Ownership: the handle owns the hardware-encryption key texts of its current and next media records
// (copies of what the service or the caller gave); accessors return pointers into the handle, valid
// until the next reserve-and-mount. The handle has no lock of its own. Some operations take the session
// lock, and the comment above each of them says so.

#include <list>
#include <optional>
#include <string>

#include "config/KXMAOMLParams.h"
#include "dedup/MMIdxSIDBStoreInfo.h"
#include "drives/MMDriveRecords.h"
#include "media/MMMediaRecords.h"
#include "reserve/KXMMreserveMountSupport.h"
#include "reserve/MMAdditionalMediaRecords.h"
#include "reserve/MMReservationRecords.h"
#include "reserve/MMReserveMountRecords.h"
#include "reserve/MMStandAloneMediaRecords.h"
#include "reserve/MMTapeCopyRecords.h"
#include "session/KXMMbase.h"

// Status values of the handle.
enum KXMMReserveMountStatus : int {
    KXMM_RM_IDLE = 0,
    KXMM_RM_MOUNTING = 1,
    KXMM_RM_MOUNTED = 2,
    KXMM_RM_MOUNT_FAILED = 3,
    KXMM_RM_UNMOUNTING = 4,
    KXMM_RM_UNMOUNTED = 5,
    KXMM_RM_UNMOUNT_FAILED = 6,
};

class KXMMreserveMount : public KXMMbase {
public:
    explicit KXMMreserveMount(MLMMessageInstance* session);
    explicit KXMMreserveMount(int platformType);
    KXMMreserveMount(int platformType, long long contextId);
    ~KXMMreserveMount();
    KXMMreserveMount(const KXMMreserveMount&) = delete;
    KXMMreserveMount& operator=(const KXMMreserveMount&) = delete;

    // ---- setters (nothing is sent) ----
    void SetStatus(int status) { m_status = status; }
    int getStatus() const { return m_status; }
    void setVolumeID(int volumeId);
    void setIsIndexRestore() { m_indexRestore = true; }
    void setDriveStateOffline(DriveOfflineReasons reason);

    // ---- accessors: what the last reserve-and-mount delivered ----
    int getDriveID();
    int getDrivePoolID();
    int getVolumeID();
    int getMedType();
    // The mount point (the mount path for media type 10001) into the buffer: 0, or -1 when the handle
    // holds no records (buffer untouched) or the text did not fit (its cut form delivered).
    int getMntPnt(char* buffer, unsigned int size);
    char* getUserName() { return m_media.userName; }
    char* getUserPassword() { return m_media.password; }
    int getMountPathCClip(std::string& out);
    int getVolumeCClip(std::string& out);
    int getVolumeName(std::string& out);
    KXMAOMLParams* getOmlParams();
    KXMADriveDetails* getDriveDetails();
    char* getVerifyString() { return m_verifyText; }
    int getReadThroughput();
    int getWriteThroughput();
    long long getTotalDataWritten();
    int getChunkSizeMB();
    bool isHardwareCompressionOn() const { return m_media.hardwareCompression == 1; }
    long long getFreeBytesKB();
    int getBlockSizeKB();
    int getDrivePoolType();
    int getMediaGroupLibraryId();
    int getLibraryAttributes();
    int getExtendedLibraryAttributes();
    int getMountPathId();
    int getMountPathType();
    int getMountPathAttributes();
    int getNumFilesOnVolume();
    int getNumCachedFileMarkOnVolume(long& count, int& value);
    REL100MMMediaInfoForDM* getMediaInfoForDM();
    MMDriveInfoForDM* getDriveInfoForDM();
    MMLibInfoForDM* getLibInfoForDM();
    MMIdxSIDBStoreInfo* getSIDBStoreInfo();
    int getSIDBStoreId();
    int getMinimumAgeOfSIEntity();
    int getSIDBSignatureType();
    char* getSIDBMediaAgentName();
    char* getSIDBMediaAgentHostName();
    char* getSIDBAccessPath();
    char* getSIDBPathUserName();
    char* getSIDBPathPassword();
    bool shouldUseHardwareEncryption();
    bool shouldAllowMediaExplorerToReadEncryptedChunks();
    bool doesVolumeHaveHardwareEncryptedChunk();
    bool shouldEncryptChunkMapTrailer();
    bool doesVolumeHaveHardwareEncryptedTrailers();
    int getDeviceTypeIdForWebStorageMedia();
    char* getMediaHardwareEncryptionKey();
    bool isEncryptionSharedOnMedia();
    char* GetClientName();
    bool isCurVolReserved() const { return m_curVolReserved; }
    bool isNextVolToBeReserved() const { return m_nextVolToBeReserved; }

    // ---- the two core exchanges and the next-volume hand-over ----
    int baseReserveMountVolForDrive(ReserveMountVol_t& params);
    int baseUnreserveUnmountVolFromDrive(UnReserveUnMountVol_t& params);
    void reserveNextVolume();
    // The next volume is already reserved and mounted: its records are copied into the handle (the key
    // text too). A null record is reported and changes nothing; so does a key text that cannot be
    // copied, which raises the out-of-memory event and changes nothing else.
    void doNotReserveNextVolume(REL100MMMediaInfoForDM* media, MMDriveInfoForDM* drive, MMLibInfoForDM* library);
    int CopyOmlParamsFromMountResp();
    int CopyDriveDetailsFromMountResp();

    // ---- reserve-and-mount operations ----
    int reserveActiveVolDrive(int activeVolume, char* reserveText);
    int mountActiveVol(char* name, int activeVolume, MountFlags flags);
    int mountActiveVolInDrive(char* name, int activeVolume, MountFlags flags, int driveId);
    int reserveMountVol(char* name, int volumeId, MountFlags flags);
    int reserveMountVol(char* name, int extraInt3, int volumeId, MountFlags flags);
    int reserveMountVolInDrive(char* name, int volumeId, int driveId, MountFlags flags);
    int mountVol(char* name, int volumeId, MountFlags flags);
    int mountVolInDrive(char* name, int volumeId, int driveId, MountFlags flags);
    int mountVolInDrive(char* name, int volumeId, int driveId, int extraInt3, MountFlags flags);
    int autoCleanDrive(char* name, int driveId, MountFlags flags);

    // ---- unreserve-and-unmount operations ----
    int unmountVol(char* name, int volumeId, int driveId, MountFlags flags, int firstReservationValue);
    int unmountVol(char* name, int volumeId, MountFlags flags, int firstReservationValue);
    int unmountVol(char* name, int volumeId, MountFlags flags, int firstReservationValue, bool option);
    int unmountVTLVol(char* name, int volumeId, int driveId, MountFlags flags, int firstReservationValue);
    int releaseActiveVolDrive(int activeVolume, int firstReservationValue);
    int unmountUnreserveVol(char* name, int volumeId, int firstReservationValue, MountFlags flags);
    int unmountUnreserveVol(char* name, int drivePoolId, int volumeId, int firstReservationValue, MountFlags flags);
    int unmountUnreserveVolInDrive(char* name, int volumeId, int driveId, int firstReservationValue, MountFlags flags);
    int releaseVol(char* name, int volumeId, int firstReservationValue);
    int releaseDrive(char* name, int drivePoolId, int firstReservationValue);
    int releaseDriveTapeCatalog(int driveId, int volumeId);
    int physicalUnmount(int volumeId, int driveId, char* barcode, MountFlags flags);
    int physicalUnmountVol(int volumeId, MountFlags flags);
    int physicalUnmountFromDrive(int driveId, MountFlags flags);
    int physicalUnmountBarCode(char* barcode, MountFlags flags);

    // ---- drive jobs: reserve and mount, let the service do the job, unmount and release ----
    int verifyDrive(int driveId, int extraInt2, char* name, int& verifyResult);
    int validate(int driveId, int extraInt2, int volumeId, AdditionalArgs_t& args);
    int validateMountPath(int driveId, int extraInt2, int volumeId, AdditionalArgs_t& args, std::string name);
    int stampMedia(char* text, int driveId);
    int cleanDrive(int extraInt2, int driveId);
    int readOML(int driveId);
    int eraseMedia(int volumeId, bool erase);
    int unmountForCleanAndRemount(char* name, int volumeId, int driveId);

    // ---- tape catalogue and media password ----
    int catalogueStandAloneMedia(int driveId, int extraInt1, int& mediaId, AdditionalArgs_t& args);
    int exchangeCatalogueMedia(int firstArg, int volumeId, int extraInt3, char* name);
    int catalogueMedia(int volumeId, int& driveId, int extraInt3, char* name, AdditionalArgs_t& args);
    int verifyMediaPasswordForTapeCatalog(int firstId, int secondId, long long longId, char* password, bool& matches);

    // ---- tape-to-tape copy ----
    int mountVolumesAndStartTape2TapeCopy(Tape2TapeCopyDS& copy);
    int startTape2TapeCopy(Tape2TapeCopyDS& copy);
    int unmountVolumesForTapeCopy(Tape2TapeCopyDS& copy, bool both);

    // ---- reservation exchanges ----
    int replaceActiveVol(int firstArg, int secondArg, int thirdArg);
    int exchangeVolReservation(int a, int b, int c, int d, int e);
    int exchangeVolReserve(int a, int b, int c, int d);
    int exchangeVolReserve(int a, int b, int c, int d, int e);
    int reserveVolAndUseDrivePoolReserveIfYouCan(int a, int b, int c);
    int exchangeMAAndDPReservation(int a, int b, int c, int d, int e);
    int exchangeMAAndDPReservationByProxy(int a, int b, int c, int d, int e);
    int clearMountsForJob();
    // Takes the session lock.
    int setDataMoverResMask(long long value64, int value, bool reset);
    // Takes the session lock.
    int setDataMoverResMask(long long value64, int value);
    // Takes the session lock.
    int resetDataMoverResMask(long long value64, int value);
    // Takes the session lock.
    int isReservationValid(int firstArg, int secondArg, bool& valid);
    // A new array of `count` answers (array delete) into `result`; nothing sent for no entries.
    // Takes the session lock.
    int isReservationValidForResvOrRCIDList(const MMRCIdAndResvIdInfo* entries, int count,
                                            MMRCIdAndResvIdIsValidInfo*& result);
    // Takes the session lock.
    int GetClientIdByRCID(int rcId, int& clientId);

    // ---- additional media and inline auxiliary copies ----
    // Appends each reserved medium to `media`; the barcodes are not handed on (null).
    int requestAdditionalMedia(long long value64, int a, int b, int c, int d, int e, bool flag,
                               std::list<MMMediaInfo>& media);
    int releaseAdditionalMedia(long long value64, int value, std::list<MMMediaInfo>& media);
    // Takes the session lock.
    int getInlineAuxCopyInformation(long long value64, int a, int b, int c, bool& found,
                                    std::list<MMInlineAuxCopyInfo>& entries);

    // ---- stand-alone media replies and blind-library search ----
    // Takes the session lock.
    int standAloneMountResp(char* text1, char* text2, char* tag, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int RsmStandAloneMountResp(char* text1, char* text2, char* text3, char* tag, bool success, int errorCode,
                               char* errorText);
    // Takes the session lock.
    int RsmStandAloneUnMountResp(char* text1, char* text2, char* text3, char* tag, char* optionalText, bool success,
                                 int errorCode, char* errorText);
    // Takes the session lock.
    int standAloneCheckMediaChangeResp(char* tag, bool success, int errorCode, char* errorText, bool flag,
                                       std::list<MMStandAloneCheckMediaChange>& media);
    // Takes the session lock.
    int checkMediaFound(int arg, bool& found);
    // Takes the session lock.
    int mountAndSearchBlindMedia(MountAndSearchParams& params, MountAndSearchResp& result);
    // Takes the session lock.
    int verifyMediaInSlot(int param1, int param4, const char* param3, MountAndSearchResp& result);

    // ---- retry policy ----
    bool shouldApplicationRetryOnError(int errorCode);
    bool shouldBackupRetryOnError(int errorCode);

private:
    void initMembers();
    // The session's context id, which every request of the handle that names its job carries.
    long long contextId() const;
    // What an operation asks of a reserve-and-mount.
    enum ReserveAction : int { kMountOnly = 1, kReserveOnly = 2, kReserveAndMount = 3 };
    // What an operation asks of an unreserve (combined as bits).
    enum UnreserveAction : int { kReleaseVolume = 1, kReleaseDrive = 2, kUnmount = 4, kPhysicalUnmount = 8 };
    // The plain mount option, which the drive jobs, catalogues and copies send.
    static constexpr MountFlags kPlainMount = static_cast<MountFlags>(1);
    // A reserve record zeroed whole, with ids -1, the handle's extra reserve id and text and its second
    // reservation value; `actions` a ReserveAction.
    ReserveMountVol_t reserveRecord(int operationCode, int actions, MountFlags flags) const;
    // An unreserve record zeroed whole, with ids -1; `actions` UnreserveAction bits.
    static UnReserveUnMountVol_t unreserveRecord(int actions, MountFlags flags);
    int validateMountPath(int driveId, int extraInt2, int volumeId, AdditionalArgs_t& args, char* name,
                          int drivePoolId);
    // Reserve and mount for a drive job, then unmount and release both.
    int mountJobAndRelease(ReserveMountVol_t& r, bool erase);
    // The additional media the service reserved, logged and appended to the caller's list (whole or not
    // at all). False when memory ran out.
    bool takeAdditionalMedia(const MMList<MMMediaInfo>& received, std::list<MMMediaInfo>& media);
    // One reserve-and-mount operation: the fields it sets (the others as reserveRecord leaves them).
    struct ReserveCall {
        int operationCode;
        int actions;
        MountFlags flags;
        char* name = nullptr;
        int activeVolume = -1;
        int volumeId = -1;
        int driveId = -1;
        int extraInt3 = -1;
        bool ownReserveText = false;  // send reserveText instead of the handle's extra reserve text
        const char* reserveText = nullptr;
    };
    int reserveWith(const ReserveCall& call);
    // Which second reservation value an unreserve sends: the handle's, the handle's only when the first
    // value is 0 (else 0), or -1.
    enum class SecondValue { Handle, UnlessFirst, None };
    // One unreserve-and-unmount operation: the fields it sets.
    struct UnreserveCall {
        int actions;
        MountFlags flags;
        char* name = nullptr;
        char* barcode = nullptr;
        int activeVolume = -1;
        int volumeId = -1;
        int driveId = -1;
        int drivePoolId = -1;
        int firstValue = 0;
        SecondValue second = SecondValue::Handle;
        bool option = false;  // bit 0 of the flags word
    };
    int unreserveWith(const UnreserveCall& call);
    int takeOverNextVolume();
    void copyMountAnswer(const REL100MMReserveMountVolForDriveResp& resp);
    // The tape catalogue request after a catalogue mount; the unreserve and the result.
    // The catalogue request completed, and the error to report when it failed (none when it did not).
    struct CatalogueOutcome {
        bool exchanged = false;
        std::optional<KeptLastError> error;
    };
    CatalogueOutcome catalogueExchange(int driveId, int volumeId, int additional4, int additional5);
    int finishCatalogue(const CatalogueOutcome& outcome, UnReserveUnMountVol_t& release);
    int finishCatalogue(const CatalogueOutcome& outcome, UnReserveUnMountVol_t&& release) {
        return finishCatalogue(outcome, release);
    }
    UnReserveUnMountVol_t catalogueUnmount(int volumeId) const;
    template <class Resp>
    void takeReservationReply(const Resp& resp);

    int m_volumeId;
    MountFlags m_releaseMountFlags;
    int m_catalogueDriveId;
    int m_reservationResult;
    bool m_curVolReserved;
    bool m_nextVolToBeReserved;
    int m_status;
    int m_unmountResult;
    int m_nextVolumeMode;
    bool m_indexRestore;
    int m_driveOffline;
    DriveOfflineReasons m_offlineReason;
    int m_firstReservationValue;
    KXMAOMLParams m_oml;
    char m_verifyText[2048];
    KXMADriveDetails m_driveDetails;
    int m_extraReserveId;
    char m_extraReserveText[64];
    int m_secondReservationValue;
    bool m_dmInfoValid;
    int m_clientId;
    char m_clientName[1024];
    REL100MMMediaInfoForDM m_media;
    REL100MMMediaInfoForDM m_nextMedia;
    MMDriveInfoForDM m_drive;
    MMDriveInfoForDM m_nextDrive;
    MMLibInfoForDM m_library;
    MMLibInfoForDM m_nextLibrary;
    MMIdxSIDBStoreInfo m_store;
    int m_firstProxyValue;
    int m_secondProxyValue;
    char m_closingText[1025];
    char m_noClientName[1];
};
