// Every list operation of the index-cache and deduplication-store classes against the replies a
// decoder can hand them (see sim/testing/HostileReplies.h).

#include <cstddef>
#include <string>
#include <vector>

#include "dedup/KXMMIdxInfo.h"
#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::deduprows {

// ---- shapes of the service's records ----

Shape<MMIdxSIDBStoreInfo> storeShape() {
    // The same shape fills the reply and checks what the caller received, so a text field left out
    // here is neither scripted nor compared. Several replies embed this record as a part and share
    // this description.
    return Shape<MMIdxSIDBStoreInfo>()
        .text(&MMIdxSIDBStoreInfo::mediaAgentName)
        .text(&MMIdxSIDBStoreInfo::mediaAgentHostName)
        .text(&MMIdxSIDBStoreInfo::accessPath)
        .text(&MMIdxSIDBStoreInfo::pathUserName)
        .text(&MMIdxSIDBStoreInfo::pathPassword);
}

// Used on its own for a single access path, and nested inside the pool tree and the extended
// access path record.
Shape<MMIndexAccessInfo> accessShape() {
    return Shape<MMIndexAccessInfo>()
        .text(&MMIndexAccessInfo::directory)
        .text(&MMIndexAccessInfo::userName)
        .text(&MMIndexAccessInfo::encryptedPassword);
}

// Describes both the flat shared cache list and the cache part of each entry in the pool tree.
Shape<MMIndexCacheInfo> cacheShape() { return Shape<MMIndexCacheInfo>().text(&MMIndexCacheInfo::cacheName); }

// A tree whose pool list, or whose nested lists, take the reply's kind.
Shape<MMIndexPoolCompInfo> poolShape(bool nestedShaped) {
    // The flag is handed to both nested lists, the caches and the access paths below them. treeRow
    // gives the outer pool list the opposite flag, so a row shapes either the pools or what hangs
    // under them, never both at once.
    return Shape<MMIndexPoolCompInfo>()
        .part(&MMIndexPoolCompInfo::pool, Shape<MMIndexPoolInfo>().text(&MMIndexPoolInfo::poolName))
        .list(&MMIndexPoolCompInfo::caches,
              Shape<MMIndexCacheCompInfo>()
                  .part(&MMIndexCacheCompInfo::cache, cacheShape())
                  .list(&MMIndexCacheCompInfo::accessPaths, accessShape(), nestedShaped),
              nestedShaped);
}

// ---- the deduplication-store class ----

using Store = KXMMIdxSIDBStoreInfo;

// An operation that appends the substores of the substore list query to the caller's vector.
template <class Named, class Call>
HostileRow subStoreAppendRow(const Named& name, Call call) {
    // The row consists of the name, the script that prepares the reply and the run that calls the
    // operation. Four operations send the same query and differ only in their argument lists,
    // which is why the call itself is passed in.
    return {name,
            answerWith<MMGetSIDBSubStoreListResp>(
                MM_GET_SIDB_SUBSTORE_LIST_REQ,
                Shape<MMGetSIDBSubStoreListResp>()
                    .part(&MMGetSIDBSubStoreListResp::store, storeShape())
                    .list(&MMGetSIDBSubStoreListResp::subStores, Shape<MMIdxSIDBSubStoreInfo>())),
            [call](Received& got, auto... operation) {
                // Each run creates its own object, so no state such as a last error carries over
                // from another reply. The object is handed to start before the operation and to
                // outcome after it.
                Store store(KXMMPlatform::Client);
                got.start(store);
                std::vector<MMIdxSIDBSubStoreInfo> subStores;
                // The operation arrives as a parameter pack and is passed on ahead of the store
                // and the vector, while the call lambdas below declare it as their last parameter.
                got.outcome(store, kxclaims::callGiving(call, operation..., store, subStores));
                // The vector owns its entries, so unlike the rows with raw arrays this one has
                // nothing to release.
                got.count(static_cast<long long>(subStores.size()), "subStores");
            }};
}

// The runs below keep one order: create the object, call start, run the operation inside outcome,
// check the outputs, and only then release what the operation handed over. A new row should keep
// it, because the checks read the memory that the last step frees.
std::vector<HostileRow> storeRows() {
    std::vector<HostileRow> r;
    // getSIDBStoreInfo is named with its signature, which selects the overload that takes a store
    // id and fills a record.
    r.push_back({kxclaims::op<kxclaims::of<int(int, MMIdxSIDBStoreInfo&)>(&KXMMIdxSIDBStoreInfo::getSIDBStoreInfo)>,
                 answerWith<MMGetSIDBStoreInfoResp>(
                     MM_GET_SIDB_STORE_INFO_REQ,
                     Shape<MMGetSIDBStoreInfoResp>().part(&MMGetSIDBStoreInfoResp::store, storeShape())),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     // Value-initialised, so the record check further down reads zeroed fields if
                     // the operation fails without writing to it.
                     MMIdxSIDBStoreInfo info{};
                     got.outcome(store, op(store, 5, info));
                     got.record(info, storeShape());
                 }});
    r.push_back({kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBStoreList>,
                 answerWith<MMGetSIDBStoreListResp>(
                     MM_GET_SIDB_STORE_LIST_REQ,
                     Shape<MMGetSIDBStoreListResp>().list(&MMGetSIDBStoreListResp::stores, storeShape())),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     // The null pointer and zero count matter on failure: if the operation writes
                     // nothing, no entry is read, and delete[] on a null pointer does nothing.
                     MMIdxSIDBStoreInfo* stores = nullptr;
                     int count = 0;
                     got.outcome(store, op(store, 1, 2, 3, 4, stores, count));
                     // The count is checked before the entries, since the next call uses it as the
                     // bound for reading the array.
                     got.count(count, "stores");
                     got.entries(stores, count, storeShape(), "stores");
                     // The array belongs to the caller once the operation returns, and it is
                     // released as an array.
                     delete[] stores;
                 }});
    r.push_back({kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoreInfo>,
                 answerWith<MMGetSIDBSubStoreInfoResp>(
                     MM_GET_SIDB_SUBSTORE_INFO_REQ,
                     Shape<MMGetSIDBSubStoreInfoResp>().part(&MMGetSIDBSubStoreInfoResp::store, storeShape())),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     // The signature asks for this record, but the row checks only the store
                     // record, whose texts the script shapes.
                     MMIdxSIDBSubStoreInfo sub{};
                     MMIdxSIDBStoreInfo info{};
                     got.outcome(store, op(store, 1, 2, 3, sub, info));
                     got.record(info, storeShape());
                 }});
    // This reply carries both a store record with texts and a list. The substore shape names no
    // text fields, so the list is checked by its count alone, while the store record is compared
    // field by field.
    r.push_back({kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoreList>,
                 answerWith<MMGetSIDBSubStoreListResp>(
                     MM_GET_SIDB_SUBSTORE_LIST_REQ,
                     Shape<MMGetSIDBSubStoreListResp>()
                         .part(&MMGetSIDBSubStoreListResp::store, storeShape())
                         .list(&MMGetSIDBSubStoreListResp::subStores, Shape<MMIdxSIDBSubStoreInfo>())),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     MMIdxSIDBSubStoreInfo* subStores = nullptr;
                     MMIdxSIDBStoreInfo info{};
                     int count = 0, value = 0;
                     got.outcome(store, op(store, 1, 0, subStores, info, count, value, 0, 0));
                     got.count(count, "subStores");
                     got.record(info, storeShape());
                     // Only the substore array is released here; the store record is a local
                     // variable.
                     delete[] subStores;
                 }});
    // Takes two numbers ahead of the vector where getCorruptedSubStoreList takes one; the lambda
    // hides that difference from the shared row builder.
    r.push_back(
        subStoreAppendRow(kxclaims::op<&KXMMIdxSIDBStoreInfo::getSIDBSubStoresToBackupOnMA>,
                          [](Store& s, std::vector<MMIdxSIDBSubStoreInfo>& v, auto op) { return op(s, 1, 2, v); }));
    r.push_back(
        subStoreAppendRow(kxclaims::op<&KXMMIdxSIDBStoreInfo::getCorruptedSubStoreList>,
                          [](Store& s, std::vector<MMIdxSIDBSubStoreInfo>& v, auto op) { return op(s, 1, v); }));
    r.push_back(subStoreAppendRow(kxclaims::op<&KXMMIdxSIDBStoreInfo::getCorruptedSubStoreListForCopy>,
                                  [](Store& s, std::vector<MMIdxSIDBSubStoreInfo>& v, auto op) {
                                      // An output that the signature requires. The row does not
                                      // check it, so it lives inside the call.
                                      int code = 0;
                                      return op(s, 1, v, code);
                                  }));
    r.push_back(subStoreAppendRow(kxclaims::op<&KXMMIdxSIDBStoreInfo::getCorruptedSubStoreListForSIDBStore>,
                                  [](Store& s, std::vector<MMIdxSIDBSubStoreInfo>& v, auto op) {
                                      int code = 0;
                                      return op(s, 1, v, code);
                                  }));
    // The signature selects the short getAFStatus, without the two extra numbers. The scripted
    // list holds MMAFDetails while the caller's vector holds AFValidInfo, so the row compares how
    // many entries arrive and not their contents.
    r.push_back({kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&)>(&KXMMIdxSIDBStoreInfo::getAFStatus)>,
                 answerWith<MMValidateAFListResp>(
                     MM_VALIDATE_AF_LIST_REQ,
                     Shape<MMValidateAFListResp>().list(&MMValidateAFListResp::archFiles, Shape<MMAFDetails>())),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     std::vector<AFValidInfo> files;
                     got.outcome(store, op(store, 1, files));
                     got.count(static_cast<long long>(files.size()), "archFiles");
                 }});
    r.push_back({kxclaims::op<&KXMMIdxSIDBStoreInfo::getAVCListForSICopy>,
                 answerWith<MMGetAVCInfoListResp>(
                     MM_GET_AVC_INFO_LIST_REQ,
                     Shape<MMGetAVCInfoListResp>().list(&MMGetAVCInfoListResp::entries, Shape<MMAVCInfo>())),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     std::vector<MMAVCInfo> entries;
                     got.outcome(store, op(store, 1, entries));
                     got.count(static_cast<long long>(entries.size()), "entries");
                 }});
    {
        // The script is left empty here and assigned below, because this query needs its response
        // type named: the request is the V2 one, but the reply is sent as
        // MM_GET_BAD_CHUNK_INFO_RESP.
        HostileRow row{
            kxclaims::op<&KXMMIdxSIDBStoreInfo::getBadChunkInfoListForStore>, {}, [](Received& got, auto op) {
                Store store(KXMMPlatform::Client);
                got.start(store);
                std::vector<MMBadChunkInfo> chunks;
                got.outcome(store, op(store, 1, 2, 3, 4, chunks));
                got.count(static_cast<long long>(chunks.size()), "chunks");
            }};
        const Shape<MMGetBadChunkInfoResp> shape =
            Shape<MMGetBadChunkInfoResp>().list(&MMGetBadChunkInfoResp::chunks, Shape<MMBadChunkInfo>());
        // The shape is captured by value because the script runs after this function has returned
        // and its locals are gone. The source is a parameter of the script, and the inner lambda
        // keeps a reference to it, so it has to outlive the answer that is registered here.
        row.script = [shape](kxsim::SimService& sim, ReplySource& source) {
            kxsim::SimReply& reply = sim.answer<MMGetBadChunkInfoResp>(
                MM_GET_BAD_CHUNK_INFO_V2_REQ,
                [shape, &source](MMGetBadChunkInfoResp& resp, kxsim::SimDecoder& d) { shape.fill(resp, d, source); },
                MM_GET_BAD_CHUNK_INFO_RESP);
            // Registering the answer gives back the reply object, and the source then applies its
            // way of delivery to that object for the same request type.
            source.deliver(reply, MM_GET_BAD_CHUNK_INFO_V2_REQ);
        };
        r.push_back(row);
    }
    r.push_back(
        {kxclaims::op<&KXMMIdxSIDBStoreInfo::getAFsToRecopyForCopy>,
         answerWith<MMGetArchFilesToRecopyResp>(
             MM_GET_ARCH_FILES_TO_RECOPY_REQ,
             Shape<MMGetArchFilesToRecopyResp>().list(&MMGetArchFilesToRecopyResp::archFiles, Shape<MMAFToRecopy>())),
         [](Received& got, auto op) {
             Store store(KXMMPlatform::Client);
             got.start(store);
             std::vector<MMAFToRecopy> files;
             // Filled by reference and left unchecked; the row is about the list.
             int value = 0;
             got.outcome(store, op(store, 1, files, value));
             got.count(static_cast<long long>(files.size()), "archFiles");
         }});
    r.push_back(
        {kxclaims::op<&KXMMIdxSIDBStoreInfo::getMigratedSiloVolumesReq>,
         answerWith<MMGetMigratedSiloVolumesResp>(
             MM_GET_MIGRATED_SILO_VOLUMES_REQ, Shape<MMGetMigratedSiloVolumesResp>().list(
                                                   &MMGetMigratedSiloVolumesResp::volumes, Shape<MMCopyVolumeID_t>())),
         [](Received& got, auto op) {
             Store store(KXMMPlatform::Client);
             got.start(store);
             MMGetMigratedSiloVolumesReq req{};
             // The operation fills the caller's reply record directly. Zeroing it first keeps the
             // count at 0 and the array pointer null if nothing is written, so the check and the
             // release below still hold.
             MMGetMigratedSiloVolumesResp reply{};
             got.outcome(store, op(store, req, reply));
             got.count(reply.volumes.count, "volumes");
             // The list inside the reply record is not freed by the record itself, so the caller
             // releases the array.
             delete[] reply.volumes.items;
         }});
    r.push_back({kxclaims::op<&KXMMIdxSIDBStoreInfo::getSiloVolInfoReq>,
                 answerWith<MMGetSiloVolInfoResp>(MM_GET_SILO_VOL_INFO_REQ,
                                                  Shape<MMGetSiloVolInfoResp>().text(&MMGetSiloVolInfoResp::text)),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     MMGetSiloVolInfoReq req{};
                     MMGetSiloVolInfoResp reply{};
                     got.outcome(store, op(store, req, reply));
                     // The text is a heap pointer inside the reply record, so it is checked with
                     // heapText and then released, in that order.
                     got.heapText(reply.text, "text");
                     delete[] reply.text;
                 }});
    r.push_back({kxclaims::op<&KXMMIdxSIDBStoreInfo::replayPrunedDeletedAF>,
                 answerWith<MMSIDBReplayPrunedDeletedAFResp>(
                     MM_SIDB_REPLAY_PRUNED_DELETED_AF_REQ,
                     Shape<MMSIDBReplayPrunedDeletedAFResp>().text(&MMSIDBReplayPrunedDeletedAFResp::text)),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     // Has the same form as the row before it: zeroed request and reply, one heap
                     // text to check, and one array to release.
                     MMSIDBReplayPrunedDeletedAFReq req{};
                     MMSIDBReplayPrunedDeletedAFResp reply{};
                     got.outcome(store, op(store, req, reply));
                     got.heapText(reply.text, "text");
                     delete[] reply.text;
                 }});
    // Records without lists or texts: whatever the numbers, a result of 0 or -1 and one release.
    r.push_back({kxclaims::op<&KXMMIdxSIDBStoreInfo::SetSILOVolumeStatusRequest>,
                 answerWith<MMSetSILOVolumeStatusResp>(MM_SET_SILO_VOLUME_STATUS_REQ,
                                                       Shape<MMSetSILOVolumeStatusResp>()
                                                           .claimedCount(&MMSetSILOVolumeStatusResp::firstCount)
                                                           .claimedCount(&MMSetSILOVolumeStatusResp::secondCount)),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     // An empty list passed by address. The argument must not be null, since a
                     // null list is refused as a bad argument before any reply would matter.
                     KXMASILODiskCleanupList list{};
                     unsigned int first = 0;
                     unsigned int second = 0;
                     // The two counts claim entries in a record that has no list to hold them.
                     // They are not compared afterwards; the outcome is the whole check.
                     got.outcome(store, op(store, &list, first, second));
                 }});
    r.push_back({kxclaims::op<&KXMMIdxSIDBStoreInfo::recallSiloVolReq>,
                 answerWith<MMRecallSiloVolResp>(MM_RECALL_SILO_VOL_REQ,
                                                 Shape<MMRecallSiloVolResp>().set([](MMRecallSiloVolResp& reply) {
                                                     // Both values are negative, so the row shows that
                                                     // the operation copes with such numbers in a reply
                                                     // without any list. Only the outcome is checked.
                                                     reply.value1 = -1;
                                                     reply.value2 = -1;
                                                 })),
                 [](Received& got, auto op) {
                     Store store(KXMMPlatform::Client);
                     got.start(store);
                     MMRecallSiloVolReq req{};
                     MMRecallSiloVolResp reply{};
                     got.outcome(store, op(store, req, reply));
                 }});
    return r;
}

// ---- the index-cache class ----

template <class Named>
HostileRow treeRow(const Named& name, bool nestedShaped) {
    // The outer list takes the reply's kind just when the nested ones do not. With nestedShaped
    // false the pools are shaped and the tree below is ordinary; with true it is the other way
    // round.
    return {name,
            answerWith<MMGetIndexCacheListForMAResp>(
                MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ,
                Shape<MMGetIndexCacheListForMAResp>().list(&MMGetIndexCacheListForMAResp::pools,
                                                           poolShape(nestedShaped), !nestedShaped)),
            [nestedShaped](Received& got, auto op) {
                // Built with two more values after the platform, 57 and 1, while the query below
                // passes its own first argument.
                KXMMIdxInfo idx(KXMMPlatform::Client, 57ul, 1);
                got.start(idx);
                MMIndexPoolCompInfo* pools = nullptr;
                int count = 0;
                // The conversion turns -1 into the largest unsigned long.
                got.outcome(idx, op(idx, static_cast<unsigned long>(-1), 1, pools, count));
                // The last argument repeats the flag given to the pool list in the script, so the
                // check knows whether this count was the shaped one.
                got.count(count, "pools", !nestedShaped);
                got.entries(pools, count, poolShape(nestedShaped), "pools");
                // The tree holds lists within lists, so it goes back through the class with its
                // count; a plain delete[] here would not express that.
                idx.freeIndexCacheList(pools, count);
            }};
}

std::vector<HostileRow> indexRows() {
    std::vector<HostileRow> r;
    // The two rows test one operation, and which gives each a distinct name so that a failing case
    // shows which level of the tree was shaped.
    r.push_back(treeRow(kxclaims::op<&KXMMIdxInfo::getIndexCacheListByHostId>.which("pools"), false));
    r.push_back(treeRow(kxclaims::op<&KXMMIdxInfo::getIndexCacheListByHostId>.which("nested"), true));
    r.push_back({kxclaims::op<&KXMMIdxInfo::getSharedIndexCacheList>,
                 answerWith<MMGetSharedIndexCacheListResp>(
                     MM_GET_SHARED_INDEX_CACHE_LIST_REQ,
                     Shape<MMGetSharedIndexCacheListResp>().list(&MMGetSharedIndexCacheListResp::caches, cacheShape())),
                 [](Received& got, auto op) {
                     KXMMIdxInfo idx(KXMMPlatform::Client);
                     got.start(idx);
                     MMIndexCacheInfo* caches = nullptr;
                     int count = 0;
                     got.outcome(idx, op(idx, caches, count));
                     got.count(count, "caches");
                     got.entries(caches, count, cacheShape(), "caches");
                     // The shared list is flat and goes back by pointer alone, without the count
                     // that the pool tree needs.
                     idx.freeSharedIndexCacheList(caches);
                 }});
    // Kept in a variable because the script and the check both need it. The run captures a copy,
    // since the row outlives this function.
    const Shape<MMExtendedIndexAccessInfo> extended = Shape<MMExtendedIndexAccessInfo>()
                                                          .part(&MMExtendedIndexAccessInfo::access, accessShape())
                                                          .text(&MMExtendedIndexAccessInfo::text);
    r.push_back(
        {kxclaims::op<&KXMMIdxInfo::getIndexAccessPathsForIndexCache>,
         answerWith<MMGetAccessPathListForCacheIDResp>(MM_GET_ACCESS_PATH_LIST_FOR_CACHE_ID_REQ,
                                                       Shape<MMGetAccessPathListForCacheIDResp>().list(
                                                           &MMGetAccessPathListForCacheIDResp::accessPaths, extended)),
         [extended](Received& got, auto op) {
             KXMMIdxInfo idx(KXMMPlatform::Client);
             got.start(idx);
             MMExtendedIndexAccessInfo* paths = nullptr;
             int count = 0;
             got.outcome(idx, op(idx, 3, paths, count));
             got.count(count, "accessPaths");
             got.entries(paths, count, extended, "accessPaths");
             // Has its own release function, matching the extended record type; it must come after
             // the entries have been checked.
             idx.freeExtendedIndexAPInfoList(paths);
         }});
    r.push_back({kxclaims::op<&KXMMIdxInfo::getIndexAccessPathInfo>,
                 answerWith<MMIndexCacheResp>(MM_INDEX_CACHE_REQ,
                                              Shape<MMIndexCacheResp>().part(&MMIndexCacheResp::access, accessShape())),
                 [](Received& got, auto op) {
                     KXMMIdxInfo idx(KXMMPlatform::Client);
                     got.start(idx);
                     // A single record owned by the caller, so there is nothing to release, and
                     // its zeroed fields can be checked even after a failure.
                     MMIndexAccessInfo path{};
                     got.outcome(idx, op(idx, 3, path));
                     got.record(path, accessShape());
                 }});
    r.push_back(
        {kxclaims::op<&KXMMIdxInfo::getCatalogServerInfo>,
         answerWith<MMCatalogServerResp>(
             MM_CATALOG_SERVER_REQ,
             Shape<MMCatalogServerResp>().part(
                 &MMCatalogServerResp::info,
                 Shape<MMCatalogServerInfo>().text(&MMCatalogServerInfo::text1).text(&MMCatalogServerInfo::text2))),
         [](Received& got, auto op) {
             KXMMIdxInfo idx(KXMMPlatform::Client);
             got.start(idx);
             MMCatalogServerInfo info{};
             got.outcome(idx, op(idx, "server", info));
             // These checks need no test of the result, because the record was zeroed before the
             // call.
             got.text(info.text1, "text1");
             got.text(info.text2, "text2");
         }});
    r.push_back({kxclaims::op<&KXMMIdxInfo::getStagingCacheFlagAndPath>,
                 answerWith<MMIndexAccessPathInfoResp>(
                     MM_INDEX_ACCESS_PATH_INFO_REQ,
                     Shape<MMIndexAccessPathInfoResp>().text(&MMIndexAccessPathInfoResp::stagingCachePath)),
                 [](Received& got, auto op) {
                     KXMMIdxInfo idx(KXMMPlatform::Client, 57ul, 1);
                     got.start(idx);
                     int flag = 0;
                     // Left uninitialised, unlike the records in the other rows, so its contents
                     // mean something only after a successful call. Its size, 512, goes along as
                     // the capacity.
                     char path[512];
                     const int result = op(idx, flag, path, sizeof(path));
                     got.outcome(idx, result);
                     // On failure the buffer may never have been written, and reading it as text
                     // could run past its end.
                     if (result == 0) {
                         got.text(path, "path");
                     }
                 }});
    return r;
}

// Joins both tables into the single list that the two suites below are built from, so a row added
// to either table is run against the hostile replies and in the allocation sweep alike.
std::vector<HostileRow> dedupRows() {
    std::vector<HostileRow> r = storeRows();
    // The temporary vector lives until the loop ends, and push_back copies each row out of it.
    for (HostileRow& row : indexRows()) {
        r.push_back(row);
    }
    return r;
}

}  // namespace kxhostile::deduprows

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

// Sits behind the macro with the other test registrations, so a source that defines
// KXMM_HOSTILE_ROWS_ONLY gets the row builders without registering these tests a second time.
TEST_P(HostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

// hostileCases turns the rows into the suite's parameters, and hostileCaseName supplies the name
// of each case.
INSTANTIATE_TEST_SUITE_P(HostileDedup, HostileReplies, hostileCases(kxhostile::deduprows::dedupRows()),
                         hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class DedupAllocationSweep : public AllocationSweep {};

// Has a class of its own because the parameter here is a plain row, while the suite above runs on
// cases derived from rows.
TEST_P(DedupAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// ValuesIn copies the rows, so the temporary table may go away once the suite is registered.
INSTANTIATE_TEST_SUITE_P(Rows, DedupAllocationSweep, ::testing::ValuesIn(kxhostile::deduprows::dedupRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
