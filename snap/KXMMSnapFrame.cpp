#include "snap/KXMMSnapFrame.h"

#include <cstring>

#include "platform/MMS2BaseError.h"
#include "session/KXMMLists.h"

void KXMMSnapFrame::takeCatalogueText() {
    std::memset(m_errString, 0, sizeof(m_errString));
    MMS2BaseError::getErrorStringForCode(m_errCode, m_errString, static_cast<int>(sizeof(m_errString)) - 1, 0);
}

int KXMMSnapFrame::getErrCodeAndString(std::string& text) {
    takeCatalogueText();
    // A caller's text that cannot take the catalogue text stays as it was; the code is still the answer.
    (void)buildWithoutThrowing(*this, NoMemory::EventAndError, [&] { text = m_errString; });
    return m_errCode;
}
