// Every operation of the reservation classes that refuses its caller's argument tells why (see
// sim/testing/ArgumentRefusal.h).

#include <list>

#include "reserve/KXMMreserveMount.h"
#include "sim/testing/ArgumentRefusal.h"
#include "sim/testing/KxTestFixture.h"

TEST_F(KxTest, ReserveRefusedArgumentsTellWhy) {
    using kxargument::onClient;
    using Mount = KXMMreserveMount;
    // Captured by reference because the operation takes a bool& for its answer; the null password
    // is what this row offers for refusal.
    bool matches = true;
    // A real buffer, so that in the size row only the size of 0 can be refused; the buffer row
    // does the reverse, with a null pointer and a valid size of 8.
    char buffer[8];
    using kxargument::nullTagReply;
    // An array rather than a pointer to a literal, so that it also fits parameters of type char*.
    char text[] = "text";
    // Holds one default entry, so the media-change reply is refused for its null tag while its
    // list is not empty.
    std::list<MMStandAloneCheckMediaChange> changed(1);
    // Each row pairs an operation with the argument it must name and a call that spoils that
    // argument. An operation that refuses two arguments, such as getMntPnt, needs a row for each.
    kxargument::expectArgumentsRefused(
        *sim,
        {
            {kxclaims::op<&Mount::verifyMediaPasswordForTapeCatalog>, "password",
             onClient<Mount>(-1, [&](auto& m, auto op) { return op(m, 1, 2, 3, nullptr, matches); })},
            {kxclaims::op<&Mount::getMntPnt>, "buffer",
             onClient<Mount>(-1, [](auto& m, auto op) { return op(m, nullptr, 8); })},
            {kxclaims::op<&Mount::getMntPnt>, "size",
             onClient<Mount>(-1, [&](auto& m, auto op) { return op(m, buffer, 0); })},
            // A media agent's replies refuse a null tag.
            nullTagReply<Mount>(kxclaims::op<&KXMMreserveMount::standAloneMountResp>,
                                [&](auto& m, auto op) { return op(m, text, text, nullptr, true, 0, nullptr); }),
            nullTagReply<Mount>(kxclaims::op<&KXMMreserveMount::RsmStandAloneMountResp>,
                                [&](auto& m, auto op) { return op(m, text, text, text, nullptr, true, 0, nullptr); }),
            nullTagReply<Mount>(
                kxclaims::op<&KXMMreserveMount::RsmStandAloneUnMountResp>,
                [&](auto& m, auto op) { return op(m, text, text, text, nullptr, text, true, 0, nullptr); }),
            nullTagReply<Mount>(kxclaims::op<&KXMMreserveMount::standAloneCheckMediaChangeResp>,
                                [&](auto& m, auto op) { return op(m, nullptr, true, 0, nullptr, false, changed); }),
        });
}
