// Every operation of the index-cache, deduplication-store and content-index classes that refuses its
// caller's argument tells why (see sim/testing/ArgumentRefusal.h).

#include <string>
#include <vector>

#include "dedup/KXMMContentIndexInfo.h"
#include "dedup/KXMMIdxInfo.h"
#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, DedupRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Cache = KXMMIdxInfo;
    using Store = KXMMIdxSIDBStoreInfo;
    const auto onHostCache = [](auto op) { return kxargument::on<Cache>(-1, op, KXMMPlatform::Client, 9UL, 1); };
    const std::vector<MMPrunedCIFileInfo> files(1);
    int id = 0;
    int stamp = 0;
    int flag = 0;
    MMCatalogServerInfo server{};
    std::vector<MMAVCInfo> avc;
    std::vector<AFValidInfo> archFiles;
    MMGetStoreVolsReq vols{};
    vols.storeId = -1;
    MMGetStoreVolsResp volsReply{};
    MMValidateChunkListReq chunks{};
    chunks.storeId = -1;
    MMValidateChunkListResp chunksReply{};
    KXMASILODiskCleanupList silo{};
    unsigned int first = 0;
    unsigned int second = 0;
    const MMIdxSIDBStoreInfo store{};
    using kxargument::nullTagReply;
    MMCreateICLLabelKXMAResp labelReply{};
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"pruneCIDocsResp", "mode",
             onClient<KXMMContentIndexInfo>(-1, [&](auto& c) { return c.pruneCIDocsResp(files, 2); })},
            {"addAccessPathToIndexCache", "directory",
             onClient<Cache>(
                 -1, [&](auto& c) { return c.addAccessPathToIndexCache(1, 2, 3, nullptr, "u", "p", 1, id, stamp); })},
            {"setIndexPoolName", "name", onClient<Cache>(-1, [](auto& c) { return c.setIndexPoolName(1, nullptr); })},
            {"setIndexCacheName", "name", onClient<Cache>(-1, [](auto& c) { return c.setIndexCacheName(1, nullptr); })},
            {"updateIndexCacheAccessPath", "directory",
             onClient<Cache>(-1, [&](auto& c) { return c.updateIndexCacheAccessPath(1, nullptr, "u", "p", stamp); })},
            {"updateIndexCacheAccessPath", "directory",
             onClient<Cache>(-1, [](auto& c) { return c.updateIndexCacheAccessPath(1, nullptr, "u", "p"); })},
            {"getCatalogServerInfo", "server name",
             onClient<Cache>(-1, [&](auto& c) { return c.getCatalogServerInfo(nullptr, server); })},
            {"getStagingCacheFlagAndPath", "path",
             onHostCache([&](auto& c) { return c.getStagingCacheFlagAndPath(flag, nullptr, 10); })},
            {"getAVCListForSICopy", "copy id",
             onClient<Store>(-1, [&](auto& s) { return s.getAVCListForSICopy(-1, avc); })},
            {"getAFStatus", "store id", onClient<Store>(-1, [&](auto& s) { return s.getAFStatus(-1, archFiles); })},
            {"getAFStatus", "store id",
             onClient<Store>(-1, [&](auto& s) { return s.getAFStatus(-1, archFiles, 1, 1); })},
            {"getAFStatus", "substore id",
             onClient<Store>(-1, [&](auto& s) { return s.getAFStatus(1, archFiles, 0, 1); })},
            {"launchArchFileTablePopulate", "path",
             onClient<Store>(-1, [](auto& s) { return s.launchArchFileTablePopulate(1, 2, 3, 4, nullptr); })},
            {"getVolListForStore", "store id",
             onClient<Store>(-1, [&](auto& s) { return s.getVolListForStore(vols, volsReply); })},
            {"getChunkStatus", "store id",
             onClient<Store>(-1, [&](auto& s) { return s.getChunkStatus(chunks, chunksReply); })},
            {"handleCreateICLRequest", "target host id",
             onClient<Store>(-1, [](auto& s) { return s.handleCreateICLRequest(1, 2, 3, 0, "label", 4); })},
            {"SetSILOVolumeStatusRequest", "list",
             onClient<Store>(-1, [&](auto& s) { return s.SetSILOVolumeStatusRequest(nullptr, first, second); })},
            {"SiloDiskCleanupResp", "tag or list",
             onClient<Store>(-1, [&](auto& s) { return s.SiloDiskCleanupResp(nullptr, &silo, true, 0, nullptr); })},
            {"SiloDiskCleanupResp", "tag or list",
             onClient<Store>(-1, [](auto& s) { return s.SiloDiskCleanupResp("tag", nullptr, true, 0, nullptr); })},
            {"updateSIDBSubStoreInfoList", "count",
             onClient<Store>(-1,
                             [&](auto& s) { return s.updateSIDBSubStoreInfoList(store, 1, nullptr, nullptr, -1); })},
            {"updateSIDBSubStoreInfoList", "arrays",
             onClient<Store>(-1, [&](auto& s) { return s.updateSIDBSubStoreInfoList(store, 1, nullptr, nullptr, 1); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Store>(
                "KXMMIdxSIDBStoreInfo::deleteCorruptedDDBStoreFilesKXMAResp",
                [](auto& s) { return s.deleteCorruptedDDBStoreFilesKXMAResp(nullptr, 1, 2, 3, 4, true, 0, nullptr); }),
            nullTagReply<Store>("KXMMIdxSIDBStoreInfo::removeUnusedSIDBStoreResp",
                                [](auto& s) { return s.removeUnusedSIDBStoreResp(nullptr, 1, 2, true, 0, nullptr); }),
            nullTagReply<Store>(
                "KXMMIdxSIDBStoreInfo::removeUnusedSIDBSubStoreResp",
                [](auto& s) { return s.removeUnusedSIDBSubStoreResp(nullptr, 1, 2, 3, true, 0, nullptr); }),
            nullTagReply<Store>("KXMMIdxSIDBStoreInfo::handleDDBMoveResp",
                                [](auto& s) { return s.handleDDBMoveResp(1, 2, 3, nullptr, true, 0, nullptr); }),
            nullTagReply<Store>(
                "KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp",
                [&](auto& s) { return s.handleCreateICLKXMAResp(labelReply, nullptr, true, MmStatus{}, nullptr); }),
        });
}
