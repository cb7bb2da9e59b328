// The mount-path lists: into the object's own list, or into lists the caller owns. Every answer is
// taken over before its header check.

#include <cstring>
#include <utility>

#include "disk/KXMMmountPath.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {
// Copies at most `most` characters of a text (fewer than the field holds) into a fixed field.
template <size_t N>
void copyAtMost(char (&field)[N], const char* text, size_t most) {
    static_assert(N > MOUNT_PATH_TEXT_MAX);
    // A limit of N or more falls back to N - 1, which keeps the last element for the terminator.
    // With `most` 4, "abcdef" becomes "abcd"; a null text becomes an empty field.
    const size_t n = text != nullptr ? strnlen(text, most < N ? most : N - 1) : 0;
    std::memcpy(field, text != nullptr ? text : "", n);
    field[n] = '\0';
}

// The texts are copied into the entry's own arrays, so the list stays usable once the response is
// gone. Fields 13, 14 and 19 to 22 have no place in a list entry.
MountPathInfo listEntry(const MMSMountpathInfo& s) {
    MountPathInfo d;
    d.mountPathId = s.mountPathId;
    d.field2 = s.field2;
    copyAtMost(d.path, s.path, MOUNT_PATH_TEXT_MAX);
    d.field5 = s.field5;
    d.enabled = s.enabled;
    d.field7 = s.field7;
    d.field6 = s.field6;
    d.field9 = s.field9;
    d.field8 = s.field8;
    d.field10 = s.field10;
    d.field16 = s.field16;
    copyAtMost(d.text2, s.text2, MOUNT_PATH_TEXT_MAX);
    copyAtMost(d.text3, s.text3, MOUNT_PATH_TEXT3_MAX);
    d.field17 = s.field17;
    d.field18 = s.field18;
    return d;
}

MountPathInfo2 storeEntry(const MMStoreMountPathEntry& s) {
    MountPathInfo2 d;
    d.value = s.value;
    copyField(d.text1, s.text1);
    copyField(d.text2, s.text2);
    copyField(d.text3, s.text3);
    d.value1 = s.value1;
    d.value2 = s.value2;
    d.value3 = s.value3;
    return d;
}

}  // namespace

// On the central server nothing is exchanged: the list is emptied and the count is 0.
template <class Req>
int KXMMmountPath::runMountPathList(KXMMExchange<Req, MMListMountPathsResp>& ex, std::list<MountPathInfo>*& list,
                                    int& count) {
    // Callers get the address of the one member list, so a pointer from an earlier call shows the
    // new entries, and iterators into the old ones are invalid.
    return ex.runCopyingFirst([&] {
        // appendList adds to what is there: without this, an answer of 2 after one of 3 would give
        // 5 entries beside a count of 2.
        m_mountPaths.clear();
        const MMList<MMSMountpathInfo>& answer = ex.resp.mountPaths;
        // On failure the earlier entries are already gone, while the caller's `list` and `count`
        // keep their values.
        if (!appendList(*this, m_mountPaths, answer, NoMemory::EventOnly, listEntry)) {
            return false;
        }
        count = listCount(answer);
        list = &m_mountPaths;
        return true;
    });
}

int KXMMmountPath::getMountPathList(int id, std::list<MountPathInfo>*& list, int& count) {
    KXMMExchange ex(*this, MM_LIST_MOUNT_PATHS_REQ, MM_LIST_MOUNT_PATHS_RESP, kShortCut);
    ex.req.id = id;
    return runMountPathList(ex, list, count);
}

// Shares the member list with getMountPathList, so either call discards the other's result.
int KXMMmountPath::getMountPathListForMA(int firstId, std::list<MountPathInfo>*& list, int secondId, int& count) {
    KXMMExchange ex(*this, MM_LIST_MOUNT_PATHS_FOR_MA_REQ, MM_LIST_MOUNT_PATHS_FOR_MA_RESP, kShortCut);
    ex.req.first = firstId;
    ex.req.second = secondId;
    return runMountPathList(ex, list, count);
}

int KXMMmountPath::getMountPathListForStore(int firstId, int secondId, std::list<MountPathInfo2>& list) {
    KXMMExchange ex(*this, MM_LIST_MOUNT_PATHS_FOR_STORE_REQ, MM_LIST_MOUNT_PATHS_FOR_STORE_RESP, kShortCut);
    ex.req.first = firstId;
    ex.req.second = secondId;
    return ex.runCopyingFirst([&] {
        // Built apart and handed over whole: memory running out leaves the caller's list as it was.
        std::list<MountPathInfo2> built;
        if (!appendList(*this, built, ex.resp.entries, NoMemory::EventOnly, storeEntry)) {
            return false;
        }
        // Replaces the caller's earlier entries; an empty answer therefore empties the list.
        list = std::move(built);
        return true;
    });
}

int KXMMmountPath::getSharedMountPathList(const char* path, std::list<KXMAMagneticMountParams>& list, int& count) {
    // Zeroed before the check, so a refused or failed call does not leave an old count behind.
    count = 0;
    if (path == nullptr) {
        refuseArgument("getSharedMountPathList", "the path is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_SHARED_MOUNT_PATH_LIST_REQ, MM_GET_SHARED_MOUNT_PATH_LIST_RESP);
    copyField(ex.req.path, path);
    return ex.runCopyingFirst([&] {
        if (!appendList(*this, list, ex.resp.mounts, NoMemory::EventOnly)) {
            return false;
        }
        // Counts this answer's entries, not the list's length: 3 mounts appended to a list of 2
        // give a count of 3 and a list of 5.
        count = listCount(ex.resp.mounts);
        return true;
    });
}

int KXMMmountPath::getMountPathListForCopy(int id, std::list<MMMountPathIdStatusInfo>& list) {
    // Refused before the exchange is made, so no sequence number is used up.
    if (id <= 0) {
        refuseArgument("getMountPathListForCopy", "the id is not positive");
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_MOUNT_PATHS_FOR_COPY_REQ, MM_GET_MOUNT_PATHS_FOR_COPY_RESP, kLocked);
    ex.req.id = id;
    // Entries are added after those already in the caller's list, so a caller who reuses one list
    // must clear it between calls. The lambda passes on appendList's result, which makes an
    // allocation failure fail the call.
    return ex.runCopyingFirst([&] { return appendList(*this, list, ex.resp.mountPaths, NoMemory::EventOnly); });
}
