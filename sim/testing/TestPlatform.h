#pragma once
// The platform as every test (and fuzz run) starts with it: a client's profile with an empty registry,
// an empty response cache, a cleared log that keeps every level and event capture, no recorded XML
// message calls, the simulated clock, no pending allocation failure, and lock releases that do not throw.

#include "platform/CNMessageBase.h"
#include "platform/EvDebug.h"
#include "platform/EvEvent.h"
#include "platform/KxClock.h"
#include "platform/KxProfile.h"
#include "platform/MDLock.h"
#include "platform/MMCacheInfo.h"
#include "sim/SimService.h"

namespace kxsim {
inline void resetTestPlatform() {
    kxResetProfile();
    kxResetCacheScript();
    KxLogCapture::clear();
    EvDebug::setLevel(EvDebug::kEveryLevel);
    KxEventCapture::clear();
    CNMessageBase::clearTestRecords();
    KxClock::useSimulated(1'000'000);
    KxClock::resetSleeps();
    clearAllocationFailure();
    MDLock::throwOnNextReleases(0);
}
}  // namespace kxsim
