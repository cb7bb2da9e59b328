// RP stores: the keys each read sends, how the answer's entries are taken over (appended, or the last
// one kept), what the records own, and the failures.

#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "disk/tests/KXMMmountPathTestSupport.h"
#include "session/MMErrorCodes.h"

namespace {

using mptest::MountPathTest;

// One answer entry: its first value, its text, and its mount paths (-1: a null array).
struct StoreAnswer {
    int value1;
    const char* text;
    int paths;
    uint32_t claimedPaths = 0;  // the count field, when not the number of paths
};

// All three reads send the same request type, so one scripted answer serves them all; the tests
// differ in the keys sent and in what each read takes from the entries. Records filled by a read
// own memory, which the tests give back through Free.
class RPStores : public MountPathTest {
protected:
    void answerStores(std::vector<StoreAnswer> stores) {
        // The stores are captured by value because the answer is built later, at each exchange,
        // when the parameter no longer exists.
        sim->answer<MMGetRPStoreConfigResp>(
            MM_GET_RP_STORE_CONFIG_REQ, [stores](MMGetRPStoreConfigResp& r, kxsim::SimDecoder& d) {
                r.stores.count = static_cast<uint32_t>(stores.size());
                MMRPStoreConfigList* items = d.array(&r.stores.items, stores.size());
                for (size_t i = 0; i < stores.size(); ++i) {
                    MMRPStoreConfigList& e = items[i];
                    const StoreAnswer& a = stores[i];
                    e.value1 = a.value1;
                    std::strcpy(e.name, "store");
                    e.value8 = 8;
                    // Needs more than 32 bits, so a copy through a narrower type would lose it.
                    e.value12 = 1LL << 40;
                    e.value13 = 13;
                    d.text(&e.text, a.text);
                    // A negative path count leaves the array pointer null and sets only the count.
                    // {2, nullptr, -1, 5} thus claims five paths with no array behind them, which
                    // a reader must not walk.
                    if (a.paths < 0) {
                        e.mountPaths.count = a.claimedPaths;
                        continue;
                    }
                    e.mountPaths.count = a.claimedPaths ? a.claimedPaths : static_cast<uint32_t>(a.paths);
                    REL110KXMAMountpathInfo* p = d.array(&e.mountPaths.items, static_cast<size_t>(a.paths));
                    for (int j = 0; j < a.paths; ++j) {
                        // Ids start at 40, so the element at index 1 carries 41 and a mix-up
                        // between elements would show.
                        p[j].mountPathId = 40 + j;
                        std::strcpy(p[j].path, "/mp");
                        // Some of these fields are never taken over by the reads. They get
                        // non-zero values here so that a zero in the copied record proves they
                        // were left out.
                        p[j].field3 = 3;
                        p[j].field4 = 4;
                        std::strcpy(p[j].text5, "five");
                        std::memset(p[j].text6, 'x', sizeof(p[j].text6));  // no terminator
                        p[j].field7 = 7;
                        p[j].field8 = 8;
                        p[j].field23 = 23;
                    }
                }
            });
    }

    // Free takes one record at a time and clears its pointers and count; the records themselves
    // stay in the list.
    static void freeAll(KXMMmountPath& mp, std::list<MMRPStoreConfigList>& stores) {
        for (MMRPStoreConfigList& s : stores) {
            mp.Free(s);
        }
    }
};

TEST_F(RPStores, KeysSentAndKeysRefused) {
    answerStores({});
    KXMMmountPath mp(KXMMPlatform::CentralServer);  // the reads exchange on the central server too
    onCentralServer();
    std::list<MMRPStoreConfigList> stores;
    MMRPStoreConfigList store;
    // The three numbers are the keys expected in the request. A key the operation does not take is
    // expected as 0.
    struct Case {
        kxclaims::Called<int()> name;
        int hostId, subClientId, rpStoreId;
    };
    const std::vector<Case> cases = {
        {{kxclaims::op<&KXMMmountPath::getRPStoresForHost>, [&](auto op) { return op(mp, 5, stores); }}, 5, 0, 0},
        {{kxclaims::op<&KXMMmountPath::getRPStoresForSubClientAndHost>, [&](auto op) { return op(mp, 6, 5, stores); }},
         5,
         6,
         0},
        {{kxclaims::op<&KXMMmountPath::getRPStoreInfo>, [&](auto op) { return op(mp, 7, 0, store); }}, 0, 0, 7},
    };
    // Each case goes through asWorded, which calls the operation in the lock state its declaration
    // words give for the caller.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(asWorded(c.name, mp, c.name), 0);
        const auto q = sim->last().as<MMGetRPStoreConfigReq>();
        EXPECT_EQ(sim->last().type, MM_GET_RP_STORE_CONFIG_REQ);
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.hostId, c.hostId);
        EXPECT_EQ(q.subClientId, c.subClientId);
        EXPECT_EQ(q.rpStoreId, c.rpStoreId);
        EXPECT_EQ(q.reserved2, 0);
    }

    // Keys of 0 and below are refused before any exchange, so the number of requests must not
    // move.
    const size_t sent = sim->requests().size();
    EXPECT_EQ(mp.getRPStoresForHost(0, stores), -1);
    EXPECT_EQ(mp.getRPStoresForSubClientAndHost(6, -1, stores), -1);
    EXPECT_EQ(kxclaims::op<&KXMMmountPath::getRPStoreInfo>(mp, -1, 5, store), -1);
    EXPECT_EQ(sim->requests().size(), sent);
    EXPECT_EQ(lastError(mp), MM_ERR_ARGUMENT_REFUSED);
}

TEST_F(RPStores, ListReadsAppendOwnedRecordsInTheAnswersOrder) {
    // Three entries for three edges: two paths with a text, a null array with a claimed count of
    // 5, and an empty text with no paths.
    answerStores({{1, "first text", 2}, {2, nullptr, -1, 5}, {3, "", 0}});
    for (bool subClient : {false, true}) {
        SCOPED_TRACE(subClient ? "for sub-client and host" : "for host");
        KXMMmountPath mp(KXMMPlatform::Client);
        // The caller's own record comes first, so the three entries make 1 + 3 = 4 and anything
        // but appending gives another size.
        std::list<MMRPStoreConfigList> stores(1);
        stores.front().value1 = 99;
        ASSERT_EQ(subClient ? mp.getRPStoresForSubClientAndHost(6, 5, stores) : mp.getRPStoresForHost(5, stores), 0);
        ASSERT_EQ(stores.size(), 4u);
        auto it = stores.begin();
        EXPECT_EQ(it->value1, 99) << "the caller's record stays in front";
        const MMRPStoreConfigList& a = *++it;
        EXPECT_EQ(a.value1, 1);
        EXPECT_STREQ(a.name, "store");
        EXPECT_EQ(a.value8, 8);
        EXPECT_EQ(a.value12, 1LL << 40);
        EXPECT_EQ(a.value13, 0) << "never taken over";
        // Only the read for a host copies the entry's text; the one for sub-client and host leaves
        // it null. This also changes how many allocations each makes per entry.
        if (subClient) {
            EXPECT_EQ(a.text, nullptr);
        } else {
            EXPECT_STREQ(a.text, "first text");
        }
        ASSERT_EQ(a.mountPaths.count, 2u);
        const REL110KXMAMountpathInfo& p = a.mountPaths.items[1];
        EXPECT_EQ(p.mountPathId, 41);
        EXPECT_STREQ(p.path, "/mp");
        EXPECT_STREQ(p.text5, "five");
        // The answer fills the whole field with 'x', so the copy must give up the last byte for
        // its terminator.
        EXPECT_EQ(std::strlen(p.text6), sizeof(p.text6) - 1) << "terminated within its field";
        EXPECT_EQ(p.field7, 7);
        // The answer held 3 here; this field and the three below are not carried over and read as
        // zero.
        EXPECT_EQ(p.field3, 0);
        EXPECT_EQ(p.field4, 0);
        EXPECT_EQ(p.field8, 0);
        EXPECT_EQ(p.field23, 0);
        const MMRPStoreConfigList& b = *++it;
        EXPECT_EQ(b.mountPaths.count, 0u) << "a null array, whatever the count";
        EXPECT_EQ(b.mountPaths.items, nullptr);
        EXPECT_EQ((++it)->text, nullptr) << "an empty text is not copied";
        freeAll(mp, stores);
    }
}

TEST_F(RPStores, OneStoreKeepsTheLastEntry) {
    // The two entries differ in value, text and path count, so anything left over from the first,
    // such as its three paths, would be noticed.
    answerStores({{1, "first", 3}, {2, "second", 1}});
    KXMMmountPath mp(KXMMPlatform::Client);
    MMRPStoreConfigList store;
    ASSERT_EQ(mp.getRPStoreInfo(7, 0, store), 0);
    EXPECT_EQ(store.value1, 2);
    EXPECT_STREQ(store.text, "second");
    EXPECT_EQ(store.mountPaths.count, 1u);
    // Free sets the pointers to null and the count to 0 as well as releasing, which is what makes
    // the second call below harmless.
    mp.Free(store);
    EXPECT_EQ(store.mountPaths.items, nullptr);
    EXPECT_EQ(store.mountPaths.count, 0u);
    EXPECT_EQ(store.text, nullptr);
    mp.Free(store);  // a second Free does nothing

    // No entries: the record stays; the header check's result.
    answerStores({});
    // With no entry to take over, the record must keep this 77, and the result comes from the
    // service error alone.
    store.value1 = 77;
    sim->replyServiceError(30, "no store");
    EXPECT_EQ(mp.getRPStoreInfo(7, 0, store), -1);
    EXPECT_EQ(store.value1, 77);
    EXPECT_EQ(lastError(mp), 30);
}

TEST_F(RPStores, ARefusedAnswersEntriesStillArriveAndAFailedExchangeLeavesTheList) {
    answerStores({{1, "t", 1}});
    KXMMmountPath mp(KXMMPlatform::Client);
    std::list<MMRPStoreConfigList> stores;
    sim->replyServiceError(31, "partial");
    EXPECT_EQ(mp.getRPStoresForHost(5, stores), -1);
    EXPECT_EQ(lastError(mp), 31);
    // The entry was appended although the call returned -1, so the caller has to release records
    // after a refused answer too.
    EXPECT_EQ(stores.size(), 1u);
    sim->failReceive(129);
    EXPECT_EQ(
        asWorded(kxclaims::op<&KXMMmountPath::getRPStoresForHost>, mp, [&](auto op) { return op(mp, 5, stores); }), -1);
    EXPECT_EQ(lastError(mp), MM_ERR_RECEIVE);
    EXPECT_EQ(stores.size(), 1u);
    freeAll(mp, stores);
}

TEST_F(RPStores, AllocationFailuresReleaseOnlyWhatTheCallTook) {
    answerStores({{1, "a", 1}, {2, "b", 1}});
    struct Case {
        kxclaims::Label name;
        int failAt;  // the nth allocation of the call fails
        bool subClient;
        int events;
    };
    // For host: array, text, array, text; for the sub-client: array, array.
    for (const Case& c : {Case{"second array, for host", 3, false, 0}, Case{"second text, for host", 4, false, 0},
                          Case{"second array, for sub-client", 2, true, 1}}) {
        SCOPED_TRACE(c.name);
        // Events are counted per case, so those of the case before must go first.
        KxEventCapture::clear();
        KXMMmountPath mp(KXMMPlatform::Client);
        std::list<MMRPStoreConfigList> stores(1);
        stores.front().text = new char[2]{'k', '\0'};  // the caller's own record keeps what it owns
        // Armed after the caller's text above is allocated, so that the count begins with the
        // call's own allocations.
        kxsim::failArrayAllocation(c.failAt);
        EXPECT_EQ(c.subClient ? mp.getRPStoresForSubClientAndHost(6, 5, stores) : mp.getRPStoresForHost(5, stores), -1);
        // Neither entry of the answer is left, not even the first, whose copy had succeeded; only
        // the caller's record remains.
        ASSERT_EQ(stores.size(), 1u);
        EXPECT_STREQ(stores.front().text, "k");
        // Only the read for sub-client and host raises the no-memory event.
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), c.events);
        // An allocation failure sets no error code, so the caller learns of it from the result -1
        // alone.
        EXPECT_EQ(lastError(mp), 0);
        freeAll(mp, stores);
    }

    // One store: the record is released.
    KXMMmountPath mp(KXMMPlatform::Client);
    MMRPStoreConfigList store;
    // The first allocation succeeds and the second fails, so there is something to give back; both
    // pointers must be null afterwards.
    kxsim::failArrayAllocation(2);
    EXPECT_EQ(mp.getRPStoreInfo(7, 0, store), -1);
    EXPECT_EQ(store.text, nullptr);
    EXPECT_EQ(store.mountPaths.items, nullptr);
}

}  // namespace
