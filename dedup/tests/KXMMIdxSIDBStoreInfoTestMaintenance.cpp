// Archive-file validation, table population, the caller-kept exchanges, silo volumes, snapshot
// times, AVC lists, the replay, key cloning, and corruption and repair.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

using Store = KXMMIdxSIDBStoreInfo;

// A gtest fixture, so a test starts with its own Client-platform store, driven against the
// simulated service in sim. A test scripts a reply with answer, which stays in force until another
// answer for that request replaces it, while replyServiceError spoils one exchange and still
// delivers the scripted body. Checks then look at the return value, the caller's data, the
// requests sim recorded and the captured log.
class SIDBMaintenance : public KxTest {
protected:
    // Scripts n entries with ids counting up from 500 and validity alternating 0, 1. For n = 3
    // that gives 500/0, 501/1, 502/0, ids that cannot be mistaken for the small ones the tests
    // send; n = 0 gives an empty list.
    void answerAFList(int n) {
        // n is captured by value because the handler runs when a request is answered, after this
        // helper has returned.
        sim->answer<MMValidateAFListResp>(MM_VALIDATE_AF_LIST_REQ, [n](MMValidateAFListResp& r, kxsim::SimDecoder& d) {
            MMAFDetails* e = d.array(&r.archFiles.items, static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                e[i].archFileId = 500 + i;
                e[i].validity = i % 2;
            }
            r.archFiles.count = static_cast<uint32_t>(n);
        });
    }

    Store store{KXMMPlatform::Client};
};

// Two files go out and three come back, so the final size shows that the reply replaces the list
// instead of being merged into it by id.
TEST_F(SIDBMaintenance, ArchiveFileValidityReplacesTheCallersListOnSuccessOnly) {
    std::vector<int32_t> sentIds;
    // Copies the ids while the request is being handled, so the comparison after the call does not
    // rely on the request's array still existing. Clearing first keeps only the latest request's
    // ids.
    sim->inspect<MMValidateAFListReq>(MM_VALIDATE_AF_LIST_REQ, [&](const MMValidateAFListReq& q, kxsim::SimRequest&) {
        sentIds.clear();
        for (uint32_t i = 0; i < q.archFiles.count; ++i) {
            sentIds.push_back(q.archFiles.items[i].archFileId);
        }
    });
    answerAFList(3);
    std::vector<AFValidInfo> files = {{7, 9}, {8, 9}};
    // getAFStatus is overloaded, so its bare address would be ambiguous; of<...> picks the
    // overload by its signature.
    kxclaims::CallUnderWords asWorded(
        kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&, int, int)>(&KXMMIdxSIDBStoreInfo::getAFStatus)>,
        store, sim.get());
    ASSERT_EQ(asWorded([&] {
                  return kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&, int, int)>(
                      &KXMMIdxSIDBStoreInfo::getAFStatus)>(store, 4, files, 6, 1);
              }),
              0);
    EXPECT_EQ(sentIds, (std::vector<int32_t>{7, 8}));
    const auto q = sim->last().as<MMValidateAFListReq>();
    EXPECT_EQ(q.storeId, 4);
    EXPECT_EQ(q.numArchFiles, 2);
    EXPECT_EQ(q.subStoreId, 6);
    EXPECT_EQ(q.phaseNumber, 1);
    ASSERT_EQ(files.size(), 3u);
    // 502 is 500 + 2, the third scripted entry. Entry 1 has validity 1 % 2 = 1 in place of the 9
    // the caller put there.
    EXPECT_EQ(files[2].archFileId, 502);
    EXPECT_EQ(files[1].validity, 1);
    EXPECT_TRUE(KxLogCapture::contains("Get AFList for StoreId[4] SubStoreId[6] PhaseNum[1] numAFs[2]"));

    // An empty list still asks; the two-argument form sends no substore or phase.
    files.clear();
    ASSERT_EQ(kxclaims::op<kxclaims::of<int(int, std::vector<AFValidInfo>&)>(&KXMMIdxSIDBStoreInfo::getAFStatus)>(
                  store, 0, files),
              0);
    // The three-entry script is still in force, so an empty list comes back filled.
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(sim->last().as<MMValidateAFListReq>().subStoreId, 0);
    EXPECT_EQ(sim->last().as<MMValidateAFListReq>().archFiles.count, 0u);

    // A service error leaves the list as it was.
    files = {{1, 1}};
    // The scripted three entries would still arrive with this error, so a size of 1 shows they
    // were not taken over.
    sim->replyServiceError(12, "no store");
    EXPECT_EQ(store.getAFStatus(4, files), -1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].archFileId, 1);
    EXPECT_TRUE(KxLogCapture::contains("Unable to get AFInfoList for SIDBStoreId [4] from MM. RetCode [-1]"));
    // A failed exchange has its own line.
    KxLogCapture::clear();
    // The log was cleared just before this, because the previous call wrote the "Unable to get"
    // line and the negative check below would otherwise find it.
    sim->failSend(129);
    EXPECT_EQ(store.getAFStatus(4, files), -1);
    EXPECT_TRUE(KxLogCapture::contains("Could not send request to get AFInfoList for SIDBStoreId [4]. RetCode [-1]"));
    EXPECT_FALSE(KxLogCapture::contains("Unable to get AFInfoList for SIDBStoreId [4] from MM. RetCode [-1]"));
}

// A refused call must return -1 and leave no request behind. Substore 0 is refused only in
// combination with a phase such as 1, as the accepted call with phase 0 shows.
TEST_F(SIDBMaintenance, InvalidIdsAreRefusedBeforeAnythingIsSent) {
    std::vector<AFValidInfo> files;
    EXPECT_EQ(store.getAFStatus(-1, files), -1);
    EXPECT_TRUE(KxLogCapture::contains("Invalid SIDBStoreId [-1] specified."));
    EXPECT_EQ(store.getAFStatus(1, files, 0, 1), -1);
    EXPECT_TRUE(KxLogCapture::contains("Invalid SubStoreId[0] specified for phase[1]"));
    MMGetStoreVolsReq vols{};
    vols.storeId = -1;
    MMGetStoreVolsResp volsReply{};
    EXPECT_EQ(store.getVolListForStore(vols, volsReply), -1);
    std::vector<MMAVCInfo> avc;
    EXPECT_EQ(store.getAVCListForSICopy(-1, avc), -1);
    EXPECT_TRUE(KxLogCapture::contains("Invalid CopyId [-1] specified."));
    // Has to come before the accepted calls below, which do send. It covers the four refusals
    // above together.
    EXPECT_TRUE(sim->requests().empty());
    // Phase 0 needs no substore; store and copy id 0 are accepted.
    answerAFList(0);
    EXPECT_EQ(store.getAFStatus(0, files, 0, 0), 0);
    // No reply is scripted for this request, and the simulator's default one counts as success.
    EXPECT_EQ(store.getAVCListForSICopy(0, avc), 0);
    // Exactly the two accepted calls, since the refused ones added nothing.
    EXPECT_EQ(sim->requests().size(), 2u);
}

// A path that is too long is cut to 1023 characters and still sent, with the call returning 0;
// only a null path is refused.
TEST_F(SIDBMaintenance, TablePopulationIsSentWithABoundedPath) {
    std::string sentPath;
    sim->inspect<MMPopulateArchfilesizeTable>(
        MM_POPULATE_ARCHFILESIZE_TABLE,
        [&](const MMPopulateArchfilesizeTable& q, kxsim::SimRequest&) { sentPath = q.path; });
    // 1023 is the longest length that goes through whole, and 1500 must lose its last 477
    // characters. substr(0, 1023) gives the expected text for both, as it leaves the shorter path
    // unchanged.
    for (size_t length : {size_t{1023}, size_t{1500}}) {
        SCOPED_TRACE(length);
        const std::string path(length, 'q');
        kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMIdxSIDBStoreInfo::launchArchFileTablePopulate>, store,
                                          sim.get());
        ASSERT_EQ(asWorded([&] {
                      return kxclaims::op<&KXMMIdxSIDBStoreInfo::launchArchFileTablePopulate>(store, 1, 2, 3, 4,
                                                                                              path.c_str());
                  }),
                  0);
        EXPECT_EQ(sentPath, path.substr(0, 1023));
        const auto r = sim->last().as<MMPopulateArchfilesizeTable>();
        // The caller passes no tag or result, so the store fills in this head itself: tag "Test",
        // success 1 and no error.
        EXPECT_STREQ(r.head.requestTag, "Test");
        EXPECT_EQ(r.head.success, 1);
        EXPECT_EQ(r.head.errorCode, 0);
        EXPECT_EQ(r.head.errorText, nullptr);
        EXPECT_EQ(r.value1, 1);
        EXPECT_EQ(r.value4, 4);
    }
    EXPECT_EQ(kxclaims::op<&KXMMIdxSIDBStoreInfo::launchArchFileTablePopulate>(store, 1, 2, 3, 4, nullptr), -1);
    // One request per path length; the null path added none.
    EXPECT_EQ(sim->requests().size(), 2u);
}

// These calls leave the received reply with the caller, who must pass it to the matching free
// method. sim->outstanding() counts replies received but not yet handed back, so it rises after a
// call and falls after the free.
TEST_F(SIDBMaintenance, CallerKeptRepliesStayReceivedUntilHandedBack) {
    sim->answer<MMGetStoreVolsResp>(MM_GET_STORE_VOLS_REQ, [](MMGetStoreVolsResp& r, kxsim::SimDecoder& d) {
        r.body[0] = 4;
        // The pointer is dropped on purpose: the text is not reachable from the reply's fields, so
        // only handing the reply back can release it.
        char* held = nullptr;
        d.text(&held, "decoded");  // something the decoder allocated for this reply
    });
    MMGetStoreVolsReq req{};
    req.storeId = 3;
    req.body[1] = 9;
    MMGetStoreVolsResp reply{};
    kxclaims::CallUnderWords volumes(kxclaims::op<&KXMMIdxSIDBStoreInfo::getVolListForStore>, store, sim.get());
    ASSERT_EQ(volumes([&] { return kxclaims::op<&KXMMIdxSIDBStoreInfo::getVolListForStore>(store, req, reply); }), 0);
    EXPECT_EQ(reply.body[0], 4);
    // The caller's own request is stamped, not just a copy of it, so req is changed by the call.
    EXPECT_EQ(req.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(sim->last().as<MMGetStoreVolsReq>().body[1], 9);
    EXPECT_EQ(sim->outstanding(), 1);
    store.freeGetVolListForStoreResponse(reply);
    EXPECT_EQ(sim->outstanding(), 0);

    // A header failure leaves the reply with the caller as well.
    MMValidateChunkListReq chunks{};
    MMValidateChunkListResp chunksReply{};
    sim->answer<MMValidateChunkListResp>(MM_VALIDATE_CHUNK_LIST_REQ);
    // The reply is received although it reports error 8. The call returns -1, yet one reply is
    // outstanding, so a caller that skips the free on failure would leak it.
    sim->replyServiceError(8, "no chunks");
    EXPECT_EQ(store.getChunkStatus(chunks, chunksReply), -1);
    EXPECT_TRUE(KxLogCapture::contains("Unable to get ChunkStatus for SIDBStoreId [0] from MM. RetCode [-1]"));
    EXPECT_EQ(sim->outstanding(), 1);
    store.freeGetChunkStatusResponse(chunksReply);

    // Reading and updating DDB information exchange alike; each reply is the caller's to hand back.
    MMSIDBSubStoreUpdateReq update{};
    // Two separate records, because both replies are held at the same time and are handed back one
    // by one.
    MMSIDBSubStoreUpdateResp updated{}, read{};
    sim->answer<MMSIDBSubStoreUpdateResp>(MM_SIDB_SUBSTORE_UPDATE_REQ);
    kxclaims::CallUnderWords updating(kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBInfo>, store, sim.get());
    ASSERT_EQ(updating([&] { return kxclaims::op<&KXMMIdxSIDBStoreInfo::updateDDBInfo>(store, update, updated); }), 0);
    kxclaims::CallUnderWords reading(kxclaims::op<&KXMMIdxSIDBStoreInfo::getDDBInfo>, store, sim.get());
    ASSERT_EQ(reading([&] { return kxclaims::op<&KXMMIdxSIDBStoreInfo::getDDBInfo>(store, update, read); }), 0);
    // getDDBInfo sends the same request type as updateDDBInfo, which is why the count is 2 and why
    // the reply it reads is also handed back through freeUpdateDDBInfoResponse.
    EXPECT_EQ(sim->count(MM_SIDB_SUBSTORE_UPDATE_REQ), 2u);
    EXPECT_EQ(sim->outstanding(), 2);
    store.freeUpdateDDBInfoResponse(updated);
    store.freeUpdateDDBInfoResponse(read);
}

// On this platform the calls fail without sending anything, and the free methods must accept a
// reply that was never received.
TEST_F(SIDBMaintenance, CallerKeptExchangesOnTheCentralServerDoNothing) {
    onCentralServer();
    Store central(KXMMPlatform::CentralServer);
    MMGetStoreVolsReq req{};
    MMGetStoreVolsResp reply{};
    // A non-zero starting value, so the 0 expected after the call proves that the reply is cleared
    // even though no exchange took place.
    reply.body[0] = 1;
    EXPECT_EQ(central.getVolListForStore(req, reply), -1);
    EXPECT_EQ(reply.body[0], 0);
    EXPECT_EQ(req.hdr.magic, 0u);  // not stamped
    EXPECT_TRUE(KxLogCapture::contains("Could not send request to get VolInfoList for SIDBStoreId [0]. RetCode [-1]"));
    MMSIDBSubStoreUpdateReq update{};
    MMSIDBSubStoreUpdateResp updateReply{};
    EXPECT_EQ(central.updateDDBInfo(update, updateReply), -1);
    EXPECT_EQ(update.hdr.magic, MMS2MAGIC);  // stamped all the same
    central.freeGetVolListForStoreResponse(reply);
    central.freeUpdateDDBInfoResponse(updateReply);
    EXPECT_TRUE(sim->requests().empty());
    // Both free calls above ran, but with nothing received there was nothing to release.
    EXPECT_EQ(sim->releases(), 0);
}

// These calls copy chosen fields into the caller's record and hand the reply itself back. Copied
// text and arrays then belong to the caller, who releases them with delete[].
TEST_F(SIDBMaintenance, SiloRequestsHandBackOnlyWhatTheirCallerReceives) {
    sim->answer<MMRecallSiloVolResp>(MM_RECALL_SILO_VOL_REQ, [](MMRecallSiloVolResp& r, kxsim::SimDecoder&) {
        // 1ll << 40 does not fit in 32 bits, so it would not survive if the value were narrowed on
        // the way to the caller.
        r.value1 = 1ll << 40;
        r.value2 = 5;
    });
    MMRecallSiloVolReq recall{};
    recall.body[0] = 7;
    MMRecallSiloVolResp recalled{};
    // A marker: the reply carries 5 in value2, and finding 99 afterwards shows that this field is
    // not passed on, while value1 and the header's error code are, even on failure.
    recalled.value2 = 99;
    sim->replyServiceError(21, "recall failed");
    EXPECT_EQ(store.recallSiloVolReq(recall, recalled), -1);
    EXPECT_EQ(recalled.value1, 1ll << 40);
    EXPECT_EQ(recalled.hdr.errorCode, 21);
    EXPECT_EQ(recalled.value2, 99);
    EXPECT_EQ(sim->last().as<MMRecallSiloVolReq>().body[0], 7);
    // The sequence number is written into the caller's request and matches the one that was sent.
    EXPECT_EQ(recall.hdr.sequenceNumber, sim->last().header().sequenceNumber);

    sim->answer<MMGetSiloVolInfoResp>(MM_GET_SILO_VOL_INFO_REQ, [](MMGetSiloVolInfoResp& r, kxsim::SimDecoder& d) {
        r.ints1[0] = 3;
        d.text(&r.text, "silo text");
    });
    MMGetSiloVolInfoReq infoReq{};
    MMGetSiloVolInfoResp info{};
    sim->replyServiceError(22, "partial");
    EXPECT_EQ(store.getSiloVolInfoReq(infoReq, info), -1);
    EXPECT_EQ(info.ints1[0], 3);
    ASSERT_NE(info.text, nullptr);
    EXPECT_STREQ(info.text, "silo text");
    EXPECT_EQ(info.hdr.errorCode, 22);
    // The error code is copied but the text pointer is cleared, since it would otherwise point
    // into a reply that has been handed back.
    EXPECT_EQ(info.hdr.errorText, nullptr);  // the reply's text went with the reply
    delete[] info.text;
    sim->answer<MMGetSiloVolInfoResp>(MM_GET_SILO_VOL_INFO_REQ);
    // info.text still holds the pointer freed above. The null expected next shows that the call
    // overwrites it, so a reply without text does not leave a stale pointer behind.
    ASSERT_EQ(store.getSiloVolInfoReq(infoReq, info), 0);
    EXPECT_EQ(info.text, nullptr);

    sim->answer<MMGetMigratedSiloVolumesResp>(MM_GET_MIGRATED_SILO_VOLUMES_REQ,
                                              [](MMGetMigratedSiloVolumesResp& r, kxsim::SimDecoder& d) {
                                                  MMCopyVolumeID_t* v = d.array(&r.volumes.items, 2);
                                                  v[1] = {4, 5};
                                                  r.volumes.count = 2;
                                                  r.value1 = 8;
                                              });
    MMGetMigratedSiloVolumesReq migratedReq{};
    MMGetMigratedSiloVolumesResp migrated{};
    ASSERT_EQ(store.getMigratedSiloVolumesReq(migratedReq, migrated), 0);
    ASSERT_EQ(migrated.volumes.count, 2u);
    EXPECT_EQ(migrated.volumes.items[1].volumeId, 5);
    // The reply had 8 here; only the volume list reaches the caller.
    EXPECT_EQ(migrated.value1, 0);
    delete[] migrated.volumes.items;
    // No volumes: the caller's record stays as it was.
    sim->answer<MMGetMigratedSiloVolumesResp>(MM_GET_MIGRATED_SILO_VOLUMES_REQ);
    // The array was just deleted, so the list is emptied by hand before the record is used again;
    // the call below will not touch it when there are no volumes.
    migrated.volumes = {0, nullptr};
    migrated.value1 = 77;
    ASSERT_EQ(store.getMigratedSiloVolumesReq(migratedReq, migrated), 0);
    EXPECT_EQ(migrated.value1, 77);
    EXPECT_EQ(migrated.volumes.items, nullptr);
}

// The second count is passed on only when the first is non-zero: a reply of 3 and 4 gives 3 and 4,
// but 0 and 4 gives 0 and 0.
TEST_F(SIDBMaintenance, SiloStatusCountsAreGivenOnlyWithAFirstCount) {
    KXMASILODiskCleanupEntry entries[2] = {};
    KXMASILODiskCleanupList list{2, entries};
    struct Row {
        int32_t first, second;
        unsigned int gotFirst, gotSecond;
    };
    for (const Row& row : {Row{3, 4, 3, 4}, Row{0, 4, 0, 0}}) {
        SCOPED_TRACE(row.first);
        sim->answer<MMSetSILOVolumeStatusResp>(MM_SET_SILO_VOLUME_STATUS_REQ,
                                               [row](MMSetSILOVolumeStatusResp& r, kxsim::SimDecoder&) {
                                                   r.firstCount = row.first;
                                                   r.secondCount = row.second;
                                               });
        // Both start at 9, so the zeros expected in the second row must have been written by the
        // call.
        unsigned int first = 9, second = 9;
        ASSERT_EQ(store.SetSILOVolumeStatusRequest(&list, first, second), 0);
        EXPECT_EQ(first, row.gotFirst);
        EXPECT_EQ(second, row.gotSecond);
        const auto q = sim->last().as<MMSetSILOVolumeStatusReq>();
        EXPECT_EQ(q.list.count, 2u);
        // Compares pointers: the request refers to the caller's own array and not to a copy, so
        // that array must stay alive and unchanged during the call.
        EXPECT_EQ(q.list.entries, entries);
    }
    unsigned int first = 9, second = 9;
    EXPECT_EQ(store.SetSILOVolumeStatusRequest(nullptr, first, second), -1);
    // The count is set to zero even when a null list is refused, so the caller never sees its old
    // 9.
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(store.SiloDiskCleanupResp("TAG", nullptr, true, 0, nullptr), -1);
    EXPECT_EQ(store.SiloDiskCleanupResp(nullptr, &list, true, 0, nullptr), -1);
    // Only the two rows above sent anything; the null list and null tag calls were refused first.
    EXPECT_EQ(sim->requests().size(), 2u);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMIdxSIDBStoreInfo::SiloDiskCleanupResp>, store, sim.get());
    ASSERT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::SiloDiskCleanupResp>(store, "TAG", &list, true, 0,
                                                                                  nullptr);
              }),
              0);
    const auto r = sim->last().as<MMSILODiskCleanupResp>();
    EXPECT_EQ(sim->last().type, MM_SILO_DISK_CLEANUP_RESP);
    EXPECT_STREQ(r.head.requestTag, "TAG");
    EXPECT_EQ(r.list.count, 2u);
}

TEST_F(SIDBMaintenance, SnapshotTimesKeysAndAVCLists) {
    sim->answer<MMGetSIDBLastSnapTimeResp>(
        MM_GET_SIDB_LAST_SNAP_TIME_REQ,
        [](MMGetSIDBLastSnapTimeResp& r, kxsim::SimDecoder&) { r.lastSnapTime = 1700; });
    int when = 0;
    sim->replyServiceError(3, "old");
    // The call fails on the service error but still writes the time from the reply, so a caller
    // must go by the return value and not by a changed output.
    EXPECT_EQ(store.getSIDBLastSnapTime(4, 5, when), -1);
    EXPECT_EQ(when, 1700);
    EXPECT_EQ(sim->last().as<MMGetSIDBLastSnapTimeReq>().values[1], 5);
    ASSERT_EQ(store.setSIDBLastSnapTime(1, 2, 3), 0);
    EXPECT_EQ(sim->last().type, MM_SET_SIDB_LAST_SNAP_TIME_REQ);
    EXPECT_EQ(sim->last().as<MMSetSIDBLastSnapTimeReq>().values[2], 3);
    // 0xFFFFFFFE is too large for a signed 32-bit int. The check casts the sent value back to
    // unsigned to show that its bits arrived unchanged.
    ASSERT_EQ(store.cloneSIDBKey(1, 2, 0xFFFFFFFEu), 0);
    EXPECT_EQ(sim->last().type, MM_CLONE_SIDB_KEY_REQ);
    EXPECT_EQ(static_cast<uint32_t>(sim->last().as<MMCloneSIDBKeyReq>().values[2]), 0xFFFFFFFEu);

    sim->answer<MMGetAVCInfoListResp>(MM_GET_AVC_INFO_LIST_REQ, [](MMGetAVCInfoListResp& r, kxsim::SimDecoder& d) {
        MMAVCInfo* e = d.array(&r.entries.items, 3);
        for (int i = 0; i < 3; ++i) {
            e[i].long2 = 10 + i;
        }
        r.entries.count = 3;
    });
    // Starts with one entry to show that this list is appended to, unlike the one in getAFStatus:
    // 1 + 3 = 4, and index 3 holds the last scripted entry, 10 + 2 = 12.
    std::vector<MMAVCInfo> avc(1);
    ASSERT_EQ(store.getAVCListForSICopy(6, avc), 0);
    ASSERT_EQ(avc.size(), 4u);
    EXPECT_EQ(avc[3].long2, 12);
    EXPECT_EQ(sim->last().as<MMGetAVCInfoListReq>().copyId, 6);
    sim->replyServiceError(2, "no copy");
    EXPECT_EQ(store.getAVCListForSICopy(6, avc), -1);
    // A failed call adds nothing and removes nothing.
    EXPECT_EQ(avc.size(), 4u);
    EXPECT_TRUE(KxLogCapture::contains("Unable to get AVC List for copyId [6] from MM. RetCode [-1]"));
    sim->failSend(129);
    EXPECT_EQ(store.getAVCListForSICopy(6, avc), -1);
    EXPECT_TRUE(KxLogCapture::contains("Could not send request to get AVC List for copyId [6]. RetCode [-1]"));

    onCentralServer();
    Store central(KXMMPlatform::CentralServer);
    const size_t sent = sim->requests().size();
    // On the central server this call reports success without asking, leaving the list as it was.
    // A return of 0 there does not mean that a list was fetched.
    EXPECT_EQ(central.getAVCListForSICopy(6, avc), 0);
    EXPECT_EQ(avc.size(), 4u);
    // Compared with the count taken before the call, because the client store has already sent
    // requests in this test.
    EXPECT_EQ(sim->requests().size(), sent);
}

// A reply that arrives with a service error is still copied, text included, whereas a failed
// receive must leave the caller's record alone.
TEST_F(SIDBMaintenance, ReplayCopiesAReceivedReplyWithItsOwnText) {
    sim->answer<MMSIDBReplayPrunedDeletedAFResp>(MM_SIDB_REPLAY_PRUNED_DELETED_AF_REQ,
                                                 [](MMSIDBReplayPrunedDeletedAFResp& r, kxsim::SimDecoder& d) {
                                                     r.values1[0] = 4;
                                                     d.text(&r.text, "replayed");
                                                 });
    MMSIDBReplayPrunedDeletedAFReq req{};
    MMSIDBReplayPrunedDeletedAFResp reply{};
    sim->replyServiceError(6, "partly");
    EXPECT_EQ(store.replayPrunedDeletedAF(req, reply), -1);
    EXPECT_EQ(reply.values1[0], 4);
    ASSERT_NE(reply.text, nullptr);
    EXPECT_STREQ(reply.text, "replayed");
    // The error text is not left in the copied header; it is read from the store's last error, as
    // below.
    EXPECT_EQ(reply.hdr.errorText, nullptr);
    std::string text;
    EXPECT_EQ(lastError(store, &text), 6);
    EXPECT_EQ(text, "partly");
    delete[] reply.text;

    // A failed exchange copies nothing.
    reply = MMSIDBReplayPrunedDeletedAFResp{};
    reply.values1[1] = 8;
    sim->failReceive(129);
    EXPECT_EQ(store.replayPrunedDeletedAF(req, reply), -1);
    EXPECT_EQ(reply.values1[1], 8);
    EXPECT_EQ(reply.text, nullptr);
}

// Two calls that both fail on a non-zero status but differ in what they record: deletion ignores
// the reply header's error, clearing keeps it as the store's last error.
TEST_F(SIDBMaintenance, CorruptFileDeletionOrdersItsValuesAndHonoursTheStatus) {
    sim->answer<MMDeleteCorruptDDBStoreFilesResp>(MM_DELETE_CORRUPT_DDB_STORE_FILES_REQ);
    ASSERT_EQ(store.deleteCorruptDDBStoreFiles(1, 2, 3, 4, 5), 0);
    const auto q = sim->last().as<MMDeleteCorruptDDBStoreFilesReq>();
    // The third and fourth arguments change places in the request, so 1, 2, 3, 4, 5 travels as 1,
    // 2, 4, 3, 5. Passing distinct numbers is what makes the swap visible.
    EXPECT_EQ(std::vector<int32_t>(q.values, q.values + 5), (std::vector<int32_t>{1, 2, 4, 3, 5}));
    // A non-zero status fails without taking the reply's error.
    sim->answer<MMDeleteCorruptDDBStoreFilesResp>(
        MM_DELETE_CORRUPT_DDB_STORE_FILES_REQ,
        [](MMDeleteCorruptDDBStoreFilesResp& r, kxsim::SimDecoder&) { r.status = 2; });
    // Sets a known value of 0, so that an error 44 taken from the reply would show up in the last
    // error.
    store.setLastError(0, "");
    sim->replyServiceError(44, "ignored");
    EXPECT_EQ(store.deleteCorruptDDBStoreFiles(1, 2, 3, 4, 5), -1);
    EXPECT_EQ(lastError(store), 0);

    // Clearing: the status decides, the header check still records the service's error.
    sim->answer<MMClearArchFilesToRecopyResp>(
        MM_CLEAR_ARCH_FILES_TO_RECOPY_REQ, [](MMClearArchFilesToRecopyResp& r, kxsim::SimDecoder&) { r.status = 1; });
    // No service error is set here, so the status of 1 alone makes the call fail.
    EXPECT_EQ(store.clearAFsToRecopyInfoForCopy(7, 8), -1);
    EXPECT_EQ(sim->last().as<MMClearArchFilesToRecopyReq>().values[1], 8);
    sim->replyServiceError(45, "clear failed");
    EXPECT_EQ(store.clearAFsToRecopyInfoForCopy(7, 8), -1);
    EXPECT_EQ(lastError(store), 45);
    sim->answer<MMClearArchFilesToRecopyResp>(MM_CLEAR_ARCH_FILES_TO_RECOPY_REQ);
    EXPECT_EQ(store.clearAFsToRecopyInfoForCopy(7, 8), 0);

    char tag[] = "DEL";
    kxclaims::CallUnderWords reply(kxclaims::op<&KXMMIdxSIDBStoreInfo::deleteCorruptedDDBStoreFilesKXMAResp>, store,
                                   sim.get());
    ASSERT_EQ(reply([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::deleteCorruptedDDBStoreFilesKXMAResp>(store, tag, 1, 2, 3,
                                                                                                   4, true, 0, nullptr);
              }),
              0);
    const auto r = sim->last().as<MMKXMADeleteCorruptedDDBStoreFileResp>();
    // In this message the four values keep the order of the arguments, unlike in the deletion
    // request above.
    EXPECT_EQ(std::vector<int32_t>(r.values, r.values + 4), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(kxclaims::op<&KXMMIdxSIDBStoreInfo::deleteCorruptedDDBStoreFilesKXMAResp>(store, nullptr, 1, 2, 3, 4,
                                                                                        true, 0, nullptr),
              -1);
}

TEST_F(SIDBMaintenance, BadChunksAndArchiveFilesToRecopy) {
    std::vector<int64_t> sent;
    // The entries are copied out during the request, as the later checks read only its count and
    // value.
    sim->inspect<MMCreateBadChunkInfoReq>(MM_CREATE_BAD_CHUNK_INFO_REQ,
                                          [&](const MMCreateBadChunkInfoReq& q, kxsim::SimRequest&) {
                                              sent.clear();
                                              for (uint32_t i = 0; i < q.chunks.count; ++i) {
                                                  sent.push_back(q.chunks.items[i].long2);
                                              }
                                          });
    std::vector<MMBadChunkInfo> chunks(2);
    chunks[1].long2 = 6;
    ASSERT_EQ(store.createBadChunkInfoList(chunks), 0);
    // Entry 0 was never set and is zero because the vector value-initialises its elements.
    EXPECT_EQ(sent, (std::vector<int64_t>{0, 6}));
    EXPECT_EQ(sim->last().as<MMCreateBadChunkInfoReq>().value, 0);
    // Checks the receive timeout used for this exchange.
    EXPECT_EQ(sim->receiveTimeouts().back(), 300);
    chunks.clear();
    // An empty list is still sent. The optional second argument travels as value, which was 0 when
    // left out above.
    ASSERT_EQ(store.createBadChunkInfoList(chunks, 5), 0);
    EXPECT_EQ(sim->last().as<MMCreateBadChunkInfoReq>().chunks.count, 0u);
    EXPECT_EQ(sim->last().as<MMCreateBadChunkInfoReq>().value, 5);
    chunks.resize(1);
    // Makes the array allocation for the request fail. The call must then stop with
    // MM_ERR_NO_MEMORY before sending, so the request count stays at 2.
    kxsim::failArrayAllocation();
    EXPECT_EQ(store.createBadChunkInfoList(chunks), -1);
    EXPECT_EQ(lastError(store), MM_ERR_NO_MEMORY);
    EXPECT_EQ(sim->requests().size(), 2u);

    sim->answer<MMGetBadChunkInfoResp>(
        MM_GET_BAD_CHUNK_INFO_V2_REQ,
        [](MMGetBadChunkInfoResp& r, kxsim::SimDecoder& d) {
            MMBadChunkInfo* e = d.array(&r.chunks.items, 1);
            e[0].long1 = 9;
            r.chunks.count = 1;
        },
        MM_GET_BAD_CHUNK_INFO_RESP);
    // Entries that arrive with a service error are still appended here although the call returns
    // -1: the one already in chunks plus one received makes 2. getAVCListForSICopy, by contrast,
    // adds nothing on such an error.
    sim->replyServiceError(5, "partial");
    kxclaims::CallUnderWords badChunks(kxclaims::op<&KXMMIdxSIDBStoreInfo::getBadChunkInfoListForStore>, store,
                                       sim.get());
    EXPECT_EQ(badChunks([&] {
                  return kxclaims::op<&KXMMIdxSIDBStoreInfo::getBadChunkInfoListForStore>(store, 1, 2, 1ull << 40, 4,
                                                                                          chunks);
              }),
              -1);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[1].long1, 9);
    const auto q = sim->last().as<MMGetBadChunkInfoV2Req>();
    // Needs more than 32 bits, so it shows that the third value is sent at full width.
    EXPECT_EQ(q.value3, 1ull << 40);
    EXPECT_EQ(q.value4, 4);

    sim->answer<MMGetArchFilesToRecopyResp>(MM_GET_ARCH_FILES_TO_RECOPY_REQ,
                                            [](MMGetArchFilesToRecopyResp& r, kxsim::SimDecoder&) { r.value = 12; });
    std::vector<MMAFToRecopy> files;
    int value = 0;
    ASSERT_EQ(store.getAFsToRecopyForCopy(3, files, value), 0);
    EXPECT_TRUE(files.empty());
    // The value is handed over even though the reply lists no files.
    EXPECT_EQ(value, 12);
    EXPECT_EQ(sim->last().as<MMGetArchFilesToRecopyReq>().copyId, 3);
}

}  // namespace
