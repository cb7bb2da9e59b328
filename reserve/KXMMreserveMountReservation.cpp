// The reservation exchanges of the handle: exchanging and replacing the reserved volume, the media
// agent and drive pool reservations, the job's mounts, the data mover's mask, reservation validity and
// the client of an RC id.

#include <cstring>
#include <memory>

#include "reserve/KXMMreserveMount.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMTexts.h"

namespace {
// The request of the reservation exchanges: the job's context id and the five arguments, in order.
template <class Req>
void fillReservationArgs(Req& q, long long contextId, int a, int b, int c, int d, int e) {
    q.contextId = contextId;
    const int32_t args[5] = {a, b, c, d, e};
    std::memcpy(q.args, args, sizeof(args));
}

// The header check after the unlock, whatever the exchange returned: a failed exchange's zeroed answer
// fails it (logged) and the exchange's error stays. 0 or -1.
template <class Req, class Resp>
int checkedAfterUnlock(KXMMExchange<Req, Resp>& ex, int exchanged) {
    const int checked = ex.checkHeader();
    return exchanged != 0 ? -1 : checked;
}
}  // namespace

template <class Resp>
void KXMMreserveMount::takeReservationReply(const Resp& resp) {
    m_reservationResult = resp.reservationResult;
    m_oml = resp.oml;
    m_firstReservationValue = resp.firstReservationValue;
    m_secondReservationValue = resp.secondReservationValue;
}

int KXMMreserveMount::replaceActiveVol(int firstArg, int secondArg, int thirdArg) {
    KXMMExchange ex(*this, MM_REPLACE_ACTIVE_VOL2_REQ, MM_REPLACE_ACTIVE_VOL2_RESP, kStandard.checkingAfterFailure());
    ex.req.contextId = contextId();
    ex.req.firstArg = firstArg;
    ex.req.thirdArg = thirdArg;
    ex.req.secondArg = secondArg;
    return ex.runCopyingFirst([&] {
        setVolumeID(ex.resp.volumeId);
        m_oml = ex.resp.oml;
    });
}

int KXMMreserveMount::exchangeVolReservation(int a, int b, int c, int d, int e) {
    m_volumeId = a;
    KXMMExchange ex(*this, MM_EXCHANGE_VOL_RESERVE_REQ, MM_EXCHANGE_VOL_RESERVE_RESP, kStandard.checkingAfterFailure());
    fillReservationArgs(ex.req, contextId(), a, b, c, d, e);
    return ex.runCopyingFirst([&] {
        takeReservationReply(ex.resp);
        m_volumeId = b;
    });
}

int KXMMreserveMount::exchangeVolReserve(int a, int b, int c, int d) { return exchangeVolReservation(a, b, -1, c, d); }

int KXMMreserveMount::exchangeVolReserve(int a, int b, int c, int d, int e) {
    return exchangeVolReservation(a, b, c, d, e);
}

int KXMMreserveMount::reserveVolAndUseDrivePoolReserveIfYouCan(int a, int b, int c) {
    return exchangeVolReservation(-1, a, b, c, 0);
}

int KXMMreserveMount::exchangeMAAndDPReservation(int a, int b, int c, int d, int e) {
    KXMMExchange ex(*this, MM_EXCHANGE_MA_AND_DP_RESERVE_REQ, MM_EXCHANGE_MA_AND_DP_RESERVE_RESP,
                    kStandard.checkingAfterFailure());
    fillReservationArgs(ex.req, contextId(), a, b, c, d, e);
    return ex.runCopyingFirst([&] { takeReservationReply(ex.resp); });
}

int KXMMreserveMount::exchangeMAAndDPReservationByProxy(int a, int b, int c, int d, int e) {
    KXMMExchange ex(*this, MM_EXCHANGE_MA_AND_DP_RESERVE_BY_PROXY_REQ, MM_EXCHANGE_MA_AND_DP_RESERVE_BY_PROXY_RESP,
                    kStandard.checkingAfterFailure());
    fillReservationArgs(ex.req, contextId(), a, b, c, d, e);
    return ex.runCopyingFirst([&] {
        takeReservationReply(ex.resp);
        m_firstProxyValue = ex.resp.firstProxyValue;
        m_secondProxyValue = ex.resp.secondProxyValue;
    });
}

int KXMMreserveMount::clearMountsForJob() {
    KXMMExchange ex(*this, MM_CLEAR_MOUNTS_FOR_JOB_REQ, MM_CLEAR_MOUNTS_FOR_JOB_RESP, kStandard.checkingAfterFailure());
    ex.req.contextId = contextId();
    return ex.run();
}

int KXMMreserveMount::setDataMoverResMask(long long value64, int value, bool reset) {
    KXMMExchange ex(*this, MM_SET_DATA_MOVER_RES_MASK_REQ, MM_SET_DATA_MOVER_RES_MASK_RESP,
                    kLocked.checkingAfterFailure());
    ex.req.value64 = value64;
    ex.req.value = value;
    ex.req.reset = reset ? 1 : 0;
    return ex.run();
}

int KXMMreserveMount::setDataMoverResMask(long long value64, int value) {
    return setDataMoverResMask(value64, value, false);
}

int KXMMreserveMount::resetDataMoverResMask(long long value64, int value) {
    return setDataMoverResMask(value64, value, true);
}

int KXMMreserveMount::isReservationValid(int firstArg, int secondArg, bool& valid) {
    KXMMExchange ex(*this, MM_IS_RESERVATION_VALID_REQ, MM_IS_RESERVATION_VALID_RESP);
    ex.req.firstArg = firstArg;
    ex.req.secondArg = secondArg;
    // Read under the lock; a failed exchange leaves the zeroed answer: not valid.
    const int exchanged = ex.exchangeCopyingUnderLock([&] { valid = ex.resp.valid != 0; });
    return checkedAfterUnlock(ex, exchanged);
}

int KXMMreserveMount::isReservationValidForResvOrRCIDList(const MMRCIdAndResvIdInfo* entries, int count,
                                                          MMRCIdAndResvIdIsValidInfo*& result) {
    if (entries == nullptr || count < 1) {
        return 0;
    }
    std::unique_ptr<MMRCIdAndResvIdInfo[]> sent;
    if (!copyListIn(*this, entries, count, sent, NoMemory::EventOnly)) {
        return -1;
    }
    KXMMExchange ex(*this, MM_IS_RESERVATION_VALID_LIST_REQ, MM_IS_RESERVATION_VALID_LIST_RESP,
                    kLocked.checkingAfterFailure());
    pointList(ex.req.entries, sent.get(), count);
    if (ex.exchange() != 0 || ex.checkHeader() != 0) {
        return -1;
    }
    // The answer must carry one entry for each sent; a null array carries none.
    if (listCount(ex.resp.entries) != count) {
        event().debug(
            "isReservationValidForResvOrRCIDList: Number of reservations in response is not the same as "
            "input.");
        return -1;
    }
    MMRCIdAndResvIdIsValidInfo* copy = nullptr;
    if (!copyListOut(*this, ex.resp.entries, copy, CopyWholeEntry{}, NoMemory::EventOnly)) {
        return -1;
    }
    result = copy;
    return 0;
}

int KXMMreserveMount::GetClientIdByRCID(int rcId, int& clientId) {
    clientId = 0;
    m_clientName[0] = '\0';
    KXMMExchange ex(*this, MM_LOOKUP_RESERVATION_REQ, MM_LOOKUP_RESERVATION_RESP);
    ex.req.rcId = rcId;
    // Read under the lock; a failed exchange leaves the zeroed answer: client 0 and no name.
    const int exchanged = ex.exchangeCopyingUnderLock([&] {
        clientId = ex.resp.clientId;
        copyField(m_clientName, ex.resp.clientName);
        m_clientId = clientId;
    });
    return checkedAfterUnlock(ex, exchanged);
}
