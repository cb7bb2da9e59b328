#pragma once
// How long the session waits for an XDR answer: by the answer's type and, for two types, by the request
// that was sent (`MLMMessageInstance::chooseReceiveTimeout`, defined in KXMMReceiveTimeout.cpp).
//
// This is the one place where session/ reads records of the subsystem folders: the reserve-and-mount
// request of reserve/ (its operation code and erase flag) and the volume-snapshot request of snap/ (its
// operation type, the flags of its first entry and its options). Everywhere else the session handles a
// record only as a buffer with a header; a new rule that needs a request's content belongs here.

namespace kxreceive {

// Handed to the transport for an answer that has no time limit.
inline constexpr int kNoLimit = -1;
// The fixed waits of the long operations, in seconds.
inline constexpr int kBadChunkListTimeout = 300;
inline constexpr int kChunkHandlerTimeout = 900;
// The least wait for a remote snapshot that asks for a long wait (two days).
inline constexpr int kRemoteSnapFloor = 172800;

}  // namespace kxreceive
