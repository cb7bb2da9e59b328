// Snapshot engines and relations, DFM jobs, data sets, active snapshots, disk detach, array
// controllers, test clones, mount reservations and volume progress.

#include <memory>
#include <string>
#include <vector>

#include "platform/EvEvent.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/KxTestFixture.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/MMSnapArrayRecords.h"
#include "snap/MMSnapHostRecords.h"
#include "snap/tests/SnapFrameProbe.h"

namespace {

using SnapList = KxTest;

// A reply list of one entry, allocated as decoded.
template <class E>
E& oneEntry(MMList<E>& list, kxsim::SimDecoder& d) {
    // Count and array must agree, since readers of the list go by the count. The returned
    // reference lets the caller fill the entry in place.
    list.count = 1;
    return *d.array(&list.items, 1);
}

// A negative id gives an engine that the automatic engine list cannot convert; the test of that
// call uses -1 for this.
SMSnapShotEngineInfo engine(int id, const char* vendor) {
    SMSnapShotEngineInfo e;
    e.m_engineId = id;
    e.m_vendorName = vendor;
    return e;
}

TEST_F(SnapList, EngineListsAppendTheAnswer) {
    sim->answer<MM_SMGetSnapEngineListResp>(MM_SM_GET_SNAP_ENGINE_LIST_REQ,
                                            [](MM_SMGetSnapEngineListResp& r, kxsim::SimDecoder& d) {
                                                MM_SMSnapShotEngineInfo* e = d.array(&r.entries.items, 2);
                                                r.entries.count = 2;
                                                // One entry gets just an id and the other just a
                                                // name, so the two checks together show that both
                                                // entries arrive in order.
                                                e[0].engineId = 3;
                                                d.text(&e[1].engineName, "engine B");
                                            });
    KXMMSnapAPI api(KXMMPlatform::Client);
    // The old engine 99 must vanish: the list then holds the two answered engines and starts with
    // id 3.
    std::vector<SMSnapShotEngineInfo> list{engine(99, "old")};
    ASSERT_EQ(api.getSnapShotEngineList(list, 0), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_engineId, 3);
    EXPECT_EQ(list[1].m_engineName, "engine B");
    EXPECT_EQ(sim->last().type, MM_SM_GET_SNAP_ENGINE_LIST_REQ);

    // A failed exchange leaves the list empty; a service error with no engines is an empty success.
    sim->failSend(129);
    EXPECT_EQ(api.getSnapShotEngineList(list, 0), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(api.getErrCode(), MM_ERR_SEND);
    // Registered without a function to fill it, so the reply has no engines. The service error is
    // laid over that empty reply.
    sim->answer<MM_SMGetSnapEngineListResp>(MM_SM_GET_SNAP_ENGINE_LIST_REQ);
    sim->replyServiceError(8, "none");
    EXPECT_EQ(api.getSnapShotEngineList(list, 0), 1);
    // The call returns 1, yet the service's code 8 remains as last error. A caller who needs to
    // know about it has to look there.
    EXPECT_EQ(lastError(api), 8);
}

TEST_F(SnapList, AutoEngineListSendsTheCallersEnginesAndReplacesThem) {
    struct Seen {
        std::vector<std::string> vendors;
        long long value = 0;
    };
    // The handler holds a share of its own, so the record stays valid for as long as the handler
    // does.
    auto seen = std::make_shared<Seen>();
    sim->inspect<MM_ISGetSnapEngineListReq>(MM_IS_GET_SNAP_ENGINE_LIST_REQ,
                                            [seen](const MM_ISGetSnapEngineListReq& q, kxsim::SimRequest&) {
                                                // Keeps the record to the latest request; otherwise
                                                // the vendors of a repeated call would pile up.
                                                seen->vendors.clear();
                                                for (uint32_t i = 0; i < q.engines.count; ++i) {
                                                    seen->vendors.push_back(q.engines.items[i].vendorName);
                                                }
                                                seen->value = q.value;
                                            });
    sim->answer<MM_ISGetSnapEngineListResp>(MM_IS_GET_SNAP_ENGINE_LIST_REQ,
                                            [](MM_ISGetSnapEngineListResp& r, kxsim::SimDecoder& d) {
                                                ISEngineXdr& e = oneEntry(r.engines, d);
                                                e.engineId = 7;
                                                d.text(&e.vendorName, "Answered");
                                            });
    KXMMSnapAPI api(KXMMPlatform::Client);
    std::vector<SMSnapShotEngineInfo> list{engine(1, "Acme"), engine(2, "Bolt")};
    ASSERT_EQ(api.getAutoSnapShotEngineList(list, -3), 1);
    EXPECT_EQ(seen->vendors, (std::vector<std::string>{"Acme", "Bolt"}));
    EXPECT_EQ(seen->value, -3);
    // Two engines were sent and one was answered. A size of one shows that the answer replaces the
    // caller's engines instead of joining them.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_vendorName, "Answered");

    // A failed exchange keeps the caller's list; a failed conversion sends nothing.
    sim->failSend(129);
    EXPECT_EQ(api.getAutoSnapShotEngineList(list, 0), 0);
    EXPECT_EQ(list.size(), 1u);
    // The good engine in front shows that one bad element stops the whole request; the elements
    // before it are not sent on their own.
    std::vector<SMSnapShotEngineInfo> bad{engine(1, "Acme"), engine(-1, "Bad")};
    const size_t before = sim->requests().size();
    EXPECT_EQ(api.getAutoSnapShotEngineList(bad, 0), 0);
    EXPECT_EQ(api.getErrCode(), 60320);
    EXPECT_EQ(errText(api), "Unable to construct requested data.");
    // A second way to fail before sending, told apart by its text: here memory is missing, while
    // above the data could not be converted.
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.getAutoSnapShotEngineList(list, 0), 0);
    EXPECT_EQ(errText(api), "Unable to allocate memory for requested data.");
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
    EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
    // The count was taken before both failures, so this covers the bad engine and the missing
    // memory together.
    EXPECT_EQ(sim->requests().size(), before);
}

TEST_F(SnapList, RegistrationFillsTheCallersRecord) {
    sim->answer<MM_SMThirdPartyRegistrationResp>(MM_SM_THIRD_PARTY_REGISTRATION_REQ,
                                                 [](MM_SMThirdPartyRegistrationResp& r, kxsim::SimDecoder& d) {
                                                     d.text(&r.vendorName, "Vendor");
                                                     d.text(&r.engineName, "Engine");
                                                     r.value = 12;
                                                 });
    KXMMSnapAPI api(KXMMPlatform::Client);
    _SMThirdPartySnapInfo info;
    ASSERT_EQ(api.registerThirdPartyEngine(5, info), 1);
    EXPECT_EQ(sim->last().as<MM_SMThirdPartyRegistrationReq>().engineId, 5);
    // The answer sets no engine id, so the 5 comes from the argument.
    EXPECT_EQ(info.engineId, 5);
    EXPECT_EQ(info.vendorName, "Vendor");
    EXPECT_EQ(info.engineName, "Engine");
    EXPECT_EQ(info.value, 12);

    _SMThirdPartySnapInfo untouched;
    // A negative id is refused with 103 before the record is touched, which is why the id is still
    // 0.
    EXPECT_EQ(api.registerThirdPartyEngine(-1, untouched), 0);
    EXPECT_EQ(untouched.engineId, 0);
    EXPECT_EQ(api.getErrCode(), 103);

    // Now the reply carries no names. The result is 0 although the error code is 0 as well, and
    // the engine id is filled in already, so neither of those two can stand in for the result.
    sim->answer<MM_SMThirdPartyRegistrationResp>(MM_SM_THIRD_PARTY_REGISTRATION_REQ);
    _SMThirdPartySnapInfo nameless;
    EXPECT_EQ(api.registerThirdPartyEngine(6, nameless), 0);
    EXPECT_EQ(api.getErrCode(), 0);
    EXPECT_EQ(nameless.engineId, 6);
}

TEST_F(SnapList, SnapToSnapRelationsAndDfmJobs) {
    sim->answer<MM_SMGetSnapToSnapResp>(MM_SM_GET_SNAP_TO_SNAP_REQ,
                                        [](MM_SMGetSnapToSnapResp& r, kxsim::SimDecoder& d) {
                                            MM_SMSnapToSnapInfo& e = oneEntry(r.relations, d);
                                            e.sourceSnapId = 4;
                                            d.text(&e.relationName, "mirror");
                                        });
    KXMMSnapAPI api(KXMMPlatform::Client);
    std::vector<SMSnapToSnapInfo> relations(2);
    ASSERT_EQ(api.getSnapToSnapList(relations, 1, 2), 1);
    ASSERT_EQ(relations.size(), 1u);
    EXPECT_EQ(relations[0].m_relationName, "mirror");
    const auto q = sim->last().as<MM_SMGetSnapToSnapReq>();
    // The arguments 1 and 2 of the call do not appear in these fields; both go out as 0.
    EXPECT_EQ(q.field1, 0);
    EXPECT_EQ(q.field2, 0);

    // The inspecting handler below reads the second entry without checking the count, so requests
    // that reach it in this test need at least two jobs.
    std::vector<SMDFMJobInfo> jobs(2);
    jobs[1].m_jobId = 9;
    jobs[1].m_dataSetName = "ds";
    sim->inspect<MM_SMUpdateDFMJobInfoReq>(MM_SM_UPDATE_DFM_JOB_INFO_REQ,
                                           [](const MM_SMUpdateDFMJobInfoReq& q, kxsim::SimRequest& r) {
                                               r.texts["ds"] = q.entries.items[1].dataSetName;
                                           });
    ASSERT_EQ(api.updateDFMJobInfoList(jobs), 1);
    EXPECT_EQ(sim->last().as<MM_SMUpdateDFMJobInfoReq>().entries.count, 2u);
    EXPECT_EQ(sim->last().texts.at("ds"), "ds");
    sim->replyServiceError(17, "refused");
    EXPECT_EQ(api.updateDFMJobInfoList(jobs), 0);
    EXPECT_EQ(api.getErrCode(), 17);
    // The code is the service's own 17, but the text is the API's, not the "refused" that came
    // with the error.
    EXPECT_EQ(errText(api), "Failed to update DFM job Info through VazerUvadavi.");

    // No exchange after the request array could not be had.
    const size_t before = sim->requests().size();
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.updateDFMJobInfoList(jobs), 0);
    // The caller sees the general code for a request that could not be built, as with a failed
    // conversion.
    EXPECT_EQ(api.getErrCode(), 60320);
    EXPECT_EQ(sim->requests().size(), before);
}

TEST_F(SnapList, TheDfmJobUpdateReceivesItsOwnReplyRecord) {
    // The reply carries the header and the reserved tail only (48 bytes), not a list: its text lies at
    // byte 40, where a record with a list in it would not look.
    sim->answer<MM_SMUpdateDFMJobInfoResp>(MM_SM_UPDATE_DFM_JOB_INFO_REQ,
                                           [](MM_SMUpdateDFMJobInfoResp& r, kxsim::SimDecoder& d) {
                                               r.tail.reserved1 = 3;
                                               d.text(&r.tail.text, "reserved");
                                           });
    KXMMSnapAPI api(KXMMPlatform::Client);
    std::vector<SMDFMJobInfo> jobs(1);
    EXPECT_EQ(api.updateDFMJobInfoList(jobs), 1);
    EXPECT_EQ(api.getErrCode(), 0);
    EXPECT_EQ(sim->count(MM_SM_UPDATE_DFM_JOB_INFO_REQ), 1u);
    // The fixture checks that the reply's record had the scripted size and went back once.
}

TEST_F(SnapList, OnTheCentralServerListsSendNothing) {
    onCentralServer();
    KXMMSnapAPI api(KXMMPlatform::CentralServer);
    // Every vector holds one element, so a change made by a call would show in its size.
    std::vector<SMSnapShotEngineInfo> engines{engine(1, "x")};
    std::vector<SMSnapToSnapInfo> relations(1);
    std::vector<SMDataSetMemberInfo> members(1);
    std::vector<ISTestCloneInfo> clones(1);
    std::vector<SMArrayControllerInfo> controllers(1);
    std::string text;
    EXPECT_EQ(api.getSnapShotEngineList(engines, 0), 1);
    // The engine list is cleared even though no request is made, so success here means an empty
    // list.
    EXPECT_TRUE(engines.empty());
    EXPECT_EQ(api.getSnapToSnapList(relations, 0, 0), 1);
    EXPECT_EQ(api.addDataSetMembers(members), 1);
    EXPECT_EQ(api.addTestCloneDetailsReq(clones, 0), 1);
    // This method returns an error code, so 0 is its success, in contrast to the 1 of the calls
    // above. It also leaves the caller's controllers alone.
    EXPECT_EQ(api.getArrayControllerList(0, controllers, text, 0, 0, 0, 0), 0);
    EXPECT_EQ(controllers.size(), 1u);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(SnapList, OnTheCentralServerNoRequestIsBuilt) {
    onCentralServer();
    KXMMSnapAPI api(KXMMPlatform::CentralServer);
    // Whatever the vectors hold: none of them is converted there.
    std::vector<std::shared_ptr<ISSnapOpStat>> unconvertible{nullptr};
    // An empty vector is refused with 103 on a client. On the central server the same call returns
    // 1, so the platform is checked before the argument.
    std::vector<ISVolMountRsrvInfo> noVolumes;
    // Arms a failure as a trap: had one of these calls allocated a request array, it would have
    // failed and raised the event counted below.
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.updateVolumeProgress(unconvertible, 0), 1);
    EXPECT_EQ(api.extendSnapVolumeMountList(noVolumes, 0), 1);
    std::vector<SMDFMJobInfo> jobs(2);
    EXPECT_EQ(api.updateDFMJobInfoList(jobs), 1);
    EXPECT_EQ(api.getErrCode(), 0);
    EXPECT_EQ(KxEventCapture::count(0x20000001), 0);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(SnapList, DataSetMembersAreCopiedBackEvenWhenTheHeaderIsRejected) {
    sim->answer<MM_SMAddDataSetMemberResp>(MM_SM_ADD_DATA_SET_MEMBER_REQ,
                                           [](MM_SMAddDataSetMemberResp& r, kxsim::SimDecoder& d) {
                                               // Three entries are answered for a caller's two.
                                               // Copying back has to stop at the size of the
                                               // caller's vector, or it would write past its end.
                                               MM_SMDataSetMemberInfo* e = d.array(&r.entries.items, 3);
                                               r.entries.count = 3;
                                               e[0].memberId = 100;
                                               e[1].memberId = 101;
                                               e[2].memberId = 102;
                                           });
    KXMMSnapAPI api(KXMMPlatform::Client);
    std::vector<SMDataSetMemberInfo> members(2);
    members[0].m_rec.memberId = 1;
    members[1].m_rec.memberId = 2;
    // The error comes without a text, so the API's own text is what the caller gets.
    sim->replyServiceError(66, nullptr);
    EXPECT_EQ(api.addDataSetMembers(members), 0);
    EXPECT_EQ(api.getErrCode(), 66);
    EXPECT_EQ(errText(api), "Failed to add DFM dataset members through VazerUvadavi.");
    // The ids change from 1 and 2 to 100 and 101 although the call returned 0. After a failure the
    // caller's records no longer hold what was sent.
    EXPECT_EQ(members[0].m_rec.memberId, 100);
    EXPECT_EQ(members[1].m_rec.memberId, 101);
    EXPECT_EQ(sim->last().as<MM_SMAddDataSetMemberReq>().entries.count, 2u);

    // An empty vector is no error here: the request is sent with a count of 0 and the call
    // succeeds.
    std::vector<SMSnapDataSetMemberMapInfo> maps;
    ASSERT_EQ(api.mapSnapDataSetMembers(maps), 1);
    EXPECT_EQ(sim->last().as<MM_SMMapSnapDataSetMemberReq>().entries.count, 0u);
}

TEST_F(SnapList, ActiveSnapshotOperations) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMActiveSnapInfoMsg record;
    // The value 2 is cast in as an operation the call does not accept. The refusal is reported
    // twice, through the API's code 103 and through the status and text of the caller's record.
    EXPECT_EQ(api.activeSnapOperation(5, static_cast<SMActiveSnapReqOpType>(2), record), 0);
    EXPECT_EQ(api.getErrCode(), 103);
    EXPECT_EQ(record.getStatus(), -1);
    EXPECT_EQ(record.getErrString(), "Failed to send SMActiveSnap request due to invalid OpType");
    EXPECT_EQ(record.getOpType(), 0);
    EXPECT_TRUE(sim->requests().empty());

    // This message starts with a request header, so the reply header does not lie at the start of
    // the record. The headerOffset below tells the simulator how far in it is.
    sim->answer<MM_SMActiveSnapInfoMsg>(MM_SM_ACTIVE_SNAP_REQ,
                                        [](MM_SMActiveSnapInfoMsg& r, kxsim::SimDecoder&) {
                                            r.snapId = 44;
                                            r.errCode = 0;
                                        })
        .headerOffset = sizeof(MMSRequestHdr);
    sim->replyServiceError(9, "header only");  // the record's own code decides
    ASSERT_EQ(api.activeSnapOperation(5, SM_ACTIVE_SNAP_SET, record), 1);
    EXPECT_EQ(record.m_snapId, 44);
    const auto q = sim->last().as<MM_SMActiveSnapInfoMsg>();
    EXPECT_EQ(q.jobId, 5);
    // The set operation travels as 3.
    EXPECT_EQ(q.opType, 3);
    EXPECT_EQ(q.reqHdr.magic, MMS2MAGIC);
    EXPECT_TRUE(KxLogCapture::contains("Sending SetSMActiveSnaps request to MM"));

    // Now the record itself reports 12. The API turns that into its general 60327, and the
    // original code can be read from the record only.
    sim->answer<MM_SMActiveSnapInfoMsg>(MM_SM_ACTIVE_SNAP_REQ,
                                        [](MM_SMActiveSnapInfoMsg& r, kxsim::SimDecoder&) { r.errCode = 12; })
        .headerOffset = sizeof(MMSRequestHdr);
    EXPECT_EQ(api.activeSnapOperation(5, SM_ACTIVE_SNAP_DELETE, record), 0);
    EXPECT_EQ(api.getErrCode(), 60327);
    EXPECT_EQ(record.getErrCode(), 12);

    sim->failSend(129);
    EXPECT_EQ(api.activeSnapOperation(5, SM_ACTIVE_SNAP_GET, record), 0);
    // No answer arrived, so the call writes the send error into the record, where it replaces the
    // 12 of the step before.
    EXPECT_EQ(record.getErrCode(), MM_ERR_SEND);
}

TEST_F(SnapList, DetachCopiesTheAnswerBeforeTheVerdict) {
    sim->answer<MM_SMProcessDetachVMDiskResp>(MM_SM_PROCESS_DETACH_VM_DISK_REQ,
                                              [](MM_SMProcessDetachVMDiskResp& r, kxsim::SimDecoder&) {
                                                  r.info.jobId = 77;
                                                  r.info.status = 4;
                                              });
    KXMMSnapAPI api(KXMMPlatform::Client);
    SMAppAwareSnapInfo record;
    // The request must carry 70 and the answer brings 77, so the two checks below can tell the
    // sent record from the returned one.
    record.m_rec.jobId = 70;
    sim->replyServiceError(5, "no");
    EXPECT_EQ(api.processDetachVMDisk(record), 0);
    EXPECT_EQ(api.getErrCode(), 5);
    // The answer is copied although the service reported error 5, so after a failure the record
    // holds the service's values and not the caller's.
    EXPECT_EQ(record.getJobId(), 77);
    EXPECT_EQ(sim->last().as<MM_SMProcessDetachVMDiskReq>().info.jobId, 70);
}

TEST_F(SnapList, ControllersAreAppendedAndFailuresReachTheCallersText) {
    sim->answer<MM_ISGetArrayControllerListResp>(MM_IS_GET_ARRAY_CONTROLLER_LIST_REQ,
                                                 [](MM_ISGetArrayControllerListResp& r, kxsim::SimDecoder& d) {
                                                     MM_ISArrayControllerXdr* c = d.array(&r.controllers.items, 1);
                                                     r.controllers.count = 1;
                                                     d.text(&c->name, "ctrl");
                                                 });
    KXMMSnapAPI api(KXMMPlatform::Client);
    // Starts with one controller. Two afterwards show that the answer is appended and the existing
    // entry kept, unlike in the engine lists.
    std::vector<SMArrayControllerInfo> controllers(1);
    std::string text;
    // The result is an error code, so 0 means success.
    EXPECT_EQ(api.getArrayControllerList(1, controllers, text, 4, 5, 6, 7), 0);
    ASSERT_EQ(controllers.size(), 2u);
    EXPECT_EQ(controllers[1].m_name, "ctrl");
    const auto q = sim->last().as<MM_ISGetArrayControllerListReq>();
    // The arguments are 1, then 4, 5, 6 and 7 after the text. Five different values make an
    // exchange of two fields show up; `first` takes the 1 and `flags` the 6.
    EXPECT_EQ(q.first, 1);
    EXPECT_EQ(q.fifth, 5);
    EXPECT_EQ(q.fourth, 4);
    EXPECT_EQ(q.flags, 6);
    EXPECT_EQ(q.seventh, 7);

    sim->failSend(129);
    // The code is returned directly and the explanation goes into the caller's text, so both can
    // be checked without asking the API for its last error.
    EXPECT_EQ(api.getArrayControllerList(1, controllers, text, 4, 5, 6, 7), MM_ERR_SEND);
    EXPECT_EQ(text,
              "Failed to send request or receive response from VazerUvadavi Service for Get Array Controller list "
              "request.");
    sim->replyServiceError(23, "array busy");
    EXPECT_EQ(api.getArrayControllerList(1, controllers, text, 4, 5, 6, 7), 23);
    EXPECT_EQ(text, "array busy");
    // Still two: neither the failed send nor the service error appended another controller.
    EXPECT_EQ(controllers.size(), 2u);
}

// ---- status lists ----

TEST_F(SnapList, StatusListsJudgeHeaderThenOwnCode) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    std::vector<ISTestCloneInfo> clones(2);
    clones[0].m_cloneJobId = 1;
    clones[1].m_cloneJobId = 2;
    // The header is judged first and the answer's own code after it. With header 11 and own code
    // 30 the result is 11; with a clean header, 30 fails and -4 passes with error code 0.
    const struct {
        const char* name;
        int headerCode;
        bool badMagic;
        int ownCode;
        int result, code;
    } rows[] = {{"good", 0, false, 0, 1, 0},
                {"own negative code", 0, false, -4, 1, 0},
                {"own positive code", 0, false, 30, 0, 30},
                {"header wins", 11, false, 30, 0, 11},
                {"header refused for its magic", 0, true, 0, 0, MM_ERR_WRONG_REPLY}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Captures the row by reference, so the handler may run only within this pass of the loop.
        // It is registered anew for each row.
        sim->answer<MM_ISAddTestCloneDetailsResp>(MM_IS_ADD_TEST_CLONE_DETAILS_REQ,
                                                  [&](MM_ISAddTestCloneDetailsResp& r, kxsim::SimDecoder& d) {
                                                      r.errorCode = row.ownCode;
                                                      d.text(&r.errorText, "own text");
                                                  });
        // A header code of 0 means that the row scripts no service error.
        if (row.headerCode) {
            sim->replyServiceError(row.headerCode, "hdr");
        }
        if (row.badMagic) {
            sim->replyBadMagic();
        }
        EXPECT_EQ(api.addTestCloneDetailsReq(clones, 3), row.result);
        EXPECT_EQ(api.getErrCode(), row.code);
        const auto q = sim->last().as<MM_ISAddTestCloneDetailsReq>();
        // The same vector is sent for every row, so a constant count of two also shows that the
        // call leaves the caller's clones in place, failed or not.
        EXPECT_EQ(q.clones.count, 2u);
        EXPECT_EQ(q.value, 3);
    }
}

TEST_F(SnapList, AFailedConversionSendsNothingAndReleasesEveryElement) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    std::vector<std::shared_ptr<ISSnapOpStat>> stats;
    // The percentage -1 cannot be converted. It stands in the middle, so that one element has been
    // converted before the failure and one still waits behind it.
    for (int percent : {10, -1, 30}) {
        auto s = std::make_shared<ISSnapOpStat>();
        s->m_percent = percent;
        // Gives each element a text, so that there is allocated memory to release when the
        // conversion stops halfway.
        s->m_volumeName = "vol";
        stats.push_back(s);
    }
    EXPECT_EQ(api.updateVolumeProgress(stats, 0), 0);
    EXPECT_EQ(api.getErrCode(), 60320);
    EXPECT_EQ(errText(api), "Unable to construct requested data.");
    EXPECT_TRUE(sim->requests().empty());  // the sanitizer build checks that all three were released

    // The vector shares its elements, so correcting this one makes the same list valid: the call
    // now sends all three.
    stats[1]->m_percent = 20;
    ASSERT_EQ(api.updateVolumeProgress(stats, 6), 1);
    EXPECT_EQ(sim->last().as<MM_ISSnapTrackReq>().stats.count, 3u);
    EXPECT_EQ(sim->last().as<MM_ISSnapTrackReq>().value, 6);
}

TEST_F(SnapList, MountReservationsTakeTheFirstVolumesFields) {
    KXMMSnapAPI api(KXMMPlatform::Client);
    // The job id and expiry interval are taken from the first volume. An empty vector has none, so
    // the call is refused with 103 before anything is sent.
    std::vector<ISVolMountRsrvInfo> volumes;
    EXPECT_EQ(api.extendSnapVolumeMountList(volumes, 1), 0);
    EXPECT_EQ(api.getErrCode(), 103);
    EXPECT_TRUE(sim->requests().empty());

    volumes.resize(2);
    volumes[0].m_mountJobId = 500;
    volumes[0].m_expiryIntervalTime = 3600;
    volumes[0].m_volumeId = 1;
    // A different job id in the second volume; if the call took the last volume's fields, 999
    // would show up in place of 500.
    volumes[1].m_mountJobId = 999;
    volumes[1].m_volumeId = 2;
    ASSERT_EQ(api.extendSnapVolumeMountList(volumes, 4), 1);
    const auto q = sim->last().as<MM_ISExtendMountRsrvReq>();
    EXPECT_EQ(q.mountJobId, 500);
    EXPECT_EQ(q.expiryInterval, 3600);
    EXPECT_EQ(q.flags, 4);
    // Only the shared fields come from the first volume; the list itself carries both.
    EXPECT_EQ(q.volumes.count, 2u);
}

}  // namespace
