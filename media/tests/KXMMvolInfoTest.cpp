// The volume object's record and counters: what a load copies, when and what each counter group sends,
// and that no count is lost across loads, failed sends and whole-megabyte conversion.

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/KXMMvolInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// The type is long long so that byte products stay exact: 3000 * MB is 3145728000, which is more
// than a 32-bit int holds.
constexpr long long MB = 1LL << 20;

// Shared set-up and lookups for the tests below. A test scripts the simulated service through sim,
// drives a KXMMvolInfo against it, then checks the return values and the recorded requests. The
// base SetUp runs first because the override already uses sim.
class VolInfo : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        // The data group is answered with the older response type.
        sim->answer<MMIncrVolDataCountersResp>(MM_INCR_VOL_DATA_COUNTERS_REQ, {}, MM_INCR_VOL_DATA_COUNTERS_RESP);
    }

    // Sets how the service answers a record load: fill writes the fields the test cares about. It
    // is captured by copy, so the stored reply does not depend on the caller's temporary. The
    // returned reply lets a test add an error code to the same answer, and a later call replaces
    // the earlier answer.
    kxsim::SimReply& answerRecord(kxcall::Callable<void(MMGetVolInfo2Resp&)> fill) {
        return sim->answer<MMGetVolInfo2Resp>(MM_GET_VOL_INFO2_REQ,
                                       [fill](MMGetVolInfo2Resp& r, kxsim::SimDecoder&) { fill(r); });
    }

    // Reads back the newest data-group request. The lookup result is dereferenced directly, so a
    // data request must already be on record; the tests first assert a count or a successful send.
    REL100MMIncrVolDataCountersReq lastData() const {
        return sim->lastOf(MM_INCR_VOL_DATA_COUNTERS_REQ)->as<REL100MMIncrVolDataCountersReq>();
    }

    // Lists the request types in the order they were recorded. Comparing the whole list proves
    // both the order and that nothing else went out. A send made to fail through failSend leaves
    // no entry here.
    std::vector<unsigned long> types() const {
        std::vector<unsigned long> t;
        for (const kxsim::SimRequest& r : sim->requests()) {
            t.push_back(r.type);
        }
        return t;
    }
};

// ---- the record ----

TEST_F(VolInfo, OneLoadServesEveryGetterWithUnitsConverted) {
    // The numbers served unchanged, each with its getter; the service sends 100, 101, ... in this order.
    struct PassedThrough {
        const char* name;
        int32_t MMGetVolInfo2Resp::*field;
        int (KXMMvolInfo::*getter)();
    };
    // The row index fixes the expected value: files is served as 100, active as 101, and so on to
    // mountPath as 115. As the values differ, a getter that reads its neighbour's field fails. A
    // new row shifts nothing as long as it is added at the end.
    const std::vector<PassedThrough> passed = {
        {"files", &MMGetVolInfo2Resp::numFiles, &KXMMvolInfo::getNumFiles},
        {"active", &MMGetVolInfo2Resp::numActiveFiles, &KXMMvolInfo::getNumActiveFiles},
        {"position", &MMGetVolInfo2Resp::currentTapePosition, &KXMMvolInfo::getCurrentTapePosition},
        {"restores", &MMGetVolInfo2Resp::numRestores, &KXMMvolInfo::getNumRestores},
        {"backups", &MMGetVolInfo2Resp::numBackups, &KXMMvolInfo::getNumBackups},
        {"mounts", &MMGetVolInfo2Resp::numMounts, &KXMMvolInfo::getNumMounts},
        {"loads", &MMGetVolInfo2Resp::numLoads, &KXMMvolInfo::getNumLoads},
        {"soft", &MMGetVolInfo2Resp::numSoftErrors, &KXMMvolInfo::getNumSoftErrors},
        {"hard", &MMGetVolInfo2Resp::numHardErrors, &KXMMvolInfo::getNumHardErrors},
        {"group", &MMGetVolInfo2Resp::mediaGroupId, &KXMMvolInfo::getMediaGroupID},
        {"media", &MMGetVolInfo2Resp::mediaId, &KXMMvolInfo::getMediaID},
        {"writers", &MMGetVolInfo2Resp::currentWriters, &KXMMvolInfo::getCurrentWriters},
        {"readers", &MMGetVolInfo2Resp::currentReaders, &KXMMvolInfo::getCurrentReaders},
        {"maxWriters", &MMGetVolInfo2Resp::maxWriters, &KXMMvolInfo::getMaxWriters},
        {"maxReaders", &MMGetVolInfo2Resp::maxReaders, &KXMMvolInfo::getMaxReaders},
        {"mountPath", &MMGetVolInfo2Resp::mountPathId, &KXMMvolInfo::getMountPathID},
    };
    // passed is copied into the callback, which uses the same index arithmetic as the checks
    // further down, so both sides agree on which field holds which number.
    answerRecord([passed](MMGetVolInfo2Resp& r) {
        r.status = 9;
        r.mediaType = 8;
        r.platform = 3;
        r.recordingFormat = 4;
        r.minSpaceRequired = 3;
        r.blockSize = 65536;
        r.capacity = 100;
        // Both data sizes exceed 2 GB once converted (2500 MB is 2621440000 bytes), so a
        // conversion done in 32 bits would show up as a wrong value.
        r.logicalDataMB = 3000;
        r.physicalDataMB = 2500;
        r.freeSpaceMB = 7;
        for (size_t i = 0; i < passed.size(); ++i) {
            r.*passed[i].field = static_cast<int32_t>(100 + i);
        }
        std::strcpy(r.volumeName, "VOL_0001");
    });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMvolInfo::getStatus>, vol, sim.get());  // the call that loads
    // This has to be the first getter called, because it is the one that triggers the load; the
    // getters after it read the stored record.
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMvolInfo::getStatus>(vol); }), 9u);
    EXPECT_EQ(vol.getMediaType(), 8);
    EXPECT_EQ(vol.getPlatform(), 3);
    EXPECT_EQ(vol.getRecordingFormat(), 4);
    // The chunk size stays -1 even after a successful load, and so does it on the central server.
    EXPECT_EQ(vol.getChunkSize(), -1);
    // The service counts this in megabytes and the getter answers in kilobytes, so 3 becomes 3072.
    // Free space is converted the same way, 7 becoming 7168, while the two data sizes are returned
    // in bytes and the capacity is passed on unchanged.
    EXPECT_EQ(vol.getMinSpaceRequired(), 3 * 1024);
    EXPECT_EQ(vol.getBlockSize(), 65536);
    EXPECT_EQ(vol.getCapacity(), 100);
    EXPECT_EQ(vol.getNumLogicalBytes(), 3000 * MB);
    EXPECT_EQ(vol.getNumPhysicalBytes(), 2500 * MB);
    EXPECT_EQ(vol.getNumFreeBytes(), 7 * 1024);
    for (size_t i = 0; i < passed.size(); ++i) {
        SCOPED_TRACE(passed[i].name);
        EXPECT_EQ((vol.*passed[i].getter)(), static_cast<int>(100 + i));
    }
    std::string name;
    EXPECT_EQ(vol.getVolumeName(name), 0);
    EXPECT_EQ(name, "VOL_0001");

    // One request for all the getters above shows that none of them loads again while the record
    // is valid.
    ASSERT_EQ(sim->count(MM_GET_VOL_INFO2_REQ), 1u);
    const auto q = sim->last().as<MMGetVolInfo2Req>();
    EXPECT_EQ(q.volumeId, 42);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
}

TEST_F(VolInfo, FailedLoadGivesFallbacksAndIsRetriedByTheNextGetter) {
    // The reply carries usable values beside its error code. If the load copied fields before
    // checking the code, platform would return 3 and files 5 instead of their fallbacks.
    answerRecord([](MMGetVolInfo2Resp& r) {
        r.platform = 3;
        r.numFiles = 5;
        std::strcpy(r.volumeName, "V");
    }).errorCode = 71;
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    struct Case {
        const char* getter;
        kxcall::Callable<long long()> call;
        long long fallback;
    };
    // Status, media type and recording format fall back to 0, the other getters to -1. The name
    // row returns 99 if the caller's string was changed, so its -1 proves both the failure code
    // and the untouched text.
    const std::vector<Case> cases = {
        {"status", [&] { return static_cast<long long>(vol.getStatus()); }, 0},
        {"mediaType", [&] { return vol.getMediaType(); }, 0},
        {"platform", [&] { return vol.getPlatform(); }, -1},
        {"format", [&] { return vol.getRecordingFormat(); }, 0},
        {"chunk", [&] { return vol.getChunkSize(); }, -1},
        {"minSpace", [&] { return vol.getMinSpaceRequired(); }, -1},
        {"block", [&] { return vol.getBlockSize(); }, -1},
        {"capacity", [&] { return vol.getCapacity(); }, -1},
        {"logical", [&] { return vol.getNumLogicalBytes(); }, -1},
        {"physical", [&] { return vol.getNumPhysicalBytes(); }, -1},
        {"free", [&] { return vol.getNumFreeBytes(); }, -1},
        {"files", [&] { return vol.getNumFiles(); }, -1},
        {"mountPath", [&] { return vol.getMountPathID(); }, -1},
        {"name", [&] { std::string n = "kept"; int rc = vol.getVolumeName(n); return n == "kept" ? rc : 99; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.getter);
        EXPECT_EQ(c.call(), c.fallback);
    }
    // Each of the 14 getters tried its own load, the chunk size included, so a failed load is not
    // remembered as done.
    EXPECT_EQ(sim->count(MM_GET_VOL_INFO2_REQ), cases.size());
    EXPECT_EQ(lastError(vol), 71);

    // Once the service answers, the next getter loads and the record stays loaded.
    answerRecord([](MMGetVolInfo2Resp& r) { r.numFiles = 5; });
    EXPECT_EQ(vol.getNumFiles(), 5);
    // The second call must be served from the record; the count below allows just one request more
    // than the failed ones.
    EXPECT_EQ(vol.getNumFiles(), 5);
    EXPECT_EQ(sim->count(MM_GET_VOL_INFO2_REQ), cases.size() + 1);
}

TEST_F(VolInfo, TransportFailureOfTheLoadGivesFallback) {
    // Makes the next send fail in the transport. The object then reports MM_ERR_SEND as its last
    // error, not the 129 given here.
    sim->failSend(129);
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    EXPECT_EQ(vol.getNumPhysicalBytes(), -1);
    EXPECT_EQ(lastError(vol), MM_ERR_SEND);
}

TEST_F(VolInfo, ExtremeMinimumSpaceSaturatesAndNameIsBounded) {
    struct Case {
        int32_t minSpaceMB;
        int expected;
    };
    // INT32_MAX / 1024 + 1 is 2097152, and times 1024 that is 2147483648, one more than an int
    // holds, so it is the smallest input that must clamp. INT32_MIN clamps at the other end, and
    // -2 shows that negative values in range are converted normally.
    for (const Case& c : {Case{INT32_MAX / 1024 + 1, INT32_MAX}, Case{INT32_MIN, INT32_MIN}, Case{-2, -2048}}) {
        SCOPED_TRACE(c.minSpaceMB);
        answerRecord([&](MMGetVolInfo2Resp& r) {
            r.minSpaceRequired = c.minSpaceMB;
            std::memset(r.volumeName, 'n', sizeof(r.volumeName));   // no terminator
        });
        // A new object is needed for each case, since a loaded record would keep serving the first
        // case's value.
        KXMMvolInfo vol(1, KXMMPlatform::Client);
        EXPECT_EQ(vol.getMinSpaceRequired(), c.expected);
        std::string name;
        ASSERT_EQ(vol.getVolumeName(name), 0);
        // The field holds no terminator, so the getter has to stop by itself; it returns at most
        // 255 characters.
        EXPECT_EQ(name, std::string(255, 'n'));
    }
}

TEST_F(VolInfo, EmptyNameReturnsFailureAndLeavesTheCallersText) {
    // The load itself succeeds here, as only the name is left unfilled. The -1 below therefore
    // comes from the empty name and not from a failed exchange.
    answerRecord([](MMGetVolInfo2Resp& r) { r.numFiles = 1; });
    KXMMvolInfo vol(1, KXMMPlatform::Client);
    std::string name = "before";
    EXPECT_EQ(vol.getVolumeName(name), -1);
    EXPECT_EQ(name, "before");
}

TEST_F(VolInfo, CentralServerLoadsZerosWithoutExchangeButStillSendsCounters) {
    onCentralServer();
    KXMMvolInfo vol(42, KXMMPlatform::CentralServer);
    EXPECT_EQ(vol.getVolumeInfo(), 0);
    // Zero rather than the fallback -1 shows that the record counts as loaded, only with zeros in
    // it.
    EXPECT_EQ(vol.getPlatform(), 0);
    EXPECT_EQ(vol.getNumPhysicalBytes(), 0);
    EXPECT_EQ(vol.getChunkSize(), -1);
    std::string name;
    EXPECT_EQ(vol.getVolumeName(name), -1);
    EXPECT_TRUE(sim->requests().empty());

    // Counters do not follow the load's shortcut: on the central server they still go out as a
    // request.
    vol.incrSoftErrors(1, 0);
    EXPECT_EQ(vol.incrVolErrorCounters(), 0);
    EXPECT_EQ(sim->count(MM_INCR_VOL_ERROR_COUNTERS_REQ), 1u);
    // The load stamped no request: the send carries the first sequence number.
    EXPECT_EQ(sim->last().header().sequenceNumber, 0);
}

// ---- the 300-second rule and the data group ----

TEST_F(VolInfo, DataIsSentByTheFirstAdditionMoreThan300SecondsAfterTheLastSend) {
    // The interval starts at construction. At 300 seconds nothing is sent, because the limit must
    // be exceeded; at 301 it is.
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    EXPECT_EQ(vol.incrNumPhysicalBytes(MB, -1), 0);
    KxClock::advanceSeconds(300);
    EXPECT_EQ(vol.incrNumPhysicalBytes(MB, -1), 0);
    EXPECT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 0u);
    KxClock::advanceSeconds(1);
    // The logical addition does not trigger the send, although 301 seconds have passed. Otherwise
    // the physical addition below would not find the 5 MB still waiting, and one request could not
    // carry both sums.
    vol.incrNumLogicalBytes(5 * MB);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMvolInfo::incrNumPhysicalBytes>, vol,
                                      sim.get());  // the call that sends
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMvolInfo::incrNumPhysicalBytes>(vol, MB, 8LL << 30); }), 0);
    ASSERT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 1u);
    const auto q = lastData();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.volumeId, 42);
    // Three additions of 1 MB, two of them from before the limit was passed, travel together.
    EXPECT_EQ(q.physicalDataMB, 3);
    EXPECT_EQ(q.logicalDataMB, 5);
    // The free space was given in bytes, 8 << 30, and is sent as 8192 megabytes.
    EXPECT_EQ(q.freeSpaceMB, 8 * 1024);
    // The fields are joined with OR, so the result is 0 only if each of the eight is 0.
    EXPECT_EQ(
        q.reserved1 | q.reserved2 | q.reserved3 | q.reserved4 | q.reserved5 | q.reserved6 | q.reserved7 | q.reserved8,
        0);

    // The interval restarts at that send.
    KxClock::advanceSeconds(300);
    kxclaims::op<&KXMMvolInfo::incrNumPhysicalBytes>(vol, MB, -1);
    EXPECT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 1u);
    KxClock::advanceSeconds(1);
    kxclaims::op<&KXMMvolInfo::incrNumPhysicalBytes>(vol, MB, -1);
    ASSERT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 2u);
    // Only the two additions made since the previous send are carried; the 3 MB already delivered
    // are not repeated.
    EXPECT_EQ(lastData().physicalDataMB, 2);
    EXPECT_EQ(lastData().logicalDataMB, 0);
    EXPECT_EQ(lastData().freeSpaceMB, 8 * 1024);   // the free space is sent again
}

TEST_F(VolInfo, SubMegabyteAdditionsCountAndTheRemainderIsCarried) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    // Each addition is one byte short of a megabyte. Converting them one by one would give 0 each
    // time, so the bytes must be summed first: 3 * (MB - 1) is 2 whole megabytes with MB - 3 bytes
    // left over.
    for (int i = 0; i < 3; ++i) {
        vol.incrNumPhysicalBytes(MB - 1, -1);
        vol.incrNumLogicalBytes(MB - 1);
    }
    ASSERT_EQ(vol.incrVolDataCounters(), 0);
    EXPECT_EQ(lastData().physicalDataMB, 2);   // 3 MB - 3 bytes
    EXPECT_EQ(lastData().logicalDataMB, 2);
    vol.incrNumPhysicalBytes(3, -1);
    vol.incrNumLogicalBytes(2);
    ASSERT_EQ(vol.incrVolDataCounters(), 0);
    EXPECT_EQ(lastData().physicalDataMB, 1);   // the carried MB - 3 bytes, plus 3
    EXPECT_EQ(lastData().logicalDataMB, 0);    // one byte short of a megabyte
    // The logical remainder stood at MB - 3 + 2, which is MB - 1, so this single byte completes
    // the megabyte. A send that reported 0 megabytes must therefore have kept its remainder.
    vol.incrNumLogicalBytes(1);
    ASSERT_EQ(vol.incrVolDataCounters(), 0);
    EXPECT_EQ(lastData().logicalDataMB, 1);
}

TEST_F(VolInfo, AddedBytesAndFreeSpaceUpdateTheLoadedRecord) {
    answerRecord([](MMGetVolInfo2Resp& r) {
        r.physicalDataMB = 10;
        r.freeSpaceMB = 100;
    });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    // The record has to be loaded before the additions, since this case is about changing a record
    // that is already held.
    ASSERT_EQ(vol.getNumPhysicalBytes(), 10 * MB);
    vol.incrNumPhysicalBytes(MB - 1, -1);
    EXPECT_EQ(vol.getNumPhysicalBytes(), 11 * MB - 1);
    // With -1 no free-space figure is given, so the record's free space drops by the bytes added,
    // in whole kilobytes: MB - 1 bytes make 1023.
    EXPECT_EQ(vol.getNumFreeBytes(), 100 * 1024 - 1023);
    // A given free-space figure replaces the stored one, even when no bytes are added. 5 << 30
    // bytes are 5 << 20 kilobytes.
    vol.incrNumPhysicalBytes(0, 5LL << 30);
    EXPECT_EQ(vol.getNumFreeBytes(), 5LL << 20);
    vol.incrNumLogicalBytes(7);
    EXPECT_EQ(vol.getNumLogicalBytes(), 7);
    // The changed values come from the held record; a second load would have brought back the
    // service's 10 MB and 100 MB.
    EXPECT_EQ(sim->count(MM_GET_VOL_INFO2_REQ), 1u);
    ASSERT_EQ(vol.incrVolDataCounters(), 0);
    EXPECT_EQ(lastData().freeSpaceMB, 5 * 1024);
}

TEST_F(VolInfo, SetFreeBytesMBIsSentWithTheDataGroupOnly) {
    answerRecord([](MMGetVolInfo2Resp& r) { r.freeSpaceMB = 100; });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    ASSERT_EQ(vol.getNumFreeBytes(), 100 * 1024);
    EXPECT_EQ(vol.setFreeBytesMB(77), 0);
    // The new figure waits for the data group and leaves the loaded record as it was, unlike the
    // free space passed to incrNumPhysicalBytes.
    EXPECT_EQ(vol.getNumFreeBytes(), 100 * 1024);
    // Changing the volume sends what is pending, so the figure alone is enough to make the data
    // group pending. It goes out under the old id, 42, because the send comes before the switch.
    vol.setVolumeId(43);
    EXPECT_EQ(lastData().freeSpaceMB, 77);
    EXPECT_EQ(lastData().volumeId, 42);
}

TEST_F(VolInfo, DataSendExpectsTheOlderResponseType) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    vol.incrNumLogicalBytes(2 * MB);
    sim->replyWithType(0x2000044fUL);  // the type that follows the request's is not the answer's
    EXPECT_EQ(vol.incrVolDataCounters(), -1);
    EXPECT_EQ(lastError(vol), MM_ERR_WRONG_REPLY);
    // The reply of the wrong type counted as a failed exchange, so the 2 MB were kept and are sent
    // again here. The success also resets the last error to 0.
    ASSERT_EQ(vol.incrVolDataCounters(), 0);
    EXPECT_EQ(lastData().logicalDataMB, 2);
    EXPECT_EQ(lastError(vol), 0);
}

TEST_F(VolInfo, FailedRuleSendKeepsCountsAndTheNextAdditionTriesAgain) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    vol.incrNumPhysicalBytes(2 * MB, -1);
    KxClock::advanceSeconds(301);
    sim->failSend(129);
    EXPECT_EQ(vol.incrNumPhysicalBytes(MB, -1), -1);
    EXPECT_EQ(lastError(vol), MM_ERR_SEND);
    EXPECT_TRUE(KxLogCapture::contains("Error in updating volume data counters on HX."));
    EXPECT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 0u);
    // The clock has not moved since the failure. This addition sends because a failed send does
    // not restart the interval, and it carries 2 + 1 + 1 = 4 MB.
    EXPECT_EQ(vol.incrNumPhysicalBytes(MB, -1), 0);
    ASSERT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 1u);
    EXPECT_EQ(lastData().physicalDataMB, 4);
    // That send restarted the interval.
    vol.incrNumPhysicalBytes(MB, -1);
    EXPECT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 1u);
}

// The service refuses the rule's send: what went out is gone, the call fails, and as the interval did
// not restart the next addition sends again.
TEST_F(VolInfo, RuleSendRefusedByTheServiceIsRetriedByTheNextAddition) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    vol.incrNumPhysicalBytes(2 * MB, -1);
    KxClock::advanceSeconds(301);
    // Unlike failSend, this lets the exchange complete and puts the error in the answer. The
    // request is therefore recorded, and its 3 MB are not sent a second time.
    sim->replyServiceError(19, "volume locked");
    EXPECT_EQ(vol.incrNumPhysicalBytes(MB, -1), -1);
    EXPECT_EQ(lastError(vol), 19);
    EXPECT_TRUE(KxLogCapture::contains("Error in updating volume data counters on HX."));
    ASSERT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 1u);
    EXPECT_EQ(lastData().physicalDataMB, 3);
    EXPECT_EQ(vol.incrNumPhysicalBytes(MB, -1), 0);
    ASSERT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 2u);
    // Only the addition made after the refusal is left to send. After a transport failure the
    // earlier 3 MB would have been included.
    EXPECT_EQ(lastData().physicalDataMB, 1);
    vol.incrNumPhysicalBytes(MB, -1);
    EXPECT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 2u);
}

// ---- counts survive loads and failed sends ----

TEST_F(VolInfo, CountsFlagsAndTheFlushClockSurviveAReload) {
    answerRecord([](MMGetVolInfo2Resp& r) { r.numSoftErrors = 4; });
    {
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        vol.incrNumPhysicalBytes(3 * MB, -1);
        vol.incrNumLogicalBytes(2 * MB);
        vol.incrHardErrors(2, 6);
        vol.incrWriterCount();
        KxClock::advanceSeconds(200);
        // The load at 200 seconds falls between the additions and the send. If it reset the counts
        // they would be missing below, and if it restarted the interval, the 101 seconds that
        // follow would not be enough to send.
        EXPECT_EQ(vol.getNumSoftErrors(), 4);   // loads the record
        ASSERT_EQ(sim->count(MM_GET_VOL_INFO2_REQ), 1u);
        KxClock::advanceSeconds(101);
        // An addition of zero bytes still applies the 300-second rule, so it sends what earlier
        // additions left.
        EXPECT_EQ(vol.incrNumPhysicalBytes(0, -1), 0);   // 301 s after construction
        ASSERT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 1u);
        EXPECT_EQ(lastData().physicalDataMB, 3);
        EXPECT_EQ(lastData().logicalDataMB, 2);
        // The data send makes the next getter load again.
        EXPECT_EQ(vol.getNumSoftErrors(), 4);
        EXPECT_EQ(sim->count(MM_GET_VOL_INFO2_REQ), 2u);
    }
    // The inner block has ended, so this is the request the destructor sent. The error and reserve
    // counts outlived two loads and a data send.
    const auto e = sim->lastOf(MM_INCR_VOL_ERROR_COUNTERS_REQ)->as<MMIncrVolErrorCountersReq>();
    EXPECT_EQ(e.hardErrors, 2);
    EXPECT_EQ(e.hardErrorQualifier, 6);
    EXPECT_EQ(sim->lastOf(MM_INCR_VOL_RESERVE_COUNTERS_REQ)->as<MMIncrVolReserveCountersReq>().writerDelta, 1);
}

// Each group: a failed send keeps its counts, the next send carries old and new together, and a
// successful send clears what it carried.
TEST_F(VolInfo, FailedSendKeepsItsCountsForTheNextSend) {
    struct Group {
        const char* name;
        unsigned long type;
        // Tells which call uses up the simulated failure: for the file group it is the addition,
        // for the others the explicit send.
        bool sentAtOnce;  // the addition sends the group itself
        kxcall::Callable<void(KXMMvolInfo&)> add;
        kxcall::Callable<int(KXMMvolInfo&)> send;
        kxcall::Callable<int(const kxsim::SimRequest&)> sent;
    };
    const std::vector<Group> groups = {
        {"data", MM_INCR_VOL_DATA_COUNTERS_REQ, false, [](KXMMvolInfo& v) { v.incrNumLogicalBytes(3 * MB); },
         [](KXMMvolInfo& v) { return v.incrVolDataCounters(); },
         [](const kxsim::SimRequest& r) { return r.as<REL100MMIncrVolDataCountersReq>().logicalDataMB; }},
        {"errors", MM_INCR_VOL_ERROR_COUNTERS_REQ, false, [](KXMMvolInfo& v) { v.incrSoftErrors(3, 1); },
         [](KXMMvolInfo& v) { return v.incrVolErrorCounters(); },
         [](const kxsim::SimRequest& r) { return r.as<MMIncrVolErrorCountersReq>().softErrors; }},
        {"reserve", MM_INCR_VOL_RESERVE_COUNTERS_REQ, false,
         [](KXMMvolInfo& v) {
             // The reader count moves by one per call, so three calls match the 3 that the other
             // groups add at once.
             for (int i = 0; i < 3; ++i) {
                 v.incrReaderCount();
             }
         },
         [](KXMMvolInfo& v) { return v.incrVolReserveCounters(); },
         [](const kxsim::SimRequest& r) { return r.as<MMIncrVolReserveCountersReq>().readerDelta; }},
        {"files", MM_INCR_VOL_FILE_COUNTER_REQ, true, [](KXMMvolInfo& v) { v.incrNumFiles(3); },
         [](KXMMvolInfo& v) { return v.incrVolFileCounter(); },
         [](const kxsim::SimRequest& r) { return r.as<MMIncrVolFileCounterReq>().files; }},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.name);
        sim->clearRecords();
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        sim->failSend(129);
        g.add(vol);   // the file count is sent at once, and fails here
        // An explicit send must not follow for the file group: the simulated failure is already
        // spent, so it would succeed and clear the counts meant for the next addition.
        if (!g.sentAtOnce) {
            EXPECT_EQ(g.send(vol), -1);
        }
        EXPECT_EQ(sim->count(g.type), 0u);
        g.add(vol);
        ASSERT_EQ(sim->count(g.type), g.sentAtOnce ? 1u : 0u);
        if (!g.sentAtOnce) {
            ASSERT_EQ(g.send(vol), 0);
        }
        // 3 from the failed send and 3 from the second addition.
        EXPECT_EQ(g.sent(*sim->lastOf(g.type)), 6);
        // An explicit send goes out even with nothing counted; its 0 proves that the previous send
        // cleared the group.
        ASSERT_EQ(g.send(vol), 0);
        EXPECT_EQ(g.sent(*sim->lastOf(g.type)), 0);
    }
}

TEST_F(VolInfo, ServiceErrorAfterASuccessfulExchangeStillClearsTheSentCounts) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    vol.incrSoftErrors(2, 5);
    sim->replyServiceError(7, "volume busy");
    // The call fails, but the service did receive the request, so the counts are treated as
    // delivered. Sending them again would count them twice.
    EXPECT_EQ(vol.incrVolErrorCounters(), -1);
    int code = 0;
    char text[64];
    vol.GetLastError(code, text, sizeof(text));
    EXPECT_EQ(code, 7);
    EXPECT_STREQ(text, "volume busy");
    ASSERT_EQ(vol.incrVolErrorCounters(), 0);
    const auto q = sim->last().as<MMIncrVolErrorCountersReq>();
    EXPECT_EQ(q.softErrors, 0);
    EXPECT_EQ(q.softErrorQualifier, 5);   // the qualifier stays
}

// ---- the pending groups at the end of a volume's life ----

TEST_F(VolInfo, PendingGroupsAreSentInOrderAndAFailedSendDoesNotStopTheOthers) {
    // Both ways of leaving a volume must flush alike. The callbacks take the unique_ptr by
    // reference so that the first can destroy the object itself.
    const std::vector<std::pair<const char*, kxcall::Callable<void(std::unique_ptr<KXMMvolInfo>&)>>> ends = {
        {"destructor", [](std::unique_ptr<KXMMvolInfo>& v) { v.reset(); }},
        {"setVolumeId", [](std::unique_ptr<KXMMvolInfo>& v) { v->setVolumeId(43); }},
    };
    for (const auto& [how, end] : ends) {
        SCOPED_TRACE(how);
        sim->clearRecords();
        KxLogCapture::clear();
        auto vol = std::make_unique<KXMMvolInfo>(42, KXMMPlatform::Client);
        vol->incrNumPhysicalBytes(2 * MB, -1);
        vol->incrSoftErrors(1, 0);
        vol->incrHardErrors(4, 3);
        vol->decrWriterCount();
        vol->incrReaderCount();
        sim->failSend(129);   // the data send
        end(vol);
        // The data group comes first in the order and meets the simulated failure, so it leaves no
        // entry. Errors and then reserve still follow, and the file group is absent because
        // nothing was counted for it.
        EXPECT_EQ(types(), (std::vector<unsigned long>{MM_INCR_VOL_ERROR_COUNTERS_REQ,
                                                       MM_INCR_VOL_RESERVE_COUNTERS_REQ}));
        EXPECT_TRUE(KxLogCapture::contains("Error in updating volume data counters on HX."));
        const auto e = sim->requests()[0].as<MMIncrVolErrorCountersReq>();
        EXPECT_EQ(e.volumeId, 42);
        EXPECT_EQ(e.softErrors, 1);
        EXPECT_EQ(e.hardErrors, 4);
        EXPECT_EQ(e.hardErrorQualifier, 3);
        const auto r = sim->requests()[1].as<MMIncrVolReserveCountersReq>();
        EXPECT_EQ(r.volumeId, 42);
        EXPECT_EQ(r.readerDelta, 1);
        EXPECT_EQ(r.writerDelta, -1);
    }
}

// A transport that throws its own exception as the first pending group goes out, as a replaced
// platform's may: the destructor logs it and drops what was not sent; pointing the object at another
// volume passes it to the caller, every count kept for a later send.
TEST_F(VolInfo, TransportExceptionOfAPendingSendIsLoggedAtDestructionAndReachesSetVolumeIdsCaller) {
    // Static, so that the callback below can use it without capturing it.
    static constexpr const char* kPendingFault = "the transport's own fault";
    int throwsLeft = 0;
    // The callback throws only while throwsLeft is above zero. Each round arms it for one send,
    // and later data requests pass through.
    sim->inspect<REL100MMIncrVolDataCountersReq>(
        MM_INCR_VOL_DATA_COUNTERS_REQ, [&throwsLeft](const REL100MMIncrVolDataCountersReq&, kxsim::SimRequest&) {
            if (throwsLeft > 0) {
                --throwsLeft;
                throw std::runtime_error(kPendingFault);
            }
        });
    const std::vector<std::pair<const char*, kxcall::Callable<void(std::unique_ptr<KXMMvolInfo>&)>>> ends = {
        {"destructor", [](std::unique_ptr<KXMMvolInfo>& v) { v.reset(); }},
        {"setVolumeId", [](std::unique_ptr<KXMMvolInfo>& v) { v->setVolumeId(43); }},
    };
    for (const auto& [how, end] : ends) {
        SCOPED_TRACE(how);
        const bool destructor = std::string(how) == "destructor";
        sim->clearRecords();
        KxLogCapture::clear();
        auto vol = std::make_unique<KXMMvolInfo>(42, KXMMPlatform::Client);
        vol->incrNumPhysicalBytes(2 * MB, -1);
        vol->incrSoftErrors(1, 0);
        vol->incrReaderCount();
        throwsLeft = 1;
        EXPECT_EQ(runtimeErrorOf([&] { end(vol); }), destructor ? "" : kPendingFault);
        // Zero proves that the data send was really attempted and threw; without this, an end that
        // sent nothing would look the same in the destructor round.
        EXPECT_EQ(throwsLeft, 0);
        const KxLogLine line = expectLoggedOnce(
            "KXMMvolInfo::~KXMMvolInfo",
            destructor ? "Sending the pending volume counts threw [the transport's own fault]; "
                         "the counts not sent are dropped"
                       : nullptr);
        if (destructor) {
            EXPECT_EQ(line.kind, KxLogLine::ErrorLine);
        }
        // An exception stops the remaining groups as well, where an ordinary failed send lets them
        // continue.
        EXPECT_TRUE(types().empty());
        // In the destructor round the pointer is already empty and this does nothing. In the other
        // round the object is still alive and now sends what it kept.
        vol.reset();
        if (destructor) {
            EXPECT_TRUE(types().empty());
            continue;
        }
        // Nothing was delivered: the old volume's groups go out, in order, when the object ends.
        ASSERT_EQ(types(), (std::vector<unsigned long>{MM_INCR_VOL_DATA_COUNTERS_REQ, MM_INCR_VOL_ERROR_COUNTERS_REQ,
                                                       MM_INCR_VOL_RESERVE_COUNTERS_REQ}));
        // The id is still 42, so a setVolumeId that throws has not moved the object to the new
        // volume.
        EXPECT_EQ(lastData().volumeId, 42);
        EXPECT_EQ(lastData().physicalDataMB, 2);
        EXPECT_EQ(sim->lastOf(MM_INCR_VOL_ERROR_COUNTERS_REQ)->as<MMIncrVolErrorCountersReq>().softErrors, 1);
        EXPECT_EQ(sim->lastOf(MM_INCR_VOL_RESERVE_COUNTERS_REQ)->as<MMIncrVolReserveCountersReq>().readerDelta, 1);
    }
}

TEST_F(VolInfo, SetVolumeIdStartsTheNewVolumeFresh) {
    answerRecord([](MMGetVolInfo2Resp& r) { r.numFiles = 3; });
    {
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        ASSERT_EQ(vol.getNumFiles(), 3);
        vol.incrNumLogicalBytes(MB);
        vol.incrSoftErrors(1, 0);
        vol.incrReaderCount();
        KxClock::advanceSeconds(250);
        vol.setVolumeId(43);
        EXPECT_EQ(types(), (std::vector<unsigned long>{MM_GET_VOL_INFO2_REQ, MM_INCR_VOL_DATA_COUNTERS_REQ,
                                                       MM_INCR_VOL_ERROR_COUNTERS_REQ,
                                                       MM_INCR_VOL_RESERVE_COUNTERS_REQ}));
        sim->clearRecords();
        // The record of the new volume is loaded afresh and its interval starts now.
        EXPECT_EQ(vol.getNumFiles(), 3);
        EXPECT_EQ(sim->last().as<MMGetVolInfo2Req>().volumeId, 43);
        KxClock::advanceSeconds(100);
        // 350 seconds have passed since construction but only 100 since the id changed. Nothing is
        // sent, which shows that the interval was restarted.
        vol.incrNumPhysicalBytes(MB, -1);
        EXPECT_EQ(sim->count(MM_INCR_VOL_DATA_COUNTERS_REQ), 0u);
        sim->clearRecords();
    }
    // Only the new volume's data was pending.
    ASSERT_EQ(types(), std::vector<unsigned long>{MM_INCR_VOL_DATA_COUNTERS_REQ});
    EXPECT_EQ(lastData().volumeId, 43);
    EXPECT_EQ(lastData().physicalDataMB, 1);
}

TEST_F(VolInfo, ErrorsAddedBeforeADataSendAreStillSentAtTheEnd) {
    {
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        vol.incrSoftErrors(2, 0);
        vol.incrNumPhysicalBytes(MB, -1);
        // The data send must clear only its own group; if it also cleared the mark for pending
        // errors, the destructor would send nothing.
        ASSERT_EQ(vol.incrVolDataCounters(), 0);
        sim->clearRecords();
    }
    ASSERT_EQ(types(), std::vector<unsigned long>{MM_INCR_VOL_ERROR_COUNTERS_REQ});
    EXPECT_EQ(sim->last().as<MMIncrVolErrorCountersReq>().softErrors, 2);
}

TEST_F(VolInfo, NothingPendingSendsNothingAtTheEnd) {
    { KXMMvolInfo vol(42, KXMMPlatform::Client); }
    {
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        vol.incrReaderCount();
        // The explicit send leaves nothing pending, so neither the change of volume nor the
        // destructor adds a request. The one recorded at the end is this one.
        ASSERT_EQ(vol.incrVolReserveCounters(), 0);
        vol.setVolumeId(5);
    }
    EXPECT_EQ(types(), std::vector<unsigned long>{MM_INCR_VOL_RESERVE_COUNTERS_REQ});
}

// ---- the file counter ----

TEST_F(VolInfo, FileChangesAreSentAtOnceWithWriteTimeAndContext) {
    KXMMvolInfo vol(42, KXMMPlatform::Client, 777);
    vol.setWriteTime(1700000000, 2);
    ASSERT_EQ(vol.incrNumFiles(3), 0);
    // Not const, because the later file requests are read into the same variable.
    auto q = sim->last().as<MMIncrVolFileCounterReq>();
    EXPECT_EQ(sim->last().type, MM_INCR_VOL_FILE_COUNTER_REQ);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.contextId, 777);
    EXPECT_EQ(q.volumeId, 42);
    EXPECT_EQ(q.files, 3);
    EXPECT_EQ(q.fileQualifier, -1);
    EXPECT_EQ(q.writeTime.qualifier, 2);
    EXPECT_EQ(q.writeTime.writeTime, 1700000000);
    EXPECT_EQ(q.wormFlag, 0);
    EXPECT_EQ(q.wormValue, -1);

    // A decrease is sent as a negative count with the caller's qualifier. The third argument does
    // not replace the write time set earlier.
    ASSERT_EQ(vol.decrNumFiles(2, 9, 12345), 0);
    q = sim->last().as<MMIncrVolFileCounterReq>();
    EXPECT_EQ(q.files, -2);
    EXPECT_EQ(q.fileQualifier, 9);
    EXPECT_EQ(q.writeTime.writeTime, 1700000000);   // the write time goes with every file send
    ASSERT_EQ(vol.incrNumFiles(1), 0);
    // The qualifier 9 belonged to the decrease alone; an increase goes back to -1.
    EXPECT_EQ(sim->last().as<MMIncrVolFileCounterReq>().fileQualifier, -1);
}

TEST_F(VolInfo, WormSettingGoesOutOnceEvenWhenItsSendFails) {
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    vol.setMediaWorm(1);
    // A wrong reply type is used instead of failSend so that the failed request is recorded and
    // its worm fields can be examined.
    sim->replyWithType(0x20000999);   // exchange fails after the request went out
    EXPECT_EQ(vol.incrNumFiles(1), -1);
    EXPECT_TRUE(KxLogCapture::contains("Error in updating volume file counter on HX."));
    ASSERT_EQ(vol.incrNumFiles(1), 0);
    ASSERT_EQ(sim->count(MM_INCR_VOL_FILE_COUNTER_REQ), 2u);
    const auto first = sim->requests()[0].as<MMIncrVolFileCounterReq>();
    const auto second = sim->requests()[1].as<MMIncrVolFileCounterReq>();
    EXPECT_EQ(first.wormFlag, 1);
    EXPECT_EQ(first.wormValue, 1);
    // The setting is used up by the first attempt, even though that attempt's file count is kept
    // and sent again.
    EXPECT_EQ(second.wormFlag, 0);
    EXPECT_EQ(second.wormValue, -1);
    EXPECT_EQ(second.files, 2);   // the failed change travels with the next
}

TEST_F(VolInfo, FileChangeWhoseSendFailedIsSentAtTheEnd) {
    {
        KXMMvolInfo vol(42, KXMMPlatform::Client);
        vol.incrNumLogicalBytes(MB);
        // Armed after the logical addition, so the file send on the next line is the one that
        // fails. The logical megabyte stays pending and shows that data goes out before the file
        // group.
        sim->failSend(129);
        EXPECT_EQ(vol.decrNumFiles(4, 8, 0), -1);
        EXPECT_EQ(lastError(vol), MM_ERR_SEND);
    }
    ASSERT_EQ(types(), (std::vector<unsigned long>{MM_INCR_VOL_DATA_COUNTERS_REQ, MM_INCR_VOL_FILE_COUNTER_REQ}));
    const auto q = sim->last().as<MMIncrVolFileCounterReq>();
    EXPECT_EQ(q.files, -4);
    EXPECT_EQ(q.fileQualifier, 8);
}

// Counts at the limits of their fields saturate instead of overflowing (checked under the sanitizer).
TEST_F(VolInfo, ExtremeCountsDoNotOverflow) {
    answerRecord([](MMGetVolInfo2Resp& r) { r.numFiles = INT32_MIN + 1; });
    KXMMvolInfo vol(42, KXMMPlatform::Client);
    ASSERT_EQ(vol.getNumFiles(), INT32_MIN + 1);
    // INT32_MIN + 1 - 5 is below the range, so the record stops at INT32_MIN, while the request
    // still carries the exact change of -5. The file send also keeps the loaded record; a new load
    // would return INT32_MIN + 1.
    vol.decrNumFiles(5, 0, 0);
    EXPECT_EQ(vol.getNumFiles(), INT32_MIN);
    EXPECT_EQ(sim->last().as<MMIncrVolFileCounterReq>().files, -5);
    // The negative of INT_MIN is 2147483648, which does not fit an int, so the count sent is held
    // at INT32_MAX.
    vol.decrNumFiles(INT_MIN, 0, 0);
    EXPECT_EQ(sim->last().as<MMIncrVolFileCounterReq>().files, INT32_MAX);

    vol.incrSoftErrors(INT_MAX, 0);
    vol.incrSoftErrors(INT_MAX, 0);
    ASSERT_EQ(vol.incrVolErrorCounters(), 0);
    EXPECT_EQ(sim->last().as<MMIncrVolErrorCountersReq>().softErrors, INT32_MAX);

    // More megabytes than one request carries: the rest follows with the next send.
    vol.incrNumLogicalBytes(LLONG_MAX);
    ASSERT_EQ(vol.incrVolDataCounters(), 0);
    EXPECT_EQ(lastData().logicalDataMB, INT32_MAX);
    ASSERT_EQ(vol.incrVolDataCounters(), 0);
    EXPECT_EQ(lastData().logicalDataMB, INT32_MAX);
    // The lower limit works the same way: LLONG_MIN bytes are -8796093022208 megabytes, and the
    // request carries INT32_MIN of them.
    vol.incrNumPhysicalBytes(LLONG_MIN, LLONG_MIN);
    ASSERT_EQ(vol.incrVolDataCounters(), 0);
    EXPECT_EQ(lastData().physicalDataMB, INT32_MIN);
}

}  // namespace
