// The snapshot class's frame (its error code and text) and the volume-snapshot operations, through the
// simulated service.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EvEvent.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/MMSnapVolRecords.h"
#include "snap/tests/SnapFrameProbe.h"

namespace {

// A record with one volume, one snapshot and one map entry.
SMVolSnapInfo fullInfo(int jobId = 77) {
    SMVolSnapInfo info;
    info.setJobId(jobId);
    SMVolumeInfo v;
    v.setVolumeId(5);
    v.m_name = "vol5";
    info.getVolumes().push_back(v);
    info.getSnaps().push_back({9, 0, "snap9"});
    // The map entry repeats the ids given above: volume 5, snapshot 9. The scripted answer uses
    // snapshot 10 and other names, so a test can tell the caller's entries from the service's.
    info.getVolSnapMaps().push_back({5, 9});
    return info;
}

// An answer is scripted per request type, and scripting the same type again replaces the earlier
// answer. Tests that loop over outcomes rely on this when they call answerVolSnap once per row.
class SnapVol : public KxTest {
protected:
    // Answers a volume-snapshot request with one volume, snapshot and map, and the given status/error.
    void answerVolSnap(unsigned long reqType, int status = 0, int error = 0, const char* text = nullptr,
                       bool withData = true) {
        // The script runs when the request arrives, after this function has returned, so its
        // arguments are captured by value. For the text that copies just the pointer: the
        // characters must outlive the exchange, as string literals do.
        sim->answer<MM_SMVolSnapOpResp>(reqType, [=](MM_SMVolSnapOpResp& r, kxsim::SimDecoder& d) {
            if (withData) {
                MM_SMVolumeInfo* v = d.array(&r.info.volumes.items, 1);
                r.info.volumes.count = 1;
                v->volumeId = 5;
                d.text(&v->name, "answered");
                MM_SMSnapInfo* s = d.array(&r.info.snaps.items, 1);
                r.info.snaps.count = 1;
                s->snapId = 10;
                d.text(&s->name, "snap10");
                d.array(&r.info.maps.items, 1)->snapId = 10;
                r.info.maps.count = 1;
            }
            // Status and error are written with or without data, so a test can pair a service
            // error with a full record, or a good status with empty lists.
            r.info.fields1[kVsStatus] = status;
            r.info.fields1[kVsErrorCode] = error;
            d.text(&r.info.text, text);
            d.text(&r.reservedText, "reserved");
        });
    }
};

TEST_F(SnapVol, EachEntryPointSendsItsOperationCodeAndTakesTheAnswer) {
    using Op = int (KXMMSnapAPI::*)(SMVolSnapInfo&);
    const struct {
        const char* name;
        Op op;
        int code;
    } rows[] = {
        {"delete", &KXMMSnapAPI::deleteVolumeSnaps, 1},        {"mount", &KXMMSnapAPI::mountVolumes, 2},
        {"unmount", &KXMMSnapAPI::unmountVolumes, 3},          {"revert", &KXMMSnapAPI::revertVolumeSnaps, 4},
        {"prepare", &KXMMSnapAPI::prepareVolumeSnaps, 5},      {"prepareRemote", &KXMMSnapAPI::prepareRemoteSnaps, 10},
        {"createRemote", &KXMMSnapAPI::createRemoteSnaps, 11}, {"deleteRemote", &KXMMSnapAPI::deleteRemoteSnaps, 12}};
    // One script serves all eight rows: the operations share a request type and differ in the
    // snapOpType they send, for example 10 for prepareRemoteSnaps.
    answerVolSnap(MM_SM_VOL_SNAP_OP_REQ);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new object per row keeps an error code left by one operation from being read as the
        // next one's.
        KXMMSnapAPI api(KXMMPlatform::Client);
        SMVolSnapInfo info = fullInfo();
        EXPECT_EQ((api.*row.op)(info), 1);
        EXPECT_EQ(api.getErrCode(), 0);
        const auto q = sim->last().as<MM_SMVolSnapOpReq>();
        EXPECT_EQ(sim->last().type, MM_SM_VOL_SNAP_OP_REQ);
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.info.snapOpType, row.code);
        EXPECT_EQ(q.info.fields1[kVsJobId], 77);
        EXPECT_EQ(q.info.volumes.count, 1u);
        // ASSERT rather than EXPECT, because the next line indexes the list. A size still 1, with
        // id 10 in place of 9, shows that the answer replaced the caller's entries and was not
        // appended to them.
        ASSERT_EQ(info.getSnaps().size(), 1u);
        EXPECT_EQ(info.getSnaps()[0].m_snapId, 10);
        EXPECT_EQ(info.getVolumes()[0].m_name, "answered");
    }
}

TEST_F(SnapVol, IncompleteInputIsRejectedAndReportedIntoTheRecord) {
    // Serves two rows: a delete refuses it for its missing volumes, a reconcile for its missing
    // control hosts.
    SMVolSnapInfo noVolumes;
    noVolumes.getSnaps().push_back({9, 0, ""});
    SMVolSnapInfo vmOnly;  // volumes and a VM host but no snapshots: a delete is sent
    vmOnly.getVolumes().push_back(SMVolumeInfo());
    vmOnly.setVmHostId(3);
    SMVolSnapInfo reconcile;  // snapshots and control hosts without volumes
    reconcile.getSnaps().push_back({9, 0, ""});
    reconcile.getControlHosts().push_back(SMControlHostInfo());
    const struct {
        const char* name;
        SnapShotOpType op;
        SMVolSnapInfo info;
        bool sent;
    } rows[] = {{"delete without volumes", SM_OP_DELETE_SNAPS, noVolumes, false},
                {"delete with a VM host", SM_OP_DELETE_SNAPS, vmOnly, true},
                {"reconcile without control hosts", SM_OP_RECON_VOLUMES, noVolumes, false},
                {"reconcile", SM_OP_RECON_VOLUMES, reconcile, true}};
    answerVolSnap(MM_SM_VOL_SNAP_OP_REQ);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The request count has to be the row's own. Without the clearing, the request of the
        // second row would still be counted in the third, giving 1 instead of 0, and in the
        // fourth, giving 2 instead of 1.
        sim->clearRecords();
        KXMMSnapAPI api(KXMMPlatform::Client);
        // The operation writes its outcome into the record, so it gets a copy and the table stays
        // const.
        SMVolSnapInfo info = row.info;
        const int result = api.processVolSnapOperation(row.op, info);
        EXPECT_EQ(sim->count(MM_SM_VOL_SNAP_OP_REQ), row.sent ? 1u : 0u);
        // For the rows that are sent, the request count is the whole check; how an answer is
        // judged is tested in TheAnswerDecidesTheOutcome.
        if (!row.sent) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(api.getErrCode(), 103);
            // The refusal is written into the record as well as the object, so code that holds
            // just the record can see it. The -1 is set on the client side, as no service has
            // answered.
            EXPECT_EQ(info.getStatus(), -1);
            EXPECT_EQ(info.getErrorCode(), 103);
            EXPECT_EQ(info.getErrorString(), "Input parameter has missing data!");
        }
    }
}

// Success depends on the error code and on the presence of data, not on the status. Status 3 with
// error 0 and data returns 1 and leaves 3 in the record, while status 0 with empty lists fails
// with 60320.
TEST_F(SnapVol, TheAnswerDecidesTheOutcome) {
    const struct {
        const char* name;
        int status, error;
        bool withData;
        int result, code;
        // The record's status after the call: the service's own value when the answer held data,
        // and -1 where the client itself judged the answer to be missing data.
        int infoStatus;
    } rows[] = {{"good", 0, 0, true, 1, 0, 0},
                {"status alone is success", 3, 0, true, 1, 0, 3},
                {"service error", 1, 44, true, 0, 44, 1},
                {"no data", 0, 0, false, 0, 60320, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answerVolSnap(MM_SM_VOL_SNAP_OP_REQ, row.status, row.error, "svc text", row.withData);
        KXMMSnapAPI api(KXMMPlatform::Client);
        SMVolSnapInfo info = fullInfo();
        EXPECT_EQ(api.mountVolumes(info), row.result);
        EXPECT_EQ(api.getErrCode(), row.code);
        EXPECT_EQ(info.getStatus(), row.infoStatus);
        // Each answer carries "svc text", but it is expected as the object's text just where the
        // service reported an error.
        if (row.error != 0) {
            EXPECT_EQ(errText(api), "svc text");
            EXPECT_EQ(info.getErrorCode(), row.error);  // the service's values stay in the record
        }
    }
}

TEST_F(SnapVol, AFailedExchangeIs651AndReportedIntoTheRecord) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMVolSnapInfo info = fullInfo();
    // The failure applies to the next send and is then used up: the second mountVolumes below
    // succeeds without any reset. The caller sees MM_ERR_SEND, not the 129 given here.
    sim->failSend(129);
    EXPECT_EQ(api.mountVolumes(info), 0);
    EXPECT_EQ(api.getErrCode(), MM_ERR_SEND);
    EXPECT_EQ(info.getStatus(), -1);
    EXPECT_EQ(info.getErrorCode(), MM_ERR_SEND);
    // The catalogue text replaces the operation's own.
    std::string text;
    // Asking for the text changes the object: the catalogue text is stored in place of the
    // operation's message, as errText shows afterwards. Read the operation's own message before
    // this call if it is needed.
    EXPECT_EQ(api.getErrCodeAndString(text), MM_ERR_SEND);
    EXPECT_EQ(text, "Failed to communicate with the Media Manager service.");
    EXPECT_EQ(errText(api), text);
    // A later success clears the code, not the text.
    answerVolSnap(MM_SM_VOL_SNAP_OP_REQ);
    EXPECT_EQ(api.mountVolumes(info), 1);
    // An old text can stand beside code 0, so the code has to be tested before the text is taken
    // as an error.
    EXPECT_EQ(api.getErrCode(), 0);
    EXPECT_EQ(errText(api), text);
}

TEST_F(SnapVol, FailuresAreLoggedForTheRecordsJob) {
    using Op = int (KXMMSnapAPI::*)(SMVolSnapInfo&);
    // Holds a job id and no lists, so the update is refused for its input. The row "update without
    // data" differs: there the input is complete and the answer is empty.
    SMVolSnapInfo noAnswers;
    noAnswers.setJobId(9);
    const struct {
        const char* name;
        Op op;
        unsigned long type;
        SMVolSnapInfo info;
        int status, error;
        bool withData;
        // The last number of the expected line is the record's job id in the two rows refused for
        // their input: 77 and 9. The rows judged on an answer expect 0; the scripted answer sets
        // no job id.
        ExpectedSnapLine line;
    } rows[] = {
        {"operation failed",
         &KXMMSnapAPI::mountVolumes,
         MM_SM_VOL_SNAP_OP_REQ,
         fullInfo(),
         1,
         44,
         true,
         {"VolSnaps Operation Failed. Status [1] Err [44:svc text]", "KXMMSnapAPI::processVolSnapOperation", 0, 0}},
        {"operation without data",
         &KXMMSnapAPI::mountVolumes,
         MM_SM_VOL_SNAP_OP_REQ,
         fullInfo(),
         0,
         0,
         false,
         {"Response has missing data.", "KXMMSnapAPI::processVolSnapOperation", 0, 0}},
        {"list failed",
         &KXMMSnapAPI::getVolumeSnaps,
         MM_SM_GET_VOL_SNAP_LIST_REQ,
         SMVolSnapInfo(),
         1,
         44,
         true,
         {"Get VolSnaps Operation Failed. Status [1] Err [44:svc text]", "KXMMSnapAPI::getVolumeSnaps", 0, 0}},
        {"list of old data",
         &KXMMSnapAPI::getVolumeSnaps,
         MM_SM_GET_VOL_SNAP_LIST_REQ,
         fullInfo(),
         0,
         0,
         true,
         {"Input parameter contains old data!", "KXMMSnapAPI::getVolumeSnaps", 0, 77}},
        {"update failed",
         &KXMMSnapAPI::updateVolumeSnaps,
         MM_SM_UPDATE_VOL_SNAP_REQ,
         fullInfo(),
         1,
         44,
         true,
         {"Update VolSnaps Operation Failed. Status [1] Err [44:svc text]", "KXMMSnapAPI::updateVolumeSnaps", 0, 0}},
        {"update without data",
         &KXMMSnapAPI::updateVolumeSnaps,
         MM_SM_UPDATE_VOL_SNAP_REQ,
         fullInfo(),
         0,
         0,
         false,
         {"Response has missing data.", "KXMMSnapAPI::updateVolumeSnaps", 0, 0}},
        {"update of no answers",
         &KXMMSnapAPI::updateVolumeSnaps,
         MM_SM_UPDATE_VOL_SNAP_REQ,
         noAnswers,
         0,
         0,
         true,
         {"Input parameter has missing data!", "KXMMSnapAPI::updateVolumeSnaps", 0, 9}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the lines captured for earlier rows, since several rows expect the same message
        // from different operations.
        KxLogCapture::clear();
        // The two rows refused for their input get a good answer scripted too. If such a call were
        // sent by mistake it would be answered well, and the expected result of 0 would expose it.
        answerVolSnap(row.type, row.status, row.error, "svc text", row.withData);
        KXMMSnapAPI api(KXMMPlatform::Client);
        SMVolSnapInfo info = row.info;
        EXPECT_EQ((api.*row.op)(info), 0);
        expectSnapLine(row.line);
    }
}

// Of the codes a service can put in a failed reply's header, 108 is passed on as the class's code,
// while 109 is reported as a failed exchange, MM_ERR_SEND. The same split is checked for all three
// request types.
TEST_F(SnapVol, ARequestTheServiceAbortedReportsItsCode) {
    using Op = int (KXMMSnapAPI::*)(SMVolSnapInfo&);
    const struct {
        const char* name;
        Op op;
        unsigned long type;
        bool query;  // the operation takes a query without answers
    } ops[] = {{"processVolSnapOperation", &KXMMSnapAPI::mountVolumes, MM_SM_VOL_SNAP_OP_REQ, false},
               {"getVolumeSnaps", &KXMMSnapAPI::getVolumeSnaps, MM_SM_GET_VOL_SNAP_LIST_REQ, true},
               {"updateVolumeSnaps", &KXMMSnapAPI::updateVolumeSnaps, MM_SM_UPDATE_VOL_SNAP_REQ, false}};
    const struct {
        const char* name;
        int headerCode;
        int code;
        const char* text;  // null: the operation's exchange-failure text
    } answers[] = {{"aborted", 108, 108, ""}, {"another code", 109, MM_ERR_SEND, nullptr}};
    for (const auto& op : ops) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(op.name) + ", " + answer.name);
            // The body is scripted as a good answer and the two calls below then mark the reply as
            // failed. The outcome must therefore come from the header, even though usable data is
            // scripted.
            answerVolSnap(op.type);
            sim->replyFailedRequest();
            sim->replyServiceError(answer.headerCode, "aborted by the service");
            KXMMSnapAPI api(KXMMPlatform::Client);
            // getVolumeSnaps refuses a record that already holds answers as old data, before
            // sending, so it starts from an empty one. An update refuses the opposite, a record
            // without them.
            SMVolSnapInfo info = op.query ? SMVolSnapInfo() : fullInfo();
            EXPECT_EQ((api.*op.op)(info), 0);
            EXPECT_EQ(sim->last().type, op.type);
            EXPECT_EQ(api.getErrCode(), answer.code);
            if (answer.text) {
                // The header's text went back to the transport with the failed reply.
                EXPECT_EQ(errText(api), answer.text);
            } else {
                EXPECT_NE(errText(api).find("Failed to send request or receive response"), std::string::npos);
            }
            EXPECT_EQ(info.getStatus(), -1);
            EXPECT_EQ(info.getErrorCode(), answer.code);
            EXPECT_EQ(info.getErrorString(), errText(api));
            // The session's last error is the same for both header codes, so it cannot tell an
            // aborted request from another failure. The class's code can.
            EXPECT_EQ(lastError(api), MM_ERR_WRONG_REPLY);
        }
    }
}

TEST_F(SnapVol, AConversionFailureSendsNothing) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMVolSnapInfo info = fullInfo();
    // Armed after the record is built and right before the call, so that the allocation it fails
    // belongs to the operation's copying of the record into the request.
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.mountVolumes(info), 0);
    EXPECT_EQ(api.getErrCode(), MM_ERR_NO_MEMORY);
    EXPECT_EQ(errText(api), "Copying VolSnapInfo to request failed");
    EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
    // The record is converted before anything is sent, so a failed conversion leaves the service
    // untouched, yet the record is still marked with -1.
    EXPECT_EQ(sim->requests().size(), 0u);
    EXPECT_EQ(info.getStatus(), -1);
}

TEST_F(SnapVol, ARemoteCreateWaitsAsItsRecordAsks) {
    answerVolSnap(MM_SM_VOL_SNAP_OP_REQ);
    const struct {
        const char* name;
        const char* hours;  // a metadata entry of type 109, or none
        // The receive timeout in seconds. The metadata text "2" gives 2 * 3600 = 7200; without the
        // entry the wait is 172800, which is 48 hours.
        int timeout;
    } rows[] = {{"long wait", nullptr, 172800}, {"two hours", "2", 7200}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KXMMSnapAPI api(KXMMPlatform::Client);
        SMVolSnapInfo info = fullInfo();
        // Both rows carry the same remote copy, so the metadata entry alone accounts for the
        // different timeouts.
        info.getRemoteCopies().push_back({0x10000000, 1});
        if (row.hours) {
            SMMetaDataInfo m;
            m.setMetaDataType(109);
            m.setMetaData(row.hours);
            info.getMetaData().push_back(m);
        }
        EXPECT_EQ(api.createRemoteSnaps(info), 1);
        // Both rows run against one simulated service, which collects the timeouts, so the newest
        // one is this row's.
        EXPECT_EQ(sim->receiveTimeouts().back(), row.timeout);
    }
}

TEST_F(SnapVol, GetVolumeSnapsRejectsOldDataAndJudgesEmptyAnswers) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMVolSnapInfo old = fullInfo();
    EXPECT_EQ(api.getVolumeSnaps(old), 0);
    EXPECT_EQ(api.getErrCode(), 103);
    // Counted before the table below sends anything: the old record was refused without a request.
    EXPECT_EQ(sim->requests().size(), 0u);

    const struct {
        const char* name;
        // The first two values arrive in the service's answer, the third is set by the caller in
        // the query. An empty answer is judged from both: 0x20000 in the answer's action flags
        // gives 60313, 0x100000 in the query's flags gives 60355, source 5 makes it a success, and
        // with none of them it is 60320.
        int opSource, actionFlags, retrieveFlags;
        int result, code;
        const char* text;
    } rows[] = {
        {"snap management tool", 5, 0, 0, 1, 0, nullptr},
        {"pruned", 0, 0x20000, 0, 0, 60313, "No snapshots were found for the job. The snapshots may have been pruned."},
        {"offline replication", 0, 0, 0x100000, 0, 60355,
         "No data returned for request - Ignoring, as this is Offline Replication."},
        {"plain", 0, 0, 0, 0, 60320, "No data returned for request"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Capturing by reference is enough here, because the request is sent and answered within
        // the same pass of the loop. No list is filled, so each row gets an empty answer.
        sim->answer<MM_SMVolSnapOpResp>(MM_SM_GET_VOL_SNAP_LIST_REQ, [&](MM_SMVolSnapOpResp& r, kxsim::SimDecoder&) {
            r.info.fields1[kVsOpSource] = row.opSource;
            r.info.fields1[kVsSnapActionFlags] = row.actionFlags;
        });
        SMVolSnapInfo info;
        info.setRetrieveValidFlags(row.retrieveFlags);
        EXPECT_EQ(api.getVolumeSnaps(info), row.result);
        EXPECT_EQ(api.getErrCode(), row.code);
        EXPECT_EQ(sim->last().type, MM_SM_GET_VOL_SNAP_LIST_REQ);
        if (row.text) {
            EXPECT_EQ(errText(api), row.text);
            EXPECT_EQ(info.getStatus(), -1);
            EXPECT_EQ(info.getErrorString(), row.text);
        }
    }
}

TEST_F(SnapVol, GetVolumeSnapsOnTheCentralServerSendsNothing) {
    onCentralServer();
    KXMMSnapAPI api(KXMMPlatform::CentralServer);
    SMVolSnapInfo info;
    info.setJobId(4);
    // A result of 1 does not mean here that snapshots were looked up: the service is not asked and
    // the caller's job id is kept.
    EXPECT_EQ(api.getVolumeSnaps(info), 1);
    EXPECT_EQ(info.getJobId(), 4);
    EXPECT_EQ(sim->requests().size(), 0u);
}

TEST_F(SnapVol, UpdateKeepsTheCallersDevicesAndEarlierError) {
    answerVolSnap(MM_SM_UPDATE_VOL_SNAP_REQ, 0, 0);
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMVolSnapInfo info = fullInfo();
    info.setDeviceToCleanup({"/dev/sdb"});
    // These three values differ from the answer's status 0 and error 0, so finding them after the
    // call shows that the answer did not overwrite them.
    info.setErrorCode(7);
    info.setErrorString("earlier");
    info.setStatus(2);
    EXPECT_EQ(api.updateVolumeSnaps(info), 1);
    EXPECT_EQ(sim->last().type, MM_SM_UPDATE_VOL_SNAP_REQ);
    // The request went out cleared of the earlier error.
    EXPECT_EQ(sim->last().as<MM_SMVolSnapOpReq>().info.fields1[kVsErrorCode], 0);
    EXPECT_EQ(info.getDeviceToCleanup(), std::vector<std::string>{"/dev/sdb"});
    EXPECT_EQ(info.getErrorCode(), 7);
    EXPECT_EQ(info.getErrorString(), "earlier");
    EXPECT_EQ(info.getStatus(), 2);
    // The lists, unlike the error and the devices, do come from the answer: snapshot 10 has
    // replaced the caller's 9.
    EXPECT_EQ(info.getSnaps()[0].m_snapId, 10);

    answerVolSnap(MM_SM_UPDATE_VOL_SNAP_REQ, 1, 9, "bad");
    SMVolSnapInfo failing = fullInfo();
    EXPECT_EQ(api.updateVolumeSnaps(failing), 0);
    // An update reports the service's error under a code of its own, 60257 instead of 9. Compare
    // mountVolumes, which passes the service's 44 through.
    EXPECT_EQ(api.getErrCode(), 60257);

    SMVolSnapInfo hwOnly;
    // This record has no lists, which an update otherwise refuses with "Input parameter has
    // missing data!". With operation mode 1 it returns 1 and sends nothing.
    hwOnly.setOpMode(1);
    // The two updates above have already been recorded, so the check compares with the count so
    // far and not with zero.
    const size_t before = sim->requests().size();
    EXPECT_EQ(api.updateVolumeSnaps(hwOnly), 1);
    EXPECT_EQ(sim->requests().size(), before);
}

// The lookup and the notice under one hold of the lock: on a shared session the lookup's answer cannot go
// to another thread's exchange, and the notice does not take the lock a second time. Its requests and
// the lock after it are held to its words (asWorded); the single take is this test's own check.
TEST_F(SnapVol, PruneReadsTheSnapshotsThenSendsTheDeleteNoticeUnderOneHoldOfTheLock) {
    // The lookup alone is scripted. The prune still returns 1, so its success does not depend on a
    // scripted answer to the delete notice.
    answerVolSnap(MM_SM_GET_VOL_SNAP_LIST_REQ);
    KXMMSnapAPI api(KXMMPlatform::Client);
    // Reset after the object is built, so that takes of the lock made while building it are not
    // counted.
    MDLock::resetTakeCount();
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMSnapAPI::pruneVolumeSnapsForJob>, api, sim.get());
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMSnapAPI::pruneVolumeSnapsForJob>(api, 31, 0); }), 1);
    EXPECT_EQ(MDLock::takeCount(), 1) << "taken once for the call";
    ASSERT_EQ(sim->requests().size(), 2u);
    EXPECT_EQ(sim->requests()[0].type, MM_SM_GET_VOL_SNAP_LIST_REQ);
    const auto query = sim->requests()[0].as<MM_SMVolSnapOpReq>();
    // The caller passes just the job and a 0; the operation puts these retrieve and action flags
    // into the query itself.
    EXPECT_EQ(query.info.fields1[kVsRetrieveValidFlags], 0x21);
    EXPECT_EQ(query.info.fields1[kVsSnapActionFlags], 0x400);
    const kxsim::SimRequest& notice = sim->requests()[1];
    EXPECT_EQ(notice.type, MM_SM_VOL_SNAP_OP_REQ);
    const auto n = notice.as<MM_SMVolSnapOpReq>();
    EXPECT_EQ(n.info.snapOpType, 1);
    // The pruned job, 31, travels in kVsSnapJobId. kVsJobId holds another number, so the two
    // fields must not be swapped when the notice is built or read.
    EXPECT_EQ(n.info.fields1[kVsJobId], -123456);
    EXPECT_EQ(n.info.fields1[kVsSnapJobId], 31);
    EXPECT_EQ(n.hdr.magic, MMS2MAGIC);

    // A query that finds nothing sends no notice.
    sim->clearRecords();
    answerVolSnap(MM_SM_GET_VOL_SNAP_LIST_REQ, 0, 0, nullptr, false);
    MDLock::resetTakeCount();
    kxclaims::CallUnderWords findingNothing(kxclaims::op<&KXMMSnapAPI::pruneVolumeSnapsForJob>, api, sim.get());
    EXPECT_EQ(findingNothing([&] { return kxclaims::op<&KXMMSnapAPI::pruneVolumeSnapsForJob>(api, 31, 0); }), 0);
    // The one request is the lookup. An empty answer ends the prune with result 0 and code 60320,
    // still under a single take of the lock.
    EXPECT_EQ(sim->requests().size(), 1u);
    EXPECT_EQ(MDLock::takeCount(), 1);
    EXPECT_EQ(api.getErrCode(), 60320);
}

TEST_F(SnapVol, AnExceptionOfThePlatformsOwnReachesThePrunesCallerWithTheLockAsTheWordsSay) {
    // The guard catches memory running out only: what a replaced platform's transport throws goes on.
    answerVolSnap(MM_SM_GET_VOL_SNAP_LIST_REQ);
    // Throws while the notice is being sent, when the lookup's reply has already been received.
    // The exception thus leaves the operation at a point where it has both a reply to give back
    // and the lock to account for.
    sim->inspect<MM_SMVolSnapOpReq>(MM_SM_VOL_SNAP_OP_REQ, [](const MM_SMVolSnapOpReq&, kxsim::SimRequest&) {
        throw std::runtime_error("the transport's own fault");
    });
    KXMMSnapAPI api(KXMMPlatform::Client);
    std::string arrived;
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMSnapAPI::pruneVolumeSnapsForJob>, api, sim.get());
    // The checks before and after are called by hand, so that after() runs once the exception has
    // been caught here.
    asWorded.before();
    try {
        (void)kxclaims::op<&KXMMSnapAPI::pruneVolumeSnapsForJob>(api, 31, 0);
    } catch (const std::runtime_error& e) {
        arrived = e.what();
    }
    asWorded.after();  // the lock as the words leave it, the exception's path too
    EXPECT_EQ(arrived, "the transport's own fault");
    EXPECT_EQ(sim->outstanding(), 0) << "the query's reply given back";
}

TEST_F(SnapVol, CheckManagedSnapReturnsTheServicesVerdict) {
    sim->answer<MM_SMManagedSnapCheckResp>(MM_SM_MANAGED_SNAP_CHECK_REQ,
                                           [](MM_SMManagedSnapCheckResp& r, kxsim::SimDecoder&) {
                                               r.snapCount = 4;
                                               r.snapLimit = 5;
                                               r.checkResult = 2;
                                           });
    KXMMSnapAPI api(KXMMPlatform::Client);
    int count = -1, limit = -1;
    // The five arguments all differ, so two request fields filled in the wrong order would show.
    // The result is the service's verdict, not the 1 or 0 of the volume operations.
    EXPECT_EQ(api.checkManagedSnap(1, 2, 3, 4, 5, count, limit), 2);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(limit, 5);
    const auto q = sim->last().as<MM_SMManagedSnapCheckReq>();
    EXPECT_EQ(q.jobId, 1);
    EXPECT_EQ(q.appId, 2);
    EXPECT_EQ(q.copyId, 3);
    EXPECT_EQ(q.installationId, 4);
    EXPECT_EQ(q.flags, 5);

    sim->failSend(129);
    count = limit = -1;
    // A failed exchange comes back through the same return value as the verdict, so a caller has
    // to tell MM_ERR_SEND from a check result. The counts are set back to -1 first, which shows
    // that a failure leaves them alone.
    EXPECT_EQ(api.checkManagedSnap(1, 2, 3, 4, 5, count, limit), MM_ERR_SEND);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(limit, -1);
}

}  // namespace

namespace {

TEST_F(SnapVol, ObjectsOnOneSessionKeepTheirOwnErrors) {
    // Declared before the two objects that are given its address, so it is destroyed after them.
    MLMMessageInstance session;
    session.setPlatformType(KXMMPlatform::Client);
    KXMMSnapAPI failing(&session);
    KXMMSnapAPI other(&session);
    SMVolSnapInfo info = fullInfo();
    sim->failSend(129);
    EXPECT_EQ(failing.mountVolumes(info), 0);
    EXPECT_EQ(failing.getErrCode(), MM_ERR_SEND);
    // The class's code belongs to the object that made the call. A caller sharing a session should
    // judge its call by this code, since the last error below may come from another object's
    // failure.
    EXPECT_EQ(other.getErrCode(), 0);
    EXPECT_EQ(lastError(other), MM_ERR_SEND);  // the session's last error is shared
}

}  // namespace
