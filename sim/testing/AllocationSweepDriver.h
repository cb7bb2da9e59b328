#pragma once
// The allocation-sweep driver on its own: an operation run with its 1st, 2nd, ... allocation of a form
// failing until a run no longer meets the failure. The hostile-reply sweep (AllocationSweep.h) and the
// tables of failed allocations (FailedAllocationTable.h) both run on it; a test of the latter alone
// does not compile the hostile-reply tables' machinery.

#include <gtest/gtest.h>

#include <exception>
#include <initializer_list>
#include <sstream>
#include <string>

#include "sim/SimService.h"

namespace kxhostile {

enum class FailedAllocation { Throwing, NonThrowing };

inline const char* sweepFormName(FailedAllocation form) {
    return form == FailedAllocation::Throwing ? "throwing new" : "array new (nothrow)";
}

// Arms the nth allocation of `form` to fail.
inline void armFailedAllocation(FailedAllocation form, int nth) {
    if (form == FailedAllocation::Throwing) {
        kxsim::failThrowingAllocation(nth);
    } else {
        kxsim::failArrayAllocation(nth);
    }
}

// The most allocations one operation may make before the sweep gives up on it.
inline constexpr int kMostSweptAllocations = 20000;

// What one step found wrong, empty when nothing.
struct SweepStep {
    bool met = false;  // the armed allocation was reached
    std::string fault;
};

inline std::string sweepLabel(const std::string& row, FailedAllocation form, int nth) {
    std::ostringstream os;
    os << row << ": " << sweepFormName(form) << " failing its allocation " << nth;
    return os.str();
}

// Runs the call, reporting an exception that leaves it as the step's fault; then disarms the hook.
template <class Call>
void callCatching(SweepStep& s, Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        s.fault = std::string("an exception left the call: ") + e.what();
    } catch (...) {
        s.fault = "an exception left the call";
    }
    kxsim::clearAllocationFailure();
}

// The one allocation-sweep driver. For each form in turn, `step(form, nth)` runs the operation with its
// nth allocation of that form failing, nth = 1, 2, ..., and says what it found, until a step completes
// without meeting the failure. A step's fault ends its form, reported once (the later steps usually
// repeat it); so does a form that meets the failure more than kMostSweptAllocations times. True when
// every form ended without either.
template <class Step>
bool sweepAllocations(const std::string& name, std::initializer_list<FailedAllocation> forms, Step step) {
    bool complete = true;
    for (FailedAllocation form : forms) {
        for (int nth = 1;; ++nth) {
            if (nth > kMostSweptAllocations) {
                ADD_FAILURE() << sweepLabel(name, form, nth) << ": the sweep does not end";
                complete = false;
                break;
            }
            const SweepStep s = step(form, nth);
            if (!s.fault.empty()) {
                ADD_FAILURE() << sweepLabel(name, form, nth) << ": " << s.fault;
                complete = false;
                break;
            }
            if (!s.met) {
                break;  // the operation completed without reaching the nth allocation
            }
        }
    }
    return complete;
}

}  // namespace kxhostile
