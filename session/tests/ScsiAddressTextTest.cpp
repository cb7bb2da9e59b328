// The shared SCSI address reader: the port bound each caller chooses. The forms themselves are tested
// through the drive and copy-manager classes that read them.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "session/KXMMScsiAddress.h"

TEST(ScsiAddressText, PortIsCutAtTheCallersBound) {
    const std::string port(40, 'p');
    const std::string text = "P:" + port + "B:1 T:2 L:3";
    struct Case {
        size_t portMax;
        std::string expected;
    } cases[] = {
        {31, port.substr(0, 31)},
        {0, ""},
        {std::numeric_limits<size_t>::max(), port},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portMax);
        char buffer[64];
        std::memset(buffer, 'z', sizeof buffer);
        int busWithoutPort = 9, bus = 9, target = 9, lun = 9;
        parseScsiAddressText(text.c_str(), c.portMax, busWithoutPort, buffer, bus, target, lun);
        EXPECT_EQ(std::string(buffer), c.expected);
        EXPECT_EQ(buffer[c.expected.size() + 1], 'z') << "written past the terminator";
        EXPECT_EQ(busWithoutPort, 0);
        EXPECT_EQ(bus, 1);
        EXPECT_EQ(target, 2);
        EXPECT_EQ(lun, 3);
    }
}
