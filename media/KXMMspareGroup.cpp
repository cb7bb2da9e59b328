/*
 * Keeps a cached copy of one spare group's record and media list and sends the group's operations
 * to the service. The getters go through record(), which calls getSpareInfo when no valid record
 * is held; the media list is fetched separately and kept in m_media. Both caches belong to
 * m_groupId, so a change of group must clear them through initValues. Creating, renaming,
 * deleting, moving and setting the mark are single exchanges that leave the cached values as they
 * are. Texts put into a request are heap copies that must live until the exchange has returned.
 */
#include "media/KXMMspareGroup.h"

#include <memory>

#include "media/KXMMgroupMediaList.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

// The group id is set in the initialiser list because initValues resets the cached values but
// leaves the id alone.
KXMMspareGroup::KXMMspareGroup(int groupId, MLMMessageInstance* session) : KXMMbase(session), m_groupId(groupId) {
    initValues();
}

KXMMspareGroup::KXMMspareGroup(int groupId, int platformType) : KXMMbase(platformType), m_groupId(groupId) {
    initValues();
}

KXMMspareGroup::KXMMspareGroup(int groupId, int platformType, int contextId)
    : KXMMbase(platformType, static_cast<long long>(contextId)), m_groupId(groupId) {
    initValues();
}

// Without a group the id is -1; setSpareGroupId gives the object one later.
KXMMspareGroup::KXMMspareGroup(int platformType) : KXMMbase(platformType), m_groupId(-1) { initValues(); }

// The media list goes with the object unless the caller received it.
KXMMspareGroup::~KXMMspareGroup() = default;

// The caches describe the previous group, so they are cleared together with the change of id.
void KXMMspareGroup::setSpareGroupId(int groupId) {
    m_groupId = groupId;
    initValues();
}

void KXMMspareGroup::initValues() {
    m_recordLoaded = false;
    m_name[0] = '\0';
    m_libraryId = -1;
    m_flags = 0;
    m_lowWaterMark = 0;
    m_lastUpdateTime = 0;
    m_media.drop();
}

int KXMMspareGroup::getSpareInfo() {
    KXMMExchange ex(*this, MM_GET_SPARE_GRP_INFO_REQ, MM_GET_SPARE_GRP_INFO_RESP, kShortCutStamped);
    // Cleared before the exchange, so a failed reload makes the next getter load again instead of
    // serving the old record.
    m_recordLoaded = false;
    ex.req.groupId = m_groupId;
    // The values are taken before the header check and stay when it fails; only the flag tells.
    const int result = ex.runCopyingFirst([&] {
        copyField(m_name, ex.resp.name);
        m_libraryId = ex.resp.libraryId;
        m_flags = ex.resp.flags;
        m_lowWaterMark = ex.resp.lowWaterMark;
        m_lastUpdateTime = ex.resp.lastUpdateTime;
    });
    m_recordLoaded = result == 0;
    return result;
}

// The pointer leads into the object: a later load or initValues changes the text under the caller.
char* KXMMspareGroup::getName() { return record() ? m_name : nullptr; }
int KXMMspareGroup::getLibID() { return record() ? m_libraryId : -1; }
int KXMMspareGroup::getFlags() { return record() ? m_flags : -1; }
int KXMMspareGroup::getLowWaterMark() { return record() ? m_lowWaterMark : -1; }
// The -1 of a failed load differs from the 0 that initValues sets, though 0 may also come from a
// loaded record.
int KXMMspareGroup::getLastUpdateTime() { return record() ? m_lastUpdateTime : -1; }

int KXMMspareGroup::getMediaListInGroup() {
    KXMMExchange ex(*this, MM_GET_MEDIA_LIST_IN_SPARE_GROUP_REQ, MM_GET_MEDIA_LIST_IN_SPARE_GROUP_RESP,
                    kShortCutStamped);
    // The cached library id: -1 until the record has been loaded; this does not load it.
    ex.req.libraryId = m_libraryId;
    ex.req.groupId = m_groupId;
    if (ex.exchange() != 0) {
        // A failed fetch also gives up the list held before, so no stale media are served.
        m_media.drop();
        return -1;
    }
    return m_media.takeAnswer(*this, ex, ex.resp.media, copyGroupMedium, NoMemory::EventAndError);
}

MediaIdInfo* KXMMspareGroup::getMediaList(int& count) {
    // The lambda is the loader for a list that is not held yet.
    return m_media.handOut(*this, count, NoMemory::EventAndError, [this] { return getMediaListInGroup(); });
}

// Gives 0 both for an empty group and for a failed fetch; getMediaListInGroup tells the two apart.
int KXMMspareGroup::getNumMedia() { return m_media.loaded() || getMediaListInGroup() == 0 ? m_media.count() : 0; }

void KXMMspareGroup::deleteMediaList(MediaIdInfo* list) { m_media.giveBack(list); }

int KXMMspareGroup::createSpareGroup(KxMedGrpSpare group, int& newGroupId) {
    // The name is read no further than its field.
    char name[sizeof(group.groupName)];
    // The field may fill its whole array without a terminator, so it goes through a bounded copy
    // before dupText, which needs a terminated string.
    copyField(name, group.groupName);
    std::unique_ptr<char[]> nameCopy;
    if (!dupText(*this, name, nameCopy, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_CREATE_SPARE_GRP_REQ, MM_CREATE_SPARE_GRP_RESP);
    ex.req.one = 1;
    ex.req.value1 = group.value1;
    ex.req.value2 = group.value2;
    ex.req.groupName = nameCopy.get();
    // The new id is stored before the header check, so the return value decides whether it counts.
    // The object stays on its own group.
    return ex.runCopyingFirst([&] { newGroupId = ex.resp.groupId; });
}

int KXMMspareGroup::renameSpareGroup(const char* name) {
    if (name == nullptr) {
        refuseArgument("renameSpareGroup", "the name is null");
        return -1;
    }
    std::unique_ptr<char[]> nameCopy;
    if (!dupText(*this, name, nameCopy, NoMemory::EventAndError)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_RENAME_SPARE_GRP_REQ, MM_RENAME_SPARE_GRP_RESP);
    ex.req.groupId = m_groupId;
    ex.req.newName = nameCopy.get();
    return ex.run();
}

// Acts on the group passed in, not on m_groupId; the object's caches are not touched.
int KXMMspareGroup::deleteSpareGroup(int groupId, bool flag) {
    KXMMExchange ex(*this, MM_DELETE_SPARE_GROUP_REQ, MM_DELETE_SPARE_GROUP_RESP);
    ex.req.groupId = groupId;
    ex.req.flag = flag ? 1 : 0;
    return ex.run();
}

int KXMMspareGroup::moveBetweenSpares(int toGroupId, int value) {
    // Moving a group's media onto itself is a success without an exchange.
    if (toGroupId == m_groupId) {
        return 0;
    }
    KXMMExchange ex(*this, MM_MOVE_BETWEEN_SPARES_REQ, MM_MOVE_BETWEEN_SPARES_RESP);
    ex.req.fromGroupId = m_groupId;
    ex.req.toGroupId = toGroupId;
    ex.req.value = value;
    return ex.run();
}

// The cached mark is not changed here; getSpareInfo reads it again.
int KXMMspareGroup::setLowWaterMark(int mark) {
    KXMMExchange ex(*this, MM_SET_LOW_WATER_MARK_ON_SPARE_REQ, MM_SET_LOW_WATER_MARK_ON_SPARE_RESP);
    ex.req.groupId = m_groupId;
    ex.req.lowWaterMark = mark;
    return ex.run();
}

namespace {
// A cleaning medium's text for the caller: its own heap copy, empty when the service sent none.
bool copyCleaningText(KXMMbase& api, char*& dst, const char* text) {
    // A missing text becomes an empty string, so after a successful copy the caller never meets a
    // null text.
    bool failed = false;
    dst = dupText(api, text != nullptr ? text : "", failed, NoMemory::EventAndError);
    return !failed;
}

// Releases the texts of `count` cleaning media (not the array).
void releaseCleaningTexts(MMCleaningMediaInfo* list, int count) {
    for (int i = 0; i < count; ++i) {
        // Walks the addresses of the pointers, so each can be set to null after its release and a
        // second pass deletes nothing twice.
        for (char** text : {&list[i].text1, &list[i].text2, &list[i].text3, &list[i].text4}) {
            delete[] * text;
            *text = nullptr;
        }
    }
}
}  // namespace

int KXMMspareGroup::getCleaningMediaList(MMCleaningMediaInfo*& list, int& count) {
    // Both outputs are cleared first, so a failed exchange leaves the caller a null list and a
    // count of 0.
    list = nullptr;
    count = 0;
    KXMMExchange ex(*this, MM_GET_CLEANING_MEDIA_LIST_REQ, MM_GET_CLEANING_MEDIA_LIST_RESP, kShortCutStamped);
    ex.req.zero = 0;
    ex.req.groupId = m_groupId;
    if (ex.exchange() != 0) {
        return -1;
    }
    return takeListAnswer(*this, ex, ex.resp.media, list, count,
                          [this](MMCleaningMediaInfo& d, const MMCleaningMediaInfo& s) {
                              d.value1 = s.value1;
                              d.value2 = s.value2;
                              d.value3 = s.value3;
                              d.value4 = s.value4;
                              d.value5 = s.value5;
                              // The chain stops at the first text that cannot be copied, and the
                              // false result reports the failure; releaseCleaningTexts is passed
                              // along to free the texts.
                              return copyCleaningText(*this, d.text1, s.text1) &&
                                     copyCleaningText(*this, d.text2, s.text2) &&
                                     copyCleaningText(*this, d.text3, s.text3) &&
                                     copyCleaningText(*this, d.text4, s.text4);
                          },
                          NoMemory::EventAndError, {.release = releaseCleaningTexts});
}

// The count must be the one getCleaningMediaList gave: a smaller one leaks texts, a larger one
// runs past the array. A null list is accepted.
void KXMMspareGroup::deleteCleaningMediaList(MMCleaningMediaInfo* list, int count) {
    if (list == nullptr) {
        return;
    }
    releaseCleaningTexts(list, count);
    delete[] list;
}
