// The verdict: the public operations the library's headers declare, what each one's paths do, the words
// above its declaration against that, and every place the reading cannot follow with the operations that
// reach it.

#include <clang/AST/RecursiveASTVisitor.h>

#include <algorithm>
#include <filesystem>

#include "session/tests/lockwords/Reader.h"

namespace lockwords::reading {

// ---- the operations ----

// The words of a declaration's comment: its text without the comment's marks and Doxygen's commands; when a

void Reader::addOperation(const FunctionDecl* f, const NamedDecl* named) {
    // What is dropped here never reaches judge, so it appears neither among the counted operations
    // nor in the undefined list. A defaulted function stays only when it has a body to read.
    if (f->isDeleted() || f->isPure() || (f->isDefaulted() && !f->hasBody()) || givesLockValue(f)) {
        return;
    }
    // A template in use is judged once for each specialization, whose types are known, while the
    // name and the words still come from the one declaration in named. With no specialization, the
    // pattern itself is recorded by the last line.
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
    // The walk starts at the translation unit and calls itself for each scope it enters. inClass
    // says whether access counts: at namespace scope a declaration has no access specifier, so it
    // is visible without the test.
    for (const Decl* d : dc->decls()) {
        const auto* ns = dyn_cast<NamespaceDecl>(d);
        // Namespaces and linkage blocks are entered before the library and header tests, so each
        // declaration inside is judged by its own location and not by where the block was opened.
        // An unnamed namespace is not entered and matches no case below.
        if ((ns != nullptr && !ns->isAnonymousNamespace()) || isa<LinkageSpecDecl>(d)) {
            collectOperations(cast<DeclContext>(d), false);  // one opened in a shape's header may hold others'
            continue;
        }
        const std::string ext = std::filesystem::path(pathOf(d->getLocation())).extension().string();
        const bool header = ext != ".cpp" && ext != ".cc" && ext != ".cxx";  // .h, .hpp, .inc, ...
        const bool visible = !inClass || d->getAccess() == AS_public || isa<FriendDecl>(d);
        // The session's own take and release, public members of the session's class, are operations too.
        const auto* session = dyn_cast<CXXRecordDecl>(d);
        // This stands before the inLibrary and inShape tests, so the session's class is entered
        // wherever it is defined. A forward declaration does not match, which keeps its members
        // from being collected through it.
        if (session != nullptr && session->getName() == kNames.session && session->isThisDeclarationADefinition()) {
            collectOperations(session, true);
            continue;
        }
        // The session's own take and release are added ahead of the filter below, which could drop
        // them for where they stand. They must still be visible and declared in a header.
        if (const auto* m = dyn_cast<CXXMethodDecl>(d); m != nullptr && visible && header && isByHand(m)) {
            addOperation(m, m);
            continue;
        }
        if (!inLibrary(d) || inShape(d) || !header || d->isImplicit() || !visible) {
            continue;
        }
        if (const auto* r = dyn_cast<CXXRecordDecl>(d)) {
            if (r->isThisDeclarationADefinition() && !r->isLambda()) {
                collectOperations(r, true);
            }
        } else if (const auto* ct = dyn_cast<ClassTemplateDecl>(d)) {
            // Each specialization is entered as a class of its own, so a member used with two
            // types gives two operations, each judged on its own body.
            for (const ClassTemplateSpecializationDecl* spec : ct->specializations()) {
                collectOperations(spec, true);  // the members each use of it instantiates
            }
            if (ct->specializations().empty()) {
                collectOperations(ct->getTemplatedDecl(), true);  // no use of it: its pattern
            }
        } else if (const auto* t = dyn_cast<FunctionTemplateDecl>(d)) {
            addOperation(t->getTemplatedDecl(), t);
        } else if (const auto* f = dyn_cast<FunctionDecl>(d); f != nullptr && f->isFirstDecl()) {
            // Only the first declaration counts, so a function declared again, or defined outside
            // its class further down, is not added twice.
            addOperation(f, f);
        } else if (const auto* u = dyn_cast<UsingDecl>(d)) {
            // The operation is the function brought in, but its name, place and words are those of
            // the using-declaration, since that is what makes it public here. Each overload it
            // brings in is an operation.
            for (const UsingShadowDecl* s : u->shadows()) {
                if (const auto* f = dyn_cast<FunctionDecl>(s->getTargetDecl())) {
                    addOperation(f, u);
                }
            }
        } else if (const auto* fr = dyn_cast<FriendDecl>(d)) {
            // A friend that is a type has no declaration to give, so this cast has to accept null.
            if (const auto* f = dyn_cast_or_null<FunctionDecl>(fr->getFriendDecl())) {
                addOperation(f, f);
            }
        }
    }
}

// ---- the report ----

// What an operation's paths do, as its words would say it.
struct Use {
    // The flags that must hold on every path start true and are cleared by the first path that
    // breaks them; those that need one path start false. The field any records that at least one
    // path was counted for the take.
    bool takesSome = false, takesAlways = true, offCentral = true, onCentral = true, any = false;
    bool releasesSome = false, releasesAlways = true;
    std::string whyTake, whyRelease;
};

// Folds the exits of a summary into one Use. Say one path off a central server takes and one on it
// does not: takesSome and offCentral end true, takesAlways and onCentral false, which is the
// sentence with \"except on a central server\".
Use useOf(const Summary& s) {
    Use u;
    for (const Path& p : s.exits) {
        // Releases are counted before the two skips below, so a path that leaves by an exception
        // or refuses without releasing also clears releasesAlways.
        const bool released = p.releasesOfCaller() > 0;
        u.releasesSome = u.releasesSome || released;
        u.releasesAlways = u.releasesAlways && released;
        u.whyRelease = u.whyRelease.empty() ? p.why.release : u.whyRelease;
        // How an operation leaves by an exception does not bear on what its words say of the take;
        // judge looks separately at such a path still holding the lock.
        if (p.exceptional) {
            continue;
        }
        if (p.refusal()) {
            continue;  // counts for none
        }
        u.any = true;
        u.takesSome = u.takesSome || p.takes();
        u.takesAlways = u.takesAlways && p.takes();
        // Equality tests both directions: a path off a central server must take, and any other
        // path must not. Two paths both off it, of which one takes, break this flag and the next
        // one too.
        u.offCentral = u.offCentral && p.takes() == (p.central == Central::Off);
        u.onCentral = u.onCentral && p.takes() == (p.central == Central::On);
        u.whyTake = u.whyTake.empty() ? p.why.take : u.whyTake;
    }
    // With no counted path the flags would still be true for want of a counterexample. Likewise a
    // single path on a central server that takes nothing satisfies offCentral, so both central
    // flags also need a take somewhere.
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
    // The order matters: when every path takes and all of them are off a central server,
    // takesAlways and offCentral are both true, and the plain sentence has to win.
    std::string words = use.takesAlways  ? "\"Takes the session lock.\""
                        : use.offCentral ? "\"Takes the session lock, except on a central server.\""
                        : use.onCentral  ? "\"Takes the session lock only on a central server.\""
                                         : "";
    // The release sentence is added to the take sentence or stands alone. If only some paths
    // release, the advice asks for the release on every path first, since the sentence would not
    // be true before that.
    if (use.releasesSome) {
        words += std::string(words.empty() ? "" : " and ") + "\"Releases the session lock its caller took.\"" +
                 (use.releasesAlways ? "" : " once it releases it on every path");
    }
    return words.empty() ? "no words of the session lock" : words;
}

// Where a claim and what the operation does disagree: each line follows the operation's name.
std::vector<std::string> wordsAgainst(const Claim& claim, const Use& use) {
    // The take and the release are checked apart, each by a chain that stops at its first
    // mismatch, so the result has at most two lines and is empty when words and code agree.
    std::vector<std::string> wrong;
    const std::string takes = " (" + use.whyTake + ")";
    // This case comes first because no claim can be right here: even words that match none of the
    // paths would otherwise get advice to pick another sentence.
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
    // The mark covers an instantiation of a function template, the pattern of one, and a member of
    // a class template that was never instantiated.
    const bool generic =
        f->getPrimaryTemplate() != nullptr || f->getDescribedFunctionTemplate() != nullptr || f->isDependentContext();
    return named->getQualifiedNameAsString() + (generic ? "<...>" : "");
}

// Judges one operation: f gives the paths and named gives the place and the words. Anything that
// could not be followed is stored in m_reachedBy, and the words are held against the paths only
// when there is no such problem.
void Reader::judge(const NamedDecl* named, const FunctionDecl* f, Reading& out) {
    const std::string name = place(named->getLocation()) + " " + nameOfOperation(named, f);
    const FunctionDecl* def = nullptr;
    // The body may belong to another declaration of the function, which def then points to.
    // Without one the operation is listed under its name and parameter count, as in \"name/2\",
    // and nothing more is judged.
    if (!f->hasBody(def)) {
        const auto* cls = dyn_cast<ClassTemplateSpecializationDecl>(f->getParent());
        out.undefined[nameOfOperation(named, f) + "/" + std::to_string(f->getNumParams())] =
            (name + (cls == nullptr ? ": no definition found to read"
                                    : ": a member of an instantiated class template that nothing calls, so that the "
                                      "compiler has no definition of it to read; call it, or instantiate the class "
                                      "explicitly (`template class " +
                                          cls->getNameAsString() + "<...>;`)"));
        return;
    }
    // This walk serves to evaluate default arguments; the problems met on the way are merged with
    // the summary's further down.
    Walk w{def, Context{}, {}, {}, {}, nullptr, {}, {}, {}, {}};
    Context c;
    for (const ParmVarDecl* p : def->parameters()) {
        if (!isLockType(p->getType())) {
            continue;
        }
        // The default argument is asked of the declaration, found by position, while the binding
        // below is keyed by the definition's own parameter, because that is the one the body
        // refers to.
        const ParmVarDecl* declared = f->getParamDecl(p->getFunctionScopeIndex());
        const auto vs = declared->hasDefaultArg() ? values(w, declared->getDefaultArg(), def->getBody()) : Values{};
        // Only a lock with exactly one known value can be bound. No default argument, or one with
        // several possible values, leaves the lock up to the caller and becomes a problem.
        if (vs.size() != 1) {
            w.problems.insert({place(p->getLocation()), "a lock its caller gives: `" + p->getNameAsString() + "`"});
        } else {
            c.bound[p] = vs.front().first;
        }
    }
    // The session's own take and release are their one event (their bodies are the platform's lock).
    Summary own;
    // A summary with one exit and one event is built by hand, so the checks and useOf below treat
    // these two like any other operation.
    if (isByHand(f)) {
        Path p;
        const bool take = nameOf(f) == kNames.takeByHand;
        p.events.push_back(take ? Event::Take : Event::Release);
        (take ? p.why.take : p.why.release) = "the session's own " + nameOf(f);
        own.exits.push_back(p);
    }
    const Summary& s = isByHand(f) ? own : summaryOf(def, c);
    std::set<Problem> problems = s.problems;
    problems.insert(w.problems.begin(), w.problems.end());
    for (const Path& p : s.exits) {
        // The session's own take is exempt, since returning with the lock held is its purpose.
        if (p.holds() && !isByHand(f)) {
            problems.insert(
                {place(def->getLocation()), std::string(p.exceptional ? "leaves by an exception" : "returns") +
                                                " holding the session lock it took (" + p.why.take + ")"});
        }
        // A path that releases its caller's lock was called holding it: a take before is a second take.
        const auto release = std::find(p.events.begin(), p.events.end(), Event::Release);
        // Looks for anything before the first release. With the events Take, Release the search
        // stops at the take, so a problem is added; with Release, Take the range is empty, the
        // search returns the release itself and nothing is added.
        if (release != p.events.end() &&
            std::find_if(p.events.begin(), release, [](Event e) { return e != Event::Release; }) != release) {
            problems.insert({place(def->getLocation()), "a second take of the session lock (" + p.why.take +
                                                            ") before the release of the one " +
                                                            "its caller holds on entry (" + p.why.release + ")"});
        }
    }
    // A class template's member has the words above its pattern's declaration.
    const auto* instantiated = dyn_cast<FunctionDecl>(named);
    const FunctionDecl* pattern = instantiated != nullptr ? instantiated->getInstantiatedFromMemberFunction() : nullptr;
    const Words words = wordsOf(pattern != nullptr ? pattern : named);
    const Use use = useOf(s);
    // Recorded before any of the returns below, so an operation is listed even when its paths
    // could not be followed or its words are wrong.
    out.operations.push_back(
        {nameOfOperation(named, f), words, use.takesSome, use.releasesSome, static_cast<int>(f->getNumParams())});
    // Keyed by the problem, so one that many operations meet becomes a single line naming them
    // all.
    for (const Problem& p : problems) {
        m_reachedBy[p].insert(name);
    }
    const Claim claim = claimOf(words);
    // Unread words are reported even when the paths have problems, as their wording is wrong
    // either way. A particular sentence is proposed only if the paths were fully read, because
    // otherwise useOf saw an incomplete picture.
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
    // The visitor passes over instantiations and implicit code by default; without these two
    // overrides the instantiated bodies would not be collected.
    bool shouldVisitTemplateInstantiations() const { return true; }
    bool shouldVisitImplicitCode() const { return true; }
    bool VisitFunctionDecl(FunctionDecl* f) {
        // A template's pattern is left out, since its dependent calls are not resolved; its
        // instantiations are visited instead. Asking for the body on this very declaration lists a
        // function once, however often it is declared.
        if (f->doesThisDeclarationHaveABody() && !f->isDependentContext()) {
            functions.push_back(f);
        }
        // Returning false from a Visit method would end the whole traversal, so each returns true
        // even for what it does not keep.
        return true;
    }
    bool VisitVarDecl(VarDecl* v) {
        // Keeps variables at namespace scope and static data members, whose initializers stand
        // outside any function body. A local static is left out because its initializer is part of
        // its function.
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

// Runs the whole reading: it fills the table of overriders before the first operation is judged,
// then looks for uses of the lock outside the operations' paths. The problems are written last,
// once every operation has added its name to them.
void Reader::readAll(Reading& out) {
    Everything all;
    all.TraverseDecl(m_ctx.getTranslationUnitDecl());
    for (const FunctionDecl* f : all.functions) {
        const auto* m = dyn_cast<CXXMethodDecl>(f);
        // For a function that is no method the iterator is null and the condition fails on m
        // first, so m is never dereferenced. The canonical declaration as key makes all
        // redeclarations of a method share one entry.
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
    // Follows the edges from the operations' definitions with a list of work. A function's edges
    // are added only the first time it is reached, so recursion and shared callees do not make the
    // loop run on.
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
            // The bare index creates the entry with no names, which the loop at the end prints as
            // reached by no public operation.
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
        // If an operation already met this problem, the index leaves its names as they are;
        // otherwise it adds an empty entry.
        m_reachedBy[p];
    }
    for (const auto& [p, names] : m_reachedBy) {
        std::string line = "cannot follow " + p.what + " at " + p.where + "; reached by";
        for (const std::string& n : names) {
            // The names are unique, so comparing with the first one is enough to choose between a
            // space and a comma: \"reached by A, B\".
            line += (n == *names.begin() ? " " : ", ") + n;
        }
        out.disagreements.push_back(line + (names.empty() ? " no public operation it knows" : ""));
    }
}

}  // namespace lockwords::reading
