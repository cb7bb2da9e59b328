// Lines whose formats do not take their arguments, and a report that names no log call: each case must
// fail to compile (ctest compiles this file once per case, and once without any, which must compile).

#include "session/KXMMExchange.h"
#include "session/KXMMXml.h"

namespace {

struct Req {
    MMSRequestHdr hdr;
};
struct Resp {
    MMSResponseHdr hdr;
};

// A row of a table of lines, as an operation keeps one.
struct Row {
    const char* function;
    // The int comes first and the text second, so a row's format must have its conversions in that
    // order.
    LogLine<int, const char*> serviceFailure;
};

[[maybe_unused]] int operation(KXMMbase& api, int copyId, long size, const char* name) {
    constexpr int kStepFailed = -1;
    KXMMExchange<Req, Resp> ex(api, 1, 2);
    (void)copyId, (void)size, (void)name, (void)kStepFailed;
#if defined(CASE_TEXT_FOR_AN_INT)
    // copyId, an int, meets %s here while kStepFailed fits its %d, so the first conversion alone
    // has to be refused.
    return ex.run({.log = LogTo::levelForJob("f", 0, -1),
                   .exchangeFailed = "Could not send request to get AVC List for copyId [%s]. RetCode [%d]"},
                  copyId, kStepFailed);
#elif defined(CASE_INT_FOR_A_LONG)
    return ex.run({.log = LogTo::error("f"), .headerRefused = "size [%d]"}, size);
#elif defined(CASE_LONG_LONG_FOR_A_LONG)
    // long and long long are distinct types even where both have 64 bits, so equal width does not
    // excuse the format.
    return ex.run({.log = LogTo::error("f"), .headerRefused = "size [%lld]"}, size);
#elif defined(CASE_TOO_FEW_ARGUMENTS)
    return ex.run({.log = LogTo::debug("f"), .exchangeFailed = "id [%d] name [%s]"}, copyId);
#elif defined(CASE_TOO_MANY_ARGUMENTS)
    return ex.run({.log = LogTo::debug("f"), .exchangeFailed = "id [%d]"}, copyId, name);
#elif defined(CASE_WRITES_THROUGH_N)
    // An int* is what %n takes in printf, so the refusal has to come from the conversion itself,
    // not from its argument's type.
    return ex.run({.log = LogTo::debug("f"), .exchangeFailed = "id%n"}, &copyId);
#elif defined(CASE_SERVICE_LINE_TAKES_A_NUMBER)
    return ex.run({.log = LogTo::error("f"), .serviceRefused = "Reason[%d]."});
#elif defined(CASE_REPORT_WITHOUT_A_LOG_CALL)
    const FailureReport<> report{.exchangeFailed = "lost"};
    return ex.run(report);
#elif defined(CASE_KEPT_REPORT_OTHER_ARGUMENTS)
    // The format fits the report's own int; the mismatch arises at run(), which is handed a const
    // char*.
    static constexpr FailureReport<int> kReport{.log = LogTo::debug("f"), .exchangeFailed = "id [%d]"};
    return ex.run(kReport, name);
#elif defined(CASE_TABLE_ROW)
    // No log call is made here: the constant row's own initialisation has to be refused, as %s
    // meets its int.
    static constexpr Row kRow{"f", "code[%s], text[%s]"};
    return kRow.function != nullptr ? 0 : -1;
#elif defined(CASE_XML_ANSWER_LINE)
    static constexpr XmlFailureReport<> kReport{.log = LogTo::debug("f"), .answerRefused = "code[%d]"};
    return kReport.answerRefused ? 0 : -1;
#elif defined(CASE_LINE_LOGGED_ELSEWHERE)
    writeLogLine(*api.getEvent(), LogTo::level("f", 0), "copy [%d]", name);
    return 0;
#else
    static constexpr Row kRow{"f", "code[%d], text[%s]"};
    writeLogLine(*api.getEvent(), LogTo::level(kRow.function, 0), kRow.serviceFailure, copyId, name);
    // Four arguments serve five percent sequences, since %% takes none; %p wants a void pointer,
    // hence the cast of name.
    writeLogLine(*api.getEvent(), LogTo::level("f", 0), "%5.2f %lu %c %p %%", 1.5, sizeof(Row), 'x',
                 static_cast<const void*>(name));
    return ex.run({.log = LogTo::levelForJob("f", 0, -1),
                   .exchangeFailed = "Could not send request to get AVC List for copyId [%d]. RetCode [%d]",
                   .serviceRefused = "Reason[%s]."},
                  copyId, kStepFailed);
#endif
}

}  // namespace
