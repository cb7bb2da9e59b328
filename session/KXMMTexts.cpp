#include "session/KXMMTexts.h"

#include <cstdint>
#include <new>

namespace {
// A copy of the first `n` characters of `text` in an array of `size` bytes (size > n), zero-filled
// behind them.
char* copyText(KXMMbase& api, const char* text, size_t n, size_t size, bool& failed, NoMemory noMemory) {
    failed = false;
    if (text == nullptr) {
        return nullptr;
    }
    char* copy = new (std::nothrow) char[size];
    if (copy == nullptr) {
        api.reportNoMemory(noMemory);
        failed = true;
        return nullptr;
    }
    std::memcpy(copy, text, n);
    std::memset(copy + n, 0, size - n);
    return copy;
}
}  // namespace

char* dupText(KXMMbase& api, const char* text, bool& failed, NoMemory noMemory) {
    const size_t n = text != nullptr ? std::strlen(text) : 0;
    return copyText(api, text, n, n + 1, failed, noMemory);
}

char* dupText(KXMMbase& api, const char* text, size_t most, bool& failed, NoMemory noMemory) {
    const size_t n = text != nullptr ? strnlen(text, most) : 0;
    // A bound with no room behind it (SIZE_MAX: no bound at all) sizes the array from the text.
    return copyText(api, text, n, most < SIZE_MAX ? most + 1 : n + 1, failed, noMemory);
}

bool dupText(KXMMbase& api, const char* text, std::unique_ptr<char[]>& copy, NoMemory noMemory) {
    bool failed = false;
    copy.reset(dupText(api, text, failed, noMemory));
    return !failed;
}
