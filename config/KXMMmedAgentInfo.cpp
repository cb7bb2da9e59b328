/*
 * Keeps one media agent's record in the object and sends the requests that change that agent or
 * make it act. The getters go through ensureLoaded, which calls getMediaAgentInfo until a load
 * succeeds and afterwards answers from the members; setMediaAgentName drops the record so that the
 * next getter loads again. The update requests do not reload it, so a caller who wants fresh
 * values calls getMediaAgentInfo directly. The attribute setters share a pair of masks, which
 * setAttributeFlag fills and updateMediaAgentAttribute sends. Requests are built in a local
 * exchange, after any argument checks, and refused arguments or failed copies give -1 without
 * sending.
 */
#include "config/KXMMmedAgentInfo.h"

#include <cstring>
#include <memory>

#include "platform/KXPlatformInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/KXMMXml.h"
#include "session/KXMMXmlField.h"

namespace {

// The detail query's field, and its reply's (only read: their tags go unused).
constexpr XmlField MA_DETAILS_ID{VazerUvadavi::MM_GET_MA_DETAILS_REQ_FIELDS_TAG, 1, 1, 0x253646};
// Checked before the value field is used: anything but 0 here makes getMediaAgentDetails fail.
constexpr XmlField MA_DETAILS_ERROR{VazerUvadavi::MM_GET_MA_DETAILS_RESP_TAG, 1, 1, 0x9cb015};
constexpr XmlField MA_DETAILS_VALUE{VazerUvadavi::MM_GET_MA_DETAILS_RESP_TAG, 2, 2, 0x77141c};

// Bits of the media agent's attribute field.
constexpr int MA_ATTR_AUTO_SCAN = 0x1;
// Each attribute that has a setter is a single bit, because setAttributeFlag places it whole in
// either the set mask or the clear mask.
constexpr int MA_ATTR_USE_NATIVE_DRIVER = 0x2;
constexpr int MA_ATTR_MARK_DRIVE_INACCESSIBLE = 0x4;
constexpr int MA_ATTR_AUTO_DETECT_WORM = 0x8;
constexpr int MA_ATTR_LIBRARY_SERVER = 0x1000;
// What a core-only media agent with CRC checking counts as.
constexpr int MA_ATTR_CORE_ONLY = 0x300;

// These are string literals, so the pointer that getStatus returns stays valid for the life of the
// program and must not be freed.
constexpr const char* STATUS_ONLINE = "Online";
constexpr const char* STATUS_OFFLINE = "Offline";
constexpr const char* STATUS_UNKNOWN = "Unknown";

}  // namespace

// ---- construction and the loaded record ----

KXMMmedAgentInfo::KXMMmedAgentInfo(const char* mediaAgentName, MLMMessageInstance* session) : KXMMbase(session) {
    // The client id -1 means not known. Tests for a known id use "below 1", so 0 counts as unknown
    // as well.
    initFields(mediaAgentName, -1);
}

KXMMmedAgentInfo::KXMMmedAgentInfo(const char* mediaAgentName, int platformType) : KXMMbase(platformType) {
    initFields(mediaAgentName, -1);
}

KXMMmedAgentInfo::KXMMmedAgentInfo(int clientId, char* mediaAgentName, int platformType) : KXMMbase(platformType) {
    // With a positive id, updateMediaAgentInfo and setIndexCacheInfo identify the agent by the id
    // and leave the name out.
    initFields(mediaAgentName, clientId);
}

KXMMmedAgentInfo::KXMMmedAgentInfo(const char* mediaAgentName, int platformType, int contextId)
    : KXMMbase(platformType, static_cast<long long>(contextId)) {
    initFields(mediaAgentName, -1);
}

// Starts with neither a name nor an id; setMediaAgentName can supply the name later, and
// setMediaAgentAsLibraryServer the id.
KXMMmedAgentInfo::KXMMmedAgentInfo(int platformType) : KXMMbase(platformType) { initFields(nullptr, -1); }

// Shared by all constructors, so a new member needs its starting value here. With m_loaded false,
// the first getter triggers a load.
void KXMMmedAgentInfo::initFields(const char* mediaAgentName, int clientId) {
    copyField(m_mediaAgentName, mediaAgentName);
    m_clientId = clientId;
    m_numLibraries = -1;
    m_status = 0;
    m_softState = 0;
    m_hostType = -1;
    std::memset(&m_indexCache, 0, sizeof(m_indexCache));
    m_hostAttribute = 0;
    m_attributeSet = 0;
    m_attributeClear = 0;
    m_loaded = false;
}

// The old client id has to go with the old name, because a positive id would take precedence in
// updateMediaAgentInfo and address the previous agent. The attribute masks are kept.
void KXMMmedAgentInfo::setMediaAgentName(const char* mediaAgentName) {
    copyField(m_mediaAgentName, mediaAgentName);
    m_clientId = -1;
    m_numLibraries = -1;
    m_status = 0;
    m_softState = 0;
    m_hostType = 0;
    std::memset(&m_indexCache, 0, sizeof(m_indexCache));
    m_loaded = false;
}

// Loads anew on every call, even when a record is already held; the getters avoid that through
// ensureLoaded.
int KXMMmedAgentInfo::getMediaAgentInfo() {
    // A media agent with only the core package answers for itself when it checks CRCs.
    KXPlatformInfo platform;
    if (platform.IsCoreMAInstalled() && !platform.IsFullMAInstalled()) {
        // Starts at 1, so CRC checking counts as on if getNumber leaves the variable unchanged.
        unsigned long enableCrc = 1;
        platform.getNumber("MediaAgent", "StorageAcceleratorEnableCRC", &enableCrc);
        if (enableCrc != 0) {
            // Replaces the whole attribute value with 0x300, which contains none of the single
            // bits named above. The other members keep what they held: on a new object
            // getNumLibraries then gives -1 and getStatus "Offline", although the record counts as
            // loaded.
            m_hostAttribute = MA_ATTR_CORE_ONLY;
            m_loaded = true;
            return 0;
        }
    }

    // Cleared before the first step that can fail, so that a failed reload does not leave the
    // older record marked as loaded.
    m_loaded = false;
    std::unique_ptr<char[]> name;
    // An empty name is not copied. The pointer stays null and the request then relies on the
    // client id.
    if (m_mediaAgentName[0] != '\0' && !dupText(*this, m_mediaAgentName, name, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_MED_AGENT_INFO_REQ, MM_GET_MED_AGENT_INFO_RESP);
    ex.req.clientId = m_clientId;
    ex.req.mediaAgentName = name.get();
    // The values are taken before the header is checked; a service error leaves them in the object
    // but the record not loaded.
    const int result = ex.runCopyingFirst([&] {
        m_numLibraries = ex.resp.numLibraries;
        m_status = ex.resp.status;
        m_softState = ex.resp.softState;
        m_hostType = ex.resp.hostType;
        m_hostAttribute = ex.resp.hostAttribute;
        // The service's id replaces the object's own. An object created with a name alone holds -1
        // before the load; if the reply says 42, updateMediaAgentInfo sends 42 and no name from
        // then on.
        m_clientId = ex.resp.clientId;
        m_indexCache = ex.resp.indexCache;
        // Must follow the assignment above, which would overwrite terminators set earlier with the
        // received bytes.
        terminateFields(m_indexCache, &IndexCacheInfo::text1, &IndexCacheInfo::text2, &IndexCacheInfo::text3);
    });
    m_loaded = result == 0;
    return result;
}

// The request is skipped once a record is loaded. A failed load is not remembered, so each later
// getter call tries again.
bool KXMMmedAgentInfo::ensureLoaded() { return m_loaded || getMediaAgentInfo() == 0; }

int KXMMmedAgentInfo::getNumLibraries() { return ensureLoaded() ? m_numLibraries : -1; }

// Every nonzero status counts as online, and "Unknown" is returned only when the load failed.
const char* KXMMmedAgentInfo::getStatus() {
    if (!ensureLoaded()) {
        return STATUS_UNKNOWN;
    }
    return m_status != 0 ? STATUS_ONLINE : STATUS_OFFLINE;
}

int KXMMmedAgentInfo::getSoftstate() { return ensureLoaded() ? m_softState : 0; }
int KXMMmedAgentInfo::getHostType() { return ensureLoaded() ? m_hostType : -1; }
int KXMMmedAgentInfo::getHostAttribute() { return ensureLoaded() ? m_hostAttribute : -1; }
// Loads the record even when a constructor was given an id, so the result is not simply that
// argument.
int KXMMmedAgentInfo::getHostClientId() { return ensureLoaded() ? m_clientId : -1; }

int KXMMmedAgentInfo::getIndexCacheInfo(IndexCacheInfo& info) {
    if (!ensureLoaded()) {
        return -1;
    }
    info = m_indexCache;
    return 0;
}

// ---- library install and uninstall ----

int KXMMmedAgentInfo::installLibrary2(MMLibraryParams2* params, MMInstallLibResponse_t& result) {
    if (params == nullptr) {
        refuseArgument("installLibrary2", "the parameters are null");
        return -1;
    }
    KXMMExchange ex(*this, MM_INSTALL_LIBRARY2_REQ, MM_INSTALL_LIBRARY2_RESP);
    // Field by field, each text bounded by its field; the int at offset 3264 is not passed on.
    const MMLibraryParams2& s = *params;
    // Refers to the parameters inside the exchange's request, so the assignments below fill the
    // message itself.
    MMLibraryParams2& d = ex.req.params;
    d.field1 = s.field1;
    copyField(d.field2, s.field2);
    copyField(d.field3, s.field3);
    copyField(d.field4, s.field4);
    copyField(d.field5, s.field5);
    copyField(d.field6, s.field6);
    copyField(d.field7, s.field7);
    copyField(d.field8, s.field8);
    copyField(d.field9, s.field9);
    copyField(d.field10, s.field10);
    d.field11 = s.field11;
    copyField(d.field12, s.field12);
    d.field13 = s.field13;
    d.field14 = s.field14;
    d.field15 = s.field15;
    d.field16 = s.field16;
    copyField(d.field17, s.field17);
    copyField(d.field18, s.field18);
    d.field19 = s.field19;
    copyField(d.field20, s.field20);
    copyField(d.field21, s.field21);
    copyField(d.field22, s.field22);
    copyField(d.field23, s.field23);
    d.field25 = s.field25;
    copyField(d.field26, s.field26);
    // The result is filled before the reply's header is checked, so it may hold values even when
    // the call fails. Callers should use it only after a return of 0.
    return ex.runCopyingFirst([&] {
        result.value1 = ex.resp.value1;
        result.value2 = ex.resp.value2;
        copyField(result.text1, ex.resp.text1);
        copyField(result.text2, ex.resp.text2);
    });
}

// The copy is made before the exchange exists, so a failure sends nothing. The request points into
// nameCopy, which must outlive run.
int KXMMmedAgentInfo::uninstallLibrary(int id, const char* name) {
    std::unique_ptr<char[]> nameCopy;
    if (!dupText(*this, name, nameCopy, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_UNINSTALL_LIBRARY_REQ, MM_UNINSTALL_LIBRARY_RESP);
    ex.req.id = id;
    ex.req.name = nameCopy.get();
    return ex.run();
}

// ---- enabling, identification, index cache ----

int KXMMmedAgentInfo::updateMediaAgentInfo(int enabled) {
    // A known client id identifies the media agent; the name is sent only without one.
    std::unique_ptr<char[]> name;
    // With id 42 the first test ends the condition and the name stays null. With id -1 and a
    // non-empty name the copy is made; with id -1 and an empty name the request carries -1 and a
    // null name.
    if (m_clientId < 1 && m_mediaAgentName[0] != '\0' &&
        !dupText(*this, m_mediaAgentName, name, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_UPDATE_MA_INFO_REQ, MM_UPDATE_MA_INFO_RESP);
    ex.req.clientId = m_clientId;
    ex.req.mediaAgentName = name.get();
    ex.req.enabled = enabled;
    return ex.run();
}

// Neither call changes m_status, so getStatus on a loaded object answers as before until
// getMediaAgentInfo runs again.
int KXMMmedAgentInfo::enableMediaAgent() { return updateMediaAgentInfo(1); }
int KXMMmedAgentInfo::disableMediaAgent() { return updateMediaAgentInfo(0); }

int KXMMmedAgentInfo::getSystemOSId(unsigned long& osId1, unsigned long& osId2) {
    // Both outputs are zeroed first, so they have defined values when the name copy fails.
    osId1 = 0;
    osId2 = 0;
    std::unique_ptr<char[]> name;
    if (!dupText(*this, m_mediaAgentName, name, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_MA_PLATFORM_REQ, MM_GET_MA_PLATFORM_RESP);
    ex.req.clientId = m_clientId;
    ex.req.mediaAgentName = name.get();
    // The ids are stored before the header is checked, so after a failed call they are not
    // necessarily 0.
    return ex.runCopyingFirst([&] {
        osId1 = static_cast<unsigned long>(static_cast<long>(ex.resp.osId1));
        osId2 = static_cast<unsigned long>(static_cast<long>(ex.resp.osId2));
    });
}

// Changes the service's settings but not m_indexCache. On a loaded object getIndexCacheInfo keeps
// returning the earlier values until the record is loaded again.
int KXMMmedAgentInfo::setIndexCacheInfo(IndexCacheInfo& info) {
    KXMMExchange ex(*this, MM_SET_INDEX_CACHE_INFO_REQ, MM_SET_INDEX_CACHE_INFO_RESP);
    ex.req.clientId = m_clientId;
    if (m_clientId < 1) {
        // This request holds the name in a field of its own, so no separate copy has to be made or
        // kept alive.
        copyField(ex.req.mediaAgentName, m_mediaAgentName);
    }
    ex.req.indexCache = info;
    return ex.run();
}

// ---- attributes ----

int KXMMmedAgentInfo::updateMediaAgentAttribute(int value) {
    KXMMExchange ex(*this, MM_UPDATE_MA_ATTRIBUTE_REQ, MM_UPDATE_MA_ATTRIBUTE_RESP);
    ex.req.clientId = m_clientId;
    // The masks are not reset after sending, so calling this method directly repeats the last
    // setter's change with a new value. On a new object both are 0 and no bit is named.
    ex.req.attributeSet = m_attributeSet;
    ex.req.attributeClear = m_attributeClear;
    // All negative values are sent as -1: -7 becomes -1, while 0 and 5 go out unchanged.
    ex.req.value = value < 0 ? -1 : value;
    return ex.run();
}

// Both masks are assigned, not combined with earlier ones, so each request changes one attribute.
// For bit 0x4, on gives set 0x4 and clear 0; off gives set 0 and clear 0x4.
int KXMMmedAgentInfo::setAttributeFlag(int bit, bool on, int value) {
    m_attributeSet = on ? bit : 0;
    m_attributeClear = on ? 0 : bit;
    return updateMediaAgentAttribute(value);
}

// Passes the caller's value along with the bit; the other attribute setters send -1 in its place.
int KXMMmedAgentInfo::setMediaAgentAutoScan(bool on, int value) {
    return setAttributeFlag(MA_ATTR_AUTO_SCAN, on, value);
}

int KXMMmedAgentInfo::setMediaAgentUseNativeDriver(bool on) {
    return setAttributeFlag(MA_ATTR_USE_NATIVE_DRIVER, on, -1);
}

int KXMMmedAgentInfo::setMediaAgentMarkDriveInaccessibleOnError(bool on) {
    return setAttributeFlag(MA_ATTR_MARK_DRIVE_INACCESSIBLE, on, -1);
}

int KXMMmedAgentInfo::setMediaAgentAutoDetectWORMMedia(bool on) {
    return setAttributeFlag(MA_ATTR_AUTO_DETECT_WORM, on, -1);
}

int KXMMmedAgentInfo::setMediaAgentAsLibraryServer(unsigned long clientId, bool on) {
    // Has to come first, because updateMediaAgentAttribute reads the id from the member. The name
    // and m_loaded stay as they are, so getHostClientId on a loaded object returns this id.
    m_clientId = static_cast<int32_t>(clientId);
    return setAttributeFlag(MA_ATTR_LIBRARY_SERVER, on, -1);
}

// ---- drive and device detection ----

bool KXMMmedAgentInfo::refuseHost(const char* operation, int hostId, const char* hostName) {
    // Returns true when the call must stop. One identification is enough: id 0 with a name passes,
    // and so does id 5 with a null name.
    if (hostId < 1 && hostName == nullptr) {
        event().debug("No Host Id or Name provided");
        refuseArgument(operation, "neither a host id nor a host name is given");
        return true;
    }
    return false;
}

namespace {
// Used for both drive detection and the OS scan, whose messages share this record type.
void fillHost(MMDetectStdAlnDrivesReq& req, int hostId, const char* hostName) {
    req.hostId = hostId;
    copyField(req.hostName, hostName);
}
}  // namespace

int KXMMmedAgentInfo::detectStdAlnDrives(int hostId, const char* hostName) {
    if (refuseHost("detectStdAlnDrives", hostId, hostName)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_DETECT_STDALN_DRIVES_REQ, MM_DETECT_STDALN_DRIVES_RESP);
    fillHost(ex.req, hostId, hostName);
    return ex.run();
}

// Takes the same arguments as detectStdAlnDrives but reads no reply, so the result says nothing
// about what the scan found.
int KXMMmedAgentInfo::PerformOSScanForNewDevices(int hostId, const char* hostName) {
    if (refuseHost("PerformOSScanForNewDevices", hostId, hostName)) {
        return -1;
    }
    KXMMOneWay ow(*this, MM_OS_SCAN_REQ, SessionLock::None);
    ow.stamp();
    fillHost(ow.rec, hostId, hostName);
    return ow.send();
}

int KXMMmedAgentInfo::PerformOSScanForNewDevicesResponse(MmStatus status) {
    // The answer carries no stamped header: only the status.
    KXMMOneWay ow(*this, MM_OS_SCAN_RESP, SessionLock::Take);
    ow.rec.status = status;
    return ow.send();
}

// Accepts only an id, so a host known by name alone cannot be addressed through this call.
int KXMMmedAgentInfo::detectDeviceOnMA(int hostId) {
    if (hostId < 1) {
        event().debug("No Host Id provided");
        refuseArgument("detectDeviceOnMA", "the host id is not positive");
        return -1;
    }
    KXMMExchange ex(*this, MM_DETECT_DEVICE_ON_MA_REQ, MM_DETECT_DEVICE_ON_MA_RESP);
    ex.req.hostId = hostId;
    return ex.run();
}

// ---- search-server reports ----

template <class Info, class Req>
int KXMMmedAgentInfo::sendCoreInfo(const char* operation, const Info& info, MMMessage<Req> requestType,
                                   MMMessage<MMUpdateMASearchServerCoreInfoResp> responseType) {
    // One positive id is enough: core id 0 with client id 7 is sent, 0 with 0 is refused. The
    // template expects both members in each Info type.
    if (info.coreId < 1 && info.clientId < 1) {
        event().debug("No search server core Id or client Id provided.");
        refuseArgument(operation, "neither the core id nor the client id is positive");
        return -1;
    }
    KXMMExchange ex(*this, requestType, responseType);
    // The structure is assigned whole, so pairing an info version with the request type of an
    // incompatible one fails to compile.
    ex.req.info = info;
    return ex.run();
}

int KXMMmedAgentInfo::updateSearchServerCoreInfo(SearchServerCoreCollectionInfo& info) {
    return sendCoreInfo("updateSearchServerCoreInfo", info, MM_SEARCH_SERVER_CORE_INFO_REQ,
                        MM_SEARCH_SERVER_CORE_INFO_RESP);
}

int KXMMmedAgentInfo::updateSearchServerCoreInfoV2(SearchServerCoreCollectionInfoV2& info) {
    return sendCoreInfo("updateSearchServerCoreInfoV2", info, MM_SEARCH_SERVER_CORE_INFO_V2_REQ,
                        MM_SEARCH_SERVER_CORE_INFO_V2_RESP);
}

int KXMMmedAgentInfo::updateSearchServerCoreInfoV3(SearchServerCoreCollectionInfoV3& info) {
    return sendCoreInfo("updateSearchServerCoreInfoV3", info, MM_SEARCH_SERVER_CORE_INFO_V3_REQ,
                        MM_SEARCH_SERVER_CORE_INFO_V3_RESP);
}

int KXMMmedAgentInfo::updateSearchServerHealthInfo(SearchServerHealthInfo& info) {
    // An empty list is treated as a refused argument, so the caller gets -1 and not 0 when there
    // was nothing to report.
    if (info.stats.count == 0) {
        event().debug("Search server stats list is empty.Not sending request to server");
        refuseArgument("updateSearchServerHealthInfo", "the stats list is empty");
        return -1;
    }
    KXMMExchange ex(*this, MM_SEARCH_SERVER_HEALTH_REQ, MM_SEARCH_SERVER_HEALTH_RESP);
    ex.req.info = info;
    return ex.run();
}

// ---- the detail query over XML ----

int KXMMmedAgentInfo::getMediaAgentDetails(int mediaAgentId, int& value) {
    using namespace VazerUvadavi;
    MMGetMADetailsReq request;
    // The agent is identified by the argument, not by this object's name or client id. If the
    // request cannot be built, nothing is sent.
    if (!buildXmlRequest(*this, [&] { writeInt64(request, MA_DETAILS_ID, mediaAgentId); })) {
        return -1;
    }
    KXMMXmlExchange ex(*this, request, MM_GET_MA_DETAILS_RESP_TAG);
    // The order matters: the reply is read only after run has succeeded. A nonzero error field is
    // turned into a plain -1, so its number does not reach the caller.
    if (ex.run() != 0 || readInt32(ex.reply(), MA_DETAILS_ERROR) != 0) {
        return -1;
    }
    value = readInt32(ex.reply(), MA_DETAILS_VALUE);
    return 0;
}
