// Every list operation of the configuration classes against the replies a decoder can hand them (see
// sim/testing/HostileReplies.h). The cloud-VM class copies no list or text out of a reply: it has no row.

#include <string>
#include <vector>

#include "config/IndexCacheInfo.h"
#include "config/KXMMConfig.h"
#include "config/KXMMmedAgentInfo.h"
#include "config/MMConfigRecords.h"
#include "config/MMMedAgentRecords.h"
#include "sim/testing/Callable.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::configrows {

// A list read into a new caller-owned array: `get` runs it, `release` gives the array back.
template <class Entry>
using ListGet = kxcall::Callable<int(KXMMconfig&, Entry*&, int&)>;
// Takes the count as well as the pointer because the storage-policy release passes both on; the
// other releases ignore it.
template <class Entry>
using ListRelease = kxcall::Callable<void(KXMMconfig&, Entry*&, int)>;

// Builds the row shared by the plain list operations. Wire describes an entry as the reply carries
// it and Entry as the caller receives it; they are separate because the types can differ, as
// MMTimeouts and MMtimeouts do. Each shape names the text fields of its own side.
template <class Resp, class Wire, class Entry, class Named, class Get>
HostileRow listRow(const Named& name, unsigned long requestType, MMList<Wire> Resp::*field, Shape<Wire> wire,
                   Shape<Entry> caller, Get get, ListRelease<Entry> release) {
    // The answer is registered for the request type, not for the operation, so operations that
    // send the same request can share one kind of reply.
    return {name, answerWith<Resp>(requestType, Shape<Resp>().list(field, wire)),
            [caller, get, release](Received& got, auto... operation) {
                // The object is built inside the run, so each run of the row starts with a new
                // client. The pack lets the row be run with the operation or without it.
                KXMMconfig cfg(KXMMPlatform::Client);
                got.start(cfg);
                // Null and 0 are the starting values, so an operation that fails without touching
                // them leaves an empty list for the checks below.
                Entry* list = nullptr;
                int count = 0;
                // The getter may take the operation as a last argument, as the one for getTimeouts
                // does, or leave it out, as the ListGet wrappers do because they have already
                // captured it.
                got.outcome(cfg, kxclaims::callGiving(get, operation..., cfg, list, count));
                got.count(count);
                // The entries are read through the caller's pointer, so this check has to come
                // before the release.
                got.entries(list, count, caller);
                // Runs whatever the outcome was, so a release operation also meets the null
                // pointer that a failed call may leave.
                release(cfg, list, count);
            }};
}

// The three threshold tables: the caller's entries carry no text.
template <class Resp, auto Read, class Wire, class Entry>
HostileRow thresholdRow(kxclaims::Op<Read> read, unsigned long requestType, Shape<Wire> wire,
                        void (KXMMconfig::*remove)(Entry*)) {
    // Entry is deduced from the remove operation and Wire from the shape. The caller's shape is
    // empty even where the wire shape has a text: for the drive table driveTypeName is shaped in
    // the reply, but no text is checked in the result. These getters take the address of the list
    // pointer, hence &l.
    return listRow<Resp>(read, requestType, &Resp::thresholds, wire, Shape<Entry>(),
                         ListGet<Entry>([read](KXMMconfig& c, Entry*& l, int& n) { return read(c, &l, n); }),
                         ListRelease<Entry>([remove](KXMMconfig& c, Entry*& l, int) { (c.*remove)(l); }));
}

// The media-agent lists and their aliases.
template <class Resp, auto Read, class Entry>
HostileRow agentRow(kxclaims::Op<Read> read, unsigned long requestType, void (KXMMconfig::*remove)(Entry*&)) {
    // One shape serves both sides, because the reply's agents are of the same type as the entries
    // the caller gets.
    const Shape<Entry> entry = Shape<Entry>().text(&Entry::name);
    return listRow<Resp>(read, requestType, &Resp::agents, entry, entry,
                         ListGet<Entry>([read](KXMMconfig& c, Entry*& l, int& n) { return read(c, l, n); }),
                         ListRelease<Entry>([remove](KXMMconfig& c, Entry*& l, int) { (c.*remove)(l); }));
}

// The storage-policy pairs, asked for in three ways.
template <class Named, class Get>
HostileRow policyPairRow(const Named& name, Get get) {
    // Both texts of a pair are shaped in the reply and checked again in the caller's copy.
    const Shape<MMStoragePolicyPair> pair =
        Shape<MMStoragePolicyPair>().text(&MMStoragePolicyPair::firstText).text(&MMStoragePolicyPair::secondText);
    // The getter comes from the caller of this function because the three operations take
    // different ids before the list; request, reply and release are the same for all of them.
    return listRow<MMGetStoragePolicyPairResp>(
        name, MM_GET_STORAGE_POLICY_PAIR_REQ, &MMGetStoragePolicyPairResp::pairs, pair, pair, get,
        ListRelease<MMStoragePolicyPair>([](KXMMconfig& c, MMStoragePolicyPair*& l, int n) {
            (void)c.deleteStoragePolicPair(l, n);  // always 0
        }));
}

// The duplicate barcodes, with the places each was found: one row makes the barcode list hostile, the
// other the place lists of sound barcodes.
template <class Named>
HostileRow barcodeRow(const Named& name, bool barcodesShaped) {
    // Each place carries four texts, which are part of the check in both barcode rows.
    const Shape<MMPCLInfo> place = Shape<MMPCLInfo>()
                                       .text(&MMPCLInfo::text1)
                                       .text(&MMPCLInfo::text2)
                                       .text(&MMPCLInfo::text3)
                                       .text(&MMPCLInfo::text4);
    // The last argument of list() chooses the list to be made hostile. With barcodesShaped true
    // the barcode list gets true and the place lists false; with false it is the reverse, so one
    // row never disturbs both levels at once.
    const Shape<MMDuplicateBarcodeInfo> barcode = Shape<MMDuplicateBarcodeInfo>()
                                                      .text(&MMDuplicateBarcodeInfo::barcode)
                                                      .list(&MMDuplicateBarcodeInfo::locations, place, !barcodesShaped);
    return {
        name,
        answerWith<MMGetDuplicateBarcodeListResp>(
            MM_GET_DUPLICATE_BARCODE_LIST_REQ, Shape<MMGetDuplicateBarcodeListResp>().list(
                                                   &MMGetDuplicateBarcodeListResp::barcodes, barcode, barcodesShaped)),
        [barcode, barcodesShaped](Received& got, auto op) {
            // Written out here instead of going through listRow, since the count check needs a
            // label and the flag that tells which level was shaped.
            KXMMconfig cfg(KXMMPlatform::Client);
            got.start(cfg);
            MMDuplicateBarcodeInfo* list = nullptr;
            int count = 0;
            got.outcome(cfg, op(cfg, list, count));
            got.count(count, "barcodes", barcodesShaped);
            // The barcode shape contains the place shape, so this check also goes through the
            // places of each barcode and must precede the delete.
            got.entries(list, count, barcode);
            (void)cfg.deleteDuplicateBarcodeList(list);  // always 0
        }};
}

}  // namespace kxhostile::configrows

namespace kxhostile {

// One row for every list operation of the folder.
std::vector<HostileRow> configRows() {
    using namespace configrows;
    // Both suites at the end of the file take their cases from this table, so a row added here is
    // tested against hostile replies and failed allocations alike.
    std::vector<HostileRow> r;
    // Uses listRow directly: thresholdRow reads a reply field called thresholds, while this reply
    // keeps its entries in timeouts.
    r.push_back(listRow<MMGetTimeoutsResp>(
        kxclaims::op<&KXMMconfig::getTimeouts>, MM_GET_TIMEOUTS_REQ, &MMGetTimeoutsResp::timeouts, Shape<MMTimeouts>(),
        Shape<MMtimeouts>(), [](KXMMconfig& c, MMtimeouts*& l, int& n, auto op) { return op(c, &l, n); },
        ListRelease<MMtimeouts>([](KXMMconfig& c, MMtimeouts*& l, int) { c.deleteTimeouts(l); })));
    r.push_back(thresholdRow<MMGetDriveThreshResp>(
        kxclaims::op<&KXMMconfig::getDriveThresholds>, MM_GET_DRIVE_THRESH_REQ,
        Shape<MMSdriveThresholds>().text(&MMSdriveThresholds::driveTypeName), &KXMMconfig::deleteDriveThresholds));
    // The media entries have no text field in their shape, so only the list itself can be made
    // hostile.
    r.push_back(thresholdRow<MMGetMediaThreshResp>(kxclaims::op<&KXMMconfig::getMediaThresholds>,
                                                   MM_GET_MEDIA_THRESH_REQ, Shape<MMSmediaThresholds>(),
                                                   &KXMMconfig::deleteMediaThresholds));
    r.push_back(thresholdRow<MMGetLibraryThreshResp>(
        kxclaims::op<&KXMMconfig::getLibraryThresholds>, MM_GET_LIBRARY_THRESH_REQ,
        Shape<MMSLibraryThresholds>().text(&MMSLibraryThresholds::name), &KXMMconfig::deleteLibraryThresholds));

    // This operation and the next three send the same request and differ only in the method
    // called; each has its own row so that none of the aliases goes unchecked.
    r.push_back(agentRow<MMGetMediaAgentListResp>(kxclaims::op<&KXMMconfig::getMediaAgentList>,
                                                  MM_GET_MEDIA_AGENT_LIST_REQ, &KXMMconfig::deleteMediaAgentList));
    r.push_back(agentRow<MMGetMediaAgentListResp>(kxclaims::op<&KXMMconfig::getLibraryAgentList>,
                                                  MM_GET_MEDIA_AGENT_LIST_REQ, &KXMMconfig::deleteMediaAgentList));
    r.push_back(agentRow<MMGetMediaAgentListResp>(kxclaims::op<&KXMMconfig::getDriveAgentList>,
                                                  MM_GET_MEDIA_AGENT_LIST_REQ, &KXMMconfig::deleteMediaAgentList));
    r.push_back(agentRow<MMGetMediaAgentListResp>(kxclaims::op<&KXMMconfig::getRsmAgentList>,
                                                  MM_GET_MEDIA_AGENT_LIST_REQ, &KXMMconfig::deleteMediaAgentList));
    // The extended list has its own request, reply and entry type, and so its own release
    // operation.
    r.push_back(agentRow<MMGetMediaAgentListExResp>(kxclaims::op<&KXMMconfig::getMediaAgentListEx>,
                                                    MM_GET_MEDIA_AGENT_LIST_EX_REQ,
                                                    &KXMMconfig::deleteMediaAgentListEx));

    // One operation, two rows: the first shapes the barcode list, the second the place lists. The
    // label "places" keeps their names apart.
    r.push_back(barcodeRow(kxclaims::op<&KXMMconfig::getDuplicateBarcodeList>, true));
    r.push_back(barcodeRow(kxclaims::op<&KXMMconfig::getDuplicateBarcodeList>.which("places"), false));

    // The 3 and 4 are only ids to ask with; the reply is chosen by request type and does not
    // depend on them.
    r.push_back(
        policyPairRow(kxclaims::op<&KXMMconfig::getStoragePolicPair>,
                      [](KXMMconfig& c, MMStoragePolicyPair*& l, int& n, auto op) { return op(c, 3, 4, l, n); }));
    r.push_back(policyPairRow(kxclaims::op<&KXMMconfig::getStoragePolicPairForLib>,
                              [](KXMMconfig& c, MMStoragePolicyPair*& l, int& n, auto op) { return op(c, 3, l, n); }));
    r.push_back(policyPairRow(kxclaims::op<&KXMMconfig::getStoragePolicPairForDrivePool>,
                              [](KXMMconfig& c, MMStoragePolicyPair*& l, int& n, auto op) { return op(c, 4, l, n); }));

    // The caller holds the service's record itself until it gives it to the free operation. The vendor
    // data fields are the service's bytes, not texts.
    const Shape<MMConfigGetDiskArrayVendorInfoResp> vendors = Shape<MMConfigGetDiskArrayVendorInfoResp>().list(
        &MMConfigGetDiskArrayVendorInfoResp::vendors,
        Shape<MMDiskArrayVendorInfo>().text(&MMDiskArrayVendorInfo::extraData));
    // The result is the reply record itself, so the same shape describes the answer and the check.
    // The record is checked before freeMMGetDiskArrayVendorInfo gives its list back.
    r.push_back({kxclaims::op<&KXMMconfig::getDiskArrayVendorInfo>,
                 answerWith<MMConfigGetDiskArrayVendorInfoResp>(MM_GET_DISK_ARRAY_VENDOR_INFO_REQ, vendors),
                 [vendors](Received& got, auto op) {
                     KXMMconfig cfg(KXMMPlatform::Client);
                     got.start(cfg);
                     MMConfigGetDiskArrayVendorInfoResp resp;
                     got.outcome(cfg, op(cfg, resp));
                     got.record(resp, vendors);
                     cfg.freeMMGetDiskArrayVendorInfo(resp);
                 }});

    const Shape<MMConfigsParam> param = Shape<MMConfigsParam>().text(&MMConfigsParam::name);
    // The parameter is a single record inside the reply, so it is shaped with part() and there is
    // no count to check and nothing to release.
    r.push_back(
        {kxclaims::op<&KXMMconfig::getMMConfigsParam>,
         answerWith<MMGetMMConfigsParamResp>(MM_GET_MM_CONFIGS_PARAM_REQ, Shape<MMGetMMConfigsParamResp>().part(
                                                                              &MMGetMMConfigsParamResp::param, param)),
         [param](Received& got, auto op) {
             KXMMconfig cfg(KXMMPlatform::Client);
             got.start(cfg);
             MMConfigsParam result;
             // The name has to be non-null, since getMMConfigsParam refuses a null one and the
             // hostile reply would then never be reached.
             got.outcome(cfg, op(cfg, "MaxStreams", result));
             got.record(result, param);
         }});

    // The media agent's index cache record, loaded with the media agent's record.
    const Shape<IndexCacheInfo> cache =
        Shape<IndexCacheInfo>().text(&IndexCacheInfo::text1).text(&IndexCacheInfo::text2).text(&IndexCacheInfo::text3);
    // The outcome checked is that of getMediaAgentInfo, which loads the record; getIndexCacheInfo
    // then reads the cache part from the same object, so the two calls must stay in this order.
    r.push_back(
        {kxclaims::op<&KXMMmedAgentInfo::getMediaAgentInfo>.which("index cache"),
         answerWith<MMGetMedAgentInfoResp>(
             MM_GET_MED_AGENT_INFO_REQ, Shape<MMGetMedAgentInfoResp>().part(&MMGetMedAgentInfoResp::indexCache, cache)),
         [cache](Received& got, auto op) {
             KXMMmedAgentInfo agent("ma01", KXMMPlatform::Client);
             got.start(agent);
             got.outcome(agent, op(agent));
             IndexCacheInfo info{};
             (void)agent.getIndexCacheInfo(info);  // a failed load leaves the zeroed record
             got.record(info, cache);
         }});

    // The reply and the caller's result are different types, so each gets its own shape with its
    // two texts. The parameters are zeroed but present, because a null pointer would be refused.
    r.push_back(
        {kxclaims::op<&KXMMmedAgentInfo::installLibrary2>,
         answerWith<MMInstallLibrary2Resp>(
             MM_INSTALL_LIBRARY2_REQ,
             Shape<MMInstallLibrary2Resp>().text(&MMInstallLibrary2Resp::text1).text(&MMInstallLibrary2Resp::text2)),
         [](Received& got, auto op) {
             KXMMmedAgentInfo agent("ma01", KXMMPlatform::Client);
             got.start(agent);
             MMLibraryParams2 params{};
             MMInstallLibResponse_t result{};
             got.outcome(agent, op(agent, &params, result));
             got.record(result, Shape<MMInstallLibResponse_t>()
                                    .text(&MMInstallLibResponse_t::text1)
                                    .text(&MMInstallLibResponse_t::text2));
         }});
    return r;
}

}  // namespace kxhostile

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

// Runs one hostile case of one row. With KXMM_HOSTILE_ROWS_ONLY defined, this and everything below
// drops out and only configRows remains.
TEST_P(HostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

INSTANTIATE_TEST_SUITE_P(HostileConfig, HostileReplies, hostileCases(kxhostile::configRows()), hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class ConfigAllocationSweep : public AllocationSweep {};

// Repeats a row's call while its allocations fail one after another; no exception may leave the
// operation.
TEST_P(ConfigAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// Calls configRows a second time and makes one test of each row, whereas the suite above passes
// the rows through hostileCases first.
INSTANTIATE_TEST_SUITE_P(Rows, ConfigAllocationSweep, ::testing::ValuesIn(kxhostile::configRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
