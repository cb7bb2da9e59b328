/*
 * Lays out the controller's messages as structs that are filled field by field, with compile-time
 * checks that stop the build when a size or offset moves. Each MMMessage constant binds a message
 * number to its struct, so code that is given the constant gets the right record type. Notices
 * carry no header, replies start with MMKXMACommonResp, and administration requests start with
 * MMSRequestHdr. Where several messages share a struct through an alias, only the number tells
 * them apart. Administration records start zeroed through member initialisers; notice and reply
 * records have none and depend on being cleared by whoever creates them.
 */
#pragma once
// The library controller's records: its one-way notices and replies (headed by the reply head where
// they answer a request) and the administration requests, each message type named beside its record.
// Field order and widths are the wire contract.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"

// The controller's configuration. The caller fills it; it is sent as given, or copied whole into a
// reply. The service's layout leaves the gaps held by the reserved words.
struct MMLcpConfig {
    // No member has an initialiser, so a plain local variable of this type holds indeterminate
    // bytes. Declare it with empty braces before filling it, since reserved words are sent as
    // well.
    char text1[256];
    char text2[128];
    char text3[144];
    int32_t value1;
    // Occupies 532 to 535 and keeps value2 at 536; without it value2 would move up to 532.
    int32_t reserved1;
    int32_t value2;
    // Names the four bytes before number1 that alignment would leave empty anyway: value2 ends at
    // 540 and a 64-bit field needs a multiple of 8, here 544.
    int32_t reserved2;
    int64_t number1;
    int32_t value3;
    // The same pattern again: reserved3 holds value4 at 560, and reserved4 fills 564 to 567 ahead
    // of number2.
    int32_t reserved3;
    int32_t value4;
    int32_t reserved4;
    int64_t number2;
    int32_t value5;
    int32_t value6;
    int32_t value7;
    // Three values run together from 576 to 587, so one reserved word is enough to bring number3
    // to 592.
    int32_t reserved5;
    int64_t number3;
    int32_t value8;
    int32_t reserved6;
    int32_t value9;
    int32_t reserved7;
    int64_t number4;
    int32_t value10;
    int32_t value11;
};
// The size alone does not protect the layout. Without reserved1 the struct would still be 632
// bytes, because padding before number1 makes up the loss, yet value2 would be misplaced. The
// offset checks catch that, as well as two exchanged fields of equal width.
static_assert(sizeof(MMLcpConfig) == 632);
static_assert(offsetof(MMLcpConfig, text2) == 256);
static_assert(offsetof(MMLcpConfig, text3) == 384);
static_assert(offsetof(MMLcpConfig, value1) == 528);
static_assert(offsetof(MMLcpConfig, value2) == 536);
static_assert(offsetof(MMLcpConfig, number1) == 544);
static_assert(offsetof(MMLcpConfig, value3) == 552);
static_assert(offsetof(MMLcpConfig, value4) == 560);
static_assert(offsetof(MMLcpConfig, number2) == 568);
static_assert(offsetof(MMLcpConfig, value5) == 576);
static_assert(offsetof(MMLcpConfig, value6) == 580);
static_assert(offsetof(MMLcpConfig, value7) == 584);
static_assert(offsetof(MMLcpConfig, number3) == 592);
static_assert(offsetof(MMLcpConfig, value8) == 600);
static_assert(offsetof(MMLcpConfig, value9) == 608);
static_assert(offsetof(MMLcpConfig, number4) == 616);
static_assert(offsetof(MMLcpConfig, value10) == 624);
static_assert(offsetof(MMLcpConfig, value11) == 628);
// The configuration notice carries the caller's record as it is.
constexpr MMMessage<MMLcpConfig> MM_LCP_CONFIG{0x20000134UL};

// ---- notices ----

struct MMLcpStatusReq {
    // The array sizes here are the bounds for copying the names, and they differ: 128 bytes for
    // the library and 144 for the controller.
    char libraryName[128];
    char lcpName[144];
    int32_t state;  // 1 online, 0 offline
    int32_t value;
};
static_assert(sizeof(MMLcpStatusReq) == 280);
static_assert(offsetof(MMLcpStatusReq, lcpName) == 128);
static_assert(offsetof(MMLcpStatusReq, state) == 272);
static_assert(offsetof(MMLcpStatusReq, value) == 276);
constexpr MMMessage<MMLcpStatusReq> MM_LCP_STATUS_REQ{0x2000013bUL};

// Starts with the same two name fields as the status notice and ends where that one has its state.
struct MMLcpBootReq {
    char libraryName[128];
    char lcpName[144];
};
static_assert(sizeof(MMLcpBootReq) == 272);
constexpr MMMessage<MMLcpBootReq> MM_LCP_BOOT_REQ{0x20000250UL};

struct MMLCPMessage {
    char text1[256];  // sent empty
    // sendLibraryControllerMessage puts its first text here and its second in text3. The three
    // leading texts have the same sizes as those of MMLcpConfig, so the message begins at 528,
    // where value1 stands there.
    char text2[128];
    char text3[144];
    char message[1024];
};
static_assert(sizeof(MMLCPMessage) == 1552);
static_assert(offsetof(MMLCPMessage, text3) == 384);
static_assert(offsetof(MMLCPMessage, message) == 528);
constexpr MMMessage<MMLCPMessage> MM_LCP_MESSAGE{0x20000230UL};

// ---- replies ----

// The head and the two free texts every reply to a drive or media request carries.
struct MMLcpReplyTexts {
    // The head comes first and takes 272 bytes. This struct is nested in the mount, unmount, scan,
    // release-reset and validation replies and is the whole of four others, so a change here moves
    // fields in all of them.
    MMKXMACommonResp head;
    char textA[128];
    char textB[1024];
};
static_assert(sizeof(MMLcpReplyTexts) == 1424);
static_assert(offsetof(MMLcpReplyTexts, textA) == 272);
static_assert(offsetof(MMLcpReplyTexts, textB) == 400);

struct MMLcpMountResp {
    MMLcpReplyTexts texts;
    // Four bytes of padding follow, because the configuration holds 64-bit fields and must start
    // on a multiple of 8: value ends at 1428 and config begins at 1432.
    int32_t value;  // always 0
    MMLcpConfig config;
};
static_assert(sizeof(MMLcpMountResp) == 2064);
static_assert(offsetof(MMLcpMountResp, value) == 1424);
static_assert(offsetof(MMLcpMountResp, config) == 1432);
constexpr MMMessage<MMLcpMountResp> MM_LCP_MOUNT_RESP{0x20000135UL};

// The unmount and the library scan reply share one layout.
struct MMLcpConfigReply {
    MMLcpReplyTexts texts;
    // With no value in between, the configuration starts at 1424, eight bytes earlier than in the
    // mount reply. The two layouts are not interchangeable.
    MMLcpConfig config;
};
static_assert(sizeof(MMLcpConfigReply) == 2056);
static_assert(offsetof(MMLcpConfigReply, config) == 1424);

using MMLcpUnMountResp = MMLcpConfigReply;
// This constant and the scan reply's have the same C++ type, so the compiler cannot notice one
// used for the other.
constexpr MMMessage<MMLcpUnMountResp> MM_LCP_UNMOUNT_RESP{0x20000136UL};
using MMLibraryScanResp = MMLcpConfigReply;  // textB always empty
constexpr MMMessage<MMLibraryScanResp> MM_LIBRARY_SCAN_RESP{0x2000013dUL};

using MMDcpLoadResp = MMLcpReplyTexts;
constexpr MMMessage<MMDcpLoadResp> MM_DCP_LOAD_RESP{0x20000137UL};
using MMDcpUnLoadResp = MMLcpReplyTexts;
constexpr MMMessage<MMDcpUnLoadResp> MM_DCP_UNLOAD_RESP{0x20000138UL};
using MMLoadCleaningResp = MMLcpReplyTexts;
constexpr MMMessage<MMLoadCleaningResp> MM_LOAD_CLEANING_RESP{0x200002a9UL};
using MMEraseMediaResp = MMLcpReplyTexts;
constexpr MMMessage<MMEraseMediaResp> MM_ERASE_MEDIA_RESP{0x200002aaUL};

struct MMSCSI2ReleaseResetResp {
    MMLcpReplyTexts texts;
    // Ends at 1428, but the struct is 1432 bytes: the head's alignment of 8 rounds the size up.
    int32_t value;
};
static_assert(sizeof(MMSCSI2ReleaseResetResp) == 1432);
static_assert(offsetof(MMSCSI2ReleaseResetResp, value) == 1424);
constexpr MMMessage<MMSCSI2ReleaseResetResp> MM_LCP_SCSI2_RELEASE_RESET_RESP{0x2000030eUL};

// Has no texts, so the configuration follows the head at 272, and 272 + 632 gives the 904 bytes
// checked below.
struct MMLcpMoveMediaResp {
    MMKXMACommonResp head;
    MMLcpConfig config;
};
static_assert(sizeof(MMLcpMoveMediaResp) == 904);
static_assert(offsetof(MMLcpMoveMediaResp, config) == 272);
constexpr MMMessage<MMLcpMoveMediaResp> MM_LCP_MOVE_MEDIA_RESP{0x200002afUL};

struct MMActivateLmsKXMAResp {
    MMKXMACommonResp head;
    char textA[128];
    // Shorter than the 1024-byte textB of MMLcpReplyTexts, which is why that struct is not reused.
    // At 144 bytes it ends at 544, a multiple of 8, so the configuration follows without a gap.
    char textB[144];
    MMLcpConfig config;
};
static_assert(sizeof(MMActivateLmsKXMAResp) == 1176);
static_assert(offsetof(MMActivateLmsKXMAResp, textB) == 400);
static_assert(offsetof(MMActivateLmsKXMAResp, config) == 544);
constexpr MMMessage<MMActivateLmsKXMAResp> MM_ACTIVATE_LMS_RESP{0x20000269UL};

struct MMWriteReadSeekValidateResp {
    MMLcpReplyTexts texts;
    // Filled from an int argument, which is widened with its sign: -1 stays -1 in 64 bits.
    int64_t number1;
    int32_t value1;
    int32_t value2;
    int32_t flag;  // 1 or 0
    // Fills 1444 to 1447 so that number2 starts at 1448. Being a named member, it is cleared or
    // copied like any other field.
    int32_t padding;
    int64_t number2;
};
static_assert(sizeof(MMWriteReadSeekValidateResp) == 1456);
static_assert(offsetof(MMWriteReadSeekValidateResp, number1) == 1424);
static_assert(offsetof(MMWriteReadSeekValidateResp, value1) == 1432);
static_assert(offsetof(MMWriteReadSeekValidateResp, value2) == 1436);
static_assert(offsetof(MMWriteReadSeekValidateResp, flag) == 1440);
static_assert(offsetof(MMWriteReadSeekValidateResp, number2) == 1448);
constexpr MMMessage<MMWriteReadSeekValidateResp> MM_DRIVE_VALIDATION_RESP{0x200002d5UL};

// ---- administration ----

// A controller request of an id and one value.
struct MMLcpIdValueReq {
    // Shared by five requests. Which argument lands in value1 is decided by the calling method:
    // setLcpEnabled exchanges its two, the others do not, and reset and uninstall leave value2 at
    // 0.
    MMSRequestHdr hdr;
    int32_t value1 = 0;
    int32_t value2 = 0;
};
static_assert(sizeof(MMLcpIdValueReq) == 40);
static_assert(offsetof(MMLcpIdValueReq, value2) == 36);

// A controller request of one value and one text of N bytes.
template <size_t N>
struct MMLcpValueTextReq {
    // The header takes 32 bytes and the value 4, so the text starts at 36 for any N. The total is
    // rounded up to a multiple of 8: N = 32 ends at 68 and gives 72, N = 64 ends at 100 and gives
    // 104.
    MMSRequestHdr hdr;
    int32_t value = 0;
    char text[N] = {};
};

using MMSetLcpScsiIdReq = MMLcpValueTextReq<32>;  // the SCSI id
static_assert(sizeof(MMSetLcpScsiIdReq) == 72);
static_assert(offsetof(MMSetLcpScsiIdReq, text) == 36);
// In this section each answer's number is its request's plus one, here 0x20000188 and 0x20000189.
// The two constants are separate arguments of the exchange, so a new request needs both, correctly
// paired.
constexpr MMMessage<MMSetLcpScsiIdReq> MM_SET_LCP_SCSI_ID_REQ{0x20000188UL};
using MMSetLcpScsiIdResp = MMHeaderOnlyResp;
// Checks that the answer is the bare 32-byte header, so the caller can learn nothing from it
// beyond what the header reports.
static_assert(sizeof(MMSetLcpScsiIdResp) == 32);
constexpr MMMessage<MMSetLcpScsiIdResp> MM_SET_LCP_SCSI_ID_RESP{0x20000189UL};

using MMSetLibDrvCountReq = MMLcpIdValueReq;
constexpr MMMessage<MMSetLibDrvCountReq> MM_SET_LIB_DRV_COUNT_REQ{0x2000018aUL};
using MMSetLibDrvCountResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetLibDrvCountResp) == 32);
constexpr MMMessage<MMSetLibDrvCountResp> MM_SET_LIB_DRV_COUNT_RESP{0x2000018bUL};

using MMSetLibDeviceNameReq = MMLcpValueTextReq<64>;  // the device name
static_assert(sizeof(MMSetLibDeviceNameReq) == 104);
static_assert(offsetof(MMSetLibDeviceNameReq, text) == 36);
constexpr MMMessage<MMSetLibDeviceNameReq> MM_SET_LIB_DEVICE_NAME_REQ{0x200001e8UL};
using MMSetLibDeviceNameResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetLibDeviceNameResp) == 32);
constexpr MMMessage<MMSetLibDeviceNameResp> MM_SET_LIB_DEVICE_NAME_RESP{0x200001e9UL};

using MMSetLcpEnabledReq = MMLcpIdValueReq;
constexpr MMMessage<MMSetLcpEnabledReq> MM_SET_LCP_ENABLED_REQ{0x20000255UL};
using MMSetLcpEnabledResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetLcpEnabledResp) == 32);
constexpr MMMessage<MMSetLcpEnabledResp> MM_SET_LCP_ENABLED_RESP{0x20000256UL};

using MMSwitchLcpControlReq = MMLcpIdValueReq;
constexpr MMMessage<MMSwitchLcpControlReq> MM_SWITCH_LCP_CONTROL_REQ{0x20000257UL};
using MMSwitchLcpControlResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSwitchLcpControlResp) == 32);
constexpr MMMessage<MMSwitchLcpControlResp> MM_SWITCH_LCP_CONTROL_RESP{0x20000258UL};

using MMResetControllerReq = MMLcpIdValueReq;
constexpr MMMessage<MMResetControllerReq> MM_RESET_CONTROLLER_REQ{0x20000259UL};
using MMResetControllerResp = MMHeaderOnlyResp;
static_assert(sizeof(MMResetControllerResp) == 32);
constexpr MMMessage<MMResetControllerResp> MM_RESET_CONTROLLER_RESP{0x2000025aUL};

using MMUninstallLCPReq = MMLcpIdValueReq;
constexpr MMMessage<MMUninstallLCPReq> MM_UNINSTALL_LCP_REQ{0x20000253UL};
using MMUninstallLCPResp = MMHeaderOnlyResp;
static_assert(sizeof(MMUninstallLCPResp) == 32);
constexpr MMMessage<MMUninstallLCPResp> MM_UNINSTALL_LCP_RESP{0x20000254UL};

struct MMUpdateLibraryControllerHostReq {
    MMSRequestHdr hdr;
    int32_t value = 0;
    char text1[1024] = {};
    // Starts at 1060, which is 36 + 1024, and ends at 2084; the checked size of 2088 includes four
    // bytes of tail padding.
    char text2[1024] = {};
};
static_assert(sizeof(MMUpdateLibraryControllerHostReq) == 2088);
static_assert(offsetof(MMUpdateLibraryControllerHostReq, text1) == 36);
static_assert(offsetof(MMUpdateLibraryControllerHostReq, text2) == 1060);
constexpr MMMessage<MMUpdateLibraryControllerHostReq> MM_UPDATE_LIBRARY_CONTROLLER_HOST_REQ{0x200002f6UL};
using MMUpdateLibraryControllerHostResp = MMHeaderOnlyResp;
static_assert(sizeof(MMUpdateLibraryControllerHostResp) == 32);
constexpr MMMessage<MMUpdateLibraryControllerHostResp> MM_UPDATE_LIBRARY_CONTROLLER_HOST_RESP{0x200002f7UL};

// A controller to install, as the caller describes it.
struct MMSLcpParams {
    // Only 32-bit fields and char arrays whose sizes are multiples of 4, so there is no padding
    // anywhere and the sum of the members is exactly 2336. The whole struct is copied into the
    // request as bytes, and the initialisers make fields the caller skips go out as zero or empty.
    int32_t value1 = 0;
    int32_t value2 = 0;      // the service's answer is written back here
    char lcpName[144] = {};  // the service's answer is written back here
    int32_t value3 = 0;
    char text1[1024] = {};
    char text2[32] = {};
    int32_t value4 = 0;
    char text3[32] = {};
    char text4[1024] = {};
    char text5[64] = {};
};
static_assert(sizeof(MMSLcpParams) == 2336);
static_assert(offsetof(MMSLcpParams, lcpName) == 8);
static_assert(offsetof(MMSLcpParams, value3) == 152);
static_assert(offsetof(MMSLcpParams, text1) == 156);
static_assert(offsetof(MMSLcpParams, text2) == 1180);
static_assert(offsetof(MMSLcpParams, value4) == 1212);
static_assert(offsetof(MMSLcpParams, text3) == 1216);
static_assert(offsetof(MMSLcpParams, text4) == 1248);
static_assert(offsetof(MMSLcpParams, text5) == 2272);

struct MMInstallLCPReq {
    MMSRequestHdr hdr;
    // Follows the 32-byte header directly, so each offset in the parameters moves by 32 in the
    // message: lcpName, at 8, is found at 40.
    MMSLcpParams params;
};
static_assert(sizeof(MMInstallLCPReq) == 2368);
constexpr MMMessage<MMInstallLCPReq> MM_INSTALL_LCP_REQ{0x20000251UL};
struct MMInstallLCPResp {
    MMSResponseHdr hdr;
    // Written back to the parameters' value2, not to their value1. The name below has the same 144
    // bytes as its destination, so a name that fits here fits there.
    int32_t value = 0;
    char lcpName[144] = {};
};
static_assert(sizeof(MMInstallLCPResp) == 184);
static_assert(offsetof(MMInstallLCPResp, lcpName) == 36);
constexpr MMMessage<MMInstallLCPResp> MM_INSTALL_LCP_RESP{0x20000252UL};

struct MMActivateDeactivateControlerReq {
    MMSRequestHdr hdr;
    // Followed by four bytes of padding, since the lists start on a multiple of 8: 36 becomes 40.
    int32_t activate = 0;  // 1 activate, 0 deactivate
    // Hosts come before controllers here, while activateDeactivateController takes the controllers
    // first. Both lists have the same type, so they have to be matched by name; exchanging them
    // would compile.
    MMList<int32_t> hostIds;
    MMList<int32_t> controllerIds;
};
static_assert(sizeof(MMActivateDeactivateControlerReq) == 72);
static_assert(offsetof(MMActivateDeactivateControlerReq, hostIds) == 40);
static_assert(offsetof(MMActivateDeactivateControlerReq, controllerIds) == 56);
constexpr MMMessage<MMActivateDeactivateControlerReq> MM_ACTIVATE_DEACTIVATE_CONTROLLER_REQ{0x200002f8UL};
using MMActivateDeactivateControlerResp = MMHeaderOnlyResp;
static_assert(sizeof(MMActivateDeactivateControlerResp) == 32);
constexpr MMMessage<MMActivateDeactivateControlerResp> MM_ACTIVATE_DEACTIVATE_CONTROLLER_RESP{0x200002f9UL};
