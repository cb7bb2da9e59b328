// Replies to the list operations, as a service's decoder could produce them, run through the real
// session against the simulated service. The input chooses one operation of the hostile-reply
// tables of every subsystem folder (each row's reply shape and call are reused as they are), then
// supplies the reply: its type and header (magic, version, error code, error text or none); every
// byte of the record and of each list entry (zeros, one repeated byte, input bytes repeated, or a
// pseudo-random stream started from eight input bytes), so that counts, flags, ids and texts that
// no row lists are hostile too; then the fields a row lists, over them: every counted list (no
// entries with a null array, none with an array, one, or many up to 64, at every level of nesting,
// with at most 4096 entries in one reply), every fixed text field (empty, filled to its last byte,
// raw bytes, or a shorter text) and every heap text (null, or a terminated copy of input bytes). A
// named list or text always holds null or what the decoder allocated; a pointer field no row names
// holds input bytes like any other, so a row must name every list and text its operation reads.
//
// Whatever the reply, the caller gets a result of 0 or -1, fixed texts terminated within their fields,
// counts of at most the entries some list carried, 654 and nothing counted after a reply of the wrong
// type or subsystem, and every received record is released.

#define KXMM_HOSTILE_ROWS_ONLY

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz/ListReplies/ListReplyRows.h"
#include "platform/EvDebug.h"
#include "platform/EvEvent.h"
#include "platform/KxClock.h"
#include "platform/KxProfile.h"
#include "platform/MMCacheInfo.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/SimService.h"
#include "sim/testing/TestPlatform.h"

namespace {

// The most entries one list of a reply carries, and all its lists together.
constexpr uint32_t kMaxEntries = 64;
constexpr uint32_t kMaxEntriesInReply = 4096;
// The most input bytes repeated over a record.
constexpr size_t kLongestPattern = 64;
// The longest heap text: longer than any field it may be copied into.
constexpr size_t kLongestHeapText = 5000;
constexpr size_t kLongestErrorText = 3 * MM_LAST_ERROR_TEXT_MAX;

// Ends the run, naming the row's operation and what its caller received against the rule.
template <class Describe>
void require(bool condition, const kxhostile::HostileRow& row, Describe what) {
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", row.name.text().c_str(), std::string(what()).c_str());
        std::abort();
    }
}

// The reply's content, drawn from the input.
class InputSource : public kxhostile::ReplySource {
public:
    explicit InputSource(FuzzedDataProvider& in) : m_in(in) {}

    void deliver(kxsim::SimReply& reply, unsigned long requestType) override {
        switch (m_in.ConsumeIntegralInRange<int>(0, 7)) {
            case 0:
                reply.type = requestType;
                m_wrongReply = true;
                break;
            case 1:
                reply.type = MM_FAILED_REQUEST_RESP;
                m_wrongReply = true;
                break;
            case 2:
                reply.subsystem = m_in.ConsumeIntegral<uint32_t>() | 1u;  // never the service's own
                m_wrongReply = true;
                break;
            default:
                break;
        }
        if (m_in.ConsumeIntegralInRange<int>(0, 15) == 0) {
            reply.magic = m_in.ConsumeIntegral<uint32_t>();
        }
        if (m_in.ConsumeIntegralInRange<int>(0, 15) == 0) {
            reply.version = m_in.ConsumeBytesAsString(sizeof(MMSResponseHdr::version));
        }
        if (m_in.ConsumeIntegralInRange<int>(0, 3) == 0) {
            reply.errorCode = m_in.ConsumeIntegral<int32_t>();
        }
        if (m_in.ConsumeBool()) {
            reply.errorText = m_in.ConsumeRandomLengthString(kLongestErrorText);
        } else {
            reply.errorText.reset();
        }
    }

    // The entries of every list, at the first level and below alike. The harness allocates them (the
    // decoder's arrays), so their sum is bounded here and not by any count the reply carries.
    kxhostile::ListPlan list(bool) override {
        uint32_t n = 0;
        switch (m_in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                return {0, std::nullopt};  // no entries, a null array
            case 1:
                break;  // no entries, an empty array
            case 2:
                n = 1;
                break;
            default:
                n = m_in.ConsumeIntegralInRange<uint32_t>(2, kMaxEntries);
                break;
        }
        n = std::min(n, kMaxEntriesInReply - m_entries);
        m_entries += n;
        m_most = std::max(m_most, n);
        return {n, n};
    }

    // Every byte of a record before its named fields are written.
    void rawBytes(std::span<char> bytes) override {
        switch (m_in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                break;  // as the decoder zeroed it
            case 1:
                std::fill(bytes.begin(), bytes.end(), m_in.ConsumeIntegral<char>());
                break;
            case 2: {
                const std::vector<char> pattern =
                    m_in.ConsumeBytes<char>(m_in.ConsumeIntegralInRange<size_t>(1, kLongestPattern));
                for (size_t i = 0; !pattern.empty() && i < bytes.size(); ++i) {
                    bytes[i] = pattern[i % pattern.size()];
                }
                break;
            }
            default: {
                // A pseudo-random stream started from eight input bytes: every byte differs, little input is spent.
                uint64_t state = m_in.ConsumeIntegral<uint64_t>();
                for (size_t i = 0; i < bytes.size(); i += sizeof(uint64_t)) {
                    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
                    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
                    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
                    z ^= z >> 31;
                    std::memcpy(bytes.data() + i, &z, std::min(sizeof(z), bytes.size() - i));
                }
                break;
            }
        }
    }

    void fixedText(std::span<char> field) override {
        switch (m_in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                break;  // empty: the decoder zeroed the record
            case 1:
                std::fill(field.begin(), field.end(), m_in.ConsumeIntegralInRange<char>(1, 127));
                break;
            case 2: {
                const std::vector<char> bytes = m_in.ConsumeBytes<char>(field.size());
                std::copy(bytes.begin(), bytes.end(), field.begin());
                break;
            }
            default: {
                const std::string text = m_in.ConsumeRandomLengthString(field.size() - 1);
                std::copy(text.begin(), text.end(), field.begin());
                field[text.size()] = '\0';
                break;
            }
        }
    }

    std::optional<std::string> heapText() override {
        if (m_in.ConsumeBool()) {
            return std::nullopt;
        }
        return m_in.ConsumeRandomLengthString(kLongestHeapText);
    }

    int32_t claimedCount() override { return m_in.ConsumeIntegral<int32_t>(); }

    bool wrongReply() const { return m_wrongReply; }
    uint32_t most() const { return m_most; }

private:
    FuzzedDataProvider& m_in;
    bool m_wrongReply = false;
    uint32_t m_most = 0;
    uint32_t m_entries = 0;
};

std::vector<kxhostile::HostileRow> allRows() {
    std::vector<kxhostile::HostileRow> rows;
    for (auto table : {kxhostile::configRows, kxhostile::drivesRows, kxhostile::mediaRows,
                       kxhostile::reserverows::reserveRows, kxhostile::chunkHandlerRows, kxhostile::libraryRows,
                       kxhostile::mountpathrows::mountPathRows, kxhostile::diskreplyrows::diskRepliesRows,
                       kxhostile::devicesRows, kxhostile::deduprows::dedupRows, kxhostile::snaprows::snapRows}) {
        std::vector<kxhostile::HostileRow> part = table();
        rows.insert(rows.end(), part.begin(), part.end());
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<kxhostile::HostileRow> rows = allRows();
    FuzzedDataProvider in(data, size);
    const kxhostile::HostileRow& row = rows[in.ConsumeIntegralInRange<size_t>(0, rows.size() - 1)];
    kxsim::resetTestPlatform();
    {
        kxsim::SimService sim;
        InputSource source(in);
        row.script(sim, source);
        kxhostile::Received got(kMaxEntries);
        row.call(got);

        require(got.reported, row, [] { return "the row reports no result"; });
        require(got.result == 0 || got.result == -1, row, [&] { return "result " + std::to_string(got.result); });
        require(!source.wrongReply() || (got.result == -1 && got.lastError == MM_ERR_WRONG_REPLY), row, [&] {
            return "a wrong reply gave " + std::to_string(got.result) + " with error " + std::to_string(got.lastError);
        });
        for (const kxhostile::Received::Count& c : got.counts) {
            require(c.handed >= 0 && c.handed <= static_cast<long long>(source.most()), row, [&] {
                return c.what + " " + std::to_string(c.handed) + " of at most " + std::to_string(source.most());
            });
            require(!source.wrongReply() || c.handed == 0, row,
                    [&] { return c.what + " " + std::to_string(c.handed) + " from a wrong reply"; });
        }
        for (const kxhostile::Received::Text& t : got.texts) {
            require(t.length < t.width, row, [&] { return t.what + " unterminated"; });
        }
        require(sim.outstanding() == 0, row, [] { return "received records not released"; });
        require(sim.problems().empty(), row, [] { return "scripting problems"; });
    }
    KxClock::useReal();
    return 0;
}
