#pragma once
// The last error kept across a clean-up request of the reservation handle's operations.

#include "session/KXMMbase.h"
#include "session/MMErrorCodes.h"

// The object's last error as it was when built; restore() puts it back, so that a clean-up request
// after a failure does not replace the failure's error with its own. Kept in place: keeping it
// allocates nothing, so it also serves after memory ran out.
class KeptLastError {
public:
    explicit KeptLastError(KXMMbase& api) : m_api(api) { m_api.GetLastError(m_code, m_text, sizeof(m_text)); }
    void restore() const { m_api.setLastError(m_code, m_text); }

private:
    KXMMbase& m_api;
    int m_code = 0;
    char m_text[MM_LAST_ERROR_TEXT_MAX + 1];
};
