// Tape catalogues through the reservation handle (mount with the catalogue code, the catalogue
// request, unmount) and the check of a medium's password.

#include <memory>

#include "reserve/KXMMreserveMount.h"
#include "reserve/KXMMreserveMountSupport.h"
#include "reserve/MMTapeCatalogRecords.h"
#include "session/KXMMExchange.h"
#include "session/KXMMTexts.h"

namespace {
// The text kept for a catalogue error that the service gave without one.
constexpr const char* kNoErrorText = "N'/A";
}  // namespace

KXMMreserveMount::CatalogueOutcome KXMMreserveMount::catalogueExchange(int driveId, int volumeId, int additional4,
                                                                       int additional5) {
    CatalogueOutcome out;
    KXMMExchange ex(*this, MM_TAPE_CATALOG_REQ, MM_TAPE_CATALOG_RESP, kStandard.checkingAfterFailure());
    bool failed = false;
    const std::unique_ptr<char[]> mountPoint(dupText(*this, m_drive.mountPoint, failed, NoMemory::EventAndError));
    if (failed) {
        // Nothing was sent; the medium is still unmounted, and the failure reported as such.
        out.error.emplace(*this);
        return out;
    }
    MMTapeCatalogReq& q = ex.req;
    q.contextId = contextId();
    q.driveId = driveId;
    q.mountPoint = mountPoint.get();
    q.volumeId = volumeId;
    q.driveField23 = m_drive.value23;
    q.additionalArg4 = additional4;
    q.additionalArg5 = additional5;
    q.libraryId = m_library.libraryId;
    if (ex.exchange() != 0) {
        out.error.emplace(*this);
        return out;
    }
    out.exchanged = true;
    if (ex.checkHeader() != 0) {
        const MMSResponseHdr& h = ex.resp.hdr;
        if (h.errorCode != 0) {
            // The service's catalogue error, with its text (kept to the last error's width) or the
            // stand-in text.
            setLastError(h.errorCode, h.errorText != nullptr ? h.errorText : kNoErrorText);
        } else {
            // A malformed answer (magic or version) carries no error of its own: the failure is still
            // reported as one.
            setLastError(MM_ERR_WRONG_REPLY, MM_ERR_WRONG_MESSAGE_TEXT);
        }
        out.error.emplace(*this);
    }
    return out;
}

int KXMMreserveMount::finishCatalogue(const CatalogueOutcome& outcome, UnReserveUnMountVol_t& release) {
    const int released = baseUnreserveUnmountVolFromDrive(release);
    if (outcome.error) {
        // The catalogue's failure is the one reported, not the release's.
        outcome.error->restore();
        return -1;
    }
    return released;
}

int KXMMreserveMount::catalogueStandAloneMedia(int driveId, int extraInt1, int& mediaId, AdditionalArgs_t& args) {
    m_status = KXMM_RM_IDLE;
    ReserveMountVol_t r = reserveRecord(MM_RESERVE_OP_CATALOGUE, kMountOnly, kPlainMount);
    r.driveId = driveId;
    r.extraInt1 = extraInt1;
    r.additionalArgs = args;
    if (baseReserveMountVolForDrive(r) != 0) {
        return -1;
    }
    const CatalogueOutcome outcome = catalogueExchange(driveId, m_media.volumeId, args.arg4, args.arg5);
    UnReserveUnMountVol_t u = unreserveRecord(kReleaseDrive | kUnmount, kPlainMount);
    u.driveId = driveId;
    u.firstReservationValue = -1;
    u.secondReservationValue = m_secondReservationValue;
    u.catalogue = true;
    if (outcome.exchanged) {
        mediaId = m_media.mediaId;
    }
    return finishCatalogue(outcome, u);
}

int KXMMreserveMount::exchangeCatalogueMedia(int firstArg, int volumeId, int extraInt3, char* name) {
    if (exchangeVolReserve(firstArg, volumeId, extraInt3, -1, -1) != 0) {
        return -1;
    }
    ReserveMountVol_t r = reserveRecord(MM_RESERVE_OP_CATALOGUE, kMountOnly, kPlainMount);
    r.name = name;
    r.volumeId = volumeId;
    r.extraInt3 = extraInt3;
    if (baseReserveMountVolForDrive(r) != 0) {
        return -1;
    }
    const CatalogueOutcome outcome = catalogueExchange(m_catalogueDriveId, volumeId, 0, 0);
    return finishCatalogue(outcome, catalogueUnmount(volumeId));
}

int KXMMreserveMount::catalogueMedia(int volumeId, int& driveId, int extraInt3, char* name, AdditionalArgs_t& args) {
    m_status = KXMM_RM_IDLE;
    ReserveMountVol_t r = reserveRecord(MM_RESERVE_OP_CATALOGUE, kReserveAndMount, kPlainMount);
    r.name = name;
    r.volumeId = volumeId;
    r.driveId = driveId;
    r.extraInt3 = extraInt3;
    r.additionalArgs = args;
    const int mounted = baseReserveMountVolForDrive(r);
    // The drive of the current record, even after a failed mount.
    driveId = m_drive.driveId;
    if (mounted != 0) {
        return -1;
    }
    const CatalogueOutcome outcome = catalogueExchange(m_catalogueDriveId, m_volumeId, args.arg4, args.arg5);
    return finishCatalogue(outcome, catalogueUnmount(volumeId));
}

UnReserveUnMountVol_t KXMMreserveMount::catalogueUnmount(int volumeId) const {
    UnReserveUnMountVol_t u = unreserveRecord(kUnmount, kPlainMount);
    u.volumeId = volumeId;
    u.firstReservationValue = -1;
    u.secondReservationValue = m_secondReservationValue;
    u.catalogue = true;
    return u;
}

int KXMMreserveMount::verifyMediaPasswordForTapeCatalog(int firstId, int secondId, long long longId, char* password,
                                                        bool& matches) {
    matches = false;
    if (password == nullptr) {
        // A password is required: nothing to check.
        refuseArgument("verifyMediaPasswordForTapeCatalog", "the password is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_VERIFY_MEDIA_PASSWORD_REQ, MM_VERIFY_MEDIA_PASSWORD_RESP,
                    kStandard.checkingAfterFailure());
    std::unique_ptr<char[]> copy;
    if (!dupText(*this, password, copy, NoMemory::EventOnly)) {
        return -1;
    }
    ex.req.firstId = firstId;
    ex.req.secondId = secondId;
    ex.req.longId = longId;
    ex.req.password = copy.get();
    if (ex.exchange() != 0) {
        event().debug("KXMMReserveMount::verifyMediaPassword -- Error in receiving message from MLM");
        return -1;
    }
    matches = ex.resp.matches == 1;
    return ex.checkHeader();
}
