#pragma once
// What the snapshot and provisioning classes share: their base with its own error code and text and the
// catalogue text of a code, the one exchange step of their operations, the guard that keeps an
// allocation failure from leaving an operation, the list read, the building of a request list from the
// caller's wrappers, and the release of a request's converted data.

#include <exception>
#include <iterator>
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

// The class's code after the session refused a response header, on the session's reading of its form:
// the service's code, or 654 when the header was refused for its form (or carries no code).
int snapHeaderCode(MLMMessageInstance::HeaderForm form, int headerCode);

// What a refused response header does to one exchange step.
enum class SnapHeader {
    NotActedOn,      // the reply body decides; the service's error stays the session's last error
    Fails,           // a refused header fails the step; nothing is copied
    FailsAfterCopy,  // the answer is copied first, then a refused header fails the step
};

// The texts of one exchange step. Its failures set the class's code and, unless said otherwise, text:
// 651 and `sendFailText` after a failed exchange, the header's code and `refusedText` after a refused
// header, 60320 and the class's out-of-memory text when an allocation fails.
struct SnapStep {
    const char* fn;            // the operation's name in its log lines
    const char* sendFailText;  // null: a failed exchange leaves the text as it was
    SnapHeader header = SnapHeader::NotActedOn;
    // Null: the header's own text, or `refusedFallback` when the header carries none.
    const char* refusedText = nullptr;
    const char* refusedFallback = "";
    // Where the texts go: null for the class's own text. An allocation failure sets the class's own
    // text whatever this says: a caller's string takes no text without memory.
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
    // The class's code and text (a text is kept to its first kErrTextSize - 1 characters). Allocates
    // nothing, so that it also reports an allocation that failed.
    void fail(int code, const char* text) noexcept {
        m_errCode = code;
        copyField(m_errString, text);
    }
    void fail(int code, const std::string& text) noexcept { fail(code, text.c_str()); }
    // The catalogue text of the class's code becomes the class's text. Allocates nothing.
    void takeCatalogueText();

    // An allocation of the operation failed: the out-of-memory event, last error 105, and the class's
    // code 60320 with kNoArrayText, logged at level 0 under the operation's name. Builds no text.
    void failNoMemory(const char* fn) {
        reportNoMemory(NoMemory::EventAndError);
        m_event->DebugLvl(fn, 0, "%s", kNoArrayText);
        fail(kNoMemoryCode, kNoArrayText);
    }

    // Runs `body` (an operation's work, returning its result) so that no exception leaves it: an
    // allocation that fails there (std::bad_alloc, or a length error of an absurd size) ends it with
    // failNoMemory(fn) and the result `failed`. The objects `body` built are destroyed on the way out,
    // an exchange among them releasing its received record; what it left in the caller's outputs is as
    // each operation says.
    template <class R, class Body>
    R withoutThrowing(const char* fn, R failed, Body&& body) {
        try {
            return body();
        } catch (const std::exception&) {
            failNoMemory(fn);
            return failed;
        }
    }

    // The one exchange step of an operation. On a central server whose exchange takes the short cut,
    // nothing is prepared, sent or copied: 1 (0 under a short cut that fails). Otherwise:
    //   prepare()   fills what the request needs beyond its fields; false ends the step with 0 (it
    //               reported why), before anything is sent;
    //   exchange    a failure logs (logSendFailure(), or the step's text at level 0) and sets 651;
    //   header      checked, and acted on as step.header says: a refused header sets the header's code
    //               and the step's text, then logRefusal() logs (it may read the code);
    //   copy()      copies the answer (false: it could not, having reported why).
    // The hooks return nothing, or false for a failure they reported. An allocation that fails anywhere
    // in the step ends it as withoutThrowing says; the exchange, built by the operation, releases its
    // record when the operation returns. 1 or 0.
    template <class Req, class Resp, class Prepare = snapframe::NoHook, class Copy = snapframe::NoHook,
              class LogSendFailure = snapframe::LogSendFailText, class LogRefusal = snapframe::NoHook>
    int snapRun(KXMMExchange<Req, Resp>& ex, const SnapStep& step, Prepare prepare = {}, Copy copy = {},
                LogSendFailure logSendFailure = {}, LogRefusal logRefusal = {}) {
        return withoutThrowing(step.fn, 0,
                               [&] { return snapStep(ex, step, prepare, copy, logSendFailure, logRefusal); });
    }

    // A list read: one step whose answer is `answer` (a list of the reply), appended as one fresh wrapper
    // per entry to `list`, in order, emptying the list first when `clearOnAnswer`. The reply header's
    // verdict is not acted on: the list decides, and the service's error stays the session's last error.
    // A list that cannot take the entries keeps what it held and fails as failNoMemory says. 1, or 0
    // with 651 and failText after a failed exchange (logged as failLog; the list then stays as it was).
    // On a central server's short cut: 1, nothing logged.
    template <class Req, class Resp, class W, class E, class Prepare = snapframe::NoHook>
    int readList(const char* fn, KXMMExchange<Req, Resp>& ex, const MMList<E>& answer, std::vector<W>& list,
                 bool clearOnAnswer, const char* failLog, const char* failText, const char* noneLog,
                 Prepare prepare = {}) {
        return snapRun(
            ex, {.fn = fn, .sendFailText = failText}, prepare,
            [&] {
                if (clearOnAnswer) {
                    list.clear();
                }
                if (listCount(answer) == 0) {
                    m_event->DebugLvl(fn, 0, "%s", noneLog);
                    return true;
                }
                if (!appendList(list, answer)) {
                    failNoMemory(fn);
                    return false;
                }
                m_event->DebugLvl(fn, 0, "Operation completed successfully.");
                return true;
            },
            [&] { m_event->DebugLvl(fn, 0, "%s", failLog); });
    }

    // The wrappers of a received list, one per entry in order, each converted by convert(entry, wrapper).
    // Built apart from the caller's vector: memory running out part-way leaves nothing half-made there.
    template <class W, class E, class Convert>
    static std::vector<W> convertedList(const MMList<E>& list, Convert convert) {
        const int32_t n = listCount(list);
        std::vector<W> out;
        out.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            convert(list.items[i], out.emplace_back());
        }
        return out;
    }
    // Moves `entries` to the end of `out`: the one allocation comes first, so that memory running out
    // leaves `out` as it was.
    template <class W>
    static void appendMoved(std::vector<W>& out, std::vector<W>&& entries) {
        static_assert(std::is_nothrow_move_constructible_v<W>, "a move that throws could stop part-way");
        out.reserve(out.size() + entries.size());
        std::move(entries.begin(), entries.end(), std::back_inserter(out));
    }

    static constexpr int kNoMemoryCode = 60320;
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

    // The class's error text: a fixed field, so that an allocation failure can be reported in it.
    static constexpr size_t kErrTextSize = 2048;
    int m_errCode = 0;
    char m_errString[kErrTextSize] = {};

private:
    template <class Req, class Resp, class Prepare, class Copy, class LogSendFailure, class LogRefusal>
    int snapStep(KXMMExchange<Req, Resp>& ex, const SnapStep& step, Prepare& prepare, Copy& copy,
                 LogSendFailure& logSendFailure, LogRefusal& logRefusal) {
        if (ex.shortCutTaken()) {
            return ex.exchange() == 0 ? 1 : 0;
        }
        if (!kxmm_detail::succeeded(prepare)) {
            return 0;
        }
        if (ex.exchange() != 0) {
            if constexpr (std::is_same_v<LogSendFailure, snapframe::LogSendFailText>) {
                m_event->DebugLvl(step.fn, 0, "%s", step.sendFailText);
            } else {
                logSendFailure();
            }
            m_errCode = MM_ERR_SEND;
            if (step.sendFailText != nullptr) {
                setStepText(step, step.sendFailText);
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
            m_errCode = snapHeaderCode(ex.responseHeaderForm(), hdr.errorCode);
            setStepText(step,
                        step.refusedText ? step.refusedText : (hdr.errorText ? hdr.errorText : step.refusedFallback));
            logRefusal();
            return 0;
        }
        if (step.header == SnapHeader::Fails) {
            return kxmm_detail::succeeded(copy) ? 1 : 0;
        }
        return 1;
    }
    // A step's failure text, where the step sends its texts.
    void setStepText(const SnapStep& step, const char* text) {
        if (step.text != nullptr) {
            *step.text = text != nullptr ? text : "";
        } else {
            copyField(m_errString, text);
        }
    }

    // Tests read the error text as the last operation left it (getErrCodeAndString replaces it).
    friend struct SnapFrameProbe;
};
