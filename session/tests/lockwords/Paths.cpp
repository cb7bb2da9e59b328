// The paths: each function is walked over clang's CFG (its implicit destructors, initialisers and
// temporaries included), once for each binding of its lock parameters, following every call into what the
// project's files define; the exits of a function are what its callers' paths go on with.

#include <clang/AST/RecursiveASTVisitor.h>
#include <clang/Analysis/Analyses/ExprMutationAnalyzer.h>

#include <algorithm>

#include "session/tests/lockwords/Reader.h"

namespace lockwords::reading {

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
    if (central) {
        p.sentAwayByCentral = true;
        return meet(p.central, *central == (succ == 0) ? Central::On : Central::Off);
    }
    const auto ways = std::count_if(b.succ_begin(), b.succ_end(),
                                    [](const CFGBlock::AdjacentBlock& s) { return s.getReachableBlock() != nullptr; });
    p.sentAwayByCentral = p.sentAwayByCentral && ways < 2;
    return true;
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
    const auto held =
        std::find_if(p.holders.begin(), p.holders.end(), [&](const Holder& h) { return h.object == key; });
    if (key != nullptr && held != p.holders.end()) {
        p.holders.erase(held);
        apply(w, p, Event::Release, at,
              "the end of its scope at " + (at != nullptr ? place(at->getEndLoc()) : std::string()));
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

void Reader::call(Walk& w, const CallExpr* c, const Path& before, std::vector<Path>& out) {
    const FunctionDecl* f = c->getDirectCallee();
    Path in = before;
    in.sent = in.sent || (f != nullptr && isTransport(f));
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
        for (const Event ev : e.events) {
            apply(w, p, ev, at,
                  via + (e.why.take.empty() ? "" : ", " + (ev == Event::Release ? e.why.release : e.why.take)));
        }
        p.sent = p.sent || e.sent;
        p.sentAwayByCentral = e.central != Central::Any ? e.sentAwayByCentral : p.sentAwayByCentral;
        if (e.exceptional) {
            raise(w, p, at);
            continue;
        }
        out.push_back(p);
    }
}

// An exchange as its lock value says: under the short cut nothing on a central server (but the release of a

void Reader::construct(Walk& w, const CXXConstructExpr* k, const ConstructionContext* cc, const Path& in,
                       std::vector<Path>& out) {
    const std::string cls = recordName(k->getType());
    const VarDecl* var = variableOf(cc);
    const std::string where = place(k->getBeginLoc());
    if (cls == kNames.scopeLock || cls == kNames.oneWay) {
        const bool scope = cls == kNames.scopeLock;
        const auto how = scope && k->getNumArgs() == 1          ? Values{{{Lock::Take, false}, Central::Any}}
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
            if (scope && v.lock == Lock::Take) {
                apply(w, p, Event::Take, k, "the scope lock at " + where);
            }
            if (v.lock == Lock::ReleaseOnly || (scope && v.lock == Lock::Take)) {
                p.holders.push_back({var, v.lock == Lock::Take ? Releases::OwnTake : Releases::CallersLock});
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

}  // namespace lockwords::reading
