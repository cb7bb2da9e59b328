// The chunk handler's nested copy of a replicated copy's next chunks, at 10, 1,000 and 100,000 archive
// files (ten chunks, two offsets per file): the cost must grow linearly with the entries. The reply
// passed through the simulated transport directly is the baseline at each size; the handler's run
// reports its time per archive file ("ns_per_file") and its ratio to the baseline ("vs_transport"),
// and the complexity fit over the three sizes.

#include <benchmark/benchmark.h>

#include <map>

#include "bench/BenchSupport.h"
#include "platform/EvDebug.h"
#include "platform/KxProfile.h"
#include "reserve/KXMMChunkHandler.h"
#include "reserve/tests/KXMMChunkHandlerTestSupport.h"
#include "sim/SimService.h"

namespace {

constexpr int kChunks = 10;
constexpr int kOffsetsPerFile = 2;

std::map<int64_t, double> g_transportNs;  // by archive files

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
    kxResetProfile();
    kxsim::SimService sim;
    answerChunks(sim, state.range(0));
    kxbench::DirectTransport net;
    AM_ChunkHandler_GetChunksToProcess110Req req{};
    AM_ChunkHandler_GetChunksToProcessResp resp{};
    g_transportNs[state.range(0)] = kxbench::nanosecondsPerIteration(state, [&] {
        net.roundTrip(MM_GET_NEXT_CHUNKS_REQ, req, resp, 900, [](const AM_ChunkHandler_GetChunksToProcessResp& r) {
            benchmark::DoNotOptimize(r.chunks.items[kChunks - 1].value9);
        });
        sim.clearRecords();
    });
    KxLogCapture::clear();
}

void BM_ChunkHandler_NextChunks(benchmark::State& state) {
    kxResetProfile();
    kxsim::SimService sim;
    const int64_t files = state.range(0);
    answerChunks(sim, files);
    double ns = 0;
    {
        KXMMChunkHandler handler(KXMMPlatform::Client);
        AM_ChunkHandler_GetChunksToProcess110Req req{};
        ns = kxbench::nanosecondsPerIteration(state, [&] {
            KXA_AuxCopyReadDataReq_t readData{};
            benchmark::DoNotOptimize(handler.getNextChunksForReplicateReader(req, readData));
            benchmark::DoNotOptimize(readData.chunks.items);
            kxchunk::releaseReadData(readData);
            sim.clearRecords();
        });
    }
    state.SetComplexityN(files);
    state.counters["ns_per_file"] = ns / static_cast<double>(files);
    if (g_transportNs[files] > 0) {
        state.counters["vs_transport"] = ns / g_transportNs[files];
    }
    KxLogCapture::clear();
}

}  // namespace

BENCHMARK(BM_ChunkReply_TransportDirect)->Arg(10)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChunkHandler_NextChunks)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
