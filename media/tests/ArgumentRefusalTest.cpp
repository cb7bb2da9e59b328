// Every operation of the media classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include <list>
#include <string>
#include <vector>

#include "media/KXMMmedInfo.h"
#include "media/KXMMspareGroup.h"
#include "media/KXMMvolInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

// Each row names an operation, gives the word for the refused argument and makes the call with
// that argument unusable. Where an operation has two rows for different arguments, each supplies
// the argument that the other leaves out: exportMediaBySlot gets a null slot with a third text,
// then a slot with a null third text.
TEST_F(KxTest, MediaRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Media = KXMMmedInfo;
    // Gives the volume rows one common set of construction arguments, so that a row states only
    // its call.
    const auto onVolume = [](auto op) { return kxargument::on<KXMMvolInfo>(-1, op, 7, KXMMPlatform::Client); };
    // One zeroed element gives migrateSpares a usable pointer, so its second row can be refused
    // only for the count of 0.
    MediaIdInfo media[1] = {};
    char slot[] = "slot";
    int mediaId = 0;
    // Stays empty. Both size operations must refuse it, with a request id and without.
    std::vector<MMVolumeSize> noSizes;
    // Far longer than the 256 bytes the CClip request has for an address. Its row expects the same
    // word as the row with a null address.
    const std::string tooLong(4096, 'c');
    using kxargument::nullTagReply;
    // Has one element, so the export reply row does not depend on how an empty list is treated.
    std::list<ExportMediaRespInfo> exported(1);
    MMTape2TapeCopyKXMAResp copyReply{};
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {kxclaims::op<&Media::exportMedia>, "text",
             onClient<Media>(-1, [](auto& m, auto op) { return op(m, 7, nullptr, 1); })},
            {kxclaims::op<&Media::exportMediaBulk>, "text",
             onClient<Media>(-1, [&](auto& m, auto op) { return op(m, media, 1, nullptr, 1, false, 0, nullptr); })},
            {kxclaims::op<&Media::exportMediaBySlot>, "slot",
             onClient<Media>(-1, [](auto& m, auto op) { return op(m, nullptr, nullptr, 0, "third"); })},
            {kxclaims::op<&Media::exportMediaBySlot>, "third text",
             onClient<Media>(-1, [&](auto& m, auto op) { return op(m, slot, nullptr, 0, nullptr); })},
            {kxclaims::op<&Media::setExportLocation>, "location",
             onClient<Media>(-1, [&](auto& m, auto op) { return op(m, media, 1, nullptr); })},
            {kxclaims::op<&Media::migrateSpares>, "media",
             onClient<Media>(-1, [](auto& m, auto op) { return op(m, nullptr, 1, 2, 3); })},
            {kxclaims::op<&Media::migrateSpares>, "count",
             onClient<Media>(-1, [&](auto& m, auto op) { return op(m, media, 0, 2, 3); })},
            {kxclaims::op<&Media::getMediaIdForBarUniqId>, "text",
             onClient<Media>(-1, [&](auto& m, auto op) { return op(m, nullptr, true, mediaId); })},
            {kxclaims::op<&KXMMspareGroup::renameSpareGroup>, "name",
             onClient<KXMMspareGroup>(-1, [](auto& g, auto op) { return op(g, nullptr); })},
            {kxclaims::op<&KXMMvolInfo::setVolumeCClip>, "address",
             onVolume([](auto& v, auto op) { return op(v, 1, nullptr); })},
            {kxclaims::op<&KXMMvolInfo::setVolumeCClip>, "address",
             onVolume([&](auto& v, auto op) { return op(v, 1, tooLong.c_str()); })},
            {kxclaims::op<&KXMMvolInfo::setVolumeSize>, "list",
             onVolume([&](auto& v, auto op) { return op(v, noSizes); })},
            {kxclaims::op<&KXMMvolInfo::setVolumeSizeWithReqId>, "list",
             onVolume([&](auto& v, auto op) { return op(v, noSizes, "request"); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Media>(
                kxclaims::op<&KXMMmedInfo::exportMediaKXMAResponse>,
                [&](auto& m, auto op) { return op(m, nullptr, true, 0, nullptr, 1, exported, nullptr); }),
            nullTagReply<Media>(kxclaims::op<&KXMMmedInfo::createTapeCopyResp>,
                                [&](auto& m, auto op) { return op(m, nullptr, copyReply, true, 0, nullptr); }),
        });
}
