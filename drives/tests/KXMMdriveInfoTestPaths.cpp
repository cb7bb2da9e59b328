// SCSI address texts and the drive's control-path accessors.

#include <climits>

#include "drives/tests/KXMMdriveInfoTestSupport.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"

namespace {

// One address text with the results expected from both ParseScsiAddress and ConvertScsiAddress, so
// a new text form is covered by adding a row.
struct ScsiCase {
    const char* text;
    const char* port;
    // Holds the bus when the text names no port, and bus then stays 0: "Bus: 2 Target: 5 Lun: 1"
    // gives 2 here and 0 in bus. With a port it is the other way round.
    int busWithoutPort;
    int bus;
    int target;
    int lun;
    // "N/A" is expected when no port was parsed, and also when the bus or the target is negative,
    // even though the parser itself hands those negative numbers back.
    const char* printed;
};

// The long "Port:" label keeps the blank after its colon as part of the port, while blanks at the
// port's end are dropped. Numbers too large for an int stop at INT_MAX or INT_MIN, and a label
// without digits gives 0.
const ScsiCase kScsiCases[] = {
    {"P:scsi2 B:1 T:3 L:0", "scsi2", 0, 1, 3, 0, "Port: scsi2, Bus: 1, Target ID: 3, LUN: 0"},
    {"Port: scsi2 Bus: 1 Target: 3 Lun: 0", " scsi2", 0, 1, 3, 0, "Port:  scsi2, Bus: 1, Target ID: 3, LUN: 0"},
    {"Bus: 2 Target: 5 Lun: 1", "", 2, 0, 5, 1, "N/A"},
    {"Target: 5 Lun: 1", "", 0, 0, 0, 0, "N/A"},
    {"", "", 0, 0, 0, 0, "N/A"},
    {nullptr, "", 0, 0, 0, 0, "N/A"},
    {"no address at all", "", 0, 0, 0, 0, "N/A"},
    // What the printer writes does not parse back: its target and LUN labels are not the parser's.
    {"Port: scsi2, Bus: 1, Target ID: 3, LUN: 0", " scsi2,", 0, 1, 0, 0, "Port:  scsi2,, Bus: 1, Target ID: 0, LUN: 0"},
    {"P:scsi2 B:-1 T:3 L:0", "scsi2", 0, -1, 3, 0, "N/A"},
    {"P:scsi2 B:1 T:-3 L:0", "scsi2", 0, 1, -3, 0, "N/A"},
    {"P:scsi9    B:4 T:5 L:6", "scsi9", 0, 4, 5, 6, "Port: scsi9, Bus: 4, Target ID: 5, LUN: 6"},
    // No bus label after the port: the port is the rest of the text.
    {"P:scsi3  ", "scsi3", 0, 0, 0, 0, "Port: scsi3, Bus: 0, Target ID: 0, LUN: 0"},
    {"P:x B:  +7 T:abc L:", "x", 0, 7, 0, 0, "Port: x, Bus: 7, Target ID: 0, LUN: 0"},
    {"P:x B:99999999999 T:-99999999999 L:1", "x", 0, INT_MAX, INT_MIN, 1, "N/A"},
};

TEST(ScsiAddress, ParsesAndPrintsEachForm) {
    for (const ScsiCase& c : kScsiCases) {
        SCOPED_TRACE(c.text ? c.text : "<null>");
        char port[32];
        std::memset(port, 'z', sizeof port);
        // No row expects 9, so an output the parser leaves unwritten fails the comparison instead
        // of passing by chance.
        int busWithoutPort = 9, bus = 9, target = 9, lun = 9;
        KXMMdriveInfo::ParseScsiAddress(c.text, busWithoutPort, port, bus, target, lun);
        EXPECT_STREQ(port, c.port);
        EXPECT_EQ(busWithoutPort, c.busWithoutPort);
        EXPECT_EQ(bus, c.bus);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(lun, c.lun);

        char printed[SCSI_ADDRESS_TEXT_SIZE];
        KXMMdriveInfo::ConvertScsiAddress(c.text, printed);
        EXPECT_STREQ(printed, c.printed);
    }
}

TEST(ScsiAddress, NullOutputBuffersAreRefused) {
    // A null port refuses the whole parse: not even the numbers are written. A null output is not
    // printed into. Neither crashes, whatever the text.
    for (const char* text : {"P:scsi2 B:1 T:3 L:0", "Bus: 2 Target: 5 Lun: 1", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(text ? text : "<null>");
        // Here the 9s must survive, which tells a refused parse from one that resets its outputs
        // to 0.
        int busWithoutPort = 9, bus = 9, target = 9, lun = 9;
        KXMMdriveInfo::ParseScsiAddress(text, busWithoutPort, nullptr, bus, target, lun);
        EXPECT_EQ(busWithoutPort, 9);
        EXPECT_EQ(bus, 9);
        EXPECT_EQ(target, 9);
        EXPECT_EQ(lun, 9);
        KXMMdriveInfo::ConvertScsiAddress(text, nullptr);
    }
}

TEST(ScsiAddress, OverLongPortsAreBounded) {
    std::string longPort(200, 'p');
    // The three texts reach the end of the port in different ways: a short bus label, a long bus
    // label, and the end of the text.
    for (const std::string& text : {"P:" + longPort + " B:2147483647 T:2147483647 L:2147483647",
                                    "Port:" + longPort + " Bus:1 Target:2 Lun:3", "P:" + longPort}) {
        // Eight bytes more than the parser may use, so an overrun lands in memory the test owns
        // and can inspect.
        char port[40];
        std::memset(port, 'z', sizeof port);
        int busWithoutPort, bus, target, lun;
        KXMMdriveInfo::ParseScsiAddress(text.c_str(), busWithoutPort, port, bus, target, lun);
        // 31 characters are kept and the terminator takes the 32nd byte, index 31, so index 32
        // must still hold the fill.
        EXPECT_EQ(std::string(port), longPort.substr(0, 31));
        EXPECT_EQ(port[32], 'z') << "written past the 32-byte port";

        // The printed text, longest numbers included, stays within its documented size.
        char printed[SCSI_ADDRESS_TEXT_SIZE + 16];
        std::memset(printed, 'z', sizeof printed);
        KXMMdriveInfo::ConvertScsiAddress(text.c_str(), printed);
        EXPECT_LT(std::strlen(printed), static_cast<size_t>(SCSI_ADDRESS_TEXT_SIZE));
        EXPECT_EQ(printed[SCSI_ADDRESS_TEXT_SIZE], 'z');
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix check.
        EXPECT_EQ(std::string(printed).rfind("Port: " + longPort.substr(0, 31) + ", Bus: ", 0), 0u);
    }
}

class DrivePaths : public DriveTest {};

// The accessors look paths up by the second argument of path(), here 7 and 9; 8 and 1 stand for
// keys that are not in the list.
TEST_F(DrivePaths, KeyedAccessorsAnswerFromOneFetch) {
    answerPaths(
        {path(70, 7, "first", "P:scsi1 B:0 T:2 L:0", 5, 0), path(90, 9, "second", "Bus: 2 Target: 5 Lun: 1", 6, 3)});
    KXMMdriveInfo drive(12, KXMMPlatform::Client);
    EXPECT_STREQ(drive.getDcpName(9), "second");
    EXPECT_EQ(drive.getDcpName(8), nullptr);
    // Takes no key and answers from the first path, hence 5 and not the 6 of the second.
    EXPECT_EQ(drive.getDcpType(), 5);
    EXPECT_EQ(drive.getdriveControllerId(7), 70);
    EXPECT_EQ(drive.getdriveControllerId(8), -1);
    // The state 3 given to this path is reduced to 1. An unknown key gives 0, the same as a path
    // that is not online.
    EXPECT_EQ(drive.getDcpOnline(9), 1);
    EXPECT_EQ(drive.getDcpOnline(7), 0);
    EXPECT_EQ(drive.getDcpOnline(8), 0);
    EXPECT_STREQ(drive.getAccessPath(9), "/dev/nst90");
    EXPECT_STREQ(drive.getHost(7), "host-70");
    EXPECT_STREQ(drive.getHost(8), "");
    EXPECT_EQ(drive.GetDcpListIndex(9), 1);
    EXPECT_EQ(drive.GetDcpListIndex(1), -1);

    // An address without port: empty port, the bus without port through getScsiBus.
    EXPECT_STREQ(drive.getScsiPort(9), "");
    EXPECT_EQ(drive.getScsiBus(9), 2);
    EXPECT_EQ(drive.getScsiTarget(9), 5);
    EXPECT_EQ(drive.getScsiLun(9), 1);
    EXPECT_STREQ(drive.getScsiPort(7), "scsi1");
    EXPECT_EQ(drive.getScsiTarget(7), 2);
    EXPECT_STREQ(drive.getScsiPort(8), "");
    // Bus 0 is also a valid address, so a caller cannot tell an unknown key from this result
    // alone.
    EXPECT_EQ(drive.getScsiBus(8), 0);

    // All the calls above shared one request. The check is an ASSERT because the lines below read
    // that request.
    ASSERT_EQ(sim->count(MM_GET_DCP_LIST_REQ), 1u);
    auto q = sim->last().as<MMGetDcpListReq>();
    EXPECT_EQ(q.driveId, 12);
    // The request names the drive but no host, so the choice by key is made in the fetched list.
    EXPECT_EQ(q.hostName, nullptr);
}

// The returned pointer refers to storage that the next call reuses, so a caller must copy the text
// before asking for another path.
TEST_F(DrivePaths, ScsiIdIsOneMemberOverwrittenByEachCall) {
    answerPaths({path(70, 7, "first", "P:scsi1 B:0 T:2 L:0"), path(90, 9, "second", "P:scsi4 B:1 T:1 L:1")});
    KXMMdriveInfo drive(12, KXMMPlatform::Client);
    const char* kept = drive.getScsiID(7);
    EXPECT_STREQ(kept, "P:scsi1 B:0 T:2 L:0");
    // Both sides are char pointers, so this compares addresses and not the texts.
    EXPECT_EQ(drive.getScsiID(9), kept);
    EXPECT_STREQ(kept, "P:scsi4 B:1 T:1 L:1");
    EXPECT_STREQ(drive.getScsiID(3), "");
}

// An empty list is not remembered as an answer: three accessor calls make three requests.
TEST_F(DrivePaths, WithoutPathsEveryCallAsksAgain) {
    answerPaths({});
    KXMMdriveInfo drive(12, KXMMPlatform::Client);
    EXPECT_STREQ(drive.getScsiID(7), "");
    EXPECT_EQ(drive.getDcpType(), -1);
    EXPECT_EQ(drive.getdriveControllerId(7), -1);
    EXPECT_EQ(sim->count(MM_GET_DCP_LIST_REQ), 3u);
    // The parsed-address accessors ask once themselves and once more through getScsiID.
    EXPECT_EQ(drive.getScsiLun(7), 0);
    // Three requests so far plus two for getScsiLun make five.
    EXPECT_EQ(sim->count(MM_GET_DCP_LIST_REQ), 5u);
}

TEST_F(DrivePaths, FailedFetchGivesTheNoSuchEntryValues) {
    // Declared before the drive that borrows it, so it is destroyed after the drive.
    MLMMessageInstance session;
    session.setPlatformType(KXMMPlatform::Client);
    KXMMdriveInfo drive(12, &session);
    // The failure is no error of the accessor; it stays in the shared session.
    sim->replyServiceError(44, "no paths");
    EXPECT_EQ(drive.getDcpName(7), nullptr);
    // The accessor returned only its no-such-entry value; the service's code 44 has to be read
    // from the session.
    EXPECT_EQ(lastError(drive), 44);
    sim->failSend(129);
    EXPECT_EQ(drive.getdriveControllerId(7), -1);
    // The code changes from 44 to the send error because a failed fetch is not kept and the second
    // accessor tried again.
    EXPECT_EQ(lastError(drive), MM_ERR_SEND);
    sim->failSend(129);
    EXPECT_STREQ(drive.getScsiPort(7), "");
}

TEST_F(DrivePaths, PathObjectSharesTheDrivesSessionOrBuildsItsOwn) {
    answerPaths({path(70, 7, "first", "P:scsi1 B:0 T:2 L:0")});
    answerDrive();
    MLMMessageInstance session;
    session.setPlatformType(KXMMPlatform::Client);
    KXMMdriveInfo borrowed(12, &session);
    EXPECT_EQ(borrowed.getMediaID(), 17);
    EXPECT_EQ(borrowed.getdriveControllerId(7), 70);
    EXPECT_EQ(sim->attaches().size(), 1u);
    // Numbering starts at 0 in each session, so 1 marks the path request as the second one sent
    // through the borrowed session.
    EXPECT_EQ(sim->last().header().sequenceNumber, 1);

    // Built on a platform type, the drive fetches its paths through a session of their own.
    KXMMdriveInfo owned(13, KXMMPlatform::Client);
    EXPECT_EQ(owned.getMediaID(), 17);
    EXPECT_EQ(owned.getdriveControllerId(7), 70);
    // One attach for the borrowed session, then one for the owned drive and one for its path
    // object.
    EXPECT_EQ(sim->attaches().size(), 3u);
    EXPECT_EQ(sim->last().header().sequenceNumber, 0);
}

// An answer is prepared, yet the accessors give their no-such-entry values and no request of any
// kind is sent.
TEST_F(DrivePaths, CentralServerFetchesNoPaths) {
    onCentralServer();
    answerPaths({path(70, 7, "first", "P:scsi1 B:0 T:2 L:0")});
    KXMMdriveInfo drive(12, KXMMPlatform::CentralServer);
    EXPECT_EQ(drive.getdriveControllerId(7), -1);
    EXPECT_EQ(drive.getDcpType(), -1);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(DrivePaths, PathNamesFromTheServiceStayWithinTheirField) {
    MMDcpInfo2 p = path(70, 7, "x", "");
    // Filling the whole field leaves no terminator, so the reader has to end the text itself. It
    // gives up the last character to do so, and 143 and 1023 characters remain.
    std::memset(p.dcpName, 'n', sizeof p.dcpName);
    std::memset(p.hostName, 'h', sizeof p.hostName);
    answerPaths({p});
    KXMMdriveInfo drive(12, KXMMPlatform::Client);
    EXPECT_EQ(std::string(drive.getDcpName(7)), std::string(143, 'n'));
    EXPECT_EQ(std::string(drive.getHost(7)), std::string(1023, 'h'));
}

TEST_F(DrivePaths, ListIsReleasedWhenTheDriveChanges) {
    answerPaths({path(70, 7, "first", "P:scsi1 B:0 T:2 L:0")});
    KXMMdriveInfo drive(12, KXMMPlatform::Client);
    EXPECT_EQ(drive.getdriveControllerId(7), 70);
    drive.setDriveId(13);
    // The prepared answer is the same for both drives, so 70 proves nothing about a new fetch; the
    // request count and the drive id 13 below do.
    EXPECT_EQ(drive.getdriveControllerId(7), 70);
    ASSERT_EQ(sim->count(MM_GET_DCP_LIST_REQ), 2u);
    EXPECT_EQ(sim->last().as<MMGetDcpListReq>().driveId, 13);
}

}  // namespace
