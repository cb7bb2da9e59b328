// The API base: ownership, error access, the media agent's reply head, the cartridge lookup, and the
// exchange shapes every API class is built from.

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// Adds nothing to KxTest: each test builds its own KXMMbase or session. The few exchanges run here
// script no answer of their own, while Shapes registers one for T_REQ before every test.
class Base : public KxTest {};

// The size passed to GetLastError counts the terminator. Size 5 leaves room for "Requ" and its
// terminator, size 1 for the terminator alone, and size 18 just holds the 17 characters of
// "Request timedout.".
TEST_F(Base, GetLastErrorCopiesAsTheBufferAllows) {
    KXMMbase api(KXMMPlatform::Client);
    api.setLastError(654, "Request timedout.");
    struct Case {
        int size;
        const char* text;
    };
    const Case cases[] = {{1, ""}, {5, "Requ"}, {18, "Request timedout."}, {2048, "Request timedout."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[4096];
        // The 'x' fill makes any byte the call did not write recognisable, which both the padding
        // check and the overrun check below depend on.
        std::memset(buffer, 'x', sizeof(buffer));
        int code = 0;
        api.GetLastError(code, buffer, c.size);
        EXPECT_EQ(code, 654);
        EXPECT_STREQ(buffer, c.text);
        // For size 5, index 4 must be zero and index 5 must still be 'x'. The 2048 case is left
        // out, so this test promises nothing about the bytes behind its text.
        if (c.size < 2048) {
            for (int i = static_cast<int>(std::strlen(c.text)); i < c.size; ++i) {
                EXPECT_EQ(buffer[i], '\0') << "padded up to size - 1";
            }
            EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer";
        }
    }
    // With size 0 there is no room even for a terminator, so the text must stay exactly as it was.
    char untouched[4] = {'a', 'b', 'c', 0};
    int code = 0;
    api.GetLastError(code, untouched, 0);
    EXPECT_STREQ(untouched, "abc");
    // A null buffer is accepted whatever size goes with it, and the code is still delivered. A
    // caller that wants only the number may pass no buffer.
    api.GetLastError(code, nullptr, 100);
    EXPECT_EQ(code, 654);
}

TEST_F(Base, LastErrorTextIsBoundedAndNullIsEmpty) {
    KXMMbase api(KXMMPlatform::Client);
    api.setLastError(105, MM_ERR_NO_MEMORY_TEXT);
    char buffer[2048];
    int code = 0;
    api.GetLastError(code, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Memory Allocation Error");

    // Of the 3000 characters, 2047 come back, which fills the 2048-byte buffer together with the
    // terminator.
    std::string long3000(3000, 'z');
    api.setLastError(1, long3000.c_str());
    api.GetLastError(code, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer), long3000.substr(0, 2047));

    // The largest buffer that is still cut: its last character is the terminator.
    const std::string full(2047, 'y');
    api.setLastError(3, full.c_str());
    // The 2047-character text would need 2048 bytes with its terminator, so this buffer loses
    // exactly one character.
    char cut[2047];
    api.GetLastError(code, cut, sizeof(cut));
    EXPECT_EQ(std::string(cut), full.substr(0, 2046));

    // A null text is a valid last error: the code is stored and the text becomes empty. The long
    // text set just before must not show through.
    api.setLastError(2, nullptr);
    api.GetLastError(code, buffer, sizeof(buffer));
    EXPECT_EQ(code, 2);
    EXPECT_STREQ(buffer, "");
}

// A refused argument replaces whatever failure was left before: the operation, then what was refused,
// cut as every last error is.
TEST_F(Base, ARefusedArgumentIsTheLastError) {
    KXMMbase api(KXMMPlatform::Client);
    api.setLastError(654, "Request timedout.");
    api.refuseArgument("renameDevice", "the device name is null");
    std::string text;
    EXPECT_EQ(lastError(api, &text), MM_ERR_ARGUMENT_REFUSED);
    EXPECT_EQ(text, "renameDevice: the device name is null");

    // The operation's name and the separator count against the limit. "op: " takes four
    // characters, so the cut falls four characters earlier in the refused text than it would
    // without them.
    const std::string longWhat(3000, 'w');
    api.refuseArgument("op", longWhat.c_str());
    EXPECT_EQ(lastError(api, &text), MM_ERR_ARGUMENT_REFUSED);
    EXPECT_EQ(text, ("op: " + longWhat).substr(0, MM_LAST_ERROR_TEXT_MAX));
}

TEST_F(Base, ObjectWithoutSessionReadsAsNoError) {
    // The cast selects the constructor that borrows a session, here with none to borrow. The
    // setters and refuseArgument that follow must cope with the missing session and store nothing.
    KXMMbase api(static_cast<MLMMessageInstance*>(nullptr));
    api.setLastError(5, "x");
    api.setTimeoutVal(3);
    api.setContextId(3);
    // The code and the buffer start with values that are not "no error", so the checks below show
    // that GetLastError overwrites both even without a session.
    int code = -1;
    char buffer[8] = "junk";
    api.refuseArgument("getTimeouts", "the list pointer is null");
    api.GetLastError(code, buffer, sizeof(buffer));
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(buffer, "");
    api.GetErrorCode(code);
    EXPECT_EQ(code, 0);
    // The calls do not share one result for a missing session: initMsgCacheParams gives 1, while
    // an exchange gives -1.
    EXPECT_EQ(api.initMsgCacheParams(1, 1), 1);
    KXMMExchange ex(api, T_REQ, T_RESP);
    EXPECT_EQ(ex.run(), -1);
}

TEST_F(Base, BorrowedSessionIsSharedAndOutlivesItsUsers) {
    // The constructor that takes a session is given no platform type, so the simulated platform is
    // set first. The value 2 read back below can only come from there.
    kxProfile().platformType = KXMMPlatform::MediaAgent;
    MLMMessageInstance shared(55);
    ASSERT_EQ(shared.Init(), 0);
    {
        // Both objects work on one session, so they also share one last error: what is set through
        // a is read through b. Any user of a borrowed session can overwrite another's error.
        KXMMbase a(&shared);
        KXMMbase b(&shared);
        EXPECT_EQ(a.getPlatformType(), 2) << "taken from the platform information";
        a.setLastError(9, "from a");
        int code = 0;
        b.GetErrorCode(code);
        EXPECT_EQ(code, 9);
    }
    EXPECT_EQ(shared.getContextID(), 55);
    // A third user runs a full exchange after the first two were destroyed, which shows that their
    // destructors neither deleted nor closed the borrowed session.
    KXMMbase c(&shared);
    KXMMExchange ex(c, T_REQ, T_RESP);
    EXPECT_EQ(ex.run(), 0);
}

TEST_F(Base, ContextIdConstructorAndSetters) {
    // The second argument is the context id and goes straight to the owned session. The setter
    // changes it there later, and init() must still succeed after that change.
    KXMMbase api(KXMMPlatform::MediaAgent, 1234);
    EXPECT_EQ(api.getMLMMsgInstance()->getContextID(), 1234);
    EXPECT_EQ(api.getMLMMsgInstance()->getPlatformType(), 2);
    api.setContextId(77);
    EXPECT_EQ(api.getMLMMsgInstance()->getContextID(), 77);
    EXPECT_EQ(api.init(), 0);
}

TEST_F(Base, ReplacingAnOwnedSessionDeletesItAndBorrowsTheNewOne) {
    // Declared outside the block so that it outlives the object borrowing it. A borrowed session
    // must exist for as long as any KXMMbase points to it.
    MLMMessageInstance other;
    {
        KXMMbase api(KXMMPlatform::Client);
        api.setMLMMsgInstance(&other);  // the owned session is deleted here (checked by the sanitizer build)
        EXPECT_EQ(api.getMLMMsgInstance(), &other);
    }
    other.setLastError(3, "still alive");  // not deleted by the object
    EXPECT_EQ(other.getLastErrorCode(), 3);
}

TEST_F(Base, HandingBackTheOwnedSessionKeepsItOwned) {
    {
        // Guards the case where the new session is the one already owned. Deleting the old session
        // first would leave the object with a dangling pointer, and marking the new one as
        // borrowed would mean nobody ends it.
        KXMMbase api(KXMMPlatform::Client);
        MLMMessageInstance* own = api.getMLMMsgInstance();
        {
            // The exchange attaches the session, so there is a connection whose end the simulated
            // service can count. The inner block finishes the exchange before the session is
            // handed back.
            KXMMExchange ex(api, T_REQ, T_RESP);
            ASSERT_EQ(ex.run(), 0);  // attached
        }
        api.setMLMMsgInstance(own);
        EXPECT_EQ(api.getMLMMsgInstance(), own);
    }
    EXPECT_EQ(sim->disconnects(), 1) << "the object still ends its own session";
}

TEST_F(Base, VerifyPlatformType) {
    // The object is built once and asked twice. The answer changes from 0 to 1 after
    // onMediaAgent(), so it follows the platform at the time of the call and not the type given to
    // the constructor. A 0 also leaves error 501.
    KXMMbase api(KXMMPlatform::Client);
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
    // Matching is case-sensitive, since "DDS2" gives DAT but "dds2" does not. DLT is also the
    // fallback: an unknown model such as "LTO9" and a null model both get it, so the result is
    // never null for these inputs.
    const Case cases[] = {{"DDS2", "DAT"},    {"DDS4", "DAT"}, {"EXB-8505", "8mm"}, {"Mammoth2", "8mm"},
                          {"DLT7000", "DLT"}, {"AIT2", "8mm"}, {"MO-8X", "OPT525"}, {"dds2", "DLT"},
                          {"LTO9", "DLT"},    {nullptr, "DLT"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(KXMMbase::getCartridgeTypeString(c.model), c.family) << (c.model ? c.model : "null");
    }
}

TEST_F(Base, ReplyHead) {
    KXMMbase api(KXMMPlatform::MediaAgent);
    MMKXMACommonResp head;
    // Starts from non-zero bytes, so that the comparison with a zeroed head shows every byte was
    // cleared by the refused call.
    std::memset(&head, 0x5a, sizeof(head));
    EXPECT_EQ(api.FillFromKXMAResponseHeader(head, nullptr, true, nullptr, 3), -1);
    const MMKXMACommonResp zero{};
    // The members fill the record without padding (256 + 4 + 4 + 8 = 272 bytes), so comparing raw
    // bytes is exact. It also shows that the success flag and the code 3 passed in were not
    // stored.
    EXPECT_EQ(std::memcmp(&head, &zero, sizeof(head)), 0) << "a null tag leaves the head zeroed";
    // Refused in the name of the operation that replies: this one's own when called directly.
    std::string text;
    EXPECT_EQ(lastError(api, &text), MM_ERR_ARGUMENT_REFUSED);
    EXPECT_EQ(text, "FillFromKXMAResponseHeader: the tag is null");
    EXPECT_EQ(api.FillFromKXMAResponseHeader(head, nullptr, true, nullptr, 3, "mountReply"), -1);
    EXPECT_EQ(lastError(api, &text), MM_ERR_ARGUMENT_REFUSED);
    EXPECT_EQ(text, "mountReply: the tag is null");

    // An empty error text counts as no text: errorText stays null and there is no heap copy to
    // free.
    char empty[] = "";
    ASSERT_EQ(api.FillFromKXMAResponseHeader(head, "MOUNT", true, empty, 0), 0);
    EXPECT_EQ(head.errorText, nullptr);
    EXPECT_EQ(head.success, 1);

    // Of 300 characters, 255 are kept, because the last of the tag's 256 bytes is the terminator.
    // A longer tag is cut and not refused.
    std::string tag(300, 't');
    char message[] = "drive jammed";
    ASSERT_EQ(api.FillFromKXMAResponseHeader(head, tag.c_str(), false, message, 17), 0);
    EXPECT_EQ(std::string(head.requestTag), tag.substr(0, 255));
    EXPECT_EQ(head.success, 0);
    EXPECT_EQ(head.errorCode, 17);
    ASSERT_NE(head.errorText, nullptr);
    EXPECT_STREQ(head.errorText, "drive jammed");
    // The head must hold its own copy, so that the media agent can reuse its buffer. The test
    // plays the sender here and frees the copy with delete[].
    EXPECT_NE(head.errorText, message);
    delete[] head.errorText;

    // The text is not empty, so a copy is attempted and its allocation fails. The failure is
    // reported in two ways: one critical event MM_EVENT_NO_MEMORY, and last error 105 with result
    // -1.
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
    // Scripts the good answer to T_REQ: value 5 and a note. Later tests put failures on top of it,
    // so a value of 5 means the scripted answer arrived and 0 means nothing did.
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
        const char* preset;
        ExchangeOptions options;
        int result;
        int sequenceAfter;
    };
    // On the central server the short cut ends the call before anything is sent. The presets
    // differ in two independent ways: whether the request is stamped first, which uses up a
    // sequence number, and whether the call reports 0 or -1.
    const Case cases[] = {{"kShortCutStamped", kShortCutStamped, 0, 1},
                          {"kShortCut", kShortCut, 0, 0},
                          {"kShortCutStamped failing", kShortCutStamped.failingOnShortCut(), -1, 1},
                          {"kShortCut.failingOnShortCut()", kShortCut.failingOnShortCut(), -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        KXMMbase api(KXMMPlatform::CentralServer);
        // This earlier error must survive, even for the two presets that return -1. After a
        // failing short cut the last error therefore does not describe that failure.
        api.setLastError(8, "kept");
        {
            KXMMExchange ex(api, T_REQ, T_RESP, c.options);
            EXPECT_EQ(ex.run(), c.result);
            EXPECT_TRUE(ex.shortCutTaken());
            EXPECT_EQ(ex.resp.value, 0);
            EXPECT_EQ(ex.resp.note, nullptr);
        }
        // Stamping one more header shows what the short cut used up. A new session gives 0 first,
        // so 0 here means the request was not stamped, and 1 means it was.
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
    KXMMbase api(KXMMPlatform::CentralServer);
    // Being on the central server is not enough: without a short-cut option the request is sent
    // and answered like any other.
    KXMMExchange ex(api, T_REQ, T_RESP);
    EXPECT_EQ(ex.run(), 0);
    EXPECT_EQ(ex.resp.value, 5);
    EXPECT_EQ(sim->requests().size(), 1u);
}

TEST_F(Shapes, LockIsHeldOnlyAroundTheExchange) {
    KXMMbase api(KXMMPlatform::Client);
    // The expectations come from the options themselves, so the lock and the stamp are checked
    // separately. The last set must hold the lock and yet send a header whose magic is still 0.
    for (const ExchangeOptions& options : {kStandard, kLocked, kStandard.unstamped().locked()}) {
        SCOPED_TRACE(options.stampRequest ? "stamped" : "unstamped");
        KXMMExchange ex(api, T_REQ, T_RESP, options);
        EXPECT_EQ(ex.run(), 0);
        EXPECT_EQ(sim->last().lockHeld, options.lock == SessionLock::Take);
        EXPECT_EQ(sim->last().header().magic, options.stampRequest ? MMS2MAGIC : 0u);
        EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
    }
    // With ReleaseOnly the caller takes the lock and the exchange only gives it back. The lock
    // seen during the send is the one taken here.
    api.getMLMMsgInstance()->lockSession();
    KXMMExchange ex(api, T_REQ, T_RESP, kStandard.locked(SessionLock::ReleaseOnly));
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
    // A caller that hands over its lock does not unlock again itself, so the lock must come back
    // even when nothing is sent. The third case runs on the central server without the short cut
    // and so goes through a real exchange.
    const Case cases[] = {{"exchanged", KXMMPlatform::Client, false},
                          {"short cut", KXMMPlatform::CentralServer, true},
                          {"short cut not applied", KXMMPlatform::CentralServer, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kxProfile().platformType = c.platformType;
        KXMMbase api(c.platformType);
        api.getMLMMsgInstance()->lockSession();
        KXMMExchange ex(api, T_REQ, T_RESP, (c.shortCut ? kShortCut : kStandard).locked(SessionLock::ReleaseOnly));
        EXPECT_EQ(ex.run(), 0);
        EXPECT_EQ(ex.shortCutTaken(), c.shortCut);
        EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
    }
}

TEST_F(Shapes, ResultsCanBeCopiedBeforeTheHeaderCheck) {
    KXMMbase api(KXMMPlatform::Client);
    sim->replyServiceError(31, "busy");
    KXMMExchange ex(api, T_REQ, T_RESP);
    // These are the two halves of run(). exchange() reports only whether an answer arrived, so it
    // gives 0 although the service answered with error 31. checkHeader() turns that into -1 and
    // stores the error.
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
    // The header lies behind the 8-byte lead member. This offset and the one given to headerAt()
    // must both match the record's layout, or the check would take other bytes for the header.
    reply.headerOffset = 8;
    reply.errorCode = 12;
    sim->answerRaw(T_REQ, reply);
    KXMMbase api(KXMMPlatform::Client);
    // T_RESP is tied to TestResp, so the same number is written out as a message with OffsetResp
    // to let the exchange carry that record.
    KXMMExchange ex(api, T_REQ, MMMessage<OffsetResp>{T_RESP.type}, kStandard.headerAt(8));
    EXPECT_EQ(ex.run(), -1);
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 12);
}

TEST_F(Shapes, CheckAfterFailureLooksAtTheZeroedResponse) {
    KXMMbase api(KXMMPlatform::Client);
    sim->failSend(129);
    // With this option the header is checked even though the send failed. The zeroed response has
    // magic 0, which is logged, but a wrong magic sets no last error, so the send's 651 remains.
    KXMMExchange ex(api, T_REQ, T_RESP, kStandard.checkingAfterFailure());
    EXPECT_EQ(ex.run(), -1);
    EXPECT_TRUE(KxLogCapture::contains("Incorrect magic number in the message received. MMS2MAGIC = [0]"));
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 651) << "the failed exchange's error stays";
}

// The exchange's own response is not zeroed when it is built (a received record overwrites it whole):
// every path that receives nothing must still leave it reading as zeros. The exchange is built over
// garbage to show it.
TEST_F(Shapes, ResponseReadsAsZerosWhereNothingWasReceived) {
    using Exchange = KXMMExchange<TestReq, TestResp>;
    struct Case {
        const char* name;
        int platform;
        bool withSession;
        ExchangeOptions options;
        void (*inject)(kxsim::SimService&);
    };
    const Case cases[] = {
        {"send error", KXMMPlatform::Client, true, kStandard, [](kxsim::SimService& s) { s.failSend(129); }},
        {"another type", KXMMPlatform::Client, true, kStandard,
         [](kxsim::SimService& s) { s.replyWithType(T_RESP + 2); }},
        {"short cut", KXMMPlatform::CentralServer, true, kShortCut, [](kxsim::SimService&) {}},
        {"no session", KXMMPlatform::Client, false, kStandard, [](kxsim::SimService&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMbase owned(c.platform);
        KXMMbase none(static_cast<MLMMessageInstance*>(nullptr));
        c.inject(*sim);
        // Raw storage filled with a pattern, so any byte that nobody clears shows up as 0xA5. An
        // object placed here is not destroyed by itself, hence the explicit destructor call at the
        // end of the loop.
        alignas(Exchange) unsigned char storage[sizeof(Exchange)];
        std::memset(storage, 0xA5, sizeof(storage));
        Exchange* ex = new (storage) Exchange(c.withSession ? owned : none, T_REQ, T_RESP, c.options);
        (void)ex->run();
        // Every byte of the response is counted, padding included, so clearing it member by member
        // might not be enough.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&ex->resp);
        EXPECT_EQ(std::count(bytes, bytes + sizeof(TestResp), 0), static_cast<long>(sizeof(TestResp)));
        ex->~Exchange();
    }
    // The answer of another type did arrive, so it must also have been given back although the
    // response reads as zeros.
    EXPECT_EQ(sim->outstanding(), 0);
}

// Every failure the service can produce, through the standard and the header-decides exchange: the
// result, the error that stays, what the response reads as afterwards, and the releases (the
// service's count of release calls: a wrongly typed answer is released by the receive step, never a
// second time by the exchange).
TEST_F(Shapes, EveryFailureReleasesOnceAndKeepsItsError) {
    struct Case {
        const char* name;
        void (*inject)(kxsim::SimService&);
        int error;           // the last error afterwards
        bool exchangeFails;  // the exchange itself fails (else only the header check)
        int releases;        // release calls the service sees
    };
    // Three groups: nothing received, so nothing to release; a wrong reply, released once with
    // MM_ERR_WRONG_REPLY; and a proper answer whose header fails the check. A wrong magic or
    // version gives -1 but leaves the last error at 0.
    const Case cases[] = {
        {"send error", [](kxsim::SimService& s) { s.failSend(129); }, MM_ERR_SEND, true, 0},
        {"receive error", [](kxsim::SimService& s) { s.failReceive(129); }, MM_ERR_RECEIVE, true, 0},
        {"receive timed out", [](kxsim::SimService& s) { s.timeoutReceive(); }, MM_ERR_TIMEOUT, true, 0},
        {"another subsystem", [](kxsim::SimService& s) { s.replyFromSubsystem(7); }, MM_ERR_WRONG_REPLY, true, 1},
        {"another type", [](kxsim::SimService& s) { s.replyWithType(T_RESP + 2); }, MM_ERR_WRONG_REPLY, true, 1},
        {"failed request", [](kxsim::SimService& s) { s.replyFailedRequest(); }, MM_ERR_WRONG_REPLY, true, 1},
        {"wrong magic", [](kxsim::SimService& s) { s.replyBadMagic(); }, 0, false, 1},
        {"wrong version", [](kxsim::SimService& s) { s.replyBadVersion(); }, 0, false, 1},
        {"service error", [](kxsim::SimService& s) { s.replyServiceError(31, "busy"); }, 31, false, 1},
    };
    for (const ExchangeOptions& options : {kStandard, kStandard.checkingAfterFailure()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (options.checkAfterFailure ? ", header decides" : ""));
            sim->clearRecords();
            KxLogCapture::clear();
            KXMMbase api(KXMMPlatform::Client);
            // Releases are compared with this starting count, so those of earlier cases do not
            // matter.
            const int releasesBefore = sim->releases();
            c.inject(*sim);
            {
                // The exchange lives in its own block because its end releases a received answer.
                // The response has to be read inside the block and the releases counted after it.
                KXMMExchange ex(api, T_REQ, T_RESP, options);
                EXPECT_EQ(ex.run(), -1);
                if (c.exchangeFails) {
                    EXPECT_EQ(ex.resp.hdr.magic, 0u) << "a failed exchange leaves a zeroed response";
                    EXPECT_EQ(ex.resp.value, 0);
                    EXPECT_EQ(ex.resp.note, nullptr);
                } else {
                    EXPECT_EQ(ex.resp.value, 5) << "the answer stays readable until the release";
                }
            }
            EXPECT_EQ(lastError(api), c.error);
            EXPECT_EQ(sim->releases() - releasesBefore, c.releases);
            EXPECT_EQ(sim->outstanding(), 0);
            // The [0] in the text marks a check of the zeroed response, which sets it apart from
            // the "wrong magic" case, where an answer really arrived.
            EXPECT_EQ(KxLogCapture::contains("Incorrect magic number in the message received. MMS2MAGIC = [0]"),
                      c.exchangeFails && options.checkAfterFailure)
                << "only the header-decides exchange checks the zeroed response";
        }
    }
}

// Copy before the check, in one call: the copy sees a service error's answer, a failed copy ends the
// call without a check, and nothing is copied after a failed exchange.
TEST_F(Shapes, RunCopyingFirst) {
    KXMMbase api(KXMMPlatform::Client);
    {
        sim->replyServiceError(31, "busy");
        KXMMExchange ex(api, T_REQ, T_RESP);
        int copied = 0;
        // A callback that returns nothing counts as a successful copy, so the header check
        // follows: the value 5 is copied first, then error 31 gives -1.
        EXPECT_EQ(ex.runCopyingFirst([&] { copied = ex.resp.value; }), -1);
        EXPECT_EQ(copied, 5);
        EXPECT_EQ(lastError(api), 31);
    }
    {
        sim->replyServiceError(31, "busy");
        KXMMExchange ex(api, T_REQ, T_RESP);
        // Returning false ends the call with -1 at once. The service error 31 is still in the
        // header, and checking it would replace the 105 that tells the caller the copy failed.
        EXPECT_EQ(ex.runCopyingFirst([&] {
            api.setLastError(105, "Memory Allocation Error");
            return false;
        }),
                  -1);
        EXPECT_EQ(lastError(api), 105) << "a failed copy is not followed by the header check";
    }
    {
        sim->failSend(129);
        KXMMExchange ex(api, T_REQ, T_RESP);
        bool called = false;
        EXPECT_EQ(ex.runCopyingFirst([&] { called = true; }), -1);
        EXPECT_FALSE(called);
    }
    // No fault is injected this time, and the earlier ones must not carry over. Returning true
    // goes on to the header check, which passes and gives 0.
    KXMMExchange ex(api, T_REQ, T_RESP);
    int copied = 0;
    EXPECT_EQ(ex.runCopyingFirst([&] {
        copied = ex.resp.value;
        return true;
    }),
              0);
    EXPECT_EQ(copied, 5);
}

TEST_F(Shapes, KeptRecordIsReleasedByItsKeeper) {
    KXMMbase api(KXMMPlatform::Client);
    TestResp kept;
    kxsDatabuf_v2 buffer;
    buffer.setExternalBuffer(reinterpret_cast<char*>(&kept), sizeof(kept));
    {
        // The record is passed in, so the answer is written where it outlives the exchange.
        KXMMExchange ex(api, T_REQ, T_RESP, {}, &kept);
        ASSERT_EQ(ex.run(), 0);
        // Hands the duty to release over to the caller. Without this call the end of the block
        // would give the reply back, and the note could no longer be read below.
        ex.keep();
    }
    EXPECT_EQ(sim->outstanding(), 1);
    EXPECT_STREQ(kept.note, "note");
    // The session's own release takes the same record, wrapped in a buffer, and the response type.
    // It also clears the note pointer, so the record does not keep an address it no longer owns.
    api.getMLMMsgInstance()->freeResponse(&buffer, T_RESP);
    EXPECT_EQ(sim->outstanding(), 0);
    EXPECT_EQ(kept.note, nullptr);
}

// The one release: what a caller's record holds once the exchange gave its reply back, and the body of
// the API classes' own release (sim/testing/OwnRelease.h tries each class's).

// The base's release body, reached as the classes that release received replies reach it.
class ReleasingApi : public KXMMbase {
public:
    using KXMMbase::KXMMbase;
    using KXMMbase::releaseResponse;
};

// Only the classes that have a release of their own offer one: the base gives none to the others.
template <class Api>
concept OffersFreeResponse = requires(Api& api, kxsDatabuf_v2* buffer) {
    // This only has to compile and is never run. It names the three-argument form, so a release
    // with other parameters does not count.
    api.freeResponse(buffer, nullptr, 0UL);
};
// A public release on the base would be inherited by every API class, and a caller could then not
// tell which classes hand out replies that must be freed.
static_assert(!OffersFreeResponse<KXMMbase>);

TEST_F(Shapes, TheCallersRecordKeepsTheAnswerButNotTheHeaderTextThatWentBack) {
    KXMMbase api(KXMMPlatform::Client);
    TestResp callers;
    sim->replyServiceError(31, "busy");
    {
        // keep() is not called, so the reply goes back at the end of the block while the caller's
        // record lives on. Its plain values remain valid, but a pointer into the reply would not.
        KXMMExchange ex(api, T_REQ, T_RESP, kStandard, &callers);
        EXPECT_EQ(ex.run(), -1);
    }
    EXPECT_EQ(sim->outstanding(), 0);
    EXPECT_EQ(callers.hdr.errorCode, 31) << "the answer stays";
    EXPECT_EQ(callers.hdr.errorText, nullptr) << "no pointer into the released reply";
}

TEST_F(Shapes, AReplyKeptOnlyOnSuccessIsOtherwiseReleasedAndZeroed) {
    struct Case {
        const char* name;
        bool refused;
        int result;
        int outstanding;
    };
    const Case cases[] = {{"succeeded: kept", false, 0, 1}, {"refused: released", true, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleasingApi api(KXMMPlatform::Client);
        if (c.refused) {
            sim->replyServiceError(31, "busy");
        }
        TestResp callers;
        {
            KXMMExchange ex(api, T_REQ, T_RESP, kStandard, &callers);
            // Passes the result through and acts on it: 0 keeps the reply for the caller, while
            // anything else releases it and clears the whole record. Without this call a refused
            // answer would leave its error code behind, as in the test above.
            EXPECT_EQ(ex.keepIfSucceeded(ex.run()), c.result);
        }
        EXPECT_EQ(sim->outstanding(), c.outstanding);
        const char* bytes = reinterpret_cast<const char*>(&callers);
        EXPECT_EQ(std::all_of(bytes, bytes + sizeof(callers), [](char b) { return b == 0; }), c.refused)
            << "a refused reply leaves nothing to hand back";
        // The caller's free hands back what it kept, once, and nothing after a refusal.
        const int releases = sim->releases();
        kxsDatabuf_v2 buffer;
        buffer.setExternalBuffer(reinterpret_cast<char*>(&callers), sizeof(callers));
        // The release is called twice on purpose. The first call gives back a kept reply, the
        // second finds a cleared record and does nothing, so the count rises by 1 for the kept
        // case and by 0 for the refused one.
        api.releaseResponse(&buffer, T_RESP);
        api.releaseResponse(&buffer, T_RESP);
        EXPECT_EQ(sim->outstanding(), 0);
        EXPECT_EQ(sim->releases(), releases + c.outstanding);
    }
}

TEST_F(Shapes, TheReleaseBodyReleasesOnTheCentralServerOnlyWhenTheClassSaysSo) {
    struct Case {
        const char* name;
        int platform;
        CentralServerReplies central;
        int outstandingAfter;
    };
    const Case cases[] = {
        {"client", KXMMPlatform::Client, CentralServerReplies::NoneReceived, 0},
        {"central server", KXMMPlatform::CentralServer, CentralServerReplies::NoneReceived, 1},
        {"central server, released there", KXMMPlatform::CentralServer, CentralServerReplies::Released, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is always received as a client, so there is a real one to release. Only the
        // object that releases it changes platform.
        KXMMbase receiver(KXMMPlatform::Client);
        TestResp kept;
        {
            KXMMExchange ex(receiver, T_REQ, T_RESP, kStandard, &kept);
            ASSERT_EQ(ex.run(), 0);
            ex.keep();
        }
        ReleasingApi api(c.platform);
        // The reply belongs to the receiver's session, so the releasing object borrows that
        // session in place of its own. It is declared after the receiver and therefore destroyed
        // before it.
        api.setMLMMsgInstance(receiver.getMLMMsgInstance());
        kxsDatabuf_v2 buffer;
        buffer.setExternalBuffer(reinterpret_cast<char*>(&kept), sizeof(kept));
        api.releaseResponse(&buffer, T_RESP, c.central);
        EXPECT_EQ(sim->outstanding(), c.outstandingAfter);
        // In the second case the reply is still outstanding and goes back here. In the other two
        // it is already gone, and this call must change nothing.
        receiver.getMLMMsgInstance()->freeResponse(&buffer, T_RESP);  // what is left goes back here
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

TEST_F(Shapes, OneWayNoticeAndReply) {
    onMediaAgent();
    KXMMbase api(KXMMPlatform::MediaAgent);
    {
        KXMMOneWay notice(api, T_NOTICE);
        // The header of a one-way record is filled only on request, so stamp() has to come before
        // send(). No lock mode is given, and the send then runs under the session lock.
        notice.stamp();
        notice.rec.state = 4;
        ASSERT_EQ(notice.send(), 0);
    }
    EXPECT_TRUE(sim->last().lockHeld);
    EXPECT_EQ(sim->last().as<TestNotice>().state, 4);
    EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);

    std::string captured;
    // The text is copied into a string while the send is running. The sender frees its heap copy
    // when the reply object ends, so the recorded request would only hold a dangling pointer
    // afterwards. The tag is stored inside the record and can be read later.
    sim->inspect<TestReply>(T_REPLY, [&](const TestReply& r, kxsim::SimRequest&) {
        captured = r.head.errorText ? r.head.errorText : "<null>";
    });
    char message[] = "tape stuck";
    {
        KXMMOneWay reply(api, T_REPLY, SessionLock::None);
        // The first argument names the replying operation for a refused argument, and the second
        // is the tag of the request being answered.
        ASSERT_EQ(reply.fillReplyHead("unmountReply", "UNMOUNT", false, message, 9), 0);
        ASSERT_EQ(reply.send(), 0);
    }  // the copied text is freed here (checked by the sanitizer build)
    EXPECT_EQ(captured, "tape stuck");
    EXPECT_FALSE(sim->last().lockHeld);
    EXPECT_STREQ(sim->last().as<TestReply>().head.requestTag, "UNMOUNT");
    EXPECT_EQ(sim->receives(), 0) << "nothing awaited";

    sim->failSend(129);
    KXMMOneWay failing(api, T_NOTICE);
    failing.stamp();
    EXPECT_EQ(failing.send(), -1);
}

TEST_F(Shapes, ListCopyAndTexts) {
    KXMMbase api(KXMMPlatform::Client);
    TestEntry source[3] = {{1, nullptr}, {2, nullptr}, {3, nullptr}};
    // Starts as a non-null address that must never be used, so the checks show that the copy
    // always sets the output pointer.
    TestEntry* out = reinterpret_cast<TestEntry*>(0x1);
    ASSERT_TRUE(copyListOut(api, source, 3, out, CopyWholeEntry{}, NoMemory::EventAndError));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[2].id, 3);
    delete[] out;
    // An empty list succeeds with a null pointer, so null alone does not mean failure. The caller
    // has to look at the returned bool.
    ASSERT_TRUE(copyListOut(api, source, 0, out, CopyWholeEntry{}, NoMemory::EventAndError));
    EXPECT_EQ(out, nullptr);

    // When the allocation fails the output is null, and the chosen mode reports it as both an
    // event and last error 105.
    kxsim::failArrayAllocation();
    EXPECT_FALSE(copyListOut(api, source, 3, out, CopyWholeEntry{}, NoMemory::EventAndError));
    EXPECT_EQ(out, nullptr);
    int code = 0;
    api.GetErrorCode(code);
    EXPECT_EQ(code, 105);
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);

    // Seven characters and a terminator fit, so "much too long" becomes "much to".
    char field[8];
    copyField(field, "much too long");
    EXPECT_STREQ(field, "much to");
    copyField(field, nullptr);
    EXPECT_STREQ(field, "");
    // The four characters have no terminator. The copy is bounded by the size of the source array
    // as well as the target's, and adds the terminator itself.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    copyField(field, unterminated);
    EXPECT_STREQ(field, "abcd") << "reads no further than the source field";

    // Starts as true, so dupText must clear it on success. A null text gives a null result with
    // the flag still false, which tells it apart from a failed allocation. The caller frees a
    // non-null copy with delete[].
    bool failed = true;
    char* dup = dupText(api, "abc", failed, NoMemory::EventAndError);
    EXPECT_FALSE(failed);
    EXPECT_STREQ(dup, "abc");
    delete[] dup;
    EXPECT_EQ(dupText(api, nullptr, failed, NoMemory::EventAndError), nullptr);
    EXPECT_FALSE(failed);
}

}  // namespace
