#pragma once
// The service's event-message catalogue, exported as plain data for the processes that load the
// library. The library itself never reads it: it raises events by id (0x20000000 | number).

#include <cstdint>

struct MmMsgEntry {
    uint64_t number;    // the event's number; its id is 0x20000000 | number
    const char* text;   // key or English text; null for the unused first and last records
};

constexpr int MM_MSG_LIST_SIZE = 544;

extern "C" {
extern const MmMsgEntry Mm_KeyList[MM_MSG_LIST_SIZE];
extern const MmMsgEntry MmEnglish_MsgList[MM_MSG_LIST_SIZE];
extern MmMsgEntry Mm_MsgList[MM_MSG_LIST_SIZE];
}
