// One throwing allocation failed, in turn each of them, while an operation runs through the session and
// the platform stand-ins: the attach (address and transport), the registry reads, the log lines, the
// events and the XML request header. No exception leaves; the operation ends with 0 or -1, the lock free
// and every received record released; a line or an event that could not be kept is dropped whole; a
// success hands out what an unfailed run does; a request that could not be built whole is never sent.

#include <set>
#include <string>

#include "session/KXMMExchange.h"
#include "session/KXMMXml.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

constexpr unsigned long kHeaderTag = 0x0a000039;
const char* const kLongHost = "central-server-with-a-long-name.example";

// A request of the test's own XML class, as the library's requests are built.
class SessionXmlRequest : public CNMessageBase {
public:
    SessionXmlRequest() : CNMessageBase(10, 0x40) {}
};

// What a run handed out.
struct Seen {
    int value = 0;
    long long replyValue = 0;
};

struct Row {
    const char* name;
    kxcall::Callable<void(kxsim::SimService&)> fault;  // scripted before the run (the service's work is not counted)
    kxcall::Callable<int(KXMMbase&, Seen&)> run;
    int unfailedCode;  // the last error of a run that meets no failure (its result is 0 when this is 0)
    kxcall::Callable<void(KXMMbase&, int result, const Seen&, size_t sentBefore)> check;  // after each run
    bool mustAbsorb;             // some failure is absorbed: a dropped line or event, the run unchanged
    std::set<int> failureCodes;  // the last errors of the runs that a failure ended otherwise, each seen
};

class SessionAllocation : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        // Names long enough that every text made of them is allocated.
        kxProfile().focus = std::string(40, 'f');
        kxProfile().hubrinHostName = kLongHost;
        setRegistry("nMMKXSessRecvTimeout", 900);
        setRegistry("nMMKXSessRecvNoRetry", 0);
        sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder&) { r.value = 7; });
        sim->answerXml(kXmlReqTag, [](const CNMessageBase&) -> CNMessageBase* {
            auto* reply = new CNMessageBase(10, 0x41);
            reply->setint64(1, 1, 77, kXmlReplyTag, 0x100);
            return reply;
        });
    }
};

int xdrExchange(KXMMbase& api, Seen& seen) {
    KXMMExchange ex(api, T_REQ, T_RESP, kLocked);
    ex.req.id = 3;
    return ex.runCopyingFirst([&] { seen.value = ex.resp.value; });
}

TEST_F(SessionAllocation, NoExceptionLeavesAndWhatFailsIsTheOperationsFailure) {
    const auto xdrCheck = [this](KXMMbase& api, int result, const Seen& seen, size_t) {
        if (result == 0) {
            EXPECT_EQ(seen.value, 7);
        } else {
            // The attach or a send that cannot be made fails as the transport does.
            EXPECT_GE(lastError(api), MM_ERR_SEND);
            EXPECT_LE(lastError(api), MM_ERR_WRONG_REPLY);
        }
    };
    const Row rows[] = {
        // The attach: its address (Init) or the transport's attach cannot be made.
        {"exchange that attaches first", [](kxsim::SimService&) {}, xdrExchange, 0, xdrCheck, false, {MM_ERR_SEND}},
        // The failure's log lines and transport texts are dropped; the re-creation's attach fails as the
        // receive.
        {"receive error, re-created and received again",
         [](kxsim::SimService& s) { s.failReceive(130); },
         xdrExchange,
         0,
         xdrCheck,
         true,
         {MM_ERR_SEND, MM_ERR_RECEIVE}},
        // The event's argument or the event itself cannot be kept: the event is dropped whole.
        {"receive time-out raising the no-response event",
         [](kxsim::SimService& s) { s.timeoutReceive(); },
         xdrExchange,
         MM_ERR_TIMEOUT,
         [](KXMMbase&, int result, const Seen&, size_t) {
             EXPECT_EQ(result, -1);
             EXPECT_LE(KxEventCapture::count(MM_EVENT_NO_RESPONSE), 1);
             for (const KxRaisedEvent& e : KxEventCapture::events()) {
                 if (e.id == MM_EVENT_NO_RESPONSE) {
                     ASSERT_EQ(e.arguments.size(), 1u) << "an event is raised whole or not at all";
                     EXPECT_EQ(e.arguments[0], kLongHost);
                 }
             }
         },
         true,
         {MM_ERR_SEND}},
        // A field or the request header (its texts, or the header object) cannot be stored: refused with
        // 105, unsent.
        {"XML exchange with the request header",
         [](kxsim::SimService&) {},
         [](KXMMbase& api, Seen& seen) {
             KXMMXmlRequest<SessionXmlRequest> request(api, kXmlReqTag);
             if (!request.build([&] { request.setstring(2, 2, std::string(40, 'r'), kXmlReqTag, 0x200); })) {
                 return -1;
             }
             KXMMXmlReply reply;
             const int result = xmlExchange(api, request, reply, kXmlReplyTag, SessionLock::Take);
             seen.replyValue = reply.msg ? reply.msg->getint64(1, kXmlReplyTag, 0x100) : 0;
             return result;
         },
         0,
         [this](KXMMbase& api, int result, const Seen& seen, size_t sentBefore) {
             if (result == 0) {
                 EXPECT_EQ(seen.replyValue, 77);
                 ASSERT_EQ(sim->requests().size(), sentBefore + 1);
                 CNMessageBase sent(*sim->last().xml);
                 const CNMessageBase* header =
                     sent.getObjectAccessor(false, false, 1, 1, kXmlReqTag, 0x659FC, 10, 0x29);
                 ASSERT_NE(header, nullptr);
                 EXPECT_EQ(header->getstring(3, 6, kHeaderTag, 0x314447), std::string(40, 'f'));
                 EXPECT_EQ(header->getstring(2, 2, kHeaderTag, 0x8695AC), "1.0");
                 EXPECT_EQ(header->getint64(1, kHeaderTag, 0x69FC4E), 0x0BADBA11);
                 EXPECT_EQ(sent.getstring(2, 2, kXmlReqTag, 0x200), std::string(40, 'r'));
             } else if (lastError(api) == MM_ERR_NO_MEMORY) {
                 EXPECT_EQ(sim->requests().size(), sentBefore) << "a request not built whole is not sent";
                 EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
             } else {
                 EXPECT_GE(lastError(api), MM_ERR_SEND);
                 EXPECT_LE(lastError(api), MM_ERR_WRONG_REPLY);
             }
         },
         false,
         {MM_ERR_NO_MEMORY, MM_ERR_SEND}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int unfailed = row.unfailedCode == 0 ? 0 : -1;
        int absorbed = 0;
        std::set<int> failureCodes;
        bool ended = false;
        for (int n = 1; n < 1000 && !ended; ++n) {
            SCOPED_TRACE(n);
            KXMMbase api(KXMMPlatform::Client);
            sim->failReceive(0, 0);
            sim->timeoutReceive(0);
            row.fault(*sim);
            KxEventCapture::clear();
            const size_t sentBefore = sim->requests().size();
            Seen seen;
            int result = 1;
            bool threw = false;
            kxsim::failThrowingAllocation(n);
            try {
                result = row.run(api, seen);
            } catch (...) {
                threw = true;
            }
            const bool met = !kxsim::allocationFailurePending();
            kxsim::clearAllocationFailure();
            ASSERT_FALSE(threw) << "an exception left the operation";
            EXPECT_TRUE(result == 0 || result == -1) << result;
            EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
            EXPECT_EQ(MDLock::heldCount(), 0);
            EXPECT_EQ(sim->outstanding(), 0);
            row.check(api, result, seen, sentBefore);
            const bool asUnfailed = result == unfailed && lastError(api) == row.unfailedCode;
            if (!met) {
                EXPECT_TRUE(asUnfailed);
                EXPECT_GT(n, 1) << "the operation allocates";
                ended = true;
            } else if (asUnfailed) {
                ++absorbed;
            } else {
                EXPECT_EQ(result, -1);
                failureCodes.insert(lastError(api));
            }
        }
        EXPECT_TRUE(ended);
        if (row.mustAbsorb) {
            EXPECT_GT(absorbed, 0) << "a failure in a log line or an event leaves the run as it was";
        }
        EXPECT_EQ(failureCodes, row.failureCodes);
    }
}

// A header stamped on its own that cannot be stored whole: nothing thrown, the session keeps 105 with the
// event, and no sequence number is spent: the header that is at last stamped carries the first.
TEST_F(SessionAllocation, AStandaloneHeaderThatCannotBeStoredSpendsNoNumber) {
    KXMMbase api(KXMMPlatform::Client);
    MLMMessageInstance& session = *api.getMLMMsgInstance();
    const auto sequence = [](const CNMessageBase& h) { return h.getint64(6, kHeaderTag, 0x842A80); };
    int refused = 0;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE(n);
        VazerUvadavi::MMXMLRequestHdr header;
        KxEventCapture::clear();
        session.setLastError(0, "");
        kxsim::failThrowingAllocation(n);
        session.FillRequestHeader(header);
        const bool met = !kxsim::allocationFailurePending();
        kxsim::clearAllocationFailure();
        if (!met) {
            EXPECT_EQ(lastError(api), 0);
            EXPECT_EQ(sequence(header), 0);
            EXPECT_EQ(header.getstring(3, 6, kHeaderTag, 0x314447), std::string(40, 'f'));
            break;
        }
        ++refused;
        EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    }
    EXPECT_GT(refused, 0);
    VazerUvadavi::MMXMLRequestHdr next;
    session.FillRequestHeader(next);
    EXPECT_EQ(sequence(next), 1);
}

}  // namespace
