#pragma once
// What the snapshot and provisioning classes share: their base with its own error code and text and the
// catalogue text of a code, the one exchange step of their operations with its named hooks, the guard
// that keeps an allocation failure from leaving an operation, the list read, the lookups' verdict, the
// building of a request list from the caller's wrappers, the volume-snapshot notice, and the release of
// a request's converted data.

#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/EvDebug.h"
#include "platform/EvEvent.h"
#include "platform/SnapRecordWrappers.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMLogLine.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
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

class SnapHook;
// What a hook may refer to: a callable taking no arguments (a lambda), other than a hook.
template <class F>
concept SnapHookCallable = !std::is_same_v<std::remove_cvref_t<F>, SnapHook> && std::is_invocable_v<F&>;

// A hook of an exchange step: a reference to a callable written in the snapRun call, called with no
// arguments. It returns nothing, or false for a failure it reported. An empty hook does nothing and
// succeeds. The hook owns nothing: making one allocates nothing and throws nothing, and calling it
// throws only what the callable throws (an allocation failure, for the step's guard).
class SnapHook {
public:
    SnapHook() = default;
    // Implicit, so that a lambda is written straight into the step.
    template <SnapHookCallable F>
    SnapHook(F&& f) noexcept
        : m_callable(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          m_call(&call<std::remove_reference_t<F>>) {}

    explicit operator bool() const noexcept { return m_call != nullptr; }
    bool operator()() const { return m_call == nullptr || m_call(m_callable); }

private:
    template <class F>
    static bool call(void* callable) {
        return kxmm_detail::succeeded(*static_cast<F*>(callable));
    }

    void* m_callable = nullptr;
    bool (*m_call)(void*) = nullptr;
};

// The texts and hooks of one exchange step. Its failures set the class's code and, unless said
// otherwise, text: 651 and `sendFailText` after a failed exchange, the header's code and `refusedText`
// after a refused header, 60320 and the class's out-of-memory text when an allocation fails.
// The hooks refer to the callables written in the call: a step that holds any lives only within the
// full expression of its snapRun call. Write it in the call, `snapRun(ex, {.fn = fn, ..., .copy = [&]
// { ... }})`; never keep such a step in a variable, where its hooks would outlive their lambdas.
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
    // Logged at `doneLevel` when the step succeeds (also on a central server's short cut); null: nothing.
    const char* doneText = nullptr;
    int doneLevel = 0;
    SnapHook prepare = {};         // fills what the request needs beyond its fields; false: nothing is sent
    SnapHook copy = {};            // copies the answer; false: it could not
    SnapHook logSendFailure = {};  // logs a failed exchange; empty: `sendFailText` at level 0
    SnapHook logRefusal = {};      // logs a refused header, after its code is set
};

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
        event().DebugLvl(fn, 0, "%s", kNoArrayText);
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

    // An operation: the class's code starts at 0, then `body` runs as withoutThrowing says.
    template <class R, class Body>
    R snapOperation(const char* fn, R failed, Body&& body) {
        return withoutThrowing(fn, failed, [&] {
            m_errCode = 0;
            return body();
        });
    }

    // The one exchange step of an operation. On a central server whose exchange takes the short cut,
    // nothing is prepared, sent or copied: 1 (0 under a short cut that fails). Otherwise:
    //   prepare()   fills what the request needs beyond its fields; false ends the step with 0 (it
    //               reported why), before anything is sent;
    //   exchange    a failure logs (logSendFailure(), or the step's text at level 0) and sets 651;
    //   header      checked, and acted on as step.header says: a refused header sets the header's code
    //               and the step's text, then logRefusal() logs (it may read the code);
    //   copy()      copies the answer (false: it could not, having reported why).
    // The hooks are the step's own (SnapStep): written in this call, they live as long as it. An
    // allocation that fails anywhere in the step ends it as withoutThrowing says; the exchange, built by
    // the operation, releases its record when the operation returns. 1 or 0; a step that succeeds logs
    // its doneText.
    template <class Req, class Resp>
    int snapRun(KXMMExchange<Req, Resp>& ex, const SnapStep& step) {
        return withoutThrowing(step.fn, 0, [&] {
            const int result = snapStep(ex, step);
            if (result == 1 && step.doneText != nullptr) {
                event().DebugLvl(step.fn, step.doneLevel, "%s", step.doneText);
            }
            return result;
        });
    }
    // A step whose result is the class's code (0 after a success).
    template <class Req, class Resp>
    int snapRunForCode(KXMMExchange<Req, Resp>& ex, const SnapStep& step) {
        (void)snapRun(ex, step);  // a failure has set the code
        return m_errCode;
    }

    // A hook that logs one line under `fn` at `level`: `format` with `args`, read when the line is logged
    // (the class's code once a refusal has set it, say). It refers to its arguments: like every hook, it
    // is written in the snapRun call.
    template <class... Args>
    auto logLine(const char* fn, int level, LogLine<Args...> line, const Args&... args) {
        return [this, fn, level, line, &args...] { writeLogLine(event(), LogTo::level(fn, level), line, args...); };
    }

    // A list read: one step whose answer is `answer` (a list of the reply), appended as one fresh wrapper
    // per entry to `list`, in order, emptying the list first when `clearOnAnswer`. The reply header's
    // verdict is not acted on: the list decides, and the service's error stays the session's last error.
    // A list that cannot take the entries keeps what it held and fails as failNoMemory says. 1, or 0
    // with 651 and failText after a failed exchange (logged as failLog; the list then stays as it was).
    // On a central server's short cut: 1, nothing logged. `prepare` is the step's (see SnapStep), a hook
    // written in the readList call.
    template <class Req, class Resp, class W, class E>
    int readList(const char* fn, KXMMExchange<Req, Resp>& ex, const MMList<E>& answer, std::vector<W>& list,
                 bool clearOnAnswer, const char* failLog, const char* failText, const char* noneLog,
                 SnapHook prepare = {}) {
        return snapRun(ex, {.fn = fn,
                            .sendFailText = failText,
                            .prepare = prepare,
                            .copy =
                                [&] {
                                    if (clearOnAnswer) {
                                        list.clear();
                                    }
                                    if (listCount(answer) == 0) {
                                        event().DebugLvl(fn, 0, "%s", noneLog);
                                        return true;
                                    }
                                    if (!appendList(list, answer)) {
                                        failNoMemory(fn);
                                        return false;
                                    }
                                    event().DebugLvl(fn, 0, "Operation completed successfully.");
                                    return true;
                                },
                            .logSendFailure = logLine(fn, 0, "%s", failLog)});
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

    // An argument the operation refuses before anything is sent: `text` logged at level 0 and set with
    // 103. 0.
    int refused(const char* fn, const char* text) {
        event().DebugLvl(fn, 0, "%s", text);
        fail(103, text);
        return 0;
    }

    // This machine's client name ("" when it has none), logged at level 0 before a lookup sends it.
    const char* loggedClientName(const char* fn) {
        const char* name = EvDebug::getClientName();
        event().DebugLvl(fn, 0, "Got client name [%s]", name ? name : "");
        return name ? name : "";
    }
    // The verdict of a lookup whose answer tells whether it found the record: found, it is logged at
    // level 2; otherwise missingLog at level 0, and the code 60254 unless a failure set one already.
    // Whether the class's code is 0.
    bool lookupFound(const char* fn, bool found, const char* missingLog) {
        if (found) {
            event().DebugLvl(fn, 2, "Retrieved Array Info successfully.");
        } else {
            if (m_errCode == 0) {
                m_errCode = 60254;
            }
            event().DebugLvl(fn, 0, "%s", missingLog);
        }
        return m_errCode == 0;
    }

    // A heap copy of `text` in a request's field. When memory runs out: the event, last error 105 and the
    // class's code 105 with its text; false.
    bool textCopied(char*& field, const char* text) {
        bool noMemory = false;
        field = dupText(*this, text, noMemory, NoMemory::EventAndError);
        if (noMemory) {
            fail(MM_ERR_NO_MEMORY, MM_ERR_NO_MEMORY_TEXT);
        }
        return !noMemory;
    }

    // Logs the dump of each wrapper at level 0 for the job kNoJob, as `format` with the entry's index
    // and text: the lists an operation shows when its debugging is raised.
    template <class W>
    void logDumps(const char* fn, LogLine<int, const char*> format, const std::vector<W>& wrappers) {
        for (size_t i = 0; i < wrappers.size(); ++i) {
            std::string text;
            wrappers[i].dump(text, false);
            writeLogLine(event(), LogTo::levelForJob(fn, 0, kNoJob), format, static_cast<int>(i), text.c_str());
        }
    }

    // Converts the caller's volume-snapshot record into the request's. When it cannot be (memory ran
    // out): noMemoryLog at level 0 for the record's job, the out-of-memory event, last error 105 and the
    // class's code 105 with noMemoryText; false.
    template <class Info, class Rec>
    bool convertedInto(const char* fn, const Info& info, Rec& rec, const char* noMemoryLog, const char* noMemoryText) {
        if (info.fillXDRStruct(rec) == 0) {
            return true;
        }
        event().DebugLvl(fn, 0, info.getJobId(), "%s", noMemoryLog);
        reportNoMemory(NoMemory::EventAndError);
        fail(MM_ERR_NO_MEMORY, noMemoryText);
        return false;
    }
    // A volume-snapshot notice of `info`: stamped, the record converted as convertedInto says, then sent;
    // what the conversion allocated in the record is released after. 1, or 0 when the record could not
    // be converted or the notice not sent.
    template <class Rec, class Info>
    int sendVolSnapNotice(const char* fn, unsigned long type, const Info& info) {
        KXMMOneWay<Rec> notice(*this, type);
        const auto held = releasedAtEnd(notice.rec, [](Rec& r) {
            MMMsgSnapWrapper::freeXDRStruct(r.info);
            MMMsgSnapWrapper::freeXDRReservedStr(r.reservedText);
        });
        notice.stamp();
        if (!convertedInto(fn, info, notice.rec.info, "No memory when creating request VolSnap.",
                           "Copying VolSnapInfo to request failed")) {
            return 0;
        }
        return notice.send() == 0 ? 1 : 0;
    }

    // The job id of the lines that belong to no job.
    static constexpr long long kNoJob = -123456;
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
    // Each wrapper converted by its own fillXDRStruct.
    template <class E, class W>
    const char* buildRequestList(MMList<E>& list, const std::vector<W>& wrappers) {
        return buildRequestList(list, wrappers, [](const W& w, E& e) { return w.fillXDRStruct(e); });
    }
    // Whether a request list was built (`failure` null); a failure's text is logged at level 0 and set
    // with 60320.
    bool requestListBuilt(const char* fn, const char* failure) {
        if (failure == nullptr) {
            return true;
        }
        event().DebugLvl(fn, 0, "%s", failure);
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
    template <class Req, class Resp>
    int snapStep(KXMMExchange<Req, Resp>& ex, const SnapStep& step) {
        if (ex.shortCutTaken()) {
            return ex.exchange() == 0 ? 1 : 0;
        }
        if (!step.prepare()) {
            return 0;
        }
        if (ex.exchange() != 0) {
            if (step.logSendFailure) {
                step.logSendFailure();
            } else {
                event().DebugLvl(step.fn, 0, "%s", step.sendFailText);
            }
            m_errCode = MM_ERR_SEND;
            if (step.sendFailText != nullptr) {
                setStepText(step, step.sendFailText);
            }
            return 0;
        }
        const bool accepted = ex.checkHeader() == 0;
        if (step.header != SnapHeader::Fails && !step.copy()) {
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
            step.logRefusal();
            return 0;
        }
        if (step.header == SnapHeader::Fails) {
            return step.copy() ? 1 : 0;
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
