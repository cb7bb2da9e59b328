// The own release of a received reply of the media-agent class, which releases on the central server as well
// (sim/testing/OwnRelease.h).

#include "config/KXMMmedAgentInfo.h"
#include "sim/testing/OwnRelease.h"

namespace {

TEST_P(OwnRelease, HandsTheReplyBackExceptWhereNothingIsReceived) { runCase(); }

INSTANTIATE_TEST_SUITE_P(
    Config, OwnRelease,
    ownReleaseCases({kxownrelease::row<KXMMmedAgentInfo>("medAgentInfo", kxownrelease::OnCentralServer::Releases)}),
    ownReleaseCaseName);

}  // namespace
