// Store maintenance: archive-file validation and status, corrupted substores, archive-file table population,
// substore upgrades, and the exchanges whose replies the caller keeps (with their frees).

#include <algorithm>
#include <iterator>
#include <memory>

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "session/KXMMCallerRequest.h"
#include "session/KXMMExchange.h"
#include "session/KXMMKeptReply.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"

// Shared body of both getAFStatus forms. archFiles is input and output: its archive file ids go
// out in the request, and after a successful exchange the whole vector is replaced by the ids and
// validity values of the reply. With alwaysList set, the substore and phase arguments are neither
// checked nor sent.
int KXMMIdxSIDBStoreInfo::validateAFList(const char* function, int storeId, std::vector<AFValidInfo>& archFiles,
                                         int subStoreId, int phaseNumber, bool alwaysList) {
    // Store id 0 passes. Both argument checks return before archFiles is touched, so the caller's
    // list survives a refusal.
    if (storeId < 0) {
        event().DebugLvl(function, 0, kNoJobId, "Invalid SIDBStoreId [%d] specified.", storeId);
        refuseArgument("getAFStatus", "the store id is negative");  // both forms run here
        return -1;
    }
    // A substore id is demanded only once a phase is given: phase 2 with substore 0 is refused,
    // while phase 0 with substore 0 goes through. The short form passes 0 for both and skips the
    // test through alwaysList.
    if (!alwaysList && phaseNumber > 0 && subStoreId <= 0) {
        event().DebugLvl(function, 0, kNoJobId, "Invalid SubStoreId[%d] specified for phase[%d]", subStoreId,
                         phaseNumber);
        refuseArgument("getAFStatus", "the substore id is not positive for a phase");
        return -1;
    }
    KXMMExchange ex(*this, MM_VALIDATE_AF_LIST_REQ, MM_VALIDATE_AF_LIST_RESP, kLocked);
    // Counted before the vector is cleared further down; the same number goes into the log and
    // into the request, so it must describe the list that is copied in below.
    const int count = static_cast<int>(archFiles.size());
    if (alwaysList) {
        event().DebugLvl(function, 1, kNoJobId, "Get AFList for StoreId[%d] numAFs[%d]", storeId, count);
    } else {
        event().DebugLvl(function, 1, kNoJobId, "Get AFList for StoreId[%d] SubStoreId[%d] PhaseNum[%d] numAFs[%d]",
                         storeId, subStoreId, phaseNumber, count);
        // Set in this branch only. The short form leaves both request fields at their initial
        // values.
        ex.req.subStoreId = subStoreId;
        ex.req.phaseNumber = phaseNumber;
    }
    ex.req.storeId = storeId;
    ex.req.numArchFiles = count;
    // Owns the array that the request's list refers to, so it has to stay in scope until run() has
    // returned.
    std::unique_ptr<MMAFDetails[]> entries;
    // Only the id of each element is filled in; the validity the caller had stored there is not
    // sent.
    if (!copyListIn(*this, archFiles, entries, ex.req.archFiles, NoMemory::EventAndError,
                    [](MMAFDetails& d, const AFValidInfo& s) { d.archFileId = s.archFileId; })) {
        return -1;
    }
    if (ex.run() != 0) {
        event().DebugLvl(function, 0, kNoJobId,
                         ex.answered() ? "Unable to get AFInfoList for SIDBStoreId [%d] from MM. RetCode [%d]"
                                       : "Could not send request to get AFInfoList for SIDBStoreId [%d]. RetCode [%d]",
                         storeId, kStepFailed);
        return -1;
    }
    const MMList<MMAFDetails>& listed = ex.resp.archFiles;
    // Cleared only after the exchange has succeeded, so every earlier failure leaves the caller's
    // list as it was. From here on the input is gone: if the append fails, the caller gets -1
    // without the original ids.
    archFiles.clear();
    return appendList(*this, archFiles, listed, NoMemory::EventOnly,
                      [](const MMAFDetails& d) {
                          // The elements are built from the reply alone, so their number and order
                          // follow the reply and need not match the list that was sent. Callers
                          // should match by archive file id, not by position.
                          return AFValidInfo{d.archFileId, d.validity};
                      })
               ? 0
               : -1;
}

int KXMMIdxSIDBStoreInfo::getAFStatus(int storeId, std::vector<AFValidInfo>& archFiles) {
    return validateAFList("KXMMIdxSIDBStoreInfo::getAFStatus", storeId, archFiles, 0, 0, true);
}

int KXMMIdxSIDBStoreInfo::getAFStatus(int storeId, std::vector<AFValidInfo>& archFiles, int subStoreId,
                                      int phaseNumber) {
    // The name ending in 2 exists only for the event log, where it tells this form from the short
    // one; refused arguments are reported as getAFStatus for both.
    return validateAFList("KXMMIdxSIDBStoreInfo::getAFStatus2", storeId, archFiles, subStoreId, phaseNumber, false);
}

// Exchanged on every platform type; the reply is released wherever one was received.
int KXMMIdxSIDBStoreInfo::getCorruptedSubStoreListForSIDBStore(int storeId,
                                                               std::vector<MMIdxSIDBSubStoreInfo>& subStores,
                                                               int& errorCode) {
    return appendSubStores(kStandard, {{1, storeId}, {8, 2}}, subStores, &errorCode);
}

int KXMMIdxSIDBStoreInfo::launchArchFileTablePopulate(int value1, int value2, int value3, int value4,
                                                      const char* path) {
    // Checked first because the path is duplicated as text below; an empty path is not refused
    // here.
    if (path == nullptr) {
        refuseArgument("launchArchFileTablePopulate", "the path is null");
        return -1;
    }
    // The path is sent in an array of its own width, cut to fit.
    bool failed = false;
    // One character of the width is kept for the terminator, so a longer path loses its tail
    // without an error. A failed allocation is signalled through the flag, not through the
    // pointer.
    std::unique_ptr<char[]> pathCopy(
        dupText(*this, path, MM_ARCHFILESIZE_PATH_WIDTH - 1, failed, NoMemory::EventAndError));
    if (failed) {
        return -1;
    }
    KXMMOneWay notice(*this, MM_POPULATE_ARCHFILESIZE_TABLE, SessionLock::None);
    copyField(notice.rec.head.requestTag, "Test");
    notice.rec.head.success = 1;
    notice.rec.value1 = value1;
    notice.rec.value2 = value2;
    notice.rec.value3 = value3;
    notice.rec.value4 = value4;
    // The record only borrows the pointer; pathCopy keeps ownership and must outlive send().
    notice.rec.path = pathCopy.get();
    // No reply is awaited, so the result speaks for the sending and not for the table having been
    // populated.
    return notice.send();
}

// Exchanged on every platform type; the reply is released wherever one was received.
int KXMMIdxSIDBStoreInfo::upgradeSIDBSubStore(int value1, int value2, int value3, int value4, int value5, int value6,
                                              int& result, bool flag) {
    KXMMExchange ex(*this, MM_UPGRADE_SIDB_SUBSTORE_REQ, MM_UPGRADE_SIDB_SUBSTORE_RESP);
    // The array, its order and the request's field must stay in step: copy writes exactly as many
    // elements as are listed here.
    const int32_t values[6] = {value1, value2, value3, value4, value5, value6};
    std::copy(std::begin(values), std::end(values), ex.req.values);
    ex.req.flag = flag ? 1 : 0;
    // The result is the sixth value of the reply, index 5; the other reply values are dropped.
    // Without a reply, result keeps the caller's value.
    return ex.runCopyingFirst([&] { result = ex.resp.values[5]; });
}

// Shared body of getVolListForStore and getChunkStatus. Any request type used with it needs a
// storeId member. The four texts serve only logging and error reporting: function and operation
// name the caller, asked goes into the opening log line and what into the failure lines.
template <class Req, class Resp>
int KXMMIdxSIDBStoreInfo::callerKeptExchange(const char* function, const char* operation, const char* asked,
                                             const char* what, Req& request, Resp& reply, MMMessage<Req> requestType,
                                             MMMessage<Resp> responseType) {
    if (request.storeId < 0) {
        event().DebugLvl(function, 0, kNoJobId, "Invalid SIDBStoreId [%d] specified.", request.storeId);
        refuseArgument(operation, "the request's store id is negative");
        return -1;
    }
    // The caller's own reply record is handed to the exchange, so nothing is copied out
    // afterwards. A call that takes the short cut counts as a failure, since the caller would
    // otherwise read a reply that was never filled.
    KXMMExchange ex(*this, requestType, responseType, kShortCut.failingOnShortCut().locked(), &reply);
    event().DebugLvl(function, 1, kNoJobId, "Get %s for StoreId[%d]", asked, request.storeId);
    // Stamped only when it is really sent (not on the central server).
    takeCallerRequest(ex, request);
    // The caller keeps the decoded reply, refused or not, until it hands it to the matching free operation.
    ex.keep();
    // The reply was marked as kept before this call, so a -1 from here does not mean there is
    // nothing to free: a refused reply still belongs to the caller.
    if (ex.run() != 0) {
        event().DebugLvl(function, 0, kNoJobId,
                         ex.answered() ? "Unable to get %s for SIDBStoreId [%d] from MM. RetCode [%d]"
                                       : "Could not send request to get %s for SIDBStoreId [%d]. RetCode [%d]",
                         what, request.storeId, kStepFailed);
        return -1;
    }
    return 0;
}

int KXMMIdxSIDBStoreInfo::getVolListForStore(MMGetStoreVolsReq& request, MMGetStoreVolsResp& reply) {
    return callerKeptExchange("KXMMIdxSIDBStoreInfo::getVolListForStore", "getVolListForStore", "VolList",
                              "VolInfoList", request, reply, MM_GET_STORE_VOLS_REQ, MM_GET_STORE_VOLS_RESP);
}

int KXMMIdxSIDBStoreInfo::getChunkStatus(MMValidateChunkListReq& request, MMValidateChunkListResp& reply) {
    return callerKeptExchange("KXMMIdxSIDBStoreInfo::getChunkStatus", "getChunkStatus", "ChunkStatus", "ChunkStatus",
                              request, reply, MM_VALIDATE_CHUNK_LIST_REQ, MM_VALIDATE_CHUNK_LIST_RESP);
}

// On the central server nothing is exchanged and nothing was done: -1.
int KXMMIdxSIDBStoreInfo::exchangeDDBInfo(MMSIDBSubStoreUpdateReq& request, MMSIDBSubStoreUpdateResp& reply) {
    // As in callerKeptExchange the reply is decoded into the caller's record, but here there is no
    // store id check and no logging.
    KXMMExchange ex(*this, MM_SIDB_SUBSTORE_UPDATE_REQ, MM_SIDB_SUBSTORE_UPDATE_RESP,
                    kShortCutStamped.failingOnShortCut().locked(), &reply);
    takeCallerRequest(ex, request);
    // Exchange and header check are separate steps so that keep() can sit between them. When the
    // exchange fails nothing is kept; once it succeeds the reply stays with the caller even if the
    // header check then refuses it.
    if (ex.exchange() != 0) {
        return -1;
    }
    ex.keep();
    return ex.checkHeader();
}

// Sends exactly what getDDBInfo sends. Nothing here marks the call as an update, so the difference
// has to be in the request the caller fills.
int KXMMIdxSIDBStoreInfo::updateDDBInfo(MMSIDBSubStoreUpdateReq& request, MMSIDBSubStoreUpdateResp& reply) {
    return exchangeDDBInfo(request, reply);
}

int KXMMIdxSIDBStoreInfo::getDDBInfo(MMSIDBSubStoreUpdateReq& request, MMSIDBSubStoreUpdateResp& reply) {
    return exchangeDDBInfo(request, reply);
}

void KXMMIdxSIDBStoreInfo::freeGetVolListForStoreResponse(MMGetStoreVolsResp& reply) {
    // NoneReceived matches the failing short cut of the exchange: on the central server no reply
    // was decoded, so there is none to release. The message type must be the one the reply was
    // received with.
    releaseKeptReply(*this, reply, MM_GET_STORE_VOLS_RESP, CentralServerReplies::NoneReceived);
}

void KXMMIdxSIDBStoreInfo::freeGetChunkStatusResponse(MMValidateChunkListResp& reply) {
    releaseKeptReply(*this, reply, MM_VALIDATE_CHUNK_LIST_RESP, CentralServerReplies::NoneReceived);
}

// Also the matching free for getDDBInfo, whose reply has the same type and comes through the same
// exchange.
void KXMMIdxSIDBStoreInfo::freeUpdateDDBInfoResponse(MMSIDBSubStoreUpdateResp& reply) {
    releaseKeptReply(*this, reply, MM_SIDB_SUBSTORE_UPDATE_RESP, CentralServerReplies::NoneReceived);
}
