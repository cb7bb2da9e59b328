// A log line whose format does not take its arguments fails the build at its log call: compiled as it
// stands this file must compile, and with WRONG_CONVERSION ("[%s]" for an int) it must not.

#include "session/KXMMbase.h"

[[maybe_unused]] static void logFailure(KXMMbase& api, int copyId) {
#if defined(WRONG_CONVERSION)
    api.getEvent()->DebugLvl("f", 0, -1LL, "Could not send request to get AVC List for copyId [%s]. RetCode [%d]",
                             copyId, -1);
#else
    api.getEvent()->DebugLvl("f", 0, -1LL, "Could not send request to get AVC List for copyId [%d]. RetCode [%d]",
                             copyId, -1);
#endif
}
