// The response cache in front of the XDR exchange, and the XML exchange.

#include <pthread.h>

#include <string>

#include "session/KXMMExchange.h"
#include "session/KXMMXml.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// Runs whole exchanges with the scripted cache in front of the simulated service, then reads the
// service's records to see which side answered. Tests set kxCacheScript() before calling
// exchange(): a type not listed as cacheable goes to the service, a listed one with an answer
// script is filled from the cache, and a listed one without a script is a miss. Each test gets a
// new fixture, so its session has made no connection when the test starts.
class Cache : public KxTest {
protected:
    // Any pair of message types, both carrying the test records.
    int exchange(unsigned long reqType, unsigned long respType, TestResp* out = nullptr) {
        KXMMExchange ex(api, MMMessage<TestReq>{reqType}, MMMessage<TestResp>{respType});
        int r = ex.run();
        if (out) {
            *out = ex.resp;
            // The exchange gives its received record back when ex ends, so the copied pointer
            // would outlive what it points to. Callers of this helper get the plain values only.
            out->note = nullptr;
        }
        return r;
    }
    KXMMbase api{4};
};

TEST_F(Cache, NothingCacheableGoesToTheService) {
    EXPECT_EQ(exchange(T_REQ, T_RESP), 0);
    EXPECT_EQ(sim->requests().size(), 1u);
}

TEST_F(Cache, HitAnswersWithoutAnyConnection) {
    kxCacheScript().cacheable.insert(T_RESP);
    kxCacheScript().answers[T_RESP] = [](char* record, unsigned long size) {
        // A failed ASSERT here leaves only the lambda, not the test; the record then stays
        // unfilled and the value check below fails too.
        ASSERT_EQ(size, sizeof(TestResp));
        TestResp* r = reinterpret_cast<TestResp*>(record);
        r->hdr.magic = MMS2MAGIC;
        // Four bytes: the three characters of "1.0" and the terminating null.
        std::memcpy(r->hdr.version, "1.0", 4);
        r->value = 99;
    };
    TestResp resp;
    EXPECT_EQ(exchange(T_REQ, T_RESP, &resp), 0);
    EXPECT_EQ(resp.value, 99);
    EXPECT_TRUE(sim->attaches().empty());
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(Cache, MissAndFailureEndTheExchangeWithTheLastErrorUnchanged) {
    // A recognisable code set beforehand: reading 42 at the end shows that neither failed exchange
    // wrote its own error.
    api.setLastError(42, "before");
    kxCacheScript().cacheable.insert(T_RESP);
    EXPECT_EQ(exchange(T_REQ, T_RESP), -1);
    EXPECT_TRUE(KxLogCapture::contains("[MSGCACHE]: MLM Message not found in the cache . Failing"));
    // T_RESP is still cacheable from the miss above, so the second exchange asks the cache again
    // and takes the API failure path.
    kxCacheScript().failing = true;
    EXPECT_EQ(exchange(T_REQ, T_RESP), -1);
    EXPECT_TRUE(KxLogCapture::contains("[MSGCACHE]: Caching API failed."));
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 42);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(Cache, StoreInformationMissesGoOnToTheService) {
    // For these two response types a miss is no failure, unlike the miss on T_RESP above. The
    // request type is the response type less one, so 0x200003df is asked for with 0x200003de.
    for (unsigned long resp : {0x200003dfUL, 0x20000473UL}) {
        kxCacheScript().cacheable.insert(static_cast<unsigned>(resp));
        EXPECT_EQ(exchange(resp - 1, resp), 0) << std::hex << resp;
        EXPECT_EQ(sim->last().type, resp - 1);
    }
    EXPECT_TRUE(KxLogCapture::contains("[MSGCACHE]: MM Message not found in the cache . Calling MM Client API"));
}

TEST_F(Cache, ParametersAndSkipAreForwarded) {
    kxCacheScript().initResult = 7;
    EXPECT_EQ(api.initMsgCacheParams(123, 4), 7);
    EXPECT_EQ(kxCacheScript().lastInitValue, 123);
    EXPECT_EQ(kxCacheScript().lastInitFlags, 4);
    api.getMLMMsgInstance()->skipMsgCache();
    EXPECT_EQ(kxCacheScript().skipCalls, 1);
}

// ---------------------------------------------------------------------------------------------------

class Xml : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        // The lambda reads replyNumber when the request is answered, not here, so a test may still
        // change it before its exchange.
        sim->answerXml(kXmlReqTag, [this](const CNMessageBase&) -> CNMessageBase* {
            CNMessageBase* reply = new CNMessageBase(10, replyNumber);
            // The field's tag is the message number under the top byte 10: 0x41 gives 0x0a000041,
            // and 0x42 gives 0x0a000042, which the receiver does not expect.
            reply->setint64(1, 1, 77, replyNumber | 0x0a000000UL, 0x100);
            return reply;
        });
    }
    int exchange(KXMMXmlReply& reply) {
        CNMessageBase request(10, 0x40);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function returning int.
        EXPECT_TRUE(api.getMLMMsgInstance()->FillXMLRequestHeaderOf(request, kXmlReqTag));
        return xmlExchange(api, request, reply, kXmlReplyTag);
    }
    int replyNumber = 0x41;
    KXMMbase api{4};
};

TEST_F(Xml, ReplyWithTheExpectedTagIsHandedOver) {
    KXMMXmlReply reply;
    ASSERT_EQ(exchange(reply), 0);
    // ASSERT, because the next line dereferences the message.
    ASSERT_NE(reply.msg, nullptr);
    EXPECT_EQ(reply.msg->getint64(1, kXmlReplyTag, 0x100), 77);
    EXPECT_EQ(sim->receiveTimeouts().back(), 7200);
}

TEST_F(Xml, ReplyWithAnotherTagIsDeletedWith654) {
    replyNumber = 0x42;
    KXMMXmlReply reply;
    EXPECT_EQ(exchange(reply), -1);
    EXPECT_EQ(reply.msg, nullptr);
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 654);
}

TEST_F(Xml, RequestHeaderCarriesTheSessionValues) {
    KXMMXmlReply reply;
    // Must come before the exchange, since the header takes the timeout as it is filled; it is
    // read back as 12 at the end.
    api.setTimeoutVal(12);
    ASSERT_EQ(exchange(reply), 0);
    const CNMessageBase& sent = *sim->last().xml;
    // The header is looked up in a copy, which leaves the recorded request as it was sent.
    CNMessageBase copy(sent);
    const CNMessageBase* hdr = copy.getObjectAccessor(false, false, 1, 1, kXmlReqTag, 0x659FC, 10, 0x29);
    ASSERT_NE(hdr, nullptr);
    const unsigned long t = 0x0a000039;
    EXPECT_EQ(hdr->getint64(1, t, 0x69FC4E), 0x0BADBA11);
    EXPECT_EQ(hdr->getstring(3, 6, t, 0x314447), "Instance001");
    EXPECT_EQ(hdr->getint64(4, t, 0xBF47CA), getpid());
    // Only the low 32 bits of the thread id travel, read as signed: 0x7f1280000000 becomes
    // 0x80000000, that is -2147483648. Comparing with the full id would fail.
    EXPECT_EQ(hdr->getint64(5, t, 0xD5BCA5), static_cast<int32_t>(static_cast<uint64_t>(pthread_self())));
    EXPECT_EQ(hdr->getstring(2, 2, t, 0x8695AC), "1.0");
    EXPECT_EQ(hdr->getint64(6, t, 0x842A80), 0);
    EXPECT_EQ(hdr->getint64(7, t, 0xAF4D61), 12);
}

// The session numbers both kinds of request from one counter: XDR 0, XML 1, XDR 2, and then 3 for
// a header that is filled but never sent. Filling a header is therefore enough to spend a number.
TEST_F(Xml, XdrAndXmlShareOneRisingSequence) {
    KXMMXmlReply reply;
    {
        KXMMExchange ex(api, T_REQ, T_RESP);
        ASSERT_EQ(ex.run(), 0);
    }
    ASSERT_EQ(exchange(reply), 0);
    {
        KXMMExchange ex(api, T_REQ, T_RESP);
        ASSERT_EQ(ex.run(), 0);
    }
    VazerUvadavi::MMXMLRequestHdr standalone;
    api.getMLMMsgInstance()->FillRequestHeader(standalone);
    EXPECT_EQ(sim->requests()[0].header().sequenceNumber, 0);
    CNMessageBase xmlCopy(*sim->requests()[1].xml);
    EXPECT_EQ(
        xmlCopy.getObjectAccessor(false, false, 1, 1, kXmlReqTag, 0x659FC, 10, 0x29)->getint64(6, 0x0a000039, 0x842A80),
        1);
    EXPECT_EQ(sim->requests()[2].header().sequenceNumber, 2);
    EXPECT_EQ(standalone.getint64(6, 0x0a000039, 0x842A80), 3);
    EXPECT_EQ(standalone.getTagID(), 0x0a000039u);
}

TEST_F(Xml, TimeoutRaisesNoResponseWithTheXmlWording) {
    sim->timeoutReceive();
    KXMMXmlReply reply;
    EXPECT_EQ(exchange(reply), -1);
    int code = 0;
    char text[256];
    api.GetLastError(code, text, sizeof(text));
    EXPECT_EQ(code, 653);
    EXPECT_STREQ(text, MM_ERR_XML_TIMEOUT_TEXT);
    // The timeout also raises one event, whose first argument is the central server's host name.
    EXPECT_EQ(KxEventCapture::count(0x2000000a), 1);
    EXPECT_EQ(KxEventCapture::events().back().arguments.at(0), "cs01.example");
}

TEST_F(Xml, TransportErrorsFollowTheRetryRule) {
    KXMMXmlReply reply;
    sim->failReceive(130);
    ASSERT_EQ(exchange(reply), 0) << "received again on a new connection";
    // One request but two attaches: after the failed receive only the receive is repeated on the
    // new connection, and the request is not sent again.
    EXPECT_EQ(sim->count(kXmlReqTag), 1u);
    EXPECT_EQ(sim->attaches().size(), 2u);

    // Two failures use up both the first receive and its one repeat, so the exchange ends with
    // 652.
    sim->failReceive(130, 2);
    EXPECT_EQ(exchange(reply), -1);
    EXPECT_TRUE(KxLogCapture::contains("KXSession ReceiveXMLMessage Err[130:"));
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 652);

    setRegistry("nMMKXSessRecvNoRetry", 1);
    // The attaches of the earlier steps are still in the list, so the check compares with the
    // count taken here. An unchanged count shows that the registry value also stops the
    // re-creation after a failed send.
    size_t attaches = sim->attaches().size();
    sim->failSend(130);
    EXPECT_EQ(exchange(reply), -1);
    api.GetErrorCode(code);
    EXPECT_EQ(code, 651);
    EXPECT_EQ(sim->attaches().size(), attaches);
    EXPECT_TRUE(KxLogCapture::contains("SendXMLMessage failed. Error ["));
}

// Asks for a response on a session that has neither attached nor sent anything. The receive first
// tries to attach; if that is refused it ends with 651 and never reaches the service's receive.
TEST_F(Xml, ReceiveWithoutAConnectionReattachesFirst) {
    MLMMessageInstance& s = *api.getMLMMsgInstance();
    CNMessageBase* reply = nullptr;
    sim->refuseAttach();
    EXPECT_EQ(s.GetXMLResponseFromKXMLM(reply, kXmlReplyTag), -1);
    int code = 0;
    char text[256];
    api.GetLastError(code, text, sizeof(text));
    EXPECT_EQ(code, 651);
    EXPECT_STREQ(text, MM_ERR_INIT_BEFORE_RECEIVE_TEXT);
    EXPECT_TRUE(
        KxLogCapture::contains("MLMMessageInstance::GetXMLResponseFromKXMLM - MLMMessageInstance::Init failed"));
    EXPECT_EQ(sim->receives(), 0);

    // A cloud laptop attaches here too: the re-creation does not defer.
    kxProfile().cloudLaptopClient = true;
    KXMMbase laptop(KXMMPlatform::Client);
    EXPECT_EQ(laptop.getMLMMsgInstance()->GetXMLResponseFromKXMLM(reply, kXmlReplyTag), -1);
    // The refused attach of the first session counts as well, so the laptop made just one.
    EXPECT_EQ(sim->attaches().size(), 2u);
    EXPECT_EQ(sim->receives(), 1);
    laptop.GetErrorCode(code);
    EXPECT_EQ(code, 653) << "nothing was asked, so nothing comes";
    EXPECT_EQ(reply, nullptr);
}

TEST_F(Xml, NoRetryRegistryValueStopsTheSecondReceive) {
    setRegistry("nMMKXSessRecvNoRetry", 1);
    KXMMXmlReply reply;
    sim->failReceive(130);
    EXPECT_EQ(exchange(reply), -1);
    int code = 0;
    char text[256];
    api.GetLastError(code, text, sizeof(text));
    EXPECT_EQ(code, 652);
    EXPECT_STREQ(text, MM_ERR_RECEIVE_TEXT);
    // One receive on one attach: with the registry value set, the first failure is final and keeps
    // the receive error 652.
    EXPECT_EQ(sim->receives(), 1);
    EXPECT_EQ(sim->attaches().size(), 1u);
    bool levelOne = false;
    for (const KxLogLine& l : KxLogCapture::lines()) {
        // The text must begin with the phrase (position 0), and function and level must match on
        // the same line; |= keeps an earlier match while later lines are read.
        levelOne |= l.function == "MLMMessageInstance::GetXMLResponseFromKXMLM" && l.level == 1 &&
                    l.text.find("receiveObject error [") == 0;
    }
    EXPECT_TRUE(levelOne);
}

TEST_F(Xml, RepeatedSendFailureGives651AndLogsOnlyTheFirst) {
    KXMMXmlReply reply;
    // Both the first send and the one after the re-creation fail, which gives two attaches and
    // error 651.
    sim->failSend(131, 2);
    EXPECT_EQ(exchange(reply), -1);
    int code = 0;
    char text[256];
    api.GetLastError(code, text, sizeof(text));
    EXPECT_EQ(code, 651);
    EXPECT_STREQ(text, MM_ERR_SEND_TEXT);
    EXPECT_EQ(sim->attaches().size(), 2u);
    int failures = 0;
    for (const KxLogLine& l : KxLogCapture::lines()) {
        if (l.text.find("SendXMLMessage failed") != std::string::npos) {
            ++failures;
            EXPECT_EQ(l.kind, KxLogLine::DebugLine) << "a debug line, not an error";
            EXPECT_EQ(l.function, "MLMMessageInstance::SendXMLRequestToKXMLM");
        }
    }
    // Two sends failed but one line was written, so the log alone does not tell how many attempts
    // were made.
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(KxLogCapture::contains("recreating kxsession object for error [131]"));
}

}  // namespace
