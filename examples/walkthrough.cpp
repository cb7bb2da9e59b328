// A walk along the road of one mount, against the simulated service. Each step prints what happened
// and the last error in plain words:
//   1-6  the session: attach on first use, one exchange, a receive time-out, a retried transport error;
//   7-8  the configuration: the service's time-outs and drive thresholds read and changed;
//   9    the drive: its record read, then marked offline;
//   10   the medium and its volume: records read, and the volume's counters reaching the service only
//        after the 300-second rule (the clock is the simulated one: nothing here waits);
//   11   the mount of a job's data mover: reserve and mount, read the data-mover records, unmount and
//        release.

#include <cstdio>
#include <cstring>
#include <string>

#include "config/KXMMConfig.h"
#include "config/MMConfigRecords.h"
#include "drives/KXMMdriveInfo.h"
#include "drives/MMDriveRecords.h"
#include "media/KXMMmedInfo.h"
#include "media/KXMMvolInfo.h"
#include "media/MMMediaInfoRecords.h"
#include "media/MMVolRecords.h"
#include "platform/KxClock.h"
#include "platform/KxProfile.h"
#include "reserve/KXMMreserveMount.h"
#include "session/KXMMExchange.h"
#include "sim/SimService.h"

namespace {

// A small request/response pair, shaped like every request of the service.
struct PingReq {
    // ping fills in only the value and leaves this header alone; the sequence number printed in
    // step 3 is read back from it.
    MMSRequestHdr hdr;
    int32_t value;
};
struct PingResp {
    MMSResponseHdr hdr;
    int32_t value;
};
// kPingReq serves twice: scriptService registers the answer under it and ping sends with it, so
// both sides agree on the record type and its code.
constexpr MMMessage<PingReq> kPingReq{0x20000001};
constexpr MMMessage<PingResp> kPingResp{0x20000002};

// Prints the last error that the given object reports. The text buffer starts uninitialised, so it
// is read only in the branch where a non-zero code came back.
void lastError(KXMMbase& api) {
    int code = 0;
    char text[2048];
    api.GetLastError(code, text, sizeof(text));
    if (code == 0) {
        std::printf("   last error: none\n");
    } else {
        std::printf("   last error: %d \"%s\"\n", code, text);
    }
}

// Sends one value and returns the service's answer, or -1 if the exchange failed. The scripted
// answer is twice the value, an even number, so it cannot be mistaken for -1.
int ping(KXMMbase& api, int value) {
    KXMMExchange ex(api, kPingReq, kPingResp);
    ex.req.value = value;
    // After a failed run the response is not read.
    if (ex.run() != 0) {
        return -1;
    }
    return ex.resp.value;
}

// What the simulated service knows and answers.
void scriptService(kxsim::SimService& service) {
    // The answer is computed from the request that has just arrived: 21 gives 42. The lambda holds
    // the service by reference, so it may run only while that object lives.
    service.answer<PingResp>(
        kPingReq, [&service](PingResp& r, kxsim::SimDecoder&) { r.value = service.last().as<PingReq>().value * 2; });
    service.answer<MMGetTimeoutsResp>(MM_GET_TIMEOUTS_REQ, [](MMGetTimeoutsResp& r, kxsim::SimDecoder& d) {
        // The array comes from the decoder and the count is set separately, so the two must agree.
        // The wire counts in seconds and the caller's records in minutes: the first entry, 600,
        // 1200, 1800 and 3600, stands for 10, 20, 30 and 60 minutes.
        MMTimeouts* t = d.array(&r.timeouts.items, 2);
        r.timeouts.count = 2;
        t[0] = {1, {600, 1200, 1800, 3600}};
        t[1] = {2, {300, 300, 900, 7200}};
    });
    // Turns the first entry into a string while the request is at hand, so that walkConfiguration
    // can show it later without following the request's list pointer. Fifteen minutes should
    // appear as "900 seconds".
    service.inspect<MMSetTimeoutsReq>(MM_SET_TIMEOUTS_REQ, [](const MMSetTimeoutsReq& q, kxsim::SimRequest& r) {
        // With an empty or null list no "first" text is stored, and walkConfiguration prints
        // "nothing".
        if (q.timeouts.count > 0 && q.timeouts.items != nullptr) {
            r.texts["first"] = std::to_string(q.timeouts.items[0].seconds[0]) + " seconds";
        }
    });
    service.answer<MMGetDriveThreshResp>(MM_GET_DRIVE_THRESH_REQ, [](MMGetDriveThreshResp& r, kxsim::SimDecoder& d) {
        MMSdriveThresholds* t = d.array(&r.thresholds.items, 1);
        r.thresholds.count = 1;
        t[0].driveTypeId = 7;
        std::strcpy(t[0].driveTypeName, "LTO-9");
        t[0].softErrorsLifetime = 500;
        t[0].hardErrorsLifetime = 20;
    });
    // Both names travel in one reply, which is why walkDrive can print them after a single
    // exchange.
    service.answer<MMGetDriveInfoResp>(MM_GET_DRIVE_INFO_REQ, [](MMGetDriveInfoResp& r, kxsim::SimDecoder&) {
        std::strcpy(r.driveName, "Drive 3 (LTO-9)");
        std::strcpy(r.libraryName, "Library A");
    });
    // One side, carried in the side list: a number of sides that the list does not back is refused.
    service.answer<MMGetMediaInfoResp>(MM_GET_MEDIA_INFO_REQ, [](MMGetMediaInfoResp& r, kxsim::SimDecoder& d) {
        r.numSides = 1;
        MMMediaSideInfo* side = d.array(&r.sides.items, 1);
        r.sides.count = 1;
        side[0].ids[0] = 4201;
        std::strcpy(side[0].name, "A");
        std::strcpy(r.barcode, "A00042L9");
    });
    service.answer<MMGetVolInfo2Resp>(MM_GET_VOL_INFO2_REQ, [](MMGetVolInfo2Resp& r, kxsim::SimDecoder&) {
        // Counted in MB: 1000 here corresponds to 1,048,576,000 bytes, which walkMediaAndVolume
        // divides by 1024 * 1024 to show MB again.
        r.physicalDataMB = 1000;
        r.capacity = 18000000;
    });
    // The reply has nothing to fill in, so the handler is empty. The requests are still recorded,
    // and step 10 counts them.
    service.answer<MMIncrVolDataCountersResp>(MM_INCR_VOL_DATA_COUNTERS_REQ, {}, MM_INCR_VOL_DATA_COUNTERS_RESP);
    service.answer<REL100MMReserveMountVolForDriveResp>(
        MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ, [](REL100MMReserveMountVolForDriveResp& r, kxsim::SimDecoder& d) {
            r.media.mediaId = 42;
            r.media.volumeId = 420;
            r.media.blockSizeKB = 256;
            r.media.freeSpaceMB = 17000000;
            std::strcpy(r.media.text2, "A00042L9");
            r.drive.driveId = 3;
            r.drive.drivePoolId = 30;
            std::strcpy(r.drive.mountPoint, "/dev/nst3");
            r.library.libraryId = 1;
            // The two reservation values differ, so the number printed at the release shows which
            // of them was sent back.
            r.firstReservationValue = 501;
            r.secondReservationValue = 502;
            // This text is allocated through the decoder, as the arrays above are, whereas the
            // fixed fields are filled in place with strcpy.
            d.text(&r.media.hardwareEncryptionKey, "volume-key");
        });
}

// Has to be the first walk to use the session, since steps 2 and 3 show it before and after its
// first attach. Each later step arms one fault just before the ping that is to meet it.
void walkSession(kxsim::SimService& service, KXMMbase& api) {
    std::printf("2. Built an API object for a client (KXMMPlatform::Client). Connected: %s.\n",
                api.getMLMMsgInstance()->getSessionPtr() ? "yes" : "no");

    // The ping runs ahead of the print and not inside it: the order in which printf's arguments
    // are evaluated is unspecified, and the attach count must be read after the exchange.
    int answer = ping(api, 21);
    std::printf("3. First exchange: the session attached (%zu attach) and the service answered %d.\n",
                service.attaches().size(), answer);
    // Both values belong to the latest exchange, so this print must come before the next ping.
    std::printf("   The request carried sequence number %d and waited up to %d seconds.\n",
                service.last().header().sequenceNumber, service.receiveTimeouts().back());
    lastError(api);

    // Without the time-out this ping would return 2; with it, ping returns -1.
    service.timeoutReceive();
    answer = ping(api, 1);
    std::printf("4. The service did not answer in time: the exchange returned %d.\n", answer);
    lastError(api);

    // Only one failure is armed, so the second send goes through and 50 comes back as 100.
    service.failSend(130);
    answer = ping(api, 50);
    std::printf(
        "5. The send failed with transport error 130: the session was re-created (%zu attaches)\n"
        "   and the request sent once more; the service answered %d.\n",
        service.attaches().size(), answer);
    lastError(api);

    // The same call as in step 5 with another code: nothing is sent again, so ping returns -1 and
    // not 6.
    service.failSend(129);
    answer = ping(api, 3);
    std::printf("6. A send failure with transport error 129 is not retried: the exchange returned %d.\n", answer);
    lastError(api);
}

// Reads each list, changes one value, sends it back and then returns the list to the config object
// that supplied it. The session is only borrowed and must outlive this call.
void walkConfiguration(kxsim::SimService& service, MLMMessageInstance* session) {
    KXMMconfig config(session);
    // Starts as null, so the pointer itself tells below whether there is a list to print, change
    // and delete.
    MMtimeouts* timeouts = nullptr;
    int count = 0;
    int result = config.getTimeouts(&timeouts, count);
    std::printf("7. Read the service's time-outs (result %d): %d entries; entry %d waits %d, %d, %d and %d minutes.\n",
                result, count, timeouts ? timeouts[0].key : 0, timeouts ? timeouts[0].minutes[0] : 0,
                timeouts ? timeouts[0].minutes[1] : 0, timeouts ? timeouts[0].minutes[2] : 0,
                timeouts ? timeouts[0].minutes[3] : 0);
    if (timeouts != nullptr) {
        timeouts[0].minutes[0] = 15;
        // The whole list goes back, so the entries and minutes that were not edited are sent as
        // they were read.
        result = config.setTimeouts(timeouts, count);
        // Null if no such request reached the service, hence the checks in the two prints.
        const kxsim::SimRequest* sent = service.lastOf(MM_SET_TIMEOUTS_REQ);
        std::printf("   Set the first to 15 minutes (result %d): the service received %u entries, in seconds.\n",
                    result, sent ? sent->as<MMSetTimeoutsReq>().timeouts.count : 0);
        std::printf("   (The walk-through's copy of what was sent shows %s.)\n",
                    sent && sent->texts.count("first") ? sent->texts.at("first").c_str() : "nothing");
        config.deleteTimeouts(timeouts);
    }
    lastError(config);

    DriveThresholds* thresholds = nullptr;
    result = config.getDriveThresholds(&thresholds, count);
    std::printf("8. Read the drive thresholds (result %d): %d entry; drive type %d allows %d lifetime soft errors.\n",
                result, count, thresholds ? thresholds[0].driveTypeId : 0,
                thresholds ? thresholds[0].softErrorsLifetime : 0);
    if (thresholds != nullptr) {
        // A copy is edited, so the list stays as read, while the copy carries the other limits,
        // such as the 20 lifetime hard errors, along unchanged.
        DriveThresholds changed = thresholds[0];
        changed.softErrorsLifetime = 750;
        result = config.setDriveThresholds(changed);
        std::printf("   Raised it to 750 (result %d).\n", result);
        config.deleteDriveThresholds(thresholds);
    }
    lastError(config);
}

// Either name may be fetched first, as the order of printf's arguments is unspecified; that does
// no harm because one record serves both.
void walkDrive(kxsim::SimService& service, MLMMessageInstance* session) {
    KXMMdriveInfo drive(3, session);
    std::printf("9. Drive 3 is \"%s\" in \"%s\" (one exchange served both).\n", drive.getDriveName(),
                drive.getLibName());
    int result = drive.markDriveState(false);
    const kxsim::SimRequest* sent = service.lastOf(MM_MARK_DRIVE_STATE_REQ);
    std::printf("   Marked it offline (result %d): the service received drive %d, state %d.\n", result,
                sent ? sent->as<MMMarkDriveStateReq>().id : -1, sent ? sent->as<MMMarkDriveStateReq>().value : -1);
    lastError(drive);
}

void walkMediaAndVolume(kxsim::SimService& service, MLMMessageInstance* session) {
    KXMMmedInfo medium(session);
    medium.setMediaId(42);
    // Setting the id only selects the medium; a null barcode is taken as a failed read, and the
    // last error is then shown.
    const char* barcode = medium.getBarCode();
    if (barcode != nullptr) {
        std::printf("10. Medium 42 has the barcode \"%s\" and %d side(s).\n", barcode, medium.getNumSides());
    } else {
        std::printf("10. Medium 42 could not be read.\n");
        // One space here and the three that lastError prints make four, the indentation of this
        // step's other lines.
        std::printf(" ");
        lastError(medium);
    }
    {
        // The inner block ends the volume's life before the closing print, which reports what its
        // destruction sent.
        KXMMvolInfo volume(420, session);
        long long bytes = volume.getNumPhysicalBytes();
        std::printf("    Its volume 420 holds %lld bytes (%lld MB) of physical data.\n", bytes, bytes / (1024 * 1024));
        // The simulated clock stands still during the loop, so no time passes between the three
        // blocks.
        for (int block = 0; block < 3; ++block) {
            volume.incrNumPhysicalBytes(256 * 1024, -1);
        }
        std::printf("    Three blocks written at once: %zu counter send(s) so far.\n",
                    service.count(MM_INCR_VOL_DATA_COUNTERS_REQ));
        // Exactly 300 seconds do not satisfy a rule that wants more than 300, so this block should
        // not trigger a send.
        KxClock::advanceSeconds(300);
        volume.incrNumPhysicalBytes(256 * 1024, -1);
        std::printf("    300 seconds later, one more block: %zu send(s) (the rule wants more than 300).\n",
                    service.count(MM_INCR_VOL_DATA_COUNTERS_REQ));
        // The advances add up: 300 and 1 make 301 seconds, past the limit. By then five blocks of
        // 256 KB have been written, 1280 KB, which is one whole MB and 256 KB over.
        KxClock::advanceSeconds(1);
        volume.incrNumPhysicalBytes(256 * 1024, -1);
        const kxsim::SimRequest* sent = service.lastOf(MM_INCR_VOL_DATA_COUNTERS_REQ);
        std::printf("    301 seconds later, one more block: %zu send(s), carrying %d MB for volume %d.\n",
                    service.count(MM_INCR_VOL_DATA_COUNTERS_REQ),
                    sent ? sent->as<REL100MMIncrVolDataCountersReq>().physicalDataMB : 0,
                    sent ? sent->as<REL100MMIncrVolDataCountersReq>().volumeId : 0);
        std::printf(" ");
        lastError(volume);
    }
    std::printf("    The volume object is gone: what it still held was sent on the way out.\n");
}

// Takes one mount handle through its whole life. The handle's records are read between the mount
// and the release, while the reservation is held.
void walkMount(kxsim::SimService& service, MLMMessageInstance* session) {
    KXMMreserveMount mount(session);
    char job[] = "backup-job-17";
    int result = mount.reserveMountVol(job, 420, static_cast<MountFlags>(1));
    std::printf("11. A job's data mover reserved and mounted volume 420 (result %d, status %d: mounted).\n", result,
                mount.getStatus());
    // Left empty when the handle holds no records (a failed mount leaves the buffer untouched).
    char mountPoint[64] = "";
    (void)mount.getMntPnt(mountPoint, sizeof(mountPoint));  // fits: the answer's mount point is short
    // The scripted 17,000,000 MB free are 17,408,000,000 KB, too large for 32 bits, hence the long
    // long format.
    std::printf("    The service put it in drive %d (pool %d), mounted at %s; block size %d KB, %lld KB free.\n",
                mount.getDriveID(), mount.getDrivePoolID(), mountPoint, mount.getBlockSizeKB(), mount.getFreeBytesKB());
    // Both pointers are borrowed from the handle and not freed here. Either may be null, in which
    // case the print falls back to -1 or an empty text.
    const REL100MMMediaInfoForDM* media = mount.getMediaInfoForDM();
    const KXMAOMLParams* oml = mount.getOmlParams();
    std::printf(
        "    The data mover reads medium %d, its label parameters say volume %d in drive %d (\"%s\"),\n"
        "    and the volume is encrypted with the handle's own copy of its key: %s.\n",
        media ? media->mediaId : -1, oml ? oml->volumeId : -1, oml ? oml->driveId : -1, oml ? oml->text8 : "",
        mount.isEncryptionSharedOnMedia() ? "yes" : "no");
    result = mount.unmountUnreserveVol(job, 420, 0, static_cast<MountFlags>(1));
    // Looks at what the service received, not at the handle, so the print shows the reservation
    // value that really went out.
    const kxsim::SimRequest* sent = service.lastOf(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ);
    std::printf("    Unmounted and released (result %d): the service received volume %d with reservation value %d.\n",
                result, sent ? sent->as<MMUnreserveUnmountVolFromDriveReq>().volumeId : -1,
                sent ? sent->as<MMUnreserveUnmountVolFromDriveReq>().secondReservationValue : -1);
    std::printf(" ");
    lastError(mount);
}

}  // namespace

int main() {
    // The clock is switched before any object is built, so every time they take comes from the
    // simulated start at 0 and the 300-second interval is measured on one clock.
    KxClock::useSimulated(0);
    // Declared before the API object and therefore destroyed after it, so the service is still
    // there when the session's owner goes.
    kxsim::SimService service;
    // The answers must be in place before the first ping sends a request.
    scriptService(service);
    std::printf(
        "1. The simulated storage-management service is running; this machine is a client\n"
        "   whose central server is %s.\n",
        kxProfile().hubrinHostName.c_str());

    KXMMbase api(KXMMPlatform::Client);
    walkSession(service, api);
    // The objects below borrow the same session: one connection, one last error, one sequence.
    walkConfiguration(service, api.getMLMMsgInstance());
    walkDrive(service, api.getMLMMsgInstance());
    walkMediaAndVolume(service, api.getMLMMsgInstance());
    walkMount(service, api.getMLMMsgInstance());
    // The walks' own objects are gone by now, so a record still outstanding was not released by
    // them. The exit code repeats the result, 0 or 1, which lets a script run the walk as a check.
    std::printf("Every record the service sent was released: %s.\n", service.outstanding() == 0 ? "yes" : "no");
    return service.outstanding() == 0 ? 0 : 1;
}
