// Where the library requests are stamped: a stamp spends a sequence number, which the service sees in
// the next request. Each row runs a request that goes out, a call that sends nothing, and the request
// again, and counts the numbers the call in between spent.

#include <cstring>

#include "libraries/KXMMContainer.h"
#include "libraries/KXMMLibInfo.h"
#include "libraries/KXMMlcpInfo.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class Stamps : public KxTest {
protected:
    // The sequence numbers spent by `between`, which must send nothing, judged by the requests that
    // `send` makes before and after it.
    long spentBy(const kxcall::Callable<void()>& send, const kxcall::Callable<int()>& between) {
        send();
        const size_t sent = sim->requests().size();
        const uint32_t first = sim->last().header().sequenceNumber;
        EXPECT_EQ(between(), sendsNothingResult);
        EXPECT_EQ(sim->requests().size(), sent) << "the call in between sent something";
        send();
        return static_cast<long>(sim->last().header().sequenceNumber) - static_cast<long>(first) - 1;
    }
    int sendsNothingResult = -1;
};

TEST_F(Stamps, InstallingWithoutADescriptionSpendsItsNumber) {
    KXMMlcpInfo lcp(KXMMPlatform::Client);
    MMSLcpParams params;
    EXPECT_EQ(spentBy([&] { ASSERT_EQ(lcp.installLCP(&params), 0); }, [&] { return lcp.installLCP(nullptr); }), 1);
}

TEST_F(Stamps, AssigningNoMediaToAContainerSpendsItsNumber) {
    KXMMContainer containers(KXMMPlatform::Client);
    MediaIdInfo media[1];
    std::memset(static_cast<void*>(media), 0, sizeof(media));
    auto assign = [&] { ASSERT_EQ(containers.setMediaContainer(media, 1, 5), 0); };
    sendsNothingResult = 0;
    EXPECT_EQ(spentBy(assign, [&] { return containers.setMediaContainer(media, 0, 5); }), 1);
    EXPECT_EQ(spentBy(assign, [&] { return containers.setMediaContainer(nullptr, -2, 5); }), 1);
    sendsNothingResult = -1;
    EXPECT_EQ(spentBy(assign, [&] { return containers.setMediaContainer(nullptr, 2, 5); }), 1);
}

TEST_F(Stamps, AGenericRequestWhoseCopyFailsSpendsNoNumber) {
    KXMMlibInfo library(KXMMPlatform::Client);
    long long capacity = 0;
    long long freeSpace = 0;
    auto ask = [&] { ASSERT_EQ(library.getCapacityAndFreeSpaceForSubclient(3, capacity, freeSpace), 0); };
    MMGenericStruct request;
    std::memset(static_cast<void*>(&request), 0, sizeof(request));
    char text[] = "heap text";
    request.heapText1 = text;
    MMGenericStruct answer;
    std::memset(static_cast<void*>(&answer), 0, sizeof(answer));
    EXPECT_EQ(spentBy(ask,
                      [&] {
                          kxsim::failArrayAllocation();
                          return library.genericReqResp(1, request, answer);
                      }),
              0);
    // Stamped once the fields are set: what the service sees follows the request's own copies.
    ASSERT_EQ(library.genericReqResp(1, request, answer), 0);
    EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
}

}  // namespace
