/*
 * Fixes the byte layout of eleven request and response pairs and ties each record type to its
 * message number through a typed MMMessage constant, from which an exchange can deduce the records
 * it needs. Numbers run without a gap from 0x2000026a to 0x2000027f, each request even and its
 * response the next odd number. In the records defined here the body starts at byte 32, right
 * after the header, and the asserts stop the build if a field moves. Cluster and node data are
 * each described once and embedded in the add, get and update messages, so a change to either
 * shared record alters all of these at once.
 */
#pragma once
// The service's records of Centera clusters (content-addressed storage used as disk storage) and of
// their access nodes, and the exchanges that keep them.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// One cluster. A partial update marks each field it leaves unchanged: -1 in the space figures and in
// the last int, an empty text in the texts.
struct MMCenteraInfoMsg {
    // The numeric defaults are 0, not the -1 that marks a field as unchanged. A default-built
    // record used for a partial update therefore needs -1 put into both space figures and
    // lastValue, while its texts already start out empty.
    int32_t clusterId = 0;
    char friendlyName[512] = {};
    char clusterName[512] = {};
    char text3[512] = {};
    char version[512] = {};
    int64_t spaceMB1 = 0;  // the capacity and the free space in MB, as the service keeps them
    int64_t spaceMB2 = 0;
    char text5[512] = {};
    int32_t lastValue = 0;
};
// The int and four texts end at 4 + 4 * 512 = 2052, so 4 bytes of padding bring spaceMB1 to 2056,
// a multiple of 8. At the end, 2584 + 4 = 2588 is rounded up to 2592, which is also the stride of
// an array of these records.
static_assert(sizeof(MMCenteraInfoMsg) == 2592);
static_assert(offsetof(MMCenteraInfoMsg, friendlyName) == 4);
static_assert(offsetof(MMCenteraInfoMsg, clusterName) == 516);
static_assert(offsetof(MMCenteraInfoMsg, text3) == 1028);
static_assert(offsetof(MMCenteraInfoMsg, version) == 1540);
static_assert(offsetof(MMCenteraInfoMsg, spaceMB1) == 2056);
static_assert(offsetof(MMCenteraInfoMsg, spaceMB2) == 2064);
static_assert(offsetof(MMCenteraInfoMsg, text5) == 2072);
static_assert(offsetof(MMCenteraInfoMsg, lastValue) == 2584);

// One access node of a cluster.
struct MMCenteraAccessNodeInfoMsg {
    int32_t nodeId = 0;
    char nodeName[1024] = {};
    int32_t clusterId = 0;
};
// With nothing wider than an int the record has no padding: 4 + 1024 + 4 = 1032.
static_assert(sizeof(MMCenteraAccessNodeInfoMsg) == 1032);
static_assert(offsetof(MMCenteraAccessNodeInfoMsg, nodeName) == 4);
static_assert(offsetof(MMCenteraAccessNodeInfoMsg, clusterId) == 1028);

// ---- clusters ----

struct MMAddCenteraInfoReq {
    MMSRequestHdr hdr;
    MMCenteraInfoMsg info;
};
// 32 bytes of header plus the 2592 of the cluster record.
static_assert(sizeof(MMAddCenteraInfoReq) == 2624);
static_assert(offsetof(MMAddCenteraInfoReq, info) == 32);
constexpr MMMessage<MMAddCenteraInfoReq> MM_ADD_CENTERA_INFO_REQ{0x2000026aUL};

struct MMAddCenteraInfoResp {
    MMSResponseHdr hdr;
    // Has no default value, unlike the fields of MMCenteraInfoMsg: a record declared without
    // braces leaves it indeterminate, while empty braces zero it. The same holds for the other
    // bare ints in the messages below.
    int32_t clusterId;
    char friendlyName[512];
};
// The text ends at 36 + 512 = 548; the header's 8-byte alignment rounds the size up to 552.
static_assert(sizeof(MMAddCenteraInfoResp) == 552);
static_assert(offsetof(MMAddCenteraInfoResp, clusterId) == 32);
static_assert(offsetof(MMAddCenteraInfoResp, friendlyName) == 36);
constexpr MMMessage<MMAddCenteraInfoResp> MM_ADD_CENTERA_INFO_RESP{0x2000026bUL};

struct MMDeleteCenteraInfoReq {
    MMSRequestHdr hdr;
    int32_t clusterId;
};
static_assert(sizeof(MMDeleteCenteraInfoReq) == 40);
static_assert(offsetof(MMDeleteCenteraInfoReq, clusterId) == 32);
constexpr MMMessage<MMDeleteCenteraInfoReq> MM_DELETE_CENTERA_INFO_REQ{0x2000026cUL};
using MMDeleteCenteraInfoResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteCenteraInfoResp> MM_DELETE_CENTERA_INFO_RESP{0x2000026dUL};

struct MMGetCenteraInfoReq {
    MMSRequestHdr hdr;
    int32_t clusterId;
    int32_t mountPathId;
};
static_assert(sizeof(MMGetCenteraInfoReq) == 40);
// The two ids are both ints, so swapping them would leave the size at 40. Only the offset checks
// catch that.
static_assert(offsetof(MMGetCenteraInfoReq, clusterId) == 32);
static_assert(offsetof(MMGetCenteraInfoReq, mountPathId) == 36);
constexpr MMMessage<MMGetCenteraInfoReq> MM_GET_CENTERA_INFO_REQ{0x2000026eUL};

struct MMGetCenteraInfoResp {
    MMSResponseHdr hdr;
    MMCenteraInfoMsg info;
};
static_assert(sizeof(MMGetCenteraInfoResp) == 2624);
static_assert(offsetof(MMGetCenteraInfoResp, info) == 32);
constexpr MMMessage<MMGetCenteraInfoResp> MM_GET_CENTERA_INFO_RESP{0x2000026fUL};

using MMGetCenteraListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetCenteraListReq> MM_GET_CENTERA_LIST_REQ{0x20000270UL};
struct MMGetCenteraListResp {
    MMSResponseHdr hdr;
    MMList<MMCenteraInfoMsg> clusters;
};
// The entries lie outside the record, so its size stays 48 however many there are. The items
// pointer sits 8 bytes into the list and takes the last 8 bytes, which ties this layout to 64-bit
// pointers.
static_assert(sizeof(MMGetCenteraListResp) == 48);
static_assert(offsetof(MMGetCenteraListResp, clusters) == 32);
static_assert(offsetof(MMGetCenteraListResp, clusters.items) == 40);
constexpr MMMessage<MMGetCenteraListResp> MM_GET_CENTERA_LIST_RESP{0x20000271UL};

// Laid out as MMAddCenteraInfoReq.
using MMUpdateCenteraInfoReq = MMAddCenteraInfoReq;
// An alias is the same type, so the compiler cannot tell the add constant from the update
// constant; only the number separates them. A field added for one of the messages appears in both.
static_assert(sizeof(MMUpdateCenteraInfoReq) == 2624);
constexpr MMMessage<MMUpdateCenteraInfoReq> MM_UPDATE_CENTERA_INFO_REQ{0x20000272UL};
using MMUpdateCenteraInfoResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateCenteraInfoResp> MM_UPDATE_CENTERA_INFO_RESP{0x20000273UL};

struct MMUpdateCenteraSpaceReq {
    MMSRequestHdr hdr;
    int32_t clusterId;
    int64_t capacityMB;
    int64_t freeSpaceMB;
};
// The int at 32 is followed by 4 bytes of padding so that the 64-bit figures start at 40 and 48,
// giving 56 in all.
static_assert(sizeof(MMUpdateCenteraSpaceReq) == 56);
static_assert(offsetof(MMUpdateCenteraSpaceReq, clusterId) == 32);
static_assert(offsetof(MMUpdateCenteraSpaceReq, capacityMB) == 40);
static_assert(offsetof(MMUpdateCenteraSpaceReq, freeSpaceMB) == 48);
constexpr MMMessage<MMUpdateCenteraSpaceReq> MM_UPDATE_CENTERA_SPACE_REQ{0x20000274UL};
using MMUpdateCenteraSpaceResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateCenteraSpaceResp> MM_UPDATE_CENTERA_SPACE_RESP{0x20000275UL};

// ---- access nodes ----

struct MMAddCenteraAccessNodeReq {
    MMSRequestHdr hdr;
    MMCenteraAccessNodeInfoMsg node;
};
static_assert(sizeof(MMAddCenteraAccessNodeReq) == 1064);
static_assert(offsetof(MMAddCenteraAccessNodeReq, node) == 32);
constexpr MMMessage<MMAddCenteraAccessNodeReq> MM_ADD_CENTERA_ACCESS_NODE_REQ{0x20000276UL};

struct MMAddCenteraAccessNodeResp {
    MMSResponseHdr hdr;
    int32_t nodeId;
};
static_assert(sizeof(MMAddCenteraAccessNodeResp) == 40);
static_assert(offsetof(MMAddCenteraAccessNodeResp, nodeId) == 32);
constexpr MMMessage<MMAddCenteraAccessNodeResp> MM_ADD_CENTERA_ACCESS_NODE_RESP{0x20000277UL};

struct MMDeleteCenteraAccessNodeReq {
    MMSRequestHdr hdr;
    int32_t nodeId;
    int32_t clusterId;
};
// Here nodeId comes first and clusterId directly after it, whereas in the node record the name
// lies between them. The record cannot be filled by copying the start of a node record.
static_assert(sizeof(MMDeleteCenteraAccessNodeReq) == 40);
static_assert(offsetof(MMDeleteCenteraAccessNodeReq, nodeId) == 32);
static_assert(offsetof(MMDeleteCenteraAccessNodeReq, clusterId) == 36);
constexpr MMMessage<MMDeleteCenteraAccessNodeReq> MM_DELETE_CENTERA_ACCESS_NODE_REQ{0x20000278UL};
using MMDeleteCenteraAccessNodeResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteCenteraAccessNodeResp> MM_DELETE_CENTERA_ACCESS_NODE_RESP{0x20000279UL};

// Has the same bytes as MMDeleteCenteraInfoReq, but its int is a node id, not a cluster id. Being
// a separate type, it keeps the two from being mixed up at compile time.
struct MMGetCenteraAccessNodeReq {
    MMSRequestHdr hdr;
    int32_t nodeId;
};
static_assert(sizeof(MMGetCenteraAccessNodeReq) == 40);
static_assert(offsetof(MMGetCenteraAccessNodeReq, nodeId) == 32);
constexpr MMMessage<MMGetCenteraAccessNodeReq> MM_GET_CENTERA_ACCESS_NODE_REQ{0x2000027aUL};

struct MMGetCenteraAccessNodeResp {
    MMSResponseHdr hdr;
    MMCenteraAccessNodeInfoMsg node;
};
static_assert(sizeof(MMGetCenteraAccessNodeResp) == 1064);
static_assert(offsetof(MMGetCenteraAccessNodeResp, node) == 32);
constexpr MMMessage<MMGetCenteraAccessNodeResp> MM_GET_CENTERA_ACCESS_NODE_RESP{0x2000027bUL};

// Laid out as MMDeleteCenteraInfoReq.
using MMGetCenteraAccessNodeListReq = MMDeleteCenteraInfoReq;
// The int at 32 is the clusterId inherited through the alias, so the list is requested by cluster,
// unlike the cluster list, whose request is a header alone.
static_assert(sizeof(MMGetCenteraAccessNodeListReq) == 40);
constexpr MMMessage<MMGetCenteraAccessNodeListReq> MM_GET_CENTERA_ACCESS_NODE_LIST_REQ{0x2000027cUL};

struct MMGetCenteraAccessNodeListResp {
    MMSResponseHdr hdr;
    MMList<MMCenteraAccessNodeInfoMsg> nodes;
};
static_assert(sizeof(MMGetCenteraAccessNodeListResp) == 48);
static_assert(offsetof(MMGetCenteraAccessNodeListResp, nodes) == 32);
static_assert(offsetof(MMGetCenteraAccessNodeListResp, nodes.items) == 40);
constexpr MMMessage<MMGetCenteraAccessNodeListResp> MM_GET_CENTERA_ACCESS_NODE_LIST_RESP{0x2000027dUL};

// Laid out as MMAddCenteraAccessNodeReq.
using MMUpdateCenteraAccessNodeReq = MMAddCenteraAccessNodeReq;
// Again 32 + 1032 = 1064, with the node's own id and its clusterId both travelling inside the
// embedded record.
static_assert(sizeof(MMUpdateCenteraAccessNodeReq) == 1064);
constexpr MMMessage<MMUpdateCenteraAccessNodeReq> MM_UPDATE_CENTERA_ACCESS_NODE_REQ{0x2000027eUL};
using MMUpdateCenteraAccessNodeResp = MMHeaderOnlyResp;
constexpr MMMessage<MMUpdateCenteraAccessNodeResp> MM_UPDATE_CENTERA_ACCESS_NODE_RESP{0x2000027fUL};
