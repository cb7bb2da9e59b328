// A test of a user's own, as a job or data-mover program would write one: built on the package's test
// fixture and simulated service alone. The configuration's time-outs read by an object of each platform
// type, on a machine profile of each role: a media-agent object needs a media agent's profile, and
// without it its first exchange fails with 651, the attach's own log line saying why. And two threads,
// each with a session of its own, against the one service.

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "config/KXMMConfig.h"
#include "config/MMConfigRecords.h"
#include "devices/KXMMDeviceInfo.h"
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

TEST_F(ConsumerTimeouts, ThreadsOfTheirOwnSessionsEachGetTheirOwnAnswers) {
    sim->answer<MMGetDeviceListResp>(MM_GET_DEVICE_LIST_REQ, [](MMGetDeviceListResp& r, kxsim::SimDecoder& d) {
        d.array(&r.devices.items, 1)->deviceId = 31;
        r.devices.count = 1;
    });
    constexpr int kCalls = 2000;
    int timeoutsRead = 0;
    int devicesListed = 0;
    std::thread config([&] {
        KXMMconfig api(KXMMPlatform::Client);
        for (int i = 0; i < kCalls; ++i) {
            MMtimeouts* timeouts = nullptr;
            int count = 0;
            timeoutsRead += api.getTimeouts(&timeouts, count) == 0 && count == 1 && timeouts[0].minutes[3] == 60;
            api.deleteTimeouts(timeouts);
        }
    });
    std::thread devices([&] {
        KXMMDeviceInfo api(KXMMPlatform::Client);
        for (int i = 0; i < kCalls; ++i) {
            MMDeviceInfo* list = nullptr;
            int count = 0;
            devicesListed += api.getDeviceList(list, count) == 0 && count == 1 && list[0].deviceId == 31;
            api.freeDeviceList(list, count);
        }
    });
    config.join();
    devices.join();
    EXPECT_EQ(timeoutsRead, kCalls);
    EXPECT_EQ(devicesListed, kCalls);
    EXPECT_EQ(sim->releases(), 2 * kCalls);  // and none outstanding, as the fixture checks
}

}  // namespace
