#include "sim/SimService.h"

#include <cstdio>

#include "platform/MDLock.h"

namespace kxsim {

namespace {
thread_local int t_uncounted = 0;  // depth of UncountedAllocations guards on this thread
}  // namespace

UncountedAllocations::UncountedAllocations() { ++t_uncounted; }
UncountedAllocations::~UncountedAllocations() { --t_uncounted; }
bool allocationsUncounted() { return t_uncounted > 0; }

SimService::SimService() { KxRegisterService("VazerUvadavi", this); }

SimService::~SimService() { KxUnregisterService("VazerUvadavi", this); }

std::string SimService::hex(unsigned long v) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%lx", v);
    return buf;
}

SimReply& SimService::answerRaw(unsigned long requestType, SimReply reply) {
    const std::lock_guard guard(m_mutex);
    SimReply& r = m_answers[requestType];
    r = std::move(reply);
    return r;
}

void SimService::answerXml(unsigned long requestTag, std::function<CNMessageBase*(const CNMessageBase&)> reply) {
    const std::lock_guard guard(m_mutex);
    m_xmlAnswers[requestTag] = std::move(reply);
}

void SimService::refuseAttach(int times) {
    const std::lock_guard guard(m_mutex);
    m_refuseAttach = times;
}

void SimService::breakConnection() {
    const std::lock_guard guard(m_mutex);
    m_brokenBelow = m_nextConnection - 1;
}

void SimService::failSend(unsigned long transportCode, int times) {
    const std::lock_guard guard(m_mutex);
    m_failSend = times;
    m_failSendCode = transportCode;
}

void SimService::failReceive(unsigned long transportCode, int times) {
    const std::lock_guard guard(m_mutex);
    m_failReceive = times;
    m_failReceiveCode = transportCode;
}

void SimService::timeoutReceive(int times) {
    const std::lock_guard guard(m_mutex);
    m_timeouts = times;
}

void SimService::tweakNextReply(std::function<void(SimReply&)> tweak) {
    const std::lock_guard guard(m_mutex);
    m_tweaks.push_back(std::move(tweak));
}

void SimService::replyFromSubsystem(unsigned long subsystem) {
    tweakNextReply([subsystem](SimReply& r) { r.subsystem = subsystem; });
}

void SimService::replyWithType(unsigned long type) {
    tweakNextReply([type](SimReply& r) { r.type = type; });
}

void SimService::replyFailedRequest() { replyWithType(MM_FAILED_REQUEST_RESP); }

void SimService::replyBadMagic() {
    tweakNextReply([](SimReply& r) { r.magic = 0xDEADBEEF; });
}

void SimService::replyBadVersion(const std::string& version) {
    tweakNextReply([version](SimReply& r) { r.version = version; });
}

void SimService::replyServiceError(int code, const char* text) {
    std::optional<std::string> t;
    if (text) {
        t = text;
    }
    tweakNextReply([code, t](SimReply& r) {
        r.errorCode = code;
        r.errorText = t;
    });
}

void SimService::problem(const std::string& text) {
    const std::lock_guard guard(m_mutex);
    m_problems.push_back(text);
}

void SimService::clearProblems() {
    const std::lock_guard guard(m_mutex);
    m_problems.clear();
}

size_t SimService::count(unsigned long type) const {
    size_t n = 0;
    for (const SimRequest& r : m_requests) {
        n += r.type == type ? 1 : 0;
    }
    return n;
}

const SimRequest* SimService::lastOf(unsigned long type) const {
    for (auto it = m_requests.rbegin(); it != m_requests.rend(); ++it) {
        if (it->type == type) {
            return &*it;
        }
    }
    return nullptr;
}

void SimService::clearRecords() {
    const std::lock_guard guard(m_mutex);
    m_requests.clear();
    m_answerOn.clear();
    m_attaches.clear();
    m_receiveTimeouts.clear();
}

bool SimService::takeFault(int& counter) {
    if (counter > 0) {
        --counter;
        return true;
    }
    return false;
}

long SimService::attach(const std::string& address, const std::string& service, const std::string& client,
                        KxTransportError& err) {
    const std::lock_guard guard(m_mutex);
    const UncountedAllocations uncounted;
    SimAttach a{address, service, client, false};
    if (takeFault(m_refuseAttach)) {
        a.refused = true;
        m_attaches.push_back(a);
        err.code = 130;
        err.text = "Connection refused by the simulated service";
        return 0;
    }
    m_attaches.push_back(a);
    return m_nextConnection++;
}

bool SimService::connectionGood(long connection) {
    const std::lock_guard guard(m_mutex);
    return connection > m_brokenBelow;
}

bool SimService::sendFails(KxTransportError& err) {
    if (!takeFault(m_failSend)) {
        return false;
    }
    err.code = m_failSendCode;
    err.text = "Simulated send error";
    return true;
}

void SimService::record(SimRequest&& r) {
    r.lockHeld = MDLock::heldCount() > 0;
    m_requests.push_back(std::move(r));
    m_answerOn.push_back(m_requests.back().connection);
}

int SimService::sendXdr(long connection, unsigned long type, const char* record, unsigned long size,
                        KxTransportError& err) {
    const std::lock_guard guard(m_mutex);
    const UncountedAllocations uncounted;
    if (sendFails(err)) {
        return -1;
    }
    SimRequest r;
    r.kind = SimRequest::Xdr;
    r.type = type;
    r.bytes.assign(record, record + size);
    r.connection = connection;
    auto it = m_inspectors.find(type);
    if (it != m_inspectors.end()) {
        it->second(record, size, r);
    }
    this->record(std::move(r));
    return 0;
}

// The latest request of this kind that a receive on `connection` answers, or -1.
int SimService::latestAnsweredOn(SimRequest::Kind kind, long connection) const {
    for (int i = static_cast<int>(m_requests.size()) - 1; i >= 0; --i) {
        if (m_answerOn[static_cast<size_t>(i)] == connection && m_requests[static_cast<size_t>(i)].kind == kind) {
            return i;
        }
    }
    return -1;
}

// A receive answers its own connection's request, never one that another session's thread sent meanwhile;
// on a connection without one, a request whose receive failed.
int SimService::pendingRequest(SimRequest::Kind kind, long connection) {
    const int own = latestAnsweredOn(kind, connection);
    return own >= 0 ? own : latestAnsweredOn(kind, kAnyConnection);
}

int SimService::receiveFaults(SimRequest::Kind kind, long connection, int timeout, bool& timedOut,
                              KxTransportError& err) {
    m_receiveTimeouts.push_back(timeout);
    if (takeFault(m_failReceive)) {
        err.code = m_failReceiveCode;
        err.text = "Simulated receive error";
        const int index = pendingRequest(kind, connection);
        if (index >= 0) {
            m_answerOn[static_cast<size_t>(index)] = kAnyConnection;
        }
        return -1;
    }
    if (takeFault(m_timeouts)) {
        timedOut = true;
    }
    return 0;
}

int SimService::receiveXdr(long connection, unsigned long* type, char* record, unsigned long size,
                           kxsHostProtocolHeader* header, int timeout, bool& timedOut, KxTransportError& err) {
    const std::lock_guard guard(m_mutex);
    const UncountedAllocations uncounted;
    if (receiveFaults(SimRequest::Xdr, connection, timeout, timedOut, err) != 0) {
        return -1;
    }
    int index = timedOut ? -1 : pendingRequest(SimRequest::Xdr, connection);
    if (index < 0) {
        timedOut = true;
        return 0;
    }
    const SimRequest& request = m_requests[static_cast<size_t>(index)];
    m_answerOn[static_cast<size_t>(index)] = 0;

    SimReply reply;
    auto it = m_answers.find(request.type);
    if (it != m_answers.end()) {
        reply = it->second;
    }
    if (reply.type == 0) {
        reply.type = request.type + 1;
    }
    for (auto& tweak : m_tweaks) {
        tweak(reply);
    }
    m_tweaks.clear();

    auto decoder = std::make_unique<SimDecoder>(record, size);
    std::memset(record, 0, size);
    if (reply.header && reply.headerOffset + sizeof(MMSResponseHdr) <= size) {
        MMSResponseHdr* h = reinterpret_cast<MMSResponseHdr*>(record + reply.headerOffset);
        h->magic = reply.magic;
        std::memset(h->version, 0, sizeof(h->version));
        std::memcpy(h->version, reply.version.data(), reply.version.size() < 4 ? reply.version.size() : 4);
        h->errorCode = reply.errorCode;
        if (reply.errorText) {
            decoder->text(&h->errorText, *reply.errorText);
        }
    }
    if (reply.fill) {
        reply.fill(record, size, *decoder);
    }
    *type = reply.type;
    if (header) {
        header->words[2] = reply.subsystem;
    }
    auto previous = m_received.find(record);
    if (previous != m_received.end()) {
        // The record held here before was never released.
        m_lost.push_back(std::move(previous->second));
        m_received.erase(previous);
    }
    m_received[record] = std::move(decoder);
    return 0;
}

int SimService::sendXml(long connection, const CNMessageBase& message, KxTransportError& err) {
    const std::lock_guard guard(m_mutex);
    const UncountedAllocations uncounted;
    if (sendFails(err)) {
        return -1;
    }
    SimRequest r;
    r.kind = SimRequest::Xml;
    r.type = message.getTagID();
    r.xml = std::make_shared<CNMessageBase>(message);
    r.connection = connection;
    record(std::move(r));
    return 0;
}

int SimService::receiveXml(long connection, unsigned long* type, CNMessageBase*& reply, int timeout, bool& timedOut,
                           KxTransportError& err) {
    const std::lock_guard guard(m_mutex);
    const UncountedAllocations uncounted;
    if (receiveFaults(SimRequest::Xml, connection, timeout, timedOut, err) != 0) {
        return -1;
    }
    int index = timedOut ? -1 : pendingRequest(SimRequest::Xml, connection);
    if (index < 0) {
        timedOut = true;
        return 0;
    }
    const SimRequest& request = m_requests[static_cast<size_t>(index)];
    m_answerOn[static_cast<size_t>(index)] = 0;
    auto it = m_xmlAnswers.find(request.type);
    CNMessageBase* message = it == m_xmlAnswers.end() || !it->second ? nullptr : it->second(*request.xml);
    if (message == nullptr) {
        timedOut = true;
        return 0;
    }
    reply = message;
    if (type) {
        *type = message->getTagID();
    }
    return 0;
}

void SimService::freeReceived(unsigned long, char* record, unsigned long) {
    const std::lock_guard guard(m_mutex);
    const UncountedAllocations uncounted;
    ++m_releases;
    auto it = m_received.find(record);
    if (it == m_received.end()) {
        return;  // a record that holds nothing decoded: releasing it frees nothing
    }
    it->second->release();
    m_received.erase(it);
}

void SimService::disconnect(long) {
    const std::lock_guard guard(m_mutex);
    ++m_disconnects;
}

void SimService::abort(long) {
    const std::lock_guard guard(m_mutex);
    ++m_aborts;
}

}  // namespace kxsim
