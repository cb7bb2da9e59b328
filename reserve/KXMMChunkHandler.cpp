// The chunk handler: construction, the stream pairs allocated to a job, the next chunks of a replicated
// copy's reader and the release of a reply left with the caller.

#include "reserve/KXMMChunkHandler.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "session/KXMMCallerRequest.h"
#include "session/KXMMExchange.h"
#include "session/KXMMKeptReply.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {

constexpr const char* kStreamsFunction = "KXMMChunkHandler::getAllocatedStreamsByJob";

// The service's values (numbered 1 to 9) that fill the seven slots of a stream the caller receives:
// the current stream leaves out value 9, an entry of the stream array value 7; neither takes value 3.
constexpr int kCurrentStreamValues[7] = {1, 2, 4, 5, 6, 7, 8};
constexpr int kArrayStreamValues[7] = {1, 2, 4, 5, 6, 8, 9};

constexpr size_t kStreamTextSize = 256;
constexpr size_t kChunkTextSize = 1024;

// A stream as the caller keeps it: both texts terminated within their fields.
AM_ChunkHandler_CopyStreamInfoMsg takenStream(const AM_ChunkHandler_CopyStreamInfoMsg& source) {
    AM_ChunkHandler_CopyStreamInfoMsg s = source;
    terminateFields(s, &AM_ChunkHandler_CopyStreamInfoMsg::longText, &AM_ChunkHandler_CopyStreamInfoMsg::text);
    return s;
}

// The copies of one call into the caller's read-data record. Everything allocated goes into `out`, a
// copy of the caller's record; `before` is the record as the caller passed it, so that a failure
// releases exactly what this call allocated.
class ReadDataCopy {
public:
    ReadDataCopy(KXMMbase& api, const KXA_AuxCopyReadDataReq_t& before) : m_api(api), m_before(before) {}

    // False after an allocation failure (reported).
    [[nodiscard]] bool fill(const AM_ChunkHandler_GetChunksToProcessResp& r, KXA_AuxCopyReadDataReq_t& out) {
        const MMChunkReaderReplyHead& h = r.head;
        out.valueA = h.valueA;
        out.valueB = h.valueB;
        out.valueC = h.valueC;
        out.valueD = h.valueD;
        out.valueE = h.valueE;
        out.valueF = r.valueF;
        if (!fixedText(out.text1, h.text1) || !fixedText(out.text2, h.text2) ||
            !stream(out.currentStream, h.currentStream, kCurrentStreamValues)) {
            return false;
        }
        const int32_t streams = listCount(r.streams);
        if (streams > 0) {
            if (!allocate(out.streams, streams)) {
                return false;
            }
            for (int32_t i = 0; i < streams; ++i) {
                if (!stream(out.streams.items[i], r.streams.items[i], kArrayStreamValues)) {
                    return false;
                }
            }
        }
        const int32_t chunks = listCount(r.chunks);
        if (chunks > 0) {
            if (!allocate(out.chunks, chunks)) {
                return false;
            }
            for (int32_t i = 0; i < chunks; ++i) {
                if (!chunk(out.chunks.items[i], r.chunks.items[i])) {
                    return false;
                }
            }
        }
        return true;
    }

    // Releases what fill() allocated into `out` (every pointer that differs from the caller's).
    void releaseNew(KXA_AuxCopyReadDataReq_t& out) const {
        for (auto text : {&KXA_AuxCopyReadDataReq_t::text1, &KXA_AuxCopyReadDataReq_t::text2}) {
            if (out.*text != m_before.*text) {
                delete[](out.*text);
            }
        }
        if (out.currentStream.text != m_before.currentStream.text) {
            delete[] out.currentStream.text;
        }
        if (out.streams.items != m_before.streams.items) {
            for (uint32_t i = 0; i < out.streams.count; ++i) {
                delete[] out.streams.items[i].text;
            }
            delete[] out.streams.items;
        }
        if (out.chunks.items != m_before.chunks.items) {
            for (uint32_t i = 0; i < out.chunks.count; ++i) {
                AuxCopyChunkMsg_t& c = out.chunks.items[i];
                for (uint32_t j = 0; j < c.archFiles.count; ++j) {
                    delete[] c.archFiles.items[j].offsets.items;
                }
                delete[] c.archFiles.items;
                delete[] c.text;
            }
            delete[] out.chunks.items;
        }
        out = m_before;
        // The analyzer takes the loop over the two texts above for one that may run no round, and so
        // reports a text that fill() allocated as leaked here; both are released above.
    }  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)

private:
    // An array of n entries (n > 0) as the list's items, its count set with it: zeroed, unless the caller
    // overwrites every entry whole (`Overwritten`).
    enum class Entries { Zeroed, Overwritten };
    template <class T>
    [[nodiscard]] bool allocate(MMList<T>& list, int32_t n, Entries entries = Entries::Zeroed) {
        const size_t count = static_cast<size_t>(n);
        T* items = entries == Entries::Zeroed ? new (std::nothrow) T[count]() : new (std::nothrow) T[count];
        if (items == nullptr) {
            m_api.reportNoMemory(NoMemory::EventOnly);
            return false;
        }
        pointList(list, items, n);
        return true;
    }

    // A new zeroed text of `size` bytes holding at most size - 1 characters of `source`, read no
    // further than `width`.
    [[nodiscard]] bool newText(char*& out, const char* source, size_t width, size_t size) {
        char* text = new (std::nothrow) char[size]();
        if (text == nullptr) {
            m_api.reportNoMemory(NoMemory::EventOnly);
            return false;
        }
        std::memcpy(text, source, strnlen(source, std::min(width, size - 1)));
        out = text;
        return true;
    }

    // A text of the reply's fixed field: copied when not empty, else the record keeps its pointer.
    template <size_t N>
    [[nodiscard]] bool fixedText(char*& out, const char (&field)[N]) {
        return field[0] == '\0' || newText(out, field, N, kStreamTextSize);
    }

    [[nodiscard]] bool stream(AuxCopyStreamInfoMsg_t& out, const AM_ChunkHandler_CopyStreamInfoMsg& s,
                              const int (&values)[7]) {
        for (size_t slot = 0; slot < 7; ++slot) {
            out.slots[slot] = s.values[values[slot] - 1];
        }
        return fixedText(out.text, s.text);
    }

    [[nodiscard]] bool chunk(AuxCopyChunkMsg_t& out, const AuxCopyChunkMsg_t& c) {
        std::copy(std::begin(c.values), std::end(c.values), out.values);
        out.value9 = c.value9;
        if (c.text != nullptr && !newText(out.text, c.text, kChunkTextSize, kChunkTextSize)) {
            return false;
        }
        const int32_t files = listCount(c.archFiles);
        if (files == 0) {
            return true;
        }
        if (!allocate(out.archFiles, files)) {
            return false;
        }
        for (int32_t i = 0; i < files; ++i) {
            const AuxCopyArchFileMsg_t& f = c.archFiles.items[i];
            AuxCopyArchFileMsg_t& to = out.archFiles.items[i];
            std::copy(std::begin(f.values), std::end(f.values), to.values);
            const int32_t offsets = listCount(f.offsets);
            if (offsets > 0) {
                if (!allocate(to.offsets, offsets, Entries::Overwritten)) {
                    return false;
                }
                std::copy(f.offsets.items, f.offsets.items + offsets, to.offsets.items);
            }
        }
        return true;
    }

    KXMMbase& m_api;
    const KXA_AuxCopyReadDataReq_t& m_before;
};

}  // namespace

const char* const KXMMChunkHandler::copyStreamStateNames[9] = {
    "STREAM_INVALID",           "STREAM_INFO_RECEIVED",     "AGENT_FOR_STREAM_STARTING",
    "AGENT_FOR_STREAM_STARTED", "STREAM_SENT_TO_AGENT",     "STREAM_RECEIVED_BY_AGENT",
    "STREAM_IN_PROGRESS",       "STREAM_COMPLETED_SUCCESS", "STREAM_COMPLETED_FAILURE",
};

KXMMChunkHandler::KXMMChunkHandler(MLMMessageInstance* session) : KXMMbase(session) {}
KXMMChunkHandler::KXMMChunkHandler(int platformType) : KXMMbase(platformType) {}
KXMMChunkHandler::KXMMChunkHandler(int platformType, long long contextId) : KXMMbase(platformType, contextId) {}
KXMMChunkHandler::~KXMMChunkHandler() = default;

int KXMMChunkHandler::getAllocatedStreamsByJob(long long jobId, std::list<CopyStreamPair>& pairs) {
    pairs.clear();
    // A failed exchange leaves the zeroed response, whose header check fails (and logs why).
    KXMMExchange ex(*this, MM_GET_ALLOCATED_STREAMS_REQ, MM_GET_ALLOCATED_STREAMS_RESP, kLocked.checkingAfterFailure());
    ex.req.requestType = 0;
    ex.req.jobId = jobId;
    event().Debug(kStreamsFunction, "AM_ChunkHandler_GetAllocateCopyStreamsReq jobid[%ld], requestType[%lu].",
                  static_cast<long>(jobId), 0UL);
    if (ex.run() != 0) {
        return -1;
    }
    const int32_t n = listCount(ex.resp.allocated);
    if (n == 0) {
        event().Debug(kStreamsFunction, "No newly allocated stream returned.");
        return -1;
    }
    // Built apart and handed over whole: a failure leaves the caller's list empty.
    std::list<CopyStreamPair> built;
    if (!buildWithoutThrowing(*this, NoMemory::EventOnly, [&] {
            for (int32_t i = 0; i < n; ++i) {
                const AM_ChunkHandler_AllocatedStreamMsg& entry = ex.resp.allocated.items[i];
                CopyStreamPair& pair = built.emplace_back();
                pair.number = entry.number;
                pair.stream = takenStream(entry.stream);
                if (!appendList(*this, pair.streams, entry.streams, NoMemory::EventOnly, takenStream)) {
                    return false;
                }
            }
            return true;
        })) {
        return -1;
    }
    pairs.splice(pairs.end(), built);
    return 0;
}

int KXMMChunkHandler::getNextChunksForReplicateReader(AM_ChunkHandler_GetChunksToProcess110Req& request,
                                                      KXA_AuxCopyReadDataReq_t& readData) {
    KXMMExchange ex(*this, MM_GET_NEXT_CHUNKS_REQ, MM_GET_NEXT_CHUNKS_RESP, kLocked);
    takeCallerRequest(ex, request);
    if (ex.run() != 0) {
        return -1;
    }
    KXA_AuxCopyReadDataReq_t out = readData;
    ReadDataCopy copy(*this, readData);
    if (!copy.fill(ex.resp, out)) {
        copy.releaseNew(out);
        return -1;
    }
    readData = out;
    return 0;
}

int KXMMChunkHandler::freeResponse(char* record, unsigned long size, unsigned long responseType) {
    if (record == nullptr || session() == nullptr) {
        return -1;
    }
    releaseKeptReply(*this, record, size, responseType, CentralServerReplies::Released);
    return 0;
}
