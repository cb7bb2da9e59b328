// The reservation handle: construction, setters and the accessors of the data-mover records.

#include "reserve/KXMMreserveMount.h"

#include <cstring>

#include "session/KXMMExchangeOptions.h"
#include "session/KXMMLists.h"
#include "session/MLMmsg.h"

// Gives a new handle its starting values and hands out what its records hold; nothing here sends a
// request. Each constructor ends in initMembers, which leaves the records zeroed and m_dmInfoValid
// false. Most accessors test that flag through whenValid or anyFlag and answer with a fallback
// (-1, 0, null or false) while it is false. A few go by the data instead: an empty text or a
// client id of 0 stands for nothing held. Accessors that return pointers give out the handle's own
// storage, not copies.
KXMMreserveMount::KXMMreserveMount(MLMMessageInstance* session) : KXMMbase(session) { initMembers(); }

KXMMreserveMount::KXMMreserveMount(int platformType) : KXMMbase(platformType) { initMembers(); }

KXMMreserveMount::KXMMreserveMount(int platformType, long long contextId) : KXMMbase(platformType, contextId) {
    initMembers();
}

// Both keys must come from array new or be null. A handle that never received a key gets here with
// the nulls that initMembers stored, and deleting those does nothing.
KXMMreserveMount::~KXMMreserveMount() {
    delete[] m_media.hardwareEncryptionKey;
    delete[] m_nextMedia.hardwareEncryptionKey;
}

// For constructors only: zeroing the two media records overwrites their key pointers without
// releasing them, so a call on a handle in use would leak both keys. The members have no
// initialisers in the class, so a new one needs its line here; m_noClientName can do without, as
// GetClientName writes it before each use.
void KXMMreserveMount::initMembers() {
    m_volumeId = -1;
    // The release operations send these; nothing sets them, so they carry the plain mount option.
    m_releaseMountFlags = static_cast<MountFlags>(1);
    m_catalogueDriveId = -1;
    m_reservationResult = 0;
    m_curVolReserved = false;
    m_nextVolToBeReserved = true;
    m_status = KXMM_RM_IDLE;
    m_unmountResult = 0;
    m_nextVolumeMode = 0;
    m_indexRestore = false;
    m_driveOffline = 0;
    m_offlineReason = static_cast<DriveOfflineReasons>(0);
    m_firstReservationValue = -1;
    kxmm_detail::zero(m_oml);
    m_verifyText[0] = '\0';
    kxmm_detail::zero(m_driveDetails);
    m_extraReserveId = -1;
    m_extraReserveText[0] = '\0';
    m_secondReservationValue = 0;
    // While this is false the accessors that test it ignore the zeroed records; otherwise a drive
    // or volume id of 0 would look like a real answer.
    m_dmInfoValid = false;
    m_clientId = 0;
    m_clientName[0] = '\0';
    kxmm_detail::zero(m_media);
    kxmm_detail::zero(m_nextMedia);
    kxmm_detail::zero(m_drive);
    kxmm_detail::zero(m_nextDrive);
    kxmm_detail::zero(m_library);
    kxmm_detail::zero(m_nextLibrary);
    kxmm_detail::zero(m_store);
    m_firstProxyValue = 0;
    m_secondProxyValue = 0;
    m_closingText[0] = '\0';
}

long long KXMMreserveMount::contextId() const { return session() != nullptr ? session()->getContextID() : 0; }

// The id goes into the media record as well, but the record does not become valid by it: after
// setVolumeID(57) on a new handle, getVolumeID still answers -1.
void KXMMreserveMount::setVolumeID(int volumeId) {
    m_volumeId = volumeId;
    m_media.volumeId = volumeId;
}

void KXMMreserveMount::setDriveStateOffline(DriveOfflineReasons reason) {
    m_driveOffline = 1;
    m_offlineReason = reason;
}

// ---- accessors ----

namespace {
// A value of the records, or the fallback while the handle holds none.
template <class T>
T whenValid(bool valid, T value, std::type_identity_t<T> fallback) {
    // The type comes from the value alone, so a fallback of nullptr or -1 converts to it instead
    // of clashing in deduction. The value is read even when it is not used, which the zeroing in
    // initMembers makes well defined.
    return valid ? value : fallback;
}

// A caller's string receives the field when it is not empty: 0, else -1 and the string untouched (also
// when memory runs out for the copy, which raises the event).
int textInto(KXMMbase& api, const char* field, std::string& out) {
    // The empty test comes first, so no copy is tried for an empty field. The assignment reads up
    // to the terminator, which the field must therefore contain.
    if (field[0] == '\0' || !buildWithoutThrowing(api, NoMemory::EventOnly, [&] { out = field; })) {
        return -1;
    }
    return 0;
}
}  // namespace

int KXMMreserveMount::getDriveID() { return whenValid(m_dmInfoValid, m_drive.driveId, -1); }
int KXMMreserveMount::getDrivePoolID() { return whenValid(m_dmInfoValid, m_drive.drivePoolId, -1); }
int KXMMreserveMount::getVolumeID() { return whenValid(m_dmInfoValid, m_media.volumeId, -1); }
int KXMMreserveMount::getMedType() { return whenValid(m_dmInfoValid, m_media.mediaType, -1); }

int KXMMreserveMount::getMntPnt(char* buffer, unsigned int size) {
    // A size of 0 has to stop here: size - 1 further down is unsigned and would wrap to a huge
    // length.
    if (buffer == nullptr || size == 0) {
        refuseArgument("getMntPnt", "the buffer is null or its size 0");
        return -1;
    }
    if (!m_dmInfoValid) {
        return -1;
    }
    const char* source = m_media.mediaType == MM_MEDIA_TYPE_MOUNT_PATH ? m_media.mountPath : m_drive.mountPoint;
    const size_t width =
        m_media.mediaType == MM_MEDIA_TYPE_MOUNT_PATH ? sizeof(m_media.mountPath) : sizeof(m_drive.mountPoint);
    // The search is bounded by the width of the chosen field, so a text that fills its field
    // without a terminator is not read past its end.
    const size_t length = strnlen(source, width);
    // Equality counts as too long because the terminator needs a byte: with size 8, a text of 7
    // characters fits, while one of 8 is cut to 7 and answered with -1.
    if (length >= size) {
        std::memcpy(buffer, source, size - 1);
        buffer[size - 1] = '\0';
        return -1;
    }
    std::memcpy(buffer, source, length);
    buffer[length] = '\0';
    return 0;
}

// Does not ask whether the records are valid; in a handle that was never filled the zeroed field
// is empty, which gives -1 as well.
int KXMMreserveMount::getMountPathCClip(std::string& out) { return textInto(*this, m_media.mountPath, out); }
int KXMMreserveMount::getVolumeCClip(std::string& out) { return textInto(*this, m_media.volumeName, out); }

// Reads the same field as getVolumeCClip, but also refuses while the records are not valid, even
// if the field holds text.
int KXMMreserveMount::getVolumeName(std::string& out) {
    return m_dmInfoValid ? textInto(*this, m_media.volumeName, out) : -1;
}

KXMAOMLParams* KXMMreserveMount::getOmlParams() { return whenValid(m_dmInfoValid, &m_oml, nullptr); }
KXMADriveDetails* KXMMreserveMount::getDriveDetails() { return whenValid(m_dmInfoValid, &m_driveDetails, nullptr); }
int KXMMreserveMount::getReadThroughput() { return whenValid(m_dmInfoValid, m_drive.readThroughput, -1); }
int KXMMreserveMount::getWriteThroughput() { return whenValid(m_dmInfoValid, m_drive.writeThroughput, -1); }
long long KXMMreserveMount::getTotalDataWritten() {
    return whenValid<long long>(m_dmInfoValid, m_drive.totalDataWritten, -1);
}
int KXMMreserveMount::getChunkSizeMB() { return whenValid(m_dmInfoValid, m_media.chunkSizeMB, -1); }

long long KXMMreserveMount::getFreeBytesKB() {
    // Megabytes to kilobytes.
    return whenValid<long long>(m_dmInfoValid, static_cast<long long>(m_media.freeSpaceMB) * 1024, -1);
}

int KXMMreserveMount::getBlockSizeKB() { return whenValid(m_dmInfoValid, m_media.blockSizeKB, -1); }
int KXMMreserveMount::getDrivePoolType() { return whenValid(m_dmInfoValid, m_drive.drivePoolType, -1); }
int KXMMreserveMount::getMediaGroupLibraryId() { return whenValid(m_dmInfoValid, m_media.mediaGroupLibraryId, -1); }
// The fallback is 0, unlike the -1 of most integer accessors here: read as bits, 0 has none set,
// while -1 would have every one set.
int KXMMreserveMount::getLibraryAttributes() { return whenValid(m_dmInfoValid, m_library.libraryAttributes, 0); }
int KXMMreserveMount::getExtendedLibraryAttributes() {
    return whenValid(m_dmInfoValid, m_library.extendedLibraryAttributes, 0);
}
int KXMMreserveMount::getMountPathId() { return whenValid(m_dmInfoValid, m_media.mountPathId, -1); }
int KXMMreserveMount::getMountPathType() { return whenValid(m_dmInfoValid, m_media.mountPathType, -1); }
int KXMMreserveMount::getMountPathAttributes() { return whenValid(m_dmInfoValid, m_media.mountPathAttributes, -1); }
int KXMMreserveMount::getNumFilesOnVolume() { return whenValid(m_dmInfoValid, m_media.numFilesOnVolume, -1); }

// On -1 both outputs keep what the caller had in them.
int KXMMreserveMount::getNumCachedFileMarkOnVolume(long& count, int& value) {
    if (!m_dmInfoValid) {
        return -1;
    }
    count = m_drive.cachedFileMarks;
    value = m_drive.cachedFileMarkValue;
    return 0;
}

REL100MMMediaInfoForDM* KXMMreserveMount::getMediaInfoForDM() { return whenValid(m_dmInfoValid, &m_media, nullptr); }
MMDriveInfoForDM* KXMMreserveMount::getDriveInfoForDM() { return whenValid(m_dmInfoValid, &m_drive, nullptr); }
MMLibInfoForDM* KXMMreserveMount::getLibInfoForDM() { return whenValid(m_dmInfoValid, &m_library, nullptr); }
MMIdxSIDBStoreInfo* KXMMreserveMount::getSIDBStoreInfo() { return whenValid(m_dmInfoValid, &m_store, nullptr); }
int KXMMreserveMount::getSIDBStoreId() { return whenValid(m_dmInfoValid, m_store.storeId, -1); }
int KXMMreserveMount::getMinimumAgeOfSIEntity() { return whenValid(m_dmInfoValid, m_store.minSIEntityAge, -1); }
int KXMMreserveMount::getSIDBSignatureType() { return whenValid(m_dmInfoValid, m_store.signatureType, -1); }
char* KXMMreserveMount::getSIDBMediaAgentName() {
    return whenValid<char*>(m_dmInfoValid, m_store.mediaAgentName, nullptr);
}
char* KXMMreserveMount::getSIDBMediaAgentHostName() {
    return whenValid<char*>(m_dmInfoValid, m_store.mediaAgentHostName, nullptr);
}
char* KXMMreserveMount::getSIDBAccessPath() { return whenValid<char*>(m_dmInfoValid, m_store.accessPath, nullptr); }
char* KXMMreserveMount::getSIDBPathUserName() { return whenValid<char*>(m_dmInfoValid, m_store.pathUserName, nullptr); }
char* KXMMreserveMount::getSIDBPathPassword() { return whenValid<char*>(m_dmInfoValid, m_store.pathPassword, nullptr); }

namespace {
// One common bit is enough: flags 4 against a mask of 1 | 4 gives true.
bool anyFlag(bool valid, int32_t flags, int32_t mask) { return valid && (flags & mask) != 0; }
}  // namespace

// Any of the three bits gives true, so the answer is also true whenever
// shouldAllowMediaExplorerToReadEncryptedChunks or shouldEncryptChunkMapTrailer is.
bool KXMMreserveMount::shouldUseHardwareEncryption() {
    return anyFlag(m_dmInfoValid, m_media.encryptionFlags,
                   MM_MEDIA_ENC_EXPLORER_MAY_READ | MM_MEDIA_ENC_HARDWARE | MM_MEDIA_ENC_CHUNK_MAP_TRAILER);
}
bool KXMMreserveMount::shouldAllowMediaExplorerToReadEncryptedChunks() {
    return anyFlag(m_dmInfoValid, m_media.encryptionFlags, MM_MEDIA_ENC_EXPLORER_MAY_READ);
}
bool KXMMreserveMount::doesVolumeHaveHardwareEncryptedChunk() {
    return anyFlag(m_dmInfoValid, m_media.encryptionFlags, MM_MEDIA_ENC_VOLUME_HAS_HW_CHUNKS);
}
bool KXMMreserveMount::shouldEncryptChunkMapTrailer() {
    return anyFlag(m_dmInfoValid, m_media.encryptionFlags, MM_MEDIA_ENC_CHUNK_MAP_TRAILER);
}
bool KXMMreserveMount::doesVolumeHaveHardwareEncryptedTrailers() {
    return anyFlag(m_dmInfoValid, m_media.encryptionFlags, MM_MEDIA_ENC_VOLUME_HAS_HW_TRAILERS);
}

int KXMMreserveMount::getDeviceTypeIdForWebStorageMedia() {
    // The device type is given out only for a web-storage mount path; -1 covers both missing
    // records and any other path type.
    if (!m_dmInfoValid || m_media.mountPathType != MM_MOUNT_PATH_TYPE_WEB_STORAGE) {
        return -1;
    }
    return m_media.webStorageDeviceTypeId;
}

// Null can also mean valid records without a key. The text stays the handle's, and the destructor
// releases it, so a caller must not.
char* KXMMreserveMount::getMediaHardwareEncryptionKey() {
    return whenValid<char*>(m_dmInfoValid, m_media.hardwareEncryptionKey, nullptr);
}

bool KXMMreserveMount::isEncryptionSharedOnMedia() {
    // The null test must precede the look at the first character; an empty key text counts as no
    // key.
    return m_dmInfoValid && m_media.hardwareEncryptionKey != nullptr && m_media.hardwareEncryptionKey[0] != '\0';
}

char* KXMMreserveMount::GetClientName() {
    // The empty text is the handle's own, so that a caller writing into it harms nothing shared.
    m_noClientName[0] = '\0';
    // The client id decides here, not the validity flag, and the result is never null.
    return m_clientId > 0 ? m_clientName : m_noClientName;
}
