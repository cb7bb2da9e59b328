// The next volumes of a replicated copy's reader and the four status reports: the requests as sent,
// what reaches the caller, the log lines of failures, and who releases what.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "reserve/KXMMChunkHandler.h"
#include "reserve/tests/KXMMChunkHandlerTestSupport.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// The caller's request with recognisable fields after the header.
template <class Req>
Req callerRequest() {
    Req q{};
    for (size_t i = 0; i < sizeof(q.fields); ++i) {
        // Bytes count up from 0xA0 and wrap round after 0xFF through the cast. The result depends
        // on nothing but the type, which lets expectSent rebuild the expected request instead of
        // being given it.
        q.fields[i] = static_cast<unsigned char>(0xA0 + i);
    }
    return q;
}

// The request went out as the caller built it, stamped (under the lock as the operation's words say:
// the call runs through asWorded).
template <class Req>
void expectSent(const kxsim::SimService& sim, MMMessage<Req> type) {
    const kxsim::SimRequest& sent = sim.last();
    EXPECT_EQ(sent.type, type.type);
    const Req q = sent.as<Req>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    // The header is left out of the comparison because stamping changes it; the magic check above
    // covers that part.
    EXPECT_EQ(0, std::memcmp(q.fields, callerRequest<Req>().fields, sizeof(q.fields)));
}

// A failure of the exchange, and of the header check, with the line each logs.
struct FailureRow {
    const char* name;
    kxcall::Callable<void(kxsim::SimService&)> fault;
    // The error expected in the handler after the call. It is 0 for a bad magic or version: the
    // call still returns -1, but no error code is recorded.
    int error;
    // Selects which of two log lines must appear: true for a failed exchange, false when a reply
    // arrived but its header was refused.
    bool exchangeFailed;
};
const std::vector<FailureRow>& failureRows() {
    // Built once, on first use, and shared by the tests through the const reference. Each test
    // applies the faults to its own simulated service, so the rows keep no state between them.
    static const std::vector<FailureRow> rows = {
        {"send failed", [](kxsim::SimService& s) { s.failSend(129); }, MM_ERR_SEND, true},
        {"wrong reply", [](kxsim::SimService& s) { s.replyWithType(0x20000555); }, MM_ERR_WRONG_REPLY, true},
        {"service error", [](kxsim::SimService& s) { s.replyServiceError(3005, "refused"); }, 3005, false},
        {"bad magic", [](kxsim::SimService& s) { s.replyBadMagic(); }, 0, false},
        {"bad version", [](kxsim::SimService& s) { s.replyBadVersion(); }, 0, false},
    };
    return rows;
}

// Common base of the report fixtures. A derived class adds the script for its reply, and
// forEachFailure runs one call through every failure row with checks on the result, the error, the
// log and the release of the reply.
class ChunkReports : public kxclaims::WordedTest {
protected:
    // Runs `call` once per failure row; `check` sees the row after the call.
    void forEachFailure(const kxcall::Callable<void()>& script, const kxcall::Callable<int()>& call,
                        const char* exchangeLine, const char* checkLine, const kxcall::Callable<void()>& check) {
        for (const FailureRow& row : failureRows()) {
            SCOPED_TRACE(row.name);
            // Cleared for each row, since the absence of the other log line is checked below and a
            // line left over from an earlier row would spoil that.
            KxLogCapture::clear();
            // The script must come first: the fault then modifies or replaces the answer that was
            // just set up.
            script();
            row.fault(*sim);
            EXPECT_EQ(call(), -1);
            // One handler serves all rows, so this also shows that an old error does not linger:
            // the service error row leaves 3005, and the bad magic row after it must read 0.
            EXPECT_EQ(lastError(handler), row.error);
            EXPECT_TRUE(KxLogCapture::contains(row.exchangeFailed ? exchangeLine : checkLine));
            // Each failure logs its own line and not the other one, so the log tells a broken
            // exchange from a refused reply.
            EXPECT_FALSE(KxLogCapture::contains(row.exchangeFailed ? checkLine : exchangeLine));
            // The caller's check runs before the last look at outstanding replies, so it can still
            // see the record exactly as the call left it.
            check();
            EXPECT_EQ(sim->outstanding(), 0);
        }
    }

    KXMMChunkHandler handler{KXMMPlatform::Client};
};

// ---- next volumes ----

class NextVolumes : public ChunkReports {
protected:
    // Volumes holding `shape[i]` chunks each; texts fill their fields without a terminator.
    void answer(std::vector<size_t> shape) {
        // The shape is captured by value because the filler runs during the handler's call, after
        // answer has returned.
        sim->answer<AM_ChunkHandler_GetVolsToProcessResp>(
            MM_GET_NEXT_VOLUMES_REQ, [shape](AM_ChunkHandler_GetVolsToProcessResp& r, kxsim::SimDecoder& d) {
                r.head.valueA = 1;
                r.head.valueE = 5;
                std::memset(r.head.text1, 'x', sizeof(r.head.text1));
                copyField(r.head.text2, "second");
                kxchunk::fillStream(r.head.currentStream, 0, "current");
                r.moreValues[2] = 33;
                if (shape.empty()) {
                    return;
                }
                AM_ChunkHandler_VolMsg* v = d.array(&r.volumes.items, shape.size());
                r.volumes.count = static_cast<uint32_t>(shape.size());
                for (size_t i = 0; i < shape.size(); ++i) {
                    v[i].values[0] = static_cast<int64_t>(100 + i);
                    v[i].moreValues[2] = static_cast<int64_t>(200 + i);
                    // The array is requested even for a volume with no chunks, so the reply's
                    // pointer need not be null there. The copy has to go by the count and not by
                    // the pointer.
                    AM_ChunkHandler_VolChunkMsg* c = d.array(&v[i].chunks.items, shape[i]);
                    v[i].chunks.count = static_cast<uint32_t>(shape[i]);
                    for (size_t j = 0; j < shape[i]; ++j) {
                        // Multiplying the volume index by 1000 makes each value name its place:
                        // volume 2, chunk 0 gives 2000, and a chunk copied into the wrong volume
                        // would show.
                        c[j].values[6] = static_cast<int64_t>(1000 * i + j);
                        // The whole field is filled with one letter, 'a' for chunk 0 and 'b' for
                        // chunk 1, which leaves no terminator for the copy to rely on.
                        std::memset(c[j].text, 'a' + static_cast<char>(j), sizeof(c[j].text));
                        c[j].moreValues[0] = static_cast<int64_t>(j);
                    }
                }
            });
        sim->replyServiceError(0, "all well");  // a text with a good code: the copy must not point at it
    }

    static void release(AM_ChunkHandler_GetVolsToProcessResp& r) {
        // Frees the chunks of each volume as well as the volume array itself. Deleting only the
        // outer array would lose the inner ones.
        kxchunk::releaseNested(r.volumes, &AM_ChunkHandler_VolMsg::chunks);
    }
};

TEST_F(NextVolumes, TheReplyIsCopiedDeepAndReleasedBeforeReturning) {
    answer({2, 0, 1});
    auto q = callerRequest<AM_ChunkHandler_GetVolsToProcessReq>();
    AM_ChunkHandler_GetVolsToProcessResp got{};
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMChunkHandler::getNextVolumesForReplicateReader>, handler,
                       [&](auto op) { return op(handler, q, got); }),
              0);
    expectSent(*sim, MM_GET_NEXT_VOLUMES_REQ);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    // Comparing the whole list shows that there was exactly one wait, with a limit of 7200, where
    // the next-chunks call uses 900.
    EXPECT_EQ(sim->receiveTimeouts(), std::vector<int>{7200});
    EXPECT_EQ(sim->outstanding(), 0);  // released already; everything below is the caller's copy

    EXPECT_EQ(got.head.hdr.magic, MMS2MAGIC);
    // The service's error text belongs to the reply, which has been released by now, so a copied
    // pointer would dangle. The copy must hold null instead.
    EXPECT_EQ(got.head.hdr.errorText, nullptr);
    EXPECT_EQ(got.head.valueA, 1);
    EXPECT_EQ(got.head.valueE, 5);
    EXPECT_EQ(std::string(got.head.text1), std::string(255, 'x'));
    EXPECT_STREQ(got.head.text2, "second");
    // Index 8 holds 9 because the stream was filled from base 0, with values running from 1.
    EXPECT_EQ(got.head.currentStream.values[8], 9);
    EXPECT_STREQ(got.head.currentStream.text, "current");
    EXPECT_EQ(got.moreValues[2], 33);

    const std::vector<size_t> shape = {2, 0, 1};
    ASSERT_EQ(got.volumes.count, shape.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        SCOPED_TRACE("volume " + std::to_string(i));
        const AM_ChunkHandler_VolMsg& v = got.volumes.items[i];
        EXPECT_EQ(v.values[0], static_cast<int64_t>(100 + i));
        EXPECT_EQ(v.moreValues[2], static_cast<int64_t>(200 + i));
        ASSERT_EQ(v.chunks.count, shape[i]);
        // A volume without chunks has no array at all, never the reply's.
        EXPECT_EQ(v.chunks.items == nullptr, shape[i] == 0);
        for (size_t j = 0; j < shape[i]; ++j) {
            EXPECT_EQ(v.chunks.items[j].values[6], static_cast<int64_t>(1000 * i + j));
            // The copy keeps 2047 characters of a completely filled text field and uses the last
            // byte for the terminator.
            EXPECT_EQ(std::string(v.chunks.items[j].text), std::string(2047, static_cast<char>('a' + j)));
        }
    }
    release(got);
}

TEST_F(NextVolumes, NoVolumesGiveTheReplysCopyWithAnEmptyList) {
    answer({});
    auto q = callerRequest<AM_ChunkHandler_GetVolsToProcessReq>();
    AM_ChunkHandler_GetVolsToProcessResp got{};
    ASSERT_EQ(handler.getNextVolumesForReplicateReader(q, got), 0);
    EXPECT_EQ(got.volumes.count, 0u);
    EXPECT_EQ(got.volumes.items, nullptr);
    EXPECT_EQ(got.moreValues[2], 33);
}

TEST_F(NextVolumes, AFailureLeavesTheCallersResponseUnchanged) {
    auto q = callerRequest<AM_ChunkHandler_GetVolsToProcessReq>();
    AM_ChunkHandler_GetVolsToProcessResp got{};
    // A value that the scripted reply does not use: the reply would write 1 here, so a partial
    // copy shows in the comparison with before.
    got.head.valueA = -7;
    const AM_ChunkHandler_GetVolsToProcessResp before = got;
    forEachFailure([this] { answer({1}); }, [&] { return handler.getNextVolumesForReplicateReader(q, got); },
                   "KXMMCleintAPI getNextVolumesForReplicateReader API Failed",
                   "KXMMCleintAPI getNextVolumesForReplicateReader FillFromResponseHeader Failed",
                   [&] { EXPECT_EQ(0, std::memcmp(&got, &before, sizeof(got))); });

    // An allocation failure, of the volume array or of a volume's chunks.
    for (int nth : {1, 2, 3}) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        answer({1, 2});
        KxEventCapture::clear();
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(handler.getNextVolumesForReplicateReader(q, got), -1);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(0, std::memcmp(&got, &before, sizeof(got)));
    }
}

// ---- stream reports ----

class StreamReports : public ChunkReports {
protected:
    void answer(size_t reports) {
        sim->answer<AM_ChunkHandler_ReportStatusResp>(
            MM_CHUNK_REPORT_STATUS_REQ, [reports](AM_ChunkHandler_ReportStatusResp& r, kxsim::SimDecoder& d) {
                for (int64_t i = 0; i < 5; ++i) {
                    r.values[i] = i + 1;
                }
                r.valueAfter = 6;
                // Given a value so that the zero found in the caller's record shows the field was
                // left out, and not merely copied as zero.
                r.unused = 7;
                if (reports == 0) {
                    return;
                }
                AM_ChunkHandler_CopyStreamReportMsg* e = d.array(&r.reports.items, reports);
                r.reports.count = static_cast<uint32_t>(reports);
                for (size_t i = 0; i < reports; ++i) {
                    e[i].values[5] = static_cast<int64_t>(10 + i);
                    e[i].number = static_cast<int32_t>(20 + i);
                    std::memset(e[i].text3, '3', sizeof(e[i].text3));
                    std::memset(e[i].text8, '8', sizeof(e[i].text8));
                    copyField(e[i].text1, "one");
                }
            });
    }
};

TEST_F(StreamReports, ValuesAndReportsAreCopiedWithBoundedTexts) {
    answer(2);
    auto q = callerRequest<AM_ChunkHandler_ReportStatusReq>();
    AM_ChunkHandler_ReportStatusResp got;
    std::memset(static_cast<void*>(&got), 0x5A, sizeof(got));  // zeroed by the call
    // The request and response types pick the reportStatus overload, and the same instantiation
    // names the operation to asWorded and makes the call, so the two cannot drift apart.
    ASSERT_EQ(asWorded(reportStatusOf<AM_ChunkHandler_ReportStatusReq, AM_ChunkHandler_ReportStatusResp>, handler,
                       [&] {
                           return reportStatusOf<AM_ChunkHandler_ReportStatusReq, AM_ChunkHandler_ReportStatusResp>(
                               handler, q, got);
                       }),
              0);
    expectSent(*sim, MM_CHUNK_REPORT_STATUS_REQ);
    EXPECT_EQ(sim->receiveTimeouts(), std::vector<int>{7200});
    // The caller's header stays zero even on success, unlike getNextVolumesForReplicateReader,
    // which copies the header as well.
    EXPECT_EQ(got.hdr.magic, 0u);  // only the listed values are taken
    for (int64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(got.values[i], i + 1);
    }
    EXPECT_EQ(got.valueAfter, 6);
    EXPECT_EQ(got.unused, 0);
    ASSERT_EQ(got.reports.count, 2u);
    for (size_t i = 0; i < 2; ++i) {
        const AM_ChunkHandler_CopyStreamReportMsg& r = got.reports.items[i];
        EXPECT_EQ(r.values[5], static_cast<int64_t>(10 + i));
        EXPECT_EQ(r.number, static_cast<int32_t>(20 + i));
        EXPECT_STREQ(r.text1, "one");
        // The limits differ by field: text3 is kept to 512 characters and text8 to 1023, although
        // both were filled to the end.
        EXPECT_EQ(std::string(r.text3), std::string(512, '3'));
        EXPECT_EQ(std::string(r.text8), std::string(1023, '8'));
    }
    // The copied list belongs to the caller. Its entries hold their texts inline, so freeing the
    // one array is enough.
    delete[] got.reports.items;
}

TEST_F(StreamReports, AFailureLeavesTheResponseZero) {
    auto q = callerRequest<AM_ChunkHandler_ReportStatusReq>();
    AM_ChunkHandler_ReportStatusResp got{};
    // Every byte zero, padding included (a value-initialised record need not zero its padding).
    static const unsigned char zero[sizeof(got)] = {};
    forEachFailure([this] { answer(1); },
                   [&] {
                       // The record is dirtied before each call, not just once, so the zeros
                       // checked afterwards must have been written by that very call.
                       std::memset(static_cast<void*>(&got), 0x5A, sizeof(got));
                       return handler.reportStatus(q, got);
                   },
                   "KXMMCleintAPI ReporttStatus API Failed",
                   "KXMMCleintAPI ReporttStatus FillFromResponseHeader Failed",
                   [&] { EXPECT_EQ(0, std::memcmp(&got, zero, sizeof(got))); });

    // No memory for the reports: the values stay, the list is empty.
    answer(2);
    kxsim::failArrayAllocation();
    EXPECT_EQ(handler.reportStatus(q, got), -1);
    // The event log was not cleared in this test, so a count of 1 also shows that none of the
    // failure rows above reported a lack of memory.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    // The last failure row left the record zero, so the 5 comes from this call: the plain values
    // are taken over before the array is allocated, and they stay when that allocation fails.
    EXPECT_EQ(got.values[4], 5);
    EXPECT_EQ(got.reports.count, 0u);
    EXPECT_EQ(got.reports.items, nullptr);
}

// ---- chunk reports ----

class ChunkStatusReports : public ChunkReports {
protected:
    // Chunk reports holding `shape[i]` stream reports each; the fields not taken over carry values.
    void answer(std::vector<size_t> shape) {
        sim->answer<AM_ChunkHandler_ReportStatus110Resp>(
            MM_CHUNK_REPORT_STATUS110_REQ,
            [shape](AM_ChunkHandler_ReportStatus110Resp& r, kxsim::SimDecoder& d) {
                r.value1 = 1;
                r.value2 = 2;
                r.valueAfter = 3;
                // Memory owned by the service. The copy must not carry this pointer, because the
                // reply is released before the caller sees the result.
                d.text(&r.array, "service array");
                if (shape.empty()) {
                    return;
                }
                AM_ChunkHandler_ChunkReportStatus* c = d.array(&r.chunks.items, shape.size());
                r.chunks.count = static_cast<uint32_t>(shape.size());
                for (size_t i = 0; i < shape.size(); ++i) {
                    c[i].values[2] = static_cast<int64_t>(10 + i);
                    c[i].number = static_cast<int32_t>(20 + i);
                    // These three trailing fields get values that are easy to spot, since the
                    // caller is expected to find zeros in them.
                    c[i].lastNumber = 98;
                    c[i].last1 = 99;
                    c[i].last2 = 100;
                    // A chunk report without stream reports is skipped before any array is made
                    // for it, so its list stays untouched.
                    if (shape[i] == 0) {
                        continue;
                    }
                    AM_ChunkHandler_CopyStreamReport110Msg* s = d.array(&c[i].reports.items, shape[i]);
                    c[i].reports.count = static_cast<uint32_t>(shape[i]);
                    for (size_t j = 0; j < shape[i]; ++j) {
                        s[j].values[6] = static_cast<int64_t>(100 * i + j);
                        std::memset(s[j].text7, '7', sizeof(s[j].text7));
                    }
                }
            },
            MM_CHUNK_REPORT_STATUS110_RESP);
    }

    static void release(AM_ChunkHandler_ReportStatus110Resp& r) {
        // Chunk reports own their stream-report arrays, so both levels are freed. The walk follows
        // the counts in the record, which must match the arrays even after a partial failure.
        kxchunk::releaseNested(r.chunks, &AM_ChunkHandler_ChunkReportStatus::reports);
    }
};

TEST_F(ChunkStatusReports, ChunkReportsAndTheirStreamReportsAreCopied) {
    answer({2, 0, 1});
    auto q = callerRequest<AM_ChunkHandler_ReportStatus110Req>();
    AM_ChunkHandler_ReportStatus110Resp got{};
    ASSERT_EQ(
        asWorded(reportStatusOf<AM_ChunkHandler_ReportStatus110Req, AM_ChunkHandler_ReportStatus110Resp>, handler,
                 [&] {
                     return reportStatusOf<AM_ChunkHandler_ReportStatus110Req, AM_ChunkHandler_ReportStatus110Resp>(
                         handler, q, got);
                 }),
        0);
    expectSent(*sim, MM_CHUNK_REPORT_STATUS110_REQ);
    EXPECT_EQ(sim->receiveTimeouts(), std::vector<int>{900});
    EXPECT_EQ(got.value1, 1);
    EXPECT_EQ(got.value2, 2);
    EXPECT_EQ(got.valueAfter, 3);
    EXPECT_EQ(got.array, nullptr);  // the service's array is not taken over
    const std::vector<size_t> shape = {2, 0, 1};
    ASSERT_EQ(got.chunks.count, shape.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        SCOPED_TRACE("chunk report " + std::to_string(i));
        const AM_ChunkHandler_ChunkReportStatus& c = got.chunks.items[i];
        EXPECT_EQ(c.values[2], static_cast<int64_t>(10 + i));
        EXPECT_EQ(c.number, static_cast<int32_t>(20 + i));
        EXPECT_EQ(c.lastNumber, 0);
        EXPECT_EQ(c.last1, 0);
        EXPECT_EQ(c.last2, 0);
        ASSERT_EQ(c.reports.count, shape[i]);
        EXPECT_EQ(c.reports.items == nullptr, shape[i] == 0);
        for (size_t j = 0; j < shape[i]; ++j) {
            // With 100 per chunk report, the single stream report of chunk 2 holds 200 and the
            // second one of chunk 0 holds 1, so entries mixed up between chunks are noticed.
            EXPECT_EQ(c.reports.items[j].values[6], static_cast<int64_t>(100 * i + j));
            EXPECT_EQ(std::string(c.reports.items[j].text7), std::string(1020, '7'));
        }
    }
    release(got);
}

TEST_F(ChunkStatusReports, AFailureLeavesTheResponseZero) {
    auto q = callerRequest<AM_ChunkHandler_ReportStatus110Req>();
    AM_ChunkHandler_ReportStatus110Resp got{};
    // Every byte zero, padding included (a value-initialised record need not zero its padding).
    static const unsigned char zero[sizeof(got)] = {};
    // The zero check covers failures of the exchange and of the header check. A failed allocation
    // is different: it keeps what had been copied so far, as the next test shows.
    forEachFailure([this] { answer({1}); },
                   [&] {
                       std::memset(static_cast<void*>(&got), 0x5A, sizeof(got));
                       return handler.reportStatus(q, got);
                   },
                   "KXMMCleintAPI ReportStatus API Failed", "KXMMCleintAPI ReportStatus FillFromResponseHeader Failed",
                   [&] { EXPECT_EQ(0, std::memcmp(&got, zero, sizeof(got))); });
}

TEST_F(ChunkStatusReports, NoMemoryPartWayLeavesWhatWasMadeWithCountsThatMatch) {
    // The shape {2, 0, 1} makes three allocations. When the third fails, the caller still holds
    // three chunk reports, the first with both its stream reports and the last with a count of 0
    // and a null list.
    const struct {
        int nth;
        std::vector<uint32_t> counts;  // of the chunk reports' stream reports the caller holds
    } rows[] = {
        {1, {}},         // the chunk-report array
        {2, {0, 0, 0}},  // the first chunk's stream reports
        {3, {2, 0, 0}},  // the third chunk's (the second has none)
    };
    auto q = callerRequest<AM_ChunkHandler_ReportStatus110Req>();
    for (const auto& row : rows) {
        SCOPED_TRACE("allocation " + std::to_string(row.nth));
        answer({2, 0, 1});
        KxEventCapture::clear();
        AM_ChunkHandler_ReportStatus110Resp got{};
        kxsim::failArrayAllocation(row.nth);
        EXPECT_EQ(handler.reportStatus(q, got), -1);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        // The plain values arrive even when the very first array fails, so a return of -1 does not
        // mean an untouched record here.
        EXPECT_EQ(got.value1, 1);
        ASSERT_EQ(got.chunks.count, row.counts.size());
        EXPECT_EQ(got.chunks.items == nullptr, row.counts.empty());
        for (size_t i = 0; i < row.counts.size(); ++i) {
            EXPECT_EQ(got.chunks.items[i].reports.count, row.counts[i]);
            EXPECT_EQ(got.chunks.items[i].reports.items == nullptr, row.counts[i] == 0);
        }
        // A call that failed part way still leaves arrays with the caller. Releasing them by their
        // counts works only because an array that was never made has count 0.
        release(got);
    }
}

// ---- volume and per-reader reports: received into the caller's record ----

class DirectReports : public ChunkReports {
protected:
    // Shared body for the two reports whose reply is decoded straight into the caller's record. It
    // covers success with an explicit release by the caller, and then every failure row with a
    // free that must have no further effect.
    template <class Req, class Resp>
    void run(MMMessage<Req> requestType, MMMessage<Resp> responseType) {
        auto script = [&] {
            sim->answer<Resp>(
                requestType,
                [](Resp& r, kxsim::SimDecoder& d) {
                    // The first and last of the indexes set here bracket the field block, and the
                    // bytes between them stay zero in the reply.
                    r.fields[0] = 0x11;
                    r.fields[31] = 0x22;
                    d.text(&r.array, "service array");
                },
                responseType);
        };
        auto q = callerRequest<Req>();

        // Success: the reply stays in the caller's record until the caller releases it.
        script();
        Resp got;
        // Filling the record with 0x5A first shows what the call overwrites: fields[1] must read 0
        // afterwards, although the script never sets it.
        std::memset(static_cast<void*>(&got), 0x5A, sizeof(got));
        ASSERT_EQ(
            asWorded(reportStatusOf<Req, Resp>, handler, [&] { return reportStatusOf<Req, Resp>(handler, q, got); }),
            0);
        expectSent(*sim, requestType);
        EXPECT_EQ(sim->receiveTimeouts().back(), 7200);
        EXPECT_EQ(got.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(got.fields[0], 0x11);
        EXPECT_EQ(got.fields[1], 0);
        EXPECT_EQ(got.fields[31], 0x22);
        ASSERT_NE(got.array, nullptr);
        EXPECT_STREQ(got.array, "service array");
        // One reply is still outstanding after success, because the record holds the service's own
        // array. The copying reports reach 0 at this point without any action by the caller.
        EXPECT_EQ(sim->outstanding(), 1);
        // Released through the handler whatever the platform type.
        kxProfile().platformType = KXMMPlatform::CentralServer;
        // Built on the first handler's message instance, so the reply is given back over the same
        // session that received it, now by a handler that counts as central server.
        KXMMChunkHandler central(handler.getMLMMsgInstance());
        ASSERT_TRUE(central.isCentralServer());
        EXPECT_EQ(central.freeResponse(reinterpret_cast<char*>(&got), sizeof(got), responseType), 0);
        EXPECT_EQ(sim->outstanding(), 0);

        // Failure: released once, and the record reads as all zeros (a refused reply's header included),
        // so that the caller's free, as after any call, hands the transport nothing more.
        forEachFailure(
            script, [&] { return handler.reportStatus(q, got); }, "KXMMCleintAPI reportStatus API Failed",
            "KXMMCleintAPI reportStatus FillFromResponseHeader Failed",
            [&] {
                const auto* bytes = reinterpret_cast<const unsigned char*>(&got);
                EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(got), [](unsigned char b) { return b == 0; }));
                // Taken after the failed call and before the extra free, so the comparison
                // isolates what that free does.
                const int releases = sim->releases();
                // Freeing a record of all zeros must succeed and return 0, which lets callers free
                // after any call without looking at its result first.
                EXPECT_EQ(handler.freeResponse(reinterpret_cast<char*>(&got), sizeof(got), responseType), 0);
                EXPECT_EQ(sim->releases(), releases) << "the caller's free handed the record back again";
            });
    }
};

TEST_F(DirectReports, VolumeReports) { run(MM_VOL_REPORT_STATUS_REQ, MM_VOL_REPORT_STATUS_RESP); }

// The same sequence with the per-reader message pair. The types in the two message constants
// select both the records and the reportStatus overload.
TEST_F(DirectReports, PerReaderChunkReports) {
    run(MM_CHUNK_REPORT_PER_READER_STATUS_REQ, MM_CHUNK_REPORT_PER_READER_STATUS_RESP);
}

}  // namespace
