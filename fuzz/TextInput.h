#pragma once
// What the text-parser fuzz targets share: the input read as one choice byte followed by a text, the
// text held in a heap block of exactly its length and terminator (a read past the terminator is
// caught), and output buffers of exactly their documented sizes filled with garbage first.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kxfuzz {

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The input after its first byte, terminated (it ends at the first NUL the input holds, if any).
inline std::unique_ptr<char[]> textAfterChoice(const uint8_t* data, size_t size) {
    const size_t length = size - 1;
    std::unique_ptr<char[]> text(new char[length + 1]);
    if (length > 0) {
        std::memcpy(text.get(), data + 1, length);
    }
    text[length] = '\0';
    return text;
}

// The garbage an output buffer starts with: zeros when the choice byte's top bit is set, else letters.
inline uint8_t garbageFill(uint8_t choice) { return (choice & 0x80) != 0 ? 0 : 'z'; }

inline std::unique_ptr<char[]> garbageBlock(size_t size, uint8_t fill) {
    std::unique_ptr<char[]> block(new char[size]);
    std::memset(block.get(), fill, size);
    return block;
}

inline bool terminatedWithin(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace kxfuzz
