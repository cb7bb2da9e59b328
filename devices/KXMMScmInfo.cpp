/*
 * Adds, finds, removes and updates the records that link a client's local path with its LUN and
 * snapshot data at the storage-management service. The convenience methods build either a
 * selection, with byPath or byLun, or an update record, with forPath, and pass it to
 * removeScmInfo, getScmInfo or updateScmInfo, which run the exchange. In update records -1 marks a
 * number that is not set, so a record has to be initialized before its fields are filled. Where a
 * text is required, it is tested for null before a selection or record is built.
 */
#include "devices/KXMMScmInfo.h"

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

// The path in the record is the new value here, and the LUN fields beside it say which record is
// meant. Used by updateLocalPath alone.
constexpr int kUpdatePath = 0;
// The record is named by its client and path, or by its id in updateSanVolInfo, and the other
// fields carry the new values.
constexpr int kUpdateValues = 1;

// A record copied whole for a caller, its texts kept within their fields.
void copyScm(MMScmInfoMsg& to, const MMScmInfoMsg& from) {
    to = from;
    terminateFields(to, &MMScmInfoMsg::localPath, &MMScmInfoMsg::lunId, &MMScmInfoMsg::snapshotId);
}

// A selection with only its client (id or name) and path set, or its LUN keys.
MMScmParams byPath(int clientId, const char* clientName, const char* localPath) {
    MMScmParams p;
    p.clientId = clientId;
    copyField(p.clientName, clientName);
    copyField(p.localPath, localPath);
    // Set explicitly, while the other LUN fields and the record id keep their defaults. The
    // removals set the id themselves after this call; the lookups leave it alone.
    p.lun2 = -1;
    return p;
}

// Note the order: lun2 comes before the LUN id and lun1 after it. Both are plain integers, so
// swapping them compiles and selects by the wrong numbers.
MMScmParams byLun(int clientId, const char* clientName, int lun2, const char* lunId, int lun1, int further) {
    MMScmParams p;
    p.clientId = clientId;
    copyField(p.clientName, clientName);
    p.lun2 = lun2;
    copyField(p.lunId, lunId);
    p.lun1 = lun1;
    p.further = further;
    return p;
}

// An update record: the client and its path, and -1 in the numbers not set.
MMScmInfoMsg forPath(int clientId, const char* localPath) {
    MMScmInfoMsg info;
    // Must run before the client and path are filled in, because it replaces the whole record.
    KXMMScmInfo::InitScmInfo(info);
    info.clientId = clientId;
    copyField(info.localPath, localPath);
    return info;
}

}  // namespace

KXMMScmInfo::KXMMScmInfo(MLMMessageInstance* session) : KXMMbase(session) {}

KXMMScmInfo::KXMMScmInfo(int platformType) : KXMMbase(platformType) {}

// Resets the whole record and then puts -1 in the four LUN numbers, the block address and the
// size, which leaves 0 usable as a real value. The client and record ids keep their defaults, so
// the caller has to supply the one it needs.
void KXMMScmInfo::InitScmInfo(MMScmInfoMsg& info) {
    info = MMScmInfoMsg();
    info.lun1 = info.lun2 = -1;
    info.snapLun1 = info.snapLun2 = -1;
    info.lba = -1;
    info.size = -1;
}

int KXMMScmInfo::addScmInfo(MMScmInfoMsg& info, int& scmId) {
    KXMMExchange ex(*this, MM_ADD_SCM_INFO_REQ, MM_ADD_SCM_INFO_RESP);
    ex.req.info = info;
    return ex.runCopyingFirst([&] { scmId = ex.resp.scmId; });
}

int KXMMScmInfo::removeScmInfo(MMScmParams& selection) {
    KXMMExchange ex(*this, MM_DELETE_SCM_INFO_REQ, MM_DELETE_SCM_INFO_RESP);
    ex.req.params = selection;
    return ex.run();
}

int KXMMScmInfo::getScmInfo(MMScmParams& selection, MMScmInfoMsg& info) {
    // With the short cut nothing is sent on the central server.
    KXMMExchange ex(*this, MM_GET_SCM_INFO_REQ, MM_GET_SCM_INFO_RESP, kShortCut);
    ex.req.params = selection;
    return ex.runCopyingFirst([&] { copyScm(info, ex.resp.info); });
}

int KXMMScmInfo::getScmInfoListByClient(int clientId, MMScmInfoMsg*& list, int& count) {
    KXMMExchange ex(*this, MM_GET_SCM_INFO_LIST_REQ, MM_GET_SCM_INFO_LIST_RESP);
    ex.req.clientId = clientId;
    return ex.runCopyingFirst([&] {
        // For a client without records the caller's pointer is left as it was, not set to null as
        // in a device list. Callers should therefore set it to null before the call if they delete
        // it afterwards.
        return copyListAnswer(*this, ex.resp.records, list, count, copyScm, NoMemory::EventOnly,
                              {.empty = EmptyList::KeepCallers});
    });
}

int KXMMScmInfo::setPathFlag(const char* operation, MMMessage<MMScmPathFlagReq> requestType,
                             MMMessage<MMHeaderOnlyResp> responseType, int clientId, char* localPath, bool on) {
    // The operation name is passed in so that the refusal names the public method the caller used,
    // not this shared one.
    if (localPath == nullptr) {
        refuseArgument(operation, "the local path is null");
        return -1;
    }
    KXMMExchange ex(*this, requestType, responseType);
    ex.req.clientId = clientId;
    copyField(ex.req.localPath, localPath);
    ex.req.flag = on ? 1 : 0;
    return ex.run();
}

int KXMMScmInfo::setAutoUpdate(int clientId, char* localPath, bool on) {
    return setPathFlag("setAutoUpdate", MM_SET_AUTO_UPDATE_REQ, MM_SET_AUTO_UPDATE_RESP, clientId, localPath, on);
}

int KXMMScmInfo::setUsePrimary(int clientId, char* localPath, bool on) {
    return setPathFlag("setUsePrimary", MM_SET_USE_PRIMARY_REQ, MM_SET_USE_PRIMARY_RESP, clientId, localPath, on);
}

int KXMMScmInfo::updateScmInfo(MMScmInfoMsg& info, int mode) {
    KXMMExchange ex(*this, MM_UPDATE_SCM_INFO_REQ, MM_UPDATE_SCM_INFO_RESP);
    ex.req.info = info;
    ex.req.mode = mode;
    return ex.run();
}

// ---- selections ----

int KXMMScmInfo::removeScmInfoById(int scmId) {
    MMScmParams p = byPath(-1, nullptr, nullptr);
    // The id does the selecting. For record 5 the selection holds client -1, empty texts, lun2 -1
    // and record id 5.
    p.scmId = scmId;
    return removeScmInfo(p);
}

int KXMMScmInfo::removeScmInfoByClient(int clientId) {
    MMScmParams p = byPath(clientId, nullptr, nullptr);
    // The reverse of a removal by id: the client is given and the record id is -1.
    p.scmId = -1;
    return removeScmInfo(p);
}

int KXMMScmInfo::removeScmInfoByClientAndPath(int clientId, char* localPath) {
    // This test guards more than a pointer: a null path would be copied as an empty text, giving
    // exactly the selection that removeScmInfoByClient sends for all of the client.
    if (localPath == nullptr) {
        refuseArgument("removeScmInfoByClientAndPath", "the local path is null");
        return -1;
    }
    MMScmParams p = byPath(clientId, nullptr, localPath);
    p.scmId = -1;
    return removeScmInfo(p);
}

int KXMMScmInfo::removeScmInfoByLUN(int lun2, char* lunId, int lun1) {
    if (lunId == nullptr) {
        refuseArgument("removeScmInfoByLUN", "the LUN id is null");
        return -1;
    }
    // No client is given here, so its id is -1 and its name empty; the LUN values alone describe
    // what to remove.
    MMScmParams p = byLun(-1, nullptr, lun2, lunId, lun1, 0);
    p.scmId = -1;
    return removeScmInfo(p);
}

int KXMMScmInfo::getScmInfoByClient(int clientId, char* localPath, MMScmInfoMsg& info) {
    if (localPath == nullptr) {
        refuseArgument("getScmInfoByClient", "the local path is null");
        return -1;
    }
    MMScmParams p = byPath(clientId, nullptr, localPath);
    return getScmInfo(p, info);
}

int KXMMScmInfo::getScmInfoByClient(const char* clientName, char* localPath, MMScmInfoMsg& info) {
    if (clientName == nullptr || localPath == nullptr) {
        refuseArgument("getScmInfoByClient", "the client name or local path is null");
        return -1;
    }
    // A client given by name travels with client id 0, not the -1 used by the removals that have
    // no client.
    MMScmParams p = byPath(0, clientName, localPath);
    return getScmInfo(p, info);
}

int KXMMScmInfo::getScmInfoByClientAndLUN(int clientId, int lun2, char* lunId, int lun1, int further,
                                          MMScmInfoMsg& info) {
    if (lunId == nullptr) {
        refuseArgument("getScmInfoByClientAndLUN", "the LUN id is null");
        return -1;
    }
    // Unlike a removal by LUN, a lookup also passes on the caller's `further` value, where the
    // removal sends 0.
    MMScmParams p = byLun(clientId, nullptr, lun2, lunId, lun1, further);
    return getScmInfo(p, info);
}

int KXMMScmInfo::getScmInfoByClientAndLUN(const char* clientName, int lun2, char* lunId, int lun1, int further,
                                          MMScmInfoMsg& info) {
    if (clientName == nullptr || lunId == nullptr) {
        refuseArgument("getScmInfoByClientAndLUN", "the client name or LUN id is null");
        return -1;
    }
    MMScmParams p = byLun(0, clientName, lun2, lunId, lun1, further);
    return getScmInfo(p, info);
}

// ---- updates ----

int KXMMScmInfo::updateIdAndNumbers(const char* operation, int clientId, const char* localPath,
                                    char (MMScmInfoMsg::*idField)[256], const char* id,
                                    int32_t MMScmInfoMsg::*firstField, int first, int32_t MMScmInfoMsg::*secondField,
                                    int second) {
    if (localPath == nullptr || id == nullptr) {
        refuseArgument(operation, "the local path or id is null");
        return -1;
    }
    // Numbers other than the two chosen stay -1. For example, updateIdAndLun with client 4, lun1 2
    // and lun2 9 sends those three values and the LUN id, with -1 in both snapshot LUNs, the block
    // address and the size.
    MMScmInfoMsg info = forPath(clientId, localPath);
    copyField(info.*idField, id);
    info.*firstField = first;
    info.*secondField = second;
    return updateScmInfo(info, kUpdateValues);
}

int KXMMScmInfo::updateLocalPath(int clientId, int lun2, char* lunId, int lun1, char* newPath) {
    if (lunId == nullptr || newPath == nullptr) {
        refuseArgument("updateLocalPath", "the LUN id or new path is null");
        return -1;
    }
    // The new path takes the place that holds the identifying path in the other updates, which is
    // why this call needs kUpdatePath.
    MMScmInfoMsg info = forPath(clientId, newPath);
    info.lun2 = lun2;
    copyField(info.lunId, lunId);
    info.lun1 = lun1;
    return updateScmInfo(info, kUpdatePath);
}

int KXMMScmInfo::updateIdAndLun(int clientId, char* localPath, char* lunId, int lun1, int lun2) {
    // The numbers arrive here as lun1 then lun2, the opposite of updateLocalPath and the LUN
    // selections. Each is paired with its member pointer, so keep value and pointer side by side.
    return updateIdAndNumbers("updateIdAndLun", clientId, localPath, &MMScmInfoMsg::lunId, lunId, &MMScmInfoMsg::lun1,
                              lun1, &MMScmInfoMsg::lun2, lun2);
}

int KXMMScmInfo::updateSnapshotIdAndLun(int clientId, char* localPath, char* snapshotId, int snapLun1, int snapLun2) {
    return updateIdAndNumbers("updateSnapshotIdAndLun", clientId, localPath, &MMScmInfoMsg::snapshotId, snapshotId,
                              &MMScmInfoMsg::snapLun1, snapLun1, &MMScmInfoMsg::snapLun2, snapLun2);
}

int KXMMScmInfo::updateLBA(int clientId, const char* localPath, int lba) {
    MMScmInfoMsg info = forPath(clientId, localPath);
    // Set after forPath, which put -1 in every number; the size therefore still travels as not
    // set.
    info.lba = lba;
    return updateScmInfo(info, kUpdateValues);
}

int KXMMScmInfo::updateSize(int clientId, const char* localPath, int size) {
    MMScmInfoMsg info = forPath(clientId, localPath);
    info.size = size;
    return updateScmInfo(info, kUpdateValues);
}

int KXMMScmInfo::updateSanVolInfo(int scmId, MMScmInfoMsg& info) {
    // Written into the caller's own record, where it remains after the call. The rest is sent as
    // it stands, so a caller who wants unset numbers to travel as -1 must run InitScmInfo before
    // filling the record.
    info.scmId = scmId;
    return updateScmInfo(info, kUpdateValues);
}
