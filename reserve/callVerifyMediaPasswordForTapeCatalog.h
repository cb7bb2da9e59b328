#pragma once
// The media password check as a plain entry point: it needs no reservation handle of the caller's.

// Builds a reservation handle of the platform type, asks the service whether `password` is the
// medium's (`matches`) and destroys the handle. 0 or -1.
extern "C" int callVerifyMediaPasswordForTapeCatalog(int platformType, int firstId, int secondId, long long longId,
                                                     char* password, bool& matches);
