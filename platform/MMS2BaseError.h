#pragma once
// The error catalogue of the snapshot record library: the English text of an error code.

class MMS2BaseError {
public:
    // Writes the text of `code` into `buffer` (at most `length` characters and a terminator) and returns
    // the number of characters written. An unknown code gets a generic text naming it.
    static int getErrorStringForCode(int code, char* buffer, int length, int flags);
};
