// Deduplication stores and substores: what each operation sends, what reaches the caller, the copies
// made before the header check, the central-server short cut and the response cache of the two
// store queries.

#include <cstring>
#include <string>
#include <vector>

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

using Store = KXMMIdxSIDBStoreInfo;

// A store record as the service sends it: its id, a value in the updated field and a media agent
// name filled to the last byte of its field.
void fillStore(MMIdxSIDBStoreInfo& s, int32_t id) {
    // The two fields get different values so a mix-up shows: an id of 77 gives an updateValue of
    // 770, and an id of 3 gives 30.
    s.storeId = id;
    s.updateValue = id * 10;
    // The memset covers the whole field, so the record leaves here without a terminating zero.
    // That is what lets a test see whether the code under test adds one while copying to the
    // caller.
    std::memset(s.mediaAgentName, 'm', sizeof(s.mediaAgentName));
}

// Shared ground for the tests: a client-side store plus two helpers that install simulated
// replies. A helper must run before the call it serves. The installed reply stays in force for
// repeated requests of that type, so one installation can serve a whole table of rows, until
// another answer for the same request type replaces it.
class SIDBStore : public KxTest {
protected:
    // Installs a reply whose store id is 77, a value that none of the tests using it ask for.
    // Seeing 77 in a result therefore proves that it came from the reply and not from the caller's
    // own arguments.
    void answerStoreInfo() {
        sim->answer<MMGetSIDBStoreInfoResp>(
            MM_GET_SIDB_STORE_INFO_REQ, [](MMGetSIDBStoreInfoResp& r, kxsim::SimDecoder&) { fillStore(r.store, 77); });
    }
    // A substore list of `n` entries whose ids are 1..n and 101..100+n.
    void answerSubStores(int n, uint32_t count) {
        // The number of entries built and the count reported are separate inputs, because the
        // reply carries them separately. Both are captured by value: the handler runs later, when
        // a request arrives, after this function has returned and its parameters are gone.
        sim->answer<MMGetSIDBSubStoreListResp>(
            MM_GET_SIDB_SUBSTORE_LIST_REQ, [n, count](MMGetSIDBSubStoreListResp& r, kxsim::SimDecoder& d) {
                fillStore(r.store, 5);
                // With n of 0 no array is made and the item pointer is left as it was. The loop
                // below then does not run, so the null pointer is not dereferenced.
                MMIdxSIDBSubStoreInfo* e = n > 0 ? d.array(&r.subStores.items, static_cast<size_t>(n)) : nullptr;
                for (int i = 0; i < n; ++i) {
                    e[i].firstId = i + 1;
                    e[i].secondId = 101 + i;
                    // Gives the entries distinct usage figures, 1000 for the first and 1001 for
                    // the second, so a test can tell that the usage part was copied with the right
                    // entry and not just the ids.
                    e[i].usage.long3 = 1000 + i;
                }
                r.subStores.count = count;
                // The two values differ on purpose: a caller that receives 9 got value2, one that
                // receives 8 would have got value1.
                r.value1 = 8;
                r.value2 = 9;
            });
    }

    // Built for the client platform, so the queries go out to the simulated service. The
    // central-server test makes its own store instead, because the platform is given at
    // construction.
    Store store{KXMMPlatform::Client};
};

// Drives four lookups through one table, since they share a request type and differ only in the
// lookup values they send.
TEST_F(SIDBStore, StoreQueriesSendTheirLookupValuesAndCopyTheTerminatedRecord) {
    struct Row {
        const char* name;
        kxcall::Callable<int(Store&, MMIdxSIDBStoreInfo&)> call;
        int32_t storeId, lookupMode, copyId, volumeId;
    };
    // The four numbers after each call are the values expected in the request. A lookup value that
    // the overload does not take is expected as -1, not 0, except that the by-store overload sends
    // a lookupMode of 2. So getSIDBStoreInfo(5, o) must send 5, 2, -1, -1.
    const Row rows[] = {
        {"four values", [](Store& s, MMIdxSIDBStoreInfo& o) { return s.getSIDBStoreInfo(1, 2, 3, 4, o); }, 1, 2, 3, 4},
        {"by store", [](Store& s, MMIdxSIDBStoreInfo& o) { return s.getSIDBStoreInfo(5, o); }, 5, 2, -1, -1},
        {"by copy", [](Store& s, MMIdxSIDBStoreInfo& o) { return s.getSIDBStoreInfoByCopyId(7, o); }, -1, -1, 7, -1},
        {"by volume", [](Store& s, MMIdxSIDBStoreInfo& o) { return s.getSIDBStoreInfoByVolumeId(9, o); }, -1, -1, -1,
         9},
    };
    answerStoreInfo();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh zeroed record for each row, so a 77 left over from the previous row cannot
        // satisfy the checks below.
        MMIdxSIDBStoreInfo out{};
        ASSERT_EQ(row.call(store, out), 0);
        EXPECT_EQ(sim->last().type, MM_GET_SIDB_STORE_INFO_REQ);
        const auto q = sim->last().as<MMGetSIDBStoreInfoReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.storeId, row.storeId);
        EXPECT_EQ(q.lookupMode, row.lookupMode);
        EXPECT_EQ(q.copyId, row.copyId);
        EXPECT_EQ(q.volumeId, row.volumeId);
        EXPECT_EQ(q.unused1, 0);
        EXPECT_EQ(q.unused2, 0);
        EXPECT_EQ(out.storeId, 77);
        EXPECT_EQ(out.updateValue, 770);
        // The name arrived with its last byte filled. A length of exactly one less than the field
        // means that the last byte became the terminator and the characters before it were kept.
        EXPECT_EQ(strnlen(out.mediaAgentName, sizeof(out.mediaAgentName)), sizeof(out.mediaAgentName) - 1);
    }
}

// Pins down an order inside the operations: the reply's values are copied out first and the header
// is checked afterwards. A caller that gets -1 may therefore still find its output arguments
// changed. Moving the header check ahead of the copy would break each of the four cases here.
TEST_F(SIDBStore, ValuesCopiedBeforeTheHeaderCheckStayWithTheCallerOnAServiceError) {
    sim->answer<MMAddSIDBStoreResp>(MM_ADD_SIDB_STORE_REQ,
                                    [](MMAddSIDBStoreResp& r, kxsim::SimDecoder&) { r.storeId = 41; });
    sim->answer<MMAddSIDBSubStoreResp>(MM_ADD_SIDB_SUBSTORE_REQ, [](MMAddSIDBSubStoreResp& r, kxsim::SimDecoder&) {
        r.firstId = 3;
        r.secondId = 4;
    });
    answerStoreInfo();
    // Only the sixth of the reply's values is set, so a result of 66 shows that this is the one
    // handed out as the upgrade result.
    sim->answer<MMUpgradeSIDBSubStoreResp>(MM_UPGRADE_SIDB_SUBSTORE_REQ,
                                           [](MMUpgradeSIDBSubStoreResp& r, kxsim::SimDecoder&) { r.values[5] = 66; });

    MMIdxSIDBStoreInfo newStore{};
    newStore.signatureType = 12;
    // The injected error applies to the next exchange only and must be set again before each call
    // that should fail. The answer installed above still fills the body of the reply, which gives
    // a reply with both data and an error.
    sim->replyServiceError(30, "store exists");
    EXPECT_EQ(store.addIdxSIDBStore(newStore), -1);
    EXPECT_EQ(newStore.storeId, 41);
    // The request holds the caller's record as it was passed in; the id 41 from the reply is
    // written to the caller's record only after the send.
    EXPECT_EQ(sim->last().as<MMAddSIDBStoreReq>().store.signatureType, 12);

    MMIdxSIDBSubStoreInfo sub{};
    sub.usage.ints1[0] = 5;
    sim->replyServiceError(31, "substore exists");
    EXPECT_EQ(store.addIdxSIDBSubStore(sub), -1);
    EXPECT_EQ(sub.firstId, 3);
    EXPECT_EQ(sub.secondId, 4);
    EXPECT_EQ(sim->last().as<MMAddSIDBSubStoreReq>().subStore.usage.ints1[0], 5);

    MMIdxSIDBStoreInfo got{};
    sim->replyServiceError(32, "no store");
    EXPECT_EQ(store.getSIDBStoreInfo(5, got), -1);
    EXPECT_EQ(got.storeId, 77);

    int result = 0;
    sim->replyServiceError(33, "no upgrade");
    // The six numbers go into the request's values in argument order, 1 at index 0 and 6 at index
    // 5, and the final true travels as a flag of 1.
    EXPECT_EQ(store.upgradeSIDBSubStore(1, 2, 3, 4, 5, 6, result, true), -1);
    EXPECT_EQ(result, 66);
    const auto q = sim->last().as<MMUpgradeSIDBSubStoreReq>();
    EXPECT_EQ(q.values[0], 1);
    EXPECT_EQ(q.values[5], 6);
    EXPECT_EQ(q.flag, 1);

    std::string text;
    // Four calls failed with codes 30 to 33. The store keeps the code and text of the latest one,
    // so a caller must read them before its next operation.
    EXPECT_EQ(lastError(store, &text), 33);
    EXPECT_EQ(text, "no upgrade");
}

// Counterpart of the previous test: when no reply arrives at all there is nothing to copy, and the
// caller's arguments keep the values they had.
TEST_F(SIDBStore, AFailedExchangeCopiesNothing) {
    MMIdxSIDBStoreInfo newStore{};
    // An id that no reply in this test supplies, so finding it unchanged proves that nothing was
    // written.
    newStore.storeId = -5;
    sim->failSend(129);
    EXPECT_EQ(store.addIdxSIDBStore(newStore), -1);
    EXPECT_EQ(newStore.storeId, -5);
    EXPECT_EQ(lastError(store), MM_ERR_SEND);
    // Points the list at a local record merely to have a recognisable non-null value. The call
    // must leave it alone, and it must not be released with delete[].
    MMIdxSIDBStoreInfo* list = reinterpret_cast<MMIdxSIDBStoreInfo*>(&newStore);
    int count = 7;
    // The first failure was in sending, this one is in waiting for the reply. Both return -1, and
    // only the last error tells them apart: MM_ERR_SEND against MM_ERR_TIMEOUT.
    sim->timeoutReceive();
    EXPECT_EQ(store.getSIDBStoreList(1, 2, 3, 4, list, count), -1);
    EXPECT_EQ(list, &newStore);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(lastError(store), MM_ERR_TIMEOUT);
}

// Ownership rule for the store list: the operation hands over an array that the caller releases
// with delete[], even when the result is -1 because of an error in the reply header.
TEST_F(SIDBStore, StoreListIsTheCallersArrayWhateverTheHeaderSays) {
    auto answer = [this](uint32_t count) {
        sim->answer<MMGetSIDBStoreListResp>(MM_GET_SIDB_STORE_LIST_REQ,
                                            [count](MMGetSIDBStoreListResp& r, kxsim::SimDecoder& d) {
                                                // Two entries are built whatever count is reported,
                                                // so answer(0) yields a reply that has items but
                                                // claims none.
                                                MMIdxSIDBStoreInfo* e = d.array(&r.stores.items, 2);
                                                fillStore(e[0], 1);
                                                fillStore(e[1], 2);
                                                r.stores.count = count;
                                            });
    };
    answer(2);
    MMIdxSIDBStoreInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(store.getSIDBStoreList(11, 12, 13, 14, list, count), 0);
    const auto q = sim->last().as<MMGetSIDBStoreListReq>();
    EXPECT_EQ(q.filter1, 11);
    EXPECT_EQ(q.filter2, 12);
    EXPECT_EQ(q.filter3, 13);
    EXPECT_EQ(q.filter4, 14);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].storeId, 1);
    EXPECT_EQ(list[1].storeId, 2);
    // Checked on the second entry to show that the terminator is written throughout the list and
    // not just in its first record.
    EXPECT_EQ(strnlen(list[1].mediaAgentName, sizeof(list[1].mediaAgentName)), sizeof(list[1].mediaAgentName) - 1);
    delete[] list;

    // The old array was released just above, so the pointer is stale here. The call replaces it
    // with a new array of two entries despite the error, which is why another delete[] follows the
    // -1.
    sim->replyServiceError(20, "partial");
    ASSERT_EQ(store.getSIDBStoreList(1, 1, 1, 1, list, count), -1);
    EXPECT_EQ(count, 2);
    delete[] list;

    // The reported count decides, not the presence of items: with 0 the caller gets a null list
    // and there is nothing to release.
    answer(0);
    ASSERT_EQ(store.getSIDBStoreList(1, 1, 1, 1, list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);

    // An array that cannot be allocated: the event, no last error of its own.
    answer(2);
    list = nullptr;
    count = 9;
    kxsim::failArrayAllocation();
    EXPECT_EQ(store.getSIDBStoreList(1, 1, 1, 1, list, count), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    // A result of -1 can come with a last error of 0, so callers have to test the return value and
    // not the error code to notice this failure.
    EXPECT_EQ(lastError(store), 0);
}

// The ids given as separate arguments win over those inside the record. They are put into a copy,
// so the caller's record stays as it was: the request carries 8 and 9 while s keeps 3 and 30.
TEST_F(SIDBStore, UpdatesSendACopyWithTheirIdsReplaced) {
    sim->answer<MMUpdateSIDBStoreInfoResp>(MM_UPDATE_SIDB_STORE_INFO_REQ, {}, MM_UPDATE_SIDB_STORE_INFO_RESP);
    sim->answer<MMUpdateSIDBSubStoreInfoResp>(MM_UPDATE_SIDB_SUBSTORE_INFO_REQ, {}, MM_UPDATE_SIDB_SUBSTORE_INFO_RESP);
    MMIdxSIDBStoreInfo s{};
    fillStore(s, 3);
    ASSERT_EQ(store.updateSIDBStore(8, 9, s, 10), 0);
    const auto q = sim->last().as<MMUpdateSIDBStoreInfoReq>();
    EXPECT_EQ(q.store.storeId, 8);
    EXPECT_EQ(q.store.updateValue, 9);
    // Fields without an argument of their own still come from the caller's record; the name here
    // and the usage figure 55 below stand for them.
    EXPECT_EQ(q.store.mediaAgentName[0], 'm');
    EXPECT_EQ(q.lastValue, 10);
    EXPECT_EQ(s.storeId, 3);
    EXPECT_EQ(s.updateValue, 30);

    MMIdxSIDBSubStoreInfo sub{};
    sub.firstId = 1;
    sub.usage.long3 = 55;
    ASSERT_EQ(store.updateSIDBSubStore(6, 7, sub, 4), 0);
    const auto u = sim->last().as<MMUpdateSIDBSubStoreInfoReq>();
    EXPECT_EQ(u.subStore.firstId, 6);
    EXPECT_EQ(u.subStore.secondId, 7);
    EXPECT_EQ(u.subStore.usage.long3, 55);
    EXPECT_EQ(u.lastValue, 4);
    EXPECT_EQ(sub.firstId, 1);

    // No answer was installed for the two delete requests. The simulator's default reply is enough
    // for a result of 0, and only the ids sent matter here.
    ASSERT_EQ(store.removeSIDBStore(12), 0);
    EXPECT_EQ(sim->last().as<MMDeleteSIDBStoreReq>().storeId, 12);
    ASSERT_EQ(store.removeSIDBSubStore(13, 14), 0);
    EXPECT_EQ(sim->last().as<MMDeleteSIDBSubStoreReq>().firstId, 13);
    EXPECT_EQ(sim->last().as<MMDeleteSIDBSubStoreReq>().secondId, 14);
}

TEST_F(SIDBStore, PruneSendsTheKeysAsAListAndAnEmptyListWithoutArray) {
    std::vector<MMArchFileIdKRIdCopyIdInfo> seen;
    bool nullArray = false;
    sim->inspect<MMPruneArchFileSIDBKeysReq>(MM_PRUNE_ARCH_FILE_SIDB_KEYS_REQ,
                                             [&](const MMPruneArchFileSIDBKeysReq& q, kxsim::SimRequest&) {
                                                 // The keys are copied while the request is being
                                                 // inspected, so the checks after the call do not
                                                 // depend on the request's array still being there.
                                                 // For an empty list both pointers are null and the
                                                 // count is 0, which makes the vector empty.
                                                 seen.assign(q.keys.items, q.keys.items + q.keys.count);
                                                 nullArray = q.keys.items == nullptr;
                                             });
    // The three numbers of a key map to archFileId, installationId and copyId in that order. The
    // second key is the one examined, which also proves that the list was walked past its first
    // entry.
    ASSERT_EQ(store.pruneArchFileSIDBKeys({{1, 2, 3}, {4, 5, 6}}), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].archFileId, 4);
    EXPECT_EQ(seen[1].installationId, 5);
    EXPECT_EQ(seen[1].copyId, 6);
    ASSERT_EQ(store.pruneArchFileSIDBKeys({}), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(nullArray);
    // An empty list is not skipped: it costs an exchange with the service like a filled one, hence
    // two requests.
    EXPECT_EQ(sim->count(MM_PRUNE_ARCH_FILE_SIDB_KEYS_REQ), 2u);
}

// Two stages: first a cached answer that keeps the query away from the service, then a cache with
// nothing to offer, where the same query must go out.
TEST_F(SIDBStore, StoreAndSubstoreQueriesAreAnsweredFromTheCacheOrTheService) {
    // Marks both reply types as cacheable. This outlasts the later clearing of the answers, so the
    // second stage tests a cache miss and not a reply type that the cache ignores.
    for (unsigned long resp : {MM_GET_SIDB_STORE_INFO_RESP.type, MM_GET_SIDB_SUBSTORE_LIST_RESP.type}) {
        kxCacheScript().cacheable.insert(static_cast<unsigned>(resp));
    }
    // Stands in for the cache by writing a complete reply, header included, into the buffer it is
    // given. If the size check fails, ASSERT_EQ leaves only this lambda; the id 600 is then not
    // written and the check after the call fails too.
    kxCacheScript().answers[MM_GET_SIDB_STORE_INFO_RESP] = [](char* record, unsigned long size) {
        ASSERT_EQ(size, sizeof(MMGetSIDBStoreInfoResp));
        auto* r = reinterpret_cast<MMGetSIDBStoreInfoResp*>(record);
        r->hdr.magic = MMS2MAGIC;
        // Four bytes: the three characters and their terminating zero.
        std::memcpy(r->hdr.version, "1.0", 4);
        r->store.storeId = 600;
    };
    MMIdxSIDBStoreInfo got{};
    ASSERT_EQ(store.getSIDBStoreInfo(5, got), 0);
    EXPECT_EQ(got.storeId, 600);
    EXPECT_TRUE(sim->requests().empty());

    // Not in the cache: both go on to the service.
    kxCacheScript().answers.clear();
    answerStoreInfo();
    ASSERT_EQ(store.getSIDBStoreInfo(5, got), 0);
    EXPECT_EQ(got.storeId, 77);
    answerSubStores(1, 1);
    std::vector<MMIdxSIDBSubStoreInfo> subs;
    ASSERT_EQ(store.getCorruptedSubStoreList(3, subs), 0);
    EXPECT_EQ(subs.size(), 1u);
    // One request for the store and one for the substore list. The cached query of the first stage
    // added none.
    EXPECT_EQ(sim->requests().size(), 2u);
}

TEST_F(SIDBStore, OnTheCentralServerTheShortCutHandsOutZeroedAnswers) {
    // Each row: what the operation returns there and whether what it hands out is the zeroed answer; each
    // held to what its words say of the session lock there.
    struct Row {
        // One object with three uses below: the trace label, the operation whose words
        // CallUnderWords looks up, and the call itself. Naming the operation once keeps the call
        // and the words it is held to from drifting apart.
        kxclaims::Called<int(Store&)> name;
        // 0 for the operations that hand out an empty answer, -1 for the last five rows, from
        // createBadChunkInfoList to getDDBInfo. In neither case is a request sent.
        int result;
    };
    MMIdxSIDBStoreInfo got{};
    MMIdxSIDBSubStoreInfo sub{};
    std::vector<MMIdxSIDBSubStoreInfo> subs;
    // Starts with one element so that the size check after the loop can show that the calls
    // neither clear the vector nor append to it.
    std::vector<MMBadChunkInfo> chunks(1);
    std::vector<MMAFToRecopy> recopy;
    std::vector<MMAVCInfo> avc;
    MMIdxSIDBPropertiesReq props{};
    MMIdxSIDBPropertiesResp propsReply{};
    MMGetStoreVolsReq vols{};
    MMGetStoreVolsResp volsReply{};
    MMValidateChunkListReq chunkReq{};
    MMValidateChunkListResp chunkReply{};
    MMSIDBSubStoreUpdateReq ddb{};
    MMSIDBSubStoreUpdateResp ddbReply{};
    // Non-zero starting values, without which a zero written by the short cut could not be told
    // from an untouched variable.
    int count = 3, value = 5;
    const Row rows[] = {
        {{kxclaims::op<kxclaims::of<int(int, MMIdxSIDBStoreInfo&)>(&KXMMIdxSIDBStoreInfo::getSIDBStoreInfo)>,
          [&](Store& s, auto op) {
              // Set just before the call for the same reason: the 0 checked afterwards must have
              // been written by the operation.
              got.storeId = 5;
              const int r = op(s, 5, got);
              EXPECT_EQ(got.storeId, 0);
              return r;
          }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBStoreList>,
          [&](Store& s, auto op) {
              // Any non-null pointer would do. It refers to a local record, so the null that
              // replaces it does not lose an allocation.
              MMIdxSIDBStoreInfo* list = &got;
              const int r = op(s, 1, 2, 3, 4, list, count);
              EXPECT_EQ(list, nullptr);
              EXPECT_EQ(count, 0);
              return r;
          }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo>,
          [&](Store& s, auto op) {
              sub.firstId = 4;
              const int r = op(s, 1, 2, 3, sub, got);
              EXPECT_EQ(sub.firstId, 0);
              return r;
          }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoreList>,
          [&](Store& s, auto op) {
              MMIdxSIDBSubStoreInfo* list = &sub;
              const int r = op(s, 1, 2, list, got, count, value, 3, 4);
              EXPECT_EQ(list, nullptr);
              EXPECT_EQ(value, 0);
              return r;
          }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoresToBackupOnMA>,
          [&](Store& s, auto op) { return op(s, 1, 2, subs); }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getCorruptedSubStoreList>,
          [&](Store& s, auto op) { return op(s, 1, subs); }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::pruneArchFileSIDBKeys>,
          [](Store& s, auto op) {
              return op(s, std::vector<MMArchFileIdKRIdCopyIdInfo>{{1, 2, 3}});
          }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getDedupInfo>,
          [&](Store& s, auto op) {
              const int r = op(s, props, propsReply);
              EXPECT_EQ(props.hdr.magic, MMS2MAGIC);  // stamped all the same
              return r;
          }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getBadChunkInfoListForStore>,
          [&](Store& s, auto op) { return op(s, 1, 2, 3, 4, chunks); }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getAFsToRecopyForCopy>,
          [&](Store& s, auto op) {
              // The substore list row has already set this shared variable to 0, so it needs a new
              // non-zero value before it can prove anything here. The rows share their arguments
              // and run in table order.
              value = 5;
              const int r = op(s, 1, recopy, value);
              EXPECT_EQ(value, 0);
              return r;
          }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::clearAFsToRecopyInfoForCopy>,
          [](Store& s, auto op) { return op(s, 1, 2); }},
         0},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getAVCListForSICopy>, [&](Store& s, auto op) { return op(s, 1, avc); }},
         0},
        {{kxclaims::op<kxclaims::of<int(std::vector<MMBadChunkInfo>&)>(&KXMMIdxSIDBStoreInfo::createBadChunkInfoList)>,
          [&](Store& s, auto op) { return op(s, chunks); }},
         -1},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getVolListForStore>,
          [&](Store& s, auto op) { return op(s, vols, volsReply); }},
         -1},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getChunkStatus>,
          [&](Store& s, auto op) { return op(s, chunkReq, chunkReply); }},
         -1},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBInfo>, [&](Store& s, auto op) { return op(s, ddb, ddbReply); }},
         -1},
        {{kxclaims::op<&KXMMIdxSIDBStoreInfo::getDDBInfo>, [&](Store& s, auto op) { return op(s, ddb, ddbReply); }},
         -1},
    };
    // Comes before the store is constructed, so that the surroundings and the platform passed to
    // the constructor agree from the start.
    onCentralServer();
    Store central(KXMMPlatform::CentralServer);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row's arguments are sound: whatever it does here, its words say of a central server.
        kxclaims::CallUnderWords asWorded(row.name, central, sim.get());
        // The two steps must enclose the call directly: before() ahead of it and after() once it
        // has returned. The -1 rows are also reported as NotRefused, because their arguments are
        // sound and the result stems from the platform.
        asWorded.before();
        EXPECT_EQ(row.name(central), row.result);
        asWorded.after(kxclaims::Outcome::NotRefused);
    }
    EXPECT_TRUE(subs.empty());
    EXPECT_EQ(chunks.size(), 1u);
    EXPECT_TRUE(recopy.empty());
    EXPECT_TRUE(avc.empty());
    // Proves that no row in the table reached the service, and gives the count further down a
    // known start of zero.
    EXPECT_TRUE(sim->requests().empty());

    // Operations that do not test the platform type ask the service; what they receive is released
    // (the fixture checks).
    answerSubStores(2, 2);
    int code = -1;
    EXPECT_EQ(central.getCorruptedSubStoreListForCopy(4, subs, code), 0);
    EXPECT_EQ(central.getCorruptedSubStoreListForSIDBStore(4, subs, code), 0);
    // Each of the two calls appended its two entries to a vector that was still empty after the
    // table: 2 + 2 = 4.
    EXPECT_EQ(subs.size(), 4u);
    int result = 0;
    EXPECT_EQ(central.upgradeSIDBSubStore(1, 2, 3, 4, 5, 6, result, false), 0);
    EXPECT_EQ(central.removeSIDBStore(1), 0);
    // Two list queries, the upgrade and the removal. An operation that began to use the short cut
    // would lower this number.
    EXPECT_EQ(sim->requests().size(), 4u);
}

// Same order as for the other store queries: both records are filled from the reply before its
// error turns the result into -1.
TEST_F(SIDBStore, SubstoreQueryIsCopiedFirst) {
    sim->answer<MMGetSIDBSubStoreInfoResp>(MM_GET_SIDB_SUBSTORE_INFO_REQ,
                                           [](MMGetSIDBSubStoreInfoResp& r, kxsim::SimDecoder&) {
                                               fillStore(r.store, 2);
                                               r.subStore.firstId = 21;
                                           });
    sim->replyServiceError(9, "stale");
    MMIdxSIDBSubStoreInfo sub{};
    MMIdxSIDBStoreInfo s{};
    // Wraps the call so that it is also held to what the operation's words say, here on a client
    // where the request does go out.
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo>, store, sim.get());
    EXPECT_EQ(
        asWorded([&] { return kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo>(store, 4, 5, 6, sub, s); }), -1);
    EXPECT_EQ(sub.firstId, 21);
    EXPECT_EQ(s.storeId, 2);
    const auto q = sim->last().as<MMGetSIDBSubStoreInfoReq>();
    EXPECT_EQ(q.key1, 4);
    EXPECT_EQ(q.key2, 5);
    EXPECT_EQ(q.key3, 6);
}

// Five operations share one request type and differ in which of its eleven selection fields they
// fill. The table lists the fields each one sets, and the rest must be zero.
TEST_F(SIDBStore, SubstoreListsSetTheirOwnSelectionFields) {
    struct Row {
        const char* name;
        kxcall::Callable<int(Store&, std::vector<MMIdxSIDBSubStoreInfo>&)> call;
        std::vector<std::pair<int, int32_t>> fields;  // (field 1..11, value); the rest 0
    };
    // Captured by reference in two of the rows, so it has to be declared before the table and
    // outlive it.
    int code = 0;
    // In the first row, field 2 is the 32-bit pattern with only its top bit set. It is written as
    // an unsigned literal and cast because the value does not fit a positive int32_t; as a signed
    // number it is the smallest one.
    const Row rows[] = {
        {"to back up",
         [](Store& s, std::vector<MMIdxSIDBSubStoreInfo>& v) { return s.getSIDBSubStoresToBackupOnMA(3, 4, v); },
         {{2, static_cast<int32_t>(0x80000000u)}, {5, 3}, {6, 4}}},
        {"corrupted",
         [](Store& s, std::vector<MMIdxSIDBSubStoreInfo>& v) { return s.getCorruptedSubStoreList(7, v); },
         {{6, 7}}},
        {"corrupted for copy",
         [&code](Store& s, std::vector<MMIdxSIDBSubStoreInfo>& v) {
             return s.getCorruptedSubStoreListForCopy(8, v, code);
         },
         {{7, 8}}},
        {"corrupted for store",
         [&code](Store& s, std::vector<MMIdxSIDBSubStoreInfo>& v) {
             return s.getCorruptedSubStoreListForSIDBStore(9, v, code);
         },
         {{1, 9}, {8, 2}}},
        {"list",
         [](Store& s, std::vector<MMIdxSIDBSubStoreInfo>& v) {
             MMIdxSIDBSubStoreInfo* list = nullptr;
             MMIdxSIDBStoreInfo st{};
             int count = 0, value = 0;
             const int r = s.getSIDBSubStoreList(10, 11, list, st, count, value, 12, 13);
             // This operation hands out a raw array where the others fill a vector. The entries
             // are copied so that all rows can be checked alike, then the array is released here,
             // as its owner must.
             v.assign(list, list + count);
             delete[] list;
             return r;
         },
         {{1, 10}, {2, 11}, {5, 12}, {8, 13}}},
    };
    answerSubStores(2, 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<MMIdxSIDBSubStoreInfo> subs(1);  // never cleared
        ASSERT_EQ(row.call(store, subs), 0);
        EXPECT_EQ(sim->last().type, MM_GET_SIDB_SUBSTORE_LIST_REQ);
        const auto q = sim->last().as<MMGetSIDBSubStoreListReq>();
        int32_t expected[11] = {};
        for (const auto& [field, value] : row.fields) {
            // Fields are numbered from 1 in the table and from 0 in the request: the pair {6, 7}
            // puts 7 into expected[5].
            expected[field - 1] = value;
        }
        // Comparing all eleven fields, and not just those listed, also catches an operation that
        // fills a field belonging to another one.
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(q.select[i], expected[i]) << "field " << i + 1;
        }
        // The entries are looked up from the end because the sizes differ. Rows that append end
        // with 3, the initial element plus 2, while the "list" row assigns and ends with 2.
        ASSERT_GE(subs.size(), 2u);
        EXPECT_EQ(subs[subs.size() - 2].firstId, 1);
        EXPECT_EQ(subs.back().secondId, 102);
        EXPECT_EQ(subs.back().usage.long3, 1001);
    }
}

// Entries received along with a service error are not taken back. A caller that simply repeats a
// failed query with the same vector gets the entries twice, unless it clears the vector first.
TEST_F(SIDBStore, AppendingListsKeepWhatTheyAppendedWhenTheServiceReportsAnError) {
    answerSubStores(2, 2);
    std::vector<MMIdxSIDBSubStoreInfo> subs;
    int code = 0;
    sim->replyServiceError(70, "copy gone");
    EXPECT_EQ(store.getCorruptedSubStoreListForCopy(1, subs, code), -1);
    // For these two operations the extra argument receives the service's own error code, while the
    // return value is just -1.
    EXPECT_EQ(code, 70);
    sim->replyServiceError(71, "store gone");
    EXPECT_EQ(store.getCorruptedSubStoreListForSIDBStore(1, subs, code), -1);
    EXPECT_EQ(code, 71);
    // Sizes build up across the calls: 2 after the first error, 4 after the second, then 6 after
    // the call that succeeds.
    EXPECT_EQ(subs.size(), 4u);
    EXPECT_EQ(store.getCorruptedSubStoreList(1, subs), 0);
    EXPECT_EQ(subs.size(), 6u);

    // A failed exchange appends nothing and leaves the code.
    code = 5;
    sim->failReceive(129);
    EXPECT_EQ(store.getCorruptedSubStoreListForCopy(1, subs, code), -1);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(subs.size(), 6u);
}

// The reply's store record and value are handed out independently of the entries, so an empty list
// is still a full answer for them.
TEST_F(SIDBStore, SubstoreListWithoutEntriesStillCopiesTheStoreAndValue) {
    answerSubStores(0, 0);
    // Just a non-null starting value that is not read through; the call must replace it with null.
    MMIdxSIDBSubStoreInfo* list = reinterpret_cast<MMIdxSIDBSubStoreInfo*>(this);
    MMIdxSIDBStoreInfo st{};
    int count = 4, value = 0;
    ASSERT_EQ(store.getSIDBSubStoreList(1, 0, list, st, count, value, 0, 0), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(st.storeId, 5);
    // The reply carries 8 and 9; the caller gets the second of them.
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(KxLogCapture::contains("Received SIDBSubStores"));

    // With entries present the log line appears. Its store id 44 is the one asked for, not the 5
    // in the reply's store record.
    answerSubStores(3, 3);
    ASSERT_EQ(store.getSIDBSubStoreList(44, 0, list, st, count, value, 0, 0), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(list[2].firstId, 3);
    EXPECT_TRUE(KxLogCapture::contains("Received SIDBSubStores [3] for SIDBStoreId [44]. "));
    delete[] list;
}

// Two parallel arrays share one length argument, which must arrive as the count of both lists and
// once more as numSubStores.
TEST_F(SIDBStore, SubstoreListUpdateSendsBothLists) {
    std::vector<int32_t> firstIds, ints;
    sim->inspect<MMUpdateSIDBSubStoreListReq>(MM_UPDATE_SIDB_SUBSTORE_LIST_REQ,
                                              [&](const MMUpdateSIDBSubStoreListReq& q, kxsim::SimRequest&) {
                                                  // The inspector runs again for the second call in
                                                  // this test, so the ids of the first must go or the
                                                  // check for an empty list would fail.
                                                  firstIds.clear();
                                                  for (uint32_t i = 0; i < q.subStores.count; ++i) {
                                                      firstIds.push_back(q.subStores.items[i].firstId);
                                                  }
                                                  ints.assign(q.ints.items, q.ints.items + q.ints.count);
                                              });
    sim->answer<MMUpdateSIDBSubStoreListResp>(MM_UPDATE_SIDB_SUBSTORE_LIST_REQ, {}, MM_UPDATE_SIDB_SUBSTORE_LIST_RESP);
    MMIdxSIDBStoreInfo s{};
    fillStore(s, 4);
    MMIdxSIDBSubStoreInfo subs[2] = {};
    subs[0].firstId = 31;
    subs[1].firstId = 32;
    int values[2] = {41, 42};
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMIdxSIDBStoreInfo::updateSIDBSubStoreInfoList>, store,
                                      sim.get());
    ASSERT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::updateSIDBSubStoreInfoList>(store, s, 6, subs, values, 2);
              }),
              0);
    EXPECT_EQ(firstIds, (std::vector<int32_t>{31, 32}));
    EXPECT_EQ(ints, (std::vector<int32_t>{41, 42}));
    const auto q = sim->last().as<MMUpdateSIDBSubStoreListReq>();
    EXPECT_EQ(q.store.storeId, 4);
    EXPECT_EQ(q.value, 6);
    EXPECT_EQ(q.numSubStores, 2);

    // Null arrays are accepted when the length is 0. The store record is sent nevertheless, so
    // such a call still updates the store and is not a no-op.
    ASSERT_EQ(kxclaims::op<&KXMMIdxSIDBStoreInfo::updateSIDBSubStoreInfoList>(store, s, 6, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(firstIds.empty());
    EXPECT_TRUE(ints.empty());
    EXPECT_EQ(sim->last().as<MMUpdateSIDBSubStoreListReq>().store.storeId, 4);
}

// Covers the failures that occur while the request is being built. None of them may reach the
// service, which the last check confirms for the whole test.
TEST_F(SIDBStore, SubstoreListUpdateRefusesWhatItCannotBuild) {
    MMIdxSIDBStoreInfo s{};
    MMIdxSIDBSubStoreInfo subs[2] = {};
    int values[2] = {};
    EXPECT_EQ(kxclaims::op<&KXMMIdxSIDBStoreInfo::updateSIDBSubStoreInfoList>(store, s, 0, subs, values, -1), -1);
    // A null array is refused only because the length is 2; the same null with a length of 0 is
    // valid.
    EXPECT_EQ(store.updateSIDBSubStoreInfoList(s, 0, nullptr, values, 2), -1);
    EXPECT_EQ(lastError(store), MM_ERR_ARGUMENT_REFUSED);
    // The second array fails: the first is released (the sanitizer build checks) and 105 is kept.
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        // The argument selects which of the upcoming array allocations fails, so the loop covers
        // both arrays of this request in turn.
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(store.updateSIDBSubStoreInfoList(s, 0, subs, values, 2), -1);
        EXPECT_EQ(lastError(store), MM_ERR_NO_MEMORY);
    }
    std::vector<MMIdxSIDBSubStoreUsageInfo> usage(3);
    kxsim::failArrayAllocation();
    EXPECT_EQ(store.updateDDBUsageStats(usage), -1);
    // Two events from the loop and one from the usage statistics. The two refused calls at the top
    // add none, since they stop before allocating.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 3);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(SIDBStore, UsageStatisticsAreSentInOrderAndAnEmptyListWithCountZero) {
    std::vector<int64_t> seen;
    sim->inspect<MMUpdateSIDBSubStoreUsageListReq>(MM_UPDATE_SIDB_SUBSTORE_USAGE_LIST_REQ,
                                                   [&](const MMUpdateSIDBSubStoreUsageListReq& q, kxsim::SimRequest&) {
                                                       seen.clear();
                                                       for (uint32_t i = 0; i < q.usage.count; ++i) {
                                                           // One field serves as a marker for the entry.
                                                           // Collecting it in list order lets a single
                                                           // comparison with {7, 8} check both number and
                                                           // order.
                                                           seen.push_back(q.usage.items[i].longs4[1]);
                                                       }
                                                   });
    std::vector<MMIdxSIDBSubStoreUsageInfo> usage(2);
    usage[0].longs4[1] = 7;
    usage[1].longs4[1] = 8;
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBUsageStats>, store, sim.get());
    ASSERT_EQ(asWorded([&] { return kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBUsageStats>(store, usage); }), 0);
    EXPECT_EQ(seen, (std::vector<int64_t>{7, 8}));
    EXPECT_EQ(sim->last().as<MMUpdateSIDBSubStoreUsageListReq>().numEntries, 2);
    usage.clear();
    ASSERT_EQ(kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBUsageStats>(store, usage), 0);
    // The empty list is sent with a count of 0 and returns success, not refused.
    EXPECT_EQ(sim->last().as<MMUpdateSIDBSubStoreUsageListReq>().usage.count, 0u);
}

// Unlike the update operations, this one works directly on the caller's two records and makes no
// copy of the request.
TEST_F(SIDBStore, DedupInfoSendsTheCallersRequestAndReceivesIntoItsReply) {
    sim->answer<MMIdxSIDBPropertiesResp>(MM_GET_DEDUP_INFO_REQ,
                                         [](MMIdxSIDBPropertiesResp& r, kxsim::SimDecoder&) { r.body[3] = 0x5a; });
    MMIdxSIDBPropertiesReq req{};
    req.body[0] = 0x11;
    MMIdxSIDBPropertiesResp reply{};
    // A byte that the reply leaves at zero. Finding it cleared afterwards shows that the whole
    // record was overwritten and old content does not shine through.
    reply.body[9] = 1;
    ASSERT_EQ(store.getDedupInfo(req, reply), 0);
    EXPECT_EQ(req.hdr.magic, MMS2MAGIC);
    const auto q = sim->last().as<MMIdxSIDBPropertiesReq>();
    // The sequence number in the caller's record equals the one sent, so the caller can see after
    // the call how its request was stamped.
    EXPECT_EQ(q.hdr.sequenceNumber, req.hdr.sequenceNumber);
    EXPECT_EQ(q.body[0], 0x11);
    EXPECT_EQ(reply.body[3], 0x5a);
    EXPECT_EQ(reply.body[9], 0);
}

// Here the client sends messages of a reply type as its outgoing traffic. Both operations fill the
// same kind of head with tag, success flag, error code and text, and add their own values after
// it.
TEST_F(SIDBStore, MediaAgentRepliesOnUnusedStoresFillTheirHead) {
    char tag[] = "REMOVE";
    char text[] = "in use";
    kxclaims::CallUnderWords storeReply(kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBStoreResp>, store,
                                        sim.get());
    ASSERT_EQ(storeReply([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBStoreResp>(store, tag, 1, 2, true, 0,
                                                                                        nullptr);
              }),
              0);
    EXPECT_EQ(sim->last().type, MM_KXMA_REMOVE_SIDB_STORE_RESP);
    const auto r = sim->last().as<MMKXMARemoveSIDBStoreResp>();
    EXPECT_STREQ(r.head.requestTag, "REMOVE");
    EXPECT_EQ(r.head.success, 1);
    EXPECT_EQ(r.value1, 1);
    EXPECT_EQ(r.value2, 2);

    std::string sentText;
    sim->inspect<MMKXMARemoveSIDBSubStoreResp>(MM_KXMA_REMOVE_SIDB_SUBSTORE_RESP,
                                               [&](const MMKXMARemoveSIDBSubStoreResp& q, kxsim::SimRequest&) {
                                                   // The text is copied during inspection, while the
                                                   // pointer in the request can be read. A missing text
                                                   // becomes an empty string, because a std::string
                                                   // must not be built from null.
                                                   sentText = q.head.errorText ? q.head.errorText : "";
                                               });
    kxclaims::CallUnderWords subStoreReply(kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBSubStoreResp>, store,
                                           sim.get());
    ASSERT_EQ(subStoreReply([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBSubStoreResp>(store, tag, 3, 4, 5, false,
                                                                                           17, text);
              }),
              0);
    const auto s = sim->last().as<MMKXMARemoveSIDBSubStoreResp>();
    // The failure case: false becomes 0, and the code 17 and the text travel with it. The store
    // reply above covers success with a null text.
    EXPECT_EQ(s.head.success, 0);
    EXPECT_EQ(s.head.errorCode, 17);
    EXPECT_EQ(s.value3, 5);
    EXPECT_EQ(sentText, "in use");

    // A null tag is refused, the lock left as the words say.
    EXPECT_EQ(storeReply([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBStoreResp>(store, nullptr, 1, 2, true, 0,
                                                                                        nullptr);
              }),
              -1);
    EXPECT_EQ(subStoreReply([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::removeUnusedSIDBSubStoreResp>(store, nullptr, 1, 2, 3,
                                                                                           true, 0, text);
              }),
              -1);
    // Still the two successful sends: the calls with a null tag returned -1 before anything went
    // out.
    EXPECT_EQ(sim->requests().size(), 2u);
}

}  // namespace
