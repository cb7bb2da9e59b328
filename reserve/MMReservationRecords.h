/*
 * Lays out the request and reply records that change, clear, check and look up reservations. Each
 * begins with the session header, and an MMMessage constant binds its type code to its record, so
 * a sender picks the constant and fills the matching struct. Fields are fixed in width and order,
 * and the static_asserts stop the build when a size or a checked offset moves. Replies that embed
 * KXMAOMLParams depend on its size as well, since their later fields sit behind it.
 */
#pragma once
// The reservation exchanges of the reservation handle: exchanging or replacing the reserved volume,
// the media agent and drive pool reservation (directly or by proxy), the job's mounts, the data
// mover's reservation mask, reservation validity and the client of an RC id.

#include <cstddef>
#include <cstdint>

#include "config/KXMAOMLParams.h"
#include "session/MMHeaders.h"

struct MMReplaceActiveVol2Req {
    MMSRequestHdr hdr;
    int64_t contextId;
    int32_t firstArg;
    // The third argument comes before the second here. Fill these fields by name: a positional
    // initialiser in argument order would swap the two and still compile and keep the size.
    int32_t thirdArg;
    int32_t secondArg;
};
static_assert(sizeof(MMReplaceActiveVol2Req) == 56);
constexpr MMMessage<MMReplaceActiveVol2Req> MM_REPLACE_ACTIVE_VOL2_REQ{0x20000311UL};

struct MMReplaceActiveVol2Resp {
    MMSResponseHdr hdr;
    int32_t volumeId;
    KXMAOMLParams oml;
};
// 32 bytes of header, 4 of volumeId, 4 of padding and 10784 of oml make 10824. A change in the
// size of KXMAOMLParams breaks this assert and those of the three exchange replies below.
static_assert(sizeof(MMReplaceActiveVol2Resp) == 10824);
static_assert(offsetof(MMReplaceActiveVol2Resp, oml) == 40);
constexpr MMMessage<MMReplaceActiveVol2Resp> MM_REPLACE_ACTIVE_VOL2_RESP{0x20000312UL};

// The volume exchange and the media agent and drive pool exchange send the same request shape: the
// context id and five arguments.
struct MMReservationArgsReq {
    MMSRequestHdr hdr;
    int64_t contextId;
    // The arguments end at byte 60 and four bytes of tail padding round the record up to 64, so a
    // sixth int32_t would not trip the size assert.
    int32_t args[5];
};
static_assert(sizeof(MMReservationArgsReq) == 64);

using MMExchangeVolReserveReq = MMReservationArgsReq;
constexpr MMMessage<MMExchangeVolReserveReq> MM_EXCHANGE_VOL_RESERVE_REQ{0x20000313UL};

struct MMExchangeVolReserveResp {
    MMSResponseHdr hdr;
    // The result is at byte 32 here, but at byte 36 in the media agent and drive pool replies,
    // where a reserved int comes first. The volume reply and the direct exchange reply are both
    // 10832 bytes long, so the size cannot tell them apart.
    int32_t reservationResult;
    KXMAOMLParams oml;
    int32_t firstReservationValue;
    int32_t secondReservationValue;
};
static_assert(sizeof(MMExchangeVolReserveResp) == 10832);
static_assert(offsetof(MMExchangeVolReserveResp, firstReservationValue) == 10824);
constexpr MMMessage<MMExchangeVolReserveResp> MM_EXCHANGE_VOL_RESERVE_RESP{0x20000314UL};

using MMExchangeMAAndDPReserveReq = MMReservationArgsReq;
constexpr MMMessage<MMExchangeMAAndDPReserveReq> MM_EXCHANGE_MA_AND_DP_RESERVE_REQ{0x20000459UL};

struct MMExchangeMAAndDPReserveResp {
    MMSResponseHdr hdr;
    int32_t reserved;
    int32_t reservationResult;
    KXMAOMLParams oml;
    int32_t firstReservationValue;
    int32_t secondReservationValue;
};
static_assert(sizeof(MMExchangeMAAndDPReserveResp) == 10832);
static_assert(offsetof(MMExchangeMAAndDPReserveResp, oml) == 40);
constexpr MMMessage<MMExchangeMAAndDPReserveResp> MM_EXCHANGE_MA_AND_DP_RESERVE_RESP{0x2000045aUL};

struct MMExchangeMAAndDPReserveByProxyReq {
    MMSRequestHdr hdr;
    int64_t contextId;
    int32_t args[5];
    // Up to byte 60 this matches MMReservationArgsReq. This field takes the place of that record's
    // tail padding, and reserved3 lands at 72 after four bytes of alignment.
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMExchangeMAAndDPReserveByProxyReq) == 80);
static_assert(offsetof(MMExchangeMAAndDPReserveByProxyReq, reserved3) == 72);
constexpr MMMessage<MMExchangeMAAndDPReserveByProxyReq> MM_EXCHANGE_MA_AND_DP_RESERVE_BY_PROXY_REQ{0x200004bfUL};

struct MMExchangeMAAndDPReserveByProxyResp {
    MMSResponseHdr hdr;
    int32_t reserved;
    int32_t reservationResult;
    KXMAOMLParams oml;
    int32_t firstReservationValue;
    int32_t secondReservationValue;
    // The fields before this one have the layout of MMExchangeMAAndDPReserveResp, whose 10832
    // bytes end exactly where the proxy values begin.
    int32_t firstProxyValue;
    int32_t secondProxyValue;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMExchangeMAAndDPReserveByProxyResp) == 10856);
static_assert(offsetof(MMExchangeMAAndDPReserveByProxyResp, firstProxyValue) == 10832);
constexpr MMMessage<MMExchangeMAAndDPReserveByProxyResp> MM_EXCHANGE_MA_AND_DP_RESERVE_BY_PROXY_RESP{0x200004c0UL};

struct MMClearMountsForJobReq {
    MMSRequestHdr hdr;
    int64_t contextId;
};
static_assert(sizeof(MMClearMountsForJobReq) == 40);
constexpr MMMessage<MMClearMountsForJobReq> MM_CLEAR_MOUNTS_FOR_JOB_REQ{0x20000013UL};
using MMClearMountsForJobResp = MMHeaderOnlyResp;
static_assert(sizeof(MMClearMountsForJobResp) == 32);
constexpr MMMessage<MMClearMountsForJobResp> MM_CLEAR_MOUNTS_FOR_JOB_RESP{0x20000014UL};

struct MMSetDataMoverResMaskReq {
    MMSRequestHdr hdr;
    int64_t value64;
    int32_t value;
    int32_t reset;                  // 1 or 0
};
static_assert(sizeof(MMSetDataMoverResMaskReq) == 48);
constexpr MMMessage<MMSetDataMoverResMaskReq> MM_SET_DATA_MOVER_RES_MASK_REQ{0x200002abUL};
using MMSetDataMoverResMaskResp = MMHeaderOnlyResp;
static_assert(sizeof(MMSetDataMoverResMaskResp) == 32);
constexpr MMMessage<MMSetDataMoverResMaskResp> MM_SET_DATA_MOVER_RES_MASK_RESP{0x200002acUL};

struct MMIsReservationValidReq {
    MMSRequestHdr hdr;
    int32_t firstArg;
    int32_t reserved1;
    // The second argument is at byte 40, not directly after the first, because reserved1 lies
    // between them.
    int32_t secondArg;
    int32_t reserved2;
    int32_t reserved3;
    int64_t reserved4;
};
static_assert(sizeof(MMIsReservationValidReq) == 64);
static_assert(offsetof(MMIsReservationValidReq, reserved4) == 56);
constexpr MMMessage<MMIsReservationValidReq> MM_IS_RESERVATION_VALID_REQ{0x20000352UL};

struct MMIsReservationValidResp {
    MMSResponseHdr hdr;
    int32_t valid;                  // non-zero: valid
};
static_assert(sizeof(MMIsReservationValidResp) == 40);
// Answered by a type of its own, not the request's type + 1.
constexpr MMMessage<MMIsReservationValidResp> MM_IS_RESERVATION_VALID_RESP{0x200002b9UL};

// A caller's entry, sent byte for byte.
struct MMRCIdAndResvIdInfo {
    int32_t rcId;
    int32_t reservationId;
};
static_assert(sizeof(MMRCIdAndResvIdInfo) == 8);

// The service's answer for one entry, handed to the caller unchanged.
struct MMRCIdAndResvIdIsValidInfo {
    // The initialiser zeroes a new entry, so one that no answer was copied into reads as four
    // zeros.
    int32_t values[4] = {};
};
static_assert(sizeof(MMRCIdAndResvIdIsValidInfo) == 16);

struct MMIsReservationValidForResvOrRCIDListReq {
    MMSRequestHdr hdr;
    MMList<MMRCIdAndResvIdInfo> entries;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMIsReservationValidForResvOrRCIDListReq) == 64);
constexpr MMMessage<MMIsReservationValidForResvOrRCIDListReq> MM_IS_RESERVATION_VALID_LIST_REQ{0x20000355UL};

struct MMIsReservationValidForResvOrRCIDListResp {
    MMSResponseHdr hdr;
    // A list separate from the request's. The layout does not tie the two lengths together, so
    // take the number of answers from this list.
    MMList<MMRCIdAndResvIdIsValidInfo> entries;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMIsReservationValidForResvOrRCIDListResp) == 64);
constexpr MMMessage<MMIsReservationValidForResvOrRCIDListResp> MM_IS_RESERVATION_VALID_LIST_RESP{0x20000356UL};

struct MMLookupReservationReq {
    MMSRequestHdr hdr;
    int32_t rcId;
    int32_t reserved1;
    int32_t reserved2;
    int64_t reserved3;
};
static_assert(sizeof(MMLookupReservationReq) == 56);
constexpr MMMessage<MMLookupReservationReq> MM_LOOKUP_RESERVATION_REQ{0x2000035aUL};

struct MMLookupReservationResp {
    MMSResponseHdr hdr;
    int64_t reserved1;
    int32_t reserved2[3];
    int32_t clientId;
    // The name is stored inside the record, in bytes 56 to 1079, so it lives only as long as the
    // reply does; 1024 bytes include any terminator.
    char clientName[1024];
    int32_t reserved3;
    int32_t reserved4;
    int64_t reserved5;
};
static_assert(sizeof(MMLookupReservationResp) == 1096);
// 32 bytes of header, 8 of reserved1 and 12 of reserved2 put clientId at 52, and the name follows
// without a gap at 56.
static_assert(offsetof(MMLookupReservationResp, clientId) == 52);
static_assert(offsetof(MMLookupReservationResp, clientName) == 56);
constexpr MMMessage<MMLookupReservationResp> MM_LOOKUP_RESERVATION_RESP{0x2000035bUL};
