// The error code that the response header of a failed exchange carried, kept before the exchange zeroes
// the record that the transport already took back; and whether the service answered at all, which tells a
// refused answer from a failed exchange after a run that failed.

#include <string>

#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class FailedHeaderCode : public KxTest {};

TEST_F(FailedHeaderCode, AFailedExchangeKeepsTheCodeItsReplyHeaderCarried) {
    struct Case {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&)> inject;
        int kept;
    };
    const Case cases[] = {
        {"failed request with a code",
         [](kxsim::SimService& s) {
             s.replyFailedRequest();
             s.replyServiceError(108, "aborted");
         },
         108},
        {"failed request without one", [](kxsim::SimService& s) { s.replyFailedRequest(); }, 0},
        {"wrong type with a code",
         [](kxsim::SimService& s) {
             s.replyWithType(T_RESP + 2);
             s.replyServiceError(31, nullptr);
         },
         31},
        {"nothing received", [](kxsim::SimService& s) { s.failReceive(5); }, 0},
    };
    // A scripted answer leaves heap data in the reply as well: it went back with the record.
    sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder& d) { d.text(&r.note, "heap"); });
    KXMMbase api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.inject(*sim);
        KXMMExchange ex(api, T_REQ, T_RESP);
        EXPECT_EQ(ex.run(), -1);
        EXPECT_EQ(ex.failedHeaderCode(), c.kept);
        // The response itself reads as zeroed: its text pointer went back to the transport.
        EXPECT_EQ(ex.resp.hdr.errorCode, 0);
        EXPECT_EQ(ex.resp.hdr.errorText, nullptr);
        EXPECT_EQ(ex.resp.note, nullptr);
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

TEST_F(FailedHeaderCode, NoFailureKeepsNoCode) {
    KXMMbase api(KXMMPlatform::Client);
    // A service error in a reply that arrived is the header's verdict, not a failed exchange.
    sim->replyServiceError(108, "aborted");
    KXMMExchange refused(api, T_REQ, T_RESP);
    EXPECT_EQ(refused.run(), -1);
    EXPECT_EQ(refused.resp.hdr.errorCode, 108);
    EXPECT_EQ(refused.failedHeaderCode(), 0);

    // Before any exchange, and under the short cut, nothing failed.
    onCentralServer();
    KXMMbase central(KXMMPlatform::CentralServer);
    KXMMExchange cut(central, T_REQ, T_RESP, kShortCut);
    EXPECT_EQ(cut.failedHeaderCode(), 0);
    EXPECT_EQ(cut.run(), 0);
    EXPECT_EQ(cut.failedHeaderCode(), 0);

    // A later successful exchange of the same object forgets an earlier failure's code.
    KXMMExchange again(api, T_REQ, T_RESP);
    sim->replyFailedRequest();
    sim->replyServiceError(108, nullptr);
    EXPECT_EQ(again.exchange(), -1);
    EXPECT_EQ(again.failedHeaderCode(), 108);
    EXPECT_EQ(again.exchange(), 0);
    EXPECT_EQ(again.failedHeaderCode(), 0);
}

TEST_F(FailedHeaderCode, AnsweredTellsARefusedAnswerFromAFailedExchange) {
    struct Case {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&)> inject;
        int run;
        bool answered;
    };
    const Case cases[] = {
        {"accepted", [](kxsim::SimService&) {}, 0, true},
        {"refused by the service", [](kxsim::SimService& s) { s.replyServiceError(33, "refused"); }, -1, true},
        {"refused for its form", [](kxsim::SimService& s) { s.replyBadMagic(); }, -1, true},
        {"failed request", [](kxsim::SimService& s) { s.replyFailedRequest(); }, -1, false},
        {"nothing received", [](kxsim::SimService& s) { s.failReceive(5); }, -1, false},
    };
    KXMMbase api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.inject(*sim);
        KXMMExchange ex(api, T_REQ, T_RESP);
        EXPECT_FALSE(ex.answered());  // nothing exchanged yet
        EXPECT_EQ(ex.run(), c.run);
        EXPECT_EQ(ex.answered(), c.answered);
    }

    // A later failed exchange of the same object forgets an earlier answer.
    KXMMExchange again(api, T_REQ, T_RESP);
    EXPECT_EQ(again.exchange(), 0);
    EXPECT_TRUE(again.answered());
    sim->failReceive(5);
    EXPECT_EQ(again.exchange(), -1);
    EXPECT_FALSE(again.answered());

    // The short cut answers nothing.
    onCentralServer();
    KXMMbase central(KXMMPlatform::CentralServer);
    KXMMExchange cut(central, T_REQ, T_RESP, kShortCut);
    EXPECT_EQ(cut.run(), 0);
    EXPECT_FALSE(cut.answered());
}

// The header read where the options place it.
struct OffsetResp {
    int64_t lead;
    MMSResponseHdr hdr;
};
constexpr MMMessage<OffsetResp> kOffsetResp{T_RESP.type};

TEST_F(FailedHeaderCode, TheCodeIsReadAtTheHeadersOffset) {
    sim->answer<OffsetResp>(T_REQ).headerOffset = offsetof(OffsetResp, hdr);
    KXMMbase api(KXMMPlatform::Client);
    sim->replyFailedRequest();
    sim->replyServiceError(108, nullptr);
    KXMMExchange ex(api, T_REQ, kOffsetResp, kStandard.headerAt(offsetof(OffsetResp, hdr)));
    EXPECT_EQ(ex.run(), -1);
    EXPECT_EQ(ex.failedHeaderCode(), 108);
}

}  // namespace
