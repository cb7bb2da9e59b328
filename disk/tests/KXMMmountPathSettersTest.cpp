// The mount-path state and attribute setters: what each sends, and the buffered-I/O flags.

#include <cstring>
#include <string>
#include <vector>

#include "disk/tests/KXMMmountPathTestSupport.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"

namespace {

using mptest::MountPathTest;

// A row pairs one setter call with the request it must produce and the answer type the service
// gives back. The test below runs the call twice on the same object, so the lambda must be
// repeatable and send the same ints both times.
struct SetterCase {
    kxclaims::Label name;
    kxcall::Callable<int(KXMMmountPath&)> call;
    unsigned long requestType;
    MMMessage<MMHeaderOnlyResp> responseType;  // every setter is answered by the header alone
    // The request's ints after the header, as sent.
    std::vector<int32_t> sent;
};

// The number 6 is distinct from the other ints in the offline rows, so a reason sent in the wrong
// slot shows up in the comparison.
const MountPathOfflineReason kReason = static_cast<MountPathOfflineReason>(6);

// The wire order differs from the argument order. setMountPathOffline(4, 5, true, 7, kReason) must
// arrive as {5, 4, 7, 6, 1}: second argument, first argument, the int, the reason, then the bool
// as 1. The two narrower forms fill what the caller did not give with -1, so a lookup by volume 12
// sends {12, -1, -1, 6, 0}. In the attribute rows the last two ints are the on and off flags, both
// 0 on a new object.
const std::vector<SetterCase>& setterCases() {
    static const std::vector<SetterCase> cases = {
        {"setMountPathStateBits",
         [](KXMMmountPath& m) { return m.setMountPathStateBits(3, 0x40); },
         MM_SET_MOUNT_PATH_STATE_BITS_REQ,
         MM_SET_MOUNT_PATH_STATE_BITS_RESP,
         {3, 0x40}},
        {"resetMountPathStateBits",
         [](KXMMmountPath& m) { return m.resetMountPathStateBits(3, 0x41); },
         MM_RESET_MOUNT_PATH_STATE_BITS_REQ,
         MM_RESET_MOUNT_PATH_STATE_BITS_RESP,
         {3, 0x41}},
        {"setMountPathOffline",
         [](KXMMmountPath& m) { return m.setMountPathOffline(4, 5, true, 7, kReason); },
         MM_SET_MOUNT_PATH_OFFLINE_REQ,
         MM_SET_MOUNT_PATH_OFFLINE_RESP,
         {5, 4, 7, 6, 1}},
        {"setMountPathOfflineByVolume",
         [](KXMMmountPath& m) { return m.setMountPathOfflineByVolume(12, false, kReason); },
         MM_SET_MOUNT_PATH_OFFLINE_REQ,
         MM_SET_MOUNT_PATH_OFFLINE_RESP,
         {12, -1, -1, 6, 0}},
        {"setMountPathOfflineByMountPathId",
         [](KXMMmountPath& m) { return m.setMountPathOfflineByMountPathId(4, true, kReason); },
         MM_SET_MOUNT_PATH_OFFLINE_REQ,
         MM_SET_MOUNT_PATH_OFFLINE_RESP,
         {-1, 4, -1, 6, 1}},
        {"setMountPathOfflineByMountPathId with an int",
         [](KXMMmountPath& m) { return m.setMountPathOfflineByMountPathId(4, true, 8, kReason); },
         MM_SET_MOUNT_PATH_OFFLINE_REQ,
         MM_SET_MOUNT_PATH_OFFLINE_RESP,
         {-1, 4, 8, 6, 1}},
        {"resetUserAndPassword",
         [](KXMMmountPath& m) { return m.resetUserAndPassword(9, true); },
         MM_RESET_USER_AND_PASSWORD_REQ,
         MM_RESET_USER_AND_PASSWORD_RESP,
         {9, 1}},
        {"setMountPathMaxWriteMB",
         [](KXMMmountPath& m) { return m.setMountPathMaxWriteMB(9, 4096); },
         MM_SET_MOUNT_PATH_MAX_DATA_TO_WRITE_MB_REQ,
         MM_SET_MOUNT_PATH_MAX_DATA_TO_WRITE_MB_RESP,
         {9, 4096}},
        {"setMagReserveSpaceMB",
         [](KXMMmountPath& m) { return m.setMagReserveSpaceMB(9, 512); },
         MM_SET_MAG_RESERVE_SPACE_REQ,
         MM_SET_MAG_RESERVE_SPACE_RESP,
         {9, 512}},
        {"updateAttribute on a new object",
         [](KXMMmountPath& m) { return m.updateAttribute(2); },
         MM_UPDATE_MOUNT_PATH_ATTRIBUTE_REQ,
         MM_UPDATE_MOUNT_PATH_ATTRIBUTE_RESP,
         {2, 0, 0}},
        {"setUseBufferedIO off",
         [](KXMMmountPath& m) { return m.setUseBufferedIO(2, false); },
         MM_UPDATE_MOUNT_PATH_ATTRIBUTE_REQ,
         MM_UPDATE_MOUNT_PATH_ATTRIBUTE_RESP,
         {2, 0, 1}},
        {"setUseBufferedIO on",
         [](KXMMmountPath& m) { return m.setUseBufferedIO(2, true); },
         MM_UPDATE_MOUNT_PATH_ATTRIBUTE_REQ,
         MM_UPDATE_MOUNT_PATH_ATTRIBUTE_RESP,
         {2, 1, 0}},
    };
    return cases;
}

// The ints of a request record after its header.
std::vector<int32_t> intsAfterHeader(const kxsim::SimRequest& r, size_t n) {
    // The copy takes its length from n alone, so n must not exceed the ints the record holds after
    // its header. It also relies on the first field following the header without padding.
    std::vector<int32_t> values(n);
    std::memcpy(values.data(), r.bytes.data() + sizeof(MMSRequestHdr), n * sizeof(int32_t));
    return values;
}

// Runs the table twice per row, first answered and then with a service error, so success and
// failure are checked on one object.
TEST_F(MountPathTest, EverySetterSendsItsFieldsAndReportsTheServicesError) {
    for (const SetterCase& c : setterCases()) {
        SCOPED_TRACE(c.name);
        // Dropping the previous row's requests is what lets the size check below expect exactly
        // one.
        sim->clearRecords();
        // An answer of the response type the setter expects, with an error the second time.
        sim->answer<MMHeaderOnlyResp>(c.requestType, {}, c.responseType);
        onCentralServer();
        KXMMmountPath mp(KXMMPlatform::CentralServer);  // no short cut for the setters
        ASSERT_EQ(c.call(mp), 0);
        ASSERT_EQ(sim->requests().size(), 1u);
        EXPECT_EQ(sim->last().type, c.requestType);
        EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
        // Compares as many ints as the row lists; fields beyond them are not looked at.
        EXPECT_EQ(intsAfterHeader(sim->last(), c.sent.size()), c.sent);
        // Set after the first call has been checked, so the error meets the second call: -1 comes
        // back and 70, the service's own code, is kept as the last error.
        sim->replyServiceError(70, "not allowed");
        EXPECT_EQ(c.call(mp), -1);
        EXPECT_EQ(lastError(mp), 70);
    }
}

// Turning the flag on and then off matters: on gives 1/0, off must give 0/1, and an on flag left
// set would show as 1/1. The ids differ (1, then 3) because the flags belong to the object and not
// to the mount path named in the call.
TEST_F(MountPathTest, BufferedIOFlagsAreNeverBothOn) {
    KXMMmountPath mp(KXMMPlatform::Client);
    ASSERT_EQ(mp.setUseBufferedIO(1, true), 0);
    ASSERT_EQ(mp.setUseBufferedIO(1, false), 0);
    ASSERT_EQ(mp.updateAttribute(3), 0);  // sends what the flags hold
    const auto q = sim->last().as<MMUpdateMountPathAttributeReq>();
    EXPECT_EQ(q.value, 3);
    EXPECT_EQ(q.bufferedIOOn, 0);
    EXPECT_EQ(q.bufferedIOOff, 1);
}

// The value is 2^33 + 7, whose low 32 bits are just 7, so a narrowing to 32 bits anywhere on the
// way would arrive as 7.
TEST_F(MountPathTest, DeleteArchiveFileSendsTheWholeValueAndExpectsItsOwnAnswerType) {
    sim->answer<MMHeaderOnlyResp>(MM_DELETE_AF_AFTER_PRUNE_REQ, {}, MM_DELETE_AF_AFTER_PRUNE_RESP);
    KXMMmountPath mp(KXMMPlatform::Client);
    ASSERT_EQ(mp.deleteAFFromMountPath((1LL << 33) + 7), 0);
    EXPECT_EQ(sim->last().as<MMDeleteAFAfterPruneReq>().archiveFile, (1LL << 33) + 7);

    // The request type + 1 is not its answer.
    sim->answer<MMHeaderOnlyResp>(MM_DELETE_AF_AFTER_PRUNE_REQ, {},
                                  MMMessage<MMHeaderOnlyResp>{MM_DELETE_AF_AFTER_PRUNE_REQ + 1});
    // The answer does arrive here, but its type is not the expected one, so the call fails with a
    // reply error and not a receive error.
    EXPECT_EQ(mp.deleteAFFromMountPath(1), -1);
    EXPECT_EQ(lastError(mp), MM_ERR_WRONG_REPLY);
}

}  // namespace
