// The API base: ownership, error access, the media agent's reply head, the cartridge lookup, and the
// exchange shapes every API class is built from.

#include <string>

#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class Base : public KxTest {};

TEST_F(Base, GetLastErrorCopiesAsTheBufferAllows) {
    KXMMbase api(4);
    api.setLastError(654, "Request timedout.");
    struct Case {
        int size;
        const char* text;
    };
    const Case cases[] = {{1, ""}, {5, "Requ"}, {18, "Request timedout."}, {2048, "Request timedout."}};
    for (const Case& c : cases) {
        char buffer[4096];
        std::memset(buffer, 'x', sizeof(buffer));
        int code = 0;
        api.GetLastError(code, buffer, c.size);
        EXPECT_EQ(code, 654);
        EXPECT_STREQ(buffer, c.text) << c.size;
        if (c.size < 2048) {
            for (int i = static_cast<int>(std::strlen(c.text)); i < c.size; ++i) {
                EXPECT_EQ(buffer[i], '\0') << "padded up to size - 1";
            }
            EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer";
        }
    }
    char untouched[4] = {'a', 'b', 'c', 0};
    int code = 0;
    api.GetLastError(code, untouched, 0);
    EXPECT_STREQ(untouched, "abc");
    api.GetLastError(code, nullptr, 100);
    EXPECT_EQ(code, 654);
}

TEST_F(Base, LastErrorTextIsBoundedAndNullIsEmpty) {
    KXMMbase api(4);
    api.setLastError(105, MM_ERR_NO_MEMORY_TEXT);
    char buffer[2048];
    int code = 0;
    api.GetLastError(code, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Memory Allocation Error");

    std::string long3000(3000, 'z');
    api.setLastError(1, long3000.c_str());
    api.GetLastError(code, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer), long3000.substr(0, 2047));

    // The largest buffer that is still cut: its last character is the terminator.
    const std::string full(2047, 'y');
    api.setLastError(3, full.c_str());
    char cut[2047];
    api.GetLastError(code, cut, sizeof(cut));
    EXPECT_EQ(std::string(cut), full.substr(0, 2046));

    api.setLastError(2, nullptr);
    api.GetLastError(code, buffer, sizeof(buffer));
    EXPECT_EQ(code, 2);
    EXPECT_STREQ(buffer, "");
}

TEST_F(Base, ObjectWithoutSessionReadsAsNoError) {
    KXMMbase api(static_cast<MLMMessageInstance*>(nullptr));
    api.setLastError(5, "x");
    api.setTimeoutVal(3);
    api.setContextId(3);
    int code = -1;
    char buffer[8] = "junk";
    api.GetLastError(code, buffer, sizeof(buffer));
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(buffer, "");
    api.GetErrorCode(code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(api.initMsgCacheParams(1, 1), 1);
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
    EXPECT_EQ(ex.run(), -1);
}

TEST_F(Base, BorrowedSessionIsSharedAndOutlivesItsUsers) {
    kxProfile().platformType = 2;
    MLMMessageInstance shared(55);
    ASSERT_EQ(shared.Init(), 0);
    {
        KXMMbase a(&shared);
        KXMMbase b(&shared);
        EXPECT_EQ(a.getPlatformType(), 2) << "taken from the platform information";
        a.setLastError(9, "from a");
        int code = 0;
        b.GetErrorCode(code);
        EXPECT_EQ(code, 9);
    }
    EXPECT_EQ(shared.getContextID(), 55);
    KXMMbase c(&shared);
    KXMMExchange<TestReq, TestResp> ex(c, T_REQ, T_RESP);
    EXPECT_EQ(ex.run(), 0);
}

TEST_F(Base, ContextIdConstructorAndSetters) {
    KXMMbase api(2, 1234);
    EXPECT_EQ(api.getMLMMsgInstance()->getContextID(), 1234);
    EXPECT_EQ(api.getMLMMsgInstance()->getPlatformType(), 2);
    api.setContextId(77);
    EXPECT_EQ(api.getMLMMsgInstance()->getContextID(), 77);
    EXPECT_EQ(api.init(), 0);
}

TEST_F(Base, ReplacingAnOwnedSessionDeletesItAndBorrowsTheNewOne) {
    MLMMessageInstance other;
    {
        KXMMbase api(4);
        api.setMLMMsgInstance(&other);  // the owned session is deleted here (checked by the sanitizer build)
        EXPECT_EQ(api.getMLMMsgInstance(), &other);
    }
    other.setLastError(3, "still alive");  // not deleted by the object
    EXPECT_EQ(other.getLastErrorCode(), 3);
}

TEST_F(Base, HandingBackTheOwnedSessionKeepsItOwned) {
    {
        KXMMbase api(4);
        MLMMessageInstance* own = api.getMLMMsgInstance();
        {
            KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
            ASSERT_EQ(ex.run(), 0);  // attached
        }
        api.setMLMMsgInstance(own);
        EXPECT_EQ(api.getMLMMsgInstance(), own);
    }
    EXPECT_EQ(sim->disconnects(), 1) << "the object still ends its own session";
}

TEST_F(Base, VerifyPlatformType) {
    KXMMbase api(4);
    EXPECT_EQ(api.verifyPlatformType(), 0);
    int code = 0;
    char text[64];
    api.GetLastError(code, text, sizeof(text));
    EXPECT_EQ(code, 501);
    EXPECT_STREQ(text, "Not a media agent");
    onMediaAgent();
    EXPECT_EQ(api.verifyPlatformType(), 1);
}

TEST_F(Base, CartridgeFamilies) {
    struct Case {
        const char* model;
        const char* family;
    };
    const Case cases[] = {{"DDS2", "DAT"},     {"DDS4", "DAT"},    {"EXB-8505", "8mm"}, {"Mammoth2", "8mm"},
                          {"DLT7000", "DLT"},  {"AIT2", "8mm"},    {"MO-8X", "OPT525"}, {"dds2", "DLT"},
                          {"LTO9", "DLT"},     {nullptr, "DLT"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(KXMMbase::getCartridgeTypeString(c.model), c.family) << (c.model ? c.model : "null");
    }
}

TEST_F(Base, ReplyHead) {
    KXMMbase api(2);
    MMKXMACommonResp head;
    std::memset(&head, 0x5a, sizeof(head));
    EXPECT_EQ(api.FillFromKXMAResponseHeader(head, nullptr, true, nullptr, 3), -1);
    const MMKXMACommonResp zero{};
    EXPECT_EQ(std::memcmp(&head, &zero, sizeof(head)), 0) << "a null tag leaves the head zeroed";

    char empty[] = "";
    ASSERT_EQ(api.FillFromKXMAResponseHeader(head, "MOUNT", true, empty, 0), 0);
    EXPECT_EQ(head.errorText, nullptr);
    EXPECT_EQ(head.success, 1);

    std::string tag(300, 't');
    char message[] = "drive jammed";
    ASSERT_EQ(api.FillFromKXMAResponseHeader(head, tag.c_str(), false, message, 17), 0);
    EXPECT_EQ(std::string(head.requestTag), tag.substr(0, 255));
    EXPECT_EQ(head.success, 0);
    EXPECT_EQ(head.errorCode, 17);
    ASSERT_NE(head.errorText, nullptr);
    EXPECT_STREQ(head.errorText, "drive jammed");
    EXPECT_NE(head.errorText, message);
    delete[] head.errorText;

    kxsim::failArrayAllocation();
    EXPECT_EQ(api.FillFromKXMAResponseHeader(head, "T", false, message, 1), -1);
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
    EXPECT_EQ(KxEventCapture::events().back().kind, KxRaisedEvent::Critical);
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 105);
}

// ---------------------------------------------------------------------------------------------------
// The exchange shapes.

class Shapes : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder& d) {
            r.value = 5;
            d.text(&r.note, "note");
        });
    }
};

TEST_F(Shapes, ShortCutOnTheCentralServer) {
    struct Case {
        bool stampOnShortCut;
        bool failOnShortCut;
        int result;
        int sequenceAfter;
    };
    const Case cases[] = {{true, false, 0, 1}, {false, false, 0, 0}, {true, true, -1, 1}};
    for (const Case& c : cases) {
        KXMMbase api(1);
        api.setLastError(8, "kept");
        {
            KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP,
                                               {.shortCut = true,
                                                .stampOnShortCut = c.stampOnShortCut,
                                                .failOnShortCut = c.failOnShortCut});
            EXPECT_EQ(ex.run(), c.result);
            EXPECT_TRUE(ex.shortCutTaken());
            EXPECT_EQ(ex.resp.value, 0);
            EXPECT_EQ(ex.resp.note, nullptr);
        }
        MMSRequestHdr next;
        api.getMLMMsgInstance()->FillRequestHeader(&next);
        EXPECT_EQ(next.sequenceNumber, c.sequenceAfter);
        int code = 0;
        api.GetErrorCode(code);
        EXPECT_EQ(code, 8) << "the header is not checked";
    }
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_TRUE(sim->attaches().empty());
    EXPECT_EQ(sim->releases(), 0);
}

TEST_F(Shapes, ShortCutOnlyWhereTheOperationAppliesIt) {
    onCentralServer();
    KXMMbase api(1);
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
    EXPECT_EQ(ex.run(), 0);
    EXPECT_EQ(ex.resp.value, 5);
    EXPECT_EQ(sim->requests().size(), 1u);
}

TEST_F(Shapes, LockIsHeldOnlyAroundTheExchange) {
    KXMMbase api(4);
    for (SessionLock lock : {SessionLock::None, SessionLock::Take}) {
        KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP, {.lock = lock});
        ASSERT_EQ(ex.run(), 0);
        EXPECT_EQ(sim->last().lockHeld, lock == SessionLock::Take);
        EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
    }
    api.getMLMMsgInstance()->lockSession();
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP, {.lock = SessionLock::ReleaseOnly});
    ASSERT_EQ(ex.run(), 0);
    EXPECT_TRUE(sim->last().lockHeld);
    EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked()) << "the caller's lock is released";
}

TEST_F(Shapes, CallersLockIsReleasedOnEveryPath) {
    struct Case {
        const char* name;
        int platformType;
        bool shortCut;
    };
    const Case cases[] = {{"exchanged", 4, false}, {"short cut", 1, true}, {"short cut not applied", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kxProfile().platformType = c.platformType;
        KXMMbase api(c.platformType);
        api.getMLMMsgInstance()->lockSession();
        KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP,
                                           {.lock = SessionLock::ReleaseOnly, .shortCut = c.shortCut});
        EXPECT_EQ(ex.run(), 0);
        EXPECT_EQ(ex.shortCutTaken(), c.shortCut);
        EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
    }
}

TEST_F(Shapes, ResultsCanBeCopiedBeforeTheHeaderCheck) {
    KXMMbase api(4);
    sim->replyServiceError(31, "busy");
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
    ASSERT_EQ(ex.exchange(), 0);
    EXPECT_EQ(ex.resp.value, 5);
    EXPECT_EQ(ex.checkHeader(), -1);
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 31);
}

TEST_F(Shapes, ResponseHeaderAtAnOffset) {
    struct OffsetResp {
        int64_t lead;
        MMSResponseHdr hdr;
    };
    kxsim::SimReply reply;
    reply.headerOffset = 8;
    reply.errorCode = 12;
    sim->answerRaw(T_REQ, reply);
    KXMMbase api(4);
    KXMMExchange<TestReq, OffsetResp> ex(api, T_REQ, T_RESP, {.responseHeaderOffset = 8});
    EXPECT_EQ(ex.run(), -1);
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 12);
}

TEST_F(Shapes, CheckAfterFailureLooksAtTheZeroedResponse) {
    KXMMbase api(4);
    sim->failSend(129);
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP, {.checkAfterFailure = true});
    EXPECT_EQ(ex.run(), -1);
    EXPECT_TRUE(KxLogCapture::contains("Incorrect magic number in the message received. MMS2MAGIC = [0]"));
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 651) << "the failed exchange's error stays";
}

TEST_F(Shapes, KeptRecordIsReleasedByItsKeeper) {
    KXMMbase api(4);
    TestResp kept;
    kxsDatabuf_v2 buffer;
    buffer.setExternalBuffer(reinterpret_cast<char*>(&kept), sizeof(kept));
    {
        KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP, {}, &kept);
        ASSERT_EQ(ex.run(), 0);
        ex.keep();
    }
    EXPECT_EQ(sim->outstanding(), 1);
    EXPECT_STREQ(kept.note, "note");
    api.getMLMMsgInstance()->freeResponse(&buffer, T_RESP);
    EXPECT_EQ(sim->outstanding(), 0);
    EXPECT_EQ(kept.note, nullptr);
}

TEST_F(Shapes, OneWayNoticeAndReply) {
    onMediaAgent();
    KXMMbase api(2);
    {
        KXMMOneWay<TestNotice> notice(api, T_NOTICE);
        notice.stamp();
        notice.rec.state = 4;
        ASSERT_EQ(notice.send(), 0);
    }
    EXPECT_TRUE(sim->last().lockHeld);
    EXPECT_EQ(sim->last().as<TestNotice>().state, 4);
    EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);

    std::string captured;
    sim->inspect<TestReply>(T_NOTICE + 2, [&](const TestReply& r, kxsim::SimRequest&) {
        captured = r.head.errorText ? r.head.errorText : "<null>";
    });
    char message[] = "tape stuck";
    {
        KXMMOneWay<TestReply> reply(api, T_NOTICE + 2, SessionLock::None);
        ASSERT_EQ(reply.fillReplyHead("UNMOUNT", false, message, 9), 0);
        ASSERT_EQ(reply.send(), 0);
    }  // the copied text is freed here (checked by the sanitizer build)
    EXPECT_EQ(captured, "tape stuck");
    EXPECT_FALSE(sim->last().lockHeld);
    EXPECT_STREQ(sim->last().as<TestReply>().head.requestTag, "UNMOUNT");
    EXPECT_EQ(sim->receives(), 0) << "nothing awaited";

    sim->failSend(129);
    KXMMOneWay<TestNotice> failing(api, T_NOTICE);
    failing.stamp();
    EXPECT_EQ(failing.send(), -1);
}

TEST_F(Shapes, ListCopyAndTexts) {
    KXMMbase api(4);
    TestEntry source[3] = {{1, nullptr}, {2, nullptr}, {3, nullptr}};
    TestEntry* out = reinterpret_cast<TestEntry*>(0x1);
    ASSERT_TRUE(copyListOut(api, source, 3, out));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[2].id, 3);
    delete[] out;
    ASSERT_TRUE(copyListOut(api, source, 0, out));
    EXPECT_EQ(out, nullptr);

    kxsim::failArrayAllocation();
    EXPECT_FALSE(copyListOut(api, source, 3, out));
    EXPECT_EQ(out, nullptr);
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 105);
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);

    char field[8];
    copyField(field, "much too long");
    EXPECT_STREQ(field, "much to");
    copyField(field, nullptr);
    EXPECT_STREQ(field, "");
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    copyField(field, unterminated);
    EXPECT_STREQ(field, "abcd") << "reads no further than the source field";

    bool failed = true;
    char* dup = dupText(api, "abc", failed);
    EXPECT_FALSE(failed);
    EXPECT_STREQ(dup, "abc");
    delete[] dup;
    EXPECT_EQ(dupText(api, nullptr, failed), nullptr);
    EXPECT_FALSE(failed);
}

}  // namespace
