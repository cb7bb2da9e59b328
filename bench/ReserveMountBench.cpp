// The road of one mount through the reservation handle (reserve and mount, read the data-mover records,
// unmount and release) against the same two record pairs passed through the simulated transport
// directly, with the mount answer's records copied out as the handle keeps them. The ratio is reported
// as the counter "vs_transport" of the handle's benchmark.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "platform/CKxNetwork.h"
#include "platform/EvEvent.h"
#include "platform/KxProfile.h"
#include "reserve/KXMMreserveMount.h"
#include "sim/SimService.h"

namespace {

double g_mountTransportNs = 0;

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
    kxProfile().platformType = KXMMPlatform::MediaAgent;
    kxsim::SimService sim;
    scriptMount(sim);
    CKxNetwork net;
    bool flag = false;
    net.Attach_RemoteService("cs01", "VazerUvadavi", "client01", 300, flag);
    static MMReserveMountVolForDriveReq reserve{};
    static REL100MMReserveMountVolForDriveResp mounted{};
    static MMUnreserveUnmountVolFromDriveReq unreserve{};
    static MMUnreserveUnmountVolFromDriveResp released{};
    static Kept kept{};
    auto exchange = [&net, &flag](unsigned long type, void* req, size_t reqSize, void* resp, size_t respSize) {
        kxsDatabuf_v2 in;
        kxsDatabuf_v2 out;
        in.setExternalBuffer(static_cast<char*>(req), reqSize);
        out.setExternalBuffer(static_cast<char*>(resp), respSize);
        unsigned long received = 0;
        kxsHostProtocolHeader header;
        bool timedOut = false;
        net.SendXDRMessage(type, in, 0, 300, flag);
        net.ReceiveXDRMessage(&received, out, &header, 0, 7200, timedOut);
        return std::make_pair(received, out);
    };
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto [type, out] = exchange(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ, &reserve, sizeof(reserve), &mounted,
                                    sizeof(mounted));
        kept.media = mounted.media;
        kept.drive = mounted.drive;
        kept.library = mounted.library;
        kept.store = mounted.store;
        std::memcpy(kept.verifyText, mounted.verifyText, sizeof(kept.verifyText));
        net.FreeReceivedMessage(type, out);
        benchmark::DoNotOptimize(kept.drive.driveId);
        auto [type2, out2] = exchange(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ, &unreserve, sizeof(unreserve),
                                      &released, sizeof(released));
        net.FreeReceivedMessage(type2, out2);
        if (sim.requests().size() > 4096) {
            sim.clearRecords();
            KxLogCapture::clear();
        }
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_mountTransportNs = ns / static_cast<double>(state.iterations());
    KxLogCapture::clear();
}

void BM_MountRoadThroughTheHandle(benchmark::State& state) {
    kxResetProfile();
    kxProfile().platformType = KXMMPlatform::MediaAgent;
    kxsim::SimService sim;
    scriptMount(sim);
    KXMMreserveMount handle(KXMMPlatform::MediaAgent);
    char job[] = "backup-job";
    char mountPoint[64];
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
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
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (g_mountTransportNs > 0) {
        state.counters["vs_transport"] = (ns / static_cast<double>(state.iterations())) / g_mountTransportNs;
    }
    KxLogCapture::clear();
}

}  // namespace

BENCHMARK(BM_MountRoadTransportDirect);
BENCHMARK(BM_MountRoadThroughTheHandle);
