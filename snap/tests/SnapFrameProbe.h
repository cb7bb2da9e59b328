#pragma once
// Tests read the error code and text of a snapshot or provisioning object as its last operation left
// them (getErrCodeAndString would replace the text by the catalogue text of the code).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/EvDebug.h"
#include "snap/KXMMSnapFrame.h"

struct SnapFrameProbe {
    static std::string errText(const KXMMSnapFrame& api) { return api.m_errString; }
    static int errCode(const KXMMSnapFrame& api) { return api.m_errCode; }
    // Runs `body` while `request` is held for `release` as an operation holds its request
    // (releasedAtEnd): the release runs as the scope ends, on every path.
    template <class Req, class Release, class Body>
    static void heldForRelease(KXMMSnapFrame& api, Req& request, Release release, Body body) {
        const auto held = api.releasedAtEnd(request, release);
        body();
    }
};

inline std::string errText(const KXMMSnapFrame& api) { return SnapFrameProbe::errText(api); }
inline int errCode(const KXMMSnapFrame& api) { return SnapFrameProbe::errCode(api); }

// A log line as a test expects it: its text, the function that logged it, its level and its job id
// (none: the line carries no job id).
struct ExpectedSnapLine {
    std::string text;
    std::string function;
    int level = 0;
    std::optional<long long> jobId;
};

// Expects the line to have been logged exactly once, as it is described.
inline void expectSnapLine(const ExpectedSnapLine& want) {
    SCOPED_TRACE(want.text);
    int seen = 0;
    for (const KxLogLine& line : KxLogCapture::lines()) {
        if (line.text != want.text) {
            continue;
        }
        ++seen;
        EXPECT_EQ(line.function, want.function);
        EXPECT_EQ(line.level, want.level);
        EXPECT_EQ(line.hasJobId, want.jobId.has_value());
        if (want.jobId) {
            EXPECT_EQ(line.jobId, *want.jobId);
        }
    }
    EXPECT_EQ(seen, 1);
}
