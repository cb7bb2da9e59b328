/*
 * Runs one exchange end to end against the simulated service. The handler fills the received
 * record through the decoder, run() leaves it readable in ex.resp, and release() then brings the
 * service's count of outstanding records back to zero.
 */
#include "session/KXMMExchange.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

class Smoke : public KxTest {};

TEST_F(Smoke, StandardExchangeAttachesAndCopies) {
    sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder& d) {
        r.value = 7;
        TestEntry* e = d.array(&r.entries.items, 2);
        r.entries.count = 2;
        d.text(&e[1].name, "second");
        d.text(&r.note, "hello");
    });
    KXMMbase api(KXMMPlatform::Client);
    KXMMExchange ex(api, T_REQ, T_RESP);
    ex.req.id = 3;
    ASSERT_EQ(ex.run(), 0);
    EXPECT_EQ(ex.resp.value, 7);
    EXPECT_STREQ(ex.resp.entries.items[1].name, "second");
    ASSERT_EQ(sim->requests().size(), 1u);
    EXPECT_EQ(sim->last().as<TestReq>().id, 3);
    EXPECT_EQ(sim->attaches().size(), 1u);
    ex.release();
    EXPECT_EQ(sim->outstanding(), 0);
}
