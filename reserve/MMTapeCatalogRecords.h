#pragma once
// The tape catalogue exchange (0x200003c9, answered by 0x200003ca) and the media password check
// (0x20000467 / 0x20000468). The reservation handle catalogues tapes with them; the disk-library media
// catalogue sends the same catalogue record under the same message types. The session waits for the
// catalogue answer with its tape-catalogue time-out.

#include <cstddef>
#include <cstdint>

#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"

// MM_TAPE_CATALOG_REQ / MM_TAPE_CATALOG_RESP (0x200003c9 / 0x200003ca) are named in
// session/MMMessageTypes.h: the session chooses the answer's receive time-out by its type.
struct MMTapeCatalogReq {
    MMSRequestHdr hdr;
    int32_t firstArg;           // the disk media catalogue's first argument; 0 from a tape catalogue
    int64_t contextId;          // the session's context id; 0 from the disk media catalogue
    int32_t driveId;
    char* mountPoint;           // heap copy of the mounted drive's mount point, or null
    int32_t volumeId;
    int32_t driveField23;
    int32_t additionalArg4;
    int32_t additionalArg5;
    int32_t libraryId;
    int32_t reserved1;
    int64_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMTapeCatalogReq) == 104);
static_assert(offsetof(MMTapeCatalogReq, firstArg) == 32);
static_assert(offsetof(MMTapeCatalogReq, contextId) == 40);
static_assert(offsetof(MMTapeCatalogReq, driveId) == 48);
static_assert(offsetof(MMTapeCatalogReq, mountPoint) == 56);
static_assert(offsetof(MMTapeCatalogReq, volumeId) == 64);
static_assert(offsetof(MMTapeCatalogReq, additionalArg5) == 76);
static_assert(offsetof(MMTapeCatalogReq, libraryId) == 80);
static_assert(offsetof(MMTapeCatalogReq, reserved2) == 88);

struct MMTapeCatalogResp {
    MMSResponseHdr hdr;
    int32_t values[4];
    int64_t reserved;
};
static_assert(sizeof(MMTapeCatalogResp) == 56);

struct MMVerifyMediaPasswordReq {
    MMSRequestHdr hdr;
    int32_t firstId;
    int32_t secondId;
    int64_t longId;
    char* password;             // heap copy of the caller's text, sent unchanged
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMVerifyMediaPasswordReq) == 72);
static_assert(offsetof(MMVerifyMediaPasswordReq, longId) == 40);
static_assert(offsetof(MMVerifyMediaPasswordReq, password) == 48);
constexpr MMMessage<MMVerifyMediaPasswordReq> MM_VERIFY_MEDIA_PASSWORD_REQ{0x20000467UL};

struct MMVerifyMediaPasswordResp {
    MMSResponseHdr hdr;
    int32_t matches;            // 1 when the password is the medium's
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMVerifyMediaPasswordResp) == 56);
static_assert(offsetof(MMVerifyMediaPasswordResp, reserved3) == 48);
constexpr MMMessage<MMVerifyMediaPasswordResp> MM_VERIFY_MEDIA_PASSWORD_RESP{0x20000468UL};
