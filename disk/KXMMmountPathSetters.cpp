// The mount-path state and attribute setters: each one exchange whose answer is the header alone.

#include "disk/KXMMmountPath.h"
#include "session/KXMMExchange.h"

namespace {
// A setter that sends a pair of ints, each in its own message's records.
template <class Req, class Resp>
int sendPair(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType, int first, int second) {
    // Req and Resp are deduced from the message constants, so a message can go through here only
    // if its request record has members named first and second. Nothing of the answer's record is
    // read; what run returns is the setter's whole result.
    KXMMExchange ex(api, requestType, responseType);
    ex.req.first = first;
    ex.req.second = second;
    return ex.run();
}
}  // namespace

int KXMMmountPath::setMountPathStateBits(int id, int bits) {
    return sendPair(*this, MM_SET_MOUNT_PATH_STATE_BITS_REQ, MM_SET_MOUNT_PATH_STATE_BITS_RESP, id, bits);
}

int KXMMmountPath::resetMountPathStateBits(int id, int bits) {
    return sendPair(*this, MM_RESET_MOUNT_PATH_STATE_BITS_REQ, MM_RESET_MOUNT_PATH_STATE_BITS_RESP, id, bits);
}

int KXMMmountPath::resetUserAndPassword(int id, bool flag) {
    return sendPair(*this, MM_RESET_USER_AND_PASSWORD_REQ, MM_RESET_USER_AND_PASSWORD_RESP, id, flag ? 1 : 0);
}

int KXMMmountPath::setMountPathMaxWriteMB(int id, int megabytes) {
    return sendPair(*this, MM_SET_MOUNT_PATH_MAX_DATA_TO_WRITE_MB_REQ, MM_SET_MOUNT_PATH_MAX_DATA_TO_WRITE_MB_RESP, id,
                    megabytes);
}

int KXMMmountPath::setMagReserveSpaceMB(int id, int megabytes) {
    return sendPair(*this, MM_SET_MAG_RESERVE_SPACE_REQ, MM_SET_MAG_RESERVE_SPACE_RESP, id, megabytes);
}

// Both ids are plain ints, so a swapped pair still compiles. The wrappers below pass -1 for the id
// they do not use.
int KXMMmountPath::setMountPathOffline(int mountPathId, int volumeId, bool flag, int furtherInt,
                                       MountPathOfflineReason reason) {
    KXMMExchange ex(*this, MM_SET_MOUNT_PATH_OFFLINE_REQ, MM_SET_MOUNT_PATH_OFFLINE_RESP);
    ex.req.volumeId = volumeId;
    ex.req.mountPathId = mountPathId;
    ex.req.furtherInt = furtherInt;
    ex.req.reason = reason;
    ex.req.flag = flag ? 1 : 0;
    return ex.run();
}

// For example, volume 7 with flag true goes out as volumeId 7, mountPathId -1, furtherInt -1 and
// flag 1.
int KXMMmountPath::setMountPathOfflineByVolume(int volumeId, bool flag, MountPathOfflineReason reason) {
    return setMountPathOffline(-1, volumeId, flag, -1, reason);
}

int KXMMmountPath::setMountPathOfflineByMountPathId(int mountPathId, bool flag, MountPathOfflineReason reason) {
    return setMountPathOffline(mountPathId, -1, flag, -1, reason);
}

// Differs from the overload above only in letting the caller choose furtherInt, which is otherwise
// sent as -1.
int KXMMmountPath::setMountPathOfflineByMountPathId(int mountPathId, bool flag, int furtherInt,
                                                    MountPathOfflineReason reason) {
    return setMountPathOffline(mountPathId, -1, flag, furtherInt, reason);
}

int KXMMmountPath::deleteAFFromMountPath(long long archiveFile) {
    KXMMExchange ex(*this, MM_DELETE_AF_AFTER_PRUNE_REQ, MM_DELETE_AF_AFTER_PRUNE_RESP);
    ex.req.archiveFile = archiveFile;
    return ex.run();
}

// Besides the value, this sends the two buffered-IO members as they stand, so the request depends
// on what was last stored in this object.
int KXMMmountPath::updateAttribute(int value) {
    KXMMExchange ex(*this, MM_UPDATE_MOUNT_PATH_ATTRIBUTE_REQ, MM_UPDATE_MOUNT_PATH_ATTRIBUTE_RESP);
    ex.req.value = value;
    ex.req.bufferedIOOn = m_bufferedIOOn;
    ex.req.bufferedIOOff = m_bufferedIOOff;
    return ex.run();
}

int KXMMmountPath::setUseBufferedIO(int value, bool on) {
    // Both members are set before the call because updateAttribute reads them from the object.
    // They are kept opposite: on gives 1 and 0, off gives 0 and 1. They keep these values even
    // when the exchange fails, and a later updateAttribute sends them again.
    m_bufferedIOOn = on ? 1 : 0;
    m_bufferedIOOff = on ? 0 : 1;
    return updateAttribute(value);
}
