// Allocation failures of the configuration operations, each allocation failing in turn: the power-on of
// a machine whose name cannot be copied fails like a request that cannot be built (-1, the event and
// error 105), the entry points fail when their object cannot be built; no exception leaves any of them.

#include <string>
#include <utility>
#include <vector>

#include "config/KXMMCloudVMInfo.h"
#include "config/KXMMConfig.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/FailedAllocationTable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using kxalloc::Attempt;
using kxalloc::FailedAllocation;
using kxalloc::Row;

class ConfigAllocationFailure : public KxTest {
protected:
    // Powers on one machine of a long name, the session attached by a first power-on.
    static Row powerOnRow(FailedAllocation form) {
        return {
            kxclaims::op<&KXMMCloudVMInfo::powerOnCloudVMs>, form, -1, 1, MM_ERR_NO_MEMORY, [](Attempt& run, auto op) {
                KXMMCloudVMInfo vm(KXMMPlatform::Client);
                const std::vector<std::string> names = {std::string(40, 'v')};
                (void)op(vm, names, 9, 0);
                std::vector<std::string> given = names;
                run.arm();
                run.call(vm, [&] { return op(vm, std::move(given), 9, 0); });
            }};
    }
    // An entry point whose object cannot be built, for each of the allocations its building makes.
    static Row entryRow(const char* label, int (*entry)(int, int, char*), int building) {
        return {label,
                FailedAllocation::Throwing,
                -1,
                1,
                0,
                [entry](Attempt& run) {
                    char host[] = "host1";
                    run.arm();
                    run.done(entry(KXMMPlatform::Client, 3, host));
                },
                building};
    }
};

TEST_F(ConfigAllocationFailure, EveryFailedAllocationIsTheOperationsFailure) {
    sim->answer<MMCloudVMOperationsResponse>(MM_CLOUD_VM_OPERATION_REQ);
    sim->answer<MMAddHostResp>(MM_ADD_HOST_REQ);
    sim->answer<MMDeleteHostResp>(MM_DELETE_HOST_REQ);
    const int building = kxalloc::throwingAllocationsOf([] { KXMMconfig config(KXMMPlatform::Client); });
    ASSERT_GT(building, 0);
    kxalloc::runRows(*sim, {
                               powerOnRow(FailedAllocation::Throwing),
                               powerOnRow(FailedAllocation::NonThrowing),
                               entryRow("addAgent", addAgent, building),
                               entryRow("deleteAgent", deleteAgent, building),
                           });
}

}  // namespace
