// Every operation of the configuration classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include <list>

#include "config/KXMMCloudVMInfo.h"
#include "config/KXMMConfig.h"
#include "config/KXMMmedAgentInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

// Every row pairs an operation with the word its refusal must give for the bad argument and a call
// that passes it. The other arguments are kept acceptable where a second one could be refused:
// setTimeouts gets a null list with a count of 1, then a real list with a count of 0, so each row
// can fail for one reason only. The calls take the object and operation as auto because their
// types differ from row to row. An operation that gains another refused argument needs another row
// here.
TEST_F(KxTest, ConfigRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Config = KXMMconfig;
    using Agent = KXMMmedAgentInfo;
    // Receives the count of the four list getters, whose null list is the argument under test;
    // nothing reads it afterwards. The rows capture this and the records below by reference, so
    // they must stay alive until expectArgumentsRefused returns.
    int count = 0;
    // A real record, so that the setTimeouts row with a count of 0 has no null list to be refused
    // for first.
    MMtimeouts timeout{};
    MMConfigsParam param;
    // Passed by reference to installLibrary2, whose refused argument is the null parameters
    // pointer before it.
    MMInstallLibResponse_t installed{};
    // This record and the two after it stay as constructed: their rows expect the core id to be
    // refused, so filling in a usable id here would take away what those rows test.
    SearchServerCoreCollectionInfo core;
    SearchServerCoreCollectionInfoV2 coreV2;
    SearchServerCoreCollectionInfoV3 coreV3;
    // Also left as constructed, since its row expects the stats of an untouched record to be
    // refused.
    SearchServerHealthInfo health;
    // Gives addAgent a host name that is present but 2000 characters long. Its row expects the
    // same word as the null row, so the two together cover a missing name and an oversized one.
    const std::string tooLong(2000, 'h');
    using kxargument::nullTagReply;
    // An empty reply body; in the rows of the media agent's replies the null tag alone is meant to
    // be refused.
    MMPowerManagementRegKXMAResp powerReply{};
    // Shared by the four label replies: omlOpResp takes its address, the other three take the
    // object itself.
    OMLParams label{};
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {kxclaims::op<&Config::getTimeouts>, "list",
             onClient<Config>(-1, [&](auto& c, auto op) { return op(c, nullptr, count); })},
            {kxclaims::op<&Config::setTimeouts>, "list",
             onClient<Config>(-1, [](auto& c, auto op) { return op(c, nullptr, 1); })},
            {kxclaims::op<&Config::setTimeouts>, "count",
             onClient<Config>(-1, [&](auto& c, auto op) { return op(c, &timeout, 0); })},
            {kxclaims::op<&Config::getDriveThresholds>, "list",
             onClient<Config>(-1, [&](auto& c, auto op) { return op(c, nullptr, count); })},
            {kxclaims::op<&Config::getMediaThresholds>, "list",
             onClient<Config>(-1, [&](auto& c, auto op) { return op(c, nullptr, count); })},
            {kxclaims::op<&Config::getLibraryThresholds>, "list",
             onClient<Config>(-1, [&](auto& c, auto op) { return op(c, nullptr, count); })},
            {kxclaims::op<&Config::resetMediaAgentList>, "name",
             onClient<Config>(-1, [](auto& c, auto op) { return op(c, nullptr, true); })},
            {kxclaims::op<&Config::addAgent>, "host name",
             onClient<Config>(-1, [](auto& c, auto op) { return op(c, 1, nullptr); })},
            {kxclaims::op<&Config::addAgent>, "host name",
             onClient<Config>(-1, [&](auto& c, auto op) { return op(c, 1, tooLong.c_str()); })},
            {kxclaims::op<&Config::deleteAgent>, "host name",
             onClient<Config>(-1, [](auto& c, auto op) { return op(c, 1, nullptr); })},
            {kxclaims::op<&Config::getMMConfigsParam>, "name",
             onClient<Config>(-1, [&](auto& c, auto op) { return op(c, nullptr, param); })},
            {kxclaims::op<&Config::reSyncKXMA>, "media agent name",
             onClient<Config>(-1,
                              [](auto& c, auto op) { return op(c, nullptr, std::list<std::string>{"vm"}, false, 0); })},
            {kxclaims::op<&Config::connectKXMA>, "media agent name",
             onClient<Config>(-1, [](auto& c, auto op) { return op(c, nullptr); })},
            {kxclaims::op<&Config::getKXMAUpdates>, "media agent name",
             onClient<Config>(-1, [](auto& c, auto op) { return op(c, nullptr); })},
            {kxclaims::op<&Config::mediaAgentGoingDown>, "media agent name",
             onClient<Config>(-1, [](auto& c, auto op) { return op(c, nullptr); })},
            {kxclaims::op<&Config::markMediaLogicallyExported>, "text",
             onClient<Config>(-1, [](auto& c, auto op) { return op(c, nullptr, 1, 2); })},
            {kxclaims::op<&Config::sendStandAloneMediaAlert>, "text",
             onClient<Config>(-1, [](auto& c, auto op) { return op(c, nullptr, 1); })},
            {kxclaims::op<&Agent::installLibrary2>, "parameters",
             onClient<Agent>(-1, [&](auto& a, auto op) { return op(a, nullptr, installed); })},
            {kxclaims::op<&Agent::detectStdAlnDrives>, "host",
             onClient<Agent>(-1, [](auto& a, auto op) { return op(a, 0, nullptr); })},
            {kxclaims::op<&Agent::PerformOSScanForNewDevices>, "host",
             onClient<Agent>(-1, [](auto& a, auto op) { return op(a, 0, nullptr); })},
            {kxclaims::op<&Agent::detectDeviceOnMA>, "host id",
             onClient<Agent>(-1, [](auto& a, auto op) { return op(a, 0); })},
            {kxclaims::op<&Agent::updateSearchServerCoreInfo>, "core id",
             onClient<Agent>(-1, [&](auto& a, auto op) { return op(a, core); })},
            {kxclaims::op<&Agent::updateSearchServerCoreInfoV2>, "core id",
             onClient<Agent>(-1, [&](auto& a, auto op) { return op(a, coreV2); })},
            {kxclaims::op<&Agent::updateSearchServerCoreInfoV3>, "core id",
             onClient<Agent>(-1, [&](auto& a, auto op) { return op(a, coreV3); })},
            {kxclaims::op<&Agent::updateSearchServerHealthInfo>, "stats",
             onClient<Agent>(-1, [&](auto& a, auto op) { return op(a, health); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<KXMMCloudVMInfo>(
                kxclaims::op<&KXMMCloudVMInfo::sendPowerMgmtRegUpdateResp>,
                [&](auto& v, auto op) { return op(v, nullptr, powerReply, true, 0, nullptr); }),
            nullTagReply<Config>(kxclaims::op<&KXMMconfig::omlOpResp>,
                                 [&](auto& c, auto op) { return op(c, nullptr, true, 0, nullptr, false, &label); }),
            nullTagReply<Config>(kxclaims::op<&KXMMconfig::readOmlResp>,
                                 [&](auto& c, auto op) { return op(c, nullptr, true, 0, nullptr, false, label); }),
            nullTagReply<Config>(kxclaims::op<&KXMMconfig::wrongMediaResp>,
                                 [&](auto& c, auto op) { return op(c, nullptr, true, 0, nullptr, label); }),
            nullTagReply<Config>(kxclaims::op<&KXMMconfig::wrongMediaInBlindLibResp>,
                                 [&](auto& c, auto op) { return op(c, nullptr, true, 0, nullptr, label); }),
        });
}
