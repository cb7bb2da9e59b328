#include "platform/CQiError.h"

#include <new>

// A detail that cannot be allocated is left out: the code alone still tells the result.
CQiError::CQiError(int code, const char* text) : m_code(code) {
    try {
        m_detail.reset(new FXErrorPrivate{code, text ? text : ""});
    } catch (const std::bad_alloc&) {
    }
}

CQiError::~CQiError() = default;

// A text that cannot be allocated is empty: the line it was meant for is logged without it.
std::string CQiError::AsString() const {
    try {
        if (!m_detail) {
            return m_code < 0 ? "error " + std::to_string(m_code) : "success";
        }
        return m_detail->text + " (" + std::to_string(m_code) + ")";
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}
