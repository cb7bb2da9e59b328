// The session's reading of a response header's form, as an exchange reports it: a header that is not
// this library's is refused whatever code it carries, and that code is not taken as the service's.

#include <string>

#include "session/KXMMExchange.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class HeaderForm : public KxTest {};

TEST_F(HeaderForm, TheExchangeReportsHowTheSessionReadTheHeader) {
    using Form = MLMMessageInstance::HeaderForm;
    struct Case {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&)> inject;
        Form form;
        int check;      // the header check's result
        int lastError;  // the code the session took over
    };
    const Case cases[] = {
        {"good", [](kxsim::SimService&) {}, Form::Accepted, 0, 0},
        {"service error", [](kxsim::SimService& s) { s.replyServiceError(31, "busy"); }, Form::Accepted, -1, 31},
        {"wrong magic with a code",
         [](kxsim::SimService& s) {
             s.replyServiceError(31, "busy");
             s.replyBadMagic();
         },
         Form::WrongMagic, -1, 0},
        {"wrong version with a code",
         [](kxsim::SimService& s) {
             s.replyServiceError(31, "busy");
             s.replyBadVersion();
         },
         Form::WrongVersion, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMbase api(KXMMPlatform::Client);
        c.inject(*sim);
        KXMMExchange ex(api, T_REQ, T_RESP);
        ASSERT_EQ(ex.exchange(), 0);
        EXPECT_EQ(ex.checkHeader(), c.check);
        EXPECT_EQ(ex.responseHeaderForm(), c.form);
        EXPECT_EQ(lastError(api), c.lastError);
    }
}

// An answer that ends its call before the header check (it lists nothing) leaves only a service error in
// a header of this library's form as the last error, and logs nothing doing so.
TEST_F(HeaderForm, AnAnswerEndedBeforeTheCheckRecordsOnlyAServiceError) {
    struct Case {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&)> inject;
        int lastError;
        std::string text;
    };
    const Case cases[] = {
        {"good", [](kxsim::SimService&) {}, 0, ""},
        {"service error", [](kxsim::SimService& s) { s.replyServiceError(31, "busy"); }, 31, "busy"},
        {"wrong magic with a code",
         [](kxsim::SimService& s) {
             s.replyServiceError(31, "busy");
             s.replyBadMagic();
         },
         0, ""},
        {"wrong version with a code",
         [](kxsim::SimService& s) {
             s.replyServiceError(31, "busy");
             s.replyBadVersion();
         },
         0, ""},
        {"failed exchange", [](kxsim::SimService& s) { s.failReceive(129); }, MM_ERR_RECEIVE, MM_ERR_RECEIVE_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMbase api(KXMMPlatform::Client);
        c.inject(*sim);
        KXMMExchange ex(api, T_REQ, T_RESP);
        (void)ex.exchange();  // each case's outcome is read from the last error
        const size_t lines = KxLogCapture::lines().size();
        ex.recordServiceError();
        EXPECT_EQ(KxLogCapture::lines().size(), lines) << "a line logged";
        std::string text;
        EXPECT_EQ(lastError(api, &text), c.lastError);
        EXPECT_EQ(text, c.text);
    }
}

}  // namespace
