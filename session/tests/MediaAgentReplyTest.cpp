// A media agent's reply built by the library: the head, then the body, then the send; nothing sent
// when the head cannot be filled or the body refuses, and the copied error text freed on every path.

#include <string>

#include "platform/EvEvent.h"
#include "session/KXMMOneWay.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class MediaAgentReply : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        onMediaAgent();
    }
    KXMMbase api{KXMMPlatform::MediaAgent};
};

TEST_F(MediaAgentReply, TheHeadAndTheBodyAreSentUnderTheLock) {
    std::string captured;
    sim->inspect<TestReply>(T_REPLY, [&](const TestReply& r, kxsim::SimRequest&) {
        captured = r.head.errorText ? r.head.errorText : "<null>";
    });
    char message[] = "drive offline";
    bool headFilledFirst = false;
    ASSERT_EQ(sendMediaAgentReply(api, "reply", T_REPLY, "MOUNT", false, 9, message,
                                  [&](TestReply& r) {
                                      headFilledFirst = std::string(r.head.requestTag) == "MOUNT";
                                      r.extra = 41;
                                  }),
              0);
    EXPECT_TRUE(headFilledFirst) << "the body is filled on the filled head";
    const TestReply& sent = sim->last().as<TestReply>();
    EXPECT_EQ(sim->last().type, T_REPLY);
    EXPECT_STREQ(sent.head.requestTag, "MOUNT");
    EXPECT_EQ(sent.head.success, 0);
    EXPECT_EQ(sent.head.errorCode, 9);
    EXPECT_EQ(captured, "drive offline");
    EXPECT_EQ(sent.extra, 41);
    EXPECT_TRUE(sim->last().lockHeld);
    EXPECT_STREQ(message, "drive offline");

    ASSERT_EQ(sendMediaAgentReply(
                  api, "reply", T_REPLY, "MOUNT", true, 0, nullptr, [](TestReply&) {}, SessionLock::None),
              0);
    EXPECT_FALSE(sim->last().lockHeld);
    EXPECT_EQ(sim->last().as<TestReply>().head.success, 1);
    EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
}

// Nothing is sent, the body is not filled after a head that failed, and the error text copied into
// a filled head is freed (the sanitizer build sees a leak otherwise). A lock the caller took is
// released exactly once whether the reply went out or not.
TEST_F(MediaAgentReply, NothingIsSentWhenTheHeadOrTheBodyFails) {
    char message[] = "refused";
    struct Row {
        const char* label;
        const char* tag;
        bool bodyRefuses;
        bool failHeadAllocation;
        bool bodyFilled;
        int error;
    };
    const Row rows[] = {
        {"no tag", nullptr, false, false, false, MM_ERR_ARGUMENT_REFUSED},
        {"no memory for the error text", "MOUNT", false, true, false, MM_ERR_NO_MEMORY},
        {"the body refuses", "MOUNT", true, false, true, 0},
    };
    MLMMessageInstance* session = api.getMLMMsgInstance();
    for (SessionLock lock : {SessionLock::Take, SessionLock::ReleaseOnly})
        for (const Row& row : rows) {
            SCOPED_TRACE(row.label);
            SCOPED_TRACE(lock == SessionLock::Take ? "lock taken around the send" : "the caller's lock");
            api.setLastError(0, "");
            if (lock == SessionLock::ReleaseOnly) {
                session->lockSession();
            }
            if (row.failHeadAllocation) {
                kxsim::failArrayAllocation();
            }
            bool filled = false;
            const size_t sent = sim->requests().size();
            EXPECT_EQ(sendMediaAgentReply(
                          api, "reply", T_REPLY, row.tag, false, 3, message,
                          [&](TestReply&) {
                              filled = true;
                              return !row.bodyRefuses;
                          },
                          lock),
                      -1);
            EXPECT_EQ(filled, row.bodyFilled);
            EXPECT_EQ(sim->requests().size(), sent);
            EXPECT_EQ(lastError(api), row.error);
            ASSERT_FALSE(session->isSessionLocked()) << "released once (the fixture sees a second release)";
        }

    for (SessionLock lock : {SessionLock::Take, SessionLock::ReleaseOnly}) {
        if (lock == SessionLock::ReleaseOnly) {
            session->lockSession();
        }
        sim->failSend(129);
        EXPECT_EQ(sendMediaAgentReply(
                      api, "reply", T_REPLY, "MOUNT", false, 1, message, [](TestReply&) {}, lock),
                  -1);
        ASSERT_FALSE(session->isSessionLocked());
    }
}

}  // namespace
