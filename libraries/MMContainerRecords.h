#pragma once
// The media-container records: the one request that manages containers by operation code, and the
// assignment of media to a container.

#include <cstddef>
#include <cstdint>

#include "media/MMMediaRecords.h"
#include "session/MMHeaders.h"

// A container as the caller describes it; only the container id is read or written here.
struct MMContainerInfo {
    int32_t containerId = 0;
    char text1[256] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    char text2[3072] = {};
    char text3[3072] = {};
};
static_assert(sizeof(MMContainerInfo) == 6416);
static_assert(offsetof(MMContainerInfo, text1) == 4);
static_assert(offsetof(MMContainerInfo, value1) == 260);
static_assert(offsetof(MMContainerInfo, text2) == 272);
static_assert(offsetof(MMContainerInfo, text3) == 3344);

// The operation codes of the container request.
enum MMContainerOperation : int32_t {
    MM_CONTAINER_ADD = 1,
    MM_CONTAINER_UPDATE = 2,
    MM_CONTAINER_DELETE = 3,
    MM_CONTAINER_REMOVE_ALL_MEDIA = 4,
    MM_CONTAINER_MOVE_MEDIA = 5,
};

struct MMManageContainerReq {
    MMSRequestHdr hdr;
    int32_t operation = 0;
    MMContainerInfo container;
    int32_t targetContainerId = 0;
};
static_assert(sizeof(MMManageContainerReq) == 6456);
static_assert(offsetof(MMManageContainerReq, container) == 36);
static_assert(offsetof(MMManageContainerReq, targetContainerId) == 6452);
constexpr MMMessage<MMManageContainerReq> MM_MANAGE_CONTAINER_REQ{0x200002b0UL};
struct MMManageContainerResp {
    MMSResponseHdr hdr;
    int32_t containerId = 0;
    int32_t padding = 0;
};
static_assert(sizeof(MMManageContainerResp) == 40);
constexpr MMMessage<MMManageContainerResp> MM_MANAGE_CONTAINER_RESP{0x200002b1UL};

struct MMSetMediaContainerReq {
    MMSRequestHdr hdr;
    MMList<MMMediaInfo> media;
    int32_t mediaCount = 0;
    int32_t containerId = 0;
};
static_assert(sizeof(MMSetMediaContainerReq) == 56);
static_assert(offsetof(MMSetMediaContainerReq, media) == 32);
static_assert(offsetof(MMSetMediaContainerReq, mediaCount) == 48);
static_assert(offsetof(MMSetMediaContainerReq, containerId) == 52);
constexpr MMMessage<MMSetMediaContainerReq> MM_SET_MEDIA_CONTAINER_REQ{0x200002b4UL};
using MMSetMediaContainerResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetMediaContainerResp> MM_SET_MEDIA_CONTAINER_RESP{0x200002b5UL};
