#!/usr/bin/env bash
# Set-up, build and run on a fresh Debian machine (as root, or with sudo available).
#   ./build.sh demo   install what is missing, build, run the walk-through example
#   ./build.sh test   install what is missing, build the normal and the sanitizer configuration,
#                     run every test in both
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-test}"
jobs="$(nproc 2>/dev/null || echo 2)"
packages=(cmake g++ ninja-build libboost-dev libgtest-dev libgmock-dev libbenchmark-dev)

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
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

install_missing
case "$mode" in
    demo)
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKXMM_TESTS=OFF -DKXMM_BENCHMARKS=OFF
        ./build/kxmm_walkthrough
        ;;
    test)
        configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
        configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DKXMM_SANITIZE=ON -DKXMM_BENCHMARKS=OFF
        echo "== tests (normal build)"
        ctest --test-dir build -j "$jobs" --output-on-failure
        echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --test-dir build-asan -j "$jobs" --output-on-failure
        ;;
    *)
        echo "usage: $0 demo|test" >&2
        exit 2
        ;;
esac
