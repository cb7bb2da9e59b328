/*
 * Each operation here takes, releases or sends around the session lock in one fixed way, giving
 * the witness a known count to hold against its words. Scope locks release on return, while the
 * others go through the session, a notice or a lock of their own.
 */
#include "sim/witness/tests/probes/Probes.h"

#include <mutex>

#include "session/KXMMOneWay.h"
#include "session/KXMMSessionLock.h"
#include "session/tests/TestRecords.h"

int WitnessProbe::takesAsWorded() {
    const KXMMSessionLock lock(*this);
    return 0;
}

int WitnessProbe::noticeUnderLock() {
    KXMMOneWay out(*this, T_NOTICE);
    out.stamp();
    return out.send();
}

int WitnessProbe::noticeWithoutLock() {
    // With no lock held by the caller, this counts as takes 0, sends 1, sendsFree 1.
    KXMMOneWay out(*this, T_NOTICE, SessionLock::None);
    out.stamp();
    return out.send();
}

int WitnessProbe::takesOffCentral() {
    if (isCentralServer()) {
        return 0;
    }
    const KXMMSessionLock lock(*this);
    return 0;
}

int WitnessProbe::takesEvenOnCentral() {
    const KXMMSessionLock lock(*this);
    return 0;
}

int WitnessProbe::reply() {
    session()->unLockSession();
    return 0;
}

// The nested take counts for this call too, though only the callee's words allow it.
int WitnessProbe::callsATaker() { return takesAsWorded(); }

int WitnessProbe::takesUnderGccOnly() {
#ifndef __clang__
    const KXMMSessionLock lock(*this);
#endif
    return 0;
}

int WitnessProbe::takesUnderConsteval() {
#ifdef __cpp_consteval
    const KXMMSessionLock lock(*this);
#endif
    return 0;
}

int WitnessProbe::takesUnderBuiltin() {
#if __has_builtin(__builtin_has_attribute)
    const KXMMSessionLock lock(*this);
#endif
    return 0;
}

int WitnessProbe::takesThroughDerivedLock() {
    ProbeLock lock;
    lock.hold();
    lock.let();
    return 0;
}

int WitnessProbe::takesThroughStdWrapper() {
    ProbeLock lock;
    // Declared after the lock, so destroyed first: the release runs while the lock still exists.
    const std::lock_guard<ProbeLock> held(lock);
    return 0;
}

int WitnessProbe::takesThroughForEach() {
    const std::vector<int> twice{1, 2};
    // Two elements, so one call makes two takes and two releases.
    std::for_each(twice.begin(), twice.end(), TakeEach{session()});
    return 0;
}

int WitnessProbe::takesThroughNewSessionMember() {
    ProbeSession other;
    other.refresh();
    return 0;
}

int WitnessProbe::takesThroughPrivateMember() {
    holdBriefly();
    return 0;
}
