// The reserve, mount, unmount and release operations and the drive jobs of the reservation handle:
// each fills a parameter record and calls one of the two core exchanges.

#include "reserve/KXMMreserveMount.h"
#include "session/KXMMExchangeOptions.h"
#include "session/KXMMTexts.h"

namespace {
// The mount option of a drive's verification mount.
constexpr MountFlags kVerifyMount = static_cast<MountFlags>(2);
// The option of the unmount and the clean that come before a volume is mounted again in its drive.
constexpr MountFlags kCleanBeforeRemount = static_cast<MountFlags>(4);

// Zeroing has to come first, because it would wipe the -1 that marks an id as not given. Pointers
// such as name start out null and the flags start out false.
ReserveMountVol_t zeroedReserve() {
    ReserveMountVol_t r;
    kxmm_detail::zero(r);
    r.activeVolume = r.volumeId = r.driveId = r.extraInt1 = r.extraInt2 = r.extraInt3 = -1;
    return r;
}

// The two reservation values stay 0 here. That is not the same as -1, which some callers send on
// purpose, so whoever builds a record sets both.
UnReserveUnMountVol_t zeroedUnreserve() {
    UnReserveUnMountVol_t u;
    kxmm_detail::zero(u);
    u.activeVolume = u.volumeId = u.driveId = u.drivePoolId = u.extraInt2 = -1;
    return u;
}
}  // namespace

// Tests actions bit by bit, so one value can ask for a reservation, a mount or both. The handle's
// reserve id, reserve text and second reservation value are put in as a starting point; a caller
// that needs others overwrites them afterwards.
ReserveMountVol_t KXMMreserveMount::reserveRecord(int operationCode, int actions, MountFlags flags) const {
    ReserveMountVol_t r = zeroedReserve();
    r.operationCode = operationCode;
    r.reserve = (actions & kReserveOnly) != 0;
    r.mount = (actions & kMountOnly) != 0;
    r.mountFlags = flags;
    r.extraReserveId = m_extraReserveId;
    copyField(r.extraReserveText, m_extraReserveText);
    r.secondReservationValue = m_secondReservationValue;
    return r;
}

// The four actions are independent: kReleaseVolume | kUnmount sets releaseVolume and unmount and
// leaves the other two false. Unlike reserveRecord, this takes nothing from the handle, so the
// reservation values are the caller's job.
UnReserveUnMountVol_t KXMMreserveMount::unreserveRecord(int actions, MountFlags flags) {
    UnReserveUnMountVol_t u = zeroedUnreserve();
    u.releaseVolume = (actions & kReleaseVolume) != 0;
    u.releaseDrive = (actions & kReleaseDrive) != 0;
    u.unmount = (actions & kUnmount) != 0;
    u.physicalUnmount = (actions & kPhysicalUnmount) != 0;
    u.mountFlags = flags;
    return u;
}

// The ids of the call overwrite the -1 values of the fresh record, so for an id that a wrapper
// leaves out, the default in ReserveCall decides what is sent. extraInt1 and extraInt2 are not
// part of the call and stay -1.
int KXMMreserveMount::reserveWith(const ReserveCall& c) {
    ReserveMountVol_t r = reserveRecord(c.operationCode, c.actions, c.flags);
    r.name = c.name;
    r.activeVolume = c.activeVolume;
    r.volumeId = c.volumeId;
    r.driveId = c.driveId;
    r.extraInt3 = c.extraInt3;
    // Without this flag the handle's text, already copied by reserveRecord, stays in place. The
    // flag is separate from the text so that a wrapper can replace the handle's text with nothing.
    if (c.ownReserveText) {
        copyField(r.extraReserveText, c.reserveText);
    }
    return baseReserveMountVolForDrive(r);
}

// Counterpart of reserveWith for the release side. Here too the defaults of UnreserveCall replace
// the -1 ids of the record, while extraInt2 stays -1.
int KXMMreserveMount::unreserveWith(const UnreserveCall& c) {
    UnReserveUnMountVol_t u = unreserveRecord(c.actions, c.flags);
    u.name = c.name;
    u.barcode = c.barcode;
    u.activeVolume = c.activeVolume;
    u.volumeId = c.volumeId;
    u.driveId = c.driveId;
    u.drivePoolId = c.drivePoolId;
    u.firstReservationValue = c.firstValue;
    // Picks the second reservation value to go with the first. If the handle holds 8, Handle sends
    // 8 whatever the first value is; UnlessFirst sends 8 for a first value of 0 but 0 for a first
    // value of 5; None sends -1.
    switch (c.second) {
        case SecondValue::Handle:
            u.secondReservationValue = m_secondReservationValue;
            break;
        case SecondValue::UnlessFirst:
            // Any nonzero first value counts as given, -1 included, and then suppresses the
            // handle's second value.
            u.secondReservationValue = c.firstValue == 0 ? m_secondReservationValue : 0;
            break;
        case SecondValue::None:
            u.secondReservationValue = -1;
            break;
    }
    if (c.option) {
        u.flags |= MM_UNRESERVE_FLAG_UNMOUNT_OPTION;
    }
    return baseUnreserveUnmountVolFromDrive(u);
}

// ---- reserve-and-mount ----

int KXMMreserveMount::reserveActiveVolDrive(int activeVolume, char* reserveText) {
    // Reserves without mounting, and sends the caller's reserve text in place of the handle's.
    return reserveWith({.operationCode = MM_RESERVE_OP_ACTIVE_VOLUME, .actions = kReserveOnly, .flags = kPlainMount,
                        .activeVolume = activeVolume, .ownReserveText = true, .reserveText = reserveText});
}

// Asks for the mount alone: the request's reserve flag stays false, so a reservation has to be
// requested separately, as reserveActiveVolDrive does.
int KXMMreserveMount::mountActiveVol(char* name, int activeVolume, MountFlags flags) {
    return reserveWith({.operationCode = MM_RESERVE_OP_ACTIVE_VOLUME, .actions = kMountOnly, .flags = flags,
                        .name = name, .activeVolume = activeVolume});
}

// Naming the drive takes its own operation code; the drive id is not simply added to the plain
// active-volume request.
int KXMMreserveMount::mountActiveVolInDrive(char* name, int activeVolume, MountFlags flags, int driveId) {
    return reserveWith({.operationCode = MM_RESERVE_OP_ACTIVE_VOLUME_IN_DRIVE, .actions = kMountOnly, .flags = flags,
                        .name = name, .activeVolume = activeVolume, .driveId = driveId});
}

int KXMMreserveMount::reserveMountVol(char* name, int volumeId, MountFlags flags) {
    return reserveWith({.operationCode = MM_RESERVE_OP_VOLUME, .actions = kReserveAndMount, .flags = flags,
                        .name = name, .volumeId = volumeId});
}

// The argument order matters: the first number is extraInt3 and the second the volume.
// reserveMountVol(name, 7, 42, flags) mounts volume 42, whereas the shorter overload takes the
// volume first.
int KXMMreserveMount::reserveMountVol(char* name, int extraInt3, int volumeId, MountFlags flags) {
    // This form sends no reserve text.
    return reserveWith({.operationCode = MM_RESERVE_OP_VOLUME_WITH_EXTRA, .actions = kReserveAndMount, .flags = flags,
                        .name = name, .volumeId = volumeId, .extraInt3 = extraInt3, .ownReserveText = true});
}

int KXMMreserveMount::reserveMountVolInDrive(char* name, int volumeId, int driveId, MountFlags flags) {
    return reserveWith({.operationCode = MM_RESERVE_OP_VOLUME_IN_DRIVE, .actions = kReserveAndMount, .flags = flags,
                        .name = name, .volumeId = volumeId, .driveId = driveId});
}

int KXMMreserveMount::mountVol(char* name, int volumeId, MountFlags flags) {
    return reserveWith({.operationCode = MM_RESERVE_OP_VOLUME, .actions = kMountOnly, .flags = flags, .name = name,
                        .volumeId = volumeId});
}

int KXMMreserveMount::mountVolInDrive(char* name, int volumeId, int driveId, MountFlags flags) {
    return mountVolInDrive(name, volumeId, driveId, -1, flags);
}

// Here extraInt3 follows the drive id, unlike in reserveMountVol, where it precedes the volume.
// The shorter overload passes -1 for it.
int KXMMreserveMount::mountVolInDrive(char* name, int volumeId, int driveId, int extraInt3, MountFlags flags) {
    return reserveWith({.operationCode = MM_RESERVE_OP_VOLUME_IN_DRIVE, .actions = kMountOnly, .flags = flags,
                        .name = name, .volumeId = volumeId, .driveId = driveId, .extraInt3 = extraInt3});
}

// Sends the same operation code as cleanDrive but asks for no reservation, and no unmount or
// release request follows it.
int KXMMreserveMount::autoCleanDrive(char* name, int driveId, MountFlags flags) {
    return reserveWith({.operationCode = MM_RESERVE_OP_CLEAN_DRIVE, .actions = kMountOnly, .flags = flags,
                        .name = name, .driveId = driveId});
}

// ---- unreserve-and-unmount ----

int KXMMreserveMount::unmountVol(char* name, int volumeId, int driveId, MountFlags flags, int firstValue) {
    // Unmounts without asking for a release of the volume or the drive, so a reservation has to be
    // given back by one of the release calls.
    return unreserveWith({.actions = kUnmount, .flags = flags, .name = name, .volumeId = volumeId,
                          .driveId = driveId, .firstValue = firstValue, .second = SecondValue::UnlessFirst});
}

int KXMMreserveMount::unmountVol(char* name, int volumeId, MountFlags flags, int firstValue) {
    return unmountVol(name, volumeId, -1, flags, firstValue);
}

// Goes to unreserveWith directly instead of through the overload above, because that one has no
// way to pass the option on.
int KXMMreserveMount::unmountVol(char* name, int volumeId, MountFlags flags, int firstValue, bool option) {
    return unreserveWith({.actions = kUnmount, .flags = flags, .name = name, .volumeId = volumeId,
                          .firstValue = firstValue, .second = SecondValue::UnlessFirst, .option = option});
}

// Asks for the unmount and the physical unmount in a single request, where unmountVol asks for the
// first alone.
int KXMMreserveMount::unmountVTLVol(char* name, int volumeId, int driveId, MountFlags flags, int firstValue) {
    return unreserveWith({.actions = kUnmount | kPhysicalUnmount, .flags = flags, .name = name,
                          .volumeId = volumeId, .driveId = driveId, .firstValue = firstValue,
                          .second = SecondValue::UnlessFirst});
}

// Takes no mount flags from the caller: the handle's m_releaseMountFlags are sent, as in
// releaseVol and releaseDrive.
int KXMMreserveMount::releaseActiveVolDrive(int activeVolume, int firstValue) {
    return unreserveWith({.actions = kReleaseVolume | kReleaseDrive, .flags = m_releaseMountFlags,
                          .activeVolume = activeVolume, .firstValue = firstValue,
                          .second = SecondValue::UnlessFirst});
}

// Unmounts and releases both volume and drive in one request. The second value follows the default
// of UnreserveCall, not UnlessFirst as in the form that names a drive.
int KXMMreserveMount::unmountUnreserveVol(char* name, int volumeId, int firstValue, MountFlags flags) {
    return unreserveWith({.actions = kReleaseVolume | kReleaseDrive | kUnmount, .flags = flags, .name = name,
                          .volumeId = volumeId, .firstValue = firstValue});
}

// The drive pool comes before the volume here, so adding an argument to a call of the shorter
// overload shifts the meaning of its first number from volume to pool.
int KXMMreserveMount::unmountUnreserveVol(char* name, int drivePoolId, int volumeId, int firstValue,
                                          MountFlags flags) {
    return unreserveWith({.actions = kReleaseVolume | kReleaseDrive | kUnmount, .flags = flags, .name = name,
                          .volumeId = volumeId, .drivePoolId = drivePoolId, .firstValue = firstValue});
}

int KXMMreserveMount::unmountUnreserveVolInDrive(char* name, int volumeId, int driveId, int firstValue,
                                                 MountFlags flags) {
    return unreserveWith({.actions = kReleaseVolume | kReleaseDrive | kUnmount, .flags = flags, .name = name,
                          .volumeId = volumeId, .driveId = driveId, .firstValue = firstValue,
                          .second = SecondValue::UnlessFirst});
}

int KXMMreserveMount::releaseVol(char* name, int volumeId, int firstValue) {
    return unreserveWith({.actions = kReleaseVolume, .flags = m_releaseMountFlags, .name = name,
                          .volumeId = volumeId, .firstValue = firstValue});
}

// Names the drive by its pool, not by a drive id, and leaves the volume's release to releaseVol.
int KXMMreserveMount::releaseDrive(char* name, int drivePoolId, int firstValue) {
    return unreserveWith({.actions = kReleaseDrive, .flags = m_releaseMountFlags, .name = name,
                          .drivePoolId = drivePoolId, .firstValue = firstValue});
}

// Sends -1 for both reservation values, so nothing of the handle's own reservation goes into this
// release.
int KXMMreserveMount::releaseDriveTapeCatalog(int driveId, int volumeId) {
    return unreserveWith({.actions = kReleaseVolume | kReleaseDrive, .flags = kPlainMount, .volumeId = volumeId,
                          .driveId = driveId, .firstValue = -1, .second = SecondValue::None});
}

// Shared by the three forms below, which identify the medium by volume, by drive or by barcode and
// pass -1 or null for the other two. It requests no release and no ordinary unmount.
int KXMMreserveMount::physicalUnmount(int volumeId, int driveId, char* barcode, MountFlags flags) {
    return unreserveWith({.actions = kPhysicalUnmount, .flags = flags, .barcode = barcode, .volumeId = volumeId,
                          .driveId = driveId, .firstValue = -1});
}

int KXMMreserveMount::physicalUnmountVol(int volumeId, MountFlags flags) {
    return physicalUnmount(volumeId, -1, nullptr, flags);
}

int KXMMreserveMount::physicalUnmountFromDrive(int driveId, MountFlags flags) {
    return physicalUnmount(-1, driveId, nullptr, flags);
}

int KXMMreserveMount::physicalUnmountBarCode(char* barcode, MountFlags flags) {
    return physicalUnmount(-1, -1, barcode, flags);
}

// ---- drive jobs ----

int KXMMreserveMount::verifyDrive(int driveId, int extraInt2, char* name, int& verifyResult) {
    // Runs three requests in order: the verification mount, the unmount, then the physical
    // unmount. A failure ends the sequence at once, and verifyResult is written only if the third
    // request was made.
    m_status = KXMM_RM_IDLE;
    ReserveMountVol_t r = reserveRecord(MM_RESERVE_OP_VERIFY_DRIVE, kMountOnly, kVerifyMount);
    r.name = name;
    r.driveId = driveId;
    r.extraInt2 = extraInt2;
    if (baseReserveMountVolForDrive(r) != 0) {
        return -1;
    }
    UnReserveUnMountVol_t unmount = unreserveRecord(kUnmount, kPlainMount);
    // The caller names just a drive, so the volume to unmount is asked of the handle once the
    // mount has succeeded.
    unmount.volumeId = getVolumeID();
    unmount.driveId = driveId;
    unmount.extraInt2 = extraInt2;
    unmount.firstReservationValue = -1;
    unmount.secondReservationValue = m_secondReservationValue;
    if (baseUnreserveUnmountVolFromDrive(unmount) != 0) {
        return -1;
    }
    // A separate request with its own reservation values: the second is 0 here, while the unmount
    // before it sent the handle's. extraInt2 is not repeated and stays -1.
    UnReserveUnMountVol_t physical = unreserveRecord(kPhysicalUnmount, kPlainMount);
    physical.volumeId = getVolumeID();
    physical.driveId = driveId;
    physical.firstReservationValue = -1;
    physical.secondReservationValue = 0;
    const int result = baseUnreserveUnmountVolFromDrive(physical);
    // Read after the last request and whatever its result, so the caller gets the unmount result
    // even when -1 is returned.
    verifyResult = m_unmountResult;
    return result;
}

int KXMMreserveMount::validate(int driveId, int extraInt2, int volumeId, AdditionalArgs_t& args) {
    return validateMountPath(driveId, extraInt2, volumeId, args, nullptr, -1);
}

// The name is taken by value because the record needs a writable char pointer; this copy lives
// until the call returns. The fixed drive pool 3 goes into the unmount only, not into the mount.
int KXMMreserveMount::validateMountPath(int driveId, int extraInt2, int volumeId, AdditionalArgs_t& args,
                                        std::string name) {
    return validateMountPath(driveId, extraInt2, volumeId, args, name.data(), 3);
}

// Mounts with a reservation, then undoes everything with one request. A failed mount returns early
// and sends no unmount or release.
int KXMMreserveMount::validateMountPath(int driveId, int extraInt2, int volumeId, AdditionalArgs_t& args,
                                        char* name, int drivePoolId) {
    m_status = KXMM_RM_IDLE;
    ReserveMountVol_t r = reserveRecord(MM_RESERVE_OP_VALIDATE, kReserveAndMount, kPlainMount);
    r.name = name;
    r.volumeId = volumeId;
    r.driveId = driveId;
    r.extraInt2 = extraInt2;
    r.additionalArgs = args;
    if (baseReserveMountVolForDrive(r) != 0) {
        return -1;
    }
    // A drive whose type code says so is not unmounted physically.
    const bool physical = m_oml.driveTypeCode != MM_DRIVE_TYPE_NO_PHYSICAL_UNMOUNT;
    // The physical unmount is one more bit in the same request: a drive type that excludes it
    // still gets its unmount and both releases.
    UnReserveUnMountVol_t u =
        unreserveRecord(kReleaseVolume | kReleaseDrive | kUnmount | (physical ? kPhysicalUnmount : 0), kPlainMount);
    u.name = name;
    u.volumeId = getVolumeID();
    u.driveId = driveId;
    u.drivePoolId = drivePoolId;
    u.extraInt2 = extraInt2;
    u.firstReservationValue = -1;
    u.secondReservationValue = m_secondReservationValue;
    return baseUnreserveUnmountVolFromDrive(u);
}

int KXMMreserveMount::stampMedia(char* text, int driveId) {
    // The text travels in secondText; the record's name stays null.
    m_status = KXMM_RM_IDLE;
    ReserveMountVol_t r = reserveRecord(MM_RESERVE_OP_STAMP_MEDIA, kReserveAndMount, kPlainMount);
    r.secondText = text;
    r.driveId = driveId;
    return mountJobAndRelease(r, false);
}

// Unlike autoCleanDrive, this reserves as well as mounts, and mountJobAndRelease gives everything
// back afterwards.
int KXMMreserveMount::cleanDrive(int extraInt2, int driveId) {
    m_status = KXMM_RM_IDLE;
    ReserveMountVol_t r = reserveRecord(MM_RESERVE_OP_CLEAN_DRIVE, kReserveAndMount, kPlainMount);
    r.driveId = driveId;
    r.extraInt2 = extraInt2;
    return mountJobAndRelease(r, false);
}

// The erase flag only sets eraseFlag to 1 or 0. The true handed to mountJobAndRelease is fixed, so
// with erase false the pool and the first reservation value are still sent with the release.
int KXMMreserveMount::eraseMedia(int volumeId, bool erase) {
    m_status = KXMM_RM_IDLE;
    ReserveMountVol_t r = reserveRecord(MM_RESERVE_OP_ERASE_MEDIA, kReserveAndMount, kPlainMount);
    r.volumeId = volumeId;
    r.eraseFlag = erase ? 1 : 0;
    return mountJobAndRelease(r, true);
}

// Second half of the stamp, clean and erase jobs. The caller fills in the mount record; if that
// mount fails, -1 is returned and no release is requested.
int KXMMreserveMount::mountJobAndRelease(ReserveMountVol_t& r, bool erase) {
    if (baseReserveMountVolForDrive(r) != 0) {
        return -1;
    }
    UnReserveUnMountVol_t u = unreserveRecord(kReleaseVolume | kReleaseDrive | kUnmount, kPlainMount);
    // Both ids come from the handle, not from r: an erase names only a volume, a stamp or a clean
    // only a drive, yet the unmount sends both.
    u.volumeId = getVolumeID();
    u.driveId = getDriveID();
    // The erase also names the drive pool and sends back the first reservation value.
    if (erase) {
        u.drivePoolId = getDrivePoolID();
    }
    // An erase sends the handle's pair of reservation values; a stamp or a clean sends -1 with the
    // handle's second value.
    u.firstReservationValue = erase ? m_firstReservationValue : -1;
    u.secondReservationValue = m_secondReservationValue;
    return baseUnreserveUnmountVolFromDrive(u);
}

// Mounts without reserving and sends no unmount afterwards, so that remains for the caller to do.
// Any nonzero result is reported as -1.
int KXMMreserveMount::readOML(int driveId) {
    m_status = KXMM_RM_IDLE;
    ReserveMountVol_t r = reserveRecord(MM_RESERVE_OP_READ_OML, kMountOnly, kPlainMount);
    r.driveId = driveId;
    return baseReserveMountVolForDrive(r) == 0 ? 0 : -1;
}

// The order is fixed: the drive has to be emptied before it can be cleaned, and the old volume
// goes back last. If the physical unmount fails, neither the cleaning nor the remount is tried.
int KXMMreserveMount::unmountForCleanAndRemount(char* name, int volumeId, int driveId) {
    if (physicalUnmountFromDrive(driveId, kCleanBeforeRemount) != 0) {
        return -1;
    }
    // A failed cleaning is only logged, because stopping here would leave the old volume out of
    // its drive. The caller therefore cannot tell it from the return value, which is that of the
    // remount.
    if (autoCleanDrive(name, driveId, kCleanBeforeRemount) != 0) {
        event().debug(
            "KXMMReserveMount::unmountForCleanAndRemount -- Error while cleaning the drive.. continue and remount "
            "old volume [%d].",
            volumeId);
    }
    // The remount uses the plain option; kCleanBeforeRemount belongs to the two steps before it.
    return mountVolInDrive(name, volumeId, driveId, kPlainMount);
}
