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

// Runs a table of calls, one bad argument per row, and hands it to expectArgumentsRefused together
// with the simulator. A row joins the operation, a text for the refused argument, the call itself
// and the code the object must hold afterwards. The call is wrapped by onOwn, which makes the
// object, runs the operation and then reads code and text back from that same object. The records
// passed by reference are locals of the test, so they outlive the whole table run.
TEST_F(KxTest, SnapRefusedArgumentsTellWhy) {
    using kxargument::ArgumentRun;
    using kxargument::Told;
    // A row's call on a fresh object of the class, which returns 0 when it refuses.
    const auto onOwn = [](auto type, auto op) {
        // The parameter pack passes on whatever the runner supplies after the run object,
        // including nothing. With an empty pack callGiving gets only the row's lambda and the
        // object.
        return [op](ArgumentRun& run, auto... operation) {
            // The class travels as a std::type_identity value, so it can be named without making
            // an object of it first. A new object for each call means that a code or text left by
            // one row cannot satisfy the check of the next.
            typename decltype(type)::type object(KXMMPlatform::Client);
            // The 0 is the result a refusing operation must return. Both the call and the reading
            // of code and text are passed as lambdas, because a plain value would be read before
            // the operation had run.
            run(
                object, 0, [&] { return kxclaims::callGiving(op, operation..., object); },
                [&] {
                    return Told{errCode(object), errText(object)};
                });
        };
    };
    // Fixes the class for the snapshot rows; the two provisioning rows call onOwn with their own
    // class instead.
    const auto onSnap = [&](auto op) { return onOwn(std::type_identity<KXMMSnapAPI>{}, op); };
    SMControlHostInfo host;
    ISArrayInfo array;
    int value = 0;
    std::string text;
    _SMThirdPartySnapInfo engine{};
    // The empty list is itself the refused argument of extendSnapVolumeMountList, not just a place
    // for output.
    std::vector<ISVolMountRsrvInfo> noVolumes;
    // Passed as it is made, with nothing filled in, since the delete operation must refuse such a
    // record.
    SMVolSnapInfo volSnap;
    SMActiveSnapInfoMsg active;
    // It has no LUNs. updateSProvInfo and createLUN both refuse it, each with its own wording, so
    // the two rows expect different texts.
    StorageProvisioning::MMSProvInfo provisioning;
    constexpr int kOwn = 103;
    // To add a row, make one argument bad and keep those before it good, so that the refusal can
    // only be about the one named. For example, updateArrayConfigValueInt gets 1 first and then a
    // null key, and activeSnapOperation gets 1 and then an operation type cast from 2.
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {kxclaims::op<&KXMMSnapAPI::getControlHostInfoByHostName>, "hostname",
             onSnap([&](auto& s, auto op) { return op(s, nullptr, host); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getControlHostInfoByArrayId>, "ArrayId",
             onSnap([&](auto& s, auto op) { return op(s, nullptr, host); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getControlHostByControlHostId>, "controlhostid",
             onSnap([&](auto& s, auto op) { return op(s, 0, host); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getControlHostByClientId>, "clientId",
             onSnap([&](auto& s, auto op) { return op(s, 0, host); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getControlHostByClientName>, "clientName",
             onSnap([&](auto& s, auto op) { return op(s, nullptr, host); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getClientIdByControlHostId>, "controlHostId",
             onSnap([&](auto& s, auto op) { return op(s, 0, value); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getClientIdByControlHostName>, "controlHostName",
             onSnap([&](auto& s, auto op) { return op(s, "", value); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getArrayConfigValueInt>, "ArrayId/ControlHostId",
             onSnap([&](auto& s, auto op) { return op(s, 0, "key", value); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getArrayConfigValueStr>, "ArrayId/ControlHostId",
             onSnap([&](auto& s, auto op) { return op(s, 0, "key", text); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::updateArrayConfigValueInt>, "key",
             onSnap([&](auto& s, auto op) { return op(s, 1, nullptr, value, 0); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getArrayInfoByArrayNum>, "array num",
             onSnap([&](auto& s, auto op) { return op(s, 0, array); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getArrayInfoByArrayId>, "array id",
             onSnap([&](auto& s, auto op) { return op(s, "", array); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getArrayInfoByHostName>, "host name",
             onSnap([&](auto& s, auto op) { return op(s, "", array); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getArrayInfoByClientId>, "client id",
             onSnap([&](auto& s, auto op) { return op(s, 0, array); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::getArrayInfoByClientName>, "client name",
             onSnap([&](auto& s, auto op) { return op(s, "", array); }), kOwn},
            {kxclaims::op<kxclaims::of<int(ISArrayInfo&)>(&KXMMSnapAPI::getArrayConfigs)>, "array number",
             onSnap([&](auto& s, auto op) { return op(s, array); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::registerThirdPartyEngine>, "engineId",
             onSnap([&](auto& s, auto op) { return op(s, -1, engine); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::extendSnapVolumeMountList>, "volumes",
             onSnap([&](auto& s, auto op) { return op(s, noVolumes, 0); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::processVolSnapOperation>, "input parameter",
             onSnap([&](auto& s, auto op) { return op(s, SM_OP_DELETE_SNAPS, volSnap); }), kOwn},
            {kxclaims::op<&KXMMSnapAPI::activeSnapOperation>, "OpType",
             onSnap([&](auto& s, auto op) { return op(s, 1, static_cast<SMActiveSnapReqOpType>(2), active); }), kOwn},
            {kxclaims::op<&KXMMSProvAPI::updateSProvInfo>, "LUNs",
             onOwn(std::type_identity<KXMMSProvAPI>{}, [&](auto& p, auto op) { return op(p, provisioning); }), kOwn},
            {kxclaims::op<&KXMMSProvAPI::createLUN>, "input parameter",
             onOwn(std::type_identity<KXMMSProvAPI>{}, [&](auto& p, auto op) { return op(p, provisioning); }), kOwn},
        });
}
