#pragma once
// A table of operations swept by the allocation-sweep driver (AllocationSweepDriver.h), each row in one form:
// its 1st, 2nd, ... allocation failing until a run no longer meets the failure. The row says where the
// failure is armed (just before the call, or once a reply is decoded, so that it meets the operation's
// own allocations) and what a met failure gives.
//
// Every run: no exception leaves the call, every received record is released, the session lock is as
// the operation's words say (sim/testing/LockClaims.h) and no lock is held after it. A run that meets the failure gives
// the row's failure result, its number of out-of-memory events and its last error, or (where the failed allocation only
// dropped a log line or a test record) exactly what an unfailed run gives, as does the run that no longer meets it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/EvEvent.h"
#include "platform/MDLock.h"
#include "session/KXMMbase.h"
#include "session/MMMessageTypes.h"
#include "sim/SimService.h"
#include "sim/testing/AllocationSweepDriver.h"
#include "sim/testing/Callable.h"
#include "sim/testing/LockClaims.h"

namespace kxalloc {

using kxhostile::FailedAllocation;

// One run of a row's operation, which the row's label names (sim/testing/LockClaims.h), kept while this
// lives.
class Attempt {
public:
    // The unfailed run.
    Attempt(const kxclaims::Label& label, const kxsim::SimService& sim) : m_label(label), m_sim(&sim) {}
    Attempt(const kxclaims::Label& label, const kxsim::SimService& sim, FailedAllocation form, int nth)
        : Attempt(label, sim) {
        m_form = form;
        m_nth = nth;
        m_failing = true;
    }

    // Arms this run's failure (nothing in the unfailed run). Called by the row right before the call,
    // or where its allocations start (a reply tweak, a scripted XML answer).
    void arm() const {
        if (m_failing) {
            kxhostile::armFailedAllocation(m_form, m_nth);
        }
    }
    // Calls the operation on `api` (`op` returns its result, calling it through kxclaims::op) as its words
    // say its caller does, then
    // done(), with the object's last error, and checks the lock against the words.
    template <class Op>
    void call(KXMMbase& api, Op op) {
        kxclaims::CallUnderWords asWorded(m_label, api, m_sim);
        asWorded.before();
        const int operationResult = op();
        done(operationResult);
        api.GetErrorCode(lastError);
        asWorded.after();
    }
    // The operation returned: whether the failure was met and its result. Disarms, so that what the row
    // does afterwards is not failed. Called by call(), or by a row whose operation has no object of the
    // caller's (an entry point builds its own): its last error is then 0.
    void done(int operationResult) {
        met = m_failing && !kxsim::allocationFailurePending();
        kxsim::clearAllocationFailure();
        result = operationResult;
    }

    bool met = false;
    int result = 0;
    int lastError = 0;
    std::string handed;  // what the caller received, described by the row after it returned

private:
    const kxclaims::Label& m_label;
    const kxsim::SimService* m_sim;
    FailedAllocation m_form = FailedAllocation::Throwing;
    int m_nth = 0;
    bool m_failing = false;
};

struct Row {
    template <class Named, class Run>
    Row(const Named& named, FailedAllocation form, int failure, int events, int error, Run run, int mostSteps = 200)
        : label(named),
          form(form),
          failure(failure),
          events(events),
          error(error),
          run(kxclaims::rowCall<void(Attempt&)>(named, std::move(run))),
          mostSteps(mostSteps) {}

    kxclaims::Label label;  // the operation, which `run` receives last
    FailedAllocation form;
    int failure;                        // the operation's result after a met failure
    int events;                         // out-of-memory events raised then
    int error;                          // the last error then
    kxcall::Callable<void(Attempt&)> run;  // builds the object(s), arms, call()s (or done()), describes
    int mostSteps = 200;                // failures tried at most (the 1st to this one)
};

// Runs one row: unfailed, then failing each allocation in turn.
inline void runRow(kxsim::SimService& sim, const Row& row) {
    (void)kxclaims::claimsFile();  // read before any allocation fails
    Attempt want(row.label, sim);
    row.run(want);
    ASSERT_EQ(sim.outstanding(), 0) << row.label;
    kxhostile::sweepAllocations(row.label.text(), {row.form}, [&](FailedAllocation form, int nth) {
        kxhostile::SweepStep s;
        if (nth > row.mostSteps) {
            return s;  // the row tries no further
        }
        SCOPED_TRACE(kxhostile::sweepLabel(row.label.text(), form, nth));
        KxEventCapture::clear();
        Attempt got(row.label, sim, form, nth);
        kxhostile::callCatching(s, [&] { row.run(got); });
        if (!s.fault.empty()) {
            return s;
        }
        s.met = got.met;
        EXPECT_EQ(sim.outstanding(), 0) << "received records not released";
        EXPECT_EQ(MDLock::heldCount(), 0);
        if (got.met && got.result == row.failure) {
            EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), row.events);
            EXPECT_EQ(got.lastError, row.error);
            return s;
        }
        // Missed, or met where nothing is lost (a log line or test record dropped): as unfailed.
        EXPECT_EQ(got.result, want.result);
        EXPECT_EQ(got.lastError, want.lastError);
        EXPECT_EQ(got.handed, want.handed);
        return s;
    });
}

inline void runRows(kxsim::SimService& sim, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        runRow(sim, row);
    }
}

// The throwing allocations that `build` makes (building an API object, say).
template <class Build>
int throwingAllocationsOf(Build build) {
    for (int nth = 1;; ++nth) {
        kxsim::failThrowingAllocation(nth);
        try {
            build();
        } catch (const std::bad_alloc&) {
        }
        const bool met = !kxsim::allocationFailurePending();
        kxsim::clearAllocationFailure();
        if (!met) {
            return nth - 1;
        }
    }
}

}  // namespace kxalloc
