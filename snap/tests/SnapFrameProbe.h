#pragma once
// Tests read the error text of a snapshot or provisioning object as its last operation left it
// (getErrCodeAndString would replace it by the catalogue text of the code).

#include <string>

#include "snap/KXMMSnapFrame.h"

struct SnapFrameProbe {
    static const std::string& errText(const KXMMSnapFrame& api) { return api.m_errString; }
};

inline const std::string& errText(const KXMMSnapFrame& api) { return SnapFrameProbe::errText(api); }
