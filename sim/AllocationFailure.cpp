// Replaces the non-throwing array new of the program it is linked into, so that tests can make one
// allocation of the library fail and see its out-of-memory path for real. It is linked as an object
// (the object library kxmmsim_allocation_failure), so the replacement is in every program that names
// it, not only in those that happen to pull it out of an archive. Allocation is delegated to the
// ordinary array new, so the ordinary array delete matches it.

#include <atomic>
#include <cstddef>
#include <new>

#include "sim/SimService.h"

namespace {
std::atomic<int> g_failIn{0};
}

namespace kxsim {
void failArrayAllocation(int nth) { g_failIn = nth < 1 ? 1 : nth; }
void clearAllocationFailure() { g_failIn = 0; }
}  // namespace kxsim

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    int pending = g_failIn.load();
    if (pending > 0) {
        g_failIn = pending - 1;
        if (pending == 1) {
            return nullptr;
        }
    }
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
