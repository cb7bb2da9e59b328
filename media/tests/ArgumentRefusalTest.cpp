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

TEST_F(KxTest, MediaRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Media = KXMMmedInfo;
    const auto onVolume = [](auto op) { return kxargument::on<KXMMvolInfo>(-1, op, 7, KXMMPlatform::Client); };
    MediaIdInfo media[1] = {};
    char slot[] = "slot";
    int mediaId = 0;
    std::vector<MMVolumeSize> noSizes;
    const std::string tooLong(4096, 'c');
    using kxargument::nullTagReply;
    std::list<ExportMediaRespInfo> exported(1);
    MMTape2TapeCopyKXMAResp copyReply{};
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"exportMedia", "text", onClient<Media>(-1, [](auto& m) { return m.exportMedia(7, nullptr, 1); })},
            {"exportMediaBulk", "text",
             onClient<Media>(-1, [&](auto& m) { return m.exportMediaBulk(media, 1, nullptr, 1, false, 0, nullptr); })},
            {"exportMediaBySlot", "slot",
             onClient<Media>(-1, [](auto& m) { return m.exportMediaBySlot(nullptr, nullptr, 0, "third"); })},
            {"exportMediaBySlot", "third text",
             onClient<Media>(-1, [&](auto& m) { return m.exportMediaBySlot(slot, nullptr, 0, nullptr); })},
            {"setExportLocation", "location",
             onClient<Media>(-1, [&](auto& m) { return m.setExportLocation(media, 1, nullptr); })},
            {"migrateSpares", "media", onClient<Media>(-1, [](auto& m) { return m.migrateSpares(nullptr, 1, 2, 3); })},
            {"migrateSpares", "count", onClient<Media>(-1, [&](auto& m) { return m.migrateSpares(media, 0, 2, 3); })},
            {"getMediaIdForBarUniqId", "text",
             onClient<Media>(-1, [&](auto& m) { return m.getMediaIdForBarUniqId(nullptr, true, mediaId); })},
            {"renameSpareGroup", "name",
             onClient<KXMMspareGroup>(-1, [](auto& g) { return g.renameSpareGroup(nullptr); })},
            {"setVolumeCClip", "address", onVolume([](auto& v) { return v.setVolumeCClip(1, nullptr); })},
            {"setVolumeCClip", "address", onVolume([&](auto& v) { return v.setVolumeCClip(1, tooLong.c_str()); })},
            {"setVolumeSize", "list", onVolume([&](auto& v) { return v.setVolumeSize(noSizes); })},
            {"setVolumeSizeWithReqId", "list",
             onVolume([&](auto& v) { return v.setVolumeSizeWithReqId(noSizes, "request"); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Media>(
                "KXMMmedInfo::exportMediaKXMAResponse",
                [&](auto& m) { return m.exportMediaKXMAResponse(nullptr, true, 0, nullptr, 1, exported, nullptr); }),
            nullTagReply<Media>("KXMMmedInfo::createTapeCopyResp",
                                [&](auto& m) { return m.createTapeCopyResp(nullptr, copyReply, true, 0, nullptr); }),
        });
}
