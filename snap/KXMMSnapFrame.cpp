#include "snap/KXMMSnapFrame.h"

#include <cstring>

#include "platform/MMS2BaseError.h"
#include "session/MMErrorCodes.h"

int KXMMSnapFrame::getErrCodeAndString(std::string& text) {
    char buffer[2048];
    std::memset(buffer, 0, sizeof(buffer));
    MMS2BaseError::getErrorStringForCode(m_errCode, buffer, 2047, 0);
    m_errString = buffer;
    text = m_errString;
    return m_errCode;
}

int snapHeaderCode(const MMSResponseHdr& hdr) {
    if (hdr.magic != MMS2MAGIC || std::memcmp(hdr.version, MMS2VERSION, sizeof(hdr.version)) != 0 ||
        hdr.errorCode == 0) {
        return MM_ERR_WRONG_REPLY;
    }
    return hdr.errorCode;
}
