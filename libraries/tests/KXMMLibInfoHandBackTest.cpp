// Lent lists handed back to the library object: only an array the object lent and has not had back is
// released; a second hand-back, or another object's array, releases nothing (the sanitizer build sees
// any double release or use after release).

#include <cstring>

#include "libraries/tests/KXMMLibInfoTestSupport.h"

namespace {

class LibraryHandBack : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        sim->answer<MMGetSpareGrpListResp>(MM_GET_SPARE_GRP_LIST_REQ,
                                           [](MMGetSpareGrpListResp& r, kxsim::SimDecoder& d) {
                                               r.numGroups = 2;
                                               MMSpareGrpInfo* g = d.array(&r.groups.items, 2);
                                               r.groups.count = 2;
                                               g[0].groupId = 20;
                                               g[1].groupId = 21;
                                           });
        sim->answer<MMGetMediaTypesResp>(MM_GET_MEDIA_TYPES_REQ, [](MMGetMediaTypesResp& r, kxsim::SimDecoder& d) {
            MMMediaTypes* m = d.array(&r.mediaTypes.items, 1);
            r.mediaTypes.count = 1;
            m[0].mediaTypeId = 70;
        });
    }
};

TEST_F(LibraryHandBack, SpareGroupsHandedBackTwiceOrToAnotherObjectReleaseNothingMore) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    KXMMlibInfo other(8, KXMMPlatform::Client);
    int count = 0;
    MMSpareGrpInfo* others = other.getSpareMediaGrpList(count);
    ASSERT_NE(others, nullptr);
    MMSpareGrpInfo* groups = lib.getSpareMediaGrpList(count);
    ASSERT_NE(groups, nullptr);

    lib.deleteSpareMediaGrpList(others);  // not lent by `lib`: refused
    EXPECT_EQ(others[1].groupId, 21) << "still the other object's, and readable";
    EXPECT_EQ(groups[1].groupId, 21) << "the object's own list is not released";

    lib.deleteSpareMediaGrpList(groups);
    lib.deleteSpareMediaGrpList(groups);  // handed back already: nothing to release
    other.deleteSpareMediaGrpList(others);
    other.deleteSpareMediaGrpList(others);
}

TEST_F(LibraryHandBack, MediaTypesHandedBackTwiceOrToAnotherObjectReleaseNothingMore) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    KXMMlibInfo other(8, KXMMPlatform::Client);
    int count = 0;
    MMMediaTypes* first = lib.getMediaTypeList(count);
    MMMediaTypes* second = lib.getMediaTypeList(count);  // a reload: the first is retired, still lent
    MMMediaTypes* others = other.getMediaTypeList(count);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(others, nullptr);

    lib.deleteMediaTypesList(others);
    EXPECT_EQ(others[0].mediaTypeId, 70) << "still the other object's, and readable";
    lib.deleteMediaTypesList(first);
    lib.deleteMediaTypesList(first);
    EXPECT_EQ(second[0].mediaTypeId, 70) << "the held list is untouched";
    lib.deleteMediaTypesList(second);
    lib.deleteMediaTypesList(second);
    other.deleteMediaTypesList(others);
}

}  // namespace
