#pragma once
// A request record that the caller builds and hands to an operation: the exchange (or a one-way notice)
// sends the caller's fields as the caller set them, under the header it stamped, and the caller's own
// record receives the same stamp (so the caller can see the sequence number its request went out with).

#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/MMHeaders.h"

namespace kxmm_detail {
// `sent` holds the stamp; it takes the caller's fields under that stamp, and the caller's header takes
// the stamp where one was made.
template <class Req>
void takeCallerFields(Req& sent, Req& callerRequest) {
    const MMSRequestHdr stamp = sent.hdr;
    sent = callerRequest;
    sent.hdr = stamp;
    if (stamp.magic == MMS2MAGIC) {
        callerRequest.hdr = stamp;
    }
}
}  // namespace kxmm_detail

// Takes the caller's request into the exchange, after the exchange stamped its own. Req begins with
// the request header `hdr`. Where the exchange stamped nothing (a preset that stamps only what it
// really sends, on the central server, or no session), nothing goes out and the caller's header stays
// as it was.
template <class Req, class Resp>
void takeCallerRequest(KXMMExchange<Req, Resp>& ex, Req& callerRequest) {
    kxmm_detail::takeCallerFields(ex.req, callerRequest);
}

// The same for a one-way notice, after its stamp().
template <class Req>
void takeCallerRequest(KXMMOneWay<Req>& out, Req& callerRequest) {
    kxmm_detail::takeCallerFields(out.rec, callerRequest);
}
