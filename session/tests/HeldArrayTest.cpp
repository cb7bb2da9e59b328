// The arrays an object holds for its caller: what is released when, for an array given to the caller and
// one only lent. A given array is released exactly once, whichever holder of its kind takes it back and
// whether or not its giver is still there; a lent array retired by a reload is never forgotten; and the
// bookkeeping that a hand-out needs is allocated before anything is handed out, so that when it cannot be
// had the hand-out fails, reported, and nothing leaks.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/EvEvent.h"
#include "session/KXMMGivenArrays.h"
#include "session/KXMMLists.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class HeldArray : public KxTest {
protected:
    using Held = KXMMHeldArray<int>;

    // Counts the arrays released, by address: a second release of one array shows as a count of 2.
    static inline std::vector<int*> released;
    static void countRelease(int* items, int) { released.push_back(items); }

    void SetUp() override {
        KxTest::SetUp();
        released.clear();
    }

    // A held array of this fixture's class: its given arrays come back through any other one.
    Held held(HeldOwnership ownership) { return Held(ownership, countRelease); }
    static int* make(int n) { return new int[n](); }
    static long timesReleased(int* items) { return std::ranges::count(released, items); }

    // Loads `n` entries (at most 3) as an answer does: a new array, held and counted as loaded.
    void load(Held& into, int n) {
        static int entries[3] = {1, 2, 3};
        ASSERT_TRUE(into.copyAnswer(api, MMList<int>{static_cast<uint32_t>(n), entries}, CopyWholeEntry{},
                                    NoMemory::EventAndError));
    }

    // Hands out what `holder` holds; false when the hand-out failed.
    bool handOut(Held& holder, int*& list, int& count) {
        return holder.handOut(api, list, count, NoMemory::EventAndError);
    }
    int* handOut(Held& holder) {
        int* list = nullptr;
        int count = 0;
        EXPECT_TRUE(handOut(holder, list, count));
        return list;
    }

    KXMMbase api{KXMMPlatform::Client};
};

// A given array and two holders of its kind, the giver and another: each case hands the array out,
// then runs its steps. `clear` is what the giver's owner does when it goes (the configuration object
// releases its remembered array so that one never handed back is not lost).
TEST_F(HeldArray, AGivenArrayIsReleasedOnceWhicheverObjectTakesItBack) {
    struct Objects {
        Held giver;
        Held other;
        int* list = nullptr;
    };
    using Step = kxcall::Callable<void(Objects&)>;
    const Step backThroughGiver = [](Objects& o) { o.giver.giveBack(o.list); };
    const Step backThroughOther = [](Objects& o) { o.other.giveBack(o.list); };
    const Step giverClears = [](Objects& o) { o.giver.clear(); };
    const Step giverReloads = [](Objects& o) { o.giver.replace(make(1), 1); };
    struct Case {
        const char* label;
        std::vector<Step> steps;
        long releasedAtEnd;  // the given array's releases once both objects are gone
    };
    const Case cases[] = {
        {"back through another object, then the giver clears", {backThroughOther, giverClears}, 1},
        {"back twice through the giver", {backThroughGiver, backThroughGiver, giverClears}, 1},
        {"back twice through another object", {backThroughOther, backThroughOther, giverClears}, 1},
        {"back through another object, then through the giver", {backThroughOther, backThroughGiver}, 1},
        {"back through the giver, then through another object", {backThroughGiver, backThroughOther}, 1},
        {"the giver clears, then back through another object", {giverClears, backThroughOther}, 1},
        {"the giver clears, then back through the giver", {giverClears, backThroughGiver}, 1},
        {"never back, the giver clears", {giverClears}, 1},
        {"a reload, then back through another object", {giverReloads, backThroughOther, giverClears}, 1},
        {"a reload, then the giver clears: still the caller's", {giverReloads, giverClears, backThroughGiver}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        released.clear();
        int* list = nullptr;
        {
            Objects o{held(HeldOwnership::GivenToCaller), held(HeldOwnership::GivenToCaller)};
            o.giver.replace(make(2), 2);
            o.list = list = handOut(o.giver);
            for (const Step& step : c.steps) {
                step(o);
            }
        }
        EXPECT_EQ(timesReleased(list), c.releasedAtEnd);
    }
}

// Taken back elsewhere, the array is no longer the giver's to hand out or to count: it loads again.
TEST_F(HeldArray, AGiverForgetsAGivenArrayTakenBackElsewhere) {
    Held giver = held(HeldOwnership::GivenToCaller);
    Held other = held(HeldOwnership::GivenToCaller);
    load(giver, 2);
    int* list = handOut(giver);
    EXPECT_EQ(handOut(giver), list) << "handed out again while it is out";
    other.giveBack(list);
    EXPECT_EQ(timesReleased(list), 1);
    EXPECT_FALSE(giver.loaded());
    EXPECT_EQ(giver.items(), nullptr);
    EXPECT_EQ(giver.count(), 0);
    EXPECT_EQ(handOut(giver), nullptr);
    giver.giveBack(list);
    giver.clear();
    EXPECT_EQ(timesReleased(list), 1);
}

// An array released elsewhere may have its address given again, by another object, while its first
// giver still remembers it: the giver's own questions name its giving, so they never reach the later one.
TEST_F(HeldArray, AGivingIsToldFromALaterOneAtTheSameAddress) {
    static const char type = 0;
    static const char otherType = 0;
    const kxgiven::Kind kind{&type, nullptr};
    int slot[2] = {};
    const uint64_t first = kxgiven::record(kind, slot, 2);
    ASSERT_NE(first, 0u);
    int count = 0;
    EXPECT_FALSE(kxgiven::takeBack({&otherType, nullptr}, slot, count)) << "through a holder of another kind";
    EXPECT_TRUE(kxgiven::takeBack(kind, slot, count));
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(kxgiven::takeBack(kind, slot, count)) << "back already";
    const uint64_t later = kxgiven::record(kind, slot, 1);
    ASSERT_NE(later, 0u);
    EXPECT_NE(later, first);
    EXPECT_FALSE(kxgiven::isOut(slot, first));
    EXPECT_FALSE(kxgiven::takeBackGiving(slot, first)) << "the first giver must not take the later giving";
    EXPECT_TRUE(kxgiven::isOut(slot, later));
    EXPECT_TRUE(kxgiven::takeBackGiving(slot, later));
    EXPECT_FALSE(kxgiven::isOut(slot, later));
}

// A pointer no holder of its kind gave releases nothing, through the giver or any other object.
TEST_F(HeldArray, APointerNeverGivenReleasesNothing) {
    Held giver = held(HeldOwnership::GivenToCaller);
    Held other = held(HeldOwnership::GivenToCaller);
    giver.replace(make(2), 2);
    int* list = handOut(giver);
    int* own = make(3);
    giver.giveBack(own);
    other.giveBack(own);
    EXPECT_TRUE(released.empty());
    own[2] = 1;  // still the caller's (the sanitizer build sees a use after free)
    delete[] own;
    other.giveBack(list);
    EXPECT_EQ(timesReleased(list), 1);
}

// A given array is what it is, whoever holds it: it comes back through any holder of arrays of its element
// type and release, and through no holder that would release its entries otherwise.
TEST_F(HeldArray, AGivenArrayComesBackThroughAnyHolderOfItsKind) {
    static std::vector<int*> releasedOtherwise;
    releasedOtherwise.clear();
    Held giver = held(HeldOwnership::GivenToCaller);
    Held releasingOtherwise(HeldOwnership::GivenToCaller, [](int* items, int) { releasedOtherwise.push_back(items); });
    giver.replace(make(2), 2);
    int* list = handOut(giver);
    releasingOtherwise.giveBack(list);
    EXPECT_TRUE(released.empty());
    EXPECT_TRUE(releasedOtherwise.empty());
    list[1] = 1;  // still the caller's (the sanitizer build sees a use after free)
    Held(HeldOwnership::GivenToCaller, countRelease).giveBack(list);
    EXPECT_EQ(timesReleased(list), 1);
    EXPECT_FALSE(giver.loaded());
    EXPECT_EQ(giver.items(), nullptr) << "its giver forgets it";
}

// A reload retires a lent array without allocating: the room was taken when it was lent. So a reload
// while memory runs out still remembers it, and it is released exactly once when handed back.
TEST_F(HeldArray, ALentArrayRetiredByAReloadIsReleasedOnceWhenHandedBack) {
    Held lender = held(HeldOwnership::LentToCaller);
    lender.replace(make(2), 2);
    int* first = handOut(lender);
    lender.replace(make(3), 3);
    int* second = handOut(lender);
    int* third = make(4);
    kxsim::failThrowingAllocation(1);
    lender.replace(third, 4);  // retires the second with no allocation
    EXPECT_TRUE(kxsim::allocationFailurePending()) << "retiring a lent array allocated";
    kxsim::clearAllocationFailure();
    EXPECT_TRUE(released.empty());
    lender.giveBack(second);
    lender.giveBack(second);
    EXPECT_EQ(timesReleased(second), 1);
    lender.giveBack(first);
    EXPECT_EQ(timesReleased(first), 1);
    lender.clear();
    EXPECT_EQ(released.size(), 3u) << "the held one too";
    lender.giveBack(first);
    EXPECT_EQ(released.size(), 3u);
}

// The bookkeeping of a hand-out (the record of a given array, the room to retire a lent one) cannot be
// allocated: every throwing allocation of the hand-out is failed in turn. The hand-out fails with the
// event and error 105 and hands out nothing; the array stays the object's, released when it reloads.
TEST_F(HeldArray, AHandOutWhoseBookkeepingCannotAllocateFails) {
    for (HeldOwnership ownership : {HeldOwnership::GivenToCaller, HeldOwnership::LentToCaller}) {
        const bool given = ownership == HeldOwnership::GivenToCaller;
        int failed = 0;
        for (int nth = 1; nth < 20; ++nth) {
            SCOPED_TRACE(testing::Message() << (given ? "given" : "lent") << ", allocation " << nth << " fails");
            released.clear();
            api.setLastError(0, "");
            KxEventCapture::clear();
            Held holder = held(ownership);
            int* items = make(2);
            holder.replace(items, 2);
            int* list = items;
            int count = 5;
            kxsim::failThrowingAllocation(nth);
            const bool handed = handOut(holder, list, count);
            const bool met = !kxsim::allocationFailurePending();
            kxsim::clearAllocationFailure();
            if (!met) {
                EXPECT_TRUE(handed);
                EXPECT_EQ(list, items);
                holder.giveBack(list);
                EXPECT_EQ(timesReleased(items), 1);
                break;
            }
            ++failed;
            EXPECT_FALSE(handed);
            EXPECT_EQ(list, nullptr);
            EXPECT_EQ(count, 0);
            EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
            EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
            held(HeldOwnership::GivenToCaller).giveBack(items);
            EXPECT_TRUE(released.empty()) << "never given: nobody may take it back";
            holder.replace(nullptr, 0);
            EXPECT_EQ(timesReleased(items), 1) << "still the object's, released when it reloads";
        }
        EXPECT_GT(failed, 0) << "the hand-out never allocated its bookkeeping";
    }
}

TEST_F(HeldArray, NeverHandedOutIsReleasedOnDropAndReplace) {
    for (HeldOwnership ownership : {HeldOwnership::GivenToCaller, HeldOwnership::LentToCaller}) {
        SCOPED_TRACE(ownership == HeldOwnership::GivenToCaller ? "given" : "lent");
        released.clear();
        {
            Held holder = held(ownership);
            load(holder, 2);
            holder.replace(make(3), 3);
            EXPECT_EQ(released.size(), 1u);
            EXPECT_EQ(holder.count(), 3);
            holder.drop();
            EXPECT_EQ(released.size(), 2u);
            EXPECT_FALSE(holder.loaded());
            EXPECT_EQ(holder.items(), nullptr);
            holder.replace(make(1), 1);
        }
        EXPECT_EQ(released.size(), 3u) << "destruction releases what the object owns";
    }
}

TEST_F(HeldArray, GivenArrayIsTheCallers) {
    int* given = nullptr;
    {
        Held holder = held(HeldOwnership::GivenToCaller);
        holder.replace(make(2), 2);
        int count = 0;
        given = holder.handOut(api, count, NoMemory::EventAndError);
        EXPECT_EQ(count, 2);
        holder.replace(make(1), 1);
        EXPECT_EQ(released.size(), 0u) << "a handed-out array is not the object's to free";
        holder.giveBack(given);
        EXPECT_EQ(released.size(), 1u);
        EXPECT_EQ(holder.count(), 1) << "handing back an older array leaves the held one";
    }
    EXPECT_EQ(released.size(), 2u);
}

TEST_F(HeldArray, DestructionLeavesTheCallerItsGivenArray) {
    int count = 0;
    int* given = nullptr;
    {
        Held holder = held(HeldOwnership::GivenToCaller);
        holder.replace(make(2), 2);
        given = holder.handOut(api, count, NoMemory::EventAndError);
    }
    EXPECT_EQ(released.size(), 0u);
    given[1] = 7;  // still the caller's to use (the sanitizer build sees a use after free)
    delete[] given;
    {
        Held holder = held(HeldOwnership::LentToCaller);
        holder.replace(make(2), 2);
        (void)holder.handOut(api, count, NoMemory::EventAndError);  // lent: the object releases it all the same
    }
    EXPECT_EQ(released.size(), 1u);
}

TEST_F(HeldArray, LentArraysStayTheObjectsUntilHandedBackOrCleared) {
    Held holder = held(HeldOwnership::LentToCaller);
    int count = 0;
    holder.replace(make(2), 2);
    int* first = holder.handOut(api, count, NoMemory::EventAndError);
    holder.replace(make(3), 3);  // a reload: the lent array is retired, not freed
    int* second = holder.handOut(api, count, NoMemory::EventAndError);
    holder.replace(make(4), 4);
    EXPECT_EQ(released.size(), 0u);
    holder.giveBack(first);
    EXPECT_EQ(released.size(), 1u);
    holder.giveBack(nullptr);
    EXPECT_EQ(released.size(), 1u);
    holder.clear();
    EXPECT_EQ(released.size(), 3u) << "the held array and the retired lent one";
    EXPECT_NE(second, first);
    int* current = holder.handOut(api, count, NoMemory::EventAndError);
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(count, 0);
}

// Only a lent array the object handed out and has not had back is released on the caller's word.
TEST_F(HeldArray, ALentArrayNotHandedOutByTheObjectIsRefused) {
    {
        Held holder = held(HeldOwnership::LentToCaller);
        Held another = held(HeldOwnership::LentToCaller);
        int count = 0;
        holder.replace(make(2), 2);
        int* mine = holder.handOut(api, count, NoMemory::EventAndError);
        holder.replace(make(1), 1);
        another.replace(make(3), 3);
        int* theirs = another.handOut(api, count, NoMemory::EventAndError);
        holder.giveBack(theirs);
        EXPECT_EQ(released.size(), 0u) << "another object's array";
        holder.giveBack(mine);
        EXPECT_EQ(released.size(), 1u);
        holder.giveBack(mine);
        EXPECT_EQ(released.size(), 1u) << "handed back twice";
        another.giveBack(theirs);
        EXPECT_EQ(released.size(), 2u);
    }
}

TEST_F(HeldArray, HandingBackTheHeldArrayEmptiesTheObject) {
    Held holder = held(HeldOwnership::LentToCaller);
    int count = 0;
    load(holder, 2);
    holder.giveBack(holder.handOut(api, count, NoMemory::EventAndError));
    EXPECT_EQ(released.size(), 1u);
    EXPECT_EQ(holder.items(), nullptr);
    EXPECT_EQ(holder.count(), 0);
}

}  // namespace
