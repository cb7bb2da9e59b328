#pragma once
// The allocation-failure sweep: every operation of the hostile-reply tables (XDR and XML) run against a
// sound reply, a refused one and one of the wrong type or tag, with its 1st, 2nd, ... allocation failing, first in the
// throwing form (new throws std::bad_alloc), then in the non-throwing one (array new (std::nothrow) returns null),
// until the operation completes without meeting the failure. Only the operation is swept: the row's call says when its
// objects are built (start(object)), and its outcome report ends the span, so a constructor (which throws when it
// cannot allocate) and the harness's own bookkeeping are not. The arrays the operation hands out lie inside the span
// (OperationSpan::handOut): each hand-out that gives an array is failed by some step, or the sweep says so.
//
// Each step calls the operation as its lock words say its caller does (sim/testing/SpanUnderWords.h).
// After each step: no exception left the call, every received record was released once and every reply
// message deleted, the session lock was as the words say and never released unheld, no lock is held
// once the caller's part is over, and an operation that succeeded although an allocation failed handed
// out exactly what a run without the failure hands out.
// Under the sanitizer build, a leak of any step fails the binary at exit.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MDLock.h"
#include "sim/SimService.h"
#include "sim/testing/AllocationSweepDriver.h"
#include "sim/testing/HostileReplies.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/SpanUnderWords.h"
#include "sim/testing/TestPlatform.h"
#include "sim/testing/XmlHostileReplies.h"

namespace kxhostile {

// The kinds of reply by name.
inline const HostileKind& hostileKind(std::string_view name) {
    return *std::ranges::find(kHostileKinds, name, [](const HostileKind& k) { return std::string_view(k.name); });
}
inline const XmlHostileKind& xmlHostileKind(std::string_view name) {
    return *std::ranges::find(kXmlHostileKinds, name, [](const XmlHostileKind& k) { return std::string_view(k.name); });
}

// One run of an operation: the allocation to fail (none for the run it is compared with), and what was
// seen of the span.
struct SweepArm {
    std::optional<FailedAllocation> form;
    int nth = 0;

    // Arms the failure when the operation starts; when it ends, records whether it was met and disarms.
    void watch(OperationSpan& span, bool& met) const {
        span.watch(
            [this](KXMMbase&) {
                if (form) {
                    armFailedAllocation(*form, nth);
                }
            },
            [this, &met](bool) {
                met = form.has_value() && !kxsim::allocationFailurePending();
                kxsim::clearAllocationFailure();
            });
    }
};

// What every call must leave behind, whatever its result: the span started and reported, the lock as
// the operation's words say (`broken`: what the call broke of them, empty when nothing), never released
// unheld and free once the caller's part is over. Empty when all holds.
inline std::string spanFault(const OperationSpan& span, bool reported, const std::string& broken) {
    if (!span.started()) {
        return "the row's call never says start(object)";
    }
    if (!reported) {
        return "the row reports no result";
    }
    if (span.handedOutLate()) {
        return "a hand-out after the outcome report, outside the span";
    }
    if (!broken.empty()) {
        return "the lock is not as the words say: " + broken;
    }
    if (MDLock::heldCount() != 0) {
        return "a lock is still held after the caller's part";
    }
    if (MDLock::unheldReleaseCount() != 0) {
        return "a session lock was released that was not held";
    }
    return {};
}

// Runs one operation of a table without a failure, then swept in both forms. `step(arm, got)` runs it
// once, filling `got` (a fresh Got each time); `compare(baseline, got, label)` checks a success despite a
// failed allocation against the run without one, when `succeeded` says both succeeded.
template <class Got, class Make, class Step, class Succeeded, class Compare>
void sweepEveryAllocation(const std::string& name, Make make, Step step, Succeeded succeeded, Compare compare) {
    Got baseline = make();
    const SweepStep plain = step(SweepArm{}, baseline);
    ASSERT_TRUE(plain.fault.empty()) << name << " without a failure: " << plain.fault;
    uint64_t handOutsFailed = 0;  // the hand-outs (by their order) that some step failed
    const bool complete = sweepAllocations(
        name, {FailedAllocation::Throwing, FailedAllocation::NonThrowing}, [&](FailedAllocation form, int nth) {
            Got got = make();
            const SweepStep s = step(SweepArm{form, nth}, got);
            if (s.fault.empty() && s.met) {
                handOutsFailed |= got.handOutsThatFailed();
                if (succeeded(got) && succeeded(baseline)) {
                    compare(baseline, got, sweepLabel(name, form, nth) + ", succeeding");
                }
            }
            return s;
        });
    // An array's first hand-out allocates (the record of a given array, the room to retire a lent one):
    // one that no step failed lies outside the span.
    const uint64_t unmet = baseline.handOutsThatGave() & ~handOutsFailed;
    if (complete && unmet != 0) {
        ADD_FAILURE() << name << ": no step failed hand-out " << std::countr_zero(unmet) + 1
                      << ": the span does not reach it";
    }
}

}  // namespace kxhostile

// Sweeps the rows of a hostile-reply table (derive one class per table: a TEST_P per class).
class AllocationSweep : public KxTest, public ::testing::WithParamInterface<kxhostile::HostileRow> {
protected:
    void sweep() {
        for (const char* kind : {"Sound", "ErrorWithoutText", "WrongType"}) {
            sweep(kxhostile::hostileKind(kind));
        }
    }

private:
    void sweep(const kxhostile::HostileKind& kind) {
        const kxhostile::HostileRow row{GetParam().name.with(std::string(" (") + kind.name + " reply)"),
                                        GetParam().script, GetParam().call};
        m_kind = &kind;
        kxhostile::sweepEveryAllocation<kxhostile::Received>(
            row.name.text(), [] { return kxhostile::Received(kxhostile::kCarried); },
            [&](kxhostile::SweepArm arm, kxhostile::Received& got) { return step(row, arm, got); },
            [](const kxhostile::Received& got) { return got.result == 0; }, compare);
    }

    kxhostile::SweepStep step(const kxhostile::HostileRow& row, kxhostile::SweepArm arm, kxhostile::Received& got) {
        kxsim::resetTestPlatform();
        MDLock::resetUnheldReleaseCount();
        sim = std::make_unique<kxsim::SimService>();
        kxhostile::HostileSource source(*m_kind);
        row.script(*sim, source);
        kxhostile::SweepStep s;
        kxclaims::SpanUnderWords asWorded(GetParam().name, *sim);  // the row's own label
        asWorded.watch(got);
        arm.watch(got, s.met);
        kxhostile::callCatching(s, [&] { row.call(got); });
        if (!s.fault.empty()) {
            return s;
        }
        s.fault = kxhostile::spanFault(got, got.reported, asWorded.broken());
        if (!s.fault.empty()) {
            return s;
        }
        if (sim->outstanding() != 0) {
            s.fault = "received records not released";
        } else if (!sim->problems().empty()) {
            s.fault = sim->problems().front();
        }
        return s;
    }

    static void compare(const kxhostile::Received& want, const kxhostile::Received& got, const std::string& label) {
        SCOPED_TRACE(label);
        EXPECT_EQ(got.lastError, want.lastError);
        ASSERT_EQ(got.counts.size(), want.counts.size());
        for (size_t i = 0; i < want.counts.size(); ++i) {
            EXPECT_EQ(got.counts[i].what, want.counts[i].what);
            EXPECT_EQ(got.counts[i].handed, want.counts[i].handed) << want.counts[i].what;
        }
        ASSERT_EQ(got.texts.size(), want.texts.size());
        for (size_t i = 0; i < want.texts.size(); ++i) {
            EXPECT_EQ(got.texts[i].what, want.texts[i].what);
            EXPECT_EQ(got.texts[i].content, want.texts[i].content) << want.texts[i].what;
        }
    }

    const kxhostile::HostileKind* m_kind = nullptr;
};

// Sweeps the rows of an XML hostile table (derive one class per table).
class XmlAllocationSweep : public KxTest, public ::testing::WithParamInterface<kxhostile::XmlHostileRow> {
protected:
    void TearDown() override {
        CNMessageBase::clearTestRecords();
        KxTest::TearDown();
    }

    void sweep() {
        for (const char* kind : {"Sound", "WrongTag"}) {
            sweep(kxhostile::xmlHostileKind(kind));
        }
    }

private:
    void sweep(const kxhostile::XmlHostileKind& kind) {
        kxhostile::XmlHostileRow row = GetParam();
        row.name = row.name.with(std::string(" (") + kind.name + " reply)");
        m_kind = &kind;
        kxhostile::sweepEveryAllocation<kxhostile::XmlReceived>(
            row.name.text(), [] { return kxhostile::XmlReceived(); },
            [&](kxhostile::SweepArm arm, kxhostile::XmlReceived& got) { return step(row, arm, got); },
            [](const kxhostile::XmlReceived& got) { return got.succeeded; },
            [](const kxhostile::XmlReceived& want, const kxhostile::XmlReceived& got, const std::string& label) {
                EXPECT_EQ(got.lastError, want.lastError) << label;
            });
    }

    kxhostile::SweepStep step(const kxhostile::XmlHostileRow& row, kxhostile::SweepArm arm,
                              kxhostile::XmlReceived& got) {
        kxsim::resetTestPlatform();
        MDLock::resetUnheldReleaseCount();
        sim = std::make_unique<kxsim::SimService>();
        kxhostile::XmlHostileSource source(*m_kind);
        kxhostile::SweepStep s;
        kxhostile::XmlRun run;
        kxclaims::SpanUnderWords asWorded(GetParam().name, *sim);  // the row's own label
        kxhostile::callCatching(s, [&] {
            run = kxhostile::runXmlRow(*sim, row, source, [&](kxhostile::XmlReceived& r) {
                asWorded.watch(r);
                arm.watch(r, s.met);
            });
        });
        got = run.got;
        if (!s.fault.empty()) {
            return s;
        }
        s.fault = kxhostile::spanFault(got, got.reported, asWorded.broken());
        if (!s.fault.empty()) {
            return s;
        }
        if (!got.defined) {
            s.fault = "result " + std::to_string(got.result);
        } else if (run.undeleted != 0) {
            s.fault = "a reply message was not deleted";
        } else if (!sim->problems().empty()) {
            s.fault = sim->problems().front();
        }
        return s;
    }

    const kxhostile::XmlHostileKind* m_kind = nullptr;
};

// "<row>", reduced to letters, digits and underscores.
template <class Row>
std::string sweepCaseName(const ::testing::TestParamInfo<Row>& info) {
    std::string name = info.param.name.text();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}
