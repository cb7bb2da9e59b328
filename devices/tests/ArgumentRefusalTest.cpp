// Every operation of the device classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include "devices/KXMMCopyManager.h"
#include "devices/KXMMDeviceInfo.h"
#include "devices/KXMMSanDataPath.h"
#include "devices/KXMMScmInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

// Each row joins an operation, the words that name the refused argument, and a call that passes
// null for it. Where one check covers two pointers, as in updateSwitchLoginPassword and
// updateLocalPath, there is a row for each null, so losing either half of the check shows.
// Overloaded lookups go through kxclaims::of with their full signature, because the bare name
// would be ambiguous; changing such a parameter list stops its row from compiling. Rewording a
// refusal in an operation means changing the words in its rows too.
TEST_F(KxTest, DevicesRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using San = KXMMSanDataPath;
    using Scm = KXMMScmInfo;
    // The valid partner of a null argument: with it in place, the null is the only pointer left to
    // refuse. It is a writable array because some operations take char*, to which a string literal
    // does not convert.
    char text[] = "text";
    // The lookups fill a record by reference, so even a call that is to be refused needs a real
    // object. The lambdas capture this and the text by reference, so both must outlive the table.
    MMScmInfoMsg info{};
    using kxargument::nullTagReply;
    // The lambdas receive the object and the operation from the helper, so a row states nothing
    // but the arguments. The -1 given to onClient goes with each client row. The two reply rows at
    // the end name no words of their own and pass null twice: the tag is the first argument, and
    // the later null is not the one under test.
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {kxclaims::op<&KXMMCopyManager::getCopyMgrCtrlAccessPath>, "path",
             onClient<KXMMCopyManager>(-1, [](auto& c, auto op) { return op(c, 1, nullptr); })},
            {kxclaims::op<&KXMMDeviceInfo::renameDevice>, "device name",
             onClient<KXMMDeviceInfo>(-1, [](auto& d, auto op) { return op(d, 1, nullptr); })},
            {kxclaims::op<&San::updateSwitchIP>, "address",
             onClient<San>(-1, [](auto& s, auto op) { return op(s, 1, nullptr); })},
            {kxclaims::op<&San::updateSwitchAlias>, "alias",
             onClient<San>(-1, [](auto& s, auto op) { return op(s, 1, nullptr); })},
            {kxclaims::op<&San::updateSwitchLoginPassword>, "login or password",
             onClient<San>(-1, [&](auto& s, auto op) { return op(s, 1, nullptr, text); })},
            {kxclaims::op<&San::updateSwitchLoginPassword>, "login or password",
             onClient<San>(-1, [&](auto& s, auto op) { return op(s, 1, text, nullptr); })},
            {kxclaims::op<&San::addSanDataPath>, "text",
             onClient<San>(-1, [](auto& s, auto op) { return op(s, 1, nullptr); })},
            {kxclaims::op<&Scm::setAutoUpdate>, "local path",
             onClient<Scm>(-1, [](auto& s, auto op) { return op(s, 1, nullptr, true); })},
            {kxclaims::op<&Scm::setUsePrimary>, "local path",
             onClient<Scm>(-1, [](auto& s, auto op) { return op(s, 1, nullptr, true); })},
            {kxclaims::op<&Scm::removeScmInfoByClientAndPath>, "local path",
             onClient<Scm>(-1, [](auto& s, auto op) { return op(s, 1, nullptr); })},
            {kxclaims::op<&Scm::removeScmInfoByLUN>, "LUN id",
             onClient<Scm>(-1, [](auto& s, auto op) { return op(s, 1, nullptr, 2); })},
            {kxclaims::op<kxclaims::of<int(int, char*, MMScmInfoMsg&)>(&Scm::getScmInfoByClient)>, "local path",
             onClient<Scm>(-1, [&](auto& s, auto op) { return op(s, 1, nullptr, info); })},
            {kxclaims::op<kxclaims::of<int(const char*, char*, MMScmInfoMsg&)>(&Scm::getScmInfoByClient)>,
             "client name or local path",
             onClient<Scm>(-1, [&](auto& s, auto op) { return op(s, nullptr, text, info); })},
            {kxclaims::op<kxclaims::of<int(int, int, char*, int, int, MMScmInfoMsg&)>(&Scm::getScmInfoByClientAndLUN)>,
             "LUN id", onClient<Scm>(-1, [&](auto& s, auto op) { return op(s, 1, 2, nullptr, 3, 4, info); })},
            {kxclaims::op<kxclaims::of<int(const char*, int, char*, int, int, MMScmInfoMsg&)>(
                 &Scm::getScmInfoByClientAndLUN)>,
             "client name or LUN id",
             onClient<Scm>(-1, [&](auto& s, auto op) { return op(s, nullptr, 2, text, 3, 4, info); })},
            {kxclaims::op<&Scm::updateIdAndLun>, "local path or id",
             onClient<Scm>(-1, [&](auto& s, auto op) { return op(s, 1, nullptr, text, 2, 3); })},
            {kxclaims::op<&Scm::updateSnapshotIdAndLun>, "local path or id",
             onClient<Scm>(-1, [&](auto& s, auto op) { return op(s, 1, text, nullptr, 2, 3); })},
            {kxclaims::op<&Scm::updateLocalPath>, "LUN id or new path",
             onClient<Scm>(-1, [&](auto& s, auto op) { return op(s, 1, 2, nullptr, 3, text); })},
            {kxclaims::op<&Scm::updateLocalPath>, "LUN id or new path",
             onClient<Scm>(-1, [&](auto& s, auto op) { return op(s, 1, 2, text, 3, nullptr); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<KXMMDeviceInfo>(
                kxclaims::op<&KXMMDeviceInfo::deviceConfigKXMAResp>,
                [](auto& d, auto op) { return op(d, nullptr, true, 0, nullptr, 1, 2, false, false, false); }),
            nullTagReply<KXMMDeviceInfo>(
                kxclaims::op<&KXMMDeviceInfo::deviceDeconfigKXMAResp>,
                [](auto& d, auto op) { return op(d, nullptr, true, 0, nullptr, 1, 2, false, false, false); }),
        });
}
