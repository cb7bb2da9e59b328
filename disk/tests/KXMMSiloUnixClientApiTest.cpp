// The plain entry points: a media agent's lookup of one mount path, its path copied out, 1 on any
// failure.

#include <cstdlib>
#include <cstring>
#include <string>

#include "disk/KXMMSiloUnixClientApi.h"
#include "disk/tests/KXMMmountPathTestSupport.h"

namespace {

// Checks the plain mount path lookup functions against the simulated service. The fixture puts the
// test on a media agent, and answerPath sets the path the service will give. Each test then calls
// a lookup and judges it by its return code, by what it left in the caller's buffer or pointer,
// and by the request the service recorded.
class SiloUnixClientApi : public mptest::MountPathTest {
protected:
    void SetUp() override {
        MountPathTest::SetUp();
        onMediaAgent();
    }
    void answerPath(const char* path) { answerInfo({path, "s", "t", 0}); }
};

// Ten characters need eleven bytes: size 10 returns 1 with the first '#' still in place, and size
// 11 returns 0.
TEST_F(SiloUnixClientApi, PathIsCopiedOnlyWhenItFitsWithItsTerminator) {
    answerPath("/mnt/abcde");  // 10 characters
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(getMMClientApiMountPathInfo(7, buffer, 10), 1);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(getMMClientApiMountPathInfo(7, buffer, 11), 0);
    EXPECT_STREQ(buffer, "/mnt/abcde");
    EXPECT_EQ(getMMClientApiMountPathInfo(7, buffer, 0), 1);
    EXPECT_EQ(getMMClientApiMountPathInfo(7, nullptr, 11), 1);
    EXPECT_EQ(sim->last().as<MMMountPathInfoReq>().mountPathId, 7);
    // Every call attaches afresh.
    EXPECT_EQ(sim->attaches().size(), 4u);
}

TEST_F(SiloUnixClientApi, IdsAreCutToTheirLow32Bits) {
    answerPath("/mnt/x");
    char buffer[32];
    // The id is 0x100000007, whose low 32 bits are 7.
    ASSERT_EQ(getMMClientApiMountPathInfo((1L << 32) + 7, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(sim->last().as<MMMountPathInfoReq>().mountPathId, 7);
    ASSERT_EQ(getMMClientApiMountPathInfo2((1L << 32) + 5, 3, buffer, sizeof(buffer)), 0);
    const auto q = sim->last().as<MMGetMountPathInfoReq2>();
    EXPECT_EQ(q.firstId, 5);
    EXPECT_EQ(q.secondId, 3);
    // This form takes no third id and no name, so they travel as 0 and null.
    EXPECT_EQ(q.thirdId, 0);
    EXPECT_EQ(q.name, nullptr);
    EXPECT_STREQ(buffer, "/mnt/x");
}

TEST_F(SiloUnixClientApi, FailuresGiveOne) {
    // One buffer goes through every failing call, so the last check covers them all.
    char buffer[32] = "untouched";
    answerPath("");
    EXPECT_EQ(getMMClientApiMountPathInfo(7, buffer, sizeof(buffer)), 1) << "an empty path";
    answerPath(nullptr);
    EXPECT_EQ(getMMClientApiMountPathInfo2(7, 0, buffer, sizeof(buffer)), 1) << "no path";
    answerPath("/mnt/x");
    sim->replyServiceError(5, "gone");
    EXPECT_EQ(getMMClientApiMountPathInfo(7, buffer, sizeof(buffer)), 1) << "a service error";
    sim->refuseAttach();
    EXPECT_EQ(getMMClientApiMountPathInfo(7, buffer, sizeof(buffer)), 1) << "no session";
    // Taken just before the call, so the equal count below shows that two zero ids are turned down
    // without a request.
    const size_t sent = sim->requests().size();
    EXPECT_EQ(getMMClientApiMountPathInfo2(0, 0, buffer, sizeof(buffer)), 1) << "refused ids";
    EXPECT_EQ(sim->requests().size(), sent);
    EXPECT_STREQ(buffer, "untouched");
}

TEST_F(SiloUnixClientApi, NamedLookupHandsOutAHeapCopy) {
    answerPath("/mnt/named");
    sim->inspect<MMGetMountPathInfoReq2>(
        MM_GET_MOUNT_PATH_INFO2_REQ,
        [](const MMGetMountPathInfoReq2& q, kxsim::SimRequest& r) { r.texts["name"] = mptest::seen(q.name); });
    char* path = nullptr;
    ASSERT_EQ(getMMClientApiMountPathInfo22(4, 0, 9, "lib", &path), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "/mnt/named");
    // The copy belongs to the caller and is given back with free, not delete.
    std::free(path);
    const auto q = sim->last().as<MMGetMountPathInfoReq2>();
    EXPECT_EQ(q.firstId, 4);
    EXPECT_EQ(q.thirdId, 9);
    EXPECT_EQ(sim->last().texts.at("name"), "lib");

    // A null name is taken as empty; failures leave the pointer.
    path = nullptr;
    ASSERT_EQ(getMMClientApiMountPathInfo22(4, 0, 0, nullptr, &path), 0);
    EXPECT_EQ(sim->last().texts.at("name"), "<null>");
    std::free(path);
    // A marker address that is only compared, which shows that a failing call does not write the
    // pointer.
    char* kept = reinterpret_cast<char*>(0x1);
    EXPECT_EQ(getMMClientApiMountPathInfo22(0, 0, 0, "lib", &kept), 1);
    sim->replyServiceError(5, "gone");
    EXPECT_EQ(getMMClientApiMountPathInfo22(4, 0, 0, "lib", &kept), 1);
    EXPECT_EQ(kept, reinterpret_cast<char*>(0x1));
    EXPECT_EQ(getMMClientApiMountPathInfo22(4, 0, 0, "lib", nullptr), 1);
}

}  // namespace
