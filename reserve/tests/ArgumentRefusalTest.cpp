// Every operation of the reservation classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include <list>

#include "reserve/KXMMreserveMount.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, ReserveRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Mount = KXMMreserveMount;
    bool matches = true;
    char buffer[8];
    using kxargument::nullTagReply;
    char text[] = "text";
    std::list<MMStandAloneCheckMediaChange> changed(1);
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {"verifyMediaPasswordForTapeCatalog", "password",
             onClient<Mount>(-1,
                             [&](auto& m) { return m.verifyMediaPasswordForTapeCatalog(1, 2, 3, nullptr, matches); })},
            {"getMntPnt", "buffer", onClient<Mount>(-1, [](auto& m) { return m.getMntPnt(nullptr, 8); })},
            {"getMntPnt", "size", onClient<Mount>(-1, [&](auto& m) { return m.getMntPnt(buffer, 0); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Mount>("KXMMreserveMount::standAloneMountResp",
                                [&](auto& m) { return m.standAloneMountResp(text, text, nullptr, true, 0, nullptr); }),
            nullTagReply<Mount>(
                "KXMMreserveMount::RsmStandAloneMountResp",
                [&](auto& m) { return m.RsmStandAloneMountResp(text, text, text, nullptr, true, 0, nullptr); }),
            nullTagReply<Mount>(
                "KXMMreserveMount::RsmStandAloneUnMountResp",
                [&](auto& m) { return m.RsmStandAloneUnMountResp(text, text, text, nullptr, text, true, 0, nullptr); }),
            nullTagReply<Mount>(
                "KXMMreserveMount::standAloneCheckMediaChangeResp",
                [&](auto& m) { return m.standAloneCheckMediaChangeResp(nullptr, true, 0, nullptr, false, changed); }),
        });
}
