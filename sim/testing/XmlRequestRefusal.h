#pragma once
// The XML requests the library builds, each operation run with its 1st, 2nd, ... throwing allocation
// failing until a run meets no failure (the allocation sweep's driver, sim/testing/AllocationSweep.h). A
// run in which the service received nothing met the failure while its request was built (a field or the
// request header could not be stored): the request was refused, with the operation's failure result, one
// out-of-memory event and last error 105. Every run: no exception leaves the call, the session lock is
// as the operation's words say (sim/testing/LockClaims.h), no lock is held after it and every received
// record is released. What a failure after the send gives is the allocation
// sweep's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EvEvent.h"
#include "platform/MDLock.h"
#include "session/KXMMbase.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/SimService.h"
#include "sim/testing/AllocationSweep.h"
#include "sim/testing/Callable.h"
#include "sim/testing/LockClaims.h"

namespace kxrefusal {

// One run of a row's operation (the row's label, sim/testing/LockClaims.h), with its nth throwing
// allocation failing.
class XmlSenderRun {
public:
    XmlSenderRun(kxsim::SimService& sim, int nth, const kxclaims::Label& operation)
        : m_sim(sim), m_nth(nth), m_operation(operation) {}

    // Runs `op` (the operation on `api` through kxclaims::op, returning its result) twice, each as its words say its
    // caller does: unfailed, which attaches the session, then with the failure armed.
    template <class Op>
    void operator()(KXMMbase& api, Op op) {
        kxclaims::CallUnderWords attaching(m_operation, api, &m_sim);
        (void)attaching(op);  // attaches: what is failed next is the operation's own work
        KxEventCapture::clear();
        api.setLastError(0, "");
        const size_t before = m_sim.requests().size();
        kxclaims::CallUnderWords asWorded(m_operation, api, &m_sim);
        asWorded.before();
        kxhostile::armFailedAllocation(kxhostile::FailedAllocation::Throwing, m_nth);
        kxhostile::callCatching(step, [&] {
            result = op();
            step.met = !kxsim::allocationFailurePending();
        });
        ran = true;
        sent = m_sim.requests().size() - before;
        events = KxEventCapture::count(MM_EVENT_NO_MEMORY);
        int code = 0;
        api.GetErrorCode(code);
        lastError = code;
        asWorded.after();
    }

    bool ran = false;
    kxhostile::SweepStep step;  // whether the failure was met, and an exception that left the call
    int result = 0;
    size_t sent = 0;
    size_t events = 0;
    int lastError = 0;

private:
    kxsim::SimService& m_sim;
    int m_nth;
    const kxclaims::Label& m_operation;
};

struct XmlSenderRow {
    template <class Named, class Call>
    XmlSenderRow(const Named& named, int refused, Call call)
        : name(named), refused(refused), call(kxclaims::rowCall<void(XmlSenderRun&)>(named, std::move(call))) {}

    kxclaims::Label name;                     // the operation, which `call` receives last
    int refused;                              // the operation's result when it refuses its request
    kxcall::Callable<void(XmlSenderRun&)> call;  // builds the object, then run(object, [&] { return op; })
};

inline void expectUnbuiltRequestsRefused(kxsim::SimService& sim, const std::vector<XmlSenderRow>& rows) {
    for (const XmlSenderRow& row : rows) {
        SCOPED_TRACE(row.name);
        int refusals = 0;
        // A step's fault, or a sweep that does not end, is reported by the driver.
        kxhostile::sweepAllocations(row.name.text(), {kxhostile::FailedAllocation::Throwing},
                                    [&](kxhostile::FailedAllocation, int nth) {
                                        SCOPED_TRACE("failing allocation " + std::to_string(nth));
                                        XmlSenderRun run(sim, nth, row.name);
                                        row.call(run);
                                        if (!run.ran) {
                                            run.step.fault = "the row never runs its operation";
                                        }
                                        if (!run.step.fault.empty()) {
                                            return run.step;
                                        }
                                        EXPECT_EQ(MDLock::heldCount(), 0);
                                        EXPECT_EQ(sim.outstanding(), 0) << "received records not released";
                                        if (run.step.met && run.sent == 0) {
                                            ++refusals;
                                            EXPECT_EQ(run.result, row.refused);
                                            EXPECT_EQ(run.events, 1u);
                                            EXPECT_EQ(run.lastError, MM_ERR_NO_MEMORY);
                                        }
                                        return run.step;
                                    });
        EXPECT_GT(refusals, 0) << "building the request allocates";
    }
}

}  // namespace kxrefusal
