#pragma once
// What the snapshot and provisioning classes share: their base with its own error code and text and the
// catalogue text of a code, the list read, the code a rejected response header leaves, the building of
// a request list from the caller's wrappers, and a release that runs on every path out of an operation.

#include <string>
#include <utility>
#include <vector>

#include "platform/EvEvent.h"
#include "platform/SnapRecordWrappers.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMbase.h"
#include "session/MMErrorCodes.h"
#include "session/MMHeaders.h"

// Appends one fresh wrapper per entry of a received list, in order.
template <class W, class E>
void appendAll(std::vector<W>& list, const MMList<E>& answer) {
    const int32_t n = listCount(answer);
    for (int32_t i = 0; i < n; ++i) {
        W w;
        w = answer.items[i];
        list.push_back(w);
    }
}

// The base of the snapshot and provisioning classes: the error code and text that they keep beside the
// session's last error. Every operation starts with code 0; a failing one sets both. Objects that share
// a session keep their own pair.
class KXMMSnapFrame : public KXMMbase {
public:
    using KXMMbase::KXMMbase;

    // The catalogue text of the error code (at most 2047 characters) becomes the error text, and the
    // caller's. Returns the code.
    int getErrCodeAndString(std::string& text);

    // Diagnostics and tests only: the error text as the last operation left it (getErrCodeAndString
    // replaces it by the catalogue text).
    const std::string& diagnosticErrText() const { return m_errString; }

protected:
    void fail(int code, const std::string& text) {
        m_errCode = code;
        m_errString = text;
    }

    // A list read: exchanges, then appends one fresh wrapper per entry of `answer` (a list of the reply)
    // to `list`, in order, emptying the list first when `clearOnAnswer`. The reply header's verdict is
    // not acted on: the list decides, and the service's error stays the session's last error. 1, or 0
    // with 651 and failText after a failed exchange (logged as failLog; the list then stays as it was).
    template <class Req, class Resp, class W, class E>
    int readList(const char* fn, KXMMExchange<Req, Resp>& ex, const MMList<E>& answer, std::vector<W>& list,
                 bool clearOnAnswer, const std::string& failLog, const char* failText, const std::string& noneLog) {
        if (ex.exchange() != 0) {
            m_event->DebugLvl(fn, 0, "%s", failLog.c_str());
            fail(MM_ERR_SEND, failText);
            return 0;
        }
        if (clearOnAnswer) {
            list.clear();
        }
        (void)ex.checkHeader();
        if (listCount(answer) == 0) {
            m_event->DebugLvl(fn, 0, "%s", noneLog.c_str());
            return 1;
        }
        appendAll(list, answer);
        m_event->DebugLvl(fn, 0, "Operation completed successfully.");
        return 1;
    }

    int m_errCode = 0;
    std::string m_errString;
};

// The class's code after the session refused a response header: the service's code, or 654 when the
// header was refused for its magic or version (its code is then no verdict of the service's).
int snapHeaderCode(const MMSResponseHdr& hdr);

// Runs a release when the scope ends, on every path.
template <class F>
class SnapScopeExit {
public:
    explicit SnapScopeExit(F f) : m_f(std::move(f)) {}
    ~SnapScopeExit() { m_f(); }
    SnapScopeExit(const SnapScopeExit&) = delete;
    SnapScopeExit& operator=(const SnapScopeExit&) = delete;

private:
    F m_f;
};

constexpr const char* kSnapNoArrayText = "Unable to allocate memory for requested data.";
constexpr const char* kSnapNoConversionText = "Unable to construct requested data.";

// Builds a request list of one entry per wrapper, each converted by convert(wrapper, entry), which
// tells success by `ok(result)`. The text of the failure, or null; an array that cannot be had is also
// reported on the object (event 0x20000001, last error 105). The entries built stay in the list for
// the caller's release, also after a failure.
template <class E, class W, class Convert, class Ok>
const char* buildRequestList(KXMMbase& api, MMList<E>& list, const std::vector<W>& wrappers, Convert convert, Ok ok) {
    if (!snaprec::newList(list, wrappers.size())) {
        api.reportNoMemory(NoMemory::EventAndError);
        return kSnapNoArrayText;
    }
    for (size_t i = 0; i < wrappers.size(); ++i) {
        if (!ok(convert(wrappers[i], list.items[i]))) {
            return kSnapNoConversionText;
        }
    }
    return nullptr;
}
template <class E, class W, class Convert>
const char* buildRequestList(KXMMbase& api, MMList<E>& list, const std::vector<W>& wrappers, Convert convert) {
    return buildRequestList(api, list, wrappers, convert, [](int r) { return r == 0; });
}
