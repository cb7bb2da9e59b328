#pragma once
// XML message classes of the deduplication-database move.

#include "platform/CNMessageBase.h"

namespace VazerUvadavi {

// Progress of a move job's validation, filled by the caller field by field.
class MMMoveJobValidationProgressUpdateReq : public CNMessageBase {
public:
    static constexpr unsigned long kTag = 0x0a0004f3UL;
    MMMoveJobValidationProgressUpdateReq() : CNMessageBase(10, 0x4f3) { setTagID(kTag); }
    MMMoveJobValidationProgressUpdateReq(const MMMoveJobValidationProgressUpdateReq& other) = default;
    MMMoveJobValidationProgressUpdateReq& operator=(const MMMoveJobValidationProgressUpdateReq& other) = default;
    ~MMMoveJobValidationProgressUpdateReq() = default;
};

}  // namespace VazerUvadavi
