// The free NDMP host functions build an object of their own: when it cannot be built for want of
// memory, they fail (-1 and the out-of-memory event) and no exception leaves them.

#include "devices/KXMMNDMPHostInfo.h"
#include "sim/testing/FailedAllocationTable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using kxalloc::Attempt;
using kxalloc::FailedAllocation;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class DeviceEntryPointAllocation : public KxTest {};

TEST_F(DeviceEntryPointAllocation, AnObjectThatCannotBeBuiltFailsTheCall) {
    kxProfile().platformType = KXMMPlatform::CentralServer | KXMMPlatform::MediaAgent;
    // Both requests have an answer ready, so a call that got past the building would not fail
    // merely for want of a reply. The delete's reply type is not its request type plus one.
    sim->answer<MMAddNdmpHostResp>(MM_ADD_NDMP_HOST_REQ, {}, MM_ADD_NDMP_HOST_RESP);
    sim->answer<MMDeleteNdmpHostResp>(MM_DELETE_NDMP_HOST_REQ, {}, MM_DELETE_NDMP_HOST_RESP);
    // Counts the allocations one construction makes; both rows below are given that number.
    const int building = kxalloc::throwingAllocationsOf([] { KXMMNDMPHostInfo api(KXMMPlatform::MediaAgent); });
    // With a count of zero there would be no allocation to fail, and the rows would prove nothing.
    ASSERT_GT(building, 0);
    kxalloc::runRows(*sim, {
                               {"mmndmpAddNDMPHost", FailedAllocation::Throwing, -1, 1, 0,
                                [](Attempt& run) {
                                    MMNDMPHostInfoMsg host{};
                                    // Armed only after the argument exists, so the failure falls
                                    // inside the call.
                                    run.arm();
                                    run.done(static_cast<int>(mmndmpAddNDMPHost(host)));
                                },
                                building},
                               {"mmndmpDeleteNDMPHost", FailedAllocation::Throwing, -1, 1, 0,
                                [](Attempt& run) {
                                    char name[] = "filer1";
                                    run.arm();
                                    run.done(static_cast<int>(mmndmpDeleteNDMPHost(7, name, OSType{2})));
                                },
                                building},
                           });
}

}  // namespace
