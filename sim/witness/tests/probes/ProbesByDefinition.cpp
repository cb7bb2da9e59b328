// Compiled with KXWITNESS_PROBE_TAKES defined for this source alone.
#include "session/KXMMSessionLock.h"
#include "sim/witness/tests/probes/Probes.h"

int WitnessProbe::takesUnderDefinition() {
#ifdef KXWITNESS_PROBE_TAKES
    const KXMMSessionLock lock(*this);
#endif
    return 0;
}
