#pragma once
// The span of one operation inside a table row's call: from the moment its object is built to the report
// of its outcome. A row's call says where the span starts (start(object), once its objects are built); the
// report of its outcome ends it. Drivers may watch the span: the allocation sweep arms a failure when it
// starts and sees whether the failure was met when it ends, so that constructors (which throw when they
// cannot allocate) and the harness's own bookkeeping lie outside what is swept; a test driver plays the
// caller's part of the operation's lock words over it (sim/testing/SpanUnderWords.h).
//
// An array the object holds and hands to its caller once the operation has loaded it (a getter that lends
// or gives it) is handed out inside the span, through handOut(), before the outcome is reported: the
// hand-out allocates (the record of a given array, the room to retire a lent one) and can fail.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/EvEvent.h"
#include "session/KXMMbase.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"

namespace kxhostile {

class OperationSpan {
public:
    // The row's objects are built, `api` the one whose operation follows. Only the first call counts.
    void start(KXMMbase& api) {
        if (m_started) {
            return;
        }
        m_started = true;
        for (const Watcher& w : m_watchers) {
            w.atStart(api);
        }
    }
    [[nodiscard]] bool started() const { return m_started; }

    // Called when the span starts, with its object, and when it ends, with whether the operation
    // succeeded. A later watcher is called inside an earlier one: after it at the start, before it at the
    // end.
    void watch(kxcall::Callable<void(KXMMbase&)> atStart, kxcall::Callable<void(bool succeeded)> atEnd) {
        m_watchers.push_back({std::move(atStart), std::move(atEnd)});
    }

    // Runs `call`, which hands out an array held by `api` (null when none): part of the operation. A
    // hand-out that gives null while reporting a failure (the out-of-memory event, or a new last error)
    // failed, and the outcome then reported is a failure. Allocates nothing of its own.
    template <class HandOut>
    auto handOut(KXMMbase& api, HandOut call) -> decltype(call()) {
        const int events = KxEventCapture::count(MM_EVENT_NO_MEMORY);
        int before = 0;
        api.GetErrorCode(before);
        auto array = call();
        int after = 0;
        api.GetErrorCode(after);
        const bool failed =
            array == nullptr && (KxEventCapture::count(MM_EVENT_NO_MEMORY) != events || after != before);
        if (m_ended) {
            m_handedOutLate = true;
        }
        if (m_handOuts < kTrackedHandOuts) {
            const uint64_t bit = uint64_t{1} << m_handOuts;
            m_gave |= array != nullptr ? bit : 0;
            m_failed |= failed ? bit : 0;
        }
        m_anyFailed = m_anyFailed || failed;
        ++m_handOuts;
        return array;
    }
    // The hand-outs of this run (by their order) that gave an array, and those that failed.
    [[nodiscard]] uint64_t handOutsThatGave() const { return m_gave; }
    [[nodiscard]] uint64_t handOutsThatFailed() const { return m_failed; }
    // A hand-out came after the outcome report, outside the span.
    [[nodiscard]] bool handedOutLate() const { return m_handedOutLate; }

protected:
    // The operation's outcome is being reported: the span ends (once).
    void end(bool succeeded) {
        if (m_ended) {
            return;
        }
        m_ended = true;
        for (auto w = m_watchers.rbegin(); w != m_watchers.rend(); ++w) {
            w->atEnd(succeeded);
        }
    }
    // The outcome of the operation and its hand-outs: `failure` in place of `success` after a failed hand-out.
    [[nodiscard]] int withHandOuts(int result, int success, int failure) const {
        return result == success && m_anyFailed ? failure : result;
    }

private:
    static constexpr int kTrackedHandOuts = 64;
    bool m_started = false;
    bool m_ended = false;
    bool m_handedOutLate = false;
    bool m_anyFailed = false;
    int m_handOuts = 0;
    uint64_t m_gave = 0;
    uint64_t m_failed = 0;
    struct Watcher {
        kxcall::Callable<void(KXMMbase&)> atStart;
        kxcall::Callable<void(bool)> atEnd;
    };
    std::vector<Watcher> m_watchers;
};

}  // namespace kxhostile
