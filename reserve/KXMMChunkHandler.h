#pragma once
// The auxiliary-copy chunk handler: how the processes of an auxiliary-copy job obtain their work from
// the service (the copy streams allocated to a job; for a reader of a replicated copy, the next chunks
// with their archive files and offsets, and the next volumes) and report the status of streams,
// chunks, volumes and readers. Each exchange is one request and its answer; freeResponse exchanges
// nothing. What an operation hands over is the caller's. The object holds no state between operations.

#include <list>

#include "reserve/MMChunkHandlerRecords.h"
#include "session/KXMMbase.h"

class KXMMChunkHandler : public KXMMbase {
public:
    explicit KXMMChunkHandler(MLMMessageInstance* session);
    explicit KXMMChunkHandler(int platformType);
    KXMMChunkHandler(int platformType, long long contextId);
    ~KXMMChunkHandler();

    // The copy-stream state names, indexed by state.
    static const char* const copyStreamStateNames[9];

    // The streams allocated to the job: the caller's list, emptied first, receives one pair per
    // allocated stream. -1 (the list empty) after a failure or when no stream was allocated.
    // Takes the session lock.
    int getAllocatedStreamsByJob(long long jobId, std::list<CopyStreamPair>& pairs);

    // The next chunks of a replicated copy's reader. The caller fills the request after its header
    // (which is stamped) and passes the read-data record zero-filled: on success it receives the
    // reply's values and new texts and arrays (array new, each the caller's to release with array
    // delete); texts and lists the reply leaves empty keep what the record held. On failure (-1) the
    // record is as the caller passed it: nothing of this call's making is left in it, and nothing the
    // caller put there is released.
    // Takes the session lock.
    int getNextChunksForReplicateReader(AM_ChunkHandler_GetChunksToProcess110Req& request,
                                        KXA_AuxCopyReadDataReq_t& readData);

    // The next volumes of a replicated copy's reader. On success the caller's response is a copy of the
    // reply that refers to nothing received: the volume array and each volume's chunk array are new
    // (array new, the caller's), an empty list is a null array with count 0, and the header's error
    // text is null (the service's text is the last error). The reply is released before returning. On
    // failure the caller's response is unchanged.
    // Takes the session lock.
    int getNextVolumesForReplicateReader(AM_ChunkHandler_GetVolsToProcessReq& request,
                                         AM_ChunkHandler_GetVolsToProcessResp& response);

    // Status reports. The stream and chunk reports copy the reply into the caller's response (zeroed
    // first), with new arrays of reports (array new, the caller's); the received reply is released.
    // Takes the session lock.
    int reportStatus(AM_ChunkHandler_ReportStatusReq& request, AM_ChunkHandler_ReportStatusResp& response);
    // Takes the session lock.
    int reportStatus(AM_ChunkHandler_ReportStatus110Req& request, AM_ChunkHandler_ReportStatus110Resp& response);
    // The volume and per-reader reports receive the reply straight into the caller's response (zeroed
    // first). On success it stays there, to be released with freeResponse(response, 72, response
    // type); on failure it is released and the response reads as all zeros (a free of it releases
    // nothing).
    // Takes the session lock.
    int reportStatus(AM_ChunkHandler_VolReportStatusReq& request, AM_ChunkHandler_VolReportStatusResp& response);
    // Takes the session lock.
    int reportStatus(AM_ChunkHandler_ChunkReportPerReaderStatusReq& request,
                     AM_ChunkHandler_ChunkReportPerReaderStatusResp& response);

    // Releases a reply that an operation left in the caller's record, whatever the platform type.
    int freeResponse(char* record, unsigned long size, unsigned long responseType);
};
