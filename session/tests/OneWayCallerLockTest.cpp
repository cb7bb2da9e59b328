// The one-way shape's two variants: a reply that completes an operation during which the caller held the
// session lock, and a reply on a record that the caller built itself.

#include <cstring>
#include <string>

#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class OneWayVariants : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        onMediaAgent();
    }
};

// However a caller-locked reply ends, the caller's lock is released exactly once and never taken again.
TEST_F(OneWayVariants, CallerLockIsReleasedOnEveryPath) {
    enum class Ending { Sent, SendFails, HeadRefused, GivenUp };
    struct Case {
        const char* name;
        Ending ending;
        int result;
        size_t recorded;  // messages the service received
    } cases[] = {
        {"sent", Ending::Sent, 0, 1},
        {"send fails", Ending::SendFails, -1, 0},  // a failed send records nothing
        {"null tag", Ending::HeadRefused, -1, 0},
        {"given up before sending", Ending::GivenUp, -1, 0},
    };
    KXMMbase api(KXMMPlatform::MediaAgent);
    MLMMessageInstance* session = api.getMLMMsgInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRecords();
        if (c.ending == Ending::SendFails) {
            sim->failSend(129);
        }
        session->lockSession();
        int result = -1;
        {
            KXMMOneWay<TestReply> reply(api, T_NOTICE, SessionLock::ReleaseOnly);
            if (reply.fillReplyHead(c.ending == Ending::HeadRefused ? nullptr : "MOUNT", true, nullptr, 0) == 0 &&
                c.ending != Ending::GivenUp) {
                result = reply.send();
                EXPECT_FALSE(session->isSessionLocked()) << "released right after the send";
            }
        }
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(session->isSessionLocked());
        ASSERT_EQ(sim->requests().size(), c.recorded);
        if (c.recorded != 0) {
            EXPECT_TRUE(sim->last().lockHeld) << "sent while the caller's lock was held";
        }
    }
}

TEST_F(OneWayVariants, ReplyOnTheCallersRecordRewritesOnlyItsHead) {
    std::string captured;
    sim->inspect<TestReply>(T_NOTICE, [&](const TestReply& r, kxsim::SimRequest&) {
        captured = r.head.errorText ? r.head.errorText : "<null>";
    });
    KXMMbase api(KXMMPlatform::MediaAgent);
    TestReply mine;
    std::memset(&mine, 0x5a, sizeof(mine));
    mine.extra = 77;
    char message[] = "disk full";
    {
        KXMMOneWay<TestReply> reply(api, T_NOTICE, SessionLock::Take, mine);
        ASSERT_EQ(reply.fillReplyHead("PRUNE", false, message, 28), 0);
        ASSERT_EQ(reply.send(), 0);
    }
    const auto sent = sim->last().as<TestReply>();
    EXPECT_TRUE(sim->last().lockHeld);
    EXPECT_STREQ(sent.head.requestTag, "PRUNE");
    EXPECT_EQ(sent.head.requestTag[200], '\0') << "the head is zeroed behind the tag";
    EXPECT_EQ(sent.extra, 77) << "the rest travels as the caller filled it";
    EXPECT_EQ(captured, "disk full");

    // The caller keeps the new head, without the text copy that was freed.
    EXPECT_STREQ(mine.head.requestTag, "PRUNE");
    EXPECT_EQ(mine.head.success, 0);
    EXPECT_EQ(mine.head.errorCode, 28);
    EXPECT_EQ(mine.head.errorText, nullptr);
    EXPECT_EQ(mine.extra, 77);
    EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
}

}  // namespace
