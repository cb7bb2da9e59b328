#pragma once
// The library object's media-agent replies (one way, headed by the reply head) and the generic
// request, which carries an operation number and a general-purpose record both ways.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// A media agent's reply to a library request: the head and one int.
struct MMKXMALibraryResp {
    MMKXMACommonResp head;
    int32_t value = 0;
    int32_t padding = 0;
};
static_assert(sizeof(MMKXMALibraryResp) == 280);
static_assert(offsetof(MMKXMALibraryResp, value) == 272);

using MMKXMAInjectResp = MMKXMALibraryResp;
constexpr MMMessage<MMKXMAInjectResp> MM_KXMA_INJECT_RESP{0x2000014fUL};
using MMKXMAImportShadowTapeResp = MMKXMALibraryResp;
constexpr MMMessage<MMKXMAImportShadowTapeResp> MM_KXMA_IMPORT_SHADOW_TAPE_RESP{0x20000375UL};
using MMKXMAPreFetchTapeResp = MMKXMALibraryResp;
constexpr MMMessage<MMKXMAPreFetchTapeResp> MM_KXMA_PREFETCH_TAPE_RESP{0x2000043dUL};
using MMKXMASyncACSLSResp = MMKXMALibraryResp;
constexpr MMMessage<MMKXMASyncACSLSResp> MM_KXMA_SYNC_ACSLS_RESP{0x200002fcUL};

// One entry of the generic record's list.
struct MMGenericList {
    int32_t value1 = 0;
    int64_t value2 = 0;
};
static_assert(sizeof(MMGenericList) == 16);
static_assert(offsetof(MMGenericList, value2) == 8);

// The general-purpose record; what its fields mean depends on the operation. For operation 1 (a
// subclient's capacity) the request carries the subclient id in value1 and the answer the status (0:
// the values are valid), the capacity in number1 and the free space in number2.
struct MMGenericStruct {
    int32_t status;
    int32_t value1;
    int32_t value2;
    int32_t value3;
    int64_t number1;
    int64_t number2;
    char text[2048];
    char* heapText1;
    char* heapText2;
    MMList<MMGenericList> list;
};
static_assert(sizeof(MMGenericStruct) == 2112);
static_assert(offsetof(MMGenericStruct, value1) == 4);
static_assert(offsetof(MMGenericStruct, number1) == 16);
static_assert(offsetof(MMGenericStruct, number2) == 24);
static_assert(offsetof(MMGenericStruct, text) == 32);
static_assert(offsetof(MMGenericStruct, heapText1) == 2080);
static_assert(offsetof(MMGenericStruct, heapText2) == 2088);
static_assert(offsetof(MMGenericStruct, list) == 2096);

// The operation of the generic request that reads a subclient's capacity and free space.
constexpr int MM_GENERIC_SUBCLIENT_CAPACITY = 1;

struct MMGenericRequest {
    MMSRequestHdr hdr;
    int32_t operation;
    MMGenericStruct record;
};
static_assert(sizeof(MMGenericRequest) == 2152);
static_assert(offsetof(MMGenericRequest, record) == 40);
constexpr MMMessage<MMGenericRequest> MM_GENERIC_REQ{0x200004c7UL};
struct MMGenericResponse {
    MMSResponseHdr hdr;
    int32_t value1;           // not read
    int32_t value2;           // not read
    MMGenericStruct record;
};
static_assert(sizeof(MMGenericResponse) == 2152);
static_assert(offsetof(MMGenericResponse, record) == 40);
constexpr MMMessage<MMGenericResponse> MM_GENERIC_RESP{0x200004c8UL};
