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

constexpr unsigned long MM_ADD_NDMP_HOST_REQ = 0x2000019aUL;
constexpr unsigned long MM_ADD_NDMP_HOST_RESP = 0x2000019bUL;
struct MMAddNdmpHostReq {
    MMSRequestHdr hdr;
    MMNDMPHostInfoMsg host;
};
static_assert(sizeof(MMAddNdmpHostReq) == 4216);
static_assert(offsetof(MMAddNdmpHostReq, host) == 32);
using MMAddNdmpHostResp = MMHeaderOnlyResp;

// Both lookups answer under the same type with the same record.
constexpr unsigned long MM_GET_NDMP_HOST_REQ = 0x2000019cUL;
constexpr unsigned long MM_GET_NDMP_HOST_RESP = 0x2000019dUL;
struct MMGetNDMPHostReq {
    MMSRequestHdr hdr;
    char hostName[1024] = {};
};
static_assert(sizeof(MMGetNDMPHostReq) == 1056);
static_assert(offsetof(MMGetNDMPHostReq, hostName) == 32);
using MMGetNDMPHostResp = MMNdmpHostResp;

constexpr unsigned long MM_GET_NDMP_HOST_BY_CLIENT_REQ = 0x20000323UL;
constexpr unsigned long MM_GET_NDMP_HOST_BY_CLIENT_RESP = 0x2000019dUL;
struct MMGetNDMPHostByClientIdAndOSTypeReq {
    MMSRequestHdr hdr;
    int32_t clientId = 0;
    int32_t osType = 0;
};
static_assert(sizeof(MMGetNDMPHostByClientIdAndOSTypeReq) == 40);
static_assert(offsetof(MMGetNDMPHostByClientIdAndOSTypeReq, clientId) == 32);
static_assert(offsetof(MMGetNDMPHostByClientIdAndOSTypeReq, osType) == 36);

constexpr unsigned long MM_GET_NDMP_LIST_REQ = 0x2000019eUL;
constexpr unsigned long MM_GET_NDMP_LIST_RESP = 0x2000019fUL;
using MMGetNDMPListReq = MMHeaderOnlyReq;
struct MMGetNDMPListResp {
    MMSResponseHdr hdr;
    MMList<MMNDMPHostInfoMsg> hosts;
    int32_t numHosts = 0;  // the service's count of hosts; trusted no further than the array's length
};
static_assert(sizeof(MMGetNDMPListResp) == 56);
static_assert(offsetof(MMGetNDMPListResp, hosts) == 32);
static_assert(offsetof(MMGetNDMPListResp, numHosts) == 48);

// The delete answers under a type that is not its request type plus one.
constexpr unsigned long MM_DELETE_NDMP_HOST_REQ = 0x20000327UL;
constexpr unsigned long MM_DELETE_NDMP_HOST_RESP = 0x200001d9UL;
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
using MMDeleteNdmpHostResp = MMHeaderOnlyResp;

constexpr unsigned long MM_SET_AUTH_SCHEME_REQ = 0x200001a0UL;
constexpr unsigned long MM_SET_AUTH_SCHEME_RESP = 0x200001a1UL;
using MMSetAuthSchemeReq = MMNdmpHostValueReq;
using MMSetAuthSchemeResp = MMHeaderOnlyResp;

constexpr unsigned long MM_SET_LISTEN_PORT_REQ = 0x200001a2UL;
constexpr unsigned long MM_SET_LISTEN_PORT_RESP = 0x200001a3UL;
using MMSetListenPortReq = MMNdmpHostValueReq;
using MMSetListenPortResp = MMHeaderOnlyResp;

constexpr unsigned long MM_SET_LOGIN_PASSWD_REQ = 0x200001a4UL;
constexpr unsigned long MM_SET_LOGIN_PASSWD_RESP = 0x200001a5UL;
struct MMSetLoginPasswdReq {
    MMSRequestHdr hdr;
    char hostName[1024] = {};
    char login[1024] = {};
    char password[2048] = {};  // travels as the caller gave it
};
static_assert(sizeof(MMSetLoginPasswdReq) == 4128);
static_assert(offsetof(MMSetLoginPasswdReq, login) == 1056);
static_assert(offsetof(MMSetLoginPasswdReq, password) == 2080);
using MMSetLoginPasswdResp = MMHeaderOnlyResp;

constexpr unsigned long MM_SET_FIRMWARE_REV_REQ = 0x200001a6UL;
constexpr unsigned long MM_SET_FIRMWARE_REV_RESP = 0x200001a7UL;
using MMSetFirmwareRevReq = MMNdmpHostRevisionReq;
using MMSetFirmwareRevResp = MMHeaderOnlyResp;

constexpr unsigned long MM_SET_OS_TYPE_REQ = 0x200001a8UL;
constexpr unsigned long MM_SET_OS_TYPE_RESP = 0x200001a9UL;
using MMSetOSTypeReq = MMNdmpHostValueReq;
using MMSetOSTypeResp = MMHeaderOnlyResp;

constexpr unsigned long MM_SET_PROTOCOL_TYPE_REQ = 0x200001aaUL;
constexpr unsigned long MM_SET_PROTOCOL_TYPE_RESP = 0x200001abUL;
using MMSetProtocolTypeReq = MMNdmpHostValueReq;
using MMSetProtocolTypeResp = MMHeaderOnlyResp;

constexpr unsigned long MM_SET_PROTOCOL_REV_REQ = 0x200001acUL;
constexpr unsigned long MM_SET_PROTOCOL_REV_RESP = 0x200001adUL;
using MMSetProtocolRevReq = MMNdmpHostRevisionReq;
using MMSetProtocolRevResp = MMHeaderOnlyResp;

constexpr unsigned long MM_SET_CAPABILITY_FLAGS_REQ = 0x200002d8UL;
constexpr unsigned long MM_SET_CAPABILITY_FLAGS_RESP = 0x200002d9UL;
using MMSetCapabilityFlagsReq = MMNdmpHostNumberReq<uint32_t>;
static_assert(sizeof(MMSetCapabilityFlagsReq) == 1064);
static_assert(offsetof(MMSetCapabilityFlagsReq, value) == 1056);
using MMSetCapabilityFlagsResp = MMHeaderOnlyResp;
