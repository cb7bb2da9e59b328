// The configuration object, the service's time-outs and the drive, media and library thresholds.

#include "config/KXMMConfig.h"

#include <cstring>
#include <memory>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"

namespace {

// Multiplies in 32-bit arithmetic, wrapping like the wire value does instead of overflowing.
int32_t wrappingTimes(int32_t value, uint32_t factor) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) * factor);
}

// The drive-type id and the seven limits, which the caller's entry and the wire record name alike;
// either way round.
template <class To, class From>
void copyDriveLimits(To& to, const From& from) {
    to.driveTypeId = from.driveTypeId;
    to.softErrorsSinceClean = from.softErrorsSinceClean;
    to.softErrorsLifetime = from.softErrorsLifetime;
    to.hardErrorsSinceClean = from.hardErrorsSinceClean;
    to.hardErrorsLifetime = from.hardErrorsLifetime;
    to.mtsUsedSinceClean = from.mtsUsedSinceClean;
    to.mtsUsedLifetime = from.mtsUsedLifetime;
    to.value12 = from.value12;
}

// The media values that travel unchanged (all but the age); either way round.
template <class To, class From>
void copyMediaValues(To& to, const From& from) {
    to.value1 = from.value1;
    to.value2 = from.value2;
    to.value3 = from.value3;
    to.value4 = from.value4;
    to.value5 = from.value5;
    to.value7 = from.value7;
    to.value8 = from.value8;
}

// A time-out entry from the service: seconds to minutes, truncated toward zero.
void toMinutes(MMtimeouts& out, const MMTimeouts& in) {
    out.key = in.key;
    for (int i = 0; i < 4; ++i) {
        out.minutes[i] = in.seconds[i] / 60;
    }
}

// A caller's time-out entry for the service: minutes to seconds.
void toSeconds(MMTimeouts& out, const MMtimeouts& in) {
    out.key = in.key;
    for (int i = 0; i < 4; ++i) {
        out.seconds[i] = wrappingTimes(in.minutes[i], 60);
    }
}

}  // namespace

KXMMconfig::KXMMconfig(MLMMessageInstance* session) : KXMMbase(session), m_duplicateBarcodeCount(0) { initValues(); }

KXMMconfig::KXMMconfig(int platformType) : KXMMbase(platformType), m_duplicateBarcodeCount(0) { initValues(); }

KXMMconfig::KXMMconfig(int platformType, int contextId)
    : KXMMbase(platformType, static_cast<long long>(contextId)), m_duplicateBarcodeCount(0) {
    initValues();
}

// The time-out array still remembered is released with the object, although the caller was given it,
// unless it has come back already (through this object or another); the arrays handed out before stay
// the callers'.
KXMMconfig::~KXMMconfig() { m_timeouts.clear(); }

void KXMMconfig::initValues() {
    m_hostType = -1;
    // Forgets the remembered time-out array without releasing it: it is the caller's.
    m_timeouts.drop();
}

// ---- time-outs ----

int KXMMconfig::getTimeouts(MMtimeouts** list, int& count) {
    if (list == nullptr) {
        refuseArgument("getTimeouts", "the list pointer is null");
        return -1;
    }
    *list = nullptr;
    KXMMExchange ex(*this, MM_GET_TIMEOUTS_REQ, MM_GET_TIMEOUTS_RESP);
    // Copied before the check: a failed check still hands the entries out.
    return ex.runCopyingFirst([&] {
        MMtimeouts* copied = nullptr;
        if (!copyListAnswer(*this, ex.resp.timeouts, copied, count, toMinutes, NoMemory::EventAndError)) {
            // The array handed out before stays with the caller who received it; none is remembered.
            m_timeouts.drop();
            return false;
        }
        if (copied == nullptr) {
            // No entries: -1 with count 0, the remembered array unchanged; a refusal still tells why.
            ex.recordServiceError();
            return false;
        }
        // Remembering the new array leaves the one handed out before to the caller who received it.
        // Recording it as given can fail for memory: then nothing is handed out, and the object keeps
        // the array until it reads again or goes.
        m_timeouts.replace(copied, count);
        return m_timeouts.handOut(*this, *list, count, NoMemory::EventAndError);
    });
}

int KXMMconfig::setTimeouts(MMtimeouts* list, int count) {
    KXMMExchange ex(*this, MM_SET_TIMEOUTS_REQ, MM_SET_TIMEOUTS_RESP);
    if (count <= 0 || list == nullptr) {
        refuseArgument("setTimeouts", "the list is null or its count not positive");
        return -1;
    }
    std::unique_ptr<MMTimeouts[]> owned;
    if (!copyListIn(*this, list, count, owned, ex.req.timeouts, NoMemory::EventAndError, toSeconds)) {
        return -1;
    }
    return ex.run();
}

// Released once, whichever object it comes back through; a pointer not out releases nothing.
void KXMMconfig::deleteTimeouts(MMtimeouts* list) { m_timeouts.giveBack(list); }

// ---- operations with nothing to do ----

int KXMMconfig::getDefaultMediaType(int) { return 0; }
int KXMMconfig::getDefaultRecordingFormat(int) { return 0; }
int KXMMconfig::flushDatabase() { return 0; }
int KXMMconfig::getDatabaseFiles(MMdbFile**, int&) { return 0; }
void KXMMconfig::deleteDatabaseFiles(MMdbFile*) {}

int KXMMconfig::manageExportLocation(int, int&, int, const char*, const char*) { return -1; }

int KXMMconfig::addExportLocation(int& locationId, int value, const char* text1, const char* text2) {
    return manageExportLocation(1, locationId, value, text1, text2);
}

int KXMMconfig::updateExportLocation(int locationId, int value, const char* text1, const char* text2) {
    return manageExportLocation(2, locationId, value, text1, text2);
}

int KXMMconfig::deleteExportLocation(int locationId) {
    return manageExportLocation(3, locationId, -1, nullptr, nullptr);
}

// ---- thresholds ----

// The three threshold reads: exchange, convert every entry into a new caller-owned array, then check
// the header (a failed check still hands the converted entries out). No entries: a null list.
template <class Req, class Resp, class Caller, class Convert>
int KXMMconfig::readThresholds(const char* operation, MMMessage<Req> requestType, MMMessage<Resp> responseType,
                               Caller** list, int& count, Convert convert) {
    if (list == nullptr) {
        refuseArgument(operation, "the list pointer is null");
        return -1;
    }
    *list = nullptr;
    KXMMExchange ex(*this, requestType, responseType);
    return ex.runCopyingFirst(
        [&] { return copyListAnswer(*this, ex.resp.thresholds, *list, count, convert, NoMemory::EventAndError); });
}

int KXMMconfig::getDriveThresholds(DriveThresholds** list, int& count) {
    return readThresholds("getDriveThresholds", MM_GET_DRIVE_THRESH_REQ, MM_GET_DRIVE_THRESH_RESP, list, count,
                          [](DriveThresholds& out, const MMSdriveThresholds& in) { copyDriveLimits(out, in); });
}

int KXMMconfig::getMediaThresholds(MediaThresholds** list, int& count) {
    return readThresholds("getMediaThresholds", MM_GET_MEDIA_THRESH_REQ, MM_GET_MEDIA_THRESH_RESP, list, count,
                          [](MediaThresholds& out, const MMSmediaThresholds& in) {
                              copyMediaValues(out, in);
                              out.ageYears = in.ageMonths / 12;
                          });
}

int KXMMconfig::getLibraryThresholds(LibraryThresholds** list, int& count) {
    return readThresholds("getLibraryThresholds", MM_GET_LIBRARY_THRESH_REQ, MM_GET_LIBRARY_THRESH_RESP, list, count,
                          [](LibraryThresholds& out, const MMSLibraryThresholds& in) {
                              out.id = in.id;
                              std::memcpy(out.thresholds, in.thresholds, sizeof(out.thresholds));
                          });
}

int KXMMconfig::setDriveThresholds(DriveThresholds entry) {
    KXMMExchange ex(*this, MM_SET_DRIVE_THRESH_REQ, MM_SET_DRIVE_THRESH_RESP);
    copyDriveLimits(ex.req.thresholds, entry);
    return ex.run();
}

int KXMMconfig::setMediaThresholds(MediaThresholds entry) {
    KXMMExchange ex(*this, MM_SET_MEDIA_THRESH_REQ, MM_SET_MEDIA_THRESH_RESP);
    copyMediaValues(ex.req.thresholds, entry);
    ex.req.thresholds.ageMonths = wrappingTimes(entry.ageYears, 12);
    return ex.run();
}

int KXMMconfig::setLibraryThresholds(LibraryThresholds entry) {
    KXMMExchange ex(*this, MM_SET_LIBRARY_THRESH_REQ, MM_SET_LIBRARY_THRESH_RESP);
    ex.req.thresholds.id = entry.id;
    std::memcpy(ex.req.thresholds.thresholds, entry.thresholds, sizeof(entry.thresholds));
    return ex.run();
}

void KXMMconfig::deleteDriveThresholds(DriveThresholds* list) { delete[] list; }
void KXMMconfig::deleteMediaThresholds(MediaThresholds* list) { delete[] list; }
void KXMMconfig::deleteLibraryThresholds(LibraryThresholds* list) { delete[] list; }
