// The media group: its full and light records, the getters, hardware compression, the NAS test, the
// media group list, the inline copy query and the central-server short cut. The media list and what
// the group operations send are tested with the scratch group's (KXMMmediaGroupOpsTestMediaList.cpp,
// KXMMmediaGroupOpsTestOperations.cpp).

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "media/KXMMmediaGroupOps.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Exercises one client class against a simulated service. A test first registers the answers the
// service will give, may then queue a fault, calls the group object, and last checks both the
// returned values and the requests that the service recorded. The request count is the main
// evidence here, since it tells a value served from memory apart from one that was asked for
// again. The fixtures for the group list and the inline copies build on this one and add their own
// answers. Answers must be registered before the call that needs them, because the callbacks run
// only when a request arrives.
class MediaGroup : public KxTest {
protected:
    // agent null: the service sends no media agent name.
    void answerRecord(const char* agent = "ma-host-1", int drivePoolType = 3) {
        // The callback runs after this helper has returned, so it captures a copy of the text. A
        // std::string cannot be built from a null pointer, so null becomes an empty string here
        // and a separate flag carries the difference into the callback.
        const std::string name = agent ? agent : "";
        const bool none = agent == nullptr;
        sim->answer<MMGetMedgrpInfoResp>(
            MM_GET_MEDGRP_INFO_REQ, [name, none, drivePoolType](MMGetMedgrpInfoResp& r, kxsim::SimDecoder& d) {
                r.libraryId = 2;
                r.activeVolumeId = 300;
                r.drivePoolId = 40;
                d.text(&r.mediaAgentName, none ? nullptr : name.c_str());
                r.mediaId = 500;
                r.hardwareCompression = 1;
                r.spareGroupId = 6;
                r.recordingFormatId = 7;
                // Every byte of the field is filled, so a reader that looks for a terminator would
                // run into the fields behind it. The getter has to bound its copy itself.
                std::memset(r.recordingFormat, 'R', sizeof(r.recordingFormat));  // unterminated
                r.mediaTypeId = 8;
                std::strcpy(r.mediaType, "LTO-9");
                r.drivePoolType = drivePoolType;
                r.unused = 123;
                r.dataPathId = 9;
                r.chunkSizeMB = 4096;
            });
    }
    void answerLight(const char* agent) {
        // Captures the pointer, not the text, unlike the full record's answer. The caller's string
        // must stay alive until the last light request has been answered; literals and strings
        // local to the test both meet this.
        sim->answer<MMFastGetMedgrpInfoResp>(MM_FAST_GET_MEDGRP_INFO_REQ,
                                             [agent](MMFastGetMedgrpInfoResp& r, kxsim::SimDecoder& d) {
                                                 d.text(&r.mediaAgentName, agent);
                                             });
    }};

TEST_F(MediaGroup, OneFullLoadServesEveryGetter) {
    answerRecord();
    KXMMmediaGroupOps group(12, KXMMPlatform::Client);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMmediaGroupOps::getLibID>, group,
                                      sim.get());  // the call that loads
    // This first getter triggers the load. The getters after it must find their values in memory,
    // which the request count further down confirms.
    EXPECT_EQ(asWorded([&] { return kxclaims::op<&KXMMmediaGroupOps::getLibID>(group); }), 2);
    EXPECT_EQ(group.getActiveVolume(), 300);
    EXPECT_EQ(group.getDrvPoolID(), 40);
    // 31 characters come back although the service sent no terminator, so the object's own copy is
    // cut and terminated.
    EXPECT_EQ(std::string(group.getRecordingFormat()), std::string(31, 'R'));
    EXPECT_STREQ(group.getMediaType(), "LTO-9");
    EXPECT_EQ(group.getRecordingFormatId(), 7);
    EXPECT_EQ(group.getMediaTypeId(), 8);
    EXPECT_EQ(group.getChunkSizeMB(), 4096);
    EXPECT_EQ(group.getDataPathId(), 9);
    EXPECT_EQ(group.getMediaID(), 500);
    EXPECT_EQ(group.getSpareGroupID(), 6);
    EXPECT_TRUE(group.getHardwareComp());
    EXPECT_STREQ(group.getMedAgentName(), "ma-host-1");
    // No light answer is registered in this test. The full record already holds the name, so the
    // fast getter has to use it without sending a request of its own.
    EXPECT_STREQ(group.fastGetMedAgentName(), "ma-host-1");
    // An assertion that stops the test, because the lines below look into the last recorded
    // request and need one to exist.
    ASSERT_EQ(sim->requests().size(), 1u);
    EXPECT_EQ(sim->last().type, MM_GET_MEDGRP_INFO_REQ);
    const auto q = sim->last().as<MMGetMedgrpInfoReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.mediaGroupId, 12);
    EXPECT_EQ(q.unused, 0);
}

// One object is used throughout. If a failed load were taken for a loaded record, the next getter
// in the table would return a real value such as 2 or 300 in place of its failure value, and its
// row would fail.
TEST_F(MediaGroup, AFailedLoadGivesTheFailureValuesAndIsRetried) {
    answerRecord();
    KXMMmediaGroupOps group(12, KXMMPlatform::Client);
    // Every getter of the full record, with its failure value.
    const std::vector<std::pair<const char*, kxcall::Callable<bool()>>> getters = {
        {"getActiveVolume", [&] { return group.getActiveVolume() == -1; }},
        {"getLibID", [&] { return group.getLibID() == -1; }},
        {"getDrvPoolID", [&] { return group.getDrvPoolID() == -1; }},
        {"getRecordingFormat", [&] { return group.getRecordingFormat() == nullptr; }},
        {"getMediaType", [&] { return group.getMediaType() == nullptr; }},
        {"getRecordingFormatId", [&] { return group.getRecordingFormatId() == 0; }},
        {"getMediaTypeId", [&] { return group.getMediaTypeId() == 0; }},
        {"getChunkSizeMB", [&] { return group.getChunkSizeMB() == -1; }},
        {"getDataPathId", [&] { return group.getDataPathId() == -1; }},
        {"getMediaID", [&] { return group.getMediaID() == -1; }},
        {"getSpareGroupID", [&] { return group.getSpareGroupID() == -1; }},
        {"getHardwareComp", [&] { return group.getHardwareComp() == false; }},
        {"getMedAgentName", [&] { return group.getMedAgentName() == nullptr; }},
    };
    for (const auto& [name, fails] : getters) {
        SCOPED_TRACE(name);
        // A queued error is used up by one request, so each getter needs a new one. The same holds
        // for a failed send.
        sim->replyServiceError(44, "no group");
        EXPECT_TRUE(fails());
        EXPECT_EQ(lastError(group), 44);
    }
    // Each getter asked exactly once: 13 rows, 13 requests. An answer that carries a service error
    // still counts as a request the service received.
    EXPECT_EQ(sim->count(MM_GET_MEDGRP_INFO_REQ), getters.size());

    // A failed send never reaches the service and so adds nothing to the count. That is why the
    // total below rises by only one, from 13 to 14: the send that fails is not seen, getLibID
    // loads, and getMediaID is served from memory.
    sim->failSend(129);
    EXPECT_EQ(group.getInfo(), -1);
    EXPECT_EQ(lastError(group), MM_ERR_SEND);

    EXPECT_EQ(group.getLibID(), 2);
    EXPECT_EQ(group.getMediaID(), 500);
    EXPECT_EQ(sim->count(MM_GET_MEDGRP_INFO_REQ), getters.size() + 1);
}

// The service sends a filled record under an error header. The values are copied into the object
// before the header's error ends the load, so they remain there although the record does not count
// as loaded.
TEST_F(MediaGroup, AFailedHeaderKeepsTheCopiedValuesButNotTheFlag) {
    answerRecord();
    KXMMmediaGroupOps group(12, KXMMPlatform::Client);
    sim->replyServiceError(44, "stale");
    EXPECT_EQ(group.getInfo(), -1);
    // setInfo sends the members as they stand: the copied drive pool id and compression.
    ASSERT_EQ(group.setInfo(), 0);
    // 40 and 1 can only come from the failed answer: an object that never received a record sends
    // -1 for the drive pool and 0 for the compression.
    const auto set = sim->last().as<MMSetMedgrpInfoReq>();
    EXPECT_EQ(set.drivePoolId, 40);
    EXPECT_EQ(set.hardwareCompression, 1);
    // Not loaded: the next getter loads again.
    EXPECT_EQ(group.getDrvPoolID(), 40);
    // The failed load and the getter's retry. Had the first one counted as loaded, this would be
    // 1.
    EXPECT_EQ(sim->count(MM_GET_MEDGRP_INFO_REQ), 2u);
}

TEST_F(MediaGroup, MediaAgentNamesAreBounded) {
    const std::string longName(1500, 'a');
    // The cast gives both elements of the braced list the same type; with a bare nullptr the
    // loop's element type could not be deduced.
    for (const char* name : {longName.c_str(), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? "1500 characters" : "no name");
        // 1500 characters are cut to 1023. A name that the service leaves out reads as an empty
        // string, not as null, because null from these getters means that the load failed.
        const std::string expected = name ? longName.substr(0, 1023) : "";
        answerRecord(name);
        answerLight(name);
        // Two objects, because whichever record is loaded first serves both name getters. With a
        // single object the second check would read the first record's copy again and never test
        // the other load.
        KXMMmediaGroupOps full(12, KXMMPlatform::Client);
        KXMMmediaGroupOps light(12, KXMMPlatform::Client);
        EXPECT_EQ(std::string(full.getMedAgentName()), expected);
        EXPECT_EQ(std::string(light.fastGetMedAgentName()), expected);
    }
}

// The two records carry different names, so that each returned name shows which record it came
// from.
TEST_F(MediaGroup, EitherRecordServesTheMediaAgentName) {
    answerRecord("full-host");
    answerLight("light-host");
    KXMMmediaGroupOps group(12, KXMMPlatform::Client);
    EXPECT_STREQ(group.fastGetMedAgentName(), "light-host");
    ASSERT_EQ(sim->requests().size(), 1u);
    EXPECT_EQ(sim->last().type, MM_FAST_GET_MEDGRP_INFO_REQ);
    EXPECT_EQ(sim->last().as<MMFastGetMedgrpInfoReq>().mediaGroupId, 12);
    // The light record is enough for the ordinary name getter, so no full load follows and the
    // request count stays at 1.
    EXPECT_STREQ(group.getMedAgentName(), "light-host");
    EXPECT_EQ(sim->requests().size(), 1u);
    // The light record does not serve the other getters.
    EXPECT_EQ(group.getDrvPoolID(), 40);
    EXPECT_EQ(sim->count(MM_GET_MEDGRP_INFO_REQ), 1u);

    // The opposite order on a fresh object: the full record is loaded first and then serves the
    // fast getter. The light request count stays at the 1 that the first object caused.
    KXMMmediaGroupOps other(12, KXMMPlatform::Client);
    EXPECT_STREQ(other.getMedAgentName(), "full-host");
    EXPECT_STREQ(other.fastGetMedAgentName(), "full-host");
    EXPECT_EQ(sim->count(MM_FAST_GET_MEDGRP_INFO_REQ), 1u);

    // A failed light load gives null and is retried.
    KXMMmediaGroupOps third(12, KXMMPlatform::Client);
    sim->replyServiceError(3, "later");
    EXPECT_EQ(third.fastGetMedAgentName(), nullptr);
    EXPECT_STREQ(third.fastGetMedAgentName(), "light-host");
    // One light request from the first object and two from the third, the failed one and its
    // retry. The second object sent none.
    EXPECT_EQ(sim->count(MM_FAST_GET_MEDGRP_INFO_REQ), 3u);
}

// Setting the compression does not load the record first. It sends whatever drive pool id the
// object holds at that moment, so a caller who needs the real id must load the record beforehand.
TEST_F(MediaGroup, SetHardwareCompSendsTheMembersAsTheyStand) {
    answerRecord();
    KXMMmediaGroupOps group(12, KXMMPlatform::Client);
    // Never loaded: drive pool -1.
    ASSERT_EQ(group.setHardwareComp(true), 0);
    auto q = sim->last().as<MMSetMedgrpInfoReq>();
    EXPECT_EQ(sim->last().type, MM_SET_MEDGRP_INFO_REQ);
    EXPECT_EQ(q.mediaGroupId, 12);
    EXPECT_EQ(q.hardwareCompression, 1);
    EXPECT_EQ(q.drivePoolId, -1);
    EXPECT_EQ(sim->count(MM_GET_MEDGRP_INFO_REQ), 0u);

    // Loaded: the loaded drive pool, and the new value read back from memory.
    ASSERT_TRUE(group.getHardwareComp());
    ASSERT_EQ(group.setHardwareComp(false), 0);
    q = sim->last().as<MMSetMedgrpInfoReq>();
    EXPECT_EQ(q.hardwareCompression, 0);
    EXPECT_EQ(q.drivePoolId, 40);
    // The simulated service would still answer 1 for the compression. Reading false with the load
    // count unchanged at 1 shows that a successful set updates the value in memory.
    EXPECT_FALSE(group.getHardwareComp());
    EXPECT_EQ(sim->count(MM_GET_MEDGRP_INFO_REQ), 1u);

    sim->replyServiceError(17, "read only");
    EXPECT_EQ(group.setHardwareComp(true), -1);
    EXPECT_EQ(lastError(group), 17);
}

TEST_F(MediaGroup, IsDrivePoolTypeNASAsksEveryTime) {
    struct Case {
        int drivePoolType;
        bool fail;
        int result;
        bool isNAS;
    };
    // Type 3 is reported as NAS and type 2 is not. The last row has type 3 again but fails to
    // send, so its false comes from the failure and not from the type.
    const Case cases[] = {{3, false, 0, true}, {2, false, 0, false}, {3, true, -1, false}};
    KXMMmediaGroupOps group(12, KXMMPlatform::Client);
    size_t asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drivePoolType);
        // Registering again replaces the earlier answer, so the same object gets type 3 and then
        // type 2. A cached record would give true for both.
        answerRecord("ma", c.drivePoolType);
        if (c.fail) {
            sim->failSend(129);
        } else {
            ++asked;
        }
        // Starts as the opposite of the expected value, so the check passes only if the method
        // writes the flag. In the failing row it starts as true and must still come back false.
        bool isNAS = !c.isNAS;
        EXPECT_EQ(group.IsDrivePoolTypeNAS(isNAS), c.result);
        EXPECT_EQ(isNAS, c.isNAS);
        // The expected counts are 1, 2 and 2: each call sends its own request, and the one that
        // fails to send is never received.
        EXPECT_EQ(sim->count(MM_GET_MEDGRP_INFO_REQ), asked);
    }
}

TEST_F(MediaGroup, SetMediaGroupIdForgetsTheRecords) {
    answerRecord();
    KXMMmediaGroupOps group(KXMMPlatform::Client);
    EXPECT_EQ(group.getLibID(), 2);
    // An object built without a group id sends -1 in its place; the load is not refused on the
    // client side.
    EXPECT_EQ(sim->last().as<MMGetMedgrpInfoReq>().mediaGroupId, -1);
    group.setMediaGroupId(13);
    EXPECT_EQ(group.getLibID(), 2);
    EXPECT_EQ(sim->count(MM_GET_MEDGRP_INFO_REQ), 2u);
    EXPECT_EQ(sim->last().as<MMGetMedgrpInfoReq>().mediaGroupId, 13);
    // The change from 13 to 14 follows a successful load, so the object held 40 and 1. The set
    // below sends -1 and 0: a new id resets the values themselves and not only the loaded state,
    // whereas a failed load leaves them in place.
    group.setMediaGroupId(14);
    ASSERT_EQ(group.setInfo(), 0);
    EXPECT_EQ(sim->last().as<MMSetMedgrpInfoReq>().drivePoolId, -1);
    EXPECT_EQ(sim->last().as<MMSetMedgrpInfoReq>().hardwareCompression, 0);
}

class MediaGroupList : public MediaGroup {
protected:
    // With withEntries false the answer states its count but carries no array, which lets a test
    // check that the count alone is not trusted. The groups are taken by value because the
    // callback needs them later.
    void answerGroups(std::vector<std::pair<int, std::string>> groups, bool withEntries = true) {
        sim->answer<MMGetMediaGroupListResp>(MM_GET_MEDIA_GROUP_LIST_REQ,
                                             [groups, withEntries](MMGetMediaGroupListResp& r, kxsim::SimDecoder& d) {
                                                 r.groups.count = static_cast<uint32_t>(groups.size());
                                                 if (!withEntries) {
                                                     return;
                                                 }
                                                 MMMediaGroupInfo* e = d.array(&r.groups.items, groups.size());
                                                 for (size_t i = 0; i < groups.size(); ++i) {
                                                     e[i].mediaGroupId = groups[i].first;
                                                     // Copies raw bytes without adding a terminator, so a
                                                     // 64-character name fills the field completely. The
                                                     // limit of 64 keeps a longer name from running into
                                                     // the next entry.
                                                     std::memcpy(e[i].mediaGroupName, groups[i].second.data(),
                                                                 std::min(groups[i].second.size(), size_t{64}));
                                                 }
                                             });
    }
};

TEST_F(MediaGroupList, CopiesIdsAndBoundedNames) {
    answerGroups({{1, "Default"}, {2, std::string(64, 'g')}});  // the second name fills its field
    KXMMmediaGroupOps group(12, KXMMPlatform::Client);
    MMMediaGroupInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(group.getMediaGroupList(list, count, 7), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].mediaGroupId, 1);
    EXPECT_STREQ(list[0].mediaGroupName, "Default");
    EXPECT_EQ(list[1].mediaGroupId, 2);
    // The 64 characters sent come back as 63, since the last byte of the caller's copy is needed
    // for the terminator.
    EXPECT_EQ(std::string(list[1].mediaGroupName), std::string(63, 'g'));
    const auto q = sim->last().as<MMGetMediaGroupListReq>();
    EXPECT_EQ(sim->last().type, MM_GET_MEDIA_GROUP_LIST_REQ);
    // The request always carries this fixed -1 beside the caller's selector; the group's own id,
    // 12 here, does not take its place.
    EXPECT_EQ(q.minusOne, -1);
    EXPECT_EQ(q.selector, 7);
    EXPECT_EQ(group.deleteMediaGroupList(list), 0);
    // The delete call takes the pointer by reference and clears it. Deleting it a second time is
    // therefore a harmless call with null, which also returns 0.
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(group.deleteMediaGroupList(list), 0);
}

TEST_F(MediaGroupList, EmptyAndFailedListsLeaveNoList) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> groups;
        bool withEntries;
        kxcall::Callable<void(kxsim::SimService&)> fault;
        int result;
        int lastError;
    };
    // The first two rows succeed and the last three fail, yet all five must leave a null list and
    // a count of 0. A caller has to look at the result to tell an empty list from a failure.
    const std::vector<Case> cases = {
        {"no groups", {}, true, [](kxsim::SimService&) {}, 0, 0},
        {"a count without entries", {{1, "A"}}, false, [](kxsim::SimService&) {}, 0, 0},
        {"send fails", {{1, "A"}}, true, [](kxsim::SimService& s) { s.failSend(129); }, -1, MM_ERR_SEND},
        {"service error", {{1, "A"}}, true, [](kxsim::SimService& s) { s.replyServiceError(9, "no"); }, -1, 9},
        {"no memory", {{1, "A"}}, true, [](kxsim::SimService&) { kxsim::failArrayAllocation(); }, -1,
         MM_ERR_NO_MEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The event capture is shared between the rows, so events from an earlier row would
        // otherwise be counted in this one.
        KxEventCapture::clear();
        answerGroups(c.groups, c.withEntries);
        KXMMmediaGroupOps group(12, KXMMPlatform::Client);
        ASSERT_EQ(group.setInfo(), 0);  // attached, so that only the list allocates
        // Injected only after setInfo has succeeded. Before it, setInfo would use up the fault and
        // the list call would run undisturbed.
        c.fault(*sim);
        // The list pointer and the count start with leftover values, so the checks show that the
        // method overwrites both even when it fails. The pointer refers to a local object, so the
        // method must drop the old value and not free it.
        MMMediaGroupInfo previous;
        MMMediaGroupInfo* list = &previous;
        int count = 5;
        EXPECT_EQ(group.getMediaGroupList(list, count, 0), c.result);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(lastError(group), c.lastError);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), c.lastError == MM_ERR_NO_MEMORY ? 1 : 0);
    }
}

class InlineCopies : public MediaGroup {
protected:
    // `entries` copies in the answer's list, whose count says `count`.
    void answerCopies(int entries, uint32_t count) {
        // The stated count and the real number of entries are set separately, so that an answer
        // can claim more copies than it holds.
        sim->answer<MMGetDrvPoolAndDMTypeWithIACInfoResp>(
            MM_GET_DP_DM_TYPE_WITH_IAC_INFO_REQ,
            [entries, count](MMGetDrvPoolAndDMTypeWithIACInfoResp& r, kxsim::SimDecoder& d) {
                r.drivePoolType = 3;
                r.dmType = 4;
                r.unused = 99;
                r.copies.count = count;
                MMInlineAuxCopyInfo2* e = d.array(&r.copies.items, static_cast<size_t>(entries));
                for (int i = 0; i < entries; ++i) {
                    // The first value is 10, 20 and so on, which identifies each copy and its
                    // position once it is in the caller's list.
                    e[i] = {10 * (i + 1), 1, 2, 3, 4};
                }
            });
    }
};

TEST_F(InlineCopies, AppendsTheCopiesAndSendsTheArgumentWhole) {
    answerCopies(2, 2);
    KXMMmediaGroupOps group(12, KXMMPlatform::Client);
    MMGetDrvPoolAndDMTypeWithIACInfo info;
    // Uses all eight bytes, so a conversion to 32 bits on the way to the request would show up in
    // the comparison below.
    info.value1 = 0x1122334455667788LL;
    info.value3 = 3;
    info.value6 = 6;
    info.value7 = -7;
    int drivePoolType = 0;
    int dmType = 0;
    int inlineCopy = 0;
    // The list already holds one copy. The expected order afterwards is 1, 10, 20: the method
    // appends and neither clears the list nor inserts at the front.
    std::list<MMInlineAuxCopyInfo2> copies = {{1, 1, 1, 1, 1}};
    ASSERT_EQ(group.GetDPTypeDMTypeAndInlineCopyInfo(info, drivePoolType, dmType, inlineCopy, copies), 0);
    EXPECT_EQ(drivePoolType, 3);
    EXPECT_EQ(dmType, 4);
    EXPECT_EQ(inlineCopy, 1);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies.front().value1, 1);
    EXPECT_EQ(std::next(copies.begin())->value1, 10);
    EXPECT_EQ(copies.back().value1, 20);
    EXPECT_EQ(copies.back().value5, 4);

    EXPECT_EQ(sim->last().type, MM_GET_DP_DM_TYPE_WITH_IAC_INFO_REQ);
    const auto q = sim->last().as<MMGetDrvPoolAndDMTypeWithIACInfoReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    // Compares the whole structure byte by byte, so the fields that this test leaves at their
    // defaults must arrive unchanged as well.
    EXPECT_EQ(std::memcmp(&q.info, &info, sizeof(info)), 0);
}

TEST_F(InlineCopies, WritesOnlyWhatTheAnswerCarries) {
    struct Case {
        const char* name;
        int entries;
        kxcall::Callable<void(kxsim::SimService&)> fault;
        int result;
        int drivePoolType;  // written, or left at -1
    };
    const std::vector<Case> cases = {
        {"no copies", 0, [](kxsim::SimService&) {}, 0, 3},
        {"send fails", 2, [](kxsim::SimService& s) { s.failSend(129); }, -1, -1},
        {"service error", 2, [](kxsim::SimService& s) { s.replyServiceError(8, "no"); }, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stated count matches the entries here, so these rows differ only in the empty list
        // or the injected fault.
        answerCopies(c.entries, static_cast<uint32_t>(c.entries));
        KXMMmediaGroupOps group(12, KXMMPlatform::Client);
        c.fault(*sim);
        // -1 is a value that the answer never carries, so an output still at -1 was not written.
        int drivePoolType = -1;
        int dmType = -1;
        int inlineCopy = -1;
        std::list<MMInlineAuxCopyInfo2> copies = {{1, 1, 1, 1, 1}};
        EXPECT_EQ(group.GetDPTypeDMTypeAndInlineCopyInfo({}, drivePoolType, dmType, inlineCopy, copies), c.result);
        EXPECT_EQ(drivePoolType, c.drivePoolType);
        // Both types are written together or not at all, so the drive pool column is enough to
        // derive this value: 4 after a successful answer, -1 after a failure.
        EXPECT_EQ(dmType, c.drivePoolType == -1 ? -1 : 4);
        // Stays unwritten even in the row that succeeds without copies. The method sets this
        // output only when copies arrive, so a caller must give it a starting value.
        EXPECT_EQ(inlineCopy, -1);
        EXPECT_EQ(copies.size(), 1u);
    }
}

// A count of 2^31 or more is no copies: nothing is read past what the answer carries.
TEST_F(InlineCopies, ACountOf2To31AndMoreIsNoCopies) {
    // The two ends of the range. Read as signed 32-bit numbers they are -2147483648 and -1, while
    // the answer really holds two entries.
    for (uint32_t huge : {0x80000000u, 0xffffffffu}) {
        SCOPED_TRACE(huge);
        answerCopies(2, huge);
        KXMMmediaGroupOps group(12, KXMMPlatform::Client);
        int drivePoolType = -1;
        int dmType = -1;
        int inlineCopy = -1;
        std::list<MMInlineAuxCopyInfo2> copies;
        EXPECT_EQ(group.GetDPTypeDMTypeAndInlineCopyInfo({}, drivePoolType, dmType, inlineCopy, copies), 0);
        // The call still succeeds and both types are delivered; only the copies are passed over,
        // exactly as with a count of 0.
        EXPECT_EQ(drivePoolType, 3);
        EXPECT_EQ(dmType, 4);
        EXPECT_EQ(inlineCopy, -1);
        EXPECT_TRUE(copies.empty());
    }
}

TEST_F(MediaGroup, TheCentralServerShortCut) {
    onCentralServer();
    // Both answers are registered although no name may come from them. If a call did ask the
    // service, it would return a host name and not the empty string expected below.
    answerRecord();
    answerLight("light-host");
    KXMMmediaGroupOps group(12, KXMMPlatform::CentralServer);

    EXPECT_EQ(group.fastGetInfo(), 0);
    // Empty and not null: the short cut counts as a successful light load whose name is empty,
    // whereas null would report a failed one.
    EXPECT_STREQ(group.fastGetMedAgentName(), "");
    EXPECT_STREQ(group.getMedAgentName(), "");  // served by the light record
    MMMediaGroupInfo* list = nullptr;
    int count = -1;
    EXPECT_EQ(group.getMediaGroupList(list, count, 0), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(group.setClientToken(1, 2, 3, 4, 5), 0);
    EXPECT_TRUE(sim->requests().empty());

    // These take no short cut; the ones above stamped no request header either.
    EXPECT_EQ(group.getInfo(), 0);
    // Numbering starts at 0, so this first request would carry a higher number if one of the calls
    // above had stamped a header without sending it.
    EXPECT_EQ(sim->last().header().sequenceNumber, 0);
    EXPECT_EQ(group.setInfo(), 0);
    EXPECT_EQ(group.markActiveMediaFull(1, 1), 0);
    EXPECT_EQ(group.migrateMediaGroup(1, 2, 3, false), 0);
    EXPECT_EQ(group.updateDataTransferInfo(1, 1), 0);
    std::list<MMInlineAuxCopyInfo2> copies;
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(group.GetDPTypeDMTypeAndInlineCopyInfo({}, a, b, c, copies), 0);
    // One request for each of the six calls since the empty check: getInfo, setInfo,
    // markActiveMediaFull, migrateMediaGroup, updateDataTransferInfo and the inline copy query.
    EXPECT_EQ(sim->requests().size(), 6u);
}

}  // namespace
