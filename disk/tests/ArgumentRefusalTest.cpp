// Every operation of the disk classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include <list>
#include <string>
#include <vector>

#include "disk/KXMMmagInfo.h"
#include "disk/KXMMmountPath.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

// Runs one table of deliberately bad calls through kxargument::expectArgumentsRefused, which gets
// the simulator and the rows together. A row joins an operation, a label for the argument at fault
// and a lambda that makes the call on the object it is given. The onClient rows spoil an id, a
// path, a request pointer or another number, while the nullTagReply rows put nullptr where the tag
// goes, directly after the object. The locals declared first supply the remaining arguments.
// Lambdas capture them by reference and several rows share one, so they must outlive the table and
// a change to one can reach more than one row.
TEST_F(KxTest, DiskRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Paths = KXMMmountPath;
    // Starts null and is handed to both getMountPathInfo2 rows. Those rows differ in the ids
    // alone: 0 then 1 spoils the first, 1 then -1 spoils the second, so a zero and a negative id
    // are both covered.
    MMSMountpathInfo* info = nullptr;
    // Shared by the three performMagLibAdminJob rows and the createMagnLibAdminResp row. The job
    // rows spoil one number each: 0,1,1,1 for the first, 1,1,3,1 for the third and 1,1,2,0 for the
    // fourth. Keep the other numbers acceptable when editing a row, or the refusal may concern a
    // different argument than its label says.
    MMMagLibAdminJobStatus status{};
    // Last argument of two unrelated rows, PerformRoboDumpCopyReq with host 0 and
    // sendInitiatePruningReq with a null request.
    int value = 0;
    int count = 0;
    // Goes with count into getSharedMountPathList, where the null path is the argument under test.
    std::list<KXMAMagneticMountParams> shared;
    std::list<MMMountPathIdStatusInfo> forCopy;
    // Serves both host lookups. The sub-client variant takes the sub-client id before the host id,
    // so its row passes 1 then 0 to spoil the host id, while the plain variant passes a single 0.
    // Filled records would own arrays that KXMMmountPath::Free releases; these calls are expected
    // to be refused, so the test frees nothing.
    std::list<MMRPStoreConfigList> stores;
    // Target for getRPStoreInfo, whose row passes store id 0 followed by a usable 1.
    MMRPStoreConfigList store{};
    // This null is itself the refused argument, as are noDiskOperation and noPruning below.
    App::ScaleoutConfigRequest* noScaleOut = nullptr;
    App::ScaleoutStorageDiskOperationReq* noDiskOperation = nullptr;
    // Also null, but not the argument under test: the two scale-out rows pass it last, after the
    // null request their label names.
    App::GenericResp* answer = nullptr;
    VazerUvadavi::InitiatePruningReq* noPruning = nullptr;
    using kxargument::nullTagReply;
    using Mag = KXMMmagInfo;
    // The empty braces zero the payload, so the reply has defined contents although no row fills
    // it. The record is a 272-byte head plus 24 payload bytes, 296 in all.
    MMStartStopOnGoingPruningKXMAResp pruningReply{};
    // Same layout with a far larger payload: 272 + 4232 = 4504 bytes.
    MMScaleMountPathConfigResp scaleReply{};
    // Passed by address to both deleteFileResp and pruneFileResp, which keeps the parameter
    // pointer non-null and leaves the tag as the null being tested.
    KXMAMagneticDeleteParams deleteParams{};
    KXMAMagPruneInfo pruneInfo{};
    // One value-initialized element, as in chunkPaths, so pruneSIDBResp receives non-empty vectors
    // and an empty one cannot be the reason for its refusal.
    std::vector<MMPruneSIDBAFileChunkStatus> chunks(1);
    std::vector<MMPruneSIDBMountPathStatus> chunkPaths(1);
    // An array rather than a literal, because it converts to a writable char* and a string literal
    // does not.
    char mountText[] = "mount";
    // Used once by createCenteraMountPathResp and twice in the same call by
    // createCenteraVolumeResp.
    KXMACenteraCClip clip{};
    // This list and the two after it hold one element each and travel together into
    // deleteCenteraCClips.
    std::list<KXMACenteraMountPathParams> centeraPaths(1);
    std::list<KXMACenteraVolumeParams> centeraVolumes(1);
    std::list<KXMACenteraArchFileParams> centeraFiles(1);
    MMMagLibVolReconKXMAResp reconReply{};
    MMTapeCatalogKXMAResp catalogReply{};
    MM_SMSnapShotActionKXMAResp snapReply{};
    MM_SProvManageLUNKXMAResp lunReply{};
    // volSnapOpResp is overloaded on the record type, so a bare member pointer would be ambiguous.
    // The rows for this record and the next spell out the full signature through kxclaims::of to
    // select the overload.
    MM_SMVolSnapOpKXMAResp volSnapReply{};
    MM_SMVolSnapOpKXMAResp2 volSnapReply2{};
    MMKXMARoboDumpDirInfoResp roboReply{};
    MM_SMDFMReportInfoOpKXMAResp dfmReply{};
    MM_SMPruneDataSetAndMemberResp pruneSetReply{};
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {kxclaims::op<&Paths::getMountPathInfo2>, "first id",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 0, 1, 2, "n", info); })},
            {kxclaims::op<&Paths::getMountPathInfo2>, "second id",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 1, -1, 2, "n", info); })},
            {kxclaims::op<&Paths::performMagLibAdminJob>, "first",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 0, 1, 1, 1, status); })},
            {kxclaims::op<&Paths::performMagLibAdminJob>, "third",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 1, 1, 3, 1, status); })},
            {kxclaims::op<&Paths::performMagLibAdminJob>, "fourth",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 1, 1, 2, 0, status); })},
            {kxclaims::op<&Paths::PerformRoboDumpCopyReq>, "host",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 0, "", "3", "4", "5", value); })},
            {kxclaims::op<&Paths::getSharedMountPathList>, "path",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, nullptr, shared, count); })},
            {kxclaims::op<&Paths::getMountPathListForCopy>, "id",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 0, forCopy); })},
            {kxclaims::op<&Paths::getRPStoresForHost>, "host id",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 0, stores); })},
            {kxclaims::op<&Paths::getRPStoresForSubClientAndHost>, "host id",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 1, 0, stores); })},
            {kxclaims::op<&Paths::getRPStoreInfo>, "store id",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, 0, 1, store); })},
            {kxclaims::op<&Paths::createScaleOutStoragePoolRequest>, "request",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, noScaleOut, answer); })},
            {kxclaims::op<&Paths::submitScaleOutStorageDiskOperationReq>, "request",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, noDiskOperation, answer); })},
            {kxclaims::op<&Paths::sendInitiatePruningReq>, "request",
             onClient<Paths>(-1, [&](auto& p, auto op) { return op(p, noPruning, value); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Paths>(kxclaims::op<&KXMMmountPath::sendStartStopPruningConfigResp>,
                                [&](auto& p, auto op) { return op(p, nullptr, pruningReply, true, 0, nullptr); }),
            nullTagReply<Paths>(kxclaims::op<&KXMMmountPath::sendScaleMountPathConfigResp>,
                                [&](auto& p, auto op) { return op(p, nullptr, scaleReply, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::createDirResp>,
                              [](auto& m, auto op) { return op(m, nullptr, 1, 2, 3, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::createDirDRUResp>,
                              [](auto& m, auto op) { return op(m, nullptr, 1, 2, true, "/p", 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::pathExistsResp>,
                              [](auto& m, auto op) { return op(m, nullptr, 1, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::deleteFileResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, &deleteParams, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::pruneFileResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, &deleteParams, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::pruneMagFileResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, &pruneInfo, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::getFreeSpaceResp>,
                              [](auto& m, auto op) { return op(m, nullptr, 1, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::initVolResp>,
                              [](auto& m, auto op) { return op(m, nullptr, 1, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::pruneSIDBResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, chunks, chunkPaths, 1, 2); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::mountMagneticVolResp>,
                              [&](auto& m, auto op) {
                                  // Only the first nullptr is the tag; the later one, after true
                                  // and 0, is an ordinary argument that other reply rows pass as
                                  // well.
                                  return op(m, nullptr, mountText, false, true, 0, nullptr, 1, 2, false, false, false);
                              }),
            nullTagReply<Mag>(
                kxclaims::op<&KXMMmagInfo::unmountMagneticVolResp>,
                [](auto& m, auto op) { return op(m, nullptr, MOUNT_NOT_PART_OF_OPERATION, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::flushMagneticContentsResp>,
                              [](auto& m, auto op) { return op(m, nullptr, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::SendLockUnlockDRUMountPathResp>,
                              [](auto& m, auto op) { return op(m, nullptr, true, 1, 2, 3, 4, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::createCenteraMountPathResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, 1, 2, 3, 4, clip, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::createCenteraVolumeResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, clip, clip, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::deleteCenteraCClips>,
                              [&](auto& m, auto op) {
                                  // The tag comes before the three lists, so it is the null here
                                  // while every list has an element.
                                  return op(m, nullptr, centeraPaths, centeraVolumes, centeraFiles, true, 0, nullptr);
                              }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::createMagnLibAdminResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, status, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::prePostCmdExecutionResp>,
                              [](auto& m, auto op) { return op(m, nullptr, 1, 0, "output", 2); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::createMagnLibAdminReconResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, reconReply, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::createTapeCatalogResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, catalogReply, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::snapShotActionResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, snapReply, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::sprovOpResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, lunReply, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<kxclaims::of<int(const char*, MM_SMVolSnapOpKXMAResp&, bool, int, char*)>(
                                  &KXMMmagInfo::volSnapOpResp)>,
                              [&](auto& m, auto op) { return op(m, nullptr, volSnapReply, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<kxclaims::of<int(const char*, MM_SMVolSnapOpKXMAResp2&, bool, int, char*)>(
                                  &KXMMmagInfo::volSnapOpResp)>,
                              [&](auto& m, auto op) { return op(m, nullptr, volSnapReply2, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::roboDumpCopyResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, roboReply, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::dfmDataSetOpResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, dfmReply, true, 0, nullptr); }),
            nullTagReply<Mag>(kxclaims::op<&KXMMmagInfo::pruneDataSetOpResp>,
                              [&](auto& m, auto op) { return op(m, nullptr, pruneSetReply, true, 0, nullptr); }),
        });
}
