// Every operation of the library classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include "libraries/KXMMContainer.h"
#include "libraries/KXMMLibInfo.h"
#include "libraries/KXMMlcpInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, LibrariesRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Library = KXMMlibInfo;
    using Controller = KXMMlcpInfo;
    MMSdriveParams drive{};
    MMSDcpParams path{};
    int count = 5;
    char name[] = "name";
    using kxargument::nullTagReply;
    char textA[] = "a";
    char textB[] = "b";
    MMKXMACommonResp head{};
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"setMediaContainer", "media",
             onClient<KXMMContainer>(-1, [](auto& c) { return c.setMediaContainer(nullptr, 2, 1); })},
            {"installDrive", "drive", onClient<Library>(-1, [](auto& l) { return l.installDrive(nullptr); })},
            {"installDrive", "drive", onClient<Library>(-1, [](auto& l) { return l.installDrive(nullptr, 0, 1); })},
            {"installDriveAndDCP", "drive or path",
             onClient<Library>(-1, [&](auto& l) { return l.installDriveAndDCP(nullptr, &path, 1); })},
            {"installDriveAndDCP", "drive or path",
             onClient<Library>(-1, [&](auto& l) { return l.installDriveAndDCP(&drive, nullptr, 1); })},
            {"getMediaListByLibCtrl", "controller id",
             onClient<Library>(static_cast<MediaIdInfo*>(nullptr),
                               [&](auto& l) { return l.getMediaListByLibCtrl(0, count); })},
            {"setVMS", "text", onClient<Library>(-1, [](auto& l) { return l.setVMS(nullptr, 1); })},
            {"setScratch", "barcode list", onClient<Library>(-1, [](auto& l) { return l.setScratch({}); })},
            {"preFetchTapes", "barcode list", onClient<Library>(-1, [](auto& l) { return l.preFetchTapes({}); })},
            {"markLcpOnline", "controller name",
             onClient<Controller>(-1, [&](auto& c) { return c.markLcpOnline(name, nullptr, 1); })},
            {"markLcpOnline", "library name",
             onClient<Controller>(-1, [&](auto& c) { return c.markLcpOnline(nullptr, name, 1); })},
            {"markLcpOffline", "controller name",
             onClient<Controller>(-1, [&](auto& c) { return c.markLcpOffline(name, nullptr, 1); })},
            {"markLcpOffline", "library name",
             onClient<Controller>(-1, [&](auto& c) { return c.markLcpOffline(nullptr, name, 1); })},
            {"sendLcpBootReq", "controller name",
             onClient<Controller>(-1, [&](auto& c) { return c.sendLcpBootReq(name, nullptr); })},
            {"sendLcpBootReq", "library name",
             onClient<Controller>(-1, [&](auto& c) { return c.sendLcpBootReq(nullptr, name); })},
            {"sendLCPConfig", "configuration",
             onClient<Controller>(-1, [](auto& c) { return c.sendLCPConfig(nullptr); })},
            {"setScsiId", "SCSI id", onClient<Controller>(-1, [](auto& c) { return c.setScsiId(1, nullptr); })},
            {"updateHost", "text1 or text2",
             onClient<Controller>(-1, [&](auto& c) { return c.updateHost(1, nullptr, name); })},
            {"updateHost", "text1 or text2",
             onClient<Controller>(-1, [&](auto& c) { return c.updateHost(1, name, nullptr); })},
            {"installLCP", "parameters", onClient<Controller>(-1, [](auto& c) { return c.installLCP(nullptr); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Library>("KXMMlibInfo::InjectKXMAResponse",
                                  [](auto& l) { return l.InjectKXMAResponse(nullptr, true, 0, nullptr); }),
            nullTagReply<Library>("KXMMlibInfo::ImportShadowTapeKXMAResponse",
                                  [](auto& l) { return l.ImportShadowTapeKXMAResponse(nullptr, true, 0, nullptr); }),
            nullTagReply<Library>("KXMMlibInfo::PreFetchTapeKXMAResponse",
                                  [](auto& l) { return l.PreFetchTapeKXMAResponse(nullptr, true, 0, nullptr); }),
            nullTagReply<Library>("KXMMlibInfo::ACSLSSynchMediaKXMAResponse",
                                  [](auto& l) { return l.ACSLSSynchMediaKXMAResponse(nullptr, 1, true, 0, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendLcpMountResponse",
                [&](auto& c) { return c.sendLcpMountResponse(nullptr, textA, textB, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendLcpUnMountResponse",
                [&](auto& c) { return c.sendLcpUnMountResponse(nullptr, textA, textB, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendLibraryScanResponse",
                [&](auto& c) { return c.sendLibraryScanResponse(nullptr, textA, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendDcpLoadResponse",
                [&](auto& c) { return c.sendDcpLoadResponse(nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendDcpUnLoadResponse",
                [&](auto& c) { return c.sendDcpUnLoadResponse(nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendLoadCleaningMediaResponse",
                [&](auto& c) { return c.sendLoadCleaningMediaResponse(nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendEraseMediaResponse",
                [&](auto& c) { return c.sendEraseMediaResponse(nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendSCSI2ReleaseResetResponse",
                [&](auto& c) { return c.sendSCSI2ReleaseResetResponse(nullptr, textA, textB, 1, true, 0, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendMoveMediaResponse",
                [](auto& c) { return c.sendMoveMediaResponse(nullptr, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::sendLmsActivateResp",
                [&](auto& c) { return c.sendLmsActivateResp(nullptr, textA, textB, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>("KXMMlcpInfo::sendDriveValidationResp",
                                     [&](auto& c) {
                                         return c.sendDriveValidationResp(nullptr, textA, textB, true, 0, nullptr, 1, 2,
                                                                          3, 4, false);
                                     }),
            nullTagReply<Controller>(
                "KXMMlcpInfo::extractKXMAResponse",
                [&](auto& c) { return c.extractKXMAResponse(head, nullptr, true, 0, nullptr); }, false),
        });
}
