/*
 * Gives each mount-path and scale-out message its identity by handing a namespace and a message
 * number to CNMessageBase. Four of the requests also set the tag under which their fields are
 * addressed; the nested lists and the remaining messages leave the tag as the base constructor
 * made it.
 */
#include "platform/MountPathMessages.h"

namespace VazerUvadavi {

GetClientsWithDataServerIPAccessReq::GetClientsWithDataServerIPAccessReq() : CNMessageBase(10, 188) {
    setTagID(GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG);
}
StorageClientList::StorageClientList() : CNMessageBase(10, STORAGE_CLIENT_LIST_NUMBER) {}
GetCacheMountPathInfoReq::GetCacheMountPathInfoReq() : CNMessageBase(10, 206) {
    setTagID(GET_CACHE_MOUNT_PATH_INFO_REQ_TAG);
}
MountPathInfoList::MountPathInfoList() : CNMessageBase(10, MOUNT_PATH_INFO_LIST_NUMBER) {}
GetDistributedStorageMountPathInfoReq::GetDistributedStorageMountPathInfoReq() : CNMessageBase(10, 199) {
    setTagID(GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_REQ_TAG);
}
MPDistributedStorageList::MPDistributedStorageList() : CNMessageBase(10, MP_DISTRIBUTED_STORAGE_LIST_NUMBER) {}
MMSetControllerStatusForMountPathAndHostReq::MMSetControllerStatusForMountPathAndHostReq() : CNMessageBase(10, 212) {
    setTagID(MM_SET_CONTROLLER_STATUS_FOR_MOUNT_PATH_AND_HOST_REQ_TAG);
}
InitiatePruningReq::InitiatePruningReq() : CNMessageBase(10, 0xb0b1dd) {}
WSPlatformHwInfo::WSPlatformHwInfo() : CNMessageBase(10, 0xd1c3a2) {}

}  // namespace VazerUvadavi

namespace App {

ScaleoutConfigRequest::ScaleoutConfigRequest() : CNMessageBase(0x1e, 0xf2be21) {}
ScaleoutStorageDiskOperationReq::ScaleoutStorageDiskOperationReq() : CNMessageBase(0x1e, 0xf2be23) {}
// The number matches GENERIC_RESP_TAG: namespace 0x1e in the top byte and 0xf2be27 below it make
// 0x1ef2be27. Change one and the other has to follow.
GenericResp::GenericResp() : CNMessageBase(0x1e, 0xf2be27) {}

}  // namespace App
