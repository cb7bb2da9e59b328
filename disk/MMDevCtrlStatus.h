#pragma once
// The device-controller status part of a media agent's disk mount and unmount replies; the
// storage-network device class carries the same record in replies and requests of its own.

#include <cstdint>

struct MMDevCtrlStatusKXMAResp {
    int32_t first = 0;          // each 1 or 0, set from a bool of the sender in argument order
    int32_t second = 0;
    int32_t third = 0;

    void set(bool a, bool b, bool c) {
        first = a ? 1 : 0;
        second = b ? 1 : 0;
        third = c ? 1 : 0;
    }
};
static_assert(sizeof(MMDevCtrlStatusKXMAResp) == 12);
