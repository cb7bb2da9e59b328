#pragma once
// What the benchmarks share: timing a loop body per iteration, and one round trip of a record pair
// through the stand-in transport alone (the baseline that the session's cost is measured against).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

#include "platform/CKxNetwork.h"

namespace kxbench {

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
