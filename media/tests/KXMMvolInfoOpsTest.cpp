// The volume operations that act at the service directly: status marks, file markers, last restore and
// backup stamps, CClip, data metrics, volume sizes, cache mount paths and the two one-way notices.

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "media/KXMMvolInfo.h"
#include "media/MMDataMetricsRecords.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

class VolOps : public KxTest {
protected:
    // A one-way notice of the volume class, received as the record its own message carries: stamped, a copy
    // of the text (or null), the low 32 bits of the value and the third argument, sent under the lock as
    // the operation's words say; a failed send is -1 with the send's error.
    template <class Rec, class Named, class Send>
    void expectNotice(const Named& named, MMMessage<Rec> type, Send call) {
        const kxclaims::Called<int(KXMMvolInfo&, char*)> send(named, call);
        const kxclaims::Label& operation = send;
        sim->inspect<Rec>(type,
                          [](const Rec& q, kxsim::SimRequest& r) { r.texts["text"] = q.text ? q.text : "<null>"; });
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        char text[] = "/mnt/path/file";
        kxclaims::CallUnderWords asWorded(operation, vol, sim.get());
        ASSERT_EQ(asWorded([&] { return send(vol, text); }), 0);
        ASSERT_EQ(sim->last().type, type.type);
        const auto q = sim->last().as<Rec>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_NE(q.text, text);  // a copy, not the caller's buffer
        EXPECT_EQ(sim->last().texts.at("text"), "/mnt/path/file");
        EXPECT_EQ(q.value, 9u);
        EXPECT_EQ(q.third, -3);

        ASSERT_EQ(send(vol, nullptr), 0);
        EXPECT_EQ(sim->last().texts.at("text"), "<null>");

        sim->failSend(129);
        EXPECT_EQ(send(vol, text), -1);
        EXPECT_EQ(lastError(vol), MM_ERR_SEND);
    }
};

// ---- status marks ----

TEST_F(VolOps, StatusMarksSendTheirStatusBesideAttributeAndValue) {
    struct Case {
        kxclaims::Called<int(KXMMvolInfo&)> name;
        uint32_t status;
        int32_t attribute;
        int64_t value;
    };
    const std::vector<Case> cases = {
        {{kxclaims::op<&KXMMvolInfo::markFull>, [](KXMMvolInfo& v, auto op) { return op(v, 5, 6); }}, 2, 5, 6},
        {{kxclaims::op<&KXMMvolInfo::markReadOnly>, [](KXMMvolInfo& v, auto op) { return op(v); }}, 3, 0, 0},
        {{kxclaims::op<&KXMMvolInfo::markBad>, [](KXMMvolInfo& v, auto op) { return op(v); }}, 4, 0, 0},
        {{kxclaims::op<&KXMMvolInfo::markAppendAble>, [](KXMMvolInfo& v, auto op) { return op(v); }}, 7, 0, 0},
        {{kxclaims::op<&KXMMvolInfo::setVolAttributes>, [](KXMMvolInfo& v, auto op) { return op(v, 9, 1LL << 40); }},
         0,
         9,
         1LL << 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        kxclaims::CallUnderWords asWorded(c.name, vol, sim.get());
        ASSERT_EQ(asWorded([&] { return c.name(vol); }), 0);
        ASSERT_EQ(sim->last().type, MM_SET_VOL_ATTRIBUTES_REQ);
        const auto q = sim->last().as<MMSetVolumeAttributesReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.volumeId, 42);
        EXPECT_EQ(q.status, c.status);
        EXPECT_EQ(q.attribute, c.attribute);
        EXPECT_EQ(q.value, c.value);
    }
}

TEST_F(VolOps, MarkOnAnUnloadedRecordLoadsItOnTheNextGetter) {
    sim->answer<MMGetVolInfo2Resp>(MM_GET_VOL_INFO2_REQ,
                                   [](MMGetVolInfo2Resp& r, kxsim::SimDecoder&) { r.status = 5; });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    ASSERT_EQ(vol.markReadOnly(), 0);
    EXPECT_EQ(vol.getStatus(), 5u);
    EXPECT_EQ(sim->count(MM_GET_VOL_INFO2_REQ), 1u);
    // On a loaded record the mark shows at once, and the next attribute change carries it.
    ASSERT_EQ(vol.markBad(), 0);
    EXPECT_EQ(vol.getStatus(), 4u);
    ASSERT_EQ(vol.setVolAttributes(1, 2), 0);
    EXPECT_EQ(sim->last().as<MMSetVolumeAttributesReq>().status, 4u);
    EXPECT_EQ(sim->count(MM_GET_VOL_INFO2_REQ), 1u);
}

TEST_F(VolOps, MarkWhoseSendFailsKeepsTheNewStatus) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    sim->failSend(129);
    EXPECT_EQ(vol.markFull(0, 0), -1);
    EXPECT_EQ(lastError(vol), MM_ERR_SEND);
    ASSERT_EQ(vol.setVolAttributes(0, 0), 0);
    EXPECT_EQ(sim->last().as<MMSetVolumeAttributesReq>().status, 2u);
}

TEST_F(VolOps, ServiceErrorFailsAMarkWithTheServicesError) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    sim->replyServiceError(12, "no such volume");
    EXPECT_EQ(vol.markAppendAble(), -1);
    EXPECT_EQ(lastError(vol), 12);
}

TEST_F(VolOps, OperationsExchangeOnTheCentralServerToo) {
    onCentralServer();
    KXMMvolInfo vol(42, KXMMPlatform::CentralServer);
    EXPECT_EQ(vol.markBad(), 0);
    EXPECT_EQ(vol.UpdateLastBackupTime(), 0);
    EXPECT_EQ(sim->count(MM_SET_VOL_ATTRIBUTES_REQ), 1u);
    EXPECT_EQ(sim->count(MM_UPDATE_VOL_LAST_BACKUP_TIME_REQ), 1u);
}

// ---- file markers ----

TEST_F(VolOps, SetFileMarkerSendsTheLow32BitsAndReturnsTheResultEvenOnServiceError) {
    sim->answer<MMSetVolFileMarkerResp>(MM_SET_VOL_FILE_MARKER_REQ,
                                        [](MMSetVolFileMarkerResp& r, kxsim::SimDecoder&) { r.result = 1LL << 33; });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    long long result = 0;
    ASSERT_EQ(vol.setFileMarker((1L << 32) + 7, 3, result), 0);
    auto q = sim->last().as<MMSetVolFileMarkerReq>();
    EXPECT_EQ(q.volumeId, 42);
    EXPECT_EQ(q.fileMarker, 7);
    EXPECT_EQ(q.markerQualifier, 3);
    EXPECT_EQ(result, 1LL << 33);

    result = 0;
    sim->replyServiceError(4, nullptr);
    EXPECT_EQ(vol.setFileMarkerValue(11, 0, result), -1);
    EXPECT_EQ(result, 1LL << 33);
    EXPECT_EQ(lastError(vol), 4);

    ASSERT_EQ(vol.resetFileMarker(6), 0);
    q = sim->last().as<MMSetVolFileMarkerReq>();
    EXPECT_EQ(q.fileMarker, -1);
    EXPECT_EQ(q.markerQualifier, 6);

    result = 5;
    sim->failReceive(129);
    EXPECT_EQ(vol.setFileMarker(1, 0, result), -1);
    EXPECT_EQ(result, 5);
}

TEST_F(VolOps, GetFileMarkerWidensWithSignAndWritesBeforeTheHeaderCheck) {
    sim->answer<MMGetVolFileMarkerResp>(MM_GET_VOL_FILE_MARKER_REQ, [](MMGetVolFileMarkerResp& r, kxsim::SimDecoder&) {
        r.fileMarker = -5;
        r.markerQualifier = 8;
    });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    long marker = 0;
    int qualifier = 0;
    ASSERT_EQ(vol.getFileMarker(marker, qualifier), 0);
    EXPECT_EQ(marker, -5L);
    EXPECT_EQ(qualifier, 8);
    EXPECT_EQ(sim->last().as<MMGetVolFileMarkerReq>().volumeId, 42);

    marker = 0;
    sim->replyServiceError(3, "x");
    EXPECT_EQ(vol.getFileMarker(marker, qualifier), -1);
    EXPECT_EQ(marker, -5L);

    marker = 1;
    qualifier = 1;
    sim->failSend(129);
    EXPECT_EQ(vol.getFileMarker(marker, qualifier), -1);
    EXPECT_EQ(marker, 1L);
    EXPECT_EQ(qualifier, 1);
}

class VolCheckMarker : public VolOps {
protected:
    void answer(int result, const char* text) {
        sim->answer<MMCheckFileMarkerOnVolResp>(MM_CHECK_FILE_MARKER_ON_VOL_REQ,
                                                [result, text](MMCheckFileMarkerOnVolResp& r, kxsim::SimDecoder& d) {
                                                    r.result = result;
                                                    d.text(&r.text, text);
                                                });
    }
};

TEST_F(VolCheckMarker, TextIsCutToTheCallersBuffer) {
    answer(2, "01234567890123456789");
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    int result = 0;
    char text[16];
    std::memset(text, 'x', sizeof(text));
    ASSERT_EQ(vol.checkFileMarker(1LL << 40, result, text, 8), 0);
    EXPECT_EQ(result, 2);
    EXPECT_STREQ(text, "0123456");
    EXPECT_EQ(text[8], 'x');  // nothing written past the given size
    const auto q = sim->last().as<MMCheckFileMarkerOnVolReq>();
    EXPECT_EQ(q.fileMarker, 1LL << 40);
    EXPECT_EQ(q.volumeId, 42);
}

TEST_F(VolCheckMarker, ResultZeroLeavesTheTextEmpty) {
    answer(0, "ignored");
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    int result = 9;
    char text[16] = "old";
    ASSERT_EQ(vol.checkFileMarker(1, result, text, sizeof(text)), 0);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(text, "");
}

TEST_F(VolCheckMarker, NullTextOrNoRoomIsNotWritten) {
    answer(2, "abc");
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    int result = 0;
    ASSERT_EQ(vol.checkFileMarker(1, result, nullptr, 16), 0);
    EXPECT_EQ(result, 2);
    char text[4] = "old";
    for (int size : {0, -3}) {
        SCOPED_TRACE(size);
        result = 0;
        ASSERT_EQ(vol.checkFileMarker(1, result, text, size), 0);
        EXPECT_EQ(result, 2);
        EXPECT_STREQ(text, "old");
    }
    ASSERT_EQ(vol.checkFileMarker(1, result, text, 1), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(VolCheckMarker, FailuresEmptyTheOutputsFirst) {
    answer(2, "abc");
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    int result = 9;
    char text[16] = "old";
    sim->failSend(129);
    EXPECT_EQ(vol.checkFileMarker(1, result, text, sizeof(text)), -1);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(text, "");
    // A service error keeps what the answer gave.
    sim->replyServiceError(6, "bad marker");
    EXPECT_EQ(vol.checkFileMarker(1, result, text, sizeof(text)), -1);
    EXPECT_EQ(result, 2);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(lastError(vol), 6);
}

// ---- simple volume stamps and CClip ----

TEST_F(VolOps, LastRestoreAndBackupTimesCarryTheVolumeId) {
    struct Case {
        kxclaims::Label name;
        kxcall::Callable<int(KXMMvolInfo&)> call;
        unsigned long type;
    };
    for (const Case& c : {Case{"restore", [](KXMMvolInfo& v) { return v.UpdateLastRestoreTime(); },
                               MM_UPDATE_VOL_LAST_RESTORE_TIME_REQ},
                          Case{"backup", [](KXMMvolInfo& v) { return v.UpdateLastBackupTime(); },
                               MM_UPDATE_VOL_LAST_BACKUP_TIME_REQ}}) {
        SCOPED_TRACE(c.name);
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        ASSERT_EQ(c.call(vol), 0);
        ASSERT_EQ(sim->last().type, c.type);
        EXPECT_EQ(sim->last().as<MMUpdateVolumeLastRestoreTimeReq>().volumeId, 42);
        sim->replyServiceError(2, "gone");
        EXPECT_EQ(c.call(vol), -1);
        EXPECT_EQ(lastError(vol), 2);
    }
}

TEST_F(VolOps, CClipIsSentWholeOrRefused) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    vol.setLastError(77, "earlier");
    const std::string fits(255, 'c');
    ASSERT_EQ(vol.setVolumeCClip(9, fits.c_str()), 0);
    const auto q = sim->last().as<MMSetVolumeCClipReq>();
    EXPECT_EQ(sim->last().type, MM_SET_VOLUME_CCLIP_REQ);
    EXPECT_EQ(q.id, 9);
    EXPECT_EQ(std::string(q.cclip), fits);

    sim->clearRecords();
    const std::string tooLong(256, 'c');
    vol.setLastError(77, "earlier");
    EXPECT_EQ(vol.setVolumeCClip(9, tooLong.c_str()), -1);
    EXPECT_EQ(vol.setVolumeCClip(9, nullptr), -1);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(lastError(vol), MM_ERR_ARGUMENT_REFUSED);
}

// ---- data metrics ----

TEST_F(VolOps, DataMetricsSendTheOperationForAVolume) {
    struct Case {
        kxclaims::Called<int(KXMMvolInfo&)> name;
        int32_t operation, upload, download;
    };
    const std::vector<Case> cases = {
        {{kxclaims::op<&KXMMvolInfo::setDataMetricsForVolume>, [](KXMMvolInfo& v, auto op) { return op(v, 31, 4, 5); }},
         1,
         4,
         5},
        {{kxclaims::op<&KXMMvolInfo::incrUploadDataForVolume>, [](KXMMvolInfo& v, auto op) { return op(v, 31, 10); }},
         2,
         10,
         0},
        {{kxclaims::op<&KXMMvolInfo::incrDownloadDataForVolume>,
          [](KXMMvolInfo& v, auto op) { return op(v, 31, 500); }},
         3,
         0,
         500},
        {{kxclaims::op<&KXMMvolInfo::getDataMetricsForVolume>,
          [](KXMMvolInfo& v, auto op) {
              int u = 0, d = 0;
              return op(v, 31, u, d);
          }},
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        kxclaims::CallUnderWords asWorded(c.name, vol, sim.get());
        ASSERT_EQ(asWorded([&] { return c.name(vol); }), 0);
        ASSERT_EQ(sim->last().type, MM_MEDIA_SIDE_DATA_METRICS_REQ);
        const auto q = sim->last().as<MMMediaSideDataMetricsReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.operation, c.operation);
        EXPECT_EQ(q.objectId, 31);
        EXPECT_EQ(q.objectKind, 2);
        EXPECT_EQ(q.upload, c.upload);
        EXPECT_EQ(q.download, c.download);
        EXPECT_EQ(q.reserved1 | q.reserved2 | q.reserved3, 0);
        EXPECT_EQ(q.reserved4 | q.reserved5 | q.reserved6 | q.reserved7, 0);

        sim->replyServiceError(8, "metrics refused");
        EXPECT_EQ(c.name(vol), -1);
        EXPECT_EQ(lastError(vol), 8);
    }
}

TEST_F(VolOps, DataMetricsReadHandsOutTheAnswer) {
    sim->answer<MMMediaSideDataMetricsResp>(MM_MEDIA_SIDE_DATA_METRICS_REQ,
                                            [](MMMediaSideDataMetricsResp& r, kxsim::SimDecoder&) {
                                                r.upload = 11;
                                                r.download = 22;
                                            });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    int upload = 0, download = 0;
    ASSERT_EQ(vol.getDataMetricsForVolume(31, upload, download), 0);
    EXPECT_EQ(upload, 11);
    EXPECT_EQ(download, 22);

    upload = download = -7;
    sim->replyServiceError(8, "x");
    EXPECT_EQ(vol.getDataMetricsForVolume(31, upload, download), -1);
    sim->failSend(129);
    EXPECT_EQ(vol.getDataMetricsForVolume(31, upload, download), -1);
    EXPECT_EQ(upload, -7);
    EXPECT_EQ(download, -7);
}

// ---- volume sizes ----

class VolSizes : public VolOps {
protected:
    void SetUp() override {
        VolOps::SetUp();
        sim->inspect<MMSetVolumeSizeReq>(MM_SET_VOLUME_SIZE_REQ, [](const MMSetVolumeSizeReq& q, kxsim::SimRequest& r) {
            std::string pairs;
            for (uint32_t i = 0; i < q.sizes.count; ++i) {
                pairs += std::to_string(q.sizes.items[i].first) + ":" + std::to_string(q.sizes.items[i].second) + " ";
            }
            r.texts["pairs"] = pairs;
            r.texts["requestId"] = q.requestId ? q.requestId : "<null>";
        });
    }
    std::vector<MMVolumeSize> three{{1, 2}, {3, 4}, {-5, 6}};
};

TEST_F(VolSizes, EntriesAndRequestIdAreSentInOrder) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    ASSERT_EQ(vol.setVolumeSize(three), 0);
    auto q = sim->last().as<MMSetVolumeSizeReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.sizes.count, 3u);
    EXPECT_EQ(sim->last().texts.at("pairs"), "1:2 3:4 -5:6 ");
    EXPECT_EQ(sim->last().texts.at("requestId"), "<null>");

    ASSERT_EQ(vol.setVolumeSizeWithReqId(three, "req-17"), 0);
    EXPECT_EQ(sim->last().texts.at("pairs"), "1:2 3:4 -5:6 ");
    EXPECT_EQ(sim->last().texts.at("requestId"), "req-17");

    sim->replyServiceError(5, "x");
    EXPECT_EQ(vol.setVolumeSize(three), -1);
    EXPECT_EQ(lastError(vol), 5);
}

TEST_F(VolSizes, EmptyListIsNotSent) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    std::vector<MMVolumeSize> none;
    EXPECT_EQ(vol.setVolumeSize(none), -1);
    EXPECT_FALSE(KxLogCapture::contains("Volume list is empty"));
    EXPECT_EQ(vol.setVolumeSizeWithReqId(none, "r"), -1);
    EXPECT_TRUE(KxLogCapture::contains("Volume list is empty, will not send size update to MM"));
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(VolSizes, FailedExchangeIsLoggedWithARequestId) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    sim->failSend(129);
    EXPECT_EQ(vol.setVolumeSize(three), -1);
    EXPECT_FALSE(KxLogCapture::contains("Got failure response for size update request."));
    sim->failSend(129);
    EXPECT_EQ(vol.setVolumeSizeWithReqId(three, "r"), -1);
    EXPECT_TRUE(KxLogCapture::contains("Got failure response for size update request."));
    EXPECT_EQ(lastError(vol), MM_ERR_SEND);
}

TEST_F(VolSizes, AllocationFailureSendsNothing) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    for (int nth : {1, 2}) {  // the request-id copy, then the entries
        SCOPED_TRACE(nth);
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(vol.setVolumeSizeWithReqId(three, "r"), -1);
        EXPECT_EQ(lastError(vol), MM_ERR_NO_MEMORY);
        kxsim::clearAllocationFailure();
    }
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 2);
    EXPECT_TRUE(sim->requests().empty());
}

// ---- cache mount paths ----

TEST_F(VolOps, CacheMountPathsAreAddedToTheCallersMap) {
    sim->answer<MMGetCacheMPIdForVolumeResp>(MM_GET_CACHE_MP_ID_FOR_VOLUME_REQ,
                                             [](MMGetCacheMPIdForVolumeResp& r, kxsim::SimDecoder& d) {
                                                 MMVolCacheMPEntry* e = d.array(&r.entries.items, 2);
                                                 r.entries.count = 2;
                                                 e[0] = {5, 50, 0};
                                                 e[1] = {6, 60, 0};
                                             });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    std::map<unsigned long long, unsigned long long> ids = {{1, 10}, {5, 99}};
    ASSERT_EQ(vol.getCacheMPIdForVolume(1ULL << 40, 3, ids), 0);
    EXPECT_EQ(ids, (std::map<unsigned long long, unsigned long long>{{1, 10}, {5, 50}, {6, 60}}));
    const auto q = sim->last().as<MMGetCacheMPIdForVolumeReq>();
    EXPECT_EQ(q.firstId, 1ULL << 40);
    EXPECT_EQ(q.secondId, 3u);

    // A service error: the answer is added all the same.
    ids.clear();
    sim->replyServiceError(17, "no cache");
    EXPECT_EQ(vol.getCacheMPIdForVolume(1, 3, ids), -1);
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(lastError(vol), 17);
    EXPECT_FALSE(KxLogCapture::contains("Failed to get the cache mount paths"));

    sim->failSend(129);
    ids.clear();
    EXPECT_EQ(vol.getCacheMPIdForVolume(1, 3, ids), -1);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(lastError(vol), MM_ERR_SEND);
    EXPECT_TRUE(KxLogCapture::contains("Failed to get the cache mount paths of volume [1]"));
}

// A count of 2^31 or more is no entries: nothing is read past what the answer carries.
TEST_F(VolOps, CacheMountPathsWithACountOf2To31AndMoreCountAsEmpty) {
    for (uint32_t huge : {0x80000000u, 0xffffffffu}) {
        SCOPED_TRACE(huge);
        sim->answer<MMGetCacheMPIdForVolumeResp>(MM_GET_CACHE_MP_ID_FOR_VOLUME_REQ,
                                                 [huge](MMGetCacheMPIdForVolumeResp& r, kxsim::SimDecoder& d) {
                                                     MMVolCacheMPEntry* e = d.array(&r.entries.items, 2);
                                                     e[0] = {5, 50, 0};
                                                     e[1] = {6, 60, 0};
                                                     r.entries.count = huge;
                                                 });
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        std::map<unsigned long long, unsigned long long> ids = {{1, 10}};
        EXPECT_EQ(vol.getCacheMPIdForVolume(1, 3, ids), 0);
        EXPECT_EQ(ids, (std::map<unsigned long long, unsigned long long>{{1, 10}}));
        EXPECT_EQ(lastError(vol), 0);
    }
}

TEST_F(VolOps, CacheMountPathsWithANullListCountAsEmpty) {
    sim->answer<MMGetCacheMPIdForVolumeResp>(
        MM_GET_CACHE_MP_ID_FOR_VOLUME_REQ,
        [](MMGetCacheMPIdForVolumeResp& r, kxsim::SimDecoder&) { r.entries.count = 4; });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    std::map<unsigned long long, unsigned long long> ids = {{1, 10}};
    ASSERT_EQ(vol.getCacheMPIdForVolume(1, 3, ids), 0);
    EXPECT_EQ(ids.size(), 1u);
}

// ---- one-way notices ----

TEST_F(VolOps, NoticesCarryACopyOfTheText) {
    {
        SCOPED_TRACE("recycle");
        expectNotice(kxclaims::op<&KXMMvolInfo::recycleVolume>, MM_RECYCLE_VOLUME,
                     [](KXMMvolInfo& v, char* t, auto op) { return op(v, t, (1UL << 32) + 9, -3); });
    }
    {
        SCOPED_TRACE("removeArchFile");
        expectNotice(kxclaims::op<&KXMMvolInfo::removeArchFile>, MM_REMOVE_ARCH_FILE,
                     [](KXMMvolInfo& v, char* t, auto op) { return op(v, t, (1UL << 32) + 9, -3); });
    }
}

TEST_F(VolOps, NoticeWhoseTextCannotBeCopiedIsNotSent) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    char text[] = "t";
    kxsim::failArrayAllocation();
    EXPECT_EQ(vol.recycleVolume(text, 1, 2), -1);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_TRUE(sim->requests().empty());
}

}  // namespace
