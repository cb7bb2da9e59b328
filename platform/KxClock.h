#pragma once
// The clock behind MDTime and the sleep routine. It reads the real clock unless a test switches it to
// the simulated one, which only moves when set or advanced (a sleep advances it instead of waiting).

#include <vector>

class KxClock {
public:
    // Seconds since the epoch (real or simulated).
    static long long nowSeconds();
    static void useSimulated(long long startSeconds);
    static void useReal();
    static bool isSimulated();
    static void advanceSeconds(long long seconds);
    static void advanceMilliseconds(long long ms);
    // Total milliseconds slept through QISLEEP_InTeRnAl since the last reset, and each sleep in order.
    static long long sleptMilliseconds();
    static const std::vector<unsigned int>& sleeps();
    static void resetSleeps();
};

// Sleeps for the given milliseconds (on the simulated clock: advances it). The file name and line
// identify the caller in the platform's diagnostics.
void QISLEEP_InTeRnAl(unsigned int milliseconds, const char* file, int line);
