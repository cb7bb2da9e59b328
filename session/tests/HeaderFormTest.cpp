// The session's reading of a response header's form, as an exchange reports it: a header that is not
// this library's is refused whatever code it carries, and that code is not taken as the service's.

#include <functional>

#include "session/KXMMExchange.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class HeaderForm : public KxTest {};

TEST_F(HeaderForm, TheExchangeReportsHowTheSessionReadTheHeader) {
    using Form = MLMMessageInstance::HeaderForm;
    struct Case {
        const char* name;
        std::function<void(kxsim::SimService&)> inject;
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

}  // namespace
