#pragma once
// The service's records of Centera clusters and of their access nodes: add, remove, read, list and
// update them, and change single fields of a cluster. An id of -1 means any or all. Every operation
// returns 0, or -1 with the session's last error; none takes the session lock.

#include <list>

#include "disk/MMCenteraRecords.h"
#include "session/KXMMbase.h"

class KXMMCentera : public KXMMbase {
public:
    explicit KXMMCentera(MLMMessageInstance* session);
    explicit KXMMCentera(int platformType);
    ~KXMMCentera() = default;

    // ---- clusters ----
    // The new id and the service's friendly name are written into the record, also when the service
    // reports an error after answering.
    int addCenteraInfo(MMCenteraInfoMsg& info);
    int removeCenteraInfo(int clusterId);
    // The answer's record is written also when the service reports an error after answering.
    int getCenteraInfo(int clusterId, int mountPathId, MMCenteraInfoMsg& info);
    int getCenteraInfo(int clusterId, MMCenteraInfoMsg& info);
    int getCenteraInfoByMountPath(int mountPathId, MMCenteraInfoMsg& info);
    // Appends the answer's clusters behind those already in the list (nothing on the central server).
    int getCenteraList(std::list<MMCenteraInfoMsg>& clusters);
    // Sends the record with its cluster id replaced by the argument.
    int updateCentera(int clusterId, const MMCenteraInfoMsg& info);
    int updateCenteraSpace(int clusterId, long long freeSpaceMB, long long capacityMB);

    // Partial updates: one field changed, every other marked unchanged. A null text is sent empty, a
    // longer one cut to 511 characters.
    int setCenteraVersion(int clusterId, const char* version);
    int setCenteraFriendlyName(int clusterId, const char* friendlyName);
    int setCenteraClusterName(int clusterId, const char* clusterName);
    // -1 leaves a space figure unchanged.
    int setCenteraFreeSpaceMB(int clusterId, long long freeSpaceMB);
    int setCenteraCapacityMB(int clusterId, long long capacityMB);
    int setCenteraFreeSpaceAndCapacityMB(int clusterId, long long freeSpaceMB, long long capacityMB);

    // ---- access nodes ----
    // The new id is written also when the service reports an error after answering.
    int addAccessNode(const MMCenteraAccessNodeInfoMsg& node, int& nodeId);
    int deleteAccessNode(int clusterId, int nodeId);
    int deleteAccessNode(int nodeId);
    int delteAccessNodesForCentera(int clusterId);
    int getAccessNodeInfo(int nodeId, MMCenteraAccessNodeInfoMsg& node);
    // Appends the answer's nodes behind those already in the list (nothing on the central server).
    int getAccessNodeList(int clusterId, std::list<MMCenteraAccessNodeInfoMsg>& nodes);
    int getAccessNodeList(std::list<MMCenteraAccessNodeInfoMsg>& nodes);
    // Sends the record with its node id replaced by the argument and a cluster id of 0 or less as -1;
    // the caller's record is not changed.
    int updateAccessNode(int nodeId, MMCenteraAccessNodeInfoMsg& node);

private:
    int updateCenteraText(int clusterId, char (MMCenteraInfoMsg::*field)[512], const char* text);
};
