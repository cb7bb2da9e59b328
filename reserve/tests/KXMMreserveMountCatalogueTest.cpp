// Tape catalogues through the handle (mount, catalogue request, unmount; whose error is reported) and
// the media password check, on the handle and through the plain entry point.

#include <cstring>
#include <string>
#include <vector>

#include "platform/EvDebug.h"
#include "reserve/MMTapeCatalogRecords.h"
#include "reserve/callVerifyMediaPasswordForTapeCatalog.h"
#include "reserve/tests/KXMMreserveMountTestSupport.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"

namespace {

using namespace rmtest;

// Runs the tape catalogue calls of a KXMMreserveMount and the media password check against a
// simulated service, reading back the requests that were sent. A catalogue is a sequence of mount,
// catalogue request and release, with a reservation exchange in front for exchanged media, and
// details from the mount reply travel on into the catalogue request. A failed mount ends the
// sequence, while a failure after it still leads to the release. SetUp scripts a mount that
// succeeds, and tests place their faults just before the call they are meant for. The password
// check is a single request without a mount.
class Catalogue : public ReserveTest {
protected:
    void SetUp() override {
        ReserveTest::SetUp();
        // A recognisable value in the drive record, looked for later in the catalogue request.
        answerMount([](MountResp& r, kxsim::SimDecoder&) { r.drive.value23 = 23; });
        // The text is copied out while the request is being handled, so tests compare a string and
        // need not follow the request's pointer after the call.
        sim->inspect<MMTapeCatalogReq>(MM_TAPE_CATALOG_REQ, [](const MMTapeCatalogReq& q, kxsim::SimRequest& r) {
            r.texts["mountPoint"] = textOrNull(q.mountPoint);
        });
    }
    MMTapeCatalogReq catalogueSent() { return nth(MM_TAPE_CATALOG_REQ).as<MMTapeCatalogReq>(); }
    char name[8] = "cat-job";
};

TEST_F(Catalogue, StandAloneMediaIsMountedCataloguedAndReleased) {
    // Far below the timeout expected further down, so that check shows a configured value being
    // overridden by the minimum.
    setRegistry("nMMKXSessRecvTapeCatalogTimeout", 100);
    KXMMreserveMount h(KXMMPlatform::MediaAgent, 700);
    // All six differ, so a mix-up shows: the fourth, 4, is expected at index 4 of the mount
    // request and as additionalArg4 of the catalogue, the fifth as additionalArg5.
    AdditionalArgs_t args{1, 2, 3, 4, 5, 6};
    int mediaId = -1;
    h.SetStatus(9);
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::catalogueStandAloneMedia>, h,
                       [&](auto op) { return op(h, 4, 8, mediaId, args); }),
              0);
    EXPECT_EQ(mediaId, 7);

    // Mount, catalogue and release, with no separate reservation request for stand-alone media.
    ASSERT_EQ(sim->requests().size(), 3u);
    const MMReserveMountVolForDriveReq r = reserveSent();
    EXPECT_EQ(r.operationCode, 14);
    EXPECT_EQ(r.reserve, 0);
    EXPECT_EQ(r.mount, 1);
    EXPECT_EQ(r.driveId, 4);
    EXPECT_EQ(r.extraInt1, 8);
    EXPECT_EQ(r.additionalArgs[4], 4);

    const MMTapeCatalogReq c = catalogueSent();
    EXPECT_EQ(c.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(c.firstArg, 0);
    EXPECT_EQ(c.contextId, 700);
    EXPECT_EQ(c.driveId, 4);
    EXPECT_EQ(nth(MM_TAPE_CATALOG_REQ).texts.at("mountPoint"), "/dev/nst0");
    // The call was given no volume, so 77 is not one of its arguments. With exchanged media the
    // caller's own volume is expected here instead.
    EXPECT_EQ(c.volumeId, 77);
    // The 23 that SetUp put into the mount reply, which proves that the drive record is carried
    // over.
    EXPECT_EQ(c.driveField23, 23);
    EXPECT_EQ(c.additionalArg4, 4);
    EXPECT_EQ(c.additionalArg5, 5);
    EXPECT_EQ(c.libraryId, 51);
    // Index 1 is the catalogue, the second of the three exchanges. 8 * 3600 = 28800 seconds
    // applies although the registry says 100.
    EXPECT_EQ(sim->receiveTimeouts()[1], 28800) << "at least eight hours for a catalogue";

    const MMUnreserveUnmountVolFromDriveReq u = unreserveSent();
    EXPECT_EQ(u.driveId, 4);
    // Stand-alone media is released by its drive: no volume is named and only the drive's
    // reservation is given up.
    EXPECT_EQ(u.volumeId, -1);
    EXPECT_EQ(u.releaseVolume, 0);
    EXPECT_EQ(u.releaseDrive, 1);
    EXPECT_EQ(u.unmount, 1);
    EXPECT_EQ(u.firstReservationValue, -1);
    EXPECT_EQ(u.secondReservationValue, 62);
    EXPECT_EQ(u.catalogue, 1);
    // The 9 set before the call has been replaced, and the status still reads mounted after the
    // release request. It therefore does not tell whether the medium is still in the drive.
    EXPECT_EQ(h.getStatus(), KXMM_RM_MOUNTED);
}

TEST_F(Catalogue, ExchangedMediaIsReservedFirstAndCataloguedInTheHandlesDrive) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    ASSERT_EQ(h.exchangeCatalogueMedia(1, 5, 9, name), 0);
    // The reservation exchange comes on top of the usual mount, catalogue and release.
    ASSERT_EQ(sim->requests().size(), 4u);
    EXPECT_EQ(sim->requests()[0].type, MM_EXCHANGE_VOL_RESERVE_REQ);
    const auto x = sim->requests()[0].as<MMExchangeVolReserveReq>();
    // The three numbers from the call come first, and the two remaining slots are sent as -1.
    const int32_t args[] = {1, 5, 9, -1, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(x.args[i], args[i]) << i;
    }
    const MMReserveMountVolForDriveReq r = reserveSent();
    EXPECT_EQ(r.operationCode, 14);
    EXPECT_EQ(r.mount, 1);
    // The exchange request has already done the reserving, so this one only mounts.
    EXPECT_EQ(r.reserve, 0);
    EXPECT_EQ(r.volumeId, 5);
    EXPECT_EQ(r.extraInt3, 9);
    EXPECT_EQ(nth(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ).texts.at("name"), "cat-job");
    const MMTapeCatalogReq c = catalogueSent();
    EXPECT_EQ(c.driveId, -1) << "the handle's catalogue drive";
    EXPECT_EQ(c.volumeId, 5);
    // This call takes no additional arguments, so zero is sent.
    EXPECT_EQ(c.additionalArg4, 0);
    const MMUnreserveUnmountVolFromDriveReq u = unreserveSent();
    EXPECT_EQ(u.volumeId, 5);
    // With flags of 0 or 1, a sum of 1 means that exactly one of them is set, though not which
    // one.
    EXPECT_EQ(u.unmount + u.releaseDrive + u.releaseVolume, 1);
    EXPECT_EQ(u.catalogue, 1);

    // Clearing the records makes the count below cover the second call alone, whose first request,
    // the exchange, meets the error.
    sim->clearRecords();
    sim->replyServiceError(3, "not yours");
    EXPECT_EQ(h.exchangeCatalogueMedia(1, 5, 9, name), -1);
    EXPECT_EQ(sim->requests().size(), 1u) << "no mount after a failed reservation exchange";
}

TEST_F(Catalogue, MediaByVolumeReportsTheMountedDriveEvenAfterAFailedMount) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    AdditionalArgs_t args{0, 0, 0, 14, 15, 0};
    // Goes in as the drive asked for and comes back as the drive that was mounted, here 4 and then
    // 31.
    int drive = 4;
    ASSERT_EQ(h.catalogueMedia(5, drive, 9, name, args), 0);
    EXPECT_EQ(drive, 31);
    const MMReserveMountVolForDriveReq r = reserveSent();
    // A sum of 2 means both flags are set: unlike the other two calls, this one reserves and
    // mounts in a single request.
    EXPECT_EQ(r.reserve + r.mount, 2);
    EXPECT_EQ(r.driveId, 4);
    const MMTapeCatalogReq c = catalogueSent();
    // Neither the 4 asked for nor the 31 mounted is sent. The request carries the handle's
    // catalogue drive, as for exchanged media.
    EXPECT_EQ(c.driveId, -1);
    EXPECT_EQ(c.volumeId, 5);
    EXPECT_EQ(c.additionalArg4, 14);
    EXPECT_EQ(c.additionalArg5, 15);

    sim->clearRecords();
    // A drive other than 31 is scripted, so the value read after the failure cannot be left over
    // from the first call.
    answerMount([](MountResp& r, kxsim::SimDecoder&) { r.drive.driveId = 32; });
    sim->replyServiceError(3, "no medium");
    drive = 4;
    EXPECT_EQ(h.catalogueMedia(5, drive, 9, name, args), -1);
    EXPECT_EQ(drive, 32) << "the drive of the records the failed mount left";
    EXPECT_EQ(sim->requests().size(), 1u);
}

// Which error a catalogue reports: the catalogue's own over the release's.
TEST_F(Catalogue, CatalogueErrorIsReportedOverTheRelease) {
    // One row scripts the catalogue's answer and says whether the release fails too, then gives
    // the result, error and text that the handle must report and whether the media id reaches the
    // caller.
    struct Case {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&)> catalogue;  // scripts the catalogue answer
        bool releaseFails;
        int result;
        int error;
        const char* text;
        bool mediaIdSet;
    };
    // The code and text pointer are captured by value because the returned callable runs after
    // this lambda has ended. A null text leaves the reply's own text alone, and the handle is then
    // expected to report N'/A.
    auto serviceError = [](int code, const char* text) {
        return [code, text](kxsim::SimService& s) {
            kxsim::SimReply& reply = s.answer<MMTapeCatalogResp>(MM_TAPE_CATALOG_REQ);
            reply.errorCode = code;
            if (text) {
                reply.errorText = text;
            }
        };
    };
    // The second text row fails both steps, and 78 must win over the release's 55. The release's
    // error is reported only where the catalogue itself succeeded. A bad magic number and a wrong
    // type give the same error, but only the wrong type keeps the media id from being set.
    const std::vector<Case> cases = {
        {"clean", [](kxsim::SimService& s) { s.answer<MMTapeCatalogResp>(MM_TAPE_CATALOG_REQ); }, false, 0, 0, "",
         true},
        {"service error without text", serviceError(77, nullptr), false, -1, 77, "N'/A", true},
        {"service error with text", serviceError(78, "tape unreadable"), true, -1, 78, "tape unreadable", true},
        {"release fails", [](kxsim::SimService& s) { s.answer<MMTapeCatalogResp>(MM_TAPE_CATALOG_REQ); }, true, -1, 55,
         "release refused", true},
        {"malformed answer", [](kxsim::SimService& s) { s.answer<MMTapeCatalogResp>(MM_TAPE_CATALOG_REQ).magic = 0; },
         false, -1, MM_ERR_WRONG_REPLY, MM_ERR_WRONG_MESSAGE_TEXT, true},
        {"wrong answer",
         [](kxsim::SimService& s) {
             // Answered with a record of another type: the session fails the exchange.
             s.answer<MMTapeCatalogResp>(MM_TAPE_CATALOG_REQ).type = MM_TAPE_CATALOG_REQ;
         },
         false, -1, MM_ERR_WRONG_REPLY, MM_ERR_WRONG_MESSAGE_TEXT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRecords();
        // A new handle for each case keeps an error stored by the previous one out of the
        // comparison.
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        // Scripted anew each time, so the refusal set up by one case does not carry over into the
        // next.
        sim->answer<MMUnreserveUnmountVolFromDriveResp>(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ);
        if (c.releaseFails) {
            kxsim::SimReply& release =
                sim->answer<MMUnreserveUnmountVolFromDriveResp>(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ);
            release.errorCode = 55;
            release.errorText = "release refused";
        }
        AdditionalArgs_t args;
        int mediaId = -1;
        c.catalogue(*sim);
        EXPECT_EQ(h.catalogueStandAloneMedia(4, 8, mediaId, args), c.result);
        std::string text;
        EXPECT_EQ(lastError(h, &text), c.error);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(unreserves(), 1u) << "the medium is released whatever the catalogue did";
        // The id starts as -1, so 7 proves that the call wrote it and -1 that it left it alone.
        EXPECT_EQ(mediaId, c.mediaIdSet ? 7 : -1);
    }
}

TEST_F(Catalogue, FailedMountSendsNoCatalogueAndNoRelease) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    sim->replyServiceError(3, "no medium");
    AdditionalArgs_t args;
    int mediaId = -1;
    EXPECT_EQ(h.catalogueStandAloneMedia(4, 8, mediaId, args), -1);
    // Only the mount went out. Nothing was mounted, so there is nothing to release either.
    EXPECT_EQ(sim->requests().size(), 1u);
    EXPECT_EQ(mediaId, -1);
    EXPECT_EQ(lastError(h), 3);
}

TEST_F(Catalogue, MountPointThatCannotBeCopiedStillReleasesTheMedium) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    AdditionalArgs_t args;
    int mediaId = -1;
    KxEventCapture::clear();
    kxsim::failArrayAllocation();  // the mount copies no text: the first copy is the mount point's
    EXPECT_EQ(h.catalogueStandAloneMedia(4, 8, mediaId, args), -1);
    // The copy is made before the request is sent, so its failure means no catalogue, but the
    // medium is already mounted and must still be given back.
    EXPECT_EQ(sim->count(MM_TAPE_CATALOG_REQ), 0u);
    EXPECT_EQ(unreserves(), 1u);
    // The release that follows succeeds and must not wipe out the earlier error.
    EXPECT_EQ(lastError(h), MM_ERR_NO_MEMORY);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
}

// ---- password check ----

TEST_F(Catalogue, PasswordCheckSendsACopyAndReadsTheMatch) {
    struct Case {
        int32_t answer;
        bool matches;
    };
    // The 2 is there to show that a nonzero answer is not enough for a match.
    const Case cases[] = {{1, true}, {2, false}, {0, false}};
    sim->inspect<MMVerifyMediaPasswordReq>(
        MM_VERIFY_MEDIA_PASSWORD_REQ,
        [](const MMVerifyMediaPasswordReq& q, kxsim::SimRequest& r) { r.texts["password"] = textOrNull(q.password); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        sim->answer<MMVerifyMediaPasswordResp>(
            MM_VERIFY_MEDIA_PASSWORD_REQ,
            [&c](MMVerifyMediaPasswordResp& r, kxsim::SimDecoder&) { r.matches = c.answer; });
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        char password[] = "secret";
        // Starts as the opposite of the expected answer, so a call that never wrote it would fail.
        bool matches = !c.matches;
        // The long id does not fit into 32 bits: cut to that width, 1 << 40 would arrive as 0.
        ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::verifyMediaPasswordForTapeCatalog>, h,
                           [&](auto op) { return op(h, 3, 4, 1LL << 40, password, matches); }),
                  0);
        EXPECT_EQ(matches, c.matches);
        const auto q = sim->last().as<MMVerifyMediaPasswordReq>();
        EXPECT_EQ(q.firstId, 3);
        EXPECT_EQ(q.secondId, 4);
        EXPECT_EQ(q.longId, 1LL << 40);
        // The request must hold a pointer to a copy and not the caller's buffer. The text recorded
        // during the request shows that the content is the same.
        EXPECT_NE(q.password, password);
        EXPECT_EQ(sim->last().texts.at("password"), "secret");
    }
}

TEST_F(Catalogue, PasswordCheckFailuresLeaveNoMatch) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    char password[] = "secret";
    // Set to true before the failing call, so false afterwards proves that the failure cleared it.
    bool matches = true;
    KxLogCapture::clear();
    sim->failReceive(129);
    EXPECT_EQ(kxclaims::op<&KXMMreserveMount::verifyMediaPasswordForTapeCatalog>(h, 3, 4, 5, password, matches), -1);
    EXPECT_FALSE(matches);
    EXPECT_EQ(lastError(h), MM_ERR_RECEIVE);
    EXPECT_TRUE(KxLogCapture::contains("KXMMReserveMount::verifyMediaPassword -- Error in receiving message from MLM"));

    matches = true;
    // A missing password is refused before anything is sent, and the result is still cleared.
    EXPECT_EQ(h.verifyMediaPasswordForTapeCatalog(3, 4, 5, nullptr, matches), -1);
    EXPECT_FALSE(matches);
    KxEventCapture::clear();
    kxsim::failArrayAllocation();
    EXPECT_EQ(h.verifyMediaPasswordForTapeCatalog(3, 4, 5, password, matches), -1);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    // Counted before the next call, because the service error below needs a request that does go
    // out.
    EXPECT_EQ(sim->count(MM_VERIFY_MEDIA_PASSWORD_REQ), 1u) << "only the first check was sent";

    sim->replyServiceError(9, "unknown medium");
    EXPECT_EQ(h.verifyMediaPasswordForTapeCatalog(3, 4, 5, password, matches), -1);
    EXPECT_EQ(lastError(h), 9);
}

TEST_F(Catalogue, PlainEntryPointChecksThroughAHandleOfItsOwn) {
    sim->answer<MMVerifyMediaPasswordResp>(MM_VERIFY_MEDIA_PASSWORD_REQ,
                                           [](MMVerifyMediaPasswordResp& r, kxsim::SimDecoder&) { r.matches = 1; });
    char password[] = "secret";
    bool matches = false;
    // Takes the platform where the method has a handle, so the return value and the match flag are
    // all the caller gets back.
    EXPECT_EQ(callVerifyMediaPasswordForTapeCatalog(KXMMPlatform::MediaAgent, 3, 4, 5, password, matches), 0);
    EXPECT_TRUE(matches);
    EXPECT_EQ(sim->last().as<MMVerifyMediaPasswordReq>().longId, 5);
    // Confirms that a service error comes through as -1 here too.
    sim->replyServiceError(9, "unknown medium");
    EXPECT_EQ(callVerifyMediaPasswordForTapeCatalog(KXMMPlatform::MediaAgent, 3, 4, 5, password, matches), -1);
}

}  // namespace
