// The XML step every XML operation runs: the reply it owns, the lock and the central-server short cut it
// takes from the exchange options, and what a failed run leaves.

#include <string>

#include "session/KXMMXml.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

constexpr unsigned long kStepReqTag = 0x0a000050;
constexpr unsigned long kStepReplyTag = 0x0a000051;
constexpr XmlField kStepValue{kStepReplyTag, 1, 1, 0x100};
constexpr XmlField kStepCode{kStepReplyTag, 2, 2, 0x200};
constexpr XmlField kStepText{kStepReplyTag, 3, 3, 0x300};

class XmlStep : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        // The handler reads the fixture's members when a request arrives, so a test changes the
        // next answer by assigning them, without registering again.
        sim->answerXml(kStepReqTag, [this](const CNMessageBase&) -> CNMessageBase* {
            CNMessageBase* reply = new CNMessageBase(10, replyNumber);
            writeInt64(*reply, kStepValue, 77);
            writeInt64(*reply, kStepCode, answerCode);
            writeText(*reply, kStepText, answerText);
            return reply;
        });
    }
    CNMessageBase request{10, 0x50};
    // With class 10 this number makes the tag 0x0a000051, the one the exchanges expect. Setting
    // 0x52 makes the service answer with a different tag.
    int replyNumber = 0x51;
    long long answerCode = 0;
    std::string answerText;
    KXMMbase api{KXMMPlatform::Client};
};

TEST_F(XmlStep, ASuccessfulRunAlwaysHasItsReplyAndAFailedOneReadsAsEmpty) {
    struct Case {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&, int& replyNumber)> inject;
        int lastError;  // 0: the run succeeds
    };
    // The last error tells the failures apart: 654 for a reply with another tag, 652 for a failed
    // receive and 651 for a failed send. In each of them run() returns -1.
    const Case cases[] = {
        {"answered", [](kxsim::SimService&, int&) {}, 0},
        {"another tag", [](kxsim::SimService&, int& number) { number = 0x52; }, 654},
        {"receive failed twice", [](kxsim::SimService& s, int&) { s.failReceive(130, 2); }, 652},
        {"send failed twice", [](kxsim::SimService& s, int&) { s.failSend(131, 2); }, 651},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxLogCapture::clear();
        // Restored for each case, since the "another tag" case leaves 0x52 behind in the fixture.
        replyNumber = 0x51;
        c.inject(*sim, replyNumber);
        KXMMXmlExchange ex(api, request, kStepReplyTag);
        const int result = ex.run();
        if (c.lastError == 0) {
            ASSERT_EQ(result, 0);
            EXPECT_EQ(readInt64(ex.reply(), kStepValue), 77);
            continue;
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(readInt64(ex.reply(), kStepValue), 0) << "a failed run's reply reads as empty";
        EXPECT_EQ(lastError(api), c.lastError);
    }
}

TEST_F(XmlStep, TheCentralServerShortCutSendsNothing) {
    struct Case {
        const char* name;
        bool central;
        XmlOptions options;
        int result;
        bool sent;
    };
    // The short cut needs both the option and a central server; with either one lacking, the
    // request is sent. failingOnShortCut() changes only the result, from 0 to -1, and still
    // nothing is sent.
    const Case cases[] = {
        {"short cut on a central server", true, kShortCut, 0, false},
        {"short cut that fails", true, kShortCut.failingOnShortCut(), -1, false},
        {"no short cut on a central server", true, kStandard, 0, true},
        {"short cut on a client", false, kShortCut, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned for both platforms because the profile outlives the iteration: the client row
        // follows three central-server rows.
        kxProfile().platformType = c.central ? KXMMPlatform::CentralServer : KXMMPlatform::Client;
        KXMMbase on(c.central ? KXMMPlatform::CentralServer : KXMMPlatform::Client);
        // The service counts requests over the whole test, so each case compares against the count
        // before its own run.
        const size_t before = sim->count(kStepReqTag);
        KXMMXmlExchange ex(on, request, kStepReplyTag, c.options);
        // Asked before run(), so the decision is already made once the exchange has been
        // constructed.
        EXPECT_EQ(ex.shortCutTaken(), !c.sent);
        EXPECT_EQ(ex.run(), c.result);
        EXPECT_EQ(sim->count(kStepReqTag) - before, c.sent ? 1u : 0u);
        // Without a reply received, the reply reads as empty (zeros, no text, no answer error).
        EXPECT_EQ(readInt64(ex.reply(), kStepValue), c.sent ? 77 : 0);
        if (!c.sent) {
            EXPECT_EQ(readText(ex.reply(), kStepText), "");
            EXPECT_EQ(readInt64(ex.reply(), kStepCode), 0);
            EXPECT_STREQ(readTextInPlace(ex.reply(), kStepText), "");
            EXPECT_EQ(ex.takeReply(), nullptr) << "nothing to hand over";
        }
    }
}

// With kLocked the session is locked while the request is at the service and free again after
// run(). The default options take no lock.
TEST_F(XmlStep, TheLockIsTakenOrReleasedAsTheOptionsSay) {
    {
        KXMMXmlExchange ex(api, request, kStepReplyTag, kLocked);
        ASSERT_EQ(ex.run(), 0);
        EXPECT_TRUE(sim->last().lockHeld);
        EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
    }
    {
        KXMMXmlExchange ex(api, request, kStepReplyTag);
        ASSERT_EQ(ex.run(), 0);
        EXPECT_FALSE(sim->last().lockHeld);
    }
    // A lock the caller took for the exchange is released on the short cut as well.
    onCentralServer();
    KXMMbase central(KXMMPlatform::CentralServer);
    // ReleaseOnly leaves the locking to the caller, so the session must be locked before run(),
    // which then gives the lock back even though nothing is sent.
    central.getMLMMsgInstance()->lockSession();
    KXMMXmlExchange ex(central, request, kStepReplyTag, kShortCut.locked(SessionLock::ReleaseOnly));
    EXPECT_EQ(ex.run(), 0);
    EXPECT_FALSE(central.getMLMMsgInstance()->isSessionLocked()) << "the caller's lock is released";
}

// takeReply() passes ownership out of the exchange. The inner scope destroys the exchange first,
// so reading 77 afterwards shows that the reply outlives it, and the caller's delete is then the
// one that frees it.
TEST_F(XmlStep, AReplyHandedOverIsTheCallersToDelete) {
    CNMessageBase* taken = nullptr;
    {
        KXMMXmlExchange ex(api, request, kStepReplyTag);
        ASSERT_EQ(ex.run(), 0);
        taken = ex.takeReply();
    }
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(readInt64(*taken, kStepValue), 77);
    delete taken;
}

}  // namespace
