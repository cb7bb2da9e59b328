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
#include <utility>
#include <vector>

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

// What an exchange reaches without the session lock, member by member, and how each is kept when threads
// share the session. No lock is held around a whole exchange, and none across a call into the platform but
// where the table says so.
//
// | member                               | kept                                                              |
// |--------------------------------------|-------------------------------------------------------------------|
// | process id, thread id, focus         | read-only after construction                                      |
// | sequence counter                     | atomic: each stamp takes a number of its own                      |
// | context id, time-out value           | atomic                                                            |
// | platform type                        | atomic; written by the owner's construction and by attaches       |
// | event object                         | log lines only, which the log takes from any thread; an event is  |
// |                                      | raised on an event object of the raising call's own, so that no   |
// |                                      | thread's arguments come between another's and its raise           |
// | server host                          | serverHostMutex, held to copy it in or out                        |
// | last error                           | MLMLastError's mutex: code and text one pair                      |
// | session lock                         | the platform's lock                                               |
// | network object in use                | the extensions' pointer mutex, held to read or swap the pointer;  |
// |                                      | each exchange holds the object it sent on until its received      |
// |                                      | record is released, a kept reply until the caller releases it     |
// | attaches: the re-creation mark, the  | attachMutex, held for the whole attach (attaches run one at a     |
// | count of attaches ended and whether  | time); the count is also read without it, atomically              |
// | the last one failed                  |                                                                   |
// | response cache                       | cacheMutex, held for each call into it                            |
// | receive time-out override            | atomic                                                            |
// | connections of kept replies          | the extensions' kept-reply mutex                                  |
// | receive time-out choice              | the exchange's own: it reads the request, the override and the    |
// |                                      | registry                                                          |
// | machine profile and registry         | the platform's, read through KXPlatformInfo from any thread       |
//
// The connection. A re-creation takes the object it replaces out of the session before it attaches: that
// object is disconnected and deleted at once when no other thread holds it, or else when its last user
// lets go. So no thread ever meets an object that another deleted, and a receive gets its answer on the
// connection its request went out on. Attaches (the first, a re-creation, Init) take `attachMutex`, one at
// a time. An exchange notes the count of attaches ended when it begins a send or a receive; when it then
// needs a re-creation, an attach that ended meanwhile answers it: it takes the connection that attach put
// in place, or fails with that attach's error, and the next exchange after it tries again. So threads whose
// exchanges meet one missing or broken connection attach once. `abort()` and `isConnectionGood()` never
// wait for an attach: they act on the object in place, none while a re-creation attaches.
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

    // A reply kept in the caller's record at `record` holds the connection it came on until it is released.
    // When that cannot be noted for want of memory, the record goes back through the connection in use.
    void keepReplyOn(const void* record, std::shared_ptr<CKxNetwork> connection);
    // The connection a kept reply at `record` came on (null when none is noted there), no longer held.
    std::shared_ptr<CKxNetwork> takeKeptReply(const void* record);

    // Under attachMutex: an attach has ended; `failed` tells how.
    void noteAttachEnded(bool failed) {
        lastAttachFailed = failed;
        attachesEnded.fetch_add(1, std::memory_order_release);
    }

    std::mutex attachMutex;
    bool reconnecting = false;               // set only while a re-creation attaches (under attachMutex)
    std::atomic<uint64_t> attachesEnded{0};  // written under attachMutex
    bool lastAttachFailed = false;           // under attachMutex
    std::mutex cacheMutex;
    MMCacheInfo cache;  // under cacheMutex
    std::atomic<int32_t> recvTimeoutOverride{-1};

private:
    mutable std::mutex m_networkMutex;  // held only to read or replace the pointer, never across a call
    std::shared_ptr<CKxNetwork> m_network;
    std::mutex m_keptMutex;
    std::vector<std::pair<const void*, std::shared_ptr<CKxNetwork>>> m_keptReplies;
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

    void setContextId(long long id) { m_contextId.store(id, std::memory_order_relaxed); }
    long long getContextID() const { return m_contextId.load(std::memory_order_relaxed); }
    void setTimeoutVal(int value) { m_timeoutVal.store(value, std::memory_order_relaxed); }
    int getTimeoutVal() const { return m_timeoutVal.load(std::memory_order_relaxed); }
    long long getPlatformType() const { return m_platformType.load(std::memory_order_relaxed); }
    void setPlatformType(long long type) { m_platformType.store(type, std::memory_order_relaxed); }
    // The server host that the last attach used (or tried), copied into `buffer` (at most size - 1
    // characters and a terminator; nothing is written for a null buffer or a size of 0).
    void copyServerHost(char* buffer, size_t size) const;
    const char* getFocus() const { return m_focus; }
    // The session's event object, for log lines: threads share it, so an event is raised on one of the
    // raising call's own (see the table above).
    EvEvent* getEvent() const { return m_event.get(); }

    void setLastError(int code, const char* text) { m_lastError.set(code, text); }
    int getLastErrorCode() const { return m_lastError.code(); }
    // The last error's code, and its text copied into `buffer` (at most size - 1 characters and a
    // terminator; nothing is written for a null buffer or a size of 0): the pair one exchange left.
    int copyLastError(char* buffer, size_t size) const { return m_lastError.copy(buffer, size); }

    // XDR exchange and one-way send. A record received here holds the connection it came on until
    // freeResponse() gives it back.
    int GetInfoFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long requestType,
                         unsigned long responseType);
    // The same exchange, for an exchange object that releases what it received: `receivedOn` is the
    // connection the answer came on (or the one in use, for an answer from the cache), which the record
    // goes back through.
    int GetInfoFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long requestType,
                         unsigned long responseType, std::shared_ptr<CKxNetwork>& receivedOn);
    int SendRequestToKXMLM(kxsDatabuf_v2 buffer, unsigned long type);
    int GetResponseFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long responseType);
    void FillRequestHeader(MMSRequestHdr* header);
    int FillFromResponseHeader(MMSResponseHdr* header);
    // How the response header check reads a header before its code: one that is not this library's (its
    // magic, then its version) is refused whatever its code says, and that code is no verdict of the
    // service's.
    enum class HeaderForm { Accepted, WrongMagic, WrongVersion };
    static HeaderForm judgeHeaderForm(const MMSResponseHdr& header);
    // A kept reply goes back through the connection it came on; any other record through the one in use.
    void freeResponse(kxsDatabuf_v2* buffer, unsigned long responseType);
    // An exchange's own release of the record it received on `receivedOn` (none: nothing to give it to).
    void releaseReceived(const std::shared_ptr<CKxNetwork>& receivedOn, unsigned long responseType,
                         kxsDatabuf_v2& record);
    // The same from a destructor, which no exception may leave: one from the transport is logged and
    // dropped, and the record is left as the transport left it.
    void releaseReceivedAtEnd(const std::shared_ptr<CKxNetwork>& receivedOn, unsigned long responseType,
                              kxsDatabuf_v2& record);
    // A record the caller keeps: it holds `receivedOn` until freeResponse() gives it back. When that cannot
    // be noted for want of memory, the record goes back through the connection in use at its release.
    void keepReceived(const void* record, std::shared_ptr<CKxNetwork> receivedOn);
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
    void setMMKXSessionRecvTimeout(int seconds) {
        m_ext->recvTimeoutOverride.store(seconds, std::memory_order_relaxed);
    }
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
    // one in use), and `connection` then holds the new one, unless an attach ended since `seen` (see above)
    // or another thread put a good connection in place meanwhile. A failure leaves `failCode` with the
    // re-creation's text as the last error. True when `connection` is one to use.
    [[nodiscard]] bool reattach(Connection& connection, uint64_t seen, int failCode);
    uint64_t attachesEnded() const { return m_ext->attachesEnded.load(std::memory_order_acquire); }
    // Under attachMutex: the server host of this attach.
    [[nodiscard]] bool setServerHost(const char* host);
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
    std::atomic<long long> m_contextId;
    std::atomic<uint32_t> m_sequence{0};         // one counter for XDR and XML requests
    friend struct MLMMessageInstanceTestAccess;  // tests start the counter near its top
    int32_t m_processId = 0;
    int32_t m_threadId = 0;
    char m_focus[256];
    std::atomic<int32_t> m_timeoutVal{-1};
    std::unique_ptr<EvEvent> m_event;  // log lines only (see the table above)
    mutable std::mutex m_serverHostMutex;
    char m_serverHost[256];
    MLMLastError m_lastError;
    MDLock m_lock;
    std::atomic<long long> m_platformType{0};  // refused by Init until KXMMbase(int) or a successful Init sets it
};

// The receive time-out of tape-catalogue answers: "nMMKXSessRecvTapeCatalogTimeout", at least 28800.
int getTapeCatalogRespTimeOut();
