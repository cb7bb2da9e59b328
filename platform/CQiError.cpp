#include "platform/CQiError.h"

CQiError::CQiError(int code, const char* text) : m_code(code) {
    m_detail.reset(new FXErrorPrivate{code, text ? text : ""});
}

CQiError::~CQiError() = default;

std::string CQiError::AsString() const {
    if (!m_detail) {
        return m_code < 0 ? "error " + std::to_string(m_code) : "success";
    }
    return m_detail->text + " (" + std::to_string(m_code) + ")";
}
