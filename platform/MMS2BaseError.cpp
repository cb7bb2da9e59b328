/*
 * Looks up the English text of an error code in a fixed table and writes it, cut to the caller's
 * length, into the caller's buffer.
 */
#include "platform/MMS2BaseError.h"

#include <cstdio>
#include <cstring>

namespace {
struct CatalogueEntry {
    int code;
    const char* text;
};
constexpr CatalogueEntry kCatalogue[] = {
    {103, "Invalid input parameter."},
    {105, "Memory allocation failure."},
    {108, "The request was aborted by the Media Manager service."},
    {651, "Failed to communicate with the Media Manager service."},
    {654, "The Media Manager service returned an invalid response."},
    {60254, "No storage array information was found for the request."},
    {60257, "Failed to update snapshot information in the database."},
    {60258, "Failed to get snapshot information from the database."},
    {60313, "No snapshots were found for the job. The snapshots may have been pruned."},
    {60320, "The response from the Media Manager service is missing required data."},
    {60327, "Active snapshot operation failed."},
    {60355, "No data returned for offline replication request."},
    {70000, "Storage provisioning operation failed."},
};
}  // namespace

int MMS2BaseError::getErrorStringForCode(int code, char* buffer, int length, int) {
    if (buffer == nullptr || length <= 0) {
        return 0;
    }
    const char* text = nullptr;
    for (const CatalogueEntry& e : kCatalogue) {
        if (e.code == code) {
            text = e.text;
        }
    }
    // The buffer needs length + 1 bytes, since the terminator comes on top of length. The cast
    // comes before the addition so that the largest int does not overflow.
    int n = text ? std::snprintf(buffer, static_cast<size_t>(length) + 1, "%s", text)
                 : std::snprintf(buffer, static_cast<size_t>(length) + 1, "Unknown error [%d].", code);
    // snprintf returns the full text's length even when it cut the text, hence the clamp: code 103
    // has 24 characters, so with length 10 the buffer gets "Invalid in" and 10 is returned.
    return n < 0 ? 0 : (n > length ? length : n);
}
