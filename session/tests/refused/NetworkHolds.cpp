// A hold on a network object never passes for the other kind, and none is made outside the connection.
// Compiled as it stands this file must compile, and with any of these defined it must not:
//   OBJECT_AS_CONNECTION  the last object made, held as a connection (which would pin it attached)
//   HOLD_MADE_OUTSIDE     a connection hold made of an object outside the connection
//   RESET_WITH_OBJECT     a connection hold reset to an object made outside the connection

#include <memory>
#include <variant>

#include "session/MLMConnection.h"

[[maybe_unused]] static ConnectionHold connectionOf([[maybe_unused]] const ReleaseHold& through) {
#if defined(OBJECT_AS_CONNECTION)
    return std::get<ObjectHold>(through);
#elif defined(HOLD_MADE_OUTSIDE)
    return ConnectionHold(std::make_shared<CKxNetwork>());
#elif defined(RESET_WITH_OBJECT)
    ConnectionHold hold;
    hold.reset(new CKxNetwork);
    return hold;
#else
    return std::get<ConnectionHold>(through);
#endif
}
