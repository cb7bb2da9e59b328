#pragma once
// The records of the auxiliary-copy chunk handler: the copy streams allocated to a job, the next chunks
// and volumes of a replicated copy's reader (with their archive files and offsets), and the status
// reports of streams, chunks, volumes and readers; beside them the records the handler fills for its
// caller. Requests the caller builds carry the caller's fields after the header as opaque bytes: the
// handler stamps the header and sends them unchanged.

#include <cstddef>
#include <cstdint>
#include <list>

#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// ---- shared entries ----

// One copy stream as the service describes it. The nine values are numbered 1 to 9 in field order.
struct AM_ChunkHandler_CopyStreamInfoMsg {
    int32_t number;
    char longText[1024];
    int64_t values[9];
    char text[256];
};
static_assert(sizeof(AM_ChunkHandler_CopyStreamInfoMsg) == 1360);
static_assert(offsetof(AM_ChunkHandler_CopyStreamInfoMsg, longText) == 4);
static_assert(offsetof(AM_ChunkHandler_CopyStreamInfoMsg, values) == 1032);
static_assert(offsetof(AM_ChunkHandler_CopyStreamInfoMsg, text) == 1104);

// A request whose fields after the header the caller fills (their meaning is the caller's).
template <size_t N>
struct MMChunkCallerRequest {
    MMSRequestHdr hdr;
    unsigned char fields[N];
};

// The head that the replies of a replicated copy's reader share: the response header, the reader's
// values and texts and its current stream.
struct MMChunkReaderReplyHead {
    MMSResponseHdr hdr;
    int64_t valueA;
    int64_t valueB;
    int64_t valueC;
    char text1[256];
    int64_t valueD;
    char text2[256];
    int64_t valueE;
    AM_ChunkHandler_CopyStreamInfoMsg currentStream;
};
static_assert(sizeof(MMChunkReaderReplyHead) == 1944);
static_assert(offsetof(MMChunkReaderReplyHead, text1) == 56);
static_assert(offsetof(MMChunkReaderReplyHead, valueD) == 312);
static_assert(offsetof(MMChunkReaderReplyHead, text2) == 320);
static_assert(offsetof(MMChunkReaderReplyHead, valueE) == 576);
static_assert(offsetof(MMChunkReaderReplyHead, currentStream) == 584);

// ---- the copy streams allocated to a job ----

struct AM_ChunkHandler_GetAllocateCopyStreamsReq {
    MMSRequestHdr hdr;
    uint64_t requestType;  // always 0
    int64_t jobId;
};
static_assert(sizeof(AM_ChunkHandler_GetAllocateCopyStreamsReq) == 48);
static_assert(offsetof(AM_ChunkHandler_GetAllocateCopyStreamsReq, requestType) == 32);
static_assert(offsetof(AM_ChunkHandler_GetAllocateCopyStreamsReq, jobId) == 40);
constexpr MMMessage<AM_ChunkHandler_GetAllocateCopyStreamsReq> MM_GET_ALLOCATED_STREAMS_REQ{0x20000461UL};

// One allocated stream of the reply, with the streams that go with it.
struct AM_ChunkHandler_AllocatedStreamMsg {
    int32_t number;
    AM_ChunkHandler_CopyStreamInfoMsg stream;
    MMList<AM_ChunkHandler_CopyStreamInfoMsg> streams;
};
static_assert(sizeof(AM_ChunkHandler_AllocatedStreamMsg) == 1384);
static_assert(offsetof(AM_ChunkHandler_AllocatedStreamMsg, stream) == 8);
static_assert(offsetof(AM_ChunkHandler_AllocatedStreamMsg, streams) == 1368);

struct AM_ChunkHandler_GetAllocateCopyStreamsResp {
    MMSResponseHdr hdr;
    int64_t unused;
    MMList<AM_ChunkHandler_AllocatedStreamMsg> allocated;
};
static_assert(sizeof(AM_ChunkHandler_GetAllocateCopyStreamsResp) == 56);
static_assert(offsetof(AM_ChunkHandler_GetAllocateCopyStreamsResp, allocated) == 40);
// 0x20000462, named in session/MMMessageTypes.h: the session chooses its receive time-out by type.
constexpr MMMessage<AM_ChunkHandler_GetAllocateCopyStreamsResp> MM_GET_ALLOCATED_STREAMS_RESP{MM_CHUNK_STREAMS_RESP};

// What the caller's list receives for one allocated stream. Copies whole, its list included.
struct CopyStreamPair {
    int32_t number = 0;
    AM_ChunkHandler_CopyStreamInfoMsg stream{};
    std::list<AM_ChunkHandler_CopyStreamInfoMsg> streams;
    int32_t last = 0;
};

// ---- the next chunks of a replicated copy's reader ----

struct AuxCopyArchFileOffsetMsg_t {
    int64_t values[6];
};
static_assert(sizeof(AuxCopyArchFileOffsetMsg_t) == 48);

struct AuxCopyArchFileMsg_t {
    int64_t values[17];
    MMList<AuxCopyArchFileOffsetMsg_t> offsets;
};
static_assert(sizeof(AuxCopyArchFileMsg_t) == 152);
static_assert(offsetof(AuxCopyArchFileMsg_t, offsets) == 136);

// A chunk, in the reply and in the caller's record alike. In the caller's record the text is an array of
// 1024 bytes (array new), or null.
struct AuxCopyChunkMsg_t {
    int64_t values[8];
    char* text;
    int64_t value9;
    MMList<AuxCopyArchFileMsg_t> archFiles;
};
static_assert(sizeof(AuxCopyChunkMsg_t) == 96);
static_assert(offsetof(AuxCopyChunkMsg_t, text) == 64);
static_assert(offsetof(AuxCopyChunkMsg_t, value9) == 72);
static_assert(offsetof(AuxCopyChunkMsg_t, archFiles) == 80);

struct AM_ChunkHandler_GetChunksToProcess110Req : MMChunkCallerRequest<56> {};
static_assert(sizeof(AM_ChunkHandler_GetChunksToProcess110Req) == 88);
constexpr MMMessage<AM_ChunkHandler_GetChunksToProcess110Req> MM_GET_NEXT_CHUNKS_REQ{0x20000497UL};

struct AM_ChunkHandler_GetChunksToProcessResp {
    MMChunkReaderReplyHead head;
    MMList<AM_ChunkHandler_CopyStreamInfoMsg> streams;
    MMList<AuxCopyChunkMsg_t> chunks;
    int64_t valueF;
};
static_assert(sizeof(AM_ChunkHandler_GetChunksToProcessResp) == 1984);
static_assert(offsetof(AM_ChunkHandler_GetChunksToProcessResp, streams) == 1944);
static_assert(offsetof(AM_ChunkHandler_GetChunksToProcessResp, chunks) == 1960);
static_assert(offsetof(AM_ChunkHandler_GetChunksToProcessResp, valueF) == 1976);
// 0x20000460, named in session/MMMessageTypes.h: the session chooses its receive time-out by type.
constexpr MMMessage<AM_ChunkHandler_GetChunksToProcessResp> MM_GET_NEXT_CHUNKS_RESP{MM_CHUNK_NEXT_CHUNKS_RESP};

// A stream as the caller receives it: seven slots taken from the service's values, and the text (an
// array of 256 bytes, array new, or null).
struct AuxCopyStreamInfoMsg_t {
    int64_t slots[7];
    char* text;
};
static_assert(sizeof(AuxCopyStreamInfoMsg_t) == 64);

// The caller's record that receives the next chunks. Every text and array in it that the handler
// fills is allocated with array new and is the caller's to release with array delete.
struct KXA_AuxCopyReadDataReq_t {
    int64_t valueA;
    int64_t valueB;
    int64_t valueC;
    char* text1;
    int64_t valueD;
    char* text2;
    int64_t valueE;
    AuxCopyStreamInfoMsg_t currentStream;
    MMList<AuxCopyStreamInfoMsg_t> streams;
    MMList<AuxCopyChunkMsg_t> chunks;
    int64_t valueF;
};
static_assert(offsetof(KXA_AuxCopyReadDataReq_t, currentStream) == 56);
static_assert(offsetof(KXA_AuxCopyReadDataReq_t, streams) == 120);
static_assert(offsetof(KXA_AuxCopyReadDataReq_t, chunks) == 136);

// ---- the next volumes of a replicated copy's reader ----

struct AM_ChunkHandler_VolChunkMsg {
    int64_t values[7];
    char text[2048];
    int64_t moreValues[3];
};
static_assert(sizeof(AM_ChunkHandler_VolChunkMsg) == 2128);
static_assert(offsetof(AM_ChunkHandler_VolChunkMsg, moreValues) == 2104);

struct AM_ChunkHandler_VolMsg {
    int64_t values[8];
    MMList<AM_ChunkHandler_VolChunkMsg> chunks;
    int64_t moreValues[3];
};
static_assert(sizeof(AM_ChunkHandler_VolMsg) == 104);
static_assert(offsetof(AM_ChunkHandler_VolMsg, chunks) == 64);

struct AM_ChunkHandler_GetVolsToProcessReq : MMChunkCallerRequest<48> {};
static_assert(sizeof(AM_ChunkHandler_GetVolsToProcessReq) == 80);
constexpr MMMessage<AM_ChunkHandler_GetVolsToProcessReq> MM_GET_NEXT_VOLUMES_REQ{0x200004daUL};

struct AM_ChunkHandler_GetVolsToProcessResp {
    MMChunkReaderReplyHead head;
    MMList<AM_ChunkHandler_VolMsg> volumes;
    int64_t moreValues[3];
};
static_assert(sizeof(AM_ChunkHandler_GetVolsToProcessResp) == 1984);
static_assert(offsetof(AM_ChunkHandler_GetVolsToProcessResp, volumes) == 1944);
static_assert(offsetof(AM_ChunkHandler_GetVolsToProcessResp, moreValues) == 1960);
constexpr MMMessage<AM_ChunkHandler_GetVolsToProcessResp> MM_GET_NEXT_VOLUMES_RESP{0x200004dbUL};

// ---- status reports ----

// A stream report; the two kinds differ only in the number of leading values.
template <size_t Values>
struct MMChunkStreamReport {
    int64_t values[Values];
    char text1[2048];
    char text2[256];
    char text3[513];
    int32_t number;
    char text4[1024];
    char text5[577];
    char text6[257];
    char text7[1021];
    char text8[1024];
};
using AM_ChunkHandler_CopyStreamReportMsg = MMChunkStreamReport<6>;
using AM_ChunkHandler_CopyStreamReport110Msg = MMChunkStreamReport<7>;
static_assert(sizeof(AM_ChunkHandler_CopyStreamReportMsg) == 6776);
static_assert(offsetof(AM_ChunkHandler_CopyStreamReportMsg, text3) == 2352);
static_assert(offsetof(AM_ChunkHandler_CopyStreamReportMsg, number) == 2868);
static_assert(offsetof(AM_ChunkHandler_CopyStreamReportMsg, text4) == 2872);
static_assert(offsetof(AM_ChunkHandler_CopyStreamReportMsg, text8) == 5751);
static_assert(sizeof(AM_ChunkHandler_CopyStreamReport110Msg) == 6784);
static_assert(offsetof(AM_ChunkHandler_CopyStreamReport110Msg, number) == 2876);
static_assert(offsetof(AM_ChunkHandler_CopyStreamReport110Msg, text8) == 5759);

struct AM_ChunkHandler_ReportStatusReq : MMChunkCallerRequest<72> {};
static_assert(sizeof(AM_ChunkHandler_ReportStatusReq) == 104);
constexpr MMMessage<AM_ChunkHandler_ReportStatusReq> MM_CHUNK_REPORT_STATUS_REQ{0x20000463UL};

struct AM_ChunkHandler_ReportStatusResp {
    MMSResponseHdr hdr;
    int64_t values[5];
    MMList<AM_ChunkHandler_CopyStreamReportMsg> reports;
    int64_t valueAfter;
    int64_t unused;
};
static_assert(sizeof(AM_ChunkHandler_ReportStatusResp) == 104);
static_assert(offsetof(AM_ChunkHandler_ReportStatusResp, reports) == 72);
static_assert(offsetof(AM_ChunkHandler_ReportStatusResp, valueAfter) == 88);
constexpr MMMessage<AM_ChunkHandler_ReportStatusResp> MM_CHUNK_REPORT_STATUS_RESP{0x20000464UL};

struct AM_ChunkHandler_ChunkReportStatus {
    int64_t values[3];
    int32_t number;
    MMList<AM_ChunkHandler_CopyStreamReport110Msg> reports;
    int32_t lastNumber;
    int64_t last1;
    int64_t last2;
};
static_assert(sizeof(AM_ChunkHandler_ChunkReportStatus) == 72);
static_assert(offsetof(AM_ChunkHandler_ChunkReportStatus, reports) == 32);
static_assert(offsetof(AM_ChunkHandler_ChunkReportStatus, lastNumber) == 48);
static_assert(offsetof(AM_ChunkHandler_ChunkReportStatus, last1) == 56);

struct AM_ChunkHandler_ReportStatus110Req : MMChunkCallerRequest<56> {};
static_assert(sizeof(AM_ChunkHandler_ReportStatus110Req) == 88);
constexpr MMMessage<AM_ChunkHandler_ReportStatus110Req> MM_CHUNK_REPORT_STATUS110_REQ{0x2000048aUL};

struct AM_ChunkHandler_ReportStatus110Resp {
    MMSResponseHdr hdr;
    int64_t value1;
    int64_t value2;
    MMList<AM_ChunkHandler_ChunkReportStatus> chunks;
    int64_t valueAfter;
    char* array;  // the service's; not taken over
};
static_assert(sizeof(AM_ChunkHandler_ReportStatus110Resp) == 80);
static_assert(offsetof(AM_ChunkHandler_ReportStatus110Resp, chunks) == 48);
static_assert(offsetof(AM_ChunkHandler_ReportStatus110Resp, valueAfter) == 64);
static_assert(offsetof(AM_ChunkHandler_ReportStatus110Resp, array) == 72);
// 0x2000048b, named in session/MMMessageTypes.h: the session chooses its receive time-out by type.
constexpr MMMessage<AM_ChunkHandler_ReportStatus110Resp> MM_CHUNK_REPORT_STATUS110_RESP{MM_CHUNK_STATUS_RESP};

// A status reply received straight into the caller's record: the service's fields and an array.
struct MMChunkDirectStatusResp {
    MMSResponseHdr hdr;
    unsigned char fields[32];
    char* array;
};
static_assert(sizeof(MMChunkDirectStatusResp) == 72);
static_assert(offsetof(MMChunkDirectStatusResp, array) == 64);

struct AM_ChunkHandler_VolReportStatusReq : MMChunkCallerRequest<56> {};
struct AM_ChunkHandler_VolReportStatusResp : MMChunkDirectStatusResp {};
static_assert(sizeof(AM_ChunkHandler_VolReportStatusReq) == 88);
static_assert(sizeof(AM_ChunkHandler_VolReportStatusResp) == 72);
constexpr MMMessage<AM_ChunkHandler_VolReportStatusReq> MM_VOL_REPORT_STATUS_REQ{0x200004dcUL};
constexpr MMMessage<AM_ChunkHandler_VolReportStatusResp> MM_VOL_REPORT_STATUS_RESP{0x200004ddUL};

struct AM_ChunkHandler_ChunkReportPerReaderStatusReq : MMChunkCallerRequest<56> {};
struct AM_ChunkHandler_ChunkReportPerReaderStatusResp : MMChunkDirectStatusResp {};
static_assert(sizeof(AM_ChunkHandler_ChunkReportPerReaderStatusReq) == 88);
static_assert(sizeof(AM_ChunkHandler_ChunkReportPerReaderStatusResp) == 72);
constexpr MMMessage<AM_ChunkHandler_ChunkReportPerReaderStatusReq> MM_CHUNK_REPORT_PER_READER_STATUS_REQ{0x200004f9UL};
constexpr MMMessage<AM_ChunkHandler_ChunkReportPerReaderStatusResp> MM_CHUNK_REPORT_PER_READER_STATUS_RESP{
    0x200004faUL};
