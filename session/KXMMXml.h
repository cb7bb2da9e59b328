#pragma once
// XML messages: the owner of a reply, the exchange of a request for the reply with the expected tag, and
// a send without a reply.

#include "platform/CNMessageBase.h"
#include "session/KXMMExchangeOptions.h"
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

// Sends an XML request and receives the reply with the expected tag. 0 or -1.
[[nodiscard]] int xmlExchange(KXMMbase& api, CNMessageBase& request, KXMMXmlReply& reply, unsigned long expectedTag,
                              SessionLock lock = SessionLock::None);
// Sends an XML message without awaiting a reply. 0 or -1.
[[nodiscard]] int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock = SessionLock::Take);

// An XML request whose request header is stamped under the request's own tag when it is built, as an
// exchange stamps an XDR request: the operation neither stamps by hand nor tests for a session first
// (without one nothing is stamped, and nothing can be sent either).
template <class Msg>
class KXMMXmlRequest : public Msg {
public:
    KXMMXmlRequest(KXMMbase& api, unsigned long requestTag) {
        if (MLMMessageInstance* session = api.getMLMMsgInstance()) {
            session->FillXMLRequestHeaderOf(*this, requestTag);
        }
    }
};
