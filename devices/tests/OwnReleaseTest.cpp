// The own release of a received reply, of each class of devices/ that has one (sim/testing/OwnRelease.h).

#include "devices/KXMMDeviceInfo.h"
#include "devices/KXMMNDMPHostInfo.h"
#include "devices/KXMMScmInfo.h"
#include "sim/testing/OwnRelease.h"

namespace {

TEST_P(OwnRelease, HandsTheReplyBackExceptWhereNothingIsReceived) { runCase(); }

INSTANTIATE_TEST_SUITE_P(Devices, OwnRelease,
                         ownReleaseCases({kxownrelease::row<KXMMNDMPHostInfo>("ndmpHostInfo"),
                                          kxownrelease::row<KXMMScmInfo>("scmInfo"),
                                          kxownrelease::row<KXMMDeviceInfo>("deviceInfo")}),
                         ownReleaseCaseName);

}  // namespace
