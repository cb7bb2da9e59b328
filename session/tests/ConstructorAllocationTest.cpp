// A constructor that cannot allocate: std::bad_alloc leaves it, and nothing it made is left behind (the
// event objects alive are counted here; the sanitizer build's leak check sees the rest). The object built
// once memory suffices works.

#include <memory>
#include <new>
#include <optional>

#include "session/KXMMExchange.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class ConstructorAllocation : public KxTest {
protected:
    // One exchange on the object, answered with a value; true when it went through.
    bool exchangeWorks(KXMMbase& api) {
        sim->answer<TestResp>(T_REQ, [](TestResp& r, kxsim::SimDecoder&) { r.value = 41; });
        KXMMExchange ex(api, T_REQ, T_RESP);
        ex.req.id = 5;
        return ex.run() == 0 && ex.resp.value == 41 && sim->last().as<TestReq>().id == 5;
    }
};

// Builds the object of one constructor form in `slot` (the storage is the caller's, so only the
// constructor's own allocations are counted) and runs an exchange through what it built.
struct Form {
    const char* name;
    kxcall::Callable<void(std::optional<KXMMbase>& api, std::optional<MLMMessageInstance>& session)> build;
};

TEST_F(ConstructorAllocation, EachFailedAllocationThrowsAndFreesWhatWasMade) {
    MLMMessageInstance lent;
    lent.setPlatformType(KXMMPlatform::Client);
    const Form forms[] = {
        {"platform type", [](auto& api, auto&) { api.emplace(KXMMPlatform::Client); }},
        {"platform type and context", [](auto& api, auto&) { api.emplace(KXMMPlatform::Client, 77LL); }},
        {"borrowed session", [&lent](auto& api, auto&) { api.emplace(&lent); }},
        {"session",
         [](auto& api, auto& session) {
             session.emplace();
             session->setPlatformType(KXMMPlatform::Client);
             api.emplace(&*session);
         }},
        {"session with context",
         [](auto& api, auto& session) {
             session.emplace(78LL);
             session->setPlatformType(KXMMPlatform::Client);
             api.emplace(&*session);
         }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const long eventsBefore = EvEvent::liveCount();
        int failed = 0;
        for (int n = 1; n < 100; ++n) {
            std::optional<MLMMessageInstance> session;
            std::optional<KXMMbase> api;
            bool threw = false;
            kxsim::failThrowingAllocation(n);
            try {
                form.build(api, session);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            const bool met = !kxsim::allocationFailurePending();
            kxsim::clearAllocationFailure();
            if (!met) {
                ASSERT_FALSE(threw);
                ASSERT_TRUE(api.has_value());
                EXPECT_TRUE(exchangeWorks(*api)) << "the object built after " << failed << " failures";
                break;
            }
            EXPECT_TRUE(threw) << "allocation " << n << " failed without std::bad_alloc";
            EXPECT_EQ(EvEvent::liveCount(), eventsBefore + (session.has_value() ? 1 : 0) + (api.has_value() ? 1 : 0))
                << "allocation " << n << ": an event object was left behind";
            ++failed;
        }
        EXPECT_GT(failed, 0);
        EXPECT_EQ(EvEvent::liveCount(), eventsBefore);
    }
    EXPECT_EQ(lent.getPlatformType(), KXMMPlatform::Client) << "the borrowed session is untouched";
}

}  // namespace
