// The next volumes of a replicated copy's reader and the status reports of the chunk handler.

#include <algorithm>

#include "reserve/KXMMChunkHandler.h"
#include "session/KXMMCallerRequest.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

constexpr const char* kReportStatus = "KXMMChunkHandler::reportStatus";

// A stream report as the caller receives it: every text terminated within its own field.
template <size_t N>
void copyReport(MMChunkStreamReport<N>& out, const MMChunkStreamReport<N>& report) {
    using R = MMChunkStreamReport<N>;
    out = report;
    terminateFields(out, &R::text1, &R::text2, &R::text3, &R::text4, &R::text5, &R::text6, &R::text7, &R::text8);
}

// Releases the chunk arrays of the caller's volumes (a copy that failed part way).
void releaseVolumeChunks(AM_ChunkHandler_VolMsg* volumes, int count) {
    for (int i = 0; i < count; ++i) {
        delete[] volumes[i].chunks.items;
    }
}

// The reply of a status report that the caller receives in its own record: kept there on success,
// released on failure, after which the record reads as all zeros.
template <class Req, class Resp>
int directStatus(KXMMbase& api, Req& request, Resp& response, MMMessage<Req> requestType,
                 MMMessage<Resp> responseType) {
    KXMMExchange ex(api, requestType, responseType, kLocked, &response);
    // A refused reply (service error, wrong magic or version) goes back at once, the array included, and
    // leaves nothing that the caller's freeResponse would hand back again.
    takeCallerRequest(ex, request);
    const int result = ex.run();
    if (result != 0) {
        api.getEvent()->Debug(kReportStatus, ex.answered() ? "KXMMCleintAPI reportStatus FillFromResponseHeader Failed"
                                                           : "KXMMCleintAPI reportStatus API Failed");
    }
    return ex.keepIfSucceeded(result);
}

}  // namespace

int KXMMChunkHandler::getNextVolumesForReplicateReader(AM_ChunkHandler_GetVolsToProcessReq& request,
                                                       AM_ChunkHandler_GetVolsToProcessResp& response) {
    KXMMExchange ex(*this, MM_GET_NEXT_VOLUMES_REQ, MM_GET_NEXT_VOLUMES_RESP, kLocked);
    takeCallerRequest(ex, request);
    if (ex.run() != 0) {
        event().Debug("KXMMChunkHandler::getNextVolumesForReplicateReader",
                      ex.answered() ? "KXMMCleintAPI getNextVolumesForReplicateReader FillFromResponseHeader Failed"
                                    : "KXMMCleintAPI getNextVolumesForReplicateReader API Failed");
        return -1;
    }
    using H = MMChunkReaderReplyHead;
    using S = AM_ChunkHandler_CopyStreamInfoMsg;
    AM_ChunkHandler_GetVolsToProcessResp copy = ex.resp;
    // Nothing in the copy may point into the reply, which is released on return; the service's error
    // text is the last error.
    copy.head.hdr.errorText = nullptr;
    terminateFields(copy.head, &H::text1, &H::text2);
    terminateFields(copy.head.currentStream, &S::longText, &S::text);
    if (!copyListAnswer(*this, ex.resp.volumes, copy.volumes,
                        [this](AM_ChunkHandler_VolMsg& out, const AM_ChunkHandler_VolMsg& volume) {
                            out = volume;
                            return copyListAnswer(
                                *this, volume.chunks, out.chunks,
                                [](AM_ChunkHandler_VolChunkMsg& c, const AM_ChunkHandler_VolChunkMsg& s) {
                                    c = s;
                                    terminateFields(c, &AM_ChunkHandler_VolChunkMsg::text);
                                },
                                NoMemory::EventAndError);
                        },
                        NoMemory::EventAndError, {.release = releaseVolumeChunks})) {
        return -1;
    }
    response = copy;
    return 0;
}

int KXMMChunkHandler::reportStatus(AM_ChunkHandler_ReportStatusReq& request,
                                   AM_ChunkHandler_ReportStatusResp& response) {
    kxmm_detail::zero(response);
    KXMMExchange ex(*this, MM_CHUNK_REPORT_STATUS_REQ, MM_CHUNK_REPORT_STATUS_RESP, kLocked);
    takeCallerRequest(ex, request);
    if (ex.run() != 0) {
        event().Debug(kReportStatus, ex.answered() ? "KXMMCleintAPI ReporttStatus FillFromResponseHeader Failed"
                                                   : "KXMMCleintAPI ReporttStatus API Failed");
        return -1;
    }
    std::copy(std::begin(ex.resp.values), std::end(ex.resp.values), response.values);
    response.valueAfter = ex.resp.valueAfter;
    return copyListAnswer(*this, ex.resp.reports, response.reports, copyReport<6>, NoMemory::EventOnly) ? 0 : -1;
}

int KXMMChunkHandler::reportStatus(AM_ChunkHandler_ReportStatus110Req& request,
                                   AM_ChunkHandler_ReportStatus110Resp& response) {
    kxmm_detail::zero(response);
    KXMMExchange ex(*this, MM_CHUNK_REPORT_STATUS110_REQ, MM_CHUNK_REPORT_STATUS110_RESP, kLocked);
    takeCallerRequest(ex, request);
    if (ex.run() != 0) {
        event().Debug(kReportStatus, ex.answered() ? "KXMMCleintAPI ReportStatus FillFromResponseHeader Failed"
                                                   : "KXMMCleintAPI ReportStatus API Failed");
        return -1;
    }
    response.value1 = ex.resp.value1;
    response.value2 = ex.resp.value2;
    response.valueAfter = ex.resp.valueAfter;
    const int32_t n = listCount(ex.resp.chunks);
    if (n == 0) {
        return 0;
    }
    AM_ChunkHandler_ChunkReportStatus* chunks =
        newListArray<AM_ChunkHandler_ChunkReportStatus>(*this, n, NoMemory::EventOnly);
    if (chunks == nullptr) {
        return -1;
    }
    pointList(response.chunks, chunks, n);
    // A failure part way leaves the chunk reports converted so far (and their arrays) with the caller;
    // every count stays equal to its array.
    for (int32_t i = 0; i < n; ++i) {
        const AM_ChunkHandler_ChunkReportStatus& from = ex.resp.chunks.items[i];
        AM_ChunkHandler_ChunkReportStatus& to = chunks[i];
        std::copy(std::begin(from.values), std::end(from.values), to.values);
        to.number = from.number;
        if (!copyListAnswer(*this, from.reports, to.reports, copyReport<7>, NoMemory::EventOnly)) {
            return -1;
        }
    }
    return 0;
}

int KXMMChunkHandler::reportStatus(AM_ChunkHandler_VolReportStatusReq& request,
                                   AM_ChunkHandler_VolReportStatusResp& response) {
    return directStatus(*this, request, response, MM_VOL_REPORT_STATUS_REQ, MM_VOL_REPORT_STATUS_RESP);
}

int KXMMChunkHandler::reportStatus(AM_ChunkHandler_ChunkReportPerReaderStatusReq& request,
                                   AM_ChunkHandler_ChunkReportPerReaderStatusResp& response) {
    return directStatus(*this, request, response, MM_CHUNK_REPORT_PER_READER_STATUS_REQ,
                        MM_CHUNK_REPORT_PER_READER_STATUS_RESP);
}
