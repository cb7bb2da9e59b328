// The standard exchange through the session against the same record pair passed through the simulated
// transport directly: what the session's stamping, checks, time-out choice and release cost on top of
// the transport. The ratio is reported as the counter "vs_transport" of the session benchmark.

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "platform/EvEvent.h"
#include "platform/KxProfile.h"
#include "session/KXMMExchange.h"
#include "session/MMHeaders.h"
#include "sim/SimService.h"

namespace {

struct BenchReq {
    MMSRequestHdr hdr;
    int32_t id;
    char name[64];
};

struct BenchResp {
    MMSResponseHdr hdr;
    int32_t values[16];
};

constexpr MMMessage<BenchReq> kReq{0x20000061};
constexpr MMMessage<BenchResp> kResp{0x20000062};

kxbench::Baseline g_transport;

void quiet(kxsim::SimService& sim) {
    sim.answer<BenchResp>(kReq, [](BenchResp& r, kxsim::SimDecoder&) { r.values[0] = 1; });
}

void BM_TransportDirect(benchmark::State& state) {
    kxResetProfile();
    kxsim::SimService sim;
    quiet(sim);
    kxbench::DirectTransport net;
    BenchReq req{};
    BenchResp resp{};
    const double ns = kxbench::nanosecondsPerIteration(state, [&] {
        net.roundTrip(kReq, req, resp, 7200, [](const BenchResp& r) { benchmark::DoNotOptimize(r.values[0]); });
        if (sim.requests().size() > 4096) {
            sim.clearRecords();
        }
    });
    g_transport.add(state, ns);
    KxLogCapture::clear();
}

void BM_SessionStandardExchange(benchmark::State& state) {
    kxResetProfile();
    kxsim::SimService sim;
    quiet(sim);
    KXMMbase api(KXMMPlatform::Client);
    const double ns = kxbench::nanosecondsPerIteration(state, [&] {
        KXMMExchange ex(api, kReq, kResp);
        ex.req.id = 5;
        benchmark::DoNotOptimize(ex.run());
        benchmark::DoNotOptimize(ex.resp.values[0]);
        if (sim.requests().size() > 4096) {
            sim.clearRecords();
        }
    });
    kxbench::reportRatio(state, "vs_transport", g_transport, ns);
    KxLogCapture::clear();
}

}  // namespace

BENCHMARK(BM_TransportDirect);
BENCHMARK(BM_SessionStandardExchange);
