#pragma once
// Bounded, terminated copies of texts: into fixed fields, onto the heap, and the terminators of fixed
// fields copied whole from the service.

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

#include "session/KXMMbase.h"

// Copies a text into a fixed field, bounded by the field and terminated; a null text becomes empty.
template <size_t N, class P>
requires(std::is_same_v<P, const char*> || std::is_same_v<P, char*>) void copyField(char (&field)[N], P text) {
    size_t n = text ? strnlen(text, N - 1) : 0;
    if (n) {
        std::memcpy(field, text, n);
    }
    field[n] = '\0';
}

template <size_t N>
void copyField(char (&field)[N], std::nullptr_t) {
    field[0] = '\0';
}

// Copies a fixed field (of the service's record, or a literal) into a fixed field, reading no further
// than the source field.
template <size_t N, size_t M>
void copyField(char (&field)[N], const char (&source)[M]) {
    size_t n = strnlen(source, M < N - 1 ? M : N - 1);
    std::memcpy(field, source, n);
    field[n] = '\0';
}

// A heap copy of a text (array new), or null for a null text: as long as the text, or, given `most`, cut
// to at most `most` characters in a zero-filled array with room for that many (most + 1 bytes; a bound of
// SIZE_MAX, no bound, gives an array as long as the text). An
// allocation failure reports out of memory on the object as `noMemory` says and sets `failed`.
[[nodiscard]] char* dupText(KXMMbase& api, const char* text, bool& failed, NoMemory noMemory);
[[nodiscard]] char* dupText(KXMMbase& api, const char* text, size_t most, bool& failed, NoMemory noMemory);
// The whole copy into `copy`, which owns it (a request's own copy, kept until the request is done); false
// when the allocation failed.
[[nodiscard]] bool dupText(KXMMbase& api, const char* text, std::unique_ptr<char[]>& copy, NoMemory noMemory);

// Terminates a fixed text field of a record copied whole from the service: the service may fill the
// whole field, leaving no terminator for a caller's strlen.
template <size_t N>
void terminateField(char (&field)[N]) {
    field[N - 1] = '\0';
}

// Terminates the named fixed text fields of a record: terminateFields(entry, &T::name, &T::alias).
template <class T, class... Fields>
void terminateFields(T& record, Fields... fields) {
    (terminateField(record.*fields), ...);
}
