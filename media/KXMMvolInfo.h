#pragma once
// One volume held by the storage-management service: a copy of its record, loaded on first use and
// served by the getters, and the counters a data mover changes while it writes and reads the volume.
//
// The counters accumulate here and reach the service in groups: data (logical and physical bytes,
// free space), errors (soft and hard) and reservations (reader and writer deltas). Pending groups are
// sent when the object is destroyed or pointed at another volume; the data group is also sent by the
// first addition of physical bytes more than 300 seconds after the last reset or the last such send.
// File-count changes are sent at once. Nothing runs in the background: every send happens inside a
// call of the caller, and adding bytes between two sends neither allocates, locks nor sends.
//
// Counts are kept until a send carries them: loading the record refreshes the cached record only, a
// failed send keeps its counts for the next one, and bytes are kept exactly and sent as whole
// megabytes, the remainder carried to the next send.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "media/MMVolRecords.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMbase.h"

class KXMMvolInfo : public KXMMbase {
public:
    KXMMvolInfo(int volumeId, MLMMessageInstance* session);
    KXMMvolInfo(int volumeId, int platformType);
    KXMMvolInfo(int volumeId, int platformType, long long contextId);
    // Sends what is pending (failures are only logged, an exception of the platform's too: the groups
    // not yet sent are dropped then).
    ~KXMMvolInfo();
    KXMMvolInfo(const KXMMvolInfo&) = delete;
    KXMMvolInfo& operator=(const KXMMvolInfo&) = delete;

    // Sends what is pending for the current volume, then speaks for the new one with a fresh state.
    void setVolumeId(int volumeId);
    // Resets the local state: counts, flags, the flush clock and the cached record.
    void initValues();
    // Loads the volume record. 0 or -1.
    int getVolumeInfo();

    // ---- getters: load the record when it is not loaded; the fallback when that fails ----
    unsigned int getStatus();
    int getMediaType();
    int getPlatform();
    int getRecordingFormat();
    int getChunkSize();
    int getMinSpaceRequired();
    long long getBlockSize();
    long long getCapacity();
    long long getNumLogicalBytes();
    long long getNumPhysicalBytes();
    long long getNumFreeBytes();  // KB
    int getNumFiles();
    int getNumActiveFiles();
    int getCurrentTapePosition();
    int getNumRestores();
    int getNumBackups();
    int getNumMounts();
    int getNumLoads();
    int getNumSoftErrors();
    int getNumHardErrors();
    int getMediaID();
    int getMediaGroupID();
    int getCurrentReaders();
    int getCurrentWriters();
    int getMaxReaders();
    int getMaxWriters();
    int getMountPathID();
    // 0 and the name; -1 when the load fails or the name is empty (name untouched).
    int getVolumeName(std::string& name);

    // ---- counters ----
    // freeBytes: the volume's free space in bytes, or -1 when not known.
    int incrNumPhysicalBytes(long long bytes, long long freeBytes);
    int incrNumLogicalBytes(long long bytes);
    int setFreeBytesMB(long long megabytes);
    int incrNumFiles(int count);
    int decrNumFiles(int count, int qualifier, unsigned long ignored);
    int incrSoftErrors(int count, int qualifier);
    int incrHardErrors(int count, int qualifier);
    int incrReaderCount();
    int decrReaderCount();
    int incrWriterCount();
    int decrWriterCount();
    void setWriteTime(long long writeTime, int qualifier);
    void setMediaWorm(int value);

    // ---- sends of the counter groups ----
    int incrVolDataCounters();
    int incrVolErrorCounters();
    int incrVolReserveCounters();
    int incrVolFileCounter();

    // ---- operations on the volume at the service ----
    int setVolAttributes(int attribute, long long value);
    int markFull(int attribute, long long value);
    int markReadOnly();
    int markBad();
    int markAppendAble();
    int setFileMarkerValue(long marker, int qualifier, long long& result);
    int setFileMarker(long marker, int qualifier, long long& result);
    int resetFileMarker(int qualifier);
    int getFileMarker(long& marker, int& qualifier);
    int checkFileMarker(long long marker, int& result, char* text, int size);
    int UpdateLastRestoreTime();
    int UpdateLastBackupTime();
    // A text that does not fit the request's 256-character field (terminator included) is refused (655).
    int setVolumeCClip(int id, const char* cclip);
    int getDataMetricsForVolume(int volumeId, int& upload, int& download);
    int setDataMetricsForVolume(int volumeId, int upload, int download);
    int incrUploadDataForVolume(int volumeId, int amount);
    int incrDownloadDataForVolume(int volumeId, int amount);
    int setVolumeSize(std::vector<MMVolumeSize>& sizes);
    int setVolumeSizeWithReqId(std::vector<MMVolumeSize>& sizes, const std::string& requestId);
    int getCacheMPIdForVolume(unsigned long long firstId, unsigned long long secondId,
                              std::map<unsigned long long, unsigned long long>& ids);
    int recycleVolume(char* text, unsigned long value, int third);
    int removeArchFile(char* text, unsigned long value, int third);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    // The volume's record as last loaded, updated locally by the counter operations.
    struct VolumeRecord {
        uint32_t status;
        int32_t mediaType;
        int32_t platform;
        int32_t recordingFormat;
        int32_t chunkSize;
        int32_t minSpaceRequired;  // KB
        int64_t blockSize;
        int64_t capacity;
        int64_t logicalBytes;
        int64_t physicalBytes;
        int64_t freeSpaceKB;
        int32_t numFiles;
        int32_t numActiveFiles;
        int32_t currentTapePosition;
        int32_t numRestores;
        int32_t numBackups;
        int32_t numMounts;
        int32_t numLoads;
        int32_t numSoftErrors;
        int32_t numHardErrors;
        int32_t mediaGroupId;
        int32_t mediaId;
        int32_t currentWriters;
        int32_t currentReaders;
        int32_t maxWriters;
        int32_t maxReaders;
        int32_t mountPathId;
        char volumeName[256];
    };

    void resetRecord();
    void takeRecord(const MMGetVolInfo2Resp& record);
    void sendPending();
    bool loaded();
    template <class T>
    T loadedOr(T VolumeRecord::*field, T fallback);
    int changeFiles(int count, bool removing);
    int mark(uint32_t status, int attribute, long long value);
    template <class Req, class Resp, class Fill, class Sent>
    int sendGroup(MMMessage<Req> requestType, MMMessage<Resp> responseType, Fill fill, Sent sent);
    template <class Req, class Resp>
    int stampVolume(MMMessage<Req> requestType, MMMessage<Resp> responseType);
    int sendVolumeSizes(std::vector<MMVolumeSize>& sizes, const std::string* requestId);
    template <class Rec>
    int sendNotice(MMMessage<Rec> type, const char* text, unsigned long value, int third);

    bool m_recordLoaded = false;
    bool m_dataPending = false;
    bool m_errorPending = false;
    bool m_reservePending = false;
    bool m_filePending = false;   // a file-count change not yet acknowledged
    int64_t m_lastDataFlush = 0;  // seconds
    int32_t m_volumeId = 0;
    VolumeRecord m_record{};
    int64_t m_logicalBytesToSend = 0;   // bytes
    int64_t m_physicalBytesToSend = 0;  // bytes
    int64_t m_freeSpaceToSendMB = 0;
    int32_t m_softErrorsToSend = 0;
    int32_t m_hardErrorsToSend = 0;
    int32_t m_softErrorQualifier = 0;
    int32_t m_hardErrorQualifier = 0;
    int32_t m_readerDelta = 0;
    int32_t m_writerDelta = 0;
    int32_t m_filesToSend = 0;
    int32_t m_fileQualifier = -1;
    int64_t m_writeTime = 0;
    int32_t m_writeTimeQualifier = 0;
    int32_t m_wormFlag = 0;
    int32_t m_wormValue = -1;
};
