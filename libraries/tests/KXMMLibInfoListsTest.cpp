// The library's lists: those the object holds and lends (spare groups, media types, drives, drive pools)
// with the host and type reads, and those handed to the caller (media, volumes, libraries, groups, the
// new-media slot map). Lent arrays are read after reloads on purpose: the sanitizer build checks that
// no reload releases an array a caller holds.

#include <memory>
#include <string>
#include <vector>

#include "libraries/tests/KXMMLibInfoTestSupport.h"
#include "sim/testing/Callable.h"

namespace {

// Checks the list reads of KXMMlibInfo against a simulated service, from the request sent to the
// arrays, counts and return codes the caller gets. The helpers register a reply for a request type
// on the shared `sim`; a test then makes a library object, calls it, and compares what came out
// with what the reply carried and with how many requests were recorded. A reply must be registered
// before the call that needs it and stays in force until replaced, while a service error or send
// failure set on `sim` hits one exchange. Lent arrays are compared by address and read again after
// reloads, and arrays handed to the caller are released through the matching delete method.
class LibraryLists : public LibraryTest {
protected:
    // Spare groups: the stated number, and the entries the list really carries (ids from 20).
    void answerSpareGroups(int stated, int carried) {
        // The stated number and the list length are set apart so that a reply can contradict
        // itself: (9, 2) says nine groups but carries two, and a reader trusting the first number
        // would run past the second entry.
        sim->answer<MMGetSpareGrpListResp>(
            MM_GET_SPARE_GRP_LIST_REQ, [stated, carried](MMGetSpareGrpListResp& r, kxsim::SimDecoder& d) {
                r.numGroups = stated;
                // With nothing carried no array is made at all, so the reader also meets a reply
                // without a list, not just one with a short list.
                if (carried > 0) {
                    MMSpareGrpInfo* g = d.array(&r.groups.items, static_cast<size_t>(carried));
                    r.groups.count = static_cast<uint32_t>(carried);
                    for (int i = 0; i < carried; ++i) {
                        g[i].groupId = 20 + i;
                        // The name is filled to its last byte with no terminator. The copy has to
                        // cut and terminate it itself, which is why the test below expects 63
                        // letters.
                        std::memset(g[i].groupName, 'g', sizeof(g[i].groupName));
                    }
                }
            });
    }
    // Drive ids start at 50. As with the spare groups, the stated number may differ from the
    // entries carried; text1 is a normal terminated text ("drive0", "drive1"), while text2 fills
    // its field without a terminator to test the bounded copy.
    void answerDrives(int stated, int carried) {
        sim->answer<MMGetDriveListResp>(MM_GET_DRIVE_LIST_REQ,
                                        [stated, carried](MMGetDriveListResp& r, kxsim::SimDecoder& d) {
                                            r.numDrives = stated;
                                            MMDriveInfo* e = d.array(&r.drives.items, static_cast<size_t>(carried));
                                            r.drives.count = static_cast<uint32_t>(carried);
                                            for (int i = 0; i < carried; ++i) {
                                                e[i].driveId = 50 + i;
                                                std::snprintf(e[i].text1, sizeof(e[i].text1), "drive%d", i);
                                                std::memset(e[i].text2, 'x', sizeof(e[i].text2));
                                            }
                                        });
    }
    // Ids start at 70, so entry 1 has id 71. The name and extraValue are the same in each entry,
    // which leaves the id to tell the entries apart.
    void answerMediaTypes(int carried) {
        sim->answer<MMGetMediaTypesResp>(
            MM_GET_MEDIA_TYPES_REQ, [carried](MMGetMediaTypesResp& r, kxsim::SimDecoder& d) {
                MMMediaTypes* m = d.array(&r.mediaTypes.items, static_cast<size_t>(carried));
                r.mediaTypes.count = static_cast<uint32_t>(carried);
                for (int i = 0; i < carried; ++i) {
                    m[i].mediaTypeId = 70 + i;
                    std::strcpy(m[i].mediaTypeName, "LTO");
                    m[i].extraValue = 9;
                }
            });
    }
};

}  // namespace

// ---- spare groups ----

TEST_F(LibraryLists, SpareGroupsAreReadOnceAndLent) {
    answerSpareGroups(2, 2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMSpareGrpInfo* groups = lib.getSpareMediaGrpList(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(groups[1].groupId, 21);
    EXPECT_EQ(std::string(groups[1].groupName), std::string(63, 'g'));
    // The second call must return the very same array, and the request count of one below shows
    // that it came from the object and not from a new exchange.
    EXPECT_EQ(lib.getSpareMediaGrpList(count), groups);
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_LIST_REQ), 1u);
    EXPECT_EQ(sim->last().as<MMGetSpareGrpListReq>().libraryId, 7);
    EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
    // Handed back, the list is read again at the next use.
    lib.deleteSpareMediaGrpList(groups);
    // Only non-null and the request count are checked here. The first array has been released, so
    // the allocator may give the same address again and comparing pointers would prove nothing.
    ASSERT_NE(lib.getSpareMediaGrpList(count), nullptr);
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_LIST_REQ), 2u);
}

TEST_F(LibraryLists, NoSpareGroupsStillCountAsLoaded) {
    // An empty list is returned as null, just like a list that failed to load, so the pointer
    // cannot show whether the object remembers the load. The single request after two calls does.
    // The count starts at 4 to prove that it is written.
    answerSpareGroups(0, 0);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 4;
    EXPECT_EQ(lib.getSpareMediaGrpList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lib.getSpareMediaGrpList(count), nullptr);
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_LIST_REQ), 1u);
}

TEST_F(LibraryLists, NoMoreSpareGroupsAreCopiedThanTheListHolds) {
    // Nine stated and two carried give a count of 2: the smaller number wins, so the caller never
    // loops over entries that were not in the reply.
    answerSpareGroups(9, 2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    ASSERT_NE(lib.getSpareMediaGrpList(count), nullptr);
    EXPECT_EQ(count, 2);
}

// A reload that brings no groups forgets the array the caller holds without releasing it.
TEST_F(LibraryLists, AReloadLeavesTheCallersArrayValid) {
    answerSpareGroups(2, 2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMSpareGrpInfo* held = lib.getSpareMediaGrpList(count);
    ASSERT_EQ(count, 2);
    answerSpareGroups(0, 0);
    // getSpareMediaGroups asks the service even though a list is already loaded, and returns a
    // status instead of an array. That makes it the way to force a reload while `held` is still
    // lent.
    ASSERT_EQ(lib.getSpareMediaGroups(), 0);
    EXPECT_EQ(lib.getSpareMediaGrpList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(held[1].groupId, 21);
    // A failed reload does not release it either.
    sim->replyServiceError(8, "gone");
    EXPECT_EQ(lib.getSpareMediaGroups(), -1);
    EXPECT_EQ(held[0].groupId, 20);
    // After one empty and one failed reload the object no longer serves this array, yet it must
    // still know it as lent so that it can be handed back here.
    lib.deleteSpareMediaGrpList(held);
}

// Another library: the lists are read anew, and the arrays the caller holds stay valid until handed
// back (or until the object goes).
TEST_F(LibraryLists, SetLibraryIdLeavesLentListsWithTheCaller) {
    answerSpareGroups(2, 2);
    answerDrives(1, 1);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMSpareGrpInfo* groups = lib.getSpareMediaGrpList(count);
    MMDriveInfo* drives = lib.getDrivesList(count);
    lib.setLibraryId(8);
    EXPECT_EQ(groups[1].groupId, 21);
    EXPECT_EQ(drives[0].driveId, 50);
    MMSpareGrpInfo* fresh = lib.getSpareMediaGrpList(count);
    // Both arrays are alive at this point, so different addresses do prove that a new array was
    // made for library 8.
    EXPECT_NE(fresh, groups);
    EXPECT_EQ(sim->last().as<MMGetSpareGrpListReq>().libraryId, 8);
    // Handing back the array of the former library must release that one alone. Reading `fresh`
    // afterwards would touch freed memory if the current list went with it.
    lib.deleteSpareMediaGrpList(groups);
    EXPECT_EQ(fresh[0].groupId, 20);
}

TEST_F(LibraryLists, AFailedSpareGroupLoadGivesNothingAndIsRetried) {
    answerSpareGroups(2, 2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 5;
    // The error and the send failure each spoil one call; the third call succeeds without
    // registering the answer again. A failed load must therefore not be remembered as an empty
    // list, or the third call would return null without asking.
    sim->replyServiceError(8, "gone");
    EXPECT_EQ(lib.getSpareMediaGrpList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lastError(lib), 8);
    sim->failSend(129);
    EXPECT_EQ(lib.getSpareMediaGrpList(count), nullptr);
    EXPECT_EQ(lastError(lib), MM_ERR_SEND);
    EXPECT_NE(lib.getSpareMediaGrpList(count), nullptr);
    EXPECT_EQ(count, 2);
    // Three calls but two requests: the exchange with the service error is counted, the one whose
    // send failed is not, and the last successful one is.
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_LIST_REQ), 2u);
}

TEST_F(LibraryLists, HandingBackAnotherArrayReleasesNothingAndKeepsTheCachedOne) {
    answerSpareGroups(2, 2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMSpareGrpInfo* cached = lib.getSpareMediaGrpList(count);
    // The unique_ptr owns this array. If the library object released it as well, it would be
    // deleted a second time at the end of the test.
    std::unique_ptr<MMSpareGrpInfo[]> foreign(new MMSpareGrpInfo[3]);
    lib.deleteSpareMediaGrpList(foreign.get());  // never lent by the object: refused, still ours
    EXPECT_EQ(cached[0].groupId, 20);
    // The mark is cleared all the same: the next call asks, and the cached array stays with the caller.
    MMSpareGrpInfo* again = lib.getSpareMediaGrpList(count);
    EXPECT_NE(again, cached);
    EXPECT_EQ(cached[1].groupId, 21);
    EXPECT_EQ(sim->count(MM_GET_SPARE_GRP_LIST_REQ), 2u);
    lib.deleteSpareMediaGrpList(cached);
    // Null is accepted and does nothing, so a caller may hand back the result of an empty or
    // failed load without testing it first.
    lib.deleteSpareMediaGrpList(nullptr);
}

// ---- media types ----

TEST_F(LibraryLists, MediaTypesAreAskedAtEveryCallWithTheSelector) {
    answerMediaTypes(2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    // Unlike the spare groups, media types are not served from a held list: the three calls in
    // this test make three requests. The cleaning list sends selector 1 and the general list
    // selector 0.
    MMMediaTypes* cleaning = lib.getCleaningMediaTypeList(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(cleaning[1].mediaTypeId, 71);
    EXPECT_STREQ(cleaning[1].mediaTypeName, "LTO");
    EXPECT_EQ(cleaning[1].extraValue, 9);
    EXPECT_EQ(sim->last().as<MMGetMediaTypesReq>().selector, 1);
    EXPECT_EQ(sim->last().as<MMGetMediaTypesReq>().libraryId, 7);
    // The selector stays until another list sets it.
    ASSERT_EQ(lib.getMediaTypes(count), 0);
    EXPECT_EQ(sim->last().as<MMGetMediaTypesReq>().selector, 1);
    MMMediaTypes* all = lib.getMediaTypeList(count);
    EXPECT_EQ(sim->last().as<MMGetMediaTypesReq>().selector, 0);
    // The cleaning array has been replaced twice by now but is still lent, so the new array cannot
    // share its address and the old ids must still be readable.
    EXPECT_NE(all, cleaning);
    EXPECT_EQ(cleaning[0].mediaTypeId, 70);
    EXPECT_EQ(sim->count(MM_GET_MEDIA_TYPES_REQ), 3u);
    lib.deleteMediaTypesList(cleaning);
    lib.deleteMediaTypesList(all);
}

TEST_F(LibraryLists, AFailedMediaTypeListGivesNullAndACountOfZero) {
    answerMediaTypes(2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 5;
    sim->replyServiceError(8, "gone");
    EXPECT_EQ(lib.getMediaTypeList(count), nullptr);
    EXPECT_EQ(count, 0);
    // The reply is good this time, but the array for the copy cannot be allocated. The result is
    // -1 with the count set back from 5 to 0, and one event is logged.
    kxsim::failArrayAllocation();
    count = 5;
    EXPECT_EQ(lib.getMediaTypes(count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
}

// ---- drives ----

TEST_F(LibraryLists, TheDriveListFollowsTheStatedNumberOfDrives) {
    answerRecord();
    answerDrives(3, 3);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // The number of drives comes from the library record at first, which says 4. The drive list
    // states 3 and replaces that value, so the order of the two reads decides what getNumDrives
    // returns.
    ASSERT_EQ(lib.getNumDrives(), 4);
    int count = 0;
    MMDriveInfo* drives = lib.getDrivesList(count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(drives[2].driveId, 52);
    EXPECT_STREQ(drives[2].text1, "drive2");
    EXPECT_EQ(std::string(drives[2].text2), std::string(1023, 'x'));
    // The list's number of drives is now what the record getter serves.
    EXPECT_EQ(lib.getNumDrives(), 3);
    EXPECT_EQ(lib.getDrivesList(count), drives);
    EXPECT_EQ(sim->count(MM_GET_DRIVE_LIST_REQ), 1u);
}

TEST_F(LibraryLists, NoMoreDrivesAreCopiedThanTheListHolds) {
    answerRecord();
    answerDrives(5, 2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    ASSERT_EQ(lib.getNumDrives(), 4);
    int count = 0;
    MMDriveInfo* drives = lib.getDrivesList(count);
    ASSERT_NE(drives, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(drives[1].driveId, 51);
    // The two numbers part here: the list count is 2, the entries really copied, while
    // getNumDrives returns the stated 5. Only the count given with the array may be used to index
    // it.
    EXPECT_EQ(lib.getNumDrives(), 5);
}

TEST_F(LibraryLists, AFailedDriveListReleasesOnlyItsOwnArray) {
    answerRecord();
    answerDrives(2, 2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    ASSERT_EQ(lib.getNumDrives(), 4);
    int count = 0;
    MMDriveInfo* held = lib.getDrivesList(count);
    ASSERT_EQ(count, 2);
    sim->replyServiceError(8, "gone");
    // The forced reload fails while the caller holds the first array. The object has to drop its
    // own unfinished work and leave `held` alone, which the read of held[1] below checks.
    EXPECT_EQ(lib.getDrives(), -1);
    // The number of drives of the failed answer is kept; the list is not loaded.
    EXPECT_EQ(lib.getNumDrives(), 2);
    EXPECT_EQ(held[1].driveId, 51);
    MMDriveInfo* fresh = lib.getDrivesList(count);
    EXPECT_NE(fresh, held);
    EXPECT_EQ(count, 2);
    // Three requests: the first load, the reload that failed with a service error, and the retry
    // made because the failure left the list unloaded.
    EXPECT_EQ(sim->count(MM_GET_DRIVE_LIST_REQ), 3u);
    // Handing back either array makes the next call ask again.
    lib.deleteDrivesList(held);
    EXPECT_EQ(fresh[0].driveId, 50);
    lib.deleteDrivesList(fresh);
    ASSERT_NE(lib.getDrivesList(count), nullptr);
    // Two arrays were handed back but only one more request is made, since each hand-back merely
    // marks the list as unloaded and the reading is left to the next call.
    EXPECT_EQ(sim->count(MM_GET_DRIVE_LIST_REQ), 4u);
}

TEST_F(LibraryLists, TheDrivePoolListIsAlwaysEmpty) {
    // No reply is registered because none is needed: the drive pool methods report success or an
    // empty list on their own, and the request log stays empty.
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 3;
    EXPECT_EQ(lib.getDrivePoolList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lib.getDrivePools(), 0);
    lib.deleteDrivePoolList(nullptr);
    EXPECT_TRUE(sim->requests().empty());
}

// ---- host and type ----

TEST_F(LibraryLists, TheHostIsAskedEveryTimeAndBounded) {
    sim->answer<MMGetLibraryHostResp>(MM_GET_LIBRARY_HOST_REQ, [](MMGetLibraryHostResp& r, kxsim::SimDecoder&) {
        std::memset(r.hostName, 'h', sizeof(r.hostName));
    });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    EXPECT_EQ(std::string(lib.getHost()), std::string(1023, 'h'));
    // Both calls ask the service but return the same address. The text lives in storage the object
    // reuses, so a caller that needs the old value must copy it before the next call. With the
    // call above this makes three requests.
    EXPECT_EQ(lib.getHost(), lib.getHost());
    EXPECT_EQ(sim->count(MM_GET_LIBRARY_HOST_REQ), 3u);
    EXPECT_EQ(sim->last().as<MMGetLibraryHostReq>().libraryId, 7);
    sim->replyServiceError(8, "gone");
    EXPECT_EQ(lib.getHost(), nullptr);
    EXPECT_EQ(lastError(lib), 8);
}

TEST_F(LibraryLists, LibraryTypesAreWrittenBeforeTheHeaderCheck) {
    sim->answer<MMGetLibraryTypeResp>(MM_GET_LIBRARY_TYPE_REQ, [](MMGetLibraryTypeResp& r, kxsim::SimDecoder&) {
        r.libraryType = 3;
        r.librarySubType = 11;
    });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int type = 0;
    LibrarySubType subType{};
    ASSERT_EQ(lib.getLibraryTypes(type, subType), 0);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(subType, 11);
    // The outputs are cleared first so that the values 3 and 11 seen below can only come from the
    // failing call. A service error still brings the reply body, and the types are taken from it
    // before the error is turned into -1.
    type = 0;
    subType = LibrarySubType{};
    sim->replyServiceError(8, "gone");
    EXPECT_EQ(lib.getLibraryTypes(type, subType), -1);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(subType, 11);
    // With a failed send there is no reply body, so the caller's value of 1 must survive. Together
    // with the case above, -1 alone does not tell whether the outputs were written.
    type = 1;
    sim->failSend(129);
    EXPECT_EQ(lib.getLibraryTypes(type, subType), -1);
    EXPECT_EQ(type, 1);
}

// ---- the central server ----

TEST_F(LibraryLists, OnTheCentralServerEveryListIsEmptyAndNothingIsSent) {
    KXMMlibInfo lib(7, KXMMPlatform::CentralServer);
    int count = 9;
    EXPECT_EQ(lib.getSpareMediaGrpList(count), nullptr);
    EXPECT_EQ(count, 0);
    count = 9;
    EXPECT_EQ(lib.getMediaTypeList(count), nullptr);
    EXPECT_EQ(count, 0);
    count = 9;
    EXPECT_EQ(lib.getDrivesList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(lib.getHost(), "");
    int type = 5;
    LibrarySubType subType{};
    EXPECT_EQ(lib.getLibraryTypes(type, subType), 0);
    EXPECT_EQ(type, 0);
    // The four media lists share one result type and differ only in their arguments, so they run
    // through one loop. The count is set to 9 before each call to show that every one of them
    // resets it.
    for (const auto& mediaList : std::vector<kxcall::Callable<MediaIdInfo*(int&)>>{
             [&](int& n) { return lib.getMediaList(n); },
             [&](int& n) { return lib.getAssignedMediaList(n); },
             [&](int& n) { return lib.getExportedMediaList(n); },
             [&](int& n) { return lib.getMediaListByLibCtrl(4, n); },
         }) {
        count = 9;
        EXPECT_EQ(mediaList(count), nullptr);
        EXPECT_EQ(count, 0);
    }
    count = 9;
    EXPECT_EQ(lib.getVolumeList(count), nullptr);
    EXPECT_EQ(count, 0);
    LibIdInfo2* libraries = nullptr;
    EXPECT_EQ(lib.getLibraryList(libraries, count), 0);
    EXPECT_EQ(libraries, nullptr);
    EXPECT_EQ(count, 0);
    LibIdInfo2 earlier{};
    // The pointer starts at a real local entry, so a null afterwards proves that the method
    // cleared it and did not just leave an earlier null in place.
    libraries = &earlier;
    count = 9;
    EXPECT_EQ(lib.getLibraryListForMedAgent(libraries, count, "agent"), 0);
    EXPECT_EQ(libraries, nullptr);
    EXPECT_EQ(count, 0);
    MMCleaningGrpInfo* groups = nullptr;
    EXPECT_EQ(lib.getCleaningGrpList(groups, count), 0);
    EXPECT_EQ(groups, nullptr);
    count = 9;
    EXPECT_EQ(lib.getDeprecatedGrpList(groups, count), 0);
    EXPECT_EQ(groups, nullptr);
    EXPECT_EQ(count, 0);
    MMSlotMap* slots = nullptr;
    count = 9;
    EXPECT_EQ(lib.getNewMediaSlotMap(count, slots), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(slots, nullptr);
    // The single volume fails there.
    MMVolumeInfo volume;
    // An empty list is a valid answer but a single volume has no empty form, so this call returns
    // -1 where the list calls return 0 or null. The name stays null, leaving nothing to release.
    EXPECT_EQ(lib.getAnyVolume(volume), -1);
    EXPECT_EQ(volume.volumeName, nullptr);
    EXPECT_TRUE(sim->requests().empty());
}

// ---- media lists ----

namespace {

// One row per media list method that shares the same request and reply layout. The name labels a
// failure, the request type selects the reply to register, and the call hides the differing
// arguments.
struct MediaListCase {
    const char* name;
    unsigned long requestType;
    kxcall::Callable<MediaIdInfo*(KXMMlibInfo&, int&)> call;
    // The id expected in the request's libraryId field. For the controller list this is the
    // controller id 4, not the library id 7, although the field is the same.
    int32_t sentId;
};

const std::vector<MediaListCase> kFullMediaLists = {
    {"getMediaList", MM_GET_MEDIA_LIST_REQ, [](KXMMlibInfo& l, int& n) { return l.getMediaList(n); }, 7},
    {"getExportedMediaList", MM_GET_EXPORTED_MEDIA_LIST_REQ,
     [](KXMMlibInfo& l, int& n) { return l.getExportedMediaList(n); }, 7},
    {"getMediaListByLibCtrl", MM_GET_MEDIA_LIST_BY_LIB_CTRL_REQ,
     [](KXMMlibInfo& l, int& n) { return l.getMediaListByLibCtrl(4, n); }, 4},
};

// Entry 0 has all texts set, one of them too long; entry 1 has only an overlong name. The two
// texts left unset in entry 1 must come out as empty strings, not as leftovers from the new array.
void answerMedia(kxsim::SimService& sim, unsigned long requestType) {
    sim.answer<MMGetMediaListResp>(requestType, [](MMGetMediaListResp& r, kxsim::SimDecoder& d) {
        MMLibMediaEntry* e = d.array(&r.media.items, 2);
        r.media.count = 2;
        e[0].mediaId = 1;
        d.text(&e[0].mediaName, "tape-1");
        d.text(&e[0].text2, std::string(400, 'u'));
        d.text(&e[0].text3, "slot 4");
        e[0].value = 5;
        e[1].mediaId = 2;
        d.text(&e[1].mediaName, std::string(300, 'n'));
    });
}

}  // namespace

TEST_F(LibraryLists, FullMediaListsCopyEveryTextBounded) {
    for (const MediaListCase& c : kFullMediaLists) {
        SCOPED_TRACE(c.name);
        answerMedia(*sim, c.requestType);
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        int count = 0;
        MediaIdInfo* media = c.call(lib, count);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(media[0].mediaId, 1);
        EXPECT_STREQ(media[0].mediaName, "tape-1");
        // The 400 letters sent are cut to 299 here, and the 300 letters of the second name to 255
        // below, each leaving room for the terminator in its own field.
        EXPECT_EQ(std::string(media[0].uniqueId), std::string(299, 'u'));
        EXPECT_STREQ(media[0].mediaLocation, "slot 4");
        EXPECT_EQ(media[0].entryValue, 5);
        EXPECT_EQ(std::string(media[1].mediaName), std::string(255, 'n'));
        EXPECT_STREQ(media[1].uniqueId, "");
        EXPECT_STREQ(media[1].mediaLocation, "");
        EXPECT_EQ(sim->last().type, c.requestType);
        EXPECT_EQ(sim->last().as<MMLibraryIdReq>().libraryId, c.sentId);
        lib.deleteMediaList(media);

        // A service error: null, the count keeping the number of media the answer carried.
        sim->replyServiceError(8, "gone");
        // The count is cleared so that the 2 seen after the failure must have been written by that
        // call. A count above zero therefore does not mean there is an array: the pointer has to
        // be checked first. A failed send gives 0 instead.
        count = 0;
        EXPECT_EQ(c.call(lib, count), nullptr);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(lastError(lib), 8);
        sim->failSend(129);
        EXPECT_EQ(c.call(lib, count), nullptr);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(LibraryLists, AMediaListOfAControllerNeedsAControllerId) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // Zero and negative ids are turned down before any request is built, with the same null and
    // zero count as an empty list.
    for (int id : {0, -1}) {
        int count = 5;
        EXPECT_EQ(lib.getMediaListByLibCtrl(id, count), nullptr);
        EXPECT_EQ(count, 0);
    }
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(LibraryLists, TheAssignedMediaListFillsIdAndNameOnly) {
    // The assigned list has its own reply type with a shorter entry, so it cannot join the table
    // above. The second entry has no name and must give an empty string.
    sim->answer<MMGetAssignedMediaListResp>(MM_GET_ASSIGNED_MEDIA_LIST_REQ,
                                            [](MMGetAssignedMediaListResp& r, kxsim::SimDecoder& d) {
                                                MMLibAssignedMediaEntry* e = d.array(&r.media.items, 2);
                                                r.media.count = 2;
                                                e[0].mediaId = 3;
                                                d.text(&e[0].mediaName, "assigned");
                                                e[1].mediaId = 4;
                                            });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MediaIdInfo* media = lib.getAssignedMediaList(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(media[0].mediaId, 3);
    EXPECT_STREQ(media[0].mediaName, "assigned");
    EXPECT_EQ(media[1].mediaId, 4);
    EXPECT_STREQ(media[1].mediaName, "");
    EXPECT_EQ(sim->last().as<MMGetAssignedMediaListReq>().libraryId, 7);
    lib.deleteMediaList(media);
    lib.deleteMediaList(nullptr);
}

// ---- volumes ----

namespace {

// The lambda copies the vector but not the characters its pointers refer to, so the strings passed
// in must outlive every call that uses this reply. A null entry stands for a volume without a
// name, an empty vector for a reply without a list. Ids start at 90.
void answerVolumes(kxsim::SimService& sim, std::vector<const char*> names) {
    sim.answer<MMGetVolumeListResp>(MM_GET_VOLUME_LIST_REQ, [names](MMGetVolumeListResp& r, kxsim::SimDecoder& d) {
        if (names.empty()) {
            return;
        }
        MMVolumeInfo* v = d.array(&r.volumes.items, names.size());
        r.volumes.count = static_cast<uint32_t>(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            v[i].volumeId = 90 + static_cast<int>(i);
            d.text(&v[i].volumeName, names[i]);
        }
    });
}

}  // namespace

TEST_F(LibraryLists, VolumeNamesAreTheCallersCopies) {
    answerVolumes(*sim, {"vol-a", nullptr});
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMVolumeInfo* volumes = lib.getVolumeList(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(volumes[0].volumeId, 90);
    EXPECT_STREQ(volumes[0].volumeName, "vol-a");
    EXPECT_STREQ(volumes[1].volumeName, "");
    EXPECT_EQ(sim->last().as<MMGetVolumeListReq>().libraryId, 7);
    // Each name is an allocation of its own, so the release needs the count to reach them all.
    // With a null array the count must be ignored, as the next line checks with 3.
    lib.deleteVolumeList(volumes, count);
    lib.deleteVolumeList(nullptr, 3);
}

TEST_F(LibraryLists, AFailedVolumeListLeavesNothingAllocated) {
    answerVolumes(*sim, {"vol-a", "vol-b"});
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 5;
    sim->replyServiceError(8, "gone");
    EXPECT_EQ(lib.getVolumeList(count), nullptr);
    EXPECT_EQ(count, 0);
    // The second name cannot be copied: the first is released with the array.
    kxsim::failArrayAllocation(3);
    count = 5;
    EXPECT_EQ(lib.getVolumeList(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
}

TEST_F(LibraryLists, AnyVolumeIsTheFirstVolumeOfTheList) {
    // Kept in a local because the registered reply only holds a pointer to its characters. The 150
    // letters are cut to 111 by getAnyVolume.
    const std::string longName(150, 'v');
    answerVolumes(*sim, {longName.c_str(), "second"});
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMVolumeInfo volume;
    // There is no separate request for a single volume: the whole list is asked for and its first
    // entry copied, so "second" never reaches the caller.
    ASSERT_EQ(lib.getAnyVolume(volume), 0);
    EXPECT_EQ(volume.volumeId, 90);
    EXPECT_EQ(std::string(volume.volumeName), longName.substr(0, 111));
    EXPECT_EQ(sim->last().type, MM_GET_VOLUME_LIST_REQ);
    EXPECT_EQ(sim->last().as<MMGetVolumeListReq>().libraryId, 7);
    lib.deleteAnyVolume(volume);
    EXPECT_EQ(volume.volumeName, nullptr);
    EXPECT_EQ(volume.volumeId, 0);

    // After a service error the entry keeps its name, for deleteAnyVolume.
    sim->replyServiceError(8, "gone");
    // Here -1 comes with an allocated name, unlike the failures on an empty list. A caller has to
    // run deleteAnyVolume after a failure too, or the name is leaked.
    EXPECT_EQ(lib.getAnyVolume(volume), -1);
    EXPECT_NE(volume.volumeName, nullptr);
    lib.deleteAnyVolume(volume);
}

TEST_F(LibraryLists, AnyVolumeOfALibraryWithoutVolumesFails) {
    // Both rows must fail without leaving a name behind. The second differs from getVolumeList,
    // which accepts a volume without a name and gives it an empty string.
    struct Case {
        const char* name;
        std::vector<const char*> volumes;
    } cases[] = {{"no volumes", {}}, {"a volume without a name", {nullptr}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerVolumes(*sim, c.volumes);
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        MMVolumeInfo volume;
        EXPECT_EQ(lib.getAnyVolume(volume), -1);
        EXPECT_EQ(volume.volumeName, nullptr);
    }
}

// ---- libraries ----

TEST_F(LibraryLists, LibraryListsAskForAllOrForOneMediaAgent) {
    // The name is copied while the request is being handled, since the request only points at the
    // caller's text. A null is stored as "(null)" so that it can be told from an empty name;
    // asking for all libraries sends null.
    sim->inspect<MMGetLibraryListReq>(MM_GET_LIBRARY_LIST_REQ, [](const MMGetLibraryListReq& q, kxsim::SimRequest& r) {
        r.texts["name"] = q.mediaAgentName != nullptr ? q.mediaAgentName : "(null)";
    });
    sim->answer<MMGetLibraryListResp>(MM_GET_LIBRARY_LIST_REQ, [](MMGetLibraryListResp& r, kxsim::SimDecoder& d) {
        LibIdInfo2* l = d.array(&r.libraries.items, 1);
        r.libraries.count = 1;
        l[0].libraryId = 3;
        std::memset(l[0].libraryName, 'l', sizeof(l[0].libraryName));
        std::strcpy(l[0].libraryAliasName, "alias");
        // A negative value and one with the top bit set show that both fields keep their sign and
        // width on the way to the caller.
        l[0].value1 = -4;
        l[0].value2 = 0xfffffff0u;
    });
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    LibIdInfo2* list = nullptr;
    int count = 0;
    ASSERT_EQ(lib.getLibraryList(list, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].libraryId, 3);
    EXPECT_EQ(std::string(list[0].libraryName), std::string(127, 'l'));
    EXPECT_STREQ(list[0].libraryAliasName, "alias");
    EXPECT_EQ(list[0].value1, -4);
    EXPECT_EQ(list[0].value2, 0xfffffff0u);
    EXPECT_EQ(sim->last().texts.at("name"), "(null)");
    lib.deleteLibraryList(list);

    std::string name = "agent-1";
    ASSERT_EQ(lib.getLibraryListForMedAgent(list, count, name.c_str()), 0);
    EXPECT_EQ(sim->last().texts.at("name"), "agent-1");
    lib.deleteLibraryList(list);

    // A failed exchange leaves both arguments; a service error empties them.
    list = reinterpret_cast<LibIdInfo2*>(&name);
    count = 6;
    sim->failSend(129);
    EXPECT_EQ(lib.fetchLibraryList(list, count, nullptr), -1);
    EXPECT_EQ(list, reinterpret_cast<LibIdInfo2*>(&name));
    EXPECT_EQ(count, 6);
    sim->replyServiceError(8, "gone");
    EXPECT_EQ(lib.fetchLibraryList(list, count, nullptr), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(LibraryLists, NoLibrariesGiveAnEmptyList) {
    // No reply is registered, so the simulated service answers without libraries. That is a
    // success with a null list and a count of 0, not an error.
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    LibIdInfo2* list = nullptr;
    int count = 3;
    EXPECT_EQ(lib.getLibraryList(list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(LibraryLists, TheListForERAsksNothing) {
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    // The pointer is again a mere marker: the call returns -1 at once, so both arguments must come
    // back exactly as they went in.
    MMLibInfo2* list = reinterpret_cast<MMLibInfo2*>(&lib);
    int count = 4;
    EXPECT_EQ(lib.getLibraryListForER(list, count), -1);
    EXPECT_EQ(list, reinterpret_cast<MMLibInfo2*>(&lib));
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(LibraryLists, DeletingALibraryListRereadsTheDrives) {
    answerDrives(1, 1);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMDriveInfo* drives = lib.getDrivesList(count);
    // Even with nothing to release, this call clears the mark that the drives are loaded, hence
    // the second drive request. The earlier drive array is not released by it and stays readable.
    lib.deleteLibraryList(nullptr);
    ASSERT_NE(lib.getDrivesList(count), nullptr);
    EXPECT_EQ(sim->count(MM_GET_DRIVE_LIST_REQ), 2u);
    EXPECT_EQ(drives[0].driveId, 50);
}

// ---- groups ----

TEST_F(LibraryLists, CleaningAndDeprecatedGroups) {
    // A generic lambda, because the two reply types differ but name their fields alike. The second
    // name fills its field without a terminator and must come out as 63 letters.
    const auto fill = [](auto& r, kxsim::SimDecoder& d) {
        auto* g = d.array(&r.groups.items, 2);
        r.groups.count = 2;
        g[0].groupId = 61;
        std::strcpy(g[0].groupName, "clean");
        g[1].groupId = 62;
        std::memset(g[1].groupName, 'z', sizeof(g[1].groupName));
    };
    sim->answer<MMGetCleaningGroupResp>(MM_GET_CLEANING_GROUP_REQ, fill);
    sim->answer<MMGetDeprecatedGroupResp>(MM_GET_DEPRECATED_GROUP_REQ, fill);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    MMCleaningGrpInfo* cleaning = nullptr;
    MMDeprecatedGrpInfo* deprecated = nullptr;
    int count = 0;
    ASSERT_EQ(lib.getCleaningGrpList(cleaning, count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(cleaning[0].groupId, 61);
    EXPECT_STREQ(cleaning[0].groupName, "clean");
    EXPECT_EQ(std::string(cleaning[1].groupName), std::string(63, 'z'));
    EXPECT_EQ(sim->last().as<MMGetCleaningGroupReq>().libraryId, 7);
    ASSERT_EQ(lib.getDeprecatedGrpList(deprecated, count), 0);
    EXPECT_EQ(deprecated[1].groupId, 62);
    EXPECT_EQ(sim->last().type, MM_GET_DEPRECATED_GROUP_REQ);
    lib.deleteCleaningGrpList(cleaning);
    lib.deleteDeprecatedGrpList(deprecated);

    sim->replyServiceError(8, "gone");
    // `cleaning` still holds the address released above, so the call has to overwrite it with
    // null; otherwise the caller would be left with a dangling pointer next to the error.
    EXPECT_EQ(lib.getCleaningGrpList(cleaning, count), -1);
    EXPECT_EQ(cleaning, nullptr);
    EXPECT_EQ(count, 0);
    // The service answers properly but the copy cannot be allocated. The caller sees the same as
    // after a service error: -1, a null array and a count of 0.
    kxsim::failArrayAllocation();
    EXPECT_EQ(lib.getDeprecatedGrpList(deprecated, count), -1);
    EXPECT_EQ(deprecated, nullptr);
    EXPECT_EQ(count, 0);
}

// ---- the new-media slot map ----

namespace {

// As with the spare groups, the stated number and the entries carried are independent, and no list
// is made when none are carried. value1 counts up from 10 to identify the entries, and text2 is
// left without a terminator.
void answerSlots(kxsim::SimService& sim, int stated, int carried) {
    sim.answer<MMGetNewMediaSlotMapResp>(MM_GET_NEW_MEDIA_SLOT_MAP_REQ,
                                         [stated, carried](MMGetNewMediaSlotMapResp& r, kxsim::SimDecoder& d) {
                                             r.numSlots = stated;
                                             if (carried > 0) {
                                                 MMSlotMap* s = d.array(&r.slots.items, static_cast<size_t>(carried));
                                                 r.slots.count = static_cast<uint32_t>(carried);
                                                 for (int i = 0; i < carried; ++i) {
                                                     s[i].value1 = 10 + i;
                                                     std::strcpy(s[i].text1, "barcode");
                                                     std::memset(s[i].text2, 't', sizeof(s[i].text2));
                                                     s[i].value4 = 44;
                                                 }
                                             }
                                         });
}

}  // namespace

TEST_F(LibraryLists, TheSlotMapIsCopiedWholeWithTerminatedTexts) {
    answerSlots(*sim, 2, 2);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMSlotMap* slots = nullptr;
    ASSERT_EQ(lib.getNewMediaSlotMap(count, slots), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(slots[1].value1, 11);
    EXPECT_STREQ(slots[1].text1, "barcode");
    EXPECT_EQ(std::string(slots[1].text2), std::string(255, 't'));
    EXPECT_EQ(slots[1].value4, 44);
    EXPECT_EQ(sim->last().as<MMGetNewMediaSlotMapReq>().libraryId, 7);
    // freeSlotMap takes the pointer by reference and sets it to null, so the second call below
    // finds nothing to release.
    lib.freeSlotMap(slots);
    EXPECT_EQ(slots, nullptr);
    lib.freeSlotMap(slots);
}

TEST_F(LibraryLists, TheSlotMapCountFollowsTheServiceWithinTheList) {
    // A stated number of zero or less is passed on as it is and no array is made: -2 gives -2.
    // Above zero it is limited by the list: 5 stated with 2 carried gives 2, and 1 stated with 3
    // carried gives 1.
    struct Case {
        int stated;
        int carried;
        int count;
        bool array;
    } cases[] = {{-2, 0, -2, false}, {0, 1, 0, false}, {5, 2, 2, true}, {1, 3, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stated) + " stated, " + std::to_string(c.carried) + " carried");
        answerSlots(*sim, c.stated, c.carried);
        KXMMlibInfo lib(7, KXMMPlatform::Client);
        int count = 99;
        MMSlotMap before;
        // Starting from the address of a local entry shows whether the pointer was touched.
        // Without an array it must still be that address, which must not be passed to freeSlotMap.
        MMSlotMap* slots = &before;
        ASSERT_EQ(lib.getNewMediaSlotMap(count, slots), 0);
        EXPECT_EQ(count, c.count);
        if (c.array) {
            EXPECT_NE(slots, &before);
            lib.freeSlotMap(slots);
        } else {
            EXPECT_EQ(slots, &before);
        }
    }
}

TEST_F(LibraryLists, ASlotMapWithAServiceErrorIsStillHandedOver) {
    answerSlots(*sim, 1, 1);
    KXMMlibInfo lib(7, KXMMPlatform::Client);
    int count = 0;
    MMSlotMap* slots = nullptr;
    sim->replyServiceError(8, "gone");
    // The slot map differs from the lists above: on a service error the call returns -1 but still
    // fills the count and the array, so the caller must free it after a failure as well.
    EXPECT_EQ(lib.getNewMediaSlotMap(count, slots), -1);
    EXPECT_EQ(count, 1);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots[0].value1, 10);
    lib.freeSlotMap(slots);
    sim->failSend(129);
    // After a failed send nothing is written: the count keeps its 7, and the pointer is still the
    // null left by freeSlotMap.
    count = 7;
    EXPECT_EQ(lib.getNewMediaSlotMap(count, slots), -1);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(slots, nullptr);
}
