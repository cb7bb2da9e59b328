#include "reserve/callVerifyMediaPasswordForTapeCatalog.h"

#include "reserve/KXMMreserveMount.h"

extern "C" int callVerifyMediaPasswordForTapeCatalog(int platformType, int firstId, int secondId, long long longId,
                                                     char* password, bool& matches) {
    KXMMreserveMount handle(platformType);
    return handle.verifyMediaPasswordForTapeCatalog(firstId, secondId, longId, password, matches);
}
