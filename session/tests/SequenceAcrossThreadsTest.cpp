// The session's own state when threads share it: every request carries a sequence number of its own and
// gets its own answer, and the last error is read as the pair one exchange left. And the sequence number
// past the largest signed 32-bit value.

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/KxServiceEndpoint.h"
#include "session/KXMMExchange.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMXml.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

// The test's way to the counter: starting it near the top instead of spending 2^31 requests.
struct MLMMessageInstanceTestAccess {
    static void setNextSequence(MLMMessageInstance& session, uint32_t next) { session.m_sequence = next; }
};

namespace {

constexpr unsigned long kThreadedXmlReqTag = 0x0a000044;
constexpr unsigned long kThreadedXmlReplyTag = 0x0a000045;
constexpr XmlField kThreadedXmlId{kThreadedXmlReqTag, 2, 2, 0x4401};
constexpr XmlField kThreadedXmlEcho{kThreadedXmlReplyTag, 1, 1, 0x4501};

struct ThreadedXmlRequest : CNMessageBase {
    ThreadedXmlRequest() : CNMessageBase(10, 0x44) {}
};

// How the service answers an XDR request: every third id is refused with a code and a text of its own,
// and now and then no answer comes in time. XML requests are always answered.
int refusalCode(int id) { return id % 3 == 0 ? 1000 + id % 97 : 0; }
std::string refusalText(int code) { return "refused " + std::to_string(code); }
bool timesOut(int id) { return id % 101 == 0; }
// The text kept with each code these exchanges can leave.
std::string textOf(int code) {
    return code == 0 ? std::string() : code == MM_ERR_TIMEOUT ? MM_ERR_TIMEOUT_TEXT : refusalText(code);
}

// A service that answers the requests of each connection in the order they came, whatever thread sent
// them, and keeps the sequence number of every request it received. The session lock keeps a request
// and its answer together on the one connection; a mutex keeps this service's own records.
class ThreadedService : public KxServiceEndpoint {
public:
    ThreadedService() { KxRegisterService("VazerUvadavi", this); }
    ~ThreadedService() override { KxUnregisterService("VazerUvadavi", this); }

    long attach(const std::string&, const std::string&, const std::string&, KxTransportError&) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_nextConnection++;
    }
    // Now and then the service drops a connection after answering on it: the session's next send
    // attaches anew.
    bool connectionGood(long connection) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        return connection > m_droppedUpTo;
    }
    int sendXdr(long connection, unsigned long type, const char* record, unsigned long size,
                KxTransportError& err) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (type != T_REQ || size != sizeof(TestReq)) {
            return refuse(err);
        }
        TestReq request;
        std::memcpy(static_cast<void*>(&request), record, sizeof(request));
        m_sequences.push_back(request.hdr.sequenceNumber);
        m_pending[connection].push_back({false, request.id});
        return 0;
    }
    int receiveXdr(long connection, unsigned long* type, char* record, unsigned long size,
                   kxsHostProtocolHeader* header, int, bool& timedOut, KxTransportError& err) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        Pending p;
        if (size != sizeof(TestResp) || !takePending(connection, false, p)) {
            return refuse(err);
        }
        if (timesOut(p.id)) {
            timedOut = true;  // the request is given up
            return 0;
        }
        writeTestAnswer(record, p.id, refusalCode(p.id), refusalText(refusalCode(p.id)));
        if (p.id % 50 == 0) {
            m_droppedUpTo = connection;
        }
        *type = T_RESP;
        header->words[2] = MM_SUBSYSTEM_ID;
        ++m_outstanding;
        return 0;
    }
    int sendXml(long connection, const CNMessageBase& message, KxTransportError& err) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        CNMessageBase copy(message);
        CNMessageBase* head = copy.getObjectAccessor(false, false, VazerUvadavi::XML_REQUEST_HDR_INDEX,
                                                     VazerUvadavi::XML_REQUEST_HDR_FIELD_TAG, kThreadedXmlReqTag,
                                                     VazerUvadavi::XML_REQUEST_HDR_FIELD_ID, 10, 0x29);
        if (message.getTagID() != kThreadedXmlReqTag || head == nullptr) {
            return refuse(err);
        }
        m_sequences.push_back(readInt64(*head, VazerUvadavi::XMLHDR_SEQUENCE));
        m_pending[connection].push_back({true, static_cast<int>(readInt64(message, kThreadedXmlId))});
        return 0;
    }
    int receiveXml(long connection, unsigned long* type, CNMessageBase*& reply, int, bool&,
                   KxTransportError& err) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        Pending p;
        if (!takePending(connection, true, p)) {
            return refuse(err);
        }
        reply = new CNMessageBase(10, 0x45);
        writeInt64(*reply, kThreadedXmlEcho, p.id);
        *type = kThreadedXmlReplyTag;
        return 0;
    }
    void freeReceived(unsigned long, char* record, unsigned long) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        freeTestAnswer(record);
        --m_outstanding;
    }
    void disconnect(long) override {}
    void abort(long) override {}

    // Read once the threads are done.
    const std::vector<long long>& sequences() const { return m_sequences; }
    int outstanding() const { return m_outstanding; }
    long attaches() const { return m_nextConnection - 1; }
    int misfits() const { return m_misfits; }

private:
    struct Pending {
        bool xml = false;
        int id = 0;
    };
    bool takePending(long connection, bool xml, Pending& out) {
        std::deque<Pending>& queue = m_pending[connection];
        if (queue.empty() || queue.front().xml != xml) {
            return false;
        }
        out = queue.front();
        queue.pop_front();
        return true;
    }
    // A request or receive this service cannot serve: a transport error that is not retried. Called
    // with the mutex held.
    int refuse(KxTransportError& err) {
        ++m_misfits;
        err.code = 129;
        err.text = "not served";
        return -1;
    }

    std::mutex m_mutex;
    long m_nextConnection = 1;
    long m_droppedUpTo = 0;
    std::map<long, std::deque<Pending>> m_pending;
    std::vector<long long> m_sequences;
    int m_outstanding = 0;
    int m_misfits = 0;
};

// What one thread saw.
struct ThreadOutcome {
    int exchanges = 0;
    int answered = 0;   // the answer carried this request's id, or none came in time for one that times out
    int tornPairs = 0;  // a last error whose text is not its code's
};

class SharedSession : public KxTest {
protected:
    // Three operations of one API object on the shared session, chosen by the id: one that takes the
    // lock only around its exchange (stamped before, checked after), one whose caller holds the lock for
    // the whole of it, and an XML one that takes the lock around its exchange. Each answers the id the
    // service echoed, or -1. The XDR ones log their failures, as operations do.
    static int answerOf(KXMMbase& api, KXMMExchange<TestReq, TestResp>& ex, int id) {
        int value = -1;
        if (ex.runCopyingFirst([&] { value = ex.resp.value; }) != 0) {  // a refused answer is an answer too
            api.getEvent()->DebugLvl("Threaded::exchange", 0,
                                     ex.answered() ? "id [%d] refused" : "no answer for id [%d]", id);
        }
        return value;
    }
    static int lockedOnlyAroundTheExchange(KXMMbase& api, int id) {
        KXMMExchange ex(api, T_REQ, T_RESP, kLocked);
        ex.req.id = id;
        return answerOf(api, ex, id);
    }
    static int lockedThroughout(KXMMbase& api, int id) {
        KXMMSessionLock lock(api);
        KXMMExchange ex(api, T_REQ, T_RESP);
        ex.req.id = id;
        return answerOf(api, ex, id);
    }
    static int xmlLockedAroundTheExchange(KXMMbase& api, int id) {
        KXMMXmlRequest<ThreadedXmlRequest> request(api, kThreadedXmlReqTag);
        if (!request.build([&] { writeInt64(request, kThreadedXmlId, id); })) {
            return -1;
        }
        KXMMXmlExchange ex(api, request, kThreadedXmlReplyTag, kLocked);
        return ex.run() == 0 ? readInt32(ex.reply(), kThreadedXmlEcho) : -1;
    }

    static void work(MLMMessageInstance* session, int thread, int count, ThreadOutcome& out) {
        KXMMbase api(session);
        for (int i = 0; i < count; ++i) {
            const int id = thread * count + i + 1;
            int answer = -1;
            switch (i % 3) {
                case 0:
                    answer = lockedOnlyAroundTheExchange(api, id);
                    break;
                case 1:
                    answer = lockedThroughout(api, id);
                    break;
                default:
                    answer = xmlLockedAroundTheExchange(api, id);
                    break;
            }
            ++out.exchanges;
            const bool xml = i % 3 == 2;
            out.answered += answer == (timesOut(id) && !xml ? -1 : id) ? 1 : 0;
            // Another thread's exchange may have replaced this one's error, but never half of it.
            std::string text;
            const int code = lastError(api, &text);
            out.tornPairs += text != textOf(code) ? 1 : 0;
        }
    }
};

TEST_F(SharedSession, EveryRequestHasItsOwnSequenceNumberAndItsOwnAnswer) {
    ThreadedService service;
    KXMMbase owner(KXMMPlatform::Client);
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 750;
    std::vector<ThreadOutcome> outcomes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(work, session, t, kPerThread, std::ref(outcomes[static_cast<size_t>(t)]));
    }
    for (std::thread& t : threads) {
        t.join();
    }

    constexpr int kTotal = kThreads * kPerThread;
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        const ThreadOutcome& o = outcomes[static_cast<size_t>(t)];
        EXPECT_EQ(o.exchanges, kPerThread);
        EXPECT_EQ(o.answered, kPerThread) << "every request got its own answer";
        EXPECT_EQ(o.tornPairs, 0) << "a code read with another exchange's text";
    }
    EXPECT_EQ(service.misfits(), 0);
    EXPECT_EQ(service.outstanding(), 0) << "every received record released once";
    EXPECT_GT(service.attaches(), 1) << "the session attached anew after a dropped connection";
    ASSERT_EQ(service.sequences().size(), static_cast<size_t>(kTotal));
    const std::set<long long> distinct(service.sequences().begin(), service.sequences().end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kTotal)) << "a sequence number sent twice";
    EXPECT_EQ(*distinct.begin(), 0);
    EXPECT_EQ(*distinct.rbegin(), kTotal - 1) << "the numbers taken are the numbers sent";
    EXPECT_FALSE(session->isSessionLocked());

    // Each XDR failure logged its one line and each time-out raised its event, whichever thread it was on.
    int refused = 0;
    int timedOut = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            const int id = t * kPerThread + i + 1;
            if (i % 3 != 2) {
                timedOut += timesOut(id) ? 1 : 0;
                refused += !timesOut(id) && refusalCode(id) != 0 ? 1 : 0;
            }
        }
    }
    int refusedLines = 0;
    int failedLines = 0;
    for (const KxLogLine& line : loggedBy("Threaded::exchange")) {
        refusedLines += line.text.find("refused") != std::string::npos ? 1 : 0;
        failedLines += line.text.find("no answer") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(refusedLines, refused);
    EXPECT_EQ(failedLines, timedOut);
    ASSERT_GT(timedOut, 0);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_RESPONSE), timedOut);
    for (const KxRaisedEvent& e : KxEventCapture::events()) {
        EXPECT_EQ(e.arguments, std::vector<std::string>{"cs01.example"}) << "each event with its own argument";
    }
}

TEST_F(SharedSession, HeadersStampedOnManyThreadsAtOnceTakeDistinctNumbers) {
    // No lock and no exchange: the threads stamp XDR and XML headers at once, each number once.
    MLMMessageInstance session;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    std::vector<std::vector<long long>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&session, &out = taken[static_cast<size_t>(t)]] {
            for (int i = 0; i < kPerThread; ++i) {
                if (i % 8 == 0) {
                    VazerUvadavi::MMXMLRequestHdr xml;
                    session.FillRequestHeader(xml);
                    out.push_back(readInt64(xml, VazerUvadavi::XMLHDR_SEQUENCE));
                } else {
                    MMSRequestHdr xdr;
                    session.FillRequestHeader(&xdr);
                    out.push_back(xdr.sequenceNumber);
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::set<long long> distinct;
    for (const std::vector<long long>& numbers : taken) {
        distinct.insert(numbers.begin(), numbers.end());
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kPerThread)) << "a number taken twice";
    EXPECT_EQ(*distinct.rbegin(), kThreads * kPerThread - 1);
}

TEST_F(SharedSession, TheSequenceNumberWrapsPastTheLargestSignedValue) {
    // XDR and XML stamps take turns on the one counter; each carries the counter before its increment,
    // as the header's signed 32-bit field holds it (widened with its sign in the XML header).
    struct Case {
        uint32_t next;
        long long stamped[3];
    };
    const Case cases[] = {
        {0x7ffffffe, {2147483646, 2147483647, -2147483648LL}},
        {0x7fffffff, {2147483647, -2147483648LL, -2147483647}},
        {0xffffffff, {-1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        MLMMessageInstance session;
        MLMMessageInstanceTestAccess::setNextSequence(session, c.next);
        MMSRequestHdr first;
        session.FillRequestHeader(&first);
        VazerUvadavi::MMXMLRequestHdr second;
        session.FillRequestHeader(second);
        MMSRequestHdr third;
        session.FillRequestHeader(&third);
        EXPECT_EQ(first.sequenceNumber, c.stamped[0]);
        EXPECT_EQ(readInt64(second, VazerUvadavi::XMLHDR_SEQUENCE), c.stamped[1]);
        EXPECT_EQ(third.sequenceNumber, c.stamped[2]);
    }
}

}  // namespace
