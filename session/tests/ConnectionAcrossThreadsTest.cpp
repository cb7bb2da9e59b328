// The connection object when threads share a session: exchanges on several threads, locked or not,
// re-create it while others abort it, ask after it or read the last error; threads' first exchanges on a
// fresh session meet; an attach hangs while another thread aborts. Run under the sanitizer builds too: a
// use of an object that another thread's re-creation deleted shows there.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "session/KXMMExchange.h"
#include "session/tests/SharedService.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using kxshared::exchange;
using kxshared::SharedService;

using ConnectionAcrossThreads = KxTest;

TEST_F(ConnectionAcrossThreads, AbortAndTheConnectionCheckMeetReCreationsCleanly) {
    SharedService service({.breakAfterSend = true});
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    ASSERT_EQ(exchange(owner, 1, kLocked), 0);  // so that the first abort meets a connection
    std::atomic<bool> checking{false};
    std::atomic<bool> done{false};
    std::thread exchanges([&] {
        KXMMbase api(session);
        while (!checking) {  // the checks run from before the first exchange to after the last
        }
        for (int id = 2; id <= 2000; ++id) {
            (void)exchange(api, id, kLocked);  // refused or not: only the session's state is looked at
        }
        done = true;
    });
    while (!done) {
        session->abort();
        (void)session->isConnectionGood();  // good or not: what matters is that the object is alive
        checking = true;
    }
    exchanges.join();
    EXPECT_GT(service.aborts(), 0);
    EXPECT_GT(service.attaches(), 1000) << "each exchange re-created the connection";
    EXPECT_EQ(service.outstanding(), 0) << "every received record released once";
}

// Two threads exchange on one session while every send breaks its connection, so that nearly every
// exchange re-creates it under the other's: both without the lock (as most operations run), or one taking
// the lock for each exchange (as a self-locking operation does). The answers are never refused, so that
// one thread taking the other's answer on a shared connection still succeeds.
TEST_F(ConnectionAcrossThreads, ExchangesOnTwoThreadsWhileEverySendBreaksItsConnection) {
    struct Case {
        const char* name;
        ExchangeOptions second;
    };
    for (const Case& c : {Case{"two unlocked", kStandard}, Case{"one self-locking, one unlocked", kLocked}}) {
        SCOPED_TRACE(c.name);
        SharedService service({.breakAfterSend = true});
        KXMMbase owner(KXMMPlatform::Client);
        MLMMessageInstance* session = owner.getMLMMsgInstance();
        constexpr int kRounds = 1500;
        std::atomic<int> failed{0};
        auto work = [&](ExchangeOptions options, int firstId) {
            KXMMbase api(session);
            for (int id = firstId; id < firstId + 2 * kRounds; id += 2) {  // odd ids: never refused
                failed += exchange(api, id, options) != 0;
            }
        };
        std::thread one(work, kStandard, 1);
        std::thread two(work, c.second, 100001);
        one.join();
        two.join();
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(service.unanswered(), 0) << "a receive looked for its answer on another connection";
        EXPECT_GT(service.attaches(), kRounds) << "the connections were re-created";
        EXPECT_EQ(service.outstanding(), 0) << "every received record released once";
    }
}

// When every exchange on the session takes its lock, each answer is the one to its own request: the service
// answers a test request with its id.
TEST_F(ConnectionAcrossThreads, WhenEveryExchangeTakesTheLockEachGetsItsOwnAnswer) {
    SharedService service({});
    KXMMbase owner(KXMMPlatform::Client);
    constexpr int kRounds = 2000;
    std::atomic<int> notItsOwn{0};
    auto work = [&](int firstId) {
        KXMMbase api(owner.getMLMMsgInstance());
        for (int id = firstId; id < firstId + 2 * kRounds; id += 2) {  // odd ids: never refused
            KXMMExchange ex(api, T_REQ, T_RESP, kLocked);
            ex.req.id = id;
            notItsOwn += ex.run() != 0 || ex.resp.value != id;
        }
    };
    std::thread one(work, 1);
    std::thread two(work, 100001);
    one.join();
    two.join();
    EXPECT_EQ(notItsOwn, 0);
    EXPECT_EQ(service.outstanding(), 0);
}

TEST_F(ConnectionAcrossThreads, TwoThreadsFirstExchangesOnAFreshSessionAttachOnce) {
    constexpr int kSessions = 1000;
    int attachedMoreThanOnce = 0;
    int failedExchanges = 0;
    for (int round = 0; round < kSessions; ++round) {
        SharedService service({});
        KXMMbase owner(KXMMPlatform::Client);
        std::atomic<int> ready{0};
        int results[2] = {-1, -1};
        auto first = [&](int i) {
            KXMMbase api(owner.getMLMMsgInstance());
            ++ready;
            while (ready < 2) {  // both exchanges start together
            }
            results[i] = exchange(api, 2 * round + 1, kStandard);  // odd ids: answered without a refusal
        };
        std::thread one(first, 0);
        std::thread two(first, 1);
        one.join();
        two.join();
        attachedMoreThanOnce += service.attaches() != 1;
        failedExchanges += (results[0] != 0) + (results[1] != 0);
        EXPECT_EQ(service.outstanding(), 0);
    }
    EXPECT_EQ(attachedMoreThanOnce, 0) << "of " << kSessions << " fresh sessions";
    EXPECT_EQ(failedExchanges, 0);
}

TEST_F(ConnectionAcrossThreads, AbortAndTheConnectionCheckAnswerWhileAnotherThreadAttaches) {
    SharedService service({});
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    ASSERT_EQ(exchange(owner, 1, kLocked), 0);
    service.breakAll();
    service.holdAttaches();
    int reCreated = -1;
    std::thread reCreating([&] {
        KXMMbase api(session);
        reCreated = exchange(api, 3, kLocked);  // finds its connection bad and attaches anew
    });
    ASSERT_TRUE(service.waitForHeldAttach());
    session->abort();
    const int good = session->isConnectionGood();
    const bool stillAttaching = service.attachHeld();
    service.releaseAttaches();
    reCreating.join();
    EXPECT_TRUE(stillAttaching) << "abort() or isConnectionGood() waited for the attach";
    EXPECT_EQ(good, 0) << "while a re-creation attaches, no connection is in place";
    EXPECT_EQ(service.aborts(), 0) << "the broken connection was disconnected before the attach";
    EXPECT_EQ(reCreated, 0);
    EXPECT_EQ(session->isConnectionGood(), 1);
    EXPECT_EQ(service.outstanding(), 0);
}

TEST_F(ConnectionAcrossThreads, AFailedReCreationLeavesItsCodeWithItsOwnText) {
    // Two threads exchange over connections that break after each answer, every second re-attach
    // refused; a third reads the last error throughout. Each pair read is one exchange's.
    SharedService service({.breakAfterAnswer = true, .refuseEverySecondAttach = true});
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    std::atomic<int> running{2};
    auto work = [&](int first) {
        KXMMbase api(session);
        for (int id = first; id < first + 3000; ++id) {
            (void)exchange(api, id, kLocked);
        }
        --running;
    };
    std::thread one(work, 1);
    std::thread two(work, 100001);
    const std::vector<std::string> torn = kxshared::tornPairsWhile(owner, running, [] {});
    one.join();
    two.join();
    EXPECT_TRUE(torn.empty()) << "a code read with another exchange's text: " << torn.front();
    EXPECT_GT(service.attaches(), 100);
    EXPECT_EQ(service.outstanding(), 0) << "every received record released once";
    EXPECT_TRUE(
        KxLogCapture::contains("MLMMessageInstance::GetResponseFromKXMLM - failed to allocate new kxsession object."))
        << "re-creations failed";
}

}  // namespace
