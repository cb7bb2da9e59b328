#include "session/KXMMTexts.h"

#include <new>

char* dupText(KXMMbase& api, const char* text, bool& failed, NoMemory noMemory) {
    failed = false;
    if (text == nullptr) {
        return nullptr;
    }
    size_t n = std::strlen(text);
    char* copy = new (std::nothrow) char[n + 1];
    if (copy == nullptr) {
        api.reportNoMemory(noMemory);
        failed = true;
        return nullptr;
    }
    std::memcpy(copy, text, n + 1);
    return copy;
}
