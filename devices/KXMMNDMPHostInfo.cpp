#include "devices/KXMMNDMPHostInfo.h"

#include <type_traits>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"
#include "session/MMMessageTypes.h"

namespace {

// The service's answer to an add of a host it already has: the free add counts it as success.
constexpr int kHostAlreadyKnown = 264;

// A host record copied whole for a caller, its texts kept within their fields.
void copyHost(MMNDMPHostInfoMsg& to, const MMNDMPHostInfoMsg& from) {
    to = from;
    terminateFields(to, &MMNDMPHostInfoMsg::hostName, &MMNDMPHostInfoMsg::loginName, &MMNDMPHostInfoMsg::password,
                    &MMNDMPHostInfoMsg::firmwareRevision, &MMNDMPHostInfoMsg::protocolRevision);
}

// Both lookups: fail on the central server; the caller's record receives what the service sent, also
// with an error.
template <class Req, class Fill>
int lookUp(KXMMbase& api, MMMessage<Req> requestType, MMMessage<MMGetNDMPHostResp> responseType,
           MMNDMPHostInfoMsg& host, Fill fill) {
    KXMMExchange ex(api, requestType, responseType, kShortCut.failingOnShortCut());
    fill(ex.req);
    return ex.runCopyingFirst([&] { copyHost(host, ex.resp.host); });
}

// One number of the named host; the number travels only with the host it belongs to.
template <class V>
int setNumber(KXMMbase& api, MMMessage<MMNdmpHostNumberReq<V>> requestType, MMMessage<MMHeaderOnlyResp> responseType,
              const char* hostName, std::type_identity_t<V> value) {
    KXMMExchange ex(api, requestType, responseType);
    if (hostName != nullptr) {
        copyField(ex.req.hostName, hostName);
        ex.req.value = value;
    }
    return ex.run();
}

}  // namespace

KXMMNDMPHostInfo::KXMMNDMPHostInfo(int platformType) : KXMMbase(platformType) {}

int KXMMNDMPHostInfo::addNDMPHost(MMNDMPHostInfoMsg& host, int* serviceError) {
    KXMMExchange ex(*this, MM_ADD_NDMP_HOST_REQ, MM_ADD_NDMP_HOST_RESP);
    ex.req.host = host;
    if (ex.exchange() != 0) {
        return -1;
    }
    const int result = ex.checkHeader();
    if (serviceError != nullptr) {
        *serviceError = ex.resp.hdr.errorCode;
    }
    return result;
}

int KXMMNDMPHostInfo::deleteNDMPHost(int clientId, const char* hostName, OSType osType) {
    KXMMExchange ex(*this, MM_DELETE_NDMP_HOST_REQ, MM_DELETE_NDMP_HOST_RESP);
    ex.req.clientId = clientId;
    copyField(ex.req.hostName, hostName);
    ex.req.osType = osType;
    return ex.run();
}

int KXMMNDMPHostInfo::deleteNDMPHost(int clientId) { return deleteNDMPHost(clientId, nullptr, OSType{}); }

int KXMMNDMPHostInfo::deleteNDMPHost(const char* hostName) { return deleteNDMPHost(-1, hostName, OSType{}); }

int KXMMNDMPHostInfo::getNDMPHostInfo(const char* hostName, MMNDMPHostInfoMsg& host) {
    return lookUp(*this, MM_GET_NDMP_HOST_REQ, MM_GET_NDMP_HOST_RESP, host,
                  [&](MMGetNDMPHostReq& q) { copyField(q.hostName, hostName); });
}

int KXMMNDMPHostInfo::getNDMPHostInfoByClientIdAndOSType(int clientId, int osType, MMNDMPHostInfoMsg& host) {
    return lookUp(*this, MM_GET_NDMP_HOST_BY_CLIENT_REQ, MM_GET_NDMP_HOST_BY_CLIENT_RESP, host,
                  [&](MMGetNDMPHostByClientIdAndOSTypeReq& q) {
                      q.clientId = clientId;
                      q.osType = osType;
                  });
}

int KXMMNDMPHostInfo::getNDMPHostList(MMNDMPHostInfoMsg*& hosts) {
    KXMMExchange ex(*this, MM_GET_NDMP_LIST_REQ, MM_GET_NDMP_LIST_RESP, kShortCut);
    if (ex.exchange() != 0) {
        return -1;
    }
    // The service's count of hosts, no more than the array really holds.
    const int32_t carried = listCount(ex.resp.hosts);
    const int32_t count = ex.resp.numHosts < carried ? ex.resp.numHosts : carried;
    // No hosts leave the caller's pointer as it was; a failed allocation raises the event alone.
    if (!copyListOut(*this, ex.resp.hosts.items, count, hosts, copyHost, NoMemory::EventOnly,
                     {.empty = EmptyList::KeepCallers})) {
        return -1;
    }
    // A service error is kept as the last error; the count stays the result.
    (void)ex.checkHeader();
    return count > 0 ? count : 0;
}

int KXMMNDMPHostInfo::setRevision(MMMessage<MMNdmpHostRevisionReq> requestType,
                                  MMMessage<MMHeaderOnlyResp> responseType, const char* hostName,
                                  const char* revision) {
    KXMMExchange ex(*this, requestType, responseType);
    copyField(ex.req.hostName, hostName);
    copyField(ex.req.revision, revision);
    return ex.run();
}

int KXMMNDMPHostInfo::setAuthScheme(const char* hostName, int scheme) {
    return setNumber(*this, MM_SET_AUTH_SCHEME_REQ, MM_SET_AUTH_SCHEME_RESP, hostName, scheme);
}

int KXMMNDMPHostInfo::setListenPort(const char* hostName, int port) {
    return setNumber(*this, MM_SET_LISTEN_PORT_REQ, MM_SET_LISTEN_PORT_RESP, hostName, port);
}

int KXMMNDMPHostInfo::setOSType(const char* hostName, int osType) {
    return setNumber(*this, MM_SET_OS_TYPE_REQ, MM_SET_OS_TYPE_RESP, hostName, osType);
}

int KXMMNDMPHostInfo::setProtocolType(const char* hostName, int protocolType) {
    return setNumber(*this, MM_SET_PROTOCOL_TYPE_REQ, MM_SET_PROTOCOL_TYPE_RESP, hostName, protocolType);
}

int KXMMNDMPHostInfo::setCapabilityFlags(const char* hostName, unsigned int flags) {
    return setNumber(*this, MM_SET_CAPABILITY_FLAGS_REQ, MM_SET_CAPABILITY_FLAGS_RESP, hostName, flags);
}

int KXMMNDMPHostInfo::setFirmwareRevision(const char* hostName, const char* revision) {
    return setRevision(MM_SET_FIRMWARE_REV_REQ, MM_SET_FIRMWARE_REV_RESP, hostName, revision);
}

int KXMMNDMPHostInfo::setProtocolRev(const char* hostName, const char* revision) {
    return setRevision(MM_SET_PROTOCOL_REV_REQ, MM_SET_PROTOCOL_REV_RESP, hostName, revision);
}

int KXMMNDMPHostInfo::setLoginAndPasswd(const char* hostName, const char* login, const char* password) {
    KXMMExchange ex(*this, MM_SET_LOGIN_PASSWD_REQ, MM_SET_LOGIN_PASSWD_RESP);
    copyField(ex.req.hostName, hostName);
    copyField(ex.req.login, login);
    copyField(ex.req.password, password);
    return ex.run();
}

namespace {
// Runs `call` on an NDMP host object of its own, built here: -1, with the out-of-memory event, when it
// cannot be built for want of memory (no exception leaves an entry point).
template <class Call>
long onOwnNDMPHostInfo(int platformType, Call call) {
    return callOnTemporaryObject<KXMMNDMPHostInfo>(-1L, call, platformType);
}
}  // namespace

long mmndmpAddNDMPHost(MMNDMPHostInfoMsg& host) {
    return onOwnNDMPHostInfo(KXMMPlatform::MediaAgent, [&](KXMMNDMPHostInfo& api) {
        int serviceError = 0;
        const int result = api.addNDMPHost(host, &serviceError);
        return (result != 0 && serviceError == kHostAlreadyKnown) ? 0 : result;
    });
}

long mmndmpDeleteNDMPHost(unsigned long clientId, char* hostName, OSType osType) {
    if (clientId == 0 || hostName == nullptr) {
        return 0;
    }
    return onOwnNDMPHostInfo(KXMMPlatform::CentralServer, [&](KXMMNDMPHostInfo& api) {
        // The service's client ids are 32-bit: the low half, as a signed number.
        return api.deleteNDMPHost(static_cast<int>(static_cast<uint32_t>(clientId)), hostName, osType);
    });
}
