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
            {kxclaims::op<&KXMMContentIndexInfo::pruneCIDocsResp>, "mode",
             onClient<KXMMContentIndexInfo>(
                 -1, [&](auto& c) { return kxclaims::op<&KXMMContentIndexInfo::pruneCIDocsResp>(c, files, 2); })},
            {kxclaims::op<&Cache::addAccessPathToIndexCache>, "directory",
             onClient<Cache>(-1,
                             [&](auto& c) {
                                 return kxclaims::op<&Cache::addAccessPathToIndexCache>(c, 1, 2, 3, nullptr, "u", "p",
                                                                                        1, id, stamp);
                             })},
            {kxclaims::op<&Cache::setIndexPoolName>, "name",
             onClient<Cache>(-1, [](auto& c) { return kxclaims::op<&Cache::setIndexPoolName>(c, 1, nullptr); })},
            {kxclaims::op<&Cache::setIndexCacheName>, "name",
             onClient<Cache>(-1, [](auto& c) { return kxclaims::op<&Cache::setIndexCacheName>(c, 1, nullptr); })},
            {kxclaims::op<kxclaims::of<int(int, const char*, const char*, const char*, int&)>(
                 &Cache::updateIndexCacheAccessPath)>,
             "directory",
             onClient<Cache>(
                 -1,
                 [&](auto& c) {
                     return kxclaims::op<kxclaims::of<int(int, const char*, const char*, const char*, int&)>(
                         &Cache::updateIndexCacheAccessPath)>(c, 1, nullptr, "u", "p", stamp);
                 })},
            {kxclaims::op<kxclaims::of<int(int, const char*, const char*, const char*)>(
                 &Cache::updateIndexCacheAccessPath)>,
             "directory",
             onClient<Cache>(-1,
                             [](auto& c) {
                                 return kxclaims::op<kxclaims::of<int(int, const char*, const char*, const char*)>(
                                     &Cache::updateIndexCacheAccessPath)>(c, 1, nullptr, "u", "p");
                             })},
            {kxclaims::op<&Cache::getCatalogServerInfo>, "server name",
             onClient<Cache>(-1,
                             [&](auto& c) { return kxclaims::op<&Cache::getCatalogServerInfo>(c, nullptr, server); })},
            {kxclaims::op<&Cache::getStagingCacheFlagAndPath>, "path", onHostCache([&](auto& c) {
                 return kxclaims::op<&Cache::getStagingCacheFlagAndPath>(c, flag, nullptr, 10);
             })},
            {kxclaims::op<&KXMMIdxSIDBStoreInfo::getAVCListForSICopy>, "copy id",
             onClient<Store>(
                 -1, [&](auto& s) { return kxclaims::op<&KXMMIdxSIDBStoreInfo::getAVCListForSICopy>(s, -1, avc); })},
            {kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&)>(&KXMMIdxSIDBStoreInfo::getAFStatus)>,
             "store id",
             onClient<Store>(-1,
                             [&](auto& s) {
                                 return kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&)>(
                                     &KXMMIdxSIDBStoreInfo::getAFStatus)>(s, -1, archFiles);
                             })},
            {kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&, int, int)>(
                 &KXMMIdxSIDBStoreInfo::getAFStatus)>,
             "store id",
             onClient<Store>(-1,
                             [&](auto& s) {
                                 return kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&, int, int)>(
                                     &KXMMIdxSIDBStoreInfo::getAFStatus)>(s, -1, archFiles, 1, 1);
                             })},
            {kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&, int, int)>(
                 &KXMMIdxSIDBStoreInfo::getAFStatus)>,
             "substore id",
             onClient<Store>(-1,
                             [&](auto& s) {
                                 return kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&, int, int)>(
                                     &KXMMIdxSIDBStoreInfo::getAFStatus)>(s, 1, archFiles, 0, 1);
                             })},
            {kxclaims::op<&Store::launchArchFileTablePopulate>, "path",
             onClient<Store>(
                 -1,
                 [](auto& s) { return kxclaims::op<&Store::launchArchFileTablePopulate>(s, 1, 2, 3, 4, nullptr); })},
            {kxclaims::op<&KXMMIdxSIDBStoreInfo::getVolListForStore>, "store id",
             onClient<Store>(
                 -1,
                 [&](auto& s) { return kxclaims::op<&KXMMIdxSIDBStoreInfo::getVolListForStore>(s, vols, volsReply); })},
            {kxclaims::op<&KXMMIdxSIDBStoreInfo::getChunkStatus>, "store id",
             onClient<Store>(
                 -1,
                 [&](auto& s) { return kxclaims::op<&KXMMIdxSIDBStoreInfo::getChunkStatus>(s, chunks, chunksReply); })},
            {kxclaims::op<&Store::handleCreateICLRequest>, "target host id",
             onClient<Store>(
                 -1, [](auto& s) { return kxclaims::op<&Store::handleCreateICLRequest>(s, 1, 2, 3, 0, "label", 4); })},
            {kxclaims::op<&Store::SetSILOVolumeStatusRequest>, "list",
             onClient<Store>(
                 -1,
                 [&](auto& s) { return kxclaims::op<&Store::SetSILOVolumeStatusRequest>(s, nullptr, first, second); })},
            {kxclaims::op<&Store::SiloDiskCleanupResp>, "tag or list",
             onClient<Store>(-1,
                             [&](auto& s) {
                                 return kxclaims::op<&Store::SiloDiskCleanupResp>(s, nullptr, &silo, true, 0, nullptr);
                             })},
            {kxclaims::op<&Store::SiloDiskCleanupResp>, "tag or list",
             onClient<Store>(-1,
                             [](auto& s) {
                                 return kxclaims::op<&Store::SiloDiskCleanupResp>(s, "tag", nullptr, true, 0, nullptr);
                             })},
            {kxclaims::op<&Store::updateSIDBSubStoreInfoList>, "count",
             onClient<Store>(-1,
                             [&](auto& s) {
                                 return kxclaims::op<&Store::updateSIDBSubStoreInfoList>(s, store, 1, nullptr, nullptr,
                                                                                         -1);
                             })},
            {kxclaims::op<&Store::updateSIDBSubStoreInfoList>, "arrays",
             onClient<Store>(-1,
                             [&](auto& s) {
                                 return kxclaims::op<&Store::updateSIDBSubStoreInfoList>(s, store, 1, nullptr, nullptr,
                                                                                         1);
                             })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Store>(kxclaims::op<&KXMMIdxSIDBStoreInfo::deleteCorruptedDDBStoreFilesKXMAResp>,
                                [](auto& s) {
                                    return kxclaims::op<&KXMMIdxSIDBStoreInfo::deleteCorruptedDDBStoreFilesKXMAResp>(
                                        s, nullptr, 1, 2, 3, 4, true, 0, nullptr);
                                }),
            nullTagReply<Store>(kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBStoreResp>,
                                [](auto& s) {
                                    return kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBStoreResp>(
                                        s, nullptr, 1, 2, true, 0, nullptr);
                                }),
            nullTagReply<Store>(kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBSubStoreResp>,
                                [](auto& s) {
                                    return kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBSubStoreResp>(
                                        s, nullptr, 1, 2, 3, true, 0, nullptr);
                                }),
            nullTagReply<Store>(kxclaims::op<&KXMMIdxSIDBStoreInfo::handleDDBMoveResp>,
                                [](auto& s) {
                                    return kxclaims::op<&KXMMIdxSIDBStoreInfo::handleDDBMoveResp>(s, 1, 2, 3, nullptr,
                                                                                                  true, 0, nullptr);
                                }),
            nullTagReply<Store>(kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp>,
                                [&](auto& s) {
                                    return kxclaims::op<&KXMMIdxSIDBStoreInfo::handleCreateICLKXMAResp>(
                                        s, labelReply, nullptr, true, MmStatus{}, nullptr);
                                }),
        });
}
