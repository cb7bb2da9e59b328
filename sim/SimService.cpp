#include "sim/SimService.h"

#include <cstdio>
#include <iterator>
#include <utility>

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
    m_xmlAnswers[requestTag] = std::make_shared<const XmlAnswer>(std::move(reply));
}

void SimService::refuseAttach(int times) {
    const std::lock_guard guard(m_mutex);
    m_refuseAttach = times;
}

void SimService::breakConnection() {
    const std::lock_guard guard(m_mutex);
    m_brokenBelow.store(m_nextConnection - 1);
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

void SimService::keepLast(size_t entries) {
    const std::lock_guard guard(m_mutex);
    m_keep = entries;
}

size_t SimService::count(unsigned long type) const {
    auto it = m_ofType.find(type);
    return it == m_ofType.end() ? 0 : it->second.count;
}

const SimRequest* SimService::lastOf(unsigned long type) const {
    auto it = m_ofType.find(type);
    if (it == m_ofType.end()) {
        return nullptr;
    }
    return it->second.dropped ? it->second.dropped.get() : &m_requests[it->second.last];
}

void SimService::clearRecords() {
    const std::lock_guard guard(m_mutex);
    m_requests.clear();
    m_ofType.clear();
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
        m_attaches.add(std::move(a), m_keep);
        err.code = 130;
        err.text = "Connection refused by the simulated service";
        return 0;
    }
    m_attaches.add(std::move(a), m_keep);
    const long connection = m_nextConnection++;
    // A re-created connection: the request this thread's session waits to receive moves to it (the one of
    // the connection it let go, where it let one go).
    const std::thread::id self = std::this_thread::get_id();
    auto letGo = m_letGo.find(self);
    const long previous = letGo == m_letGo.end() ? 0 : letGo->second;
    if (letGo != m_letGo.end()) {
        m_letGo.erase(letGo);
    }
    for (auto it = m_waiting.rbegin(); it != m_waiting.rend(); ++it) {
        if (it->failedBy == self && (previous == 0 || it->failedOn == previous)) {
            m_unanswered[connection].push_back(std::move(it->request));
            m_waiting.erase(std::prev(it.base()));
            break;
        }
    }
    return connection;
}

// No mutex: the connection test is the one call a session makes that a bare transport user need not, and
// it costs no more than a real one.
bool SimService::connectionGood(long connection) { return connection > m_brokenBelow.load(); }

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
    // A request this thread's session waited to receive is given up: the session has moved on.
    const std::thread::id self = std::this_thread::get_id();
    std::erase_if(m_waiting, [&](const Waiting& w) { return w.failedBy == self; });
    OfType& ofType = m_ofType[r.type];
    ++ofType.count;
    ofType.last = m_requests.size();
    ofType.dropped.reset();
    // Bounded by connection: one-way messages that no receive takes push out the oldest of their own
    // connection only, never another session's request on its way.
    auto& unanswered = m_unanswered[r.connection];
    unanswered.push_back(Owed{r.kind, r.type, r.xml});
    while (unanswered.size() > m_keep) {
        unanswered.pop_front();
    }
    // The last request of a type outlives the bound.
    m_requests.add(std::move(r), m_keep, [this](SimRequest&& dropped, size_t number) {
        auto it = m_ofType.find(dropped.type);
        if (it != m_ofType.end() && it->second.last == number) {
            it->second.dropped = std::make_unique<SimRequest>(std::move(dropped));
        }
    });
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
        const std::shared_ptr<const Inspector> inspector = it->second;  // lives on if it scripts itself anew
        (*inspector)(record, size, r);
    }
    this->record(std::move(r));
    return 0;
}

std::deque<SimService::Waiting>::iterator SimService::latestWaiting(SimRequest::Kind kind) {
    const std::thread::id self = std::this_thread::get_id();
    for (auto it = m_waiting.rbegin(); it != m_waiting.rend(); ++it) {
        if (it->failedBy == self && it->request.kind == kind) {
            return std::prev(it.base());
        }
    }
    return m_waiting.end();
}

// A receive answers its own connection's request, never one that another session's thread sent meanwhile;
// on a connection without one (another thread of its session re-created it), this thread's request that
// waits for its re-created connection.
std::optional<SimService::Owed> SimService::takeUnanswered(SimRequest::Kind kind, long connection) {
    std::optional<Owed> request;
    if (auto on = m_unanswered.find(connection); on != m_unanswered.end()) {
        auto& own = on->second;
        auto latest = std::find_if(own.rbegin(), own.rend(), [kind](const Owed& r) { return r.kind == kind; });
        if (latest != own.rend()) {
            request = std::move(*latest);
            own.erase(std::prev(latest.base()));
            return request;
        }
    }
    if (auto waiting = latestWaiting(kind); waiting != m_waiting.end()) {
        request = std::move(waiting->request);
        m_waiting.erase(waiting);
    }
    return request;
}

int SimService::receiveFaults(SimRequest::Kind kind, long connection, int timeout, bool& timedOut,
                              KxTransportError& err) {
    m_receiveTimeouts.add(timeout, m_keep);
    if (takeFault(m_failReceive)) {
        err.code = m_failReceiveCode;
        err.text = "Simulated receive error";
        // Its request waits for the connection its session re-creates.
        if (std::optional<Owed> request = takeUnanswered(kind, connection)) {
            m_waiting.push_back(Waiting{std::move(*request), connection, std::this_thread::get_id()});
            while (m_waiting.size() > m_keep) {
                m_waiting.pop_front();
            }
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
    const std::optional<Owed> request = timedOut ? std::nullopt : takeUnanswered(SimRequest::Xdr, connection);
    if (!request) {
        timedOut = true;
        return 0;
    }

    SimReply reply;  // a copy: a fill that scripts its type anew finishes as it was
    auto it = m_answers.find(request->type);
    if (it != m_answers.end()) {
        reply = it->second;
    }
    if (reply.type == 0) {
        reply.type = request->type + 1;
    }
    // Taken first: what a tweak queues changes the reply after this one.
    const std::vector<std::function<void(SimReply&)>> tweaks = std::exchange(m_tweaks, {});
    for (const auto& tweak : tweaks) {
        tweak(reply);
    }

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
    // The message and the answer held here: the answer may clear the records, or script its tag anew.
    const std::optional<Owed> request = timedOut ? std::nullopt : takeUnanswered(SimRequest::Xml, connection);
    if (!request) {
        timedOut = true;
        return 0;
    }
    auto it = m_xmlAnswers.find(request->type);
    const std::shared_ptr<const XmlAnswer> answer = it == m_xmlAnswers.end() ? nullptr : it->second;
    CNMessageBase* message = answer == nullptr || !*answer ? nullptr : (*answer)(*request->xml);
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

// A connection let go while a request of it waits for its re-created connection: the next attach of this
// thread re-creates this one.
void SimService::letGo(long connection) {
    for (const Waiting& w : m_waiting) {
        if (w.failedOn == connection) {
            m_letGo[std::this_thread::get_id()] = connection;
            return;
        }
    }
}

void SimService::disconnect(long connection) {
    const std::lock_guard guard(m_mutex);
    ++m_disconnects;
    m_unanswered.erase(connection);  // no receive comes on it any more
    letGo(connection);
}

void SimService::abort(long connection) {
    const std::lock_guard guard(m_mutex);
    ++m_aborts;
    letGo(connection);
}

}  // namespace kxsim
