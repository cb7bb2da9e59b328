// Every operation of the configuration classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include <list>

#include "config/KXMMCloudVMInfo.h"
#include "config/KXMMConfig.h"
#include "config/KXMMmedAgentInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, ConfigRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Config = KXMMconfig;
    using Agent = KXMMmedAgentInfo;
    int count = 0;
    MMtimeouts timeout{};
    MMConfigsParam param;
    MMInstallLibResponse_t installed{};
    SearchServerCoreCollectionInfo core;
    SearchServerCoreCollectionInfoV2 coreV2;
    SearchServerCoreCollectionInfoV3 coreV3;
    SearchServerHealthInfo health;
    const std::string tooLong(2000, 'h');
    using kxargument::nullTagReply;
    MMPowerManagementRegKXMAResp powerReply{};
    OMLParams label{};
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"getTimeouts", "list", onClient<Config>(-1, [&](auto& c) { return c.getTimeouts(nullptr, count); })},
            {"setTimeouts", "list", onClient<Config>(-1, [](auto& c) { return c.setTimeouts(nullptr, 1); })},
            {"setTimeouts", "count", onClient<Config>(-1, [&](auto& c) { return c.setTimeouts(&timeout, 0); })},
            {"getDriveThresholds", "list",
             onClient<Config>(-1, [&](auto& c) { return c.getDriveThresholds(nullptr, count); })},
            {"getMediaThresholds", "list",
             onClient<Config>(-1, [&](auto& c) { return c.getMediaThresholds(nullptr, count); })},
            {"getLibraryThresholds", "list",
             onClient<Config>(-1, [&](auto& c) { return c.getLibraryThresholds(nullptr, count); })},
            {"resetMediaAgentList", "name",
             onClient<Config>(-1, [](auto& c) { return c.resetMediaAgentList(nullptr, true); })},
            {"addAgent", "host name", onClient<Config>(-1, [](auto& c) { return c.addAgent(1, nullptr); })},
            {"addAgent", "host name", onClient<Config>(-1, [&](auto& c) { return c.addAgent(1, tooLong.c_str()); })},
            {"deleteAgent", "host name", onClient<Config>(-1, [](auto& c) { return c.deleteAgent(1, nullptr); })},
            {"getMMConfigsParam", "name",
             onClient<Config>(-1, [&](auto& c) { return c.getMMConfigsParam(nullptr, param); })},
            {"reSyncKXMA", "media agent name",
             onClient<Config>(-1, [](auto& c) { return c.reSyncKXMA(nullptr, {"vm"}, false, 0); })},
            {"connectKXMA", "media agent name", onClient<Config>(-1, [](auto& c) { return c.connectKXMA(nullptr); })},
            {"getKXMAUpdates", "media agent name",
             onClient<Config>(-1, [](auto& c) { return c.getKXMAUpdates(nullptr); })},
            {"mediaAgentGoingDown", "media agent name",
             onClient<Config>(-1, [](auto& c) { return c.mediaAgentGoingDown(nullptr); })},
            {"markMediaLogicallyExported", "text",
             onClient<Config>(-1, [](auto& c) { return c.markMediaLogicallyExported(nullptr, 1, 2); })},
            {"sendStandAloneMediaAlert", "text",
             onClient<Config>(-1, [](auto& c) { return c.sendStandAloneMediaAlert(nullptr, 1); })},
            {"installLibrary2", "parameters",
             onClient<Agent>(-1, [&](auto& a) { return a.installLibrary2(nullptr, installed); })},
            {"detectStdAlnDrives", "host",
             onClient<Agent>(-1, [](auto& a) { return a.detectStdAlnDrives(0, nullptr); })},
            {"PerformOSScanForNewDevices", "host",
             onClient<Agent>(-1, [](auto& a) { return a.PerformOSScanForNewDevices(0, nullptr); })},
            {"detectDeviceOnMA", "host id", onClient<Agent>(-1, [](auto& a) { return a.detectDeviceOnMA(0); })},
            {"updateSearchServerCoreInfo", "core id",
             onClient<Agent>(-1, [&](auto& a) { return a.updateSearchServerCoreInfo(core); })},
            {"updateSearchServerCoreInfoV2", "core id",
             onClient<Agent>(-1, [&](auto& a) { return a.updateSearchServerCoreInfoV2(coreV2); })},
            {"updateSearchServerCoreInfoV3", "core id",
             onClient<Agent>(-1, [&](auto& a) { return a.updateSearchServerCoreInfoV3(coreV3); })},
            {"updateSearchServerHealthInfo", "stats",
             onClient<Agent>(-1, [&](auto& a) { return a.updateSearchServerHealthInfo(health); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<KXMMCloudVMInfo>(
                "KXMMCloudVMInfo::sendPowerMgmtRegUpdateResp",
                [&](auto& v) { return v.sendPowerMgmtRegUpdateResp(nullptr, powerReply, true, 0, nullptr); }),
            nullTagReply<Config>("KXMMconfig::omlOpResp",
                                 [&](auto& c) { return c.omlOpResp(nullptr, true, 0, nullptr, false, &label); }),
            nullTagReply<Config>("KXMMconfig::readOmlResp",
                                 [&](auto& c) { return c.readOmlResp(nullptr, true, 0, nullptr, false, label); }),
            nullTagReply<Config>("KXMMconfig::wrongMediaResp",
                                 [&](auto& c) { return c.wrongMediaResp(nullptr, true, 0, nullptr, label); }),
            nullTagReply<Config>("KXMMconfig::wrongMediaInBlindLibResp",
                                 [&](auto& c) { return c.wrongMediaInBlindLibResp(nullptr, true, 0, nullptr, label); }),
        });
}
