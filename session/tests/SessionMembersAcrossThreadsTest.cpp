// The session's members other than its connection when threads share it: the event raised on a receive
// time-out, the retry decision, the release of a record after a failed re-creation, exceptions of the
// platform's release and disconnect, the re-creation mark, the order of disconnect and attach, and a failed
// re-creation answering every exchange that waited for it.

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/EvEvent.h"
#include "session/KXMMExchange.h"
#include "session/KXMMKeptReply.h"
#include "session/MMErrorCodes.h"
#include "session/tests/SharedService.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using kxshared::Faults;
using kxshared::SharedService;

// A second request/response pair whose answer is not a TestResp: the service can fail its receives apart.
struct MemberOtherResp {
    MMSResponseHdr hdr;
    int32_t values[12];
};
static_assert(sizeof(MemberOtherResp) != sizeof(TestResp), "the service tells the two answers apart by size");
constexpr MMMessage<TestReq> kMemberOtherReq{0x20000063};
constexpr MMMessage<MemberOtherResp> kMemberOtherResp{0x20000064};

int memberExchange(KXMMbase& api, int id, ExchangeOptions options = kStandard) {
    KXMMExchange ex(api, T_REQ, T_RESP, options);
    ex.req.id = id;
    return ex.run();
}

// Runs `work(thread index)` on `count` threads at once and waits for them.
template <class Work>
void onThreads(int count, Work work) {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back(work, i);
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

using SessionMembersAcrossThreads = KxTest;

TEST_F(SessionMembersAcrossThreads, ReceiveTimeOutsOnManyThreadsEachRaiseTheirOwnWholeEvent) {
    SharedService service({.everyReceiveTimesOut = true});
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    ASSERT_EQ(session->Init(KXMMPlatform::Client), 0);
    KxEventCapture::clear();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> failed{0};
    onThreads(kThreads, [&](int t) {
        KXMMbase api(session);
        for (int i = 0; i < kRounds; ++i) {
            failed += memberExchange(api, 1 + 2 * (t * kRounds + i)) != 0;
        }
    });
    EXPECT_EQ(failed, kThreads * kRounds);
    int whole = 0;
    int other = 0;
    for (const KxRaisedEvent& e : KxEventCapture::events()) {
        const bool isWhole = e.id == MM_EVENT_NO_RESPONSE && e.kind == KxRaisedEvent::Major &&
                             e.arguments == std::vector<std::string>{"cs01.example"};
        whole += isWhole;
        other += !isWhole;
    }
    EXPECT_EQ(whole, kThreads * kRounds) << "one no-response event per time-out, with the server host alone";
    EXPECT_EQ(other, 0) << "events with another's arguments, or none";
}

// One thread's sends fail once with 130 (which re-creates the session and sends again), while another
// thread's receives on the same connection fail with 7 (which does not): each decision is the failed call's.
TEST_F(SessionMembersAcrossThreads, TheRetryDecidesFromTheFailedCallsOwnCode) {
    SharedService service({.receiveFailureForOtherRecords = 7,
                           .faults = [](int id) { return Faults{.sendFailure = id % 2 == 1 ? 130ul : 0ul}; }});
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    constexpr int kRounds = 6000;
    std::atomic<int> resentFailed{0};
    std::atomic<int> receivesNotFailedAs7{0};
    onThreads(2, [&](int t) {
        KXMMbase api(session);
        for (int i = 0; i < kRounds; ++i) {
            if (t == 0) {
                resentFailed += memberExchange(api, 2 * i + 1) != 0;  // odd ids: answered, never refused
            } else {
                KXMMExchange ex(api, kMemberOtherReq, kMemberOtherResp);
                receivesNotFailedAs7 += ex.run() != -1;
            }
        }
    });
    EXPECT_EQ(resentFailed, 0) << "a send failing with 130 was not re-created and sent again";
    EXPECT_EQ(receivesNotFailedAs7, 0);
    int reCreatedFor130 = 0;
    int reCreatedOtherwise = 0;
    for (const KxLogLine& line : KxLogCapture::lines()) {
        if (line.text.starts_with("recreating kxsession object for error")) {
            reCreatedFor130 += line.text == "recreating kxsession object for error [130]";
            reCreatedOtherwise += line.text != "recreating kxsession object for error [130]";
        }
    }
    EXPECT_EQ(reCreatedFor130, kRounds) << "one re-creation for each send that failed with 130, none for a receive";
    EXPECT_EQ(reCreatedOtherwise, 0) << "a receive failing with 7 re-created the session";
    EXPECT_EQ(service.outstanding(), 0);
}

// A record goes back through the connection it came on, also when the session has none left: a failed
// re-creation (the central server's host unknown) leaves it without one.
TEST_F(SessionMembersAcrossThreads, ARecordGoesBackThroughItsConnectionAfterAFailedReCreation) {
    SharedService service({});
    KXMMbase api(KXMMPlatform::Client);
    auto loseTheConnection = [&] {
        service.breakAll();
        kxProfile().hubrinHostName.clear();  // the re-creation cannot even make a network object
        EXPECT_EQ(memberExchange(api, 3), -1);
        EXPECT_EQ(api.getMLMMsgInstance()->getSessionPtr(), nullptr);
        kxProfile().hubrinHostName = "cs01.example";
    };

    // A reply kept in the caller's record and released by the caller afterwards.
    TestResp kept;
    {
        KXMMExchange ex(api, T_REQ, T_RESP, kStandard, &kept);
        ex.req.id = 1;
        ASSERT_EQ(ex.run(), 0);
        ex.keep();
    }
    loseTheConnection();
    releaseKeptReply(api, kept, T_RESP, CentralServerReplies::NoneReceived);
    EXPECT_EQ(service.outstanding(), 0) << "the kept reply's release was lost";

    // An exchange's own release, with a failed re-creation between its receive and its end.
    {
        KXMMExchange ex(api, T_REQ, T_RESP);
        ex.req.id = 5;
        ASSERT_EQ(ex.run(), 0);
        loseTheConnection();
    }
    EXPECT_EQ(service.outstanding(), 0) << "the exchange's release was lost";
}

// A re-creation disconnects the connection it replaces before it attaches anew, unless something still
// holds it: then it goes with its last user.
TEST_F(SessionMembersAcrossThreads, AReCreationDisconnectsTheConnectionItReplacesFirst) {
    SharedService service({});
    KXMMbase api(KXMMPlatform::Client);
    ASSERT_EQ(memberExchange(api, 1), 0);
    service.breakAll();
    ASSERT_EQ(memberExchange(api, 3), 0);
    EXPECT_EQ(service.order(), (std::vector<std::string>{"attach 1", "disconnect 1", "attach 2"}));

    TestResp kept;
    {
        KXMMExchange ex(api, T_REQ, T_RESP, kStandard, &kept);
        ex.req.id = 5;
        ASSERT_EQ(ex.run(), 0);
        ex.keep();
    }
    service.breakAll();
    ASSERT_EQ(memberExchange(api, 7), 0);
    EXPECT_EQ(service.order().back(), "attach 3") << "a kept reply still holds connection 2";
    releaseKeptReply(api, kept, T_RESP, CentralServerReplies::NoneReceived);
    EXPECT_EQ(service.order().back(), "disconnect 2") << "it goes with the kept reply's release";
    EXPECT_EQ(service.outstanding(), 0);
}

TEST_F(SessionMembersAcrossThreads, AnExceptionFromTheReleaseOrDisconnectInADestructorIsLoggedAndDropped) {
    {
        SharedService service({.throwOnRelease = true});
        KXMMbase api(KXMMPlatform::Client);
        EXPECT_EQ(memberExchange(api, 1), 0);  // the exchange releases its record as it ends
        EXPECT_EQ(service.outstanding(), 0);
        EXPECT_TRUE(KxLogCapture::contains("FreeReceivedMessage threw [the platform's release failed in its own way]"));

        // Released by the caller's call, outside a destructor, it reaches the caller as every such exception.
        KXMMExchange ex(api, T_REQ, T_RESP);
        ex.req.id = 3;
        ASSERT_EQ(ex.run(), 0);
        EXPECT_THROW(ex.release(), std::runtime_error);
    }
    {
        SharedService service({.throwOnDisconnect = true});
        {
            KXMMbase api(KXMMPlatform::Client);
            ASSERT_EQ(memberExchange(api, 1), 0);
            service.breakAll();
            EXPECT_EQ(memberExchange(api, 3), 0);  // the re-creation lets the broken connection go
        }                                          // and the session's end its last one
        EXPECT_EQ(service.order(), (std::vector<std::string>{"attach 1", "disconnect 1", "attach 2", "disconnect 2"}));
        int logged = 0;
        for (const KxLogLine& line : KxLogCapture::lines()) {
            logged += line.text ==
                      "Disconnect threw [the platform's disconnect failed in its own way]; the "
                      "connection is deleted";
        }
        EXPECT_EQ(logged, 2);
    }
}

// On a cloud laptop Init defers the attach, but not while a re-creation attaches: an attach that throws
// must not leave the session marked as re-creating.
TEST_F(SessionMembersAcrossThreads, AnExceptionFromAReCreationsAttachClearsTheReCreationMark) {
    kxProfile().cloudLaptopClient = true;
    SharedService service({.throwOnAttach = true});
    KXMMbase api(KXMMPlatform::Client);
    EXPECT_THROW((void)memberExchange(api, 1), std::runtime_error);
    service.throwOnAttach(false);
    const long asked = service.attachCalls();
    EXPECT_EQ(api.getMLMMsgInstance()->Init(KXMMPlatform::Client), 0);
    EXPECT_EQ(service.attachCalls(), asked) << "Init attached where a cloud laptop defers";
    EXPECT_EQ(memberExchange(api, 3), 0) << "the next exchange re-creates the session";
}

// Eight threads' receives fail together on one connection; the first re-creation is refused. It answers all
// eight: no waiting thread attaches in its turn. The next exchange after them tries again.
TEST_F(SessionMembersAcrossThreads, AFailedReCreationAnswersEveryExchangeThatWaitedForIt) {
    SharedService service({});
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    ASSERT_EQ(memberExchange(owner, 1), 0);
    constexpr int kThreads = 8;
    service.holdReceives(kThreads, 130);
    service.refuseAttaches(true);
    const long asked = service.attachCalls();
    std::vector<int> codes(kThreads);
    std::vector<std::string> texts(kThreads);
    onThreads(kThreads, [&](int t) {
        KXMMbase api(session);
        EXPECT_EQ(memberExchange(api, 3 + 2 * t), -1);
        codes[t] = lastError(api, &texts[t]);
    });
    EXPECT_EQ(service.attachCalls() - asked, 1) << "each waiting exchange attached in its turn";
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        // Every exchange had cleared the error before the receives failed: each pair read is a failure's.
        EXPECT_EQ(codes[t], MM_ERR_RECEIVE);
        EXPECT_EQ(texts[t], MM_ERR_RECONNECT_TEXT);
    }
    service.refuseAttaches(false);
    EXPECT_EQ(memberExchange(owner, 21), 0);
    EXPECT_EQ(service.attachCalls() - asked, 2);
    EXPECT_EQ(service.outstanding(), 0);
}

}  // namespace
