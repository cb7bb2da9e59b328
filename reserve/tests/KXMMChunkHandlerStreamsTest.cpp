// The copy streams allocated to a job, the state names and the handler's own release.

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "reserve/KXMMChunkHandler.h"
#include "reserve/tests/KXMMChunkHandlerTestSupport.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Calls getAllocatedStreamsByJob against a simulated service and checks the request it sends, the
// pairs it builds and what a failed call leaves behind. A test scripts the reply first, usually as
// a shape of stream counts, then calls the handler and compares the list with values worked out
// from the same indices. A list that starts out filled shows whether the call empties it. The
// failure rows share one handler, so the log is cleared and the reply scripted again for each row.
// The state names are checked on their own, without a service.
class AllocatedStreams : public KxTest {
protected:
    // One allocated stream per entry of `shape`, holding that many streams of its own.
    void answer(std::vector<size_t> shape) {
        // The shape is captured by value, because the parameter is gone once this function returns
        // and the callback must not depend on it.
        sim->answer<AM_ChunkHandler_GetAllocateCopyStreamsResp>(
            MM_GET_ALLOCATED_STREAMS_REQ,
            [shape](AM_ChunkHandler_GetAllocateCopyStreamsResp& r, kxsim::SimDecoder& d) {
                // A successful call still has to return 0 with this set, so the field must not be
                // taken for a result code.
                r.unused = 99;
                // An empty shape leaves the reply's list untouched, which is the case where the
                // service has allocated nothing.
                if (shape.empty()) {
                    return;
                }
                AM_ChunkHandler_AllocatedStreamMsg* a = d.array(&r.allocated.items, shape.size());
                r.allocated.count = static_cast<uint32_t>(shape.size());
                for (size_t i = 0; i < shape.size(); ++i) {
                    a[i].number = static_cast<int32_t>(i + 1);
                    // Bases lie 100 apart per pair and 10 apart per inner stream, so a misplaced
                    // copy shows. For i = 1 the pair's own values are 201 to 209, and its first
                    // inner stream, with base 210, holds 211 to 219. Beyond nine inner streams the
                    // values would run into those of the next pair.
                    kxchunk::fillStream(a[i].stream, 100 * static_cast<int64_t>(i + 1), "pair " + std::to_string(i));
                    if (shape[i] == 0) {
                        continue;
                    }
                    AM_ChunkHandler_CopyStreamInfoMsg* s = d.array(&a[i].streams.items, shape[i]);
                    a[i].streams.count = static_cast<uint32_t>(shape[i]);
                    for (size_t j = 0; j < shape[i]; ++j) {
                        kxchunk::fillStream(s[j], 100 * static_cast<int64_t>(i + 1) + 10 * static_cast<int64_t>(j + 1),
                                            "stream " + std::to_string(j));
                    }
                }
            },
            MM_GET_ALLOCATED_STREAMS_RESP);
    }

    // A list that already holds a pair: the call empties it first.
    static std::list<CopyStreamPair> stalePairs() {
        // Scripted pairs are numbered from 1, so an entry with -5 can only be this leftover.
        std::list<CopyStreamPair> pairs(1);
        pairs.front().number = -5;
        return pairs;
    }

    KXMMChunkHandler handler{KXMMPlatform::Client};
};

TEST_F(AllocatedStreams, EachAllocatedStreamBecomesAPairWithItsStreamsInOrder) {
    // The pair without streams sits between two that have some, so dropping it would shift the
    // last pair and fail the comparison.
    answer({2, 0, 1});
    std::list<CopyStreamPair> pairs = stalePairs();
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMChunkHandler::getAllocatedStreamsByJob>, handler, sim.get());
    ASSERT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMChunkHandler::getAllocatedStreamsByJob>(handler, 123456789012LL, pairs);
              }),
              0);
    EXPECT_EQ(lastError(handler), 0);

    const kxsim::SimRequest& sent = sim->last();
    EXPECT_EQ(sent.type, MM_GET_ALLOCATED_STREAMS_REQ);
    const auto q = sent.as<AM_ChunkHandler_GetAllocateCopyStreamsReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.hdr.sequenceNumber, 0);
    EXPECT_EQ(q.requestType, 0u);
    EXPECT_EQ(q.jobId, 123456789012LL);
    // Comparing the whole vector also proves that the call waited for a reply exactly once.
    EXPECT_EQ(sim->receiveTimeouts(), std::vector<int>{900});
    EXPECT_TRUE(
        KxLogCapture::contains("AM_ChunkHandler_GetAllocateCopyStreamsReq jobid[123456789012], requestType[0]."));

    // Must repeat the shape given to the scripted reply above, as the loop takes its expected
    // counts from here.
    const std::vector<size_t> shape = {2, 0, 1};
    ASSERT_EQ(pairs.size(), shape.size());
    size_t i = 0;
    for (const CopyStreamPair& pair : pairs) {
        SCOPED_TRACE("pair " + std::to_string(i));
        const int64_t base = 100 * static_cast<int64_t>(i + 1);
        EXPECT_EQ(pair.number, static_cast<int32_t>(i + 1));
        // The first and last of the nine values are checked. For the second pair, base is 200,
        // giving 201 and 209, and the stream's number is 300.
        EXPECT_EQ(pair.stream.values[0], base + 1);
        EXPECT_EQ(pair.stream.values[8], base + 9);
        EXPECT_EQ(pair.stream.number, base + 100);
        EXPECT_STREQ(pair.stream.text, ("pair " + std::to_string(i)).c_str());
        EXPECT_STREQ(pair.stream.longText, "long text");
        // The scripted reply sets nothing for this member, so it has to come out as zero.
        EXPECT_EQ(pair.last, 0);
        ASSERT_EQ(pair.streams.size(), shape[i]);
        // Counts from 1 to match the j + 1 in the scripted base, while the texts count from 0,
        // hence the j - 1 below. The only stream of the third pair gives 300 + 10 + 3 = 313.
        int64_t j = 1;
        for (const AM_ChunkHandler_CopyStreamInfoMsg& s : pair.streams) {
            EXPECT_EQ(s.values[2], base + 10 * j + 3);
            EXPECT_STREQ(s.text, ("stream " + std::to_string(j - 1)).c_str());
            ++j;
        }
        ++i;
    }
}

TEST_F(AllocatedStreams, TextsWithoutTerminatorAreCutToTheirFields) {
    sim->answer<AM_ChunkHandler_GetAllocateCopyStreamsResp>(
        MM_GET_ALLOCATED_STREAMS_REQ,
        [](AM_ChunkHandler_GetAllocateCopyStreamsResp& r, kxsim::SimDecoder& d) {
            AM_ChunkHandler_AllocatedStreamMsg* a = d.array(&r.allocated.items, 1);
            r.allocated.count = 1;
            // Filling each field to its last byte leaves no terminator, so a copy that searched
            // for one would read on into whatever follows.
            std::memset(a[0].stream.longText, 'L', sizeof(a[0].stream.longText));
            std::memset(a[0].stream.text, 'T', sizeof(a[0].stream.text));
            AM_ChunkHandler_CopyStreamInfoMsg* s = d.array(&a[0].streams.items, 1);
            a[0].streams.count = 1;
            std::memset(s[0].longText, 'l', sizeof(s[0].longText));
            std::memset(s[0].text, 't', sizeof(s[0].text));
        },
        MM_GET_ALLOCATED_STREAMS_RESP);
    std::list<CopyStreamPair> pairs;
    ASSERT_EQ(handler.getAllocatedStreamsByJob(7, pairs), 0);
    ASSERT_EQ(pairs.size(), 1u);
    const CopyStreamPair& pair = pairs.front();
    // One character less than the field is expected, because the last position has to hold the
    // terminator. The inner stream follows the same rule as the pair's own.
    EXPECT_EQ(std::string(pair.stream.longText), std::string(1023, 'L'));
    EXPECT_EQ(std::string(pair.stream.text), std::string(255, 'T'));
    ASSERT_EQ(pair.streams.size(), 1u);
    EXPECT_EQ(std::string(pair.streams.front().longText), std::string(1023, 'l'));
    EXPECT_EQ(std::string(pair.streams.front().text), std::string(255, 't'));
}

TEST_F(AllocatedStreams, NoStreamOrAFailureLeavesTheListEmpty) {
    const struct {
        const char* name;
        std::vector<size_t> shape;
        kxcall::Callable<void(kxsim::SimService&)> fault;
        int error;
        const char* line;
    } rows[] = {
        {"no stream allocated", {}, [](kxsim::SimService&) {}, 0, "No newly allocated stream returned."},
        {"send failed",
         {1, 2},
         [](kxsim::SimService& s) { s.failSend(129); },
         MM_ERR_SEND,
         "Incorrect magic number in the message received."},
        {"wrong reply",
         {1, 2},
         [](kxsim::SimService& s) { s.replyWithType(0x20000555); },
         MM_ERR_WRONG_REPLY,
         "Incorrect magic number in the message received."},
        {"service error", {1, 2}, [](kxsim::SimService& s) { s.replyServiceError(3004, "job gone"); }, 3004, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Two rows expect the same log line, so without this the second could pass on the line
        // left by the first.
        KxLogCapture::clear();
        // The full reply is scripted before the fault, so the failing rows have streams on offer
        // that must not reach the caller.
        answer(row.shape);
        row.fault(*sim);
        std::list<CopyStreamPair> pairs = stalePairs();
        // An empty allocation also returns -1, but with error 0. A caller can tell it from a real
        // failure only by asking for the last error.
        EXPECT_EQ(handler.getAllocatedStreamsByJob(5, pairs), -1);
        EXPECT_TRUE(pairs.empty());
        EXPECT_EQ(lastError(handler), row.error);
        // A null line means that the row makes no demand on the log.
        if (row.line != nullptr) {
            EXPECT_TRUE(KxLogCapture::contains(row.line));
        }
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

TEST(ChunkHandlerStateNames, NineStatesInOrder) {
    const std::vector<std::string> expected = {
        "STREAM_INVALID",           "STREAM_INFO_RECEIVED",     "AGENT_FOR_STREAM_STARTING",
        "AGENT_FOR_STREAM_STARTED", "STREAM_SENT_TO_AGENT",     "STREAM_RECEIVED_BY_AGENT",
        "STREAM_IN_PROGRESS",       "STREAM_COMPLETED_SUCCESS", "STREAM_COMPLETED_FAILURE"};
    // Has to stop the test on a mismatch, since the loop is bounded by the expected list and would
    // read past the end of a shorter array.
    ASSERT_EQ(std::size(KXMMChunkHandler::copyStreamStateNames), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(KXMMChunkHandler::copyStreamStateNames[i], expected[i]);
    }
}

}  // namespace
