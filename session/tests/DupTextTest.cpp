// Heap copies of texts: bounded ones, and those whose allocation failure leaves the last error alone.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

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
    // The bounded copy reports the same way.
    bool failed = false;
    kxsim::failArrayAllocation();
    EXPECT_EQ(dupText(api, "abc", 8, failed, NoMemory::EventOnly), nullptr);
    EXPECT_TRUE(failed);
    // A request's own copy: false, and no copy held, when the allocation fails.
    std::unique_ptr<char[]> copy(new char[1]());
    kxsim::failArrayAllocation();
    EXPECT_FALSE(dupText(api, "abc", copy, NoMemory::EventOnly));
    EXPECT_EQ(copy, nullptr);
    ASSERT_TRUE(dupText(api, "abc", copy, NoMemory::EventOnly));
    EXPECT_STREQ(copy.get(), "abc");
}

TEST_F(DupText, ABoundedCopyIsCutAndHasRoomForItsBound) {
    KXMMbase api(KXMMPlatform::Client);
    // The source is read no further than the bound: the long one is not terminated.
    const char unterminated[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    const struct {
        const char* text;
        const char* want;
    } cases[] = {{"", ""}, {"ab", "ab"}, {"abcde", "abcde"}, {unterminated, "abcde"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        bool failed = true;
        const std::unique_ptr<char[]> copy(dupText(api, c.text, 5, failed, NoMemory::EventAndError));
        ASSERT_FALSE(failed);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy.get()), c.want);
        for (size_t i = std::strlen(c.want); i <= 5; ++i) {
            EXPECT_EQ(copy[i], '\0') << "byte " << i << " of the room is zero-filled";
        }
    }
    bool failed = true;
    EXPECT_EQ(dupText(api, nullptr, 5, failed, NoMemory::EventAndError), nullptr);
    EXPECT_FALSE(failed);
    // No bound: the whole text, in an array of its own length (the room of SIZE_MAX + 1 bytes wraps to 0).
    const std::unique_ptr<char[]> whole(dupText(api, "abcdef", SIZE_MAX, failed, NoMemory::EventAndError));
    ASSERT_FALSE(failed);
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole.get(), "abcdef");
}

}  // namespace
