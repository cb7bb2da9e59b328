// The words above each public operation of the object folders tell a caller what it does with the
// session lock: "takes the session lock" (called without holding it: the lock is not recursive),
// "releases the session lock its caller took" (called holding it, not released again), or neither
// (called holding it where threads share the session). These tests keep the words true to the code.

#include <gtest/gtest.h>

#include <algorithm>

#include "session/tests/LockWords.h"

namespace {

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
    lockwords::Analysis analysis = lockwords::analysisOfLibrary(KXMM_SOURCE_ROOT);
    // The reading found the operations: a broken reading would pass with nothing to check.
    size_t takes = 0;
    size_t releases = 0;
    for (const lockwords::Declaration& d : analysis.declarations()) {
        if (lockwords::isShape(d.path) || d.deletedOrDefaulted) {
            continue;
        }
        bool found = false;
        const lockwords::LockUse use = analysis.useOf(d, found);
        takes += use.takesSome ? 1 : 0;
        releases += use.releases ? 1 : 0;
    }
    EXPECT_GT(takes, 100u);
    EXPECT_GT(releases, 0u);
    const std::vector<std::string> wrong = analysis.disagreements();
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " declarations disagree with their code:\n" << joined(wrong);
}

// Shapes as the session declares them (their defaults are read from here), and two helpers of the session
// that take and release the lock by hand.
const char* const kShapes = R"(
enum class SessionLock { None, Take, ReleaseOnly };
struct ExchangeOptions {
    SessionLock lock = SessionLock::None;
    bool shortCut = false;
    bool stampLater = false;
    constexpr ExchangeOptions locked(SessionLock how = SessionLock::Take) const { return *this; }
    constexpr ExchangeOptions stampingLater() const { return *this; }
};
inline constexpr ExchangeOptions kStandard{};
inline constexpr ExchangeOptions kLocked{.lock = SessionLock::Take};
inline constexpr ExchangeOptions kShortCut{.shortCut = true};
template <class Req, class Resp>
class KXMMExchange {
public:
    KXMMExchange(KXMMbase& api, MMMessage<Req> q, MMMessage<Resp> r, ExchangeOptions options = kStandard) {}
    int run() { return 0; }
};
template <class Rec>
class KXMMOneWay {
public:
    KXMMOneWay(KXMMbase& api, MMMessage<Rec> type, SessionLock lock = SessionLock::Take) {}
    int send() { return 0; }
};
[[nodiscard]] int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock = SessionLock::Take);
int byHand(KXMMbase& api);
int releaseByHand(KXMMbase& api);
)";
const char* const kShapeSources = R"(
int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock) {
    const KXMMSessionLock held(api.getMLMMsgInstance(), lock);
    return api.getMLMMsgInstance()->send(message);
}
int byHand(KXMMbase& api) {
    api.getMLMMsgInstance()->lockSession();
    const int sent = api.getMLMMsgInstance()->send(0);
    api.getMLMMsgInstance()->unLockSession();
    return sent;
}
int releaseByHand(KXMMbase& api) {
    const int sent = api.getMLMMsgInstance()->send(0);
    api.getMLMMsgInstance()->unLockSession();
    return sent;
}
)";

// An area of the library: class T, whose public `op()` each row writes with the words above it, beside
// another class U it holds, an option set of its own, helpers in a namespace, two overloads, and an
// operation that calls every helper (a helper with a use of the lock that nothing calls fails).
std::string areaHeader(const std::string& words, const std::string& more) {
    return more + std::string(R"(
inline constexpr ExchangeOptions kMine = kShortCut.locked();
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
    // What it does.
)") + (words.empty() ? "" : "    //" + std::string(words[0] == '/' ? "" : " ") + words + "\n") +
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
};
)";
}

std::string areaSource(const std::string& operation, const std::string& before) {
    return std::string(R"(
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
U::U() {}
U makeU() { return U(); }
int U::locked() {
    KXMMExchange ex(*this, A, B, kLocked);
    return ex.run();
}
int U::plain() {
    KXMMExchange ex(*this, A, B);
    return ex.run();
}
int T::other() {
    KXMMExchange ex(*this, A, B, kLocked);
    return ex.run();
}
int T::plain() { return m_u.plain(); }
int T::pick(int id) {
    KXMMExchange ex(*this, A, B);
    return ex.run();
}
int T::pick(const char* name) {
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

// The disagreements the reading finds in a header and a source of an area, area/<name>.h and .cpp, beside
// the shapes.
std::vector<std::string> disagreementsOf(const std::string& name, const std::string& header,
                                         const std::string& source) {
    lockwords::Analysis analysis;
    analysis.add("session/Shapes.h", kShapes);
    analysis.add("session/Shapes.cpp", kShapeSources);
    analysis.add("area/" + name + ".h", header);
    analysis.add("area/" + name + ".cpp", source);
    analysis.parse();
    return analysis.disagreements();
}

// The disagreements the reading finds in area T with this operation and these words.
std::vector<std::string> readArea(const std::string& operation, const std::string& words,
                                  const std::string& before = "", const std::string& header = "") {
    return disagreementsOf("T", areaHeader(words, header), areaSource(operation, before));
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
        {"getMLMMsgInstance()->lockSession(); const int r = plain(); getMLMMsgInstance()->unLockSession(); return r;",
         "Takes the session lock.", false},
        {"getMLMMsgInstance()->unLockSession(); return 0;", "", true},
        // A named option set of the area's own, and the two-argument scope lock.
        {"KXMMExchange ex(*this, A, B, kMine); return ex.run();", "Takes the session lock.", true},
        {"KXMMExchange ex(*this, A, B, kMine); return ex.run();", "Takes the session lock, except on a central server.",
         false},
        {"KXMMSessionLock lock(getMLMMsgInstance(), SessionLock::Take); return 0;", "Takes the session lock.", false},
        {"KXMMSessionLock lock(getMLMMsgInstance(), SessionLock::None); return 0;", "", false},
        {"std::optional<KXMMSessionLock> lock; (void)plain(); lock.emplace(*this); return 0;",
         "Takes the session lock.", false},
        {"std::optional<KXMMSessionLock> lock; if (flag) { lock.emplace(*this); } return 0;", "Takes the session lock.",
         true},
        // Overloads of one arity, told apart by what the call passes.
        {"return pick(7);", "", false},
        {"return pick(\"name\");", "", true},
        {"return pick(\"name\");", "Takes the session lock.", false},
        {"const char* name = nullptr; return pick(name);", "Takes the session lock.", false},
        // A take on some paths only: its words say when; both arms of an if, or a refusal first, are every path.
        {"if (flag) { KXMMSessionLock lock(*this); } return 0;", "Takes the session lock.", true},
        {"if (flag) { KXMMSessionLock lock(*this); } return 0;", "Takes the session lock when the flag is set.", false},
        {"KXMMSessionLock lock(getMLMMsgInstance(), flag ? SessionLock::Take : SessionLock::None); return 0;",
         "Takes the session lock.", true},
        {"KXMMExchange ex(*this, A, B, flag ? kLocked : kStandard); return ex.run();",
         "Takes the session lock when the flag is set.", false},
        {"return flag && other() == 0 ? 0 : -1;", "Takes the session lock.", true},
        {"for (int i = 0; i < 2; ++i) { (void)other(); } return 0;", "Takes the session lock.", true},
        {"if (flag) { return other(); } return other();", "Takes the session lock.", false},
        {"if (flag) { return -1; } return other();", "Takes the session lock.", false},
        {"return other();", "Takes the session lock when the flag is set.", true},
        {"auto step = [&] { return other(); }; if (flag) { (void)step(); } return 0;", "Takes the session lock.", true},
        {"auto step = [&] { return other(); }; return step();", "Takes the session lock.", false},
        {"return flag ? other() : -1;", "Takes the session lock.", false},
        {"return [&] { return other(); }();", "Takes the session lock.", false},
        // Words inside another sentence claim nothing.
        {"return xmlSend(*this, m, SessionLock::None);",
         "Unlike isKXMAAlive, which takes the session lock, this sends without it.", false},
        {"return other();", "Unlike isKXMAAlive, which takes the session lock, this sends without it.", true},
        // What it cannot follow fails, whatever the words say.
        {"ExchangeOptions o = kStandard; o.lock = SessionLock::Take; KXMMExchange ex(*this, A, B, o); return ex.run();",
         "Takes the session lock.", true},
        {"const ExchangeOptions o = kLocked; KXMMExchange ex(*this, A, B, o); return ex.run();",
         "Takes the session lock.", true},
        {"SessionLock how = SessionLock::Take; KXMMOneWay ow(*this, N, how); return ow.send();",
         "Takes the session lock.", true},
        {"KXMMExchange ex(*this, A, B, kStandard.unlocked()); return ex.run();", "", true},
        {"const auto lock = KXMMSessionLock(*this); return 0;", "Takes the session lock.", true},
        {"std::unique_ptr<KXMMSessionLock> lock; lock.reset(new KXMMSessionLock(*this)); return 0;",
         "Takes the session lock.", true},
        {"auto u = makeU(); return u.locked();", "Takes the session lock.", true},
        {"return pick(lookUp());", "Takes the session lock.", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.operation) + " | " + row.words);
        const std::vector<std::string> wrong = readArea(row.operation, row.words);
        EXPECT_EQ(!wrong.empty(), row.wrong) << joined(wrong);
    }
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
    const char* const guarded =
        "struct Guarded {\n    explicit Guarded(KXMMbase& api) : m_api(api) {}\n    ~Guarded() { KXMMSessionLock "
        "lock(m_api); }\n"
        "    KXMMbase& m_api;\n};\nextern \"C\" int cEntry(KXMMbase* api) {\n    Guarded g(*api);\n    return 0;\n}";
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
        {"a constructor's member initialiser", "Init i(*this); return 0;", "", true, init},
        {"a constructor's member initialiser, words right", "Init i(*this); return 0;", "Takes the session lock.",
         false, init},
        {"a braced member initialiser", "Braced b(*this, 1); return 0;", "", true, braced},
        {"a braced member initialiser, the other constructor", "Braced b(*this, \"x\"); return 0;", "", false, braced},
        {"a take in a macro", "TAKE(*this); return 0;", "", true, "#define TAKE(api) KXMMSessionLock lock(api)"},
        {"a take under #ifdef", "\n#ifdef FEATURE\n    KXMMSessionLock lock(*this);\n#endif\n    return 0;",
         "Takes the session lock.", true, ""},
        {"a lambda at namespace scope", "return lockedStep(*this);", "", true,
         "auto lockedStep = [](KXMMbase& api) {\n    KXMMSessionLock lock(api);\n    return 0;\n};"},
        {"one class's named options", "KXMMExchange ex(*this, A, B, A1::kMode); return ex.run();",
         "Takes the session lock.", false, twoModes},
        {"one class's named options, words wrong", "KXMMExchange ex(*this, A, B, A1::kMode); return ex.run();", "",
         true, twoModes},
        {"the other class's named options", "KXMMExchange ex(*this, A, B, A2::kMode); return ex.run();", "", false,
         twoModes},
        {"another name of an exchange", "Ex ex(*this, A, B, kLocked); return ex.run();", "", true,
         "using Ex = KXMMExchange<Q, R>;"},
        {"another name of an exchange, words right", "Ex ex(*this, A, B, kLocked); return ex.run();",
         "Takes the session lock.", false, "using Ex = KXMMExchange<Q, R>;"},
        {"a function of C linkage making an object whose destructor takes", "return 0;", "", true, guarded,
         "// What it does.\nextern \"C\" int cEntry(KXMMbase* api);\n"},
        {"a function of C linkage, words right", "return 0;", "", false,
         "struct Guarded {\n    explicit Guarded(KXMMbase& api) : m_api(api) {}\n    ~Guarded() { KXMMSessionLock "
         "lock(m_api); }\n"
         "    KXMMbase& m_api;\n};\nextern \"C\" int cEntry(KXMMbase* api) {\n    Guarded g(*api);\n    return 0;\n}",
         "// Takes the session lock.\nextern \"C\" int cEntry(KXMMbase* api);\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.form) + ": " + row.operation + " | " + row.words);
        const std::vector<std::string> wrong = readArea(row.operation, row.words, row.before, row.header);
        EXPECT_EQ(!wrong.empty(), row.wrong) << joined(wrong);
    }
}

// The words a maintainer writes: a claim is a sentence, or a clause after ";", whose subject is the
// operation, in `//` or `///` comments; it is conditional only with a condition word after it.
TEST(LockWordsTest, TheWordsAreReadAsAMaintainerWritesThem) {
    struct Row {
        const char* operation;
        const char* words;
        bool wrong;
    };
    const char* const takes = "KXMMSessionLock lock(*this); return 0;";
    const char* const offCentral = "KXMMExchange ex(*this, A, B, kShortCut.locked()); return ex.run();";
    const char* const releaseAfterRefusal =
        "if (flag) { return -1; } KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); return ow.send();";
    const Row rows[] = {
        {takes, "It takes the session lock.", false},
        {takes, "Looks the path up; takes the session lock.", false},
        {takes, "Takes the session lock around its exchange.", false},
        {takes, "Takes the session lock, so call it without holding it.", false},
        {takes, "/ Takes the session lock.", false},  // a `///` comment
        {takes, "Takes the session lock when the flag is set.", true},
        {takes, "Unlike isKXMAAlive, which takes the session lock, this one does too.", true},
        {takes, "It takes the session lock unless the flag is set.", true},
        {offCentral, "Takes the session lock only on a central server.", true},
        {offCentral, "Takes the session lock unless on a central server.", false},
        {offCentral, "It takes the session lock, except on a central server.", false},
        // A caller's lock released on every path, or the words fail.
        {releaseAfterRefusal, "Releases the session lock its caller took, once, whether or not it sends.", true},
        {"KXMMOneWay ow(*this, N, flag ? SessionLock::ReleaseOnly : SessionLock::None); return ow.send();",
         "Releases the session lock its caller took, once, whether or not it sends.", true},
        {"KXMMOneWay ow(*this, N, SessionLock::ReleaseOnly); if (flag) { return -1; } return ow.send();",
         "Releases the session lock its caller took, once, whether or not it sends.", false},
        {"if (flag) { getMLMMsgInstance()->unLockSession(); return -1; } return releaseByHand(*this);",
         "Releases the session lock its caller took.", false},
        {"if (flag) { return releaseByHand(*this); } return releaseByHand(*this);",
         "It releases the session lock its caller took.", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.operation) + " | " + row.words);
        const std::vector<std::string> wrong = readArea(row.operation, row.words);
        EXPECT_EQ(!wrong.empty(), row.wrong) << joined(wrong);
    }
}

// A failure says which sentence to write, and words that a blank line or a heading keeps apart from the
// declaration are told as none directly above it.
TEST(LockWordsTest, AFailureSaysWhichWordsToWrite) {
    const std::vector<std::string> missing = readArea("KXMMSessionLock lock(*this); return 0;", "");
    ASSERT_EQ(missing.size(), 1u) << joined(missing);
    EXPECT_NE(missing[0].find("write \"Takes the session lock.\" directly above its declaration"), std::string::npos)
        << missing[0];
    EXPECT_EQ(missing[0].find("no words directly above"), std::string::npos) << missing[0];

    const std::vector<std::string> wrong = disagreementsOf(
        "W", "class W : public KXMMbase {\npublic:\n    // Takes the session lock.\n\n    int op();\n};\n",
        "int W::op() {\n    KXMMSessionLock lock(*this);\n    return 0;\n}\n");
    ASSERT_EQ(wrong.size(), 1u) << joined(wrong);
    EXPECT_NE(wrong[0].find("no words directly above"), std::string::npos) << wrong[0];
}

// A failure names the public operation, never only the helper that takes the lock or that the reading
// cannot follow: every public operation that reaches a place it cannot read is named with it.
TEST(LockWordsTest, AFailureNamesEveryPublicOperationThatReachesIt) {
    const std::vector<std::string> wrong = disagreementsOf("V", R"(
class V : public KXMMbase {
public:
    int first();
    int second();
    // Takes the session lock.
    int third();

private:
    int unreadable();
};
)",
                                                           R"(
int V::unreadable() {
    ExchangeOptions mine = kLocked;
    KXMMExchange ex(*this, A, B, mine);
    return ex.run();
}
int V::first() { return unreadable(); }
int V::second() { return unreadable(); }
int V::third() {
    KXMMSessionLock lock(*this);
    return 0;
}
)");
    ASSERT_FALSE(wrong.empty());
    EXPECT_NE(joined(wrong).find("`mine` at area/V.cpp:4"), std::string::npos) << joined(wrong);
    for (const std::string& line : wrong) {
        EXPECT_NE(line.find("V::first"), std::string::npos) << line;
        EXPECT_NE(line.find("V::second"), std::string::npos) << line;
        EXPECT_EQ(line.find("V::third"), std::string::npos) << line;
    }
}

}  // namespace
