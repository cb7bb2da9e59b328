// Response headers as the service might send them, checked by the session, followed by the caller
// reading the kept error into buffers of every size. Each input is a sequence of steps, each one a
// header (magic, version, error code, error text) or none at all, and one read of the last error.
// Error texts sit in heap blocks of exactly their size: a terminated text, or one with no terminator
// anywhere within the longest text the session keeps, so that any read beyond it is caught. The
// caller's buffer is a heap block of exactly the size it passes.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/EvEvent.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "session/MMErrorCodes.h"
#include "session/MMHeaders.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The service's error text as the header carries it: null, terminated, or unterminated.
std::unique_ptr<char[]> errorText(FuzzedDataProvider& in, size_t& keptLength) {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            keptLength = 0;
            return nullptr;
        case 1: {
            std::string text = in.ConsumeRandomLengthString(3 * MM_LAST_ERROR_TEXT_MAX);
            std::unique_ptr<char[]> block(new char[text.size() + 1]);
            std::memcpy(block.get(), text.c_str(), text.size() + 1);
            keptLength = std::strlen(block.get());
            if (keptLength > static_cast<size_t>(MM_LAST_ERROR_TEXT_MAX)) {
                keptLength = MM_LAST_ERROR_TEXT_MAX;
            }
            return block;
        }
        default: {
            // No terminator within the kept length: the session must stop there.
            std::unique_ptr<char[]> block(new char[MM_LAST_ERROR_TEXT_MAX]);
            std::memset(block.get(), in.ConsumeIntegralInRange<char>(1, 127), MM_LAST_ERROR_TEXT_MAX);
            keptLength = MM_LAST_ERROR_TEXT_MAX;
            return block;
        }
    }
}

int bufferSize(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
            return in.ConsumeIntegralInRange<int>(2, 64);
        case 3:
            return in.ConsumeIntegralInRange<int>(MM_LAST_ERROR_TEXT_MAX - 2, MM_LAST_ERROR_TEXT_MAX + 2);
        case 4:
            return in.ConsumeIntegralInRange<int>(MM_LAST_ERROR_TEXT_MAX + 3, 4 * MM_LAST_ERROR_TEXT_MAX);
        default:
            return in.ConsumeIntegralInRange<int>(INT32_MIN, -1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // Nothing reads the captured log here; kept across inputs it would only grow.
    KxLogCapture::clear();
    KxEventCapture::clear();
    MLMMessageInstance session;
    KXMMbase api(&session);

    int expectedCode = 0;
    std::string expectedText;
    while (in.remaining_bytes() > 0) {
        if (in.ConsumeBool()) {
            MMSResponseHdr header;
            header.magic = in.ConsumeBool() ? MMS2MAGIC : in.ConsumeIntegral<uint32_t>();
            if (in.ConsumeBool()) {
                std::memcpy(header.version, MMS2VERSION, sizeof(header.version));
            } else {
                in.ConsumeData(header.version, sizeof(header.version));
            }
            header.errorCode = in.ConsumeBool() ? 0 : in.ConsumeIntegral<int32_t>();
            size_t keptLength = 0;
            std::unique_ptr<char[]> text = errorText(in, keptLength);
            header.errorText = text.get();

            const bool accepted =
                header.magic == MMS2MAGIC && std::memcmp(header.version, MMS2VERSION, sizeof(header.version)) == 0;
            const int result = session.FillFromResponseHeader(&header);
            require(result == (accepted && header.errorCode == 0 ? 0 : -1));
            if (accepted) {
                expectedCode = header.errorCode;
                expectedText.assign(text.get() ? text.get() : "", keptLength);
            }
        } else {
            require(session.FillFromResponseHeader(nullptr) == -1);
        }

        int code = 0;
        api.GetErrorCode(code);
        require(code == expectedCode);

        const int size = bufferSize(in);
        const bool nullBuffer = in.ConsumeBool() && in.ConsumeBool();
        std::unique_ptr<char[]> buffer;
        if (!nullBuffer) {
            buffer.reset(new char[size > 0 ? size : 0]);
            std::memset(buffer.get(), 'z', size > 0 ? size : 0);
        }
        code = -1;
        api.GetLastError(code, buffer.get(), size);
        require(code == expectedCode);
        if (buffer && size > 0) {
            // The kept text, cut to the buffer, always terminated within it.
            require(std::memchr(buffer.get(), '\0', size) != nullptr);
            require(expectedText.compare(0, static_cast<size_t>(size - 1), buffer.get()) == 0);
        }
    }
    return 0;
}
