#pragma once
// A table row's operation called as its lock words say (sim/testing/LockClaims.h), over the span the row's
// call reports (sim/testing/OperationSpan.h): when the span starts, the caller's part (the lock held around
// an operation without words, or one that releases the caller's); when it ends, what the call left checked
// against the words, a success telling that a take the words promise was made, and the caller's lock given
// back before the row's objects go.

#include <optional>
#include <string>
#include <utility>

#include "session/KXMMbase.h"
#include "sim/SimService.h"
#include "sim/testing/LockClaims.h"
#include "sim/testing/OperationSpan.h"

namespace kxclaims {

class SpanUnderWords {
public:
    SpanUnderWords(Label label, const kxsim::SimService& sim) : m_label(std::move(label)), m_sim(sim) {}
    ~SpanUnderWords() {
        if (m_call) {
            m_call->abandon();  // the call threw or never reported: its object, and its session, are gone
        }
    }
    SpanUnderWords(const SpanUnderWords&) = delete;
    SpanUnderWords& operator=(const SpanUnderWords&) = delete;

    // Plays the caller's part over the span; watch it before any other watcher, so that a failure armed
    // for the operation is disarmed before the words are checked.
    void watch(kxhostile::OperationSpan& span) {
        span.watch(
            [this](KXMMbase& api) {
                m_call.emplace(m_label, api, &m_sim);
                m_call->before();
            },
            [this](bool succeeded) {
                if (m_call) {
                    m_broken = m_call->checkAfter(succeeded ? Outcome::Succeeded : Outcome::NotKnown);
                    m_call.reset();
                }
            });
    }

    // What the call broke of its words, one finding a line; empty when it kept them (or never ended).
    const std::string& broken() const { return m_broken; }

private:
    Label m_label;
    const kxsim::SimService& m_sim;
    std::optional<CallUnderWords> m_call;
    std::string m_broken;
};

}  // namespace kxclaims
