#pragma once
// Records of the drive-pool class that other classes share: the media-type entry, the drive-pool list
// entry, the cost-category entry and the NDMP host record. Field order and widths are the wire layout.

#include <cstddef>
#include <cstdint>

// A media type: its id and name, and a third value that only the library's media-type lists fill.
struct MMMediaTypes {
    int32_t mediaTypeId = 0;
    char mediaTypeName[32] = {};
    int32_t extraValue = 0;
};
static_assert(sizeof(MMMediaTypes) == 40);
static_assert(offsetof(MMMediaTypes, mediaTypeName) == 4);
static_assert(offsetof(MMMediaTypes, extraValue) == 36);

// An entry of the drive-pool lists.
struct MMDrivePoolInfo {
    int32_t poolId = 0;
    char poolName[1024] = {};
};
static_assert(sizeof(MMDrivePoolInfo) == 1028);
static_assert(offsetof(MMDrivePoolInfo, poolName) == 4);

// A cost category. Whoever holds the entry owns its two texts and releases them with array delete.
struct MMCostCategoryInfo {
    int32_t categoryId = 0;
    char* firstText = nullptr;
    char* secondText = nullptr;
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMCostCategoryInfo) == 32);
static_assert(offsetof(MMCostCategoryInfo, firstText) == 8);
static_assert(offsetof(MMCostCategoryInfo, secondText) == 16);
static_assert(offsetof(MMCostCategoryInfo, value1) == 24);
static_assert(offsetof(MMCostCategoryInfo, value2) == 28);

// The NDMP host record the service keeps; copied whole between callers and the service.
struct MMNDMPHostInfoMsg {
    char hostName[1024] = {};
    char loginName[1024] = {};
    char password[2048] = {};    // run-time data from the caller or the service
    int32_t listenPort = 0;
    char firmwareRevision[32] = {};
    int32_t authType = 0;
    int32_t osType = 0;
    int32_t protocolType = 0;
    char protocolRevision[32] = {};
    int32_t capabilityFlags = 0;
};
static_assert(sizeof(MMNDMPHostInfoMsg) == 4180);
static_assert(offsetof(MMNDMPHostInfoMsg, loginName) == 1024);
static_assert(offsetof(MMNDMPHostInfoMsg, password) == 2048);
static_assert(offsetof(MMNDMPHostInfoMsg, listenPort) == 4096);
static_assert(offsetof(MMNDMPHostInfoMsg, firmwareRevision) == 4100);
static_assert(offsetof(MMNDMPHostInfoMsg, authType) == 4132);
static_assert(offsetof(MMNDMPHostInfoMsg, osType) == 4136);
static_assert(offsetof(MMNDMPHostInfoMsg, protocolType) == 4140);
static_assert(offsetof(MMNDMPHostInfoMsg, protocolRevision) == 4144);
static_assert(offsetof(MMNDMPHostInfoMsg, capabilityFlags) == 4176);
