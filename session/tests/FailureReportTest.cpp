// The failure report an operation names on its exchange: which line run() and runCopyingFirst() log for
// the step that failed, through which log call, with which arguments.

#include <functional>
#include <string>

#include "platform/EvDebug.h"
#include "session/KXMMExchange.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class FailureReportTest : public KxTest {
protected:
    // The lines logged under the report's function name.
    static std::vector<KxLogLine> reported() { return loggedBy("Op::report"); }
};

constexpr FailureReport kWithArguments{.function = "Op::report",
                                       .exchangeFailed = "no answer for id [%d] (%s)",
                                       .headerRefused = "refused for id [%d] (%s)",
                                       .log = FailureLog::Level0ForJob,
                                       .jobId = 77};

TEST_F(FailureReportTest, TheFailedStepsLineIsLoggedWithTheRunsArguments) {
    struct Case {
        const char* name;
        std::function<void(kxsim::SimService&)> inject;
        const char* line;  // null: nothing logged
    };
    const Case cases[] = {
        {"exchange failed", [](kxsim::SimService& s) { s.failReceive(5); }, "no answer for id [4] (tape)"},
        {"service error", [](kxsim::SimService& s) { s.replyServiceError(108, "aborted"); },
         "refused for id [4] (tape)"},
        {"wrong magic", [](kxsim::SimService& s) { s.replyBadMagic(); }, "refused for id [4] (tape)"},
        {"accepted", [](kxsim::SimService&) {}, nullptr},
    };
    KXMMbase api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxLogCapture::clear();
        c.inject(*sim);
        KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
        ex.reportFailures(kWithArguments);
        EXPECT_EQ(ex.run(4, "tape"), c.line ? -1 : 0);
        const KxLogLine line = expectLoggedOnce("Op::report", c.line);
        if (c.line == nullptr) {
            continue;
        }
        EXPECT_EQ(line.kind, KxLogLine::DebugLine);
        EXPECT_EQ(line.level, 0);
        EXPECT_TRUE(line.hasJobId);
        EXPECT_EQ(line.jobId, 77);
    }
}

TEST_F(FailureReportTest, EachLogCallAndALineWithoutArgumentsAsItStands) {
    struct Case {
        FailureLog log;
        KxLogLine::Kind kind;
        bool hasJobId;
    };
    const Case cases[] = {{FailureLog::Debug, KxLogLine::DebugLine, false},
                          {FailureLog::Level0, KxLogLine::DebugLine, false},
                          {FailureLog::Level0ForJob, KxLogLine::DebugLine, true},
                          {FailureLog::Error, KxLogLine::ErrorLine, false}};
    KXMMbase api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.log));
        KxLogCapture::clear();
        sim->failReceive(5);
        KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
        ex.reportFailures({.function = "Op::report", .exchangeFailed = "100% lost", .log = c.log});
        bool copied = false;
        EXPECT_EQ(ex.runCopyingFirst([&] { copied = true; }), -1);
        EXPECT_FALSE(copied);
        const std::vector<KxLogLine> lines = reported();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "100% lost");
        EXPECT_EQ(lines[0].kind, c.kind);
        EXPECT_EQ(lines[0].hasJobId, c.hasJobId);
    }
}

TEST_F(FailureReportTest, AnUnnamedLineNeedsNoFunctionAndANamedOneWithoutAFunctionIsNotLogged) {
    KXMMbase api(KXMMPlatform::Client);
    for (FailureLog log : {FailureLog::Unnamed, FailureLog::Debug}) {
        SCOPED_TRACE(static_cast<int>(log));
        KxLogCapture::clear();
        sim->failReceive(5);
        KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
        ex.reportFailures({.exchangeFailed = "Op::unnamed -- lost [%d]", .log = log});
        EXPECT_EQ(ex.run(3), -1);
        int seen = 0;
        for (const KxLogLine& l : KxLogCapture::lines()) {
            if (l.text == "Op::unnamed -- lost [3]") {
                ++seen;
                EXPECT_TRUE(l.function.empty());
                EXPECT_EQ(l.kind, KxLogLine::DebugLine);
            }
        }
        EXPECT_EQ(seen, log == FailureLog::Unnamed ? 1 : 0);
    }
}

TEST_F(FailureReportTest, AReasonLineTakesTheServicesTextAndKeepsItAsTheLastError) {
    KXMMbase api(KXMMPlatform::Client);
    const FailureReport report{.function = "Op::report",
                               .exchangeFailed = "not sent for operation [%d]",
                               .headerRefused = "failed. Reason[%s].",
                               .log = FailureLog::Error,
                               .refusal = RefusalLine::WithReason};
    struct Case {
        const char* name;
        std::function<void(kxsim::SimService&)> inject;
        int result;
        const char* line;
        int lastError;
    };
    const Case cases[] = {
        {"service error with a text", [](kxsim::SimService& s) { s.replyServiceError(108, "aborted"); }, -1,
         "failed. Reason[aborted].", 108},
        {"service error without one", [](kxsim::SimService& s) { s.replyServiceError(31, nullptr); }, -1,
         "failed. Reason[].", 31},
        // The form was refused first: the service's code and text still count.
        {"wrong magic with a text",
         [](kxsim::SimService& s) {
             s.replyBadMagic();
             s.replyServiceError(7, "gone");
         },
         -1, "failed. Reason[gone].", 7},
        {"exchange failed", [](kxsim::SimService& s) { s.failReceive(5); }, -1, "not sent for operation [3]", -1},
        {"accepted", [](kxsim::SimService&) {}, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxLogCapture::clear();
        c.inject(*sim);
        KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
        ex.reportFailures(report);
        EXPECT_EQ(ex.run(3), c.result);
        const std::vector<KxLogLine> lines = reported();
        if (c.line == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, c.line);
            EXPECT_EQ(lines[0].kind, KxLogLine::ErrorLine);
        }
        if (c.lastError >= 0) {
            EXPECT_EQ(lastError(api), c.lastError);
        }
    }
}

TEST_F(FailureReportTest, WithoutAReportNothingIsLoggedOfTheOperations) {
    KXMMbase api(KXMMPlatform::Client);
    KxLogCapture::clear();
    sim->replyServiceError(108, "aborted");
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
    EXPECT_EQ(ex.run(), -1);
    EXPECT_TRUE(reported().empty());
}

}  // namespace
