// The counted lists of replies, copied out to the caller and in for a request.

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/EvEvent.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// Checks the helpers that carry counted lists across the session's boundary: out of a decoded
// reply, into a request, and onto the end of a container. Tests of whole replies set an answer in
// the simulated service, run an exchange, and copy the response's entries into caller-side
// records; the others pass hand-made lists straight to a helper. Two outcomes recur: a count that
// is unusable reads as no entries, while a copy that fails must leave nothing half built. Failed
// allocations are armed just before the call under test, and their reporting is then read from the
// captured events and the last error.
struct Named {
    int32_t id;
    char name[8];
};

// Holds what the tests share: a client object that receives the last error, a scripted reply, and
// the plain entry copy. A test must call answerEntries before its exchange, since the exchange is
// what decodes the reply.
class Lists : public KxTest {
protected:
    // The service answers with `count` in the list and `entries` entries really decoded.
    void answerEntries(uint32_t count, size_t entries, int errorCode = 0) {
        // Captured by value because the answer is built during a later exchange, when this call's
        // parameters are gone.
        sim->answer<TestResp>(T_REQ, [count, entries](TestResp& r, kxsim::SimDecoder& d) {
            // With no entries the array stays null whatever the count says, which is how a reply
            // with a count of 4 and nothing behind it is made.
            TestEntry* e = entries ? d.array(&r.entries.items, entries) : nullptr;
            for (size_t i = 0; i < entries; ++i) {
                e[i].id = static_cast<int32_t>(10 + i);
                d.text(&e[i].name, "n" + std::to_string(i));
            }
            // The stated count is written independently of what was decoded, so the two can
            // disagree: 0x80000001 can stand over a single real entry.
            r.entries.count = count;
        });
        // The entries stay in the answer beside the error, so a copy can succeed and the call
        // still has to fail.
        if (errorCode != 0) {
            sim->replyServiceError(errorCode, "refused");
        }
    }

    // Returns nothing, so this copy cannot refuse an entry; a copy that returns bool ends the
    // whole copy by returning false, as copyTwo does below.
    static void copyEntry(Named& d, const TestEntry& s) {
        d.id = s.id;
        copyField(d.name, s.name);
    }

    KXMMbase api{KXMMPlatform::Client};
};

TEST_F(Lists, CountIsReadAsSigned32BitsAndNeedsAnArray) {
    int32_t item = 0;
    struct Case {
        uint32_t count;
        const void* items;
        int32_t entries;
    };
    // As a signed value 0x80000000 is -2147483648 and 0xffffffff is -1, so both give 0 entries.
    // 0x7fffffff is the largest count accepted, and passing it over one item is harmless here
    // because the array arrives as an untyped pointer that is only there to be non-null.
    const Case cases[] = {{0, &item, 0},           {1, &item, 1},
                          {3, nullptr, 0},         {0x7fffffff, &item, 0x7fffffff},
                          {0x80000000u, &item, 0}, {0xffffffffu, &item, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(listCount(c.count, c.items), c.entries);
    }
}

TEST_F(Lists, AStatedNumberOfEntriesIsBoundedByTheList) {
    int32_t items[3] = {};
    struct Case {
        uint32_t count;
        int32_t* array;
        int32_t stated;
        uint32_t entries;
    };
    // The result is the smaller of the stated number and the list's own count, never below 0: 9
    // over a list of 3 gives 3, and -4 gives 0. The list's count goes through the signed reading
    // first, so 0x80000000 with 2 stated gives 0.
    const Case cases[] = {{3, items, 2, 2},  {3, items, 3, 3},   {3, items, 9, 3},          {3, items, 0, 0},
                          {3, items, -4, 0}, {3, nullptr, 2, 0}, {0x80000000u, items, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stated);
        const MMList<int32_t> first = firstEntries(MMList<int32_t>{c.count, c.array}, c.stated);
        EXPECT_EQ(first.count, c.entries);
        // The array pointer is carried over even when no entries remain, so users of the result
        // must go by its count.
        EXPECT_EQ(first.items, c.array);
    }
}

// Success hands out a new array, or null and 0 for an empty list. Failure must not write the
// outputs at all, so a caller keeps whatever it had.
TEST_F(Lists, TakeListAnswerHandsOutOnlyAWholeSuccess) {
    struct Case {
        const char* name;
        uint32_t count;
        size_t entries;
        int errorCode;
        int result;
        int handed;  // entries handed to the caller; -1: outputs untouched
    };
    const Case cases[] = {
        {"two entries", 2, 2, 0, 0, 2},
        {"empty", 0, 0, 0, 0, 0},
        {"count without entries", 4, 0, 0, 0, 0},
        {"count of 2^31 and more", 0x80000001u, 1, 0, 0, 0},
        {"service error after the copy", 2, 2, 31, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerEntries(c.count, c.entries, c.errorCode);
        // An address that is neither null nor freshly allocated, so outputs left alone can be told
        // from outputs that were emptied.
        Named sentinel[1];
        Named* list = sentinel;
        int count = 99;
        {
            KXMMExchange ex(api, T_REQ, T_RESP);
            ASSERT_EQ(ex.exchange(), 0);
            EXPECT_EQ(takeListAnswer(api, ex, ex.resp.entries, list, count, copyEntry, NoMemory::EventAndError),
                      c.result);
        }
        EXPECT_EQ(sim->outstanding(), 0);
        if (c.handed < 0) {
            EXPECT_EQ(list, sentinel);
            EXPECT_EQ(count, 99);
            EXPECT_EQ(lastError(api), 31);
            continue;
        }
        EXPECT_EQ(count, c.handed);
        EXPECT_EQ(list == nullptr, c.handed == 0);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(list[i].id, 10 + i);
            EXPECT_EQ(std::string(list[i].name), "n" + std::to_string(i));
        }
        if (list != sentinel) {
            delete[] list;
        }
    }
}

TEST_F(Lists, AnEmptyListCanBeAnEmptyArray) {
    const TestEntry source[1] = {};
    for (EmptyList empty : {EmptyList::Null, EmptyList::Array}) {
        SCOPED_TRACE(empty == EmptyList::Null ? "null" : "array");
        // The two ways a list can be empty: a real array with a count of 0, and a null array with
        // a count of 3.
        for (const TestEntry* items : {source, static_cast<const TestEntry*>(nullptr)}) {
            Named* out = nullptr;
            EXPECT_TRUE(
                copyListOut(api, items, items ? 0 : 3, out, copyEntry, NoMemory::EventAndError, {.empty = empty}));
            // The array form gives a non-null array with no entries, which the caller still has to
            // delete; deleting the null form does nothing.
            EXPECT_EQ(out != nullptr, empty == EmptyList::Array);
            delete[] out;
        }
    }
}

// An entry that cannot be copied ends the copy: the entries built so far are released with the
// array, the caller receives nothing, and an allocation failure is reported as 105.
TEST_F(Lists, FailedCopiesReleaseWhatWasBuilt) {
    // Has no destructor, so deleting an array of these would leak each text. That is why the copy
    // is given a release function.
    struct Owning {
        char* text;
    };
    answerEntries(3, 3);
    // Static so that the release lambda can count without capturing anything; it is reset because
    // a static keeps its value if the test runs again.
    static int released;
    released = 0;
    auto releaseEntries = [](Owning* entries, int n) {
        for (int i = 0; i < n; ++i) {
            // An entry without a text has nothing to free and is not counted, so a total of 2
            // means two texts that were really built.
            if (entries[i].text != nullptr) {
                ++released;
                delete[] entries[i].text;
            }
        }
    };
    KXMMExchange ex(api, T_REQ, T_RESP);
    ASSERT_EQ(ex.exchange(), 0);
    Owning* list = nullptr;
    int count = 7;
    int copied = 0;
    // Accepts two entries and refuses the third before writing to it. A text that cannot be
    // duplicated refuses its entry too.
    auto copyTwo = [&](Owning& d, const TestEntry& s) {
        if (copied == 2) {
            return false;
        }
        ++copied;
        bool failed = false;
        d.text = dupText(api, s.name, failed, NoMemory::EventAndError);
        return !failed;
    };
    EXPECT_EQ(takeListAnswer(api, ex, ex.resp.entries, list, count, copyTwo, NoMemory::EventAndError,
                             {.release = releaseEntries}),
              -1);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(list, nullptr);
    // takeListAnswer leaves the count at 7 on failure, whereas copyListAnswer below sets it to 0.
    // A caller moving from one to the other must not rely on its old value surviving.
    EXPECT_EQ(count, 7);

    kxsim::failArrayAllocation();
    Named* named = nullptr;
    EXPECT_FALSE(copyListAnswer(api, ex.resp.entries, named, count, copyEntry, NoMemory::EventAndError));
    EXPECT_EQ(named, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
}

// A request's own copy of the caller's entries: from an array and a count (none for a null array or a
// count of 0 or less) or from any sized container, entry by entry.
TEST_F(Lists, TheCallersEntriesAreCopiedForTheRequest) {
    const int32_t ids[] = {4, 5, 6};
    struct Row {
        const char* label;
        const int32_t* source;
        int count;
        std::vector<int32_t> copied;
    };
    const Row rows[] = {
        {"entries", ids, 3, {4, 5, 6}}, {"fewer than held", ids, 2, {4, 5}},
        {"none", ids, 0, {}},           {"negative", ids, -1, {}},
        {"null", nullptr, 3, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Starts out owning an array, so a null owner afterwards shows that copying no entries
        // released the old one and did not just leave the owner alone.
        std::unique_ptr<int32_t[]> owner(new int32_t[1]);
        ASSERT_TRUE(copyListIn(api, row.source, row.count, owner, NoMemory::EventAndError));
        ASSERT_EQ(owner == nullptr, row.copied.empty()) << "no entries give no array";
        if (owner != nullptr) {
            EXPECT_EQ(std::vector<int32_t>(owner.get(), owner.get() + row.copied.size()), row.copied);
        }
    }

    // A std::list has no contiguous storage, so this source can only be copied by walking it.
    const std::list<std::string> names = {"alpha", "a name longer than the field"};
    std::unique_ptr<Named[]> named;
    ASSERT_TRUE(copyListIn(api, names, named, NoMemory::EventAndError,
                           [](Named& d, const std::string& s) { copyField(d.name, s.c_str()); }));
    EXPECT_STREQ(named[0].name, "alpha");
    // The field has 8 characters, so the text is cut to 7 plus the terminator, and the seventh is
    // the space after "name".
    EXPECT_STREQ(named[1].name, "a name ");
    EXPECT_EQ(named[1].id, 0) << "what the copy leaves is zeroed";
}

TEST_F(Lists, AFailedRequestCopyIsReportedAsAsked) {
    const std::vector<int32_t> ids = {1, 2};
    for (NoMemory how : {NoMemory::EventAndError, NoMemory::EventOnly}) {
        const bool setError = how == NoMemory::EventAndError;
        SCOPED_TRACE(setError ? "event and error" : "event only");
        // Both records are cleared on each turn; otherwise the error from the first choice would
        // still be there when the second expects 0.
        api.setLastError(0, "");
        KxEventCapture::clear();
        kxsim::failArrayAllocation();
        std::unique_ptr<int32_t[]> owner;
        EXPECT_FALSE(copyListIn(api, ids, owner, how));
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(lastError(api), setError ? MM_ERR_NO_MEMORY : 0);
    }
}

// A list going out is written with its copy: count and array together, empty for none and after a
// failure (whatever the record held before), and pointList writes a list over an array kept elsewhere.
TEST_F(Lists, TheRequestListIsWrittenWithItsCopy) {
    const std::vector<int32_t> ids = {4, 5, 6};
    int32_t stale[1] = {9};
    // Begins with a count and array that belong to nothing, so a path that forgets to write the
    // record shows up as 7 entries.
    MMList<int32_t> list{7, stale};
    std::unique_ptr<int32_t[]> owner;
    ASSERT_TRUE(copyListIn(api, ids, owner, list, NoMemory::EventAndError));
    EXPECT_EQ(list.count, 3u);
    // The record only points into the owner's array, so the owner has to live as long as the list
    // is in use.
    EXPECT_EQ(list.items, owner.get());
    EXPECT_EQ(std::vector<int32_t>(list.items, list.items + 3), ids);

    ASSERT_TRUE(copyListIn(api, ids.data(), -2, owner, list, NoMemory::EventAndError));
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items, nullptr);

    list = {7, stale};
    kxsim::failArrayAllocation();
    EXPECT_FALSE(copyListIn(api, ids, owner, list, NoMemory::EventAndError));
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);

    // An entry that cannot be copied drops the copy.
    list = {7, stale};
    // The copy takes 4, then refuses at 5 and never reaches 6. The entry already copied is dropped
    // with the array, so no shortened list goes out.
    EXPECT_FALSE(
        copyListIn(api, ids, owner, list, NoMemory::EventAndError, [](int32_t& d, int32_t s) { return (d = s) != 5; }));
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.items, nullptr);

    struct Row {
        const char* label;
        int32_t* items;
        long count;
        uint32_t written;
    };
    // Unlike firstEntries, pointList also nulls the array when the count comes to 0, as the
    // negative row shows with a real array.
    const Row rows[] = {{"entries", stale, 1, 1}, {"null", nullptr, 3, 0}, {"negative", stale, -1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        list = {7, stale};
        pointList(list, row.items, row.count);
        EXPECT_EQ(list.count, row.written);
        EXPECT_EQ(list.items, row.written ? row.items : nullptr);
    }
}

// An operation whose answer must list something treats an empty list as a failure, without an event
// or a last error.
TEST_F(Lists, AnEmptyListCanBeAFailure) {
    TestEntry entries[1] = {{3, nullptr}};
    // Both forms of an empty list count as the failure. The outputs are still reset, and the
    // return value alone tells the caller, since nothing is reported.
    for (const MMList<TestEntry>& empty : {MMList<TestEntry>{0, entries}, MMList<TestEntry>{1, nullptr}}) {
        Named* out = nullptr;
        int count = 5;
        EXPECT_FALSE(
            copyListAnswer(api, empty, out, count, copyEntry, NoMemory::EventAndError, {.empty = EmptyList::Fails}));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 0);
    EXPECT_EQ(lastError(api), 0);
    Named* out = nullptr;
    int count = 0;
    // The same option changes nothing for a list that has an entry.
    ASSERT_TRUE(copyListAnswer(api, MMList<TestEntry>{1, entries}, out, count, copyEntry, NoMemory::EventAndError,
                               {.empty = EmptyList::Fails}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0].id, 3);
    delete[] out;
}

// appendList fills a std::list too, each entry converted, and leaves it as it was when memory runs out.
TEST_F(Lists, AppendListConvertsIntoAnyContainer) {
    TestEntry entries[3] = {{1, nullptr}, {2, nullptr}, {3, nullptr}};
    const auto twice = [](const TestEntry& e) { return e.id * 2; };
    std::list<int32_t> out{7};
    ASSERT_TRUE(appendList(api, out, MMList<TestEntry>{3, entries}, NoMemory::EventOnly, twice));
    EXPECT_EQ(out, (std::list<int32_t>{7, 2, 4, 6}));

    // Failing the second allocation and not the first lets the append get under way, so the
    // unchanged list shows that no partial result reaches the caller.
    kxsim::failThrowingAllocation(2);
    EXPECT_FALSE(appendList(api, out, MMList<TestEntry>{3, entries}, NoMemory::EventOnly, twice));
    EXPECT_EQ(out, (std::list<int32_t>{7, 2, 4, 6})) << "unchanged when memory runs out";
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    // The event-only choice must leave the last error at 0 even though the append failed.
    EXPECT_EQ(lastError(api), 0);
}

// A size past what a container can hold (std::length_error, as an absurd count gives) is memory running
// out, as std::bad_alloc is: reported as the choice says, the caller's container as it was.
TEST_F(Lists, ALengthErrorIsMemoryRunningOut) {
    // Asking for one more than max_size makes reserve throw std::length_error before it allocates,
    // so no allocation failure has to be armed.
    const auto pastMaxSize = [] {
        std::vector<int32_t> v;
        v.reserve(v.max_size() + 1);
    };
    EXPECT_FALSE(buildWithoutThrowing(api, NoMemory::EventAndError, pastMaxSize));
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);

    TestEntry entries[2] = {{1, nullptr}, {2, nullptr}};
    std::list<int32_t> out{7};
    // The exception comes from the conversion of the second entry, after the first was converted,
    // so that first value must not turn up in the caller's list.
    EXPECT_FALSE(appendList(api, out, MMList<TestEntry>{2, entries}, NoMemory::EventOnly, [&](const TestEntry& e) {
        if (e.id == 2) {
            pastMaxSize();
        }
        return e.id;
    }));
    EXPECT_EQ(out, (std::list<int32_t>{7}));
    // The total covers the whole test: one event from buildWithoutThrowing and one from this
    // append.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 2);
}

}  // namespace

// This form takes neither an api object nor a reporting choice, and appends the entries
// unconverted. A list that reads as empty is still a success and leaves the vector as it was.
TEST(AppendList, AppendsTheCountedEntriesAfterWhatTheVectorHeld) {
    TestEntry entries[3] = {{1, nullptr}, {2, nullptr}, {3, nullptr}};
    struct Case {
        const char* label;
        MMList<TestEntry> list;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"three", {3, entries}, {7, 1, 2, 3}},
        {"null array", {3, nullptr}, {7}},
        {"count of 2^31", {0x80000000u, entries}, {7}},
        {"none", {0, entries}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One entry is already present, so the expected ids show both that it is kept and that new
        // entries follow it: 7, then 1, 2, 3.
        std::vector<TestEntry> out{{7, nullptr}};
        EXPECT_TRUE(appendList(out, c.list));
        std::vector<int32_t> ids;
        for (const TestEntry& e : out) {
            ids.push_back(e.id);
        }
        EXPECT_EQ(ids, c.expected);
    }
}
