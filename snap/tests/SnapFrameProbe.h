#pragma once
// Tests read the error code and text of a snapshot or provisioning object as its last operation left
// them (getErrCodeAndString would replace the text by the catalogue text of the code).

#include <string>

#include "snap/KXMMSnapFrame.h"

struct SnapFrameProbe {
    static std::string errText(const KXMMSnapFrame& api) { return api.m_errString; }
    static int errCode(const KXMMSnapFrame& api) { return api.m_errCode; }
};

inline std::string errText(const KXMMSnapFrame& api) { return SnapFrameProbe::errText(api); }
inline int errCode(const KXMMSnapFrame& api) { return SnapFrameProbe::errCode(api); }
