#pragma once
// What the session's connection and its messages both use, on a floor below them: the caller's platform
// types, the no-memory event, a bounded copy of a text, the clock's seconds, and the one shape of a
// destructor's platform step.

#include <cstring>
#include <exception>
#include <optional>

#include "platform/EvEvent.h"
#include "platform/MDTime.h"
#include "session/MMMessageTypes.h"

// The caller's platform type, given to Init and to every API class's constructor (which keep their int).
namespace KXMMPlatform {
inline constexpr int CentralServer = 1;  // the central management server: the short cut applies
inline constexpr int MediaAgent = 2;
inline constexpr int Client = 4;
}  // namespace KXMMPlatform

// The event 0x20000001, raised on an event object of the call's own: threads share the session's.
inline void raiseNoMemory() { EvEvent().CriticalEvent(MM_EVENT_NO_MEMORY, 0, 0); }

namespace kxmm_detail {
// Copies a text into a buffer of `size` (above 0): at most size - 1 characters and a terminator; null is empty.
inline void copyBounded(char* buffer, size_t size, const char* text) {
    const size_t n = text ? strnlen(text, size - 1) : 0;
    std::memcpy(buffer, text ? text : "", n);
    buffer[n] = '\0';
}

// The platform clock's present moment in whole seconds: the one reading behind every interval the
// library measures (a poll's time-out, a volume's flush interval), so that a test's clock moves them all.
inline long long clockSeconds() {
    MDTime now;
    now.init();
    return now.getSecondsSince();
}
}  // namespace kxmm_detail

// Nothing may leave a destructor: one that runs a platform step (a send, a release, a disconnect, an unlock) runs it
// through inDestructor, which logs an exception the step throws under `function` as "<step> threw [<what>]; <left>"
// (or "... for message [<message>]; ..."), then drops it. The same step called as an operation lets it through.
inline void logDroppedException(const char* function, const char* step, const char* what, const char* left,
                                std::optional<unsigned long> message) {
    if (message) {
        EvDebug().Error(function, "%s threw [%s] for message [%lu]; %s", step, what, *message, left);
    } else {
        EvDebug().Error(function, "%s threw [%s]; %s", step, what, left);
    }
}

template <class Step>
void inDestructor(const char* function, const char* step, const char* left, Step run,
                  std::optional<unsigned long> message = std::nullopt) noexcept {
    try {
        run();
    } catch (const std::exception& e) {
        logDroppedException(function, step, e.what(), left, message);
    } catch (...) {
        logDroppedException(function, step, "an exception of unknown type", left, message);
    }
}
