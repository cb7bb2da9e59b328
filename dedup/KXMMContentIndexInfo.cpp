// Content-index pruning: construction, the report of pruned content-index files and the prune submission.

#include "dedup/KXMMContentIndexInfo.h"

#include <memory>
#include <optional>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMSessionLock.h"

namespace {
// A new array (array new) built from the caller's elements, null for none; false after a failed
// allocation (reported).
template <class Src, class Convert>
bool buildFiles(KXMMbase& api, const std::vector<Src>& elements, std::unique_ptr<MMPrunedCIFileInfo[]>& out,
                MMList<MMPrunedCIFileInfo>& list, Convert convert) {
    MMPrunedCIFileInfo* built = nullptr;
    if (!copyListOut(api, elements.data(), static_cast<int>(elements.size()), built, convert,
                     NoMemory::EventAndError)) {
        return false;
    }
    out.reset(built);
    pointList(list, built, elements.size());
    return true;
}

// An entry of the prune submission from one element: fields 2, 1, 4, (0), 3, 5, 6, (0).
void fromPruneElem(MMPrunedCIFileInfo& entry, const _PruneElem& e) {
    entry = {{e.field2, e.field1, e.field4, 0, e.field3, e.field5, e.field6, 0}};
}

// Both modes carry the same records under their own message types.
struct ReportTypes {
    MMMessage<MMPrunedCIAFilesReq> request;
    MMMessage<MMPrunedCIAFilesResp> response;
};
constexpr ReportTypes kReportTypes[] = {{MM_PRUNED_CIA_FILES_REQ, MM_PRUNED_CIA_FILES_RESP},
                                        {MM_PRUNED_CIA_FILES_MODE1_REQ, MM_PRUNED_CIA_FILES_MODE1_RESP}};
}  // namespace

KXMMContentIndexInfo::KXMMContentIndexInfo(MLMMessageInstance* session) : KXMMbase(session) {}

KXMMContentIndexInfo::KXMMContentIndexInfo(int platformType) : KXMMbase(platformType) {}

int KXMMContentIndexInfo::pruneCIDocsResp(const std::vector<MMPrunedCIFileInfo>& files, int mode) {
    if (files.empty()) {
        return 0;
    }
    if (mode != 0 && mode != 1) {
        refuseArgument("pruneCIDocsResp", "the mode is neither 0 nor 1");
        return -1;
    }
    if (session() == nullptr) {
        return -1;
    }
    const ReportTypes& types = kReportTypes[mode];
    // Released in the reverse order: the reply, then the lock, then the array.
    std::unique_ptr<MMPrunedCIFileInfo[]> array;
    std::optional<KXMMSessionLock> lock;
    KXMMExchange ex(*this, types.request, types.response);
    // Stamped and built before the lock is taken: a failed allocation waits for no other holder.
    if (!buildFiles(*this, files, array, ex.req.files,
                    [](MMPrunedCIFileInfo& d, const MMPrunedCIFileInfo& s) { d = s; })) {
        return -1;
    }
    lock.emplace(*this);  // held for the exchange and the reply's release
    return ex.run();
}

int KXMMContentIndexInfo::submitContentIndexingPruneRequest(std::vector<_PruneElem> first,
                                                            std::vector<_PruneElem> second) {
    if (first.empty() && second.empty()) {
        return 0;
    }
    KXMMOneWay request(*this, MM_SUBMIT_CI_PRUNE_REQ, SessionLock::Take);
    request.stamp();
    std::unique_ptr<MMPrunedCIFileInfo[]> firstArray, secondArray;
    if (!buildFiles(*this, first, firstArray, request.rec.first, fromPruneElem) ||
        !buildFiles(*this, second, secondArray, request.rec.second, fromPruneElem)) {
        return -1;
    }
    return request.send();
}
