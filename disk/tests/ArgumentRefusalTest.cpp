// Every operation of the disk classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include <list>
#include <string>
#include <vector>

#include "disk/KXMMmagInfo.h"
#include "disk/KXMMmountPath.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, DiskRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Paths = KXMMmountPath;
    MMSMountpathInfo* info = nullptr;
    MMMagLibAdminJobStatus status{};
    int value = 0;
    int count = 0;
    std::list<KXMAMagneticMountParams> shared;
    std::list<MMMountPathIdStatusInfo> forCopy;
    std::list<MMRPStoreConfigList> stores;
    MMRPStoreConfigList store{};
    App::ScaleoutConfigRequest* noScaleOut = nullptr;
    App::ScaleoutStorageDiskOperationReq* noDiskOperation = nullptr;
    App::GenericResp* answer = nullptr;
    VazerUvadavi::InitiatePruningReq* noPruning = nullptr;
    using kxargument::nullTagReply;
    using Mag = KXMMmagInfo;
    MMStartStopOnGoingPruningKXMAResp pruningReply{};
    MMScaleMountPathConfigResp scaleReply{};
    KXMAMagneticDeleteParams deleteParams{};
    KXMAMagPruneInfo pruneInfo{};
    std::vector<MMPruneSIDBAFileChunkStatus> chunks(1);
    std::vector<MMPruneSIDBMountPathStatus> chunkPaths(1);
    char mountText[] = "mount";
    KXMACenteraCClip clip{};
    std::list<KXMACenteraMountPathParams> centeraPaths(1);
    std::list<KXMACenteraVolumeParams> centeraVolumes(1);
    std::list<KXMACenteraArchFileParams> centeraFiles(1);
    MMMagLibVolReconKXMAResp reconReply{};
    MMTapeCatalogKXMAResp catalogReply{};
    MM_SMSnapShotActionKXMAResp snapReply{};
    MM_SProvManageLUNKXMAResp lunReply{};
    MM_SMVolSnapOpKXMAResp volSnapReply{};
    MM_SMVolSnapOpKXMAResp2 volSnapReply2{};
    MMKXMARoboDumpDirInfoResp roboReply{};
    MM_SMDFMReportInfoOpKXMAResp dfmReply{};
    MM_SMPruneDataSetAndMemberResp pruneSetReply{};
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"getMountPathInfo2", "first id",
             onClient<Paths>(-1, [&](auto& p) { return p.getMountPathInfo2(0, 1, 2, "n", info); })},
            {"getMountPathInfo2", "second id",
             onClient<Paths>(-1, [&](auto& p) { return p.getMountPathInfo2(1, -1, 2, "n", info); })},
            {"performMagLibAdminJob", "first",
             onClient<Paths>(-1, [&](auto& p) { return p.performMagLibAdminJob(0, 1, 1, 1, status); })},
            {"performMagLibAdminJob", "third",
             onClient<Paths>(-1, [&](auto& p) { return p.performMagLibAdminJob(1, 1, 3, 1, status); })},
            {"performMagLibAdminJob", "fourth",
             onClient<Paths>(-1, [&](auto& p) { return p.performMagLibAdminJob(1, 1, 2, 0, status); })},
            {"PerformRoboDumpCopyReq", "host",
             onClient<Paths>(-1, [&](auto& p) { return p.PerformRoboDumpCopyReq(0, "", "3", "4", "5", value); })},
            {"getSharedMountPathList", "path",
             onClient<Paths>(-1, [&](auto& p) { return p.getSharedMountPathList(nullptr, shared, count); })},
            {"getMountPathListForCopy", "id",
             onClient<Paths>(-1, [&](auto& p) { return p.getMountPathListForCopy(0, forCopy); })},
            {"getRPStoresForHost", "host id",
             onClient<Paths>(-1, [&](auto& p) { return p.getRPStoresForHost(0, stores); })},
            {"getRPStoresForSubClientAndHost", "host id",
             onClient<Paths>(-1, [&](auto& p) { return p.getRPStoresForSubClientAndHost(1, 0, stores); })},
            {"getRPStoreInfo", "store id", onClient<Paths>(-1, [&](auto& p) { return p.getRPStoreInfo(0, 1, store); })},
            {"createScaleOutStoragePoolRequest", "request",
             onClient<Paths>(-1, [&](auto& p) { return p.createScaleOutStoragePoolRequest(noScaleOut, answer); })},
            {"submitScaleOutStorageDiskOperationReq", "request",
             onClient<Paths>(
                 -1, [&](auto& p) { return p.submitScaleOutStorageDiskOperationReq(noDiskOperation, answer); })},
            {"sendInitiatePruningReq", "request",
             onClient<Paths>(-1, [&](auto& p) { return p.sendInitiatePruningReq(noPruning, value); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Paths>(
                "KXMMmountPath::sendStartStopPruningConfigResp",
                [&](auto& p) { return p.sendStartStopPruningConfigResp(nullptr, pruningReply, true, 0, nullptr); }),
            nullTagReply<Paths>(
                "KXMMmountPath::sendScaleMountPathConfigResp",
                [&](auto& p) { return p.sendScaleMountPathConfigResp(nullptr, scaleReply, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::createDirResp",
                              [](auto& m) { return m.createDirResp(nullptr, 1, 2, 3, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::createDirDRUResp",
                              [](auto& m) { return m.createDirDRUResp(nullptr, 1, 2, true, "/p", 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::pathExistsResp",
                              [](auto& m) { return m.pathExistsResp(nullptr, 1, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::deleteFileResp",
                              [&](auto& m) { return m.deleteFileResp(nullptr, &deleteParams, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::pruneFileResp",
                              [&](auto& m) { return m.pruneFileResp(nullptr, &deleteParams, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::pruneMagFileResp",
                              [&](auto& m) { return m.pruneMagFileResp(nullptr, &pruneInfo, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::getFreeSpaceResp",
                              [](auto& m) { return m.getFreeSpaceResp(nullptr, 1, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::initVolResp",
                              [](auto& m) { return m.initVolResp(nullptr, 1, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::pruneSIDBResp",
                              [&](auto& m) { return m.pruneSIDBResp(nullptr, chunks, chunkPaths, 1, 2); }),
            nullTagReply<Mag>("KXMMmagInfo::mountMagneticVolResp",
                              [&](auto& m) {
                                  return m.mountMagneticVolResp(nullptr, mountText, false, true, 0, nullptr, 1, 2,
                                                                false, false, false);
                              }),
            nullTagReply<Mag>("KXMMmagInfo::unmountMagneticVolResp",
                              [](auto& m) {
                                  return m.unmountMagneticVolResp(nullptr, MOUNT_NOT_PART_OF_OPERATION, true, 0,
                                                                  nullptr);
                              }),
            nullTagReply<Mag>("KXMMmagInfo::flushMagneticContentsResp",
                              [](auto& m) { return m.flushMagneticContentsResp(nullptr, true, 0, nullptr); }),
            nullTagReply<Mag>(
                "KXMMmagInfo::SendLockUnlockDRUMountPathResp",
                [](auto& m) { return m.SendLockUnlockDRUMountPathResp(nullptr, true, 1, 2, 3, 4, 0, nullptr); }),
            nullTagReply<Mag>(
                "KXMMmagInfo::createCenteraMountPathResp",
                [&](auto& m) { return m.createCenteraMountPathResp(nullptr, 1, 2, 3, 4, clip, true, 0, nullptr); }),
            nullTagReply<Mag>(
                "KXMMmagInfo::createCenteraVolumeResp",
                [&](auto& m) { return m.createCenteraVolumeResp(nullptr, clip, clip, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::deleteCenteraCClips",
                              [&](auto& m) {
                                  return m.deleteCenteraCClips(nullptr, centeraPaths, centeraVolumes, centeraFiles,
                                                               true, 0, nullptr);
                              }),
            nullTagReply<Mag>("KXMMmagInfo::createMagnLibAdminResp",
                              [&](auto& m) { return m.createMagnLibAdminResp(nullptr, status, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::prePostCmdExecutionResp",
                              [](auto& m) { return m.prePostCmdExecutionResp(nullptr, 1, 0, "output", 2); }),
            nullTagReply<Mag>(
                "KXMMmagInfo::createMagnLibAdminReconResp",
                [&](auto& m) { return m.createMagnLibAdminReconResp(nullptr, reconReply, true, 0, nullptr); }),
            nullTagReply<Mag>(
                "KXMMmagInfo::createTapeCatalogResp",
                [&](auto& m) { return m.createTapeCatalogResp(nullptr, catalogReply, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::snapShotActionResp",
                              [&](auto& m) { return m.snapShotActionResp(nullptr, snapReply, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::sprovOpResp",
                              [&](auto& m) { return m.sprovOpResp(nullptr, lunReply, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::volSnapOpResp",
                              [&](auto& m) { return m.volSnapOpResp(nullptr, volSnapReply, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::volSnapOpResp",
                              [&](auto& m) { return m.volSnapOpResp(nullptr, volSnapReply2, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::roboDumpCopyResp",
                              [&](auto& m) { return m.roboDumpCopyResp(nullptr, roboReply, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::dfmDataSetOpResp",
                              [&](auto& m) { return m.dfmDataSetOpResp(nullptr, dfmReply, true, 0, nullptr); }),
            nullTagReply<Mag>("KXMMmagInfo::pruneDataSetOpResp",
                              [&](auto& m) { return m.pruneDataSetOpResp(nullptr, pruneSetReply, true, 0, nullptr); }),
        });
}
