#pragma once
// The SCSI address texts that drive control paths and copy-manager controllers carry, in their three
// forms:
//   short form      "P:port B:bus T:target L:lun"
//   long form       "Port:port Bus:bus Target:target Lun:lun"
//   bus-only form   "Bus:bus Target:target Lun:lun"
// Labels are matched case-sensitively at their first occurrence in the whole text; a text with both
// "P:" and "Port:" is read in the short form. The port is what follows its label up to the first bus
// label after it (or the end), its trailing blanks (0x20) removed and its leading blanks kept. Numbers
// are read as decimals after their label (blanks and a sign allowed, 0 when none), clamped to the int
// range; a missing label leaves its number 0. The bus-only form gives its bus in `busWithoutPort`, the
// bus staying 0; without a port or bus label nothing is read.

#include <cstddef>

// Fills the outputs from the text. `port` receives at most `portMax` characters and its terminator; a
// null port is refused: nothing is written, not even the numbers. A null text gives an empty port and
// zeros.
void parseScsiAddressText(const char* address, size_t portMax, int& busWithoutPort, char* port, int& bus, int& target,
                          int& lun);
