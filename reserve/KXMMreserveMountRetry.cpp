// Whether failed work is worth trying again, by error code.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>

#include "reserve/KXMMreserveMount.h"

namespace {
// The count asserted below is 37, so a code added here needs that number raised too.
constexpr int kApplicationRetryCodes[] = {
    251, 256, 270, 271, 276, 279, 280, 284,  292,  295,   296,   300,   312,   330,   340,   349,   457,   793,  803,
    806, 807, 812, 813, 814, 822, 897, 1500, 2002, 20001, 20002, 20004, 20005, 20006, 20007, 20038, 20046, 41007};
static_assert(std::size(kApplicationRetryCodes) == 37);
constexpr int kBackupRetryCodes[] = {300, 20001, 20006};
// Both lists are searched by halves: each must stay in strictly ascending order.
template <size_t N>
constexpr bool ascending(const int (&codes)[N]) {
    // Looks for neighbours whose left code is not smaller than the right one, so a duplicate such
    // as 300, 300 stops the build just as a descent does.
    return std::adjacent_find(std::begin(codes), std::end(codes), std::greater_equal<>{}) == std::end(codes);
}
static_assert(ascending(kApplicationRetryCodes) && ascending(kBackupRetryCodes));

bool listed(const int* first, const int* last, int code) { return std::binary_search(first, last, code); }
}  // namespace

bool KXMMreserveMount::shouldApplicationRetryOnError(int errorCode) {
    return listed(std::begin(kApplicationRetryCodes), std::end(kApplicationRetryCodes), errorCode);
}

// The three backup codes are in the application list as well, so a code accepted here is also
// accepted by shouldApplicationRetryOnError; the reverse does not hold, as 251 shows.
bool KXMMreserveMount::shouldBackupRetryOnError(int errorCode) {
    return listed(std::begin(kBackupRetryCodes), std::end(kBackupRetryCodes), errorCode);
}
