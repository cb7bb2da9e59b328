/*
 * Logs only a false condition and returns it unchanged.
 */
#include "platform/kxassert.h"

#include "platform/EvDebug.h"

bool kxassert(bool condition, const char* expression, const char* file, const char* function, int line) {
    if (!condition) {
        EvDebug log;
        // Null texts become empty, since null for %s is undefined.
        log.Error("kxassert", "Assertion failed: %s, file %s, function %s, line %d", expression ? expression : "",
                  file ? file : "", function ? function : "", line);
    }
    return condition;
}
