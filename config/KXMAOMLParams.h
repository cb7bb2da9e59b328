#pragma once
// The on-media-label (OML) parameters that a media agent's replies carry, and the caller's OML
// parameter type from which the replies take their label values. An all-zero record is the empty
// label. The meaning of most fields is the service's; the number after each field is its position in
// the record, by which the reservation records that feed it refer to it.

#include <cstddef>
#include <cstdint>

struct KXMAOMLParams {
    int32_t value1 = 0;                    // 1
    char mountPoint[1024] = {};            // 2
    int32_t volumeId = 0;                  // 3
    int32_t blockSizeKB = 0;               // 4
    char text5[300] = {};                  // 5
    char text6[33] = {};                   // 6 (then 3 bytes of padding)
    int32_t value7 = 0;                    // 7
    char text8[256] = {};                  // 8
    char text9[80] = {};                   // 9
    char text10[1024] = {};                // 10
    int32_t value11 = 0;                   // 11
    int32_t value12 = 0;                   // 12
    int64_t value13 = 0;                   // 13
    char text14[128] = {};                 // 14
    int32_t value15 = 0;                   // 15
    int32_t drivePoolType = 0;             // 16
    int32_t mediaType = 0;                 // 17
    int32_t driveTypeCode = 0;             // 18: 10001 means no physical unmount is made
    char text19[1024] = {};                // 19
    char text20[2048] = {};                // 20
    char text21[1024] = {};                // 21
    int32_t value22 = 0;                   // 22
    char text23[300] = {};                 // 23
    char text24[256] = {};                 // 24
    char text25[80] = {};                  // 25
    int32_t value26 = 0;                   // 26
    int32_t value27 = 0;                   // 27
    char text28[1024] = {};                // 28
    char text29[2048] = {};                // 29
    int32_t value30 = 0;                   // 30
    int32_t deviceTypeId = 0;              // 31
    int32_t libraryAttributes = 0;         // 32
    int32_t value33 = 0;                   // 33
    char text34[32] = {};                  // 34
    int32_t driveId = 0;                   // 35
    int32_t value36 = 0;                   // 36
    int32_t value37 = 0;                   // 37
    int32_t extendedLibraryAttributes = 0; // 38
    int32_t value39 = 0;                   // 39
    int32_t value40 = 0;                   // 40
};
static_assert(sizeof(KXMAOMLParams) == 10784);
static_assert(alignof(KXMAOMLParams) == 8);
static_assert(offsetof(KXMAOMLParams, mountPoint) == 4);
static_assert(offsetof(KXMAOMLParams, volumeId) == 1028);
static_assert(offsetof(KXMAOMLParams, text5) == 1036);
static_assert(offsetof(KXMAOMLParams, text6) == 1336);
static_assert(offsetof(KXMAOMLParams, value7) == 1372);
static_assert(offsetof(KXMAOMLParams, text8) == 1376);
static_assert(offsetof(KXMAOMLParams, text9) == 1632);
static_assert(offsetof(KXMAOMLParams, text10) == 1712);
static_assert(offsetof(KXMAOMLParams, value13) == 2744);
static_assert(offsetof(KXMAOMLParams, text14) == 2752);
static_assert(offsetof(KXMAOMLParams, value15) == 2880);
static_assert(offsetof(KXMAOMLParams, driveTypeCode) == 2892);
static_assert(offsetof(KXMAOMLParams, text19) == 2896);
static_assert(offsetof(KXMAOMLParams, value22) == 6992);
static_assert(offsetof(KXMAOMLParams, text28) == 7640);
static_assert(offsetof(KXMAOMLParams, value30) == 10712);
static_assert(offsetof(KXMAOMLParams, text34) == 10728);
static_assert(offsetof(KXMAOMLParams, driveId) == 10760);
static_assert(offsetof(KXMAOMLParams, value40) == 10780);

// The caller's OML parameters. The replies read exactly these ten fields; each is named after the
// label field it fills.
struct OMLParams {
    char text5[32] = {};        // -> 5
    int32_t value7 = 0;         // -> 7
    char text8[256] = {};       // -> 8
    char text9[80] = {};        // -> 9
    char text10[64] = {};       // -> 10
    char text6[36] = {};        // -> 6 (the label field holds at most 32 characters)
    int64_t value13 = 0;        // -> 13
    char text14[256] = {};      // -> 14 (the label field holds at most 127 characters)
    int32_t volumeId = 0;       // -> 3
    int32_t value15 = 0;        // -> 15
};
static_assert(offsetof(OMLParams, value7) == 32);
static_assert(offsetof(OMLParams, text8) == 36);
static_assert(offsetof(OMLParams, text9) == 292);
static_assert(offsetof(OMLParams, text10) == 372);
static_assert(offsetof(OMLParams, text6) == 436);
static_assert(offsetof(OMLParams, value13) == 472);
static_assert(offsetof(OMLParams, text14) == 480);
static_assert(offsetof(OMLParams, volumeId) == 736);
static_assert(offsetof(OMLParams, value15) == 740);
static_assert(sizeof(OMLParams) == 744);
