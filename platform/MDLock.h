#pragma once
// A lock that one holder takes and any holder releases; waiting may be unlimited. Releasing a lock
// that is not held does nothing.

#include <condition_variable>
#include <mutex>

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
    // The next `count` releases, of any lock, throw std::runtime_error and leave their lock as it was, as
    // a replaced platform's release may fail (for tests of the destructors that release a lock); 0 makes
    // releases plain again.
    static void throwOnNextReleases(int count);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_held = false;
};
