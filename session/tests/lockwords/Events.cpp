// The events: what the session's own forms do to a path (a take, a release, a take around an exchange, an
// exception through the scope objects that release), the only places the reading knows the lock by hand.

#include <algorithm>

#include "session/tests/lockwords/Reader.h"

namespace lockwords::reading {

// ---- events ----

void Reader::apply(Walk& w, Path& p, Event ev, const Stmt* at, const std::string& why) {
    // With no statement to point at, the place is the function's own.
    const std::string where = at != nullptr ? place(at->getBeginLoc()) : place(w.function->getLocation());
    // The refused take leaves the path's events as they were, so the walk goes on from a path that
    // still holds the lock once.
    if (ev != Event::Release && p.holds()) {
        w.problems.insert({where, "a second take of the session lock on a path that holds it (" + why + ")"});
        return;
    }
    // The first take's reason stands for the whole path; later takes do not replace it.
    if (ev != Event::Release && p.why.take.empty()) {
        p.why.take = why;
    }
    if (ev == Event::Take) {
        p.events.push_back(Event::Take);
    } else if (ev == Event::TakeReleased) {
        if (p.events.empty() || p.events.back() != Event::TakeReleased) {
            p.events.push_back(Event::TakeReleased);  // takes released one after another are one
        }
    } else if (p.holds()) {
        // The release closes the path's own open take, which becomes a take already released. If
        // another stands just before it the two fold: {TakeReleased, Take} turns into
        // {TakeReleased, TakeReleased} and then {TakeReleased}.
        p.events.back() = Event::TakeReleased;
        if (p.events.size() >= 2 && p.events[p.events.size() - 2] == Event::TakeReleased) {
            p.events.pop_back();
        }
    } else if (p.releasesOfCaller() > 0) {
        // The path holds nothing of its own and has already given up the caller's lock, so the
        // release is reported and no event is added.
        w.problems.insert({where, "a second release of the caller's session lock on one path (" + why + ")"});
    } else {
        p.why.release = p.why.release.empty() ? why : p.why.release;
        p.events.push_back(Event::Release);
    }
}

// The path on its way out of the function: its scope objects release in the reverse of their
// making, as destructors run. The path is taken by value, so the one that goes on without the
// exception keeps its holders.
Path Reader::unwound(Walk& w, Path p, const Stmt* at) {
    for (auto h = p.holders.rbegin(); h != p.holders.rend(); ++h) {
        apply(w, p, Event::Release, at, "its scope's end on the way out of an exception");
    }
    p.holders.clear();
    p.exceptional = true;
    return p;
}

// A null `f` counts as able to throw; `exchange` passes null for that.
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
    // No entry means that no handler is known, and the exception leaves the function. Past this
    // point `t` is dereferenced, so `dispatch` must not have a null key.
    if (handlers == w.dispatch.end()) {
        w.exceptional.push_back(unwound(w, in, at));
        return;
    }
    Path p = in;
    const SourceRange block = t->getTryBlock()->getSourceRange();
    // Counted down from the end, so that an erase does not shift the holders still to be looked
    // at. Holders made outside the block stay, as their scopes are still open in the handler.
    for (auto h = p.holders.size(); h-- > 0;) {
        if (m_sm.isPointWithin(w.madeAt[p.holders[h].object], block.getBegin(), block.getEnd())) {
            p.holders.erase(p.holders.begin() + static_cast<std::ptrdiff_t>(h));
            apply(w, p, Event::Release, at, "its scope's end on the way to a handler");
        }
    }
    w.caught.emplace_back(handlers->second, p);
}

// One exchange can leave two paths: with a short cut and nothing known of the central server, one
// answered by the short cut and one sent. Where the path already settles the question, `meet`
// refuses the other branch.
void Reader::exchange(Walk& w, const LockValue& v, const Stmt* at, const std::string& form, const Path& in,
                      std::vector<Path>& out) {
    const std::string why = form + " at " + place(at->getBeginLoc());
    auto plain = [&](Path p) {
        p.sent = true;
        if (v.lock != Lock::None) {
            const bool take = v.lock == Lock::Take;
            apply(w, p, take ? Event::TakeReleased : Event::Release, at, why + (take ? " takes the session lock" : ""));
        }
        // After the lock's event, so the exceptional path carries it too: a ReleaseOnly exchange
        // that throws has already released the caller's lock.
        mayThrow(w, nullptr, at, p);
        out.push_back(p);
    };
    Path on = in;
    on.sent = true;  // answered by the short cut
    if (v.shortCut && meet(on.central, Central::On)) {
        // The short cut takes nothing, but a caller's lock that was to be released is released
        // here as well.
        if (v.lock == Lock::ReleaseOnly) {
            apply(w, on, Event::Release, at, why);
        }
        out.push_back(on);
    }
    Path off = in;
    // Without a short cut the central server makes no difference, and the path's knowledge of it
    // is left alone.
    if (!v.shortCut || meet(off.central, Central::Off)) {
        plain(off);
    }
}

// True when the call is one of the forms known by hand, with its resulting paths added to `out`;
// false leaves `out` untouched.
bool Reader::primitive(Walk& w, const CallExpr* c, const FunctionDecl* f, const Path& in, std::vector<Path>& out) {
    const std::string cls = recordName(f);
    const std::string name = nameOf(f);
    const std::string where = place(c->getBeginLoc());
    const auto* mc = dyn_cast<CXXMemberCallExpr>(c);
    if (isByHand(f)) {
        Path p = in;
        // No holder is pushed for a take by hand, so unwinding an exception does not release it.
        apply(w, p, name == kNames.takeByHand ? Event::Take : Event::Release, c, name + " at " + where);
        out.push_back(p);
        return true;
    }
    const bool exchangeStep = cls == kNames.exchange && (name == kNames.exchangeStep || name == kNames.copyingStep);
    const bool xmlStep = cls == kNames.xmlExchange && name == kNames.xmlStep;
    const bool send = cls == kNames.oneWay && name == kNames.sendStep;
    if (mc != nullptr && (exchangeStep || xmlStep || send)) {
        for (const auto& [v, central] : objectValue(w, mc->getImplicitObjectArgument(), c)) {
            Path p = in;
            // An object whose value depends on the central server is tried value by value; those
            // that contradict what the path knows are dropped.
            if (!meet(p.central, central)) {
                continue;
            }
            if (name == kNames.copyingStep) {
                copyingUnderLock(w, v, mc, p, out);
            } else if (send) {
                const auto* d = dyn_cast<DeclRefExpr>(bare(mc->getImplicitObjectArgument()));
                const void* key = d != nullptr ? d->getDecl() : nullptr;
                // The send does the object's lock work itself. Its holder goes first, or an
                // exception from the send would release a second time.
                p.holders.erase(std::remove_if(p.holders.begin(), p.holders.end(),
                                               [&](const Holder& h) { return h.object == key; }),
                                p.holders.end());
                // The short cut is turned off here: a one-way send has one outcome on either kind
                // of server.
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
            apply(w, p, Event::Take, c, "the scope lock emplaced at " + where);
            p.holders.push_back({var, Releases::OwnTake});
            w.madeAt[var] = c->getBeginLoc();
        } else if (!cast<CXXMethodDecl>(f)->isConst()) {
            // Const calls pass in silence. Another change, such as `reset()`, is reported and the
            // path goes on unchanged.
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
    // An exchange whose options do not lock (Lock::None) takes it here too; only ReleaseOnly
    // relies on the caller's.
    if (v.lock != Lock::ReleaseOnly) {
        apply(w, p, Event::Take, c, why + " takes the session lock");
    }
    // No variable stands for this lock, so the call itself is the holder's key, and `madeAt` below
    // lets `raise` tell whether it lies inside a try block.
    p.holders.push_back({c, v.lock == Lock::ReleaseOnly
                                ? Releases::CallersLock
                                : Releases::OwnTake});  // released on the way out of an exception
    w.madeAt[c] = c->getBeginLoc();
    const CXXRecordDecl* copy = c->getNumArgs() == 1 ? c->getArg(0)->getType()->getAsCXXRecordDecl() : nullptr;
    std::vector<Path> copied;
    if (copy != nullptr && copy->isLambda()) {
        // The lambda's body is walked with the lock held, so a take inside it is reported as a
        // second one.
        callee(w, copy->getLambdaCallOperator(), Context{}, c, p, copied);
    } else {
        w.problems.insert({place(c->getBeginLoc()), "a copy that is not a lambda: `" + textOf(c) + "`"});
        copied.push_back(p);
    }
    for (Path& q : copied) {
        // The holder pushed above must be the last one again when the copy ends. It is removed
        // before the release, so that the lock is given up once: an own take ends as TakeReleased,
        // the caller's lock as Release.
        q.holders.pop_back();
        apply(w, q, Event::Release, c, why);
        out.push_back(q);
    }
}

}  // namespace lockwords::reading
