#pragma once
// Base of every API class: the session through which its exchanges run (owned or borrowed), its event
// object and the caller's platform type, the error convention, the head of a media agent's replies,
// and the central-server short cut that many operations apply.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/EvEvent.h"
#include "session/MLMmsg.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// How an operation reports an allocation that failed. Every report states its choice: the critical event
// 0x20000001 and the last error 105 "Memory Allocation Error", each only where the operation's
// behaviour gives it (as a rule, both for a request's array or text that cannot be built, the event
// alone for a received list that cannot be copied out).
enum class NoMemory {
    EventOnly,      // the event alone: the last error stays as it was
    EventAndError,  // the event, and last error 105
    Silent,         // neither: the operation's result alone tells the caller
    ErrorOnly,      // last error 105 without the event
};

// Whether a reply received through an API class goes back to the transport on the central server. Most
// classes receive nothing there (their reading operations take the short cut); one exchanges on every
// platform type and releases there as well.
enum class CentralServerReplies {
    NoneReceived,  // the short cut: nothing was received, nothing is released
    Released,      // released on every platform type
};

class KXMMbase {
public:
    // A constructor that cannot allocate throws std::bad_alloc, having freed whatever it had made.
    explicit KXMMbase(int platformType);
    KXMMbase(int platformType, long long contextId);
    explicit KXMMbase(MLMMessageInstance* session);
    ~KXMMbase();
    KXMMbase(const KXMMbase&) = delete;
    KXMMbase& operator=(const KXMMbase&) = delete;

    int init() { return 0; }
    // Replaces the session. An owned session is deleted and the new one is borrowed; handing back the
    // session already held changes nothing.
    void setMLMMsgInstance(MLMMessageInstance* session);
    MLMMessageInstance* getMLMMsgInstance() const { return m_session; }

    void setLastError(int code, const char* text);
    // The caller's argument is refused before anything is sent: last error 655, "<operation>: <what>"
    // (an object without a session keeps none). Allocates nothing.
    void refuseArgument(const char* operation, const char* what);
    void GetErrorCode(int& code);
    void GetLastError(int& code, char* buffer, int size);

    void setContextId(long long id);
    void setTimeoutVal(int value);
    void setMMKXSessionRecvTimeout(int seconds);
    int initMsgCacheParams(long long value, int flags);

    // 1 on a media agent; 0 with error 501 elsewhere.
    int verifyPlatformType();
    // A null tag is refused (655) in the name of `operation`, the public operation whose reply this head
    // begins: this one's own when called directly.
    int FillFromKXMAResponseHeader(MMKXMACommonResp& head, const char* tag, bool success, char* message, int errorCode,
                                   const char* operation = "FillFromKXMAResponseHeader");
    static const char* getCartridgeTypeString(const char* model);

    long long getPlatformType() const { return m_platformType; }
    // The central-server short cut applies: the platform type has bit 0 set.
    bool isCentralServer() const { return (m_platformType & 1) != 0; }
    EvEvent* getEvent() const { return m_event; }

    // An allocation failed: the critical event 0x20000001 and error 105, each as `how` says.
    void reportNoMemory(NoMemory how);

protected:
    // The object's own event object and its session (null when none).
    EvEvent& event() const { return *m_event; }
    MLMMessageInstance* session() const { return m_session; }

    // Hands a received reply back to the transport: the body of the release operation
    // (`freeResponse(buffer, record, type)`) of the classes that have one. Where `central` says nothing is
    // received on the central server, nothing is released there.
    void releaseResponse(kxsDatabuf_v2* buffer, unsigned long responseType,
                         CentralServerReplies central = CentralServerReplies::NoneReceived);

private:
    // What the object owns, declared first: a construction that fails part-way frees what it made.
    std::unique_ptr<EvEvent> m_ownedEvent;
    std::unique_ptr<MLMMessageInstance> m_ownedSession;  // null while the session is borrowed
    MLMMessageInstance* m_session;                       // the owned session, or the borrowed one
    EvEvent* m_event;
    long long m_platformType;
};

// A plain entry point's call on a temporary API object, built here from `args` for this one call:
// what `call(api)` returns, or `failed` with the out-of-memory event when the object cannot be built (its
// constructor throws std::bad_alloc). No allocation failure leaves the entry point.
template <class Api, class R, class Call, class... Args>
R callOnTemporaryObject(R failed, Call&& call, Args&&... args) {
    try {
        Api api(std::forward<Args>(args)...);
        return call(api);
    } catch (const std::bad_alloc&) {
        raiseNoMemory();
        return failed;
    }
}

namespace kxmm_detail {
// Whether a step (a copy, a fill, a build) reported success: one that returns nothing cannot fail.
template <class F, class... Args>
bool succeeded(F& f, Args&... args) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, Args&...>>) {
        f(args...);
        return true;
    } else {
        return static_cast<bool>(f(args...));
    }
}
}  // namespace kxmm_detail
