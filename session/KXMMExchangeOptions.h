#pragma once
// How an exchange runs: the session lock, and the named presets of the exchange options and their
// modifiers.

#include <cstddef>

enum class SessionLock {
    None,         // the exchange runs without the session lock
    Take,         // take the lock around the exchange and release it after
    ReleaseOnly,  // the caller took the lock; release it after the exchange, on every path
};

// How one exchange runs. Operations pass one of the named presets below, with the modifiers they need
// (kShortCut.failingOnShortCut().locked()); the fields are not set one by one.
struct ExchangeOptions {
    SessionLock lock = SessionLock::None;
    // The central-server short cut applies: on a central server nothing is exchanged, checked or
    // released and the operation goes on with its zeroed response.
    bool shortCut = false;
    // Under the short cut, the request is still stamped (advancing the sequence number) when set.
    bool stampOnShortCut = true;
    // Under the short cut, the exchange reports failure (-1) instead of success.
    bool failOnShortCut = false;
    // The response header is checked even after a failed exchange, and its result is the result:
    // the response then reads as zeroed, so the check fails and the exchange's error stays.
    bool checkAfterFailure = false;
    // Where the response header sits in the response record.
    size_t responseHeaderOffset = 0;
    // Whether the request begins with MMSRequestHdr to be stamped.
    bool stampRequest = true;
    // The stamp is not taken when the exchange is built but by stamp(), after the fields that must be
    // set first (a stamp spends a sequence number: a request that fails before it spends none), and at
    // the latest just before the request is sent.
    bool stampLater = false;

private:
    // The same options with one field set (defined before the modifiers, which constant expressions call).
    template <class Field>
    [[nodiscard]] constexpr ExchangeOptions with(Field ExchangeOptions::*field, Field value) const {
        ExchangeOptions o = *this;
        o.*field = value;
        return o;
    }

public:
    // The same options with the session lock taken as given.
    [[nodiscard]] constexpr ExchangeOptions locked(SessionLock how = SessionLock::Take) const {
        return with(&ExchangeOptions::lock, how);
    }
    // The same options with the response header at this offset of the response record.
    [[nodiscard]] constexpr ExchangeOptions headerAt(size_t offset) const {
        return with(&ExchangeOptions::responseHeaderOffset, offset);
    }
    // The same options for a request that carries no header to stamp.
    [[nodiscard]] constexpr ExchangeOptions unstamped() const { return with(&ExchangeOptions::stampRequest, false); }
    // The same options, with the header check deciding the result whatever the exchange returned.
    [[nodiscard]] constexpr ExchangeOptions checkingAfterFailure() const {
        return with(&ExchangeOptions::checkAfterFailure, true);
    }
    // The same options, with the request stamped by stamp() (or when sent) instead of when built.
    [[nodiscard]] constexpr ExchangeOptions stampingLater() const { return with(&ExchangeOptions::stampLater, true); }
    // The same options, failing (-1) under the short cut instead of going on with the zeroed response.
    [[nodiscard]] constexpr ExchangeOptions failingOnShortCut() const {
        return with(&ExchangeOptions::failOnShortCut, true);
    }
};

// The named presets: every other choice is one of them with its modifiers.
// The standard exchange: stamped, no lock, exchanged on every platform type.
inline constexpr ExchangeOptions kStandard{};
// The standard exchange under the session lock, taken here and released after the exchange.
inline constexpr ExchangeOptions kLocked{.lock = SessionLock::Take};
// The central-server short cut; the request is stamped only when it is really sent.
inline constexpr ExchangeOptions kShortCut{.shortCut = true, .stampOnShortCut = false};
// The central-server short cut of the operations that stamp their request before they test the
// platform type (the sequence number advances on the central server too).
inline constexpr ExchangeOptions kShortCutStamped{.shortCut = true};
