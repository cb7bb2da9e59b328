#include "drives/KXMMdrivePoolInfo.h"

#include <array>
#include <memory>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

// The seven texts of a fat-list entry, its own five and the two of its cost category.
std::array<char**, 7> textSlots(MMDrivePoolFatInfo& e) {
    return {&e.text1, &e.text2, &e.text3, &e.text4, &e.text5, &e.costCategory.firstText, &e.costCategory.secondText};
}

// Copies a fat-list entry with copies of its texts. False after a text copy failed (reported); the
// entry then owns only the texts copied before, the others are null.
bool copyFatEntry(KXMMbase& api, MMDrivePoolFatInfo& d, const MMDrivePoolFatInfo& s) {
    d = s;  // the numbers; each text slot still points into the reply
    bool failed = false;
    for (char** slot : textSlots(d)) {
        *slot = failed ? nullptr : dupText(api, *slot, failed, NoMemory::EventAndError);
    }
    return !failed;
}

// Only the id and the first text of each entry of the record's arrays are taken.
void copyPoolDrive(MMDriveInfo& d, const MMDriveInfo& s) {
    d.driveId = s.driveId;
    copyField(d.text1, s.text1);
}

void copyFormat(MMSRecordFormats& d, const MMSRecordFormats& s) {
    d.formatId = s.formatId;
    copyField(d.formatName, s.formatName);
}

void copyPoolMediaType(MMMediaTypes& d, const MMMediaTypes& s) {
    d.mediaTypeId = s.mediaTypeId;
    copyField(d.mediaTypeName, s.mediaTypeName);
}

}  // namespace

void KXMMdrivePoolInfo::releaseFatTexts(MMDrivePoolFatInfo* entries, int count) {
    for (int i = 0; entries != nullptr && i < count; ++i) {
        for (char** slot : textSlots(entries[i])) {
            char*& text = *slot;
            delete[] text;
            text = nullptr;
        }
    }
}

// ---- construction ----

KXMMdrivePoolInfo::KXMMdrivePoolInfo(int poolId, MLMMessageInstance* session) : KXMMbase(session), m_poolId(poolId) {}

KXMMdrivePoolInfo::KXMMdrivePoolInfo(int poolId, int platformType) : KXMMbase(platformType), m_poolId(poolId) {}

KXMMdrivePoolInfo::KXMMdrivePoolInfo(int poolId, int platformType, int contextId)
    : KXMMbase(platformType, static_cast<long long>(contextId)), m_poolId(poolId) {}

KXMMdrivePoolInfo::KXMMdrivePoolInfo(int platformType) : KXMMbase(platformType) {}

// The held arrays release the fat list, the record arrays and the host-to-pool list when they go. The
// short list is the caller's from the moment it was handed out: the object only forgets it.
KXMMdrivePoolInfo::~KXMMdrivePoolInfo() { m_poolList.drop(); }

void KXMMdrivePoolInfo::releaseRecordArrays() {
    m_drives.clear();
    m_freeDrives.clear();
    m_mediaTypes.clear();
    m_recordingFormats.clear();
}

void KXMMdrivePoolInfo::setDrivePoolId(int poolId) {
    deleteDrivePoolFatList();
    releaseRecordArrays();
    m_poolId = poolId;
    initValues();
}

void KXMMdrivePoolInfo::initValues() {
    m_recordLoaded = false;
    m_softState = false;
    m_enabled = false;
    m_libraryId = -1;
    m_poolName[0] = '\0';
    m_numBadDrives = 0;
    m_numGoodDrives = 0;
    m_maxDrivesToSwitch = -1;
    m_masterPoolId = -1;
    m_ndmpHost = MMNDMPHostInfoMsg();
    // Arrays a caller obtained stay valid; the list marks are cleared with them.
    m_drives.drop();
    m_freeDrives.drop();
    m_mediaTypes.drop();
    m_recordingFormats.drop();
    m_poolList.drop();
    m_fatList.drop();
    m_hostToPoolList.drop();
    m_masterPoolName[0] = '\0';
}

// ---- the pool record ----

int KXMMdrivePoolInfo::getDrivePoolInfo() {
    m_recordLoaded = false;
    KXMMExchange ex(*this, MM_GET_DRIVE_POOL_INFO_REQ, MM_GET_DRIVE_POOL_INFO_RESP, kShortCutStamped);
    ex.req.poolId = m_poolId;
    const MMGetDrivePoolInfoResp& r = ex.resp;
    const int status = ex.runCopyingFirst([&] {
        m_libraryId = r.libraryId;
        copyField(m_poolName, r.poolName);
        m_numBadDrives = r.numBadDrives;
        m_numGoodDrives = r.numGoodDrives;
        m_softState = r.softState != 0;
        m_enabled = r.enabled != 0;
        m_maxDrivesToSwitch = r.maxDrivesToSwitch;
        m_masterPoolId = r.masterPoolId;
        m_copyMgrCtrlId = r.copyMgrCtrlId;
        copyField(m_masterPoolName, r.masterPoolName);
        m_ndmpHost = r.ndmpHost;
        terminateFields(m_ndmpHost, &MMNDMPHostInfoMsg::hostName, &MMNDMPHostInfoMsg::loginName,
                        &MMNDMPHostInfoMsg::password, &MMNDMPHostInfoMsg::firmwareRevision,
                        &MMNDMPHostInfoMsg::protocolRevision);
        m_recordLoaded = true;

        // Each array replaces the held one (an array held before is left to whoever obtained it).
        return m_recordingFormats.copyAnswer(*this, r.recordingFormats, copyFormat, NoMemory::EventAndError) &&
               m_drives.copyAnswer(*this, r.drives, copyPoolDrive, NoMemory::EventAndError) &&
               m_freeDrives.copyAnswer(*this, r.freeDrives, copyPoolDrive, NoMemory::EventAndError) &&
               m_mediaTypes.copyAnswer(*this, r.mediaTypes, copyPoolMediaType, NoMemory::EventAndError);
    });
    if (status != 0) {
        // The object then holds no array at all.
        m_recordingFormats.drop();
        m_drives.drop();
        m_freeDrives.drop();
        m_mediaTypes.drop();
    }
    return status;
}

bool KXMMdrivePoolInfo::recordLoaded() { return m_recordLoaded || getDrivePoolInfo() == 0; }

char* KXMMdrivePoolInfo::getDrivePoolName() { return recordLoaded() ? m_poolName : nullptr; }

char* KXMMdrivePoolInfo::getMasterPoolName() { return recordLoaded() ? m_masterPoolName : nullptr; }

int KXMMdrivePoolInfo::getLibraryId() { return recordLoaded() ? m_libraryId : -1; }

int KXMMdrivePoolInfo::getMasterPoolId() { return recordLoaded() ? m_masterPoolId : -1; }

int KXMMdrivePoolInfo::getCopyMgrCtrlId() { return recordLoaded() ? m_copyMgrCtrlId : 0; }

bool KXMMdrivePoolInfo::getdrivePoolSoftState() { return recordLoaded() && m_softState; }

bool KXMMdrivePoolInfo::getdrivePoolEnabled() { return recordLoaded() && m_enabled; }

int KXMMdrivePoolInfo::getMaxDrivesToSwitch(int& value) {
    if (!recordLoaded()) {
        return -1;
    }
    value = m_maxDrivesToSwitch;
    return 0;
}

int KXMMdrivePoolInfo::getNdmpHostInfo(MMNDMPHostInfoMsg& host) {
    if (!recordLoaded()) {
        return -1;
    }
    host = m_ndmpHost;
    return 0;
}

int KXMMdrivePoolInfo::getNumGoodDrives() { return recordLoaded() ? m_numGoodDrives : -1; }

MMDriveInfo* KXMMdrivePoolInfo::getDriveList(int& count) {
    return m_drives.handOut(*this, count, NoMemory::EventAndError, [this] { return getDrivePoolInfo(); });
}

MMDriveInfo* KXMMdrivePoolInfo::getFreeDriveList(int& count) {
    return m_freeDrives.handOut(*this, count, NoMemory::EventAndError, [this] { return getDrivePoolInfo(); });
}

MMMediaTypes* KXMMdrivePoolInfo::getDesiredMediaType(int& count) {
    return m_mediaTypes.handOut(*this, count, NoMemory::EventAndError, [this] { return getDrivePoolInfo(); });
}

MMSRecordFormats* KXMMdrivePoolInfo::getRecordingFormats(int& count) {
    return m_recordingFormats.handOut(*this, count, NoMemory::EventAndError, [this] { return getDrivePoolInfo(); });
}

void KXMMdrivePoolInfo::deleteDriveList(MMDriveInfo* list) { m_drives.giveBack(list); }

void KXMMdrivePoolInfo::deleteFreeDriveList(MMDriveInfo* list) { m_freeDrives.giveBack(list); }

void KXMMdrivePoolInfo::deleteMediaTypesList(MMMediaTypes* list) { m_mediaTypes.giveBack(list); }

void KXMMdrivePoolInfo::deleteRecordingFormats(MMSRecordFormats* list) { m_recordingFormats.giveBack(list); }

// ---- own exchange on every call ----

// Asks for a name of the pool and keeps it in the object's field (copied before the header check).
template <class Req, class Resp>
char* KXMMdrivePoolInfo::fetchName(MMMessage<Req> requestType, MMMessage<Resp> responseType, ExchangeOptions options,
                                   char (Resp::*replyField)[1024], char (&field)[1024]) {
    KXMMExchange ex(*this, requestType, responseType, options);
    ex.req.poolId = m_poolId;
    return ex.runCopyingFirst([&] { copyField(field, ex.resp.*replyField); }) == 0 ? field : nullptr;
}

char* KXMMdrivePoolInfo::getHostName() {
    return fetchName(MM_GET_DRIVE_POOL_HOST_REQ, MM_GET_DRIVE_POOL_HOST_RESP, kShortCutStamped,
                     &MMGetDrivePoolHostResp::hostName, m_hostName);
}

// Its status starts at -1: under the short cut it fails without an exchange.
char* KXMMdrivePoolInfo::getMAClientName() {
    return fetchName(MM_GET_MA_CLIENT_BY_DRIVE_POOL_REQ, MM_GET_MA_CLIENT_BY_DRIVE_POOL_RESP,
                     kShortCutStamped.failingOnShortCut(), &MMGetMAClientNameByDrivePoolResp::clientName,
                     m_maClientName);
}

int KXMMdrivePoolInfo::getNumDrives() {
    KXMMExchange ex(*this, MM_GET_NUM_DRIVES_REQ, MM_GET_NUM_DRIVES_RESP, kShortCutStamped);
    ex.req.poolId = m_poolId;
    return ex.run() == 0 ? ex.resp.number : -1;
}

int KXMMdrivePoolInfo::getNumBadDrives() {
    m_numBadDrives = 0;
    KXMMExchange ex(*this, MM_GET_NUM_BAD_DRIVES_REQ, MM_GET_NUM_BAD_DRIVES_RESP, kShortCutStamped);
    ex.req.poolId = m_poolId;
    // A service error stays the session's last error; the count is returned all the same.
    (void)ex.runCopyingFirst([&] { m_numBadDrives = ex.resp.number; });
    return m_numBadDrives;
}

// ---- pool lists ----

int KXMMdrivePoolInfo::getDrivePoolList(const char* name, int number, MMDrivePoolInfo*& list, int& count) {
    count = 0;
    KXMMExchange ex(*this, MM_GET_DRIVE_POOL_LIST_REQ, MM_GET_DRIVE_POOL_LIST_RESP, kShortCutStamped);
    ex.req.number = number;
    copyField(ex.req.poolName, name);
    MMDrivePoolInfo* pools = nullptr;
    int n = 0;
    if (ex.exchange() != 0 || takeListAnswer(
                                  *this, ex, ex.resp.pools, pools, n,
                                  [](MMDrivePoolInfo& d, const MMDrivePoolInfo& s) {
                                      d.poolId = s.poolId;
                                      copyField(d.poolName, s.poolName);
                                  },
                                  NoMemory::EventAndError) != 0) {
        m_poolList.drop();
        return -1;
    }
    if (pools == nullptr) {
        // An empty answer gives no list, never one handed out (and perhaps handed back) before; that
        // one stays held, for the three-argument forms to hand back.
        list = nullptr;
        return 0;
    }
    // A list held before stays the caller's to hand back. One that cannot be recorded as given is not
    // handed out (-1 with the event and error 105, list untouched): the object keeps it until it reads
    // again or goes.
    m_poolList.replace(pools, n);
    MMDrivePoolInfo* given = nullptr;
    if (!m_poolList.handOut(*this, given, count, NoMemory::EventAndError)) {
        return -1;
    }
    list = given;
    return 0;
}

int KXMMdrivePoolInfo::getDrivePoolList(int number, MMDrivePoolInfo*& list, int& count) {
    deleteDrivePoolList(m_poolList.items());
    if (getDrivePoolList(nullptr, number, list, count) != 0) {
        list = nullptr;
        count = 0;
        return -1;
    }
    return 0;
}

int KXMMdrivePoolInfo::getDrivePoolList(const char* name, MMDrivePoolInfo*& list, int& count) {
    deleteDrivePoolList(m_poolList.items());
    if (getDrivePoolList(name, 0, list, count) != 0) {
        list = nullptr;
        count = 0;
        return -1;
    }
    return 0;
}

int KXMMdrivePoolInfo::getDrivePool(const char* name, int number, MMDrivePoolInfo*& list) {
    deleteDrivePoolList(m_poolList.items());
    int count = 0;
    if (getDrivePoolList(name, number, list, count) != 0) {
        list = nullptr;
        return -1;
    }
    if (count <= 0) {
        list = nullptr;
        return 1;
    }
    return 0;
}

int KXMMdrivePoolInfo::getDrivePoolListForER(int, MMDrivePoolInfo*&, int&) { return -1; }

void KXMMdrivePoolInfo::deleteDrivePoolList(MMDrivePoolInfo* list) { m_poolList.giveBack(list); }

int KXMMdrivePoolInfo::getDrivePoolFatList(const char* name, int number) {
    KXMMExchange ex(*this, MM_GET_DRIVE_POOL_FAT_LIST_REQ, MM_GET_DRIVE_POOL_FAT_LIST_RESP, kShortCutStamped);
    ex.req.number = number;
    copyField(ex.req.poolName, name);
    // The header is checked before anything is copied. A list held before and handed out stays valid
    // until the object releases its fat lists.
    if (ex.run() != 0 ||
        !m_fatList.copyAnswer(
            *this, ex.resp.pools,
            [this](MMDrivePoolFatInfo& d, const MMDrivePoolFatInfo& s) { return copyFatEntry(*this, d, s); },
            NoMemory::EventAndError)) {
        m_fatList.drop();
        return -1;
    }
    return 0;
}

int KXMMdrivePoolInfo::getDrivePoolList(MMDrivePoolFatInfo*& list, int& count) {
    deleteDrivePoolFatList();
    if (getDrivePoolFatList(nullptr, 0) != 0) {
        list = nullptr;
        count = 0;
        return -1;
    }
    return m_fatList.handOut(*this, list, count, NoMemory::EventAndError) ? 0 : -1;
}

void KXMMdrivePoolInfo::deleteDrivePoolFatList() { m_fatList.clear(); }

// ---- pool changes ----

int KXMMdrivePoolInfo::createDrivePool(char* name, int num1, int num2, const char* text1, int num3, int& poolId,
                                       int num4, const char* text2, const char* text3, const char* text4, int num5) {
    if (name == nullptr || text1 == nullptr) {
        reportNoMemory(NoMemory::EventOnly);
        refuseArgument("createDrivePool", "the name or text1 is null");
        return -1;
    }
    const char* texts[5] = {name, text1, text2, text3, text4};
    std::unique_ptr<char[]> copies[5];
    for (int i = 0; i < 5; ++i) {
        if (!dupText(*this, texts[i], copies[i], NoMemory::EventAndError)) {
            return -1;
        }
    }
    KXMMExchange ex(*this, MM_CREATE_DRIVE_POOL_REQ, MM_CREATE_DRIVE_POOL_RESP);
    ex.req.poolName = copies[0].get();
    ex.req.num1 = num1;
    ex.req.num2 = num2;
    ex.req.text1 = copies[1].get();
    ex.req.num4 = num4;
    ex.req.text2 = copies[2].get();
    ex.req.text3 = copies[3].get();
    ex.req.text4 = copies[4].get();
    ex.req.num3 = num3;
    ex.req.num5 = num5;
    // A failed exchange leaves both outputs alone; a service error gives pool id 0.
    if (ex.exchange() != 0) {
        return -1;
    }
    if (ex.checkHeader() != 0) {
        poolId = 0;
        return -1;
    }
    poolId = ex.resp.poolId;
    // The caller's buffer holds 64 bytes: at most 63 characters of the stored name and the terminator.
    copyField(*reinterpret_cast<char(*)[sizeof(ex.resp.poolName)]>(name), ex.resp.poolName);
    return 0;
}

int KXMMdrivePoolInfo::deleteDrivePool(int poolId) {
    KXMMExchange ex(*this, MM_DELETE_DRIVE_POOL_REQ, MM_DELETE_DRIVE_POOL_RESP);
    ex.req.poolId = poolId;
    return ex.run();
}

int KXMMdrivePoolInfo::sendPoolValue(MMMessage<MMDrivePoolValueReq> requestType,
                                     MMMessage<MMDrivePoolHeaderResp> responseType, int value) {
    KXMMExchange ex(*this, requestType, responseType);
    ex.req.poolId = m_poolId;
    ex.req.value = value;
    return ex.run();
}

int KXMMdrivePoolInfo::markDrivePoolState(bool state) {
    return sendPoolValue(MM_MARK_DRIVE_POOL_STATE_REQ, MM_MARK_DRIVE_POOL_STATE_RESP, state ? 1 : 0);
}

int KXMMdrivePoolInfo::setMaxDrivesToSwitch(int value) {
    return sendPoolValue(MM_SET_MAX_DRIVES_TO_SWITCH_REQ, MM_SET_MAX_DRIVES_TO_SWITCH_RESP, value);
}

int KXMMdrivePoolInfo::setDrivePoolType(int type) {
    return sendPoolValue(MM_SET_DRIVE_POOL_TYPE_REQ, MM_SET_DRIVE_POOL_TYPE_RESP, type);
}

int KXMMdrivePoolInfo::setCopyMgr(int copyMgrId) {
    return sendPoolValue(MM_SET_COPY_MGR_IN_DRIVE_POOL_REQ, MM_SET_COPY_MGR_IN_DRIVE_POOL_RESP, copyMgrId);
}

int KXMMdrivePoolInfo::setDrivepoolName(const char* name, int number) {
    KXMMExchange ex(*this, MM_SET_DRIVE_POOL_NAME_REQ, MM_SET_DRIVE_POOL_NAME_RESP);
    ex.req.poolId = m_poolId;
    copyField(ex.req.poolName, name);
    ex.req.number = number;
    return ex.run();
}

int KXMMdrivePoolInfo::updateHost(char* first, char* second) {
    KXMMExchange ex(*this, MM_UPDATE_DRIVE_POOL_HOST_REQ, MM_UPDATE_DRIVE_POOL_HOST_RESP);
    ex.req.poolId = m_poolId;
    copyField(ex.req.firstHost, first);
    copyField(ex.req.secondHost, second);
    return ex.run();
}

// ---- queries ----

int KXMMdrivePoolInfo::getDriveList2(MMMessage<MMDrivePoolIdReq> requestType,
                                     MMMessage<MMGetDriveListFromPoolResp> responseType, bool wholeEntries,
                                     MMDriveInfo2*& list, int& count) {
    list = nullptr;
    count = 0;
    KXMMExchange ex(*this, requestType, responseType, kShortCutStamped);
    ex.req.poolId = m_poolId;
    if (ex.exchange() != 0) {
        return -1;
    }
    return takeListAnswer(
        *this, ex, ex.resp.drives, list, count,
        [wholeEntries](MMDriveInfo2& d, const MMDriveInfo2& s) {
            d.driveId = s.driveId;
            copyField(d.text1, s.text1);
            d.value1 = s.value1;
            d.value2 = s.value2;
            d.value3 = s.value3;
            if (wholeEntries) {
                d.value4 = s.value4;
                copyField(d.text2, s.text2);
            }
        },
        NoMemory::EventAndError);
}

int KXMMdrivePoolInfo::getDriveListFromPool(MMDriveInfo2*& list, int& count) {
    return getDriveList2(MM_GET_DRIVE_LIST_FROM_POOL_REQ, MM_GET_DRIVE_LIST_FROM_POOL_RESP, true, list, count);
}

int KXMMdrivePoolInfo::getDriveListUnderHost(MMDriveInfo2*& list, int& count) {
    return getDriveList2(MM_GET_DRIVE_LIST_UNDER_HOST_REQ, MM_GET_DRIVE_LIST_UNDER_HOST_RESP, false, list, count);
}

int KXMMdrivePoolInfo::getDrivePoolType(int& type) {
    KXMMExchange ex(*this, MM_GET_DRIVE_POOL_TYPE_REQ, MM_GET_DRIVE_POOL_TYPE_RESP, kShortCutStamped);
    ex.req.poolId = m_poolId;
    return ex.runCopyingFirst([&] { type = ex.resp.number; });
}

int KXMMdrivePoolInfo::getHostToDrivePoolListForMasterDrivePool(int masterPoolId) {
    KXMMExchange ex(*this, MM_GET_HOST_TO_DRIVE_POOL_LIST_REQ, MM_GET_HOST_TO_DRIVE_POOL_LIST_RESP, kShortCutStamped);
    ex.req.masterPoolId = masterPoolId;
    if (ex.exchange() != 0) {
        m_hostToPoolList.drop();
        return -1;
    }
    return m_hostToPoolList.takeAnswer(*this, ex, ex.resp.entries, CopyWholeEntry{}, NoMemory::EventAndError);
}

int KXMMdrivePoolInfo::getHostToDrivePoolListForMasterPool(int masterPoolId, MMHostToDrivePoolMsg*& list, int& count) {
    m_hostToPoolList.clear();
    if (getHostToDrivePoolListForMasterDrivePool(masterPoolId) != 0) {
        list = nullptr;
        count = 0;
        return -1;
    }
    return m_hostToPoolList.handOut(*this, list, count, NoMemory::EventAndError) ? 0 : -1;
}

int KXMMdrivePoolInfo::getNextDrives(int number, std::list<int>& drives, int&) {
    KXMMExchange ex(*this, MM_GET_NEXT_DRIVES_REQ, MM_GET_NEXT_DRIVES_RESP);
    ex.req.number = number;
    // The ids are appended before the header check, and stay after a failed one.
    return ex.runCopyingFirst([&] { return appendList(*this, drives, ex.resp.driveIds, NoMemory::EventOnly); });
}

int KXMMdrivePoolInfo::getDrivePoolForVolume(int value1, int value2, int value3, long long value4,
                                             MMDrivePoolForVolumeInfo& info) {
    KXMMExchange ex(*this, MM_GET_DRIVE_POOL_FOR_VOLUME_REQ, MM_GET_DRIVE_POOL_FOR_VOLUME_RESP);
    ex.req.value1 = value1;
    ex.req.value2 = value2;
    ex.req.value3 = value3;
    ex.req.value4 = value4;
    // The caller receives the reply's record also when its header reports an error.
    return ex.runCopyingFirst([&] {
        info = ex.resp.info;
        terminateFields(info, &MMDrivePoolForVolumeInfo::text1, &MMDrivePoolForVolumeInfo::text2,
                        &MMDrivePoolForVolumeInfo::text3);
    });
}

int KXMMdrivePoolInfo::getDrivePoolStatusListByClientId(int clientId, int& status, int number, std::string* errorText) {
    static const char* const kFunction = "KXMMdrivePoolInfo::getDrivePoolStatusListByClientId";
    if (errorText != nullptr) {
        errorText->clear();
    }
    KXMMExchange ex(*this, MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_REQ, MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_RESP);
    ex.req.clientId = clientId;
    ex.req.number = number;
    if (ex.exchange() != 0) {
        if (errorText != nullptr) {
            int code = 0;
            char text[1024];
            GetLastError(code, text, sizeof(text));
            // The exchange's own error stays the last error when its text cannot be handed over.
            (void)buildWithoutThrowing(*this, NoMemory::EventOnly, [&] { *errorText = text; });
        }
        return -1;
    }
    // The service's answer is read from the header directly, its text handed to the caller's string.
    const MMSResponseHdr& hdr = ex.resp.hdr;
    if (errorText != nullptr && hdr.errorText != nullptr &&
        !buildWithoutThrowing(*this, NoMemory::EventAndError, [&] { *errorText = hdr.errorText; })) {
        return -1;  // the caller would take the missing text for a service without complaint
    }
    if (hdr.errorCode != 0) {
        ex.recordServiceError();  // also for a caller that gave no string
        return -1;
    }
    const int32_t n = listCount(ex.resp.pools);
    int online = 0;
    for (int i = 0; i < n; ++i) {
        if (ex.resp.pools.items[i].state == 1) {
            ++online;
        }
    }
    if (online == 0) {
        status = 2;
        event().Debug(kFunction, "No Drive Pools are Online.");
    } else if (online == n) {
        status = 0;
        event().Debug(kFunction, "All Pools are Online.");
    } else {
        status = 1;
        event().Debug(kFunction, "Atleast one Drive Pool is Online.");
    }
    return 0;
}
