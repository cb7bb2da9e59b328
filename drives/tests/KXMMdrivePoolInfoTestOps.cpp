// The drive-pool lists, the pool changes and the queries beside the pool record.

#include <cstdio>
#include <cstring>
#include <list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drives/KXMMdrivePoolInfo.h"
#include "drives/tests/FixedTextFields.h"
#include "drives/tests/KXMMdrivePoolInfoTestSupport.h"
#include "sim/testing/Callable.h"
#include "sim/testing/LockClaims.h"

// Runs the drive-pool operations of KXMMdrivePoolInfo against a simulated service and checks what
// goes out and what comes back. A test usually scripts a reply for one request type through `sim`,
// calls the operation, then reads the return code, the outputs, the request recorded last and the
// object's last error. A scripted reply stays in force for later calls in the test, while an
// injected fault is spent by the call that meets it, so faults are injected right before that
// call. Much of the checking concerns ownership: some lists are handed back by the caller, others
// are released by the object on its next fetch.
class DrivePoolOps : public PoolTest {
protected:
    // Scripts the short list with pools id 10, 11, ... named "pool0", "pool1", ...
    void answerPools(int count) {
        sim->answer<MMGetDrivePoolList2Resp>(MM_GET_DRIVE_POOL_LIST_REQ,
                                             [count](MMGetDrivePoolList2Resp& r, kxsim::SimDecoder& d) {
                                                 // With a count of 0 the reply keeps no array at all,
                                                 // so the client meets an empty list whose items were
                                                 // never set rather than an array of length zero.
                                                 if (count == 0) {
                                                     return;
                                                 }
                                                 auto* e = d.array(&r.pools.items, count);
                                                 r.pools.count = count;
                                                 for (int i = 0; i < count; ++i) {
                                                     // Ids and names both follow the index, so an entry
                                                     // copied from the wrong place shows: index 1 must
                                                     // arrive as id 11 and "pool1".
                                                     e[i].poolId = 10 + i;
                                                     std::snprintf(e[i].poolName, sizeof(e[i].poolName), "pool%d", i);
                                                 }
                                             });
    }
    // Scripts a list answer that carries two real entries behind the count given.
    template <class Resp, class E>
    void answerCount(unsigned long requestType, MMList<E> Resp::*list, uint32_t count) {
        // The pointer to member picks the list inside whichever reply type is used, which lets one
        // helper serve the different list replies. The array holds two entries whatever the count
        // says, so the items pointer is valid and only the count can mislead the client.
        sim->answer<Resp>(requestType, [list, count](Resp& r, kxsim::SimDecoder& d) {
            d.array(&(r.*list).items, 2);
            (r.*list).count = count;
        });
    }
};

// ---- the short list ----

TEST_F(DrivePoolOps, ShortListSendsNameAndNumberAndCopiesThePools) {
    answerPools(2);
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    MMDrivePoolInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(pool.getDrivePoolList("pool", 3, list, count), 0);
    ASSERT_EQ(count, 2);
    // The second entry is checked rather than the first, because it also proves that the copy
    // steps through the array by whole entries.
    EXPECT_EQ(list[1].poolId, 11);
    EXPECT_STREQ(list[1].poolName, "pool1");
    const auto q = sim->last().as<MMGetDrivePoolListReq>();
    EXPECT_EQ(sim->last().type, MM_GET_DRIVE_POOL_LIST_REQ);
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.number, 3);
    EXPECT_EQ(field(q.poolName, 1024), "pool");
    // The list from this form is the caller's to hand back, and that has to happen before `list`
    // is overwritten by the next call.
    pool.deleteDrivePoolList(list);

    // A name longer than the field is cut to 1023 characters; no name sends an empty one.
    ASSERT_EQ(pool.getDrivePoolList(std::string(1500, 'n').c_str(), 0, list, count), 0);
    // 1500 characters go in and the field holds 1024 bytes, so 1023 characters and the terminator
    // remain.
    EXPECT_EQ(field(sim->last().as<MMGetDrivePoolListReq>().poolName, 1024), std::string(1023, 'n'));
    pool.deleteDrivePoolList(list);
    // The three-argument forms send only one of the two selectors: the number form leaves the name
    // empty, the name form below sends number 0. There is no hand-back between these two calls,
    // since the second one releases the list of the first; only the last list is returned at the
    // end.
    ASSERT_EQ(pool.getDrivePoolList(7, list, count), 0);
    EXPECT_EQ(field(sim->last().as<MMGetDrivePoolListReq>().poolName, 1024), "");
    EXPECT_EQ(sim->last().as<MMGetDrivePoolListReq>().number, 7);
    ASSERT_EQ(pool.getDrivePoolList("byname", list, count), 0);
    EXPECT_EQ(sim->last().as<MMGetDrivePoolListReq>().number, 0);
    pool.deleteDrivePoolList(list);
}

// An empty answer after a full one must give null and 0, not the pointer from the earlier fetch.
// The first list stays with the caller throughout and is handed back once, at the end.
TEST_F(DrivePoolOps, ShortListEmptyAnswerNeverReturnsAnEarlierList) {
    answerPools(2);
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    MMDrivePoolInfo* first = nullptr;
    int count = 0;
    ASSERT_EQ(pool.getDrivePoolList(nullptr, 0, first, count), 0);

    // Returning the first list again would have the caller hand it back twice.
    answerPools(0);
    // Starting from the earlier pointer makes the check strict: if the call merely left the output
    // alone, `second` would still equal `first` and the null check would fail.
    MMDrivePoolInfo* second = first;
    EXPECT_EQ(pool.getDrivePoolList(nullptr, 0, second, count), 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(count, 0);
    pool.deleteDrivePoolList(first);
}

// The two forms differ in what a failure does to the list output. With a name and a number the
// pointer stays as the caller had it; with three arguments it becomes null. Both set the count to
// 0 and return -1.
TEST_F(DrivePoolOps, ShortListFailures) {
    // Only the address of this entry matters. It marks the output pointer, so "left alone" can be
    // told apart from "set to null".
    MMDrivePoolInfo sentinel;
    for (const PoolFault& f : {receiveFault(), serviceFault(61), memoryFault()}) {
        SCOPED_TRACE(f.what);
        // Captured events carry over from one fault to the next and from the first call to the
        // second, so they are emptied before each call that expectFault judges.
        KxEventCapture::clear();
        answerPools(2);
        KXMMdrivePoolInfo pool(KXMMPlatform::Client);
        f.inject(*sim);
        MMDrivePoolInfo* list = &sentinel;
        int count = 5;
        EXPECT_EQ(pool.getDrivePoolList("x", 0, list, count), -1);
        EXPECT_EQ(list, &sentinel);
        EXPECT_EQ(count, 0);
        expectFault(pool, f);
        // The three-argument form reports a null list.
        KxEventCapture::clear();
        // The first call used up the fault, so it is injected again; without this the second call
        // would succeed with the scripted two pools.
        f.inject(*sim);
        EXPECT_EQ(pool.getDrivePoolList(0, list, count), -1);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
        expectFault(pool, f);
    }
}

// Follows the ownership of the list through three fetches: the object remembers the list it gave
// out, releases it on the next three-argument call, and forgets it when the caller hands it back
// first.
TEST_F(DrivePoolOps, ThreeArgumentFormsHandThePreviousListBack) {
    answerPools(2);
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    MMDrivePoolInfo* first = nullptr;
    MMDrivePoolInfo* second = nullptr;
    int count = 0;
    ASSERT_EQ(pool.getDrivePoolList(0, first, count), 0);
    // The second call releases the first list (the sanitizer build sees a double free otherwise).
    ASSERT_EQ(pool.getDrivePoolList("pool", second, count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(second[0].poolId, 10);

    // A list handed back by the caller is not released a second time.
    pool.deleteDrivePoolList(second);
    // With nothing held any more, this fetch must not release `second` again. Reading an entry of
    // the new list shows that the object still works after the hand-back.
    MMDrivePoolInfo* third = nullptr;
    ASSERT_EQ(pool.getDrivePoolList(0, third, count), 0);
    EXPECT_EQ(third[1].poolId, 11);
    pool.deleteDrivePoolList(third);
    // Handing back null is allowed and does nothing that the test can notice, so a caller needs no
    // check of its own after an empty answer.
    pool.deleteDrivePoolList(nullptr);
}

// The return code has three outcomes: 0 when a pool was found, 1 when the answer was empty and -1
// when the exchange failed. In the last two the list output is null.
TEST_F(DrivePoolOps, GetDrivePoolFindsOneOrNone) {
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    MMDrivePoolInfo* list = nullptr;
    answerPools(1);
    // This list is not handed back here, because the next call on the same object does it.
    ASSERT_EQ(pool.getDrivePool("pool0", 2, list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].poolId, 10);
    EXPECT_EQ(sim->last().as<MMGetDrivePoolListReq>().number, 2);

    answerPools(0);
    EXPECT_EQ(pool.getDrivePool("missing", 0, list), 1);  // hands the earlier list back first
    EXPECT_EQ(list, nullptr);

    sim->failSend(129);
    MMDrivePoolInfo sentinel;
    // The pointer is set to a marker first, so the null afterwards must come from the failing
    // call. This differs from the list form with a name and a number, which leaves the pointer
    // alone on failure.
    list = &sentinel;
    EXPECT_EQ(pool.getDrivePool("pool0", 0, list), -1);
    EXPECT_EQ(list, nullptr);
}

// The operation refuses at once: it returns -1, touches neither output and sends no request. The
// marker pointer and the count of 8 are there to prove that nothing was written.
TEST_F(DrivePoolOps, ListForERIsNotOffered) {
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    MMDrivePoolInfo sentinel;
    MMDrivePoolInfo* list = &sentinel;
    int count = 8;
    EXPECT_EQ(pool.getDrivePoolListForER(1, list, count), -1);
    EXPECT_EQ(list, &sentinel);
    EXPECT_EQ(count, 8);
    EXPECT_TRUE(sim->requests().empty());
}

// ---- the fat list ----

namespace {
// Builds one entry whose numbers all derive from the id, so mixed-up fields or entries show: id 2
// gives value4 4, value5 6 and category id 102. Of the text pointers only text1, text3, text5 and
// the two category texts are set, and none of them when withTexts is false; text2 stays unset in
// either case.
void fillFatEntry(MMDrivePoolFatInfo& e, kxsim::SimDecoder& d, int id, bool withTexts) {
    e.value1 = id;
    e.value4 = id * 2;
    e.value5 = id * 3;
    if (withTexts) {
        d.text(&e.text1, "t1-" + std::to_string(id));
        d.text(&e.text3, "t3");
        d.text(&e.text5, "t5");
        d.text(&e.costCategory.firstText, "cost");
        d.text(&e.costCategory.secondText, "category");
    }
    e.costCategory.categoryId = id + 100;
    e.costCategory.value2 = 77;
}
}  // namespace

// Covers the deep copy of a list whose entries hold pointers to texts. The first entry has texts
// and the second has none, because a text absent from the reply has to stay null instead of
// turning into an empty string.
TEST_F(DrivePoolOps, FatListCopiesEveryTextAndKeepsAbsentOnesNull) {
    sim->answer<MMGetDrivePoolList3Resp>(MM_GET_DRIVE_POOL_FAT_LIST_REQ,
                                         [](MMGetDrivePoolList3Resp& r, kxsim::SimDecoder& d) {
                                             auto* e = d.array(&r.pools.items, 2);
                                             r.pools.count = 2;
                                             fillFatEntry(e[0], d, 1, true);
                                             fillFatEntry(e[1], d, 2, false);
                                         });
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    MMDrivePoolFatInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(pool.getDrivePoolList(list, count), 0);
    ASSERT_EQ(count, 2);
    // The reply was released already: the texts are the object's own copies.
    EXPECT_STREQ(list[0].text1, "t1-1");
    // A gap between two present texts: text1 and text5 are copied while text2, never set by the
    // script, stays null.
    EXPECT_EQ(list[0].text2, nullptr);
    EXPECT_STREQ(list[0].text5, "t5");
    EXPECT_STREQ(list[0].costCategory.firstText, "cost");
    EXPECT_STREQ(list[0].costCategory.secondText, "category");
    EXPECT_EQ(list[0].costCategory.categoryId, 101);
    EXPECT_EQ(list[0].costCategory.value2, 77);
    // The second entry has id 2, so value4 is 2 * 2 = 4 and value5 is 2 * 3 = 6. Its numbers
    // arrive although it has no texts.
    EXPECT_EQ(list[1].value4, 4);
    EXPECT_EQ(list[1].value5, 6);
    EXPECT_EQ(list[1].text1, nullptr);
    EXPECT_EQ(list[1].costCategory.firstText, nullptr);
    const auto q = sim->last().as<MMGetDrivePoolList3Req>();
    EXPECT_EQ(sim->last().type, MM_GET_DRIVE_POOL_FAT_LIST_REQ);
    EXPECT_EQ(q.number, 0);
    EXPECT_EQ(field(q.poolName, 1024), "");

    // The fat-list form releases the held list before fetching; so do re-targeting and destruction.
    ASSERT_EQ(pool.getDrivePoolList(list, count), 0);
    ASSERT_EQ(pool.getDrivePoolFatList("named", 4), 0);  // the handed-out list stays valid
    EXPECT_STREQ(list[0].text1, "t1-1");
    EXPECT_EQ(field(sim->last().as<MMGetDrivePoolList3Req>().poolName, 1024), "named");
    EXPECT_EQ(sim->last().as<MMGetDrivePoolList3Req>().number, 4);
    // Releasing twice in a row checks that the first call also clears what the object holds;
    // otherwise the second would free the same list again.
    pool.deleteDrivePoolFatList();
    pool.deleteDrivePoolFatList();
    // Fetches once more so that the object holds a list when it is given another pool id. Without
    // this the release on re-targeting would have nothing to work on.
    ASSERT_EQ(pool.getDrivePoolFatList(nullptr, 0), 0);
    pool.setDrivePoolId(3);
}

TEST_F(DrivePoolOps, FatListFailures) {
    // The scripted entry has no text2, and an absent text takes no allocation, so the third
    // allocation is the one for text3. The copy then breaks off with the array and text1 already
    // made, which exercises the clean-up of a half-copied list.
    PoolFault textCopy = memoryFault(3);  // the array, the first entry's first text, then its third
    textCopy.what = "a text copy";
    // The header is checked before anything is copied.
    for (const PoolFault& f : {receiveFault(), serviceFault(3), memoryFault(), textCopy}) {
        SCOPED_TRACE(f.what);
        KxEventCapture::clear();
        sim->answer<MMGetDrivePoolList3Resp>(MM_GET_DRIVE_POOL_FAT_LIST_REQ,
                                             [](MMGetDrivePoolList3Resp& r, kxsim::SimDecoder& d) {
                                                 auto* e = d.array(&r.pools.items, 2);
                                                 r.pools.count = 2;
                                                 fillFatEntry(e[0], d, 1, true);
                                                 fillFatEntry(e[1], d, 2, true);
                                             });
        KXMMdrivePoolInfo pool(KXMMPlatform::Client);
        // A successful fetch comes first, so the object already holds a list when the fault
        // strikes. The failing call must then report null and 0 rather than that earlier list.
        EXPECT_EQ(pool.getDrivePoolFatList(nullptr, 0), 0);
        f.inject(*sim);
        MMDrivePoolFatInfo* list = nullptr;
        int count = 5;
        EXPECT_EQ(pool.getDrivePoolList(list, count), -1);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
        expectFault(pool, f);
    }
}

// One table runs the list operations against counts that do not fit a signed int. The expected
// outcome is an empty result without an error: no entries, the usual return code for "nothing
// there" and a last error of 0.
TEST_F(DrivePoolOps, CountsOf2To31OrMoreAreEmptyLists) {
    // Every list answer of the class carries two real entries behind a count that sizes no allocation.
    struct Case {
        const char* what;
        // Scripts the reply with the count under test; it has to match the request type in `type`,
        // or the call would not meet the oversized count.
        kxcall::Callable<void(uint32_t)> script;
        // Runs the operation and reports the entries the caller received.
        kxcall::Callable<int(KXMMdrivePoolInfo&, int&)> call;
        unsigned long type;
        // The code that the operation gives for an empty answer: 0 for the queries that return
        // lists or a summary, 1 for getDrivePool, where it means that no pool was found.
        int result;
    } cases[] = {
        {"short list",
         [this](uint32_t n) { answerCount(MM_GET_DRIVE_POOL_LIST_REQ, &MMGetDrivePoolList2Resp::pools, n); },
         [](KXMMdrivePoolInfo& p, int& n) {
             MMDrivePoolInfo* list = nullptr;
             const int result = p.getDrivePoolList(nullptr, 0, list, n);
             EXPECT_EQ(list, nullptr);
             return result;
         },
         MM_GET_DRIVE_POOL_LIST_REQ, 0},
        {"getDrivePool",
         [this](uint32_t n) { answerCount(MM_GET_DRIVE_POOL_LIST_REQ, &MMGetDrivePoolList2Resp::pools, n); },
         [](KXMMdrivePoolInfo& p, int& n) {
             MMDrivePoolInfo* list = nullptr;
             const int result = p.getDrivePool("pool", 0, list);
             // getDrivePool has no count output, so the number of entries is derived from the
             // pointer: null counts as 0, anything else as 1.
             n = list != nullptr ? 1 : 0;
             return result;
         },
         MM_GET_DRIVE_POOL_LIST_REQ, 1},
        {"fat list",
         [this](uint32_t n) { answerCount(MM_GET_DRIVE_POOL_FAT_LIST_REQ, &MMGetDrivePoolList3Resp::pools, n); },
         [](KXMMdrivePoolInfo& p, int& n) {
             MMDrivePoolFatInfo* list = nullptr;
             const int result = p.getDrivePoolList(list, n);
             EXPECT_EQ(list, nullptr);
             return result;
         },
         MM_GET_DRIVE_POOL_FAT_LIST_REQ, 0},
        {"drives of the pool",
         [this](uint32_t n) { answerCount(MM_GET_DRIVE_LIST_FROM_POOL_REQ, &MMGetDriveListFromPoolResp::drives, n); },
         [](KXMMdrivePoolInfo& p, int& n) {
             MMDriveInfo2* list = nullptr;
             const int result = p.getDriveListFromPool(list, n);
             EXPECT_EQ(list, nullptr);
             return result;
         },
         MM_GET_DRIVE_LIST_FROM_POOL_REQ, 0},
        {"drives under the host",
         [this](uint32_t n) { answerCount(MM_GET_DRIVE_LIST_UNDER_HOST_REQ, &MMGetDriveListUnderHostResp::drives, n); },
         [](KXMMdrivePoolInfo& p, int& n) {
             MMDriveInfo2* list = nullptr;
             const int result = p.getDriveListUnderHost(list, n);
             EXPECT_EQ(list, nullptr);
             return result;
         },
         MM_GET_DRIVE_LIST_UNDER_HOST_REQ, 0},
        {"host-to-pool list",
         [this](uint32_t n) {
             answerCount(MM_GET_HOST_TO_DRIVE_POOL_LIST_REQ, &MMGetHostToDrivePoolListResp::entries, n);
         },
         [](KXMMdrivePoolInfo& p, int& n) {
             MMHostToDrivePoolMsg* list = nullptr;
             const int result = p.getHostToDrivePoolListForMasterPool(3, list, n);
             EXPECT_EQ(list, nullptr);
             return result;
         },
         MM_GET_HOST_TO_DRIVE_POOL_LIST_REQ, 0},
        {"next drives", [this](uint32_t n) { answerCount(MM_GET_NEXT_DRIVES_REQ, &MMGetNextDrivesResp::driveIds, n); },
         [](KXMMdrivePoolInfo& p, int& n) {
             std::list<int> ids;
             int unused = 0;
             const int result = p.getNextDrives(2, ids, unused);
             // Here the result is a std::list that the call appends to, so its size stands for the
             // count. It starts empty, and any id taken from the reply would make it larger than
             // 0.
             n = static_cast<int>(ids.size());
             return result;
         },
         MM_GET_NEXT_DRIVES_REQ, 0},
        {"pool state summary",
         [this](uint32_t n) {
             answerCount(MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_REQ, &MM_GetDrivePoolStatusForClientResp::pools, n);
         },
         [](KXMMdrivePoolInfo& p, int& n) {
             // No pool listed: none is online.
             int status = -1;
             const int result = p.getDrivePoolStatusListByClientId(1, status, 0, nullptr);
             EXPECT_EQ(status, 2);
             // This operation reports a status instead of entries. The check on the status is made
             // above, and the 0 merely satisfies the common check on the count.
             n = 0;
             return result;
         },
         MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_REQ, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both values have the top bit set. Converted to a 32-bit int, 0x80000000 becomes
        // -2147483648 and 0xffffffff becomes -1, so a plain comparison with an upper limit on the
        // signed value would let them through.
        for (uint32_t hostile : {0x80000000u, 0xffffffffu}) {
            SCOPED_TRACE(hostile);
            c.script(hostile);
            // A new object for each count keeps lists held from an earlier round out of the
            // result. The id 21 is given for the operations that ask about the object's own pool.
            KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
            // Starts at a value other than 0, so the check below proves that the count was
            // written.
            int count = 5;
            EXPECT_EQ(c.call(pool, count), c.result);
            EXPECT_EQ(count, 0);
            EXPECT_EQ(sim->last().type, c.type);
            EXPECT_EQ(lastError(pool), 0);
        }
    }
}

TEST_F(DrivePoolOps, PoolForVolumeKeepsItsTextsWithinTheirFields) {
    // The same table names the fields to fill and the fields to check, so a text field added here
    // is covered on both sides. The script captures it by reference, which works because the table
    // lives until the end of the test.
    const std::vector<TextField<MMDrivePoolForVolumeInfo>> texts = {
        textField("text1", &MMDrivePoolForVolumeInfo::text1),
        textField("text2", &MMDrivePoolForVolumeInfo::text2),
        textField("text3", &MMDrivePoolForVolumeInfo::text3),
    };
    sim->answer<MMGetDrivePoolForVolumeResp>(MM_GET_DRIVE_POOL_FOR_VOLUME_REQ,
                                             [&texts](MMGetDrivePoolForVolumeResp& r, kxsim::SimDecoder&) {
                                                 fillWhole(r.info, texts, 'v');
                                                 r.info.value1 = 11;
                                             });
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    MMDrivePoolForVolumeInfo info;
    ASSERT_EQ(pool.getDrivePoolForVolume(1, 2, 3, 4, info), 0);
    EXPECT_EQ(sim->last().type, MM_GET_DRIVE_POOL_FOR_VOLUME_REQ);
    expectTerminated(info, texts, 'v');
    // A number beside the texts has to arrive unchanged, which shows that bounding the texts does
    // not disturb the rest of the record.
    EXPECT_EQ(info.value1, 11);
}

// On the central server these queries answer locally: lists are null with count 0, the pool type
// is 0, and getDrivePool gives its "none found" code 1. The return code is still success for the
// others, and the final check proves that no request left the object. Next drives, pool for
// volume, the state summary and the pool changes do make their exchange there, as later tests
// show.
TEST_F(DrivePoolOps, CentralServerListsNothingWithoutAsking) {
    onCentralServer();
    KXMMdrivePoolInfo pool(KXMMPlatform::CentralServer);
    MMDrivePoolInfo* list = nullptr;
    int count = 3;
    EXPECT_EQ(pool.getDrivePoolList(nullptr, 0, list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pool.getDrivePool("p", 0, list), 1);
    EXPECT_EQ(list, nullptr);
    MMDrivePoolFatInfo* fat = nullptr;
    EXPECT_EQ(pool.getDrivePoolList(fat, count), 0);
    EXPECT_EQ(fat, nullptr);
    EXPECT_EQ(count, 0);
    MMDriveInfo2* drives = nullptr;
    EXPECT_EQ(pool.getDriveListFromPool(drives, count), 0);
    EXPECT_EQ(drives, nullptr);
    EXPECT_EQ(pool.getDriveListUnderHost(drives, count), 0);
    EXPECT_EQ(count, 0);
    // Set to 9 so that the 0 afterwards is known to be written by the call and not left from the
    // start.
    int type = 9;
    EXPECT_EQ(pool.getDrivePoolType(type), 0);
    EXPECT_EQ(type, 0);
    MMHostToDrivePoolMsg* hosts = nullptr;
    EXPECT_EQ(pool.getHostToDrivePoolListForMasterPool(4, hosts, count), 0);
    EXPECT_EQ(hosts, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sim->requests().empty());
}

// ---- pool changes ----

TEST_F(DrivePoolOps, CreateSendsCopiesAndTakesTheStoredName) {
    // The texts travel as pointers in the request, so they are copied into strings while the
    // request is being handled. The checks after the call read these copies and never follow the
    // pointers.
    sim->inspect<MMCreateDrivePool3Req>(
        MM_CREATE_DRIVE_POOL_REQ, [](const MMCreateDrivePool3Req& q, kxsim::SimRequest& r) {
            // The marker keeps a null pointer apart from an empty text; both would otherwise read
            // as "".
            auto text = [](const char* t) { return t ? std::string(t) : std::string("<null>"); };
            r.texts["name"] = text(q.poolName);
            r.texts["text1"] = text(q.text1);
            r.texts["text2"] = text(q.text2);
            r.texts["text3"] = text(q.text3);
            r.texts["text4"] = text(q.text4);
        });
    sim->answer<MMCreateDrivePool3Resp>(MM_CREATE_DRIVE_POOL_REQ, [](MMCreateDrivePool3Resp& r, kxsim::SimDecoder&) {
        r.poolId = 57;
        std::strcpy(r.poolName, "NEWPOOL");
    });
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    // The name goes both ways: it is sent to the service and then overwritten with the name from
    // the reply, so it has to be a writable buffer and not a literal.
    char name[64] = "newpool";
    int poolId = -5;
    // The numbers 1 to 5 are all different, so two swapped arguments would show in num1 to num5.
    // The texts map the same way: "lib" becomes text1, "two" text2, null text3 and "four" text4.
    ASSERT_EQ(pool.createDrivePool(name, 1, 2, "lib", 3, poolId, 4, "two", nullptr, "four", 5), 0);
    EXPECT_EQ(poolId, 57);
    EXPECT_STREQ(name, "NEWPOOL");
    const auto& r = sim->last();
    EXPECT_EQ(r.texts.at("name"), "newpool");
    EXPECT_EQ(r.texts.at("text1"), "lib");
    EXPECT_EQ(r.texts.at("text2"), "two");
    EXPECT_EQ(r.texts.at("text3"), "<null>");
    EXPECT_EQ(r.texts.at("text4"), "four");
    const auto q = r.as<MMCreateDrivePool3Req>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.num1, 1);
    EXPECT_EQ(q.num2, 2);
    EXPECT_EQ(q.num3, 3);
    EXPECT_EQ(q.num4, 4);
    EXPECT_EQ(q.num5, 5);
}

// The name and the first text are required, while the other three may be null. A refusal returns
// -1, keeps the pool id as it was and sends nothing.
TEST_F(DrivePoolOps, CreateRefusesMissingTextsWithoutSending) {
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    char name[64] = "p";
    int poolId = 8;
    EXPECT_EQ(pool.createDrivePool(nullptr, 0, 0, "lib", 0, poolId, 0, nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(pool.createDrivePool(name, 0, 0, nullptr, 0, poolId, 0, nullptr, nullptr, nullptr, 0), -1);
    // Both refusals are reported with the out-of-memory event, although the cause is a null
    // argument and no allocation has failed.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 2);
    // A copy that cannot be made (the fifth copy: the fourth text's).
    kxsim::failArrayAllocation(5);
    // The name and four texts make five copies, so the failure hits the last one, when four copies
    // already exist. The request must not be sent with a part of its texts.
    EXPECT_EQ(pool.createDrivePool(name, 0, 0, "lib", 0, poolId, 0, "t2", "t3", "t4", 0), -1);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 3);
    EXPECT_EQ(lastError(pool), MM_ERR_NO_MEMORY);
    EXPECT_EQ(poolId, 8);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(DrivePoolOps, CreateFailuresLeaveTheOutputsAsTheyShould) {
    // A failed exchange, even one whose answer has another type, leaves both outputs alone; a service
    // error gives pool id 0.
    const PoolFault wrongType{"wrong type", [](kxsim::SimService& s) { s.replyWithType(0x20000999); },
                              MM_ERR_WRONG_REPLY, 0};
    // Pairs a fault with the pool id the caller must see afterwards. The caller starts with 8, so
    // 8 means untouched and 0 means written by the call.
    const struct {
        PoolFault fault;
        int poolIdAfter;
    } cases[] = {{receiveFault(), 8}, {wrongType, 8}, {serviceFault(70), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault.what);
        // The scripted reply is a complete success with id 57 and another name. If a failing call
        // took anything from it, the checks on the pool id and the name would show it.
        sim->answer<MMCreateDrivePool3Resp>(MM_CREATE_DRIVE_POOL_REQ,
                                            [](MMCreateDrivePool3Resp& r, kxsim::SimDecoder&) {
                                                r.poolId = 57;
                                                std::strcpy(r.poolName, "NEWPOOL");
                                            });
        KXMMdrivePoolInfo pool(KXMMPlatform::Client);
        char name[64] = "mine";
        int poolId = 8;
        c.fault.inject(*sim);
        EXPECT_EQ(pool.createDrivePool(name, 0, 0, "lib", 0, poolId, 0, nullptr, nullptr, nullptr, 0), -1);
        EXPECT_EQ(poolId, c.poolIdAfter);
        EXPECT_STREQ(name, "mine");
        expectFault(pool, c.fault);
    }
}

// The reply's name fills its whole field without a terminator. The call has to write at most 64
// bytes to the caller's buffer: 63 characters and the terminator.
TEST_F(DrivePoolOps, CreateBoundsTheNameItWritesBack) {
    sim->answer<MMCreateDrivePool3Resp>(MM_CREATE_DRIVE_POOL_REQ, [](MMCreateDrivePool3Resp& r, kxsim::SimDecoder&) {
        std::memset(r.poolName, 'N', sizeof(r.poolName));  // unterminated
    });
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    // The buffer is deliberately larger than 64 bytes. An overlong write would then replace the
    // '#' at index 70, where the test can see it, instead of running past the array.
    char name[80] = "p";
    name[70] = '#';
    int poolId = 0;
    ASSERT_EQ(pool.createDrivePool(name, 0, 0, "lib", 0, poolId, 0, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(std::string(name), std::string(63, 'N'));
    EXPECT_EQ(name[70], '#');
}

// Table test for the changes that send a pool id and one value in the same request layout. A row
// gives the call together with the request type, the pool id and the value expected in the
// request.
TEST_F(DrivePoolOps, ChangesSendThePoolAndTheirValues) {
    struct Case {
        kxclaims::Called<int(KXMMdrivePoolInfo&)> operation;
        const char* what;
        unsigned long type;
        // The delete row expects 90, the id passed to the call; the other rows expect 21, the id
        // the object was built with. This keeps the two sources of the pool id apart.
        int poolId;
        // A bool argument travels as 1 or 0. Deleting takes no value, so its row expects 0 in that
        // field.
        int value;
    } cases[] = {
        {{kxclaims::op<&KXMMdrivePoolInfo::deleteDrivePool>, [](KXMMdrivePoolInfo& p, auto op) { return op(p, 90); }},
         "delete",
         MM_DELETE_DRIVE_POOL_REQ,
         90,
         0},
        {{kxclaims::op<&KXMMdrivePoolInfo::markDrivePoolState>,
          [](KXMMdrivePoolInfo& p, auto op) { return op(p, true); }},
         "state on",
         MM_MARK_DRIVE_POOL_STATE_REQ,
         21,
         1},
        {{kxclaims::op<&KXMMdrivePoolInfo::markDrivePoolState>,
          [](KXMMdrivePoolInfo& p, auto op) { return op(p, false); }},
         "state off",
         MM_MARK_DRIVE_POOL_STATE_REQ,
         21,
         0},
        {{kxclaims::op<&KXMMdrivePoolInfo::setMaxDrivesToSwitch>,
          [](KXMMdrivePoolInfo& p, auto op) { return op(p, 6); }},
         "max drives",
         MM_SET_MAX_DRIVES_TO_SWITCH_REQ,
         21,
         6},
        {{kxclaims::op<&KXMMdrivePoolInfo::setDrivePoolType>, [](KXMMdrivePoolInfo& p, auto op) { return op(p, 2); }},
         "type",
         MM_SET_DRIVE_POOL_TYPE_REQ,
         21,
         2},
        {{kxclaims::op<&KXMMdrivePoolInfo::setCopyMgr>, [](KXMMdrivePoolInfo& p, auto op) { return op(p, 14); }},
         "copy manager",
         MM_SET_COPY_MGR_IN_DRIVE_POOL_REQ,
         21,
         14},
    };
    onCentralServer();  // these make their exchange on the central server too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KXMMdrivePoolInfo pool(21, KXMMPlatform::CentralServer);
        kxclaims::CallUnderWords asWorded(c.operation, pool, sim.get());
        EXPECT_EQ(asWorded([&] { return c.operation(pool); }), 0);
        const auto& r = sim->last();
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.header().magic, MMS2MAGIC);
        // Reading every request through the one value layout is possible because these operations
        // share it; a change that needs further fields would not fit this table.
        EXPECT_EQ(r.as<MMDrivePoolValueReq>().poolId, c.poolId);
        EXPECT_EQ(r.as<MMDrivePoolValueReq>().value, c.value);
    }
}

TEST_F(DrivePoolOps, NameAndHostTextsAreBounded) {
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    EXPECT_EQ(pool.setDrivepoolName(std::string(90, 'a').c_str(), 3), 0);
    auto nameReq = sim->last().as<MMSetDrivePoolNameReq>();
    EXPECT_EQ(sim->last().type, MM_SET_DRIVE_POOL_NAME_REQ);
    EXPECT_EQ(nameReq.poolId, 21);
    // 90 characters are cut to 63, which leaves room for the terminator in the field of 64.
    EXPECT_EQ(field(nameReq.poolName, 64), std::string(63, 'a'));
    EXPECT_EQ(nameReq.number, 3);
    // A null name is accepted and sent as an empty one; the call does not refuse it as creating a
    // pool does.
    EXPECT_EQ(pool.setDrivepoolName(nullptr, 0), 0);
    EXPECT_EQ(field(sim->last().as<MMSetDrivePoolNameReq>().poolName, 64), "");

    // The host parameters are not const, hence the string's own buffer and a char array in place
    // of literals. 2000 characters are cut to 1023 and the terminator.
    std::string longHost(2000, 'h');
    char second[] = "second-host";
    EXPECT_EQ(pool.updateHost(longHost.data(), second), 0);
    auto hostReq = sim->last().as<MMUpdateDrivePoolHostReq>();
    EXPECT_EQ(sim->last().type, MM_UPDATE_DRIVE_POOL_HOST_REQ);
    EXPECT_EQ(hostReq.poolId, 21);
    EXPECT_EQ(field(hostReq.firstHost, 1024), std::string(1023, 'h'));
    EXPECT_EQ(field(hostReq.secondHost, 1024), "second-host");
    EXPECT_EQ(pool.updateHost(nullptr, nullptr), 0);
    EXPECT_EQ(field(sim->last().as<MMUpdateDrivePoolHostReq>().firstHost, 1024), "");
}

// Runs three outcomes on one object: a service error keeps the service's own number and text, a
// failed send is reported as MM_ERR_SEND, and the following success sets the last error back to 0.
// A caller may therefore read it after a success without meeting an old error.
TEST_F(DrivePoolOps, ChangesReportFailures) {
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    sim->replyServiceError(19, "in use");
    EXPECT_EQ(pool.deleteDrivePool(21), -1);
    std::string text;
    EXPECT_EQ(lastError(pool, &text), 19);
    EXPECT_EQ(text, "in use");
    sim->failSend(129);
    EXPECT_EQ(pool.setCopyMgr(1), -1);
    EXPECT_EQ(lastError(pool), MM_ERR_SEND);
    EXPECT_EQ(pool.setCopyMgr(1), 0);
    EXPECT_EQ(lastError(pool), 0);
}

// ---- queries ----

namespace {
// Gives the four values different numbers, so a copy that mixes up fields is noticed. Only the id
// and the first text depend on the argument: id 51 gives "drive51".
void fillDrive2(MMDriveInfo2& e, int id) {
    e.driveId = id;
    std::snprintf(e.text1, sizeof(e.text1), "drive%d", id);
    e.value1 = 1;
    e.value2 = 2;
    e.value3 = 3;
    e.value4 = 4;
    std::strcpy(e.text2, "second");
}
}  // namespace

TEST_F(DrivePoolOps, DriveListsOfThePoolAndUnderItsHost) {
    // One script serves both request types, so the two queries receive identical entries. Any
    // difference between their results comes from the client's copying and not from the data.
    auto answer = [this](unsigned long type) {
        sim->answer<MMGetDriveListFromPoolResp>(type, [](MMGetDriveListFromPoolResp& r, kxsim::SimDecoder& d) {
            auto* e = d.array(&r.drives.items, 2);
            r.drives.count = 2;
            fillDrive2(e[0], 50);
            fillDrive2(e[1], 51);
        });
    };
    answer(MM_GET_DRIVE_LIST_FROM_POOL_REQ);
    answer(MM_GET_DRIVE_LIST_UNDER_HOST_REQ);
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    MMDriveInfo2* list = nullptr;
    int count = 0;
    ASSERT_EQ(pool.getDriveListFromPool(list, count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[1].driveId, 51);
    EXPECT_STREQ(list[1].text1, "drive51");
    EXPECT_EQ(list[1].value4, 4);
    EXPECT_STREQ(list[1].text2, "second");
    EXPECT_EQ(sim->last().as<MMGetDriveListFromPoolReq>().poolId, 21);
    // These drive lists belong to the caller and are released with delete[], unlike the pool
    // lists, which go back through the object.
    delete[] list;

    ASSERT_EQ(pool.getDriveListUnderHost(list, count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(sim->last().type, MM_GET_DRIVE_LIST_UNDER_HOST_REQ);
    EXPECT_EQ(list[0].driveId, 50);
    EXPECT_STREQ(list[0].text1, "drive50");
    EXPECT_EQ(list[0].value3, 3);
    // The reply does carry 4 and "second" here, but the query under the host does not take these
    // two fields over. They must read as 0 and empty, not as leftover memory.
    EXPECT_EQ(list[0].value4, 0);
    EXPECT_STREQ(list[0].text2, "");
    delete[] list;
}

// For the same three kinds of fault as the short list, this query sets the list to null as well as
// the count to 0. The caller can therefore pass the pointer to delete[] after a failure without
// freeing something of its own.
TEST_F(DrivePoolOps, DriveListFailures) {
    for (const PoolFault& f : {receiveFault(), serviceFault(30), memoryFault()}) {
        SCOPED_TRACE(f.what);
        KxEventCapture::clear();
        sim->answer<MMGetDriveListFromPoolResp>(MM_GET_DRIVE_LIST_FROM_POOL_REQ,
                                                [](MMGetDriveListFromPoolResp& r, kxsim::SimDecoder& d) {
                                                    fillDrive2(d.array(&r.drives.items, 1)[0], 50);
                                                    r.drives.count = 1;
                                                });
        KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
        f.inject(*sim);
        MMDriveInfo2 sentinel;
        MMDriveInfo2* list = &sentinel;
        int count = 4;
        EXPECT_EQ(pool.getDriveListFromPool(list, count), -1);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
        expectFault(pool, f);
    }
}

// The value is taken from the reply before its error is looked at. A service error returns -1 and
// still delivers the type 3; a failed receive brings no reply, so the output keeps its value.
TEST_F(DrivePoolOps, PoolTypeIsTakenBeforeTheHeaderCheck) {
    sim->answer<MMGetDrivePoolTypeResp>(MM_GET_DRIVE_POOL_TYPE_REQ,
                                        [](MMGetDrivePoolTypeResp& r, kxsim::SimDecoder&) { r.number = 3; });
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    int type = 0;
    EXPECT_EQ(pool.getDrivePoolType(type), 0);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(sim->last().as<MMGetDrivePoolTypeReq>().poolId, 21);
    // Reset before each failing call, so that a 3 afterwards can only come from that call's reply
    // and not from the one before.
    type = 0;
    sim->replyServiceError(2, "x");
    EXPECT_EQ(pool.getDrivePoolType(type), -1);
    EXPECT_EQ(type, 3);
    type = 0;
    sim->failReceive(129);
    EXPECT_EQ(pool.getDrivePoolType(type), -1);
    EXPECT_EQ(type, 0);
}

// The object keeps this list and releases it on the next fetch, so the test never frees it. A
// pointer from an earlier call must not be used after another fetch on the same object.
TEST_F(DrivePoolOps, HostToPoolListBelongsToTheObject) {
    sim->answer<MMGetHostToDrivePoolListResp>(MM_GET_HOST_TO_DRIVE_POOL_LIST_REQ,
                                              [](MMGetHostToDrivePoolListResp& r, kxsim::SimDecoder& d) {
                                                  auto* e = d.array(&r.entries.items, 2);
                                                  r.entries.count = 2;
                                                  e[0] = {5, 50};
                                                  e[1] = {6, 60};
                                              });
    KXMMdrivePoolInfo pool(21, KXMMPlatform::Client);
    MMHostToDrivePoolMsg* first = nullptr;
    int count = 0;
    ASSERT_EQ(pool.getHostToDrivePoolListForMasterPool(12, first, count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(first[1].value1, 6);
    EXPECT_EQ(first[1].value2, 60);
    EXPECT_EQ(sim->last().as<MMGetHostToDrivePoolListReq>().masterPoolId, 12);
    // The second call releases the first list (the sanitizer build sees a leak or double free otherwise).
    MMHostToDrivePoolMsg* second = nullptr;
    ASSERT_EQ(pool.getHostToDrivePoolListForMasterPool(13, second, count), 0);
    EXPECT_EQ(second[0].value2, 50);
    // Fetches that nobody reads do not pile up.
    EXPECT_EQ(pool.getHostToDrivePoolListForMasterDrivePool(14), 0);
    EXPECT_EQ(pool.getHostToDrivePoolListForMasterDrivePool(15), 0);

    sim->replyServiceError(4, "no master");
    // `second` still points to the list of an earlier fetch, which is gone by now. The failing
    // call has to replace it with null, or the caller would keep a dangling pointer.
    EXPECT_EQ(pool.getHostToDrivePoolListForMasterPool(16, second, count), -1);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lastError(pool), 4);
    sim->failReceive(129);
    EXPECT_EQ(pool.getHostToDrivePoolListForMasterDrivePool(17), -1);
    kxsim::failArrayAllocation();
    EXPECT_EQ(pool.getHostToDrivePoolListForMasterDrivePool(17), -1);
    // Exactly one event: the service error and the failed receive before it do not count as out of
    // memory, only the failed array allocation does.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
}

TEST_F(DrivePoolOps, NextDrivesAreAppended) {
    int base = 1;
    // The counter is captured by reference and moves on by 10 per reply, so the ids tell which
    // reply they came from: 1 and 2 from the first, 11 and 12 from the second.
    sim->answer<MMGetNextDrivesResp>(MM_GET_NEXT_DRIVES_REQ, [&base](MMGetNextDrivesResp& r, kxsim::SimDecoder& d) {
        auto* ids = d.array(&r.driveIds.items, 2);
        r.driveIds.count = 2;
        ids[0] = base;
        ids[1] = base + 1;
        base += 10;
    });
    onCentralServer();  // the query is made on the central server too
    KXMMdrivePoolInfo pool(21, KXMMPlatform::CentralServer);
    // An entry already in the list has to survive in front, which proves that ids are added at the
    // end and the list is not cleared.
    std::list<int> drives{99};
    int unused = 0;
    EXPECT_EQ(pool.getNextDrives(2, drives, unused), 0);
    EXPECT_EQ(sim->last().as<MMGetNextDrivesReq>().number, 2);
    sim->replyServiceError(6, "partial");
    EXPECT_EQ(pool.getNextDrives(2, drives, unused), -1);  // the ids were taken before the check
    sim->failReceive(129);
    EXPECT_EQ(pool.getNextDrives(2, drives, unused), -1);
    // 99 was there before, 1 and 2 came with the success, and 11 and 12 came with the service
    // error despite its -1. The failed receive added nothing.
    EXPECT_EQ(drives, (std::list<int>{99, 1, 2, 11, 12}));
}

TEST_F(DrivePoolOps, PoolForVolumeCopiesTheReplyAfterTheCheck) {
    sim->answer<MMGetDrivePoolForVolumeResp>(MM_GET_DRIVE_POOL_FOR_VOLUME_REQ,
                                             [](MMGetDrivePoolForVolumeResp& r, kxsim::SimDecoder&) {
                                                 std::strcpy(r.info.text1, "volume-pool");
                                                 r.info.value4 = 44;
                                                 std::strcpy(r.info.text3, "tail");
                                             });
    onCentralServer();
    KXMMdrivePoolInfo pool(21, KXMMPlatform::CentralServer);
    MMDrivePoolForVolumeInfo info;
    // The last value, 1 << 40, is 1099511627776 and needs more than 32 bits. If the argument or
    // the request field were narrowed on the way, the comparison below would fail.
    EXPECT_EQ(pool.getDrivePoolForVolume(1, 2, 3, 1LL << 40, info), 0);
    EXPECT_STREQ(info.text1, "volume-pool");
    EXPECT_EQ(info.value4, 44);
    EXPECT_STREQ(info.text3, "tail");
    const auto q = sim->last().as<MMGetDrivePoolForVolumeReq>();
    EXPECT_EQ(q.value1, 1);
    EXPECT_EQ(q.value3, 3);
    EXPECT_EQ(q.value4, 1LL << 40);

    MMDrivePoolForVolumeInfo withError;
    sim->replyServiceError(13, "no pool for the volume");
    EXPECT_EQ(pool.getDrivePoolForVolume(1, 2, 3, 4, withError), -1);
    // A service error still fills the record from the reply, although the call returns -1. Only a
    // failed exchange leaves the caller's record alone, as the last part checks with "mine".
    EXPECT_STREQ(withError.text1, "volume-pool");
    EXPECT_EQ(lastError(pool), 13);

    MMDrivePoolForVolumeInfo untouched;
    std::strcpy(untouched.text1, "mine");
    sim->failReceive(129);
    EXPECT_EQ(pool.getDrivePoolForVolume(1, 2, 3, 4, untouched), -1);
    EXPECT_STREQ(untouched.text1, "mine");
}

// Checks how the states of the pools turn into one status: 0 when all are online, 1 when some are,
// 2 when none is. An empty list counts as none online, not as all. The outcome is also written to
// the log, and the error text is emptied.
TEST_F(DrivePoolOps, PoolStateSummary) {
    struct Case {
        std::vector<int> states;
        int status;
        // Compared character by character with the last log line, so the spelling here has to
        // match the logged text exactly.
        const char* line;
    } cases[] = {
        {{}, 2, "No Drive Pools are Online."},
        {{0, 0, 0}, 2, "No Drive Pools are Online."},
        {{0, 1, 2}, 1, "Atleast one Drive Pool is Online."},
        {{1, 1, 1}, 0, "All Pools are Online."},
    };
    onCentralServer();  // the summary is asked for on the central server too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Emptied per case, so the last line read below belongs to this case and a call that logs
        // nothing is caught by the check for an empty log.
        KxLogCapture::clear();
        std::vector<int> states = c.states;
        sim->answer<MM_GetDrivePoolStatusForClientResp>(
            MM_GET_DRIVE_POOL_STATUS_FOR_CLIENT_REQ,
            [states](MM_GetDrivePoolStatusForClientResp& r, kxsim::SimDecoder& d) {
                if (states.empty()) {
                    return;
                }
                auto* e = d.array(&r.pools.items, states.size());
                r.pools.count = static_cast<uint32_t>(states.size());
                for (size_t i = 0; i < states.size(); ++i) {
                    e[i].state = states[i];
                }
            });
        KXMMdrivePoolInfo pool(KXMMPlatform::CentralServer);
        int status = -7;
        // Holds old text on purpose: a successful call has to clear it, or a caller who tests the
        // text for an error would see a false one.
        std::string text = "stale";
        EXPECT_EQ(pool.getDrivePoolStatusListByClientId(31, status, 2, &text), 0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(text, "");
        const auto q = sim->last().as<MM_GetDrivePoolStatusForClientReq>();
        EXPECT_EQ(q.clientId, 31);
        EXPECT_EQ(q.number, 2);
        ASSERT_FALSE(KxLogCapture::lines().empty());
        EXPECT_EQ(KxLogCapture::lines().back().text, c.line);
        EXPECT_EQ(KxLogCapture::lines().back().function, "KXMMdrivePoolInfo::getDrivePoolStatusListByClientId");
        // Without an error text the same question gets the same answer.
        status = -7;
        EXPECT_EQ(kxclaims::op<&KXMMdrivePoolInfo::getDrivePoolStatusListByClientId>(pool, 31, status, 2, nullptr), 0);
        EXPECT_EQ(status, c.status);
    }
}

// On any failure here the status stays at the caller's -7, so it is only meaningful after a return
// of 0. The text carries the reason: a fixed message for a failed receive, the service's own words
// for a service error.
TEST_F(DrivePoolOps, PoolStateSummaryFailures) {
    KXMMdrivePoolInfo pool(KXMMPlatform::Client);
    int status = -7;
    std::string text;
    sim->failReceive(129);
    EXPECT_EQ(kxclaims::op<&KXMMdrivePoolInfo::getDrivePoolStatusListByClientId>(pool, 31, status, 0, &text), -1);
    EXPECT_EQ(text, MM_ERR_RECEIVE_TEXT);
    EXPECT_EQ(status, -7);

    // A service error reaches the caller through the text and the last error.
    sim->replyServiceError(27, "client unknown");
    EXPECT_EQ(kxclaims::op<&KXMMdrivePoolInfo::getDrivePoolStatusListByClientId>(pool, 31, status, 0, &text), -1);
    EXPECT_EQ(text, "client unknown");
    EXPECT_EQ(status, -7);
    EXPECT_EQ(lastError(pool), 27);
    // A service error without a text must give an empty string. `text` still holds "client
    // unknown" from the call before, so a null text that was simply skipped would leave the wrong
    // reason behind.
    sim->replyServiceError(27, nullptr);
    EXPECT_EQ(pool.getDrivePoolStatusListByClientId(31, status, 0, &text), -1);
    EXPECT_EQ(text, "");
}
