/*
 * Manages Centera cluster and access node records by sending one request per call to the service
 * and copying the answer into the caller's variables. Each request is built in a local
 * KXMMExchange: the method fills ex.req and runs it, and where data comes back a lambda copies it
 * out of ex.resp before the exchange goes out of scope. Narrower calls only choose arguments for a
 * general one: text setters pass through updateCenteraText to updateCentera, space setters through
 * updateCenteraSpace, and a key the caller did not give becomes -1. Records fetched from the
 * service have their texts terminated before the caller sees them.
 */
#include "disk/KXMMCentera.h"

#include <cstring>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

// A cluster record as the caller receives it: every text terminated within its field.
MMCenteraInfoMsg terminatedCluster(const MMCenteraInfoMsg& received) {
    MMCenteraInfoMsg info = received;
    terminateFields(info, &MMCenteraInfoMsg::friendlyName, &MMCenteraInfoMsg::clusterName, &MMCenteraInfoMsg::text3,
                    &MMCenteraInfoMsg::version, &MMCenteraInfoMsg::text5);
    return info;
}

// The counterpart of terminatedCluster for nodes, used for a single node and for each element of a
// list. It works on a copy, so the received response stays unchanged.
MMCenteraAccessNodeInfoMsg terminatedNode(const MMCenteraAccessNodeInfoMsg& received) {
    MMCenteraAccessNodeInfoMsg node = received;
    terminateFields(node, &MMCenteraAccessNodeInfoMsg::nodeName);
    return node;
}

}  // namespace

KXMMCentera::KXMMCentera(MLMMessageInstance* session) : KXMMbase(session) {}

KXMMCentera::KXMMCentera(int platformType) : KXMMbase(platformType) {}

// ---- clusters ----

int KXMMCentera::addCenteraInfo(MMCenteraInfoMsg& info) {
    KXMMExchange ex(*this, MM_ADD_CENTERA_INFO_REQ, MM_ADD_CENTERA_INFO_RESP);
    // The record goes out as the caller filled it. Afterwards clusterId and friendlyName in the
    // caller's record are replaced by those of the response, and its other fields stay.
    ex.req.info = info;
    return ex.runCopyingFirst([&] {
        info.clusterId = ex.resp.clusterId;
        copyField(info.friendlyName, ex.resp.friendlyName);
    });
}

int KXMMCentera::removeCenteraInfo(int clusterId) {
    KXMMExchange ex(*this, MM_DELETE_CENTERA_INFO_REQ, MM_DELETE_CENTERA_INFO_RESP);
    ex.req.clusterId = clusterId;
    return ex.run();
}

// Both keys are always sent, with -1 for the one not used: looking up cluster 7 sends clusterId 7
// and mountPathId -1, and looking up by mount path does the reverse.
int KXMMCentera::getCenteraInfo(int clusterId, int mountPathId, MMCenteraInfoMsg& info) {
    KXMMExchange ex(*this, MM_GET_CENTERA_INFO_REQ, MM_GET_CENTERA_INFO_RESP);
    ex.req.clusterId = clusterId;
    ex.req.mountPathId = mountPathId;
    return ex.runCopyingFirst([&] { info = terminatedCluster(ex.resp.info); });
}

int KXMMCentera::getCenteraInfo(int clusterId, MMCenteraInfoMsg& info) { return getCenteraInfo(clusterId, -1, info); }

int KXMMCentera::getCenteraInfoByMountPath(int mountPathId, MMCenteraInfoMsg& info) {
    return getCenteraInfo(-1, mountPathId, info);
}

int KXMMCentera::getCenteraList(std::list<MMCenteraInfoMsg>& clusters) {
    KXMMExchange ex(*this, MM_GET_CENTERA_LIST_REQ, MM_GET_CENTERA_LIST_RESP, kShortCutStamped);
    // The clusters are appended behind the caller's; memory running out leaves the caller's list as it was.
    return ex.runCopyingFirst(
        [&] { return appendList(*this, clusters, ex.resp.clusters, NoMemory::EventOnly, terminatedCluster); });
}

int KXMMCentera::updateCentera(int clusterId, const MMCenteraInfoMsg& info) {
    KXMMExchange ex(*this, MM_UPDATE_CENTERA_INFO_REQ, MM_UPDATE_CENTERA_INFO_RESP);
    ex.req.info = info;
    // Must follow the copy of info, which would otherwise overwrite it. The clusterId argument
    // decides which cluster is named, whatever id info holds, and the caller's record is not
    // touched.
    ex.req.info.clusterId = clusterId;
    return ex.run();
}

// Free space comes before capacity, and both are long long, so exchanged arguments would compile
// unnoticed.
int KXMMCentera::updateCenteraSpace(int clusterId, long long freeSpaceMB, long long capacityMB) {
    KXMMExchange ex(*this, MM_UPDATE_CENTERA_SPACE_REQ, MM_UPDATE_CENTERA_SPACE_RESP);
    ex.req.clusterId = clusterId;
    ex.req.capacityMB = capacityMB;
    ex.req.freeSpaceMB = freeSpaceMB;
    return ex.run();
}

// The member pointer selects the one text to send, and its type admits only fields of exactly 512
// characters. setCenteraVersion(7, "4.2") thus sends clusterId 7, version "4.2", the other texts
// empty and the three numbers set below as -1.
int KXMMCentera::updateCenteraText(int clusterId, char (MMCenteraInfoMsg::*field)[512], const char* text) {
    // Zeroed whole, the gaps before the space figures and after the last int included: the record is
    // sent as it lies in memory, and nothing of this stack may travel with it.
    MMCenteraInfoMsg partial;
    // Has to come before the assignments below, since it also wipes whatever the record was
    // initialized with.
    std::memset(static_cast<void*>(&partial), 0, sizeof(partial));
    partial.clusterId = clusterId;
    copyField(partial.*field, text);
    // Without these three lines the numbers would go out as the 0 left by the memset, which is a
    // possible space figure. -1 is also what the single space setters send for the figure they
    // were not given.
    partial.spaceMB1 = -1;
    partial.spaceMB2 = -1;
    partial.lastValue = -1;
    return updateCentera(clusterId, partial);
}

int KXMMCentera::setCenteraVersion(int clusterId, const char* version) {
    return updateCenteraText(clusterId, &MMCenteraInfoMsg::version, version);
}

int KXMMCentera::setCenteraFriendlyName(int clusterId, const char* friendlyName) {
    return updateCenteraText(clusterId, &MMCenteraInfoMsg::friendlyName, friendlyName);
}

int KXMMCentera::setCenteraClusterName(int clusterId, const char* clusterName) {
    return updateCenteraText(clusterId, &MMCenteraInfoMsg::clusterName, clusterName);
}

int KXMMCentera::setCenteraFreeSpaceMB(int clusterId, long long freeSpaceMB) {
    return updateCenteraSpace(clusterId, freeSpaceMB, -1);
}

int KXMMCentera::setCenteraCapacityMB(int clusterId, long long capacityMB) {
    return updateCenteraSpace(clusterId, -1, capacityMB);
}

int KXMMCentera::setCenteraFreeSpaceAndCapacityMB(int clusterId, long long freeSpaceMB, long long capacityMB) {
    return updateCenteraSpace(clusterId, freeSpaceMB, capacityMB);
}

// ---- access nodes ----

int KXMMCentera::addAccessNode(const MMCenteraAccessNodeInfoMsg& node, int& nodeId) {
    KXMMExchange ex(*this, MM_ADD_CENTERA_ACCESS_NODE_REQ, MM_ADD_CENTERA_ACCESS_NODE_RESP);
    ex.req.node = node;
    return ex.runCopyingFirst([&] { nodeId = ex.resp.nodeId; });
}

// Takes the cluster first and the node second, and either may be -1. The overload with one
// argument expects a node id; all nodes of a cluster go through delteAccessNodesForCentera, which
// sends -1 as the node.
int KXMMCentera::deleteAccessNode(int clusterId, int nodeId) {
    KXMMExchange ex(*this, MM_DELETE_CENTERA_ACCESS_NODE_REQ, MM_DELETE_CENTERA_ACCESS_NODE_RESP);
    ex.req.nodeId = nodeId;
    ex.req.clusterId = clusterId;
    return ex.run();
}

int KXMMCentera::deleteAccessNode(int nodeId) { return deleteAccessNode(-1, nodeId); }

int KXMMCentera::delteAccessNodesForCentera(int clusterId) { return deleteAccessNode(clusterId, -1); }

int KXMMCentera::getAccessNodeInfo(int nodeId, MMCenteraAccessNodeInfoMsg& node) {
    KXMMExchange ex(*this, MM_GET_CENTERA_ACCESS_NODE_REQ, MM_GET_CENTERA_ACCESS_NODE_RESP);
    ex.req.nodeId = nodeId;
    return ex.runCopyingFirst([&] { node = terminatedNode(ex.resp.node); });
}

int KXMMCentera::getAccessNodeList(int clusterId, std::list<MMCenteraAccessNodeInfoMsg>& nodes) {
    KXMMExchange ex(*this, MM_GET_CENTERA_ACCESS_NODE_LIST_REQ, MM_GET_CENTERA_ACCESS_NODE_LIST_RESP, kShortCutStamped);
    ex.req.clusterId = clusterId;
    return ex.runCopyingFirst(
        [&] { return appendList(*this, nodes, ex.resp.nodes, NoMemory::EventOnly, terminatedNode); });
}

// Sends -1 in place of a cluster id, so the request names no particular cluster.
int KXMMCentera::getAccessNodeList(std::list<MMCenteraAccessNodeInfoMsg>& nodes) {
    return getAccessNodeList(-1, nodes);
}

int KXMMCentera::updateAccessNode(int nodeId, MMCenteraAccessNodeInfoMsg& node) {
    KXMMExchange ex(*this, MM_UPDATE_CENTERA_ACCESS_NODE_REQ, MM_UPDATE_CENTERA_ACCESS_NODE_RESP);
    ex.req.node = node;
    // The nodeId argument replaces the id inside the copied record, and the caller's node is only
    // read.
    ex.req.node.nodeId = nodeId;
    // Any cluster id that is not positive is sent as -1: a record with clusterId 0 goes out with
    // -1, while 12 stays 12.
    if (ex.req.node.clusterId <= 0) {
        ex.req.node.clusterId = -1;
    }
    return ex.run();
}
