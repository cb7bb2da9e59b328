// The session's members when threads share it: the event raised on a receive time-out, the retry decision
// and the transport's code it reads, the release of a record after a failed re-creation, kept replies and
// the connections they came on, exceptions of the platform's release and disconnect, the re-creation mark,
// the order of disconnect and attach, and which exchanges an attach answers.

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

using kxshared::exchange;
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
            failed += exchange(api, 1 + 2 * (t * kRounds + i), kStandard) != 0;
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
                resentFailed += exchange(api, 2 * i + 1, kStandard) != 0;  // odd ids: answered, never refused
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

// A record is given back also when the session has no connection left: a failed re-creation (the central
// server's host unknown) leaves it without one. A kept reply goes back through the last object made, an
// exchange's own record through the connection it came on.
TEST_F(SessionMembersAcrossThreads, ARecordIsGivenBackAfterAFailedReCreation) {
    SharedService service({});
    KXMMbase api(KXMMPlatform::Client);
    auto loseTheConnection = [&] {
        service.breakAll();
        kxProfile().hubrinHostName.clear();  // the re-creation cannot even make a network object
        EXPECT_EQ(exchange(api, 3, kStandard), -1);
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

// A re-creation disconnects the connection it replaces before it attaches anew, also while the caller keeps
// replies that came on it: a kept reply holds no connection. It is given back once whatever happened since
// and however the caller hands it back (through a copy of its record, through another session's object),
// and any number of kept replies across as many re-creations leave one connection attached.
TEST_F(SessionMembersAcrossThreads, AReCreationDisconnectsFirstAndAKeptReplyHoldsNoConnection) {
    SharedService service({});
    KXMMbase api(KXMMPlatform::Client);
    auto keep = [](KXMMbase& on, TestResp& record, int id) {
        KXMMExchange ex(on, T_REQ, T_RESP, kStandard, &record);
        ex.req.id = id;  // odd: answered, never refused
        EXPECT_EQ(ex.run(), 0);
        ex.keep();
    };
    auto reCreate = [&](int id) {
        service.breakAll();
        EXPECT_EQ(exchange(api, id, kStandard), 0);
    };
    TestResp kept;
    keep(api, kept, 1);
    reCreate(3);
    EXPECT_EQ(service.order(), (std::vector<std::string>{"attach 1", "disconnect 1", "attach 2"}));

    TestResp copy = kept;  // the caller hands the reply back through a copy of its record
    releaseKeptReply(api, copy, T_RESP, CentralServerReplies::NoneReceived);
    KXMMbase other(KXMMPlatform::Client);  // another session, attached to the same service
    TestResp keptOnOther;
    keep(api, keptOnOther, 5);
    ASSERT_EQ(exchange(other, 7, kStandard), 0);
    releaseKeptReply(other, keptOnOther, T_RESP, CentralServerReplies::NoneReceived);
    EXPECT_EQ(service.outstanding(), 0);
    reCreate(9);
    EXPECT_EQ(service.attachedNow(), 2) << "one connection of each session";

    constexpr int kKept = 500;
    std::vector<TestResp> many(kKept);
    for (int i = 0; i < kKept; ++i) {
        keep(api, many[i], 11 + 4 * i);
        reCreate(13 + 4 * i);
    }
    EXPECT_EQ(service.attachedNow(), 2);
    for (TestResp& reply : many) {
        releaseKeptReply(api, reply, T_RESP, CentralServerReplies::NoneReceived);
    }
    EXPECT_EQ(service.outstanding(), 0) << "every kept reply given back once";
}

// An attach answers only the exchanges that failed before it ended. Here another thread's re-creation is
// refused and ends while a receive still waits; when that receive fails afterwards, it re-creates the
// connection itself, and its answer comes on the new one.
TEST_F(SessionMembersAcrossThreads, AnAttachThatEndedBeforeAFailureDoesNotAnswerIt) {
    SharedService service({});
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    ASSERT_EQ(exchange(owner, 1, kStandard), 0);
    service.holdReceiveOf(3);
    int waited = -1;
    std::string waitedText;
    std::thread waiting([&] {
        KXMMbase api(session);
        waited = exchange(api, 3, kStandard);
        (void)lastError(api, &waitedText);
    });
    ASSERT_TRUE(service.waitForHeldReceive());
    service.breakAll();
    service.refuseAttaches(true);
    EXPECT_EQ(exchange(owner, 5, kStandard), -1) << "this thread's re-creation is refused";
    service.refuseAttaches(false);
    const long asked = service.attachCalls();
    service.failHeldReceive(131);
    waiting.join();
    EXPECT_EQ(waited, 0) << waitedText;
    EXPECT_EQ(service.attachCalls() - asked, 1) << "the waiting exchange's own re-creation";
    EXPECT_EQ(service.outstanding(), 0);
}

// The retry rule reads the transport's code whole: one that only looks like 130 or 131 in its low 32 bits
// re-creates nothing.
TEST_F(SessionMembersAcrossThreads, TheRetryRuleReadsTheTransportsCodeWhole) {
    const struct {
        const char* name;
        Faults faults;
        int code;
        const char* text;
    } rows[] = {
        {"send", Faults{.sendFailure = 0x100000082ul}, MM_ERR_SEND, MM_ERR_SEND_TEXT},
        {"receive", Faults{.receiveFailure = 0x100000083ul}, MM_ERR_RECEIVE, MM_ERR_RECEIVE_TEXT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KxLogCapture::clear();
        SharedService service({.faults = [&](int) { return row.faults; }});
        KXMMbase api(KXMMPlatform::Client);
        EXPECT_EQ(exchange(api, 1, kStandard), -1);
        std::string text;
        EXPECT_EQ(lastError(api, &text), row.code);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(service.attachCalls(), 1);
        EXPECT_FALSE(KxLogCapture::contains("recreating kxsession object"));
        EXPECT_EQ(service.outstanding(), 0);
    }
}

TEST_F(SessionMembersAcrossThreads, AnExceptionFromTheReleaseOrDisconnectInADestructorIsLoggedAndDropped) {
    {
        SharedService service({.throwOnRelease = true});
        KXMMbase api(KXMMPlatform::Client);
        EXPECT_EQ(exchange(api, 1, kStandard), 0);  // the exchange releases its record as it ends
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
            ASSERT_EQ(exchange(api, 1, kStandard), 0);
            service.breakAll();
            EXPECT_EQ(exchange(api, 3, kStandard), 0);  // the re-creation lets the broken connection go
        }                                               // and the session's end its last one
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
    EXPECT_THROW((void)exchange(api, 1, kStandard), std::runtime_error);
    service.throwOnAttach(false);
    const long asked = service.attachCalls();
    EXPECT_EQ(api.getMLMMsgInstance()->Init(KXMMPlatform::Client), 0);
    EXPECT_EQ(service.attachCalls(), asked) << "Init attached where a cloud laptop defers";
    EXPECT_EQ(exchange(api, 3, kStandard), 0) << "the next exchange re-creates the session";
}

// Eight threads' receives fail together on one connection; the first re-creation is refused. It answers the
// exchanges that failed before it ended, and those after it try their own, refused too: each of the eight
// ends as its own failed re-creation would have ended it, with its error and its log line. The next
// exchange after them tries again.
TEST_F(SessionMembersAcrossThreads, AFailedReCreationAnswersEachExchangeAsItsOwn) {
    SharedService service({});
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    ASSERT_EQ(exchange(owner, 1, kStandard), 0);
    constexpr int kThreads = 8;
    service.holdReceives(kThreads, 130);
    service.refuseAttaches(true);
    const long asked = service.attachCalls();
    std::vector<int> codes(kThreads);
    std::vector<std::string> texts(kThreads);
    onThreads(kThreads, [&](int t) {
        KXMMbase api(session);
        EXPECT_EQ(exchange(api, 3 + 2 * t, kStandard), -1);
        codes[t] = lastError(api, &texts[t]);
    });
    const long attached = service.attachCalls() - asked;
    EXPECT_GE(attached, 1);
    EXPECT_LE(attached, kThreads);
    int logged = 0;
    for (const KxLogLine& line : KxLogCapture::lines()) {
        logged += line.text == "MLMMessageInstance::GetResponseFromKXMLM - failed to allocate new kxsession object.";
    }
    EXPECT_EQ(logged, kThreads) << "one line for each failed exchange";
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        // Every exchange had cleared the error before the receives failed: each pair read is a failure's.
        EXPECT_EQ(codes[t], MM_ERR_RECEIVE);
        EXPECT_EQ(texts[t], MM_ERR_RECONNECT_TEXT);
    }
    service.refuseAttaches(false);
    EXPECT_EQ(exchange(owner, 21, kStandard), 0);
    EXPECT_EQ(service.attachCalls() - asked, attached + 1);
    EXPECT_EQ(service.outstanding(), 0);
}

}  // namespace
