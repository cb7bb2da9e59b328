#pragma once
// The data-metrics exchange that the media class and the volume class share.

#include "media/MMDataMetricsRecords.h"
#include "session/KXMMbase.h"

// One data-metrics exchange, without the central-server short cut. 0 on success; -1 after a failed
// exchange or when the service reports an error in the response header (its code and text are
// then the session's last error). The outputs, when given, are set from the service's answer on
// success only.
[[nodiscard]] int mmDataMetricsExchange(KXMMbase& api, MMDataMetricsOperation operation, MMDataMetricsObjectKind kind,
                                        int objectId, int upload, int download, int* uploadOut = nullptr,
                                        int* downloadOut = nullptr);
