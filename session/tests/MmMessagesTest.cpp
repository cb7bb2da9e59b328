/*
 * Checks the event message tables that are indexed directly by event number: the keys, the English
 * texts and a table that stays zero throughout. Both filled tables have an empty record at each
 * end, so the loops over events run between them. Fixed entries, key counts and ranges pin the
 * content. checkPlaceholders scans a text for its argument placeholders, returns the first fault
 * as a message and collects the positions used. The last test feeds it malformed texts, so that an
 * empty result from the table tests means something.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include "session/MmMessages.h"

namespace {

// Index of the closing empty record. Loops from 1 to below it skip both end records, whose null
// text must not reach a string_view.
constexpr int kLast = MM_MSG_LIST_SIZE - 1;

bool endsWith(std::string_view s, std::string_view suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a shorter s and
    // make substr throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Checks every placeholder of a text ("^<position>%<conversion>") and that no caret or percent
// sign stands outside one. Returns an empty string when sound, else what is wrong; fills the
// argument positions used.
std::string checkPlaceholders(std::string_view text, std::set<int>& positions) {
    // No entry is a prefix of another, so at most one matches and their order does not matter. A
    // lone "l" is absent, which is why "^1%l" is refused.
    static constexpr std::string_view kConversions[] = {"llx", "llu", "lld", "lu", "ld", "s", "d", "a", "x"};
    for (size_t i = 0; i < text.size(); ++i) {
        // The percent sign of a valid placeholder is never seen here, because the scan jumps past
        // the whole placeholder. "%%" is therefore refused too.
        if (text[i] == '%') return "percent sign outside a placeholder at " + std::to_string(i);
        if (text[i] != '^') continue;
        size_t p = i + 1;
        int position = 0;
        while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
            // Positions may have several digits: "^12%s" gives 1, then 12.
            position = position * 10 + (text[p] - '0');
            ++p;
        }
        if (p == i + 1) return "caret without a position at " + std::to_string(i);
        if (position < 1) return "position below 1 at " + std::to_string(i);
        if (p >= text.size() || text[p] != '%') return "no percent sign after the position at " + std::to_string(i);
        ++p;
        bool known = false;
        for (std::string_view conv : kConversions) {
            // substr shortens at the end of the text and accepts p equal to its size, so "^1%"
            // matches nothing and is reported as unknown.
            if (text.substr(p, conv.size()) == conv) {
                p += conv.size();
                known = true;
                break;
            }
        }
        if (!known) return "unknown conversion at " + std::to_string(i);
        positions.insert(position);
        // The loop's own increment then lands on the first character after the placeholder: for
        // "^1%s" at 0, p is 4 and i becomes 3.
        i = p - 1;
    }
    return {};
}

struct List {
    const char* name;
    const MmMsgEntry* entries;
};

const List kLists[] = {{"Mm_KeyList", Mm_KeyList}, {"MmEnglish_MsgList", MmEnglish_MsgList}};

}  // namespace

TEST(MmMessages, FirstAndLastRecordsAreEmpty) {
    for (const List& list : kLists) {
        SCOPED_TRACE(list.name);
        EXPECT_EQ(list.entries[0].number, 0u);
        EXPECT_EQ(list.entries[0].text, nullptr);
        EXPECT_EQ(list.entries[kLast].number, 0u);
        EXPECT_EQ(list.entries[kLast].text, nullptr);
    }
}

TEST(MmMessages, EveryEventSitsAtTheIndexOfItsNumber) {
    for (const List& list : kLists) {
        SCOPED_TRACE(list.name);
        for (int i = 1; i < kLast; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list.entries[i].number, static_cast<uint64_t>(i));
            EXPECT_NE(list.entries[i].text, nullptr);
        }
    }
}

TEST(MmMessages, NoResponseEventIsFoundByItsId) {
    constexpr uint64_t kEventId = 0x2000000a;
    // Clearing the 0x20000000 bit leaves 0xa, the table index 10.
    const uint64_t index = kEventId & ~uint64_t{0x20000000};
    ASSERT_EQ(index, 10u);
    EXPECT_STREQ(Mm_KeyList[index].text, "MM_NO_RESPONSE");
    ASSERT_NE(MmEnglish_MsgList[index].text, nullptr);
    const std::string_view text = MmEnglish_MsgList[index].text;
    std::set<int> positions;
    EXPECT_EQ(checkPlaceholders(text, positions), "");
    EXPECT_EQ(positions, std::set<int>{1});
    ASSERT_NE(text.find("^1%s"), std::string_view::npos);
    // The set of positions merges repeats, so a second "^1%s" shows only as differing first and
    // last finds.
    EXPECT_EQ(text.find("^1%s"), text.rfind("^1%s")) << "the host name is taken once";
}

TEST(MmMessages, QuotedEntriesAreVerbatim) {
    struct Case {
        uint64_t number;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {1, "MM_NO_MEMORY", "Out of Memory."},
        {7, "MM_SEND_FAIL",
         "Error in sending message [0x^1%x] to Media Manager service. Server=[^2%s], SessionError=[^3%lu] [^4%s]."},
        {10, "MM_NO_RESPONSE", "No response from Media Manager service. Server=[^1%s]."},
        {14, "MM_MAGIC_NUMBER_MISMATCH", "Unexpected magic number. Client sent [^1%llx], server expected [^2%llx]."},
        {199, "MM_ALERT_DRIVE_SOFTERROR_LIFETIME,CLIENT",
         "Drive lifetime read and write error count at [^1%d], threshold [^2%d]"},
        {301, "DA_FAILED_TO_RESET_MANUALRETENTION", "Failed to reset manual retention end time on jobs."},
        {408, "MM_GENERIC_ERROR_WITH_ADVICE,CLIENT", "^1%a Advice: ^2%a"},
        {542, "MM_MAGNETIC_MOUNT_FAILED_EVENT",
         "Failed to mount the disk media in library [^1%s] with mount path [^2%s] on MediaAgent [^3%s]. ^4%a ^5%a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_STREQ(Mm_KeyList[c.number].text, c.key);
        EXPECT_STREQ(MmEnglish_MsgList[c.number].text, c.text);
    }
}

TEST(MmMessages, ClientAndDataAgingKeys) {
    int clientKeys = 0;
    int dataAgingKeys = 0;
    for (int i = 1; i < kLast; ++i) {
        const std::string_view key = Mm_KeyList[i].text;
        if (endsWith(key, ",CLIENT")) ++clientKeys;
        if (key.starts_with("DA_")) {
            ++dataAgingKeys;
            // Checked one way only: data aging keys stay within 301 to 532, but other keys may lie
            // there as well.
            EXPECT_GE(i, 301) << key;
            EXPECT_LE(i, 532) << key;
        }
    }
    EXPECT_EQ(clientKeys, 63);
    EXPECT_EQ(dataAgingKeys, 55);
}

// Keys are upper case with digits and underscores, of the service (MM_) or its data aging (DA_),
// some marked ",CLIENT"; eight texts run over several lines.
TEST(MmMessages, KeyFormAndLineBreaks) {
    constexpr int kNoEvent = 175;  // no event has this number
    EXPECT_STREQ(Mm_KeyList[kNoEvent].text, "");
    EXPECT_STREQ(MmEnglish_MsgList[kNoEvent].text, "");
    int multiLine = 0;
    for (int i = 1; i < kLast; ++i) {
        // Counted before the skip below, so every event's text is examined.
        if (std::string_view(MmEnglish_MsgList[i].text).find('\n') != std::string_view::npos) ++multiLine;
        if (i == kNoEvent) continue;
        std::string_view key = Mm_KeyList[i].text;
        // Drops the seven characters of ",CLIENT", whose comma would fail the character check.
        if (endsWith(key, ",CLIENT")) key.remove_suffix(7);
        EXPECT_TRUE(key.starts_with("MM_") || key.starts_with("DA_")) << i << ": " << key;
        for (char ch : key) {
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) ||
                        ch == '_')
                << i << ": " << key;
        }
    }
    EXPECT_EQ(multiLine, 8);
}

TEST(MmMessages, MsgListIsAllZero) {
    for (int i = 0; i < MM_MSG_LIST_SIZE; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Mm_MsgList[i].number, 0u);
        EXPECT_EQ(Mm_MsgList[i].text, nullptr);
    }
}

TEST(MmMessages, EveryPlaceholderIsWellFormed) {
    for (int i = 1; i < kLast; ++i) {
        SCOPED_TRACE(i);
        const char* text = MmEnglish_MsgList[i].text;
        // Stops the test at a null text before it is traced or scanned.
        ASSERT_NE(text, nullptr);
        SCOPED_TRACE(text);
        std::set<int> positions;
        EXPECT_EQ(checkPlaceholders(text, positions), "");
        // Arguments are numbered from 1 without gaps.
        if (!positions.empty()) {
            // Positions are distinct and at least 1, so the highest equals the count only without
            // gaps: {1, 3} gives 3 against 2.
            EXPECT_EQ(*positions.rbegin(), static_cast<int>(positions.size()));
        }
    }
}

// The checker itself must reject what a formatter would misread.
TEST(MmMessages, PlaceholderCheckRejectsMalformedTexts) {
    // In order: no position, no percent sign, unknown conversion, incomplete conversion, stray
    // percent sign, caret at the end, position zero.
    const char* bad[] = {"^%s", "^1s", "^1%q", "^1%l", "100% done", "tail ^", "^0%d"};
    for (const char* text : bad) {
        std::set<int> positions;
        EXPECT_NE(checkPlaceholders(text, positions), "") << text;
    }
    std::set<int> positions;
    EXPECT_EQ(checkPlaceholders("[0x^1%llx] ^2%lu ^3%ld ^4%a", positions), "");
    EXPECT_EQ(positions, (std::set<int>{1, 2, 3, 4}));
}
