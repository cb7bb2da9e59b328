// The hook of an exchange step: a reference to the callable written in the call, never a copy of it.

#include <gtest/gtest.h>

#include <type_traits>

#include "snap/KXMMSnapFrame.h"

namespace {

// A callable that counts its calls and answers as told.
struct CountedHookCall {
    int calls = 0;
    bool answer = true;
    bool operator()() {
        ++calls;
        return answer;
    }
};

static_assert(std::is_nothrow_constructible_v<SnapHook, CountedHookCall&>);
static_assert(std::is_nothrow_copy_constructible_v<SnapHook>);
static_assert(sizeof(SnapHook) == sizeof(void*) + sizeof(bool (*)(void*)), "a hook holds a reference, nothing more");

TEST(SnapHookCalls, AnEmptyHookDoesNothingAndSucceeds) {
    const SnapHook hook;
    EXPECT_FALSE(static_cast<bool>(hook));
    EXPECT_TRUE(hook());
}

TEST(SnapHookCalls, AHookCallsTheCallableItRefersTo) {
    CountedHookCall callable;
    const SnapHook hook = callable;
    ASSERT_TRUE(static_cast<bool>(hook));
    EXPECT_TRUE(hook());
    EXPECT_TRUE(hook());
    EXPECT_EQ(callable.calls, 2);  // the caller's callable itself, not a copy
    callable.answer = false;
    EXPECT_FALSE(hook());  // read when called
    const SnapHook copied = hook;
    EXPECT_FALSE(copied());
    EXPECT_EQ(callable.calls, 4);
}

TEST(SnapHookCalls, ACallableThatReturnsNothingSucceeds) {
    int calls = 0;
    auto count = [&] { ++calls; };
    const SnapHook hook = count;
    EXPECT_TRUE(hook());
    EXPECT_EQ(calls, 1);
}

TEST(SnapHookCalls, ACallableReturningFalseFailsTheHook) {
    const auto refuse = [] { return false; };  // a const callable is called as it is
    const auto accept = [] { return true; };
    EXPECT_FALSE(SnapHook(refuse)());
    EXPECT_TRUE(SnapHook(accept)());
}

TEST(SnapHookCalls, AStepNamesItsHooksAndLeavesTheOthersEmpty) {
    int copied = 0;
    const auto check = [](const SnapStep& step) {
        EXPECT_FALSE(static_cast<bool>(step.prepare));
        EXPECT_FALSE(static_cast<bool>(step.logSendFailure));
        EXPECT_FALSE(static_cast<bool>(step.logRefusal));
        ASSERT_TRUE(static_cast<bool>(step.copy));
        EXPECT_TRUE(step.copy());
    };
    // Written in the call, as every step that holds a hook is.
    check({.fn = "fn", .sendFailText = nullptr, .copy = [&] { ++copied; }});
    EXPECT_EQ(copied, 1);
}

}  // namespace
