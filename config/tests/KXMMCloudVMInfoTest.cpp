/*
 * Runs a KXMMCloudVMInfo object against a simulated Media Manager and checks what it returns,
 * sends, logs and sleeps. Handlers registered on sim fill in the responses, while inspectors copy
 * text out of the requests as they pass. The power-on tests depend on both: the inspector records
 * the machine name, and the scripted answer then uses that name to pick the next status. Sleeps
 * are read back from KxClock instead of being timed, so the wait loop can be checked down to its
 * single intervals.
 */
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/KXMMCloudVMInfo.h"
#include "platform/KxClock.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Matches the whole text of an error line, so leading, trailing and doubled spaces in the expected
// strings count. A line with the same text but another kind does not match.
bool loggedError(const std::string& text) {
    for (const KxLogLine& l : KxLogCapture::lines()) {
        if (l.kind == KxLogLine::ErrorLine && l.text == text) {
            return true;
        }
    }
    return false;
}

std::vector<unsigned int> sleepsInSeconds() {
    std::vector<unsigned int> s;
    for (unsigned int ms : KxClock::sleeps()) {
        // Integer division drops any part of a second: 120000 ms reads as 120, and 15999 ms would
        // read as 15.
        s.push_back(ms / 1000);
    }
    return s;
}

}  // namespace

class CloudVM : public kxclaims::WordedTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        holder = std::make_unique<KXMMCloudVMInfo>(KXMMPlatform::Client);
        // Installed before a test sends anything, because the scripted answers look up their
        // status by the name stored here.
        sim->inspect<MMCloudVMOperationsReq>(MM_CLOUD_VM_OPERATION_REQ,
                                             [](const MMCloudVMOperationsReq& q, kxsim::SimRequest& r) {
                                                 // The name is a pointer in the request, so it is
                                                 // copied into a string while the request is at hand.
                                                 // Null gets a marker text of its own, as a
                                                 // std::string must not be built from a null pointer.
                                                 r.texts["name"] = q.vmName ? q.vmName : "<null>";
                                             });
    }
    // Answers the power-on requests from a per-machine script of statuses; the last one repeats.
    void scriptStatuses(std::map<std::string, std::vector<int>> script) {
        // Replaces the whole script, so nothing left over from an earlier case in the same test
        // can answer a later one.
        statuses = std::move(script);
        sim->answer<MMCloudVMOperationsResponse>(MM_CLOUD_VM_OPERATION_REQ,
                                                 [this](MMCloudVMOperationsResponse& r, kxsim::SimDecoder&) {
                                                     const std::string& name = sim->last().texts.at("name");
                                                     // The reference lets the erase below change the
                                                     // script itself, so progress carries over from one
                                                     // request to the next. A name without a script entry
                                                     // would get an empty vector here, and front() needs
                                                     // at least one element, so a test must script each
                                                     // machine it powers on.
                                                     std::vector<int>& s = statuses[name];
                                                     r.status = s.front();
                                                     // The last status is kept and not erased. With {346,
                                                     // 0} the first request gets 346, and the second and
                                                     // all later ones get 0.
                                                     if (s.size() > 1) {
                                                         s.erase(s.begin());
                                                     }
                                                 });
    }
    void TearDown() override {
        // The object under test goes first, while the simulation that the base class set up is
        // still there for its destructor.
        holder.reset();
        KxTest::TearDown();
    }
    std::map<std::string, std::vector<int>> statuses;
    std::unique_ptr<KXMMCloudVMInfo> holder;
    KXMMCloudVMInfo& vm() { return *holder; }
};

// ---------------------------------------------------------------------------------------------------
// One operation

TEST_F(CloudVM, OperationSendsParamsAndReadsTheMatchingStatus) {
    sim->answer<MMCloudVMOperationsResponse>(MM_CLOUD_VM_OPERATION_REQ,
                                             [](MMCloudVMOperationsResponse& r, kxsim::SimDecoder&) {
                                                 // The two status fields get different values, so the
                                                 // test can tell which one was read: operation 5 must
                                                 // give 55, and operation 2 further down must give
                                                 // 11.
                                                 r.statusOperation5 = 55;
                                                 r.status = 11;
                                             });
    CloudVMPowerManagementParams params;
    params.value1 = 3;
    params.vmName = "vm-a";
    params.operation = 5;
    params.value2 = 129;
    params.jobId = 4711;
    int status = 0;
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMCloudVMInfo::performCloudVMOperations>, vm(),
                       [&](auto op) { return op(vm(), params, status); }),
              0);
    EXPECT_EQ(status, 55);
    const auto& sent = sim->last();
    auto req = sent.as<MMCloudVMOperationsReq>();
    EXPECT_EQ(req.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(req.value1, 3);
    EXPECT_EQ(req.reserved, 0);
    EXPECT_EQ(req.operation, 5);
    EXPECT_EQ(req.value2, 129);
    EXPECT_EQ(req.jobId, 4711);
    EXPECT_EQ(sent.texts.at("name"), "vm-a");

    // The same params object is used again, so only the operation and the name differ from the
    // first request.
    params.operation = 2;
    params.vmName.clear();
    EXPECT_EQ(kxclaims::op<&KXMMCloudVMInfo::performCloudVMOperations>(vm(), params, status), 0);
    EXPECT_EQ(status, 11);
    // An empty name travels as a null pointer, not as an empty string.
    EXPECT_EQ(sim->last().texts.at("name"), "<null>");
}

// The response is filled in and also carries an error. The call returns -1, yet the status is
// already copied out, so a caller may find 66503 in it after a failure.
TEST_F(CloudVM, ServiceErrorFailsButStillGivesTheStatus) {
    sim->answer<MMCloudVMOperationsResponse>(
        MM_CLOUD_VM_OPERATION_REQ, [](MMCloudVMOperationsResponse& r, kxsim::SimDecoder&) { r.status = 66503; });
    CloudVMPowerManagementParams params;
    params.operation = 1;
    int status = 0;
    sim->replyServiceError(77, "quota exceeded");
    EXPECT_EQ(vm().performCloudVMOperations(params, status), -1);
    EXPECT_EQ(status, 66503);
    EXPECT_EQ(lastError(vm()), 77);
    EXPECT_TRUE(loggedError("Failed to power on the VM. Reason[quota exceeded]."));

    // An error code without a text logs an empty reason.
    sim->replyServiceError(78, nullptr);
    EXPECT_EQ(vm().performCloudVMOperations(params, status), -1);
    EXPECT_TRUE(loggedError("Failed to power on the VM. Reason[]."));
}

// Magic and version are damaged one at a time, which shows that either of them alone is enough to
// make the call return -1.
TEST_F(CloudVM, DamagedHeaderIsAFailure) {
    CloudVMPowerManagementParams params;
    int status = 0;
    sim->replyBadMagic();
    EXPECT_EQ(vm().performCloudVMOperations(params, status), -1);
    sim->replyBadVersion();
    EXPECT_EQ(vm().performCloudVMOperations(params, status), -1);
}

TEST_F(CloudVM, FailedExchangeLeavesTheStatusAlone) {
    CloudVMPowerManagementParams params;
    params.operation = 1;
    // Starts at a value that no answer here supplies, so finding 12 afterwards proves that the
    // call did not write to it.
    int status = 12;
    sim->failSend(129);
    EXPECT_EQ(vm().performCloudVMOperations(params, status), -1);
    EXPECT_EQ(status, 12);
    // The caller sees 651 as the last error, not the 129 given to failSend.
    EXPECT_EQ(lastError(vm()), 651);
    EXPECT_TRUE(loggedError(" Could not send request MM_CLOUD_VM_OPERATION_REQ to Media Manager for operation[1]."));
}

TEST_F(CloudVM, NameCopyFailureSendsNothing) {
    CloudVMPowerManagementParams params;
    // The name has to be non-empty for this test: an empty one is sent as null and needs no copy.
    params.vmName = "vm-a";
    int status = 0;
    // Armed right before the call, so that the copy of the name is the allocation that fails. The
    // request must then not go out at all, not even without a name.
    kxsim::failArrayAllocation();
    EXPECT_EQ(vm().performCloudVMOperations(params, status), -1);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
}

// ---------------------------------------------------------------------------------------------------
// Power on and wait

TEST_F(CloudVM, NoMachinesReturnsAtOnce) {
    EXPECT_EQ(vm().powerOnCloudVMs({}, 1, 0), 0);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_TRUE(KxClock::sleeps().empty());
    EXPECT_TRUE(
        KxLogCapture::contains("Requested power managed MediaAgent(s) came online... Exiting from blocking call..."));
}

// Status 346 keeps the loop waiting, while 0 and 66503 both end it. The sleeps start at 120
// seconds and halve to 60, 30 and 15, where they stay: six times 346 gives 120, 60, 30, 15, 15,
// 15. The final status is not followed by a sleep, so a single answer gives none.
TEST_F(CloudVM, PollIntervalHalvesDownTo15Seconds) {
    struct Case {
        std::vector<int> statuses;
        std::vector<unsigned int> sleeps;
    } cases[] = {
        {{0}, {}},
        {{346, 346, 346, 0}, {120, 60, 30}},
        {{346, 346, 346, 346, 346, 346, 0}, {120, 60, 30, 15, 15, 15}},
        {{66503}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.statuses.size() << " answers, the first " << c.statuses.front());
        // The clock and the simulation are shared by all cases. Without these two resets the
        // sleeps and requests of earlier cases would be counted again.
        KxClock::resetSleeps();
        sim->clearRecords();
        scriptStatuses({{"vm-a", c.statuses}});
        // A limit of 0 minutes does not cut the wait short: the third case sleeps 255 seconds in
        // total and still runs to its final status. The result is also 0 for the machine that
        // failed with 66503.
        EXPECT_EQ(vm().powerOnCloudVMs({"vm-a"}, 9, 0), 0);
        EXPECT_EQ(sleepsInSeconds(), c.sleeps);
        // With one machine, a pass is one request, so the requests match the scripted answers one
        // to one.
        EXPECT_EQ(sim->requests().size(), c.statuses.size());
    }
    auto req = sim->last().as<MMCloudVMOperationsReq>();
    EXPECT_EQ(req.value1, 0);
    EXPECT_EQ(req.operation, 1);
    EXPECT_EQ(req.value2, 129);
    EXPECT_EQ(req.jobId, 9);
    // Only the last case answers 66503, so this line must stem from it although the log is not
    // cleared between cases.
    EXPECT_TRUE(loggedError(
        "MediaAgent[vm-a] is failed to power on. Please check the reason in MediaAgent properties and take action."));
}

TEST_F(CloudVM, EveryMachineIsAskedInEachPassAndLogged) {
    scriptStatuses({{"vm-a", {346, 0}}, {"vm-b", {0}}});
    EXPECT_EQ(vm().powerOnCloudVMs({"vm-a", "vm-b"}, 9, 0), 0);
    std::vector<std::string> asked;
    for (const auto& r : sim->requests()) {
        asked.push_back(r.texts.at("name"));
    }
    // vm-b already answered 0 in the first pass and is still asked again in the second. A pass
    // covers the full list as long as one machine is powering on.
    EXPECT_EQ(asked, (std::vector<std::string>{"vm-a", "vm-b", "vm-a", "vm-b"}));
    // A machine that is powering on gets both of its level-3 lines.
    std::vector<std::string> lines;
    for (const KxLogLine& l : KxLogCapture::lines()) {
        // Lines logged under other function names are left out, so the list below holds just the
        // wait loop's own output.
        if (l.function == "KXMMCloudVMInfo::powerOnCloudVMs") {
            // The level goes into the compared string, so a line logged at another level fails the
            // test as well.
            lines.push_back(std::to_string(l.level) + " " + l.text);
        }
    }
    std::vector<std::string> expected = {
        "3 Checking for MediaAgent[vm-a] can power on...",
        "3 MediaAgent[vm-a] is powering on...",
        "3 MediaAgent[vm-a] is online or not applicable for power management.",
        "3 Checking for MediaAgent[vm-b] can power on...",
        "3 MediaAgent[vm-b] is online or not applicable for power management.",
        "2 Thread is waiting for MediaAgent(s) to come online...",
        "3 Checking for MediaAgent[vm-a] can power on...",
        "3 MediaAgent[vm-a] is online or not applicable for power management.",
        "3 Checking for MediaAgent[vm-b] can power on...",
        "3 MediaAgent[vm-b] is online or not applicable for power management.",
        "2 Requested power managed MediaAgent(s) came online... Exiting from blocking call...",
    };
    EXPECT_EQ(lines, expected);
}

// vm-b needs three passes (346, 346, 0), which gives two sleeps, and two machines in three passes
// make six requests. vm-a answers 66503 each time, which is logged but neither ends the loop nor
// changes the result from 0.
TEST_F(CloudVM, FailedMachineDoesNotStopTheWaitForOthers) {
    scriptStatuses({{"vm-a", {66503}}, {"vm-b", {346, 346, 0}}});
    EXPECT_EQ(vm().powerOnCloudVMs({"vm-a", "vm-b"}, 9, 0), 0);
    EXPECT_EQ(sleepsInSeconds(), (std::vector<unsigned int>{120, 60}));
    EXPECT_EQ(sim->requests().size(), 6u);
    EXPECT_TRUE(loggedError(
        "MediaAgent[vm-a] is failed to power on. Please check the reason in MediaAgent properties and take action."));
}

TEST_F(CloudVM, CentralServerStillExchanges) {
    onCentralServer();
    // A separate object is needed because the fixture's own one was created with the Client
    // platform type.
    KXMMCloudVMInfo server(KXMMPlatform::CentralServer);
    sim->answer<MMCloudVMOperationsResponse>(
        MM_CLOUD_VM_OPERATION_REQ, [](MMCloudVMOperationsResponse& r, kxsim::SimDecoder&) { r.status = 346; });
    CloudVMPowerManagementParams params;
    params.operation = 1;
    int status = 0;
    EXPECT_EQ(server.performCloudVMOperations(params, status), 0);
    EXPECT_EQ(status, 346);
    MMPowerManagementRegReq request{};
    EXPECT_EQ(server.AddOrRemoveRegistryKeyForPowerManagement(request), 0);
    // One request of each type proves that neither method takes a short cut on the central server.
    EXPECT_EQ(sim->count(MM_CLOUD_VM_OPERATION_REQ), 1u);
    EXPECT_EQ(sim->count(MM_CLOUD_VM_PGMT_REG_REQ), 1u);
}

// Running out of time returns 0, just as a finished wait does; the logged error is what tells them
// apart. The limit does not shorten a sleep: with 1 minute the first sleep still lasts 120
// seconds, and the wait ends after it.
TEST_F(CloudVM, TimeOutEndsTheWaitWithSuccess) {
    struct Case {
        int minutes;
        std::vector<unsigned int> sleeps;
    } cases[] = {
        {1, {120}},
        // 120, 180, 210, 225 and 240 seconds are not more than 4 minutes; 255 is.
        {4, {120, 60, 30, 15, 15, 15}},
    };
    // A single status is never erased, so the machine answers 346 for as long as it is asked and
    // the time-out is the only way out of the loop.
    scriptStatuses({{"vm-a", {346}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " minutes");
        KxClock::resetSleeps();
        // Both cases log the same text, so the line of the first must be gone before the second is
        // checked.
        KxLogCapture::clear();
        EXPECT_EQ(vm().powerOnCloudVMs({"vm-a"}, 21, c.minutes), 0);
        EXPECT_EQ(sleepsInSeconds(), c.sleeps);
        EXPECT_TRUE(loggedError("Time out reached for wating to power on MediaAgent(s) for the job[21]. "));
    }
}

TEST_F(CloudVM, FailedRequestEndsTheCallAtOnce) {
    scriptStatuses({{"vm-a", {346}}, {"vm-b", {0}}, {"vm-c", {0}}});
    sim->inspect<MMCloudVMOperationsReq>(MM_CLOUD_VM_OPERATION_REQ,
                                         [this](const MMCloudVMOperationsReq& q, kxsim::SimRequest& r) {
                                             // The name has to be recorded here too, since the
                                             // scripted answer looks it up for these requests.
                                             r.texts["name"] = q.vmName;
                                             if (r.texts["name"] == "vm-b") {
                                                 // The error is set up while vm-b's request is being
                                                 // handled, so the reply to vm-a before it stays
                                                 // good.
                                                 sim->replyServiceError(5, "unreachable");
                                             }
                                         });
    EXPECT_EQ(vm().powerOnCloudVMs({"vm-a", "vm-b", "vm-c"}, 9, 0), -1);
    // vm-a and vm-b were asked, vm-c was not. The error also ends the call before any sleep,
    // although vm-a was still powering on.
    EXPECT_EQ(sim->requests().size(), 2u);
    EXPECT_TRUE(KxClock::sleeps().empty());
    EXPECT_TRUE(loggedError("Failed to send power on request to the Cloud VM[vm-b]. "));
}

// ---------------------------------------------------------------------------------------------------
// The power-management registry setting

TEST_F(CloudVM, RegistryRequestStampsAndSendsTheCallersRecord) {
    MMPowerManagementRegReq request{};
    // A fill pattern makes it visible that the content reaches the service unchanged while the
    // header in front of it is stamped.
    std::memset(request.content, 0x5a, sizeof(request.content));
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMCloudVMInfo::AddOrRemoveRegistryKeyForPowerManagement>, vm(),
                       [&](auto op) { return op(vm(), request); }),
              0);
    const auto& sent = sim->last();
    EXPECT_EQ(sent.type, MM_CLOUD_VM_PGMT_REG_REQ);
    EXPECT_EQ(sent.bytes.size(), 64u);
    auto req = sent.as<MMPowerManagementRegReq>();
    EXPECT_EQ(req.hdr.magic, MMS2MAGIC);
    // The stamp is written into the caller's own record, which is why the sequence number can be
    // compared on both sides.
    EXPECT_EQ(request.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(req.hdr.sequenceNumber, request.hdr.sequenceNumber);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(req.content), 32), std::string(32, '\x5a'));

    // One stamp per request: the next carries the next sequence number.
    int first = request.hdr.sequenceNumber;
    EXPECT_EQ(kxclaims::op<&KXMMCloudVMInfo::AddOrRemoveRegistryKeyForPowerManagement>(vm(), request), 0);
    // Using the record a second time overwrites its old stamp, so a caller need not reset the
    // header between calls.
    EXPECT_EQ(request.hdr.sequenceNumber, first + 1);
}

TEST_F(CloudVM, RegistryRequestFailures) {
    MMPowerManagementRegReq request{};
    sim->replyServiceError(31, "no key");
    EXPECT_EQ(vm().AddOrRemoveRegistryKeyForPowerManagement(request), -1);
    EXPECT_EQ(lastError(vm()), 31);
    EXPECT_TRUE(loggedError("Failed to update registry for power management. Reason[no key]."));

    sim->replyBadMagic();
    EXPECT_EQ(vm().AddOrRemoveRegistryKeyForPowerManagement(request), -1);

    sim->failReceive(129);
    EXPECT_EQ(vm().AddOrRemoveRegistryKeyForPowerManagement(request), -1);
    // A failed receive gives 652, whereas the failed send in the power operation gives 651. The
    // logged text speaks of sending in both cases.
    EXPECT_EQ(lastError(vm()), 652);
    EXPECT_TRUE(loggedError(" Could not send request to update registry to Media Manager."));
}

// ---------------------------------------------------------------------------------------------------
// The media agent's answer

TEST_F(CloudVM, AnswerIsSentWithItsHead) {
    sim->inspect<MMPowerManagementRegKXMAResp>(MM_CLOUD_VM_PGMT_REG_KXMA_RESP,
                                               [](const MMPowerManagementRegKXMAResp& q, kxsim::SimRequest& r) {
                                                   // The error text is a pointer too, and the sender's
                                                   // copy is gone from the record after the call, so it
                                                   // has to be read while the request is being handled.
                                                   r.texts["error"] = q.head.errorText ? q.head.errorText : "<null>";
                                               });
    MMPowerManagementRegKXMAResp reply{};
    std::memset(reply.content, 0x21, sizeof(reply.content));
    char text[] = "registry locked";
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMCloudVMInfo::sendPowerMgmtRegUpdateResp>, vm(),
                       [&](auto op) { return op(vm(), "req-tag", reply, false, 13, text); }),
              0);
    const auto& sent = sim->last();
    EXPECT_EQ(sent.type, MM_CLOUD_VM_PGMT_REG_KXMA_RESP);
    EXPECT_EQ(sent.bytes.size(), 288u);
    auto rec = sent.as<MMPowerManagementRegKXMAResp>();
    EXPECT_STREQ(rec.head.requestTag, "req-tag");
    // The false passed as the success argument travels as 0, next to the error code and text that
    // explain it.
    EXPECT_EQ(rec.head.success, 0);
    EXPECT_EQ(rec.head.errorCode, 13);
    EXPECT_EQ(sent.texts.at("error"), "registry locked");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.content), 16), std::string(16, '\x21'));
    // The caller's record shows the head it was sent with, without the sender's text copy.
    EXPECT_STREQ(reply.head.requestTag, "req-tag");
    EXPECT_EQ(reply.head.errorText, nullptr);
    EXPECT_TRUE(KxLogCapture::contains("Response MM_CLOUD_VM_PGMT_REG_KXMA_RESP sent successfully to Media Manager."));
}

TEST_F(CloudVM, AnswerFailuresLogTheCouldNotSendLine) {
    MMPowerManagementRegKXMAResp reply{};
    const std::string line = " Could not send response MM_CLOUD_VM_PGMT_REG_KXMA_RESP  to Media Manager.";
    // A null request tag is refused before anything is sent, but it is logged with the same line
    // as a failed send.
    EXPECT_EQ(vm().sendPowerMgmtRegUpdateResp(nullptr, reply, true, 0, nullptr), -1);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_TRUE(loggedError(line));

    // The first call has already logged this line, so without clearing the second check would pass
    // on the old entry.
    KxLogCapture::clear();
    sim->failSend(129);
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMCloudVMInfo::sendPowerMgmtRegUpdateResp>, vm(),
                       [&](auto op) { return op(vm(), "req-tag", reply, true, 0, nullptr); }),
              -1);
    EXPECT_TRUE(loggedError(line));
}
