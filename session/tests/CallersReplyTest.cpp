// A media agent's reply sent on the caller's record: the head filled on the copy sent, the caller's
// record showing the head without the text copy, nothing sent when the head cannot be filled.

#include <string>

#include "session/KXMMExchange.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class CallersReply : public KxTest {};

TEST_F(CallersReply, TheCopyIsSentAndTheCallerSeesTheHead) {
    onMediaAgent();
    KXMMbase api(KXMMPlatform::MediaAgent);
    std::string captured;
    sim->inspect<TestReply>(T_NOTICE + 2, [&](const TestReply& r, kxsim::SimRequest&) {
        captured = r.head.errorText ? r.head.errorText : "<null>";
    });
    char message[] = "volume full";
    TestReply reply{};
    reply.extra = 12;
    ASSERT_EQ(sendCallersReply(api, T_NOTICE + 2, reply, "PRUNE", false, 7, message), 0);
    EXPECT_EQ(captured, "volume full");
    EXPECT_TRUE(sim->last().lockHeld);
    EXPECT_EQ(sim->last().as<TestReply>().extra, 12);
    EXPECT_EQ(sim->last().as<TestReply>().head.errorCode, 7);
    EXPECT_STREQ(reply.head.requestTag, "PRUNE");
    EXPECT_EQ(reply.head.errorCode, 7);
    EXPECT_EQ(reply.head.errorText, nullptr);
    EXPECT_STREQ(message, "volume full");

    ASSERT_EQ(sendCallersReply(api, T_NOTICE + 2, reply, "PRUNE", true, 0, nullptr, SessionLock::None), 0);
    EXPECT_FALSE(sim->last().lockHeld);

    const size_t sent = sim->requests().size();
    EXPECT_EQ(sendCallersReply(api, T_NOTICE + 2, reply, nullptr, true, 0, message), -1);
    EXPECT_EQ(sim->requests().size(), sent);
    EXPECT_EQ(reply.head.errorText, nullptr);

    sim->failSend(129);
    EXPECT_EQ(sendCallersReply(api, T_NOTICE + 2, reply, "PRUNE", false, 1, message), -1);
    EXPECT_EQ(reply.head.errorText, nullptr);
    EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
}

}  // namespace
