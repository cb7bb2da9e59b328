#pragma once
// Deletes a received XML message that is not handed on and clears the caller's pointer. A reply message
// has no virtual destructor: it is destroyed as the base it was received as.

#include "platform/CNMessageBase.h"

template <class T>
void SafeDelete(T*& message) {
    if (message != nullptr) {
        delete message;
        message = nullptr;
    }
}
