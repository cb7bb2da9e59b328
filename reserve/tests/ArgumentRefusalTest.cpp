// Every operation of the reservation classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include "reserve/KXMMreserveMount.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, ReserveRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Mount = KXMMreserveMount;
    bool matches = true;
    char buffer[8];
    kxargument::expectArgumentsRefused(
        *sim, {
                  {"verifyMediaPasswordForTapeCatalog", "password",
                   onClient<Mount>(
                       -1, [&](auto& m) { return m.verifyMediaPasswordForTapeCatalog(1, 2, 3, nullptr, matches); })},
                  {"getMntPnt", "buffer", onClient<Mount>(-1, [](auto& m) { return m.getMntPnt(nullptr, 8); })},
                  {"getMntPnt", "size", onClient<Mount>(-1, [&](auto& m) { return m.getMntPnt(buffer, 0); })},
              });
}
