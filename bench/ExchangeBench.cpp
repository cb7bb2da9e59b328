// The standard exchange through the session against the same record pair passed through the simulated
// transport directly: what the session's stamping, checks, time-out choice and release cost on top of
// the transport. The ratio is reported as the counter "vs_transport" of the session benchmark.

#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/CKxNetwork.h"
#include "platform/EvEvent.h"
#include "platform/KxProfile.h"
#include "session/KXMMExchange.h"
#include "session/MMHeaders.h"
#include "sim/SimService.h"

namespace {

constexpr unsigned long kReq = 0x20000061;
constexpr unsigned long kResp = 0x20000062;

struct BenchReq {
    MMSRequestHdr hdr;
    int32_t id;
    char name[64];
};

struct BenchResp {
    MMSResponseHdr hdr;
    int32_t values[16];
};

double g_transportNs = 0;

void quiet(kxsim::SimService& sim) {
    sim.answer<BenchResp>(kReq, [](BenchResp& r, kxsim::SimDecoder&) { r.values[0] = 1; });
}

void BM_TransportDirect(benchmark::State& state) {
    kxResetProfile();
    kxsim::SimService sim;
    quiet(sim);
    CKxNetwork net;
    bool flag = false;
    net.Attach_RemoteService("cs01", "VazerUvadavi", "client01", 300, flag);
    BenchReq req{};
    BenchResp resp{};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        kxsDatabuf_v2 in;
        kxsDatabuf_v2 out;
        in.setExternalBuffer(reinterpret_cast<char*>(&req), sizeof(req));
        out.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(resp));
        unsigned long type = 0;
        kxsHostProtocolHeader header;
        bool timedOut = false;
        net.SendXDRMessage(kReq, in, 0, 300, flag);
        net.ReceiveXDRMessage(&type, out, &header, 0, 7200, timedOut);
        net.FreeReceivedMessage(type, out);
        benchmark::DoNotOptimize(resp.values[0]);
        if (sim.requests().size() > 4096) {
            sim.clearRecords();
        }
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_transportNs = ns / static_cast<double>(state.iterations());
    KxLogCapture::clear();
}

void BM_SessionStandardExchange(benchmark::State& state) {
    kxResetProfile();
    kxsim::SimService sim;
    quiet(sim);
    KXMMbase api(KXMMPlatform::Client);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        KXMMExchange<BenchReq, BenchResp> ex(api, kReq, kResp);
        ex.req.id = 5;
        benchmark::DoNotOptimize(ex.run());
        benchmark::DoNotOptimize(ex.resp.values[0]);
        if (sim.requests().size() > 4096) {
            sim.clearRecords();
        }
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (g_transportNs > 0) {
        state.counters["vs_transport"] = (ns / static_cast<double>(state.iterations())) / g_transportNs;
    }
    KxLogCapture::clear();
}

}  // namespace

BENCHMARK(BM_TransportDirect);
BENCHMARK(BM_SessionStandardExchange);
