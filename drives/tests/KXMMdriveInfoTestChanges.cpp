// Drive states, locally kept error counters, drive lists, setters and the XML calls.

#include <climits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "drives/tests/FixedTextFields.h"
#include "drives/tests/KXMMdriveInfoTestSupport.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "session/MMXMLRequestHdr.h"
#include "sim/testing/Callable.h"
#include "sim/testing/FailedAllocationTable.h"
#include "sim/testing/LockClaims.h"
#include "sim/testing/XmlRequestRefusal.h"

namespace {

using namespace VazerUvadavi;

// Checks what a KXMMdriveInfo sends when it changes a drive, reports error counts, fetches drive
// lists or makes its XML calls, and what reaches the caller when the exchange fails. Error counts
// differ from the other changes: increments are kept in the object and go out together on
// incrDriveDataCounters, on setDriveId or at destruction. State changes and setters send at once
// and leave the loaded record untouched. Lists are copied into arrays that the caller gives back
// through the matching free call. Each test prepares the simulated service first, then reads the
// recorded requests, and a second fixture further down adds the answers for the usage query.
class DriveChanges : public DriveTest {
protected:
    // Copies the six counts out of a request in the order they are sent. The tests below show
    // which increments reach which place: soft errors go to indexes 2 (since clean) and 3
    // (lifetime), hard errors to 4 and 5. Indexes 0 and 1 stay 0 in these tests.
    std::vector<int32_t> sentCounters(const kxsim::SimRequest& r) {
        auto q = r.as<MMUpdateDriveCountersReq>();
        return std::vector<int32_t>(q.counters, q.counters + 6);
    }
};

// ---- error counters ----

TEST_F(DriveChanges, CountersAccumulateAndGoOutOnceAtDestruction) {
    // On a borrowed session, so that the lock the destructor's caller holds as its words say outlives it.
    MLMMessageInstance session;
    session.setPlatformType(KXMMPlatform::Client);
    // Held by pointer so that the test chooses the moment of destruction and can look at the
    // requests afterwards, while the session is still there.
    auto drive = std::make_unique<KXMMdriveInfo>(21, &session);
    EXPECT_EQ(drive->incrNumSoftErrs(2), 0);
    EXPECT_EQ(drive->incrNumHardErrsLifeTime(1), 0);
    // An increment only adds to the counts held in the object. It reports success without an
    // exchange, so its 0 says nothing about delivery.
    EXPECT_TRUE(sim->requests().empty());
    kxclaims::CallUnderWords destruction("KXMMdriveInfo::~KXMMdriveInfo", *drive, sim.get());
    // A destructor cannot be passed to the wrapper as a call, so its two halves are run by hand
    // around the reset.
    destruction.before();
    drive.reset();
    destruction.after();
    ASSERT_EQ(sim->requests().size(), 1u);
    const auto& sent = sim->last();
    EXPECT_EQ(sent.type, MM_UPDATE_DRIVE_COUNTERS_REQ);
    ASSERT_EQ(sent.bytes.size(), sizeof(MMUpdateDriveCountersReq));
    EXPECT_EQ(sent.as<MMUpdateDriveCountersReq>().driveId, 21);
    // The two soft errors count both since the last cleaning and for the lifetime, hence 2 at
    // indexes 2 and 3. The lifetime-only hard error appears at index 5 alone.
    EXPECT_EQ(sentCounters(sent), (std::vector<int32_t>{0, 0, 2, 2, 0, 1}));
}

// The amounts are different powers of ten, so that each expected number shows which increments
// went into it. Hard errors since cleaning come to 100 + 1000 = 1100, while the hard lifetime
// count gets only the 100.
TEST_F(DriveChanges, EachIncrementReachesItsWords) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    drive.incrNumSoftErrsSinceClean(1);
    drive.incrNumSoftErrsLifeTime(10);
    drive.incrNumHardErrs(100);
    drive.incrNumHardErrsSinceClean(1000);
    ASSERT_EQ(drive.incrDriveDataCounters(), 0);
    EXPECT_EQ(sentCounters(sim->last()), (std::vector<int32_t>{0, 0, 1, 10, 1100, 100}));
    // Sent: nothing more goes at destruction, and the next increments start from 0.
    drive.incrNumSoftErrs(INT_MAX);
    // The counts wrap instead of stopping at the limit: 2147483647 + 2 becomes -2147483647, which
    // is INT_MIN + 1. It also shows that the earlier 1 and 10 were cleared by the send, since they
    // would have shifted the sum.
    drive.incrNumSoftErrs(2);
    ASSERT_EQ(drive.incrDriveDataCounters(), 0);
    EXPECT_EQ(sentCounters(sim->last()), (std::vector<int32_t>{0, 0, INT_MIN + 1, INT_MIN + 1, 0, 0}));
}

TEST_F(DriveChanges, NothingIsSentWithoutIncrementsOrWithoutADrive) {
    { KXMMdriveInfo clean(21, KXMMPlatform::Client); }
    {
        // Without an id there is no drive to charge the counts to. The explicit send returns 0 and
        // sends nothing, and the destructor stays silent too.
        KXMMdriveInfo noDrive(KXMMPlatform::Client);
        noDrive.incrNumHardErrs(3);
        EXPECT_EQ(noDrive.incrDriveDataCounters(), 0);
    }
    {
        KXMMdriveInfo sent(21, KXMMPlatform::Client);
        sent.incrNumHardErrs(3);
        ASSERT_EQ(sent.incrDriveDataCounters(), 0);
    }
    // The single request is the explicit one of the last block. A second one would mean that its
    // destructor had sent counts already delivered.
    EXPECT_EQ(sim->count(MM_UPDATE_DRIVE_COUNTERS_REQ), 1u);
    // The direct call without a drive still took a sequence number.
    EXPECT_EQ(sim->last().header().sequenceNumber, 0);
}

// The flush must come before the id is replaced, or the counts of drive 21 would be booked on
// drive 22. The second round shows that nothing carries over: only the one hard error counted
// under 22 is sent.
TEST_F(DriveChanges, SetDriveIdSendsTheOldDrivesCountsFirst) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    drive.incrNumSoftErrs(2);
    drive.setDriveId(22);
    ASSERT_EQ(sim->count(MM_UPDATE_DRIVE_COUNTERS_REQ), 1u);
    EXPECT_EQ(sim->last().as<MMUpdateDriveCountersReq>().driveId, 21);
    drive.incrNumHardErrsLifeTime(1);
    drive.setDriveId(23);
    ASSERT_EQ(sim->count(MM_UPDATE_DRIVE_COUNTERS_REQ), 2u);
    EXPECT_EQ(sim->last().as<MMUpdateDriveCountersReq>().driveId, 22);
    EXPECT_EQ(sentCounters(sim->last()), (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));
}

TEST_F(DriveChanges, FailedSendKeepsTheCountsUntilTheyAreDropped) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    drive.incrNumSoftErrs(2);
    // The failure applies to one send only, which is why it is arranged again before setDriveId.
    sim->failSend(129);
    EXPECT_EQ(drive.incrDriveDataCounters(), -1);
    EXPECT_EQ(lastError(drive), MM_ERR_SEND);
    // Adds to what the failed send left behind, so 3 soft errors are pending when the drive is
    // changed.
    drive.incrNumSoftErrs(1);
    // The flush at setDriveId fails too: logged, and the counts are dropped with the old drive.
    sim->failSend(129);
    // Changing the drive goes ahead although the flush fails. Keeping the counts would book them
    // on the new drive, so they are dropped, and the log line is the trace that remains.
    drive.setDriveId(22);
    EXPECT_TRUE(KxLogCapture::contains("Error in updating drive counters."));
    // A request whose send failed is not recorded, so 0 here means that neither attempt reached
    // the service.
    EXPECT_EQ(sim->count(MM_UPDATE_DRIVE_COUNTERS_REQ), 0u);
    // The new drive starts clean: destroying it sends nothing.
}

// Once a reply has arrived, the service has had the counts, and sending them again could count
// them twice. They are cleared even if the reply's header reports an error, so the destructor of
// the first drive has nothing left to send.
TEST_F(DriveChanges, DeliveredCountsAreClearedEvenWhenTheHeaderFails) {
    {
        KXMMdriveInfo drive(21, KXMMPlatform::Client);
        drive.incrNumHardErrs(4);
        sim->replyServiceError(19, "counters refused");
        EXPECT_EQ(drive.incrDriveDataCounters(), -1);
        EXPECT_EQ(lastError(drive), 19);
    }
    EXPECT_EQ(sim->count(MM_UPDATE_DRIVE_COUNTERS_REQ), 1u);
    {
        KXMMdriveInfo drive(21, KXMMPlatform::Client);
        drive.incrNumHardErrs(4);
        // Here the error meets the destructor's own flush. A destructor has no result to return,
        // so the failure shows up in the log only.
        sim->replyServiceError(19, "counters refused");
    }
    EXPECT_TRUE(KxLogCapture::contains("Error in updating drive counters."));
}

TEST_F(DriveChanges, FailedSendIsRetriedAtDestruction) {
    {
        KXMMdriveInfo drive(21, KXMMPlatform::Client);
        drive.incrNumSoftErrsLifeTime(5);
        // With no reply the outcome is unknown, and the counts are kept. The destructor sends the
        // same 5 again, so two requests are recorded, unlike the case above where a reply with an
        // error arrived.
        sim->timeoutReceive();
        EXPECT_EQ(drive.incrDriveDataCounters(), -1);
    }
    ASSERT_EQ(sim->count(MM_UPDATE_DRIVE_COUNTERS_REQ), 2u);
    EXPECT_EQ(sentCounters(sim->last()), (std::vector<int32_t>{0, 0, 0, 5, 0, 0}));
}

// A transport that throws its own exception as the counts go out, as a replaced platform's may: the
// destructor logs it and drops the counts; an operation that flushes passes it to its caller, the counts
// kept for a later send.
TEST_F(DriveChanges, TransportExceptionOfTheFlushIsLoggedAtDestructionAndReachesAnOperationsCaller) {
    static constexpr const char* kFlushFault = "the transport's own fault";
    // Arms the inspector for a limited number of requests. With 1, the flush under test throws and
    // the later flush at the object's end goes through.
    int throwsLeft = 0;
    sim->inspect<MMUpdateDriveCountersReq>(MM_UPDATE_DRIVE_COUNTERS_REQ,
                                           [&throwsLeft](const MMUpdateDriveCountersReq&, kxsim::SimRequest&) {
                                               if (throwsLeft > 0) {
                                                   --throwsLeft;
                                                   throw std::runtime_error(kFlushFault);
                                               }
                                           });
    // The callbacks take the owning pointer itself and not the drive, because the destructor row
    // has to empty it.
    const struct {
        const char* name;
        kxcall::Callable<void(std::unique_ptr<KXMMdriveInfo>&)> flush;
        bool reachesCaller;
    } rows[] = {
        {"destructor", [](std::unique_ptr<KXMMdriveInfo>& d) { d.reset(); }, false},
        {"setDriveId", [](std::unique_ptr<KXMMdriveInfo>& d) { d->setDriveId(22); }, true},
        {"incrDriveDataCounters", [](std::unique_ptr<KXMMdriveInfo>& d) { (void)d->incrDriveDataCounters(); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Requests and log lines are counted per row, so what the previous row left has to go
        // before the new drive is made.
        sim->clearRecords();
        KxLogCapture::clear();
        auto drive = std::make_unique<KXMMdriveInfo>(21, KXMMPlatform::Client);
        drive->incrNumSoftErrs(2);
        throwsLeft = 1;
        // The helper gives the text of the exception that came out, or an empty text when there
        // was none. For the destructor row, empty is the required result, because an exception
        // leaving a destructor ends the program.
        EXPECT_EQ(runtimeErrorOf([&] { row.flush(drive); }), row.reachesCaller ? kFlushFault : "");
        // Shows that the flush really reached the transport. Without this check, a row that sent
        // nothing would pass the destructor case unnoticed.
        EXPECT_EQ(throwsLeft, 0);
        const KxLogLine line =
            expectLoggedOnce("KXMMdriveInfo::~KXMMdriveInfo",
                             row.reachesCaller ? nullptr
                                               : "Flushing the drive counters threw [the transport's own fault]; "
                                                 "the counts not sent are dropped");
        if (!row.reachesCaller) {
            EXPECT_EQ(line.kind, KxLogLine::ErrorLine);
        }
        // The exception came before the request was recorded, so it counts as not sent. That is
        // what makes it right to keep the counts in the two operation rows.
        EXPECT_EQ(sim->count(MM_UPDATE_DRIVE_COUNTERS_REQ), 0u);
        // In the destructor row the pointer is already empty and this does nothing. In the other
        // two it starts the flush that must now succeed.
        drive.reset();
        if (row.reachesCaller) {
            // Not delivered: the old drive's counts go out when the object ends.
            ASSERT_EQ(sim->count(MM_UPDATE_DRIVE_COUNTERS_REQ), 1u);
            // The id is still 21 in the setDriveId row as well: the exception left that call
            // before the new id was stored, so the object stays with its old drive and its counts.
            EXPECT_EQ(sim->last().as<MMUpdateDriveCountersReq>().driveId, 21);
            EXPECT_EQ(sentCounters(sim->last()), (std::vector<int32_t>{0, 0, 2, 2, 0, 0}));
        } else {
            EXPECT_EQ(sim->count(MM_UPDATE_DRIVE_COUNTERS_REQ), 0u);
        }
    }
}

// ---- state changes and setters ----

TEST_F(DriveChanges, StateChangesAndIdValueSettersSendTheirPair) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    // One row for each request that carries just an id and a value. The type numbers are written
    // out instead of taken from the constants, so a changed constant fails here and does not pass
    // unnoticed along with the code.
    struct Case {
        kxclaims::Called<int()> operation;
        const char* what;
        unsigned long type;
        unsigned long responseType;
        // The drive's own id 21 in most rows. The two path calls send their argument 55, and the
        // release call sends both of its arguments, 3 as the id and 4 as the value.
        int id;
        // True and false go out as 1 and 0. Enabling and disabling a path share one request type
        // and differ only in this value; setDriveNeedsCleaning has nothing to pass and sends 0,
        // and resetDrive passes even a negative number through unchanged.
        int value;
    } cases[] = {
        {{kxclaims::op<&KXMMdriveInfo::markDriveState>, [&](auto op) { return op(drive, true); }},
         "online",
         0x2000002d,
         0x2000002e,
         21,
         1},
        {{kxclaims::op<&KXMMdriveInfo::markDriveState>, [&](auto op) { return op(drive, false); }},
         "offline",
         0x2000002d,
         0x2000002e,
         21,
         0},
        {{kxclaims::op<&KXMMdriveInfo::markDriveStateBroken>, [&](auto op) { return op(drive, true); }},
         "broken",
         0x200000ed,
         0x200000ee,
         21,
         1},
        {{kxclaims::op<&KXMMdriveInfo::markDriveStateBroken>, [&](auto op) { return op(drive, false); }},
         "not broken",
         0x200000ed,
         0x200000ee,
         21,
         0},
        {{kxclaims::op<&KXMMdriveInfo::resetDriveCounters>, [&](auto op) { return op(drive, true); }},
         "reset counters",
         0x2000002f,
         0x20000030,
         21,
         1},
        {{kxclaims::op<&KXMMdriveInfo::resetDrive>, [&](auto op) { return op(drive, -7); }},
         "reset drive",
         0x20000097,
         0x20000098,
         21,
         -7},
        {{kxclaims::op<&KXMMdriveInfo::setDriveNeedsCleaning>, [&](auto op) { return op(drive); }},
         "needs cleaning",
         0x20000247,
         0x20000248,
         21,
         0},
        {{kxclaims::op<&KXMMdriveInfo::setDriveControllerEnabledByUser>, [&](auto op) { return op(drive, 55); }},
         "path enabled",
         0x200002e4,
         0x200002e5,
         55,
         1},
        {{kxclaims::op<&KXMMdriveInfo::setDriveControllerDisabledByUser>, [&](auto op) { return op(drive, 55); }},
         "path disabled",
         0x200002e4,
         0x200002e5,
         55,
         0},
        {{kxclaims::op<&KXMMdriveInfo::doScsi2ReleaseReset>, [&](auto op) { return op(drive, 3, 4); }},
         "scsi2 release",
         0x2000031a,
         0x2000031b,
         3,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The service answers each request with its named response type.
        sim->answer<MMDriveOpResp>(c.type, {}, MMMessage<MMDriveOpResp>{c.responseType});
        kxclaims::CallUnderWords asWorded(c.operation, drive, sim.get());
        EXPECT_EQ(asWorded(c.operation), 0);
        const auto& sent = sim->last();
        EXPECT_EQ(sent.type, c.type);
        EXPECT_EQ(sent.bytes.size(), 40u);
        auto q = sent.as<MMDriveIdValueReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.id, c.id);
        EXPECT_EQ(q.value, c.value);

        // The same call is repeated against a refusal, so each row also shows that the service's
        // error becomes -1 and that its code can be read as the last error.
        sim->replyServiceError(31, "refused");
        EXPECT_EQ(asWorded(c.operation), -1);
        EXPECT_EQ(lastError(drive), 31);
    }
}

// A successful change updates neither the loaded record nor its loaded mark. The accessors keep
// returning the old broken state and alias without asking again, and a caller who wants the new
// values has to call getDriveInfo.
TEST_F(DriveChanges, StateChangeLeavesTheLoadedRecordAlone) {
    answerDrive();
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    EXPECT_EQ(drive.getDriveBroken(), 1);
    ASSERT_EQ(drive.markDriveStateBroken(false), 0);
    ASSERT_EQ(drive.setAliasName("renamed"), 0);
    EXPECT_EQ(drive.getDriveBroken(), 1);
    EXPECT_STREQ(drive.getDriveAliasName(), "alias01");
    EXPECT_EQ(sim->count(MM_GET_DRIVE_INFO_REQ), 1u);
}

// The reason is sent as the number the caller gave, here 27, without being checked or translated.
// This request has a third value beside id and state and is therefore 48 bytes long, not 40.
TEST_F(DriveChanges, SoftStatePassesTheReasonThrough) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    ASSERT_EQ(drive.markDriveSoftState(true, DriveOfflineReasons{27}), 0);
    const auto& sent = sim->last();
    EXPECT_EQ(sent.type, 0x200002ccu);
    ASSERT_EQ(sent.bytes.size(), 48u);
    auto q = sent.as<MMSetDriveSoftStateReq>();
    EXPECT_EQ(q.driveId, 21);
    EXPECT_EQ(q.softState, 1);
    EXPECT_EQ(q.offlineReason, 27);
    ASSERT_EQ(drive.markDriveSoftState(false, DriveOfflineReasons{}), 0);
    EXPECT_EQ(sim->last().as<MMSetDriveSoftStateReq>().softState, 0);
}

// What a text setter's request carried: its drive id and its text, read no further than the field.
struct SentText {
    int32_t id;
    std::string text;
};

// Builds a reader for one request type from pointers to its id and text members. The setters'
// requests name these members differently, and the array length N is deduced from the text member,
// so the reader knows its limit without being told.
template <class Req, size_t N>
kxcall::Callable<SentText(const kxsim::SimRequest&)> sentText(int32_t Req::*id, char (Req::*text)[N]) {
    return [id, text](const kxsim::SimRequest& r) {
        const Req q = r.as<Req>();
        // The length is bounded by the field, so a request that lost its terminator shows as a
        // wrong text here and does not make the test read past the array.
        return SentText{q.*id, std::string(q.*text, strnlen(q.*text, N))};
    };
}

TEST_F(DriveChanges, TextSettersSendBoundedTexts) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    std::string longText(2000, 'x');
    struct Case {
        const char* what;
        kxcall::Callable<int(const char*)> call;
        unsigned long type;
        unsigned long responseType;
        // Size of the whole request, which is 40 bytes more than the text field in each row: 72
        // for a field of 32, 1064 for one of 1024.
        size_t size;
        // Size of the text field with its terminator, so the longest text that can be sent is one
        // less.
        size_t field;
        kxcall::Callable<SentText(const kxsim::SimRequest&)> sent;
    } cases[] = {
        {"serial", [&](const char* t) { return drive.setSerialNumber(t); }, 0x20000192, 0x20000193, 72, 32,
         sentText(&MMSetDrvSerialNoReq::driveId, &MMSetDrvSerialNoReq::text)},
        {"alias", [&](const char* t) { return drive.setAliasName(t); }, 0x20000198, 0x20000199, 1064, 1024,
         sentText(&MMSetDrvAliasReq::driveId, &MMSetDrvAliasReq::text)},
        {"firmware", [&](const char* t) { return drive.setFirmware(t); }, 0x200001c6, 0x200001c7, 72, 32,
         sentText(&MMSetDrvFirmwareReq::driveId, &MMSetDrvFirmwareReq::text)},
        {"WWN", [&](const char* t) { return drive.setWWN(t); }, 0x200001cc, 0x200001cd, 104, 64,
         sentText(&MMSetDrvWWNReq::driveId, &MMSetDrvWWNReq::text)},
        {"private data", [&](const char* t) { return drive.setPrivateData(t); }, 0x20000222, 0x20000223, 296, 256,
         sentText(&MMSetPrivateDataReq::objectId, &MMSetPrivateDataReq::privateData)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->answer<MMDriveOpResp>(c.type, {}, MMMessage<MMDriveOpResp>{c.responseType});
        // A text that fits, no text, and one of 2000 characters, longer than the largest field of
        // 1024. The cast gives the null the same type as its neighbours, without which the list's
        // element type could not be deduced.
        for (const char* text : {"abc", static_cast<const char*>(nullptr), longText.c_str()}) {
            EXPECT_EQ(c.call(text), 0);
            const auto& sent = sim->last();
            EXPECT_EQ(sent.type, c.type);
            EXPECT_EQ(sent.header().magic, MMS2MAGIC);
            EXPECT_EQ(sent.bytes.size(), c.size);
            const SentText got = c.sent(sent);
            EXPECT_EQ(got.id, 21);
            // A null text is sent as an empty one and is not refused. An overlong text is cut
            // without an error: the alias keeps 1023 characters, the serial number 31.
            EXPECT_EQ(got.text, text == nullptr ? "" : std::string(text).substr(0, c.field - 1));
        }
    }
}

TEST_F(DriveChanges, RecordSettersSendTheirRecords) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    MMSdriveParams params;
    std::strcpy(params.driveName, "D9");
    std::strcpy(params.serialNumber, "S9");
    std::strcpy(params.text, "t");
    params.value1 = 1;
    params.value3 = 3;
    std::strcpy(params.privateData, "pd");
    ASSERT_EQ(drive.updateDriveInfo(params), 0);
    EXPECT_EQ(sim->last().type, 0x20000226u);
    ASSERT_EQ(sim->last().bytes.size(), sizeof(MMUpdateDriveInfoReq));
    auto u = sim->last().as<MMUpdateDriveInfoReq>();
    // The whole structure is compared byte for byte, so a member left out of the copy shows up
    // even if it is not set above.
    EXPECT_EQ(std::memcmp(&u.params, &params, sizeof params), 0);

    // The amount does not fit in 32 bits. If it were narrowed on the way, 705032704 would arrive
    // in place of 5000000000.
    ASSERT_EQ(drive.updateDataTransferInfo(5'000'000'000LL, 6, -7), 0);
    EXPECT_EQ(sim->last().type, 0x200002a1u);
    auto t = sim->last().as<MMDataTransferredInfoReq>();
    EXPECT_EQ(t.objectId, 21);
    EXPECT_EQ(t.bytesTransferred, 5'000'000'000LL);
    EXPECT_EQ(t.value1, 6);
    EXPECT_EQ(t.value2, -7);

    // The request carries the id given as the first argument, 8, and not the drive's own 21.
    ASSERT_EQ(drive.setDriveControllerAccessibleStatus(8, 2, DriveControllerOfflineReasons{9}), 0);
    EXPECT_EQ(sim->last().type, 0x2000032cu);
    auto a = sim->last().as<MMSetDriveControllerAccessibleStatusReq>();
    EXPECT_EQ(a.dcpId, 8);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.reason, 9);
    EXPECT_EQ(a.zero, 0);

    sim->timeoutReceive();
    EXPECT_EQ(drive.updateDataTransferInfo(1, 0, 0), -1);
    EXPECT_EQ(lastError(drive), MM_ERR_TIMEOUT);
}

// ---- lists ----

TEST_F(DriveChanges, DriveListSendsTheHostAndCopiesEntries) {
    // The request holds the host name as a pointer, so the text is copied while the request is
    // being inspected. The marker keeps a null name apart from an empty one.
    sim->inspect<MMGetDriveListByHostReq>(MM_GET_DRIVE_LIST_BY_HOST_REQ,
                                          [](const MMGetDriveListByHostReq& q, kxsim::SimRequest& r) {
                                              r.texts["host"] = q.hostName ? q.hostName : "<null>";
                                          });
    sim->answer<MMGetDriveListByHostResp>(MM_GET_DRIVE_LIST_BY_HOST_REQ,
                                          [](MMGetDriveListByHostResp& r, kxsim::SimDecoder& d) {
                                              MMDriveInfo* e = d.array(&r.drives.items, 2);
                                              e[0].driveId = 5;
                                              std::strcpy(e[0].text1, "D5");
                                              e[1].driveId = 6;
                                              // Fills the text with no terminator, so the copy in
                                              // the caller's list has to cut it to 1023
                                              // characters.
                                              std::memset(e[1].text2, 'y', sizeof e[1].text2);
                                              r.drives.count = 2;
                                          });
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    MMDriveInfo* list = nullptr;
    int count = 0;
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMdriveInfo::getDriveList>, drive, sim.get());
    ASSERT_EQ(asWorded([&] { return kxclaims::op<&KXMMdriveInfo::getDriveList>(drive, "ma01", list, count); }), 0);
    EXPECT_EQ(sim->last().texts.at("host"), "ma01");
    ASSERT_EQ(count, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].driveId, 5);
    EXPECT_STREQ(list[0].text1, "D5");
    EXPECT_EQ(std::string(list[1].text2), std::string(1023, 'y'));
    // The call takes the pointer by reference and sets it to null. That makes the second call
    // below harmless, as a null list is accepted.
    drive.freeDriveList(list);
    EXPECT_EQ(list, nullptr);
    drive.freeDriveList(list);

    // A null host is allowed and reaches the service as null; it is not replaced by an empty name
    // or refused.
    ASSERT_EQ(kxclaims::op<&KXMMdriveInfo::getDriveList>(drive, nullptr, list, count), 0);
    EXPECT_EQ(sim->last().texts.at("host"), "<null>");
    drive.freeDriveList(list);
}

TEST_F(DriveChanges, DriveListFailuresAndEmptyAnswers) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    MMDriveInfo* list = nullptr;
    // Starts at a value that no answer here produces, so the 0 below must have been written by the
    // call.
    int count = 7;
    // An empty answer (the service's default): null and 0.
    ASSERT_EQ(kxclaims::op<&KXMMdriveInfo::getDriveList>(drive, nullptr, list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);

    auto answerThree = [&] {
        sim->answer<MMGetDriveListByHostResp>(MM_GET_DRIVE_LIST_BY_HOST_REQ,
                                              [](MMGetDriveListByHostResp& r, kxsim::SimDecoder& d) {
                                                  d.array(&r.drives.items, 3);
                                                  r.drives.count = 3;
                                              });
    };
    answerThree();
    // The reply carries three entries together with a header error. The error wins: none of the
    // entries is handed out, and both outputs are reset to null and 0.
    sim->replyServiceError(11, "no host");
    count = 7;
    EXPECT_EQ(drive.getDriveList("ma01", list, count), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lastError(drive), 11);

    // A count of 2^31 or more beside a real array is an empty list: it sizes no allocation.
    for (uint32_t hostile : {0x80000000u, 0xffffffffu}) {
        SCOPED_TRACE(hostile);
        sim->answer<MMGetDriveListByHostResp>(MM_GET_DRIVE_LIST_BY_HOST_REQ,
                                              [hostile](MMGetDriveListByHostResp& r, kxsim::SimDecoder& d) {
                                                  d.array(&r.drives.items, 2);
                                                  r.drives.count = hostile;
                                              });
        list = nullptr;
        count = 7;
        EXPECT_EQ(drive.getDriveList("ma01", list, count), 0);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
    }

    // A failed exchange leaves the caller's values alone.
    MMDriveInfo mine[1];
    list = mine;
    count = 1;
    sim->failReceive(129);
    // With no reply the outputs are not touched, in contrast to the header error above, which
    // resets them. A caller therefore cannot take a null list as the sign of failure and has to
    // check the result.
    EXPECT_EQ(drive.getDriveList("ma01", list, count), -1);
    EXPECT_EQ(list, mine);
    EXPECT_EQ(count, 1);

    // The first array this call allocates is its copy of the host name, so the failure comes
    // before anything is sent. Unlike after a failed exchange, the outputs are reset here; the old
    // pointer is overwritten without being released.
    kxsim::failArrayAllocation();
    EXPECT_EQ(drive.getDriveList("ma01", list, count), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
}

// The host name is copied before the request goes out, so running out of memory at that point
// costs no exchange. The event and the zero count are what the caller gets to see.
TEST_F(DriveChanges, HostCopyAllocationFailureSendsNothing) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    MMDriveInfo* list = nullptr;
    int count = 4;
    kxsim::failArrayAllocation();
    EXPECT_EQ(drive.getDriveList("ma01", list, count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(DriveChanges, ExtendedListNormalisesFlagsAndSkipsOneValue) {
    sim->answer<MMGetDriveListExResp>(MM_GET_DRIVE_LIST_EX_REQ, [](MMGetDriveListExResp& r, kxsim::SimDecoder& d) {
        MMDriveInfoEx* e = d.array(&r.drives.items, 1);
        e->driveId = 8;
        e->value1 = 81;
        std::strcpy(e->driveName, "D8");
        e->counters.mountsLifetime = 44;
        e->thresholds.hardErrorsLifetime = 55;
        std::strcpy(e->WWN, "wwn");
        e->value2 = -2;
        // The four flags cover the values that a careless conversion would get wrong: 7 and -1
        // must become 1, 0 stays 0, and 256 must become 1 although its low byte is 0.
        e->flag1 = 7;
        e->flag2 = 0;
        e->flag3 = -1;
        e->value3 = 33;
        e->flag4 = 256;
        std::strcpy(e->GUID, "guid");
        e->value4 = 44;
        std::strcpy(e->privateData, "pd");
        e->value5 = 99;
        e->value6 = 66;
        r.drives.count = 1;
    });
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    MMDriveInfoEx* list = nullptr;
    int count = 0;
    ASSERT_EQ(drive.getDriveListEx(list, count), 0);
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMGetDriveListExReq));
    ASSERT_EQ(count, 1);
    const MMDriveInfoEx& e = list[0];
    EXPECT_EQ(e.driveId, 8);
    EXPECT_EQ(e.value1, 81);
    EXPECT_STREQ(e.driveName, "D8");
    EXPECT_EQ(e.counters.mountsLifetime, 44);
    EXPECT_EQ(e.thresholds.hardErrorsLifetime, 55);
    EXPECT_STREQ(e.WWN, "wwn");
    EXPECT_EQ(e.value2, -2);
    EXPECT_EQ(e.flag1, 1);
    EXPECT_EQ(e.flag2, 0);
    EXPECT_EQ(e.flag3, 1);
    EXPECT_EQ(e.value3, 33);
    EXPECT_EQ(e.flag4, 1);
    EXPECT_STREQ(e.GUID, "guid");
    EXPECT_EQ(e.value4, 44);
    EXPECT_STREQ(e.privateData, "pd");
    // The service sent 99, but this one value is not passed on and reads 0. The neighbours value4
    // and value6 arrive, so the copy does not simply stop here.
    EXPECT_EQ(e.value5, 0);
    EXPECT_EQ(e.value6, 66);
    // Extended lists have their own free call, which sets the caller's pointer to null just as
    // freeDriveList does.
    drive.freeDriveListEx(list);
    EXPECT_EQ(list, nullptr);
}

TEST_F(DriveChanges, ExtendedListKeepsEveryTextWithinItsField) {
    // Every text of the entry fills its field, the counters' and thresholds' drive-type names included.
    const std::vector<TextField<MMDriveInfoEx>> texts = {
        textField("driveName", &MMDriveInfoEx::driveName),
        textField("driveAliasName", &MMDriveInfoEx::driveAliasName),
        textField("libraryName", &MMDriveInfoEx::libraryName),
        textField("libraryAliasName", &MMDriveInfoEx::libraryAliasName),
        textField("manufacturer", &MMDriveInfoEx::manufacturer),
        textField("model", &MMDriveInfoEx::model),
        textField("description", &MMDriveInfoEx::description),
        textField("serialNumber", &MMDriveInfoEx::serialNumber),
        textField("WWN", &MMDriveInfoEx::WWN),
        textField("GUID", &MMDriveInfoEx::GUID),
        textField("privateData", &MMDriveInfoEx::privateData),
        {"counters.driveTypeName", [](MMDriveInfoEx& e) { return std::span<char>(e.counters.driveTypeName); }},
        {"thresholds.driveTypeName", [](MMDriveInfoEx& e) { return std::span<char>(e.thresholds.driveTypeName); }},
    };
    sim->answer<MMGetDriveListExResp>(MM_GET_DRIVE_LIST_EX_REQ,
                                      [&texts](MMGetDriveListExResp& r, kxsim::SimDecoder& d) {
                                          // Only the first of the two entries is filled to the
                                          // brim. Its texts must be cut inside their own fields,
                                          // and the id checked below must survive among them.
                                          MMDriveInfoEx* e = d.array(&r.drives.items, 2);
                                          fillWhole(e[0], texts, 'x');
                                          e[0].driveId = 8;
                                          r.drives.count = 2;
                                      });
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    MMDriveInfoEx* list = nullptr;
    int count = 0;
    ASSERT_EQ(drive.getDriveListEx(list, count), 0);
    ASSERT_EQ(count, 2);
    expectTerminated(list[0], texts, 'x');
    EXPECT_EQ(list[0].driveId, 8);
    drive.freeDriveListEx(list);
}

// On this platform type the reading calls, which are the two lists and the record, succeed with
// empty results and send nothing. Calls that change something are exchanged as on a client.
TEST_F(DriveChanges, CentralServerMatrix) {
    onCentralServer();
    KXMMdriveInfo drive(21, KXMMPlatform::CentralServer);
    MMDriveInfo* list = nullptr;
    MMDriveInfoEx* listEx = nullptr;
    int count = 5;
    EXPECT_EQ(drive.getDriveList("ma01", list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    count = 5;
    EXPECT_EQ(drive.getDriveListEx(listEx, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(drive.getMediaID(), 0);
    EXPECT_TRUE(sim->requests().empty());

    // State changes, setters and counters exchange whatever the platform type.
    EXPECT_EQ(drive.markDriveState(false), 0);
    EXPECT_EQ(drive.setSerialNumber("s"), 0);
    EXPECT_EQ(drive.doScsi2ReleaseReset(1, 2), 0);
    drive.incrNumSoftErrs(1);
    EXPECT_EQ(drive.incrDriveDataCounters(), 0);
    // One request each for the state change, the serial number, the release and the counter send.
    // The increment before the last one sends nothing by itself.
    EXPECT_EQ(sim->requests().size(), 4u);
}

// ---- XML calls ----

TEST_F(DriveChanges, ReservationResponseCarriesItsFields) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    std::vector<MMLSDriveElement> drives(2);
    // The two elements carry different kinds of field, one a number and one a text, so a swapped
    // or repeated element in the sent list would show.
    drives[0].setint64(1, 1, 5, MM_LS_DRIVE_ELEMENT_TAG, 0x71eb36);
    drives[1].setstring(2, 2, "second", MM_LS_DRIVE_ELEMENT_TAG, 0xfe7e5d);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMdriveInfo::sendDriveReservationResponse>, drive, sim.get());
    ASSERT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMdriveInfo::sendDriveReservationResponse>(drive, drives, "reserved", -1);
              }),
              0);
    ASSERT_EQ(sim->requests().size(), 1u);
    const auto& sent = sim->last();
    EXPECT_EQ(sent.kind, kxsim::SimRequest::Xml);
    EXPECT_EQ(sent.type, 0x0a00003eu);
    const CNMessageBase& m = *sent.xml;
    const unsigned long tag = 0x0a00003e;
    EXPECT_EQ(m.getstring(2, 2, tag, 0x5c940a), "reserved");
    EXPECT_EQ(m.getint64(4, tag, 0xc0a8ff), -1);
    const auto& list = m.getlistobject(5, 8, tag, 0x7ee948, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getint64(1, 0x0a00003c, 0x71eb36), 5);
    EXPECT_EQ(list[1].getstring(2, 2, 0x0a00003c, 0xfe7e5d), "second");
    // The request header is stamped under the message's tag.
    CNMessageBase copy(m);
    // The lookup runs on a copy, which leaves the recorded message as it was sent.
    const CNMessageBase* header = copy.getObjectAccessor(false, false, 1, 1, tag, 0x659fc, 10, 0x29);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getint64(1, MM_XML_REQUEST_HDR_TAG, XMLHDR_MAGIC.fieldId), MMS2MAGIC);
}

// An empty list and an empty text do not stop the call from trying to send. The transport's
// failure comes back as -1 with the send error, as it does for the counter request.
TEST_F(DriveChanges, ReservationResponseReportsTheSendFailure) {
    KXMMdriveInfo drive(21, KXMMPlatform::Client);
    sim->failSend(129);
    EXPECT_EQ(drive.sendDriveReservationResponse({}, "", 0), -1);
    EXPECT_EQ(lastError(drive), MM_ERR_SEND);
}

// Prepares the service's answer to the usage query and builds the query's elements. The tests rely
// on the two keys of an element to connect a reply entry with the drive that was asked about.
class DriveUsage : public DriveTest {
protected:
    struct Answered {
        long long first;
        long long second;
        long long usage;
    };
    // The service answers the usage query with these elements, in this order, then calls `answered`.
    void answerUsage(std::vector<Answered> elements, kxcall::Callable<void()> answered = {}) {
        // The elements and the callback are captured by value, because the reply is built during a
        // later call, when the arguments of answerUsage are gone.
        sim->answerXml(0x0a000043, [elements, answered](const CNMessageBase&) -> CNMessageBase* {
            auto* reply = new CNMessageBase(10, 0x44);
            std::vector<CNMessageBase> list;
            for (const Answered& a : elements) {
                MMLSDriveElement e;
                e.setint64(1, 1, a.first, 0x0a00003c, 0x71eb36);
                e.setint64(3, 6, a.second, 0x0a00003c, 0x778158);
                e.setint64(6, 12, a.usage, 0x0a00003c, 0xcdcff2);
                // This text and the 77 below are fields that the answer must not take over. The
                // tests expect firstText to be empty and furtherValue to be 0.
                e.setstring(2, 2, "ignored", 0x0a00003c, 0xfe7e5d);
                e.setint64(7, 13, 77, 0x0a00003c, 0xcfee87);
                list.push_back(e);
            }
            reply->setlistobject(3, 6, &list, 0x0a000044, 0x7ee948);
            // Runs when the reply is complete, just before it is returned. A test can use it to
            // arm a failure that then meets the code reading the reply and not the code sending
            // the query.
            if (answered) {
                answered();
            }
            return reply;
        });
    }
    // Sets the members by name and leaves the usage, the further value and the texts at 0 or empty
    // when they are not given, so a test states only what it checks.
    static driveAttributes asked(int64_t caller, int first, int second, int usage = 0, int further = 0,
                                 std::string firstText = "", std::string secondText = "") {
        driveAttributes d;
        d.callerValue = caller;
        d.firstKey = first;
        d.secondKey = second;
        d.usageValue = usage;
        d.furtherValue = further;
        d.firstText = firstText;
        d.secondText = secondText;
        return d;
    }
    // The test framework makes a new fixture for each test, so every test starts with a drive that
    // has no earlier error and no pending counts.
    KXMMdriveInfo drive{21, KXMMPlatform::Client};
};

TEST_F(DriveUsage, QuerySendsOneElementPerDriveWithEveryField) {
    answerUsage({});
    // Starts with three stale entries. The reply has none, so an empty vector afterwards shows
    // that the call replaces the caller's content and does not append to it.
    std::vector<driveAttributes> answer(3);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMdriveInfo::getLSDriveUsageDetailsFromMM>, drive, sim.get());
    ASSERT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMdriveInfo::getLSDriveUsageDetailsFromMM>(
                      drive, std::vector<driveAttributes>{asked(1, 3, 4, 5, 6, "a", "b"), asked(2, 7, 8)}, answer);
              }),
              0);
    EXPECT_TRUE(answer.empty());
    const auto& sent = sim->last();
    EXPECT_EQ(sent.type, 0x0a000043u);
    const auto& list = sent.xml->getlistobject(3, 6, 0x0a000043, 0x7ee948, false);
    ASSERT_EQ(list.size(), 2u);
    // The tag of the list's elements, which differs from the tag of the message around them.
    // Fields are looked up under the tag of the object that holds them.
    const unsigned long el = 0x0a00003c;
    EXPECT_EQ(list[0].getTagID(), el);
    EXPECT_EQ(list[0].getint64(1, el, 0x71eb36), 3);
    EXPECT_EQ(list[0].getint64(3, el, 0x778158), 4);
    EXPECT_EQ(list[0].getstring(2, 2, el, 0xfe7e5d), "a");
    EXPECT_EQ(list[0].getstring(4, 7, el, 0x69431b), "b");
    EXPECT_EQ(list[0].getint64(6, el, 0xcdcff2), 5);
    EXPECT_EQ(list[0].getint64(7, el, 0xcfee87), 6);
    // The reused element carries nothing over from the first drive.
    EXPECT_EQ(list[1].getint64(1, el, 0x71eb36), 7);
    EXPECT_EQ(list[1].getstring(2, 2, el, 0xfe7e5d), "");
    EXPECT_EQ(list[1].getint64(6, el, 0xcdcff2), 0);
    EXPECT_EQ(list[1].getint64(7, el, 0xcfee87), 0);
    // Like the reservation response, the query must carry a request header beside its list.
    EXPECT_TRUE(sent.xml->hasField(0x0a000043, 0x659fc));
}

TEST_F(DriveUsage, AnswerFollowsTheReplyAndCarriesCallerValues) {
    // The last element's second key is taken as its low 32 bits: 4.
    answerUsage({{7, 8, 1}, {3, 4, 5}, {9, 9, 2}, {-1, 0x100000004LL, 3}});
    std::vector<driveAttributes> answer;
    // The reply decides the order, and the keys find the caller's value: 7 and 8 give 200. The
    // keys 3 and 4 were asked about twice, and the first match, 100, is used. The pair 9 and 9 was
    // not asked about and gets 0. 0x100000004 is cut to 4, so it matches 400.
    ASSERT_EQ(drive.getLSDriveUsageDetailsFromMM(
                  {asked(100, 3, 4), asked(200, 7, 8), asked(300, 3, 4), asked(400, -1, 4)}, answer),
              0);
    ASSERT_EQ(answer.size(), 4u);
    struct Expected {
        int64_t caller;
        int first;
        int second;
        int usage;
    } expected[] = {{200, 7, 8, 1}, {100, 3, 4, 5}, {0, 9, 9, 2}, {400, -1, 4, 3}};
    for (size_t i = 0; i < answer.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(answer[i].callerValue, expected[i].caller);
        EXPECT_EQ(answer[i].firstKey, expected[i].first);
        EXPECT_EQ(answer[i].secondKey, expected[i].second);
        EXPECT_EQ(answer[i].usageValue, expected[i].usage);
        // The texts and the further value come from neither side: the reply's "ignored" and 77 are
        // left out, and so is whatever the caller put in the query.
        EXPECT_EQ(answer[i].firstText, "");
        EXPECT_EQ(answer[i].secondText, "");
        EXPECT_EQ(answer[i].furtherValue, 0);
        EXPECT_EQ(answer[i].spareValue, 0);
    }
}

// An empty query is not answered locally. It goes out with an empty list, and the entry that comes
// back is kept with a caller value of 0, since nothing in the query could match it.
TEST_F(DriveUsage, EmptyQueryStillAsks) {
    answerUsage({{3, 4, 5}});
    std::vector<driveAttributes> answer;
    ASSERT_EQ(drive.getLSDriveUsageDetailsFromMM({}, answer), 0);
    EXPECT_TRUE(sim->last().xml->getlistobject(3, 6, 0x0a000043, 0x7ee948, false).empty());
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].usageValue, 5);
    EXPECT_EQ(answer[0].callerValue, 0);
}

TEST_F(DriveUsage, FailuresLeaveTheAnswerEmpty) {
    // Two old entries, so that the checks below can tell an emptied answer from one left
    // untouched. The drive lists behave differently: a failed exchange leaves their outputs alone.
    std::vector<driveAttributes> answer(2);
    // No reply: the receive times out.
    EXPECT_EQ(drive.getLSDriveUsageDetailsFromMM({asked(1, 3, 4)}, answer), -1);
    EXPECT_TRUE(answer.empty());
    EXPECT_EQ(lastError(drive), MM_ERR_TIMEOUT);

    // A reply with another tag.
    sim->answerXml(0x0a000043, [](const CNMessageBase&) -> CNMessageBase* { return new CNMessageBase(10, 0x45); });
    // The first failure emptied the vector, so it is filled again; otherwise the second check
    // would pass without proving anything.
    answer.resize(2);
    EXPECT_EQ(drive.getLSDriveUsageDetailsFromMM({asked(1, 3, 4)}, answer), -1);
    EXPECT_TRUE(answer.empty());
    EXPECT_EQ(lastError(drive), MM_ERR_WRONG_REPLY);
}

// The answer is built apart and moved in whole: memory running out at any entry of a four-drive answer
// (the third included, with two made) leaves the caller's answer empty, with the event alone.
TEST_F(DriveUsage, AnAnswerThatCannotBeCopiedWholeLeavesNoneOfIt) {
    const std::vector<driveAttributes> request = {asked(100, 3, 4), asked(200, 7, 8)};
    // Counts the runs in which the failing allocation was really met, because a run without one
    // proves nothing about the answer.
    int failures = 0;
    kxalloc::runRow(*sim, {kxclaims::op<&KXMMdriveInfo::getLSDriveUsageDetailsFromMM>,
                           kxalloc::FailedAllocation::Throwing, -1, 1, 0, [&](kxalloc::Attempt& run, auto op) {
                               // Armed once the answer is made: the failure meets the copy.
                               answerUsage({{7, 8, 1}, {3, 4, 5}, {9, 9, 2}, {1, 2, 3}}, [&run] { run.arm(); });
                               // Filled before each call, so that an empty vector after a failure
                               // is the work of the call and not its starting state.
                               std::vector<driveAttributes> answer(2);
                               run.call(drive, [&] { return op(drive, request, answer); });
                               run.handed = std::to_string(answer.size()) + " entries";
                               if (run.met) {
                                   ++failures;
                                   EXPECT_TRUE(answer.empty()) << run.handed << " handed out";
                               }
                           }});
    // A vector that grows one entry at a time and doubles its room goes from 1 to 2 to 4 places.
    // It allocates at entries one, two and three, and the fourth fits, so at least three different
    // allocations can fail.
    EXPECT_GE(failures, 3) << "the answer grows at its first, second and third entries";
}

// Both XML requests, a field or the request header of which cannot be stored: refused unsent, with -1,
// the event and 105.
TEST_F(DriveUsage, XmlRequestsThatCannotBeBuiltAreNotSent) {
    answerUsage({{3, 4, 5}});
    std::vector<MMLSDriveElement> drives(2);
    // Forty characters are more than common string implementations keep inside the string object,
    // so storing the text needs an allocation that can be made to fail. The texts below have the
    // same length for the same reason.
    drives[1].setstring(2, 2, std::string(40, 's'), MM_LS_DRIVE_ELEMENT_TAG, 0xfe7e5d);
    const std::string text(40, 'r');
    const std::vector<driveAttributes> request = {asked(1, 3, 4, 5, 6, std::string(40, 'a'), "b"), asked(2, 7, 8)};
    kxrefusal::expectUnbuiltRequestsRefused(
        *sim,
        {{kxclaims::op<&KXMMdriveInfo::sendDriveReservationResponse>, -1,
          [&](kxrefusal::XmlSenderRun& run, auto op) {
              // A new drive for each run keeps the last error and the session state of one failed
              // attempt out of the next.
              KXMMdriveInfo d(21, KXMMPlatform::Client);
              run(d, [&] { return op(d, drives, text, -1); });
          }},
         {kxclaims::op<&KXMMdriveInfo::getLSDriveUsageDetailsFromMM>, -1, [&](kxrefusal::XmlSenderRun& run, auto op) {
              KXMMdriveInfo d(21, KXMMPlatform::Client);
              // Answered by the first, unfailed call: one entry when the failed call starts.
              std::vector<driveAttributes> answer;
              run(d, [&] { return op(d, request, answer); });
              // The run without a failure returns 0 and rightly holds one entry, so an empty
              // answer is demanded only where the call failed.
              EXPECT_TRUE(run.result == 0 || answer.empty()) << "a failure leaves the answer empty";
          }}});
}

}  // namespace
