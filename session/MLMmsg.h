#pragma once
// The session of one process (or one group of API objects) with the storage-management service: the
// connection (attached on first use, re-created once after a transport error), request stamping and
// response checking, the receive time-outs, the response cache, the last error and the session lock.

#include <cstdint>
#include <memory>

#include "platform/CKxNetwork.h"
#include "platform/CNMessageBase.h"
#include "platform/EvEvent.h"
#include "platform/MDLock.h"
#include "platform/MMCacheInfo.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/MMHeaders.h"
#include "session/MMXMLRequestHdr.h"

class MLMMessageInstanceExtensions {
public:
    MLMMessageInstanceExtensions();
    ~MLMMessageInstanceExtensions();
    MLMMessageInstanceExtensions(const MLMMessageInstanceExtensions&) = delete;
    MLMMessageInstanceExtensions& operator=(const MLMMessageInstanceExtensions&) = delete;

    CKxNetwork* network = nullptr;  // owned; null until the first attach
    MMCacheInfo cache;
    bool reconnecting = false;  // set only while reconnect() runs its Init
    int32_t recvTimeoutOverride = -1;
};

class MLMMessageInstance {
public:
    // A constructor that cannot allocate throws std::bad_alloc, having freed whatever it had made.
    MLMMessageInstance();
    explicit MLMMessageInstance(long long contextId);
    ~MLMMessageInstance();
    MLMMessageInstance(const MLMMessageInstance&) = delete;
    MLMMessageInstance& operator=(const MLMMessageInstance&) = delete;

    // Attach: Init() picks this machine's type; Init(type, host) attaches for the given type (the host
    // is used by a media agent only). 0 or -1; failures are logged, not kept as the last error.
    int Init();
    int Init(int platformType, const char* host);
    int Init(int platformType);
    int reconnect();
    int isConnectionGood();
    CKxNetwork* getSessionPtr() const { return m_ext->network; }
    void abort();
    void EnableConnectionRetry(bool) {}

    void setContextId(long long id) { m_contextId = id; }
    long long getContextID() const { return m_contextId; }
    void setTimeoutVal(int value) { m_timeoutVal = value; }
    int getTimeoutVal() const { return m_timeoutVal; }
    long long getPlatformType() const { return m_platformType; }
    void setPlatformType(long long type) { m_platformType = type; }
    const char* getServerHost() const { return m_serverHost; }
    const char* getFocus() const { return m_focus; }
    EvEvent* getEvent() const { return m_event.get(); }

    void setLastError(int code, const char* text);
    int getLastErrorCode() const { return m_lastErrorCode; }
    const char* getLastErrorText() const { return m_lastErrorText; }

    // XDR exchange and one-way send.
    int GetInfoFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long requestType,
                         unsigned long responseType);
    int SendRequestToKXMLM(kxsDatabuf_v2 buffer, unsigned long type);
    int GetResponseFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long responseType);
    void FillRequestHeader(MMSRequestHdr* header);
    int FillFromResponseHeader(MMSResponseHdr* header);
    // How the response header check reads a header before its code: one that is not this library's (its
    // magic, then its version) is refused whatever its code says, and that code is no verdict of the
    // service's.
    enum class HeaderForm { Accepted, WrongMagic, WrongVersion };
    static HeaderForm judgeHeaderForm(const MMSResponseHdr& header);
    void freeResponse(kxsDatabuf_v2* buffer, unsigned long responseType);
    int recreateKXSessionForThisError(unsigned long transportCode);
    void lockSession();
    void unLockSession();
    bool isSessionLocked() const { return m_lock.isHeld(); }

    // XML exchange.
    int SendXMLRequestToKXMLM(CNMessageBase& request);
    int GetXMLResponseFromKXMLM(CNMessageBase*& reply, unsigned long expectedTag);
    int GetXMLInfoFromKXMLM(CNMessageBase& request, CNMessageBase*& reply, unsigned long expectedTag);
    // Stamps an XML request header. When memory runs out for one of its fields, the header is not whole,
    // no sequence number is spent, and the session keeps error 105, with the event.
    void FillRequestHeader(VazerUvadavi::MMXMLRequestHdr& header) noexcept;
    // Stamps the header held by an XML request (field 1/1, id 0x659FC), creating it when missing. False
    // when memory ran out for the header or one of its fields: the request is then not whole and no
    // sequence number was spent. Reports nothing: the request's builder does (KXMMXmlRequest).
    [[nodiscard]] bool FillXMLRequestHeaderOf(CNMessageBase& request, unsigned long requestTag) noexcept;

    // Receive time-outs (seconds).
    int getMMKXSessionRecvTimeout() const;
    void setMMKXSessionRecvTimeout(int seconds) { m_ext->recvTimeoutOverride = seconds; }
    // The receive time-out chosen for an answer of this type to this request.
    int chooseReceiveTimeout(const kxsDatabuf_v2& request, unsigned long responseType);

    // Response cache.
    int initMsgCacheParams(long long value, int flags);
    void skipMsgCache();

private:
    void commonInit();
    // Init's steps; an allocation that fails in them throws, and Init turns that into its failure.
    int attachAs(int platformType, const char* host);
    // One send with the retry rule: re-create the session first when there is no good connection, and
    // once more after a transport error that the rule allows.
    template <class Send, class FirstFailure, class SecondFailure>
    int sendWithRetry(const char* function, Send send, FirstFailure firstFailure, SecondFailure secondFailure);
    // The retry rule of a send or a receive: `attempt()` once, and after a transport error that the rule
    // allows (firstFailure(result) logs the first), the session re-created and `attempt()` once more
    // (secondFailure(result, code) logs a second failure, `code` the first's). A failure leaves
    // `failCode` and `failText` as the last error (a failed re-creation only `failCode`, with its text).
    template <class Attempt, class FirstFailure, class SecondFailure>
    int retryOnce(const char* function, int failCode, const char* failText, Attempt attempt, FirstFailure firstFailure,
                  SecondFailure secondFailure);
    // The stamp of an XML request header: false when memory ran out, no sequence number spent then.
    [[nodiscard]] bool stampXmlHeader(CNMessageBase& header) noexcept;
    void releaseUnwantedReply(unsigned long receivedType, kxsDatabuf_v2& response);

    std::unique_ptr<MLMMessageInstanceExtensions> m_ext;
    long long m_contextId;
    int32_t m_sequence = 0;
    int32_t m_processId = 0;
    int32_t m_threadId = 0;
    char m_focus[256];
    int32_t m_timeoutVal = -1;
    std::unique_ptr<EvEvent> m_event;
    char m_serverHost[256];
    int32_t m_lastErrorCode = 0;
    char m_lastErrorText[2048];
    MDLock m_lock;
    long long m_platformType = 0;  // refused by Init until KXMMbase(int) or a successful Init sets it
};

// The receive time-out of tape-catalogue answers: "nMMKXSessRecvTapeCatalogTimeout", at least 28800.
int getTapeCatalogRespTimeOut();
