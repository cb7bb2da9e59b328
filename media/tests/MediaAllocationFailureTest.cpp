// Allocation failures of the media accessors: a volume name that cannot be copied into the caller's
// string fails the call (-1 and the event alone, the string untouched) and throws nothing.

#include <cstring>
#include <string>

#include "media/KXMMvolInfo.h"
#include "sim/testing/FailedAllocationTable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using kxalloc::Attempt;
using kxalloc::FailedAllocation;

class MediaAllocationFailure : public KxTest {};

TEST_F(MediaAllocationFailure, ANameThatCannotBeCopiedFailsTheCall) {
    sim->answer<MMGetVolInfo2Resp>(MM_GET_VOL_INFO2_REQ, [](MMGetVolInfo2Resp& r, kxsim::SimDecoder&) {
        std::memset(r.volumeName, 'n', 40);  // too long to stay inside a string object
    });
    kxalloc::runRow(*sim, {kxclaims::op<&KXMMvolInfo::getVolumeName>, FailedAllocation::Throwing, -1, 1, 0,
                           [](Attempt& run, auto op) {
                               KXMMvolInfo vol(1, KXMMPlatform::Client);
                               (void)vol.getMediaID();  // the record is read first: the copy is what fails
                               std::string name = "kept";
                               run.arm();
                               run.call(vol, [&] { return op(vol, name); });
                               run.handed = name;
                           }});
}

}  // namespace
