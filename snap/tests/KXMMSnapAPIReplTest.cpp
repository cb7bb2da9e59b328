// Replication, host volume sizes, proxy commands, the snapshot index media agent and storage arrays.

#include <string>
#include <vector>

#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/MMSnapArrayRecords.h"
#include "snap/MMSnapHostRecords.h"
#include "snap/tests/SnapFrameProbe.h"

namespace {

using SnapRepl = KxTest;

// Checks that a read passes the request fields through, copies both reply records into the
// wrappers and hands back the outcome as the return value. The same call then runs against two
// service errors and a failed send, so the three kinds of result can be compared.
TEST_F(SnapRepl, ReplicationConfigurationIsReadAndReturnsTheCode) {
    sim->answer<MM_SMGetAppReplConfigResp>(MM_SM_GET_APP_REPL_CONFIG_REQ,
                                           [](MM_SMGetAppReplConfigResp& r, kxsim::SimDecoder& d) {
                                               r.controlHost.controlHostId = 6;
                                               r.config.relationId = 9;
                                               d.text(&r.config.dataSetName, "set");
                                           });
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMControlHostInfo host;
    SMAppReplConfigInfo config;
    std::string text = "untouched";
    // The second argument is wider than 32 bits on purpose. 0x1'0000'0002 reaches the request's
    // reserved1 as 2, so the upper half is dropped on the way.
    ASSERT_EQ(api.getAppReplicationConfig(300, 0x1'0000'0002UL, 4, host, config, text), 0);
    const auto q = sim->last().as<MM_SMGetAppReplConfigReq>();
    EXPECT_EQ(q.appId, 300u);
    EXPECT_EQ(q.flags, 4);
    EXPECT_EQ(q.tail.reserved1, 2);
    EXPECT_EQ(host.getControlHostId(), 6);
    EXPECT_EQ(config.getRelationId(), 9);
    EXPECT_EQ(config.getDataSetName(), "set");
    // Success must leave the caller's text alone. The preset word shows this, as an empty start
    // value could not tell "left alone" from "cleared".
    EXPECT_EQ(text, "untouched");

    // In a row, headerCode and headerText are what the service answers, code and text what the
    // caller must get. The second row runs after the first has left "busy" in the shared string,
    // so its expected "" proves that a missing header text clears the old one.
    const struct {
        const char* name;
        int headerCode;
        const char* headerText;
        int code;
        const char* text;
    } rows[] = {{"service error", 41, "busy", 41, "busy"}, {"service error without text", 42, nullptr, 42, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim->replyServiceError(row.headerCode, row.headerText);
        EXPECT_EQ(api.getAppReplicationConfig(300, 0, 4, host, config, text), row.code);
        EXPECT_EQ(text, row.text);
    }
    // The simulated send fails with 129, but the caller gets MM_ERR_SEND: the transport's own
    // number is not passed on.
    sim->failSend(129);
    EXPECT_EQ(api.getAppReplicationConfig(300, 0, 4, host, config, text), MM_ERR_SEND);
}

TEST_F(SnapRepl, AddSendsTheConfigurationTextsAndNullForEmptyOnes) {
    // The inspector copies the strings of the request into a map that the test can read after the
    // call. A null pointer is written as "(null)", which keeps it apart from an empty string; the
    // last check of the test depends on that difference.
    sim->inspect<MM_SMAddAppReplConfigReq>(
        MM_SM_ADD_APP_REPL_CONFIG_REQ, [](const MM_SMAddAppReplConfigReq& q, kxsim::SimRequest& r) {
            r.texts["ext"] = q.config.extRelationName ? q.config.extRelationName : "(null)";
            r.texts["set"] = q.config.dataSetName ? q.config.dataSetName : "(null)";
        });
    KXMMSnapAPI api(KXMMPlatform::Client);
    // Two of the text fields are compared and one of them stays unset: dataSetName is empty here
    // and must travel as a null pointer, while extRelationName goes out as "rel".
    SMAppReplConfigInfo config;
    config.m_appId = 12;
    config.m_extRelationName = "rel";
    config.m_flags = 0x10;
    std::string text;
    ASSERT_EQ(api.addAppReplicationConfig(config, 7, text), 0);
    const auto q = sim->last().as<MM_SMAddAppReplConfigReq>();
    EXPECT_EQ(q.config.appId, 12u);
    EXPECT_EQ(q.config.flags, 0x10);
    EXPECT_EQ(q.field1, 0);
    EXPECT_EQ(sim->last().texts.at("ext"), "rel");
    EXPECT_EQ(sim->last().texts.at("set"), "(null)");
}

// The reply holds an int and the caller gets a bool, true for values above zero. So 1 and 5 both
// mean enabled, while 0 and -1 both mean not enabled.
TEST_F(SnapRepl, ReplicationEnabledFollowsTheSignOfTheAnswer) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    for (int value : {-1, 0, 1, 5}) {
        SCOPED_TRACE(value);
        sim->answer<MM_SMIsReplEnabledResp>(MM_SM_IS_REPL_ENABLED_REQ,
                                            [value](MM_SMIsReplEnabledResp& r, kxsim::SimDecoder&) {
                                                r.enabled = value;
                                                r.replicationType = 3;
                                            });
        // Starts the flag at the opposite of the expected result. For 5 it begins false and must
        // end true; for -1 it begins true and must end false. A call that forgot to write the flag
        // would therefore fail in every round.
        bool enabled = value <= 0;
        int type = 0;
        std::string text;
        ASSERT_EQ(api.isReplicationEnabled(8, 1, enabled, type, text), 0);
        EXPECT_EQ(enabled, value > 0);
        EXPECT_EQ(type, 3);
    }
    // On the central server the call succeeds but writes neither output: true and 9 come back as
    // they went in. A caller there has to set its own defaults before the call.
    onCentralServer();
    KXMMSnapAPI central(KXMMPlatform::CentralServer);
    bool enabled = true;
    int type = 9;
    std::string text;
    EXPECT_EQ(central.isReplicationEnabled(8, 1, enabled, type, text), 0);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(type, 9);
}

// The return value says little here: it is 0 both when the service reports an error in the reply
// and when nothing could be sent. Callers must look at the error code of the API object or at the
// replica record to learn the outcome.
TEST_F(SnapRepl, ReplicaGroupsReportIntoTheWrapper) {
    sim->answer<MM_SMUpdateReplicaGroupResp>(MM_SM_UPDATE_REPLICA_GROUP_REQ,
                                             [](MM_SMUpdateReplicaGroupResp& r, kxsim::SimDecoder& d) {
                                                 r.replica.errorCode = 14;
                                                 d.text(&r.replica.errorString, "group locked");
                                             });
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMArrayReplicaInfo replica;
    // Fills the string before the call so that the later check for "group locked" proves that the
    // reply's text replaces what the caller had put in.
    replica.setErrorString("request text");
    EXPECT_EQ(api.updateReplicaGroups(99, 2, 3, replica), 0);
    const auto q = sim->last().as<MM_SMUpdateReplicaGroupReq>();
    EXPECT_EQ(q.jobId, 99);
    EXPECT_EQ(q.second, 2);
    EXPECT_EQ(q.third, 3);
    // One reply error shows up in two places. The API object takes code 14 with a fixed general
    // text, while the service's own text goes into the replica record.
    EXPECT_EQ(api.getErrCode(), 14);
    EXPECT_EQ(errText(api), "Updating replica group failed");
    EXPECT_EQ(replica.getErrorString(), "group locked");

    // With no reply to copy from, the call fills the record itself: status -1, the send error as
    // code and a fixed message. This also overwrites the "group locked" left by the first call.
    sim->failSend(129);
    EXPECT_EQ(api.updateReplicaGroups(99, 2, 3, replica), 0);
    EXPECT_EQ(replica.getOpStatus(), -1);
    EXPECT_EQ(replica.getErrorCode(), MM_ERR_SEND);
    EXPECT_EQ(replica.getErrorString(),
              "Failed to send request or receive response from VazerUvadavi service for reserving replica groups");
}

TEST_F(SnapRepl, HostVolumeSizesAndTheProxyCommand) {
    sim->answer<MM_SMGetHostVolumeSizeDetailsResp>(MM_SM_GET_HOST_VOLUME_SIZE_DETAILS_REQ,
                                                   [](MM_SMGetHostVolumeSizeDetailsResp& r, kxsim::SimDecoder&) {
                                                       // The sizes and the job id are chosen beyond 32
                                                       // bits. Cut down to 32 bits, 1 << 40 and 1 << 33
                                                       // would both become 0, so a narrowing anywhere
                                                       // between the caller and the record fails the
                                                       // checks.
                                                       r.totalSpace = 1ULL << 40;
                                                       r.usedSpace = 12345;
                                                   });
    KXMMSnapAPI api(KXMMPlatform::Client);
    unsigned long long total = 0, used = 0;
    ASSERT_EQ(api.getHostVolumeSizeDetails(1LL << 33, 2, total, used), 0);
    EXPECT_EQ(total, 1ULL << 40);
    EXPECT_EQ(used, 12345u);
    EXPECT_EQ(sim->last().as<MM_SMGetHostVolumeSizeDetailsReq>().jobId, 1LL << 33);
    // A service error without a text still returns its code, 19, and the error text reads as
    // empty.
    sim->replyServiceError(19, nullptr);
    EXPECT_EQ(api.getHostVolumeSizeDetails(1, 2, total, used), 19);
    EXPECT_EQ(errText(api), "");

    // The inspector and the answer below are registered for the same request code and work
    // together: one records the command that was sent, the other fills the reply.
    sim->inspect<MM_SMPrePostCmdOnProxyReq>(MM_SM_PRE_POST_CMD_ON_PROXY_REQ,
                                            [](const MM_SMPrePostCmdOnProxyReq& q, kxsim::SimRequest& r) {
                                                r.texts["cmd"] = q.tail.text ? q.tail.text : "(null)";
                                            });
    sim->answer<MM_SMPrePostCmdOnProxyResp>(MM_SM_PRE_POST_CMD_ON_PROXY_REQ,
                                            [](MM_SMPrePostCmdOnProxyResp& r, kxsim::SimDecoder& d) {
                                                r.result1 = 1;
                                                r.result2 = 2;
                                                d.text(&r.text, "output");
                                            });
    int r1 = 0, r2 = 0;
    // This string is used in both directions. It carries the command into the call and holds the
    // command's output afterwards, so a caller that needs the command again must keep a copy.
    std::string text = "run.sh";
    ASSERT_EQ(api.executePrePostCommandOnProxy(4, static_cast<KXPrePostSnapCmdPhase>(2), 50, r1, r2, text), 0);
    EXPECT_EQ(sim->last().texts.at("cmd"), "run.sh");
    EXPECT_EQ(sim->last().as<MM_SMPrePostCmdOnProxyReq>().phase, 2);
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(r2, 2);
    EXPECT_EQ(text, "output");

    // A service error in the header fails the command; a failed exchange leaves the caller's text empty.
    sim->replyServiceError(27, "proxy down");
    EXPECT_EQ(api.executePrePostCommandOnProxy(4, static_cast<KXPrePostSnapCmdPhase>(2), 50, r1, r2, text), 27);
    // Set again because the string is both input and output; a non-empty value is needed to show
    // that the failed exchange clears it.
    text = "again";
    sim->failSend(129);
    EXPECT_EQ(api.executePrePostCommandOnProxy(4, static_cast<KXPrePostSnapCmdPhase>(2), 50, r1, r2, text),
              MM_ERR_SEND);
    EXPECT_EQ(text, "");
    // An empty command is sent as a null pointer. The call also succeeds again without any reset,
    // which shows that the failure set before it applied to one exchange.
    std::string empty;
    ASSERT_EQ(api.executePrePostCommandOnProxy(4, static_cast<KXPrePostSnapCmdPhase>(1), 50, r1, r2, empty), 0);
    EXPECT_EQ(sim->last().texts.at("cmd"), "(null)");
}

// Unlike the calls that return the service's code, this one folds failures into -1. The cause has
// to be read from the error code or text of the API object.
TEST_F(SnapRepl, SnapIndexMediaAgentReturnsZeroOrMinusOne) {
    sim->inspect<MM_SMSetSnapIndexMAReq>(
        MM_SM_SET_SNAP_INDEX_MA_REQ,
        [](const MM_SMSetSnapIndexMAReq& q, kxsim::SimRequest& r) { r.texts["fourth"] = q.entries.items[0].fourth; });
    KXMMSnapAPI api(KXMMPlatform::Client);
    ASSERT_EQ(api.setSnapIndexMA(1LL << 40, 2, 3, "ma01", -5), 0);
    const auto q = sim->last().as<MM_SMSetSnapIndexMAReq>();
    EXPECT_EQ(q.entries.count, 1u);
    EXPECT_EQ(sim->last().texts.at("fourth"), "ma01");
    // The service's code 3 and its text "x" do not reach the caller directly: the result is -1 and
    // the error text is a fixed sentence.
    sim->replyServiceError(3, "x");
    EXPECT_EQ(api.setSnapIndexMA(1, 2, 3, "ma01", 5), -1);
    EXPECT_EQ(errText(api), "Failed to update Snap Index MA through VazerUvadavi.");
    // Makes building the request's entry array fail. The return value is the same -1 as for a
    // refusal, and the code 60320 identifies this case.
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.setSnapIndexMA(1, 2, 3, "ma01", 5), -1);
    EXPECT_EQ(api.getErrCode(), 60320);

    onCentralServer();
    KXMMSnapAPI central(KXMMPlatform::CentralServer);
    // The count is taken just before the call, since the simulator still holds the requests of the
    // earlier steps. An equal count afterwards proves that the central server reports success
    // without sending anything.
    const size_t before = sim->requests().size();
    EXPECT_EQ(central.setSnapIndexMA(1, 2, 3, "ma01", 5), 0);
    EXPECT_EQ(sim->requests().size(), before);
}

// Each row sets up one outcome, makes one call and names the log lines that must appear and those
// that must not. The arguments are picked to be visible in the messages, such as 12 and 3 in
// "JobId[12] Flags[3]".
TEST_F(SnapRepl, EachStepLogsItsOutcomeWithItsArguments) {
    // Shared by the three rows that read a configuration. The 4 passed here is the one the
    // expected failure lines show as "flags[4]", so both must change together.
    auto readConfig = [](KXMMSnapAPI& a) {
        SMControlHostInfo host;
        SMAppReplConfigInfo config;
        std::string text;
        (void)a.getAppReplicationConfig(1, 0, 4, host, config, text);
    };
    // Builds the call for a given array number. The inner lambda must capture the number by value,
    // because it runs from the table long after this function has returned.
    auto lookUpArray = [](int arrayNum) {
        return [arrayNum](KXMMSnapAPI& a) {
            ISArrayInfo array;
            (void)a.getArrayInfoByArrayNum(arrayNum, array);
        };
    };
    // Expected in both array rows, found or not: the client name is logged whatever the lookup's
    // outcome is.
    const ExpectedSnapLine clientName{"Got client name [client01]", "KXMMSnapAPI::getArrayInfo", 0, {}};
    const struct {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&)> script;  // the faults of the row
        kxcall::Callable<void(KXMMSnapAPI&)> call;
        std::vector<ExpectedSnapLine> lines;
        // Without this list a row would still pass if a failing call logged its failure and then
        // the success line as well.
        std::vector<std::string> absent;  // lines this outcome does not log
    } rows[] = {
        {"replication config read",
         [](kxsim::SimService&) {},
         readConfig,
         {{"Retrieved Replication Config Info successfully.", "KXMMSnapAPI::getAppReplicationConfig", 0, {}}},
         {}},
        {"replication config refused",
         [](kxsim::SimService& s) { s.replyServiceError(33, "no"); },
         readConfig,
         {{"Failed to get App Replication Config Info request with flags[4].",
           "KXMMSnapAPI::getAppReplicationConfig",
           0,
           {}}},
         {"Retrieved Replication Config Info successfully."}},
        {"replication config not sent",
         [](kxsim::SimService& s) { s.failSend(129); },
         readConfig,
         {{"Failed to send request or receive response from VazerUvadavi Service for Get App Replication Config "
           "Info request with flags[4].",
           "KXMMSnapAPI::getAppReplicationConfig",
           0,
           {}}},
         {"Retrieved Replication Config Info successfully."}},
        {"replication config added",
         [](kxsim::SimService&) {},
         [](KXMMSnapAPI& a) {
             std::string text;
             (void)a.addAppReplicationConfig(SMAppReplConfigInfo(), 2, text);
         },
         {{"Added Replication Config Info successfully.", "KXMMSnapAPI::addAppReplicationConfig", 0, {}}},
         {}},
        {"host volume sizes refused",
         [](kxsim::SimService& s) { s.replyServiceError(19, nullptr); },
         [](KXMMSnapAPI& a) {
             unsigned long long total = 0, used = 0;
             (void)a.getHostVolumeSizeDetails(12, 3, total, used);
         },
         {{"Failure in response to getHostVolumeSizeDetails with JobId[12] Flags[3].",
           "KXMMSnapAPI::getHostVolumeSizeDetails",
           -1,
           {}}},
         {}},
        {"snapshot index media agent set",
         [](kxsim::SimService&) {},
         [](KXMMSnapAPI& a) { (void)a.setSnapIndexMA(1, 2, 3, "ma01", 5); },
         {{"Prepare to call VazerUvadavi to Update SnapIndexMA.", "KXMMSnapAPI::SetSnapIndexMA", 2, {}},
          {"Snap Index MA updated sccessfully.", "KXMMSnapAPI::SetSnapIndexMA", 2, {}}},
         {}},
        {"array not found",
         [](kxsim::SimService&) {},
         lookUpArray(3),
         {clientName, {"Failed to retrieve array info", "KXMMSnapAPI::getArrayInfo", 0, {}}},
         {"Retrieved Array Info successfully."}},
        {"array found",
         [](kxsim::SimService& s) {
             // Answers stay registered on the simulator that all rows share, so this row has to
             // come after "array not found". In the reverse order that row would receive array 8
             // as well and log a success.
             s.answer<MM_ISGetStorageArrayInfoResp>(
                 MM_IS_GET_STORAGE_ARRAY_INFO_REQ,
                 [](MM_ISGetStorageArrayInfoResp& r, kxsim::SimDecoder&) { r.array.arrayNum = 8; });
         },
         lookUpArray(8),
         {clientName, {"Retrieved Array Info successfully.", "KXMMSnapAPI::getArrayInfo", 2, {}}},
         {"Failed to retrieve array info"}},
        // The refusal's line carries the code that the refusal set.
        {"snapshot index media agent refused",
         [](kxsim::SimService& s) { s.replyServiceError(33, "x"); },
         [](KXMMSnapAPI& a) { (void)a.setSnapIndexMA(1, 2, 3, "ma01", 5); },
         {{"Failed to update Snap Index MA through VazerUvadavi with error [33].",
           "KXMMSnapAPI::SetSnapIndexMA",
           0,
           {}}},
         {"Snap Index MA updated sccessfully."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed before each row because the capture collects across calls. The first row logs
        // "Retrieved Replication Config Info successfully.", which the second row requires to be
        // absent.
        KxLogCapture::clear();
        // The script must run before the call, since it sets up the reply or fault that the call
        // will meet. The API object is new in each row, so no error state carries over from the
        // previous one.
        row.script(*sim);
        KXMMSnapAPI api(KXMMPlatform::Client);
        row.call(api);
        for (const ExpectedSnapLine& line : row.lines) {
            expectSnapLine(line);
        }
        for (const std::string& text : row.absent) {
            EXPECT_FALSE(KxLogCapture::contains(text)) << text;
        }
    }
}

// ---- storage arrays ----

TEST_F(SnapRepl, ArrayLookupsSendTheirKeyAndTakeTheArray) {
    // Registered once and used for all the lookups of this test, so the rows differ in the request
    // they send and not in what comes back.
    sim->answer<MM_ISGetStorageArrayInfoResp>(MM_IS_GET_STORAGE_ARRAY_INFO_REQ,
                                              [](MM_ISGetStorageArrayInfoResp& r, kxsim::SimDecoder& d) {
                                                  r.array.arrayNum = 8;
                                                  d.text(&r.array.arrayId, "AID-8");
                                              });
    KXMMSnapAPI api(KXMMPlatform::Client);
    using Lookup = kxcall::Callable<int(KXMMSnapAPI&, ISArrayInfo&)>;
    // Pairs each lookup with the bit it must set in validFlags. That bit tells which field of the
    // array record holds the key, so a wrong one would send the right value under the wrong
    // meaning.
    const struct {
        const char* name;
        Lookup lookup;
        uint64_t flags;
    } rows[] = {
        {"num", [](KXMMSnapAPI& a, ISArrayInfo& i) { return a.getArrayInfoByArrayNum(8, i); }, 0x1},
        {"id", [](KXMMSnapAPI& a, ISArrayInfo& i) { return a.getArrayInfoByArrayId("AID-8", i); }, 0x200},
        {"host", [](KXMMSnapAPI& a, ISArrayInfo& i) { return a.getArrayInfoByHostName("h", i); }, 0x8},
        {"client id", [](KXMMSnapAPI& a, ISArrayInfo& i) { return a.getArrayInfoByClientId(0x500000005UL, i); }, 0x800},
        {"client name", [](KXMMSnapAPI& a, ISArrayInfo& i) { return a.getArrayInfoByClientName("c", i); }, 0x1000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ISArrayInfo array;
        // Array lookups return 1 for found and 0 for not found, the reverse of the calls above
        // where 0 means success.
        ASSERT_EQ(row.lookup(api, array), 1);
        const auto q = sim->last().as<MM_ISGetStorageArrayInfoReq>();
        EXPECT_EQ(q.validFlags, row.flags);
        EXPECT_EQ(array.getArrayNum(), 8);
        EXPECT_EQ(array.getArrayId(), "AID-8");
        EXPECT_EQ(array.getMAHostName(), "");  // replaced by the answer, which carries none
    }
    // The client id is 64 bits wide for the caller but narrower in the request: 0x500000005
    // arrives as 5.
    ISArrayInfo byClient;
    ASSERT_EQ(api.getArrayInfoByClientId(0x500000005UL, byClient), 1);
    EXPECT_EQ(sim->last().as<MM_ISGetStorageArrayInfoReq>().array.clientId, 5u);
}

// Every lookup here returns 0, so the cases are told apart by the error code. They run from
// arguments refused locally, through bad or missing replies, to the central server.
TEST_F(SnapRepl, ArrayLookupFailures) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    ISArrayInfo array;
    // Array number 0 is refused with code 103 before anything is sent, and so is a configuration
    // request for a record without a number. The empty request list below covers both calls.
    EXPECT_EQ(api.getArrayInfoByArrayNum(0, array), 0);
    EXPECT_EQ(api.getErrCode(), 103);
    EXPECT_EQ(api.getArrayConfigs(array), 0);
    EXPECT_EQ(errText(api), "Empty array number passed.");
    EXPECT_TRUE(sim->requests().empty());

    // An answer without an array number.
    EXPECT_EQ(api.getArrayInfoByArrayNum(3, array), 0);
    EXPECT_EQ(api.getErrCode(), 60254);
    EXPECT_EQ(errText(api), "Unable to get array information for array num.");

    // A header refused for its magic is no success, whatever the caller's record holds.
    sim->replyBadMagic();
    EXPECT_EQ(api.getArrayInfoByArrayNum(3, array), 0);
    EXPECT_EQ(api.getErrCode(), MM_ERR_WRONG_REPLY);

    // After a failed exchange the caller's own number still counts as found, but the code is kept.
    ISArrayInfo five;
    five.setArrayNum(5);
    sim->failSend(129);
    // Calls the general lookup directly with flag 0x1, the flag of the lookup by number. The key
    // is then taken from the caller's record, which is why the number is set there first.
    EXPECT_EQ(api.getArrayInfo(0x1, five), 0);
    EXPECT_EQ(api.getErrCode(), MM_ERR_SEND);

    onCentralServer();
    KXMMSnapAPI central(KXMMPlatform::CentralServer);
    ISArrayInfo c;
    // On the central server a plain lookup returns 0 without setting an error, yet still writes
    // the host name "client01" into the record. The lookup by number also returns 0 but sets
    // 60320, so an error code of 0 does not mean that an array was found.
    EXPECT_EQ(central.getArrayInfo(0x1, c), 0);
    EXPECT_EQ(central.getErrCode(), 0);
    EXPECT_EQ(c.getMAHostName(), "client01");
    EXPECT_EQ(central.getArrayInfoByArrayNum(4, c), 0);
    EXPECT_EQ(central.getErrCode(), 60320);
    const size_t before = sim->requests().size();
    // 0x401 is 0x1 with the bit 0x400 added. With that bit the central server does send a request,
    // exactly one, and the count is what matters here, so the result is ignored.
    c.setArrayNum(4);
    (void)central.getArrayInfo(0x401, c);
    EXPECT_EQ(sim->requests().size(), before + 1);
}

TEST_F(SnapRepl, ArrayListSendsTheVendor) {
    sim->inspect<MM_ISGetStorageArrayListReq>(
        MM_IS_GET_STORAGE_ARRAY_LIST_REQ, [](const MM_ISGetStorageArrayListReq& q, kxsim::SimRequest& r) {
            // The count must be tested before the first item is read, because a list request
            // without a vendor carries no entries at all.
            r.texts["vendor"] = q.arrays.count ? q.arrays.items[0].vendorName : "(none)";
        });
    sim->answer<MM_ISGetStorageArrayListResp>(MM_IS_GET_STORAGE_ARRAY_LIST_REQ,
                                              [](MM_ISGetStorageArrayListResp& r, kxsim::SimDecoder& d) {
                                                  // The decoder provides room for two records, and the
                                                  // count is set separately to the same number. The
                                                  // two must agree, as the reader of the reply goes by
                                                  // the count.
                                                  ISArrayXdr* a = d.array(&r.arrays.items, 2);
                                                  r.arrays.count = 2;
                                                  a[0].arrayNum = 1;
                                                  a[1].arrayNum = 2;
                                                  d.text(&a[1].vendorName, "Acme");
                                              });
    KXMMSnapAPI api(KXMMPlatform::Client);
    // Starts with four records so that the size check proves replacement: the result must be 2,
    // where appending would give 6.
    std::vector<ISArrayInfo> arrays(4);
    ASSERT_EQ(api.getArrayList(arrays, "Acme"), 1);
    EXPECT_EQ(sim->last().texts.at("vendor"), "Acme");
    ASSERT_EQ(arrays.size(), 2u);
    EXPECT_EQ(arrays[1].getVendorName(), "Acme");
    // An empty vendor name is sent as an empty list, not as an entry with an empty name.
    ASSERT_EQ(api.getArrayList(arrays, ""), 1);
    EXPECT_EQ(sim->last().texts.at("vendor"), "(none)");

    onCentralServer();
    KXMMSnapAPI central(KXMMPlatform::CentralServer);
    // The list still holds the two arrays of the previous call. On the central server it must come
    // back empty, with result 0 and error code 0, so stale entries cannot be mistaken for an
    // answer.
    EXPECT_EQ(central.getArrayList(arrays, "Acme"), 0);
    EXPECT_TRUE(arrays.empty());
    EXPECT_EQ(central.getErrCode(), 0);
}

}  // namespace
