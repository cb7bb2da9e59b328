/*
 * Routes each transport call to an endpoint object registered in this process under a service
 * name. An attach looks the name up, gets a positive connection number from the endpoint and keeps
 * both; later sends and receives find the endpoint again by that name and pass the number along.
 * While the number is 0 the calls that need a connection fail with 129. Failures go through
 * fail(), which records them per thread with the object they came on, and GetLastErrorGenericText
 * reads that record back.
 */
#include "platform/CKxNetwork.h"

#include <map>
#include <mutex>
#include <new>

#include "platform/KxServiceEndpoint.h"

namespace {
// The endpoints by service name.
std::map<std::string, KxServiceEndpoint*>& services() {
    // Built at first use, so a registration made during static initialisation finds the map
    // constructed.
    static std::map<std::string, KxServiceEndpoint*> s;
    return s;
}
std::mutex& servicesMutex() {
    static std::mutex m;
    return m;
}
constexpr unsigned long kNotConnected = 129;
constexpr unsigned long kNoMemory = 12;  // out of memory, as the system's ENOMEM

// The calling thread's last failure, and the object it came on.
struct LastFailure {
    // Compared with an object's address, never dereferenced.
    const CKxNetwork* on = nullptr;
    unsigned long code = 0;
    std::string text;
};
// One slot per thread, not per object: a later failure on another object replaces it, and the
// first object then reports code 0.
thread_local LastFailure t_lastFailure;
}  // namespace

KxServiceEndpoint::~KxServiceEndpoint() = default;

// A second registration of a name replaces the first. The map holds a plain pointer and deletes
// nothing, so the endpoint must stay alive until it is unregistered.
void KxRegisterService(const std::string& name, KxServiceEndpoint* endpoint) {
    std::lock_guard<std::mutex> guard(servicesMutex());
    services()[name] = endpoint;
}

void KxUnregisterService(const std::string& name, KxServiceEndpoint* endpoint) {
    std::lock_guard<std::mutex> guard(servicesMutex());
    auto it = services().find(name);
    // The pointer must match as well: if B has replaced A under the same name, A's late
    // unregistration leaves B in place.
    if (it != services().end() && it->second == endpoint) {
        services().erase(it);
    }
}

// Services are registered and unregistered while no transport call runs (a test's set-up and tear-down),
// so the look-ups that every transport call makes, on any thread, only read the map.
KxServiceEndpoint* KxFindService(const std::string& name) {
    auto it = services().find(name);
    return it == services().end() ? nullptr : it->second;
}

CKxNetwork::~CKxNetwork() = default;

// Looked up at each call instead of being kept, so once the service is unregistered the result is
// null and the callers report not connected.
KxServiceEndpoint* CKxNetwork::endpoint() const { return m_connection > 0 ? KxFindService(m_service) : nullptr; }

// Keeps the code whatever happens to the text: a text that cannot be copied is left out.
CQiError CKxNetwork::fail(unsigned long code, const std::string& text) {
    // The object and code are set before the text, whose copy is the step that can throw.
    t_lastFailure.on = this;
    t_lastFailure.code = code;
    try {
        t_lastFailure.text = text;
    } catch (const std::bad_alloc&) {
        t_lastFailure.text.clear();
    }
    // The result's code is negative whatever the far end's code is: its low bits, 1 where they are 0.
    const int low = static_cast<int>(code & 0x7fffffff);
    // Code 129 gives -129. Code 0x80000000 has 31 low bits of 0 and gives -1, so it still reads as
    // a failure, while the thread's record keeps the full code.
    return CQiError(-(low == 0 ? 1 : low), text.c_str());
}

CQiError CKxNetwork::Attach_RemoteService(const char* address, const char* service, const char* clientName, int,
                                          bool&) {
    // Cleared first, so a failed attach leaves the object unattached even if it was attached
    // before.
    m_connection = 0;
    try {
        m_service = service ? service : "";
        KxServiceEndpoint* ep = KxFindService(m_service);
        if (ep == nullptr) {
            return fail(kNotConnected, "No such service [" + m_service + "]");
        }
        KxTransportError err;
        long conn = ep->attach(address ? address : "", m_service, clientName ? clientName : "", err);
        // Zero or less is the endpoint's refusal; endpoint() tests the same boundary.
        if (conn <= 0) {
            return fail(err.code, err.text);
        }
        m_connection = conn;
        return CQiError::Success();
    } catch (const std::bad_alloc&) {
        return fail(kNoMemory, std::string());  // an attach that cannot allocate is refused
    }
}

CQiError CKxNetwork::SendXDRMessage(unsigned long type, kxsDatabuf_v2& buffer, int, int, bool&) {
    KxServiceEndpoint* ep = endpoint();
    if (ep == nullptr) {
        return fail(kNotConnected, "Not connected");
    }
    KxTransportError err;
    if (ep->sendXdr(m_connection, type, buffer.getDataBuffer(), buffer.getValidLen(), err) != 0) {
        return fail(err.code, err.text);
    }
    return CQiError::Success();
}

CQiError CKxNetwork::ReceiveXDRMessage(unsigned long* type, kxsDatabuf_v2& buffer, kxsHostProtocolHeader* header, int,
                                       int timeout, bool& timedOut) {
    KxServiceEndpoint* ep = endpoint();
    if (ep == nullptr) {
        // timedOut keeps the caller's value here, as nothing but the endpoint is given it to set.
        return fail(kNotConnected, "Not connected");
    }
    KxTransportError err;
    if (ep->receiveXdr(m_connection, type, buffer.getDataBuffer(), buffer.getValidLen(), header, timeout, timedOut,
                       err) != 0) {
        return fail(err.code, err.text);
    }
    return CQiError::Success();
}

CQiError CKxNetwork::SendXMLMessage(CNMessageBase& message, int, int, bool&) {
    KxServiceEndpoint* ep = endpoint();
    if (ep == nullptr) {
        return fail(kNotConnected, "Not connected");
    }
    KxTransportError err;
    if (ep->sendXml(m_connection, message, err) != 0) {
        return fail(err.code, err.text);
    }
    return CQiError::Success();
}

CQiError CKxNetwork::ReceiveXMLMessage(unsigned long* type, CNMessageBase*& reply, kxsHostProtocolHeader*, int,
                                       int timeout, bool& timedOut) {
    KxServiceEndpoint* ep = endpoint();
    if (ep == nullptr) {
        return fail(kNotConnected, "Not connected");
    }
    KxTransportError err;
    if (ep->receiveXml(m_connection, type, reply, timeout, timedOut, err) != 0) {
        return fail(err.code, err.text);
    }
    return CQiError::Success();
}

CQiError CKxNetwork::FreeReceivedMessage(unsigned long type, kxsDatabuf_v2& buffer) {
    // Goes by the name and not through endpoint(), which gives null once Disconnect has zeroed the
    // connection number.
    if (KxServiceEndpoint* ep = KxFindService(m_service)) {
        ep->freeReceived(type, buffer.getDataBuffer(), buffer.getValidLen());
    }
    return CQiError::Success();
}

CQiError CKxNetwork::GetLastErrorGenericText(unsigned long* code, std::string& text, int) {
    // A successful call does not clear the record, so an earlier failure stays readable until this
    // thread fails again.
    const bool mine = t_lastFailure.on == this;
    if (code) {
        *code = mine ? t_lastFailure.code : 0;
    }
    try {
        text = mine ? t_lastFailure.text : std::string();
    } catch (const std::bad_alloc&) {
        text.clear();  // the code alone
    }
    return CQiError::Success();
}

bool CKxNetwork::IsConnectionGood() {
    KxServiceEndpoint* ep = endpoint();
    return ep != nullptr && ep->connectionGood(m_connection);
}

CQiError CKxNetwork::Disconnect(int, bool&) {
    KxServiceEndpoint* ep = endpoint();
    if (ep == nullptr) {
        return fail(kNotConnected, "Not connected");
    }
    ep->disconnect(m_connection);
    // m_service is kept, since a later release still needs it.
    m_connection = 0;
    return CQiError::Success();
}

CQiError CKxNetwork::AbortConnection(kxsStatus&, int, bool&) {
    KxServiceEndpoint* ep = endpoint();
    if (ep == nullptr) {
        return fail(kNotConnected, "Not connected");
    }
    // The number stays, unlike after Disconnect, so IsConnectionGood still asks the endpoint and a
    // Disconnect can still follow.
    ep->abort(m_connection);
    return CQiError::Success();
}
