#pragma once
// The simulated storage-management service. Constructed, it registers itself as "VazerUvadavi" with
// the stand-in transport; destroyed, it unregisters. Tests script it per message type:
//
//   sim.answer<MMGetTimeoutsResp>(0x20000061, [](MMGetTimeoutsResp& r, SimDecoder& d) { ... });
//   sim.inspect<MMGetTimeoutsReq>(0x20000061, [](const MMGetTimeoutsReq& q, SimRequest& r) { ... });
//
// Every request and one-way message is recorded in order (record bytes as sent, lock state, texts an
// inspector captured while the sender's pointers were still valid). A receive answers the latest
// request not yet answered on its own connection: by its scripted answer, or with an empty record of the
// request type + 1 and a good response header. Faults are one-shot calls, taken by whichever call comes
// first. Received records are tracked until released.
//
// It serves any number of threads, each with a session of its own, and threads sharing one session under
// its lock: every call, the endpoint's and the test's, holds the service's own mutex, and so do the
// scripted functions it runs (an answer's fill, an inspector, an XML reply, a tweak), which may call the
// service again but must not wait for another thread. Change a reply that answer() returns, and read what
// happened (requests(), outstanding(), ...), while no other thread calls the service.

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
        m_inspectors[requestType] = [this, inspector, requestType](const char* record, unsigned long size,
                                                                   SimRequest& r) {
            if (size != sizeof(Req)) {
                problem("request 0x" + hex(requestType) + " of " + std::to_string(size) + " bytes, expected " +
                        std::to_string(sizeof(Req)));
                return;
            }
            inspector(*reinterpret_cast<const Req*>(record), r);
        };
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
    const std::vector<SimRequest>& requests() const { return m_requests; }
    size_t count(unsigned long type) const;
    const SimRequest& last() const { return m_requests.back(); }
    const SimRequest* lastOf(unsigned long type) const;
    const std::vector<SimAttach>& attaches() const { return m_attaches; }
    const std::vector<int>& receiveTimeouts() const { return m_receiveTimeouts; }
    int receives() const { return static_cast<int>(m_receiveTimeouts.size()); }
    int disconnects() const { return m_disconnects; }
    int aborts() const { return m_aborts; }
    // Received records not yet released, and releases of records that were never received (or were
    // released already).
    int outstanding() const { return static_cast<int>(m_received.size()); }
    int releases() const { return m_releases; }
    // Scripting mistakes seen (wrong record sizes); empty in a sound test.
    const std::vector<std::string>& problems() const { return m_problems; }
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
    void problem(const std::string& text);
    bool takeFault(int& counter);
    bool sendFails(KxTransportError& err);
    void record(SimRequest&& request);
    int receiveFaults(SimRequest::Kind kind, long connection, int timeout, bool& timedOut, KxTransportError& err);
    int pendingRequest(SimRequest::Kind kind, long connection);
    int latestAnsweredOn(SimRequest::Kind kind, long connection) const;

    std::recursive_mutex m_mutex;  // over everything below; taken again by the scripted functions it runs

    std::map<unsigned long, SimReply> m_answers;
    std::map<unsigned long, std::function<void(const char*, unsigned long, SimRequest&)>> m_inspectors;
    std::map<unsigned long, std::function<CNMessageBase*(const CNMessageBase&)>> m_xmlAnswers;
    std::vector<std::function<void(SimReply&)>> m_tweaks;

    std::vector<SimRequest> m_requests;
    // By request: the connection whose receive answers it, 0 once answered, and kAnyConnection once a
    // receive of its answer failed (the session receives again on the connection it re-creates).
    std::vector<long> m_answerOn;
    static constexpr long kAnyConnection = -1;
    std::vector<SimAttach> m_attaches;
    std::vector<int> m_receiveTimeouts;
    std::map<const char*, std::unique_ptr<SimDecoder>> m_received;
    std::vector<std::unique_ptr<SimDecoder>> m_lost;
    std::vector<std::string> m_problems;

    long m_nextConnection = 1;
    long m_brokenBelow = 0;  // connections up to this id report not good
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
