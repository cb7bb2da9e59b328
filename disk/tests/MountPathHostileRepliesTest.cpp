// Every list operation of the mount-path class (and its lookups, which copy the service's texts) against
// the replies a decoder can hand them (see sim/testing/HostileReplies.h).

#include <list>
#include <string>
#include <vector>

#include "disk/KXMMmountPath.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::mountpathrows {

// Names the record's three texts once for both kinds of reply that carry it: objectListRow uses it
// for the entries of a list, lookupRow for a single record inside the answer. The rows read back
// the same three texts.
Shape<MMSMountpathInfo> mountPathRecord() {
    return Shape<MMSMountpathInfo>()
        .text(&MMSMountpathInfo::path)
        .text(&MMSMountpathInfo::text2)
        .text(&MMSMountpathInfo::text3);
}

// The texts of the object's mount-path list.
void observe(Received& got, const std::list<MountPathInfo>* list) {
    // The pointer starts as null in objectListRow and stays so if the operation hands over no
    // list; then there is nothing to record, not even a size of 0.
    if (list == nullptr) {
        return;
    }
    got.count(static_cast<long long>(list->size()), "list size");
    for (const MountPathInfo& e : *list) {
        got.text(e.path, "path");
        got.text(e.text2, "text2");
        got.text(e.text3, "text3");
    }
}

// Builds the row for the two operations that hand over a pointer to a list. Their argument orders
// differ, so each passes a lambda that puts the mount path, list and count where its operation
// wants them.
template <class Named, class Call>
HostileRow objectListRow(const Named& name, unsigned long requestType, Call call) {
    return {name,
            answerWith<MMListMountPathsResp>(
                requestType, Shape<MMListMountPathsResp>().list(&MMListMountPathsResp::mountPaths, mountPathRecord())),
            [call](Received& got, auto... operation) {
                // The order is the same in all rows: create the object, start(), run the operation
                // inside outcome(), then record what the caller got while the object still exists.
                KXMMmountPath mp(KXMMPlatform::Client);
                got.start(mp);
                // The list belongs to the mount-path object, so the row does not delete it and has
                // to read it before mp goes out of scope.
                std::list<MountPathInfo>* list = nullptr;
                int count = 0;
                // The lambda takes the operation as its last parameter, while callGiving gets it
                // ahead of the other arguments. As a parameter pack it may also be absent, in
                // which case the lambda is called without one.
                got.outcome(mp, kxclaims::callGiving(call, operation..., mp, list, count));
                // This is the number the operation reports; observe() records the list's real size
                // separately, under a label of its own.
                got.count(count);
                observe(got, list);
            }};
}

// The lookup returns one record through a pointer, so the answer holds the record as a part and
// not as a list.
HostileRow lookupRow() {
    return {kxclaims::op<&KXMMmountPath::getMountPathInfo>,
            answerWith<MMMountPathInfoResp>(MM_MOUNT_PATH_INFO_REQ, Shape<MMMountPathInfoResp>().part(
                                                                        &MMMountPathInfoResp::info, mountPathRecord())),
            [](Received& got, auto op) {
                KXMMmountPath mp(KXMMPlatform::Client);
                got.start(mp);
                MMSMountpathInfo* info = nullptr;
                got.outcome(mp, op(mp, 7, info));
                // A failed lookup may leave the pointer null, and then only the outcome is
                // recorded.
                if (info != nullptr) {
                    // The record's texts are plain char pointers with no length of their own, so
                    // each is read with the size of its buffer; text3 has a different limit from
                    // the other two.
                    got.text(info->path, MOUNT_PATH_TEXT_SIZE, "path");
                    got.text(info->text2, MOUNT_PATH_TEXT_SIZE, "text2");
                    got.text(info->text3, MOUNT_PATH_TEXT3_SIZE, "text3");
                }
            }};
}

// The entries of the answer and those of the caller's list are different types that both call
// their texts text1 to text3, so the names recorded below match the fields filled above.
HostileRow storeListRow() {
    const Shape<MMStoreMountPathEntry> entry = Shape<MMStoreMountPathEntry>()
                                                   .text(&MMStoreMountPathEntry::text1)
                                                   .text(&MMStoreMountPathEntry::text2)
                                                   .text(&MMStoreMountPathEntry::text3);
    return {kxclaims::op<&KXMMmountPath::getMountPathListForStore>,
            answerWith<MMListMountPathsForStoreResp>(
                MM_LIST_MOUNT_PATHS_FOR_STORE_REQ,
                Shape<MMListMountPathsForStoreResp>().list(&MMListMountPathsForStoreResp::entries, entry)),
            [](Received& got, auto op) {
                KXMMmountPath mp(KXMMPlatform::Client);
                got.start(mp);
                std::list<MountPathInfo2> list;
                got.outcome(mp, op(mp, 1, 2, list));
                // This operation reports no count of its own, so the size of the caller's list is
                // recorded in its place.
                got.count(static_cast<long long>(list.size()));
                for (const MountPathInfo2& e : list) {
                    got.text(e.text1, "text1");
                    got.text(e.text2, "text2");
                    got.text(e.text3, "text3");
                }
            }};
}

// The entry shape names no fields, so this row is about how many entries reach the caller and not
// what they contain. The reported count and the list's size are recorded separately, as the
// operation gives both.
HostileRow sharedListRow() {
    return {kxclaims::op<&KXMMmountPath::getSharedMountPathList>,
            answerWith<MMGetSharedMountPathListResp>(
                MM_GET_SHARED_MOUNT_PATH_LIST_REQ,
                Shape<MMGetSharedMountPathListResp>().list(&MMGetSharedMountPathListResp::mounts,
                                                           Shape<KXMAMagneticMountParams>())),
            [](Received& got, auto op) {
                KXMMmountPath mp(KXMMPlatform::Client);
                got.start(mp);
                std::list<KXMAMagneticMountParams> list;
                int count = 0;
                got.outcome(mp, op(mp, "/shared", list, count));
                got.count(count);
                got.count(static_cast<long long>(list.size()), "list size");
            }};
}

HostileRow copyListRow() {
    return {kxclaims::op<&KXMMmountPath::getMountPathListForCopy>,
            answerWith<MMGetMountPathsForCopyResp>(
                MM_GET_MOUNT_PATHS_FOR_COPY_REQ,
                Shape<MMGetMountPathsForCopyResp>().list(&MMGetMountPathsForCopyResp::mountPaths,
                                                         Shape<MMMountPathIdStatusInfo>())),
            [](Received& got, auto op) {
                KXMMmountPath mp(KXMMPlatform::Client);
                got.start(mp);
                std::list<MMMountPathIdStatusInfo> list;
                got.outcome(mp, op(mp, 3, list));
                // As with the store list, there is no reported count, and the list's size stands
                // for it.
                got.count(static_cast<long long>(list.size()));
            }};
}

HostileRow reconciliationRow() {
    return {kxclaims::op<&KXMMmountPath::performVolumeReconciliation>,
            answerWith<MMMagLibVolReconResp>(
                MM_MAG_LIB_VOL_RECON_REQ,
                Shape<MMMagLibVolReconResp>().list(&MMMagLibVolReconResp::results, Shape<MMMagLibVolReconResult_t>())),
            [](Received& got, auto op) {
                KXMMmountPath mp(KXMMPlatform::Client);
                got.start(mp);
                std::vector<MMMagLibVolReconResult_t*> results;
                // The parameter list is empty: the results come from the prepared answer, so the
                // request needs no entries for the reply to carry some.
                got.outcome(mp, op(mp, std::vector<MMMagLibVolReconParams_t*>{}, results));
                got.count(static_cast<long long>(results.size()));
                // The vector holds raw pointers that the caller owns, so each result is deleted
                // here, whatever the outcome was. Without this every entry received would leak.
                for (MMMagLibVolReconResult_t* r : results) {
                    delete r;
                }
            }};
}

// A list inside a list entry: each store has two texts and its own mount paths with three texts
// each. The same shape builds the answer and later guides the reading of the received store, so
// both follow one description.
Shape<MMRPStoreConfigList> storeRecord() {
    return Shape<MMRPStoreConfigList>()
        .text(&MMRPStoreConfigList::name)
        .text(&MMRPStoreConfigList::text)
        .list(&MMRPStoreConfigList::mountPaths, Shape<REL110KXMAMountpathInfo>()
                                                    .text(&REL110KXMAMountpathInfo::path)
                                                    .text(&REL110KXMAMountpathInfo::text5)
                                                    .text(&REL110KXMAMountpathInfo::text6));
}

// Shared by the three store rows, since all of them are answered under the same request type.
auto rpStoreAnswer() {
    return answerWith<MMGetRPStoreConfigResp>(
        MM_GET_RP_STORE_CONFIG_REQ,
        Shape<MMGetRPStoreConfigResp>().list(&MMGetRPStoreConfigResp::stores, storeRecord()));
}

// Serves the two operations that fill a list of stores. The lambda supplies the ids, one for the
// host lookup and two for the subclient and host lookup.
template <class Named, class Call>
HostileRow rpStoreListRow(const Named& name, Call call) {
    return {name, rpStoreAnswer(), [call](Received& got, auto... operation) {
                KXMMmountPath mp(KXMMPlatform::Client);
                got.start(mp);
                std::list<MMRPStoreConfigList> stores;
                got.outcome(mp, kxclaims::callGiving(call, operation..., mp, stores));
                got.count(static_cast<long long>(stores.size()), "stores");
                const Shape<MMRPStoreConfigList> shape = storeRecord();
                for (MMRPStoreConfigList& s : stores) {
                    // The store is read before it is freed, because Free() releases what the
                    // record points to. The loop variable is a non-const reference so that Free()
                    // works on the list's own entry and not on a copy.
                    got.record(s, shape, "store");
                    mp.Free(s);
                }
            }};
}

// The answer is a list of stores, but the caller receives a single one, so this row also covers
// replies with no store or with several.
HostileRow rpStoreInfoRow() {
    return {kxclaims::op<&KXMMmountPath::getRPStoreInfo>, rpStoreAnswer(), [](Received& got, auto op) {
                KXMMmountPath mp(KXMMPlatform::Client);
                got.start(mp);
                MMRPStoreConfigList store;
                got.outcome(mp, op(mp, 4, 5, store));
                // Runs after a failure too, so a store that the operation left alone or filled
                // only in part must still be fit for reading and for Free().
                got.record(store, storeRecord(), "store");
                mp.Free(store);
            }};
}

// The one table behind both suites below: an operation added here is run against the hostile
// replies and in the allocation sweep without further code.
std::vector<HostileRow> mountPathRows() {
    std::vector<HostileRow> r;
    r.push_back(lookupRow());
    r.push_back(objectListRow(kxclaims::op<&KXMMmountPath::getMountPathList>, MM_LIST_MOUNT_PATHS_REQ,
                              [](KXMMmountPath& mp, std::list<MountPathInfo>*& list, int& count, auto op) {
                                  return op(mp, 1, list, count);
                              }));
    r.push_back(objectListRow(kxclaims::op<&KXMMmountPath::getMountPathListForMA>, MM_LIST_MOUNT_PATHS_FOR_MA_REQ,
                              [](KXMMmountPath& mp, std::list<MountPathInfo>*& list, int& count, auto op) {
                                  // Here the count comes after a further number, which is the
                                  // difference in order that the lambda hides from objectListRow.
                                  return op(mp, 1, list, 2, count);
                              }));
    r.push_back(storeListRow());
    r.push_back(sharedListRow());
    r.push_back(copyListRow());
    r.push_back(reconciliationRow());
    r.push_back(
        rpStoreListRow(kxclaims::op<&KXMMmountPath::getRPStoresForHost>,
                       [](KXMMmountPath& mp, std::list<MMRPStoreConfigList>& s, auto op) { return op(mp, 5, s); }));
    r.push_back(
        rpStoreListRow(kxclaims::op<&KXMMmountPath::getRPStoresForSubClientAndHost>,
                       [](KXMMmountPath& mp, std::list<MMRPStoreConfigList>& s, auto op) { return op(mp, 6, 5, s); }));
    // Uses the same answer as the two rows before it but has its own function, because its result
    // is one store and not a list.
    r.push_back(rpStoreInfoRow());
    return r;
}

}  // namespace kxhostile::mountpathrows

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

namespace {

// A suite of its own: the disk folder's other classes bring their own table into this binary.
class MountPathHostileReplies : public HostileReplies {};

TEST_P(MountPathHostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

// hostileCases() turns the table into the cases of this suite, and hostileCaseName gives each its
// name in the test output.
INSTANTIATE_TEST_SUITE_P(HostileMountPaths, MountPathHostileReplies,
                         hostileCases(kxhostile::mountpathrows::mountPathRows()), hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class MountPathAllocationSweep : public AllocationSweep {};

TEST_P(MountPathAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// The rows are passed as they are, so each row is one test, and sweep() goes through the failing
// allocations within it.
INSTANTIATE_TEST_SUITE_P(Rows, MountPathAllocationSweep, ::testing::ValuesIn(kxhostile::mountpathrows::mountPathRows()),
                         sweepCaseName<kxhostile::HostileRow>);

}  // namespace

#endif  // KXMM_HOSTILE_ROWS_ONLY
