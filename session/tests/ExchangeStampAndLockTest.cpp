// Two variants of the exchange: a request stamped later than it is built, and results copied while the
// session lock is still held.

#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class LaterStamp : public KxTest {
protected:
    KXMMbase api{KXMMPlatform::Client};
    // The sequence number the next stamp takes.
    uint32_t nextNumber() {
        MMSRequestHdr probe{};
        api.getMLMMsgInstance()->FillRequestHeader(&probe);
        return probe.sequenceNumber + 1;
    }
};

TEST_F(LaterStamp, TakenByStampAfterTheFieldsAndOnlyOnce) {
    const uint32_t number = nextNumber();
    KXMMExchange ex(api, T_REQ, T_RESP, kStandard.stampingLater());
    EXPECT_EQ(ex.req.hdr.magic, 0u) << "not stamped when built";
    ex.req.id = 4;
    ex.stamp();
    EXPECT_EQ(ex.req.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(ex.req.hdr.sequenceNumber, number);
    ex.stamp();
    ASSERT_EQ(ex.run(), 0);
    EXPECT_EQ(sim->last().header().sequenceNumber, number) << "stamped once";
    EXPECT_EQ(sim->last().as<TestReq>().id, 4);
}

TEST_F(LaterStamp, AStampStillDueIsTakenBeforeTheSend) {
    const uint32_t number = nextNumber();
    {
        // Built and dropped before its stamp: no number spent.
        KXMMExchange unused(api, T_REQ, T_RESP, kStandard.stampingLater());
    }
    KXMMExchange ex(api, T_REQ, T_RESP, kStandard.stampingLater());
    ASSERT_EQ(ex.run(), 0);
    EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
    EXPECT_EQ(sim->last().header().sequenceNumber, number);
}

TEST_F(LaterStamp, TheShortCutThatStampsOnlyWhatItSendsStampsNothingLater) {
    onCentralServer();
    KXMMbase central(KXMMPlatform::CentralServer);
    KXMMExchange ex(central, T_REQ, T_RESP, kShortCut.stampingLater());
    ex.stamp();
    EXPECT_EQ(ex.exchange(), 0);
    EXPECT_EQ(ex.req.hdr.magic, 0u);
    EXPECT_TRUE(sim->requests().empty());
}

class CopyUnderLock : public KxTest {
protected:
    KXMMbase api{KXMMPlatform::Client};
};

TEST_F(CopyUnderLock, TheCopyReadsTheAnswerWhileTheLockIsHeldAndTheCheckFollowsTheUnlock) {
    sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder&) { r.value = 8; });
    KXMMExchange ex(api, T_REQ, T_RESP);
    int copied = 0;
    bool lockedWhileCopying = false;
    EXPECT_EQ(ex.exchangeCopyingUnderLock([&] {
        copied = ex.resp.value;
        lockedWhileCopying = api.getMLMMsgInstance()->isSessionLocked();
    }),
              0);
    EXPECT_EQ(copied, 8);
    EXPECT_TRUE(lockedWhileCopying);
    EXPECT_TRUE(sim->last().lockHeld) << "sent under the lock";
    EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
    EXPECT_EQ(ex.checkHeader(), 0);
}

// Whatever the exchange's options say of the lock, it is held once around the exchange and the copy: never
// taken twice (the lock is not recursive), and released once, after the copy.
TEST_F(CopyUnderLock, TheLockIsHeldOnceWhateverTheExchangesOptionsSay) {
    struct Row {
        const char* name;
        ExchangeOptions options;
        bool callerTookIt;
    };
    const Row rows[] = {
        {"the options take no lock", kStandard, false},
        {"the options take it", kLocked, false},
        {"the caller took it for the exchange", kStandard.locked(SessionLock::ReleaseOnly), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder&) { r.value = 8; });
        if (row.callerTookIt) {
            api.getMLMMsgInstance()->lockSession();
        }
        KXMMExchange ex(api, T_REQ, T_RESP, row.options);
        bool lockedWhileCopying = false;
        EXPECT_EQ(ex.exchangeCopyingUnderLock([&] { lockedWhileCopying = api.getMLMMsgInstance()->isSessionLocked(); }),
                  0);
        EXPECT_TRUE(lockedWhileCopying);
        EXPECT_TRUE(sim->last().lockHeld);
        EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
        EXPECT_EQ(MDLock::selfWaitCount(), 0) << "taken twice";
        EXPECT_EQ(MDLock::unheldReleaseCount(), 0) << "released twice";
        MDLock::resetSelfWaitCount();
        MDLock::resetUnheldReleaseCount();
        api.getMLMMsgInstance()->unLockSession();  // frees the lock a failed row left held
        MDLock::resetUnheldReleaseCount();
    }
}

TEST_F(CopyUnderLock, AfterAFailedExchangeTheCopyReadsZerosAndTheLockIsReleasedOnce) {
    sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder&) { r.value = 8; });
    sim->replyWithType(T_RESP + 2);
    KXMMExchange ex(api, T_REQ, T_RESP);
    int copied = -1;
    EXPECT_EQ(ex.exchangeCopyingUnderLock([&] { copied = ex.resp.value; }), -1);
    EXPECT_EQ(copied, 0);
    EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
    EXPECT_EQ(lastError(api), MM_ERR_WRONG_REPLY);
    // The fixture checks that the lock was never released unheld.
}

}  // namespace
