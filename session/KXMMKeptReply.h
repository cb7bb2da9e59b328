#pragma once
// The release of a reply that an operation left in its caller's record (KXMMExchange::keep).

#include <type_traits>

#include "platform/kxsDatabuf_v2.h"
#include "session/KXMMbase.h"
#include "session/MLMmsg.h"

// Hands back a reply that an operation left in the caller's record (KXMMExchange::keep). What the
// record holds decides, never the session's last error: a received record goes back to the transport
// once and is zeroed (its pointers nulled); a record that holds nothing (zeroed by a failed exchange or
// the central-server short cut, or released already) hands the transport nothing. On the central server
// nothing is handed back unless `central` says the class receives there.
inline void releaseKeptReply(KXMMbase& api, void* record, unsigned long size, unsigned long responseType,
                             CentralServerReplies central) {
    MLMMessageInstance* session = api.getMLMMsgInstance();
    if (session == nullptr || record == nullptr ||
        (central == CentralServerReplies::NoneReceived && api.isCentralServer())) {
        return;
    }
    kxsDatabuf_v2 buffer;
    buffer.setExternalBuffer(static_cast<char*>(record), size);
    session->freeResponse(&buffer, responseType);
}

template <class Resp>
void releaseKeptReply(KXMMbase& api, Resp& reply, std::type_identity_t<MMMessage<Resp>> responseType,
                      CentralServerReplies central) {
    static_assert(std::is_standard_layout_v<Resp>, "records are plain structures");
    releaseKeptReply(api, &reply, sizeof(Resp), responseType, central);
}
