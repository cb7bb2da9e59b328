#pragma once
// Records of the deduplication-database move: what the caller hands in and receives, and the
// messages of the move's exchanges, notices and media-agent replies. Field order and widths of the
// message records are the wire contract.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// The operation a media agent is to run after a move; its values are the callers'.
enum KXOpType : int32_t {};
static_assert(sizeof(KXOpType) == 4);

// ---- the caller's records ----

struct MMMoveFilesSourceTargetInfo {
    std::string sourcePath;
    std::string targetPath;
};

struct MoveFilesInput {
    int32_t firstValue = 0;
    int32_t sourceId = 0;  // goes with every source path
    int32_t targetId = 0;  // goes with every target path
    std::list<MMMoveFilesSourceTargetInfo> pairs;
    std::string sourcePath;
    std::string targetPath;
    std::string userName1;
    std::string password1;
    std::string userName2;
    std::string password2;
    bool entryFlag = false;
    bool moveFlag = false;
    int32_t value13 = 0;
    int32_t value14 = 0;
    int32_t value15 = 0;
    int64_t value16 = 0;
};

struct MoveFilesResponse {
    int32_t initValue1 = 0;
    int32_t initValue2 = 0;
    int32_t moveValue = 0;      // the fifth value of the physical move's reply
    int32_t moveErrorCode = 0;  // the service's error code of the physical move's reply
};

struct PostMoveMAOperationData {
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::string text1;
    std::string text2;  // at most 1023 characters
    std::string text3;  // at most 2047 characters
};

// The progress counters, sent as the caller filled them (no header).
struct MMDataTransferStatusUpdateReq {
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t mbToCopy = 0;
    int32_t mbCopied = 0;
    int32_t value5 = 0;
    int32_t value6 = 0;
    int32_t totalFiles = 0;
    int32_t filesCopied = 0;
    int64_t value9 = 0;
};
static_assert(sizeof(MMDataTransferStatusUpdateReq) == 40);
static_assert(offsetof(MMDataTransferStatusUpdateReq, totalFiles) == 24);
static_assert(offsetof(MMDataTransferStatusUpdateReq, value9) == 32);
constexpr MMMessage<MMDataTransferStatusUpdateReq> MM_DATA_TRANSFER_STATUS_UPDATE{0x20000429UL};

// ---- entries ----

// One file move; the texts are heap arrays owned by the operation that built the entry.
struct MoveFilesInfo {
    int32_t sourceId = 0;
    char* sourcePath = nullptr;
    int32_t targetId = 0;
    char* targetPath = nullptr;
    int32_t entryFlag = 0;
    int32_t unused1 = 0;
    int32_t unused2 = 0;
    int64_t unused3 = 0;
};
static_assert(sizeof(MoveFilesInfo) == 56);
static_assert(offsetof(MoveFilesInfo, sourcePath) == 8);
static_assert(offsetof(MoveFilesInfo, targetId) == 16);
static_assert(offsetof(MoveFilesInfo, targetPath) == 24);
static_assert(offsetof(MoveFilesInfo, entryFlag) == 32);
static_assert(offsetof(MoveFilesInfo, unused3) == 48);

struct MoveFilesJobStatus {
    int32_t value1 = 0;
    int64_t value2 = 0;
    int32_t value3 = 0;
    int64_t value4 = 0;
    int32_t value5 = 0;
    int32_t status = 0;
    int32_t value7 = 0;
    int32_t value8 = 0;
    int64_t value9 = 0;
};
static_assert(sizeof(MoveFilesJobStatus) == 56);
static_assert(offsetof(MoveFilesJobStatus, status) == 36);

constexpr size_t MM_MOVE_USER_NAME_WIDTH = 1024;
constexpr size_t MM_MOVE_PASSWORD_WIDTH = 2048;
struct MMUserCredentials {
    char* userName1 = nullptr;  // heap arrays of 1024, 2048, 1024 and 2048 characters
    char* password1 = nullptr;
    char* userName2 = nullptr;
    char* password2 = nullptr;
    int32_t unused1[3]{};
    int64_t unused2 = 0;
};
static_assert(sizeof(MMUserCredentials) == 56);
static_assert(offsetof(MMUserCredentials, unused2) == 48);

// ---- exchanges ----

// The two move replies share one shape.
struct MMMoveFilesRespRecord {
    MMSResponseHdr hdr;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    int64_t value4 = 0;
    int32_t value5 = 0;
    int32_t value6 = 0;
    int64_t value7 = 0;
};
static_assert(sizeof(MMMoveFilesRespRecord) == 72);
static_assert(offsetof(MMMoveFilesRespRecord, value4) == 48);
static_assert(offsetof(MMMoveFilesRespRecord, value5) == 56);

constexpr size_t MM_MOVE_INIT_PATH_WIDTH = 1024;
struct MMMoveFilesInitReq {
    MMSRequestHdr hdr;
    int32_t firstValue = 0;
    int32_t zero1 = 0;
    int32_t zero2 = 0;
    int32_t value13 = 0;
    MMList<MoveFilesInfo> files{};
    int32_t zero3 = 0;
    int32_t zero4 = 0;
    int64_t zero5 = 0;
};
static_assert(sizeof(MMMoveFilesInitReq) == 80);
static_assert(offsetof(MMMoveFilesInitReq, value13) == 44);
static_assert(offsetof(MMMoveFilesInitReq, files) == 48);
static_assert(offsetof(MMMoveFilesInitReq, zero5) == 72);
constexpr MMMessage<MMMoveFilesInitReq> MM_MOVE_FILES_INIT_REQ{0x20000440UL};
using MMMoveFilesInitResp = MMMoveFilesRespRecord;
constexpr MMMessage<MMMoveFilesInitResp> MM_MOVE_FILES_INIT_RESP{0x20000441UL};

// The physical move's reply is awaited without a receive time-out.
struct MMMoveFilesReq {
    MMSRequestHdr hdr;
    int32_t firstValue = 0;
    int32_t zero1 = 0;
    int32_t zero2 = 0;
    int32_t sourceId = 0;
    int32_t targetId = 0;
    MMList<MoveFilesInfo> files{};
    char* sourcePath = nullptr;
    char* targetPath = nullptr;
    MMUserCredentials credentials{};
    int32_t value13 = 0;
    int32_t moveFlag = 0;
    int32_t value14 = 0;
    int32_t value15 = 0;
    int64_t zero3 = 0;
    int64_t value16 = 0;
};
static_assert(sizeof(MMMoveFilesReq) == 176);
static_assert(offsetof(MMMoveFilesReq, targetId) == 48);
static_assert(offsetof(MMMoveFilesReq, files) == 56);
static_assert(offsetof(MMMoveFilesReq, sourcePath) == 72);
static_assert(offsetof(MMMoveFilesReq, credentials) == 88);
static_assert(offsetof(MMMoveFilesReq, value13) == 144);
static_assert(offsetof(MMMoveFilesReq, value16) == 168);
constexpr MMMessage<MMMoveFilesReq> MM_MOVE_FILES_REQ{0x20000423UL};
using MMMoveFilesResp = MMMoveFilesRespRecord;
// 0x20000424, named in session/MMMessageTypes.h: the session chooses its receive time-out by type.
constexpr MMMessage<MMMoveFilesResp> MM_MOVE_FILES_RESP{MM_DDB_MOVE_RESP};

constexpr size_t MM_ICL_LABEL_WIDTH = 1024;
// The ICL label request is answered under a type of its own.
struct MMCreateICLLabelReq {
    MMSRequestHdr hdr;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t targetHostId = 0;
    int32_t value3 = 0;
    char* label = nullptr;  // heap array of 1024 characters
    int32_t value4 = 0;
    int32_t zero1 = 0;
    int64_t zero2 = 0;
};
static_assert(sizeof(MMCreateICLLabelReq) == 72);
static_assert(offsetof(MMCreateICLLabelReq, label) == 48);
static_assert(offsetof(MMCreateICLLabelReq, value4) == 56);
constexpr MMMessage<MMCreateICLLabelReq> MM_CREATE_ICL_LABEL_REQ{0x20000446UL};

struct MMCreateICLLabelResp {
    MMSResponseHdr hdr;
    int32_t values[7]{};
    int64_t value8 = 0;
};
static_assert(sizeof(MMCreateICLLabelResp) == 72);
constexpr MMMessage<MMCreateICLLabelResp> MM_CREATE_ICL_LABEL_RESP{0x20000448UL};

// ---- one-way messages ----

struct MMMoveFilesKXMAResp {
    MMKXMACommonResp head;
    int32_t value1 = 0;
    int32_t value2 = 0;
    MMList<MoveFilesJobStatus> statuses{};
    int32_t value3 = 0;
    int32_t value4 = 0;
    int64_t value5 = 0;
};
static_assert(sizeof(MMMoveFilesKXMAResp) == 312);
static_assert(offsetof(MMMoveFilesKXMAResp, statuses) == 280);
static_assert(offsetof(MMMoveFilesKXMAResp, value5) == 304);
constexpr MMMessage<MMMoveFilesKXMAResp> MM_MOVE_FILES_KXMA_RESP{0x20000425UL};

struct MMCleanupFilesKXMAResp {
    MMKXMACommonResp head{};
    int32_t value1 = 0;
    int64_t value2 = 0;
    int32_t value3 = 0;
    int32_t value4 = 0;
    int64_t value5 = 0;
};
static_assert(sizeof(MMCleanupFilesKXMAResp) == 304);
static_assert(offsetof(MMCleanupFilesKXMAResp, value2) == 280);
static_assert(offsetof(MMCleanupFilesKXMAResp, value5) == 296);
constexpr MMMessage<MMCleanupFilesKXMAResp> MM_CLEANUP_FILES_KXMA_RESP{0x20000426UL};

struct MMCreateICLLabelKXMAResp {
    MMKXMACommonResp head{};
    int32_t values[7]{};
    int64_t value8 = 0;
};
static_assert(sizeof(MMCreateICLLabelKXMAResp) == 312);
static_assert(offsetof(MMCreateICLLabelKXMAResp, value8) == 304);
constexpr MMMessage<MMCreateICLLabelKXMAResp> MM_CREATE_ICL_LABEL_KXMA_RESP{0x20000447UL};

constexpr size_t MM_POST_MOVE_TEXT2_WIDTH = 1024;
constexpr size_t MM_POST_MOVE_TEXT3_WIDTH = 2048;
struct MMPostMoveMAOperationReq {
    MMSRequestHdr hdr;
    int32_t operationType = 0;
    int32_t value2 = 0;
    int32_t value1 = 0;
    char* text1 = nullptr;  // heap copy, null when the text is empty
    char text2[1024]{};
    char text3[2048]{};
};
static_assert(sizeof(MMPostMoveMAOperationReq) == 3128);
static_assert(offsetof(MMPostMoveMAOperationReq, text1) == 48);
static_assert(offsetof(MMPostMoveMAOperationReq, text2) == 56);
static_assert(offsetof(MMPostMoveMAOperationReq, text3) == 1080);
constexpr MMMessage<MMPostMoveMAOperationReq> MM_POST_MOVE_MA_OPERATION_REQ{0x200004d2UL};

struct MMMoveFileLiveLinessCheckReq {
    MMSRequestHdr hdr;
    int64_t value2 = 0;
    int32_t value1 = 0;
};
static_assert(sizeof(MMMoveFileLiveLinessCheckReq) == 48);
static_assert(offsetof(MMMoveFileLiveLinessCheckReq, value1) == 40);
constexpr MMMessage<MMMoveFileLiveLinessCheckReq> MM_MOVE_FILE_LIVELINESS_CHECK_REQ{0x200004d1UL};
