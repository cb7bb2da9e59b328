// The mount-path lists: the object's own list (refilled, handed out by pointer), the caller's lists
// (replaced or appended to), the central-server short cut and the lock around the copy list.

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "disk/tests/KXMMmountPathTestSupport.h"
#include "session/MMErrorCodes.h"

namespace {

using mptest::Answer;
using mptest::MountPathTest;

// Checks what the list reads leave in the caller's hands, with a simulated service giving the
// answers. A test scripts an answer for a request type, calls the operation on a KXMMmountPath,
// then compares the last request and the resulting list with the scripted records. Scripted
// answers stay in force until another replaces them, while a failure or service error is armed
// just before the call it is meant for. Lists and counts usually start with values the call must
// overwrite or keep, so that replacing, appending and leaving alone can be told apart.
class MountPathLists : public MountPathTest {
protected:
    // Both object-list requests answer with these records.
    void answerList(std::vector<Answer> records) {
        // The records are captured by value because this runs when a request is answered, after
        // answerList has returned and its parameter is gone.
        auto fill = [records](MMListMountPathsResp& r, kxsim::SimDecoder& d) {
            r.mountPaths.count = static_cast<uint32_t>(records.size());
            MMSMountpathInfo* items = d.array(&r.mountPaths.items, records.size());
            for (size_t i = 0; i < records.size(); ++i) {
                mptest::fillRecord(items[i], d, records[i]);
            }
        };
        sim->answer<MMListMountPathsResp>(MM_LIST_MOUNT_PATHS_REQ, fill);
        sim->answer<MMListMountPathsResp>(MM_LIST_MOUNT_PATHS_FOR_MA_REQ, fill);
    }
};

TEST_F(MountPathLists, ObjectListTakesEveryEntryInTheCrossedFieldOrder) {
    // Longer than the path field, so the copy has to be cut: 1023 characters plus the terminator
    // remain of the 1500.
    const std::string longPath(1500, 'p');
    // The last number is a base to which each field adds its own offset: with 100 the id becomes
    // 101 and field2 becomes 102. With -6, field5 becomes -6 + 5 = -1.
    answerList({{longPath.c_str(), nullptr, "third", 100}, {"/b", "s", nullptr, -6}});
    KXMMmountPath mp(KXMMPlatform::Client);
    std::list<MountPathInfo>* list = nullptr;
    int count = -1;
    ASSERT_EQ(mp.getMountPathList(21, list, count), 0);
    EXPECT_EQ(sim->last().type, MM_LIST_MOUNT_PATHS_REQ);
    EXPECT_EQ(sim->last().as<MMListMountPathsReq>().id, 21);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(list->size(), 2u);
    const MountPathInfo& a = list->front();
    EXPECT_EQ(a.mountPathId, 101);
    EXPECT_EQ(a.field2, 102);
    EXPECT_EQ(std::strlen(a.path), 1023u);
    // The crossed pair: field5 takes the value with offset 5 and enabled the one with offset 4,
    // though field5 is checked first here. Swapping them would give 104 and 105.
    EXPECT_EQ(a.field5, 105);
    EXPECT_EQ(a.enabled, 104);
    EXPECT_EQ(a.field6, 106);
    EXPECT_EQ(a.field7, 107);
    EXPECT_EQ(a.field8, 108);
    EXPECT_EQ(a.field9, 109);
    EXPECT_EQ(a.field10, 110);
    EXPECT_EQ(a.field16, 116);
    // The first record's second text is null in the answer and arrives as an empty string.
    EXPECT_STREQ(a.text2, "");
    EXPECT_STREQ(a.text3, "third");
    EXPECT_EQ(a.field17, 117);
    EXPECT_EQ(a.field18, 118);
    EXPECT_EQ(a.reserved, 0);
    // A negative value shows how the field is widened: without sign extension -1 would come out as
    // a large positive number.
    EXPECT_EQ(list->back().field5, -1) << "sign-extended";
    EXPECT_STREQ(list->back().path, "/b");

    // A second list refills the same list: the pointer stays, the contents are the new ones.
    answerList({});
    std::list<MountPathInfo>* again = nullptr;
    ASSERT_EQ(mp.getMountPathListForMA(4, again, 9, count), 0);
    // The two ids stand on either side of the list argument in the call, so 4 and 9 differ to show
    // that neither is lost or exchanged.
    const auto q = sim->last().as<MMListMountPathsForMAReq>();
    EXPECT_EQ(sim->last().type, MM_LIST_MOUNT_PATHS_FOR_MA_REQ);
    EXPECT_EQ(q.first, 4);
    EXPECT_EQ(q.second, 9);
    // A pointer from an earlier call therefore sees the new contents, and the entries it saw
    // before are gone.
    EXPECT_EQ(again, list);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(count, 0);
}

TEST_F(MountPathLists, ObjectListFailuresAndTheCentralServer) {
    // One default record, so the list holds a single entry before the failures below and any later
    // change in its size is visible.
    answerList({{}});
    KXMMmountPath mp(KXMMPlatform::Client);
    std::list<MountPathInfo>* list = nullptr;
    int count = 0;
    ASSERT_EQ(mp.getMountPathList(1, list, count), 0);

    // A service error comes after the entries were taken over.
    answerList({{}, {}});
    sim->replyServiceError(12, "refused");
    EXPECT_EQ(mp.getMountPathList(1, list, count), -1);
    EXPECT_EQ(lastError(mp), 12);
    // The size went from 1 to 2 although the call returned -1, so a failed result alone does not
    // mean that the list is unchanged.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list->size(), 2u);

    // A failed exchange leaves every output as it was.
    std::list<MountPathInfo>* untouched = nullptr;
    // 77 is a value no answer here could give, so finding it afterwards means the count was not
    // written at all.
    count = 77;
    sim->failSend(129);
    EXPECT_EQ(mp.getMountPathList(1, untouched, count), -1);
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(list->size(), 2u);

    // On the central server nothing is sent; the list is emptied.
    const size_t sent = sim->requests().size();
    KXMMmountPath central(KXMMPlatform::CentralServer);
    // The pointer now leads to the list of the second object. The first object's list still holds
    // its two entries, so an empty one here can only be the other's.
    ASSERT_EQ(central.getMountPathList(1, list, count), 0);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(count, 0);
    // Starts with one record, so an empty list afterwards shows that the short cut clears it and
    // does not merely return early.
    std::list<MountPathInfo2> stores(1);
    EXPECT_EQ(central.getMountPathListForStore(1, 2, stores), 0);
    EXPECT_TRUE(stores.empty());
    EXPECT_EQ(sim->requests().size(), sent);
}

TEST_F(MountPathLists, StoreListReplacesTheCallersList) {
    // Longer than both text fields, which have different limits: the same 5000 characters are cut
    // to 4096 in text1 and to 1024 in text2.
    const std::string longText(5000, 'x');
    sim->answer<MMListMountPathsForStoreResp>(MM_LIST_MOUNT_PATHS_FOR_STORE_REQ,
                                              [&longText](MMListMountPathsForStoreResp& r, kxsim::SimDecoder& d) {
                                                  r.entries.count = 2;
                                                  MMStoreMountPathEntry* e = d.array(&r.entries.items, 2);
                                                  e[0].value = 5;
                                                  d.text(&e[0].text1, longText);
                                                  d.text(&e[0].text2, longText);
                                                  d.text(&e[0].text3, "three");
                                                  e[0].value1 = 1;
                                                  e[0].value2 = 2;
                                                  e[0].value3 = 3;
                                                  // Only the value is set in the second entry; its
                                                  // texts stay null and must arrive as empty strings.
                                                  e[1].value = 6;
                                              });
    KXMMmountPath mp(KXMMPlatform::Client);
    // Three records beforehand and two in the answer: a size of 2 means replaced, where appending
    // would have given 5.
    std::list<MountPathInfo2> list(3);
    ASSERT_EQ(mp.getMountPathListForStore(8, 9, list), 0);
    const auto q = sim->last().as<MMListMountPathsForStoreReq>();
    EXPECT_EQ(q.first, 8);
    EXPECT_EQ(q.second, 9);
    ASSERT_EQ(list.size(), 2u);
    const MountPathInfo2& a = list.front();
    EXPECT_EQ(a.value, 5);
    EXPECT_EQ(std::strlen(a.text1), 4096u);
    EXPECT_EQ(std::strlen(a.text2), 1024u);
    EXPECT_STREQ(a.text3, "three");
    EXPECT_EQ(a.value1, 1);
    EXPECT_EQ(a.value2, 2);
    EXPECT_EQ(a.value3, 3);
    EXPECT_EQ(list.back().value, 6);
    EXPECT_STREQ(list.back().text1, "");
}

TEST_F(MountPathLists, SharedAndCopyListsAppendToTheCallersList) {
    sim->inspect<MMGetSharedMountPathListReq>(MM_GET_SHARED_MOUNT_PATH_LIST_REQ,
                                              [](const MMGetSharedMountPathListReq& q, kxsim::SimRequest& r) {
                                                  // The path is copied out as the request arrives.
                                                  // strnlen bounds the read to 1024 bytes, so a field
                                                  // without a terminator would show up as 1024
                                                  // characters instead of the expected 1023.
                                                  r.texts["path"] = std::string(q.path, strnlen(q.path, 1024));
                                              });
    int round = 0;
    sim->answer<MMGetSharedMountPathListResp>(MM_GET_SHARED_MOUNT_PATH_LIST_REQ,
                                              [&round](MMGetSharedMountPathListResp& r, kxsim::SimDecoder& d) {
                                                  ++round;
                                                  r.mounts.count = 2;
                                                  KXMAMagneticMountParams* m = d.array(&r.mounts.items, 2);
                                                  // Each round marks its records with other letters:
                                                  // round 1 gives 'b' and 'B', round 2 gives 'c' and
                                                  // 'C'. After two calls the shared list should read
                                                  // b, B, c, C.
                                                  std::memset(m[0].data, 'a' + round, sizeof(m[0].data));
                                                  std::memset(m[1].data, 'A' + round, sizeof(m[1].data));
                                              });
    sim->answer<MMGetMountPathsForCopyResp>(MM_GET_MOUNT_PATHS_FOR_COPY_REQ,
                                            [](MMGetMountPathsForCopyResp& r, kxsim::SimDecoder& d) {
                                                r.mountPaths.count = 1;
                                                d.array(&r.mountPaths.items, 1)[0] = {4, 5, 6};
                                            });
    onCentralServer();
    KXMMmountPath mp(KXMMPlatform::CentralServer);  // no short cut for these two
    std::list<KXMAMagneticMountParams> shared;
    std::list<MMMountPathIdStatusInfo> forCopy;
    const std::string longPath(2000, 'l');
    // Both calls run twice on the same lists, since appending only shows when something is already
    // there.
    for (int i = 0; i < 2; ++i) {
        int count = -1;
        ASSERT_EQ(mp.getSharedMountPathList(longPath.c_str(), shared, count), 0);
        EXPECT_EQ(count, 2);
        ASSERT_EQ(asWorded(kxclaims::op<&KXMMmountPath::getMountPathListForCopy>, mp,
                           [&](auto op) { return op(mp, 33, forCopy); }),
                  0);
        EXPECT_EQ(sim->last().as<MMGetMountPathsForCopyReq>().id, 33);
    }
    EXPECT_TRUE(sim->lastOf(MM_GET_SHARED_MOUNT_PATH_LIST_REQ)->texts.at("path") == longPath.substr(0, 1023));
    ASSERT_EQ(shared.size(), 4u);
    // 'b' in front is from round 1 and 'C' at the back from round 2, so old entries stay first and
    // new ones follow in the answer's order.
    EXPECT_EQ(shared.front().data[0], 'b');
    EXPECT_EQ(shared.back().data[175], 'C');
    ASSERT_EQ(forCopy.size(), 2u);
    // The third number of the scripted {4, 5, 6} lands in value.
    EXPECT_EQ(forCopy.back().value, 6);

    // Arguments refused before anything is sent; the shared list's count is 0 all the same.
    const size_t sent = sim->requests().size();
    int count = 9;
    EXPECT_EQ(mp.getSharedMountPathList(nullptr, shared, count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kxclaims::op<&KXMMmountPath::getMountPathListForCopy>(mp, 0, forCopy), -1);
    EXPECT_EQ(sim->requests().size(), sent);
    EXPECT_EQ(lastError(mp), MM_ERR_ARGUMENT_REFUSED);

    // A failed exchange leaves the lock as the words say and the list as it was.
    sim->failReceive(129);
    EXPECT_EQ(asWorded(kxclaims::op<&KXMMmountPath::getMountPathListForCopy>, mp,
                       [&](auto op) { return op(mp, 33, forCopy); }),
              -1);
    // Still the two entries from the loop above: a call that gets no answer adds nothing.
    EXPECT_EQ(forCopy.size(), 2u);
    EXPECT_EQ(lastError(mp), MM_ERR_RECEIVE);
}

}  // namespace
