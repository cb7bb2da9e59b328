// Every operation of the drive classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include "drives/KXMMMasterDrivePool.h"
#include "drives/KXMMdcpInfo.h"
#include "drives/KXMMdrivePoolInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, DrivesRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Path = KXMMdcpInfo;
    char name[64] = "pool";
    int poolId = 0;
    using kxargument::nullTagReply;
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"installMasterDrivePool", "name",
             onClient<KXMMMasterDrivePool>(-1, [](auto& m) { return m.installMasterDrivePool(1, nullptr); })},
            {"markDcpOnline", "path name",
             onClient<Path>(-1, [](auto& p) { return p.markDcpOnline("d", nullptr, 1); })},
            {"markDcpOnline", "drive name",
             onClient<Path>(-1, [](auto& p) { return p.markDcpOnline(nullptr, "p", 1); })},
            {"markDcpOffline", "path name", onClient<Path>(-1, [](auto& p) { return p.markDcpOffline("d", nullptr); })},
            {"markDcpOffline", "drive name",
             onClient<Path>(-1, [](auto& p) { return p.markDcpOffline(nullptr, "p"); })},
            {"sendDcpBootReq", "path name", onClient<Path>(-1, [](auto& p) { return p.sendDcpBootReq("d", nullptr); })},
            {"sendDcpBootReq", "drive name",
             onClient<Path>(-1, [](auto& p) { return p.sendDcpBootReq(nullptr, "p"); })},
            {"markDrivesOnline", "client name",
             onClient<Path>(-1, [](auto& p) { return p.markDrivesOnline(nullptr); })},
            {"installDCP", "parameters", onClient<Path>(-1, [](auto& p) { return p.installDCP(nullptr); })},
            {"createDrivePool", "name",
             onClient<KXMMdrivePoolInfo>(
                 -1,
                 [&](auto& d) { return d.createDrivePool(nullptr, 1, 2, "t1", 3, poolId, 4, "t2", "t3", "t4", 5); })},
            {"createDrivePool", "text1",
             onClient<KXMMdrivePoolInfo>(
                 -1,
                 [&](auto& d) { return d.createDrivePool(name, 1, 2, nullptr, 3, poolId, 4, "t2", "t3", "t4", 5); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Path>(
                "KXMMdcpInfo::sendDcpActivateResp",
                [](auto& p) { return p.sendDcpActivateResp(nullptr, "d", "p", true, 0, nullptr, false); }),
            nullTagReply<Path>(
                "KXMMdcpInfo::sendDcpDeActivateResp",
                [](auto& p) { return p.sendDcpDeActivateResp(nullptr, "d", "p", true, 0, nullptr, false); }),
        });
}
