// A data mover adds the physical bytes of every block to its volume object. Between two data sends that
// call must cost little more than the caller's own bookkeeping: an add and one clock read. The second
// benchmark reports its time per call as the counter "vs_add_and_clock" against the first.

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "media/KXMMvolInfo.h"
#include "platform/EvDebug.h"
#include "platform/KxProfile.h"
#include "platform/MDTime.h"
#include "sim/SimService.h"

namespace {

constexpr long long kBlockBytes = 256 * 1024;

kxbench::Baseline g_addAndClock;

void BM_VolumeBlock_BareAddAndClockRead(benchmark::State& state) {
    long long total = 0;
    const double ns = kxbench::nanosecondsPerIteration(state, [&] {
        total += kBlockBytes;
        benchmark::DoNotOptimize(total);
        MDTime now;
        now.init();
        benchmark::DoNotOptimize(now.getSecondsSince());
    });
    g_addAndClock.add(state, ns);
}

void BM_VolumeBlock_IncrNumPhysicalBytes(benchmark::State& state) {
    kxResetProfile();
    kxsim::SimService sim;
    sim.answer<MMIncrVolDataCountersResp>(MM_INCR_VOL_DATA_COUNTERS_REQ, {}, MM_INCR_VOL_DATA_COUNTERS_RESP);
    {
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        const double ns = kxbench::nanosecondsPerIteration(
            state, [&] { benchmark::DoNotOptimize(vol.incrNumPhysicalBytes(kBlockBytes, -1)); });
        kxbench::reportRatio(state, "vs_add_and_clock", g_addAndClock, ns);
    }
    KxLogCapture::clear();
}

}  // namespace

BENCHMARK(BM_VolumeBlock_BareAddAndClockRead);
BENCHMARK(BM_VolumeBlock_IncrNumPhysicalBytes);
