#pragma once
// A request record that the caller builds and hands to an operation: the exchange sends the caller's
// fields as the caller set them, under the header the exchange stamped, and the caller's own record
// receives the same stamp (so the caller can see the sequence number its request went out with).

#include "session/KXMMExchange.h"
#include "session/MMHeaders.h"

// Takes the caller's request into the exchange, after the exchange stamped its own. Req begins with
// the request header `hdr`. Where the exchange stamped nothing (a preset that stamps only what it
// really sends, on the central server), nothing goes out and the caller's header stays as it was.
template <class Req, class Resp>
void takeCallerRequest(KXMMExchange<Req, Resp>& ex, Req& callerRequest) {
    const MMSRequestHdr stamp = ex.req.hdr;
    ex.req = callerRequest;
    ex.req.hdr = stamp;
    if (stamp.magic == MMS2MAGIC) {
        callerRequest.hdr = stamp;
    }
}
