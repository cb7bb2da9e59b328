// The own release of a received reply, of each class of drives/ that has one (sim/testing/OwnRelease.h).

#include "drives/KXMMMasterDrivePool.h"
#include "drives/KXMMdcpInfo.h"
#include "drives/KXMMdriveInfo.h"
#include "drives/KXMMdrivePoolInfo.h"
#include "sim/testing/OwnRelease.h"

namespace {

TEST_P(OwnRelease, HandsTheReplyBackExceptWhereNothingIsReceived) { runCase(); }

INSTANTIATE_TEST_SUITE_P(Drives, OwnRelease,
                         ownReleaseCases({kxownrelease::row<KXMMdcpInfo>("dcpInfo"),
                                          kxownrelease::row<KXMMdriveInfo>("driveInfo"),
                                          kxownrelease::row<KXMMdrivePoolInfo>("drivePoolInfo"),
                                          kxownrelease::row<KXMMMasterDrivePool>("masterDrivePool")}),
                         ownReleaseCaseName);

}  // namespace
