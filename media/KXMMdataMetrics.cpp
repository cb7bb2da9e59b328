/*
 * Sends one data-metrics request to the service and copies the upload and download figures of the
 * answer out only after the exchange has succeeded.
 */
#include "media/KXMMdataMetrics.h"

#include "session/KXMMExchange.h"

int mmDataMetricsExchange(KXMMbase& api, MMDataMetricsOperation operation, MMDataMetricsObjectKind kind, int objectId,
                          int upload, int download, int* uploadOut, int* downloadOut) {
    KXMMExchange ex(api, MM_MEDIA_SIDE_DATA_METRICS_REQ, MM_MEDIA_SIDE_DATA_METRICS_RESP);
    ex.req.operation = operation;
    ex.req.objectKind = kind;
    ex.req.objectId = objectId;
    ex.req.upload = upload;
    ex.req.download = download;
    if (ex.run() != 0) {
        return -1;
    }
    // Callers that set or add amounts pass no outputs, so each pointer is tested on its own.
    if (uploadOut != nullptr) {
        *uploadOut = ex.resp.upload;
    }
    if (downloadOut != nullptr) {
        *downloadOut = ex.resp.download;
    }
    return 0;
}
