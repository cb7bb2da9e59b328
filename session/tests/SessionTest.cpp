// Attach, the XDR exchange, its retry rule and the checks of what comes back.

#include <pthread.h>

#include <cstring>
#include <string>

#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// Tests run exchanges against the simulated service `sim` and then compare three things: the
// result, the last error kept on the API object, and what `sim` recorded. Faults are armed on
// `sim` or in the profile before the call they should hit, so the order of arming and calling
// decides which step fails.
class Session : public KxTest {
protected:
    // One standard exchange on the object; returns its result.
    int exchange(KXMMbase& api, int id = 1) {
        // The exchange object ends with this call, while the last error stays on `api` for
        // lastCode() and lastText(). A test that must look at the reply builds its own
        // KXMMExchange instead.
        KXMMExchange ex(api, T_REQ, T_RESP);
        ex.req.id = id;
        return ex.run();
    }
    static int lastCode(KXMMbase& api) { return lastError(api); }
    // The code that lastError() returns is dropped here, so code and text come from two separate
    // reads. They belong together as long as no other exchange runs on `api` in between.
    static std::string lastText(KXMMbase& api) {
        std::string text;
        lastError(api, &text);
        return text;
    }
};

TEST_F(Session, NothingIsConnectedUntilTheFirstExchange) {
    KXMMbase api(KXMMPlatform::Client);
    // Building the API object creates the message instance but no session, so the pointer below is
    // still null and the first exchange has to do the attach.
    EXPECT_TRUE(sim->attaches().empty());
    EXPECT_EQ(api.getMLMMsgInstance()->getSessionPtr(), nullptr);
    ASSERT_EQ(exchange(api), 0);
    ASSERT_EQ(sim->attaches().size(), 1u);
    const kxsim::SimAttach& a = sim->attaches()[0];
    EXPECT_EQ(a.service, "VazerUvadavi");
    // For a client the address is four fields joined by '*', and the first is the bare host that
    // copyServerHost() gives back below. A media agent with an explicit host attaches to that name
    // as it stands.
    EXPECT_EQ(a.address, "cs01.example*cs01*8400*8042");
    EXPECT_EQ(a.client, "client01.example");
    char host[256];
    api.getMLMMsgInstance()->copyServerHost(host, sizeof(host));
    EXPECT_STREQ(host, "cs01.example");
    ASSERT_EQ(exchange(api), 0);
    EXPECT_EQ(sim->attaches().size(), 1u) << "a good connection is reused";
}

TEST_F(Session, RequestHeaderIsStamped) {
    KXMMbase api(KXMMPlatform::Client);
    api.setTimeoutVal(45);
    ASSERT_EQ(exchange(api, 9), 0);
    ASSERT_EQ(exchange(api, 10), 0);
    ASSERT_EQ(sim->requests().size(), 2u);
    TestReq first = sim->requests()[0].as<TestReq>();
    TestReq second = sim->requests()[1].as<TestReq>();
    EXPECT_EQ(first.hdr.magic, 0x0BADBA11u);
    EXPECT_STREQ(first.hdr.version, "1.0");
    EXPECT_EQ(first.hdr.focus, api.getMLMMsgInstance()->getFocus());
    EXPECT_STREQ(api.getMLMMsgInstance()->getFocus(), "Instance001");
    EXPECT_EQ(first.hdr.processId, static_cast<int32_t>(getpid()));
    // The header field has 32 bits, so the test narrows pthread_self() the same way:
    // 0x7f1234567700 would become 0x34567700. The match also needs the exchange to run on the
    // calling thread.
    EXPECT_EQ(first.hdr.threadId, static_cast<int32_t>(static_cast<uint64_t>(pthread_self())));
    EXPECT_EQ(first.hdr.timeout, 45);
    // The first exchange on a new object is stamped 0 and the next one 1, which is why both run on
    // the same `api`.
    EXPECT_EQ(first.hdr.sequenceNumber, 0);
    EXPECT_EQ(second.hdr.sequenceNumber, 1);
    EXPECT_EQ(first.id, 9);
    EXPECT_EQ(sim->requests()[0].type, T_REQ);
}

TEST_F(Session, UnsetTimeoutIsStampedAsMinusOne) {
    KXMMbase api(KXMMPlatform::Client);
    ASSERT_EQ(exchange(api), 0);
    EXPECT_EQ(sim->last().header().timeout, -1);
}

TEST_F(Session, MachineRolesAttachAccordingToTheirType) {
    // Central server: client name from the central server's client name; host argument ignored.
    kxProfile().platformType = KXMMPlatform::CentralServer;
    // The profile's role is set before Init(), because Init() refuses a type that does not fit the
    // machine. Asking for type 1 while the profile says client fails in a later test.
    MLMMessageInstance cs;
    ASSERT_EQ(cs.Init(1, "ignored.example"), 0);
    EXPECT_EQ(sim->attaches().back().address, "cs01.example*cs01*8400*8042");
    EXPECT_EQ(sim->attaches().back().client, "cs01");
    EXPECT_EQ(cs.getPlatformType(), 1);

    // Media agent with an explicit host: that host, not mangled.
    kxProfile().platformType = KXMMPlatform::MediaAgent;
    MLMMessageInstance ma;
    ASSERT_EQ(ma.Init(2, "other-cs.example"), 0);
    EXPECT_EQ(sim->attaches().back().address, "other-cs.example");
    char host[256];
    ma.copyServerHost(host, sizeof(host));
    EXPECT_STREQ(host, "other-cs.example");

    // Init() picks the machine's own type.
    MLMMessageInstance own;
    // The profile still says media agent from the step above, so Init() without arguments ends up
    // as type 2.
    ASSERT_EQ(own.Init(), 0);
    EXPECT_EQ(own.getPlatformType(), 2);
}

TEST_F(Session, InvalidPlatformTypesAreRefused) {
    for (int type : {0, 3, 8}) {
        // Without this, the line logged for type 0 would also satisfy the check for types 3 and 8.
        KxLogCapture::clear();
        MLMMessageInstance s;
        EXPECT_EQ(s.Init(type, nullptr), -1) << type;
        EXPECT_TRUE(KxLogCapture::contains("KXMMbase: Invalid platform type")) << type;
    }
    EXPECT_TRUE(sim->attaches().empty());

    // An API object of type 3 is built normally; its first exchange fails with 651.
    KXMMbase api(3);
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastCode(api), 651);
}

TEST_F(Session, MediaAgentOnAnotherRoleOrWithoutServerHostIsRefused) {
    MLMMessageInstance s;
    EXPECT_EQ(s.Init(2, nullptr), -1);  // the profile is a client
    EXPECT_TRUE(KxLogCapture::contains("KXPI_PT_MA is an invalid platform for focus Instance001"));

    // Switching the role lets the second Init() pass the check that stopped the first one, so it
    // gets as far as the host lookup. The name is cleared after the switch, so the switch cannot
    // fill it in again. A refused Init() leaves `s` usable for another try.
    onMediaAgent();
    kxProfile().hubrinHostName.clear();
    EXPECT_EQ(s.Init(2, nullptr), -1);
    EXPECT_TRUE(KxLogCapture::contains("getHubrinHostName() failed"));
    EXPECT_TRUE(sim->attaches().empty());
}

TEST_F(Session, ClientAndCentralServerWithoutTheirRoleOrServerHostAreRefused) {
    struct Case {
        const char* name;
        int machine;  // the profile's role
        int type;     // the type asked for
        bool serverHostKnown;
    };
    const Case cases[] = {
        {"central server asked on a client", 4, 1, true},
        {"client without a server host", 4, 4, false},
        {"central server without a server host", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the host name cleared by the previous case, so a row depends on nothing but its
        // own fields.
        kxResetProfile();
        kxProfile().platformType = c.machine;
        if (!c.serverHostKnown) {
            kxProfile().hubrinHostName.clear();
        }
        KxLogCapture::clear();
        MLMMessageInstance s;
        EXPECT_EQ(s.Init(c.type, nullptr), -1);
        EXPECT_EQ(s.getSessionPtr(), nullptr);
        // Unlike the media agent refusals above, these leave no log line. The check covers the
        // whole capture, so the capture is emptied just before Init().
        EXPECT_TRUE(KxLogCapture::lines().empty()) << "refused without a line";
    }
    EXPECT_TRUE(sim->attaches().empty());
}

TEST_F(Session, NamesThatDoNotFitAreRefusedNeverCut) {
    // One character more than the longest name accepted: 255 characters and a terminator fill 256
    // bytes, and 256 characters leave no room for the terminator.
    const std::string longName(256, 'h');
    onMediaAgent();
    MLMMessageInstance s;
    EXPECT_EQ(s.Init(2, longName.c_str()), -1);
    EXPECT_EQ(s.Init(2, std::string(255, 'h').c_str()), 0) << "255 characters fit the field";

    // Drops the media agent role and the other changes, so the long server name is the one reason
    // left for a refusal. The reset before the machine name check does the same.
    kxResetProfile();
    kxProfile().hubrinHostName = longName;
    MLMMessageInstance c;
    EXPECT_EQ(c.Init(4, nullptr), -1);

    kxResetProfile();
    kxProfile().machineName = longName;
    MLMMessageInstance m;
    EXPECT_EQ(m.Init(4, nullptr), -1);
    // The single attach belongs to the 255-character host. The three refused names were stopped
    // before reaching the transport.
    EXPECT_EQ(sim->attaches().size(), 1u);
    for (const KxLogLine& l : KxLogCapture::lines()) {
        EXPECT_EQ(l.text.find(longName), std::string::npos) << "the whole name is not logged";
    }
}

TEST_F(Session, RefusedAttachLeavesTheSessionUnattachedAndTheNextExchangeReattaches) {
    KXMMbase api(KXMMPlatform::Client);
    MLMMessageInstance& s = *api.getMLMMsgInstance();
    sim->refuseAttach();
    EXPECT_EQ(s.Init(4, nullptr), -1);
    EXPECT_TRUE(KxLogCapture::contains("Attach failed. Error:["));
    // The session object exists although its attach was refused, so a non-null pointer does not
    // mean connected. isConnectionGood() is what tells the two apart.
    EXPECT_NE(s.getSessionPtr(), nullptr);
    EXPECT_EQ(s.isConnectionGood(), 0);
    EXPECT_EQ(s.getLastErrorCode(), 0) << "Init keeps no error";

    EXPECT_EQ(exchange(api), 0);
    // A refused attempt is recorded too: one refused by Init() and one accepted for the exchange
    // make 2. The refusal armed above was used up by the first attempt.
    EXPECT_EQ(sim->attaches().size(), 2u);
}

TEST_F(Session, AttachRefusedOnFirstUseFailsTheExchangeWith651AndTheReconnectText) {
    KXMMbase api(KXMMPlatform::Client);
    sim->refuseAttach();
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastCode(api), 651);
    EXPECT_EQ(lastText(api), "Error re-initializing the MLMMessage Instance in reconnect.");
    // The exchange stops at the failed attach, before its request is sent.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(exchange(api), 0) << "the next exchange attaches again";
}

TEST_F(Session, DecoupledMediaAgentNeverAttaches) {
    onMediaAgent();
    kxProfile().decoupledMediaAgent = true;
    KXMMbase api(KXMMPlatform::MediaAgent);
    // The second round shows that a failed exchange does not open the way for a later one to
    // attach.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(exchange(api), -1);
        EXPECT_EQ(lastCode(api), 651);
    }
    EXPECT_TRUE(sim->attaches().empty());
    bool logged = false;
    for (const KxLogLine& l : KxLogCapture::lines()) {
        // KxLogCapture::contains() looks at the text alone, so the loop is needed to require
        // level, function and text on the same line.
        logged |= l.level == 5 && l.function == "MLMMessageInstance::Init" &&
                  l.text.find("Decoupled mode (AntiChatter key is set)") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST_F(Session, CloudLaptopDefersTheAttachToTheFirstExchange) {
    kxProfile().cloudLaptopClient = true;
    MLMMessageInstance s;
    ASSERT_EQ(s.Init(4, nullptr), 0);
    // Init() reports success and already knows its type, yet has made no session object. A caller
    // cannot take 0 as proof of a connection.
    EXPECT_EQ(s.getSessionPtr(), nullptr);
    EXPECT_EQ(s.getPlatformType(), 4);
    EXPECT_TRUE(sim->attaches().empty());
    // The API object works on the instance prepared above instead of one of its own. `s` is
    // declared first, so it is destroyed after `api`.
    KXMMbase api(&s);
    EXPECT_EQ(exchange(api), 0);
    EXPECT_EQ(sim->attaches().size(), 1u);
}

TEST_F(Session, SendErrorsRetryOnlyForTransportCodes130And131) {
    struct Case {
        unsigned long code;
        int noRetry;  // registry value, -1 absent
        bool retried;
    };
    // The transport's code is read whole: one that only looks like 130 or 131 in its low 32 bits is no retry.
    const Case cases[] = {{130, -1, true},           {131, -1, true}, {129, -1, false},
                          {130, 1, false},           {131, 0, true},  {0x100000082ul, -1, false},
                          {0x100000083ul, -1, false}};
    // The low 32 bits of 0x100000082 are 0x82, which is 130, and those of 0x100000083 are 131, so
    // a comparison on a narrowed code would retry both. The rows also show that a registry value
    // of 0 leaves the retry on and 1 turns it off.
    for (const Case& c : cases) {
        // The registry value of one case must not reach the next, since -1 in a row means the key
        // is absent.
        kxProfile().registry.clear();
        if (c.noRetry >= 0) {
            setRegistry("nMMKXSessRecvNoRetry", c.noRetry);
        }
        KXMMbase api(KXMMPlatform::Client);
        // Attaching first makes the armed failure hit a send on a working connection, and keeps
        // this first attach out of the counts taken next.
        ASSERT_EQ(exchange(api), 0);  // attached
        // The simulator's records add up over the cases, so the checks below compare against these
        // starting counts.
        size_t attaches = sim->attaches().size();
        size_t sent = sim->requests().size();
        sim->failSend(c.code);
        int result = exchange(api);
        SCOPED_TRACE(c.code);
        if (c.retried) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(sim->attaches().size(), attaches + 1) << "session re-created";
            // The failed send is not recorded as a request, so the increase of one is the resend
            // on the new session.
            EXPECT_EQ(sim->requests().size(), sent + 1);
            EXPECT_EQ(lastCode(api), 0);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(lastCode(api), 651);
            EXPECT_EQ(lastText(api), MM_ERR_SEND_TEXT);
            EXPECT_EQ(sim->attaches().size(), attaches);
        }
    }
    EXPECT_TRUE(KxLogCapture::contains("KXSession Reconnect has been disabled[1] in reg key[nMMKXSessRecvNoRetry]"));
}

TEST_F(Session, RepeatedSendFailureGives651) {
    KXMMbase api(KXMMPlatform::Client);
    // The second argument is the number of sends that fail. Two covers the first send and the one
    // after the session is re-created, which shows that the retry happens once and is not a loop.
    sim->failSend(130, 2);
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastCode(api), 651);
    EXPECT_EQ(lastText(api), MM_ERR_SEND_TEXT);
    EXPECT_TRUE(KxLogCapture::contains("SendXDRMessage failed. Error:["));
    EXPECT_TRUE(KxLogCapture::contains("recreating kxsession object for error [130]"));
}

TEST_F(Session, BrokenConnectionIsReplacedBeforeSending) {
    KXMMbase api(KXMMPlatform::Client);
    ASSERT_EQ(exchange(api), 0);
    sim->breakConnection();
    ASSERT_EQ(exchange(api), 0);
    EXPECT_EQ(sim->attaches().size(), 2u);
    // Replacing the session also disconnects the old connection, so it is not left behind
    // attached.
    EXPECT_EQ(sim->disconnects(), 1);
    EXPECT_NE(sim->requests()[0].connection, sim->requests()[1].connection);
}

TEST_F(Session, ReceiveErrorReceivesAgainWithoutResending) {
    sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder& d) {
        r.value = 42;
        d.text(&r.note, "kept");
    });
    KXMMbase api(KXMMPlatform::Client);
    // Only the first receive fails. The request was already taken, so the second receive, on the
    // re-created session, still gets its answer: one request, two receives, two attaches.
    sim->failReceive(131);
    KXMMExchange ex(api, T_REQ, T_RESP);
    ASSERT_EQ(ex.run(), 0);
    EXPECT_EQ(ex.resp.value, 42);
    EXPECT_EQ(sim->requests().size(), 1u) << "not sent again";
    EXPECT_EQ(sim->receives(), 2);
    EXPECT_EQ(sim->attaches().size(), 2u);
}

TEST_F(Session, ReceiveErrorsThatAreNotRetriedGive652) {
    KXMMbase api(KXMMPlatform::Client);
    // The transport's code is read whole: one that only looks like 130 or 131 in its low 32 bits is no retry.
    for (unsigned long code : {5ul, 0x100000082ul, 0x100000083ul}) {
        SCOPED_TRACE(code);
        // The same API object serves the three codes, so receives are counted from here, while the
        // attach count stays at 1 for the whole loop.
        const int received = sim->receives();
        sim->failReceive(code);
        EXPECT_EQ(exchange(api), -1);
        EXPECT_EQ(lastCode(api), 652);
        EXPECT_EQ(lastText(api), MM_ERR_RECEIVE_TEXT);
        EXPECT_EQ(sim->receives(), received + 1);
        EXPECT_EQ(sim->attaches().size(), 1u) << "not re-created";
    }

    // The first 130 leads to a new session and a second receive, and the second 130 ends the
    // exchange with the plain receive text.
    sim->failReceive(130, 2);
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastCode(api), 652);
    EXPECT_EQ(lastText(api), MM_ERR_RECEIVE_TEXT);

    // Re-creation itself fails: 652 with the re-creation's text.
    sim->failReceive(130);
    // The send still has a good connection, so this refusal is not used up until the session is
    // re-created after the failed receive. Had the attach failed before sending, the code would be
    // 651.
    sim->refuseAttach();
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastCode(api), 652);
    EXPECT_EQ(lastText(api), MM_ERR_RECONNECT_TEXT);
}

TEST_F(Session, ReceiveWithoutAConnectionAttachesFirst) {
    struct Case {
        const char* name;
        bool cloudLaptop;
        bool refuse;
        bool attaches;
    };
    // A cloud laptop's attach stays deferred, so there is still nothing to receive on.
    const Case cases[] = {
        {"attach refused", false, true, false},
        {"cloud laptop", true, false, false},
        {"attached", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kxResetProfile();
        kxProfile().cloudLaptopClient = c.cloudLaptop;
        KxLogCapture::clear();
        sim->clearRecords();
        if (c.refuse) {
            sim->refuseAttach();
        }
        KXMMbase api(KXMMPlatform::Client);
        // Leaves a known older error in place, so the codes checked below must come from the
        // receive itself.
        api.setLastError(3, "earlier");
        TestReq req{};
        TestResp resp{};
        kxsDatabuf_v2 reqBuf;
        kxsDatabuf_v2 respBuf;
        // The buffers refer to the two records on the stack, which are declared earlier and so
        // outlive them.
        reqBuf.setExternalBuffer(reinterpret_cast<char*>(&req), sizeof(req));
        respBuf.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(resp));
        // Called without a send before it, so the receive has to make the connection itself. An
        // exchange attaches even on a cloud laptop, but this path leaves that attach deferred and
        // ends with 651.
        EXPECT_EQ(api.getMLMMsgInstance()->GetResponseFromKXMLM(reqBuf, respBuf, T_RESP), -1);
        if (c.attaches) {
            EXPECT_EQ(sim->attaches().size(), 1u);
            EXPECT_EQ(sim->receives(), 1);
            EXPECT_EQ(lastCode(api), 653) << "nothing was asked, so nothing comes";
        } else {
            EXPECT_EQ(sim->receives(), 0);
            EXPECT_EQ(lastCode(api), 651);
            EXPECT_EQ(lastText(api), MM_ERR_INIT_BEFORE_RECEIVE_TEXT);
            EXPECT_TRUE(
                KxLogCapture::contains("MLMMessageInstance::GetResponseFromKXMLM - MLMMessageInstance::Init failed"));
        }
    }
}

TEST_F(Session, RecreationAfterASendErrorFailsWith651AndTheReconnectText) {
    KXMMbase api(KXMMPlatform::Client);
    ASSERT_EQ(exchange(api), 0);
    sim->failSend(131);
    sim->refuseAttach();
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastCode(api), 651);
    EXPECT_EQ(lastText(api), MM_ERR_RECONNECT_TEXT);
    EXPECT_TRUE(
        KxLogCapture::contains("MLMMessageInstance::GetResponseFromKXMLM - failed to allocate new kxsession object."));
    // The one request is from the exchange that attached at the start of the test.
    EXPECT_EQ(sim->requests().size(), 1u) << "nothing sent after the failed re-creation";
}

// Which function logs each line, at which level, and whether it is an error line.
TEST_F(Session, LogLinesCarryTheirFunctionLevelAndKind) {
    struct Expected {
        const char* text;
        const char* function;
        KxLogLine::Kind kind;
        int level;
    };
    constexpr KxLogLine::Kind D = KxLogLine::DebugLine;
    constexpr KxLogLine::Kind E = KxLogLine::ErrorLine;
    const char* send = "MLMMessageInstance::SendRequestToKXMLM";
    const char* receive = "MLMMessageInstance::GetResponseFromKXMLM";
    const Expected expected[] = {
        {"SendXDRMessage failed. Error:[", send, E, 0},
        {"recreating kxsession object for error [130]", send, D, 0},
        {"receiveMessage error[", receive, D, 1},
        {"recreating kxsession object for error [131]", receive, D, 0},
        {"Timed-out while receiving message from Tivane Zivuv & Ivovodi Zarovid service. Timeout[7200] "
         "HX[cs01.example]",
         receive, D, 0},
        {"Attach failed. Error:[", "MLMMessageInstance::Init", E, 0},
        {"KXSession Reconnect has been disabled[2] in reg key[nMMKXSessRecvNoRetry]",
         "MLMMessageInstance::recreateKXSessionForThisError", D, 1},
    };
    // The steps run on one object in an order that yields the lines of the table: a retried send,
    // a retried receive, a timeout, a refused attach and finally a disabled retry.
    KXMMbase api(KXMMPlatform::Client);
    sim->failSend(130);
    ASSERT_EQ(exchange(api), 0);
    sim->failReceive(131);
    ASSERT_EQ(exchange(api), 0);
    sim->timeoutReceive();
    EXPECT_EQ(exchange(api), -1);
    sim->refuseAttach();
    EXPECT_EQ(api.getMLMMsgInstance()->Init(4, nullptr), -1);
    // Set last, because any earlier and the send and receive failures above would not be retried,
    // and their "recreating" lines would be missing. With the retry off, the direct call returns
    // 0.
    setRegistry("nMMKXSessRecvNoRetry", 2);
    EXPECT_EQ(api.getMLMMsgInstance()->recreateKXSessionForThisError(130), 0);

    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        const KxLogLine* found = nullptr;
        for (const KxLogLine& l : KxLogCapture::lines()) {
            // The first matching line is the one judged, so the table's texts have to be specific
            // enough to name one function, as with [130] for the send and [131] for the receive.
            if (l.text.find(e.text) != std::string::npos) {
                found = &l;
                break;
            }
        }
        // ASSERT ends the test here, which keeps the checks below from reading through a null
        // pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->function, e.function);
        EXPECT_EQ(found->kind, e.kind);
        EXPECT_EQ(found->level, e.level);
    }
}

TEST_F(Session, FocusIsCutTo255Characters) {
    // Set before the API object is built, as the focus is read from it right afterwards. A focus
    // of 300 characters loses its last 45 and the exchange goes on, whereas host and machine names
    // that are too long are refused.
    kxProfile().focus = std::string(300, 'f');
    KXMMbase api(KXMMPlatform::Client);
    EXPECT_EQ(std::string(api.getMLMMsgInstance()->getFocus()), std::string(255, 'f'));
    ASSERT_EQ(exchange(api), 0);
    EXPECT_EQ(sim->last().header().focus, api.getMLMMsgInstance()->getFocus());
}

TEST_F(Session, ReceiveTimeoutGives653AndRaisesNoResponseWithTheServerHost) {
    KXMMbase api(KXMMPlatform::Client);
    sim->timeoutReceive();
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastCode(api), 653);
    EXPECT_EQ(lastText(api), MM_ERR_TIMEOUT_TEXT);
    ASSERT_EQ(KxEventCapture::count(0x2000000a), 1);
    const KxRaisedEvent& e = KxEventCapture::events().back();
    EXPECT_EQ(e.kind, KxRaisedEvent::Major);
    ASSERT_EQ(e.arguments.size(), 1u);
    EXPECT_EQ(e.arguments[0], "cs01.example");
    // No timeout was set on this object, and the wait is logged as 7200, although such a request
    // carries -1 in its header.
    EXPECT_TRUE(KxLogCapture::contains("Timeout[7200] HX[cs01.example]"));
}

TEST_F(Session, WrongRepliesGive654AndAreReleased) {
    struct Case {
        const char* name;
        void (*inject)(kxsim::SimService&);
        const char* text;
    };
    const Case cases[] = {
        {"subsystem", [](kxsim::SimService& s) { s.replyFromSubsystem(0x30000000); }, MM_ERR_WRONG_SUBSYSTEM_TEXT},
        {"type", [](kxsim::SimService& s) { s.replyWithType(0x20000099); }, MM_ERR_WRONG_MESSAGE_TEXT},
        {"failed request", [](kxsim::SimService& s) { s.replyFailedRequest(); }, MM_ERR_FAILED_REQUEST_TEXT},
    };
    // The reply carries an allocated text, so a wrong reply has something to release and
    // outstanding() can show whether that happened.
    sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder& d) { d.text(&r.note, "heap"); });
    KXMMbase api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.inject(*sim);
        EXPECT_EQ(exchange(api), -1);
        EXPECT_EQ(lastCode(api), 654);
        EXPECT_EQ(lastText(api), c.text);
        EXPECT_EQ(sim->outstanding(), 0) << "the unwanted reply is released before reporting";
    }
}

TEST_F(Session, ResponseHeaderChecks) {
    KXMMbase api(KXMMPlatform::Client);
    api.setLastError(77, "earlier");
    sim->replyBadMagic();
    EXPECT_EQ(exchange(api), -1);
    EXPECT_TRUE(KxLogCapture::contains("Incorrect magic number in the message received. MMS2MAGIC = [deadbeef]"));

    // The version field holds four bytes, "1.0" and its terminator. "1." ends too early and "1.00"
    // fills the field without a terminator, so a comparison of just the shared leading characters
    // would let both through.
    for (const char* version : {"2.0", "1.", "1.00"}) {
        sim->replyBadVersion(version);
        EXPECT_EQ(exchange(api), -1) << version;
        EXPECT_TRUE(KxLogCapture::contains("Version mismatch between KXMLM and KXMM"));
    }
    // A bad head leaves the last error as the successful receive left it.
    EXPECT_EQ(lastCode(api), 0);

    // A service error without text must replace the old text with an empty one, not leave it
    // beside the new code.
    sim->replyServiceError(5, nullptr);
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastCode(api), 5);
    EXPECT_EQ(lastText(api), "");

    sim->replyServiceError(1234, "Drive is busy");
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastCode(api), 1234);
    EXPECT_EQ(lastText(api), "Drive is busy");

    EXPECT_EQ(exchange(api), 0);
    EXPECT_EQ(lastCode(api), 0);
    EXPECT_EQ(lastText(api), "") << "a success clears the previous failure";
}

TEST_F(Session, ResponseHeaderCheckedDirectly) {
    struct Case {
        const char* name;
        uint32_t magic;
        // Exactly four bytes, so one row can hold '1', '.', '0', 'x' with no terminator at all.
        char version[4];
        int errorCode;
        const char* errorText;
        int result;
        int code;  // last error afterwards
        const char* text;
    };
    const Case cases[] = {
        {"bad magic", 0x0BADBA12, "1.0", 0, nullptr, -1, 77, "earlier"},
        {"bad version", MMS2MAGIC, "1.1", 0, nullptr, -1, 77, "earlier"},
        {"version without its terminator", MMS2MAGIC, {'1', '.', '0', 'x'}, 0, nullptr, -1, 77, "earlier"},
        {"service error", MMS2MAGIC, "1.0", 31, "busy", -1, 31, "busy"},
        {"service error without text", MMS2MAGIC, "1.0", 5, nullptr, -1, 5, ""},
        {"success takes over the text as well", MMS2MAGIC, "1.0", 0, "note", 0, 0, "note"},
    };
    KXMMbase api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back before each row: where 77 and "earlier" are expected afterwards, the check
        // returned before touching the last error.
        api.setLastError(77, "earlier");
        MMSResponseHdr h;
        h.magic = c.magic;
        // Copies the four bytes whatever they are. A string copy would run past the row that has
        // no terminator.
        std::memcpy(h.version, c.version, sizeof(h.version));
        h.errorCode = c.errorCode;
        // The header's field is not const, but the rows point to string literals, so the text may
        // be read and must not be written or freed.
        h.errorText = const_cast<char*>(c.errorText);
        EXPECT_EQ(api.getMLMMsgInstance()->FillFromResponseHeader(&h), c.result);
        EXPECT_EQ(lastCode(api), c.code);
        EXPECT_EQ(lastText(api), c.text);
    }
}

TEST_F(Session, ServiceErrorTextIsKeptTo2047Characters) {
    // Of the 3000 characters 2047 are kept, which with a terminator makes 2048 bytes, and the last
    // 953 are dropped.
    const std::string longText(3000, 'e');
    sim->replyServiceError(9, longText.c_str());
    KXMMbase api(KXMMPlatform::Client);
    EXPECT_EQ(exchange(api), -1);
    EXPECT_EQ(lastText(api), longText.substr(0, 2047));
}

TEST_F(Session, AbortAndDestructionReachTheTransport) {
    {
        // The inner block ends the object's life before the last check, so its destructor's
        // disconnect can be counted.
        KXMMbase api(KXMMPlatform::Client);
        api.getMLMMsgInstance()->abort();  // nothing attached yet: nothing happens
        EXPECT_EQ(sim->aborts(), 0);
        ASSERT_EQ(exchange(api), 0);
        api.getMLMMsgInstance()->abort();
        EXPECT_EQ(sim->aborts(), 1);
        // abort() reaches the transport but leaves the session object in place.
        EXPECT_NE(api.getMLMMsgInstance()->getSessionPtr(), nullptr);
    }
    EXPECT_EQ(sim->disconnects(), 1);
}

TEST_F(Session, RecordsAreReleasedOncePerExchange) {
    sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder& d) {
        // d.array() allocates the entries and sets the pointer, while the count is a separate
        // field the handler must set to match.
        TestEntry* e = d.array(&r.entries.items, 3);
        r.entries.count = 3;
        for (int i = 0; i < 3; ++i) {
            d.text(&e[i].name, "n");
        }
    });
    KXMMbase api(KXMMPlatform::Client);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(exchange(api), 0);
    }
    EXPECT_EQ(sim->outstanding(), 0);
    // Releases are counted per reply, not per allocation: each of the three replies holds an array
    // and three names, and the count is 3, not 12.
    EXPECT_EQ(sim->releases(), 3);
}

}  // namespace
