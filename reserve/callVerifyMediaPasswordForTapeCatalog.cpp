#include "reserve/callVerifyMediaPasswordForTapeCatalog.h"

#include "reserve/KXMMreserveMount.h"
#include "session/MMMessageTypes.h"

// A handle of its own: -1, with the out-of-memory event, when it cannot be built for want of memory (no
// exception leaves an entry point).
extern "C" int callVerifyMediaPasswordForTapeCatalog(int platformType, int firstId, int secondId, long long longId,
                                                     char* password, bool& matches) {
    return callOnTemporaryObject<KXMMreserveMount>(
        -1,
        [&](KXMMreserveMount& handle) {
            return handle.verifyMediaPasswordForTapeCatalog(firstId, secondId, longId, password, matches);
        },
        platformType);
}
