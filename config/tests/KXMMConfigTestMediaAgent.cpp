// The messages of a media agent's own process.

#include <cstring>
#include <functional>
#include <string>

#include "config/KXMMConfig.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Checks which messages KXMMconfig sends, and which it withholds, when it runs in a media agent's
// process. The tests build a KXMMconfig for that platform, call an operation and read back the
// request that the simulated session `sim` recorded. Fields held by value are read from that
// record afterwards. Memory that a record merely points to belongs to the sender, so inspectors
// registered before the call copy such text into `texts` while the message is going out. Injected
// failures are likewise set up just ahead of the call meant to meet them. labelParams and
// expectLabelCopied are a pair: a value changed in one must change in the other.
class KXMMconfigMediaAgent : public KxTest {
protected:
    // Each test starts out as a media agent; SessionLockAndMessageKinds later moves to the central
    // server by itself.
    void SetUp() override {
        KxTest::SetUp();
        onMediaAgent();
    }
    // Captures the error text a reply head carries while the sender's copy is still alive.
    void captureReplyText(MMMessage<MMWrongMediaKXMAResp> type) {
        sim->inspect<MMWrongMediaKXMAResp>(type, [](const MMWrongMediaKXMAResp& q, kxsim::SimRequest& r) {
            // Building a std::string from a null pointer is undefined, so a missing text is
            // recorded as a marker instead.
            r.texts["error"] = q.head.errorText ? q.head.errorText : "<null>";
        });
    }

    // Fills the label with values that show up a wrong copy: texts too long for their target, and
    // numbers that differ from one another. The memset fills leave the last byte of each field
    // alone, so they count on a default-constructed OMLParams having a zero there.
    static OMLParams labelParams() {
        OMLParams p;
        std::strcpy(p.text5, "barcode-31");
        p.value7 = 7;
        std::memset(p.text8, 'e', sizeof(p.text8) - 1);
        std::strcpy(p.text9, "pool");
        std::strcpy(p.text10, "/mnt/lib1");
        std::memset(p.text6, 's', sizeof(p.text6) - 1);  // 35 characters for a 33-byte field
        // Needs 33 bits: passed through a 32-bit integer it would arrive as 0x23456789.
        p.value13 = 0x123456789LL;
        std::memset(p.text14, 'g', sizeof(p.text14) - 1);  // 255 characters for a 128-byte field
        p.volumeId = 736;
        p.value15 = 740;
        return p;
    }
    // Works in two steps: first the filled fields are compared one by one, then they are cleared
    // in a copy and whatever remains must be zero. A field newly added to the label and filled by
    // the sender fails the second step until it is handled here too.
    static void expectLabelCopied(const KXMAOMLParams& l) {
        EXPECT_STREQ(l.text5, "barcode-31");
        EXPECT_EQ(l.value7, 7);
        EXPECT_EQ(std::string(l.text8), std::string(255, 'e'));
        EXPECT_STREQ(l.text9, "pool");
        EXPECT_STREQ(l.text10, "/mnt/lib1");
        // 35 characters went in; the 33-byte field keeps 32 and the terminator.
        EXPECT_EQ(std::string(l.text6), std::string(32, 's'));
        EXPECT_EQ(l.value13, 0x123456789LL);
        EXPECT_EQ(std::string(l.text14), std::string(127, 'g'));
        EXPECT_EQ(l.volumeId, 736);
        EXPECT_EQ(l.value15, 740);
        // Nothing else of the label is filled.
        KXMAOMLParams rest = l;
        // Whole arrays are cleared, not just the text up to the terminator, so bytes behind a
        // short text such as "pool" cannot upset the final check.
        std::memset(rest.text5, 0, sizeof(rest.text5));
        std::memset(rest.text6, 0, sizeof(rest.text6));
        std::memset(rest.text8, 0, sizeof(rest.text8));
        std::memset(rest.text9, 0, sizeof(rest.text9));
        std::memset(rest.text10, 0, sizeof(rest.text10));
        std::memset(rest.text14, 0, sizeof(rest.text14));
        rest.value7 = rest.volumeId = rest.value15 = 0;
        rest.value13 = 0;
        EXPECT_TRUE(isEmpty(rest));
    }
    // Looks at raw bytes, padding included, so it holds only for a label that was zeroed as a
    // whole before any field was set.
    static bool isEmpty(const KXMAOMLParams& l) {
        const char* p = reinterpret_cast<const char*>(&l);
        for (size_t i = 0; i < sizeof(l); ++i) {
            if (p[i] != 0) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(KXMMconfigMediaAgent, ResyncSendsFlagsAndNames) {
    // The names lie in an array outside the record, which is why they are copied here under
    // "name0", "name1" and so on.
    sim->inspect<MMResyncReq>(MM_RESYNC_KXMA, [](const MMResyncReq& q, kxsim::SimRequest& r) {
        for (uint32_t i = 0; i < q.names.count; ++i) {
            r.texts["name" + std::to_string(i)] = std::string(q.names.items[i].name);
        }
    });
    KXMMconfig cfg(KXMMPlatform::MediaAgent);
    struct Case {
        bool flag;
        int bits;
        int flags;
    };
    // The flag travels as bit 0, combined with the caller's bits: true with 6 gives 6 | 1 = 7,
    // while false with 6 stays 6.
    for (Case c : {Case{true, 6, 7}, Case{false, 0, 0}, Case{true, 0, 1}, Case{false, 6, 6}}) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << ", bits " << c.bits);
        EXPECT_EQ(cfg.reSyncKXMA("ma1", {}, c.flag, c.bits), 0);
        MMResyncReq sent = sim->last().as<MMResyncReq>();
        EXPECT_EQ(sent.flags, c.flags);
        EXPECT_EQ(sent.names.count, 0u);
        // An empty list goes out as a null pointer with count 0, not as a pointer to an empty
        // array.
        EXPECT_EQ(sent.names.items, nullptr);
    }
    // The wrapper is built for one operation and hands back the result of the call it is given, so
    // the return value can still be asserted.
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMconfig::reSyncKXMA>, cfg, sim.get());
    ASSERT_EQ(asWorded([&] {
                  // Both the agent name and the middle list entry exceed their fields and are cut
                  // to 1023 characters. The short "vm3" after the long entry shows that the cut
                  // one does not spill into its neighbour.
                  return kxclaims::op<&KXMMconfig::reSyncKXMA>(
                      cfg, std::string(1500, 'n').c_str(), std::list<std::string>{"vm1", std::string(2000, 'v'), "vm3"},
                      false, 0);
              }),
              0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_RESYNC_KXMA);
    // Counts from the start of the test, so none of the five resyncs so far waited for an answer.
    EXPECT_EQ(sim->receives(), 0);
    MMResyncReq sent = r.as<MMResyncReq>();
    EXPECT_EQ(sent.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(std::string(sent.mediaAgentName), std::string(1023, 'n'));
    EXPECT_EQ(sent.names.count, 3u);
    EXPECT_EQ(sent.list1.count, 0u);
    EXPECT_EQ(sent.list2.items, nullptr);
    EXPECT_EQ(r.texts.at("name0"), "vm1");
    EXPECT_EQ(r.texts.at("name1"), std::string(1023, 'v'));
    EXPECT_EQ(r.texts.at("name2"), "vm3");
}

TEST_F(KXMMconfigMediaAgent, ResyncFailsWithoutNameOrMemory) {
    KXMMconfig cfg(KXMMPlatform::MediaAgent);
    EXPECT_EQ(kxclaims::op<&KXMMconfig::reSyncKXMA>(cfg, nullptr, std::list<std::string>{"vm1"}, true, 0), -1);
    EXPECT_EQ(cfg.getKXMAUpdates(nullptr), -1);
    // Armed only now, after the calls with a null name, so that the failure meets the copying of
    // the name list.
    kxsim::failArrayAllocation();
    EXPECT_EQ(cfg.reSyncKXMA("ma1", {"vm1"}, true, 0), -1);
    // The count spans the whole test: a null name returns -1 as well, but must not raise the
    // out-of-memory event.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_TRUE(sim->requests().empty());
}

// The four label replies: which of them copy the label and the second flag, by success flag and
// parameters given.
TEST_F(KXMMconfigMediaAgent, LabelRepliesCopyTheLabelWhereTheyShould) {
    KXMMconfig cfg(KXMMPlatform::MediaAgent);
    OMLParams params = labelParams();
    struct Case {
        const char* label;
        // Pairs an operation with an adapter, so that four functions with different parameter
        // lists can be called alike with a success flag and a label pointer.
        kxclaims::Called<int(bool, OMLParams*)> operation;
        unsigned long type;
        bool success;
        bool withParams;
        bool labelCopied;
        int secondFlag;  // -1: the record has none
    };
    // Only this adapter passes the pointer on as it is. The other three dereference it, so their
    // rows must have withParams set to true.
    auto oml = [&](bool ok, OMLParams* p, auto op) { return op(cfg, "tag", ok, 0, "", true, p); };
    auto read = [&](bool ok, OMLParams* p, auto op) { return op(cfg, "tag", ok, 0, "", true, *p); };
    auto wrong = [&](bool ok, OMLParams* p, auto op) { return op(cfg, "tag", ok, 0, "", *p); };
    auto blind = [&](bool ok, OMLParams* p, auto op) { return op(cfg, "tag", ok, 0, "", *p); };
    // omlOpResp copies the label whenever one is given, even on failure, and sends the second flag
    // regardless. The other three copy the label only on success. readOmlResp also drops the
    // second flag on failure: true is passed in, 0 is sent.
    const Case cases[] = {
        {"oml, params", {kxclaims::op<&KXMMconfig::omlOpResp>, oml}, MM_OML_OP_KXMA_RESP, false, true, true, 1},
        {"oml, no params", {kxclaims::op<&KXMMconfig::omlOpResp>, oml}, MM_OML_OP_KXMA_RESP, true, false, false, 1},
        {"read, success", {kxclaims::op<&KXMMconfig::readOmlResp>, read}, MM_READ_OML_KXMA_RESP, true, true, true, 1},
        {"read, failure", {kxclaims::op<&KXMMconfig::readOmlResp>, read}, MM_READ_OML_KXMA_RESP, false, true, false, 0},
        {"wrong media, success",
         {kxclaims::op<&KXMMconfig::wrongMediaResp>, wrong},
         MM_WRONG_MEDIA_KXMA_RESP,
         true,
         true,
         true,
         -1},
        {"wrong media, failure",
         {kxclaims::op<&KXMMconfig::wrongMediaResp>, wrong},
         MM_WRONG_MEDIA_KXMA_RESP,
         false,
         true,
         false,
         -1},
        {"blind library, success",
         {kxclaims::op<&KXMMconfig::wrongMediaInBlindLibResp>, blind},
         MM_WRONG_MEDIA_BLIND_LIB_KXMA_RESP,
         true,
         true,
         true,
         -1},
        {"blind library, failure",
         {kxclaims::op<&KXMMconfig::wrongMediaInBlindLibResp>, blind},
         MM_WRONG_MEDIA_BLIND_LIB_KXMA_RESP,
         false,
         true,
         false,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kxclaims::CallUnderWords asWorded(c.operation, cfg, sim.get());
        EXPECT_EQ(asWorded([&] { return c.operation(c.success, c.withParams ? &params : nullptr); }), 0);
        const kxsim::SimRequest& r = sim->last();
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(sim->receives(), 0);
        KXMAOMLParams label;
        MMKXMACommonResp head;
        // omlOpResp and readOmlResp share one record type; the two wrong-media replies use
        // another, without a second flag. The -1 in the table therefore also selects the type to
        // read the bytes as.
        if (c.secondFlag >= 0) {
            EXPECT_EQ(r.bytes.size(), sizeof(MMOmlOpKXMAResp));
            MMOmlOpKXMAResp sent = r.as<MMOmlOpKXMAResp>();
            EXPECT_EQ(sent.secondFlag, c.secondFlag);
            label = sent.label;
            head = sent.head;
        } else {
            EXPECT_EQ(r.bytes.size(), sizeof(MMWrongMediaKXMAResp));
            MMWrongMediaKXMAResp sent = r.as<MMWrongMediaKXMAResp>();
            label = sent.label;
            head = sent.head;
        }
        EXPECT_STREQ(head.requestTag, "tag");
        EXPECT_EQ(head.success, c.success ? 1 : 0);
        EXPECT_EQ(head.errorText, nullptr);  // an empty error text is not copied
        if (c.labelCopied) {
            expectLabelCopied(label);
        } else {
            EXPECT_TRUE(isEmpty(label));
        }
    }
}

// Caller texts that fill their fields without a terminator are read no further than their own field and
// cut to the label's field, terminated.
TEST_F(KXMMconfigMediaAgent, LabelTextsAreBoundedByBothFields) {
    KXMMconfig cfg(KXMMPlatform::MediaAgent);
    OMLParams params;
    // Leaves no zero byte anywhere in the caller's structure, so a copy that searched for a
    // terminator would run on into the next field. The cast to void* tells the compiler that
    // overwriting the object bytewise is intended.
    std::memset(static_cast<void*>(&params), 'x', sizeof(params));
    ASSERT_EQ(cfg.omlOpResp("tag", true, 0, nullptr, false, &params), 0);
    // A local copy, because the table below keeps pointers into its arrays.
    const KXMAOMLParams label = sim->last().as<MMOmlOpKXMAResp>().label;
    struct Case {
        const char* field;
        const char* text;
        size_t size;
        // Expected length: the shorter of the caller's field and the label's field less its
        // terminator. For text14, a 128-byte label field gives 127.
        size_t length;
    };
    const Case cases[] = {
        {"5", label.text5, sizeof(label.text5), 32},    {"6", label.text6, sizeof(label.text6), 32},
        {"8", label.text8, sizeof(label.text8), 255},   {"9", label.text9, sizeof(label.text9), 79},
        {"10", label.text10, sizeof(label.text10), 64}, {"14", label.text14, sizeof(label.text14), 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Bounded by the field size, so a missing terminator shows as a wrong length, 128 instead
        // of 127 for text14, rather than as a read past the field.
        EXPECT_EQ(strnlen(c.text, c.size), c.length);
        EXPECT_EQ(std::string(c.text, c.length), std::string(c.length, 'x'));
    }
}

TEST_F(KXMMconfigMediaAgent, ReplyHeadCarriesACopyOfTheErrorText) {
    captureReplyText(MM_WRONG_MEDIA_KXMA_RESP);
    KXMMconfig cfg(KXMMPlatform::MediaAgent);
    OMLParams params;
    std::string text = "drive not ready";
    // The tag is cut to 255 characters, whereas the error text is sent through a pointer and
    // arrives whole.
    ASSERT_EQ(cfg.wrongMediaResp(std::string(300, 't').c_str(), false, 1123, text.c_str(), params), 0);
    EXPECT_EQ(sim->last().texts.at("error"), text);
    MMWrongMediaKXMAResp sent = sim->last().as<MMWrongMediaKXMAResp>();
    EXPECT_EQ(std::string(sent.head.requestTag), std::string(255, 't'));
    EXPECT_EQ(sent.head.errorCode, 1123);
    // Compares addresses only. The sender's copy may be gone by now, so its content was checked
    // through the inspector's text above.
    EXPECT_NE(sent.head.errorText, text.c_str());

    // No tag: nothing sent.
    size_t count = sim->requests().size();
    EXPECT_EQ(cfg.wrongMediaResp(nullptr, true, 0, "x", params), -1);
    EXPECT_EQ(cfg.omlOpResp(nullptr, true, 0, "x", true, &params), -1);
    EXPECT_EQ(cfg.readOmlResp(nullptr, true, 0, "x", true, params), -1);
    EXPECT_EQ(cfg.wrongMediaInBlindLibResp(nullptr, true, 0, "x", params), -1);
    // The error text cannot be copied: nothing sent either.
    kxsim::failArrayAllocation();
    // The text must not be empty here: an empty one is not copied, so no allocation would take
    // place to fail.
    EXPECT_EQ(cfg.readOmlResp("tag", true, 0, "x", true, params), -1);
    EXPECT_EQ(sim->requests().size(), count);
    EXPECT_EQ(lastError(cfg), MM_ERR_NO_MEMORY);

    // A failed send is the reply's result.
    sim->failSend(129);
    EXPECT_EQ(cfg.omlOpResp("tag", true, 0, "x", false, nullptr), -1);
    // The caller sees the general send error, not the 129 given to the simulation.
    EXPECT_EQ(lastError(cfg), MM_ERR_SEND);
}

// What kind each message is, and that each goes out as its operation's words on the session lock say.
TEST_F(KXMMconfigMediaAgent, SessionLockAndMessageKinds) {
    KXMMconfig cfg(KXMMPlatform::MediaAgent);
    struct Case {
        // Each adapter fixes the arguments, so the loop can run all the operations as calls
        // without parameters.
        kxclaims::Called<int()> operation;
        unsigned long type;
        bool awaitsAnswer;
    };
    // The first four are exchanges that read one answer; the other five are one-way and return as
    // soon as the message is sent.
    const Case cases[] = {
        {{kxclaims::op<&KXMMconfig::connectKXMA>, [&](auto op) { return op(cfg, "ma1"); }}, MM_KXMA_CONNECT_REQ, true},
        {{kxclaims::op<&KXMMconfig::isKXMAAlive>, [&](auto op) { return op(cfg, 3); }}, MM_KXMA_ALIVE_REQ, true},
        {{kxclaims::op<&KXMMconfig::exitMLM>, [&](auto op) { return op(cfg); }}, MM_EXIT_REQ, true},
        {{kxclaims::op<&KXMMconfig::markMediaLogicallyExported>, [&](auto op) { return op(cfg, "BC1", 1, 2); }},
         MM_SET_LOGICALLY_EXPORTED_REQ,
         true},
        {{kxclaims::op<&KXMMconfig::getKXMAUpdates>, [&](auto op) { return op(cfg, "ma1"); }},
         MM_GET_KXMA_UPDATES,
         false},
        {{kxclaims::op<&KXMMconfig::isAlive>, [&](auto op) { return op(cfg); }}, MM_IS_ALIVE, false},
        {{kxclaims::op<&KXMMconfig::mediaAgentGoingDown>, [&](auto op) { return op(cfg, "ma1"); }},
         MM_MEDIA_AGENT_SHUTDOWN,
         false},
        {{kxclaims::op<&KXMMconfig::sendStandAloneMediaAlert>, [&](auto op) { return op(cfg, "insert media", 4); }},
         MM_STANDALONE_ALERT,
         false},
        {{kxclaims::op<&KXMMconfig::reSyncKXMA>,
          [&](auto op) { return op(cfg, "ma1", std::list<std::string>{}, false, 0); }},
         MM_RESYNC_KXMA,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The counters keep growing over the loop, so each row is judged by the difference it
        // makes.
        int receives = sim->receives();
        const size_t requests = sim->requests().size();
        kxclaims::CallUnderWords asWorded(c.operation, cfg, sim.get());
        EXPECT_EQ(asWorded(c.operation), 0);
        EXPECT_EQ(sim->requests().size(), requests + 1);
        EXPECT_EQ(sim->last().type, c.type);
        EXPECT_EQ(sim->receives() - receives, c.awaitsAnswer ? 1 : 0);
    }
    // Nothing of this is short-cut on the central server.
    onCentralServer();
    KXMMconfig central(KXMMPlatform::CentralServer);
    // Drops the requests of the loop, so the 2 expected below are exactly exitMLM and isAlive.
    sim->clearRecords();
    EXPECT_EQ(central.exitMLM(), 0);
    EXPECT_EQ(central.isAlive(), 0);
    EXPECT_EQ(sim->requests().size(), 2u);
}

TEST_F(KXMMconfigMediaAgent, RequestContents) {
    sim->inspect<MMKXMAConnectReq>(MM_KXMA_CONNECT_REQ, [](const MMKXMAConnectReq& q, kxsim::SimRequest& r) {
        r.texts["name"] = q.mediaAgentName ? q.mediaAgentName : "<null>";
    });
    // Kept in a variable because the inspector compares addresses: the same characters at another
    // address would be recorded as "no".
    const char* exportedText = "BC000123";
    sim->inspect<MMSetLogicallyExportedReq>(MM_SET_LOGICALLY_EXPORTED_REQ,
                                            [exportedText](const MMSetLogicallyExportedReq& q, kxsim::SimRequest& r) {
                                                r.texts["same"] = q.text == exportedText ? "yes" : "no";
                                            });
    KXMMconfig cfg(KXMMPlatform::MediaAgent);
    std::string name = "ma-host-1";
    ASSERT_EQ(cfg.connectKXMA(name.c_str()), 0);
    EXPECT_EQ(sim->last().texts.at("name"), name);
    // connectKXMA sends its own copy of the name, unlike markMediaLogicallyExported below, which
    // passes the caller's pointer through.
    EXPECT_NE(sim->last().as<MMKXMAConnectReq>().mediaAgentName, name.c_str());
    EXPECT_EQ(sim->last().as<MMKXMAConnectReq>().value, 0);

    ASSERT_EQ(cfg.isKXMAAlive(77), 0);
    EXPECT_EQ(sim->last().as<MMKXMAAliveReq>().value, 77);

    ASSERT_EQ(cfg.markMediaLogicallyExported(exportedText, 5, 6), 0);
    EXPECT_EQ(sim->last().texts.at("same"), "yes");  // the caller's text itself
    EXPECT_EQ(sim->last().as<MMSetLogicallyExportedReq>().value1, 5);
    EXPECT_EQ(sim->last().as<MMSetLogicallyExportedReq>().value2, 6);

    ASSERT_EQ(cfg.getKXMAUpdates(std::string(1100, 'u').c_str()), 0);
    MMGetKXMAUpdatesReq updates = sim->last().as<MMGetKXMAUpdatesReq>();
    EXPECT_EQ(updates.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(std::string(updates.mediaAgentName), std::string(1023, 'u'));

    ASSERT_EQ(cfg.isAlive(), 0);
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMIsAliveReq));
    EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
    // Holds only while isAlive directly follows getKXMAUpdates; a message with a header sent in
    // between could take the next number.
    EXPECT_EQ(sim->last().header().sequenceNumber, updates.hdr.sequenceNumber + 1);

    // Header-less records: the text comes first.
    ASSERT_EQ(cfg.mediaAgentGoingDown(std::string(1500, 'd').c_str()), 0);
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMMediaAgentShutDownReq));
    EXPECT_EQ(std::string(sim->last().as<MMMediaAgentShutDownReq>().mediaAgentName), std::string(1023, 'd'));
    ASSERT_EQ(cfg.sendStandAloneMediaAlert("insert BC7", 9), 0);
    MMStandAloneAlertReq alert = sim->last().as<MMStandAloneAlertReq>();
    EXPECT_STREQ(alert.text, "insert BC7");
    EXPECT_EQ(alert.value, 9);
}

TEST_F(KXMMconfigMediaAgent, MissingTextsSendNothing) {
    KXMMconfig cfg(KXMMPlatform::MediaAgent);
    EXPECT_EQ(cfg.connectKXMA(nullptr), -1);
    EXPECT_EQ(cfg.markMediaLogicallyExported(nullptr, 1, 1), -1);
    EXPECT_EQ(cfg.mediaAgentGoingDown(nullptr), -1);
    EXPECT_EQ(cfg.sendStandAloneMediaAlert(nullptr, 1), -1);
    // connectKXMA needs memory for its copy of the name, so even a valid name fails here before
    // anything is sent.
    kxsim::failArrayAllocation();
    EXPECT_EQ(cfg.connectKXMA("ma1"), -1);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(KXMMconfigMediaAgent, ExchangesReportTheServiceError) {
    KXMMconfig cfg(KXMMPlatform::MediaAgent);
    // Scripted before the call, since the exchange picks up its answer while it runs. Code and
    // text from the service reach the caller unchanged through GetLastError.
    sim->replyServiceError(301, "media agent unknown");
    EXPECT_EQ(cfg.exitMLM(), -1);
    int code = 0;
    char text[64];
    cfg.GetLastError(code, text, sizeof(text));
    EXPECT_EQ(code, 301);
    EXPECT_STREQ(text, "media agent unknown");

    sim->timeoutReceive();
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMconfig::isKXMAAlive>, cfg, sim.get());
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMconfig::isKXMAAlive>(cfg, 1); }), -1);
    // With no answer at all there is no service code to pass on, so the client reports its own
    // timeout error.
    EXPECT_EQ(lastError(cfg), MM_ERR_TIMEOUT);

    sim->replyBadVersion();
    EXPECT_EQ(cfg.connectKXMA("ma1"), -1);
    // The service may send a code without a text; the code must still come through.
    sim->replyServiceError(5, nullptr);
    EXPECT_EQ(cfg.markMediaLogicallyExported("BC", 0, 0), -1);
    EXPECT_EQ(lastError(cfg), 5);
}

}  // namespace
