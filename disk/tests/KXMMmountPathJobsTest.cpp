// Disk-library jobs: the media catalogue (on the tape-catalogue records and time-out), the
// administration job, volume reconciliation and the RoboDump copy request.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "disk/tests/KXMMmountPathTestSupport.h"
#include "reserve/MMTapeCatalogRecords.h"
#include "session/MMErrorCodes.h"

namespace {

using mptest::MountPathTest;

// The registry value and the simulated service are shared by the whole body, so the steps build on
// each other: first the wait, then the request's fields, then a refusal reported by the service.
TEST_F(MountPathTest, MediaCatalogueSendsTwoFieldsAndWaitsWithTheTapeCatalogueTimeout) {
    // The catalogue may run for hours: never less than eight hours, more when the registry says so.
    struct Case {
        kxclaims::Label name;
        long long registry;  // -1: not set
        int waited;
    };
    KXMMmountPath mp(KXMMPlatform::Client);
    // "not set" has to come first, because the loop sets the registry value but does not clear it
    // between cases. The wait is the larger of 28800 and the registry value: 600 is raised to
    // 28800, while 40000 is used as it stands.
    for (const Case& c : {Case{"not set", -1, 28800}, Case{"shorter", 600, 28800}, Case{"longer", 40000, 40000}}) {
        SCOPED_TRACE(c.name);
        if (c.registry >= 0) {
            setRegistry("nMMKXSessRecvTapeCatalogTimeout", c.registry);
        }
        ASSERT_EQ(mp.performMagneticMediaCatalog(17, 5), 0);
        ASSERT_FALSE(sim->receiveTimeouts().empty());
        EXPECT_EQ(sim->receiveTimeouts().back(), c.waited);
    }

    // The library id is passed as a 64-bit number, but only its low 32 bits reach the request:
    // 4294967301 arrives as 5.
    ASSERT_EQ(mp.performMagneticMediaCatalog(17, (1LL << 32) + 5), 0);
    const auto q = sim->last().as<MMTapeCatalogReq>();
    EXPECT_EQ(sim->last().type, MM_TAPE_CATALOG_REQ);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.firstArg, 17);
    EXPECT_EQ(q.libraryId, 5);
    EXPECT_EQ(q.contextId, 0);
    EXPECT_EQ(q.driveId, 0);
    EXPECT_EQ(q.mountPoint, nullptr);
    EXPECT_EQ(q.volumeId, 0);

    sim->replyServiceError(80, "catalogue refused");
    EXPECT_EQ(mp.performMagneticMediaCatalog(17, 5), -1);
    std::string text;
    EXPECT_EQ(lastError(mp, &text), 80);
    EXPECT_EQ(text, "catalogue refused");
}

TEST_F(MountPathTest, AdministrationJobChecksItsArgumentsAndCopiesTheStatusFirst) {
    // 1LL << 40 does not fit in 32 bits and -9 needs a sign, so a copy that narrowed or misplaced
    // these fields would show up in the checks below.
    sim->answer<MMMagLibAdminResp>(MM_MAG_LIB_ADMIN_REQ, [](MMMagLibAdminResp& r, kxsim::SimDecoder&) {
        r.status.value1 = 1;
        r.status.value4 = 1LL << 40;
        r.status.value9 = -9;
    });
    KXMMmountPath mp(KXMMPlatform::Client);
    MMMagLibAdminJobStatus status;
    struct Refused {
        int a, c, d;
    };
    // Each row breaks one condition while the other values stay acceptable: the first argument
    // must be above 0, the third must be 1 or 2, and the fourth must not be 0. The second argument
    // is fixed at 5 here, as it is not among those refused.
    for (Refused r : {Refused{0, 1, 1}, Refused{1, 3, 1}, Refused{1, 0, 1}, Refused{1, 2, 0}, Refused{-1, 2, 4}}) {
        SCOPED_TRACE(std::to_string(r.a) + "," + std::to_string(r.c) + "," + std::to_string(r.d));
        EXPECT_EQ(mp.performMagLibAdminJob(r.a, 5, r.c, r.d, status), -1);
    }
    // The refusal comes before any exchange, so no request is recorded and the caller's status
    // keeps its initial zeros.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(status.value1, 0);

    for (int c : {1, 2}) {
        // The second argument is -8 to show that a negative value is accepted and passed on
        // unchanged.
        ASSERT_EQ(mp.performMagLibAdminJob(3, -8, c, 4, status), 0);
        const auto q = sim->last().as<MMMagLibAdminReq>();
        EXPECT_EQ(q.first, 3);
        EXPECT_EQ(q.third, c);
        EXPECT_EQ(q.fourth, 4);
        EXPECT_EQ(q.second, -8);
        EXPECT_EQ(status.value4, 1LL << 40);
        EXPECT_EQ(status.value9, -9);
    }

    // The status still holds the values of the successful calls. Without this reset, the check for
    // 1LL << 40 would pass even if the failed call copied nothing.
    status = MMMagLibAdminJobStatus();
    sim->replyServiceError(66, "job refused");
    EXPECT_EQ(mp.performMagLibAdminJob(3, 0, 1, 4, status), -1);
    EXPECT_EQ(status.value4, 1LL << 40) << "copied before the header check";
    EXPECT_EQ(lastError(mp), 66);
}

// Fixture for the reconciliation tests. The inspector set up here keeps a deep copy of each
// request as it arrives, and answerResults() scripts the reply, so a test can compare both
// directions after the call has returned.
class Reconciliation : public MountPathTest {
protected:
    void SetUp() override {
        MountPathTest::SetUp();
        // What the service received: the entries with their sub-entries, read while the request lives.
        sim->inspect<MMMagLibVolReconReq>(MM_MAG_LIB_VOL_RECON_REQ,
                                          [this](const MMMagLibVolReconReq& q, kxsim::SimRequest&) {
                                              // Keeps only the latest request; otherwise entries
                                              // of earlier calls would add up and the size checks
                                              // would fail.
                                              received.clear();
                                              for (uint32_t i = 0; i < q.volumes.count; ++i) {
                                                  const MMMagLibVolReconParams_t& e = q.volumes.items[i];
                                                  Received r{e.value1, e.value2, e.value3, {}};
                                                  for (uint32_t j = 0; j < e.subEntries.count; ++j) {
                                                      // Sub-entries are copied by value, because the
                                                      // arrays in the request are gone once the call has
                                                      // released it.
                                                      r.subs.push_back(e.subEntries.items[j]);
                                                  }
                                                  received.push_back(r);
                                              }
                                          });
    }

    // Scripts n results whose values depend on their position, so that order and width can be
    // checked. With n = 2 the second result holds 2, (1LL << 35) + 1 and 51 in values[4]. With n =
    // 0 the reply has a count of zero.
    void answerResults(int n) {
        sim->answer<MMMagLibVolReconResp>(MM_MAG_LIB_VOL_RECON_REQ, [n](MMMagLibVolReconResp& r, kxsim::SimDecoder& d) {
            r.results.count = static_cast<uint32_t>(n);
            MMMagLibVolReconResult_t* items = d.array(&r.results.items, n);
            for (int i = 0; i < n; ++i) {
                items[i].value1 = i + 1;
                items[i].value2 = (1LL << 35) + i;
                items[i].values[4] = 50 + i;
            }
        });
    }

    struct Received {
        int32_t value1, value2;
        int64_t value3;
        std::vector<MagLibVolReconParams_t> subs;
    };
    std::vector<Received> received;
};

TEST_F(Reconciliation, SendsEveryEntryWithItsSubEntriesAndHandsOutNewResults) {
    answerResults(2);
    // The numbers 1 to 18 are all different, so a swapped or shifted sub-entry fails the byte
    // comparison below.
    MagLibVolReconParams_t subs[3] = {{{1, 2, 3, 4, 5, 6}}, {{7, 8, 9, 10, 11, 12}}, {{13, 14, 15, 16, 17, 18}}};
    MMMagLibVolReconParams_t withSubs{4, 5, 1LL << 33, {3, subs}};
    MMMagLibVolReconParams_t withoutSubs{6, 7, 8, {0, nullptr}};
    KXMMmountPath mp(KXMMPlatform::Client);
    // The unique_ptr stays the owner: the call removes the raw pointer from the vector without
    // deleting the object. Deleting it there would free it twice.
    auto earlier = std::make_unique<MMMagLibVolReconResult_t>();
    std::vector<MMMagLibVolReconResult_t*> results{earlier.get()};
    ASSERT_EQ(mp.performVolumeReconciliation({&withSubs, &withoutSubs}, results), 0);
    EXPECT_EQ(sim->last().type, MM_MAG_LIB_VOL_RECON_REQ);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].value1, 4);
    EXPECT_EQ(received[0].value2, 5);
    EXPECT_EQ(received[0].value3, 1LL << 33);
    ASSERT_EQ(received[0].subs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(&received[0].subs[i], &subs[i], sizeof(subs[i])), 0) << i;
    }
    EXPECT_TRUE(received[1].subs.empty());
    EXPECT_EQ(received[1].value1, 6);

    ASSERT_EQ(results.size(), 2u) << "the earlier pointer is dropped";
    EXPECT_EQ(results[0]->value1, 1);
    EXPECT_EQ(results[1]->value2, (1LL << 35) + 1);
    EXPECT_EQ(results[1]->values[4], 51);
    // The new results belong to the caller, who releases them one by one with delete.
    for (MMMagLibVolReconResult_t* r : results) {
        delete r;
    }
}

TEST_F(Reconciliation, EmptyParametersAndAnswers) {
    answerResults(0);
    KXMMmountPath mp(KXMMPlatform::Client);
    std::vector<MMMagLibVolReconResult_t*> results;
    // An empty parameter list is not an error: the request is still sent, with a count of zero.
    ASSERT_EQ(mp.performVolumeReconciliation({}, results), 0);
    EXPECT_EQ(sim->last().as<MMMagLibVolReconReq>().volumes.count, 0u);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(results.empty());
}

TEST_F(Reconciliation, TheHeaderCheckDecidesAndAFailureLeavesTheResults) {
    answerResults(1);
    KXMMmountPath mp(KXMMPlatform::Client);
    // This object lives on the stack, so the call may drop its pointer or leave it in place, but
    // must not delete it.
    MMMagLibVolReconResult_t mine{};
    std::vector<MMMagLibVolReconResult_t*> results{&mine};
    MMMagLibVolReconParams_t params{1, 2, 3, {0, nullptr}};

    struct Case {
        kxclaims::Label name;
        int code;
        const char* text;
        int result;
    };
    // The code alone decides the outcome. Code 56 fails without any text, and code 0 succeeds
    // although a text comes with it.
    for (const Case& c : {Case{"error with a text", 55, "volume busy", -1},
                          Case{"error without a text", 56, nullptr, -1}, Case{"success with a text", 0, "note", 0}}) {
        SCOPED_TRACE(c.name);
        // Restored for every case, since a successful call replaces the content of the vector.
        results = {&mine};
        sim->replyServiceError(c.code, c.text);
        EXPECT_EQ(mp.performVolumeReconciliation({&params}, results), c.result);
        EXPECT_EQ(lastError(mp), c.code);
        if (c.result == 0) {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0]->value1, 1);
            delete results[0];
        } else {
            EXPECT_EQ(results, std::vector<MMMagLibVolReconResult_t*>{&mine});
        }
    }

    // A failed exchange.
    results = {&mine};
    sim->failSend(129);
    EXPECT_EQ(mp.performVolumeReconciliation({&params}, results), -1);
    // The caller sees the general send error, not the 129 given to the simulator.
    EXPECT_EQ(lastError(mp), MM_ERR_SEND);

    // The request's copy cannot be made (its entries, or an entry's sub-entries): reported, nothing sent,
    // nothing thrown, and what was copied already is released.
    MagLibVolReconParams_t sub{};
    MMMagLibVolReconParams_t withSub{1, 2, 3, {1, &sub}};
    const size_t sent = sim->requests().size();
    // With two entries of one sub-entry each, 1 fails the array of entries itself, while 3 fails
    // later, when part of the copy already exists and has to be released.
    for (int failAt : {1, 3}) {
        SCOPED_TRACE(failAt);
        // Cleared in each pass, so the count of 1 below refers to this failure alone.
        KxEventCapture::clear();
        kxsim::failArrayAllocation(failAt);
        EXPECT_EQ(mp.performVolumeReconciliation({&withSub, &withSub}, results), -1);
        EXPECT_EQ(sim->requests().size(), sent);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(results, std::vector<MMMagLibVolReconResult_t*>{&mine});
    }
}

TEST_F(MountPathTest, RoboDumpRequestPlacesItsTextsBoundedAndReturnsTheValue) {
    sim->answer<MM_RoboDumpDirInfoResp>(MM_ROBODUMP_DIR_INFO_REQ,
                                        [](MM_RoboDumpDirInfoResp& r, kxsim::SimDecoder&) { r.value = 42; });
    KXMMmountPath mp(KXMMPlatform::Client);
    int value = 0;
    // Both texts are longer than their fields. They are cut to 1023 and 255 characters, which
    // leaves room for the terminating zero.
    const std::string longName(1500, 'h');
    const std::string longFifth(400, 'f');
    // A host id of 0 is accepted here because a host name is given.
    ASSERT_EQ(mp.PerformRoboDumpCopyReq(0, longName, "third", "fourth", longFifth, value), 0);
    EXPECT_EQ(value, 42);
    const auto& r = sim->last();
    const auto q = r.as<MM_RoboDumpDirInfoReq>();
    EXPECT_EQ(r.type, MM_ROBODUMP_DIR_INFO_REQ);
    EXPECT_EQ(q.hostId, 0);
    EXPECT_EQ(strnlen(q.hostName, sizeof(q.hostName)), 1023u);
    EXPECT_STREQ(q.third, "third");
    EXPECT_STREQ(q.fourth, "fourth");
    EXPECT_EQ(strnlen(q.fifth, sizeof(q.fifth)), 255u);
    // Kept to show that the refused call below uses up a sequence number: if this request had 10,
    // the refused one takes 11 and the next one sent carries 12.
    const int sequence = q.hdr.sequenceNumber;

    // Neither a host id nor a name: refused after the stamp, with its debug line.
    EXPECT_EQ(mp.PerformRoboDumpCopyReq(0, "", "a", "b", "c", value), -1);
    EXPECT_TRUE(logged("PerformRoboDumpCopyReq", "No Host Id or Name provided"));
    // The reverse of the first call: a host id is enough when the name is empty.
    ASSERT_EQ(mp.PerformRoboDumpCopyReq(3, "", "a", "b", "c", value), 0);
    EXPECT_EQ(sim->last().header().sequenceNumber, sequence + 2);
    EXPECT_EQ(sim->last().as<MM_RoboDumpDirInfoReq>().hostId, 3);

    // Reset so that the 42 seen after the refusal can only come from the failing call.
    value = 0;
    sim->replyServiceError(7, "no directory");
    EXPECT_EQ(mp.PerformRoboDumpCopyReq(3, "", "a", "b", "c", value), -1);
    EXPECT_EQ(value, 42) << "written before the header check";
    EXPECT_EQ(lastError(mp), 7);
}

}  // namespace
