// The reserve, mount, unmount and release operations (each operation's arguments -> the fields sent)
// and the drive jobs built on them (the sequence of requests, what each carries, and the results).

#include <cstring>
#include <string>
#include <vector>

#include "platform/EvDebug.h"
#include "reserve/tests/KXMMreserveMountTestSupport.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"

namespace {

using namespace rmtest;

// Runs the operations of a KXMMreserveMount handle against the simulated service and checks the
// requests they send, the results they return and the status they leave. The two table tests take
// a fresh handle for each row, mount once through mounted() so that it holds reservation values,
// then make one call and compare the captured request with the row. The later tests cover jobs
// that send several requests, where values from the mount answer feed the unreserve that follows.
// All of them share the simulator's records, so a test that loops or makes a second call clears
// these first; clearing leaves the installed answers in force.
class ReserveOps : public ReserveTest {
protected:
    // A handle that mounted once, so that it holds the service's reservation values (61, 62).
    void mounted(KXMMreserveMount& h) {
        char name[] = "first";
        // The answer installed by SetUp gives the handle 61 and 62. A fatal assertion here leaves
        // only this helper, and the calling test carries on, marked as failed.
        ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
        // Drops the preparatory mount from the records, so that index 0 and the message counts in
        // the callers refer to the operation under test.
        sim->clearRecords();
    }
};

// One reserve or mount call and the request fields it must produce. The rows are positional
// initialisers, so a new or moved field means changing every row.
struct ReserveRow {
    const char* name;
    // Takes the handle as an argument because the rows are built before the handles they run on.
    kxcall::Callable<int(KXMMreserveMount&)> call;
    int32_t code;
    int32_t reserve, mount, flags;
    // Compared with the text captured at sending, where textOrNull turns a null pointer into
    // "<null>"; an empty string stays distinct from it.
    const char* nameText;
    // These ids are expected as -1 when the operation has no such argument.
    int32_t activeVolume, volumeId, driveId, extraInt3;
    // Expected as an empty string, not "<null>", when no text is given: even an explicit nullptr
    // is sent as "".
    const char* reserveText;
};

// These arrays have static storage, so the captureless lambdas in the tables can use them and
// their addresses stay valid for every call.
char g_name[] = "job-name";
char g_text[] = "resv-text";
char g_barcode[] = "BC0042";

// Each row pins how one operation maps its arguments to fields. The code alone does not identify
// an operation: reserveMountVol/3 and mountVol both send 9 and differ in the reserve switch, 1
// against 0. In reserveMountVol/4 the arguments 8 and 5 must land in extraInt3 and volumeId, in
// that order.
TEST_F(ReserveOps, EachReserveOperationSendsItsCodeFlagsAndArguments) {
    // Differs from the 1 used by mounted() and sent by reserveActiveVolDrive, which takes no
    // flags, so a 6 in the request can only come from the argument.
    const MountFlags f6 = static_cast<MountFlags>(6);
    // Columns after the call are code, reserve, mount, flags, name, activeVolume, volumeId,
    // driveId, extraInt3 and reserve text. In the long text row the temporary string lives until
    // the end of the full expression, so its pointer is valid throughout the call.
    const std::vector<ReserveRow> rows = {
        {"reserveActiveVolDrive", [](KXMMreserveMount& h) { return h.reserveActiveVolDrive(3, g_text); }, 2, 1, 0, 1,
         "<null>", 3, -1, -1, -1, "resv-text"},
        {"reserveActiveVolDrive without text", [](KXMMreserveMount& h) { return h.reserveActiveVolDrive(3, nullptr); },
         2, 1, 0, 1, "<null>", 3, -1, -1, -1, ""},
        {"reserveActiveVolDrive long text",
         [](KXMMreserveMount& h) { return h.reserveActiveVolDrive(3, std::string(70, 'r').data()); }, 2, 1, 0, 1,
         "<null>", 3, -1, -1, -1, "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr"},
        {"mountActiveVol", [f6](KXMMreserveMount& h) { return h.mountActiveVol(g_name, 3, f6); }, 2, 0, 1, 6,
         "job-name", 3, -1, -1, -1, ""},
        {"mountActiveVolInDrive", [f6](KXMMreserveMount& h) { return h.mountActiveVolInDrive(g_name, 3, f6, 4); }, 11,
         0, 1, 6, "job-name", 3, -1, 4, -1, ""},
        {"reserveMountVol/3", [f6](KXMMreserveMount& h) { return h.reserveMountVol(g_name, 5, f6); }, 9, 1, 1, 6,
         "job-name", -1, 5, -1, -1, ""},
        {"reserveMountVol/4", [f6](KXMMreserveMount& h) { return h.reserveMountVol(g_name, 8, 5, f6); }, 3, 1, 1, 6,
         "job-name", -1, 5, -1, 8, ""},
        {"reserveMountVolInDrive", [f6](KXMMreserveMount& h) { return h.reserveMountVolInDrive(g_name, 5, 4, f6); }, 4,
         1, 1, 6, "job-name", -1, 5, 4, -1, ""},
        {"mountVol", [f6](KXMMreserveMount& h) { return h.mountVol(g_name, 5, f6); }, 9, 0, 1, 6, "job-name", -1, 5,
         -1, -1, ""},
        {"mountVolInDrive/4", [f6](KXMMreserveMount& h) { return h.mountVolInDrive(g_name, 5, 4, f6); }, 4, 0, 1, 6,
         "job-name", -1, 5, 4, -1, ""},
        {"mountVolInDrive/5", [f6](KXMMreserveMount& h) { return h.mountVolInDrive(g_name, 5, 4, 8, f6); }, 4, 0, 1,
         6, "job-name", -1, 5, 4, 8, ""},
        {"autoCleanDrive", [f6](KXMMreserveMount& h) { return h.autoCleanDrive(g_name, 4, f6); }, 1, 0, 1, 6,
         "job-name", -1, -1, 4, -1, ""},
    };
    for (const ReserveRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The 5 is the context id that the request must carry; a new handle per row keeps one
        // row's state out of the next.
        KXMMreserveMount h(KXMMPlatform::MediaAgent, 5);
        mounted(h);
        // Fatal, because without a successful call there is no meaningful request to compare.
        ASSERT_EQ(row.call(h), 0);
        ASSERT_EQ(reserves(), 1u);
        // The copied request still holds the sender's raw pointers, which may have expired by now,
        // so texts are compared through the captured copies instead.
        const MMReserveMountVolForDriveReq q = reserveSent();
        EXPECT_EQ(q.contextId, 5);
        EXPECT_EQ(q.operationCode, row.code);
        EXPECT_EQ(q.reserve, row.reserve);
        EXPECT_EQ(q.mount, row.mount);
        EXPECT_EQ(q.mountFlags, row.flags);
        EXPECT_EQ(nth(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ).texts.at("name"), row.nameText);
        EXPECT_EQ(q.activeVolume, row.activeVolume);
        EXPECT_EQ(q.volumeId, row.volumeId);
        EXPECT_EQ(q.driveId, row.driveId);
        EXPECT_EQ(q.extraInt3, row.extraInt3);
        EXPECT_EQ(nth(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ).texts.at("reserveText"), row.reserveText);
        // Never set by these operations.
        EXPECT_EQ(q.extraInt1, -1);
        EXPECT_EQ(q.extraInt2, -1);
        EXPECT_EQ(q.eraseFlag, 0);
        // With a nullptr operand this compares the pointer itself, so an empty string would not
        // pass.
        EXPECT_EQ(q.secondText, nullptr);
        EXPECT_EQ(q.extraReserveId, -1);
        // No row passes 62; it was stored from the answer to the mount in mounted().
        EXPECT_EQ(q.secondReservationValue, 62) << "the handle's second reservation value";
        for (int32_t a : q.additionalArgs) {
            EXPECT_EQ(a, 0);
        }
    }
}

// One unmount or release call with its expected request. The same positional rule applies as for
// ReserveRow.
struct UnreserveRow {
    const char* name;
    kxcall::Callable<int(KXMMreserveMount&)> call;
    // The first four are 0 or 1 switches; flags is the expected mountFlags value, not the
    // request's own flags word.
    int32_t releaseVolume, releaseDrive, unmount, physical, flags;
    const char* nameText;
    const char* barcode;
    // first and second are the two reservation values; flagsWord is the request's flags field,
    // which is 1 only in the row that passes true as its option.
    int32_t activeVolume, volumeId, driveId, drivePoolId, first, second, flagsWord;
};

// The second reservation value depends on the operation and sometimes on the first. For
// unmountVol, a first value of 0 sends the handle's 62 along, while 12 sends 0 as the second.
// unmountUnreserveVol sends 9 together with 62, but unmountUnreserveVolInDrive sends 9 with 0, and
// releaseDriveTapeCatalog sends -1 for both.
TEST_F(ReserveOps, EachUnreserveOperationSendsItsFlagsArgumentsAndReservationValues) {
    const MountFlags f6 = static_cast<MountFlags>(6);
    // Columns after the call are releaseVolume, releaseDrive, unmount, physical, flags, name,
    // barcode, activeVolume, volumeId, driveId, drivePoolId, first, second and flagsWord. Release
    // calls that take no flags are expected to send 1.
    const std::vector<UnreserveRow> rows = {
        {"unmountVol/5 first 0", [f6](KXMMreserveMount& h) { return h.unmountVol(g_name, 5, 4, f6, 0); }, 0, 0, 1, 0,
         6, "job-name", "<null>", -1, 5, 4, -1, 0, 62, 0},
        {"unmountVol/5 first 12", [f6](KXMMreserveMount& h) { return h.unmountVol(g_name, 5, 4, f6, 12); }, 0, 0, 1,
         0, 6, "job-name", "<null>", -1, 5, 4, -1, 12, 0, 0},
        {"unmountVol/4", [f6](KXMMreserveMount& h) { return h.unmountVol(g_name, 5, f6, 0); }, 0, 0, 1, 0, 6,
         "job-name", "<null>", -1, 5, -1, -1, 0, 62, 0},
        {"unmountVol/option", [f6](KXMMreserveMount& h) { return h.unmountVol(g_name, 5, f6, 12, true); }, 0, 0, 1, 0,
         6, "job-name", "<null>", -1, 5, -1, -1, 12, 0, 1},
        {"unmountVol/no option", [f6](KXMMreserveMount& h) { return h.unmountVol(g_name, 5, f6, 0, false); }, 0, 0, 1,
         0, 6, "job-name", "<null>", -1, 5, -1, -1, 0, 62, 0},
        {"unmountVTLVol", [f6](KXMMreserveMount& h) { return h.unmountVTLVol(g_name, 5, 4, f6, 0); }, 0, 0, 1, 1, 6,
         "job-name", "<null>", -1, 5, 4, -1, 0, 62, 0},
        {"releaseActiveVolDrive", [](KXMMreserveMount& h) { return h.releaseActiveVolDrive(3, 9); }, 1, 1, 0, 0, 1,
         "<null>", "<null>", 3, -1, -1, -1, 9, 0, 0},
        {"unmountUnreserveVol/4", [f6](KXMMreserveMount& h) { return h.unmountUnreserveVol(g_name, 5, 9, f6); }, 1, 1,
         1, 0, 6, "job-name", "<null>", -1, 5, -1, -1, 9, 62, 0},
        {"unmountUnreserveVol/5", [f6](KXMMreserveMount& h) { return h.unmountUnreserveVol(g_name, 7, 5, 9, f6); }, 1,
         1, 1, 0, 6, "job-name", "<null>", -1, 5, -1, 7, 9, 62, 0},
        {"unmountUnreserveVolInDrive",
         [f6](KXMMreserveMount& h) { return h.unmountUnreserveVolInDrive(g_name, 5, 4, 9, f6); }, 1, 1, 1, 0, 6,
         "job-name", "<null>", -1, 5, 4, -1, 9, 0, 0},
        {"releaseVol", [](KXMMreserveMount& h) { return h.releaseVol(g_name, 5, 9); }, 1, 0, 0, 0, 1, "job-name",
         "<null>", -1, 5, -1, -1, 9, 62, 0},
        {"releaseDrive", [](KXMMreserveMount& h) { return h.releaseDrive(g_name, 7, 9); }, 0, 1, 0, 0, 1, "job-name",
         "<null>", -1, -1, -1, 7, 9, 62, 0},
        {"releaseDriveTapeCatalog", [](KXMMreserveMount& h) { return h.releaseDriveTapeCatalog(4, 5); }, 1, 1, 0, 0,
         1, "<null>", "<null>", -1, 5, 4, -1, -1, -1, 0},
        {"physicalUnmount", [f6](KXMMreserveMount& h) { return h.physicalUnmount(5, 4, g_barcode, f6); }, 0, 0, 0, 1,
         6, "<null>", "BC0042", -1, 5, 4, -1, -1, 62, 0},
        {"physicalUnmountVol", [f6](KXMMreserveMount& h) { return h.physicalUnmountVol(5, f6); }, 0, 0, 0, 1, 6,
         "<null>", "<null>", -1, 5, -1, -1, -1, 62, 0},
        {"physicalUnmountFromDrive", [f6](KXMMreserveMount& h) { return h.physicalUnmountFromDrive(4, f6); }, 0, 0, 0,
         1, 6, "<null>", "<null>", -1, -1, 4, -1, -1, 62, 0},
        {"physicalUnmountBarCode", [f6](KXMMreserveMount& h) { return h.physicalUnmountBarCode(g_barcode, f6); }, 0, 0,
         0, 1, 6, "<null>", "BC0042", -1, -1, -1, -1, -1, 62, 0},
    };
    for (const UnreserveRow& row : rows) {
        SCOPED_TRACE(row.name);
        KXMMreserveMount h(KXMMPlatform::MediaAgent, 5);
        mounted(h);
        ASSERT_EQ(row.call(h), 0);
        ASSERT_EQ(unreserves(), 1u);
        // The mount from mounted() has been cleared, so a nonzero count would mean that the
        // operation itself sent a reserve request.
        EXPECT_EQ(reserves(), 0u);
        const MMUnreserveUnmountVolFromDriveReq q = unreserveSent();
        const kxsim::SimRequest& sent = nth(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ);
        EXPECT_EQ(q.contextId, 5);
        EXPECT_EQ(q.releaseVolume, row.releaseVolume);
        EXPECT_EQ(q.releaseDrive, row.releaseDrive);
        EXPECT_EQ(q.unmount, row.unmount);
        EXPECT_EQ(q.physicalUnmount, row.physical);
        EXPECT_EQ(q.mountFlags, row.flags);
        EXPECT_EQ(sent.texts.at("name"), row.nameText);
        EXPECT_EQ(sent.texts.at("barcode"), row.barcode);
        EXPECT_EQ(q.activeVolume, row.activeVolume);
        EXPECT_EQ(q.volumeId, row.volumeId);
        EXPECT_EQ(q.driveId, row.driveId);
        EXPECT_EQ(q.drivePoolId, row.drivePoolId);
        EXPECT_EQ(q.extraInt2, -1);
        EXPECT_EQ(q.firstReservationValue, row.first);
        EXPECT_EQ(q.secondReservationValue, row.second);
        EXPECT_EQ(q.flags, row.flagsWord);
        EXPECT_EQ(q.catalogue, 0);
        EXPECT_EQ(q.tapeCopy, 0);
        // Only a physical unmount moves the handle to unmounted. After unmountVol, with unmount 1
        // and physical 0, the status is still mounted.
        EXPECT_EQ(h.getStatus(), row.physical ? KXMM_RM_UNMOUNTED : KXMM_RM_MOUNTED);
    }
}

// ---- drive jobs ----

TEST_F(ReserveOps, VerifyDriveMountsUnmountsThenUnmountsPhysicallyAndReportsTheLastUnmountResult) {
    // Numbers the unreserve answers, so that the result handed back shows which of them it came
    // from.
    int unmountResults = 0;
    sim->answer<MMUnreserveUnmountVolFromDriveResp>(
        MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ,
        [&unmountResults](MMUnreserveUnmountVolFromDriveResp& r, kxsim::SimDecoder&) {
            // The first unreserve is answered with 10 and the second with 20.
            r.unmountResult = ++unmountResults * 10;
        });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    // A status that differs from the one expected at the end, so the final check proves that the
    // job set it.
    h.SetStatus(9);
    // A value that neither answer gives, which makes an untouched output recognisable.
    int verify = -5;
    ASSERT_EQ(h.verifyDrive(4, 8, g_name, verify), 0);
    // 20 belongs to the second, physical unmount; a 10 would mean that the first result was kept.
    EXPECT_EQ(verify, 20);
    const MMReserveMountVolForDriveReq r = reserveSent();
    EXPECT_EQ(r.operationCode, 5);
    EXPECT_EQ(r.mountFlags, 2);
    EXPECT_EQ(r.reserve, 0);
    EXPECT_EQ(r.mount, 1);
    EXPECT_EQ(r.driveId, 4);
    EXPECT_EQ(r.extraInt2, 8);
    EXPECT_EQ(nth(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ).texts.at("name"), "job-name");
    ASSERT_EQ(unreserves(), 2u);
    const MMUnreserveUnmountVolFromDriveReq u1 = unreserveSent(0);
    EXPECT_EQ(u1.volumeId, 77) << "the volume of the mount just made";
    // The caller's drive is used here, not the 31 from the mount answer.
    EXPECT_EQ(u1.driveId, 4);
    EXPECT_EQ(u1.extraInt2, 8);
    EXPECT_EQ(u1.unmount, 1);
    EXPECT_EQ(u1.physicalUnmount, 0);
    // The mount answer supplied 61 as the first value, yet this job sends -1 and relies on the
    // second value alone.
    EXPECT_EQ(u1.firstReservationValue, -1);
    EXPECT_EQ(u1.secondReservationValue, 62);
    // The second request is a physical unmount only, and it carries neither the 8 nor the
    // reservation value 62 of the first.
    const MMUnreserveUnmountVolFromDriveReq u2 = unreserveSent(1);
    EXPECT_EQ(u2.unmount, 0);
    EXPECT_EQ(u2.physicalUnmount, 1);
    EXPECT_EQ(u2.extraInt2, -1);
    EXPECT_EQ(u2.secondReservationValue, 0);
    EXPECT_EQ(h.getStatus(), KXMM_RM_UNMOUNTED);

    // A failed first unreserve sends no second one and leaves the result untouched.
    sim->clearRecords();
    int seen = 0;
    sim->answer<MMUnreserveUnmountVolFromDriveResp>(
        MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ, [&seen](MMUnreserveUnmountVolFromDriveResp& r, kxsim::SimDecoder&) {
            if (seen++ == 0) {
                // Only the first unreserve fails. A second one would succeed, so its absence must
                // come from the job stopping and not from another error.
                r.hdr.errorCode = 33;
            }
        });
    verify = -5;
    EXPECT_EQ(h.verifyDrive(4, 8, g_name, verify), -1);
    EXPECT_EQ(unreserves(), 1u);
    EXPECT_EQ(verify, -5);
    EXPECT_EQ(lastError(h), 33);
}

// The drive type in the mount answer decides whether the closing unreserve also unmounts
// physically; type 3 does and MM_DRIVE_TYPE_NO_PHYSICAL_UNMOUNT does not. The release and the
// ordinary unmount happen in both cases.
TEST_F(ReserveOps, ValidationUnmountsPhysicallyUnlessTheDriveTypeSparesIt) {
    struct Case {
        const char* name;
        int32_t typeCode;
        bool mountPath;
        int32_t physical;
    };
    const Case cases[] = {
        {"validate", 3, false, 1},
        {"validate 10001", MM_DRIVE_TYPE_NO_PHYSICAL_UNMOUNT, false, 0},
        {"validateMountPath", 3, true, 1},
        {"validateMountPath 10001", MM_DRIVE_TYPE_NO_PHYSICAL_UNMOUNT, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRecords();
        // Runs after the default values are filled in, so only the type code changes. The
        // reference to the case stays good because the array outlives the calls made in this loop.
        answerMount([&c](MountResp& r, kxsim::SimDecoder&) { r.drive.typeCode = c.typeCode; });
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        // Six different values, so that a misplaced one shows; the last of them is expected in
        // slot 3 of the request's additional arguments.
        AdditionalArgs_t args{1, 2, 3, 4, 5, 6};
        const int result = c.mountPath ? h.validateMountPath(4, 8, 5, args, std::string("/mnt/p"))
                                       : h.validate(4, 8, 5, args);
        ASSERT_EQ(result, 0);
        const MMReserveMountVolForDriveReq r = reserveSent();
        EXPECT_EQ(r.operationCode, 13);
        EXPECT_EQ(r.reserve, 1);
        EXPECT_EQ(r.mount, 1);
        EXPECT_EQ(r.volumeId, 5);
        EXPECT_EQ(r.driveId, 4);
        EXPECT_EQ(r.extraInt2, 8);
        EXPECT_EQ(r.additionalArgs[3], 6);
        const MMUnreserveUnmountVolFromDriveReq u = unreserveSent();
        EXPECT_EQ(u.physicalUnmount, c.physical);
        // Each switch is 0 or 1, so a sum of 3 means that all three are set.
        EXPECT_EQ(u.releaseVolume + u.releaseDrive + u.unmount, 3);
        // The volume comes from the mount answer, 77, although the caller asked for volume 5.
        EXPECT_EQ(u.volumeId, 77);
        // The 3 is neither the pool 41 of the mount answer nor the drive's type code, since it is
        // expected for both drive types.
        EXPECT_EQ(u.drivePoolId, c.mountPath ? 3 : -1);
        EXPECT_EQ(u.extraInt2, 8);
        EXPECT_EQ(u.secondReservationValue, 62);
        // The mount path travels as the name in both requests; plain validation sends a null name
        // in both.
        const std::string name = c.mountPath ? "/mnt/p" : "<null>";
        EXPECT_EQ(nth(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ).texts.at("name"), name);
        EXPECT_EQ(nth(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ).texts.at("name"), name);
    }
}

// These jobs reserve and mount, then release what the answer named. Only eraseMedia passes on the
// answer's drive pool 41 and first reservation value 61; the other two send -1 for both.
TEST_F(ReserveOps, StampCleanAndEraseReleaseTheMountedDriveAndVolume) {
    struct Case {
        const char* name;
        kxcall::Callable<int(KXMMreserveMount&)> call;
        int32_t code;
        int32_t drivePoolId;
        int32_t first;
    };
    const std::vector<Case> cases = {
        {"stampMedia", [](KXMMreserveMount& h) { return h.stampMedia(g_text, 4); }, 8, -1, -1},
        {"cleanDrive", [](KXMMreserveMount& h) { return h.cleanDrive(8, 4); }, 1, -1, -1},
        {"eraseMedia", [](KXMMreserveMount& h) { return h.eraseMedia(5, true); }, 10, 41, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRecords();
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        h.SetStatus(9);
        ASSERT_EQ(c.call(h), 0);
        const MMReserveMountVolForDriveReq r = reserveSent();
        EXPECT_EQ(r.operationCode, c.code);
        // A sum of 2 means that both switches are set.
        EXPECT_EQ(r.reserve + r.mount, 2);
        const MMUnreserveUnmountVolFromDriveReq u = unreserveSent();
        EXPECT_EQ(u.volumeId, 77);
        // Unlike verifyDrive, which keeps the caller's drive 4, these jobs release the drive that
        // the service reported.
        EXPECT_EQ(u.driveId, 31) << "the drive of the mount just made";
        EXPECT_EQ(u.drivePoolId, c.drivePoolId);
        EXPECT_EQ(u.firstReservationValue, c.first);
        EXPECT_EQ(u.secondReservationValue, 62);
        EXPECT_EQ(u.physicalUnmount, 0);
        EXPECT_EQ(h.getStatus(), KXMM_RM_MOUNTED) << "reset, mounted, then released without physical unmount";
    }
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    sim->clearRecords();
    ASSERT_EQ(h.stampMedia(g_text, 4), 0);
    // Compares addresses, not characters: the job must pass the caller's own pointer on.
    EXPECT_EQ(reserveSent().secondText, g_text) << "the stamp text goes unchanged";
    sim->clearRecords();
    ASSERT_EQ(h.cleanDrive(8, 4), 0);
    EXPECT_EQ(reserveSent().extraInt2, 8);
    sim->clearRecords();
    ASSERT_EQ(h.eraseMedia(5, false), 0);
    EXPECT_EQ(reserveSent().eraseFlag, 0);
    EXPECT_EQ(reserveSent().volumeId, 5);
}

// With nothing mounted there is nothing to release, so each job must stop after its first request
// and keep the service's error code.
TEST_F(ReserveOps, FailedMountOfADriveJobSendsNoUnreserve) {
    AdditionalArgs_t args;
    int verify = 0;
    // The jobs capture args and verify by reference, so both are declared before the list and
    // outlive it.
    const std::vector<kxcall::Callable<int(KXMMreserveMount&)>> jobs = {
        [&](KXMMreserveMount& h) { return h.verifyDrive(4, 8, g_name, verify); },
        [&](KXMMreserveMount& h) { return h.validate(4, 8, 5, args); },
        [](KXMMreserveMount& h) { return h.stampMedia(g_text, 4); },
        [](KXMMreserveMount& h) { return h.cleanDrive(8, 4); },
        [](KXMMreserveMount& h) { return h.eraseMedia(5, true); },
        [](KXMMreserveMount& h) { return h.readOML(4); },
    };
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        sim->clearRecords();
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        // Set up again for each job, so that every mount meets the failure.
        sim->replyServiceError(27, "no medium");
        EXPECT_EQ(jobs[i](h), -1);
        EXPECT_EQ(unreserves(), 0u);
        EXPECT_EQ(lastError(h), 27);
        EXPECT_EQ(h.getStatus(), KXMM_RM_MOUNT_FAILED);
    }
}

// Unlike the other drive jobs, a successful readOML sends no unreserve, so the unmount is left to
// the caller. The label arrives in the answer's media text2 and is read from text8 of the handle's
// parameters.
TEST_F(ReserveOps, ReadOmlLeavesTheVolumeMountedForTheCallerToReadTheLabel) {
    answerMount([](MountResp& r, kxsim::SimDecoder&) { std::strcpy(r.media.text2, "LABEL"); });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    ASSERT_EQ(h.readOML(4), 0);
    const MMReserveMountVolForDriveReq r = reserveSent();
    EXPECT_EQ(r.operationCode, 12);
    EXPECT_EQ(r.reserve, 0);
    EXPECT_EQ(r.mount, 1);
    EXPECT_EQ(r.driveId, 4);
    EXPECT_EQ(unreserves(), 0u);
    EXPECT_STREQ(h.getOmlParams()->text8, "LABEL");
    EXPECT_EQ(h.getStatus(), KXMM_RM_MOUNTED);
}

TEST_F(ReserveOps, UnmountForCleanAndRemountCarriesOnAfterAFailedClean) {
    // Counts reserve-and-mount requests only; the clean is the first and the remount the second,
    // so just the clean fails.
    int mounts = 0;
    answerMount([&mounts](MountResp& r, kxsim::SimDecoder&) {
        if (mounts++ == 0) {
            r.hdr.errorCode = 19;  // the clean fails
        }
    });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    // Empties the log so that the message found below must come from this call.
    KxLogCapture::clear();
    // The result is that of the remount: the clean's error 19 is logged and does not reach the
    // caller.
    EXPECT_EQ(h.unmountForCleanAndRemount(g_name, 5, 4), 0);
    // The physical unmount, the clean and the remount, in that order.
    ASSERT_EQ(sim->requests().size(), 3u);
    EXPECT_EQ(sim->requests()[0].type, MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ);
    const MMUnreserveUnmountVolFromDriveReq u = unreserveSent();
    EXPECT_EQ(u.physicalUnmount, 1);
    EXPECT_EQ(u.driveId, 4);
    EXPECT_EQ(u.mountFlags, 4);
    EXPECT_EQ(reserveSent(0).operationCode, 1);
    EXPECT_EQ(reserveSent(0).mountFlags, 4);
    // Code 4 is the one mountVolInDrive sends: the old volume goes back into the same drive, with
    // mount flags 1 where the unmount and the clean used 4.
    EXPECT_EQ(reserveSent(1).operationCode, 4);
    EXPECT_EQ(reserveSent(1).volumeId, 5);
    EXPECT_EQ(reserveSent(1).driveId, 4);
    EXPECT_EQ(reserveSent(1).mountFlags, 1);
    EXPECT_TRUE(KxLogCapture::contains("KXMMReserveMount::unmountForCleanAndRemount -- Error while cleaning the "
                                       "drive.. continue and remount old volume [5]."));

    // A failed physical unmount stops at once.
    sim->clearRecords();
    sim->replyServiceError(18, "stuck");
    EXPECT_EQ(h.unmountForCleanAndRemount(g_name, 5, 4), -1);
    // Neither the clean nor the remount may follow, because the old volume may still be in the
    // drive.
    EXPECT_EQ(sim->requests().size(), 1u);
}

}  // namespace
