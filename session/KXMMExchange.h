#pragma once
// The exchange shapes that every API operation is built from, written once:
//
//   KXMMExchange<Req, Resp>  a request/response exchange. Builds the request zeroed (the response reads
//                            as zeroed wherever no record is received into it), stamps the request
//                            header, applies the central-server short cut where the operation does,
//                            takes the session lock where asked, exchanges, checks the response header
//                            and releases the received record exactly once (in its destructor, on every
//                            path), unless the operation keeps the record for later.
//   KXMMOneWay<Rec>          a one-way notice (stamped request header) or a media agent's reply (filled
//                            reply head, whose copied error text it frees on every path).
//   sendMediaAgentReply      a media agent's reply: head, body, send (sendCallersReply: on the caller's
//                            own record).
//   KXMMXmlReply             owner of an XML reply message.
//   copyField/dupText/...    bounded, terminated copies of texts.
//
// The counted lists of replies and the arrays an object holds for its caller are in KXMMLists.h.
//
// An operation then reads: fill the request, run, copy out.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/CNMessageBase.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMFailureReport.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "session/MMHeaders.h"

enum class SessionLock {
    None,         // the exchange runs without the session lock
    Take,         // take the lock around the exchange and release it after
    ReleaseOnly,  // the caller took the lock; release it after the exchange, on every path
};

// How one exchange runs. Operations pass one of the named presets below (combined with a modifier
// where an operation needs two of them); the fields are not set one by one.
struct ExchangeOptions {
    SessionLock lock = SessionLock::None;
    // The central-server short cut applies: on a central server nothing is exchanged, checked or
    // released and the operation goes on with its zeroed response.
    bool shortCut = false;
    // Under the short cut, the request is still stamped (advancing the sequence number) when set.
    bool stampOnShortCut = true;
    // Under the short cut, the exchange reports failure (-1) instead of success.
    bool failOnShortCut = false;
    // The response header is checked even after a failed exchange, and its result is the result:
    // the response then reads as zeroed, so the check fails and the exchange's error stays.
    bool checkAfterFailure = false;
    // Where the response header sits in the response record.
    size_t responseHeaderOffset = 0;
    // Whether the request begins with MMSRequestHdr to be stamped.
    bool stampRequest = true;
    // The stamp is not taken when the exchange is built but by stamp(), after the fields that must be
    // set first (a stamp spends a sequence number: a request that fails before it spends none), and at
    // the latest just before the request is sent.
    bool stampLater = false;

    // The same options with the session lock taken as given.
    [[nodiscard]] constexpr ExchangeOptions locked(SessionLock how = SessionLock::Take) const {
        ExchangeOptions o = *this;
        o.lock = how;
        return o;
    }
    // The same options with the response header at this offset of the response record.
    [[nodiscard]] constexpr ExchangeOptions headerAt(size_t offset) const {
        ExchangeOptions o = *this;
        o.responseHeaderOffset = offset;
        return o;
    }
    // The same options for a request that carries no header to stamp.
    [[nodiscard]] constexpr ExchangeOptions unstamped() const {
        ExchangeOptions o = *this;
        o.stampRequest = false;
        return o;
    }
    // The same options, with the header check deciding the result whatever the exchange returned.
    [[nodiscard]] constexpr ExchangeOptions checkingAfterFailure() const {
        ExchangeOptions o = *this;
        o.checkAfterFailure = true;
        return o;
    }
    // The same options, with the request stamped by stamp() (or when sent) instead of when built.
    [[nodiscard]] constexpr ExchangeOptions stampingLater() const {
        ExchangeOptions o = *this;
        o.stampLater = true;
        return o;
    }
    // The same options, failing (-1) under the short cut instead of going on with the zeroed response.
    [[nodiscard]] constexpr ExchangeOptions failingOnShortCut() const {
        ExchangeOptions o = *this;
        o.failOnShortCut = true;
        return o;
    }
};

// The named presets.
// The standard exchange: stamped, no lock, exchanged on every platform type.
inline constexpr ExchangeOptions kStandard{};
// The standard exchange under the session lock, taken here and released after the exchange.
inline constexpr ExchangeOptions kLocked{.lock = SessionLock::Take};
// The caller took the session lock for this exchange; it is released after it, whatever happens.
inline constexpr ExchangeOptions kCallerLocked{.lock = SessionLock::ReleaseOnly};
// The central-server short cut; the request is stamped only when it is really sent.
inline constexpr ExchangeOptions kShortCut{.shortCut = true, .stampOnShortCut = false};
// The central-server short cut of the operations that stamp their request before they test the
// platform type (the sequence number advances on the central server too).
inline constexpr ExchangeOptions kShortCutStamped{.shortCut = true};
// The central-server short cut of the operations whose result starts at -1: they fail there.
inline constexpr ExchangeOptions kShortCutFails = kShortCut.failingOnShortCut();
// A request record that carries no request header.
inline constexpr ExchangeOptions kUnstamped = kStandard.unstamped();
// The header check's result is the result, whatever the exchange returned.
inline constexpr ExchangeOptions kCheckAfterFailure{.checkAfterFailure = true};

namespace kxmm_detail {
template <class T>
void zero(T& record) {
    static_assert(std::is_standard_layout_v<T>, "records are plain structures");
    std::memset(static_cast<void*>(&record), 0, sizeof(T));
}

// Whether a copy step reported success: one that returns nothing cannot fail.
template <class F, class... Args>
bool succeeded(F& f, Args&... args) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, Args&...>>) {
        f(args...);
        return true;
    } else {
        return static_cast<bool>(f(args...));
    }
}
// The body of a reply that carries nothing behind its head.
struct NoReplyBody {
    template <class Rec>
    void operator()(Rec&) const {}
};
}  // namespace kxmm_detail

// One request/response exchange. The exchange object alone decides whether the received record is
// released: it is handed back to the transport exactly once (by release() or the destructor) when,
// and only when, a record was received (or filled from the response cache).
//
// The failed-exchange rule: after a failed exchange the response reads as all zeros. Reading it is
// allowed and reads zeros (an operation may copy its zeroed answer on purpose: not valid, client 0,
// no name); there is nothing to release, since the transport took back whatever it decoded.
//
// The stamp: the request header is stamped when the exchange is built, unless the options stamp it
// later (stampingLater: by stamp(), after the fields it must follow, and at the latest before the
// send). A stamp spends a sequence number that the service sees.
template <class Req, class Resp>
class KXMMExchange {
public:
    KXMMExchange(KXMMbase& api, unsigned long requestType, unsigned long responseType,
                 ExchangeOptions options = kStandard, Resp* externalResponse = nullptr)
        : req(m_request),
          resp(externalResponse ? *externalResponse : m_response),
          m_api(api),
          m_session(api.getMLMMsgInstance()),
          m_requestType(requestType),
          m_responseType(responseType),
          m_options(options) {
        kxmm_detail::zero(m_request);
        m_shortCut = options.shortCut && api.isCentralServer();
        // The response reads as zeroed wherever no received record fills it: a caller's own record from
        // the start, the short cut's record here, a failed exchange's record in exchange(). A successful
        // receive writes the whole record, so the exchange's own record is not zeroed first; only its
        // header is, so that a failure before anything was received keeps no header code.
        if (externalResponse != nullptr || m_shortCut) {
            kxmm_detail::zero(resp);
        } else if constexpr (sizeof(Resp) >= sizeof(MMSResponseHdr)) {
            if (options.responseHeaderOffset + sizeof(MMSResponseHdr) <= sizeof(Resp)) {
                std::memset(reinterpret_cast<char*>(&resp) + options.responseHeaderOffset, 0, sizeof(MMSResponseHdr));
            }
        }
        m_stampDue = options.stampRequest && m_session != nullptr && (!m_shortCut || options.stampOnShortCut);
        if (!options.stampLater) {
            stamp();
        }
    }

    // A record received into the caller's own record keeps its answer there, but not the header's text,
    // which went back to the transport with the record.
    ~KXMMExchange() {
        if (giveBack() && &resp != &m_response) {
            forgetHeaderText();
        }
    }
    KXMMExchange(const KXMMExchange&) = delete;
    KXMMExchange& operator=(const KXMMExchange&) = delete;

    // Sends the request and receives the response (or takes the short cut). 0 or -1; with
    // checkAfterFailure, a failed exchange gives the header check's result (-1, the error kept).
    [[nodiscard]] int exchange() {
        stamp();  // a stamp still due is taken before anything goes out
        if (m_shortCut) {
            // A lock the caller took for this exchange is released on this path as well.
            if (m_options.lock == SessionLock::ReleaseOnly && m_session != nullptr) {
                m_session->unLockSession();
            }
            return m_options.failOnShortCut ? -1 : 0;
        }
        m_failedHeaderCode = 0;
        if (m_session == nullptr) {
            kxmm_detail::zero(resp);
            return -1;
        }
        kxsDatabuf_v2 requestBuffer;
        requestBuffer.setExternalBuffer(reinterpret_cast<char*>(&m_request), sizeof(Req));
        m_responseBuffer.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(Resp));
        if (m_options.lock == SessionLock::Take) {
            m_session->lockSession();
        }
        const int result = m_session->GetInfoFromKXMLM(requestBuffer, m_responseBuffer, m_requestType, m_responseType);
        if (m_options.lock != SessionLock::None) {
            m_session->unLockSession();
        }
        if (result == 0) {
            m_received = true;
            return 0;
        }
        // Whatever the transport decoded into the record went back to it in the receive step: what is
        // left (a header that may look good, pointers already freed) must not be read or released. Only
        // the header's error code is kept: the service may tell why it gave up on the request there.
        if constexpr (sizeof(Resp) >= sizeof(MMSResponseHdr)) {
            if (m_options.responseHeaderOffset + sizeof(MMSResponseHdr) <= sizeof(Resp)) {
                m_failedHeaderCode = responseHeader().errorCode;
            }
        }
        kxmm_detail::zero(resp);
        if constexpr (sizeof(Resp) >= sizeof(MMSResponseHdr)) {
            if (m_options.checkAfterFailure) {
                // Fails on the zeroed header, logging why; the exchange's error stays the last error.
                (void)checkHeader();  // the result is -1 either way
            }
        }
        return -1;
    }

    // Exchange and copy the results while the session lock is still held: the lock is taken here (the
    // options take none of their own), `copy()` runs whatever the exchange returned (after a failed one
    // it reads the zeroed response) and the lock is released after it. The header check and the
    // release follow the unlock. 0 or -1, as exchange().
    template <class Copy>
    [[nodiscard]] int exchangeCopyingUnderLock(Copy copy) {
        if (m_session != nullptr) {
            m_session->lockSession();
        }
        const int result = exchange();
        copy();
        if (m_session != nullptr) {
            m_session->unLockSession();
        }
        return result;
    }

    // Checks the response header and takes over the service's error. 0 or -1. Under the short cut
    // nothing is checked and the last error stays as it was.
    [[nodiscard]] int checkHeader() {
        if (m_shortCut) {
            return 0;
        }
        if (m_session == nullptr) {
            return -1;
        }
        static_assert(sizeof(Resp) >= sizeof(MMSResponseHdr));
        return m_session->FillFromResponseHeader(
            reinterpret_cast<MMSResponseHdr*>(reinterpret_cast<char*>(&resp) + m_options.responseHeaderOffset));
    }

    // What run() and runCopyingFirst() log when the exchange fails or the header is refused.
    void reportFailures(const FailureReport& report) { m_report = report; }

    // The standard exchange: exchange, then check the header, logging a failure as the operation's report
    // says (`lineArgs`: the arguments of its lines). 0 or -1.
    template <class... Args>
    [[nodiscard]] int run(const Args&... lineArgs) {
        if (exchange() != 0) {
            reportLine(m_report.exchangeFailed, lineArgs...);
            return -1;
        }
        return judgeHeader(lineArgs...);
    }

    // Exchange, copy the results, then check the header: `copy()` runs after a successful exchange (or
    // under the short cut, with the zeroed response) and before the check, so a service error still
    // leaves what was copied. A copy that returns false (it could not copy and reported why) ends the
    // call with -1 and no header check. Failures are logged as run() logs them. 0 or -1.
    template <class Copy, class... Args>
    [[nodiscard]] int runCopyingFirst(Copy copy, const Args&... lineArgs) {
        if (exchange() != 0) {
            reportLine(m_report.exchangeFailed, lineArgs...);
            return -1;
        }
        if (!kxmm_detail::succeeded(copy)) {
            return -1;
        }
        return judgeHeader(lineArgs...);
    }

    // Releases the received record now (once; later calls and the destructor do nothing). A caller's own
    // record is then left as the session's release leaves it: all zeros, nothing in it to release again.
    void release() {
        if (giveBack() && &resp != &m_response) {
            kxmm_detail::zero(resp);
        }
    }

    // The reply stays in the caller's record when the call succeeded (`result` 0), for the caller to give
    // back later; otherwise it is released now and the record reads as all zeros, like every failed
    // exchange's. Returns `result`.
    [[nodiscard]] int keepIfSucceeded(int result) {
        if (result == 0) {
            keep();
        } else {
            release();
        }
        return result;
    }

    // Stamps the request header, where the options stamp it and it is not stamped yet: when the exchange
    // is built, or (stampingLater) here, after the fields the stamp must follow.
    void stamp() {
        if (!m_stampDue) {
            return;
        }
        m_stampDue = false;
        static_assert(sizeof(Req) >= sizeof(MMSRequestHdr));
        m_session->FillRequestHeader(reinterpret_cast<MMSRequestHdr*>(&m_request));
    }

    // The caller keeps the received record and releases it itself later.
    void keep() { m_kept = true; }

    [[nodiscard]] bool shortCutTaken() const { return m_shortCut; }

    // The error code that the response header carried when the exchange failed (read before the record
    // was zeroed; its text went back to the transport with the record). 0 after a successful exchange,
    // a failure without a header, or before any exchange.
    [[nodiscard]] int failedHeaderCode() const { return m_failedHeaderCode; }

    // The session's reading of the response header's form (MLMMessageInstance::judgeHeaderForm): a
    // header refused for its form carries no code of the service's.
    [[nodiscard]] MLMMessageInstance::HeaderForm responseHeaderForm() const {
        return MLMMessageInstance::judgeHeaderForm(responseHeader());
    }

    // The response header, where the options place it in the response record.
    [[nodiscard]] const MMSResponseHdr& responseHeader() const {
        static_assert(sizeof(Resp) >= sizeof(MMSResponseHdr));
        return *reinterpret_cast<const MMSResponseHdr*>(reinterpret_cast<const char*>(&resp) +
                                                        m_options.responseHeaderOffset);
    }

    Req& req;
    Resp& resp;

private:
    // The header check of run() and runCopyingFirst(), with the report's line for a refused header.
    template <class... Args>
    int judgeHeader(const Args&... lineArgs) {
        const int checked = checkHeader();
        if (m_report.refusal == RefusalLine::WithArguments) {
            if (checked != 0) {
                reportLine(m_report.headerRefused, lineArgs...);
            }
            return checked;
        }
        const MMSResponseHdr& header = responseHeader();
        int result = checked;
        if (header.errorCode != 0) {
            reportLine(m_report.headerRefused, header.errorText != nullptr ? header.errorText : "");
            result = -1;
        }
        if (header.errorText != nullptr) {
            m_api.setLastError(header.errorCode, header.errorText);
        }
        return result;
    }
    template <class... Args>
    void reportLine(const char* line, const Args&... args) {
        if (line != nullptr && m_report.function != nullptr) {
            logFailureLine(*m_api.getEvent(), m_report, line, args...);
        }
    }

    // Hands the received record back to the transport, once. True when it did.
    bool giveBack() {
        if (!m_received || m_kept) {
            return false;
        }
        m_received = false;
        if (CKxNetwork* network = m_session->getSessionPtr()) {
            network->FreeReceivedMessage(m_responseType, m_responseBuffer);
        }
        return true;
    }

    void forgetHeaderText() {
        if constexpr (sizeof(Resp) >= sizeof(MMSResponseHdr)) {
            if (m_options.responseHeaderOffset + sizeof(MMSResponseHdr) <= sizeof(Resp)) {
                reinterpret_cast<MMSResponseHdr*>(reinterpret_cast<char*>(&resp) + m_options.responseHeaderOffset)
                    ->errorText = nullptr;
            }
        }
    }

    Req m_request;
    Resp m_response;
    KXMMbase& m_api;
    MLMMessageInstance* m_session;
    unsigned long m_requestType;
    unsigned long m_responseType;
    ExchangeOptions m_options;
    kxsDatabuf_v2 m_responseBuffer;
    bool m_shortCut = false;
    bool m_stampDue = false;  // the options stamp the request and it is not stamped yet
    bool m_received = false;  // a record was received and not yet released
    bool m_kept = false;
    int m_failedHeaderCode = 0;
    FailureReport m_report{};
};

// Hands back a reply that an operation left in the caller's record (KXMMExchange::keep). What the
// record holds decides, never the session's last error: a received record goes back to the transport
// once and is zeroed (its pointers nulled); a record that holds nothing (zeroed by a failed exchange or
// the central-server short cut, or released already) hands the transport nothing.
inline void releaseKeptReply(KXMMbase& api, void* record, unsigned long size, unsigned long responseType) {
    MLMMessageInstance* session = api.getMLMMsgInstance();
    if (session == nullptr || record == nullptr) {
        return;
    }
    kxsDatabuf_v2 buffer;
    buffer.setExternalBuffer(static_cast<char*>(record), size);
    session->freeResponse(&buffer, responseType);
}

template <class Resp>
void releaseKeptReply(KXMMbase& api, Resp& reply, unsigned long responseType) {
    static_assert(std::is_standard_layout_v<Resp>, "records are plain structures");
    releaseKeptReply(api, &reply, sizeof(Resp), responseType);
}

// A one-way record: a notice that begins with a request header, or a media agent's reply that begins
// with MMKXMACommonResp. The error text copied into a reply head is freed on every path. A lock the
// caller took (SessionLock::ReleaseOnly) is released exactly once on every path: after the send, or
// when the record goes out of scope unsent (a head that could not be filled, a body refused).
template <class Rec>
class KXMMOneWay {
public:
    KXMMOneWay(KXMMbase& api, unsigned long type, SessionLock lock = SessionLock::Take)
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

    // Fills the reply head (see KXMMbase::FillFromKXMAResponseHeader). 0 or -1.
    [[nodiscard]] int fillReplyHead(const char* tag, bool success, char* message, int errorCode) {
        static_assert(sizeof(Rec) >= sizeof(MMKXMACommonResp));
        m_replyHead = true;
        return m_api.FillFromKXMAResponseHeader(*reinterpret_cast<MMKXMACommonResp*>(&m_record), tag, success, message,
                                                errorCode);
    }

    // Sends the record. 0 or -1.
    [[nodiscard]] int send() {
        MLMMessageInstance* s = m_api.getMLMMsgInstance();
        if (s == nullptr) {
            return -1;
        }
        kxsDatabuf_v2 buffer;
        buffer.setExternalBuffer(reinterpret_cast<char*>(&m_record), sizeof(Rec));
        if (m_lock == SessionLock::Take) {
            s->lockSession();
        }
        int result = s->SendRequestToKXMLM(buffer, m_type);
        if (m_lock == SessionLock::Take) {
            s->unLockSession();
        }
        releaseCallerLock();
        return result;
    }

    Rec& rec;

private:
    void releaseCallerLock() {
        if (!m_callerLockHeld) {
            return;
        }
        m_callerLockHeld = false;
        if (MLMMessageInstance* s = m_api.getMLMMsgInstance()) {
            s->unLockSession();
        }
    }

    Rec m_record;
    KXMMbase& m_api;
    unsigned long m_type;
    SessionLock m_lock;
    bool m_callerLockHeld;  // the caller's lock is still to be released
    bool m_replyHead = false;
};

// The two shapes of a media agent's reply share their arguments, in this order: the object, the reply
// type, (the caller's record,) the tag, success, the error code and text for the head, (the body,) and
// the lock, taken around the send by default.

// A media agent's reply built here: the head filled from the tag, success, code and text (a null tag
// sends nothing), then the body by fill(rec), then sent. `fill` returns nothing, or false when it could
// not fill the body (having reported why): nothing is sent then. The copied error text is freed on
// every path; without `fill` the body stays zeroed. 0 or -1.
template <class Rec, class Fill = kxmm_detail::NoReplyBody>
[[nodiscard]] int sendMediaAgentReply(KXMMbase& api, unsigned long type, const char* tag, bool success, int errorCode,
                                      char* errorText, Fill fill = {}, SessionLock lock = SessionLock::Take) {
    KXMMOneWay<Rec> out(api, type, lock);
    if (out.fillReplyHead(tag, success, errorText, errorCode) != 0 || !kxmm_detail::succeeded(fill, out.rec)) {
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
// cannot be filled).
template <class Rec>
[[nodiscard]] int sendCallersReply(KXMMbase& api, unsigned long type, Rec& reply, const char* tag, bool success,
                                   int errorCode, char* errorText, SessionLock lock = SessionLock::Take,
                                   CallersRecord callers = CallersRecord::GetsTheHead) {
    KXMMOneWay<Rec> out(api, type, lock);
    out.rec = reply;
    int result = out.fillReplyHead(tag, success, errorText, errorCode);
    if (result == 0) {
        result = out.send();
    }
    if (callers == CallersRecord::GetsTheHead) {
        reply.head = out.rec.head;
        reply.head.errorText = nullptr;
    }
    return result;
}

// Owner of an XML reply: a reply message has no virtual destructor and is deleted as CNMessageBase.
class KXMMXmlReply {
public:
    KXMMXmlReply() = default;
    ~KXMMXmlReply() { delete msg; }
    KXMMXmlReply(const KXMMXmlReply&) = delete;
    KXMMXmlReply& operator=(const KXMMXmlReply&) = delete;
    CNMessageBase* msg = nullptr;
};

// Sends an XML request and receives the reply with the expected tag. 0 or -1.
[[nodiscard]] int xmlExchange(KXMMbase& api, CNMessageBase& request, KXMMXmlReply& reply, unsigned long expectedTag,
                              SessionLock lock = SessionLock::None);
// Sends an XML message without awaiting a reply. 0 or -1.
[[nodiscard]] int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock = SessionLock::Take);

// Copies a text into a fixed field, bounded by the field and terminated; a null text becomes empty.
template <size_t N, class P>
requires(std::is_same_v<P, const char*> || std::is_same_v<P, char*>) void copyField(char (&field)[N], P text) {
    size_t n = text ? strnlen(text, N - 1) : 0;
    if (n) {
        std::memcpy(field, text, n);
    }
    field[n] = '\0';
}

template <size_t N>
void copyField(char (&field)[N], std::nullptr_t) {
    field[0] = '\0';
}

// Copies a fixed field (of the service's record, or a literal) into a fixed field, reading no further
// than the source field.
template <size_t N, size_t M>
void copyField(char (&field)[N], const char (&source)[M]) {
    size_t n = strnlen(source, M < N - 1 ? M : N - 1);
    std::memcpy(field, source, n);
    field[n] = '\0';
}

// A heap copy of a text (array new), or null for a null text. An allocation failure reports out of
// memory on the object as `noMemory` says and sets `failed`.
[[nodiscard]] char* dupText(KXMMbase& api, const char* text, bool& failed, NoMemory noMemory);

// Terminates a fixed text field of a record copied whole from the service: the service may fill the
// whole field, leaving no terminator for a caller's strlen.
template <size_t N>
void terminateField(char (&field)[N]) {
    field[N - 1] = '\0';
}

// Terminates the named fixed text fields of a record: terminateFields(entry, &T::name, &T::alias).
template <class T, class... Fields>
void terminateFields(T& record, Fields... fields) {
    (terminateField(record.*fields), ...);
}
