#pragma once
// The tape-to-tape copy: the caller's description of one copy and the start request.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// One hardware-encryption file mark of a copy, as the caller gives it.
struct Tape2TapeCopyHWEncFMInfo {
    int32_t first = 0;
    std::string text;
    int32_t last = 0;
};

// The caller's description of one copy; the handle writes the drives, mount points and the error code.
struct Tape2TapeCopyDS {
    int32_t copyValue1 = 0;
    int32_t sourceVolumeId = -1;
    int32_t destinationVolumeId = -1;
    int32_t destinationDriveId = -1;
    int32_t sourceDriveId = -1;
    std::string destinationMountPoint;
    std::string sourceMountPoint;
    int32_t destinationExtraInt = -1;
    int32_t copyValue2 = 0;
    std::string name;
    int32_t copyValues3to7[5] = {};
    int32_t copyValue8 = 0;
    int32_t errorCode = 0;
    std::vector<Tape2TapeCopyHWEncFMInfo> hwEncFileMarks;
    int32_t sourceExtraInt = -1;
    int32_t copyValue9 = 0;
};

// The outcome codes a copy writes into Tape2TapeCopyDS::errorCode (beside 105 and the service's).
constexpr int32_t MM_T2T_SOURCE_MOUNT_FAILED = 0x10304;
constexpr int32_t MM_T2T_DESTINATION_MOUNT_FAILED = 0x10305;
constexpr int32_t MM_T2T_UNMOUNT_FAILED = 0x1030a;

// One file mark as sent.
struct MMTape2TapeHWEncFMInfo {
    int64_t reserved;
    int32_t first;
    char* text;                     // heap copy, or null for an empty text
    int32_t last;
};
static_assert(sizeof(MMTape2TapeHWEncFMInfo) == 32);

// Answered only when the copy is over: the session waits for MM_TAPE_TO_TAPE_COPY_START_RESP
// (session/MMMessageTypes.h) without a time limit.
struct MMStartTape2TapeCopyReq {
    MMSRequestHdr hdr;
    int64_t contextId;
    int32_t copyValue1;
    int32_t sourceVolumeId;
    int32_t destinationVolumeId;
    int32_t destinationExtraInt;
    int32_t sourceExtraInt;
    int32_t copyValue5;
    int32_t copyValue6;
    int32_t copyValue9;
    char destinationMountPoint[64];
    char sourceMountPoint[64];
    int32_t destinationDriveId;
    int32_t sourceDriveId;
    char* name;                     // heap copy
    int32_t copyValue2;
    int32_t copyValue3;
    int32_t copyValue4;
    int32_t copyValue7;
    int32_t copyValue8;
    int32_t padding;
    MMList<MMTape2TapeHWEncFMInfo> fileMarks;
    int32_t reserved1;
    int64_t reserved2;
};
static_assert(sizeof(MMStartTape2TapeCopyReq) == 272);
static_assert(offsetof(MMStartTape2TapeCopyReq, destinationMountPoint) == 72);
static_assert(offsetof(MMStartTape2TapeCopyReq, destinationDriveId) == 200);
static_assert(offsetof(MMStartTape2TapeCopyReq, name) == 208);
static_assert(offsetof(MMStartTape2TapeCopyReq, fileMarks) == 240);
static_assert(offsetof(MMStartTape2TapeCopyReq, reserved2) == 264);
constexpr MMMessage<MMStartTape2TapeCopyReq> MM_START_TAPE2TAPE_COPY_REQ{0x200004b3UL};

struct MMStartTape2TapeCopyResp {
    MMSResponseHdr hdr;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMStartTape2TapeCopyResp) == 48);
constexpr MMMessage<MMStartTape2TapeCopyResp> MM_START_TAPE2TAPE_COPY_RESP{MM_TAPE_TO_TAPE_COPY_START_RESP};
