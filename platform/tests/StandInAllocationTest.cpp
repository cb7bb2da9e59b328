// The stand-ins the library calls on every path throw nothing when an allocation fails: each call is run
// with its 1st, 2nd, ... throwing allocation failing until a run meets no failure. A run gives the whole
// result, or degrades as the platform does (a log line or an event dropped whole, a registry write not
// made, a transport or copy call failing with its error result, a log text left empty, never cut); an
// unfailed run gives the whole result. The XML message base is the exception: it throws, as a plain C++
// class does.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/CKxNetwork.h"
#include "platform/CNMessageBase.h"
#include "platform/CQiError.h"
#include "platform/FXString.h"
#include "platform/KXPI.h"
#include "platform/KXPlatformInfo.h"
#include "platform/KxClock.h"
#include "platform/KxCopyFile.h"
#include "platform/MMCacheInfo.h"
#include "platform/SnapRecordWrappers.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// The verdict on one run. A run that met the failure may end Whole or Degraded; a run that met
// none must end Whole. Wrong fails the test in either case.
enum class State { Whole, Degraded, Wrong };

// One call under test. The loop runs setup again before every run, so whatever the last run moved
// from, filled or logged is rebuilt. The call returns a State instead of asserting, because an
// allocation made by an assertion would be counted, or failed, as one of the call's own.
struct Row {
    const char* name;
    kxcall::Callable<void()> setup;  // unarmed
    kxcall::Callable<State()> call;  // armed: must not throw, nor allocate through the test framework
    bool allocates;               // false: the call allocates nothing at all
};

class StandInAllocation : public KxTest {
protected:
    // 300 characters do not fit inside a std::string object, so a copy of this text has to
    // allocate and gives the failure something to hit.
    const std::string longText = std::string(300, 't');
};

TEST_F(StandInAllocation, EveryCallDegradesInsteadOfThrowing) {
    const std::string& text = longText;
    std::string longName = "a-value-name-too-long-for-the-small-buffer";
    // These live outside the rows so that a setup can build them unarmed and the call can use
    // them. The lambdas capture them by reference, so they must outlive the loop over the rows.
    std::string first, second, out, expected;
    std::vector<_KXS_FILE_COPY_INFO> files;
    char record[64];
    kxsDatabuf_v2 buffer;
    // The buffer writes straight into record, so the cache row can judge the answer by looking at
    // the 64 bytes.
    buffer.setExternalBuffer(record, sizeof(record));
    SMArrayReplicaInfo replica;
    replica.setErrorString(text);
    replica.m_replicaId = 9;
    size_t sleptBefore = 0;
    SMVolSnapInfo volSnap;
    volSnap.setErrorString(text);

    const Row rows[] = {
        {"log line", [] { KxLogCapture::clear(); },
         [&] {
             EvDebug log;
             log.Debug("a-function-name-of-some-length", "%s", text.c_str());
             const auto& lines = KxLogCapture::lines();
             // No line at all is the accepted loss. A line that is present must hold the full 300
             // characters, so a cut one counts as Wrong.
             if (lines.empty()) {
                 return State::Degraded;
             }
             return lines.size() == 1 && lines[0].text == text ? State::Whole : State::Wrong;
         },
         true},
        {"events with an argument each", [] { KxEventCapture::clear(); },
         [&] {
             EvEvent event;
             event << text.c_str();
             event.MajorEvent(1, 0, 0);
             event << "a-second-argument-of-some-length";
             event.MajorEvent(2, 0, 0);
             // Each event is raised with its own argument alone, or dropped whole.
             size_t kept = 0;
             for (const KxRaisedEvent& e : KxEventCapture::events()) {
                 const char* expected = e.id == 1 ? text.c_str() : "a-second-argument-of-some-length";
                 if (e.arguments.size() != 1 || e.arguments[0] != expected) {
                     return State::Wrong;
                 }
                 ++kept;
             }
             return kept == 2 ? State::Whole : kept == 1 ? State::Degraded : State::Wrong;
         },
         true},
        {"registry read",
         [&] {
             kxProfile().registry[{"~a-registry-key-of-some-length/", longName}] = 42;
         },
         [&] {
             int value = 0;
             const bool found = KXPlatformInfo().getRegInt("~a-registry-key-of-some-length/", longName.c_str(), &value);
             // There is no Degraded here: the read is expected to allocate nothing, so its first
             // run must already meet no failure and find 42.
             return found && value == 42 ? State::Whole : State::Wrong;
         },
         false},
        {"registry write", [] { kxProfile().lastAccessClientList.clear(); },
         [&] {
             const bool written = KXPI_FileSystemAgent().setStorageAndAccessClientListForzelvane(text.c_str());
             if (!written) {
                 // A write reported as not made must leave the list as setup cleared it; a partly
                 // stored value is Wrong.
                 return kxProfile().lastAccessClientList.empty() ? State::Degraded : State::Wrong;
             }
             return kxProfile().lastAccessClientList == text ? State::Whole : State::Wrong;
         },
         true},
        {"result value and its text", [] {},
         [&] {
             const CQiError error(-130, text.c_str());
             const std::string said = error.AsString();
             // The code must survive a lost text, so it is checked before the text is judged.
             if (error.Code() != -130) {
                 return State::Wrong;
             }
             // The whole text is the 300 characters followed by the 7 of " (-130)", 307 in all.
             // Comparing the two parts in place avoids building an expected string while the
             // failure is armed.
             if (said.size() == text.size() + 7 && said.compare(0, text.size(), text) == 0 &&
                 said.compare(text.size(), 7, " (-130)") == 0) {
                 return State::Whole;
             }
             // Two reduced forms are accepted: an empty string, or the code without its text. A
             // shortened text matches neither and is Wrong.
             return said.empty() || said == "error -130" ? State::Degraded : State::Wrong;
         },
         true},
        {"attach", [] {},
         [&] {
             CKxNetwork network;
             bool flag = false;
             const CQiError result =
                 network.Attach_RemoteService(text.c_str(), "VazerUvadavi", text.c_str(), 300, flag);
             unsigned long code = 0;
             (void)network.GetLastErrorGenericText(&code, out, 0);
             if (!result.IsError()) {
                 return network.IsConnectionGood() && sim->attaches().back().address == text ? State::Whole
                                                                                             : State::Wrong;
             }
             // A failed attach has to show in both places: last error code 12 and a connection
             // that is not good. An error result beside a good connection would be Wrong.
             return code == 12 && !network.IsConnectionGood() ? State::Degraded : State::Wrong;
         },
         true},
        {"refused attach and its error text", [&] { sim->refuseAttach(); },
         [&] {
             CKxNetwork network;
             bool flag = false;
             const CQiError result = network.Attach_RemoteService("a", "VazerUvadavi", "c", 300, flag);
             unsigned long code = 0;
             (void)network.GetLastErrorGenericText(&code, out, 0);
             // The refusal must come through with code 130 whichever allocation fails; the error
             // text alone may be missing.
             if (!result.IsError() || code != 130) {
                 return State::Wrong;
             }
             return out.empty() ? State::Degraded : State::Whole;
         },
         true},
        {"file copy",
         [&] {
             kxResetCopyFileLog();
             // The call moves both strings away, so they are filled again for each run.
             first = text;
             second = text;
             files.assign(1, {text, text});
         },
         [&] {
             KxCopyFile client;
             const CQiError connected = client.GetConnection(std::move(first), std::move(second), false);
             const CQiError copied = client.CopyFiles(files, false, nullptr, std::string(), std::string());
             const CQiError closed = client.Disconnect();
             // Disconnect must succeed even when connecting or copying has failed, so its result
             // is judged first.
             if (closed.IsError()) {
                 return State::Wrong;
             }
             if (connected.IsError() || copied.IsError()) {
                 return State::Degraded;
             }
             // Both calls can succeed while the copy log lacks its entry. That counts as Degraded,
             // and the run that meets no failure still has to be Whole.
             return kxCopyFileLog().copied.size() == 1 && kxCopyFileLog().connectedFirst == text ? State::Whole
                                                                                                 : State::Degraded;
         },
         true},
        {"cache answer",
         [&] {
             kxCacheScript().cacheable.insert(7);
             // The answer writes the smaller of the two sizes, here 64 of the 200 bytes, all set
             // to 1.
             kxCacheScript().answers[7] = [](char* r, unsigned long size) {
                 const std::string made(200, 'x');  // the cache's own work allocates
                 std::memset(r, 1, size < made.size() ? size : made.size());
             };
             // The bytes start as 9, so zeros found after a failed query were written by that
             // query and not left from before.
             std::memset(record, 9, sizeof(record));
         },
         [&] {
             MMCacheInfo cache;
             bool found = false;
             const bool asked = cache.retrieveXdrFromCache(7, &buffer, found);
             const bool zeros = std::all_of(record, record + sizeof(record), [](char c) { return c == 0; });
             if (!asked) {
                 // A failed query must leave the whole record zeroed; old bytes or part of an
                 // answer are Wrong.
                 return zeros ? State::Degraded : State::Wrong;
             }
             // The first and the last byte are both checked, so an answer that stops short of the
             // 64 bytes is noticed.
             return found && record[0] == 1 && record[63] == 1 ? State::Whole : State::Wrong;
         },
         true},
        {"log texts of the record wrappers", [&] { out.clear(); },
         [&] {
             replica.dump(out);
             const std::string request = volSnap.getReqeustInfoStr(0);
             const bool replicaWhole = out.find(text) != std::string::npos;
             const bool requestWhole = request.find(text) != std::string::npos;
             if (replicaWhole && requestWhole) {
                 return State::Whole;
             }
             // The two texts are judged apart, since one failure may cost one and spare the other.
             // Each must be whole or empty; a text that is not empty but lacks the 300 characters
             // is Wrong.
             return (replicaWhole || out.empty()) && (requestWhole || request.empty()) ? State::Degraded : State::Wrong;
         },
         true},
        {"formatted text built in parts", [&] { expected = text + ", " + text + ", " + text; },
         [&] {
             FXString built = FXString(text.c_str());
             for (int i = 0; i < 2; ++i) {
                 // Once a part is lost, later parts must not be added. If the first append failed
                 // and the second went through, 602 of the 904 characters would remain, which is
                 // neither empty nor equal to expected.
                 built += FXString::Format(", %s", text.c_str());
             }
             if (built.empty()) {
                 return State::Degraded;  // dropped whole, never with a part missing
             }
             return expected == built.c_str() ? State::Whole : State::Wrong;
         },
         true},
        {"sleep",
         [&] {
             KxClock::resetSleeps();
             // Fills the record list to its capacity so that the call's own record has to
             // allocate. With spare room the call would meet no failure on its first run, against
             // the row's allocates. These sleeps last 0 ms, so they add nothing to the total
             // checked below.
             while (KxClock::sleeps().size() < KxClock::sleeps().capacity()) {
                 QISLEEP_InTeRnAl(0, "file", 1);  // full: the next record needs more room
             }
             sleptBefore = KxClock::sleeps().size();
         },
         [&] {
             QISLEEP_InTeRnAl(5, "file", 1);
             // The 5 ms must be counted even when the record of the sleep cannot be stored.
             if (KxClock::sleptMilliseconds() != 5) {
                 return State::Wrong;
             }
             return KxClock::sleeps().size() == sleptBefore + 1 ? State::Whole : State::Degraded;
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int degraded = 0;
        bool ended = false;
        // Run n lets n - 1 allocations succeed and fails the next. A call with 3 allocations meets
        // the failure in runs 1 to 3 and ends the loop in run 4. The bound stops a call that never
        // gets through, which the check of ended then reports.
        for (int n = 1; n < 200 && !ended; ++n) {
            row.setup();
            State state = State::Wrong;
            bool threw = false;
            // Armed after setup, so that setup's allocations are not counted.
            kxsim::failThrowingAllocation(n);
            try {
                state = row.call();
            } catch (...) {
                threw = true;
            }
            // Read before the clearing below: a failure still pending means the call made fewer
            // than n allocations.
            const bool met = !kxsim::allocationFailurePending();
            kxsim::clearAllocationFailure();
            // Assertions wait until the failure is cleared, since their messages allocate too.
            ASSERT_FALSE(threw) << "allocation " << n;
            if (!met) {
                EXPECT_EQ(state, State::Whole) << "allocation " << n << " not met";
                // The registry read ends at n = 1, so n > 1 is false and matches its allocates; a
                // call that allocates ends at 2 or later.
                EXPECT_EQ(n > 1, row.allocates) << "runs before one met no failure: " << n - 1;
                ended = true;
            } else {
                EXPECT_NE(state, State::Wrong) << "allocation " << n;
                degraded += state == State::Degraded ? 1 : 0;
            }
        }
        EXPECT_TRUE(ended);
        // At least one failure must have cost something; otherwise the row would never have
        // exercised its degraded path.
        EXPECT_EQ(degraded > 0, row.allocates) << "a failed allocation degrades the call";
    }
}

// The XML message base does what a plain C++ class does: a call that cannot allocate throws
// std::bad_alloc, and this stand-in then leaves the message, serialize's text and the messages alive as
// they were. Each call runs with its 1st, 2nd, ... throwing allocation failing until one completes.
TEST_F(StandInAllocation, AMessageCallThatCannotAllocateThrowsAndChangesNothing) {
    const unsigned long tag = 0x0a000001;
    CNMessageBase nested(10, 2);
    // The long text makes copying this message allocate. It is set before the list below takes its
    // two copies.
    nested.setstring(1, 1, longText, 0x0a000002, 1);
    const std::vector<CNMessageBase> list{nested, nested};
    CNMessageBase base(10, 1);
    base.setint64(1, 1, 5, tag, 1);
    base.setstring(2, 2, "kept text", tag, 2);

    const struct {
        const char* name;
        kxcall::Callable<void(CNMessageBase&, std::string&)> call;
        // Judges the message and the output text after a call that returned normally, whether or
        // not a failure was met on the way.
        kxcall::Callable<bool(const CNMessageBase&, const std::string&)> whole;  // after a call that completed
    } rows[] = {
        {"setint64 of a new field", [&](CNMessageBase& m, std::string&) { m.setint64(3, 3, 7, tag, 3); },
         [&](const CNMessageBase& m, const std::string&) { return m.getint64(3, tag, 3) == 7; }},
        {"setstring over a field", [&](CNMessageBase& m, std::string&) { m.setstring(2, 2, longText, tag, 2); },
         [&](const CNMessageBase& m, const std::string&) { return m.getstringByRef(2, 2, tag, 2) == longText; }},
        {"setObjectAccessor", [&](CNMessageBase& m, std::string&) { m.setObjectAccessor(&nested, 4, 4, tag, 4); },
         [&](const CNMessageBase& m, const std::string&) { return m.hasField(tag, 4); }},
        {"setlistobject", [&](CNMessageBase& m, std::string&) { m.setlistobject(5, 5, &list, tag, 5); },
         [&](const CNMessageBase& m, const std::string&) { return m.getlistobject(5, 5, tag, 5, false).size() == 2; }},
        {"getObjectAccessor creating the nested message",
         [&](CNMessageBase& m, std::string&) { (void)m.getObjectAccessor(true, true, 6, 6, tag, 6, 10, 0x29); },
         [&](const CNMessageBase& m, const std::string&) { return m.hasField(tag, 6); }},
        {"operator=", [&](CNMessageBase& m, std::string&) { m = nested; },
         [&](const CNMessageBase& m, const std::string&) { return m.getTagID() == nested.getTagID(); }},
        {"copy", [&](CNMessageBase& m, std::string&) { const CNMessageBase copy(m); },
         [](const CNMessageBase&, const std::string&) { return true; }},
        {"serialize", [&](CNMessageBase& m, std::string& out) { EXPECT_EQ(m.serialize(out, false), 0); },
         [&](const CNMessageBase&, const std::string& out) { return out.find("kept text") != std::string::npos; }},
    };
    // Serialized text stands for a message's content, so comparing two texts shows whether a call
    // changed it. It allocates, so it is used only while no failure is armed.
    const auto text = [](const CNMessageBase& m) {
        std::string t;
        EXPECT_EQ(m.serialize(t, false), 0);
        return t;
    };
    const std::string before = text(base);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool ended = false;
        int thrown = 0;
        for (int n = 1; n < 200 && !ended; ++n) {
            SCOPED_TRACE(n);
            // Each run works on a fresh copy of base, so one run's changes cannot reach the next,
            // and before stays the right text to compare with.
            CNMessageBase m(base);
            std::string out = "out";
            // Counted after m exists and before the call, so a nested message or a copy left
            // behind by a throwing call shows as a higher count.
            const long live = CNMessageBase::liveCount();
            bool threw = false;
            kxsim::failThrowingAllocation(n);
            try {
                row.call(m, out);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            const bool met = !kxsim::allocationFailurePending();
            kxsim::clearAllocationFailure();
            if (threw) {
                ++thrown;
                // A std::bad_alloc must come from the planned failure, not from a call that throws
                // by itself.
                EXPECT_TRUE(met);
                EXPECT_EQ(CNMessageBase::liveCount(), live);
                EXPECT_EQ(text(m), before) << "a call that throws changes nothing";
                // Serialize must leave its output alone when it throws, neither cleared nor partly
                // written.
                EXPECT_EQ(out, "out");
            } else {
                EXPECT_TRUE(row.whole(m, out));
                // A call may complete although an allocation failed inside it. Its result must
                // still be whole, but the loop goes on until a run meets no failure.
                ended = !met;
            }
        }
        EXPECT_TRUE(ended);
        // Without at least one throw, the checks for an unchanged message would never have run.
        EXPECT_GT(thrown, 0) << "the call allocates";
    }
}

}  // namespace
