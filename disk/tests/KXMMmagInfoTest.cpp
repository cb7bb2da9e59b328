// A media agent's replies for disk-library work: what each sends (message type, size, head and every
// byte behind it), the session lock as each one's words say, and what it allocates and releases.

#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "disk/KXMMmagInfo.h"
#include "disk/tests/DiskRepliesTestSupport.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

using diskreplies::Bytes;
using diskreplies::i32;
using diskreplies::i64;
using diskreplies::text;

// One reply: how it is called (with the head's four values) and what it must send; the operation as
// declared, whose words give the lock's part.
struct ReplyRow {
    // Serves the trace only. It tells apart rows that call the same reply with different
    // arguments.
    std::string name;
    unsigned long type;
    // Taken from the record type by row(), so it stands for the number of bytes the service must
    // receive.
    size_t size;
    // Takes only the head's values from the test. Each row fixes the remaining arguments itself,
    // so replies with different parameters can be called alike.
    kxclaims::Called<int(KXMMmagInfo&, const char* tag, bool success, int code, char* text)> operation;
    std::vector<Bytes> behindHead;  // every other byte behind the head is zero
    // Hides the record type, which the capture needs but a plain table cannot hold.
    kxcall::Callable<void(kxsim::SimService&)> captureErrorText;
};

// Captures the head's error text of every record of this type while the sender's copy is alive.
template <class Rec>
kxcall::Callable<void(kxsim::SimService&)> errorTextOf(unsigned long type) {
    // The type number is captured by value, because the capture is installed after this function
    // has returned.
    return [type](kxsim::SimService& sim) {
        // The row names the reply's record beside its number.
        sim.inspect<Rec>(MMMessage<Rec>{type}, [](const Rec& q, kxsim::SimRequest& r) {
            // Turned into a string during the send, because the recorded bytes keep only the
            // pointer.
            r.texts["error"] = q.head.errorText ? q.head.errorText : "<null>";
        });
    };
}

// Builds a table row from one record type, so that the expected size and the error-text capture
// cannot refer to different records.
template <class Rec, class Named, class Call>
ReplyRow row(std::string name, unsigned long type, const Named& op, Call call, std::vector<Bytes> behindHead) {
    return {std::move(name), type, sizeof(Rec), {op, std::move(call)}, std::move(behindHead), errorTextOf<Rec>(type)};
}

// The record starts zeroed, so the bytes after the address are zero as the table expects. The
// address must be shorter than its field, since the copy is not bounded.
KXMACenteraCClip clip(int32_t value, const char* address) {
    KXMACenteraCClip c{};
    c.value = value;
    std::strcpy(c.address, address);
    return c;
}

// Builds the table anew for each test that walks it. The argument records are static because the
// calls run after this function has returned, and because lambdas without captures may use static
// locals.
std::vector<ReplyRow> replyRows() {
    using M = KXMMmagInfo;
    // The first three values are expected in the delete and prune records. The fourth, 11, is in
    // no row's expectation, so a reply that sent it would fail the check for zero bytes.
    static KXMAMagneticDeleteParams params{7, int64_t{1} << 40, 9, 11};
    // Eleven different numbers, so that two swapped fields cannot pass unnoticed.
    static KXMAMagPruneInfo prune{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Read only by the rows' calls, which the compiler sees once it binds them to their operations.
    [[maybe_unused]] static KXMACenteraCClip a = clip(1, "CA-first"), b = clip(2, "CA-second"), c = clip(42, "CA-path");
    // The fourth value needs more than 32 bits and the last is negative, which checks the width
    // and the sign of the 64-bit fields.
    [[maybe_unused]] static MMMagLibAdminJobStatus jobStatus{1, 2, 3, int64_t{1} << 36, 5, 6, 7, 8, -9};
    // A writable array, since the reply takes its mount text as a plain char pointer.
    static char mountText[] = "/mnt/disk01/vol7";
    // The number beside each expected value is its byte offset in the sent record, and the bytes
    // behind the head start at 272. Argument order need not match record order:
    // SendLockUnlockDRUMountPathResp is called with 1, 2, 3, 4, and the 4 is expected first, at
    // 272, with 1, 2 and 3 behind it.
    return {
        row<REL100MMMagneticResp>("createDirResp", 0x20000452, kxclaims::op<&KXMMmagInfo::createDirResp>,
                                  [](M& m, const char* t, bool s, int e, char* x, auto op) {
                                      // The unsigned 0xfffffff0 is 16 below 2 to the 32nd, so the
                                      // same four bytes read as a signed number give the -16
                                      // expected at 288.
                                      return op(m, t, int64_t{1} << 40, -5, 0xfffffff0u, s, e, x);
                                  },
                                  {i64(272, int64_t{1} << 40), i64(280, -5), i32(288, -16)}),
        row<MMMagneticDRUResp>(
            "createDirDRUResp", 0x2000033d, kxclaims::op<&KXMMmagInfo::createDirDRUResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, 3, 4, s, "/dru/dir", e, x); },
            {i32(272, 3), i32(276, 4), text(280, "/dru/dir")}),
        row<MMMagneticResp>("pathExistsResp", 0x20000153, kxclaims::op<&KXMMmagInfo::pathExistsResp>,
                            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, 9, s, e, x); },
                            {i32(272, 9)}),
        row<MMDeleteFileResp>(
            "deleteFileResp", 0x20000154, kxclaims::op<&KXMMmagInfo::deleteFileResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, &params, s, e, x); },
            {i32(272, 7), i64(280, int64_t{1} << 40), i32(288, 9)}),
        row<MMDeleteFileResp>(
            "pruneFileResp", 0x20000291, kxclaims::op<&KXMMmagInfo::pruneFileResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, &params, s, e, x); },
            {i32(272, 7), i64(280, int64_t{1} << 40), i32(288, 9)}),
        row<MMDeleteFileResp>(
            "deleteFileResp without parameters", 0x20000154, kxclaims::op<&KXMMmagInfo::deleteFileResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, nullptr, s, e, x); }, {}),
        row<MMMagPruneResp>(
            "pruneMagFileResp", 0x200003bd, kxclaims::op<&KXMMmagInfo::pruneMagFileResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, &prune, s, e, x); },
            {i32(272, 1), i32(276, 2), i32(280, 3), i64(288, 4), i32(296, 5), i32(300, 6), i32(304, 7), i32(308, 8),
             i32(312, 9), i32(316, 10), i64(320, 11)}),
        row<MMMagPruneResp>(
            "pruneMagFileResp without information", 0x200003bd, kxclaims::op<&KXMMmagInfo::pruneMagFileResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, nullptr, s, e, x); }, {}),
        row<MMMagneticResp>("getFreeSpaceResp", 0x20000155, kxclaims::op<&KXMMmagInfo::getFreeSpaceResp>,
                            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, 123, s, e, x); },
                            {i32(272, 123)}),
        row<REL100MMMagneticResp>(
            "initVolResp", 0x2000044d, kxclaims::op<&KXMMmagInfo::initVolResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, int64_t{1} << 35, s, e, x); },
            {i64(272, int64_t{1} << 35)}),
        row<MMLockUnlockDRUMountPathKXMAResp>(
            "SendLockUnlockDRUMountPathResp", 0x2000033e, kxclaims::op<&KXMMmagInfo::SendLockUnlockDRUMountPathResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, s, 1, 2, 3, 4, e, x); },
            {i32(272, 4), i32(276, 1), i32(280, 2), i32(284, 3)}),
        row<MMMagneticMountResp>(
            "mountMagneticVolResp selected", 0x20000293, kxclaims::op<&KXMMmagInfo::mountMagneticVolResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) {
                // The flag after the mount text picks the message type: true gives 0x20000293
                // here, and false gives 0x20000292 in the next row.
                return op(m, t, mountText, true, s, e, x, 5, 6, true, false, true);
            },
            {text(272, mountText), i32(536, 5), i32(540, 6), i32(544, 1), i32(548, 0), i32(552, 1)}),
        row<MMMagneticMountResp>("mountMagneticVolResp", 0x20000292, kxclaims::op<&KXMMmagInfo::mountMagneticVolResp>,
                                 [](M& m, const char* t, bool s, int e, char* x, auto op) {
                                     // A null mount text leaves its field zero, which the row
                                     // checks by naming no value at 272. The 0 meant for offset
                                     // 540 needs no entry for the same reason.
                                     return op(m, t, nullptr, false, s, e, x, -1, 0, false, true, false);
                                 },
                                 {i32(536, -1), i32(544, 0), i32(548, 1), i32(552, 0)}),
        row<MMMagneticUnMountResp>("unmountMagneticVolResp alone", 0x20000299,
                                   kxclaims::op<&KXMMmagInfo::unmountMagneticVolResp>,
                                   [](M& m, const char* t, bool s, int e, char* x, auto op) {
                                       // This value alone is sent as 0x20000299. The two rows that
                                       // follow pass 1 and 2, and both go out as 0x20000298.
                                       return op(m, t, MOUNT_NOT_PART_OF_OPERATION, s, e, x);
                                   },
                                   {}),
        row<MMMagneticUnMountResp>("unmountMagneticVolResp part 1", 0x20000298,
                                   kxclaims::op<&KXMMmagInfo::unmountMagneticVolResp>,
                                   [](M& m, const char* t, bool s, int e, char* x, auto op) {
                                       return op(m, t, static_cast<MountPartOfOperation>(1), s, e, x);
                                   },
                                   {}),
        row<MMMagneticUnMountResp>("unmountMagneticVolResp part 2", 0x20000298,
                                   kxclaims::op<&KXMMmagInfo::unmountMagneticVolResp>,
                                   [](M& m, const char* t, bool s, int e, char* x, auto op) {
                                       return op(m, t, static_cast<MountPartOfOperation>(2), s, e, x);
                                   },
                                   {}),
        row<MMMagneticFlushContentsResp>(
            "flushMagneticContentsResp", 0x2000029e, kxclaims::op<&KXMMmagInfo::flushMagneticContentsResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, s, e, x); }, {}),
        row<MMCreateCenteraMountPathResp>(
            "createCenteraMountPathResp", 0x2000033f, kxclaims::op<&KXMMmagInfo::createCenteraMountPathResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) {
                // The -7 is passed before the content address but lies behind it in the record:
                // the address value 42 is at 288, its text starts at 292, and -7 follows at 552.
                return op(m, t, 1, 2, int64_t{1} << 33, -7, c, s, e, x);
            },
            {i32(272, 1), i32(276, 2), i64(280, int64_t{1} << 33), i32(288, 42), text(292, "CA-path"), i64(552, -7)}),
        // The second content address travels first.
        row<MMCreateCenteraVolumeResp>(
            "createCenteraVolumeResp", 0x20000281, kxclaims::op<&KXMMmagInfo::createCenteraVolumeResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, a, b, s, e, x); },
            {i32(272, 2), text(276, "CA-second"), i32(532, 1), text(536, "CA-first")}),
        row<MMMagLibAdminKXMAResp>(
            "createMagnLibAdminResp", 0x2000038d, kxclaims::op<&KXMMmagInfo::createMagnLibAdminResp>,
            [](M& m, const char* t, bool s, int e, char* x, auto op) { return op(m, t, jobStatus, s, e, x); },
            {i32(272, 1), i32(276, 2), i32(280, 3), i64(288, int64_t{1} << 36), i64(296, 5), i32(304, 6), i64(312, 7),
             i64(320, 8), i64(328, -9)}),
    };
}

// Puts each test on a media agent. The base class supplies asWorded, which makes a call and holds
// the session lock to the words declared for the reply.
class MagInfoReplies : public kxclaims::WordedTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        onMediaAgent();
    }
};

// Every reply on a record of its own: the message type and size, the head, each value at its offset and
// nothing else behind the head, the lock as its words say, and nothing awaited.
TEST_F(MagInfoReplies, EachReplySendsItsValuesAtTheirOffsets) {
    // Three heads for every row: success without a text, failure with a text, and failure with an
    // empty text. The empty text must arrive as a null pointer, exactly like a missing one.
    struct Head {
        bool success;
        int code;
        const char* text;
        const char* expectedText;
    } heads[] = {{true, 0, nullptr, "<null>"}, {false, 28, "media full", "media full"}, {false, 5, "", "<null>"}};
    // The same object sends every row with every head, so a reply that left its session in a bad
    // state would disturb the ones after it.
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    for (const ReplyRow& r : replyRows()) {
        // Installed before the row's first send, because the error text can only be read while a
        // send is going on.
        r.captureErrorText(*sim);
        for (const Head& h : heads) {
            SCOPED_TRACE(r.name + (h.text ? std::string(" / \"") + h.text + "\"" : " / no text"));
            sim->clearRecords();
            // A writable copy, as the reply takes a plain char pointer. It lives until the checks
            // of this pass are done.
            std::string message = h.text ? h.text : "";
            EXPECT_EQ(
                asWorded(r.operation, m,
                         [&] { return r.operation(m, "REQ-7", h.success, h.code, h.text ? message.data() : nullptr); }),
                0);
            // Exactly one request per call. The assertion also guarantees that last() below has a
            // record to return.
            ASSERT_EQ(sim->requests().size(), 1u);
            const kxsim::SimRequest& sent = sim->last();
            EXPECT_EQ(sent.type, r.type);
            // Stops the test on a wrong size, because the head and the offsets are read from these
            // bytes next.
            ASSERT_EQ(sent.bytes.size(), r.size);
            const auto head = sent.as<MMKXMACommonResp>();
            EXPECT_STREQ(head.requestTag, "REQ-7");
            EXPECT_EQ(head.success, h.success ? 1 : 0);
            EXPECT_EQ(head.errorCode, h.code);
            EXPECT_EQ(sent.texts.at("error"), h.expectedText);

            // Compares every byte behind the head: the listed values at their offsets, and zero
            // everywhere else, gaps between fields included.
            diskreplies::expectBytesBehind(sent.bytes, sizeof(MMKXMACommonResp), r.behindHead);
        }
    }
    EXPECT_EQ(sim->receives(), 0) << "no reply awaits an answer";
}

// The lock table: a reply that takes the lock, and one that completes the caller's locked operation,
// leave the lock as their words say whether the reply is sent, its send fails, its tag is missing or
// its error text cannot be copied.
TEST_F(MagInfoReplies, EveryReplyLeavesTheLockAsItsWordsSayOnEveryEnding) {
    // One successful ending and three failures, each of which stops the reply at a different
    // point.
    enum class Ending { Sent, SendFails, NullTag, NoMemoryForText };
    struct End {
        kxclaims::Label name;
        Ending ending;
        int result;
        // The last error expected on the object, 0 when the reply was sent.
        int error;
        // How many requests the service has recorded. A send that fails leaves none, the same as a
        // reply that never got that far.
        size_t recorded;
    } endings[] = {
        {"sent", Ending::Sent, 0, 0, 1},
        {"send fails", Ending::SendFails, -1, MM_ERR_SEND, 0},
        {"null tag", Ending::NullTag, -1, MM_ERR_ARGUMENT_REFUSED, 0},
        {"no memory for the text", Ending::NoMemoryForText, -1, MM_ERR_NO_MEMORY, 0},
    };
    // Not empty, so that each reply has a text to copy and the ending without memory has an
    // allocation to fail.
    char message[] = "drive error";
    for (const ReplyRow& r : replyRows()) {
        for (const End& e : endings) {
            SCOPED_TRACE(r.name + " / " + e.name.text());
            // A new object for each ending, so that neither the last error nor the lock carries
            // over from the ending before.
            KXMMmagInfo m(KXMMPlatform::MediaAgent);
            sim->clearRecords();
            // Built before a failure is armed, so that setting up the lock check cannot use the
            // failure up.
            kxclaims::CallUnderWords asWorded(r.operation, m, sim.get());
            if (e.ending == Ending::SendFails) {
                sim->failSend(129);
            }
            // The first array allocation to follow is the copy of the error text.
            if (e.ending == Ending::NoMemoryForText) {
                kxsim::failArrayAllocation();
            }
            EXPECT_EQ(asWorded([&] {
                          // Apart from the tag, the arguments are the same for all endings, so a
                          // different outcome comes from the ending alone.
                          return r.operation(m, e.ending == Ending::NullTag ? nullptr : "REQ-1", false, 3, message);
                      }),
                      e.result);
            EXPECT_EQ(sim->requests().size(), e.recorded);
            EXPECT_EQ(lastError(m), e.error);
            // Removes an armed failure that was not used, which would otherwise strike an
            // allocation in a later pass.
            kxsim::clearAllocationFailure();
        }
    }
}

// The replies outside the reply table hold to their words as well, also when the send fails (the rows
// above show the same for the table's replies).
TEST_F(MagInfoReplies, OtherRepliesLeaveTheLockAsTheirWordsSayAfterAFailedSend) {
    // The containers hold default entries, because only the lock, the result and the number of
    // requests matter here. They are not empty, so the replies have arrays to build.
    std::vector<MMPruneSIDBAFileChunkStatus> chunks(2);
    std::vector<MMPruneSIDBMountPathStatus> paths(1);
    std::list<KXMACenteraMountPathParams> clipPaths(1);
    std::list<KXMACenteraVolumeParams> volumes(1);
    std::list<KXMACenteraArchFileParams> files(1);
    // Static storage keeps the entries in place for the whole test, since the reply passes on
    // their address.
    static REL110KXMAMountpathInfo entries[1];
    char name[] = "ma01";
    char message[] = "failed";
    MMTapeCatalogKXMAResp catalogue{};
    MM_SMSnapShotActionKXMAResp snapshot{};
    const struct Case {
        // Serves both as the call and as its label: the trace prints its text and asWorded looks
        // up its words.
        kxclaims::Called<int(KXMMmagInfo&)> name;
    } cases[] = {
        {{kxclaims::op<&KXMMmagInfo::pruneSIDBResp>,
          [&](KXMMmagInfo& m, auto op) { return op(m, "T", chunks, paths, 1, 2); }}},
        {{kxclaims::op<&KXMMmagInfo::updateMagneticConfig>,
          [&](KXMMmagInfo& m, auto op) { return op(m, entries, 1, name); }}},
        {{kxclaims::op<&KXMMmagInfo::deleteCenteraCClips>,
          [&](KXMMmagInfo& m, auto op) { return op(m, "T", clipPaths, volumes, files, false, 1, message); }}},
        {{kxclaims::op<&KXMMmagInfo::prePostCmdExecutionResp>,
          [](KXMMmagInfo& m, auto op) { return op(m, "T", 1, 0, "out", 2); }}},
        {{kxclaims::op<&KXMMmagInfo::createTapeCatalogResp>,
          [&](KXMMmagInfo& m, auto op) { return op(m, "T", catalogue, false, 1, message); }}},
        {{kxclaims::op<&KXMMmagInfo::snapShotActionResp>,
          [&](KXMMmagInfo& m, auto op) { return op(m, "T", snapshot, false, 1, message); }}},
    };
    // Shared by all cases, so a lock left held by one reply would be met by the next.
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    for (const Case& c : cases) {
        // The successful send comes first, then the same call with a failing send, so both endings
        // are compared on equal arguments.
        for (bool fails : {false, true}) {
            SCOPED_TRACE(c.name.text() + (fails ? " / send fails" : " / sent"));
            sim->clearRecords();
            // The object is reused, so an error left by the failing pass before has to be wiped,
            // or the check for 0 would fail.
            m.setLastError(0, "");
            if (fails) {
                sim->failSend(129);
            }
            EXPECT_EQ(asWorded(c.name, m, [&] { return c.name(m); }), fails ? -1 : 0);
            // A failed send must report MM_ERR_SEND, while a successful one leaves the 0 set
            // above.
            EXPECT_EQ(lastError(m), fails ? MM_ERR_SEND : 0);
            EXPECT_EQ(sim->requests().size(), fails ? 0u : 1u);
        }
    }
}

// Texts from the caller are bounded by their fields; a missing one is empty.
TEST_F(MagInfoReplies, CallerTextsAreCutToTheirFields) {
    // 300 characters are more than the 256-byte fields hold, so 255 of them and a terminator
    // should remain.
    const std::string longText(300, 'p');
    // The mount text parameter is a plain char pointer, so it needs a writable copy of the long
    // text.
    std::string mountCopy = longText;
    struct Case {
        kxclaims::Label name;
        kxclaims::Called<int(KXMMmagInfo&)> operation;
        // Where the text field starts in the sent record. It lets one loop check texts in records
        // of different types.
        size_t offset;
        std::string expected;
    } cases[] = {
        {"DRU path, long",
         {kxclaims::op<&KXMMmagInfo::createDirDRUResp>,
          [&](KXMMmagInfo& m, auto op) { return op(m, "T", 1, 2, true, longText.c_str(), 0, nullptr); }},
         offsetof(MMMagneticDRUResp, path),
         longText.substr(0, 255)},
        {"DRU path, null",
         {kxclaims::op<&KXMMmagInfo::createDirDRUResp>,
          [](KXMMmagInfo& m, auto op) { return op(m, "T", 1, 2, true, nullptr, 0, nullptr); }},
         offsetof(MMMagneticDRUResp, path),
         ""},
        {"mount text, long",
         {kxclaims::op<&KXMMmagInfo::mountMagneticVolResp>,
          [&](KXMMmagInfo& m, auto op) {
              // The text pointer is the only argument with content. The flag after it is false,
              // and the remaining numbers and flags are 0 or false.
              return op(m, "T", mountCopy.data(), false, true, 0, nullptr, 0, 0, false, false, false);
          }},
         offsetof(MMMagneticMountResp, mountText),
         longText.substr(0, 255)},
    };
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRecords();
        ASSERT_EQ(asWorded(c.operation, m, [&] { return c.operation(m); }), 0);
        const std::vector<char>& bytes = sim->last().bytes;
        // Reads up to the first zero byte, so a long text must come out as exactly 255 characters
        // and a null one as an empty string.
        EXPECT_EQ(std::string(bytes.data() + c.offset), c.expected);
        // The last byte of the field stays zero in every case, which keeps even a text that was
        // cut terminated.
        EXPECT_EQ(bytes[c.offset + 255], '\0');
    }
}

// Calls the reply with filled lists, with empty lists and with a failing send. The first call
// checks the bytes of both arrays, the second that empty lists travel as null pointers with a
// count of 0.
TEST_F(MagInfoReplies, DeduplicationPruneSendsBothStatusListsInOrder) {
    // Copies both arrays into strings while the send is under way, as the reply releases its own
    // copies afterwards.
    sim->inspect<MMPruneSIDBRsp>(MM_PRUNE_SIDB_KXMA_RESP, [](const MMPruneSIDBRsp& q, kxsim::SimRequest& r) {
        r.texts["chunks"] = std::string(reinterpret_cast<const char*>(q.chunks.items),
                                        q.chunks.count * sizeof(MMPruneSIDBAFileChunkStatus));
        r.texts["paths"] = std::string(reinterpret_cast<const char*>(q.mountPaths.items),
                                       q.mountPaths.count * sizeof(MMPruneSIDBMountPathStatus));
    });
    std::vector<MMPruneSIDBAFileChunkStatus> chunks;
    // Every entry differs from the others, so a changed order shows: for i = 2 the entry is 2, 20,
    // 2 shifted left by 40 bits, four times 2, and twice -2.
    for (int i = 1; i <= 3; ++i) {
        chunks.push_back({i, 10 * i, int64_t{i} << 40, i, i, i, i, -i, int64_t{-i}});
    }
    std::vector<MMPruneSIDBMountPathStatus> paths{{7, 8, 9}};
    std::vector<MMPruneSIDBAFileChunkStatus> noChunks;
    std::vector<MMPruneSIDBMountPathStatus> noPaths;

    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::pruneSIDBResp>, m,
                       [&](auto op) { return op(m, "PRUNE-1", chunks, paths, 41, 42); }),
              0);
    const kxsim::SimRequest& sent = sim->last();
    EXPECT_EQ(sent.type, 0x20000455u);
    ASSERT_EQ(sent.bytes.size(), 344u);
    auto q = sent.as<MMPruneSIDBRsp>();
    EXPECT_STREQ(q.head.requestTag, "PRUNE-1");
    // This reply has no parameters for success or an error, so its head goes out with 0 for both
    // and without a text.
    EXPECT_EQ(q.head.success, 0);
    EXPECT_EQ(q.head.errorCode, 0);
    EXPECT_EQ(q.head.errorText, nullptr);
    EXPECT_EQ(q.chunks.count, 3u);
    EXPECT_EQ(q.mountPaths.count, 1u);
    // Three chunk entries of 48 bytes make 144 bytes, written as numbers so that a change in the
    // entry's layout fails here.
    EXPECT_EQ(sent.texts.at("chunks"), std::string(reinterpret_cast<const char*>(chunks.data()), 3 * 48));
    EXPECT_EQ(sent.texts.at("paths"), std::string(reinterpret_cast<const char*>(paths.data()), 12));
    // The pointer is only compared, not followed, because the array it names has been released by
    // now.
    EXPECT_NE(static_cast<const void*>(q.chunks.items), static_cast<const void*>(chunks.data())) << "a copy is sent";
    EXPECT_EQ(q.value1, 41);
    EXPECT_EQ(q.value2, 42);
    EXPECT_EQ(q.reserved1, 0);
    EXPECT_EQ(q.reserved2, 0);
    EXPECT_EQ(q.reserved4, 0);

    // The object and the capture are the same as before, so only the empty lists can account for
    // the null pointers below.
    ASSERT_EQ(m.pruneSIDBResp("PRUNE-2", noChunks, noPaths, 1, 2), 0);
    q = sim->last().as<MMPruneSIDBRsp>();
    EXPECT_EQ(q.chunks.count, 0u);
    EXPECT_EQ(q.chunks.items, nullptr);
    EXPECT_EQ(q.mountPaths.count, 0u);
    EXPECT_EQ(q.mountPaths.items, nullptr);

    // The copies are released also when the send fails (the sanitizer build sees a leak).
    sim->failSend(129);
    EXPECT_EQ(m.pruneSIDBResp("PRUNE-3", chunks, paths, 1, 2), -1);
    EXPECT_EQ(lastError(m), MM_ERR_SEND);
}

// No memory for either status array: nothing is sent, what was allocated is released, out of memory is
// reported, and the session is not left locked.
TEST_F(MagInfoReplies, DeduplicationPruneWithoutMemorySendsNothing) {
    // Both lists have entries, so the reply needs two arrays and either allocation can be made to
    // fail.
    std::vector<MMPruneSIDBAFileChunkStatus> chunks(2);
    std::vector<MMPruneSIDBMountPathStatus> paths(2);
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    // With 1 nothing has been built when memory runs out. With 2 the first array already exists
    // and has to be released.
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        // Events from the pass before would otherwise be added to the count checked below.
        KxEventCapture::clear();
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::pruneSIDBResp>, m,
                           [&](auto op) { return op(m, "PRUNE", chunks, paths, 1, 2); }),
                  -1);
        EXPECT_TRUE(sim->requests().empty());
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(lastError(m), MM_ERR_NO_MEMORY);
    }
    // With memory available again, the null tag alone makes the reply fail before anything is
    // sent.
    EXPECT_EQ(kxclaims::op<&KXMMmagInfo::pruneSIDBResp>(m, nullptr, chunks, paths, 1, 2), -1);
    EXPECT_TRUE(sim->requests().empty());
}

// The list's pointer and count have to agree. Null entries with a count of 3 are sent as a count
// of 0, and a count of -1 gives 0 and a null pointer although entries were passed.
TEST_F(MagInfoReplies, MagneticConfigurationSendsTheCallersEntriesInPlace) {
    // The entries are only passed on, not copied.
    static REL110KXMAMountpathInfo entries[2];
    // Longer than the name field, so that only its first 255 characters may arrive.
    std::string longName(400, 'n');
    char name[] = "ma01";
    struct Case {
        kxclaims::Label label;
        REL110KXMAMountpathInfo* entries;
        int count;
        char* name;
        uint32_t sentCount;
        // The address expected in the record: the caller's own array, or null when no entries
        // count.
        const void* sentItems;
        std::string sentName;
    } cases[] = {
        {"two entries", entries, 2, name, 2, entries, "ma01"},
        {"null name", entries, 1, nullptr, 1, entries, ""},
        {"long name", entries, 2, longName.data(), 2, entries, longName.substr(0, 255)},
        {"no entries", nullptr, 3, name, 0, nullptr, "ma01"},
        {"negative count", entries, -1, name, 0, nullptr, "ma01"},
    };
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sim->clearRecords();
        ASSERT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::updateMagneticConfig>, m,
                           [&](auto op) { return op(m, c.entries, c.count, c.name); }),
                  0);
        const kxsim::SimRequest& sent = sim->last();
        EXPECT_EQ(sent.type, 0x20000496u);
        // This message takes no tag, success flag or error, so the test reads it as a
        // configuration record and not through the common head.
        ASSERT_EQ(sent.bytes.size(), 272u);
        auto q = sent.as<REL110MMMagneticConfig>();
        EXPECT_EQ(std::string(q.name), c.sentName);
        EXPECT_EQ(q.mountPaths.count, c.sentCount);
        // Equal addresses prove that the caller's array itself was sent. The array must therefore
        // stay alive until the call returns.
        EXPECT_EQ(static_cast<const void*>(q.mountPaths.items), c.sentItems);
    }
}

TEST_F(MagInfoReplies, SharedMediaAgentInformationTravelsUnchanged) {
    MM_GRCGetSharedMAResp info;
    for (size_t i = 0; i < sizeof(info.content); ++i) {
        // The cast keeps the low byte, so index 37 gives 259 - 256 = 3. Since 7 is odd, the values
        // repeat only after 256 bytes, and a shifted copy would be noticed.
        info.content[i] = static_cast<unsigned char>(i * 7);
    }
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::updateGRCSharedMAInfo>, m, [&](auto op) { return op(m, info); }), 0);
    const kxsim::SimRequest& sent = sim->last();
    EXPECT_EQ(sent.type, 0x20000422u);
    ASSERT_EQ(sent.bytes.size(), 304u);
    // The whole record is compared as raw bytes, so nothing may be added, cut or converted on the
    // way.
    EXPECT_EQ(std::memcmp(sent.bytes.data(), &info, sizeof(info)), 0);

    sim->failSend(129);
    // The same call with a failing send: the lock is checked again, and the error must be reported
    // on the object.
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::updateGRCSharedMAInfo>, m, [&](auto op) { return op(m, info); }), -1);
    EXPECT_EQ(lastError(m), MM_ERR_SEND);
}

// A borrowed session is the one whose lock the borrower's reply acts on, as the reply's words say (the
// owner's session is the one held to them); the context id of the (int, int) form reaches the session
// with its sign.
TEST_F(MagInfoReplies, ConstructorsBuildOrBorrowTheSession) {
    // A negative context id, so that a conversion to an unsigned or narrower type on the way to
    // the session would show.
    KXMMmagInfo owner(KXMMPlatform::MediaAgent, -3);
    EXPECT_EQ(owner.getMLMMsgInstance()->getContextID(), -3);
    // Built on the owner's session and not on one of its own. It is declared after the owner, so
    // it is destroyed first, while that session still exists.
    KXMMmagInfo borrower(owner.getMLMMsgInstance());
    EXPECT_EQ(borrower.getMLMMsgInstance(), owner.getMLMMsgInstance());
    // The reply is called on the borrower, but the lock is watched on the owner. This holds only
    // because both use the same session.
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::flushMagneticContentsResp>, owner,
                       [&](auto op) { return op(borrower, "FLUSH", true, 0, nullptr); }),
              0);
}

}  // namespace
