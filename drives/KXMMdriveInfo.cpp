/*
 * Holds a local picture of one drive and passes changes to the service. getDriveInfo loads the
 * drive record with its formats, while the control paths are fetched when an accessor first needs
 * them and are then looked up by key. Error counts gather in m_pendingCounters and leave in one
 * message, sent by incrDriveDataCounters directly or through flushCounters when the drive id
 * changes or the object ends. The setters and state calls go through sendToService and do not
 * alter the held record, which shows a change only after the next load. The drive lists and XML
 * calls work on the caller's data alone.
 */
#include "drives/KXMMdriveInfo.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "drives/KXMMdcpInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMScsiAddress.h"
#include "session/KXMMTexts.h"
#include "session/KXMMXml.h"

// ---- construction ----

KXMMdriveInfo::KXMMdriveInfo(int driveId, MLMMessageInstance* session)
    : KXMMbase(session), m_driveId(driveId), m_givenSession(session) {
    // The session is remembered as well as given to the base, because getDcpInfo later builds its
    // path object on the same one.
    initValues();
}

KXMMdriveInfo::KXMMdriveInfo(int driveId, int platformType)
    : KXMMbase(platformType), m_driveId(driveId), m_givenPlatformType(platformType) {
    // With no session given, the platform type is what getDcpInfo uses to build a path object with
    // a session of its own.
    initValues();
}

KXMMdriveInfo::KXMMdriveInfo(int driveId, int platformType, long long contextId)
    : KXMMbase(platformType, contextId), m_driveId(driveId), m_givenPlatformType(platformType) {
    initValues();
}

KXMMdriveInfo::KXMMdriveInfo(int platformType) : KXMMbase(platformType), m_givenPlatformType(platformType) {
    initValues();
}

// The held arrays release what the object still holds when they go.
KXMMdriveInfo::~KXMMdriveInfo() {
    // Runs in the destructor body, while the members and the base that the exchange needs still
    // exist. A destructor must not let an exception out, as that would end the program, hence the
    // wrapper.
    inDestructor("KXMMdriveInfo::~KXMMdriveInfo", "Flushing the drive counters", "the counts not sent are dropped",
                 [this] { flushCounters(); });
}

void KXMMdriveInfo::setDriveId(int driveId) {
    // Must come first: the message carries m_driveId, and initValues below zeroes the counts. With
    // 3 errors pending for drive 7, setDriveId(9) sends the 3 under 7 and starts 9 from zero. If
    // the flush fails, those counts are lost.
    flushCounters();
    // initValues alone would spare a format array that a caller has taken. Here it goes too, so
    // pointers from getRecordingFormats are dead after a change of drive.
    releaseArrays();
    m_driveId = driveId;
    initValues();
}

// Releases the format arrays, those a caller took included, and the control paths.
void KXMMdriveInfo::releaseArrays() {
    m_formats.clear();
    m_dcpList.clear();
}

// Puts the object back to "nothing loaded" and leaves m_driveId alone. Pending counts are thrown
// away, not sent, so a caller that wants them kept must flush first, as setDriveId does.
void KXMMdriveInfo::initValues() {
    m_recordLoaded = false;
    m_countersDirty = false;
    m_dcpList.clear();
    m_mediaId = -1;
    m_driveNumber = -1;
    // The arrays may differ in size: each decays to a char pointer, and clearing the first byte is
    // enough to make a text empty.
    for (char* text : {m_driveName, m_driveAliasName, m_libraryName, m_libraryAliasName, m_manufacturer, m_model,
                       m_description, m_scsiAddress, m_serialNumber, m_accessPath, m_GUID, m_privateData, m_WWN}) {
        text[0] = '\0';
    }
    m_numFormats = 0;
    m_numThresholds = 0;
    m_offlineReason = 0;
    // A format array a caller took stays valid; one nobody took is released.
    m_formats.drop();
    m_broken = false;
    m_enabled = false;
    m_softState = false;
    m_cleaningRequired = false;
    std::memset(m_pendingCounters, 0, sizeof m_pendingCounters);
}

// ---- the drive record ----

int KXMMdriveInfo::getDriveInfo(int passThrough) {
    // Cleared before the request, so a reload that fails does not leave the object marked as
    // loaded from an earlier call.
    m_recordLoaded = false;
    KXMMExchange ex(*this, MM_GET_DRIVE_INFO_REQ, MM_GET_DRIVE_INFO_RESP, kShortCut);
    ex.req.driveId = m_driveId;
    ex.req.passThrough = passThrough;
    // The record is taken before its header is looked at.
    const int result = ex.runCopyingFirst([&] {
        // After a service error the fields already hold what the reply carried, while
        // m_recordLoaded stays false. The flag, not the field contents, tells whether the load
        // succeeded.
        takeRecord(ex.resp);
        // The formats replace the held array.
        m_numFormats = listCount(ex.resp.formats);
        return m_formats.copyAnswer(
            *this, ex.resp.formats,
            [](MMSRecordFormats& d, const MMSRecordFormats& s) {
                d.formatId = s.formatId;
                copyField(d.formatName, s.formatName);
            },
            NoMemory::EventAndError);
    });
    if (result != 0) {
        // The formats of a failed load are not kept.
        m_formats.drop();
        return result;
    }
    // Set last, once the exchange, the header and the format copy have all passed.
    m_recordLoaded = true;
    return 0;
}

// Copies the reply into the object's own fields, because the response belongs to the exchange and
// goes with it. Texts are cut to their fields, and flags become true for any nonzero number, so 2
// counts as true just like 1.
void KXMMdriveInfo::takeRecord(const MMGetDriveInfoResp& r) {
    m_mediaId = r.mediaId;
    copyField(m_driveName, r.driveName);
    copyField(m_driveAliasName, r.driveAliasName);
    // These two records are assigned whole, unlike the texts around them, so their embedded names
    // need terminating afterwards.
    m_counters = r.counters;
    m_thresholds = r.thresholds;
    // The drive-type names are handed out as texts: keep them within their fields.
    terminateFields(m_counters, &MMSdriveThresholds::driveTypeName);
    terminateFields(m_thresholds, &MMSdriveThresholds::driveTypeName);
    copyField(m_libraryName, r.libraryName);
    copyField(m_libraryAliasName, r.libraryAliasName);
    copyField(m_manufacturer, r.manufacturer);
    copyField(m_model, r.model);
    copyField(m_description, r.description);
    copyField(m_serialNumber, r.serialNumber);
    copyField(m_WWN, r.WWN);
    copyField(m_scsiAddress, r.scsiAddress);
    copyField(m_accessPath, r.accessPath);
    m_driveNumber = r.driveNumber;
    m_broken = r.broken != 0;
    m_enabled = r.enabled != 0;
    m_cleaningRequired = r.cleaningRequired != 0;
    m_softState = r.softState != 0;
    m_offlineReason = r.offlineReason;
    copyField(m_GUID, r.GUID);
    m_attribute = r.attribute;
    copyField(m_privateData, r.privateData);
    m_occupied = r.occupied != 0;
}

// Gives m_formats the means to load, a getDriveInfo call with pass-through -1, which refreshes the
// whole drive record and not just the formats. The caller returns the array with
// deleteRecordingFormats.
MMSRecordFormats* KXMMdriveInfo::getRecordingFormats() {
    int count = 0;
    return m_formats.handOut(*this, count, NoMemory::EventAndError, [this] { return getDriveInfo(-1); });
}

// Goes through m_formats rather than a plain delete[], since the object keeps track of whether the
// array is in a caller's hands.
void KXMMdriveInfo::deleteRecordingFormats(MMSRecordFormats* formats) { m_formats.giveBack(formats); }

// ---- SCSI address texts ----

namespace {

// The drive's port field is 32 bytes: at most 31 characters and the terminator.
constexpr size_t kPortMax = 31;

}  // namespace

void KXMMdriveInfo::ParseScsiAddress(const char* address, int& busWithoutPort, char* port, int& bus, int& target,
                                     int& lun) {
    // The caller's port buffer needs 32 bytes: up to 31 characters and the terminator.
    parseScsiAddressText(address, kPortMax, busWithoutPort, port, bus, target, lun);
}

// Writes the address as readable text. The output must have room for SCSI_ADDRESS_TEXT_SIZE bytes;
// a null output is ignored.
void KXMMdriveInfo::ConvertScsiAddress(const char* address, char* output) {
    if (output == nullptr) {
        return;
    }
    char port[kPortMax + 1];
    int busWithoutPort = 0, bus = 0, target = 0, lun = 0;
    ParseScsiAddress(address, busWithoutPort, port, bus, target, lun);
    // All four parts are needed. Port "2", bus 0, target 4 and LUN 1 give "Port: 2, Bus: 0, Target
    // ID: 4, LUN: 1"; an empty port or one negative number gives "N/A". busWithoutPort is not
    // consulted, so an address without a port also ends as "N/A".
    if (port[0] != '\0' && bus >= 0 && target >= 0 && lun >= 0) {
        std::snprintf(output, SCSI_ADDRESS_TEXT_SIZE, "Port: %s, Bus: %d, Target ID: %d, LUN: %d", port, bus, target,
                      lun);
    } else {
        std::strcpy(output, "N/A");
    }
}

// ---- drive control paths ----

int KXMMdriveInfo::getDcpInfo() {
    // The old list goes first, so a failed fetch leaves no list rather than that of an earlier
    // time. The result is 0 either way; callers look at m_dcpList to see whether there are paths.
    m_dcpList.clear();
    // A path object on the drive's own session, or on a session of its own for this one call. The
    // path class hands out its entries with their texts within their fields.
    auto fetch = [this](KXMMdcpInfo& paths) {
        int count = 0;
        MMDcpInfo2* list = paths.getDcpListByDrive(m_driveId, count);
        // m_dcpList takes over the array here. The path object keeps no hold on it and can end
        // right after the fetch.
        m_dcpList.replace(list, count);
    };
    // A path object that cannot be built (its session or event object cannot be allocated) is a list
    // that cannot be fetched: no error, the event alone, and the accessors fetch again next time.
    (void)buildWithoutThrowing(*this, NoMemory::EventOnly, [&] {
        if (m_givenSession != nullptr) {
            KXMMdcpInfo paths(m_givenSession);
            fetch(paths);
        } else {
            KXMMdcpInfo paths(static_cast<int>(m_givenPlatformType));
            fetch(paths);
        }
    });
    return 0;
}

// Finds the position of the first entry whose key matches, or -1. The argument is the entry's key,
// not its place in the list, and with duplicate keys the earlier entry wins.
int KXMMdriveInfo::GetDcpListIndex(int key) const {
    const MMDcpInfo2* paths = m_dcpList.items();
    for (int i = 0; paths != nullptr && i < m_dcpList.count(); ++i) {
        if (paths[i].key == key) {
            return i;
        }
    }
    return -1;
}

// Fetches only when no list is held: a key missing from a held list gives null without asking the
// service again. The pointer leads into m_dcpList and is dead once getDcpInfo or setDriveId
// replaces or clears the list.
const MMDcpInfo2* KXMMdriveInfo::dcpEntry(int key) {
    if (m_dcpList.items() == nullptr) {
        getDcpInfo();
    }
    int index = GetDcpListIndex(key);
    return index < 0 ? nullptr : &m_dcpList.items()[index];
}

int KXMMdriveInfo::getdriveControllerId(int key) {
    const MMDcpInfo2* e = dcpEntry(key);
    return e ? e->dcpId : -1;
}

// Points straight into the held list, so the text lasts only as long as the list does. An unknown
// key gives null here, whereas the three text accessors below give an empty text.
const char* KXMMdriveInfo::getDcpName(int key) {
    const MMDcpInfo2* e = dcpEntry(key);
    return e ? e->dcpName : nullptr;
}

// The condition groups as (e && e->online != 0), so an unknown key reads as not online, the same
// as a path that is offline.
int KXMMdriveInfo::getDcpOnline(int key) {
    const MMDcpInfo2* e = dcpEntry(key);
    return e && e->online != 0 ? 1 : 0;
}

// The text is copied into m_scsiAddress, the member that getDriveInfo also fills, so the drive
// record's address is replaced, or emptied for an unknown key. A second call changes what the
// first result shows: after keys 1 and 2, both pointers read the address of 2.
const char* KXMMdriveInfo::getScsiID(int key) {
    const MMDcpInfo2* e = dcpEntry(key);
    copyField(m_scsiAddress, e ? e->scsiAddress : "");
    return m_scsiAddress;
}

// Works through the shared member m_accessPath, with the same effect on the record's access path
// and on earlier results.
const char* KXMMdriveInfo::getAccessPath(int key) {
    const MMDcpInfo2* e = dcpEntry(key);
    copyField(m_accessPath, e ? e->accessPath : "");
    return m_accessPath;
}

const char* KXMMdriveInfo::getHost(int key) {
    const MMDcpInfo2* e = dcpEntry(key);
    copyField(m_host, e ? e->hostName : "");
    return m_host;
}

// Looks up a path's address and splits it. The numbers are returned, but the port goes into
// m_scsiPort, so the port read afterwards is that of the key parsed last. Through getScsiID the
// call also overwrites m_scsiAddress.
KXMMdriveInfo::ScsiNumbers KXMMdriveInfo::parseDcpAddress(int key) {
    // With no list held, the list is asked for here and, when still none, once more by getScsiID.
    if (m_dcpList.items() == nullptr) {
        getDcpInfo();
    }
    char address[32];
    copyField(address, getScsiID(key));
    ScsiNumbers n;
    ParseScsiAddress(address, n.busWithoutPort, m_scsiPort, n.bus, n.target, n.lun);
    return n;
}

const char* KXMMdriveInfo::getScsiPort(int key) {
    (void)parseDcpAddress(key);  // the port is the object's member; the numbers are not asked for
    return m_scsiPort;
}

int KXMMdriveInfo::getScsiBus(int key) {
    // Must run before the next line, which tests the port this call leaves in m_scsiPort.
    const ScsiNumbers n = parseDcpAddress(key);
    // The parser gives two bus readings, and the port decides which applies: busWithoutPort when
    // the address has no port, bus when it has one.
    return m_scsiPort[0] == '\0' ? n.busWithoutPort : n.bus;
}

int KXMMdriveInfo::getScsiTarget(int key) { return parseDcpAddress(key).target; }

int KXMMdriveInfo::getScsiLun(int key) { return parseDcpAddress(key).lun; }

// Takes no key: the type of the first path in the list stands for the drive. Without any path the
// result is -1.
int KXMMdriveInfo::getDcpType() {
    if (m_dcpList.items() == nullptr) {
        getDcpInfo();
    }
    return m_dcpList.items() != nullptr ? m_dcpList.items()[0].dcpType : -1;
}

// ---- states and error counters ----

// The standard exchange of a request and its response, each the record its message carries.
template <class Req, class Resp, class Fill>
int KXMMdriveInfo::sendToService(MMMessage<Req> requestType, MMMessage<Resp> responseType, Fill fill) {
    // Common route of the plain calls: the exchange is built, the caller's lambda fills the
    // request, then it is sent and its header checked. Each lambda names its record type, so
    // pairing it with a message that carries another record does not compile.
    KXMMExchange ex(*this, requestType, responseType);
    fill(ex.req);
    return ex.run();
}

// For requests made of just an id and a number. What the id means depends on the caller: the drive
// for the state calls, a control path for the controller calls.
int KXMMdriveInfo::sendIdValue(MMMessage<MMDriveIdValueReq> requestType, MMMessage<MMDriveOpResp> responseType, int id,
                               int value) {
    return sendToService(requestType, responseType, [id, value](MMDriveIdValueReq& q) {
        q.id = id;
        q.value = value;
    });
}

int KXMMdriveInfo::markDriveState(bool online) {
    return sendIdValue(MM_MARK_DRIVE_STATE_REQ, MM_MARK_DRIVE_STATE_RESP, m_driveId, online ? 1 : 0);
}

int KXMMdriveInfo::markDriveStateBroken(bool broken) {
    return sendIdValue(MM_MARK_DRIVE_STATE_BROKEN_REQ, MM_MARK_DRIVE_STATE_BROKEN_RESP, m_driveId, broken ? 1 : 0);
}

// The reason is sent for either state, so a caller setting the state to true still has to choose
// one.
int KXMMdriveInfo::markDriveSoftState(bool state, DriveOfflineReasons reason) {
    return sendToService(MM_SET_DRIVE_SOFT_STATE_REQ, MM_SET_DRIVE_SOFT_STATE_RESP,
                         [this, state, reason](MMSetDriveSoftStateReq& q) {
                             q.driveId = m_driveId;
                             q.softState = state ? 1 : 0;
                             q.offlineReason = reason;
                         });
}

// Counts still pending in this object are not touched, and a later flush adds them at the service
// after the reset. To avoid that, flush before resetting.
int KXMMdriveInfo::resetDriveCounters(bool flag) {
    return sendIdValue(MM_RESET_DRIVE_COUNTERS_REQ, MM_RESET_DRIVE_COUNTERS_RESP, m_driveId, flag ? 1 : 0);
}

int KXMMdriveInfo::resetDrive(int value) {
    return sendIdValue(MM_RESET_DRIVE_REQ, MM_RESET_DRIVE_RESP, m_driveId, value);
}

int KXMMdriveInfo::incrDriveDataCounters() {
    // Stamped (taking a sequence number) even when there is no drive to send for.
    KXMMExchange ex(*this, MM_UPDATE_DRIVE_COUNTERS_REQ, MM_UPDATE_DRIVE_COUNTERS_RESP);
    // Reported as success, so flushCounters logs nothing. The pending counts and the dirty flag
    // stay as they are.
    if (m_driveId < 0) {
        return 0;
    }
    ex.req.driveId = m_driveId;
    // Copies the whole pending array, so the request's counter array must have the same layout and
    // at least the same size.
    std::memcpy(ex.req.counters, m_pendingCounters, sizeof m_pendingCounters);
    // Delivered: the counts are the service's now, whatever its header says.
    return ex.runCopyingFirst([this] {
        std::memset(m_pendingCounters, 0, sizeof m_pendingCounters);
        m_countersDirty = false;
    });
}

void KXMMdriveInfo::flushCounters() {
    // The flag is tested first, so an object that counted nothing sends no message. A failure is
    // only logged, since neither setDriveId nor the destructor could report it.
    if (m_countersDirty && incrDriveDataCounters() != 0) {
        event().debug("Error in updating drive counters.");
    }
}

// Adds n to the pending words firstWord..lastWord (32-bit, wrapping).
int KXMMdriveInfo::addErrors(int n, int firstWord, int lastWord) {
    // Both ends are included, so equal bounds change a single word. The sum is made unsigned
    // because signed overflow is undefined: 2147483647 plus 1 becomes -2147483648 instead.
    for (int i = firstWord; i <= lastWord; ++i) {
        m_pendingCounters[i] =
            static_cast<int32_t>(static_cast<uint32_t>(m_pendingCounters[i]) + static_cast<uint32_t>(n));
    }
    // Set even when n is 0, so such a call still causes a message at the next flush.
    m_countersDirty = true;
    return 0;
}

namespace {
// Positions in the pending array, which is copied unchanged into the request, so renumbering them
// would credit the wrong counter at the service. Each since-clean word must stay directly before
// its lifetime word, as addErrors works on a run of neighbours.
constexpr int kSoftSinceClean = 2;
constexpr int kSoftLifeTime = 3;
constexpr int kHardSinceClean = 4;
constexpr int kHardLifeTime = 5;
}  // namespace

// Counts an error in both totals at once: incrNumSoftErrs(4) adds 4 to words 2 and 3. Calling the
// two single-total methods as well would count the same errors twice.
int KXMMdriveInfo::incrNumSoftErrs(int n) { return addErrors(n, kSoftSinceClean, kSoftLifeTime); }
int KXMMdriveInfo::incrNumSoftErrsSinceClean(int n) { return addErrors(n, kSoftSinceClean, kSoftSinceClean); }
int KXMMdriveInfo::incrNumSoftErrsLifeTime(int n) { return addErrors(n, kSoftLifeTime, kSoftLifeTime); }
// The hard-error counterpart, covering words 4 and 5.
int KXMMdriveInfo::incrNumHardErrs(int n) { return addErrors(n, kHardSinceClean, kHardLifeTime); }
int KXMMdriveInfo::incrNumHardErrsSinceClean(int n) { return addErrors(n, kHardSinceClean, kHardSinceClean); }
int KXMMdriveInfo::incrNumHardErrsLifeTime(int n) { return addErrors(n, kHardLifeTime, kHardLifeTime); }

// ---- lists ----

// The list operations leave the caller's list and count alone when the exchange fails; any later
// failure gives null and 0.

int KXMMdriveInfo::getDriveList(const char* host, MMDriveInfo*& list, int& count) {
    bool failed = false;
    // The request holds a pointer to this copy, not the text itself. Declared before the exchange,
    // the copy outlives it. The flag, not the pointer, is what tells a failed copy.
    std::unique_ptr<char[]> hostCopy(dupText(*this, host, failed, NoMemory::EventAndError));
    if (failed) {
        list = nullptr;
        count = 0;
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_DRIVE_LIST_BY_HOST_REQ, MM_GET_DRIVE_LIST_BY_HOST_RESP, kShortCut);
    ex.req.hostName = hostCopy.get();
    if (ex.exchange() != 0) {
        return -1;
    }
    // From here the caller's old pointer is overwritten, not freed, so an earlier list has to be
    // released before the call.
    list = nullptr;
    count = 0;
    return takeListAnswer(
        *this, ex, ex.resp.drives, list, count,
        [](MMDriveInfo& d, const MMDriveInfo& s) {
            d.driveId = s.driveId;
            copyField(d.text1, s.text1);
            copyField(d.text2, s.text2);
        },
        NoMemory::EventAndError);
}

// The request has no field to fill: the list is not narrowed by host or drive. As in getDriveList,
// an earlier list must be released beforehand.
int KXMMdriveInfo::getDriveListEx(MMDriveInfoEx*& list, int& count) {
    KXMMExchange ex(*this, MM_GET_DRIVE_LIST_EX_REQ, MM_GET_DRIVE_LIST_EX_RESP, kShortCut);
    if (ex.exchange() != 0) {
        return -1;
    }
    list = nullptr;
    count = 0;
    return takeListAnswer(
        *this, ex, ex.resp.drives, list, count,
        [](MMDriveInfoEx& d, const MMDriveInfoEx& s) {
            d.driveId = s.driveId;
            d.value1 = s.value1;
            copyField(d.driveName, s.driveName);
            copyField(d.driveAliasName, s.driveAliasName);
            d.counters = s.counters;
            d.thresholds = s.thresholds;
            // The two counter records were assigned whole, so their names need a terminator; the
            // other texts get theirs from copyField.
            terminateFields(d.counters, &MMSdriveThresholds::driveTypeName);
            terminateFields(d.thresholds, &MMSdriveThresholds::driveTypeName);
            copyField(d.libraryName, s.libraryName);
            copyField(d.libraryAliasName, s.libraryAliasName);
            copyField(d.manufacturer, s.manufacturer);
            copyField(d.model, s.model);
            copyField(d.description, s.description);
            copyField(d.serialNumber, s.serialNumber);
            copyField(d.WWN, s.WWN);
            d.value2 = s.value2;
            // As in takeRecord, any nonzero number from the reply counts as true.
            d.flag1 = s.flag1 != 0;
            d.flag2 = s.flag2 != 0;
            d.flag3 = s.flag3 != 0;
            d.value3 = s.value3;
            d.flag4 = s.flag4 != 0;
            copyField(d.GUID, s.GUID);
            d.value4 = s.value4;
            copyField(d.privateData, s.privateData);
            d.value6 = s.value6;
        },
        NoMemory::EventAndError);
}

// Takes the pointer by reference and nulls it, so a second call does nothing, because delete[] on
// null has no effect.
void KXMMdriveInfo::freeDriveList(MMDriveInfo*& list) {
    delete[] list;
    list = nullptr;
}

// Separate from freeDriveList because delete[] must see the element type the array was created
// with.
void KXMMdriveInfo::freeDriveListEx(MMDriveInfoEx*& list) {
    delete[] list;
    list = nullptr;
}

// ---- setters ----

// A drive id and one text, cut to its field.
template <class Req>
int KXMMdriveInfo::setDriveText(MMMessage<Req> requestType, MMMessage<MMDriveOpResp> responseType, const char* text) {
    // Works for any request record with the members driveId and text. A null text goes out empty
    // rather than being refused.
    return sendToService(requestType, responseType, [this, text](Req& q) {
        q.driveId = m_driveId;
        copyField(q.text, text);
    });
}

int KXMMdriveInfo::setSerialNumber(const char* text) {
    return setDriveText(MM_SET_DRV_SERIAL_NO_REQ, MM_SET_DRV_SERIAL_NO_RESP, text);
}

int KXMMdriveInfo::setAliasName(const char* text) {
    return setDriveText(MM_SET_DRV_ALIAS_REQ, MM_SET_DRV_ALIAS_RESP, text);
}

int KXMMdriveInfo::setFirmware(const char* text) {
    return setDriveText(MM_SET_DRV_FIRMWARE_REQ, MM_SET_DRV_FIRMWARE_RESP, text);
}

int KXMMdriveInfo::setWWN(const char* text) { return setDriveText(MM_SET_DRV_WWN_REQ, MM_SET_DRV_WWN_RESP, text); }

int KXMMdriveInfo::setPrivateData(const char* text) {
    // Cannot use setDriveText, as this record calls its members objectId and privateData.
    return sendToService(MM_SET_PRIVATE_DATA_REQ, MM_SET_PRIVATE_DATA_RESP, [this, text](MMSetPrivateDataReq& q) {
        q.objectId = m_driveId;
        copyField(q.privateData, text);
    });
}

// m_driveId is not added to the request, so the caller's parameters must themselves say which
// drive is meant.
int KXMMdriveInfo::updateDriveInfo(MMSdriveParams& params) {
    return sendToService(MM_UPDATE_DRIVE_INFO_REQ, MM_UPDATE_DRIVE_INFO_RESP,
                         [&params](MMUpdateDriveInfoReq& q) { q.params = params; });
}

int KXMMdriveInfo::setDriveNeedsCleaning() {
    // The shared id-and-value record is used for its id; the value is a constant 0.
    return sendIdValue(MM_SET_DRIVE_NEEDS_CLEANING_REQ, MM_SET_DRIVE_NEEDS_CLEANING_RESP, m_driveId, 0);
}

int KXMMdriveInfo::updateDataTransferInfo(long long bytes, int first, int second) {
    return sendToService(MM_DATA_TRANSFERRED_INFO_REQ, MM_DATA_TRANSFERRED_INFO_RESP,
                         [this, bytes, first, second](MMDataTransferredInfoReq& q) {
                             q.objectId = m_driveId;
                             q.bytesTransferred = bytes;
                             q.value1 = first;
                             q.value2 = second;
                         });
}

// Enabling and disabling are one message with the value 1 or 0. The id is that of a control path,
// as getdriveControllerId returns it, not the drive's.
int KXMMdriveInfo::setDriveControllerEnabledByUser(int dcpId) {
    return sendIdValue(MM_SET_DRIVE_CONTROLLER_USER_ENABLED_REQ, MM_SET_DRIVE_CONTROLLER_USER_ENABLED_RESP, dcpId, 1);
}

int KXMMdriveInfo::setDriveControllerDisabledByUser(int dcpId) {
    return sendIdValue(MM_SET_DRIVE_CONTROLLER_USER_ENABLED_REQ, MM_SET_DRIVE_CONTROLLER_USER_ENABLED_RESP, dcpId, 0);
}

// Both numbers come from the caller; the object's own drive id is not involved.
int KXMMdriveInfo::doScsi2ReleaseReset(int first, int second) {
    return sendIdValue(MM_SCSI2_RELEASE_RESET_REQ, MM_SCSI2_RELEASE_RESET_RESP, first, second);
}

// Addresses the path by the id given, so it works whichever drive the object is set to. The reason
// is sent whatever the status is.
int KXMMdriveInfo::setDriveControllerAccessibleStatus(int dcpId, int status, DriveControllerOfflineReasons reason) {
    return sendToService(MM_SET_DRIVE_CONTROLLER_ACCESSIBLE_STATUS_REQ, MM_SET_DRIVE_CONTROLLER_ACCESSIBLE_STATUS_RESP,
                         [dcpId, status, reason](MMSetDriveControllerAccessibleStatusReq& q) {
                             q.dcpId = dcpId;
                             q.status = status;
                             q.reason = reason;
                         });
}

// ---- XML calls ----

int KXMMdriveInfo::sendDriveReservationResponse(const std::vector<VazerUvadavi::MMLSDriveElement>& drives,
                                                const std::string& text, int value) {
    using namespace VazerUvadavi;
    KXMMXmlRequest<MMLSReserveDriveResp> message(*this, MM_LS_RESERVE_DRIVE_RESP_TAG);
    if (!message.build([&] {
            writeText(message, LS_RESERVE_TEXT, text);
            // writeList takes the base message type, so each element is copied into a vector of
            // CNMessageBase first. That copy can run out of memory, which is why it is made inside
            // build.
            writeList(message, LS_RESERVE_DRIVES, std::vector<CNMessageBase>(drives.begin(), drives.end()));
            writeInt64(message, LS_RESERVE_VALUE, value);
        })) {
        return -1;
    }
    // No session lock is taken here, unlike the one-way notices of KXMMdcpInfo.
    return xmlSend(*this, message, SessionLock::None);
}

int KXMMdriveInfo::getLSDriveUsageDetailsFromMM(const std::vector<driveAttributes>& request,
                                                std::vector<driveAttributes>& answer) {
    using namespace VazerUvadavi;
    // Because of this, request and answer must be two different vectors, or the request would be
    // emptied before it is read.
    answer.clear();  // every failure leaves the caller's answer empty
    KXMMXmlRequest<MMLSDriveUsageDetailsReq> query(*this, MM_LS_DRIVE_USAGE_DETAILS_REQ_TAG);
    if (!query.build([&] {
            std::vector<CNMessageBase> drives;
            drives.reserve(request.size());
            // One element serves all rounds, and push_back stores a copy of it. This works because
            // each round writes all six fields; a field written only under a condition would carry
            // over from the drive before.
            MMLSDriveElement element;
            for (const driveAttributes& d : request) {
                writeInt64(element, LS_ELEMENT_FIRST_KEY, d.firstKey);
                writeInt64(element, LS_ELEMENT_SECOND_KEY, d.secondKey);
                writeText(element, LS_ELEMENT_FIRST_TEXT, d.firstText);
                writeText(element, LS_ELEMENT_SECOND_TEXT, d.secondText);
                writeInt64(element, LS_ELEMENT_FURTHER, d.furtherValue);
                writeInt64(element, LS_ELEMENT_USAGE, d.usageValue);
                drives.push_back(element);
            }
            writeList(query, LS_USAGE_REQ_DRIVES, drives);
        })) {
        return -1;
    }

    KXMMXmlExchange ex(*this, query, MM_LS_DRIVE_USAGE_DETAILS_RESP_TAG);
    if (ex.run() != 0) {
        return -1;
    }
    // Built apart and moved in whole: a copy that runs out of memory hands the caller nothing.
    const std::vector<CNMessageBase>& answered = readList(ex.reply(), LS_USAGE_RESP_DRIVES);
    // The answered list is a reference into the reply, so the exchange must stay alive until the
    // loop below has finished.
    std::vector<driveAttributes> built;
    if (!buildWithoutThrowing(*this, NoMemory::EventOnly, [&] {
            for (const CNMessageBase& e : answered) {
                driveAttributes a;
                a.firstKey = readInt32(e, LS_ELEMENT_FIRST_KEY);
                a.secondKey = readInt32(e, LS_ELEMENT_SECOND_KEY);
                a.usageValue = readInt32(e, LS_ELEMENT_USAGE);
                // callerValue is never sent, so it is restored from the request by matching both
                // keys. If the request holds (1, 10) with 7 and (1, 11) with 8, an answer for (1,
                // 11) gets 8. With duplicate keys the first entry asked for wins; an answer that
                // matches none keeps the default.
                for (const driveAttributes& asked : request) {
                    if (asked.firstKey == a.firstKey && asked.secondKey == a.secondKey) {
                        a.callerValue = asked.callerValue;
                        break;
                    }
                }
                built.push_back(std::move(a));
            }
        })) {
        return -1;
    }
    // Nothing can fail after this point, so the caller sees either the complete answer or an empty
    // one.
    answer = std::move(built);
    return 0;
}
