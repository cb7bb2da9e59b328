#pragma once
// Media containers: groupings of media that the service keeps. Containers are added, updated, deleted
// and emptied, their media moved to another container, and media assigned to a container.

#include <cstdint>

#include "libraries/MMContainerRecords.h"
#include "media/MMMediaRecords.h"
#include "session/KXMMbase.h"

class KXMMContainer : public KXMMbase {
public:
    KXMMContainer(int containerId, int platformType);
    explicit KXMMContainer(int platformType);

    void initValues();

    // The service's container id is written into the record's container id (also when the service then
    // reports an error).
    int manageContainer(int operation, MMContainerInfo& container, int targetContainerId);
    int addContainer(MMContainerInfo& container);
    int updateContainer(MMContainerInfo container);
    int deleteContainer(int containerId);
    int removeMediaFromContainer(int containerId);
    int moveMediaBetweenContainers(int sourceContainerId, int targetContainerId);
    // Only the media ids of the entries are read.
    int setMediaContainer(MediaIdInfo* media, int count, int containerId);

private:
    // The container an object was built for; no operation reads these.
    int32_t m_containerId = -1;
    char m_text[256] = {};
    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
    int32_t m_value3 = 0;
    bool m_flag = false;
};
