/*
 * Reads and changes one media group at the service, addressed by the group id the object holds.
 * Two records can be loaded, the full one by getInfo and a light one with just the media agent
 * name by fastGetInfo, each with its own flag. The media list is kept apart from both in m_media.
 * A new group id resets flags, values and list. setInfo writes the members back as they stand, so
 * the full record has to be loaded before a setting is changed.
 */
#include "media/KXMMmediaGroupOps.h"

#include "media/KXMMgroupMediaList.h"
#include "media/MMVolRecords.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

KXMMmediaGroupOps::KXMMmediaGroupOps(int mediaGroupId, MLMMessageInstance* session)
    : KXMMbase(session), m_mediaGroupId(mediaGroupId) {
    initValues();
}

KXMMmediaGroupOps::KXMMmediaGroupOps(int mediaGroupId, int platformType)
    : KXMMbase(platformType), m_mediaGroupId(mediaGroupId) {
    initValues();
}

KXMMmediaGroupOps::KXMMmediaGroupOps(int mediaGroupId, int platformType, int contextId)
    : KXMMbase(platformType, static_cast<long long>(contextId)), m_mediaGroupId(mediaGroupId) {
    initValues();
}

KXMMmediaGroupOps::KXMMmediaGroupOps(int platformType) : KXMMbase(platformType), m_mediaGroupId(-1) { initValues(); }

// The media list goes with the object unless the caller received it.
KXMMmediaGroupOps::~KXMMmediaGroupOps() = default;

void KXMMmediaGroupOps::setMediaGroupId(int mediaGroupId) {
    m_mediaGroupId = mediaGroupId;
    initValues();
}

void KXMMmediaGroupOps::initValues() {
    m_fullLoaded = false;
    m_lightLoaded = false;
    m_activeVolumeId = -1;
    m_drivePoolId = -1;
    m_hardwareCompression = 0;
    m_mediaAgentName[0] = '\0';
    m_mediaId = -1;
    m_spareGroupId = -1;
    m_libraryId = -1;
    m_drivePoolType = 0;
    m_dataPathId = 0;
    m_chunkSizeMB = 0;
    // Releases the list this object still holds; one already handed out belongs to the caller and
    // is not touched.
    m_media.drop();
    m_recordingFormatId = 0;
    m_recordingFormat[0] = '\0';
    m_mediaType[0] = '\0';
    m_mediaTypeId = 0;
}

int KXMMmediaGroupOps::getInfo() {
    KXMMExchange ex(*this, MM_GET_MEDGRP_INFO_REQ, MM_GET_MEDGRP_INFO_RESP);
    // Cleared before the exchange: whatever happens, the full record counts as loaded again only
    // when result is 0.
    m_fullLoaded = false;
    ex.req.mediaGroupId = m_mediaGroupId;
    // The values are taken before the header check and stay when it fails; only the flag tells.
    const MMGetMedgrpInfoResp& r = ex.resp;
    const int result = ex.runCopyingFirst([&] {
        m_libraryId = r.libraryId;
        m_activeVolumeId = r.activeVolumeId;
        m_drivePoolId = r.drivePoolId;
        m_spareGroupId = r.spareGroupId;
        m_recordingFormatId = r.recordingFormatId;
        copyField(m_recordingFormat, r.recordingFormat);
        copyField(m_mediaType, r.mediaType);
        m_mediaTypeId = r.mediaTypeId;
        m_mediaId = r.mediaId;
        m_hardwareCompression = r.hardwareCompression;
        m_drivePoolType = r.drivePoolType;
        m_dataPathId = r.dataPathId;
        m_chunkSizeMB = r.chunkSizeMB;
        copyField(m_mediaAgentName, r.mediaAgentName);
    });
    m_fullLoaded = result == 0;
    return result;
}

int KXMMmediaGroupOps::fastGetInfo() {
    KXMMExchange ex(*this, MM_FAST_GET_MEDGRP_INFO_REQ, MM_FAST_GET_MEDGRP_INFO_RESP, kShortCut);
    m_lightLoaded = false;
    ex.req.mediaGroupId = m_mediaGroupId;
    // Only the agent name is taken, so m_fullLoaded is not set and the other accessors still need
    // the full record.
    const int result = ex.runCopyingFirst([&] { copyField(m_mediaAgentName, ex.resp.mediaAgentName); });
    m_lightLoaded = result == 0;
    return result;
}

int KXMMmediaGroupOps::setInfo() {
    // Sends the members as they stand: an object whose record was never loaded sends drive pool -1.
    KXMMExchange ex(*this, MM_SET_MEDGRP_INFO_REQ, MM_SET_MEDGRP_INFO_RESP);
    ex.req.mediaGroupId = m_mediaGroupId;
    ex.req.hardwareCompression = m_hardwareCompression;
    ex.req.drivePoolId = m_drivePoolId;
    return ex.run();
}

// The drive pool member travels along with the new setting, so load the full record first. The
// member keeps the new setting even when the service refuses it, until the next getInfo overwrites
// it.
int KXMMmediaGroupOps::setHardwareComp(bool on) {
    m_hardwareCompression = on ? 1 : 0;
    return setInfo();
}

int KXMMmediaGroupOps::IsDrivePoolTypeNAS(bool& isNAS) {
    isNAS = false;
    // Asks the service each time instead of using a loaded record. isNAS is false on failure as
    // well, so the return value has to be checked first.
    if (getInfo() != 0) {
        return -1;
    }
    isNAS = m_drivePoolType == MM_MEDGRP_NAS_DRIVE_POOL_TYPE;
    return 0;
}

// Where the record cannot be had, numbers yield -1 and texts null, but the recording format id and
// the media type id yield 0.
int KXMMmediaGroupOps::getActiveVolume() { return fullRecord() ? m_activeVolumeId : -1; }
int KXMMmediaGroupOps::getLibID() { return fullRecord() ? m_libraryId : -1; }
int KXMMmediaGroupOps::getDrvPoolID() { return fullRecord() ? m_drivePoolId : -1; }
char* KXMMmediaGroupOps::getRecordingFormat() { return fullRecord() ? m_recordingFormat : nullptr; }
char* KXMMmediaGroupOps::getMediaType() { return fullRecord() ? m_mediaType : nullptr; }
int KXMMmediaGroupOps::getRecordingFormatId() { return fullRecord() ? m_recordingFormatId : 0; }
int KXMMmediaGroupOps::getMediaTypeId() { return fullRecord() ? m_mediaTypeId : 0; }
int KXMMmediaGroupOps::getChunkSizeMB() { return fullRecord() ? m_chunkSizeMB : -1; }
int KXMMmediaGroupOps::getDataPathId() { return fullRecord() ? m_dataPathId : -1; }
int KXMMmediaGroupOps::getMediaID() { return fullRecord() ? m_mediaId : -1; }
int KXMMmediaGroupOps::getSpareGroupID() { return fullRecord() ? m_spareGroupId : -1; }
bool KXMMmediaGroupOps::getHardwareComp() { return fullRecord() && m_hardwareCompression == 1; }

// Either record carries the media agent name.
char* KXMMmediaGroupOps::getMedAgentName() {
    // A light record is enough here. With neither record loaded this fetches the full one, which
    // then serves the other accessors too, while fastGetMedAgentName fetches just the name.
    if (!m_fullLoaded && !m_lightLoaded && getInfo() != 0) {
        return nullptr;
    }
    return m_mediaAgentName;
}

char* KXMMmediaGroupOps::fastGetMedAgentName() {
    if (!m_fullLoaded && !m_lightLoaded && fastGetInfo() != 0) {
        return nullptr;
    }
    return m_mediaAgentName;
}

int KXMMmediaGroupOps::getMediaListInGroup() {
    KXMMExchange ex(*this, MM_GET_MEDIA_LIST_IN_GROUP_REQ, MM_GET_MEDIA_LIST_IN_GROUP_RESP, kShortCut);
    // The library id member: -1 until the full record has been loaded; this does not load it.
    ex.req.libraryId = m_libraryId;
    ex.req.groupId = m_mediaGroupId;
    // An earlier list is dropped on failure, so that getNumMedia and getMediaList do not go on
    // serving it.
    if (ex.exchange() != 0) {
        m_media.drop();
        return -1;
    }
    return m_media.takeAnswer(*this, ex, ex.resp.media, copyGroupMedium, NoMemory::EventAndError);
}

MediaIdInfo* KXMMmediaGroupOps::getMediaList(int& count) {
    return m_media.handOut(*this, count, NoMemory::EventAndError, [this] { return getMediaListInGroup(); });
}

// The condition is the whole or-expression: a list already held or one loaded now gives its count.
// The result 0 stands for an empty group and for a failed load alike.
int KXMMmediaGroupOps::getNumMedia() { return m_media.loaded() || getMediaListInGroup() == 0 ? m_media.count() : 0; }

void KXMMmediaGroupOps::deleteMediaList(MediaIdInfo* list) { m_media.giveBack(list); }

// The volume is named only through its group, and the status sent is fixed. m_activeVolumeId is
// not refreshed; call getInfo to learn which volume is active afterwards.
int KXMMmediaGroupOps::markActiveMediaFull(int attribute, long long attributeValue) {
    KXMMExchange ex(*this, MM_MARK_ACTIVE_MEDIA_REQ, MM_MARK_ACTIVE_MEDIA_RESP);
    ex.req.mediaGroupId = m_mediaGroupId;
    ex.req.status = MM_VOL_STATUS_FULL;
    ex.req.attribute = attribute;
    ex.req.attributeValue = attributeValue;
    return ex.run();
}

int KXMMmediaGroupOps::getMediaGroupList(MMMediaGroupInfo*& list, int& count, int selector) {
    // Cleared first, so that the caller can pass the list to deleteMediaGroupList after a failed
    // exchange too.
    list = nullptr;
    count = 0;
    KXMMExchange ex(*this, MM_GET_MEDIA_GROUP_LIST_REQ, MM_GET_MEDIA_GROUP_LIST_RESP, kShortCut);
    ex.req.minusOne = -1;
    ex.req.selector = selector;
    if (ex.exchange() != 0) {
        return -1;
    }
    return takeListAnswer(
        *this, ex, ex.resp.groups, list, count,
        [](MMMediaGroupInfo& d, const MMMediaGroupInfo& s) {
            d.mediaGroupId = s.mediaGroupId;
            copyField(d.mediaGroupName, s.mediaGroupName);
        },
        NoMemory::EventAndError);
}

int KXMMmediaGroupOps::deleteMediaGroupList(MMMediaGroupInfo*& list) {
    delete[] list;
    list = nullptr;
    return 0;
}

int KXMMmediaGroupOps::migrateMediaGroup(int value1, int value2, int value3, bool flag) {
    KXMMExchange ex(*this, MM_MIGRATE_MEDIA_GROUP_REQ, MM_MIGRATE_MEDIA_GROUP_RESP);
    ex.req.value1 = value1;
    ex.req.value2 = value2;
    ex.req.value3 = value3;
    ex.req.mediaGroupId = m_mediaGroupId;
    ex.req.flag = flag ? 1 : 0;
    return ex.run();
}

int KXMMmediaGroupOps::updateDataTransferInfo(long long bytesTransferred, int value) {
    KXMMExchange ex(*this, MM_MEDGRP_DATA_TRANSFERRED_REQ, MM_MEDGRP_DATA_TRANSFERRED_RESP);
    ex.req.objectId = m_mediaGroupId;
    ex.req.bytesTransferred = bytesTransferred;
    ex.req.value1 = value;
    ex.req.value2 = 0;
    return ex.run();
}

int KXMMmediaGroupOps::GetDPTypeDMTypeAndInlineCopyInfo(MMGetDrvPoolAndDMTypeWithIACInfo info, int& drivePoolType,
                                                        int& dmType, int& inlineCopy,
                                                        std::list<MMInlineAuxCopyInfo2>& copies) {
    KXMMExchange ex(*this, MM_GET_DP_DM_TYPE_WITH_IAC_INFO_REQ, MM_GET_DP_DM_TYPE_WITH_IAC_INFO_RESP);
    ex.req.info = info;
    if (ex.run() != 0) {
        return -1;
    }
    const MMInlineAuxCopyInfo2* answer = ex.resp.copies.items;
    const int32_t n = listCount(ex.resp.copies);
    // Built aside and spliced on, so that the caller's outputs are written whole or not at all.
    std::list<MMInlineAuxCopyInfo2> added;
    // Copying the list can run out of memory; that is turned into a reported error and -1 while
    // the caller's outputs are still untouched.
    if (!buildWithoutThrowing(*this, NoMemory::EventAndError, [&] { added.assign(answer, answer + n); })) {
        return -1;
    }
    drivePoolType = ex.resp.drivePoolType;
    dmType = ex.resp.dmType;
    // Without copies in the answer inlineCopy keeps the caller's value, so it has to be set before
    // the call.
    if (n > 0) {
        inlineCopy = 1;
    }
    // Moves the nodes without allocating, so nothing can fail once the outputs are written. New
    // entries go behind the old: 2 held and 3 received make 5.
    copies.splice(copies.end(), added);
    return 0;
}

// The object's group id plays no part here; the request is filled from the five arguments alone.
int KXMMmediaGroupOps::setClientToken(int value1, long long value2, int value3, int value4, int value5) {
    KXMMExchange ex(*this, MM_SET_CLIENT_TOKEN_REQ, MM_SET_CLIENT_TOKEN_RESP, kShortCut);
    ex.req.value1 = value1;
    ex.req.value2 = value2;
    ex.req.value3 = value3;
    ex.req.value4 = value4;
    ex.req.value5 = value5;
    return ex.run();
}
