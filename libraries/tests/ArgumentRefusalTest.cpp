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
            {kxclaims::op<&KXMMContainer::setMediaContainer>, "media",
             onClient<KXMMContainer>(-1, [](auto& c) { return kxclaims::op<&KXMMContainer::setMediaContainer>(c, nullptr, 2, 1); })},
            {kxclaims::op<kxclaims::of<int(MMSdriveParams*)>(&Library::installDrive)>, "drive", onClient<Library>(-1, [](auto& l) { return kxclaims::op<kxclaims::of<int(MMSdriveParams*)>(&Library::installDrive)>(l, nullptr); })},
            {kxclaims::op<kxclaims::of<int(MMSdriveParams*, int, int)>(&Library::installDrive)>, "drive", onClient<Library>(-1, [](auto& l) { return kxclaims::op<kxclaims::of<int(MMSdriveParams*, int, int)>(&Library::installDrive)>(l, nullptr, 0, 1); })},
            {kxclaims::op<&Library::installDriveAndDCP>, "drive or path",
             onClient<Library>(-1, [&](auto& l) { return kxclaims::op<&Library::installDriveAndDCP>(l, nullptr, &path, 1); })},
            {kxclaims::op<&Library::installDriveAndDCP>, "drive or path",
             onClient<Library>(-1, [&](auto& l) { return kxclaims::op<&Library::installDriveAndDCP>(l, &drive, nullptr, 1); })},
            {kxclaims::op<&Library::getMediaListByLibCtrl>, "controller id",
             onClient<Library>(static_cast<MediaIdInfo*>(nullptr),
                               [&](auto& l) { return kxclaims::op<&Library::getMediaListByLibCtrl>(l, 0, count); })},
            {kxclaims::op<&Library::setVMS>, "text", onClient<Library>(-1, [](auto& l) { return kxclaims::op<&Library::setVMS>(l, nullptr, 1); })},
            {kxclaims::op<&Library::setScratch>, "barcode list",
             onClient<Library>(-1, [](auto& l) { return kxclaims::op<&Library::setScratch>(l, std::vector<std::string>{}); })},
            {kxclaims::op<&Library::preFetchTapes>, "barcode list",
             onClient<Library>(-1, [](auto& l) { return kxclaims::op<&Library::preFetchTapes>(l, std::vector<std::string>{}); })},
            {kxclaims::op<&Controller::markLcpOnline>, "controller name",
             onClient<Controller>(-1, [&](auto& c) { return kxclaims::op<&Controller::markLcpOnline>(c, name, nullptr, 1); })},
            {kxclaims::op<&Controller::markLcpOnline>, "library name",
             onClient<Controller>(-1, [&](auto& c) { return kxclaims::op<&Controller::markLcpOnline>(c, nullptr, name, 1); })},
            {kxclaims::op<&Controller::markLcpOffline>, "controller name",
             onClient<Controller>(-1, [&](auto& c) { return kxclaims::op<&Controller::markLcpOffline>(c, name, nullptr, 1); })},
            {kxclaims::op<&Controller::markLcpOffline>, "library name",
             onClient<Controller>(-1, [&](auto& c) { return kxclaims::op<&Controller::markLcpOffline>(c, nullptr, name, 1); })},
            {kxclaims::op<&Controller::sendLcpBootReq>, "controller name",
             onClient<Controller>(-1, [&](auto& c) { return kxclaims::op<&Controller::sendLcpBootReq>(c, name, nullptr); })},
            {kxclaims::op<&Controller::sendLcpBootReq>, "library name",
             onClient<Controller>(-1, [&](auto& c) { return kxclaims::op<&Controller::sendLcpBootReq>(c, nullptr, name); })},
            {kxclaims::op<&Controller::sendLCPConfig>, "configuration",
             onClient<Controller>(-1, [](auto& c) { return kxclaims::op<&Controller::sendLCPConfig>(c, nullptr); })},
            {kxclaims::op<&Controller::setScsiId>, "SCSI id", onClient<Controller>(-1, [](auto& c) { return kxclaims::op<&Controller::setScsiId>(c, 1, nullptr); })},
            {kxclaims::op<&Controller::updateHost>, "text1 or text2",
             onClient<Controller>(-1, [&](auto& c) { return kxclaims::op<&Controller::updateHost>(c, 1, nullptr, name); })},
            {kxclaims::op<&Controller::updateHost>, "text1 or text2",
             onClient<Controller>(-1, [&](auto& c) { return kxclaims::op<&Controller::updateHost>(c, 1, name, nullptr); })},
            {kxclaims::op<&Controller::installLCP>, "parameters", onClient<Controller>(-1, [](auto& c) { return kxclaims::op<&Controller::installLCP>(c, nullptr); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Library>(kxclaims::op<&KXMMlibInfo::InjectKXMAResponse>,
                                  [](auto& l) { return kxclaims::op<&KXMMlibInfo::InjectKXMAResponse>(l, nullptr, true, 0, nullptr); }),
            nullTagReply<Library>(kxclaims::op<&KXMMlibInfo::ImportShadowTapeKXMAResponse>,
                                  [](auto& l) { return kxclaims::op<&KXMMlibInfo::ImportShadowTapeKXMAResponse>(l, nullptr, true, 0, nullptr); }),
            nullTagReply<Library>(kxclaims::op<&KXMMlibInfo::PreFetchTapeKXMAResponse>,
                                  [](auto& l) { return kxclaims::op<&KXMMlibInfo::PreFetchTapeKXMAResponse>(l, nullptr, true, 0, nullptr); }),
            nullTagReply<Library>(kxclaims::op<&KXMMlibInfo::ACSLSSynchMediaKXMAResponse>,
                                  [](auto& l) { return kxclaims::op<&KXMMlibInfo::ACSLSSynchMediaKXMAResponse>(l, nullptr, 1, true, 0, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendLcpMountResponse>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendLcpMountResponse>(c, nullptr, textA, textB, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendLcpUnMountResponse>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendLcpUnMountResponse>(c, nullptr, textA, textB, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendLibraryScanResponse>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendLibraryScanResponse>(c, nullptr, textA, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendDcpLoadResponse>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendDcpLoadResponse>(c, nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendDcpUnLoadResponse>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendDcpUnLoadResponse>(c, nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendLoadCleaningMediaResponse>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendLoadCleaningMediaResponse>(c, nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendEraseMediaResponse>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendEraseMediaResponse>(c, nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendSCSI2ReleaseResetResponse>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendSCSI2ReleaseResetResponse>(c, nullptr, textA, textB, 1, true, 0, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendMoveMediaResponse>,
                [](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendMoveMediaResponse>(c, nullptr, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendLmsActivateResp>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::sendLmsActivateResp>(c, nullptr, textA, textB, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(kxclaims::op<&KXMMlcpInfo::sendDriveValidationResp>,
                                     [&](auto& c) {
                                         return kxclaims::op<&KXMMlcpInfo::sendDriveValidationResp>(c, nullptr, textA, textB, true, 0, nullptr, 1, 2,
                                                                          3, 4, false);
                                     }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::extractKXMAResponse>,
                [&](auto& c) { return kxclaims::op<&KXMMlcpInfo::extractKXMAResponse>(c, head, nullptr, true, 0, nullptr); }, false),
        });
}
