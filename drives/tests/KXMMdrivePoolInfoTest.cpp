// The drive-pool record: loading, the cached accessors, the record arrays and their ownership, and the
// accessors that make their own exchange.

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drives/KXMMdrivePoolInfo.h"
#include "drives/tests/FixedTextFields.h"
#include "drives/tests/KXMMdrivePoolInfoTestSupport.h"
#include "sim/testing/Callable.h"
#include "sim/testing/LockClaims.h"

namespace {

// List sizes for the scripted reply. Each number sets both the entries allocated and the count
// announced, so the two agree; the tests of mismatched counts script their own reply instead.
struct PoolReply {
    int formats = 1;
    int drives = 2;
    int freeDrives = 1;
    int mediaTypes = 2;
};

}  // namespace

// Fixture for the record tests. One scripted reply feeds the scalar and list accessors alike, and
// the number of record requests tells whether an accessor used the cached record or loaded it
// again.
class DrivePoolRecord : public PoolTest {
protected:
    // Scripts the record reply: every list gets entries whose ids start at 100, 200, 300 and 400.
    void answerPool(PoolReply p = {}) {
        // The sizes are captured by value because the handler stays registered and answers later
        // reloads too, with the same contents each time.
        sim->answer<MMGetDrivePoolInfoResp>(MM_GET_DRIVE_POOL_INFO_REQ, [p](MMGetDrivePoolInfoResp& r,
                                                                             kxsim::SimDecoder& d) {
            r.libraryId = 7;
            d.text(&r.poolName, "pool-seven");
            r.numBadDrives = 1;
            // Deliberately unrelated to the lists: two drives minus one bad drive would give 1, so
            // reading 5 proves that the number was taken from the reply.
            r.numGoodDrives = 5;
            r.softState = 3;
            r.enabled = 1;
            r.maxDrivesToSwitch = 4;
            r.masterPoolId = 12;
            std::strcpy(r.masterPoolName, "master-twelve");
            r.copyMgrCtrlId = 66;
            std::strcpy(r.ndmpHost.hostName, "ndmp-host");
            std::strcpy(r.ndmpHost.protocolRevision, "v4");
            r.ndmpHost.capabilityFlags = 0x55;
            auto* f = d.array(&r.recordingFormats.items, p.formats);
            r.recordingFormats.count = p.formats;
            for (int i = 0; i < p.formats; ++i) {
                f[i].formatId = 100 + i;
                std::snprintf(f[i].formatName, sizeof(f[i].formatName), "format%d", i);
            }
            // Shared by both drive lists; the base keeps their ids apart, so a free drive returned
            // in place of a listed one is noticed. The second text is filled so that a test can
            // see it being dropped.
            auto fillDrives = [](MMDriveInfo* e, int n, int base) {
                for (int i = 0; i < n; ++i) {
                    e[i].driveId = base + i;
                    std::snprintf(e[i].text1, sizeof(e[i].text1), "drive%d", base + i);
                    std::strcpy(e[i].text2, "second text");
                }
            };
            fillDrives(d.array(&r.drives.items, p.drives), p.drives, 200);
            r.drives.count = p.drives;
            fillDrives(d.array(&r.freeDrives.items, p.freeDrives), p.freeDrives, 300);
            r.freeDrives.count = p.freeDrives;
            auto* m = d.array(&r.mediaTypes.items, p.mediaTypes);
            r.mediaTypes.count = p.mediaTypes;
            for (int i = 0; i < p.mediaTypes; ++i) {
                m[i].mediaTypeId = 400 + i;
                std::snprintf(m[i].mediaTypeName, sizeof(m[i].mediaTypeName), "media%d", i);
                // Non-zero on purpose: the accessor's array is expected to show 0 here, which
                // proves that this value is not carried over.
                m[i].extraValue = 9;
            }
        });
    }
    // Counts requests made, not loads that succeeded, so a load whose reply fails is included.
    size_t poolLoads() const { return sim->count(MM_GET_DRIVE_POOL_INFO_REQ); }
};

TEST_F(DrivePoolRecord, OneExchangeServesEveryAccessor) {
    answerPool();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    // The first accessor loads the record.
    kxclaims::CallUnderWords loading(kxclaims::op<&KXMMdrivePoolInfo::getDrivePoolName>, pool, sim.get());
    EXPECT_STREQ(loading([&] { return kxclaims::op<&KXMMdrivePoolInfo::getDrivePoolName>(pool); }), "pool-seven");
    EXPECT_STREQ(pool.getMasterPoolName(), "master-twelve");
    EXPECT_EQ(pool.getLibraryId(), 7);
    EXPECT_EQ(pool.getMasterPoolId(), 12);
    EXPECT_EQ(pool.getCopyMgrCtrlId(), 66);
    EXPECT_TRUE(pool.getdrivePoolSoftState());
    EXPECT_TRUE(pool.getdrivePoolEnabled());
    // The return value is the status here, and the number arrives through the argument.
    int maxDrives = 0;
    EXPECT_EQ(pool.getMaxDrivesToSwitch(maxDrives), 0);
    EXPECT_EQ(maxDrives, 4);
    // The service's count, not the drives listed minus the bad ones.
    EXPECT_EQ(pool.getNumGoodDrives(), 5);
    MMNDMPHostInfoMsg host;
    EXPECT_EQ(pool.getNdmpHostInfo(host), 0);
    EXPECT_STREQ(host.hostName, "ndmp-host");
    EXPECT_STREQ(host.protocolRevision, "v4");
    EXPECT_EQ(host.capabilityFlags, 0x55);

    int count = 0;
    MMSRecordFormats* formats = pool.getRecordingFormats(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(formats[0].formatId, 100);
    EXPECT_STREQ(formats[0].formatName, "format0");
    MMDriveInfo* drives = pool.getDriveList(count);
    ASSERT_EQ(count, 2);
    // The second entry is checked because it shows that copying goes past the first: base 200 plus
    // index 1 gives 201.
    EXPECT_EQ(drives[1].driveId, 201);
    EXPECT_STREQ(drives[1].text1, "drive201");
    EXPECT_STREQ(drives[1].text2, "");  // only the first text is taken
    MMDriveInfo* freeDrives = pool.getFreeDriveList(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(freeDrives[0].driveId, 300);
    MMMediaTypes* media = pool.getDesiredMediaType(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(media[1].mediaTypeId, 401);
    EXPECT_STREQ(media[1].mediaTypeName, "media1");
    EXPECT_EQ(media[1].extraValue, 0);

    // The same address comes back, so the object keeps one array and does not build a fresh copy
    // for each call.
    EXPECT_EQ(pool.getDriveList(count), drives);
    // The scalars, the host record and the four lists together cost a single request.
    ASSERT_EQ(sim->requests().size(), 1u);
    const auto q = sim->last().as<MMGetDrivePoolInfoReq>();
    EXPECT_EQ(sim->last().type, MM_GET_DRIVE_POOL_INFO_REQ);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_STREQ(q.hdr.version, "1.0");
    EXPECT_EQ(q.poolId, 21);
}

TEST_F(DrivePoolRecord, EachAccessorReportsItsFailureValue) {
    struct Case {
        const char* accessor;
        // Returns true when the accessor gave its documented failure result, so the loop can treat
        // pointer, number and flag accessors alike.
        kxcall::Callable<bool(KXMMdrivePoolInfo&)> failed;
    } cases[] = {
        {"getDrivePoolName", [](KXMMdrivePoolInfo& p) { return p.getDrivePoolName() == nullptr; }},
        {"getMasterPoolName", [](KXMMdrivePoolInfo& p) { return p.getMasterPoolName() == nullptr; }},
        {"getLibraryId", [](KXMMdrivePoolInfo& p) { return p.getLibraryId() == -1; }},
        {"getMasterPoolId", [](KXMMdrivePoolInfo& p) { return p.getMasterPoolId() == -1; }},
        {"getCopyMgrCtrlId", [](KXMMdrivePoolInfo& p) { return p.getCopyMgrCtrlId() == 0; }},
        {"getdrivePoolSoftState", [](KXMMdrivePoolInfo& p) { return !p.getdrivePoolSoftState(); }},
        {"getdrivePoolEnabled", [](KXMMdrivePoolInfo& p) { return !p.getdrivePoolEnabled(); }},
        {"getMaxDrivesToSwitch",
         [](KXMMdrivePoolInfo& p) {
             // The starting value must survive: a failed load leaves this argument alone, whereas
             // the list accessors below overwrite their count with zero.
             int v = 55;
             return p.getMaxDrivesToSwitch(v) == -1 && v == 55;
         }},
        {"getNdmpHostInfo",
         [](KXMMdrivePoolInfo& p) {
             MMNDMPHostInfoMsg h;
             return p.getNdmpHostInfo(h) == -1;
         }},
        {"getNumGoodDrives", [](KXMMdrivePoolInfo& p) { return p.getNumGoodDrives() == -1; }},
        {"getDriveList",
         [](KXMMdrivePoolInfo& p) {
             // Starts non-zero so that the zero seen afterwards must have been written by the
             // accessor.
             int n = 5;
             return p.getDriveList(n) == nullptr && n == 0;
         }},
        {"getFreeDriveList",
         [](KXMMdrivePoolInfo& p) {
             int n = 5;
             return p.getFreeDriveList(n) == nullptr && n == 0;
         }},
        {"getDesiredMediaType",
         [](KXMMdrivePoolInfo& p) {
             int n = 5;
             return p.getDesiredMediaType(n) == nullptr && n == 0;
         }},
        {"getRecordingFormats",
         [](KXMMdrivePoolInfo& p) {
             int n = 5;
             return p.getRecordingFormats(n) == nullptr && n == 0;
         }},
    };
    answerPool();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessor);
        // All cases share one object, and requests accumulate, so each case compares with the
        // number reached before it.
        const size_t before = poolLoads();
        // Armed anew for each case, because every accessor is expected to make its own attempt
        // after the previous one failed.
        sim->failReceive(129);
        EXPECT_TRUE(c.failed(pool));
        EXPECT_EQ(lastError(pool), MM_ERR_RECEIVE);
        EXPECT_EQ(poolLoads(), before + 1);  // a failed load is tried again by the next accessor
    }
    // With no failure armed, the same object loads normally; the earlier failures have left
    // nothing behind that blocks it.
    EXPECT_STREQ(pool.getDrivePoolName(), "pool-seven");
}

TEST_F(DrivePoolRecord, ServiceErrorKeepsTheScalarsButNoLists) {
    answerPool();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    // The reply still carries the scripted record next to the error, which is why the scalars can
    // be read further down.
    sim->replyServiceError(44, "pool is offline");
    EXPECT_EQ(pool.getDrivePoolInfo(), -1);
    std::string text;
    EXPECT_EQ(lastError(pool, &text), 44);
    EXPECT_EQ(text, "pool is offline");

    // The list accessor makes a load of its own, since the failed one left no lists, so the error
    // is armed for that load as well.
    sim->replyServiceError(44, "pool is offline");
    int count = 3;
    EXPECT_EQ(pool.getDriveList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(poolLoads(), 2u);
    // The record itself counts as loaded with what the failed reply carried.
    EXPECT_STREQ(pool.getDrivePoolName(), "pool-seven");
    // The request count stays at 2 across these reads: scalars are served from the failed reply,
    // while a list accessor would ask again.
    EXPECT_EQ(pool.getLibraryId(), 7);
    EXPECT_EQ(poolLoads(), 2u);
}

TEST_F(DrivePoolRecord, EmptyListsAreLoadedAndNotAskedAgain) {
    answerPool({.formats = 0, .drives = 0, .freeDrives = 0, .mediaTypes = 0});
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    // Starts at 9 so that a count left untouched cannot pass for an empty list.
    int count = 9;
    EXPECT_EQ(pool.getDriveList(count), nullptr);
    EXPECT_EQ(count, 0);
    // A null array is the correct answer here, so whether the lists are loaded cannot be judged by
    // the pointer; otherwise this call would send a second request.
    EXPECT_EQ(pool.getDriveList(count), nullptr);
    EXPECT_EQ(pool.getRecordingFormats(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(poolLoads(), 1u);
}

TEST_F(DrivePoolRecord, HandingAnArrayBackReloadsAndKeepsOtherCallersArrays) {
    answerPool();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    int count = 0;
    MMDriveInfo* freeDrives = pool.getFreeDriveList(count);
    MMDriveInfo* drives = pool.getDriveList(count);
    ASSERT_NE(drives, nullptr);
    // Handing the array back ends the caller's use of it and makes the object drop its loaded
    // lists, so the next list accessor reloads the record.
    pool.deleteDriveList(drives);

    MMDriveInfo* again = pool.getDriveList(count);
    // The new address is not compared with the old one, because the released memory may be reused
    // for the new array.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(again[0].driveId, 200);
    EXPECT_EQ(poolLoads(), 2u);
    // The free-drive array obtained before the reload is still the caller's.
    EXPECT_EQ(freeDrives[0].driveId, 300);
    EXPECT_STREQ(freeDrives[0].text1, "drive300");
    // This array comes from the first load and was replaced by the reload, yet it can still be
    // handed back through the same object.
    pool.deleteFreeDriveList(freeDrives);
    // Reloaded arrays that nobody obtained are released with the object (checked by the sanitizer).
}

TEST_F(DrivePoolRecord, HandingBackNullStillForcesAReload) {
    answerPool();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    int count = 0;
    MMSRecordFormats* first = pool.getRecordingFormats(count);
    ASSERT_NE(first, nullptr);
    // There is nothing to release, but the call still marks the lists as not loaded, which the
    // second request below confirms.
    pool.deleteRecordingFormats(nullptr);
    MMSRecordFormats* formats = pool.getRecordingFormats(count);
    ASSERT_NE(formats, nullptr);
    // This comparison is reliable because the first array is still allocated, so the new one
    // cannot occupy its address.
    EXPECT_NE(formats, first);
    EXPECT_EQ(poolLoads(), 2u);
    // The first array stays the caller's to hand back; the new one goes with the object.
    EXPECT_EQ(first[0].formatId, 100);
    // Hands back the array from the first load, not the one the object currently lists.
    pool.deleteRecordingFormats(first);
}

TEST_F(DrivePoolRecord, RepeatedLoadsDoNotLeakUnseenArrays) {
    answerPool();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    int count = 0;
    MMMediaTypes* media = pool.getDesiredMediaType(count);
    // Each pass makes a new exchange and builds all four arrays again. Those that no caller
    // obtained must be released on replacement, while the media array taken before the loop has to
    // survive all three passes.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pool.getDrivePoolInfo(), 0);
    }
    EXPECT_EQ(media[1].mediaTypeId, 401);
    pool.deleteMediaTypesList(media);
}

TEST_F(DrivePoolRecord, ArraysACallerTookGoWithTheObjectUnlessHandedBack) {
    // Each case ends the object's hold on its arrays its own way; the sanitizer build reports a taken
    // array that a reload replaced and nobody released, and a double release of one handed back.
    struct Case {
        const char* what;
        // Destruction needs no action of its own, as the object leaves scope at the end of the
        // loop body. Re-targeting releases the arrays earlier, and the destructor then runs on
        // what remains.
        kxcall::Callable<void(KXMMdrivePoolInfo&)> end;
    } cases[] = {
        {"destruction", [](KXMMdrivePoolInfo&) {}},
        {"re-targeting", [](KXMMdrivePoolInfo& p) { p.setDrivePoolId(22); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerPool();
        KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
        int count = 0;
        MMDriveInfo* drives = pool.getDriveList(count);
        MMDriveInfo* freeDrives = pool.getFreeDriveList(count);
        MMMediaTypes* media = pool.getDesiredMediaType(count);
        MMSRecordFormats* formats = pool.getRecordingFormats(count);
        ASSERT_NE(formats, nullptr);
        EXPECT_EQ(pool.getDrivePoolInfo(), 0);  // a reload replaces every array the caller holds
        MMDriveInfo* drivesAgain = pool.getDriveList(count);
        // The first array is still held at this point, so an equal address could only mean that
        // the reload had not replaced it.
        EXPECT_NE(drivesAgain, drives);
        sim->replyServiceError(44, "pool is offline");
        EXPECT_EQ(pool.getDrivePoolInfo(), -1);  // and so does a failed one
        // Forgets the record a further time while the caller's arrays are outstanding; the reads
        // that follow would touch released memory if this freed them.
        pool.initValues();
        // Reads arrays from both successful loads, after a reload, a failed load and a reset, to
        // show that none of these steps released or overwrote them.
        EXPECT_EQ(drives[1].driveId, 201);
        EXPECT_EQ(freeDrives[0].driveId, 300);
        EXPECT_EQ(media[1].mediaTypeId, 401);
        EXPECT_EQ(formats[0].formatId, 100);
        EXPECT_EQ(drivesAgain[0].driveId, 200);
        // Two arrays are handed back and three are not: the free drives, the formats and the
        // second drive array. One run therefore covers both ways of release.
        pool.deleteDriveList(drives);  // handed back: the object does not release it again
        pool.deleteMediaTypesList(media);
        c.end(pool);
    }
}

TEST_F(DrivePoolRecord, AllocationFailureReleasesWhatTheLoadBuilt) {
    // The arrays are built in the order formats, drives, free drives, media types.
    for (int nth = 1; nth <= 4; ++nth) {
        SCOPED_TRACE(nth);
        // Events from an earlier round would otherwise add to the count, which is expected to be
        // exactly 1.
        KxEventCapture::clear();
        answerPool();
        KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
        int count = 0;
        // Takes an array from a good load first, so that the failing reload has a caller's array
        // it must leave alone.
        MMDriveInfo* oldDrives = pool.getDriveList(count);
        ASSERT_NE(oldDrives, nullptr);

        // Armed after the first load, so the position counts from the reload: 2 makes its drives
        // array fail once its formats array has been built.
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(pool.getDrivePoolInfo(), -1);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(lastError(pool), MM_ERR_NO_MEMORY);
        EXPECT_EQ(oldDrives[1].driveId, 201);  // still the caller's

        // The object holds nothing from the failed load; the next use loads again.
        MMSRecordFormats* formats = pool.getRecordingFormats(count);
        ASSERT_NE(formats, nullptr);
        EXPECT_EQ(count, 1);
        // One good load, one that ran out of memory and one retry make three.
        EXPECT_EQ(poolLoads(), 3u);
        pool.deleteDriveList(oldDrives);
        // Resets the request count, so that the next round can again expect exactly three loads.
        sim->clearRecords();
    }
}

TEST_F(DrivePoolRecord, TextsAreBoundedByTheirFields) {
    // The texts of the NDMP host record, which the caller receives whole.
    const std::vector<TextField<MMNDMPHostInfoMsg>> hostTexts = {
        textField("hostName", &MMNDMPHostInfoMsg::hostName),
        textField("loginName", &MMNDMPHostInfoMsg::loginName),
        textField("password", &MMNDMPHostInfoMsg::password),
        textField("firmwareRevision", &MMNDMPHostInfoMsg::firmwareRevision),
        textField("protocolRevision", &MMNDMPHostInfoMsg::protocolRevision),
    };
    // The table is captured by reference, so it must outlive every load; it is declared before the
    // object and lives until the test ends.
    sim->answer<MMGetDrivePoolInfoResp>(MM_GET_DRIVE_POOL_INFO_REQ,
                                        [&hostTexts](MMGetDrivePoolInfoResp& r, kxsim::SimDecoder& d) {
                                            // Longer than the object keeps: of 2000 characters
                                            // 1023 remain, which with the terminator makes 1024.
                                            d.text(&r.poolName, std::string(2000, 'p'));
                                            // Fills the field to its last byte with no terminator,
                                            // so a copy that trusts the text to end would run on
                                            // into what follows.
                                            std::memset(r.masterPoolName, 'm', sizeof(r.masterPoolName));
                                            // Uses a letter of its own, so a text that ran into
                                            // this field would show it in the comparison.
                                            std::memset(r.unused2, 'x', sizeof(r.unused2));
                                            auto* f = d.array(&r.recordingFormats.items, 1);
                                            r.recordingFormats.count = 1;
                                            std::memset(f[0].formatName, 'f', sizeof(f[0].formatName));
                                            auto* m = d.array(&r.mediaTypes.items, 1);
                                            r.mediaTypes.count = 1;
                                            std::memset(m[0].mediaTypeName, 't', sizeof(m[0].mediaTypeName));
                                            fillWhole(r.ndmpHost, hostTexts, 'n');
                                            // A number beside the texts, checked at the end, shows
                                            // that terminating them does not damage the rest of
                                            // the host record.
                                            r.ndmpHost.listenPort = 10000;
                                        });
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    EXPECT_EQ(std::string(pool.getDrivePoolName()), std::string(1023, 'p'));
    EXPECT_EQ(std::string(pool.getMasterPoolName()), std::string(63, 'm'));
    int count = 0;
    MMSRecordFormats* formats = pool.getRecordingFormats(count);
    ASSERT_EQ(count, 1);
    // Texts inside list entries are bounded as well: 31 characters remain, followed by the
    // terminator.
    EXPECT_EQ(std::string(formats[0].formatName), std::string(31, 'f'));
    MMMediaTypes* media = pool.getDesiredMediaType(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(media[0].mediaTypeName), std::string(31, 't'));
    MMNDMPHostInfoMsg host;
    ASSERT_EQ(pool.getNdmpHostInfo(host), 0);
    expectTerminated(host, hostTexts, 'n');
    EXPECT_EQ(host.listenPort, 10000);
    EXPECT_EQ(poolLoads(), 1u);
}

TEST_F(DrivePoolRecord, CountsOf2To31OrMoreAreEmptyLists) {
    // Each list of the record carries two real entries behind a count that sizes no allocation.
    struct Accessor {
        const char* what;
        kxcall::Callable<const void*(KXMMdrivePoolInfo&, int&)> get;
    } accessors[] = {
        {"getRecordingFormats", [](KXMMdrivePoolInfo& p, int& n) { return p.getRecordingFormats(n); }},
        {"getDriveList", [](KXMMdrivePoolInfo& p, int& n) { return p.getDriveList(n); }},
        {"getFreeDriveList", [](KXMMdrivePoolInfo& p, int& n) { return p.getFreeDriveList(n); }},
        {"getDesiredMediaType", [](KXMMdrivePoolInfo& p, int& n) { return p.getDesiredMediaType(n); }},
    };
    // Accessors report counts through an int, where these values do not fit: as 32-bit signed
    // numbers they would read as -2147483648 and -1.
    for (uint32_t hostile : {0x80000000u, 0xffffffffu}) {
        SCOPED_TRACE(hostile);
        // Clears the requests of the previous value, so that one load can be expected for each.
        sim->clearRecords();
        sim->answer<MMGetDrivePoolInfoResp>(MM_GET_DRIVE_POOL_INFO_REQ,
                                            [hostile](MMGetDrivePoolInfoResp& r, kxsim::SimDecoder& d) {
                                                r.libraryId = 7;
                                                d.array(&r.recordingFormats.items, 2);
                                                r.recordingFormats.count = hostile;
                                                d.array(&r.drives.items, 2);
                                                r.drives.count = hostile;
                                                d.array(&r.freeDrives.items, 2);
                                                r.freeDrives.count = hostile;
                                                d.array(&r.mediaTypes.items, 2);
                                                r.mediaTypes.count = hostile;
                                            });
        KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
        // Such a count does not fail the load; it turns the list into an empty one and leaves the
        // last error at 0.
        EXPECT_EQ(pool.getDrivePoolInfo(), 0);
        for (const Accessor& a : accessors) {
            SCOPED_TRACE(a.what);
            int count = 5;
            EXPECT_EQ(a.get(pool, count), nullptr);
            EXPECT_EQ(count, 0);
        }
        EXPECT_EQ(pool.getLibraryId(), 7);
        // The four list accessors caused no further request, so lists emptied this way count as
        // loaded.
        EXPECT_EQ(poolLoads(), 1u);
        EXPECT_EQ(lastError(pool), 0);
    }
}

TEST_F(DrivePoolRecord, CentralServerLoadsAZeroRecordWithoutAsking) {
    // Comes before the object is constructed, so that the platform is already in place when it is
    // created.
    onCentralServer();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::CentralServer);
    EXPECT_EQ(pool.getDrivePoolInfo(), 0);
    // An empty text, not the null that a failed load gives, because the zero record counts as
    // loaded.
    EXPECT_STREQ(pool.getDrivePoolName(), "");
    EXPECT_EQ(pool.getLibraryId(), 0);
    int count = 4;
    EXPECT_EQ(pool.getDriveList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(pool.getHostName(), "");
    // Differs from the host name above: this accessor gives null here, so callers have to handle
    // both forms.
    EXPECT_EQ(pool.getMAClientName(), nullptr);
    // Zero and not -1, the value that signals a failed exchange on the client.
    EXPECT_EQ(pool.getNumDrives(), 0);
    EXPECT_EQ(pool.getNumBadDrives(), 0);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(DrivePoolRecord, ConstructorsAndRetargeting) {
    answerPool();
    KXMMdrivePoolInfo unbound(KXMMPlatform::Client);
    EXPECT_EQ(unbound.getDrivePoolInfo(), 0);
    // Without a pool id the object still makes its exchange and sends -1 as the id.
    EXPECT_EQ(sim->last().as<MMGetDrivePoolInfoReq>().poolId, -1);
    int count = 0;
    MMDriveInfo* drives = unbound.getDriveList(count);
    ASSERT_NE(drives, nullptr);

    // Re-targeting releases every array the object holds, handed out or not, and forgets the record.
    unbound.setDrivePoolId(33);
    // This read has to load again, as the old record belonged to another pool; the request below
    // carries the new id 33.
    EXPECT_EQ(unbound.getLibraryId(), 7);
    EXPECT_EQ(sim->last().as<MMGetDrivePoolInfoReq>().poolId, 33);
    EXPECT_EQ(poolLoads(), 2u);

    KXMMdrivePoolInfo withContext(5, KXMMPlatform::Client, 77);
    EXPECT_EQ(withContext.getLibraryId(), 7);
    EXPECT_EQ(sim->last().as<MMGetDrivePoolInfoReq>().poolId, 5);

    // A borrowed session serves several objects and outlives them.
    MLMMessageInstance* session = withContext.getMLMMsgInstance();
    {
        // The inner scope destroys this object while the session's owner is still in use, which
        // tests that a borrower does not close it.
        KXMMdrivePoolInfo borrowed(6, session);
        EXPECT_EQ(borrowed.getMasterPoolId(), 12);
        EXPECT_EQ(sim->last().as<MMGetDrivePoolInfoReq>().poolId, 6);
    }
    // Goes over the session after the borrower is gone. No drive count is scripted, so the reply
    // holds zero, while a broken session would give -1.
    EXPECT_EQ(withContext.getNumDrives(), 0);
    // The first object and the owner of the shared session attached once each; the borrower added
    // no attach.
    EXPECT_EQ(sim->attaches().size(), 2u);
}

TEST_F(DrivePoolRecord, InitValuesForgetsTheRecord) {
    answerPool();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    EXPECT_EQ(pool.getLibraryId(), 7);
    // Drops the loaded record but keeps the pool id, unlike re-targeting: the next request still
    // asks for 21.
    pool.initValues();
    EXPECT_EQ(pool.getMasterPoolId(), 12);
    EXPECT_EQ(poolLoads(), 2u);
    EXPECT_EQ(sim->last().as<MMGetDrivePoolInfoReq>().poolId, 21);
}

// ---- the accessors with an exchange of their own ----

TEST_F(DrivePoolRecord, HostAndClientNames) {
    sim->answer<MMGetDrivePoolHostResp>(MM_GET_DRIVE_POOL_HOST_REQ, [](MMGetDrivePoolHostResp& r, kxsim::SimDecoder&) {
        std::memset(r.hostName, 'h', sizeof(r.hostName));  // unterminated
    });
    sim->answer<MMGetMAClientNameByDrivePoolResp>(
        MM_GET_MA_CLIENT_BY_DRIVE_POOL_REQ,
        [](MMGetMAClientNameByDrivePoolResp& r, kxsim::SimDecoder&) { std::strcpy(r.clientName, "ma-client"); });
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    // The unterminated field comes back cut to 1023 characters, which leaves room for the
    // terminator.
    EXPECT_EQ(std::string(pool.getHostName()), std::string(1023, 'h'));
    EXPECT_EQ(sim->last().type, MM_GET_DRIVE_POOL_HOST_REQ);
    EXPECT_EQ(sim->last().as<MMGetDrivePoolHostReq>().poolId, 21);
    EXPECT_STREQ(pool.getMAClientName(), "ma-client");
    const auto q = sim->last().as<MMGetMAClientNameByDrivePoolReq>();
    EXPECT_EQ(q.poolId, 21);
    EXPECT_EQ(q.value1, 0);
    EXPECT_EQ(q.value3, 0);
    // Both calls make an exchange but return the same address, so a caller that wants to keep the
    // text across calls should copy it. With the call above, that makes three requests.
    EXPECT_EQ(pool.getHostName(), pool.getHostName());
    EXPECT_EQ(sim->count(MM_GET_DRIVE_POOL_HOST_REQ), 3u);

    sim->replyServiceError(8, "no host");
    EXPECT_EQ(pool.getHostName(), nullptr);
    EXPECT_EQ(lastError(pool), 8);
    // A failure to send is reported under a code of its own, distinct from a failed receive and
    // from the service's own error numbers.
    sim->failSend(129);
    EXPECT_EQ(pool.getMAClientName(), nullptr);
    EXPECT_EQ(lastError(pool), MM_ERR_SEND);
}

TEST_F(DrivePoolRecord, DriveCounts) {
    sim->answer<MMGetNumDrivesResp>(MM_GET_NUM_DRIVES_REQ,
                                    [](MMGetNumDrivesResp& r, kxsim::SimDecoder&) { r.number = 9; });
    sim->answer<MMGetNumBadDrivesResp>(MM_GET_NUM_BAD_DRIVES_REQ,
                                       [](MMGetNumBadDrivesResp& r, kxsim::SimDecoder&) { r.number = 3; });
    answerPool();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    // Does not need the pool record: the number comes from its own request, which carries the pool
    // id.
    EXPECT_EQ(pool.getNumDrives(), 9);
    EXPECT_EQ(sim->last().as<MMGetNumDrivesReq>().poolId, 21);
    EXPECT_EQ(pool.getNumBadDrives(), 3);
    EXPECT_EQ(sim->last().type, MM_GET_NUM_BAD_DRIVES_REQ);
    EXPECT_EQ(sim->last().as<MMGetNumBadDrivesReq>().poolId, 21);
    // The drive list reports the entries it holds, whatever the service counts.
    int count = 0;
    // Loads the record and finds two entries, although the service has just reported nine drives;
    // the two sources are not reconciled.
    pool.getDriveList(count);
    EXPECT_EQ(count, 2);

    sim->replyServiceError(5, "busy");
    EXPECT_EQ(pool.getNumDrives(), -1);
    EXPECT_EQ(lastError(pool), 5);
    // A lost reply gives the same -1 as a service error, so the last error is what tells them
    // apart.
    sim->failReceive(129);
    EXPECT_EQ(pool.getNumDrives(), -1);
    // The bad-drive count is returned even with a service error in the reply.
    sim->replyServiceError(5, "busy");
    // Unlike the drive count, this one gives no sign of the error in its result; a caller has to
    // look at the last error.
    EXPECT_EQ(pool.getNumBadDrives(), 3);
    EXPECT_EQ(lastError(pool), 5);
    sim->failReceive(129);
    // With no reply there is no number to pass on and the result is 0, which reads the same as
    // having no bad drives unless the last error is checked.
    EXPECT_EQ(pool.getNumBadDrives(), 0);
    EXPECT_EQ(lastError(pool), MM_ERR_RECEIVE);
}
