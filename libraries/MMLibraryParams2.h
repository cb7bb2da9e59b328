#pragma once
// The library parameter record: the whole set of a library's settings as the service keeps them. The
// library object updates a library with it and the media-agent host object installs a library from it.
// The fields mean what the service gives them; texts are terminated character arrays, ints signed
// 32-bit. Built zeroed.

#include <cstddef>
#include <cstdint>
#include <cstring>

struct MMLibraryParams2 {
    int32_t field1;
    char field2[128];
    char field3[128];
    char field4[16];
    char field5[32];
    char field6[32];
    char field7[32];
    char field8[64];
    char field9[32];
    char field10[1024];
    int32_t field11;
    char field12[144];
    char field13;  // a single byte
    int32_t field14;
    int32_t field15;
    int32_t field16;
    char field17[33];
    char field18[192];
    int32_t field19;
    char field20[32];
    char field21[1024];
    char field22[64];
    char field23[256];
    int32_t field24;
    int32_t field25;
    char field26[256];

    MMLibraryParams2() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
};
static_assert(sizeof(MMLibraryParams2) == 3528);
static_assert(offsetof(MMLibraryParams2, field1) == 0);
static_assert(offsetof(MMLibraryParams2, field2) == 4);
static_assert(offsetof(MMLibraryParams2, field3) == 132);
static_assert(offsetof(MMLibraryParams2, field4) == 260);
static_assert(offsetof(MMLibraryParams2, field5) == 276);
static_assert(offsetof(MMLibraryParams2, field6) == 308);
static_assert(offsetof(MMLibraryParams2, field7) == 340);
static_assert(offsetof(MMLibraryParams2, field8) == 372);
static_assert(offsetof(MMLibraryParams2, field9) == 436);
static_assert(offsetof(MMLibraryParams2, field10) == 468);
static_assert(offsetof(MMLibraryParams2, field11) == 1492);
static_assert(offsetof(MMLibraryParams2, field12) == 1496);
static_assert(offsetof(MMLibraryParams2, field13) == 1640);
static_assert(offsetof(MMLibraryParams2, field14) == 1644);
static_assert(offsetof(MMLibraryParams2, field15) == 1648);
static_assert(offsetof(MMLibraryParams2, field16) == 1652);
static_assert(offsetof(MMLibraryParams2, field17) == 1656);
static_assert(offsetof(MMLibraryParams2, field18) == 1689);
static_assert(offsetof(MMLibraryParams2, field19) == 1884);
static_assert(offsetof(MMLibraryParams2, field20) == 1888);
static_assert(offsetof(MMLibraryParams2, field21) == 1920);
static_assert(offsetof(MMLibraryParams2, field22) == 2944);
static_assert(offsetof(MMLibraryParams2, field23) == 3008);
static_assert(offsetof(MMLibraryParams2, field24) == 3264);
static_assert(offsetof(MMLibraryParams2, field25) == 3268);
static_assert(offsetof(MMLibraryParams2, field26) == 3272);
