// The deduplication-database move: the move-files framework, ICL creation, the post-move operation, liveness
// and progress reports, and the media agent's replies.

#include <memory>
#include <string>
#include <vector>

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/KXMMXml.h"

namespace {
constexpr const char* kCreateICLRequest = "KXMMIdxSIDBStoreInfo::handleCreateICLRequest";

// The heap texts of one move request, released together on every path.
class MoveTexts {
public:
    // The pointers given out by add() are borrowed and die with this object, so it must stay in
    // scope until the request that holds them has been sent.
    explicit MoveTexts(KXMMbase& api) : m_api(api) {}

    // A zero-filled array of `width` characters holding the text cut to width - 1; with width 0, an
    // array exactly as long as the text. Null after a failed allocation (reported).
    char* add(const std::string& text, size_t width = 0) {
        bool failed = false;
        // Kept silent because the report is made once below, for a failed duplicate and a failed
        // append alike.
        std::unique_ptr<char[]> owned(width != 0 ? dupText(m_api, text.c_str(), width - 1, failed, NoMemory::Silent)
                                                 : dupText(m_api, text.c_str(), failed, NoMemory::Silent));
        // Taken before the owner is moved into the vector. Later growth of the vector moves the
        // owners and not the arrays, so pointers given out earlier stay valid.
        char* copy = owned.get();
        if (failed || !appendEntry(m_texts, std::move(owned))) {
            m_api.reportNoMemory(NoMemory::EventAndError);
            // Never reset, so a caller can add several texts in a row and test once at the end.
            m_failed = true;
            return nullptr;
        }
        return copy;
    }
    // To be tested before sending: after a failure at least one field of the request holds null
    // where a text was meant.
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    KXMMbase& m_api;
    std::vector<std::unique_ptr<char[]>> m_texts;
    bool m_failed = false;
};

// After the move's header check, whatever its outcome: a reply that carries an error text makes it
// and the reply's code the last error.
int keepReplyError(KXMMbase& api, const MMSResponseHdr& hdr, int checked) {
    // Runs after the header check so that the reply's own text is the last error that remains. The
    // result is passed through unchanged: a check that gave 0 still returns 0 even when a text was
    // recorded.
    if (hdr.errorText != nullptr) {
        api.setLastError(hdr.errorCode, hdr.errorText);
    }
    return checked;
}
}  // namespace

int KXMMIdxSIDBStoreInfo::doMoveFilesFrameworkInit(MoveFilesInput& input, MoveFilesResponse& output) {
    KXMMExchange ex(*this, MM_MOVE_FILES_INIT_REQ, MM_MOVE_FILES_INIT_RESP);
    ex.req.firstValue = input.firstValue;
    ex.req.value13 = input.value13;
    MoveTexts texts(*this);
    MoveFilesInfo entry;
    entry.sourceId = input.sourceId;
    // Both paths are cut to the fixed width less one, unlike the physical move, which sends them
    // at full length.
    entry.sourcePath = texts.add(input.sourcePath, MM_MOVE_INIT_PATH_WIDTH);
    entry.targetId = input.targetId;
    entry.targetPath = texts.add(input.targetPath, MM_MOVE_INIT_PATH_WIDTH);
    entry.entryFlag = input.entryFlag ? 1 : 0;
    if (texts.failed()) {
        return -1;
    }
    // A list of one element that points at the local entry; entry and texts both live to the end
    // of the function, past the exchange.
    ex.req.files = {1, &entry};
    if (ex.exchange() != 0) {
        return -1;
    }
    // The check result is held back while the two values are copied, so the output is filled even
    // for a refused reply. It stays untouched only when the exchange itself failed.
    const int checked = ex.checkHeader();
    output.initValue1 = ex.resp.value1;
    output.initValue2 = ex.resp.value2;
    return keepReplyError(*this, ex.resp.hdr, checked);
}

int KXMMIdxSIDBStoreInfo::doMoveFilesFrameworkPhysicalMove(MoveFilesInput& input, MoveFilesResponse& output) {
    KXMMExchange ex(*this, MM_MOVE_FILES_REQ, MM_MOVE_FILES_RESP);
    MoveTexts texts(*this);
    std::unique_ptr<MoveFilesInfo[]> entries;
    // Each pair becomes one entry. The ids and the flag are the same in all entries and only the
    // paths differ: two pairs give two entries and four texts.
    if (!copyListIn(*this, input.pairs, entries, ex.req.files, NoMemory::EventAndError,
                    [&](MoveFilesInfo& e, const MMMoveFilesSourceTargetInfo& pair) {
                        e.sourceId = input.sourceId;
                        e.sourcePath = texts.add(pair.sourcePath);
                        e.targetId = input.targetId;
                        e.targetPath = texts.add(pair.targetPath);
                        e.entryFlag = input.entryFlag ? 1 : 0;
                        // Returning false abandons the list and the request. Testing here, before
                        // the log call, also keeps null paths away from its %s arguments.
                        if (texts.failed()) {
                            return false;
                        }
                        event().DebugLvl("doMoveFilesFrameworkPhysicalMove", 3, kNoJobId, "Source [%s], Target [%s].",
                                         e.sourcePath, e.targetPath);
                        return true;
                    })) {
        return -1;
    }
    ex.req.firstValue = input.firstValue;
    ex.req.sourceId = input.sourceId;
    ex.req.targetId = input.targetId;
    ex.req.value13 = input.value13;
    ex.req.moveFlag = input.moveFlag ? 1 : 0;
    ex.req.value14 = input.value14;
    ex.req.value15 = input.value15;
    ex.req.value16 = input.value16;
    // A reference into the request, so the assignments below fill it directly. Each credential
    // becomes a zero-filled array of fixed width, and a longer value is cut without an error.
    MMUserCredentials& c = ex.req.credentials;
    c.userName1 = texts.add(input.userName1, MM_MOVE_USER_NAME_WIDTH);
    c.password1 = texts.add(input.password1, MM_MOVE_PASSWORD_WIDTH);
    c.userName2 = texts.add(input.userName2, MM_MOVE_USER_NAME_WIDTH);
    c.password2 = texts.add(input.password2, MM_MOVE_PASSWORD_WIDTH);
    // No width is given, so the arrays are exactly as long as the paths and nothing is cut.
    ex.req.sourcePath = texts.add(input.sourcePath);
    ex.req.targetPath = texts.add(input.targetPath);
    // One test covers the six texts added since the list was built.
    if (texts.failed()) {
        return -1;
    }
    if (ex.exchange() != 0) {
        return -1;
    }
    // Copied before the header is judged, so the caller sees the move value and the service's
    // error code even when this returns -1 for a refusal.
    output.moveValue = ex.resp.value5;
    output.moveErrorCode = ex.resp.hdr.errorCode;
    // checkHeader() is an argument and therefore finishes before keepReplyError starts, which
    // keeps the order that lets the reply's text win.
    return keepReplyError(*this, ex.resp.hdr, ex.checkHeader());
}

int KXMMIdxSIDBStoreInfo::handleCreateICLRequest(int value1, int value2, int value3, int targetHostId,
                                                 std::string label, int value4) {
    // Zero is refused as well as negative ids, unlike the store and copy id checks, which let zero
    // through.
    if (targetHostId <= 0) {
        event().debug("Invalid target hostId");
        refuseArgument("handleCreateICLRequest", "the target host id is not positive");
        return -1;
    }
    KXMMExchange ex(*this, MM_CREATE_ICL_LABEL_REQ, MM_CREATE_ICL_LABEL_RESP);
    ex.req.value1 = value1;
    ex.req.value2 = value2;
    ex.req.targetHostId = targetHostId;
    ex.req.value3 = value3;
    MoveTexts texts(*this);
    // The label is cut to the fixed width less one; the array belongs to texts and must last until
    // run() returns.
    ex.req.label = texts.add(label, MM_ICL_LABEL_WIDTH);
    if (texts.failed()) {
        return -1;
    }
    ex.req.value4 = value4;
    if (ex.run() != 0) {
        event().Error(kCreateICLRequest,
                      ex.answered() ? "Fill From Response Header failed." : "Message passing with MLM failed.");
        return -1;
    }
    return 0;
}

int KXMMIdxSIDBStoreInfo::doPostMoveMAOperation(KXOpType operation, const PostMoveMAOperationData& data) {
    KXMMOneWay notice(*this, MM_POST_MOVE_MA_OPERATION_REQ, SessionLock::None);
    notice.stamp();
    notice.rec.operationType = operation;
    notice.rec.value2 = data.value2;
    notice.rec.value1 = data.value1;
    MoveTexts texts(*this);
    // An empty text leaves the pointer at its initial value instead of pointing at an empty array.
    if (!data.text1.empty()) {
        notice.rec.text1 = texts.add(data.text1);
        if (texts.failed()) {
            return -1;
        }
    }
    // These two are copied into the record's own fields, so unlike text1 they need no allocation
    // that has to outlive the send.
    copyField(notice.rec.text2, data.text2.c_str());
    copyField(notice.rec.text3, data.text3.c_str());
    return notice.send();
}

int KXMMIdxSIDBStoreInfo::sendMoveFileLivelinessCheckReq(int value1, int value2) {
    KXMMOneWay notice(*this, MM_MOVE_FILE_LIVELINESS_CHECK_REQ, SessionLock::None);
    notice.stamp();
    notice.rec.value2 = value2;
    notice.rec.value1 = value1;
    return notice.send();
}

int KXMMIdxSIDBStoreInfo::updateDDBMoveStats(MMDataTransferStatusUpdateReq& counters) {
    event().DebugLvl("updateDDBMoveStats", 3, kNoJobId,
                     "Sending DDB Move update request : MBToCopy [%d], MBCopied [%d], TotalFiles [%d], "
                     "FilesCopied [%d]",
                     counters.mbToCopy, counters.mbCopied, counters.totalFiles, counters.filesCopied);
    KXMMOneWay notice(*this, MM_DATA_TRANSFER_STATUS_UPDATE, SessionLock::None);
    // The caller's record replaces the whole outgoing one, so anything set on notice.rec before
    // this line would be lost.
    notice.rec = counters;
    return notice.send();
}

int KXMMIdxSIDBStoreInfo::updateMoveJobValidationProgress(VazerUvadavi::MMMoveJobValidationProgressUpdateReq& message) {
    VazerUvadavi::MMMoveJobValidationProgressUpdateReq copy;
    // The message is copied inside the builder's callback, so a build that fails ends here with -1
    // before anything is sent.
    if (!buildXmlRequest(*this, [&] { copy = message; })) {
        return -1;
    }
    return xmlSend(*this, copy, SessionLock::None);
}

int KXMMIdxSIDBStoreInfo::handleDDBMoveResp(int value1, int value2, int status, char* tag, bool success, int errorCode,
                                            char* errorText) {
    // Lives in this frame and is sent as a list of one, so the callback may point at it only
    // because the reply goes out before this function returns.
    MoveFilesJobStatus jobStatus;
    jobStatus.status = status;
    return sendMediaAgentReply(*this, "handleDDBMoveResp", MM_MOVE_FILES_KXMA_RESP, tag, success, errorCode, errorText,
                               [&](MMMoveFilesKXMAResp& r) {
                                   r.value1 = value1;
                                   r.value2 = value2;
                                   r.statuses = {1, &jobStatus};
                               });
}

int KXMMIdxSIDBStoreInfo::handleCleanupDDBResp(MMCleanupFilesKXMAResp& reply) {
    KXMMOneWay notice(*this, MM_CLEANUP_FILES_KXMA_RESP, SessionLock::None);
    // Sent as the caller filled it: no tag, success flag or status is added here, in contrast to
    // handleCreateICLKXMAResp.
    notice.rec = reply;
    return notice.send();
}

int KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp(MMCreateICLLabelKXMAResp& reply, char* tag, bool success,
                                                  MmStatus status, char* errorText) {
    // The caller's record is only read: the copy sent carries the filled head.
    return sendCallersReply(*this, "handleCreateICLKXMAResp", MM_CREATE_ICL_LABEL_KXMA_RESP, reply, tag, success,
                            status, errorText, SessionLock::Take, CallersRecord::LeftAlone);
}
