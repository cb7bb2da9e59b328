#include "platform/MDLock.h"

#include <atomic>
#include <chrono>
#include <climits>

namespace {
std::atomic<int> g_held{0};
std::atomic<int> g_unheldReleases{0};
}

MDLock::MDLock(const char*) {}

MDLock::~MDLock() {
    if (m_held) {
        --g_held;
    }
}

int MDLock::set(unsigned int waitMs) {
    std::unique_lock<std::mutex> guard(m_mutex);
    if (waitMs == UINT_MAX) {
        m_free.wait(guard, [this] { return !m_held; });
    } else if (!m_free.wait_for(guard, std::chrono::milliseconds(waitMs), [this] { return !m_held; })) {
        return -1;
    }
    m_held = true;
    ++g_held;
    return 0;
}

void MDLock::unset() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_held) {
            ++g_unheldReleases;
            return;
        }
        m_held = false;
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
