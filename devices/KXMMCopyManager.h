#pragma once
// Copy managers and their controllers registered with the storage-management service: add, remove,
// rename and change them, read one or all, and derive a controller's access path and concurrency
// limit from the stored records. The object keeps nothing of its own.

#include "devices/MMCopyMgrRecords.h"
#include "session/KXMMbase.h"

// The buffer getCopyMgrCtrlAccessPath writes: a stored access path (63 characters) or the one built
// from the SCSI address (75 characters), and the terminator.
constexpr int COPY_MGR_ACCESS_PATH_SIZE = 76;

class KXMMCopyManager : public KXMMbase {
public:
    explicit KXMMCopyManager(MLMMessageInstance* session);
    explicit KXMMCopyManager(int platformType);
    ~KXMMCopyManager() = default;

    // The single exchanges below hand over what the service answered (an id, a text, a record, a list)
    // also when it reports an error. Texts received are terminated within their fields; texts sent are
    // cut to their fields, a null text being sent empty.

    // The new copy manager's id, the service's text (256 bytes, when `text` is not null) and the new
    // controller's id.
    int addCopyMgrAndCtrl(MMAddCopyMgrAndCtrl& params, int& copyMgrId, char* text, int& ctrlId);
    int removeCopyMgrAndCtrl(int copyMgrId, int ctrlId);
    int getCopyMgrInfo(int copyMgrId, MMCopyMgr& info);
    // The number of entries and, for one or more, a new array the caller releases with
    // deleteCopyMgrList (also after a service error); the pointer is untouched for none. After a
    // failed exchange neither output is touched.
    int getCopyMgrList(MMCopyMgr*& list, int& count);
    int setCopyMgrName(int copyMgrId, const char* name);
    int setCopyMgrFirmware(int copyMgrId, const char* firmware);
    int setConcurrencyLimit(int copyMgrId, int limit);

    int addCopyMgrCtrl(MMAddCopyMgrCtrl& params, int& ctrlId);
    int removeCopyMgrCtrl(int ctrlId);
    int getCopyMgrCtrlInfo(int ctrlId, MMCopyMgrCtrl& info);
    // As getCopyMgrList; released with deleteCopyMgrCtrlList.
    int getCopyMgrCtrlList(MMCopyMgrCtrl*& list, int& count);
    int setCopyMgrCtrlAccessPath(int ctrlId, const char* accessPath);
    int setCopyMgrCtrlSCSIId(int ctrlId, const char* scsiAddress);

    int deleteCopyMgrList(MMCopyMgr* list);
    int deleteCopyMgrCtrlList(MMCopyMgrCtrl* list);

    // The controller's stored access path or, when none is stored, "scsidev@port:bus.target.lun" built
    // from its SCSI address, into `path` (COPY_MGR_ACCESS_PATH_SIZE bytes). A failed lookup's result
    // leaves `path` untouched; a null `path` is refused with -1 and 655.
    int getCopyMgrCtrlAccessPath(int ctrlId, char* path);
    // The concurrency limit of the controller's copy manager; 1 after any failure.
    int getCopyMgrCtrlConcurrencyLimit(int ctrlId, int& limit);

    // Splits a SCSI address text in the short, long or bus-only form (see session/KXMMScsiAddress.h)
    // into the port name and the bus, target and LUN; the bus-only form gives its bus as `portNumber`.
    // `portName` must hold the rest of the text after its label and the terminator: the text's length
    // plus one byte always suffices. A null portName is refused: nothing is written.
    static void ParseScsiAddress(const char* address, int& portNumber, char* portName, int& bus, int& target, int& lun);
};
