#!/usr/bin/env bash
# Set-up, build and run on a fresh Debian machine (as root, or with sudo available).
#   ./build.sh demo   install what is missing, build, run the walk-through example
#   ./build.sh test   install what is missing; build the normal, the sanitizer, the thread-sanitizer and
#                     the fuzz configuration; run every test of the four (the fuzz targets for a bounded
#                     number of executions each, the benchmarks of the normal one once each, untimed). Each
#                     configuration builds only what it runs. On two cores:
#                     taskset -c 0,1 env JOBS=2 ./build.sh test
#   ./build.sh bench  install what is missing; build the benchmarks and run them pinned to one core
#                     (CORE=n, default the last core this process may run on), seven repetitions each,
#                     medians and ratios shown
# Every configuration states each option it depends on, so that a build directory left by the other
# command (or by hand) is brought back to what this command builds.
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-test}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"   # JOBS=n to share the machine
# Each mode installs what it uses: the walk-through needs the compiler and Boost's headers; the benchmarks
# Google Benchmark too; the tests also GoogleTest, clang with its fuzzer runtime, and clang's front end
# (the lock words' reader), and libabigail's tools (the package's interface check).
packages=(cmake g++ ninja-build libboost-dev)
case "$mode" in
    bench) packages+=(libbenchmark-dev) ;;
    test) packages+=(libbenchmark-dev libgtest-dev clang libclang-rt-dev llvm-14-dev libclang-14-dev libclang-cpp14-dev
        abigail-tools) ;;
esac

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        echo "== installing: ${missing[*]}"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

configure_and_build() {
    local dir="$1"
    shift
    # A CMAKE_UNITY_BUILD left in the cache by hand is removed: the sources are then batched as the project
    # batches them, which this command's time depends on.
    cmake -S . -B "$dir" -G Ninja -DKXMM_ONLY= -UCMAKE_UNITY_BUILD "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

# The last core this process may run on (under `taskset -c 2-3`, core 3), from its own affinity list
# ("0-7", "2-3", "0,2,4-5"); where that cannot be read, the last of the cores online.
last_allowed_core() {
    local list
    list="$(awk '/^Cpus_allowed_list:/ {print $2}' "/proc/$$/status" 2>/dev/null || true)"
    if [ -z "$list" ]; then
        echo "$(($(nproc 2>/dev/null || echo 1) - 1))"
        return
    fi
    list="${list##*,}"
    echo "${list##*-}"
}

run_tests() {
    ctest --test-dir "$1" -j "$jobs" --output-on-failure --no-tests=error
}

install_missing
case "$mode" in
    demo)
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKXMM_TESTS=OFF -DKXMM_BENCHMARKS=OFF \
            -DKXMM_SANITIZE=OFF -DKXMM_TSAN=OFF -DKXMM_FUZZ=OFF -DKXMM_WITNESS=OFF -DKXMM_LINE_TABLES_ONLY=OFF
        ./build/kxmm_walkthrough
        ;;
    test)
        # Line tables only: the stack traces of a failure need no more, and the builds are faster.
        started=$SECONDS
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKXMM_TESTS=ON -DKXMM_BENCHMARKS=ON \
            -DKXMM_SANITIZE=OFF -DKXMM_TSAN=OFF -DKXMM_FUZZ=OFF -DKXMM_WITNESS=OFF \
            -DKXMM_LINE_TABLES_ONLY=ON -DKXMM_LOCK_CLAIMS_FROM=
        # The operations' lock claims as the normal build read them: the reader is not built again. The lock
        # witness watches every call the tests make of an operation against them, in the code as g++ built
        # it (the reader sees what clang reads): here, where the library is never installed and the run is
        # already instrumented.
        configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DKXMM_TESTS=ON -DKXMM_BENCHMARKS=OFF \
            -DKXMM_SANITIZE=ON -DKXMM_TSAN=OFF -DKXMM_FUZZ=OFF -DKXMM_LINE_TABLES_ONLY=ON -DKXMM_WITNESS=ON \
            -DKXMM_LOCK_CLAIMS_FROM="$PWD/build/lock_claims.tsv"
        # The threads tests under ThreadSanitizer; the library is built of what they call alone: the
        # session's, and the two classes whose operations the simulated service's threads test calls.
        configure_and_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKXMM_TESTS=ON -DKXMM_BENCHMARKS=OFF \
            -DKXMM_SANITIZE=OFF -DKXMM_TSAN=ON -DKXMM_FUZZ=OFF -DKXMM_WITNESS=OFF \
            -DKXMM_ONLY='session/*;config/KXMMConfig*;devices/KXMMDeviceInfo*' -DKXMM_LINE_TABLES_ONLY=ON \
            -DKXMM_LOCK_CLAIMS_FROM=
        CC=clang CXX=clang++ configure_and_build build-fuzz -DCMAKE_CXX_COMPILER=clang++ \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKXMM_TESTS=OFF -DKXMM_BENCHMARKS=OFF -DKXMM_SANITIZE=OFF \
            -DKXMM_TSAN=OFF -DKXMM_FUZZ=ON -DKXMM_WITNESS=OFF -DKXMM_LINE_TABLES_ONLY=ON
        echo "== tests (normal build, the benchmarks run once, and the installed package tried by packaging/consumer)"
        run_tests build
        # An allocation above 64 MB, or a process above 1 GB resident, ends the run: a size taken from
        # an unchecked count fails the test instead of passing on a machine with memory to spare.
        echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0:max_allocation_size_mb=64:hard_rss_limit_mb=1024 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            run_tests build-asan
        echo "== threads tests (ThreadSanitizer)"
        # Without address-space randomisation (inherited by the tests): ThreadSanitizer's fixed layout does
        # not meet every randomised mapping that some kernels make.
        TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 setarch "$(uname -m)" -R \
            ctest --test-dir build-tsan -j "$jobs" --output-on-failure --no-tests=error
        echo "== fuzz targets (bounded, repeatable runs over fuzz/corpus)"
        run_tests build-fuzz
        echo "== done in $((SECONDS - started)) s"
        ;;
    bench)
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKXMM_TESTS=OFF -DKXMM_BENCHMARKS=ON \
            -DKXMM_SANITIZE=OFF -DKXMM_TSAN=OFF -DKXMM_FUZZ=OFF -DKXMM_WITNESS=OFF -DKXMM_LINE_TABLES_ONLY=OFF
        core="${CORE:-$(last_allowed_core)}"
        taskset -c "$core" ./build/kxmm_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
        ;;
    *)
        echo "usage: $0 demo|test|bench" >&2
        exit 2
        ;;
esac
