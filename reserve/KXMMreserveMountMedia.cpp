// Additional media for a running job and the job's inline auxiliary copies.

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/FXString.h"
#include "reserve/KXMMreserveMount.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"

// Asks for more media and adds those received to the caller's list. The entries are taken before
// the header is checked, so an error reported by the header can still leave new entries in media.
int KXMMreserveMount::requestAdditionalMedia(long long value64, int a, int b, int c, int d, int e, bool flag,
                                             std::list<MMMediaInfo>& media) {
    KXMMExchange ex(*this, MM_RESERVE_REQUEST_ADDITIONAL_MEDIA_REQ, MM_RESERVE_REQUEST_ADDITIONAL_MEDIA_RESP,
                    kStandard.checkingAfterFailure());
    ex.req.value64 = value64;
    // The five arguments travel by position, a at index 0 to e at index 4, so their order here
    // must not change.
    const int32_t args[5] = {a, b, c, d, e};
    std::copy(std::begin(args), std::end(args), ex.req.args);
    ex.req.flag = flag ? 1 : 0;
    if (ex.exchange() != 0) {
        event().debug("KXMMReserveMount::requestAdditionalMedia -- Error in receiving message from MLM");
        return -1;
    }
    if (!takeAdditionalMedia(ex.resp.media, media)) {
        return -1;
    }
    return ex.checkHeader();
}

bool KXMMreserveMount::takeAdditionalMedia(const MMList<MMMediaInfo>& received, std::list<MMMediaInfo>& media) {
    // A null array counts as no entries, so the loop below never reads items in that case.
    const int32_t n = listCount(received);
    FXString ids;
    FXString barcodes;
    // The log texts first, then the entries, appended whole: memory running out leaves the caller's list
    // as it was.
    if (!buildWithoutThrowing(*this, NoMemory::EventOnly,
                              [&] {
                                  for (int32_t i = 0; i < n; ++i) {
                                      const MMMediaInfo& one = received.items[i];
                                      // The separator goes before each id but the first: ids 7 and
                                      // 9 give "7, 9".
                                      ids += FXString::Format(i == 0 ? "%d" : ", %d", one.mediaId);
                                      if (one.barcode != nullptr) {
                                          // An entry without a barcode is skipped here, so the
                                          // barcode text can name fewer media than the id text.
                                          barcodes +=
                                              i == 0 ? FXString(one.barcode) : FXString::Format(", %s", one.barcode);
                                      }
                                  }
                              }) ||
        // The barcode texts belong to the reply, released with it: the caller's entries carry none.
        !appendList(*this, media, received, NoMemory::EventOnly, [](const MMMediaInfo& one) {
            MMMediaInfo entry;
            entry.mediaId = one.mediaId;
            return entry;
        })) {
        return false;
    }
    event().debug(
        "KXMMReserveMount::requestAdditionalMedia -- Reserved additional [%d] Media. MediaId [%s], Barcode "
        "[%s].",
        static_cast<int>(media.size()), ids.c_str(), barcodes.c_str());
    return true;
}

// Sends the ids of the given media back to the service for release. An allocation failure while
// building the array ends the call before anything is sent.
int KXMMreserveMount::releaseAdditionalMedia(long long value64, int value, std::list<MMMediaInfo>& media) {
    // Stamped before the array is built: a failed allocation has spent its sequence number.
    KXMMExchange ex(*this, MM_RESERVE_RELEASE_ADDITIONAL_MEDIA_REQ, MM_RESERVE_RELEASE_ADDITIONAL_MEDIA_RESP,
                    kStandard.checkingAfterFailure());
    ex.req.value64 = value64;
    ex.req.value = value;
    // Only the ids travel.
    std::unique_ptr<MMMediaInfo[]> ids;
    // ids owns the array that the request's list refers to, so it has to stay alive until the
    // exchange has returned.
    if (!copyListIn(*this, media, ids, ex.req.media, NoMemory::EventAndError,
                    [](MMMediaInfo& d, const MMMediaInfo& s) { d.mediaId = s.mediaId; })) {
        return -1;
    }
    if (ex.exchange() != 0) {
        event().debug("KXMMReserveMount::releaseAdditionalMedia -- Error in receiving message from MLM");
        return -1;
    }
    return ex.checkHeader();
}

// Fetches the job's entries and appends them to the caller's list, keeping what is already there.
// When the exchange or the header check fails, neither found nor entries is touched.
int KXMMreserveMount::getInlineAuxCopyInformation(long long value64, int a, int b, int c, bool& found,
                                                  std::list<MMInlineAuxCopyInfo>& entries) {
    KXMMExchange ex(*this, MM_GET_INLINE_AUX_COPY_INFO_REQ, MM_GET_INLINE_AUX_COPY_INFO_RESP,
                    kLocked.checkingAfterFailure());
    ex.req.value64 = value64;
    ex.req.args[0] = a;
    ex.req.args[1] = b;
    ex.req.args[2] = c;
    if (ex.run() != 0) {
        return -1;
    }
    // found is only ever set to true. An empty answer leaves the caller's value, so the caller
    // must set it to false before the call.
    if (listCount(ex.resp.entries) > 0) {
        found = true;  // whether or not memory holds out for the entries
    }
    // Running out of memory gives -1 although found may already be true, so found alone does not
    // show that the entries arrived.
    return appendList(*this, entries, ex.resp.entries, NoMemory::EventOnly) ? 0 : -1;
}
