// The library controller: its notices and replies (one way) and its administration requests, each call
// held to its lock words.

#include <string>
#include <vector>

#include "libraries/KXMMlcpInfo.h"
#include "libraries/tests/KXMMLibInfoTestSupport.h"
#include "platform/EvDebug.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Runs the base set-up first and then onMediaAgent. The tests still name a platform for each
// KXMMlcpInfo they create: MediaAgent for notices and replies, Client for administration.
class Controller : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        onMediaAgent();
    }
};

// Senders and checks each build their own copy and compare the two byte for byte, so this must
// give the same content on every call.
MMLcpConfig sampleConfig() {
    MMLcpConfig c;
    // Clears the whole object, padding included, because sameConfig compares raw memory. Assigning
    // the fields one by one would leave the gaps between them undefined.
    std::memset(static_cast<void*>(&c), 0, sizeof(c));
    std::strcpy(c.text1, "config");
    c.value1 = 1;
    // A non-zero reserved field shows whether it travels with the rest of the record.
    c.reserved1 = 0x77;
    c.number4 = -9;
    c.value11 = 11;
    return c;
}

// Compares the raw bytes, so a change in a field that no test names is noticed too.
bool sameConfig(const MMLcpConfig& a, const MMLcpConfig& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

bool zeroConfig(const MMLcpConfig& c) {
    MMLcpConfig zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof(zero));
    return sameConfig(c, zero);
}

// Writable arrays, since the methods take char* and a string literal does not convert to that.
char kLibrary[] = "library";
char kLcp[] = "lcp";
char kTag[] = "request-tag";
char kError[] = "drive jammed";

}  // namespace

// ---- notices ----

TEST_F(Controller, StatusAndBootNoticesCarryTheNames) {
    KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
    // The wrapper gets the operation, the object and the simulator. It then runs the call handed
    // to it as a lambda and returns that call's result, so the assertion sees the method's own
    // return value.
    kxclaims::CallUnderWords online(kxclaims::op<&KXMMlcpInfo::markLcpOnline>, lcp, sim.get());
    ASSERT_EQ(online([&] { return kxclaims::op<&KXMMlcpInfo::markLcpOnline>(lcp, kLibrary, kLcp, 5); }), 0);
    auto status = sim->last().as<MMLcpStatusReq>();
    EXPECT_EQ(sim->last().type, MM_LCP_STATUS_REQ);
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMLcpStatusReq));
    EXPECT_STREQ(status.libraryName, "library");
    EXPECT_STREQ(status.lcpName, "lcp");
    EXPECT_EQ(status.state, 1);
    EXPECT_EQ(status.value, 5);
    kxclaims::CallUnderWords offline(kxclaims::op<&KXMMlcpInfo::markLcpOffline>, lcp, sim.get());
    ASSERT_EQ(offline([&] { return kxclaims::op<&KXMMlcpInfo::markLcpOffline>(lcp, kLibrary, kLcp, 6); }), 0);
    status = sim->last().as<MMLcpStatusReq>();
    // Online and offline use the same message and differ only in the state, 1 or 0. The last
    // argument goes into `value` unchanged.
    EXPECT_EQ(status.state, 0);
    EXPECT_EQ(status.value, 6);
    kxclaims::CallUnderWords boot(kxclaims::op<&KXMMlcpInfo::sendLcpBootReq>, lcp, sim.get());
    ASSERT_EQ(boot([&] { return kxclaims::op<&KXMMlcpInfo::sendLcpBootReq>(lcp, kLibrary, kLcp); }), 0);
    EXPECT_EQ(sim->last().type, MM_LCP_BOOT_REQ);
    EXPECT_STREQ(sim->last().as<MMLcpBootReq>().lcpName, "lcp");
    // Three notices have gone out by now and none of them waited for an answer.
    EXPECT_EQ(sim->receives(), 0);
}

// With both names missing only the controller's is reported, which fixes the order of the checks.
// A refused notice sets MM_ERR_ARGUMENT_REFUSED and sends nothing.
TEST_F(Controller, NoticesWithoutANameAreRefusedControllerFirst) {
    struct Case {
        const char* name;
        kxcall::Callable<int(KXMMlcpInfo&)> call;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"online, no names", [](KXMMlcpInfo& l) { return l.markLcpOnline(nullptr, nullptr, 1); },
         "No Lcp Name provided"},
        {"offline, no library", [](KXMMlcpInfo& l) { return l.markLcpOffline(nullptr, kLcp, 1); },
         "No Library Name provided"},
        {"boot, no controller",
         [](KXMMlcpInfo& l) { return kxclaims::op<&KXMMlcpInfo::sendLcpBootReq>(l, kLibrary, nullptr); },
         "No Lcp Name provided"},
        {"configuration", [](KXMMlcpInfo& l) { return l.sendLCPConfig(nullptr); },
         "Called with wrong data, LCP Config info is NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so that the single line expected below must come from this call. A
        // second line would mean that checking went on after the first refusal.
        KxLogCapture::clear();
        KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
        EXPECT_EQ(c.call(lcp), -1);
        ASSERT_EQ(KxLogCapture::lines().size(), 1u);
        EXPECT_EQ(KxLogCapture::lines()[0].text, c.logged);
        EXPECT_EQ(lastError(lcp), MM_ERR_ARGUMENT_REFUSED);
    }
    EXPECT_TRUE(sim->requests().empty());
}

// Names and messages that are too long are cut to the field width less one for the terminator, and
// the call still succeeds: 127 characters for a library name, 143 for a controller name and 1023
// for a message.
TEST_F(Controller, LongNamesAndMessagesAreCut) {
    KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
    std::string library(200, 'l');
    std::string name(200, 'c');
    std::string message(2000, 'm');
    ASSERT_EQ(lcp.markLcpOnline(library.data(), name.data(), 0), 0);
    const auto status = sim->last().as<MMLcpStatusReq>();
    EXPECT_EQ(std::string(status.libraryName), library.substr(0, 127));
    // Reading stops at 144 characters, so a name without a terminator would give a length of 144
    // and fail the comparison instead of running into the next field.
    EXPECT_EQ(std::string(status.lcpName, strnlen(status.lcpName, 144)), name.substr(0, 143));
    // The message method accepts a first text, but text1 goes out empty whatever is passed.
    char first[] = "not sent";
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMlcpInfo::sendLibraryControllerMessage>, lcp, sim.get());
    ASSERT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMlcpInfo::sendLibraryControllerMessage>(lcp, first, library.data(),
                                                                                  name.data(), message.data());
              }),
              0);
    EXPECT_EQ(sim->last().type, MM_LCP_MESSAGE);
    const auto m = sim->last().as<MMLCPMessage>();
    EXPECT_STREQ(m.text1, "");
    EXPECT_EQ(std::string(m.text2), library.substr(0, 127));
    EXPECT_EQ(std::string(m.text3), name.substr(0, 143));
    EXPECT_EQ(std::string(m.message), message.substr(0, 1023));
    // Null texts are sent as empty ones here, unlike the online, offline and boot notices, which
    // refuse a missing name.
    ASSERT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMlcpInfo::sendLibraryControllerMessage>(lcp, nullptr, nullptr, nullptr,
                                                                                  nullptr);
              }),
              0);
    EXPECT_STREQ(sim->last().as<MMLCPMessage>().message, "");
}

// The configuration is read from the first byte of the message, so no header stands before it. A
// null configuration is refused earlier, in the table of refused notices.
TEST_F(Controller, TheConfigurationIsSentUnchanged) {
    KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
    MMLcpConfig config = sampleConfig();
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMlcpInfo::sendLCPConfig>, lcp, sim.get());
    ASSERT_EQ(asWorded([&] { return kxclaims::op<&KXMMlcpInfo::sendLCPConfig>(lcp, &config); }), 0);
    EXPECT_EQ(sim->last().type, MM_LCP_CONFIG);
    ASSERT_EQ(sim->last().bytes.size(), 632u);
    EXPECT_TRUE(sameConfig(sim->last().as<MMLcpConfig>(), config));
    // The same record was accepted just before, so the -1 and MM_ERR_SEND come from the failed
    // send alone.
    sim->failSend(129);
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMlcpInfo::sendLCPConfig>(lcp, &config); }), -1);
    EXPECT_EQ(lastError(lcp), MM_ERR_SEND);
}

// ---- replies ----

namespace {

// Captures the error text of a reply head while the sender still holds it.
template <class Rec>
void captureErrorText(kxsim::SimService& sim, MMMessage<Rec> type) {
    // The error text is a pointer into the sender's memory. It has to be copied during the send,
    // because the stored bytes would later hold just the address.
    sim.inspect<Rec>(type, [](const Rec& rec, kxsim::SimRequest& r) {
        // Works only while each reply record begins with the common head. A record with something
        // in front of it would have other bytes read as the pointer.
        const auto& head = reinterpret_cast<const MMKXMACommonResp&>(rec);
        // A null pointer is recorded as "(null)" and an empty text as "", so the tests can tell
        // the two apart.
        r.texts["error"] = head.errorText != nullptr ? head.errorText : "(null)";
    });
}

// One reply method with what its message must look like. The tests run the same table with a
// normal tag, without a tag and without an error text, so a new reply needs only a new row.
struct ReplyCase {
    // Sends the reply with the given tag and error text (texts "A" and "B", the sample configuration).
    kxclaims::Called<int(KXMMlcpInfo&, char* tag, char* error)> operation;
    unsigned long type;
    // Expected length of the whole message in bytes, which notices a field that was added or
    // dropped even if no check reads it.
    size_t size;
    // Captures the error text, reading the record as the reply's message carries it.
    kxcall::Callable<void(kxsim::SimService&)> capture;
    // Checks the rest of the record as sent.
    kxcall::Callable<void(const kxsim::SimRequest&)> check;
};

// A row of the reply table: its message gives the record the error text is captured from.
template <class Rec, class Named, class Send>
ReplyCase replyCase(const Named& operation, MMMessage<Rec> type, size_t size, Send send,
                    kxcall::Callable<void(const kxsim::SimRequest&)> check) {
    // The send lambda receives the method as its last argument, `op`. A row therefore names its
    // method once, and the lock words are checked for the same method that is called.
    return {{operation, std::move(send)},
            type,
            size,
            [type](kxsim::SimService& sim) { captureErrorText(sim, type); },
            std::move(check)};
}

// For records that keep their texts in a `texts` member. Records that hold textA and textB
// directly are checked in their own rows.
template <class Rec>
void checkTexts(const kxsim::SimRequest& r, bool withB = true) {
    const auto rec = r.as<Rec>();
    EXPECT_STREQ(rec.texts.textA, "A");
    // Without a second text the field must be empty, not merely ignored: the library scan reply
    // takes one text and still has room for two.
    EXPECT_STREQ(rec.texts.textB, withB ? "B" : "");
}

char kA[] = "A";
char kB[] = "B";

// Each row sends success as true and the error code as 3, because
// RepliesCarryTheHeadAndTheirFields expects those two values for the whole table.
const std::vector<ReplyCase> kReplies = {
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendLcpMountResponse>, MM_LCP_MOUNT_RESP, 2064,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) {
            // The configuration lives only as long as the lambda, so the method must have finished
            // with it by the time it returns.
            MMLcpConfig c = sampleConfig();
            return op(l, tag, kA, kB, true, 3, e, &c);
        },
        [](const kxsim::SimRequest& r) {
            checkTexts<MMLcpMountResp>(r);
            // No argument of the mount reply feeds this field, so it goes out as zero.
            EXPECT_EQ(r.as<MMLcpMountResp>().value, 0);
            EXPECT_TRUE(sameConfig(r.as<MMLcpMountResp>().config, sampleConfig()));
        }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendLcpUnMountResponse>, MM_LCP_UNMOUNT_RESP, 2056,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) {
            MMLcpConfig c = sampleConfig();
            return op(l, tag, kA, kB, true, 3, e, &c);
        },
        [](const kxsim::SimRequest& r) {
            checkTexts<MMLcpUnMountResp>(r);
            EXPECT_TRUE(sameConfig(r.as<MMLcpUnMountResp>().config, sampleConfig()));
        }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendLibraryScanResponse>, MM_LIBRARY_SCAN_RESP, 2056,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) {
            MMLcpConfig c = sampleConfig();
            return op(l, tag, kA, true, 3, e, &c);
        },
        [](const kxsim::SimRequest& r) {
            checkTexts<MMLibraryScanResp>(r, false);
            EXPECT_TRUE(sameConfig(r.as<MMLibraryScanResp>().config, sampleConfig()));
        }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendDcpLoadResponse>, MM_DCP_LOAD_RESP, 1424,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) { return op(l, tag, kA, kB, true, 3, e); },
        [](const kxsim::SimRequest& r) {
            EXPECT_STREQ(r.as<MMDcpLoadResp>().textA, "A");
            EXPECT_STREQ(r.as<MMDcpLoadResp>().textB, "B");
        }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendDcpUnLoadResponse>, MM_DCP_UNLOAD_RESP, 1424,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) { return op(l, tag, kA, kB, true, 3, e); },
        [](const kxsim::SimRequest& r) { EXPECT_STREQ(r.as<MMDcpUnLoadResp>().textB, "B"); }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendLoadCleaningMediaResponse>, MM_LOAD_CLEANING_RESP, 1424,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) { return op(l, tag, kA, kB, true, 3, e); },
        [](const kxsim::SimRequest& r) { EXPECT_STREQ(r.as<MMLoadCleaningResp>().textA, "A"); }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendEraseMediaResponse>, MM_ERASE_MEDIA_RESP, 1424,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) { return op(l, tag, kA, kB, true, 3, e); },
        [](const kxsim::SimRequest& r) { EXPECT_STREQ(r.as<MMEraseMediaResp>().textA, "A"); }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendSCSI2ReleaseResetResponse>, MM_LCP_SCSI2_RELEASE_RESET_RESP, 1432,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) { return op(l, tag, kA, kB, 17, true, 3, e); },
        [](const kxsim::SimRequest& r) {
            checkTexts<MMSCSI2ReleaseResetResp>(r);
            // The 17 is passed between the texts and the success flag. A mix-up with the error
            // code would show 3 here.
            EXPECT_EQ(r.as<MMSCSI2ReleaseResetResp>().value, 17);
        }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendMoveMediaResponse>, MM_LCP_MOVE_MEDIA_RESP, 904,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) {
            MMLcpConfig c = sampleConfig();
            // This reply takes no texts, only the head and the configuration.
            return op(l, tag, true, 3, e, &c);
        },
        [](const kxsim::SimRequest& r) { EXPECT_TRUE(sameConfig(r.as<MMLcpMoveMediaResp>().config, sampleConfig())); }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendLmsActivateResp>, MM_ACTIVATE_LMS_RESP, 1176,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) {
            MMLcpConfig c = sampleConfig();
            return op(l, tag, kA, kB, true, 3, e, &c);
        },
        [](const kxsim::SimRequest& r) {
            const auto rec = r.as<MMActivateLmsKXMAResp>();
            EXPECT_STREQ(rec.textA, "A");
            EXPECT_STREQ(rec.textB, "B");
            EXPECT_TRUE(sameConfig(rec.config, sampleConfig()));
        }),
    replyCase(
        kxclaims::op<&KXMMlcpInfo::sendDriveValidationResp>, MM_DRIVE_VALIDATION_RESP, 1456,
        [](KXMMlcpInfo& l, char* tag, char* e, auto op) {
            // The arguments after the error text land in number1, value1, value2, number2 and
            // flag, in that order. 0x100000000 needs 33 bits, so cutting it to 32 on the way would
            // leave 0.
            return op(l, tag, kA, kB, true, 3, e, -1, 8, 9, 0x100000000LL, true);
        },
        [](const kxsim::SimRequest& r) {
            checkTexts<MMWriteReadSeekValidateResp>(r);
            const auto rec = r.as<MMWriteReadSeekValidateResp>();
            EXPECT_EQ(rec.number1, -1);
            EXPECT_EQ(rec.value1, 8);
            EXPECT_EQ(rec.value2, 9);
            EXPECT_EQ(rec.flag, 1);
            EXPECT_EQ(rec.number2, 0x100000000LL);
        }),
};

}  // namespace

TEST_F(Controller, RepliesCarryTheHeadAndTheirFields) {
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.operation);
        // Has to be registered before the call, as the error text can be captured only during the
        // send.
        c.capture(*sim);
        KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
        kxclaims::CallUnderWords asWorded(c.operation, lcp, sim.get());
        ASSERT_EQ(asWorded([&] { return c.operation(lcp, kTag, kError); }), 0);
        const kxsim::SimRequest& r = sim->last();
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.bytes.size(), c.size);
        // Reads the start of the message as the common head, whatever the reply's type. The rest
        // of the record is left to the row's own check.
        const auto head = r.as<MMKXMACommonResp>();
        EXPECT_STREQ(head.requestTag, "request-tag");
        EXPECT_EQ(head.success, 1);
        EXPECT_EQ(head.errorCode, 3);
        // If the capture had not run for this message type there would be no "error" entry, and
        // `at` would throw instead of comparing an empty text.
        EXPECT_EQ(r.texts.at("error"), "drive jammed");
        c.check(r);
    }
}

// The tag is required by every reply in the table. Without it the method returns -1 before
// anything is sent, even though the other arguments are complete.
TEST_F(Controller, RepliesWithoutATagSendNothing) {
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.operation);
        KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
        kxclaims::CallUnderWords asWorded(c.operation, lcp, sim.get());
        EXPECT_EQ(asWorded([&] { return c.operation(lcp, nullptr, kError); }), -1);
    }
    EXPECT_TRUE(sim->requests().empty());
}

// An empty error text and a null one are sent alike, as a null pointer, so the receiver never gets
// an empty string here.
TEST_F(Controller, RepliesWithoutAnErrorTextSendANullText) {
    char empty[] = "";
    for (const ReplyCase& c : kReplies) {
        // The cast gives both elements the type char*. A plain nullptr beside the array would
        // leave the list without a common type.
        for (char* text : {empty, static_cast<char*>(nullptr)}) {
            SCOPED_TRACE(c.operation.text() + (text ? " empty" : " null"));
            c.capture(*sim);
            KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
            ASSERT_EQ(c.operation(lcp, kTag, text), 0);
            EXPECT_EQ(sim->last().texts.at("error"), "(null)");
        }
    }
}

// Only the tag is needed: missing texts go out empty and a missing configuration goes out as
// zeros, not as leftover memory.
TEST_F(Controller, RepliesWithoutTextsOrConfigurationSendThemEmpty) {
    KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
    ASSERT_EQ(lcp.sendLcpMountResponse(kTag, nullptr, nullptr, false, 0, nullptr, nullptr), 0);
    const auto mount = sim->last().as<MMLcpMountResp>();
    EXPECT_STREQ(mount.texts.textA, "");
    EXPECT_EQ(mount.texts.head.success, 0);
    EXPECT_TRUE(zeroConfig(mount.config));
    ASSERT_EQ(lcp.sendMoveMediaResponse(kTag, false, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(zeroConfig(sim->last().as<MMLcpMoveMediaResp>().config));
    ASSERT_EQ(lcp.sendDriveValidationResp(kTag, nullptr, nullptr, true, 0, nullptr, 1, 2, 3, 4, false), 0);
    EXPECT_EQ(sim->last().as<MMWriteReadSeekValidateResp>().flag, 0);
    std::string longText(200, 'a');
    // A text of 200 characters is cut to 127 and the reply still succeeds.
    ASSERT_EQ(lcp.sendDcpLoadResponse(kTag, longText.data(), nullptr, true, 0, nullptr), 0);
    EXPECT_EQ(std::string(sim->last().as<MMDcpLoadResp>().textA), longText.substr(0, 127));
}

// Two ways for a reply to fail, each with its own last error. In neither case does the simulator
// record a request.
TEST_F(Controller, AFailedSendOrAnUncopiableErrorText) {
    KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
    sim->failSend(129);
    kxclaims::CallUnderWords load(kxclaims::op<&KXMMlcpInfo::sendDcpLoadResponse>, lcp, sim.get());
    EXPECT_EQ(load([&] { return kxclaims::op<&KXMMlcpInfo::sendDcpLoadResponse>(lcp, kTag, kA, kB, true, 0, kError); }),
              -1);
    EXPECT_EQ(lastError(lcp), MM_ERR_SEND);
    // The error text is copied into a new array before the reply is sent. When that allocation
    // fails the reply is given up, not sent without its text.
    kxsim::failArrayAllocation();
    kxclaims::CallUnderWords erase(kxclaims::op<&KXMMlcpInfo::sendEraseMediaResponse>, lcp, sim.get());
    EXPECT_EQ(
        erase([&] { return kxclaims::op<&KXMMlcpInfo::sendEraseMediaResponse>(lcp, kTag, kA, kB, true, 0, kError); }),
        -1);
    EXPECT_EQ(lastError(lcp), MM_ERR_NO_MEMORY);
    // The event belongs to the failed allocation; the failed send before it raised none.
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(Controller, ExtractingAReplyHead) {
    KXMMlcpInfo lcp(KXMMPlatform::MediaAgent);
    MMKXMACommonResp head;
    // The head starts as junk, so the values checked below must have been written by the call.
    std::memset(static_cast<void*>(&head), 0x5a, sizeof(head));
    ASSERT_TRUE(lcp.extractKXMAResponse(head, kTag, true, 4, kError));
    EXPECT_STREQ(head.requestTag, "request-tag");
    EXPECT_EQ(head.success, 1);
    EXPECT_EQ(head.errorCode, 4);
    ASSERT_NE(head.errorText, nullptr);
    EXPECT_STREQ(head.errorText, "drive jammed");
    // The head holds its own copy of the error text, allocated with new[], and the caller has to
    // free it.
    delete[] head.errorText;
    // After the delete the head still holds the old address. The refused call must reset it to
    // null, or a caller that frees the text after a failure would free it twice.
    EXPECT_FALSE(lcp.extractKXMAResponse(head, nullptr, true, 4, kError));
    EXPECT_EQ(head.errorText, nullptr);
}

// ---- administration ----

TEST_F(Controller, AdministrationRequestsSendTheirArgumentsInPlace) {
    struct Case {
        kxclaims::Called<int(KXMMlcpInfo&)> operation;
        unsigned long requestType;
        // The ints that must directly follow the header, in the order of the record. Texts that
        // come after them are not compared here: the row for setDeviceName lists only the 11,
        // though the name is its first argument.
        std::vector<int32_t> sent;
    };
    const std::vector<Case> cases = {
        {{kxclaims::op<&KXMMlcpInfo::setDriveCount>, [](KXMMlcpInfo& l, auto op) { return op(l, 3, 4); }},
         MM_SET_LIB_DRV_COUNT_REQ,
         {3, 4}},
        // The record carries the two values the other way round.
        {{kxclaims::op<&KXMMlcpInfo::setLcpEnabled>, [](KXMMlcpInfo& l, auto op) { return op(l, 5, 1); }},
         MM_SET_LCP_ENABLED_REQ,
         {1, 5}},
        {{kxclaims::op<&KXMMlcpInfo::switchControl>, [](KXMMlcpInfo& l, auto op) { return op(l, 6, 7); }},
         MM_SWITCH_LCP_CONTROL_REQ,
         {6, 7}},
        {{kxclaims::op<&KXMMlcpInfo::resetController>, [](KXMMlcpInfo& l, auto op) { return op(l, 8); }},
         MM_RESET_CONTROLLER_REQ,
         {8}},
        {{kxclaims::op<&KXMMlcpInfo::uninstallLCP>, [](KXMMlcpInfo& l, auto op) { return op(l, 9); }},
         MM_UNINSTALL_LCP_REQ,
         {9}},
        {{kxclaims::op<&KXMMlcpInfo::setScsiId>, [](KXMMlcpInfo& l, auto op) { return op(l, 10, "0:1:2"); }},
         MM_SET_LCP_SCSI_ID_REQ,
         {10}},
        {{kxclaims::op<&KXMMlcpInfo::setDeviceName>, [](KXMMlcpInfo& l, auto op) { return op(l, "/dev/changer", 11); }},
         MM_SET_LIB_DEVICE_NAME_REQ,
         {11}},
        {{kxclaims::op<&KXMMlcpInfo::updateHost>,
          [](KXMMlcpInfo& l, auto op) {
              char a[] = "host";
              char b[] = "path";
              return op(l, 12, a, b);
          }},
         MM_UPDATE_LIBRARY_CONTROLLER_HOST_REQ,
         {12}},
    };
    // Each operation runs twice on one object, first answered normally and then with a service
    // error, whose code 8 must become the last error. The error applies to one exchange, so the
    // next row succeeds again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        KXMMlcpInfo lcp(KXMMPlatform::Client);
        kxclaims::CallUnderWords asWorded(c.operation, lcp, sim.get());
        ASSERT_EQ(asWorded([&] { return c.operation(lcp); }), 0);
        EXPECT_EQ(sim->last().type, c.requestType);
        EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
        expectIntsAfterHeader(sim->last(), c.sent);
        sim->replyServiceError(8, "refused");
        EXPECT_EQ(asWorded([&] { return c.operation(lcp); }), -1);
        EXPECT_EQ(lastError(lcp), 8);
    }
}

// Long texts are cut to the field width less the terminator: 31 characters for the SCSI id, 63 for
// the device name and 1023 for the host. A null device name is allowed and sent as empty, while a
// null SCSI id, host or path is refused.
TEST_F(Controller, AdministrationTextsAreBoundedAndRequiredWhereNeeded) {
    KXMMlcpInfo lcp(KXMMPlatform::Client);
    const std::string longText(2000, 's');
    ASSERT_EQ(lcp.setScsiId(1, longText.c_str()), 0);
    EXPECT_EQ(std::string(sim->last().as<MMSetLcpScsiIdReq>().text), longText.substr(0, 31));
    ASSERT_EQ(lcp.setDeviceName(longText.c_str(), 1), 0);
    EXPECT_EQ(std::string(sim->last().as<MMSetLibDeviceNameReq>().text), longText.substr(0, 63));
    ASSERT_EQ(lcp.setDeviceName(nullptr, 1), 0);
    EXPECT_STREQ(sim->last().as<MMSetLibDeviceNameReq>().text, "");
    std::string host = longText;
    char path[] = "path";
    ASSERT_EQ(lcp.updateHost(1, host.data(), path), 0);
    const auto q = sim->last().as<MMUpdateLibraryControllerHostReq>();
    EXPECT_EQ(std::string(q.text1), longText.substr(0, 1023));
    EXPECT_STREQ(q.text2, "path");
    // Taken after the accepted calls, so an unchanged count shows that the three refused ones sent
    // nothing.
    const size_t sent = sim->requests().size();
    EXPECT_EQ(lcp.setScsiId(1, nullptr), -1);
    EXPECT_EQ(lcp.updateHost(1, nullptr, path), -1);
    EXPECT_EQ(lcp.updateHost(1, path, nullptr), -1);
    EXPECT_EQ(sim->requests().size(), sent);
}

TEST_F(Controller, InstallingAControllerWritesTheAnswerBack) {
    sim->answer<MMInstallLCPResp>(MM_INSTALL_LCP_REQ, [](MMInstallLCPResp& r, kxsim::SimDecoder&) {
        r.value = 31;
        // The name comes without a terminator and fills its field, so the copy in the caller's
        // record must be cut to 143 characters.
        std::memset(r.lcpName, 'n', sizeof(r.lcpName));
    });
    KXMMlcpInfo lcp(KXMMPlatform::Client);
    MMSLcpParams params;
    params.value1 = 4;
    std::strcpy(params.text1, "host");
    // A copy from before the call, because installLCP overwrites value2 and lcpName in the
    // caller's record. Comparing the request with `params` afterwards would compare it with the
    // answer.
    const MMSLcpParams sent = params;
    ASSERT_EQ(lcp.installLCP(&params), 0);
    // The caller's record is sent whole, starting at byte 32 of the message.
    EXPECT_EQ(std::memcmp(sim->last().bytes.data() + 32, &sent, sizeof(sent)), 0);
    EXPECT_EQ(params.value2, 31);
    EXPECT_EQ(std::string(params.lcpName), std::string(143, 'n'));
    // Written back also when the service reports an error; not when nothing came.
    params.value2 = 0;
    // value2 was set back to 0, so finding 31 again proves a second write although the call
    // returns -1.
    sim->replyServiceError(8, "exists");
    EXPECT_EQ(lcp.installLCP(&params), -1);
    EXPECT_EQ(params.value2, 31);
    params.value2 = 0;
    sim->failSend(129);
    EXPECT_EQ(lcp.installLCP(&params), -1);
    EXPECT_EQ(params.value2, 0);
    EXPECT_EQ(lcp.installLCP(nullptr), -1);
    // The normal call and the one answered with an error are counted. The failed send and the null
    // record never reach the service.
    EXPECT_EQ(sim->count(MM_INSTALL_LCP_REQ), 2u);
}

// The four short methods fill one of the two lists and set the flag to 1 or 0, while
// activateDeactivateController takes both lists and the flag. Ids keep the caller's order: {3, 1}
// is sent as "3 1 " and not sorted.
TEST_F(Controller, ActivationSendsBothIdListsInOrder) {
    sim->inspect<MMActivateDeactivateControlerReq>(MM_ACTIVATE_DEACTIVATE_CONTROLLER_REQ,
                                                   [](const MMActivateDeactivateControlerReq& q, kxsim::SimRequest& r) {
                                                       const auto list = [](const MMList<int32_t>& l) {
                                                           // An empty list must be sent as a null pointer with
                                                           // a count of zero, which gives "null". An allocated
                                                           // list without entries would give an empty text and
                                                           // fail.
                                                           std::string s = l.items == nullptr ? "null" : "";
                                                           for (uint32_t i = 0; i < l.count; ++i) {
                                                               s += std::to_string(l.items[i]) + " ";
                                                           }
                                                           return s;
                                                       };
                                                       r.texts["controllers"] = list(q.controllerIds);
                                                       r.texts["hosts"] = list(q.hostIds);
                                                   });
    struct Case {
        const char* name;
        kxcall::Callable<int(KXMMlcpInfo&)> call;
        int activate;
        const char* controllers;
        const char* hosts;
    };
    const std::vector<Case> cases = {
        {"activateControllers",
         [](KXMMlcpInfo& l) {
             return l.activateControllers({3, 1});
         },
         1, "3 1 ", "null"},
        {"activateControllers, none", [](KXMMlcpInfo& l) { return l.activateControllers({}); }, 1, "null", "null"},
        {"activateControllersForHost", [](KXMMlcpInfo& l) { return l.activateControllersForHost({4}); }, 1, "null",
         "4 "},
        {"deactivateControllers", [](KXMMlcpInfo& l) { return l.deactivateControllers({5}); }, 0, "5 ", "null"},
        {"deactivateControllersForHost",
         [](KXMMlcpInfo& l) {
             return l.deactivateControllersForHost({7, 9});
         },
         0, "null", "7 9 "},
        {"both", [](KXMMlcpInfo& l) { return l.activateDeactivateController({1}, {2}, 1); }, 1, "1 ", "2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMlcpInfo lcp(KXMMPlatform::Client);
        ASSERT_EQ(c.call(lcp), 0);
        EXPECT_EQ(sim->last().as<MMActivateDeactivateControlerReq>().activate, c.activate);
        EXPECT_EQ(sim->last().texts.at("controllers"), c.controllers);
        EXPECT_EQ(sim->last().texts.at("hosts"), c.hosts);
    }
}

TEST_F(Controller, ActivationWithoutMemorySendsNothing) {
    KXMMlcpInfo lcp(KXMMPlatform::Client);
    // The lists are copied into two arrays. Failing the first and then the second allocation
    // covers the case where one copy already exists when the call gives up.
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(lcp.activateDeactivateController({1}, {2}, 1), -1);
        EXPECT_EQ(lastError(lcp), MM_ERR_NO_MEMORY);
    }
    // One event for each of the two failed allocations. Neither attempt sent a request, not even
    // one with a single list.
    EXPECT_EQ(KxEventCapture::count(0x20000001), 2);
    EXPECT_TRUE(sim->requests().empty());
    // The same object works on after the two failures: this request reaches the service, and the
    // last error changes from MM_ERR_NO_MEMORY to the service's 8.
    sim->replyServiceError(8, "refused");
    EXPECT_EQ(lcp.activateControllers({1}), -1);
    EXPECT_EQ(lastError(lcp), 8);
}
