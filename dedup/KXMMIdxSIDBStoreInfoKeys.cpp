// Store keys: a single-instance copy's AVC list, the last snapshot time, pruned-file replay and key cloning.

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "session/KXMMCallerRequest.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"

namespace {
// The snapshot-time setter and the key clone: three values and nothing copied out.
int sendThreeValues(KXMMbase& api, MMMessage<MMSIDBThreeValuesReq> requestType,
                    MMMessage<MMSIDBTwoValuesResp> responseType, int value1, int value2, int value3) {
    // The message types come from the caller, so one body serves both operations; the values land
    // in slots 0, 1 and 2 in argument order, and swapping two of them would still compile.
    KXMMExchange ex(api, requestType, responseType);
    ex.req.values[0] = value1;
    ex.req.values[1] = value2;
    ex.req.values[2] = value3;
    return ex.run();
}
}  // namespace

int KXMMIdxSIDBStoreInfo::getAVCListForSICopy(int copyId, std::vector<MMAVCInfo>& entries) {
    constexpr const char* kFunction = "KXMMIdxSIDBStoreInfo::getAVCListForSICopy";
    // Copy id 0 is accepted and only a negative id is refused. The refusal comes before the
    // exchange exists, so entries is untouched.
    if (copyId < 0) {
        event().DebugLvl(kFunction, 0, kNoJobId, "Invalid CopyId [%d] specified.", copyId);
        refuseArgument("getAVCListForSICopy", "the copy id is negative");
        return -1;
    }
    KXMMExchange ex(*this, MM_GET_AVC_INFO_LIST_REQ, MM_GET_AVC_INFO_LIST_RESP, kShortCutStamped);
    ex.req.copyId = copyId;
    if (ex.run() != 0) {
        // Both failures end in -1, and answered() picks the text that tells a refused request from
        // one that never got a reply. The logged code is kStepFailed either way, not the service's
        // own code.
        event().DebugLvl(kFunction, 0, kNoJobId,
                         ex.answered() ? "Unable to get AVC List for copyId [%d] from MM. RetCode [%d]"
                                       : "Could not send request to get AVC List for copyId [%d]. RetCode [%d]",
                         copyId, kStepFailed);
        return -1;
    }
    // The list is added to entries without clearing it first, so a caller that reuses a vector
    // keeps the older elements in front.
    return appendList(*this, entries, ex.resp.entries, NoMemory::EventOnly) ? 0 : -1;
}

int KXMMIdxSIDBStoreInfo::setSIDBLastSnapTime(int value1, int value2, int value3) {
    return sendThreeValues(*this, MM_SET_SIDB_LAST_SNAP_TIME_REQ, MM_SET_SIDB_LAST_SNAP_TIME_RESP, value1, value2,
                           value3);
}

int KXMMIdxSIDBStoreInfo::getSIDBLastSnapTime(int value1, int value2, int& lastSnapTime) {
    KXMMExchange ex(*this, MM_GET_SIDB_LAST_SNAP_TIME_REQ, MM_GET_SIDB_LAST_SNAP_TIME_RESP);
    ex.req.values[0] = value1;
    ex.req.values[1] = value2;
    // lastSnapTime is written only inside the callback, so it keeps the caller's value when no
    // reply arrives.
    return ex.runCopyingFirst([&] { lastSnapTime = ex.resp.lastSnapTime; });
}

int KXMMIdxSIDBStoreInfo::replayPrunedDeletedAF(MMSIDBReplayPrunedDeletedAFReq& request,
                                                MMSIDBReplayPrunedDeletedAFResp& reply) {
    KXMMExchange ex(*this, MM_SIDB_REPLAY_PRUNED_DELETED_AF_REQ, MM_SIDB_REPLAY_PRUNED_DELETED_AF_RESP);
    takeCallerRequest(ex, request);
    // Only a received reply is copied.
    return ex.runCopyingFirst([&] { return copyReplyWithText(*this, reply, ex.resp); });
}

int KXMMIdxSIDBStoreInfo::cloneSIDBKey(int value1, int value2, unsigned int value3) {
    // The request slots are signed, so a value3 above 2147483647 travels as a negative number with
    // the same 32 bits: 4294967295 is sent as -1.
    return sendThreeValues(*this, MM_CLONE_SIDB_KEY_REQ, MM_CLONE_SIDB_KEY_RESP, value1, value2,
                           static_cast<int>(value3));
}
