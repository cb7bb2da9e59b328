/*
 * Builds and sends the requests that change media containers, each as one exchange whose result
 * goes back to the caller. Adding, updating, deleting, emptying and moving pass through
 * manageContainer and differ in the operation code and in how much of the container record they
 * fill. Assigning media to a container has its own message pair and copies the caller's list
 * first.
 */
#include "libraries/KXMMContainer.h"

#include <memory>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"

KXMMContainer::KXMMContainer(int containerId, int platformType) : KXMMbase(platformType) {
    initValues();
    // Assigned after initValues, which would otherwise put the id back to -1.
    m_containerId = containerId;
}

// The single number is the platform type, so the container id stays -1.
KXMMContainer::KXMMContainer(int platformType) : KXMMbase(platformType) { initValues(); }

void KXMMContainer::initValues() {
    m_containerId = -1;
    m_text[0] = '\0';
    m_value1 = 0;
    m_value2 = 0;
    m_value3 = 0;
    m_flag = false;
}

int KXMMContainer::manageContainer(int operation, MMContainerInfo& container, int targetContainerId) {
    KXMMExchange ex(*this, MM_MANAGE_CONTAINER_REQ, MM_MANAGE_CONTAINER_RESP);
    ex.req.operation = operation;
    std::memcpy(static_cast<void*>(&ex.req.container), &container, sizeof(container));
    ex.req.targetContainerId = targetContainerId;
    return ex.runCopyingFirst([&] { container.containerId = ex.resp.containerId; });
}

int KXMMContainer::addContainer(MMContainerInfo& container) { return manageContainer(MM_CONTAINER_ADD, container, 0); }

// The caller's record is a copy: the service's id stays in it.
int KXMMContainer::updateContainer(MMContainerInfo container) {
    return manageContainer(MM_CONTAINER_UPDATE, container, 0);
}

namespace {

// A record that names only a container.
MMContainerInfo containerNamed(int containerId) {
    MMContainerInfo container;
    container.containerId = containerId;
    return container;
}

}  // namespace

int KXMMContainer::deleteContainer(int containerId) {
    // The id the service answers with lands in this local record and is dropped.
    MMContainerInfo container = containerNamed(containerId);
    return manageContainer(MM_CONTAINER_DELETE, container, 0);
}

int KXMMContainer::removeMediaFromContainer(int containerId) {
    MMContainerInfo container = containerNamed(containerId);
    return manageContainer(MM_CONTAINER_REMOVE_ALL_MEDIA, container, 0);
}

int KXMMContainer::moveMediaBetweenContainers(int sourceContainerId, int targetContainerId) {
    MMContainerInfo container = containerNamed(sourceContainerId);
    // The source travels in the record and the target beside it; the other helpers pass 0 there.
    return manageContainer(MM_CONTAINER_MOVE_MEDIA, container, targetContainerId);
}

int KXMMContainer::setMediaContainer(MediaIdInfo* media, int count, int containerId) {
    // Stamped first: a call that sends nothing has spent its sequence number all the same.
    KXMMExchange ex(*this, MM_SET_MEDIA_CONTAINER_REQ, MM_SET_MEDIA_CONTAINER_RESP);
    // Tested before the pointer, so a null list with count 0 succeeds, while a null list with
    // count 3 is refused with -1.
    if (count <= 0) {
        return 0;
    }
    // Entries are promised but none given: nothing to send.
    if (media == nullptr) {
        refuseArgument("setMediaContainer", "the media list is null");
        return -1;
    }
    // Declared at function level so that the copied entries outlive the send in run().
    std::unique_ptr<MMMediaInfo[]> entries;
    if (!copyListIn(*this, media, count, entries, ex.req.media, NoMemory::EventAndError,
                    [](MMMediaInfo& d, const MediaIdInfo& s) { d.mediaId = s.mediaId; })) {
        return -1;
    }
    ex.req.mediaCount = count;
    ex.req.containerId = containerId;
    return ex.run();
}
