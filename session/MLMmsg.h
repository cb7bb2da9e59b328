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
#include "session/MLMConnection.h"
#include "session/MMHeaders.h"
#include "session/MMXMLRequestHdr.h"

// What an exchange reaches without the session lock, member by member, and how each is kept when threads share
// the session. No mutex of the session's own is held around a whole exchange, and across a call into the
// platform only two: the attach mutex (across the attach, the connection check and a last holder's disconnect)
// and cacheMutex (across the platform's cache). The session lock is the caller's (or an exchange's that its
// options lock): it orders only the exchanges that take it, so an exchange made without it can receive the
// answer to a locked one on the connection they share.
//
// | member                               | kept                                                              |
// |--------------------------------------|-------------------------------------------------------------------|
// | process id, thread id, focus         | read-only after construction                                      |
// | sequence counter                     | atomic: each stamp takes a number of its own                      |
// | context id, time-out value           | atomic                                                            |
// | platform type                        | the connection's atomic, written by its owner and by attaches     |
// | event object                         | log lines only, which the log takes from any thread; an event is  |
// |                                      | raised on an event object of the raising call's own, so that no   |
// |                                      | thread's arguments come between another's and its raise           |
// | last error                           | MLMLastError's mutex: code and text one pair                      |
// | session lock                         | the platform's lock                                               |
// | connection: the connection in place  | MLMConnection (MLMConnection.h): its holds under their mutex, its |
// | and the last object made, the        | attaches one at a time under the attach mutex, the count read     |
// | attaches, the server host            | atomically; the server host under its own mutex                   |
// | connection an exchange sent on       | the exchange's own: held until its record goes back or it ends    |
// | response cache                       | cacheMutex, held for each call into it                            |
// | receive time-out override            | atomic                                                            |
// | receive time-out choice              | the exchange's own: it reads the request, the override and the    |
// |                                      | registry                                                          |
// | transport's last error               | the platform's: the calling thread's last failure                 |
// | machine profile and registry         | the platform's, read through KXPlatformInfo from any thread       |
class MLMMessageInstanceExtensions {
public:
    explicit MLMMessageInstanceExtensions(EvEvent& log) : connection(log) {}

    MLMConnection connection;
    std::mutex cacheMutex;
    MMCacheInfo cache;  // under cacheMutex
    std::atomic<int32_t> recvTimeoutOverride{-1};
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
    MLMMessageInstance(const MLMMessageInstance&) = delete;
    MLMMessageInstance& operator=(const MLMMessageInstance&) = delete;

    // Attach: Init() picks this machine's type; Init(type, host) attaches for the given type (the host
    // is used by a media agent only). 0 or -1; failures are logged, not kept as the last error.
    int Init();
    int Init(int platformType, const char* host);
    int Init(int platformType);
    int reconnect();
    int isConnectionGood() { return m_ext->connection.isGood(); }
    // The connection object (null before the first attach). Another thread's re-creation may replace and
    // delete it: a caller uses it only while no other thread exchanges on the session.
    CKxNetwork* getSessionPtr() const { return m_ext->connection.inPlace().get(); }
    void abort() { m_ext->connection.abort(); }
    void EnableConnectionRetry(bool) {}

    void setContextId(long long id) { m_contextId.store(id, std::memory_order_relaxed); }
    long long getContextID() const { return m_contextId.load(std::memory_order_relaxed); }
    void setTimeoutVal(int value) { m_timeoutVal.store(value, std::memory_order_relaxed); }
    int getTimeoutVal() const { return m_timeoutVal.load(std::memory_order_relaxed); }
    long long getPlatformType() const { return m_ext->connection.platformType(); }
    void setPlatformType(long long type) { m_ext->connection.setPlatformType(type); }
    // The server host that the last attach used (or tried), copied into `buffer` (at most size - 1
    // characters and a terminator; nothing is written for a null buffer or a size of 0).
    void copyServerHost(char* buffer, size_t size) const { m_ext->connection.copyServerHost(buffer, size); }
    const char* getFocus() const { return m_focus; }
    // The session's event object, for log lines: threads share it, so an event is raised on one of the
    // raising call's own (see the table above).
    EvEvent* getEvent() const { return m_event.get(); }

    void setLastError(int code, const char* text) { m_lastError.set(code, text); }
    int getLastErrorCode() const { return m_lastError.code(); }
    // The last error's code, and its text copied into `buffer` (at most size - 1 characters and a
    // terminator; nothing is written for a null buffer or a size of 0): the pair one exchange left.
    int copyLastError(char* buffer, size_t size) const { return m_lastError.copy(buffer, size); }

    // XDR exchange and one-way send. A record received here is given back by freeResponse().
    int GetInfoFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long requestType,
                         unsigned long responseType);
    // The same exchange, for an exchange object that releases what it received: `receivedOn` is the
    // connection the answer came on (for an answer from the cache, the object freeResponse() would use),
    // which the record goes back through.
    int GetInfoFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long requestType,
                         unsigned long responseType, ReleaseHold& receivedOn);
    int SendRequestToKXMLM(kxsDatabuf_v2 buffer, unsigned long type);
    int GetResponseFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long responseType);
    void FillRequestHeader(MMSRequestHdr* header);
    int FillFromResponseHeader(MMSResponseHdr* header);
    // How the response header check reads a header before its code: one that is not this library's (its
    // magic, then its version) is refused whatever its code says, and that code is no verdict of the
    // service's.
    enum class HeaderForm { Accepted, WrongMagic, WrongVersion };
    static HeaderForm judgeHeaderForm(const MMSResponseHdr& header);
    // A record goes back through the network object in place, or while none is, through the last one made.
    void freeResponse(kxsDatabuf_v2* buffer, unsigned long responseType);
    // An exchange's own release of the record it received on `receivedOn` (none: nothing to give it to).
    void releaseReceived(const ReleaseHold& receivedOn, unsigned long responseType, kxsDatabuf_v2& record);
    int recreateKXSessionForThisError(unsigned long transportCode);
    // Takes the session lock.
    void lockSession();
    // Releases the session lock its caller took.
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
    void setMMKXSessionRecvTimeout(int seconds) {
        m_ext->recvTimeoutOverride.store(seconds, std::memory_order_relaxed);
    }
    // The receive time-out chosen for an answer of this type to this request.
    int chooseReceiveTimeout(const kxsDatabuf_v2& request, unsigned long responseType);

    // Response cache.
    int initMsgCacheParams(long long value, int flags);
    void skipMsgCache();

private:
    // The name the receive's lines are logged under, by this file and by the receive time-out's choice.
    static constexpr const char* kReceive = "MLMMessageInstance::GetResponseFromKXMLM";
    void commonInit();
    // Re-creates `connection` (found missing, bad or failing when the count of attaches ended was `seen`)
    // as MLMConnection::recreate does. A failure, its own or the answer of another thread's attach, is
    // logged and leaves `failCode` with the re-creation's text as the last error. True when `connection`
    // is one to use.
    [[nodiscard]] bool recreate(ConnectionHold& connection, uint64_t seen, int failCode);
    // One send with the retry rule, on `connection` (set here: the exchange's receive uses it too):
    // re-create the session first when there is no good connection, and once more after a transport error
    // that the rule allows.
    template <class Send, class FirstFailure, class SecondFailure>
    int sendWithRetry(ConnectionHold& connection, const char* function, Send send, FirstFailure firstFailure,
                      SecondFailure secondFailure);
    // The retry rule of a send or a receive: `attempt(network)` once, and after a transport error that the
    // rule allows (firstFailure(result) logs the first), the session re-created and `attempt` once more on
    // the new connection (secondFailure(result, code) logs a second failure, `code` the first's). A failure
    // leaves `failCode` and `failText` as the last error (a failed re-creation `failCode` with its own text).
    template <class Attempt, class FirstFailure, class SecondFailure>
    int retryOnce(ConnectionHold& connection, const char* function, int failCode, const char* failText, Attempt attempt,
                  FirstFailure firstFailure, SecondFailure secondFailure);
    int sendXdr(ConnectionHold& connection, kxsDatabuf_v2& buffer, unsigned long type);
    int receiveXdr(ConnectionHold& connection, kxsDatabuf_v2& request, kxsDatabuf_v2& response,
                   unsigned long responseType);
    int sendXml(ConnectionHold& connection, CNMessageBase& request);
    int receiveXml(ConnectionHold& connection, CNMessageBase*& reply, unsigned long expectedTag);
    // The stamp of an XML request header: false when memory ran out, no sequence number spent then.
    [[nodiscard]] bool stampXmlHeader(CNMessageBase& header);
    // The next request's sequence number: the counter before its increment, taken at once by any thread.
    // Past 2147483647 it goes on at -2147483648, as the header's signed 32-bit field holds it.
    int32_t takeSequenceNumber() { return static_cast<int32_t>(m_sequence.fetch_add(1, std::memory_order_relaxed)); }
    static void releaseUnwantedReply(CKxNetwork& network, unsigned long receivedType, kxsDatabuf_v2& response);

    std::atomic<long long> m_contextId;
    std::atomic<uint32_t> m_sequence{0};         // one counter for XDR and XML requests
    friend struct MLMMessageInstanceTestAccess;  // tests start the counter near its top
    int32_t m_processId = 0;
    int32_t m_threadId = 0;
    char m_focus[256];
    std::atomic<int32_t> m_timeoutVal{-1};
    MLMLastError m_lastError;
    MDLock m_lock;
    std::unique_ptr<EvEvent> m_event;                     // log lines only (see the table above)
    std::unique_ptr<MLMMessageInstanceExtensions> m_ext;  // last: it goes first, before the event it logs through
};

// The receive time-out of tape-catalogue answers: "nMMKXSessRecvTapeCatalogTimeout", at least 28800.
int getTapeCatalogRespTimeOut();
