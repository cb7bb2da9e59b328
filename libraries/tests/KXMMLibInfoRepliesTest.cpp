// A media agent's library replies, the LS-library messages and the generic request.

#include <memory>
#include <string>
#include <vector>

#include "libraries/tests/KXMMLibInfoTestSupport.h"
#include "sim/testing/Callable.h"
#include "sim/testing/LockClaims.h"

// Drives KXMMlibInfo against a simulated service and checks both what goes out and what is left in
// the caller's hands. The fixture switches to a media agent after the base setup, so the reply and
// LS-library tests run in that role, while the generic-request tests build their objects with the
// Client platform. A test first scripts the simulator, then makes the call, then reads the
// recorded request back. A scripted failure is used up by the next exchange, so it is set directly
// before the call it should hit. Generic answers own heap arrays that the receiver of the answer
// releases.
class LibraryReplies : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        onMediaAgent();
    }
};

// ---- a media agent's replies ----

TEST_F(LibraryReplies, RepliesCarryTheHeadAndTheirValue) {
    // The wrapper gives the operations one common signature: its lambda fills in the success flag
    // true and the error code 2. The field value is what the sent record must hold, 12 for the
    // call that takes an extra argument and 0 for the calls that take none.
    struct Case {
        kxclaims::Called<int(KXMMlibInfo&, char* tag, char* error)> operation;
        MMMessage<MMKXMALibraryResp> type;
        int value;
    };
    const std::vector<Case> cases = {
        {{kxclaims::op<&KXMMlibInfo::InjectKXMAResponse>,
          [](KXMMlibInfo& l, char* t, char* e, auto op) { return op(l, t, true, 2, e); }},
         MM_KXMA_INJECT_RESP,
         0},
        {{kxclaims::op<&KXMMlibInfo::ImportShadowTapeKXMAResponse>,
          [](KXMMlibInfo& l, char* t, char* e, auto op) { return op(l, t, true, 2, e); }},
         MM_KXMA_IMPORT_SHADOW_TAPE_RESP,
         0},
        {{kxclaims::op<&KXMMlibInfo::PreFetchTapeKXMAResponse>,
          [](KXMMlibInfo& l, char* t, char* e, auto op) { return op(l, t, true, 2, e); }},
         MM_KXMA_PREFETCH_TAPE_RESP,
         0},
        {{kxclaims::op<&KXMMlibInfo::ACSLSSynchMediaKXMAResponse>,
          [](KXMMlibInfo& l, char* t, char* e, auto op) { return op(l, t, 12, true, 2, e); }},
         MM_KXMA_SYNC_ACSLS_RESP,
         12},
    };
    char tag[] = "tag-1";
    char error[] = "no slot";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The error text travels as a pointer, so the hook copies it while the message is being
        // handled; the check after the call then reads this copy and not a buffer that may be
        // gone. Null becomes "(null)", because building a std::string from a null pointer is
        // undefined.
        sim->inspect<MMKXMALibraryResp>(c.type, [](const MMKXMALibraryResp& q, kxsim::SimRequest& r) {
            r.texts["error"] = q.head.errorText != nullptr ? q.head.errorText : "(null)";
        });
        KXMMlibInfo lib(7, KXMMPlatform::MediaAgent);
        kxclaims::CallUnderWords asWorded(c.operation, lib, sim.get());
        ASSERT_EQ(asWorded([&] { return c.operation(lib, tag, error); }), 0);
        EXPECT_EQ(sim->last().type, c.type.type);
        const auto rec = sim->last().as<MMKXMALibraryResp>();
        EXPECT_STREQ(rec.head.requestTag, "tag-1");
        EXPECT_EQ(rec.head.success, 1);
        EXPECT_EQ(rec.head.errorCode, 2);
        EXPECT_EQ(rec.value, c.value);
        EXPECT_EQ(sim->last().texts.at("error"), "no slot");
        // A null tag is turned down before anything is sent, which the request total at the end of
        // the test confirms.
        EXPECT_EQ(asWorded([&] { return c.operation(lib, nullptr, error); }), -1);
        // The service code 129 is not passed on: the caller finds MM_ERR_SEND in the object's last
        // error.
        sim->failSend(129);
        EXPECT_EQ(asWorded([&] { return c.operation(lib, tag, error); }), -1);
        EXPECT_EQ(lastError(lib), MM_ERR_SEND);
    }
    // A case makes three calls but leaves one record, since neither the null tag nor the failed
    // send is recorded. Four cases therefore give 4 requests, not 12.
    EXPECT_EQ(sim->requests().size(), cases.size());
}

// ---- LS libraries ----

TEST_F(LibraryReplies, ThePropertyUpdateSendsTwoValues) {
    KXMMlibInfo lib(7, KXMMPlatform::MediaAgent);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMlibInfo::updateLibraryPropertyForLSLibrary>, lib, sim.get());
    ASSERT_EQ(asWorded([&] {
                  // The first two values are expected in fields 2 and 3. The other two are
                  // distinctive, so that searching the serialized message for them cannot hit
                  // something else by chance.
                  return kxclaims::op<&KXMMlibInfo::updateLibraryPropertyForLSLibrary>(lib, -5, 9, 987654321,
                                                                                       "not sent");
              }),
              0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.kind, kxsim::SimRequest::Xml);
    EXPECT_EQ(r.type, VazerUvadavi::LS_UPDATE_LIBRARY_PROPERTY_REQ_TAG);
    const unsigned long tag = VazerUvadavi::LS_UPDATE_LIBRARY_PROPERTY_REQ_TAG;
    // A field is looked up by its number, the tag of the message it belongs to and its field id;
    // all three have to match what the library wrote. The negative value also shows that the sign
    // survives the 64-bit field.
    EXPECT_EQ(r.xml->getint64(2, tag, 0x8ea911), -5);
    EXPECT_EQ(r.xml->getint64(3, tag, 0xc7aa9c), 9);
    CNMessageBase* header = r.xml->getObjectAccessor(false, false, 1, 1, tag, 0x659fc, 10, 0x29);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getint64(1, MM_XML_REQUEST_HDR_TAG, VazerUvadavi::XMLHDR_MAGIC.fieldId),
              static_cast<long long>(MMS2MAGIC));
    // Nothing else reaches the message: the third value and the text have no field.
    std::string text;
    r.xml->serialize(text, false);
    EXPECT_EQ(text.find("not sent"), std::string::npos);
    EXPECT_EQ(text.find("987654321"), std::string::npos);
    // The update is sent one way, without waiting for a reply. A return value of 0 therefore says
    // that the message went out, not that the service applied it.
    EXPECT_EQ(sim->receives(), 0);
    sim->failSend(129);
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMlibInfo::updateLibraryPropertyForLSLibrary>(lib, 1, 2, 3, ""); }),
              -1);
    EXPECT_EQ(lastError(lib), MM_ERR_SEND);
}

namespace {

// The configuration update's reply with its result, or a message of another tag.
CNMessageBase* configReply(bool rightTag, long long result) {
    // Built as the base the receiver deletes it as.
    auto* reply = new CNMessageBase(10, 0x99);
    // The assignment turns the message into the configuration reply, tag included. Without it the
    // message keeps the tag from its constructor, which the library must refuse.
    if (rightTag) {
        *reply = VazerUvadavi::MMLSUpdateLibraryConfigResp();
    }
    // The tag is read after the assignment, so the result is filed under the tag the message ends
    // up with. The wrongly tagged message carries a result too, so its refusal can only come from
    // the tag.
    reply->setint64(3, 3, result, reply->getTagID(), 0xcdcff2);
    return reply;
}

}  // namespace

TEST_F(LibraryReplies, TheConfigurationUpdateSendsTheDriveMapsAndTakesTheResult) {
    sim->answerXml(VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_TAG,
                   [](const CNMessageBase&) { return configReply(true, 42); });
    KXMMlibInfo lib(7, KXMMPlatform::MediaAgent);
    std::vector<VazerUvadavi::MMLSDriveMap> maps(2);
    // Only the second map gets a value. Finding 5 in the second sent entry shows that both maps
    // arrived and kept their order.
    maps[1].setint64(1, 1, 5, maps[1].getTagID(), 0x1234);
    int result = 0;
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMlibInfo::updateLibraryConfigurationForLSLibrary>, lib,
                                      sim.get());
    ASSERT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMlibInfo::updateLibraryConfigurationForLSLibrary>(lib, 31, "config text",
                                                                                            maps, result);
              }),
              0);
    EXPECT_EQ(result, 42);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_TAG);
    const unsigned long tag = VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_TAG;
    EXPECT_EQ(r.xml->getint64(2, tag, 0x71eb36), 31);
    ASSERT_NE(r.xml->getObjectAccessor(false, false, 1, 1, tag, 0x659fc, 10, 0x29), nullptr);
    // The parameters are a message of their own, nested in field 3: the text is its field 1 and
    // the drive maps are the list in its field 2. Lookups inside it need the parameters' tag, not
    // the tag of the outer request.
    CNMessageBase* params = r.xml->getObjectAccessor(false, false, 3, 3, tag, 0x57c1ea, 10, 33);
    ASSERT_NE(params, nullptr);
    const unsigned long paramsTag = VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_PARAMS_TAG;
    EXPECT_EQ(params->getTagID(), paramsTag);
    EXPECT_EQ(params->getstring(1, 1, paramsTag, 0x7662e0), "config text");
    const auto& sent = params->getlistobject(2, 5, paramsTag, 0x60396c, false);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].getint64(1, maps[1].getTagID(), 0x1234), 5);
}

TEST_F(LibraryReplies, TheConfigurationUpdateKeepsItsParametersUntilTheReplyIsReleased) {
    // The platform may keep the nested parameters and their drive maps by address: none of the library's
    // own may go before the reply does.
    sim->answerXml(VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_TAG,
                   [](const CNMessageBase&) { return configReply(true, 42); });
    KXMMlibInfo lib(7, KXMMPlatform::MediaAgent);
    std::vector<VazerUvadavi::MMLSDriveMap> maps(2);
    bool replyReleased = false;
    int goneBeforeTheReply = 0;
    // The hook sees the destruction of messages during the call. As long as the reply has not been
    // destroyed, the loss of a parameters message or of a drive map counts as too early. Copies
    // share the tag of their source, so copies made by the library are counted as well. The list
    // must not be empty, because the hook reads the tag from maps[0].
    CNMessageBase::observeDestruction([&](const CNMessageBase& m) {
        if (m.getTagID() == VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_RESP_TAG) {
            replyReleased = true;
        } else if (!replyReleased && (m.getTagID() == VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_PARAMS_TAG ||
                                      m.getTagID() == maps[0].getTagID())) {
            ++goneBeforeTheReply;
        }
    });
    int result = 0;
    ASSERT_EQ(lib.updateLibraryConfigurationForLSLibrary(31, "config text", maps, result), 0);
    // The hook refers to locals of this test, and the two maps are themselves messages that are
    // destroyed when it ends, so it is removed before that.
    CNMessageBase::observeDestruction(nullptr);
    EXPECT_TRUE(replyReleased);
    EXPECT_EQ(goneBeforeTheReply, 0);
}

TEST_F(LibraryReplies, AConfigurationUpdateWithoutTheRightReplyLeavesTheResult) {
    struct Case {
        const char* name;
        kxcall::Callable<CNMessageBase*()> reply;
        int error;
    };
    // Both cases return -1 and are told apart by the last error. The first reply carries 42, so a
    // library that skipped the tag check would show up by changing the result.
    const std::vector<Case> cases = {
        {"another tag", [] { return configReply(false, 42); }, MM_ERR_WRONG_REPLY},
        {"no reply", []() -> CNMessageBase* { return nullptr; }, MM_ERR_TIMEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->answerXml(VazerUvadavi::MM_LS_UPDATE_LIBRARY_CONFIG_TAG, [&c](const CNMessageBase&) { return c.reply(); });
        KXMMlibInfo lib(7, KXMMPlatform::MediaAgent);
        // An empty map list and an empty text do not stop the request: the errors expected below
        // come from its reply.
        std::vector<VazerUvadavi::MMLSDriveMap> maps;
        // A value that no reply here contains, so an overwritten result cannot go unnoticed.
        int result = -77;
        EXPECT_EQ(lib.updateLibraryConfigurationForLSLibrary(31, "", maps, result), -1);
        EXPECT_EQ(result, -77);
        EXPECT_EQ(lastError(lib), c.error);
    }
}

// ---- the generic request ----

namespace {

// The record has to start zeroed because its pointers are read as null where no text or list is
// given. The cast to void* marks the overwrite of the whole object as intended, which keeps
// compilers from warning about it.
MMGenericStruct zeroGeneric() {
    MMGenericStruct g;
    std::memset(static_cast<void*>(&g), 0, sizeof(g));
    return g;
}

// The pointers must come from new[] or be null, for which delete[] does nothing, so a partly
// filled answer can be passed. They are not reset here: zero the record before using it again.
void releaseAnswer(MMGenericStruct& g) {
    delete[] g.heapText1;
    delete[] g.heapText2;
    delete[] g.list.items;
}

void answerGeneric(kxsim::SimService& sim, int status) {
    sim.answer<MMGenericResponse>(MM_GENERIC_REQ, [status](MMGenericResponse& r, kxsim::SimDecoder& d) {
        r.record.status = status;
        r.record.value3 = 3;
        // Both numbers exceed 32 bits (the largest unsigned value is 4,294,967,295), so a cut on
        // the way to the caller would change them.
        r.record.number1 = 5'000'000'000LL;
        r.record.number2 = 7'000'000'000LL;
        // The field is filled to its last byte, without a terminator. The library has to end the
        // text itself, and the caller is expected to see 2047 characters.
        std::memset(r.record.text, 'g', sizeof(r.record.text));
        // Only the first heap text is supplied; the second stays null and must reach the caller as
        // null. The list has values in its second entry, so a copy of the first entry alone would
        // be noticed.
        d.text(&r.record.heapText1, "ten chars!");
        MMGenericList* l = d.array(&r.record.list.items, 2);
        r.record.list.count = 2;
        l[1].value1 = 8;
        l[1].value2 = -8;
    });
}

}  // namespace

TEST_F(LibraryReplies, TheGenericRequestSendsCopiesAndHandsOverTheAnswer) {
    // Texts and list entries hang on pointers in the record, so they are captured during the
    // exchange. Reading items[1] requires a list of at least two entries when it is not null.
    sim->inspect<MMGenericRequest>(MM_GENERIC_REQ, [](const MMGenericRequest& q, kxsim::SimRequest& r) {
        r.texts["text1"] = q.record.heapText1 != nullptr ? q.record.heapText1 : "(null)";
        r.texts["text2"] = q.record.heapText2 != nullptr ? q.record.heapText2 : "(null)";
        r.texts["list"] = q.record.list.items != nullptr ? std::to_string(q.record.list.items[1].value2) : "(null)";
    });
    answerGeneric(*sim, 0);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMGenericStruct request = zeroGeneric();
    // The caller's status is not sent: the recorded request must hold 0 here, while value1 and
    // number2 go out unchanged.
    request.status = 5;
    request.value1 = 11;
    request.number2 = 22;
    std::strcpy(request.text, "request");
    char text[] = "heap";
    request.heapText1 = text;
    MMGenericList entries[2] = {{1, 2}, {3, 4}};
    request.list = {2, entries};
    MMGenericStruct answer = zeroGeneric();
    ASSERT_EQ(lib.genericReqResp(9, request, answer), 0);

    // This record still holds the pointers as they were sent. They may be compared but not
    // followed, which is why the contents are checked through the captured texts.
    const auto q = sim->last().as<MMGenericRequest>();
    EXPECT_EQ(q.operation, 9);
    EXPECT_EQ(q.record.status, 0);
    EXPECT_EQ(q.record.value1, 11);
    EXPECT_EQ(q.record.number2, 22);
    EXPECT_STREQ(q.record.text, "request");
    EXPECT_EQ(q.record.list.count, 2u);
    EXPECT_NE(q.record.heapText1, text);  // a copy, released since
    EXPECT_EQ(sim->last().texts.at("text1"), "heap");
    EXPECT_EQ(sim->last().texts.at("text2"), "(null)");
    EXPECT_EQ(sim->last().texts.at("list"), "4");

    EXPECT_EQ(answer.value3, 3);
    EXPECT_EQ(answer.number1, 5'000'000'000LL);
    EXPECT_EQ(std::string(answer.text), std::string(2047, 'g'));
    ASSERT_NE(answer.heapText1, nullptr);
    EXPECT_STREQ(answer.heapText1, "ten chars!");
    EXPECT_EQ(answer.heapText2, nullptr);
    ASSERT_EQ(answer.list.count, 2u);
    EXPECT_EQ(answer.list.items[1].value2, -8);
    releaseAnswer(answer);
}

TEST_F(LibraryReplies, AGenericListWithoutEntriesIsSentEmpty) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMGenericStruct request = zeroGeneric();
    // A count of 3 with a null pointer goes out as a count of 0, so the receiver is not told to
    // read three entries that do not exist.
    request.list = {3, nullptr};
    MMGenericStruct answer = zeroGeneric();
    ASSERT_EQ(lib.genericReqResp(1, request, answer), 0);
    const auto q = sim->last().as<MMGenericRequest>();
    EXPECT_EQ(q.record.list.count, 0u);
    EXPECT_EQ(q.record.list.items, nullptr);
}

TEST_F(LibraryReplies, AGenericAnswerIsKeptAfterAServiceErrorButNotAfterAFailedExchange) {
    answerGeneric(*sim, 0);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMGenericStruct answer = zeroGeneric();
    // The error comes with a reply that still carries the record. The call returns -1 and yet
    // hands over the arrays, so the caller has to release them on this path too.
    sim->replyServiceError(8, "refused");
    EXPECT_EQ(lib.genericReqResp(1, zeroGeneric(), answer), -1);
    EXPECT_EQ(lastError(lib), 8);
    EXPECT_EQ(answer.value3, 3);
    releaseAnswer(answer);
    // The pointers just released are cleared before the record is used again; 99 then shows
    // whether the failed send wrote to it.
    answer = zeroGeneric();
    answer.value3 = 99;
    sim->failSend(129);
    EXPECT_EQ(lib.genericReqResp(1, zeroGeneric(), answer), -1);
    EXPECT_EQ(answer.value3, 99);
    EXPECT_EQ(answer.heapText1, nullptr);
}

// Each allocation of the request's and the answer's copies failing in turn: -1, the event, nothing
// left allocated (the sanitizer build checks), the caller's answer untouched.
TEST_F(LibraryReplies, AGenericCopyWithoutMemoryReleasesWhatItMade) {
    answerGeneric(*sim, 0);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMGenericStruct request = zeroGeneric();
    char text[] = "heap";
    request.heapText1 = text;
    request.heapText2 = text;
    MMGenericList entries[1] = {{1, 2}};
    request.list = {1, entries};
    // Five array allocations are made in a full call: two texts and one list for the request, then
    // one text and one list for the answer, whose second text is null. Rounds 1 to 3 fail before
    // sending, rounds 4 and 5 after the reply.
    for (int nth = 1; nth <= 5; ++nth) {
        SCOPED_TRACE(nth);
        MMGenericStruct answer = zeroGeneric();
        answer.value3 = 99;
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(lib.genericReqResp(1, request, answer), -1);
        EXPECT_EQ(answer.value3, 99);
        // The event count is not reset between rounds, so it equals the round number.
        EXPECT_EQ(KxEventCapture::count(0x20000001), nth);
    }
    // The request's three copies come first: the answer's only after the exchange.
    EXPECT_EQ(sim->count(MM_GENERIC_REQ), 2u);
}

TEST_F(LibraryReplies, CapacityAndFreeSpaceOfASubclient) {
    answerGeneric(*sim, 0);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    long long capacity = 0;
    long long freeSpace = 0;
    // The call is built on the generic request: operation 1, with the subclient in value1.
    // Capacity comes back in number1 and free space in number2.
    ASSERT_EQ(lib.getCapacityAndFreeSpaceForSubclient(15, capacity, freeSpace), 0);
    EXPECT_EQ(capacity, 5'000'000'000LL);
    EXPECT_EQ(freeSpace, 7'000'000'000LL);
    const auto q = sim->last().as<MMGenericRequest>();
    EXPECT_EQ(q.operation, 1);
    EXPECT_EQ(q.record.value1, 15);

    // A nonzero status inside a good reply is not a failed call: the return value is 0, but both
    // outputs become -1 even though the reply holds numbers. A service error, tested next, returns
    // -1 and leaves the outputs alone.
    answerGeneric(*sim, 4);
    ASSERT_EQ(lib.getCapacityAndFreeSpaceForSubclient(15, capacity, freeSpace), 0);
    EXPECT_EQ(capacity, -1);
    EXPECT_EQ(freeSpace, -1);

    capacity = 1;
    freeSpace = 2;
    sim->replyServiceError(8, "refused");
    EXPECT_EQ(lib.getCapacityAndFreeSpaceForSubclient(15, capacity, freeSpace), -1);
    EXPECT_EQ(capacity, 1);
    EXPECT_EQ(freeSpace, 2);
}
