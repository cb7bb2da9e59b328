#pragma once
// The fixture of every test binary: a fresh simulated service, a machine profile reset to a client
// with an empty registry, an empty response cache, a cleared log and event capture, and the simulated
// clock. At the end it checks that the service saw no scripting mistake and that every received record
// was released.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EvEvent.h"
#include "platform/KxClock.h"
#include "platform/KxProfile.h"
#include "platform/MDLock.h"
#include "platform/MMCacheInfo.h"
#include "session/KXMMbase.h"
#include "sim/SimService.h"
#include "sim/testing/TestPlatform.h"

class KxTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxsim::resetTestPlatform();
        MDLock::resetUnheldReleaseCount();
        MDLock::resetSelfWaitCount();
        sim = std::make_unique<kxsim::SimService>();
    }

    void TearDown() override {
        EXPECT_TRUE(sim->problems().empty()) << sim->problems().front();
        if (checkReleases) {
            EXPECT_EQ(sim->outstanding(), 0) << "received records not released";
        }
        EXPECT_EQ(MDLock::unheldReleaseCount(), 0) << "a session lock released that was not held";
        EXPECT_EQ(MDLock::selfWaitCount(), 0) << "a session lock taken again by the thread that holds it";
        sim.reset();
        kxsim::clearAllocationFailure();
        KxClock::useReal();
    }

    // The machine is a media agent / the central server.
    static void onMediaAgent() { kxProfile().platformType = KXMMPlatform::MediaAgent; }
    static void onCentralServer() { kxProfile().platformType = KXMMPlatform::CentralServer; }
    static void setRegistry(const char* value, long long v, const char* key = "~EventManager/") {
        kxProfile().registry[{key, value}] = v;
    }

    // The object's last error code, and its text when asked.
    static int lastError(KXMMbase& api, std::string* text = nullptr) {
        int code = 0;
        char buffer[2048];
        api.GetLastError(code, buffer, sizeof(buffer));
        if (text) {
            *text = buffer;
        }
        return code;
    }

    // What the call threw on its way out, as its std::runtime_error's what(); empty when it returned.
    static std::string runtimeErrorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }

    // The lines logged under this function name, in order.
    static std::vector<KxLogLine> loggedBy(const std::string& function) {
        std::vector<KxLogLine> out;
        for (const KxLogLine& l : KxLogCapture::lines()) {
            if (l.function == function) {
                out.push_back(l);
            }
        }
        return out;
    }

    // Expects exactly one line logged under `function`, reading `text`, or none when `text` is null.
    // The line, for its other fields (a default line when there is not exactly one).
    static KxLogLine expectLoggedOnce(const std::string& function, const char* text) {
        const std::vector<KxLogLine> lines = loggedBy(function);
        if (text == nullptr) {
            EXPECT_TRUE(lines.empty()) << lines.front().text;
            return {};
        }
        EXPECT_EQ(lines.size(), 1u);
        if (lines.size() != 1) {
            return {};
        }
        EXPECT_EQ(lines[0].text, text);
        return lines[0];
    }

    std::unique_ptr<kxsim::SimService> sim;
    bool checkReleases = true;
};
