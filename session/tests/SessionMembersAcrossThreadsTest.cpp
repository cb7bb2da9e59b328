// The session's members when threads share it: the event raised on a receive time-out, the retry decision
// from the failed call's own code, and which exchanges' failures an attach answers.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/EvEvent.h"
#include "session/KXMMExchange.h"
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

// A session whose first exchange attached connection 1, on which request 3 then goes out on a thread of its
// own: the service holds its receive (SharedService::holdReceiveOf) until failReceive() fails it. `result`
// and `text` are that exchange's result and last error text once it has ended.
class ReceiveHeldOnConnectionOne {
public:
    ReceiveHeldOnConnectionOne() {
        EXPECT_EQ(exchange(owner, 1, kStandard), 0);
        service.holdReceiveOf(3);
        m_thread = std::thread([this] {
            KXMMbase api(session);
            result = exchange(api, 3, kStandard);
            char buffer[2048];
            int code = 0;
            api.GetLastError(code, buffer, sizeof(buffer));
            text = buffer;
        });
        held = service.waitForHeldReceive();
    }
    ~ReceiveHeldOnConnectionOne() {
        if (m_thread.joinable()) {  // a test that stopped early
            failReceive(131);
        }
    }
    ReceiveHeldOnConnectionOne(const ReceiveHeldOnConnectionOne&) = delete;
    ReceiveHeldOnConnectionOne& operator=(const ReceiveHeldOnConnectionOne&) = delete;

    // Fails the held receive with the transport's `code` and waits for its exchange to end.
    void failReceive(unsigned long code) {
        service.failHeldReceive(code);
        m_thread.join();
    }

    SharedService service{{}};
    KXMMbase owner{KXMMPlatform::Client};
    MLMMessageInstance* const session = owner.getMLMMsgInstance();
    bool held = false;  // the receive was held
    int result = -1;
    std::string text;

private:
    std::thread m_thread;
};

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
    EXPECT_EQ(kxshared::linesReading("recreating kxsession object for error [130]"), kRounds)
        << "one re-creation for each send that failed with 130, none for a receive";
    EXPECT_EQ(kxshared::linesReading("recreating kxsession object for error [7]"), 0)
        << "a receive failing with 7 re-created the session";
    EXPECT_EQ(service.outstanding(), 0);
}

// An attach answers only the exchanges that failed before it ended. Here another thread's re-creation is
// refused and ends while a receive still waits; when that receive fails afterwards, it re-creates the
// connection itself, and its answer comes on the new one.
TEST_F(SessionMembersAcrossThreads, AnAttachThatEndedBeforeAFailureDoesNotAnswerIt) {
    ReceiveHeldOnConnectionOne waiting;
    ASSERT_TRUE(waiting.held);
    waiting.service.breakAll();
    waiting.service.refuseAttaches(true);
    EXPECT_EQ(exchange(waiting.owner, 5, kStandard), -1) << "this thread's re-creation is refused";
    waiting.service.refuseAttaches(false);
    const long asked = waiting.service.attachCalls();
    waiting.failReceive(131);
    EXPECT_EQ(waiting.result, 0) << waiting.text;
    EXPECT_EQ(waiting.service.attachCalls() - asked, 1) << "the waiting exchange's own re-creation";
    EXPECT_EQ(waiting.service.outstanding(), 0);
}

// Only an attach that took the connection out or put a new one in place answers an exchange's failure. One
// thread's receive fails on connection 1 after another thread put connection 2 in place, good or broken before
// the failure, while a third thread calls Init over and over, each putting nothing in place. The receive takes
// connection 2 when good and attaches its own when broken, whichever Init ended before its re-creation.
TEST_F(SessionMembersAcrossThreads, AnInitThatPutsNothingInPlaceAnswersNoExchangesFailure) {
    constexpr int kTrials = 20;  // an Init ends between a failure and its re-creation in most trials, not all
    for (const kxshared::InitPuttingNothingInPlace& init : kxshared::kInitsPuttingNothingInPlace) {
        for (const bool inPlaceBroke : {false, true}) {
            SCOPED_TRACE(std::string(init.name) + (inPlaceBroke ? ", connection 2 broken" : ", connection 2 good"));
            for (int trial = 0; trial < kTrials; ++trial) {
                kxResetProfile();
                init.machine(kxProfile());
                ReceiveHeldOnConnectionOne waiting;
                ASSERT_TRUE(waiting.held);
                SharedService& service = waiting.service;
                service.breakAll();
                ASSERT_EQ(exchange(waiting.owner, 5, kStandard), 0) << "connection 2 put in place";
                if (inPlaceBroke) {
                    service.breakAll();
                }
                const long asked = service.attachCalls();
                std::atomic<bool> done{false};
                std::atomic<int> inits{0};
                std::atomic<int> initsOtherwise{0};
                std::thread initing([&] {
                    while (!done) {
                        initsOtherwise += waiting.session->Init(init.type) != init.result;
                        ++inits;
                    }
                });
                while (inits == 0) {  // the Inits run before the failure and throughout its re-creation
                }
                waiting.failReceive(131);
                done = true;
                initing.join();
                EXPECT_EQ(waiting.result, 0) << "trial " << trial << ": " << waiting.text;
                EXPECT_EQ(service.attachCalls() - asked, inPlaceBroke ? 1 : 0) << "trial " << trial;
                EXPECT_EQ(waiting.session->isConnectionGood(), 1) << "trial " << trial;
                EXPECT_EQ(initsOtherwise, 0);
                EXPECT_EQ(service.outstanding(), 0);
            }
        }
    }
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
    EXPECT_EQ(
        kxshared::linesReading("MLMMessageInstance::GetResponseFromKXMLM - failed to allocate new kxsession object."),
        kThreads)
        << "one line for each failed exchange";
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
