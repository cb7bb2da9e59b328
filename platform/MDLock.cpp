#include "platform/MDLock.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <stdexcept>

namespace {
std::atomic<int> g_held{0};
std::atomic<int> g_unheldReleases{0};
std::atomic<int> g_selfWaits{0};
std::atomic<int> g_throwingReleases{0};

// Takes one of the releases that are to throw, if any is left.
bool takeThrowingRelease() {
    int left = g_throwingReleases.load();
    while (left > 0 && !g_throwingReleases.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}
}  // namespace

MDLock::MDLock(const char*) {}

MDLock::~MDLock() {
    if (m_held) {
        --g_held;
    }
}

int MDLock::set(unsigned int waitMs) {
    std::unique_lock<std::mutex> guard(m_mutex);
    if (waitMs == UINT_MAX) {
        if (m_held && m_holder == std::this_thread::get_id()) {
            ++g_selfWaits;
            return -1;
        }
        m_free.wait(guard, [this] { return !m_held; });
    } else if (!m_free.wait_for(guard, std::chrono::milliseconds(waitMs), [this] { return !m_held; })) {
        return -1;
    }
    m_held = true;
    m_holder = std::this_thread::get_id();
    ++g_held;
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
        m_holder = {};
        --g_held;
    }
    m_free.notify_one();
}

bool MDLock::isHeld() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_held;
}

int MDLock::heldCount() { return g_held.load(); }

int MDLock::unheldReleaseCount() { return g_unheldReleases.load(); }

void MDLock::resetUnheldReleaseCount() { g_unheldReleases = 0; }

int MDLock::selfWaitCount() { return g_selfWaits.load(); }

void MDLock::resetSelfWaitCount() { g_selfWaits = 0; }

void MDLock::throwOnNextReleases(int count) { g_throwingReleases = count; }
