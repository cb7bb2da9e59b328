// Every operation of the library classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include "libraries/KXMMContainer.h"
#include "libraries/KXMMLibInfo.h"
#include "libraries/KXMMlcpInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, LibrariesRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Library = KXMMlibInfo;
    using Controller = KXMMlcpInfo;
    MMSdriveParams drive{};
    MMSDcpParams path{};
    int count = 5;
    char name[] = "name";
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"setMediaContainer", "media",
             onClient<KXMMContainer>(-1, [](auto& c) { return c.setMediaContainer(nullptr, 2, 1); })},
            {"installDrive", "drive", onClient<Library>(-1, [](auto& l) { return l.installDrive(nullptr); })},
            {"installDrive", "drive", onClient<Library>(-1, [](auto& l) { return l.installDrive(nullptr, 0, 1); })},
            {"installDriveAndDCP", "drive or path",
             onClient<Library>(-1, [&](auto& l) { return l.installDriveAndDCP(nullptr, &path, 1); })},
            {"installDriveAndDCP", "drive or path",
             onClient<Library>(-1, [&](auto& l) { return l.installDriveAndDCP(&drive, nullptr, 1); })},
            {"getMediaListByLibCtrl", "controller id",
             onClient<Library>(static_cast<MediaIdInfo*>(nullptr),
                               [&](auto& l) { return l.getMediaListByLibCtrl(0, count); })},
            {"setVMS", "text", onClient<Library>(-1, [](auto& l) { return l.setVMS(nullptr, 1); })},
            {"markLcpOnline", "controller name",
             onClient<Controller>(-1, [&](auto& c) { return c.markLcpOnline(name, nullptr, 1); })},
            {"markLcpOnline", "library name",
             onClient<Controller>(-1, [&](auto& c) { return c.markLcpOnline(nullptr, name, 1); })},
            {"markLcpOffline", "controller name",
             onClient<Controller>(-1, [&](auto& c) { return c.markLcpOffline(name, nullptr, 1); })},
            {"markLcpOffline", "library name",
             onClient<Controller>(-1, [&](auto& c) { return c.markLcpOffline(nullptr, name, 1); })},
            {"sendLcpBootReq", "controller name",
             onClient<Controller>(-1, [&](auto& c) { return c.sendLcpBootReq(name, nullptr); })},
            {"sendLcpBootReq", "library name",
             onClient<Controller>(-1, [&](auto& c) { return c.sendLcpBootReq(nullptr, name); })},
            {"sendLCPConfig", "configuration",
             onClient<Controller>(-1, [](auto& c) { return c.sendLCPConfig(nullptr); })},
            {"setScsiId", "SCSI id", onClient<Controller>(-1, [](auto& c) { return c.setScsiId(1, nullptr); })},
            {"updateHost", "text1 or text2",
             onClient<Controller>(-1, [&](auto& c) { return c.updateHost(1, nullptr, name); })},
            {"updateHost", "text1 or text2",
             onClient<Controller>(-1, [&](auto& c) { return c.updateHost(1, name, nullptr); })},
            {"installLCP", "parameters", onClient<Controller>(-1, [](auto& c) { return c.installLCP(nullptr); })},
        });
}
