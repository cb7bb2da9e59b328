#pragma once
// What the snapshot and provisioning classes share: their base with its own error code and text and the
// catalogue text of a code, the one exchange step of their operations, the list read, the building of
// a request list from the caller's wrappers, and the release of a request's converted data.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/EvEvent.h"
#include "platform/SnapRecordWrappers.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMbase.h"
#include "session/MMErrorCodes.h"
#include "session/MMHeaders.h"

// The class's code after the session refused a response header: the service's code, or 654 when the
// header was refused for its magic or version (its code is then no verdict of the service's).
int snapHeaderCode(const MMSResponseHdr& hdr);

// What a refused response header does to one exchange step.
enum class SnapHeader {
    NotActedOn,      // the reply body decides; the service's error stays the session's last error
    Fails,           // a refused header fails the step; nothing is copied
    FailsAfterCopy,  // the answer is copied first, then a refused header fails the step
};

// The texts of one exchange step. Its failures set the class's code and, unless said otherwise, text:
// 651 and `sendFailText` after a failed exchange, the header's code and `refusedText` after a refused
// header.
struct SnapStep {
    const char* fn;            // the operation's name in its log lines
    const char* sendFailText;  // null: a failed exchange leaves the text as it was
    SnapHeader header = SnapHeader::NotActedOn;
    // Null: the header's own text, or `refusedFallback` when the header carries none.
    const char* refusedText = nullptr;
    const char* refusedFallback = "";
    // Where the texts go: null for the class's own text.
    std::string* text = nullptr;
};

namespace snapframe {
// An absent hook of an exchange step.
struct NoHook {
    void operator()() const {}
};
// The default log of a failed exchange: its text at level 0.
struct LogSendFailText {};
}  // namespace snapframe

// The base of the snapshot and provisioning classes: the error code and text that they keep beside the
// session's last error. Every operation starts with code 0; a failing one sets both. Objects that share
// a session keep their own pair.
class KXMMSnapFrame : public KXMMbase {
public:
    using KXMMbase::KXMMbase;

    // The catalogue text of the error code (at most 2047 characters) becomes the error text, and the
    // caller's. Returns the code.
    int getErrCodeAndString(std::string& text);

protected:
    void fail(int code, const std::string& text) {
        m_errCode = code;
        m_errString = text;
    }

    // The one exchange step of an operation. On a central server whose exchange takes the short cut,
    // nothing is prepared, sent or copied: 1 (0 under a short cut that fails). Otherwise:
    //   prepare()   fills what the request needs beyond its fields; false ends the step with 0 (it
    //               reported why), before anything is sent;
    //   exchange    a failure logs (logSendFailure(), or the step's text at level 0) and sets 651;
    //   header      checked, and acted on as step.header says: a refused header sets the header's code
    //               and the step's text, then logRefusal() logs (it may read the code);
    //   copy()      copies the answer (false: it could not, having reported why).
    // The hooks return nothing, or false for a failure they reported. 1 or 0.
    template <class Req, class Resp, class Prepare = snapframe::NoHook, class Copy = snapframe::NoHook,
              class LogSendFailure = snapframe::LogSendFailText, class LogRefusal = snapframe::NoHook>
    int snapRun(KXMMExchange<Req, Resp>& ex, const SnapStep& step, Prepare prepare = {}, Copy copy = {},
                LogSendFailure logSendFailure = {}, LogRefusal logRefusal = {}) {
        if (ex.shortCutTaken()) {
            return ex.exchange() == 0 ? 1 : 0;
        }
        if (!kxmm_detail::succeeded(prepare)) {
            return 0;
        }
        std::string& text = step.text != nullptr ? *step.text : m_errString;
        if (ex.exchange() != 0) {
            if constexpr (std::is_same_v<LogSendFailure, snapframe::LogSendFailText>) {
                m_event->DebugLvl(step.fn, 0, "%s", step.sendFailText);
            } else {
                logSendFailure();
            }
            m_errCode = MM_ERR_SEND;
            if (step.sendFailText != nullptr) {
                text = step.sendFailText;
            }
            return 0;
        }
        const bool accepted = ex.checkHeader() == 0;
        if (step.header != SnapHeader::Fails && !kxmm_detail::succeeded(copy)) {
            return 0;
        }
        if (step.header == SnapHeader::NotActedOn) {
            return 1;
        }
        if (!accepted) {
            const MMSResponseHdr& hdr = ex.responseHeader();
            m_errCode = snapHeaderCode(hdr);
            text = step.refusedText ? step.refusedText : (hdr.errorText ? hdr.errorText : step.refusedFallback);
            logRefusal();
            return 0;
        }
        if (step.header == SnapHeader::Fails) {
            return kxmm_detail::succeeded(copy) ? 1 : 0;
        }
        return 1;
    }

    // A list read: one step whose answer is `answer` (a list of the reply), appended as one fresh wrapper
    // per entry to `list`, in order, emptying the list first when `clearOnAnswer`. The reply header's
    // verdict is not acted on: the list decides, and the service's error stays the session's last error.
    // A list that cannot take the entries keeps what it held and fails with 60320 (and the
    // out-of-memory event and error). 1, or 0 with 651 and failText after a failed exchange (logged as
    // failLog; the list then stays as it was). On a central server's short cut: 1, nothing logged.
    template <class Req, class Resp, class W, class E, class Prepare = snapframe::NoHook>
    int readList(const char* fn, KXMMExchange<Req, Resp>& ex, const MMList<E>& answer, std::vector<W>& list,
                 bool clearOnAnswer, const std::string& failLog, const char* failText, const std::string& noneLog,
                 Prepare prepare = {}) {
        return snapRun(
            ex, {.fn = fn, .sendFailText = failText}, prepare,
            [&] {
                if (clearOnAnswer) {
                    list.clear();
                }
                if (listCount(answer) == 0) {
                    m_event->DebugLvl(fn, 0, "%s", noneLog.c_str());
                    return true;
                }
                if (!appendList(list, answer)) {
                    reportNoMemory(NoMemory::EventAndError);
                    m_event->DebugLvl(fn, 0, "%s", kNoArrayText);
                    fail(60320, kNoArrayText);
                    return false;
                }
                m_event->DebugLvl(fn, 0, "Operation completed successfully.");
                return true;
            },
            [&] { m_event->DebugLvl(fn, 0, "%s", failLog.c_str()); });
    }

    static constexpr const char* kNoArrayText = "Unable to allocate memory for requested data.";
    static constexpr const char* kNoConversionText = "Unable to construct requested data.";

    // Builds a request list of one entry per wrapper, each converted by convert(wrapper, entry), which
    // tells success by `ok(result)`. The text of the failure, or null; an array that cannot be had is
    // also reported on the object (event 0x20000001, last error 105). The entries built stay in the list
    // for the request's release, also after a failure.
    template <class E, class W, class Convert, class Ok>
    const char* buildRequestList(MMList<E>& list, const std::vector<W>& wrappers, Convert convert, Ok ok) {
        if (!snaprec::newList(list, wrappers.size())) {
            reportNoMemory(NoMemory::EventAndError);
            return kNoArrayText;
        }
        for (size_t i = 0; i < wrappers.size(); ++i) {
            if (!ok(convert(wrappers[i], list.items[i]))) {
                return kNoConversionText;
            }
        }
        return nullptr;
    }
    template <class E, class W, class Convert>
    const char* buildRequestList(MMList<E>& list, const std::vector<W>& wrappers, Convert convert) {
        return buildRequestList(list, wrappers, convert, [](int r) { return r == 0; });
    }
    // Whether a request list was built (`failure` null); a failure's text is logged at level 0 and set
    // with 60320.
    bool requestListBuilt(const char* fn, const char* failure) {
        if (failure == nullptr) {
            return true;
        }
        m_event->DebugLvl(fn, 0, "%s", failure);
        fail(60320, failure);
        return false;
    }

    // The release of what a request's conversion allocated in its record, run when the returned holder
    // goes out of scope, on every path: `auto held = releasedAtEnd(ex.req, [](Req& r) { ... });`.
    template <class Req, class Release>
    struct RequestRelease {
        Release release;
        void operator()(Req* request) const { release(*request); }
    };
    template <class Req, class Release>
    [[nodiscard]] static std::unique_ptr<Req, RequestRelease<Req, Release>> releasedAtEnd(Req& request,
                                                                                          Release release) {
        return std::unique_ptr<Req, RequestRelease<Req, Release>>(&request, RequestRelease<Req, Release>{release});
    }

    int m_errCode = 0;
    std::string m_errString;

private:
    // Tests read the error text as the last operation left it (getErrCodeAndString replaces it).
    friend struct SnapFrameProbe;
};
