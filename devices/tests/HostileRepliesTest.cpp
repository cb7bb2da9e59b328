// Every list operation of the storage-network device classes (and the lookups that hand a record with
// fixed texts to their callers) against the replies a decoder can hand them (see
// sim/testing/HostileReplies.h).

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "devices/KXMMCopyManager.h"
#include "devices/KXMMDeviceInfo.h"
#include "devices/KXMMNDMPHostInfo.h"
#include "devices/KXMMSanDataPath.h"
#include "devices/KXMMScmInfo.h"
#include "drives/tests/NDMPHostShape.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::devicesrows {

// The same shape serves twice in a row: it describes the entries put into the reply and the
// entries the caller is checked for. A text field left out here is therefore dropped from both
// sides at once, and no row would notice.
Shape<MMCopyMgr> copyMgr() {
    return Shape<MMCopyMgr>()
        .text(&MMCopyMgr::name)
        .text(&MMCopyMgr::text1)
        .text(&MMCopyMgr::text2)
        .text(&MMCopyMgr::text3)
        .text(&MMCopyMgr::text4)
        .text(&MMCopyMgr::text5);
}

// Shared by two rows: the controller list, where whole records reach the caller, and the access
// path lookup, where the record arrives in the reply but only one text of it is handed on.
Shape<MMCopyMgrCtrl> copyMgrCtrl() {
    return Shape<MMCopyMgrCtrl>()
        .text(&MMCopyMgrCtrl::text1)
        .text(&MMCopyMgrCtrl::accessPath)
        .text(&MMCopyMgrCtrl::scsiAddress);
}

// Used on its own for the mount path list and nested inside each entry of the device list, so a
// field added here is exercised in both.
Shape<MMDeviceControllerMsg> controller() {
    return Shape<MMDeviceControllerMsg>()
        .text(&MMDeviceControllerMsg::text1)
        .text(&MMDeviceControllerMsg::text2)
        .text(&MMDeviceControllerMsg::text3);
}

// A device with its controllers; `shaped` tells which of the two lists the reply's kind applies to.
Shape<MMDeviceInfo> device(bool controllersShaped) {
    // The flag goes to the inner list only. deviceListRow gives the outer list the opposite value,
    // so exactly one of the two lists takes the reply's kind and a failure can be traced to one
    // level.
    return Shape<MMDeviceInfo>()
        .text(&MMDeviceInfo::deviceName)
        .list(&MMDeviceInfo::controllers, controller(), controllersShaped);
}

Shape<MMScmInfoMsg> scm() {
    return Shape<MMScmInfoMsg>()
        .text(&MMScmInfoMsg::localPath)
        .text(&MMScmInfoMsg::lunId)
        .text(&MMScmInfoMsg::snapshotId);
}

Shape<MMSanSwitchInfo> sanSwitch() {
    return Shape<MMSanSwitchInfo>()
        .text(&MMSanSwitchInfo::alias)
        .text(&MMSanSwitchInfo::ipAddress)
        .text(&MMSanSwitchInfo::login)
        .text(&MMSanSwitchInfo::password);
}

Shape<MMSanDataPathInfo> dataPath() {
    return Shape<MMSanDataPathInfo>().text(&MMSanDataPathInfo::text1).text(&MMSanDataPathInfo::text2);
}

// ---- NDMP hosts ----

// The list's result is its number of hosts: a failure is -1, a service error is left as the last
// error with the count as the result.
HostileRow ndmpListRow() {
    // A row has three parts: the operation, the reply that answers its request, and a function
    // that calls the operation and reports to `got` what the caller received. The other rows
    // follow this pattern.
    return {kxclaims::op<&KXMMNDMPHostInfo::getNDMPHostList>,
            answerWith<MMGetNDMPListResp>(MM_GET_NDMP_LIST_REQ, Shape<MMGetNDMPListResp>()
                                                                    .list(&MMGetNDMPListResp::hosts, ndmpHost())
                                                                    .claimedCount(&MMGetNDMPListResp::numHosts)),
            [](Received& got, auto op) {
                KXMMNDMPHostInfo api(KXMMPlatform::Client);
                // The object is announced before the call, and the outcome, count and entries are
                // reported after it; the rows below keep this order.
                got.start(api);
                MMNDMPHostInfoMsg* list = nullptr;
                const int n = op(api, list);
                int error = 0;
                // The result alone cannot show a service error, because the operation still
                // returns the number of hosts then. The last error has to be read as well.
                api.GetErrorCode(error);
                // Brings the result to the 0 or -1 that the other rows get straight from their
                // operation. With 2 hosts and a service error, n is 2 and error is nonzero, so the
                // outcome is -1 while the count below stays 2.
                got.outcome(api, n < 0 || error != 0 ? -1 : 0);
                // The -1 of a failure is not a number of hosts, so it is reported as a count of 0.
                got.count(n < 0 ? 0 : n);
                got.entries(list, n, ndmpHost());
                // The entries must have been read before this point, since the list is given up
                // here.
                api.deleteList(list);
            }};
}

HostileRow ndmpLookupRow() {
    return {kxclaims::op<&KXMMNDMPHostInfo::getNDMPHostInfo>,
            answerWith<MMGetNDMPHostResp>(MM_GET_NDMP_HOST_REQ,
                                          Shape<MMGetNDMPHostResp>().part(&MMGetNDMPHostResp::host, ndmpHost())),
            [](Received& got, auto op) {
                KXMMNDMPHostInfo api(KXMMPlatform::Client);
                got.start(api);
                // The lookup fills a record owned by the caller, so unlike the list row there is
                // nothing to release at the end.
                MMNDMPHostInfoMsg host;
                got.outcome(api, op(api, "filer", host));
                got.record(host, ndmpHost());
            }};
}

// ---- copy managers ----

template <class Resp, auto Get, class T>
HostileRow copyMgrListRow(kxclaims::Op<Get> get, unsigned long requestType, MMList<T> Resp::*field, Shape<T> entry,
                          int (KXMMCopyManager::*release)(T*)) {
    // T ties the reply's list field, the entry shape and the release method together, so a call
    // that mixes copy managers with controllers does not compile. The operation is captured as
    // `get`, which is why this function takes only `got` and not an `op` argument.
    return {get, answerWith<Resp>(requestType, Shape<Resp>().list(field, entry)), [entry, get, release](Received& got) {
                KXMMCopyManager api(KXMMPlatform::Client);
                got.start(api);
                T* list = nullptr;
                int count = 0;
                got.outcome(api, get(api, list, count));
                got.count(count);
                // Reads the array through the count that the operation returned, and so has to
                // come before the release.
                got.entries(list, count, entry);
                (void)(api.*release)(list);  // always 0
            }};
}

HostileRow accessPathRow() {
    return {kxclaims::op<&KXMMCopyManager::getCopyMgrCtrlAccessPath>,
            answerWith<MMGetCopyMgrCtrlInfoResp>(
                MM_GET_COPY_MGR_CTRL_INFO_REQ,
                Shape<MMGetCopyMgrCtrlInfoResp>().part(&MMGetCopyMgrCtrlInfoResp::info, copyMgrCtrl())),
            [](Received& got, auto op) {
                KXMMCopyManager api(KXMMPlatform::Client);
                got.start(api);
                // Starts zeroed because a failed lookup leaves the buffer alone; the text check
                // after it then reads an empty string instead of undefined bytes.
                char path[COPY_MGR_ACCESS_PATH_SIZE] = {};
                got.outcome(api, op(api, 3, path));
                // The reply carries a whole controller record, but the caller gets only this
                // buffer, so the check is on one text and not on a record.
                got.text(path, "accessPath");
            }};
}

// ---- devices ----

template <class Named>
HostileRow deviceListRow(const Named& name, bool devicesShaped) {
    // Makes two rows for one operation. With devicesShaped true the device list takes the reply's
    // kind and device(false) leaves the controllers plain; with false it is the other way round.
    return {name,
            answerWith<MMGetDeviceListResp>(MM_GET_DEVICE_LIST_REQ,
                                            Shape<MMGetDeviceListResp>().list(&MMGetDeviceListResp::devices,
                                                                              device(!devicesShaped), devicesShaped)),
            [devicesShaped](Received& got, auto op) {
                KXMMDeviceInfo api(KXMMPlatform::Client);
                got.start(api);
                MMDeviceInfo* list = nullptr;
                int count = 0;
                got.outcome(api, op(api, list, count));
                // The count belongs to the device list, so it is passed along with whether that
                // list is the shaped one in this row.
                got.count(count, "devices", devicesShaped);
                got.entries(list, count, device(!devicesShaped));
                // This list goes back through the class together with its count, because each
                // device has a controller array of its own. A plain delete[], as in the mount path
                // row, fits only a flat array.
                api.freeDeviceList(list, count);
            }};
}

HostileRow mountPathRow() {
    return {kxclaims::op<&KXMMDeviceInfo::getDeviceControllersForMountPath>,
            answerWith<MMGetControlersForMountPathResp>(
                MM_GET_CONTROLERS_FOR_MOUNT_PATH_REQ, Shape<MMGetControlersForMountPathResp>().list(
                                                          &MMGetControlersForMountPathResp::controllers, controller())),
            [](Received& got, auto op) {
                KXMMDeviceInfo api(KXMMPlatform::Client);
                got.start(api);
                MMDeviceControllerMsg* list = nullptr;
                int count = 0;
                got.outcome(api, op(api, 1, 2, list, count));
                got.count(count);
                got.entries(list, count, controller());
                // The operation hands over a flat array that the caller owns, so it is released
                // here directly and not through the class.
                delete[] list;
            }};
}

// ---- Scm records ----

HostileRow scmListRow() {
    return {kxclaims::op<&KXMMScmInfo::getScmInfoList>,
            answerWith<MMGetScmInfoListResp>(MM_GET_SCM_INFO_LIST_REQ,
                                             Shape<MMGetScmInfoListResp>().list(&MMGetScmInfoListResp::records, scm())),
            [](Received& got, auto op) {
                KXMMScmInfo api(KXMMPlatform::Client);
                got.start(api);
                MMScmInfoMsg* list = nullptr;
                int count = 0;
                got.outcome(api, op(api, list, count));
                got.count(count);
                got.entries(list, count, scm());
                // As with the mount path controllers, the caller owns this array and releases it
                // with delete[] after the entries were read.
                delete[] list;
            }};
}

HostileRow scmRecordRow() {
    return {kxclaims::op<&KXMMScmInfo::getScmInfo>,
            answerWith<MMGetScmInfoResp>(MM_GET_SCM_INFO_REQ,
                                         Shape<MMGetScmInfoResp>().part(&MMGetScmInfoResp::info, scm())),
            [](Received& got, auto op) {
                KXMMScmInfo api(KXMMPlatform::Client);
                got.start(api);
                // A selection with its default values is enough, since the reply is prepared by
                // the row and the check concerns the record that comes back.
                MMScmParams selection;
                MMScmInfoMsg info;
                got.outcome(api, op(api, selection, info));
                got.record(info, scm());
            }};
}

// ---- SAN switches and data paths ----

HostileRow switchListRow() {
    return {kxclaims::op<&KXMMSanDataPath::getSwitchList>,
            answerWith<MMGetSanSwitchListResp>(
                MM_GET_SAN_SWITCH_LIST_REQ,
                Shape<MMGetSanSwitchListResp>().list(&MMGetSanSwitchListResp::switches, sanSwitch())),
            [](Received& got, auto op) {
                KXMMSanDataPath api(KXMMPlatform::Client);
                got.start(api);
                std::list<MMSanSwitchInfo> switches;
                got.outcome(api, op(api, switches));
                // The operation returns no separate count; the number of elements in the container
                // is what the caller sees, so that is what gets reported.
                got.count(static_cast<long long>(switches.size()));
                // A std::list has no array to pass to got.entries, so each element is checked as a
                // record of its own.
                for (const MMSanSwitchInfo& s : switches) {
                    got.record(s, sanSwitch(), "switch");
                }
            }};
}

HostileRow switchRecordRow() {
    return {
        kxclaims::op<&KXMMSanDataPath::getSwitchInfo>,
        answerWith<MMGetSanSwitchInfoResp>(MM_GET_SAN_SWITCH_INFO_REQ, Shape<MMGetSanSwitchInfoResp>().part(
                                                                           &MMGetSanSwitchInfoResp::info, sanSwitch())),
        [](Received& got, auto op) {
            KXMMSanDataPath api(KXMMPlatform::Client);
            got.start(api);
            MMSanSwitchInfo info;
            got.outcome(api, op(api, 1, info));
            got.record(info, sanSwitch());
        }};
}

HostileRow dataPathListRow() {
    // The signature given to kxclaims::of selects the overload that takes a bool and a list; the
    // bare name of an overloaded method would be ambiguous here.
    return {kxclaims::op<kxclaims::of<int(bool, std::list<MMSanDataPathInfo>&)>(&KXMMSanDataPath::getSanDataPathList)>,
            answerWith<MMGetSanDataPathListResp>(
                MM_GET_SAN_DATA_PATH_LIST_REQ,
                Shape<MMGetSanDataPathListResp>().list(&MMGetSanDataPathListResp::paths, dataPath())),
            [](Received& got, auto op) {
                KXMMSanDataPath api(KXMMPlatform::Client);
                got.start(api);
                std::list<MMSanDataPathInfo> paths;
                got.outcome(api, op(api, true, paths));
                got.count(static_cast<long long>(paths.size()));
                for (const MMSanDataPathInfo& p : paths) {
                    got.record(p, dataPath(), "path");
                }
                // Comes after the loop because the records are still read there.
                api.deleteSanDataPathList(paths);
            }};
}

}  // namespace kxhostile::devicesrows

namespace kxhostile {

// The rows of the storage-network device classes.
std::vector<HostileRow> devicesRows() {
    using namespace devicesrows;
    // Each call builds a fresh table. The two test suites below each call this function, so a row
    // added here enters both of them without further work.
    std::vector<HostileRow> r;
    r.push_back(ndmpListRow());
    r.push_back(ndmpLookupRow());
    // The response type and the entry type are deduced from the field pointer, so both calls of
    // this template need no explicit arguments.
    r.push_back(copyMgrListRow(kxclaims::op<&KXMMCopyManager::getCopyMgrList>, MM_GET_COPY_MGR_LIST_REQ,
                               &MMGetCopyMgrListResp::copyMgrs, copyMgr(), &KXMMCopyManager::deleteCopyMgrList));
    r.push_back(copyMgrListRow(kxclaims::op<&KXMMCopyManager::getCopyMgrCtrlList>, MM_GET_COPY_MGR_CTRL_LIST_REQ,
                               &MMGetCopyMgrCtrlListResp::ctrls, copyMgrCtrl(),
                               &KXMMCopyManager::deleteCopyMgrCtrlList));
    r.push_back(accessPathRow());
    // The same operation appears twice, and the word given to which() is what tells the two rows
    // apart. It has to match the flag: "devices" goes with true, "controllers" with false.
    r.push_back(deviceListRow(kxclaims::op<&KXMMDeviceInfo::getDeviceList>.which("devices"), true));
    r.push_back(deviceListRow(kxclaims::op<&KXMMDeviceInfo::getDeviceList>.which("controllers"), false));
    r.push_back(mountPathRow());
    r.push_back(scmListRow());
    r.push_back(scmRecordRow());
    r.push_back(switchListRow());
    r.push_back(switchRecordRow());
    r.push_back(dataPathListRow());
    return r;
}

}  // namespace kxhostile

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

// Left out when KXMM_HOSTILE_ROWS_ONLY is defined; such a build gets devicesRows() from here
// without registering any test.
TEST_P(HostileReplies, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

// The rows pass through hostileCases first, whereas the sweep below takes them as they are.
INSTANTIATE_TEST_SUITE_P(HostileDevices, HostileReplies, hostileCases(kxhostile::devicesRows()), hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class DevicesAllocationSweep : public AllocationSweep {};

TEST_P(DevicesAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

INSTANTIATE_TEST_SUITE_P(Rows, DevicesAllocationSweep, ::testing::ValuesIn(kxhostile::devicesRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
