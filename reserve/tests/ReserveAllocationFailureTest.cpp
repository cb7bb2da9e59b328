// Allocation failures of the reservation handle, each allocation failing in turn: a catalogue's own
// error outlives memory running out in its clean-up, a tape copy whose mount point cannot be copied
// releases what it mounted, the text accessors and the blind search fail with the event, the plain
// entry point fails when its handle cannot be built; no exception leaves any of them, every reply is
// released and the lock is free.

#include <cstring>
#include <string>
#include <vector>

#include "reserve/MMTapeCatalogRecords.h"
#include "reserve/callVerifyMediaPasswordForTapeCatalog.h"
#include "reserve/tests/KXMMreserveMountTestSupport.h"
#include "session/KXMMTexts.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/FailedAllocationTable.h"

namespace {

using namespace rmtest;
using kxalloc::Attempt;
using kxalloc::FailedAllocation;
using kxalloc::Row;

// Long enough that no copy of it stays inside a string object.
const std::string kLong(60, 'x');

class ReserveAllocationFailure : public ReserveTest {
protected:
    void SetUp() override {
        ReserveTest::SetUp();
        answerMount([this](MountResp& r, kxsim::SimDecoder&) {
            copyField(r.drive.mountPoint, kLong.c_str());
            copyField(r.media.mountPath, kLong.c_str());
            copyField(r.media.volumeName, kLong.c_str());
            if (++m_mounts == m_armedMount) {
                m_armed->arm();
            }
        });
        sim->answer<MMUnreserveUnmountVolFromDriveResp>(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ);
    }

    // A handle with a mounted volume, failed in one of its text accessors.
    template <auto Accessor>
    Row accessorRow(kxclaims::Op<Accessor> accessor) {
        return {accessor, FailedAllocation::Throwing, -1, 1, 0, [accessor](Attempt& run) {
                    KXMMreserveMount h(KXMMPlatform::MediaAgent);
                    char name[] = "job";
                    ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
                    std::string text = "kept";
                    run.arm();
                    run.call(h, [&] { return accessor(h, text); });
                    run.handed = text;
                }};
    }

    // The whole tape copy, failed once the `mount`th mount (1-based) is answered.
    Row tapeCopyRow(const char* which, int mount) {
        return {kxclaims::op<&KXMMreserveMount::mountVolumesAndStartTape2TapeCopy>.which(which),
                FailedAllocation::Throwing,
                -1,
                1,
                MM_ERR_NO_MEMORY,
                [this, mount](Attempt& run, auto op) {
                    KXMMreserveMount h(KXMMPlatform::MediaAgent);
                    Tape2TapeCopyDS copy;
                    copy.name = "copy-job";
                    const size_t before = unreserves();
                    m_mounts = 0;
                    m_armedMount = mount;
                    m_armed = &run;
                    run.call(h, [&] { return op(h, copy); });
                    m_armedMount = 0;
                    run.handed = std::to_string(copy.errorCode) + " " + copy.sourceMountPoint + " " +
                                 copy.destinationMountPoint + " released " + std::to_string(unreserves() - before);
                }};
    }

    int m_mounts = 0;
    int m_armedMount = 0;  // the mount (1-based) once whose answer the failure is armed; 0 for none
    Attempt* m_armed = nullptr;
};

TEST_F(ReserveAllocationFailure, EveryFailedAllocationIsTheOperationsFailure) {
    sim->answer<MMStartTape2TapeCopyResp>(MM_START_TAPE2TAPE_COPY_REQ);
    // The catalogue's answer reports an error with a long text; the failure is armed once it is decoded.
    kxalloc::Attempt* catalogueRun = nullptr;
    kxsim::SimReply& catalogue = sim->answer<MMTapeCatalogResp>(
        MM_TAPE_CATALOG_REQ, [&catalogueRun](MMTapeCatalogResp&, kxsim::SimDecoder&) { catalogueRun->arm(); });
    catalogue.errorCode = 78;
    catalogue.errorText = kLong;
    sim->answer<MMSearchMediaBlindLibResp>(MM_SEARCH_MEDIA_BLIND_LIB_REQ,
                                           [](MMSearchMediaBlindLibResp& r, kxsim::SimDecoder& d) {
                                               r.found = 1;
                                               d.text(&r.text, kLong.c_str());
                                           });
    const int building = kxalloc::throwingAllocationsOf([] { KXMMreserveMount h(KXMMPlatform::MediaAgent); });
    ASSERT_GT(building, 0);
    const std::vector<Row> rows = {
        // Memory running out after the catalogue's answer: the catalogue's error is the one reported.
        {kxclaims::op<&KXMMreserveMount::catalogueStandAloneMedia>, FailedAllocation::Throwing, -1, 0, 78,
         [&catalogueRun](Attempt& run, auto op) {
             catalogueRun = &run;
             KXMMreserveMount h(KXMMPlatform::MediaAgent);
             AdditionalArgs_t args;
             int mediaId = -1;
             run.call(h, [&] { return op(h, 4, 8, mediaId, args); });
             std::string text;
             lastError(h, &text);
             run.handed = text + " " + std::to_string(mediaId);
         }},
        tapeCopyRow("the source's mount point", 1),
        tapeCopyRow("the destination's mount point", 2),
        accessorRow(kxclaims::op<&KXMMreserveMount::getMountPathCClip>),
        accessorRow(kxclaims::op<&KXMMreserveMount::getVolumeCClip>),
        accessorRow(kxclaims::op<&KXMMreserveMount::getVolumeName>),
        {kxclaims::op<&KXMMreserveMount::mountAndSearchBlindMedia>, FailedAllocation::Throwing, -1, 1, 0,
         [this](Attempt& run, auto op) {
             KXMMreserveMount h(KXMMPlatform::MediaAgent);
             MountAndSearchParams params;
             MountAndSearchResp result;
             sim->tweakNextReply([&run](kxsim::SimReply&) { run.arm(); });
             run.call(h, [&] { return op(h, params, result); });
             run.handed = std::to_string(result.found) + " " + result.text;
         }},
        {kxclaims::op<&callVerifyMediaPasswordForTapeCatalog>, FailedAllocation::Throwing, -1, 1, 0,
         [](Attempt& run, auto op) {
             bool matches = true;
             char password[] = "secret";
             run.arm();
             run.done(op(KXMMPlatform::MediaAgent, 1, 2, 3, password, matches));
         },
         building},
    };
    kxalloc::runRows(*sim, rows);
}

}  // namespace
