#pragma once
// The media list that the scratch-group and media-group objects load from the service and hand to
// their caller: a KXMMHeldArray of MediaIdInfo given to the caller (once handed out the array is the
// caller's, released through the class's deleteMediaList; one the caller never received is the
// object's and is freed when the object loads again, forgets the list or is destroyed).

#include "media/MMMediaRecords.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

// Loads a group's media list through the exchange given (its request filled) into `media`: media ids
// and names (empty when the service sends none). After a failed exchange the object keeps the array
// it held; after any later failure it holds none. Either way it counts as not loaded. 0 or -1.
template <class Req, class Resp>
[[nodiscard]] int loadGroupMedia(KXMMbase& api, KXMMExchange<Req, Resp>& ex, KXMMHeldArray<MediaIdInfo>& media) {
    media.setLoaded(false);
    if (ex.exchange() != 0) {
        return -1;
    }
    media.drop();
    MediaIdInfo* list = nullptr;
    int count = 0;
    const int result = takeListAnswer(
        api, ex, ex.resp.media, list, count,
        [](MediaIdInfo& d, const MMGroupMediaEntry& s) {
            d.mediaId = s.mediaId;
            copyField(d.mediaName, s.mediaName);
        },
        NoMemory::EventAndError);
    if (result != 0) {
        return -1;
    }
    media.replace(list, count);
    media.setLoaded(true);
    return 0;
}

// The loaded media list for the caller, loading it first through `load` when it is not loaded; null
// with count 0 when that load fails, the group has no media, or the list cannot be recorded as given
// (the event and error 105, as the load's own allocation failures).
template <class Load>
[[nodiscard]] MediaIdInfo* handOutGroupMedia(KXMMbase& api, KXMMHeldArray<MediaIdInfo>& media, int& count, Load load) {
    if (!media.loaded() && load() != 0) {
        count = 0;
        return nullptr;
    }
    return media.handOut(api, count, NoMemory::EventAndError);
}

// The number of media of the loaded list (loading it first through `load` when needed); 0 when that
// load fails.
template <class Load>
[[nodiscard]] int groupMediaCount(KXMMHeldArray<MediaIdInfo>& media, Load load) {
    return media.loaded() || load() == 0 ? media.count() : 0;
}

// The caller hands back an array it received (null changes nothing but the load state): it is
// released once, through whichever group object it comes back, and this object forgets its own list
// and counts as not loaded.
inline void giveBackGroupMedia(KXMMHeldArray<MediaIdInfo>& media, MediaIdInfo* list) {
    media.giveBack(list);
    media.drop();
}
