// Every list operation of the library, vendor and library-controller classes against the replies a
// decoder can hand them (see sim/testing/HostileReplies.h).

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "libraries/KXMMLibInfo.h"
#include "libraries/KXMMVendorInfo.h"
#include "libraries/KXMMlcpInfo.h"
#include "platform/EvEvent.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::libraryrows {

// Given to every KXMMlibInfo built below. The vendor and controller objects are built without an
// id.
constexpr int kLibraryId = 7;

// The result of an operation that answers with an array alone: an array, or none without an error or
// an allocation that failed, is success.
int arrayOutcome(KXMMbase& api, const void* array) {
    // Starts at 0, which is read below as no error.
    int code = 0;
    api.GetErrorCode(code);
    // The conditional binds last, so this reads (array or no trouble) ? 0 : -1. A null array with
    // code 0 and no memory event gives 0, an honest empty answer. The same null array with one
    // MM_EVENT_NO_MEMORY captured gives -1, and so does a null array with a non-zero code. A
    // non-null array gives 0 whatever the code is.
    return array != nullptr || (code == 0 && KxEventCapture::count(MM_EVENT_NO_MEMORY) == 0) ? 0 : -1;
}

// ---- the cached library record and small records ----

HostileRow libraryRecordRow() {
    // Describes one controller as the reply carries it. value1 is marked as an ordinal here but
    // left out of the shape used for checking below, which covers the texts alone.
    const Shape<MMLcpInfo> controller = Shape<MMLcpInfo>()
                                            .ordinal(&MMLcpInfo::value1)
                                            .text(&MMLcpInfo::text1)
                                            .text(&MMLcpInfo::text2)
                                            .text(&MMLcpInfo::lcpName)
                                            .text(&MMLcpInfo::text3)
                                            .text(&MMLcpInfo::text4)
                                            .text(&MMLcpInfo::text5);
    // The twelve texts listed here are matched one for one by the twelve getter checks below. A
    // text added to the record needs a line in both places, or it is sent without being checked.
    const Shape<MMGetLibraryInfoResp> record = Shape<MMGetLibraryInfoResp>()
                                                   .list(&MMGetLibraryInfoResp::controllers, controller)
                                                   .text(&MMGetLibraryInfoResp::libraryName)
                                                   .text(&MMGetLibraryInfoResp::aliasName)
                                                   .text(&MMGetLibraryInfoResp::GUID)
                                                   .text(&MMGetLibraryInfoResp::manufacturer)
                                                   .text(&MMGetLibraryInfoResp::model)
                                                   .text(&MMGetLibraryInfoResp::description)
                                                   .text(&MMGetLibraryInfoResp::serialNumber)
                                                   .text(&MMGetLibraryInfoResp::WWN)
                                                   .text(&MMGetLibraryInfoResp::defaultSpareGroupName)
                                                   .text(&MMGetLibraryInfoResp::spareGroupGUID)
                                                   .text(&MMGetLibraryInfoResp::privateData)
                                                   .text(&MMGetLibraryInfoResp::configParam);
    // A row has three parts: the operation it accounts for, the answer the simulated service gives
    // to the request, and a run that calls the operation and reports to got what the caller
    // received.
    return {kxclaims::op<&KXMMlibInfo::getLibInfo>, answerWith<MMGetLibraryInfoResp>(MM_GET_LIBRARY_INFO_REQ, record),
            [](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                // Every row calls start on its object after building it and before the first
                // operation on it.
                got.start(lib);
                // This call loads the record; the getters below then read what the object has
                // kept.
                const int loaded = op(lib, nullptr);
                int count = 0;
                // The object lends this array, so the row has no release call for it and must
                // finish reading it while lib is alive.
                const MMLcpInfo* controllers = got.handOut(lib, [&] { return lib.getLcpList(count); });
                // Reports the result of the load, not of getLcpList, which gives back an array and
                // no status.
                got.outcome(lib, loaded);
                // The getters serve the object's own fields, as wide as the service's.
                using R = MMGetLibraryInfoResp;
                // The limit is taken from the response field with sizeof, so it follows a change
                // of that field's width without an edit here.
                got.text(lib.getLibName(), sizeof(R::libraryName), "libraryName");
                // The alias getter is the one here that takes an argument; the row passes null for
                // it.
                got.text(lib.getLibAliasName(nullptr), sizeof(R::aliasName), "aliasName");
                got.text(lib.getLibGUID(), sizeof(R::GUID), "GUID");
                got.text(lib.getManufacturer(), sizeof(R::manufacturer), "manufacturer");
                got.text(lib.getModel(), sizeof(R::model), "model");
                got.text(lib.getDescription(), sizeof(R::description), "description");
                got.text(lib.getSerialNumber(), sizeof(R::serialNumber), "serialNumber");
                got.text(lib.getWWN(), sizeof(R::WWN), "WWN");
                got.text(lib.getDefaultSpareGrpName(), sizeof(R::defaultSpareGroupName), "defaultSpareGroupName");
                got.text(lib.getSpareGrpGUID(), sizeof(R::spareGroupGUID), "spareGroupGUID");
                got.text(lib.getPrivateData(), sizeof(R::privateData), "privateData");
                got.text(lib.getConfigParam(), sizeof(R::configParam), "configParam");
                got.count(count, "controllers");
                // Only as many entries as getLcpList reported are looked at, and each of their six
                // texts is checked.
                got.entries(controllers, count,
                            Shape<MMLcpInfo>()
                                .text(&MMLcpInfo::text1)
                                .text(&MMLcpInfo::text2)
                                .text(&MMLcpInfo::lcpName)
                                .text(&MMLcpInfo::text3)
                                .text(&MMLcpInfo::text4)
                                .text(&MMLcpInfo::text5),
                            "controllers");
            }};
}

// The operation returns only a status. The group name it fetched is read through a second method
// of the same object, so both calls must be made on one lib.
HostileRow unidentifiedGroupRow() {
    return {
        kxclaims::op<&KXMMlibInfo::getUnidentifiedGroups>,
        answerWith<MMGetUnidentifiedGrpResp>(
            MM_GET_UNIDENTIFIED_GRP_REQ, Shape<MMGetUnidentifiedGrpResp>().text(&MMGetUnidentifiedGrpResp::groupName)),
        [](Received& got, auto op) {
            KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
            got.start(lib);
            got.outcome(lib, op(lib));
            // Read after a failed call as well, so the getter has to give a sound text in that
            // case too.
            got.text(lib.getUnidentifiedGrpName(), sizeof(MMGetUnidentifiedGrpResp::groupName), "groupName");
        }};
}

// For an operation that returns the text itself. It has no status to report, so the outcome is
// worked out from the pointer and the object's error state.
HostileRow hostRow() {
    return {kxclaims::op<&KXMMlibInfo::getHost>,
            answerWith<MMGetLibraryHostResp>(MM_GET_LIBRARY_HOST_REQ,
                                             Shape<MMGetLibraryHostResp>().text(&MMGetLibraryHostResp::hostName)),
            [](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                const char* host = op(lib);
                // A null host counts as success if there was no error and no failed allocation,
                // and as failure otherwise.
                got.outcome(lib, arrayOutcome(lib, host));
                got.text(host, sizeof(MMGetLibraryHostResp::hostName), "hostName");
            }};
}

// The text to distort lies one level down, inside info. The shape therefore describes the answer
// as a part with a shape of its own.
HostileRow libraryTypeInfoRow() {
    return {kxclaims::op<&KXMMlibInfo::getLibraryTypeInfo>,
            answerWith<MMGetLibraryTypeInfoResp>(
                MM_GET_LIBRARY_TYPE_INFO_REQ,
                Shape<MMGetLibraryTypeInfoResp>().part(&MMGetLibraryTypeInfoResp::info,
                                                       Shape<MMLibraryTypeInfo>().text(&MMLibraryTypeInfo::text))),
            [](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                // Its member initialisers zero it, so the check below reads defined bytes even if
                // the operation returns before writing to it.
                MMLibraryTypeInfo info;
                got.outcome(lib, op(lib, info, 3));
                got.record(info, Shape<MMLibraryTypeInfo>().text(&MMLibraryTypeInfo::text));
            }};
}

// ---- lists the object lends ----

HostileRow spareGroupsRow() {
    // One shape serves for building the reply and for checking the entries. The run captures it by
    // value, because the row outlives this function.
    const Shape<MMSpareGrpInfo> group = Shape<MMSpareGrpInfo>().text(&MMSpareGrpInfo::groupName);
    // The reply states its number of groups in numGroups beside the list itself, so the two can
    // disagree. claimedCount marks that field in the shape.
    return {kxclaims::op<&KXMMlibInfo::getSpareMediaGrpList>,
            answerWith<MMGetSpareGrpListResp>(MM_GET_SPARE_GRP_LIST_REQ,
                                              Shape<MMGetSpareGrpListResp>()
                                                  .claimedCount(&MMGetSpareGrpListResp::numGroups)
                                                  .list(&MMGetSpareGrpListResp::groups, group)),
            [group](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                // The list takes two steps: this call fetches the groups, and the operation the
                // row is about then lends them. Without the fetch the getter would have nothing
                // from the reply to show.
                const int loaded = lib.getSpareMediaGroups();
                int count = 0;
                const MMSpareGrpInfo* groups = got.handOut(lib, [&] { return op(lib, count); });
                // The status comes from the fetch, since the lending call answers with a pointer.
                got.outcome(lib, loaded);
                got.count(count);
                got.entries(groups, count, group);
            }};
}

// This reply has no separate number beside the list, so its shape has no claimedCount.
HostileRow mediaTypesRow() {
    const Shape<MMMediaTypes> type = Shape<MMMediaTypes>().text(&MMMediaTypes::mediaTypeName);
    return {kxclaims::op<&KXMMlibInfo::getMediaTypeList>,
            answerWith<MMGetMediaTypesResp>(MM_GET_MEDIA_TYPES_REQ,
                                            Shape<MMGetMediaTypesResp>().list(&MMGetMediaTypesResp::mediaTypes, type)),
            [type](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                int count = 0;
                // The fetch and the lending call are both given count, so what is checked below is
                // its value after the second one.
                const int loaded = lib.getMediaTypes(count);
                const MMMediaTypes* types = got.handOut(lib, [&] { return op(lib, count); });
                got.outcome(lib, loaded);
                got.count(count);
                got.entries(types, count, type);
            }};
}

// The same two steps as for the spare groups: getDrives fetches, and getDrivesList lends what was
// fetched. Each drive has two texts to check.
HostileRow drivesRow() {
    const Shape<MMDriveInfo> drive = Shape<MMDriveInfo>().text(&MMDriveInfo::text1).text(&MMDriveInfo::text2);
    return {kxclaims::op<&KXMMlibInfo::getDrivesList>,
            answerWith<MMGetDriveListResp>(MM_GET_DRIVE_LIST_REQ, Shape<MMGetDriveListResp>()
                                                                      .claimedCount(&MMGetDriveListResp::numDrives)
                                                                      .list(&MMGetDriveListResp::drives, drive)),
            [drive](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                const int loaded = lib.getDrives();
                int count = 0;
                const MMDriveInfo* drives = got.handOut(lib, [&] { return op(lib, count); });
                got.outcome(lib, loaded);
                got.count(count);
                got.entries(drives, count, drive);
            }};
}

// ---- lists handed to the caller ----

template <class Resp, auto Get, class Entry, class Call>
HostileRow mediaListRow(kxclaims::Op<Get> operation, unsigned long requestType, Shape<Entry> entry, Call call) {
    // Builds the row for any operation that returns a MediaIdInfo array. Resp must have a list
    // called media, and Entry is what that list holds on the service's side. call hides the
    // differences in the argument lists: it receives the object, the count and the operation, and
    // adds whatever else that operation needs.
    return {operation, answerWith<Resp>(requestType, Shape<Resp>().list(&Resp::media, entry)),
            [call, operation](Received& got) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                int count = 0;
                MediaIdInfo* media = call(lib, count, operation);
                // The operation returns only the array, so arrayOutcome decides whether a null one
                // is an empty list or a failure.
                got.outcome(lib, arrayOutcome(lib, media));
                // After a service error the count tells what the answer carried; no array goes with it.
                got.count(media != nullptr ? count : 0);
                // The entries are checked as MediaIdInfo, the caller's type, and not as the
                // service's Entry. All three texts must therefore be sound even for assigned
                // media, where the reply's shape names only mediaName.
                got.entries(media, count,
                            Shape<MediaIdInfo>()
                                .text(&MediaIdInfo::mediaName)
                                .text(&MediaIdInfo::uniqueId)
                                .text(&MediaIdInfo::mediaLocation));
                // The caller hands the array back through the object. This line is also reached
                // with null, when no array was returned.
                lib.deleteMediaList(media);
            }};
}

// A namespace-scope object built at start-up, so libraryRows() must not be called from another
// file's static initialiser: the order between files is not fixed, and this might not be
// constructed yet.
const Shape<MMLibMediaEntry> kMediaEntry = Shape<MMLibMediaEntry>()
                                               .text(&MMLibMediaEntry::mediaName)
                                               .text(&MMLibMediaEntry::text2)
                                               .text(&MMLibMediaEntry::text3);

// The volume list answers both the list and the single volume.
kxcall::Callable<void(kxsim::SimService&, ReplySource&)> volumeListAnswer() {
    // Called anew for each of the two rows, so each has an answer object of its own.
    return answerWith<MMGetVolumeListResp>(
        MM_GET_VOLUME_LIST_REQ,
        Shape<MMGetVolumeListResp>().list(&MMGetVolumeListResp::volumes,
                                          Shape<MMVolumeInfo>().text(&MMVolumeInfo::volumeName)));
}

HostileRow volumesRow() {
    // The list goes to the caller, who must give it back.
    return {kxclaims::op<&KXMMlibInfo::getVolumeList>, volumeListAnswer(), [](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                int count = 0;
                MMVolumeInfo* volumes = op(lib, count);
                got.outcome(lib, arrayOutcome(lib, volumes));
                got.count(count);
                got.entries(volumes, count, Shape<MMVolumeInfo>().text(&MMVolumeInfo::volumeName));
                // The release takes the count as well as the array, so count has to keep the value
                // the operation gave it.
                lib.deleteVolumeList(volumes, count);
            }};
}

// Takes the same reply as the volume list but receives one volume, filled into the caller's own
// record.
HostileRow anyVolumeRow() {
    return {kxclaims::op<&KXMMlibInfo::getAnyVolume>, volumeListAnswer(), [](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                MMVolumeInfo volume;
                // An answer without a named volume has none to give: -1 with no error, which counts as a
                // sound outcome here.
                const int result = op(lib, volume);
                // A result of 0 is success as it stands. Otherwise arrayOutcome is asked with a
                // null array: -1 with code 0 and no memory event becomes 0, while -1 with an error
                // code stays -1.
                got.outcome(lib, result == 0 ? 0 : arrayOutcome(lib, nullptr));
                // Checked whatever the result, so a refused or failed call must also leave the
                // record's text sound.
                got.record(volume, Shape<MMVolumeInfo>().text(&MMVolumeInfo::volumeName));
                // Releases what the operation put into the record. The record itself is a local,
                // and it is passed here after a failure too.
                lib.deleteAnyVolume(volume);
            }};
}

// The library list, asked for with or without a media agent's name: `get` runs it.
template <auto Get, class Call>
HostileRow libraryListRow(kxclaims::Op<Get> operation, Call get) {
    // Both list operations receive entries of this shape, with the library's name and alias as its
    // texts.
    const Shape<LibIdInfo2> library =
        Shape<LibIdInfo2>().text(&LibIdInfo2::libraryName).text(&LibIdInfo2::libraryAliasName);
    // The request type is fixed here and not passed in, because both operations are answered
    // through MM_GET_LIBRARY_LIST_REQ. They differ only in the arguments that get supplies.
    return {operation,
            answerWith<MMGetLibraryListResp>(
                MM_GET_LIBRARY_LIST_REQ, Shape<MMGetLibraryListResp>().list(&MMGetLibraryListResp::libraries, library)),
            [library, get, operation](Received& got) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                // Null at first, so that the checks and the release have a defined pointer if the
                // operation fails before setting it.
                LibIdInfo2* list = nullptr;
                int count = 0;
                got.outcome(lib, get(lib, list, count, operation));
                got.count(count);
                got.entries(list, count, library);
                lib.deleteLibraryList(list);
            }};
}

// Serves the cleaning and the deprecated groups, which share the reply and entry types. The
// request type and the release method come from the caller, because each list has its own of both.
// They must be passed as a matching pair, as the compiler cannot tell the two releases apart by
// type.
template <auto Get>
HostileRow groupListRow(kxclaims::Op<Get> get, unsigned long requestType,
                        void (KXMMlibInfo::*release)(MMLibGroupInfo*)) {
    // Captured by value with get and release, so the row holds everything it needs after this
    // function returns.
    const Shape<MMLibGroupInfo> group = Shape<MMLibGroupInfo>().text(&MMLibGroupInfo::groupName);
    return {get,
            answerWith<MMLibGroupListResp>(requestType,
                                           Shape<MMLibGroupListResp>().list(&MMLibGroupListResp::groups, group)),
            [group, get, release](Received& got) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                MMLibGroupInfo* list = nullptr;
                int count = 0;
                got.outcome(lib, get(lib, list, count));
                got.count(count);
                got.entries(list, count, group);
                (lib.*release)(list);
            }};
}

// The count can disagree with the slots in two ways: the reply states numSlots beside the list,
// and the operation can return a count with no array.
HostileRow slotMapRow() {
    const Shape<MMSlotMap> slot =
        Shape<MMSlotMap>().text(&MMSlotMap::text1).text(&MMSlotMap::text2).text(&MMSlotMap::text3);
    return {kxclaims::op<&KXMMlibInfo::getNewMediaSlotMap>,
            answerWith<MMGetNewMediaSlotMapResp>(MM_GET_NEW_MEDIA_SLOT_MAP_REQ,
                                                 Shape<MMGetNewMediaSlotMapResp>()
                                                     .claimedCount(&MMGetNewMediaSlotMapResp::numSlots)
                                                     .list(&MMGetNewMediaSlotMapResp::slots, slot)),
            [slot](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                MMSlotMap* slots = nullptr;
                int count = 0;
                got.outcome(lib, op(lib, count, slots));
                // The service's number passes through when it is 0 or less: then there are no slots.
                const int held = slots != nullptr ? std::max(count, 0) : 0;
                // held is what the caller may really read. Slots with a count of 4 give 4; no
                // slots with a count of 4 give 0; a count of -1 gives 0 either way. Using it for
                // both checks keeps the entry check off a null array and a negative range.
                got.count(held);
                got.entries(slots, held, slot);
                // Called even when slots is still null.
                lib.freeSlotMap(slots);
            }};
}

HostileRow genericRow() {
    // Besides the text held in place, the record owns two heap texts and a list, and each of them
    // has to be checked. The list's entries have no texts, hence the empty shape.
    const Shape<MMGenericStruct> record = Shape<MMGenericStruct>()
                                              .text(&MMGenericStruct::text)
                                              .text(&MMGenericStruct::heapText1)
                                              .text(&MMGenericStruct::heapText2)
                                              .list(&MMGenericStruct::list, Shape<MMGenericList>());
    return {kxclaims::op<&KXMMlibInfo::genericReqResp>,
            answerWith<MMGenericResponse>(MM_GENERIC_REQ,
                                          Shape<MMGenericResponse>().part(&MMGenericResponse::record, record)),
            [record](Received& got, auto op) {
                KXMMlibInfo lib(kLibraryId, KXMMPlatform::Client);
                got.start(lib);
                // The braces zero both records. That matters most for answer: its pointers are
                // null until the operation sets them, so the deletes at the end meet either null
                // or an array.
                MMGenericStruct request{};
                MMGenericStruct answer{};
                got.outcome(lib, op(lib, 1, request, answer));
                got.record(answer, record);
                // The caller owns these three arrays and frees each one itself, as no release
                // method is called here. delete[] on null does nothing, so the lines also hold
                // when the answer was filled in part.
                delete[] answer.heapText1;
                delete[] answer.heapText2;
                delete[] answer.list.items;
            }};
}

// ---- vendors ----

template <class Entry, auto Get>
HostileRow vendorRow(kxclaims::Op<Get> get, unsigned long requestType, void (KXMMVendorInfo::*release)(Entry*)) {
    // One shape works for all three catalogues because their entries use the same field names. The
    // widths differ, with text being 16, 1024 or 256 bytes, and come from the Entry type.
    const Shape<Entry> entry = Shape<Entry>().text(&Entry::vendor).text(&Entry::product).text(&Entry::text);
    return {get,
            answerWith<MMVendorInfoListResp<Entry>>(
                requestType, Shape<MMVendorInfoListResp<Entry>>().list(&MMVendorInfoListResp<Entry>::vendors, entry)),
            [entry, get, release](Received& got) {
                // The vendor rows use their own class, which is built from the platform alone.
                KXMMVendorInfo vendors(KXMMPlatform::Client);
                got.start(vendors);
                // Starts null so that the release method has a defined pointer after an early
                // failure.
                Entry* list = nullptr;
                int count = 0;
                got.outcome(vendors, get(vendors, list, count));
                got.count(count);
                got.entries(list, count, entry);
                (vendors.*release)(list);
            }};
}

// ---- the library controller ----

// The service's controller name is copied into the caller's parameters.
HostileRow installControllerRow() {
    // There is no list here. The text that comes back ends up in a structure the caller passed in
    // by address.
    return {
        kxclaims::op<&KXMMlcpInfo::installLCP>,
        answerWith<MMInstallLCPResp>(MM_INSTALL_LCP_REQ, Shape<MMInstallLCPResp>().text(&MMInstallLCPResp::lcpName)),
        [](Received& got, auto op) {
            KXMMlcpInfo lcp(KXMMPlatform::Client);
            got.start(lcp);
            MMSLcpParams params;
            got.outcome(lcp, op(lcp, &params));
            // Checks the caller's copy of the name against the width of the field in MMSLcpParams,
            // the destination, which need not be declared like the one in the reply.
            got.record(params, Shape<MMSLcpParams>().text(&MMSLcpParams::lcpName));
        }};
}

}  // namespace kxhostile::libraryrows

namespace kxhostile {

// One row for every list operation of the folder.
std::vector<HostileRow> libraryRows() {
    using namespace libraryrows;
    // Each call builds a fresh set of rows, and both suites at the end of the file make their own
    // call. A new list operation is added by pushing its row here, which enters it in both.
    std::vector<HostileRow> r;
    r.push_back(libraryRecordRow());
    r.push_back(unidentifiedGroupRow());
    r.push_back(hostRow());
    r.push_back(libraryTypeInfoRow());
    r.push_back(spareGroupsRow());
    r.push_back(mediaTypesRow());
    r.push_back(drivesRow());
    // Resp is written out because no argument mentions it; the operation, entry and call types are
    // deduced.
    r.push_back(mediaListRow<MMGetMediaListResp>(kxclaims::op<&KXMMlibInfo::getMediaList>, MM_GET_MEDIA_LIST_REQ,
                                                 kMediaEntry,
                                                 [](KXMMlibInfo& l, int& n, auto op) { return op(l, n); }));
    r.push_back(mediaListRow<MMGetExportedMediaListResp>(kxclaims::op<&KXMMlibInfo::getExportedMediaList>,
                                                         MM_GET_EXPORTED_MEDIA_LIST_REQ, kMediaEntry,
                                                         [](KXMMlibInfo& l, int& n, auto op) { return op(l, n); }));
    // Needs a controller id, so its lambda passes 3. An id of 0 is refused as an argument, and the
    // reply would then not be put to the test.
    r.push_back(mediaListRow<MMGetMediaListByLibCtrlResp>(kxclaims::op<&KXMMlibInfo::getMediaListByLibCtrl>,
                                                          MM_GET_MEDIA_LIST_BY_LIB_CTRL_REQ, kMediaEntry,
                                                          [](KXMMlibInfo& l, int& n, auto op) { return op(l, 3, n); }));
    // The one media list with a different service entry, which names a single text.
    r.push_back(mediaListRow<MMGetAssignedMediaListResp>(
        kxclaims::op<&KXMMlibInfo::getAssignedMediaList>, MM_GET_ASSIGNED_MEDIA_LIST_REQ,
        Shape<MMLibAssignedMediaEntry>().text(&MMLibAssignedMediaEntry::mediaName),
        [](KXMMlibInfo& l, int& n, auto op) { return op(l, n); }));
    r.push_back(volumesRow());
    r.push_back(anyVolumeRow());
    // Takes no further argument, so the lambda only passes on the list and the count.
    r.push_back(libraryListRow(kxclaims::op<&KXMMlibInfo::getLibraryList>,
                               [](KXMMlibInfo& l, LibIdInfo2*& list, int& n, auto op) { return op(l, list, n); }));
    // The same request and reply as the row above, with a media agent's name added to the call.
    r.push_back(
        libraryListRow(kxclaims::op<&KXMMlibInfo::getLibraryListForMedAgent>,
                       [](KXMMlibInfo& l, LibIdInfo2*& list, int& n, auto op) { return op(l, list, n, "agent"); }));
    // The operation, its request type and its release method belong together; the row below has
    // the deprecated groups' own three.
    r.push_back(groupListRow(kxclaims::op<&KXMMlibInfo::getCleaningGrpList>, MM_GET_CLEANING_GROUP_REQ,
                             &KXMMlibInfo::deleteCleaningGrpList));
    r.push_back(groupListRow(kxclaims::op<&KXMMlibInfo::getDeprecatedGrpList>, MM_GET_DEPRECATED_GROUP_REQ,
                             &KXMMlibInfo::deleteDeprecatedGrpList));
    r.push_back(slotMapRow());
    r.push_back(genericRow());
    // The entry type is given explicitly and fixes the reply, the shape and the release method's
    // parameter. A release method for another catalogue's entries would not compile.
    r.push_back(vendorRow<MMDriveVendorInfoMsg>(kxclaims::op<&KXMMVendorInfo::getDriveVendorList>,
                                                MM_GET_DRIVE_VENDOR_INFO_LIST_REQ,
                                                &KXMMVendorInfo::deleteDriveVendorList));
    r.push_back(vendorRow<MMLibraryVendorInfoMsg>(kxclaims::op<&KXMMVendorInfo::getLibraryVendorList>,
                                                  MM_GET_LIBRARY_VENDOR_INFO_LIST_REQ,
                                                  &KXMMVendorInfo::deleteLibraryVendorList));
    r.push_back(vendorRow<MMCopyMgrVendorInfoMsg>(kxclaims::op<&KXMMVendorInfo::getCopyMgrVendorList>,
                                                  MM_GET_COPY_MGR_VENDOR_INFO_LIST_REQ,
                                                  &KXMMVendorInfo::deleteCopyMgrVendorList));
    r.push_back(installControllerRow());
    return r;
}

}  // namespace kxhostile

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

// From here to the #endif the code is left out when KXMM_HOSTILE_ROWS_ONLY is defined.
// libraryRows() then remains for other code to call, without these suites being registered a
// second time.
TEST_P(HostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

// hostileCases turns the rows into this suite's parameters, so the tests grow with the table and
// need no edit here.
INSTANTIATE_TEST_SUITE_P(HostileLibraries, HostileReplies, hostileCases(kxhostile::libraryRows()), hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class LibrariesAllocationSweep : public AllocationSweep {};

// The derived fixture gives this sweep a suite name of its own, separate from other uses of
// AllocationSweep. A failed allocation is also why arrayOutcome counts memory events: a null array
// must not pass for an empty list.
TEST_P(LibrariesAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// The rows are used directly as parameters here, one test for each row, without passing through
// hostileCases.
INSTANTIATE_TEST_SUITE_P(Rows, LibrariesAllocationSweep, ::testing::ValuesIn(kxhostile::libraryRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
