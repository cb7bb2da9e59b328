#include "platform/MDLock.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <stdexcept>
#include <string>

#include "platform/EvDebug.h"

namespace {
std::atomic<int> g_held{0};
std::atomic<int> g_takes{0};
std::atomic<int> g_unheldReleases{0};
std::atomic<int> g_selfWaits{0};
std::atomic<int> g_throwingReleases{0};
std::atomic<long long> g_selfWaitBoundMs{MDLock::kSelfWaitBound.count()};
thread_local unsigned long long t_takes = 0;

// The calling thread's number, given it the first time it asks and counted up from 1, so that no two
// threads of the process ever share one (the system gives an ended thread's std::thread::id to the next
// thread it makes).
unsigned long long thisThreadNumber() {
    static std::atomic<unsigned long long> next{1};
    thread_local const unsigned long long number = next.fetch_add(1, std::memory_order_relaxed);
    return number;
}

// Takes one of the releases that are to throw, if any is left.
bool takeThrowingRelease() {
    int left = g_throwingReleases.load();
    while (left > 0 && !g_throwingReleases.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

// The holder's own take that waited past the bound: a real lock would wait for ever.
void logSelfWait(const std::string& name, std::chrono::milliseconds bound) {
    constexpr const char* kFunction = "MDLock::set";
    const long long ms = static_cast<long long>(bound.count());
    EvDebug log;
    if (name.empty()) {
        log.Error(kFunction,
                  "The thread that holds the lock waited for it again for %lld ms with nobody releasing it: a "
                  "deadlock, the take is refused",
                  ms);
    } else {
        log.Error(kFunction,
                  "The thread that holds the lock [%s] waited for it again for %lld ms with nobody releasing it: "
                  "a deadlock, the take is refused",
                  name.c_str(), ms);
    }
}
}  // namespace

MDLock::MDLock(const char* name) : m_name(name ? name : "") {}

MDLock::~MDLock() {
    if (m_held) {
        --g_held;
    }
}

int MDLock::set(unsigned int waitMs) {
    std::unique_lock<std::mutex> guard(m_mutex);
    const auto isFree = [this] { return !m_held; };
    ++m_waiting;
    bool taken = true;
    if (waitMs != UINT_MAX) {
        taken = m_free.wait_for(guard, std::chrono::milliseconds(waitMs), isFree);
    } else {
        const unsigned long long self = thisThreadNumber();
        if (m_held && m_holder == self) {
            // The holder waits for another thread to release the lock for it, up to the bound: past it,
            // nobody is going to. Once released (and maybe taken by another in between), its take is an
            // ordinary one. A bound of 0 refuses it at once, under the same hold of m_mutex: a wait of 0
            // would let go of it for an instant, in which a release could still come.
            const std::chrono::milliseconds bound(g_selfWaitBoundMs.load());
            if (bound.count() <= 0 ||
                !m_free.wait_for(guard, bound, [this, self] { return !m_held || m_holder != self; })) {
                --m_waiting;
                ++g_selfWaits;
                guard.unlock();
                logSelfWait(m_name, bound);
                return -1;
            }
        }
        m_free.wait(guard, isFree);
    }
    --m_waiting;
    if (!taken) {
        return -1;
    }
    m_held = true;
    m_holder = thisThreadNumber();
    ++g_held;
    ++g_takes;
    ++t_takes;
    return 0;
}

void MDLock::unset() {
    if (takeThrowingRelease()) {
        throw std::runtime_error("MDLock::unset failed");
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_held) {
            ++g_unheldReleases;
            return;
        }
        m_held = false;
        m_holder = 0;
        --g_held;
    }
    m_free.notify_one();
}

bool MDLock::isHeld() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_held;
}

int MDLock::heldCount() { return g_held.load(); }

int MDLock::takeCount() { return g_takes.load(); }

void MDLock::resetTakeCount() { g_takes = 0; }

unsigned long long MDLock::takesByThisThread() { return t_takes; }

int MDLock::unheldReleaseCount() { return g_unheldReleases.load(); }

void MDLock::resetUnheldReleaseCount() { g_unheldReleases = 0; }

int MDLock::selfWaitCount() { return g_selfWaits.load(); }

void MDLock::resetSelfWaitCount() { g_selfWaits = 0; }

void MDLock::throwOnNextReleases(int count) { g_throwingReleases = count; }

int MDLock::waitingCount() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_waiting;
}

void MDLock::setSelfWaitBoundForTests(std::chrono::milliseconds bound) { g_selfWaitBoundMs = bound.count(); }
