#pragma once
// The reader's own declarations, shared by its passes (LockWords.h tells the model): the session's names it
// knows, the state a path carries, and the reader with its passes, each defined in the file named for it.

#include <clang/AST/ASTContext.h>
#include <clang/AST/ParentMap.h>
#include <clang/Analysis/CFG.h>
#include <clang/Analysis/ConstructionContext.h>
#include <clang/Basic/SourceManager.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "session/tests/lockwords/LockWords.h"

namespace lockwords {

// Every name of session/ (and of the platform's lock) the reader knows by its spelling, and no other: a
// rename there is a rename here. The lock value's enumerators are found by these names in their
// declaration, never by their numbers.
struct SessionNames {
    const char* lockValue = "SessionLock";
    const char* enumerators[3] = {"None", "Take", "ReleaseOnly"};  // as the reader's codes 0, 1, 2 below
    const char* options = "ExchangeOptions";
    const char* xmlOptions = "XmlOptions";
    const char* lockField = "lock";  // the options' lock value and short cut
    const char* shortCutField = "shortCut";
    const char* scopeLock = "KXMMSessionLock";
    const char* oneWay = "KXMMOneWay";
    const char* exchange = "KXMMExchange";
    const char* xmlExchange = "KXMMXmlExchange";
    const char* exchangeStep = "exchange";  // the exchanges' steps that use the lock, and the send
    const char* copyingStep = "exchangeCopyingUnderLock";
    const char* xmlStep = "run";
    const char* sendStep = "send";
    const char* session = "MLMMessageInstance";
    const char* takeByHand = "lockSession";
    const char* releaseByHand = "unLockSession";
    // The session's transport: a path that calls one of these sent, whatever shape, if any, it is in.
    const char* transport[6] = {"GetInfoFromKXMLM",      "SendRequestToKXMLM",      "GetResponseFromKXMLM",
                                "SendXMLRequestToKXMLM", "GetXMLResponseFromKXMLM", "GetXMLInfoFromKXMLM"};
    const char* centralTest = "isCentralServer";
    const char* platformLock = "MDLock";
    const char* shapes = "session/";  // the folder of the shapes, and the API base in it, which is no shape
    const char* apiBase = "session/KXMMbase.";
    const char* apiClass = "KXMMbase";  // whose isCentralServer() is the central server's test
};
inline constexpr SessionNames kNames;

namespace reading {
using namespace clang;

// The session lock as a lock value gives it: SessionLock's enumerator, told by its name (kNames.enumerators,
// in this order).
enum class Lock : char { None, Take, ReleaseOnly };

// A lock value: the session lock as an exchange's options, a one-way send or a scope lock give it.
struct LockValue {
    Lock lock = Lock::None;
    bool shortCut = false;
    auto operator<=>(const LockValue&) const = default;
};

// The central server's condition a path or a value stands on: either, on a central server, or off one.
enum class Central : char { Any, On, Off };
// The values a lock may have, each with the central-server condition it has it on.
using Values = std::vector<std::pair<LockValue, Central>>;

// What a path did with the lock, in order; a take and the release that follows it become one event.
enum class Event : char {
    Take,          // a take still held
    TakeReleased,  // a take released again (an exchange's take around its send is one)
    Release,       // a release: of the path's own take (which becomes TakeReleased), else of its caller's lock
};

// A scope object that releases the lock when it ends (or when an exception leaves its scope).
enum class Releases : char {
    OwnTake,     // the take it made: a scope lock, an optional's emplaced one, an exchange copying under it
    CallersLock  // the lock its function's caller holds: a one-way send or a copy under the caller's lock
};
struct Holder {
    const void* object;  // its local, or the call that made it
    Releases releases;
    auto operator<=>(const Holder&) const = default;
};

// What one path has done with the lock so far.
struct Path {
    std::vector<Event> events;  // after a take, its release is folded in (see Event)
    Central central = Central::Any;
    std::vector<Holder> holders;     // the scope objects that will release, innermost last
    bool sent = false;               // it ran an exchange or a send (one the short cut answered included)
    bool exceptional = false;        // it leaves by an exception
    bool sentAwayByCentral = false;  // the central server's test decided its way last (no other condition since)
    // The lock values its locals and parameters have so far, assigned on the path, and the value each
    // exchange or send held by a local was built with. Left behind at the function's exit.
    std::map<const ValueDecl*, LockValue> lockValues;
    // For the report, not compared: paths that differ only in why are one.
    struct Why {
        std::string take, release;
        std::strong_ordering operator<=>(const Why&) const { return std::strong_ordering::equal; }
        bool operator==(const Why&) const { return true; }
    } why;
    auto operator<=>(const Path&) const = default;
    bool holds() const { return !events.empty() && events.back() == Event::Take; }
    // Sent nothing and touched no lock: it failed, or had nothing to do, before the lock. One the central
    // server's test sent away, on either side, is not a refusal but the case its words name; one another
    // condition (an argument's check) sent away after the test is.
    bool refusal() const { return events.empty() && !sent && (central == Central::Any || !sentAwayByCentral); }
    bool takes() const {
        return std::find_if(events.begin(), events.end(), [](Event e) { return e != Event::Release; }) != events.end();
    }
    size_t releasesOfCaller() const {
        return static_cast<size_t>(std::count(events.begin(), events.end(), Event::Release));
    }
};
// A place the reading cannot follow, or a path that is wrong whatever the words say.
struct Problem {
    std::string where;
    std::string what;
    auto operator<=>(const Problem&) const = default;
};

struct Summary {
    std::vector<Path> exits;
    std::set<Problem> problems;
    bool touches() const {
        return !problems.empty() ||
               std::any_of(exits.begin(), exits.end(), [](const Path& p) { return !p.events.empty(); });
    }
};

// A function's lock parameters bound to values, and the object's own value for a member of an exchange.
struct Context {
    std::map<const ParmVarDecl*, LockValue> bound;
    std::optional<LockValue> object;
    auto operator<=>(const Context&) const = default;
};
using Contexts = std::vector<std::pair<Context, Central>>;

// The front end's helpers every pass uses (Names.cpp): the session's types and functions told by their names.
const Expr* bare(const Expr* e);  // past parentheses, implicit casts, temporaries and default arguments
std::string recordName(QualType t);
std::string recordName(const FunctionDecl* f);
std::string nameOf(const FunctionDecl* f);
bool isLockType(QualType t);                 // SessionLock, or the exchanges' options
bool isLockObject(QualType t);               // a scope lock's or a one-way send's object
bool isOptionalLock(QualType t);             // a scope lock in a std::optional
bool isShapeObject(const std::string& cls);  // an exchange, an XML exchange or a one-way send
bool isTransport(const FunctionDecl* f);     // the session's member that sends or exchanges
bool isByHand(const FunctionDecl* f);        // the session's own take or release
bool givesLockValue(const FunctionDecl* f);  // an options modifier, a function of options
bool nothrow(const FunctionDecl* f);
// The local variable an object is built in, or null (a temporary, a member, a heap object, a static).
const VarDecl* variableOf(const ConstructionContext* cc);
// Whether a path on condition `have` may go where `want` holds; it then holds on the path.
bool meet(Central& have, Central want);

class Reader {
public:
    Reader(ASTContext& ctx, std::string root, std::vector<std::string> folders)
        : m_ctx(ctx), m_sm(ctx.getSourceManager()), m_root(std::move(root)), m_folders(std::move(folders)) {}

    void readAll(Reading& out);

private:
    // Places: paths under the root.
    std::string pathOf(SourceLocation loc) const {
        const std::string path = m_sm.getFilename(m_sm.getExpansionLoc(loc)).str();
        return path.rfind(m_root + "/", 0) == 0 ? path.substr(m_root.size() + 1) : path;
    }
    std::string place(SourceLocation loc) const {
        return pathOf(loc) + ":" + std::to_string(m_sm.getExpansionLineNumber(loc));
    }
    std::string textOf(const Stmt* s) const;  // its source, squeezed to one line
    // The library's folders: where its public operations are declared.
    bool inLibrary(const Decl* d) const {
        const std::string path = pathOf(d->getLocation());
        return std::any_of(m_folders.begin(), m_folders.end(),
                           [&](const std::string& f) { return path.rfind(f + "/", 0) == 0; });
    }
    // What the reading follows: whatever the project's files define, in the library's folders or not; only
    // what comes from the system's headers is outside.
    bool inProject(const Decl* d) const {
        const SourceLocation at = m_sm.getExpansionLoc(d->getLocation());
        return !m_sm.isInSystemHeader(at) && m_sm.getFilename(at).startswith(m_root + "/");
    }
    // The session's shapes: read for what their callers' arguments make them do, not operations of their
    // own (the API base, KXMMbase, is one of every API class's).
    bool inShape(const Decl* d) const {
        const std::string path = pathOf(d->getLocation());
        return path.rfind(kNames.shapes, 0) == 0 && path.rfind(kNames.apiBase, 0) != 0;
    }

    // The paths (Paths.cpp): a function's exits, walked over its CFG in a context, and every element on them.
    const Summary& summaryOf(const FunctionDecl* f, const Context& c);
    Summary walk(const FunctionDecl* f, const Context& c);
    struct Walk;
    void step(Walk& w, const CFGElement& el, const Path& in, std::vector<Path>& out);
    void call(Walk& w, const CallExpr* call, const Path& in, std::vector<Path>& out);
    void construct(Walk& w, const CXXConstructExpr* e, const ConstructionContext* cc, const Path& in,
                   std::vector<Path>& out);
    void destroy(Walk& w, const void* key, const CXXDestructorDecl* d, const Stmt* at, const Path& in,
                 std::vector<Path>& out);
    void callee(Walk& w, const FunctionDecl* f, const Context& c, const Stmt* at, const Path& in,
                std::vector<Path>& out);
    bool decidedByArguments(const Stmt* s) const;
    bool branch(const CFGBlock& b, unsigned succ, Path& p);
    void assign(Walk& w, const VarDecl* var, const Expr* value, const Stmt* at, const Path& in, std::vector<Path>& out);
    void checkLockWrites(const FunctionDecl* f, std::set<Problem>& problems);

    // The events (Events.cpp): the session's own forms, and an exception's way out.
    bool primitive(Walk& w, const CallExpr* call, const FunctionDecl* f, const Path& in, std::vector<Path>& out);
    void exchange(Walk& w, const LockValue& v, const Stmt* at, const std::string& form, const Path& in,
                  std::vector<Path>& out);
    void copyingUnderLock(Walk& w, const LockValue& v, const CXXMemberCallExpr* c, const Path& in,
                          std::vector<Path>& out);
    void apply(Walk& w, Path& p, Event ev, const Stmt* at, const std::string& why);
    Path unwound(Walk& w, Path p, const Stmt* at);
    void mayThrow(Walk& w, const FunctionDecl* f, const Stmt* at, const Path& in);
    void raise(Walk& w, const Path& in, const Stmt* at);

    // The values (Values.cpp).
    Values values(Walk& w, const Expr* e, const Stmt* at);
    std::optional<LockValue> constant(const Expr* e) const;
    Contexts contexts(Walk& w, const FunctionDecl* f, const CallExpr* call, const CXXConstructExpr* ctor);
    Values objectValue(Walk& w, const Expr* object, const Stmt* at, bool quiet = false);
    // The central server's test: whether `cond` is true on a central server, if it is the test.
    std::optional<bool> centralTest(const Expr* cond, int depth = 0, const CallExpr* via = nullptr);
    bool unchanged(const VarDecl* v);

    // What uses the lock, and what the reading cannot follow (Unfollowed.cpp).
    bool usesLock(const FunctionDecl* f);
    bool closureUsesLock(QualType t);
    void checkValues(const Stmt* body, std::set<Problem>& problems);
    const Expr* valueParent(const Expr* e, const Stmt*& parent);
    bool followedUse(const Expr* e, bool callable);
    bool virtualWithLock(const CXXMethodDecl* m);
    QualType objectWithLock(const FunctionDecl* f);

    // The operations and the verdict (Verdict.cpp); the comments about them (LockWords.cpp), which Words.cpp reads.
    void collectOperations(const DeclContext* dc, bool header);
    void addOperation(const FunctionDecl* f, const NamedDecl* named);
    void judge(const NamedDecl* named, const FunctionDecl* f, Reading& out);
    std::string nameOfOperation(const NamedDecl* named, const FunctionDecl* f) const;
    Words wordsOf(const Decl* d) const;

    ASTContext& m_ctx;
    SourceManager& m_sm;
    std::string m_root;
    std::vector<std::string> m_folders;
    std::map<std::pair<const FunctionDecl*, Context>, Summary> m_done;
    std::set<std::pair<const FunctionDecl*, Context>> m_inProgress;
    std::vector<std::pair<const FunctionDecl*, Context>> m_walking;  // innermost last
    // A function calling itself: the exits its call is taken to have, until a reading gives the same.
    std::map<std::pair<const FunctionDecl*, Context>, std::vector<Path>> m_assumed;
    std::set<std::pair<const FunctionDecl*, Context>> m_calledItself;
    std::map<const Expr*, std::optional<bool>> m_central;
    std::map<const VarDecl*, bool> m_unchanged;
    std::map<const FunctionDecl*, std::set<Problem>> m_bodyProblems;
    std::map<const FunctionDecl*, bool> m_usesLock;
    std::map<const CXXMethodDecl*, std::set<const CXXMethodDecl*>> m_overriders;
    std::map<const FunctionDecl*, std::set<const FunctionDecl*>> m_edges;
    std::vector<std::pair<const NamedDecl*, const FunctionDecl*>> m_operations;
    std::map<Problem, std::set<std::string>> m_reachedBy;
};

struct Reader::Walk {
    const FunctionDecl* function;
    const Context& context;
    std::set<Problem> problems;
    std::vector<Path> exceptional;
    std::set<const FunctionDecl*> callees;
    std::unique_ptr<ParentMap> parents;
    std::map<const Stmt*, const CFGBlock*> dispatch;       // a try statement's block that goes to its handlers
    std::vector<std::pair<const CFGBlock*, Path>> caught;  // paths that an exception takes to the handlers
    std::map<const void*, SourceLocation> madeAt;          // where each scope object that releases was made
    const Path* path = nullptr;                            // the path a step is read on

    // The lock value a local or parameter has on that path, if it was given one there.
    std::optional<LockValue> held(const ValueDecl* d) const {
        if (path == nullptr || path->lockValues.count(d) == 0) {
            return std::nullopt;
        }
        return path->lockValues.at(d);
    }

    // Whether a call stands in an operand that is not evaluated (`noexcept(...)`).
    bool unevaluated(const Stmt* s) const {
        for (const Stmt* up = s; up != nullptr && parents; up = parents->getParent(up)) {
            if (isa<CXXNoexceptExpr>(up)) {
                return true;
            }
        }
        return false;
    }
    // The try statement whose try block catches an exception thrown here, if any.
    const CXXTryStmt* enclosingTry(const Stmt* s) const {
        for (const Stmt* child = s; child != nullptr && parents;) {
            const Stmt* parent = parents->getParent(child);
            const auto* t = dyn_cast_or_null<CXXTryStmt>(parent);
            if (t != nullptr && t->getTryBlock() == child) {
                return t;
            }
            child = parent;
        }
        return nullptr;
    }
};

}  // namespace reading
}  // namespace lockwords
