// The status replies the chunk handler leaves with its caller go back exactly once, whatever the
// session's last error has become since (see sim/testing/KeptReplies.h).

#include "reserve/KXMMChunkHandler.h"
#include "sim/testing/KeptReplies.h"

namespace {

using Handler = KXMMChunkHandler;

std::unique_ptr<Handler> newHandler() { return std::make_unique<Handler>(KXMMPlatform::Client); }

// A direct status report kept in the caller's record, released through the handler.
template <class Req, class Resp>
kxkept::KeptRow directRow(const char* name, MMMessage<Req> requestType, MMMessage<Resp> responseType) {
    return kxkept::keptRow<Handler, Resp>(
        name, requestType, newHandler,
        [](Handler& h, Resp& r) {
            Req q;
            std::memset(static_cast<void*>(&q), 0, sizeof(q));
            return h.reportStatus(q, r);
        },
        [responseType](Handler& h, Resp& r) {
            EXPECT_EQ(h.freeResponse(reinterpret_cast<char*>(&r), sizeof(r), responseType), 0);
        },
        [](Resp& r, kxsim::SimDecoder& d) { d.text(&r.array, "service array"); }, responseType);
}

std::vector<kxkept::KeptRow> handlerRows() {
    return {
        directRow("volumeReport", MM_VOL_REPORT_STATUS_REQ, MM_VOL_REPORT_STATUS_RESP),
        directRow("perReaderReport", MM_CHUNK_REPORT_PER_READER_STATUS_REQ, MM_CHUNK_REPORT_PER_READER_STATUS_RESP),
    };
}

}  // namespace

TEST_P(KeptReplies, GoBackOnceWhateverTheLastError) { runCase(); }
TEST_P(KeptReplies, AFailedKeepLeavesNothingToGiveBack) { runFailedKeep(); }

INSTANTIATE_TEST_SUITE_P(ChunkHandler, KeptReplies, keptCases(handlerRows()), keptCaseName);
