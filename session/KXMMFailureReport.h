#pragma once
// What an operation logs about its exchange when it fails: the failure report that KXMMExchange's run()
// and runCopyingFirst() honour once the operation names it (KXMMExchange::reportFailures). An operation
// without a report logs nothing of its own; the session logs what it logs in every case.

#include "platform/EvEvent.h"

// The log call that a report's lines go to.
enum class FailureLog {
    Debug,         // Debug(function, line)
    Level0,        // DebugLvl(function, 0, line)
    Level0ForJob,  // DebugLvl(function, 0, jobId, line)
    Error,         // Error(function, line)
    Unnamed,       // debug(line): the line names its operation itself, and the report has no function
};

// When the line for a refused header is logged, and what it is given.
enum class RefusalLine {
    // When the header check fails, with the arguments of the run (those of the exchange's line).
    WithArguments,
    // Whenever the service's code is not 0, with the service's text as its one argument (empty when it
    // sent none); that fails the call even where the header's form was refused first, and a text the
    // service sent becomes the last error with its code.
    WithReason,
};

struct FailureReport {
    const char* function = nullptr;        // the operation the lines are logged under (all but Unnamed need it)
    const char* exchangeFailed = nullptr;  // logged when the exchange fails; null: nothing
    const char* headerRefused = nullptr;   // logged when the response header is refused; null: nothing
    FailureLog log = FailureLog::Debug;
    RefusalLine refusal = RefusalLine::WithArguments;
    long long jobId = 0;  // the job a Level0ForJob line names
};

// Logs one line of a report (a printf format, given `args`), where the report has that line and names
// what it is logged under.
template <class... Args>
void logFailureLine(EvEvent& event, const FailureReport& report, const char* line, const Args&... args) {
    if (line == nullptr || (report.function == nullptr && report.log != FailureLog::Unnamed)) {
        return;
    }
    if constexpr (sizeof...(Args) == 0) {
        logFailureLine(event, report, "%s", line);
    } else {
        switch (report.log) {
            case FailureLog::Debug:
                event.Debug(report.function, line, args...);
                break;
            case FailureLog::Level0:
                event.DebugLvl(report.function, 0, line, args...);
                break;
            case FailureLog::Level0ForJob:
                event.DebugLvl(report.function, 0, report.jobId, line, args...);
                break;
            case FailureLog::Error:
                event.Error(report.function, line, args...);
                break;
            case FailureLog::Unnamed:
                event.debug(line, args...);
                break;
        }
    }
}
