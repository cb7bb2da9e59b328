/*
 * Describes one library to the caller and sends the requests that change its state. The
 * description loaded here is cached in three parts, the library record, the unidentified group and
 * the configuration, each fetched by its own request and guarded by its own loaded mark. Getters
 * first ask record(), unidentifiedGroup() or configuration() and return a fixed fallback when that
 * yields false. Loads write the fields before the outcome is known, so the marks, not the values,
 * say whether a part can be used. Control calls send a library id and return the exchange's
 * result.
 */
#include "libraries/KXMMLibInfo.h"

#include "session/KXMMExchange.h"
#include "session/KXMMTexts.h"
#include "session/MMErrorCodes.h"

// ---- construction ----

KXMMlibInfo::KXMMlibInfo(MLMMessageInstance* session) : KXMMbase(session), m_libraryId(-1) { initValues(); }

// initValues leaves m_libraryId alone, so the id set in the initializer list survives the reset.
KXMMlibInfo::KXMMlibInfo(int libraryId, MLMMessageInstance* session) : KXMMbase(session), m_libraryId(libraryId) {
    initValues();
}

KXMMlibInfo::KXMMlibInfo(int libraryId, int platformType) : KXMMbase(platformType), m_libraryId(libraryId) {
    initValues();
}

// The single number is the platform type, not a library id; the id stays -1 until setLibraryId
// gives one.
KXMMlibInfo::KXMMlibInfo(int platformType) : KXMMbase(platformType), m_libraryId(-1) { initValues(); }

KXMMlibInfo::KXMMlibInfo(int libraryId, int platformType, int contextId)
    : KXMMbase(platformType, static_cast<long long>(contextId)), m_libraryId(libraryId) {
    initValues();
}

// The held arrays release what they hold, lent arrays included, when they go.
KXMMlibInfo::~KXMMlibInfo() = default;

void KXMMlibInfo::initValues() {
    // Together with m_configurationLoaded further down, these marks must be cleared whenever the
    // values are reset, or the getters would hand out defaults as if the service had sent them.
    m_recordLoaded = false;
    m_unidentifiedLoaded = false;
    m_libraryName[0] = '\0';
    m_aliasName[0] = '\0';
    m_GUID[0] = '\0';
    m_manufacturer[0] = '\0';
    m_model[0] = '\0';
    m_serialNumber[0] = '\0';
    m_description[0] = '\0';
    m_numDrives = 0;
    m_numSlots = 0;
    m_numMedia = 0;
    m_numFreeSlots = 0;
    m_spareGroupCount = 0;
    m_defaultSpareGroupId = -1;
    m_defaultSpareGroupName[0] = '\0';
    m_spareGroupGUID[0] = '\0';
    m_unidentifiedGroupId = -1;
    m_unidentifiedGroupName[0] = '\0';
    m_enabled = false;
    m_broken = true;
    m_softState = false;
    m_hostName[0] = '\0';
    // The lists are forgotten: an array a caller holds stays valid until handed back or until the
    // object goes; one nobody was given is released now.
    m_mediaTypes.drop();
    m_spareGroups.drop();
    m_drives.drop();
    m_drivePools.drop();
    // The controllers are the object's own.
    m_controllers.clear();
    m_configurationLoaded = false;
    m_defaultMediaTypeId = -1;
    m_drivePoolCount = 0;
    m_driveBaseAddress = -1;
    m_driveCount = -1;
    m_hardState = false;
    m_installTime = -1;
    m_libraryTypeId = 0;
    m_barCodeReader = false;
    m_lastServiceTime = -1;
    m_offlineReason = MM_LIBRARY_ONLINE_REASON;
    m_WWN[0] = '\0';
    m_privateData[0] = '\0';
    m_lowWatermark = -1;
    m_mediaTypeSelector = 0;
    m_attribute = 0;
    m_attributeSetMask = 0;
    m_attributeClearMask = 0;
    m_turIntervalInSec = -1;
    m_configParam[0] = '\0';
}

// Sends nothing; it only forgets what was cached, even when the id is the same as before. Texts
// obtained earlier from the getters point into this object and read as empty afterwards.
void KXMMlibInfo::setLibraryId(int libraryId) {
    m_libraryId = libraryId;
    initValues();
}

// ---- the cached records ----

namespace {

// The controller entry as the object keeps it: the third int is not kept.
void copyController(MMLcpInfo& d, const MMLcpInfo& s) {
    d.value1 = s.value1;
    d.value2 = s.value2;
    d.value4 = s.value4;
    d.value5 = s.value5;
    d.value6 = s.value6;
    d.value7 = s.value7;
    d.value8 = s.value8;
    copyField(d.text1, s.text1);
    copyField(d.text2, s.text2);
    copyField(d.lcpName, s.lcpName);
    copyField(d.text3, s.text3);
    copyField(d.text4, s.text4);
    copyField(d.text5, s.text5);
}

}  // namespace

// Loads the library record by id, or by alias when a name is given. An alias load replaces the
// cached record but does not change m_libraryId, so the requests that use that id still go to the
// library the object was set to.
int KXMMlibInfo::getLibInfo(char* aliasName) {
    KXMMExchange ex(*this, MM_GET_LIBRARY_INFO_REQ, MM_GET_LIBRARY_INFO_RESP, kShortCut);
    // Cleared before the exchange, so a load that fails on the way cannot leave the previous
    // record marked as good while its fields are partly overwritten.
    m_recordLoaded = false;
    // With m_libraryId 12 and a null alias the request carries 12; with an alias it carries -1 and
    // the name.
    ex.req.libraryId = aliasName != nullptr ? -1 : m_libraryId;
    copyField(ex.req.aliasName, aliasName);
    const MMGetLibraryInfoResp& r = ex.resp;
    // The values are taken before the header check and stay when it fails; only the mark tells.
    const int result = ex.runCopyingFirst([&] {
        copyField(m_libraryName, r.libraryName);
        copyField(m_aliasName, r.aliasName);
        copyField(m_GUID, r.GUID);
        copyField(m_manufacturer, r.manufacturer);
        copyField(m_model, r.model);
        copyField(m_description, r.description);
        copyField(m_serialNumber, r.serialNumber);
        copyField(m_WWN, r.WWN);
        copyField(m_defaultSpareGroupName, r.defaultSpareGroupName);
        copyField(m_spareGroupGUID, r.spareGroupGUID);
        copyField(m_privateData, r.privateData);
        copyField(m_configParam, r.configParam);
        m_numDrives = r.numDrives;
        m_numSlots = r.numSlots;
        m_numMedia = r.numMedia;
        m_numFreeSlots = r.numFreeSlots;
        m_defaultSpareGroupId = r.defaultSpareGroupId;
        m_installTime = r.installTime;
        m_libraryTypeId = r.libraryTypeId;
        m_lastServiceTime = r.lastServiceTime;
        m_offlineReason = r.offlineReason;
        m_lowWatermark = r.lowWatermark;
        m_attribute = r.attribute;
        m_defaultMediaTypeId = r.defaultMediaTypeId;
        m_turIntervalInSec = r.turIntervalInSec;
        m_broken = r.broken != 0;
        m_enabled = r.enabled != 0;
        m_softState = r.softState != 0;
        m_barCodeReader = r.barCodeReader != 0;
        // A controller count of 2^31 or more is no count: the load fails rather than size an array by it,
        // and says why (the service's header, not yet checked, would read as success).
        if (static_cast<int32_t>(r.controllers.count) < 0) {
            // A count of 0x80000000 becomes -2147483648 in the cast and ends here, while
            // 0x7FFFFFFF stays positive and goes on to copyAnswer. The old controllers are dropped
            // so that they are not paired with the new record's values.
            m_controllers.drop();
            setLastError(MM_ERR_WRONG_REPLY, MM_ERR_WRONG_MESSAGE_TEXT);
            return false;
        }
        // A caller still holding the controllers of the previous load keeps them until the object goes.
        return m_controllers.copyAnswer(*this, r.controllers, copyController, NoMemory::EventAndError);
    });
    // Set only on result 0: a failed exchange, an error in the service's header and a false from
    // the copy step all leave it cleared.
    m_recordLoaded = result == 0;
    return result;
}

// Fetches the unidentified group under its own mark, so a failure here leaves the library record
// usable.
int KXMMlibInfo::getUnidentifiedGroups() {
    KXMMExchange ex(*this, MM_GET_UNIDENTIFIED_GRP_REQ, MM_GET_UNIDENTIFIED_GRP_RESP, kShortCut);
    m_unidentifiedLoaded = false;
    ex.req.libraryId = m_libraryId;
    const int result = ex.runCopyingFirst([&] {
        m_unidentifiedGroupId = ex.resp.groupId;
        copyField(m_unidentifiedGroupName, ex.resp.groupName);
    });
    m_unidentifiedLoaded = result == 0;
    return result;
}

int KXMMlibInfo::getLibraryConfiguration() {
    KXMMExchange ex(*this, MM_GET_LIBRARY_CONFIGURATION_REQ, MM_GET_LIBRARY_CONFIGURATION_RESP, kShortCut);
    m_configurationLoaded = false;
    ex.req.libraryId = m_libraryId;
    const int result = ex.runCopyingFirst([&] {
        m_driveBaseAddress = ex.resp.driveBaseAddress;
        m_driveCount = ex.resp.driveCount;
        // Strictly greater than zero, unlike the nonzero tests in getLibInfo: 1 gives true, 0 and
        // -1 give false.
        m_hardState = ex.resp.hardState > 0;
    });
    m_configurationLoaded = result == 0;
    return result;
}

// ---- getters ----

char* KXMMlibInfo::getLibName() { return record() ? m_libraryName : nullptr; }

// A given alias always goes to the service, even when a record is cached, and the name returned is
// the one in the answer, not the caller's text. A null argument uses the cached record.
char* KXMMlibInfo::getLibAliasName(char* aliasName) {
    if (aliasName != nullptr) {
        return getLibInfo(aliasName) == 0 ? m_aliasName : nullptr;
    }
    return record() ? m_aliasName : nullptr;
}

// The text getters return pointers into this object: the caller must not free them, and the next
// load or setLibraryId changes the text behind them.
char* KXMMlibInfo::getLibGUID() { return record() ? m_GUID : nullptr; }
int KXMMlibInfo::getLibraryInstallTime() { return record() ? m_installTime : 0; }
int KXMMlibInfo::getLowWatermark() { return record() ? m_lowWatermark : -1; }
int KXMMlibInfo::getLibraryTypeId() { return record() ? m_libraryTypeId : 0; }
bool KXMMlibInfo::isBarCodeReaderPresent() { return record() ? m_barCodeReader : false; }
int KXMMlibInfo::getLastServiceTime() { return record() ? m_lastServiceTime : 0; }
int KXMMlibInfo::getTURIntervalInSec() { return record() ? m_turIntervalInSec : -1; }
char* KXMMlibInfo::getConfigParam() { return record() ? m_configParam : nullptr; }
// Without a record this gives the same constant that markLibraryOnline sends, so the result alone
// does not show that the library is online.
int KXMMlibInfo::getOfflineReason() { return record() ? m_offlineReason : MM_LIBRARY_ONLINE_REASON; }
char* KXMMlibInfo::getSpareGrpGUID() { return record() ? m_spareGroupGUID : nullptr; }
char* KXMMlibInfo::getManufacturer() { return record() ? m_manufacturer : nullptr; }
char* KXMMlibInfo::getModel() { return record() ? m_model : nullptr; }
char* KXMMlibInfo::getDescription() { return record() ? m_description : nullptr; }
char* KXMMlibInfo::getPrivateData() { return record() ? m_privateData : nullptr; }
char* KXMMlibInfo::getSerialNumber() { return record() ? m_serialNumber : nullptr; }
char* KXMMlibInfo::getWWN() { return record() ? m_WWN : nullptr; }
// -1 marks a missing record, which keeps it apart from a genuine count of 0.
int KXMMlibInfo::getNumDrives() { return record() ? m_numDrives : -1; }
int KXMMlibInfo::getNumSlots() { return record() ? m_numSlots : -1; }
int KXMMlibInfo::getNumMedia() { return record() ? m_numMedia : -1; }
int KXMMlibInfo::getNumFreeSlots() { return record() ? m_numFreeSlots : -1; }
int KXMMlibInfo::getDefaultSpareGrp() { return record() ? m_defaultSpareGroupId : -1; }
char* KXMMlibInfo::getDefaultSpareGrpName() { return record() ? m_defaultSpareGroupName : nullptr; }
bool KXMMlibInfo::getSoftState() { return record() ? m_softState : false; }
bool KXMMlibInfo::getBroken() { return record() ? m_broken : false; }
bool KXMMlibInfo::getEnabled() { return record() ? m_enabled : false; }
int KXMMlibInfo::getLibraryAttribute() { return record() ? m_attribute : 0; }
int KXMMlibInfo::getLibraryDefaultMediaTypeId() { return record() ? m_defaultMediaTypeId : 0; }

MMLcpInfo* KXMMlibInfo::getLcpList(int& count) {
    // Cleared first, so that a null return for a missing record comes with a count of 0.
    count = 0;
    if (!record()) {
        return nullptr;
    }
    return m_controllers.handOut(*this, count, NoMemory::EventAndError);
}

int KXMMlibInfo::getUnidentifiedGrpId() { return unidentifiedGroup() ? m_unidentifiedGroupId : -1; }
char* KXMMlibInfo::getUnidentifiedGrpName() { return unidentifiedGroup() ? m_unidentifiedGroupName : nullptr; }
int KXMMlibInfo::getDriveBaseAddress() { return configuration() ? m_driveBaseAddress : -1; }
// Read from the configuration answer, whereas getNumDrives reads the library record; the two are
// fetched separately and need not agree.
int KXMMlibInfo::getDriveCount() { return configuration() ? m_driveCount : -1; }
bool KXMMlibInfo::getLibraryHardState() { return configuration() ? m_hardState : false; }

// ---- state and control ----

namespace {

// One request that names a library and, where the record has one, a value; answered by the header.
template <class Req, class Resp>
int libraryRequest(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType, int libraryId,
                   int value = 0) {
    KXMMExchange ex(api, requestType, responseType);
    ex.req.libraryId = libraryId;
    // Decided at compile time, so records without a value field still compile; for them the value
    // argument is ignored. Another record type that carries a value has to be added to this test,
    // or its value is not sent.
    if constexpr (std::is_same_v<Req, MMLibraryIdValueReq>) {
        ex.req.value = value;
    }
    return ex.run();
}

}  // namespace

int KXMMlibInfo::markLibraryState(bool online, int offlineReason) {
    KXMMExchange ex(*this, MM_MARK_LIBRARY_STATE_REQ, MM_MARK_LIBRARY_STATE_RESP);
    ex.req.libraryId = m_libraryId;
    ex.req.state = online ? 1 : 0;
    ex.req.offlineReason = offlineReason;
    return ex.run();
}

int KXMMlibInfo::markLibraryOffline(int offlineReason) { return markLibraryState(false, offlineReason); }

int KXMMlibInfo::markLibraryOnline() { return markLibraryState(true, MM_LIBRARY_ONLINE_REASON); }

int KXMMlibInfo::markLibraryFixed() {
    return libraryRequest(*this, MM_MARK_LIBRARY_FIXED_REQ, MM_MARK_LIBRARY_FIXED_RESP, m_libraryId);
}

int KXMMlibInfo::doFullScan() { return libraryRequest(*this, MM_FULL_SCAN_REQ, MM_FULL_SCAN_RESP, m_libraryId); }

// Both directions share one message: enabling sends the value 1, disabling 0.
int KXMMlibInfo::enableDisableLibrary(bool enable) {
    return libraryRequest(*this, MM_ENABLE_DISABLE_LIBRARY_REQ, MM_ENABLE_DISABLE_LIBRARY_RESP, m_libraryId,
                          enable ? 1 : 0);
}

int KXMMlibInfo::enableLibrary() { return enableDisableLibrary(true); }

int KXMMlibInfo::disableLibrary() { return enableDisableLibrary(false); }

int KXMMlibInfo::changeDefaultSpareGroup(int spareGroupId) {
    // Written out instead of using libraryRequest, which has no copy step in which the mark could
    // be cleared.
    KXMMExchange ex(*this, MM_CHANGE_DEF_GRP_REQ, MM_CHANGE_DEF_GRP_RESP);
    ex.req.libraryId = m_libraryId;
    ex.req.value = spareGroupId;
    // Once the service has the request, the cached record may name the old group: it is read again.
    return ex.runCopyingFirst([&] { m_recordLoaded = false; });
}

int KXMMlibInfo::resetLibrary() {
    return libraryRequest(*this, MM_RESET_LIBRARY_REQ, MM_RESET_LIBRARY_RESP, m_libraryId);
}

int KXMMlibInfo::setFullInventorySchedule() {
    return libraryRequest(*this, MM_SCHEDULE_LIBRARY_INVENTORY_REQ, MM_SCHEDULE_LIBRARY_INVENTORY_RESP, m_libraryId);
}

// Works on the library passed in, not on m_libraryId, and leaves the object's own id and cache as
// they are.
int KXMMlibInfo::recoverStuckTapesForLibrary(int libraryId) {
    KXMMExchange ex(*this, MM_RECOVER_STUCK_TAPES_REQ, MM_RECOVER_STUCK_TAPES_RESP);
    ex.req.libraryId = libraryId;
    return ex.run();
}
