// The release of what a request's conversion allocated runs as the request's holder goes out of scope,
// in a destructor, where no exception may leave: one from the release (a replaced platform's free may
// throw) is logged, and an exception the operation was passing to its caller goes on.

#include <stdexcept>
#include <string>

#include "sim/testing/KxTestFixture.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/MMSnapHostRecords.h"
#include "snap/tests/SnapFrameProbe.h"

namespace {

constexpr const char* kReleaseFault = "the record wrapper's own fault";
constexpr const char* kOperationFault = "the operation's own fault";

using SnapRequestRelease = KxTest;

TEST_F(SnapRequestRelease, AReleaseThatThrowsIsLoggedAndTheOperationsOwnExceptionGoesOn) {
    const struct {
        const char* name;
        bool operationThrows;
    } rows[] = {
        {"the scope's end", false},
        {"an exception on its way to the caller", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KxLogCapture::clear();
        KXMMSnapAPI api(KXMMPlatform::Client);
        MM_SMGetControlHostListReq request{};
        int releases = 0;
        const std::string arrived = runtimeErrorOf([&] {
            SnapFrameProbe::heldForRelease(
                api, request,
                [&releases](MM_SMGetControlHostListReq&) {
                    ++releases;
                    throw std::runtime_error(kReleaseFault);
                },
                [&row] {
                    if (row.operationThrows) {
                        throw std::runtime_error(kOperationFault);
                    }
                });
        });
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(arrived, row.operationThrows ? kOperationFault : "");
        const KxLogLine line = expectLoggedOnce(
            "KXMMSnapFrame::releasedAtEnd",
            "Releasing a request's converted data threw [the record wrapper's own fault]; what the request still "
            "holds is left as it is");
        EXPECT_EQ(line.kind, KxLogLine::ErrorLine);
    }
}

}  // namespace
