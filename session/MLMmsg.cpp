/*
 * Exchanges requests and answers with the service, as XDR records or XML messages, over the
 * connection that m_ext->connection keeps. Init attaches; a combined exchange takes one hold for
 * its send and starts its receive on that same hold, so a re-creation by another thread does not
 * split the pair. Sends and receives run through retryOnce, which for two transport codes
 * re-creates the connection and tries once more. A failed send or receive returns -1 and leaves
 * its code and text in the last error, which the session's threads share. An XDR answer may come
 * from the response cache instead, and a received XDR record has to be given back afterwards,
 * through freeResponse or releaseReceived.
 */
#include "session/MLMmsg.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/KXPI.h"
#include "platform/KXPlatformInfo.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"

namespace {

constexpr const char* kEventManagerKey = "~EventManager/";
constexpr const char* kRecvTimeoutValue = "nMMKXSessRecvTimeout";
constexpr const char* kRecvNoRetryValue = "nMMKXSessRecvNoRetry";
constexpr const char* kTapeCatalogTimeoutValue = "nMMKXSessRecvTapeCatalogTimeout";
// Both defaults are in seconds, as the transport's time-outs are: 7200 is two hours and 28800 is
// eight.
constexpr int kDefaultRecvTimeout = 7200;
constexpr int kMinTapeCatalogTimeout = 28800;

constexpr const char* kSend = "MLMMessageInstance::SendRequestToKXMLM";
constexpr const char* kSendXml = "MLMMessageInstance::SendXMLRequestToKXMLM";
constexpr const char* kReceiveXml = "MLMMessageInstance::GetXMLResponseFromKXMLM";

// The value is read afresh at each call, so a changed setting applies without a new session.
// `present` lets a caller tell a stored value that equals the fallback from one that is not there.
int readRegInt(const char* valueName, int fallback, bool* present = nullptr) {
    KXPlatformInfo info;
    int value = 0;
    bool found = info.getRegInt(kEventManagerKey, valueName, &value);
    if (present) {
        *present = found;
    }
    return found ? value : fallback;
}

// Raised on an event object of the call's own, as raiseNoMemory() is and for the same reason.
void raiseNoResponse(const char* serverHost) {
    EvEvent event;
    event << serverHost;
    event.MajorEvent(MM_EVENT_NO_RESPONSE, 0, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Construction and attach

MLMMessageInstance::MLMMessageInstance() : m_contextId(0) { commonInit(); }

MLMMessageInstance::MLMMessageInstance(long long contextId) : m_contextId(contextId) { commonInit(); }

// Shared by both constructors. It attaches nothing: the session has no connection until Init, or
// until an exchange that finds none attaches by itself.
void MLMMessageInstance::commonInit() {
    m_sequence.store(0, std::memory_order_relaxed);
    m_processId = static_cast<int32_t>(getpid());
    // Keeps the low 32 bits of the constructing thread's handle, whichever thread sends later. A
    // handle of 0x7f12a4b3c700 becomes 0xa4b3c700, which is negative as an int32_t, so the number
    // serves as a label and not as a handle to call pthread functions with.
    m_threadId = static_cast<int32_t>(static_cast<uint64_t>(pthread_self()) & 0xffffffffu);
    kxmm_detail::copyBounded(m_focus, sizeof(m_focus), KXPI_Focus::getFocus());
    m_timeoutVal.store(-1, std::memory_order_relaxed);
    m_event = std::make_unique<EvEvent>();
    m_lastError.set(0, "");
    // Built on the event object, which therefore has to exist first.
    m_ext = std::make_unique<MLMMessageInstanceExtensions>(*m_event);
}

int MLMMessageInstance::Init() {
    KXPI_Base base;
    using namespace KXMMPlatform;
    // The media agent test comes first, so a machine that answers yes to both tests attaches as a
    // media agent. Client is what remains when neither holds.
    return Init(base.isPlatformTypeMA() ? MediaAgent : (base.isPlatformTypeHX() ? CentralServer : Client), nullptr);
}

int MLMMessageInstance::Init(int platformType) { return Init(platformType, nullptr); }

// Attaches anew even when a connection is in place. A result of 0 does not prove there is a
// connection: a cloud laptop's attach is deferred and answers 0 too.
int MLMMessageInstance::Init(int platformType, const char* host) { return m_ext->connection.init(platformType, host); }

// Replaces the connection even when it is good: the hold and the count are read just before, so
// recreate() finds nothing newer and takes the connection out. If another thread's attach ends in
// between, that attach's result may be used instead of a second one.
int MLMMessageInstance::reconnect() {
    ConnectionHold connection = m_ext->connection.inPlace();
    return recreate(connection, m_ext->connection.attachesEnded(), MM_ERR_RECEIVE) ? 0 : -1;
}

// Adds the log line and the last error to the connection's own recreate(). `failCode` tells
// whether a send or a receive needed the connection; the text is the same for both. On success the
// last error is left as it was.
bool MLMMessageInstance::recreate(ConnectionHold& connection, uint64_t seen, int failCode) {
    if (m_ext->connection.recreate(connection, seen)) {
        return true;
    }
    m_event->Error(kReceive, "MLMMessageInstance::GetResponseFromKXMLM - failed to allocate new kxsession object.");
    setLastError(failCode, MM_ERR_RECONNECT_TEXT);  // one write: no other exchange comes between
    return false;
}

void MLMLastError::set(int code, const char* text) {
    // Code 0 with a null or empty text is a clear. Code 0 with a text is not: it takes the lock
    // and is stored like an error.
    const bool clearing = code == 0 && (text == nullptr || *text == '\0');
    // Every exchange clears the error first: one that is clear already is left alone, without the lock
    // (as if this clear came just before another thread's write).
    if (clearing && m_clear.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    m_code = code;
    kxmm_detail::copyBounded(m_text, sizeof(m_text), text);
    // Written last and still under the mutex, so the flag agrees with the code and text whenever
    // the mutex is free. Moved outside the lock, it could call another thread's fresh error clear,
    // and the next clear would then be skipped.
    m_clear.store(clearing, std::memory_order_release);
}

int MLMLastError::code() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_code;
}

// Text and code are read under one lock, so they belong to the same write. Calling code() and then
// this could pair one failure's code with another's text. A null buffer or a size of 0 gives the
// code alone.
int MLMLastError::copy(char* buffer, size_t size) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (buffer != nullptr && size > 0) {
        kxmm_detail::copyBounded(buffer, size, m_text);
    }
    return m_code;
}

// ---------------------------------------------------------------------------------------------------
// Headers

void MLMMessageInstance::FillRequestHeader(MMSRequestHdr* header) {
    // Leaves before a sequence number is taken, so a null header spends none.
    if (header == nullptr) {
        return;
    }
    header->magic = MMS2MAGIC;
    header->focus = m_focus;
    header->processId = m_processId;
    header->threadId = m_threadId;
    // Copies exactly the field's width, with no terminator added; judgeHeaderForm compares the
    // same width. A changed MMS2VERSION must still be at least that long, or both would read past
    // its end.
    std::memcpy(header->version, MMS2VERSION, sizeof(header->version));
    header->sequenceNumber = takeSequenceNumber();
    header->timeout = getTimeoutVal();
}

// The magic number is judged first, so a header wrong in both is reported as WrongMagic and its
// version is not looked at.
MLMMessageInstance::HeaderForm MLMMessageInstance::judgeHeaderForm(const MMSResponseHdr& header) {
    if (header.magic != MMS2MAGIC) {
        return HeaderForm::WrongMagic;
    }
    if (std::memcmp(header.version, MMS2VERSION, sizeof(header.version)) != 0) {
        return HeaderForm::WrongVersion;
    }
    return HeaderForm::Accepted;
}

// A null or refused header returns -1 and leaves the last error alone, since its fields cannot be
// relied on. An accepted one passes the service's code and text into the last error, so a code of
// 0 with an empty text clears an older error.
int MLMMessageInstance::FillFromResponseHeader(MMSResponseHdr* header) {
    if (header == nullptr) {
        return -1;
    }
    switch (judgeHeaderForm(*header)) {
        case HeaderForm::WrongMagic:
            m_event->debug("Incorrect magic number in the message received. MMS2MAGIC = [%x]", header->magic);
            return -1;
        case HeaderForm::WrongVersion:
            m_event->debug("Version mismatch between KXMLM and KXMM");
            return -1;
        case HeaderForm::Accepted:
            break;
    }
    setLastError(header->errorCode, header->errorText);
    return header->errorCode == 0 ? 0 : -1;
}

namespace {
// Hands a received record back to the transport and nulls its pointers with the rest of it, so that
// nothing is left in it to release again.
void giveBackReceived(CKxNetwork& network, unsigned long type, kxsDatabuf_v2& record) {
    // The release must come before the zeroing: it needs the record's pointers to find what
    // decoding allocated.
    network.FreeReceivedMessage(type, record);
    if (char* bytes = record.getDataBuffer()) {
        std::memset(bytes, 0, record.getValidLen());
    }
}
}  // namespace

// For records a caller has kept. The record is zeroed after its release, so a second call with the
// same buffer finds only zeros and does nothing.
void MLMMessageInstance::freeResponse(kxsDatabuf_v2* buffer, unsigned long responseType) {
    if (buffer == nullptr) {
        return;
    }
    // A kept record may outlive the connection it came on: it goes back through whichever object is in
    // place (a release frees what decoding allocated), or while none is, through the last one made.
    const ReleaseHold through = m_ext->connection.forRelease();
    CKxNetwork* network = networkOf(through);
    if (network == nullptr) {
        return;
    }
    // What the record holds decides, never the last error (a later operation's failure says nothing
    // about this record): one that a failed exchange zeroed, or that was released already, holds
    // nothing to give back.
    const char* bytes = buffer->getDataBuffer();
    // A valid length of 0 counts as all zeros too, because all_of is true for an empty range.
    if (bytes == nullptr || std::all_of(bytes, bytes + buffer->getValidLen(), [](char c) { return c == 0; })) {
        return;
    }
    giveBackReceived(*network, responseType, *buffer);
}

// Unlike freeResponse, this goes through the hold the exchange filled in, neither checks nor
// zeroes the record, and so must be called once per received record. An empty hold releases
// nothing.
void MLMMessageInstance::releaseReceived(const ReleaseHold& receivedOn, unsigned long responseType,
                                         kxsDatabuf_v2& record) {
    if (CKxNetwork* network = networkOf(receivedOn)) {
        network->FreeReceivedMessage(responseType, record);
    }
}

// Returns 1 when the failure is worth a new connection and a second attempt. With the setting
// absent or 0, codes 130 and 131 give 1 and a code such as 132 gives 0; with the setting at 1 or
// more, every code gives 0. The setting is read at each failure.
int MLMMessageInstance::recreateKXSessionForThisError(unsigned long transportCode) {
    int noRetry = readRegInt(kRecvNoRetryValue, 0);
    if (noRetry >= 1) {
        m_event->DebugLvl("MLMMessageInstance::recreateKXSessionForThisError", 1,
                          "KXSession Reconnect has been disabled[%d] in reg key[%s]", noRetry, kRecvNoRetryValue);
        return 0;
    }
    return transportCode == 130 || transportCode == 131 ? 1 : 0;
}

void MLMMessageInstance::lockSession() { m_lock.set(UINT_MAX); }
void MLMMessageInstance::unLockSession() { m_lock.unset(); }

// ---------------------------------------------------------------------------------------------------
// XDR exchange

int MLMMessageInstance::GetInfoFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long requestType,
                                         unsigned long responseType) {
    ReleaseHold receivedOn;  // the caller gives the record back through freeResponse()
    return GetInfoFromKXMLM(request, response, requestType, responseType, receivedOn);
}

// Answers from the cache where the type is a cached one, otherwise sends the request and receives
// the answer. On return `receivedOn` says what the record goes back through, so the caller must
// keep it until the release.
int MLMMessageInstance::GetInfoFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response, unsigned long requestType,
                                         unsigned long responseType, ReleaseHold& receivedOn) {
    const unsigned int cacheType = static_cast<unsigned int>(responseType);
    {
        // The lock covers the lookup alone. Held across the exchange below, it would make other
        // threads' lookups wait for as long as the service takes to answer.
        std::lock_guard<std::mutex> guard(m_ext->cacheMutex);
        if (m_ext->cache.shouldCacheMessageType(cacheType)) {
            bool found = false;
            if (!m_ext->cache.retrieveXdrFromCache(cacheType, &response, found)) {
                m_event->debug("[MSGCACHE]: Caching API failed.");
                return -1;
            }
            if (found) {
                receivedOn = m_ext->connection.forRelease();  // as a kept record goes back
                return 0;
            }
            // A miss goes on to the service for these two types only. Any other cached type fails
            // on a miss, so the cache has to hold its answer before it is asked for.
            if (responseType != MM_SIDB_STORE_INFO_RESP && responseType != MM_SIDB_SUBSTORE_LIST_RESP) {
                m_event->debug("[MSGCACHE]: MLM Message not found in the cache . Failing");
                return -1;
            }
            m_event->debug("[MSGCACHE]: MM Message not found in the cache . Calling MM Client API");
        }
    }
    // The answer is received on the connection the request went out on, and released through it.
    ConnectionHold& connection = receivedOn.emplace<ConnectionHold>();
    int result = sendXdr(connection, request, requestType);
    if (result != 0) {
        return result;
    }
    return receiveXdr(connection, request, response, responseType);
}

namespace {
// The transport's error code of the calling thread's failed call, whole (the result's code is 32 bits
// wide). Its text is fetched and dropped: the log line has the result's own.
unsigned long failureCode(CKxNetwork& connection) {
    unsigned long code = 0;
    std::string text;
    connection.GetLastErrorGenericText(&code, text, 0);
    return code;
}
}  // namespace

// Runs `attempt` at most twice. A failure with code 130 leads to recreate() and a second run on
// the connection it hands back; a failure with a code that earns no retry ends after the first
// run. `connection` must not be empty on entry, since it is dereferenced at once. Because
// `attempt` may run twice, it has to reset whatever its earlier run wrote.
template <class Attempt, class FirstFailure, class SecondFailure>
int MLMMessageInstance::retryOnce(ConnectionHold& connection, const char* function, int failCode, const char* failText,
                                  Attempt attempt, FirstFailure firstFailure, SecondFailure secondFailure) {
    CQiError result = attempt(*connection);
    if (!result.IsError()) {
        return 0;
    }
    const uint64_t seen = m_ext->connection.attachesEnded();  // an attach ending from now on answers this failure
    const unsigned long code = failureCode(*connection);
    firstFailure(result);
    if (!recreateKXSessionForThisError(code)) {
        setLastError(failCode, failText);
        return -1;
    }
    m_event->Debug(function, "recreating kxsession object for error [%lu]", code);
    if (!recreate(connection, seen, failCode)) {
        // The last error is already set by recreate(), with its own text, so failText is not
        // written over it.
        return -1;
    }
    result = attempt(*connection);
    if (!result.IsError()) {
        return 0;
    }
    secondFailure(result, code);
    (void)failureCode(*connection);  // the second failure's code decides nothing
    setLastError(failCode, failText);
    return -1;
}

// Replaces a missing or bad connection before the first attempt, whatever the no-retry setting
// says, as that setting is read only after a failed attempt. One send can thus re-create twice:
// here, and again inside retryOnce.
template <class Send, class FirstFailure, class SecondFailure>
int MLMMessageInstance::sendWithRetry(ConnectionHold& connection, const char* function, Send send,
                                      FirstFailure firstFailure, SecondFailure secondFailure) {
    // Cleared first, so that after a send that succeeds the caller does not read an older
    // operation's failure.
    setLastError(0, "");
    connection = m_ext->connection.inPlace();
    if (connection == nullptr || !connection->IsConnectionGood()) {
        if (!recreate(connection, m_ext->connection.attachesEnded(), MM_ERR_SEND)) {
            return -1;
        }
    }
    return retryOnce(connection, function, MM_ERR_SEND, MM_ERR_SEND_TEXT, send, firstFailure,
                     [&](const CQiError& r, unsigned long) { secondFailure(r); });
}

// The hold ends with this call. A later GetResponseFromKXMLM takes whichever connection is in
// place by then, so a request and its answer stay on one connection for certain only through
// GetInfoFromKXMLM.
int MLMMessageInstance::SendRequestToKXMLM(kxsDatabuf_v2 buffer, unsigned long type) {
    ConnectionHold connection;
    return sendXdr(connection, buffer, type);
}

int MLMMessageInstance::sendXdr(ConnectionHold& connection, kxsDatabuf_v2& buffer, unsigned long type) {
    bool flag = false;
    return sendWithRetry(
        connection, kSend,
        [&](CKxNetwork& net) { return net.SendXDRMessage(type, buffer, 0, MLMConnection::kServiceTimeout, flag); },
        [&](const CQiError& r) {
            m_event->Error(kSend, "SendXDRMessage failed. Error:[%s]. Recreating the session.", r.AsString().c_str());
        },
        [&](const CQiError& r) { m_event->Error(kSend, "SendXDRMessage failed. Error:[%s]. ", r.AsString().c_str()); });
}

void MLMMessageInstance::releaseUnwantedReply(CKxNetwork& network, unsigned long receivedType,
                                              kxsDatabuf_v2& response) {
    // The record is not zeroed here: the exchange reads the code its header carried (the service may
    // say there why it gave up on the request) and then zeroes the whole record itself.
    if (receivedType != 0) {
        network.FreeReceivedMessage(receivedType, response);
    }
}

int MLMMessageInstance::GetResponseFromKXMLM(kxsDatabuf_v2 request, kxsDatabuf_v2 response,
                                             unsigned long responseType) {
    ConnectionHold connection = m_ext->connection.inPlace();
    return receiveXdr(connection, request, response, responseType);
}

// Receives one record and accepts it only after four checks in order: no time-out, the right
// subsystem, not a failed-request reply, and the expected type. A record refused by one of the
// last three is released here; an accepted one is left for the caller to give back. `request` is
// used only to choose the time-out.
int MLMMessageInstance::receiveXdr(ConnectionHold& connection, kxsDatabuf_v2& request, kxsDatabuf_v2& response,
                                   unsigned long responseType) {
    // Chosen once, so both attempts wait by the same limit; a receive that is retried can take up
    // to twice that, plus the new attach.
    const int timeout = chooseReceiveTimeout(request, responseType);
    setLastError(0, "");
    unsigned long receivedType = 0;
    kxsHostProtocolHeader header;

    if (connection == nullptr) {
        // A cloud laptop's Init defers the attach and leaves no connection to receive on.
        if (!m_ext->connection.attachBeforeReceive(connection)) {
            m_event->Error(kReceive, "MLMMessageInstance::GetResponseFromKXMLM - MLMMessageInstance::Init failed");
            setLastError(MM_ERR_SEND, MM_ERR_INIT_BEFORE_RECEIVE_TEXT);
            return -1;
        }
    }

    bool timedOut = false;
    const auto logFailure = [&](const CQiError& r) {
        m_event->DebugLvl(kReceive, 1, "receiveMessage error[%s]", r.AsString().c_str());
    };
    if (retryOnce(
            connection, kReceive, MM_ERR_RECEIVE, MM_ERR_RECEIVE_TEXT,
            [&](CKxNetwork& network) {
                // Cleared at each run, so the checks below never judge the second attempt by a
                // type, header or time-out flag left from the first.
                receivedType = 0;
                header = kxsHostProtocolHeader();
                timedOut = false;
                return network.ReceiveXDRMessage(&receivedType, response, &header, 0, timeout, timedOut);
            },
            logFailure, [&](const CQiError& r, unsigned long) { logFailure(r); }) != 0) {
        return -1;
    }

    // A time-out arrives as a flag on a call that did not fail, so retryOnce sees success: it
    // causes neither a new connection nor a second wait.
    if (timedOut) {
        char serverHost[MLMConnection::kServerHostSize];
        // Works on a copy, because another thread's attach may rewrite the session's host name.
        // The log line and the event then name the same host.
        copyServerHost(serverHost, sizeof(serverHost));
        m_event->DebugLvl(kReceive, 0,
                          "Timed-out while receiving message from Tivane Zivuv & Ivovodi Zarovid service. "
                          "Timeout[%d] HX[%s]",
                          timeout, serverHost);
        raiseNoResponse(serverHost);
        setLastError(MM_ERR_TIMEOUT, MM_ERR_TIMEOUT_TEXT);
        return -1;
    }
    // Tested before the type, so a record from another subsystem is refused even when its type
    // number happens to match.
    if (header.subsystemId() != MM_SUBSYSTEM_ID) {
        m_event->Debug(kReceive, "Subsystem ID expected %lu, received %lu. Expected Message %lu, received %lu",
                       MM_SUBSYSTEM_ID, static_cast<unsigned long>(header.subsystemId()), responseType, receivedType);
        setLastError(MM_ERR_WRONG_REPLY, MM_ERR_WRONG_SUBSYSTEM_TEXT);
        releaseUnwantedReply(*connection, receivedType, response);
        return -1;
    }
    // Tested before the expected type, which gives this reply its own error text instead of the
    // wrong-message one.
    if (receivedType == MM_FAILED_REQUEST_RESP) {
        m_event->Debug(kReceive, "Recevied failed request [%lu]", receivedType);
        setLastError(MM_ERR_WRONG_REPLY, MM_ERR_FAILED_REQUEST_TEXT);
        // The reply is not the answer asked for: it goes back here, and the record then holds nothing.
        releaseUnwantedReply(*connection, receivedType, response);
        return -1;
    }
    if (receivedType == responseType) {
        return 0;
    }
    m_event->Debug(kReceive, "Incorrect message type received, expected %lu received %lu", responseType, receivedType);
    setLastError(MM_ERR_WRONG_REPLY, MM_ERR_WRONG_MESSAGE_TEXT);
    releaseUnwantedReply(*connection, receivedType, response);
    return -1;
}

// ---------------------------------------------------------------------------------------------------
// Receive time-outs

int MLMMessageInstance::getMMKXSessionRecvTimeout() const {
    const int32_t override = m_ext->recvTimeoutOverride.load(std::memory_order_relaxed);
    if (override != -1) {
        return override;
    }
    return readRegInt(kRecvTimeoutValue, kDefaultRecvTimeout);
}

// The setting can lengthen this time-out but not shorten it: a stored 3600 gives 28800, a stored
// 36000 stays 36000, and no value gives 28800.
int getTapeCatalogRespTimeOut() {
    int value = readRegInt(kTapeCatalogTimeoutValue, kMinTapeCatalogTimeout);
    return value < kMinTapeCatalogTimeout ? kMinTapeCatalogTimeout : value;
}

// chooseReceiveTimeout, the one rule that reads subsystem records, is in KXMMReceiveTimeout.cpp.

// ---------------------------------------------------------------------------------------------------
// XML exchange

// The sequence number is taken once the header holds every other field (the sequence's own with a
// placeholder, which the number then overwrites in place): a header that cannot be stored spends none.
bool MLMMessageInstance::stampXmlHeader(CNMessageBase& h) {
    using namespace VazerUvadavi;
    try {
        writeInt64(h, XMLHDR_MAGIC, static_cast<long long>(MMS2MAGIC));
        writeText(h, XMLHDR_FOCUS, std::string(m_focus));
        writeInt64(h, XMLHDR_PROCESS_ID, m_processId);
        writeInt64(h, XMLHDR_THREAD_ID, m_threadId);
        writeText(h, XMLHDR_VERSION, std::string(MMS2VERSION));
        writeInt64(h, XMLHDR_SEQUENCE, 0);
        writeInt64(h, XMLHDR_TIMEOUT, getTimeoutVal());
        writeInt64(h, XMLHDR_SEQUENCE, takeSequenceNumber());
    } catch (const std::bad_alloc&) {  // from the message's setters
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

// Returns nothing, so the last error and the event are the only signs that the header was left
// incomplete. The caller has to look there before it sends.
void MLMMessageInstance::FillRequestHeader(VazerUvadavi::MMXMLRequestHdr& header) {
    if (!stampXmlHeader(header)) {
        raiseNoMemory();
        setLastError(MM_ERR_NO_MEMORY, MM_ERR_NO_MEMORY_TEXT);
    }
}

// Gets the header object out of the request and stamps it in place. False covers a missing header
// as well as memory running out; no event is raised and no last error is set here, so reporting is
// left to the caller.
bool MLMMessageInstance::FillXMLRequestHeaderOf(CNMessageBase& request, unsigned long requestTag) {
    using namespace VazerUvadavi;
    CNMessageBase* header = nullptr;
    try {
        header = request.getObjectAccessor(true, true, XML_REQUEST_HDR_INDEX, XML_REQUEST_HDR_FIELD_TAG, requestTag,
                                           XML_REQUEST_HDR_FIELD_ID, 10, 0x29);
    } catch (const std::bad_alloc&) {  // the header could not be created
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return header != nullptr && stampXmlHeader(*header);
}

int MLMMessageInstance::SendXMLRequestToKXMLM(CNMessageBase& request) {
    ConnectionHold connection;
    return sendXml(connection, request);
}

int MLMMessageInstance::sendXml(ConnectionHold& connection, CNMessageBase& request) {
    bool flag = false;
    return sendWithRetry(
        connection, kSendXml,
        [&](CKxNetwork& network) { return network.SendXMLMessage(request, 0, MLMConnection::kServiceTimeout, flag); },
        [&](const CQiError& r) { m_event->Debug(kSendXml, "SendXMLMessage failed. Error [%s]", r.AsString().c_str()); },
        [](const CQiError&) {});
}

int MLMMessageInstance::GetXMLResponseFromKXMLM(CNMessageBase*& reply, unsigned long expectedTag) {
    ConnectionHold connection = m_ext->connection.inPlace();
    return receiveXml(connection, reply, expectedTag);
}

int MLMMessageInstance::receiveXml(ConnectionHold& connection, CNMessageBase*& reply, unsigned long expectedTag) {
    setLastError(0, "");
    if (connection == nullptr) {
        // The hold is empty here, so recreate() first looks for a good connection another thread
        // has put in place, and attaches only when there is none or an attach has not already
        // answered.
        if (!recreate(connection, m_ext->connection.attachesEnded(), MM_ERR_RECEIVE)) {
            m_event->Error(kReceiveXml,
                           "MLMMessageInstance::GetXMLResponseFromKXMLM - MLMMessageInstance::Init failed");
            // Overwrites the error recreate() has just stored, so that a missing connection reads
            // the same here as in receiveXdr.
            setLastError(MM_ERR_SEND, MM_ERR_INIT_BEFORE_RECEIVE_TEXT);
            return -1;
        }
    }
    unsigned long receivedType = 0;
    bool timedOut = false;
    int timeout = 0;
    if (retryOnce(
            connection, kReceiveXml, MM_ERR_RECEIVE, MM_ERR_RECEIVE_TEXT,
            [&](CKxNetwork& network) {
                timedOut = false;
                // Read inside the attempt, so a setting or override changed meanwhile applies to
                // the second run. The variable lives outside because the time-out log line below
                // reports the value last used.
                timeout = getMMKXSessionRecvTimeout();
                return network.ReceiveXMLMessage(&receivedType, reply, nullptr, 0, timeout, timedOut);
            },
            [&](const CQiError& r) {
                m_event->DebugLvl(kReceiveXml, 1, "receiveObject error [%s]", r.AsString().c_str());
            },
            [&](const CQiError& r, unsigned long code) {
                m_event->Error(kReceiveXml, "KXSession ReceiveXMLMessage Err[%ld:%s]", static_cast<long>(code),
                               r.AsString().c_str());
            }) != 0) {
        return -1;
    }
    if (timedOut) {
        char serverHost[MLMConnection::kServerHostSize];
        copyServerHost(serverHost, sizeof(serverHost));
        m_event->DebugLvl(kReceiveXml, 0,
                          "Timed-out while receiving xml message from Tivane Zivuv & Ivovodi Zarovid service. "
                          "Timeout[%d] HX[%s]",
                          timeout, serverHost);
        raiseNoResponse(serverHost);
        setLastError(MM_ERR_TIMEOUT, MM_ERR_XML_TIMEOUT_TEXT);
        return -1;
    }
    // A null reply is refused even when the expected tag is 0, because the test below asks for the
    // pointer as well as the tag.
    unsigned long tag = reply ? reply->getTagID() : 0;
    if (reply != nullptr && tag == expectedTag) {
        return 0;
    }
    m_event->Debug(kReceiveXml, "Incorrect message type received, expected %lu received %lu", expectedTag, tag);
    setLastError(MM_ERR_WRONG_REPLY, MM_ERR_WRONG_MESSAGE_TEXT);
    // A refused reply is deleted here and the caller's pointer nulled, so the caller has nothing
    // to free after this failure. An accepted reply stays with the caller. Deleting a null reply
    // does nothing.
    delete reply;
    reply = nullptr;
    return -1;
}

// One hold serves both halves, so the reply is awaited on the connection the request went out on,
// including one a retried send has just made. The hold ends on return, while the reply stays with
// the caller.
int MLMMessageInstance::GetXMLInfoFromKXMLM(CNMessageBase& request, CNMessageBase*& reply, unsigned long expectedTag) {
    ConnectionHold connection;
    int result = sendXml(connection, request);
    if (result != 0) {
        return result;
    }
    return receiveXml(connection, reply, expectedTag);
}

// ---------------------------------------------------------------------------------------------------
// Response cache

int MLMMessageInstance::initMsgCacheParams(long long value, int flags) {
    // The same mutex guards the lookup in GetInfoFromKXMLM, so the parameters cannot change in the
    // middle of one.
    std::lock_guard<std::mutex> guard(m_ext->cacheMutex);
    return m_ext->cache.initMsgCacheParams(value, flags);
}

void MLMMessageInstance::skipMsgCache() {
    std::lock_guard<std::mutex> guard(m_ext->cacheMutex);
    m_ext->cache.skipMsgCache();
}
