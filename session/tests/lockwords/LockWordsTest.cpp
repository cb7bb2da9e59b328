// The words above each public operation of the object folders tell a caller what it does with the
// session lock: "takes the session lock" (called without holding it: the lock is not recursive),
// "releases the session lock its caller took" (called holding it, not released again), or neither
// (called holding it where threads share the session). These tests keep the words true to the code.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "session/tests/lockwords/LockWords.h"

namespace {

// The library and these tests are compiled in one configuration: whether it defines NDEBUG.
#ifdef NDEBUG
constexpr bool kBuiltWithNDEBUG = true;
#else
constexpr bool kBuiltWithNDEBUG = false;
#endif

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) {
        all += l + "\n";
    }
    return all;
}

TEST(LockWordsTest, EveryOperationsWordsSayWhatItDoesWithTheSessionLock) {
    // The folders the build compiles into the library: a new one is read too.
    const std::vector<std::string> folders = lockwords::libraryFolders(KXMM_SOURCE_ROOT);
    ASSERT_NE(std::find(folders.begin(), folders.end(), "session"), folders.end()) << joined(folders);
    ASSERT_GE(folders.size(), 10u) << joined(folders);
    const lockwords::Reading& library = lockwords::libraryAsBuilt();
    ASSERT_TRUE(library.errors.empty()) << joined(library.errors);
    // The reading found the operations: a broken reading would pass with nothing to check.
    const auto takes = std::count_if(library.operations.begin(), library.operations.end(),
                                     [](const lockwords::Operation& o) { return o.takes; });
    const auto releases = std::count_if(library.operations.begin(), library.operations.end(),
                                        [](const lockwords::Operation& o) { return o.releases; });
    EXPECT_GT(takes, 100);
    EXPECT_GT(releases, 0);
    EXPECT_TRUE(library.disagreements.empty())
        << library.disagreements.size() << " declarations disagree with their code:\n"
        << joined(library.disagreements);
}

// The prelude of every area the self-test reads: the session's real shapes, records and message types of
// the area's own, and two helpers that take and release the lock by hand.
const char* const kAreaPrelude = R"(#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CNMessageBase.h"
#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMXml.h"
#include "extra/Outside.h"

struct AreaReq {
    MMSRequestHdr head;
};
struct AreaResp {
    MMSResponseHdr head;
};
inline constexpr MMMessage<AreaReq> A{1};
inline constexpr MMMessage<AreaResp> B{2};
inline constexpr MMMessage<AreaReq> N{3};
// Takes the session lock.
inline int byHand(KXMMbase& api) {
    api.getMLMMsgInstance()->lockSession();
    api.getMLMMsgInstance()->unLockSession();
    return 0;
}
// Releases the session lock its caller took.
inline int releaseByHand(KXMMbase& api) {
    api.getMLMMsgInstance()->unLockSession();
    return 0;
}
// The session's helper templates as the library instantiates them: a template no one instantiates is read
// from its pattern, where their calls are their arguments'.
inline int plainCalls(int x) {
    auto same = [](int& y) { return y; };
    return kxmm_detail::succeeded(same, x) ? callOnTemporaryObject<KXMMbase>(-1, [](KXMMbase&) { return 0; }, 4) : 0;
}
)";

// The comment above the operation: a block comment as written, else each line of the words after `//`,
// an empty line left blank.
std::string commentOf(const std::string& words) {
    if (words.empty() || words.rfind("/*", 0) == 0) {
        return words.empty() ? "" : "    " + words + "\n";
    }
    std::string comment;
    for (size_t at = 0; at <= words.size();) {
        const size_t end = std::min(words.find('\n', at), words.size());
        const std::string line = words.substr(at, end - at);
        comment += line.empty() ? "\n" : "    //" + std::string(line[0] == '/' ? "" : " ") + line + "\n";
        at = end + 1;
    }
    return comment;
}

// A header of a subfolder of the area, which one row includes.
const char* const kDeepHeader = R"(#pragma once
#include "area/Area.h"
// Takes the session lock.
inline int deepTake(KXMMbase& api) {
    KXMMSessionLock lock(api);
    return 0;
}
)";

// A header-only folder of the project that the library's list of folders does not name; the platform's
// lock, and holders of it the standard library's locks take.
const char* const kOutsideHeader = R"(#pragma once
#include "platform/MDLock.h"
#include "session/KXMMSessionLock.h"
inline int outsideTake(KXMMbase& api) {
    KXMMSessionLock lock(api);
    return 0;
}
inline MDLock& outsideGate() {
    static MDLock gate;
    return gate;
}
struct GateHolder {
    MDLock& gate;
    void lock() { (void)gate.set(~0u); }
    void unlock() { gate.unset(); }
};
struct GateGuard {
    explicit GateGuard(GateHolder& h) : held(h) { held.lock(); }
    ~GateGuard() { held.unlock(); }
    GateHolder& held;
};
)";

// An area of the library: class T, whose public `op()` each row writes with the words above it, beside
// another class U it holds, an option set of its own, helpers in a namespace, two overloads, and an
// operation that calls every helper (a helper with a use of the lock that nothing calls fails).
std::string areaHeader(const std::string& words, const std::string& more) {
    return more + std::string(R"(
inline constexpr ExchangeOptions kMine = kShortCut.locked();
constexpr ExchangeOptions lockedToo(ExchangeOptions o) { return o.locked(); }
class U : public KXMMbase {
public:
    U();
    // Takes the session lock.
    int locked();
    int plain();
};
U makeU();
class T : public KXMMbase {
public:
    T();
    // What it does.
)") + commentOf(words) +
           R"(    int op();
    // Takes the session lock.
    int other();
    int plain();
    // Takes the session lock.
    int everyHelper();

private:
    int pick(int id);
    int pick(const char* name);
    int helper();
    U m_u;
    std::unique_ptr<U> m_pu;
    bool flag = false;
    CNMessageBase m{0, 0};
};
)";
}

std::string areaSource(const std::string& operation, const std::string& before) {
    return std::string(R"(
int lookUp();
namespace {
int viaHelper(KXMMbase& api, SessionLock lock) {
    KXMMOneWay ow(api, N, lock);
    return ow.send();
}
}  // namespace
namespace helpers {
int lockedHelper(KXMMbase& api) {
    KXMMExchange ex(api, A, B, kLocked);
    return ex.run();
}
}  // namespace helpers
U::U() : KXMMbase(4) {}
U makeU() { return U(); }
int U::locked() {
    KXMMExchange ex(*this, A, B, kLocked);
    return ex.run();
}
int U::plain() {
    KXMMExchange ex(*this, A, B);
    return ex.run();
}
T::T() : KXMMbase(4) {}
int T::other() {
    KXMMExchange ex(*this, A, B, kLocked);
    return ex.run();
}
int T::plain() { return m_u.plain(); }
int T::pick(int id) {
    (void)id;
    KXMMExchange ex(*this, A, B);
    return ex.run();
}
int T::pick(const char* name) {
    (void)name;
    KXMMExchange ex(*this, A, B, kLocked);
    return ex.run();
}
int T::helper() {
    KXMMSessionLock lock(*this);
    return 0;
}
int T::everyHelper() {
    (void)viaHelper(*this, SessionLock::None);
    (void)helpers::lockedHelper(*this);
    (void)pick(7);
    (void)pick("name");
    return helper();
}
)") + before +
           "\nint T::op() {\n    " + operation + "\n}\n";
}

// Areas read together, as one unit beside the session: each is area/rowN.h and .cpp, in a namespace of its
// own, so that one reading serves a whole table. A failure belongs to the rows whose files it names.
class Areas {
public:
    // Adds an area and gives its number; `$$` in its texts stands for the number.
    size_t add(const std::string& header, const std::string& source) {
        const size_t n = m_files.size() / 2;
        const std::string row = "row" + std::to_string(n);
        auto numbered = [&](std::string text) {
            for (size_t at = text.find("$$"); at != std::string::npos; at = text.find("$$", at)) {
                text.replace(at, 2, std::to_string(n));
            }
            return text;
        };
        m_files.push_back({"area/" + row + ".h", "#pragma once\n#include \"area/Area.h\"\nnamespace " + row + " {\n" +
                                                     numbered(header) + "\n}  // namespace " + row + "\n"});
        m_files.push_back({"area/" + row + ".cpp", "#include \"area/" + row + ".h\"\nnamespace " + row + " {\n" +
                                                       numbered(source) + "\n}  // namespace " + row + "\n"});
        return n;
    }
    size_t addRow(const std::string& operation, const std::string& words, const std::string& before = "",
                  const std::string& header = "") {
        return add(areaHeader(words, header), areaSource(operation, before));
    }
    // A file of the project read as given in place of what is on disk.
    void replace(const lockwords::GivenFile& file) { m_replaced.push_back(file); }
    // Reads every area added; the front end's errors fail the test.
    void read() {
        std::vector<lockwords::GivenFile> files = m_files;
        files.insert(files.end(), m_replaced.begin(), m_replaced.end());
        files.push_back({"area/Area.h", kAreaPrelude});
        files.push_back({"area/sub/Deep.h", kDeepHeader});
        files.push_back({"extra/Outside.h", kOutsideHeader});
        m_reading = lockwords::readFolders(KXMM_SOURCE_ROOT, {"session", "area"}, files, lockwords::buildFlags());
        EXPECT_TRUE(m_reading.errors.empty()) << joined(m_reading.errors);
        for (const std::string& line : m_reading.disagreements) {
            EXPECT_NE(line.find("area/row"), std::string::npos) << "a failure outside the rows: " << line;
        }
    }
    // The failures of area n.
    std::vector<std::string> of(size_t n) const {
        std::vector<std::string> found;
        const std::string mark = "area/row" + std::to_string(n) + ".";
        for (const std::string& line : m_reading.disagreements) {
            if (line.find(mark) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

private:
    std::vector<lockwords::GivenFile> m_files;
    std::vector<lockwords::GivenFile> m_replaced;
    lockwords::Reading m_reading;
};

// A table's rows read in one unit, each row's area added by `add`, and each row's verdict checked: whether
// the reading refuses it (`wrong`). `name` says which row a failure is.
template <class Rows, class Name, class Add>
void expectVerdicts(const Rows& rows, Name name, Add add, const std::vector<lockwords::GivenFile>& replaced = {}) {
    Areas areas;
    for (const lockwords::GivenFile& file : replaced) {
        areas.replace(file);
    }
    std::vector<size_t> ids;
    for (const auto& row : rows) {
        ids.push_back(add(areas, row));
    }
    areas.read();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(name(rows[i]));
        const std::vector<std::string> wrong = areas.of(ids[i]);
        EXPECT_EQ(!wrong.empty(), rows[i].wrong) << joined(wrong);
    }
}

// The reading itself, on small sources written as the library writes its operations: each row is one
// operation and the words above it; `wrong` is whether the test must refuse it.
TEST(LockWordsTest, TheReadingFollowsEachShapeAndTheCallsBetweenOperations) {
    struct Row {
        const char* operation;  // the body of T::op()
        const char* words;      // the comment above its declaration
        bool wrong;
    };
    const Row rows[] = {
        {"KXMMExchange ex(*this, A, B); return ex.run();", "", false},
        {"KXMMExchange ex(*this, A, B, kLocked); return ex.run();", "", true},
        {"KXMMExchange ex(*this, A, B, kLocked); return ex.run();", "Takes the session lock.", false},
        {"KXMMExchange ex(*this, A, B, kStandard.locked()); return ex.run();", "Takes the session lock.", false},
        {"KXMMExchange ex(*this, A, B); return ex.run();", "Takes the session lock.", true},
        {"KXMMExchange ex(*this, A, B, kShortCut.locked()); return ex.run();", "Takes the session lock.", true},
        {"KXMMExchange ex(*this, A, B, kShortCut.locked()); return ex.run();",
         "Takes the session lock, except on a central server.", false},
        {"KXMMExchange ex(*this, A, B, kLocked); return ex.run();",
         "Takes the session lock, except on a central server.", true},
        {"KXMMExchange ex(*this, A, B, kLocked.stampingLater()); return ex.run();", "Takes the session lock.", false},
        {"KXMMExchange ex(*this, A, B, kLocked.locked(SessionLock::None)); return ex.run();", "", false},
        {"KXMMOneWay ow(*this, N); return ow.send();", "", true},
        {"KXMMOneWay ow(*this, N); return ow.send();", "Takes the session lock.", false},
        {"KXMMOneWay ow(*this, N, SessionLock::None); return ow.send();", "", false},
        {"KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); return ow.send();", "", true},
        {"KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); return ow.send();",
         "Releases the session lock its caller took.", false},
        {"return xmlSend(*this, m);", "", true},
        {"return xmlSend(*this, m, SessionLock::None);", "", false},
        {"KXMMSessionLock lock(*this); return 0;", "", true},
        {"KXMMSessionLock lock(*this); return 0;", "Takes the session lock.", false},
        {"const KXMMSessionLock lock{*this}; return 0;", "Takes the session lock.", false},
        // Through the calls: another operation of the class, and a helper that passes the lock on.
        {"return other();", "", true},
        {"return other();", "Takes the session lock.", false},
        {"return viaHelper(*this, SessionLock::Take);", "", true},
        {"return viaHelper(*this, SessionLock::None);", "", false},
        {"return viaHelper(*this, SessionLock::ReleaseOnly);", "Releases the session lock its caller took.", false},
        // A private helper's take is the operation's, whatever the helper's own comment says.
        {"return helper();", "", true},
        {"return helper();", "Takes the session lock.", false},
        // An object's call: a member, a member held by a smart pointer, a local object, one made by make_unique.
        {"return m_u.locked();", "", true},
        {"return m_u.locked();", "Takes the session lock.", false},
        {"return m_u.plain();", "", false},
        {"return m_pu->locked();", "", true},
        {"U u; return u.locked();", "", true},
        {"auto u = std::make_unique<U>(); return u->locked();", "", true},
        {"auto u = std::make_unique<U>(); return u->locked();", "Takes the session lock.", false},
        // A helper called with its namespace, and the session's helpers that lock by hand.
        {"return helpers::lockedHelper(*this);", "", true},
        {"return helpers::lockedHelper(*this);", "Takes the session lock.", false},
        {"return byHand(*this);", "", true},
        {"return byHand(*this);", "Takes the session lock.", false},
        {"return releaseByHand(*this);", "", true},
        {"return releaseByHand(*this);", "Releases the session lock its caller took.", false},
        // An own release after an own take is not the caller's.
        {"getMLMMsgInstance()->lockSession(); getMLMMsgInstance()->unLockSession(); return plain();",
         "Takes the session lock.", false},
        // A hand take around a call that may throw leaves the lock held on the way out of the exception.
        {"getMLMMsgInstance()->lockSession(); const int r = plain(); getMLMMsgInstance()->unLockSession(); return r;",
         "Takes the session lock.", true},
        {"getMLMMsgInstance()->unLockSession(); return 0;", "", true},
        // A named option set of the area's own, and the two-argument scope lock.
        {"KXMMExchange ex(*this, A, B, kMine); return ex.run();", "Takes the session lock.", true},
        {"KXMMExchange ex(*this, A, B, kMine); return ex.run();", "Takes the session lock, except on a central server.",
         false},
        {"KXMMSessionLock lock(getMLMMsgInstance(), SessionLock::Take); return 0;", "Takes the session lock.", false},
        {"KXMMSessionLock lock(getMLMMsgInstance(), SessionLock::None); return 0;", "", false},
        {"std::optional<KXMMSessionLock> lock; (void)plain(); lock.emplace(*this); return 0;",
         "Takes the session lock.", false},
        {"std::optional<KXMMSessionLock> lock; if (flag) { lock.emplace(*this); } return plain();",
         "Takes the session lock.", true},
        // Overloads of one arity, told apart by what the call passes.
        {"return pick(7);", "", false},
        {"return pick(\"name\");", "", true},
        {"return pick(\"name\");", "Takes the session lock.", false},
        {"const char* name = nullptr; return pick(name);", "Takes the session lock.", false},
        // A take on some paths that send only: no sentence says it but the central server's; both arms of an if,
        // or a refusal first (it sends nothing), are every path.
        {"if (flag) { KXMMSessionLock lock(*this); } return plain();", "Takes the session lock.", true},
        {"if (flag) { KXMMSessionLock lock(*this); } return 0;", "Takes the session lock when the flag is set.", true},
        {"if (isCentralServer()) { KXMMSessionLock lock(*this); } return 0;",
         "Takes the session lock only on a central server.", false},
        {"KXMMSessionLock lock(getMLMMsgInstance(), flag ? SessionLock::Take : SessionLock::None); return plain();",
         "Takes the session lock.", true},
        {"KXMMExchange ex(*this, A, B, flag ? kLocked : kStandard); return ex.run();",
         "Takes the session lock when the flag is set.", true},
        {"KXMMExchange ex(*this, A, B, isCentralServer() ? kLocked : kStandard); return ex.run();",
         "Takes the session lock only on a central server.", false},
        {"return flag && other() == 0 ? 0 : plain();", "Takes the session lock.", true},
        {"for (int i = 0; i < 2; ++i) { (void)other(); } return plain();", "Takes the session lock.", true},
        {"if (flag) { return other(); } return other();", "Takes the session lock.", false},
        {"if (flag) { return -1; } return other();", "Takes the session lock.", false},
        {"return other();", "Takes the session lock only on a central server.", true},
        {"auto step = [&] { return other(); }; if (flag) { (void)step(); } return plain();", "Takes the session lock.",
         true},
        {"auto step = [&] { return other(); }; return step();", "Takes the session lock.", false},
        {"return flag ? other() : -1;", "Takes the session lock.", false},
        {"return [&] { return other(); }();", "Takes the session lock.", false},
        // Words inside another sentence claim nothing, and are none of the sentences the words are written in.
        {"return xmlSend(*this, m, SessionLock::None);",
         "Unlike isKXMAAlive, which takes the session lock, this sends without it.", true},
        {"return other();", "Unlike isKXMAAlive, which takes the session lock, this sends without it.", true},
        // What it cannot follow fails, whatever the words say.
        {"ExchangeOptions o = kStandard; o.lock = SessionLock::Take; KXMMExchange ex(*this, A, B, o); return ex.run();",
         "Takes the session lock.", true},
        {"const ExchangeOptions o = kLocked; KXMMExchange ex(*this, A, B, o); return ex.run();",
         "Takes the session lock.", false},  // a constant the compiler evaluates
        {"SessionLock how = SessionLock::Take; KXMMOneWay ow(*this, N, how); return ow.send();",
         "Takes the session lock.", false},  // a local, followed along the path
        // The compiler's value of any constant expression, a function of the area's own included.
        {"KXMMExchange ex(*this, A, B, lockedToo(kStandard)); return ex.run();", "", true},
        {"KXMMExchange ex(*this, A, B, lockedToo(kStandard)); return ex.run();", "Takes the session lock.", false},
        // A copy the compiler elides is the local itself.
        {"const auto lock = KXMMSessionLock(*this); return 0;", "Takes the session lock.", false},
        {"std::unique_ptr<KXMMSessionLock> lock; lock.reset(new KXMMSessionLock(*this)); return 0;",
         "Takes the session lock.", true},
        {"auto u = makeU(); return u.locked();", "Takes the session lock.", false},
        {"auto u = makeU(); return u.locked();", "", true},
        {"return pick(lookUp());", "Takes the session lock.", true},  // the compiler picks pick(int)
        // The exchange that copies under the lock holds it around the copy, whatever its options.
        {"KXMMExchange ex(*this, A, B, kShortCut); return ex.exchangeCopyingUnderLock([] {});",
         "Takes the session lock.", false},
        {"KXMMExchange ex(*this, A, B); return ex.exchangeCopyingUnderLock([&] { (void)plain(); });", "", true},
        {"KXMMExchange ex(*this, A, B); return ex.exchangeCopyingUnderLock([&] { (void)other(); });",
         "Takes the session lock.", true},
        // A second take on one path, and a second release, fail whatever the words say.
        {"KXMMSessionLock lock(*this); return other();", "Takes the session lock.", true},
        {"(void)releaseByHand(*this); return releaseByHand(*this);", "Releases the session lock its caller took.",
         true},
        // A hand take left held when a call throws.
        {"getMLMMsgInstance()->lockSession(); (void)lookUp(); getMLMMsgInstance()->unLockSession(); return 0;",
         "Takes the session lock.", true},
        {"getMLMMsgInstance()->lockSession(); return 0;", "Takes the session lock.", true},
        // A throw leaves through the destructors of its scope: a scope lock is released, a hand take is not.
        {"KXMMSessionLock lock(*this); if (flag) { throw 1; } return 0;", "Takes the session lock.", false},
        {"getMLMMsgInstance()->lockSession(); if (flag) { throw 1; } getMLMMsgInstance()->unLockSession(); return 0;",
         "Takes the session lock.", true},
        // A take chosen by a flag is not one chosen by the central server.
        {"KXMMExchange ex(*this, A, B, flag ? kLocked : kStandard); return ex.run();",
         "Takes the session lock only on a central server.", true},
        {"KXMMExchange ex(*this, A, B, isCentralServer() ? kLocked : kStandard); return ex.run();",
         "Takes the session lock only on a central server.", false},
        {"if (isCentralServer()) { return 0; } return other();", "Takes the session lock, except on a central server.",
         false},
        // A name shared with a lock-using function or a modifier is not a use of the lock.
        {"const int locked = 1; const int other = locked; return other;", "", false},
        {"struct Door { bool locked = true; } door; return door.locked ? 0 : 1;", "", false},
        // A path counts for none only when it sent nothing and touched no lock: an unlocked send on an early
        // branch is no refusal, however the branch is written, and a path that sent nothing is one.
        {"if (flag) { KXMMExchange ex(*this, A, B); return ex.run(); } return other();", "Takes the session lock.",
         true},
        {"if (flag) { KXMMOneWay ow(*this, N, SessionLock::None); return ow.send(); } KXMMSessionLock l(*this); "
         "return 0;",
         "Takes the session lock.", true},
        {"try { (void)plain(); } catch (...) { return -1; } return other();", "Takes the session lock.", true},
        // A send is any call that reaches the session's transport, not only a shape's step.
        {"if (flag) { return getMLMMsgInstance()->SendRequestToKXMLM(kxsDatabuf_v2(), 1); } return other();",
         "Takes the session lock.", true},
        {"if (flag) { return getMLMMsgInstance()->SendXMLRequestToKXMLM(m); } return other();",
         "Takes the session lock.", true},
        {"if (flag) { kxsDatabuf_v2 in, out; return getMLMMsgInstance()->GetInfoFromKXMLM(in, out, 1, 2); } "
         "return other();",
         "Takes the session lock.", true},
        {"const int r = flag ? -1 : other(); return r;", "Takes the session lock.", false},
        {"int r = -1; switch (lookUp()) { case 0: r = other(); break; default: break; } return r;",
         "Takes the session lock.", false},
        // A path on which some session pointer is null is read as any other.
        {"MLMMessageInstance* s = getMLMMsgInstance(); if (s == nullptr) { KXMMSessionLock l(*this); } return 0;", "",
         true},
        {"if (!getMLMMsgInstance()) { return other(); } return 0;", "", true},
        // A caller's lock released on a path is held on entry: a take before that release is a second take.
        {"KXMMSessionLock lock(*this); return releaseByHand(*this);",
         "Takes the session lock. Releases the session lock its caller took.", true},
        {"KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); (void)other(); return ow.send();",
         "Takes the session lock. Releases the session lock its caller took.", true},
        {"KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); const int r = ow.send(); (void)other(); return r;",
         "Takes the session lock. Releases the session lock its caller took.", false},
        // A new-expression may throw while a take by hand is held; one that does not throw leaves it to the release.
        {"getMLMMsgInstance()->lockSession(); int* c = new int[8]; getMLMMsgInstance()->unLockSession(); delete[] c; "
         "return 0;",
         "Takes the session lock.", true},
        {"getMLMMsgInstance()->lockSession(); int* c = new (std::nothrow) int[8]; "
         "getMLMMsgInstance()->unLockSession(); "
         "delete[] c; return 0;",
         "Takes the session lock.", false},
        // The central server's test held in a local: the path it sends away is the central server's, no refusal.
        {"const bool central = isCentralServer(); if (central) { return 0; } return other();",
         "Takes the session lock, except on a central server.", false},
        {"const bool central = isCentralServer(); if (central) { return 0; } return other();",
         "Takes the session lock.", true},
        {"bool central = isCentralServer(); central = !central; if (central) { return 0; } return other();",
         "Takes the session lock, except on a central server.", true},
        {"if (isCentralServer()) { return 0; } return other();", "Takes the session lock.", true},
        // Either side of the test: a path it sends away counts; one an argument's check refuses after it does not.
        {"if (!isCentralServer()) { return 0; } return other();", "Takes the session lock.", true},
        {"if (!isCentralServer()) { return 0; } return other();", "Takes the session lock only on a central server.",
         false},
        {"if (isCentralServer()) { return 0; } if (flag) { return -1; } return other();",
         "Takes the session lock, except on a central server.", false},
        {"if (!isCentralServer()) { return 0; } if (flag) { return -1; } return other();",
         "Takes the session lock only on a central server.", false},
        {"if (!isCentralServer() || flag) { return 0; } return other();",
         "Takes the session lock only on a central server.", false},
        // Another object's test is not the session's: a condition as any other.
        {"if (m_u.isCentralServer()) { return 0; } return other();",
         "Takes the session lock, except on a central server.", true},
        {"if (m_u.isCentralServer()) { return 0; } return other();", "Takes the session lock.", false},
        // Options chosen into a const local by a ternary, or by a switch, as the path has them.
        {"const ExchangeOptions o = flag ? kLocked : kLocked.stampingLater(); KXMMExchange ex(*this, A, B, o); "
         "return ex.run();",
         "Takes the session lock.", false},
        {"const ExchangeOptions o = isCentralServer() ? kLocked : kStandard; KXMMExchange ex(*this, A, B, o); "
         "return ex.run();",
         "Takes the session lock only on a central server.", false},
        {"const ExchangeOptions o = flag ? kLocked : kStandard; KXMMExchange ex(*this, A, B, o); return ex.run();",
         "Takes the session lock.", true},
        {"ExchangeOptions o = kStandard; switch (lookUp()) { case 1: o = kLocked; break; default: o = "
         "kLocked.stampingLater(); break; } KXMMExchange ex(*this, A, B, o); return ex.run();",
         "Takes the session lock.", false},
        {"ExchangeOptions o = kLocked; switch (lookUp()) { case 1: o = kStandard; break; default: break; } "
         "KXMMExchange ex(*this, A, B, o); return ex.run();",
         "Takes the session lock.", true},
        // The value a send was built with, not one assigned to its local after.
        {"SessionLock how = SessionLock::Take; KXMMOneWay ow(*this, N, how); how = SessionLock::None; return "
         "ow.send();",
         "Takes the session lock.", false},
        {"SessionLock how = SessionLock::Take; SessionLock& alias = how; alias = SessionLock::None; KXMMOneWay "
         "ow(*this, "
         "N, how); return ow.send();",
         "Takes the session lock.", true},
    };
    expectVerdicts(
        rows, [](const Row& row) { return row.operation + std::string(" | ") + row.words; },
        [](Areas& areas, const Row& row) { return areas.addRow(row.operation, row.words); });
}

// Forms written beside the operation: code before it in its source (`before`) or declarations in its
// header (`header`). A form the reading does not follow fails, whatever the words say; the forms it
// follows are read as they run.
TEST(LockWordsTest, WhatReachesTheLockByAFormItDoesNotFollowFails) {
    struct Row {
        const char* form;
        const char* operation;
        const char* words;
        bool wrong;
        const char* before;
        const char* header = "";
    };
    const char* const held =
        "struct Held {\n    explicit Held(KXMMbase& api) : lock(api) {}\n    KXMMSessionLock lock;\n};";
    const char* const adapter =
        "struct Adapter {\n    KXMMbase& api;\n    void lock() { api.getMLMMsgInstance()->lockSession(); }\n"
        "    void unlock() { api.getMLMMsgInstance()->unLockSession(); }\n};";
    const char* const virtuals =
        "struct Base {\n    virtual ~Base() = default;\n    virtual int step(KXMMbase&) { return 0; }\n};\n"
        "struct Derived : Base {\n    int step(KXMMbase& api) override {\n        KXMMSessionLock lock(api);\n"
        "        return 0;\n    }\n};";
    const char* const kBox =
        "template <class X>\nstruct Box$$ {\n    // Takes the session lock.\n    int go(KXMMbase& api) {\n"
        "        KXMMSessionLock lock(api);\n        return 0;\n    }\n};\n";
    // A take under a condition, and macros of the project's own, one defined by one of g++'s.
    std::deque<std::string> conditioned;
    const auto under = [&conditioned](const char* condition) {
        conditioned.push_back(std::string("\n") + condition +
                              "\n    KXMMSessionLock lock(*this);\n#endif\n    return 0;");
        return conditioned.back().c_str();
    };
    const char* const kProjectsMacros = "#define KXMM_ROW_$$_GCC (__GNUC__ > 3)\n#define KXMM_ROW_$$_OWN 1\n";
    const char* const later = "struct Later {\n    std::function<int()> step;\n    int run() { return step(); }\n};";
    const char* const init = "struct Init {\n    explicit Init(T& t) : m_r(t.other()) {}\n    int m_r;\n};";
    const char* const braced =
        "struct Braced {\n    Braced(T& t, int) : m_a{0} { (void)t.other(); }\n    Braced(T& t, const char*) : m_a{1} "
        "{}\n"
        "    int m_a;\n};";
    const char* const twoModes =
        "struct A1 {\n    static constexpr ExchangeOptions kMode = kLocked;\n};\n"
        "struct A2 {\n    static constexpr ExchangeOptions kMode = kStandard;\n};";
    const char* const runners =
        "template <class Body>\nint runIt(Body&& body) {\n    return body();\n}\n"
        "template <class Body>\nint keepIt(Body&& body) {\n    static std::function<int()> kept;\n    kept = body;\n"
        "    return 0;\n}";
    const char* const implicit =
        "KXMMbase* gApi = nullptr;\nint takeNow() {\n    KXMMSessionLock l(*gApi);\n    return 0;\n}\n"
        "int withArg(int x = takeNow()) { return x; }\nstruct Agg {\n    int v = takeNow();\n};\n"
        "struct Heap {\n    static void* operator new(size_t n) {\n        (void)takeNow();\n"
        "        return ::operator new(n);\n    }\n    static void operator delete(void* p) { ::operator delete(p); "
        "}\n};";
    const char* const guarded =
        "struct Guarded {\n    explicit Guarded(KXMMbase& api) : m_api(api) {}\n    ~Guarded() { KXMMSessionLock "
        "lock(m_api); }\n"
        "    KXMMbase& m_api;\n};\nextern \"C\" int cEntry$$(KXMMbase* api) {\n    Guarded g(*api);\n    return 0;\n}";
    const Row rows[] = {
        {"a struct that holds a scope lock", "Held h(*this); return 0;", "", true, held},
        {"another name of the scope lock", "Guard g(*this); return 0;", "", true, "using Guard = KXMMSessionLock;"},
        {"a standard lock over an adapter", "Adapter a{*this}; std::lock_guard<Adapter> g(a); return 0;", "", true,
         adapter},
        {"a pointer to a member function", "int (T::*f)() = &T::other; return (this->*f)();", "", true, ""},
        {"a table of function pointers", "return kSteps[0](*this);", "", true,
         "int callOther(T& t) { return t.other(); }\nusing Step = int (*)(T&);\nconst Step kSteps[] = {callOther};"},
        {"std::invoke of a member function", "return std::invoke(&T::other, this);", "Takes the session lock.", true,
         ""},
        {"a callable kept in a member", "Later l{[&] { return other(); }}; return l.run();", "Takes the session lock.",
         true, later},
        {"a callable handed to what keeps it", "return keepIt([&] { return other(); });", "Takes the session lock.",
         true, runners},
        {"a callable handed to what runs it", "return runIt([&] { return other(); });", "Takes the session lock.",
         false, runners},
        {"a callable handed to what runs it, words wrong", "return runIt([&] { return other(); });", "", true, runners},
        {"a virtual function overridden with a take", "Derived d; Base& b = d; return b.step(*this);", "", true,
         virtuals},
        {"a virtual function overridden twice, the second time with a take", "D3 d; B3& b = d; return b.step(*this);",
         "", true,
         "struct B3 {\n    virtual ~B3() = default;\n    virtual int step(KXMMbase&) { return 0; }\n};\n"
         "struct M3 : B3 {\n    int step(KXMMbase&) override { return 1; }\n};\n"
         "struct D3 : M3 {\n    int step(KXMMbase& api) override {\n        KXMMSessionLock lock(api);\n"
         "        return 0;\n    }\n};"},
        {"a virtual call operator overridden with a take", "VD d; VB& b = d; return b(*this);", "", true,
         "struct VB {\n    virtual ~VB() = default;\n    virtual int operator()(KXMMbase&) { return 0; }\n};\n"
         "struct VD : VB {\n    int operator()(KXMMbase& api) override {\n        KXMMSessionLock lock(api);\n"
         "        return 0;\n    }\n};"},
        {"a virtual destructor overridden with a take", "VB2* p = new VD2(*this); delete p; return 0;", "", true,
         "struct VB2 {\n    virtual ~VB2() = default;\n};\nstruct VD2 : VB2 {\n    explicit VD2(KXMMbase& a) : api(a) "
         "{}\n"
         "    ~VD2() override { KXMMSessionLock lock(api); }\n    KXMMbase& api;\n};"},
        {"a constructor's member initialiser", "Init i(*this); return 0;", "", true, init},
        {"a constructor's member initialiser, words right", "Init i(*this); return 0;", "Takes the session lock.",
         false, init},
        {"a braced member initialiser", "Braced b(*this, 1); return 0;", "", true, braced},
        {"a braced member initialiser, each constructor told apart",
         "if (isCentralServer()) { Braced b(*this, 1); } Braced c(*this, \"x\"); return 0;",
         "Takes the session lock only on a central server.", false, braced},
        {"a take in a macro", "TAKE(*this); return 0;", "", true, "#define TAKE(api) KXMMSessionLock lock(api)"},
        {"a take under #ifdef, as the build decides it",
         "\n#ifdef FEATURE\n    KXMMSessionLock lock(*this);\n#endif\n    return 0;", "Takes the session lock.", true,
         ""},
        {"a take under #if, compiled", "\n#if 1\n    KXMMSessionLock lock(*this);\n#endif\n    return 0;", "", true,
         ""},
        {"a lambda at namespace scope", "return lockedStep(*this);", "", true,
         "auto lockedStep = [](KXMMbase& api) {\n    KXMMSessionLock lock(api);\n    return 0;\n};"},
        {"one class's named options", "KXMMExchange ex(*this, A, B, A1::kMode); return ex.run();",
         "Takes the session lock.", false, twoModes},
        {"one class's named options, words wrong", "KXMMExchange ex(*this, A, B, A1::kMode); return ex.run();", "",
         true, twoModes},
        {"the other class's named options", "KXMMExchange ex(*this, A, B, A2::kMode); return ex.run();", "", false,
         twoModes},
        {"another name of an exchange", "Ex ex(*this, A, B, kLocked); return ex.run();", "", true,
         "using Ex = KXMMExchange<AreaReq, AreaResp>;"},
        {"another name of an exchange, words right", "Ex ex(*this, A, B, kLocked); return ex.run();",
         "Takes the session lock.", false, "using Ex = KXMMExchange<AreaReq, AreaResp>;"},
        {"a function of C linkage making an object whose destructor takes", "return 0;", "", true, guarded,
         "// What it does.\nextern \"C\" int cEntry$$(KXMMbase* api);\n"},
        {"a function of C linkage, words right", "return 0;", "", false,
         "struct Guarded {\n    explicit Guarded(KXMMbase& api) : m_api(api) {}\n    ~Guarded() { KXMMSessionLock "
         "lock(m_api); }\n"
         "    KXMMbase& m_api;\n};\nextern \"C\" int cEntry$$(KXMMbase* api) {\n    Guarded g(*api);\n    return 0;\n}",
         "// Takes the session lock.\nextern \"C\" int cEntry$$(KXMMbase* api);\n"},
        // What the compiler binds a name to: a typedef, a template parameter, an override written without
        // `virtual`, a name declared again in a block, two namespaces' option sets of one short name.
        {"a class through a typedef", "Alias a; return a.locked();", "", true, "typedef U Alias;"},
        {"a call through a template parameter", "return callLocked(m_u);", "", true,
         "template <class X>\nint callLocked(X& x) {\n    return x.locked();\n}"},
        {"a call through a template parameter, words right", "return callLocked(m_u);", "Takes the session lock.",
         false, "template <class X>\nint callLocked(X& x) {\n    return x.locked();\n}"},
        {"an override written without virtual", "D1 d; B1& b = d; return b.step(*this);", "", true,
         "struct B1 {\n    virtual ~B1() = default;\n    virtual int step(KXMMbase&) { return 0; }\n};\n"
         "struct D1 : B1 {\n    int step(KXMMbase& api) {\n        KXMMSessionLock lock(api);\n        return 0;\n    "
         "}\n};"},
        {"a name declared again in a block", "{ const int helper = 0; (void)helper; } return helper();", "", true, ""},
        {"one namespace's option set", "KXMMExchange ex(*this, A, B, one::kMode); return ex.run();", "", true,
         "namespace one {\ninline constexpr ExchangeOptions kMode = kLocked;\n}\nnamespace two {\n"
         "inline constexpr ExchangeOptions kMode = kStandard;\n}"},
        {"the other namespace's option set", "KXMMExchange ex(*this, A, B, two::kMode); return ex.run();", "", false,
         "namespace one {\ninline constexpr ExchangeOptions kMode = kLocked;\n}\nnamespace two {\n"
         "inline constexpr ExchangeOptions kMode = kStandard;\n}"},
        // Operations made public otherwise: a using-declaration, a friend, an operator, and a constructor that
        // a default member initialiser reaches; each is named with its words.
        {"a using-declaration", "return 0;", "", true,
         "Base$$::Base$$() : KXMMbase(4) {}\nint Base$$::guarded() {\n    KXMMSessionLock lock(*this);\n    return "
         "0;\n}",
         "class Base$$ : public KXMMbase {\npublic:\n    Base$$();\n\nprotected:\n    int guarded();\n};\n"
         "class Open$$ : public Base$$ {\npublic:\n    using Base$$::guarded;\n};\n"},
        {"a friend", "return 0;", "", true, "int peek$$(T& t) { return t.other(); }",
         "class T;\nclass F$$ {\n    friend int peek$$(T& t);\n};\n"},
        {"an operator", "return 0;", "", true, "int Cmp$$::operator()(T& t) const { return t.other(); }",
         "class T;\nstruct Cmp$$ {\n    int operator()(T& t) const;\n};\n"},
        {"a default member initialiser", "return 0;", "", true,
         "Init2$$::Init2$$() {}\nint Init2$$::takeOne() {\n    KXMMbase b(4);\n    KXMMSessionLock lock(b);\n    "
         "return 0;\n}",
         "struct Init2$$ {\n    Init2$$();\n\nprivate:\n    static int takeOne();\n    int m_r = takeOne();\n};\n"},
        {"a default member initialiser, words right", "return 0;", "", false,
         "Init2$$::Init2$$() {}\nint Init2$$::takeOne() {\n    KXMMbase b(4);\n    KXMMSessionLock lock(b);\n    "
         "return 0;\n}",
         "struct Init2$$ {\n    // Takes the session lock.\n    Init2$$();\n\nprivate:\n    static int takeOne();\n"
         "    int m_r = takeOne();\n};\n"},
        {"an unqualified call reaching a second base class", "return 0;", "", true,
         "int Second$$::second(KXMMbase& api) {\n    KXMMSessionLock lock(api);\n    return 0;\n}\n"
         "Both$$::Both$$() : KXMMbase(4) {}\nint Both$$::go() { return second(*this); }",
         "struct Second$$ {\n    // Takes the session lock.\n    int second(KXMMbase& api);\n};\n"
         "class Both$$ : public KXMMbase, public Second$$ {\npublic:\n    Both$$();\n    int go();\n};\n"},
        {"an unqualified call reaching a second base class, words right", "return 0;", "", false,
         "int Second$$::second(KXMMbase& api) {\n    KXMMSessionLock lock(api);\n    return 0;\n}\n"
         "Both$$::Both$$() : KXMMbase(4) {}\nint Both$$::go() { return second(*this); }",
         "struct Second$$ {\n    // Takes the session lock.\n    int second(KXMMbase& api);\n};\n"
         "class Both$$ : public KXMMbase, public Second$$ {\npublic:\n    Both$$();\n    // Takes the session lock.\n"
         "    int go();\n};\n"},
        {"a header in a subfolder", "return deepTake(*this);", "", true, "", "#include \"area/sub/Deep.h\"\n"},
        {"classic include guards", "return 0;", "", false,
         "int Guarded$$::go() {\n    KXMMSessionLock lock(*this);\n    return 0;\n}",
         "#ifndef AREA_GUARDED_$$\n#define AREA_GUARDED_$$\nclass Guarded$$ : public KXMMbase {\npublic:\n"
         "    // Takes the session lock.\n    int go();\n};\n#endif\n"},
        // Declarations a hand reading takes for something else: a visibility macro, a trailing return type,
        // a function-try-block.
        {"a visibility macro before the class's name", "return 0;", "", false,
         "Vis$$::Vis$$() : KXMMbase(4) {}\nint Vis$$::go() {\n    KXMMSessionLock lock(*this);\n    return 0;\n}",
         "#define AREA_API$$ __attribute__((visibility(\"default\")))\nclass AREA_API$$ Vis$$ : public KXMMbase "
         "{\npublic:\n"
         "    Vis$$();\n    // Takes the session lock.\n    int go();\n};\n"},
        {"a trailing return type and a function-try-block", "return 0;", "", false,
         "Tr$$::Tr$$() : KXMMbase(4) {}\nauto Tr$$::go() -> int try {\n    KXMMSessionLock lock(*this);\n    return "
         "0;\n"
         "} catch (...) {\n    return -1;\n}",
         "class Tr$$ : public KXMMbase {\npublic:\n    Tr$$();\n    // Takes the session lock.\n    auto go() -> "
         "int;\n};\n"},
        // Implicit calls, operands the compiler evaluates or not, init-statements, and a lock's object made
        // by the standard library or a base.
        {"a static local's initialiser", "static const int once = other(); return once;", "", true, ""},
        {"a default argument", "return withArg();", "", true, implicit},
        {"an aggregate's default member initialiser", "Agg a{}; return a.v;", "", true, implicit},
        {"a class's operator new", "delete new Heap; return 0;", "", true, implicit},
        {"a call in a noexcept operand, not evaluated", "return noexcept(other()) ? 1 : 0;", "", false, ""},
        {"a switch's init-statement",
         "switch (KXMMSessionLock l(*this); flag ? 1 : 0) {\n    case 1: return 1;\n"
         "    default: return 0;\n    }",
         "", true, ""},
        {"a range-for's init-statement", "for (KXMMSessionLock l(*this); int x : {1, 2}) { (void)x; } return 0;", "",
         true, ""},
        {"a scope lock made by std::make_unique", "auto l = std::make_unique<KXMMSessionLock>(*this); return 0;", "",
         true, ""},
        {"a scope lock in an optional made in place",
         "std::optional<KXMMSessionLock> l(std::in_place, *this); return 0;", "", true, ""},
        {"a take in a catch handler", "try { (void)plain(); } catch (...) { KXMMSessionLock l(*this); } return 0;", "",
         true, ""},
        {"a take in a catch handler only, the words saying always",
         "try { (void)plain(); } catch (...) { KXMMSessionLock l(*this); } return 0;", "Takes the session lock.", true,
         ""},
        {"an exception caught before the take, as a refusal",
         "try { (void)lookUp(); } catch (...) { return -1; } KXMMSessionLock l(*this); return 0;",
         "Takes the session lock.", false, ""},
        {"a member's destructor", "Outer o(*this); return 0;", "", true,
         "struct Guarded {\n    explicit Guarded(KXMMbase& api) : m_api(api) {}\n    ~Guarded() { KXMMSessionLock "
         "lock(m_api); }\n    KXMMbase& m_api;\n};\nstruct Outer {\n    explicit Outer(KXMMbase& api) : g(api) {}\n    "
         "Guarded g;\n};"},
        {"a conversion operator", "int x = Conv{*this}; return x;", "", true,
         "struct Conv {\n    T& t;\n    operator int() { return t.other(); }\n};"},
        {"the copy of an argument passed by value", "Copied c{*this}; return byValue(c);", "", true,
         "struct Copied {\n    T& t;\n    Copied(T& x) : t(x) {}\n    Copied(const Copied& o) : t(o.t) { "
         "(void)t.other(); }\n};\nint byValue(Copied c) { (void)c; return 0; }"},
        {"a scope lock in a try block, its handler rethrowing",
         "try { KXMMSessionLock l(*this); (void)plain(); } catch (...) { throw; } return 0;", "Takes the session lock.",
         false, ""},
        {"a delegating constructor", "Deleg d(*this); return 0;", "", true,
         "struct Deleg {\n    explicit Deleg(T& t, int) { (void)t.other(); }\n    explicit Deleg(T& t) : Deleg(t, 0) "
         "{}\n};"},
        {"an object whose destructor takes, ended by a smart pointer",
         "std::unique_ptr<Guarded6> g(new Guarded6{*this}); return 0;", "", true,
         "struct Guarded6 {\n    KXMMbase& m_api;\n    ~Guarded6() { KXMMSessionLock lock(m_api); }\n};"},
        {"a container of plain values", "std::vector<int> v; v.push_back(other()); return 0;",
         "Takes the session lock.", false, ""},
        {"a scope lock as a base, its constructor inherited", "Locker l(*this); return 0;", "", true,
         "struct Locker : KXMMSessionLock {\n    using KXMMSessionLock::KXMMSessionLock;\n};"},
        // A lock parameter reassigned in a helper is followed along the path.
        {"a lock parameter reassigned on failure", "return replyWith(*this, SessionLock::ReleaseOnly, flag);",
         "Releases the session lock its caller took.", true,
         "int replyWith(KXMMbase& api, SessionLock lock, bool ok) {\n    if (!ok) {\n        lock = "
         "SessionLock::None;\n    }\n    KXMMOneWay ow(api, N, lock);\n    return ow.send();\n}"},
        {"a lock parameter reassigned to what it was", "return replyWith(*this, SessionLock::ReleaseOnly, flag);",
         "Releases the session lock its caller took.", false,
         "int replyWith(KXMMbase& api, SessionLock lock, bool ok) {\n    if (!ok) {\n        lock = "
         "SessionLock::ReleaseOnly;\n    }\n    KXMMOneWay ow(api, N, lock);\n    return ow.send();\n}"},
        {"a lock parameter changed through a reference", "return replyWith(*this, SessionLock::ReleaseOnly);",
         "Releases the session lock its caller took.", true,
         "void drop(SessionLock& l) { l = SessionLock::None; }\nint replyWith(KXMMbase& api, SessionLock lock) {\n"
         "    drop(lock);\n    KXMMOneWay ow(api, N, lock);\n    return ow.send();\n}"},
        // The central server's test by its declaration, through a helper the reading follows.
        {"the central server's test in a helper", "if (onCentral(*this)) { return 0; } return other();",
         "Takes the session lock, except on a central server.", false,
         "bool onCentral(const KXMMbase& api) { return api.isCentralServer(); }"},
        {"the central server's test in a helper, words saying always",
         "if (onCentral(*this)) { return 0; } return other();", "Takes the session lock.", true,
         "bool onCentral(const KXMMbase& api) { return api.isCentralServer(); }"},
        {"another class's isCentralServer", "Site s; if (s.isCentralServer()) { return 0; } return other();",
         "Takes the session lock, except on a central server.", true,
         "struct Site {\n    bool isCentralServer() const { return true; }\n};"},
        // A recursive call: read for what it does on the path, a second take where the lock is held.
        {"a recursive call that releases before it recurses", "return retry(*this, 2);", "Takes the session lock.",
         false,
         "int retry(KXMMbase& api, int n) {\n    {\n        KXMMSessionLock lock(api);\n    }\n"
         "    return n > 0 ? retry(api, n - 1) : 0;\n}"},
        {"a recursive call holding the lock", "return retry(*this, 2);", "Takes the session lock.", true,
         "int retry(KXMMbase& api, int n) {\n    KXMMSessionLock lock(api);\n    return n > 0 ? retry(api, n - 1) : "
         "0;\n}"},
        {"a call of itself through another function, not followed", "return ping(*this, 2);", "Takes the session lock.",
         true,
         "int pong(KXMMbase& api, int n);\nint ping(KXMMbase& api, int n) {\n    {\n        KXMMSessionLock "
         "lock(api);\n    }\n    return n > 0 ? pong(api, n - 1) : 0;\n}\nint pong(KXMMbase& api, int n) { return "
         "ping(api, n); }"},
        {"a recursive call that takes only in its base case", "return retry(*this, 2);", "Takes the session lock.",
         false,
         "int retry(KXMMbase& api, int n) {\n    if (n > 0) {\n        return retry(api, n - 1);\n    }\n"
         "    KXMMSessionLock lock(api);\n    return 0;\n}"},
        // Read with the flags the build compiles the library with: its configuration's definitions.
        {"a take under #ifdef NDEBUG, as the build's configuration decides it",
         "\n#ifdef NDEBUG\n    KXMMSessionLock lock(*this);\n#endif\n    return 0;", "", kBuiltWithNDEBUG, ""},
        {"a take under #ifndef NDEBUG, as the build's configuration decides it",
         "\n#ifndef NDEBUG\n    KXMMSessionLock lock(*this);\n#endif\n    return 0;", "", !kBuiltWithNDEBUG, ""},
        // Every function the project's files define is followed, in the library's folders or not.
        {"a scope lock in a project header outside the library's folders", "return outsideTake(*this);", "", true, ""},
        {"a scope lock in a project header outside the library's folders, words right", "return outsideTake(*this);",
         "Takes the session lock.", false, ""},
        {"a callable handed to a standard algorithm",
         "const int ids[] = {1, 2}; std::for_each(ids, ids + 2, [&](int) { (void)other(); }); return 0;",
         "Takes the session lock.", true, ""},
        {"a range-for in its place",
         "const int ids[] = {1, 2}; for (int id : ids) { (void)id; return other(); } "
         "return 0;",
         "Takes the session lock.", false, ""},  // no id: a refusal
        {"a callable of no lock handed to a standard algorithm",
         "const int ids[] = {1, 2}; std::for_each(ids, ids + 2, [&](int) { (void)plain(); }); return other();",
         "Takes the session lock.", false, ""},
        // The platform's lock, by its type: only the session's own take and release use it.
        {"the platform's lock under std::lock_guard",
         "GateHolder h{outsideGate()}; std::lock_guard<GateHolder> "
         "g(h); return 0;",
         "", true, ""},
        {"the platform's lock under std::unique_lock",
         "GateHolder h{outsideGate()}; std::unique_lock<GateHolder> "
         "g(h); return 0;",
         "", true, ""},
        {"the platform's lock in a holder class", "GateHolder h{outsideGate()}; GateGuard g(h); return 0;", "", true,
         ""},
        {"the platform's lock taken by a direct call",
         "static MDLock gate; (void)gate.set(~0u); gate.unset(); return 0;", "", true, ""},
        {"the platform's lock, one of an array, through a pointer",
         "static MDLock gates[2]; MDLock* g = &gates[1]; (void)g->isHeld(); return 0;", "", true, ""},
        {"the platform's lock asked whether it is held", "static MDLock gate; return gate.isHeld() ? 1 : 0;", "", false,
         ""},
        // A public function template the library never instantiates is read from its pattern.
        {"a function template no one instantiates", "return 0;", "", true, "",
         "template <class X>\nint neverMade$$(KXMMbase& api, X) {\n    KXMMSessionLock lock(api);\n    return 0;\n}\n"},
        {"a function template no one instantiates, words right", "return 0;", "", false, "",
         "// Takes the session lock.\ntemplate <class X>\nint neverMade$$(KXMMbase& api, X) {\n    KXMMSessionLock "
         "lock(api);\n    return 0;\n}\n"},
        {"a function template no one instantiates, a call its arguments decide", "return 0;", "", true, "",
         "template <class X>\nint neverMade$$(X& x) {\n    return x.locked();\n}\n"},
        {"a member function template no one instantiates", "return 0;", "", true, "",
         "struct Tpl$$ {\n    template <class X>\n    int go(KXMMbase& api, X) {\n        KXMMSessionLock "
         "lock(api);\n        return 0;\n    }\n};\n"},
        // A class template's members are read with the words above their pattern's declarations; one no one
        // instantiates is read from its pattern.
        {"a class template's member, words right", "Box$$<int> b; return b.go(*this);", "Takes the session lock.",
         false, "", kBox},
        {"a class template's member, no words", "Box$$<int> b; return b.go(*this);", "Takes the session lock.", true,
         "",
         "template <class X>\nstruct Box$$ {\n    int go(KXMMbase& api) {\n        KXMMSessionLock lock(api);\n"
         "        return 0;\n    }\n};\n"},
        {"a class template no one instantiates, words right", "return 0;", "", false, "", kBox},
        {"a class template no one instantiates, no words", "return 0;", "", true, "",
         "template <class X>\nstruct Box$$ {\n    int go(KXMMbase& api) {\n        KXMMSessionLock lock(api);\n"
         "        return 0;\n    }\n};\n"},
        {"a class template no one instantiates, a call its arguments decide", "return 0;", "", true, "",
         "template <class X>\nstruct Cell$$ {\n    int go(X& x) { return x.locked(); }\n};\n"},
        // A conditional of the project's files that the two compilers' predefined macros, or their answers to a
        // question no macro answers, decide apart (the front end reads as clang, the build compiles with g++)
        // fails, whatever the words; one both decide alike is read.
        {"not clang", under("#ifndef __clang__"), "Takes the session lock.", true, kProjectsMacros},
        {"not clang, no words", under("#ifndef __clang__"), "", true, kProjectsMacros},
        {"a feature-test macro only g++ defines", under("#ifdef __cpp_consteval"), "Takes the session lock.", true,
         kProjectsMacros},
        {"a feature-test macro only g++ defines, not defined", under("#ifndef __cpp_consteval"),
         "Takes the session lock.", true, kProjectsMacros},
        {"g++'s version", under("#if defined(__GNUC__) && __GNUC__ >= 12"), "Takes the session lock.", true,
         kProjectsMacros},
        {"g++'s version, an older one", under("#if __GNUC__ < 12"), "Takes the session lock.", true, kProjectsMacros},
        {"a builtin only g++ has", under("#if __has_builtin(__builtin_clear_padding)"), "", true, kProjectsMacros},
        {"a builtin only g++ has, the take's words", under("#if __has_builtin(__builtin_clear_padding)"),
         "Takes the session lock.", true, kProjectsMacros},
        {"a header only g++ finds", under("#if __has_include(<quadmath.h>)"), "", true, kProjectsMacros},
        {"a macro of the project's own defined by g++'s", under("#if KXMM_ROW_$$_GCC"), "Takes the session lock.", true,
         kProjectsMacros},
        // Alike in both: read as any other.
        {"the standard both compile", under("#if __cplusplus >= 202002L"), "Takes the session lock.", false,
         kProjectsMacros},
        {"the standard both compile, no words", under("#if __cplusplus >= 202002L"), "", true, kProjectsMacros},
        {"a macro of the project's own", under("#ifdef KXMM_ROW_$$_OWN"), "Takes the session lock.", false,
         kProjectsMacros},
    };
    expectVerdicts(
        rows, [](const Row& row) { return row.form + std::string(": ") + row.operation + " | " + row.words; },
        [](Areas& areas, const Row& row) { return areas.addRow(row.operation, row.words, row.before, row.header); });
}

// The build's compile database says what the library is: every source its entries compile (a unity batch's
// includes, a source in a subfolder or in the build folder), each read with the flags it is compiled with
// (a source with definitions of its own stands outside the batches), never a folder's listing.
TEST(LockWordsTest, EachSourceIsReadAsTheCompileDatabaseCompilesIt) {
    namespace fs = std::filesystem;
    const fs::path build = fs::temp_directory_path() / ("lockwords_database_" + std::to_string(::getpid()));
    fs::create_directories(build);
    const std::string root = KXMM_SOURCE_ROOT;
    std::string flags;
    for (const std::string& f : lockwords::buildFlags().flags) {
        flags += f.rfind("-resource-dir=", 0) == 0 ? "" : " " + f;
    }
    const auto entry = [&](const std::string& file, const std::string& object, const std::string& own) {
        return "{\"directory\": \"" + build.string() + "\", \"file\": \"" + file + "\", \"command\": \"/usr/bin/c++" +
               flags + own + " -o CMakeFiles/" + object + " -c " + file + "\"}";
    };
    const std::string made = (build / "made.cpp").string();
    std::ofstream(build / "unity_0_cxx.cxx") << "/* generated */\n#include \"" << root << "/area/one.cpp\"\n"
                                             << "#include \"" << root << "/area/sub/two.cpp\"\n";
    std::ofstream(made) << "#include \"area/one.h\"\n#include \"Configured.h\"\nnamespace one {\nint Made::op() {\n"
                           "    KXMMSessionLock lock(*this);\n    return 0;\n}\n}  // namespace one\n";
    // A header the build configures into its folder: its operations are the library's.
    std::ofstream(build / "Configured.h")
        << "#pragma once\n#include \"area/Area.h\"\ninline int configuredTake(KXMMbase& "
           "api) {\n    KXMMSessionLock lock(api);\n    return 0;\n}\n";
    std::ofstream(build / "compile_commands.json")
        << "[" << entry((build / "unity_0_cxx.cxx").string(), "kxmm.dir/Unity/unity_0_cxx.cxx.o", "") << ",\n"
        << entry(root + "/area/own.cpp", "kxmm.dir/area/own.cpp.o", " -DAREA_OWN=1") << ",\n"
        << entry(made, "kxmm.dir/made.cpp.o", "") << ",\n"
        << entry(root + "/area/other.cpp", "other.dir/area/other.cpp.o", "") << "]\n";
    const std::vector<lockwords::BuildFlags> units =
        lockwords::libraryUnits((build / "compile_commands.json").string());
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].sources, (std::vector<std::string>{root + "/area/one.cpp", root + "/area/sub/two.cpp", made}));
    EXPECT_TRUE(units[0].headers);
    EXPECT_EQ(units[1].sources, std::vector<std::string>{root + "/area/own.cpp"});
    EXPECT_FALSE(units[1].headers);
    // Each class declares `op` with the words above it; Own's is defined in the source of its own definitions.
    const auto declared = [](const std::string& cls, const std::string& words) {
        return "class " + cls + " : public KXMMbase {\npublic:\n    " + cls + "();\n    // " + words +
               "\n    int op();\n};\n";
    };
    const std::string header = "#pragma once\n#include \"area/Area.h\"\nnamespace one {\n" +
                               declared("Own", "Takes the session lock.") + declared("Two", "What it does.") +
                               declared("Made", "Takes the session lock.") + "}  // namespace one\n";
    const std::vector<lockwords::GivenFile> given = {
        {"area/Area.h", kAreaPrelude},
        {"area/one.h", header},
        {"area/one.cpp",
         "#include \"area/one.h\"\nnamespace one {\nOwn::Own() : KXMMbase(4) {}\nTwo::Two() : "
         "KXMMbase(4) {}\nMade::Made() : KXMMbase(4) {}\n}  // namespace one\n"},
        {"area/own.cpp",
         "#include \"area/one.h\"\nnamespace one {\nint Own::op() {\n#ifdef AREA_OWN\n    "
         "KXMMSessionLock lock(*this);\n#endif\n    return 0;\n}\n}  // namespace one\n"},
        {"area/sub/two.cpp",
         "#include \"area/one.h\"\nnamespace one {\nint Two::op() {\n    KXMMSessionLock "
         "lock(*this);\n    return 0;\n}\n}  // namespace one\n"},
        {"area/other.cpp", "#error the library does not compile it\n"},
        {"extra/Outside.h", "#pragma once\n"}};
    const lockwords::Reading reading = lockwords::readUnits(root, {"area"}, given, units);
    fs::remove_all(build);
    ASSERT_TRUE(reading.errors.empty()) << joined(reading.errors);
    std::vector<std::string> area;
    std::copy_if(reading.disagreements.begin(), reading.disagreements.end(), std::back_inserter(area),
                 [](const std::string& l) { return l.find("area/") != std::string::npos; });
    ASSERT_EQ(area.size(), 1u) << joined(area);
    EXPECT_NE(area[0].find("one::Two::op: takes the session lock"), std::string::npos) << area[0];
    EXPECT_NE(joined(reading.disagreements).find("configuredTake: takes the session lock"), std::string::npos)
        << joined(reading.disagreements);
}

// The words a maintainer writes, as a person reads them: a claim is a sentence, or a clause after ";", whose
// subject is the operation, in `//` or `///` comments; every other sentence that speaks of locking fails.
TEST(LockWordsTest, TheWordsAreReadAsAMaintainerWritesThem) {
    struct Row {
        const char* operation;
        const char* words;
        bool wrong;
    };
    const char* const takes = "KXMMSessionLock lock(*this); return 0;";
    const char* const offCentral = "KXMMExchange ex(*this, A, B, kShortCut.locked()); return ex.run();";
    const char* const onCentral =
        "KXMMExchange ex(*this, A, B, isCentralServer() ? kLocked : kStandard); return ex.run();";
    const char* const releaseAfterRefusal =
        "if (flag) { return -1; } KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); return ow.send();";
    const Row rows[] = {
        {takes, "It takes the session lock.", false},
        {takes, "Looks the path up; takes the session lock.", false},
        {takes, "Takes the session lock around its exchange.", true},  // words after it: a sentence of their own
        {takes, "Takes the session lock, so call it without holding it.", true},
        {takes, "/ Takes the session lock.", false},  // a `///` comment
        {takes, "/** Takes the session lock. */", false},
        {takes, "/** @note Takes the session lock. */", false},
        {takes, "/ \\note It takes the session lock.", false},
        {takes, "/** What it does. */", true},
        {takes, "Takes the session lock when the flag is set.", true},
        {takes, "Unlike isKXMAAlive, which takes the session lock, this one does too.", true},
        {takes, "It takes the session lock unless the flag is set.", true},
        {offCentral, "Takes the session lock only on a central server.", true},
        {offCentral, "Takes the session lock unless on a central server.", true},  // one spelling: "except on"
        {offCentral, "It takes the session lock, except on a central server.", false},
        // A caller's lock released on every path, or the words fail.
        {releaseAfterRefusal, "Releases the session lock its caller took. It does so whether or not it sends.", true},
        {"KXMMOneWay ow(*this, N, flag ? SessionLock::ReleaseOnly : SessionLock::None); return ow.send();",
         "Releases the session lock its caller took. It does so whether or not it sends.", true},
        {"KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); if (flag) { return -1; } return ow.send();",
         "Releases the session lock its caller took. It does so whether or not it sends.", false},
        {"if (flag) { getMLMMsgInstance()->unLockSession(); return -1; } return releaseByHand(*this);",
         "Releases the session lock its caller took.", false},
        {"if (flag) { return releaseByHand(*this); } return releaseByHand(*this);",
         "It releases the session lock its caller took.", false},
        // Any other sentence or clause that names the session lock fails, whatever the operation does: it
        // would claim nothing.
        {"return 0;", "Releases the session lock.", true},
        {"return 0;", "Takes and releases the session lock.", true},
        {"return 0;", "Always takes the session lock.", true},
        {"return 0;", "This call takes the session lock.", true},
        {"return 0;", "Looks the path up; the session lock is not taken.", true},
        {"return 0;", "Looks the path up. The session's lock stays with its caller.", true},
        // A condition of the central server is one of its two sentences: a negation is not read away.
        {onCentral, "Takes the session lock when not on a central server.", true},
        {offCentral, "Takes the session lock when not on a central server.", true},
        {offCentral, "Takes the session lock when on a central server.", true},
        {onCentral, "Takes the session lock if on a central server.", true},
        {onCentral, "Takes the session lock only on a central server.", false},
        {"if (flag) { KXMMSessionLock lock(*this); } return 0;", "Takes the session lock if the flag is set.", true},
        // A take told twice, otherwise the second time; words beside the sentences are free.
        {offCentral, "Takes the session lock. Takes the session lock, except on a central server.", true},
        {offCentral, "Takes the session lock, except on a central server. A central server answers it itself.", false},
        // A sentence that speaks of locking in any form, not of the session lock by name, is read too.
        {"return 0;", "Locks the session.", true},
        {"return 0;", "Takes the lock.", true},
        {"return 0;", "Called with the caller's lock held.", true},
        {"return 0;", "Leaves the session unlocked.", true},
        {"return 0;", "Never calls lockSession().", true},  // a word of a name
        {takes, "Takes the session lock; locking twice waits for ever.", true},
        {"return 0;", "Blocks until the clock moves.", false},
        // A mutex, by that word or a standard holder of one, is another lock, spoken of freely, unless the
        // sentence names the session lock too.
        {"return 0;", "Locks cacheMutex around the copy.", false},
        {"return 0;", "Holds its std::lock_guard while it copies.", false},
        {takes, "Takes the session lock, then the cache's mutex.", true},
        // Typographic apostrophes and quotes, no-break and other spaces of Unicode are read as their plain
        // forms, a space of no width as none; a form of "lock" with a letter of another script is refused.
        {takes, "Takes the session\u00A0lock.", false},
        {"return 0;", "Takes the session\u00A0lock.", true},
        {"return 0;", "Takes the session\u2019s lock.", true},
        {takes, "It\u2003takes the session\u202Flock.", false},
        {"return 0;", "Takes the session lo\u200Bck.", true},
        {"return 0;", "Takes the session l\u043Eck.", true},
        {"return 0;", "Takes the session \uFF4C\uFF4F\uFF43\uFF4B.", true},  // letters of full width
        {"return 0;", "Sends the na\u00EFve flag to the caf\u00E9.", false},
        {takes, "Doesn\u2019t wait: \u201Cquick\u201D; takes the session lock.", false},
        // Words that blank lines keep apart from the declaration are its words too: one of the sentences there
        // fails, since only words directly above claim.
        {"return 0;", "Takes the session lock.\n", true},
        {takes, "Takes the session lock.\n", true},
        {takes, "Takes the session lock.\n\nLooks the path up.", true},
        {"return 0;", "Locks the session.\n\nLooks the path up.", true},
        {takes, "Looks the path up.\n\nTakes the session lock.", false},
    };
    expectVerdicts(
        rows, [](const Row& row) { return row.operation + std::string(" | ") + row.words; },
        [](Areas& areas, const Row& row) { return areas.addRow(row.operation, row.words); });
}

// Which comments are a declaration's words, as the front end hands them over (nearest last, the last the one
// it attaches): those above it up to the previous declaration or code, apart where a blank line stands
// between, read as plain text.
TEST(LockWordsTest, TheWordsAreTheCommentsAboveTheDeclarationUpToTheCodeBeforeIt) {
    using lockwords::Comment;
    struct Case {
        const char* label;
        std::vector<Comment> comments;
        const char* above;
        const char* apart;
    };
    const Case cases[] = {
        {"directly above", {{"Takes the session lock.", "    ", "\n    "}}, "Takes the session lock.", ""},
        {"a blank line between", {{"Takes the session lock.", "    ", "\n\n    "}}, "", "Takes the session lock."},
        {"a line of a no-break space between", {{"Takes it.", "    ", "\n    \u00A0\n    "}}, "", "Takes it."},
        {"after code on its line: that code's", {{"-1 on failure", "    int count();  ", "\n    "}}, "", ""},
        {"a comment before, blank lines between",
         {{"Looks it up.", "    ", "\n\n"}, {"Takes the session lock.", "    ", "\n    "}},
         "Takes the session lock.",
         "Looks it up."},
        {"a comment before the previous code",
         {{"Looks it up.", "    ", "\n    int count();\n\n    "}, {"Takes it.", "    ", "\n    "}},
         "Takes it.",
         ""},
        {"a comment before, after code on its line",
         {{"-1 on failure", "    int count();  ", "\n\n    "}, {"Takes it.", "    ", "\n    "}},
         "Takes it.",
         ""},
        {"headings and commands left out, spaces of Unicode plain",
         {{"---- the group ----\n@note Takes\u00A0the\u2003session lock.", "", "\n"}},
         "Takes the session lock.",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const lockwords::Words words = lockwords::wordsOf(c.comments);
        EXPECT_EQ(words.above, c.above);
        EXPECT_EQ(words.apart, c.apart);
    }
}

// The lock value is read by the names of its enumerators: with each given another number in its declaration,
// every verdict stays as it was.
TEST(LockWordsTest, TheLockValueIsReadByItsEnumeratorsNames) {
    std::ifstream in(KXMM_SOURCE_ROOT "/session/KXMMExchangeOptions.h");
    std::string options((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [name, moved] : {std::pair{"    None,", "    None = 2,"}, std::pair{"    Take,", "    Take = 0,"},
                                      std::pair{"    ReleaseOnly,", "    ReleaseOnly = 1,"}}) {
        const size_t at = options.find(name, options.find("enum class SessionLock {"));
        ASSERT_NE(at, std::string::npos) << name;
        options.replace(at, std::string(name).size(), moved);
    }
    // Each value through each form that is given one, with its own words and with the next value's.
    const char* const forms[] = {"KXMMExchange ex(*this, A, B, kStandard.locked(SessionLock::$)); return ex.run();",
                                 "KXMMOneWay ow(*this, N, SessionLock::$); return ow.send();",
                                 "KXMMSessionLock lock(getMLMMsgInstance(), SessionLock::$); return 0;"};
    const std::pair<std::string, std::string> values[] = {
        {"None", ""},
        {"Take", "Takes the session lock."},
        {"ReleaseOnly", "Releases the session lock its caller took."}};
    struct Row {
        std::string operation, words;
        bool wrong;
    };
    std::vector<Row> rows;
    for (const std::string form : forms) {
        const size_t at = form.find('$');
        for (size_t v = 0; v < std::size(values); ++v) {
            const std::string operation = form.substr(0, at) + values[v].first + form.substr(at + 1);
            rows.push_back({operation, values[v].second, false});
            rows.push_back({operation, values[(v + 1) % std::size(values)].second, true});
        }
    }
    rows.push_back({"KXMMExchange ex(*this, A, B, kShortCut.locked()); return ex.run();",
                    "Takes the session lock, except on a central server.", false});
    expectVerdicts(
        rows, [](const Row& row) { return row.operation + std::string(" | ") + row.words; },
        [](Areas& areas, const Row& row) { return areas.addRow(row.operation, row.words); },
        {{"session/KXMMExchangeOptions.h", options}});
}

// A failure says which sentence to write, words that a blank line keeps apart from the declaration are
// told as not directly above it, words speaking of a lock otherwise than the sentences are quoted as read,
// and a callable the reading cannot follow into the system's headers is told how to write.
TEST(LockWordsTest, AFailureSaysWhichWordsToWrite) {
    Areas areas;
    const size_t missing = areas.addRow("KXMMSessionLock lock(*this); return 0;", "");
    const size_t apart = areas.add(
        "class W : public KXMMbase {\npublic:\n    W();\n    // Takes the session lock.\n\n    int op();\n};\n",
        "W::W() : KXMMbase(4) {}\nint W::op() {\n    KXMMSessionLock lock(*this);\n    return 0;\n}\n");
    // What it advises is true of every path: a path the central server's test sends away is that case, not
    // a refusal; a take before a release of the lock its caller holds is no sentence at all.
    struct Advice {
        const char* operation;
        const char* said;
        size_t area = 0;
    };
    Advice advised[] = {
        {"if (isCentralServer()) { return 0; } return other();",
         "write \"Takes the session lock, except on a central server.\""},
        {"const bool central = isCentralServer(); if (central) { return 0; } return other();",
         "write \"Takes the session lock, except on a central server.\""},
        {"KXMMSessionLock lock(*this); return releaseByHand(*this);", "a second take of the session lock"},
        {"if (flag) { return other(); } return plain();",
         "on a condition other than the central server's, which none of the sentences says; write one of "
         "CONTRIBUTING's sentences once it takes the session lock on every path that sends, or by the central "
         "server's test alone, directly above its declaration"},
    };
    for (Advice& a : advised) {
        a.area = areas.addRow(a.operation, "");
    }
    const size_t unread = areas.addRow("KXMMSessionLock lock(*this); return 0;", "Always takes the session lock.");
    // The platform's lock for a lock of the area's own; a class template's member no use instantiates.
    const size_t platform =
        areas.addRow("static MDLock counter; (void)counter.set(~0u); counter.unset(); return 0;", "");
    const size_t uncalled = areas.addRow(
        "Pair$$<int> p; return p.first(*this);", "Takes the session lock.", "",
        "template <class X>\nstruct Pair$$ {\n    // Takes the session lock.\n    int first(KXMMbase& api) {\n"
        "        KXMMSessionLock lock(api);\n        return 0;\n    }\n    // Takes the session lock.\n"
        "    int second(KXMMbase& api) {\n        KXMMSessionLock lock(api);\n        return 0;\n    }\n};\n");
    const size_t typographic = areas.addRow("KXMMSessionLock lock(*this); return 0;", "Takes the session\u2019s lock.");
    const size_t algorithm = areas.addRow(
        "const int ids[] = {1, 2}; std::for_each(ids, ids + 2, [&](int) { KXMMSessionLock l(*this); }); return 0;",
        "Takes the session lock.");
    areas.read();
    for (const Advice& a : advised) {
        SCOPED_TRACE(a.operation);
        const std::string lines = joined(areas.of(a.area));
        EXPECT_NE(lines.find(a.said), std::string::npos) << lines;
        EXPECT_EQ(lines.find("write \"Takes the session lock.\""), std::string::npos) << lines;
    }
    const std::vector<std::string> none = areas.of(missing);
    ASSERT_EQ(none.size(), 1u) << joined(none);
    EXPECT_NE(none[0].find("write \"Takes the session lock.\" directly above its declaration"), std::string::npos)
        << none[0];
    EXPECT_NE(none[0].find("the scope lock at area/row0.cpp:"), std::string::npos) << "the path to the take";
    EXPECT_EQ(none[0].find("no words directly above"), std::string::npos) << none[0];
    const std::vector<std::string> wrong = areas.of(apart);
    ASSERT_EQ(wrong.size(), 1u) << joined(wrong);
    EXPECT_NE(wrong[0].find("\"Takes the session lock\" stand apart from it, a blank line between; write \"Takes "
                            "the session lock.\" directly above its declaration"),
              std::string::npos)
        << wrong[0];
    // Words that speak of a lock in none of the sentences, quoted as read: the sentence to write instead.
    for (const auto& [area, quoted] : {std::pair{unread, "\"Always takes the session lock\""},
                                       std::pair{typographic, "\"Takes the session's lock\""}}) {
        const std::vector<std::string> misspoken = areas.of(area);
        ASSERT_EQ(misspoken.size(), 1u) << joined(misspoken);
        EXPECT_NE(misspoken[0].find(std::string(quoted) + " speak of a lock in none of the sentences"),
                  std::string::npos)
            << misspoken[0];
        EXPECT_NE(misspoken[0].find("write \"Takes the session lock.\" directly above its declaration"),
                  std::string::npos)
            << misspoken[0];
    }
    const std::vector<std::string> own = areas.of(platform);
    ASSERT_FALSE(own.empty());
    for (const std::string& line : own) {
        EXPECT_NE(line.find("a lock of its own is a `std::mutex`"), std::string::npos) << line;
    }
    const std::vector<std::string> idle = areas.of(uncalled);
    ASSERT_EQ(idle.size(), 1u) << joined(idle);
    EXPECT_NE(idle[0].find("Pair" + std::to_string(uncalled) +
                           "<int>::second: a member of an instantiated class "
                           "template that nothing calls"),
              std::string::npos)
        << idle[0];
    // A callable handed to the system's headers: one line, the way to write it.
    const std::vector<std::string> handed = areas.of(algorithm);
    ASSERT_EQ(handed.size(), 1u) << joined(handed);
    EXPECT_NE(handed[0].find("handed to `std::for_each` of the system's headers"), std::string::npos) << handed[0];
    EXPECT_NE(handed[0].find("call it in a range-for"), std::string::npos) << handed[0];
}

// The session's own take and release are operations a caller reaches like any other: their words say the
// one what it takes, the other what it releases, and words that say otherwise, or nothing, fail.
TEST(LockWordsTest, TheSessionsOwnTakeAndReleaseHaveTheirWords) {
    std::ifstream in(KXMM_SOURCE_ROOT "/session/MLMmsg.h");
    std::string session((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* declaration;
        const char* words;  // in place of its own
    } rows[] = {{"    void lockSession();\n", ""}, {"    void unLockSession();\n", "    // Takes the session lock.\n"}};
    for (const auto& row : rows) {
        const size_t at = session.find(row.declaration);
        ASSERT_NE(at, std::string::npos) << row.declaration;
        const size_t words = session.rfind(";\n", at) + 2;  // the comment between the member before and it
        session.replace(words, at - words, row.words);
    }
    const lockwords::Reading reading =
        lockwords::readFolders(KXMM_SOURCE_ROOT, {"session"}, {{"session/MLMmsg.h", session}}, lockwords::buildFlags());
    ASSERT_TRUE(reading.errors.empty()) << joined(reading.errors);
    const std::string lines = joined(reading.disagreements);
    EXPECT_NE(lines.find("MLMMessageInstance::lockSession: takes the session lock"), std::string::npos) << lines;
    EXPECT_NE(lines.find("write \"Takes the session lock.\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("MLMMessageInstance::unLockSession: its words say it takes the session lock"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("write \"Releases the session lock its caller took.\""), std::string::npos) << lines;
    // Each at its declaration (the session's helper templates, which nothing here instantiates, fail too).
    for (const std::string& line : reading.disagreements) {
        if (line.find("MLMMessageInstance::") != std::string::npos) {
            EXPECT_EQ(line.rfind("session/MLMmsg.h:", 0), 0u) << line;
        }
    }
}

// A comment after a declaration on its line is that declaration's words, as a person reads it, and not the
// next one's.
TEST(LockWordsTest, ACommentAfterADeclarationOnItsLineIsItsOwn) {
    Areas areas;
    const size_t n = areas.add(R"(
class W : public KXMMbase {
public:
    W();
    int first();  // Takes the session lock.
    int second();
    [[nodiscard]] int third() const;  // Takes the session lock.
    int fourth() { return 0; }  // Takes the session lock.
};
)",
                               "W::W() : KXMMbase(4) {}\nint W::first() { return 0; }\nint W::second() { return 0; }\n"
                               "int W::third() const { return 0; }\n");
    areas.read();
    const std::string wrong = joined(areas.of(n));
    for (const char* name : {"W::first", "W::third", "W::fourth"}) {
        EXPECT_NE(wrong.find(std::string(name) + ": its words say it takes the session lock, which it does not"),
                  std::string::npos)
            << name << "\n"
            << wrong;
    }
    EXPECT_EQ(wrong.find("W::second"), std::string::npos) << wrong;
}

// A failure names the public operation, never only the helper that takes the lock or that the reading
// cannot follow: every public operation that reaches a place it cannot read is named with it.
TEST(LockWordsTest, AFailureNamesEveryPublicOperationThatReachesIt) {
    Areas areas;
    const size_t n = areas.add(R"(
class V : public KXMMbase {
public:
    V();
    int first();
    int second();
    // Takes the session lock.
    int third();

private:
    int unreadable();
};
)",
                               R"(
V::V() : KXMMbase(4) {}
int V::unreadable() {
    ExchangeOptions mine[] = {kLocked};
    KXMMExchange ex(*this, A, B, mine[0]);
    return ex.run();
}
int V::first() { return unreadable(); }
int V::second() { return unreadable(); }
int V::third() {
    KXMMSessionLock lock(*this);
    return 0;
}
)");
    areas.read();
    const std::vector<std::string> wrong = areas.of(n);
    ASSERT_FALSE(wrong.empty());
    EXPECT_NE(joined(wrong).find("`mine[0]` at area/row0.cpp:7"), std::string::npos) << joined(wrong);
    for (const std::string& line : wrong) {
        EXPECT_NE(line.find("V::first"), std::string::npos) << line;
        EXPECT_NE(line.find("V::second"), std::string::npos) << line;
        EXPECT_EQ(line.find("V::third"), std::string::npos) << line;
    }
}

}  // namespace
