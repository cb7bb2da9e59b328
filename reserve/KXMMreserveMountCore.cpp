// The two core exchanges of the reservation handle (reserve-and-mount, unreserve-and-unmount), the
// next-volume hand-over and the rebuilding of the OML parameters and drive details from the records.

#include <cstddef>
#include <cstring>
#include <memory>

#include "dedup/MMIdxSIDBStoreInfo.h"
#include "platform/kxassert.h"
#include "reserve/KXMMreserveMount.h"
#include "session/KXMMExchange.h"
#include "session/KXMMTexts.h"

namespace {

// Fixed texts received from the service (or handed in by a caller) are read no further than their
// fields: each is terminated in its last byte.
void terminateTexts(REL100MMMediaInfoForDM& m) {
    using M = REL100MMMediaInfoForDM;
    // hardwareEncryptionKey is left out because it is a pointer to a separate text, not a fixed
    // array inside the record.
    terminateFields(m, &M::text2, &M::text3, &M::text7, &M::text19, &M::volumeName, &M::mountPath, &M::userName,
                    &M::password, &M::text42, &M::text43, &M::text44, &M::text45, &M::text46, &M::text47, &M::text58);
}

void terminateTexts(MMDriveInfoForDM& d) {
    using D = MMDriveInfoForDM;
    terminateFields(d, &D::text2, &D::text3, &D::text6, &D::text7, &D::text15, &D::text16, &D::text27, &D::text28,
                    &D::mountPoint, &D::text35, &D::text37, &D::text38, &D::text39, &D::text48);
}

void terminateTexts(MMLibInfoForDM& l) {
    using L = MMLibInfoForDM;
    terminateFields(l, &L::text2, &L::text3, &L::text5, &L::text24);
    // This text sits inside the nested typeInfo, which a pointer to a member of L cannot reach, so
    // it is terminated on its own.
    terminateField(l.typeInfo.text);
}

// A text copied into a field of the OML parameters, the rest of the field zeroed: the field reads as
// after "zero the whole member, then copy", with each byte written once.
template <size_t N, size_t M>
void copyZeroPadded(char (&field)[N], const char (&source)[M]) {
    // The bound is the smaller of the source's size and N - 1. With a 64-byte source and a 16-byte
    // field at most 15 characters are taken; with an 8-byte source at most 8 are read, even if it
    // has no terminator. Since n never exceeds N - 1, the memset below writes at least one zero.
    const size_t n = strnlen(source, M < N - 1 ? M : N - 1);
    std::memcpy(field, source, n);
    std::memset(field + n, 0, N - n);
}

// The OML parameters are written member by member; the only padding is after text6 (zeroed with it).
static_assert(offsetof(KXMAOMLParams, value7) == offsetof(KXMAOMLParams, text6) + sizeof(KXMAOMLParams::text6) + 3);

}  // namespace

// Mounts in one of two ways: from the records handed over by doNotReserveNextVolume, with no
// exchange, or by asking the service. Both ways end by rebuilding m_oml and m_driveDetails from
// the handle's records.
int KXMMreserveMount::baseReserveMountVolForDrive(ReserveMountVol_t& r) {
    // Captured before the branch because baseUnreserveUnmountVolFromDrive later reads
    // m_curVolReserved to learn how this volume was obtained.
    m_curVolReserved = m_nextVolToBeReserved;
    // Both hand-over calls set the mode to 1, so the flag decides: after reserveNextVolume it is
    // true and the request is sent, after doNotReserveNextVolume it is false and the stored
    // records are used. Mode 0 always sends the request.
    if (m_nextVolumeMode != 0 && !m_curVolReserved) {
        return takeOverNextVolume();
    }
    KXMMExchange ex(*this, MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ, MM_RESERVE_MOUNT_VOL_FOR_DRIVE_RESP);
    std::unique_ptr<char[]> name;
    if (!dupText(*this, r.name, name, NoMemory::EventOnly)) {
        return -1;
    }
    MMReserveMountVolForDriveReq& q = ex.req;
    q.contextId = contextId();
    q.name = name.get();
    q.secondText = r.secondText;
    q.activeVolume = r.activeVolume;
    q.volumeId = r.volumeId;
    q.driveId = r.driveId;
    q.extraInt1 = r.extraInt1;
    q.extraInt2 = r.extraInt2;
    q.mountFlags = r.mountFlags;
    q.reserve = r.reserve ? 1 : 0;
    q.mount = r.mount ? 1 : 0;
    q.operationCode = r.operationCode;
    q.extraInt3 = r.extraInt3;
    q.eraseFlag = r.eraseFlag;
    const AdditionalArgs_t& a = r.additionalArgs;
    // The order sent is 1, 2, 3, 6, 4, 5, not the numeric one: arg6 lands at index 3, arg4 at
    // index 4 and arg5 at index 5.
    const int32_t additional[6] = {a.arg1, a.arg2, a.arg3, a.arg6, a.arg4, a.arg5};
    std::memcpy(q.additionalArgs, additional, sizeof(additional));
    q.extraReserveId = r.extraReserveId;
    q.extraReserveText = r.extraReserveText;
    q.secondReservationValue = r.secondReservationValue;
    // A negative id names no volume and leaves the remembered one alone. catalogueMedia reads
    // m_volumeId after its mount to address the catalogue request.
    if (r.volumeId >= 0) {
        m_volumeId = r.volumeId;
    }
    // The status moves only when a mount is asked for; a pure reservation leaves it as it was.
    if (r.mount) {
        m_status = KXMM_RM_MOUNTING;
    }
    // A failed exchange returns before any record is touched, so the media, drive and library
    // records stay those of the earlier mount.
    if (ex.exchange() != 0) {
        if (r.mount) {
            m_status = KXMM_RM_MOUNT_FAILED;
        }
        return -1;
    }
    // The answer's records are the handle's whatever error the header reports.
    delete[] m_media.hardwareEncryptionKey;
    m_media.hardwareEncryptionKey = nullptr;
    copyMountAnswer(ex.resp);
    // The key text stays the reply's (its release frees it); the handle keeps its own copy.
    bool failed = false;
    // Must follow copyMountAnswer, which overwrites m_media as a whole and leaves its key null.
    m_media.hardwareEncryptionKey = dupText(*this, ex.resp.media.hardwareEncryptionKey, failed, NoMemory::EventOnly);
    if (failed) {
        return -1;
    }
    m_dmInfoValid = true;
    // The result is held back until the derived copies below are rebuilt, so they match the new
    // records even when the header reports an error.
    const int result = ex.checkHeader();
    if (r.mount) {
        m_status = result == 0 ? KXMM_RM_MOUNTED : KXMM_RM_MOUNT_FAILED;
    }
    (void)CopyOmlParamsFromMountResp();     // always 1
    (void)CopyDriveDetailsFromMountResp();  // always 1
    return result;
}

// Replaces the handle's records with the reply's. The key is left null for the caller to fill, and
// the caller must have freed the old key first, as the assignment overwrites the pointer.
void KXMMreserveMount::copyMountAnswer(const REL100MMReserveMountVolForDriveResp& resp) {
    m_media = resp.media;
    // The assignment above brought over the reply's pointer. Kept, it would be freed both by the
    // reply's release and by a later delete[] on the handle.
    m_media.hardwareEncryptionKey = nullptr;
    m_drive = resp.drive;
    m_library = resp.library;
    m_store = resp.store;
    // Termination is done on the handle's copies, since the reply is const, and before
    // CopyOmlParamsFromMountResp and CopyDriveDetailsFromMountResp read these texts.
    terminateTexts(m_media);
    terminateTexts(m_drive);
    terminateTexts(m_library);
    terminateStoreTexts(m_store);
    m_firstReservationValue = resp.firstReservationValue;
    m_secondReservationValue = resp.secondReservationValue;
    copyField(m_verifyText, resp.verifyText);
    // A reply without a closing text leaves the earlier m_closingText in place.
    if (resp.closingText != nullptr) {
        copyField(m_closingText, static_cast<const char*>(resp.closingText));
    }
}

// Completes a mount without the service by making the records stored by doNotReserveNextVolume the
// current ones.
int KXMMreserveMount::takeOverNextVolume() {
    bool failed = false;
    // Duplicated before the old key is freed, so that running out of memory leaves the current
    // records and their key intact.
    char* key = dupText(*this, m_nextMedia.hardwareEncryptionKey, failed, NoMemory::EventOnly);
    if (failed) {
        return -1;
    }
    delete[] m_media.hardwareEncryptionKey;
    m_media = m_nextMedia;
    // m_media and m_nextMedia each own a separate key text, because each is released by its own
    // delete[].
    m_media.hardwareEncryptionKey = key;
    m_drive = m_nextDrive;
    m_library = m_nextLibrary;
    // The hand-over carries no store record, so the previous volume's is cleared rather than kept.
    kxmm_detail::zero(m_store);
    m_status = KXMM_RM_MOUNTED;
    m_firstReservationValue = -1;
    m_secondReservationValue = -1;
    m_dmInfoValid = true;
    (void)CopyOmlParamsFromMountResp();     // always 1
    (void)CopyDriveDetailsFromMountResp();  // always 1
    return 0;
}

// Releases or unmounts as the flags in u ask. A volume taken over without a reservation has
// nothing to release at the service, so only the status changes and 0 is returned.
int KXMMreserveMount::baseUnreserveUnmountVolFromDrive(UnReserveUnMountVol_t& u) {
    // Tests the flag captured at mount time, not m_nextVolToBeReserved. If reserveNextVolume is
    // called while a taken-over volume is in use, that volume is still released locally and only
    // the following mount goes to the service.
    if (m_nextVolumeMode != 0 && !m_curVolReserved) {
        m_status = KXMM_RM_UNMOUNTED;
        return 0;
    }
    KXMMExchange ex(*this, MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ, MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_RESP,
                    kStandard.checkingAfterFailure());
    std::unique_ptr<char[]> name;
    if (!dupText(*this, u.name, name, NoMemory::EventOnly)) {
        return -1;
    }
    std::unique_ptr<char[]> barcode;
    if (!dupText(*this, u.barcode, barcode, NoMemory::EventOnly)) {
        return -1;
    }
    MMUnreserveUnmountVolFromDriveReq& q = ex.req;
    q.contextId = contextId();
    q.name = name.get();
    q.barcode = barcode.get();
    q.activeVolume = u.activeVolume;
    q.volumeId = u.volumeId;
    q.driveId = u.driveId;
    q.drivePoolId = u.drivePoolId;
    q.extraInt2 = u.extraInt2;
    q.mountFlags = u.mountFlags;
    q.releaseVolume = u.releaseVolume ? 1 : 0;
    q.releaseDrive = u.releaseDrive ? 1 : 0;
    q.unmount = u.unmount ? 1 : 0;
    q.physicalUnmount = u.physicalUnmount ? 1 : 0;
    // The index restore flag, the drive's offline state and its reason come from the handle, not
    // from u, so they must be set on the handle before this call.
    q.indexRestore = m_indexRestore ? 1 : 0;
    q.firstReservationValue = u.firstReservationValue;
    q.driveOffline = m_driveOffline;
    q.offlineReason = m_offlineReason;
    q.secondReservationValue = u.secondReservationValue;
    q.catalogue = u.catalogue ? 1 : 0;
    q.flags = u.flags;
    q.tapeCopy = u.tapeCopy ? 1 : 0;
    if (u.volumeId >= 0) {
        m_volumeId = u.volumeId;
    }
    // The status follows physicalUnmount, not unmount: a request with only unmount set leaves it
    // unchanged.
    if (u.physicalUnmount) {
        m_status = KXMM_RM_UNMOUNTING;
    }
    // After a failed exchange the header of the empty answer is checked all the same, which keeps the
    // transport's error.
    if (ex.exchange() != 0) {
        if (u.physicalUnmount) {
            m_status = KXMM_RM_UNMOUNT_FAILED;
        }
        return -1;
    }
    const int result = ex.checkHeader();
    // Stored even when the header reports an error, so it belongs to the last answer received, not
    // the last success.
    m_unmountResult = ex.resp.unmountResult;
    if (u.physicalUnmount) {
        m_status = result == 0 ? KXMM_RM_UNMOUNTED : KXMM_RM_UNMOUNT_FAILED;
    }
    return result;
}

// Makes the next baseReserveMountVolForDrive send its request. The volume in use is unaffected, as
// its own flag was captured when it was mounted.
void KXMMreserveMount::reserveNextVolume() {
    m_nextVolumeMode = 1;
    m_nextVolToBeReserved = true;
}

// Stores the three records so that the next baseReserveMountVolForDrive takes them over instead of
// asking the service. If an argument is null or the key cannot be copied, an earlier hand-over
// stays as it was.
void KXMMreserveMount::doNotReserveNextVolume(REL100MMMediaInfoForDM* media, MMDriveInfoForDM* drive,
                                              MMLibInfoForDM* library) {
    bool present =
        kxassert(media != nullptr, "mediaInfoForDM != NULL", "KXMMreserveMount", __PRETTY_FUNCTION__, __LINE__);
    // kxassert stands left of the && so that it runs even when an earlier check failed: with media
    // and library both null, both are checked.
    present = kxassert(drive != nullptr, "driveInfoForDM != NULL", "KXMMreserveMount", __PRETTY_FUNCTION__, __LINE__) &&
              present;
    present = kxassert(library != nullptr, "libInfoForDM != NULL", "KXMMreserveMount", __PRETTY_FUNCTION__, __LINE__) &&
              present;
    if (!present) {
        return;
    }
    // The caller's key text stays the caller's: the handle keeps a copy of its own.
    bool failed = false;
    char* key = dupText(*this, media->hardwareEncryptionKey, failed, NoMemory::EventOnly);
    if (failed) {
        return;
    }
    m_nextVolumeMode = 1;
    // Frees the key of an earlier hand-over. This is sound even if that one was taken over, since
    // takeOverNextVolume made its own duplicate.
    delete[] m_nextMedia.hardwareEncryptionKey;
    m_nextMedia = *media;
    m_nextMedia.hardwareEncryptionKey = key;
    m_nextDrive = *drive;
    m_nextLibrary = *library;
    terminateTexts(m_nextMedia);
    terminateTexts(m_nextDrive);
    terminateTexts(m_nextLibrary);
    // Set last, once all three records are in place, because this flag sends the next mount to
    // takeOverNextVolume.
    m_nextVolToBeReserved = false;
}

// Derives m_oml from m_media, m_drive and m_library, so it must run after all three have been
// replaced.
int KXMMreserveMount::CopyOmlParamsFromMountResp() {
    // Every member is written, those the records do not give with zeros: as a zeroed member then filled.
    KXMAOMLParams& o = m_oml;
    const REL100MMMediaInfoForDM& m = m_media;
    const MMDriveInfoForDM& d = m_drive;
    const MMLibInfoForDM& l = m_library;
    o.value1 = 0;
    copyZeroPadded(o.mountPoint, d.mountPoint);
    o.volumeId = m.volumeId;
    o.blockSizeKB = m.blockSizeKB;
    copyZeroPadded(o.text5, m.text3);
    // Addressed from the start of the object rather than through text6, because the range runs
    // past that array into the three padding bytes before value7.
    std::memset(reinterpret_cast<char*>(&o) + offsetof(KXMAOMLParams, text6), 0,
                offsetof(KXMAOMLParams, value7) - offsetof(KXMAOMLParams, text6));  // with its padding
    o.value7 = m.value18;
    copyZeroPadded(o.text8, m.text2);
    copyZeroPadded(o.text9, m.text7);
    std::memset(o.text10, 0, sizeof(o.text10));
    o.value11 = m.value52;
    // The same library value becomes libraryType in CopyDriveDetailsFromMountResp.
    o.value12 = l.typeInfo.values[0];
    o.value13 = m.value15;
    copyZeroPadded(o.text14, m.text42);
    o.value15 = m.value17;
    o.drivePoolType = d.drivePoolType;
    o.mediaType = m.mediaType;
    o.driveTypeCode = d.typeCode;
    copyZeroPadded(o.text19, d.text38);
    copyZeroPadded(o.text20, d.text39);
    copyZeroPadded(o.text21, d.text37);
    o.value22 = m.value48;
    copyZeroPadded(o.text23, m.text45);
    copyZeroPadded(o.text24, m.text46);
    copyZeroPadded(o.text25, m.text47);
    o.value26 = m.value21;
    o.value27 = m.value41;
    copyZeroPadded(o.text28, m.text43);
    copyZeroPadded(o.text29, m.text44);
    o.value30 = l.value9;
    o.deviceTypeId = m.webStorageDeviceTypeId;
    o.libraryAttributes = l.libraryAttributes;
    o.value33 = d.value26;
    copyZeroPadded(o.text34, d.text16);
    o.driveId = d.driveId;
    o.value36 = d.value25;
    o.value37 = d.value23;
    o.extendedLibraryAttributes = l.extendedLibraryAttributes;
    o.value39 = 0;
    o.value40 = 0;
    return 1;
}

// Derives m_driveDetails from the drive and library records, plus the media type from m_media.
// Only the members assigned here change; nothing is zeroed first, unlike in
// CopyOmlParamsFromMountResp.
int KXMMreserveMount::CopyDriveDetailsFromMountResp() {
    KXMADriveDetails& x = m_driveDetails;
    const MMDriveInfoForDM& d = m_drive;
    const MMLibInfoForDM& l = m_library;
    x.value1 = d.value26;
    copyField(x.text2, d.text27);
    x.driveId = d.driveId;
    copyField(x.text4, d.text2);
    copyField(x.text5, d.text3);
    x.typeCode = d.typeCode;
    x.libraryType = l.typeInfo.values[0];
    copyField(x.mountPoint, d.mountPoint);
    copyField(x.text9, d.text28);
    x.drivePoolType = d.drivePoolType;
    copyField(x.text11, d.text6);  // at most 15 characters
    copyField(x.text12, d.text7);
    copyField(x.text14, d.text37);
    copyField(x.text15, d.text38);
    copyField(x.text16, d.text39);
    copyField(x.text17, d.text35);  // at most 255 characters
    copyField(x.text20, d.text16);
    x.value21 = d.value25;
    x.value22 = d.value23;
    x.mediaType = m_media.mediaType;
    x.libraryAttributes = l.libraryAttributes;
    x.value25 = d.value31;
    x.value26 = d.value34;
    x.value27 = d.value19;
    x.value28 = l.value17;
    x.value29 = l.value18;
    x.extendedLibraryAttributes = l.extendedLibraryAttributes;
    return 1;
}
