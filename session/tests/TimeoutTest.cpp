// The receive time-out chosen for each answer.

#include <climits>
#include <cstring>

#include "reserve/MMReserveMountVolForDriveReq.h"
#include "session/KXMMExchange.h"
#include "sim/testing/KxTestFixture.h"
#include "snap/MM_SMVolSnapOpReq.h"

namespace {

// Serves as the answer under whatever response number a test asks for, because only the number
// matters to these tests and not the body.
struct AnyResp {
    MMSResponseHdr hdr;
    int32_t body[4];
};

struct PlainReq {
    MMSRequestHdr hdr;
    int32_t body;
};

class Timeouts : public KxTest {
protected:
    // The time-out the service saw for one exchange of `Req` answered by `respType`.
    template <class Req, class Fill>
    int waited(unsigned long respType, Fill fill) {
        // The request number is taken as one below the response number, so an answer of 0x20000062
        // is registered on, and asked for with, 0x20000061.
        sim->answer<AnyResp>(respType - 1, {}, MMMessage<AnyResp>{respType});
        KXMMExchange ex(*api, MMMessage<Req>{respType - 1}, MMMessage<AnyResp>{respType});
        fill(ex.req);
        EXPECT_EQ(ex.run(), 0);
        // The service's list grows with each receive, so the last entry belongs to the exchange
        // just run.
        return sim->receiveTimeouts().back();
    }
    int waited(unsigned long respType) {
        return waited<PlainReq>(respType, [](PlainReq&) {});
    }
    // One object serves all the exchanges of a test, so an override set on it stays in force for
    // the later waited() calls.
    std::unique_ptr<KXMMbase> api = std::make_unique<KXMMbase>(KXMMPlatform::Client);
};

// The override goes before the registry, and the registry before the default of 7200. With 60 in
// the registry, an override of 30 gives 30.
TEST_F(Timeouts, GeneralTimeoutFromOverrideRegistryOrDefault) {
    EXPECT_EQ(waited(0x20000062), 7200);
    setRegistry("nMMKXSessRecvTimeout", 60);
    EXPECT_EQ(waited(0x20000062), 60);
    api->setMMKXSessionRecvTimeout(30);
    EXPECT_EQ(waited(0x20000062), 30);
    // Setting -1 withdraws the override, so the registry's 60 applies again.
    api->setMMKXSessionRecvTimeout(-1);
    EXPECT_EQ(waited(0x20000062), 60);
    setRegistry("nMMKXSessRecvTimeout", 0);
    EXPECT_EQ(waited(0x20000062), 0) << "any registry value is used unchanged";
}

TEST_F(Timeouts, TableByResponseType) {
    struct Case {
        unsigned long type;
        int timeout;
    };
    const Case cases[] = {
        {0x20000424, -1},  {0x200004b4, -1},  {0x200003ca, 28800}, {0x2000042d, 300},
        {0x20000460, 900}, {0x2000048b, 900}, {0x20000462, 900},   {0x20000100, 7200},
    };
    api->setMMKXSessionRecvTimeout(1234);  // the fixed values ignore the override
    for (const Case& c : cases) {
        SCOPED_TRACE(kxsim::SimService::hex(c.type));
        // 7200 in the table marks a type with no fixed value, which follows the general time-out.
        // With the override at 1234, 0x20000100 waits 1234 while 0x2000042d still waits 300.
        int expected = c.timeout == 7200 ? 1234 : c.timeout;
        EXPECT_EQ(waited(c.type), expected);
    }
}

// A registry value can only raise this time-out: 3600 lies under the floor and gives 28800, while
// 30000 lies over it and is used. The exchange answered by 0x200003ca takes its wait from the same
// value.
TEST_F(Timeouts, TapeCatalogTimeoutHasAFloor) {
    EXPECT_EQ(getTapeCatalogRespTimeOut(), 28800);
    setRegistry("nMMKXSessRecvTapeCatalogTimeout", 3600);
    EXPECT_EQ(getTapeCatalogRespTimeOut(), 28800);
    setRegistry("nMMKXSessRecvTapeCatalogTimeout", 30000);
    EXPECT_EQ(getTapeCatalogRespTimeOut(), 30000);
    EXPECT_EQ(waited(0x200003ca), 30000);
    EXPECT_TRUE(KxLogCapture::contains("Receive TimeOut set for tape Catalog operation is [30000]."));
}

TEST_F(Timeouts, ReserveAndMountByOperation) {
    struct Case {
        int32_t op;
        int32_t erase;
        int timeout;
        const char* line;
    };
    // Operation 13 waits -1, and operation 10 does so only with the erase flag at 0. With the flag
    // at 1 it gets the general 7200, as operations 1 and 8 do. A null line means that no
    // operation-specific log line is looked for.
    const Case cases[] = {
        {13, 0, -1, "Receive TimeOut set for drive validation operation is [-1]."},
        {10, 0, -1, "Receive TimeOut set for erase media operation is [-1]."},
        {10, 1, 7200, nullptr},
        {1, 0, 7200, nullptr},
        {8, 0, 7200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.op) + "/" + std::to_string(c.erase));
        // Cleared for each case because the expected lines repeat: the [7200] line of one case
        // would otherwise satisfy the check of the next.
        KxLogCapture::clear();
        int t = waited<MMReserveMountVolForDriveReq>(0x20000450, [&](MMReserveMountVolForDriveReq& r) {
            r.operationCode = c.op;
            r.eraseFlag = c.erase;
        });
        EXPECT_EQ(t, c.timeout);
        if (c.line) {
            EXPECT_TRUE(KxLogCapture::contains(c.line));
        }
        EXPECT_TRUE(
            KxLogCapture::contains("Receive TimeOut set for operation is [" + std::to_string(c.timeout) + "]."));
    }
}

// Passed to the request as an MM_SMVolSnapEntry through a cast, so the flags must stay at byte 48,
// where the time-out choice reads them.
struct SnapEntry {
    char before[48];
    uint32_t flags;
    char after[12];
};

class SnapTimeouts : public Timeouts {
protected:
    // Builds a request with option 108 fixed at "5" and option 109 holding the hours. The entry
    // and the options are locals that the request only points to, which works because waited()
    // finishes the exchange before this returns.
    int snapWait(int32_t op, uint32_t flags, const char* hours, bool withEntry = true) {
        SnapEntry entry{};
        entry.flags = flags;
        MM_SMVolSnapOption options[2]{};
        options[0].key = 108;
        options[0].value = const_cast<char*>("5");
        options[1].key = 109;
        options[1].value = const_cast<char*>(hours);
        return waited<MM_SMVolSnapOpReq>(0x200003c3, [&](MM_SMVolSnapOpReq& r) {
            r.info.snapOpType = op;
            if (withEntry) {
                r.info.entries.count = 1;
                r.info.entries.items = reinterpret_cast<MM_SMVolSnapEntry*>(&entry);
            }
            // With null hours the count stops at 1, so option 109 and its null value are not part
            // of the list.
            r.info.options.count = hours ? 2 : 1;
            r.info.options.items = options;
        });
    }
};

// For operations 10 and 11 with flag 0x10000000 on an entry, the hours decide: "30" gives 30 *
// 3600 = 108000. Without hours, the wait is the larger of 172800 and the general time-out, so
// 200000 is kept and -1 gives way to 172800. The flag is tested as a bit, so an added 0x1 changes
// nothing.
TEST_F(SnapTimeouts, RemoteSnapshotsWaitLonger) {
    EXPECT_EQ(snapWait(11, 0x10000000, "2"), 7200) << "the hours option replaces the floor";
    EXPECT_EQ(snapWait(10, 0x10000000, nullptr), 172800);
    EXPECT_EQ(snapWait(11, 0x10000000 | 0x1, "30"), 108000);
    EXPECT_EQ(snapWait(10, 0, "2"), 7200) << "flag not set: general time-out";
    EXPECT_EQ(snapWait(10, 0x10000000, "2", false), 7200) << "no entries: general time-out";
    EXPECT_EQ(snapWait(12, 0x10000000, "2"), 7200) << "other operations: general time-out";

    setRegistry("nMMKXSessRecvTimeout", 200000);
    EXPECT_EQ(snapWait(10, 0x10000000, nullptr), 200000) << "a larger general time-out is kept";
    setRegistry("nMMKXSessRecvTimeout", -1);
    EXPECT_EQ(snapWait(10, 0x10000000, nullptr), 172800);
}

// INT_MAX is 2147483647. 596523 hours make 2147482800 seconds, which still fits, while 600000
// hours would make 2160000000 and are held at INT_MAX.
TEST_F(SnapTimeouts, HoursThatDoNotFitWaitAsLongAsAnIntAllows) {
    EXPECT_EQ(snapWait(11, 0x10000000, "600000"), INT_MAX);
    EXPECT_EQ(snapWait(11, 0x10000000, "596523"), 596523 * 3600);
}

// Leading blanks, a plus sign and trailing text are accepted, and text without a number counts as
// 0, which is used as the wait instead of the 172800 floor. Numbers out of range give INT_MAX, the
// negative one included.
TEST_F(SnapTimeouts, HoursAreReadAsAtoiReadsThemWithoutWrapping) {
    struct Case {
        const char* hours;
        int timeout;
    };
    const Case cases[] = {
        {" 3 hours", 3 * 3600},
        {"+4", 4 * 3600},
        {"none", 0},
        {"4294967297", INT_MAX},  // 2^32 + 1: an int conversion would wrap to 1 hour
        {"99999999999999999999999", INT_MAX},
        {"-99999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        EXPECT_EQ(snapWait(11, 0x10000000, c.hours), c.timeout);
    }
}

}  // namespace
