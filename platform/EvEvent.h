#pragma once
// Product events. An API object raises critical and major events by id with text arguments added
// beforehand; the event object is also the object through which it writes its log lines. Neither an
// event nor a line throws: one that cannot be kept for want of memory is dropped.

#include <string>
#include <vector>

#include "platform/EvDebug.h"

struct KxRaisedEvent {
    enum Kind { Critical, Major } kind = Critical;
    int id = 0;
    long long arg1 = 0;
    int arg2 = 0;
    std::vector<std::string> arguments;
};

// The events raised since the last clear, on any thread; events() is read as KxLogCapture::lines() is.
class KxEventCapture {
public:
    static const std::vector<KxRaisedEvent>& events();
    static void clear();
    static int count(int id);
};

class EvEvent : public EvDebug {
public:
    EvEvent();
    EvEvent(const EvEvent& other);
    EvEvent& operator=(const EvEvent& other) = default;
    ~EvEvent() override;

    // The event objects alive in this process now (for tests of what a failed construction frees).
    static long liveCount();

    // Adds an argument for the next event; type 11 is a text.
    void addArgument(const void* value, int type);
    EvEvent& operator<<(const char* text) {
        addArgument(text, 11);
        return *this;
    }
    void CriticalEvent(int id, long long arg1, int arg2);
    void MajorEvent(int id, long long arg1, int arg2);

private:
    void raise(KxRaisedEvent::Kind kind, int id, long long arg1, int arg2);
    std::vector<std::string> m_arguments;
    bool m_argumentLost = false;  // an argument could not be kept: the next event is dropped
};
