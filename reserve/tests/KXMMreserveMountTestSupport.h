#pragma once
// Shared by the reservation handle's tests: the mount answer and the capture of the two core requests
// as the service received them (their texts read while the sender's pointers were valid).

#include <cstring>
#include <string>
#include <string_view>

#include "reserve/KXMMreserveMount.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace rmtest {

using MountResp = REL100MMReserveMountVolForDriveResp;

constexpr MountFlags kFlags1 = static_cast<MountFlags>(1);

inline std::string textOrNull(const char* t) { return t ? std::string(t) : std::string("<null>"); }

// Fills a fixed text field with a text of its own width less one.
template <size_t N>
void fill(char (&field)[N], char c) {
    std::memset(field, c, N - 1);
    field[N - 1] = '\0';
}

class ReserveTest : public kxclaims::WordedTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        // The data mover runs on a media agent.
        onMediaAgent();
        // Both core requests: their texts captured as sent.
        sim->inspect<MMReserveMountVolForDriveReq>(
            MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ, [](const MMReserveMountVolForDriveReq& q, kxsim::SimRequest& r) {
                r.texts["name"] = textOrNull(q.name);
                r.texts["reserveText"] = textOrNull(q.extraReserveText);
            });
        sim->inspect<MMUnreserveUnmountVolFromDriveReq>(
            MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ,
            [](const MMUnreserveUnmountVolFromDriveReq& q, kxsim::SimRequest& r) {
                r.texts["name"] = textOrNull(q.name);
                r.texts["barcode"] = textOrNull(q.barcode);
            });
        answerMount();
    }

    // Answers every reserve-and-mount with a drive, volume and reservation values; `more` adds to it.
    void answerMount(kxcall::Callable<void(MountResp&, kxsim::SimDecoder&)> more = {}) {
        sim->answer<MountResp>(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ, [more](MountResp& r, kxsim::SimDecoder& d) {
            r.media.volumeId = 77;
            r.media.mediaId = 7;
            r.drive.driveId = 31;
            r.drive.drivePoolId = 41;
            std::strcpy(r.drive.mountPoint, "/dev/nst0");
            r.library.libraryId = 51;
            r.firstReservationValue = 61;
            r.secondReservationValue = 62;
            if (more) {
                more(r, d);
            }
        });
    }

    // The request of the `nth` (0-based) message of this type.
    const kxsim::SimRequest& nth(unsigned long type, size_t n = 0) {
        size_t seen = 0;
        for (const kxsim::SimRequest& r : sim->requests()) {
            if (r.type == type && seen++ == n) {
                return r;
            }
        }
        ADD_FAILURE() << "no message " << n << " of type " << std::hex << type;
        static kxsim::SimRequest none;
        return none;
    }
    MMReserveMountVolForDriveReq reserveSent(size_t n = 0) {
        return nth(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ, n).as<MMReserveMountVolForDriveReq>();
    }
    MMUnreserveUnmountVolFromDriveReq unreserveSent(size_t n = 0) {
        return nth(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ, n).as<MMUnreserveUnmountVolFromDriveReq>();
    }
    size_t reserves() const { return sim->count(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ); }
    size_t unreserves() const { return sim->count(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ); }
};

}  // namespace rmtest
