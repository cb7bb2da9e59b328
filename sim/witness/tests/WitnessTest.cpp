// The lock witness holds each call of an operation to its words as g++ built it. The probes
// (probes/Probes.h) are operations whose words (probes/probe_claims.tsv) their code denies in the ways a
// reader of the sources with another compiler's flags cannot see; each must fail the test that calls it,
// naming the operation, its words and what the call did. Calls that keep their words fail nothing.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/MDLock.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/OnPurpose.h"
#include "sim/witness/Witness.h"
#include "sim/witness/tests/probes/Probes.h"

namespace {

class WitnessFirst : public KxTest {};

// The first test of the binary (none of the library met yet): many functions of the platform met before
// the library's first take leave that take the operation's still.
TEST_F(WitnessFirst, ATakeCountsAfterManyPlatformFunctionsWereMet) {
    for (int i = 0; i < 2; ++i) {
        MDLock lock("many");
        lock.isHeld();
        lock.waitingCount();
        MDLock::heldCount();
        MDLock::takeCount();
        MDLock::unheldReleaseCount();
        MDLock::selfWaitCount();
        MDLock::takesByThisThread();
        kxProfile();
    }
    WitnessProbe probe(KXMMPlatform::Client);
    EXPECT_NONFATAL_FAILURE(probe.takesUnderGccOnly(), "WitnessProbe::takesUnderGccOnly took the session lock");
}

class Witness : public KxTest {
protected:
    // The messages of the failures that `call` reports on this thread.
    static std::vector<std::string> failuresOf(const std::function<void()>& call) {
        testing::TestPartResultArray failures;
        {
            const testing::ScopedFakeTestPartResultReporter capture(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            call();
        }
        std::vector<std::string> messages;
        for (int i = 0; i < failures.size(); ++i) {
            messages.emplace_back(failures.GetTestPartResult(i).message());
        }
        return messages;
    }
    // One failure, naming the operation, its words and `did`.
    static void expectOneReport(const std::function<void()>& call, const std::string& operation,
                                const std::string& words, const std::string& did) {
        const std::vector<std::string> failures = failuresOf(call);
        ASSERT_EQ(failures.size(), 1) << operation;
        const std::string& text = failures[0];
        EXPECT_NE(text.find("lock witness: " + operation + " "), std::string::npos) << text;
        EXPECT_NE(text.find("its words: " + words), std::string::npos) << text;
        EXPECT_NE(text.find(did), std::string::npos) << text;
    }

    WitnessProbe probe{KXMMPlatform::Client};
};

TEST_F(Witness, TheLibraryIsBuiltInstrumented) { EXPECT_TRUE(kxwitness::instrumented()); }

// Each probe takes the session lock where its words (none) say nothing of it.
TEST_F(Witness, ATakeTheWordsDoNotSayFailsTheCallersTest) {
    const struct {
        const char* operation;
        int (WitnessProbe::*call)();
    } rows[] = {
        {"WitnessProbe::takesUnderGccOnly", &WitnessProbe::takesUnderGccOnly},
        {"WitnessProbe::takesUnderConsteval", &WitnessProbe::takesUnderConsteval},
        {"WitnessProbe::takesUnderBuiltin", &WitnessProbe::takesUnderBuiltin},
        {"WitnessProbe::takesUnderDefinition", &WitnessProbe::takesUnderDefinition},
        {"WitnessProbe::takesThroughPrivateMember", &WitnessProbe::takesThroughPrivateMember},
        {"WitnessProbe::takesThroughDerivedLock", &WitnessProbe::takesThroughDerivedLock},
        {"WitnessProbe::takesThroughStdWrapper", &WitnessProbe::takesThroughStdWrapper},
        {"WitnessProbe::takesThroughForEach", &WitnessProbe::takesThroughForEach},
        {"WitnessProbe::takesThroughNewSessionMember", &WitnessProbe::takesThroughNewSessionMember},
        {"WitnessProbe::callsATaker", &WitnessProbe::callsATaker},
        {"WitnessProbe::takesInHeader", &WitnessProbe::takesInHeader},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        expectOneReport([&] { (probe.*row.call)(); }, row.operation, "none on the session lock",
                        "took the session lock, which its words do not say");
    }
}

// Once per operation and kind in a test: a second call reports nothing more.
TEST_F(Witness, AContradictionIsReportedOncePerOperationAndKind) {
    EXPECT_NONFATAL_FAILURE(probe.takesUnderGccOnly(), "WitnessProbe::takesUnderGccOnly");
    EXPECT_EQ(failuresOf([&] { probe.takesUnderGccOnly(); }).size(), 0);
    EXPECT_NONFATAL_FAILURE(probe.takesUnderBuiltin(), "WitnessProbe::takesUnderBuiltin");
}

// A test that makes the program's next allocation fail meets the library's allocations: the witness
// makes its report all the same, and the armed failure is still the library's.
TEST_F(Witness, AReportUnderAnArmedAllocationFailureIsMade) {
    bool pending = false;
    expectOneReport(
        [&] {
            kxsim::failThrowingAllocation(1);
            probe.takesUnderGccOnly();  // allocates nothing itself
            pending = kxsim::allocationFailurePending();
            kxsim::clearAllocationFailure();
        },
        "WitnessProbe::takesUnderGccOnly", "none on the session lock", "took the session lock");
    EXPECT_TRUE(pending);
}

TEST_F(Witness, ARequestSentFreeByAnOperationThatTakesFails) {
    expectOneReport([&] { probe.noticeWithoutLock(); }, "WitnessProbe::noticeWithoutLock", "Takes the session lock.",
                    "sent a request without taking the session lock");
    EXPECT_EQ(sim->requests().size(), 1);
}

TEST_F(Witness, AReplyCalledWithoutItsCallersLockFailsUnlessOnPurpose) {
    expectOneReport([&] { probe.reply(); }, "WitnessProbe::reply", "Releases the session lock its caller took.",
                    "was called without the session lock");
    EXPECT_EQ(MDLock::unheldReleaseCount(), 1);
    MDLock::resetUnheldReleaseCount();
}

TEST_F(Witness, AMisuseMarkedOnPurposeFailsNothing) {
    {
        const kxwitness::OnPurpose marker("the reply called without its caller's lock");
        EXPECT_EQ(failuresOf([&] { probe.reply(); }).size(), 0);
    }
    MDLock::resetUnheldReleaseCount();
    expectOneReport([&] { probe.takesUnderGccOnly(); }, "WitnessProbe::takesUnderGccOnly", "none on the session lock",
                    "took the session lock");
}

// On a central server, where the words take none, a take fails; elsewhere it is what they say.
TEST_F(Witness, ATakeWhereTheWordsTakeNoneFails) {
    EXPECT_EQ(failuresOf([&] { probe.takesEvenOnCentral(); }).size(), 0);
    onCentralServer();
    WitnessProbe central(KXMMPlatform::CentralServer);
    EXPECT_EQ(failuresOf([&] { central.takesOffCentral(); }).size(), 0);
    expectOneReport([&] { central.takesEvenOnCentral(); }, "WitnessProbe::takesEvenOnCentral",
                    "Takes the session lock, except on a central server.", "took the session lock on a central server");
}

// The session's own take leaves the lock held and its release frees its caller's, as their words say
// (claimed as the library's are): the lock's own calls, never a contradiction of their words.
TEST_F(Witness, CallsThatKeepTheirWordsFailNothing) {
    EXPECT_EQ(failuresOf([&] {
                  probe.takesAsWorded();
                  probe.noticeUnderLock();
                  probe.getMLMMsgInstance()->lockSession();
                  probe.reply();
                  probe.getMLMMsgInstance()->lockSession();
                  probe.getMLMMsgInstance()->unLockSession();
              }).size(),
              0);
    EXPECT_EQ(sim->requests().size(), 1);
    EXPECT_TRUE(sim->requests()[0].lockHeld);
}

}  // namespace
