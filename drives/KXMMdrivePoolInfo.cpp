#include "drives/KXMMdrivePoolInfo.h"

#include <array>
#include <memory>

#include "session/KXMMExchange.h"

namespace {

// The reads that take the central-server short cut (the zeroed reply lists nothing).
constexpr ExchangeOptions kShortCut{.shortCut = true};

// The number of entries of a received list; a list without entries counts none.
template <class T>
int replyCount(const MMList<T>& list) {
    const int n = static_cast<int>(list.count);
    return (n > 0 && list.items != nullptr) ? n : 0;
}

// The seven texts of a fat-list entry, its own five and the two of its cost category.
std::array<char**, 7> textSlots(MMDrivePoolFatInfo& e) {
    return {&e.text1, &e.text2, &e.text3, &e.text4, &e.text5, &e.costCategory.firstText,
            &e.costCategory.secondText};
}

// Entries of most lists own nothing; those of the fat list own their texts.
template <class T>
void releaseEntries(T*, int) {}

void releaseEntries(MMDrivePoolFatInfo* entries, int count) {
    for (int i = 0; entries != nullptr && i < count; ++i) {
        for (char** slot : textSlots(entries[i])) {
            delete[] *slot;
            *slot = nullptr;
        }
    }
}

// Copies the service's fat list with copies of its texts; null after an allocation failure (reported).
MMDrivePoolFatInfo* copyFatList(KXMMbase& api, const MMDrivePoolFatInfo* source, int count) {
    bool failed = false;
    MMDrivePoolFatInfo* list = nullptr;
    bool built = copyListOut(api, source, static_cast<uint32_t>(count), list,
                             [&api, &failed](MMDrivePoolFatInfo& d, const MMDrivePoolFatInfo& s) {
                                 d = s;  // the numbers; each text slot still points into the reply
                                 for (char** slot : textSlots(d)) {
                                     *slot = failed ? nullptr : dupText(api, *slot, failed);
                                 }
                             });
    if (!built) {
        return nullptr;
    }
    if (failed) {
        releaseEntries(list, count);
        delete[] list;
        return nullptr;
    }
    return list;
}

}  // namespace

// ---- held arrays ----

template <class T>
void KXMMdrivePoolInfo::releaseHeld(Held<T>& held) {
    releaseEntries(held.items, held.count);
    delete[] held.items;
    for (auto& [items, count] : held.retired) {
        releaseEntries(items, count);
        delete[] items;
    }
    held = Held<T>{.ownedByObject = held.ownedByObject};
}

// The object stops holding the array. One that no caller has been given is released, since nobody
// else could; a handed-out one is the caller's from now on, or, for the object's own arrays, kept
// until the caller hands it back or releaseHeld.
template <class T>
void KXMMdrivePoolInfo::dropHeld(Held<T>& held) {
    if (!held.handedOut) {
        releaseEntries(held.items, held.count);
        delete[] held.items;
    } else if (held.ownedByObject) {
        held.retired.emplace_back(held.items, held.count);
    }
    held.items = nullptr;
    held.count = 0;
    held.handedOut = false;
}

template <class T>
void KXMMdrivePoolInfo::replaceHeld(Held<T>& held, T* items, int count) {
    dropHeld(held);
    held.items = items;
    held.count = items != nullptr ? count : 0;
}

template <class T>
T* KXMMdrivePoolInfo::handOut(Held<T>& held, int& count) {
    held.handedOut = held.items != nullptr;
    count = held.count;
    return held.items;
}

template <class T>
void KXMMdrivePoolInfo::giveBack(Held<T>& held, T* list) {
    if (list == nullptr) {
        return;
    }
    if (list == held.items) {
        held.items = nullptr;
        held.count = 0;
        held.handedOut = false;
    } else {
        std::erase_if(held.retired, [list](const std::pair<T*, int>& r) { return r.first == list; });
    }
    delete[] list;
}

// ---- construction ----

KXMMdrivePoolInfo::KXMMdrivePoolInfo(int poolId, MLMMessageInstance* session) : KXMMbase(session), m_poolId(poolId) {}

KXMMdrivePoolInfo::KXMMdrivePoolInfo(int poolId, int platformType) : KXMMbase(platformType), m_poolId(poolId) {}

KXMMdrivePoolInfo::KXMMdrivePoolInfo(int poolId, int platformType, int contextId)
    : KXMMbase(platformType, static_cast<long long>(contextId)), m_poolId(poolId) {}

KXMMdrivePoolInfo::KXMMdrivePoolInfo(int platformType) : KXMMbase(platformType) {}

KXMMdrivePoolInfo::~KXMMdrivePoolInfo() {
    deleteDrivePoolFatList();
    releaseRecordArrays();
    releaseHeld(m_hostToPoolList);
}

void KXMMdrivePoolInfo::freeResponse(kxsDatabuf_v2* buffer, void*, unsigned long responseType) {
    if (!isCentralServer() && m_session != nullptr) {
        m_session->freeResponse(buffer, responseType);
    }
}

void KXMMdrivePoolInfo::releaseRecordArrays() {
    releaseHeld(m_drives);
    releaseHeld(m_freeDrives);
    releaseHeld(m_mediaTypes);
    releaseHeld(m_recordingFormats);
}

void KXMMdrivePoolInfo::setDrivePoolId(int poolId) {
    deleteDrivePoolFatList();
    releaseRecordArrays();
    m_poolId = poolId;
    initValues();
}

void KXMMdrivePoolInfo::initValues() {
    m_recordLoaded = false;
    m_driveListLoaded = false;
    m_freeDriveListLoaded = false;
    m_mediaTypesLoaded = false;
    m_recordingFormatsLoaded = false;
    m_softState = false;
    m_enabled = false;
    m_libraryId = -1;
    m_poolName[0] = '\0';
    m_numBadDrives = 0;
    m_numGoodDrives = 0;
    m_maxDrivesToSwitch = -1;
    m_masterPoolId = -1;
    m_ndmpHost = MMNDMPHostInfoMsg();
    dropHeld(m_drives);
    dropHeld(m_freeDrives);
    dropHeld(m_mediaTypes);
    dropHeld(m_recordingFormats);
    dropHeld(m_poolList);
    dropHeld(m_fatList);
    dropHeld(m_hostToPoolList);
    m_masterPoolName[0] = '\0';
}

// ---- the pool record ----

int KXMMdrivePoolInfo::getDrivePoolInfo() {
    m_recordLoaded = false;
    m_driveListLoaded = false;
    m_freeDriveListLoaded = false;
    m_mediaTypesLoaded = false;
    m_recordingFormatsLoaded = false;

    KXMMExchange<MMGetDrivePoolInfoReq, MMGetDrivePoolInfoResp> ex(*this, MM_GET_DRIVE_POOL_INFO_REQ,
                                                                   MM_GET_DRIVE_POOL_INFO_RESP, kShortCut);
    ex.req.poolId = m_poolId;
    if (ex.exchange() != 0) {
        return -1;
    }
    const MMGetDrivePoolInfoResp& r = ex.resp;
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
    m_recordLoaded = true;

    // Only the id and the first text of each entry are taken.
    const int formatCount = replyCount(r.recordingFormats);
    const int driveCount = replyCount(r.drives);
    const int freeDriveCount = replyCount(r.freeDrives);
    const int mediaTypeCount = replyCount(r.mediaTypes);
    MMSRecordFormats* formats = nullptr;
    MMDriveInfo* drives = nullptr;
    MMDriveInfo* freeDrives = nullptr;
    MMMediaTypes* mediaTypes = nullptr;
    auto copyDrive = [](MMDriveInfo& d, const MMDriveInfo& s) {
        d.driveId = s.driveId;
        copyField(d.text1, s.text1);
    };
    const bool built =
        copyListOut(*this, r.recordingFormats.items, formatCount, formats,
                    [](MMSRecordFormats& d, const MMSRecordFormats& s) {
                        d.formatId = s.formatId;
                        copyField(d.formatName, s.formatName);
                    }) &&
        copyListOut(*this, r.drives.items, driveCount, drives, copyDrive) &&
        copyListOut(*this, r.freeDrives.items, freeDriveCount, freeDrives, copyDrive) &&
        copyListOut(*this, r.mediaTypes.items, mediaTypeCount, mediaTypes,
                    [](MMMediaTypes& d, const MMMediaTypes& s) {
                        d.mediaTypeId = s.mediaTypeId;
                        copyField(d.mediaTypeName, s.mediaTypeName);
                    });
    const int status = built ? ex.checkHeader() : -1;
    if (status != 0) {
        // The object then holds no array at all.
        delete[] formats;
        delete[] drives;
        delete[] freeDrives;
        delete[] mediaTypes;
        dropHeld(m_recordingFormats);
        dropHeld(m_drives);
        dropHeld(m_freeDrives);
        dropHeld(m_mediaTypes);
        return status;
    }
    replaceHeld(m_recordingFormats, formats, formatCount);
    replaceHeld(m_drives, drives, driveCount);
    replaceHeld(m_freeDrives, freeDrives, freeDriveCount);
    replaceHeld(m_mediaTypes, mediaTypes, mediaTypeCount);
    m_driveListLoaded = true;
    m_freeDriveListLoaded = true;
    m_mediaTypesLoaded = true;
    m_recordingFormatsLoaded = true;
    return 0;
}

bool KXMMdrivePoolInfo::recordLoaded() {
    return m_recordLoaded || getDrivePoolInfo() == 0;
}

char* KXMMdrivePoolInfo::getDrivePoolName() {
    return recordLoaded() ? m_poolName : nullptr;
}

char* KXMMdrivePoolInfo::getMasterPoolName() {
    return recordLoaded() ? m_masterPoolName : nullptr;
}

int KXMMdrivePoolInfo::getLibraryId() {
    return recordLoaded() ? m_libraryId : -1;
}

int KXMMdrivePoolInfo::getMasterPoolId() {
    return recordLoaded() ? m_masterPoolId : -1;
}

int KXMMdrivePoolInfo::getCopyMgrCtrlId() {
    return recordLoaded() ? m_copyMgrCtrlId : 0;
}

bool KXMMdrivePoolInfo::getdrivePoolSoftState() {
    return recordLoaded() && m_softState;
}

bool KXMMdrivePoolInfo::getdrivePoolEnabled() {
    return recordLoaded() && m_enabled;
}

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

int KXMMdrivePoolInfo::getNumGoodDrives() {
    return recordLoaded() ? m_numGoodDrives : -1;
}

template <class T>
T* KXMMdrivePoolInfo::recordList(bool& loaded, Held<T>& held, int& count) {
    if (!loaded && getDrivePoolInfo() != 0) {
        count = 0;
        return nullptr;
    }
    return handOut(held, count);
}

MMDriveInfo* KXMMdrivePoolInfo::getDriveList(int& count) {
    return recordList(m_driveListLoaded, m_drives, count);
}

MMDriveInfo* KXMMdrivePoolInfo::getFreeDriveList(int& count) {
    return recordList(m_freeDriveListLoaded, m_freeDrives, count);
}

MMMediaTypes* KXMMdrivePoolInfo::getDesiredMediaType(int& count) {
    return recordList(m_mediaTypesLoaded, m_mediaTypes, count);
}

MMSRecordFormats* KXMMdrivePoolInfo::getRecordingFormats(int& count) {
    return recordList(m_recordingFormatsLoaded, m_recordingFormats, count);
}

void KXMMdrivePoolInfo::deleteDriveList(MMDriveInfo* list) {
    giveBack(m_drives, list);
    m_driveListLoaded = false;
}

void KXMMdrivePoolInfo::deleteFreeDriveList(MMDriveInfo* list) {
    giveBack(m_freeDrives, list);
    m_freeDriveListLoaded = false;
}

void KXMMdrivePoolInfo::deleteMediaTypesList(MMMediaTypes* list) {
    giveBack(m_mediaTypes, list);
    m_mediaTypesLoaded = false;
}

void KXMMdrivePoolInfo::deleteRecordingFormats(MMSRecordFormats* list) {
    giveBack(m_recordingFormats, list);
    m_recordingFormatsLoaded = false;
}

// ---- own exchange on every call ----

// Asks for a name of the pool and keeps it in the object's field (copied before the header check).
template <class Req, class Resp>
char* KXMMdrivePoolInfo::fetchName(unsigned long requestType, unsigned long responseType, bool failOnShortCut,
                                   char (Resp::*replyField)[1024], char (&field)[1024]) {
    KXMMExchange<Req, Resp> ex(*this, requestType, responseType,
                               {.shortCut = true, .failOnShortCut = failOnShortCut});
    ex.req.poolId = m_poolId;
    if (ex.exchange() != 0) {
        return nullptr;
    }
    copyField(field, ex.resp.*replyField);
    return ex.checkHeader() == 0 ? field : nullptr;
}

char* KXMMdrivePoolInfo::getHostName() {
    return fetchName<MMGetDrivePoolHostReq, MMGetDrivePoolHostResp>(
        MM_GET_DRIVE_POOL_HOST_REQ, MM_GET_DRIVE_POOL_HOST_RESP, false, &MMGetDrivePoolHostResp::hostName,
        m_hostName);
}

char* KXMMdrivePoolInfo::getMAClientName() {
    return fetchName<MMGetMAClientNameByDrivePoolReq, MMGetMAClientNameByDrivePoolResp>(
        MM_GET_MA_CLIENT_BY_DRIVE_POOL_REQ, MM_GET_MA_CLIENT_BY_DRIVE_POOL_RESP, true,
        &MMGetMAClientNameByDrivePoolResp::clientName, m_maClientName);
}

int KXMMdrivePoolInfo::getNumDrives() {
    KXMMExchange<MMGetNumDrivesReq, MMGetNumDrivesResp> ex(*this, MM_GET_NUM_DRIVES_REQ, MM_GET_NUM_DRIVES_RESP,
                                                           kShortCut);
    ex.req.poolId = m_poolId;
    return ex.run() == 0 ? ex.resp.number : -1;
}

int KXMMdrivePoolInfo::getNumBadDrives() {
    m_numBadDrives = 0;
    KXMMExchange<MMGetNumBadDrivesReq, MMGetNumBadDrivesResp> ex(*this, MM_GET_NUM_BAD_DRIVES_REQ,
                                                                 MM_GET_NUM_BAD_DRIVES_RESP, kShortCut);
    ex.req.poolId = m_poolId;
    if (ex.exchange() != 0) {
        return m_numBadDrives;
    }
    m_numBadDrives = ex.resp.number;
    // A service error stays the session's last error; the count is returned all the same.
    ex.checkHeader();
    return m_numBadDrives;
}

// ---- pool lists ----

int KXMMdrivePoolInfo::getDrivePoolList(const char* name, int number, MMDrivePoolInfo*& list, int& count) {
    count = 0;
    KXMMExchange<MMGetDrivePoolList2Req, MMGetDrivePoolList2Resp> ex(*this, MM_GET_DRIVE_POOL_LIST_REQ,
                                                                     MM_GET_DRIVE_POOL_LIST_RESP, kShortCut);
    ex.req.number = number;
    copyField(ex.req.poolName, name);
    if (ex.exchange() != 0) {
        dropHeld(m_poolList);
        return -1;
    }
    const int n = replyCount(ex.resp.pools);
    if (n > 0) {
        MMDrivePoolInfo* pools = nullptr;
        if (!copyListOut(*this, ex.resp.pools.items, n, pools, [](MMDrivePoolInfo& d, const MMDrivePoolInfo& s) {
                d.poolId = s.poolId;
                copyField(d.poolName, s.poolName);
            })) {
            dropHeld(m_poolList);
            return -1;
        }
        // A list held before stays the caller's to hand back.
        replaceHeld(m_poolList, pools, n);
    } else {
        m_poolList.count = 0;
    }
    if (ex.checkHeader() != 0) {
        dropHeld(m_poolList);
        return -1;
    }
    // An empty answer gives no list, never one handed out (and perhaps handed back) before.
    list = n > 0 ? handOut(m_poolList, count) : nullptr;
    return 0;
}

int KXMMdrivePoolInfo::getDrivePoolList(int number, MMDrivePoolInfo*& list, int& count) {
    deleteDrivePoolList(m_poolList.items);
    if (getDrivePoolList(nullptr, number, list, count) != 0) {
        list = nullptr;
        count = 0;
        return -1;
    }
    return 0;
}

int KXMMdrivePoolInfo::getDrivePoolList(const char* name, MMDrivePoolInfo*& list, int& count) {
    deleteDrivePoolList(m_poolList.items);
    if (getDrivePoolList(name, 0, list, count) != 0) {
        list = nullptr;
        count = 0;
        return -1;
    }
    return 0;
}

int KXMMdrivePoolInfo::getDrivePool(const char* name, int number, MMDrivePoolInfo*& list) {
    deleteDrivePoolList(m_poolList.items);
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

int KXMMdrivePoolInfo::getDrivePoolListForER(int, MMDrivePoolInfo*&, int&) {
    return -1;
}

void KXMMdrivePoolInfo::deleteDrivePoolList(MMDrivePoolInfo* list) {
    if (list == nullptr) {
        return;
    }
    m_poolList.count = 0;
    giveBack(m_poolList, list);
}

int KXMMdrivePoolInfo::getDrivePoolFatList(const char* name, int number) {
    KXMMExchange<MMGetDrivePoolList3Req, MMGetDrivePoolList3Resp> ex(*this, MM_GET_DRIVE_POOL_FAT_LIST_REQ,
                                                                     MM_GET_DRIVE_POOL_FAT_LIST_RESP, kShortCut);
    ex.req.number = number;
    copyField(ex.req.poolName, name);
    if (ex.run() != 0) {
        dropHeld(m_fatList);
        return -1;
    }
    const int n = replyCount(ex.resp.pools);
    MMDrivePoolFatInfo* pools = nullptr;
    if (n > 0 && (pools = copyFatList(*this, ex.resp.pools.items, n)) == nullptr) {
        dropHeld(m_fatList);
        return -1;
    }
    replaceHeld(m_fatList, pools, n);
    return 0;
}

int KXMMdrivePoolInfo::getDrivePoolList(MMDrivePoolFatInfo*& list, int& count) {
    deleteDrivePoolFatList();
    if (getDrivePoolFatList(nullptr, 0) != 0) {
        list = nullptr;
        count = 0;
        return -1;
    }
    list = handOut(m_fatList, count);
    return 0;
}

void KXMMdrivePoolInfo::deleteDrivePoolFatList() {
    releaseHeld(m_fatList);
}

// ---- pool changes ----

int KXMMdrivePoolInfo::createDrivePool(char* name, int num1, int num2, const char* text1, int num3, int& poolId,
                                       int num4, const char* text2, const char* text3, const char* text4,
                                       int num5) {
    if (name == nullptr || text1 == nullptr) {
        reportNoMemory(false);
        return -1;
    }
    const char* texts[5] = {name, text1, text2, text3, text4};
    std::unique_ptr<char[]> copies[5];
    for (int i = 0; i < 5; ++i) {
        bool failed = false;
        copies[i].reset(dupText(*this, texts[i], failed));
        if (failed) {
            return -1;
        }
    }
    KXMMExchange<MMCreateDrivePool3Req, MMCreateDrivePool3Resp> ex(*this, MM_CREATE_DRIVE_POOL_REQ,
                                                                   MM_CREATE_DRIVE_POOL_RESP);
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
    KXMMExchange<MMDeleteDrivePoolReq, MMDeleteDrivePoolResp> ex(*this, MM_DELETE_DRIVE_POOL_REQ,
                                                                 MM_DELETE_DRIVE_POOL_RESP);
    ex.req.poolId = poolId;
    return ex.run();
}

int KXMMdrivePoolInfo::sendPoolValue(unsigned long requestType, unsigned long responseType, int value) {
    KXMMExchange<MMDrivePoolValueReq, MMDrivePoolHeaderResp> ex(*this, requestType, responseType);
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
    KXMMExchange<MMSetDrivePoolNameReq, MMSetDrivePoolNameResp> ex(*this, MM_SET_DRIVE_POOL_NAME_REQ,
                                                                   MM_SET_DRIVE_POOL_NAME_RESP);
    ex.req.poolId = m_poolId;
    copyField(ex.req.poolName, name);
    ex.req.number = number;
    return ex.run();
}

int KXMMdrivePoolInfo::updateHost(char* first, char* second) {
    KXMMExchange<MMUpdateDrivePoolHostReq, MMUpdateDrivePoolHostResp> ex(*this, MM_UPDATE_DRIVE_POOL_HOST_REQ,
                                                                         MM_UPDATE_DRIVE_POOL_HOST_RESP);
    ex.req.poolId = m_poolId;
    copyField(ex.req.firstHost, first);
    copyField(ex.req.secondHost, second);
    return ex.run();
}

// ---- queries ----

int KXMMdrivePoolInfo::getDriveList2(unsigned long requestType, unsigned long responseType, bool wholeEntries,
                                     MMDriveInfo2*& list, int& count) {
    list = nullptr;
    count = 0;
    KXMMExchange<MMDrivePoolIdReq, MMGetDriveListFromPoolResp> ex(*this, requestType, responseType, kShortCut);
    ex.req.poolId = m_poolId;
    if (ex.exchange() != 0) {
        return -1;
    }
    const int n = replyCount(ex.resp.drives);
    MMDriveInfo2* drives = nullptr;
    if (!copyListOut(*this, ex.resp.drives.items, n, drives, [wholeEntries](MMDriveInfo2& d, const MMDriveInfo2& s) {
            d.driveId = s.driveId;
            copyField(d.text1, s.text1);
            d.value1 = s.value1;
            d.value2 = s.value2;
            d.value3 = s.value3;
            if (wholeEntries) {
                d.value4 = s.value4;
                copyField(d.text2, s.text2);
            }
        })) {
        return -1;
    }
    const int status = ex.checkHeader();
    if (status != 0) {
        delete[] drives;
        return status;
    }
    list = drives;
    count = n;
    return 0;
}

int KXMMdrivePoolInfo::getDriveListFromPool(MMDriveInfo2*& list, int& count) {
    return getDriveList2(MM_GET_DRIVE_LIST_FROM_POOL_REQ, MM_GET_DRIVE_LIST_FROM_POOL_RESP, true, list, count);
}

int KXMMdrivePoolInfo::getDriveListUnderHost(MMDriveInfo2*& list, int& count) {
    return getDriveList2(MM_GET_DRIVE_LIST_UNDER_HOST_REQ, MM_GET_DRIVE_LIST_UNDER_HOST_RESP, false, list, count);
}

int KXMMdrivePoolInfo::getDrivePoolType(int& type) {
    KXMMExchange<MMGetDrivePoolTypeReq, MMGetDrivePoolTypeResp> ex(*this, MM_GET_DRIVE_POOL_TYPE_REQ,
                                                                   MM_GET_DRIVE_POOL_TYPE_RESP, kShortCut);
    ex.req.poolId = m_poolId;
    if (ex.exchange() != 0) {
        return -1;
    }
    type = ex.resp.number;
    return ex.checkHeader();
}

int KXMMdrivePoolInfo::getHostToDrivePoolListForMasterDrivePool(int masterPoolId) {
    KXMMExchange<MMGetHostToDrivePoolListReq, MMGetHostToDrivePoolListResp> ex(
        *this, MM_GET_HOST_TO_DRIVE_POOL_LIST_REQ, MM_GET_HOST_TO_DRIVE_POOL_LIST_RESP, kShortCut);
    ex.req.masterPoolId = masterPoolId;
    if (ex.exchange() != 0) {
        dropHeld(m_hostToPoolList);
        return -1;
    }
    const int n = replyCount(ex.resp.entries);
    MMHostToDrivePoolMsg* entries = nullptr;
    if (!copyListOut(*this, ex.resp.entries.items, n, entries)) {
        dropHeld(m_hostToPoolList);
        return -1;
    }
    if (ex.checkHeader() != 0) {
        delete[] entries;
        dropHeld(m_hostToPoolList);
        return -1;
    }
    replaceHeld(m_hostToPoolList, entries, n);
    return 0;
}

int KXMMdrivePoolInfo::getHostToDrivePoolListForMasterPool(int masterPoolId, MMHostToDrivePoolMsg*& list,
                                                           int& count) {
    releaseHeld(m_hostToPoolList);
    if (getHostToDrivePoolListForMasterDrivePool(masterPoolId) != 0) {
        list = nullptr;
        count = 0;
        return -1;
    }
    list = handOut(m_hostToPoolList, count);
    return 0;
}

int KXMMdrivePoolInfo::getNextDrives(int number, std::list<int>& drives, int&) {
    KXMMExchange<MMGetNextDrivesReq, MMGetNextDrivesResp> ex(*this, MM_GET_NEXT_DRIVES_REQ, MM_GET_NEXT_DRIVES_RESP);
    ex.req.number = number;
    if (ex.exchange() != 0) {
        return -1;
    }
    const int n = replyCount(ex.resp.driveIds);
    for (int i = 0; i < n; ++i) {
        drives.push_back(ex.resp.driveIds.items[i]);
    }
    return ex.checkHeader();
}

int KXMMdrivePoolInfo::getDrivePoolForVolume(int value1, int value2, int value3, long long value4,
                                             MMDrivePoolForVolumeInfo& info) {
    KXMMExchange<MMGetDrivePoolForVolumeReq, MMGetDrivePoolForVolumeResp> ex(*this, MM_GET_DRIVE_POOL_FOR_VOLUME_REQ,
                                                                             MM_GET_DRIVE_POOL_FOR_VOLUME_RESP);
    ex.req.value1 = value1;
    ex.req.value2 = value2;
    ex.req.value3 = value3;
    ex.req.value4 = value4;
    if (ex.exchange() != 0) {
        return -1;
    }
    const int status = ex.checkHeader();
    info = ex.resp.info;
    return status;
}

int KXMMdrivePoolInfo::getDrivePoolStatusListByClientId(int clientId, int& status, int number,
                                                        std::string* errorText) {
    static const char* const kFunction = "KXMMdrivePoolInfo::getDrivePoolStatusListByClientId";
    if (errorText != nullptr) {
        errorText->clear();
    }
    KXMMExchange<MM_GetDrivePoolStatusForClientReq, MM_GetDrivePoolStatusForClientResp> ex(
        *this, MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_REQ, MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_RESP);
    ex.req.clientId = clientId;
    ex.req.number = number;
    if (ex.exchange() != 0) {
        if (errorText != nullptr) {
            int code = 0;
            char text[1024];
            GetLastError(code, text, sizeof(text));
            *errorText = text;
        }
        return -1;
    }
    // The service's answer is read from the header directly; the session's last error stays as it is.
    const MMSResponseHdr& hdr = ex.resp.hdr;
    if (errorText != nullptr && hdr.errorText != nullptr) {
        *errorText = hdr.errorText;
    }
    if (hdr.errorCode != 0) {
        return -1;
    }
    const int n = replyCount(ex.resp.pools);
    int online = 0;
    for (int i = 0; i < n; ++i) {
        if (ex.resp.pools.items[i].state == 1) {
            ++online;
        }
    }
    if (online == 0) {
        status = 2;
        m_event->Debug(kFunction, "No Drive Pools are Online.");
    } else if (online == n) {
        status = 0;
        m_event->Debug(kFunction, "All Pools are Online.");
    } else {
        status = 1;
        m_event->Debug(kFunction, "Atleast one Drive Pool is Online.");
    }
    return 0;
}
