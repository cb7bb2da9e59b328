// Silo volumes: recall, volume information, migrated volumes, and the disk clean-up's volume status and reply.

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "session/KXMMCallerRequest.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"

// Sends the caller's own request record and hands back two fields of the answer, the service's
// error code and value1. The rest of reply keeps what the caller had in it.
int KXMMIdxSIDBStoreInfo::recallSiloVolReq(MMRecallSiloVolReq& request, MMRecallSiloVolResp& reply) {
    KXMMExchange ex(*this, MM_RECALL_SILO_VOL_REQ, MM_RECALL_SILO_VOL_RESP);
    takeCallerRequest(ex, request);
    // The copy step runs ahead of the check of the reply's header, so the caller gets the error
    // code even when the service reports a failure.
    return ex.runCopyingFirst([&] {
        reply.hdr.errorCode = ex.resp.hdr.errorCode;
        reply.value1 = ex.resp.value1;
    });
}

int KXMMIdxSIDBStoreInfo::getSiloVolInfoReq(MMGetSiloVolInfoReq& request, MMGetSiloVolInfoResp& reply) {
    KXMMExchange ex(*this, MM_GET_SILO_VOL_INFO_REQ, MM_GET_SILO_VOL_INFO_RESP);
    takeCallerRequest(ex, request);
    // The lambda returns the copy's own result, so a reply that could not be copied counts as a
    // failure of the call.
    return ex.runCopyingFirst([&] { return copyReplyWithText(*this, reply, ex.resp); });
}

int KXMMIdxSIDBStoreInfo::getMigratedSiloVolumesReq(MMGetMigratedSiloVolumesReq& request,
                                                    MMGetMigratedSiloVolumesResp& reply) {
    KXMMExchange ex(*this, MM_GET_MIGRATED_SILO_VOLUMES_REQ, MM_GET_MIGRATED_SILO_VOLUMES_RESP);
    takeCallerRequest(ex, request);
    return ex.runCopyingFirst([&] {
        // An empty answer leaves the caller's record as it was.
        return listCount(ex.resp.volumes) == 0 ||
               copyListAnswer(*this, ex.resp.volumes, reply.volumes, CopyWholeEntry{}, NoMemory::EventAndError);
    });
}

// Both counts are zeroed before the list is checked, so a caller that ignores the return value
// reads 0 and 0 after a refusal or a failed exchange, not stale numbers.
int KXMMIdxSIDBStoreInfo::SetSILOVolumeStatusRequest(KXMASILODiskCleanupList* list, unsigned int& firstCount,
                                                     unsigned int& secondCount) {
    firstCount = 0;
    secondCount = 0;
    if (list == nullptr) {
        refuseArgument("SetSILOVolumeStatusRequest", "the list is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_SET_SILO_VOLUME_STATUS_REQ, MM_SET_SILO_VOLUME_STATUS_RESP);
    ex.req.list = *list;
    return ex.runCopyingFirst([&] {
        // firstCount decides for both: a reply of 3 and 2 gives 3 and 2, while 0 and 5 gives 0 and
        // 0. The test also keeps a negative firstCount from turning into a huge unsigned number.
        if (ex.resp.firstCount > 0) {
            firstCount = static_cast<unsigned int>(ex.resp.firstCount);
            secondCount = static_cast<unsigned int>(ex.resp.secondCount);
        }
    });
}

int KXMMIdxSIDBStoreInfo::SiloDiskCleanupResp(const char* tag, KXMASILODiskCleanupList* list, bool success,
                                              int errorCode, char* errorText) {
    if (tag == nullptr || list == nullptr) {
        refuseArgument("SiloDiskCleanupResp", "the tag or list is null");
        return -1;
    }
    // The shared sender takes the common reply values as arguments; the lambda adds the one part
    // particular to this message, the list, which is why a null list is refused first.
    return sendMediaAgentReply(*this, "SiloDiskCleanupResp", MM_SILO_DISK_CLEANUP_RESP, tag, success, errorCode,
                               errorText, [&](MMSILODiskCleanupResp& r) { r.list = *list; });
}
