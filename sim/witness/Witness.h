#pragma once
// The lock witness: watches the library as the build's compiler built it, while the tests run. Built only
// in the configuration of the test command that is never installed (KXMM_WITNESS, with the sanitizers),
// where the library and the stand-in platform are compiled with -finstrument-functions: every function
// of theirs calls the hooks here on its entry and on its return or throw. What each call of a public
// operation did with the session lock is collected here, one record a call (nested calls each their own,
// counting what they did in their callers too); what its words say is the test side's
// (sim/witness/WitnessListener.cpp), which holds the record to them.
//
// Seen: a take is a call of MDLock::set, a release a completed call of MDLock::unset, whichever form made
// it (the session's members, the scope lock, a type derived from the lock, a std wrapper over it); a send
// a call of the transport's SendXDRMessage or SendXMLMessage. Only those made from the library's code
// (an instrumented module other than the platform's: a test's own take is its caller's) count as the
// operation's; every take and release of the thread counts for whether it holds the lock.

#include <cstdint>

namespace kxwitness {

// What one call of a watched operation did, from its entry to its return or throw.
struct CallRecord {
    const void* words = nullptr;  // what the test side's lookup gave for the operation
    const char* operation = "";   // "Class::name", kept for the witness's life
    bool central = false;         // the machine role when the call began
    bool heldAtEntry = false;     // this thread held the session lock when the call began
    bool heldAtExit = false;
    bool threw = false;
    int takes = 0;         // takes tried by the call (its nested calls' included)
    int refusedTakes = 0;  // of them, refused
    int releases = 0;      // completed releases
    int sends = 0;
    int sendsFree = 0;  // sent while this thread held no lock
};

struct Watch {
    // The words of a public operation ("Class::name", its number of parameters), or null: not watched.
    const void* (*find)(const char* operation, int parameters) = nullptr;
    // Whether the machine is a central server, asked when a watched call begins.
    bool (*central)() = nullptr;
    // MDLock::takesByThisThread and MDLock::heldCount: whether a take succeeded, and whether any lock is
    // held at all (a lock another thread released for this one is this one's no more).
    unsigned long long (*takesByThisThread)() = nullptr;
    int (*heldCount)() = nullptr;
    // Each watched call's end, on the thread that made it.
    void (*ended)(const CallRecord&) = nullptr;
};

// From here on (until stop()) the calls of every thread are watched. The functions given are called with
// the hooks switched off on the calling thread.
void start(const Watch& watch);
void stop();
// Whether the library was built instrumented: a hook has run since the process began.
bool instrumented();

}  // namespace kxwitness
