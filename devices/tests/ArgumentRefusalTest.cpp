// Every operation of the device classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include "devices/KXMMCopyManager.h"
#include "devices/KXMMDeviceInfo.h"
#include "devices/KXMMSanDataPath.h"
#include "devices/KXMMScmInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, DevicesRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using San = KXMMSanDataPath;
    using Scm = KXMMScmInfo;
    char text[] = "text";
    MMScmInfoMsg info{};
    using kxargument::nullTagReply;
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"getCopyMgrCtrlAccessPath", "path",
             onClient<KXMMCopyManager>(-1, [](auto& c) { return c.getCopyMgrCtrlAccessPath(1, nullptr); })},
            {"renameDevice", "device name",
             onClient<KXMMDeviceInfo>(-1, [](auto& d) { return d.renameDevice(1, nullptr); })},
            {"updateSwitchIP", "address", onClient<San>(-1, [](auto& s) { return s.updateSwitchIP(1, nullptr); })},
            {"updateSwitchAlias", "alias", onClient<San>(-1, [](auto& s) { return s.updateSwitchAlias(1, nullptr); })},
            {"updateSwitchLoginPassword", "login or password",
             onClient<San>(-1, [&](auto& s) { return s.updateSwitchLoginPassword(1, nullptr, text); })},
            {"updateSwitchLoginPassword", "login or password",
             onClient<San>(-1, [&](auto& s) { return s.updateSwitchLoginPassword(1, text, nullptr); })},
            {"addSanDataPath", "text", onClient<San>(-1, [](auto& s) { return s.addSanDataPath(1, nullptr); })},
            {"setAutoUpdate", "local path",
             onClient<Scm>(-1, [](auto& s) { return s.setAutoUpdate(1, nullptr, true); })},
            {"setUsePrimary", "local path",
             onClient<Scm>(-1, [](auto& s) { return s.setUsePrimary(1, nullptr, true); })},
            {"removeScmInfoByClientAndPath", "local path",
             onClient<Scm>(-1, [](auto& s) { return s.removeScmInfoByClientAndPath(1, nullptr); })},
            {"removeScmInfoByLUN", "LUN id",
             onClient<Scm>(-1, [](auto& s) { return s.removeScmInfoByLUN(1, nullptr, 2); })},
            {"getScmInfoByClient", "local path",
             onClient<Scm>(-1, [&](auto& s) { return s.getScmInfoByClient(1, nullptr, info); })},
            {"getScmInfoByClient", "client name or local path",
             onClient<Scm>(-1, [&](auto& s) { return s.getScmInfoByClient(nullptr, text, info); })},
            {"getScmInfoByClientAndLUN", "LUN id",
             onClient<Scm>(-1, [&](auto& s) { return s.getScmInfoByClientAndLUN(1, 2, nullptr, 3, 4, info); })},
            {"getScmInfoByClientAndLUN", "client name or LUN id",
             onClient<Scm>(-1, [&](auto& s) { return s.getScmInfoByClientAndLUN(nullptr, 2, text, 3, 4, info); })},
            {"updateIdAndLun", "local path or id",
             onClient<Scm>(-1, [&](auto& s) { return s.updateIdAndLun(1, nullptr, text, 2, 3); })},
            {"updateSnapshotIdAndLun", "local path or id",
             onClient<Scm>(-1, [&](auto& s) { return s.updateSnapshotIdAndLun(1, text, nullptr, 2, 3); })},
            {"updateLocalPath", "LUN id or new path",
             onClient<Scm>(-1, [&](auto& s) { return s.updateLocalPath(1, 2, nullptr, 3, text); })},
            {"updateLocalPath", "LUN id or new path",
             onClient<Scm>(-1, [&](auto& s) { return s.updateLocalPath(1, 2, text, 3, nullptr); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<KXMMDeviceInfo>(
                "KXMMDeviceInfo::deviceConfigKXMAResp",
                [](auto& d) { return d.deviceConfigKXMAResp(nullptr, true, 0, nullptr, 1, 2, false, false, false); }),
            nullTagReply<KXMMDeviceInfo>(
                "KXMMDeviceInfo::deviceDeconfigKXMAResp",
                [](auto& d) { return d.deviceDeconfigKXMAResp(nullptr, true, 0, nullptr, 1, 2, false, false, false); }),
        });
}
