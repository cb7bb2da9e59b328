#include "libraries/KXMMVendorInfo.h"

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

// One vendor list into a new caller-owned array; every text is terminated within its field. The
// entries are copied before the header check and discarded when it fails; an allocation failure raises
// the out-of-memory event but leaves the session's last error as it was.
template <class Req, class Entry>
int fetchVendorList(KXMMbase& api, MMMessage<Req> requestType, MMMessage<MMVendorInfoListResp<Entry>> responseType,
                    Entry*& list, int& count) {
    list = nullptr;
    count = 0;
    KXMMExchange ex(api, requestType, responseType, kShortCut);
    if (ex.exchange() != 0) {
        return -1;
    }
    const auto copyEntry = [](Entry& d, const Entry& s) {
        d = s;
        terminateFields(d, &Entry::vendor, &Entry::product, &Entry::text);
    };
    return takeListAnswer(api, ex, ex.resp.vendors, list, count, copyEntry, NoMemory::EventOnly);
}

}  // namespace

KXMMVendorInfo::KXMMVendorInfo(int platformType) : KXMMbase(platformType) {}

int KXMMVendorInfo::getDriveVendorList(MMDriveVendorInfoMsg*& list, int& count) {
    return fetchVendorList(*this, MM_GET_DRIVE_VENDOR_INFO_LIST_REQ, MM_GET_DRIVE_VENDOR_INFO_LIST_RESP, list, count);
}

int KXMMVendorInfo::getLibraryVendorList(MMLibraryVendorInfoMsg*& list, int& count) {
    return fetchVendorList(*this, MM_GET_LIBRARY_VENDOR_INFO_LIST_REQ, MM_GET_LIBRARY_VENDOR_INFO_LIST_RESP, list,
                           count);
}

int KXMMVendorInfo::getCopyMgrVendorList(MMCopyMgrVendorInfoMsg*& list, int& count) {
    return fetchVendorList(*this, MM_GET_COPY_MGR_VENDOR_INFO_LIST_REQ, MM_GET_COPY_MGR_VENDOR_INFO_LIST_RESP, list,
                           count);
}

void KXMMVendorInfo::deleteDriveVendorList(MMDriveVendorInfoMsg* list) { delete[] list; }

void KXMMVendorInfo::deleteLibraryVendorList(MMLibraryVendorInfoMsg* list) { delete[] list; }

void KXMMVendorInfo::deleteCopyMgrVendorList(MMCopyMgrVendorInfoMsg* list) { delete[] list; }
