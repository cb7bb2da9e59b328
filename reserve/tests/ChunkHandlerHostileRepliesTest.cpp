// Every list operation of the chunk handler against the replies a decoder can hand it (see
// sim/testing/HostileReplies.h). Lists nested in entries are reached by rows that keep the lists above
// them sound.

#include <list>
#include <string>
#include <vector>

#include "reserve/KXMMChunkHandler.h"
#include "reserve/tests/KXMMChunkHandlerTestSupport.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::chunkrows {

// Both texts are listed here once, because this record turns up as a list entry, as a part of an
// allocated stream and inside the reader head.
Shape<AM_ChunkHandler_CopyStreamInfoMsg> streamInfo() {
    return Shape<AM_ChunkHandler_CopyStreamInfoMsg>()
        .text(&AM_ChunkHandler_CopyStreamInfoMsg::longText)
        .text(&AM_ChunkHandler_CopyStreamInfoMsg::text);
}

// The head that the next-chunks and next-volumes replies share. Its current stream is an embedded
// part and not a list, so no level applies to it.
Shape<MMChunkReaderReplyHead> readerHead() {
    return Shape<MMChunkReaderReplyHead>()
        .text(&MMChunkReaderReplyHead::text1)
        .text(&MMChunkReaderReplyHead::text2)
        .part(&MMChunkReaderReplyHead::currentStream, streamInfo());
}

// Which level of a reply's nested lists takes the hostile kind; the levels above it stay sound, so that
// it is reached.
enum Level { Top = 1, Second = 2, Third = 3 };

// Keeps the function in the returned type, which lets the row's body receive the operation as its
// op argument. Second, for example, adds the words "level 2".
template <auto Function>
kxclaims::Worded<Function> levelName(kxclaims::Op<Function> operation, Level level) {
    return operation.which("level " + std::to_string(static_cast<int>(level)));
}
// For rows named by a plain label, whose bodies take no op and call the function themselves; the
// level is appended to the label's text, as in ", level 2".
kxclaims::Label levelName(const kxclaims::Label& operation, Level level) {
    return operation.with(", level " + std::to_string(static_cast<int>(level)));
}

// ---- allocated streams ----

HostileRow allocatedStreamsRow(Level level) {
    // Exactly one of the two lists is marked hostile. With Second the inner streams list is marked
    // and the outer list below gets false, so the handler gets through the outer list and reaches
    // the inner one.
    const Shape<AM_ChunkHandler_AllocatedStreamMsg> entry =
        Shape<AM_ChunkHandler_AllocatedStreamMsg>()
            .part(&AM_ChunkHandler_AllocatedStreamMsg::stream, streamInfo())
            .list(&AM_ChunkHandler_AllocatedStreamMsg::streams, streamInfo(), level == Second);
    return {levelName(kxclaims::op<&KXMMChunkHandler::getAllocatedStreamsByJob>, level),
            answerWith<AM_ChunkHandler_GetAllocateCopyStreamsResp>(
                MM_GET_ALLOCATED_STREAMS_REQ,
                Shape<AM_ChunkHandler_GetAllocateCopyStreamsResp>().list(
                    &AM_ChunkHandler_GetAllocateCopyStreamsResp::allocated, entry, level == Top),
                0, MM_GET_ALLOCATED_STREAMS_RESP),
            [level](Received& got, auto op) {
                // Every run builds its own handler and hands it to start before the operation, so
                // no row depends on the state another has left behind.
                KXMMChunkHandler handler(KXMMPlatform::Client);
                got.start(handler);
                std::list<CopyStreamPair> pairs;
                got.outcome(handler, op(handler, 1, pairs));
                // The flag repeats the condition that marked the outer list in the reply, so the
                // count is judged as that of the hostile list only at Top; the count of
                // pair.streams below does the same for Second.
                got.count(static_cast<long long>(pairs.size()), "pairs", level == Top);
                // Reads every text the caller was given, in the pair's own stream and in its
                // nested streams, so a bad entry at either level is noticed.
                for (const CopyStreamPair& pair : pairs) {
                    got.text(pair.stream.longText, "pair.longText");
                    got.text(pair.stream.text, "pair.text");
                    got.count(static_cast<long long>(pair.streams.size()), "pair.streams", level == Second);
                    for (const AM_ChunkHandler_CopyStreamInfoMsg& s : pair.streams) {
                        got.text(s.longText, "stream.longText");
                        got.text(s.text, "stream.text");
                    }
                }
            }};
}

// ---- next chunks ----

// A chunk of the reply and of the caller's record alike; `level` says which of its lists is hostile.
Shape<AuxCopyChunkMsg_t> chunk(Level level) {
    // The innermost of three nested lists: chunks hold files, and files hold offsets. With Top
    // neither list in this function is marked, because the hostile one is then the list that holds
    // the chunks.
    const Shape<AuxCopyArchFileMsg_t> file = Shape<AuxCopyArchFileMsg_t>().list(
        &AuxCopyArchFileMsg_t::offsets, Shape<AuxCopyArchFileOffsetMsg_t>(), level == Third);
    return Shape<AuxCopyChunkMsg_t>()
        .text(&AuxCopyChunkMsg_t::text)
        .list(&AuxCopyChunkMsg_t::archFiles, file, level == Second);
}

HostileRow nextChunksRow(Level level) {
    // At Top the streams and the chunks are both marked, as they are sibling lists on the same
    // level; at Second and Third both stay sound.
    const Shape<AM_ChunkHandler_GetChunksToProcessResp> reply =
        Shape<AM_ChunkHandler_GetChunksToProcessResp>()
            .part(&AM_ChunkHandler_GetChunksToProcessResp::head, readerHead())
            .list(&AM_ChunkHandler_GetChunksToProcessResp::streams, streamInfo(), level == Top)
            .list(&AM_ChunkHandler_GetChunksToProcessResp::chunks, chunk(level), level == Top);
    // The handler fills a record of another type than the reply, so what the caller receives needs
    // a shape of its own. The head's texts and current stream are direct members here, while the
    // chunk shape serves both sides. The levels must match those of the reply above, or the check
    // would expect the hostile list in the wrong place.
    const Shape<KXA_AuxCopyReadDataReq_t> received =
        Shape<KXA_AuxCopyReadDataReq_t>()
            .text(&KXA_AuxCopyReadDataReq_t::text1)
            .text(&KXA_AuxCopyReadDataReq_t::text2)
            .part(&KXA_AuxCopyReadDataReq_t::currentStream,
                  Shape<AuxCopyStreamInfoMsg_t>().text(&AuxCopyStreamInfoMsg_t::text))
            .list(&KXA_AuxCopyReadDataReq_t::streams,
                  Shape<AuxCopyStreamInfoMsg_t>().text(&AuxCopyStreamInfoMsg_t::text), level == Top)
            .list(&KXA_AuxCopyReadDataReq_t::chunks, chunk(level), level == Top);
    return {
        levelName(kxclaims::op<&KXMMChunkHandler::getNextChunksForReplicateReader>, level),
        answerWith<AM_ChunkHandler_GetChunksToProcessResp>(MM_GET_NEXT_CHUNKS_REQ, reply, 0, MM_GET_NEXT_CHUNKS_RESP),
        [received](Received& got, auto op) {
            KXMMChunkHandler handler(KXMMPlatform::Client);
            got.start(handler);
            // Both records are value-initialised, so the check and the release below have defined
            // members to read even when the operation fails before filling them.
            AM_ChunkHandler_GetChunksToProcess110Req request{};
            KXA_AuxCopyReadDataReq_t readData{};
            got.outcome(handler, op(handler, request, readData));
            got.record(readData, received);
            // Comes after the check, which still reads the lists that this releases.
            kxchunk::releaseReadData(readData);
        }};
}

// ---- next volumes ----

HostileRow nextVolumesRow(Level level) {
    // Second marks the chunks inside each volume; Top marks the volumes list itself in the reply
    // below.
    const Shape<AM_ChunkHandler_VolMsg> volume = Shape<AM_ChunkHandler_VolMsg>().list(
        &AM_ChunkHandler_VolMsg::chunks, Shape<AM_ChunkHandler_VolChunkMsg>().text(&AM_ChunkHandler_VolChunkMsg::text),
        level == Second);
    const Shape<AM_ChunkHandler_GetVolsToProcessResp> reply =
        Shape<AM_ChunkHandler_GetVolsToProcessResp>()
            .part(&AM_ChunkHandler_GetVolsToProcessResp::head, readerHead())
            .list(&AM_ChunkHandler_GetVolsToProcessResp::volumes, volume, level == Top);
    // The caller receives the same record type as the service sends, so one shape both builds the
    // answer and checks the response, and the body captures it by value.
    return {levelName(kxclaims::op<&KXMMChunkHandler::getNextVolumesForReplicateReader>, level),
            answerWith<AM_ChunkHandler_GetVolsToProcessResp>(MM_GET_NEXT_VOLUMES_REQ, reply),
            [reply](Received& got, auto op) {
                KXMMChunkHandler handler(KXMMPlatform::Client);
                got.start(handler);
                AM_ChunkHandler_GetVolsToProcessReq request{};
                AM_ChunkHandler_GetVolsToProcessResp response{};
                got.outcome(handler, op(handler, request, response));
                got.record(response, reply);
                // Each volume carries a chunks list of its own, so the release is told which
                // member holds the nested list. It must follow the check.
                kxchunk::releaseNested(response.volumes, &AM_ChunkHandler_VolMsg::chunks);
            }};
}

// ---- status reports ----

template <size_t N>
Shape<MMChunkStreamReport<N>> streamReport() {
    using R = MMChunkStreamReport<N>;
    // The eight texts do not depend on N, so one function serves the reports of both status
    // replies, with N of 6 in the flat reply and 7 in the nested one.
    return Shape<R>()
        .text(&R::text1)
        .text(&R::text2)
        .text(&R::text3)
        .text(&R::text4)
        .text(&R::text5)
        .text(&R::text6)
        .text(&R::text7)
        .text(&R::text8);
}

HostileRow streamReportsRow() {
    const Shape<AM_ChunkHandler_ReportStatusResp> reply =
        Shape<AM_ChunkHandler_ReportStatusResp>().list(&AM_ChunkHandler_ReportStatusResp::reports, streamReport<6>());
    // Named by a label because reportStatusOf is a helper picked by its request and response
    // types; the body therefore calls it directly and takes no op.
    return {
        kxclaims::Label(reportStatusOf<AM_ChunkHandler_ReportStatusReq, AM_ChunkHandler_ReportStatusResp>, "streams"),
        answerWith<AM_ChunkHandler_ReportStatusResp>(MM_CHUNK_REPORT_STATUS_REQ, reply), [reply](Received& got) {
            KXMMChunkHandler handler(KXMMPlatform::Client);
            got.start(handler);
            AM_ChunkHandler_ReportStatusReq request{};
            AM_ChunkHandler_ReportStatusResp response{};
            got.outcome(handler, reportStatusOf<AM_ChunkHandler_ReportStatusReq, AM_ChunkHandler_ReportStatusResp>(
                                     handler, request, response));
            got.record(response, reply);
            // The reports form one array without lists inside, so a single delete[] is enough, and
            // it does nothing when items is null.
            delete[] response.reports.items;
        }};
}

HostileRow chunkReportsRow(Level level) {
    // Second marks the reports inside each chunk, Top the list of chunks in the reply below.
    const Shape<AM_ChunkHandler_ChunkReportStatus> chunkReport = Shape<AM_ChunkHandler_ChunkReportStatus>().list(
        &AM_ChunkHandler_ChunkReportStatus::reports, streamReport<7>(), level == Second);
    // The service's own array is a heap field of the reply that the caller never receives.
    const Shape<AM_ChunkHandler_ReportStatus110Resp> reply =
        Shape<AM_ChunkHandler_ReportStatus110Resp>()
            .text(&AM_ChunkHandler_ReportStatus110Resp::array)
            .list(&AM_ChunkHandler_ReportStatus110Resp::chunks, chunkReport, level == Top);
    return {levelName(
                kxclaims::Label(reportStatusOf<AM_ChunkHandler_ReportStatus110Req, AM_ChunkHandler_ReportStatus110Resp>,
                                "chunks"),
                level),
            answerWith<AM_ChunkHandler_ReportStatus110Resp>(MM_CHUNK_REPORT_STATUS110_REQ, reply, 0,
                                                            MM_CHUNK_REPORT_STATUS110_RESP),
            [reply](Received& got) {
                KXMMChunkHandler handler(KXMMPlatform::Client);
                got.start(handler);
                AM_ChunkHandler_ReportStatus110Req request{};
                AM_ChunkHandler_ReportStatus110Resp response{};
                got.outcome(handler,
                            reportStatusOf<AM_ChunkHandler_ReportStatus110Req, AM_ChunkHandler_ReportStatus110Resp>(
                                handler, request, response));
                got.record(response, reply);
                // Nested like the volumes: each chunk owns a list of reports, so deleting the
                // outer array alone would leak the inner ones.
                kxchunk::releaseNested(response.chunks, &AM_ChunkHandler_ChunkReportStatus::reports);
            }};
}

}  // namespace kxhostile::chunkrows

namespace kxhostile {

// One row for every list operation of the chunk handler, at every level of its nested lists.
std::vector<HostileRow> chunkHandlerRows() {
    using namespace chunkrows;
    // The table comes to ten rows: three operations at two levels, one at three levels and one
    // without levels.
    std::vector<HostileRow> r;
    // These replies nest lists two deep. Third would mark none of their lists and the row would
    // test nothing hostile.
    for (Level level : {Top, Second}) {
        r.push_back(allocatedStreamsRow(level));
        r.push_back(nextVolumesRow(level));
        r.push_back(chunkReportsRow(level));
    }
    // Chunks, their files and the files' offsets make three levels, so this operation needs a row
    // for each. An operation whose lists gain a level belongs in a loop that covers it.
    for (Level level : {Top, Second, Third}) {
        r.push_back(nextChunksRow(level));
    }
    // Has a single flat list, which is marked without a level.
    r.push_back(streamReportsRow());
    return r;
}

}  // namespace kxhostile

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

// Its own suite: the folder's other table instantiates HostileReplies itself.
class ChunkHandlerHostileReplies : public HostileReplies {};

// The rows above stay available when KXMM_HOSTILE_ROWS_ONLY is defined; only the suites from here
// on drop out, so a file that wants just the table can have it without registering these tests
// again.
TEST_P(ChunkHandlerHostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

// hostileCases expands the rows into the cases to run, so a new row in chunkHandlerRows is picked
// up here without further change.
INSTANTIATE_TEST_SUITE_P(HostileChunkHandler, ChunkHandlerHostileReplies, hostileCases(kxhostile::chunkHandlerRows()),
                         hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class ChunkHandlerAllocationSweep : public AllocationSweep {};

TEST_P(ChunkHandlerAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// Takes the rows as they are, without hostileCases, because here the failing allocations vary and
// not the kind of reply. A new row joins this sweep too, so its body must also hold up when an
// allocation fails.
INSTANTIATE_TEST_SUITE_P(Rows, ChunkHandlerAllocationSweep, ::testing::ValuesIn(kxhostile::chunkHandlerRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
