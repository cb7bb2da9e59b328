// The operations of the media class on media at the service: export, status and attributes, moves
// and lookups, data metrics and a media agent's tape-copy messages.

#include <algorithm>
#include <memory>
#include <new>

#include "media/KXMMdataMetrics.h"
#include "media/KXMMmedInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"

namespace {

// The media entries of a bulk request, built from the media ids of the caller's list (null barcodes)
// and released with the operation. A null list or a count below 1 gives an empty list.
class MediaList {
public:
    // Only the ids are taken over, so later changes to the caller's array do not reach the
    // request. On false the operations return -1 without sending anything.
    [[nodiscard]] bool build(KXMMbase& api, const MediaIdInfo* media, int count) {
        return copyListIn(api, media, count, m_items, m_list, NoMemory::EventAndError,
                          [](MMMediaInfo& d, const MediaIdInfo& s) { d.mediaId = s.mediaId; });
    }
    // The returned list points into m_items, so the MediaList has to outlive the exchange that
    // uses it. Declaring it before the exchange ensures that, since locals are destroyed in
    // reverse order.
    [[nodiscard]] MMList<MMMediaInfo> list() const { return m_list; }
    // Taken from the built list, not from the caller's number: a null list with a count of 5 is
    // sent as 0.
    [[nodiscard]] int32_t count() const { return listCount(m_list); }

private:
    std::unique_ptr<MMMediaInfo[]> m_items;
    MMList<MMMediaInfo> m_list{0, nullptr};
};

// Called once with the wish and once with its negation to get the two masks: pinning gives the bit
// to set and 0 to reset, unpinning gives 0 to set and the bit to reset.
int32_t pinnedBits(bool wanted) { return wanted ? MM_MEDIA_ATTR_PINNED : 0; }

}  // namespace

// ---- export ----

int KXMMmedInfo::exportMedia(int mediaId, const char* text, long long value) {
    // Tested here as well as in exportMediaBulk, so that the refusal names the method the caller
    // used.
    if (text == nullptr) {
        refuseArgument("exportMedia", "the text is null");
        return -1;
    }
    MediaIdInfo entry{};
    entry.mediaId = mediaId;
    return exportMediaBulk(&entry, 1, text, value, true, 0, nullptr);
}

int KXMMmedInfo::exportMediaBulk(MediaIdInfo* media, int count, const char* text, long long value, bool flag,
                                 int intValue, char* secondText) {
    if (text == nullptr) {
        refuseArgument("exportMediaBulk", "the text is null");
        return -1;
    }
    // These own the memory that the request's pointers refer to and must live until run has
    // returned. A failure in any of the three steps below ends the call before an exchange exists.
    std::unique_ptr<char[]> textCopy;
    std::unique_ptr<char[]> secondCopy;
    MediaList list;
    if (!dupText(*this, text, textCopy, NoMemory::EventAndError) ||
        !dupText(*this, secondText ? secondText : "", secondCopy, NoMemory::EventAndError) ||
        !list.build(*this, media, count)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_EXPORT_MEDIA_REQ, MM_EXPORT_MEDIA_RESP);
    // An empty list is not stopped here: it goes out with a media count of 0, unlike in
    // deleteMediaBulk.
    ex.req.media = list.list();
    ex.req.text = textCopy.get();
    ex.req.secondText = secondCopy.get();
    ex.req.mediaCount = list.count();
    ex.req.value = value;
    ex.req.flag = flag ? 1 : 0;
    ex.req.intValue = intValue;
    return ex.run();
}

// The cancellation names the export request by its 64-bit id and the medium by its id: one entry in
// each of the first two lists of the request; the third list stays empty.
int KXMMmedInfo::cancelExportMedia(long long requestId, int mediaId) {
    // Stack arrays will do, since the request only points to them and they live until run has
    // returned.
    int64_t requestIds[1] = {requestId};
    int32_t mediaIds[1] = {mediaId};
    KXMMExchange ex(*this, MM_CANCEL_EXPORT_REQ, MM_CANCEL_EXPORT_RESP);
    ex.req.param.requestIds = {1, requestIds};
    ex.req.param.mediaIds = {1, mediaIds};
    return ex.run();
}

int KXMMmedInfo::exportMediaBySlot(char* slot, char* secondText, int intValue, const char* thirdText) {
    if (slot == nullptr || thirdText == nullptr) {
        refuseArgument("exportMediaBySlot", "the slot or the third text is null");
        return -1;
    }
    std::unique_ptr<char[]> thirdCopy;
    if (!dupText(*this, thirdText, thirdCopy, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_EXPORT_MEDIA_BY_SLOT_REQ, MM_EXPORT_MEDIA_BY_SLOT_RESP);
    ex.req.intValue = intValue;
    // The slot and the second text are copied into the request record itself; only the third text
    // travels as a pointer and so needs the separate copy made above.
    copyField(ex.req.slot, slot);
    copyField(ex.req.secondText, secondText);
    ex.req.thirdText = thirdCopy.get();
    return ex.run();
}

int KXMMmedInfo::setExportLocation(MediaIdInfo* media, int count, char* location) {
    if (location == nullptr) {
        refuseArgument("setExportLocation", "the location is null");
        return -1;
    }
    std::unique_ptr<char[]> locationCopy;
    MediaList list;
    if (!dupText(*this, location, locationCopy, NoMemory::EventAndError) || !list.build(*this, media, count)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_SET_EXPORT_LOCATION_REQ, MM_SET_EXPORT_LOCATION_RESP);
    ex.req.media = list.list();
    ex.req.location = locationCopy.get();
    ex.req.mediaCount = list.count();
    return ex.run();
}

int KXMMmedInfo::exportMediaKXMAResponse(char* tag, bool success, int errorCode, char* errorText, int intValue,
                                         std::list<ExportMediaRespInfo>& results, char* lastText) {
    // Declared outside the lambda because the reply record points into them while it is being
    // sent; as locals of the lambda they would be gone once it returned.
    std::unique_ptr<ExportMediaRespInfo[]> entries;
    std::unique_ptr<char[]> lastCopy;
    return sendMediaAgentReply(*this, "exportMediaKXMAResponse", MM_KXMA_EXPORT_RESP, tag, success, errorCode,
                               errorText, [&](MMKXMAExportResp& r) {
                                   r.intValue = intValue;
                                   // A reply without results is not sent.
                                   if (results.empty() ||
                                       !copyListIn(*this, results, entries, r.results, NoMemory::EventAndError) ||
                                       !dupText(*this, lastText, lastCopy, NoMemory::EventAndError)) {
                                       return false;
                                   }
                                   r.lastText = lastCopy.get();
                                   return true;
                               });
}

// ---- status and attributes ----

int KXMMmedInfo::markMediaStatus(MediaIdInfo* media, int count, VolumeFlags flags) {
    MediaList list;
    if (!list.build(*this, media, count)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_MARK_MEDIA_STATUS2_REQ, MM_MARK_MEDIA_STATUS2_RESP);
    ex.req.media = list.list();
    ex.req.flags = flags;
    return ex.run();
}

int KXMMmedInfo::markMediaStatus(int mediaId, VolumeFlags flags) {
    MediaIdInfo entry{};
    entry.mediaId = mediaId;
    return markMediaStatus(&entry, 1, flags);
}

int KXMMmedInfo::updateMediaInfo(int mediaId, char* first, char* second) {
    std::unique_ptr<char[]> firstCopy;
    std::unique_ptr<char[]> secondCopy;
    if (!dupText(*this, first, firstCopy, NoMemory::EventAndError) ||
        !dupText(*this, second, secondCopy, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_MEDIA_UPDATE_REQ, MM_MEDIA_UPDATE_RESP, kLocked);
    ex.req.mediaId = mediaId;
    ex.req.secondText = secondCopy.get();
    ex.req.firstText = firstCopy.get();
    return ex.run();
}

// One mask of bits to set and one of bits to reset travel in a single request. The wrappers below
// put a bit in just one of them, so the two masks do not contradict each other.
int KXMMmedInfo::setMediaAttributes(int mediaId, int setBits, int resetBits) {
    KXMMExchange ex(*this, MM_SET_MEDIA_ATTRIBUTES_REQ, MM_SET_MEDIA_ATTRIBUTES_RESP);
    ex.req.mediaId = mediaId;
    ex.req.setBits = setBits;
    ex.req.resetBits = resetBits;
    return ex.run();
}

int KXMMmedInfo::setMediaExportable(int mediaId) { return setMediaAttributes(mediaId, MM_MEDIA_ATTR_EXPORTABLE, 0); }

int KXMMmedInfo::resetMediaExportable(int mediaId) { return setMediaAttributes(mediaId, 0, MM_MEDIA_ATTR_EXPORTABLE); }

int KXMMmedInfo::setMediaPinned(int mediaId, bool pin) {
    return setMediaAttributes(mediaId, pinnedBits(pin), pinnedBits(!pin));
}

// Sends the masks setMediaPinned would send, but once for the whole list, so the caller gets one
// result for all media together and not one for each.
int KXMMmedInfo::setMediaPinnedBulk(MediaIdInfo* media, int count, bool pin) {
    MediaList list;
    if (!list.build(*this, media, count)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_SET_MEDIA_ATTRIBUTES2_REQ, MM_SET_MEDIA_ATTRIBUTES2_RESP);
    ex.req.media = list.list();
    ex.req.setBits = pinnedBits(pin);
    ex.req.resetBits = pinnedBits(!pin);
    return ex.run();
}

int KXMMmedInfo::setNewDetectedMediaType(int first, int second) {
    KXMMExchange ex(*this, MM_SET_NEW_DETECTED_MEDIA_TYPE_REQ, MM_SET_NEW_DETECTED_MEDIA_TYPE_RESP);
    ex.req.second = second;
    ex.req.first = first;
    return ex.run();
}

// ---- moves and lookups ----

int KXMMmedInfo::moveMediaToSpareGroup(MediaIdInfo* media, int count, int spareGroup, bool& flag,
                                       std::vector<MMDeletedJob>* jobs) {
    MediaList list;
    if (!list.build(*this, media, count)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_MOVE_MEDIA_TO_SPARE_REQ, MM_MOVE_MEDIA_TO_SPARE_RESP);
    ex.req.spareGroup = spareGroup;
    ex.req.media = list.list();
    ex.req.mediaCount = list.count();
    // The flag and the deleted jobs are the caller's whatever the header says.
    return ex.runCopyingFirst([&] {
        // Only the value 1 counts as true. If the exchange ends before this copier runs, flag
        // keeps what the caller put in it.
        flag = ex.resp.flag == 1;
        // Jobs are added behind those already in the vector: 2 held and 3 received make 5. A null
        // vector means the caller does not want them and is no failure.
        return jobs == nullptr || appendList(*this, *jobs, ex.resp.jobs, NoMemory::EventAndError);
    });
}

int KXMMmedInfo::deleteMediaBulk(MediaIdInfo* media, int count) {
    MediaList list;
    if (!list.build(*this, media, count)) {
        return -1;
    }
    // Nothing to delete is a success without an exchange, whether the list was null or the count
    // below 1.
    if (list.count() == 0) {
        return 0;
    }
    KXMMExchange ex(*this, MM_DELETE_MEDIA_REQ, MM_DELETE_MEDIA_RESP);
    ex.req.media = list.list();
    ex.req.mediaCount = list.count();
    return ex.run();
}

// The object keeps ownership of the entry: the pointer stays valid until the entry is replaced,
// reset or deleted, or the object is destroyed. The old entry is released first, so m_scratch is
// null and not dangling if the allocation fails.
MediaIdInfo* KXMMmedInfo::newScratchEntry(int mediaId) {
    deleteMediaIdInfo(m_scratch);
    m_scratch = new (std::nothrow) MediaIdInfo[1]();
    if (m_scratch == nullptr) {
        reportNoMemory(NoMemory::EventAndError);
        return nullptr;
    }
    m_scratch->mediaId = mediaId;
    return m_scratch;
}

// Works on the id given, not on the object's medium. The record loaded in this object stays as it
// is, even when the two ids are equal.
int KXMMmedInfo::deleteMedia(int mediaId) {
    MediaIdInfo* entry = newScratchEntry(mediaId);
    return entry ? deleteMediaBulk(entry, 1) : -1;
}

int KXMMmedInfo::migrateSpares(MediaIdInfo* media, int count, int first, int second) {
    // Stricter than other list operations: an empty list is refused here, where deleteMediaBulk
    // reports success and markMediaStatus sends it.
    if (media == nullptr || count < 1) {
        refuseArgument("migrateSpares", "the media list is null or its count not positive");
        return -1;
    }
    MediaList list;
    if (!list.build(*this, media, count)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_MIGRATE_SPARE_REQ, MM_MIGRATE_SPARE_RESP);
    ex.req.first = first;
    ex.req.second = second;
    ex.req.media = list.list();
    return ex.run();
}

// The medium is taken from the object, not from an argument, so its id has to be set by a
// constructor or setMediaId first.
int KXMMmedInfo::migrateSpare(int first, int second) {
    MediaIdInfo* entry = newScratchEntry(m_mediaId);
    return entry ? migrateSpares(entry, 1, first, second) : -1;
}

int KXMMmedInfo::suffleMedia(int first, long long second) {
    KXMMExchange ex(*this, MM_SUFFLE_MEDIA_REQ, MM_SUFFLE_MEDIA_RESP);
    ex.req.first = first;
    ex.req.second = second;
    return ex.run();
}

int KXMMmedInfo::startMediaMovement(long long first, int second, int third) {
    KXMMExchange ex(*this, MM_START_MEDIA_MOVEMENT_REQ, MM_START_MEDIA_MOVEMENT_RESP);
    ex.req.first = first;
    ex.req.second = second;
    ex.req.third = third;
    return ex.run();
}

int KXMMmedInfo::getLibForMedia(int /*unused*/, LibIdInfo& library) {
    KXMMExchange ex(*this, MM_GET_LIB_FOR_MEDIA_REQ, MM_GET_LIB_FOR_MEDIA_RESP, kShortCut);
    ex.req.mediaId = m_mediaId;
    // The library is written before the header check, so it can have changed although the call
    // returns an error; go by the return value.
    return ex.runCopyingFirst([&] {
        library.libraryId = ex.resp.library.libraryId;
        copyField(library.libraryName, ex.resp.library.libraryName);
    });
}

int KXMMmedInfo::getMediaIdForBarUniqId(char* text, bool kind, int& mediaId) {
    if (text == nullptr) {
        refuseArgument("getMediaIdForBarUniqId", "the text is null");
        return -1;
    }
    std::unique_ptr<char[]> textCopy;
    if (!dupText(*this, text, textCopy, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_MEDIA_ID_FOR_BAR_UNIQ_REQ, MM_GET_MEDIA_ID_FOR_BAR_UNIQ_RESP, kShortCut);
    ex.req.text = textCopy.get();
    ex.req.kind = kind ? 1 : 0;
    return ex.runCopyingFirst([&] { mediaId = ex.resp.mediaId; });
}

int KXMMmedInfo::getVolumeListForMedia(int*& volumes, int& count) {
    // Null from the start, so that deleteList can be called after a failed exchange as well. An
    // array that came with a rejected header has to be released that way too. count is not touched
    // until the answer is copied.
    volumes = nullptr;
    KXMMExchange ex(*this, MM_VOLUME_LIST_REQ, MM_VOLUME_LIST_RESP,
                    kShortCut.failingOnShortCut().headerAt(offsetof(MMVolumeListResp, hdr)));
    ex.req.mediaId = m_mediaId;
    // The array stays with the caller also when the header check fails.
    return ex.runCopyingFirst([&] {
        // An array also for no volumes.
        return copyListAnswer(*this, ex.resp.volumes, volumes, count, CopyWholeEntry{}, NoMemory::EventAndError,
                              {.empty = EmptyList::Array});
    });
}

void KXMMmedInfo::deleteList(int*& list) {
    delete[] list;
    list = nullptr;
}

// ---- data metrics ----

int KXMMmedInfo::getDataMetricsForMedia(int mediaId, int& upload, int& download) {
    // The two zeros fill the request's amounts, which a read has no values for; the figures come
    // back through the pointers.
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_READ, MM_DATA_METRICS_MEDIA, mediaId, 0, 0, &upload, &download);
}

int KXMMmedInfo::getDataMetricsForMediaSide(int sideId, int& upload, int& download) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_READ, MM_DATA_METRICS_MEDIA_SIDE, sideId, 0, 0, &upload,
                                 &download);
}

int KXMMmedInfo::setDataMetricsForMedia(int mediaId, int upload, int download) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_SET, MM_DATA_METRICS_MEDIA, mediaId, upload, download);
}

int KXMMmedInfo::setDataMetricsForMediaSide(int sideId, int upload, int download) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_SET, MM_DATA_METRICS_MEDIA_SIDE, sideId, upload, download);
}

// The operation picks the direction and the other amount is sent as 0: an upload of 5 goes out as
// upload 5, download 0.
int KXMMmedInfo::incrUploadDataForMedia(int mediaId, int upload) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_ADD_UPLOAD, MM_DATA_METRICS_MEDIA, mediaId, upload, 0);
}

// Differs from the medium's version only in the object kind, which tells what the id stands for,
// so a side id has to be passed here and not a media id.
int KXMMmedInfo::incrUploadDataForMediaSide(int sideId, int upload) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_ADD_UPLOAD, MM_DATA_METRICS_MEDIA_SIDE, sideId, upload, 0);
}

int KXMMmedInfo::incrDownloadDataForMedia(int mediaId, int download) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_ADD_DOWNLOAD, MM_DATA_METRICS_MEDIA, mediaId, 0, download);
}

int KXMMmedInfo::incrDownloadDataForMediaSide(int sideId, int download) {
    return mmDataMetricsExchange(*this, MM_DATA_METRICS_ADD_DOWNLOAD, MM_DATA_METRICS_MEDIA_SIDE, sideId, 0, download);
}

// ---- tape copy ----

int KXMMmedInfo::createTapeCopyResp(const char* tag, MMTape2TapeCopyKXMAResp& reply, bool success, int errorCode,
                                    char* errorText) {
    return sendCallersReply(*this, "createTapeCopyResp", MM_TAPE2TAPE_COPY_KXMA_RESP, reply, tag, success, errorCode,
                            errorText);
}

int KXMMmedInfo::updateTape2TapeProgress(int value, unsigned long count, float a, float b, float c) {
    // A one-way message: the return value tells about the sending alone, as no answer is read. It
    // is created with SessionLock::None, whereas createTapeCopyResp takes the session lock.
    KXMMOneWay ow(*this, MM_TAPE2TAPE_COPY_UPDATE_REQ, SessionLock::None);
    ow.stamp();
    ow.rec.value = value;
    ow.rec.count = count;
    ow.rec.progress1 = a;
    ow.rec.progress2 = b;
    ow.rec.progress3 = c;
    return ow.send();
}
