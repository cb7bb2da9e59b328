#pragma once
// The exchange shapes that every API operation is built from, written once:
//
//   KXMMExchange<Req, Resp>  a request/response exchange. Builds both records zeroed, stamps the request
//                            header, applies the central-server short cut where the operation does,
//                            takes the session lock where asked, exchanges, checks the response header
//                            and releases the received record exactly once (in its destructor, on every
//                            path), unless the operation keeps the record for later.
//   KXMMOneWay<Rec>          a one-way notice (stamped request header) or a media agent's reply (filled
//                            reply head, whose copied error text it frees on every path).
//   KXMMXmlReply             owner of an XML reply message.
//   copyListOut/dupText/...  copies into caller-owned memory, reporting allocation failures the one way.
//
// An operation then reads: fill the request, run, copy out.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/CNMessageBase.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "session/MMHeaders.h"

enum class SessionLock {
    None,         // the exchange runs without the session lock
    Take,         // take the lock around the exchange and release it after
    ReleaseOnly,  // the caller took the lock; release it after the exchange
};

struct ExchangeOptions {
    SessionLock lock = SessionLock::None;
    // The central-server short cut applies: on a central server nothing is exchanged, checked or
    // released and the operation goes on with its zeroed response.
    bool shortCut = false;
    // Under the short cut, the request is still stamped (advancing the sequence number) when set.
    bool stampOnShortCut = true;
    // Under the short cut, the exchange reports failure (-1) instead of success.
    bool failOnShortCut = false;
    // The header of the (zeroed) response is checked even after a failed exchange.
    bool checkAfterFailure = false;
    // Where the response header sits in the response record.
    size_t responseHeaderOffset = 0;
    // Whether the request begins with MMSRequestHdr to be stamped.
    bool stampRequest = true;
};

namespace kxmm_detail {
template <class T>
void zero(T& record) {
    static_assert(std::is_standard_layout_v<T>, "records are plain structures");
    std::memset(static_cast<void*>(&record), 0, sizeof(T));
}
}  // namespace kxmm_detail

template <class Req, class Resp>
class KXMMExchange {
public:
    KXMMExchange(KXMMbase& api, unsigned long requestType, unsigned long responseType, ExchangeOptions options = {},
                 Resp* externalResponse = nullptr)
        : req(m_request),
          resp(externalResponse ? *externalResponse : m_response),
          m_api(api),
          m_session(api.getMLMMsgInstance()),
          m_requestType(requestType),
          m_responseType(responseType),
          m_options(options) {
        kxmm_detail::zero(m_request);
        kxmm_detail::zero(resp);
        m_shortCut = options.shortCut && api.isCentralServer();
        if (options.stampRequest && m_session != nullptr && (!m_shortCut || options.stampOnShortCut)) {
            static_assert(sizeof(Req) >= sizeof(MMSRequestHdr));
            m_session->FillRequestHeader(reinterpret_cast<MMSRequestHdr*>(&m_request));
        }
    }

    ~KXMMExchange() { release(); }
    KXMMExchange(const KXMMExchange&) = delete;
    KXMMExchange& operator=(const KXMMExchange&) = delete;

    // Sends the request and receives the response (or takes the short cut). 0 or -1.
    int exchange() {
        if (m_shortCut) {
            // A lock the caller took for this exchange is released on this path as well.
            if (m_options.lock == SessionLock::ReleaseOnly && m_session != nullptr) {
                m_session->unLockSession();
            }
            return m_options.failOnShortCut ? -1 : 0;
        }
        if (m_session == nullptr) {
            return -1;
        }
        kxsDatabuf_v2 requestBuffer;
        requestBuffer.setExternalBuffer(reinterpret_cast<char*>(&m_request), sizeof(Req));
        m_responseBuffer.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(Resp));
        if (m_options.lock == SessionLock::Take) {
            m_session->lockSession();
        }
        m_result = m_session->GetInfoFromKXMLM(requestBuffer, m_responseBuffer, m_requestType, m_responseType);
        if (m_options.lock != SessionLock::None) {
            m_session->unLockSession();
        }
        m_exchanged = true;
        if constexpr (sizeof(Resp) >= sizeof(MMSResponseHdr)) {
            if (m_result != 0 && m_options.checkAfterFailure) {
                checkHeader();
            }
        }
        return m_result;
    }

    // Checks the response header and takes over the service's error. 0 or -1. Under the short cut
    // nothing is checked and the last error stays as it was.
    int checkHeader() {
        if (m_shortCut) {
            return 0;
        }
        if (m_session == nullptr) {
            return -1;
        }
        static_assert(sizeof(Resp) >= sizeof(MMSResponseHdr));
        return m_session->FillFromResponseHeader(
            reinterpret_cast<MMSResponseHdr*>(reinterpret_cast<char*>(&resp) + m_options.responseHeaderOffset));
    }

    // The standard exchange: exchange, then check the header. 0 or -1.
    int run() {
        if (exchange() != 0) {
            return -1;
        }
        return checkHeader();
    }

    // Releases the received record now (once; later calls and the destructor do nothing).
    void release() {
        if (!m_exchanged || m_released || m_kept || m_session == nullptr) {
            return;
        }
        m_released = true;
        if (m_result == 0) {
            // A record was received (or filled from the cache): return its contents to the transport.
            if (CKxNetwork* network = m_session->getSessionPtr()) {
                network->FreeReceivedMessage(m_responseType, m_responseBuffer);
            }
        } else {
            m_session->freeResponse(&m_responseBuffer, m_responseType);
        }
    }

    // The caller keeps the received record and releases it itself later.
    void keep() { m_kept = true; }

    bool shortCutTaken() const { return m_shortCut; }
    bool exchanged() const { return m_exchanged; }
    MLMMessageInstance* session() const { return m_session; }

    Req& req;
    Resp& resp;

private:
    Req m_request;
    Resp m_response;
    KXMMbase& m_api;
    MLMMessageInstance* m_session;
    unsigned long m_requestType;
    unsigned long m_responseType;
    ExchangeOptions m_options;
    kxsDatabuf_v2 m_responseBuffer;
    bool m_shortCut = false;
    bool m_exchanged = false;
    bool m_released = false;
    bool m_kept = false;
    int m_result = -1;
};

// A one-way record: a notice that begins with a request header, or a media agent's reply that begins
// with MMKXMACommonResp. The error text copied into a reply head is freed on every path.
template <class Rec>
class KXMMOneWay {
public:
    KXMMOneWay(KXMMbase& api, unsigned long type, SessionLock lock = SessionLock::Take)
        : rec(m_record), m_api(api), m_type(type), m_lock(lock) {
        kxmm_detail::zero(m_record);
    }
    ~KXMMOneWay() {
        if constexpr (sizeof(Rec) >= sizeof(MMKXMACommonResp)) {
            if (m_replyHead) {
                MMKXMACommonResp* head = reinterpret_cast<MMKXMACommonResp*>(&m_record);
                delete[] head->errorText;
                head->errorText = nullptr;
            }
        }
    }
    KXMMOneWay(const KXMMOneWay&) = delete;
    KXMMOneWay& operator=(const KXMMOneWay&) = delete;

    // Stamps the notice's request header.
    void stamp() {
        static_assert(sizeof(Rec) >= sizeof(MMSRequestHdr));
        if (MLMMessageInstance* s = m_api.getMLMMsgInstance()) {
            s->FillRequestHeader(reinterpret_cast<MMSRequestHdr*>(&m_record));
        }
    }

    // Fills the reply head (see KXMMbase::FillFromKXMAResponseHeader). 0 or -1.
    int fillReplyHead(const char* tag, bool success, char* message, int errorCode) {
        static_assert(sizeof(Rec) >= sizeof(MMKXMACommonResp));
        m_replyHead = true;
        return m_api.FillFromKXMAResponseHeader(*reinterpret_cast<MMKXMACommonResp*>(&m_record), tag, success,
                                                message, errorCode);
    }

    // Sends the record. 0 or -1.
    int send() {
        MLMMessageInstance* s = m_api.getMLMMsgInstance();
        if (s == nullptr) {
            return -1;
        }
        kxsDatabuf_v2 buffer;
        buffer.setExternalBuffer(reinterpret_cast<char*>(&m_record), sizeof(Rec));
        if (m_lock == SessionLock::Take) {
            s->lockSession();
        }
        int result = s->SendRequestToKXMLM(buffer, m_type);
        if (m_lock != SessionLock::None) {
            s->unLockSession();
        }
        return result;
    }

    Rec& rec;

private:
    Rec m_record;
    KXMMbase& m_api;
    unsigned long m_type;
    SessionLock m_lock;
    bool m_replyHead = false;
};

// Owner of an XML reply: a reply message has no virtual destructor and is deleted as CNMessageBase.
class KXMMXmlReply {
public:
    KXMMXmlReply() = default;
    ~KXMMXmlReply() { delete msg; }
    KXMMXmlReply(const KXMMXmlReply&) = delete;
    KXMMXmlReply& operator=(const KXMMXmlReply&) = delete;
    CNMessageBase* msg = nullptr;
};

// Sends an XML request and receives the reply with the expected tag. 0 or -1.
int xmlExchange(KXMMbase& api, CNMessageBase& request, KXMMXmlReply& reply, unsigned long expectedTag,
                SessionLock lock = SessionLock::None);
// Sends an XML message without awaiting a reply. 0 or -1.
int xmlSend(KXMMbase& api, CNMessageBase& message, SessionLock lock = SessionLock::Take);

// Copies a text into a fixed field, bounded by the field and terminated; a null text becomes empty.
template <size_t N, class P>
    requires(std::is_same_v<P, const char*> || std::is_same_v<P, char*>)
void copyField(char (&field)[N], P text) {
    size_t n = text ? strnlen(text, N - 1) : 0;
    if (n) {
        std::memcpy(field, text, n);
    }
    field[n] = '\0';
}

template <size_t N>
void copyField(char (&field)[N], std::nullptr_t) {
    field[0] = '\0';
}

// Copies a fixed field (of the service's record, or a literal) into a fixed field, reading no further
// than the source field.
template <size_t N, size_t M>
void copyField(char (&field)[N], const char (&source)[M]) {
    size_t n = strnlen(source, M < N - 1 ? M : N - 1);
    std::memcpy(field, source, n);
    field[n] = '\0';
}

// A heap copy of a text (array new), or null for a null text. An allocation failure reports out of
// memory on the object and sets `failed`.
char* dupText(KXMMbase& api, const char* text, bool& failed);

// Copies `count` entries into a new caller-owned array (array new); an empty list gives null. False
// after an allocation failure (reported on the object: event 0x20000001 and, when asked, error 105).
template <class Dst, class Src, class Copy>
bool copyListOut(KXMMbase& api, const Src* source, uint32_t count, Dst*& out, Copy copyEntry, bool setError = true) {
    out = nullptr;
    if (count == 0 || source == nullptr) {
        return true;
    }
    Dst* list = new (std::nothrow) Dst[count]();
    if (list == nullptr) {
        api.reportNoMemory(setError);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        copyEntry(list[i], source[i]);
    }
    out = list;
    return true;
}

template <class T>
bool copyListOut(KXMMbase& api, const T* source, uint32_t count, T*& out, bool setError = true) {
    return copyListOut(api, source, count, out, [](T& d, const T& s) { d = s; }, setError);
}
