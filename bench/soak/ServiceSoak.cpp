// A soak of the simulated service, run by hand: threads, each with a session of its own, exchange with it
// for as long as asked (an answer with decoded heap fields, released; a one-way notice that no receive
// takes; now and then a receive failing, so that the session re-creates its connection), while the
// records are cleared now and then as a long test's reader would. It prints the process's resident
// memory at the start, after the first seconds (the service's records at their bound) and at the end, and
// every answer that was not the call's own.
//
//   build-bench/kxmm_soak [seconds, default 60] [threads, default 12]
//
// What the service keeps stays within its bound, so the resident memory is flat after the first seconds.
// Exit status 0: no wrong answer, every received record released.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/EvDebug.h"
#include "platform/EvEvent.h"
#include "platform/KxProfile.h"
#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/MMErrorCodes.h"
#include "sim/SimService.h"

namespace {

struct SoakReq {
    MMSRequestHdr hdr;
    int32_t thread;
};
struct SoakEntry {
    int32_t id;
    char* name;
};
struct SoakResp {
    MMSResponseHdr hdr;
    int32_t thread;
    MMList<SoakEntry> entries;
};
struct SoakNotice {
    MMSRequestHdr hdr;
    int32_t state;
};
constexpr unsigned long kReqBase = 0x20000301;  // thread t sends kReqBase + 2t
constexpr MMMessage<SoakNotice> kNotice{0x20000401};
constexpr int kFailEvery = 1000;   // a thread arms a receive failure every this many calls
constexpr int kClearEvery = 5000;  // calls of all threads between two clears of the records

// The resident memory of this process, in kB (VmRSS of /proc/self/status); 0 where it cannot be read.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

int errorOf(KXMMbase& api) {
    int code = 0;
    api.GetErrorCode(code);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int threadCount = argc > 2 ? std::atoi(argv[2]) : 12;
    EvDebug::setLevel(-1);  // the log of a production process that keeps no debug lines
    kxResetProfile();
    std::printf("resident at the start: %ld kB\n", residentKb());

    kxsim::SimService sim;
    for (int t = 0; t < threadCount; ++t) {
        sim.answer<SoakResp>(kReqBase + 2 * t, [t](SoakResp& r, kxsim::SimDecoder& d) {
            r.thread = t;
            SoakEntry* e = d.array(&r.entries.items, 2);
            r.entries.count = 2;
            d.text(&e[0].name, "first entry of the answer");
            d.text(&e[1].name, "second entry of the answer");
        });
    }

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::atomic<long> calls{0};
    std::atomic<long> answered{0};
    std::atomic<long> failed{0};  // the receive failed twice (an armed failure met the retry): no answer
    std::atomic<long> wrong{0};
    std::atomic<int> running{threadCount};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            KXMMbase api(KXMMPlatform::Client);
            const unsigned long type = kReqBase + 2 * t;
            for (int i = 0; i == 0 || std::chrono::steady_clock::now() < end; ++i) {
                if (i % kFailEvery == kFailEvery - 1) {
                    sim.failReceive(131);
                }
                KXMMExchange ex(api, MMMessage<SoakReq>{type}, MMMessage<SoakResp>{type + 1});
                ex.req.thread = t;
                const int result = ex.run();
                if (result == 0 && ex.resp.thread == t && ex.resp.entries.count == 2) {
                    ++answered;
                } else if (result != 0 && errorOf(api) == MM_ERR_RECEIVE) {
                    ++failed;
                } else if (++wrong <= 5) {
                    std::printf("thread %d, call %d: result %d, error %d, the answer of thread %d\n", t, i, result,
                                errorOf(api), ex.resp.thread);
                }
                KXMMOneWay notice(api, kNotice);
                notice.stamp();
                notice.rec.state = i;
                (void)notice.send();
                ++calls;
            }
            --running;
        });
    }
    // The records cleared now and then, as a long test's reader would (and the log's error lines of the
    // failed receives, which the stand-in log keeps until cleared). The first seconds fill the service's
    // records to their bound, and the allocator's pools of the threads to what they keep.
    const auto warm = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 10 ? seconds / 2 : 5);
    bool warmShown = false;
    long clearedAt = 0;
    while (running > 0) {
        const long now = calls.load();
        if (!warmShown && std::chrono::steady_clock::now() >= warm) {
            warmShown = true;
            std::printf("resident after the first %d s: %ld kB\n", seconds < 10 ? seconds / 2 : 5, residentKb());
        }
        if (now - clearedAt >= kClearEvery) {
            sim.clearRecords();
            KxLogCapture::clear();
            KxEventCapture::clear();
            clearedAt = now;
        }
        std::this_thread::yield();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    KxLogCapture::clear();
    std::printf("resident at the end: %ld kB\n", residentKb());
    std::printf(
        "%d threads, %d s: %ld calls, %ld answered, %ld receive failures, %ld wrong answers, %d records "
        "not released\n",
        threadCount, seconds, calls.load(), answered.load(), failed.load(), wrong.load(), sim.outstanding());
    return wrong == 0 && sim.outstanding() == 0 ? 0 : 1;
}
