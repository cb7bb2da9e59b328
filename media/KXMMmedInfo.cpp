/*
 * Loads one medium's record from the service on first use and keeps it in the object for later
 * reads. The accessors go through ensureLoaded, which calls getMediaInfo while m_loaded is false;
 * that sends the media id and has takeRecord copy the answer into the members. The object owns two
 * arrays, the side list and the scratch entry, and releases both on reset and destruction. A media
 * id must be set before a load can work, and setting another one throws the loaded record away.
 */
#include "media/KXMMmedInfo.h"

#include <cstring>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

KXMMmedInfo::KXMMmedInfo(MLMMessageInstance* session) : KXMMbase(session) { initValues(); }

KXMMmedInfo::KXMMmedInfo(int platformType) : KXMMbase(platformType) { initValues(); }

KXMMmedInfo::KXMMmedInfo(int mediaId, int platformType) : KXMMbase(platformType) {
    initValues();
    m_mediaId = mediaId;
}

KXMMmedInfo::KXMMmedInfo(int platformType, long long contextId) : KXMMbase(platformType, contextId) { initValues(); }

KXMMmedInfo::~KXMMmedInfo() { releaseOwned(); }

void KXMMmedInfo::releaseOwned() {
    deleteSideInfo(m_sides);
    deleteMediaIdInfo(m_scratch);
}

void KXMMmedInfo::setMediaId(int mediaId) {
    initValues();
    m_mediaId = mediaId;
}

// Every member back to "not loaded", the owned arrays released. The container members are left as
// they are: only a load sets them.
void KXMMmedInfo::initValues() {
    // Both pointers start as null through their in-class initialisers, so this frees nothing when
    // a constructor calls it.
    releaseOwned();
    m_loaded = false;
    m_mediaId = -1;
    m_numSides = -1;
    m_mediaType = 0;
    m_blockSize = 1;
    m_groupId = -1;
    m_numVolumes = -1;
    m_numMedia = -1;
    m_mediaGroupId = -1;
    m_exported = false;
    m_barcode[0] = '\0';
    m_mediaLocation[0] = '\0';
    m_cartridgeId[0] = '\0';
    m_lastExportTime = -1;
    std::memset(m_timeMountedLast, 0, sizeof(m_timeMountedLast));
    m_uniqueId[0] = '\0';
    m_creationTime = -1;
    m_mediaFlags = -1;
    m_attribute = 0;
    m_mediaLocationInt = -1;
    m_slotId = 0;
    m_driveId = 0;
}

// Accepts the object's own side list or another array from new[]. For its own list the member is
// cleared first, so the destructor does not free the same memory again; a caller's copy of the
// pointer dangles afterwards.
void KXMMmedInfo::deleteSideInfo(KXMediaSideInfo* sides) {
    if (sides == nullptr) {
        return;
    }
    if (sides == m_sides) {
        m_sides = nullptr;
    }
    delete[] sides;
}

void KXMMmedInfo::deleteMediaIdInfo(MediaIdInfo* entry) {
    if (entry == nullptr) {
        return;
    }
    if (entry == m_scratch) {
        m_scratch = nullptr;
    }
    delete[] entry;
}

int KXMMmedInfo::getMediaInfo() {
    if (m_mediaId < 0) {
        return -1;
    }
    // Cleared before the exchange, so a failed reload makes the next accessor try again instead of
    // serving values from a partly taken answer.
    m_loaded = false;
    KXMMExchange ex(*this, MM_GET_MEDIA_INFO_REQ, MM_GET_MEDIA_INFO_RESP, kShortCut);
    ex.req.mediaId = m_mediaId;
    // The record's values are taken over before the header is checked.
    bool copied = false;
    const int result = ex.runCopyingFirst([&] {
        copied = true;
        return takeRecord(ex.resp);
    });
    // If the copier did not run, m_sides still holds the list of an earlier load, which is left
    // for the next load or reset to release.
    if (result != 0 && copied) {
        deleteSideInfo(m_sides);  // a rejected header: the side list just built goes
    }
    m_loaded = result == 0;
    return result;
}

bool KXMMmedInfo::takeRecord(const MMGetMediaInfoResp& r) {
    m_numSides = r.numSides;
    m_mediaType = r.mediaType;
    copyField(m_barcode, r.barcode);
    copyField(m_mediaLocation, r.mediaLocation);
    copyField(m_cartridgeId, r.cartridgeId);
    // The buffer has 11 bytes, but the text ends at index 9 at the latest: a cartridge id keeps at
    // most 9 characters, and a tenth is cut off.
    m_cartridgeId[9] = '\0';
    m_lastExportTime = r.lastExportTime;
    copyField(m_timeMountedLast, r.timeMountedLast);
    m_timeMountedLast[31] = '\0';
    m_blockSize = r.blockSize;
    m_groupId = r.groupId;
    m_numVolumes = r.numVolumes;
    m_mediaGroupId = r.mediaGroupId;
    m_exported = r.exported != 0;
    copyField(m_uniqueId, r.uniqueId);
    m_creationTime = r.creationTime;
    m_mediaFlags = r.mediaFlags;
    m_attribute = r.attribute;
    m_mediaLocationInt = r.mediaLocationInt;
    m_slotId = r.slotId;
    m_driveId = r.driveId;
    m_containerId = r.containerId;
    copyField(m_containerName, r.containerName);

    // One entry per side as the number of sides says. That number is a field apart from the side list:
    // sides the list does not carry are refused like an allocation that cannot be made (105), so that
    // no allocation is sized by a number the record does not back.
    deleteSideInfo(m_sides);
    if (m_numSides < 1) {
        m_numSides = 0;  // a negative number of sides is none, not a count handed to callers
        return true;
    }
    // With 2 sides announced and 1 entry in the list the load fails; with 2 announced and 3 listed
    // the first two are copied.
    if (m_numSides > listCount(r.sides)) {
        reportNoMemory(NoMemory::EventAndError);
        return false;
    }
    return copyListOut(
        *this, r.sides.items, m_numSides, m_sides,
        [](KXMediaSideInfo& to, const MMMediaSideInfo& from) {
            // The size is that of the destination, so the source arrays must be at least as large;
            // keep both declarations in step.
            std::memcpy(to.ids, from.ids, sizeof(to.ids));
            copyField(to.name, from.name);
            std::memcpy(to.values, from.values, sizeof(to.values));
            to.firstId = from.ids[0];
            copyField(to.text, from.text);
            to.tail[0] = from.tail[0];
            to.tail[1] = from.tail[1];
        },
        NoMemory::EventAndError);
}

// A failed load is not remembered: each later accessor call starts another one. The failure values
// are not uniform, 0 here and -1 or null elsewhere, and 0 may equally be a loaded value.
long long KXMMmedInfo::getAttribute() { return ensureLoaded() ? m_attribute : 0; }
int KXMMmedInfo::getNumSides() { return ensureLoaded() ? m_numSides : -1; }
int KXMMmedInfo::getNumVolumes() { return ensureLoaded() ? m_numVolumes : -1; }
int KXMMmedInfo::getNumMedia() { return ensureLoaded() ? m_numMedia : -1; }
int KXMMmedInfo::getGroupID() { return ensureLoaded() ? m_groupId : -1; }
char* KXMMmedInfo::getCartridgeTimeMountedLast() { return ensureLoaded() ? m_timeMountedLast : nullptr; }
long long KXMMmedInfo::getBlockSize() { return ensureLoaded() ? m_blockSize : -1; }
int KXMMmedInfo::getMediaGroupID() { return ensureLoaded() ? m_mediaGroupId : -1; }
char* KXMMmedInfo::getBarCode() { return ensureLoaded() ? m_barcode : nullptr; }
long long KXMMmedInfo::getMediaContainerId() { return ensureLoaded() ? m_containerId : 0; }
char* KXMMmedInfo::getMediaContainerName() { return ensureLoaded() ? m_containerName : nullptr; }
char* KXMMmedInfo::getCartridgeID() { return ensureLoaded() ? m_cartridgeId : nullptr; }
int KXMMmedInfo::getLastExportTime() { return ensureLoaded() ? m_lastExportTime : 0; }
int KXMMmedInfo::getMediaLocationInt() { return ensureLoaded() ? m_mediaLocationInt : 0; }
int KXMMmedInfo::getSlotId() { return ensureLoaded() ? m_slotId : 0; }
int KXMMmedInfo::getDriveId() { return ensureLoaded() ? m_driveId : 0; }
char* KXMMmedInfo::getMediaLocation() { return ensureLoaded() ? m_mediaLocation : nullptr; }
const char* KXMMmedInfo::getUniqueId() { return ensureLoaded() ? m_uniqueId : "Unknown"; }
int KXMMmedInfo::getCreationTime() { return ensureLoaded() ? m_creationTime : -1; }
int KXMMmedInfo::getMediaFlags() { return ensureLoaded() ? m_mediaFlags : -1; }
// Null means a failed load or a medium without sides; getNumSides tells them apart with -1 and 0.
KXMediaSideInfo* KXMMmedInfo::getSideInfo() { return ensureLoaded() ? m_sides : nullptr; }
int KXMMmedInfo::getMediaType() { return ensureLoaded() ? m_mediaType : 0; }
bool KXMMmedInfo::isCartExported() { return ensureLoaded() ? m_exported : false; }
