#pragma once
// A medium of the media list that the scratch-group and media-group objects load from the service and
// hand to their caller (given: once handed out the array is the caller's, released through the class's
// deleteMediaList): its id and name (empty when the service sends none).

#include "media/MMMediaRecords.h"
#include "session/KXMMTexts.h"

inline void copyGroupMedium(MediaIdInfo& d, const MMGroupMediaEntry& s) {
    d.mediaId = s.mediaId;
    copyField(d.mediaName, s.mediaName);
}
