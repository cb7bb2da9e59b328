#pragma once
// The platform's text type with printf-style formatting.

#include <string>

class FXString {
public:
    FXString() = default;
    FXString(const char* text) : m_text(text ? text : "") {}  // NOLINT: converts like the platform's

    // The text formatted from a printf format and its values.
    static FXString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    FXString& operator+=(const FXString& more) {
        m_text += more.m_text;
        return *this;
    }
    const char* c_str() const { return m_text.c_str(); }
    bool empty() const { return m_text.empty(); }
    size_t length() const { return m_text.size(); }

private:
    std::string m_text;
};
