// XML replies to the XML operations, as a service could send them, run through the real session against
// the simulated service. The input chooses one operation of the XML hostile-reply tables (storage
// provisioning, the mount-path and scale-out requests, the LS-library configuration update; each row's
// reply shape and call are reused as they are), then supplies the reply: its tag (the expected one or
// another), every number (any 64-bit value), every text (empty to long), how each nested record and list
// is carried (present, missing, mistyped, of another class), the entries of each list (0 to 32) and the
// messages chained below each nested record (0 to 16).
//
// Whatever the reply, the operation ends with one of its two defined results, with 654 and a failure
// after a reply of another tag, the session lock free and never released twice, and every reply message
// deleted.

#define KXMM_HOSTILE_ROWS_ONLY

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/KxClock.h"
#include "platform/MDLock.h"
#include "session/MMErrorCodes.h"
#include "sim/SimService.h"
#include "sim/testing/TestPlatform.h"
#include "sim/testing/XmlHostileReplies.h"

// The rows of the three tables.
#include "disk/tests/MountPathXmlHostileTest.cpp"
#include "libraries/tests/LibConfigXmlHostileTest.cpp"
#include "snap/tests/SProvXmlHostileTest.cpp"

namespace {

constexpr size_t kMostEntries = 32;
constexpr size_t kDeepest = 16;
constexpr size_t kLongestText = 1000;
constexpr size_t kLongText = 1 << 13;

// Ends the run, naming the row's operation and what went against the rule.
void require(bool condition, const kxhostile::XmlHostileRow& row, const std::string& what) {
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", row.name.text().c_str(), what.c_str());
        std::abort();
    }
}

// The reply's content, drawn from the input.
class InputSource : public kxhostile::XmlReplySource {
public:
    explicit InputSource(FuzzedDataProvider& in) : m_in(in) {}

    unsigned long replyTag(unsigned long expected) override {
        if (m_in.ConsumeIntegralInRange<int>(0, 7) == 0) {
            return expected ^ (m_in.ConsumeIntegral<uint32_t>() | 1u);
        }
        return expected;
    }
    long long number() override {
        static constexpr long long kEdges[] = {LLONG_MIN, LLONG_MAX, 1LL << 32, (1LL << 32) + 7, -1, INT_MIN, INT_MAX};
        switch (m_in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                return 0;
            case 1:
                return m_in.ConsumeIntegral<long long>();
            case 2:
                return m_in.PickValueInArray(kEdges);
            default:
                return m_in.ConsumeIntegralInRange<long long>(-8, 8);
        }
    }
    std::string text() override {
        if (m_in.ConsumeIntegralInRange<int>(0, 15) == 0) {
            return std::string(kLongText, m_in.ConsumeIntegralInRange<char>(1, 127));
        }
        return m_in.ConsumeRandomLengthString(kLongestText);
    }
    kxhostile::XmlForm form() override {
        switch (m_in.ConsumeIntegralInRange<int>(0, 7)) {
            case 5:
                return kxhostile::XmlForm::Missing;
            case 6:
                return kxhostile::XmlForm::Mistyped;
            case 7:
                return kxhostile::XmlForm::OtherClass;
            default:
                return kxhostile::XmlForm::Present;
        }
    }
    size_t entries() override { return m_in.ConsumeIntegralInRange<size_t>(0, kMostEntries); }
    size_t depth() override {
        return m_in.ConsumeIntegralInRange<int>(0, 3) == 0 ? m_in.ConsumeIntegralInRange<size_t>(1, kDeepest) : 0;
    }

private:
    FuzzedDataProvider& m_in;
};

std::vector<kxhostile::XmlHostileRow> allRows() {
    std::vector<kxhostile::XmlHostileRow> rows;
    for (auto table : {kxhostile::sprovrows::sprovXmlRows, kxhostile::mountpathxmlrows::mountPathXmlRows,
                       kxhostile::libconfigrows::libConfigXmlRows}) {
        std::vector<kxhostile::XmlHostileRow> part = table();
        rows.insert(rows.end(), part.begin(), part.end());
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<kxhostile::XmlHostileRow> rows = allRows();
    FuzzedDataProvider in(data, size);
    const kxhostile::XmlHostileRow& row = rows[in.ConsumeIntegralInRange<size_t>(0, rows.size() - 1)];
    kxsim::resetTestPlatform();
    MDLock::resetUnheldReleaseCount();
    {
        kxsim::SimService sim;
        InputSource source(in);
        // Called free, as no caller holds the lock here: free again when the operation ends.
        bool lockHeld = false;
        MLMMessageInstance* session = nullptr;
        const kxhostile::XmlRun run = kxhostile::runXmlRow(sim, row, source, [&](kxhostile::XmlReceived& r) {
            r.watch([&](KXMMbase& api) { session = api.getMLMMsgInstance(); },
                    [&](bool) { lockHeld = session != nullptr && session->isSessionLocked(); });
        });
        const kxhostile::XmlReceived& got = run.got;

        require(got.reported, row, "the row reports no result");
        require(got.defined, row, "result " + std::to_string(got.result));
        require(!run.wrongTag || (!got.succeeded && got.lastError == MM_ERR_WRONG_REPLY), row,
                "a reply of another tag gave " + std::to_string(got.result) + " with error " +
                    std::to_string(got.lastError));
        require(!lockHeld, row, "the session lock is still held");
        require(run.delivered <= 1, row, std::to_string(run.delivered) + " replies to one request");
        require(run.undeleted == 0, row, "a reply message was not deleted");
        require(sim.problems().empty(), row, "scripting problems");
        require(MDLock::unheldReleaseCount() == 0, row, "a session lock released that was not held");
    }
    kxsim::resetTestPlatform();
    KxClock::useReal();
    return 0;
}
