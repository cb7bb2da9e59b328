// Log lines held apart from their log call: the format check that refuses a line at compile time (its
// verdicts, proved here by the compiler), and where a line is logged. The refusal itself at the places
// lines are written is shown by the compile-failure cases (tests/refused/LogLines.cpp).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/EvDebug.h"
#include "session/KXMMLogLine.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using kxmm_detail::ArgKind;
using kxmm_detail::kArgKind;

template <class... Args>
constexpr bool takes(const char* format) {
    return kxmm_detail::formatTakes<kArgKind<Args>...>(format);
}

enum Unscoped { kUnscoped };
enum class Scoped { Value };

// Arguments as printf receives them, after the default promotions.
static_assert(kArgKind<bool> == ArgKind::Int && kArgKind<char> == ArgKind::Int && kArgKind<short> == ArgKind::Int);
static_assert(kArgKind<unsigned> == ArgKind::Int && kArgKind<int32_t> == ArgKind::Int);
static_assert(kArgKind<Unscoped> == ArgKind::Int && kArgKind<Scoped> == ArgKind::Other);
static_assert(kArgKind<long> == ArgKind::Long && kArgKind<size_t> == ArgKind::Long);
static_assert(kArgKind<long long> == ArgKind::LongLong && kArgKind<unsigned long long> == ArgKind::LongLong);
static_assert(kArgKind<float> == ArgKind::Double && kArgKind<long double> == ArgKind::LongDouble);
static_assert(kArgKind<char*> == ArgKind::Text && kArgKind<const char[6]> == ArgKind::Text);
static_assert(kArgKind<const void*> == ArgKind::Pointer && kArgKind<int*> == ArgKind::Pointer);
static_assert(kArgKind<std::string> == ArgKind::Other && kArgKind<std::nullptr_t> == ArgKind::Other);

// Formats that take their arguments.
static_assert(takes<>("no conversion, 100%% sure"));
static_assert(takes<int, const char*>("Failed to get cache MP list from MM - errorCode[%d], errorString[%s]."));
static_assert(takes<unsigned>("%u %x") == false && takes<unsigned, int>("%u %x"));
static_assert(takes<long, long long, size_t>("%ld %lld %zu"));
static_assert(takes<int, int, const char*>("[%-*.*s]") && takes<int, double>("%*.2f"));
static_assert(takes<short, char, int>("%hd %hhd %c"));
static_assert(takes<double, float, long double>("%f %lf %Lg"));
static_assert(takes<const void*, const char*>("%p %p"));
static_assert(takes<long>("%+08lx") && takes<int>("%#o"));

// Formats that do not.
static_assert(!takes<int>("[%s]"));          // a text for a number
static_assert(!takes<const char*>("[%d]"));  // a number for a text
static_assert(!takes<long>("%d") && !takes<int>("%ld"));
static_assert(!takes<long>("%lld") && !takes<long long>("%ld"));  // long and long long are not one kind
static_assert(!takes<int>("%d %d") && !takes<int, int>("%d"));    // too few, too many
static_assert(!takes<int*>("%n") && !takes<int>("%1$d"));         // written through, positional
static_assert(!takes<int>("%") && !takes<int>("%y"));             // cut short, unknown
static_assert(!takes<std::string>("%s") && !takes<Scoped>("%d"));
static_assert(!takes<int>("%lc") && !takes<const char*>("%ls") && !takes<int>("%Ld") && !takes<double>("%hf"));
static_assert(!takes<const char*, double>("%*.2f"));  // a width takes an int

class LogLineTest : public KxTest {};

TEST_F(LogLineTest, ALineGoesWhereItsLogCallSaysWithItsArguments) {
    struct Case {
        const char* name;
        LogTo to;
        KxLogLine::Kind kind;
        const char* function;
        int level;
        long long jobId;  // 0: none
    };
    const Case cases[] = {
        {"debug", LogTo::debug("Op::line"), KxLogLine::DebugLine, "Op::line", 0, 0},
        {"level", LogTo::level("Op::line", 3), KxLogLine::DebugLine, "Op::line", 3, 0},
        {"level for a job", LogTo::levelForJob("Op::line", 1, 42), KxLogLine::DebugLine, "Op::line", 1, 42},
        {"error", LogTo::error("Op::line"), KxLogLine::ErrorLine, "Op::line", 0, 0},
        {"unnamed", LogTo::unnamed(), KxLogLine::DebugLine, "", 0, 0},
    };
    constexpr LogLine<int, const char*> kLine = "code[%d] text[%s]";
    EvEvent event;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxLogCapture::clear();
        writeLogLine(event, c.to, kLine, 7, "gone");
        writeLogLine(event, c.to, LogLine<int>(), 8);  // no line: nothing
        ASSERT_EQ(KxLogCapture::lines().size(), 1u);
        const KxLogLine& line = KxLogCapture::lines()[0];
        EXPECT_EQ(line.text, "code[7] text[gone]");
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.function, c.function);
        EXPECT_EQ(line.level, c.level);
        EXPECT_EQ(line.hasJobId, c.jobId != 0);
        EXPECT_EQ(line.jobId, c.jobId);
    }
}

TEST_F(LogLineTest, ALineWithoutArgumentsIsLoggedAsItStandsEvenWhenBuiltAtRunTime) {
    const std::string text = std::string("50%") + "s of %d done";
    EvEvent event;
    KxLogCapture::clear();
    writeLogLine(event, LogTo::debug("Op::line"), LogLine<>(text.c_str()));
    ASSERT_EQ(KxLogCapture::lines().size(), 1u);
    EXPECT_EQ(KxLogCapture::lines()[0].text, "50%s of %d done");
}

}  // namespace
