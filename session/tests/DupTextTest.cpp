// Heap copies of texts whose allocation failure leaves the last error alone.

#include "platform/EvEvent.h"
#include "session/KXMMTexts.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class DupText : public KxTest {};

TEST_F(DupText, FailedCopyReportsTheEventAndSetsTheErrorOnlyWhenAsked) {
    KXMMbase api(KXMMPlatform::Client);
    for (NoMemory how : {NoMemory::EventAndError, NoMemory::EventOnly}) {
        const bool setError = how == NoMemory::EventAndError;
        SCOPED_TRACE(setError);
        api.setLastError(0, "");
        KxEventCapture::clear();
        bool failed = false;
        kxsim::failArrayAllocation();
        EXPECT_EQ(dupText(api, "abc", failed, how), nullptr);
        EXPECT_TRUE(failed);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(lastError(api), setError ? 105 : 0);
    }
}

}  // namespace
