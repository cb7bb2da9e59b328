// The connection's life, one thread at a time: what a re-creation takes out and puts in place, which
// failures an attach answers, records given back after the connection they came on is gone, and the
// platform's exceptions on the way (from a release, a disconnect, an attach).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EvEvent.h"
#include "session/KXMMExchange.h"
#include "session/KXMMKeptReply.h"
#include "session/MLMConnection.h"
#include "session/tests/SharedService.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using kxshared::exchange;
using kxshared::SharedService;

using ConnectionLifecycle = KxTest;

// A session's connection alone, on the shared service: its first attach made connection 1, which `first`
// holds as an exchange sent on it does.
struct ConnectionOnOne {
    ConnectionOnOne() {
        connection.setPlatformType(KXMMPlatform::Client);
        EXPECT_TRUE(connection.recreate(first, connection.attachesEnded()));
    }
    SharedService service{{}};
    EvEvent log;
    MLMConnection connection{log};
    ConnectionHold first;
};

// Only an attach that took the connection out or put a new one in place answers an exchange's failure. An
// exchange failed on connection 1 while connection 2, put in place before its failure, was good or broken; an
// Init that ended before the exchange re-creates and put nothing in place leaves the exchange to connection 2:
// used when good, replaced by an attach of the exchange's own when broken.
TEST_F(ConnectionLifecycle, AnInitThatPutsNothingInPlaceAnswersNoFailure) {
    for (const kxshared::InitPuttingNothingInPlace& init : kxshared::kInitsPuttingNothingInPlace) {
        for (const bool inPlaceBroke : {false, true}) {
            SCOPED_TRACE(std::string(init.name) + (inPlaceBroke ? ", connection 2 broken" : ", connection 2 good"));
            kxResetProfile();
            init.machine(kxProfile());
            ConnectionOnOne on;
            SharedService& service = on.service;
            MLMConnection& connection = on.connection;
            ConnectionHold& failedOn = on.first;
            service.breakAll();
            ConnectionHold inPlace = failedOn;
            ASSERT_TRUE(connection.recreate(inPlace, connection.attachesEnded()));  // another thread's re-creation
            if (inPlaceBroke) {
                service.breakAll();
            }
            const uint64_t seen = connection.attachesEnded();  // the exchange on connection 1 fails
            EXPECT_EQ(connection.init(init.type, nullptr), init.result);
            const long asked = service.attachCalls();
            EXPECT_TRUE(connection.recreate(failedOn, seen)) << "answered by the Init";
            EXPECT_EQ(service.attachCalls() - asked, inPlaceBroke ? 1 : 0);
            EXPECT_EQ(failedOn == inPlace, !inPlaceBroke);
            EXPECT_TRUE(failedOn != nullptr && failedOn->IsConnectionGood());
        }
    }
}

// The other side of the rule: a re-creation that took the connection out answers the failures before it with
// its own failure, also when it made no object (the central server's host unknown). The next failure tries
// again.
TEST_F(ConnectionLifecycle, AReCreationThatTookTheConnectionOutAnswersThoughItMadeNone) {
    ConnectionOnOne on;
    MLMConnection& connection = on.connection;
    ConnectionHold& first = on.first;
    ConnectionHold second = first;
    const uint64_t seen = connection.attachesEnded();  // two exchanges on connection 1 fail
    kxProfile().hubrinHostName.clear();
    EXPECT_FALSE(connection.recreate(first, seen));
    kxProfile().hubrinHostName = "cs01.example";
    const long asked = on.service.attachCalls();
    EXPECT_FALSE(connection.recreate(second, seen)) << "not answered by the re-creation that took connection 1 out";
    EXPECT_EQ(on.service.attachCalls(), asked);
    EXPECT_TRUE(connection.recreate(second, connection.attachesEnded()));
    EXPECT_EQ(on.service.attachCalls(), asked + 1);
}

// A record is given back also when the session has no connection left: a failed re-creation (the central
// server's host unknown) leaves it without one. A kept reply goes back through the last object made, an
// exchange's own record through the connection it came on.
TEST_F(ConnectionLifecycle, ARecordIsGivenBackAfterAFailedReCreation) {
    SharedService service({});
    KXMMbase api(KXMMPlatform::Client);
    auto loseTheConnection = [&] {
        service.breakAll();
        kxProfile().hubrinHostName.clear();  // the re-creation cannot even make a network object
        EXPECT_EQ(exchange(api, 3, kStandard), -1);
        EXPECT_EQ(api.getMLMMsgInstance()->getSessionPtr(), nullptr);
        kxProfile().hubrinHostName = "cs01.example";
    };

    // A reply kept in the caller's record and released by the caller afterwards.
    TestResp kept;
    {
        KXMMExchange ex(api, T_REQ, T_RESP, kStandard, &kept);
        ex.req.id = 1;
        ASSERT_EQ(ex.run(), 0);
        ex.keep();
    }
    loseTheConnection();
    releaseKeptReply(api, kept, T_RESP, CentralServerReplies::NoneReceived);
    EXPECT_EQ(service.outstanding(), 0) << "the kept reply's release was lost";

    // An exchange's own release, with a failed re-creation between its receive and its end.
    {
        KXMMExchange ex(api, T_REQ, T_RESP);
        ex.req.id = 5;
        ASSERT_EQ(ex.run(), 0);
        loseTheConnection();
    }
    EXPECT_EQ(service.outstanding(), 0) << "the exchange's release was lost";
}

// A re-creation disconnects the connection it replaces before it attaches anew, also while the caller keeps
// replies that came on it: a kept reply holds no connection. It is given back once whatever happened since
// and however the caller hands it back (through a copy of its record, through another session's object),
// and any number of kept replies across as many re-creations leave one connection attached.
TEST_F(ConnectionLifecycle, AReCreationDisconnectsFirstAndAKeptReplyHoldsNoConnection) {
    SharedService service({});
    KXMMbase api(KXMMPlatform::Client);
    auto keep = [](KXMMbase& on, TestResp& record, int id) {
        KXMMExchange ex(on, T_REQ, T_RESP, kStandard, &record);
        ex.req.id = id;  // odd: answered, never refused
        EXPECT_EQ(ex.run(), 0);
        ex.keep();
    };
    auto reCreate = [&](int id) {
        service.breakAll();
        EXPECT_EQ(exchange(api, id, kStandard), 0);
    };
    TestResp kept;
    keep(api, kept, 1);
    reCreate(3);
    EXPECT_EQ(service.order(), (std::vector<std::string>{"attach 1", "disconnect 1", "attach 2"}));

    TestResp copy = kept;  // the caller hands the reply back through a copy of its record
    releaseKeptReply(api, copy, T_RESP, CentralServerReplies::NoneReceived);
    KXMMbase other(KXMMPlatform::Client);  // another session, attached to the same service
    TestResp keptOnOther;
    keep(api, keptOnOther, 5);
    ASSERT_EQ(exchange(other, 7, kStandard), 0);
    releaseKeptReply(other, keptOnOther, T_RESP, CentralServerReplies::NoneReceived);
    EXPECT_EQ(service.outstanding(), 0);
    reCreate(9);
    EXPECT_EQ(service.attachedNow(), 2) << "one connection of each session";

    constexpr int kKept = 500;
    std::vector<TestResp> many(kKept);
    for (int i = 0; i < kKept; ++i) {
        keep(api, many[i], 11 + 4 * i);
        reCreate(13 + 4 * i);
    }
    EXPECT_EQ(service.attachedNow(), 2);
    for (TestResp& reply : many) {
        releaseKeptReply(api, reply, T_RESP, CentralServerReplies::NoneReceived);
    }
    EXPECT_EQ(service.outstanding(), 0) << "every kept reply given back once";
}

TEST_F(ConnectionLifecycle, AnExceptionFromTheReleaseOrDisconnectInADestructorIsLoggedAndDropped) {
    {
        SharedService service({.throwOnRelease = true});
        KXMMbase api(KXMMPlatform::Client);
        EXPECT_EQ(exchange(api, 1, kStandard), 0);  // the exchange releases its record as it ends
        EXPECT_EQ(service.outstanding(), 0);
        const KxLogLine line = expectLoggedOnce("MLMMessageInstance::releaseReceived",
                                                "FreeReceivedMessage threw [the platform's release failed in its own "
                                                "way] for message [536871010]; the record is left as it is");
        EXPECT_EQ(line.kind, KxLogLine::ErrorLine);

        // Released by the caller's call, outside a destructor, it reaches the caller as every such exception.
        KXMMExchange ex(api, T_REQ, T_RESP);
        ex.req.id = 3;
        ASSERT_EQ(ex.run(), 0);
        EXPECT_THROW(ex.release(), std::runtime_error);
    }
    {
        SharedService service({.throwOnDisconnect = true});
        {
            KXMMbase api(KXMMPlatform::Client);
            ASSERT_EQ(exchange(api, 1, kStandard), 0);
            service.breakAll();
            EXPECT_EQ(exchange(api, 3, kStandard), 0);  // the re-creation lets the broken connection go
        }                                               // and the session's end its last one
        EXPECT_EQ(service.order(), (std::vector<std::string>{"attach 1", "disconnect 1", "attach 2", "disconnect 2"}));
        EXPECT_EQ(kxshared::linesReading(
                      "Disconnect threw [the platform's disconnect failed in its own way]; the connection is deleted"),
                  2);
    }
}

// On a cloud laptop Init defers the attach, but not while a re-creation attaches: an attach that throws
// must not leave the session marked as re-creating.
TEST_F(ConnectionLifecycle, AnExceptionFromAReCreationsAttachClearsTheReCreationMark) {
    kxProfile().cloudLaptopClient = true;
    SharedService service({.throwOnAttach = true});
    KXMMbase api(KXMMPlatform::Client);
    EXPECT_THROW((void)exchange(api, 1, kStandard), std::runtime_error);
    service.throwOnAttach(false);
    const long asked = service.attachCalls();
    EXPECT_EQ(api.getMLMMsgInstance()->Init(KXMMPlatform::Client), 0);
    EXPECT_EQ(service.attachCalls(), asked) << "Init attached where a cloud laptop defers";
    EXPECT_EQ(exchange(api, 3, kStandard), 0) << "the next exchange re-creates the session";
}

}  // namespace
