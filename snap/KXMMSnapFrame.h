#pragma once
// What the snapshot and provisioning classes share: their base with its own error code and text (also
// after a failed run of an exchange), the guard that keeps an allocation failure from leaving an
// operation, the volume-snapshot notice, and the release of a request's converted data.

#include <exception>
#include <memory>
#include <string>

#include "platform/EvEvent.h"
#include "platform/SnapRecordWrappers.h"
#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/KXMMbase.h"
#include "session/MMErrorCodes.h"
#include "session/MMHeaders.h"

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
    // The class's code and text (kept to its first kErrTextSize - 1 characters). Allocates nothing, so
    // that it also reports an allocation that failed.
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

    // Runs `body` (returning the result) so that no exception leaves it: an allocation that fails there
    // (std::bad_alloc, or a length error of an absurd size) ends it with failNoMemory(fn) and the result
    // `failed`. The objects `body` built are destroyed on the way out, an exchange among them releasing
    // its received record.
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

    // The class's code and text after a run of `ex` that failed: 651 with `sendFailText` (null: the text
    // stays) when the exchange failed; when the service answered, the refused header's code (654 for a
    // header refused for its form or without a code) with `refusedText` (null: the header's own text,
    // empty when it has none). 0.
    template <class Req, class Resp>
    int runFailed(const KXMMExchange<Req, Resp>& ex, const char* sendFailText, const char* refusedText = nullptr) {
        if (const char* text = failedRunText(ex, sendFailText, refusedText)) {
            copyField(m_errString, text);
        }
        return 0;
    }
    // The same with the text in the caller's `text`; the class's text stays as it was.
    template <class Req, class Resp>
    int runFailed(const KXMMExchange<Req, Resp>& ex, std::string& text, const char* sendFailText) {
        if (const char* failure = failedRunText(ex, sendFailText, nullptr)) {
            text = failure;
        }
        return 0;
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

    // The release of what a request's conversion allocated in its record, run when the returned holder
    // goes out of scope, on every path: `const auto held = releasedAtEnd(ex.req, [](Req& r) { ... });`.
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

    // The job id of the lines that belong to no job.
    static constexpr long long kNoJob = -123456;
    static constexpr int kNoMemoryCode = 60320;
    static constexpr const char* kNoArrayText = "Unable to allocate memory for requested data.";
    static constexpr const char* kNoConversionText = "Unable to construct requested data.";

    // The class's error text: a fixed field, so that an allocation failure can be reported in it.
    static constexpr size_t kErrTextSize = 2048;
    int m_errCode = 0;
    char m_errString[kErrTextSize] = {};

private:
    // The class's code after a failed run of `ex`, and the text for it (see runFailed).
    template <class Req, class Resp>
    const char* failedRunText(const KXMMExchange<Req, Resp>& ex, const char* sendFailText, const char* refusedText) {
        if (!ex.answered()) {
            m_errCode = MM_ERR_SEND;
            return sendFailText;
        }
        const MMSResponseHdr& header = ex.responseHeader();
        const bool carriesCode =
            ex.responseHeaderForm() == MLMMessageInstance::HeaderForm::Accepted && header.errorCode != 0;
        m_errCode = carriesCode ? header.errorCode : MM_ERR_WRONG_REPLY;
        return refusedText ? refusedText : (header.errorText ? header.errorText : "");
    }

    // Tests read the error text as the last operation left it (getErrCodeAndString replaces it).
    friend struct SnapFrameProbe;
};
