// Added to the probes' library with target_sources, from a folder of its own.
#include "session/KXMMSessionLock.h"
#include "sim/witness/tests/probes/Probes.h"

void WitnessProbe::holdBriefly() { const KXMMSessionLock lock(*this); }
