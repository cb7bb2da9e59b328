// The failure report an operation names on its exchange: which line run() and runCopyingFirst() log for
// the step that failed, through which log call, with which arguments.

#include <functional>
#include <string>

#include "platform/EvDebug.h"
#include "session/KXMMExchange.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// Runs exchanges against the simulated service and compares what the log capture recorded with the
// report handed to run() or runCopyingFirst(). In the tests with several rows, one KXMMbase serves
// them all while each row clears the capture, arms its fault on sim and only then builds and runs
// a new exchange. Clearing first matters because the assertions count lines. Lines are picked by
// the report's function name, so what is logged under other names does not disturb the counts; the
// test of the unnamed call has to search the whole capture by text instead.
class FailureReportTest : public KxTest {
protected:
    // The lines logged under the report's function name.
    static std::vector<KxLogLine> reported() { return loggedBy("Op::report"); }
};

// The template arguments give the types of the run's arguments, in the order both formats consume
// them: with 4 and "tape", exchangeFailed becomes "no answer for id [4] (tape)". No serviceRefused
// line is set, so a service error is reported through headerRefused.
constexpr FailureReport<int, const char*> kWithArguments{.log = LogTo::levelForJob("Op::report", 0, 77),
                                                         .exchangeFailed = "no answer for id [%d] (%s)",
                                                         .headerRefused = "refused for id [%d] (%s)"};

TEST_F(FailureReportTest, TheFailedStepsLineIsLoggedWithTheRunsArguments) {
    struct Case {
        const char* name;
        std::function<void(kxsim::SimService&)> inject;
        const char* line;  // null: nothing logged
    };
    // Only the failed receive counts as an exchange without an answer. A service error and a wrong
    // magic both arrive in a reply whose header is then refused, so these two rows expect the same
    // line.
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
        // The arguments are handed over on every run, also on the accepted one, which logs
        // nothing. A null line therefore stands for the result 0 as well.
        EXPECT_EQ(ex.run(kWithArguments, 4, "tape"), c.line ? -1 : 0);
        const KxLogLine line = expectLoggedOnce("Op::report", c.line);
        if (c.line == nullptr) {
            continue;
        }
        EXPECT_EQ(line.kind, KxLogLine::DebugLine);
        EXPECT_EQ(line.level, 0);
        // The job id comes from the report's own log call, not from the run's arguments: 77 is
        // fixed in kWithArguments, while 4 and "tape" only fill the text.
        EXPECT_TRUE(line.hasJobId);
        EXPECT_EQ(line.jobId, 77);
    }
}

TEST_F(FailureReportTest, EachLogCallAndALineWithoutArgumentsAsItStands) {
    struct Case {
        const char* name;
        LogTo log;
        KxLogLine::Kind kind;
        int level;
        bool hasJobId;
    };
    // The level is 0 unless the named call takes one, as the second row does with 2. For the job
    // row only the presence of an id is compared, not the 9 itself.
    const Case cases[] = {{"debug", LogTo::debug("Op::report"), KxLogLine::DebugLine, 0, false},
                          {"level", LogTo::level("Op::report", 2), KxLogLine::DebugLine, 2, false},
                          {"level for a job", LogTo::levelForJob("Op::report", 0, 9), KxLogLine::DebugLine, 0, true},
                          {"error", LogTo::error("Op::report"), KxLogLine::ErrorLine, 0, false}};
    KXMMbase api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxLogCapture::clear();
        sim->failReceive(5);
        KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
        bool copied = false;
        // The text must not pass through formatting when the run has no arguments: in "100% lost"
        // the part "% lo" would read as a conversion and consume an argument that does not exist.
        // The copy step must not run either, since the exchange failed before there was a response
        // to copy.
        EXPECT_EQ(ex.runCopyingFirst([&] { copied = true; }, {.log = c.log, .exchangeFailed = "100% lost"}), -1);
        EXPECT_FALSE(copied);
        const std::vector<KxLogLine> lines = reported();
        // Asserted rather than expected, because the checks below index the first line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "100% lost");
        EXPECT_EQ(lines[0].kind, c.kind);
        EXPECT_EQ(lines[0].level, c.level);
        EXPECT_EQ(lines[0].hasJobId, c.hasJobId);
    }
}

// A named log call without a function does not compile (LogTo has no default, and each named call takes
// its function): the compile-failure cases show it.
TEST_F(FailureReportTest, AnUnnamedLineNeedsNoFunction) {
    KXMMbase api(KXMMPlatform::Client);
    KxLogCapture::clear();
    sim->failReceive(5);
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
    // The function name is written into the text itself here, and the argument 3 still fills the
    // format.
    EXPECT_EQ(ex.run({.log = LogTo::unnamed(), .exchangeFailed = "Op::unnamed -- lost [%d]"}, 3), -1);
    int seen = 0;
    for (const KxLogLine& l : KxLogCapture::lines()) {
        if (l.text == "Op::unnamed -- lost [3]") {
            ++seen;
            EXPECT_TRUE(l.function.empty());
            EXPECT_EQ(l.kind, KxLogLine::DebugLine);
        }
    }
    EXPECT_EQ(seen, 1);
}

TEST_F(FailureReportTest, AReasonLineTakesTheServicesTextAndKeepsItAsTheLastError) {
    KXMMbase api(KXMMPlatform::Client);
    // The run's argument belongs to exchangeFailed alone. The %s of serviceRefused takes the text
    // from the reply header, so 3 never shows in a reason line.
    const FailureReport<int> report{.log = LogTo::error("Op::report"),
                                    .exchangeFailed = "not sent for operation [%d]",
                                    .serviceRefused = "failed. Reason[%s]."};
    struct Case {
        const char* name;
        std::function<void(kxsim::SimService&)> inject;
        int result;
        const char* line;
        // Negative when the row does not compare the last error.
        int lastError;
    };
    // A service error without a text gives empty brackets, not a missing line. The accepted row
    // expects the last error 0 on the same object on which earlier rows left codes such as 7.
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
        EXPECT_EQ(ex.run(report, 3), c.result);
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
    // A refusal that would log a line if a report were given, so the empty result below is due to
    // the missing report.
    sim->replyServiceError(108, "aborted");
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
    EXPECT_EQ(ex.run(), -1);
    EXPECT_TRUE(reported().empty());
}

}  // namespace
