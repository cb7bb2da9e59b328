#pragma once
// What the snapshot and provisioning classes share: the catalogue text of an error code, the code a
// rejected response header leaves, and a release that runs on every path out of an operation.

#include <string>
#include <utility>

#include "session/MMHeaders.h"

// The catalogue text of a code (at most 2047 characters).
std::string snapCatalogueText(int code);

// The class's code after the session refused a response header: the service's code, or 654 when the
// header was refused for its magic or version (its code is then no verdict of the service's).
int snapHeaderCode(const MMSResponseHdr& hdr);

// Runs a release when the scope ends, on every path.
template <class F>
class SnapScopeExit {
public:
    explicit SnapScopeExit(F f) : m_f(std::move(f)) {}
    ~SnapScopeExit() { m_f(); }
    SnapScopeExit(const SnapScopeExit&) = delete;
    SnapScopeExit& operator=(const SnapScopeExit&) = delete;

private:
    F m_f;
};
