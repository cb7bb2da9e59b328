// Every operation of the disk classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include <list>
#include <string>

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
        });
}
