#pragma once
// What the drive-pool and master-pool tests share: the last error of an object, a fixed text
// field as a string, and the faults that every list operation must survive.

#include <cstring>
#include <string>

#include "session/KXMMbase.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

// A fault injected before an operation, with the last error and the out-of-memory events it leaves.
struct PoolFault {
    const char* what;
    kxcall::Callable<void(kxsim::SimService&)> inject;
    int error;
    int events;
};

inline PoolFault receiveFault() {
    return {"receive error", [](kxsim::SimService& s) { s.failReceive(129); }, MM_ERR_RECEIVE, 0};
}
inline PoolFault serviceFault(int code) {
    return {"service error", [code](kxsim::SimService& s) { s.replyServiceError(code, "refused"); }, code, 0};
}
// The nth array allocation fails.
inline PoolFault memoryFault(int nth = 1, int events = 1) {
    return {"allocation failure", [nth](kxsim::SimService&) { kxsim::failArrayAllocation(nth); }, MM_ERR_NO_MEMORY,
            events};
}

class PoolTest : public KxTest {
protected:
    // A fixed text field of a record as sent, read no further than the field.
    static std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }
    // The object's last error and the events are what the fault leaves.
    static void expectFault(KXMMbase& api, const PoolFault& fault) {
        EXPECT_EQ(lastError(api), fault.error);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), fault.events);
    }
};
