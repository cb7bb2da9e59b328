// Replaces the allocation functions of the program it is linked into, so that tests can make one
// allocation of the library fail and see its out-of-memory path for real: the non-throwing array new
// returns null, and the throwing new and array new throw std::bad_alloc. It is linked as an object (the
// object library kxmmsim_allocation_failure), so the replacement is in every program that names it,
// not only in those that happen to pull it out of an archive. Every form allocates with malloc and
// every delete releases with free, so that all of them match one another.
//
// Allocations made while an UncountedAllocations guard lives (the simulated service's own work) are
// neither counted nor failed.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "sim/SimService.h"

namespace {
std::atomic<int> g_failIn{0};   // the nth non-throwing array allocation returns null
std::atomic<int> g_throwIn{0};  // the nth throwing allocation throws

// True when this allocation is the one a pending failure was armed for.
bool takeFailure(std::atomic<int>& failIn) {
    if (kxsim::allocationsUncounted()) {
        return false;
    }
    const int pending = failIn.load();
    if (pending <= 0) {
        return false;
    }
    failIn = pending - 1;
    return pending == 1;
}

void* allocate(std::size_t size) noexcept { return std::malloc(size == 0 ? 1 : size); }

void* allocateOrThrow(std::size_t size) {
    if (takeFailure(g_throwIn)) {
        throw std::bad_alloc();
    }
    void* p = allocate(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
}  // namespace

namespace kxsim {
void failArrayAllocation(int nth) { g_failIn = nth < 1 ? 1 : nth; }
void failThrowingAllocation(int nth) { g_throwIn = nth < 1 ? 1 : nth; }
bool allocationFailurePending() { return g_failIn.load() > 0 || g_throwIn.load() > 0; }
void clearAllocationFailure() {
    g_failIn = 0;
    g_throwIn = 0;
}
}  // namespace kxsim

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return takeFailure(g_failIn) ? nullptr : allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
