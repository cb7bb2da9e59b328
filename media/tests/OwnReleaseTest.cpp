// The own release of a received reply, of each class of media/ that has one (sim/testing/OwnRelease.h).

#include <memory>

#include "media/KXMMmedInfo.h"
#include "media/KXMMmediaGroupOps.h"
#include "media/KXMMspareGroup.h"
#include "media/KXMMvolInfo.h"
#include "sim/testing/OwnRelease.h"

namespace {

// A volume object is built on its volume id.
std::unique_ptr<KXMMvolInfo> volumeOn(int platform) { return std::make_unique<KXMMvolInfo>(3, platform); }

TEST_P(OwnRelease, HandsTheReplyBackExceptWhereNothingIsReceived) { runCase(); }

INSTANTIATE_TEST_SUITE_P(
    Media, OwnRelease,
    ownReleaseCases({kxownrelease::row<KXMMmediaGroupOps>("mediaGroupOps"), kxownrelease::row<KXMMmedInfo>("medInfo"),
                     kxownrelease::row<KXMMspareGroup>("spareGroup"),
                     kxownrelease::row<KXMMvolInfo>("volInfo", kxownrelease::OnCentralServer::ReleasesNothing,
                                                    volumeOn)}),
    ownReleaseCaseName);

}  // namespace
