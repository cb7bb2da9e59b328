#pragma once
// The fixed texts of the NDMP host record, for the hostile-reply tables of every class that receives
// one (drive pools carry it, the NDMP host registry lists and looks it up).

#include "drives/MMDrivePoolRecords.h"
#include "sim/testing/HostileReplies.h"

namespace kxhostile {

inline Shape<MMNDMPHostInfoMsg> ndmpHost() {
    return Shape<MMNDMPHostInfoMsg>()
        .text(&MMNDMPHostInfoMsg::hostName)
        .text(&MMNDMPHostInfoMsg::loginName)
        .text(&MMNDMPHostInfoMsg::password)
        .text(&MMNDMPHostInfoMsg::firmwareRevision)
        .text(&MMNDMPHostInfoMsg::protocolRevision);
}

}  // namespace kxhostile
