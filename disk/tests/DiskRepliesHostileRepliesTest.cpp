// Every read and list operation of the Centera and DRU classes against the replies a decoder can hand
// them (see sim/testing/HostileReplies.h).

#include <list>
#include <string>
#include <vector>

#include "disk/KXMMCentera.h"
#include "disk/KXMMDRU.h"
#include "disk/MMCenteraRecords.h"
#include "disk/MMDruRecords.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile::diskreplyrows {

// Names the fields of a cluster record that the hostile replies fill and the checks compare. The
// rows below use the same shape on both sides, once to build the reply and once to read what the
// caller got, so a field added here takes part in both. The space values and lastValue are not
// named.
Shape<MMCenteraInfoMsg> cluster() {
    return Shape<MMCenteraInfoMsg>()
        .ordinal(&MMCenteraInfoMsg::clusterId)
        .text(&MMCenteraInfoMsg::friendlyName)
        .text(&MMCenteraInfoMsg::clusterName)
        .text(&MMCenteraInfoMsg::text3)
        .text(&MMCenteraInfoMsg::version)
        .text(&MMCenteraInfoMsg::text5);
}

// Shared by the single-node row and the node-list row. The node's clusterId is not part of the
// shape.
Shape<MMCenteraAccessNodeInfoMsg> accessNode() {
    return Shape<MMCenteraAccessNodeInfoMsg>()
        .ordinal(&MMCenteraAccessNodeInfoMsg::nodeId)
        .text(&MMCenteraAccessNodeInfoMsg::nodeName);
}

// Used for the single DRU answer and for the entries of the DRU list.
Shape<MMDRUInfoMsg> dru() {
    return Shape<MMDRUInfoMsg>()
        .ordinal(&MMDRUInfoMsg::druId)
        .text(&MMDRUInfoMsg::text1)
        .text(&MMDRUInfoMsg::text2)
        .text(&MMDRUInfoMsg::text3);
}

// The entries a list operation appended to the caller's list.
template <class T>
void appended(Received& got, const std::list<T>& list, const Shape<T>& shape) {
    // The check takes a pointer and a length, so the entries must lie in one block of memory,
    // which a std::list does not offer. An empty list gives a length of zero.
    const std::vector<T> entries(list.begin(), list.end());
    got.count(static_cast<long long>(entries.size()));
    got.entries(entries.data(), static_cast<long long>(entries.size()), shape);
}

std::vector<HostileRow> diskRepliesRows() {
    // Each row joins three things: the operation, the reply built for its request type, and a
    // function that makes the call and reports what arrived. That function takes the operation as
    // its parameter op instead of naming it again.
    std::vector<HostileRow> r;
    r.push_back({kxclaims::op<&KXMMCentera::addCenteraInfo>,
                 answerWith<MMAddCenteraInfoResp>(
                     MM_ADD_CENTERA_INFO_REQ, Shape<MMAddCenteraInfoResp>().text(&MMAddCenteraInfoResp::friendlyName)),
                 [](Received& got, auto op) {
                     KXMMCentera api(KXMMPlatform::Client);
                     got.start(api);
                     MMCenteraInfoMsg info;
                     // The call is an argument of outcome, so it has finished before outcome looks
                     // at the object.
                     got.outcome(api, op(api, info));
                     // The reply shape of this row holds one text, friendlyName, so this is the
                     // one field of the caller's record that is compared here.
                     got.text(info.friendlyName, "friendlyName");
                 }});
    // getCenteraInfo is overloaded, so the signature in of<> picks the form with one id; the bare
    // member name would be ambiguous.
    r.push_back({kxclaims::op<kxclaims::of<int(int, MMCenteraInfoMsg&)>(&KXMMCentera::getCenteraInfo)>,
                 answerWith<MMGetCenteraInfoResp>(MM_GET_CENTERA_INFO_REQ, Shape<MMGetCenteraInfoResp>().part(
                                                                               &MMGetCenteraInfoResp::info, cluster())),
                 [](Received& got, auto op) {
                     KXMMCentera api(KXMMPlatform::Client);
                     got.start(api);
                     MMCenteraInfoMsg info;
                     got.outcome(api, op(api, 1, info));
                     got.record(info, cluster());
                 }});
    r.push_back(
        {kxclaims::op<&KXMMCentera::getCenteraList>,
         answerWith<MMGetCenteraListResp>(
             MM_GET_CENTERA_LIST_REQ, Shape<MMGetCenteraListResp>().list(&MMGetCenteraListResp::clusters, cluster())),
         [](Received& got, auto op) {
             KXMMCentera api(KXMMPlatform::Client);
             got.start(api);
             // The list starts empty, so each entry counted afterwards was put there by the
             // operation.
             std::list<MMCenteraInfoMsg> clusters;
             got.outcome(api, op(api, clusters));
             appended(got, clusters, cluster());
         }});
    r.push_back({kxclaims::op<&KXMMCentera::getAccessNodeInfo>,
                 answerWith<MMGetCenteraAccessNodeResp>(
                     MM_GET_CENTERA_ACCESS_NODE_REQ,
                     Shape<MMGetCenteraAccessNodeResp>().part(&MMGetCenteraAccessNodeResp::node, accessNode())),
                 [](Received& got, auto op) {
                     KXMMCentera api(KXMMPlatform::Client);
                     got.start(api);
                     MMCenteraAccessNodeInfoMsg node;
                     got.outcome(api, op(api, 1, node));
                     got.record(node, accessNode());
                 }});
    // getAccessNodeList has a second overload without the cluster id, hence the signature here
    // too.
    r.push_back(
        {kxclaims::op<kxclaims::of<int(int, std::list<MMCenteraAccessNodeInfoMsg>&)>(&KXMMCentera::getAccessNodeList)>,
         answerWith<MMGetCenteraAccessNodeListResp>(
             MM_GET_CENTERA_ACCESS_NODE_LIST_REQ,
             Shape<MMGetCenteraAccessNodeListResp>().list(&MMGetCenteraAccessNodeListResp::nodes, accessNode())),
         [](Received& got, auto op) {
             KXMMCentera api(KXMMPlatform::Client);
             got.start(api);
             std::list<MMCenteraAccessNodeInfoMsg> nodes;
             got.outcome(api, op(api, 3, nodes));
             appended(got, nodes, accessNode());
         }});
    r.push_back({kxclaims::op<kxclaims::of<int(int, MMDRUInfoMsg&)>(&KXMMDru::getDRUInfo)>,
                 answerWith<MMGetDRUInfoResp>(MM_GET_DRU_INFO_REQ,
                                              Shape<MMGetDRUInfoResp>().part(&MMGetDRUInfoResp::info, dru())),
                 [](Received& got, auto op) {
                     KXMMDru api(KXMMPlatform::Client);
                     got.start(api);
                     MMDRUInfoMsg info;
                     got.outcome(api, op(api, 1, info));
                     got.record(info, dru());
                 }});
    r.push_back({kxclaims::op<&KXMMDru::getDRUList>,
                 answerWith<MMGetDRUListResp>(MM_GET_DRU_LIST_REQ,
                                              Shape<MMGetDRUListResp>().list(&MMGetDRUListResp::entries, dru())),
                 [](Received& got, auto op) {
                     KXMMDru api(KXMMPlatform::Client);
                     got.start(api);
                     // Unlike the Centera lists, this one comes back as an array and a count. Null
                     // and zero are set first so that a call that fails without touching them
                     // still leaves values that can be counted and deleted.
                     MMDRUInfoMsg* list = nullptr;
                     int count = 0;
                     got.outcome(api, op(api, list, count));
                     got.count(count);
                     got.entries(list, count, dru());
                     // The caller owns the array and frees it with delete[]. This must come after
                     // the entries check, which reads it; deleting null does nothing.
                     delete[] list;
                 }});
    return r;
}

}  // namespace kxhostile::diskreplyrows

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

// A suite of its own: the disk folder's other classes have their own table in this test program.
class DiskRepliesHostile : public HostileReplies {};

// The body is one call because the row passed as the test's parameter holds the operation, the
// reply and the check.
TEST_P(DiskRepliesHostile, CallerReceivesOnlyWhatTheReplyCarries) { runCase(); }

// hostileCases turns the rows into the parameters of this suite. With KXMM_HOSTILE_ROWS_ONLY
// defined, both suites drop out and the table alone remains, so the rows can be included elsewhere
// without registering these tests twice.
INSTANTIATE_TEST_SUITE_P(HostileDiskReplies, DiskRepliesHostile,
                         hostileCases(kxhostile::diskreplyrows::diskRepliesRows()), hostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class DiskRepliesAllocationSweep : public AllocationSweep {};

TEST_P(DiskRepliesAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

// Takes the rows as they are, one test per row, so the seven operations of the table give seven
// sweeps. A row added to the table joins both suites without a change here.
INSTANTIATE_TEST_SUITE_P(Rows, DiskRepliesAllocationSweep,
                         ::testing::ValuesIn(kxhostile::diskreplyrows::diskRepliesRows()),
                         sweepCaseName<kxhostile::HostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
