// What a library holds: identifying new media, importing media, the barcode lists, and installing and
// removing drives.

#include <memory>

#include "libraries/KXMMLibInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

// The caller's `action` and `count` go out with the request and are overwritten from the answer.
// The copy comes before the service's error is looked at, so both can have changed even when the
// call returns a failure.
int KXMMlibInfo::identifyNewMedia(int value1, IdentifyMediaActions& action, int value2, int& count) {
    KXMMExchange ex(*this, MM_IDENTIFY_NEW_MEDIA_REQ, MM_IDENTIFY_NEW_MEDIA_RESP);
    ex.req.libraryId = m_libraryId;
    ex.req.value2 = value2;
    ex.req.value1 = value1;
    ex.req.action = action;
    ex.req.count = count;
    return ex.runCopyingFirst([&] {
        action = static_cast<IdentifyMediaActions>(ex.resp.action);
        count = ex.resp.count;
    });
}

int KXMMlibInfo::identifyNewMediaBySlotId(int value1, int value2, int& count, const int* slots) {
    // No slots to identify counts as success, not as a refused argument: with `count` 3 and a null
    // `slots` the call returns 0, sends nothing and leaves `count` at 3.
    if (count <= 0 || slots == nullptr) {
        return 0;
    }
    // Declared ahead of the exchange because the request only points at this array, so it has to
    // outlive the call to the service.
    std::unique_ptr<int32_t[]> copy;
    if (!copyListIn(*this, slots, count, copy, NoMemory::EventOnly)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_IDENTIFY_NEW_MEDIA_BY_SLOT_REQ, MM_IDENTIFY_NEW_MEDIA_BY_SLOT_RESP);
    ex.req.libraryId = m_libraryId;
    ex.req.value2 = value2;
    ex.req.value1 = value1;
    ex.req.slotCount = count;
    pointList(ex.req.slots, copy.get(), count);
    // `count` goes in as the length of `slots` and comes back as the service's number, also when
    // the service then reports an error. It must not be used afterwards as the length of `slots`.
    return ex.runCopyingFirst([&] { count = ex.resp.count; });
}

int KXMMlibInfo::importMedia(char* text1, char* text2) {
    // The request always carries two texts: a missing one is sent empty.
    std::unique_ptr<char[]> first;
    if (!dupText(*this, text1 != nullptr ? text1 : "", first, NoMemory::EventAndError)) {
        return -1;
    }
    std::unique_ptr<char[]> second;
    if (!dupText(*this, text2 != nullptr ? text2 : "", second, NoMemory::EventAndError)) {
        return -1;
    }
    // The request holds bare pointers to the two copies, which stay owned by this method and are
    // released when it returns.
    KXMMExchange ex(*this, MM_LIBRARY_IMPORT_MEDIA_REQ, MM_LIBRARY_IMPORT_MEDIA_RESP);
    ex.req.libraryId = m_libraryId;
    ex.req.text1 = first.get();
    ex.req.text2 = second.get();
    return ex.run();
}

namespace {

// The barcodes, in their order, each cut to its field, in one synchronisation request. An empty list
// is refused in the name of `operation`: nothing is sent.
int sendBarcodes(KXMMbase& api, const char* operation, MMMessage<MMSyncAcslsReq> requestType,
                 MMMessage<MMSyncAcslsResp> responseType, int libraryId, const std::vector<std::string>& barcodes) {
    if (barcodes.empty()) {
        api.refuseArgument(operation, "the barcode list is empty");
        return -1;
    }
    std::unique_ptr<MMSyncInfo[]> entries;
    if (!copyListIn(api, barcodes, entries, NoMemory::EventOnly,
                    [](MMSyncInfo& d, const std::string& s) { copyField(d.barcode, s.c_str()); })) {
        return -1;
    }
    // `entries` keeps ownership of the array the request points at, so it must stay in scope until
    // the run has ended.
    KXMMExchange ex(api, requestType, responseType);
    ex.req.libraryId = libraryId;
    pointList(ex.req.barcodes, entries.get(), barcodes.size());
    return ex.run();
}

// The fields of a drive record that an install sends: every text (bounded to its field) and int, but
// the private data and the last int. The alias goes only where asked.
void copyInstalledDrive(MMSdriveParams& d, const MMSdriveParams& s, bool withAlias) {
    copyField(d.driveName, s.driveName);
    if (withAlias) {
        copyField(d.driveAliasName, s.driveAliasName);
    }
    copyField(d.manufacturer, s.manufacturer);
    copyField(d.model, s.model);
    copyField(d.description, s.description);
    copyField(d.serialNumber, s.serialNumber);
    copyField(d.WWN, s.WWN);
    copyField(d.text, s.text);
    d.value1 = s.value1;
    d.value2 = s.value2;
    copyField(d.GUID, s.GUID);
}

}  // namespace

// Differs from preFetchTapes only in its message pair and in the name reported for an empty list.
int KXMMlibInfo::setScratch(std::vector<std::string> barcodes) {
    return sendBarcodes(*this, "setScratch", MM_SET_SCRATCH_REQ, MM_SET_SCRATCH_RESP, m_libraryId, barcodes);
}

int KXMMlibInfo::preFetchTapes(std::vector<std::string> barcodes) {
    return sendBarcodes(*this, "preFetchTapes", MM_PREFETCH_TAPES_REQ, MM_PREFETCH_TAPES_RESP, m_libraryId, barcodes);
}

// Neither the object's library id nor a result value is involved here: the request carries just
// the drive, alias included, and the caller's record stays unchanged.
int KXMMlibInfo::installDrive(MMSdriveParams* drive) {
    if (drive == nullptr) {
        refuseArgument("installDrive", "the drive is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_INSTALL_DRIVE_REQ, MM_INSTALL_DRIVE_RESP);
    copyInstalledDrive(ex.req.drive, *drive, true);
    return ex.run();
}

// The service's value lands in the drive record whatever happened: 0 when no answer came.
int KXMMlibInfo::installDrive(MMSdriveParams* drive, int /*unused*/, int value) {
    if (drive == nullptr) {
        refuseArgument("installDrive", "the drive is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_INSTALL_DRIVE_TO_DRIVE_POOL_REQ, MM_INSTALL_DRIVE_TO_DRIVE_POOL_RESP);
    ex.req.value = value;
    // The alias is left out of this request, unlike in the one-argument install.
    copyInstalledDrive(ex.req.drive, *drive, false);
    const int result = ex.run();
    drive->value1 = ex.resp.driveValue;
    return result;
}

int KXMMlibInfo::installDriveAndDCP(MMSdriveParams* drive, MMSDcpParams* path, int value) {
    if (drive == nullptr || path == nullptr) {
        refuseArgument("installDriveAndDCP", "the drive or path is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_INSTALL_DRIVE_AND_DCP_REQ, MM_INSTALL_DRIVE_AND_DCP_RESP);
    // Both records are copied whole, where the other installs pick their fields through
    // copyInstalledDrive.
    ex.req.drive = *drive;
    ex.req.path = *path;
    ex.req.value = value;
    const int result = ex.run();
    // Both values are written before the result is known to the caller, so a failed install also
    // replaces what the records held. Test the return value before using either one.
    drive->value1 = ex.resp.driveValue;
    path->dcpId = ex.resp.pathValue;
    return result;
}

int KXMMlibInfo::uninstallDrive(int driveId) {
    KXMMExchange ex(*this, MM_UNINSTALL_DRIVE_REQ, MM_UNINSTALL_DRIVE_RESP);
    // The library id is sent as 0, not as the object's own, so the drive id alone names what is
    // removed.
    ex.req.libraryId = 0;
    ex.req.value = driveId;
    return ex.run();
}

int KXMMlibInfo::uninstallDrive(int driveId, int value) {
    KXMMExchange ex(*this, MM_UNINSTALL_DRIVE_FROM_DRIVE_POOL_REQ, MM_UNINSTALL_DRIVE_FROM_DRIVE_POOL_RESP);
    ex.req.value = value;
    ex.req.driveId = driveId;
    return ex.run();
}

int KXMMlibInfo::uninstallDriveAndDCP(int value1, int value2) {
    KXMMExchange ex(*this, MM_UNINSTALL_DRIVE_AND_DCP_REQ, MM_UNINSTALL_DRIVE_AND_DCP_RESP);
    // The library id comes from `value1`, not from the object, so the call can name a library
    // other than the one this object stands for.
    ex.req.libraryId = value1;
    ex.req.value = value2;
    return ex.run();
}
