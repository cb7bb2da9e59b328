// Every operation of the snapshot and provisioning classes that refuses its caller's argument tells why
// (see sim/testing/ArgumentRefusal.h): through the class's own code, 103, and text, as these classes
// tell their callers every failure.

#include <string>
#include <type_traits>
#include <vector>

#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"
#include "snap/KXMMSProvAPI.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/tests/SnapFrameProbe.h"

TEST_F(KxTest, SnapRefusedArgumentsTellWhy) {
    using kxargument::ArgumentRun;
    using kxargument::Told;
    // A row's call on a fresh object of the class, which returns 0 when it refuses.
    const auto onOwn = [](auto type, auto op) {
        return [op](ArgumentRun& run) {
            typename decltype(type)::type object(KXMMPlatform::Client);
            run(
                object, 0, [&] { return op(object); },
                [&] {
                    return Told{errCode(object), errText(object)};
                });
        };
    };
    const auto onSnap = [&](auto op) { return onOwn(std::type_identity<KXMMSnapAPI>{}, op); };
    SMControlHostInfo host;
    ISArrayInfo array;
    int value = 0;
    std::string text;
    _SMThirdPartySnapInfo engine{};
    std::vector<ISVolMountRsrvInfo> noVolumes;
    SMVolSnapInfo volSnap;
    SMActiveSnapInfoMsg active;
    StorageProvisioning::MMSProvInfo provisioning;
    constexpr int kOwn = 103;
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"getControlHostInfoByHostName", "hostname",
             onSnap([&](auto& s) { return s.getControlHostInfoByHostName(nullptr, host); }), kOwn},
            {"getControlHostInfoByArrayId", "ArrayId",
             onSnap([&](auto& s) { return s.getControlHostInfoByArrayId(nullptr, host); }), kOwn},
            {"getControlHostByControlHostId", "controlhostid",
             onSnap([&](auto& s) { return s.getControlHostByControlHostId(0, host); }), kOwn},
            {"getControlHostByClientId", "clientId",
             onSnap([&](auto& s) { return s.getControlHostByClientId(0, host); }), kOwn},
            {"getControlHostByClientName", "clientName",
             onSnap([&](auto& s) { return s.getControlHostByClientName(nullptr, host); }), kOwn},
            {"getClientIdByControlHostId", "controlHostId",
             onSnap([&](auto& s) { return s.getClientIdByControlHostId(0, value); }), kOwn},
            {"getClientIdByControlHostName", "controlHostName",
             onSnap([&](auto& s) { return s.getClientIdByControlHostName("", value); }), kOwn},
            {"getArrayConfigValueInt", "ArrayId/ControlHostId",
             onSnap([&](auto& s) { return s.getArrayConfigValueInt(0, "key", value); }), kOwn},
            {"getArrayConfigValueStr", "ArrayId/ControlHostId",
             onSnap([&](auto& s) { return s.getArrayConfigValueStr(0, "key", text); }), kOwn},
            {"updateArrayConfigValueInt", "key",
             onSnap([&](auto& s) { return s.updateArrayConfigValueInt(1, nullptr, value, 0); }), kOwn},
            {"getArrayInfoByArrayNum", "array num", onSnap([&](auto& s) { return s.getArrayInfoByArrayNum(0, array); }),
             kOwn},
            {"getArrayInfoByArrayId", "array id", onSnap([&](auto& s) { return s.getArrayInfoByArrayId("", array); }),
             kOwn},
            {"getArrayInfoByHostName", "host name",
             onSnap([&](auto& s) { return s.getArrayInfoByHostName("", array); }), kOwn},
            {"getArrayInfoByClientId", "client id", onSnap([&](auto& s) { return s.getArrayInfoByClientId(0, array); }),
             kOwn},
            {"getArrayInfoByClientName", "client name",
             onSnap([&](auto& s) { return s.getArrayInfoByClientName("", array); }), kOwn},
            {"getArrayConfigs", "array number", onSnap([&](auto& s) { return s.getArrayConfigs(array); }), kOwn},
            {"registerThirdPartyEngine", "engineId",
             onSnap([&](auto& s) { return s.registerThirdPartyEngine(-1, engine); }), kOwn},
            {"extendSnapVolumeMountList", "volumes",
             onSnap([&](auto& s) { return s.extendSnapVolumeMountList(noVolumes, 0); }), kOwn},
            {"processVolSnapOperation", "input parameter",
             onSnap([&](auto& s) { return s.processVolSnapOperation(SM_OP_DELETE_SNAPS, volSnap); }), kOwn},
            {"activeSnapOperation", "OpType",
             onSnap([&](auto& s) { return s.activeSnapOperation(1, static_cast<SMActiveSnapReqOpType>(2), active); }),
             kOwn},
            {"updateSProvInfo", "LUNs",
             onOwn(std::type_identity<KXMMSProvAPI>{}, [&](auto& p) { return p.updateSProvInfo(provisioning); }), kOwn},
            {"createLUN", "input parameter",
             onOwn(std::type_identity<KXMMSProvAPI>{}, [&](auto& p) { return p.createLUN(provisioning); }), kOwn},
        });
}
