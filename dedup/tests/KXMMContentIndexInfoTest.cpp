// Content-index pruning: the report in its two modes and the prune submission.

#include <chrono>
#include <functional>
#include <future>
#include <utility>
#include <vector>

#include "dedup/KXMMContentIndexInfo.h"
#include "session/KXMMSessionLock.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

class ContentIndex : public KxTest {
protected:
    // A report made as its lock words say, and held to them: the lock after it and each request it sent.
    int report(const std::vector<MMPrunedCIFileInfo>& files, int mode) {
        kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMContentIndexInfo::pruneCIDocsResp>, ci, sim.get());
        return asWorded([&] { return kxclaims::op<&KXMMContentIndexInfo::pruneCIDocsResp>(ci, files, mode); });
    }
    int submit(std::vector<_PruneElem> first, std::vector<_PruneElem> second) {
        kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMContentIndexInfo::submitContentIndexingPruneRequest>, ci,
                                          sim.get());
        return asWorded([&] {
            return kxclaims::op<&KXMMContentIndexInfo::submitContentIndexingPruneRequest>(ci, std::move(first),
                                                                                          std::move(second));
        });
    }

    KXMMContentIndexInfo ci{KXMMPlatform::Client};
};

MMPrunedCIFileInfo file(int32_t first) {
    MMPrunedCIFileInfo f;
    for (int32_t i = 0; i < 8; ++i) {
        f.values[i] = first + i;
    }
    return f;
}

TEST_F(ContentIndex, ReportsGoOutUnderTheTypesOfTheirMode) {
    struct Row {
        int mode;
        MMMessage<MMPrunedCIAFilesReq> request;
    };
    std::vector<int32_t> seen;
    for (const Row& row : {Row{0, MM_PRUNED_CIA_FILES_REQ}, Row{1, MM_PRUNED_CIA_FILES_MODE1_REQ}}) {
        SCOPED_TRACE(row.mode);
        sim->inspect<MMPrunedCIAFilesReq>(row.request, [&](const MMPrunedCIAFilesReq& q, kxsim::SimRequest&) {
            seen.clear();
            for (uint32_t i = 0; i < q.files.count; ++i) {
                seen.push_back(q.files.items[i].values[7]);
            }
        });
        ASSERT_EQ(report({file(1), file(10)}, row.mode), 0);
        EXPECT_EQ(sim->last().type, row.request.type);
        EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
        EXPECT_EQ(seen, (std::vector<int32_t>{8, 17}));
    }
    // The reply's header is checked: a service error is reported.
    sim->replyServiceError(60, "not pruned");
    EXPECT_EQ(report({file(1)}, 0), -1);
    EXPECT_EQ(lastError(ci), 60);
}

TEST_F(ContentIndex, NothingToReportOrAnUnknownModeSendsNothing) {
    // Each call leaves the lock as its words say, so that the next operation can run.
    EXPECT_EQ(report({}, 0), 0);
    EXPECT_EQ(report({}, 7), 0);
    EXPECT_EQ(report({file(1)}, 2), -1);
    EXPECT_EQ(report({file(1)}, -1), -1);
    EXPECT_EQ(submit({}, {}), 0);
    kxsim::failArrayAllocation();
    EXPECT_EQ(report({file(1)}, 0), -1);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(report({file(1)}, 1), 0);
}

// The request is stamped and its array built before the lock is taken: while another holder has the
// session lock, a report whose array cannot be built fails at once instead of waiting for that lock.
TEST_F(ContentIndex, AReportWhoseArrayCannotBeBuiltDoesNotWaitForTheLock) {
    std::future<int> report;
    bool returned = false;
    {
        KXMMSessionLock otherHolder(ci.getMLMMsgInstance());
        kxsim::failArrayAllocation();
        report = std::async(std::launch::async, [this] { return ci.pruneCIDocsResp({file(1)}, 0); });
        // Bounded only so that a report that does wait cannot hang the run; one that does not is ready
        // at once.
        returned = report.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    }
    EXPECT_TRUE(returned) << "the report waited for the other holder's lock";
    EXPECT_EQ(report.get(), -1);
    EXPECT_EQ(lastError(ci), MM_ERR_NO_MEMORY);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_FALSE(ci.getMLMMsgInstance()->isSessionLocked());
}

TEST_F(ContentIndex, PruneSubmissionConvertsEachElement) {
    std::vector<MMPrunedCIFileInfo> second;
    bool firstEmpty = false;
    sim->inspect<MMSubmitCIPruneReq>(MM_SUBMIT_CI_PRUNE_REQ, [&](const MMSubmitCIPruneReq& q, kxsim::SimRequest&) {
        firstEmpty = q.first.count == 0 && q.first.items == nullptr;
        second.assign(q.second.items, q.second.items + q.second.count);
    });
    ASSERT_EQ(submit({}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}), 0);
    EXPECT_TRUE(firstEmpty);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(second[0].values, second[0].values + 8),
              (std::vector<int32_t>{2, 1, 4, 0, 3, 5, 6, 0}));
    EXPECT_EQ(second[1].values[0], 8);
    EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
    // The first list's array is released when the second cannot be built (the sanitizer build checks).
    kxsim::failArrayAllocation(2);
    EXPECT_EQ(submit({{1, 2, 3, 4, 5, 6}}, {{1, 2, 3, 4, 5, 6}}), -1);
    EXPECT_EQ(sim->requests().size(), 1u);
}

}  // namespace
