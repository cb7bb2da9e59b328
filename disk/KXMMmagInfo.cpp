/*
 * Builds and sends the replies a media agent gives to requests for disk library work. Most methods
 * pick a message type and a lock mode and pass a fill function to sendReply, which forwards to
 * sendMediaAgentReply; the fill writes the values behind the head. Replies with lists keep their
 * arrays in local owners that outlive the send. Replies on a caller's record go through
 * sendCallersReply, and updates that answer no request go through KXMMOneWay without a tag. The
 * mount, unmount and flush completions must be called with the session lock held, because they
 * release it and do not take it.
 */
#include "disk/KXMMmagInfo.h"

#include <cstdint>
#include <memory>

#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"

namespace {

// The reply (see sendMediaAgentReply), the lock named first as this file's operations choose it. A lock
// the caller took (SessionLock::ReleaseOnly) is released once on every return, sent or not.
template <class Rec, class Fill>
int sendReply(KXMMbase& api, const char* operation, MMMessage<Rec> type, SessionLock lock, const char* tag,
              bool success, int errorCode, char* errorText, Fill fill) {
    // The argument order changes here: the lock goes last, behind the fill. The replies that carry
    // lists call sendMediaAgentReply directly and leave the lock out.
    return sendMediaAgentReply(api, operation, type, tag, success, errorCode, errorText, fill, lock);
}

// A reply whose values behind the head all stay zero.
template <class Rec>
int sendHeadOnly(KXMMbase& api, const char* operation, MMMessage<Rec> type, SessionLock lock, const char* tag,
                 bool success, int errorCode, char* errorText) {
    // Rec is deduced from the message type, so the empty fill fits whichever record that type
    // carries.
    return sendReply(api, operation, type, lock, tag, success, errorCode, errorText, [](Rec&) {});
}

// A content address as its number and its text, the text kept within its field.
template <class Clip>
void copyClip(Clip& to, const Clip& from) {
    // The members are copied one by one so that the text passes through copyField; assigning the
    // whole record would bypass it.
    to.value = from.value;
    copyField(to.address, from.address);
}

// The caller's entries as a counted list of a reply, in a new array that `array` owns until the reply
// is done. False after an allocation failure (reported on the object); the list is then empty.
template <class T, class Entries, class Copy = CopyWholeEntry>
bool listOf(KXMMbase& api, const Entries& entries, std::unique_ptr<T[]>& array, MMList<T>& list, Copy copyEntry = {}) {
    // T is named by the array and the list, while the container type is deduced, so vectors and
    // std::list both work. Without a copy function, entries go through CopyWholeEntry, as in
    // pruneSIDBResp; the Centera lists pass their own so that each content address goes through
    // copyClip.
    return copyListIn(api, entries, array, list, NoMemory::EventAndError, copyEntry);
}

}  // namespace

KXMMmagInfo::KXMMmagInfo(MLMMessageInstance* session) : KXMMbase(session) { initValues(); }

KXMMmagInfo::KXMMmagInfo(int platformType) : KXMMbase(platformType) { initValues(); }

// The context id is widened to the base constructor's long long; a negative id keeps its value.
KXMMmagInfo::KXMMmagInfo(int platformType, int contextId) : KXMMbase(platformType, static_cast<long long>(contextId)) {
    initValues();
}

// ---- file work on a disk library's mount paths ----

int KXMMmagInfo::createDirResp(const char* tag, long long value1, long long value2, unsigned int value3, bool success,
                               int errorCode, char* errorText) {
    // The fill's parameter must be the record the message type is declared with. Rec comes from
    // that type, so a fill written for an unrelated record does not compile.
    return sendReply(*this, "createDirResp", MM_CREATE_DIR_KXMA_RESP, SessionLock::Take, tag, success, errorCode,
                     errorText, [&](REL100MMMagneticResp& r) {
                         r.value1 = value1;
                         r.value2 = value2;
                         // The same 32 bits travel as a signed number: 5 stays 5, but 4294967295
                         // becomes -1. A reader has to convert back to unsigned to get the large
                         // values.
                         r.value3 = static_cast<int32_t>(value3);
                     });
}

int KXMMmagInfo::createDirDRUResp(const char* tag, int value1, int value2, bool success, const char* path,
                                  int errorCode, char* errorText) {
    return sendReply(*this, "createDirDRUResp", MM_CREATE_DIR_DRU_KXMA_RESP, SessionLock::Take, tag, success, errorCode,
                     errorText, [&](MMMagneticDRUResp& r) {
                         r.value1 = value1;
                         r.value2 = value2;
                         // The path is copied into a field of the reply, so the reply does not
                         // refer to the caller's buffer.
                         copyField(r.path, path);
                     });
}

int KXMMmagInfo::pathExistsResp(const char* tag, int value, bool success, int errorCode, char* errorText) {
    // Uses the same record as getFreeSpaceResp. Only the message type tells the receiver which
    // request the value belongs to, so the two types must not be exchanged.
    return sendReply(*this, "pathExistsResp", MM_PATH_EXISTS_KXMA_RESP, SessionLock::Take, tag, success, errorCode,
                     errorText, [&](MMMagneticResp& r) { r.value = value; });
}

int KXMMmagInfo::getFreeSpaceResp(const char* tag, int value, bool success, int errorCode, char* errorText) {
    return sendReply(*this, "getFreeSpaceResp", MM_GET_FREE_SPACE_KXMA_RESP, SessionLock::Take, tag, success, errorCode,
                     errorText, [&](MMMagneticResp& r) { r.value = value; });
}

int KXMMmagInfo::initVolResp(const char* tag, long long value, bool success, int errorCode, char* errorText) {
    // Shares its record with createDirResp but fills value1 alone; value2 and value3 stay zero.
    return sendReply(*this, "initVolResp", MM_INIT_VOL_KXMA_RESP, SessionLock::Take, tag, success, errorCode, errorText,
                     [&](REL100MMMagneticResp& r) { r.value1 = value; });
}

// The first three parameters travel; the fourth stays 0.
static void copyDeleteParams(KXMAMagneticDeleteParams& to, const KXMAMagneticDeleteParams* from) {
    if (from != nullptr) {
        to.value1 = from->value1;
        to.value2 = from->value2;
        to.value3 = from->value3;
    }
}

int KXMMmagInfo::deleteFileResp(const char* tag, KXMAMagneticDeleteParams* params, bool success, int errorCode,
                                char* errorText) {
    return sendReply(*this, "deleteFileResp", MM_DELETE_FILE_KXMA_RESP, SessionLock::Take, tag, success, errorCode,
                     errorText, [&](MMDeleteFileResp& r) { copyDeleteParams(r.params, params); });
}

int KXMMmagInfo::pruneFileResp(const char* tag, KXMAMagneticDeleteParams* params, bool success, int errorCode,
                               char* errorText) {
    // Same record and same parameter copy as deleteFileResp. A change to copyDeleteParams
    // therefore alters both replies, which differ only in their message type and operation name.
    return sendReply(*this, "pruneFileResp", MM_PRUNE_FILE_KXMA_RESP, SessionLock::Take, tag, success, errorCode,
                     errorText, [&](MMDeleteFileResp& r) { copyDeleteParams(r.params, params); });
}

int KXMMmagInfo::pruneMagFileResp(const char* tag, KXMAMagPruneInfo* info, bool success, int errorCode,
                                  char* errorText) {
    return sendReply(*this, "pruneMagFileResp", MM_PRUNE_MAG_FILE_KXMA_RESP, SessionLock::Take, tag, success, errorCode,
                     errorText, [&](MMMagPruneResp& r) {
                         if (info != nullptr) {
                             // Assigned whole, unlike the delete parameters, so a member added to
                             // this record travels without a change here.
                             r.info = *info;
                         }
                     });
}

int KXMMmagInfo::pruneSIDBResp(const char* tag, std::vector<MMPruneSIDBAFileChunkStatus>& chunks,
                               std::vector<MMPruneSIDBMountPathStatus>& mountPaths, int value1, int value2) {
    // Both owners are declared outside the fill, because the reply's lists refer to these arrays.
    // Owners local to the lambda would free them when it returns, before the record is sent.
    std::unique_ptr<MMPruneSIDBAFileChunkStatus[]> chunkArray;
    std::unique_ptr<MMPruneSIDBMountPathStatus[]> mountPathArray;
    return sendMediaAgentReply(*this, "pruneSIDBResp", MM_PRUNE_SIDB_KXMA_RESP, tag, false, 0, nullptr,
                               [&](MMPruneSIDBRsp& r) {
                                   // The second list is not attempted when the first cannot be
                                   // allocated. Returning false from the fill stops the reply, so
                                   // a half-filled record with one list missing is never sent.
                                   if (!listOf(*this, chunks, chunkArray, r.chunks) ||
                                       !listOf(*this, mountPaths, mountPathArray, r.mountPaths)) {
                                       return false;
                                   }
                                   r.value1 = value1;
                                   r.value2 = value2;
                                   return true;
                               });
}

// ---- updates sent unasked ----

int KXMMmagInfo::updateGRCSharedMAInfo(MM_GRCGetSharedMAResp info) {
    KXMMOneWay ow(*this, MM_UPDATE_GRC_SHARED_MA_INFO);
    // The parameter was passed by value, so this fills the message from a private copy and the
    // caller's record is not involved.
    ow.rec = info;
    return ow.send();
}

int KXMMmagInfo::updateMagneticConfig(REL110KXMAMountpathInfo* mountPaths, int count, char* name) {
    KXMMOneWay ow(*this, MM_UPDATE_MAGNETIC_CONFIG);
    copyField(ow.rec.name, name);
    // A count the array cannot back would have the transport read what is not there.
    pointList(ow.rec.mountPaths, mountPaths, count);
    // The list still points at the caller's array here, so that array must stay valid and
    // unchanged until this call returns. The name, by contrast, has been copied into the record.
    return ow.send();
}

// ---- completing a mount, unmount or flush ----

int KXMMmagInfo::mountMagneticVolResp(const char* tag, char* mountText, bool selector, bool success, int errorCode,
                                      char* errorText, int value1, int value2, bool devCtrl1, bool devCtrl2,
                                      bool devCtrl3) {
    // The selector changes only the message type; both types carry the same record and get the
    // same values. The lock is released and not taken, so calling this without holding it would
    // release a lock the caller does not have.
    return sendReply(*this, "mountMagneticVolResp",
                     selector ? MM_MOUNT_MAGNETIC_VOL_KXMA_RESP_ALT : MM_MOUNT_MAGNETIC_VOL_KXMA_RESP,
                     SessionLock::ReleaseOnly, tag, success, errorCode, errorText, [&](MMMagneticMountResp& r) {
                         copyField(r.mountText, mountText);
                         r.value1 = value1;
                         r.value2 = value2;
                         r.devCtrlStatus.set(devCtrl1, devCtrl2, devCtrl3);
                     });
}

int KXMMmagInfo::unmountMagneticVolResp(const char* tag, MountPartOfOperation partOfOperation, bool success,
                                        int errorCode, char* errorText) {
    // Only MOUNT_NOT_PART_OF_OPERATION selects the plain type. Any other value, including one
    // added to the enumeration later, is sent as the part-of-operation type.
    const MMMessage<MMMagneticUnMountResp> type = partOfOperation == MOUNT_NOT_PART_OF_OPERATION
                                                      ? MM_UNMOUNT_MAGNETIC_VOL_KXMA_RESP
                                                      : MM_UNMOUNT_MAGNETIC_VOL_PART_KXMA_RESP;
    return sendHeadOnly(*this, "unmountMagneticVolResp", type, SessionLock::ReleaseOnly, tag, success, errorCode,
                        errorText);
}

int KXMMmagInfo::flushMagneticContentsResp(const char* tag, bool success, int errorCode, char* errorText) {
    // The whole answer is in the head: the tag, success, the error code and the error text. As
    // with the other completions, the lock must already be held on entry.
    return sendHeadOnly(*this, "flushMagneticContentsResp", MM_FLUSH_MAGNETIC_CONTENTS_KXMA_RESP,
                        SessionLock::ReleaseOnly, tag, success, errorCode, errorText);
}

int KXMMmagInfo::SendLockUnlockDRUMountPathResp(const char* tag, bool success, int value1, int value2, int value3,
                                                int value4, int errorCode, char* errorText) {
    // Although it stands beside the mount completions, this reply takes the session lock itself. A
    // caller must not expect it to release a lock taken earlier.
    return sendReply(*this, "SendLockUnlockDRUMountPathResp", MM_LOCK_UNLOCK_DRU_MOUNT_PATH_KXMA_RESP,
                     SessionLock::Take, tag, success, errorCode, errorText, [&](MMLockUnlockDRUMountPathKXMAResp& r) {
                         r.value4 = value4;
                         r.value1 = value1;
                         r.value2 = value2;
                         r.value3 = value3;
                     });
}

// ---- Centera storage ----

int KXMMmagInfo::createCenteraMountPathResp(const char* tag, int value1, int value2, long long value3, long long value4,
                                            KXMACenteraCClip& clip, bool success, int errorCode, char* errorText) {
    return sendReply(*this, "createCenteraMountPathResp", MM_CREATE_CENTERA_MOUNT_PATH_KXMA_RESP, SessionLock::Take,
                     tag, success, errorCode, errorText, [&](MMCreateCenteraMountPathResp& r) {
                         r.value1 = value1;
                         r.value2 = value2;
                         r.value3 = value3;
                         // The content address comes in by reference, so it cannot be left out as
                         // the prune information can; a caller with nothing to report must still
                         // supply a record.
                         copyClip(r.clip, clip);
                         r.value4 = value4;
                     });
}

int KXMMmagInfo::createCenteraVolumeResp(const char* tag, KXMACenteraCClip& clip1, KXMACenteraCClip& clip2,
                                         bool success, int errorCode, char* errorText) {
    // The second content address travels first.
    return sendReply(*this, "createCenteraVolumeResp", MM_CREATE_CENTERA_VOLUME_KXMA_RESP, SessionLock::Take, tag,
                     success, errorCode, errorText, [&](MMCreateCenteraVolumeResp& r) {
                         // The crossing is deliberate and must be kept: with clip1 holding the
                         // value 10 and clip2 holding 20, the reply's clip1 carries 20 and its
                         // clip2 carries 10. Each address moves as a pair of number and text.
                         copyClip(r.clip1, clip2);
                         copyClip(r.clip2, clip1);
                     });
}

int KXMMmagInfo::deleteCenteraCClips(const char* tag, std::list<KXMACenteraMountPathParams>& mountPaths,
                                     std::list<KXMACenteraVolumeParams>& volumes,
                                     std::list<KXMACenteraArchFileParams>& archFiles, bool success, int errorCode,
                                     char* errorText) {
    // The three owners live until the method returns, so the arrays outlast the send and are freed
    // on every path, also when a later list fails.
    std::unique_ptr<KXMACenteraMountPathParams[]> mountPathArray;
    std::unique_ptr<KXMACenteraVolumeParams[]> volumeArray;
    std::unique_ptr<KXMACenteraArchFileParams[]> archFileArray;
    return sendMediaAgentReply(
        *this, "deleteCenteraCClips", MM_DELETE_CENTERA_CCLIPS_KXMA_RESP, tag, success, errorCode, errorText,
        [&](MMDeleteCenteraCClipsResp& r) {
            // The lists are built in the order mount paths, volumes, archive files. The first
            // failure ends the chain and makes the fill return false; if the volumes fail, the
            // archive files are not copied at all.
            return listOf(*this, mountPaths, mountPathArray, r.mountPaths,
                          [](KXMACenteraMountPathParams& to, const KXMACenteraMountPathParams& from) {
                              // Entries are not assigned whole here, so a member added to one of
                              // these parameter records travels only if its copy function names
                              // it.
                              copyClip(to.clip, from.clip);
                          }) &&
                   listOf(*this, volumes, volumeArray, r.volumes,
                          [](KXMACenteraVolumeParams& to, const KXMACenteraVolumeParams& from) {
                              copyClip(to.clip1, from.clip1);
                              copyClip(to.clip2, from.clip2);
                          }) &&
                   listOf(*this, archFiles, archFileArray, r.archFiles,
                          [](KXMACenteraArchFileParams& to, const KXMACenteraArchFileParams& from) {
                              copyClip(to.clip1, from.clip1);
                              copyClip(to.clip2, from.clip2);
                              copyClip(to.clip3, from.clip3);
                              // copyClip is a template, so clipLong may have a different type from
                              // the other three, as long as it has a value and an address that
                              // copyField accepts.
                              copyClip(to.clipLong, from.clipLong);
                          });
        });
}

// ---- jobs ----

int KXMMmagInfo::createMagnLibAdminResp(const char* tag, MMMagLibAdminJobStatus& status, bool success, int errorCode,
                                        char* errorText) {
    // The status is assigned as a whole, with no text cut or terminated on the way.
    return sendReply(*this, "createMagnLibAdminResp", MM_MAG_LIB_ADMIN_KXMA_RESP, SessionLock::Take, tag, success,
                     errorCode, errorText, [&](MMMagLibAdminKXMAResp& r) { r.jobStatus = status; });
}

int KXMMmagInfo::prePostCmdExecutionResp(const char* tag, int result, int errorCode, const std::string& output,
                                         long value) {
    // The output up to its first zero character, also when empty.
    std::unique_ptr<char[]> outputCopy;
    // The copy is needed because the error text is passed as a non-const char pointer, which a
    // const string does not give. An output of "ok", a zero character and "more" is sent as "ok".
    if (!dupText(*this, output.c_str(), outputCopy, NoMemory::EventAndError)) {
        // The reply has not been started yet, so there is no session lock to release: taking it
        // belongs to the sendReply call below.
        return -1;
    }
    // Any result other than 0 counts as success, so 1 and -1 are both reported as success and 0 as
    // failure. Take care when passing a command's exit code, where 0 usually means success.
    return sendReply(*this, "prePostCmdExecutionResp", MM_EXECUTE_PRE_POST_CMD_KXMA_RESP, SessionLock::Take, tag,
                     result != 0, errorCode, outputCopy.get(), [&](MMExecutePrePostCmdResp& r) {
                         r.value = value;
                         r.result = result;
                         // The error code travels twice, in the head and in the record, and both
                         // must carry the same value.
                         r.errorCode = errorCode;
                         // The record only borrows this pointer. outputCopy keeps the ownership
                         // and frees the text after sendReply has returned, so the record must not
                         // release it.
                         r.output = outputCopy.get();
                     });
}

// ---- replies on the caller's record ----

int KXMMmagInfo::createMagnLibAdminReconResp(const char* tag, MMMagLibVolReconKXMAResp& reply, bool success,
                                             int errorCode, char* errorText) {
    // There is no fill function: the caller must have set the values behind the head before
    // calling. Whatever those values point to must stay valid until this returns.
    return sendCallersReply(*this, "createMagnLibAdminReconResp", MM_MAG_LIB_VOL_RECON_KXMA_RESP, reply, tag, success,
                            errorCode, errorText);
}

int KXMMmagInfo::createTapeCatalogResp(const char* tag, MMTapeCatalogKXMAResp& reply, bool success, int errorCode,
                                       char* errorText) {
    // The message type depends on the caller's record, so catalogStatus must be set before the
    // call. Only the one alternative status selects the alternative type; all others use the
    // normal one.
    const MMMessage<MMTapeCatalogKXMAResp> type = reply.catalogStatus == MM_TAPE_CATALOG_KXMA_ALT_STATUS
                                                      ? MM_TAPE_CATALOG_KXMA_RESP_ALT
                                                      : MM_TAPE_CATALOG_KXMA_RESP;
    return sendCallersReply(*this, "createTapeCatalogResp", type, reply, tag, success, errorCode, errorText);
}

int KXMMmagInfo::snapShotActionResp(const char* tag, MM_SMSnapShotActionKXMAResp& reply, bool success, int errorCode,
                                    char* errorText) {
    return sendCallersReply(*this, "snapShotActionResp", MM_SNAPSHOT_ACTION_KXMA_RESP, reply, tag, success, errorCode,
                            errorText);
}

int KXMMmagInfo::sprovOpResp(const char* tag, MM_SProvManageLUNKXMAResp& reply, bool success, int errorCode,
                             char* errorText) {
    return sendCallersReply(*this, "sprovOpResp", MM_SPROV_OP_KXMA_RESP, reply, tag, success, errorCode, errorText);
}

int KXMMmagInfo::volSnapOpResp(const char* tag, MM_SMVolSnapOpKXMAResp& reply, bool success, int errorCode,
                               char* errorText) {
    return sendCallersReply(*this, "volSnapOpResp", MM_VOL_SNAP_OP_KXMA_RESP, reply, tag, success, errorCode,
                            errorText);
}

int KXMMmagInfo::volSnapOpResp(const char* tag, MM_SMVolSnapOpKXMAResp2& reply, bool success, int errorCode,
                               char* errorText) {
    // The overload is chosen by the record's type, and with it the message type. Both overloads
    // pass the same operation name, so that name does not tell which of the two was sent.
    return sendCallersReply(*this, "volSnapOpResp", MM_VOL_SNAP_OP_KXMA_RESP2, reply, tag, success, errorCode,
                            errorText);
}

int KXMMmagInfo::roboDumpCopyResp(const char* tag, MMKXMARoboDumpDirInfoResp& reply, bool success, int errorCode,
                                  char* errorText) {
    return sendCallersReply(*this, "roboDumpCopyResp", MM_ROBODUMP_COPY_KXMA_RESP, reply, tag, success, errorCode,
                            errorText);
}

int KXMMmagInfo::dfmDataSetOpResp(const char* tag, MM_SMDFMReportInfoOpKXMAResp& reply, bool success, int errorCode,
                                  char* errorText) {
    return sendCallersReply(*this, "dfmDataSetOpResp", MM_DFM_DATASET_OP_KXMA_RESP, reply, tag, success, errorCode,
                            errorText);
}

int KXMMmagInfo::pruneDataSetOpResp(const char* tag, MM_SMPruneDataSetAndMemberResp& reply, bool success, int errorCode,
                                    char* errorText) {
    // The record is written to as well as sent, because its head is filled in place; do not hand
    // one record to two replies at the same time.
    return sendCallersReply(*this, "pruneDataSetOpResp", MM_PRUNE_DATASET_OP_KXMA_RESP, reply, tag, success, errorCode,
                            errorText);
}

int KXMMmagInfo::SendCopyDeletionCleanupResp(const char*, MMKXMACopyDeletionCleanupResp&, bool, int, char*) {
    // The service takes no such reply.
    return -1;
}
