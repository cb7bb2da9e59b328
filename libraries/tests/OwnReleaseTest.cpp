// The own release of a received reply, of each class of libraries/ that has one (sim/testing/OwnRelease.h).

#include "libraries/KXMMLibInfo.h"
#include "libraries/KXMMVendorInfo.h"
#include "sim/testing/OwnRelease.h"

namespace {

TEST_P(OwnRelease, HandsTheReplyBackExceptWhereNothingIsReceived) { runCase(); }

INSTANTIATE_TEST_SUITE_P(Libraries, OwnRelease,
                         ownReleaseCases({kxownrelease::row<KXMMlibInfo>("libInfo"),
                                          kxownrelease::row<KXMMVendorInfo>("vendorInfo")}),
                         ownReleaseCaseName);

}  // namespace
