#pragma once
// Transport to a named remote service: attach, XDR and XML sends and receives, release of received
// records, the last transport error, connection test, disconnect and abort. No call throws: one that
// cannot allocate returns an error (an attach is refused; an error text that cannot be kept is empty).
// Threads may call an attached object at once (sends, receives, releases, the connection test, abort);
// the last error is the calling thread's last failure on the object, as the code the far end gave it
// (which may not fit the result's 32-bit code). Attach comes before any other call; disconnect while no
// other thread sends, receives, tests or aborts on the object. A release frees what decoding allocated:
// it may come at any time, also after the disconnect.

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
};
