#pragma once
// The request with which the reservation handle reserves and mounts a volume in a drive (0x2000044f,
// answered by 0x20000450; both named in session/MMMessageTypes.h, since the session reads the
// operation code and the erase flag of this record to choose how long to wait for the answer).

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

struct MMReserveMountVolForDriveReq {
    MMSRequestHdr hdr;
    int64_t contextId;          // the session's context id
    char* name;                 // heap copy of the caller's name text, or null
    int64_t reserved1;
    char* secondText;           // the caller's second text (stamp text), passed through unchanged
    int32_t activeVolume;
    int32_t volumeId;
    int32_t driveId;
    int32_t extraInt1;
    int32_t extraInt2;
    int32_t mountFlags;
    int32_t reserve;            // 0 or 1
    int32_t mount;              // 0 or 1
    int32_t reserved2;
    int32_t reserved3;
    int64_t reserved4;
    int32_t operationCode;      // 13 validation of a drive or mount path, 10 erase of a medium, ...
    int32_t extraInt3;
    int32_t eraseFlag;          // erase of a medium: 0 or 1
    int32_t additionalArgs[6];  // the caller's additional arguments in the order 1, 2, 3, 6, 4, 5
    int32_t extraReserveId;
    char* extraReserveText;     // the text array of the caller's parameter record (not copied)
    int32_t secondReservationValue;
    int32_t reserved5[3];
    int64_t reserved6;
};
static_assert(sizeof(MMReserveMountVolForDriveReq) == 184);
static_assert(offsetof(MMReserveMountVolForDriveReq, contextId) == 32);
static_assert(offsetof(MMReserveMountVolForDriveReq, name) == 40);
static_assert(offsetof(MMReserveMountVolForDriveReq, secondText) == 56);
static_assert(offsetof(MMReserveMountVolForDriveReq, activeVolume) == 64);
static_assert(offsetof(MMReserveMountVolForDriveReq, mountFlags) == 84);
static_assert(offsetof(MMReserveMountVolForDriveReq, reserved4) == 104);
static_assert(offsetof(MMReserveMountVolForDriveReq, operationCode) == 112);
static_assert(offsetof(MMReserveMountVolForDriveReq, eraseFlag) == 120);
static_assert(offsetof(MMReserveMountVolForDriveReq, additionalArgs) == 124);
static_assert(offsetof(MMReserveMountVolForDriveReq, extraReserveId) == 148);
static_assert(offsetof(MMReserveMountVolForDriveReq, extraReserveText) == 152);
static_assert(offsetof(MMReserveMountVolForDriveReq, secondReservationValue) == 160);
static_assert(offsetof(MMReserveMountVolForDriveReq, reserved6) == 176);

// The operation codes of a reserve-and-mount; the service interprets them.
constexpr int32_t MM_RESERVE_OP_CLEAN_DRIVE = 1;
constexpr int32_t MM_RESERVE_OP_ACTIVE_VOLUME = 2;
constexpr int32_t MM_RESERVE_OP_VOLUME_WITH_EXTRA = 3;
constexpr int32_t MM_RESERVE_OP_VOLUME_IN_DRIVE = 4;
constexpr int32_t MM_RESERVE_OP_VERIFY_DRIVE = 5;
constexpr int32_t MM_RESERVE_OP_STAMP_MEDIA = 8;
constexpr int32_t MM_RESERVE_OP_VOLUME = 9;
constexpr int32_t MM_RESERVE_OP_ERASE_MEDIA = 10;
constexpr int32_t MM_RESERVE_OP_ACTIVE_VOLUME_IN_DRIVE = 11;
constexpr int32_t MM_RESERVE_OP_READ_OML = 12;
constexpr int32_t MM_RESERVE_OP_VALIDATE = 13;
constexpr int32_t MM_RESERVE_OP_CATALOGUE = 14;
constexpr int32_t MM_RESERVE_OP_TAPE_COPY_SOURCE = 15;
