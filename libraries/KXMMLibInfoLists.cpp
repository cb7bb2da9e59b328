// The library's lists: those the object holds and lends (spare groups, media types, drives, drive
// pools) with the host and type reads, and those it hands to the caller outright (media, volumes,
// libraries, cleaning and deprecated groups, the new-media slot map).

#include <algorithm>
#include <memory>

#include "libraries/KXMMLibInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

// A spare, cleaning or deprecated media group.
void copyGroup(MMLibGroupInfo& d, const MMLibGroupInfo& s) {
    d.groupId = s.groupId;
    copyField(d.groupName, s.groupName);
}

void copyMediaType(MMMediaTypes& d, const MMMediaTypes& s) {
    d.mediaTypeId = s.mediaTypeId;
    copyField(d.mediaTypeName, s.mediaTypeName);
    d.extraValue = s.extraValue;
}

void copyDrive(MMDriveInfo& d, const MMDriveInfo& s) {
    d.driveId = s.driveId;
    copyField(d.text1, s.text1);
    copyField(d.text2, s.text2);
}

}  // namespace

// ---- lists the object holds and lends ----

int KXMMlibInfo::getSpareMediaGroups() {
    KXMMExchange ex(*this, MM_GET_SPARE_GRP_LIST_REQ, MM_GET_SPARE_GRP_LIST_RESP, kShortCut);
    ex.req.libraryId = m_libraryId;
    if (ex.exchange() != 0) {
        m_spareGroups.drop();
        return -1;
    }
    // The service's number of groups (0 for none or less) is also what the object serves.
    m_spareGroupCount = std::max(ex.resp.numGroups, 0);
    return m_spareGroups.takeAnswer(*this, ex, firstEntries(ex.resp.groups, m_spareGroupCount), copyGroup,
                                    NoMemory::EventAndError);
}

MMSpareGrpInfo* KXMMlibInfo::getSpareMediaGrpList(int& count) {
    return m_spareGroups.handOut(*this, count, NoMemory::EventAndError, [this] { return getSpareMediaGroups(); });
}

void KXMMlibInfo::deleteSpareMediaGrpList(MMSpareGrpInfo* list) { m_spareGroups.giveBack(list); }

int KXMMlibInfo::getMediaTypes(int& count) {
    count = 0;
    KXMMExchange ex(*this, MM_GET_MEDIA_TYPES_REQ, MM_GET_MEDIA_TYPES_RESP, kShortCut);
    ex.req.libraryId = m_libraryId;
    ex.req.selector = m_mediaTypeSelector;
    if (ex.exchange() != 0) {
        return -1;
    }
    if (m_mediaTypes.takeAnswer(*this, ex, ex.resp.mediaTypes, copyMediaType, NoMemory::EventAndError) != 0) {
        return -1;
    }
    count = m_mediaTypes.count();
    return 0;
}

MMMediaTypes* KXMMlibInfo::getCleaningMediaTypeList(int& count) {
    m_mediaTypeSelector = 1;
    return getMediaTypes(count) == 0 ? m_mediaTypes.handOut(*this, count, NoMemory::EventAndError) : nullptr;
}

MMMediaTypes* KXMMlibInfo::getMediaTypeList(int& count) {
    m_mediaTypeSelector = 0;
    return getMediaTypes(count) == 0 ? m_mediaTypes.handOut(*this, count, NoMemory::EventAndError) : nullptr;
}

// The media types have no mark: every list call asks the service again.
void KXMMlibInfo::deleteMediaTypesList(MMMediaTypes* list) { m_mediaTypes.giveBack(list); }

int KXMMlibInfo::getDrives() {
    KXMMExchange ex(*this, MM_GET_DRIVE_LIST_REQ, MM_GET_DRIVE_LIST_RESP, kShortCut);
    ex.req.libraryId = m_libraryId;
    if (ex.exchange() != 0) {
        m_drives.drop();
        return -1;
    }
    // The service's number of drives (0 for none or less) is also what getNumDrives serves.
    m_numDrives = std::max(ex.resp.numDrives, 0);
    return m_drives.takeAnswer(*this, ex, firstEntries(ex.resp.drives, m_numDrives), copyDrive,
                               NoMemory::EventAndError);
}

MMDriveInfo* KXMMlibInfo::getDrivesList(int& count) {
    return m_drives.handOut(*this, count, NoMemory::EventAndError, [this] { return getDrives(); });
}

void KXMMlibInfo::deleteDrivesList(MMDriveInfo* list) { m_drives.giveBack(list); }

// The service has no drive-pool list for a library: the list is always empty.
int KXMMlibInfo::getDrivePools() { return 0; }

MMDrivePoolInfo* KXMMlibInfo::getDrivePoolList(int& count) {
    if (!m_drivePools.loaded()) {
        (void)getDrivePools();  // always 0, and loads nothing
    }
    count = m_drivePoolCount;
    return m_drivePools.items();
}

void KXMMlibInfo::deleteDrivePoolList(MMDrivePoolInfo* list) { m_drivePools.giveBack(list); }

char* KXMMlibInfo::getHost() {
    KXMMExchange ex(*this, MM_GET_LIBRARY_HOST_REQ, MM_GET_LIBRARY_HOST_RESP, kShortCut);
    ex.req.libraryId = m_libraryId;
    // The name is kept even when the service then reports an error.
    return ex.runCopyingFirst([&] { copyField(m_hostName, ex.resp.hostName); }) == 0 ? m_hostName : nullptr;
}

int KXMMlibInfo::getLibraryTypes(int& libraryType, LibrarySubType& subType) {
    KXMMExchange ex(*this, MM_GET_LIBRARY_TYPE_REQ, MM_GET_LIBRARY_TYPE_RESP, kShortCut);
    ex.req.libraryId = m_libraryId;
    return ex.runCopyingFirst([&] {
        libraryType = ex.resp.libraryType;
        subType = static_cast<LibrarySubType>(ex.resp.librarySubType);
    });
}

// ---- lists handed to the caller ----

namespace {

void copyMedium(MediaIdInfo& d, const MMLibMediaEntry& s) {
    d.mediaId = s.mediaId;
    copyField(d.mediaName, s.mediaName);
    copyField(d.uniqueId, s.text2);
    copyField(d.mediaLocation, s.text3);
    d.entryValue = s.value;
}

void copyAssignedMedium(MediaIdInfo& d, const MMLibAssignedMediaEntry& s) {
    d.mediaId = s.mediaId;
    copyField(d.mediaName, s.mediaName);
}

// A media list into a new caller-owned array. The count is the number of media the answer carries,
// and stays so when the service then reports an error (the array is then released and null returned).
template <class Req, class Resp, class Copy>
MediaIdInfo* fetchMediaList(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType, int id, int& count,
                            Copy copyEntry) {
    count = 0;
    KXMMExchange ex(api, requestType, responseType, kShortCut);
    ex.req.libraryId = id;
    if (ex.exchange() != 0) {
        return nullptr;
    }
    count = listCount(ex.resp.media);
    MediaIdInfo* list = nullptr;
    if (!copyListOut(api, ex.resp.media, list, copyEntry, NoMemory::EventAndError)) {
        return nullptr;
    }
    if (ex.checkHeader() != 0) {
        delete[] list;
        return nullptr;
    }
    return list;
}

void releaseVolumeNames(MMVolumeInfo* volumes, int count) {
    for (int i = 0; volumes != nullptr && i < count; ++i) {
        delete[] volumes[i].volumeName;
        volumes[i].volumeName = nullptr;
    }
}

void copyLibrary(LibIdInfo2& d, const LibIdInfo2& s) {
    d.libraryId = s.libraryId;
    copyField(d.libraryName, s.libraryName);
    copyField(d.libraryAliasName, s.libraryAliasName);
    d.value1 = s.value1;
    d.value2 = s.value2;
}

// A group list into a new caller-owned array: null and 0 unless the whole call succeeds. 0 or -1.
template <class Req, class Resp>
int fetchGroupList(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType, int libraryId,
                   MMLibGroupInfo*& list, int& count) {
    list = nullptr;
    count = 0;
    KXMMExchange ex(api, requestType, responseType, kShortCut);
    ex.req.libraryId = libraryId;
    if (ex.exchange() != 0) {
        return -1;
    }
    return takeListAnswer(api, ex, ex.resp.groups, list, count, copyGroup, NoMemory::EventAndError);
}

}  // namespace

MediaIdInfo* KXMMlibInfo::getMediaList(int& count) {
    return fetchMediaList(*this, MM_GET_MEDIA_LIST_REQ, MM_GET_MEDIA_LIST_RESP, m_libraryId, count, copyMedium);
}

MediaIdInfo* KXMMlibInfo::getAssignedMediaList(int& count) {
    return fetchMediaList(*this, MM_GET_ASSIGNED_MEDIA_LIST_REQ, MM_GET_ASSIGNED_MEDIA_LIST_RESP, m_libraryId, count,
                          copyAssignedMedium);
}

MediaIdInfo* KXMMlibInfo::getExportedMediaList(int& count) {
    return fetchMediaList(*this, MM_GET_EXPORTED_MEDIA_LIST_REQ, MM_GET_EXPORTED_MEDIA_LIST_RESP, m_libraryId, count,
                          copyMedium);
}

MediaIdInfo* KXMMlibInfo::getMediaListByLibCtrl(int libraryControllerId, int& count) {
    if (libraryControllerId <= 0) {
        refuseArgument("getMediaListByLibCtrl", "the controller id is not positive");
        count = 0;
        return nullptr;
    }
    return fetchMediaList(*this, MM_GET_MEDIA_LIST_BY_LIB_CTRL_REQ, MM_GET_MEDIA_LIST_BY_LIB_CTRL_RESP,
                          libraryControllerId, count, copyMedium);
}

void KXMMlibInfo::deleteMediaList(MediaIdInfo* list) { delete[] list; }

MMVolumeInfo* KXMMlibInfo::getVolumeList(int& count) {
    count = 0;
    KXMMExchange ex(*this, MM_GET_VOLUME_LIST_REQ, MM_GET_VOLUME_LIST_RESP, kShortCut);
    ex.req.libraryId = m_libraryId;
    if (ex.exchange() != 0) {
        return nullptr;
    }
    MMVolumeInfo* list = nullptr;
    const auto copyVolume = [this](MMVolumeInfo& d, const MMVolumeInfo& s) {
        d.volumeId = s.volumeId;
        bool failed = false;
        d.volumeName = dupText(*this, s.volumeName != nullptr ? s.volumeName : "", failed, NoMemory::EventAndError);
        return !failed;
    };
    if (takeListAnswer(*this, ex, ex.resp.volumes, list, count, copyVolume, NoMemory::EventAndError,
                       {.release = releaseVolumeNames}) != 0) {
        return nullptr;
    }
    return list;
}

void KXMMlibInfo::deleteVolumeList(MMVolumeInfo* list, int count) {
    releaseVolumeNames(list, count);
    delete[] list;
}

// One volume of the library: the first of the library's volume list.
int KXMMlibInfo::getAnyVolume(MMVolumeInfo& volume) {
    volume.volumeId = 0;
    volume.volumeName = nullptr;
    KXMMExchange ex(*this, MM_GET_VOLUME_LIST_REQ, MM_GET_VOLUME_LIST_RESP, kShortCut.failingOnShortCut());
    ex.req.libraryId = m_libraryId;
    return ex.runCopyingFirst([&] {
        if (listCount(ex.resp.volumes) == 0 || ex.resp.volumes.items[0].volumeName == nullptr) {
            ex.recordServiceError();  // nothing to take: a refusal still tells why
            return false;
        }
        const MMVolumeInfo& first = ex.resp.volumes.items[0];
        bool failed = false;
        char* name = dupText(*this, first.volumeName, MM_ANY_VOLUME_NAME_MAX, failed, NoMemory::EventOnly);
        if (failed) {
            return false;
        }
        volume.volumeId = first.volumeId;
        volume.volumeName = name;
        return true;
    });
}

void KXMMlibInfo::deleteAnyVolume(MMVolumeInfo& volume) {
    delete[] volume.volumeName;
    volume.volumeName = nullptr;
    volume.volumeId = 0;
}

int KXMMlibInfo::fetchLibraryList(LibIdInfo2*& list, int& count, const char* mediaAgentName) {
    std::unique_ptr<char[]> name;
    if (!dupText(*this, mediaAgentName, name, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_LIBRARY_LIST_REQ, MM_GET_LIBRARY_LIST_RESP, kShortCut);
    ex.req.mediaAgentName = name.get();
    if (ex.exchange() != 0) {
        return -1;
    }
    list = nullptr;
    count = 0;
    return takeListAnswer(*this, ex, ex.resp.libraries, list, count, copyLibrary, NoMemory::EventAndError);
}

int KXMMlibInfo::getLibraryList(LibIdInfo2*& list, int& count) { return fetchLibraryList(list, count, nullptr); }

int KXMMlibInfo::getLibraryListForMedAgent(LibIdInfo2*& list, int& count, const char* mediaAgentName) {
    return fetchLibraryList(list, count, mediaAgentName);
}

void KXMMlibInfo::deleteLibraryList(LibIdInfo2* list) {
    delete[] list;
    // The drive list is read again at its next use.
    m_drives.drop();
}

// There is no such list at the service: nothing is asked and nothing set.
int KXMMlibInfo::getLibraryListForER(MMLibInfo2*& /*list*/, int& /*count*/) { return -1; }

int KXMMlibInfo::getCleaningGrpList(MMCleaningGrpInfo*& list, int& count) {
    return fetchGroupList(*this, MM_GET_CLEANING_GROUP_REQ, MM_GET_CLEANING_GROUP_RESP, m_libraryId, list, count);
}

void KXMMlibInfo::deleteCleaningGrpList(MMCleaningGrpInfo* list) { delete[] list; }

int KXMMlibInfo::getDeprecatedGrpList(MMDeprecatedGrpInfo*& list, int& count) {
    return fetchGroupList(*this, MM_GET_DEPRECATED_GROUP_REQ, MM_GET_DEPRECATED_GROUP_RESP, m_libraryId, list, count);
}

void KXMMlibInfo::deleteDeprecatedGrpList(MMDeprecatedGrpInfo* list) { delete[] list; }

// The caller's array and count are written when the answer holds slots, also when the service then
// reports an error (the caller releases the array with freeSlotMap); otherwise the count takes the
// service's number (0 or less) and the array is left as it was.
int KXMMlibInfo::getNewMediaSlotMap(int& count, MMSlotMap*& slots) {
    KXMMExchange ex(*this, MM_GET_NEW_MEDIA_SLOT_MAP_REQ, MM_GET_NEW_MEDIA_SLOT_MAP_RESP, kShortCut);
    ex.req.libraryId = m_libraryId;
    if (ex.exchange() != 0) {
        return -1;
    }
    count = ex.resp.numSlots;
    if (count > 0) {
        // No more entries than the list holds.
        count = std::min(count, static_cast<int>(listCount(ex.resp.slots)));
        if (!copyListOut(*this, ex.resp.slots.items, count, slots,
                         [](MMSlotMap& d, const MMSlotMap& s) {
                             d = s;
                             terminateFields(d, &MMSlotMap::text1, &MMSlotMap::text2, &MMSlotMap::text3);
                         },
                         NoMemory::EventAndError, {.empty = EmptyList::KeepCallers})) {
            return -1;
        }
    }
    return ex.checkHeader();
}

void KXMMlibInfo::freeSlotMap(MMSlotMap*& slots) {
    delete[] slots;
    slots = nullptr;
}
