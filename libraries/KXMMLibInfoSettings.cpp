// A library's settings at the service and its attribute bits. None of these reads or changes the
// cached library record.

#include "libraries/KXMMLibInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMTexts.h"

namespace {

// One setter of a library id and a text, bounded to its field (a null text is sent empty).
template <class Req, class Resp>
int setLibraryText(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType, int libraryId,
                   const char* text) {
    // The message pair passed in fixes Req and Resp, so a mismatch between a request and its
    // fields shows up at compile time. The helper only fits requests whose members are called
    // libraryId and text; setPrivateData and setVMS fill differently named fields and build their
    // own exchange.
    KXMMExchange ex(api, requestType, responseType);
    ex.req.libraryId = libraryId;
    copyField(ex.req.text, text);
    return ex.run();
}

// One setter of a library id and a value.
template <class Req, class Resp>
int setLibraryValue(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType, int libraryId, int value) {
    // The value goes into the request as given, with no range check, so the single-value setters
    // below pass on negative numbers and zero unchanged.
    KXMMExchange ex(api, requestType, responseType);
    ex.req.libraryId = libraryId;
    ex.req.value = value;
    return ex.run();
}

}  // namespace

// Like the other text setters that go through setLibraryText, this sends the object's own
// m_libraryId, so the object must already stand for the intended library. The result of the
// exchange is returned as it is.
int KXMMlibInfo::setSerialNumber(const char* text) {
    return setLibraryText(*this, MM_SET_LIB_SERIAL_NO_REQ, MM_SET_LIB_SERIAL_NO_RESP, m_libraryId, text);
}

int KXMMlibInfo::setAliasName(const char* text) {
    return setLibraryText(*this, MM_SET_LIB_ALIAS_REQ, MM_SET_LIB_ALIAS_RESP, m_libraryId, text);
}

int KXMMlibInfo::setFirmware(const char* text) {
    return setLibraryText(*this, MM_SET_LIB_FIRMWARE_REQ, MM_SET_LIB_FIRMWARE_RESP, m_libraryId, text);
}

int KXMMlibInfo::setWWN(const char* text) {
    return setLibraryText(*this, MM_SET_LIB_WWN_REQ, MM_SET_LIB_WWN_RESP, m_libraryId, text);
}

int KXMMlibInfo::setMediaPoolGuid(const char* text) {
    return setLibraryText(*this, MM_SET_MEDIA_POOL_GUID_REQ, MM_SET_MEDIA_POOL_GUID_RESP, m_libraryId, text);
}

int KXMMlibInfo::setConfigParam(const char* text) {
    return setLibraryText(*this, MM_SET_CONFIG_PARAM_REQ, MM_SET_CONFIG_PARAM_RESP, m_libraryId, text);
}

// This request carries the library's id in objectId and the text in privateData, which is why it
// cannot share setLibraryText. A null text is not refused here; it goes to copyField just as in
// that helper.
int KXMMlibInfo::setPrivateData(const char* text) {
    KXMMExchange ex(*this, MM_SET_LIB_PRIVATE_DATA_REQ, MM_SET_LIB_PRIVATE_DATA_RESP);
    ex.req.objectId = m_libraryId;
    copyField(ex.req.privateData, text);
    return ex.run();
}

// Unlike the other text setters, this one refuses a null text instead of sending it empty. An
// empty but non-null text passes the check and is sent.
int KXMMlibInfo::setVMS(const char* text, int value) {
    // Checked before the exchange is constructed, so a refused call returns -1 without having
    // prepared any request.
    if (text == nullptr) {
        refuseArgument("setVMS", "the text is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_SET_LIBRARY_VMS_REQ, MM_SET_LIBRARY_VMS_RESP);
    ex.req.libraryId = m_libraryId;
    ex.req.value = value;
    copyField(ex.req.vms, text);
    return ex.run();
}

int KXMMlibInfo::setLowWatermark(int value) {
    return setLibraryValue(*this, MM_SET_LIB_LOW_WATERMARK_REQ, MM_SET_LIB_LOW_WATERMARK_RESP, m_libraryId, value);
}

int KXMMlibInfo::setLibraryType(int value) {
    return setLibraryValue(*this, MM_SET_LIBRARY_TYPE_REQ, MM_SET_LIBRARY_TYPE_RESP, m_libraryId, value);
}

int KXMMlibInfo::setTURIntervalInSec(int value) {
    return setLibraryValue(*this, MM_SET_TUR_INTERVAL_REQ, MM_SET_TUR_INTERVAL_RESP, m_libraryId, value);
}

// The request has the same shape as a plain setter, an id and one value, so it goes through the
// same helper although it asks for a migration.
int KXMMlibInfo::migrateMagneticLibrary(int value) {
    return setLibraryValue(*this, MM_MIGRATE_MAGNETIC_LIBRARY_REQ, MM_MIGRATE_MAGNETIC_LIBRARY_RESP, m_libraryId,
                           value);
}

// The three values are told apart only by position: each goes into the request field with the same
// number, unchecked, so swapped arguments would be sent without complaint.
int KXMMlibInfo::changeMountUnmountTimeouts(int value1, int value2, int value3) {
    KXMMExchange ex(*this, MM_SET_LIBRARY_MOUNT_TIMEOUT_REQ, MM_SET_LIBRARY_MOUNT_TIMEOUT_RESP);
    ex.req.libraryId = m_libraryId;
    ex.req.value1 = value1;
    ex.req.value2 = value2;
    ex.req.value3 = value3;
    return ex.run();
}

// The byte count is a long long from the parameter on, so totals beyond 32 bits can be passed in.
// The library's id travels in objectId here, not in libraryId.
int KXMMlibInfo::updateDataTransferInfo(long long bytes, int value) {
    KXMMExchange ex(*this, MM_LIB_DATA_TRANSFERRED_INFO_REQ, MM_LIB_DATA_TRANSFERRED_INFO_RESP);
    ex.req.objectId = m_libraryId;
    ex.req.bytesTransferred = bytes;
    ex.req.value1 = value;
    return ex.run();
}

// The library is the one named by the caller, not the object's.
int KXMMlibInfo::setVTLType(int libraryId, int vtlType) {
    KXMMExchange ex(*this, MM_SET_VTL_TYPE_REQ, MM_SET_VTL_TYPE_RESP);
    ex.req.libraryId = libraryId;
    ex.req.vtlType = vtlType;
    return ex.run();
}

// The record is sent whole and is only read, although it is taken by non-const reference. No
// library id is put beside it, so m_libraryId plays no part in this call.
int KXMMlibInfo::setLibraryTypeTimeouts(MMLibraryTimeouts& timeouts) {
    KXMMExchange ex(*this, MM_SET_LIBRARY_TYPE_TIMEOUTS_REQ, MM_SET_LIBRARY_TYPE_TIMEOUTS_RESP);
    ex.req.timeouts = timeouts;
    return ex.run();
}

// On the central server nothing is asked and the caller receives a zeroed record.
int KXMMlibInfo::getLibraryTypeInfo(MMLibraryTypeInfo& info, int libraryType) {
    // The kShortCut option sets this exchange apart from the others in the file, which all use the
    // default. The type asked about travels in the request's libraryId field, and the object's own
    // id is not sent.
    KXMMExchange ex(*this, MM_GET_LIBRARY_TYPE_INFO_REQ, MM_GET_LIBRARY_TYPE_INFO_RESP, kShortCut);
    ex.req.libraryId = libraryType;
    return ex.runCopyingFirst([&] {
        info = ex.resp.info;
        // Must follow the assignment: it terminates the text in the caller's copy, and a copy made
        // afterwards would overwrite that terminator.
        terminateFields(info, &MMLibraryTypeInfo::text);
    });
}

int KXMMlibInfo::updateLibraryInfo(MMLibraryParams2& params) {
    KXMMExchange ex(*this, MM_UPDATE_LIBRARY_INFO_REQ, MM_UPDATE_LIBRARY_INFO_RESP);
    // Here sizeof(params) is the size of the referenced MMLibraryParams2, not of a pointer. The
    // request's member must keep the same layout, because the bytes are copied without conversion.
    // The method adds no library id of its own, so the record has to hold everything the service
    // needs.
    std::memcpy(static_cast<void*>(&ex.req.params), &params, sizeof(params));
    return ex.run();
}

// ---- attribute bits ----

namespace {

// The bits of the attribute word that the setters change.
constexpr uint32_t kAutoClean = 0x00000001;
// Stored the other way round: setLibraryPreImport(true) puts 0x00000002 into the clear mask, and
// false puts it into the set mask.
constexpr uint32_t kPreImport = 0x00000002;
constexpr uint32_t kInvalidConfig = 0x00000004;
constexpr uint32_t kAutoDiscover = 0x00000008;
constexpr uint32_t kIgnoreReadOMLError = 0x00000010;
constexpr uint32_t kOverWriteWrongKrevin = 0x00000020;
constexpr uint32_t kAutoStuckTapeRecovery = 0x00000040;
constexpr uint32_t kMarkExportMediaFull = 0x00000080;
constexpr uint32_t kMarkStuckMediaFull = 0x00000100;
constexpr uint32_t kMediaAppendable = 0x00000200;
constexpr uint32_t kMarkDriveOfflineOnExceedThresholds = 0x00000400;
constexpr uint32_t kUseDriveWhenNeedsCleaning = 0x00000800;
// Shared by two setters.
constexpr uint32_t kUnMountOnUnloadFailure = 0x00001000;
constexpr uint32_t kDriveNeedsCleanOnExceedingThreshold = 0x00002000;
constexpr uint32_t kOverWriteStdAlnMedia = 0x00004000;
constexpr uint32_t kUseExportableMedia = 0x00008000;
constexpr uint32_t kCheckForCleaningMediaLoaded = 0x00010000;
constexpr uint32_t kCheckDriveSerialNumber = 0x00020000;
// A separate bit from kMediaAppendable (0x00000200): setMarkMediaAppendable changes this one and
// sends no value of its own, while setLibraryMediaAppendable changes the other and sends a value
// with it.
constexpr uint32_t kMarkMediaAppendable = 0x00040000;
constexpr uint32_t kCheckTapeAlerts = 0x00080000;
constexpr uint32_t kEjectStandAloneMedia = 0x00100000;
constexpr uint32_t kShowPopupOnGui = 0x00200000;
// The sequence skips 0x00400000 just before this bit, and no setter here changes that one.
constexpr uint32_t kChunkReadOnly = 0x00800000;
constexpr uint32_t kUseScsiReserve = 0x01000000;
constexpr uint32_t kDriveNeedsCleaningOnCRC = 0x02000000;
constexpr uint32_t kSN6K = 0x04000000;
constexpr uint32_t kCheckStdAlnMedia = 0x08000000;
constexpr uint32_t kSingleInstanceMode = 0x10000000;
constexpr uint32_t kAutoCreateStoragePolicy = 0x20000000;
constexpr uint32_t kReadRetry = 0x40000000;
// The highest bit of the 32-bit word. It does not fit a signed 32-bit int as a positive number, so
// the masks need an unsigned type.
constexpr uint32_t kAutoAddDatapath = 0x80000000;

}  // namespace

// Sends the masks last left in m_attributeSetMask and m_attributeClearMask together with the
// values. A direct call therefore repeats the bit change of the latest setter unless the masks are
// set anew. The limits below are written back into the caller's record, since it is taken by
// reference.
int KXMMlibInfo::updateLibraryAttribute(LibraryAttributeFields& fields) {
    // Negative input becomes 0 for this field and for mediaAppendable: -3 is sent as 0, while 0
    // and 5 stay as they are.
    if (fields.autoDiscover < 0) {
        fields.autoDiscover = 0;
    }
    if (fields.mediaAppendable < 0) {
        fields.mediaAppendable = 0;
    }
    // Here every negative number is reduced to -1 rather than 0, so -30 is sent as -1 and an
    // interval of 0 remains distinct from it.
    if (fields.cleanDriveInterval < 0) {
        fields.cleanDriveInterval = -1;
    }
    KXMMExchange ex(*this, MM_UPDATE_LIBRARY_ATTRIBUTE_REQ, MM_UPDATE_LIBRARY_ATTRIBUTE_RESP);
    ex.req.libraryId = m_libraryId;
    ex.req.setMask = m_attributeSetMask;
    ex.req.clearMask = m_attributeClearMask;
    // All the fields go out, including those the calling setter did not fill, so their default
    // values are part of the message.
    ex.req.values = fields;
    return ex.run();
}

// Works on the library the caller names and leaves the object's id and its two mask members
// untouched. Bits can be set and cleared in one call; the masks are not checked for overlap.
int KXMMlibInfo::updateExtendedLibraryAttributes(int libraryId, unsigned int setMask, unsigned int clearMask,
                                                 WhichLibraryAttributesFlag which) {
    KXMMExchange ex(*this, MM_UPDATE_EXT_LIBRARY_ATTRIBUTE_REQ, MM_UPDATE_EXT_LIBRARY_ATTRIBUTE_RESP);
    ex.req.libraryId = libraryId;
    ex.req.setMask = setMask;
    ex.req.clearMask = clearMask;
    ex.req.which = which;
    return ex.run();
}

// Exactly one mask receives the bit and the other is zeroed, which also wipes what an earlier
// setter left there. With mask 0x00000008, on gives set 0x00000008 and clear 0, and off gives set
// 0 and clear 0x00000008. The fields are taken by value, so the limits applied in
// updateLibraryAttribute do not reach the caller's copy.
int KXMMlibInfo::setAttributeBit(uint32_t mask, bool on, LibraryAttributeFields fields) {
    m_attributeSetMask = on ? mask : 0;
    m_attributeClearMask = on ? 0 : mask;
    return updateLibraryAttribute(fields);
}

// Setters without a value leave out the third argument, so the request carries a default
// LibraryAttributeFields beside the single changed bit.
int KXMMlibInfo::setLibraryAutoClean(bool on) { return setAttributeBit(kAutoClean, on); }
// The bit says the opposite of the setting: turning pre-import on clears it.
int KXMMlibInfo::setLibraryPreImport(bool on) { return setAttributeBit(kPreImport, !on); }
int KXMMlibInfo::setLibraryInvalidConfig(bool on) { return setAttributeBit(kInvalidConfig, on); }
// The value is sent whether the bit is turned on or off. For example, (true, -3) sends set mask
// 0x00000008 with autoDiscover 0, because updateLibraryAttribute raises negative values to 0.
int KXMMlibInfo::setLibraryAutoDiscover(bool on, int value) {
    LibraryAttributeFields fields;
    fields.autoDiscover = value;
    return setAttributeBit(kAutoDiscover, on, fields);
}
int KXMMlibInfo::setLibraryIgnoreReadOMLError(bool on) { return setAttributeBit(kIgnoreReadOMLError, on); }
int KXMMlibInfo::setLibraryOverWriteWrongKrevin(bool on) { return setAttributeBit(kOverWriteWrongKrevin, on); }
int KXMMlibInfo::setLibraryAutoStuckTapeRecovery(bool on) { return setAttributeBit(kAutoStuckTapeRecovery, on); }
int KXMMlibInfo::setLibraryMarkExportMediaFull(bool on) { return setAttributeBit(kMarkExportMediaFull, on); }
int KXMMlibInfo::setLibraryMarkStuckMediaFull(bool on) { return setAttributeBit(kMarkStuckMediaFull, on); }
int KXMMlibInfo::setLibraryMediaAppendable(bool on, int value) {
    LibraryAttributeFields fields;
    fields.mediaAppendable = value;
    return setAttributeBit(kMediaAppendable, on, fields);
}
int KXMMlibInfo::setLibraryMarkDriveOfflineOnExceedThresholds(bool on) {
    return setAttributeBit(kMarkDriveOfflineOnExceedThresholds, on);
}
int KXMMlibInfo::setLibraryUseDriveWhenNeedsCleaning(bool on) {
    return setAttributeBit(kUseDriveWhenNeedsCleaning, on);
}
int KXMMlibInfo::setLibraryUnMountOnUnloadFailure(bool on) { return setAttributeBit(kUnMountOnUnloadFailure, on); }
int KXMMlibInfo::setCheckCleaningMediaLoaded(bool on) { return setAttributeBit(kUnMountOnUnloadFailure, on); }
int KXMMlibInfo::setLibraryDriveNeedsCleanOnExeedingThreshold(bool on) {
    return setAttributeBit(kDriveNeedsCleanOnExceedingThreshold, on);
}
// This value has no lower limit in updateLibraryAttribute, unlike those for auto-discover and
// media-appendable: a negative number is sent unchanged.
int KXMMlibInfo::setLibraryOverWriteStdAlnMedia(bool on, int value) {
    LibraryAttributeFields fields;
    fields.overWriteStdAlnMedia = value;
    return setAttributeBit(kOverWriteStdAlnMedia, on, fields);
}
int KXMMlibInfo::setUseExportableMedia(bool on) { return setAttributeBit(kUseExportableMedia, on); }
int KXMMlibInfo::setCheckForCleaningMediaLoaded(bool on) { return setAttributeBit(kCheckForCleaningMediaLoaded, on); }
int KXMMlibInfo::setCheckDriveSerialNumber(bool on) { return setAttributeBit(kCheckDriveSerialNumber, on); }
int KXMMlibInfo::setMarkMediaAppendable(bool on) { return setAttributeBit(kMarkMediaAppendable, on); }
int KXMMlibInfo::setCheckTapeAlerts(bool on) { return setAttributeBit(kCheckTapeAlerts, on); }
int KXMMlibInfo::setEjectStandAloneMedia(bool on) { return setAttributeBit(kEjectStandAloneMedia, on); }
int KXMMlibInfo::setShowPopupOnGui(bool on) { return setAttributeBit(kShowPopupOnGui, on); }
int KXMMlibInfo::setChunkReadOnly(bool on) { return setAttributeBit(kChunkReadOnly, on); }
int KXMMlibInfo::setUseScsiReserve(bool on) { return setAttributeBit(kUseScsiReserve, on); }
int KXMMlibInfo::setDriveNeedsCleaningOnCRC(bool on) { return setAttributeBit(kDriveNeedsCleaningOnCRC, on); }
int KXMMlibInfo::setLibrarySN6K(bool on) { return setAttributeBit(kSN6K, on); }
int KXMMlibInfo::setLibraryCheckStdAlnMedia(bool on, int value) {
    LibraryAttributeFields fields;
    fields.checkStdAlnMedia = value;
    return setAttributeBit(kCheckStdAlnMedia, on, fields);
}
int KXMMlibInfo::setSingleInstanceMode(bool on) { return setAttributeBit(kSingleInstanceMode, on); }
int KXMMlibInfo::setAutoCreateStoragePolicy(bool on) { return setAttributeBit(kAutoCreateStoragePolicy, on); }
// One bit governs both numbers, so they are sent together and neither can be updated without
// passing the other. Neither is range-checked.
int KXMMlibInfo::setLibraryReadRetry(bool on, int value1, int value2) {
    LibraryAttributeFields fields;
    fields.readRetry1 = value1;
    fields.readRetry2 = value2;
    return setAttributeBit(kReadRetry, on, fields);
}
int KXMMlibInfo::setAutoAddDatapath(bool on) { return setAttributeBit(kAutoAddDatapath, on); }

// Changes no bit, only the interval.
int KXMMlibInfo::setLibraryDriveCleanDriveInterval(int interval) {
    // With a mask of 0 both masks end up 0 whatever the flag says, so false is arbitrary here.
    // Zeroing them also keeps a bit from an earlier setter from being sent again along with the
    // interval.
    LibraryAttributeFields fields;
    fields.cleanDriveInterval = interval;
    return setAttributeBit(0, false, fields);
}
