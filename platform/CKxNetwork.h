#pragma once
// Transport to a named remote service: attach, XDR and XML sends and receives, release of received
// records, the last transport error, connection test, disconnect and abort. No call throws: one that
// cannot allocate returns an error (an attach is refused; an error text that cannot be kept is empty).
// Threads may call an attached object at once (sends, receives, releases, the connection test, abort);
// the last error is the last failure of any of them. Attach and disconnect are called while no other
// thread uses the object.

#include <mutex>
#include <string>

#include "platform/CQiError.h"
#include "platform/kxsDatabuf_v2.h"

class CNMessageBase;
class KxServiceEndpoint;

class CKxNetwork {
public:
    CKxNetwork() = default;
    ~CKxNetwork();
    CKxNetwork(const CKxNetwork&) = delete;
    CKxNetwork& operator=(const CKxNetwork&) = delete;

    CQiError Attach_RemoteService(const char* address, const char* service, const char* clientName, int timeout,
                                  bool& flag);
    CQiError SendXDRMessage(unsigned long type, kxsDatabuf_v2& buffer, int flags, int timeout, bool& flag);
    CQiError ReceiveXDRMessage(unsigned long* type, kxsDatabuf_v2& buffer, kxsHostProtocolHeader* header, int flags,
                               int timeout, bool& timedOut);
    CQiError SendXMLMessage(CNMessageBase& message, int flags, int timeout, bool& flag);
    CQiError ReceiveXMLMessage(unsigned long* type, CNMessageBase*& reply, kxsHostProtocolHeader* header, int flags,
                               int timeout, bool& timedOut);
    CQiError FreeReceivedMessage(unsigned long type, kxsDatabuf_v2& buffer);
    CQiError GetLastErrorGenericText(unsigned long* code, std::string& text, int flags);
    bool IsConnectionGood();
    CQiError Disconnect(int timeout, bool& flag);
    CQiError AbortConnection(kxsStatus& status, int timeout, bool& flag);

private:
    KxServiceEndpoint* endpoint() const;
    CQiError fail(unsigned long code, const std::string& text);

    std::string m_service;
    long m_connection = 0;
    std::mutex m_errorMutex;  // the last error, which any thread's failure writes
    unsigned long m_lastCode = 0;
    std::string m_lastText;
};
