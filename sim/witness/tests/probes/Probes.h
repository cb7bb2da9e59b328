#pragma once
// Operations for the witness's own tests, each built by g++ the way a fault of the library's words could
// be: a take that only g++ compiles, one switched on for one source, one in a private member of a source
// in a subfolder, one through a type derived from the platform lock (and a std wrapper over it), one in a
// function object handed to std::for_each, one in a new session member, one in an operation defined in
// the header, which a test that calls it compiles itself. Their words are in probe_claims.tsv beside
// them. They are compiled as the library is in the witness configuration (instrumented), and exported
// like it.

#include <algorithm>
#include <vector>

#include "platform/MDLock.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"

// The platform lock under another type's name, as a replaced platform might give it.
class ProbeLock : public MDLock {
public:
    void hold() { set(~0U); }
    void let() { unset(); }
    // For the standard library's wrappers.
    void lock() { hold(); }
    void unlock() { let(); }
};

// A function object of a project header: takes and releases the session lock for each element.
struct TakeEach {
    MLMMessageInstance* session;
    void operator()(int) const {
        session->lockSession();
        session->unLockSession();
    }
};

// A session with a member of its own that takes the lock.
class ProbeSession : public MLMMessageInstance {
public:
    void refresh() {
        lockSession();
        unLockSession();
    }
};

class WitnessProbe : public KXMMbase {
public:
    explicit WitnessProbe(int platformType) : KXMMbase(platformType) {}

    // Takes the session lock.
    int takesAsWorded();
    // Takes the session lock.
    int noticeUnderLock();
    // Takes the session lock.
    int noticeWithoutLock();
    // Takes the session lock, except on a central server.
    int takesOffCentral();
    // Takes the session lock, except on a central server.
    int takesEvenOnCentral();
    // Releases the session lock its caller took.
    int reply();
    int callsATaker();

    int takesUnderGccOnly();
    int takesUnderConsteval();
    int takesUnderBuiltin();
    int takesUnderDefinition();
    int takesThroughPrivateMember();
    int takesThroughDerivedLock();
    int takesThroughStdWrapper();
    int takesThroughForEach();
    int takesThroughNewSessionMember();
    // Defined here: a test that calls it runs its own copy.
    int takesInHeader() {
        const KXMMSessionLock lock(*this);
        return 0;
    }

private:
    void holdBriefly();
};
