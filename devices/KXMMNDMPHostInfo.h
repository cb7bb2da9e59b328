#pragma once
// NDMP hosts registered with the storage-management service: add, delete, look up, list, and change
// one attribute of a host named by its host name. The service keeps the records; the object keeps
// nothing of its own and owns its session. Two free functions add and delete a host for callers that
// hold no object.

#include "devices/MMNDMPRecords.h"
#include "session/KXMMbase.h"

class KXMMNDMPHostInfo : public KXMMbase {
public:
    explicit KXMMNDMPHostInfo(int platformType);
    ~KXMMNDMPHostInfo() = default;

    // Sends the host record whole. 0 or -1; after every answer the service's error code (0 on success)
    // is stored through `serviceError` when it is not null.
    int addNDMPHost(MMNDMPHostInfoMsg& host, int* serviceError);
    // A null host name sends an empty one. The overloads send an empty name / client id -1, and
    // operating-system type 0.
    int deleteNDMPHost(int clientId, const char* hostName, OSType osType);
    int deleteNDMPHost(int clientId);
    int deleteNDMPHost(const char* hostName);

    // The host record, overwritten with what the service sent (also when it reports an error). On the
    // central server -1 without an exchange, the record untouched.
    int getNDMPHostInfo(const char* hostName, MMNDMPHostInfoMsg& host);
    int getNDMPHostInfoByClientIdAndOSType(int clientId, int osType, MMNDMPHostInfoMsg& host);
    // The number of hosts and, when there are any, a new array of them for the caller to release with
    // deleteList (the pointer is untouched for none). -1 when the exchange fails; a service error
    // otherwise leaves the count as the result and the error as the last error. 0 on the central server.
    int getNDMPHostList(MMNDMPHostInfoMsg*& hosts);
    void deleteList(MMNDMPHostInfoMsg* hosts) { delete[] hosts; }

    // One attribute of the named host. A null host name sends an empty name and a value of 0; a null
    // further text is sent empty. Texts longer than their fields are cut.
    int setAuthScheme(const char* hostName, int scheme);
    int setListenPort(const char* hostName, int port);
    int setLoginAndPasswd(const char* hostName, const char* login, const char* password);
    int setFirmwareRevision(const char* hostName, const char* revision);
    int setOSType(const char* hostName, int osType);
    int setProtocolType(const char* hostName, int protocolType);
    int setProtocolRev(const char* hostName, const char* revision);
    int setCapabilityFlags(const char* hostName, unsigned int flags);

    // Hands a received reply back; nothing on the central server, where the short cut receives nothing.
    void freeResponse(kxsDatabuf_v2* buffer, void* /*record*/, unsigned long type) { releaseResponse(buffer, type); }

private:
    int setRevision(MMMessage<MMNdmpHostRevisionReq> requestType, MMMessage<MMHeaderOnlyResp> responseType,
                    const char* hostName, const char* revision);
};

// Adds a host through an object of its own (media agent). 0, also when the service answers that it
// has the host already (error 264); else -1.
long mmndmpAddNDMPHost(MMNDMPHostInfoMsg& host);
// Deletes a host through an object of its own. 0 without an exchange for client id 0 or a null name.
long mmndmpDeleteNDMPHost(unsigned long clientId, char* hostName, OSType osType);
