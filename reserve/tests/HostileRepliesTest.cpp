// The list operations and the records copied out of replies by the reservation handle, against the
// replies a decoder can hand them (see sim/testing/HostileReplies.h).

#include <cstddef>
#include <functional>
#include <list>
#include <string>

#include "platform/KxProfile.h"
#include "reserve/KXMMreserveMount.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::reserverows {

// The data mover runs on a media agent.
void onMediaAgent() { kxProfile().platformType = KXMMPlatform::MediaAgent; }

using MountResp = REL100MMReserveMountVolForDriveResp;
using M = REL100MMMediaInfoForDM;
using D = MMDriveInfoForDM;

// One list serves both sides of mountAnswerRow: it shapes the media part of the scripted answer
// and names the fields recorded from the handler's copy afterwards. A field added here is filled
// and recorded together, and one left out is neither. The drive, library and store lists below are
// used the same way.
Shape<M> mediaTexts() {
    return Shape<M>()
        .text(&M::text2)
        .text(&M::text3)
        .text(&M::text7)
        .text(&M::text19)
        .text(&M::volumeName)
        .text(&M::mountPath)
        .text(&M::userName)
        .text(&M::password)
        .text(&M::text42)
        .text(&M::text43)
        .text(&M::text44)
        .text(&M::text45)
        .text(&M::text46)
        .text(&M::text47)
        .text(&M::text58)
        .text(&M::hardwareEncryptionKey);
}

Shape<D> driveTexts() {
    return Shape<D>()
        .text(&D::text2)
        .text(&D::text3)
        .text(&D::text6)
        .text(&D::text7)
        .text(&D::text15)
        .text(&D::text16)
        .text(&D::text27)
        .text(&D::text28)
        .text(&D::mountPoint)
        .text(&D::text35)
        .text(&D::text37)
        .text(&D::text38)
        .text(&D::text39)
        .text(&D::text48);
}

Shape<MMLibInfoForDM> libraryTexts() {
    using L = MMLibInfoForDM;
    return Shape<L>().text(&L::text2).text(&L::text3).text(&L::text5).text(&L::text24);
}

Shape<MMIdxSIDBStoreInfo> storeTexts() {
    using S = MMIdxSIDBStoreInfo;
    return Shape<S>()
        .text(&S::mediaAgentName)
        .text(&S::mediaAgentHostName)
        .text(&S::accessPath)
        .text(&S::pathUserName)
        .text(&S::pathPassword);
}

// Scripts one composite mount answer, runs mountVol against it and then reads the result back
// through the handler's getters, since the call itself fills no caller record. The two texts
// outside the four parts, verifyText and closingText, are shaped directly on the response.
HostileRow mountAnswerRow() {
    const Shape<MountResp> answer = Shape<MountResp>()
                                        .part(&MountResp::media, mediaTexts())
                                        .part(&MountResp::drive, driveTexts())
                                        .part(&MountResp::library, libraryTexts())
                                        .part(&MountResp::store, storeTexts())
                                        .text(&MountResp::verifyText)
                                        .text(&MountResp::closingText);
    // A row joins the operation under test, the answer to its request type and a body that makes
    // the call. The body captures nothing and builds its own handler, so it can run again for
    // another reply or another failed allocation without state left in an earlier handler.
    return {kxclaims::op<&KXMMreserveMount::mountVol>,
            answerWith<MountResp>(MM_RESERVE_MOUNT_VOL_FOR_DRIVE_REQ, answer), [](Received& got, auto op) {
                onMediaAgent();
                KXMMreserveMount h(KXMMPlatform::MediaAgent);
                got.start(h);
                char name[] = "job";
                got.outcome(h, op(h, name, 5, static_cast<MountFlags>(1)));
                // The media pointer stands for the whole group: when it is null, none of the
                // drive, library, store, oml or details getters is dereferenced. A getter that
                // could be null while media is set would need a check of its own here.
                if (h.getMediaInfoForDM() != nullptr) {
                    got.record(*h.getMediaInfoForDM(), mediaTexts(), "media");
                    got.record(*h.getDriveInfoForDM(), driveTexts(), "drive");
                    got.record(*h.getLibInfoForDM(), libraryTexts(), "library");
                    got.record(*h.getSIDBStoreInfo(), storeTexts(), "store");
                    got.text(h.getOmlParams()->mountPoint, "oml.mountPoint");
                    got.text(h.getOmlParams()->text29, "oml.text29");
                    got.text(h.getDriveDetails()->text11, "details.text11");
                    got.text(h.getDriveDetails()->text17, "details.text17");
                }
                // The bound passed is the size of the reply's own field, so the text is judged by
                // what the reply could carry and not by where a terminator happens to lie.
                got.text(h.getVerifyString(), sizeof(MountResp::verifyText), "verifyText");
                // Eight bytes hold seven characters and a terminator, so a longer mount point has
                // to be cut to fit the size passed to getMntPnt.
                char mountPoint[8];
                // The buffer starts uninitialised. It is read when getMntPnt returned 0 or when
                // the handler holds a drive record; with neither, nothing may have been written
                // and the row records nothing.
                if (h.getMntPnt(mountPoint, sizeof(mountPoint)) == 0 || h.getDriveInfoForDM() != nullptr) {
                    got.text(mountPoint, "getMntPnt");
                }
            }};
}

HostileRow additionalMediaRow() {
    return {kxclaims::op<&KXMMreserveMount::requestAdditionalMedia>,
            answerWith<MMReserveRequestAdditionalMediaResp>(
                MM_RESERVE_REQUEST_ADDITIONAL_MEDIA_REQ,
                Shape<MMReserveRequestAdditionalMediaResp>().list(
                    &MMReserveRequestAdditionalMediaResp::media,
                    Shape<MMMediaInfo>().ordinal(&MMMediaInfo::mediaId).text(&MMMediaInfo::barcode))),
            [](Received& got, auto op) {
                onMediaAgent();
                KXMMreserveMount h(KXMMPlatform::MediaAgent);
                got.start(h);
                std::list<MMMediaInfo> media;
                // The numbers differ from one another so that each argument keeps its own value,
                // and the list starts empty, which means that whatever is counted and read below
                // was put there by the call.
                got.outcome(h, op(h, 1, 2, 3, 4, 5, 6, false, media));
                got.count(static_cast<long long>(media.size()), "media");
                for (const MMMediaInfo& m : media) {
                    // The barcode goes through heapText, unlike the fixed fields of the mount
                    // answer that go through text or record. The loop visits the entries really in
                    // the list, so a failed call that leaves it empty reads nothing.
                    got.heapText(m.barcode, "barcode");
                }
            }};
}

HostileRow inlineCopiesRow() {
    return {
        kxclaims::op<&KXMMreserveMount::getInlineAuxCopyInformation>,
        answerWith<MMGetInlineAuxCopyInfoResp>(MM_GET_INLINE_AUX_COPY_INFO_REQ,
                                               Shape<MMGetInlineAuxCopyInfoResp>().list(
                                                   &MMGetInlineAuxCopyInfoResp::entries, Shape<MMInlineAuxCopyInfo>())),
        [](Received& got, auto op) {
            onMediaAgent();
            KXMMreserveMount h(KXMMPlatform::MediaAgent);
            got.start(h);
            std::list<MMInlineAuxCopyInfo> entries;
            bool found = false;
            got.outcome(h, op(h, 1, 2, 3, 4, found, entries));
            // The list size is the one thing recorded about the entries: their shape above names
            // no text, so there is none to read back.
            got.count(static_cast<long long>(entries.size()), "entries");
        }};
}

HostileRow validityListRow() {
    return {kxclaims::op<&KXMMreserveMount::isReservationValidForResvOrRCIDList>,
            answerWith<MMIsReservationValidForResvOrRCIDListResp>(
                MM_IS_RESERVATION_VALID_LIST_REQ,
                Shape<MMIsReservationValidForResvOrRCIDListResp>().list(
                    &MMIsReservationValidForResvOrRCIDListResp::entries, Shape<MMRCIdAndResvIdIsValidInfo>())),
            [](Received& got, auto op) {
                onMediaAgent();
                KXMMreserveMount h(KXMMPlatform::MediaAgent);
                got.start(h);
                // Two pairs are initialised in an array of kCarried elements, so kCarried must be
                // at least 2 for this to compile. A larger value leaves the remaining pairs zero.
                const MMRCIdAndResvIdInfo query[kCarried] = {{1, 2}, {3, 4}};
                MMRCIdAndResvIdIsValidInfo* result = nullptr;
                got.outcome(h, op(h, query, kCarried, result));
                // The call reports no length of its own. A non-null result is taken to hold one
                // element per queried pair, hence kCarried, and a null one counts as 0.
                got.count(result != nullptr ? kCarried : 0, "result");
                // The result array belongs to the caller and must go back with the array form of
                // delete. Deleting null does nothing, so a failed call needs no separate branch.
                delete[] result;
            }};
}

HostileRow clientLookupRow() {
    return {kxclaims::op<&KXMMreserveMount::GetClientIdByRCID>,
            answerWith<MMLookupReservationResp>(MM_LOOKUP_RESERVATION_REQ,
                                                Shape<MMLookupReservationResp>()
                                                    .set([](MMLookupReservationResp& r) { r.clientId = 3; })
                                                    .text(&MMLookupReservationResp::clientName)),
            [](Received& got, auto op) {
                onMediaAgent();
                KXMMreserveMount h(KXMMPlatform::MediaAgent);
                got.start(h);
                int client = 0;
                got.outcome(h, op(h, 9, client));
                got.text(h.GetClientName(), sizeof(MMLookupReservationResp::clientName), "clientName");
            }};
}

// The blind search, asked by `search` (itself or through the slot check).
template <class Named, class Search>
HostileRow blindSearchRow(const Named& name, Search search) {
    // The row is parameterised on how the search is asked, because mountAndSearchBlindMedia and
    // verifyMediaInSlot send the same request type and fill the same MountAndSearchResp. Only the
    // caller's lambda knows the arguments that differ.
    return {
        name,
        answerWith<MMSearchMediaBlindLibResp>(
            MM_SEARCH_MEDIA_BLIND_LIB_REQ, Shape<MMSearchMediaBlindLibResp>().text(&MMSearchMediaBlindLibResp::text)),
        [search](Received& got, auto... operation) {
            onMediaAgent();
            KXMMreserveMount h(KXMMPlatform::MediaAgent);
            got.start(h);
            MountAndSearchResp result;
            // The operation is handed over ahead of the handler and the result, while the search
            // lambdas in reserveRows take it as their last parameter; callGiving bridges the two
            // orders. Keep both in mind when adding another search.
            got.outcome(h, kxclaims::callGiving(search, operation..., h, result));
            got.heapText(result.text.c_str(), "text");
        }};
}

// The release of additional media: a header-only answer to a request that carries a list.
HostileRow releaseMediaRow() {
    return {kxclaims::op<&KXMMreserveMount::releaseAdditionalMedia>,
            answerWith<MMReserveReleaseAdditionalMediaResp>(MM_RESERVE_RELEASE_ADDITIONAL_MEDIA_REQ,
                                                            Shape<MMReserveReleaseAdditionalMediaResp>()),
            [](Received& got, auto op) {
                onMediaAgent();
                KXMMreserveMount h(KXMMPlatform::MediaAgent);
                // Two default-built entries make the outgoing request carry a non-empty list,
                // although the answer has nothing beyond its header.
                std::list<MMMediaInfo> media(2);
                got.start(h);
                got.outcome(h, op(h, 1, 2, media));
            }};
}

// Both suites at the end of the file are built from this table, so a row added here is run against
// the hostile replies and also through the allocation sweep.
std::vector<HostileRow> reserveRows() {
    return {mountAnswerRow(), additionalMediaRow(), inlineCopiesRow(), validityListRow(), clientLookupRow(),
            blindSearchRow(kxclaims::op<&KXMMreserveMount::mountAndSearchBlindMedia>,
                           [](KXMMreserveMount& h, MountAndSearchResp& result, auto op) {
                               MountAndSearchParams params;
                               return op(h, params, result);
                           }),
            // A slot text longer than the request's field.
            blindSearchRow(kxclaims::op<&KXMMreserveMount::verifyMediaInSlot>,
                           [slot = std::string(2 * sizeof(MMSearchMediaBlindLibReq::param3), 's')](
                               KXMMreserveMount& h, MountAndSearchResp& result, auto op) {
                               // The lambda owns the slot string by value, so the pointer from
                               // c_str stays valid for the whole call, however often the row is
                               // run. At twice the size of param3 the text cannot fit the request
                               // field.
                               return op(h, 1, 2, slot.c_str(), result);
                           }),
            releaseMediaRow()};
}

}  // namespace kxhostile::reserverows

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

TEST_P(HostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

INSTANTIATE_TEST_SUITE_P(HostileReserve, HostileReplies, hostileCases(kxhostile::reserverows::reserveRows()),
                         hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class ReserveAllocationSweep : public AllocationSweep {};

TEST_P(ReserveAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// The sweep takes the rows as they are, one test per operation, whereas the suite above first
// passes them through hostileCases.
INSTANTIATE_TEST_SUITE_P(Rows, ReserveAllocationSweep, ::testing::ValuesIn(kxhostile::reserverows::reserveRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
