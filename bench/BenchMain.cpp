// The benchmarks run with the log at a production level: the debug lines of progress and detail
// (levels 1 and above) are dropped before they are formatted, as a product's log drops them. The
// tests keep every line (the log's default).

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "platform/EvDebug.h"

int main(int argc, char** argv) {
    EvDebug::setLevel(kxbench::kProductionLogLevel);
    kxbench::registerMemoryKeptBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
