// The replies the store class leaves with its caller go back exactly once, whatever the session's last
// error has become since (see sim/testing/KeptReplies.h).

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "sim/testing/KeptReplies.h"

namespace {

using Store = KXMMIdxSIDBStoreInfo;

// An operation that leaves its reply in the caller's record, and the free that takes it back.
template <class Req, class Resp>
kxkept::KeptRow storeRow(const char* name, MMMessage<Req> requestType, int (Store::*keep)(Req&, Resp&),
                         void (Store::*release)(Resp&)) {
    return kxkept::keptRow<Store, Resp>(
        name, requestType, [] { return std::make_unique<Store>(KXMMPlatform::Client); },
        [keep](Store& s, Resp& r) {
            Req q{};
            return (s.*keep)(q, r);
        },
        [release](Store& s, Resp& r) { (s.*release)(r); });
}

std::vector<kxkept::KeptRow> storeRows() {
    return {
        storeRow("getVolListForStore", MM_GET_STORE_VOLS_REQ, &Store::getVolListForStore,
                 &Store::freeGetVolListForStoreResponse),
        storeRow("getChunkStatus", MM_VALIDATE_CHUNK_LIST_REQ, &Store::getChunkStatus,
                 &Store::freeGetChunkStatusResponse),
        storeRow("updateDDBInfo", MM_SIDB_SUBSTORE_UPDATE_REQ, &Store::updateDDBInfo,
                 &Store::freeUpdateDDBInfoResponse),
        storeRow("getDDBInfo", MM_SIDB_SUBSTORE_UPDATE_REQ, &Store::getDDBInfo, &Store::freeUpdateDDBInfoResponse),
    };
}

}  // namespace

TEST_P(KeptReplies, GoBackOnceWhateverTheLastError) { runCase(); }
TEST_P(KeptReplies, AFailedKeepLeavesNothingToGiveBack) { runFailedKeep(); }

INSTANTIATE_TEST_SUITE_P(Store, KeptReplies, keptCases(storeRows()), keptCaseName);
