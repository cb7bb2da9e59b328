// The lock claims that the operation tables read (sim/testing/LockClaims.h): how a row's name finds its
// claim, and every way it fails to; and that a call held to a claim its operation does not keep fails.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "config/KXMMConfig.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

using kxclaims::Claim;
using kxclaims::Takes;

// The messages of the test failures `call` reports, one a line; they count as none of this test's own.
std::string claimFailuresOf(const std::function<void()>& call) {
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

class LockClaimsTest : public KxTest {};

TEST_F(LockClaimsTest, ARowsNameFindsItsClaimOrFailsSayingWhy) {
    const char* const listed =
        "KXMMa::get\tnothing\t-\n"
        "KXMMa::get\talways\t-\n"
        "KXMMa::put\toff-central\t-\n"
        "KXMMa::put\toff-central\t-\n"
        "KXMMa::give\tnothing\treleases\n"
        "KXMMa::ask\tonly-on-central\t-\n"
        "entryPoint\twhen\t-\n";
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
        {"a function outside a class", listed, "entryPoint", Claim{Takes::When, false}},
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
        {"a take of another word", "KXMMa::get\tsometimes\t-\n", "KXMMa::get", std::nullopt, ":1: not a claim"},
        {"a release of another word", "KXMMa::get\tnothing\tyes\n", "KXMMa::get", std::nullopt, ":1: not a claim"},
        {"a missing column", "KXMMa::ok\tnothing\t-\nKXMMa::get\tnothing\n", "KXMMa::ok", std::nullopt,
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
        EXPECT_EQ(found, c.claim);
        if (c.claim) {
            EXPECT_EQ(failures, "");
        } else {
            EXPECT_NE(failures.find(c.says), std::string::npos) << failures;
        }
        std::remove(path.c_str());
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
        const char* operation;
        std::function<int(KXMMconfig&)> call;
        Claim claim;
        const char* says;  // empty: the claim is kept
    };
    const auto alive = [](KXMMconfig& cfg) { return cfg.isKXMAAlive(1); };
    const auto exitMLM = [](KXMMconfig& cfg) { return cfg.exitMLM(); };
    const auto noPairs = [](KXMMconfig& cfg) {
        MMStoragePolicyPair* none = nullptr;
        return cfg.deleteStoragePolicPair(none, 0);
    };
    const auto unnamed = [](KXMMconfig& cfg) { return cfg.getKXMAUpdates(nullptr); };
    const Case cases[] = {
        {"a take, as worded", KXMMPlatform::Client, "KXMMconfig::isKXMAAlive", alive, {Takes::Always, false}, ""},
        {"a take, claimed as none",
         KXMMPlatform::Client,
         "KXMMconfig::isKXMAAlive",
         alive,
         {Takes::Nothing, false},
         "took the session lock again"},
        {"a take, claimed as a release",
         KXMMPlatform::Client,
         "KXMMconfig::isKXMAAlive",
         alive,
         {Takes::Nothing, true},
         "took the session lock again"},
        {"a take on a central server, claimed as excepted there",
         KXMMPlatform::CentralServer,
         "KXMMconfig::isKXMAAlive",
         alive,
         {Takes::OffCentral, false},
         "went out under a lock on a central server"},
        {"a take on a client, claimed as excepted on a central server",
         KXMMPlatform::Client,
         "KXMMconfig::isKXMAAlive",
         alive,
         {Takes::OffCentral, false},
         ""},
        {"no words, as worded", KXMMPlatform::Client, "KXMMconfig::exitMLM", exitMLM, {Takes::Nothing, false}, ""},
        {"no words, claimed as a take",
         KXMMPlatform::Client,
         "KXMMconfig::exitMLM",
         exitMLM,
         {Takes::Always, false},
         "went out free"},
        {"no words, claimed as a release",
         KXMMPlatform::Client,
         "KXMMconfig::exitMLM",
         exitMLM,
         {Takes::Nothing, true},
         "releases the session lock its caller took"},
        {"no words, sending nothing, as worded",
         KXMMPlatform::Client,
         "KXMMconfig::deleteStoragePolicPair",
         noPairs,
         {Takes::Nothing, false},
         ""},
        {"no words, sending nothing, claimed as a take",
         KXMMPlatform::Client,
         "KXMMconfig::deleteStoragePolicPair",
         noPairs,
         {Takes::Always, false},
         "succeeded without taking the session lock"},
        {"no words, sending nothing, claimed as a take off a central server",
         KXMMPlatform::Client,
         "KXMMconfig::deleteStoragePolicPair",
         noPairs,
         {Takes::OffCentral, false},
         "succeeded without taking the session lock"},
        {"no words, sending nothing on a central server, claimed as a take off one",
         KXMMPlatform::CentralServer,
         "KXMMconfig::deleteStoragePolicPair",
         noPairs,
         {Takes::OffCentral, false},
         ""},
        {"a take refused before it touched the lock, as worded",
         KXMMPlatform::Client,
         "KXMMconfig::getKXMAUpdates",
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

}  // namespace
