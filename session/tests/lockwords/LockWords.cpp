#include "session/tests/lockwords/LockWords.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/IgnoreExpr.h>
#include <clang/AST/ParentMap.h>
#include <clang/AST/ParentMapContext.h>
#include <clang/AST/RecursiveASTVisitor.h>
#include <clang/Analysis/Analyses/ExprMutationAnalyzer.h>
#include <clang/Analysis/CFG.h>
#include <clang/Analysis/ConstructionContext.h>
#include <clang/Frontend/ASTUnit.h>
#include <clang/Tooling/JSONCompilationDatabase.h>
#include <clang/Tooling/Tooling.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "session/tests/lockwords/Words.h"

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
    const char* centralTest = "isCentralServer";
    const char* platformLock = "MDLock";
    const char* shapes = "session/";  // the folder of the shapes, and the API base in it, which is no shape
    const char* apiBase = "session/KXMMbase.";
    const char* apiClass = "KXMMbase";  // whose isCentralServer() is the central server's test
};
constexpr SessionNames kNames;

// ---- the reading ----

namespace reading {
using namespace clang;

// A lock value: the session lock as an exchange's options, a one-way send or a scope lock give it.
// Its lock is the reader's code of SessionLock's enumerator, told by its name (kNames.enumerators).
struct LockValue {
    int lock = 0;  // 0 None, 1 Take, 2 ReleaseOnly
    bool shortCut = false;
    auto operator<=>(const LockValue&) const = default;
};
constexpr int kNone = 0;
constexpr int kTake = 1;
constexpr int kReleaseOnly = 2;

enum class Central : char { Any, On, Off };
// The values a lock may have, each with the central-server condition it has it on.
using Values = std::vector<std::pair<LockValue, Central>>;

// What one path has done with the lock so far: its events, with a take and the release that follows it
// made one ('T' a take still held, 'B' a take released again, 'R' a release of the caller's lock).
struct Path {
    std::string events;
    Central central = Central::Any;
    std::vector<std::pair<const void*, char>> holders;  // scope objects that release when they end: 'O', 'C'
    bool sent = false;  // it ran an exchange or a send (one the short cut answered included)
    bool exceptional = false;
    // The lock values its locals and parameters have so far, assigned on the path, and the value each
    // exchange or send held by a local was built with. Left behind at the function's exit.
    std::map<const ValueDecl*, LockValue> lockValues;
    // For the report, not compared: paths that differ only in why are one.
    struct Why {
        std::string take, release;
        auto operator<=>(const Why&) const { return std::strong_ordering::equal; }
        bool operator==(const Why&) const { return true; }
    } why;
    auto operator<=>(const Path&) const = default;
    bool holds() const { return !events.empty() && events.back() == 'T'; }
    // Sent nothing and touched no lock: it failed, or had nothing to do, before the lock (the central
    // server's case is not a refusal but the case its words name).
    bool refusal() const { return events.empty() && !sent && central != Central::On; }
    bool takes() const { return events.find_first_of("TB") != std::string::npos; }
    size_t releasesOfCaller() const { return static_cast<size_t>(std::count(events.begin(), events.end(), 'R')); }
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

// The expression past parentheses, implicit casts, temporaries, full-expression marks and default arguments.
const Expr* bare(const Expr* e) {
    return IgnoreExprNodes(e, IgnoreImplicitSingleStep, IgnoreParensOnlySingleStep, [](Expr* x) -> Expr* {
        auto* d = dyn_cast<CXXDefaultArgExpr>(x);
        return d != nullptr ? d->getExpr() : x;
    });
}

std::string recordName(QualType t) {
    const CXXRecordDecl* r = t.getNonReferenceType()->getAsCXXRecordDecl();
    return r != nullptr && r->getIdentifier() != nullptr ? r->getName().str() : "";
}

std::string recordName(const FunctionDecl* f) {
    const auto* m = dyn_cast<CXXMethodDecl>(f);
    return m != nullptr ? recordName(QualType(m->getParent()->getTypeForDecl(), 0)) : "";
}

std::string nameOf(const FunctionDecl* f) { return f->getIdentifier() != nullptr ? f->getName().str() : ""; }

bool isLockType(QualType t) {
    const QualType u = t.getNonReferenceType().getUnqualifiedType();
    if (const auto* e = u->getAs<EnumType>()) {
        return e->getDecl()->getName() == kNames.lockValue;
    }
    const std::string r = recordName(u);
    return r == kNames.options || r == kNames.xmlOptions;
}

// A scope lock's or a one-way send's object.
bool isLockObject(QualType t) {
    const std::string r = recordName(t);
    return r == kNames.scopeLock || r == kNames.oneWay;
}

// The scope-lock in a std::optional.
bool isOptionalLock(QualType t) {
    const auto* s = dyn_cast_or_null<ClassTemplateSpecializationDecl>(t.getNonReferenceType()->getAsCXXRecordDecl());
    return s != nullptr && s->getName() == "optional" && s->getTemplateArgs().size() == 1 &&
           s->getTemplateArgs()[0].getKind() == TemplateArgument::Type &&
           recordName(s->getTemplateArgs()[0].getAsType()) == kNames.scopeLock;
}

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
    std::string textOf(const Stmt* s) const {
        const CharSourceRange range = m_sm.getExpansionRange(s->getSourceRange());
        return squeezed(Lexer::getSourceText(range, m_sm, m_ctx.getLangOpts()).str());
    }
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

    // What a function does.
    const Summary& summaryOf(const FunctionDecl* f, const Context& c);
    Summary walk(const FunctionDecl* f, const Context& c);
    struct Walk;
    void step(Walk& w, const CFGElement& el, const Path& in, std::vector<Path>& out);
    void call(Walk& w, const CallExpr* call, const Path& in, std::vector<Path>& out);
    void construct(Walk& w, const CXXConstructExpr* e, const ConstructionContext* cc, const Path& in,
                   std::vector<Path>& out);
    void destroy(Walk& w, const void* key, const CXXDestructorDecl* d, const Stmt* at, const Path& in,
                 std::vector<Path>& out);
    bool primitive(Walk& w, const CallExpr* call, const FunctionDecl* f, const Path& in, std::vector<Path>& out);
    bool decidedByArguments(const Stmt* s) const;
    void exchange(Walk& w, const LockValue& v, const Stmt* at, const std::string& form, const Path& in,
                  std::vector<Path>& out);
    void copyingUnderLock(Walk& w, const LockValue& v, const CXXMemberCallExpr* c, const Path& in,
                          std::vector<Path>& out);
    void callee(Walk& w, const FunctionDecl* f, const Context& c, const Stmt* at, const Path& in,
                std::vector<Path>& out);
    void mayThrow(Walk& w, const FunctionDecl* f, const Stmt* at, const Path& in);
    void raise(Walk& w, const Path& in, const Stmt* at);
    bool branch(const CFGBlock& b, unsigned succ, Path& p);
    void assign(Walk& w, const VarDecl* var, const Expr* value, const Stmt* at, const Path& in, std::vector<Path>& out);
    void checkLockWrites(const FunctionDecl* f, std::set<Problem>& problems);

    // Events on a path.
    void apply(Walk& w, Path& p, char ev, const Stmt* at, const std::string& why);
    Path unwound(Walk& w, Path p, const Stmt* at);

    // Values.
    Values values(Walk& w, const Expr* e, const Stmt* at);
    std::optional<LockValue> constant(const Expr* e) const;
    Contexts contexts(Walk& w, const FunctionDecl* f, const CallExpr* call, const CXXConstructExpr* ctor);
    Values objectValue(Walk& w, const Expr* object, const Stmt* at, bool quiet = false);
    std::optional<bool> centralTest(const Expr* cond, int depth = 0);
    bool unchanged(const VarDecl* v);

    // What uses the lock, and what the reading cannot follow.
    bool usesLock(const FunctionDecl* f);
    bool closureUsesLock(QualType t);
    void checkValues(const Stmt* body, std::set<Problem>& problems);
    const Expr* valueParent(const Expr* e, const Stmt*& parent);
    bool followedUse(const Expr* e, bool callable);
    bool virtualWithLock(const CXXMethodDecl* m);
    QualType objectWithLock(const FunctionDecl* f);

    // The operations and the report.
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

// ---- values ----

// The reader's code of a lock value's number, by the name its type's declaration gives that number.
std::optional<int> lockCode(QualType t, const llvm::APSInt& value) {
    const auto* e = t->getAs<EnumType>();
    if (e == nullptr) {
        return std::nullopt;
    }
    for (const EnumConstantDecl* c : e->getDecl()->enumerators()) {
        for (int code = 0; code < 3; ++code) {
            if (llvm::APSInt::isSameValue(c->getInitVal(), value) && c->getName() == kNames.enumerators[code]) {
                return code;
            }
        }
    }
    return std::nullopt;
}

std::optional<LockValue> Reader::constant(const Expr* e) const {
    if (e->isValueDependent() || e->isTypeDependent()) {
        return std::nullopt;
    }
    Expr::EvalResult r;
    if (!e->EvaluateAsRValue(r, m_ctx)) {
        return std::nullopt;
    }
    if (r.Val.isInt()) {
        const std::optional<int> code = lockCode(e->getType(), r.Val.getInt());
        return code ? std::optional<LockValue>(LockValue{*code, false}) : std::nullopt;
    }
    const CXXRecordDecl* rd = e->getType().getNonReferenceType()->getAsCXXRecordDecl();
    if (!r.Val.isStruct() || rd == nullptr) {
        return std::nullopt;
    }
    LockValue v;
    unsigned i = 0;
    for (const FieldDecl* f : rd->fields()) {
        const APValue& field = r.Val.getStructField(i++);
        if (f->getName() == kNames.lockField && field.isInt()) {
            const std::optional<int> code = lockCode(f->getType(), field.getInt());
            if (!code) {
                return std::nullopt;
            }
            v.lock = *code;
        } else if (f->getName() == kNames.shortCutField && field.isInt()) {
            v.shortCut = field.getInt().getBoolValue();
        }
    }
    return v;
}

// The condition of a central-server test: On when the test is true on a central server. The test is the
// API base's `isCentralServer()`, a local that holds one and is never changed, or a function of the
// library whose body returns one.
std::optional<bool> Reader::centralTest(const Expr* cond, int depth) {
    const auto known = m_central.find(cond);
    if (known != m_central.end()) {
        return known->second;
    }
    bool negated = false;
    const Expr* e = bare(cond);
    while (const auto* u = dyn_cast_or_null<UnaryOperator>(e)) {
        if (u->getOpcode() != UO_LNot) {
            break;
        }
        negated = !negated;
        e = bare(u->getSubExpr());
    }
    std::optional<bool> test;
    const auto* d = dyn_cast_or_null<DeclRefExpr>(e);
    const auto* var = d != nullptr ? dyn_cast<VarDecl>(d->getDecl()) : nullptr;
    const auto* call = dyn_cast_or_null<CallExpr>(e);
    const FunctionDecl* f = call != nullptr ? call->getDirectCallee() : nullptr;
    const FunctionDecl* def = nullptr;
    if (var != nullptr && var->hasLocalStorage() && !isa<ParmVarDecl>(var) && var->getInit() != nullptr && depth < 4) {
        test = centralTest(var->getInit(), depth + 1);
        test = test && unchanged(var) ? test : std::nullopt;
    } else if (f != nullptr && nameOf(f) == kNames.centralTest && recordName(f) == kNames.apiClass) {
        test = true;
    } else if (f != nullptr && depth < 4 && f->hasBody(def) && inLibrary(def)) {
        const auto* body = dyn_cast<CompoundStmt>(def->getBody());
        const auto* r = body != nullptr && body->size() == 1 ? dyn_cast<ReturnStmt>(body->body_front()) : nullptr;
        test = r != nullptr && r->getRetValue() != nullptr ? centralTest(r->getRetValue(), depth + 1) : std::nullopt;
    }
    return m_central[cond] = test ? std::optional<bool>(*test != negated) : std::nullopt;
}

// A local never changed after its initialiser.
bool Reader::unchanged(const VarDecl* v) {
    const auto known = m_unchanged.find(v);
    if (known != m_unchanged.end()) {
        return known->second;
    }
    const auto* f = dyn_cast<FunctionDecl>(v->getDeclContext());
    const Stmt* body = f != nullptr ? f->getBody() : nullptr;
    return m_unchanged[v] = v->getType().isConstQualified() ||
                            (body != nullptr && ExprMutationAnalyzer(*body, m_ctx).findMutation(v) == nullptr);
}

// Whether a path on condition `have` may go where `want` holds; it then holds on the path.
bool meet(Central& have, Central want) {
    const bool fits = want == Central::Any || have == want || have == Central::Any;
    have = fits && want != Central::Any ? want : have;
    return fits;
}

// A function that makes a lock value (an options modifier, a function of options): its value is read where
// it is used.
bool givesLockValue(const FunctionDecl* f) {
    const auto* m = dyn_cast<CXXMethodDecl>(f);
    return isLockType(f->getReturnType()) ||
           (m != nullptr && isLockType(QualType(m->getParent()->getTypeForDecl(), 0)));
}

bool isShapeObject(const std::string& cls) {
    return cls == kNames.exchange || cls == kNames.xmlExchange || cls == kNames.oneWay;
}

bool nothrow(const FunctionDecl* f) {
    const auto* m = dyn_cast<CXXMethodDecl>(f);
    const auto* t = f->getType()->getAs<FunctionProtoType>();
    return f->getBuiltinID() != 0 || (m != nullptr && m->isTrivial()) || (t != nullptr && t->canThrow() == CT_Cannot);
}

// The local variable an object is built in, or null (a temporary, a member, a heap object, a static).
const VarDecl* variableOf(const ConstructionContext* cc) {
    const auto* v = dyn_cast_or_null<VariableConstructionContext>(cc);
    const auto* var = v != nullptr ? dyn_cast_or_null<VarDecl>(v->getDeclStmt()->getSingleDecl()) : nullptr;
    return var != nullptr && var->hasLocalStorage() ? var : nullptr;
}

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

// ---- events ----

void Reader::apply(Walk& w, Path& p, char ev, const Stmt* at, const std::string& why) {
    const std::string where = at != nullptr ? place(at->getBeginLoc()) : place(w.function->getLocation());
    if ((ev == 'T' || ev == 'B') && p.holds()) {
        w.problems.insert({where, "a second take of the session lock on a path that holds it (" + why + ")"});
        return;
    }
    if (ev != 'R' && p.why.take.empty()) {
        p.why.take = why;
    }
    if (ev == 'T') {
        p.events += 'T';
    } else if (ev == 'B') {
        p.events += p.events.empty() || p.events.back() != 'B' ? "B" : "";
    } else if (p.holds()) {
        p.events.back() = 'B';
        if (p.events.size() >= 2 && p.events[p.events.size() - 2] == 'B') {
            p.events.pop_back();
        }
    } else if (p.releasesOfCaller() > 0) {
        w.problems.insert({where, "a second release of the caller's session lock on one path (" + why + ")"});
    } else {
        p.why.release = p.why.release.empty() ? why : p.why.release;
        p.events += 'R';
    }
}

Path Reader::unwound(Walk& w, Path p, const Stmt* at) {
    for (auto h = p.holders.rbegin(); h != p.holders.rend(); ++h) {
        apply(w, p, 'R', at, "its scope's end on the way out of an exception");
    }
    p.holders.clear();
    p.exceptional = true;
    return p;
}

void Reader::mayThrow(Walk& w, const FunctionDecl* f, const Stmt* at, const Path& in) {
    if (f == nullptr || !nothrow(f)) {
        raise(w, in, at);
    }
}

// An exception from `at`: out of the function, or to the handlers of the try block around it, with the
// scope objects made inside that block ended.
void Reader::raise(Walk& w, const Path& in, const Stmt* at) {
    const CXXTryStmt* t = w.enclosingTry(at);
    const auto handlers = w.dispatch.find(t);
    if (handlers == w.dispatch.end()) {
        w.exceptional.push_back(unwound(w, in, at));
        return;
    }
    Path p = in;
    const SourceRange block = t->getTryBlock()->getSourceRange();
    for (auto h = p.holders.size(); h-- > 0;) {
        if (m_sm.isPointWithin(w.madeAt[p.holders[h].first], block.getBegin(), block.getEnd())) {
            p.holders.erase(p.holders.begin() + static_cast<std::ptrdiff_t>(h));
            apply(w, p, 'R', at, "its scope's end on the way to a handler");
        }
    }
    w.caught.emplace_back(handlers->second, p);
}

// ---- values ----

Values Reader::values(Walk& w, const Expr* e, const Stmt* at) {
    e = bare(e);
    if (const std::optional<LockValue> v = constant(e)) {
        return {{*v, Central::Any}};
    }
    if (const auto* k = dyn_cast<CXXConstructExpr>(e); k != nullptr && k->getNumArgs() == 1) {
        return values(w, k->getArg(0), at);  // a copy, or the XML step's options made of an exchange's
    }
    if (const auto* d = dyn_cast<DeclRefExpr>(e)) {
        // As the path has it, else as the call gave it; a const local captured by a lambda, as it was made.
        if (const std::optional<LockValue> held = w.held(d->getDecl())) {
            return {{*held, Central::Any}};
        }
        const auto* p = dyn_cast<ParmVarDecl>(d->getDecl());
        const auto bound = p != nullptr ? w.context.bound.find(p) : w.context.bound.end();
        if (bound != w.context.bound.end()) {
            return {{bound->second, Central::Any}};
        }
        const auto* v = dyn_cast<VarDecl>(d->getDecl());
        if (v != nullptr && p == nullptr && v->hasLocalStorage() && v->getType().isConstQualified() &&
            v->getInit() != nullptr && d->refersToEnclosingVariableOrCapture()) {
            return values(w, v->getInit(), at);
        }
    }
    if (const auto* q = dyn_cast<ConditionalOperator>(e)) {
        auto whenTrue = values(w, q->getTrueExpr(), at);
        auto whenFalse = values(w, q->getFalseExpr(), at);
        const std::optional<bool> onCentral = centralTest(q->getCond());
        for (auto& v : whenTrue) {
            v.second = onCentral ? (*onCentral ? Central::On : Central::Off) : v.second;
        }
        for (auto& v : whenFalse) {
            v.second = onCentral ? (*onCentral ? Central::Off : Central::On) : v.second;
        }
        whenTrue.insert(whenTrue.end(), whenFalse.begin(), whenFalse.end());
        return whenTrue;
    }
    w.problems.insert({place(e->getBeginLoc()), "a lock value it cannot evaluate: `" + textOf(e) + "`"});
    return {};
}

// The value of an exchange or a one-way send's lock: `this` inside its own members, or the local it was built
// in, from the arguments it was built with.
Values Reader::objectValue(Walk& w, const Expr* object, const Stmt* at, bool quiet) {
    object = bare(object);
    if (isa<CXXThisExpr>(object) && w.context.object) {
        return {{*w.context.object, Central::Any}};
    }
    const auto* d = dyn_cast<DeclRefExpr>(object);
    if (const std::optional<LockValue> built = d != nullptr ? w.held(d->getDecl()) : std::nullopt) {
        return {{*built, Central::Any}};  // the value it was built with on this path
    }
    const auto* param = d != nullptr ? dyn_cast<ParmVarDecl>(d->getDecl()) : nullptr;
    if (const auto bound = param != nullptr ? w.context.bound.find(param) : w.context.bound.end();
        bound != w.context.bound.end()) {
        return {{bound->second, Central::Any}};
    }
    const auto* var = d != nullptr ? dyn_cast<VarDecl>(d->getDecl()) : nullptr;
    const auto* built = var != nullptr && var->hasLocalStorage() && var->getInit() != nullptr
                            ? dyn_cast<CXXConstructExpr>(bare(var->getInit()))
                            : nullptr;
    const std::string cls = built != nullptr ? recordName(built->getType()) : "";
    const unsigned index = cls == kNames.oneWay ? 2 : 3;
    if (!isShapeObject(cls) || built->getNumArgs() <= index) {
        if (quiet) {
            return {};
        }
        w.problems.insert({place(at->getBeginLoc()),
                           "an exchange or send not followed to where it was built: `" + textOf(object) + "`"});
        return {};
    }
    return values(w, built->getArg(index), at);
}

// The callee's lock parameters bound to the values the call gives (its defaults included), and an
// exchange's own value for its members: one context for each choice the values make.
Contexts Reader::contexts(Walk& w, const FunctionDecl* f, const CallExpr* call, const CXXConstructExpr* ctor) {
    const FunctionDecl* def = f->getDefinition() != nullptr ? f->getDefinition() : f;
    // A lambda reads its enclosing function's parameters: the bindings go down with every call (a parameter
    // is one function's own, so that they never meet another's).
    Contexts all{{Context{w.context.bound, std::nullopt}, Central::Any}};
    auto fork = [&](const Values& vs, auto set) {
        Contexts next;
        for (const auto& [c, central] : all) {
            for (const auto& [v, vc] : vs) {
                std::pair<Context, Central> n{c, central};
                if (meet(n.second, vc)) {
                    set(n.first, v);
                    next.push_back(n);
                }
            }
        }
        all = next.empty() && vs.empty() ? all : next;
    };
    const auto* m = dyn_cast<CXXMethodDecl>(f);
    const bool member = m != nullptr && !m->isStatic() && call != nullptr;
    if (member && isShapeObject(recordName(f)) && !isa<CXXConstructorDecl>(f) && !isa<CXXDestructorDecl>(f)) {
        const auto* mc = dyn_cast<CXXMemberCallExpr>(call);
        const Expr* object = mc != nullptr ? mc->getImplicitObjectArgument() : call->getArg(0);
        fork(objectValue(w, object, call, true), [](Context& c, const LockValue& v) { c.object = v; });
    }
    const unsigned shift = member && isa<CXXOperatorCallExpr>(call) ? 1 : 0;
    for (unsigned i = 0; i < def->getNumParams(); ++i) {
        const ParmVarDecl* p = def->getParamDecl(i);
        const unsigned at = i + shift;
        const Expr* arg = call != nullptr ? (at < call->getNumArgs() ? call->getArg(at) : nullptr)
                                          : (i < ctor->getNumArgs() ? ctor->getArg(i) : nullptr);
        if (isLockType(p->getType()) && arg != nullptr) {
            fork(values(w, arg, arg), [p](Context& c, const LockValue& v) { c.bound[p] = v; });
        } else if (arg != nullptr && p->getType()->isReferenceType() && isShapeObject(recordName(p->getType()))) {
            const auto vs = objectValue(w, arg, arg, true);
            if (recordName(p->getType()) == kNames.oneWay &&
                std::any_of(vs.begin(), vs.end(), [](const auto& v) { return v.first.lock == kReleaseOnly; })) {
                w.problems.insert(
                    {place(arg->getBeginLoc()),
                     "a send that releases its caller's lock handed to another function: `" + textOf(arg) + "`"});
            }
            fork(vs, [p](Context& c, const LockValue& v) { c.bound[p] = v; });
        }
    }
    return all;
}

// ---- what a function does ----

const Summary& Reader::summaryOf(const FunctionDecl* f, const Context& c) {
    const auto key = std::make_pair(f, c);
    if (const auto done = m_done.find(key); done != m_done.end()) {
        return done->second;
    }
    static Summary pending;
    if (!m_inProgress.insert(key).second) {
        // A function calling itself is read again with its call taken to do what the last reading found,
        // starting from no exit at all, until a reading finds the same; one reached again through
        // another function is not followed.
        const bool itself = m_walking.back() == key;
        pending.problems.clear();
        if (itself) {
            m_calledItself.insert(key);
        } else {
            pending.problems.insert({place(f->getLocation()),
                                     "a recursive call of `" + f->getNameAsString() + "` through another function"});
        }
        pending.exits = itself ? m_assumed[key] : std::vector<Path>{Path{}};
        return pending;
    }
    m_walking.push_back(key);
    Summary s = walk(f, c);
    for (int round = 0; m_calledItself.count(key) != 0 && s.exits != m_assumed[key]; ++round) {
        if (round == 8) {
            s.problems.insert({place(f->getLocation()),
                               "a recursive call of `" + f->getNameAsString() + "` whose paths do not settle"});
            break;
        }
        m_assumed[key] = s.exits;
        s = walk(f, c);
    }
    m_walking.pop_back();
    m_inProgress.erase(key);
    return m_done.emplace(key, std::move(s)).first->second;
}

// Each try statement's block that goes on to its handlers.
std::map<const Stmt*, const CFGBlock*> tryDispatch(const CFG& cfg) {
    std::map<const Stmt*, const CFGBlock*> dispatch;
    for (const CFGBlock* b : cfg) {
        if (const auto* t = dyn_cast_or_null<CXXTryStmt>(b->getTerminatorStmt())) {
            dispatch[t] = b;
        }
    }
    return dispatch;
}

Summary Reader::walk(const FunctionDecl* f, const Context& c) {
    Summary out;
    CFG::BuildOptions o;
    o.AddImplicitDtors = o.AddInitializers = o.AddTemporaryDtors = o.AddCXXDefaultInitExprInCtors = true;
    o.AddRichCXXConstructors = true;
    std::unique_ptr<CFG> cfg = CFG::buildCFG(f, f->getBody(), &m_ctx, o);
    if (!cfg) {
        out.problems.insert({place(f->getLocation()), "a body the front end gives no paths for"});
        return out;
    }
    Walk w{f, c, {}, {}, {}, std::make_unique<ParentMap>(f->getBody()), {}, {}, {}, {}};
    w.dispatch = tryDispatch(*cfg);
    // What its body holds that the reading cannot follow, the same in every context: found once.
    const auto [body, fresh] = m_bodyProblems.try_emplace(f);
    if (fresh) {
        checkValues(f->getBody(), body->second);
        checkLockWrites(f, body->second);
        if (const auto* ctor = dyn_cast<CXXConstructorDecl>(f)) {
            for (const CXXCtorInitializer* init : ctor->inits()) {
                checkValues(init->getInit(), body->second);
            }
        }
    }
    w.problems.insert(body->second.begin(), body->second.end());
    std::vector<std::set<Path>> seen(cfg->getNumBlockIDs());
    std::vector<std::pair<const CFGBlock*, Path>> work{{&cfg->getEntry(), Path{}}};
    std::set<Path> exits;
    for (size_t budget = 100000; !work.empty(); --budget) {
        auto [b, p] = work.back();
        work.pop_back();
        if (budget == 0) {
            w.problems.insert({place(f->getLocation()), "more paths than the reading follows"});
            break;
        }
        if (!seen[b->getBlockID()].insert(p).second) {
            continue;
        }
        std::vector<Path> now{p};
        for (const CFGElement& el : *b) {
            std::vector<Path> next;
            for (const Path& x : now) {
                step(w, el, x, next);
            }
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            now = next;
        }
        work.insert(work.end(), w.caught.begin(), w.caught.end());
        w.caught.clear();
        if (b == &cfg->getExit()) {
            for (Path x : now) {
                x.lockValues.clear();  // the function's own
                exits.insert(x);
            }
            continue;
        }
        for (unsigned i = 0; i < b->succ_size(); ++i) {
            const CFGBlock* s = b->succ_begin()[i].getReachableBlock();
            for (const Path& x : s != nullptr ? now : std::vector<Path>{}) {
                Path n = x;
                if (branch(*b, i, n)) {
                    work.emplace_back(s, n);
                }
            }
        }
    }
    const bool noexceptFunction = nothrow(f);
    for (Path e : noexceptFunction ? std::vector<Path>{} : w.exceptional) {
        e.lockValues.clear();
        exits.insert(e);
    }
    out.exits.assign(exits.begin(), exits.end());
    out.problems.insert(w.problems.begin(), w.problems.end());
    m_edges[f].insert(w.callees.begin(), w.callees.end());
    return out;
}

// Whether the path may take this branch: a central-server test sets its condition.
bool Reader::branch(const CFGBlock& b, unsigned succ, Path& p) {
    const auto* cond = dyn_cast_or_null<Expr>(b.getTerminatorCondition());
    const std::optional<bool> central = cond != nullptr && b.succ_size() == 2 ? centralTest(cond) : std::nullopt;
    return !central || meet(p.central, *central == (succ == 0) ? Central::On : Central::Off);
}

// A whole lock value given to a local or a parameter of the function itself (not through a reference,
// nor from a lambda): the variable and the value.
std::pair<const VarDecl*, const Expr*> lockAssignment(const Stmt* s) {
    const Expr* to = nullptr;
    const Expr* value = nullptr;
    if (const auto* b = dyn_cast<BinaryOperator>(s); b != nullptr && b->getOpcode() == BO_Assign) {
        to = b->getLHS();
        value = b->getRHS();
    } else if (const auto* o = dyn_cast<CXXOperatorCallExpr>(s);
               o != nullptr && o->getOperator() == OO_Equal && o->getNumArgs() == 2) {
        to = o->getArg(0);
        value = o->getArg(1);
    }
    const auto* d = to != nullptr ? dyn_cast<DeclRefExpr>(to->IgnoreParens()) : nullptr;
    const auto* v = d != nullptr ? dyn_cast<VarDecl>(d->getDecl()) : nullptr;
    if (v == nullptr || !v->hasLocalStorage() || !isLockType(v->getType()) || v->getType()->isReferenceType() ||
        d->refersToEnclosingVariableOrCapture()) {
        return {nullptr, nullptr};
    }
    return {v, value};
}

// A lock value given to a local or parameter: the path goes on with each value it may have.
void Reader::assign(Walk& w, const VarDecl* var, const Expr* value, const Stmt* at, const Path& in,
                    std::vector<Path>& out) {
    const Values vs = values(w, value, at);
    for (const auto& [v, central] : vs) {
        Path p = in;
        if (meet(p.central, central)) {
            p.lockValues[var] = v;
            out.push_back(p);
        }
    }
    if (vs.empty()) {
        out.push_back(in);  // it failed where the value is
    }
}

// A lock value of the function's own changed otherwise than by an assignment of the whole on its path (a
// reference to it, a member, a lambda's assignment) fails where it changes.
void Reader::checkLockWrites(const FunctionDecl* f, std::set<Problem>& problems) {
    struct Refs : RecursiveASTVisitor<Refs> {
        std::vector<const DeclRefExpr*> found;
        std::set<const Stmt*> assigned;
        bool VisitDeclRefExpr(DeclRefExpr* e) {
            const auto* v = dyn_cast<VarDecl>(e->getDecl());
            if (v != nullptr && v->hasLocalStorage() && isLockType(v->getType()) &&
                !v->getType().getNonReferenceType().isConstQualified()) {
                found.push_back(e);
            }
            return true;
        }
        bool VisitStmt(Stmt* s) {
            const auto [var, value] = lockAssignment(s);
            if (var != nullptr) {
                assigned.insert(s);
            }
            return true;
        }
    } refs;
    refs.TraverseStmt(f->getBody());
    if (refs.found.empty()) {
        return;
    }
    ExprMutationAnalyzer changes(*f->getBody(), m_ctx);
    for (const DeclRefExpr* e : refs.found) {
        const Stmt* change = changes.findMutation(e);
        if (change != nullptr && refs.assigned.count(change) == 0) {
            problems.insert(
                {place(change->getBeginLoc()),
                 "a lock value changed otherwise than by an assignment of the whole: `" + textOf(change) + "`"});
        }
    }
}

// In the pattern of a template no one instantiates, what its arguments decide: a call (but one into the
// system's headers), or an object of a type they give.
bool Reader::decidedByArguments(const Stmt* s) const {
    if (const auto* d = dyn_cast<DeclStmt>(s)) {
        return std::any_of(d->decl_begin(), d->decl_end(), [](const Decl* x) {
            const auto* v = dyn_cast<VarDecl>(x);
            return v != nullptr && v->getType()->isDependentType();
        });
    }
    const auto* e = dyn_cast<Expr>(s);
    if (e == nullptr || !e->isInstantiationDependent() || !(isa<CallExpr>(e) || isa<CXXUnresolvedConstructExpr>(e))) {
        return false;
    }
    const auto* named =
        isa<CallExpr>(e) ? dyn_cast<UnresolvedLookupExpr>(bare(cast<CallExpr>(e)->getCallee())) : nullptr;
    return named == nullptr ||
           std::any_of(named->decls_begin(), named->decls_end(), [&](const NamedDecl* d) { return inProject(d); });
}

void Reader::step(Walk& w, const CFGElement& el, const Path& in, std::vector<Path>& out) {
    w.path = &in;
    if (const auto st = el.getAs<CFGStmt>()) {
        const Stmt* s = st->getStmt();
        const auto* declared = dyn_cast<DeclStmt>(s);
        const auto* var = declared != nullptr ? dyn_cast<VarDecl>(declared->getSingleDecl()) : nullptr;
        const auto [assigned, value] = lockAssignment(s);
        const auto* made = dyn_cast<CXXNewExpr>(s);
        if (isa<CXXThrowExpr>(s)) {
            mayThrow(w, nullptr, s, in);  // the path leaves here, by the exception
        } else if (var != nullptr && var->hasLocalStorage() && isLockType(var->getType()) &&
                   !var->getType()->isReferenceType() && var->getInit() != nullptr) {
            assign(w, var, var->getInit(), s, in, out);
        } else if (assigned != nullptr) {
            assign(w, assigned, value, s, in, out);
        } else if (made != nullptr && made->getOperatorNew() != nullptr) {
            callee(w, made->getOperatorNew(), Context{}, made, in, out);  // an allocation may throw
        } else if (decidedByArguments(s)) {
            w.problems.insert({place(s->getBeginLoc()),
                               "a call or an object the arguments of a template that the "
                               "library never instantiates decide: `" +
                                   textOf(s) + "`"});
            out.push_back(in);
        } else if (const auto* c = dyn_cast<CallExpr>(s); c != nullptr && !w.unevaluated(c)) {
            call(w, c, in, out);
        } else if (const auto* k = dyn_cast<CXXConstructExpr>(s)) {
            const auto rich = el.getAs<CFGConstructor>();
            construct(w, k, rich ? rich->getConstructionContext() : nullptr, in, out);
        } else {
            out.push_back(in);
        }
        return;
    }
    const auto init = el.getAs<CFGInitializer>();
    if (const auto* base = init ? dyn_cast<CXXInheritedCtorInitExpr>(init->getInitializer()->getInit()) : nullptr) {
        const CXXRecordDecl* made = base->getConstructor()->getParent();
        if (isLockObject(m_ctx.getRecordType(made))) {
            w.problems.insert({place(w.function->getLocation()),
                               "a scope lock or a one-way send held as a base: `" + made->getNameAsString() + "`"});
            out.push_back(in);
        } else {
            callee(w, base->getConstructor(), Context{}, base, in, out);  // given the inheriting one's arguments
        }
    } else if (const auto d = el.getAs<CFGAutomaticObjDtor>()) {
        destroy(w, d->getVarDecl(), d->getDestructorDecl(m_ctx), d->getTriggerStmt(), in, out);
    } else if (const auto t = el.getAs<CFGTemporaryDtor>()) {
        destroy(w, nullptr, t->getDestructorDecl(m_ctx), t->getBindTemporaryExpr(), in, out);
    } else if (const auto i = el.getAs<CFGImplicitDtor>()) {
        destroy(w, nullptr, i->getDestructorDecl(m_ctx), nullptr, in, out);
    } else {
        out.push_back(in);
    }
}

void Reader::destroy(Walk& w, const void* key, const CXXDestructorDecl* d, const Stmt* at, const Path& in,
                     std::vector<Path>& out) {
    Path p = in;
    const auto held = std::find_if(p.holders.begin(), p.holders.end(), [&](const auto& h) { return h.first == key; });
    if (key != nullptr && held != p.holders.end()) {
        p.holders.erase(held);
        apply(w, p, 'R', at, "the end of its scope at " + (at != nullptr ? place(at->getEndLoc()) : std::string()));
        out.push_back(p);
        return;
    }
    if (d != nullptr && d->isVirtual() && key == nullptr && virtualWithLock(d)) {
        w.problems.insert({at != nullptr ? place(at->getBeginLoc()) : place(w.function->getLocation()),
                           "a virtual destructor with a use of the lock"});
    }
    const std::string cls = d != nullptr ? recordName(d) : "";
    if (d == nullptr || cls == kNames.scopeLock || cls == kNames.oneWay ||
        isOptionalLock(m_ctx.getRecordType(d->getParent()))) {
        out.push_back(p);  // a lock of its own was taken or released where the reading followed its making
        return;
    }
    callee(w, d, Context{}, at, p, out);
}

void Reader::call(Walk& w, const CallExpr* c, const Path& in, std::vector<Path>& out) {
    const FunctionDecl* f = c->getDirectCallee();
    if (f == nullptr) {
        mayThrow(w, nullptr, c, in);  // through a pointer or an object: what it calls was checked as a value
        out.push_back(in);
        return;
    }
    if (primitive(w, c, f, in, out)) {
        return;
    }
    if (givesLockValue(f)) {
        out.push_back(in);  // an options modifier: its value is read where it is used
        return;
    }
    const auto* member = dyn_cast<MemberExpr>(c->getCallee()->IgnoreParenImpCasts());
    const auto* m = dyn_cast<CXXMethodDecl>(f);
    if (m != nullptr && m->isVirtual() && (member == nullptr || !member->hasQualifier()) && virtualWithLock(m)) {
        w.problems.insert(
            {place(c->getBeginLoc()), "a virtual call to a function with a use of the lock: `" + textOf(c) + "`"});
    }
    for (const auto& [context, central] : contexts(w, f, c, nullptr)) {
        Path p = in;
        if (meet(p.central, central)) {
            callee(w, f, context, c, p, out);
        }
    }
}

void Reader::callee(Walk& w, const FunctionDecl* f, const Context& c, const Stmt* at, const Path& in,
                    std::vector<Path>& out) {
    const FunctionDecl* def = nullptr;
    if (!f->hasBody(def) || !inProject(def)) {
        // Outside the project: a callable with a use of the lock handed to it fails where it is a value, and
        // an object whose making or ending uses the lock, made or ended there (a container's, a smart
        // pointer's), here.
        if (const QualType t = objectWithLock(f); !t.isNull()) {
            w.problems.insert({at != nullptr ? place(at->getBeginLoc()) : place(w.function->getLocation()),
                               "an object whose making or ending uses the lock (`" + t.getAsString() +
                                   "`) made or ended outside the library: `" + f->getQualifiedNameAsString() + "`"});
        }
        mayThrow(w, f, at, in);
        out.push_back(in);
        return;
    }
    w.callees.insert(def);
    const Summary& s = summaryOf(def, c);
    w.problems.insert(s.problems.begin(), s.problems.end());
    const std::string via = def->getQualifiedNameAsString() + " at " +
                            (at != nullptr ? place(at->getBeginLoc()) : place(w.function->getLocation()));
    for (const Path& e : s.exits) {
        Path p = in;
        if (!meet(p.central, e.central)) {
            continue;
        }
        for (const char ev : e.events) {
            apply(w, p, ev, at, via + (e.why.take.empty() ? "" : ", " + (ev == 'R' ? e.why.release : e.why.take)));
        }
        p.sent = p.sent || e.sent;
        if (e.exceptional) {
            raise(w, p, at);
            continue;
        }
        out.push_back(p);
    }
}

// An exchange as its lock value says: under the short cut nothing on a central server (but the release of a
// lock its caller took), the lock taken and released around it, or the caller's released after it.
void Reader::exchange(Walk& w, const LockValue& v, const Stmt* at, const std::string& form, const Path& in,
                      std::vector<Path>& out) {
    const std::string why = form + " at " + place(at->getBeginLoc());
    auto plain = [&](Path p) {
        p.sent = true;
        if (v.lock != kNone) {
            apply(w, p, v.lock == kTake ? 'B' : 'R', at, why + (v.lock == kTake ? " takes the session lock" : ""));
        }
        mayThrow(w, nullptr, at, p);
        out.push_back(p);
    };
    Path on = in;
    on.sent = true;  // answered by the short cut
    if (v.shortCut && meet(on.central, Central::On)) {
        if (v.lock == kReleaseOnly) {
            apply(w, on, 'R', at, why);
        }
        out.push_back(on);
    }
    Path off = in;
    if (!v.shortCut || meet(off.central, Central::Off)) {
        plain(off);
    }
}

bool Reader::primitive(Walk& w, const CallExpr* c, const FunctionDecl* f, const Path& in, std::vector<Path>& out) {
    const std::string cls = recordName(f);
    const std::string name = nameOf(f);
    const std::string where = place(c->getBeginLoc());
    const auto* mc = dyn_cast<CXXMemberCallExpr>(c);
    if (cls == kNames.session && (name == kNames.takeByHand || name == kNames.releaseByHand)) {
        Path p = in;
        apply(w, p, name == kNames.takeByHand ? 'T' : 'R', c, name + " at " + where);
        out.push_back(p);
        return true;
    }
    const bool exchangeStep = cls == kNames.exchange && (name == kNames.exchangeStep || name == kNames.copyingStep);
    const bool xmlStep = cls == kNames.xmlExchange && name == kNames.xmlStep;
    const bool send = cls == kNames.oneWay && name == kNames.sendStep;
    if (mc != nullptr && (exchangeStep || xmlStep || send)) {
        for (const auto& [v, central] : objectValue(w, mc->getImplicitObjectArgument(), c)) {
            Path p = in;
            if (!meet(p.central, central)) {
                continue;
            }
            if (name == kNames.copyingStep) {
                copyingUnderLock(w, v, mc, p, out);
            } else if (send) {
                const auto* d = dyn_cast<DeclRefExpr>(bare(mc->getImplicitObjectArgument()));
                const void* key = d != nullptr ? d->getDecl() : nullptr;
                p.holders.erase(
                    std::remove_if(p.holders.begin(), p.holders.end(), [&](const auto& h) { return h.first == key; }),
                    p.holders.end());
                exchange(w, LockValue{v.lock, false}, c, "the one-way send", p, out);
            } else {
                exchange(w, v, c, xmlStep ? "the XML exchange" : "the exchange", p, out);
            }
        }
        return true;
    }
    if (mc != nullptr && isOptionalLock(mc->getImplicitObjectArgument()->getType())) {
        const auto* d = dyn_cast<DeclRefExpr>(bare(mc->getImplicitObjectArgument()));
        const auto* var = d != nullptr ? dyn_cast<VarDecl>(d->getDecl()) : nullptr;
        Path p = in;
        if (name == "emplace" && var != nullptr && var->hasLocalStorage()) {
            apply(w, p, 'T', c, "the scope lock emplaced at " + where);
            p.holders.emplace_back(var, 'O');
            w.madeAt[var] = c->getBeginLoc();
        } else if (!cast<CXXMethodDecl>(f)->isConst()) {
            w.problems.insert({where, "a scope lock in an optional changed otherwise than by a local's emplace: `" +
                                          textOf(c) + "`"});
        }
        out.push_back(p);
        return true;
    }
    return false;
}

// The lock held around the exchange and the copy, whatever the short cut: taken here, or the caller's.
void Reader::copyingUnderLock(Walk& w, const LockValue& v, const CXXMemberCallExpr* c, const Path& in,
                              std::vector<Path>& out) {
    const std::string why = "the exchange copying under the lock at " + place(c->getBeginLoc());
    Path p = in;
    p.sent = true;
    if (v.lock != kReleaseOnly) {
        apply(w, p, 'T', c, why + " takes the session lock");
    }
    p.holders.emplace_back(c, v.lock == kReleaseOnly ? 'C' : 'O');  // released on the way out of an exception
    w.madeAt[c] = c->getBeginLoc();
    const CXXRecordDecl* copy = c->getNumArgs() == 1 ? c->getArg(0)->getType()->getAsCXXRecordDecl() : nullptr;
    std::vector<Path> copied;
    if (copy != nullptr && copy->isLambda()) {
        callee(w, copy->getLambdaCallOperator(), Context{}, c, p, copied);
    } else {
        w.problems.insert({place(c->getBeginLoc()), "a copy that is not a lambda: `" + textOf(c) + "`"});
        copied.push_back(p);
    }
    for (Path& q : copied) {
        q.holders.pop_back();
        apply(w, q, 'R', c, why);
        out.push_back(q);
    }
}

void Reader::construct(Walk& w, const CXXConstructExpr* k, const ConstructionContext* cc, const Path& in,
                       std::vector<Path>& out) {
    const std::string cls = recordName(k->getType());
    const VarDecl* var = variableOf(cc);
    const std::string where = place(k->getBeginLoc());
    if (cls == kNames.scopeLock || cls == kNames.oneWay) {
        const bool scope = cls == kNames.scopeLock;
        const auto how = scope && k->getNumArgs() == 1          ? Values{{{kTake, false}, Central::Any}}
                         : k->getNumArgs() >= (scope ? 2u : 3u) ? values(w, k->getArg(scope ? 1 : 2), k)
                                                                : Values{};
        if (var == nullptr) {
            w.problems.insert({where, std::string(scope ? "a scope lock" : "a one-way send") +
                                          " held other than by a local of its scope: `" + textOf(k) + "`"});
        }
        for (const auto& [v, central] : var != nullptr ? how : Values{}) {
            Path p = in;
            if (!meet(p.central, central)) {
                continue;
            }
            if (scope && v.lock == kTake) {
                apply(w, p, 'T', k, "the scope lock at " + where);
            }
            if (v.lock == kReleaseOnly || (scope && v.lock == kTake)) {
                p.holders.emplace_back(var, v.lock == kTake ? 'O' : 'C');
                w.madeAt[var] = k->getBeginLoc();
            }
            if (!scope) {
                p.lockValues[var] = v;
            }
            out.push_back(p);
        }
        if (var == nullptr || how.empty()) {
            out.push_back(in);
        }
        return;
    }
    if (isOptionalLock(k->getType()) && k->getNumArgs() != 0) {
        w.problems.insert(
            {where, "a scope lock in an optional made otherwise than by a local's emplace: `" + textOf(k) + "`"});
    }
    if ((cls == kNames.exchange || cls == kNames.xmlExchange) && var != nullptr && k->getNumArgs() > 3) {
        assign(w, var, k->getArg(3), k, in, out);  // what it does with it is read where it exchanges
        return;
    }
    if (cls == kNames.exchange || cls == kNames.xmlExchange || isOptionalLock(k->getType()) ||
        isLockType(k->getType())) {
        out.push_back(in);  // what it does with the lock is read where it exchanges, or where it is emplaced
        return;
    }
    for (const auto& [context, central] : contexts(w, k->getConstructor(), nullptr, k)) {
        Path p = in;
        if (meet(p.central, central)) {
            callee(w, k->getConstructor(), context, k, p, out);
        }
    }
}

// ---- what uses the lock, and what the reading cannot follow ----

bool Reader::usesLock(const FunctionDecl* f) {
    const FunctionDecl* def = nullptr;
    const auto* m = dyn_cast<CXXMethodDecl>(f);
    if (!f->hasBody(def) || !inProject(def) || (m != nullptr && m->isTrivial())) {
        return false;
    }
    const auto known = m_usesLock.find(def);
    if (known != m_usesLock.end()) {
        return known->second;
    }
    if (m_inProgress.count({def, Context{}}) != 0) {
        return true;  // read now: reaching itself, it uses the lock if anything does
    }
    m_usesLock[def] = true;  // while it is read: a function reaching itself uses the lock if anything does
    const bool uses = summaryOf(def, Context{}).touches();
    m_usesLock[def] = uses;
    return uses;
}

bool Reader::closureUsesLock(QualType t) {
    const CXXRecordDecl* r = t.getNonReferenceType()->getAsCXXRecordDecl();
    if (r == nullptr || !r->isLambda()) {
        return false;
    }
    if (const FunctionTemplateDecl* generic = r->getDependentLambdaCallOperator()) {
        return std::any_of(generic->spec_begin(), generic->spec_end(),
                           [&](const FunctionDecl* s) { return usesLock(s); });
    }
    return usesLock(r->getLambdaCallOperator());
}

// A type a function outside the library is instantiated with (its own arguments, or its class's) whose
// objects use the lock when made or ended: a lock's object, or a class with such a constructor or destructor.
QualType Reader::objectWithLock(const FunctionDecl* f) {
    std::vector<TemplateArgument> args;
    if (const TemplateArgumentList* own = f->getTemplateSpecializationArgs()) {
        args.insert(args.end(), own->asArray().begin(), own->asArray().end());
    }
    if (const auto* s = dyn_cast<ClassTemplateSpecializationDecl>(f->getParent())) {
        args.insert(args.end(), s->getTemplateArgs().asArray().begin(), s->getTemplateArgs().asArray().end());
    }
    for (const TemplateArgument& a : args) {
        const CXXRecordDecl* r = a.getKind() == TemplateArgument::Type ? a.getAsType()->getAsCXXRecordDecl() : nullptr;
        if (r != nullptr &&
            (isLockObject(a.getAsType()) ||
             (r->hasDefinition() && ((r->getDestructor() != nullptr && usesLock(r->getDestructor())) ||
                                     std::any_of(r->ctor_begin(), r->ctor_end(),
                                                 [&](const CXXConstructorDecl* k) { return usesLock(k); }))))) {
            return a.getAsType();
        }
    }
    return {};
}

bool Reader::virtualWithLock(const CXXMethodDecl* m) {
    if (usesLock(m)) {
        return true;
    }
    const auto found = m_overriders.find(m->getCanonicalDecl());  // and theirs, at any depth
    return found != m_overriders.end() && std::any_of(found->second.begin(), found->second.end(),
                                                      [&](const CXXMethodDecl* o) { return virtualWithLock(o); });
}

// The node above `e`, past the casts and the temporaries a value passes through.
const Expr* Reader::valueParent(const Expr* e, const Stmt*& parent) {
    for (;;) {
        const DynTypedNodeList up = m_ctx.getParents(*e);
        parent = up.empty() ? nullptr : up[0].get<Stmt>();
        const auto* pe = dyn_cast_or_null<Expr>(parent);
        const bool through =
            pe != nullptr && (isa<ImplicitCastExpr>(pe) || isa<ParenExpr>(pe) || isa<MaterializeTemporaryExpr>(pe) ||
                              isa<CXXBindTemporaryExpr>(pe) || isa<ExprWithCleanups>(pe));
        const auto* k = dyn_cast_or_null<CXXConstructExpr>(pe);
        const bool copied = k != nullptr && k->getNumArgs() == 1 && k->getConstructor()->isCopyOrMoveConstructor();
        const auto* c = dyn_cast_or_null<CallExpr>(pe);
        const FunctionDecl* f = c != nullptr ? c->getDirectCallee() : nullptr;
        const bool forwarded = f != nullptr && f->isInStdNamespace() && (nameOf(f) == "move" || nameOf(f) == "forward");
        if (!through && !copied && !forwarded) {
            return e;
        }
        e = pe;
    }
}

// Whether a callable used here is called, or passed to a function of the project, which is read.
bool Reader::followedUse(const Expr* e, bool callable) {
    const Stmt* parent = nullptr;
    e = valueParent(e, parent);
    if (const auto* c = dyn_cast_or_null<CallExpr>(parent)) {
        const auto* op = dyn_cast<CXXOperatorCallExpr>(c);
        if (bare(c->getCallee()) == bare(e) ||
            (callable && op != nullptr && op->getOperator() == OO_Call && op->getArg(0) == e)) {
            return true;
        }
        const FunctionDecl* f = c->getDirectCallee();
        const FunctionDecl* def = nullptr;
        return callable && f != nullptr && f->hasBody(def) && inProject(def);
    }
    if (const auto* m = dyn_cast_or_null<MemberExpr>(parent)) {
        const Stmt* above = nullptr;
        valueParent(m, above);
        return !callable && isa_and_nonnull<CXXMemberCallExpr>(above);
    }
    if (const auto* k = dyn_cast_or_null<CXXConstructExpr>(parent); k != nullptr && callable) {
        const FunctionDecl* def = nullptr;
        return k->getConstructor()->hasBody(def) && inProject(def);
    }
    const DynTypedNodeList up = m_ctx.getParents(*e);
    const auto* var = up.empty() ? nullptr : up[0].get<VarDecl>();
    return (callable && var != nullptr && var->hasLocalStorage()) || (parent != nullptr && isa<LambdaExpr>(parent));
}

void Reader::checkValues(const Stmt* body, std::set<Problem>& problems) {
    struct Visitor : RecursiveASTVisitor<Visitor> {
        Reader& r;
        std::set<Problem>& problems;
        Visitor(Reader& reader, std::set<Problem>& found) : r(reader), problems(found) {}
        bool shouldVisitTemplateInstantiations() const { return true; }
        void check(const Expr* e, bool callable) {
            if (r.followedUse(e, callable)) {
                return;
            }
            const Stmt* parent = nullptr;
            r.valueParent(e, parent);
            const auto* c = dyn_cast_or_null<CallExpr>(parent);
            const FunctionDecl* system = c != nullptr ? c->getDirectCallee() : nullptr;
            if (system != nullptr && !r.inProject(system)) {
                problems.insert({r.place(e->getBeginLoc()),
                                 "a function or callable with a use of the lock handed to `" +
                                     system->getQualifiedNameAsString() +
                                     "` of the system's headers, which the reading does not follow: call it in a "
                                     "range-for (or a loop) of your own"});
                return;
            }
            problems.insert({r.place(e->getBeginLoc()),
                             std::string(callable ? "a callable with a use of the lock kept or handed on: `"
                                                  : "a function with a use of the lock used as a value: `") +
                                 r.textOf(e) + "`"});
        }
        // The platform's lock is taken and released only through the session's own take and release.
        void platformLock(const Expr* e) {
            const QualType t = e->getType()->isPointerType() ? e->getType()->getPointeeType()
                               : e->getType()->isArrayType()
                                   ? QualType(e->getType()->getArrayElementTypeNoTypeQual(), 0)
                                   : e->getType();
            if (recordName(t) != kNames.platformLock) {
                return;
            }
            const Stmt* parent = nullptr;
            r.valueParent(e, parent);
            const auto* m = dyn_cast_or_null<MemberExpr>(parent);
            const auto* method = m != nullptr ? dyn_cast<CXXMethodDecl>(m->getMemberDecl()) : nullptr;
            if (method == nullptr || !method->isConst()) {
                problems.insert({r.place(e->getBeginLoc()),
                                 "the platform's lock used otherwise than by the session's own take and release: `" +
                                     r.textOf(parent != nullptr ? parent : e) + "`"});
            }
        }
        bool VisitDeclRefExpr(DeclRefExpr* e) {
            platformLock(e);
            const auto* f = dyn_cast<FunctionDecl>(e->getDecl());
            if (f != nullptr && r.usesLock(f)) {
                check(e, false);
            } else if (f == nullptr && r.closureUsesLock(e->getType())) {
                check(e, true);
            }
            return true;
        }
        bool VisitMemberExpr(MemberExpr* e) {
            platformLock(e);
            const auto* f = dyn_cast<FunctionDecl>(e->getMemberDecl());
            if (f != nullptr && r.usesLock(f)) {
                check(e, false);
            }
            return true;
        }
        bool VisitLambdaExpr(LambdaExpr* e) {
            if (r.closureUsesLock(e->getType())) {
                check(e, true);
            }
            return true;
        }
    };
    if (body != nullptr) {
        Visitor(*this, problems).TraverseStmt(const_cast<Stmt*>(body));
    }
}

// ---- the operations ----

// The comments of a declaration as the source has them: the one the front end attaches to it, those before
// it that no code parts from it, and the first after it (Words.cpp reads their words).
Words Reader::wordsOf(const Decl* d) const {
    const SourceLocation declared = m_sm.getExpansionLoc(d->getBeginLoc());
    const auto [file, offset] = m_sm.getDecomposedLoc(declared);
    const std::map<unsigned, RawComment*>* inFile = m_ctx.Comments.getCommentsInFile(file);
    if (inFile == nullptr) {
        return {};
    }
    const char* start = m_sm.getBufferData(file).data();
    Comment behind;
    const SourceLocation ends =
        Lexer::getLocForEndOfToken(m_sm.getExpansionLoc(d->getEndLoc()), 0, m_sm, m_ctx.getLangOpts());
    if (const auto after = inFile->lower_bound(m_sm.getFileOffset(ends));
        after != inFile->end() && m_sm.getFileID(ends) == file) {
        behind = {after->second->getFormattedText(m_sm, m_ctx.getDiagnostics()),
                  std::string(start + m_sm.getFileOffset(ends), start + after->first), ""};
    }
    const RawComment* rc = m_ctx.getRawCommentForDeclNoCache(d);
    if (rc == nullptr || m_sm.getFileID(rc->getBeginLoc()) != file) {
        return lockwords::wordsOf({}, behind);
    }
    const char* next = start + offset;
    const auto code = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return std::isgraph(static_cast<unsigned char>(c)); });
    };
    std::vector<Comment> comments;
    for (auto at = inFile->find(m_sm.getFileOffset(rc->getBeginLoc())); at != inFile->end();) {
        const char* begin = m_sm.getCharacterData(at->second->getBeginLoc());
        const char* end = m_sm.getCharacterData(at->second->getEndLoc());
        const char* line = begin;
        while (line > start && line[-1] != '\n') {
            --line;
        }
        comments.push_back({at->second->getFormattedText(m_sm, m_ctx.getDiagnostics()), std::string(line, begin),
                            end <= next ? std::string(end, next) : ""});
        // Up to the previous declaration or code: Words.cpp reads where the comments end.
        if ((comments.size() > 1 && code(comments.back().after)) || code(comments.back().lineBefore) ||
            at == inFile->begin()) {
            break;
        }
        next = begin;
        --at;
    }
    std::reverse(comments.begin(), comments.end());
    return lockwords::wordsOf(comments, behind);
}

void Reader::addOperation(const FunctionDecl* f, const NamedDecl* named) {
    if (f->isDeleted() || f->isPure() || (f->isDefaulted() && !f->hasBody()) || givesLockValue(f)) {
        return;
    }
    if (const FunctionTemplateDecl* t = f->getDescribedFunctionTemplate();
        t != nullptr && !t->specializations().empty()) {
        for (const FunctionDecl* s : t->specializations()) {
            m_operations.emplace_back(named, s);
        }
        return;
    }
    m_operations.emplace_back(named, f);
}

// Public operations: the public members of the classes the library's headers define (those a
// using-declaration makes public and friends among them) and the functions they declare at namespace scope.
void Reader::collectOperations(const DeclContext* dc, bool inClass) {
    for (const Decl* d : dc->decls()) {
        const auto* ns = dyn_cast<NamespaceDecl>(d);
        if ((ns != nullptr && !ns->isAnonymousNamespace()) || isa<LinkageSpecDecl>(d)) {
            collectOperations(cast<DeclContext>(d), false);  // one opened in a shape's header may hold others'
            continue;
        }
        const std::string ext = std::filesystem::path(pathOf(d->getLocation())).extension().string();
        const bool header = ext != ".cpp" && ext != ".cc" && ext != ".cxx";  // .h, .hpp, .inc, ...
        const bool visible = !inClass || d->getAccess() == AS_public || isa<FriendDecl>(d);
        if (!inLibrary(d) || inShape(d) || !header || d->isImplicit() || !visible) {
            continue;
        }
        if (const auto* r = dyn_cast<CXXRecordDecl>(d)) {
            if (r->isThisDeclarationADefinition() && !r->isLambda()) {
                collectOperations(r, true);
            }
        } else if (const auto* ct = dyn_cast<ClassTemplateDecl>(d)) {
            for (const ClassTemplateSpecializationDecl* spec : ct->specializations()) {
                collectOperations(spec, true);  // the members each use of it instantiates
            }
        } else if (const auto* t = dyn_cast<FunctionTemplateDecl>(d)) {
            addOperation(t->getTemplatedDecl(), t);
        } else if (const auto* f = dyn_cast<FunctionDecl>(d); f != nullptr && f->isFirstDecl()) {
            addOperation(f, f);
        } else if (const auto* u = dyn_cast<UsingDecl>(d)) {
            for (const UsingShadowDecl* s : u->shadows()) {
                if (const auto* f = dyn_cast<FunctionDecl>(s->getTargetDecl())) {
                    addOperation(f, u);
                }
            }
        } else if (const auto* fr = dyn_cast<FriendDecl>(d)) {
            if (const auto* f = dyn_cast_or_null<FunctionDecl>(fr->getFriendDecl())) {
                addOperation(f, f);
            }
        }
    }
}

// ---- the report ----

// What an operation's paths do, as its words would say it.
struct Use {
    bool takesSome = false, takesAlways = true, offCentral = true, onCentral = true, any = false;
    bool releasesSome = false, releasesAlways = true;
    std::string whyTake, whyRelease;
};

Use useOf(const Summary& s) {
    Use u;
    for (const Path& p : s.exits) {
        const bool released = p.releasesOfCaller() > 0;
        u.releasesSome = u.releasesSome || released;
        u.releasesAlways = u.releasesAlways && released;
        u.whyRelease = u.whyRelease.empty() ? p.why.release : u.whyRelease;
        if (p.exceptional) {
            continue;
        }
        if (p.refusal()) {
            continue;  // counts for none
        }
        u.any = true;
        u.takesSome = u.takesSome || p.takes();
        u.takesAlways = u.takesAlways && p.takes();
        u.offCentral = u.offCentral && p.takes() == (p.central == Central::Off);
        u.onCentral = u.onCentral && p.takes() == (p.central == Central::On);
        u.whyTake = u.whyTake.empty() ? p.why.take : u.whyTake;
    }
    u.takesAlways = u.takesAlways && u.any;
    u.offCentral = u.offCentral && u.takesSome;
    u.onCentral = u.onCentral && u.takesSome;
    return u;
}

// A take on some paths that send only, on a condition other than the central server's: no sentence says it.
bool takesOnAnotherCondition(const Use& use) {
    return use.takesSome && !use.takesAlways && !use.offCentral && !use.onCentral;
}

// The words that say what an operation does with the lock, for a failure to point to.
std::string sentenceFor(const Use& use) {
    if (takesOnAnotherCondition(use)) {
        return "one of CONTRIBUTING's sentences once it takes the session lock on every path that sends, or by "
               "the central server's test alone,";
    }
    std::string words = use.takesAlways  ? "\"Takes the session lock.\""
                        : use.offCentral ? "\"Takes the session lock, except on a central server.\""
                        : use.onCentral  ? "\"Takes the session lock only on a central server.\""
                                         : "";
    if (use.releasesSome) {
        words += std::string(words.empty() ? "" : " and ") + "\"Releases the session lock its caller took.\"" +
                 (use.releasesAlways ? "" : " once it releases it on every path");
    }
    return words.empty() ? "no words of the session lock" : words;
}

// Where a claim and what the operation does disagree: each line follows the operation's name.
std::vector<std::string> wordsAgainst(const Claim& claim, const Use& use) {
    std::vector<std::string> wrong;
    const std::string takes = " (" + use.whyTake + ")";
    if (takesOnAnotherCondition(use)) {
        wrong.push_back(": takes the session lock on some paths only" + takes +
                        ", on a condition other than the central server's, which none of the sentences says");
    } else if (claim.takes == Says::Nothing && use.takesSome) {
        wrong.push_back(": takes the session lock" + takes + " and its words do not say so");
    } else if (claim.takes != Says::Nothing && !use.takesSome) {
        wrong.push_back(": its words say it takes the session lock, which it does not");
    } else if (claim.takes == Says::Takes && !use.takesAlways) {
        wrong.push_back(": takes the session lock on some paths only" + takes + ", and its words say it always does");
    } else if (claim.takes == Says::TakesOffCentral && !use.offCentral) {
        wrong.push_back(": its words say \"except on a central server\", but whether it takes the lock" + takes +
                        " is not decided by the central server's short cut or test alone");
    } else if (claim.takes == Says::TakesOnlyOnCentral && !use.onCentral) {
        wrong.push_back(": its words say it takes the session lock only on a central server, but whether it takes it" +
                        takes + " is not decided by a central-server test alone");
    }
    if (claim.releases && !use.releasesSome) {
        wrong.push_back(": its words say it releases the session lock its caller took, which it does not");
    } else if (use.releasesSome && !claim.releases) {
        wrong.push_back(": releases the session lock its caller took (" + use.whyRelease +
                        ") and its words do not say so");
    } else if (claim.releases && !use.releasesAlways) {
        wrong.push_back(
            ": its words say it releases the session lock its caller took, but a path returns, or "
            "leaves by an exception, without the release (" +
            use.whyRelease + " on others)");
    }
    for (std::string& w : wrong) {
        w += "; write " + sentenceFor(use) + " directly above its declaration";
    }
    return wrong;
}

std::string Reader::nameOfOperation(const NamedDecl* named, const FunctionDecl* f) const {
    const bool generic = f->getPrimaryTemplate() != nullptr || f->getDescribedFunctionTemplate() != nullptr;
    return named->getQualifiedNameAsString() + (generic ? "<...>" : "");
}

void Reader::judge(const NamedDecl* named, const FunctionDecl* f, Reading& out) {
    const std::string name = place(named->getLocation()) + " " + nameOfOperation(named, f);
    const FunctionDecl* def = nullptr;
    if (!f->hasBody(def)) {
        out.disagreements.push_back(name + ": no definition found to read");
        return;
    }
    Walk w{def, Context{}, {}, {}, {}, nullptr, {}, {}, {}, {}};
    Context c;
    for (const ParmVarDecl* p : def->parameters()) {
        if (!isLockType(p->getType())) {
            continue;
        }
        const ParmVarDecl* declared = f->getParamDecl(p->getFunctionScopeIndex());
        const auto vs = declared->hasDefaultArg() ? values(w, declared->getDefaultArg(), def->getBody()) : Values{};
        if (vs.size() != 1) {
            w.problems.insert({place(p->getLocation()), "a lock its caller gives: `" + p->getNameAsString() + "`"});
        } else {
            c.bound[p] = vs.front().first;
        }
    }
    const Summary& s = summaryOf(def, c);
    std::set<Problem> problems = s.problems;
    problems.insert(w.problems.begin(), w.problems.end());
    for (const Path& p : s.exits) {
        if (p.holds()) {
            problems.insert(
                {place(def->getLocation()), std::string(p.exceptional ? "leaves by an exception" : "returns") +
                                                " holding the session lock it took (" + p.why.take + ")"});
        }
        // A path that releases its caller's lock was called holding it: a take before is a second take.
        const size_t release = p.events.find('R');
        if (release != std::string::npos && p.events.find_first_of("TB") < release) {
            problems.insert({place(def->getLocation()), "a second take of the session lock (" + p.why.take +
                                                            ") before the release of the one " +
                                                            "its caller holds on entry (" + p.why.release + ")"});
        }
    }
    const Words words = wordsOf(named);
    const Use use = useOf(s);
    out.operations.push_back(
        {nameOfOperation(named, f), words, use.takesSome, use.releasesSome, static_cast<int>(f->getNumParams())});
    for (const Problem& p : problems) {
        m_reachedBy[p].insert(name);
    }
    const Claim claim = claimOf(words);
    if (!claim.unread.empty()) {
        out.disagreements.push_back(name + ": its words \"" + claim.unread + "\" " +
                                    (claim.apart ? "stand apart from it, a blank line between"
                                                 : "speak of a lock in none of the sentences CONTRIBUTING lists") +
                                    "; write " + (problems.empty() ? sentenceFor(use) : "one of them") +
                                    " directly above its declaration");
        return;
    }
    if (!problems.empty()) {
        return;  // what it does is not known: its words are not judged
    }
    for (const std::string& wrong : wordsAgainst(claim, use)) {
        out.disagreements.push_back(name + wrong);
    }
}

// Every function and variable the unit defines, instantiations included.
struct Everything : RecursiveASTVisitor<Everything> {
    std::vector<const FunctionDecl*> functions;
    std::vector<const VarDecl*> variables;
    std::vector<const FieldDecl*> fields;
    bool shouldVisitTemplateInstantiations() const { return true; }
    bool shouldVisitImplicitCode() const { return true; }
    bool VisitFunctionDecl(FunctionDecl* f) {
        if (f->doesThisDeclarationHaveABody() && !f->isDependentContext()) {
            functions.push_back(f);
        }
        return true;
    }
    bool VisitVarDecl(VarDecl* v) {
        if (!v->hasLocalStorage() && v->getInit() != nullptr && !isa<ParmVarDecl>(v) && !v->isStaticLocal()) {
            variables.push_back(v);
        }
        return true;
    }
    bool VisitFieldDecl(FieldDecl* f) {
        if (f->hasInClassInitializer() && f->getInClassInitializer() != nullptr) {
            fields.push_back(f);
        }
        return true;
    }
};

void Reader::readAll(Reading& out) {
    Everything all;
    all.TraverseDecl(m_ctx.getTranslationUnitDecl());
    for (const FunctionDecl* f : all.functions) {
        const auto* m = dyn_cast<CXXMethodDecl>(f);
        for (auto o = m != nullptr ? m->begin_overridden_methods() : nullptr;
             m != nullptr && o != m->end_overridden_methods(); ++o) {
            m_overriders[(*o)->getCanonicalDecl()].insert(m);
        }
    }
    collectOperations(m_ctx.getTranslationUnitDecl(), false);
    std::vector<const FunctionDecl*> roots;
    for (const auto& [named, f] : m_operations) {
        judge(named, f, out);
        const FunctionDecl* def = nullptr;
        if (f->hasBody(def)) {
            roots.push_back(def);
        }
    }
    // What the operations reach; a function with a use of the lock that none reaches is not followed.
    std::set<const FunctionDecl*> reached;
    while (!roots.empty()) {
        const FunctionDecl* f = roots.back();
        roots.pop_back();
        if (reached.insert(f).second) {
            roots.insert(roots.end(), m_edges[f].begin(), m_edges[f].end());
        }
    }
    for (const FunctionDecl* f : all.functions) {
        // A lambda's are checked where its value is made.
        const auto* m = dyn_cast<CXXMethodDecl>(f);
        if (inLibrary(f) && !inShape(f) && reached.count(f) == 0 && (m == nullptr || !m->getParent()->isLambda()) &&
            usesLock(f)) {
            m_reachedBy[{place(f->getLocation()),
                         "a function with a use of the lock that no operation's paths reach: `" +
                             f->getQualifiedNameAsString() + "`"}];
        }
    }
    std::set<Problem> outside;
    for (const VarDecl* v : all.variables) {
        if (inLibrary(v)) {
            checkValues(v->getInit(), outside);
        }
    }
    for (const FieldDecl* f : all.fields) {
        if (inLibrary(f)) {
            checkValues(f->getInClassInitializer(), outside);
        }
    }
    for (const Problem& p : outside) {
        m_reachedBy[p];
    }
    for (const auto& [p, names] : m_reachedBy) {
        std::string line = "cannot follow " + p.what + " at " + p.where + "; reached by";
        for (const std::string& n : names) {
            line += (n == *names.begin() ? " " : ", ") + n;
        }
        out.disagreements.push_back(line + (names.empty() ? " no public operation it knows" : ""));
    }
}

// The front end's errors, with their places.
class Errors : public DiagnosticConsumer {
public:
    explicit Errors(std::vector<std::string>& out) : m_out(out) {}
    void HandleDiagnostic(DiagnosticsEngine::Level level, const Diagnostic& info) override {
        DiagnosticConsumer::HandleDiagnostic(level, info);
        if (level >= DiagnosticsEngine::Error) {
            SmallString<256> text;
            info.FormatDiagnostic(text);
            const std::string where = info.hasSourceManager() && info.getLocation().isValid()
                                          ? info.getLocation().printToString(info.getSourceManager()) + ": "
                                          : "";
            m_out.push_back(where + text.str().str());
        }
    }

private:
    std::vector<std::string>& m_out;
};

}  // namespace reading

namespace {
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

Reading readFolders(const std::string& root, const std::vector<std::string>& folders,
                    const std::vector<GivenFile>& given, const std::vector<std::string>& flags) {
    namespace fs = std::filesystem;
    std::set<std::string> files;  // under root
    for (const std::string& folder : folders) {
        const fs::path dir = fs::path(root) / folder;
        for (const auto& entry : fs::exists(dir) ? fs::directory_iterator(dir) : fs::directory_iterator()) {
            if (entry.is_regular_file()) {
                files.insert(folder + "/" + entry.path().filename().string());
            }
        }
    }
    clang::tooling::FileContentMappings mapped;
    for (const GivenFile& g : given) {
        files.insert(g.path);
        mapped.emplace_back(root + "/" + g.path, g.text);
    }
    // Sources first, in the build's order, then every header, so that a header no source includes is read too.
    std::string unit;
    for (const bool sources : {true, false}) {
        for (const std::string& f : files) {
            const std::string ext = fs::path(f).extension().string();
            const bool source = ext == ".cpp" || ext == ".cc" || ext == ".cxx";
            const bool header = ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".hxx" || ext == ".inc";
            if ((sources && source) || (!sources && header)) {
                unit += "#include \"" + root + "/" + f + "\"\n";
            }
        }
    }
    Reading out;
    std::vector<std::string> args = flags;
    args.insert(args.end(), {"-fparse-all-comments", "-Wno-everything"});
    reading::Errors errors(out.errors);
    const std::unique_ptr<clang::ASTUnit> ast = clang::tooling::buildASTFromCodeWithArgs(
        unit, args, root + "/lockwords_unit.cpp", "lockwords", std::make_shared<clang::PCHContainerOperations>(),
        clang::tooling::getClangStripDependencyFileAdjuster(), mapped, &errors);
    if (ast == nullptr) {
        out.errors.push_back("the front end did not run");
        return out;
    }
    reading::Reader(ast->getASTContext(), root, folders).readAll(out);
    return out;
}

std::vector<std::string> libraryFolders(const std::string& root) {
    const std::string cmake = readWhole(std::filesystem::path(root) / "CMakeLists.txt");
    static const std::string opening = "set(KXMM_SUBSYSTEMS";
    const size_t at = cmake.find(opening);
    const size_t end = at == std::string::npos ? at : cmake.find(')', at);
    std::vector<std::string> folders;
    if (end == std::string::npos) {
        return folders;
    }
    std::istringstream names(cmake.substr(at + opening.size(), end - at - opening.size()));
    for (std::string name; names >> name;) {
        folders.push_back(name);
    }
    return folders;
}

std::vector<std::string> buildFlags() {
    std::string error;
    const auto database = clang::tooling::JSONCompilationDatabase::loadFromFile(
        KXMM_COMPILE_DATABASE, error, clang::tooling::JSONCommandLineSyntax::AutoDetect);
    if (database == nullptr) {
        throw std::runtime_error("the build's compile database cannot be read: " + error);
    }
    // The library's entries (its unity batches, or its sources); they share the target's flags. What a flag
    // means to the reading is kept: definitions, include folders, the standard, the language's options; the
    // warnings, the output and the input are not.
    for (const clang::tooling::CompileCommand& c : database->getAllCompileCommands()) {
        std::vector<std::string> flags;
        std::string output;
        for (size_t i = 1; i < c.CommandLine.size(); ++i) {
            const std::string& a = c.CommandLine[i];
            if (a == "-o" || a == "-MT" || a == "-MF" || a == "-MQ") {
                output = a == "-o" && i + 1 < c.CommandLine.size() ? c.CommandLine[i + 1] : output;
                ++i;
            } else if (a != "-c" && a != c.Filename && a.rfind("-W", 0) != 0 && a != "-MD" && a != "-MMD") {
                flags.push_back(a);
            }
        }
        if (output.find("CMakeFiles/kxmm.dir/") == std::string::npos) {
            continue;
        }
        flags.push_back("-resource-dir=" KXMM_CLANG_RESOURCES);
        return flags;
    }
    throw std::runtime_error("the build's compile database (" KXMM_COMPILE_DATABASE ") has no entry of the library");
}

const Reading& libraryAsBuilt() {
    static const Reading library = [] {
        try {
            return readFolders(KXMM_SOURCE_ROOT, libraryFolders(KXMM_SOURCE_ROOT), {}, buildFlags());
        } catch (const std::runtime_error& e) {
            Reading failed;
            failed.errors.push_back(e.what());
            return failed;
        }
    }();
    return library;
}

}  // namespace lockwords
