/*
 * Each operation is one request and reply with the storage-management service: a KXMMExchange is
 * built for the message pair, its request is filled and it is run. Operations that return data
 * pass a copying step that runs before the reply's header is checked, so the caller gets the data
 * even with a service error. Local templates carry the repeated shapes: reading a record, reading
 * a list and setting a text. The access path and concurrency limit have no request of their own
 * and are worked out from record reads. List arrays belong to the caller, who gives them back
 * through the matching delete method.
 */
#include "devices/KXMMCopyManager.h"

#include <cstdio>
#include <limits>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMScsiAddress.h"
#include "session/KXMMTexts.h"

namespace {

// Records copied whole for a caller, their texts kept within their fields.
void copyCopyMgr(MMCopyMgr& to, const MMCopyMgr& from) {
    // The order matters: assigning after the termination would overwrite the terminators with the
    // service's bytes. Only the caller's copy is changed.
    to = from;
    terminateFields(to, &MMCopyMgr::name, &MMCopyMgr::text1, &MMCopyMgr::text2, &MMCopyMgr::text3, &MMCopyMgr::text4,
                    &MMCopyMgr::text5);
}

// The same for a controller. Its accessPath and scsiAddress are later read as C strings by
// getCopyMgrCtrlAccessPath, which relies on this termination.
void copyCtrl(MMCopyMgrCtrl& to, const MMCopyMgrCtrl& from) {
    to = from;
    terminateFields(to, &MMCopyMgrCtrl::text1, &MMCopyMgrCtrl::accessPath, &MMCopyMgrCtrl::scsiAddress);
}

// Reads one record whole, handing it over before the header check.
template <class Resp, class T>
int getRecord(KXMMbase& api, MMMessage<MMCopyMgrIdReq> requestType, MMMessage<Resp> responseType, int id,
              T Resp::*field, T& info, void (*copy)(T&, const T&)) {
    // The member pointer picks the record out of the response, so one template serves both record
    // types. Nothing is copied when no reply arrives, and info then keeps what the caller had.
    KXMMExchange ex(api, requestType, responseType);
    ex.req.id = id;
    return ex.runCopyingFirst([&] { copy(info, ex.resp.*field); });
}

// Reads every record: the count is the caller's after any answer, the array only for one or more
// entries (also after a service error).
template <class Resp, class T>
int getList(KXMMbase& api, MMMessage<MMHeaderOnlyReq> requestType, MMMessage<Resp> responseType, MMList<T> Resp::*field,
            T*& list, int& count, void (*copy)(T&, const T&)) {
    KXMMExchange ex(api, requestType, responseType);
    // A failed allocation raises the event alone.
    return ex.runCopyingFirst([&] {
        // The copy function runs for each entry, so texts in a list are terminated just as in a
        // single record. KeepCallers leaves the caller's pointer alone when the list is empty.
        return copyListAnswer(api, ex.resp.*field, list, count, copy, NoMemory::EventOnly,
                              {.empty = EmptyList::KeepCallers});
    });
}

// Sets one text of a copy manager or controller.
template <size_t N>
int setText(KXMMbase& api, MMMessage<MMCopyMgrTextReq<N>> requestType, MMMessage<MMHeaderOnlyResp> responseType, int id,
            const char* text) {
    // The field width N is deduced from the message constant, so texts of different sizes share
    // this code and each is cut to its own field.
    KXMMExchange ex(api, requestType, responseType);
    ex.req.id = id;
    copyField(ex.req.text, text);
    return ex.run();
}

int removeById(KXMMbase& api, MMMessage<MMCopyMgrIdReq> requestType, MMMessage<MMHeaderOnlyResp> responseType, int id) {
    KXMMExchange ex(api, requestType, responseType);
    ex.req.id = id;
    return ex.run();
}

}  // namespace

KXMMCopyManager::KXMMCopyManager(MLMMessageInstance* session) : KXMMbase(session) {}

KXMMCopyManager::KXMMCopyManager(int platformType) : KXMMbase(platformType) {}

int KXMMCopyManager::addCopyMgrAndCtrl(MMAddCopyMgrAndCtrl& params, int& copyMgrId, char* text, int& ctrlId) {
    KXMMExchange ex(*this, MM_ADD_COPY_MGR_REQ, MM_ADD_COPY_MGR_RESP);
    ex.req.params = params;
    return ex.runCopyingFirst([&] {
        copyMgrId = ex.resp.copyMgrId;
        if (text != nullptr) {
            // The caller's buffer is as wide as the field; the service's text is read no further.
            constexpr int kWidth = sizeof(ex.resp.text);
            // The precision bounds the read and the size bounds the write: with a 256-byte field,
            // at most 255 characters are read, even if the service sent no terminator, and one is
            // added.
            std::snprintf(text, kWidth, "%.*s", kWidth - 1, ex.resp.text);
        }
        // Outside the null check, so a caller that does not want the text still gets both ids.
        ctrlId = ex.resp.ctrlId;
    });
}

int KXMMCopyManager::removeCopyMgrAndCtrl(int copyMgrId, int ctrlId) {
    KXMMExchange ex(*this, MM_DELETE_COPY_MGR_REQ, MM_DELETE_COPY_MGR_RESP);
    ex.req.copyMgrId = copyMgrId;
    ex.req.ctrlId = ctrlId;
    return ex.run();
}

int KXMMCopyManager::getCopyMgrInfo(int copyMgrId, MMCopyMgr& info) {
    return getRecord(*this, MM_GET_COPY_MGR_INFO_REQ, MM_GET_COPY_MGR_INFO_RESP, copyMgrId, &MMGetCopyMgrInfoResp::info,
                     info, copyCopyMgr);
}

int KXMMCopyManager::getCopyMgrList(MMCopyMgr*& list, int& count) {
    return getList(*this, MM_GET_COPY_MGR_LIST_REQ, MM_GET_COPY_MGR_LIST_RESP, &MMGetCopyMgrListResp::copyMgrs, list,
                   count, copyCopyMgr);
}

int KXMMCopyManager::setCopyMgrName(int copyMgrId, const char* name) {
    return setText(*this, MM_MODIFY_COPY_MGR_NAME_REQ, MM_MODIFY_COPY_MGR_NAME_RESP, copyMgrId, name);
}

int KXMMCopyManager::setCopyMgrFirmware(int copyMgrId, const char* firmware) {
    return setText(*this, MM_SET_COPY_MGR_FIRMWARE_REQ, MM_SET_COPY_MGR_FIRMWARE_RESP, copyMgrId, firmware);
}

int KXMMCopyManager::setConcurrencyLimit(int copyMgrId, int limit) {
    KXMMExchange ex(*this, MM_SET_COPY_MGR_CONCURRENCY_LIMIT_REQ, MM_SET_COPY_MGR_CONCURRENCY_LIMIT_RESP);
    ex.req.copyMgrId = copyMgrId;
    ex.req.concurrencyLimit = limit;
    return ex.run();
}

int KXMMCopyManager::addCopyMgrCtrl(MMAddCopyMgrCtrl& params, int& ctrlId) {
    KXMMExchange ex(*this, MM_ADD_COPY_MGR_CTRL_REQ, MM_ADD_COPY_MGR_CTRL_RESP);
    ex.req.params = params;
    // The id is assigned in the copying step, so it is handed over even when the result reports a
    // service error.
    return ex.runCopyingFirst([&] { ctrlId = ex.resp.ctrlId; });
}

int KXMMCopyManager::removeCopyMgrCtrl(int ctrlId) {
    return removeById(*this, MM_DELETE_COPY_MGR_CTRL_REQ, MM_DELETE_COPY_MGR_CTRL_RESP, ctrlId);
}

int KXMMCopyManager::getCopyMgrCtrlInfo(int ctrlId, MMCopyMgrCtrl& info) {
    return getRecord(*this, MM_GET_COPY_MGR_CTRL_INFO_REQ, MM_GET_COPY_MGR_CTRL_INFO_RESP, ctrlId,
                     &MMGetCopyMgrCtrlInfoResp::info, info, copyCtrl);
}

int KXMMCopyManager::getCopyMgrCtrlList(MMCopyMgrCtrl*& list, int& count) {
    return getList(*this, MM_GET_COPY_MGR_CTRL_LIST_REQ, MM_GET_COPY_MGR_CTRL_LIST_RESP,
                   &MMGetCopyMgrCtrlListResp::ctrls, list, count, copyCtrl);
}

int KXMMCopyManager::setCopyMgrCtrlAccessPath(int ctrlId, const char* accessPath) {
    return setText(*this, MM_SET_COPY_MGR_CTRL_PATH_REQ, MM_SET_COPY_MGR_CTRL_PATH_RESP, ctrlId, accessPath);
}

int KXMMCopyManager::setCopyMgrCtrlSCSIId(int ctrlId, const char* scsiAddress) {
    return setText(*this, MM_SET_COPY_MGR_CTRL_SCSI_ID_REQ, MM_SET_COPY_MGR_CTRL_SCSI_ID_RESP, ctrlId, scsiAddress);
}

int KXMMCopyManager::deleteCopyMgrList(MMCopyMgr* list) {
    // Arrays come from array new, so they need delete[]; a null list is harmless, and the result
    // is 0 in every case.
    delete[] list;
    return 0;
}

int KXMMCopyManager::deleteCopyMgrCtrlList(MMCopyMgrCtrl* list) {
    delete[] list;
    return 0;
}

int KXMMCopyManager::getCopyMgrCtrlAccessPath(int ctrlId, char* path) {
    if (path == nullptr) {
        refuseArgument("getCopyMgrCtrlAccessPath", "the path buffer is null");
        return -1;
    }
    // Left unset here; its fields are read only after the lookup has returned 0.
    MMCopyMgrCtrl ctrl;
    if (const int result = getCopyMgrCtrlInfo(ctrlId, ctrl); result != 0) {
        return result;
    }
    if (ctrl.accessPath[0] != '\0') {
        // A stored path wins and the SCSI address is then not looked at.
        std::snprintf(path, COPY_MGR_ACCESS_PATH_SIZE, "%s", ctrl.accessPath);
        return 0;
    }
    // The port is bounded by its buffer, whatever the address holds.
    char port[sizeof(ctrl.scsiAddress)];
    // Starting from zero gives a number the parser leaves alone a defined value in the built path.
    int portNumber = 0, bus = 0, target = 0, lun = 0;
    // One byte of the buffer is held back for the terminator. A port p with bus 1, target 2 and
    // LUN 3 gives the path scsidev@p:1.2.3.
    parseScsiAddressText(ctrl.scsiAddress, sizeof(port) - 1, portNumber, port, bus, target, lun);
    // The bus-only form's bus is in portNumber, which the path does not use: it gets bus 0.
    std::snprintf(path, COPY_MGR_ACCESS_PATH_SIZE, "scsidev@%s:%d.%d.%d", port, bus, target, lun);
    return 0;
}

int KXMMCopyManager::getCopyMgrCtrlConcurrencyLimit(int ctrlId, int& limit) {
    // Set before the first lookup, so both early returns below leave the caller with 1.
    limit = 1;
    MMCopyMgrCtrl ctrl;
    if (const int result = getCopyMgrCtrlInfo(ctrlId, ctrl); result != 0) {
        return result;
    }
    MMCopyMgr copyMgr;
    // The controller's record names its copy manager, so the limit takes two exchanges, and the
    // second cannot start until the first has succeeded.
    if (const int result = getCopyMgrInfo(ctrl.copyMgrId, copyMgr); result != 0) {
        return result;
    }
    // The stored value is passed on as it is; a stored 0 is not replaced by the default of 1.
    limit = copyMgr.concurrencyLimit;
    return 0;
}

void KXMMCopyManager::ParseScsiAddress(const char* address, int& portNumber, char* portName, int& bus, int& target,
                                       int& lun) {
    // The caller's buffer holds the whole rest of the text: the port is not cut.
    parseScsiAddressText(address, std::numeric_limits<size_t>::max(), portNumber, portName, bus, target, lun);
}
