#pragma once
// A cost category as the service sends it: the drive pool's records carry one, and the configuration
// class hands lists of them to its caller and releases them.

#include <cstddef>
#include <cstdint>

// Whoever holds the entry owns its two texts and releases them with array delete.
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
