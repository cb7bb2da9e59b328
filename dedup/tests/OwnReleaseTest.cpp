// The own release of a received reply, of each class of dedup/ that has one (sim/testing/OwnRelease.h).

#include "dedup/KXMMIdxInfo.h"
#include "dedup/KXMMIdxSIDBStoreInfo.h"
#include "sim/testing/OwnRelease.h"

namespace {

TEST_P(OwnRelease, HandsTheReplyBackExceptWhereNothingIsReceived) { runCase(); }

INSTANTIATE_TEST_SUITE_P(Dedup, OwnRelease,
                         ownReleaseCases({kxownrelease::row<KXMMIdxInfo>("idxInfo"),
                                          kxownrelease::row<KXMMIdxSIDBStoreInfo>("idxSIDBStoreInfo")}),
                         ownReleaseCaseName);

}  // namespace
