#pragma once
// Status code carried between a media agent's processes and the service. The values belong to the
// callers that set them (the OS-scan answer, the reply heads of the deduplication store); the library
// only carries them, so the enumeration names none.

#include <cstdint>

enum MmStatus : int32_t {};

static_assert(sizeof(MmStatus) == 4);
