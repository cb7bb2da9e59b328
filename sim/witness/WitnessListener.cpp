// The lock witness's test side, compiled into every test binary of the witness configuration: it gives
// the witness the operations' words (the claims file the binary is given, read by LockClaims.h), watches
// from each test's start to its end, and fails the test whose call did what its operation's words deny,
// once per operation and kind of contradiction a test, unless a kxwitness::OnPurpose marker lives. The
// words mean what the source reader means by them:
//   "Takes the session lock.": a take (every request under a lock held, and the lock free again at the
//     end), or nothing sent and no lock touched;
//   "..., except on a central server." / "... only on a central server.": the same where it applies, and
//     elsewhere no take; the machine role is the process's (KxProfile), which the test fixture sets;
//   "Releases the session lock its caller took.": held at entry, released once, no take;
//   no words: no take and no release.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/KxProfile.h"
#include "platform/MDLock.h"
#include "sim/SimService.h"
#include "sim/testing/LockClaims.h"
#include "sim/testing/OnPurpose.h"
#include "sim/witness/Witness.h"

namespace kxwitness_listener {

using kxclaims::Claim;
using kxclaims::Takes;

// The words of an operation with this many parameters, or null: unknown, or its declarations with as
// many parameters disagree (the reader's tables name those by their type). A template's line stands for
// all its instances.
const void* wordsOf(const char* operation, int parameters) {
    const kxsim::UncountedAllocations witnesses;  // a test's armed allocation failure is the library's
    static std::map<std::pair<std::string, int>, Claim> found;
    const kxclaims::ClaimsFile& file = kxclaims::claimsFile();
    const auto named = file.byName.find(std::string_view(operation));
    if (named == file.byName.end()) {
        return nullptr;
    }
    const bool templated = std::string_view(operation).ends_with("<...>");
    const Claim* claim = nullptr;
    for (const kxclaims::Declared& d : named->second) {
        if (d.parameters != parameters && !templated) {
            continue;
        }
        if (claim != nullptr && !(*claim == d.claim)) {
            return nullptr;
        }
        claim = &d.claim;
    }
    return claim == nullptr ? nullptr : &found.emplace(std::pair(operation, parameters), *claim).first->second;
}

bool centralServer() { return (kxProfile().platformType & 1) != 0; }

std::mutex reportedMutex;
std::set<std::pair<std::string, std::string>> reported;  // this test's (operation, kind)

// What the call did, for a report.
std::string didOf(const kxwitness::CallRecord& r) {
    std::string did = "took the lock " + std::to_string(r.takes) + " time(s)";
    if (r.refusedTakes > 0) {
        did += " (" + std::to_string(r.refusedTakes) + " refused)";
    }
    did += ", released it " + std::to_string(r.releases) + " time(s), sent " + std::to_string(r.sends) +
           " request(s) (" + std::to_string(r.sendsFree) + " free); held at entry: " + (r.heldAtEntry ? "yes" : "no") +
           ", at the end: " + (r.heldAtExit ? "yes" : "no") + (r.threw ? ", threw" : "") + "; on " +
           (r.central ? "a central server" : "a machine that is no central server");
    return did;
}

void report(const kxwitness::CallRecord& r, const Claim& c, const char* kind, const std::string& what) {
    {
        const std::lock_guard<std::mutex> lock(reportedMutex);
        if (!reported.emplace(r.operation, kind).second) {
            return;
        }
    }
    ADD_FAILURE() << "lock witness: " << r.operation << " " << what << "\nits words: " << kxclaims::wordsOf(c)
                  << "\nthe call " << didOf(r)
                  << "\n(a test that misuses it on purpose says so with a kxwitness::OnPurpose marker)";
}

// Holds one call to its operation's words. Allocates nothing where they hold, and nothing a test counts.
void ended(const kxwitness::CallRecord& r) {
    if (kxwitness::onPurposeMarkers.load() > 0) {
        return;
    }
    const kxsim::UncountedAllocations witnesses;  // a report's texts: a test's armed failure is the library's
    const Claim& c = *static_cast<const Claim*>(r.words);
    const bool takes = !c.releases && (c.takes == Takes::Always || (c.takes == Takes::OffCentral && !r.central) ||
                                       (c.takes == Takes::OnlyOnCentral && r.central));
    if (c.releases) {
        if (!r.heldAtEntry) {
            report(r, c, "unheld", "was called without the session lock, which its words say its caller took");
        } else if (r.releases != 1) {
            report(r, c, "releases",
                   "released the session lock its caller took " + std::to_string(r.releases) + " time(s), not once");
        }
    }
    if (!takes) {
        if (r.takes > 0) {
            report(r, c, "take",
                   c.takes == Takes::Nothing || c.releases
                       ? "took the session lock, which its words do not say"
                       : (r.central ? "took the session lock on a central server, where its words say it takes none"
                                    : "took the session lock off a central server, where its words say it takes none"));
        }
        if (!c.releases && r.releases > r.takes - r.refusedTakes) {  // beyond releasing its own takes
            report(r, c, "release", "released its caller's session lock, which its words do not say");
        }
        return;
    }
    if (r.takes == 0 && (r.sends > 0 || r.releases > 0)) {
        report(r, c, "untaken",
               r.sends > 0 ? "sent a request without taking the session lock its words say it takes"
                           : "released the session lock without taking it");
    } else if (r.sendsFree > 0) {
        report(r, c, "free send", "sent a request without holding the session lock its words say it takes");
    }
    if (r.heldAtEntry && r.takes > 0) {
        report(r, c, "held", "was called holding the session lock, which it takes again");
    }
    if (!r.heldAtEntry && r.heldAtExit) {
        report(r, c, "left", "left the session lock held, which its words say it takes and releases");
    }
}

class Listener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        {
            const std::lock_guard<std::mutex> lock(reportedMutex);
            reported.clear();
        }
        const kxclaims::ClaimsFile& file = kxclaims::claimsFile();
        if (!file.problem.empty()) {
            ADD_FAILURE() << "lock witness: " << file.problem;
            return;
        }
        kxwitness::Watch watch;
        watch.find = wordsOf;
        watch.central = centralServer;
        watch.takesByThisThread = MDLock::takesByThisThread;
        watch.heldCount = MDLock::heldCount;
        watch.ended = ended;
        kxwitness::start(watch);
    }
    void OnTestEnd(const testing::TestInfo&) override { kxwitness::stop(); }
};

[[maybe_unused]] const bool listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    return true;
}();

}  // namespace kxwitness_listener
