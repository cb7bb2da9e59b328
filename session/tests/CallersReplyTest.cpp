// A media agent's reply sent on the caller's record: the head filled on the copy sent, the caller's
// record showing the head without the text copy, nothing sent when the head cannot be filled.

#include <cstring>
#include <string>

#include "session/KXMMOneWay.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class CallersReply : public KxTest {};

TEST_F(CallersReply, TheCopyIsSentAndTheCallerSeesTheHead) {
    onMediaAgent();
    KXMMbase api(KXMMPlatform::MediaAgent);
    std::string captured;
    sim->inspect<TestReply>(T_REPLY, [&](const TestReply& r, kxsim::SimRequest&) {
        captured = r.head.errorText ? r.head.errorText : "<null>";
    });
    char message[] = "volume full";
    TestReply reply{};
    reply.extra = 12;
    ASSERT_EQ(sendCallersReply(api, "reply", T_REPLY, reply, "PRUNE", false, 7, message), 0);
    EXPECT_EQ(captured, "volume full");
    EXPECT_TRUE(sim->last().lockHeld);
    EXPECT_EQ(sim->last().as<TestReply>().extra, 12);
    EXPECT_EQ(sim->last().as<TestReply>().head.errorCode, 7);
    EXPECT_STREQ(reply.head.requestTag, "PRUNE");
    EXPECT_EQ(reply.head.errorCode, 7);
    EXPECT_EQ(reply.head.errorText, nullptr);
    EXPECT_STREQ(message, "volume full");

    ASSERT_EQ(sendCallersReply(api, "reply", T_REPLY, reply, "PRUNE", true, 0, nullptr, SessionLock::None), 0);
    EXPECT_FALSE(sim->last().lockHeld);

    const size_t sent = sim->requests().size();
    EXPECT_EQ(sendCallersReply(api, "pruneReply", T_REPLY, reply, nullptr, true, 0, message), -1);
    EXPECT_EQ(sim->requests().size(), sent);
    std::string text;
    EXPECT_EQ(lastError(api, &text), MM_ERR_ARGUMENT_REFUSED);
    EXPECT_EQ(text, "pruneReply: the tag is null");
    EXPECT_EQ(reply.head.errorText, nullptr);

    sim->failSend(129);
    EXPECT_EQ(sendCallersReply(api, "reply", T_REPLY, reply, "PRUNE", false, 1, message), -1);
    EXPECT_EQ(reply.head.errorText, nullptr);
    EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
}

// Left alone, the caller's record is only read: sent, not sent (no tag) or failed, it is byte for byte
// as it was, and the error text it holds stays the caller's (freed here: a leak under the sanitizer
// build otherwise).
TEST_F(CallersReply, ACallersRecordLeftAloneIsOnlyRead) {
    onMediaAgent();
    KXMMbase api(KXMMPlatform::MediaAgent);
    char message[] = "volume full";
    struct Row {
        const char* name;
        const char* tag;
        bool failSend;
        int result;
        size_t sent;
    };
    for (const Row& row : {Row{"sent", "PRUNE", false, 0, 1}, Row{"no tag", nullptr, false, -1, 0},
                           Row{"send failed", "PRUNE", true, -1, 0}}) {
        SCOPED_TRACE(row.name);
        if (row.failSend) {
            sim->failSend(129);
        }
        const size_t before = sim->requests().size();
        TestReply reply;
        std::memset(static_cast<void*>(&reply), 0x5A, sizeof(reply));
        reply.head.errorText = std::strcpy(new char[16], "caller's text");
        reply.extra = 12;
        TestReply copy;
        std::memcpy(static_cast<void*>(&copy), &reply, sizeof(reply));
        EXPECT_EQ(sendCallersReply(api, "reply", T_REPLY, reply, row.tag, false, 7, message, SessionLock::Take,
                                   CallersRecord::LeftAlone),
                  row.result);
        EXPECT_EQ(0, std::memcmp(&reply, &copy, sizeof(reply)));
        EXPECT_EQ(sim->requests().size(), before + row.sent);
        EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
        delete[] reply.head.errorText;
    }
    EXPECT_EQ(sim->last().as<TestReply>().head.errorCode, 7);
    EXPECT_EQ(sim->last().as<TestReply>().extra, 12);
}

}  // namespace
