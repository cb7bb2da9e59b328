#pragma once
// A lock that one holder takes and any holder releases; waiting may be unlimited. Releasing a lock
// that is not held does nothing. The lock is not recursive, but a take without a time limit by the
// thread that holds it waits, as any other take does: another thread may release the lock for it (a
// hand-over). Where nobody does, a real lock waits for ever; this stand-in waits up to its own bound
// (kSelfWaitBound), then counts the take, logs one error line and refuses it (-1), so that a test of a
// double take fails instead of hanging and a program on the stand-in sees its own deadlock.
//
// The holder is told by a number each thread is given once, never by std::thread::id: the system hands
// an ended thread's id to the next thread it makes, which would otherwise be taken for the holder of a
// lock that the ended thread took and left to another thread to release.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

class MDLock {
public:
    // How long the holder's own take without a time limit waits for a release before it is refused.
    static constexpr std::chrono::milliseconds kSelfWaitBound{5000};

    // The name, when given, goes into the error line of a refused take.
    explicit MDLock(const char* name = nullptr);
    ~MDLock();
    MDLock(const MDLock&) = delete;
    MDLock& operator=(const MDLock&) = delete;

    // Waits for the lock; the largest unsigned value waits without a time limit, other values are
    // milliseconds. Returns 0 when taken, -1 on a time-out (or the holder's own take refused, above).
    int set(unsigned int waitMs);
    void unset();
    bool isHeld() const;
    // How many takes are waiting for this lock right now (for tests that release it for a waiting take).
    int waitingCount() const;

    // How many MDLock objects are held in this process right now (for tests of which sends are made
    // under a lock).
    static int heldCount();
    // How many takes, of any lock, succeeded since the last reset (for tests of how often a call takes it).
    static int takeCount();
    static void resetTakeCount();
    // How many takes, of any lock, the calling thread has made since it began; never reset, so that the
    // difference across one call tells whether the call took a lock whatever other threads and tests do.
    static unsigned long long takesByThisThread();
    // How many releases found their lock not held, since the last reset: a release made twice could
    // free a lock that another holder took in between (for tests of the lock discipline).
    static int unheldReleaseCount();
    static void resetUnheldReleaseCount();
    // How many takes without a time limit by the thread that held the lock were refused after waiting
    // past the bound with nobody releasing it, since the last reset.
    static int selfWaitCount();
    static void resetSelfWaitCount();
    // Test hook: replaces kSelfWaitBound for every lock of the process, so that a test of a refused take
    // need not wait seconds (0 refuses it at once); a test that sets it restores kSelfWaitBound before it
    // ends.
    static void setSelfWaitBoundForTests(std::chrono::milliseconds bound);
    // The next `count` releases, of any lock, throw std::runtime_error and leave their lock as it was, as
    // a replaced platform's release may fail (for tests of the destructors that release a lock); 0 makes
    // releases plain again.
    static void throwOnNextReleases(int count);

private:
    const std::string m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_held = false;
    unsigned long long m_holder = 0;  // the number of the thread that took it, while held
    int m_waiting = 0;                // takes waiting right now
};
