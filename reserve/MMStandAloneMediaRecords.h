/*
 * Fixed-layout records that travel between this side and a media agent or the service, followed by
 * two plain structs for the caller of a search. An MMMessage constant ties each record with a head
 * or header to its message type, so type and layout are chosen together. The size and offset
 * asserts pin the layout, padding included, so a moved or resized field stops the build instead of
 * shifting what the other end reads. A search starts from MountAndSearchParams, travels as
 * MMSearchMediaBlindLibReq and comes back as MMSearchMediaBlindLibResp, whose three values
 * MountAndSearchResp mirrors.
 */
#pragma once
// A media agent's replies about stand-alone media, the found-media query and the search of a blind
// library.

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/KXMAOMLParams.h"
#include "session/MMHeaders.h"

struct MMKXMAStandAloneMountResp {
    MMKXMACommonResp head;
    char text1[128];
    char text2[1024];
};
static_assert(sizeof(MMKXMAStandAloneMountResp) == 1424);
constexpr MMMessage<MMKXMAStandAloneMountResp> MM_KXMA_STAND_ALONE_MOUNT_RESP{0x20000151UL};

struct MMKXMARsmStandAloneMountResp {
    MMKXMACommonResp head;
    char text1[33];
    char text2[128];
    char text3[1024];
};
// The fields add up to 272 + 33 + 128 + 1024 = 1457 bytes, and the 8-byte alignment of the head
// rounds that up to 1464.
static_assert(sizeof(MMKXMARsmStandAloneMountResp) == 1464);
constexpr MMMessage<MMKXMARsmStandAloneMountResp> MM_KXMA_RSM_STAND_ALONE_MOUNT_RESP{0x2000015eUL};

struct MMKXMARsmStandAloneUnMountResp {
    MMKXMACommonResp head;
    char* optionalText;             // heap copy of the caller's, or null
    char text1[33];
    char text2[128];
    char text3[1024];
};
static_assert(sizeof(MMKXMARsmStandAloneUnMountResp) == 1472);
// The pointer takes bytes 272 to 279 right after the head, which moves the texts 8 bytes further
// than in the mount reply.
static_assert(offsetof(MMKXMARsmStandAloneUnMountResp, text1) == 280);
constexpr MMMessage<MMKXMARsmStandAloneUnMountResp> MM_KXMA_RSM_STAND_ALONE_UNMOUNT_RESP{0x2000015dUL};

// One stand-alone medium as the caller reports it; sent unchanged.
struct MMStandAloneCheckMediaChange {
    int32_t values[4] = {};
    KXMAOMLParams oml;
};
static_assert(sizeof(MMStandAloneCheckMediaChange) == 10800);

struct MMStandAloneCheckMediaChangeKXMAResp {
    MMKXMACommonResp head;
    int32_t flag;                   // 1 or 0
    MMList<MMStandAloneCheckMediaChange> media;
};
static_assert(sizeof(MMStandAloneCheckMediaChangeKXMAResp) == 296);
// The flag ends at byte 276, so four bytes of padding precede the list.
static_assert(offsetof(MMStandAloneCheckMediaChangeKXMAResp, media) == 280);
constexpr MMMessage<MMStandAloneCheckMediaChangeKXMAResp> MM_STAND_ALONE_CHECK_MEDIA_CHANGE_KXMA_RESP{0x20000319UL};

struct MMCheckMediaFoundReq {
    MMSRequestHdr hdr;
    int32_t arg;
};
static_assert(sizeof(MMCheckMediaFoundReq) == 40);
constexpr MMMessage<MMCheckMediaFoundReq> MM_CHECK_MEDIA_FOUND_REQ{0x2000024bUL};

struct MMCheckMediaFoundResp {
    MMSResponseHdr hdr;
    int32_t found;                  // non-zero: found
};
static_assert(sizeof(MMCheckMediaFoundResp) == 40);
constexpr MMMessage<MMCheckMediaFoundResp> MM_CHECK_MEDIA_FOUND_RESP{0x2000024cUL};

struct MMSearchMediaBlindLibReq {
    MMSRequestHdr hdr;
    // The fields do not follow the caller's numbering: param2 comes before param1, and param5 and
    // param6 before param4. Fill them by name, since swapped integers of the same type would still
    // compile.
    int32_t param2;
    int32_t param1;
    int32_t param5;
    int64_t param6;
    int32_t param4;
    char param3[32];
    int32_t param7;                 // 1 or 0
    int32_t param8;
    int32_t param9;
};
static_assert(sizeof(MMSearchMediaBlindLibReq) == 104);
static_assert(offsetof(MMSearchMediaBlindLibReq, param6) == 48);
// param6 ends at 56 and param4 at 60, so the 32 characters run from 60 to 92.
static_assert(offsetof(MMSearchMediaBlindLibReq, param3) == 60);
static_assert(offsetof(MMSearchMediaBlindLibReq, param9) == 100);
constexpr MMMessage<MMSearchMediaBlindLibReq> MM_SEARCH_MEDIA_BLIND_LIB_REQ{0x2000024dUL};

struct MMSearchMediaBlindLibResp {
    MMSResponseHdr hdr;
    int32_t found;                  // non-zero: found
    int32_t value;
    char* text;                     // heap text, or null
};
static_assert(sizeof(MMSearchMediaBlindLibResp) == 48);
constexpr MMMessage<MMSearchMediaBlindLibResp> MM_SEARCH_MEDIA_BLIND_LIB_RESP{0x2000024eUL};

// The caller's search parameters.
struct MountAndSearchParams {
    int32_t param1 = -1;
    int32_t param2 = -1;
    // Same length as param3 of the request, so the two must change together.
    char param3[32] = {};
    int32_t param4 = -1;
    int32_t param5 = -1;
    int64_t param6 = 0;
    bool param7 = false;
    int32_t param8 = 0;
    int32_t param9 = -1;
};

// What a search found.
struct MountAndSearchResp {
    bool found = false;
    int32_t value = 0;
    std::string text;
};
