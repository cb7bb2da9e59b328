/*
 * Keeps the debug log and the raised events in two process-wide vectors behind one mutex. A log
 * call that passes its level check goes through emit, which formats the text, notes whether an
 * MDLock is held and hands the line to KxLogCapture::append. An EvEvent gathers arguments in
 * itself until CriticalEvent or MajorEvent takes them, so they must be added before the event is
 * raised. Formatting and the copy to stderr happen outside the mutex, which covers only the work
 * on the vectors.
 */
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/EvEvent.h"
#include "platform/KxProfile.h"
#include "platform/MDLock.h"

namespace {
// Lines and events come from any thread: both are kept under one mutex.
std::mutex g_captureMutex;
std::vector<KxLogLine> g_lines;
std::vector<KxRaisedEvent> g_events;
// Relaxed access is enough, since no other data is published through the level.
std::atomic<int> g_level{EvDebug::kEveryLevel};
std::atomic<long> g_liveEvents{0};

// A higher level means more detail, and the threshold itself is kept: with the level set to 3, a
// line of level 3 stays and one of level 4 goes.
bool dropped(int level) { return level > g_level.load(std::memory_order_relaxed); }

// The environment is read on each call, so a change applies from the next line or event.
bool toStderr() {
    const char* v = std::getenv("KXMM_LOG_STDERR");
    return v != nullptr && *v != '\0';
}

// Formats in two passes, the first only measuring. It runs on a copy because vsnprintf uses up the
// va_list and the second pass still needs it. For "%d" with 42, n is 2, the buffer gets 3 bytes to
// hold the terminator, and the result is cut back to 2. A null format or a formatting error gives
// an empty text.
__attribute__((format(printf, 1, 0))) std::string format(const char* fmt, va_list args) {
    if (fmt == nullptr) {
        return std::string();
    }
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) {
        return std::string();
    }
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

// A line that cannot be formatted or kept for want of memory is dropped, as a product log drops it.
__attribute__((format(printf, 6, 0))) void emit(KxLogLine::Kind kind, const char* function, int level, bool hasJob,
                                                long long job, const char* fmt, va_list args) {
    try {
        KxLogLine line;
        line.kind = kind;
        line.function = function ? function : "";
        line.level = level;
        line.hasJobId = hasJob;
        line.jobId = job;
        line.text = format(fmt, args);
        line.underLock = MDLock::heldCount() > 0;
        KxLogCapture::append(std::move(line));
    } catch (const std::bad_alloc&) {
    }
}
}  // namespace

// Returns the vector itself, without the mutex; a later append can move its storage, so references
// to its lines do not outlast that.
const std::vector<KxLogLine>& KxLogCapture::lines() { return g_lines; }
void KxLogCapture::clear() {
    std::lock_guard<std::mutex> guard(g_captureMutex);
    g_lines.clear();
}

bool KxLogCapture::contains(const std::string& text) {
    std::lock_guard<std::mutex> guard(g_captureMutex);
    for (const KxLogLine& l : g_lines) {
        if (l.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Printing comes before the lock and before the line is moved away, so lines from several threads
// may stand in a different order on stderr than in memory. A failed push_back throws from here,
// and emit catches it.
void KxLogCapture::append(KxLogLine line) {
    if (toStderr()) {
        std::fprintf(stderr, "%s %s(%d): %s\n", line.kind == KxLogLine::ErrorLine ? "ERR" : "DBG",
                     line.function.c_str(), line.level, line.text.c_str());
    }
    std::lock_guard<std::mutex> guard(g_captureMutex);
    g_lines.push_back(std::move(line));
}

EvDebug::~EvDebug() = default;

void EvDebug::Debug(const char* function, const char* fmt, ...) {
    // Plain debug lines are level 0, so only a negative threshold such as -1 drops them.
    if (dropped(0)) {
        return;
    }
    va_list a;
    va_start(a, fmt);
    emit(KxLogLine::DebugLine, function, 0, false, 0, fmt, a);
    va_end(a);
}

void EvDebug::DebugLvl(const char* function, int level, const char* fmt, ...) {
    if (dropped(level)) {
        return;
    }
    va_list a;
    va_start(a, fmt);
    emit(KxLogLine::DebugLine, function, level, false, 0, fmt, a);
    va_end(a);
}

void EvDebug::DebugLvl(const char* function, int level, long long jobId, const char* fmt, ...) {
    if (dropped(level)) {
        return;
    }
    va_list a;
    va_start(a, fmt);
    emit(KxLogLine::DebugLine, function, level, true, jobId, fmt, a);
    va_end(a);
}

// Skips the level check, so no threshold can silence an error.
void EvDebug::Error(const char* function, const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    emit(KxLogLine::ErrorLine, function, 0, false, 0, fmt, a);
    va_end(a);
}

void EvDebug::debug(const char* fmt, ...) {
    if (dropped(0)) {
        return;
    }
    va_list a;
    va_start(a, fmt);
    emit(KxLogLine::DebugLine, nullptr, 0, false, 0, fmt, a);
    va_end(a);
}

void EvDebug::error(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    emit(KxLogLine::ErrorLine, nullptr, 0, false, 0, fmt, a);
    va_end(a);
}

void EvDebug::setLevel(int level) { g_level.store(level, std::memory_order_relaxed); }
int EvDebug::level() { return g_level.load(std::memory_order_relaxed); }

// The name must match exactly, case included; a null or other name gives 0.
int EvDebug::getAppDebugLevel(const char* application) {
    return application && std::strcmp(application, "SnapDebug") == 0 ? kxProfile().snapDebugLevel : 0;
}

const char* EvDebug::getClientName() { return kxProfile().clientName.c_str(); }

const std::vector<KxRaisedEvent>& KxEventCapture::events() { return g_events; }
void KxEventCapture::clear() {
    std::lock_guard<std::mutex> guard(g_captureMutex);
    g_events.clear();
}

// Critical and major events with the same id are counted together.
int KxEventCapture::count(int id) {
    std::lock_guard<std::mutex> guard(g_captureMutex);
    int n = 0;
    for (const KxRaisedEvent& e : g_events) {
        n += e.id == id ? 1 : 0;
    }
    return n;
}

EvEvent::EvEvent() { ++g_liveEvents; }
// Pending arguments are copied too, so both objects can raise them. The count goes up only after
// the members are copied: if that throws, no destructor runs for this object and the count stays
// balanced.
EvEvent::EvEvent(const EvEvent& other)
    : EvDebug(other), m_arguments(other.m_arguments), m_argumentLost(other.m_argumentLost) {
    ++g_liveEvents;
}
EvEvent::~EvEvent() { --g_liveEvents; }
long EvEvent::liveCount() { return g_liveEvents.load(); }

void EvEvent::addArgument(const void* value, int type) {
    try {
        if (type == 11) {
            m_arguments.emplace_back(value ? static_cast<const char*>(value) : "");
        } else {
            // Other types are not read through the pointer; a placeholder keeps the argument's
            // position in the list.
            m_arguments.emplace_back("<arg>");
        }
    } catch (const std::bad_alloc&) {
        m_argumentLost = true;  // the event it belongs to cannot be told whole
    }
}

// An event that lost an argument, or that cannot be kept, for want of memory is dropped.
void EvEvent::raise(KxRaisedEvent::Kind kind, int id, long long arg1, int arg2) {
    KxRaisedEvent e;
    e.kind = kind;
    e.id = id;
    e.arg1 = arg1;
    e.arg2 = arg2;
    // The swap allocates nothing and empties the pending list. It comes before the check for a
    // lost argument, so a dropped event uses up its arguments too and the next one starts fresh.
    e.arguments.swap(m_arguments);
    if (m_argumentLost) {
        m_argumentLost = false;
        return;
    }
    if (toStderr()) {
        std::fprintf(stderr, "EVENT %s 0x%08x\n", kind == KxRaisedEvent::Critical ? "critical" : "major",
                     static_cast<unsigned>(id));
    }
    try {
        std::lock_guard<std::mutex> guard(g_captureMutex);
        g_events.push_back(std::move(e));
    } catch (const std::bad_alloc&) {
    }
}

void EvEvent::CriticalEvent(int id, long long arg1, int arg2) { raise(KxRaisedEvent::Critical, id, arg1, arg2); }
void EvEvent::MajorEvent(int id, long long arg1, int arg2) { raise(KxRaisedEvent::Major, id, arg1, arg2); }
