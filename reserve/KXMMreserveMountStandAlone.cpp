// A media agent's replies about stand-alone media, the found-media query and the blind-library search.

#include <memory>

#include "reserve/KXMMreserveMount.h"
#include "reserve/KXMMreserveMountSupport.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"

namespace {
// Copies each text into its field; false (nothing copied further) at the first null text.
template <class Rec>
bool copyTexts(Rec&) {
    // Ends the recursion: no field and text pair is left, so every text was present and copied.
    return true;
}
// Takes the first field and text pair off the arguments and recurses on the rest. N is deduced
// anew at each step, so the fields of one record may differ in size.
template <class Rec, size_t N, class... Rest>
bool copyTexts(Rec& rec, char (Rec::*field)[N], const char* text, Rest... rest) {
    if (text == nullptr) {
        return false;
    }
    copyField(rec.*field, text);
    return copyTexts(rec, rest...);
}

// Stands in for the service's text when the blind-library search has none to give.
constexpr const char* kNoSearchText = "Failed to communicate to the VazerUvadavi service";
}  // namespace

// The lambda fills the reply's own fields, and its false keeps the reply from being sent; a null
// text1 or text2 therefore means no reply.
int KXMMreserveMount::standAloneMountResp(char* text1, char* text2, char* tag, bool success, int errorCode,
                                          char* errorText) {
    using R = MMKXMAStandAloneMountResp;
    return sendMediaAgentReply(*this, "standAloneMountResp", MM_KXMA_STAND_ALONE_MOUNT_RESP, tag, success, errorCode,
                               errorText, [&](R& r) { return copyTexts(r, &R::text1, text1, &R::text2, text2); });
}

int KXMMreserveMount::RsmStandAloneMountResp(char* text1, char* text2, char* text3, char* tag, bool success,
                                             int errorCode, char* errorText) {
    using R = MMKXMARsmStandAloneMountResp;
    return sendMediaAgentReply(
        *this, "RsmStandAloneMountResp", MM_KXMA_RSM_STAND_ALONE_MOUNT_RESP, tag, success, errorCode, errorText,
        [&](R& r) { return copyTexts(r, &R::text1, text1, &R::text2, text2, &R::text3, text3); });
}

int KXMMreserveMount::RsmStandAloneUnMountResp(char* text1, char* text2, char* text3, char* tag, char* optionalText,
                                               bool success, int errorCode, char* errorText) {
    using R = MMKXMARsmStandAloneUnMountResp;
    // Declared outside the lambda because the reply only borrows this buffer: it must live until
    // sendMediaAgentReply has returned, not just until the fields are filled.
    std::unique_ptr<char[]> optional;
    return sendMediaAgentReply(*this, "RsmStandAloneUnMountResp", MM_KXMA_RSM_STAND_ALONE_UNMOUNT_RESP, tag, success,
                               errorCode, errorText, [&](R& r) {
                                   // The three required texts are checked before the optional one
                                   // is duplicated, so a null among them costs no allocation.
                                   if (!copyTexts(r, &R::text1, text1, &R::text2, text2, &R::text3, text3)) {
                                       return false;
                                   }
                                   if (!dupText(*this, optionalText, optional, NoMemory::EventAndError)) {
                                       return false;
                                   }
                                   r.optionalText = optional.get();
                                   return true;
                               });
}

int KXMMreserveMount::standAloneCheckMediaChangeResp(char* tag, bool success, int errorCode, char* errorText, bool flag,
                                                     std::list<MMStandAloneCheckMediaChange>& media) {
    using R = MMStandAloneCheckMediaChangeKXMAResp;
    // Owns the array that r.media points to. As with the optional text above, it has to outlast
    // the lambda, since the reply is sent after the lambda returns.
    std::unique_ptr<MMStandAloneCheckMediaChange[]> entries;
    return sendMediaAgentReply(
        *this, "standAloneCheckMediaChangeResp", MM_STAND_ALONE_CHECK_MEDIA_CHANGE_KXMA_RESP, tag, success, errorCode,
        errorText, [&](R& r) {
            r.flag = flag ? 1 : 0;
            // A reply without media is not sent; a failed copy is reported by its event only.
            if (media.empty() || !copyListIn(*this, media, entries, r.media, NoMemory::EventOnly)) {
                return false;
            }
            return true;
        });
}

int KXMMreserveMount::checkMediaFound(int arg, bool& found) {
    KXMMExchange ex(*this, MM_CHECK_MEDIA_FOUND_REQ, MM_CHECK_MEDIA_FOUND_RESP, kLocked.checkingAfterFailure());
    ex.req.arg = arg;
    // The result is kept rather than returned at once, so that found is written on both paths and
    // the caller never reads a stale value.
    const int exchanged = ex.exchange();
    // A failed exchange leaves the zeroed answer: not found.
    found = ex.resp.found != 0;
    // The header is checked only when an exchange took place. Since found is already set by then,
    // a caller must look at the return value before relying on it.
    return exchanged != 0 ? -1 : ex.checkHeader();
}

// Fills the result before judging the exchange, so found, value and text are set even when -1 is
// returned for a failed exchange.
int KXMMreserveMount::mountAndSearchBlindMedia(MountAndSearchParams& params, MountAndSearchResp& result) {
    KXMMExchange ex(*this, MM_SEARCH_MEDIA_BLIND_LIB_REQ, MM_SEARCH_MEDIA_BLIND_LIB_RESP,
                    kLocked.checkingAfterFailure());
    MMSearchMediaBlindLibReq& q = ex.req;
    q.param2 = params.param2;
    q.param1 = params.param1;
    q.param5 = params.param5;
    q.param6 = params.param6;
    q.param4 = params.param4;
    copyField(q.param3, params.param3);
    q.param7 = params.param7 ? 1 : 0;
    q.param8 = params.param8;
    q.param9 = params.param9;
    const int exchanged = ex.exchange();
    // A failed exchange leaves the zeroed answer.
    result.found = ex.resp.found != 0;
    result.value = ex.resp.value;
    // The text is null after a failed exchange and may be null in a reply; the fixed message
    // replaces it, so result.text is never assigned from a null pointer.
    const char* text = ex.resp.text != nullptr ? ex.resp.text : kNoSearchText;
    // A text that memory runs out for fails the search (the event alone).
    if (!buildWithoutThrowing(*this, NoMemory::EventOnly, [&] { result.text = text; })) {
        // Leaves before the header is checked; found and value are already in the result, but its
        // text is not the one meant for it.
        return -1;
    }
    return exchanged != 0 ? -1 : ex.checkHeader();
}

// A narrow form of the blind search: it sets param1, param3, param4, param8 and param9, while the
// other parameters keep what MountAndSearchParams starts with.
int KXMMreserveMount::verifyMediaInSlot(int param1, int param4, const char* param3, MountAndSearchResp& result) {
    MountAndSearchParams params;
    params.param1 = param1;
    copyField(params.param3, param3);
    params.param4 = param4;
    // Not a value of the caller's: the search takes none.
    params.param8 = 0;
    // The reserve id comes from the handle, the same one that reserveRecord puts into
    // reservations.
    params.param9 = m_extraReserveId;
    return mountAndSearchBlindMedia(params, result);
}
