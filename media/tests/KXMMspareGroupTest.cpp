// The scratch media group: its record and getters, the changing operations' arguments, the cleaning
// media list and the central-server short cut. The media list and what each changing operation sends
// are tested with the media group's (KXMMmediaGroupOpsTestMediaList.cpp, ...TestOperations.cpp).

#include <cstring>
#include <string>
#include <vector>

#include "media/KXMMspareGroup.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class SpareGroup : public KxTest {
protected:
    void answerRecord(const char* name) {
        sim->answer<MMGetSpareGrpInfoResp>(MM_GET_SPARE_GRP_INFO_REQ,
                                           [name](MMGetSpareGrpInfoResp& r, kxsim::SimDecoder& d) {
                                               d.text(&r.name, name);
                                               r.libraryId = 3;
                                               r.flags = 0x11;
                                               r.lowWaterMark = 4;
                                               r.unused = 99;
                                               r.lastUpdateTime = 1700000000;
                                           });
    }};

TEST_F(SpareGroup, OneLoadServesEveryGetter) {
    answerRecord("Scratch pool");
    KXMMspareGroup group(8, KXMMPlatform::Client);
    EXPECT_STREQ(group.getName(), "Scratch pool");
    EXPECT_EQ(group.getLibID(), 3);
    EXPECT_EQ(group.getFlags(), 0x11);
    EXPECT_EQ(group.getLowWaterMark(), 4);
    EXPECT_EQ(group.getLastUpdateTime(), 1700000000);
    ASSERT_EQ(sim->requests().size(), 1u);
    const auto q = sim->last().as<MMGetSpareGrpInfoReq>();
    EXPECT_EQ(sim->last().type, MM_GET_SPARE_GRP_INFO_REQ);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.groupId, 8);
}

TEST_F(SpareGroup, NamesAreBoundedAndANullNameIsEmpty) {
    const std::string longName(100, 'n');
    for (const char* name : {longName.c_str(), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? "100 characters" : "no name");
        answerRecord(name);
        KXMMspareGroup group(8, KXMMPlatform::Client);
        EXPECT_EQ(std::string(group.getName()), name ? longName.substr(0, 63) : "");
    }
}

TEST_F(SpareGroup, AFailedLoadGivesTheFallbacksAndIsRetried) {
    answerRecord("Scratch pool");
    KXMMspareGroup group(8, KXMMPlatform::Client);
    sim->failSend(129);
    EXPECT_EQ(group.getName(), nullptr);
    EXPECT_EQ(lastError(group), MM_ERR_SEND);
    sim->replyServiceError(77, "group gone");
    EXPECT_EQ(group.getLibID(), -1);
    EXPECT_EQ(lastError(group), 77);
    EXPECT_EQ(sim->requests().size(), 1u);  // the failed send was never received
    sim->replyServiceError(77, "group gone");
    EXPECT_EQ(group.getFlags(), -1);
    sim->replyServiceError(77, "group gone");
    EXPECT_EQ(group.getLowWaterMark(), -1);
    sim->replyServiceError(77, "group gone");
    EXPECT_EQ(group.getLastUpdateTime(), -1);
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_INFO_REQ), 4u);
    // The next getter asks again and succeeds.
    EXPECT_EQ(group.getLibID(), 3);
    EXPECT_EQ(group.getFlags(), 0x11);
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_INFO_REQ), 5u);
}

TEST_F(SpareGroup, GetSpareInfoReloadsAndSetSpareGroupIdForgets) {
    answerRecord("Scratch pool");
    KXMMspareGroup group(8, KXMMPlatform::Client);
    ASSERT_EQ(group.getSpareInfo(), 0);
    ASSERT_EQ(group.getSpareInfo(), 0);
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_INFO_REQ), 2u);
    group.setSpareGroupId(9);
    EXPECT_EQ(group.getLibID(), 3);
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_INFO_REQ), 3u);
    EXPECT_EQ(sim->last().as<MMGetSpareGrpInfoReq>().groupId, 9);
}

TEST_F(SpareGroup, ChangingOperationsLeaveTheCachedRecord) {
    answerRecord("Scratch pool");
    KXMMspareGroup group(8, KXMMPlatform::Client);
    ASSERT_EQ(group.getLowWaterMark(), 4);
    ASSERT_EQ(group.setLowWaterMark(10), 0);
    ASSERT_EQ(group.renameSpareGroup("Renamed"), 0);
    EXPECT_EQ(group.getLowWaterMark(), 4);
    EXPECT_STREQ(group.getName(), "Scratch pool");
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_INFO_REQ), 1u);
}

TEST_F(SpareGroup, CreateSpareGroupReturnsTheNewIdAndReadsNoFurtherThanTheNameField) {
    sim->inspect<MMCreateSpareGrpReq>(MM_CREATE_SPARE_GRP_REQ, [](const MMCreateSpareGrpReq& q, kxsim::SimRequest& r) {
        r.texts["name"] = q.groupName;
    });
    sim->answer<MMCreateSpareGrpResp>(MM_CREATE_SPARE_GRP_REQ,
                                      [](MMCreateSpareGrpResp& r, kxsim::SimDecoder&) { r.groupId = 55; });
    KxMedGrpSpare spare;
    std::memset(&spare, 'x', sizeof(spare));  // an unterminated name
    KXMMspareGroup group(KXMMPlatform::Client);
    int id = 0;
    ASSERT_EQ(group.createSpareGroup(spare, id), 0);
    EXPECT_EQ(id, 55);
    EXPECT_EQ(sim->last().texts.at("name"), std::string(63, 'x'));
    EXPECT_EQ(sim->last().as<MMCreateSpareGrpReq>().one, 1);

    // The new id is taken before the header check.
    id = 0;
    sim->replyServiceError(5, "exists");
    EXPECT_EQ(group.createSpareGroup(spare, id), -1);
    EXPECT_EQ(id, 55);
}

TEST_F(SpareGroup, ArgumentsThatNeedNoOrNoPossibleExchange) {
    KXMMspareGroup group(8, KXMMPlatform::Client);
    EXPECT_EQ(group.moveBetweenSpares(8, 1), 0);  // to itself
    EXPECT_EQ(group.renameSpareGroup(nullptr), -1);
    EXPECT_TRUE(sim->requests().empty());

    // The name copies cannot be made: nothing is sent.
    KxMedGrpSpare spare{};
    int id = -7;
    kxsim::failArrayAllocation();
    EXPECT_EQ(group.createSpareGroup(spare, id), -1);
    kxsim::failArrayAllocation();
    EXPECT_EQ(group.renameSpareGroup("Other"), -1);
    EXPECT_EQ(id, -7);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 2);
    EXPECT_EQ(lastError(group), MM_ERR_NO_MEMORY);
}

class SpareGroupCleaning : public SpareGroup {
protected:
    // Two cleaning media; the second has no texts. Fields the list does not copy carry values.
    void answerCleaning(int count = 2) {
        sim->answer<MMGetCleaningMediaListResp>(
            MM_GET_CLEANING_MEDIA_LIST_REQ, [count](MMGetCleaningMediaListResp& r, kxsim::SimDecoder& d) {
                r.media.count = static_cast<uint32_t>(count);
                MMCleaningMediaInfo* e = d.array(&r.media.items, 2);
                e[0].value1 = 1;
                d.text(&e[0].text1, "CLN001");
                d.text(&e[0].text2, "second");
                d.text(&e[0].text3, "third");
                e[0].value2 = 2;
                e[0].value3 = 3;
                e[0].value4 = 4;
                e[0].unused1 = 91;
                e[0].unused2 = 92;
                e[0].value5 = 5;
                d.text(&e[0].text4, "fourth");
                e[0].unused3 = 93;
                e[0].unused4 = 94;
                e[0].unused5 = 95;
                e[1].value1 = 10;
            });
    }
};

TEST_F(SpareGroupCleaning, CopiesTheListedFieldsAndTexts) {
    answerCleaning();
    KXMMspareGroup group(8, KXMMPlatform::Client);
    MMCleaningMediaInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(group.getCleaningMediaList(list, count), 0);
    ASSERT_EQ(count, 2);
    ASSERT_NE(list, nullptr);
    const MMCleaningMediaInfo& a = list[0];
    EXPECT_EQ(a.value1, 1);
    EXPECT_STREQ(a.text1, "CLN001");
    EXPECT_STREQ(a.text2, "second");
    EXPECT_STREQ(a.text3, "third");
    EXPECT_EQ(a.value2, 2);
    EXPECT_EQ(a.value3, 3);
    EXPECT_EQ(a.value4, 4);
    EXPECT_EQ(a.value5, 5);
    EXPECT_STREQ(a.text4, "fourth");
    for (int unused : {a.unused1, a.unused2, a.unused3, a.unused4, a.unused5}) {
        EXPECT_EQ(unused, 0);
    }
    // Texts the service did not send are empty, not null.
    EXPECT_EQ(list[1].value1, 10);
    for (const char* text : {list[1].text1, list[1].text2, list[1].text3, list[1].text4}) {
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
    }
    const auto q = sim->last().as<MMGetCleaningMediaListReq>();
    EXPECT_EQ(sim->last().type, MM_GET_CLEANING_MEDIA_LIST_REQ);
    EXPECT_EQ(q.zero, 0);
    EXPECT_EQ(q.groupId, 8);
    group.deleteCleaningMediaList(list, count);
}

TEST_F(SpareGroupCleaning, FailuresLeaveNoList) {
    struct Case {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&)> fault;
        int lastError;
        int noMemoryEvents;
    };
    const std::vector<Case> cases = {
        {"send fails", [](kxsim::SimService& s) { s.failSend(129); }, MM_ERR_SEND, 0},
        {"service error", [](kxsim::SimService& s) { s.replyServiceError(321, "busy"); }, 321, 0},
        {"no memory for the array", [](kxsim::SimService&) { kxsim::failArrayAllocation(1); }, MM_ERR_NO_MEMORY, 1},
        // The array, then the first entry's four texts, then the second entry's first text.
        {"no memory for a text", [](kxsim::SimService&) { kxsim::failArrayAllocation(6); }, MM_ERR_NO_MEMORY, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxEventCapture::clear();
        answerCleaning();
        KXMMspareGroup group(8, KXMMPlatform::Client);
        ASSERT_EQ(group.getSpareInfo(), 0);  // attached, so that only the list allocates
        c.fault(*sim);
        MMCleaningMediaInfo previous;
        MMCleaningMediaInfo* list = &previous;
        int count = 9;
        EXPECT_EQ(group.getCleaningMediaList(list, count), -1);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(lastError(group), c.lastError);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), c.noMemoryEvents);
    }
}

TEST_F(SpareGroupCleaning, ACountWithoutEntriesIsEmpty) {
    sim->answer<MMGetCleaningMediaListResp>(
        MM_GET_CLEANING_MEDIA_LIST_REQ, [](MMGetCleaningMediaListResp& r, kxsim::SimDecoder&) { r.media.count = 3; });
    KXMMspareGroup group(8, KXMMPlatform::Client);
    MMCleaningMediaInfo* list = nullptr;
    int count = -1;
    EXPECT_EQ(group.getCleaningMediaList(list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    group.deleteCleaningMediaList(nullptr, 3);  // nothing to release
}

TEST_F(SpareGroup, TheCentralServerReadsZerosWithoutAskingButStillChanges) {
    onCentralServer();
    answerRecord("Scratch pool");
    KXMMspareGroup group(8, KXMMPlatform::CentralServer);
    EXPECT_EQ(group.getSpareInfo(), 0);
    EXPECT_STREQ(group.getName(), "");
    EXPECT_EQ(group.getLibID(), 0);
    EXPECT_EQ(group.getFlags(), 0);
    EXPECT_EQ(group.getLowWaterMark(), 0);
    EXPECT_EQ(group.getLastUpdateTime(), 0);
    MMCleaningMediaInfo* list = nullptr;
    int count = -1;
    EXPECT_EQ(group.getCleaningMediaList(list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(group.getNumMedia(), 0);
    EXPECT_TRUE(sim->requests().empty());

    EXPECT_EQ(group.setLowWaterMark(3), 0);
    EXPECT_EQ(group.deleteSpareGroup(9, false), 0);
    EXPECT_EQ(sim->requests().size(), 2u);
    // The three reads stamped their requests all the same: the first one sent carries the fourth number.
    EXPECT_EQ(sim->requests()[0].header().sequenceNumber, 3);
}

}  // namespace
