/*
 * Adds, deletes, updates and reads mount paths by request and answer, around one record the object
 * holds. A caller's record is copied in, add and update requests are built from what is held, and
 * information answers are written back over it. The readers hand out a pointer to that same
 * record, so a later call on the object changes what an earlier caller sees. Its texts sit in
 * buffers the object allocates and frees, and a null buffer means something different from an
 * empty one.
 */
#include "disk/KXMMmountPath.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "session/KXMMExchange.h"
#include "session/KXMMTexts.h"

// The order of the rows matters: setMountPathData picks them by index as path, text2 and text3.
// holdText may write its terminator at index `most`, so a row's size has to be at least `most` +
// 1.
const KXMMmountPath::HeldText KXMMmountPath::kHeldTexts[3] = {
    {&MMSMountpathInfo::path, MOUNT_PATH_TEXT_MAX, MOUNT_PATH_TEXT_SIZE},
    {&MMSMountpathInfo::text2, MOUNT_PATH_TEXT_MAX, MOUNT_PATH_TEXT_SIZE},
    {&MMSMountpathInfo::text3, MOUNT_PATH_TEXT3_MAX, MOUNT_PATH_TEXT3_SIZE},
};

// The held record is value-initialised before this body runs, so its text pointers are null and
// holdText can tell that buffers must still be allocated.
KXMMmountPath::KXMMmountPath(const MMSMountpathInfo& info, MLMMessageInstance* session) : KXMMbase(session) {
    setMountPathData(info);
}

KXMMmountPath::KXMMmountPath(const MMSMountpathInfo& info, int platformType, int /*unused*/) : KXMMbase(platformType) {
    setMountPathData(info);
}

KXMMmountPath::KXMMmountPath(const MMSMountpathInfo& info, int platformType) : KXMMbase(platformType) {
    setMountPathData(info);
}

// Without a record the texts stay null, and addMountPath returns -1 until setMountPathData or an
// information answer supplies a path.
KXMMmountPath::KXMMmountPath(int platformType) : KXMMbase(platformType) {}

KXMMmountPath::KXMMmountPath(int platformType, long long contextId) : KXMMbase(platformType, contextId) {}

KXMMmountPath::KXMMmountPath(MLMMessageInstance* session) : KXMMbase(session) {}

KXMMmountPath::~KXMMmountPath() { releaseTexts(); }

// The pointers are nulled because the object lives on after enableDisableMountPath: a later
// holdText must allocate again, and the destructor must not delete the same buffer twice.
void KXMMmountPath::releaseTexts() {
    for (const HeldText& t : kHeldTexts) {
        delete[](m_info.*t.field);
        m_info.*t.field = nullptr;
    }
}

// Keeps the buffers and the numeric fields; only the texts become empty. A null text stays null.
void KXMMmountPath::clearData() {
    for (const HeldText& t : kHeldTexts) {
        if (char* text = m_info.*t.field) {
            text[0] = '\0';
        }
    }
}

// Replaces the held text, cutting it at `most`: with `most` 2, "abc" is kept as "ab". An empty or
// null value empties an existing buffer, but creates one only when `allocate` is set.
bool KXMMmountPath::holdText(const HeldText& t, const char* value, bool allocate) {
    const size_t n = value != nullptr ? strnlen(value, t.most) : 0;
    char*& held = m_info.*t.field;
    if (held == nullptr && (allocate || n > 0)) {
        held = new (std::nothrow) char[t.size];
        if (held == nullptr) {
            reportNoMemory(NoMemory::EventOnly);
            return false;
        }
    }
    if (held != nullptr) {
        // memcpy needs a valid pointer even for zero bytes, hence the empty literal for a null
        // value.
        std::memcpy(held, value != nullptr ? value : "", n);
        held[n] = '\0';
    }
    return true;
}

void KXMMmountPath::setMountPathData(const MMSMountpathInfo& info) {
    // The caller's texts go through copies first: the record given may be the held one itself.
    char path[MOUNT_PATH_TEXT_MAX + 1];
    char text2[MOUNT_PATH_TEXT_MAX + 1];
    char text3[MOUNT_PATH_TEXT3_MAX + 1];
    copyField(path, info.path);
    copyField(text2, info.text2);
    copyField(text3, info.text3);

    // Fields 13, 14, 16 and 19 to 22 are not taken from the caller; they keep what the last
    // information answer left, or zero.
    m_info.mountPathId = info.mountPathId;
    m_info.field2 = info.field2;
    m_info.enabled = info.enabled;
    m_info.field5 = info.field5;
    m_info.field6 = info.field6;
    m_info.field7 = info.field7;
    m_info.field8 = info.field8;
    m_info.field9 = info.field9;
    m_info.field10 = info.field10;
    m_info.field17 = info.field17;
    m_info.field18 = info.field18;

    // A buffer that cannot be allocated stays null (reported by the event).
    (void)holdText(kHeldTexts[0], path, true);
    (void)holdText(kHeldTexts[1], text2, true);
    (void)holdText(kHeldTexts[2], text3, true);
}

namespace {
constexpr size_t kWhole = std::numeric_limits<size_t>::max();

// The request's own copy of a held text, whole or at most `most` characters: null for a null text, and
// for an empty one unless `keepEmpty`. False after an allocation failure (the event is raised).
bool requestText(KXMMbase& api, const char* text, size_t most, bool keepEmpty, std::unique_ptr<char[]>& copy) {
    // True here comes with no copy made, so the request then carries a null pointer.
    if (text == nullptr || (text[0] == '\0' && !keepEmpty)) {
        return true;
    }
    bool failed = false;
    copy.reset(most == kWhole ? dupText(api, text, failed, NoMemory::EventOnly)
                              : dupText(api, text, most, failed, NoMemory::EventOnly));
    return !failed;
}

// The fields that both the add and the update request carry from the held record.
template <class Req>
void fillCommonFields(Req& req, const MMSMountpathInfo& info, char* text2, char* text3) {
    req.field8 = info.field8;
    req.field9 = info.field9;
    req.field10 = info.field10;
    req.text2 = text2;
    req.text3 = text3;
    req.field17 = info.field17;
    req.field18 = info.field18;
}
}  // namespace

int KXMMmountPath::addMountPath(int& newMountPathId) {
    // The path is required: the object was given a record, and its texts, by setMountPathData.
    if (m_info.path == nullptr) {
        return -1;
    }
    // The request only borrows these copies. Declared before the exchange, they are destroyed
    // after it and so outlive its use of them.
    std::unique_ptr<char[]> path, text2, text3;
    // An empty path still travels as an empty string, while an empty text2 or text3 is sent as
    // null.
    if (!requestText(*this, m_info.path, kWhole, true, path) ||
        !requestText(*this, m_info.text2, MOUNT_PATH_TEXT_MAX, false, text2) ||
        !requestText(*this, m_info.text3, MOUNT_PATH_TEXT3_MAX, false, text3)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_ADD_MOUNT_PATH_REQ, MM_ADD_MOUNT_PATH_RESP);
    ex.req.path = path.get();
    ex.req.field2 = m_info.field2;
    fillCommonFields(ex.req, m_info, text2.get(), text3.get());
    // The new id goes to the caller alone. The held record keeps its old id, so an updateMountPath
    // straight after this would still name the earlier mount path.
    return ex.runCopyingFirst([&] { newMountPathId = ex.resp.mountPathId; });
}

// Works from its arguments only; the held record stays as it is, even when it describes the
// deleted mount path.
int KXMMmountPath::delMountPath(int mountPathId, bool flag) {
    KXMMExchange ex(*this, MM_DELETE_MOUNT_PATH_REQ, MM_DELETE_MOUNT_PATH_RESP);
    ex.req.mountPathId = mountPathId;
    ex.req.flag = flag ? 1 : 0;
    return ex.run();
}

// Takes the id from the held record, so that record must be filled first. Unlike the add request
// it sends `enabled` and not field2, and a missing path is no error: null and empty texts alike go
// out as null.
int KXMMmountPath::updateMountPath() {
    std::unique_ptr<char[]> path, text2, text3;
    if (!requestText(*this, m_info.path, kWhole, false, path) ||
        !requestText(*this, m_info.text2, kWhole, false, text2) ||
        !requestText(*this, m_info.text3, kWhole, false, text3)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_UPDATE_MOUNT_PATH_REQ, MM_UPDATE_MOUNT_PATH_RESP);
    ex.req.mountPathId = m_info.mountPathId;
    ex.req.path = path.get();
    ex.req.enabled = m_info.enabled;
    fillCommonFields(ex.req, m_info, text2.get(), text3.get());
    return ex.run();
}

// The numbers are stored before the texts, so a false return leaves new numbers beside texts that
// may be only partly replaced. Without `withVolumeFields`, fields 20 and 21 keep their earlier
// values.
bool KXMMmountPath::takeInfo(const MMSMountpathInfo& answer, int mountPathId, bool withVolumeFields) {
    m_info.mountPathId = mountPathId;
    m_info.field2 = answer.field2;
    m_info.enabled = answer.enabled;
    m_info.field5 = answer.field5;
    m_info.field6 = answer.field6;
    m_info.field7 = answer.field7;
    m_info.field8 = answer.field8;
    m_info.field9 = answer.field9;
    m_info.field10 = answer.field10;
    m_info.field13 = answer.field13;
    m_info.field14 = answer.field14;
    m_info.field16 = answer.field16;
    m_info.field17 = answer.field17;
    m_info.field18 = answer.field18;
    m_info.field19 = answer.field19;
    m_info.field22 = answer.field22;
    if (withVolumeFields) {
        m_info.field20 = answer.field20;
        m_info.field21 = answer.field21;
    }
    for (const HeldText& t : kHeldTexts) {
        // With `allocate` false, an empty answer text leaves a null buffer null.
        if (!holdText(t, answer.*t.field, false)) {
            return false;
        }
    }
    return true;
}

// The held texts are emptied first; the answer is taken over before the header check, so a service
// error still fills the held record and hands it out. On the central server nothing is exchanged and
// the zeroed answer is taken.
template <class Req, class Resp>
int KXMMmountPath::runInfo(KXMMExchange<Req, Resp>& ex, int mountPathId, bool byVolume, MMSMountpathInfo*& info) {
    clearData();
    return ex.runCopyingFirst([&] {
        // A lookup by volume learns the mount path's id from the answer; the others store the id
        // they asked for. Asking for mount path 7 records 7, whereas asking for volume 7 records
        // whatever id the answer holds.
        if (!takeInfo(ex.resp.info, byVolume ? ex.resp.info.mountPathId : mountPathId, byVolume)) {
            return false;
        }
        // Set only once the whole answer is held, so after an allocation failure the caller's
        // pointer is unchanged.
        info = &m_info;
        return true;
    });
}

int KXMMmountPath::getMountPathInfo(int mountPathId, MMSMountpathInfo*& info) {
    KXMMExchange ex(*this, MM_MOUNT_PATH_INFO_REQ, MM_MOUNT_PATH_INFO_RESP, kShortCut);
    ex.req.mountPathId = mountPathId;
    return runInfo(ex, mountPathId, false, info);
}

int KXMMmountPath::getMountPathInfoByVolume(int volumeId, MMSMountpathInfo*& info) {
    KXMMExchange ex(*this, MM_MOUNT_PATH_INFO_REQ, MM_MOUNT_PATH_INFO_RESP, kShortCut);
    ex.req.volumeId = volumeId;
    // The 0 is never used, since the by-volume case reads the id from the answer.
    return runInfo(ex, 0, true, info);
}

int KXMMmountPath::getMountPathInfo2(const int& firstId, const int& secondId, const int& thirdId,
                                     const std::string& name, MMSMountpathInfo*& info) {
    // Checked before runInfo empties the texts, so a refused call leaves the held record intact.
    // Ids 5 and 0 pass, 0 and 3 do not; the third id is not checked.
    if (firstId <= 0 || secondId < 0) {
        refuseArgument("getMountPathInfo2", "the first id is not positive or the second id negative");
        return -1;
    }
    std::unique_ptr<char[]> nameCopy;
    if (!requestText(*this, name.c_str(), kWhole, false, nameCopy)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_MOUNT_PATH_INFO2_REQ, MM_GET_MOUNT_PATH_INFO2_RESP, kShortCut);
    ex.req.firstId = firstId;
    ex.req.thirdId = thirdId;
    ex.req.secondId = secondId;
    ex.req.name = nameCopy.get();
    // The first id is recorded as the held record's mount-path id.
    return runInfo(ex, firstId, false, info);
}

int KXMMmountPath::enableDisableMountPath(int mountPathId, bool enable) {
    MMSMountpathInfo* info = nullptr;
    // The read comes first because the update also sends fields 8 to 10, 17 and 18 from the held
    // record; they must be this mount path's current values. It also overwrites `enabled`, so the
    // new value can only be set afterwards.
    if (getMountPathInfo(mountPathId, info) != 0) {
        return -1;
    }
    // The update carries no text.
    m_info.enabled = enable ? 1 : 0;
    // Afterwards the held texts are null: text pointers taken earlier from the record are no
    // longer valid, and addMountPath refuses until a path is held again.
    releaseTexts();
    return updateMountPath() != 0 ? -1 : 0;
}
