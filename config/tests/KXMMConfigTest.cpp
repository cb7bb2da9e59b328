// The configuration object, the service's time-outs and the drive, media and library thresholds.

#include <cstring>
#include <functional>
#include <string>

#include "config/KXMMConfig.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Shapes what the simulated service sends back for list reads. The tests create their KXMMconfig
// objects themselves, because the constructor argument and the moment of destruction are part of
// what several of them check.
class KXMMconfigSettings : public KxTest {
protected:
    // Answers the time-out read with these (key, four times in seconds) entries.
    void answerTimeouts(std::vector<MMTimeouts> entries) {
        // The entries are captured by value because the handler runs later, when a request
        // arrives, and the parameter no longer exists by then. The handler stays in place for
        // further reads until another answer is set.
        sim->answer<MMGetTimeoutsResp>(MM_GET_TIMEOUTS_REQ, [entries](MMGetTimeoutsResp& r, kxsim::SimDecoder& d) {
            MMTimeouts* e = d.array(&r.timeouts.items, entries.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                e[i] = entries[i];
            }
            r.timeouts.count = static_cast<uint32_t>(entries.size());
        });
    }
    // Answers a list read with this count beside an array of `entries` zeroed entries (0: a null array).
    template <class Resp, class Entry>
    void answerCount(unsigned long requestType, MMList<Entry> Resp::*list, uint32_t count, size_t entries) {
        // The pointer to member lets one helper serve any response that holds an MMList. Count and
        // array are set independently of each other, so a test can send pairs that contradict each
        // other, such as a count of 3 with a null array.
        sim->answer<Resp>(requestType, [list, count, entries](Resp& r, kxsim::SimDecoder& d) {
            if (entries != 0) {
                d.array(&(r.*list).items, entries);
            }
            (r.*list).count = count;
        });
    }
    // The four times are in seconds, as the service sends them; the object under test turns them
    // into minutes.
    static MMTimeouts wireTimeouts(int key, int a, int b, int c, int d) {
        MMTimeouts t;
        t.key = key;
        t.seconds[0] = a;
        t.seconds[1] = b;
        t.seconds[2] = c;
        t.seconds[3] = d;
        return t;
    }
};

TEST_F(KXMMconfigSettings, NewObjectConnectsNothingAndHasNoHostType) {
    KXMMconfig cfg(KXMMPlatform::Client);
    EXPECT_EQ(cfg.getHostType(), -1);
    KXMMconfig withContext(KXMMPlatform::MediaAgent, 77);
    EXPECT_EQ(withContext.getMLMMsgInstance()->getContextID(), 77);
    EXPECT_EQ(withContext.getPlatformType(), KXMMPlatform::MediaAgent);
    // Creating an object does not attach to the service. In the test below, the single attach
    // appears once requests have been made.
    EXPECT_TRUE(sim->attaches().empty());
    EXPECT_TRUE(sim->requests().empty());
}

// Two objects use one session in turn. The first is destroyed at the end of the inner block, and
// the session must still work for the second.
TEST_F(KXMMconfigSettings, BorrowedSessionOutlivesTheObject) {
    MLMMessageInstance session;
    session.setPlatformType(KXMMPlatform::Client);
    {
        KXMMconfig cfg(&session);
        answerTimeouts({wireTimeouts(1, 60, 60, 60, 60)});
        MMtimeouts* list = nullptr;
        int count = 0;
        ASSERT_EQ(cfg.getTimeouts(&list, count), 0);
        // The remembered array is released with the object.
    }
    KXMMconfig again(&session);
    EXPECT_EQ(again.exitMLM(), 0);
    // One attach served both objects. Had the first destructor closed the borrowed session, the
    // second object would have needed another attach.
    EXPECT_EQ(sim->attaches().size(), 1u);
}

// ---- time-outs ----

TEST_F(KXMMconfigSettings, GetTimeoutsConvertsSecondsToMinutesTowardZero) {
    // The values sit on both sides of a full minute: 150 s gives 2, 89 s gives 1 and 59 s gives 0.
    // The negative ones tell truncation from rounding down: -89 s gives -1 and -150 s gives -2,
    // where rounding down would give -2 and -3.
    answerTimeouts({wireTimeouts(7, 150, 89, -89, 59), wireTimeouts(-3, 0, 60, 7200, -150)});
    KXMMconfig cfg(KXMMPlatform::Client);
    MMtimeouts* list = nullptr;
    int count = -1;
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMconfig::getTimeouts>, cfg, sim.get());
    ASSERT_EQ(asWorded([&] { return kxclaims::op<&KXMMconfig::getTimeouts>(cfg, &list, count); }), 0);
    ASSERT_EQ(count, 2);
    ASSERT_NE(list, nullptr);
    const int expected[2][5] = {{7, 2, 1, -1, 0}, {-3, 0, 1, 120, -2}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        EXPECT_EQ(list[i].key, expected[i][0]);
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(testing::Message() << "time " << j);
            // Column 0 of the expected row holds the key, so time j is compared with column j + 1.
            EXPECT_EQ(list[i].minutes[j], expected[i][j + 1]);
        }
    }
    // The request: a stamped bare header.
    ASSERT_EQ(sim->requests().size(), 1u);
    EXPECT_EQ(sim->last().type, MM_GET_TIMEOUTS_REQ);
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMGetTimeoutsReq));
    EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
    EXPECT_STREQ(sim->last().header().version, "1.0");
    EXPECT_EQ(lastError(cfg), 0);
    // The caller may hand the array back itself; otherwise the object releases the one it
    // remembers in its destructor.
    cfg.deleteTimeouts(list);
}

// No entries: -1, count 0 and no list. A count the service sends as 2^31 or more (a negative count
// read as signed) is no entries either, also beside an array: it never reaches the caller's count.
TEST_F(KXMMconfigSettings, GetTimeoutsWithoutEntriesFails) {
    struct Case {
        uint32_t count;
        size_t arrayEntries;  // entries of the array sent beside the count (0: a null array)
    };
    // Read as signed 32-bit numbers, 0x80000000 is -2147483648 and 0xFFFFFFFF is -1. The pair {3,
    // 0} is a plausible count without an array behind it, which must not lead to reading through a
    // null pointer.
    const Case cases[] = {{0, 0}, {0, 1}, {3, 0}, {0x80000000u, 1}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", array of " << c.arrayEntries);
        answerCount(MM_GET_TIMEOUTS_REQ, &MMGetTimeoutsResp::timeouts, c.count, c.arrayEntries);
        KXMMconfig cfg(KXMMPlatform::Client);
        // The list starts as some non-null address that is never followed, and the count as 99.
        // Finding null and 0 afterwards proves that the call wrote both.
        MMtimeouts* list = reinterpret_cast<MMtimeouts*>(&cfg);
        int count = 99;
        EXPECT_EQ(cfg.getTimeouts(&list, count), -1);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(sim->last().type, MM_GET_TIMEOUTS_REQ);
        // The reply itself was good, so the last error stays 0. A caller cannot tell the reason
        // for this -1 from the error code.
        EXPECT_EQ(lastError(cfg), 0);
    }
}

TEST_F(KXMMconfigSettings, GetTimeoutsWithoutEntriesKeepsTheRememberedArray) {
    answerTimeouts({wireTimeouts(1, 60, 60, 60, 60)});
    KXMMconfig cfg(KXMMPlatform::Client);
    MMtimeouts* first = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getTimeouts(&first, count), 0);
    // From here on the service sends no entries, so the next read fails after an earlier one has
    // succeeded on the same object.
    answerTimeouts({});
    MMtimeouts* none = nullptr;
    EXPECT_EQ(cfg.getTimeouts(&none, count), -1);
    EXPECT_EQ(none, nullptr);
    // Still remembered: the object releases the first array when it is destroyed (a leak checker would
    // report it lost otherwise).
}

// The entries are converted before the reply's header is checked. The call can therefore return -1
// and still hand out a valid list, which has to be released like any other.
TEST_F(KXMMconfigSettings, GetTimeoutsHandsOutEntriesCopiedBeforeAFailedCheck) {
    answerTimeouts({wireTimeouts(1, 120, 180, 240, 300)});
    sim->replyServiceError(17, "no such table");
    KXMMconfig cfg(KXMMPlatform::Client);
    MMtimeouts* list = nullptr;
    int count = 0;
    EXPECT_EQ(cfg.getTimeouts(&list, count), -1);
    ASSERT_EQ(count, 1);
    ASSERT_NE(list, nullptr);
    // 300 seconds divided by 60 gives 5, so the conversion was complete before the check failed.
    EXPECT_EQ(list[0].minutes[3], 5);
    std::string text;
    EXPECT_EQ(lastError(cfg, &text), 17);
    EXPECT_EQ(text, "no such table");
    cfg.deleteTimeouts(list);
}

// When no reply arrives, the list is set to null but the count keeps its old value, here 42. This
// differs from a reply without entries, which sets the count to 0, so the count means nothing
// after a failed exchange.
TEST_F(KXMMconfigSettings, GetTimeoutsTransportFailureLeavesCountAlone) {
    sim->failSend(129);
    KXMMconfig cfg(KXMMPlatform::Client);
    MMtimeouts* list = reinterpret_cast<MMtimeouts*>(&cfg);
    int count = 42;
    EXPECT_EQ(cfg.getTimeouts(&list, count), -1);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(lastError(cfg), MM_ERR_SEND);
}

TEST_F(KXMMconfigSettings, GetTimeoutsAllocationFailure) {
    answerTimeouts({wireTimeouts(1, 60, 60, 60, 60)});
    KXMMconfig cfg(KXMMPlatform::Client);
    MMtimeouts* first = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getTimeouts(&first, count), 0);

    // Armed after the first read, so that it hits the second one. The failure applies once, to the
    // next array allocation.
    kxsim::failArrayAllocation();
    MMtimeouts* second = nullptr;
    EXPECT_EQ(cfg.getTimeouts(&second, count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    // The first array is still the caller's; the object remembers none, so it is released once.
    cfg.deleteTimeouts(first);
}

// No expectation here counts the releases. A second release of the same array shows up as a heap
// error, and a missing one only under a leak checker.
TEST_F(KXMMconfigSettings, ReturnedTimeoutArraysAreReleasedExactlyOnce) {
    answerTimeouts({wireTimeouts(1, 60, 60, 60, 60)});
    MMtimeouts* first = nullptr;
    MMtimeouts* second = nullptr;
    int count = 0;
    {
        // Two reads, the first deleted by the caller: the destructor releases the second.
        KXMMconfig cfg(KXMMPlatform::Client);
        ASSERT_EQ(cfg.getTimeouts(&first, count), 0);
        ASSERT_EQ(cfg.getTimeouts(&second, count), 0);
        // Both arrays exist at the same time: the second read does not release the first, it only
        // stops remembering it. From then on the first array belongs to the caller alone.
        ASSERT_NE(first, second);
        cfg.deleteTimeouts(first);
    }
    {
        // The remembered array deleted by the caller: the destructor releases nothing more.
        KXMMconfig cfg(KXMMPlatform::Client);
        ASSERT_EQ(cfg.getTimeouts(&first, count), 0);
        cfg.deleteTimeouts(first);
        // Null is accepted and does nothing, so a caller can pass on the list of a read that gave
        // none.
        cfg.deleteTimeouts(nullptr);
    }
}

TEST_F(KXMMconfigSettings, SetTimeoutsSendsSecondsWrappingIn32Bits) {
    MMtimeouts entries[2];
    entries[0].key = 5;
    entries[0].minutes[0] = 2;
    // Negative minutes are converted like any others: -3 becomes -180 seconds.
    entries[0].minutes[1] = -3;
    entries[0].minutes[2] = 0;
    entries[0].minutes[3] = 120;
    entries[1].key = 6;
    // The largest int, chosen so that multiplying by 60 does not fit in 32 bits.
    entries[1].minutes[0] = 0x7FFFFFFF;
    std::vector<MMTimeouts> seen;
    sim->inspect<MMSetTimeoutsReq>(MM_SET_TIMEOUTS_REQ, [&seen](const MMSetTimeoutsReq& q, kxsim::SimRequest&) {
        // The array is reached through a pointer in the request, so its entries are copied out
        // while the request is being handled.
        seen.assign(q.timeouts.items, q.timeouts.items + q.timeouts.count);
    });
    KXMMconfig cfg(KXMMPlatform::Client);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMconfig::setTimeouts>, cfg, sim.get());
    ASSERT_EQ(asWorded([&] { return kxclaims::op<&KXMMconfig::setTimeouts>(cfg, entries, 2); }), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].key, 5);
    EXPECT_EQ(seen[0].seconds[0], 120);
    EXPECT_EQ(seen[0].seconds[1], -180);
    EXPECT_EQ(seen[0].seconds[2], 0);
    EXPECT_EQ(seen[0].seconds[3], 7200);
    // The expected value is computed unsigned, where overflow wraps by definition, while in signed
    // arithmetic it would be undefined. 0x7FFFFFFF * 60 is 60 * 2^31 - 60; the first part is a
    // multiple of 2^32 and drops out, which leaves -60.
    EXPECT_EQ(seen[1].seconds[0], static_cast<int32_t>(0x7FFFFFFFu * 60u));
    EXPECT_EQ(sim->last().type, MM_SET_TIMEOUTS_REQ);
}

TEST_F(KXMMconfigSettings, SetTimeoutsFailures) {
    MMtimeouts entry;
    KXMMconfig cfg(KXMMPlatform::Client);
    // A count of 0 and a null array are refused before anything is sent.
    EXPECT_EQ(kxclaims::op<&KXMMconfig::setTimeouts>(cfg, &entry, 0), -1);
    EXPECT_EQ(kxclaims::op<&KXMMconfig::setTimeouts>(cfg, nullptr, 1), -1);
    EXPECT_TRUE(sim->requests().empty());

    kxsim::failArrayAllocation();
    EXPECT_EQ(kxclaims::op<&KXMMconfig::setTimeouts>(cfg, &entry, 1), -1);
    // The array of converted entries is allocated before the send, so a failed allocation leaves
    // the service untouched.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);

    sim->replyServiceError(33, "refused");
    EXPECT_EQ(cfg.setTimeouts(&entry, 1), -1);
    EXPECT_EQ(lastError(cfg), 33);
}

TEST_F(KXMMconfigSettings, TimeoutsTakeNoCentralServerShortCut) {
    onCentralServer();
    answerTimeouts({wireTimeouts(1, 60, 60, 60, 60)});
    KXMMconfig cfg(KXMMPlatform::CentralServer);
    MMtimeouts* list = nullptr;
    int count = 0;
    EXPECT_EQ(cfg.getTimeouts(&list, count), 0);
    EXPECT_EQ(count, 1);
    // The result alone would not prove that the service was asked. The recorded request does, and
    // it sets this read apart from the lookups that send nothing on the central server.
    EXPECT_EQ(sim->count(MM_GET_TIMEOUTS_REQ), 1u);
}

// Every request of the class as the service receives it: its type and size, a stamped header (the
// session's time-out, consecutive sequence numbers), the session lock as each operation's words say, one receive and
// exactly one release per exchange. On the central server the lookups and the extended host list send
// nothing and release nothing, yet still stamp their request (the sequence moves on); all else sends.
TEST_F(KXMMconfigSettings, EveryRequestIsStampedAndOnlyTheLookupsTakeTheShortCut) {
    // An Exchange sends, receives one reply and releases it before returning. Kept also receives a
    // reply but leaves its release to a separate free call, because the result still refers to it.
    // OneWay sends and does not wait for a reply.
    enum Kind { Exchange, Kept, OneWay };
    struct Case {
        kxclaims::Called<int(KXMMconfig&)> operation;
        unsigned long type;
        size_t size;
        Kind kind;
        // Set for the operations that send nothing on the central server; on a client they send
        // like the rest.
        bool shortCut;
        kxclaims::Called<void(KXMMconfig&)> giveBack;  // hands a kept record back
    };
    // The rows below capture these variables by reference and run once per platform type, so they
    // have to live as long as the table. What a kept operation fills in here, its giveBack takes
    // from the same variable.
    MMtimeouts minutes;
    MMtimeouts* timeouts = nullptr;
    DriveThresholds* drives = nullptr;
    MediaThresholds* media = nullptr;
    LibraryThresholds* libraries = nullptr;
    MMMediaAgentInfoStruct* agents = nullptr;
    MMMediaAgentInfoExStruct* agentsEx = nullptr;
    MMDuplicateBarcodeInfo* barcodes = nullptr;
    MMStoragePolicyPair* pairs = nullptr;
    MMGetInfoForLDConfig70Resp ld;
    MMGetMaxEntityIdForLDConfigResp maxId;
    MMConfigGetDiskArrayVendorInfoResp vendors;
    MMConfigsParam param;
    int n = 0;
    // The rows run from top to bottom on one object, and each must use up exactly one sequence
    // number, because the expected number is a running count of rows. A new operation can be put
    // anywhere, but a row that makes two requests would upset all rows after it. The exitMLM row
    // is not the last one: requests after it still go out.
    const Case cases[] = {
        {{kxclaims::op<&KXMMconfig::getTimeouts>, [&](KXMMconfig& c, auto op) { return op(c, &timeouts, n); }},
         MM_GET_TIMEOUTS_REQ,
         sizeof(MMGetTimeoutsReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::setTimeouts>, [&](KXMMconfig& c, auto op) { return op(c, &minutes, 1); }},
         MM_SET_TIMEOUTS_REQ,
         sizeof(MMSetTimeoutsReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getDriveThresholds>, [&](KXMMconfig& c, auto op) { return op(c, &drives, n); }},
         MM_GET_DRIVE_THRESH_REQ,
         sizeof(MMGetDriveThreshReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::setDriveThresholds>,
          [&](KXMMconfig& c, auto op) { return op(c, DriveThresholds{}); }},
         MM_SET_DRIVE_THRESH_REQ,
         sizeof(MMSetDriveThreshReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getMediaThresholds>, [&](KXMMconfig& c, auto op) { return op(c, &media, n); }},
         MM_GET_MEDIA_THRESH_REQ,
         sizeof(MMGetMediaThreshReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::setMediaThresholds>,
          [&](KXMMconfig& c, auto op) { return op(c, MediaThresholds{}); }},
         MM_SET_MEDIA_THRESH_REQ,
         sizeof(MMSetMediaThreshReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getLibraryThresholds>,
          [&](KXMMconfig& c, auto op) { return op(c, &libraries, n); }},
         MM_GET_LIBRARY_THRESH_REQ,
         sizeof(MMGetLibraryThreshReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::setLibraryThresholds>,
          [&](KXMMconfig& c, auto op) { return op(c, LibraryThresholds{}); }},
         MM_SET_LIBRARY_THRESH_REQ,
         sizeof(MMSetLibraryThreshReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::resetMediaAgent>, [&](KXMMconfig& c, auto op) { return op(c, "ma1"); }},
         MM_RESET_MEDIA_AGENT_REQ,
         sizeof(MMresetMediaAgentReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getMediaAgentList>, [&](KXMMconfig& c, auto op) { return op(c, agents, n); }},
         MM_GET_MEDIA_AGENT_LIST_REQ,
         sizeof(MMGetMediaAgentListReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getMediaAgentListEx>, [&](KXMMconfig& c, auto op) { return op(c, agentsEx, n); }},
         MM_GET_MEDIA_AGENT_LIST_EX_REQ,
         sizeof(MMGetMediaAgentListExReq),
         Exchange,
         true,
         nullptr},
        {{kxclaims::op<&KXMMconfig::enableHost>, [&](KXMMconfig& c, auto op) { return op(c, 4); }},
         MM_CHANGE_HOST_STATE_REQ,
         sizeof(MMChangeHostStateReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::addAgent>, [&](KXMMconfig& c, auto op) { return op(c, 1, "h1"); }},
         MM_ADD_HOST_REQ,
         sizeof(MMAddHostReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::deleteAgent>, [&](KXMMconfig& c, auto op) { return op(c, 1, "h1"); }},
         MM_DELETE_HOST_REQ,
         sizeof(MMDeleteHostReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getDuplicateBarcodeList>,
          [&](KXMMconfig& c, auto op) { return op(c, barcodes, n); }},
         MM_GET_DUPLICATE_BARCODE_LIST_REQ,
         sizeof(MMGetDuplicateBarcodeListReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getStoragePolicPair>,
          [&](KXMMconfig& c, auto op) { return op(c, 1, 2, pairs, n); }},
         MM_GET_STORAGE_POLICY_PAIR_REQ,
         sizeof(MMGetStoragePolicyPairReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getInfoForLDConfig>,
          [&](KXMMconfig& c, auto op) { return op(c, std::vector<std::string>{"ma1"}, 3, ld); }},
         MM_GET_INFO_FOR_LD_CONFIG_REQ,
         sizeof(MMGetInfoForLDConfig70Req),
         Kept,
         true,
         {kxclaims::op<&KXMMconfig::freeMMGetInfoForLDConfig70Resp>, [&](KXMMconfig& c, auto op) { op(c, ld); }}},
        {{kxclaims::op<&KXMMconfig::getMaxEntityIdForLDConfig>,
          [&](KXMMconfig& c, auto op) { return op(c, 3, maxId); }},
         MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_REQ,
         sizeof(MMGetMaxEntityIdForLDConfigReq),
         Exchange,
         true,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getDiskArrayVendorInfo>, [&](KXMMconfig& c, auto op) { return op(c, vendors); }},
         MM_GET_DISK_ARRAY_VENDOR_INFO_REQ,
         sizeof(MMConfigGetDiskArrayVendorInfoReq),
         Kept,
         true,
         {kxclaims::op<&KXMMconfig::freeMMGetDiskArrayVendorInfo>, [&](KXMMconfig& c, auto op) { op(c, vendors); }}},
        {{kxclaims::op<&KXMMconfig::getMMConfigsParam>, [&](KXMMconfig& c, auto op) { return op(c, "p", param); }},
         MM_GET_MM_CONFIGS_PARAM_REQ,
         sizeof(MMGetMMConfigsParamReq),
         Exchange,
         true,
         nullptr},
        {{kxclaims::op<&KXMMconfig::setScaleOutAppliaceType>, [&](KXMMconfig& c, auto op) { return op(c, "m1", 2); }},
         MM_SET_SCALE_OUT_APPLIANCE_TYPE,
         sizeof(MMSetScaleOutApplianceTypeReq),
         OneWay,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::connectKXMA>, [&](KXMMconfig& c, auto op) { return op(c, "ma1"); }},
         MM_KXMA_CONNECT_REQ,
         sizeof(MMKXMAConnectReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::isKXMAAlive>, [&](KXMMconfig& c, auto op) { return op(c, 1); }},
         MM_KXMA_ALIVE_REQ,
         sizeof(MMKXMAAliveReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::exitMLM>, [&](KXMMconfig& c, auto op) { return op(c); }},
         MM_EXIT_REQ,
         sizeof(MMExitReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::markMediaLogicallyExported>,
          [&](KXMMconfig& c, auto op) { return op(c, "BC1", 1, 2); }},
         MM_SET_LOGICALLY_EXPORTED_REQ,
         sizeof(MMSetLogicallyExportedReq),
         Exchange,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::getKXMAUpdates>, [&](KXMMconfig& c, auto op) { return op(c, "ma1"); }},
         MM_GET_KXMA_UPDATES,
         sizeof(MMGetKXMAUpdatesReq),
         OneWay,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::isAlive>, [&](KXMMconfig& c, auto op) { return op(c); }},
         MM_IS_ALIVE,
         sizeof(MMIsAliveReq),
         OneWay,
         false,
         nullptr},
        {{kxclaims::op<&KXMMconfig::reSyncKXMA>,
          [&](KXMMconfig& c, auto op) { return op(c, "ma1", std::list<std::string>{}, false, 0); }},
         MM_RESYNC_KXMA,
         sizeof(MMResyncReq),
         OneWay,
         false,
         nullptr},
    };
    // The client has to come first. Nothing in the loop undoes onCentralServer, so a client pass
    // after it would run in the wrong surroundings.
    for (int platformType : {KXMMPlatform::Client, KXMMPlatform::CentralServer}) {
        SCOPED_TRACE(testing::Message() << "platform type " << platformType);
        const bool central = platformType == KXMMPlatform::CentralServer;
        if (central) {
            onCentralServer();
        }
        // A new object for each platform type starts its sequence numbers at 0 again, in step with
        // the counter below.
        KXMMconfig cfg(platformType);
        // A recognisable value, looked for in each header further down to prove that the session's
        // time-out gets there.
        cfg.setTimeoutVal(321);
        int stamped = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.operation);
            // Only the combination of central server and short cut keeps a request from being
            // sent.
            const bool sends = !(central && c.shortCut);
            // The simulation's counters run on through both passes, so the checks compare
            // differences with these starting values.
            const size_t requests = sim->requests().size();
            const int receives = sim->receives();
            const int releases = sim->releases();
            // A marker error: if it is still there after the call, no reply was checked and the
            // last error was not reset.
            cfg.setLastError(66, "before");
            // Every row's arguments are sound: what the words say of the platform is what it did.
            kxclaims::CallUnderWords asWorded(c.operation, cfg, sim.get());
            asWorded.before();
            (void)c.operation(cfg);  // the outcome of each call is not what this table checks
            asWorded.after(kxclaims::Outcome::NotRefused);
            // Counted even when nothing was sent, since a short cut stamps its request as well. On
            // the central server, getMediaAgentListEx is row 10 and sends nothing, yet enableHost
            // after it must carry number 11.
            ++stamped;
            // Taken from what really happened, not from what was expected. If a request is
            // missing, sim->last() would still be that of an earlier row, and the checks on it
            // would mislead.
            const bool sent = sim->requests().size() > requests;
            EXPECT_EQ(sim->requests().size(), requests + (sends ? 1 : 0));
            EXPECT_EQ(sim->receives() - receives, sends && c.kind != OneWay ? 1 : 0);
            // A kept reply must not be released yet at this point, as the caller still reads from
            // it. Its release is counted after giveBack below.
            EXPECT_EQ(sim->releases() - releases, sends && c.kind == Exchange ? 1 : 0);
            if (!sent) {
                EXPECT_EQ(lastError(cfg), 66);  // nothing checked
            } else {
                const kxsim::SimRequest& r = sim->last();
                EXPECT_EQ(r.type, c.type);
                EXPECT_EQ(r.bytes.size(), c.size);
                EXPECT_EQ(r.header().magic, MMS2MAGIC);
                EXPECT_STREQ(r.header().version, "1.0");
                EXPECT_EQ(r.header().timeout, 321);
                // The count was already raised for this row, so its own number is one less: the
                // first row carries 0.
                EXPECT_EQ(r.header().sequenceNumber, stamped - 1);
            }
            // Empty for the rows that have nothing to hand back.
            if (c.giveBack) {
                const int before = sim->releases();
                kxclaims::CallUnderWords giving(c.giveBack, cfg, sim.get());
                giving.before();
                c.giveBack(cfg);
                giving.after();
                // On the central server no reply was received, so handing the record back must
                // release nothing. The free call is still allowed there, which spares callers a
                // check of the platform.
                EXPECT_EQ(sim->releases() - before, sends ? 1 : 0);
            }
        }
        // These lists are not remembered by the test in any other way and are handed back here.
        // The time-out array needs no such call, since the object releases the one it remembers.
        cfg.deleteDriveThresholds(drives);
        cfg.deleteMediaThresholds(media);
        cfg.deleteLibraryThresholds(libraries);
    }
}

// ---- operations with nothing to do ----

TEST_F(KXMMconfigSettings, OperationsWithNothingToDo) {
    KXMMconfig cfg(KXMMPlatform::Client);
    EXPECT_EQ(KXMMconfig::getDefaultMediaType(9), 0);
    EXPECT_EQ(KXMMconfig::getDefaultRecordingFormat(9), 0);
    EXPECT_EQ(cfg.flushDatabase(), 0);
    // An arbitrary non-null address that is never followed. The call reports success, yet pointer
    // and count must come back as they were, so a caller cannot rely on it to set them.
    MMdbFile* files = reinterpret_cast<MMdbFile*>(&cfg);
    int fileCount = 12;
    EXPECT_EQ(cfg.getDatabaseFiles(&files, fileCount), 0);
    EXPECT_EQ(files, reinterpret_cast<MMdbFile*>(&cfg));
    EXPECT_EQ(fileCount, 12);
    cfg.deleteDatabaseFiles(nullptr);

    int id = 31;
    // The export location calls return -1 without sending anything. The id is 31 beforehand and
    // must still be 31 afterwards, as no location was created.
    EXPECT_EQ(cfg.addExportLocation(id, 1, "a", "b"), -1);
    EXPECT_EQ(id, 31);
    EXPECT_EQ(cfg.updateExportLocation(id, 1, "a", "b"), -1);
    EXPECT_EQ(cfg.deleteExportLocation(id), -1);
    EXPECT_EQ(cfg.manageExportLocation(1, id, 0, nullptr, nullptr), -1);
    EXPECT_EQ(id, 31);
    EXPECT_TRUE(sim->requests().empty());
    // The -1 results above set no error code, so a caller finds nothing there to explain them.
    EXPECT_EQ(lastError(cfg), 0);
}

// ---- thresholds ----

MMSdriveThresholds wireDrive(int base) {
    MMSdriveThresholds t;
    // Each number is the base plus an offset of its own, so a value copied from the wrong field
    // shows up as a wrong number. With a base of 200, softErrorsSinceClean is 204 and value12 is
    // 210.
    t.driveTypeId = base;
    std::strcpy(t.driveTypeName, "LTO");
    t.restoresLifetime = base + 1;
    t.backupsLifetime = base + 2;
    t.mountsLifetime = base + 3;
    t.softErrorsSinceClean = base + 4;
    t.softErrorsLifetime = base + 5;
    t.hardErrorsSinceClean = base + 6;
    t.hardErrorsLifetime = base + 7;
    t.mtsUsedSinceClean = base + 8;
    t.mtsUsedLifetime = base + 9;
    t.value12 = base + 10;
    t.lastCleanTime = base + 11;
    t.value14 = base + 12;
    t.driveCategory = base + 13;
    return t;
}

TEST_F(KXMMconfigSettings, DriveThresholdsReadAndWriteBack) {
    sim->answer<MMGetDriveThreshResp>(MM_GET_DRIVE_THRESH_REQ, [](MMGetDriveThreshResp& r, kxsim::SimDecoder& d) {
        MMSdriveThresholds* e = d.array(&r.thresholds.items, 2);
        e[0] = wireDrive(100);
        e[1] = wireDrive(200);
        r.thresholds.count = 2;
    });
    KXMMconfig cfg(KXMMPlatform::Client);
    DriveThresholds* list = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getDriveThresholds(&list, count), 0);
    ASSERT_EQ(count, 2);
    // The second entry is used because it also proves that the conversion steps through the array;
    // the first alone would not.
    const DriveThresholds& t = list[1];
    EXPECT_EQ(t.driveTypeId, 200);
    EXPECT_EQ(t.unused, 0);
    // These seven fields have the consecutive offsets 4 to 10, so for the base 200 they must read
    // 204 to 210 in this order.
    const int values[7] = {t.softErrorsSinceClean,
                           t.softErrorsLifetime,
                           t.hardErrorsSinceClean,
                           t.hardErrorsLifetime,
                           t.mtsUsedSinceClean,
                           t.mtsUsedLifetime,
                           t.value12};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(testing::Message() << "value " << i);
        EXPECT_EQ(values[i], 204 + i);
    }
    EXPECT_EQ(sim->last().type, MM_GET_DRIVE_THRESH_REQ);

    // Written back unchanged: the id and the seven limits, zero everywhere else.
    list[1].unused = 55;
    // unused was set to 55 just before, so the write also proves that this field does not travel
    // to the service.
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMconfig::setDriveThresholds>, cfg, sim.get());
    ASSERT_EQ(asWorded([&] { return kxclaims::op<&KXMMconfig::setDriveThresholds>(cfg, list[1]); }), 0);
    EXPECT_EQ(sim->last().type, MM_SET_DRIVE_THRESH_REQ);
    // Only the fields assigned below are expected to differ from a new record. The name, the
    // lifetime counts, the clean time and the category were sent by the service and must not be
    // sent back.
    MMSdriveThresholds expected;
    expected.driveTypeId = 200;
    expected.softErrorsSinceClean = 204;
    expected.softErrorsLifetime = 205;
    expected.hardErrorsSinceClean = 206;
    expected.hardErrorsLifetime = 207;
    expected.mtsUsedSinceClean = 208;
    expected.mtsUsedLifetime = 209;
    expected.value12 = 210;
    MMSetDriveThreshReq sent = sim->last().as<MMSetDriveThreshReq>();
    // Comparing the bytes covers all fields at once, including those the test does not name, so a
    // field filled in by mistake is noticed.
    EXPECT_EQ(std::memcmp(&sent.thresholds, &expected, sizeof(expected)), 0);
    cfg.deleteDriveThresholds(list);
}

TEST_F(KXMMconfigSettings, MediaThresholdsConvertMonthsAndYears) {
    sim->answer<MMGetMediaThreshResp>(MM_GET_MEDIA_THRESH_REQ, [](MMGetMediaThreshResp& r, kxsim::SimDecoder& d) {
        MMSmediaThresholds* e = d.array(&r.thresholds.items, 2);
        // The sixth value is an age in months: 30 months become 2 years, as 30 / 12 is cut to a
        // whole number.
        e[0] = {1, 2, 3, 4, 5, 30, 7, 8};
        // The negative age shows the direction of the cut: -30 months give -2 years, not -3.
        e[1] = {0, 0, 0, 0, 0, -30, 0, 0};
        r.thresholds.count = 2;
    });
    KXMMconfig cfg(KXMMPlatform::Client);
    MediaThresholds* list = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getMediaThresholds(&list, count), 0);
    ASSERT_EQ(count, 2);
    const MediaThresholds& m = list[0];
    // The fields are listed in the order of the caller's record, where value4 comes last. The
    // service's fourth number must end up there, while unused in fourth place stays 0.
    const int got[9] = {m.value1, m.value2, m.value3, m.unused, m.value5, m.ageYears, m.value7, m.value8, m.value4};
    const int want[9] = {1, 2, 3, 0, 5, 2, 7, 8, 4};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(testing::Message() << "field " << i + 1);
        EXPECT_EQ(got[i], want[i]);
    }
    EXPECT_EQ(list[1].ageYears, -2);

    MediaThresholds back = m;
    // A value that must not reach the service. Were it taken for the fourth number by position,
    // the request would carry 99 in place of 4.
    back.unused = 99;
    ASSERT_EQ(cfg.setMediaThresholds(back), 0);
    MMSetMediaThreshReq sent = sim->last().as<MMSetMediaThreshReq>();
    EXPECT_EQ(sim->last().type, MM_SET_MEDIA_THRESH_REQ);
    const MMSmediaThresholds& w = sent.thresholds;
    const int wire[8] = {w.value1, w.value2, w.value3, w.value4, w.value5, w.ageMonths, w.value7, w.value8};
    // The age goes back as 2 * 12 = 24 months, not the 30 that were read. Reading and writing back
    // an unchanged record therefore loses the odd months.
    const int wantWire[8] = {1, 2, 3, 4, 5, 24, 7, 8};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "record field " << i + 1);
        EXPECT_EQ(wire[i], wantWire[i]);
    }
    cfg.deleteMediaThresholds(list);
}

TEST_F(KXMMconfigSettings, LibraryThresholdsDropTheName) {
    sim->answer<MMGetLibraryThreshResp>(MM_GET_LIBRARY_THRESH_REQ, [](MMGetLibraryThreshResp& r, kxsim::SimDecoder& d) {
        MMSLibraryThresholds* e = d.array(&r.thresholds.items, 1);
        e[0].id = 12;
        // The name is filled in on the service's side to show below that it does not come back
        // with the write.
        std::strcpy(e[0].name, "lib12");
        for (int i = 0; i < 4; ++i) {
            e[0].thresholds[i] = 40 + i;
        }
        r.thresholds.count = 1;
    });
    KXMMconfig cfg(KXMMPlatform::Client);
    LibraryThresholds* list = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getLibraryThresholds(&list, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].id, 12);
    EXPECT_EQ(list[0].thresholds[0], 40);
    EXPECT_EQ(list[0].thresholds[3], 43);
    EXPECT_EQ(sim->last().type, MM_GET_LIBRARY_THRESH_REQ);

    ASSERT_EQ(cfg.setLibraryThresholds(list[0]), 0);
    EXPECT_EQ(sim->last().type, MM_SET_LIBRARY_THRESH_REQ);
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMSetLibraryThreshReq));
    MMSetLibraryThreshReq sent = sim->last().as<MMSetLibraryThreshReq>();
    EXPECT_EQ(sent.thresholds.id, 12);
    // The caller's record has no place for the name, so the request carries an empty one. The
    // service has to identify the library by its id, 12 here.
    EXPECT_STREQ(sent.thresholds.name, "");
    EXPECT_EQ(sent.thresholds.thresholds[2], 42);
    cfg.deleteLibraryThresholds(list);
}

// No entries, also a count of 2^31 or more beside an array: success with count 0 and no list.
TEST_F(KXMMconfigSettings, ThresholdReadsWithoutEntriesGiveNoList) {
    struct Case {
        uint32_t count;
        size_t arrayEntries;  // entries of the array sent beside the count (0: a null array)
    };
    // The same kinds of contradicting pairs as for the time-outs, but with another outcome: here a
    // reply without entries is a success. Callers must look at the count or the list, as the
    // result 0 does not promise entries.
    const Case cases[] = {{0, 0}, {0, 1}, {2, 0}, {0x80000000u, 0}, {0x80000000u, 1}, {0xFFFFFFFFu, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", array of " << c.arrayEntries);
        answerCount(MM_GET_DRIVE_THRESH_REQ, &MMGetDriveThreshResp::thresholds, c.count, c.arrayEntries);
        KXMMconfig cfg(KXMMPlatform::Client);
        // Starts as a non-null address that is never followed, so that null afterwards must have
        // been written by the call.
        DriveThresholds* list = reinterpret_cast<DriveThresholds*>(&cfg);
        int count = 9;
        EXPECT_EQ(cfg.getDriveThresholds(&list, count), 0);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(list, nullptr);
    }
}

TEST_F(KXMMconfigSettings, ThresholdReadFailures) {
    KXMMconfig cfg(KXMMPlatform::Client);
    // A failed exchange: list null, count untouched.
    sim->failSend(129);
    // Both outputs start with values that the checks can tell from written ones: the list must be
    // cleared even when the exchange fails, while the count must keep its 9.
    MediaThresholds* list = reinterpret_cast<MediaThresholds*>(&cfg);
    int count = 9;
    EXPECT_EQ(cfg.getMediaThresholds(&list, count), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 9);

    // Three zeroed entries are enough, since only their number matters. The answer serves both of
    // the reads that follow.
    sim->answer<MMGetMediaThreshResp>(MM_GET_MEDIA_THRESH_REQ, [](MMGetMediaThreshResp& r, kxsim::SimDecoder& d) {
        d.array(&r.thresholds.items, 3);
        r.thresholds.count = 3;
    });
    // The allocation fails: the event, no list, count 0.
    MMtimeouts warm;
    // A complete exchange before the failure is armed. It has to come first, because setTimeouts
    // allocates an array itself and would otherwise use up the failure meant for the read.
    ASSERT_EQ(cfg.setTimeouts(&warm, 1), 0);
    kxsim::failArrayAllocation();
    EXPECT_EQ(cfg.getMediaThresholds(&list, count), -1);
    EXPECT_EQ(list, nullptr);
    // Here the reply did arrive, so the count is set to 0, unlike after the failed exchange above,
    // which left it at 9.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);

    // A failed header check still hands out the converted entries.
    sim->replyServiceError(8, "stale");
    // The allocation failure was used up by the previous read, so this one can build its list and
    // fails only on the header.
    EXPECT_EQ(cfg.getMediaThresholds(&list, count), -1);
    EXPECT_EQ(count, 3);
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(lastError(cfg), 8);
    // The list has to be released although the read returned -1; the result alone does not tell
    // whether there is one.
    cfg.deleteMediaThresholds(list);
    // Without a place to store the list, the call returns -1.
    EXPECT_EQ(cfg.getMediaThresholds(nullptr, count), -1);
}

// The three setters are each given another kind of failure: an error from the service, a damaged
// header and a failed send. All of them must come back as -1.
TEST_F(KXMMconfigSettings, ThresholdWritesReportTheServiceError) {
    KXMMconfig cfg(KXMMPlatform::Client);
    sim->replyServiceError(21, "bad drive type");
    EXPECT_EQ(cfg.setDriveThresholds(DriveThresholds{}), -1);
    std::string text;
    EXPECT_EQ(lastError(cfg, &text), 21);
    EXPECT_EQ(text, "bad drive type");
    sim->replyBadMagic();
    EXPECT_EQ(cfg.setLibraryThresholds(LibraryThresholds{}), -1);
    sim->failSend(129);
    EXPECT_EQ(cfg.setMediaThresholds(MediaThresholds{}), -1);
    // A failure on the own side has an error code of its own, so it replaces the service's 21 from
    // the first call and does not show the 129 given to failSend.
    EXPECT_EQ(lastError(cfg), MM_ERR_SEND);
}

}  // namespace
