/*
 * Checks the media agent object KXMMmedAgentInfo against a simulated service, reached through the
 * fixture's sim. A test scripts an answer or a failure, makes the call, then compares the returned
 * value, the output arguments and the last error with the request that sim recorded. The script
 * has to be in place before the call, because getters load the record on first use and the other
 * operations send at once. The MedAgent fixture covers the requests made of plain structs;
 * MedAgentDetails covers the one detail query that travels as an XML message. Much of what is
 * checked is state kept between calls: the loaded record, the client id that replaces the name,
 * and the attribute masks.
 */
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "config/KXMMmedAgentInfo.h"
#include "config/SafeDelete.h"
#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"
#include "sim/testing/XmlRequestRefusal.h"

namespace {

// The tag serves twice: it is the key under which the details fixture registers its scripted
// answer, and the request type expected in sim's record afterwards. Its top byte 0x0a is the
// namespace, the rest the message number.
constexpr unsigned long DETAILS_REQ_TAG = 0x0a000099;  // namespace 10, message 0x99

}  // namespace

// Fixture for the struct requests. It adds a scripted default record and a way to check texts that
// a request carries as pointers, which can't be read from the recorded bytes later.
class MedAgent : public KxTest {
protected:
    // Captures the heap text a request points to while it is still valid.
    template <class Req>
    void captureText(MMMessage<Req> type, char* Req::*field) {
        // The text is copied into the record's texts map while the request is being handled. A
        // null pointer is stored as "<null>", so tests can tell a null name from an empty one,
        // which is stored as "".
        sim->inspect<Req>(
            type, [field](const Req& q, kxsim::SimRequest& r) { r.texts["name"] = q.*field ? q.*field : "<null>"; });
    }
    // Needs captureText to have been called for this type before the request was sent, and at
    // least one such request recorded: at() throws when no text was stored.
    std::string sentText(unsigned long type) const { return sim->lastOf(type)->texts.at("name"); }

    // Scripts the record used by most loading tests. The values differ from one another, so a
    // getter that returned the wrong field would show. Status 1 reads back as "Online", status 0
    // as "Offline".
    void answerRecord(int status = 1) {
        sim->answer<MMGetMedAgentInfoResp>(MM_GET_MED_AGENT_INFO_REQ,
                                           [status](MMGetMedAgentInfoResp& r, kxsim::SimDecoder&) {
                                               r.numLibraries = 3;
                                               r.status = status;
                                               r.softState = 4;
                                               r.hostType = 5;
                                               r.hostAttribute = 0x40;
                                               r.clientId = 77;
                                               r.indexCache.value = 9;
                                               std::strcpy(r.indexCache.text3, "cache-path");
                                           });
    }
};

// ---------------------------------------------------------------------------------------------------
// The media agent's record

TEST_F(MedAgent, RecordIsLoadedOnceAndServedByTheGetters) {
    // The answer and the capture are set up before the object is asked anything, because the first
    // getter already sends the request.
    answerRecord();
    captureText(MM_GET_MED_AGENT_INFO_REQ, &MMGetMedAgentInfoReq::mediaAgentName);
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMmedAgentInfo::getHostClientId>, ma,
                                      sim.get());  // the call that loads
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMmedAgentInfo::getHostClientId>(ma); }), 77);
    // From here on the getters must answer from the record that the client id call loaded. A
    // getter that sent a request of its own would push the count below above 1.
    EXPECT_EQ(ma.getNumLibraries(), 3);
    EXPECT_STREQ(ma.getStatus(), "Online");
    EXPECT_EQ(ma.getSoftstate(), 4);
    EXPECT_EQ(ma.getHostType(), 5);
    EXPECT_EQ(ma.getHostAttribute(), 0x40);
    IndexCacheInfo cache{};
    EXPECT_EQ(ma.getIndexCacheInfo(cache), 0);
    EXPECT_EQ(cache.value, 9);
    EXPECT_STREQ(cache.text3, "cache-path");

    ASSERT_EQ(sim->count(MM_GET_MED_AGENT_INFO_REQ), 1u);
    const auto& sent = *sim->lastOf(MM_GET_MED_AGENT_INFO_REQ);
    // The request was recorded before its answer arrived, so it shows the object's state at
    // sending time: -1, since the object was built from a name alone. The 77 from the answer is
    // adopted afterwards.
    EXPECT_EQ(sent.as<MMGetMedAgentInfoReq>().clientId, -1);
    EXPECT_EQ(sent.header().magic, MMS2MAGIC);
    EXPECT_EQ(sentText(MM_GET_MED_AGENT_INFO_REQ), "ma01");

    // Asked again explicitly, the record is refreshed.
    EXPECT_EQ(ma.getMediaAgentInfo(), 0);
    EXPECT_EQ(sim->count(MM_GET_MED_AGENT_INFO_REQ), 2u);
}

// The service may fill the index cache texts to their last byte: the object's copy, and so the
// caller's, ends each in a terminator.
TEST_F(MedAgent, IndexCacheTextsFilledToTheLastByteAreTerminated) {
    // The three texts are filled without a terminator. The copy gives up the last byte of each for
    // one, so lengths of 1023, 2047 and 255 are expected from fields of 1024, 2048 and 256 bytes.
    // Without it, reading them as strings would run past the field.
    sim->answer<MMGetMedAgentInfoResp>(MM_GET_MED_AGENT_INFO_REQ, [](MMGetMedAgentInfoResp& r, kxsim::SimDecoder&) {
        r.indexCache.value = 9;
        std::memset(r.indexCache.text1, '1', sizeof(r.indexCache.text1));
        std::memset(r.indexCache.text2, '2', sizeof(r.indexCache.text2));
        std::memset(r.indexCache.text3, '3', sizeof(r.indexCache.text3));
    });
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    IndexCacheInfo cache{};
    ASSERT_EQ(ma.getIndexCacheInfo(cache), 0);
    EXPECT_EQ(cache.value, 9);
    EXPECT_EQ(std::string(cache.text1), std::string(1023, '1'));
    EXPECT_EQ(std::string(cache.text2), std::string(2047, '2'));
    EXPECT_EQ(std::string(cache.text3), std::string(255, '3'));
    EXPECT_EQ(sim->count(MM_GET_MED_AGENT_INFO_REQ), 1u);
}

TEST_F(MedAgent, StatusTextsFollowTheStatus) {
    // Status 0 is the other half of the mapping; the default status 1 is covered by the load test
    // above. "Unknown" is kept for a record that could not be loaded.
    answerRecord(0);
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    EXPECT_STREQ(ma.getStatus(), "Offline");
}

TEST_F(MedAgent, ConstructorsSetNameAndClientId) {
    answerRecord();
    captureText(MM_GET_MED_AGENT_INFO_REQ, &MMGetMedAgentInfoReq::mediaAgentName);
    // Declared ahead of the cases so that it is destroyed after them: the first object borrows
    // this one's session and must not outlive it.
    KXMMbase owner(KXMMPlatform::Client);
    // One way of constructing the object, with the name and client id its first request should
    // carry. A null name and an empty name both go out as a null pointer, hence "<null>" in both
    // rows.
    struct Case {
        const char* what;
        std::unique_ptr<KXMMmedAgentInfo> ma;
        const char* name;
        int clientId;
    };
    // The context id check after the loop reaches its row by index, so that row has to stay third.
    Case cases[] = {
        {"borrowed session", std::make_unique<KXMMmedAgentInfo>("ma01", owner.getMLMMsgInstance()), "ma01", -1},
        {"client id given, null name", std::make_unique<KXMMmedAgentInfo>(17, nullptr, KXMMPlatform::Client), "<null>",
         17},
        {"context id", std::make_unique<KXMMmedAgentInfo>("ma02", KXMMPlatform::Client, 99), "ma02", -1},
        {"platform type only", std::make_unique<KXMMmedAgentInfo>(KXMMPlatform::Client), "<null>", -1},
        {"empty name", std::make_unique<KXMMmedAgentInfo>("", KXMMPlatform::Client), "<null>", -1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asks explicitly instead of through a getter, so each object sends a request of its own.
        // Its client id is the one given at construction, even though the answer then replaces it
        // with 77.
        EXPECT_EQ(c.ma->getMediaAgentInfo(), 0);
        EXPECT_EQ(sim->last().as<MMGetMedAgentInfoReq>().clientId, c.clientId);
        EXPECT_EQ(sentText(MM_GET_MED_AGENT_INFO_REQ), c.name);
    }
    // The context id is not part of the request fields checked above; it is visible on the session
    // that the constructor made.
    EXPECT_EQ(cases[2].ma->getMLMMsgInstance()->getContextID(), 99);
}

// The limit applies on both ways in. The constructor cuts 1500 characters to 1023, and
// setMediaAgentName cuts 2000 to 1023, leaving room for a terminator in 1024 bytes.
TEST_F(MedAgent, OverlongNameIsCutTo1023Characters) {
    answerRecord();
    captureText(MM_GET_MED_AGENT_INFO_REQ, &MMGetMedAgentInfoReq::mediaAgentName);
    std::string longName(1500, 'n');
    KXMMmedAgentInfo ma(longName.c_str(), KXMMPlatform::Client);
    ASSERT_EQ(ma.getMediaAgentInfo(), 0);
    EXPECT_EQ(sentText(MM_GET_MED_AGENT_INFO_REQ), std::string(1023, 'n'));
    // The string is a temporary that is gone when this statement ends, so the request sent next
    // proves that the object holds its own copy of the name.
    ma.setMediaAgentName(std::string(2000, 'm').c_str());
    ASSERT_EQ(ma.getMediaAgentInfo(), 0);
    EXPECT_EQ(sentText(MM_GET_MED_AGENT_INFO_REQ), std::string(1023, 'm'));
}

TEST_F(MedAgent, CentralServerStillAsksTheService) {
    // The machine is made a central server before the object is built with the matching platform.
    // The getter still has to send one request there instead of taking a local shortcut.
    onCentralServer();
    answerRecord();
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::CentralServer);
    EXPECT_EQ(ma.getHostClientId(), 77);
    EXPECT_EQ(sim->count(MM_GET_MED_AGENT_INFO_REQ), 1u);
}

// Runs one call of each kind on a central server and expects exactly one request of the matching
// type from each. Counting by type also shows that no operation sends the request of another row.
TEST_F(MedAgent, OperationsOnACentralServerStillExchange) {
    onCentralServer();
    sim->answer<MMGetMediaAgentPlatformResp>(MM_GET_MA_PLATFORM_REQ,
                                             [](MMGetMediaAgentPlatformResp& r, kxsim::SimDecoder&) {
                                                 r.osId1 = 3;
                                                 r.osId2 = 4;
                                             });
    sim->answer<MMUpdateMASearchServerCoreInfoResp>(MM_SEARCH_SERVER_CORE_INFO_REQ, {},
                                                    MM_SEARCH_SERVER_CORE_INFO_RESP);
    // This constructor takes a non-const name, hence the cast. With client id 17 given, the
    // operations that choose between id and name identify the media agent by the id.
    KXMMmedAgentInfo ma(17, const_cast<char*>("ma17"), KXMMPlatform::CentralServer);
    MMLibraryParams2 params;
    MMInstallLibResponse_t installed{};
    IndexCacheInfo cache{};
    SearchServerCoreCollectionInfo core;
    // A core report with neither a core id nor a client id, and a health report without stats, are
    // refused before sending. These two values get the calls past those checks.
    core.coreId = 1;
    SearchServerHealthInfo health;
    health.stats.count = 1;
    unsigned long a = 0, b = 0;
    // The lambdas capture the arguments by reference and run later, in the loop, so the records
    // above must stay alive until it ends.
    struct Case {
        const char* what;
        kxcall::Callable<int()> call;
        unsigned long type;
    } cases[] = {
        {"install", [&] { return ma.installLibrary2(&params, installed); }, MM_INSTALL_LIBRARY2_REQ},
        {"uninstall", [&] { return ma.uninstallLibrary(1, "lib"); }, MM_UNINSTALL_LIBRARY_REQ},
        {"enable", [&] { return ma.enableMediaAgent(); }, MM_UPDATE_MA_INFO_REQ},
        {"OS id", [&] { return ma.getSystemOSId(a, b); }, MM_GET_MA_PLATFORM_REQ},
        {"index cache", [&] { return ma.setIndexCacheInfo(cache); }, MM_SET_INDEX_CACHE_INFO_REQ},
        {"attribute", [&] { return ma.setMediaAgentAutoScan(true, 1); }, MM_UPDATE_MA_ATTRIBUTE_REQ},
        {"detect drives", [&] { return ma.detectStdAlnDrives(5, nullptr); }, MM_DETECT_STDALN_DRIVES_REQ},
        {"detect device", [&] { return ma.detectDeviceOnMA(5); }, MM_DETECT_DEVICE_ON_MA_REQ},
        {"core info", [&] { return ma.updateSearchServerCoreInfo(core); }, MM_SEARCH_SERVER_CORE_INFO_REQ},
        {"health", [&] { return ma.updateSearchServerHealthInfo(health); }, MM_SEARCH_SERVER_HEALTH_REQ},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(sim->count(c.type), 1u);
    }
    // Written by the "OS id" row during the loop; they would still be 0 if the answer's two ids
    // had not been copied out.
    EXPECT_EQ(a, 3u);
    EXPECT_EQ(b, 4u);
}

TEST_F(MedAgent, OwnReleaseReleasesOnACentralServerToo) {
    onCentralServer();
    answerRecord();
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::CentralServer);
    // Memory for the answer, owned by the test. The buffer merely points at it, so the object's
    // release call works on the same answer that the exchange filled in.
    MMGetMedAgentInfoResp kept;
    kxsDatabuf_v2 buffer;
    buffer.setExternalBuffer(reinterpret_cast<char*>(&kept), sizeof(kept));
    {
        // The inner scope ends the exchange before the release is tested. Because keep() is called
        // first, the answer is still outstanding once the exchange is gone, which the count of 1
        // confirms.
        KXMMExchange ex(ma, MM_GET_MED_AGENT_INFO_REQ, MM_GET_MED_AGENT_INFO_RESP, kStandard, &kept);
        ASSERT_EQ(ex.run(), 0);
        ex.keep();
    }
    ASSERT_EQ(sim->outstanding(), 1);
    // Taken after the exchange has ended, so that releases made up to then do not count. The
    // difference of one then belongs to freeResponse alone.
    int releases = sim->releases();
    ma.freeResponse(&buffer, &kept, MM_GET_MED_AGENT_INFO_RESP);
    EXPECT_EQ(sim->outstanding(), 0);
    EXPECT_EQ(sim->releases(), releases + 1);
}

TEST_F(MedAgent, ServiceErrorLeavesRecordUnloadedAndNextGetterRetries) {
    answerRecord();
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    // The error goes with the next reply only, while the scripted record still fills the answer.
    // The first getter therefore fails although the answer held 3 libraries, and later calls
    // succeed without further scripting.
    sim->replyServiceError(42, "no such media agent");
    EXPECT_EQ(ma.getNumLibraries(), -1);
    std::string text;
    EXPECT_EQ(lastError(ma, &text), 42);
    EXPECT_EQ(text, "no such media agent");
    // The answer's values were taken before the check and stay: the copied client id now identifies
    // the media agent, so its name is no longer sent.
    captureText(MM_UPDATE_MA_INFO_REQ, &MMUpdateMediaAgentInfoReq::mediaAgentName);
    EXPECT_EQ(ma.enableMediaAgent(), 0);
    EXPECT_EQ(sim->last().as<MMUpdateMediaAgentInfoReq>().clientId, 77);
    EXPECT_EQ(sentText(MM_UPDATE_MA_INFO_REQ), "<null>");
    // The failed load did not mark the record as loaded, so this getter asks again and gets 3.
    // That makes two record requests in all: the failed one and this one.
    EXPECT_EQ(ma.getNumLibraries(), 3);
    EXPECT_EQ(sim->count(MM_GET_MED_AGENT_INFO_REQ), 2u);
}

// Each getter has its own value for a record that could not be loaded: -1 for the numbers, 0 for
// the soft state, "Unknown" for the status text. A caller can't tell a failed load from a real
// soft state of 0 without looking at the last error.
TEST_F(MedAgent, FailedLoadGivesEveryFailureValue) {
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    IndexCacheInfo cache{};
    // A marker value: a failed getIndexCacheInfo returns -1 and must leave the caller's structure
    // as it was, so 5 is expected back.
    cache.value = 5;
    sim->failReceive(129, 7);
    EXPECT_EQ(ma.getNumLibraries(), -1);
    EXPECT_STREQ(ma.getStatus(), "Unknown");
    EXPECT_EQ(ma.getSoftstate(), 0);
    EXPECT_EQ(ma.getHostType(), -1);
    EXPECT_EQ(ma.getHostAttribute(), -1);
    EXPECT_EQ(ma.getHostClientId(), -1);
    EXPECT_EQ(ma.getIndexCacheInfo(cache), -1);
    EXPECT_EQ(cache.value, 5);
    EXPECT_EQ(lastError(ma), 652);
}

TEST_F(MedAgent, NameCopyFailureSendsNothing) {
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    // Armed after the object exists, so the allocation that fails is the copy of the name made for
    // the request. The call then gives up before sending: -1, no request, one out-of-memory event.
    kxsim::failArrayAllocation();
    EXPECT_EQ(ma.getMediaAgentInfo(), -1);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
}

TEST_F(MedAgent, NameCopyFailuresOfTheOperationsSendNothing) {
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    // Both start at 1 so that the zeros expected at the end can be seen to come from the call.
    unsigned long a = 1, b = 1;
    struct Case {
        const char* what;
        kxcall::Callable<int()> call;
    } cases[] = {
        {"enable", [&] { return ma.enableMediaAgent(); }},
        {"disable", [&] { return ma.disableMediaAgent(); }},
        {"OS id", [&] { return ma.getSystemOSId(a, b); }},
    };
    int events = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure is armed anew in each round because it is used up by one allocation. The
        // event count keeps growing over the loop, so 1, 2 and 3 are expected in turn.
        kxsim::failArrayAllocation();
        EXPECT_EQ(c.call(), -1);
        EXPECT_TRUE(sim->requests().empty());
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), ++events);
    }
    // getSystemOSId clears its outputs before it copies the name, so a caller sees 0 and not stale
    // values even when nothing was sent.
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
}

TEST_F(MedAgent, CoreOnlyMediaAgentAnswersForItselfWhenCrcIsOn) {
    // The service is skipped when the core package is installed without the full one and the CRC
    // setting is not 0. An absent setting counts as on: core with -1 or 5 answers locally, core
    // with 0 asks. With the full package, or without the core one, the service is asked.
    struct Case {
        bool core;
        bool full;
        int crc;  // -1: the value is absent
        bool asksService;
    } cases[] = {
        {true, false, -1, false}, {true, false, 5, false},  {true, false, 0, true},
        {true, true, -1, true},   {false, false, -1, true}, {false, true, 1, true},
    };
    answerRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "core " << c.core << " full " << c.full << " crc " << c.crc);
        // Install flags are reset for each row so none carries over from the row before, and the
        // records are cleared below so that the request count belongs to this row alone.
        kxResetProfile();
        kxProfile().coreMAInstalled = c.core;
        kxProfile().fullMAInstalled = c.full;
        if (c.crc >= 0) {
            setRegistry("StorageAcceleratorEnableCRC", c.crc, "MediaAgent");
        }
        sim->clearRecords();
        KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
        EXPECT_EQ(ma.getMediaAgentInfo(), 0);
        EXPECT_EQ(sim->requests().size(), c.asksService ? 1u : 0u);
        // The locally made record holds just the attribute 0x300 and an offline status; the other
        // numbers stay at -1. It counts as loaded, so the getters send nothing either, which the
        // last check confirms.
        if (!c.asksService) {
            EXPECT_EQ(ma.getHostAttribute(), 0x300);
            EXPECT_STREQ(ma.getStatus(), "Offline");
            EXPECT_EQ(ma.getNumLibraries(), -1);
            EXPECT_EQ(ma.getHostType(), -1);
            EXPECT_EQ(ma.getHostClientId(), -1);
            EXPECT_TRUE(sim->requests().empty());
        }
    }
}

TEST_F(MedAgent, SetMediaAgentNameForgetsTheRecord) {
    answerRecord();
    captureText(MM_GET_MED_AGENT_INFO_REQ, &MMGetMedAgentInfoReq::mediaAgentName);
    KXMMmedAgentInfo ma(17, const_cast<char*>("ma01"), KXMMPlatform::Client);
    // The request goes out with 17, but the answer's 77 takes its place in the object. A rename
    // has to drop this id, or the next request would still name the old media agent.
    ASSERT_EQ(ma.getHostClientId(), 77);
    ma.setMediaAgentName("ma02");
    EXPECT_EQ(ma.getHostType(), 5);  // loaded again
    EXPECT_EQ(sim->count(MM_GET_MED_AGENT_INFO_REQ), 2u);
    // With the id back at -1, the new name is what identifies the media agent. The answer to this
    // request then loads the record a second time.
    EXPECT_EQ(sim->last().as<MMGetMedAgentInfoReq>().clientId, -1);
    EXPECT_EQ(sentText(MM_GET_MED_AGENT_INFO_REQ), "ma02");

    // On a core-only machine nothing is fetched: the reset values show.
    kxProfile().coreMAInstalled = true;
    ma.setMediaAgentName(nullptr);
    // Renaming sets the host type to 0, whereas a newly built object shows -1 in the same
    // situation. The client id is -1 in both cases, and the attribute is again the local 0x300.
    EXPECT_EQ(ma.getHostType(), 0);
    EXPECT_EQ(ma.getHostClientId(), -1);
    EXPECT_EQ(ma.getHostAttribute(), 0x300);
    EXPECT_EQ(sim->count(MM_GET_MED_AGENT_INFO_REQ), 2u);
}

// ---------------------------------------------------------------------------------------------------
// Library install and uninstall

TEST_F(MedAgent, InstallLibraryCopiesParametersBoundedAndResultBeforeCheck) {
    sim->answer<MMInstallLibrary2Resp>(MM_INSTALL_LIBRARY2_REQ, [](MMInstallLibrary2Resp& r, kxsim::SimDecoder&) {
        r.value1 = 11;
        r.value2 = 12;
        std::strcpy(r.text1, "library");
        std::memset(r.text2, 'c', sizeof(r.text2));  // unterminated in the answer
    });
    MMLibraryParams2 params;
    params.field1 = 1;
    std::strcpy(params.field2, "name");
    // All bytes of the field are used, so the text has no end of its own. The copy into the
    // request keeps 15 characters and adds the terminator; the same bound turns the answer's full
    // text2 into 143 characters.
    std::memset(params.field4, 'x', sizeof(params.field4));  // fills the field, no terminator
    params.field13 = 7;
    params.field16 = 16;
    std::strcpy(params.field17, "guid");
    params.field24 = 24;  // not passed on
    params.field25 = 25;
    std::strcpy(params.field26, "last");
    MMInstallLibResponse_t result{};
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    // The result is copied out before the reply is checked for an error. The call returns -1 with
    // last error 7, yet the caller's result already holds 11, 12 and both texts.
    sim->replyServiceError(7, "install failed");
    EXPECT_EQ(ma.installLibrary2(&params, result), -1);
    EXPECT_EQ(lastError(ma), 7);
    EXPECT_EQ(result.value1, 11);
    EXPECT_EQ(result.value2, 12);
    EXPECT_STREQ(result.text1, "library");
    EXPECT_EQ(std::string(result.text2), std::string(143, 'c'));

    auto sent = sim->last().as<MMInstallLibrary2Req>();
    EXPECT_EQ(sim->last().type, MM_INSTALL_LIBRARY2_REQ);
    EXPECT_EQ(sent.params.field1, 1);
    EXPECT_STREQ(sent.params.field2, "name");
    EXPECT_EQ(std::string(sent.params.field4), std::string(15, 'x'));
    EXPECT_EQ(sent.params.field13, 7);
    EXPECT_EQ(sent.params.field16, 16);
    EXPECT_STREQ(sent.params.field17, "guid");
    EXPECT_EQ(sent.params.field24, 0);
    EXPECT_EQ(sent.params.field25, 25);
    EXPECT_STREQ(sent.params.field26, "last");

    // The service error was spent on the first call, so the same parameters now succeed.
    EXPECT_EQ(ma.installLibrary2(&params, result), 0);
}

namespace {

// A text field of the library record, named by its member pointer.
struct LibraryText {
    // The text fields are char arrays of different lengths, so their member pointers have
    // different types and can't share one table. A plain function that returns a span hides the
    // type and still carries the field's size.
    const char* name;
    std::span<char> (*of)(MMLibraryParams2&);
};

// The member pointer is a template argument, so the lambda needs no capture and converts to the
// function pointer that the table stores.
template <auto Field>
LibraryText libraryText(const char* name) {
    return {name, [](MMLibraryParams2& p) { return std::span<char>(p.*Field); }};
}

}  // namespace

TEST_F(MedAgent, InstallLibraryPassesEveryFieldButTheIntAt3264) {
    // Seventeen texts, eight ints and field13 make up the 26 named fields. A new field of the
    // record belongs in one of these tables, or the test would cover it only through the byte
    // comparison at the end.
    const LibraryText texts[] = {
        libraryText<&MMLibraryParams2::field2>("field2"),   libraryText<&MMLibraryParams2::field3>("field3"),
        libraryText<&MMLibraryParams2::field4>("field4"),   libraryText<&MMLibraryParams2::field5>("field5"),
        libraryText<&MMLibraryParams2::field6>("field6"),   libraryText<&MMLibraryParams2::field7>("field7"),
        libraryText<&MMLibraryParams2::field8>("field8"),   libraryText<&MMLibraryParams2::field9>("field9"),
        libraryText<&MMLibraryParams2::field10>("field10"), libraryText<&MMLibraryParams2::field12>("field12"),
        libraryText<&MMLibraryParams2::field17>("field17"), libraryText<&MMLibraryParams2::field18>("field18"),
        libraryText<&MMLibraryParams2::field20>("field20"), libraryText<&MMLibraryParams2::field21>("field21"),
        libraryText<&MMLibraryParams2::field22>("field22"), libraryText<&MMLibraryParams2::field23>("field23"),
        libraryText<&MMLibraryParams2::field26>("field26"),
    };
    const std::pair<const char*, int32_t MMLibraryParams2::*> ints[] = {
        {"field1", &MMLibraryParams2::field1},   {"field11", &MMLibraryParams2::field11},
        {"field14", &MMLibraryParams2::field14}, {"field15", &MMLibraryParams2::field15},
        {"field16", &MMLibraryParams2::field16}, {"field19", &MMLibraryParams2::field19},
        {"field24", &MMLibraryParams2::field24}, {"field25", &MMLibraryParams2::field25},
    };
    // Each text gets a distinct terminated text, each int a distinct value.
    MMLibraryParams2 params;
    // The texts are filled with 'a' to 'q' in table order, so a field copied to the wrong place is
    // noticed. One byte less than the size is written, which leaves the last byte to end the text.
    char fill = 'a';
    for (const LibraryText& t : texts) {
        std::span<char> field = t.of(params);
        std::memset(field.data(), fill++, field.size() - 1);
    }
    // The eight ints get 100 to 107. field24 is seventh in the table and so holds 106, the number
    // checked in the caller's record at the end.
    int32_t v = 100;
    for (const auto& [name, field] : ints) {
        params.*field = v++;
    }
    params.field13 = 'z';
    // The expected request is the caller's record with field24 set to 0, the one int that is not
    // passed on.
    MMLibraryParams2 expected = params;
    expected.field24 = 0;

    MMInstallLibResponse_t result{};
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    ASSERT_EQ(ma.installLibrary2(&params, result), 0);
    auto sent = sim->last().as<MMInstallLibrary2Req>();
    EXPECT_EQ(sim->last().type, MM_INSTALL_LIBRARY2_REQ);
    EXPECT_EQ(sent.hdr.magic, MMS2MAGIC);
    // The letters start again at 'a' and follow the same table order as the filling loop; the two
    // loops have to stay in step.
    fill = 'a';
    for (const LibraryText& t : texts) {
        SCOPED_TRACE(t.name);
        std::span<char> field = t.of(sent.params);
        EXPECT_EQ(std::string(field.data()), std::string(field.size() - 1, fill++));
    }
    for (const auto& [name, field] : ints) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sent.params.*field, expected.*field);
    }
    EXPECT_EQ(sent.params.field13, 'z');
    // Compares the whole record byte by byte, including any padding between the fields, after the
    // single checks above have named a differing field in a readable way.
    EXPECT_EQ(std::memcmp(&sent.params, &expected, sizeof(expected)), 0);
    EXPECT_EQ(params.field24, 106);  // the caller's record is not changed
}

// A null parameter record is refused up front with -1; the result structure alone is not enough to
// send a request.
TEST_F(MedAgent, InstallLibraryWithoutParametersSendsNothing) {
    MMInstallLibResponse_t result{};
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    EXPECT_EQ(ma.installLibrary2(nullptr, result), -1);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(MedAgent, UninstallLibrarySendsIdAndText) {
    captureText(MM_UNINSTALL_LIBRARY_REQ, &MMUninstallLibraryReq::name);
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    EXPECT_EQ(ma.uninstallLibrary(8, "lib8"), 0);
    EXPECT_EQ(sim->last().as<MMUninstallLibraryReq>().id, 8);
    EXPECT_EQ(sentText(MM_UNINSTALL_LIBRARY_REQ), "lib8");
    // A missing text is no reason to refuse: the id goes out with a null pointer in place of the
    // text.
    EXPECT_EQ(ma.uninstallLibrary(9, nullptr), 0);
    EXPECT_EQ(sentText(MM_UNINSTALL_LIBRARY_REQ), "<null>");

    sim->replyServiceError(3, "busy");
    EXPECT_EQ(ma.uninstallLibrary(9, "lib9"), -1);

    // Of the four calls after the first, this is the one that never reaches the service, as the
    // copy of its text fails. The count of 3 is made up of ids 8 and 9 and the 9 that the service
    // answered with an error.
    kxsim::failArrayAllocation();
    EXPECT_EQ(ma.uninstallLibrary(10, "lib10"), -1);
    EXPECT_EQ(sim->count(MM_UNINSTALL_LIBRARY_REQ), 3u);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
}

// ---------------------------------------------------------------------------------------------------
// Enabling, identification, index cache

TEST_F(MedAgent, NameIsSentOnlyWithoutAClientId) {
    // Two objects make the same calls, one known by name and one by client id. Once an id is
    // known, the name is left out of the request, even though the second object was given one.
    captureText(MM_UPDATE_MA_INFO_REQ, &MMUpdateMediaAgentInfoReq::mediaAgentName);
    KXMMmedAgentInfo byName("ma01", KXMMPlatform::Client);
    KXMMmedAgentInfo byId(17, const_cast<char*>("ma17"), KXMMPlatform::Client);
    IndexCacheInfo cache{};
    cache.value = 3;
    std::strcpy(cache.text1, "c1");

    EXPECT_EQ(byName.enableMediaAgent(), 0);
    auto sent = sim->last().as<MMUpdateMediaAgentInfoReq>();
    EXPECT_EQ(sent.clientId, -1);
    EXPECT_EQ(sent.enabled, 1);
    EXPECT_EQ(sentText(MM_UPDATE_MA_INFO_REQ), "ma01");
    EXPECT_EQ(byName.setIndexCacheInfo(cache), 0);
    // The index cache request holds the name as an array inside the struct, so it can be read from
    // the recorded bytes without captureText. Left out, it is an empty string there and not a null
    // pointer.
    EXPECT_STREQ(sim->last().as<MMSetIndexCacheInfoReq>().mediaAgentName, "ma01");

    EXPECT_EQ(byId.disableMediaAgent(), 0);
    sent = sim->last().as<MMUpdateMediaAgentInfoReq>();
    EXPECT_EQ(sent.clientId, 17);
    EXPECT_EQ(sent.enabled, 0);
    EXPECT_EQ(sentText(MM_UPDATE_MA_INFO_REQ), "<null>");
    EXPECT_EQ(byId.setIndexCacheInfo(cache), 0);
    auto cacheReq = sim->last().as<MMSetIndexCacheInfoReq>();
    EXPECT_EQ(sim->last().type, MM_SET_INDEX_CACHE_INFO_REQ);
    EXPECT_EQ(cacheReq.clientId, 17);
    EXPECT_STREQ(cacheReq.mediaAgentName, "");
    EXPECT_EQ(cacheReq.indexCache.value, 3);
    EXPECT_STREQ(cacheReq.indexCache.text1, "c1");
}

TEST_F(MedAgent, EnableAndIndexCacheReportServiceErrors) {
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    IndexCacheInfo cache{};
    // One scripted error covers one reply, so it has to be armed again before the second
    // operation.
    sim->replyServiceError(9, "denied");
    EXPECT_EQ(ma.updateMediaAgentInfo(1), -1);
    sim->replyServiceError(9, "denied");
    EXPECT_EQ(ma.setIndexCacheInfo(cache), -1);
    EXPECT_EQ(lastError(ma), 9);
}

TEST_F(MedAgent, SystemOsIdIsWidenedWithSignAndCopiedBeforeCheck) {
    captureText(MM_GET_MA_PLATFORM_REQ, &MMGetMediaAgentPlatformReq::mediaAgentName);
    sim->answer<MMGetMediaAgentPlatformResp>(MM_GET_MA_PLATFORM_REQ,
                                             [](MMGetMediaAgentPlatformResp& r, kxsim::SimDecoder&) {
                                                 // A negative id shows how the 32-bit value is
                                                 // widened: -2 becomes the unsigned long with the
                                                 // bits of -2L, not 4294967294 where that type has 64
                                                 // bits.
                                                 r.osId1 = -2;
                                                 r.osId2 = 6;
                                             });
    KXMMmedAgentInfo ma(KXMMPlatform::Client);  // no name: an empty one is sent
    unsigned long a = 1, b = 1;
    EXPECT_EQ(ma.getSystemOSId(a, b), 0);
    EXPECT_EQ(a, static_cast<unsigned long>(-2L));
    EXPECT_EQ(b, 6u);
    EXPECT_EQ(sentText(MM_GET_MA_PLATFORM_REQ), "");
    EXPECT_EQ(sim->last().as<MMGetMediaAgentPlatformReq>().clientId, -1);

    sim->replyServiceError(4, "unknown");
    // Reset to 1 so that the 6 found after the failed call must come from this answer: the ids are
    // copied out before the error is checked, and the caller sees them along with -1.
    a = b = 1;
    EXPECT_EQ(ma.getSystemOSId(a, b), -1);
    EXPECT_EQ(b, 6u);

    // Without any answer there is nothing to copy, and the outputs show the zeros written at the
    // start of the call, not the ids left from the call before.
    sim->failSend(129);
    EXPECT_EQ(ma.getSystemOSId(a, b), -1);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
}

// ---------------------------------------------------------------------------------------------------
// Attributes

TEST_F(MedAgent, FlagSettersSendTheirMasks) {
    KXMMmedAgentInfo ma(17, const_cast<char*>("ma17"), KXMMPlatform::Client);
    // Switching a flag on puts its bit in the set mask, switching it off puts it in the clear
    // mask, and the other mask becomes 0. Each setter replaces both masks: "native driver off"
    // sends clear 0x2, without the 0x1 left by the row before. Negative values such as -3 and -7
    // go out as -1.
    struct Case {
        const char* what;
        kxcall::Callable<int()> call;
        int set, clear, value;
    } cases[] = {
        {"auto scan on", [&] { return ma.setMediaAgentAutoScan(true, 5); }, 0x1, 0, 5},
        {"auto scan off", [&] { return ma.setMediaAgentAutoScan(false, -3); }, 0, 0x1, -1},
        {"native driver off", [&] { return ma.setMediaAgentUseNativeDriver(false); }, 0, 0x2, -1},
        {"native driver on", [&] { return ma.setMediaAgentUseNativeDriver(true); }, 0x2, 0, -1},
        {"inaccessible on", [&] { return ma.setMediaAgentMarkDriveInaccessibleOnError(true); }, 0x4, 0, -1},
        {"worm off", [&] { return ma.setMediaAgentAutoDetectWORMMedia(false); }, 0, 0x8, -1},
        {"plain update", [&] { return ma.updateMediaAgentAttribute(-7); }, 0, 0x8, -1},
    };
    // The rows depend on their order. The plain update sets no flag of its own and sends the masks
    // still held by the object, here the clear mask 0x8 from the "worm off" row just before it.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        auto sent = sim->last().as<MMUpdateMediaAgentAttributeReq>();
        EXPECT_EQ(sim->last().type, MM_UPDATE_MA_ATTRIBUTE_REQ);
        EXPECT_EQ(sent.clientId, 17);
        EXPECT_EQ(sent.attributeSet, c.set);
        EXPECT_EQ(sent.attributeClear, c.clear);
        EXPECT_EQ(sent.value, c.value);
    }
}

TEST_F(MedAgent, AttributeMasksSurviveANewName) {
    KXMMmedAgentInfo ma(17, const_cast<char*>("ma17"), KXMMPlatform::Client);
    ASSERT_EQ(ma.setMediaAgentMarkDriveInaccessibleOnError(false), 0);
    // The rename drops client id 17 but not the masks. The update that follows therefore sends -1
    // as the id, together with the clear mask 0x4 chosen for the old name and the new value 3.
    ma.setMediaAgentName("ma18");
    EXPECT_EQ(ma.updateMediaAgentAttribute(3), 0);
    auto sent = sim->last().as<MMUpdateMediaAgentAttributeReq>();
    EXPECT_EQ(sent.clientId, -1);
    EXPECT_EQ(sent.attributeSet, 0);
    EXPECT_EQ(sent.attributeClear, 0x4);
    EXPECT_EQ(sent.value, 3);
}

TEST_F(MedAgent, LibraryServerTakesTheGivenClientId) {
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    // The object starts with no client id and takes over the 42 passed here, for this request as
    // well as for later ones. A caller that uses the object for another media agent afterwards has
    // to rename it first.
    EXPECT_EQ(ma.setMediaAgentAsLibraryServer(42, true), 0);
    auto sent = sim->last().as<MMUpdateMediaAgentAttributeReq>();
    EXPECT_EQ(sent.clientId, 42);
    EXPECT_EQ(sent.attributeSet, 0x1000);
    EXPECT_EQ(sent.attributeClear, 0);
    EXPECT_EQ(sent.value, -1);
    // Kept by the object: later requests identify the media agent by it.
    EXPECT_EQ(ma.enableMediaAgent(), 0);
    EXPECT_EQ(sim->last().as<MMUpdateMediaAgentInfoReq>().clientId, 42);

    sim->replyServiceError(2, "refused");
    EXPECT_EQ(ma.setMediaAgentAsLibraryServer(43, false), -1);
}

// ---------------------------------------------------------------------------------------------------
// Drive and device detection

TEST_F(MedAgent, DetectionRefusesMissingHost) {
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    // An id of 0 or below counts as missing. The first two calls accept an id or a name and are
    // refused when both are absent; detectDeviceOnMA knows only an id. All three fail before
    // sending and leave the same error code.
    EXPECT_EQ(ma.detectStdAlnDrives(0, nullptr), -1);
    EXPECT_EQ(ma.PerformOSScanForNewDevices(-1, nullptr), -1);
    EXPECT_TRUE(KxLogCapture::contains("No Host Id or Name provided"));
    EXPECT_EQ(ma.detectDeviceOnMA(0), -1);
    EXPECT_TRUE(KxLogCapture::contains("No Host Id provided"));
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(lastError(ma), MM_ERR_ARGUMENT_REFUSED);
}

TEST_F(MedAgent, DetectionSendsHostIdAndBoundedName) {
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    EXPECT_EQ(ma.detectStdAlnDrives(5, nullptr), 0);
    auto sent = sim->last().as<MMDetectStdAlnDrivesReq>();
    EXPECT_EQ(sim->last().type, MM_DETECT_STDALN_DRIVES_REQ);
    EXPECT_EQ(sent.hostId, 5);
    EXPECT_STREQ(sent.hostName, "");
    // Host id 0 is accepted here because a name is given; either one is enough. The 1100
    // characters are cut to 1023 to fit the name array of the request.
    std::string longName(1100, 'h');
    EXPECT_EQ(ma.detectStdAlnDrives(0, longName.c_str()), 0);
    EXPECT_EQ(std::string(sim->last().as<MMDetectStdAlnDrivesReq>().hostName), std::string(1023, 'h'));

    EXPECT_EQ(ma.detectDeviceOnMA(6), 0);
    EXPECT_EQ(sim->last().type, MM_DETECT_DEVICE_ON_MA_REQ);
    EXPECT_EQ(sim->last().as<MMDetectDeviceOnMAReq>().hostId, 6);

    sim->replyServiceError(8, "no drives");
    EXPECT_EQ(ma.detectStdAlnDrives(5, "host5"), -1);
    sim->replyServiceError(8, "no devices");
    EXPECT_EQ(ma.detectDeviceOnMA(6), -1);
    EXPECT_EQ(lastError(ma), 8);
}

TEST_F(MedAgent, OsScanIsOneWayAndSoIsItsAnswer) {
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    kxclaims::CallUnderWords scanning(kxclaims::op<&KXMMmedAgentInfo::PerformOSScanForNewDevices>, ma, sim.get());
    EXPECT_EQ(scanning([&] { return kxclaims::op<&KXMMmedAgentInfo::PerformOSScanForNewDevices>(ma, 0, "host9"); }), 0);
    const auto& scan = sim->last();
    EXPECT_EQ(scan.type, MM_OS_SCAN_REQ);
    // The full message size is checked because the struct is sent as it lies in memory: a changed
    // field or padding would alter what the receiver reads.
    EXPECT_EQ(scan.bytes.size(), 1072u);
    EXPECT_EQ(scan.header().magic, MMS2MAGIC);
    EXPECT_STREQ(scan.as<MMPerformOSScanForNewDevicesReq>().hostName, "host9");
    // No receive took place, so a 0 from this call means that the scan request was sent, not that
    // the scan has finished or found anything.
    EXPECT_EQ(sim->receives(), 0);

    kxclaims::CallUnderWords answering(kxclaims::op<&KXMMmedAgentInfo::PerformOSScanForNewDevicesResponse>, ma,
                                       sim.get());
    EXPECT_EQ(answering([&] {
                  return kxclaims::op<&KXMMmedAgentInfo::PerformOSScanForNewDevicesResponse>(ma,
                                                                                             static_cast<MmStatus>(3));
              }),
              0);
    const auto& answer = sim->last();
    EXPECT_EQ(answer.type, MM_OS_SCAN_RESP);
    EXPECT_EQ(answer.bytes.size(), 48u);
    EXPECT_EQ(answer.as<MMPerformOSScanForNewDevicesResp>().status, 3);
    // The first 32 of the 48 bytes go out as zeros, and the status 3 lies behind them.
    EXPECT_EQ(std::string(answer.bytes.data(), 32), std::string(32, '\0'));

    // With no reply to wait for, a failed send is the kind of failure this call can report, and it
    // comes back as -1.
    sim->failSend(129);
    kxclaims::CallUnderWords failing(kxclaims::op<&KXMMmedAgentInfo::PerformOSScanForNewDevicesResponse>, ma,
                                     sim.get());
    EXPECT_EQ(failing([&] {
                  return kxclaims::op<&KXMMmedAgentInfo::PerformOSScanForNewDevicesResponse>(ma,
                                                                                             static_cast<MmStatus>(0));
              }),
              -1);
}

// ---------------------------------------------------------------------------------------------------
// Search-server reports

TEST_F(MedAgent, CoreInfoVersionsShareOneAnswerAndRefuseMissingIds) {
    // Three messages of three records: only their numbers are wanted here.
    for (unsigned long type : {MM_SEARCH_SERVER_CORE_INFO_REQ.type, MM_SEARCH_SERVER_CORE_INFO_V2_REQ.type,
                               MM_SEARCH_SERVER_CORE_INFO_V3_REQ.type}) {
        // The three request versions are all answered with the same response struct and the same
        // response type, so one handler shape fits them; the empty handler adds nothing to the
        // answer.
        sim->answer<MMUpdateMASearchServerCoreInfoResp>(type, {}, MM_SEARCH_SERVER_CORE_INFO_RESP);
    }
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    SearchServerCoreCollectionInfo v1;
    // The three records are identified in different ways, by core id 2, client id 3 and core id 4.
    // Each sends, so one of the two ids is enough.
    v1.coreId = 2;
    // This value needs more than 32 bits and has eight different bytes, so a narrowed or reordered
    // copy would be noticed.
    v1.values64[4] = 0x1122334455667788LL;
    v1.value64 = -9;
    SearchServerCoreCollectionInfoV2 v2;
    v2.clientId = 3;
    v2.values64[6] = 70;
    SearchServerCoreCollectionInfoV3 v3;
    v3.coreId = 4;
    v3.value64b = 99;

    EXPECT_EQ(ma.updateSearchServerCoreInfo(v1), 0);
    auto s1 = sim->last().as<MMUpdateMASearchServerCoreInfoReq>();
    EXPECT_EQ(sim->last().type, MM_SEARCH_SERVER_CORE_INFO_REQ);
    EXPECT_EQ(s1.info.coreId, 2);
    EXPECT_EQ(s1.info.values64[4], 0x1122334455667788LL);
    EXPECT_EQ(s1.info.value64, -9);
    EXPECT_EQ(ma.updateSearchServerCoreInfoV2(v2), 0);
    EXPECT_EQ(sim->last().as<MMUpdateMASearchServerCoreInfoV2Req>().info.values64[6], 70);
    EXPECT_EQ(ma.updateSearchServerCoreInfoV3(v3), 0);
    EXPECT_EQ(sim->last().as<MMUpdateMASearchServerCoreInfoV3Req>().info.value64b, 99);
    EXPECT_EQ(sim->requests().size(), 3u);

    // Now neither id is usable in any of the three. The calls return -1 and the request count
    // stays at 3, which shows that the check comes before the sending.
    v1.coreId = 0;
    v2.clientId = -1;
    v3.coreId = 0;
    EXPECT_EQ(ma.updateSearchServerCoreInfo(v1), -1);
    EXPECT_EQ(ma.updateSearchServerCoreInfoV2(v2), -1);
    EXPECT_EQ(ma.updateSearchServerCoreInfoV3(v3), -1);
    EXPECT_EQ(sim->requests().size(), 3u);
    EXPECT_TRUE(KxLogCapture::contains("No search server core Id or client Id provided."));

    // With a client id set, the record passes the check again although its core id is still 0. The
    // -1 below therefore comes from the service's error and not from the refusal.
    v3.clientId = 5;
    sim->replyServiceError(12, "core");
    EXPECT_EQ(ma.updateSearchServerCoreInfoV3(v3), -1);
}

TEST_F(MedAgent, HealthReportNeedsStats) {
    KXMMmedAgentInfo ma("ma01", KXMMPlatform::Client);
    SearchServerHealthInfo health;
    // A filled value alone does not make a report: with a stats count of 0 the call is refused and
    // logged, and nothing is sent. With a count of 2 the same record goes out complete.
    health.value2 = 7;
    EXPECT_EQ(ma.updateSearchServerHealthInfo(health), -1);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_TRUE(KxLogCapture::contains("Search server stats list is empty.Not sending request to server"));

    health.stats.count = 2;
    EXPECT_EQ(ma.updateSearchServerHealthInfo(health), 0);
    auto sent = sim->last().as<MMSearchServerHealthInfoReq>();
    EXPECT_EQ(sim->last().type, MM_SEARCH_SERVER_HEALTH_REQ);
    EXPECT_EQ(sent.info.stats.count, 2u);
    EXPECT_EQ(sent.info.value2, 7);
}

// ---------------------------------------------------------------------------------------------------
// The detail query over XML

class MedAgentDetails : public KxTest {
protected:
    // Prepares one object and one scripted XML answer for the tests of this fixture. The handler
    // reads the members below when a request arrives, so a test may change them between calls.
    void SetUp() override {
        KxTest::SetUp();
        ma = std::make_unique<KXMMmedAgentInfo>("ma01", KXMMPlatform::Client);
        sim->answerXml(DETAILS_REQ_TAG, [this](const CNMessageBase& request) -> CNMessageBase* {
            // Notes the id that the request carries in its first field, before the choice of an
            // answer, so it is known even when no reply is given.
            askedId = request.getint64(1, 0x0a4c8446, 0x253646);
            if (!answer) {
                return nullptr;
            }
            // Namespace 10 with number 0x440528 makes the tag 0x0a440528 used in the two fields
            // below. Another number gives a reply that the caller does not recognise.
            auto* reply = new CNMessageBase(10, replyNumber);
            // The first field tells the caller whether the query failed, with 0 for no error; the
            // second is the value handed back, 9.
            reply->setint64(1, 1, errorField, 0x0a440528, 0x9cb015);
            reply->setint64(2, 2, 9, 0x0a440528, 0x77141c);
            return reply;
        });
    }
    void TearDown() override {
        // The object is destroyed before the base class takes its environment down. Left to the
        // fixture's destructor, it would live on past that point.
        ma.reset();
        KxTest::TearDown();
    }
    std::unique_ptr<KXMMmedAgentInfo> ma;
    // False makes the handler return no reply at all. The defaults of this and the next two
    // members describe a good reply.
    bool answer = true;
    int replyNumber = 0x440528;
    long long errorField = 0;
    long long askedId = 0;
};

TEST_F(MedAgentDetails, ValueIsReturnedWhenTheReplyReportsNoError) {
    // A value the reply never contains, so both a result that was written and one that was left
    // alone can be recognised.
    int value = -5;
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMmedAgentInfo::getMediaAgentDetails>, *ma, sim.get());
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMmedAgentInfo::getMediaAgentDetails>(ma, 31, value); }), 0);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(askedId, 31);
    EXPECT_EQ(sim->last().type, DETAILS_REQ_TAG);
}

// All three failures return -1 and differ in the last error. A reply that itself reports an error
// leaves 0 there, because the exchange worked; an unexpected tag gives 654 and a missing reply
// 653. Callers have to test the return value, not the last error alone.
TEST_F(MedAgentDetails, FailuresLeaveTheValueUntouched) {
    struct Case {
        const char* what;
        bool answer;
        int replyNumber;
        long long errorField;
        int lastError;
    } cases[] = {
        {"reply reports an error", true, 0x440528, 1, 0},
        {"reply with another tag", true, 0x440529, 0, 654},
        {"no reply", false, 0x440528, 0, 653},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer = c.answer;
        replyNumber = c.replyNumber;
        errorField = c.errorField;
        int value = -5;
        EXPECT_EQ(kxclaims::op<&KXMMmedAgentInfo::getMediaAgentDetails>(ma, 31, value), -1);
        EXPECT_EQ(value, -5);
        EXPECT_EQ(lastError(*ma), c.lastError);
    }
}

// A request whose field cannot be stored: refused unsent, with -1, the event and 105.
TEST_F(MedAgentDetails, ARequestThatCannotBeBuiltIsNotSent) {
    kxrefusal::expectUnbuiltRequestsRefused(
        *sim, {{kxclaims::op<&KXMMmedAgentInfo::getMediaAgentDetails>, -1, [](kxrefusal::XmlSenderRun& run, auto op) {
                    // Each run builds an agent of its own instead of using the fixture's, so the
                    // refusal is checked on an object without earlier calls.
                    KXMMmedAgentInfo agent("ma01", KXMMPlatform::Client);
                    int value = -5;
                    run(agent, [&] { return op(agent, 31, value); });
                }}});
}

TEST(SafeDeleteTest, DeletesAndClearsOnlyAMessage) {
    CNMessageBase* message = new CNMessageBase(10, 1);
    // SafeDelete takes the pointer by reference and sets it to null after deleting. That makes the
    // second call harmless: it finds null, and the message is not deleted twice.
    SafeDelete(message);
    EXPECT_EQ(message, nullptr);
    SafeDelete(message);
    EXPECT_EQ(message, nullptr);
}
