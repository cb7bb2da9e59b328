// The session's types and functions as the front end has them, told by their names (kNames).

#include <clang/AST/IgnoreExpr.h>

#include <algorithm>
#include <iterator>

#include "session/tests/lockwords/Reader.h"

namespace lockwords::reading {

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

bool isByHand(const FunctionDecl* f) {
    return recordName(f) == kNames.session && (nameOf(f) == kNames.takeByHand || nameOf(f) == kNames.releaseByHand);
}

bool isTransport(const FunctionDecl* f) {
    const std::string name = nameOf(f);
    return recordName(f) == kNames.session && std::any_of(std::begin(kNames.transport), std::end(kNames.transport),
                                                          [&](const char* t) { return name == t; });
}

bool nothrow(const FunctionDecl* f) {
    const auto* m = dyn_cast<CXXMethodDecl>(f);
    const auto* t = f->getType()->getAs<FunctionProtoType>();
    // A function whose throwing the front end has not worked out yet (nothing needed it) may throw.
    const bool known = t != nullptr && !isUnresolvedExceptionSpec(t->getExceptionSpecType());
    return f->getBuiltinID() != 0 || (m != nullptr && m->isTrivial()) || (known && t->canThrow() == CT_Cannot);
}

// The local variable an object is built in, or null (a temporary, a member, a heap object, a static).
const VarDecl* variableOf(const ConstructionContext* cc) {
    const auto* v = dyn_cast_or_null<VariableConstructionContext>(cc);
    const auto* var = v != nullptr ? dyn_cast_or_null<VarDecl>(v->getDeclStmt()->getSingleDecl()) : nullptr;
    return var != nullptr && var->hasLocalStorage() ? var : nullptr;
}

}  // namespace lockwords::reading
