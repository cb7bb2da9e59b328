// What the reading cannot follow: a function or callable with a use of the lock used as a value (kept,
// handed on, handed to the system's headers), a virtual call to one, an object whose making or ending
// uses the lock made or ended outside the project, and the platform's lock used otherwise than by the
// session's take and release. Each is a problem that fails the operations that reach it.

#include <clang/AST/ParentMapContext.h>
#include <clang/AST/RecursiveASTVisitor.h>

#include <algorithm>

#include "session/tests/lockwords/Reader.h"

namespace lockwords::reading {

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
                problems.insert(
                    {r.place(e->getBeginLoc()),
                     "the platform's lock used otherwise than by the session's own take and release (a lock of "
                     "its own is a `std::mutex`): `" +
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

}  // namespace lockwords::reading
