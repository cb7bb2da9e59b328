#pragma once
// Result value of every transport and file-copy call: a signed code (negative = error) and a shared,
// reference-counted detail holding the error text. Nothing here throws: a detail or text that cannot be
// allocated is left out.

#include <boost/shared_ptr.hpp>
#include <string>

struct FXErrorPrivate {
    int code = 0;
    std::string text;
};

class CQiError {
public:
    CQiError() : m_code(0) {}
    CQiError(int code, const char* text);
    CQiError(const CQiError& other) = default;
    CQiError& operator=(const CQiError& other) {
        m_code = other.m_code;
        m_detail = other.m_detail;
        return *this;
    }
    ~CQiError();

    static CQiError Success() { return CQiError(); }
    bool IsError() const { return m_code < 0; }
    int Code() const { return m_code; }
    // Text describing the result, for log lines.
    std::string AsString() const;

private:
    int m_code;
    boost::shared_ptr<FXErrorPrivate> m_detail;
};
