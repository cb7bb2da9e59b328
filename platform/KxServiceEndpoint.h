#pragma once
// The in-process far end of the transport. A service (the simulated one in tests and the demo)
// registers itself under its service name; CKxNetwork forwards every call to the endpoint registered
// under the name it attached to. No sockets, threads or waits of its own; the registry may be used from
// any thread, and an endpoint is called on the threads of the sessions attached to it (a session's
// send and receive come under its lock where its callers share it; the release of a received record
// may come at any time).

#include <string>

#include "platform/kxsDatabuf_v2.h"

class CNMessageBase;

struct KxTransportError {
    unsigned long code = 0;
    std::string text;
};

class KxServiceEndpoint {
public:
    virtual ~KxServiceEndpoint();
    // A connection id above 0, or 0 when the attach is refused (with the error filled).
    virtual long attach(const std::string& address, const std::string& service, const std::string& client,
                        KxTransportError& err) = 0;
    virtual bool connectionGood(long connection) = 0;
    // 0 on success, -1 with the error filled.
    virtual int sendXdr(long connection, unsigned long type, const char* record, unsigned long size,
                        KxTransportError& err) = 0;
    virtual int receiveXdr(long connection, unsigned long* type, char* record, unsigned long size,
                           kxsHostProtocolHeader* header, int timeout, bool& timedOut, KxTransportError& err) = 0;
    virtual int sendXml(long connection, const CNMessageBase& message, KxTransportError& err) = 0;
    virtual int receiveXml(long connection, unsigned long* type, CNMessageBase*& reply, int timeout, bool& timedOut,
                           KxTransportError& err) = 0;
    virtual void freeReceived(unsigned long type, char* record, unsigned long size) = 0;
    virtual void disconnect(long connection) = 0;
    virtual void abort(long connection) = 0;
};

void KxRegisterService(const std::string& name, KxServiceEndpoint* endpoint);
void KxUnregisterService(const std::string& name, KxServiceEndpoint* endpoint);
KxServiceEndpoint* KxFindService(const std::string& name);
