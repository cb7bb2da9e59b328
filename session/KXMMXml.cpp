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

int KXMMXmlExchange::checkAnswer(const XmlField& code, const XmlField& text) {
    const int answered = readInt32(reply(), code);
    if (answered == 0) {
        return 0;
    }
    if (m_report.headerRefused != nullptr) {
        // Read in place: the line is logged without copying the service's text.
        const std::string& reason = reply().getstringByRef(text.index, text.tag, text.msgTag, text.fieldId);
        logFailureLine(*m_api.getEvent(), m_report, m_report.headerRefused, answered, reason.c_str());
    }
    return -1;
}
