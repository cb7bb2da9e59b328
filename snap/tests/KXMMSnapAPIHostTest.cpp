// Control-host lookups, array configuration values and the generic key/value request.

#include <string>
#include <vector>

#include "platform/SnapMsgXformer.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/MMSnapArrayRecords.h"
#include "snap/MMSnapHostRecords.h"
#include "snap/tests/SnapFrameProbe.h"

namespace {

// Scripts the simulated service for control-host requests, so that a test can call the API and
// then check its result, the request that `sim` recorded and the error left behind. A test calls
// answerHost before the API call that needs an answer; tests of refused arguments leave it out and
// expect an empty request record. The control host id in the answer decides the verdict: 12 makes
// a lookup succeed, 0 makes it fail with 60254.
class SnapHost : public KxTest {
protected:
    // Registers two handlers for the same request type: one notes the texts of the request, the
    // other fills the answer. A later call replaces the earlier script, which is how a test turns
    // a found host (12) into a missing one (0).
    void answerHost(int id, const char* ip = "10.0.0.9") {
        sim->inspect<MM_SMGetControlHostInfoReq>(MM_SM_GET_CONTROL_HOST_INFO_REQ,
                                                 [](const MM_SMGetControlHostInfoReq& q, kxsim::SimRequest& r) {
                                                     // Texts are copied into the record here, so tests
                                                     // compare strings and not pointers. A null pointer
                                                     // is noted as "(null)", which keeps it apart from an
                                                     // empty text and avoids building a std::string from
                                                     // null.
                                                     r.texts["client"] = q.reservedText ? q.reservedText : "(null)";
                                                     r.texts["host"] = q.query.hostName ? q.query.hostName : "(null)";
                                                 });
        // The handler runs after answerHost has returned, so it captures by value. For `ip` that
        // copies just the pointer: pass a literal or a text that outlives the API call.
        sim->answer<MM_SMGetControlHostInfoResp>(MM_SM_GET_CONTROL_HOST_INFO_REQ,
                                                 [=](MM_SMGetControlHostInfoResp& r, kxsim::SimDecoder& d) {
                                                     r.info.controlHostId = id;
                                                     // This field is where the client id lookups find
                                                     // their result: the first test expects 555 as client
                                                     // id, not the control host id 12.
                                                     r.info.snapShotEngineId = 555;
                                                     d.text(&r.info.hostIP, ip);
                                                     d.text(&r.info.reserveFieldStr, "array-info");
                                                     // The array and its count are set separately and
                                                     // must agree. One integer entry, MaxSnaps = 250, is
                                                     // the whole configuration; no text entries are
                                                     // added, so reading a text value from this answer
                                                     // fails.
                                                     ISExtField32* c = d.array(&r.info.configs.ints.items, 1);
                                                     r.info.configs.ints.count = 1;
                                                     d.text(&c->key, "MaxSnaps");
                                                     c->value = 250;
                                                     d.text(&r.tail.text, "reserved");
                                                 });
    }
};

TEST_F(SnapHost, LookupsSendTheirKeyAndFlag) {
    answerHost(12);
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMControlHostInfo host;
    ASSERT_EQ(api.getControlHostInfoByHostName("array01", host), 1);
    auto q = sim->last().as<MM_SMGetControlHostInfoReq>();
    // The flag tells the service which query field holds the key. Here the key is the host name,
    // checked two lines below through the copied text.
    EXPECT_EQ(q.validFlags, 0x8);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(sim->last().texts.at("host"), "array01");
    // The caller passes no client name; the API adds it to the request by itself, in reservedText.
    EXPECT_EQ(sim->last().texts.at("client"), "client01");
    EXPECT_EQ(host.getControlHostId(), 12);

    // Starts at -1, so that 555 can only have been written by the call.
    int clientId = -1;
    ASSERT_EQ(api.getClientIdByControlHostId(12, clientId), 1);
    EXPECT_EQ(sim->last().as<MM_SMGetControlHostInfoReq>().validFlags, 0x4000);
    EXPECT_EQ(clientId, 555);
}

// Runs the seven lookups through one table. They share the request type and the error code 60254,
// so the flag and the failure text are what tells them apart.
TEST_F(SnapHost, EveryLookupNamesItsFlagAndItsOwnFailureText) {
    using Lookup = kxcall::Callable<int(KXMMSnapAPI&, SMControlHostInfo&)>;
    // Each row has a flag of its own, a single bit. The host name row passes an empty name and
    // still expects success, whereas a null host name is refused before sending, as the test of
    // rejected arguments shows.
    const struct {
        const char* name;
        Lookup lookup;
        int flags;
        const char* failText;
    } rows[] = {
        {"host name", [](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostInfoByHostName("", h); }, 0x8,
         "Unable to get control host information by hostname."},
        {"array id", [](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostInfoByArrayId("A1", h); }, 0x200,
         "Unable to get control host information for ArrayId."},
        {"control host id", [](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostByControlHostId(3, h); },
         0x1, "Unable to get control host information for ControlHostId."},
        {"client id", [](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostByClientId(3, h); }, 0x800,
         "Unable to get control host information for clientId."},
        {"client name", [](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostByClientName("c", h); },
         0x1000, "Unable to get control host information by clientName."},
        {"client id of host id",
         [](KXMMSnapAPI& a, SMControlHostInfo&) {
             // This lookup delivers an int instead of a host record. The wrapper drops the value
             // and ignores the host parameter, so that the row fits the common signature.
             int id = 0;
             return a.getClientIdByControlHostId(3, id);
         },
         0x4000, "Unable to get ClientId for controlHostId."},
        {"client id of host name",
         [](KXMMSnapAPI& a, SMControlHostInfo&) {
             int id = 0;
             return a.getClientIdByControlHostName("h", id);
         },
         0x8000, "Unable to get ClientId for controlHostName."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new API object for each row keeps the error of one row from satisfying the checks of
        // the next.
        KXMMSnapAPI api(KXMMPlatform::Client);
        SMControlHostInfo host;
        // The successful pass comes first, so the flag is checked on a request that was answered
        // with a host. The same lookup is then repeated against id 0 to reach its failure text.
        answerHost(12);
        EXPECT_EQ(row.lookup(api, host), 1);
        EXPECT_EQ(sim->last().as<MM_SMGetControlHostInfoReq>().validFlags, row.flags);
        answerHost(0);  // no control host found
        EXPECT_EQ(row.lookup(api, host), 0);
        EXPECT_EQ(api.getErrCode(), 60254);
        EXPECT_EQ(errText(api), row.failText);
    }
}

TEST_F(SnapHost, RejectedArgumentsAreNotSent) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMControlHostInfo host;
    // Set to 5 so that the later check for 0 proves that a refused call clears its output.
    int clientId = 5;
    EXPECT_EQ(api.getControlHostInfoByHostName(nullptr, host), 0);
    EXPECT_EQ(errText(api), "Empty hostname specified.");
    // An empty client name is refused, unlike an empty host name, which is sent.
    EXPECT_EQ(api.getControlHostByClientName("", host), 0);
    EXPECT_EQ(api.getControlHostByControlHostId(0, host), 0);
    EXPECT_EQ(api.getClientIdByControlHostName("", clientId), 0);
    EXPECT_EQ(clientId, 0);
    EXPECT_EQ(api.getErrCode(), 103);
    // Nothing clears the record in between, so this one check covers the four calls above.
    EXPECT_EQ(sim->requests().size(), 0u);
}

TEST_F(SnapHost, AnAnswerWithoutAPositiveIdFails) {
    answerHost(0);
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMControlHostInfo host;
    // The basic request sets 60254 by itself; the named lookup below keeps that code and adds its
    // own text.
    EXPECT_FALSE(api.getControlHostInfo(0x1, host));
    EXPECT_EQ(api.getErrCode(), 60254);
    EXPECT_EQ(api.getControlHostByControlHostId(3, host), 0);
    EXPECT_EQ(api.getErrCode(), 60254);
    EXPECT_EQ(errText(api), "Unable to get control host information for ControlHostId.");

    // An error reported by the service takes precedence: the caller sees 31, not the 60254 used
    // for an answer without a host.
    sim->replyServiceError(31, "no such host");
    EXPECT_EQ(api.getControlHostByControlHostId(3, host), 0);
    EXPECT_EQ(api.getErrCode(), 31);

    // A header refused for its magic is no success.
    sim->replyBadMagic();
    EXPECT_EQ(api.getControlHostByControlHostId(3, host), 0);
    EXPECT_EQ(api.getErrCode(), MM_ERR_WRONG_REPLY);
}

TEST_F(SnapHost, TheLookupLogsTheClientAndItsVerdict) {
    const char* const fn = "KXMMSnapAPI::getControlHostInfo";
    // Each row pairs a fault with the log lines it must cause. The two failed exchanges log two
    // lines, one for the cause and one for the verdict, while an answer with id 0 logs the verdict
    // alone.
    const struct {
        const char* name;
        int answeredId;
        kxcall::Callable<void(kxsim::SimService&)> script;  // the faults of the row
        std::vector<ExpectedSnapLine> lines;
    } rows[] = {
        {"found", 12, [](kxsim::SimService&) {}, {{"Retrieved Array Info successfully.", fn, 2, {}}}},
        {"not found", 0, [](kxsim::SimService&) {}, {{"Failed to retrieve Array Info", fn, 0, {}}}},
        {"refused",
         12,
         [](kxsim::SimService& s) { s.replyServiceError(31, "no such host"); },
         {{"Failed to get Control Host Info request with validFlags [1].", fn, 0, {}},
          {"Failed to retrieve Array Info", fn, 0, {}}}},
        {"not sent",
         12,
         [](kxsim::SimService& s) { s.failSend(129); },
         {{"Failed to send request or receive response from VazerUvadavi Service for Get Control Host Info request "
           "with validFlags [1].",
           fn,
           0,
           {}},
          {"Failed to retrieve Array Info", fn, 0, {}}}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, a line logged by an earlier row could satisfy the check: "Failed to
        // retrieve Array Info" is expected in three of the four rows.
        KxLogCapture::clear();
        answerHost(row.answeredId);
        // Runs after answerHost, so the fault is laid over a normal answer. For the first two rows
        // it does nothing and the answered id alone decides.
        row.script(*sim);
        KXMMSnapAPI api(KXMMPlatform::Client);
        SMControlHostInfo host;
        (void)api.getControlHostInfo(0x1, host);
        // Expected in all rows, even where sending fails, so the client name must be obtained
        // before the exchange.
        expectSnapLine({"Got client name [client01]", fn, 0, {}});
        for (const ExpectedSnapLine& line : row.lines) {
            expectSnapLine(line);
        }
    }
}

TEST_F(SnapHost, OnTheCentralServerOnlyACarriedIdSucceeds) {
    onCentralServer();
    KXMMSnapAPI api(KXMMPlatform::CentralServer);
    SMControlHostInfo host;
    // With flag 0x1 no request is made here; the result depends on the id already in the record,
    // and a fresh record has none that counts.
    EXPECT_FALSE(api.getControlHostInfo(0x1, host));
    host.setControlHostId(4);
    EXPECT_TRUE(api.getControlHostInfo(0x1, host));
    // Has to stand before the next call, which does use the service.
    EXPECT_EQ(sim->requests().size(), 0u);
    answerHost(9);
    // 0x401 is 0x400 plus 0x1. With the extra bit the central server asks the service after all:
    // the record held 4, and the 9 expected below can only come from the answer.
    EXPECT_TRUE(api.getControlHostInfo(0x401, host));
    EXPECT_EQ(host.getControlHostId(), 9);
}

TEST_F(SnapHost, ArrayConfigValuesAndTheNetAppAddressRule) {
    // An address other than the default, so that a replaced address can be told from "old" and
    // from other answers.
    answerHost(12, "10.1.1.1");
    KXMMSnapAPI api(KXMMPlatform::Client);
    int value = 0;
    ASSERT_EQ(api.getArrayConfigValueInt(12, "MaxSnaps", value), 1);
    EXPECT_EQ(value, 250);
    // 0x2001 is 0x2000 plus 0x1: the lookup by control host id, with the bit for the configuration
    // request added.
    EXPECT_EQ(sim->last().as<MM_SMGetControlHostInfoReq>().validFlags, 0x2001);
    // The exchange itself succeeds here. The failure comes from searching the returned entries for
    // a key they lack, hence 60320 and not 60254.
    EXPECT_EQ(api.getArrayConfigValueInt(12, "Missing", value), 0);
    EXPECT_EQ(api.getErrCode(), 60320);
    EXPECT_EQ(errText(api), "Unable to get array config for ArrayId/ControlHostId.");

    SMVolSnapInfo info;
    // The address is replaced if the vendor is exactly "NetApp" and the flags hold 0x8 or 0x20.
    // The third row fails on its flag, the fourth on the case of the vendor name.
    const struct {
        const char* vendor;
        int flags;
        bool replaced;
    } hosts[] = {{"NetApp", 0x8, true}, {"NetApp", 0x20, true}, {"NetApp", 0x1, false}, {"netapp", 0x8, false}};
    for (const auto& h : hosts) {
        SMControlHostInfo c;
        // All four hosts carry the requested id 12, so vendor and flags alone make the difference
        // between them.
        c.setControlHostId(12);
        c.setSnapVendorName(h.vendor);
        c.setSMHostFlags(h.flags);
        c.setSMHostIP("old");
        info.getControlHosts().push_back(c);
    }
    ASSERT_EQ(api.getArrayConfigs(12, info), 1);
    // The repeated call is deliberate: the metadata check below expects one entry, so a second
    // read must not add the same entry again.
    ASSERT_EQ(api.getArrayConfigs(12, info), 1);
    // The hosts were appended in table order, so one index serves both lists.
    for (size_t i = 0; i < std::size(hosts); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(info.getControlHosts()[i].getSMHostIP(), hosts[i].replaced ? "10.1.1.1" : "old");
    }
    ASSERT_EQ(info.getMetaData().size(), 1u);  // added once
    // The text comes from reserveFieldStr of the answer and is stored in the request's metadata
    // under type 45.
    EXPECT_EQ(info.getMetaData()[0].getMetaDataType(), 45);
    EXPECT_EQ(info.getMetaData()[0].getMetaData(), "array-info");
}

TEST_F(SnapHost, ArrayConfigReadsRefuseIdZeroAndSendTheirReserveFields) {
    answerHost(12);
    KXMMSnapAPI api(KXMMPlatform::Client);
    // Copy id 7 and app id 8 of the first volume are expected to travel as reserveField1 and
    // reserveField2 of the query.
    SMVolSnapInfo withVolume;
    withVolume.getVolumes().resize(1);
    withVolume.getVolumes()[0].setCopyId(7);
    withVolume.getVolumes()[0].setAppId(8);
    using Read = kxcall::Callable<int(KXMMSnapAPI&, int)>;
    const struct {
        const char* name;
        Read read;
        int reserve1, reserve2;
        int result;  // with id 12
    } rows[] = {{"int value",
                 [](KXMMSnapAPI& a, int id) {
                     int v = 0;
                     return a.getArrayConfigValueInt(id, "MaxSnaps", v);
                 },
                 0, 0, 1},
                {"text value",
                 [](KXMMSnapAPI& a, int id) {
                     std::string v;
                     // The request goes out and is answered, but the answer has no text entries,
                     // so the result is 0. The loop still expects one request for this row.
                     return a.getArrayConfigValueStr(id, "MaxSnaps", v);
                 },
                 0, 0, 0},  // the host answers with no text values
                {"into a request",
                 [&](KXMMSnapAPI& a, int id) {
                     // Works on a copy, so that the call with id 0 cannot change what the call
                     // with id 12 starts from.
                     SMVolSnapInfo info = withVolume;
                     return a.getArrayConfigs(id, info);
                 },
                 7, 8, 1},
                {"into a host",
                 [](KXMMSnapAPI& a, int id) {
                     SMControlHostInfo host;
                     host.setControlHostId(id);
                     host.setReserveField1(3);
                     host.setReserveField2(4);
                     const int r = a.getArrayConfigs(host);
                     // Folds two conditions into one result: the call must succeed and the address
                     // must have been filled from the answer. A refused id 0 gives 0 through the
                     // first condition.
                     return r == 1 && host.getSMHostIP() == "10.0.0.9" ? 1 : 0;  // filled from the answer
                 },
                 3, 4, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Resets the record for the row, so that the counts of 0 and then 1 below belong to this
        // row alone.
        sim->clearRecords();
        EXPECT_EQ(row.read(api, 0), 0);
        EXPECT_EQ(api.getErrCode(), 103);
        EXPECT_EQ(errText(api), "Invalid ArrayId/ControlHostId passed.");
        EXPECT_EQ(sim->requests().size(), 0u);

        EXPECT_EQ(row.read(api, 12), row.result);
        ASSERT_EQ(sim->requests().size(), 1u);
        const auto q = sim->last().as<MM_SMGetControlHostInfoReq>();
        // The four reads differ in where they put the values but send the same flags; only the
        // reserve fields vary, and they are 0 for the two single-value reads.
        EXPECT_EQ(q.validFlags, 0x2001);
        EXPECT_EQ(q.query.controlHostId, 12);
        EXPECT_EQ(q.query.reserveField1, row.reserve1);
        EXPECT_EQ(q.query.reserveField2, row.reserve2);
    }
}

TEST_F(SnapHost, ControlHostListSendsTheVendorAndAppendsEachHost) {
    sim->inspect<MM_SMGetControlHostListReq>(MM_SM_GET_CONTROL_HOST_LIST_REQ,
                                             [](const MM_SMGetControlHostListReq& q, kxsim::SimRequest& r) {
                                                 r.texts["vendor"] = q.vendorName ? q.vendorName : "(null)";
                                             });
    sim->answer<MM_SMGetControlHostListResp>(MM_SM_GET_CONTROL_HOST_LIST_REQ,
                                             [](MM_SMGetControlHostListResp& r, kxsim::SimDecoder& d) {
                                                 // The first host gets no name and the second does,
                                                 // so the name check also shows that the entries keep
                                                 // their order.
                                                 MM_SMControlHostInfo* h = d.array(&r.entries.items, 2);
                                                 r.entries.count = 2;
                                                 h[0].controlHostId = 1;
                                                 d.text(&h[1].hostName, "second");
                                                 h[1].controlHostId = 2;
                                             });
    KXMMSnapAPI api(KXMMPlatform::Client);
    // Starts with three blank hosts. Ending with two shows that old content is dropped before the
    // answer is added.
    std::vector<SMControlHostInfo> list(3);
    // The cast is needed: a bare nullptr has another type than the literals, and the braced list
    // could not be deduced.
    for (const char* vendor : {"Acme", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(vendor ? vendor : "null");
        ASSERT_EQ(api.getControlHostList(list, vendor), 1);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1].getSMHostName(), "second");
        // An empty vendor and a null one are sent alike, as a null pointer.
        EXPECT_EQ(sim->last().texts.at("vendor"), vendor && *vendor ? vendor : "(null)");
    }
    sim->failSend(129);
    EXPECT_EQ(api.getControlHostList(list, "Acme"), 0);
    // The list held two hosts from the loop, so a failed exchange clears it too instead of leaving
    // the old answer.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(api.getErrCode(), MM_ERR_SEND);
}

TEST_F(SnapHost, ANameThatCannotBeCopiedSendsNothing) {
    answerHost(4);
    const struct {
        const char* name;
        kxcall::Callable<int(KXMMSnapAPI&)> call;
    } rows[] = {{"getControlHostInfo",
                 [](KXMMSnapAPI& api) {
                     SMControlHostInfo host;
                     // The host already carries an id. The call must fail all the same, so a
                     // carried id does not hide a request that could not be built.
                     host.setControlHostId(4);
                     return api.getControlHostInfo(0x1, host) ? 1 : 0;
                 }},
                {"getControlHostByControlHostId",
                 [](KXMMSnapAPI& api) {
                     SMControlHostInfo host;
                     return api.getControlHostByControlHostId(4, host);
                 }},
                {"getControlHostList", [](KXMMSnapAPI& api) {
                     std::vector<SMControlHostInfo> list(1);
                     const int result = api.getControlHostList(list, "Acme");
                     EXPECT_TRUE(list.empty());
                     return result;
                 }}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears earlier events, because the check below wants exactly one event for this row.
        KxEventCapture::clear();
        KXMMSnapAPI api(KXMMPlatform::Client);
        // Armed after the API object exists, so that the failure strikes the call under test and
        // not the constructor.
        kxsim::failArrayAllocation();
        EXPECT_EQ(row.call(api), 0);
        EXPECT_EQ(api.getErrCode(), MM_ERR_NO_MEMORY);
        EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
        EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
        EXPECT_TRUE(sim->requests().empty());
    }
}

// ---- the generic key/value request ----

class SnapGenList : public KxTest {
protected:
    // Captures the one field set each request carries, and answers with `answers` metadata texts (an
    // empty text: a set without the key) and the answer's own error.
    void script(std::vector<std::string> answers, int errorCode = 0) {
        sim->inspect<MM_ISGenListReq>(MM_IS_GEN_LIST_REQ, [this](const MM_ISGenListReq& q, kxsim::SimRequest&) {
            sent.clear();
            sentOpCode = q.opCode;
            for (uint32_t i = 0; i < q.fieldSets.count; ++i) {
                ISExtendedFieldsDS set;
                // Converts the wire form into the wrapper, so that tests can look fields up by
                // key.
                SnapMsgXformer::xdr2wrapper(q.fieldSets.items[i], set);
                sent.push_back(set);
            }
        });
        // Copies `answers` and `errorCode`, since the handler runs after script has returned and
        // its parameters are gone.
        sim->answer<MM_ISGenListResp>(MM_IS_GEN_LIST_REQ, [=](MM_ISGenListResp& r, kxsim::SimDecoder& d) {
            ISExtendedFieldsXdr* sets = d.array(&r.fieldSets.items, answers.size());
            r.fieldSets.count = static_cast<uint32_t>(answers.size());
            for (size_t i = 0; i < answers.size(); ++i) {
                // An empty text leaves its set in place but without strings. For {"first", "",
                // "third"} three sets are answered and the middle one has no key.
                if (!answers[i].empty()) {
                    ISExtFieldStr* f = d.array(&sets[i].strings.items, 1);
                    sets[i].strings.count = 1;
                    d.text(&f->key, "IS_GEN_LIST_RESP_METADATA");
                    d.text(&f->value, answers[i]);
                }
            }
            r.errorCode = errorCode;
            d.text(&r.errorText, "answer text");
        });
    }
    std::vector<ISExtendedFieldsDS> sent;
    unsigned long long sentOpCode = 0;
};

TEST_F(SnapGenList, EachUserSendsItsOperationCodeAndKeys) {
    // An empty answer is enough, because these calls are judged by success alone and return no
    // data from it.
    script({});
    KXMMSnapAPI api(KXMMPlatform::Client);
    long long i64 = 0;
    int i32 = 0;
    std::string s;

    ASSERT_EQ(api.convertTestCloneToPermanentClone(88L), 1);
    EXPECT_EQ(sentOpCode, 3u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].getExtendedFieldInt64("IS_GEN_LIST_REQ_CLONE_JOB_ID", i64));
    EXPECT_EQ(i64, 88);

    ASSERT_EQ(api.updateArrayConfigValueInt(4, "Key1", 9, 3), 1);
    EXPECT_EQ(sentOpCode, 4u);
    EXPECT_TRUE(sent[0].getExtendedFieldString("IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_KEY", s));
    EXPECT_EQ(s, "Key1");
    // The call gets 4, 9 and 3 for array number, value and override level. The type 2 is not among
    // its arguments: the integer variant adds it by itself.
    const struct {
        const char* key;
        int value;
    } ints[] = {{"IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_ARRAY_NUM", 4},
                {"IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_VALUE", 9},
                {"IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_TYPE", 2},
                {"IS_GEN_LIST_REQ_UPDATE_ARRAY_CONFIG_OVERRIDE_LEVEL", 3}};
    for (const auto& k : ints) {
        SCOPED_TRACE(k.key);
        EXPECT_TRUE(sent[0].getExtendedFieldInt32(k.key, i32));
        EXPECT_EQ(i32, k.value);
    }

    ASSERT_EQ(api.updateArrayClientId(6, "AID", 21), 1);
    EXPECT_EQ(sentOpCode, 5u);
    EXPECT_TRUE(sent[0].getExtendedFieldString("IS_GEN_LIST_REQ_ARRAY_ID", s));
    EXPECT_EQ(s, "AID");
    EXPECT_TRUE(sent[0].getExtendedFieldInt32("IS_GEN_LIST_REQ_CLIENT_ID", i32));
    EXPECT_EQ(i32, 21);
    // The array number 6 is checked only here, in the log text. The double space after "updating"
    // is part of that text.
    EXPECT_TRUE(KxLogCapture::contains("Completed updating  array [ AID ] num [ 6 ] with client id [ 21 ]."));

    // A null key is refused before anything is sent.
    const size_t before = sim->requests().size();
    EXPECT_EQ(api.updateArrayConfigValueInt(4, nullptr, 9, 3), 0);
    EXPECT_EQ(api.getErrCode(), 103);
    EXPECT_EQ(sim->requests().size(), before);
}

TEST_F(SnapGenList, MetadataAnswersSkipSetsWithoutTheKey) {
    script({"first", "", "third"});
    KXMMSnapAPI api(KXMMPlatform::Client);
    // The stale entry must be gone afterwards, so the call replaces the caller's list.
    std::vector<std::string> metaData{"stale"};
    ASSERT_EQ(api.getMetaDataUsingSnapJobCopy(100L, 2, 3, 4, metaData), 1);
    EXPECT_EQ(metaData, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(sentOpCode, 1u);
    long long v = 0;
    EXPECT_TRUE(sent[0].getExtendedFieldInt64("IS_GEN_LIST_REQ_COPY_ID", v));
    EXPECT_EQ(v, 2);
    // Reuses the filled list. Two entries afterwards, not four, show that this call replaces it as
    // well.
    ASSERT_EQ(api.getMetaDataUsingCloneJob(100L, 3, 4, metaData), 1);
    EXPECT_EQ(sentOpCode, 2u);
    EXPECT_EQ(metaData.size(), 2u);
}

TEST_F(SnapGenList, OnlyAPositiveAnswerCodeFails) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    // Success means a code of zero or below: -5 passes and leaves error code 0, while 12 fails and
    // is handed on.
    const struct {
        int answerCode;
        int result;
    } rows[] = {{0, 1}, {-5, 1}, {12, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answerCode);
        script({"x"}, row.answerCode);
        std::vector<ISExtendedFieldsDS> sets(2);
        EXPECT_EQ(api.sendISGenListReq(9, 0, "", sets), row.result);
        EXPECT_EQ(api.getErrCode(), row.result ? 0 : 12);
        // Two sets go out and one comes back. The swap also happens in the row that fails with 12,
        // so callers lose their sets even when the service reports an error.
        EXPECT_EQ(sets.size(), 1u);  // replaced by the answer
        EXPECT_EQ(sentOpCode, 9u);
        EXPECT_EQ(sent.size(), 2u);
    }
    sim->failSend(129);
    std::vector<ISExtendedFieldsDS> sets(2);
    EXPECT_EQ(api.sendISGenListReq(9, 0, "", sets), 0);
    EXPECT_EQ(api.getErrCode(), MM_ERR_SEND);
    // Without an answer there is nothing to replace the sets with, so they stay as the caller
    // built them.
    EXPECT_EQ(sets.size(), 2u);
}

}  // namespace
