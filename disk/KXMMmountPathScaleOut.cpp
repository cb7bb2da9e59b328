// Pruning control and scale-out storage: the exchanges and one-way messages on records the caller
// fills (this library stamps or fills only their heads), the two XML requests and the copy of metadata
// files to another host.

#include <utility>

#include "disk/KXMMmountPath.h"
#include "session/KXMMCallerRequest.h"
#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMTexts.h"
#include "session/KXMMXml.h"

namespace {
constexpr const char* kPruningConfig = "KXMMmountPath::performStartStopPruningConfig";
constexpr const char* kPruningReply = "KXMMmountPath::sendStartStopPruningConfigResp";
constexpr int kPruningNotSentToAll = 126;
constexpr int kPruningNotSent = 125;
}  // namespace

int KXMMmountPath::performStartStopPruningConfig(MMStartStopOnGoingPruningReq& request) {
    KXMMExchange ex(*this, MM_START_STOP_ONGOING_PRUNING_REQ, MM_START_STOP_ONGOING_PRUNING_RESP);
    takeCallerRequest(ex, request);
    // A failed exchange leaves a zeroed reply: no code, no text below.
    int result = ex.run();
    if (result != 0 && !ex.answered()) {
        event().Error(kPruningConfig, " Could not send request MM_START_STOP_ONGOING_PRUNING_REQ  to Media Manager.");
    }
    if (ex.resp.hdr.errorCode == kPruningNotSentToAll) {
        event().Error(kPruningConfig,
                      "Failed to send pruning control request to all the Media Agents. Please check Media Agents are "
                      "online.");
        result = -1;
    } else if (ex.resp.hdr.errorCode == kPruningNotSent) {
        event().Error(kPruningConfig, "Failed to send pruning control request to the Media Agents.");
        result = -1;
    }
    if (ex.resp.hdr.errorText != nullptr) {
        setLastError(ex.resp.hdr.errorCode, ex.resp.hdr.errorText);
    }
    return result;
}

int KXMMmountPath::sendStartStopPruningConfigResp(const char* tag, MMStartStopOnGoingPruningKXMAResp& reply,
                                                  bool success, int errorCode, char* errorText) {
    const int result =
        sendCallersReply(*this, "sendStartStopPruningConfigResp", MM_START_STOP_ONGOING_PRUNING_KXMA_RESP, reply, tag,
                         success, errorCode, errorText);
    if (result == 0) {
        event().Debug(kPruningReply,
                      "Response MM_START_STOP_ONGOING_PRUNING_KXMA_RESP sent successfully to Media Manager.");
    } else {
        event().Error(kPruningReply,
                      " Could not send response MM_START_STOP_ONGOING_PRUNING_KXMA_RESP  to Media Manager.");
    }
    return result;
}

int KXMMmountPath::sendScaleMountPathConfigResp(const char* tag, MMScaleMountPathConfigResp& reply, bool success,
                                                int errorCode, char* errorText) {
    return sendCallersReply(*this, "sendScaleMountPathConfigResp", MM_SCALE_MOUNT_PATH_CONFIG_KXMA_RESP, reply, tag,
                            success, errorCode, errorText);
}

namespace {
// An exchange on the caller's two records: the response record is zeroed and receives the answer, which
// stays there without the header's text (it goes back with the reply).
template <class Req, class Resp>
int exchangeCallersRecords(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType, Req& request,
                           Resp& response) {
    KXMMExchange ex(api, requestType, responseType, kStandard, &response);
    takeCallerRequest(ex, request);
    return ex.run();
}
}  // namespace

int KXMMmountPath::setStorageAccessInfo(MMStorageAccessPathInfoReq& request, MMStorageAccessPathInfoResp& response) {
    return exchangeCallersRecords(*this, MM_SET_STORAGE_ACCESS_INFO_REQ, MM_SET_STORAGE_ACCESS_INFO_RESP, request,
                                  response);
}

int KXMMmountPath::setScaleMountPathInfo(MMScaleMountPathInfoReq& request, MMScaleMountPathInfoResp& response) {
    return exchangeCallersRecords(*this, MM_SET_SCALE_MOUNT_PATH_INFO_REQ, MM_SET_SCALE_MOUNT_PATH_INFO_RESP, request,
                                  response);
}

int KXMMmountPath::sendScaleOutFSHealthInformation(MMGlusterVolHealthCheckReq& request) {
    if (session() == nullptr) {
        return -1;
    }
    // The lock is held from before the stamp to after the send.
    KXMMSessionLock lock(*this);
    KXMMOneWay out(*this, MM_GLUSTER_VOL_HEALTH_CHECK_REQ, SessionLock::None);
    out.stamp();
    takeCallerRequest(out, request);
    return out.send() == 0 ? 0 : -1;
}

namespace {
// Stamps and sends a one-way notice (built without a lock of its own) under the session lock; a failed
// send is logged under the operation's name before the lock is released.
template <class Rec>
int sendNotice(KXMMbase& api, KXMMOneWay<Rec>& out, const char* function, const char* failure) {
    out.stamp();
    KXMMSessionLock lock(api);
    const int result = out.send();
    if (result != 0) {
        api.getEvent()->Error(function, "%s", failure);
    }
    return result;
}

template <class Rec>
int sendCallersNotice(KXMMbase& api, MMMessage<Rec> type, Rec& record, const char* function, const char* failure) {
    KXMMOneWay out(api, type, SessionLock::None);
    out.rec = record;
    const int result = sendNotice(api, out, function, failure);
    record.hdr = out.rec.hdr;
    return result;
}
}  // namespace

int KXMMmountPath::sendScaleOutGlusterMetadataFileReq(unsigned long identifier, std::string path) {
    KXMMOneWay out(*this, MM_SET_SCALEOUT_METADATA_SET_REQ, SessionLock::None);
    out.rec.identifier = static_cast<int32_t>(static_cast<uint32_t>(identifier));
    copyField(out.rec.path, path.c_str());
    return sendNotice(*this, out, "KXMMmountPath::sendScaleOutGlusterMetadataFileReq",
                      " Sending message MM_SET_SCALEOUT_METADATA_SET_REQ failed");
}

int KXMMmountPath::sendScaleOutGlusterReplaceActionResp(MMGlusterReplaceActionKXMAResp& reply) {
    return sendCallersNotice(*this, MM_SCALE_GLUSTER_REPLACE_KXMARESP, reply,
                             "KXMMmountPath::sendScaleOutGlusterReplaceActionResp",
                             " Sending message MM_SCALE_GLUSTER_REPLACE_KXMARESP failed");
}

int KXMMmountPath::sendScaleOutGlusterReplaceDiskActionResp(MMGlusterReplaceDiskActionResp& reply) {
    return sendCallersNotice(*this, MM_SCALE_GLUSTER_REPLACE_DISK_RESP, reply,
                             "KXMMmountPath::sendScaleOutGlusterReplaceDiskActionResp",
                             " Sending message MM_SCALE_GLUSTER_REPLACE_DISK_RESP to MM failed.");
}

// The answer is handed over only after a successful exchange; its contents are the caller's to read.
int KXMMmountPath::scaleOutRequest(const char* operation, CNMessageBase* request, App::GenericResp*& answer) {
    if (request == nullptr) {
        refuseArgument(operation, "the request is null");
        return -1;
    }
    if (session() == nullptr) {
        return -1;
    }
    // Declared before the exchange: the lock is held until the answer is handed over or deleted.
    KXMMSessionLock lock(*this);
    KXMMXmlExchange ex(*this, *request, App::GENERIC_RESP_TAG);
    if (ex.run() != 0) {
        return -1;
    }
    // The session received the answer as the message of this tag.
    answer = static_cast<App::GenericResp*>(ex.takeReply());
    return 0;
}

int KXMMmountPath::createScaleOutStoragePoolRequest(App::ScaleoutConfigRequest*& request, App::GenericResp*& answer) {
    return scaleOutRequest("createScaleOutStoragePoolRequest", request, answer);
}

int KXMMmountPath::submitScaleOutStorageDiskOperationReq(App::ScaleoutStorageDiskOperationReq*& request,
                                                         App::GenericResp*& answer) {
    return scaleOutRequest("submitScaleOutStorageDiskOperationReq", request, answer);
}

int KXMMmountPath::sendScaleOutGlusterMetadataFile(std::string first, std::string second,
                                                   std::vector<_KXS_FILE_COPY_INFO>& files) {
    KxCopyFile client;
    // Handed on, not copied: a copy could fail to allocate here.
    if (client.GetConnection(std::move(first), std::move(second), false).IsError()) {
        return -1;
    }
    if (client.CopyFiles(files, false, nullptr, std::string(), std::string()).IsError()) {
        return -1;
    }
    (void)client.Disconnect();  // the copy is done; how the connection closes does not change that
    return 0;
}
