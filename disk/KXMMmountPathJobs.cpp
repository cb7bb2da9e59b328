// Disk-library jobs: the media catalogue, the administration job, volume reconciliation and the
// RoboDump copy request.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "disk/KXMMmountPath.h"
#include "reserve/MMTapeCatalogRecords.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

// The disk catalogue travels as a tape catalogue, so the session waits for it with the tape-catalogue
// time-out.
int KXMMmountPath::performMagneticMediaCatalog(int first, long long second) {
    KXMMExchange ex(*this, MM_TAPE_CATALOG_REQ, MM_TAPE_CATALOG_RESP);
    ex.req.firstArg = first;
    ex.req.libraryId = static_cast<int32_t>(static_cast<uint64_t>(second));
    if (ex.exchange() != 0) {
        return -1;
    }
    return checkKeepingErrorText(ex);
}

int KXMMmountPath::performMagLibAdminJob(int a, int b, int c, int d, MMMagLibAdminJobStatus& status) {
    if (a <= 0 || (c != 1 && c != 2) || d <= 0) {
        refuseArgument("performMagLibAdminJob", "the first or fourth value is not positive, or the third not 1 or 2");
        return -1;
    }
    KXMMExchange ex(*this, MM_MAG_LIB_ADMIN_REQ, MM_MAG_LIB_ADMIN_RESP);
    ex.req.first = a;
    ex.req.third = c;
    ex.req.fourth = d;
    ex.req.second = b;
    if (ex.exchange() != 0) {
        return -1;
    }
    // The status is the caller's before the header check.
    status = ex.resp.status;
    return checkKeepingErrorText(ex);
}

namespace {
// The request's copy of the caller's reconciliation parameters: each entry with its own copy of its
// sub-entries. Every array is made without throwing, so that a failure is reported, not thrown.
class ReconParams {
public:
    ReconParams() = default;
    ReconParams(const ReconParams&) = delete;
    ReconParams& operator=(const ReconParams&) = delete;
    ~ReconParams() {
        for (int32_t i = 0; i < listCount(m_list); ++i) {
            delete[] m_list.items[i].subEntries.items;
        }
        delete[] m_list.items;
    }

    // False after an allocation failure (reported on the object, without a last error).
    bool build(KXMMbase& api, const std::vector<MMMagLibVolReconParams_t*>& params) {
        if (params.empty()) {
            return true;
        }
        MMMagLibVolReconParams_t* entries =
            newListArray<MMMagLibVolReconParams_t>(api, params.size(), NoMemory::EventOnly);
        if (entries == nullptr) {
            return false;
        }
        pointList(m_list, entries, params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            if (params[i] == nullptr) {
                continue;
            }
            const MMMagLibVolReconParams_t& from = *params[i];
            MMMagLibVolReconParams_t& to = entries[i];
            to.value1 = from.value1;
            to.value2 = from.value2;
            to.value3 = from.value3;
            if (!copyListAnswer(api, from.subEntries, to.subEntries, CopyWholeEntry{}, NoMemory::EventOnly)) {
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] MMList<MMMagLibVolReconParams_t> list() const { return m_list; }

private:
    MMList<MMMagLibVolReconParams_t> m_list{0, nullptr};
};
}  // namespace

int KXMMmountPath::performVolumeReconciliation(const std::vector<MMMagLibVolReconParams_t*>& params,
                                               std::vector<MMMagLibVolReconResult_t*>& results) {
    ReconParams request;
    if (!request.build(*this, params)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_MAG_LIB_VOL_RECON_REQ, MM_MAG_LIB_VOL_RECON_RESP);
    ex.req.volumes = request.list();
    if (ex.exchange() != 0) {
        return -1;
    }
    // The header check decides: an error text alone does not fail the call, and an error without a
    // text does.
    if (checkKeepingErrorText(ex) != 0) {
        return -1;
    }
    const int32_t n = listCount(ex.resp.results);
    return buildWithoutThrowing(*this, NoMemory::EventOnly,
                                [&] {
                                    std::vector<std::unique_ptr<MMMagLibVolReconResult_t>> taken;
                                    taken.reserve(static_cast<size_t>(n));
                                    for (int32_t i = 0; i < n; ++i) {
                                        std::unique_ptr<MMMagLibVolReconResult_t> result(
                                            new (std::nothrow) MMMagLibVolReconResult_t(ex.resp.results.items[i]));
                                        if (!result) {
                                            reportNoMemory(NoMemory::EventOnly);
                                            return false;
                                        }
                                        taken.push_back(std::move(result));
                                    }
                                    // Room for every result first: no pointer is released into a vector
                                    // that cannot take it.
                                    std::vector<MMMagLibVolReconResult_t*> handed;
                                    handed.reserve(taken.size());
                                    for (std::unique_ptr<MMMagLibVolReconResult_t>& r : taken) {
                                        handed.push_back(r.release());
                                    }
                                    // The pointers the vector held before are the caller's: dropped, not
                                    // deleted.
                                    results = std::move(handed);
                                    return true;
                                })
               ? 0
               : -1;
}

int KXMMmountPath::PerformRoboDumpCopyReq(int hostId, std::string hostName, std::string third, std::string fourth,
                                          std::string fifth, int& value) {
    // Stamped first: a refused call still advances the sequence number.
    KXMMExchange ex(*this, MM_ROBODUMP_DIR_INFO_REQ, MM_ROBODUMP_DIR_INFO_RESP);
    if (hostId <= 0 && hostName.empty()) {
        event().Debug("PerformRoboDumpCopyReq", "No Host Id or Name provided");
        refuseArgument("PerformRoboDumpCopyReq", "neither a host id nor a host name is given");
        return -1;
    }
    ex.req.hostId = hostId;
    copyField(ex.req.hostName, hostName.c_str());
    copyField(ex.req.third, third.c_str());
    copyField(ex.req.fourth, fourth.c_str());
    copyField(ex.req.fifth, fifth.c_str());
    return ex.runCopyingFirst([&] { value = ex.resp.value; });
}
