// Tape-to-tape copies: the two mounts, the start request, the two releases, and the error code and last
// error each failure leaves.

#include <cstring>
#include <string>
#include <vector>

#include "reserve/tests/KXMMreserveMountTestSupport.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"

namespace {

using namespace rmtest;

// Fixture for the copy tests. It scripts the mount answers, records the texts of the start
// request, and fills a copy record whose numbers differ from field to field, so that two swapped
// fields show up in a comparison.
class TapeCopy : public ReserveTest {
protected:
    void SetUp() override {
        ReserveTest::SetUp();
        // The source is mounted in drive 31, the destination in drive 32.
        answerMount([this](MountResp& r, kxsim::SimDecoder&) {
            // The post-increment tests the old count and leaves the new one: the first mount tests
            // 0 and is the source, the second tests 1 and is the destination. The count must be
            // back at 0 before a test runs another copy.
            const bool source = m_mounts++ % 2 == 0;
            r.drive.driveId = source ? 31 : 32;
            std::strcpy(r.drive.mountPoint, source ? "/dev/source" : "/dev/destination");
            // By now m_mounts is the 1-based number of this mount, so m_failMount = 1 hits the
            // source, 2 the destination, and 0 matches no mount.
            if (m_failMount == m_mounts) {
                r.hdr.errorCode = 21;
            }
        });
        // The name and the marks are reached through pointers in the request, so they are turned
        // into strings at inspection and the tests compare those strings.
        sim->inspect<MMStartTape2TapeCopyReq>(
            MM_START_TAPE2TAPE_COPY_REQ, [](const MMStartTape2TapeCopyReq& q, kxsim::SimRequest& r) {
                r.texts["name"] = textOrNull(q.name);
                for (uint32_t i = 0; i < q.fileMarks.count; ++i) {
                    r.texts["mark" + std::to_string(i)] = std::to_string(q.fileMarks.items[i].first) + "/" +
                                                          textOrNull(q.fileMarks.items[i].text) + "/" +
                                                          std::to_string(q.fileMarks.items[i].last);
                }
            });
        copy.copyValue1 = 1;
        copy.sourceVolumeId = 100;
        copy.destinationVolumeId = 200;
        copy.destinationExtraInt = 201;
        copy.copyValue2 = 2;
        copy.name = "copy-job";
        // Index i holds copy value i + 3: the 5 stored at index 2 is expected in the request's
        // copyValue5.
        copy.copyValues3to7[0] = 3;
        copy.copyValues3to7[1] = 4;
        copy.copyValues3to7[2] = 5;
        copy.copyValues3to7[3] = 6;
        copy.copyValues3to7[4] = 7;
        copy.copyValue8 = 8;
        copy.sourceExtraInt = 101;
        copy.copyValue9 = 9;
    }
    MMStartTape2TapeCopyReq startSent() { return nth(MM_START_TAPE2TAPE_COPY_REQ).as<MMStartTape2TapeCopyReq>(); }

    Tape2TapeCopyDS copy;
    int m_mounts = 0;
    int m_failMount = 0;  // the mount (1-based) whose answer reports an error
};

// The copy record is both input and output: the handle writes the drive ids and mount points of
// the two mounts into it, then builds the start request from them.
TEST_F(TapeCopy, WholeCopyMountsBothStartsTheCopyAndReleasesBoth) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent, 800);
    copy.hwEncFileMarks = {{11, "fm-one", 12}, {13, "", 14}};
    // A status set by hand, which the mounts replace. The two releases at the end ask for no
    // physical unmount, so the status stays at KXMM_RM_MOUNTED although both volumes have been
    // released.
    h.SetStatus(9);
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::mountVolumesAndStartTape2TapeCopy>, h,
                       [&](auto op) { return op(h, copy); }),
              0);
    EXPECT_EQ(copy.errorCode, 0);
    EXPECT_EQ(copy.sourceDriveId, 31);
    EXPECT_EQ(copy.destinationDriveId, 32);
    EXPECT_EQ(copy.sourceMountPoint, "/dev/source");
    EXPECT_EQ(copy.destinationMountPoint, "/dev/destination");

    // In order: source mount, destination mount, start, source release, destination release.
    ASSERT_EQ(sim->requests().size(), 5u);
    const MMReserveMountVolForDriveReq src = reserveSent(0);
    EXPECT_EQ(src.operationCode, 15);
    EXPECT_EQ(src.volumeId, 100);
    EXPECT_EQ(src.extraInt1, 101);
    // Both flags are sent as 1, hence the sum of 2; the releases below check three flags the same
    // way.
    EXPECT_EQ(src.reserve + src.mount, 2);
    EXPECT_EQ(src.secondReservationValue, 0);
    EXPECT_EQ(nth(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ).texts.at("name"), "copy-job");
    const MMReserveMountVolForDriveReq dst = reserveSent(1);
    EXPECT_EQ(dst.operationCode, 9);
    EXPECT_EQ(dst.volumeId, 200);
    EXPECT_EQ(dst.extraInt1, 201);
    EXPECT_EQ(dst.secondReservationValue, 0) << "not the value the source's mount left";

    const MMStartTape2TapeCopyReq q = startSent();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.contextId, 800);
    const int32_t ints[] = {q.copyValue1,         q.sourceVolumeId, q.destinationVolumeId, q.destinationExtraInt,
                            q.sourceExtraInt,     q.copyValue5,     q.copyValue6,          q.copyValue9,
                            q.destinationDriveId, q.sourceDriveId,  q.copyValue2,          q.copyValue3,
                            q.copyValue4,         q.copyValue7,     q.copyValue8};
    // Pairs with ints by index. The destination drive is listed before the source drive, hence 32
    // before 31.
    const int32_t expected[] = {1, 100, 200, 201, 101, 5, 6, 9, 32, 31, 2, 3, 4, 7, 8};
    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(ints[i], expected[i]) << "field " << i;
    }
    EXPECT_STREQ(q.destinationMountPoint, "/dev/destination");
    EXPECT_STREQ(q.sourceMountPoint, "/dev/source");
    const kxsim::SimRequest& start = nth(MM_START_TAPE2TAPE_COPY_REQ);
    EXPECT_EQ(start.texts.at("name"), "copy-job");
    EXPECT_EQ(q.fileMarks.count, 2u);
    EXPECT_EQ(start.texts.at("mark0"), "11/fm-one/12");
    EXPECT_EQ(start.texts.at("mark1"), "13/<null>/14") << "an empty text goes as null";
    // Index 2 is the third receive, after the two mount answers; -1 is a wait without a limit.
    EXPECT_EQ(sim->receiveTimeouts()[2], -1) << "the copy is answered when it is over";

    // The source, volume 100, is released before the destination, volume 200.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const MMUnreserveUnmountVolFromDriveReq u = unreserveSent(i);
        EXPECT_EQ(u.volumeId, i == 0 ? 100 : 200);
        EXPECT_EQ(u.releaseVolume + u.releaseDrive + u.unmount, 3);
        EXPECT_EQ(u.physicalUnmount, 0);
        EXPECT_EQ(u.firstReservationValue, -1);
        EXPECT_EQ(u.secondReservationValue, -1);
        EXPECT_EQ(u.tapeCopy, 1);
        EXPECT_EQ(nth(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ, i).texts.at("name"), "copy-job");
    }
    EXPECT_EQ(h.getStatus(), KXMM_RM_MOUNTED);
    EXPECT_EQ(h.getDriveID(), 32) << "the records of the last mount";
}

TEST_F(TapeCopy, StartRequestAloneBoundsTheMountPointsAndSendsNoEmptyMarks) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    // 70 characters do not fit the request's field: 63 are kept, followed by the terminator.
    copy.sourceMountPoint = std::string(70, 's');
    copy.destinationMountPoint = "/dev/d";
    ASSERT_EQ(h.startTape2TapeCopy(copy), 0);
    const MMStartTape2TapeCopyReq q = startSent();
    EXPECT_EQ(std::string(q.sourceMountPoint), std::string(63, 's'));
    EXPECT_EQ(q.fileMarks.count, 0u);
    // Without marks the request carries a null pointer and a count of 0, not a pointer to an empty
    // array.
    EXPECT_EQ(q.fileMarks.items, nullptr);
    EXPECT_EQ(sim->requests().size(), 1u);

    sim->failReceive(129);
    // A stale code from an earlier attempt. The call must reset it to 0 even though no answer
    // arrives to overwrite it.
    copy.errorCode = 5;
    EXPECT_EQ(h.startTape2TapeCopy(copy), -1);
    EXPECT_EQ(copy.errorCode, 0) << "nothing arrived: no service code";
    EXPECT_EQ(lastError(h), MM_ERR_RECEIVE);
}

// Two results are checked per case, and they can differ: copy.errorCode names the step that
// failed, while the handle's last error holds the cause. A refused source mount gives
// MM_T2T_SOURCE_MOUNT_FAILED in the record and the service's 21 as last error.
TEST_F(TapeCopy, EachFailureLeavesItsCodeAndReleasesWhatWasMounted) {
    struct Case {
        const char* name;
        kxcall::Callable<void()> script;
        int32_t errorCode;
        std::vector<int32_t> released;  // volume ids of the unreserves sent
        int lastError;
    };
    const std::vector<Case> cases = {
        {"source mount", [this] { m_failMount = 1; }, MM_T2T_SOURCE_MOUNT_FAILED, {}, 21},
        {"destination mount", [this] { m_failMount = 2; }, MM_T2T_DESTINATION_MOUNT_FAILED, {100}, 21},
        {"start refused",
         [this] {
             kxsim::SimReply& r = sim->answer<MMStartTape2TapeCopyResp>(MM_START_TAPE2TAPE_COPY_REQ);
             r.errorCode = 44;
             r.errorText = "drives incompatible";
         },
         44,
         {100, 200},
         44},
        {"start not answered",
         [this] {
             // The answer comes back under the request's own type, so the handle rejects it as a
             // wrong reply. No service code is taken from it, which leaves copy.errorCode at 0.
             sim->answer<MMStartTape2TapeCopyResp>(MM_START_TAPE2TAPE_COPY_REQ).type = MM_START_TAPE2TAPE_COPY_REQ;
         },
         0,
         {100, 200},
         MM_ERR_WRONG_REPLY},
        {"start out of memory",
         [this] {
             // One mark makes the start request build a marks array after its name; that array is
             // the fourth allocation, the one that is made to fail.
             copy.hwEncFileMarks = {{1, "x", 2}};
         },
         MM_ERR_NO_MEMORY,
         {100, 200},
         MM_ERR_NO_MEMORY},
        {"release after the copy",
         [this] {
             // The refusal meets the source's release, and the destination's release is not sent
             // after it, so just volume 100 is expected.
             kxsim::SimReply& r =
                 sim->answer<MMUnreserveUnmountVolFromDriveResp>(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ);
             r.errorCode = 45;
             r.errorText = "release refused";
         },
         MM_T2T_UNMOUNT_FAILED,
         {100},
         45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRecords();
        // Puts plain answers back, since a refusal or wrong type scripted by one case would
        // otherwise still be in force for the next.
        sim->answer<MMUnreserveUnmountVolFromDriveResp>(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ);
        sim->answer<MMStartTape2TapeCopyResp>(MM_START_TAPE2TAPE_COPY_REQ);
        // A case that fails at the source mount leaves the count at 1, and the next case's source
        // would then be answered as drive 32.
        m_mounts = 0;
        m_failMount = 0;
        copy.hwEncFileMarks.clear();
        // A value the call has to replace, so that the 0 expected for an unanswered start is seen
        // to be written.
        copy.errorCode = -7;
        // Runs after the resets above, which would otherwise undo what the script sets.
        c.script();
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        if (c.errorCode == MM_ERR_NO_MEMORY) {
            kxsim::failArrayAllocation(4);  // two names for the mounts, the start's name, then the marks
        }
        EXPECT_EQ(h.mountVolumesAndStartTape2TapeCopy(copy), -1);
        EXPECT_EQ(copy.errorCode, c.errorCode);
        ASSERT_EQ(unreserves(), c.released.size());
        for (size_t i = 0; i < c.released.size(); ++i) {
            EXPECT_EQ(unreserveSent(i).volumeId, c.released[i]);
        }
        EXPECT_EQ(lastError(h), c.lastError) << "the first failure's error, not the clean-up's";
    }
}

}  // namespace
