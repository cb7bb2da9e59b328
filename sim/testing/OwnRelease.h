#pragma once
// The API classes that have a release of their own for a received reply, `freeResponse(buffer, record,
// type)`: a table of them, and a driver that hands a received record to each on each platform type.
//
// A row names the class (its release is taken as `void (C::*)(kxsDatabuf_v2*, void*, unsigned long)`,
// which compiles only for a class that declares exactly that operation itself) and whether it releases
// on the central server too. The driver receives a record on a client's session, builds the class's
// object on the platform type, lends it that session and releases through it: the record goes back to
// the transport, except on the central server for a class whose operations take the short cut there.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/KxProfile.h"
#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMExchange.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"
#include "session/MMHeaders.h"
#include "sim/SimService.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace kxownrelease {

// Whether the class's release hands a reply back on the central server.
enum class OnCentralServer { ReleasesNothing, Releases };

struct Row {
    std::string name;
    OnCentralServer central;
    // Builds the class's object on `platform`, lends it `session`, and releases through its own operation.
    kxcall::Callable<void(int platform, MLMMessageInstance* session, kxsDatabuf_v2& buffer, void* record,
                       unsigned long type)>
        release;
};

inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// The class's release: declared by the class itself, with exactly this type.
template <class C>
using Release = void (C::*)(kxsDatabuf_v2*, void*, unsigned long);

template <class C>
std::unique_ptr<C> builtOn(int platform) {
    return std::make_unique<C>(platform);
}

template <class C>
Row row(std::string name, OnCentralServer central = OnCentralServer::ReleasesNothing,
        std::unique_ptr<C> (*make)(int) = &builtOn<C>) {
    static_assert(std::is_same_v<decltype(&C::freeResponse), Release<C>>, "the class declares its own release");
    constexpr Release<C> release = &C::freeResponse;
    return {std::move(name), central,
            [make](int platform, MLMMessageInstance* session, kxsDatabuf_v2& buffer, void* record, unsigned long type) {
                std::unique_ptr<C> api = make(platform);
                api->setMLMMsgInstance(session);
                ((*api).*release)(&buffer, record, type);
            }};
}

struct Platform {
    const char* name;
    int type;
};

inline constexpr Platform kPlatforms[] = {
    {"Client", KXMMPlatform::Client},
    {"MediaAgent", KXMMPlatform::MediaAgent},
    {"CentralServer", KXMMPlatform::CentralServer},
};

inline void PrintTo(const Platform& p, std::ostream* os) { *os << p.name; }

// One case: a class's row on one platform type. The cases are listed flat, every row on every platform
// type, in place of a cartesian product of GoogleTest generators: the product's tuple parameter costs
// each folder's test binary a second or more of compile time for nothing a plain list lacks.
struct Case {
    Row row;
    Platform platform;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.row.name << "_" << c.platform.name; }

// A request type no class exchanges, answered by the service's default reply.
inline constexpr MMMessage<MMHeaderOnlyReq> kReceivedRequest{0x2000ffe0UL};
inline constexpr MMMessage<MMHeaderOnlyResp> kReceivedResponse{0x2000ffe1UL};

}  // namespace kxownrelease

// One class's own release on one platform type.
class OwnRelease : public KxTest, public ::testing::WithParamInterface<kxownrelease::Case> {
protected:
    void runCase() {
        const auto& [row, platform] = GetParam();
        kxProfile().platformType = platform.type;
        KXMMbase receiver(KXMMPlatform::Client);
        MMHeaderOnlyResp kept;
        {
            KXMMExchange ex(receiver, kxownrelease::kReceivedRequest, kxownrelease::kReceivedResponse, kStandard,
                            &kept);
            ASSERT_EQ(ex.run(), 0);
            ex.keep();
        }
        ASSERT_EQ(sim->outstanding(), 1);
        kxsDatabuf_v2 buffer;
        buffer.setExternalBuffer(reinterpret_cast<char*>(&kept), sizeof(kept));
        const int releases = sim->releases();
        row.release(platform.type, receiver.getMLMMsgInstance(), buffer, &kept, kxownrelease::kReceivedResponse);
        const bool keptThere = platform.type == KXMMPlatform::CentralServer &&
                               row.central == kxownrelease::OnCentralServer::ReleasesNothing;
        EXPECT_EQ(sim->releases(), releases + (keptThere ? 0 : 1));
        EXPECT_EQ(sim->outstanding(), keptThere ? 1 : 0);
        if (keptThere) {
            receiver.getMLMMsgInstance()->freeResponse(&buffer, kxownrelease::kReceivedResponse);
        }
    }
};

inline auto ownReleaseCases(const std::vector<kxownrelease::Row>& rows) {
    std::vector<kxownrelease::Case> cases;
    for (const kxownrelease::Row& row : rows) {
        for (const kxownrelease::Platform& platform : kxownrelease::kPlatforms) {
            cases.push_back({row, platform});
        }
    }
    return ::testing::ValuesIn(cases);
}

inline std::string ownReleaseCaseName(const ::testing::TestParamInfo<kxownrelease::Case>& info) {
    return info.param.row.name + "_" + info.param.platform.name;
}
