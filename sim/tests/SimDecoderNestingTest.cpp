// Lists nested three deep in a decoded reply (entries holding lists whose entries hold lists and
// texts): releasing the record frees every level still attached, and skips a nested array the library
// took over, with everything below it. Leaks and double frees show in the sanitizer build.

#include <gtest/gtest.h>

#include <string>

#include "session/MMHeaders.h"
#include "sim/SimDecoder.h"

namespace {

struct Leaf {
    int64_t value;
    char* text;
};
struct Middle {
    int64_t value;
    MMList<Leaf> leaves;
};
struct Top {
    MMList<Middle> middles;
};
struct Record {
    MMSResponseHdr hdr;
    MMList<Top> tops;
};

// tops × middles × leaves entries, each leaf numbered and named in order.
void decode(kxsim::SimDecoder& d, Record& r, size_t tops, size_t middles, size_t leaves) {
    Top* t = d.array(&r.tops.items, tops);
    r.tops.count = static_cast<uint32_t>(tops);
    int64_t n = 0;
    for (size_t i = 0; i < tops; ++i) {
        Middle* m = d.array(&t[i].middles.items, middles);
        t[i].middles.count = static_cast<uint32_t>(middles);
        for (size_t j = 0; j < middles; ++j) {
            Leaf* l = d.array(&m[j].leaves.items, leaves);
            m[j].leaves.count = static_cast<uint32_t>(leaves);
            for (size_t k = 0; k < leaves; ++k, ++n) {
                l[k].value = n;
                d.text(&l[k].text, "leaf " + std::to_string(n));
            }
        }
    }
}

TEST(SimDecoderNesting, ReleaseFreesEveryLevelAndNullsTheRecordsList) {
    Record r{};
    kxsim::SimDecoder d(reinterpret_cast<char*>(&r), sizeof(r));
    decode(d, r, 3, 4, 5);
    EXPECT_EQ(r.tops.items[2].middles.items[3].leaves.items[4].value, 59);
    EXPECT_STREQ(r.tops.items[2].middles.items[3].leaves.items[4].text, "leaf 59");
    d.release();
    EXPECT_EQ(r.tops.items, nullptr);
}

TEST(SimDecoderNesting, AMiddleArrayTakenOverIsSkippedWithEverythingBelowIt) {
    Record r{};
    kxsim::SimDecoder d(reinterpret_cast<char*>(&r), sizeof(r));
    decode(d, r, 2, 2, 3);
    Middle* taken = r.tops.items[1].middles.items;
    r.tops.items[1].middles.items = nullptr;
    d.release();
    // Still whole: released neither with the record nor twice.
    EXPECT_EQ(taken[1].leaves.items[2].value, 11);
    EXPECT_STREQ(taken[1].leaves.items[2].text, "leaf 11");
    for (size_t j = 0; j < 2; ++j) {
        for (size_t k = 0; k < 3; ++k) {
            delete[] taken[j].leaves.items[k].text;
        }
        delete[] taken[j].leaves.items;
    }
    delete[] taken;
}

TEST(SimDecoderNesting, ManyEntriesFindTheirOwners) {
    // 100,000 leaves, each a text owned by an entry of a nested array.
    Record r{};
    kxsim::SimDecoder d(reinterpret_cast<char*>(&r), sizeof(r));
    decode(d, r, 10, 100, 100);
    EXPECT_STREQ(r.tops.items[9].middles.items[99].leaves.items[99].text, "leaf 99999");
    // A text the library took over from the deepest level is not freed with the record.
    char* kept = r.tops.items[5].middles.items[5].leaves.items[5].text;
    r.tops.items[5].middles.items[5].leaves.items[5].text = nullptr;
    d.release();
    EXPECT_STREQ(kept, "leaf 50505");
    delete[] kept;
}

}  // namespace
