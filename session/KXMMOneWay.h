#pragma once
// One-way records: a notice (stamped request header), and a media agent's reply (filled reply head, whose
// copied error text is freed on every path), built here or on the caller's own record.

#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMExchangeOptions.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "session/MMHeaders.h"

// A one-way record: a notice that begins with a request header, or a media agent's reply that begins
// with MMKXMACommonResp. The error text copied into a reply head is freed on every path. A lock the
// caller took (SessionLock::ReleaseOnly) is released exactly once on every path: after the send, or
// when the record goes out of scope unsent (a head that could not be filled, a body refused).
template <class Rec>
class KXMMOneWay {
public:
    KXMMOneWay(KXMMbase& api, MMMessage<Rec> type, SessionLock lock = SessionLock::Take)
        : rec(m_record), m_api(api), m_type(type), m_lock(lock), m_callerLockHeld(lock == SessionLock::ReleaseOnly) {
        kxmm_detail::zero(m_record);
    }
    ~KXMMOneWay() {
        if constexpr (sizeof(Rec) >= sizeof(MMKXMACommonResp)) {
            if (m_replyHead) {
                MMKXMACommonResp* head = reinterpret_cast<MMKXMACommonResp*>(&m_record);
                delete[] head->errorText;
                head->errorText = nullptr;
            }
        }
        releaseCallerLock();
    }
    KXMMOneWay(const KXMMOneWay&) = delete;
    KXMMOneWay& operator=(const KXMMOneWay&) = delete;

    // Stamps the notice's request header.
    void stamp() {
        static_assert(sizeof(Rec) >= sizeof(MMSRequestHdr));
        if (MLMMessageInstance* s = m_api.getMLMMsgInstance()) {
            s->FillRequestHeader(reinterpret_cast<MMSRequestHdr*>(&m_record));
        }
    }

    // Fills the reply head (see KXMMbase::FillFromKXMAResponseHeader): a null tag is refused in the name of
    // `operation`. 0 or -1.
    [[nodiscard]] int fillReplyHead(const char* operation, const char* tag, bool success, char* message,
                                    int errorCode) {
        static_assert(sizeof(Rec) >= sizeof(MMKXMACommonResp));
        m_replyHead = true;
        return m_api.FillFromKXMAResponseHeader(*reinterpret_cast<MMKXMACommonResp*>(&m_record), tag, success, message,
                                                errorCode, operation);
    }

    // Sends the record. 0 or -1.
    [[nodiscard]] int send() {
        MLMMessageInstance* s = m_api.getMLMMsgInstance();
        if (s == nullptr) {
            return -1;
        }
        kxsDatabuf_v2 buffer;
        buffer.setExternalBuffer(reinterpret_cast<char*>(&m_record), sizeof(Rec));
        m_callerLockHeld = false;  // released by `held`, whatever the send does
        const KXMMSessionLock held(s, m_lock);
        return s->SendRequestToKXMLM(buffer, m_type);
    }

    Rec& rec;

private:
    void releaseCallerLock() {
        if (!m_callerLockHeld) {
            return;
        }
        m_callerLockHeld = false;
        if (MLMMessageInstance* s = m_api.getMLMMsgInstance()) {
            inDestructor("KXMMOneWay::~KXMMOneWay", "Releasing the caller's session lock",
                         "the lock is left as the platform left it", [s] { s->unLockSession(); });
        }
    }

    Rec m_record;
    KXMMbase& m_api;
    unsigned long m_type;
    SessionLock m_lock;
    bool m_callerLockHeld;  // the caller's lock is still to be released
    bool m_replyHead = false;
};

// The two shapes of a media agent's reply share their arguments, in this order: the object, the public
// operation that replies (a null tag is refused in its name), the reply type, (the caller's record,) the
// tag, success, the error code and text for the head, (the body,) and the lock, taken around the send by
// default.

namespace kxmm_detail {
// The body of a reply that carries nothing behind its head.
struct NoReplyBody {
    template <class Rec>
    void operator()(Rec&) const {}
};
}  // namespace kxmm_detail

// A media agent's reply built here: the head filled from the tag, success, code and text (a null tag
// sends nothing), then the body by fill(rec), then sent. `fill` returns nothing, or false when it could
// not fill the body (having reported why): nothing is sent then. The copied error text is freed on
// every path; without `fill` the body stays zeroed. 0 or -1.
template <class Rec, class Fill = kxmm_detail::NoReplyBody>
[[nodiscard]] int sendMediaAgentReply(KXMMbase& api, const char* operation, MMMessage<Rec> type, const char* tag,
                                      bool success, int errorCode, char* errorText, Fill fill = {},
                                      SessionLock lock = SessionLock::Take) {
    KXMMOneWay out(api, type, lock);
    if (out.fillReplyHead(operation, tag, success, errorText, errorCode) != 0 ||
        !kxmm_detail::succeeded(fill, out.rec)) {
        return -1;
    }
    return out.send();
}

// What a reply sent on the caller's record leaves in that record.
enum class CallersRecord {
    GetsTheHead,  // the head as filled for the copy (zeroed after a null tag), its error text null
    LeftAlone,    // byte for byte as the caller passed it: its own error text stays the caller's
};

// A media agent's reply on the caller's record (a reply head, then the caller's part): sent as a copy
// whose head is filled here (see KXMMOneWay::fillReplyHead); the error text copy is freed on every path.
// With CallersRecord::GetsTheHead the caller's record then shows the head as sent, without the text
// copy; with CallersRecord::LeftAlone nothing is written into it. 0 or -1 (nothing sent when the head
// cannot be filled). The record is the message's and the caller's at once: both must name the same one
// (a record of another message, or one derived from the message's, does not build).
template <class Rec>
[[nodiscard]] int sendCallersReply(KXMMbase& api, const char* operation, MMMessage<Rec> type, Rec& reply,
                                   const char* tag, bool success, int errorCode, char* errorText,
                                   SessionLock lock = SessionLock::Take,
                                   CallersRecord callers = CallersRecord::GetsTheHead) {
    KXMMOneWay out(api, type, lock);
    out.rec = reply;
    int result = out.fillReplyHead(operation, tag, success, errorText, errorCode);
    if (result == 0) {
        result = out.send();
    }
    if (callers == CallersRecord::GetsTheHead) {
        reply.head = out.rec.head;
        reply.head.errorText = nullptr;
    }
    return result;
}
