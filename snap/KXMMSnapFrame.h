#pragma once
// What the snapshot and provisioning classes share: their base with its own error code and text (also
// after a failed run of an exchange), the guard that keeps an allocation failure from leaving an
// operation, the volume-snapshot notice, and the release of a request's converted data.

#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/EvEvent.h"
#include "platform/SnapRecordWrappers.h"
#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"
#include "session/KXMMbase.h"
#include "session/MMErrorCodes.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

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
        fail(kMissingDataCode, kNoArrayText);
    }

    // Runs `body` (returning the result) so that no allocation failure leaves it: one that fails there
    // (std::bad_alloc, or a length error of an absurd size) ends it with failNoMemory(fn) and the result
    // `failed`; an exception of another kind goes on to the caller. The objects `body` built are destroyed
    // on the way out, an exchange among them releasing its received record.
    template <class R, class Body>
    R withoutThrowing(const char* fn, R failed, Body&& body) {
        try {
            return body();
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        failNoMemory(fn);
        return failed;
    }
    // An operation: the class's code starts at 0, then `body` runs as withoutThrowing says.
    template <class R, class Body>
    R snapOperation(const char* fn, R failed, Body&& body) {
        return withoutThrowing(fn, failed, [&] {
            m_errCode = 0;
            return body();
        });
    }

    // After a run of `ex` that failed: the class's code, 651 when the exchange failed; when the service
    // answered, the refused header's code (654 for a header refused for its form or without a code). The
    // text that goes with it, `sendFailText` after a failed exchange, otherwise `refusedText` (null: the
    // header's own text, empty when it has none), becomes the class's text, or the caller's `callersText`
    // (the class's text then stays); a null text leaves the text as it was.
    template <class Req, class Resp>
    void failRun(const KXMMExchange<Req, Resp>& ex, const char* sendFailText, const char* refusedText = nullptr,
                 std::string* callersText = nullptr) {
        const char* text = sendFailText;
        m_errCode = MM_ERR_SEND;
        if (ex.answered()) {
            const MMSResponseHdr& header = ex.responseHeader();
            const bool carriesCode =
                ex.responseHeaderForm() == MLMMessageInstance::HeaderForm::Accepted && header.errorCode != 0;
            m_errCode = carriesCode ? header.errorCode : MM_ERR_WRONG_REPLY;
            text = refusedText ? refusedText : (header.errorText ? header.errorText : "");
        }
        if (text != nullptr && callersText != nullptr) {
            *callersText = text;
        } else if (text != nullptr) {
            copyField(m_errString, text);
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
    // A volume-snapshot notice of `info`: stamped, the record converted as convertedInto says, then sent,
    // with the session lock as `lock` says; what the conversion allocated in the record is released after.
    // False when the record could not be converted or the notice not sent.
    template <class Rec, class Info>
    bool sendVolSnapNotice(const char* fn, MMMessage<Rec> type, const Info& info, SessionLock lock) {
        KXMMOneWay notice(*this, type, lock);
        const auto held = releasedAtEnd(notice.rec, [](Rec& r) {
            MMMsgSnapWrapper::freeXDRStruct(r.info);
            MMMsgSnapWrapper::freeXDRReservedStr(r.reservedText);
        });
        notice.stamp();
        if (!convertedInto(fn, info, notice.rec.info, "No memory when creating request VolSnap.",
                           "Copying VolSnapInfo to request failed")) {
            return false;
        }
        return notice.send() == 0;
    }

    // The release of what a request's conversion allocated in its record, run when the returned holder
    // goes out of scope, on every path: `const auto held = releasedAtEnd(ex.req, [](Req& r) { ... });`.
    // It runs in the holder's destructor: what an exception of the platform's release left is left in the record.
    template <class Req, class Release>
    struct RequestRelease {
        Release release;
        void operator()(Req* request) const {
            inDestructor("KXMMSnapFrame::releasedAtEnd", "Releasing a request's converted data",
                         "what the request still holds is left as it is", [&] { release(*request); });
        }
    };
    template <class Req, class Release>
    [[nodiscard]] static std::unique_ptr<Req, RequestRelease<Req, Release>> releasedAtEnd(Req& request,
                                                                                          Release release) {
        return std::unique_ptr<Req, RequestRelease<Req, Release>>(&request, RequestRelease<Req, Release>{release});
    }

    // The job id of the lines that belong to no job.
    static constexpr long long kNoJob = -123456;
    // The catalogue's "missing required data": an answer without the data asked for, and the class's own
    // verdict on data it could not build or copy (memory ran out, a record the library would not convert).
    static constexpr int kMissingDataCode = 60320;
    static constexpr const char* kNoArrayText = "Unable to allocate memory for requested data.";
    static constexpr const char* kNoConversionText = "Unable to construct requested data.";

    // The class's error text: a fixed field, so that an allocation failure can be reported in it.
    static constexpr size_t kErrTextSize = 2048;
    int m_errCode = 0;
    char m_errString[kErrTextSize] = {};

private:
    // Tests read the error text as the last operation left it (getErrCodeAndString replaces it).
    friend struct SnapFrameProbe;
};
