#pragma once
// The arrays that objects have given to their callers and that have not come back yet, one record for
// the whole process. A given array is the caller's: it may come back through any holder of arrays of its
// kind, or be released by its giver (a configuration object releases its remembered array when it goes),
// so it is released by whoever takes its record out first, and by nobody else.
//
// A record names the array's kind (its element type and the release of what its entries own, so that it
// is released as it was made, through whichever holder it comes back), its number of entries (for
// releasing what the entries own) and a ticket, new with each giving, by which the giver asks about its
// own giving only: the address of an array released elsewhere may be given again, by another object,
// while the giver still remembers it.

#include <cstdint>

namespace kxgiven {

// A release of what an array's entries own, whatever its entry type: compared, never called.
using AnyRelease = void (*)();
// What a given array is: its element type (a tag's address) and its release.
struct Kind {
    const void* type;
    AnyRelease release;
    bool operator==(const Kind&) const = default;
};

// Records `items` (`count` entries) as given, an array of this kind. The ticket of this giving (never
// 0), or 0 when the record could not be allocated: then nothing is recorded.
[[nodiscard]] uint64_t record(Kind kind, const void* items, int count) noexcept;

// Takes the record of `items` out when it was given as an array of this kind and has not come back: true, and
// `count` its number of entries. The caller of this releases the array.
[[nodiscard]] bool takeBack(Kind kind, const void* items, int& count) noexcept;

// Takes the record of `items` out only when it is still the giving of `ticket`; true when taken.
[[nodiscard]] bool takeBackGiving(const void* items, uint64_t ticket) noexcept;

// Whether the giving of `ticket` is still out.
[[nodiscard]] bool isOut(const void* items, uint64_t ticket) noexcept;

}  // namespace kxgiven
