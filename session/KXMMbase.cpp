/*
 * Forwards error, timeout and context calls to one session, which is either created and owned here
 * or borrowed from the caller. The methods work through m_session, while the owning pointer only
 * decides whether the session is deleted with the object. The last error lives in the session, so
 * a refusal or memory failure recorded through setLastError is dropped when there is none, and the
 * other setters then do nothing. The event object is owned in either case.
 */
#include "session/KXMMbase.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/KXPI.h"
#include "platform/KXPlatformInfo.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"

KXMMbase::KXMMbase(int platformType) : KXMMbase(platformType, 0) {}

// The raw pointers are read from the owning ones, which are declared before them in the class and
// so are initialized first.
KXMMbase::KXMMbase(int platformType, long long contextId)
    : m_ownedEvent(std::make_unique<EvEvent>()),
      m_ownedSession(std::make_unique<MLMMessageInstance>(contextId)),
      m_session(m_ownedSession.get()),
      m_event(m_ownedEvent.get()),
      m_platformType(platformType) {
    m_session->setPlatformType(platformType);
}

// The owning pointer stays null, so the destructor leaves this session alone; the platform type is
// asked of the platform and is not passed on to the session.
KXMMbase::KXMMbase(MLMMessageInstance* session)
    : m_ownedEvent(std::make_unique<EvEvent>()), m_session(session), m_event(m_ownedEvent.get()), m_platformType(0) {
    KXPlatformInfo info;
    m_platformType = info.getKXPlatformType();
}

KXMMbase::~KXMMbase() = default;

void KXMMbase::setMLMMsgInstance(MLMMessageInstance* session) {
    if (session == m_session) {
        return;  // the same session: an owned one stays owned, or nothing would ever delete it
    }
    // Deletes the old session only if it was owned; a pointer to it obtained earlier then dangles.
    m_ownedSession.reset();
    m_session = session;
}

void KXMMbase::setLastError(int code, const char* text) {
    if (m_session) {
        m_session->setLastError(code, text);
    }
}

void KXMMbase::refuseArgument(const char* operation, const char* what) {
    char text[MM_LAST_ERROR_TEXT_MAX + 1];
    // snprintf cuts a longer message to fit and still terminates it.
    std::snprintf(text, sizeof(text), "%s: %s", operation, what);
    setLastError(MM_ERR_ARGUMENT_REFUSED, text);
}

void KXMMbase::GetErrorCode(int& code) { code = m_session ? m_session->getLastErrorCode() : 0; }

void KXMMbase::GetLastError(int& code, char* buffer, int size) {
    if (m_session == nullptr) {
        code = 0;
        if (buffer != nullptr && size > 0) {
            buffer[0] = '\0';
        }
        return;
    }
    if (buffer == nullptr || size <= 0) {
        code = m_session->getLastErrorCode();
        return;
    }
    // Code and text are read as one pair: another thread's exchange may replace them, never half of them.
    code = m_session->copyLastError(buffer, static_cast<size_t>(size));
    if (size <= MM_LAST_ERROR_TEXT_MAX) {
        // Padded with terminators up to size - 1, as callers of fixed fields expect.
        const size_t n = std::strlen(buffer);
        // With size 8 and the text "abc", n is 3 and bytes 3 to 7 are cleared.
        std::memset(buffer + n, 0, static_cast<size_t>(size) - n);
    }
}

void KXMMbase::setContextId(long long id) {
    if (m_session) {
        m_session->setContextId(id);
    }
}

void KXMMbase::setTimeoutVal(int value) {
    if (m_session) {
        m_session->setTimeoutVal(value);
    }
}

void KXMMbase::setMMKXSessionRecvTimeout(int seconds) {
    if (m_session) {
        m_session->setMMKXSessionRecvTimeout(seconds);
    }
}

int KXMMbase::initMsgCacheParams(long long value, int flags) {
    return m_session ? m_session->initMsgCacheParams(value, flags) : 1;
}

int KXMMbase::verifyPlatformType() {
    KXPI_MediaAgent agent;
    agent.setFocus(KXPI_Focus::getFocus());
    if (agent.invalidKXPlatform()) {
        setLastError(MM_ERR_NOT_MEDIA_AGENT, MM_ERR_NOT_MEDIA_AGENT_TEXT);
        return 0;
    }
    return 1;
}

void KXMMbase::releaseResponse(kxsDatabuf_v2* buffer, unsigned long responseType, CentralServerReplies central) {
    if (m_session != nullptr && (central == CentralServerReplies::Released || !isCentralServer())) {
        m_session->freeResponse(buffer, responseType);
    }
}

void KXMMbase::reportNoMemory(NoMemory how) {
    if (how == NoMemory::EventOnly || how == NoMemory::EventAndError) {
        raiseNoMemory();
    }
    if (how == NoMemory::ErrorOnly || how == NoMemory::EventAndError) {
        setLastError(MM_ERR_NO_MEMORY, MM_ERR_NO_MEMORY_TEXT);
    }
}

int KXMMbase::FillFromKXMAResponseHeader(MMKXMACommonResp& head, const char* tag, bool success, char* message,
                                         int errorCode, const char* operation) {
    // Cleared before the tag check, so a refused head holds zeros; the clearing also supplies the
    // terminator of requestTag, which is copied without one.
    std::memset(static_cast<void*>(&head), 0, sizeof(head));
    if (tag == nullptr) {
        refuseArgument(operation, "the tag is null");
        return -1;
    }
    std::memcpy(head.requestTag, tag, strnlen(tag, sizeof(head.requestTag) - 1));
    head.success = success ? 1 : 0;
    head.errorCode = errorCode;
    if (message != nullptr && *message != '\0') {
        size_t n = std::strlen(message);
        char* copy = new (std::nothrow) char[n + 1];
        if (copy == nullptr) {
            // The head already holds the tag, success flag and code at this point, but errorText
            // is still null.
            reportNoMemory(NoMemory::EventAndError);
            return -1;
        }
        std::memcpy(copy, message, n + 1);
        // The head now points to an array made with new[], which is not freed here.
        head.errorText = copy;
    }
    return 0;
}

const char* KXMMbase::getCartridgeTypeString(const char* model) {
    struct Family {
        const char* model;
        const char* family;
    };
    static const Family kFamilies[] = {
        {"DDS2", "DAT"},     {"DDS3", "DAT"},      {"DDS4", "DAT"},     {"EXB-8205", "8mm"}, {"EXB-8505", "8mm"},
        {"EXB-8900", "8mm"}, {"Mammoth2", "8mm"},  {"DLT4000", "DLT"},  {"DLT7000", "DLT"},  {"AIT1", "8mm"},
        {"AIT2", "8mm"},     {"MO-14X", "OPT525"}, {"MO-8X", "OPT525"}, {"MO-4X", "OPT525"},
    };
    if (model != nullptr) {
        // The match is exact and case-sensitive; a null or unlisted model, "dds2" for instance,
        // gets "DLT".
        for (const Family& f : kFamilies) {
            if (std::strcmp(model, f.model) == 0) {
                return f.family;
            }
        }
    }
    return "DLT";
}
