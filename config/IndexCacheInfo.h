#pragma once
// The index cache record of a media agent, as the service keeps it. The library copies it whole between
// the service, the media-agent host object and the caller, and reads none of its fields; the three
// texts are terminated when the record comes from the service.

#include <cstddef>
#include <cstdint>

struct IndexCacheInfo {
    int32_t value;
    char text1[1024];
    char text2[2048];
    char text3[256];
};
static_assert(sizeof(IndexCacheInfo) == 3332);
static_assert(offsetof(IndexCacheInfo, text1) == 4);
static_assert(offsetof(IndexCacheInfo, text2) == 1028);
static_assert(offsetof(IndexCacheInfo, text3) == 3076);
