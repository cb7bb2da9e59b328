// Every operation of the index-cache, deduplication-store and content-index classes that refuses its
// caller's argument tells why (see sim/testing/ArgumentRefusal.h).

#include <string>
#include <vector>

#include "dedup/KXMMContentIndexInfo.h"
#include "dedup/KXMMIdxInfo.h"
#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

// Builds one table of calls and hands it, with the fixture's simulated service, to
// expectArgumentsRefused. Each row pairs an operation with the words for the argument at fault and
// a lambda that makes the call on the object it is given. The locals ahead of the table supply the
// remaining arguments, and many lambdas hold them by reference, so they have to be declared before
// the table and stay alive until the check returns. An operation that can refuse for more than one
// reason has a row for each. Replies that refuse a null tag go through nullTagReply, which takes
// no wording for the argument.
TEST_F(KxTest, DedupRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Cache = KXMMIdxInfo;
    using Store = KXMMIdxSIDBStoreInfo;
    // Passes 9UL and 1 to the constructor after the platform, where the onClient rows give no such
    // values. Only the getStagingCacheFlagAndPath row uses it.
    const auto onHostCache = [](auto op) { return kxargument::on<Cache>(-1, op, KXMMPlatform::Client, 9UL, 1); };
    // Holds one value-initialised entry, so that the pruneCIDocsResp row is about its mode, 2, and
    // not about an empty list.
    const std::vector<MMPrunedCIFileInfo> files(1);
    // The operations take these by reference, so the rows need variables here and cannot pass
    // literals.
    int id = 0;
    int stamp = 0;
    int flag = 0;
    MMCatalogServerInfo server{};
    std::vector<MMAVCInfo> avc;
    std::vector<AFValidInfo> archFiles;
    MMGetStoreVolsReq vols{};
    // In this request the store id travels inside the record, so the bad value is set here and the
    // getVolListForStore row itself shows no -1. The rest of the record stays zero.
    vols.storeId = -1;
    MMGetStoreVolsResp volsReply{};
    MMValidateChunkListReq chunks{};
    // Set for the same reason as in vols: getChunkStatus reads its store id from the request
    // record.
    chunks.storeId = -1;
    MMValidateChunkListResp chunksReply{};
    KXMASILODiskCleanupList silo{};
    unsigned int first = 0;
    unsigned int second = 0;
    // Serves two rows that both pass null arrays. With a count of -1 the refusal has to name the
    // count, although the arrays are null too, so the count is judged first; with a count of 1 it
    // has to name the arrays.
    const MMIdxSIDBStoreInfo store{};
    using kxargument::nullTagReply;
    // A zeroed reply record, which leaves the null tag beside it as the argument that
    // handleCreateICLKXMAResp turns down.
    MMCreateICLLabelKXMAResp labelReply{};
    // Overloaded operations are picked by spelling out their signature through kxclaims::of, since
    // the bare member name would be ambiguous. The longer getAFStatus is called twice: store -1
    // with substore 1 must name the store id, and store 1 with substore 0 must name the substore
    // id. SiloDiskCleanupResp is also called twice, once without the tag and once without the
    // list, and both calls expect the same words.
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {kxclaims::op<&KXMMContentIndexInfo::pruneCIDocsResp>, "mode",
             onClient<KXMMContentIndexInfo>(-1, [&](auto& c, auto op) { return op(c, files, 2); })},
            {kxclaims::op<&Cache::addAccessPathToIndexCache>, "directory",
             onClient<Cache>(-1, [&](auto& c, auto op) { return op(c, 1, 2, 3, nullptr, "u", "p", 1, id, stamp); })},
            {kxclaims::op<&Cache::setIndexPoolName>, "name",
             onClient<Cache>(-1, [](auto& c, auto op) { return op(c, 1, nullptr); })},
            {kxclaims::op<&Cache::setIndexCacheName>, "name",
             onClient<Cache>(-1, [](auto& c, auto op) { return op(c, 1, nullptr); })},
            {kxclaims::op<kxclaims::of<int(int, const char*, const char*, const char*, int&)>(
                 &Cache::updateIndexCacheAccessPath)>,
             "directory", onClient<Cache>(-1, [&](auto& c, auto op) { return op(c, 1, nullptr, "u", "p", stamp); })},
            {kxclaims::op<kxclaims::of<int(int, const char*, const char*, const char*)>(
                 &Cache::updateIndexCacheAccessPath)>,
             "directory", onClient<Cache>(-1, [](auto& c, auto op) { return op(c, 1, nullptr, "u", "p"); })},
            {kxclaims::op<&Cache::getCatalogServerInfo>, "server name",
             onClient<Cache>(-1, [&](auto& c, auto op) { return op(c, nullptr, server); })},
            {kxclaims::op<&Cache::getStagingCacheFlagAndPath>, "path",
             onHostCache([&](auto& c, auto op) { return op(c, flag, nullptr, 10); })},
            {kxclaims::op<&KXMMIdxSIDBStoreInfo::getAVCListForSICopy>, "copy id",
             onClient<Store>(-1, [&](auto& s, auto op) { return op(s, -1, avc); })},
            {kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&)>(&KXMMIdxSIDBStoreInfo::getAFStatus)>,
             "store id", onClient<Store>(-1, [&](auto& s, auto op) { return op(s, -1, archFiles); })},
            {kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&, int, int)>(
                 &KXMMIdxSIDBStoreInfo::getAFStatus)>,
             "store id", onClient<Store>(-1, [&](auto& s, auto op) { return op(s, -1, archFiles, 1, 1); })},
            {kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&, int, int)>(
                 &KXMMIdxSIDBStoreInfo::getAFStatus)>,
             "substore id", onClient<Store>(-1, [&](auto& s, auto op) { return op(s, 1, archFiles, 0, 1); })},
            {kxclaims::op<&Store::launchArchFileTablePopulate>, "path",
             onClient<Store>(-1, [](auto& s, auto op) { return op(s, 1, 2, 3, 4, nullptr); })},
            {kxclaims::op<&KXMMIdxSIDBStoreInfo::getVolListForStore>, "store id",
             onClient<Store>(-1, [&](auto& s, auto op) { return op(s, vols, volsReply); })},
            {kxclaims::op<&KXMMIdxSIDBStoreInfo::getChunkStatus>, "store id",
             onClient<Store>(-1, [&](auto& s, auto op) { return op(s, chunks, chunksReply); })},
            {kxclaims::op<&Store::handleCreateICLRequest>, "target host id",
             onClient<Store>(-1, [](auto& s, auto op) { return op(s, 1, 2, 3, 0, "label", 4); })},
            {kxclaims::op<&Store::SetSILOVolumeStatusRequest>, "list",
             onClient<Store>(-1, [&](auto& s, auto op) { return op(s, nullptr, first, second); })},
            {kxclaims::op<&Store::SiloDiskCleanupResp>, "tag or list",
             onClient<Store>(-1, [&](auto& s, auto op) { return op(s, nullptr, &silo, true, 0, nullptr); })},
            {kxclaims::op<&Store::SiloDiskCleanupResp>, "tag or list",
             onClient<Store>(-1, [](auto& s, auto op) { return op(s, "tag", nullptr, true, 0, nullptr); })},
            {kxclaims::op<&Store::updateSIDBSubStoreInfoList>, "count",
             onClient<Store>(-1, [&](auto& s, auto op) { return op(s, store, 1, nullptr, nullptr, -1); })},
            {kxclaims::op<&Store::updateSIDBSubStoreInfoList>, "arrays",
             onClient<Store>(-1, [&](auto& s, auto op) { return op(s, store, 1, nullptr, nullptr, 1); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Store>(kxclaims::op<&KXMMIdxSIDBStoreInfo::deleteCorruptedDDBStoreFilesKXMAResp>,
                                [](auto& s, auto op) { return op(s, nullptr, 1, 2, 3, 4, true, 0, nullptr); }),
            nullTagReply<Store>(kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBStoreResp>,
                                [](auto& s, auto op) { return op(s, nullptr, 1, 2, true, 0, nullptr); }),
            nullTagReply<Store>(kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBSubStoreResp>,
                                [](auto& s, auto op) { return op(s, nullptr, 1, 2, 3, true, 0, nullptr); }),
            nullTagReply<Store>(kxclaims::op<&KXMMIdxSIDBStoreInfo::handleDDBMoveResp>,
                                [](auto& s, auto op) { return op(s, 1, 2, 3, nullptr, true, 0, nullptr); }),
            nullTagReply<Store>(
                kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp>,
                [&](auto& s, auto op) { return op(s, labelReply, nullptr, true, MmStatus{}, nullptr); }),
        });
}
