#pragma once
// One medium (a cartridge) that the service knows, identified by its media id: its record, loaded
// once and served by lazy accessors, and the operations on media at the service (export, status and
// attributes, moves and lookups, data metrics, and a media agent's tape-copy messages).

#include <cstdint>
#include <list>
#include <vector>

#include "media/MMDataMetricsRecords.h"
#include "media/MMMediaExportRecords.h"
#include "media/MMMediaInfoRecords.h"
#include "media/MMMediaMoveRecords.h"
#include "media/MMMediaRecords.h"
#include "media/MMMediaStatusRecords.h"
#include "media/MMMediaTapeCopyRecords.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMbase.h"

class KXMMmedInfo : public KXMMbase {
public:
    explicit KXMMmedInfo(MLMMessageInstance* session);
    explicit KXMMmedInfo(int platformType);
    // The media id comes first, the platform type second.
    KXMMmedInfo(int mediaId, int platformType);
    KXMMmedInfo(int platformType, long long contextId);
    ~KXMMmedInfo();
    KXMMmedInfo(const KXMMmedInfo&) = delete;
    KXMMmedInfo& operator=(const KXMMmedInfo&) = delete;

    // ---- the medium and its record ----
    // Stands for another medium: drops the loaded record, the side list and the scratch entry.
    void setMediaId(int mediaId);
    // Back to "not loaded" with the initial values (the media id -1); releases the owned arrays.
    void initValues();
    // Loads the medium's record. 0, or -1 (no media id, failed exchange, service error, no memory).
    int getMediaInfo();
    void deleteSideInfo(KXMediaSideInfo* sides);
    void deleteMediaIdInfo(MediaIdInfo* entry);

    // Accessors: each loads the record when it is not loaded and returns its failure value when that
    // fails. Texts and the side list point into the object, valid until it is reset, reloaded or
    // destroyed.
    long long getAttribute();
    int getNumSides();
    int getNumVolumes();
    int getNumMedia();
    int getGroupID();
    char* getCartridgeTimeMountedLast();
    long long getBlockSize();
    int getMediaGroupID();
    char* getBarCode();
    long long getMediaContainerId();
    char* getMediaContainerName();
    char* getCartridgeID();
    int getLastExportTime();
    int getMediaLocationInt();
    int getSlotId();
    int getDriveId();
    char* getMediaLocation();
    const char* getUniqueId();
    int getCreationTime();
    int getMediaFlags();
    KXMediaSideInfo* getSideInfo();
    int getMediaType();
    bool isCartExported();

    // ---- export ----
    int exportMedia(int mediaId, const char* text, long long value);
    int exportMediaBulk(MediaIdInfo* media, int count, const char* text, long long value, bool flag, int intValue,
                        char* secondText);
    // Cancels the export request `requestId` for the medium `mediaId`.
    int cancelExportMedia(long long requestId, int mediaId);
    int exportMediaBySlot(char* slot, char* secondText, int intValue, const char* thirdText);
    int setExportLocation(MediaIdInfo* media, int count, char* location);
    // A media agent's one-way reply with the per-medium results of an export.
    // Takes the session lock.
    int exportMediaKXMAResponse(char* tag, bool success, int errorCode, char* errorText, int intValue,
                                std::list<ExportMediaRespInfo>& results, char* lastText);

    // ---- status and attributes ----
    int markMediaStatus(MediaIdInfo* media, int count, VolumeFlags flags);
    int markMediaStatus(int mediaId, VolumeFlags flags);
    // Takes the session lock.
    int updateMediaInfo(int mediaId, char* first, char* second);
    int setMediaAttributes(int mediaId, int setBits, int resetBits);
    int setMediaExportable(int mediaId);
    int resetMediaExportable(int mediaId);
    int setMediaPinned(int mediaId, bool pin);
    int setMediaPinnedBulk(MediaIdInfo* media, int count, bool pin);
    int setNewDetectedMediaType(int first, int second);

    // ---- moves and lookups ----
    int moveMediaToSpareGroup(MediaIdInfo* media, int count, int spareGroup, bool& flag,
                              std::vector<MMDeletedJob>* jobs);
    int deleteMediaBulk(MediaIdInfo* media, int count);
    int deleteMedia(int mediaId);
    int migrateSpares(MediaIdInfo* media, int count, int first, int second);
    int migrateSpare(int first, int second);
    int suffleMedia(int first, long long second);
    int startMediaMovement(long long first, int second, int third);
    // The library of this object's medium (the int argument is not used).
    int getLibForMedia(int unused, LibIdInfo& library);
    int getMediaIdForBarUniqId(char* text, bool kind, int& mediaId);
    // The volume ids of this object's medium, in a new array the caller releases with deleteList.
    int getVolumeListForMedia(int*& volumes, int& count);
    void deleteList(int*& list);

    // ---- data metrics ----
    int getDataMetricsForMedia(int mediaId, int& upload, int& download);
    int getDataMetricsForMediaSide(int sideId, int& upload, int& download);
    int setDataMetricsForMedia(int mediaId, int upload, int download);
    int setDataMetricsForMediaSide(int sideId, int upload, int download);
    int incrUploadDataForMedia(int mediaId, int upload);
    int incrUploadDataForMediaSide(int sideId, int upload);
    int incrDownloadDataForMedia(int mediaId, int download);
    int incrDownloadDataForMediaSide(int sideId, int download);

    // ---- tape copy (a media agent's process) ----
    // Fills the head of the caller's reply and sends it one-way.
    // Takes the session lock.
    int createTapeCopyResp(const char* tag, MMTape2TapeCopyKXMAResp& reply, bool success, int errorCode,
                           char* errorText);
    int updateTape2TapeProgress(int value, unsigned long count, float a, float b, float c);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    bool ensureLoaded() { return m_loaded || getMediaInfo() == 0; }
    // Takes the loaded record's values and side list into the members. False when the side list
    // cannot be made (reported on the object).
    bool takeRecord(const MMGetMediaInfoResp& record);
    void releaseOwned();
    // Replaces the scratch entry with a zeroed one holding `mediaId`; null after an allocation failure.
    MediaIdInfo* newScratchEntry(int mediaId);

    bool m_loaded;
    int32_t m_mediaId;
    int32_t m_numSides;
    KXMediaSideInfo* m_sides = nullptr;
    int32_t m_mediaType;
    int64_t m_blockSize;
    int32_t m_groupId;
    int32_t m_numVolumes;
    int32_t m_numMedia;
    int32_t m_mediaGroupId;
    bool m_exported;
    char m_barcode[256];
    char m_mediaLocation[64];
    char m_cartridgeId[11];
    int32_t m_lastExportTime;
    char m_timeMountedLast[33];
    char m_uniqueId[300];
    int32_t m_creationTime;
    int32_t m_mediaFlags;
    int64_t m_attribute;
    int32_t m_mediaLocationInt;
    int32_t m_slotId;
    int32_t m_driveId;
    int64_t m_containerId = 0;
    char m_containerName[256] = {};
    MediaIdInfo* m_scratch = nullptr;
};
