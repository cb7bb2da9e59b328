// A request the caller builds: sent as built under the exchange's stamp, the stamp given back.

#include "session/KXMMCallerRequest.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class CallerRequest : public KxTest {};

TEST_F(CallerRequest, TheCallersFieldsGoOutUnderTheStampAndTheCallerSeesTheStamp) {
    KXMMbase api(KXMMPlatform::Client);
    for (int32_t sequence : {0, 1}) {
        SCOPED_TRACE(sequence);
        TestReq mine{};
        mine.hdr.sequenceNumber = 777;  // a stale stamp of the caller's is replaced
        mine.hdr.magic = 1;
        mine.id = 42 + sequence;
        KXMMExchange ex(api, T_REQ, T_RESP);
        takeCallerRequest(ex, mine);
        ASSERT_EQ(ex.run(), 0);

        const TestReq sent = sim->last().as<TestReq>();
        EXPECT_EQ(sent.id, 42 + sequence);
        EXPECT_EQ(sent.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(sent.hdr.sequenceNumber, sequence);
        EXPECT_EQ(mine.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(mine.hdr.sequenceNumber, sequence);
        EXPECT_EQ(mine.id, 42 + sequence);
    }
}

// A one-way notice the caller builds: its fields go out under the notice's stamp, which the caller sees,
// and each notice spends its own sequence number.
TEST_F(CallerRequest, ANoticeGoesOutWithTheCallersFieldsUnderItsStamp) {
    KXMMbase api(KXMMPlatform::Client);
    TestNotice mine{};
    mine.hdr.sequenceNumber = 777;
    mine.state = 5;
    for (int32_t notice : {0, 1}) {
        KXMMOneWay out(api, T_NOTICE);
        out.stamp();
        takeCallerRequest(out, mine);
        ASSERT_EQ(out.send(), 0);
        EXPECT_EQ(mine.hdr.sequenceNumber, notice) << "the caller sees each notice's stamp";
    }
    EXPECT_EQ(mine.hdr.magic, MMS2MAGIC);
    ASSERT_EQ(sim->requests().size(), 2u);
    for (int32_t notice : {0, 1}) {
        const TestNotice sent = sim->requests()[notice].as<TestNotice>();
        EXPECT_EQ(sent.state, 5);
        EXPECT_EQ(sent.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(sent.hdr.sequenceNumber, notice);
    }
}

// On the central server a short cut sends nothing: the caller's header carries the stamp only where the
// preset stamps there too, and is otherwise left as the caller had it (never zeroed).
TEST_F(CallerRequest, UnderTheShortCutTheCallerSeesAStampOnlyWhereOneWasMade) {
    struct Case {
        const char* preset;
        ExchangeOptions options;
        uint32_t magic;
        int32_t sequence;
    };
    const Case cases[] = {{"kShortCutStamped", kShortCutStamped, MMS2MAGIC, 0},
                          {"kShortCut.failingOnShortCut()", kShortCut.failingOnShortCut(), 1, 777}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        KXMMbase api(KXMMPlatform::CentralServer);
        TestReq mine{};
        mine.hdr.sequenceNumber = 777;
        mine.hdr.magic = 1;
        mine.id = 42;
        KXMMExchange ex(api, T_REQ, T_RESP, c.options);
        takeCallerRequest(ex, mine);
        (void)ex.run();
        EXPECT_EQ(mine.hdr.magic, c.magic);
        EXPECT_EQ(mine.hdr.sequenceNumber, c.sequence);
        EXPECT_EQ(mine.id, 42);
    }
    EXPECT_TRUE(sim->requests().empty());
}

}  // namespace
