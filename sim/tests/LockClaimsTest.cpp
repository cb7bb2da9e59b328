// The lock claims that the operation tables read (sim/testing/LockClaims.h): an operation's name as its
// member spells it, how a row's label finds its claim, and every way it fails to; that a row whose call
// runs another operation than its label fails, and one whose call receives its operation runs it; and that
// a call held to a claim its operation does not keep fails, naming the words.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "config/KXMMConfig.h"
#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "disk/KXMMCentera.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

// A function outside a class, in a namespace of this test's own.
namespace kxclaimsnames {
int entryPoint(int first, const char* second) { return first + (second != nullptr ? 1 : 0); }
}  // namespace kxclaimsnames

namespace {

using kxclaims::Claim;
using kxclaims::op;
using kxclaims::Takes;

// The messages of the test failures `call` reports, one a line; they count as none of this test's own.
std::string claimFailuresOf(const kxcall::Callable<void()>& call) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        call();
    }
    std::string all;
    for (int i = 0; i < failures.size(); ++i) {
        all += std::string(failures.GetTestPartResult(i).message()) + "\n";
    }
    return all;
}

// A lookup found `want`, failing nothing, or found none and failed saying `says`.
void expectFound(const std::optional<Claim>& found, const std::optional<Claim>& want, const std::string& failures,
                 const char* says) {
    EXPECT_EQ(found, want);
    if (want) {
        EXPECT_EQ(failures, "");
    } else {
        EXPECT_NE(failures.find(says), std::string::npos) << failures;
    }
}

class LockClaimsTest : public KxTest {};

// The name an operation's member spells, as the claims name it: the class that declares it.
TEST_F(LockClaimsTest, AMemberSpellsItsOperationsName) {
    struct Case {
        const char* label;
        kxclaims::Operation operation;
        kxclaims::Operation spelled;
    };
    const Case cases[] = {
        {"a member", op<&KXMMconfig::isKXMAAlive>, {"KXMMconfig::isKXMAAlive", 1}},
        {"a member without parameters", op<&KXMMconfig::exitMLM>, {"KXMMconfig::exitMLM", 0}},
        {"a member declared in a base", op<&KXMMconfig::GetErrorCode>, {"KXMMbase::GetErrorCode", 1}},
        {"an overload",
         op<static_cast<int (KXMMCentera::*)(int, int, MMCenteraInfoMsg&)>(&KXMMCentera::getCenteraInfo)>,
         {"KXMMCentera::getCenteraInfo", 3}},
        {"a function outside a class", op<&kxclaimsnames::entryPoint>, {"kxclaimsnames::entryPoint", 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.operation.name, c.spelled.name);
        EXPECT_EQ(c.operation.parameters, c.spelled.parameters);
    }
    // Both compilers' spellings of the template argument.
    EXPECT_EQ(kxclaims::detail::nameIn("constexpr std::string_view kxclaims::detail::spelled() [with auto Function = "
                                       "&KXMMconfig::exitMLM; std::string_view = std::basic_string_view<char>]"),
              "KXMMconfig::exitMLM");
    EXPECT_EQ(
        kxclaims::detail::nameIn("std::string_view kxclaims::detail::spelled() [Function = &KXMMconfig::exitMLM]"),
        "KXMMconfig::exitMLM");
    EXPECT_EQ(kxclaims::detail::nameIn("[with auto Function = kxclaimsnames::entryPoint; T = int]"),
              "kxclaimsnames::entryPoint");
    EXPECT_EQ(kxclaims::detail::nameIn("no argument spelled"), "");
    // Called through op, the member runs on its object with the arguments.
    EXPECT_EQ(op<&kxclaimsnames::entryPoint>(2, "x"), 3);
}

// A row labelled with its operation fails unless its call runs that operation through op, and no other.
TEST_F(LockClaimsTest, ARowWhoseCallRunsAnotherOperationThanItsLabelFails) {
    struct Case {
        const char* label;
        kxclaims::Label operation;
        kxcall::Callable<int(KXMMconfig&)> call;
        const char* says;  // empty: the row is sound
    };
    const auto exitMLM = [](KXMMconfig& cfg) { return op<&KXMMconfig::exitMLM>(cfg); };
    const auto direct = [](KXMMconfig& cfg) { return cfg.exitMLM(); };
    const auto both = [](KXMMconfig& cfg) {
        (void)op<&KXMMconfig::exitMLM>(cfg);  // the result of the first call is not what this row checks
        return op<&KXMMconfig::getKXMAUpdates>(cfg, nullptr);
    };
    const Case cases[] = {
        {"its own operation through op", op<&KXMMconfig::exitMLM>, exitMLM, ""},
        {"its own operation, with the row's words", kxclaims::Label(op<&KXMMconfig::exitMLM>, "again"), exitMLM, ""},
        {"another operation through op", op<&KXMMconfig::isKXMAAlive>, exitMLM,
         "KXMMconfig::isKXMAAlive: the row's call ran KXMMconfig::exitMLM through op, not its own operation"},
        {"its own operation, not through op", op<&KXMMconfig::exitMLM>, direct,
         "KXMMconfig::exitMLM: the row's call never ran its operation through op<&KXMMconfig::exitMLM>"},
        {"its own and another", op<&KXMMconfig::exitMLM>, both, "ran KXMMconfig::getKXMAUpdates through op"},
        {"a label given as text, not checked", "KXMMconfig::exitMLM", direct, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KXMMconfig cfg(KXMMPlatform::Client);
        const std::string failures = claimFailuresOf([&] {
            kxclaims::CallUnderWords asClaimed(c.operation, Claim{Takes::Nothing, false}, cfg, sim.get());
            (void)asClaimed([&] { return c.call(cfg); });  // what the row ran is checked, not its result
        });
        if (*c.says == '\0') {
            EXPECT_EQ(failures, "");
        } else {
            EXPECT_NE(failures.find(c.says), std::string::npos) << failures;
        }
    }
}

// A row names its operation once: its call receives the operation its label names (or is the operation
// itself), and runs it. A call that does not take it is kept as written, and held to the label as above.
TEST_F(LockClaimsTest, ARowsCallReceivesTheOperationItsLabelNames) {
    struct Case {
        const char* label;
        kxclaims::Called<int(KXMMconfig&)> row;
        const char* text;  // the row's label
        const char* says;  // empty: the row is sound
    };
    const auto given = [](KXMMconfig& cfg, auto operation) { return operation(cfg); };
    const auto exitMLM = [](KXMMconfig& cfg) { return op<&KXMMconfig::exitMLM>(cfg); };
    const Case cases[] = {
        {"given its operation", {op<&KXMMconfig::exitMLM>, given}, "KXMMconfig::exitMLM", ""},
        {"given its operation, with the row's words",
         {op<&KXMMconfig::exitMLM>.which("again"), given},
         "KXMMconfig::exitMLM, again",
         ""},
        {"the operation itself", {op<&KXMMconfig::exitMLM>}, "KXMMconfig::exitMLM", ""},
        {"a call that takes no operation, running another",
         {op<&KXMMconfig::isKXMAAlive>, exitMLM},
         "KXMMconfig::isKXMAAlive",
         "the row's call ran KXMMconfig::exitMLM through op, not its own operation"},
        {"a label given as text",
         {"KXMMconfig::exitMLM", [](KXMMconfig& cfg) { return cfg.exitMLM(); }},
         "KXMMconfig::exitMLM",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.row.text(), c.text);
        KXMMconfig cfg(KXMMPlatform::Client);
        const std::string failures = claimFailuresOf([&] {
            kxclaims::CallUnderWords asClaimed(c.row, Claim{Takes::Nothing, false}, cfg, sim.get());
            (void)asClaimed([&] { return c.row(cfg); });  // what the row ran is checked, not its result
        });
        if (*c.says == '\0') {
            EXPECT_EQ(failures, "");
        } else {
            EXPECT_NE(failures.find(c.says), std::string::npos) << failures;
        }
    }
}

TEST_F(LockClaimsTest, ARowsNameFindsItsClaimOrFailsSayingWhy) {
    const char* const listed =
        "KXMMa::get\tnothing\t-\t1\n"
        "KXMMa::get\talways\t-\t2\n"
        "KXMMa::put\toff-central\t-\t0\n"
        "KXMMa::put\toff-central\t-\t1\n"
        "KXMMa::give\tnothing\treleases\t3\n"
        "KXMMa::ask\tonly-on-central\t-\t0\n"
        "KXMMa::say\trefused\t-\t0\tLocks the session\n"
        "KXMMa::say\talways\t-\t1\n"
        "entryPoint\talways\t-\t12\n";
    struct Case {
        const char* label;
        const char* file;  // the file's text; nullptr: there is none
        const char* operation;
        std::optional<Claim> claim;  // none: the lookup fails, saying `says`
        const char* says = "";
    };
    const Case cases[] = {
        {"one declaration", listed, "KXMMa::give", Claim{Takes::Nothing, true}},
        {"a conditional take", listed, "KXMMa::ask", Claim{Takes::OnlyOnCentral, false}},
        {"overloads that agree", listed, "KXMMa::put", Claim{Takes::OffCentral, false}},
        {"a function outside a class", listed, "entryPoint", Claim{Takes::Always, false}},
        // Words the reader refused are no claim: the row fails, quoting them.
        {"refused words", listed, "KXMMa::say#1", std::nullopt,
         "KXMMa::say: its words \"Locks the session\" are none of the sentences on the session lock"},
        {"an overload of refused words", listed, "KXMMa::say#2", Claim{Takes::Always, false}},
        {"overloads that disagree", listed, "KXMMa::get", std::nullopt, "name the one called, \"KXMMa::get#N\""},
        {"the first of them", listed, "KXMMa::get#1", Claim{Takes::Nothing, false}},
        {"the second of them", listed, "KXMMa::get#2", Claim{Takes::Always, false}},
        {"a row's label after the name", listed, "KXMMa::give, on a client", Claim{Takes::Nothing, true}},
        {"a row's label after the number", listed, "KXMMa::get#2, the second", Claim{Takes::Always, false}},
        {"a label after overloads that disagree", listed, "KXMMa::get, both", std::nullopt, "name the one called"},
        {"past the last of them", listed, "KXMMa::get#3", std::nullopt, "KXMMa::get has 2 declaration(s)"},
        {"the 0th", listed, "KXMMa::get#0", std::nullopt, "counted from 1"},
        {"no number", listed, "KXMMa::get#", std::nullopt, "counted from 1"},
        {"not a number", listed, "KXMMa::get#x", std::nullopt, "counted from 1"},
        {"an unknown operation", listed, "KXMMa::take", std::nullopt, "the lock claims list no operation KXMMa::take"},
        {"a name without its class", listed, "give", std::nullopt, "list no operation give"},
        {"no file", nullptr, "KXMMa::get", std::nullopt, "the operations' lock claims are missing"},
        {"a take of another word", "KXMMa::get\tsometimes\t-\t0\n", "KXMMa::get", std::nullopt, ":1: not a claim"},
        {"a take on a condition", "KXMMa::get\twhen\t-\t0\n", "KXMMa::get", std::nullopt, ":1: not a claim"},
        {"a refusal without its words", "KXMMa::get\trefused\t-\t0\n", "KXMMa::get", std::nullopt, ":1: not a claim"},
        {"words beside a claim", "KXMMa::get\talways\t-\t0\tTakes the session lock\n", "KXMMa::get", std::nullopt,
         ":1: not a claim"},
        {"a release of another word", "KXMMa::get\tnothing\tyes\t0\n", "KXMMa::get", std::nullopt, ":1: not a claim"},
        {"parameters not a number", "KXMMa::get\tnothing\t-\tx\n", "KXMMa::get", std::nullopt, ":1: not a claim"},
        {"a missing column", "KXMMa::ok\tnothing\t-\t0\nKXMMa::get\tnothing\t-\n", "KXMMa::ok", std::nullopt,
         ":2: not a claim"},
        {"an empty file", "", "KXMMa::get", std::nullopt, "lists no operation"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = ::testing::TempDir() + "kxmm_lock_claims_" + std::to_string(++number) + ".tsv";
        std::remove(path.c_str());
        if (c.file != nullptr) {
            std::ofstream(path) << c.file;
        }
        const kxclaims::ClaimsFile file = kxclaims::readClaimsFile(path);
        std::optional<Claim> found;
        const std::string failures = claimFailuresOf([&] { found = kxclaims::claimOf(c.operation, file); });
        expectFound(found, c.claim, failures, c.says);
        std::remove(path.c_str());
    }
}

// A label made from a member finds the declaration of its name with as many parameters: an overload is
// named by its pointer's type.
TEST_F(LockClaimsTest, AMembersNumberOfParametersFindsItsOverload) {
    const auto byCluster = op<static_cast<int (KXMMCentera::*)(int, MMCenteraInfoMsg&)>(&KXMMCentera::getCenteraInfo)>;
    const auto byMountPath =
        op<static_cast<int (KXMMCentera::*)(int, int, MMCenteraInfoMsg&)>(&KXMMCentera::getCenteraInfo)>;
    const auto byNode = op<static_cast<int (KXMMCentera::*)(int)>(&KXMMCentera::deleteAccessNode)>;
    const char* const listed =
        "KXMMCentera::getCenteraInfo\tnothing\t-\t3\n"
        "KXMMCentera::getCenteraInfo\talways\t-\t2\n"
        "KXMMCentera::deleteAccessNode\toff-central\t-\t1\n"
        "KXMMCentera::deleteAccessNode\talways\t-\t1\n"
        "KXMMCentera::getAccessNodeList\talways\t-\t9\n";
    struct Case {
        const char* label;
        kxclaims::Label operation;
        std::optional<Claim> claim;
        const char* says = "";
    };
    const Case cases[] = {
        {"two parameters", byCluster, Claim{Takes::Always, false}},
        {"three parameters", byMountPath, Claim{Takes::Nothing, false}},
        {"as many parameters, words that disagree", byNode, std::nullopt, "name the one called, by its pointer's type"},
        {"no declaration with as many",
         op<static_cast<int (KXMMCentera::*)(std::list<MMCenteraAccessNodeInfoMsg>&)>(&KXMMCentera::getAccessNodeList)>,
         std::nullopt, "no declaration of KXMMCentera::getAccessNodeList with 1"},
        {"the same overload by text", "KXMMCentera::getCenteraInfo", std::nullopt, "\"KXMMCentera::getCenteraInfo#N\""},
    };
    const std::string path = ::testing::TempDir() + "kxmm_lock_claims_overloads.tsv";
    std::ofstream(path) << listed;
    const kxclaims::ClaimsFile file = kxclaims::readClaimsFile(path);
    std::remove(path.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<Claim> found;
        const std::string failures = claimFailuresOf([&] { found = kxclaims::claimOf(c.operation, file); });
        expectFound(found, c.claim, failures, c.says);
    }
}

// The build's own claims are there and read: an operation whose words say it takes the lock.
TEST_F(LockClaimsTest, TheBuildsClaimsAreRead) {
    EXPECT_EQ(kxclaims::claimsFile().problem, "");
    EXPECT_EQ(kxclaims::claimOf("KXMMconfig::isKXMAAlive"), (Claim{Takes::Always, false}));
    EXPECT_EQ(kxclaims::claimOf("KXMMconfig::exitMLM"), (Claim{Takes::Nothing, false}));
}

// isKXMAAlive takes the lock itself; exitMLM, with no words, takes nothing; deleteStoragePolicPair, with
// no words, sends nothing and succeeds; getKXMAUpdates takes the lock, but refuses a null name before it
// touches it. Each called as a claim says, its success told: its own claim passes, another fails saying
// how the call broke it. A take claimed of a call that sends nothing is caught by its success alone.
TEST_F(LockClaimsTest, ACallHeldToAClaimItsOperationDoesNotKeepFails) {
    struct Case {
        const char* label;
        int platform;
        kxclaims::Label operation;
        kxcall::Callable<int(KXMMconfig&)> call;
        Claim claim;
        const char* says;  // empty: the claim is kept
    };
    const auto alive = [](KXMMconfig& cfg) { return op<&KXMMconfig::isKXMAAlive>(cfg, 1); };
    const auto exitMLM = [](KXMMconfig& cfg) { return op<&KXMMconfig::exitMLM>(cfg); };
    const auto noPairs = [](KXMMconfig& cfg) {
        MMStoragePolicyPair* none = nullptr;
        return op<&KXMMconfig::deleteStoragePolicPair>(cfg, none, 0);
    };
    const auto unnamed = [](KXMMconfig& cfg) { return op<&KXMMconfig::getKXMAUpdates>(cfg, nullptr); };
    const Case cases[] = {
        {"a take, as worded", KXMMPlatform::Client, op<&KXMMconfig::isKXMAAlive>, alive, {Takes::Always, false}, ""},
        {"a take, claimed as none",
         KXMMPlatform::Client,
         op<&KXMMconfig::isKXMAAlive>,
         alive,
         {Takes::Nothing, false},
         "took the session lock again"},
        {"a take, claimed as a release",
         KXMMPlatform::Client,
         op<&KXMMconfig::isKXMAAlive>,
         alive,
         {Takes::Nothing, true},
         "took the session lock again"},
        {"a take on a client, claimed as only on a central server",
         KXMMPlatform::Client,
         op<&KXMMconfig::isKXMAAlive>,
         alive,
         {Takes::OnlyOnCentral, false},
         "went out under a lock off a central server"},
        {"a take on a central server, claimed as only there",
         KXMMPlatform::CentralServer,
         op<&KXMMconfig::isKXMAAlive>,
         alive,
         {Takes::OnlyOnCentral, false},
         ""},
        {"a take on a central server, claimed as excepted there",
         KXMMPlatform::CentralServer,
         op<&KXMMconfig::isKXMAAlive>,
         alive,
         {Takes::OffCentral, false},
         "went out under a lock on a central server\nits words: Takes the session lock, except on a central server."},
        {"a take on a client, claimed as excepted on a central server",
         KXMMPlatform::Client,
         op<&KXMMconfig::isKXMAAlive>,
         alive,
         {Takes::OffCentral, false},
         ""},
        {"no words, as worded", KXMMPlatform::Client, op<&KXMMconfig::exitMLM>, exitMLM, {Takes::Nothing, false}, ""},
        {"no words, claimed as a take",
         KXMMPlatform::Client,
         op<&KXMMconfig::exitMLM>,
         exitMLM,
         {Takes::Always, false},
         "went out free"},
        {"no words, claimed as a release",
         KXMMPlatform::Client,
         op<&KXMMconfig::exitMLM>,
         exitMLM,
         {Takes::Nothing, true},
         "releases the session lock its caller took"},
        {"no words, sending nothing, as worded",
         KXMMPlatform::Client,
         op<&KXMMconfig::deleteStoragePolicPair>,
         noPairs,
         {Takes::Nothing, false},
         ""},
        {"no words, sending nothing, claimed as a take",
         KXMMPlatform::Client,
         op<&KXMMconfig::deleteStoragePolicPair>,
         noPairs,
         {Takes::Always, false},
         "succeeded without taking the session lock"},
        {"no words, sending nothing, claimed as a take off a central server",
         KXMMPlatform::Client,
         op<&KXMMconfig::deleteStoragePolicPair>,
         noPairs,
         {Takes::OffCentral, false},
         "succeeded without taking the session lock"},
        {"no words, sending nothing on a central server, claimed as a take off one",
         KXMMPlatform::CentralServer,
         op<&KXMMconfig::deleteStoragePolicPair>,
         noPairs,
         {Takes::OffCentral, false},
         ""},
        {"a take refused before it touched the lock, as worded",
         KXMMPlatform::Client,
         op<&KXMMconfig::getKXMAUpdates>,
         unnamed,
         {Takes::Always, false},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kxProfile().platformType = c.platform;
        KXMMconfig cfg(c.platform);
        const std::string failures = claimFailuresOf([&] {
            kxclaims::CallUnderWords asClaimed(c.operation, c.claim, cfg, sim.get());
            (void)asClaimed([&] { return c.call(cfg); }, 0);
        });
        if (*c.says == '\0') {
            EXPECT_EQ(failures, "");
        } else {
            EXPECT_NE(failures.find(c.says), std::string::npos) << failures;
        }
        EXPECT_FALSE(cfg.getMLMMsgInstance()->isSessionLocked()) << "the caller's part gives the lock back";
        MDLock::resetSelfWaitCount();  // the take a wrong claim made the operation's own holder refused
    }
}

// The three takes a central server changes, told apart by the same call on a client and on a central
// server: updateDDBInfo takes the lock except on a central server, where its short cut refuses it (-1,
// sending nothing) after its arguments were accepted. Each flip of its words fails on one of the two
// platforms; "no words" fails on the client, where the operation takes the lock its caller holds.
TEST_F(LockClaimsTest, TheCentralServersTakesAreToldApart) {
    struct Case {
        const char* label;
        int platform;
        Claim claim;
        const char* says;  // empty: the claim is kept
    };
    const Case cases[] = {
        {"on a client, as worded", KXMMPlatform::Client, {Takes::OffCentral, false}, ""},
        {"on a central server, as worded", KXMMPlatform::CentralServer, {Takes::OffCentral, false}, ""},
        {"on a client, claimed as a take", KXMMPlatform::Client, {Takes::Always, false}, ""},
        {"on a central server, claimed as a take",
         KXMMPlatform::CentralServer,
         {Takes::Always, false},
         "ran without taking the session lock, which its words say it takes on a central server\n"
         "its words: Takes the session lock."},
        {"on a client, claimed as only on a central server",
         KXMMPlatform::Client,
         {Takes::OnlyOnCentral, false},
         "took the session lock, which its words say it takes none off a central server"},
        {"on a central server, claimed as only there",
         KXMMPlatform::CentralServer,
         {Takes::OnlyOnCentral, false},
         "its words: Takes the session lock only on a central server."},
        {"on a client, claimed as no words",
         KXMMPlatform::Client,
         {Takes::Nothing, false},
         "took the session lock again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kxProfile().platformType = c.platform;
        sim->answer<MMSIDBSubStoreUpdateResp>(MM_SIDB_SUBSTORE_UPDATE_REQ);
        KXMMIdxSIDBStoreInfo store(c.platform);
        MMSIDBSubStoreUpdateReq request{};
        MMSIDBSubStoreUpdateResp reply{};
        const std::string failures = claimFailuresOf([&] {
            kxclaims::CallUnderWords asClaimed(op<&KXMMIdxSIDBStoreInfo::updateDDBInfo>, c.claim, store, sim.get());
            asClaimed.before();
            (void)op<&KXMMIdxSIDBStoreInfo::updateDDBInfo>(store, request, reply);  // -1 on a central server
            asClaimed.after(kxclaims::Outcome::NotRefused);
        });
        store.freeUpdateDDBInfoResponse(reply);
        if (*c.says == '\0') {
            EXPECT_EQ(failures, "");
        } else {
            EXPECT_NE(failures.find(c.says), std::string::npos) << failures;
        }
        MDLock::resetSelfWaitCount();
    }
}

}  // namespace
