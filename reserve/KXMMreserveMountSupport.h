#pragma once
// The last error kept across a clean-up request of the reservation handle's operations.

#include <string>

#include "session/KXMMbase.h"
#include "session/MMErrorCodes.h"

// The object's last error as it was when built; restore() puts it back, so that a clean-up request
// after a failure does not replace the failure's error with its own.
class KeptLastError {
public:
    explicit KeptLastError(KXMMbase& api) : m_api(api) {
        char text[MM_LAST_ERROR_TEXT_MAX + 1];
        m_api.GetLastError(m_code, text, sizeof(text));
        m_text = text;
    }
    void restore() { m_api.setLastError(m_code, m_text.c_str()); }

private:
    KXMMbase& m_api;
    int m_code = 0;
    std::string m_text;
};
