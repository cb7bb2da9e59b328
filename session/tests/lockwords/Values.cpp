// The values: what a lock value is where it is used (a constant the front end evaluates, the value its path
// gave a local or a parameter, the call's binding of a parameter, either side of a central-server test),
// what an exchange or a send was built with, and which tests are the central server's.

#include <clang/Analysis/Analyses/ExprMutationAnalyzer.h>

#include "session/tests/lockwords/Reader.h"

namespace lockwords::reading {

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
        return code ? std::optional<LockValue>(LockValue{static_cast<Lock>(*code), false}) : std::nullopt;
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
            v.lock = static_cast<Lock>(*code);
        } else if (f->getName() == kNames.shortCutField && field.isInt()) {
            v.shortCut = field.getInt().getBoolValue();
        }
    }
    return v;
}

// The condition of a central-server test: On when the test is true on a central server. The test is the
// API base's `isCentralServer()`, a local that holds one and is never changed, or a function of the
// library whose body returns one.
std::optional<bool> Reader::centralTest(const Expr* cond, int depth, const CallExpr* via) {
    const auto known = m_central.find(cond);
    if (known != m_central.end() && via == nullptr) {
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
    // The session's object: the operation's own (`this`), or a helper's parameter its call gave that.
    auto ours = [&](const Expr* object) {
        object = bare(object);
        const auto* deref = dyn_cast<UnaryOperator>(object);
        object = deref != nullptr && deref->getOpcode() == UO_Deref ? bare(deref->getSubExpr()) : object;
        const auto* ref = dyn_cast<DeclRefExpr>(object);
        const auto* param = ref != nullptr ? dyn_cast<ParmVarDecl>(ref->getDecl()) : nullptr;
        if (param != nullptr && via != nullptr && param->getFunctionScopeIndex() < via->getNumArgs()) {
            object = bare(via->getArg(param->getFunctionScopeIndex()));
            deref = dyn_cast<UnaryOperator>(object);
            object = deref != nullptr && deref->getOpcode() == UO_Deref ? bare(deref->getSubExpr()) : object;
        }
        return isa<CXXThisExpr>(object);
    };
    std::optional<bool> test;
    const auto* d = dyn_cast_or_null<DeclRefExpr>(e);
    const auto* var = d != nullptr ? dyn_cast<VarDecl>(d->getDecl()) : nullptr;
    const auto* call = dyn_cast_or_null<CallExpr>(e);
    const auto* member = dyn_cast_or_null<CXXMemberCallExpr>(e);
    const FunctionDecl* f = call != nullptr ? call->getDirectCallee() : nullptr;
    const FunctionDecl* def = nullptr;
    if (var != nullptr && var->hasLocalStorage() && !isa<ParmVarDecl>(var) && var->getInit() != nullptr && depth < 4) {
        test = centralTest(var->getInit(), depth + 1, via);
        test = test && unchanged(var) ? test : std::nullopt;
    } else if (f != nullptr && nameOf(f) == kNames.centralTest && recordName(f) == kNames.apiClass) {
        test =
            member != nullptr && ours(member->getImplicitObjectArgument()) ? std::optional<bool>(true) : std::nullopt;
    } else if (f != nullptr && depth < 4 && f->hasBody(def) && inLibrary(def) &&
               (member == nullptr || ours(member->getImplicitObjectArgument()))) {
        const auto* body = dyn_cast<CompoundStmt>(def->getBody());
        const auto* r = body != nullptr && body->size() == 1 ? dyn_cast<ReturnStmt>(body->body_front()) : nullptr;
        test =
            r != nullptr && r->getRetValue() != nullptr ? centralTest(r->getRetValue(), depth + 1, call) : std::nullopt;
    }
    const std::optional<bool> found = test ? std::optional<bool>(*test != negated) : std::nullopt;
    if (via == nullptr) {
        m_central[cond] = found;
    }
    return found;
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
                std::any_of(vs.begin(), vs.end(), [](const auto& v) { return v.first.lock == Lock::ReleaseOnly; })) {
                w.problems.insert(
                    {place(arg->getBeginLoc()),
                     "a send that releases its caller's lock handed to another function: `" + textOf(arg) + "`"});
            }
            fork(vs, [p](Context& c, const LockValue& v) { c.bound[p] = v; });
        }
    }
    return all;
}

}  // namespace lockwords::reading
