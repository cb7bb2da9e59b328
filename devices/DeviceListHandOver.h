#pragma once
// How the storage-network classes hand a received counted list to their callers before the response
// header is checked: the count is the caller's after any answer; the array (array new) only when there
// is at least one entry, the caller's pointer being left as it was otherwise.

#include <cstdint>

#include "session/KXMMLists.h"

// False after a failed allocation (reported on the object: the critical event, and error 105 when
// `setError`), with both outputs untouched.
template <class T, class Copy>
[[nodiscard]] bool handOverList(KXMMbase& api, const MMList<T>& answer, T*& list, int& count, Copy copyEntry,
                                bool setError) {
    const int32_t n = listCount(answer);
    T* built = nullptr;
    if (!copyListOut(api, answer.items, static_cast<uint32_t>(n), built, copyEntry, setError)) {
        return false;
    }
    count = n;
    if (built != nullptr) {
        list = built;
    }
    return true;
}
