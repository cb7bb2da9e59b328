#pragma once
// The drive class's XML records: the fields of the drive reservation reply and the drive usage query
// (both lists of drive elements, messages of the platform's), and the caller-side record of one drive
// in a usage query. The usage query is answered under MM_LS_DRIVE_USAGE_DETAILS_RESP_TAG; the
// reservation reply is sent one way.

#include <cstdint>
#include <string>

#include "platform/LSLibraryMessages.h"
#include "session/KXMMXmlField.h"

namespace VazerUvadavi {

constexpr unsigned long MM_LS_DRIVE_USAGE_DETAILS_RESP_TAG = 0x0a000044UL;

// Fields of the reservation reply.
constexpr XmlField LS_RESERVE_TEXT{MM_LS_RESERVE_DRIVE_RESP_TAG, 2, 2, 0x5c940a};
constexpr XmlField LS_RESERVE_DRIVES{MM_LS_RESERVE_DRIVE_RESP_TAG, 5, 8, 0x7ee948};
constexpr XmlField LS_RESERVE_VALUE{MM_LS_RESERVE_DRIVE_RESP_TAG, 4, 7, 0xc0a8ff};
// The drive list of the usage query and of its reply.
constexpr XmlField LS_USAGE_REQ_DRIVES{MM_LS_DRIVE_USAGE_DETAILS_REQ_TAG, 3, 6, 0x7ee948};
constexpr XmlField LS_USAGE_RESP_DRIVES{MM_LS_DRIVE_USAGE_DETAILS_RESP_TAG, 3, 6, 0x7ee948};
// Fields of a drive element.
constexpr XmlField LS_ELEMENT_FIRST_KEY{MM_LS_DRIVE_ELEMENT_TAG, 1, 1, 0x71eb36};
constexpr XmlField LS_ELEMENT_FIRST_TEXT{MM_LS_DRIVE_ELEMENT_TAG, 2, 2, 0xfe7e5d};
constexpr XmlField LS_ELEMENT_SECOND_KEY{MM_LS_DRIVE_ELEMENT_TAG, 3, 6, 0x778158};
constexpr XmlField LS_ELEMENT_SECOND_TEXT{MM_LS_DRIVE_ELEMENT_TAG, 4, 7, 0x69431b};
constexpr XmlField LS_ELEMENT_USAGE{MM_LS_DRIVE_ELEMENT_TAG, 6, 12, 0xcdcff2};
constexpr XmlField LS_ELEMENT_FURTHER{MM_LS_DRIVE_ELEMENT_TAG, 7, 13, 0xcfee87};

}  // namespace VazerUvadavi

// One drive of a usage query or of its answer.
struct driveAttributes {
    int64_t callerValue = 0;  // not sent; carried from the matching request entry into the answer
    int32_t firstKey = 0;
    std::string firstText;
    int32_t secondKey = 0;
    std::string secondText;
    int32_t spareValue = 0;  // neither sent nor read
    int32_t usageValue = 0;
    int32_t furtherValue = 0;
};
