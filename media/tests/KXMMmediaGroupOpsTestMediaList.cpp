// The media list that both group classes load and hand out: what is asked, what is copied, failures,
// the central-server short cut and who owns the array (run under the sanitizer build for the latter).

#include <string>
#include <vector>

#include "media/KXMMmediaGroupOps.h"
#include "media/KXMMspareGroup.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

struct SpareGroupClass {
    using Api = KXMMspareGroup;
    using OtherApi = KXMMmediaGroupOps;
    using Req = MMGetMediaListInSpareGroupReq;
    using Resp = MMGetMediaListInSpareGroupResp;
    static constexpr MMMessage<Req> kReq = MM_GET_MEDIA_LIST_IN_SPARE_GROUP_REQ;
    static void setId(Api& api, int id) { api.setSpareGroupId(id); }
    static void answerRecordWithLibrary(kxsim::SimService& sim, int libraryId) {
        sim.answer<MMGetSpareGrpInfoResp>(
            MM_GET_SPARE_GRP_INFO_REQ,
            [libraryId](MMGetSpareGrpInfoResp& r, kxsim::SimDecoder&) { r.libraryId = libraryId; });
    }
    static int loadRecord(Api& api) { return api.getSpareInfo(); }
};

struct MediaGroupClass {
    using Api = KXMMmediaGroupOps;
    using OtherApi = KXMMspareGroup;
    using Req = MMGetMediaListInGroupReq;
    using Resp = MMGetMediaListInGroupResp;
    static constexpr MMMessage<Req> kReq = MM_GET_MEDIA_LIST_IN_GROUP_REQ;
    static void setId(Api& api, int id) { api.setMediaGroupId(id); }
    static void answerRecordWithLibrary(kxsim::SimService& sim, int libraryId) {
        sim.answer<MMGetMedgrpInfoResp>(
            MM_GET_MEDGRP_INFO_REQ,
            [libraryId](MMGetMedgrpInfoResp& r, kxsim::SimDecoder&) { r.libraryId = libraryId; });
    }
    static int loadRecord(Api& api) { return api.getInfo(); }
};

struct Medium {
    int id;
    const char* name;  // null: the service sends no name
};

template <class T>
class GroupMediaList : public KxTest {
protected:
    using Api = typename T::Api;

    // The service answers the list with these media (or with a count but no entries).
    void answerMedia(std::vector<Medium> media, bool withEntries = true) {
        sim->answer<typename T::Resp>(T::kReq, [media, withEntries](typename T::Resp& r, kxsim::SimDecoder& d) {
            r.media.count = static_cast<uint32_t>(media.size());
            r.unused = 77;
            if (!withEntries) {
                return;
            }
            MMGroupMediaEntry* e = d.array(&r.media.items, media.size());
            for (size_t i = 0; i < media.size(); ++i) {
                e[i].mediaId = media[i].id;
                d.text(&e[i].mediaName, media[i].name);
            }
        });
    }
    size_t listRequests() const { return sim->count(T::kReq); }
};

using Classes = ::testing::Types<SpareGroupClass, MediaGroupClass>;
TYPED_TEST_SUITE(GroupMediaList, Classes);

TYPED_TEST(GroupMediaList, CopiesIdsAndBoundedNamesAndServesFromMemory) {
    const std::string longName(400, 'm');
    this->answerMedia({{11, "VOL011"}, {12, nullptr}, {13, longName.c_str()}});
    typename TypeParam::Api api(42, KXMMPlatform::Client);

    int count = -5;
    MediaIdInfo* list = api.getMediaList(count);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(list[0].mediaId, 11);
    EXPECT_STREQ(list[0].mediaName, "VOL011");
    EXPECT_EQ(list[1].mediaId, 12);
    EXPECT_STREQ(list[1].mediaName, "");
    EXPECT_EQ(list[2].mediaId, 13);
    EXPECT_EQ(std::string(list[2].mediaName), longName.substr(0, 255));

    // The request: stamped, the cached library id (-1, the record was never loaded) and the group id.
    const auto q = this->sim->last().template as<typename TypeParam::Req>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_STREQ(q.hdr.version, "1.0");
    EXPECT_EQ(q.libraryId, -1);
    EXPECT_EQ(q.groupId, 42);

    // Loaded: one exchange serves the later calls, which return the same array.
    int again = 0;
    EXPECT_EQ(api.getMediaList(again), list);
    EXPECT_EQ(again, 3);
    EXPECT_EQ(api.getNumMedia(), 3);
    EXPECT_EQ(this->listRequests(), 1u);
    api.deleteMediaList(list);
}

TYPED_TEST(GroupMediaList, SendsTheCachedLibraryIdOnceTheRecordIsLoaded) {
    TypeParam::answerRecordWithLibrary(*this->sim, 5);
    this->answerMedia({});
    typename TypeParam::Api api(42, KXMMPlatform::Client);
    ASSERT_EQ(TypeParam::loadRecord(api), 0);
    ASSERT_EQ(api.getMediaListInGroup(), 0);
    EXPECT_EQ(this->sim->last().template as<typename TypeParam::Req>().libraryId, 5);
}

TYPED_TEST(GroupMediaList, EmptyAnswersLoadAnEmptyList) {
    for (bool withEntries : {true, false}) {
        SCOPED_TRACE(withEntries ? "count 0" : "count 2 without entries");
        this->sim->clearRecords();
        this->answerMedia(withEntries ? std::vector<Medium>{} : std::vector<Medium>{{1, "A"}, {2, "B"}}, withEntries);
        typename TypeParam::Api api(42, KXMMPlatform::Client);
        int count = -1;
        EXPECT_EQ(api.getMediaList(count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(api.getNumMedia(), 0);
        EXPECT_EQ(this->listRequests(), 1u) << "the empty list counts as loaded";
    }
}

TYPED_TEST(GroupMediaList, FailedLoadsLeaveNoListAndAreRetried) {
    struct Case {
        const char* name;
        kxcall::Callable<void(kxsim::SimService&)> fault;
        int lastError;
        size_t received;  // requests the service saw for the failed load
    };
    const std::vector<Case> cases = {
        {"send fails", [](kxsim::SimService& s) { s.failSend(129); }, MM_ERR_SEND, 0},
        {"service error", [](kxsim::SimService& s) { s.replyServiceError(1234, "no such group"); }, 1234, 1},
        {"no memory", [](kxsim::SimService&) { kxsim::failArrayAllocation(); }, MM_ERR_NO_MEMORY, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->sim->clearRecords();
        KxEventCapture::clear();
        this->answerMedia({{11, "VOL011"}, {12, "VOL012"}});
        typename TypeParam::Api api(42, KXMMPlatform::Client);
        c.fault(*this->sim);
        int count = -1;
        EXPECT_EQ(api.getMediaList(count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(this->lastError(api), c.lastError);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), c.lastError == MM_ERR_NO_MEMORY ? 1 : 0);
        // Not loaded: the next call asks again and gets the list.
        EXPECT_EQ(api.getNumMedia(), 2);
        EXPECT_EQ(this->listRequests(), c.received + 1);
    }
}

TYPED_TEST(GroupMediaList, AHandedOutListStaysTheCallers) {
    this->answerMedia({{11, "VOL011"}, {12, "VOL012"}});
    int count = 0;
    MediaIdInfo* first = nullptr;
    MediaIdInfo* second = nullptr;
    {
        typename TypeParam::Api api(42, KXMMPlatform::Client);
        first = api.getMediaList(count);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(api.getMediaListInGroup(), 0);  // a reload
        TypeParam::setId(api, 43);                // an id change
        second = api.getMediaList(count);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
    }  // destruction
    // Both arrays are still the caller's and valid.
    EXPECT_STREQ(first[1].mediaName, "VOL012");
    EXPECT_STREQ(second[0].mediaName, "VOL011");
    typename TypeParam::Api other(42, KXMMPlatform::Client);
    other.deleteMediaList(first);
    other.deleteMediaList(second);
}

TYPED_TEST(GroupMediaList, AListNeverHandedOutIsTheObjectsToFree) {
    // Loads that the caller never receives, replaced by a reload, an id change and destruction; the
    // sanitizer build reports any of them leaked.
    this->answerMedia({{11, "VOL011"}, {12, "VOL012"}});
    typename TypeParam::Api api(42, KXMMPlatform::Client);
    EXPECT_EQ(api.getNumMedia(), 2);
    EXPECT_EQ(api.getMediaListInGroup(), 0);
    TypeParam::setId(api, 43);
    EXPECT_EQ(api.getNumMedia(), 2);

    // The caller hands back an older array while the object holds one it never handed out.
    int count = 0;
    MediaIdInfo* old = api.getMediaList(count);
    ASSERT_EQ(api.getMediaListInGroup(), 0);
    api.deleteMediaList(old);
    EXPECT_EQ(api.getNumMedia(), 2);
    EXPECT_EQ(this->listRequests(), 5u) << "handing a list back unloads the object's list";
}

TYPED_TEST(GroupMediaList, DeletingNullOnlyUnloads) {
    this->answerMedia({{11, "VOL011"}});
    typename TypeParam::Api api(42, KXMMPlatform::Client);
    int count = 0;
    MediaIdInfo* list = api.getMediaList(count);
    api.deleteMediaList(nullptr);
    EXPECT_EQ(api.getNumMedia(), 1);
    EXPECT_EQ(this->listRequests(), 2u);
    api.deleteMediaList(list);
}

TYPED_TEST(GroupMediaList, TheCentralServerLoadsAnEmptyListWithoutAsking) {
    this->onCentralServer();
    this->answerMedia({{11, "VOL011"}});
    typename TypeParam::Api api(42, KXMMPlatform::CentralServer);
    int count = -1;
    EXPECT_EQ(api.getMediaListInGroup(), 0);
    EXPECT_EQ(api.getMediaList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(api.getNumMedia(), 0);
    EXPECT_TRUE(this->sim->requests().empty());
}

// The two group classes hand out arrays of one type: a list handed back through an object of the other
// class is released there, once, and its giver forgets it and loads afresh when asked.
TYPED_TEST(GroupMediaList, AListComesBackOnceThroughTheOtherGroupClass) {
    this->answerMedia({{11, "VOL011"}, {12, "VOL012"}});
    typename TypeParam::Api giver(42, KXMMPlatform::Client);
    int count = 0;
    MediaIdInfo* list = giver.getMediaList(count);
    ASSERT_NE(list, nullptr);
    {
        typename TypeParam::OtherApi other(42, KXMMPlatform::Client);
        other.deleteMediaList(list);  // released here (the sanitizer build sees a leak otherwise)
        other.deleteMediaList(list);  // and never again
    }
    EXPECT_EQ(this->listRequests(), 1u);
    EXPECT_EQ(giver.getNumMedia(), 2) << "the giver loads afresh";
    EXPECT_EQ(this->listRequests(), 2u) << "the giver still served the list it gave";
}

}  // namespace
