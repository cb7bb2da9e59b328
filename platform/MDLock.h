#pragma once
// A lock that one holder takes and any holder releases; waiting may be unlimited. Releasing a lock
// that is not held does nothing. The lock is not recursive: a take without a time limit by the thread
// that holds it would wait for ever. This stand-in counts such a take and refuses it (-1) at once, so
// that a test of a double take fails instead of hanging.

#include <condition_variable>
#include <mutex>
#include <thread>

class MDLock {
public:
    explicit MDLock(const char* name = nullptr);
    ~MDLock();
    MDLock(const MDLock&) = delete;
    MDLock& operator=(const MDLock&) = delete;

    // Waits for the lock; the largest unsigned value waits without a time limit, other values are
    // milliseconds. Returns 0 when taken, -1 on a time-out.
    int set(unsigned int waitMs);
    void unset();
    bool isHeld() const;

    // How many MDLock objects are held in this process right now (for tests of which sends are made
    // under a lock).
    static int heldCount();
    // How many releases found their lock not held, since the last reset: a release made twice could
    // free a lock that another holder took in between (for tests of the lock discipline).
    static int unheldReleaseCount();
    static void resetUnheldReleaseCount();
    // How many takes without a time limit were made by the thread that held the lock, since the last
    // reset (each refused, where a real lock would wait for ever).
    static int selfWaitCount();
    static void resetSelfWaitCount();
    // The next `count` releases, of any lock, throw std::runtime_error and leave their lock as it was, as
    // a replaced platform's release may fail (for tests of the destructors that release a lock); 0 makes
    // releases plain again.
    static void throwOnNextReleases(int count);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_held = false;
    std::thread::id m_holder;  // the thread that took it, while held
};
