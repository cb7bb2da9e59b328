#pragma once
// What an operation's words say it does with the session lock, and the caller's part that follows, so
// that a table of operation tests holds every operation it runs to its words instead of stating the lock
// by hand. The words are read by the build (kxmm_lockclaims, clang's front end) into a file of one line
// a declaration, "<Class::name>\t<takes>\t<releases>\t<parameters>", whose path every test binary is
// given (KXMM_LOCK_CLAIMS); it is read once. Where the reader refused the words (a sentence that speaks of
// a lock in none of the sentences below, or one of them that stands apart from the declaration), <takes>
// is "refused" and the sentence follows: a row of that operation fails, quoting it.
//
// A row is labelled with its operation itself, op<&Class::name> (sim/testing/Operation.h), and calls it
// through op, then, where a table has several rows of it, its own words: Label(op<&C::f>, "<which>").
// Where the declarations of an overloaded name say different things, the pointer's type names the one
// called, and its number of parameters finds its line. A label given as text names "Class::name" (a
// function outside a class by its name alone), or "Class::name#N" for the Nth line of the name.
//
// From the claim (CallUnderWords):
//   - no words: the caller holds the lock around the call; it is still held after (the test then
//     releases it), and every request goes out under it;
//   - "Takes the session lock.": called free; it is free after, and every request went out under the
//     lock; a call that sent a request, or that its caller knows succeeded (after(Outcome::Succeeded)) or
//     got past its arguments (Outcome::NotRefused), took the lock itself (a call refused before it
//     touched the lock, sending nothing, need not);
//   - "..., except on a central server.": the same off a central server; on one nothing is taken, the
//     lock is free after and no request goes out under it;
//   - "... only on a central server.": the same on a central server; off one nothing is taken;
//   - "Releases the session lock its caller took.": called holding it; free after on every path
//     (refusals and failures included), every request under it.
// Where the caller holds the lock, the stand-in lock refuses the holder's own take after a short bound,
// so that an operation that takes the lock against its words fails the row instead of hanging it. A
// failure names the words the call was held to.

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
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/MDLock.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "sim/SimService.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/Operation.h"

#ifndef KXMM_LOCK_CLAIMS
#error "the test binaries are given KXMM_LOCK_CLAIMS, the path of the operations' lock claims"
#endif

namespace kxclaims {

enum class Takes { Nothing, Always, OffCentral, OnlyOnCentral };

struct Claim {
    Takes takes = Takes::Nothing;
    bool releases = false;

    // The caller holds the lock around the call: the words say nothing, or that it releases the caller's.
    bool callerHolds() const { return releases || takes == Takes::Nothing; }
    bool operator==(const Claim&) const = default;
};

// The words a claim is read from, as CONTRIBUTING writes them.
inline std::string wordsOf(const Claim& c) {
    static const std::map<Takes, std::string> takes{
        {Takes::Nothing, ""},
        {Takes::Always, "Takes the session lock."},
        {Takes::OffCentral, "Takes the session lock, except on a central server."},
        {Takes::OnlyOnCentral, "Takes the session lock only on a central server."}};
    std::string words = takes.at(c.takes);
    if (c.releases) {
        words += std::string(words.empty() ? "" : " ") + "Releases the session lock its caller took.";
    }
    return words.empty() ? "none on the session lock" : words;
}

// One line of the file: a declaration's claim and its number of parameters, or the sentence of its words
// the reader refused.
struct Declared {
    Claim claim;
    int parameters = -1;
    std::string refused;
};

// The claims as the build wrote them, by operation name, each name's declarations in the file's order;
// `problem` says why there are none.
struct ClaimsFile {
    std::map<std::string, std::vector<Declared>, std::less<>> byName;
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
                                                    {"only-on-central", Takes::OnlyOnCentral}};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        std::string name;
        std::string taken;
        std::string released;
        std::string parameters;
        std::string refused;
        const bool complete = std::getline(fields, name, '\t') && std::getline(fields, taken, '\t') &&
                              std::getline(fields, released, '\t') && std::getline(fields, parameters, '\t') &&
                              !name.empty();
        std::getline(fields, refused);
        const auto found = takes.find(taken);
        const bool counted = !parameters.empty() && parameters.size() < 4 &&
                             parameters.find_first_not_of("0123456789") == std::string::npos;
        const bool read = taken == "refused"
                              ? released == "-" && !refused.empty()
                              : found != takes.end() && (released == "releases" || released == "-") && refused.empty();
        if (!complete || !read || !counted) {
            file.byName.clear();
            file.problem = path + ":" + std::to_string(number) + ": not a claim: " + line;
            return file;
        }
        file.byName[name].push_back(
            {Claim{found != takes.end() ? found->second : Takes::Nothing, released == "releases"},
             std::stoi(parameters), refused});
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

// What the words of a row's operation claim: found by its name and number of parameters (a label made
// from op), or by its name and maybe "#N" (a label given as text); a failure of the test, and no claim,
// when the file is missing, the name unknown, its declarations disagree and the label does not say
// which, or the reader refused the words. Allocates nothing unless it fails (a row may call it with an allocation
// failure armed), once the file is read.
inline std::optional<Claim> claimOf(const Label& label, const ClaimsFile& file = claimsFile()) {
    if (!file.problem.empty()) {
        ADD_FAILURE() << file.problem;
        return std::nullopt;
    }
    const std::string_view named = label.named();
    const size_t mark = named.find('#');
    const Operation operation = label.operation();
    const auto found = file.byName.find(operation.name);
    if (found == file.byName.end()) {
        ADD_FAILURE() << "the lock claims list no operation " << operation.name
                      << ": name it as declared, \"Class::name\" with the class that declares it";
        return std::nullopt;
    }
    const std::vector<Declared>& declared = found->second;
    // Words the reader refused claim nothing a row could be held to.
    const auto refused = [&operation](const Declared& d) {
        if (!d.refused.empty()) {
            ADD_FAILURE() << operation.name << ": its words \"" << d.refused
                          << "\" are none of the sentences on the session lock, or stand apart from its declaration "
                             "(lockwords_tests says which): no claim to hold the call to";
        }
        return !d.refused.empty();
    };
    if (mark != std::string::npos) {
        size_t n = 0;
        for (const char digit : named.substr(mark + 1)) {
            n = digit >= '0' && digit <= '9' && n < declared.size() + 1 ? n * 10 + static_cast<size_t>(digit - '0')
                                                                        : declared.size() + 1;
        }
        if (n < 1 || n > declared.size()) {
            ADD_FAILURE() << named << ": " << operation.name << " has " << declared.size()
                          << " declaration(s), counted from 1";
            return std::nullopt;
        }
        return refused(declared[n - 1]) ? std::nullopt : std::optional<Claim>(declared[n - 1].claim);
    }
    std::optional<Claim> claim;
    for (const Declared& d : declared) {
        if (operation.parameters >= 0 && d.parameters != operation.parameters) {
            continue;
        }
        if (refused(d)) {
            return std::nullopt;
        }
        if (claim && !(*claim == d.claim)) {
            ADD_FAILURE() << "the declarations of " << operation.name
                          << (operation.parameters >= 0 ? " with as many parameters" : "")
                          << " say different things of the session lock: name the one called, "
                          << (label.tied() ? "by its pointer's type"
                                           : "\"" + std::string(operation.name) + "#N\" for the Nth");
            return std::nullopt;
        }
        claim = d.claim;
    }
    if (!claim) {
        ADD_FAILURE() << "the lock claims list no declaration of " << operation.name << " with " << operation.parameters
                      << " parameter(s)";
    }
    return claim;
}

// How long the holder's own take waits before it is refused while a row's caller holds the lock.
constexpr std::chrono::milliseconds kHolderTakeBound{20};

// What the caller knows of how a call ended: a row that expects success knows it succeeded; a row whose
// arguments are sound (a central server's short cut, a failed exchange) knows the call got past them.
enum class Outcome { NotKnown, NotRefused, Succeeded };

// One call of an operation on `api`'s session, held to the operation's words: before() does the
// caller's part, after() checks what the call left (and the requests the service received in between,
// when given the service) and releases a lock the caller still holds. A label given as an lvalue is the
// caller's, kept while this lives; nothing here allocates after construction unless a check fails.
class CallUnderWords {
public:
    CallUnderWords(const Label& label, KXMMbase& api, const kxsim::SimService* sim = nullptr)
        : CallUnderWords(label, claimOf(label), api, sim) {}
    CallUnderWords(Label&& label, KXMMbase& api, const kxsim::SimService* sim = nullptr)
        : CallUnderWords(std::move(label), claimOf(label), api, sim) {}
    // With the claim given (the helper's own tests, which give a wrong one).
    CallUnderWords(const Label& label, std::optional<Claim> claim, KXMMbase& api, const kxsim::SimService* sim)
        : m_label(label),
          m_calls(m_label),
          m_claim(claim),
          m_session(api.getMLMMsgInstance()),
          m_central(api.isCentralServer()),
          m_sim(sim) {}
    CallUnderWords(Label&& label, std::optional<Claim> claim, KXMMbase& api, const kxsim::SimService* sim)
        : m_own(std::move(label)),
          m_label(*m_own),
          m_calls(m_label),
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
        m_calls.begin();
    }

    // Fails the test with what the call broke of its words, if anything.
    void after(Outcome outcome = Outcome::NotKnown) {
        const std::string broken = checkAfter(outcome);
        if (!broken.empty()) {
            ADD_FAILURE() << broken;
        }
    }

    // after() for a driver that reports one fault a step: what the call broke of its words, one finding
    // a line, then the words it was held to; empty when it kept them.
    std::string checkAfter(Outcome outcome = Outcome::NotKnown) {
        std::string broken;
        const auto finding = [this, &broken](const auto&... parts) {
            std::ostringstream line;
            line << m_label.text();
            (line << ... << parts);
            broken += (broken.empty() ? "" : "\n") + line.str();
        };
        const std::string called = m_calls.fault();
        m_calls.end();
        if (!called.empty()) {
            finding(": ", called);
        }
        if (!m_claim || m_session == nullptr) {
            endHold();
            return broken;
        }
        const Claim& c = *m_claim;
        const bool held = m_session->isSessionLocked();
        const size_t sent =
            m_sim != nullptr && m_sim->requests().size() >= m_sentBefore ? m_sim->requests().size() - m_sentBefore : 0;
        const bool took = MDLock::takesByThisThread() != m_takesBefore;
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
            if (c.takes == Takes::Always) {
                underLock = true;
            } else if (c.takes == Takes::OffCentral || c.takes == Takes::OnlyOnCentral) {
                underLock = (c.takes == Takes::OnlyOnCentral) == m_central;
            }
        }
        // A take the words promise here: a call that got as far as the service, or past its arguments, made it.
        if (underLock.value_or(false) && !c.callerHolds() && (sent > 0 || outcome != Outcome::NotKnown) && !took) {
            finding(sent > 0                        ? " sent a request"
                    : outcome == Outcome::Succeeded ? " succeeded"
                                                    : " ran",
                    " without taking the session lock, which its words say it takes",
                    m_central ? " on a central server" : " off a central server");
        }
        // And none where they promise none.
        if (underLock.has_value() && !*underLock && took) {
            finding(" took the session lock, which its words say it takes none",
                    m_central ? " on a central server" : " off a central server");
        }
        for (size_t i = 0; underLock.has_value() && i < sent; ++i) {
            const kxsim::SimRequest& request = m_sim->requests()[m_sentBefore + i];
            if (request.lockHeld != *underLock) {
                finding("'s request ", i + 1, " (type 0x", std::hex, request.type, std::dec, ")",
                        *underLock ? " went out free"
                                   : (m_central ? " went out under a lock on a central server"
                                                : " went out under a lock off a central server"));
            }
        }
        if (!broken.empty()) {
            broken += "\nits words: " + wordsOf(c);
        }
        endHold();
        return broken;
    }

    // The call's object is gone before after() (its call threw, or never reported): gives back the
    // holder's usual bound without touching the session.
    void abandon() {
        m_calls.end();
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

    std::optional<Label> m_own;
    const Label& m_label;
    CallsWatch m_calls;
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
// `api` as CallUnderWords does, with the fixture's service, and gives the call's result. Given the
// operation itself, it calls it on `api` with `args`, or gives it to a call that receives it: [&](auto op) {...}.
class WordedTest : public KxTest {
protected:
    template <class Call>
    auto asWorded(const Label& operation, KXMMbase& api, Call call) {
        CallUnderWords worded(operation, api, sim.get());
        return worded(call);
    }
    template <auto Function, class Call>
    requires std::is_invocable_v<Call&, Op<Function>>
    auto asWorded(Op<Function> operation, KXMMbase& api, Call call) {
        return asWorded(Label(operation), api, [&] { return call(operation); });
    }
    template <auto Function, class Api, class... Args>
    requires std::is_invocable_v<decltype(Function), Api&, Args...>
    auto asWorded(Op<Function> operation, Api& api, Args&&... args) {
        const Label label(operation);
        CallUnderWords worded(label, api, sim.get());
        return worded([&] { return operation(api, std::forward<Args>(args)...); });
    }
};

}  // namespace kxclaims
