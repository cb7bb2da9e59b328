/*
 * Describes a hierarchy in which a pool holds caches and a cache holds access paths, and carries
 * it in two ways. A single request and answer pair holds one record of each level inline, with an
 * operation code choosing the action; list answers nest the same records through list fields.
 * Separate smaller messages delete by id, exchange disk usage and speed, and handle catalog
 * servers and the staging cache. The level records are shared by these messages, so one changed
 * field moves offsets in several of them at once.
 */
#pragma once
// Records of the index-cache exchanges: pools, caches and access paths, their lists, usage figures,
// catalog servers and the staging cache. Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>
#include <string>

#include "session/MMHeaders.h"

// One index pool.
struct MMIndexPoolInfo {
    int32_t poolId = 0;
    // Holds the text inline, so a terminated name has at most 127 characters. The array also fixes
    // the next field at 4 + 128 = 132.
    char poolName[128]{};
    int32_t userEnabled = 0;
    int32_t shared = 0;
    int32_t ageingDays = 0;
};
static_assert(sizeof(MMIndexPoolInfo) == 144);
static_assert(offsetof(MMIndexPoolInfo, userEnabled) == 132);
static_assert(offsetof(MMIndexPoolInfo, ageingDays) == 140);

// One index cache.
struct MMIndexCacheInfo {
    int32_t cacheId = 0;
    int32_t unused1 = 0;
    char cacheName[128]{};
    // An add given 1 therefore carries 1 shifted left by 24, that is 0x01000000 or 16777216, and
    // not 1. Code that reads this field has to know which form it holds before comparing it with
    // 1.
    int32_t enabled = 0;  // 1 or 0; the adds place the caller's value in the top 8 bits instead
    // Separates the enabled word from the online state and keeps the latter at 144; removing it
    // would move every later field down by 4.
    int32_t unused2 = 0;
    int32_t online = 0;
    int32_t offlineReason = 0;
    int32_t ageingDiskSpacePercentage = 0;
    int32_t fillUpOrder = 0;
    int32_t timeStamp = 0;
    int32_t freeDiskSpaceMB = 0;
};
static_assert(sizeof(MMIndexCacheInfo) == 168);
static_assert(offsetof(MMIndexCacheInfo, cacheName) == 8);
static_assert(offsetof(MMIndexCacheInfo, enabled) == 136);
static_assert(offsetof(MMIndexCacheInfo, online) == 144);
static_assert(offsetof(MMIndexCacheInfo, timeStamp) == 160);
static_assert(offsetof(MMIndexCacheInfo, freeDiskSpaceMB) == 164);

// One access path: a directory on a media agent with the credentials that open it.
struct MMIndexAccessInfo {
    int32_t accessPathId = 0;
    // The three ids after the path's own are equally wide and have no offset assertions, so
    // swapping two of them would compile unnoticed. Keep their order by hand.
    int32_t placingId1 = 0;
    int32_t placingId2 = 0;
    int32_t hostId = 0;
    char directory[1024]{};
    char userName[1024]{};
    // Twice as long as the user name field, 2048 bytes against 1024. The path's four state fields
    // follow at 2064 + 2048 = 4112.
    char encryptedPassword[2048]{};  // carried as given; never encrypted or decrypted here
    int32_t enabled = 0;
    int32_t online = 0;
    int32_t offlineReason = 0;
    // Ends the record at 4128. All members are ints or chars, so the struct needs only 4-byte
    // alignment and can follow an int in another record without padding.
    int32_t priority = 0;
};
static_assert(sizeof(MMIndexAccessInfo) == 4128);
static_assert(offsetof(MMIndexAccessInfo, directory) == 16);
static_assert(offsetof(MMIndexAccessInfo, userName) == 1040);
static_assert(offsetof(MMIndexAccessInfo, encryptedPassword) == 2064);
static_assert(offsetof(MMIndexAccessInfo, enabled) == 4112);
static_assert(offsetof(MMIndexAccessInfo, priority) == 4124);

// The multi-operation request: the operation code selects what the service does.
struct MMIndexCacheReq {
    MMSRequestHdr hdr;
    // The three records are always present, whichever operation is chosen: 32 + 144 = 176 for the
    // cache, then + 168 = 344 for the access path. Parts that an operation does not set go out as
    // zeros.
    MMIndexPoolInfo pool{};
    MMIndexCacheInfo cache{};
    MMIndexAccessInfo access{};
    // Comes last, at 344 + 4128 = 4472, and is padded to 4480. Its default is 0, so each operation
    // has to assign its code before sending.
    int32_t operationCode = 0;
};
static_assert(sizeof(MMIndexCacheReq) == 4480);
static_assert(offsetof(MMIndexCacheReq, pool) == 32);
static_assert(offsetof(MMIndexCacheReq, cache) == 176);
static_assert(offsetof(MMIndexCacheReq, access) == 344);
static_assert(offsetof(MMIndexCacheReq, operationCode) == 4472);
constexpr MMMessage<MMIndexCacheReq> MM_INDEX_CACHE_REQ{0x200002daUL};

// Repeats the request's layout for the pool, cache and access path at 32, 176 and 344, but carries
// no operation code. The caller has to remember which operation it asked for to know how to read
// the answer.
struct MMIndexCacheResp {
    MMSResponseHdr hdr;
    MMIndexPoolInfo pool{};
    MMIndexCacheInfo cache{};
    MMIndexAccessInfo access{};
};
static_assert(sizeof(MMIndexCacheResp) == 4472);
static_assert(offsetof(MMIndexCacheResp, access) == 344);
constexpr MMMessage<MMIndexCacheResp> MM_INDEX_CACHE_RESP{0x200002dbUL};

struct MMDeleteIndexAccessReq {
    MMSRequestHdr hdr;
    // Deletion needs just the id, so this request has no flag, unlike the cache and pool
    // deletions.
    int32_t accessPathId = 0;
};
static_assert(sizeof(MMDeleteIndexAccessReq) == 40);
constexpr MMMessage<MMDeleteIndexAccessReq> MM_DELETE_INDEX_ACCESS_REQ{0x200002dcUL};
using MMDeleteIndexAccessResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteIndexAccessResp> MM_DELETE_INDEX_ACCESS_RESP{0x200002ddUL};

// The cache and pool deletions share one shape: an id and a flag.
struct MMDeleteIndexIdFlagReq {
    MMSRequestHdr hdr;
    int32_t id = 0;
    // Sits at 36 beside the id. Both are ints, so exchanged arguments would compile; the offset
    // assertion fixes the order in the record, not in a call.
    int32_t flag = 0;
};
static_assert(sizeof(MMDeleteIndexIdFlagReq) == 40);
static_assert(offsetof(MMDeleteIndexIdFlagReq, flag) == 36);

using MMDeleteIndexCacheReq = MMDeleteIndexIdFlagReq;
// The cache and pool requests are the same C++ type, so the compiler cannot catch a mix-up.
// Sending an id under 0x200002de deletes from the caches, under 0x200002e2 from the pools.
constexpr MMMessage<MMDeleteIndexCacheReq> MM_DELETE_INDEX_CACHE_REQ{0x200002deUL};
using MMDeleteIndexCacheResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteIndexCacheResp> MM_DELETE_INDEX_CACHE_RESP{0x200002dfUL};

using MMDeleteIndexPoolReq = MMDeleteIndexIdFlagReq;
constexpr MMMessage<MMDeleteIndexPoolReq> MM_DELETE_INDEX_POOL_REQ{0x200002e2UL};
using MMDeleteIndexPoolResp = MMHeaderOnlyResp;
// The pair is numbered 0x200002e2 and 0x200002e3; the two numbers between it and the cache
// deletion belong to the cache list of a media agent.
constexpr MMMessage<MMDeleteIndexPoolResp> MM_DELETE_INDEX_POOL_RESP{0x200002e3UL};

// ---- lists ----

// One cache with its access paths.
struct MMIndexCacheCompInfo {
    MMIndexCacheInfo cache{};
    // Nests the paths under their cache and takes 16 bytes here, so a cache element is 168 + 16 =
    // 184 bytes long whether it has paths or not.
    MMList<MMIndexAccessInfo> accessPaths{};
};
static_assert(sizeof(MMIndexCacheCompInfo) == 184);
static_assert(offsetof(MMIndexCacheCompInfo, accessPaths) == 168);

// One pool with its caches.
struct MMIndexPoolCompInfo {
    MMIndexPoolInfo pool{};
    // The outer level of the tree: walk the pools, then the caches of each, then the access paths
    // of each cache. An element is 144 + 16 = 160 bytes.
    MMList<MMIndexCacheCompInfo> caches{};
};
static_assert(sizeof(MMIndexPoolCompInfo) == 160);
static_assert(offsetof(MMIndexPoolCompInfo, caches) == 144);

// An access path as the per-cache list gives it.
struct MMExtendedIndexAccessInfo {
    // Placed first, so the plain access path starts at offset 0. Elements are 4128 + 1024 = 5152
    // bytes long, so a list of these cannot be walked as a list of plain access paths.
    MMIndexAccessInfo access{};
    char text[1024]{};
};
static_assert(sizeof(MMExtendedIndexAccessInfo) == 5152);
static_assert(offsetof(MMExtendedIndexAccessInfo, text) == 4128);

// The tree of one host, one client or every host. The list word holds the id in bits 0 to 23 and the
// list type in bits 24 to 31.
struct MMGetIndexCacheListForMAReq {
    MMSRequestHdr hdr;
    // For example, id 42 with list type 3 gives 3 * 16777216 + 42 = 50331690, or 0x0300002a. The
    // id has to stay at or below 16777215, since a larger one would spill into the type bits. Use
    // unsigned arithmetic to take the word apart: a type of 128 or more sets the sign bit.
    int32_t listWord = 0;
    // The initializer gives 0, so the code that builds the request has to assign the -1 itself.
    int32_t minusOne = 0;  // always -1
};
static_assert(sizeof(MMGetIndexCacheListForMAReq) == 40);
static_assert(offsetof(MMGetIndexCacheListForMAReq, minusOne) == 36);
constexpr MMMessage<MMGetIndexCacheListForMAReq> MM_GET_INDEX_CACHE_LIST_FOR_MA_REQ{0x200002e0UL};

struct MMGetIndexCacheListForMAResp {
    MMSResponseHdr hdr;
    // The whole tree hangs from this one field. The answer stays at 48 bytes, and every deeper
    // level is reached through the lists inside the elements.
    MMList<MMIndexPoolCompInfo> pools{};
};
static_assert(sizeof(MMGetIndexCacheListForMAResp) == 48);
constexpr MMMessage<MMGetIndexCacheListForMAResp> MM_GET_INDEX_CACHE_LIST_FOR_MA_RESP{0x200002e1UL};

using MMGetSharedIndexCacheListReq = MMHeaderOnlyReq;
// The request has no fields beyond its header, so the message type alone tells the service what is
// wanted.
constexpr MMMessage<MMGetSharedIndexCacheListReq> MM_GET_SHARED_INDEX_CACHE_LIST_REQ{0x200002efUL};
struct MMGetSharedIndexCacheListResp {
    MMSResponseHdr hdr;
    // A flat list: its elements are bare caches of 168 bytes, without the access paths that the
    // tree elements carry. To get the paths, ask for them by cache id with the next request.
    MMList<MMIndexCacheInfo> caches{};
};
static_assert(sizeof(MMGetSharedIndexCacheListResp) == 48);
constexpr MMMessage<MMGetSharedIndexCacheListResp> MM_GET_SHARED_INDEX_CACHE_LIST_RESP{0x200002f0UL};

struct MMGetAccessPathListForCacheIDReq {
    MMSRequestHdr hdr;
    int32_t cacheId = 0;
};
static_assert(sizeof(MMGetAccessPathListForCacheIDReq) == 40);
constexpr MMMessage<MMGetAccessPathListForCacheIDReq> MM_GET_ACCESS_PATH_LIST_FOR_CACHE_ID_REQ{0x200002f1UL};
struct MMGetAccessPathListForCacheIDResp {
    MMSResponseHdr hdr;
    // Uses the extended element with its extra text, not the plain access path found in the tree
    // answer.
    MMList<MMExtendedIndexAccessInfo> accessPaths{};
};
static_assert(sizeof(MMGetAccessPathListForCacheIDResp) == 48);
constexpr MMMessage<MMGetAccessPathListForCacheIDResp> MM_GET_ACCESS_PATH_LIST_FOR_CACHE_ID_RESP{0x200002f2UL};

// Element of the object's GUID list.
struct KXMMIdxGUIDs {
    // These strings manage their own storage, so unlike the records around it this struct has no
    // fixed layout and no size assertion. Copy it member by member through its copy operations,
    // never as raw bytes.
    std::string guid1;
    std::string guid2;
    std::string guid3;
};

// ---- usage figures, catalog server, staging cache ----

// Stores a cache's disk usage (set flag 1) or reads its figures (set flag 0).
struct MMUpdateIndexCacheDiskUsageReq {
    MMSRequestHdr hdr;
    int32_t cacheId = 0;
    // Belongs to the storing form, where the flag is 1. When the flag is 0 the request reads, and
    // the figure comes back in the answer instead.
    int32_t diskUsageMB = 0;
    // Defaults to 0, so a request whose flag is forgotten reads the figures and stores nothing.
    int32_t setFlag = 0;
};
static_assert(sizeof(MMUpdateIndexCacheDiskUsageReq) == 48);
static_assert(offsetof(MMUpdateIndexCacheDiskUsageReq, setFlag) == 40);
constexpr MMMessage<MMUpdateIndexCacheDiskUsageReq> MM_UPDATE_INDEX_CACHE_DISK_USAGE_REQ{0x20000321UL};

struct MMUpdateIndexCacheDiskUsageResp {
    MMSResponseHdr hdr;
    int32_t lastUpdateTime = 0;
    int32_t diskUsageMB = 0;
    // The second threshold comes before the first, at 40 and 44. Both are ints, so putting them in
    // numeric order would compile without the two offset assertions, yet exchange their meaning.
    int32_t secondThreshold = 0;
    int32_t firstThreshold = 0;
};
static_assert(sizeof(MMUpdateIndexCacheDiskUsageResp) == 48);
static_assert(offsetof(MMUpdateIndexCacheDiskUsageResp, secondThreshold) == 40);
static_assert(offsetof(MMUpdateIndexCacheDiskUsageResp, firstThreshold) == 44);
constexpr MMMessage<MMUpdateIndexCacheDiskUsageResp> MM_UPDATE_INDEX_CACHE_DISK_USAGE_RESP{0x20000322UL};

// Disk speed (operation 25) and total capacity (26); answered by an MMIndexCacheResp.
struct MMIndexCacheReq2 {
    MMSRequestHdr hdr;
    // Directly after the header here, at 32, whereas the larger request has its operation code at
    // 4472. The two requests cannot be read through each other's layout.
    int32_t operationCode = 0;
    int32_t cacheId = 0;
    // The speeds go with operation 25 and the total capacity with 26, so one request leaves the
    // other operation's fields at zero.
    int32_t speed1 = 0;
    int32_t speed2 = 0;
    int32_t totalCapacity = 0;
    // Fills 52 to 55, so the 8-byte field after it starts at 56 without padding.
    int32_t unused1 = 0;
    int64_t unused2 = 0;
};
static_assert(sizeof(MMIndexCacheReq2) == 64);
static_assert(offsetof(MMIndexCacheReq2, totalCapacity) == 48);
static_assert(offsetof(MMIndexCacheReq2, unused2) == 56);
constexpr MMMessage<MMIndexCacheReq2> MM_INDEX_CACHE_REQ2{0x200003b1UL};
// Has the same number and struct as the answer to the larger request, 0x200002db. An incoming
// message of this type does not show which request it answers; the caller knows that from what it
// sent.
constexpr MMMessage<MMIndexCacheResp> MM_INDEX_CACHE_REQ2_RESP{0x200002dbUL};

// What the service holds on a catalog server, copied whole.
struct MMCatalogServerInfo {
    int32_t value1 = 0;
    char text1[1024]{};
    char text2[128]{};
    // Starts at 4 + 1024 + 128 = 1156 and ends at 1180; the 8-byte value behind it is then aligned
    // to 1184.
    int32_t values[6]{};
    int64_t value2 = 0;
};
static_assert(sizeof(MMCatalogServerInfo) == 1192);
static_assert(offsetof(MMCatalogServerInfo, text2) == 1028);
static_assert(offsetof(MMCatalogServerInfo, values) == 1156);
static_assert(offsetof(MMCatalogServerInfo, value2) == 1184);

struct MMCatalogServerReq {
    MMSRequestHdr hdr;
    // The name stands outside the information record, which also has a 1024-character text of its
    // own. The record starts behind the name, at 32 + 1024 = 1056.
    char serverName[1024]{};
    MMCatalogServerInfo info{};
    int32_t unused1[3]{};
    int64_t unused2 = 0;
};
static_assert(sizeof(MMCatalogServerReq) == 2272);
static_assert(offsetof(MMCatalogServerReq, info) == 1056);
static_assert(offsetof(MMCatalogServerReq, unused2) == 2264);
constexpr MMMessage<MMCatalogServerReq> MM_CATALOG_SERVER_REQ{0x200003c0UL};

struct MMCatalogServerResp {
    MMSResponseHdr hdr;
    MMCatalogServerInfo info{};
    // Ends at 32 + 1192 + 12 = 1236, and padding leads to the 8-byte field at 1240.
    int32_t unused1[3]{};
    int64_t unused2 = 0;
};
static_assert(sizeof(MMCatalogServerResp) == 1248);
static_assert(offsetof(MMCatalogServerResp, unused2) == 1240);
constexpr MMMessage<MMCatalogServerResp> MM_CATALOG_SERVER_RESP{0x200003c1UL};

struct MMIndexAccessPathInfoReq {
    MMSRequestHdr hdr;
    int32_t operationCode = 0;
    int32_t unused1 = 0;
    // At 40, because an unused int separates it from the operation code. Both of these and the gap
    // are ints, so the offset assertion is what keeps the host id in place.
    int32_t hostId = 0;
    int32_t unused2[3]{};
    int64_t unused3[2]{};
};
static_assert(sizeof(MMIndexAccessPathInfoReq) == 72);
static_assert(offsetof(MMIndexAccessPathInfoReq, hostId) == 40);
static_assert(offsetof(MMIndexAccessPathInfoReq, unused3) == 56);
constexpr MMMessage<MMIndexAccessPathInfoReq> MM_INDEX_ACCESS_PATH_INFO_REQ{0x200003feUL};

struct MMIndexAccessPathInfoResp {
    MMSResponseHdr hdr;
    int32_t stagingCacheFlag = 0;
    // Inline text of 256 bytes, far shorter than the 1024 of an access path's directory, so a
    // directory does not always fit here.
    char stagingCachePath[256]{};
    // Starts at 292, which is not a multiple of 8. That works while the access path needs only
    // 4-byte alignment; an 8-byte member added to it would push this field to 296.
    MMIndexAccessInfo access{};
    int32_t unused1[3]{};
    int64_t unused2[3]{};
};
static_assert(sizeof(MMIndexAccessPathInfoResp) == 4456);
static_assert(offsetof(MMIndexAccessPathInfoResp, stagingCachePath) == 36);
static_assert(offsetof(MMIndexAccessPathInfoResp, access) == 292);
static_assert(offsetof(MMIndexAccessPathInfoResp, unused2) == 4432);
constexpr MMMessage<MMIndexAccessPathInfoResp> MM_INDEX_ACCESS_PATH_INFO_RESP{0x200003ffUL};

// One-way: the service reloads a media agent's catalog information.
struct MMReloadCatalogInfoReq {
    MMSRequestHdr hdr;
    // Names the media agent whose information is reloaded. No answer type goes with this request,
    // so a sender must not wait for a reply, and nothing returned here tells whether the reload
    // worked.
    int32_t mediaAgent = 0;
    int32_t unused1[5]{};
    int64_t unused2[2]{};
};
static_assert(sizeof(MMReloadCatalogInfoReq) == 72);
static_assert(offsetof(MMReloadCatalogInfoReq, unused2) == 56);
constexpr MMMessage<MMReloadCatalogInfoReq> MM_RELOAD_CATALOG_INFO_REQ{0x200003fdUL};
