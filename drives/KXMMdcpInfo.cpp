/*
 * Sends drive-path messages to the service and copies what comes back into the caller's memory.
 * The administrative calls share one shape: build a KXMMExchange, fill its request, run it, and
 * read the response only after success. Status changes, boot requests and drives-online notices
 * first refuse null names, then send. The activate and deactivate replies meet in sendDcpReply and
 * differ only in message type. Since no call leaves anything in the object for the next one, the
 * calls need no particular order.
 */
#include "drives/KXMMdcpInfo.h"

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"

namespace {

// A path entry copied whole for a caller, its texts kept within their fields.
void copyPath(MMDcpInfo2& to, const MMDcpInfo2& from) {
    // The assignment copies the text arrays byte for byte, so a text that fills its field has no
    // terminator until the next line sets one.
    to = from;
    terminateFields(to, &MMDcpInfo2::dcpName, &MMDcpInfo2::hostName, &MMDcpInfo2::scsiAddress, &MMDcpInfo2::accessPath);
}

}  // namespace

KXMMdcpInfo::KXMMdcpInfo(MLMMessageInstance* session) : KXMMbase(session) { initValues(); }

KXMMdcpInfo::KXMMdcpInfo(int platformType) : KXMMbase(platformType) { initValues(); }

KXMMdcpInfo::KXMMdcpInfo(int platformType, int contextId) : KXMMbase(platformType, static_cast<long long>(contextId)) {
    initValues();
}

// The notices name a path by its drive and path names; nothing is sent without them.
bool KXMMdcpInfo::namesGiven(const char* operation, const char* driveName, const char* dcpName) {
    // Only null is refused; an empty name passes. With both names null, the path name is the one
    // reported, because it is tested first.
    if (dcpName == nullptr) {
        event().debug("No Dcp Name provided");
        refuseArgument(operation, "the path name is null");
        return false;
    }
    if (driveName == nullptr) {
        event().debug("No Drive Name provided");
        refuseArgument(operation, "the drive name is null");
        return false;
    }
    return true;
}

// Common body of markDcpOnline and markDcpOffline, which differ only in the two numbers they pass.
// The operation name serves the refusal report alone and is not sent.
int KXMMdcpInfo::markDcpStatus(const char* operation, const char* driveName, const char* dcpName, int online,
                               int onlineValue) {
    // Checked before the exchange object exists, so a refused call builds no message.
    if (!namesGiven(operation, driveName, dcpName)) {
        return -1;
    }
    // The notice has no request header and its 4-byte answer none to check: the exchange result is
    // the outcome.
    KXMMExchange ex(*this, MM_DCP_STATUS_REQ, MM_KXMA_DCP_OP_RESP, kStandard.unstamped().locked());
    copyField(ex.req.driveName, driveName);
    copyField(ex.req.dcpName, dcpName);
    ex.req.online = online;
    ex.req.onlineValue = onlineValue;
    return ex.exchange();
}

int KXMMdcpInfo::markDcpOnline(const char* driveName, const char* dcpName, int onlineValue) {
    return markDcpStatus("markDcpOnline", driveName, dcpName, 1, onlineValue);
}

// Offline is the same message with online 0; onlineValue has no use here and goes out as 0.
int KXMMdcpInfo::markDcpOffline(const char* driveName, const char* dcpName) {
    return markDcpStatus("markDcpOffline", driveName, dcpName, 0, 0);
}

int KXMMdcpInfo::sendDcpBootReq(const char* driveName, const char* dcpName) {
    if (!namesGiven("sendDcpBootReq", driveName, dcpName)) {
        return -1;
    }
    KXMMOneWay ow(*this, MM_DCP_BOOT_REQ, SessionLock::Take);
    copyField(ow.rec.driveName, driveName);
    copyField(ow.rec.dcpName, dcpName);
    // The result tells only whether the notice was sent. No answer is awaited, so 0 does not mean
    // that the service has acted on it.
    return ow.send();
}

int KXMMdcpInfo::markDrivesOnline(const char* clientName) {
    if (clientName == nullptr) {
        event().debug("No Client Name provided");
        refuseArgument("markDrivesOnline", "the client name is null");
        return -1;
    }
    KXMMOneWay ow(*this, MM_MARK_DRIVES_ONLINE_REQ, SessionLock::Take);
    copyField(ow.rec.clientName, clientName);
    return ow.send();
}

// Unlike the notices, a reply is not refused for a null name: the service is waiting for the
// outcome, so it goes out with that field empty.
int KXMMdcpInfo::sendDcpReply(const char* operation, MMMessage<MMActivateDcpKXMAResp> type, const char* tag,
                              const char* driveName, const char* dcpName, bool success, int errorCode,
                              char* errorText) {
    // The lambda refers to this call's own arguments, so it may be used only while
    // sendMediaAgentReply runs and must not be stored.
    return sendMediaAgentReply(*this, operation, type, tag, success, errorCode, errorText,
                               [&](MMActivateDcpKXMAResp& r) {
                                   // A missing name leaves its field empty; a long
                                   // one is cut so that the field stays terminated.
                                   copyField(r.dcpName, dcpName);
                                   copyField(r.driveName, driveName);
                               });
}

int KXMMdcpInfo::sendDcpActivateResp(const char* tag, const char* driveName, const char* dcpName, bool success,
                                     int errorCode, char* errorText, bool alternateType) {
    return sendDcpReply("sendDcpActivateResp",
                        alternateType ? MM_ACTIVATE_DCP_KXMA_RESP_ALT : MM_ACTIVATE_DCP_KXMA_RESP, tag, driveName,
                        dcpName, success, errorCode, errorText);
}

// Deactivation fills the same MMActivateDcpKXMAResp record as activation; the message type alone
// tells the two apart.
int KXMMdcpInfo::sendDcpDeActivateResp(const char* tag, const char* driveName, const char* dcpName, bool success,
                                       int errorCode, char* errorText, bool alternateType) {
    return sendDcpReply("sendDcpDeActivateResp",
                        alternateType ? MM_DEACTIVATE_DCP_KXMA_RESP_ALT : MM_DEACTIVATE_DCP_KXMA_RESP, tag, driveName,
                        dcpName, success, errorCode, errorText);
}

int KXMMdcpInfo::installDCP(MMSDcpParams* params) {
    // The request is stamped before the argument is looked at, as callers' sequence numbers expect.
    KXMMExchange ex(*this, MM_INSTALL_DCP_REQ, MM_INSTALL_DCP_RESP);
    if (params == nullptr) {
        refuseArgument("installDCP", "the parameters are null");
        return -1;
    }
    ex.req.params = *params;
    if (ex.run() != 0) {
        return -1;
    }
    // Read only after run has returned 0, so a failed call gives -1 and not whatever the response
    // buffer holds.
    return ex.resp.dcpId;
}

int KXMMdcpInfo::uninstallDCP(int dcpId) {
    KXMMExchange ex(*this, MM_UNINSTALL_DCP_REQ, MM_UNINSTALL_DCP_RESP);
    ex.req.dcpId = dcpId;
    return ex.run();
}

MMDcpInfo2* KXMMdcpInfo::getDcpList(int driveId, const char* hostName, int& count) {
    // Set before anything can fail, so a null result comes with count 0.
    count = 0;
    KXMMExchange ex(*this, MM_GET_DCP_LIST_REQ, MM_GET_DCP_LIST_RESP, kShortCut.failingOnShortCut());
    // The request points at a bounded copy of the host name, held for the time of the call.
    char host[1024];
    copyField(host, hostName);
    ex.req.driveId = driveId;
    // The copy of a null host name is an empty text, which is not the same request:
    // getDcpListByDrive passes null and must send a null pointer, not "". In the other direction
    // getDcpListByHost sends -1 as the drive id.
    ex.req.hostName = hostName != nullptr ? host : nullptr;
    MMDcpInfo2* list = nullptr;
    // The order matters: the answer is looked at only when the exchange returned 0. takeListAnswer
    // then sets both list and count.
    if (ex.exchange() != 0 ||
        takeListAnswer(*this, ex, ex.resp.entries, list, count, copyPath, NoMemory::EventAndError) != 0) {
        return nullptr;
    }
    return list;
}

int KXMMdcpInfo::getDcpInfo(int dcpId, MMDcpInfo2& entry) {
    KXMMExchange ex(*this, MM_GET_DCP_INFO2_REQ, MM_GET_DCP_INFO2_RESP, kShortCut.failingOnShortCut());
    ex.req.dcpId = dcpId;
    // A failed exchange fails the call: whatever the buffer holds then is no answer.
    if (ex.run() != 0) {
        return -1;
    }
    // The caller's entry is first written here, after success, which is what keeps it untouched on
    // -1.
    copyPath(entry, ex.resp.info);
    return 0;
}

int KXMMdcpInfo::setScsiId(int dcpId, const char* scsiAddress) {
    KXMMExchange ex(*this, MM_SET_DCP_SCSI_ID_REQ, MM_SET_DCP_SCSI_ID_RESP);
    ex.req.dcpId = dcpId;
    // A null address is sent as an empty text, not refused; the same holds for the path in
    // setAccessPath.
    copyField(ex.req.scsiAddress, scsiAddress);
    return ex.run();
}

int KXMMdcpInfo::setAccessPath(int dcpId, const char* accessPath) {
    KXMMExchange ex(*this, MM_SET_ACCESS_PATH_REQ, MM_SET_ACCESS_PATH_RESP);
    ex.req.dcpId = dcpId;
    copyField(ex.req.accessPath, accessPath);
    return ex.run();
}

int KXMMdcpInfo::setFTDriveId(int dcpId, int ftDriveId) {
    KXMMExchange ex(*this, MM_SET_FT_DRIVE_ID_REQ, MM_SET_FT_DRIVE_ID_RESP);
    ex.req.dcpId = dcpId;
    ex.req.ftDriveId = ftDriveId;
    return ex.run();
}
