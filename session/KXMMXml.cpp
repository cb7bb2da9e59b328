#include "session/KXMMXml.h"

#include "session/MLMmsg.h"

int xmlExchange(KXMMbase& api, CNMessageBase& request, KXMMXmlReply& reply, unsigned long expectedTag,
                SessionLock lock) {
    MLMMessageInstance* s = api.getMLMMsgInstance();
    if (s == nullptr) {
        return -1;
    }
    delete reply.msg;
    reply.msg = nullptr;
    if (lock == SessionLock::Take) {
        s->lockSession();
    }
    int result = s->GetXMLInfoFromKXMLM(request, reply.msg, expectedTag);
    if (lock != SessionLock::None) {
        s->unLockSession();
    }
    return result;
}

int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock) {
    MLMMessageInstance* s = api.getMLMMsgInstance();
    if (s == nullptr) {
        return -1;
    }
    if (lock == SessionLock::Take) {
        s->lockSession();
    }
    int result = s->SendXMLRequestToKXMLM(message);
    if (lock != SessionLock::None) {
        s->unLockSession();
    }
    return result;
}
