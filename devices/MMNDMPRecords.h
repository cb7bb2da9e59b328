#pragma once
// The NDMP host registry's wire records, each request/response pair named beside its records. Field
// order and widths are the wire contract. The host record itself is the drive pools' (shared).

#include <cstddef>
#include <cstdint>

#include "drives/MMDrivePoolRecords.h"
#include "session/MMHeaders.h"

// The operating-system type of an NDMP host; its values are the service's and pass through unchanged.
enum OSType : int32_t {};

// A request that names a host and sets one 32-bit number of it (signed, or the unsigned flags).
template <class V>
struct MMNdmpHostNumberReq {
    static_assert(sizeof(V) == 4);
    MMSRequestHdr hdr;
    char hostName[1024] = {};
    V value = 0;
};
using MMNdmpHostValueReq = MMNdmpHostNumberReq<int32_t>;
static_assert(sizeof(MMNdmpHostValueReq) == 1064);
static_assert(offsetof(MMNdmpHostValueReq, hostName) == 32);
static_assert(offsetof(MMNdmpHostValueReq, value) == 1056);

// A request that names a host and sets one 32-character text of it.
struct MMNdmpHostRevisionReq {
    MMSRequestHdr hdr;
    char hostName[1024] = {};
    char revision[32] = {};
};
static_assert(sizeof(MMNdmpHostRevisionReq) == 1088);
static_assert(offsetof(MMNdmpHostRevisionReq, revision) == 1056);

// A response that carries a host record.
struct MMNdmpHostResp {
    MMSResponseHdr hdr;
    MMNDMPHostInfoMsg host;
};
static_assert(sizeof(MMNdmpHostResp) == 4216);
static_assert(offsetof(MMNdmpHostResp, host) == 32);

struct MMAddNdmpHostReq {
    MMSRequestHdr hdr;
    MMNDMPHostInfoMsg host;
};
static_assert(sizeof(MMAddNdmpHostReq) == 4216);
static_assert(offsetof(MMAddNdmpHostReq, host) == 32);
constexpr MMMessage<MMAddNdmpHostReq> MM_ADD_NDMP_HOST_REQ{0x2000019aUL};
using MMAddNdmpHostResp = MMHeaderOnlyResp;
constexpr MMMessage<MMAddNdmpHostResp> MM_ADD_NDMP_HOST_RESP{0x2000019bUL};

// Both lookups answer under the same type with the same record.
struct MMGetNDMPHostReq {
    MMSRequestHdr hdr;
    char hostName[1024] = {};
};
static_assert(sizeof(MMGetNDMPHostReq) == 1056);
static_assert(offsetof(MMGetNDMPHostReq, hostName) == 32);
constexpr MMMessage<MMGetNDMPHostReq> MM_GET_NDMP_HOST_REQ{0x2000019cUL};
using MMGetNDMPHostResp = MMNdmpHostResp;
constexpr MMMessage<MMGetNDMPHostResp> MM_GET_NDMP_HOST_RESP{0x2000019dUL};

struct MMGetNDMPHostByClientIdAndOSTypeReq {
    MMSRequestHdr hdr;
    int32_t clientId = 0;
    int32_t osType = 0;
};
static_assert(sizeof(MMGetNDMPHostByClientIdAndOSTypeReq) == 40);
static_assert(offsetof(MMGetNDMPHostByClientIdAndOSTypeReq, clientId) == 32);
static_assert(offsetof(MMGetNDMPHostByClientIdAndOSTypeReq, osType) == 36);
constexpr MMMessage<MMGetNDMPHostByClientIdAndOSTypeReq> MM_GET_NDMP_HOST_BY_CLIENT_REQ{0x20000323UL};
// Answered as the lookup by name is: its type, its record.
constexpr MMMessage<MMGetNDMPHostResp> MM_GET_NDMP_HOST_BY_CLIENT_RESP{0x2000019dUL};

using MMGetNDMPListReq = MMHeaderOnlyReq;
constexpr MMMessage<MMGetNDMPListReq> MM_GET_NDMP_LIST_REQ{0x2000019eUL};
struct MMGetNDMPListResp {
    MMSResponseHdr hdr;
    MMList<MMNDMPHostInfoMsg> hosts;
    int32_t numHosts = 0;  // the service's count of hosts; trusted no further than the array's length
};
static_assert(sizeof(MMGetNDMPListResp) == 56);
static_assert(offsetof(MMGetNDMPListResp, hosts) == 32);
static_assert(offsetof(MMGetNDMPListResp, numHosts) == 48);
constexpr MMMessage<MMGetNDMPListResp> MM_GET_NDMP_LIST_RESP{0x2000019fUL};

// The delete answers under a type that is not its request type plus one.
struct MMDeleteNdmpHostReq {
    MMSRequestHdr hdr;
    int32_t clientId = 0;
    char hostName[1024] = {};
    int32_t osType = 0;
};
static_assert(sizeof(MMDeleteNdmpHostReq) == 1064);
static_assert(offsetof(MMDeleteNdmpHostReq, clientId) == 32);
static_assert(offsetof(MMDeleteNdmpHostReq, hostName) == 36);
static_assert(offsetof(MMDeleteNdmpHostReq, osType) == 1060);
constexpr MMMessage<MMDeleteNdmpHostReq> MM_DELETE_NDMP_HOST_REQ{0x20000327UL};
using MMDeleteNdmpHostResp = MMHeaderOnlyResp;
constexpr MMMessage<MMDeleteNdmpHostResp> MM_DELETE_NDMP_HOST_RESP{0x200001d9UL};

using MMSetAuthSchemeReq = MMNdmpHostValueReq;
constexpr MMMessage<MMSetAuthSchemeReq> MM_SET_AUTH_SCHEME_REQ{0x200001a0UL};
using MMSetAuthSchemeResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetAuthSchemeResp> MM_SET_AUTH_SCHEME_RESP{0x200001a1UL};

using MMSetListenPortReq = MMNdmpHostValueReq;
constexpr MMMessage<MMSetListenPortReq> MM_SET_LISTEN_PORT_REQ{0x200001a2UL};
using MMSetListenPortResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetListenPortResp> MM_SET_LISTEN_PORT_RESP{0x200001a3UL};

struct MMSetLoginPasswdReq {
    MMSRequestHdr hdr;
    char hostName[1024] = {};
    char login[1024] = {};
    char password[2048] = {};  // travels as the caller gave it
};
static_assert(sizeof(MMSetLoginPasswdReq) == 4128);
static_assert(offsetof(MMSetLoginPasswdReq, login) == 1056);
static_assert(offsetof(MMSetLoginPasswdReq, password) == 2080);
constexpr MMMessage<MMSetLoginPasswdReq> MM_SET_LOGIN_PASSWD_REQ{0x200001a4UL};
using MMSetLoginPasswdResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetLoginPasswdResp> MM_SET_LOGIN_PASSWD_RESP{0x200001a5UL};

using MMSetFirmwareRevReq = MMNdmpHostRevisionReq;
constexpr MMMessage<MMSetFirmwareRevReq> MM_SET_FIRMWARE_REV_REQ{0x200001a6UL};
using MMSetFirmwareRevResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetFirmwareRevResp> MM_SET_FIRMWARE_REV_RESP{0x200001a7UL};

using MMSetOSTypeReq = MMNdmpHostValueReq;
constexpr MMMessage<MMSetOSTypeReq> MM_SET_OS_TYPE_REQ{0x200001a8UL};
using MMSetOSTypeResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetOSTypeResp> MM_SET_OS_TYPE_RESP{0x200001a9UL};

using MMSetProtocolTypeReq = MMNdmpHostValueReq;
constexpr MMMessage<MMSetProtocolTypeReq> MM_SET_PROTOCOL_TYPE_REQ{0x200001aaUL};
using MMSetProtocolTypeResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetProtocolTypeResp> MM_SET_PROTOCOL_TYPE_RESP{0x200001abUL};

using MMSetProtocolRevReq = MMNdmpHostRevisionReq;
constexpr MMMessage<MMSetProtocolRevReq> MM_SET_PROTOCOL_REV_REQ{0x200001acUL};
using MMSetProtocolRevResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetProtocolRevResp> MM_SET_PROTOCOL_REV_RESP{0x200001adUL};

using MMSetCapabilityFlagsReq = MMNdmpHostNumberReq<uint32_t>;
static_assert(sizeof(MMSetCapabilityFlagsReq) == 1064);
static_assert(offsetof(MMSetCapabilityFlagsReq, value) == 1056);
constexpr MMMessage<MMSetCapabilityFlagsReq> MM_SET_CAPABILITY_FLAGS_REQ{0x200002d8UL};
using MMSetCapabilityFlagsResp = MMHeaderOnlyResp;
constexpr MMMessage<MMSetCapabilityFlagsResp> MM_SET_CAPABILITY_FLAGS_RESP{0x200002d9UL};
