#pragma once
// The session's connection to the service: the network object in place, who holds a network object and
// until when, and when an attach may run. The session's messages (MLMmsg.cpp) ask it for a connection,
// send and receive on what it gives them, and ask it to re-create one that failed.
//
// Who holds what. An exchange holds the connection it sent on until its received record is released, so
// that its receive and its release meet the object its request went out on. A connection is disconnected
// once it is no longer in place and no exchange holds it: a re-creation takes the one it replaces out of
// the session before it attaches, so that object is disconnected first unless an exchange is still on it,
// and then with that exchange's end. A disconnected object is deleted once a newer one is made: until
// then a record kept by a caller can still be given back through it (a release frees what decoding
// allocated; no connection is needed for it), so nothing a caller keeps holds a connection attached.
//
// When an attach runs. Attaches run one at a time, under the attach mutex, by three rules:
// - init: attaches now, whatever is in place (the one replaced goes once no exchange holds it);
// - recreate: re-creates a connection that an exchange found missing, bad or failing, unless an attach
//   ended since that failure: then that attach answers it, with the connection it put in place or with
//   its failure, so that threads that meet one broken connection attach once (the next exchange after a
//   failure tries again); a connection another thread put in place before the failure is used when good;
// - attachBeforeReceive: attaches when none is in place, else uses the one in place.
// abort() and the connection check act on the object in place and never wait for an attach: while a
// re-creation attaches, none is in place.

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

    // `log` takes the log lines of the attaches; `platformType` is the session's, which an attach sets.
    MLMConnection(EvEvent& log, std::atomic<long long>& platformType);
    ~MLMConnection();  // the connection in place is disconnected (once no exchange holds it)
    MLMConnection(const MLMConnection&) = delete;
    MLMConnection& operator=(const MLMConnection&) = delete;

    // The three attaches (see above). init: 0 or -1. recreate: true when `connection` then holds one to
    // use; `seen` is attachesEnded() read when the exchange failed. attachBeforeReceive: true when
    // `connection` then holds one (a cloud laptop's deferred Init leaves none).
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
    // The server host that the last attach used (or tried), into `buffer` (at most size - 1 characters
    // and a terminator; nothing is written for a null buffer or a size of 0).
    void copyServerHost(char* buffer, size_t size) const;

private:
    // One attach for the type, `made` the new object's connection (also when its attach failed; none when
    // the attach was refused before it or deferred). Memory running out is its failure, with the event.
    int attach(int platformType, const char* host, Network& made);
    int attachAs(int platformType, const char* host, Network& made);
    // attachAs's step for each platform type: a client or the central server goes to the central server's
    // host, a media agent to `host` as named or to its own (unless decoupled). Each keeps the host and
    // gives the address: false after a failure, logged.
    bool prepareAttachToCentralServerHost(int platformType, std::string& address);
    bool prepareAttachAsMediaAgent(const char* host, KXPI_Session& session, std::string& address);
    [[nodiscard]] bool setServerHost(const char* host);
    // Puts `next` in place (null: none); the one replaced goes here unless an exchange holds it.
    void install(Network next);
    void attachEnded(bool failed);

    EvEvent& m_log;
    std::atomic<long long>& m_platformType;

    mutable std::mutex m_mutex;  // the two pointers: held to read or swap them, never across a call
    Network m_inPlace;
    Network m_lastMade;  // the object itself, not its connection: holding it keeps nothing attached

    std::mutex m_attachMutex;  // attaches one at a time; the three members below are written under it
    bool m_reconnecting = false;  // set while a re-creation attaches: a cloud laptop does not defer then
    std::atomic<uint64_t> m_attachesEnded{0};
    bool m_lastAttachFailed = false;

    mutable std::mutex m_serverHostMutex;
    char m_serverHost[kServerHostSize] = {};
};
