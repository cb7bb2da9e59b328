/*
 * Serves time and sleeps from the system clock or from a simulated millisecond counter, chosen by
 * one flag that nowSeconds and the sleep routine both check. MDTime::init takes its value from
 * here and so follows the same switch.
 */
#include "platform/KxClock.h"

#include <chrono>
#include <new>
#include <thread>

#include "platform/MDTime.h"

namespace {
bool g_simulated = false;
long long g_simMs = 0;
long long g_sleptMs = 0;
std::vector<unsigned int> g_sleeps;
}  // namespace

long long KxClock::nowSeconds() {
    if (g_simulated) {
        // Part seconds are cut off: started at 100 and slept 1500 ms, the counter holds 101500 and
        // this gives 101.
        return g_simMs / 1000;
    }
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void KxClock::useSimulated(long long startSeconds) {
    g_simulated = true;
    g_simMs = startSeconds * 1000;
}

void KxClock::useReal() { g_simulated = false; }
bool KxClock::isSimulated() { return g_simulated; }
void KxClock::advanceSeconds(long long seconds) { g_simMs += seconds * 1000; }
void KxClock::advanceMilliseconds(long long ms) { g_simMs += ms; }
long long KxClock::sleptMilliseconds() { return g_sleptMs; }
const std::vector<unsigned int>& KxClock::sleeps() { return g_sleeps; }

void KxClock::resetSleeps() {
    g_sleptMs = 0;
    g_sleeps.clear();
}

void QISLEEP_InTeRnAl(unsigned int milliseconds, const char*, int) {
    // Recorded before the clock is chosen, so real and simulated sleeps both count towards the
    // total.
    g_sleptMs += milliseconds;
    try {
        g_sleeps.push_back(milliseconds);
    } catch (const std::bad_alloc&) {
        // the sleep is made all the same; only its record is lost
    }
    if (g_simulated) {
        g_simMs += milliseconds;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void MDTime::init() { m_seconds = KxClock::nowSeconds(); }
