// Every list operation of the snapshot class against the replies a decoder can hand it (see
// sim/testing/HostileReplies.h). The class's operations return 1 for success: a row reports 0 for it
// and -1 for a failure. The list reads that leave a service error to the session's last error (their
// answer is the list alone) report -1 when that error is set.

#include <cstddef>
#include <string>
#include <vector>

#include "sim/testing/HostileReplies.h"
#include "snap/KXMMSnapAPI.h"
#include "snap/MMSnapArrayRecords.h"
#include "snap/MMSnapHostRecords.h"
#include "snap/MMSnapVolRecords.h"

namespace kxhostile::snaprows {

// The outcome of an operation of the 1/0 convention.
void outcome(Received& got, KXMMSnapAPI& api, int result) { got.outcome(api, result == 1 ? 0 : -1); }

// The outcome of a list read whose answer is the list alone.
void listOutcome(Received& got, KXMMSnapAPI& api, int result) {
    // The result alone cannot show a service error here, so the session's last error is read as
    // well, straight after the call and before anything else can change it.
    int lastError = 0;
    api.GetErrorCode(lastError);
    // Both conditions must hold. A result of 1 with last error 0 is reported as 0; a result of 1
    // with last error 45 is reported as -1, and so is a result of 0.
    got.outcome(api, result == 1 && lastError == 0 ? 0 : -1);
}

// Describes the three lists of extended fields for the records that embed them: arrays, automatic
// engines, controllers, replicas and the general list. The integer entries name only their key,
// since the value beside it is a number and not a text; string entries name both key and value. A
// text field added to one of these entries has to be named here to be part of the shape.
Shape<ISExtendedFieldsXdr> fieldsShape() {
    return Shape<ISExtendedFieldsXdr>()
        .list(&ISExtendedFieldsXdr::int64s, Shape<ISExtField64>().text(&ISExtField64::key))
        .list(&ISExtendedFieldsXdr::int32s, Shape<ISExtField32>().text(&ISExtField32::key))
        .list(&ISExtendedFieldsXdr::strings,
              Shape<ISExtFieldStr>().text(&ISExtFieldStr::key).text(&ISExtFieldStr::value));
}

// Like the extended fields but without a 64-bit list, because ISConfigsXdr is described by
// integers and strings only. Hosts and arrays both embed it, so a change here reaches the rows of
// both.
Shape<ISConfigsXdr> configsShape() {
    return Shape<ISConfigsXdr>()
        .list(&ISConfigsXdr::ints, Shape<ISExtField32>().text(&ISExtField32::key))
        .list(&ISConfigsXdr::strings, Shape<ISExtFieldStr>().text(&ISExtFieldStr::key).text(&ISExtFieldStr::value));
}

// The id is set to 4 because controlHostInfoRow asks for control host 4, so the answered record
// agrees with the request. The nested configs are described through configsShape, which puts lists
// inside a record that can itself be a list entry.
Shape<MM_SMControlHostInfo> hostShape() {
    return Shape<MM_SMControlHostInfo>()
        .set([](MM_SMControlHostInfo& h) { h.controlHostId = 4; })
        .text(&MM_SMControlHostInfo::hostName)
        .text(&MM_SMControlHostInfo::arrayId)
        .text(&MM_SMControlHostInfo::vendorName)
        .text(&MM_SMControlHostInfo::hostIP)
        .text(&MM_SMControlHostInfo::reserveFieldStr)
        .part(&MM_SMControlHostInfo::configs, configsShape());
}

// The array number 3 matches the number arrayInfoRow asks for. The shape serves both the array
// list and the single array read, and it carries two nested parts, the configs and the extended
// fields.
Shape<ISArrayXdr> arrayShape() {
    return Shape<ISArrayXdr>()
        .set([](ISArrayXdr& a) { a.arrayNum = 3; })
        .text(&ISArrayXdr::arrayId)
        .text(&ISArrayXdr::hostName)
        .text(&ISArrayXdr::vendorName)
        .text(&ISArrayXdr::pseudoClientName)
        .text(&ISArrayXdr::maHostName)
        .part(&ISArrayXdr::configs, configsShape())
        .part(&ISArrayXdr::extended, fieldsShape());
}

// The pattern for the rows below: the operation under test, a reply tied to the request type that
// the operation sends, and a lambda that makes the call and reports what the caller got. The
// request type and the reply shape must belong to the same exchange, or the operation would not
// meet the reply meant for it.
HostileRow controlHostListRow() {
    return {kxclaims::op<&KXMMSnapAPI::getControlHostList>,
            answerWith<MM_SMGetControlHostListResp>(
                MM_SM_GET_CONTROL_HOST_LIST_REQ,
                Shape<MM_SMGetControlHostListResp>().list(&MM_SMGetControlHostListResp::entries, hostShape())),
            [](Received& got, auto op) {
                // Each run makes its own object, so the last error that listOutcome reads can only
                // come from this run's call.
                KXMMSnapAPI api(KXMMPlatform::Client);
                // The run is started on the object before the operation is called, and the outcome
                // is reported after it; the other rows keep this order.
                got.start(api);
                std::vector<SMControlHostInfo> list;
                // A list read can return 1 while the service's error waits in the session, so the
                // outcome goes through listOutcome rather than outcome.
                listOutcome(got, api, op(api, list, "Acme"));
                // The number of entries the caller ended up with is reported next to the outcome,
                // after a failure too. The label tells the counts of a row apart.
                got.count(static_cast<long long>(list.size()), "hosts");
            }};
}

// A single record instead of a list, so there is nothing to count and the outcome is the whole
// report.
HostileRow controlHostInfoRow() {
    return {kxclaims::op<&KXMMSnapAPI::getControlHostByControlHostId>,
            answerWith<MM_SMGetControlHostInfoResp>(
                MM_SM_GET_CONTROL_HOST_INFO_REQ,
                Shape<MM_SMGetControlHostInfoResp>().part(&MM_SMGetControlHostInfoResp::info, hostShape())),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                SMControlHostInfo host;
                // Any non-zero result is folded to 1 before it reaches outcome, which takes only
                // exactly 1 for success. Passing a result such as 2 straight through would be
                // reported as a failure.
                outcome(got, api, op(api, 4, host) ? 1 : 0);
            }};
}

// The nested shape covers one engine entry with its two texts. Compare autoEngineListRow, which
// fills the same caller type from a different reply.
HostileRow engineListRow() {
    return {kxclaims::op<&KXMMSnapAPI::getSnapShotEngineList>,
            answerWith<MM_SMGetSnapEngineListResp>(
                MM_SM_GET_SNAP_ENGINE_LIST_REQ,
                Shape<MM_SMGetSnapEngineListResp>().list(&MM_SMGetSnapEngineListResp::entries,
                                                         Shape<MM_SMSnapShotEngineInfo>()
                                                             .text(&MM_SMSnapShotEngineInfo::vendorName)
                                                             .text(&MM_SMSnapShotEngineInfo::engineName))),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                std::vector<SMSnapShotEngineInfo> list;
                listOutcome(got, api, op(api, list, 0));
                got.count(static_cast<long long>(list.size()), "engines");
            }};
}

// The caller's list has the same element type as in engineListRow, but the reply is another one:
// its entries also carry extended fields, so each engine brings three nested lists with it.
HostileRow autoEngineListRow() {
    return {kxclaims::op<&KXMMSnapAPI::getAutoSnapShotEngineList>,
            answerWith<MM_ISGetSnapEngineListResp>(
                MM_IS_GET_SNAP_ENGINE_LIST_REQ,
                Shape<MM_ISGetSnapEngineListResp>().list(&MM_ISGetSnapEngineListResp::engines,
                                                         Shape<ISEngineXdr>()
                                                             .text(&ISEngineXdr::vendorName)
                                                             .text(&ISEngineXdr::engineName)
                                                             .part(&ISEngineXdr::extended, fieldsShape()))),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                std::vector<SMSnapShotEngineInfo> list;
                listOutcome(got, api, op(api, list, 0));
                got.count(static_cast<long long>(list.size()), "engines");
            }};
}

// Each relation carries three texts, and a list of them is the whole reply. The caller's vector
// starts empty, so its size afterwards is what the reply delivered.
HostileRow snapToSnapRow() {
    return {kxclaims::op<&KXMMSnapAPI::getSnapToSnapList>,
            answerWith<MM_SMGetSnapToSnapResp>(
                MM_SM_GET_SNAP_TO_SNAP_REQ,
                Shape<MM_SMGetSnapToSnapResp>().list(&MM_SMGetSnapToSnapResp::relations,
                                                     Shape<MM_SMSnapToSnapInfo>()
                                                         .text(&MM_SMSnapToSnapInfo::sourceName)
                                                         .text(&MM_SMSnapToSnapInfo::targetName)
                                                         .text(&MM_SMSnapToSnapInfo::relationName))),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                std::vector<SMSnapToSnapInfo> list;
                listOutcome(got, api, op(api, list, 0, 0));
                got.count(static_cast<long long>(list.size()), "relations");
            }};
}

// The reply mixes three kinds of content at the same level: a list, a text of its own and a part
// with extended fields. The operation also answers in its own way, through an error code.
HostileRow controllerListRow() {
    return {kxclaims::op<&KXMMSnapAPI::getArrayControllerList>,
            answerWith<MM_ISGetArrayControllerListResp>(
                MM_IS_GET_ARRAY_CONTROLLER_LIST_REQ,
                Shape<MM_ISGetArrayControllerListResp>()
                    .list(&MM_ISGetArrayControllerListResp::controllers,
                          Shape<MM_ISArrayControllerXdr>().text(&MM_ISArrayControllerXdr::name))
                    .text(&MM_ISGetArrayControllerListResp::text)
                    .part(&MM_ISGetArrayControllerListResp::extended, fieldsShape())),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                std::vector<SMArrayControllerInfo> list;
                std::string text;
                // The result is an error code, so 0 is success here and not failure as in the 1/0
                // operations.
                const int code = op(api, 0, list, text, 0, 0, 0, 0);
                // The last error is not consulted, since the code already tells the failure. The
                // mapping is the one codeOutcome makes, written out because that helper is
                // declared further down.
                got.outcome(api, code == 0 ? 0 : -1);
                got.count(static_cast<long long>(list.size()), "controllers");
            }};
}

// Each element of fieldSets is a complete set of extended fields, so the reply is a list whose
// entries hold three lists each. The two texts beside it belong to the reply and not to a set.
HostileRow genListRow() {
    return {kxclaims::op<&KXMMSnapAPI::sendISGenListReq>,
            answerWith<MM_ISGenListResp>(MM_IS_GEN_LIST_REQ, Shape<MM_ISGenListResp>()
                                                                 .list(&MM_ISGenListResp::fieldSets, fieldsShape())
                                                                 .text(&MM_ISGenListResp::errorText)
                                                                 .text(&MM_ISGenListResp::unusedText)),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                // Sent empty: after a failed exchange the vector keeps what was sent.
                std::vector<ISExtendedFieldsDS> sets;
                // The vector is input and output at once. Had it been sent with, say, two sets and
                // the exchange failed, the count would be 2 although nothing was received.
                listOutcome(got, api, op(api, 1, 0, "reserved", sets));
                got.count(static_cast<long long>(sets.size()), "fieldSets");
            }};
}

// The deepest of the plain list replies: a list of arrays, each with its configs and its extended
// fields, each of those with lists of keyed entries.
HostileRow arrayListRow() {
    return {kxclaims::op<&KXMMSnapAPI::getArrayList>,
            answerWith<MM_ISGetStorageArrayListResp>(
                MM_IS_GET_STORAGE_ARRAY_LIST_REQ,
                Shape<MM_ISGetStorageArrayListResp>().list(&MM_ISGetStorageArrayListResp::arrays, arrayShape())),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                std::vector<ISArrayInfo> list;
                listOutcome(got, api, op(api, list, "Acme"));
                got.count(static_cast<long long>(list.size()), "arrays");
            }};
}

HostileRow arrayInfoRow() {
    return {kxclaims::op<&KXMMSnapAPI::getArrayInfoByArrayNum>,
            answerWith<MM_ISGetStorageArrayInfoResp>(
                MM_IS_GET_STORAGE_ARRAY_INFO_REQ,
                Shape<MM_ISGetStorageArrayInfoResp>().part(&MM_ISGetStorageArrayInfoResp::array, arrayShape())),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                ISArrayInfo array;
                // Number 3 is the one arrayShape puts into the record. The result already follows
                // the 1/0 convention, so it goes to outcome unchanged.
                outcome(got, api, op(api, 3, array));
            }};
}

// The caller passes records in and the reply writes ids back into them. The entries therefore
// carry an ordinal in memberId, which lets a changed member be told from an untouched one.
HostileRow dataSetMembersRow() {
    return {kxclaims::op<&KXMMSnapAPI::addDataSetMembers>,
            answerWith<MM_SMAddDataSetMemberResp>(
                MM_SM_ADD_DATA_SET_MEMBER_REQ,
                Shape<MM_SMAddDataSetMemberResp>().list(
                    &MM_SMAddDataSetMemberResp::entries,
                    Shape<MM_SMDataSetMemberInfo>().ordinal(&MM_SMDataSetMemberInfo::memberId))),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                // The caller's side holds kCarried members before the run starts. Unlike the list
                // reads, the vector is not empty at the call, so its size would say nothing about
                // the reply.
                std::vector<SMDataSetMemberInfo> members(kCarried);
                got.start(api);
                outcome(got, api, op(api, members));
                // The members the reply changed.
                long long changed = 0;
                // A member counts as changed when its id is no longer 0. With ids 1, 0 and 3 after
                // the call, for example, the count is 2.
                for (const SMDataSetMemberInfo& m : members) {
                    changed += m.m_rec.memberId != 0 ? 1 : 0;
                }
                // Reporting members.size() instead would give the number the caller passed in,
                // whatever the reply had held.
                got.count(changed, "members");
            }};
}

HostileRow volumeSnapsRow() {
    // Built apart from the row because the record holds six lists. The maps and entries are listed
    // with an empty element shape, as no text of theirs is described, so only their number
    // matters; the control hosts reuse hostShape with its nested configs.
    const Shape<MM_SMVolSnapInfo> info =
        Shape<MM_SMVolSnapInfo>()
            .list(&MM_SMVolSnapInfo::volumes, Shape<MM_SMVolumeInfo>().text(&MM_SMVolumeInfo::name))
            .list(&MM_SMVolSnapInfo::snaps, Shape<MM_SMSnapInfo>().text(&MM_SMSnapInfo::name))
            .list(&MM_SMVolSnapInfo::options, Shape<MM_SMVolSnapOption>().text(&MM_SMVolSnapOption::value))
            .list(&MM_SMVolSnapInfo::maps, Shape<MM_SMVolSnapMapInfo>())
            .list(&MM_SMVolSnapInfo::controlHosts, hostShape())
            .list(&MM_SMVolSnapInfo::entries, Shape<MM_SMVolSnapEntry>())
            .text(&MM_SMVolSnapInfo::text);
    return {
        kxclaims::op<&KXMMSnapAPI::getVolumeSnaps>,
        answerWith<MM_SMVolSnapOpResp>(
            MM_SM_GET_VOL_SNAP_LIST_REQ,
            Shape<MM_SMVolSnapOpResp>().part(&MM_SMVolSnapOpResp::info, info).text(&MM_SMVolSnapOpResp::reservedText)),
        [](Received& got, auto op) {
            KXMMSnapAPI api(KXMMPlatform::Client);
            got.start(api);
            // One record serves as the query and as the place for the answer, so the counts below
            // are read from the object that was passed in.
            SMVolSnapInfo query;
            listOutcome(got, api, op(api, query));
            // Four of the six lists are counted, each through its own accessor and under its own
            // label, so that a wrong number points at the list it came from.
            got.count(static_cast<long long>(query.getVolumes().size()), "volumes");
            got.count(static_cast<long long>(query.getSnaps().size()), "snaps");
            got.count(static_cast<long long>(query.getVolSnapMaps().size()), "maps");
            got.count(static_cast<long long>(query.getControlHosts().size()), "controlHosts");
        }};
}

// Four rows share this trailing part: detaching a disk, the replication config, the host volume
// sizes and the pre/post command. It is a part of each reply and not a list entry.
Shape<MMSnapReservedTail> tailShape() { return Shape<MMSnapReservedTail>().text(&MMSnapReservedTail::text); }

// The outcome of an operation that returns the class's error code.
void codeOutcome(Received& got, KXMMSnapAPI& api, int code) { got.outcome(api, code == 0 ? 0 : -1); }

// The job id 12 makes the answered record differ from one that holds 0 there. The caller's record
// goes in as it is made, and the operation reports through the 1/0 convention.
HostileRow detachVMDiskRow() {
    return {kxclaims::op<&KXMMSnapAPI::processDetachVMDisk>,
            answerWith<MM_SMProcessDetachVMDiskResp>(
                MM_SM_PROCESS_DETACH_VM_DISK_REQ,
                Shape<MM_SMProcessDetachVMDiskResp>()
                    .part(&MM_SMProcessDetachVMDiskResp::info,
                          Shape<MM_SMAppAwareSnapInfo>().set([](MM_SMAppAwareSnapInfo& i) { i.jobId = 12; }))
                    .part(&MM_SMProcessDetachVMDiskResp::tail, tailShape())),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                SMAppAwareSnapInfo record;
                outcome(got, api, op(api, record));
            }};
}

// The reply holds one replica record whose error text and extended fields are described, so both a
// plain text and nested lists are put to the test.
HostileRow replicaGroupsRow() {
    return {kxclaims::op<&KXMMSnapAPI::updateReplicaGroups>,
            answerWith<MM_SMUpdateReplicaGroupResp>(
                MM_SM_UPDATE_REPLICA_GROUP_REQ,
                Shape<MM_SMUpdateReplicaGroupResp>().part(&MM_SMUpdateReplicaGroupResp::replica,
                                                          Shape<MM_SMArrayReplicaInfo>()
                                                              .text(&MM_SMArrayReplicaInfo::errorString)
                                                              .part(&MM_SMArrayReplicaInfo::extended, fieldsShape()))),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                SMArrayReplicaInfo replica;
                // The replica record's own error decides; a service error stays the last error.
                listOutcome(got, api, op(api, 5, 0, 0, replica));
                // The error text is checked as the caller sees it, read back from the replica
                // record and not from the session.
                got.textCopy(replica.getErrorString(), std::string::npos, "errorString");
            }};
}

// Three outputs are filled from one reply: the control host, the replication config and a text.
// The host uses the common shape, so its nested configs lists take part here too.
HostileRow appReplicationConfigRow() {
    return {kxclaims::op<&KXMMSnapAPI::getAppReplicationConfig>,
            answerWith<MM_SMGetAppReplConfigResp>(
                MM_SM_GET_APP_REPL_CONFIG_REQ,
                Shape<MM_SMGetAppReplConfigResp>()
                    .part(&MM_SMGetAppReplConfigResp::controlHost, hostShape())
                    .part(&MM_SMGetAppReplConfigResp::config, Shape<MM_SMAppReplConfigInfo>()
                                                                  .text(&MM_SMAppReplConfigInfo::extRelationName)
                                                                  .text(&MM_SMAppReplConfigInfo::dataSetName)
                                                                  .text(&MM_SMAppReplConfigInfo::reserveFieldStr))
                    .part(&MM_SMGetAppReplConfigResp::tail, tailShape())),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                SMControlHostInfo host;
                SMAppReplConfigInfo config;
                std::string text;
                // This operation returns the error code itself, so 0 is success; sending it
                // through outcome would turn every success into a failure.
                codeOutcome(got, api, op(api, 7, 0, 0, host, config, text));
                got.textCopy(config.getDataSetName(), std::string::npos, "dataSetName");
            }};
}

// No list and no record of its own, only the trailing part, so the row reports the outcome and
// nothing else. The two totals are there because the call needs somewhere to write.
HostileRow hostVolumeSizeRow() {
    return {kxclaims::op<&KXMMSnapAPI::getHostVolumeSizeDetails>,
            answerWith<MM_SMGetHostVolumeSizeDetailsResp>(
                MM_SM_GET_HOST_VOLUME_SIZE_DETAILS_REQ,
                Shape<MM_SMGetHostVolumeSizeDetailsResp>().part(&MM_SMGetHostVolumeSizeDetailsResp::tail, tailShape())),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                unsigned long long total = 0;
                unsigned long long used = 0;
                codeOutcome(got, api, op(api, 5, 0, total, used));
            }};
}

HostileRow prePostCommandRow() {
    return {kxclaims::op<&KXMMSnapAPI::executePrePostCommandOnProxy>,
            answerWith<MM_SMPrePostCmdOnProxyResp>(MM_SM_PRE_POST_CMD_ON_PROXY_REQ,
                                                   Shape<MM_SMPrePostCmdOnProxyResp>()
                                                       .text(&MM_SMPrePostCmdOnProxyResp::text)
                                                       .part(&MM_SMPrePostCmdOnProxyResp::tail, tailShape())),
            [](Received& got, auto op) {
                KXMMSnapAPI api(KXMMPlatform::Client);
                got.start(api);
                int result1 = 0;
                int result2 = 0;
                // The text goes in by reference holding "run", and the same variable is examined
                // after the call. What textCopy sees is therefore whatever the call left there, be
                // it the reply's text or the original word.
                std::string text = "run";
                codeOutcome(got, api, op(api, 1, KXPrePostSnapCmdPhase{}, 5, result1, result2, text));
                got.textCopy(text, std::string::npos, "text");
            }};
}

// One row for every list or record operation of the folder.
std::vector<HostileRow> snapRows() {
    // The 16 rows are built anew on each call. Both suites below take their cases from this list,
    // so a new row takes effect in both once it is added here, and a row function left out is run
    // by neither.
    return {controlHostListRow(), controlHostInfoRow(),      engineListRow(),     autoEngineListRow(),
            snapToSnapRow(),      controllerListRow(),       genListRow(),        arrayListRow(),
            arrayInfoRow(),       dataSetMembersRow(),       volumeSnapsRow(),    detachVMDiskRow(),
            replicaGroupsRow(),   appReplicationConfigRow(), hostVolumeSizeRow(), prePostCommandRow()};
}

}  // namespace kxhostile::snaprows

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

// The body is only runCase, since each case brings its row and its reply as the test parameter. A
// build that defines KXMM_HOSTILE_ROWS_ONLY gets the row functions above without these suites.
TEST_P(HostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

// The rows pass through hostileCases before they become parameters, whereas the sweep below takes
// them directly.
INSTANTIATE_TEST_SUITE_P(HostileSnap, HostileReplies, hostileCases(kxhostile::snaprows::snapRows()), hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class SnapAllocationSweep : public AllocationSweep {};

// The sweep reuses the rows as they stand, so a row's lambda must be able to run many times over.
// That is why each lambda makes its object, lists and records inside itself and keeps nothing
// between runs.
TEST_P(SnapAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// One parameter per row. ValuesIn copies the rows into the suite, so the temporary vector may go
// away after registration.
INSTANTIATE_TEST_SUITE_P(Rows, SnapAllocationSweep, ::testing::ValuesIn(kxhostile::snaprows::snapRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
