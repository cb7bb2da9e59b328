// The assertion report and the formatting text type.

#include "platform/EvDebug.h"
#include "platform/FXString.h"
#include "platform/kxassert.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class StandIns : public KxTest {};

TEST_F(StandIns, FailedAssertionIsLoggedAndTheCallerGoesOn) {
    // Lines captured earlier would upset the empty check and the count of one below.
    KxLogCapture::clear();
    EXPECT_TRUE(kxassert(true, "x != NULL", "File", "void f()", 3));
    EXPECT_TRUE(KxLogCapture::lines().empty());
    EXPECT_FALSE(kxassert(false, "x != NULL", "File", "void f()", 7));
    ASSERT_EQ(KxLogCapture::lines().size(), 1u);
    EXPECT_EQ(KxLogCapture::lines()[0].text, "Assertion failed: x != NULL, file File, function void f(), line 7");
}

TEST_F(StandIns, FormatBuildsTextsOfAnyLength) {
    FXString ids = FXString::Format("%d", 12);
    ids += FXString::Format(", %d", 7);
    EXPECT_STREQ(ids.c_str(), "12, 7");
    const std::string longText(5000, 'b');
    // The two brackets bring 5000 characters to 5002; a text cut to a smaller buffer would fail
    // here.
    EXPECT_EQ(FXString::Format("[%s]", longText.c_str()).length(), 5002u);
    EXPECT_TRUE(FXString::Format("%s", "").empty());
}

}  // namespace
