#pragma once
// XML messages: the owner of a reply, the exchange of a request for the reply with the expected tag (the
// session's call, and the step every XML operation runs, KXMMXmlExchange), a send without a reply, and the
// building of a request, refused when it cannot be built whole.

#include <new>
#include <optional>
#include <string>

#include "platform/CNMessageBase.h"
#include "session/KXMMExchangeOptions.h"
#include "session/KXMMLists.h"
#include "session/KXMMXmlField.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"

// Owner of an XML reply: a reply message has no virtual destructor and is deleted as CNMessageBase.
class KXMMXmlReply {
public:
    KXMMXmlReply() = default;
    ~KXMMXmlReply() { delete msg; }
    KXMMXmlReply(const KXMMXmlReply&) = delete;
    KXMMXmlReply& operator=(const KXMMXmlReply&) = delete;
    CNMessageBase* msg = nullptr;
};

// Sends an XML request and receives the reply with the expected tag. 0, with the reply, or -1 without
// one: the session refuses a missing reply and one of another tag. Operations run KXMMXmlExchange.
[[nodiscard]] int xmlExchange(KXMMbase& api, CNMessageBase& request, KXMMXmlReply& reply, unsigned long expectedTag,
                              SessionLock lock = SessionLock::None);
// Sends an XML message without awaiting a reply. 0 or -1.
[[nodiscard]] int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock = SessionLock::Take);

// Builds an XML request the library sends: `fill` writes its fields. The platform's setters and copies
// throw std::bad_alloc when memory runs out; a request that could not be built whole is refused here and
// never sent: false, with the out-of-memory event and last error 105.
template <class Fill>
[[nodiscard]] bool buildXmlRequest(KXMMbase& api, Fill&& fill) {
    return buildWithoutThrowing(api, NoMemory::EventAndError, [&] { fill(); });
}

// An XML request that carries the request header. build(fill) is its one step: the fields as `fill`
// writes them, then the header stamped under the request's own tag, so that a request that cannot be
// built spends no sequence number; refused as buildXmlRequest says when a field or the header cannot be
// stored. Without a session nothing is stamped (and nothing can be sent either).
template <class Msg>
class KXMMXmlRequest : public Msg {
public:
    KXMMXmlRequest(KXMMbase& api, unsigned long requestTag) : m_api(api), m_requestTag(requestTag) {}

    template <class Fill>
    [[nodiscard]] bool build(Fill&& fill) {
        return buildXmlRequest(m_api, [&] {
            fill();
            MLMMessageInstance* session = m_api.getMLMMsgInstance();
            if (session != nullptr && !session->FillXMLRequestHeaderOf(*this, m_requestTag)) {
                throw std::bad_alloc();  // the header is refused as a field that cannot be stored
            }
        });
    }

private:
    KXMMbase& m_api;
    unsigned long m_requestTag;
};

// What the XML step honours of the exchange options: the session lock and the central-server short cut
// (a preset and its modifiers: kStandard, kLocked, kShortCut, kShortCut.failingOnShortCut(), .locked(how)).
// The request header is the request's own business (KXMMXmlRequest), so options that concern the XDR
// record (a header check after a failure, the header's offset, the stamp) do not compile here.
struct XmlOptions {
    SessionLock lock;
    bool shortCut;
    bool failOnShortCut;

    consteval XmlOptions(const ExchangeOptions& o)
        : lock(o.lock), shortCut(o.shortCut), failOnShortCut(o.failOnShortCut) {
        if (o.checkAfterFailure || o.responseHeaderOffset != 0 || !o.stampRequest || o.stampLater) {
            throw "the XML step honours only the session lock and the central-server short cut";
        }
    }
};

// One XML request/response exchange, the XML counterpart of KXMMExchange: the operation builds its request,
// runs the exchange and reads the reply, which the exchange owns and deletes. On a central server under the
// short cut nothing is sent and the operation answers itself (shortCutTaken()).
class KXMMXmlExchange {
public:
    KXMMXmlExchange(KXMMbase& api, CNMessageBase& request, unsigned long replyTag, XmlOptions options = kStandard)
        : m_api(api),
          m_request(request),
          m_replyTag(replyTag),
          m_options(options),
          m_shortCut(options.shortCut && api.isCentralServer()) {}
    KXMMXmlExchange(const KXMMXmlExchange&) = delete;
    KXMMXmlExchange& operator=(const KXMMXmlExchange&) = delete;

    // On a central server under the short cut: nothing is exchanged and there is no reply to read.
    [[nodiscard]] bool shortCutTaken() const { return m_shortCut; }

    // Sends the request and receives the reply. 0 with the reply (under the short cut: 0 without one, or
    // -1 when the options fail there), or -1; the session keeps why as the last error.
    [[nodiscard]] int run() {
        if (m_shortCut) {
            // A lock the caller took for this exchange is released on this path as well.
            if (m_options.lock == SessionLock::ReleaseOnly && m_api.getMLMMsgInstance() != nullptr) {
                m_api.getMLMMsgInstance()->unLockSession();
            }
            return m_options.failOnShortCut ? -1 : 0;
        }
        return xmlExchange(m_api, m_request, m_reply, m_replyTag, m_options.lock) != 0 || m_reply.msg == nullptr ? -1
                                                                                                                 : 0;
    }

    // The reply received by run(). Where none was (the short cut, a failed run, a reply handed over) it
    // is an empty message, read as zeros and empty texts, as the exchange's zeroed response is.
    [[nodiscard]] CNMessageBase& reply() {
        if (m_reply.msg != nullptr) {
            return *m_reply.msg;
        }
        if (!m_none) {
            m_none.emplace(0, 0);
        }
        return *m_none;
    }
    // Hands the reply over: the caller deletes it (as CNMessageBase).
    [[nodiscard]] CNMessageBase* takeReply() {
        CNMessageBase* msg = m_reply.msg;
        m_reply.msg = nullptr;
        return msg;
    }

private:
    KXMMbase& m_api;
    CNMessageBase& m_request;
    unsigned long m_replyTag;
    XmlOptions m_options;
    bool m_shortCut;
    KXMMXmlReply m_reply;
    std::optional<CNMessageBase> m_none;  // the empty reply, made only when read without a received one
};
