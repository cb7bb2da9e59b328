// The configuration object, the service's time-outs and the drive, media and library thresholds.

#include "config/KXMMConfig.h"

#include <cstring>
#include <memory>
#include <new>

#include "session/KXMMExchange.h"

namespace {

// Counts travel unsigned but the service means them signed: a "negative" count is no entries.
int32_t entryCount(uint32_t count) { return static_cast<int32_t>(count); }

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

}  // namespace

KXMMconfig::KXMMconfig(MLMMessageInstance* session) : KXMMbase(session), m_duplicateBarcodeCount(0) { initValues(); }

KXMMconfig::KXMMconfig(int platformType) : KXMMbase(platformType), m_duplicateBarcodeCount(0) { initValues(); }

KXMMconfig::KXMMconfig(int platformType, int contextId)
    : KXMMbase(platformType, static_cast<long long>(contextId)), m_duplicateBarcodeCount(0) {
    initValues();
}

KXMMconfig::~KXMMconfig() {
    if (m_timeouts != nullptr) {
        deleteTimeouts(m_timeouts);
    }
}

void KXMMconfig::initValues() {
    m_hostType = -1;
    m_timeouts = nullptr;
}

// ---- time-outs ----

int KXMMconfig::getTimeouts(MMtimeouts** list, int& count) {
    if (list == nullptr) {
        return -1;
    }
    *list = nullptr;
    KXMMExchange<MMGetTimeoutsReq, MMGetTimeoutsResp> ex(*this, MM_GET_TIMEOUTS_REQ, MM_GET_TIMEOUTS_RESP);
    if (ex.exchange() != 0) {
        return -1;
    }
    const MMList<MMTimeouts>& wire = ex.resp.timeouts;
    count = entryCount(wire.count);
    if (count <= 0) {
        return -1;
    }
    if (wire.items == nullptr) {
        count = 0;
        return -1;
    }
    // The array handed out before stays with the caller who received it.
    m_timeouts = nullptr;
    if (!copyListOut(*this, wire.items, static_cast<uint32_t>(count), m_timeouts,
                     [](MMtimeouts& out, const MMTimeouts& in) {
                         out.key = in.key;
                         for (int i = 0; i < 4; ++i) {
                             out.minutes[i] = in.seconds[i] / 60;
                         }
                     })) {
        count = 0;
        return -1;
    }
    // Copied before the check: a failed check still hands the entries out.
    int result = ex.checkHeader();
    *list = m_timeouts;
    return result;
}

int KXMMconfig::setTimeouts(MMtimeouts* list, int count) {
    KXMMExchange<MMSetTimeoutsReq, MMSetTimeoutsResp> ex(*this, MM_SET_TIMEOUTS_REQ, MM_SET_TIMEOUTS_RESP);
    if (count <= 0 || list == nullptr) {
        return -1;
    }
    std::unique_ptr<MMTimeouts[]> wire(new (std::nothrow) MMTimeouts[count]);
    if (!wire) {
        reportNoMemory();
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        wire[i].key = list[i].key;
        for (int j = 0; j < 4; ++j) {
            wire[i].seconds[j] = wrappingTimes(list[i].minutes[j], 60);
        }
    }
    ex.req.timeouts.count = static_cast<uint32_t>(count);
    ex.req.timeouts.items = wire.get();
    return ex.run();
}

void KXMMconfig::deleteTimeouts(MMtimeouts* list) {
    if (list == nullptr) {
        return;
    }
    if (list == m_timeouts) {
        m_timeouts = nullptr;
    }
    delete[] list;
}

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
int KXMMconfig::readThresholds(unsigned long requestType, unsigned long responseType, Caller** list, int& count,
                               Convert convert) {
    if (list == nullptr) {
        return -1;
    }
    *list = nullptr;
    KXMMExchange<Req, Resp> ex(*this, requestType, responseType);
    if (ex.exchange() != 0) {
        return -1;
    }
    const auto& wire = ex.resp.thresholds;
    int32_t n = entryCount(wire.count);
    count = (n > 0 && wire.items != nullptr) ? n : 0;
    if (!copyListOut(*this, wire.items, static_cast<uint32_t>(count), *list, convert)) {
        count = 0;
        return -1;
    }
    return ex.checkHeader();
}

int KXMMconfig::getDriveThresholds(DriveThresholds** list, int& count) {
    return readThresholds<MMGetDriveThreshReq, MMGetDriveThreshResp>(
        MM_GET_DRIVE_THRESH_REQ, MM_GET_DRIVE_THRESH_RESP, list, count,
        [](DriveThresholds& out, const MMSdriveThresholds& in) { copyDriveLimits(out, in); });
}

int KXMMconfig::getMediaThresholds(MediaThresholds** list, int& count) {
    return readThresholds<MMGetMediaThreshReq, MMGetMediaThreshResp>(
        MM_GET_MEDIA_THRESH_REQ, MM_GET_MEDIA_THRESH_RESP, list, count,
        [](MediaThresholds& out, const MMSmediaThresholds& in) {
            copyMediaValues(out, in);
            out.ageYears = in.ageMonths / 12;
        });
}

int KXMMconfig::getLibraryThresholds(LibraryThresholds** list, int& count) {
    return readThresholds<MMGetLibraryThreshReq, MMGetLibraryThreshResp>(
        MM_GET_LIBRARY_THRESH_REQ, MM_GET_LIBRARY_THRESH_RESP, list, count,
        [](LibraryThresholds& out, const MMSLibraryThresholds& in) {
            out.id = in.id;
            std::memcpy(out.thresholds, in.thresholds, sizeof(out.thresholds));
        });
}

int KXMMconfig::setDriveThresholds(DriveThresholds entry) {
    KXMMExchange<MMSetDriveThreshReq, MMSetDriveThreshResp> ex(*this, MM_SET_DRIVE_THRESH_REQ,
                                                               MM_SET_DRIVE_THRESH_RESP);
    copyDriveLimits(ex.req.thresholds, entry);
    return ex.run();
}

int KXMMconfig::setMediaThresholds(MediaThresholds entry) {
    KXMMExchange<MMSetMediaThreshReq, MMSetMediaThreshResp> ex(*this, MM_SET_MEDIA_THRESH_REQ,
                                                               MM_SET_MEDIA_THRESH_RESP);
    copyMediaValues(ex.req.thresholds, entry);
    ex.req.thresholds.ageMonths = wrappingTimes(entry.ageYears, 12);
    return ex.run();
}

int KXMMconfig::setLibraryThresholds(LibraryThresholds entry) {
    KXMMExchange<MMSetLibraryThreshReq, MMSetLibraryThreshResp> ex(*this, MM_SET_LIBRARY_THRESH_REQ,
                                                                   MM_SET_LIBRARY_THRESH_RESP);
    ex.req.thresholds.id = entry.id;
    std::memcpy(ex.req.thresholds.thresholds, entry.thresholds, sizeof(entry.thresholds));
    return ex.run();
}

void KXMMconfig::deleteDriveThresholds(DriveThresholds* list) { delete[] list; }
void KXMMconfig::deleteMediaThresholds(MediaThresholds* list) { delete[] list; }
void KXMMconfig::deleteLibraryThresholds(LibraryThresholds* list) { delete[] list; }
