// The simulated service's own promises: what it records and how it releases what it decoded.

#include "platform/CKxNetwork.h"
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

}  // namespace
