#pragma once
// What the snapshot and provisioning classes share: the catalogue text of an error code, the code a
// rejected response header leaves, and a release that runs on every path out of an operation.

#include <string>
#include <utility>
#include <vector>

#include "platform/SnapRecordWrappers.h"
#include "session/KXMMLists.h"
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

constexpr const char* kSnapNoArrayText = "Unable to allocate memory for requested data.";
constexpr const char* kSnapNoConversionText = "Unable to construct requested data.";

// Appends one fresh wrapper per entry of a received list, in order.
template <class W, class E>
void appendAll(std::vector<W>& list, const MMList<E>& answer) {
    const int32_t n = listCount(answer);
    for (int32_t i = 0; i < n; ++i) {
        W w;
        w = answer.items[i];
        list.push_back(w);
    }
}

// Builds a request list of one entry per wrapper, each converted by convert(wrapper, entry), which
// tells success by `ok(result)`. The text of the failure, or null; an array that cannot be had is also
// reported on the object (event 0x20000001, last error 105). The entries built stay in the list for
// the caller's release, also after a failure.
template <class E, class W, class Convert, class Ok>
const char* buildRequestList(KXMMbase& api, MMList<E>& list, const std::vector<W>& wrappers, Convert convert, Ok ok) {
    if (!snaprec::newList(list, wrappers.size())) {
        api.reportNoMemory();
        return kSnapNoArrayText;
    }
    for (size_t i = 0; i < wrappers.size(); ++i) {
        if (!ok(convert(wrappers[i], list.items[i]))) {
            return kSnapNoConversionText;
        }
    }
    return nullptr;
}
template <class E, class W, class Convert>
const char* buildRequestList(KXMMbase& api, MMList<E>& list, const std::vector<W>& wrappers, Convert convert) {
    return buildRequestList(api, list, wrappers, convert, [](int r) { return r == 0; });
}
