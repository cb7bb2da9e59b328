// The index-cache lists and the summary of one media agent loaded from the tree list, and the usage
// figures, catalog server and staging cache requests.

#include <cstring>
#include <string>
#include <vector>

#include "dedup/KXMMIdxInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// A tree of pools, each a list of caches, each its number of access paths. Ids: pool 100 + p, cache
// 200 + 10p + c, access path 300 + 100p + 10c + a.
using TreeShape = std::vector<std::vector<int>>;

// Checks the calls that return lists, the summary of one media agent that is kept inside the
// object, and a few single requests for usage, catalog and staging data. A simulated pool, cache
// and access path tree feeds both the list calls, which copy it whole into arrays the caller must
// free, and the summary, which an accessor loads when none is held. Because a held summary hides
// exchanges, the tests count requests to tell a fresh load from a remembered one. Flat lists and
// single requests get their own answers, set before the call.
class IndexLists : public KxTest {
protected:
    // The shape is taken and captured by value because the handler outlives this call and builds
    // the tree anew for each list request. Calling this again puts a new tree in place of the old
    // one.
    void answerTree(TreeShape shape) {
        sim->answer<MMGetIndexCacheListForMAResp>(
            MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ, [shape](MMGetIndexCacheListForMAResp& r, kxsim::SimDecoder& d) {
                r.pools.count = static_cast<uint32_t>(shape.size());
                // The count and the array are set separately at each level, so a level of size 0
                // still goes through the same steps and the shape {} is simply a reply with no
                // pools.
                MMIndexPoolCompInfo* pools = d.array(&r.pools.items, shape.size());
                for (size_t p = 0; p < shape.size(); ++p) {
                    pools[p].pool.poolId = static_cast<int32_t>(100 + p);
                    pools[p].pool.shared = 1;
                    pools[p].pool.ageingDays = 15;
                    pools[p].caches.count = static_cast<uint32_t>(shape[p].size());
                    MMIndexCacheCompInfo* caches = d.array(&pools[p].caches.items, shape[p].size());
                    for (size_t c = 0; c < shape[p].size(); ++c) {
                        MMIndexCacheInfo& cache = caches[c].cache;
                        cache.cacheId = static_cast<int32_t>(200 + 10 * p + c);
                        cache.timeStamp = 1234;
                        cache.ageingDiskSpacePercentage = 90;
                        cache.enabled = 1;
                        // Cache and access path get opposite online states and different reasons,
                        // 6 and 7, so an accessor that read the wrong level would give a wrong
                        // value.
                        cache.online = 0;
                        cache.offlineReason = 6;
                        const int paths = shape[p][c];
                        caches[c].accessPaths.count = static_cast<uint32_t>(paths);
                        MMIndexAccessInfo* a = d.array(&caches[c].accessPaths.items, static_cast<size_t>(paths));
                        for (int i = 0; i < paths; ++i) {
                            // The second path of the first cache in the second pool gets 300 + 100
                            // + 0 + 1 = 401. Ids stay distinct within their kind only while a pool
                            // has at most ten caches and a cache at most ten paths.
                            a[i].accessPathId = static_cast<int32_t>(300 + 100 * p + 10 * c + i);
                            std::strcpy(a[i].directory, "/cache");
                            std::memset(a[i].userName, 'u', sizeof(a[i].userName));  // no terminator
                            std::strcpy(a[i].encryptedPassword, "enc");
                            a[i].enabled = 1;
                            a[i].online = 1;
                            a[i].offlineReason = 7;
                        }
                    }
                }
            });
    }

    KXMMIdxInfo idx{KXMMPlatform::Client, 57ul, 1};
};

// A list request carries its target and list type in one 32-bit word: the low 24 bits of the id,
// with the low byte of the type above them. The rows cover values that do not fit, the -1 cases
// and the list of all hosts, which uses id 0.
TEST_F(IndexLists, ListWordsPackTheIdAndTheListType) {
    struct Row {
        const char* name;
        kxcall::Callable<int(KXMMIdxInfo&, MMIndexPoolCompInfo*&, int&)> call;
        // For host 9 and type 0x102 the type is cut to 2, giving 9 + (2 << 24). A client id of -1
        // is not packed at all and gives all ones, so its type 3 is lost.
        uint32_t word;
    };
    const Row rows[] = {
        {"own host",
         [](KXMMIdxInfo& i, MMIndexPoolCompInfo*& p, int& n) {
             return i.getIndexCacheListByHostId(static_cast<unsigned long>(-1), 1, p, n);
         },
         57u + (1u << 24)},
        {"given host",
         [](KXMMIdxInfo& i, MMIndexPoolCompInfo*& p, int& n) { return i.getIndexCacheListByHostId(9ul, 0x102, p, n); },
         9u + (2u << 24)},
        {"host beyond 24 bits",
         [](KXMMIdxInfo& i, MMIndexPoolCompInfo*& p, int& n) {
             // One bit too wide for the id's share of the word. The id is cut to 3, so the bit
             // left in the top byte comes from the list type 1 and not from the id.
             return i.getIndexCacheListByHostId((1ul << 24) + 3, 1, p, n);
         },
         (1u << 24) + 3u},
        {"client",
         [](KXMMIdxInfo& i, MMIndexPoolCompInfo*& p, int& n) { return i.getIndexCacheListByClientId(5, 3, p, n); },
         5u + (3u << 24)},
        {"client -1",
         [](KXMMIdxInfo& i, MMIndexPoolCompInfo*& p, int& n) { return i.getIndexCacheListByClientId(-1, 3, p, n); },
         0xFFFFFFFFu},
        {"all", [](KXMMIdxInfo& i, MMIndexPoolCompInfo*& p, int& n) { return i.getAllIndexCacheListBy(2, p, n); },
         2u << 24},
    };
    answerTree({});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MMIndexPoolCompInfo* pools = nullptr;
        // Starts at -1 so that the 0 expected below must have been written by the call.
        int count = -1;
        ASSERT_EQ(row.call(idx, pools, count), 0);
        // An empty tree is an empty array, not a failure.
        EXPECT_NE(pools, nullptr);
        EXPECT_EQ(count, 0);
        idx.freeIndexCacheList(pools, count);
        EXPECT_EQ(pools, nullptr);
        const auto q = sim->last().as<MMGetIndexCacheListForMAReq>();
        EXPECT_EQ(static_cast<uint32_t>(q.listWord), row.word);
        EXPECT_EQ(q.minusOne, -1);
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    }
    // Without a host, the own host's word has every bit set.
    KXMMIdxInfo noHost(KXMMPlatform::Client);
    MMIndexPoolCompInfo* pools = nullptr;
    int count = 0;
    ASSERT_EQ(noHost.getIndexCacheListByHostId(static_cast<unsigned long>(-1), 1, pools, count), 0);
    noHost.freeIndexCacheList(pools, count);
    EXPECT_EQ(static_cast<uint32_t>(sim->last().as<MMGetIndexCacheListForMAReq>().listWord), 0xFFFFFFFFu);
    // The entry point that always fails changes nothing.
    pools = reinterpret_cast<MMIndexPoolCompInfo*>(&count);
    count = 4;
    EXPECT_EQ(idx.getIndexCacheListByHostId11(1, 1, pools, count), -1);
    // The pointer is only compared, never followed; it is a recognisable value that any write
    // would replace.
    EXPECT_EQ(pools, reinterpret_cast<MMIndexPoolCompInfo*>(&count));
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(idx.getIndexCacheGuids().empty());
}

// The shape gives pool 100 the caches 200, with one path, and 201, with none, and gives pool 101
// the cache 210 with paths 400 and 401. It thus covers an empty level and an index above 0 at each
// level.
TEST_F(IndexLists, TheTreeIsCopiedWholeIntoArraysOfItsOwn) {
    answerTree({{1, 0}, {2}});
    MMIndexPoolCompInfo* pools = nullptr;
    int count = 0;
    ASSERT_EQ(idx.getAllIndexCacheListBy(1, pools, count), 0);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(pools[0].caches.count, 2u);
    EXPECT_EQ(pools[0].pool.poolId, 100);
    EXPECT_EQ(pools[0].caches.items[0].cache.cacheId, 200);
    ASSERT_EQ(pools[0].caches.items[0].accessPaths.count, 1u);
    const MMIndexAccessInfo& path = pools[0].caches.items[0].accessPaths.items[0];
    EXPECT_EQ(path.accessPathId, 300);
    EXPECT_STREQ(path.directory, "/cache");
    // The reply fills this field without a terminator, so the copy must end it inside the field at
    // the cost of the last character.
    EXPECT_EQ(std::strlen(path.userName), sizeof(path.userName) - 1);
    // A cache without access paths has an empty array.
    EXPECT_EQ(pools[0].caches.items[1].accessPaths.count, 0u);
    EXPECT_NE(pools[0].caches.items[1].accessPaths.items, nullptr);
    ASSERT_EQ(pools[1].caches.items[0].accessPaths.count, 2u);
    EXPECT_EQ(pools[1].caches.items[0].accessPaths.items[1].accessPathId, 401);
    idx.freeIndexCacheList(pools, count);
    EXPECT_EQ(pools, nullptr);
    idx.freeIndexCacheList(pools, count);  // a second time: nothing
}

// Fails each allocation of the copy in turn. For this shape the order is the pools (1), the first
// pool's caches (2) and paths (3), the second pool's caches (4), and the paths of its two caches
// (5 and 6).
TEST_F(IndexLists, ATreeThatCannotBeBuiltIsReleasedWhole) {
    answerTree({{1}, {1, 1}});
    // Allocations: pools, then per pool its caches and each cache's paths.
    for (int nth : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(nth);
        MMIndexPoolCompInfo* pools = nullptr;
        int count = -1;
        // Armed anew in each round, directly before the call, so that the number counts from the
        // first array of this copy.
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(idx.getAllIndexCacheListBy(1, pools, count), -1);
        // On failure the pointer is null while the count may be 1, so a caller has to go by the
        // result or the pointer and must not walk the list by its count.
        EXPECT_EQ(pools, nullptr);
        EXPECT_EQ(count, nth <= 3 ? 0 : 1);  // the pools completed before the failure
    }
    // Running out of memory for the tree makes the call return -1 but raises no event.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 0);
}

// Covers the two lists that are plain arrays. They have the same ownership as the tree, with a
// free call that nulls the caller's pointer and accepts null, but an empty one counts as a
// failure, whereas an empty tree is a success.
TEST_F(IndexLists, FlatListsAreTheCallersAndEmptyOnesFail) {
    sim->answer<MMGetSharedIndexCacheListResp>(MM_GET_SHARED_INDEX_CACHE_LIST_REQ,
                                               [](MMGetSharedIndexCacheListResp& r, kxsim::SimDecoder& d) {
                                                   MMIndexCacheInfo* c = d.array(&r.caches.items, 2);
                                                   // Only the second entry is filled in, so the checks
                                                   // below show that the copy goes beyond the first.
                                                   c[1].cacheId = 8;
                                                   std::memset(c[1].cacheName, 'c', sizeof(c[1].cacheName));
                                                   r.caches.count = 2;
                                               });
    MMIndexCacheInfo* caches = nullptr;
    int count = 0;
    ASSERT_EQ(idx.getSharedIndexCacheList(caches, count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(caches[1].cacheId, 8);
    EXPECT_EQ(std::strlen(caches[1].cacheName), sizeof(caches[1].cacheName) - 1);
    idx.freeSharedIndexCacheList(caches);
    EXPECT_EQ(caches, nullptr);
    idx.freeSharedIndexCacheList(caches);

    sim->answer<MMGetAccessPathListForCacheIDResp>(MM_GET_ACCESS_PATH_LIST_FOR_CACHE_ID_REQ,
                                                   [](MMGetAccessPathListForCacheIDResp& r, kxsim::SimDecoder& d) {
                                                       MMExtendedIndexAccessInfo* a = d.array(&r.accessPaths.items, 1);
                                                       a[0].access.accessPathId = 3;
                                                       std::strcpy(a[0].text, "host");
                                                       r.accessPaths.count = 1;
                                                   });
    MMExtendedIndexAccessInfo* paths = nullptr;
    ASSERT_EQ(idx.getIndexAccessPathsForIndexCache(12, paths, count), 0);
    EXPECT_EQ(sim->last().as<MMGetAccessPathListForCacheIDReq>().cacheId, 12);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(paths[0].access.accessPathId, 3);
    EXPECT_STREQ(paths[0].text, "host");
    idx.freeExtendedIndexAPInfoList(paths);
    EXPECT_EQ(paths, nullptr);

    // An empty list, a service error and a failed allocation give nothing.
    sim->answer<MMGetAccessPathListForCacheIDResp>(MM_GET_ACCESS_PATH_LIST_FOR_CACHE_ID_REQ);
    // This answer has no filler, so the reply holds no entries. The pointer and the count of 1
    // from the call before do not matter, as both are reset.
    EXPECT_EQ(idx.getIndexAccessPathsForIndexCache(12, paths, count), -1);
    EXPECT_EQ(paths, nullptr);
    EXPECT_EQ(count, 0);
    sim->replyServiceError(8, "no cache");
    EXPECT_EQ(idx.getSharedIndexCacheList(caches, count), -1);
    EXPECT_EQ(caches, nullptr);
    // The service error above was used up by one call, so the two-entry answer from the start of
    // the test applies again and the failure is the allocation's.
    kxsim::failArrayAllocation();
    EXPECT_EQ(idx.getSharedIndexCacheList(caches, count), -1);
    EXPECT_EQ(caches, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(IndexLists, OneCacheSummaryAnswersEveryAccessorFromOneLoad) {
    answerTree({{1}});
    // This first accessor loads the summary. The ones after it read the held copy, which is why a
    // single request is counted at the end. The shape has exactly one pool, cache and path, as the
    // full summary requires.
    EXPECT_EQ(idx.isIndexSharedForMA(), 1);
    EXPECT_EQ(idx.getAccessPathIDForMA(), 300);
    EXPECT_EQ(idx.getCacheIDForMA(), 200);
    EXPECT_EQ(idx.getPoolIDForMA(), 100);
    EXPECT_EQ(idx.getIndexRetentionDaysForMA(), 15);
    EXPECT_EQ(idx.getIndexRetentionPercentForMA(), 90);
    EXPECT_EQ(idx.getCacheTimeStampForMA(), 1234);
    EXPECT_STREQ(idx.getIndexCacheDirectoryForMA(), "/cache");
    EXPECT_EQ(std::strlen(idx.getIndexCacheUserNameForMA()), 1023u);
    EXPECT_STREQ(idx.getIndexCacheEncrypytedPasswordForMA(), "enc");
    EXPECT_EQ(idx.isDataAvailableForMA(), 1);
    EXPECT_EQ(idx.isAccessPathEnabledForMA(), 1);
    EXPECT_EQ(idx.isCacheEnabledForMA(), 1);
    EXPECT_EQ(idx.isAPOnlineforMA(), 1);
    EXPECT_EQ(idx.isCacheOnlineforMA(), 0);
    EXPECT_EQ(idx.getAPOfflineReasonForMA(), 7);
    EXPECT_EQ(idx.getCacheOfflineReasonForMA(), 6);
    EXPECT_EQ(sim->requests().size(), 1u);

    // Successful changes of the held pool and cache are kept without a new load.
    sim->answer<MMIndexCacheResp>(MM_INDEX_CACHE_REQ);
    // The id matches the held pool, so the days in the summary go from 15 to 40 once the service
    // has accepted the change.
    ASSERT_EQ(idx.setIndexPoolAgeingDays(100, 40), 0);
    ASSERT_EQ(idx.setIndexPoolShared(101, false), 0);  // another pool
    ASSERT_EQ(idx.setIndexCacheAgeingDiskSpacePercentage(200, 70), 0);
    sim->replyServiceError(5, "refused");
    // The held pool is named this time but the service refuses. With the accepted change to pool
    // 101 just above, this means the shared flag must still read 1: a change is kept only if it
    // succeeded and was for the held pool.
    EXPECT_EQ(idx.setIndexPoolShared(100, false), -1);
    EXPECT_EQ(idx.getIndexRetentionDaysForMA(), 40);
    EXPECT_EQ(idx.isIndexSharedForMA(), 1);
    EXPECT_EQ(idx.getIndexRetentionPercentForMA(), 70);
    // The time stamp is the exception to the id check: a success for cache 999 still replaces the
    // held stamp of cache 200. Only the refused 72 below is left out.
    ASSERT_EQ(idx.setIndexCacheTimeStamp(999, 1, 71), 0);  // whatever the cache
    sim->replyServiceError(5, "refused");
    EXPECT_EQ(idx.setIndexCacheTimeStamp(200, 1, 72), -1);
    EXPECT_EQ(idx.getCacheTimeStampForMA(), 71);
    EXPECT_EQ(sim->count(MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ), 1u);

    // An access path update and a refresh each make the next accessor load again.
    ASSERT_EQ(idx.updateIndexCacheAccessPath(300, "/d", nullptr, nullptr), 0);
    EXPECT_EQ(idx.getCacheIDForMA(), 200);
    EXPECT_EQ(sim->count(MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ), 2u);
    idx.refreshDataForMA();
    EXPECT_EQ(idx.getPoolIDForMA(), 100);
    EXPECT_EQ(sim->count(MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ), 3u);
    // A new host id leaves the summary as it is.
    idx.SetMediaAgentHostId(58);
    // The accessors go on answering from the summary loaded for the earlier host until something
    // makes them load again.
    EXPECT_EQ(idx.getPoolIDForMA(), 100);
    EXPECT_EQ(sim->count(MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ), 3u);
}

// The summary can describe only one access path, so a tree that branches at any level is loaded
// but yields no ids or directory. The cache's own state is still given if the branching is below
// it: two paths under one cache leave enabled 1 and reason 6, while two caches or two pools leave
// 0 and 0.
TEST_F(IndexLists, AnAmbiguousTreeIsLoadedWithoutData) {
    struct Row {
        const char* name;
        TreeShape shape;
        int poolId;  // what the held pool id member holds; seen through no accessor
        int cacheEnabled, cacheOfflineReason;
    };
    const Row rows[] = {
        {"two pools", {{1}, {1}}, -1, 0, 0},
        {"two caches", {{1, 1}}, -1, 0, 0},
        {"two access paths", {{2}}, -1, 1, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        answerTree(row.shape);
        // A new object for each row, because the outcome of the load is remembered and would carry
        // over.
        KXMMIdxInfo fresh(KXMMPlatform::Client, 57ul, 1);
        EXPECT_EQ(fresh.getMASpecificData(), -1);
        // Taken after the explicit load, so that any request made by the accessors below would
        // raise the number.
        const size_t exchanges = sim->requests().size();
        EXPECT_EQ(fresh.getPoolIDForMA(), -1);
        EXPECT_EQ(fresh.getCacheIDForMA(), -1);
        EXPECT_EQ(fresh.getIndexCacheDirectoryForMA(), nullptr);
        EXPECT_EQ(fresh.isDataAvailableForMA(), 0);
        EXPECT_EQ(fresh.isCacheEnabledForMA(), row.cacheEnabled);
        EXPECT_EQ(fresh.getCacheOfflineReasonForMA(), row.cacheOfflineReason);
        EXPECT_EQ(sim->requests().size(), exchanges);  // remembered: nothing more is sent
    }
    // No pool at all: loaded, nothing available.
    answerTree({});
    KXMMIdxInfo empty(KXMMPlatform::Client, 57ul, 1);
    // A tree without pools is a successful load, unlike an ambiguous one. The ids are -1 in both
    // cases, so only the result of the load tells them apart.
    EXPECT_EQ(empty.getMASpecificData(), 0);
    EXPECT_EQ(empty.isDataAvailableForMA(), 0);
    EXPECT_EQ(empty.getPoolIDForMA(), -1);
}

TEST_F(IndexLists, WithoutAHostOrALoadEveryAccessorFails) {
    KXMMIdxInfo zero(KXMMPlatform::Client, 0ul, 1);
    EXPECT_EQ(zero.getMASpecificData(), -1);
    // Here -1 means that no load took place. A load that found nothing usable gives 0 instead, so
    // the two must not be treated alike.
    EXPECT_EQ(zero.isDataAvailableForMA(), -1);
    EXPECT_EQ(zero.isAPOnlineforMA(), -1);
    EXPECT_EQ(zero.getIndexCacheUserNameForMA(), nullptr);
    EXPECT_TRUE(sim->requests().empty());

    // A failed load is not remembered: each accessor asks again.
    sim->replyServiceError(6, "busy");
    // The accessor's -1 stands for the failed load and not for a reason found in the tree.
    EXPECT_EQ(idx.getAPOfflineReasonForMA(), -1);
    sim->failSend(129);
    EXPECT_EQ(idx.isCacheOnlineforMA(), -1);
    EXPECT_EQ(sim->count(MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ), 1u);  // the failed send was never received
    answerTree({{1}});
    // The 0 is the cache's real online state in the tree, now that the load has succeeded after
    // two failures.
    EXPECT_EQ(idx.isCacheOnlineforMA(), 0);
    EXPECT_EQ(sim->count(MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ), 2u);
}

TEST_F(IndexLists, DiskUsageFiguresComeInTheOrderOfTheOutputs) {
    sim->answer<MMUpdateIndexCacheDiskUsageResp>(MM_UPDATE_INDEX_CACHE_DISK_USAGE_REQ,
                                                 [](MMUpdateIndexCacheDiskUsageResp& r, kxsim::SimDecoder&) {
                                                     // Four different values, so that a mix-up between
                                                     // outputs shows. The reply lists the second
                                                     // threshold before the first, while the method hands
                                                     // back the first one first.
                                                     r.lastUpdateTime = 1;
                                                     r.diskUsageMB = 2;
                                                     r.secondThreshold = 3;
                                                     r.firstThreshold = 4;
                                                 });
    int t = 0, usage = 0, first = 0, second = 0;
    ASSERT_EQ(idx.getTimeDiskUsageLastUpdated(9, t, usage, first, second), 0);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(usage, 2);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 3);
    // Reading and storing use the same request type. The flag is 0 for a query and 1 when the
    // usage figure is to be stored.
    EXPECT_EQ(sim->last().as<MMUpdateIndexCacheDiskUsageReq>().setFlag, 0);
    // Cleared so that the 4 and 3 below must come from this second call.
    first = second = 0;
    ASSERT_EQ(idx.getDiskFreeThresholds(9, first, second), 0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 3);
    ASSERT_EQ(idx.setDiskUsageByIdxCacheinMB(9, 700), 0);
    const auto q = sim->last().as<MMUpdateIndexCacheDiskUsageReq>();
    EXPECT_EQ(q.cacheId, 9);
    EXPECT_EQ(q.diskUsageMB, 700);
    EXPECT_EQ(q.setFlag, 1);
    sim->replyServiceError(4, "no cache");
    EXPECT_EQ(idx.getDiskFreeThresholds(9, first, second), -1);
    // A failed query leaves the thresholds as they were; it does not set them to -1 as the id and
    // time stamp calls do.
    EXPECT_EQ(first, 4);

    // Speed and capacity go out under one type and are answered by the index-cache reply.
    sim->answer<MMIndexCacheResp>(MM_INDEX_CACHE_REQ2, {}, MM_INDEX_CACHE_REQ2_RESP);
    ASSERT_EQ(idx.updateIndexCacheDiskSpeed(9, 10, 11), 0);
    auto s = sim->last().as<MMIndexCacheReq2>();
    // These codes follow on from the 24 of the other index-cache request but travel in a different
    // layout.
    EXPECT_EQ(s.operationCode, 25);
    EXPECT_EQ(s.speed1, 10);
    EXPECT_EQ(s.speed2, 11);
    ASSERT_EQ(idx.updateIndexCacheTotalCapacity(9, 4096), 0);
    s = sim->last().as<MMIndexCacheReq2>();
    EXPECT_EQ(s.operationCode, 26);
    EXPECT_EQ(s.cacheId, 9);
    EXPECT_EQ(s.totalCapacity, 4096);
}

// A server name of 1500 characters is cut to 1023 and sent, but a null name is refused before any
// exchange, so the request count stays at 1.
TEST_F(IndexLists, CatalogServerNameIsBoundedAndRequired) {
    sim->answer<MMCatalogServerResp>(MM_CATALOG_SERVER_REQ, [](MMCatalogServerResp& r, kxsim::SimDecoder&) {
        r.info.value1 = 5;
        std::memset(r.info.text2, 't', sizeof(r.info.text2));
    });
    MMCatalogServerInfo info{};
    const std::string name(1500, 's');
    ASSERT_EQ(idx.getCatalogServerInfo(name.c_str(), info), 0);
    EXPECT_EQ(std::string(sim->last().as<MMCatalogServerReq>().serverName), name.substr(0, 1023));
    EXPECT_EQ(info.value1, 5);
    EXPECT_EQ(std::strlen(info.text2), sizeof(info.text2) - 1);
    EXPECT_EQ(idx.getCatalogServerInfo(nullptr, info), -1);
    EXPECT_EQ(sim->requests().size(), 1u);
    // The cast only supplies a reference of the required type. The call returns -1 and sends
    // nothing.
    EXPECT_EQ(idx.getIndexCacheInfoForMA(1, 2, *reinterpret_cast<MMIndexCacheInfo*>(&info)), -1);
    EXPECT_EQ(sim->requests().size(), 1u);
}

TEST_F(IndexLists, StagingCachePathMustFitTheCallersBuffer) {
    // The number of path characters is chosen for each case; a length of 0 leaves the path in the
    // reply empty.
    auto answer = [this](size_t length) {
        sim->answer<MMIndexAccessPathInfoResp>(MM_INDEX_ACCESS_PATH_INFO_REQ,
                                               [length](MMIndexAccessPathInfoResp& r, kxsim::SimDecoder&) {
                                                   r.stagingCacheFlag = 3;
                                                   std::memset(r.stagingCachePath, 'p', length);
                                               });
    };
    struct Row {
        size_t length;
        int size;
        int result;
    };
    // The terminator needs room too: 15 characters fit a size of 16, but 16 do not. An empty path
    // is refused as well, and 256 characters in 300 show a long path coming through whole.
    const Row rows[] = {{15, 16, 0}, {16, 16, -1}, {0, 0, -1}, {256, 300, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.length) + " in " + std::to_string(row.size));
        answer(row.length);
        char buffer[300];
        // Filled with a visible character so that a missing terminator would lengthen the string
        // read back.
        std::memset(buffer, 'x', sizeof(buffer));
        int flag = 0;
        EXPECT_EQ(idx.getStagingCacheFlagAndPath(flag, buffer, row.size), row.result);
        EXPECT_EQ(flag, 3);  // given back before the length test
        const auto q = sim->last().as<MMIndexAccessPathInfoReq>();
        EXPECT_EQ(q.operationCode, 19);
        EXPECT_EQ(q.hostId, 57);
        if (row.result == 0) {
            EXPECT_EQ(std::string(buffer), std::string(row.length, 'p'));
            // With 256 characters in a size of 300, index 299 lies far past the path and would
            // still be 'x' if the copy stopped at the end of the text. The last byte of the stated
            // size is therefore written too.
            EXPECT_EQ(buffer[row.size - 1], '\0');
        } else {
            // The empty path is reported under this same code, so the error alone does not say
            // which of the two cases occurred.
            EXPECT_EQ(lastError(idx), MM_ERR_STAGING_PATH_TOO_LONG);
        }
    }
    // Host id 0: error 103 and nothing sent; -1 is a host like any other.
    const size_t sent = sim->requests().size();
    KXMMIdxInfo zero(KXMMPlatform::Client, 0ul, 1);
    int flag = 0;
    char buffer[16];
    std::string text;
    EXPECT_EQ(zero.getStagingCacheFlagAndPath(flag, buffer, 16), -1);
    EXPECT_EQ(lastError(zero, &text), MM_ERR_NO_HOST_ARGUMENT);
    EXPECT_EQ(text, "Object created without host argument.");
    EXPECT_EQ(sim->requests().size(), sent);
    KXMMIdxInfo noHost(KXMMPlatform::Client);
    answer(1);
    // An object built without a host holds -1, which passes the check for 0 and is sent to the
    // service unchanged.
    EXPECT_EQ(noHost.getStagingCacheFlagAndPath(flag, buffer, 16), 0);
    EXPECT_EQ(sim->last().as<MMIndexAccessPathInfoReq>().hostId, -1);
}

}  // namespace
