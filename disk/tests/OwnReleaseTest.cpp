// The own release of a received reply, of each class of disk/ that has one (sim/testing/OwnRelease.h).

#include "disk/KXMMDRU.h"
#include "disk/KXMMmountPath.h"
#include "sim/testing/OwnRelease.h"

namespace {

TEST_P(OwnRelease, HandsTheReplyBackExceptWhereNothingIsReceived) { runCase(); }

INSTANTIATE_TEST_SUITE_P(Disk, OwnRelease,
                         ownReleaseCases({kxownrelease::row<KXMMmountPath>("mountPath"),
                                          kxownrelease::row<KXMMDru>("dru")}),
                         ownReleaseCaseName);

}  // namespace
