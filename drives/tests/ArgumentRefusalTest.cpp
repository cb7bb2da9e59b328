// Every operation of the drive classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include "drives/KXMMMasterDrivePool.h"
#include "drives/KXMMdcpInfo.h"
#include "drives/KXMMdrivePoolInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

// Each row names an operation, the word for the argument it refuses, and a call that passes null
// for that argument alone. The other arguments are filled in, so a refusal can be put down to the
// one under test. An operation that refuses two arguments has two rows, as markDcpOnline does with
// its path name and its drive name.
TEST_F(KxTest, DrivesRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Path = KXMMdcpInfo;
    // A writable array rather than a literal, because createDrivePool takes a buffer that it can
    // write the pool's name back to. It is passed in the row that refuses text1, where the name
    // itself must be acceptable.
    char name[64] = "pool";
    // Takes the new pool's id by reference. The two createDrivePool rows capture it by reference,
    // which holds because the table is used up within the call below.
    int poolId = 0;
    using kxargument::nullTagReply;
    // The calls run against the fixture's simulated service. A new refusing operation of these
    // classes needs a row here for each argument it refuses.
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {kxclaims::op<&KXMMMasterDrivePool::installMasterDrivePool>, "name",
             onClient<KXMMMasterDrivePool>(-1, [](auto& m, auto op) { return op(m, 1, nullptr); })},
            {kxclaims::op<&Path::markDcpOnline>, "path name",
             onClient<Path>(-1, [](auto& p, auto op) { return op(p, "d", nullptr, 1); })},
            {kxclaims::op<&Path::markDcpOnline>, "drive name",
             onClient<Path>(-1, [](auto& p, auto op) { return op(p, nullptr, "p", 1); })},
            {kxclaims::op<&Path::markDcpOffline>, "path name",
             onClient<Path>(-1, [](auto& p, auto op) { return op(p, "d", nullptr); })},
            {kxclaims::op<&Path::markDcpOffline>, "drive name",
             onClient<Path>(-1, [](auto& p, auto op) { return op(p, nullptr, "p"); })},
            {kxclaims::op<&Path::sendDcpBootReq>, "path name",
             onClient<Path>(-1, [](auto& p, auto op) { return op(p, "d", nullptr); })},
            {kxclaims::op<&Path::sendDcpBootReq>, "drive name",
             onClient<Path>(-1, [](auto& p, auto op) { return op(p, nullptr, "p"); })},
            {kxclaims::op<&Path::markDrivesOnline>, "client name",
             onClient<Path>(-1, [](auto& p, auto op) { return op(p, nullptr); })},
            {kxclaims::op<&Path::installDCP>, "parameters",
             onClient<Path>(-1, [](auto& p, auto op) { return op(p, nullptr); })},
            {kxclaims::op<&KXMMdrivePoolInfo::createDrivePool>, "name",
             onClient<KXMMdrivePoolInfo>(
                 -1, [&](auto& d, auto op) { return op(d, nullptr, 1, 2, "t1", 3, poolId, 4, "t2", "t3", "t4", 5); })},
            {kxclaims::op<&KXMMdrivePoolInfo::createDrivePool>, "text1",
             onClient<KXMMdrivePoolInfo>(
                 -1, [&](auto& d, auto op) { return op(d, name, 1, 2, nullptr, 3, poolId, 4, "t2", "t3", "t4", 5); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Path>(kxclaims::op<&KXMMdcpInfo::sendDcpActivateResp>,
                               [](auto& p, auto op) { return op(p, nullptr, "d", "p", true, 0, nullptr, false); }),
            nullTagReply<Path>(kxclaims::op<&KXMMdcpInfo::sendDcpDeActivateResp>,
                               [](auto& p, auto op) { return op(p, nullptr, "d", "p", true, 0, nullptr, false); }),
        });
}
