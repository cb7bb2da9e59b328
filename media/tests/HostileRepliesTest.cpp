// Every list operation of the media, volume, scratch-group and media-group classes against the replies a
// decoder can hand them (see sim/testing/HostileReplies.h).

#include <algorithm>
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "media/KXMMmedInfo.h"
#include "media/KXMMmediaGroupOps.h"
#include "media/KXMMspareGroup.h"
#include "media/KXMMvolInfo.h"
#include "media/MMMediaGroupRecords.h"
#include "media/MMMediaInfoRecords.h"
#include "media/MMMediaMoveRecords.h"
#include "media/MMSpareGroupRecords.h"
#include "media/MMVolRecords.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::mediarows {

// The objects keep these names (heap texts of the replies) in fields of these widths.
constexpr size_t kGroupNameWidth = 64;
// The replies carry this name as a pointer, and sizeof of that field would give the size of a
// pointer. The width therefore has to be stated here, for the rows of getInfo and fastGetInfo.
constexpr size_t kMediaAgentNameWidth = 1024;

// ---- the media class ----

HostileRow mediaRecordRow() {
    // The shape of one list entry has to exist first, because the record's shape takes it as the
    // description of its elements.
    const Shape<MMMediaSideInfo> side =
        Shape<MMMediaSideInfo>().text(&MMMediaSideInfo::name).text(&MMMediaSideInfo::text);
    // The reply states the number of sides in a field of its own, apart from the list, so the two
    // can disagree. Declaring both lets the row cover a count that does not match the entries.
    const Shape<MMGetMediaInfoResp> record = Shape<MMGetMediaInfoResp>()
                                                 .claimedCount(&MMGetMediaInfoResp::numSides)
                                                 .list(&MMGetMediaInfoResp::sides, side)
                                                 .text(&MMGetMediaInfoResp::barcode)
                                                 .text(&MMGetMediaInfoResp::mediaLocation)
                                                 .text(&MMGetMediaInfoResp::cartridgeId)
                                                 .text(&MMGetMediaInfoResp::timeMountedLast)
                                                 .text(&MMGetMediaInfoResp::uniqueId)
                                                 .text(&MMGetMediaInfoResp::containerName);
    // A row has three parts: the operation, the answer given to its request, and a function that
    // runs the operation and reads back what the caller would see. The other rows follow this
    // pattern.
    return {kxclaims::op<&KXMMmedInfo::getMediaInfo>, answerWith<MMGetMediaInfoResp>(MM_GET_MEDIA_INFO_REQ, record),
            [](Received& got, auto op) {
                KXMMmedInfo med(9, KXMMPlatform::Client);
                // The fresh object is registered before the operation runs, and the result is
                // recorded before the outputs are read. The rows below keep this order.
                got.start(med);
                // Kept in a variable because the check of the side count below depends on whether
                // the load succeeded.
                const int loaded = op(med);
                got.outcome(med, loaded);
                // The accessors point into the object's fields, one byte wider than the service's where
                // the object adds a terminator.
                got.text(med.getBarCode(), sizeof(MMGetMediaInfoResp::barcode), "barcode");
                got.text(med.getMediaLocation(), sizeof(MMGetMediaInfoResp::mediaLocation), "mediaLocation");
                got.text(med.getCartridgeID(), sizeof(MMGetMediaInfoResp::cartridgeId) + 1, "cartridgeId");
                got.text(med.getCartridgeTimeMountedLast(), sizeof(MMGetMediaInfoResp::timeMountedLast) + 1,
                         "timeMountedLast");
                got.text(med.getUniqueId(), sizeof(MMGetMediaInfoResp::uniqueId), "uniqueId");
                got.text(med.getMediaContainerName(), sizeof(MMGetMediaInfoResp::containerName), "containerName");
                // The side count and the side list: -1 is the accessor's failure value, not a count.
                const int sides = med.getNumSides();
                // After a successful load the count goes in as it is, so a -1 would be reported as
                // a bad count. After a failed load -1 is the expected answer, and max(-1, 0) turns
                // it into 0.
                got.count(loaded == 0 ? sides : std::max(sides, 0), "numSides");
                // Reads the entries as KXMediaSideInfo, the object's own type, not as the
                // MMMediaSideInfo that the reply carried. Both texts are checked in each entry.
                got.entries(med.getSideInfo(), sides,
                            Shape<KXMediaSideInfo>().text(&KXMediaSideInfo::name).text(&KXMediaSideInfo::text),
                            "sides");
            }};
}

HostileRow libForMediaRow() {
    // The library name is inside a record that is itself a member of the reply. part describes
    // that inner record, so its text is reached without a list.
    return {kxclaims::op<&KXMMmedInfo::getLibForMedia>,
            answerWith<MMGetLibForMediaResp>(
                MM_GET_LIB_FOR_MEDIA_REQ,
                Shape<MMGetLibForMediaResp>().part(&MMGetLibForMediaResp::library,
                                                   Shape<MMLibInfo>().text(&MMLibInfo::libraryName))),
            [](Received& got, auto op) {
                KXMMmedInfo med(9, KXMMPlatform::Client);
                got.start(med);
                // Starts zeroed because it is read below whatever the operation returned. After a
                // failure the name must still be a readable text.
                LibIdInfo library{};
                got.outcome(med, op(med, 0, library));
                got.record(library, Shape<LibIdInfo>().text(&LibIdInfo::libraryName));
            }};
}

// The volume list's response header follows the list.
HostileRow volumeListRow() {
    // The last argument of answerWith tells where the response header is. The other rows leave it
    // out; here the header is not at the front, so its offset has to be passed.
    return {kxclaims::op<&KXMMmedInfo::getVolumeListForMedia>,
            answerWith<MMVolumeListResp>(MM_VOLUME_LIST_REQ, Shape<MMVolumeListResp>().list(&MMVolumeListResp::volumes),
                                         offsetof(MMVolumeListResp, hdr)),
            [](Received& got, auto op) {
                KXMMmedInfo med(9, KXMMPlatform::Client);
                got.start(med);
                // Null and 0 are what the release and the count below receive when the operation
                // fails without writing its outputs.
                int* volumes = nullptr;
                int count = 0;
                got.outcome(med, op(med, volumes, count));
                got.count(count);
                // Runs after failure as well as success, so deleteList has to accept whatever the
                // operation left in volumes.
                med.deleteList(volumes);
            }};
}

HostileRow moveToSpareRow() {
    return {kxclaims::op<&KXMMmedInfo::moveMediaToSpareGroup>,
            answerWith<MMmoveMediaToSpareResp>(
                MM_MOVE_MEDIA_TO_SPARE_REQ,
                Shape<MMmoveMediaToSpareResp>().list(&MMmoveMediaToSpareResp::jobs, Shape<MMDeletedJob>())),
            [](Received& got, auto op) {
                // Built without a media id. The medium to move is named by the record passed to
                // the call instead.
                KXMMmedInfo med(KXMMPlatform::Client);
                got.start(med);
                MediaIdInfo medium{};
                medium.mediaId = 9;
                bool flag = false;
                std::vector<MMDeletedJob> jobs;
                // One medium goes to group 4. The flag only receives an output and is not checked;
                // the row looks at the job list.
                got.outcome(med, op(med, &medium, 1, 4, flag, &jobs));
                // The jobs are in a vector that frees itself, so no release call follows, unlike
                // the rows that receive a raw list.
                got.count(static_cast<long long>(jobs.size()), "jobs");
            }};
}

// ---- the volume class ----

HostileRow volumeNameRow() {
    // getVolumeInfo loads the whole record, and the label says that this row looks only at the
    // name.
    return {kxclaims::op<&KXMMvolInfo::getVolumeInfo>.which("its name"),
            answerWith<MMGetVolInfo2Resp>(MM_GET_VOL_INFO2_REQ,
                                          Shape<MMGetVolInfo2Resp>().text(&MMGetVolInfo2Resp::volumeName)),
            [](Received& got, auto op) {
                KXMMvolInfo vol(3, KXMMPlatform::Client);
                got.start(vol);
                got.outcome(vol, op(vol));
                std::string name;
                (void)vol.getVolumeName(name);  // -1 leaves the name empty
                // The name arrives as a std::string copy, so its length is compared with the 256
                // bytes of the reply's field. When the load failed the string is empty and passes.
                got.textCopy(name, sizeof(MMGetVolInfo2Resp::volumeName), "volumeName");
            }};
}

// The service's text is copied into the caller's buffer when the check reports a result.
HostileRow checkFileMarkerRow() {
    // result is set to 1 because the text reaches the caller only with a result. At 0 the row
    // would never exercise the copy of a hostile text.
    return {kxclaims::op<&KXMMvolInfo::checkFileMarker>,
            answerWith<MMCheckFileMarkerOnVolResp>(MM_CHECK_FILE_MARKER_ON_VOL_REQ,
                                                   Shape<MMCheckFileMarkerOnVolResp>()
                                                       .set([](MMCheckFileMarkerOnVolResp& r) { r.result = 1; })
                                                       .text(&MMCheckFileMarkerOnVolResp::text)),
            [](Received& got, auto op) {
                KXMMvolInfo vol(3, KXMMPlatform::Client);
                got.start(vol);
                int result = 0;
                // Not initialised, so the read below finds a terminator only if checkFileMarker
                // wrote one, on its failing paths too.
                char text[64];
                // Passes the buffer's real size of 64, which a longer text in the reply must not
                // exceed.
                got.outcome(vol, op(vol, 12, result, text, sizeof(text)));
                got.text(text, "text");
            }};
}

HostileRow cacheMountPathsRow() {
    // The keys have to differ between entries, because the row counts the places in a map. Three
    // entries with one key would count as 1 and hide how many were read.
    return {kxclaims::op<&KXMMvolInfo::getCacheMPIdForVolume>,
            answerWith<MMGetCacheMPIdForVolumeResp>(
                MM_GET_CACHE_MP_ID_FOR_VOLUME_REQ,
                Shape<MMGetCacheMPIdForVolumeResp>().list(&MMGetCacheMPIdForVolumeResp::entries,
                                                          Shape<MMVolCacheMPEntry>().ordinal(&MMVolCacheMPEntry::key))),
            [](Received& got, auto op) {
                KXMMvolInfo vol(3, KXMMPlatform::Client);
                got.start(vol);
                std::map<unsigned long long, unsigned long long> ids;
                got.outcome(vol, op(vol, 3, 4, ids));
                got.count(static_cast<long long>(ids.size()), "mount paths");
            }};
}

// ---- the scratch-group and media-group classes ----

Shape<MediaIdInfo> mediaIdInfo() {
    // Describes the record that callers receive, not the wire entry. It has three texts to check,
    // while the wire entry's shape names just one, the media name.
    return Shape<MediaIdInfo>()
        .text(&MediaIdInfo::mediaName)
        .text(&MediaIdInfo::uniqueId)
        .text(&MediaIdInfo::mediaLocation);
}

// The media list both group classes load and hand out.
template <class Group, class Resp>
HostileRow mediaListRow(unsigned long requestType) {
    // Works for any group class with these methods whose response names its list media.
    // requestType is a plain number, so the compiler does not check that it belongs to Resp; the
    // caller has to pair them.
    return {kxclaims::op<&Group::getMediaList>,
            answerWith<Resp>(requestType, Shape<Resp>().list(&Resp::media, Shape<MMGroupMediaEntry>().text(
                                                                               &MMGroupMediaEntry::mediaName))),
            [](Received& got, auto op) {
                Group group(3, KXMMPlatform::Client);
                got.start(group);
                // The load and the hand-out are separate steps. This call fetches the list into
                // the object, and getMediaList then gives the caller a list of its own. The row is
                // named after the second step, but its outcome is that of the first.
                const int loaded = group.getMediaListInGroup();
                int count = 0;
                // handOut runs the call through a lambda that captures count by reference, so
                // count has its value once this line is done. It starts at 0 for the case where
                // nothing is handed out.
                MediaIdInfo* list = got.handOut(group, [&] { return op(group, count); });
                got.outcome(group, loaded);
                got.count(count);
                got.entries(list, count, mediaIdInfo());
                // Checks the number the object itself keeps, besides the count handed out with the
                // list.
                got.count(group.getNumMedia(), "getNumMedia");
                // Comes last, since the entries checked above belong to this list.
                group.deleteMediaList(list);
            }};
}

// A name the reply carries as a heap text, loaded by `load` (the row's operation) and handed out in place by
// `get`.
template <class Group, class Resp, auto Load>
HostileRow nameRow(kxclaims::Op<Load> load, unsigned long requestType, char* Resp::*field, char* (Group::*get)(),
                   size_t width) {
    // Built from a label and not from an operation, so the function receives no op. It captures
    // load and calls that. Taking load as an argument lets the compiler deduce which operation it
    // stands for.
    return {kxclaims::Label(load, "its name"), answerWith<Resp>(requestType, Shape<Resp>().text(field)),
            [load, get, width](Received& got) {
                Group group(3, KXMMPlatform::Client);
                got.start(group);
                got.outcome(group, load(group));
                // The getter returns a pointer into the object, so it is read while group still
                // exists. It is called after a failed load too, when the name must still end
                // within width.
                got.text((group.*get)(), width, "name");
            }};
}

HostileRow cleaningMediaRow() {
    // The reply's entries and the caller's entries are the same struct, so one shape builds the
    // answer and checks the result. The lambda keeps a copy, because the row is used after this
    // function has returned.
    const Shape<MMCleaningMediaInfo> entry = Shape<MMCleaningMediaInfo>()
                                                 .text(&MMCleaningMediaInfo::text1)
                                                 .text(&MMCleaningMediaInfo::text2)
                                                 .text(&MMCleaningMediaInfo::text3)
                                                 .text(&MMCleaningMediaInfo::text4);
    return {kxclaims::op<&KXMMspareGroup::getCleaningMediaList>,
            answerWith<MMGetCleaningMediaListResp>(
                MM_GET_CLEANING_MEDIA_LIST_REQ,
                Shape<MMGetCleaningMediaListResp>().list(&MMGetCleaningMediaListResp::media, entry)),
            [entry](Received& got, auto op) {
                KXMMspareGroup group(3, KXMMPlatform::Client);
                got.start(group);
                MMCleaningMediaInfo* list = nullptr;
                int count = 0;
                got.outcome(group, op(group, list, count));
                got.count(count);
                got.entries(list, count, entry);
                // Needs the count, unlike deleteList, because each entry has four texts of its own
                // to release. The count therefore has to be right after a failure too.
                group.deleteCleaningMediaList(list, count);
            }};
}

HostileRow groupRecordRow() {
    // Two of the three texts are bounded by the size of the reply's own field. The media agent
    // name is a heap text and takes its bound from the constant.
    return {kxclaims::op<&KXMMmediaGroupOps::getInfo>,
            answerWith<MMGetMedgrpInfoResp>(MM_GET_MEDGRP_INFO_REQ, Shape<MMGetMedgrpInfoResp>()
                                                                        .text(&MMGetMedgrpInfoResp::mediaAgentName)
                                                                        .text(&MMGetMedgrpInfoResp::recordingFormat)
                                                                        .text(&MMGetMedgrpInfoResp::mediaType)),
            [](Received& got, auto op) {
                KXMMmediaGroupOps group(3, KXMMPlatform::Client);
                got.start(group);
                got.outcome(group, op(group));
                got.text(group.getRecordingFormat(), sizeof(MMGetMedgrpInfoResp::recordingFormat), "recordingFormat");
                got.text(group.getMediaType(), sizeof(MMGetMedgrpInfoResp::mediaType), "mediaType");
                got.text(group.getMedAgentName(), kMediaAgentNameWidth, "mediaAgentName");
            }};
}

HostileRow groupListRow() {
    // Used for the reply and again for the caller's list, since getMediaGroupList hands out the
    // same entry type that the service sends.
    const Shape<MMMediaGroupInfo> entry = Shape<MMMediaGroupInfo>().text(&MMMediaGroupInfo::mediaGroupName);
    return {
        kxclaims::op<&KXMMmediaGroupOps::getMediaGroupList>,
        answerWith<MMGetMediaGroupListResp>(MM_GET_MEDIA_GROUP_LIST_REQ, Shape<MMGetMediaGroupListResp>().list(
                                                                             &MMGetMediaGroupListResp::groups, entry)),
        [entry](Received& got, auto op) {
            KXMMmediaGroupOps group(KXMMPlatform::Client);
            got.start(group);
            MMMediaGroupInfo* list = nullptr;
            int count = 0;
            // list and count start as null and 0, so the checks and the release below have defined
            // values if the call fails early.
            got.outcome(group, op(group, list, count, 1));
            got.count(count);
            got.entries(list, count, entry);
            (void)group.deleteMediaGroupList(list);  // always 0
        }};
}

HostileRow inlineCopiesRow() {
    return {kxclaims::op<&KXMMmediaGroupOps::GetDPTypeDMTypeAndInlineCopyInfo>,
            answerWith<MMGetDrvPoolAndDMTypeWithIACInfoResp>(
                MM_GET_DP_DM_TYPE_WITH_IAC_INFO_REQ,
                Shape<MMGetDrvPoolAndDMTypeWithIACInfoResp>().list(&MMGetDrvPoolAndDMTypeWithIACInfoResp::copies,
                                                                   Shape<MMInlineAuxCopyInfo2>())),
            [](Received& got, auto op) {
                KXMMmediaGroupOps group(3, KXMMPlatform::Client);
                got.start(group);
                // The three numbers only receive outputs and are not checked. The row is about the
                // list of copies.
                int drivePoolType = 0;
                int dmType = 0;
                int inlineCopy = 0;
                std::list<MMInlineAuxCopyInfo2> copies;
                got.outcome(group,
                            op(group, MMGetDrvPoolAndDMTypeWithIACInfo{}, drivePoolType, dmType, inlineCopy, copies));
                // The copies are in a std::list that cleans up after itself. Their shape names no
                // text, so the count is the one thing to compare.
                got.count(static_cast<long long>(copies.size()), "copies");
            }};
}

}  // namespace kxhostile::mediarows

namespace kxhostile {

// One row for every list operation of the folder.
std::vector<HostileRow> mediaRows() {
    using namespace mediarows;
    // Both test suites below call this function, so each gets freshly built rows. A new list
    // operation needs its row added here to be covered by either suite.
    std::vector<HostileRow> r;
    r.push_back(mediaRecordRow());
    r.push_back(libForMediaRow());
    r.push_back(volumeListRow());
    r.push_back(moveToSpareRow());

    r.push_back(volumeNameRow());
    r.push_back(checkFileMarkerRow());
    r.push_back(cacheMountPathsRow());

    // The class and the response are given explicitly and the operation is deduced from the first
    // argument. The request, the field, the getter and the width must all belong to the same
    // operation.
    r.push_back(nameRow<KXMMspareGroup, MMGetSpareGrpInfoResp>(kxclaims::op<&KXMMspareGroup::getSpareInfo>,
                                                               MM_GET_SPARE_GRP_INFO_REQ, &MMGetSpareGrpInfoResp::name,
                                                               &KXMMspareGroup::getName, kGroupNameWidth));
    // The same template serves the media-group class further down. What differs is the class, the
    // response type and the request number.
    r.push_back(mediaListRow<KXMMspareGroup, MMGetMediaListInSpareGroupResp>(MM_GET_MEDIA_LIST_IN_SPARE_GROUP_REQ));
    r.push_back(cleaningMediaRow());

    r.push_back(groupRecordRow());
    // fastGetInfo has its own getter. Reading the name through getMedAgentName would check what
    // getInfo loads instead.
    r.push_back(nameRow<KXMMmediaGroupOps, MMFastGetMedgrpInfoResp>(
        kxclaims::op<&KXMMmediaGroupOps::fastGetInfo>, MM_FAST_GET_MEDGRP_INFO_REQ,
        &MMFastGetMedgrpInfoResp::mediaAgentName, &KXMMmediaGroupOps::fastGetMedAgentName, kMediaAgentNameWidth));
    r.push_back(mediaListRow<KXMMmediaGroupOps, MMGetMediaListInGroupResp>(MM_GET_MEDIA_LIST_IN_GROUP_REQ));
    r.push_back(groupListRow());
    r.push_back(inlineCopiesRow());
    return r;
}

}  // namespace kxhostile

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

// Compiled only without KXMM_HOSTILE_ROWS_ONLY. A build that defines it gets mediaRows but neither
// of the two suites, so the rows can be used elsewhere without registering these tests again.
TEST_P(HostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

// hostileCases turns the rows into the parameters of this suite, and hostileCaseName names them.
// The sweep below takes the rows directly, one parameter for each.
INSTANTIATE_TEST_SUITE_P(HostileMedia, HostileReplies, hostileCases(kxhostile::mediaRows()), hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class MediaAllocationSweep : public AllocationSweep {};

// The body is one call into the base class. The derived class exists so that this folder's rows
// are registered under a suite name of their own.
TEST_P(MediaAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// Uses the same table as the suite above, so a row has to work in both: with a hostile answer and
// with a failing allocation.
INSTANTIATE_TEST_SUITE_P(Rows, MediaAllocationSweep, ::testing::ValuesIn(kxhostile::mediaRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
