#pragma once
// The fixed-width text fields of a record, named by member pointers: the service fills them to their
// last byte, and the caller must receive each one terminated within its field.

#include "sim/testing/Callable.h"
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <vector>

template <class R>
struct TextField {
    const char* name;
    kxcall::Callable<std::span<char>(R&)> field;
};

template <class R, size_t N>
TextField<R> textField(const char* name, char (R::*member)[N]) {
    return {name, [member](R& r) { return std::span<char>(r.*member); }};
}

// Fills every field to its last byte with `c`.
template <class R>
void fillWhole(R& record, const std::vector<TextField<R>>& fields, char c) {
    for (const TextField<R>& f : fields) {
        const std::span<char> text = f.field(record);
        std::memset(text.data(), c, text.size());
    }
}

// Each field holds its width less one of `c`, then its terminator.
template <class R>
void expectTerminated(R& record, const std::vector<TextField<R>>& fields, char c) {
    for (const TextField<R>& f : fields) {
        SCOPED_TRACE(f.name);
        const std::span<char> text = f.field(record);
        EXPECT_EQ(std::string(text.data()), std::string(text.size() - 1, c));
    }
}
