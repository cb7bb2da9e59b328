// The SCSI address parser and printer on arbitrary text. The text lies in a heap block of exactly its
// length and terminator, so that a read past the terminator is caught; the port and printed-text
// buffers are heap blocks of exactly their documented sizes, filled with garbage first. The first
// input byte chooses null pointers and the garbage, the rest is the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "drives/KXMMdriveInfo.h"
#include "fuzz/TextInput.h"

namespace {

using namespace kxfuzz;

// The parser writes at most 31 port characters and the terminator.
constexpr size_t kPortSize = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // Low bits: which pointer, if any, is null; top bit: zeros or letters as garbage.
    const uint8_t choice = data[0];
    const bool nullAddress = (choice & 0x07) == 5;
    const bool nullPort = (choice & 0x07) == 6;
    const bool nullOutput = (choice & 0x07) == 7;
    const uint8_t fill = garbageFill(choice);
    const std::unique_ptr<char[]> text = textAfterChoice(data, size);
    const char* address = nullAddress ? nullptr : text.get();

    std::unique_ptr<char[]> port = garbageBlock(kPortSize, fill);
    int busWithoutPort = 7, bus = 7, target = 7, lun = 7;
    KXMMdriveInfo::ParseScsiAddress(address, busWithoutPort, nullPort ? nullptr : port.get(), bus, target, lun);
    if (!nullPort) {
        require(terminatedWithin(port.get(), kPortSize));
    }

    std::unique_ptr<char[]> printed = garbageBlock(SCSI_ADDRESS_TEXT_SIZE, fill);
    KXMMdriveInfo::ConvertScsiAddress(address, nullOutput ? nullptr : printed.get());
    if (!nullPort && !nullOutput) {
        require(terminatedWithin(printed.get(), SCSI_ADDRESS_TEXT_SIZE));
        // The printed text agrees with the parse: it begins with the parsed port, or is "N/A".
        const std::string out(printed.get());
        if (port[0] != '\0' && bus >= 0 && target >= 0 && lun >= 0) {
            require(out.rfind("Port: " + std::string(port.get()) + ", Bus: ", 0) == 0);
        } else {
            require(out == "N/A");
        }
    }
    return 0;
}
