// The four ways an operation reports a failed allocation: the event and the last error 105, each only
// where the choice gives it.

#include "platform/EvEvent.h"
#include "session/KXMMbase.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class NoMemoryReport : public KxTest {};

TEST_F(NoMemoryReport, EachChoiceRaisesTheEventAndSetsTheErrorAsItSays) {
    struct Case {
        NoMemory how;
        const char* name;
        int events;
        int error;
    };
    const Case cases[] = {
        {NoMemory::Silent, "Silent", 0, 7},
        {NoMemory::EventOnly, "EventOnly", 1, 7},
        {NoMemory::ErrorOnly, "ErrorOnly", 0, 105},
        {NoMemory::EventAndError, "EventAndError", 1, 105},
    };
    KXMMbase api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api.setLastError(7, "earlier error");
        KxEventCapture::clear();
        api.reportNoMemory(c.how);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), c.events);
        EXPECT_EQ(lastError(api), c.error);
    }
}

}  // namespace
