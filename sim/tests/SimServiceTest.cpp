// The simulated service's own promises: what it records and how it releases what it decoded.

#include <string>
#include <vector>

#include "platform/CKxNetwork.h"
#include "platform/CNMessageBase.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

struct Entry {
    int32_t id;
    char* name;
};

struct Resp {
    MMSResponseHdr hdr;
    MMList<Entry> list;
    char* note;
};

class Sim : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        bool flag = false;
        ASSERT_FALSE(net.Attach_RemoteService("addr", "VazerUvadavi", "me", 300, flag).IsError());
        sim->answer<Resp>(0x20000001, [](Resp& r, kxsim::SimDecoder& d) {
            Entry* e = d.array(&r.list.items, 2);
            r.list.count = 2;
            d.text(&e[0].name, "zero");
            d.text(&e[1].name, "one");
            d.text(&r.note, "note");
        });
    }
    void receive(Resp& resp) {
        int32_t request[8] = {};
        kxsDatabuf_v2 in;
        in.setExternalBuffer(reinterpret_cast<char*>(request), sizeof(request));
        kxsDatabuf_v2 out;
        out.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(resp));
        bool flag = false;
        ASSERT_FALSE(net.SendXDRMessage(0x20000001, in, 0, 300, flag).IsError());
        unsigned long type = 0;
        kxsHostProtocolHeader header;
        ASSERT_FALSE(net.ReceiveXDRMessage(&type, out, &header, 0, 60, flag).IsError());
        EXPECT_EQ(type, 0x20000002u);
        EXPECT_EQ(header.subsystemId(), 0x20000000u);
    }
    void release(Resp& resp) {
        kxsDatabuf_v2 out;
        out.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(resp));
        net.FreeReceivedMessage(0x20000002, out);
    }
    CKxNetwork net;
};

TEST_F(Sim, ReleaseFreesWhatIsStillAttached) {
    Resp resp{};
    receive(resp);
    EXPECT_EQ(resp.hdr.magic, MMS2MAGIC);
    EXPECT_STREQ(resp.list.items[1].name, "one");
    EXPECT_EQ(sim->outstanding(), 1);
    release(resp);
    EXPECT_EQ(sim->outstanding(), 0);
    EXPECT_EQ(resp.list.items, nullptr);
    EXPECT_EQ(resp.note, nullptr);
}

TEST_F(Sim, WhatTheLibraryTookOverIsNotFreedAgain) {
    Resp resp{};
    receive(resp);
    Entry* taken = resp.list.items;
    resp.list.items = nullptr;  // the library keeps the list (and the names in it)
    release(resp);
    EXPECT_STREQ(taken[0].name, "zero") << "still valid after the release";
    delete[] taken[0].name;
    delete[] taken[1].name;
    delete[] taken;
}

TEST_F(Sim, NestedTextTakenOverIsSkipped) {
    Resp resp{};
    receive(resp);
    char* name = resp.list.items[0].name;
    resp.list.items[0].name = nullptr;
    release(resp);
    EXPECT_STREQ(name, "zero");
    delete[] name;
}

TEST_F(Sim, ReceiveWithNothingToAnswerTimesOut) {
    Resp resp{};
    kxsDatabuf_v2 out;
    out.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(resp));
    unsigned long type = 0;
    bool timedOut = false;
    ASSERT_FALSE(net.ReceiveXDRMessage(&type, out, nullptr, 0, 5, timedOut).IsError());
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(sim->receiveTimeouts(), std::vector<int>{5});
}

TEST_F(Sim, WrongResponseSizeIsReportedAsAScriptingProblem) {
    int32_t small[2] = {};
    kxsDatabuf_v2 in;
    in.setExternalBuffer(reinterpret_cast<char*>(small), sizeof(small));
    bool flag = false;
    net.SendXDRMessage(0x20000001, in, 0, 300, flag);
    unsigned long type = 0;
    net.ReceiveXDRMessage(&type, in, nullptr, 0, 5, flag);
    EXPECT_EQ(sim->problems().size(), 1u);
    net.FreeReceivedMessage(type, in);
    sim->clearProblems();
}

TEST_F(Sim, ServiceGoneMeansNotConnected) {
    sim.reset();
    EXPECT_FALSE(net.IsConnectionGood());
    bool flag = false;
    kxsDatabuf_v2 in;
    EXPECT_TRUE(net.SendXDRMessage(1, in, 0, 300, flag).IsError());
    sim = std::make_unique<kxsim::SimService>();
}

// A connection of its own, as each session has one: a request of a type whose answer names it.
class Connection {
public:
    explicit Connection(const char* client = "me") {
        bool flag = false;
        EXPECT_FALSE(m_net.Attach_RemoteService("addr", "VazerUvadavi", client, 300, flag).IsError());
    }
    // Sends a request of `type` with no fields; whether it went out.
    bool send(unsigned long type) {
        MMSRequestHdr request{};
        kxsDatabuf_v2 in;
        in.setExternalBuffer(reinterpret_cast<char*>(&request), sizeof(request));
        bool flag = false;
        return !m_net.SendXDRMessage(type, in, 0, 300, flag).IsError();
    }
    // The type of the answer received, released; 0 when the receive failed or timed out.
    unsigned long receive() {
        MMSResponseHdr answer{};
        kxsDatabuf_v2 out;
        out.setExternalBuffer(reinterpret_cast<char*>(&answer), sizeof(answer));
        unsigned long type = 0;
        bool timedOut = false;
        if (m_net.ReceiveXDRMessage(&type, out, nullptr, 0, 60, timedOut).IsError() || timedOut) {
            return 0;
        }
        m_net.FreeReceivedMessage(type, out);
        return type;
    }
    void disconnect() {
        bool flag = false;
        m_net.Disconnect(300, flag);
    }
    // The tag of the XML answer to a message of `tag`, deleted; 0 when none came.
    unsigned long exchangeXml(unsigned long tag) {
        CNMessageBase message(static_cast<int>(tag >> 24), static_cast<int>(tag & 0xffffff));
        bool flag = false;
        if (m_net.SendXMLMessage(message, 0, 300, flag).IsError()) {
            return 0;
        }
        unsigned long type = 0;
        CNMessageBase* reply = nullptr;
        bool timedOut = false;
        if (m_net.ReceiveXMLMessage(&type, reply, nullptr, 0, 60, timedOut).IsError() || reply == nullptr) {
            return 0;
        }
        const unsigned long answered = reply->getTagID();
        delete reply;
        return answered;
    }

private:
    CKxNetwork m_net;
};

// Clearing the records forgets what a test reads, not what the service still owes: a request sent before
// the clear is answered after it.
TEST_F(Sim, ClearingTheRecordsKeepsWhatIsUnanswered) {
    Connection connection;
    ASSERT_TRUE(connection.send(0x20000041));
    sim->clearRecords();
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(sim->count(0x20000041), 0u);
    EXPECT_EQ(connection.receive(), 0x20000042u);
}

// Of what it received the service keeps the last entries up to its bound (numbered from the first still),
// every count and last request of a type, and the requests not yet answered up to the same bound.
TEST_F(Sim, WhatIsKeptStaysWithinTheBound) {
    using Service = kxsim::SimService;
    struct Case {
        const char* name;
        size_t keep;  // 0: the default bound
        size_t sent;
        size_t kept;
    };
    const Case cases[] = {
        {"a bound of two", 2, 5, 2},
        {"the default bound", 0, Service::kKeptByDefault + 3, Service::kKeptByDefault},
        {"everything kept", Service::kKeepEverything, Service::kKeptByDefault + 3, Service::kKeptByDefault + 3},
    };
    constexpr unsigned long kTypes[2] = {0x20000051, 0x20000061};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim = std::make_unique<Service>();
        if (c.keep != 0) {
            sim->keepLast(c.keep);
        }
        Connection connection;
        for (size_t i = 0; i < c.sent; ++i) {
            ASSERT_TRUE(connection.send(kTypes[i % 2]));
        }
        const auto& requests = sim->requests();
        EXPECT_EQ(requests.size(), c.sent);
        EXPECT_EQ(requests.dropped(), c.sent - c.kept);
        EXPECT_EQ(static_cast<size_t>(std::distance(requests.begin(), requests.end())), c.kept);
        EXPECT_EQ(requests[c.sent - c.kept].type, kTypes[(c.sent - c.kept) % 2]);
        EXPECT_EQ(requests.back().type, kTypes[(c.sent - 1) % 2]);
        if (c.kept < c.sent) {
            EXPECT_THROW(requests[c.sent - c.kept - 1], std::out_of_range);
        }
        EXPECT_EQ(sim->count(kTypes[0]) + sim->count(kTypes[1]), c.sent);
        EXPECT_EQ(sim->lastOf(kTypes[c.sent % 2])->type, kTypes[c.sent % 2]);
        // The kept requests are answered, the latest first; the older ones were forgotten.
        bool inOrder = true;
        for (size_t i = 0; i < c.kept; ++i) {
            inOrder = inOrder && connection.receive() == kTypes[(c.sent - 1 - i) % 2] + 1;
        }
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(connection.receive(), 0u);
        EXPECT_EQ(sim->receiveTimeouts().size(), c.kept + 1);
        EXPECT_EQ(sim->receiveTimeouts().dropped(), c.kept < c.sent ? 1u : 0u);  // where the bound is `kept`
        // The last request of a type outlives the bound.
        for (size_t i = 0; i < c.kept; ++i) {
            ASSERT_TRUE(connection.send(0x20000071));
        }
        for (const unsigned long type : kTypes) {
            ASSERT_NE(sim->lastOf(type), nullptr);
            EXPECT_EQ(sim->lastOf(type)->type, type);
        }
    }
}

// Two sessions' receives fail before either re-creates its connection (the session lets the failed one
// go, attaches anew and receives again): each re-created connection gets its own session's answer.
TEST_F(Sim, AFailedReceiveIsAnsweredOnTheConnectionItsSessionRecreates) {
    struct Case {
        const char* name;
        bool firstRecreatesFirst;
    };
    const Case cases[] = {
        {"the first session to fail re-creates first", true},
        {"the second session to fail re-creates first", false},
    };
    constexpr unsigned long kTypeOf[2] = {0x20000011, 0x20000021};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection sessions[2];
        ASSERT_TRUE(sessions[0].send(kTypeOf[0]));
        ASSERT_TRUE(sessions[1].send(kTypeOf[1]));
        sim->failReceive(131, 2);
        EXPECT_EQ(sessions[0].receive(), 0u);
        EXPECT_EQ(sessions[1].receive(), 0u);
        for (const int s : c.firstRecreatesFirst ? std::vector<int>{0, 1} : std::vector<int>{1, 0}) {
            sessions[s].disconnect();
            Connection recreated;
            EXPECT_EQ(recreated.receive(), kTypeOf[s] + 1) << "session " << s;
        }
    }
}

// A scripted function may call the service again: script anew, clear the records, queue a tweak. The call
// it runs in finishes with the function that was called; what it scripted serves the calls after.
constexpr unsigned long kScriptedTag = 0x05000010;
constexpr MMMessage<MMSRequestHdr> kScriptedType{0x20000031};

TEST_F(Sim, ScriptedFunctionsCallingTheServiceAgain) {
    // Long enough to live on the heap: it goes with the function that holds it, once that is replaced.
    const std::string first(40, 'f');
    using Service = kxsim::SimService;
    struct Case {
        const char* name;
        kxcall::Callable<void(Service&)> script;
        kxcall::Callable<std::string(Connection&, Service&)> exchange;  // one, as what it was answered
        std::vector<std::string> answers;                            // of two exchanges in turn
    };
    auto xml = [](Connection& c, Service&) { return Service::hex(c.exchangeXml(kScriptedTag)); };
    auto xdr = [](Connection& c, Service&) { return c.send(kScriptedType) ? Service::hex(c.receive()) : "not sent"; };
    const Case cases[] = {
        {"an XML answer that scripts its tag anew",
         [first](Service& s) {
             s.answerXml(kScriptedTag, [&s, first](const CNMessageBase&) {
                 s.answerXml(kScriptedTag, [](const CNMessageBase&) { return new CNMessageBase(5, 0x99); });
                 return new CNMessageBase(5, static_cast<int>(first.size()));
             });
         },
         xml,
         {"5000028", "5000099"}},
        {"an XML answer that clears the records",
         [](Service& s) {
             s.answerXml(kScriptedTag, [&s](const CNMessageBase& request) {
                 s.clearRecords();
                 return new CNMessageBase(5, static_cast<int>(request.getTagID() & 0xffffff) + 1);
             });
         },
         xml,
         {"5000011", "5000011"}},
        {"an inspector that scripts itself anew",
         [first](Service& s) {
             s.inspect<MMSRequestHdr>(kScriptedType, [&s, first](const MMSRequestHdr&, kxsim::SimRequest& r) {
                 s.inspect<MMSRequestHdr>(
                     kScriptedType, [](const MMSRequestHdr&, kxsim::SimRequest& again) { again.texts["by"] = "2"; });
                 r.texts["by"] = std::to_string(first.size());
             });
         },
         [xdr](Connection& c, Service& s) {
             const std::string answered = xdr(c, s);
             return answered + " " + s.lastOf(kScriptedType)->texts.at("by");
         },
         {"20000032 40", "20000032 2"}},
        {"a tweak that queues a tweak",
         [](Service& s) {
             s.tweakNextReply([&s](kxsim::SimReply& r) {
                 s.replyWithType(0x20000077);
                 r.type = 0x20000055;
             });
         },
         xdr,
         {"20000055", "20000077"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim = std::make_unique<Service>();
        c.script(*sim);
        Connection connection;
        std::vector<std::string> answers;
        answers.push_back(c.exchange(connection, *sim));
        answers.push_back(c.exchange(connection, *sim));
        EXPECT_EQ(answers, c.answers);
    }
}

}  // namespace
