// The lines the snapshot and provisioning classes log on their outcomes, in order: a failed exchange
// apart from a refused answer, the lines with their arguments, levels and job ids.

#include <memory>
#include <string>
#include <vector>

#include "platform/EvDebug.h"
#include "platform/KxProfile.h"
#include "session/KXMMXmlField.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "snap/KXMMSProvAPI.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/MMSnapArrayRecords.h"
#include "snap/MMSnapHostRecords.h"
#include "snap/tests/SnapFrameProbe.h"

namespace {

using SnapOutcomeLines = KxTest;

// The lines logged under the classes' own names, in order.
std::vector<KxLogLine> snapLines() {
    // Copies the captured lines into a vector of its own, so the result stays usable whatever the
    // capture holds later. The relative order is kept because expectLines compares by index.
    std::vector<KxLogLine> out;
    for (const KxLogLine& l : KxLogCapture::lines()) {
        // The progress update logs under the bare name "updateVolumeProgress", without a class
        // prefix, so it needs an exact match beside the two prefix tests. Lines from any other
        // function are dropped and can neither satisfy nor break a row. A class that logs under a
        // new prefix has to be added here, or its lines stay invisible to these tests.
        if (l.function.starts_with("KXMMSnapAPI::") || l.function.starts_with("KXMMSProvAPI::") ||
            l.function == "updateVolumeProgress") {
            out.push_back(l);
        }
    }
    return out;
}

// Formats lines as initializers for ExpectedSnapLine, so the output of a failing row can be
// compared with, or copied into, the table. A line without a job id is written with {}, which is
// also how an empty optional is spelled there: {"No Snap Engine fetched.",
// "KXMMSnapAPI::getSnapShotEngineList", 0, {}}, for instance. Quotes and backslashes inside a text
// are not escaped.
std::string described(const std::vector<KxLogLine>& lines) {
    std::string out;
    for (const KxLogLine& l : lines) {
        out += "{\"" + l.text + "\", \"" + l.function + "\", " + std::to_string(l.level) + ", " +
               (l.hasJobId ? std::to_string(l.jobId) : std::string("{}")) + "},\n";
    }
    return out;
}

// One scenario: script prepares the simulator, call runs the operation, and lines holds what must
// then be in the log. Rows are written as aggregates in member order, so a new member belongs at
// the end with a default. Rows that leave out the last value get snapDebug false; those ending in
// true expect the additional dump lines as well.
struct LogRow {
    const char* name;
    // Runs before call, on the simulator shared by all rows of one test.
    kxcall::Callable<void(kxsim::SimService&)> script;  // the faults and answers of the row
    kxcall::Callable<void()> call;
    // The list is exhaustive for the functions that snapLines lets through: an extra line fails
    // the row just as a missing one does.
    std::vector<ExpectedSnapLine> lines;  // every line the classes log, in order
    bool snapDebug = false;
};

// Runs the rows one after another against the same simulator and compares the log of each by
// position. The checks are EXPECT, not ASSERT, so one failing row does not stop the rows after it.
// Since the simulator is not replaced between rows, a row with no script of its own relies on the
// faults of earlier rows having been used up by their calls: "host list empty" directly follows a
// row whose send fails.
void expectLines(kxsim::SimService& sim, const std::vector<LogRow>& rows) {
    for (const LogRow& row : rows) {
        // Adds the row's name to every failure reported below, since all rows fail at the same
        // source lines.
        SCOPED_TRACE(row.name);
        // Drops the lines of the previous row; without this they would be counted at the front of
        // this row's log and shift every index.
        KxLogCapture::clear();
        // Written for each row, also to 0, so that a row asking for dumps does not leave them
        // switched on for the next one. It must precede the call, which is where the level takes
        // effect.
        kxProfile().snapDebugLevel = row.snapDebug ? 1 : 0;
        // The script has to come before the call, because the request is sent inside the call and
        // must already meet the prepared fault or answer.
        row.script(sim);
        row.call();
        // Taken once after the call, so the count, the comparisons and the failure text all speak
        // about the same set of lines.
        const std::vector<KxLogLine> got = snapLines();
        // A wrong count is reported with the full list that was logged, but the comparison goes
        // on, so the first differing line is shown too.
        EXPECT_EQ(got.size(), row.lines.size()) << described(got);
        // Stops at the shorter of the two lists, so a missing or an extra line never leads to an
        // index past the end; the count check above reports the difference. One line too many at
        // the front makes the following positions differ as well, so read the first mismatch
        // first.
        for (size_t i = 0; i < got.size() && i < row.lines.size(); ++i) {
            const ExpectedSnapLine& want = row.lines[i];
            EXPECT_EQ(got[i].text, want.text) << described(got);
            EXPECT_EQ(got[i].function, want.function);
            EXPECT_EQ(got[i].level, want.level) << want.text;
            // Having no job id and having job id 0 are different outcomes: the provisioning rows
            // expect an explicit 0, while many snapshot rows expect none.
            EXPECT_EQ(got[i].hasJobId, want.jobId.has_value()) << want.text;
            // The optional may only be dereferenced when it holds a value; for an expected {} the
            // check above is the whole test.
            if (want.jobId) {
                EXPECT_EQ(got[i].jobId, *want.jobId) << want.text;
            }
        }
    }
}

// Leaves the simulator to its default replies. The tables below expect these to be successful but
// empty: lookups find nothing, lists come back without entries, and updates report error code 0.
void unscripted(kxsim::SimService&) {}
// Makes the exchange itself fail, so the operation has no reply to look at. Rows with this script
// expect the "Failed to send request or receive response" texts and not those of a refusal.
void sendFails(kxsim::SimService& s) { s.failSend(129); }
// Builds a script in which the exchange succeeds but the service answers with an error. The code
// is what shows up in many of the expected lines, as 11 does in "with error [11]". The text is
// captured as a pointer, not copied, so it must outlive the script; the callers pass literals or
// nullptr.
auto serviceRefuses(int code, const char* text) {
    return [code, text](kxsim::SimService& s) { s.replyServiceError(code, text); };
}

// Calls `op` on a fresh snapshot object.
template <class Op>
kxcall::Callable<void()> onSnap(Op op) {
    // The operation is captured by value, since the returned callable runs long after onSnap has
    // returned and may be used by several rows. Each run constructs its own KXMMSnapAPI, so error
    // state kept in the object cannot pass from one row to the next. The closure is not mutable,
    // so op must be callable as const.
    return [op] {
        KXMMSnapAPI api(KXMMPlatform::Client);
        op(api);
    };
}

// A record with one volume, one snapshot and one map entry, for job 77.
SMVolSnapInfo volSnapInput() {
    // Every list gets exactly one entry, which is what the summary line "V-1 S-1 M-1 C-0 D-0"
    // counts. The map entry {5, 9} joins volume 5 to snapshot 9, so the ids here have to be
    // changed together.
    SMVolSnapInfo info;
    info.setJobId(77);
    SMVolumeInfo v;
    v.setVolumeId(5);
    info.getVolumes().push_back(v);
    info.getSnaps().push_back({9, 0, "snap9"});
    info.getVolSnapMaps().push_back({5, 9});
    return info;
}

// Covers failed sends only. The three record operations attach the job id of the record to their
// lines (77 or 78), whereas the managed check prints its job in the text and logs lines without a
// job id.
TEST_F(SnapOutcomeLines, VolumeSnapshotsAndTheManagedCheck) {
    expectLines(
        *sim,
        {
            {"operation not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // mountVolumes logs under processVolSnapOperation, which is therefore the
                 // function name expected. The two request lines come before the failure, so the
                 // row also proves that the request is logged ahead of the send. SnapJob, Status
                 // and Err print as 0 or empty because volSnapInput leaves them unset.
                 SMVolSnapInfo info = volSnapInput();
                 (void)a.mountVolumes(info);
             }),
             {{"Request to MM -- << OpType[2] Job[77] SnapJob[0] Status[0] Err[0:] >>",
               "KXMMSnapAPI::processVolSnapOperation", 0, 77},
              {"VolSnap to MM -- << V-1 S-1 M-1 C-0 D-0 >>", "KXMMSnapAPI::processVolSnapOperation", 0, 77},
              {"Failed to send request or receive response from VazerUvadavi Service for Volume Snap operation "
               "request.",
               "KXMMSnapAPI::processVolSnapOperation", 0, 77}}},
            {"list not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // Only the job id is filled in, with a value different from volSnapInput's 77, so
                 // the expected 78 can only come from this record.
                 SMVolSnapInfo info;
                 info.setJobId(78);
                 (void)a.getVolumeSnaps(info);
             }),
             {{"Failed to send request or receive response from VazerUvadavi Service for Get Volume Snap List request.",
               "KXMMSnapAPI::getVolumeSnaps", 0, 78}}},
            {"update not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // Uses the same record as the mount row, but the update logs no request summary:
                 // the failure is its only line.
                 SMVolSnapInfo info = volSnapInput();
                 (void)a.updateVolumeSnaps(info);
             }),
             {{"Failed to send request or receive response from VazerUvadavi Service for Update Volume Snap request.",
               "KXMMSnapAPI::updateVolumeSnaps", 0, 77}}},
            {"managed check not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // The five numbers are all different so that the line shows where each argument
                 // went: "Job[1] KR[4] App[2] Copy[3] Flags[5]" prints the fourth argument second.
                 // Swapping two arguments of the call would change the text. The request line has
                 // level 1 and the failure level 0.
                 int count = 0, limit = 0;
                 (void)a.checkManagedSnap(1, 2, 3, 4, 5, count, limit);
             }),
             {{"Job[1] KR[4] App[2] Copy[3] Flags[5]", "KXMMSnapAPI::checkManagedSnap", 1, {}},
              {"Failed to send request or receive response for managed snap check request.",
               "KXMMSnapAPI::checkManagedSnap",
               0,
               {}}}},
        });
}

// The lookups by host name, array id, host id, client id and client name all pass through
// getControlHostInfo. Each therefore expects that method's two lines first and then one line from
// the method called, naming the key that was searched for. The array id and client id lookups use
// different keys, so a mixed-up key shows in the last line.
TEST_F(SnapOutcomeLines, ControlHostsAndTheirLookups) {
    // Turns a lookup that fills a control host record into the call of a row. The lookup is
    // captured by value because the inner callable is run by expectLines, after this helper has
    // returned. The result of the lookup is dropped: these rows check the log, not the return
    // value.
    auto host = [](auto lookup) {
        return onSnap([lookup](KXMMSnapAPI& a) {
            SMControlHostInfo h;
            (void)lookup(a, h);
        });
    };
    // The same wrapping for lookups that deliver a client id through an int reference. They still
    // go through getControlHostInfo, so their first two lines match those of the record lookups.
    auto clientId = [](auto lookup) {
        return onSnap([lookup](KXMMSnapAPI& a) {
            int id = 0;
            (void)lookup(a, id);
        });
    };
    // Shared by the row with no host and the row with a refusal. The host lookup comes first and
    // fails in both, so the expected lines name only the id 6; the key "MaxSnaps" does not occur
    // in them.
    auto configValue = onSnap([](KXMMSnapAPI& a) {
        int value = 0;
        (void)a.getArrayConfigValueInt(6, "MaxSnaps", value);
    });
    // Pairs an empty answer with a refused one for the same call: with no script
    // getControlHostInfo reports "Failed to retrieve Array Info", while a refusal reports the
    // failed request with its validFlags. In both cases the caller's own line follows and names
    // the key.
    expectLines(
        *sim,
        {
            {"host list not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // The vendor name is repeated in the failure text, so this row also checks that
                 // the filter argument reaches the message.
                 std::vector<SMControlHostInfo> list;
                 (void)a.getControlHostList(list, "NetApp");
             }),
             {{"Failed to send request or receive response from VazerUvadavi Service for Get Control Host list request "
               "with snapEngineVendorName [NetApp].",
               "KXMMSnapAPI::getControlHostList",
               0,
               {}}}},
            {"host list empty",
             unscripted,
             onSnap([](KXMMSnapAPI& a) {
                 // The exchange succeeds here and returns no hosts. That gets a text of its own,
                 // distinct from the failed send above, although both are logged at level 0.
                 std::vector<SMControlHostInfo> list;
                 (void)a.getControlHostList(list, "NetApp");
             }),
             {{"No Control Host fetched - snapEngineVendorName [NetApp].", "KXMMSnapAPI::getControlHostList", 0, {}}}},
            {"by host name",
             unscripted,
             host([](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostInfoByHostName("h1", h); }),
             {{"Got client name [client01]", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Failed to retrieve Array Info", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Unable to get control host information for hostname [h1].",
               "KXMMSnapAPI::getControlHostInfoByHostName",
               0,
               {}}}},
            {"by array id",
             unscripted,
             host([](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostInfoByArrayId("A1", h); }),
             {{"Got client name [client01]", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Failed to retrieve Array Info", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Unable to get control host information for arrayId [A1].",
               "KXMMSnapAPI::getControlHostInfoByArrayId",
               0,
               {}}}},
            {"by control host id",
             unscripted,
             host([](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostByControlHostId(3, h); }),
             {{"Got client name [client01]", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Failed to retrieve Array Info", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Unable to get control host information for controlhostid [3].",
               "KXMMSnapAPI::getControlHostByControlHostId",
               0,
               {}}}},
            {"by client id",
             unscripted,
             host([](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostByClientId(4, h); }),
             {{"Got client name [client01]", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Failed to retrieve Array Info", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Unable to get control host information for clientId [4].",
               "KXMMSnapAPI::getControlHostByClientId",
               0,
               {}}}},
            {"by client name",
             unscripted,
             host([](KXMMSnapAPI& a, SMControlHostInfo& h) { return a.getControlHostByClientName("c1", h); }),
             {{"Got client name [client01]", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Failed to retrieve Array Info", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Unable to get control host information for clientName [c1].",
               "KXMMSnapAPI::getControlHostByClientName",
               0,
               {}}}},
            {"client id of host id",
             unscripted,
             clientId([](KXMMSnapAPI& a, int& id) { return a.getClientIdByControlHostId(5, id); }),
             {{"Got client name [client01]", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Failed to retrieve Array Info", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Unable to get ClientId for controlHostId [5].", "KXMMSnapAPI::getClientIdByControlHostId", 0, {}}}},
            {"client id of host name",
             unscripted,
             clientId([](KXMMSnapAPI& a, int& id) { return a.getClientIdByControlHostName("h2", id); }),
             {{"Got client name [client01]", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Failed to retrieve Array Info", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Unable to get ClientId for controlHostName [h2].",
               "KXMMSnapAPI::getClientIdByControlHostName",
               0,
               {}}}},
            {"config value of a missing host",
             unscripted,
             configValue,
             {{"Got client name [client01]", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Failed to retrieve Array Info", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Unable to get control host information for ArrayId/ControlHostId[6].",
               "KXMMSnapAPI::getArrayConfigValueInt",
               0,
               {}}}},
            {"config value refused",
             serviceRefuses(31, "no such host"),
             configValue,
             {{"Got client name [client01]", "KXMMSnapAPI::getControlHostInfo", 0, {}},
              {"Failed to get Control Host Info request with validFlags [8193].",
               "KXMMSnapAPI::getControlHostInfo",
               0,
               {}},
              {"Retrieved Array Info successfully.", "KXMMSnapAPI::getControlHostInfo", 2, {}},
              {"Unable to get control host information for ArrayId/ControlHostId[6].",
               "KXMMSnapAPI::getArrayConfigValueInt",
               0,
               {}}}},
        });
}

// The array lookups follow the pattern of the control host lookups: getArrayInfo logs first, then
// the method that was called adds a line with its key. The generic request and the metadata
// request built on it carry the job id -123456 on every line, unlike the array lookups, which
// carry none.
TEST_F(SnapOutcomeLines, ArraysAndTheGenericRequest) {
    // Used with a refusal and with a failed send. The array number 3 appears only in the closing
    // line of getArrayInfoByArrayNum; the lines of getArrayInfo before it tell the two failures
    // apart.
    auto arrayNum = onSnap([](KXMMSnapAPI& a) {
        ISArrayInfo array;
        (void)a.getArrayInfoByArrayNum(3, array);
    });
    // The values are chosen to be recognised in the dump: 7, 8 and "text" become "OpCode[7]
    // Flags[8] ResField[text]", and the single field set becomes "ExtdField[0] : [K=1;]". These
    // lines are expected only in the row that turns snapDebug on; the failed send with it off logs
    // just its failure.
    auto genList = onSnap([](KXMMSnapAPI& a) {
        std::vector<ISExtendedFieldsDS> sets(1);
        sets[0].setExtendedFieldInt64("K", 1);
        (void)a.sendISGenListReq(7, 8, "text", sets);
    });
    // This request is sent through sendISGenListReq, so a failed send is logged twice: first by
    // that method and then by getMetaDataUsingCloneJob. The inputs 12, 3 and 4 are printed as
    // clone job, metadata type and reference type, at level 1 and without snapDebug.
    auto metaData = onSnap([](KXMMSnapAPI& a) {
        std::vector<std::string> texts;
        (void)a.getMetaDataUsingCloneJob(12, 3, 4, texts);
    });
    // The order inside each row matters as much as the texts: the inner method's lines must stand
    // before the line of the method that called it.
    expectLines(
        *sim,
        {
            {"array refused",
             serviceRefuses(12, "busy"),
             arrayNum,
             {{"Got client name [client01]", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Failed to get array info through VazerUvadavi.", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Retrieved Array Info successfully.", "KXMMSnapAPI::getArrayInfo", 2, {}},
              {"Unable to get array information for array num [3].", "KXMMSnapAPI::getArrayInfoByArrayNum", 0, {}}}},
            {"array not sent",
             sendFails,
             arrayNum,
             {{"Got client name [client01]", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Failed to send request or receive response for get-array-info request.",
               "KXMMSnapAPI::getArrayInfo",
               0,
               {}},
              {"Retrieved Array Info successfully.", "KXMMSnapAPI::getArrayInfo", 2, {}},
              {"Unable to get array information for array num [3].", "KXMMSnapAPI::getArrayInfoByArrayNum", 0, {}}}},
            {"array by id missing",
             unscripted,
             onSnap([](KXMMSnapAPI& a) {
                 // Nothing is scripted, so the lookup finds no array. The key "A7" appears in the
                 // last line only, and the same holds for the keys of the three lookups that
                 // follow.
                 ISArrayInfo array;
                 (void)a.getArrayInfoByArrayId("A7", array);
             }),
             {{"Got client name [client01]", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Failed to retrieve array info", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Unable to get array information for array id [A7].", "KXMMSnapAPI::getArrayInfoByArrayId", 0, {}}}},
            {"array by host name missing",
             unscripted,
             onSnap([](KXMMSnapAPI& a) {
                 // Differs from the lookup by id only in the key and the name of the outer method,
                 // which shows that both share getArrayInfo.
                 ISArrayInfo array;
                 (void)a.getArrayInfoByHostName("h7", array);
             }),
             {{"Got client name [client01]", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Failed to retrieve array info", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Unable to get array information for host name [h7].", "KXMMSnapAPI::getArrayInfoByHostName", 0, {}}}},
            {"array by client id missing",
             unscripted,
             onSnap([](KXMMSnapAPI& a) {
                 // The numeric key 17 is printed as a client id; it is unlike the array numbers 3
                 // and 27 used elsewhere in this table, so a wrong key would be noticed.
                 ISArrayInfo array;
                 (void)a.getArrayInfoByClientId(17, array);
             }),
             {{"Got client name [client01]", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Failed to retrieve array info", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Unable to get array information for client id [17].", "KXMMSnapAPI::getArrayInfoByClientId", 0, {}}}},
            {"array by client name missing",
             unscripted,
             onSnap([](KXMMSnapAPI& a) {
                 // The client name searched for is "c7", while "Got client name [client01]" is
                 // logged by getArrayInfo for each of these lookups whatever the key is.
                 ISArrayInfo array;
                 (void)a.getArrayInfoByClientName("c7", array);
             }),
             {{"Got client name [client01]", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Failed to retrieve array info", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Unable to get array information for client name [c7].",
               "KXMMSnapAPI::getArrayInfoByClientName",
               0,
               {}}}},
            {"array configs missing",
             unscripted,
             onSnap([](KXMMSnapAPI& a) {
                 ISArrayInfo array;
                 // getArrayConfigs takes its key from the record it is given, not from a separate
                 // argument, so the number has to be set before the call to appear as "[27]" in
                 // the last line.
                 array.setArrayNum(27);
                 (void)a.getArrayConfigs(array);
             }),
             {{"Got client name [client01]", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Failed to retrieve array info", "KXMMSnapAPI::getArrayInfo", 0, {}},
              {"Unable to get array information for array number [27].", "KXMMSnapAPI::getArrayConfigs", 0, {}}}},
            {"array list not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // With a failed send, the vendor name closes the failure text; no line precedes
                 // it.
                 std::vector<ISArrayInfo> arrays;
                 (void)a.getArrayList(arrays, "Acme");
             }),
             {{"Failed to send request or receive response from VazerUvadavi Service for get-array-list request with "
               "vendor name[Acme].",
               "KXMMSnapAPI::getArrayList",
               0,
               {}}}},
            {"array list empty",
             unscripted,
             onSnap([](KXMMSnapAPI& a) {
                 // The same call with an empty but successful answer, which is logged as "No array
                 // fetched" and not as a failure to send.
                 std::vector<ISArrayInfo> arrays;
                 (void)a.getArrayList(arrays, "Acme");
             }),
             {{"No array fetched - vendor name [Acme].", "KXMMSnapAPI::getArrayList", 0, {}}}},
            {"generic request not sent",
             sendFails,
             genList,
             {{"Failed to send request or receive response from VazerUvadavi service for IS Gen List Request.",
               "KXMMSnapAPI::sendISGenListReq", -1, -123456}}},
            {"generic request dumped",
             unscripted,
             genList,
             {{"IS Gen List Request: OpCode[7] Flags[8] ResField[text]", "KXMMSnapAPI::sendISGenListReq", 0, -123456},
              {"IS Gen List Request ExtdField[0] : [K=1;]", "KXMMSnapAPI::sendISGenListReq", 0, -123456},
              {"IS Gen List Response", "KXMMSnapAPI::sendISGenListReq", 0, -123456},
              {"Completed IS Gen List Request. Extd Filed Count[0] ErrorCode[0] ErrorString[]",
               "KXMMSnapAPI::sendISGenListReq", 0, -123456}},
             true},
            {"metadata not sent",
             sendFails,
             metaData,
             {{"Sending request to MM to fetch metadata using clone job.", "KXMMSnapAPI::getMetaDataUsingCloneJob", 1,
               -123456},
              {"Inputs: Clone JobId[12] MetaDataType[3] RefType[4]", "KXMMSnapAPI::getMetaDataUsingCloneJob", 1,
               -123456},
              {"Failed to send request or receive response from VazerUvadavi service for IS Gen List Request.",
               "KXMMSnapAPI::sendISGenListReq", -1, -123456},
              {"Failed to fetch metadata using clone job.", "KXMMSnapAPI::getMetaDataUsingCloneJob", -1, -123456}}},
        });
}

// Runs three requests through the same four outcomes: done, refused by the service, not sent, and
// answered with an error inside the reply record. The last two kinds must not be confused with a
// refusal: a refusal ends with a single line naming the code, while an error in the record is
// logged along with the rest of the response.
TEST_F(SnapOutcomeLines, StatusLists) {
    // One entry with clone job 1 gives "No of Test Clones[1]" and "[CloneJob[1] Name[]]"; the name
    // is empty because it is not set. Both lines are dumps, so they are expected only where
    // snapDebug is on.
    auto clones = onSnap([](KXMMSnapAPI& a) {
        std::vector<ISTestCloneInfo> list(1);
        list[0].m_cloneJobId = 1;
        (void)a.addTestCloneDetailsReq(list, 3);
    });
    // Mount job 500 and volume 1 come from the entry and flags 4 from the argument. The expiry
    // interval and the snapshot id are left unset and print as 0 in the dump.
    auto mounts = onSnap([](KXMMSnapAPI& a) {
        std::vector<ISVolMountRsrvInfo> list(1);
        list[0].m_mountJobId = 500;
        list[0].m_volumeId = 1;
        (void)a.extendSnapVolumeMountList(list, 4);
    });
    // The list holds shared pointers, so the status object is created on the heap and stays alive
    // at least as long as the vector. Its 10 percent appears in the dump as "Percent[10]"; the
    // argument 6 appears in none of the expected lines.
    auto progress = onSnap([](KXMMSnapAPI& a) {
        auto stat = std::make_shared<ISSnapOpStat>();
        stat->m_percent = 10;
        std::vector<std::shared_ptr<ISSnapOpStat>> stats{stat};
        (void)a.updateVolumeProgress(stats, 6);
    });
    // The reply's record is its message's own.
    auto ownError = []<class Resp>(unsigned long request, MMMessage<Resp> reply) {
        // Resp is deduced from the reply constant, so the record type filled in below always
        // belongs to the message that is sent back. Both values are captured by copy because the
        // script runs later, inside expectLines. Each script built here is used in the last row
        // that sends its request, so no later row in the table sends that request again.
        return [request, reply](kxsim::SimService& s) {
            s.answer<Resp>(
                request,
                [](Resp& r, kxsim::SimDecoder& d) {
                    // The error sits in the response record itself, with the exchange and the
                    // service both reporting success. That is why these rows expect "ErrorCode[30]
                    // ErrorString[own text]" where the refused rows expect "with error [11]" and
                    // never show the text "hdr".
                    r.errorCode = 30;
                    d.text(&r.errorText, "own text");
                },
                reply);
        };
    };
    // The request constant and the response constant must belong to the same exchange; the first
    // selects which request is answered, the second the type and identity of the answer.
    auto cloneError = ownError(MM_IS_ADD_TEST_CLONE_DETAILS_REQ, MM_IS_ADD_TEST_CLONE_DETAILS_RESP);
    auto mountError = ownError(MM_IS_EXTEND_MOUNT_RSRV_REQ, MM_IS_EXTEND_MOUNT_RSRV_RESP);
    auto progressError = ownError(MM_IS_SNAP_TRACK_REQ, MM_IS_SNAP_TRACK_RESP);
    // Compare the rows with and without the final true to see what snapDebug adds: entry and
    // response dumps appear with it, while the "sent" lines and the failures are logged either
    // way. The extend and progress requests expect one more line at level -1 when the record
    // carries an error; the clone request puts its code and text into its usual completion line.
    expectLines(
        *sim,
        {
            {"clones done",
             unscripted,
             clones,
             {{"Add TestClone Details: No of Test Clones[1]", "KXMMSnapAPI::addTestCloneDetailsReq", 0, -123456},
              {"Add TestClone Details [0] : [CloneJob[1] Name[]]", "KXMMSnapAPI::addTestCloneDetailsReq", 0, -123456},
              {"addTestCloneDetails Request sent to VazerUvadavi Service.",
               "KXMMSnapAPI::addTestCloneDetailsReq",
               0,
               {}},
              {"Completed Add Test Clone Request. ErrorCode[0] ErrorString[]", "KXMMSnapAPI::addTestCloneDetailsReq", 0,
               -123456},
              {"Operation completed successfully.", "KXMMSnapAPI::addTestCloneDetailsReq", 0, -123456}},
             true},
            {"clones refused",
             serviceRefuses(11, "hdr"),
             clones,
             {{"addTestCloneDetails Request sent to VazerUvadavi Service.",
               "KXMMSnapAPI::addTestCloneDetailsReq",
               0,
               {}},
              {"Failed to addTestCloneDetails through VazerUvadavi with error [11].",
               "KXMMSnapAPI::addTestCloneDetailsReq",
               -1,
               {}}}},
            {"clones not sent",
             sendFails,
             clones,
             {{"Failed to send request or receive response from VazerUvadavi Service to addTestCloneDetails.",
               "KXMMSnapAPI::addTestCloneDetailsReq",
               0,
               {}}}},
            {"clones own error",
             cloneError,
             clones,
             {{"Add TestClone Details: No of Test Clones[1]", "KXMMSnapAPI::addTestCloneDetailsReq", 0, -123456},
              {"Add TestClone Details [0] : [CloneJob[1] Name[]]", "KXMMSnapAPI::addTestCloneDetailsReq", 0, -123456},
              {"addTestCloneDetails Request sent to VazerUvadavi Service.",
               "KXMMSnapAPI::addTestCloneDetailsReq",
               0,
               {}},
              {"Completed Add Test Clone Request. ErrorCode[30] ErrorString[own text]",
               "KXMMSnapAPI::addTestCloneDetailsReq", 0, -123456},
              {"Operation completed successfully.", "KXMMSnapAPI::addTestCloneDetailsReq", 0, -123456}},
             true},
            {"mounts done",
             unscripted,
             mounts,
             {{"extendSnapVolumeMountList: Mount Job Id [500] Expiry Interval [0] Flags[4] Volume Count [1]",
               "KXMMSnapAPI::extendSnapVolumeMountList", 0, -123456},
              {"extendSnapVolumeMountList Volume [0] : [MountJob[500] Volume[1] Snap[0]]",
               "KXMMSnapAPI::extendSnapVolumeMountList", 0, -123456},
              {"extendSnapVolumeMountList Request sent to VazerUvadavi Service.",
               "KXMMSnapAPI::extendSnapVolumeMountList",
               0,
               {}},
              {"extendSnapVolumeMountList Response : Error Code [0] Error String []",
               "KXMMSnapAPI::extendSnapVolumeMountList", 0, -123456},
              {"Completed Extend Snap Volume Mount List Request Successfully", "KXMMSnapAPI::extendSnapVolumeMountList",
               0, -123456},
              {"Operation completed successfully.", "KXMMSnapAPI::extendSnapVolumeMountList", 0, {}}},
             true},
            {"mounts refused",
             serviceRefuses(11, "hdr"),
             mounts,
             {{"extendSnapVolumeMountList Request sent to VazerUvadavi Service.",
               "KXMMSnapAPI::extendSnapVolumeMountList",
               0,
               {}},
              {"Failed to extendSnapVolumeMountList through VazerUvadavi with error [11].",
               "KXMMSnapAPI::extendSnapVolumeMountList",
               -1,
               {}}}},
            {"mounts not sent",
             sendFails,
             mounts,
             {{"Failed to send request or receive response from VazerUvadavi Service to extendSnapVolumeMountList.",
               "KXMMSnapAPI::extendSnapVolumeMountList",
               0,
               {}}}},
            {"mounts own error",
             mountError,
             mounts,
             {{"extendSnapVolumeMountList: Mount Job Id [500] Expiry Interval [0] Flags[4] Volume Count [1]",
               "KXMMSnapAPI::extendSnapVolumeMountList", 0, -123456},
              {"extendSnapVolumeMountList Volume [0] : [MountJob[500] Volume[1] Snap[0]]",
               "KXMMSnapAPI::extendSnapVolumeMountList", 0, -123456},
              {"extendSnapVolumeMountList Request sent to VazerUvadavi Service.",
               "KXMMSnapAPI::extendSnapVolumeMountList",
               0,
               {}},
              {"Completed Extend Snap Volume Mount List Request with Errors : ErrorCode[30] ErrorString[own text]",
               "KXMMSnapAPI::extendSnapVolumeMountList", -1, -123456},
              {"extendSnapVolumeMountList Response : Error Code [30] Error String [own text]",
               "KXMMSnapAPI::extendSnapVolumeMountList", 0, -123456},
              {"Completed Extend Snap Volume Mount List Request Successfully", "KXMMSnapAPI::extendSnapVolumeMountList",
               0, -123456},
              {"Operation completed successfully.", "KXMMSnapAPI::extendSnapVolumeMountList", 0, {}}},
             true},
            {"progress done",
             unscripted,
             progress,
             {{"Platform[4], going to send request to DoveVevevid", "updateVolumeProgress", 1, {}},
              {"ISSnapOpStat[0]:[Volume[0:] Percent[10]]", "updateVolumeProgress", 0, {}},
              {"Request to update volume progress sent to DoveVevevid service.", "updateVolumeProgress", 1, {}},
              {"Response for update volume progress request : Error Code [0] Error String []",
               "updateVolumeProgress",
               0,
               {}},
              {"Completed update volume progress request successfully.", "updateVolumeProgress", 1, {}}},
             true},
            {"progress refused",
             serviceRefuses(11, "hdr"),
             progress,
             {{"Platform[4], going to send request to DoveVevevid", "updateVolumeProgress", 1, {}},
              {"Request to update volume progress sent to DoveVevevid service.", "updateVolumeProgress", 1, {}},
              {"Failed to receive response from DoveVevevid for update volume progress request with error [11].",
               "updateVolumeProgress",
               -1,
               {}}}},
            {"progress not sent",
             sendFails,
             progress,
             {{"Platform[4], going to send request to DoveVevevid", "updateVolumeProgress", 1, {}},
              {"Failed to send request or receive response from DoveVevevid service to update volume progress.",
               "updateVolumeProgress",
               0,
               {}}}},
            {"progress own error",
             progressError,
             progress,
             {{"Platform[4], going to send request to DoveVevevid", "updateVolumeProgress", 1, {}},
              {"ISSnapOpStat[0]:[Volume[0:] Percent[10]]", "updateVolumeProgress", 0, {}},
              {"Request to update volume progress sent to DoveVevevid service.", "updateVolumeProgress", 1, {}},
              {"Completed update volume progress request with errors : error code[30] error string[own text]",
               "updateVolumeProgress",
               -1,
               {}},
              {"Response for update volume progress request : Error Code [30] Error String [own text]",
               "updateVolumeProgress",
               0,
               {}},
              {"Completed update volume progress request successfully.", "updateVolumeProgress", 1, {}}},
             true},
        });
}

// Exercises the data set updates, the active snapshot request, the VM disk detach and the
// controller list. Except for the active snapshot request, the job, if any, is named only in the
// text and the lines carry no job id.
TEST_F(SnapOutcomeLines, DataSetsDetachAndControllers) {
    // One default record is enough, since the expected lines show nothing of its content. The
    // three rows that use it differ only in how the exchange ends.
    auto members = onSnap([](KXMMSnapAPI& a) {
        std::vector<SMDataSetMemberInfo> list(1);
        (void)a.addDataSetMembers(list);
    });
    // The mapping request shares its wording with the DFM job update tested in the next test, so
    // here only the function name tells the two apart.
    auto maps = onSnap([](KXMMSnapAPI& a) {
        std::vector<SMSnapDataSetMemberMapInfo> list(1);
        (void)a.mapSnapDataSetMembers(list);
    });
    // The job id is stored in the nested m_rec, and the line logged for the sent request reads it
    // from there, giving "JobId [70]".
    auto detach = onSnap([](KXMMSnapAPI& a) {
        SMAppAwareSnapInfo record;
        record.m_rec.jobId = 70;
        (void)a.processDetachVMDisk(record);
    });
    // The numbers after the text buffer are all different, so "flags[6]" proves that the third of
    // them is the one printed. The empty answer mentions no argument at all.
    auto controllers = onSnap([](KXMMSnapAPI& a) {
        std::vector<SMArrayControllerInfo> list;
        std::string text;
        (void)a.getArrayControllerList(1, list, text, 4, 5, 6, 7);
    });
    // The members are refused once without a text and once with one, and both rows expect the same
    // sentence with only the code changed, 66 and then 67. So a null text must not disturb the
    // line, and a text that is present is not logged.
    expectLines(
        *sim,
        {
            {"members refused without text",
             serviceRefuses(66, nullptr),
             members,
             {{"Failed to add DFM dataset members through VazerUvadavi with error [66].",
               "KXMMSnapAPI::addDataSetMembers",
               0,
               {}}}},
            {"members refused with text",
             serviceRefuses(67, "full"),
             members,
             {{"Failed to add DFM dataset members through VazerUvadavi with error [67].",
               "KXMMSnapAPI::addDataSetMembers",
               0,
               {}}}},
            {"members not sent",
             sendFails,
             members,
             {{"Failed to send request or receive response from VazerUvadavi Service to add DFM dataset members.",
               "KXMMSnapAPI::addDataSetMembers",
               0,
               {}}}},
            {"maps refused",
             serviceRefuses(68, "no"),
             maps,
             {{"Failed to update DFM job Info through VazerUvadavi with error [68].",
               "KXMMSnapAPI::mapSnapDataSetMembers",
               0,
               {}}}},
            {"maps not sent",
             sendFails,
             maps,
             {{"Failed to send request or receive response from VazerUvadavi Service to update DFM job Info request.",
               "KXMMSnapAPI::mapSnapDataSetMembers",
               0,
               {}}}},
            {"active snapshot not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // The job id on the lines is the first argument, 5, whereas "Job[0]" in the
                 // request text is the untouched value of the record. The request is described
                 // without snapDebug, and the three lines run through the levels 0, 1 and -1.
                 SMActiveSnapInfoMsg record;
                 (void)a.activeSnapOperation(5, SM_ACTIVE_SNAP_GET, record);
             }),
             {{"ActiveSnapInfoMsg request: OpType[0] Job[0] Snap[0] Status[0] Err[0:]",
               "KXMMSnapAPI::activeSnapOperation", 0, 5},
              {"Sending GetSMActiveSnaps request to MM", "KXMMSnapAPI::activeSnapOperation", 1, 5},
              {"Failed to send request or receive response from VazerUvadavi service for SMActiveSnap operation",
               "KXMMSnapAPI::activeSnapOperation", -1, 5}}},
            {"detach done",
             unscripted,
             detach,
             {{"processDetachVMDisk Request sent to VazerUvadavi Service. JobId [70]",
               "KXMMSnapAPI::processDetachVMDisk",
               0,
               {}},
              {"Operation completed successfully.JobId [0]", "KXMMSnapAPI::processDetachVMDisk", 0, {}}}},
            {"detach refused",
             serviceRefuses(5, "no"),
             detach,
             {{"processDetachVMDisk Request sent to VazerUvadavi Service. JobId [70]",
               "KXMMSnapAPI::processDetachVMDisk",
               0,
               {}},
              {"Failed to processDetachVMDisk through VazerUvadavi for JobId [0] with error [5].",
               "KXMMSnapAPI::processDetachVMDisk",
               -1,
               {}}}},
            {"detach not sent",
             sendFails,
             detach,
             {{"Failed to send request or receive response from VazerUvadavi Service to processDetachVMDisk.JobId [70]",
               "KXMMSnapAPI::processDetachVMDisk",
               0,
               {}}}},
            {"controllers empty",
             unscripted,
             controllers,
             {{"No Array Controller fetched.", "KXMMSnapAPI::getArrayControllerList", 0, {}}}},
            {"controllers refused",
             serviceRefuses(23, "array busy"),
             controllers,
             {{"Failed to get Array Controller list request with flags[6].",
               "KXMMSnapAPI::getArrayControllerList",
               0,
               {}}}},
            {"controllers not sent",
             sendFails,
             controllers,
             {{"Failed to send request or receive response from VazerUvadavi Service for Get Array Controller list "
               "request with flags[6].",
               "KXMMSnapAPI::getArrayControllerList",
               0,
               {}}}},
        });
}

// For the lists of engines and relations the empty answer and the failed send each have their own
// text. The DFM job update returns no list, so its rows test a refusal and a failed send instead.
TEST_F(SnapOutcomeLines, EnginesRelationsAndDfmJobs) {
    // Used with an empty answer and with a failed send; the filter argument 0 is not part of
    // either line.
    auto engines = onSnap([](KXMMSnapAPI& a) {
        std::vector<SMSnapShotEngineInfo> list;
        (void)a.getSnapShotEngineList(list, 0);
    });
    // Has the same two outcomes as the engine list, and neither of its zero arguments is logged.
    auto relations = onSnap([](KXMMSnapAPI& a) {
        std::vector<SMSnapToSnapInfo> list;
        (void)a.getSnapToSnapList(list, 0, 0);
    });
    // The parentheses make a vector of one default record, built as a temporary inside the call.
    // The rows look only at the error code, 17, and at the failed send.
    auto dfm = onSnap([](KXMMSnapAPI& a) { (void)a.updateDFMJobInfoList(std::vector<SMDFMJobInfo>(1)); });
    expectLines(
        *sim,
        {
            {"engines empty",
             unscripted,
             engines,
             {{"No Snap Engine fetched.", "KXMMSnapAPI::getSnapShotEngineList", 0, {}}}},
            {"engines not sent",
             sendFails,
             engines,
             {{"Failed to send request or receive response for Get Snap Engine list request.",
               "KXMMSnapAPI::getSnapShotEngineList",
               0,
               {}}}},
            {"auto engines not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // The automatic list is fetched through getSnapShotEngineListFromVendor, and that
                 // is the name logged. The text equals that of the plain engine list, so the
                 // function name is the only thing that separates the two rows.
                 std::vector<SMSnapShotEngineInfo> list;
                 (void)a.getAutoSnapShotEngineList(list, 1);
             }),
             {{"Failed to send request or receive response for Get Snap Engine list request.",
               "KXMMSnapAPI::getSnapShotEngineListFromVendor",
               0,
               {}}}},
            {"registration not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // Only the engine id 5 reaches the message; the record is passed as constructed.
                 _SMThirdPartySnapInfo info;
                 (void)a.registerThirdPartyEngine(5, info);
             }),
             {{"Failed to send request or receive response for Third Party Engine Registration request with engineId "
               "[5].",
               "KXMMSnapAPI::registerThirdPartyEngine",
               0,
               {}}}},
            {"relations empty",
             unscripted,
             relations,
             {{"No SnapToSnap fetched.", "KXMMSnapAPI::getSnapToSnapList", 0, {}}}},
            {"relations not sent",
             sendFails,
             relations,
             {{"Failed to send request or receive response for Get SnapToSnap list request.",
               "KXMMSnapAPI::getSnapToSnapList",
               0,
               {}}}},
            {"dfm jobs refused",
             serviceRefuses(17, "refused"),
             dfm,
             {{"Failed to update DFM job Info through VazerUvadavi with error [17].",
               "KXMMSnapAPI::updateDFMJobInfoList",
               0,
               {}}}},
            {"dfm jobs not sent",
             sendFails,
             dfm,
             {{"Failed to send request or receive response from VazerUvadavi Service to update DFM job Info request.",
               "KXMMSnapAPI::updateDFMJobInfoList",
               0,
               {}}}},
        });
}

// Most of these operations log their arguments at level 1 before sending, so a failed exchange
// leaves two lines. The proxy command logs only its failure, and the index media agent update
// announces itself twice under SetSnapIndexMA, spelled with a capital S unlike the method called.
TEST_F(SnapOutcomeLines, ReplicationHostVolumesProxyAndIndexMediaAgent) {
    // A default configuration is passed, so every id prints as 0 and the name as empty, and only
    // flags 2 comes from the call.
    auto add = onSnap([](KXMMSnapAPI& a) {
        std::string text;
        (void)a.addAppReplicationConfig(SMAppReplConfigInfo(), 2, text);
    });
    // Application 9 and flags 3 appear in the opening line, and the flags again in the failure.
    // The references for the result are required by the call, but these rows do not check what it
    // writes to them.
    auto enabled = onSnap([](KXMMSnapAPI& a) {
        bool on = false;
        int type = 0;
        std::string text;
        (void)a.isReplicationEnabled(9, 3, on, type, text);
    });
    // The first argument, 41, becomes the job id of every line; 2 and 3 are not printed. The
    // record is dumped before and after the exchange only with snapDebug, which is why the failed
    // send expects two lines and not three.
    auto replica = onSnap([](KXMMSnapAPI& a) {
        SMArrayReplicaInfo r;
        (void)a.updateReplicaGroups(41, 2, 3, r);
    });
    // Job 15 is named in the text, and the lines themselves carry no job id. The braces give the
    // phase a zero value, and the command text is a variable because the call takes it alongside
    // the two result numbers.
    auto proxy = onSnap([](KXMMSnapAPI& a) {
        int r1 = 0, r2 = 0;
        std::string text = "cmd";
        (void)a.executePrePostCommandOnProxy(1, KXPrePostSnapCmdPhase{}, 15, r1, r2, text);
    });
    // Refusals and failed sends of the same call differ in wording alone: "Failure in response to"
    // means that the service answered, "Failed to send request or receive response" that no answer
    // was obtained. The level of a failure depends on the operation, 0 for the replication
    // configuration and -1 for the proxy and the size query.
    expectLines(
        *sim,
        {
            {"add refused",
             serviceRefuses(33, "no"),
             add,
             {{"AddAppReplicationConfig App[0] DFM[0] Relation[0] DataSet[0] Name[] Flags[2]",
               "KXMMSnapAPI::addAppReplicationConfig",
               1,
               {}},
              {"Failure in response to Add App Replication Config Info with flags[2].",
               "KXMMSnapAPI::addAppReplicationConfig",
               0,
               {}}}},
            {"add not sent",
             sendFails,
             add,
             {{"AddAppReplicationConfig App[0] DFM[0] Relation[0] DataSet[0] Name[] Flags[2]",
               "KXMMSnapAPI::addAppReplicationConfig",
               1,
               {}},
              {"Failed to send request or receive response from VazerUvadavi Service for Add App Replication Config "
               "Info request with flags[2].",
               "KXMMSnapAPI::addAppReplicationConfig",
               0,
               {}}}},
            {"enabled refused",
             serviceRefuses(33, "no"),
             enabled,
             {{"isReplicationEnabled AppId[9] Flags[3]", "KXMMSnapAPI::isReplicationEnabled", 1, {}},
              {"Failure in response to IsReplicationEnabled with flags[3].",
               "KXMMSnapAPI::isReplicationEnabled",
               0,
               {}}}},
            {"enabled not sent",
             sendFails,
             enabled,
             {{"isReplicationEnabled AppId[9] Flags[3]", "KXMMSnapAPI::isReplicationEnabled", 1, {}},
              {"Failed to send request or receive response from VazerUvadavi Service for IsReplicationEnabled request "
               "with flags[3].",
               "KXMMSnapAPI::isReplicationEnabled",
               0,
               {}}}},
            {"replica done",
             unscripted,
             replica,
             {{"Update Replica Groups Request [Replica[0] Group[0] Status[0] Err[0:]]",
               "KXMMSnapAPI::updateReplicaGroups", 0, 41},
              {"Sending updateReplicaGroups request to MM", "KXMMSnapAPI::updateReplicaGroups", 1, 41},
              {"Update Replica Groups Response [Replica[0] Group[0] Status[0] Err[0:]]",
               "KXMMSnapAPI::updateReplicaGroups", 0, 41},
              {"Completed updating replica groups", "KXMMSnapAPI::updateReplicaGroups", 0, 41}},
             true},
            {"replica not sent",
             sendFails,
             replica,
             {{"Sending updateReplicaGroups request to MM", "KXMMSnapAPI::updateReplicaGroups", 1, 41},
              {"Failed to send request or receive response from VazerUvadavi service for reserving replica groups.",
               "KXMMSnapAPI::updateReplicaGroups", -1, 41}}},
            {"host volume sizes not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) {
                 // The two totals only receive results and are not checked; 12 and 3 must appear
                 // as job and flags in both the opening line and the failure.
                 unsigned long long total = 0, used = 0;
                 (void)a.getHostVolumeSizeDetails(12, 3, total, used);
             }),
             {{"getHostVolumeSizeDetails JobId[12] Flags[3]", "KXMMSnapAPI::getHostVolumeSizeDetails", 1, {}},
              {"Failed to send request or receive response from VazerUvadavi Service for getHostVolumeSizeDetails "
               "request - JobId[12] Flags[3].",
               "KXMMSnapAPI::getHostVolumeSizeDetails",
               -1,
               {}}}},
            {"proxy refused",
             serviceRefuses(27, "proxy down"),
             proxy,
             {{"Failure in response to executePrePostCommandOnProxy - JobId[15]",
               "KXMMSnapAPI::executePrePostCommandOnProxy",
               -1,
               {}}}},
            {"proxy not sent",
             sendFails,
             proxy,
             {{"Failed to send request or receive response from VazerUvadavi Service for executePrePostCommandOnProxy "
               "request - JobId[15]",
               "KXMMSnapAPI::executePrePostCommandOnProxy",
               -1,
               {}}}},
            {"index media agent not sent",
             sendFails,
             onSnap([](KXMMSnapAPI& a) { (void)a.setSnapIndexMA(1, 2, 3, "ma01", 5); }),
             {{"Snap Index MA updated started.", "KXMMSnapAPI::SetSnapIndexMA", 2, {}},
              {"Prepare to call VazerUvadavi to Update SnapIndexMA.", "KXMMSnapAPI::SetSnapIndexMA", 2, {}},
              {"Failed to send request or receive response from VazerUvadavi Service to update Snap Index MA.",
               "KXMMSnapAPI::SetSnapIndexMA",
               0,
               {}}}},
        });
}

// A provisioning record with one LUN.
StorageProvisioning::MMSProvInfo withLun() {
    StorageProvisioning::MMSProvInfo info;
    // A single default LUN is written under the LUN list field. In the row for createLUN it shows
    // up as "[L-1: 0]" in the line that describes the provisioning record.
    writeList(info, StorageProvisioning::SPROV_INFO_LUNS, {StorageProvisioning::MMSProvLUNInfo()});
    return info;
}

// Provisioning requests are matched by an XML tag, so the failure is made by withholding the reply
// to that tag and not by sendFails. KXMMSProvAPI always logs a job id here: -1 for reading and
// updating, 0 for the LUN operation.
TEST_F(SnapOutcomeLines, Provisioning) {
    // Builds a script whose handler returns no message for the given tag. The tag is copied into
    // the script, which runs after this helper has returned. The written return type keeps the
    // handler's result a CNMessageBase* where a bare nullptr would otherwise give std::nullptr_t.
    auto noAnswer = [](unsigned long tag) {
        return [tag](kxsim::SimService& s) {
            s.answerXml(tag, [](const CNMessageBase&) -> CNMessageBase* { return nullptr; });
        };
    };
    // Each row scripts the tag of the one request it sends; with another tag the handler would not
    // apply to the call and the default reply would be tested instead.
    expectLines(
        *sim,
        {
            {"info not answered",
             noAnswer(StorageProvisioning::MMSPROV_GET_INFO_REQ_TAG),
             [] {
                 // onSnap builds KXMMSnapAPI objects only, so these rows create the provisioning
                 // object themselves, again a new one for each row.
                 KXMMSProvAPI api(KXMMPlatform::Client);
                 StorageProvisioning::MMSProvInfo info;
                 (void)api.getSProvInfo(info);
             },
             {{"Failed to send request or receive response from VazerUvadavi Service for Get Client List request.",
               "KXMMSProvAPI::getSProvInfo", 0, -1}}},
            {"update not answered",
             noAnswer(StorageProvisioning::MMSPROV_UPDATE_INFO_REQ_TAG),
             [] {
                 KXMMSProvAPI api(KXMMPlatform::Client);
                 // The update receives a record with one LUN, but unlike the LUN operation it does
                 // not log the record before sending; the failure is its only line.
                 StorageProvisioning::MMSProvInfo info = withLun();
                 (void)api.updateSProvInfo(info);
             },
             {{"Failed to send request or receive response from VazerUvadavi Service for update request.",
               "KXMMSProvAPI::updateSProvInfo", 0, -1}}},
            {"lun operation not answered",
             noAnswer(StorageProvisioning::MMSPROV_MANAGE_LUN_REQ_TAG),
             [] {
                 KXMMSProvAPI api(KXMMPlatform::Client);
                 // createLUN runs through processSProvOperation, the name on all three lines, and
                 // supplies the operation shown as "OpType[1: Create]". The client, flags and
                 // status fields are not set by withLun and print as 0.
                 StorageProvisioning::MMSProvInfo info = withLun();
                 (void)api.createLUN(info);
             },
             {{"Request to MM -- << OpType[1: Create] ClientId[0] Flags[0] Status[0] Error[0] ErrStr[] >>",
               "KXMMSProvAPI::processSProvOperation", 0, 0},
              {"SProvInfo to MM -- <<  [L-1: 0] >>", "KXMMSProvAPI::processSProvOperation", 0, 0},
              {"Failed to send request or receive response from VazerUvadavi Service for manage lun operation request.",
               "KXMMSProvAPI::processSProvOperation", 0, 0}}},
        });
}

}  // namespace
