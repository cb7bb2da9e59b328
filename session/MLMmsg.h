#pragma once
// The session of one process (or one group of API objects) with the storage-management service: the
// connection (attached on first use, re-created once after a transport error), request stamping and
// response checking, the receive time-outs, the response cache, the last error and the session lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/CKxNetwork.h"
#include "platform/CNMessageBase.h"
#include "platform/EvEvent.h"
#include "platform/MDLock.h"
#include "platform/MMCacheInfo.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/MMHeaders.h"
#include "session/MMXMLRequestHdr.h"

class KXPI_Session;

// The caller's platform type, given to Init and to every API class's constructor (which keep their int).
namespace KXMMPlatform {
inline constexpr int CentralServer = 1;  // the central management server: the short cut applies
inline constexpr int MediaAgent = 2;
inline constexpr int Client = 4;
}  // namespace KXMMPlatform

// The connection when threads share the session. Each exchange holds a reference to the network object
// for as long as it sends and receives on it (and a release, an abort or a connection check for the length
// of its call); a re-creation attaches a new object and then puts it in place, and the one it replaced is
// disconnected and deleted when its last user lets go. So no thread ever meets an object that another
// deleted, and a receive still gets its answer on the connection its request went out on. Attaches (the
// first, a re-creation, Init) take `attachMutex`, one at a time, so that threads whose exchanges find no
// good connection together attach once; `abort()` and `isConnectionGood()` never wait for an attach.
class MLMMessageInstanceExtensions {
public:
    MLMMessageInstanceExtensions() = default;
    MLMMessageInstanceExtensions(const MLMMessageInstanceExtensions&) = delete;
    MLMMessageInstanceExtensions& operator=(const MLMMessageInstanceExtensions&) = delete;

    // The network object in use; null until the first attach.
    std::shared_ptr<CKxNetwork> network() const;
    // Puts `next` in place (null: none). The object replaced is disconnected and deleted when its last user
    // lets go, here when no other thread holds it.
    void install(std::shared_ptr<CKxNetwork> next);

    std::mutex attachMutex;
    MMCacheInfo cache;
    bool reconnecting = false;  // set only while reconnect() runs its Init (under attachMutex)
    int32_t recvTimeoutOverride = -1;

private:
    mutable std::mutex m_networkMutex;  // held only to read or replace the pointer, never across a call
    std::shared_ptr<CKxNetwork> m_network;
};

// The session's last error: a code and its text, written and read as one pair, so that a thread never
// reads one exchange's code with another's text. Threads sharing the session may each replace it.
class MLMLastError {
public:
    void set(int code, const char* text);  // the text cut to 2047 characters; null is empty
    int code() const;
    // The code, and the text copied into `buffer` (at most size - 1 characters and a terminator).
    int copy(char* buffer, size_t size) const;

private:
    mutable std::mutex m_mutex;
    int32_t m_code = 0;
    char m_text[2048] = {};
    std::atomic<bool> m_clear{true};  // code 0 and an empty text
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
    // The connection object (null before the first attach). Another thread's re-creation may replace and
    // delete it: a caller uses it only while no other thread exchanges on the session.
    CKxNetwork* getSessionPtr() const { return m_ext->network().get(); }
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

    void setLastError(int code, const char* text) { m_lastError.set(code, text); }
    int getLastErrorCode() const { return m_lastError.code(); }
    // The last error's code, and its text copied into `buffer` (at most size - 1 characters and a
    // terminator; nothing is written for a null buffer or a size of 0): the pair one exchange left.
    int copyLastError(char* buffer, size_t size) const { return m_lastError.copy(buffer, size); }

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
    // Hands a received record back to the transport (an exchange's own release), on any thread.
    void releaseReceived(unsigned long responseType, kxsDatabuf_v2& record);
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
    void FillRequestHeader(VazerUvadavi::MMXMLRequestHdr& header);
    // Stamps the header held by an XML request (field 1/1, id 0x659FC), creating it when missing. False
    // when memory ran out for the header or one of its fields: the request is then not whole and no
    // sequence number was spent. Reports nothing: the request's builder does (KXMMXmlRequest).
    [[nodiscard]] bool FillXMLRequestHeaderOf(CNMessageBase& request, unsigned long requestTag);

    // Receive time-outs (seconds).
    int getMMKXSessionRecvTimeout() const;
    void setMMKXSessionRecvTimeout(int seconds) { m_ext->recvTimeoutOverride = seconds; }
    // The receive time-out chosen for an answer of this type to this request.
    int chooseReceiveTimeout(const kxsDatabuf_v2& request, unsigned long responseType);

    // Response cache.
    int initMsgCacheParams(long long value, int flags);
    void skipMsgCache();

private:
    using Connection = std::shared_ptr<CKxNetwork>;
    void commonInit();
    // Init's steps, under attachMutex: a new network object attached for the type (`made`, also when its
    // attach failed; none when the attach was refused before it or deferred). An allocation that fails in
    // them is Init's failure, with the out-of-memory event. 0 or -1.
    int attachNew(int platformType, const char* host, Connection& made);
    int attachAs(int platformType, const char* host, Connection& made);
    // attachAs's step for each platform type: a client or the central server goes to the central server's
    // host, a media agent to `host` as named or to its own (unless decoupled). Each keeps the host and
    // gives the address: false after a failure, logged.
    bool prepareAttachToCentralServerHost(int platformType, std::string& address);
    bool prepareAttachAsMediaAgent(const char* host, KXPI_Session& session, std::string& address);
    // Re-creates the connection `connection` (the one found missing, bad or failing; reconnect() gives the
    // one in use), and `connection` then holds the new one. A good connection that another thread put in
    // its place meanwhile is taken instead: one thread's re-creation serves all that waited for it. When
    // the re-creation fails, the last error is `failCode` with its text, written as one pair. True when
    // `connection` is one to use.
    [[nodiscard]] bool reattach(Connection& connection, int failCode);
    // Before a receive that finds no connection: the one another thread attached meanwhile, or Init's.
    [[nodiscard]] bool attachBeforeReceive(Connection& connection);
    // One send with the retry rule, on `connection` (set here: the exchange's receive uses it too):
    // re-create the session first when there is no good connection, and once more after a transport error
    // that the rule allows.
    template <class Send, class FirstFailure, class SecondFailure>
    int sendWithRetry(Connection& connection, const char* function, Send send, FirstFailure firstFailure,
                      SecondFailure secondFailure);
    // The retry rule of a send or a receive: `attempt(network)` once, and after a transport error that the
    // rule allows (firstFailure(result) logs the first), the session re-created and `attempt` once more on
    // the new connection (secondFailure(result, code) logs a second failure, `code` the first's). A failure
    // leaves `failCode` and `failText` as the last error (a failed re-creation `failCode` with its own text).
    template <class Attempt, class FirstFailure, class SecondFailure>
    int retryOnce(Connection& connection, const char* function, int failCode, const char* failText, Attempt attempt,
                  FirstFailure firstFailure, SecondFailure secondFailure);
    int sendXdr(Connection& connection, kxsDatabuf_v2& buffer, unsigned long type);
    int receiveXdr(Connection& connection, kxsDatabuf_v2& request, kxsDatabuf_v2& response, unsigned long responseType);
    int sendXml(Connection& connection, CNMessageBase& request);
    int receiveXml(Connection& connection, CNMessageBase*& reply, unsigned long expectedTag);
    // The stamp of an XML request header: false when memory ran out, no sequence number spent then.
    [[nodiscard]] bool stampXmlHeader(CNMessageBase& header);
    // The next request's sequence number: the counter before its increment, taken at once by any thread.
    // Past 2147483647 it goes on at -2147483648, as the header's signed 32-bit field holds it.
    int32_t takeSequenceNumber() { return static_cast<int32_t>(m_sequence.fetch_add(1, std::memory_order_relaxed)); }
    static void releaseUnwantedReply(CKxNetwork& network, unsigned long receivedType, kxsDatabuf_v2& response);

    std::unique_ptr<MLMMessageInstanceExtensions> m_ext;
    long long m_contextId;
    std::atomic<uint32_t> m_sequence{0};         // one counter for XDR and XML requests
    friend struct MLMMessageInstanceTestAccess;  // tests start the counter near its top
    int32_t m_processId = 0;
    int32_t m_threadId = 0;
    char m_focus[256];
    int32_t m_timeoutVal = -1;
    std::unique_ptr<EvEvent> m_event;
    char m_serverHost[256];
    MLMLastError m_lastError;
    MDLock m_lock;
    long long m_platformType = 0;  // refused by Init until KXMMbase(int) or a successful Init sets it
};

// The receive time-out of tape-catalogue answers: "nMMKXSessRecvTapeCatalogTimeout", at least 28800.
int getTapeCatalogRespTimeOut();
