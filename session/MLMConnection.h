#pragma once
// MLMConnection keeps the session's connection to the service: it attaches, hands each exchange
// (MLMmsg.cpp) the connection to send and receive on, and lets a connection go once nothing holds it.
//
// Who holds what. An exchange holds the connection it sent on until its received record is released (one
// whose record is kept lets go as it ends). A connection is disconnected once it is out of place and no
// exchange holds it: a re-creation takes the one it replaces out before it attaches, so that one is
// disconnected first unless an exchange is still on it. The object itself is deleted once a newer one is
// made: a record a caller keeps can be given back through it until then (a release frees what decoding
// allocated, no connection needed), so nothing a caller keeps holds a connection attached.
//
// When an attach runs: one at a time, under the attach mutex, by three rules.
// - init: now, whatever is in place (the one replaced goes once no exchange holds it).
// - recreate: for a connection an exchange found missing, bad or failing, unless an attach that changed
//   what is in place (took the connection out or put a new one in) ended since that failure: that attach
//   then answers it, with its connection or its failure (the next exchange tries again). A connection
//   another thread put in place before the failure is used when good.
// - attachBeforeReceive: when none is in place.
// abort() and the check act on the object in place, none while a re-creation attaches; they never wait.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "platform/CKxNetwork.h"
#include "platform/EvEvent.h"
#include "session/MLMCommon.h"

class KXPI_Session;

// A hold on a network object, of two kinds that never pass for each other, made by the connection alone; a reset only
// lets go. A ConnectionHold keeps the connection attached (the one in place; an exchange's until its record goes back):
// the last one on a connection out of place disconnects it. An ObjectHold keeps the object alone.
template <class Keeps>
class NetworkHold : private std::shared_ptr<CKxNetwork> {
public:
    NetworkHold() = default;
    using shared_ptr::get, shared_ptr::operator->, shared_ptr::operator*;
    void reset() noexcept { shared_ptr::reset(); }
    bool operator==(const NetworkHold& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    friend class MLMConnection;
    explicit NetworkHold(std::shared_ptr<CKxNetwork> network) : shared_ptr(std::move(network)) {}
};
using ConnectionHold = NetworkHold<struct KeepsTheConnection>;
using ObjectHold = NetworkHold<struct KeepsTheObjectAlone>;
// What a received record goes back through, and which hold that is.
using ReleaseHold = std::variant<ConnectionHold, ObjectHold>;
inline CKxNetwork* networkOf(const ReleaseHold& hold) {
    return std::visit([](auto& h) { return h.get(); }, hold);
}

class MLMConnection {
public:
    static constexpr size_t kServerHostSize = 256;
    static constexpr int kServiceTimeout = 300;  // seconds, for every call of the transport's that takes one

    explicit MLMConnection(EvEvent& log) : m_log(log) {}  // `log` takes the attaches' log lines
    MLMConnection(const MLMConnection&) = delete;
    MLMConnection& operator=(const MLMConnection&) = delete;

    // The three attaches. init: 0 or -1. The others: true when `connection` then holds one to use;
    // `seen` is attachesEnded() read when the exchange failed.
    int init(int platformType, const char* host);
    [[nodiscard]] bool recreate(ConnectionHold& connection, uint64_t seen);
    [[nodiscard]] bool attachBeforeReceive(ConnectionHold& connection);
    // The count of attaches ended so far that changed what is in place, noted by an exchange when it fails.
    uint64_t attachesEnded() const { return m_attachesEnded.load(std::memory_order_acquire); }
    // The session's platform type: set by its owner, and by an attach (or a deferred one) for its own type.
    long long platformType() const { return m_platformType.load(std::memory_order_relaxed); }
    void setPlatformType(long long type) { m_platformType.store(type, std::memory_order_relaxed); }

    // The connection in place; none before the first attach and while a re-creation attaches.
    ConnectionHold inPlace() const;
    // What a kept record goes back through: the connection in place, or while none is, the last object made.
    ReleaseHold forRelease() const;
    int isGood() const;
    void abort();
    // The server host that the last attach used (or tried), as MLMMessageInstance::copyServerHost.
    void copyServerHost(char* buffer, size_t size) const;

private:
    // Under the attach mutex: one attach, and `made`, the new object's connection (also when its attach
    // failed; none when refused before it or deferred), put in place; counted when it made one or `tookOut`
    // (the re-creation took one out first). Memory running out is its failure, with the event.
    int attachInPlace(int platformType, const char* host, ConnectionHold& made, bool tookOut);
    int attachAs(int platformType, const char* host, ConnectionHold& made);
    // A client or the central server goes to the central server's host, a media agent to `host` as named
    // or to its own (unless decoupled). Each keeps the host and gives the address; false when refused.
    bool prepareAttachToCentralServerHost(int platformType, std::string& address);
    bool prepareAttachAsMediaAgent(const char* host, KXPI_Session& session, std::string& address);
    [[nodiscard]] bool setServerHost(const char* host);
    // Puts `next` in place (none: none); the one replaced goes here unless an exchange holds it.
    void install(ConnectionHold next);

    EvEvent& m_log;
    std::atomic<long long> m_platformType{0};  // 0: a re-creation is refused until the owner or an attach sets it

    mutable std::mutex m_mutex;  // the two holds: held to read or swap them, never across a call
    ConnectionHold m_inPlace;
    ObjectHold m_lastMade;

    std::mutex m_attachMutex;     // attaches one at a time; the three members below are written under it
    bool m_reconnecting = false;  // set while a re-creation attaches: a cloud laptop does not defer then
    std::atomic<uint64_t> m_attachesEnded{0};
    bool m_lastAttachFailed = false;

    mutable std::mutex m_serverHostMutex;
    char m_serverHost[kServerHostSize] = {};
};
