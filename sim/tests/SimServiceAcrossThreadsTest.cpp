// One simulated service serving several threads at once, as a user's program runs them: each thread with
// a session of its own, or all of them on one session under its lock, calling operations of two folders.
// Every answer must be the one its own request asked for, and every received record released once.

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/KXMMConfig.h"
#include "devices/KXMMDeviceInfo.h"
#include "platform/EvDebug.h"
#include "session/KXMMExchange.h"
#include "session/KXMMSessionLock.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/KxTestFixture.h"

namespace {

constexpr int kServiceThreads = 4;  // even threads read the time-outs, odd ones the device list
constexpr int kServiceCallsEach = 300;

int errorOf(KXMMbase& api) {
    int code = 0;
    api.GetErrorCode(code);
    return code;
}

// One call of the thread's own kind; empty when its answer is the one scripted below, else what was wrong.
std::string timeoutsCall(KXMMconfig& config) {
    MMtimeouts* list = nullptr;
    int count = 0;
    const int result = config.getTimeouts(&list, count);
    std::string wrong;
    if (result != 0 || count != 1 || list == nullptr) {
        wrong = "getTimeouts: " + std::to_string(result) + ", " + std::to_string(count) + " entries, error " +
                std::to_string(errorOf(config));
    } else if (list[0].key != 7 || list[0].minutes[3] != 60) {
        wrong = "getTimeouts: entry " + std::to_string(list[0].key) + " of " + std::to_string(list[0].minutes[3]);
    }
    config.deleteTimeouts(list);
    return wrong;
}

std::string deviceListCall(KXMMDeviceInfo& devices) {
    MMDeviceInfo* list = nullptr;
    int count = 0;
    const int result = devices.getDeviceList(list, count);
    std::string wrong;
    if (result != 0 || count != 1 || list == nullptr) {
        wrong = "getDeviceList: " + std::to_string(result) + ", " + std::to_string(count) + " entries, error " +
                std::to_string(errorOf(devices));
    } else if (list[0].deviceId != 31 || list[0].controllers.count != 1 || list[0].controllers.items[0].value1 != 32) {
        wrong = "getDeviceList: device " + std::to_string(list[0].deviceId);
    }
    devices.freeDeviceList(list, count);
    return wrong;
}

// A request of one thread's own type, answered with the thread's number.
struct ThreadReq {
    MMSRequestHdr hdr;
    int32_t thread;
};
struct ThreadResp {
    MMSResponseHdr hdr;
    int32_t thread;
};
constexpr unsigned long kThreadReqBase = 0x20000201;  // thread t sends kThreadReqBase + 2t

class SimServiceAcrossThreads : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        // Debug lines dropped unformatted, as in production: each kept line passes through the log's one
        // mutex, which would order the threads' steps and hide from the sanitizer what they share.
        EvDebug::setLevel(-1);
        sim->answer<MMGetTimeoutsResp>(MM_GET_TIMEOUTS_REQ, [](MMGetTimeoutsResp& r, kxsim::SimDecoder& d) {
            MMTimeouts* t = d.array(&r.timeouts.items, 1);
            r.timeouts.count = 1;
            t[0] = {7, {60, 120, 1800, 3600}};
        });
        sim->answer<MMGetDeviceListResp>(MM_GET_DEVICE_LIST_REQ, [](MMGetDeviceListResp& r, kxsim::SimDecoder& d) {
            MMDeviceInfo* device = d.array(&r.devices.items, 1);
            r.devices.count = 1;
            device->deviceId = 31;
            d.array(&device->controllers.items, 1)->value1 = 32;
            device->controllers.count = 1;
        });
    }
};

TEST_F(SimServiceAcrossThreads, EachCallAnsweredByItsOwnRequestAndEveryRecordReleased) {
    struct Case {
        const char* name;
        bool shared;          // every thread on one session, each call under its lock
        bool receiveFailing;  // the first receive fails: its session receives again on a connection it re-creates
    };
    const Case cases[] = {
        {"each thread with a session of its own", false, false},
        {"each thread with a session of its own, one receive failing", false, true},
        {"every thread on one session under its lock", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRecords();
        const int releasesBefore = sim->releases();
        if (c.receiveFailing) {
            sim->failReceive(131);
        }
        KXMMconfig owner(KXMMPlatform::Client);  // the shared session's owner
        std::vector<std::string> wrong(kServiceThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kServiceThreads; ++t) {
            threads.emplace_back([&, t] {
                MLMMessageInstance* shared = c.shared ? owner.getMLMMsgInstance() : nullptr;
                auto config =
                    shared ? std::make_unique<KXMMconfig>(shared) : std::make_unique<KXMMconfig>(KXMMPlatform::Client);
                auto devices = shared ? std::make_unique<KXMMDeviceInfo>(shared)
                                      : std::make_unique<KXMMDeviceInfo>(KXMMPlatform::Client);
                for (int i = 0; i < kServiceCallsEach && wrong[t].empty(); ++i) {
                    const KXMMSessionLock lock(shared);  // a null session holds nothing
                    wrong[t] = t % 2 == 0 ? timeoutsCall(*config) : deviceListCall(*devices);
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (int t = 0; t < kServiceThreads; ++t) {
            EXPECT_EQ(wrong[t], "") << "thread " << t;
        }
        const size_t callsOfEachKind = kServiceThreads / 2 * kServiceCallsEach;
        EXPECT_EQ(sim->count(MM_GET_TIMEOUTS_REQ), callsOfEachKind);
        EXPECT_EQ(sim->count(MM_GET_DEVICE_LIST_REQ), callsOfEachKind);
        const int calls = static_cast<int>(2 * callsOfEachKind);
        EXPECT_EQ(sim->receives(), calls + c.receiveFailing);
        EXPECT_EQ(sim->releases() - releasesBefore, calls);
        EXPECT_EQ(sim->outstanding(), 0);
        // A connection of each thread's own carries its thread's one kind of request.
        std::map<long, std::set<unsigned long>> typesOn;
        for (const kxsim::SimRequest& r : sim->requests()) {
            typesOn[r.connection].insert(r.type);
            EXPECT_EQ(r.lockHeld, c.shared);
        }
        EXPECT_EQ(sim->attaches().size(), (c.shared ? 1u : size_t{kServiceThreads}) + c.receiveFailing);
        EXPECT_EQ(typesOn.size(), sim->attaches().size());
        for (const auto& [connection, types] : typesOn) {
            EXPECT_EQ(types.size(), c.shared ? 2u : 1u) << "connection " << connection;
        }
    }
}

// Sessions on threads, each thread arming a receive failure before each call: failures come close
// together, and each session receives again on the connection it re-creates. A call ends with its own
// answer, or (when its second receive fails too) with the receive error; never with another's answer. The
// records are cleared meanwhile, as a long run's reader does: what is owed is answered all the same.
TEST_F(SimServiceAcrossThreads, AFailedReceiveIsAnsweredOnItsOwnSessionsConnection) {
    constexpr int kThreads = 4;
    constexpr int kCalls = 300;
    for (int t = 0; t < kThreads; ++t) {
        sim->answer<ThreadResp>(kThreadReqBase + 2 * t, [t](ThreadResp& r, kxsim::SimDecoder&) { r.thread = t; });
    }
    std::vector<std::vector<std::string>> wrong(kThreads);
    std::vector<int> answered(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> running{kThreads};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            KXMMbase api(KXMMPlatform::Client);
            const unsigned long type = kThreadReqBase + 2 * t;
            for (int i = 0; i < kCalls && wrong[t].size() < 3; ++i) {
                sim->failReceive(131);
                KXMMExchange ex(api, MMMessage<ThreadReq>{type}, MMMessage<ThreadResp>{type + 1});
                ex.req.thread = t;
                const int result = ex.run();
                if (result == 0 && ex.resp.thread == t) {
                    ++answered[t];
                } else if (result == 0 || errorOf(api) != MM_ERR_RECEIVE) {
                    wrong[t].push_back("call " + std::to_string(i) + ": " + std::to_string(result) + ", error " +
                                       std::to_string(errorOf(api)) + ", answer of thread " +
                                       std::to_string(ex.resp.thread));
                }
            }
            --running;
        });
    }
    while (running > 0) {
        sim->clearRecords();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(wrong[t], std::vector<std::string>{}) << "thread " << t;
        EXPECT_GT(answered[t], 0) << "thread " << t;
    }
    EXPECT_EQ(sim->outstanding(), 0);
}

}  // namespace
