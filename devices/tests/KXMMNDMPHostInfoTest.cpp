// The NDMP host registry through the simulated service.

#include <cstring>
#include <string>

#include "devices/KXMMNDMPHostInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Builds the sample record for requests, expected values and canned answers. The texts are copied
// without a length check, so a name passed here must fit hostName with its terminator. Two calls
// with the same arguments have to give equal bytes, because sameHost compares the whole memory of
// the records.
MMNDMPHostInfoMsg host(const char* name, int port) {
    MMNDMPHostInfoMsg h;
    std::strcpy(h.hostName, name);
    std::strcpy(h.loginName, "admin");
    std::strcpy(h.password, "secret");
    std::strcpy(h.firmwareRevision, "fw1");
    std::strcpy(h.protocolRevision, "v4");
    h.listenPort = port;
    h.osType = 3;
    // The highest and the lowest bit are both set, so a copy that lost either end of the word
    // would fail the comparison in sameHost.
    h.capabilityFlags = 0x80000001u;
    return h;
}

// Compares whole memory, not field by field, so the bytes behind each text's terminator count too.
// That makes it a check for a complete copy, stricter than comparing the texts as strings.
bool sameHost(const MMNDMPHostInfoMsg& a, const MMNDMPHostInfoMsg& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Tests follow one pattern: register an answer, queue a failure for the next exchange if one is
// wanted, make the call, then read the recorded request from sim. A registered answer stays for
// later calls, while a queued service error is used up by one exchange.
class NDMPHosts : public KxTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so the roles assigned below are what the test body finds.
        KxTest::SetUp();
        // The central server with a media agent of its own: the free add attaches as a media agent, the
        // free delete as the central server.
        kxProfile().platformType = KXMMPlatform::CentralServer | KXMMPlatform::MediaAgent;
    }
    // The deletes and the lookup by client answer under the service's own types.
    void answerDeletes() { sim->answer<MMDeleteNdmpHostResp>(MM_DELETE_NDMP_HOST_REQ, {}, MM_DELETE_NDMP_HOST_RESP); }
    void answerLookups(const MMNDMPHostInfoMsg& h) {
        // The record is captured by value because the lambda runs during later calls, when the
        // argument may be gone. Both lookups share it, so they return the same record and differ
        // only in request and reply type.
        auto fill = [h](MMGetNDMPHostResp& r, kxsim::SimDecoder&) { r.host = h; };
        sim->answer<MMGetNDMPHostResp>(MM_GET_NDMP_HOST_REQ, fill, MM_GET_NDMP_HOST_RESP);
        sim->answer<MMGetNDMPHostResp>(MM_GET_NDMP_HOST_BY_CLIENT_REQ, fill, MM_GET_NDMP_HOST_BY_CLIENT_RESP);
    }
    // A list reply whose array carries `carried` hosts and whose count of hosts says `claimed`.
    void answerList(size_t carried, int32_t claimed) {
        // The two counts are passed separately so that a test can let them disagree. The claimed
        // one is signed, which allows a negative claim.
        sim->answer<MMGetNDMPListResp>(
            MM_GET_NDMP_LIST_REQ, [carried, claimed](MMGetNDMPListResp& r, kxsim::SimDecoder& d) {
                MMNDMPHostInfoMsg* items = d.array(&r.hosts.items, carried);
                for (size_t i = 0; i < carried; ++i) {
                    // Host i is called "h" plus i and listens on port 100 + i, so three carried
                    // hosts are h0 on 100, h1 on 101 and h2 on 102. The list tests rebuild the
                    // same values to compare, so both places must change together.
                    items[i] = host(("h" + std::to_string(i)).c_str(), 100 + static_cast<int>(i));
                }
                r.hosts.count = static_cast<uint32_t>(carried);
                r.numHosts = claimed;
            });
    }
};

TEST_F(NDMPHosts, AddSendsTheRecordWholeAndReportsTheServiceCode) {
    const MMNDMPHostInfoMsg h = host("filer1", 10000);
    // The call gets its own copy, so h remains the reference for the comparison whatever happens
    // to the argument.
    MMNDMPHostInfoMsg sent = h;
    KXMMNDMPHostInfo api(KXMMPlatform::Client);
    // A start value that differs from success and from the service codes used here, so the 0
    // checked later proves that the call wrote it.
    int code = -5;
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMNDMPHostInfo::addNDMPHost>, api, sim.get());
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMNDMPHostInfo::addNDMPHost>(api, sent, &code); }), 0);
    EXPECT_EQ(code, 0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_ADD_NDMP_HOST_REQ);
    // Asserted rather than expected: the bytes are read as this struct next, which needs the full
    // size.
    ASSERT_EQ(r.bytes.size(), sizeof(MMAddNdmpHostReq));
    const auto q = r.as<MMAddNdmpHostReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.hdr.sequenceNumber, 0);
    EXPECT_TRUE(sameHost(q.host, h));

    // The service's code reaches the caller twice, through the out parameter and through lastError
    // with its text, while the return value is only -1.
    sim->replyServiceError(264, "host exists");
    EXPECT_EQ(kxclaims::op<&KXMMNDMPHostInfo::addNDMPHost>(api, sent, &code), -1);
    EXPECT_EQ(code, 264);
    std::string text;
    EXPECT_EQ(lastError(api, &text), 264);
    EXPECT_EQ(text, "host exists");

    // Without a place for the code the exchange still decides the result.
    sim->replyServiceError(9, "refused");
    EXPECT_EQ(kxclaims::op<&KXMMNDMPHostInfo::addNDMPHost>(api, sent, nullptr), -1);
    // The queued refusal was used up by the call before, so the same arguments now succeed.
    EXPECT_EQ(kxclaims::op<&KXMMNDMPHostInfo::addNDMPHost>(api, sent, nullptr), 0);
    // Four requests so far: the first success, the 264, the refusal and the repeat.
    EXPECT_EQ(sim->count(MM_ADD_NDMP_HOST_REQ), 4u);

    // No answer: the code is not touched.
    code = -5;
    // The transport's own number 129 is not what the caller sees; lastError gives MM_ERR_SEND.
    sim->failSend(129);
    EXPECT_EQ(kxclaims::op<&KXMMNDMPHostInfo::addNDMPHost>(api, sent, &code), -1);
    EXPECT_EQ(code, -5);
    EXPECT_EQ(lastError(api), MM_ERR_SEND);
}

TEST_F(NDMPHosts, FreeAddCountsAKnownHostAsSuccess) {
    // The member function returns -1 for code 264, but the free function turns that one code into
    // 0. The neighbouring 265 shows that other service errors still fail.
    struct Case {
        const char* what;
        kxcall::Callable<void(kxsim::SimService&)> reply;
        long expected;
    } cases[] = {
        {"added", [](kxsim::SimService&) {}, 0},
        {"already known", [](kxsim::SimService& s) { s.replyServiceError(264, "exists"); }, 0},
        {"refused", [](kxsim::SimService& s) { s.replyServiceError(265, "no licence"); }, -1},
        {"unreachable", [](kxsim::SimService& s) { s.refuseAttach(10); }, -1},
    };
    MMNDMPHostInfoMsg h = host("filer2", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what earlier rows recorded, so the count of one add request below belongs to this
        // row alone.
        sim->clearRecords();
        c.reply(*sim);
        EXPECT_EQ(mmndmpAddNDMPHost(h), c.expected);
        // With the attach refused there is no add request to inspect, so that row checks the
        // result only.
        if (std::string(c.what) != "unreachable") {
            ASSERT_EQ(sim->count(MM_ADD_NDMP_HOST_REQ), 1u);
            EXPECT_TRUE(sameHost(sim->last().as<MMAddNdmpHostReq>().host, h));
        }
    }
}

TEST_F(NDMPHosts, FreeDeleteNeedsAClientAndAName) {
    char name[] = "filer3";
    // A missing client id or name counts as nothing to do and gives 0, not an error. The empty
    // request and attach records show that the function returns before it contacts the service.
    EXPECT_EQ(mmndmpDeleteNDMPHost(0, name, OSType{2}), 0);
    EXPECT_EQ(mmndmpDeleteNDMPHost(7, nullptr, OSType{2}), 0);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_TRUE(sim->attaches().empty());

    answerDeletes();
    // The client id travels as its low 32 bits.
    EXPECT_EQ(mmndmpDeleteNDMPHost(0x100000007UL, name, OSType{2}), 0);
    ASSERT_EQ(sim->count(MM_DELETE_NDMP_HOST_REQ), 1u);
    const auto q = sim->last().as<MMDeleteNdmpHostReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.clientId, 7);
    EXPECT_STREQ(q.hostName, "filer3");
    EXPECT_EQ(q.osType, 2);

    // A refusal by the service does reach the caller as -1, unlike the missing arguments above.
    sim->replyServiceError(11, "in use");
    EXPECT_EQ(mmndmpDeleteNDMPHost(7, name, OSType{2}), -1);
}

TEST_F(NDMPHosts, DeletesSendClientNameAndSystemType) {
    answerDeletes();
    KXMMNDMPHostInfo api(KXMMPlatform::CentralServer);  // deletes are made there too
    // Longer than the request's name field: of the 1500 characters 1023 arrive, followed by the
    // terminator.
    const std::string longName(1500, 'n');
    // The overloads share one request and fill in what they are not given: an empty name, system
    // type 0, and client -1 when deleting by name. A null name is sent as an empty one and does
    // not stop the call.
    struct Case {
        const char* what;
        kxcall::Callable<int()> call;
        int clientId;
        std::string name;
        int osType;
    } cases[] = {
        {"all three", [&] { return api.deleteNDMPHost(4, "filer", OSType{6}); }, 4, "filer", 6},
        {"null name", [&] { return api.deleteNDMPHost(4, nullptr, OSType{6}); }, 4, "", 6},
        {"by client", [&] { return api.deleteNDMPHost(8); }, 8, "", 0},
        {"by name", [&] { return api.deleteNDMPHost("filer"); }, -1, "filer", 0},
        {"long name", [&] { return api.deleteNDMPHost(longName.c_str()); }, -1, longName.substr(0, 1023), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        const auto q = sim->last().as<MMDeleteNdmpHostReq>();
        EXPECT_EQ(sim->last().type, MM_DELETE_NDMP_HOST_REQ);
        EXPECT_EQ(q.clientId, c.clientId);
        EXPECT_EQ(std::string(q.hostName), c.name);
        EXPECT_EQ(q.osType, c.osType);
    }
    sim->replyServiceError(12, "unknown host");
    EXPECT_EQ(api.deleteNDMPHost(1), -1);
    EXPECT_EQ(lastError(api), 12);
}

TEST_F(NDMPHosts, SettersSendHostAndValue) {
    KXMMNDMPHostInfo api(KXMMPlatform::CentralServer);  // no setter takes the short cut
    // These setters share one request layout and differ in the request type and in what the value
    // means. Each call takes the host as a parameter so that the same row can run with a name and
    // with null.
    struct ValueCase {
        const char* what;
        kxcall::Callable<int(const char*)> call;
        unsigned long type;
        // Signed, as the request's value is compared here. The capability flags 0x80000002 are
        // therefore expected as the negative int with the same bits.
        int value;
    } values[] = {
        {"auth scheme", [&](const char* h) { return api.setAuthScheme(h, 5); }, MM_SET_AUTH_SCHEME_REQ, 5},
        {"listen port", [&](const char* h) { return api.setListenPort(h, 10000); }, MM_SET_LISTEN_PORT_REQ, 10000},
        {"os type", [&](const char* h) { return api.setOSType(h, 3); }, MM_SET_OS_TYPE_REQ, 3},
        {"protocol type", [&](const char* h) { return api.setProtocolType(h, 4); }, MM_SET_PROTOCOL_TYPE_REQ, 4},
        {"capabilities", [&](const char* h) { return api.setCapabilityFlags(h, 0x80000002u); },
         MM_SET_CAPABILITY_FLAGS_REQ, static_cast<int>(0x80000002u)},
    };
    for (const ValueCase& c : values) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call("filer"), 0);
        EXPECT_EQ(sim->last().type, c.type);
        ASSERT_EQ(sim->last().bytes.size(), sizeof(MMNdmpHostValueReq));
        auto q = sim->last().as<MMNdmpHostValueReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_STREQ(q.hostName, "filer");
        EXPECT_EQ(q.value, c.value);
        // Without a host, neither a name nor the value travels.
        EXPECT_EQ(c.call(nullptr), 0);
        // The null host was not refused: a second request went out and succeeded. For the listen
        // port row its value is 0 where the first request had 10000.
        q = sim->last().as<MMNdmpHostValueReq>();
        EXPECT_STREQ(q.hostName, "");
        EXPECT_EQ(q.value, 0);
    }

    struct RevisionCase {
        const char* what;
        kxcall::Callable<int(const char*, const char*)> call;
        unsigned long type;
    } revisions[] = {
        {"firmware", [&](const char* h, const char* r) { return api.setFirmwareRevision(h, r); },
         MM_SET_FIRMWARE_REV_REQ},
        {"protocol", [&](const char* h, const char* r) { return api.setProtocolRev(h, r); }, MM_SET_PROTOCOL_REV_REQ},
    };
    // Of these 40 characters the revision field takes 31 and the terminator.
    const std::string longRevision(40, 'r');
    for (const RevisionCase& c : revisions) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call("filer", longRevision.c_str()), 0);
        EXPECT_EQ(sim->last().type, c.type);
        auto q = sim->last().as<MMNdmpHostRevisionReq>();
        EXPECT_STREQ(q.hostName, "filer");
        EXPECT_EQ(std::string(q.revision), longRevision.substr(0, 31));
        // A null revision clears only the revision; the host name still travels, unlike the null
        // host in the value setters.
        EXPECT_EQ(c.call("filer", nullptr), 0);
        q = sim->last().as<MMNdmpHostRevisionReq>();
        EXPECT_STREQ(q.hostName, "filer");
        EXPECT_STREQ(q.revision, "");
    }

    EXPECT_EQ(api.setLoginAndPasswd("filer", "root", "pw"), 0);
    EXPECT_EQ(sim->last().type, MM_SET_LOGIN_PASSWD_REQ);
    auto l = sim->last().as<MMSetLoginPasswdReq>();
    EXPECT_STREQ(l.hostName, "filer");
    EXPECT_STREQ(l.login, "root");
    EXPECT_STREQ(l.password, "pw");
    // Null login and password are sent as empty texts, so the call does not leave the old values
    // out of the request.
    EXPECT_EQ(api.setLoginAndPasswd("filer", nullptr, nullptr), 0);
    l = sim->last().as<MMSetLoginPasswdReq>();
    EXPECT_STREQ(l.login, "");
    EXPECT_STREQ(l.password, "");

    sim->replyServiceError(30, "no such host");
    EXPECT_EQ(api.setListenPort("filer", 1), -1);
    EXPECT_EQ(lastError(api), 30);
}

TEST_F(NDMPHosts, LookupsOverwriteTheRecordWithTheAnswer) {
    const MMNDMPHostInfoMsg answer = host("filer4", 4000);
    answerLookups(answer);
    KXMMNDMPHostInfo api(KXMMPlatform::MediaAgent);
    // Both lookups must treat the caller's record alike in three outcomes: success, service error
    // and no answer.
    struct Case {
        const char* what;
        kxcall::Callable<int(MMNDMPHostInfoMsg&)> call;
        unsigned long type;
    } cases[] = {
        {"by name", [&](MMNDMPHostInfoMsg& h) { return api.getNDMPHostInfo("filer4", h); }, MM_GET_NDMP_HOST_REQ},
        {"by client", [&](MMNDMPHostInfoMsg& h) { return api.getNDMPHostInfoByClientIdAndOSType(12, 3, h); },
         MM_GET_NDMP_HOST_BY_CLIENT_REQ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with different contents, so equality with the answer proves that the whole record
        // was replaced.
        MMNDMPHostInfoMsg got = host("old", 1);
        EXPECT_EQ(c.call(got), 0);
        EXPECT_TRUE(sameHost(got, answer));
        EXPECT_EQ(sim->last().type, c.type);

        // A service error still hands over what the service sent.
        got = host("old", 1);
        // The error changes the result and lastError, but the reply body still comes from the
        // registered answer.
        sim->replyServiceError(21, "not found");
        EXPECT_EQ(c.call(got), -1);
        EXPECT_TRUE(sameHost(got, answer));
        EXPECT_EQ(lastError(api), 21);

        // No answer: the record stays.
        got = host("old", 1);
        sim->timeoutReceive();
        EXPECT_EQ(c.call(got), -1);
        EXPECT_TRUE(sameHost(got, host("old", 1)));
        EXPECT_EQ(lastError(api), MM_ERR_TIMEOUT);
    }
    // Picked by type, since the last request overall is the lookup by client.
    const auto byName = sim->lastOf(MM_GET_NDMP_HOST_REQ)->as<MMGetNDMPHostReq>();
    EXPECT_STREQ(byName.hostName, "filer4");
    const auto byClient = sim->lastOf(MM_GET_NDMP_HOST_BY_CLIENT_REQ)->as<MMGetNDMPHostByClientIdAndOSTypeReq>();
    EXPECT_EQ(byClient.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(byClient.clientId, 12);
    EXPECT_EQ(byClient.osType, 3);
}

TEST_F(NDMPHosts, OnTheCentralServerLookupsFailAndTheListIsEmpty) {
    KXMMNDMPHostInfo api(KXMMPlatform::CentralServer);
    const MMNDMPHostInfoMsg before = host("mine", 2);
    // Kept beside an untouched copy to show that the failing lookups write nothing into it.
    MMNDMPHostInfoMsg h = before;
    EXPECT_EQ(api.getNDMPHostInfo("filer", h), -1);
    EXPECT_EQ(api.getNDMPHostInfoByClientIdAndOSType(1, 2, h), -1);
    EXPECT_TRUE(sameHost(h, before));
    // Points at a known record, so the later comparison shows that an empty list does not assign
    // the pointer, not even to null.
    MMNDMPHostInfoMsg* list = &h;
    // The result is 0 here, while the lookups give -1 on the same object. None of the three calls
    // sends a request.
    EXPECT_EQ(api.getNDMPHostList(list), 0);
    EXPECT_EQ(list, &h);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(NDMPHosts, ListCopiesTheCountedHostsNoMoreThanCarried) {
    // The result is the smaller of the two counts, and a negative claim counts as 0. Three carried
    // with two claimed gives 2, two carried with five claimed also gives 2, and two carried with
    // -4 claimed gives 0.
    struct Case {
        const char* what;
        size_t carried;
        int32_t claimed;
        int expected;
    } cases[] = {
        {"three", 3, 3, 3}, {"fewer claimed", 3, 2, 2}, {"more claimed than carried", 2, 5, 2},
        {"none", 0, 0, 0},  {"negative", 2, -4, 0},
    };
    KXMMNDMPHostInfo api(KXMMPlatform::Client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerList(c.carried, c.claimed);
        // Only its address matters: it tells whether the call replaced the caller's pointer.
        MMNDMPHostInfoMsg marker;
        MMNDMPHostInfoMsg* list = &marker;
        EXPECT_EQ(api.getNDMPHostList(list), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(list, &marker) << "the caller's pointer is left alone";
            // The pointer still refers to the local marker, which must not reach deleteList.
            continue;
        }
        // Asserted so that a failure ends the test before the marker could be indexed as an array
        // or released.
        ASSERT_NE(list, &marker);
        for (int i = 0; i < c.expected; ++i) {
            EXPECT_TRUE(sameHost(list[i], host(("h" + std::to_string(i)).c_str(), 100 + i)));
        }
        // A non-empty list belongs to the caller, who gives it back through deleteList.
        api.deleteList(list);
    }
    EXPECT_EQ(sim->last().type, MM_GET_NDMP_LIST_REQ);
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMGetNDMPListReq));
    // Releasing null is allowed, so a caller may pass a pointer that was never filled.
    api.deleteList(nullptr);
}

TEST_F(NDMPHosts, ListKeepsItsCountAfterAServiceErrorAndFailsWithoutAnswer) {
    answerList(2, 2);
    KXMMNDMPHostInfo api(KXMMPlatform::Client);
    MMNDMPHostInfoMsg* list = nullptr;
    // Unlike the other calls, the list does not turn a service error into -1. It returns the 2
    // hosts it copied, and only lastError shows the 40.
    sim->replyServiceError(40, "partial");
    EXPECT_EQ(api.getNDMPHostList(list), 2);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list[1].hostName, "h1");
    EXPECT_EQ(lastError(api), 40);
    api.deleteList(list);

    // The array was just released, so the pointer is reset before it serves as the unchanged value
    // for the failing call.
    list = nullptr;
    sim->failReceive(129);
    EXPECT_EQ(api.getNDMPHostList(list), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(lastError(api), MM_ERR_RECEIVE);
}

}  // namespace
