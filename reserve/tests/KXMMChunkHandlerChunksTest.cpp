// The next chunks of a replicated copy's reader: the request as sent, the values, slots and texts the
// caller receives, nested chunk lists of every shape, and what a failure leaves in the caller's record.

#include <cstring>
#include <string>
#include <vector>

#include "reserve/KXMMChunkHandler.h"
#include "reserve/tests/KXMMChunkHandlerTestSupport.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

using kxchunk::ChunkShape;

// Fixture for getNextChunksForReplicateReader. Tests script a reply with answer, send the request
// built by request, and compare the caller's record through expectChunks, which recomputes the
// expected values from the same kxchunk helpers that filled the reply. A successful call hands
// over heap copies, so tests end with releaseReadData.
class NextChunks : public KxTest {
protected:
    // A reply with values A to F, the two texts, a current stream, `streams` array streams and the
    // chunks of `shape`.
    void answer(const ChunkShape& shape, size_t streams = 2, const char* text1 = "first",
                const char* text2 = "second") {
        // The filler is stored and runs later, when the handler makes its call, so the shape and
        // the counts are captured by value. The two texts are captured as bare pointers and must
        // outlive the call, as string literals do.
        sim->answer<AM_ChunkHandler_GetChunksToProcessResp>(
            MM_GET_NEXT_CHUNKS_REQ,
            [=](AM_ChunkHandler_GetChunksToProcessResp& r, kxsim::SimDecoder& d) {
                r.head.valueA = 11;
                r.head.valueB = 12;
                r.head.valueC = 13;
                r.head.valueD = 14;
                r.head.valueE = 15;
                r.valueF = 16;
                copyField(r.head.text1, text1);
                copyField(r.head.text2, text2);
                kxchunk::fillStream(r.head.currentStream, 0, "current");
                // With no streams the reply's list is left untouched, which gives the empty list
                // that other tests rely on.
                if (streams > 0) {
                    r.streams.items = d.array(&r.streams.items, streams);
                    r.streams.count = static_cast<uint32_t>(streams);
                    for (size_t i = 0; i < streams; ++i) {
                        // The base keeps streams apart: stream 0 gets 10 and so holds 11 to 19,
                        // stream 1 gets 20 and holds 21 to 29. Stream 1 alone has an empty text,
                        // to cover the case where no text is allocated.
                        kxchunk::fillStream(r.streams.items[i], static_cast<int64_t>(10 * (i + 1)),
                                            i == 1 ? "" : "stream " + std::to_string(i));
                    }
                }
                kxchunk::fillChunks(r.chunks, d, shape);
            },
            MM_GET_NEXT_CHUNKS_RESP);
    }

    // The request with recognisable caller fields.
    static AM_ChunkHandler_GetChunksToProcess110Req request() {
        AM_ChunkHandler_GetChunksToProcess110Req q{};
        for (size_t i = 0; i < sizeof(q.fields); ++i) {
            // Bytes run 1, 2, 3 and so on, so a shifted or missing byte shows up. The pattern is
            // the same on every call, which lets a test compare what was sent with a freshly built
            // request.
            q.fields[i] = static_cast<unsigned char>(i + 1);
        }
        return q;
    }

    // The chunks the caller received are those of the shape, with their values and texts.
    static void expectChunks(const KXA_AuxCopyReadDataReq_t& got, const ChunkShape& shape) {
        // An empty shape means count 0 and a null pointer, which holds only if the caller's record
        // started zero-filled: an empty reply list leaves the caller's own list in place.
        if (shape.empty()) {
            EXPECT_EQ(got.chunks.count, 0u);
            EXPECT_EQ(got.chunks.items, nullptr);
            return;
        }
        ASSERT_EQ(got.chunks.count, shape.size());
        ASSERT_NE(got.chunks.items, nullptr);
        for (size_t i = 0; i < shape.size(); ++i) {
            SCOPED_TRACE("chunk " + std::to_string(i));
            const AuxCopyChunkMsg_t& c = got.chunks.items[i];
            for (size_t k = 0; k < 8; ++k) {
                EXPECT_EQ(c.values[k], kxchunk::chunkValue(i, k));
            }
            // The last value is checked with index 9, after indexes 0 to 7 in the loop, so index 8
            // is not compared here.
            EXPECT_EQ(c.value9, kxchunk::chunkValue(i, 9));
            // Chunks with an even index carry a text and those with an odd index carry none, which
            // must arrive as a null pointer and not as an empty string.
            if (i % 2 == 0) {
                ASSERT_NE(c.text, nullptr);
                EXPECT_EQ(std::string(c.text), kxchunk::chunkText(i));
            } else {
                EXPECT_EQ(c.text, nullptr);
            }
            ASSERT_EQ(c.archFiles.count, shape[i].size());
            EXPECT_EQ(c.archFiles.items == nullptr, shape[i].empty());
            for (size_t j = 0; j < shape[i].size(); ++j) {
                SCOPED_TRACE("file " + std::to_string(j));
                const AuxCopyArchFileMsg_t& f = c.archFiles.items[j];
                for (size_t k = 0; k < 17; ++k) {
                    EXPECT_EQ(f.values[k], kxchunk::fileValue(i, j, k));
                }
                // The fatal check on the count comes before the offset loop, so a list that is too
                // short ends the check instead of being read past its end.
                ASSERT_EQ(f.offsets.count, static_cast<uint32_t>(shape[i][j]));
                EXPECT_EQ(f.offsets.items == nullptr, shape[i][j] == 0);
                for (size_t o = 0; o < static_cast<size_t>(shape[i][j]); ++o) {
                    for (size_t k = 0; k < 6; ++k) {
                        EXPECT_EQ(f.offsets.items[o].values[k], kxchunk::offsetValue(i, j, o, k));
                    }
                }
            }
        }
    }

    KXMMChunkHandler handler{KXMMPlatform::Client};
};

TEST_F(NextChunks, TheCallersRequestGoesOutStampedAndWaitsNineHundredSeconds) {
    answer({});
    AM_ChunkHandler_GetChunksToProcess110Req q = request();
    KXA_AuxCopyReadDataReq_t got{};
    // The call is made through asWorded, built with the operation, the handler and the simulated
    // service, so that the claims made for this operation are checked while it runs.
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMChunkHandler::getNextChunksForReplicateReader>, handler,
                                      sim.get());
    ASSERT_EQ(
        asWorded([&] { return kxclaims::op<&KXMMChunkHandler::getNextChunksForReplicateReader>(handler, q, got); }), 0);

    ASSERT_EQ(sim->requests().size(), 1u);
    const kxsim::SimRequest& sent = sim->last();
    EXPECT_EQ(sent.type, MM_GET_NEXT_CHUNKS_REQ);
    const auto wire = sent.as<AM_ChunkHandler_GetChunksToProcess110Req>();
    EXPECT_EQ(wire.hdr.magic, MMS2MAGIC);
    EXPECT_STREQ(wire.hdr.version, "1.0");
    // Only the bytes after the header are compared, because the header is stamped on the way out
    // and differs from the one a fresh request has.
    EXPECT_EQ(0, std::memcmp(wire.fields, request().fields, sizeof(wire.fields)));
    // The caller's record carries the stamp it went out with.
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.hdr.sequenceNumber, wire.hdr.sequenceNumber);
    EXPECT_EQ(sim->receiveTimeouts(), std::vector<int>{900});
    kxchunk::releaseReadData(got);
}

TEST_F(NextChunks, ValuesTextsAndStreamSlotsReachTheCaller) {
    answer({});
    AM_ChunkHandler_GetChunksToProcess110Req q = request();
    KXA_AuxCopyReadDataReq_t got{};
    ASSERT_EQ(handler.getNextChunksForReplicateReader(q, got), 0);
    EXPECT_EQ(lastError(handler), 0);

    const struct {
        int64_t KXA_AuxCopyReadDataReq_t::*field;
        int64_t expected;
    } values[] = {{&KXA_AuxCopyReadDataReq_t::valueA, 11}, {&KXA_AuxCopyReadDataReq_t::valueB, 12},
                  {&KXA_AuxCopyReadDataReq_t::valueC, 13}, {&KXA_AuxCopyReadDataReq_t::valueD, 14},
                  {&KXA_AuxCopyReadDataReq_t::valueE, 15}, {&KXA_AuxCopyReadDataReq_t::valueF, 16}};
    for (const auto& v : values) {
        EXPECT_EQ(got.*v.field, v.expected);
    }
    ASSERT_NE(got.text1, nullptr);
    ASSERT_NE(got.text2, nullptr);
    EXPECT_STREQ(got.text1, "first");
    EXPECT_STREQ(got.text2, "second");

    // Values 1 to 9 of the current stream read 1..9, of array stream i 10(i+1)+1..9: value 3 is never
    // taken, the current stream leaves out value 9 and the array's streams value 7.
    const int64_t currentSlots[7] = {1, 2, 4, 5, 6, 7, 8};
    const int64_t arraySlots[7] = {1, 2, 4, 5, 6, 8, 9};
    for (size_t s = 0; s < 7; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s + 1));
        // Traced for the last slot, s = 6: the current stream gives 8 because value 9 is left out,
        // while stream 0 gives 10 + 9 = 19 and stream 1 gives 20 + 9 = 29.
        EXPECT_EQ(got.currentStream.slots[s], currentSlots[s]);
        EXPECT_EQ(got.streams.items[0].slots[s], 10 + arraySlots[s]);
        EXPECT_EQ(got.streams.items[1].slots[s], 20 + arraySlots[s]);
    }
    ASSERT_EQ(got.streams.count, 2u);
    ASSERT_NE(got.currentStream.text, nullptr);
    EXPECT_STREQ(got.currentStream.text, "current");
    EXPECT_STREQ(got.streams.items[0].text, "stream 0");
    EXPECT_EQ(got.streams.items[1].text, nullptr);  // an empty stream text
    kxchunk::releaseReadData(got);
}

TEST_F(NextChunks, NestedChunkListsOfEveryShapeAreCopiedWhole) {
    // Outer entries are chunks, inner entries are files, and each number is a count of offsets.
    // The last row therefore has four chunks with 3, 0, 1 and 2 files, and files without offsets
    // both inside and at the start of a chunk's list.
    const struct {
        const char* name;
        ChunkShape shape;
    } rows[] = {
        {"no chunks", {}},      {"one chunk, no files", {{}}},          {"one chunk, one file, no offsets", {{0}}},
        {"one of each", {{1}}}, {"many", {{3, 0, 2}, {}, {1}, {0, 4}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answer(row.shape, 0);
        AM_ChunkHandler_GetChunksToProcess110Req q = request();
        KXA_AuxCopyReadDataReq_t got{};
        ASSERT_EQ(handler.getNextChunksForReplicateReader(q, got), 0);
        expectChunks(got, row.shape);
        EXPECT_EQ(got.streams.items, nullptr);
        EXPECT_EQ(got.streams.count, 0u);
        kxchunk::releaseReadData(got);
        // The caller's copies are already released here, so a count other than 0 would mean that
        // the handler kept hold of the reply itself.
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

TEST_F(NextChunks, TextsAreBoundedAndTerminated) {
    const std::string full(256, 'a');  // fills the field: no terminator
    const std::string longChunk(2000, 'c');
    // Capturing by reference is enough here, since both strings live in this test until after the
    // call that runs the filler.
    sim->answer<AM_ChunkHandler_GetChunksToProcessResp>(
        MM_GET_NEXT_CHUNKS_REQ,
        [&](AM_ChunkHandler_GetChunksToProcessResp& r, kxsim::SimDecoder& d) {
            std::memcpy(r.head.text1, full.data(), sizeof(r.head.text1));
            std::memcpy(r.head.text2, full.data(), sizeof(r.head.text2));
            std::memset(r.head.currentStream.text, 's', sizeof(r.head.currentStream.text));
            AM_ChunkHandler_CopyStreamInfoMsg* s = d.array(&r.streams.items, 1);
            r.streams.count = 1;
            std::memset(s[0].text, 't', sizeof(s[0].text));
            AuxCopyChunkMsg_t* c = d.array(&r.chunks.items, 2);
            r.chunks.count = 2;
            d.text(&c[0].text, longChunk);
            d.text(&c[1].text, "");
        },
        MM_GET_NEXT_CHUNKS_RESP);
    AM_ChunkHandler_GetChunksToProcess110Req q = request();
    KXA_AuxCopyReadDataReq_t got{};
    ASSERT_EQ(handler.getNextChunksForReplicateReader(q, got), 0);
    // A full field has no room left for a terminator, so the copy keeps 255 of the 256 characters
    // and ends the text itself.
    EXPECT_EQ(std::string(got.text1), full.substr(0, 255));
    EXPECT_EQ(std::string(got.text2), full.substr(0, 255));
    EXPECT_EQ(std::string(got.currentStream.text), std::string(255, 's'));
    EXPECT_EQ(std::string(got.streams.items[0].text), std::string(255, 't'));
    // Chunk texts arrive as pointers and not as fixed fields, and have their own limit: 1023 of
    // the 2000 characters are kept.
    EXPECT_EQ(std::string(got.chunks.items[0].text), longChunk.substr(0, 1023));
    // A chunk text that is there but empty is an empty text of its own.
    ASSERT_NE(got.chunks.items[1].text, nullptr);
    EXPECT_STREQ(got.chunks.items[1].text, "");
    kxchunk::releaseReadData(got);
}

// The caller's own texts and arrays in the record it passes.
struct CallersRecord {
    CallersRecord() {
        record.valueA = -1;
        record.text1 = dup("mine 1");
        record.text2 = dup("mine 2");
        record.currentStream.text = dup("my stream");
        record.streams.count = 1;
        record.streams.items = new AuxCopyStreamInfoMsg_t[1]();
        record.chunks.count = 1;
        record.chunks.items = new AuxCopyChunkMsg_t[1]();
        record.chunks.items[0].value9 = 77;
        // This is a shallow copy, so record and before share the same pointers. Only record is
        // released by the destructor; when a call has replaced the pointers in record, the
        // originals survive in before alone and the test must release them.
        before = record;
    }
    ~CallersRecord() { kxchunk::releaseReadData(record); }
    static char* dup(const char* t) {
        // Texts are allocated with the array form so that releaseReadData can free them in the
        // same way as texts made by the handler. The 256 bytes bound what strcpy may copy here.
        char* p = new char[256]();
        std::strcpy(p, t);
        return p;
    }
    // Every field and pointer as passed, and what the pointers hold intact.
    void expectUnchanged() const {
        // The byte comparison shows that pointers and counts were not replaced. The checks after
        // it read through the pointers, which would show contents overwritten in place.
        EXPECT_EQ(0, std::memcmp(&record, &before, sizeof(record)));
        EXPECT_STREQ(record.text1, "mine 1");
        EXPECT_STREQ(record.text2, "mine 2");
        EXPECT_STREQ(record.currentStream.text, "my stream");
        EXPECT_EQ(record.chunks.items[0].value9, 77);
    }
    KXA_AuxCopyReadDataReq_t record{};
    KXA_AuxCopyReadDataReq_t before{};
};

TEST_F(NextChunks, WhatTheReplyLeavesEmptyKeepsTheCallersTextsAndLists) {
    answer({}, 0, "", "");
    // The answer helper gives the current stream the text "current" whatever its arguments, so the
    // reply has to be altered afterwards to make that text empty.
    sim->tweakNextReply([](kxsim::SimReply& r) {
        // The original filler is copied out before r.fill is replaced. The new one runs it first
        // and then blanks the text; in the other order the text would be written back.
        auto fill = r.fill;
        r.fill = [fill](char* record, unsigned long size, kxsim::SimDecoder& d) {
            fill(record, size, d);
            reinterpret_cast<AM_ChunkHandler_GetChunksToProcessResp*>(record)->head.currentStream.text[0] = '\0';
        };
    });
    CallersRecord mine;
    AM_ChunkHandler_GetChunksToProcess110Req q = request();
    ASSERT_EQ(handler.getNextChunksForReplicateReader(q, mine.record), 0);
    EXPECT_EQ(mine.record.valueA, 11);
    // Pointer identity is compared, not contents: an empty reply text must leave the caller's own
    // buffer in place and not swap in an equal copy.
    EXPECT_EQ(mine.record.text1, mine.before.text1);
    EXPECT_EQ(mine.record.text2, mine.before.text2);
    EXPECT_EQ(mine.record.currentStream.text, mine.before.currentStream.text);
    // Slots are taken from the reply even though the same stream's text is kept, so the caller
    // ends with a mixture of both.
    EXPECT_EQ(mine.record.currentStream.slots[0], 1);
    EXPECT_EQ(mine.record.streams.items, mine.before.streams.items);
    // The count stays 1 together with the caller's array although the reply's count is 0. Taking
    // over the count alone would leave an array that no longer matches it.
    EXPECT_EQ(mine.record.streams.count, 1u);
    EXPECT_EQ(mine.record.chunks.items, mine.before.chunks.items);
    EXPECT_EQ(mine.record.chunks.count, 1u);
}

TEST_F(NextChunks, AFailureLeavesTheCallersRecordAsPassedAndReleasesNothingOfTheCallers) {
    const struct {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&)> fault;
        int error;
    } rows[] = {
        {"send failed", [](kxsim::SimService& s) { s.failSend(129); }, MM_ERR_SEND},
        {"receive timed out", [](kxsim::SimService& s) { s.timeoutReceive(); }, MM_ERR_TIMEOUT},
        {"wrong reply", [](kxsim::SimService& s) { s.replyWithType(0x20000555); }, MM_ERR_WRONG_REPLY},
        {"service error", [](kxsim::SimService& s) { s.replyServiceError(3003, "no chunks"); }, 3003},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answer({{2, 1}, {}}, 2);
        // The fault is applied after answer because it changes the reply or exchange that has just
        // been scripted. A full reply lies behind each fault, so there is data that could wrongly
        // reach the caller.
        row.fault(*sim);
        CallersRecord mine;
        AM_ChunkHandler_GetChunksToProcess110Req q = request();
        EXPECT_EQ(handler.getNextChunksForReplicateReader(q, mine.record), -1);
        EXPECT_EQ(lastError(handler), row.error);
        mine.expectUnchanged();
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

TEST_F(NextChunks, AnAllocationFailingAtAnyLevelLeavesTheRecordAsPassed) {
    // Texts, current stream, two streams (one text empty), and chunks with files and offsets: every
    // array and text the call makes fails in turn, until the call makes all of them.
    const ChunkShape shape = {{2, 0}, {}, {1}};
    int failures = 0;
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        answer(shape, 2);
        // Each round needs a new record, built before the failure is armed: its constructor
        // allocates arrays of its own, which must not be counted as the call's.
        CallersRecord mine;
        AM_ChunkHandler_GetChunksToProcess110Req q = request();
        KxEventCapture::clear();
        kxsim::failArrayAllocation(nth);
        const int result = handler.getNextChunksForReplicateReader(q, mine.record);
        // In the round that succeeds, the armed failure was never reached. Clearing it keeps it
        // from striking an array allocated later in the test.
        kxsim::clearAllocationFailure();
        EXPECT_EQ(sim->outstanding(), 0);
        if (result == 0) {
            // The reply's texts and lists took the place of the caller's, which stay the caller's to
            // release (callers pass the record zero-filled).
            KXA_AuxCopyReadDataReq_t replaced = mine.before;
            // On success two sets of arrays exist. The copied pointers release the caller's
            // originals here, and the destructor of mine releases those the call put into the
            // record.
            kxchunk::releaseReadData(replaced);
            break;
        }
        ++failures;
        EXPECT_EQ(result, -1);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        mine.expectUnchanged();
        // This stops the loop if the call keeps failing for another reason. In the expected run,
        // rounds 1 to 12 fail and round 13 succeeds.
        ASSERT_LT(nth, 100) << "the call never succeeds";
    }
    // text1, text2, current stream text, stream array, one stream text, chunk array, two chunk texts,
    // two file arrays, two offset arrays.
    EXPECT_EQ(failures, 12);

    // Succeeding with a zero-filled record, the same reply gives every level.
    answer(shape, 2);
    AM_ChunkHandler_GetChunksToProcess110Req q = request();
    KXA_AuxCopyReadDataReq_t got{};
    ASSERT_EQ(handler.getNextChunksForReplicateReader(q, got), 0);
    expectChunks(got, shape);
    kxchunk::releaseReadData(got);
}

}  // namespace
