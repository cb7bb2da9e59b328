#pragma once
// What an operation logs about its exchange when it fails: the failure report that KXMMExchange's run()
// and runCopyingFirst() take with the arguments of its lines. An operation without a report logs nothing of
// its own; the session logs what it logs in every case.
//
//   ex.run({.log = LogTo::levelForJob(kFunction, 0, kNoJobId),
//           .exchangeFailed = "Could not send request to get AVC List for copyId [%d]. RetCode [%d]",
//           .headerRefused = "Unable to get AVC List for copyId [%d] from MM. RetCode [%d]"},
//          copyId, kStepFailed);
//
// The lines are checked against the run's arguments when they compile (KXMMLogLine.h), and a report
// names where its lines go.

#include "session/KXMMLogLine.h"

template <kxmm_detail::ArgKind... Kinds>
struct BasicFailureReport {
    LogTo log;                                // where the lines go
    BasicLogLine<Kinds...> exchangeFailed{};  // when the exchange fails, given the run's arguments
    BasicLogLine<Kinds...> headerRefused{};   // when the header check refuses the answer, given them too
    // Instead of headerRefused: logged whenever the service's code is not 0, given the service's text (empty
    // when it sent none). The service's code then fails the call even where the header's form was refused
    // first, and a text the service sent becomes the last error with its code.
    LogLine<const char*> serviceRefused{};
};

// A report whose lines take the arguments `Args` (by their kinds; see LogLine).
template <class... Args>
using FailureReport = BasicFailureReport<kxmm_detail::kArgKind<Args>...>;

// The report of an XML exchange: its run's line for a failed exchange, and the line for an answer that
// carries the service's error, given that error's code and text (KXMMXmlExchange::checkAnswer).
template <kxmm_detail::ArgKind... Kinds>
struct BasicXmlFailureReport {
    LogTo log;
    BasicLogLine<Kinds...> exchangeFailed{};
    LogLine<int, const char*> answerRefused{};
};
template <class... Args>
using XmlFailureReport = BasicXmlFailureReport<kxmm_detail::kArgKind<Args>...>;

// The report of an exchange run without one: nothing of the operation's own is logged.
inline constexpr FailureReport<> kReportsNothing{.log = LogTo::unnamed()};
inline constexpr XmlFailureReport<> kXmlReportsNothing{.log = LogTo::unnamed()};
