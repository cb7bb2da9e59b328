// The store lists appended to a caller's std::vector: memory running out is reported like the
// operations' other allocation failures (-1 and the event alone), the vector keeps what it held, and
// no exception leaves the library.

#include <vector>

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "platform/EvEvent.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// Scripts a two-entry reply for each of three list queries, then lets an allocation fail once the
// reply is there and looks at what the caller is left with. The replies are registered before the
// loop; each row then runs one operation on the shared api object with a vector of its own and
// hands the final size back through its parameter.
class DedupThrowingAppend : public KxTest {
protected:
    // The pointer to member selects which list of the reply to fill, so one helper serves
    // different reply types. The count is set to match the two allocated entries.
    template <class Resp, class Entry>
    void answerTwo(unsigned long type, MMList<Entry> Resp::*list, MMMessage<Resp> responseType = MMMessage<Resp>{0}) {
        sim->answer<Resp>(
            type,
            [list](Resp& r, kxsim::SimDecoder& d) {
                d.array(&(r.*list).items, 2);
                (r.*list).count = 2;
            },
            responseType);
    }
    KXMMIdxSIDBStoreInfo api{KXMMPlatform::Client};
};

TEST_F(DedupThrowingAppend, AThrowingAppendIsReportedNotThrown) {
    answerTwo(MM_GET_BAD_CHUNK_INFO_V2_REQ, &MMGetBadChunkInfoResp::chunks, MM_GET_BAD_CHUNK_INFO_RESP);
    answerTwo(MM_GET_ARCH_FILES_TO_RECOPY_REQ, &MMGetArchFilesToRecopyResp::archFiles);
    answerTwo(MM_GET_SIDB_SUBSTORE_LIST_REQ, &MMGetSIDBSubStoreListResp::subStores);
    struct Row {
        const char* label;
        kxcall::Callable<int(size_t& entries)> run;
    };
    const Row rows[] = {
        {"getBadChunkInfoListForStore",
         [this](size_t& entries) {
             // Starts with one entry: a completed append would give 1 + 2 = 3, an untouched vector
             // still gives 1.
             std::vector<MMBadChunkInfo> chunks(1);
             const int result = api.getBadChunkInfoListForStore(1, 2, 3, 4, chunks);
             entries = chunks.size();
             return result;
         }},
        {"getAFsToRecopyForCopy",
         [this](size_t& entries) {
             std::vector<MMAFToRecopy> files(1);
             int value = 0;
             const int result = api.getAFsToRecopyForCopy(5, files, value);
             entries = files.size();
             return result;
         }},
        {"getCorruptedSubStoreList",
         [this](size_t& entries) {
             std::vector<MMIdxSIDBSubStoreInfo> subStores(1);
             const int result = api.getCorruptedSubStoreList(6, subStores);
             entries = subStores.size();
             return result;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Without this, the second row would also count the first row's event.
        KxEventCapture::clear();
        // Armed from the reply's hook, so that allocations made for the request do not use the
        // failure up.
        sim->tweakNextReply([](kxsim::SimReply&) { kxsim::failThrowingAllocation(); });
        size_t entries = 0;
        int result = 0;
        EXPECT_NO_THROW(result = row.run(entries));
        // A failure still pending would mean that the operation never ran into it, and the checks
        // below would prove nothing.
        EXPECT_FALSE(kxsim::allocationFailurePending()) << "the failure met the operation";
        EXPECT_EQ(result, -1);
        EXPECT_EQ(entries, 1u) << "the vector holds what it held before";
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(lastError(api), 0);
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

}  // namespace
