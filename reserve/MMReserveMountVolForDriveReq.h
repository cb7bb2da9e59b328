#pragma once
// The request with which the reservation class reserves and mounts a volume in a drive
// (0x2000044f, answered by 0x20000450). The session reads its operation code and erase flag to
// choose how long to wait for the answer.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

struct MMReserveMountVolForDriveReq {
    MMSRequestHdr hdr;
    int64_t contextId;          // the session's context id
    char* name;                 // copy of the caller's name, or null
    int64_t reserved1;
    int64_t callerRecord;       // the caller's record pointer, passed through unchanged
    int32_t args[5];
    int32_t arg6;
    int32_t flag1;              // 0 or 1
    int32_t flag2;              // 0 or 1
    int32_t reserved2;
    int32_t reserved3;
    int64_t reserved4;
    int32_t operationCode;      // 13 validation of a drive or mount path, 10 erase of a medium, ...
    int32_t operationArg;
    int32_t eraseFlag;          // erase of a medium: 0 or 1
    int32_t additionalArgs[6];
    int32_t arg16;
    char* texts;                // the text array of the caller's parameter record (not copied)
    int32_t arg18;
    int32_t reserved5[3];
    int64_t reserved6;
};
static_assert(sizeof(MMReserveMountVolForDriveReq) == 184);
static_assert(offsetof(MMReserveMountVolForDriveReq, contextId) == 32);
static_assert(offsetof(MMReserveMountVolForDriveReq, operationCode) == 112);
static_assert(offsetof(MMReserveMountVolForDriveReq, eraseFlag) == 120);
static_assert(offsetof(MMReserveMountVolForDriveReq, texts) == 152);

constexpr int32_t MM_RESERVE_OP_CLEAN_DRIVE = 1;
constexpr int32_t MM_RESERVE_OP_VERIFY_DRIVE = 5;
constexpr int32_t MM_RESERVE_OP_STAMP_MEDIA = 8;
constexpr int32_t MM_RESERVE_OP_ERASE_MEDIA = 10;
constexpr int32_t MM_RESERVE_OP_VALIDATE = 13;
