#pragma once
// The span of one operation inside a table row's call: from the moment its object is built to the report
// of its outcome. A row's call says where the span starts (start(), once its objects are built); the
// report of its outcome ends it. A driver may watch the span: the allocation sweep arms a failure when it
// starts and sees whether the failure was met when it ends, so that constructors (which throw when they
// cannot allocate) and the harness's own bookkeeping lie outside what is swept.

#include <functional>
#include <utility>

namespace kxhostile {

class OperationSpan {
public:
    // The row's objects are built: what follows is the operation. Only the first call counts.
    void start() {
        if (m_started) {
            return;
        }
        m_started = true;
        if (m_atStart) {
            m_atStart();
        }
    }
    [[nodiscard]] bool started() const { return m_started; }

    // Called when the span starts and when it ends.
    void watch(std::function<void()> atStart, std::function<void()> atEnd) {
        m_atStart = std::move(atStart);
        m_atEnd = std::move(atEnd);
    }

protected:
    // The operation's outcome is being reported: the span ends (once).
    void end() {
        if (m_atEnd) {
            auto atEnd = std::exchange(m_atEnd, {});
            atEnd();
        }
    }

private:
    bool m_started = false;
    std::function<void()> m_atStart;
    std::function<void()> m_atEnd;
};

}  // namespace kxhostile
