#pragma once
// The simulated storage-management service. Constructed, it registers itself as "VazerUvadavi" with
// the stand-in transport; destroyed, it unregisters. Tests script it per message type:
//
//   sim.answer<MMGetTimeoutsResp>(0x20000061, [](MMGetTimeoutsResp& r, SimDecoder& d) { ... });
//   sim.inspect<MMGetTimeoutsReq>(0x20000061, [](const MMGetTimeoutsReq& q, SimRequest& r) { ... });
//
// A receive answers the latest request not yet answered on its own connection: by its scripted answer, or
// with an empty record of the request type + 1 and a good response header. A request whose receive failed
// waits for its session to re-create the connection: the session lets the failed connection go, attaches
// anew and receives again, all on the thread whose receive failed, and the next connection that thread
// attaches (or, where another thread of the session attached it, the next receive of that thread) takes the
// request over. It is never answered on a connection of another thread's making; a new request sent by that
// thread first gives it up. Faults are one-shot calls, taken by whichever call comes first. Received
// records are tracked until released.
//
// What it keeps of what happened, since the last clearRecords(): every request and one-way message in
// order (record bytes as sent, lock state, texts an inspector captured while the sender's pointers were
// still valid), every attach and every receive's time-out, each numbered from 0. Of each it keeps the last
// kKeptByDefault (keepLast() sets the bound, kKeepEverything none), so that a soak of hours runs in the
// memory of a few seconds: size() still counts them all and [i] reads one that is kept (an older one is
// refused with std::out_of_range, naming the bound). Counts and the last request of each type are kept
// whole, and so are the requests not yet answered, up to the same bound on each connection (beyond it the
// connection's oldest is forgotten, as one-way messages that no receive takes would otherwise stay for
// ever) and until the connection is disconnected. clearRecords() forgets what a test reads, not what the
// service still owes: a request sent before it is answered after it.
//
// It serves any number of threads, each with a session of its own, and threads sharing one session under
// its lock: every call, the endpoint's and the test's, holds the service's own mutex (but the connection
// test, one atomic read, as cheap as a real transport's), and so do the scripted functions it runs (an
// answer's fill, an inspector, an XML reply, a tweak). These may call the service again but must not wait
// for another thread: a function that scripts its own message anew finishes as it was, and the new script
// serves the next request; a tweak queued while a reply is built (by a tweak or a fill) changes the reply
// after it; clearRecords() leaves the request being answered whole. Change a reply that answer() returns,
// and read what happened (requests(), outstanding(), ...), while no other thread calls the service;
// clearRecords() and the scripting calls are safe at any time.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/CNMessageBase.h"
#include "platform/KxServiceEndpoint.h"
#include "session/MMHeaders.h"
#include "session/MMMessageTypes.h"
#include "sim/SimDecoder.h"

namespace kxsim {

struct SimRequest {
    enum Kind { Xdr, Xml } kind = Xdr;
    unsigned long type = 0;              // XDR message type, or the XML message's tag
    std::vector<char> bytes;             // the XDR record as sent (pointers in it are not to be followed)
    std::shared_ptr<CNMessageBase> xml;  // a copy of the XML message as sent
    bool lockHeld = false;               // an MDLock was held (by any thread) while it was sent
    long connection = 0;
    std::map<std::string, std::string> texts;  // what an inspector captured

    template <class T>
    T as() const {
        T t;
        std::memset(static_cast<void*>(&t), 0, sizeof(T));
        std::memcpy(static_cast<void*>(&t), bytes.data(), bytes.size() < sizeof(T) ? bytes.size() : sizeof(T));
        return t;
    }
    MMSRequestHdr header() const { return as<MMSRequestHdr>(); }
};

// The last entries of one record of the service, in order, numbered from 0 at the last clearRecords():
// size() counts every entry, [i] reads a kept one (an older one is refused with std::out_of_range), and
// iteration goes over the kept ones. Kept in a ring that a new entry overwrites at its oldest once full,
// so that a long run reuses the same memory.
template <class T>
class SimKept {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const SimKept* kept, size_t i) : m_kept(kept), m_i(i) {}
        reference operator*() const { return (*m_kept)[m_i]; }
        pointer operator->() const { return &(*m_kept)[m_i]; }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_i;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

    private:
        const SimKept* m_kept = nullptr;
        size_t m_i = 0;
    };
    using value_type = T;
    using iterator = const_iterator;

    size_t size() const { return m_dropped + m_ring.size(); }
    bool empty() const { return size() == 0; }
    size_t dropped() const { return m_dropped; }  // the oldest entries, no longer kept
    const T& operator[](size_t i) const {
        if (i < m_dropped || i >= size()) {
            throw std::out_of_range("entry " + std::to_string(i) + " of " + std::to_string(size()) +
                                    " is not kept: the simulated service keeps the last " +
                                    std::to_string(m_ring.size()) + " (SimService::keepLast)");
        }
        return m_ring[(m_oldest + (i - m_dropped)) % m_ring.size()];
    }
    const T& front() const { return (*this)[m_dropped]; }
    const T& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, m_dropped); }
    const_iterator end() const { return const_iterator(this, size()); }
    // Equal to a list of every entry: none dropped, and the kept ones equal in order.
    bool operator==(const std::vector<T>& all) const {
        return m_dropped == 0 && m_ring.size() == all.size() && std::equal(begin(), end(), all.begin());
    }

    // Adds an entry, dropping the oldest beyond `bound`; `dropping(entry, number)` may take each first.
    template <class Dropping = std::nullptr_t>
    void add(T entry, size_t bound, Dropping dropping = nullptr) {
        if (m_ring.size() > bound || (m_oldest != 0 && m_ring.size() < bound)) {
            // The bound changed: the ring in order again, its oldest beyond the bound dropped.
            std::rotate(m_ring.begin(), m_ring.begin() + static_cast<std::ptrdiff_t>(m_oldest), m_ring.end());
            m_oldest = 0;
            while (m_ring.size() > bound) {
                drop(m_ring.front(), dropping);
                m_ring.erase(m_ring.begin());
            }
        }
        if (m_ring.size() < bound) {
            m_ring.push_back(std::move(entry));
            return;
        }
        if (bound == 0) {
            return drop(entry, dropping);
        }
        drop(m_ring[m_oldest], dropping);
        m_ring[m_oldest] = std::move(entry);
        m_oldest = (m_oldest + 1) % m_ring.size();
    }
    void clear() {
        m_ring.clear();
        m_oldest = 0;
        m_dropped = 0;
    }

private:
    template <class Dropping>
    void drop(T& entry, Dropping& dropping) {
        if constexpr (!std::is_null_pointer_v<Dropping>) {
            dropping(std::move(entry), m_dropped);
        }
        ++m_dropped;
    }
    std::vector<T> m_ring;  // its oldest at m_oldest once full
    size_t m_oldest = 0;
    size_t m_dropped = 0;
};

struct SimReply {
    unsigned long type = 0;  // 0: the request type + 1
    unsigned long subsystem = MM_SUBSYSTEM_ID;
    std::function<void(char* record, unsigned long size, SimDecoder& decoder)> fill;
    bool header = true;  // write a response header into the record
    size_t headerOffset = 0;
    uint32_t magic = MMS2MAGIC;
    std::string version = "1.0";
    int errorCode = 0;
    std::optional<std::string> errorText;  // heap text of the header, allocated as decoded
};

struct SimAttach {
    std::string address;
    std::string service;
    std::string client;
    bool refused = false;
};

class SimService : public KxServiceEndpoint {
public:
    SimService();
    ~SimService() override;
    SimService(const SimService&) = delete;
    SimService& operator=(const SimService&) = delete;

    // ---- scripting ----
    // Answers every request of this type with a record of type Resp (the message `responseType`, whose
    // record Resp must be, or when that is 0 the request type + 1), filled by `fill` after a good response
    // header is written.
    template <class Resp>
    SimReply& answer(unsigned long requestType, std::function<void(Resp&, SimDecoder&)> fill = {},
                     MMMessage<Resp> responseType = MMMessage<Resp>{0}) {
        const std::lock_guard guard(m_mutex);
        SimReply& r = m_answers[requestType];
        r = SimReply();
        r.type = responseType;
        r.fill = [this, fill, requestType](char* record, unsigned long size, SimDecoder& d) {
            if (size != sizeof(Resp)) {
                problem("answer to 0x" + hex(requestType) + ": response buffer of " + std::to_string(size) +
                        " bytes, expected " + std::to_string(sizeof(Resp)));
                return;
            }
            if (fill) {
                fill(*reinterpret_cast<Resp*>(record), d);
            }
        };
        return r;
    }
    // Answers with a scripted reply given whole.
    SimReply& answerRaw(unsigned long requestType, SimReply reply);
    // Sees every request of this message as sent (its texts still valid), as the message's record, and may
    // capture into the record.
    template <class Req>
    void inspect(MMMessage<Req> requestType, std::function<void(const Req&, SimRequest&)> inspector) {
        const std::lock_guard guard(m_mutex);
        m_inspectors[requestType] = std::make_shared<const Inspector>(
            [this, inspector, requestType](const char* record, unsigned long size, SimRequest& r) {
                if (size != sizeof(Req)) {
                    problem("request 0x" + hex(requestType) + " of " + std::to_string(size) + " bytes, expected " +
                            std::to_string(sizeof(Req)));
                    return;
                }
                inspector(*reinterpret_cast<const Req*>(record), r);
            });
    }
    // Answers XML requests with this tag: `reply` returns a new message (owned by the receiver) or null
    // for no answer (the receive then times out); an empty `reply` answers no more.
    void answerXml(unsigned long requestTag, std::function<CNMessageBase*(const CNMessageBase& request)> reply);

    // ---- one-shot faults ----
    void refuseAttach(int times = 1);
    void breakConnection();  // the present connections report not good
    void failSend(unsigned long transportCode, int times = 1);
    void failReceive(unsigned long transportCode, int times = 1);
    void timeoutReceive(int times = 1);
    // Changes the next reply delivered.
    void tweakNextReply(std::function<void(SimReply&)> tweak);
    void replyFromSubsystem(unsigned long subsystem);
    void replyWithType(unsigned long type);
    void replyFailedRequest();
    void replyBadMagic();
    void replyBadVersion(const std::string& version = "2.0");
    void replyServiceError(int code, const char* text);

    // ---- what happened ----
    // How many of each record (requests, attaches, receive time-outs) are kept, and of the requests not
    // yet answered on each connection: the last `entries`. Takes effect with the next entry.
    static constexpr size_t kKeptByDefault = 4096;
    static constexpr size_t kKeepEverything = SIZE_MAX;
    void keepLast(size_t entries);
    const SimKept<SimRequest>& requests() const { return m_requests; }
    size_t count(unsigned long type) const;
    const SimRequest& last() const { return m_requests.back(); }
    const SimRequest* lastOf(unsigned long type) const;  // valid until the next request
    const SimKept<SimAttach>& attaches() const { return m_attaches; }
    const SimKept<int>& receiveTimeouts() const { return m_receiveTimeouts; }
    int receives() const { return static_cast<int>(m_receiveTimeouts.size()); }
    int disconnects() const { return m_disconnects; }
    int aborts() const { return m_aborts; }
    // Received records not yet released, and releases of records that were never received (or were
    // released already).
    int outstanding() const { return static_cast<int>(m_received.size()); }
    int releases() const { return m_releases; }
    // Scripting mistakes seen (wrong record sizes); empty in a sound test.
    const std::vector<std::string>& problems() const { return m_problems; }
    // Forgets the records above (counts, last requests of each type, attaches, time-outs); keeps the
    // requests not yet answered, the received records not yet released and the problems.
    void clearRecords();
    void clearProblems();

    // ---- endpoint ----
    long attach(const std::string& address, const std::string& service, const std::string& client,
                KxTransportError& err) override;
    bool connectionGood(long connection) override;
    int sendXdr(long connection, unsigned long type, const char* record, unsigned long size,
                KxTransportError& err) override;
    int receiveXdr(long connection, unsigned long* type, char* record, unsigned long size,
                   kxsHostProtocolHeader* header, int timeout, bool& timedOut, KxTransportError& err) override;
    int sendXml(long connection, const CNMessageBase& message, KxTransportError& err) override;
    int receiveXml(long connection, unsigned long* type, CNMessageBase*& reply, int timeout, bool& timedOut,
                   KxTransportError& err) override;
    void freeReceived(unsigned long type, char* record, unsigned long size) override;
    void disconnect(long connection) override;
    void abort(long connection) override;

    static std::string hex(unsigned long v);

private:
    using Inspector = std::function<void(const char*, unsigned long, SimRequest&)>;
    using XmlAnswer = std::function<CNMessageBase*(const CNMessageBase&)>;
    // What answering a request not yet answered takes of it (its record is kept with the others until it
    // is dropped or cleared).
    struct Owed {
        SimRequest::Kind kind = SimRequest::Xdr;
        unsigned long type = 0;
        std::shared_ptr<CNMessageBase> xml;
    };
    // A request whose receive failed (on `failedOn`, by thread `failedBy`), waiting for its session's
    // re-created connection.
    struct Waiting {
        Owed request;
        long failedOn = 0;
        std::thread::id failedBy;
    };
    struct OfType {
        size_t count = 0;
        size_t last = 0;                      // the number of its last request in requests()
        std::unique_ptr<SimRequest> dropped;  // that request, once requests() no longer keeps it
    };

    void problem(const std::string& text);
    bool takeFault(int& counter);
    bool sendFails(KxTransportError& err);
    void record(SimRequest&& request);
    int receiveFaults(SimRequest::Kind kind, long connection, int timeout, bool& timedOut, KxTransportError& err);
    // The request a receive of this kind on `connection` answers, taken out of those not answered; null
    // when there is none.
    std::optional<Owed> takeUnanswered(SimRequest::Kind kind, long connection);
    // The latest request of this kind waiting for this thread's re-created connection; end() when none.
    std::deque<Waiting>::iterator latestWaiting(SimRequest::Kind kind);
    void letGo(long connection);

    std::recursive_mutex m_mutex;  // over everything below; taken again by the scripted functions it runs

    std::map<unsigned long, SimReply> m_answers;
    // Held by pointer, so that one that scripts its own message anew finishes before it is destroyed.
    std::map<unsigned long, std::shared_ptr<const Inspector>> m_inspectors;
    std::map<unsigned long, std::shared_ptr<const XmlAnswer>> m_xmlAnswers;
    std::vector<std::function<void(SimReply&)>> m_tweaks;

    size_t m_keep = kKeptByDefault;
    SimKept<SimRequest> m_requests;
    std::map<unsigned long, OfType> m_ofType;
    // By connection, its requests not yet answered, in the order sent (or taken over when re-created); a
    // connection's go with its disconnect.
    std::map<long, std::deque<Owed>> m_unanswered;
    std::deque<Waiting> m_waiting;
    std::map<std::thread::id, long> m_letGo;  // a connection whose request waits, let go by this thread
    SimKept<SimAttach> m_attaches;
    SimKept<int> m_receiveTimeouts;
    std::map<const char*, std::unique_ptr<SimDecoder>> m_received;
    std::vector<std::unique_ptr<SimDecoder>> m_lost;
    std::vector<std::string> m_problems;

    long m_nextConnection = 1;
    std::atomic<long> m_brokenBelow{0};  // connections up to this id report not good; read without the mutex
    int m_refuseAttach = 0;
    int m_failSend = 0;
    unsigned long m_failSendCode = 0;
    int m_failReceive = 0;
    unsigned long m_failReceiveCode = 0;
    int m_timeouts = 0;
    int m_disconnects = 0;
    int m_aborts = 0;
    int m_releases = 0;
};

// The allocation-failure hook (sim/AllocationFailure.cpp), defined by the object library
// kxmmsim_allocation_failure, which each program that uses it links in its own right.
// Makes the next array allocation with new (std::nothrow) fail (the nth one when n > 1).
void failArrayAllocation(int nth = 1);
// Makes the next throwing allocation (new, array new) throw std::bad_alloc (the nth one when n > 1).
void failThrowingAllocation(int nth = 1);
// A failure is armed and has not been met yet.
bool allocationFailurePending();
// Cancels a pending failure.
void clearAllocationFailure();
// While one lives, allocations on this thread are neither counted nor failed: the simulated service
// holds one around its own work, so that an armed failure meets the library's allocations only.
class UncountedAllocations {
public:
    UncountedAllocations();
    ~UncountedAllocations();
    UncountedAllocations(const UncountedAllocations&) = delete;
    UncountedAllocations& operator=(const UncountedAllocations&) = delete;
};
// An UncountedAllocations guard lives on this thread.
bool allocationsUncounted();

}  // namespace kxsim
