#pragma once
// What a sent record must hold behind its head: values at their offsets, every other byte zero.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace diskreplies {

// Bytes expected at an offset of a sent record.
struct Bytes {
    size_t offset;
    std::string bytes;
};

template <class T>
Bytes valueAt(size_t offset, const T& value) {
    return {offset, std::string(reinterpret_cast<const char*>(&value), sizeof(T))};
}
inline Bytes i32(size_t offset, int32_t value) { return valueAt(offset, value); }
inline Bytes i64(size_t offset, int64_t value) { return valueAt(offset, value); }
inline Bytes text(size_t offset, const std::string& t) { return {offset, t + '\0'}; }

// The record's bytes from `from` to its end hold `fields` and zeros elsewhere.
inline void expectBytesBehind(const std::vector<char>& record, size_t from, const std::vector<Bytes>& fields) {
    ASSERT_GE(record.size(), from);
    std::string expected(record.size() - from, '\0');
    for (const Bytes& b : fields) {
        ASSERT_LE(b.offset - from + b.bytes.size(), expected.size()) << "field at " << b.offset;
        expected.replace(b.offset - from, b.bytes.size(), b.bytes);
    }
    EXPECT_EQ(std::string(record.data() + from, expected.size()), expected);
}

}  // namespace diskreplies
