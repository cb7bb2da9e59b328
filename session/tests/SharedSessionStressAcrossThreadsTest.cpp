// Several threads on one session, mixing every shape of exchange (unlocked and self-locking XDR exchanges,
// a one-way notice, a kept reply released on another thread, an XML exchange) while the service times out,
// fails sends and receives, breaks connections and refuses every second re-creation, and another thread
// aborts, checks the connection and reads the last error throughout. A bounded number of operations; run
// under the sanitizers, where a member that two threads reach unguarded shows.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CNMessageBase.h"
#include "platform/EvEvent.h"
#include "session/KXMMExchange.h"
#include "session/KXMMKeptReply.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMXml.h"
#include "session/tests/SharedService.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using kxshared::Faults;
using kxshared::SharedService;

// What goes wrong with each request, by its id; most go through.
Faults stressFaults(int id) {
    Faults f;
    f.timesOut = id % 7 == 0;
    f.sendFailure = id % 11 == 0 ? 130 : id % 13 == 0 ? 129 : 0;
    f.receiveFailure = id % 17 == 0 ? 130 : id % 19 == 0 ? 7 : 0;
    f.breaksAfterAnswer = id % 5 == 0;
    return f;
}

// Replies kept by one thread and released by another.
class KeptQueue {
public:
    void push(std::unique_ptr<TestResp> reply) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_replies.push_back(std::move(reply));
    }
    std::unique_ptr<TestResp> pop() {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_replies.empty()) {
            return nullptr;
        }
        std::unique_ptr<TestResp> reply = std::move(m_replies.front());
        m_replies.pop_front();
        return reply;
    }

private:
    std::mutex m_mutex;
    std::deque<std::unique_ptr<TestResp>> m_replies;
};

using SharedSessionStress = KxTest;

TEST_F(SharedSessionStress, EveryShapeOnSeveralThreadsWithEveryFault) {
    SharedService service({.refuseEverySecondAttach = true, .xmlTimeOutEvery = 5, .faults = stressFaults});
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    KxEventCapture::clear();
    // Debug lines dropped unformatted, as in production: each kept line passes through the log's one mutex,
    // which would order the threads' steps and hide from the sanitizer what they share unguarded.
    EvDebug::setLevel(-1);
    constexpr int kWorkers = 4;
    constexpr int kOperations = 600;
    KeptQueue kept;
    std::atomic<int> workersRunning{kWorkers};
    std::atomic<int> keptReplies{0};

    auto worker = [&](int t) {
        KXMMbase api(session);
        for (int i = 0; i < kOperations; ++i) {
            const int id = 1 + t * 100000 + i;
            switch (i % 6) {
                case 0:
                case 1: {  // unlocked, then self-locking
                    KXMMExchange ex(api, T_REQ, T_RESP, i % 6 == 0 ? kStandard : kLocked);
                    ex.req.id = id;
                    (void)ex.run();  // refused, failed or not: the session's state is what is looked at
                    break;
                }
                case 2: {
                    KXMMOneWay notice(api, T_NOTICE, i % 12 == 2 ? SessionLock::Take : SessionLock::None);
                    notice.stamp();
                    notice.rec.state = id;
                    (void)notice.send();
                    break;
                }
                case 3: {  // a reply the caller keeps, handed to the releasing thread
                    auto reply = std::make_unique<TestResp>();
                    KXMMExchange ex(api, T_REQ, T_RESP, kStandard, reply.get());
                    ex.req.id = id | 1;  // an odd id: the service does not refuse it
                    if (ex.keepIfSucceeded(ex.run()) == 0) {
                        ++keptReplies;
                        kept.push(std::move(reply));
                    }
                    break;
                }
                default: {
                    CNMessageBase request(10, 0x44);
                    KXMMXmlReply reply;
                    (void)xmlExchange(api, request, reply, 0x0a000045,
                                      i % 12 == 4 ? SessionLock::Take : SessionLock::None);
                    break;
                }
            }
        }
        --workersRunning;
    };
    std::thread releaser([&] {
        KXMMbase api(session);
        for (;;) {
            const bool last = workersRunning == 0;
            while (std::unique_ptr<TestResp> reply = kept.pop()) {
                releaseKeptReply(api, *reply, T_RESP, CentralServerReplies::NoneReceived);
            }
            if (last) {
                break;
            }
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t) {
        workers.emplace_back(worker, t);
    }
    const std::vector<std::string> torn = kxshared::tornPairsWhile(owner, workersRunning, [&] {
        session->abort();
        (void)session->isConnectionGood();
    });
    for (std::thread& w : workers) {
        w.join();
    }
    releaser.join();

    EXPECT_TRUE(torn.empty()) << "a code read with another's text: " << torn.front();
    EXPECT_GT(keptReplies, 0);
    EXPECT_EQ(service.outstanding(), 0) << "every received record released once, kept ones included";
    EXPECT_GT(service.attachCalls(), service.attaches()) << "re-creations were refused";
    int noResponse = 0;
    int otherEvents = 0;
    for (const KxRaisedEvent& e : KxEventCapture::events()) {
        if (e.id == MM_EVENT_NO_RESPONSE) {
            ++noResponse;
            EXPECT_EQ(e.arguments, std::vector<std::string>{"cs01.example"});
        } else {
            ++otherEvents;
        }
    }
    EXPECT_GT(noResponse, 0) << "receives timed out";
    EXPECT_EQ(otherEvents, 0);
}

}  // namespace
