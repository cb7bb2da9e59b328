#pragma once
// One scratch (spare) media group of a library: the pool from which the library's spare media are
// allocated. The group's record and media list are read from the service on first use and served from
// memory; groups are created, renamed and deleted, media moved between scratch groups, the low-water
// mark set and the group's cleaning media listed.

#include <cstdint>

#include "media/MMSpareGroupRecords.h"
#include "session/KXMMLists.h"
#include "session/KXMMbase.h"

class KXMMspareGroup : public KXMMbase {
public:
    KXMMspareGroup(int groupId, MLMMessageInstance* session);
    KXMMspareGroup(int groupId, int platformType);
    KXMMspareGroup(int groupId, int platformType, int contextId);
    explicit KXMMspareGroup(int platformType);
    // A media list handed to the caller stays the caller's.
    ~KXMMspareGroup();

    void setSpareGroupId(int groupId);
    void initValues();

    // The group's record, loaded on first use. A failed load gives the fallback: null or -1.
    int getSpareInfo();
    char* getName();
    int getLibID();
    int getFlags();
    int getLowWaterMark();
    int getLastUpdateTime();

    // The group's media list. The array returned by getMediaList is the caller's until it is handed
    // back through deleteMediaList.
    int getMediaListInGroup();
    MediaIdInfo* getMediaList(int& count);
    int getNumMedia();
    void deleteMediaList(MediaIdInfo* list);

    int createSpareGroup(KxMedGrpSpare group, int& newGroupId);
    int renameSpareGroup(const char* name);
    int deleteSpareGroup(int groupId, bool flag);
    int moveBetweenSpares(int toGroupId, int value);
    int setLowWaterMark(int mark);

    // A new caller-owned list of the group's cleaning media, released with deleteCleaningMediaList.
    int getCleaningMediaList(MMCleaningMediaInfo*& list, int& count);
    void deleteCleaningMediaList(MMCleaningMediaInfo* list, int count);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    bool record() { return m_recordLoaded || getSpareInfo() == 0; }

    bool m_recordLoaded = false;
    int32_t m_groupId;
    char m_name[64];
    int32_t m_libraryId;
    int32_t m_flags;
    int32_t m_lowWaterMark;
    int32_t m_lastUpdateTime;
    KXMMHeldArray<MediaIdInfo> m_media{HeldOwnership::GivenToCaller};
};
