#pragma once
// The session lock held for a scope: taken when the object is built, released exactly once when it goes
// out of scope, on every return. Objects are destroyed in the reverse order of their declaration, so a
// lock declared before a reply (a KXMMXmlExchange, a KXMMExchange) is released after the reply, and one
// declared after it is released before.
//
//   KXMMSessionLock lock(*this);  // held until the reply below has been released
//   KXMMXmlExchange ex(*this, request, replyTag);
//
// Around one exchange or send alone, the SessionLock option of that shape serves (the shape holds it in
// one of these, so that an exception on its way to the caller leaves the lock free); this lock is for an
// operation that keeps the lock beyond it (reading or releasing the reply, logging a failure).

#include "session/KXMMExchangeOptions.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"

class KXMMSessionLock {
public:
    // Takes the lock of this session; a null session holds nothing.
    explicit KXMMSessionLock(MLMMessageInstance* session) : m_session(session) {
        if (m_session != nullptr) {
            m_session->lockSession();
        }
    }
    explicit KXMMSessionLock(KXMMbase& api) : KXMMSessionLock(api.getMLMMsgInstance()) {}
    // The lock of one exchange or send as its option says: Take takes it here, and Take and ReleaseOnly
    // (the caller took it) release it when this goes out of scope; None holds nothing.
    KXMMSessionLock(MLMMessageInstance* session, SessionLock how)
        : m_session(how == SessionLock::None ? nullptr : session) {
        if (m_session != nullptr && how == SessionLock::Take) {
            m_session->lockSession();
        }
    }
    ~KXMMSessionLock() {
        if (m_session != nullptr) {
            inDestructor("KXMMSessionLock::~KXMMSessionLock", "Releasing the session lock",
                         "the lock is left as the platform left it", [this] { m_session->unLockSession(); });
        }
    }
    KXMMSessionLock(const KXMMSessionLock&) = delete;
    KXMMSessionLock& operator=(const KXMMSessionLock&) = delete;

private:
    MLMMessageInstance* m_session;
};
