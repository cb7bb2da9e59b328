// LUN provisioning over XML, the provisioning formatters and the array snapshot notice.

#include <memory>
#include <string>
#include <vector>

#include "platform/EvEvent.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"
#include "sim/testing/XmlRequestRefusal.h"
#include "snap/KXMMSProvAPI.h"
#include "snap/MMSnapVolRecords.h"
#include "snap/tests/SnapFrameProbe.h"

using namespace StorageProvisioning;

namespace {

// The helpers take an XmlField apart so that the tests can name a field once. The order of index,
// tag, value, message tag and field id is that of setint64.
void setInt(CNMessageBase& m, const XmlField& f, long long v) { m.setint64(f.index, f.tag, v, f.msgTag, f.fieldId); }
long long getInt(const CNMessageBase& m, const XmlField& f) { return m.getint64(f.index, f.msgTag, f.fieldId); }
std::string getText(const CNMessageBase& m, const XmlField& f) {
    return m.getstring(f.index, f.tag, f.msgTag, f.fieldId);
}
// The first flag is true here and false where a test only looks whether a field is present.
// Callers use the returned pointer at once, even on a record just made, and they never delete it.
CNMessageBase* child(CNMessageBase& m, const XmlField& f, int ns, int number) {
    return m.getObjectAccessor(true, false, f.index, f.tag, f.msgTag, f.fieldId, ns, number);
}

// A record of client 2 with these LUN ids and array families.
MMSProvInfo record(std::vector<long long> luns, int families = 1, long long jobId = 0) {
    // The request, client and job parts are filled in for every record, even one without LUNs. The
    // operation type is left unset on purpose of use: an operation writes its own, and a record
    // used as an answer reads as type 0.
    MMSProvInfo info;
    CNMessageBase* request = child(info, SPROV_INFO_REQUEST, SPROV_NAMESPACE, SPROV_REQUEST_INFO_CLASS);
    setInt(*child(*request, SPROV_REQUEST_CLIENT, ENTITY_NAMESPACE, CLIENT_ENTITY_CLASS), App::CLIENT_ENTITY_ID, 2);
    setInt(*child(*request, SPROV_REQUEST_JOB, SPROV_NAMESPACE, SPROV_JOB_INFO_CLASS), SPROV_JOB_ID, jobId);
    // The elements are of the base class, so pushing a MMSProvLUNInfo copies only its
    // CNMessageBase part. That is enough because the id was set through the base class's own
    // setter.
    std::vector<CNMessageBase> lunList;
    for (long long id : luns) {
        MMSProvLUNInfo lun;
        setInt(lun, SPROV_LUN_ID, id);
        lunList.push_back(lun);
    }
    const XmlField& l = SPROV_INFO_LUNS;
    // The list is set even when it is empty, so a record without LUNs differs from the others only
    // in the length of this list.
    info.setlistobject(l.index, l.tag, &lunList, l.msgTag, l.fieldId);
    // Copies of one blank family, as only their number matters to these tests. A count of 0 gives
    // the record that getSProvInfo rejects as an answer.
    std::vector<CNMessageBase> familyList(static_cast<size_t>(families), MMSProvArrayFamilyInfo());
    const XmlField& a = SPROV_INFO_ARRAY_FAMILIES;
    info.setlistobject(a.index, a.tag, &familyList, a.msgTag, a.fieldId);
    return info;
}

// Takes the record by non-const reference because child asks for a modifiable accessor.
long long opTypeOf(MMSProvInfo& info) {
    CNMessageBase* request = child(info, SPROV_INFO_REQUEST, SPROV_NAMESPACE, SPROV_REQUEST_INFO_CLASS);
    return getInt(*request, SPROV_REQUEST_OP_TYPE);
}

// Common ground of the provisioning tests: a scripted service answer on one side and a copy of
// what was sent on the other. A test calls answerWith first, then the operation, and finally
// compares the caller's record with the answer and the received request.
class SProv : public KxTest {
protected:
    // Answers requests of `reqTag` with a reply of `replyTag` holding `answer` at `field` (no reply
    // object when `answer` is null), and keeps a copy of each request.
    void answerWith(unsigned long reqTag, const XmlField& field, const MMSProvInfo* answer,
                    unsigned long replyTag = 0) {
        // The capture copies the field description but only the pointer to the answer. The record
        // behind it must therefore live until the last request it is to answer, which is why the
        // tests keep it in a local variable.
        sim->answerXml(reqTag, [=, this](const CNMessageBase& req) -> CNMessageBase* {
            // Copied before the null check, so the request is kept even when no reply follows.
            received = req;
            if (answer == nullptr) {
                return nullptr;
            }
            // Tag 0, the default, and the manage-LUN tag give a manage-LUN reply; any other tag
            // gives a get-info reply. The casts are needed because pointers to two sibling classes
            // have no common type in a conditional expression.
            CNMessageBase* reply = replyTag == MMSPROV_MANAGE_LUN_RESP_TAG || replyTag == 0
                                       ? static_cast<CNMessageBase*>(new MMSProvManageLUNResp)
                                       : static_cast<CNMessageBase*>(new MMSProvGetInfoResp);
            reply->setObjectAccessor(answer, field.index, field.tag, field.msgTag, field.fieldId);
            // The new reply is handed over to the simulator; the test does not delete it.
            return reply;
        });
    }
    // An empty message until the first request arrives. Each request answered through answerWith
    // replaces it, so it holds the latest one.
    CNMessageBase received{0, 0};
};

TEST_F(SProv, FormattersNameTheRecord) {
    MMSProvInfo info = record({7, 9});
    std::string out;
    // The operation numbers have gaps: 6 lies between two known types and must read as unknown,
    // just like -1.
    const struct {
        long long op;
        const char* text;
    } ops[] = {{0, "0: Get"},      {1, "1: Create"}, {5, "5: Resize"}, {6, "6: Unknown"}, {7, "7: ResolveLunsToUsers"},
               {-1, "-1: Unknown"}};
    for (const auto& row : ops) {
        SCOPED_TRACE(row.op);
        setInt(*child(info, SPROV_INFO_REQUEST, SPROV_NAMESPACE, SPROV_REQUEST_INFO_CLASS), SPROV_REQUEST_OP_TYPE,
               row.op);
        // The formatter both fills its output argument and returns the text, so the two are
        // compared separately.
        EXPECT_EQ(getSProvOpTypeStr(info, out), row.text);
        EXPECT_EQ(out, row.text);
    }
    // The loop ended with type -1, so the type is set back to 1 before the whole request line is
    // compared.
    setInt(*child(info, SPROV_INFO_REQUEST, SPROV_NAMESPACE, SPROV_REQUEST_INFO_CLASS), SPROV_REQUEST_OP_TYPE, 1);
    EXPECT_EQ(getRequestInfoStr(info, out, 0), "OpType[1: Create] ClientId[2] Flags[0] Status[0] Error[0] ErrStr[]");
    EXPECT_EQ(getSProvInfoStr(info, out), " [L-2: 7 9]");
    EXPECT_EQ(getSProvInfoStr(record({}), out), " [L-0:]");
    // Seven LUNs are counted but only the first five ids are written, which keeps the line short
    // for long lists.
    EXPECT_EQ(getSProvInfoStr(record({11, 12, 13, 14, 15, 16, 17}), out), " [L-7: 11 12 13 14 15]");
}

TEST_F(SProv, ALunOperationSendsTheRecordWithAnEmptyHeaderAndTakesTheAnswer) {
    // Three LUNs are answered where one is sent, so the caller's record can show [L-3: 4 5 6] only
    // if it was replaced by the answer.
    MMSProvInfo answer = record({4, 5, 6});
    answerWith(MMSPROV_MANAGE_LUN_REQ_TAG, SPROV_MANAGE_LUN_RESP_INFO, &answer);
    KXMMSProvAPI api(KXMMPlatform::Client);
    MMSProvInfo info = record({4}, 1, 321);
    ASSERT_EQ(api.mapLUN(info), 1);
    EXPECT_EQ(received.getTagID(), MMSPROV_MANAGE_LUN_REQ_TAG);
    // The header is there and empty: no magic, no sequence number.
    const XmlField& h = SPROV_MANAGE_LUN_REQ_HDR;
    // Looked up with the first flag false, so that an absent header gives null and fails the
    // assertion below instead of being added by the lookup.
    CNMessageBase* header = received.getObjectAccessor(false, false, h.index, h.tag, h.msgTag, h.fieldId, 0x6b, 18);
    ASSERT_NE(header, nullptr);
    std::string xml;
    header->serialize(xml, false);
    // A field that had been set would be written as an f element, so finding none shows that the
    // header is empty.
    EXPECT_EQ(xml.find("<f "), std::string::npos);
    const XmlField& f = SPROV_MANAGE_LUN_REQ_INFO;
    CNMessageBase* sent = received.getObjectAccessor(false, false, f.index, f.tag, f.msgTag, f.fieldId, 0x6b, 22);
    ASSERT_NE(sent, nullptr);
    // Copied into a MMSProvInfo because opTypeOf takes that class and the accessor returns only
    // the base.
    MMSProvInfo sentInfo(*sent);
    // The caller's record had no operation type; mapLUN writes 3 into it before sending.
    EXPECT_EQ(opTypeOf(sentInfo), 3);
    std::string luns;
    EXPECT_EQ(getSProvInfoStr(info, luns), " [L-3: 4 5 6]");
    EXPECT_TRUE(KxLogCapture::contains("OpType[3]: Operation completed successfully."));
}

TEST_F(SProv, TheAnswersStatusAndErrorDecide) {
    // The first row shows that a status of 3 with error 0 still succeeds. An error is judged as a
    // 64-bit value but reported in 32 bits: 0x100000007 becomes 7, while 0x100000000 would become
    // 0 and look like success, so 70000 is reported instead. An answer without LUNs also ends in
    // 70000.
    const struct {
        const char* name;
        long long status, error;
        std::vector<long long> luns;
        int result, code;
    } rows[] = {{"status alone", 3, 0, {1}, 1, 0},
                {"service error", 1, 45, {1}, 0, 45},
                {"error that truncates to zero", 0, 0x100000000LL, {1}, 0, 70000},
                {"error of more than 32 bits", 0, 0x100000007LL, {1}, 0, 7},
                {"no LUNs answered", 0, 0, {}, 0, 70000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MMSProvInfo answer = record(row.luns);
        setInt(answer, SPROV_INFO_STATUS, row.status);
        setInt(answer, SPROV_INFO_ERROR_CODE, row.error);
        answer.setstring(4, 4, "svc", MMSPROV_INFO_TAG, SPROV_INFO_ERROR_TEXT.fieldId);
        // Installed again for each row, because the answer is local to the loop body and the
        // previous handler points to a record that is gone.
        answerWith(MMSPROV_MANAGE_LUN_REQ_TAG, SPROV_MANAGE_LUN_RESP_INFO, &answer);
        KXMMSProvAPI api(KXMMPlatform::Client);
        MMSProvInfo info = record({1});
        EXPECT_EQ(api.createLUN(info), row.result);
        std::string text;
        // The return value is the code that counts; the text is only needed to make the call.
        EXPECT_EQ(api.getErrCodeAndString(text), row.code);
    }
}

TEST_F(SProv, TheRecordAndItsFailureAreLoggedForTheJob) {
    // The failed answer carries the same LUN and job as the request, so the log lines for both
    // directions can be expected under job 321.
    MMSProvInfo failed = record({4}, 1, 321);
    setInt(failed, SPROV_INFO_STATUS, 1);
    setInt(failed, SPROV_INFO_ERROR_CODE, 45);
    failed.setstring(4, 4, "svc", MMSPROV_INFO_TAG, SPROV_INFO_ERROR_TEXT.fieldId);
    answerWith(MMSPROV_MANAGE_LUN_REQ_TAG, SPROV_MANAGE_LUN_RESP_INFO, &failed);
    KXMMSProvAPI api(KXMMPlatform::Client);
    MMSProvInfo info = record({4}, 1, 321);
    EXPECT_EQ(api.mapLUN(info), 0);
    const char* const fn = "KXMMSProvAPI::processSProvOperation";
    // The request line shows type 3 because mapLUN set it. The response line shows type 0 because
    // the answer was built without one, and the record is logged as it came.
    for (const ExpectedSnapLine& line : std::vector<ExpectedSnapLine>{
             {"Request to MM -- << OpType[3: Map] ClientId[2] Flags[0] Status[0] Error[0] ErrStr[] >>", fn, 0, 321},
             {"SProvInfo to MM -- <<  [L-1: 4] >>", fn, 0, 321},
             {"Response from MM -- << OpType[0: Get] ClientId[2] Flags[0] Status[1] Error[45] ErrStr[svc] >>", fn, 0,
              321},
             {"SProv Info from MM -- <<  [L-1: 4] >>", fn, 0, 321},
             {"Manage lun Operation Failed. Status [1] Err [45:svc]", fn, 0, 321}}) {
        expectSnapLine(line);
    }

    // The update's own answer, for no job.
    sim->answerXml(MMSPROV_UPDATE_INFO_REQ_TAG, [&failed](const CNMessageBase&) {
        CNMessageBase* reply = new MMSProvUpdateInfoResp;
        const XmlField& f = SPROV_UPDATE_INFO_RESP_INFO;
        reply->setObjectAccessor(&failed, f.index, f.tag, f.msgTag, f.fieldId);
        return reply;
    });
    MMSProvInfo update = record({4});
    EXPECT_EQ(api.updateSProvInfo(update), 0);
    // The record was built with job id 0, and the line is expected under -1, the mark for no job.
    expectSnapLine({"Update Operation Failed. Status [1] Err [45:svc]", "KXMMSProvAPI::updateSProvInfo", 0, -1});
}

TEST_F(SProv, FailuresAreWrittenIntoTheRecord) {
    // One object goes through all three failures, so each block also shows that the error of the
    // one before does not linger.
    KXMMSProvAPI api(KXMMPlatform::Client);
    MMSProvInfo empty = record({});
    EXPECT_EQ(api.createLUN(empty), 0);
    // The operation type is written before the record is checked, so even a refused record tells
    // which operation was tried. Nothing is sent, as the empty request list shows.
    EXPECT_EQ(opTypeOf(empty), 1);
    EXPECT_EQ(getInt(empty, SPROV_INFO_STATUS), -1);
    EXPECT_EQ(getInt(empty, SPROV_INFO_ERROR_CODE), 103);
    EXPECT_EQ(getText(empty, SPROV_INFO_ERROR_TEXT), "Input parameter has missing data!");
    EXPECT_TRUE(sim->requests().empty());

    // No reply within the time-out (the service answers nothing): 651 into the record.
    answerWith(MMSPROV_MANAGE_LUN_REQ_TAG, SPROV_MANAGE_LUN_RESP_INFO, nullptr);
    MMSProvInfo info = record({1});
    EXPECT_EQ(api.deleteLUN(info), 0);
    EXPECT_EQ(errText(api),
              "Failed to send request or receive response from VazerUvadavi Service for manage lun operation request.");
    EXPECT_EQ(getInt(info, SPROV_INFO_ERROR_CODE), MM_ERR_SEND);

    // A reply of another tag is no answer.
    MMSProvInfo answer = record({1});
    // A manage-LUN request is answered with a get-info reply. The class reports the exchange as
    // failed, so the record gets MM_ERR_SEND, while the session's last error keeps the nearer
    // cause, MM_ERR_WRONG_REPLY.
    answerWith(MMSPROV_MANAGE_LUN_REQ_TAG, SPROV_MANAGE_LUN_RESP_INFO, &answer, MMSPROV_GET_INFO_RESP_TAG);
    MMSProvInfo other = record({1});
    EXPECT_EQ(api.resizeLUN(other), 0);
    EXPECT_EQ(getInt(other, SPROV_INFO_ERROR_CODE), MM_ERR_SEND);
    EXPECT_EQ(lastError(api), MM_ERR_WRONG_REPLY);
}

TEST_F(SProv, GetAndUpdateCheckTheirRecords) {
    // The answer has a LUN but no array family, and that alone makes the read fail with 70000. The
    // caller's own record has a family, so the check must be on what came back.
    MMSProvInfo noFamilies = record({1}, 0);
    answerWith(MMSPROV_GET_INFO_REQ_TAG, SPROV_GET_INFO_RESP_INFO, &noFamilies, MMSPROV_GET_INFO_RESP_TAG);
    KXMMSProvAPI api(KXMMPlatform::Client);
    MMSProvInfo info = record({1});
    EXPECT_EQ(api.getSProvInfo(info), 0);
    std::string text;
    EXPECT_EQ(api.getErrCodeAndString(text), 70000);
    EXPECT_EQ(getInt(info, SPROV_INFO_STATUS), -1);
    EXPECT_EQ(received.getTagID(), MMSPROV_GET_INFO_REQ_TAG);

    MMSProvInfo good = record({1, 2}, 2);
    // The new handler takes the place of the first, and the same object then succeeds after its
    // earlier failure.
    answerWith(MMSPROV_GET_INFO_REQ_TAG, SPROV_GET_INFO_RESP_INFO, &good, MMSPROV_GET_INFO_RESP_TAG);
    EXPECT_EQ(api.getSProvInfo(info), 1);
    EXPECT_EQ(getSProvInfoStr(info, text), " [L-2: 1 2]");

    MMSProvInfo noLuns = record({});
    EXPECT_EQ(api.updateSProvInfo(noLuns), 0);
    EXPECT_EQ(errText(api), "Input parameter contains no LUNs!");
}

TEST_F(SProv, OnTheCentralServerGetAndManageHostSendNothing) {
    // The simulated machine is set up as the central server before the object is made for that
    // platform.
    onCentralServer();
    KXMMSProvAPI api(KXMMPlatform::CentralServer);
    MMSProvInfo info = record({1});
    MMSProvHostInfo host;
    EXPECT_EQ(api.getSProvInfo(info), 1);
    EXPECT_EQ(api.manageHost(host, 1), 1);
    MMSProvInfo noLuns = record({});
    // A record without LUNs is refused here too, so the short cut does not skip the check of the
    // argument.
    EXPECT_EQ(api.updateSProvInfo(noLuns), 0);
    EXPECT_TRUE(sim->requests().empty());
    // The short cut answers as a completed operation and leaves the caller's record as it was.
    expectSnapLine({"Completed the getClientList operation.", "KXMMSProvAPI::getSProvInfo", 0, -1});
    MMSProvInfo update = record({3, 4});
    EXPECT_EQ(api.updateSProvInfo(update), 1);
    expectSnapLine({"Completed the Update operation.", "KXMMSProvAPI::updateSProvInfo", 0, -1});
    std::string text;
    EXPECT_EQ(getSProvInfoStr(update, text), " [L-2: 3 4]");
    EXPECT_EQ(getSProvInfoStr(info, text), " [L-1: 1]");
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(SProv, ManageHostSendsTheHostAndTakesTheAnswered) {
    sim->answerXml(MMSPROV_MANAGE_HOST_REQ_TAG, [this](const CNMessageBase& req) -> CNMessageBase* {
        received = req;
        MMSProvHostInfo answered;
        // The caller's host has only a client, so a user id of 41 found in it later can only have
        // come from the answer.
        setInt(*child(answered, SPROV_HOST_USER, ENTITY_NAMESPACE, USER_ENTITY_CLASS), App::USER_ENTITY_ID, 41);
        CNMessageBase* reply = new MMSProvManageHostResp;
        const XmlField& f = SPROV_MANAGE_HOST_RESP_HOST;
        reply->setObjectAccessor(&answered, f.index, f.tag, f.msgTag, f.fieldId);
        return reply;
    });
    KXMMSProvAPI api(KXMMPlatform::Client);
    MMSProvHostInfo host;
    setInt(*child(host, SPROV_HOST_CLIENT, ENTITY_NAMESPACE, CLIENT_ENTITY_CLASS), App::CLIENT_ENTITY_ID, 8);
    ASSERT_EQ(api.manageHost(host, 2), 1);
    const XmlField& f = SPROV_MANAGE_HOST_REQ_HOST;
    ASSERT_TRUE(received.hasField(f.msgTag, f.fieldId));
    EXPECT_EQ(getInt(*child(host, SPROV_HOST_USER, ENTITY_NAMESPACE, USER_ENTITY_CLASS), App::USER_ENTITY_ID), 41);
    // The line shows user 0 and not 41, since it describes the host as it was before the answer
    // was taken over.
    EXPECT_TRUE(KxLogCapture::contains("manageHost clientId[8] userId[0] groupId[0] operation[2]"));
}

TEST_F(SProv, AManageHostExchangeThatFailsIsLoggedWithItsOperationAndKeeps651) {
    sim->answerXml(MMSPROV_MANAGE_HOST_REQ_TAG, [](const CNMessageBase&) -> CNMessageBase* { return nullptr; });
    KXMMSProvAPI api(KXMMPlatform::Client);
    MMSProvHostInfo host;
    EXPECT_EQ(api.manageHost(host, 3), 0);
    // The log line names the operation number, but the text kept for the caller, checked next,
    // leaves it out.
    expectSnapLine(
        {"Failed to send request or receive response from VazerUvadavi Service for Manage Host request "
         "with operation[3].",
         "KXMMSProvAPI::manageHost", 0, std::nullopt});
    EXPECT_EQ(errText(api),
              "Failed to send request or receive response from VazerUvadavi Service for Manage Host request.");
    std::string text;
    EXPECT_EQ(api.getErrCodeAndString(text), MM_ERR_SEND);
}

// ---- the array snapshot notice ----

// The provisioning requests, a field of which (the caller's record, the request header) cannot be stored:
// refused unsent inside the class's guard, with 0, the event and 105.
TEST_F(SProv, RequestsThatCannotBeBuiltAreNotSent) {
    using kxrefusal::XmlSenderRun;
    const MMSProvInfo info = record({7, 9}, 1, 44);
    // The LUN operations share one signature, so one helper builds their rows. manageHost takes a
    // host record and needs a row written out.
    const auto lunRow = [&info](auto operation) {
        return kxrefusal::XmlSenderRow{operation, 0, [&info, operation](XmlSenderRun& run) {
                                           KXMMSProvAPI api(KXMMPlatform::Client);
                                           // Each run works on its own copy, because a failing
                                           // operation writes its status and error into the record
                                           // it is given.
                                           MMSProvInfo mine(info);
                                           run(api, [&] { return operation(api, mine); });
                                       }};
    };
    kxrefusal::expectUnbuiltRequestsRefused(
        *sim, {lunRow(kxclaims::op<&KXMMSProvAPI::createLUN>),
               lunRow(kxclaims::op<&KXMMSProvAPI::getSProvInfo>),
               lunRow(kxclaims::op<&KXMMSProvAPI::updateSProvInfo>),
               {kxclaims::op<&KXMMSProvAPI::manageHost>, 0, [](XmlSenderRun& run, auto op) {
                    KXMMSProvAPI api(KXMMPlatform::Client);
                    MMSProvHostInfo host;
                    run(api, [&] { return op(api, host, 1); });
                }}});
}

TEST_F(SProv, TheArrayNoticeCarriesOneNamedEntryPerId) {
    struct Seen {
        std::vector<std::pair<int, std::string>> arrays;
    };
    // Held by shared pointer because the simulator keeps the handler, and with it the handler's
    // copy of the pointer.
    auto seen = std::make_shared<Seen>();
    sim->inspect<MM_SMVolSnapOpReq2>(MM_SM_VOL_SNAP_OP_REQ2, [seen](const MM_SMVolSnapOpReq2& q, kxsim::SimRequest&) {
        // Cleared on every request, so a notice with no entries leaves the vector empty instead of
        // showing the ids of the one before.
        seen->arrays.clear();
        for (uint32_t i = 0; i < q.info.arrays.count; ++i) {
            seen->arrays.emplace_back(q.info.arrays.items[i].arrayId, q.info.arrays.items[i].arrayName);
        }
    });
    KXMMSProvAPI api(KXMMPlatform::Client);
    std::vector<int> ids{17, 4};
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMSProvAPI::doDaCADForSnapArrays>, api, sim.get());
    ASSERT_EQ(asWorded([&] { return kxclaims::op<&KXMMSProvAPI::doDaCADForSnapArrays>(api, ids, 0); }), 1);
    // The name is the id in decimal, so 17 travels as 17 and "17", and the order of the caller's
    // ids is kept.
    EXPECT_EQ(seen->arrays, (std::vector<std::pair<int, std::string>>{{17, "17"}, {4, "4"}}));
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_SM_VOL_SNAP_OP_REQ2);
    const auto q = r.as<MM_SMVolSnapOpReq2>();
    EXPECT_EQ(q.info.snapOpType, 8);
    EXPECT_EQ(q.info.fields1[kVsOpSource], 2);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);

    std::vector<int> none;
    // An empty id list is still sent and succeeds. Had no request gone out, the handler would not
    // have run and the entries for 17 and 4 would still be there.
    ASSERT_EQ(kxclaims::op<&KXMMSProvAPI::doDaCADForSnapArrays>(api, none, 0), 1);
    EXPECT_TRUE(seen->arrays.empty());

    // A failed send returns 0, yet the class's own code stays 0, so for this operation a caller
    // has to go by the return value.
    sim->failSend(129);
    EXPECT_EQ(kxclaims::op<&KXMMSProvAPI::doDaCADForSnapArrays>(api, ids, 0), 0);
    std::string text;
    EXPECT_EQ(api.getErrCodeAndString(text), 0);

    // With the array allocation failing, the request cannot be filled. This failure does leave a
    // text and raises exactly one event, unlike the failed send above.
    kxsim::failArrayAllocation();
    EXPECT_EQ(kxclaims::op<&KXMMSProvAPI::doDaCADForSnapArrays>(api, ids, 0), 0);
    EXPECT_EQ(errText(api), "Copying VolSnapInfo to request failed");
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
}

}  // namespace
