/*
 * Builds log texts that turn empty when memory runs out: construction, appending and formatting
 * each catch the failure and call drop, whose flag then passes through += to any text the lost one
 * is appended to.
 */
#include "platform/FXString.h"

#include <cstdarg>
#include <cstdio>
#include <new>

FXString::FXString(const char* text) {
    try {
        m_text = text ? text : "";
    } catch (const std::bad_alloc&) {
        drop();
    }
}

void FXString::drop() {
    m_text.clear();
    m_dropped = true;
}

FXString& FXString::operator+=(const FXString& more) {
    if (m_dropped || more.m_dropped) {
        drop();
        return *this;
    }
    try {
        m_text += more.m_text;
    } catch (const std::bad_alloc&) {
        drop();
    }
    return *this;
}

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
    // A formatting error or an empty result leaves the text empty but not dropped, so later
    // appends still add to it.
    if (n > 0) {
        try {
            out.m_text.resize(static_cast<size_t>(n) + 1);
            std::vsnprintf(out.m_text.data(), out.m_text.size(), format, args);
            out.m_text.resize(static_cast<size_t>(n));
        } catch (const std::bad_alloc&) {
            out.drop();
        }
    }
    va_end(args);
    return out;
}
