#pragma once
// The platform's text type with printf-style formatting. It makes texts for log lines: a text that cannot
// be formatted or grown for want of memory is dropped whole (it reads as empty from then on, never as a
// text with a part missing), and nothing here throws but a copy.

#include <string>

class FXString {
public:
    FXString() = default;
    FXString(const char* text);  // NOLINT: converts like the platform's

    // The text formatted from a printf format and its values.
    static FXString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    FXString& operator+=(const FXString& more);
    const char* c_str() const { return m_text.c_str(); }
    bool empty() const { return m_text.empty(); }
    size_t length() const { return m_text.size(); }

private:
    void drop();

    std::string m_text;
    bool m_dropped = false;
};
