#pragma once
// A service that any thread may call, for the tests of a session shared by threads, and what those tests
// share: one exchange, whether a last error read is one exchange's whole pair, and the count of log lines
// that read a text. The service answers the requests of each connection in the order they came on it: a test
// request with its id (every second one refused with a code and a text of its own), any other request with an
// empty record of the request type + 1 under a good header, an XML request with an empty message of the
// request's tag + 1. A notice is taken and not answered. What can go wrong is chosen by the test: connections
// that break once used, attaches refused or held, receives that time out, fail or are held, sends that fail,
// releases and disconnects that throw, and a fault plan by request id for the stress test. The simulated
// service serves threads too; these tests keep this one for what it does not do: answer each request by its
// id, hold a call until the test lets it go, throw as a replaced platform may, and plan faults by request.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/CNMessageBase.h"
#include "platform/EvDebug.h"
#include "platform/KxProfile.h"
#include "platform/KxServiceEndpoint.h"
#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/Callable.h"

namespace kxshared {

// The service refuses every second test request, each with a code and a text of its own.
inline int refusedCodeOf(int id) { return id % 2 == 0 ? 1000 + id % 97 : 0; }
inline std::string refusedTextOf(int code) { return "refused " + std::to_string(code); }

// One exchange of the test request `id`; its result.
inline int exchange(KXMMbase& api, int id, ExchangeOptions options) {
    KXMMExchange ex(api, T_REQ, T_RESP, options);
    ex.req.id = id;
    return ex.run();
}

// Whether a last error is a pair that one operation of the tests leaves: a code with its own text.
inline bool isWholePair(int code, const std::string& text) {
    switch (code) {
        case 0:
            return text.empty();
        case MM_ERR_SEND:
            return text == MM_ERR_SEND_TEXT || text == MM_ERR_RECONNECT_TEXT || text == MM_ERR_INIT_BEFORE_RECEIVE_TEXT;
        case MM_ERR_RECEIVE:
            return text == MM_ERR_RECEIVE_TEXT || text == MM_ERR_RECONNECT_TEXT;
        case MM_ERR_TIMEOUT:
            return text == MM_ERR_TIMEOUT_TEXT || text == MM_ERR_XML_TIMEOUT_TEXT;
        case MM_ERR_WRONG_REPLY:
            return text == MM_ERR_WRONG_MESSAGE_TEXT || text == MM_ERR_FAILED_REQUEST_TEXT ||
                   text == MM_ERR_WRONG_SUBSYSTEM_TEXT;
        default:
            return text == refusedTextOf(code);
    }
}

// Reads the last error of `api` until `running` is 0 and gives up to five pairs read that were not whole.
template <class Also>
std::vector<std::string> tornPairsWhile(KXMMbase& api, const std::atomic<int>& running, Also also) {
    std::vector<std::string> torn;
    while (running > 0) {
        also();
        char text[2048];
        int code = 0;
        api.GetLastError(code, text, sizeof(text));
        if (!isWholePair(code, text) && torn.size() < 5) {
            torn.push_back(std::to_string(code) + " [" + text + "]");
        }
    }
    return torn;
}

// The log lines that read `text` whole, read once the threads that log are done.
inline int linesReading(const std::string& text) {
    int count = 0;
    for (const KxLogLine& line : KxLogCapture::lines()) {
        count += line.text == text;
    }
    return count;
}

// Inits that put nothing in place, each on the machine it needs: a decoupled media agent's, refused before it
// makes an object, and a cloud laptop's, which defers.
struct InitPuttingNothingInPlace {
    const char* name;
    void (*machine)(KxProfile&);
    int type;
    int result;
};
inline const InitPuttingNothingInPlace kInitsPuttingNothingInPlace[] = {
    {"a decoupled media agent's Init, refused",
     [](KxProfile& p) {
         p.platformType = KXMMPlatform::MediaAgent;
         p.decoupledMediaAgent = true;
     },
     KXMMPlatform::MediaAgent, -1},
    {"a cloud laptop's Init, deferred", [](KxProfile& p) { p.cloudLaptopClient = true; }, KXMMPlatform::Client, 0},
};

// What goes wrong with the exchange of one test request (by its id).
struct Faults {
    unsigned long sendFailure = 0;     // its first send fails with this transport code (0: none)
    unsigned long receiveFailure = 0;  // the receive of its answer fails with this code, the request taken
    bool timesOut = false;             // the receive of its answer times out, the request taken
    bool breaksAfterAnswer = false;    // its connection reports not good once it is answered
};

class SharedService : public KxServiceEndpoint {
public:
    struct Options {
        bool breakAfterSend = false;
        bool breakAfterAnswer = false;
        bool refuseEverySecondAttach = false;
        bool refuseAttaches = false;  // every attach refused, until allowAttaches()
        bool everyReceiveTimesOut = false;
        int xmlTimeOutEvery = 0;                          // every n-th XML receive times out (0: none)
        unsigned long receiveFailureForOtherRecords = 0;  // a receive into a record not a TestResp fails so
        bool throwOnRelease = false;
        bool throwOnDisconnect = false;
        bool throwOnAttach = false;
        kxcall::Callable<Faults(int id)> faults = {};  // by test request id; none by default
    };
    explicit SharedService(Options options) : m_options(std::move(options)) { KxRegisterService("VazerUvadavi", this); }
    ~SharedService() override { KxUnregisterService("VazerUvadavi", this); }

    long attach(const std::string&, const std::string&, const std::string&, KxTransportError& err) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_attachCalls;
        if (m_options.throwOnAttach) {
            throw std::runtime_error("the platform's attach failed in its own way");
        }
        if (m_options.refuseAttaches || (m_options.refuseEverySecondAttach && m_attachCalls % 2 == 0)) {
            err.code = 129;
            err.text = "attach refused";
            return 0;
        }
        if (m_holdAttaches) {
            m_attachHeld = true;
            m_changed.notify_all();
            // Until the test lets it go; the bound only ends a test whose calls wrongly waited for it.
            m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return !m_holdAttaches; });
            m_attachHeld = false;
        }
        const long connection = m_nextConnection++;
        m_order.push_back("attach " + std::to_string(connection));
        ++m_attachedNow;
        return connection;
    }
    bool connectionGood(long connection) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        return connection < m_goodFrom ? false : m_broken.count(connection) == 0;
    }
    int sendXdr(long connection, unsigned long type, const char* record, unsigned long size,
                KxTransportError& err) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        Pending request{type, -1, {}};
        if (type == T_REQ && size == sizeof(TestReq)) {
            TestReq sent;
            std::memcpy(static_cast<void*>(&sent), record, sizeof(sent));
            request.id = sent.id;
            if (m_options.faults) {
                request.faults = m_options.faults(sent.id);
            }
            if (request.faults.sendFailure != 0 && m_sendFailed.insert(sent.id).second) {
                err.code = request.faults.sendFailure;
                err.text = "send failed";
                return -1;
            }
        }
        // A notice is not answered, nor a request whose answer the receive fails anyway.
        if (type != T_NOTICE && (type == T_REQ || m_options.receiveFailureForOtherRecords == 0)) {
            m_pending[connection].push_back(request);
        }
        if (m_options.breakAfterSend) {
            m_broken.insert(connection);
        }
        return 0;
    }
    int receiveXdr(long connection, unsigned long* type, char* record, unsigned long size,
                   kxsHostProtocolHeader* header, int, bool& timedOut, KxTransportError& err) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_receivesToHold > 0) {
            // Held until that many receives wait together; then every one of them fails with the code.
            --m_receivesToHold;
            ++m_receivesWaiting;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_receivesWaiting >= m_receivesHeld; });
            err.code = m_heldReceiveFailure;
            err.text = "receive failed";
            return -1;
        }
        std::deque<Pending>& pending = m_pending[connection];
        if (!pending.empty() && pending.front().id == m_heldId) {
            // Held until the test lets it go; then it fails, and its request is answered by the next
            // receive on any connection.
            m_heldId = -1;
            m_carried.push_back(pending.front());
            pending.pop_front();
            m_receiveHeld = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_heldFailure != 0; });
            m_receiveHeld = false;
            err.code = m_heldFailure;
            err.text = "receive failed";
            return -1;
        }
        if (pending.empty() && !m_carried.empty()) {
            pending.push_back(m_carried.front());
            m_carried.pop_front();
        }
        if (m_options.receiveFailureForOtherRecords != 0 && size != sizeof(TestResp)) {
            err.code = m_options.receiveFailureForOtherRecords;
            err.text = "receive failed";
            return -1;
        }
        if (pending.empty() || size < sizeof(MMSResponseHdr) || (pending.front().id >= 0 && size != sizeof(TestResp))) {
            ++m_unanswered;
            err.code = 129;
            err.text = "nothing to answer";
            return -1;
        }
        const Pending request = pending.front();
        pending.pop_front();
        if (m_options.everyReceiveTimesOut || request.faults.timesOut) {
            timedOut = true;
            return 0;
        }
        if (request.faults.receiveFailure != 0) {
            err.code = request.faults.receiveFailure;
            err.text = "receive failed";
            return -1;
        }
        if (request.id >= 0) {
            writeTestAnswer(record, request.id, refusedCodeOf(request.id), refusedTextOf(refusedCodeOf(request.id)));
        } else {
            std::memset(record, 0, size);
            auto* answer = reinterpret_cast<MMSResponseHdr*>(record);
            answer->magic = MMS2MAGIC;
            std::memcpy(answer->version, MMS2VERSION, sizeof(answer->version));
        }
        *type = request.type + 1;
        header->words[2] = MM_SUBSYSTEM_ID;
        ++m_outstanding;
        if (m_options.breakAfterAnswer || request.faults.breaksAfterAnswer) {
            m_broken.insert(connection);
        }
        return 0;
    }
    int sendXml(long connection, const CNMessageBase& message, KxTransportError&) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_xmlPending[connection].push_back(message.getTagID());
        return 0;
    }
    int receiveXml(long connection, unsigned long* type, CNMessageBase*& reply, int, bool& timedOut,
                   KxTransportError& err) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::deque<unsigned long>& pending = m_xmlPending[connection];
        if (pending.empty()) {
            ++m_unanswered;
            err.code = 129;
            err.text = "nothing to answer";
            return -1;
        }
        const unsigned long tag = pending.front() + 1;
        pending.pop_front();
        ++m_xmlReceives;
        if (m_options.everyReceiveTimesOut ||
            (m_options.xmlTimeOutEvery > 0 && m_xmlReceives % m_options.xmlTimeOutEvery == 0)) {
            timedOut = true;
            return 0;
        }
        reply = new CNMessageBase(static_cast<int>(tag >> 24), static_cast<int>(tag & 0xffffff));
        *type = tag;
        return 0;
    }
    void freeReceived(unsigned long, char* record, unsigned long size) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (size == sizeof(TestResp)) {
            freeTestAnswer(record);  // the header's text, where an answer has one
        }
        --m_outstanding;
        if (m_options.throwOnRelease) {
            throw std::runtime_error("the platform's release failed in its own way");
        }
    }
    void disconnect(long connection) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_order.push_back("disconnect " + std::to_string(connection));
        --m_attachedNow;
        if (m_options.throwOnDisconnect) {
            throw std::runtime_error("the platform's disconnect failed in its own way");
        }
    }
    void abort(long) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_aborts;
    }

    // Every connection made so far reports not good.
    void breakAll() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_goodFrom = m_nextConnection;
    }
    void refuseAttaches(bool refuse) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_options.refuseAttaches = refuse;
    }
    void throwOnAttach(bool raise) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_options.throwOnAttach = raise;
    }
    // The next `count` receives wait until all of them have come, and then fail with `code`.
    void holdReceives(int count, unsigned long code) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_receivesHeld = count;
        m_receivesToHold = count;
        m_receivesWaiting = 0;
        m_heldReceiveFailure = code;
    }
    // Attaches from now on wait until releaseAttaches().
    void holdAttaches() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_holdAttaches = true;
    }
    void releaseAttaches() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_holdAttaches = false;
        m_changed.notify_all();
    }
    // Waits until an attach is held (at most 5 seconds); whether one is.
    bool waitForHeldAttach() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_attachHeld; });
    }
    bool attachHeld() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_attachHeld;
    }
    // The receive of the answer to request `id` waits until failHeldReceive(); the request is then
    // answered by the next receive on any connection.
    void holdReceiveOf(int id) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_heldId = id;
        m_heldFailure = 0;
    }
    // Waits until that receive is held (at most 5 seconds); whether it is.
    bool waitForHeldReceive() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_receiveHeld; });
    }
    void failHeldReceive(unsigned long code) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_heldFailure = code;
        m_changed.notify_all();
    }

    // Read once the threads are done.
    int outstanding() const { return m_outstanding; }
    long attaches() const { return m_nextConnection - 1; }  // the attaches that made a connection
    long attachCalls() const { return m_attachCalls; }      // every attach asked for, refused or not
    long attachedNow() const { return m_attachedNow; }      // connections attached and not disconnected
    int unanswered() const { return m_unanswered; }
    int aborts() const { return m_aborts; }
    // The attaches made and the disconnects, in order ("attach 2", "disconnect 1").
    const std::vector<std::string>& order() const { return m_order; }

private:
    struct Pending {
        unsigned long type;
        int id;  // a test request's id; -1 for any other request
        Faults faults;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Options m_options;
    long m_attachCalls = 0;
    long m_nextConnection = 1;
    long m_goodFrom = 0;
    std::set<long> m_broken;
    std::map<long, std::deque<Pending>> m_pending;
    std::map<long, std::deque<unsigned long>> m_xmlPending;
    std::set<int> m_sendFailed;
    long m_xmlReceives = 0;
    int m_receivesHeld = 0;
    int m_receivesToHold = 0;
    int m_receivesWaiting = 0;
    unsigned long m_heldReceiveFailure = 0;
    bool m_holdAttaches = false;
    bool m_attachHeld = false;
    long m_attachedNow = 0;
    int m_heldId = -1;
    bool m_receiveHeld = false;
    unsigned long m_heldFailure = 0;
    std::deque<Pending> m_carried;
    int m_outstanding = 0;
    int m_unanswered = 0;
    int m_aborts = 0;
    std::vector<std::string> m_order;
};

}  // namespace kxshared
