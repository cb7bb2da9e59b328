// A test of a user's own, as a job or data-mover program would write one: built on the package's test
// fixture and simulated service alone. The configuration's time-outs read by an object of each platform
// type, on a machine profile of each role: a media-agent object needs a media agent's profile, and
// without it its first exchange fails with 651, the attach's own log line saying why.

#include <cstddef>
#include <string>
#include <vector>

#include "config/KXMMConfig.h"
#include "config/MMConfigRecords.h"
#include "platform/EvDebug.h"
#include "platform/KxProfile.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class ConsumerTimeouts : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        sim->answer<MMGetTimeoutsResp>(MM_GET_TIMEOUTS_REQ, [](MMGetTimeoutsResp& r, kxsim::SimDecoder& d) {
            MMTimeouts* t = d.array(&r.timeouts.items, 1);
            r.timeouts.count = 1;
            t[0] = {1, {600, 1200, 1800, 3600}};
        });
    }
};

TEST_F(ConsumerTimeouts, ReadByEachPlatformTypeOnEachMachineRole) {
    struct Case {
        const char* name;
        int machine;     // the machine profile's role
        int objectType;  // the platform type the object is built with
        int result;
        int error;
        const char* errorText;
        const char* attachLine;  // the line the failed attach logged, just before the reconnect's
    };
    const Case cases[] = {
        {"client object on a client", KXMMPlatform::Client, KXMMPlatform::Client, 0, 0, "", nullptr},
        {"media-agent object on a media agent", KXMMPlatform::MediaAgent, KXMMPlatform::MediaAgent, 0, 0, "", nullptr},
        {"media-agent object on a client", KXMMPlatform::Client, KXMMPlatform::MediaAgent, -1, 651,
         "Error re-initializing the MLMMessage Instance in reconnect.",
         "KXPI_PT_MA is an invalid platform for focus Instance001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kxProfile().platformType = c.machine;
        KxLogCapture::clear();
        const std::size_t attachesBefore = sim->attaches().size();
        KXMMconfig config(c.objectType);
        MMtimeouts* timeouts = nullptr;
        int count = 0;
        EXPECT_EQ(config.getTimeouts(&timeouts, count), c.result);
        std::string text;
        EXPECT_EQ(lastError(config, &text), c.error);
        EXPECT_EQ(text, c.errorText);
        if (c.result == 0) {
            EXPECT_EQ(sim->attaches().size(), attachesBefore + 1);
            ASSERT_EQ(count, 1);
            ASSERT_NE(timeouts, nullptr);
            EXPECT_EQ(timeouts[0].key, 1);
            EXPECT_EQ(timeouts[0].minutes[3], 60);  // the service's seconds, in minutes
        } else {
            EXPECT_EQ(sim->attaches().size(), attachesBefore);
            const std::vector<KxLogLine> lines = KxLogCapture::lines();
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2].text, c.attachLine);
            EXPECT_EQ(lines.back().function, "MLMMessageInstance::GetResponseFromKXMLM");
        }
        config.deleteTimeouts(timeouts);
    }
}

}  // namespace
