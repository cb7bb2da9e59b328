// A copy-manager controller's SCSI address parser on arbitrary text. The text lies in a heap block of
// exactly its length and terminator, and the port-name buffer in a heap block of exactly the size the
// parser documents (the text's length plus one byte), filled with garbage first, so that a read or a
// write past either is caught. The first input byte chooses a null text and the garbage, the rest is
// the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "devices/KXMMCopyManager.h"
#include "fuzz/TextInput.h"

using namespace kxfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t choice = data[0];
    const bool nullAddress = (choice & 0x07) == 7;
    const std::unique_ptr<char[]> text = textAfterChoice(data, size);
    const std::string_view whole(text.get());  // up to the first NUL of the input

    std::unique_ptr<char[]> port = garbageBlock(whole.size() + 1, garbageFill(choice));
    int portNumber = 7, bus = 7, target = 7, lun = 7;
    KXMMCopyManager::ParseScsiAddress(nullAddress ? nullptr : text.get(), portNumber, port.get(), bus, target, lun);

    // The port name is terminated within its buffer, is part of the text, and ends in no blank.
    require(terminatedWithin(port.get(), whole.size() + 1));
    const std::string_view name(port.get());
    require(nullAddress ? name.empty() : whole.find(name) != std::string_view::npos);
    require(name.empty() || name.back() != ' ');
    // Only the bus-only form fills the port number, and then the port name stays empty and the bus 0.
    if (portNumber != 0) {
        require(name.empty() && bus == 0);
    }
    if (nullAddress) {
        require(portNumber == 0 && bus == 0 && target == 0 && lun == 0);
    }
    return 0;
}
