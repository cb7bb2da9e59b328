#pragma once
// The usage statistics of one deduplication substore. The meaning of each field belongs to the
// service; the library copies the record whole.

#include <cstddef>
#include <cstdint>

struct MMIdxSIDBSubStoreUsageInfo {
    int32_t ints1[3]{};
    int64_t longs1[3]{};
    int32_t ints2[2]{};
    int64_t longs2[3]{};
    int32_t int3 = 0;
    int64_t long3 = 0;
    int32_t ints4[6]{};
    int64_t longs4[2]{};
};
static_assert(sizeof(MMIdxSIDBSubStoreUsageInfo) == 128);
static_assert(offsetof(MMIdxSIDBSubStoreUsageInfo, longs1) == 16);
static_assert(offsetof(MMIdxSIDBSubStoreUsageInfo, ints2) == 40);
static_assert(offsetof(MMIdxSIDBSubStoreUsageInfo, longs2) == 48);
static_assert(offsetof(MMIdxSIDBSubStoreUsageInfo, int3) == 72);
static_assert(offsetof(MMIdxSIDBSubStoreUsageInfo, long3) == 80);
static_assert(offsetof(MMIdxSIDBSubStoreUsageInfo, ints4) == 88);
static_assert(offsetof(MMIdxSIDBSubStoreUsageInfo, longs4) == 112);
