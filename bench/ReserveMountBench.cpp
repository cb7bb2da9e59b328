// The road of one mount through the reservation handle (reserve and mount, read the data-mover records,
// unmount and release) against the same two record pairs passed through the simulated transport
// directly, with the mount answer's records copied out as the handle keeps them. The ratio is reported
// as the counter "vs_transport" of the handle's benchmark.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/BenchSupport.h"
#include "platform/EvEvent.h"
#include "platform/KxProfile.h"
#include "reserve/KXMMreserveMount.h"
#include "sim/SimService.h"

namespace {

// Filled by the transport benchmark and read by the handle's benchmark. It lives at file scope
// because the two share nothing else.
kxbench::Baseline g_mountTransport;

// Scripts both answers of the road, so the two benchmarks meet the same service. The key goes
// through the decoder, so the mount answer also carries decoded memory, which the transport has to
// hand back.
void scriptMount(kxsim::SimService& sim) {
    sim.answer<REL100MMReserveMountVolForDriveResp>(
        MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ, [](REL100MMReserveMountVolForDriveResp& r, kxsim::SimDecoder& d) {
            r.media.volumeId = 420;
            r.drive.driveId = 3;
            std::strcpy(r.drive.mountPoint, "/dev/nst3");
            std::strcpy(r.store.accessPath, "/sidb/store");
            std::memset(r.verifyText, 'v', 100);
            d.text(&r.media.hardwareEncryptionKey, "volume-key");
        });
    sim.answer<MMUnreserveUnmountVolFromDriveResp>(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ);
}

// The records the handle keeps of one mount answer.
struct Kept {
    REL100MMMediaInfoForDM media;
    MMDriveInfoForDM drive;
    MMLibInfoForDM library;
    MMIdxSIDBStoreInfo store;
    char verifyText[2048];
};

void BM_MountRoadTransportDirect(benchmark::State& state) {
    kxResetProfile();
    // Set after the profile reset, so that the reset cannot undo it. Both benchmarks choose the
    // same platform, which keeps their times comparable.
    kxProfile().platformType = KXMMPlatform::MediaAgent;
    kxsim::SimService sim;
    scriptMount(sim);
    kxbench::DirectTransport net;
    // Static storage keeps these records off the stack and zeroes them once, not at every call of
    // the benchmark function.
    static MMReserveMountVolForDriveReq reserve{};
    static REL100MMReserveMountVolForDriveResp mounted{};
    static MMUnreserveUnmountVolFromDriveReq unreserve{};
    static MMUnreserveUnmountVolFromDriveResp released{};
    // Being static, it can be written by the lambda below without a capture.
    static Kept kept{};
    const double ns = kxbench::nanosecondsPerIteration(state, [&] {
        net.roundTrip(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ, reserve, mounted, 7200,
                      [](const REL100MMReserveMountVolForDriveResp& m) {
                          // The copying has to happen inside this callback: roundTrip hands the
                          // decoded answer back as soon as the callback returns.
                          kept.media = m.media;
                          kept.drive = m.drive;
                          kept.library = m.library;
                          kept.store = m.store;
                          std::memcpy(kept.verifyText, m.verifyText, sizeof(kept.verifyText));
                      });
        benchmark::DoNotOptimize(kept.drive.driveId);
        net.roundTrip(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ, unreserve, released, 7200,
                      [](const MMUnreserveUnmountVolFromDriveResp&) {});
        // The clearing is timed too, so the handle's loop uses the same bound. If each send leaves
        // one record, two a round, the 2049th round is the first to pass it, with 4098.
        if (sim.requests().size() > 4096) {
            sim.clearRecords();
            KxLogCapture::clear();
        }
    });
    g_mountTransport.add(state, ns);
    KxLogCapture::clear();
}

void BM_MountRoadThroughTheHandle(benchmark::State& state) {
    kxResetProfile();
    kxProfile().platformType = KXMMPlatform::MediaAgent;
    kxsim::SimService sim;
    scriptMount(sim);
    // Built once, outside the timed loop, so its construction is not measured. Each round must
    // therefore end with the unmount, before the next one reserves again.
    KXMMreserveMount handle(KXMMPlatform::MediaAgent);
    char job[] = "backup-job";
    char mountPoint[64];
    const double ns = kxbench::nanosecondsPerIteration(state, [&] {
        // 420 is the volume id that the scripted mount answer carries.
        benchmark::DoNotOptimize(handle.reserveMountVol(job, 420, static_cast<MountFlags>(1)));
        benchmark::DoNotOptimize(handle.getDriveID());
        benchmark::DoNotOptimize(handle.getMntPnt(mountPoint, sizeof(mountPoint)));
        benchmark::DoNotOptimize(handle.getMediaInfoForDM());
        benchmark::DoNotOptimize(handle.getOmlParams());
        benchmark::DoNotOptimize(handle.unmountUnreserveVol(job, 420, 0, static_cast<MountFlags>(1)));
        if (sim.requests().size() > 4096) {
            sim.clearRecords();
            KxLogCapture::clear();
        }
    });
    // With a baseline median of 2,000 ns, a mean of 3,000 ns here is reported as 1.5.
    kxbench::reportRatio(state, "vs_transport", g_mountTransport, ns);
    KxLogCapture::clear();
}

}  // namespace

// The baseline has to be registered first, since benchmarks run in that order. Otherwise the ratio
// would be 0 and its counter left out.
BENCHMARK(BM_MountRoadTransportDirect);
BENCHMARK(BM_MountRoadThroughTheHandle);
