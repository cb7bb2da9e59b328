// A media agent's replies on records the caller built, the deletion of Centera content addresses and the
// output of a pre- or post-command.

#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "disk/KXMMmagInfo.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Sends replies from a media agent and compares what the simulated service recorded with what the
// caller passed in. Most tests fill a caller's record or lists with recognisable values, make the
// call under the lock check of its declared words, and read the recorded request back. Texts and
// arrays behind pointers are copied by a capture during the send, because the recorded bytes hold
// only their addresses. Failing calls must send nothing and report their error, except the
// clean-up reply, which leaves the last error as it was.
class MagInfoCallerRecords : public kxclaims::WordedTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        onMediaAgent();
    }
};

// A nonzero fill, so that a byte the reply cleared or overwrote differs from one it left alone.
constexpr unsigned char kPattern = 0x5a;

// One reply on the caller's record: it rewrites the head, sends the whole record under its type (the
// lock as the operation's words say), and leaves the caller its new head with no error-text pointer and
// the rest untouched.
struct CallerRecordRow {
    // Names the reply in the trace and selects the words its lock behaviour is held to.
    kxclaims::Label operation;
    unsigned long type;
    // Holds the whole exchange for one record type, so that replies with different records fit in
    // one table.
    kxcall::Callable<void(KXMMmagInfo&, kxsim::SimService&)> check;
};

// The record type is part of the member pointer's signature, so it also picks the overload:
// volSnapOpResp appears twice in the table, once for each of its two records.
template <class Rec, int (KXMMmagInfo::*Reply)(const char*, Rec&, bool, int, char*)>
CallerRecordRow callerRow(unsigned long type) {
    constexpr auto reply = kxclaims::op<Reply>;
    const kxclaims::Label operation = reply;
    // Captured by value, because the check runs after this function has returned.
    return {operation, type, [operation, type, reply](KXMMmagInfo& m, kxsim::SimService& sim) {
                // The row names the reply's record beside its number.
                sim.inspect<Rec>(MMMessage<Rec>{type}, [](const Rec& q, kxsim::SimRequest& r) {
                    // Copied to a string here, since the text is only sure to be alive while the
                    // send is under way.
                    r.texts["error"] = q.head.errorText ? q.head.errorText : "<null>";
                });
                Rec record;
                // The fill also puts a meaningless address into head.errorText. The reply has to
                // replace it before sending, or the capture above would follow it.
                std::memset(static_cast<void*>(&record), kPattern, sizeof(record));
                // The expected body is everything after the common head, which relies on the head
                // being the first member of the record.
                const std::string rest(sizeof(Rec) - sizeof(MMKXMACommonResp), static_cast<char>(kPattern));
                char message[] = "snapshot failed";
                sim.clearRecords();
                kxclaims::CallUnderWords asWorded(operation, m, &sim);
                ASSERT_EQ(asWorded([&] { return reply(m, "REQ-5", record, false, 61, message); }), 0);
                const kxsim::SimRequest& sent = sim.last();
                EXPECT_EQ(sent.type, type);
                // Asserted, not just expected, because the checks below read the head and the body
                // out of these bytes.
                ASSERT_EQ(sent.bytes.size(), sizeof(Rec));
                const auto head = sent.as<MMKXMACommonResp>();
                EXPECT_STREQ(head.requestTag, "REQ-5");
                // The tag with its terminator takes six bytes. A zero at index 255, where the fill
                // had put 0x5a, shows that the rest of the field was written too.
                EXPECT_EQ(head.requestTag[255], '\0') << "the head is rewritten whole";
                EXPECT_EQ(head.success, 0);
                EXPECT_EQ(head.errorCode, 61);
                EXPECT_EQ(sent.texts.at("error"), "snapshot failed");
                EXPECT_EQ(std::string(sent.bytes.data() + sizeof(MMKXMACommonResp), rest.size()), rest);

                EXPECT_STREQ(record.head.requestTag, "REQ-5");
                EXPECT_EQ(record.head.errorCode, 61);
                // The text was sent from a copy that does not outlive the call, so a pointer left
                // in the caller's record would dangle.
                EXPECT_EQ(record.head.errorText, nullptr);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record) + sizeof(MMKXMACommonResp), rest.size()),
                          rest);

                // A null tag sends nothing and leaves the record's body alone.
                sim.clearRecords();
                kxclaims::CallUnderWords refused(operation, m, &sim);
                // Success is true and the code is 0, so the missing tag is the only reason for the
                // refusal.
                EXPECT_EQ(refused([&] { return reply(m, nullptr, record, true, 0, nullptr); }), -1);
                EXPECT_TRUE(sim.requests().empty());
            }};
}

TEST_F(MagInfoCallerRecords, RepliesOnTheCallersRecordFillOnlyTheHead) {
    using M = KXMMmagInfo;
    const CallerRecordRow rows[] = {
        callerRow<MMMagLibVolReconKXMAResp, &M::createMagnLibAdminReconResp>(0x200003b8),
        callerRow<MM_SMSnapShotActionKXMAResp, &M::snapShotActionResp>(0x200003a3),
        callerRow<MM_SProvManageLUNKXMAResp, &M::sprovOpResp>(0x20000483),
        callerRow<MM_SMVolSnapOpKXMAResp, &M::volSnapOpResp>(0x200003c4),
        callerRow<MM_SMVolSnapOpKXMAResp2, &M::volSnapOpResp>(0x2000041f),
        callerRow<MMKXMARoboDumpDirInfoResp, &M::roboDumpCopyResp>(0x2000040c),
        callerRow<MM_SMDFMReportInfoOpKXMAResp, &M::dfmDataSetOpResp>(0x2000046b),
        callerRow<MM_SMPruneDataSetAndMemberResp, &M::pruneDataSetOpResp>(0x200004bd),
    };
    // One object serves all rows, so each row after the first starts from the refused call that
    // ended the row before.
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    for (const CallerRecordRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.operation << ", type 0x" << std::hex << row.type);
        row.check(m, *sim);
    }
}

// The reply takes its message type from a field of the record itself: 10001 goes out as
// 0x200003cc, while its neighbour 10000 and a plain 0 go out as 0x200003cf.
TEST_F(MagInfoCallerRecords, TapeCatalogueReplyTypeFollowsTheCatalogueStatus) {
    struct Case {
        int32_t status;
        unsigned long type;
    } cases[] = {{10001, 0x200003cc}, {10000, 0x200003cf}, {0, 0x200003cf}};
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        sim->clearRecords();
        MMTapeCatalogKXMAResp record;
        std::memset(static_cast<void*>(&record), 0, sizeof(record));
        record.catalogStatus = c.status;
        // A single marker in the otherwise zero content, looked for again in the sent record.
        record.content1[0] = 9;
        ASSERT_EQ(m.createTapeCatalogResp("CAT", record, true, 0, nullptr), 0);
        EXPECT_EQ(sim->last().type, c.type);
        // The size is written as a number, so a change in the record's layout shows up here even
        // when both sides share the structure.
        ASSERT_EQ(sim->last().bytes.size(), 2360u);
        const auto sent = sim->last().as<MMTapeCatalogKXMAResp>();
        EXPECT_EQ(sent.catalogStatus, c.status);
        EXPECT_EQ(sent.content1[0], 9);
        EXPECT_STREQ(sent.head.requestTag, "CAT");
        EXPECT_EQ(sent.head.success, 1);
    }
}

TEST_F(MagInfoCallerRecords, CopyDeletionCleanupSendsNothing) {
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    // Set beforehand, so that finding 12 again after the call proves the call reported no error of
    // its own.
    m.setLastError(12, "earlier");
    MMKXMACopyDeletionCleanupResp record;
    std::memset(static_cast<void*>(&record), kPattern, sizeof(record));
    char message[] = "x";
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::SendCopyDeletionCleanupResp>, m,
                       [&](auto op) { return op(m, "TAG", record, true, 0, message); }),
              -1);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(lastError(m), 12);
    // Four bytes of the 0x5a fill read as one integer: even the head of the record was not
    // touched.
    EXPECT_EQ(record.head.success, static_cast<int32_t>(0x5a5a5a5a));
}

// ---- deletion of content addresses ----

KXMACenteraCClip clip(int32_t value, const std::string& address) {
    // Copies at most the size of the field into a zeroed record. A shorter address therefore ends
    // in zeros, while one of 256 characters fills the field and has no terminator, which the cut
    // test below needs.
    KXMACenteraCClip c{};
    c.value = value;
    std::memcpy(c.address, address.data(), std::min(address.size(), sizeof(c.address)));
    return c;
}

// Adds the three caller lists and a capture that copies the arrays behind the sent record while
// they exist. The lists start empty in each test, because the framework builds a new fixture
// object for each one.
class CenteraDeletion : public MagInfoCallerRecords {
protected:
    void SetUp() override {
        MagInfoCallerRecords::SetUp();
        sim->inspect<MMDeleteCenteraCClipsResp>(MM_DELETE_CENTERA_CCLIPS_KXMA_RESP,
                                                [](const MMDeleteCenteraCClipsResp& q, kxsim::SimRequest& r) {
                                                    r.texts["paths"] = bytesOf(q.mountPaths);
                                                    r.texts["volumes"] = bytesOf(q.volumes);
                                                    r.texts["files"] = bytesOf(q.archFiles);
                                                    r.texts["error"] = q.head.errorText ? q.head.errorText : "<null>";
                                                });
    }
    // Gives the raw bytes of a sent array, or "<null>" when no array was sent, so that a missing
    // array cannot pass for one with no bytes.
    template <class T>
    static std::string bytesOf(const MMList<T>& list) {
        return list.items ? std::string(reinterpret_cast<const char*>(list.items), list.count * sizeof(T)) : "<null>";
    }
    // Puts the expected entries into the same raw form, so that one string comparison covers
    // count, order and content.
    template <class T>
    static std::string bytesOf(const std::vector<T>& entries) {
        return std::string(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(T));
    }
    std::list<KXMACenteraMountPathParams> paths;
    std::list<KXMACenteraVolumeParams> volumes;
    std::list<KXMACenteraArchFileParams> files;
};

TEST_F(CenteraDeletion, SendsTheThreeListsAsArrays) {
    // Only the volumes are filled in this first call. The other two lists must travel with a count
    // of 0 and no array.
    volumes.push_back({clip(1, "VOL-1-A"), clip(2, "VOL-1-B")});
    volumes.push_back({clip(3, "VOL-2-A"), clip(4, "VOL-2-B")});
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    char message[] = "partly deleted";
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::deleteCenteraCClips>, m,
                       [&](auto op) { return op(m, "DEL-1", paths, volumes, files, false, 17, message); }),
              0);
    const kxsim::SimRequest& sent = sim->last();
    EXPECT_EQ(sent.type, 0x20000282u);
    ASSERT_EQ(sent.bytes.size(), 320u);
    const auto q = sent.as<MMDeleteCenteraCClipsResp>();
    EXPECT_STREQ(q.head.requestTag, "DEL-1");
    EXPECT_EQ(q.head.errorCode, 17);
    EXPECT_EQ(sent.texts.at("error"), "partly deleted");
    EXPECT_EQ(q.mountPaths.count, 0u);
    EXPECT_EQ(sent.texts.at("paths"), "<null>");
    EXPECT_EQ(q.volumes.count, 2u);
    EXPECT_EQ(sent.texts.at("volumes"), bytesOf(std::vector<KXMACenteraVolumeParams>(volumes.begin(), volumes.end())));
    EXPECT_EQ(q.archFiles.count, 0u);
    EXPECT_EQ(sent.texts.at("files"), "<null>");

    // An archive file with its three content addresses and its long one; a mount path whose address
    // fills its field travels cut to the field less its terminator.
    sim->clearRecords();
    // Now the volumes are the empty list and the other two are filled, so over both calls each
    // list is sent empty once and filled once.
    volumes.clear();
    KXMACenteraArchFileParams file{clip(5, "F-A"), clip(6, "F-B"), clip(7, "F-C"), {}};
    // The long address carries a 64-bit value: 2 to the 45th would be lost in a 32-bit field.
    file.clipLong.value = int64_t{1} << 45;
    std::strcpy(file.clipLong.address, "F-LONG");
    files.push_back(file);
    paths.push_back({clip(8, std::string(256, 'c'))});
    ASSERT_EQ(m.deleteCenteraCClips("DEL-2", paths, volumes, files, true, 0, nullptr), 0);
    const auto r = sim->last().as<MMDeleteCenteraCClipsResp>();
    EXPECT_EQ(r.archFiles.count, 1u);
    EXPECT_EQ(sim->last().texts.at("files"), bytesOf(std::vector<KXMACenteraArchFileParams>{file}));
    EXPECT_EQ(r.mountPaths.count, 1u);
    // The expected entry has 255 characters, and the zeroed record supplies the terminator in the
    // last byte.
    KXMACenteraMountPathParams cut{clip(8, std::string(255, 'c'))};
    EXPECT_EQ(sim->last().texts.at("paths"), bytesOf(std::vector<KXMACenteraMountPathParams>{cut}));
    EXPECT_EQ(r.volumes.items, nullptr);
    EXPECT_EQ(sim->last().texts.at("error"), "<null>");
}

// No memory for any of the three arrays: nothing is sent, every array already built is released (the
// sanitizer build sees a leak), out of memory is reported and the session is left unlocked.
TEST_F(CenteraDeletion, FailsCleanlyWithoutMemory) {
    // Every list has an entry, so all three arrays have to be allocated and each can be the one
    // that fails.
    paths.push_back({clip(1, "P")});
    volumes.push_back({clip(2, "V"), clip(3, "W")});
    files.push_back({clip(4, "A"), clip(5, "B"), clip(6, "C"), {}});
    char message[] = "text copied first";
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    // The first allocation is the head's copy of the error text, then the three arrays.
    for (int nth : {2, 3, 4}) {
        SCOPED_TRACE(nth);
        // Cleared in each pass, so the count of 1 below belongs to this pass alone.
        KxEventCapture::clear();
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::deleteCenteraCClips>, m,
                           [&](auto op) { return op(m, "DEL", paths, volumes, files, false, 1, message); }),
                  -1);
        EXPECT_TRUE(sim->requests().empty());
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(lastError(m), MM_ERR_NO_MEMORY);
    }
    // No allocation failure is armed for this call, so the null tag by itself makes it fail.
    EXPECT_EQ(kxclaims::op<&KXMMmagInfo::deleteCenteraCClips>(m, nullptr, paths, volumes, files, true, 0, nullptr), -1);
    EXPECT_TRUE(sim->requests().empty());

    // The arrays and the text copy are released after a failed send too.
    sim->failSend(129);
    EXPECT_EQ(kxclaims::op<&KXMMmagInfo::deleteCenteraCClips>(m, "DEL", paths, volumes, files, false, 1, message), -1);
    EXPECT_EQ(lastError(m), MM_ERR_SEND);
}

// ---- output of a pre- or post-command ----

TEST_F(MagInfoCallerRecords, CommandOutputTravelsAsTextAndAsErrorText) {
    sim->inspect<MMExecutePrePostCmdResp>(MM_EXECUTE_PRE_POST_CMD_KXMA_RESP,
                                          [](const MMExecutePrePostCmdResp& q, kxsim::SimRequest& r) {
                                              r.texts["output"] = q.output ? q.output : "<null>";
                                              r.texts["error"] = q.head.errorText ? q.head.errorText : "<null>";
                                          });
    // The result decides the success flag: 0 is sent as success 0, while 3 and 1 are sent as
    // success 1. The output text serves as the error text too, whatever the result.
    struct Case {
        kxclaims::Label name;
        int result;
        // A string object can hold a zero in its middle: the third case has 12 characters, of
        // which only the five before the zero arrive.
        std::string output;
        int32_t success;
        const char* sentOutput;
        // Differs from the sent output only for empty output, which travels as an empty text while
        // the error text is a null pointer.
        const char* sentError;
    } cases[] = {
        {"failed command", 0, "permission denied", 0, "permission denied", "permission denied"},
        {"command ran", 3, "ok", 1, "ok", "ok"},
        {"up to the first zero", 1, std::string("line1\0hidden", 12), 1, "line1", "line1"},
        {"no output", 0, "", 0, "", "<null>"},
    };
    KXMMmagInfo m(KXMMPlatform::MediaAgent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRecords();
        // The 44 is expected twice, in the head and again in the body. The last argument, 2 to the
        // 50th, checks that the value keeps its 64 bits.
        ASSERT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::prePostCmdExecutionResp>, m,
                           [&](auto op) { return op(m, "CMD-1", c.result, 44, c.output, 1L << 50); }),
                  0);
        const kxsim::SimRequest& sent = sim->last();
        EXPECT_EQ(sent.type, 0x20000458u);
        ASSERT_EQ(sent.bytes.size(), 312u);
        const auto q = sent.as<MMExecutePrePostCmdResp>();
        EXPECT_STREQ(q.head.requestTag, "CMD-1");
        EXPECT_EQ(q.head.success, c.success);
        EXPECT_EQ(q.head.errorCode, 44);
        EXPECT_EQ(q.value, int64_t{1} << 50);
        EXPECT_EQ(q.result, c.result);
        EXPECT_EQ(q.errorCode, 44);
        EXPECT_EQ(sent.texts.at("output"), c.sentOutput);
        EXPECT_EQ(sent.texts.at("error"), c.sentError);
        EXPECT_EQ(q.reserved1, 0);
        EXPECT_EQ(q.reserved2, 0);
        EXPECT_EQ(q.reserved3, 0);
    }

    // A null tag, or no memory for the output's copy: nothing sent, nothing left allocated.
    sim->clearRecords();
    EXPECT_EQ(m.prePostCmdExecutionResp(nullptr, 1, 0, "out", 0), -1);
    // Makes the next array allocation fail, which here is the copy of "out".
    kxsim::failArrayAllocation();
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMmagInfo::prePostCmdExecutionResp>, m,
                       [&](auto op) { return op(m, "CMD-2", 1, 0, "out", 0); }),
              -1);
    EXPECT_EQ(lastError(m), MM_ERR_NO_MEMORY);
    // The records were cleared once before both calls, so this covers the null tag as well as the
    // failed copy.
    EXPECT_TRUE(sim->requests().empty());
}

}  // namespace
