#pragma once
// What an operation's words say it does with the session lock, and the caller's part that follows, so
// that a table of operation tests holds every operation it runs to its words instead of stating the lock
// by hand. The words are read by the build (kxmm_lockclaims, clang's front end) into a file of one line
// an operation, "<Class::name>\t<takes>\t<releases>", whose path every test binary is given
// (KXMM_LOCK_CLAIMS); it is read once.
//
// A row names its operation "Class::name" (a function outside a class by its name alone), then, where a
// table has several rows of it, ", <which>". Where the declarations of an overloaded name say different
// things, the row names which one, counted in the order the file lists them: "Class::name#2" is the
// second.
//
// From the claim (CallUnderWords):
//   - no words: the caller holds the lock around the call; it is still held after (the test then
//     releases it), and every request goes out under it;
//   - "Takes the session lock.": called free; it is free after, and every request went out under the
//     lock; a call that sent a request, or that its caller knows succeeded (after(Outcome::Succeeded)),
//     took the lock itself (a call refused before it touched the lock, sending nothing, need not);
//   - "..., except on a central server.": the same off a central server; on one nothing is taken, the
//     lock is free after and no request goes out under it;
//   - "Releases the session lock its caller took.": called holding it; free after on every path
//     (refusals and failures included), every request under it;
//   - a take on a condition ("when ...", "only on a central server"): called free, free after.
// Where the caller holds the lock, the stand-in lock refuses the holder's own take after a short bound,
// so that an operation that takes the lock against its words fails the row instead of hanging it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MDLock.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "sim/SimService.h"
#include "sim/testing/KxTestFixture.h"

#ifndef KXMM_LOCK_CLAIMS
#error "the test binaries are given KXMM_LOCK_CLAIMS, the path of the operations' lock claims"
#endif

namespace kxclaims {

enum class Takes { Nothing, Always, OffCentral, OnlyOnCentral, When };

struct Claim {
    Takes takes = Takes::Nothing;
    bool releases = false;

    // The caller holds the lock around the call: the words say nothing, or that it releases the caller's.
    bool callerHolds() const { return releases || takes == Takes::Nothing; }
    bool operator==(const Claim&) const = default;
};

// The claims as the build wrote them, by operation name, each name's declarations in the file's order;
// `problem` says why there are none.
struct ClaimsFile {
    std::map<std::string, std::vector<Claim>, std::less<>> byName;
    std::string problem;
};

inline ClaimsFile readClaimsFile(const std::string& path) {
    ClaimsFile file;
    std::ifstream in(path);
    if (!in) {
        file.problem = "the operations' lock claims are missing (" + path +
                       "): the build writes them with clang's front end (target kxmm_lock_claims); install "
                       "libclang-14-dev libclang-cpp14-dev llvm-14-dev and configure again";
        return file;
    }
    static const std::map<std::string, Takes> takes{{"nothing", Takes::Nothing},
                                                    {"always", Takes::Always},
                                                    {"off-central", Takes::OffCentral},
                                                    {"only-on-central", Takes::OnlyOnCentral},
                                                    {"when", Takes::When}};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        std::string name;
        std::string taken;
        std::string released;
        std::string rest;
        const bool complete = std::getline(fields, name, '\t') && std::getline(fields, taken, '\t') &&
                              std::getline(fields, released) && !name.empty();
        const auto found = takes.find(taken);
        if (!complete || found == takes.end() || (released != "releases" && released != "-")) {
            file.byName.clear();
            file.problem = path + ":" + std::to_string(number) + ": not a claim: " + line;
            return file;
        }
        file.byName[name].push_back(Claim{found->second, released == "releases"});
    }
    if (file.byName.empty()) {
        file.problem = path + " lists no operation";
    }
    return file;
}

inline const ClaimsFile& claimsFile() {
    static const ClaimsFile file = readClaimsFile(KXMM_LOCK_CLAIMS);
    return file;
}

// What the words of `operation` claim ("Class::name", or "Class::name#N" for the Nth declaration, either
// maybe followed by ", <which>"); a
// failure of the test, and no claim, when the file is missing, the name unknown, or its declarations
// disagree and the row does not say which. Allocates nothing unless it fails (a row may call it with an
// allocation failure armed), once the file is read.
inline std::optional<Claim> claimOf(std::string_view operation, const ClaimsFile& file = claimsFile()) {
    if (!file.problem.empty()) {
        ADD_FAILURE() << file.problem;
        return std::nullopt;
    }
    operation = operation.substr(0, operation.find(','));  // the row's label: what follows is its own
    const size_t mark = operation.find('#');
    const std::string_view name = operation.substr(0, mark);
    const auto found = file.byName.find(name);
    if (found == file.byName.end()) {
        ADD_FAILURE() << "the lock claims list no operation " << name
                      << ": name it as declared, \"Class::name\" with the class that declares it";
        return std::nullopt;
    }
    const std::vector<Claim>& declared = found->second;
    if (mark != std::string::npos) {
        size_t n = 0;
        for (const char digit : operation.substr(mark + 1)) {
            n = digit >= '0' && digit <= '9' && n < declared.size() + 1 ? n * 10 + static_cast<size_t>(digit - '0')
                                                                        : declared.size() + 1;
        }
        if (n < 1 || n > declared.size()) {
            ADD_FAILURE() << operation << ": " << name << " has " << declared.size()
                          << " declaration(s), counted from 1";
            return std::nullopt;
        }
        return declared[n - 1];
    }
    for (const Claim& c : declared) {
        if (!(c == declared.front())) {
            ADD_FAILURE() << "the " << declared.size() << " declarations of " << name
                          << " say different things of the session lock: name the one called, \"" << name
                          << "#N\" for the Nth";
            return std::nullopt;
        }
    }
    return declared.front();
}

// How long the holder's own take waits before it is refused while a row's caller holds the lock.
constexpr std::chrono::milliseconds kHolderTakeBound{20};

// What the caller knows of how a call ended: a row that expects success knows it succeeded.
enum class Outcome { NotKnown, Succeeded };

// One call of an operation on `api`'s session, held to the operation's words: before() does the
// caller's part, after() checks what the call left (and the requests the service received in between,
// when given the service) and releases a lock the caller still holds. The operation's name is the
// caller's text, kept while this lives; nothing here allocates unless a check fails.
class CallUnderWords {
public:
    CallUnderWords(std::string_view operation, KXMMbase& api, const kxsim::SimService* sim = nullptr)
        : CallUnderWords(operation, claimOf(operation), api, sim) {}
    // With the claim given (the helper's own tests, which give a wrong one).
    CallUnderWords(std::string_view operation, std::optional<Claim> claim, KXMMbase& api, const kxsim::SimService* sim)
        : m_operation(operation),
          m_claim(claim),
          m_session(api.getMLMMsgInstance()),
          m_central(api.isCentralServer()),
          m_sim(sim) {}
    ~CallUnderWords() { endHold(); }
    CallUnderWords(const CallUnderWords&) = delete;
    CallUnderWords& operator=(const CallUnderWords&) = delete;

    // Whether the claim was found (a row without one has failed already).
    bool known() const { return m_claim.has_value(); }
    const std::optional<Claim>& claim() const { return m_claim; }

    void before() {
        m_sentBefore = m_sim != nullptr ? m_sim->requests().size() : 0;
        if (m_claim && m_session != nullptr && m_claim->callerHolds()) {
            MDLock::setSelfWaitBoundForTests(kHolderTakeBound);
            m_bounded = true;
            m_refusedBefore = MDLock::selfWaitCount();
            m_session->lockSession();
        }
        m_takesBefore = MDLock::takesByThisThread();  // the caller's own take is not the operation's
    }

    // Fails the test with what the call broke of its words, if anything.
    void after(Outcome outcome = Outcome::NotKnown) {
        const std::string broken = checkAfter(outcome);
        if (!broken.empty()) {
            ADD_FAILURE() << broken;
        }
    }

    // after() for a driver that reports one fault a step: what the call broke of its words, one finding
    // a line, empty when it kept them.
    std::string checkAfter(Outcome outcome = Outcome::NotKnown) {
        std::string broken;
        const auto finding = [this, &broken](const auto&... parts) {
            std::ostringstream line;
            line << m_operation;
            (line << ... << parts);
            broken += (broken.empty() ? "" : "\n") + line.str();
        };
        if (!m_claim || m_session == nullptr) {
            endHold();
            return broken;
        }
        const Claim& c = *m_claim;
        const bool held = m_session->isSessionLocked();
        const size_t sent =
            m_sim != nullptr && m_sim->requests().size() >= m_sentBefore ? m_sim->requests().size() - m_sentBefore : 0;
        // Whether the call ran under a lock throughout: the caller's, or its own on every path.
        std::optional<bool> underLock;
        if (m_bounded && MDLock::selfWaitCount() != m_refusedBefore) {
            finding(" took the session lock again, which its caller holds as its words say");
        }
        if (c.releases) {
            if (held) {
                finding(" releases the session lock its caller took");
            }
            underLock = true;
        } else if (c.takes == Takes::Nothing) {
            if (!held) {
                finding(": no words, the caller's lock is still the caller's");
            }
            underLock = true;
        } else {
            if (held) {
                finding(" takes the session lock and leaves it free");
            }
            if (c.takes == Takes::Always || c.takes == Takes::OffCentral) {
                underLock = !(c.takes == Takes::OffCentral && m_central);
            }
        }
        // A take the words promise here: a call that got as far as the service, or through, made it.
        if (underLock.value_or(false) && !c.callerHolds() && (sent > 0 || outcome == Outcome::Succeeded) &&
            MDLock::takesByThisThread() == m_takesBefore) {
            finding(sent > 0 ? " sent a request" : " succeeded",
                    " without taking the session lock, which its words say it takes");
        }
        for (size_t i = 0; underLock.has_value() && i < sent; ++i) {
            const kxsim::SimRequest& request = m_sim->requests()[m_sentBefore + i];
            if (request.lockHeld != *underLock) {
                finding("'s request ", i + 1, " (type 0x", std::hex, request.type, std::dec, ")",
                        *underLock ? " went out free" : " went out under a lock on a central server");
            }
        }
        endHold();
        return broken;
    }

    // The call's object is gone before after() (its call threw, or never reported): gives back the
    // holder's usual bound without touching the session.
    void abandon() {
        if (m_bounded) {
            MDLock::setSelfWaitBoundForTests(MDLock::kSelfWaitBound);
            m_bounded = false;
        }
    }

    // Runs one call between before() and after(), returning its result.
    template <class Call>
    auto operator()(Call call) {
        before();
        auto result = call();
        after();
        return result;
    }
    // The same for a call whose result says whether it succeeded: `success` when it did.
    template <class Call, class Result>
    auto operator()(Call call, Result success) {
        before();
        auto result = call();
        after(result == success ? Outcome::Succeeded : Outcome::NotKnown);
        return result;
    }

private:
    // Gives back what the caller's part took: the lock, if still held, and the holder's usual bound.
    void endHold() {
        if (!m_bounded) {
            return;
        }
        if (m_session->isSessionLocked()) {
            m_session->unLockSession();
        }
        abandon();
    }

    std::string_view m_operation;
    std::optional<Claim> m_claim;
    MLMMessageInstance* m_session;
    bool m_central;
    const kxsim::SimService* m_sim;
    size_t m_sentBefore = 0;
    bool m_bounded = false;
    int m_refusedBefore = 0;
    unsigned long long m_takesBefore = 0;
};

// A fixture whose calls are held to their operations' words: asWorded runs one call of `operation` on
// `api` as CallUnderWords does, with the fixture's service, and gives the call's result.
class WordedTest : public KxTest {
protected:
    template <class Call>
    auto asWorded(std::string_view operation, KXMMbase& api, Call call) {
        CallUnderWords worded(operation, api, sim.get());
        return worded(call);
    }
};

}  // namespace kxclaims
