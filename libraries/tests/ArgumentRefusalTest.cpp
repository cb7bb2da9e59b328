// Every operation of the library classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include "libraries/KXMMContainer.h"
#include "libraries/KXMMLibInfo.h"
#include "libraries/KXMMlcpInfo.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

// One table drives the whole test. A row names the operation, the wording expected for the refused
// argument, and a call that passes the bad value along with the result a refusal must give: -1 for
// the int operations, a null MediaIdInfo pointer for getMediaListByLibCtrl. Where an operation is
// overloaded, as installDrive is, kxclaims::of picks the overload by its signature. A new refusing
// operation needs its own row here.
TEST_F(KxTest, LibrariesRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Library = KXMMlibInfo;
    using Controller = KXMMlcpInfo;
    // A real drive for the installDriveAndDCP row whose path is null, so that the path is the only
    // argument left to refuse.
    MMSdriveParams drive{};
    // The counterpart for the row whose drive is null. Both rows expect the same wording, "drive
    // or path", because the operation names the two together.
    MMSDcpParams path{};
    // Needed because getMediaListByLibCtrl takes its count by reference. The refused value in that
    // row is the controller id 0, and the count is not looked at afterwards.
    int count = 5;
    // The valid partner in calls that take two names. markLcpOnline(name, nullptr, 1) must
    // complain of the "controller name" and markLcpOnline(nullptr, name, 1) of the "library name",
    // which shows that the library comes first. It is an array because a string literal does not
    // convert to a plain char pointer.
    char name[] = "name";
    using kxargument::nullTagReply;
    // Filler for the text arguments that stand after the tag in the reply operations. They are
    // valid, so the texts give no reason of their own to refuse. sendLibraryScanResponse takes
    // only this one, and the library's replies take neither.
    char textA[] = "a";
    // Differs from textA, so the two positions stay distinguishable in the calls that take both.
    char textB[] = "b";
    // An empty response head for extractKXMAResponse, which takes it before the tag. There the
    // null tag is the second argument, while in the other reply rows it is the first. That row is
    // also the one that gives nullTagReply a further argument, false.
    MMKXMACommonResp head{};
    // An operation with two pointers to refuse has two rows, each with one pointer null and the
    // other valid; with both null, a row could not show which check answered. The bad value is not
    // always null: setScratch and preFetchTapes are given an empty barcode list, and
    // getMediaListByLibCtrl a zero id. Lambdas that use the locals above capture them by
    // reference, which holds as long as the table is run before this function returns.
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {kxclaims::op<&KXMMContainer::setMediaContainer>, "media",
             onClient<KXMMContainer>(-1, [](auto& c, auto op) { return op(c, nullptr, 2, 1); })},
            {kxclaims::op<kxclaims::of<int(MMSdriveParams*)>(&Library::installDrive)>, "drive",
             onClient<Library>(-1, [](auto& l, auto op) { return op(l, nullptr); })},
            {kxclaims::op<kxclaims::of<int(MMSdriveParams*, int, int)>(&Library::installDrive)>, "drive",
             onClient<Library>(-1, [](auto& l, auto op) { return op(l, nullptr, 0, 1); })},
            {kxclaims::op<&Library::installDriveAndDCP>, "drive or path",
             onClient<Library>(-1, [&](auto& l, auto op) { return op(l, nullptr, &path, 1); })},
            {kxclaims::op<&Library::installDriveAndDCP>, "drive or path",
             onClient<Library>(-1, [&](auto& l, auto op) { return op(l, &drive, nullptr, 1); })},
            {kxclaims::op<&Library::getMediaListByLibCtrl>, "controller id",
             onClient<Library>(static_cast<MediaIdInfo*>(nullptr), [&](auto& l, auto op) { return op(l, 0, count); })},
            {kxclaims::op<&Library::setVMS>, "text",
             onClient<Library>(-1, [](auto& l, auto op) { return op(l, nullptr, 1); })},
            {kxclaims::op<&Library::setScratch>, "barcode list",
             onClient<Library>(-1, [](auto& l, auto op) { return op(l, std::vector<std::string>{}); })},
            {kxclaims::op<&Library::preFetchTapes>, "barcode list",
             onClient<Library>(-1, [](auto& l, auto op) { return op(l, std::vector<std::string>{}); })},
            {kxclaims::op<&Controller::markLcpOnline>, "controller name",
             onClient<Controller>(-1, [&](auto& c, auto op) { return op(c, name, nullptr, 1); })},
            {kxclaims::op<&Controller::markLcpOnline>, "library name",
             onClient<Controller>(-1, [&](auto& c, auto op) { return op(c, nullptr, name, 1); })},
            {kxclaims::op<&Controller::markLcpOffline>, "controller name",
             onClient<Controller>(-1, [&](auto& c, auto op) { return op(c, name, nullptr, 1); })},
            {kxclaims::op<&Controller::markLcpOffline>, "library name",
             onClient<Controller>(-1, [&](auto& c, auto op) { return op(c, nullptr, name, 1); })},
            {kxclaims::op<&Controller::sendLcpBootReq>, "controller name",
             onClient<Controller>(-1, [&](auto& c, auto op) { return op(c, name, nullptr); })},
            {kxclaims::op<&Controller::sendLcpBootReq>, "library name",
             onClient<Controller>(-1, [&](auto& c, auto op) { return op(c, nullptr, name); })},
            {kxclaims::op<&Controller::sendLCPConfig>, "configuration",
             onClient<Controller>(-1, [](auto& c, auto op) { return op(c, nullptr); })},
            {kxclaims::op<&Controller::setScsiId>, "SCSI id",
             onClient<Controller>(-1, [](auto& c, auto op) { return op(c, 1, nullptr); })},
            {kxclaims::op<&Controller::updateHost>, "text1 or text2",
             onClient<Controller>(-1, [&](auto& c, auto op) { return op(c, 1, nullptr, name); })},
            {kxclaims::op<&Controller::updateHost>, "text1 or text2",
             onClient<Controller>(-1, [&](auto& c, auto op) { return op(c, 1, name, nullptr); })},
            {kxclaims::op<&Controller::installLCP>, "parameters",
             onClient<Controller>(-1, [](auto& c, auto op) { return op(c, nullptr); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Library>(kxclaims::op<&KXMMlibInfo::InjectKXMAResponse>,
                                  [](auto& l, auto op) { return op(l, nullptr, true, 0, nullptr); }),
            nullTagReply<Library>(kxclaims::op<&KXMMlibInfo::ImportShadowTapeKXMAResponse>,
                                  [](auto& l, auto op) { return op(l, nullptr, true, 0, nullptr); }),
            nullTagReply<Library>(kxclaims::op<&KXMMlibInfo::PreFetchTapeKXMAResponse>,
                                  [](auto& l, auto op) { return op(l, nullptr, true, 0, nullptr); }),
            nullTagReply<Library>(kxclaims::op<&KXMMlibInfo::ACSLSSynchMediaKXMAResponse>,
                                  [](auto& l, auto op) { return op(l, nullptr, 1, true, 0, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendLcpMountResponse>,
                [&](auto& c, auto op) { return op(c, nullptr, textA, textB, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendLcpUnMountResponse>,
                [&](auto& c, auto op) { return op(c, nullptr, textA, textB, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendLibraryScanResponse>,
                [&](auto& c, auto op) { return op(c, nullptr, textA, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(kxclaims::op<&KXMMlcpInfo::sendDcpLoadResponse>,
                                     [&](auto& c, auto op) { return op(c, nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(kxclaims::op<&KXMMlcpInfo::sendDcpUnLoadResponse>,
                                     [&](auto& c, auto op) { return op(c, nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(kxclaims::op<&KXMMlcpInfo::sendLoadCleaningMediaResponse>,
                                     [&](auto& c, auto op) { return op(c, nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(kxclaims::op<&KXMMlcpInfo::sendEraseMediaResponse>,
                                     [&](auto& c, auto op) { return op(c, nullptr, textA, textB, true, 0, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendSCSI2ReleaseResetResponse>,
                [&](auto& c, auto op) { return op(c, nullptr, textA, textB, 1, true, 0, nullptr); }),
            nullTagReply<Controller>(kxclaims::op<&KXMMlcpInfo::sendMoveMediaResponse>,
                                     [](auto& c, auto op) { return op(c, nullptr, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendLmsActivateResp>,
                [&](auto& c, auto op) { return op(c, nullptr, textA, textB, true, 0, nullptr, nullptr); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::sendDriveValidationResp>,
                [&](auto& c, auto op) { return op(c, nullptr, textA, textB, true, 0, nullptr, 1, 2, 3, 4, false); }),
            nullTagReply<Controller>(
                kxclaims::op<&KXMMlcpInfo::extractKXMAResponse>,
                [&](auto& c, auto op) { return op(c, head, nullptr, true, 0, nullptr); }, false),
        });
}
