#pragma once
// What the benchmarks share: timing a loop body per iteration, and one round trip of a record pair
// through the stand-in transport alone (the baseline that the session's cost is measured against).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "platform/CKxNetwork.h"

namespace kxbench {

// The log level of a production process: failures and level-0 lines are kept, progress and detail not.
inline constexpr int kProductionLogLevel = 0;

// Registers the benchmarks that change the allocator's settings, so that they run after all others.
void registerMemoryKeptBenchmarks();

// Runs `body` once per benchmark iteration; the mean time of one, in nanoseconds.
template <class Body>
double nanosecondsPerIteration(benchmark::State& state, Body body) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body();
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return state.iterations() > 0 ? ns / static_cast<double>(state.iterations()) : 0;
}

// The times of one baseline in this run, one a repetition. A ratio divides a repetition's time by their
// median, so that with --benchmark_repetitions the median of the ratios is the ratio of the medians.
class Baseline {
public:
    // One call of the baseline's benchmark. The library first calls it with growing iteration counts
    // to find how many to run, then runs every repetition with the count found: only the calls with
    // the most iterations so far are repetitions.
    void add(const benchmark::State& state, double ns) {
        const auto iterations = static_cast<long long>(state.iterations());
        if (iterations > m_iterations) {
            m_iterations = iterations;
            m_ns.clear();
        }
        if (iterations == m_iterations) {
            m_ns.push_back(ns);
        }
    }
    // The ratio of `ns` to the baseline, or 0 while the baseline has not run.
    [[nodiscard]] double ratio(double ns) const {
        if (m_ns.empty()) {
            return 0;
        }
        std::vector<double> sorted = m_ns;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        const double median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        return median > 0 ? ns / median : 0;
    }

private:
    long long m_iterations = 0;
    std::vector<double> m_ns;
};

// Sets the ratio counter of a benchmark against its baseline (left out while the baseline has not run).
inline void reportRatio(benchmark::State& state, const char* counter, const Baseline& baseline, double ns) {
    if (const double r = baseline.ratio(ns); r > 0) {
        state.counters[counter] = r;
    }
}

// The transport attached to the simulated service, without a session around it.
class DirectTransport {
public:
    DirectTransport() { m_net.Attach_RemoteService("cs01", "VazerUvadavi", "client01", 300, m_flag); }

    // Sends the request, receives the answer into `resp`, lets `read` take what it keeps, then hands
    // back what the transport decoded.
    template <class Req, class Resp, class Read>
    void roundTrip(unsigned long type, Req& req, Resp& resp, int receiveTimeout, Read read) {
        kxsDatabuf_v2 in;
        kxsDatabuf_v2 out;
        in.setExternalBuffer(reinterpret_cast<char*>(&req), sizeof(Req));
        out.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(Resp));
        unsigned long received = 0;
        kxsHostProtocolHeader header;
        bool timedOut = false;
        m_net.SendXDRMessage(type, in, 0, 300, m_flag);
        m_net.ReceiveXDRMessage(&received, out, &header, 0, receiveTimeout, timedOut);
        read(resp);
        m_net.FreeReceivedMessage(received, out);
    }

private:
    CKxNetwork m_net;
    bool m_flag = false;
};

}  // namespace kxbench
