// The index-cache object: construction with a host, the multi-operation request and the deletions,
// and what each sends and hands back, on a media agent and on the central server.

#include <cstring>
#include <string>

#include "config/MMMedAgentRecords.h"
#include "dedup/KXMMIdxInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Drives an index-cache object against a simulated service and checks both ends of an exchange:
// the fields the service received, and the result and outputs the caller got. An answer or failure
// is set on the simulator before the call that meets it, and the request is read from sim->last()
// before another one replaces it. A service error or failed send set this way is used up by one
// call, after which the standing answer applies again. The first fixture shares one object for
// host 57; the second builds its objects inside the tests, because there the constructor itself
// makes the exchange.
class IndexCache : public KxTest {
protected:
    // The service answers every index-cache request with ids and a time stamp.
    void answerIndexCache() {
        sim->answer<MMIndexCacheResp>(MM_INDEX_CACHE_REQ, [](MMIndexCacheResp& r, kxsim::SimDecoder&) {
            r.pool.poolId = 11;
            // The whole field is filled and no terminator is left, so a later strlen of sizeof - 1
            // holds only if the copy to the caller puts a terminator in the last byte.
            std::memset(r.pool.poolName, 'p', sizeof(r.pool.poolName));
            r.cache.cacheId = 22;
            r.cache.timeStamp = 33;
            r.access.accessPathId = 44;
            std::memset(r.access.directory, 'd', sizeof(r.access.directory));
        });
    }
    MMIndexCacheReq lastIndexRequest() const {
        // A fatal assertion cannot be used in a function that returns a value, so a wrong type is
        // recorded as a failure and the request is still decoded.
        EXPECT_EQ(sim->last().type, MM_INDEX_CACHE_REQ);
        return sim->last().as<MMIndexCacheReq>();
    }

    // Calls that are given no usable host id fall back on this 57.
    KXMMIdxInfo idx{KXMMPlatform::Client, 57ul, 1};
};

// The operations share one request type and are told apart by operationCode alone, so each row
// pairs a call with its code and with a check of the fields that matter to that operation. The
// rows run in code order from 1 to 24.
TEST_F(IndexCache, EachOperationSendsItsCodeAndFields) {
    struct Row {
        const char* name;
        int code;
        kxcall::Callable<int(KXMMIdxInfo&)> call;
        kxcall::Callable<void(const MMIndexCacheReq&)> expect;
    };
    // The row lambdas capture these by reference, so they are declared before the table and live
    // past the loop. The three records are examined after it, when the get operations have filled
    // them.
    int a = 0, b = 0;
    MMIndexPoolInfo pool{};
    MMIndexCacheInfo cache{};
    MMIndexAccessInfo path{};
    const Row rows[] = {
        {"pool and cache", 1, [&](KXMMIdxInfo& i) { return i.addIndexPoolAndCache("P", "C", 0x101, a, b); },
         [](const MMIndexCacheReq& q) {
             EXPECT_STREQ(q.pool.poolName, "P");
             EXPECT_STREQ(q.cache.cacheName, "C");
             // Only the low byte of the value is kept, and it travels in the top byte of the
             // field: 0x101 is cut to 0x01 and sent as 0x01000000.
             EXPECT_EQ(q.cache.enabled, 0x01000000);
         }},
        {"cache to pool", 2, [&](KXMMIdxInfo& i) { return i.addIndexCacheToPool(5, nullptr, 0xff, a); },
         [](const MMIndexCacheReq& q) {
             EXPECT_EQ(q.pool.poolId, 5);
             // A null cache name is sent as an empty string here, whereas setIndexCacheName
             // refuses a null name.
             EXPECT_STREQ(q.cache.cacheName, "");
             // Compared as unsigned because 0xff in the top byte makes the signed field negative.
             EXPECT_EQ(static_cast<uint32_t>(q.cache.enabled), 0xff000000u);
         }},
        {"access path", 3,
         [&](KXMMIdxInfo& i) { return i.addAccessPathToIndexCache(1, 2, 9, "/ic", "user", "secret", 5, a, b); },
         [](const MMIndexCacheReq& q) {
             EXPECT_EQ(q.access.placingId1, 1);
             EXPECT_EQ(q.access.placingId2, 2);
             EXPECT_EQ(q.access.hostId, 9);
             EXPECT_STREQ(q.access.directory, "/ic");
             EXPECT_STREQ(q.access.userName, "user");
             EXPECT_STREQ(q.access.encryptedPassword, "secret");
             // The access path's flag is reduced to 0 or 1, so the 5 passed in arrives as 1. This
             // differs from the cache's flag in the two add operations above, which keeps its byte
             // and is shifted.
             EXPECT_EQ(q.access.enabled, 1);
         }},
        {"pool name", 4, [](KXMMIdxInfo& i) { return i.setIndexPoolName(6, "N"); },
         [](const MMIndexCacheReq& q) {
             EXPECT_EQ(q.pool.poolId, 6);
             EXPECT_STREQ(q.pool.poolName, "N");
         }},
        {"pool enable", 5, [](KXMMIdxInfo& i) { return i.userEnableDisableIndexPool(6, true); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.pool.userEnabled, 1); }},
        {"pool shared", 6, [](KXMMIdxInfo& i) { return i.setIndexPoolShared(6, true); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.pool.shared, 1); }},
        {"pool ageing", 7, [](KXMMIdxInfo& i) { return i.setIndexPoolAgeingDays(6, 30); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.pool.ageingDays, 30); }},
        {"cache name", 8, [](KXMMIdxInfo& i) { return i.setIndexCacheName(7, "CN"); },
         [](const MMIndexCacheReq& q) {
             EXPECT_EQ(q.cache.cacheId, 7);
             EXPECT_STREQ(q.cache.cacheName, "CN");
         }},
        {"cache enable", 9, [](KXMMIdxInfo& i) { return i.setIndexCacheEnableDisable(7, false); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.cache.enabled, 0); }},
        {"cache online", 10, [](KXMMIdxInfo& i) { return i.setIndexCacheOnlineOffline(7, true, 4); },
         [](const MMIndexCacheReq& q) {
             EXPECT_EQ(q.cache.online, 1);
             EXPECT_EQ(q.cache.offlineReason, 4);
         }},
        {"cache percent", 11, [](KXMMIdxInfo& i) { return i.setIndexCacheAgeingDiskSpacePercentage(7, 80); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.cache.ageingDiskSpacePercentage, 80); }},
        {"fill-up order", 12, [](KXMMIdxInfo& i) { return i.setIndexCacheFillUpOrder(7, 3); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.cache.fillUpOrder, 3); }},
        {"path online", 13, [](KXMMIdxInfo& i) { return i.setIndexCacheAccessOnlineOffline(8, false, 12); },
         [](const MMIndexCacheReq& q) {
             EXPECT_EQ(q.access.accessPathId, 8);
             EXPECT_EQ(q.access.online, 0);
             EXPECT_EQ(q.access.offlineReason, 12);
         }},
        {"path enable", 14, [](KXMMIdxInfo& i) { return i.setIndexCacheAccessEnableDisable(8, true); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.access.enabled, 1); }},
        {"path priority", 15, [](KXMMIdxInfo& i) { return i.setIndexCacheAccessPrioruty(8, 2); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.access.priority, 2); }},
        {"update path", 16, [&](KXMMIdxInfo& i) { return i.updateIndexCacheAccessPath(8, "/new", nullptr, "pw", a); },
         [](const MMIndexCacheReq& q) {
             EXPECT_EQ(q.access.accessPathId, 8);
             EXPECT_STREQ(q.access.directory, "/new");
             // The user name was passed as null and arrives empty; of the texts in this call only
             // the directory is required.
             EXPECT_STREQ(q.access.userName, "");
             EXPECT_STREQ(q.access.encryptedPassword, "pw");
         }},
        {"pool info", 17, [&](KXMMIdxInfo& i) { return i.getIndexPoolInfo(6, pool); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.pool.poolId, 6); }},
        {"cache info", 18, [&](KXMMIdxInfo& i) { return i.getIndexCacheInfo(7, cache); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.cache.cacheId, 7); }},
        {"path info", 19, [&](KXMMIdxInfo& i) { return i.getIndexAccessPathInfo(8, path); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.access.accessPathId, 8); }},
        {"update time stamp", 20, [&](KXMMIdxInfo& i) { return i.updateIndexCacheTimeStamp(7, 8, a); },
         [](const MMIndexCacheReq& q) {
             EXPECT_EQ(q.cache.cacheId, 7);
             EXPECT_EQ(q.access.accessPathId, 8);
         }},
        {"set time stamp", 21, [](KXMMIdxInfo& i) { return i.setIndexCacheTimeStamp(7, 8, 99); },
         [](const MMIndexCacheReq& q) {
             EXPECT_EQ(q.cache.cacheId, 7);
             EXPECT_EQ(q.cache.timeStamp, 99);
             EXPECT_EQ(q.access.accessPathId, 8);
         }},
        {"deconfigure", 22, [](KXMMIdxInfo& i) { return i.deconfigureAccessPath(8); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.access.accessPathId, 8); }},
        {"update path, no time stamp", 23,
         [](KXMMIdxInfo& i) { return i.updateIndexCacheAccessPath(8, "/d", "u", nullptr); },
         [](const MMIndexCacheReq& q) { EXPECT_STREQ(q.access.userName, "u"); }},
        {"free space", 24, [](KXMMIdxInfo& i) { return i.setFreeDiskSpaceinMB(7, 512); },
         [](const MMIndexCacheReq& q) { EXPECT_EQ(q.cache.freeDiskSpaceMB, 512); }},
    };
    answerIndexCache();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A failed call must end the test here, since lastIndexRequest would otherwise read the
        // request of the row before and report misleading differences.
        ASSERT_EQ(row.call(idx), 0);
        const MMIndexCacheReq q = lastIndexRequest();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.operationCode, row.code);
        row.expect(q);
    }
    // One exchange for each row, 24 in all: no operation sends a second request or is answered
    // without one.
    EXPECT_EQ(sim->requests().size(), std::size(rows));
    // What the gets copied, terminated within their fields.
    EXPECT_EQ(pool.poolId, 11);
    EXPECT_EQ(std::strlen(pool.poolName), sizeof(pool.poolName) - 1);
    EXPECT_EQ(cache.cacheId, 22);
    EXPECT_EQ(path.accessPathId, 44);
    EXPECT_EQ(std::strlen(path.directory), sizeof(path.directory) - 1);
}

// Follows the outputs of the add operations through success, a service error and a failed send.
// Ids and stamps are overwritten with -1 on failure, while a record passed to a get operation
// keeps what it held.
TEST_F(IndexCache, AddsHandBackTheNewIdsAndMinusOneOnFailure) {
    answerIndexCache();
    int poolId = 0, cacheId = 0, pathId = 0, stamp = 0;
    ASSERT_EQ(idx.addIndexPoolAndCache("pool", "cache", 1, poolId, cacheId), 0);
    EXPECT_EQ(poolId, 11);
    EXPECT_EQ(cacheId, 22);
    // Null user name and password are accepted. The host id 0 and the enabled value -3 are there
    // to reach the two fallbacks checked below.
    ASSERT_EQ(idx.addAccessPathToIndexCache(1, 2, 0, "/ic", nullptr, nullptr, -3, pathId, stamp), 0);
    EXPECT_EQ(pathId, 44);
    EXPECT_EQ(stamp, 33);
    // A host id of 0 or less is the object's media agent; an enabled value of 0 or less is 0.
    EXPECT_EQ(lastIndexRequest().access.hostId, 57);
    EXPECT_EQ(lastIndexRequest().access.enabled, 0);

    // The outputs still hold 11 and 22 from the successful call, so finding -1 in them afterwards
    // shows that the failure wrote them.
    sim->replyServiceError(40, "pool exists");
    EXPECT_EQ(idx.addIndexPoolAndCache("pool", "cache", 1, poolId, cacheId), -1);
    EXPECT_EQ(poolId, -1);
    EXPECT_EQ(cacheId, -1);
    sim->failSend(129);
    EXPECT_EQ(idx.addAccessPathToIndexCache(1, 2, 0, "/ic", nullptr, nullptr, 1, pathId, stamp), -1);
    EXPECT_EQ(pathId, -1);
    EXPECT_EQ(stamp, -1);
    // When the send itself fails there is no service code to pass on, so the last error is the
    // object's own MM_ERR_SEND.
    EXPECT_EQ(lastError(idx), MM_ERR_SEND);

    // A service error leaves a caller's record untouched and keeps the service's text.
    MMIndexAccessInfo path{};
    // A marker that differs from both the 44 of the standing answer and the -1 used for failed
    // ids, so any write to the record would show.
    path.accessPathId = 5;
    sim->replyServiceError(41, "no such path");
    EXPECT_EQ(idx.getIndexAccessPathInfo(8, path), -1);
    EXPECT_EQ(path.accessPathId, 5);
    std::string text;
    // The call returns a plain -1, and the service's own code and text are fetched separately
    // through the last error.
    EXPECT_EQ(lastError(idx, &text), 41);
    EXPECT_EQ(text, "no such path");
}

// A name of 200 characters arrives as its first 127, which leaves room for the terminator. Too
// long a name is therefore shortened and sent, not refused.
TEST_F(IndexCache, NamesAreCutToTheirFieldAndTheValueToItsLowByte) {
    answerIndexCache();
    const std::string longName(200, 'n');
    int poolId = 0, cacheId = 0;
    ASSERT_EQ(idx.addIndexPoolAndCache(longName.c_str(), nullptr, 0, poolId, cacheId), 0);
    const MMIndexCacheReq q = lastIndexRequest();
    EXPECT_EQ(std::string(q.pool.poolName), longName.substr(0, 127));
    EXPECT_STREQ(q.cache.cacheName, "");
    EXPECT_EQ(q.cache.enabled, 0);
}

// The refused calls are bracketed by two good ones, and the sequence numbers of those two show
// what happened in between. A refusal sends no request but still takes a number, so gaps in the
// sequence are normal.
TEST_F(IndexCache, AMissingRequiredTextSendsNothingButUsesASequenceNumber) {
    const kxcall::Callable<int(KXMMIdxInfo&)> calls[] = {
        [](KXMMIdxInfo& i) { return i.setIndexPoolName(7, nullptr); },
        [](KXMMIdxInfo& i) { return i.setIndexCacheName(7, nullptr); },
        [](KXMMIdxInfo& i) {
            int a = 5, b = 6;
            const int r = i.addAccessPathToIndexCache(1, 2, 3, nullptr, "u", "p", 1, a, b);
            // A failed exchange would have left -1 here. The unchanged 5 and 6 show that the
            // missing directory is noticed before the outputs are touched.
            EXPECT_EQ(a, 5);  // outputs untouched
            EXPECT_EQ(b, 6);
            return r;
        },
        [](KXMMIdxInfo& i) {
            int stamp = 4;
            const int r = i.updateIndexCacheAccessPath(8, nullptr, "u", "p", stamp);
            EXPECT_EQ(stamp, 4);
            return r;
        },
        [](KXMMIdxInfo& i) { return i.updateIndexCacheAccessPath(8, nullptr, "u", "p"); },
    };
    answerIndexCache();
    ASSERT_EQ(idx.setIndexPoolShared(1, true), 0);
    int32_t sequence = sim->last().header().sequenceNumber;
    for (const auto& call : calls) {
        EXPECT_EQ(call(idx), -1);
        EXPECT_EQ(lastError(idx), MM_ERR_ARGUMENT_REFUSED);
    }
    ASSERT_EQ(idx.setIndexPoolShared(1, true), 0);
    // Five refused calls take five numbers and the second good call takes the next, so its number
    // is the first one's plus 6.
    EXPECT_EQ(sim->last().header().sequenceNumber, sequence + static_cast<int32_t>(std::size(calls)) + 1);
    EXPECT_EQ(sim->requests().size(), 2u);
}

// On the central server these operations fail without an exchange, yet their outputs follow the
// same rules as after a failed one: ids and stamps become -1, records stay as they were, and lists
// become null with a count of 0.
TEST_F(IndexCache, TheCentralServerSendsNothingAndFails) {
    onCentralServer();
    KXMMIdxInfo central(KXMMPlatform::CentralServer, 57ul, 1);
    int cacheId = 0, stamp = 0;
    EXPECT_EQ(central.addIndexCacheToPool(1, "c", 0, cacheId), -1);
    EXPECT_EQ(cacheId, -1);
    EXPECT_EQ(central.updateIndexCacheTimeStamp(1, 2, stamp), -1);
    EXPECT_EQ(stamp, -1);
    MMIndexCacheInfo cache{};
    cache.cacheId = 9;
    EXPECT_EQ(central.getIndexCacheInfo(1, cache), -1);
    EXPECT_EQ(cache.cacheId, 9);
    EXPECT_EQ(central.deleteIndexPool(1, true), -1);
    EXPECT_EQ(central.setDiskUsageByIdxCacheinMB(1, 2), -1);
    // Any non-null address will do, as it is never followed. Together with the count of 3 it shows
    // that the list call resets both outputs even though it fails at once.
    MMIndexPoolCompInfo* pools = reinterpret_cast<MMIndexPoolCompInfo*>(&cache);
    int count = 3;
    EXPECT_EQ(central.getAllIndexCacheListBy(1, pools, count), -1);
    EXPECT_EQ(pools, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sim->requests().empty());
    // The reload request is sent from the central server as well.
    kxclaims::CallUnderWords reload(kxclaims::op<&KXMMIdxInfo::reloadCatalogInfoForMA>, central, sim.get());
    EXPECT_EQ(reload([&] { return kxclaims::op<&KXMMIdxInfo::reloadCatalogInfoForMA>(central, 3); }), 0);
    EXPECT_EQ(sim->last().type, MM_RELOAD_CATALOG_INFO_REQ);
    // The media agent sent is the argument 3, not the 57 the object was built with.
    EXPECT_EQ(sim->last().as<MMReloadCatalogInfoReq>().mediaAgent, 3);
    EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
}

// Pool and cache deletions share one request layout and differ only in message type, so the type
// is checked along with the id and flag. Deleting an access path has a request of its own.
TEST_F(IndexCache, DeletionsSendTheirIdAndFlag) {
    struct Row {
        const char* name;
        unsigned long type;
        kxcall::Callable<int(KXMMIdxInfo&)> call;
        int32_t id, flag;
    };
    const Row rows[] = {
        {"pool", MM_DELETE_INDEX_POOL_REQ, [](KXMMIdxInfo& i) { return i.deleteIndexPool(3, true); }, 3, 1},
        {"cache", MM_DELETE_INDEX_CACHE_REQ, [](KXMMIdxInfo& i) { return i.deleteIndexCache(4, false); }, 4, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.call(idx), 0);
        EXPECT_EQ(sim->last().type, row.type);
        EXPECT_EQ(sim->last().as<MMDeleteIndexIdFlagReq>().id, row.id);
        EXPECT_EQ(sim->last().as<MMDeleteIndexIdFlagReq>().flag, row.flag);
    }
    ASSERT_EQ(idx.deleteIndexCacheAccessPath(5), 0);
    EXPECT_EQ(sim->last().type, MM_DELETE_INDEX_ACCESS_REQ);
    EXPECT_EQ(sim->last().as<MMDeleteIndexAccessReq>().accessPathId, 5);
    sim->replyServiceError(3, "in use");
    EXPECT_EQ(idx.deleteIndexCache(4, false), -1);
}

TEST_F(IndexCache, TimeStampsAreGivenBackOrMinusOne) {
    answerIndexCache();
    int stamp = 0;
    ASSERT_EQ(idx.updateIndexCacheTimeStamp(1, 2, stamp), 0);
    EXPECT_EQ(stamp, 33);
    ASSERT_EQ(idx.updateIndexCacheAccessPath(8, "/d", "u", "p", stamp), 0);
    EXPECT_EQ(stamp, 33);
    sim->replyServiceError(9, "refused");
    EXPECT_EQ(idx.updateIndexCacheTimeStamp(1, 2, stamp), -1);
    EXPECT_EQ(stamp, -1);
    // Cleared because the previous failure left -1, which would satisfy the check below even if
    // this call wrote nothing.
    stamp = 0;
    sim->failSend(129);
    EXPECT_EQ(idx.updateIndexCacheAccessPath(8, "/d", "u", "p", stamp), -1);
    EXPECT_EQ(stamp, -1);
}

// Holds no index-cache object, because the host name is resolved in the constructor and the reply
// has to be in place before that runs.
class HostLookup : public KxTest {
protected:
    void answerHost(int32_t clientId) {
        // The id is captured by value, as the handler runs after this function has returned.
        sim->answer<MMGetMedAgentInfoResp>(
            MM_GET_MED_AGENT_INFO_REQ,
            [clientId](MMGetMedAgentInfoResp& r, kxsim::SimDecoder&) { r.clientId = clientId; });
    }
    // The list word the object sends for its own media agent.
    uint32_t ownListWord(KXMMIdxInfo& idx) {
        MMIndexPoolCompInfo* pools = nullptr;
        int count = 0;
        // The host id -1 asks for the object's own host, so the word sent reveals the id found
        // during construction, which is how these tests observe it.
        EXPECT_EQ(idx.getIndexCacheListByHostId(static_cast<unsigned long>(-1), 1, pools, count), 0);
        // The list is the caller's to release even though only the request is of interest.
        idx.freeIndexCacheList(pools, count);
        return static_cast<uint32_t>(sim->last().as<MMGetIndexCacheListForMAReq>().listWord);
    }
};

TEST_F(HostLookup, AHostNameIsResolvedOnceToItsClientId) {
    answerHost(57);
    // Declared before the object that is given its address, so it is destroyed after it.
    MLMMessageInstance session;
    session.setPlatformType(KXMMPlatform::Client);
    KXMMIdxInfo borrowed(&session, "ma01", 1);
    ASSERT_EQ(sim->count(MM_GET_MED_AGENT_INFO_REQ), 1u);
    EXPECT_EQ(sim->requests().front().type, MM_GET_MED_AGENT_INFO_REQ);
    KXMMIdxInfo own(KXMMPlatform::Client, "ma01", 1);
    // The result of a lookup is not shared between objects: the same name costs the second object
    // an exchange of its own.
    EXPECT_EQ(sim->count(MM_GET_MED_AGENT_INFO_REQ), 2u);
    // The client id sits in the low 24 bits and the list type 1 above them, which gives 0x01000039
    // for id 57.
    EXPECT_EQ(ownListWord(borrowed), 57u + (1u << 24));
    EXPECT_EQ(ownListWord(own), 57u + (1u << 24));
}

TEST_F(HostLookup, AHostThatCannotBeResolvedIsNoHost) {
    sim->replyServiceError(50, "unknown host");
    KXMMIdxInfo failed(KXMMPlatform::Client, "ghost", 1);
    // The constructor does not report the failed lookup. The object simply has no host, and its
    // word is all ones whatever list type is asked for.
    EXPECT_EQ(ownListWord(failed), 0xFFFFFFFFu);

    // A media agent with only the core package answers for itself: no exchange, no client id.
    sim->clearRecords();
    kxProfile().coreMAInstalled = true;
    KXMMIdxInfo coreOnly(KXMMPlatform::Client, "core", 3);
    // Checked before ownListWord is called, because that helper sends a request itself.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(ownListWord(coreOnly), 0xFFFFFFFFu);
}

}  // namespace
