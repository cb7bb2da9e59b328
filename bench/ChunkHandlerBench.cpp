// The chunk handler's nested copy of a replicated copy's next chunks, at 10, 1,000 and 100,000 archive
// files (ten chunks, two offsets per file): the cost must grow linearly with the entries. The reply
// passed through the simulated transport directly is the baseline at each size; the handler's run
// reports its time per archive file ("ns_per_file") and its ratio to the baseline ("vs_transport"),
// and the complexity fit over the three sizes.
//
// Each pair runs twice. First as a default process sees it: at 100,000 files glibc's allocator hands
// part of the handler's memory back to the system at the end of every round and the next round faults
// it in again, which costs more than the copy. Then with the allocator told to keep its memory (the
// "MemoryKept" group, registered to run after every other benchmark): the library's own per-file cost.
//
// Both roads are timed in the state their own rounds leave the heap in: every call of a benchmark
// function runs one round untimed first. Otherwise, with the memory kept, the first round of each call
// would fault in again the heap the previous call handed back (at 100,000 files some 16,500 pages on
// the handler's road, 10,200 on the baseline's), and that cold round weighs most where Google Benchmark
// runs the fewest iterations: where it alone outlasts the minimum time, a repetition of the handler is
// that one round, against ten of the baseline of which one is cold. Each road reports the page faults of
// its timed rounds ("faults_per_round"): a few at most when the memory is kept.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <map>
#include <utility>

#include "bench/BenchSupport.h"
#include "platform/EvDebug.h"
#include "platform/KxProfile.h"
#include "reserve/KXMMChunkHandler.h"
#include "reserve/tests/KXMMChunkHandlerTestSupport.h"
#include "sim/SimService.h"

namespace {

constexpr int kChunks = 10;
constexpr int kOffsetsPerFile = 2;

// By archive files and whether the memory was kept.
std::map<std::pair<int64_t, bool>, kxbench::Baseline> g_transport;

// While it lives, glibc's allocator keeps freed memory (no trim of the heap's top, no separate mapping
// for a large block), as MALLOC_TRIM_THRESHOLD_ and MALLOC_MMAP_THRESHOLD_ set high would. Afterwards
// the default thresholds are set back and the kept memory returned.
class MemoryKept {
public:
    explicit MemoryKept(bool keep) : m_keep(keep) {
        if (m_keep) {
            mallopt(M_TRIM_THRESHOLD, kKept);
            mallopt(M_MMAP_THRESHOLD, kKept);
        }
    }
    ~MemoryKept() {
        if (m_keep) {
            mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
            mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
            malloc_trim(0);
        }
    }
    MemoryKept(const MemoryKept&) = delete;
    MemoryKept& operator=(const MemoryKept&) = delete;

private:
    static constexpr int kKept = 32 * 1024 * 1024;  // the largest mapping threshold glibc accepts
    static constexpr int kDefaultThreshold = 128 * 1024;
    bool m_keep;
};

// The minor page faults of the process so far.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Runs `round` once untimed, then once per benchmark iteration timed, counting the page faults of the
// timed rounds; the mean time of a timed round, in nanoseconds.
template <class Round>
double nanosecondsPerWarmRound(benchmark::State& state, Round round) {
    round();
    const long faults = minorFaults();
    const double ns = kxbench::nanosecondsPerIteration(state, round);
    state.counters["faults_per_round"] =
        benchmark::Counter(static_cast<double>(minorFaults() - faults), benchmark::Counter::kAvgIterations);
    return ns;
}

kxchunk::ChunkShape shapeOf(int64_t files) {
    return kxchunk::ChunkShape(kChunks, std::vector<int>(static_cast<size_t>(files / kChunks), kOffsetsPerFile));
}

void answerChunks(kxsim::SimService& sim, int64_t files) {
    const kxchunk::ChunkShape shape = shapeOf(files);
    sim.answer<AM_ChunkHandler_GetChunksToProcessResp>(
        MM_GET_NEXT_CHUNKS_REQ,
        [shape](AM_ChunkHandler_GetChunksToProcessResp& r, kxsim::SimDecoder& d) {
            kxchunk::fillChunks(r.chunks, d, shape);
        },
        MM_GET_NEXT_CHUNKS_RESP);
}

void BM_ChunkReply_TransportDirect(benchmark::State& state) {
    const bool kept = state.range(1) != 0;
    const MemoryKept memory(kept);
    kxResetProfile();
    kxsim::SimService sim;
    answerChunks(sim, state.range(0));
    kxbench::DirectTransport net;
    AM_ChunkHandler_GetChunksToProcess110Req req{};
    AM_ChunkHandler_GetChunksToProcessResp resp{};
    const double ns = nanosecondsPerWarmRound(state, [&] {
        net.roundTrip(MM_GET_NEXT_CHUNKS_REQ, req, resp, 900, [](const AM_ChunkHandler_GetChunksToProcessResp& r) {
            benchmark::DoNotOptimize(r.chunks.items[kChunks - 1].value9);
        });
        sim.clearRecords();
    });
    g_transport[{state.range(0), kept}].add(state, ns);
    KxLogCapture::clear();
}

void BM_ChunkHandler_NextChunks(benchmark::State& state) {
    const bool kept = state.range(1) != 0;
    const MemoryKept memory(kept);
    kxResetProfile();
    kxsim::SimService sim;
    const int64_t files = state.range(0);
    answerChunks(sim, files);
    double ns = 0;
    {
        KXMMChunkHandler handler(KXMMPlatform::Client);
        AM_ChunkHandler_GetChunksToProcess110Req req{};
        ns = nanosecondsPerWarmRound(state, [&] {
            KXA_AuxCopyReadDataReq_t readData{};
            benchmark::DoNotOptimize(handler.getNextChunksForReplicateReader(req, readData));
            benchmark::DoNotOptimize(readData.chunks.items);
            kxchunk::releaseReadData(readData);
            sim.clearRecords();
        });
    }
    state.SetComplexityN(files);
    state.counters["ns_per_file"] = ns / static_cast<double>(files);
    kxbench::reportRatio(state, "vs_transport", g_transport[{files, kept}], ns);
    KxLogCapture::clear();
}

// The sizes of one group; the second argument is 1 when the memory is kept.
void sizes(benchmark::internal::Benchmark* b, int kept) {
    b->ArgNames({"files", "kept"})->Unit(benchmark::kMicrosecond);
    for (int64_t files : {10, 1'000, 100'000}) {
        b->Args({files, kept});
    }
}

}  // namespace

BENCHMARK(BM_ChunkReply_TransportDirect)->Apply([](benchmark::internal::Benchmark* b) { sizes(b, 0); });
BENCHMARK(BM_ChunkHandler_NextChunks)
    ->Apply([](benchmark::internal::Benchmark* b) { sizes(b, 0); })
    ->Complexity(benchmark::oN);

void kxbench::registerMemoryKeptBenchmarks() {
    sizes(benchmark::RegisterBenchmark("BM_ChunkReply_TransportDirect_MemoryKept", BM_ChunkReply_TransportDirect), 1);
    benchmark::internal::Benchmark* handler =
        benchmark::RegisterBenchmark("BM_ChunkHandler_NextChunks_MemoryKept", BM_ChunkHandler_NextChunks);
    sizes(handler, 1);
    handler->Complexity(benchmark::oN);
}
