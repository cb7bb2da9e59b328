/*
 * Turns each DRU operation into one request and one reply. A method fills the request of an
 * exchange, runs it and returns the exchange's result. Methods that hand data back pass a callback
 * to runCopyingFirst, which copies from the reply into the caller's variables. Received texts are
 * terminated in the caller's copy.
 */
#include "disk/KXMMDRU.h"

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

// A DRU record as received: every text terminated within its field.
void terminateDru(MMDRUInfoMsg& info) {
    terminateFields(info, &MMDRUInfoMsg::text1, &MMDRUInfoMsg::text2, &MMDRUInfoMsg::text3);
}

}  // namespace

KXMMDru::KXMMDru(MLMMessageInstance* session) : KXMMbase(session) {}

KXMMDru::KXMMDru(int platformType) : KXMMbase(platformType) {}

int KXMMDru::addDRUInfo(MMDRUInfoMsg& info) {
    KXMMExchange ex(*this, MM_ADD_DRU_INFO_REQ, MM_ADD_DRU_INFO_RESP);
    ex.req.info = info;
    // Only the new id is copied back; the rest of the caller's record stays as it was sent.
    return ex.runCopyingFirst([&] { info.druId = ex.resp.druId; });
}

int KXMMDru::removeDRUInfo(int druId) {
    KXMMExchange ex(*this, MM_DELETE_DRU_INFO_REQ, MM_DELETE_DRU_INFO_RESP);
    ex.req.druId = druId;
    return ex.run();
}

int KXMMDru::getDRUInfo(int druId, int mountPathId, MMDRUInfoMsg& info) {
    KXMMExchange ex(*this, MM_GET_DRU_INFO_REQ, MM_GET_DRU_INFO_RESP, kShortCutStamped);
    ex.req.druId = druId;
    ex.req.mountPathId = mountPathId;
    return ex.runCopyingFirst([&] {
        info = ex.resp.info;
        terminateDru(info);
    });
}

int KXMMDru::getDRUInfo(int druId, MMDRUInfoMsg& info) { return getDRUInfo(druId, -1, info); }

int KXMMDru::getDRUInfoByMountPath(int mountPathId, MMDRUInfoMsg& info) { return getDRUInfo(-1, mountPathId, info); }

int KXMMDru::getDRUList(MMDRUInfoMsg*& list, int& count) {
    KXMMExchange ex(*this, MM_GET_DRU_LIST_REQ, MM_GET_DRU_LIST_RESP, kShortCut);
    // A failed allocation raises the event alone.
    return ex.runCopyingFirst([&] {
        return copyListAnswer(
            *this, ex.resp.entries, list, count,
            [](MMDRUInfoMsg& to, const MMDRUInfoMsg& from) {
                // The copy comes first, because termination writes into the text fields and must
                // change the caller's entry, not the reply.
                to = from;
                terminateDru(to);
            },
            NoMemory::EventOnly);
    });
}

int KXMMDru::updateDRU(int druId, const MMDRUInfoMsg& info) {
    KXMMExchange ex(*this, MM_UPDATE_DRU_INFO_REQ, MM_UPDATE_DRU_INFO_RESP);
    ex.req.info = info;
    // Set after the whole record is copied, or the copy would overwrite it: druId 7 with a record
    // holding 3 sends 7.
    ex.req.info.druId = druId;
    return ex.run();
}
