#pragma once
// What the chunk handler's tests (and its benchmark) share: replies scripted as the service's decoder
// hands them over, and the caller's release of what the handler gave it (array delete of every text and
// array, as a caller does).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "reserve/KXMMChunkHandler.h"
#include "reserve/MMChunkHandlerRecords.h"
#include "session/KXMMTexts.h"
#include "sim/SimDecoder.h"
#include "sim/testing/Operation.h"

namespace kxchunk {

// A stream whose values 1 to 9 read base + 1 to base + 9, with the given texts.
inline void fillStream(AM_ChunkHandler_CopyStreamInfoMsg& s, int64_t base, const std::string& text,
                       const std::string& longText = "long text") {
    s.number = static_cast<int32_t>(base) + 100;
    for (int64_t v = 0; v < 9; ++v) {
        s.values[v] = base + v + 1;
    }
    copyField(s.text, text.c_str());
    copyField(s.longText, longText.c_str());
}

// The chunks of a reply: per chunk, per archive file, the number of offsets.
using ChunkShape = std::vector<std::vector<int>>;

// The values of chunk i, of its archive file j and of that file's offset o: apart for every entry.
inline int64_t chunkValue(size_t i, size_t k) { return static_cast<int64_t>((i + 1) * 1'000'000 + k); }
inline int64_t fileValue(size_t i, size_t j, size_t k) {
    return static_cast<int64_t>((i + 1) * 1'000'000 + (j + 1) * 1000 + k);
}
inline int64_t offsetValue(size_t i, size_t j, size_t o, size_t k) {
    return fileValue(i, j, 0) * 100 + static_cast<int64_t>(o * 10 + k);
}
// Chunks of even index carry a text, the others none (a null pointer).
inline std::string chunkText(size_t i) { return "chunk " + std::to_string(i); }

// The reply's chunk list as decoded.
inline void fillChunks(MMList<AuxCopyChunkMsg_t>& list, kxsim::SimDecoder& d, const ChunkShape& shape) {
    if (shape.empty()) {
        return;
    }
    AuxCopyChunkMsg_t* chunks = d.array(&list.items, shape.size());
    list.count = static_cast<uint32_t>(shape.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        AuxCopyChunkMsg_t& c = chunks[i];
        for (size_t k = 0; k < 8; ++k) {
            c.values[k] = chunkValue(i, k);
        }
        c.value9 = chunkValue(i, 9);
        if (i % 2 == 0) {
            d.text(&c.text, chunkText(i));
        }
        if (shape[i].empty()) {
            continue;
        }
        AuxCopyArchFileMsg_t* files = d.array(&c.archFiles.items, shape[i].size());
        c.archFiles.count = static_cast<uint32_t>(shape[i].size());
        for (size_t j = 0; j < shape[i].size(); ++j) {
            for (size_t k = 0; k < 17; ++k) {
                files[j].values[k] = fileValue(i, j, k);
            }
            const size_t offsets = static_cast<size_t>(shape[i][j]);
            if (offsets == 0) {
                continue;
            }
            AuxCopyArchFileOffsetMsg_t* o = d.array(&files[j].offsets.items, offsets);
            files[j].offsets.count = static_cast<uint32_t>(offsets);
            for (size_t n = 0; n < offsets; ++n) {
                for (size_t k = 0; k < 6; ++k) {
                    o[n].values[k] = offsetValue(i, j, n, k);
                }
            }
        }
    }
}

// The caller's release of its read-data record: every text and array, with array delete.
inline void releaseReadData(KXA_AuxCopyReadDataReq_t& r) {
    delete[] r.text1;
    delete[] r.text2;
    delete[] r.currentStream.text;
    for (uint32_t i = 0; r.streams.items != nullptr && i < r.streams.count; ++i) {
        delete[] r.streams.items[i].text;
    }
    delete[] r.streams.items;
    for (uint32_t i = 0; r.chunks.items != nullptr && i < r.chunks.count; ++i) {
        AuxCopyChunkMsg_t& c = r.chunks.items[i];
        for (uint32_t j = 0; c.archFiles.items != nullptr && j < c.archFiles.count; ++j) {
            delete[] c.archFiles.items[j].offsets.items;
        }
        delete[] c.archFiles.items;
        delete[] c.text;
    }
    delete[] r.chunks.items;
    std::memset(static_cast<void*>(&r), 0, sizeof(r));
}

// The caller's release of a list it received whose entries hold lists of their own.
template <class Outer, class Inner>
void releaseNested(MMList<Outer>& list, MMList<Inner> Outer::*inner) {
    for (uint32_t i = 0; list.items != nullptr && i < list.count; ++i) {
        delete[](list.items[i].*inner).items;
    }
    delete[] list.items;
    list = {0, nullptr};
}

}  // namespace kxchunk

// The report of one request record: reportStatus is overloaded by its records.
template <class Req, class Resp>
inline constexpr auto reportStatusOf = kxclaims::op<kxclaims::of<int(Req&, Resp&)>(&KXMMChunkHandler::reportStatus)>;
