#pragma once
// Debug log and product events. Lines and events are kept in memory, where tests read them, and are
// written to stderr as well when the environment variable KXMM_LOG_STDERR is set to a non-empty value.
// The log has a level, as a product log has: a debug line above it is dropped before it is formatted.
// Every line is kept by default (the tests read them); error lines are always kept. A line that cannot
// be formatted or kept for want of memory is dropped: logging never throws.

#include <string>
#include <vector>

struct KxLogLine {
    enum Kind { DebugLine, ErrorLine } kind = DebugLine;
    std::string function;  // empty for debug()/error() without a function name
    int level = 0;
    long long jobId = 0;  // 0 when the line carried no job id
    bool hasJobId = false;
    std::string text;
    bool underLock = false;  // some MDLock was held when the line was logged
};

// The lines logged since the last clear, in order. Lines may be logged on any thread; lines() is read
// while no other thread logs (a test reads it once its threads are done).
class KxLogCapture {
public:
    static const std::vector<KxLogLine>& lines();
    static void clear();
    // True when some line contains the text (as a substring).
    static bool contains(const std::string& text);
    static void append(KxLogLine line);
};

class EvDebug {
public:
    EvDebug() = default;
    virtual ~EvDebug();

    void Debug(const char* function, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void DebugLvl(const char* function, int level, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void DebugLvl(const char* function, int level, long long jobId, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void Error(const char* function, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The most detailed debug level kept (Debug() and debug() lines are level 0); kEveryLevel keeps all.
    static constexpr int kEveryLevel = 0x7fffffff;
    static void setLevel(int level);
    static int level();

    // Per-application debug level ("SnapDebug"), 0 unless the profile sets one.
    static int getAppDebugLevel(const char* application);
    // This machine's client name.
    static const char* getClientName();
};
