// Where the handle's requests are stamped: a stamp spends a sequence number, which the service sees in
// the next request. Each row makes a call fail before it sends anything, between two requests that go
// out, and counts the numbers the failed call spent.

#include <cstdint>
#include <list>

#include "reserve/tests/KXMMreserveMountTestSupport.h"

namespace {

using namespace rmtest;

TEST_F(ReserveTest, AFailedCallSpendsANumberOnlyWhereItStampsFirst) {
    struct Row {
        const char* name;
        int nthAllocation;  // the allocation that fails
        int (*call)(KXMMreserveMount&);
        long spent;
    };
    const Row rows[] = {
        // The start request is stamped after its name and file marks are copied.
        {"start copy: name", 1,
         [](KXMMreserveMount& h) {
             Tape2TapeCopyDS copy;
             copy.name = "copy";
             return h.startTape2TapeCopy(copy);
         },
         0},
        {"start copy: file marks", 2,
         [](KXMMreserveMount& h) {
             Tape2TapeCopyDS copy;
             copy.name = "copy";
             copy.hwEncFileMarks.push_back({1, "mark", 2});
             return h.startTape2TapeCopy(copy);
         },
         0},
        // The release request is stamped before its array is built.
        {"release additional media", 1,
         [](KXMMreserveMount& h) {
             std::list<MMMediaInfo> media(2);
             return h.releaseAdditionalMedia(1, 2, media);
         },
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        ASSERT_EQ(h.clearMountsForJob(), 0);
        const size_t sent = sim->requests().size();
        const uint32_t first = sim->last().header().sequenceNumber;
        kxsim::failArrayAllocation(row.nthAllocation);
        EXPECT_EQ(row.call(h), -1);
        EXPECT_EQ(lastError(h), MM_ERR_NO_MEMORY);
        EXPECT_EQ(sim->requests().size(), sent);
        ASSERT_EQ(h.clearMountsForJob(), 0);
        EXPECT_EQ(static_cast<long>(sim->last().header().sequenceNumber) - static_cast<long>(first) - 1, row.spent);
    }
}

}  // namespace
