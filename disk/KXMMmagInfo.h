#pragma once
// A media agent's own process answering the service's requests for disk (magnetic) library work: one
// one-way message per reply, naming the request it answers by its tag.
//
// Every reply returns 0 when sent, -1 when the send failed (the session's last error) or when its head
// could not be filled (a null tag, or no memory for the error text), in which case nothing is sent.

#include <list>
#include <string>
#include <vector>

#include "disk/MMMagInfoRecords.h"
#include "session/KXMMbase.h"

class KXMMmagInfo : public KXMMbase {
public:
    explicit KXMMmagInfo(MLMMessageInstance* session);
    explicit KXMMmagInfo(int platformType);
    KXMMmagInfo(int platformType, int contextId);
    ~KXMMmagInfo() = default;

    // ---- file work on a disk library's mount paths ----
    // Takes the session lock.
    int createDirResp(const char* tag, long long value1, long long value2, unsigned int value3, bool success,
                      int errorCode, char* errorText);
    // A null path sends an empty one; a longer one is cut to the field.
    // Takes the session lock.
    int createDirDRUResp(const char* tag, int value1, int value2, bool success, const char* path, int errorCode,
                         char* errorText);
    // Takes the session lock.
    int pathExistsResp(const char* tag, int value, bool success, int errorCode, char* errorText);
    // A null parameter record sends a zero parameters part.
    // Takes the session lock.
    int deleteFileResp(const char* tag, KXMAMagneticDeleteParams* params, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int pruneFileResp(const char* tag, KXMAMagneticDeleteParams* params, bool success, int errorCode, char* errorText);
    // A null prune information sends a zero part.
    // Takes the session lock.
    int pruneMagFileResp(const char* tag, KXMAMagPruneInfo* info, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int getFreeSpaceResp(const char* tag, int value, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int initVolResp(const char* tag, long long value, bool success, int errorCode, char* errorText);
    // Sent with success false, error code 0 and no error text. Without memory for the status arrays
    // nothing is sent (-1).
    // Takes the session lock.
    int pruneSIDBResp(const char* tag, std::vector<MMPruneSIDBAFileChunkStatus>& chunks,
                      std::vector<MMPruneSIDBMountPathStatus>& mountPaths, int value1, int value2);

    // ---- updates sent unasked ----
    // Takes the session lock.
    int updateGRCSharedMAInfo(MM_GRCGetSharedMAResp info);
    // The entries are sent in place. A null name is sent empty, a longer one cut to 255 characters; a
    // null array or a count of 0 or less sends an empty list.
    // Takes the session lock.
    int updateMagneticConfig(REL110KXMAMountpathInfo* mountPaths, int count, char* name);

    // ---- completing a mount, unmount or flush: called holding the session lock ----
    // Releases the session lock its caller took. It releases it once, whether or not it sends.
    int mountMagneticVolResp(const char* tag, char* mountText, bool selector, bool success, int errorCode,
                             char* errorText, int value1, int value2, bool devCtrl1, bool devCtrl2, bool devCtrl3);
    // Releases the session lock its caller took. It releases it once, whether or not it sends.
    int unmountMagneticVolResp(const char* tag, MountPartOfOperation partOfOperation, bool success, int errorCode,
                               char* errorText);
    // Releases the session lock its caller took. It releases it once, whether or not it sends.
    int flushMagneticContentsResp(const char* tag, bool success, int errorCode, char* errorText);

    // ---- locking or unlocking a mount path of a DRU ----
    // Takes the session lock.
    int SendLockUnlockDRUMountPathResp(const char* tag, bool success, int value1, int value2, int value3, int value4,
                                       int errorCode, char* errorText);

    // ---- Centera storage ----
    // Takes the session lock.
    int createCenteraMountPathResp(const char* tag, int value1, int value2, long long value3, long long value4,
                                   KXMACenteraCClip& clip, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int createCenteraVolumeResp(const char* tag, KXMACenteraCClip& clip1, KXMACenteraCClip& clip2, bool success,
                                int errorCode, char* errorText);
    // Without memory for the parameter arrays nothing is sent (-1).
    // Takes the session lock.
    int deleteCenteraCClips(const char* tag, std::list<KXMACenteraMountPathParams>& mountPaths,
                            std::list<KXMACenteraVolumeParams>& volumes,
                            std::list<KXMACenteraArchFileParams>& archFiles, bool success, int errorCode,
                            char* errorText);

    // ---- jobs ----
    // Takes the session lock.
    int createMagnLibAdminResp(const char* tag, MMMagLibAdminJobStatus& status, bool success, int errorCode,
                               char* errorText);
    // Success is a result other than 0; the output travels as the error text and as a text of its own.
    // Takes the session lock.
    int prePostCmdExecutionResp(const char* tag, int result, int errorCode, const std::string& output, long value);

    // ---- replies on the caller's record: its head is rewritten (the error-text pointer left null) ----
    // Takes the session lock.
    int createMagnLibAdminReconResp(const char* tag, MMMagLibVolReconKXMAResp& reply, bool success, int errorCode,
                                    char* errorText);
    // Takes the session lock.
    int createTapeCatalogResp(const char* tag, MMTapeCatalogKXMAResp& reply, bool success, int errorCode,
                              char* errorText);
    // Takes the session lock.
    int snapShotActionResp(const char* tag, MM_SMSnapShotActionKXMAResp& reply, bool success, int errorCode,
                           char* errorText);
    // Takes the session lock.
    int sprovOpResp(const char* tag, MM_SProvManageLUNKXMAResp& reply, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int volSnapOpResp(const char* tag, MM_SMVolSnapOpKXMAResp& reply, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int volSnapOpResp(const char* tag, MM_SMVolSnapOpKXMAResp2& reply, bool success, int errorCode, char* errorText);
    // Takes the session lock.
    int roboDumpCopyResp(const char* tag, MMKXMARoboDumpDirInfoResp& reply, bool success, int errorCode,
                         char* errorText);
    // Takes the session lock.
    int dfmDataSetOpResp(const char* tag, MM_SMDFMReportInfoOpKXMAResp& reply, bool success, int errorCode,
                         char* errorText);
    // Takes the session lock.
    int pruneDataSetOpResp(const char* tag, MM_SMPruneDataSetAndMemberResp& reply, bool success, int errorCode,
                           char* errorText);
    // No such reply is sent: always -1, with no error recorded and the record untouched.
    int SendCopyDeletionCleanupResp(const char* tag, MMKXMACopyDeletionCleanupResp& reply, bool success, int errorCode,
                                    char* errorText);

private:
    void initValues() {}
};
