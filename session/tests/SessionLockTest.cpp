// The session lock held for a scope, and the XML request header fetched as the platform expects.

#include <string>
#include <vector>

#include "platform/CNMessageBase.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMXml.h"
#include "sim/testing/KxTestFixture.h"

namespace {

constexpr unsigned long kRequestTag = 0x0a000040;
constexpr unsigned long kReplyTag = 0x0a000041;

class ScopedSessionLock : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        sim->answerXml(kRequestTag, [](const CNMessageBase&) { return new CNMessageBase(10, 0x41); });
        // Whether the lock was held when a reply of the answered tag was deleted, one entry per reply.
        CNMessageBase::observeDestruction([this](const CNMessageBase& m) {
            if (m.getTagID() == kReplyTag && m.getNamespace() == 10) {
                replyDeletedUnderLock.push_back(api.getMLMMsgInstance()->isSessionLocked());
            }
        });
    }
    void TearDown() override {
        CNMessageBase::clearTestRecords();
        KxTest::TearDown();
    }
    // One XML exchange whose reply lives in `reply`; the lock placed as the test says.
    int exchange(KXMMXmlReply& reply) {
        CNMessageBase request(10, 0x40);
        return xmlExchange(api, request, reply, kReplyTag, SessionLock::None);
    }
    bool locked() const { return api.getMLMMsgInstance()->isSessionLocked(); }

    KXMMbase api{KXMMPlatform::Client};
    std::vector<bool> replyDeletedUnderLock;
};

TEST_F(ScopedSessionLock, DeclaredBeforeTheReplyItOutlivesIt) {
    {
        KXMMSessionLock lock(api);
        KXMMXmlReply reply;
        ASSERT_EQ(exchange(reply), 0);
        EXPECT_TRUE(sim->last().lockHeld);
        EXPECT_TRUE(locked());
    }
    EXPECT_EQ(replyDeletedUnderLock, std::vector<bool>{true});
    EXPECT_FALSE(locked());
}

TEST_F(ScopedSessionLock, DeclaredAfterTheReplyItIsReleasedFirst) {
    {
        KXMMXmlReply reply;
        KXMMSessionLock lock(api);
        ASSERT_EQ(exchange(reply), 0);
    }
    EXPECT_EQ(replyDeletedUnderLock, std::vector<bool>{false});
    EXPECT_FALSE(locked());
}

TEST_F(ScopedSessionLock, ReleasedOnceOnAnEarlyReturn) {
    // A failed exchange returns early: the lock goes once (the fixture fails on a second release).
    auto failing = [this] {
        KXMMSessionLock lock(api);
        KXMMXmlReply reply;
        sim->failSend(129);
        if (exchange(reply) != 0) {
            return -1;
        }
        return 0;
    };
    EXPECT_EQ(failing(), -1);
    EXPECT_FALSE(locked());
    // The session is free for the next holder.
    KXMMSessionLock again(api);
    EXPECT_TRUE(locked());
}

TEST_F(ScopedSessionLock, WithoutASessionNothingIsHeld) {
    const int before = MDLock::heldCount();
    {
        KXMMSessionLock lock(static_cast<MLMMessageInstance*>(nullptr));
        EXPECT_EQ(MDLock::heldCount(), before);
    }
    EXPECT_EQ(MDLock::heldCount(), before);
}

// ---- the XML request header ----

TEST_F(ScopedSessionLock, TheRequestHeaderIsFetchedCreatingItWithTheHeaderClass) {
    CNMessageBase request(10, 0x40);
    ASSERT_TRUE(api.getMLMMsgInstance()->FillXMLRequestHeaderOf(request, kRequestTag));
    const std::vector<CNMessageBase::AccessorCall>& calls = CNMessageBase::accessorCalls();
    ASSERT_EQ(calls.size(), 1u);
    const CNMessageBase::AccessorCall& c = calls[0];
    EXPECT_TRUE(c.create);
    EXPECT_TRUE(c.flag);
    EXPECT_EQ(c.index, 1);
    EXPECT_EQ(c.tag, 1);
    EXPECT_EQ(c.msgTag, kRequestTag);
    EXPECT_EQ(c.fieldId, 0x659fcu);
    EXPECT_EQ(c.nameSpace, 10);
    EXPECT_EQ(c.messageNumber, 41);
    // The header was created and stamped.
    EXPECT_TRUE(request.hasField(kRequestTag, 0x659fc));
}

}  // namespace
