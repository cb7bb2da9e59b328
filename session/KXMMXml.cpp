/*
 * Runs the session's XML calls under the caller's choice of lock; without a session both return -1
 * before any lock is touched.
 */
#include "session/KXMMXml.h"

#include "session/KXMMSessionLock.h"
#include "session/MLMmsg.h"

int xmlExchange(KXMMbase& api, CNMessageBase& request, KXMMXmlReply& reply, unsigned long expectedTag,
                SessionLock lock) {
    MLMMessageInstance* s = api.getMLMMsgInstance();
    if (s == nullptr) {
        return -1;
    }
    // Dropping the old reply first keeps a reused owner from leaking it.
    delete reply.msg;
    reply.msg = nullptr;
    const KXMMSessionLock held(s, lock);
    return s->GetXMLInfoFromKXMLM(request, reply.msg, expectedTag);
}

int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock) {
    MLMMessageInstance* s = api.getMLMMsgInstance();
    if (s == nullptr) {
        return -1;
    }
    const KXMMSessionLock held(s, lock);
    return s->SendXMLRequestToKXMLM(message);
}
