// Repair: deleting corrupt store files (and the media agent's reply), bad-chunk lists, archive files to recopy.

#include <memory>

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"

// Fails for any of three reasons: no completed exchange, a nonzero status in the reply, or a
// refusing header.
int KXMMIdxSIDBStoreInfo::deleteCorruptDDBStoreFiles(int value1, int value2, unsigned int value3, int value4,
                                                     int value5) {
    KXMMExchange ex(*this, MM_DELETE_CORRUPT_DDB_STORE_FILES_REQ, MM_DELETE_CORRUPT_DDB_STORE_FILES_RESP);
    // The unsigned third value goes into the fourth field.
    const int32_t values[5] = {value1, value2, value4, static_cast<int32_t>(value3), value5};
    // Arguments 1, 2, 3, 4, 5 go out as 1, 2, 4, 3, 5. The receiver reads by position, so the swap
    // must be kept.
    std::copy(std::begin(values), std::end(values), ex.req.values);
    // A refusal in the status is a failure without a header check.
    if (ex.exchange() != 0 || ex.resp.status != 0) {
        // The status is read only after a completed exchange, thanks to the short-circuit. A
        // refusal by status gives the caller a plain -1, with the header left unread.
        return -1;
    }
    return ex.checkHeader();
}

int KXMMIdxSIDBStoreInfo::deleteCorruptedDDBStoreFilesKXMAResp(char* tag, int value1, int value2, int value3,
                                                               int value4, bool success, int errorCode,
                                                               char* errorText) {
    // The callback fills only the four body values; tag, success flag and error details are handed
    // to the helper. The values keep their argument order, unlike in deleteCorruptDDBStoreFiles.
    return sendMediaAgentReply(*this, "deleteCorruptedDDBStoreFilesKXMAResp",
                               MM_KXMA_DELETE_CORRUPTED_DDB_STORE_FILE_RESP, tag, success, errorCode, errorText,
                               [&](MMKXMADeleteCorruptedDDBStoreFileResp& r) {
                                   const int32_t values[4] = {value1, value2, value3, value4};
                                   std::copy(std::begin(values), std::end(values), r.values);
                               });
}

int KXMMIdxSIDBStoreInfo::createBadChunkInfoList(std::vector<MMBadChunkInfo>& chunks, int value) {
    // The central server sends nothing here and fails (its request stamped all the same).
    KXMMExchange ex(*this, MM_CREATE_BAD_CHUNK_INFO_REQ, MM_CREATE_BAD_CHUNK_INFO_RESP,
                    kShortCutStamped.failingOnShortCut());
    ex.req.value = value;
    // Owns the copied chunks the request refers to, so it must outlive run().
    std::unique_ptr<MMBadChunkInfo[]> array;
    // The chunks are copied whole, without a converter, and the caller's vector is not changed. A
    // failed copy returns before anything is sent.
    if (!copyListIn(*this, chunks, array, ex.req.chunks, NoMemory::EventAndError)) {
        return -1;
    }
    return ex.run();
}

int KXMMIdxSIDBStoreInfo::createBadChunkInfoList(std::vector<MMBadChunkInfo>& chunks) {
    // The short form is the same request with the value 0.
    return createBadChunkInfoList(chunks, 0);
}

int KXMMIdxSIDBStoreInfo::getBadChunkInfoListForStore(int value1, int value2, unsigned long long value3, int value4,
                                                      std::vector<MMBadChunkInfo>& chunks) {
    // The request is the V2 message but the reply type has no V2 in its name; the two belong
    // together as written.
    KXMMExchange ex(*this, MM_GET_BAD_CHUNK_INFO_V2_REQ, MM_GET_BAD_CHUNK_INFO_RESP, kShortCutStamped.locked());
    ex.req.value1 = value1;
    ex.req.value2 = value2;
    ex.req.value3 = value3;
    ex.req.value4 = value4;
    // The chunks are added behind what the vector already holds, and a failed append is passed on
    // through the callback's result.
    return ex.runCopyingFirst([&] { return appendList(*this, chunks, ex.resp.chunks, NoMemory::EventOnly); });
}

int KXMMIdxSIDBStoreInfo::getAFsToRecopyForCopy(int copyId, std::vector<MMAFToRecopy>& archFiles, int& value) {
    KXMMExchange ex(*this, MM_GET_ARCH_FILES_TO_RECOPY_REQ, MM_GET_ARCH_FILES_TO_RECOPY_RESP, kShortCutStamped);
    ex.req.copyId = copyId;
    return ex.runCopyingFirst([&] {
        // Leaving here on failure keeps value unchanged, so it is set only together with a
        // complete list.
        if (!appendList(*this, archFiles, ex.resp.archFiles, NoMemory::EventOnly)) {
            return false;
        }
        value = ex.resp.value;
        return true;
    });
}

int KXMMIdxSIDBStoreInfo::clearAFsToRecopyInfoForCopy(int value1, int value2) {
    KXMMExchange ex(*this, MM_CLEAR_ARCH_FILES_TO_RECOPY_REQ, MM_CLEAR_ARCH_FILES_TO_RECOPY_RESP, kShortCutStamped);
    ex.req.values[0] = value1;
    ex.req.values[1] = value2;
    // The header check records the service's error even when the status already decides.
    const int checked = ex.run();
    // Either sign of failure is enough: a check of 0 with status 5 gives -1, and a failed check
    // with status 0 returns the check's own result.
    return ex.resp.status != 0 ? -1 : checked;
}
