#pragma once
// The request/response exchange that every API operation is built from, written once: it builds the
// request zeroed (the response reads as zeroed wherever no record is received into it), stamps the
// request header, applies the central-server short cut where the operation does, takes the session lock
// where asked, exchanges, checks the response header and releases the received record exactly once (in its destructor,
// on every path), unless the operation keeps the record for later.
//
// The shapes around it are in headers of their own: the options (KXMMExchangeOptions.h), kept replies
// (KXMMKeptReply.h), one-way notices and a media agent's replies (KXMMOneWay.h), XML messages (KXMMXml.h), bounded
// texts (KXMMTexts.h), and the counted lists of replies and the arrays an object holds for its caller (KXMMLists.h).
//
// An operation then reads: fill the request, run, copy out. It logs its own failure lines at its calls:
// after a failed run, answered() tells a refused answer from a failed exchange.

#include <cstring>
#include <memory>
#include <utility>

#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMExchangeOptions.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "session/MMHeaders.h"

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
    KXMMExchange(KXMMbase& api, MMMessage<Req> requestType, MMMessage<Resp> responseType,
                 ExchangeOptions options = kStandard, Resp* externalResponse = nullptr)
        : req(m_request),
          resp(externalResponse ? *externalResponse : m_response),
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
    // which went back to the transport with the record. No exception leaves here: one from the transport's
    // release is logged and dropped.
    ~KXMMExchange() {
        const bool givingBack = m_received && !m_kept;
        inDestructor(
            "MLMMessageInstance::releaseReceived", "FreeReceivedMessage", "the record is left as it is",
            [this] { giveBack(); }, m_responseType);
        if (givingBack && &resp != &m_response) {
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
        m_answered = false;
        if (m_session == nullptr) {
            kxmm_detail::zero(resp);
            return -1;
        }
        kxsDatabuf_v2 requestBuffer;
        requestBuffer.setExternalBuffer(reinterpret_cast<char*>(&m_request), sizeof(Req));
        m_responseBuffer.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(Resp));
        const int result = [&] {
            const KXMMSessionLock held(m_session, m_options.lock);
            return m_session->GetInfoFromKXMLM(requestBuffer, m_responseBuffer, m_requestType, m_responseType,
                                               m_receivedOn);
        }();
        if (result == 0) {
            m_received = true;
            m_answered = true;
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
        if (!m_received) {
            m_receivedOn = {};  // nothing to give back through it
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

    // Exchange and copy the results under the session lock, held once around both: taken here (unless the
    // options say the caller took it), so the exchange takes none of its own whatever its options say.
    // `copy()` runs whatever the exchange returned (after a failed one it reads the zeroed response), then
    // the lock is released; the header check and the release follow. 0 or -1, as exchange().
    template <class Copy>
    [[nodiscard]] int exchangeCopyingUnderLock(Copy copy) {
        const bool callerTookIt = m_options.lock == SessionLock::ReleaseOnly;
        const KXMMSessionLock held(m_session, callerTookIt ? SessionLock::ReleaseOnly : SessionLock::Take);
        const SessionLock own = std::exchange(m_options.lock, SessionLock::None);
        const int result = exchange();
        m_options.lock = own;
        copy();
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

    // The standard exchange: exchange, then check the header. 0 or -1.
    [[nodiscard]] int run() { return exchange() != 0 ? -1 : checkHeader(); }

    // Exchange, copy the results, then check the header: `copy()` runs after a successful exchange (or
    // under the short cut, with the zeroed response) and before the check, so a service error still
    // leaves what was copied. A copy that returns false (it could not copy and reported why) ends the
    // call with -1 and no header check. 0 or -1.
    template <class Copy>
    [[nodiscard]] int runCopyingFirst(Copy copy) {
        if (exchange() != 0 || !kxmm_detail::succeeded(copy)) {
            return -1;
        }
        return checkHeader();
    }

    // For an answer that ends the call before its header is checked (it lists nothing to copy): a service
    // error in its header still becomes the last error, code and text, as the check would leave it. A
    // header refused for its form, or one without an error, changes nothing and logs nothing.
    void recordServiceError() {
        if (m_answered && responseHeaderForm() == MLMMessageInstance::HeaderForm::Accepted &&
            responseHeader().errorCode != 0) {
            (void)checkHeader();  // -1: the service's error is the last error now
        }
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

    // Whether the service answered: a response was received, whatever its header says. False before the
    // exchange, after a failed one and under the short cut. After a run that failed it tells a refused
    // answer (true) from a failed exchange.
    [[nodiscard]] bool answered() const { return m_answered; }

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
    // Hands the received record back to the transport through the connection it came on, once. True when
    // it did.
    bool giveBack() {
        if (!m_received || m_kept) {
            return false;
        }
        m_received = false;
        m_session->releaseReceived(m_receivedOn, m_responseType, m_responseBuffer);
        m_receivedOn = {};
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
    MLMMessageInstance* m_session;
    unsigned long m_requestType;
    unsigned long m_responseType;
    ExchangeOptions m_options;
    kxsDatabuf_v2 m_responseBuffer;
    // What the record goes back through (the connection it came on; for an answer from the cache, what
    // freeResponse() would use): held until the record is released, or when it is kept, until the end.
    ReleaseHold m_receivedOn;
    bool m_shortCut = false;
    bool m_stampDue = false;  // the options stamp the request and it is not stamped yet
    bool m_received = false;  // a record was received and not yet released
    bool m_kept = false;
    bool m_answered = false;  // the last exchange received a response
    int m_failedHeaderCode = 0;
};
