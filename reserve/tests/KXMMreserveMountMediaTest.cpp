// Additional media (reserve and release), the inline auxiliary copies, the stand-alone media replies,
// the blind-library search and the retry policy.

#include <algorithm>
#include <climits>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "platform/EvDebug.h"
#include "reserve/tests/KXMMreserveMountTestSupport.h"
#include "session/KXMMTexts.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"

namespace {

using namespace rmtest;

// Drives the media calls of a KXMMreserveMount handle against a simulated service and checks both
// what the handle sends and what it gives back to its caller. A test scripts the simulation first
// (a reply body, a receive failure or a service error), then makes the call, then reads the
// recorded request, the caller's outputs and the last error. Arrays and texts that a request only
// points to are read by an inspect callback, which stores them as text with the recorded request.
// Log capture, event capture and forced allocation failures sit outside the fixture, so tests
// clear or arm them shortly before the call concerned.
class ReserveMedia : public ReserveTest {
protected:
    // Answers an additional-media request with these media (a null barcode for an empty text).
    void answerMedia(std::vector<std::pair<int, std::string>> media) {
        // The handler runs when a request of this type arrives, after this method has returned, so
        // it captures its own copy of the list instead of a reference.
        sim->answer<MMReserveRequestAdditionalMediaResp>(
            MM_RESERVE_REQUEST_ADDITIONAL_MEDIA_REQ,
            [media](MMReserveRequestAdditionalMediaResp& r, kxsim::SimDecoder& d) {
                r.media.count = static_cast<uint32_t>(media.size());
                MMMediaInfo* items = d.array(&r.media.items, media.size());
                for (size_t i = 0; i < media.size(); ++i) {
                    items[i].mediaId = media[i].first;
                    // An entry such as {5, ""} skips the text and keeps a null barcode, which is
                    // how the tests reach the null case in the copy and in the log line.
                    if (!media[i].second.empty()) {
                        d.text(&items[i].barcode, media[i].second);
                    }
                }
            });
    }
};

// Sets nothing but the id. The first test expects a null barcode on these entries too, so it
// relies on the default of MMMediaInfo.
std::list<MMMediaInfo> mediaList(std::initializer_list<int> ids) {
    std::list<MMMediaInfo> out;
    for (int id : ids) {
        MMMediaInfo m;
        m.mediaId = id;
        out.push_back(m);
    }
    return out;
}

TEST_F(ReserveMedia, AdditionalMediaAreAppendedWithoutTheRepliesBarcodesAndLogged) {
    // Ids 5, 6 and 7 do not overlap the caller's 1 and 2, so the final order shows that the new
    // entries go behind the existing ones. The first has no barcode, to cover null in the log
    // text.
    answerMedia({{5, ""}, {6, "B6"}, {7, "B7"}});
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    std::list<MMMediaInfo> media = mediaList({1, 2});
    // Cleared after the handle is built, so that the text found below comes from the call itself.
    KxLogCapture::clear();
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::requestAdditionalMedia>, h,
                       [&](auto op) { return op(h, 1LL << 40, 2, 3, 4, 5, 6, true, media); }),
              0);
    const auto q = sim->last().as<MMReserveRequestAdditionalMediaReq>();
    EXPECT_EQ(sim->last().type, MM_RESERVE_REQUEST_ADDITIONAL_MEDIA_REQ);
    // 1LL << 40 has no bits in its low 32, so a value narrowed on the way to the request would
    // arrive as 0 and fail here.
    EXPECT_EQ(q.value64, 1LL << 40);
    // The first and the last of the five ints are compared; the arguments 2 to 6 fill args[0] to
    // args[4] in order.
    EXPECT_EQ(q.args[0], 2);
    EXPECT_EQ(q.args[4], 6);
    EXPECT_EQ(q.flag, 1);
    std::vector<int> ids;
    for (const MMMediaInfo& m : media) {
        ids.push_back(m.mediaId);
        // The reply's memory goes away with the reply, so a barcode pointer copied into the
        // caller's list would dangle. Barcodes reach the log and not the list.
        EXPECT_EQ(m.barcode, nullptr) << "no pointer into the released reply";
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 6, 7}));
    // The log names just the media that came with this reply, 5 to 7, and not the caller's 1 and
    // 2. The null barcode of 5 is printed as an empty place before the first comma.
    EXPECT_TRUE(
        KxLogCapture::contains("KXMMReserveMount::requestAdditionalMedia -- Reserved additional [5] Media. "
                               "MediaId [5, 6, 7], Barcode [, B6, B7]."));
}

// The two failures differ in what the caller's list holds afterwards. Without a reply nothing is
// added; with a reply that carries a service error the call still returns -1, but its entries have
// been appended. A caller must not take -1 to mean that the list is unchanged.
TEST_F(ReserveMedia, AdditionalMediaFailuresAppendWhatTheServiceAnswered) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    std::list<MMMediaInfo> media;
    KxLogCapture::clear();
    // The scripted receive failure is used up by one call: the next call below gets its reply
    // again.
    sim->failReceive(129);
    EXPECT_EQ(h.requestAdditionalMedia(1, 2, 3, 4, 5, 6, false, media), -1);
    EXPECT_TRUE(media.empty());
    EXPECT_EQ(lastError(h), MM_ERR_RECEIVE);
    EXPECT_TRUE(
        KxLogCapture::contains("KXMMReserveMount::requestAdditionalMedia -- Error in receiving message from MLM"));

    answerMedia({{9, "B9"}});
    // Combines with the answer scripted above: the same reply brings medium 9 in its body and
    // error 31 in its header.
    sim->replyServiceError(31, "pool empty");
    EXPECT_EQ(h.requestAdditionalMedia(1, 2, 3, 4, 5, 6, false, media), -1);
    EXPECT_EQ(lastError(h), 31);
    ASSERT_EQ(media.size(), 1u) << "appended before the header check";
    EXPECT_EQ(media.front().mediaId, 9);
}

// Memory running out anywhere in the copy (the log texts or the entries) fails the call and leaves the
// caller's list exactly as it was: never a part of the answer.
TEST_F(ReserveMedia, AdditionalMediaAreAppendedWholeOrNotAtAll) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    const auto idsOf = [](const std::list<MMMediaInfo>& media) {
        std::vector<int> ids;
        for (const MMMediaInfo& m : media) {
            ids.push_back(m.mediaId);
        }
        return ids;
    };
    // True as long as the failure armed for the round was really hit. It starts as true so that
    // the first round runs.
    bool met = true;
    // Moves the failing allocation one step further in each round, until the call makes fewer than
    // nth allocations and completes undisturbed. The limit of 100 ends the loop if that never
    // happens, and the check after the loop then reports it.
    for (int nth = 1; met && nth < 100; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        answerMedia({{5, "B5"}, {6, "B6"}, {7, "B7"}});
        // Armed from within the reply, so the count starts there. Armed before the call, it would
        // also count the allocations of the test and of the sending, and the early rounds would
        // not reach the copy.
        sim->tweakNextReply([nth](kxsim::SimReply&) { kxsim::failThrowingAllocation(nth); });
        std::list<MMMediaInfo> media = mediaList({1, 2});
        int result = 0;
        // An allocation failure has to be turned into a return value inside the method; an
        // exception must not reach the caller.
        EXPECT_NO_THROW(result = h.requestAdditionalMedia(1, 2, 3, 4, 5, 6, false, media));
        // A failure still pending means that the call made fewer than nth allocations. This must
        // be read before the next line clears it.
        met = !kxsim::allocationFailurePending();
        // Has to come before idsOf and the expected vectors, which allocate too and would
        // otherwise run into a failure that is still armed.
        kxsim::clearAllocationFailure();
        // A round may hit the failure and still return 0. It then belongs to the other branch: a
        // call that reports success must have appended all three entries, whatever happened on the
        // way.
        if (met && result != 0) {
            EXPECT_EQ(idsOf(media), (std::vector<int>{1, 2}));
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(idsOf(media), (std::vector<int>{1, 2, 5, 6, 7}));
        }
        // Checked in failing and successful rounds alike, so the early exit has to give back the
        // reply as well.
        EXPECT_EQ(sim->outstanding(), 0);
    }
    // Proves that the loop ended because the call ran through, and not because of the limit.
    EXPECT_FALSE(met) << "the copy never completed";
}

TEST_F(ReserveMedia, ReleaseSendsOnlyTheMediaIds) {
    // The request holds a pointer to its entries, so they are turned into text while it is being
    // sent. A \"+\" marks an entry with a barcode: had the stray one below been sent, the text
    // would be \"4+;5;\" and not \"4;5;\".
    sim->inspect<MMReserveReleaseAdditionalMediaReq>(
        MM_RESERVE_RELEASE_ADDITIONAL_MEDIA_REQ, [](const MMReserveReleaseAdditionalMediaReq& q, kxsim::SimRequest& r) {
            std::string sent;
            for (uint32_t i = 0; i < q.media.count; ++i) {
                sent += std::to_string(q.media.items[i].mediaId) + (q.media.items[i].barcode ? "+" : "") + ";";
            }
            r.texts["media"] = sent;
        });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    // A barcode set by the caller. It must neither travel with the request nor be removed from the
    // caller's own entry, so the method has to send a copy with the barcode left out.
    char stray[] = "stray";
    std::list<MMMediaInfo> media = mediaList({4, 5});
    media.front().barcode = stray;
    ASSERT_EQ(h.releaseAdditionalMedia(1LL << 33, 7, media), 0);
    const auto q = sim->last().as<MMReserveReleaseAdditionalMediaReq>();
    EXPECT_EQ(q.value64, 1LL << 33);
    EXPECT_EQ(q.value, 7);
    EXPECT_EQ(sim->last().texts.at("media"), "4;5;");
    EXPECT_EQ(media.size(), 2u);
    EXPECT_EQ(media.front().barcode, stray) << "the caller's list is not changed";

    // An empty list is no error and is not skipped: a request still goes out, with count 0 and a
    // null array.
    std::list<MMMediaInfo> none;
    ASSERT_EQ(h.releaseAdditionalMedia(1, 7, none), 0);
    EXPECT_EQ(sim->last().as<MMReserveReleaseAdditionalMediaReq>().media.count, 0u);
    EXPECT_EQ(sim->last().as<MMReserveReleaseAdditionalMediaReq>().media.items, nullptr);

    // Taken before the failing call, because the requests of the two calls above are still in the
    // records.
    const size_t sent = sim->requests().size();
    // The array for the request is allocated before anything is sent, so a failure here returns -1
    // with the number of requests unchanged.
    kxsim::failArrayAllocation();
    EXPECT_EQ(h.releaseAdditionalMedia(1, 7, media), -1);
    EXPECT_EQ(lastError(h), MM_ERR_NO_MEMORY);
    EXPECT_EQ(sim->requests().size(), sent);

    KxLogCapture::clear();
    sim->failReceive(129);
    EXPECT_EQ(h.releaseAdditionalMedia(1, 7, media), -1);
    EXPECT_TRUE(
        KxLogCapture::contains("KXMMReserveMount::releaseAdditionalMedia -- Error in receiving message from MLM"));
}

TEST_F(ReserveMedia, InlineAuxCopiesAreAppendedAndTheFlagOnlyEverRaised) {
    // Captured by reference in the handler, so changing it later changes the next reply without
    // scripting a new one.
    int entries = 2;
    sim->answer<MMGetInlineAuxCopyInfoResp>(
        MM_GET_INLINE_AUX_COPY_INFO_REQ, [&entries](MMGetInlineAuxCopyInfoResp& r, kxsim::SimDecoder& d) {
            r.entries.count = static_cast<uint32_t>(entries);
            MMInlineAuxCopyInfo* items = d.array(&r.entries.items, static_cast<size_t>(entries));
            for (int i = 0; i < entries; ++i) {
                items[i].values[0] = 10 + i;
                items[i].values[2] = 30 + i;
            }
        });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    // Starts with one entry, so that two more from the reply give three; a list that was replaced
    // would hold two.
    std::list<MMInlineAuxCopyInfo> list(1);
    bool found = false;
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::getInlineAuxCopyInformation>, h,
                       [&](auto op) { return op(h, 1LL << 34, 2, 3, 4, found, list); }),
              0);
    EXPECT_TRUE(found);
    ASSERT_EQ(list.size(), 3u);
    // The last entry has index 1, which gives 10 + 1 and 30 + 1.
    EXPECT_EQ(list.back().values[0], 11);
    EXPECT_EQ(list.back().values[2], 31);
    const auto q = sim->last().as<MMGetInlineAuxCopyInfoReq>();
    EXPECT_EQ(q.value64, 1LL << 34);
    EXPECT_EQ(q.args[2], 4);

    // A reply without entries leaves the flag alone, shown once from false and once from true. A
    // caller who reuses the flag has to reset it before the call, or an old true stays.
    entries = 0;
    found = false;
    ASSERT_EQ(kxclaims::op<&KXMMreserveMount::getInlineAuxCopyInformation>(h, 1, 2, 3, 4, found, list), 0);
    EXPECT_FALSE(found) << "kept as the caller had it";
    found = true;
    ASSERT_EQ(kxclaims::op<&KXMMreserveMount::getInlineAuxCopyInformation>(h, 1, 2, 3, 4, found, list), 0);
    EXPECT_TRUE(found);

    // The refused reply carries two entries again, so an append before the header check would show
    // as five. Here the check comes first, unlike in requestAdditionalMedia.
    entries = 2;
    found = false;
    sim->replyServiceError(3, "no copies");
    EXPECT_EQ(kxclaims::op<&KXMMreserveMount::getInlineAuxCopyInformation>(h, 1, 2, 3, 4, found, list), -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(list.size(), 3u) << "nothing appended after a failed check";
}

// ---- stand-alone media replies ----

struct OneWayRow {
    const char* name;
    kxclaims::Called<int(KXMMreserveMount&)> operation;
    unsigned long type;
    kxcall::Callable<std::string(const kxsim::SimRequest&)> fields;  // the texts as received
    std::string expected;
};

// File-level arrays, so that the captureless lambdas of the table can name them, and writable,
// because they are passed where longText.data() is passed too.
char g_tag[] = "req-tag";
char g_error[] = "the error";

TEST_F(ReserveMedia, StandAloneRepliesCarryTheirHeadAndBoundedTexts) {
    // The optional text is a pointer in the record and is read during the send; the other texts
    // lie in the record itself and are read from the recorded request afterwards.
    sim->inspect<MMKXMARsmStandAloneUnMountResp>(MM_KXMA_RSM_STAND_ALONE_UNMOUNT_RESP,
                                                 [](const MMKXMARsmStandAloneUnMountResp& q, kxsim::SimRequest& r) {
                                                     r.texts["optional"] = textOrNull(q.optionalText);
                                                 });
    // Longer than the 127 and 32 characters that two of the field sizes let through, yet short
    // enough for text3 of the Rsm mount reply, where all 200 arrive. Static, so that captureless
    // lambdas can use it.
    static std::string longText(200, 'x');
    const std::vector<OneWayRow> rows = {
        {"standAloneMountResp",
         {kxclaims::op<&KXMMreserveMount::standAloneMountResp>,
          [](KXMMreserveMount& h, auto op) { return op(h, longText.data(), g_tag, g_tag, true, 4, g_error); }},
         MM_KXMA_STAND_ALONE_MOUNT_RESP,
         [](const kxsim::SimRequest& r) {
             // The length of 127 also shows that the shortened text was terminated, since strlen
             // would otherwise run on past the field.
             const auto q = r.as<MMKXMAStandAloneMountResp>();
             return std::to_string(std::strlen(q.text1)) + "|" + q.text2;
         },
         "127|req-tag"},
        {"RsmStandAloneMountResp",
         {kxclaims::op<&KXMMreserveMount::RsmStandAloneMountResp>,
          [](KXMMreserveMount& h, auto op) {
              return op(h, longText.data(), g_tag, longText.data(), g_tag, true, 4, g_error);
          }},
         MM_KXMA_RSM_STAND_ALONE_MOUNT_RESP,
         [](const kxsim::SimRequest& r) {
             const auto q = r.as<MMKXMARsmStandAloneMountResp>();
             return std::to_string(std::strlen(q.text1)) + "|" + q.text2 + "|" + std::to_string(std::strlen(q.text3));
         },
         "32|req-tag|200"},
        {"RsmStandAloneUnMountResp",
         {kxclaims::op<&KXMMreserveMount::RsmStandAloneUnMountResp>,
          [](KXMMreserveMount& h, auto op) {
              return op(h, g_tag, longText.data(), g_tag, g_tag, g_error, true, 4, g_error);
          }},
         MM_KXMA_RSM_STAND_ALONE_UNMOUNT_RESP,
         [](const kxsim::SimRequest& r) {
             const auto q = r.as<MMKXMARsmStandAloneUnMountResp>();
             return std::string(q.text1) + "|" + std::to_string(std::strlen(q.text2)) + "|" + q.text3 + "|" +
                    r.texts.at("optional");
         },
         "req-tag|127|req-tag|the error"},
        {"RsmStandAloneUnMountResp without option",
         {kxclaims::op<&KXMMreserveMount::RsmStandAloneUnMountResp>,
          [](KXMMreserveMount& h, auto op) { return op(h, g_tag, g_tag, g_tag, g_tag, nullptr, true, 4, g_error); }},
         MM_KXMA_RSM_STAND_ALONE_UNMOUNT_RESP,
         [](const kxsim::SimRequest& r) { return r.texts.at("optional"); },
         "<null>"},
    };
    for (const OneWayRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the record of the row before, so that the count of one below belongs to this row
        // alone.
        sim->clearRecords();
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        ASSERT_EQ(asWorded(row.operation, h, [&] { return row.operation(h); }), 0);
        ASSERT_EQ(sim->requests().size(), 1u);
        const kxsim::SimRequest& sent = sim->last();
        EXPECT_EQ(sent.type, row.type);
        // Reads the start of different reply records as the common head. This works as long as
        // those records begin with that head.
        const auto head = sent.as<MMKXMACommonResp>();
        EXPECT_STREQ(head.requestTag, "req-tag");
        EXPECT_EQ(head.success, 1);
        EXPECT_EQ(head.errorCode, 4);
        EXPECT_EQ(row.fields(sent), row.expected);
    }
}

// A missing required text or an empty media list makes the call return -1 before anything is sent.
// The null optional text in the fourth call is not the reason for its failure: the table above
// sends that form successfully.
TEST_F(ReserveMedia, StandAloneRepliesWithoutTheirTextsSendNothing) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    std::list<MMStandAloneCheckMediaChange> none;
    const std::vector<kxcall::Callable<int()>> calls = {
        [&] { return h.standAloneMountResp(g_tag, g_tag, nullptr, true, 0, g_error); },
        [&] { return h.standAloneMountResp(nullptr, g_tag, g_tag, true, 0, g_error); },
        [&] { return h.RsmStandAloneMountResp(g_tag, nullptr, g_tag, g_tag, true, 0, g_error); },
        [&] { return h.RsmStandAloneUnMountResp(g_tag, g_tag, nullptr, g_tag, nullptr, true, 0, nullptr); },
        [&] { return h.standAloneCheckMediaChangeResp(g_tag, true, 0, g_error, true, none); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i](), -1);
    }
    // One check after the loop covers all five calls, as nothing clears the records between them.
    EXPECT_TRUE(sim->requests().empty());

    // The optional text's copy failing: event and error 105, nothing sent.
    KxEventCapture::clear();
    kxsim::failArrayAllocation(2);  // the error text's copy first, then the optional text's
    EXPECT_EQ(h.RsmStandAloneUnMountResp(g_tag, g_tag, g_tag, g_tag, g_error, true, 0, g_error), -1);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(lastError(h), MM_ERR_NO_MEMORY);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(ReserveMedia, MediaChangeReplySendsTheCallersEntriesInOrder) {
    sim->inspect<MMStandAloneCheckMediaChangeKXMAResp>(
        MM_STAND_ALONE_CHECK_MEDIA_CHANGE_KXMA_RESP,
        [](const MMStandAloneCheckMediaChangeKXMAResp& q, kxsim::SimRequest& r) {
            std::string sent;
            for (uint32_t i = 0; i < q.media.count; ++i) {
                sent += std::to_string(q.media.items[i].values[0]) + ":" + q.media.items[i].oml.text8 + ";";
            }
            r.texts["media"] = sent;
        });
    // The second entry gets a number but no text, so \"2:;\" also shows that an unset text goes
    // out empty.
    std::list<MMStandAloneCheckMediaChange> media(2);
    media.front().values[0] = 1;
    std::strcpy(media.front().oml.text8, "first");
    media.back().values[0] = 2;
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::standAloneCheckMediaChangeResp>, h,
                       [&](auto op) { return op(h, g_tag, false, 3, nullptr, true, media); }),
              0);
    const auto q = sim->last().as<MMStandAloneCheckMediaChangeKXMAResp>();
    // The flag is passed as true and success as false, so mixing up the two bools would fail one
    // of these checks.
    EXPECT_EQ(q.flag, 1);
    EXPECT_EQ(q.head.success, 0);
    EXPECT_EQ(q.media.count, 2u);
    EXPECT_EQ(sim->last().texts.at("media"), "1:first;2:;");

    KxEventCapture::clear();
    kxsim::failArrayAllocation();
    EXPECT_EQ(
        kxclaims::op<&KXMMreserveMount::standAloneCheckMediaChangeResp>(h, g_tag, false, 3, nullptr, false, media), -1);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    // Still the one request of the first call: the entries are copied before the send, and the
    // failed copy stops it.
    EXPECT_EQ(sim->requests().size(), 1u);
}

// ---- found media and the blind-library search ----

TEST_F(ReserveMedia, FoundMediaFlagFollowsTheReplyOrIsFalse) {
    // Any nonzero value counts as found; 3 shows that the reply is not compared with 1.
    sim->answer<MMCheckMediaFoundResp>(MM_CHECK_MEDIA_FOUND_REQ,
                                       [](MMCheckMediaFoundResp& r, kxsim::SimDecoder&) { r.found = 3; });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    bool found = false;
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::checkMediaFound>, h, [&](auto op) { return op(h, 8, found); }),
              0);
    EXPECT_TRUE(found);
    EXPECT_EQ(sim->last().as<MMCheckMediaFoundReq>().arg, 8);
    // The flag is true from the call before, so false afterwards proves that the failure path
    // writes it.
    sim->failReceive(129);
    EXPECT_EQ(kxclaims::op<&KXMMreserveMount::checkMediaFound>(h, 8, found), -1);
    EXPECT_FALSE(found);
    // The reply still says 3 here, so the flag turns true although the call returns -1. Callers
    // have to look at the return value before the flag.
    sim->replyServiceError(4, "x");
    EXPECT_EQ(kxclaims::op<&KXMMreserveMount::checkMediaFound>(h, 8, found), -1);
    EXPECT_TRUE(found) << "set from the reply before the header check";
}

TEST_F(ReserveMedia, BlindSearchSendsItsParametersAndReturnsTheFinding) {
    sim->answer<MMSearchMediaBlindLibResp>(MM_SEARCH_MEDIA_BLIND_LIB_REQ,
                                           [](MMSearchMediaBlindLibResp& r, kxsim::SimDecoder& d) {
                                               r.found = 1;
                                               r.value = 12;
                                               d.text(&r.text, "slot 12");
                                           });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    MountAndSearchParams p;
    p.param1 = 1;
    p.param2 = 2;
    // 40 characters go in and 31 arrive in the request, so the text is cut to fit its field and
    // stays terminated.
    copyField(p.param3, std::string(40, 'b').c_str());
    p.param4 = 4;
    p.param5 = 5;
    p.param6 = 1LL << 36;
    p.param7 = true;
    p.param8 = 8;
    p.param9 = 9;
    MountAndSearchResp result;
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::mountAndSearchBlindMedia>, h,
                       [&](auto op) { return op(h, p, result); }),
              0);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.value, 12);
    EXPECT_EQ(result.text, "slot 12");
    const auto q = sim->last().as<MMSearchMediaBlindLibReq>();
    // param3 and param6 are left out because they are a text and a 64-bit value, compared
    // separately below. param7 is a bool and arrives as 1.
    const int32_t ints[] = {q.param1, q.param2, q.param4, q.param5, q.param7, q.param8, q.param9};
    const int32_t expected[] = {1, 2, 4, 5, 1, 8, 9};
    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(ints[i], expected[i]) << i;
    }
    EXPECT_EQ(q.param6, 1LL << 36);
    EXPECT_EQ(std::string(q.param3), std::string(31, 'b'));

    // verifyMediaInSlot fills the rest itself.
    ASSERT_EQ(h.verifyMediaInSlot(6, 7, std::string(50, 'v').c_str(), result), 0);
    const auto v = sim->last().as<MMSearchMediaBlindLibReq>();
    const int32_t vints[] = {v.param1, v.param2, v.param4, v.param5, v.param7, v.param8, v.param9};
    // The slot call passes on three things: 6 as param1, 7 as param4 and the text as param3. The
    // rest is fixed: -1 for param2, param5 and param9, and 0 for param6, param7 and param8.
    const int32_t vexpected[] = {6, -1, 7, -1, 0, 0, -1};
    for (size_t i = 0; i < std::size(vints); ++i) {
        EXPECT_EQ(vints[i], vexpected[i]) << i;
    }
    EXPECT_EQ(v.param6, 0);
    EXPECT_EQ(std::string(v.param3), std::string(31, 'v'));

    // result still holds the finding of the call before, so the checks below show that a failure
    // resets the flag and the value and puts a message in place of the text.
    sim->failReceive(129);
    EXPECT_EQ(h.mountAndSearchBlindMedia(p, result), -1);
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.value, 0);
    EXPECT_EQ(result.text, "Failed to communicate to the VazerUvadavi service");
    EXPECT_EQ(lastError(h), MM_ERR_RECEIVE);
}

// ---- retry policy ----

TEST_F(ReserveMedia, RetryPolicyAnswersExactlyForItsCodes) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    const std::vector<int> application = {251,   256,   270,   271,   276,   279,   280,  284,  292,   295,
                                          296,   300,   312,   330,   340,   349,   457,  793,  803,   806,
                                          807,   812,   813,   814,   822,   897,   1500, 2002, 20001, 20002,
                                          20004, 20005, 20006, 20007, 20038, 20046, 41007};
    // These three codes are in the longer list as well. The probes are built from that list alone,
    // so a code added just here would need probes of its own.
    const std::vector<int> backup = {300, 20001, 20006};
    auto listed = [](const std::vector<int>& codes, int code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    // Every listed code and its neighbours, the session's own codes and the extremes.
    std::vector<int> probes = {0, -1, 105, 501, 651, 652, 653, 654, INT_MIN, INT_MAX};
    for (int code : application) {
        // A neighbour can be a listed code itself, as 271 is for 270, so the expected answer is
        // looked up for each probe and not assumed to be false. Repeated probes do no harm.
        probes.insert(probes.end(), {code - 1, code, code + 1});
    }
    for (int code : probes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(h.shouldApplicationRetryOnError(code), listed(application, code));
        EXPECT_EQ(h.shouldBackupRetryOnError(code), listed(backup, code));
    }
    // Both answers come from the handle alone, without asking the service.
    EXPECT_TRUE(sim->requests().empty());
}

}  // namespace
