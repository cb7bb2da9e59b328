// The library object: its cached library record with its getters and controllers, the group for
// unidentified media, the drive configuration, the central-server short cut, and the state and control
// requests.

#include <functional>
#include <string>
#include <vector>

#include "libraries/tests/KXMMLibInfoTestSupport.h"
#include "sim/testing/LockClaims.h"

namespace {

// Checks that KXMMlibInfo reads its records from the service once, serves later calls from memory
// and asks again when a record is missing or out of date. Tests script a simulated service, call
// the object and count the recorded requests; the count, more than the value, tells a cached
// answer from a fresh one. A table of getters with their loaded and failure values runs once over
// a shared object and once over fresh objects. A second table does the same job for state and
// control calls, comparing the integers sent. A scripted failure hits the next exchange only.
struct GetterCase {
    kxclaims::Called<bool(KXMMlibInfo&, bool loaded)> operation;
    // True when the getter returned its value of a loaded record (`loaded`), or its fixed failure value.
};

// Texts report failure as a null pointer. For a loaded record null is tested first, because
// building a std::string from it is undefined.
bool text(const char* got, const char* loaded, bool isLoaded) {
    return isLoaded ? got != nullptr && std::string(got) == loaded : got == nullptr;
}

// Failure values are not uniform: texts give null, some numbers -1, others 0, and the offline
// reason 46003, so a row spells out its own. A row belongs here only if its getter reads the
// library record, since the tests below derive the number of loads from this table.
const std::vector<GetterCase> kGetters = {
    {{kxclaims::op<&KXMMlibInfo::getLibName>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "lib-seven", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getLibAliasName>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l, nullptr), "alias-seven", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getLibGUID>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "guid-7", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getLibraryInstallTime>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 1000 : 0); }}},
    {{kxclaims::op<&KXMMlibInfo::getLowWatermark>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 3 : -1); }}},
    {{kxclaims::op<&KXMMlibInfo::getLibraryTypeId>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 5 : 0); }}},
    {{kxclaims::op<&KXMMlibInfo::isBarCodeReaderPresent>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == on; }}},
    {{kxclaims::op<&KXMMlibInfo::getLastServiceTime>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 2000 : 0); }}},
    {{kxclaims::op<&KXMMlibInfo::getTURIntervalInSec>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 60 : -1); }}},
    {{kxclaims::op<&KXMMlibInfo::getConfigParam>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "param", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getOfflineReason>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 7 : 46003); }}},
    {{kxclaims::op<&KXMMlibInfo::getSpareGrpGUID>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "sguid", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getManufacturer>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "maker", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getModel>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "model-x", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getDescription>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "a library", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getPrivateData>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "private", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getSerialNumber>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "SN7", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getWWN>, [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "wwn-7", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getNumDrives>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 4 : -1); }}},
    {{kxclaims::op<&KXMMlibInfo::getNumSlots>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 40 : -1); }}},
    {{kxclaims::op<&KXMMlibInfo::getNumMedia>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 30 : -1); }}},
    {{kxclaims::op<&KXMMlibInfo::getNumFreeSlots>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 10 : -1); }}},
    {{kxclaims::op<&KXMMlibInfo::getDefaultSpareGrp>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 12 : -1); }}},
    {{kxclaims::op<&KXMMlibInfo::getDefaultSpareGrpName>,
      [](KXMMlibInfo& l, bool on, auto op) { return text(op(l), "scratch", on); }}},
    {{kxclaims::op<&KXMMlibInfo::getSoftState>, [](KXMMlibInfo& l, bool on, auto op) { return op(l) == on; }}},
    // The member starts true, but a record that cannot be read answers false.
    {{kxclaims::op<&KXMMlibInfo::getBroken>, [](KXMMlibInfo& l, bool, auto op) { return !op(l); }}},
    // -1 is not 0: enabled.
    {{kxclaims::op<&KXMMlibInfo::getEnabled>, [](KXMMlibInfo& l, bool on, auto op) { return op(l) == on; }}},
    {{kxclaims::op<&KXMMlibInfo::getLibraryAttribute>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 0x44 : 0); }}},
    {{kxclaims::op<&KXMMlibInfo::getLibraryDefaultMediaTypeId>,
      [](KXMMlibInfo& l, bool on, auto op) { return op(l) == (on ? 6 : 0); }}},
    {{kxclaims::op<&KXMMlibInfo::getLcpList>,
      [](KXMMlibInfo& l, bool on, auto op) {
          // 9 is neither the loaded count 2 nor the failure count 0, so either result proves that
          // the getter wrote it.
          int count = 9;
          MMLcpInfo* c = op(l, count);
          // Controllers are numbered from 100 in value1, so 101 identifies the second one and
          // shows that more than the first was copied.
          return on ? c != nullptr && count == 2 && c[1].value1 == 101 : c == nullptr && count == 0;
      }}},
};

}  // namespace

TEST_F(LibraryTest, OneExchangeServesEveryGetter) {
    answerRecord();
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // The first getter loads the record.
    for (const GetterCase& c : kGetters) {
        SCOPED_TRACE(c.operation);
        kxclaims::CallUnderWords asWorded(c.operation, lib, sim.get());
        // This includes getLibAliasName with a null name, which is served from the cached record.
        // Given a name, it sends a request.
        EXPECT_TRUE(asWorded([&] { return c.operation(lib, true); }));
    }
    ASSERT_EQ(recordLoads(), 1u);
    const auto q = sim->last().as<MMGetLibraryInfoReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_STREQ(q.hdr.version, "1.0");
    EXPECT_EQ(q.libraryId, 7);
    // The record was asked for by library id, so the alias field goes out empty.
    EXPECT_STREQ(q.aliasName, "");
}

TEST_F(LibraryTest, EachGetterGivesItsFailureValueAndTheNextOneAsksAgain) {
    answerRecord();
    for (const GetterCase& c : kGetters) {
        SCOPED_TRACE(c.operation);
        // A fresh object for each getter: once one of them had loaded the record, the others would
        // be served from it and would not meet the error.
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        sim->replyServiceError(31, "no such library");
        EXPECT_TRUE(c.operation(lib, false));
        EXPECT_EQ(lastError(lib), 31);
        // The failed load is not served: the next call reads the record.
        EXPECT_TRUE(c.operation(lib, true));
    }
    // Two loads for each row: the refused one and the repeat that succeeds. A failure that was
    // remembered would lower this number.
    EXPECT_EQ(recordLoads(), 2 * kGetters.size());
}

TEST_F(LibraryTest, ATransportFailureKeepsTheValuesOfTheLastLoad) {
    answerRecord();
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // Calling getLibInfo directly reads the record again even when one is loaded; only the getters
    // look at the cache first.
    ASSERT_EQ(lib.getLibInfo(nullptr), 0);
    sim->timeoutReceive();
    EXPECT_EQ(lib.getLibInfo(nullptr), -1);
    EXPECT_EQ(lastError(lib), MM_ERR_TIMEOUT);
    // Not loaded now: the getter asks again (and gets the record).
    EXPECT_STREQ(lib.getLibName(), "lib-seven");
    // The first load, the one that timed out and the getter's own. The timed-out load counts
    // because its request had been sent before the receive failed.
    EXPECT_EQ(recordLoads(), 3u);
}

TEST_F(LibraryTest, TheAliasGetterAlwaysAsksByNameAndKeepsTheLibraryId) {
    answerRecord();
    KXMMlibInfo lib(KXMMPlatform::Client);
    char name[] = "by-alias";
    EXPECT_STREQ(lib.getLibAliasName(name), "alias-seven");
    // The same name again, straight after a successful load, still costs a second request.
    EXPECT_STREQ(lib.getLibAliasName(name), "alias-seven");
    EXPECT_EQ(recordLoads(), 2u);
    const auto q = sim->last().as<MMGetLibraryInfoReq>();
    // An object built without an id asks with -1, and the service has to find the library by the
    // alias.
    EXPECT_EQ(q.libraryId, -1);
    EXPECT_STREQ(q.aliasName, "by-alias");
    // Loaded by alias: the plain getters serve that record; other requests still name library -1.
    EXPECT_STREQ(lib.getLibName(), "lib-seven");
    EXPECT_EQ(recordLoads(), 2u);
    ASSERT_EQ(lib.doFullScan(), 0);
    EXPECT_EQ(sim->last().as<MMFullScanReq>().libraryId, -1);

    // The object still has the record of an earlier load by this name, but a failed lookup must
    // give null and not that old text.
    sim->replyServiceError(31, "unknown alias");
    EXPECT_EQ(lib.getLibAliasName(name), nullptr);
}

TEST_F(LibraryTest, AnAliasLongerThanItsFieldIsCut) {
    answerRecord();
    KXMMlibInfo lib(KXMMPlatform::Client);
    // 300 characters do not fit into the request's field. The copy is expected to stop at 127,
    // which leaves room for the terminator.
    std::string alias(300, 'a');
    ASSERT_EQ(lib.getLibInfo(alias.data()), 0);
    EXPECT_EQ(std::string(sim->last().as<MMGetLibraryInfoReq>().aliasName), std::string(127, 'a'));
}

TEST_F(LibraryTest, ServiceTextsFillingTheirFieldsAreTerminated) {
    sim->answer<MMGetLibraryInfoResp>(MM_GET_LIBRARY_INFO_REQ, [](MMGetLibraryInfoResp& r, kxsim::SimDecoder& d) {
        // The texts are filled to the last byte, so the terminator has to be put in by the
        // library. Without it, reading a text would run on into whatever follows the field.
        std::memset(r.libraryName, 'n', sizeof(r.libraryName));
        std::memset(r.GUID, 'g', sizeof(r.GUID));
        std::memset(r.configParam, 'c', sizeof(r.configParam));
        MMLcpInfo* c = d.array(&r.controllers.items, 1);
        r.controllers.count = 1;
        // The controllers' texts lie in the separate array behind the record and need the same
        // treatment, entry by entry.
        std::memset(c[0].lcpName, 'l', sizeof(c[0].lcpName));
        std::memset(c[0].text5, 'f', sizeof(c[0].text5));
    });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    EXPECT_EQ(std::string(lib.getLibName()), std::string(127, 'n'));
    EXPECT_EQ(std::string(lib.getLibGUID()), std::string(32, 'g'));
    EXPECT_EQ(std::string(lib.getConfigParam()), std::string(255, 'c'));
    int count = 0;
    MMLcpInfo* c = lib.getLcpList(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(c[0].lcpName), std::string(143, 'l'));
    EXPECT_EQ(std::string(c[0].text5), std::string(63, 'f'));
}

TEST_F(LibraryTest, ControllersAreCopiedWithoutTheirThirdValue) {
    answerRecord(3);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMLcpInfo* c = lib.getLcpList(count);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].value1, 100 + i);
        // value3 must be 0 in the copies, while value1, value8 and the name are carried over.
        EXPECT_EQ(c[i].value3, 0);
        EXPECT_EQ(c[i].value8, 8);
        EXPECT_EQ(std::string(c[i].lcpName), "lcp" + std::to_string(i));
    }
}

TEST_F(LibraryTest, NoControllersGiveAnEmptyList) {
    answerRecord(0);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // A nonzero start shows that the count is written even when there is nothing to return.
    int count = 5;
    EXPECT_EQ(lib.getLcpList(count), nullptr);
    EXPECT_EQ(count, 0);
    // An empty list counts as loaded and costs one request. Null with a count of 0 is also what a
    // failed load gives, so the pair alone does not tell the two apart.
    EXPECT_EQ(recordLoads(), 1u);
}

// A reload replaces the controllers; a caller that still reads the ones it was lent is not left with
// released memory (the sanitizer build checks).
TEST_F(LibraryTest, AReloadKeepsTheLentControllersUntilTheObjectGoes) {
    answerRecord(2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMLcpInfo* first = lib.getLcpList(count);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(lib.getLibInfo(nullptr), 0);
    // Reads the array lent before the reload, which must still be valid and unchanged.
    EXPECT_EQ(first[1].value1, 101);
    MMLcpInfo* second = lib.getLcpList(count);
    // Different addresses can be relied on only because the first array is still held; once
    // released, its memory could be handed out again for the second.
    EXPECT_NE(second, first);
    EXPECT_EQ(count, 2);
}

TEST_F(LibraryTest, AControllerCountOfTwoToTheThirtyFirstFailsTheLoad) {
    sim->answer<MMGetLibraryInfoResp>(MM_GET_LIBRARY_INFO_REQ, [](MMGetLibraryInfoResp& r, kxsim::SimDecoder& d) {
        std::strcpy(r.libraryName, "lib");
        d.array(&r.controllers.items, 1);
        // 0x80000000 is 2,147,483,648, one more than a 32-bit int can hold, and it would turn
        // negative in the int count given to callers. Only one entry really exists, so the count
        // has to be refused before entries are copied.
        r.controllers.count = 0x80000000u;
    });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    EXPECT_EQ(lib.getLibInfo(nullptr), -1);
    EXPECT_EQ(lastError(lib), MM_ERR_WRONG_REPLY);
    int count = 4;
    // The refused record was not kept, so this getter asks again, receives the same count and
    // fails in the same way, setting the count to 0.
    EXPECT_EQ(lib.getLcpList(count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(LibraryTest, AFailedControllerAllocationFailsTheLoad) {
    answerRecord(2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // Makes the next array allocation fail, here the one for the copied controllers. The record
    // itself arrived intact, yet the load as a whole must fail so that no record without its
    // controllers is served.
    kxsim::failArrayAllocation();
    EXPECT_EQ(lib.getLibInfo(nullptr), -1);
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
    // Not loaded: the next getter reads the record again.
    EXPECT_EQ(lib.getNumSlots(), 40);
    EXPECT_EQ(recordLoads(), 2u);
}

TEST_F(LibraryTest, SetLibraryIdForgetsEveryRecord) {
    answerRecord();
    sim->answer<MMGetUnidentifiedGrpResp>(MM_GET_UNIDENTIFIED_GRP_REQ,
                                          [](MMGetUnidentifiedGrpResp& r, kxsim::SimDecoder&) { r.groupId = 4; });
    sim->answer<MMGetLibraryConfigurationResp>(
        MM_GET_LIBRARY_CONFIGURATION_REQ,
        [](MMGetLibraryConfigurationResp& r, kxsim::SimDecoder&) { r.driveCount = 3; });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    // These three getters fill three separately cached records: the library, the unidentified
    // group and the configuration.
    ASSERT_NE(lib.getLcpList(count), nullptr);
    ASSERT_EQ(lib.getUnidentifiedGrpId(), 4);
    ASSERT_EQ(lib.getDriveCount(), 3);
    lib.setLibraryId(8);
    EXPECT_EQ(lib.getLibraryId(), 8);
    // The service gives the same values for the new id, so these checks alone would also pass with
    // stale data. The request counts and the id in the last requests prove the reread.
    EXPECT_EQ(lib.getNumSlots(), 40);
    EXPECT_EQ(lib.getUnidentifiedGrpId(), 4);
    EXPECT_EQ(lib.getDriveCount(), 3);
    for (unsigned long type :
         {MM_GET_LIBRARY_INFO_REQ.type, MM_GET_UNIDENTIFIED_GRP_REQ.type, MM_GET_LIBRARY_CONFIGURATION_REQ.type}) {
        SCOPED_TRACE(kxsim::SimService::hex(type));
        // One request before the change and one after it. The three request types can be read
        // through MMLibraryIdReq because each has the library id in the same place.
        EXPECT_EQ(sim->count(type), 2u);
        EXPECT_EQ(sim->lastOf(type)->as<MMLibraryIdReq>().libraryId, 8);
    }
}

TEST_F(LibraryTest, TheUnidentifiedGroupIsReadOnceAndCut) {
    const std::string longName(80, 'u');
    sim->answer<MMGetUnidentifiedGrpResp>(MM_GET_UNIDENTIFIED_GRP_REQ,
                                          [&longName](MMGetUnidentifiedGrpResp& r, kxsim::SimDecoder&) {
                                              r.groupId = 4;
                                              // The 80 characters are enough to fill the field
                                              // completely, leaving no terminator; the caller must
                                              // get the first 63.
                                              std::memcpy(r.groupName, longName.data(), sizeof(r.groupName));
                                          });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    EXPECT_EQ(lib.getUnidentifiedGrpId(), 4);
    EXPECT_EQ(std::string(lib.getUnidentifiedGrpName()), longName.substr(0, 63));
    // Id and name come from the same record, so asking for both takes a single exchange.
    EXPECT_EQ(sim->count(MM_GET_UNIDENTIFIED_GRP_REQ), 1u);
    EXPECT_EQ(sim->last().as<MMGetUnidentifiedGrpReq>().libraryId, 7);

    KXMMlibInfo other(7, KXMMPlatform::Client);
    sim->replyServiceError(3, "none");
    EXPECT_EQ(other.getUnidentifiedGrpId(), -1);
    // The failure before this was not remembered: the name getter sends a request of its own,
    // which is why the last error becomes MM_ERR_SEND and no longer 3.
    sim->failSend(129);
    EXPECT_EQ(other.getUnidentifiedGrpName(), nullptr);
    EXPECT_EQ(lastError(other), MM_ERR_SEND);
}

TEST_F(LibraryTest, HardStateIsTrueOnlyAboveZero) {
    struct Case {
        int hardState;
        bool expected;
    } cases[] = {{5, true}, {1, true}, {0, false}, {-1, false}};
    // Zero and negative states both count as false. A plain conversion to bool would make -1 true,
    // which the last case rules out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardState);
        sim->answer<MMGetLibraryConfigurationResp>(MM_GET_LIBRARY_CONFIGURATION_REQ,
                                                   [c](MMGetLibraryConfigurationResp& r, kxsim::SimDecoder&) {
                                                       r.driveBaseAddress = 256;
                                                       r.driveCount = 2;
                                                       r.hardState = c.hardState;
                                                   });
        // A new object for each case, because the configuration is cached and a second state would
        // otherwise not be read.
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        EXPECT_EQ(lib.getLibraryHardState(), c.expected);
        EXPECT_EQ(lib.getDriveBaseAddress(), 256);
        EXPECT_EQ(lib.getDriveCount(), 2);
    }
    // The three getters share one configuration record per object, so four cases take 4 requests,
    // not 12.
    EXPECT_EQ(sim->count(MM_GET_LIBRARY_CONFIGURATION_REQ), 4u);
}

TEST_F(LibraryTest, AFailedConfigurationGivesTheFailureValues) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    sim->replyServiceError(3, "none");
    EXPECT_EQ(lib.getDriveBaseAddress(), -1);
    // The failure has to be scripted anew for each getter, because a failed configuration is not
    // kept and the next getter asks again.
    sim->replyServiceError(3, "none");
    EXPECT_EQ(lib.getDriveCount(), -1);
    sim->replyServiceError(3, "none");
    // False is also the normal answer for a hard state of 0, so only the last error shows that the
    // configuration could not be read.
    EXPECT_FALSE(lib.getLibraryHardState());
    EXPECT_EQ(lastError(lib), 3);
}

// On the central server the records are read from nothing: zeros and empty texts, without a message.
TEST_F(LibraryTest, OnTheCentralServerTheRecordsAreEmptyAndNothingIsSent) {
    KXMMlibInfo lib(7, KXMMPlatform::CentralServer);
    EXPECT_STREQ(lib.getLibName(), "");
    EXPECT_EQ(lib.getNumDrives(), 0);
    // The reason is 0 and not the failure value 46003: on this platform the record counts as read,
    // with zeros in it. The same holds for the drive count and the group id, which would be -1
    // after a failure.
    EXPECT_EQ(lib.getOfflineReason(), 0);
    EXPECT_FALSE(lib.getBroken());
    int count = 3;
    EXPECT_EQ(lib.getLcpList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lib.getUnidentifiedGrpId(), 0);
    EXPECT_STREQ(lib.getUnidentifiedGrpName(), "");
    EXPECT_EQ(lib.getDriveBaseAddress(), 0);
    EXPECT_FALSE(lib.getLibraryHardState());
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(sim->receives(), 0);
}

// ---- state and control ----

struct StateCase {
    kxclaims::Called<int(KXMMlibInfo&)> operation;
    unsigned long requestType;
    // The request's library id and its further ints, as sent.
    std::vector<int32_t> sent;
};

TEST_F(LibraryTest, StateRequestsSendTheirFieldsOnEveryPlatform) {
    // Several calls share a request and differ only in the integers sent. Marking online sends
    // state 1 with the reason 46003, marking offline sends state 0 with the caller's reason, and
    // markLibraryState takes both from its arguments. A trailing 0 in the shorter rows is expected
    // as sent, not left unchecked.
    const std::vector<StateCase> cases = {
        {{kxclaims::op<&KXMMlibInfo::markLibraryOnline>, [](KXMMlibInfo& l, auto op) { return op(l); }},
         MM_MARK_LIBRARY_STATE_REQ,
         {5, 1, 46003}},
        {{kxclaims::op<&KXMMlibInfo::markLibraryOffline>, [](KXMMlibInfo& l, auto op) { return op(l, 7); }},
         MM_MARK_LIBRARY_STATE_REQ,
         {5, 0, 7}},
        {{kxclaims::op<&KXMMlibInfo::markLibraryState>, [](KXMMlibInfo& l, auto op) { return op(l, true, 9); }},
         MM_MARK_LIBRARY_STATE_REQ,
         {5, 1, 9}},
        {{kxclaims::op<&KXMMlibInfo::markLibraryFixed>, [](KXMMlibInfo& l, auto op) { return op(l); }},
         MM_MARK_LIBRARY_FIXED_REQ,
         {5, 0}},
        {{kxclaims::op<&KXMMlibInfo::doFullScan>, [](KXMMlibInfo& l, auto op) { return op(l); }},
         MM_FULL_SCAN_REQ,
         {5, 0}},
        {{kxclaims::op<&KXMMlibInfo::enableLibrary>, [](KXMMlibInfo& l, auto op) { return op(l); }},
         MM_ENABLE_DISABLE_LIBRARY_REQ,
         {5, 1}},
        {{kxclaims::op<&KXMMlibInfo::disableLibrary>, [](KXMMlibInfo& l, auto op) { return op(l); }},
         MM_ENABLE_DISABLE_LIBRARY_REQ,
         {5, 0}},
        {{kxclaims::op<&KXMMlibInfo::enableDisableLibrary>, [](KXMMlibInfo& l, auto op) { return op(l, true); }},
         MM_ENABLE_DISABLE_LIBRARY_REQ,
         {5, 1}},
        {{kxclaims::op<&KXMMlibInfo::changeDefaultSpareGroup>, [](KXMMlibInfo& l, auto op) { return op(l, 33); }},
         MM_CHANGE_DEF_GRP_REQ,
         {5, 33}},
        {{kxclaims::op<&KXMMlibInfo::resetLibrary>, [](KXMMlibInfo& l, auto op) { return op(l); }},
         MM_RESET_LIBRARY_REQ,
         {5, 0}},
        {{kxclaims::op<&KXMMlibInfo::setFullInventorySchedule>, [](KXMMlibInfo& l, auto op) { return op(l); }},
         MM_SCHEDULE_LIBRARY_INVENTORY_REQ,
         {5, 0}},
        // The argument names the library, not the object.
        {{kxclaims::op<&KXMMlibInfo::recoverStuckTapesForLibrary>, [](KXMMlibInfo& l, auto op) { return op(l, 12); }},
         MM_RECOVER_STUCK_TAPES_REQ,
         {12, 0, 0, 0, 0, 0}},
    };
    // The central server's short cut covers reading records only. State and control calls must
    // reach the service there as well, so the whole table runs on both platforms.
    for (int platform : {KXMMPlatform::Client, KXMMPlatform::CentralServer}) {
        // The platform is set in the profile as well as in the object, so that the two agree
        // during the call.
        kxProfile().platformType = platform;
        for (const StateCase& c : cases) {
            SCOPED_TRACE(c.operation.text() + " on platform " + std::to_string(platform));
            // Earlier records are dropped so that the check for exactly one request counts this
            // call alone.
            sim->clearRecords();
            KXMMlibInfo lib(5, platform);
            kxclaims::CallUnderWords asWorded(c.operation, lib, sim.get());
            EXPECT_EQ(asWorded([&] { return c.operation(lib); }), 0);
            ASSERT_EQ(sim->requests().size(), 1u);
            EXPECT_EQ(sim->last().type, c.requestType);
            EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
            expectIntsAfterHeader(sim->last(), c.sent);
            // Delivery alone is not success: an error in the service's reply must come back as -1,
            // with the service's own code as the last error.
            sim->replyServiceError(44, "refused");
            EXPECT_EQ(asWorded([&] { return c.operation(lib); }), -1);
            EXPECT_EQ(lastError(lib), 44);
        }
    }
}

TEST_F(LibraryTest, AnObjectWithoutALibraryIdSendsMinusOne) {
    KXMMlibInfo lib(KXMMPlatform::Client);
    // The id is not checked before sending: the call returns 0 and leaves it to the service to
    // judge -1.
    ASSERT_EQ(lib.resetLibrary(), 0);
    EXPECT_EQ(sim->last().as<MMResetLibraryReq>().libraryId, -1);
    ASSERT_EQ(lib.markLibraryOnline(), 0);
    EXPECT_EQ(sim->last().as<MMMarkLibraryStateReq>().libraryId, -1);
}

TEST_F(LibraryTest, ChangingTheDefaultSpareGroupRereadsTheRecord) {
    answerRecord();
    KXMMlibInfo lib(5, KXMMPlatform::Client);
    ASSERT_EQ(lib.getDefaultSpareGrp(), 12);
    ASSERT_EQ(lib.changeDefaultSpareGroup(33), 0);
    // The scripted record still says 12 after the change, so the value shows nothing by itself;
    // the load count of 2 shows that the cached record was dropped. The new group number is not
    // written into the cache either, or 33 would appear here.
    EXPECT_EQ(lib.getDefaultSpareGrp(), 12);
    EXPECT_EQ(recordLoads(), 2u);
    // Also when only the header check fails.
    sim->replyServiceError(2, "no such group");
    EXPECT_EQ(lib.changeDefaultSpareGroup(34), -1);
    // After a refusal the record is read again, because the request did reach the service and the
    // cached copy can no longer be relied on.
    EXPECT_EQ(lib.getDefaultSpareGrp(), 12);
    EXPECT_EQ(recordLoads(), 3u);
    // Not when the request never reached the service.
    sim->failSend(129);
    EXPECT_EQ(lib.changeDefaultSpareGroup(35), -1);
    EXPECT_EQ(lib.getDefaultSpareGrp(), 12);
    // The count stays at 3: with the send failed, nothing can have changed on the service, and the
    // cached record continues to be served.
    EXPECT_EQ(recordLoads(), 3u);
}
