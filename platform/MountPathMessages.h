#pragma once
// The XML message classes of the mount-path requests: each is a CNMessageBase of its namespace and
// number, carrying the message tag under which its fields are addressed. They add nothing to the base:
// destroying one destroys the base, and assigning one assigns the base.

#include "platform/CNMessageBase.h"

// A message class that adds nothing to CNMessageBase.
#define KXMM_PLAIN_MESSAGE(Name)                      \
    class Name : public CNMessageBase {               \
    public:                                           \
        Name();                                       \
        Name& operator=(const CNMessageBase& other) { \
            CNMessageBase::operator=(other);          \
            return *this;                             \
        }                                             \
    }

namespace VazerUvadavi {

constexpr unsigned long GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG = 0x0af2528eUL;
constexpr unsigned long GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG = 0x0a57ffe0UL;
constexpr unsigned long GET_CACHE_MOUNT_PATH_INFO_REQ_TAG = 0x0a405d5eUL;
constexpr unsigned long GET_CACHE_MOUNT_PATH_INFO_RESP_TAG = 0x0acb4f10UL;
constexpr unsigned long GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_REQ_TAG = 0x0a1da7a0UL;
constexpr unsigned long GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_RESP_TAG = 0x0a974d0eUL;
constexpr unsigned long MM_SET_CONTROLLER_STATUS_FOR_MOUNT_PATH_AND_HOST_REQ_TAG = 0x0a04cc84UL;
constexpr unsigned long INITIATE_PRUNING_RESP_TAG = 0x0ab0b1deUL;

// The message numbers of the nested lists.
constexpr int STORAGE_CLIENT_LIST_NUMBER = 189;
constexpr int MOUNT_PATH_INFO_LIST_NUMBER = 205;
constexpr int MP_DISTRIBUTED_STORAGE_LIST_NUMBER = 200;

KXMM_PLAIN_MESSAGE(GetClientsWithDataServerIPAccessReq);
KXMM_PLAIN_MESSAGE(StorageClientList);
KXMM_PLAIN_MESSAGE(GetCacheMountPathInfoReq);
KXMM_PLAIN_MESSAGE(MountPathInfoList);
KXMM_PLAIN_MESSAGE(GetDistributedStorageMountPathInfoReq);
KXMM_PLAIN_MESSAGE(MPDistributedStorageList);
KXMM_PLAIN_MESSAGE(MMSetControllerStatusForMountPathAndHostReq);
KXMM_PLAIN_MESSAGE(InitiatePruningReq);
KXMM_PLAIN_MESSAGE(WSPlatformHwInfo);

}  // namespace VazerUvadavi

namespace App {

// The answer of both scale-out requests.
constexpr unsigned long GENERIC_RESP_TAG = 0x1ef2be27UL;

KXMM_PLAIN_MESSAGE(ScaleoutConfigRequest);
KXMM_PLAIN_MESSAGE(ScaleoutStorageDiskOperationReq);
KXMM_PLAIN_MESSAGE(GenericResp);

}  // namespace App

#undef KXMM_PLAIN_MESSAGE
