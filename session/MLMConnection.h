#pragma once
// The session's connection to the service: the network object in place, who holds one and until when,
// and when an attach may run. The session's messages (MLMmsg.cpp) send and receive on what it gives them.
//
// Who holds what. An exchange holds the connection it sent on until its received record is released. A
// connection is disconnected once it is out of place and no exchange holds it: a re-creation takes the
// one it replaces out before it attaches, so that one is disconnected first unless an exchange is still
// on it. The object itself is deleted once a newer one is made: a record a caller keeps can be given
// back through it until then (a release frees what decoding allocated, no connection needed), so
// nothing a caller keeps holds a connection attached.
//
// When an attach runs: one at a time, under the attach mutex, by three rules.
// - init: now, whatever is in place (the one replaced goes once no exchange holds it).
// - recreate: for a connection an exchange found missing, bad or failing, unless an attach ended since
//   that failure: that attach then answers it, with its connection or its failure (the next exchange
//   tries again). A connection another thread put in place before the failure is used when good.
// - attachBeforeReceive: when none is in place.
// abort() and the check act on the object in place, none while a re-creation attaches; they never wait.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/CKxNetwork.h"
#include "platform/EvEvent.h"

class KXPI_Session;

// Copies a text into a buffer of `size`: at most size - 1 characters and a terminator; null is empty.
void copyBounded(char* field, size_t fieldSize, const char* text);

class MLMConnection {
public:
    using Network = std::shared_ptr<CKxNetwork>;
    static constexpr size_t kServerHostSize = 256;

    // `log` takes the attaches' log lines; `platformType` is the session's, which an attach sets.
    MLMConnection(EvEvent& log, std::atomic<long long>& platformType) : m_log(log), m_platformType(platformType) {}
    MLMConnection(const MLMConnection&) = delete;
    MLMConnection& operator=(const MLMConnection&) = delete;

    // The three attaches. init: 0 or -1. The others: true when `connection` then holds one to use;
    // `seen` is attachesEnded() read when the exchange failed.
    int init(int platformType, const char* host);
    [[nodiscard]] bool recreate(Network& connection, uint64_t seen);
    [[nodiscard]] bool attachBeforeReceive(Network& connection);
    // The count of attaches ended so far, noted by an exchange when it fails.
    uint64_t attachesEnded() const { return m_attachesEnded.load(std::memory_order_acquire); }

    // The network object in place; null before the first attach and while a re-creation attaches.
    Network inPlace() const;
    // The object a kept record goes back through: the one in place, or while none is, the last one made.
    Network forRelease() const;
    int isGood() const;
    void abort();
    // The server host that the last attach used (or tried), as MLMMessageInstance::copyServerHost.
    void copyServerHost(char* buffer, size_t size) const;

private:
    // Under the attach mutex: one attach, counted, and `made`, the new object's connection (also when its
    // attach failed; none when refused before it or deferred), put in place. Memory running out is its
    // failure, with the event.
    int attachInPlace(int platformType, const char* host, Network& made);
    int attachAs(int platformType, const char* host, Network& made);
    // A client or the central server goes to the central server's host, a media agent to `host` as named
    // or to its own (unless decoupled). Each keeps the host and gives the address; false when refused.
    bool prepareAttachToCentralServerHost(int platformType, std::string& address);
    bool prepareAttachAsMediaAgent(const char* host, KXPI_Session& session, std::string& address);
    [[nodiscard]] bool setServerHost(const char* host);
    // Puts `next` in place (null: none); the one replaced goes here unless an exchange holds it.
    void install(Network next);

    EvEvent& m_log;
    std::atomic<long long>& m_platformType;

    mutable std::mutex m_mutex;  // the two pointers: held to read or swap them, never across a call
    Network m_inPlace;
    Network m_lastMade;  // the object itself, not its connection: holding it keeps nothing attached

    std::mutex m_attachMutex;     // attaches one at a time; the three members below are written under it
    bool m_reconnecting = false;  // set while a re-creation attaches: a cloud laptop does not defer then
    std::atomic<uint64_t> m_attachesEnded{0};
    bool m_lastAttachFailed = false;

    mutable std::mutex m_serverHostMutex;
    char m_serverHost[kServerHostSize] = {};
};
