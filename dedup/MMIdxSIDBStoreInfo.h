#pragma once
// One deduplication store as the service keeps it: a fixed-size plain record copied whole between
// callers and messages. The reservation handle receives one inside the reserve-and-mount answer; the
// store class adds, reads, lists and updates them.

#include <cstddef>
#include <cstdint>

#include "session/KXMMTexts.h"

struct MMIdxSIDBStoreInfo {
    int32_t storeId;
    char reserved1[256];
    int32_t updateValue;            // set by an update from its second argument
    char reserved2[32];
    int32_t minSIEntityAge;         // minimum age of a single-instance entity
    int32_t signatureType;
    char reserved3[44];
    char mediaAgentName[1024];
    char mediaAgentHostName[1228];  // runs up to the access path
    char accessPath[1024];
    char pathUserName[1024];
    char pathPassword[1024];        // run-time data, carried as received
    char reserved4[2176];
};
static_assert(sizeof(MMIdxSIDBStoreInfo) == 7848);
static_assert(offsetof(MMIdxSIDBStoreInfo, reserved1) == 4);
static_assert(offsetof(MMIdxSIDBStoreInfo, updateValue) == 260);
static_assert(offsetof(MMIdxSIDBStoreInfo, minSIEntityAge) == 296);
static_assert(offsetof(MMIdxSIDBStoreInfo, signatureType) == 300);
static_assert(offsetof(MMIdxSIDBStoreInfo, mediaAgentName) == 348);
static_assert(offsetof(MMIdxSIDBStoreInfo, mediaAgentHostName) == 1372);
static_assert(offsetof(MMIdxSIDBStoreInfo, accessPath) == 2600);
static_assert(offsetof(MMIdxSIDBStoreInfo, pathUserName) == 3624);
static_assert(offsetof(MMIdxSIDBStoreInfo, pathPassword) == 4648);

// The texts of a store record handed to the caller end within their fields.
inline void terminateStoreTexts(MMIdxSIDBStoreInfo& store) {
    terminateFields(store, &MMIdxSIDBStoreInfo::mediaAgentName, &MMIdxSIDBStoreInfo::mediaAgentHostName,
                    &MMIdxSIDBStoreInfo::accessPath, &MMIdxSIDBStoreInfo::pathUserName,
                    &MMIdxSIDBStoreInfo::pathPassword);
}
