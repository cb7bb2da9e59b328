#include "platform/FXString.h"

#include <cstdarg>
#include <cstdio>

FXString FXString::Format(const char* format, ...) {
    FXString out;
    if (format == nullptr) {
        return out;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        out.m_text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.m_text.data(), out.m_text.size(), format, args);
        out.m_text.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}
