/*
 * Splits a SCSI address text into port, bus, target and lun by searching for labels rather than
 * walking the text. The parser clears its outputs, picks one set of labels by which port label
 * occurs, and hands that set to the two helpers. Each number is searched from the start of the
 * text, so target and lun may stand in either order.
 */
#include "session/KXMMScsiAddress.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The decimal value right after the first occurrence of the label, 0 when there is none.
int valueAfter(const char* text, const char* label) {
    const char* at = std::strstr(text, label);
    if (at == nullptr) {
        return 0;
    }
    long value = std::strtol(at + std::strlen(label), nullptr, 10);
    // Where long is wider than int, a plain cast would wrap: 3000000000 becomes 2147483647 here
    // instead of a negative number.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// The port: what follows the label up to the bus label (or the end), bounded, trailing blanks removed.
void takePort(const char* text, const char* label, const char* busLabel, size_t portMax, char* port) {
    // The label must occur in the text, since the result of strstr is not tested; the parser calls
    // this only after finding it.
    const char* start = std::strstr(text, label) + std::strlen(label);
    const char* end = std::strstr(start, busLabel);
    size_t n = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
    if (n > portMax) {
        n = portMax;
    }
    std::memcpy(port, start, n);
    port[n] = '\0';
    // For "P:scsi0 B:1" n starts at 6 and the blank before the bus label goes, leaving "scsi0"; an
    // all-blank port ends empty.
    while (n > 0 && port[n - 1] == ' ') {
        port[--n] = '\0';
    }
}

}  // namespace

void parseScsiAddressText(const char* address, size_t portMax, int& busWithoutPort, char* port, int& bus, int& target,
                          int& lun) {
    if (port == nullptr) {
        return;
    }
    port[0] = '\0';
    busWithoutPort = bus = target = lun = 0;
    if (address == nullptr) {
        return;
    }
    struct Form {
        const char* port;
        const char* bus;
        const char* target;
        const char* lun;
    };
    static constexpr Form shortForm{"P:", "B:", "T:", "L:"};
    static constexpr Form longForm{"Port:", "Bus:", "Target:", "Lun:"};
    const Form* form = std::strstr(address, shortForm.port)  ? &shortForm
                       : std::strstr(address, longForm.port) ? &longForm
                                                             : nullptr;
    if (form != nullptr) {
        takePort(address, form->port, form->bus, portMax, port);
        bus = valueAfter(address, form->bus);
        target = valueAfter(address, form->target);
        lun = valueAfter(address, form->lun);
    } else if (std::strstr(address, longForm.bus) != nullptr) {
        busWithoutPort = valueAfter(address, longForm.bus);
        target = valueAfter(address, longForm.target);
        lun = valueAfter(address, longForm.lun);
    }
}
