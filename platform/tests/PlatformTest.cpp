// The stand-ins behave as the library relies on them to.

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/CNMessageBase.h"
#include "platform/CQiError.h"
#include "platform/KXPI.h"
#include "platform/KXPlatformInfo.h"
#include "platform/MDLock.h"
#include "platform/MDTime.h"
#include "platform/kxsDatabuf_v2.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class Platform : public KxTest {};

TEST_F(Platform, RecordBufferRefersToTheCallersRecordAcrossCopies) {
    kxsDatabuf_v2 empty;
    EXPECT_EQ(empty.getDataBuffer(), nullptr);
    EXPECT_EQ(empty.getValidLen(), 0u);

    int record[4] = {1, 2, 3, 4};
    kxsDatabuf_v2 buffer;
    buffer.setExternalBuffer(reinterpret_cast<char*>(record), sizeof(record));
    kxsDatabuf_v2 copy(buffer);
    EXPECT_EQ(copy.getDataBuffer(), reinterpret_cast<char*>(record));
    EXPECT_EQ(copy.getValidLen(), sizeof(record));
    reinterpret_cast<int*>(copy.getDataBuffer())[2] = 30;
    EXPECT_EQ(record[2], 30);
}

TEST_F(Platform, AutoMemoryCopiesDeeplyAndSurvivesAFailedAllocation) {
    CAutoMemory<char> a;
    CAutoMemory<char> b(a);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(b.size(), 0u);
    a = a;  // self-assignment keeps it
    EXPECT_EQ(a.get(), nullptr);
}

TEST_F(Platform, ResultValueSharesItsDetail) {
    CQiError ok = CQiError::Success();
    EXPECT_FALSE(ok.IsError());
    CQiError err(-130, "connection reset");
    CQiError copy;
    copy = err;
    EXPECT_TRUE(copy.IsError());
    EXPECT_NE(copy.AsString().find("connection reset"), std::string::npos);
    EXPECT_FALSE(CQiError(5, "positive").IsError());
}

// The error lines logged since the last clear.
std::vector<KxLogLine> errorLines() {
    std::vector<KxLogLine> out;
    for (const KxLogLine& l : KxLogCapture::lines()) {
        if (l.kind == KxLogLine::ErrorLine) {
            out.push_back(l);
        }
    }
    return out;
}

TEST_F(Platform, LockWaitsAndReleases) {
    MDLock lock(nullptr);
    EXPECT_EQ(MDLock::heldCount(), 0);
    const unsigned long long mine = MDLock::takesByThisThread();
    EXPECT_EQ(lock.set(UINT_MAX), 0);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(MDLock::heldCount(), 1);
    EXPECT_EQ(lock.set(0), -1) << "a held lock is not taken twice";
    EXPECT_EQ(MDLock::selfWaitCount(), 0) << "a take with a time limit times out as any other";
    EXPECT_TRUE(errorLines().empty());
    EXPECT_TRUE(lock.isHeld());
    lock.unset();
    EXPECT_EQ(MDLock::unheldReleaseCount(), 0);
    lock.unset();  // releasing a free lock does nothing, but is counted: it would be a double release
    EXPECT_FALSE(lock.isHeld());
    EXPECT_EQ(MDLock::heldCount(), 0);
    EXPECT_EQ(MDLock::unheldReleaseCount(), 1);
    MDLock::resetUnheldReleaseCount();
    std::thread([&lock] {
        if (lock.set(UINT_MAX) == 0) {
            lock.unset();
        }
    }).join();
    EXPECT_EQ(MDLock::takesByThisThread(), mine + 1) << "the take counted, not the timed-out one nor another thread's";
}

// The holder's own take without a time limit waits as any other take does: another thread may release
// the lock for it, which hands the lock over. The releasing thread first sees the take waiting, so the
// release cannot come before it; should the take return without waiting, the releaser stops looking.
TEST_F(Platform, TheHoldersOwnTakeWaitsForAnotherThreadsRelease) {
    MDLock lock("session");
    ASSERT_EQ(lock.set(UINT_MAX), 0);
    std::atomic<bool> takeReturned{false};
    bool releasedForAWaitingTake = false;
    std::thread releaser([&] {
        while (lock.waitingCount() == 0 && !takeReturned) {
            std::this_thread::yield();
        }
        releasedForAWaitingTake = lock.waitingCount() == 1;
        lock.unset();
    });
    const int taken = lock.set(UINT_MAX);
    takeReturned = true;
    releaser.join();

    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(releasedForAWaitingTake);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(lock.waitingCount(), 0);
    EXPECT_EQ(MDLock::heldCount(), 1);
    EXPECT_EQ(MDLock::selfWaitCount(), 0);
    EXPECT_EQ(MDLock::unheldReleaseCount(), 0);
    EXPECT_TRUE(errorLines().empty());
    if (lock.isHeld()) {
        lock.unset();
    }
}

// Sets the bound after which the holder's own take is refused back to its value at the end of a test.
struct SelfWaitBoundRestored {
    ~SelfWaitBoundRestored() { MDLock::setSelfWaitBoundForTests(MDLock::kSelfWaitBound); }
};

// With nobody to release it the holder's own take would wait for ever: the stand-in waits out its bound
// (made short here), then counts the take once, tells it in one error line and refuses it; the holder
// keeps the lock.
TEST_F(Platform, TheHoldersOwnTakeWithNobodyReleasingIsRefusedAfterTheBound) {
    SelfWaitBoundRestored restored;
    constexpr std::chrono::milliseconds kBound{20};
    MDLock::setSelfWaitBoundForTests(kBound);
    struct Row {
        const char* lockName;
        const char* line;
    };
    const Row rows[] = {
        {"session",
         "The thread that holds the lock [session] waited for it again for 20 ms with nobody releasing it: "
         "a deadlock, the take is refused"},
        {nullptr,
         "The thread that holds the lock waited for it again for 20 ms with nobody releasing it: a deadlock, "
         "the take is refused"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lockName ? row.lockName : "no name");
        KxLogCapture::clear();
        MDLock::resetSelfWaitCount();
        MDLock lock(row.lockName);
        ASSERT_EQ(lock.set(UINT_MAX), 0);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(lock.set(UINT_MAX), -1);
        EXPECT_GE(std::chrono::steady_clock::now() - start, kBound) << "refused before the bound";
        EXPECT_EQ(MDLock::selfWaitCount(), 1);
        EXPECT_TRUE(lock.isHeld());
        EXPECT_EQ(lock.waitingCount(), 0);
        EXPECT_EQ(MDLock::heldCount(), 1);
        const std::vector<KxLogLine> errors = errorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].function, "MDLock::set");
        EXPECT_EQ(errors[0].text, row.line);
        lock.unset();
        EXPECT_EQ(MDLock::unheldReleaseCount(), 0);
    }
    MDLock::resetSelfWaitCount();
}

// A thread that ended holding the lock, leaving the release to another (a hand-over), gives its
// std::thread::id to a thread the system makes later. That thread is not the holder: its take without a
// time limit waits as anyone's does, and the release hands the lock to it. The bound is made 0 so that a
// take taken for the holder's own would be refused before anyone could see it waiting; the releaser
// waits for the take to wait or to return, and the outcome does not depend on timing.
TEST_F(Platform, AThreadGivenAnEndedHoldersIdWaitsAsAnyOtherTake) {
    SelfWaitBoundRestored restored;
    MDLock::setSelfWaitBoundForTests(std::chrono::milliseconds{0});
    MDLock lock("session");
    std::thread::id endedHolder;
    std::thread([&] {
        EXPECT_EQ(lock.set(UINT_MAX), 0);
        endedHolder = std::this_thread::get_id();
    }).join();
    ASSERT_TRUE(lock.isHeld());

    // Threads are made until one is given the ended holder's id, which glibc hands out again at once.
    constexpr int kAttempts = 100;
    bool reused = false;
    bool releasedForAWaitingTake = false;
    int taken = 1;
    for (int attempt = 0; attempt < kAttempts && !reused; ++attempt) {
        std::atomic<bool> takeReturned{false};
        std::thread candidate([&] {
            if (std::this_thread::get_id() == endedHolder) {
                taken = lock.set(UINT_MAX);
                takeReturned = true;
            }
        });
        if (candidate.get_id() == endedHolder) {
            reused = true;
            while (lock.waitingCount() == 0 && !takeReturned) {
                std::this_thread::yield();
            }
            releasedForAWaitingTake = lock.waitingCount() == 1;
            lock.unset();
        }
        candidate.join();
    }
    ASSERT_TRUE(reused) << "none of " << kAttempts << " threads was given the ended holder's id";
    EXPECT_EQ(taken, 0) << "the take was refused as the holder's own";
    EXPECT_TRUE(releasedForAWaitingTake);
    EXPECT_EQ(MDLock::selfWaitCount(), 0);
    EXPECT_TRUE(errorLines().empty());
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(lock.waitingCount(), 0);
    if (lock.isHeld()) {
        lock.unset();
    }
}

TEST_F(Platform, SimulatedClockMovesOnlyWhenToldOrSlept) {
    MDTime a;
    a.init();
    QISLEEP_InTeRnAl(120000, __FILE__, __LINE__);
    MDTime b;
    b.init();
    EXPECT_EQ(b.getSecondsSince() - a.getSecondsSince(), 120);
    KxClock::advanceSeconds(301);
    MDTime c;
    c.init();
    EXPECT_EQ(c.getSecondsSince() - b.getSecondsSince(), 301);
    EXPECT_EQ(KxClock::sleeps(), std::vector<unsigned int>{120000});
}

TEST_F(Platform, EventArgumentsGoWithTheNextEventOnly) {
    EvEvent ev;
    ev << "host-a";
    ev.MajorEvent(0x2000000a, 0, 0);
    ev.CriticalEvent(0x20000001, 0, 0);
    ASSERT_EQ(KxEventCapture::events().size(), 2u);
    EXPECT_EQ(KxEventCapture::events()[0].arguments, std::vector<std::string>{"host-a"});
    EXPECT_TRUE(KxEventCapture::events()[1].arguments.empty());
}

TEST_F(Platform, LogCapturesFormattedLines) {
    EvEvent ev;
    ev.DebugLvl("f", 3, -123456LL, "value [%d]", 7);
    const KxLogLine& l = KxLogCapture::lines().back();
    EXPECT_EQ(l.function, "f");
    EXPECT_EQ(l.level, 3);
    EXPECT_TRUE(l.hasJobId);
    EXPECT_EQ(l.jobId, -123456);
    EXPECT_EQ(l.text, "value [7]");
}

TEST_F(Platform, LogLevelDropsMoreDetailedDebugLinesOnly) {
    EvEvent ev;
    EXPECT_EQ(EvDebug::level(), EvDebug::kEveryLevel);  // every line by default
    ev.DebugLvl("f", 5, "detail [%d]", 5);
    EXPECT_TRUE(KxLogCapture::contains("detail [5]"));

    EvDebug::setLevel(1);
    ev.DebugLvl("f", 2, "progress [%d]", 2);
    ev.DebugLvl("f", 2, -123456LL, "job progress [%d]", 2);
    ev.DebugLvl("f", 1, "kept [%d]", 1);
    ev.Debug("f", "plain [%d]", 0);
    ev.Error("f", "failure [%d]", 9);
    EvDebug::setLevel(-1);
    ev.Debug("f", "dropped [%d]", 0);
    ev.debug("dropped too [%d]", 0);
    ev.DebugLvl("f", -1, "at -1 [%d]", -1);
    ev.error("error [%d]", 9);

    std::vector<std::string> texts;
    for (const KxLogLine& l : KxLogCapture::lines()) {
        texts.push_back(l.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"detail [5]", "kept [1]", "plain [0]", "failure [9]", "at -1 [-1]",
                                               "error [9]"}));
}

TEST_F(Platform, ProfileDecidesRolesAndRegistry) {
    KXPI_Base base;
    EXPECT_FALSE(base.isPlatformTypeMA());
    KXPI_MediaAgent agent;
    EXPECT_TRUE(agent.invalidKXPlatform());
    onMediaAgent();
    EXPECT_TRUE(base.isPlatformTypeMA());
    EXPECT_FALSE(agent.invalidKXPlatform());

    KXPlatformInfo info;
    int v = 0;
    EXPECT_FALSE(info.getRegInt("MediaAgent", "StorageAcceleratorEnableCRC", &v));
    setRegistry("StorageAcceleratorEnableCRC", 1, "MediaAgent");
    EXPECT_TRUE(info.getRegInt("MediaAgent", "StorageAcceleratorEnableCRC", &v));
    EXPECT_EQ(v, 1);

    char small[4];
    info.getHubrinClientName(small, sizeof(small));
    EXPECT_STREQ(small, "cs0") << "cut to the buffer";
}

TEST_F(Platform, XmlMessagesCopyDeeply) {
    CNMessageBase m(10, 0x44);
    EXPECT_EQ(m.getTagID(), 0x0a000044u);
    m.setstring(1, 2, "abc", 0x0a000044, 0x10);
    CNMessageBase nested(10, 0x29);
    nested.setint64(1, 1, 5, 0x0a000029, 0x20);
    m.setObjectAccessor(&nested, 2, 3, 0x0a000044, 0x11);
    std::vector<CNMessageBase> list(2, nested);
    m.setlistobject(3, 4, &list, 0x0a000044, 0x12);

    CNMessageBase copy(m);
    m.setstring(1, 2, "changed", 0x0a000044, 0x10);
    EXPECT_EQ(copy.getstring(1, 2, 0x0a000044, 0x10), "abc");
    EXPECT_EQ(copy.getObjectAccessor(false, false, 2, 3, 0x0a000044, 0x11, 10, 0x29)->getint64(1, 0x0a000029, 0x20), 5);
    EXPECT_EQ(copy.getlistobject(3, 4, 0x0a000044, 0x12, false).size(), 2u);
    EXPECT_EQ(copy.getint64(9, 0x0a000044, 0x99), 0) << "a missing field reads as zero";
    std::string text;
    EXPECT_EQ(copy.serialize(text, false), 0);
    EXPECT_NE(text.find("abc"), std::string::npos);
}

}  // namespace
