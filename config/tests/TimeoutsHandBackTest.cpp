// The time-out array a configuration object gives its caller: whichever object of the class it comes
// back through, and in whatever order the objects go, it is released exactly once (the sanitizer build
// reports a second release; the plain build's allocator aborts on most), and a pointer that was never
// given, or is back already, releases nothing.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "config/KXMMConfig.h"
#include "platform/EvEvent.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class TimeoutsHandBack : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        sim->answer<MMGetTimeoutsResp>(MM_GET_TIMEOUTS_REQ, [](MMGetTimeoutsResp& r, kxsim::SimDecoder& d) {
            MMTimeouts* e = d.array(&r.timeouts.items, 2);
            e[0] = {4, {60, 120, 180, 240}};
            e[1] = {5, {300, 360, 420, 480}};
            r.timeouts.count = 2;
        });
    }

    // The time-outs from `cfg`, checked as the service sent them.
    static MMtimeouts* given(KXMMconfig& cfg) {
        MMtimeouts* list = nullptr;
        int count = 0;
        EXPECT_EQ(cfg.getTimeouts(&list, count), 0);
        EXPECT_EQ(count, 2);
        EXPECT_NE(list, nullptr);
        if (list != nullptr) {
            EXPECT_EQ(list[1].key, 5);
            EXPECT_EQ(list[1].minutes[3], 8);
        }
        return list;
    }
};

// Two objects, the giver and another: each case gets the array from the giver, then runs its steps (a
// hand-back through either object, or either object's destruction). An array released twice aborts the
// test binary; the objects not destroyed by a step are destroyed at the end of the case.
TEST_F(TimeoutsHandBack, AGivenArrayIsReleasedOnceWhicheverObjectTakesItBack) {
    struct Objects {
        std::unique_ptr<KXMMconfig> giver = std::make_unique<KXMMconfig>(KXMMPlatform::Client);
        std::unique_ptr<KXMMconfig> other = std::make_unique<KXMMconfig>(KXMMPlatform::Client);
        MMtimeouts* list = nullptr;
    };
    using Step = kxcall::Callable<void(Objects&)>;
    const Step backThroughGiver = [](Objects& o) { o.giver->deleteTimeouts(o.list); };
    const Step backThroughOther = [](Objects& o) { o.other->deleteTimeouts(o.list); };
    const Step giverGoes = [](Objects& o) { o.giver.reset(); };
    const Step otherGoes = [](Objects& o) { o.other.reset(); };
    struct Case {
        const char* label;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"back through another object, then both destroyed", {backThroughOther, otherGoes, giverGoes}},
        {"back through another object, the giver destroyed first", {backThroughOther, giverGoes, otherGoes}},
        {"back twice through the giver", {backThroughGiver, backThroughGiver}},
        {"back twice through another object", {backThroughOther, backThroughOther}},
        {"back through another object, then through the giver", {backThroughOther, backThroughGiver}},
        {"back through the giver, then through another object", {backThroughGiver, backThroughOther}},
        {"the giver destroyed, then back through another object", {giverGoes, backThroughOther}},
        {"never back: the giver's destruction releases it", {giverGoes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Objects o;
        o.list = given(*o.giver);
        for (const Step& step : c.steps) {
            step(o);
        }
    }
}

// An older array handed out before a second read stays out: each goes back once, through any object.
TEST_F(TimeoutsHandBack, EachArrayOfSeveralReadsIsReleasedOnce) {
    KXMMconfig other(KXMMPlatform::Client);
    {
        KXMMconfig giver(KXMMPlatform::Client);
        MMtimeouts* first = given(giver);
        MMtimeouts* second = given(giver);
        EXPECT_NE(first, second);
        other.deleteTimeouts(second);
        giver.deleteTimeouts(first);
        giver.deleteTimeouts(second);
        other.deleteTimeouts(first);
    }
    EXPECT_EQ(lastError(other), 0);
}

// A pointer no object gave, and a null one, release nothing: the caller still owns its own array.
TEST_F(TimeoutsHandBack, APointerNeverGivenReleasesNothing) {
    KXMMconfig giver(KXMMPlatform::Client);
    MMtimeouts* list = given(giver);
    auto* own = new MMtimeouts[2]();
    for (KXMMconfig* through : {&giver, static_cast<KXMMconfig*>(nullptr)}) {
        KXMMconfig other(KXMMPlatform::Client);
        KXMMconfig& cfg = through != nullptr ? *through : other;
        cfg.deleteTimeouts(own);
        cfg.deleteTimeouts(nullptr);
    }
    own[1].key = 9;  // still the caller's (the sanitizer build sees a use after free)
    delete[] own;
    giver.deleteTimeouts(list);
}

// Recording the given array needs memory: when it cannot be had the read fails as the object's other
// allocation failures do (the event and error 105), hands nothing out and leaks nothing (the object
// keeps the array and releases it). Every throwing allocation of the read is failed in turn until the
// read completes without meeting the failure.
TEST_F(TimeoutsHandBack, ARecordingThatCannotAllocateFailsTheRead) {
    int failed = 0;
    for (int nth = 1; nth < 100; ++nth) {
        SCOPED_TRACE(testing::Message() << "throwing allocation " << nth << " fails");
        KXMMconfig cfg(KXMMPlatform::Client);
        MMtimeouts* before = given(cfg);
        KxEventCapture::clear();
        MMtimeouts* list = before;
        int count = 7;
        kxsim::failThrowingAllocation(nth);
        int result = 0;
        try {
            result = cfg.getTimeouts(&list, count);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception left the call: " << e.what();
        }
        const bool met = !kxsim::allocationFailurePending();
        kxsim::clearAllocationFailure();
        if (!met) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(count, 2);
            cfg.deleteTimeouts(list);
            cfg.deleteTimeouts(before);
            break;
        }
        ++failed;
        EXPECT_EQ(result, -1);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(lastError(cfg), MM_ERR_NO_MEMORY);
        EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
        // The array read before is still out, and goes back once.
        cfg.deleteTimeouts(before);
        cfg.deleteTimeouts(before);
        // The next read succeeds and hands out a recorded array.
        MMtimeouts* again = given(cfg);
        KXMMconfig(KXMMPlatform::Client).deleteTimeouts(again);
    }
    EXPECT_GT(failed, 0) << "the read never allocated to record its array";
}

}  // namespace
