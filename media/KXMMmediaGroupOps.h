#pragma once
// One media group of the service: media grouped under a library and a drive pool, with a recording
// format, a media type, a spare group, a media agent, an active volume and a media id. The group's
// record and media list are read on first use and served from memory; the remaining operations act on
// the group at the service (marking its active media full, migration, data transferred, the inline
// copy query, the client token) or list media groups.

#include <cstdint>
#include <list>

#include "media/MMMediaGroupRecords.h"
#include "session/KXMMLists.h"
#include "session/KXMMbase.h"

class KXMMmediaGroupOps : public KXMMbase {
public:
    KXMMmediaGroupOps(int mediaGroupId, MLMMessageInstance* session);
    KXMMmediaGroupOps(int mediaGroupId, int platformType);
    KXMMmediaGroupOps(int mediaGroupId, int platformType, int contextId);
    explicit KXMMmediaGroupOps(int platformType);
    // A media list handed to the caller stays the caller's.
    ~KXMMmediaGroupOps();

    void setMediaGroupId(int mediaGroupId);
    void initValues();

    // The group's record: the full record, or the light one that brings only the media agent name.
    int getInfo();
    int fastGetInfo();
    int setInfo();
    int setHardwareComp(bool on);
    int IsDrivePoolTypeNAS(bool& isNAS);

    // Getters that load the record on first use; a failed load gives the failure value.
    int getActiveVolume();
    int getLibID();
    int getDrvPoolID();
    char* getRecordingFormat();
    char* getMediaType();
    int getRecordingFormatId();
    int getMediaTypeId();
    int getChunkSizeMB();
    int getDataPathId();
    int getMediaID();
    int getSpareGroupID();
    bool getHardwareComp();
    char* getMedAgentName();
    char* fastGetMedAgentName();

    // The group's media list. The array returned by getMediaList is the caller's until it is handed
    // back through deleteMediaList.
    int getMediaListInGroup();
    MediaIdInfo* getMediaList(int& count);
    int getNumMedia();
    void deleteMediaList(MediaIdInfo* list);

    int markActiveMediaFull(int attribute, long long attributeValue);
    // A new caller-owned list of media groups, released with deleteMediaGroupList.
    int getMediaGroupList(MMMediaGroupInfo*& list, int& count, int selector);
    int deleteMediaGroupList(MMMediaGroupInfo*& list);
    int migrateMediaGroup(int value1, int value2, int value3, bool flag);
    int updateDataTransferInfo(long long bytesTransferred, int value);
    // Appends the answer's inline copies to `copies` (not cleared first).
    int GetDPTypeDMTypeAndInlineCopyInfo(MMGetDrvPoolAndDMTypeWithIACInfo info, int& drivePoolType, int& dmType,
                                         int& inlineCopy, std::list<MMInlineAuxCopyInfo2>& copies);
    int setClientToken(int value1, long long value2, int value3, int value4, int value5);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    bool fullRecord() { return m_fullLoaded || getInfo() == 0; }

    bool m_fullLoaded = false;
    bool m_lightLoaded = false;
    int32_t m_mediaGroupId;
    int32_t m_activeVolumeId;
    int32_t m_drivePoolId;
    int32_t m_hardwareCompression;
    char m_mediaAgentName[1024];
    int32_t m_mediaId;
    int32_t m_spareGroupId;
    int32_t m_libraryId;
    int32_t m_drivePoolType;
    int32_t m_dataPathId;
    int32_t m_chunkSizeMB;
    KXMMHeldArray<MediaIdInfo> m_media{HeldOwnership::GivenToCaller};
    int32_t m_recordingFormatId;
    char m_recordingFormat[32];
    char m_mediaType[32];
    int32_t m_mediaTypeId;
};
