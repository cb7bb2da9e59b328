// The connection object when threads share a session: one thread's exchanges re-create it while others
// abort it, ask after it or read the last error. Run under the sanitizer builds: a use of an object that
// a re-creation deleted shows there.

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/KxServiceEndpoint.h"
#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

int refusedCodeOf(int id) { return id % 2 == 0 ? 1000 + id % 97 : 0; }
std::string refusedTextOf(int code) { return "refused " + std::to_string(code); }

// A service whose connections break once used: after each send (so that every exchange's send first
// attaches anew) or after each answer, with every second attach refused when asked. It answers each
// request with its id, every second one refused with a code and a text of its own.
class BreakingService : public KxServiceEndpoint {
public:
    enum class Break { AfterSend, AfterAnswer };
    BreakingService(Break when, bool refuseEverySecondAttach)
        : m_when(when), m_refuseAttaches(refuseEverySecondAttach) {
        KxRegisterService("VazerUvadavi", this);
    }
    ~BreakingService() override { KxUnregisterService("VazerUvadavi", this); }

    long attach(const std::string&, const std::string&, const std::string&, KxTransportError& err) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_refuseAttaches && ++m_attachCalls % 2 == 0) {
            err.code = 129;
            err.text = "attach refused";
            return 0;
        }
        return m_nextConnection++;
    }
    bool connectionGood(long connection) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_broken.count(connection) == 0;
    }
    int sendXdr(long connection, unsigned long, const char* record, unsigned long size,
                KxTransportError& err) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (size != sizeof(TestReq)) {
            err.code = 129;
            err.text = "not served";
            return -1;
        }
        TestReq request;
        std::memcpy(static_cast<void*>(&request), record, sizeof(request));
        m_pendingId = request.id;
        if (m_when == Break::AfterSend) {
            m_broken.insert(connection);
        }
        return 0;
    }
    int receiveXdr(long connection, unsigned long* type, char* record, unsigned long size,
                   kxsHostProtocolHeader* header, int, bool&, KxTransportError& err) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (size != sizeof(TestResp) || m_pendingId < 0) {
            err.code = 129;
            err.text = "nothing to answer";
            return -1;
        }
        writeTestAnswer(record, m_pendingId, refusedCodeOf(m_pendingId), refusedTextOf(refusedCodeOf(m_pendingId)));
        m_pendingId = -1;
        *type = T_RESP;
        header->words[2] = MM_SUBSYSTEM_ID;
        ++m_outstanding;
        if (m_when == Break::AfterAnswer) {
            m_broken.insert(connection);
        }
        return 0;
    }
    int sendXml(long, const CNMessageBase&, KxTransportError& err) override {
        err.code = 129;
        return -1;
    }
    int receiveXml(long, unsigned long*, CNMessageBase*&, int, bool&, KxTransportError& err) override {
        err.code = 129;
        return -1;
    }
    void freeReceived(unsigned long, char* record, unsigned long) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        freeTestAnswer(record);
        --m_outstanding;
    }
    void disconnect(long) override {}
    void abort(long) override {}

    // Read once the threads are done.
    int outstanding() const { return m_outstanding; }
    long attaches() const { return m_nextConnection - 1; }

private:
    std::mutex m_mutex;
    const Break m_when;
    const bool m_refuseAttaches;
    long m_attachCalls = 0;
    long m_nextConnection = 1;
    std::set<long> m_broken;
    int m_pendingId = -1;
    int m_outstanding = 0;
};

// One locked exchange of `id`, as an operation whose callers share the session runs it.
void exchangeLocked(KXMMbase& api, int id) {
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP, kLocked);
    ex.req.id = id;
    (void)ex.run();  // a refused answer, a failed re-creation: only the session's state is looked at
}

// Whether a last error is one that a single exchange of these leaves: the code with its own text.
bool isWhole(int code, const std::string& text) {
    switch (code) {
        case 0:
            return text.empty();
        case MM_ERR_SEND:
            return text == MM_ERR_SEND_TEXT || text == MM_ERR_RECONNECT_TEXT;
        case MM_ERR_RECEIVE:
            return text == MM_ERR_RECEIVE_TEXT || text == MM_ERR_RECONNECT_TEXT;
        default:
            return text == refusedTextOf(code);
    }
}

using ConnectionAcrossThreads = KxTest;

TEST_F(ConnectionAcrossThreads, AbortAndTheConnectionCheckMeetReCreationsCleanly) {
    BreakingService service(BreakingService::Break::AfterSend, false);
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    std::atomic<bool> done{false};
    std::thread exchanges([&] {
        KXMMbase api(session);
        for (int id = 1; id <= 2000; ++id) {
            exchangeLocked(api, id);
        }
        done = true;
    });
    int checks = 0;
    while (!done) {
        session->abort();
        (void)session->isConnectionGood();  // good or not: what matters is that the object is alive
        ++checks;
    }
    exchanges.join();
    EXPECT_GT(checks, 0);
    EXPECT_GT(service.attaches(), 1000) << "each exchange re-created the connection";
    EXPECT_EQ(service.outstanding(), 0) << "every received record released once";
}

TEST_F(ConnectionAcrossThreads, AFailedReCreationLeavesItsCodeWithItsOwnText) {
    // Two threads exchange over connections that break after each answer, every second re-attach
    // refused; a third reads the last error throughout. Each pair read is one exchange's.
    BreakingService service(BreakingService::Break::AfterAnswer, true);
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    std::atomic<int> running{2};
    auto work = [&](int first) {
        KXMMbase api(session);
        for (int id = first; id < first + 3000; ++id) {
            exchangeLocked(api, id);
        }
        --running;
    };
    std::thread one(work, 1);
    std::thread two(work, 100001);
    std::vector<std::string> torn;
    while (running > 0) {
        char text[2048];
        int code = 0;
        owner.GetLastError(code, text, sizeof(text));
        if (!isWhole(code, text) && torn.size() < 5) {
            torn.push_back(std::to_string(code) + " [" + text + "]");
        }
    }
    one.join();
    two.join();
    EXPECT_TRUE(torn.empty()) << "a code read with another exchange's text: " << torn.front();
    EXPECT_GT(service.attaches(), 100);
    EXPECT_EQ(service.outstanding(), 0) << "every received record released once";
    EXPECT_TRUE(
        KxLogCapture::contains("MLMMessageInstance::GetResponseFromKXMLM - failed to allocate new kxsession object."))
        << "re-creations failed";
}

}  // namespace
