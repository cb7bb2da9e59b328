// The media object's record: loading it, the lazy accessors, the side list and the object's lifetime.

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "media/KXMMmedInfo.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Fills a text field of the service's record completely, without a terminator.
template <size_t N>
void fillUnterminated(char (&field)[N], char c) {
    // N is deduced from the array reference, so the fill covers the whole field and leaves no byte
    // for a terminator. A plain char pointer would not bind here, which keeps the length tied to
    // the real field size.
    std::memset(field, c, N);
}

// Fixture for the tests of the loaded record. A test registers the answer once with answerRecord
// and then creates its own object, because the constructor used, the platform and the media id
// differ from test to test. The registered answer keeps serving later loads, which is what lets
// the tests on failures expect a second load to succeed without registering it again.
class MedInfoRecord : public KxTest {
protected:
    // The service's record of medium 42: every field distinct, two sides.
    void answerRecord(int numSides = 2, uint32_t listed = 2) {
        // The handler runs when a request arrives, after answerRecord has returned, so it captures
        // both parameters by value. numSides goes into its own field and listed sizes the array,
        // so a test can make the two disagree.
        sim->answer<MMGetMediaInfoResp>(MM_GET_MEDIA_INFO_REQ, [=](MMGetMediaInfoResp& r, kxsim::SimDecoder& d) {
            r.numSides = numSides;
            // With listed at 0 no array is requested from the decoder, and the handler leaves the
            // list's items and count as it found them.
            if (listed > 0) {
                MMMediaSideInfo* s = d.array(&r.sides.items, listed);
                r.sides.count = listed;
                for (uint32_t i = 0; i < listed; ++i) {
                    // The base makes every number of a side traceable to its index. For i = 1 it
                    // is 200, so ids are 200 to 203, values 210 to 218 and the tail 250 and 251. A
                    // copy that mixed up sides or shifted a field would therefore show a wrong
                    // number.
                    int base = static_cast<int>(i + 1) * 100;
                    for (int k = 0; k < 4; ++k) s[i].ids[k] = base + k;
                    for (int k = 0; k < 9; ++k) s[i].values[k] = base + 10 + k;
                    std::snprintf(s[i].name, sizeof(s[i].name), "side%u", i);
                    std::snprintf(s[i].text, sizeof(s[i].text), "text%u", i);
                    s[i].tail[0] = base + 50;
                    s[i].tail[1] = base + 51;
                }
            }
            r.mediaType = 3;
            std::strcpy(r.barcode, "BC0042");
            std::strcpy(r.mediaLocation, "shelf 7");
            std::strcpy(r.cartridgeId, "CART01");
            r.lastExportTime = 1111;
            std::strcpy(r.timeMountedLast, "2024-01-02 03:04:05");
            // The value needs more than 32 bits, so a block size narrowed to an int on its way to
            // the accessor would not compare equal.
            r.blockSize = 1LL << 40;
            r.groupId = 5;
            r.numVolumes = 6;
            r.mediaGroupId = 7;
            r.exported = 9;
            std::strcpy(r.uniqueId, "UID-42");
            r.creationTime = 2222;
            r.mediaFlags = 0x30;
            r.attribute = -2;   // bit 31 set: sign-extended
            r.mediaLocationInt = 8;
            r.slotId = 12;
            r.driveId = 13;
            r.containerId = -5;
            std::strcpy(r.containerName, "box");
        });
    }
};

// The first accessor triggers the exchange and the others read the record it left behind. The
// single request counted at the end is the proof, so that check has to stay after the last
// accessor call.
TEST_F(MedInfoRecord, OneLoadServesEveryAccessor) {
    answerRecord();
    KXMMmedInfo med(42, KXMMPlatform::Client);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMmedInfo::getBarCode>, med, sim.get());  // the call that loads
    EXPECT_STREQ(asWorded([&] { return kxclaims::op<&KXMMmedInfo::getBarCode>(med); }), "BC0042");
    EXPECT_EQ(med.getNumSides(), 2);
    EXPECT_EQ(med.getMediaType(), 3);
    EXPECT_STREQ(med.getMediaLocation(), "shelf 7");
    EXPECT_STREQ(med.getCartridgeID(), "CART01");
    EXPECT_EQ(med.getLastExportTime(), 1111);
    EXPECT_STREQ(med.getCartridgeTimeMountedLast(), "2024-01-02 03:04:05");
    EXPECT_EQ(med.getBlockSize(), 1LL << 40);
    EXPECT_EQ(med.getGroupID(), 5);
    EXPECT_EQ(med.getNumVolumes(), 6);
    EXPECT_EQ(med.getMediaGroupID(), 7);
    EXPECT_TRUE(med.isCartExported());
    EXPECT_STREQ(med.getUniqueId(), "UID-42");
    EXPECT_EQ(med.getCreationTime(), 2222);
    EXPECT_EQ(med.getMediaFlags(), 0x30);
    EXPECT_EQ(med.getAttribute(), -2LL);
    EXPECT_EQ(med.getMediaLocationInt(), 8);
    EXPECT_EQ(med.getSlotId(), 12);
    EXPECT_EQ(med.getDriveId(), 13);
    EXPECT_EQ(med.getMediaContainerId(), -5LL);
    EXPECT_STREQ(med.getMediaContainerName(), "box");
    EXPECT_EQ(med.getNumMedia(), -1);   // no field of the record carries it

    // The second side is examined in full because an error in the stride or the start of the copy
    // would show there, while the first entry could still look right. firstId has no field of its
    // own in the service's entry: it repeats ids[0], giving 200 here and 100 for the first side.
    const KXMediaSideInfo* sides = med.getSideInfo();
    ASSERT_NE(sides, nullptr);
    EXPECT_EQ(sides[1].ids[0], 200);
    EXPECT_EQ(sides[1].ids[3], 203);
    EXPECT_STREQ(sides[1].name, "side1");
    EXPECT_EQ(sides[1].values[0], 210);
    EXPECT_EQ(sides[1].values[8], 218);
    EXPECT_EQ(sides[1].firstId, 200);
    EXPECT_STREQ(sides[1].text, "text1");
    EXPECT_EQ(sides[1].tail[0], 250);
    EXPECT_EQ(sides[1].tail[1], 251);
    EXPECT_EQ(sides[0].firstId, 100);

    ASSERT_EQ(sim->requests().size(), 1u);
    const kxsim::SimRequest& q = sim->last();
    EXPECT_EQ(q.type, MM_GET_MEDIA_INFO_REQ);
    EXPECT_EQ(q.as<MMGetMediaInfoReq>().mediaId, 42);
    EXPECT_EQ(q.header().magic, MMS2MAGIC);
}

// The media id comes first: (5, 2) is medium 5 on a media agent.
TEST_F(MedInfoRecord, TwoIntConstructorTakesMediaIdFirst) {
    answerRecord();
    onMediaAgent();
    KXMMmedInfo med(5, KXMMPlatform::MediaAgent);
    EXPECT_EQ(med.getPlatformType(), KXMMPlatform::MediaAgent);
    ASSERT_EQ(med.getMediaInfo(), 0);
    EXPECT_EQ(sim->last().as<MMGetMediaInfoReq>().mediaId, 5);
}

// Without a media id the load is refused locally, and the accessors differ in how they report it:
// -1, 0, a null pointer, false, or the text "Unknown" for the unique id. Callers cannot test for
// one common value. The last error stays 0, so it does not reveal this case either.
TEST_F(MedInfoRecord, WithoutMediaIdEveryAccessorFailsAndNothingIsSent) {
    KXMMmedInfo med(KXMMPlatform::Client);
    EXPECT_EQ(med.getMediaInfo(), -1);
    EXPECT_EQ(med.getAttribute(), 0);
    EXPECT_EQ(med.getNumSides(), -1);
    EXPECT_EQ(med.getNumVolumes(), -1);
    EXPECT_EQ(med.getNumMedia(), -1);
    EXPECT_EQ(med.getGroupID(), -1);
    EXPECT_EQ(med.getCartridgeTimeMountedLast(), nullptr);
    EXPECT_EQ(med.getBlockSize(), -1);
    EXPECT_EQ(med.getMediaGroupID(), -1);
    EXPECT_EQ(med.getBarCode(), nullptr);
    EXPECT_EQ(med.getMediaContainerId(), 0);
    EXPECT_EQ(med.getMediaContainerName(), nullptr);
    EXPECT_EQ(med.getCartridgeID(), nullptr);
    EXPECT_EQ(med.getLastExportTime(), 0);
    EXPECT_EQ(med.getMediaLocationInt(), 0);
    EXPECT_EQ(med.getSlotId(), 0);
    EXPECT_EQ(med.getDriveId(), 0);
    EXPECT_EQ(med.getMediaLocation(), nullptr);
    EXPECT_STREQ(med.getUniqueId(), "Unknown");
    EXPECT_EQ(med.getCreationTime(), -1);
    EXPECT_EQ(med.getMediaFlags(), -1);
    EXPECT_EQ(med.getSideInfo(), nullptr);
    EXPECT_EQ(med.getMediaType(), 0);
    EXPECT_FALSE(med.isCartExported());
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(lastError(med), 0);
}

// A rejected header keeps the object not loaded: the next accessor call asks again.
TEST_F(MedInfoRecord, FailedLoadIsRetriedOnTheNextCall) {
    answerRecord();
    KXMMmedInfo med(42, KXMMPlatform::Client);
    // The error applies to the next exchange only. The answer registered above serves the one
    // after it, which is how the retry further down can succeed.
    sim->replyServiceError(77, "no such medium");
    EXPECT_EQ(med.getMediaInfo(), -1);
    int code = 0;
    char text[64];
    med.GetLastError(code, text, sizeof(text));
    EXPECT_EQ(code, 77);
    EXPECT_STREQ(text, "no such medium");

    // This accessor performs the second load and the side list is then read from the same record,
    // so the total is two requests and not three.
    EXPECT_STREQ(med.getUniqueId(), "UID-42");
    EXPECT_NE(med.getSideInfo(), nullptr);
    EXPECT_EQ(sim->count(MM_GET_MEDIA_INFO_REQ), 2u);
}

TEST_F(MedInfoRecord, TransportFailureLeavesTheObjectNotLoaded) {
    answerRecord();
    KXMMmedInfo med(42, KXMMPlatform::Client);
    ASSERT_EQ(med.getMediaInfo(), 0);
    // An explicit getMediaInfo asks the service even though a record is already loaded, and its
    // failure gives up the record that was there. The failed send is not among the counted
    // requests: the two at the end are the first load and the accessor's reload.
    sim->failSend(129);
    EXPECT_EQ(med.getMediaInfo(), -1);
    EXPECT_EQ(lastError(med), MM_ERR_SEND);
    EXPECT_STREQ(med.getBarCode(), "BC0042");   // the accessor loads again
    EXPECT_EQ(sim->count(MM_GET_MEDIA_INFO_REQ), 2u);
}

// On the central server nothing is exchanged and the record reads as loaded and zero-filled.
TEST_F(MedInfoRecord, CentralServerLoadsAZeroRecordWithoutAnExchange) {
    onCentralServer();
    KXMMmedInfo med(42, KXMMPlatform::CentralServer);
    EXPECT_EQ(med.getMediaInfo(), 0);
    // A zero-filled record is different from a failed load: the number of sides is 0 here and not
    // -1, and the texts are empty strings and not null pointers.
    EXPECT_EQ(med.getNumSides(), 0);
    EXPECT_EQ(med.getSideInfo(), nullptr);
    EXPECT_EQ(med.getBlockSize(), 0);
    EXPECT_EQ(med.getGroupID(), 0);
    EXPECT_STREQ(med.getUniqueId(), "");
    EXPECT_STREQ(med.getBarCode(), "");
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_TRUE(sim->attaches().empty());
    // No request was stamped either: the first exchange carries the first sequence number.
    EXPECT_EQ(med.setMediaExportable(42), 0);
    EXPECT_EQ(sim->last().header().sequenceNumber, 0);
}

TEST_F(MedInfoRecord, TextsFromTheServiceAreBounded) {
    sim->answer<MMGetMediaInfoResp>(MM_GET_MEDIA_INFO_REQ, [](MMGetMediaInfoResp& r, kxsim::SimDecoder& d) {
        fillUnterminated(r.barcode, 'b');
        fillUnterminated(r.cartridgeId, 'c');
        fillUnterminated(r.timeMountedLast, 't');
        fillUnterminated(r.uniqueId, 'u');
        fillUnterminated(r.containerName, 'n');
        r.numSides = 1;
        MMMediaSideInfo* s = d.array(&r.sides.items, 1);
        r.sides.count = 1;
        fillUnterminated(s[0].name, 's');
        fillUnterminated(s[0].text, 'x');
        // This number is set next to the two overlong texts of the side. Reading 9 back at the end
        // shows that cutting the texts did not disturb it.
        s[0].tail[0] = 9;
    });
    KXMMmedInfo med(42, KXMMPlatform::Client);
    // The expected lengths are the longest texts the object serves, for instance 255 characters
    // for the barcode and 9 for the cartridge id. Each must end in a terminator although the
    // service sent none, otherwise building the string would run past the field.
    EXPECT_EQ(std::string(med.getBarCode()), std::string(255, 'b'));
    EXPECT_EQ(std::string(med.getCartridgeID()), std::string(9, 'c'));
    EXPECT_EQ(std::string(med.getCartridgeTimeMountedLast()), std::string(31, 't'));
    EXPECT_EQ(std::string(med.getUniqueId()), std::string(299, 'u'));
    EXPECT_EQ(std::string(med.getMediaContainerName()), std::string(255, 'n'));
    const KXMediaSideInfo* side = med.getSideInfo();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(std::string(side->name), std::string(31, 's'));
    EXPECT_EQ(std::string(side->text), std::string(79, 'x'));
    EXPECT_EQ(side->tail[0], 9);
}

// The side list has "number of sides" entries, copied from the first entries of the service's list;
// a negative number of sides is none.
TEST_F(MedInfoRecord, SideListFollowsTheNumberOfSides) {
    // numSides decides and listed only limits it. With {1, 3} one entry is copied and two are
    // ignored, with {0, 2} there is no list although entries were sent, and INT32_MIN checks that
    // the most negative number is also served as 0.
    struct Case {
        int numSides;
        uint32_t listed;
        bool hasList;
        int served;  // what getNumSides serves
    } cases[] = {{3, 3, true, 3}, {1, 3, true, 1}, {0, 2, false, 0}, {-2, 0, false, 0}, {INT32_MIN, 2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numSides);
        answerRecord(c.numSides, c.listed);
        KXMMmedInfo med(42, KXMMPlatform::Client);
        EXPECT_EQ(med.getNumSides(), c.served);
        const KXMediaSideInfo* sides = med.getSideInfo();
        ASSERT_EQ(sides != nullptr, c.hasList);
        // For zero or a negative number of sides the loop body does not run, so the null list of
        // those cases is not dereferenced.
        for (int i = 0; i < c.numSides; ++i) {
            EXPECT_EQ(sides[i].ids[0], (i + 1) * 100);
            EXPECT_EQ(sides[i].firstId, (i + 1) * 100);
            EXPECT_EQ(std::string(sides[i].name), "side" + std::to_string(i));
        }
        EXPECT_EQ(lastError(med), 0);
    }
}

// The number of sides is a field apart from the side list: a number beyond the entries the list
// carries is refused with 105 as a side list that cannot be allocated, and nothing is allocated for it
// (the failure armed for the next array allocation is still pending afterwards).
TEST_F(MedInfoRecord, SidesTheListDoesNotCarryAreRefusedWithoutAnAllocation) {
    struct Case {
        const char* name;
        int numSides;
        uint32_t listed;
    };
    const Case cases[] = {
        {"one more than listed", 3, 2},
        {"sides without a list", 2, 0},
        {"ten million sides", 10'000'000, 1},
        {"the largest number", INT32_MAX, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The captured events and the recorded requests are cleared for every case, since the
        // counts expected below are those of one case alone.
        KxEventCapture::clear();
        sim->clearRecords();
        answerRecord(c.numSides, c.listed);
        KXMMmedInfo med(42, KXMMPlatform::Client);
        // The failure is armed before the load and hits the next array allocation, whoever makes
        // it. If the load allocated a side list it would use the failure up, and the probe below
        // would then receive memory. A null probe means that the load made no array allocation.
        kxsim::failArrayAllocation();
        EXPECT_EQ(med.getMediaInfo(), -1);
        std::unique_ptr<char[]> probe(new (std::nothrow) char[1]);
        EXPECT_EQ(probe.get(), nullptr) << "the operation allocated an array";
        kxsim::clearAllocationFailure();
        EXPECT_EQ(lastError(med), MM_ERR_NO_MEMORY);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        ASSERT_EQ(sim->count(MM_GET_MEDIA_INFO_REQ), 1u);
        EXPECT_EQ(sim->last().as<MMGetMediaInfoReq>().mediaId, 42);

        // Not loaded: an accessor asks again, and fails again.
        EXPECT_EQ(med.getSideInfo(), nullptr);
        EXPECT_EQ(med.getNumSides(), -1);
        // Three requests in total: the explicit load and one new attempt by each of the two
        // accessors, as a refused load leaves nothing behind for them to read.
        EXPECT_EQ(sim->count(MM_GET_MEDIA_INFO_REQ), 3u);
    }
}

TEST_F(MedInfoRecord, RejectedHeaderReleasesTheSideList) {
    answerRecord();
    KXMMmedInfo med(42, KXMMPlatform::Client);
    ASSERT_EQ(med.getMediaInfo(), 0);
    ASSERT_NE(med.getSideInfo(), nullptr);
    sim->replyServiceError(5, nullptr);
    EXPECT_EQ(med.getMediaInfo(), -1);
    // Not loaded: the accessor loads once more (and gets a fresh side list).
    sim->replyServiceError(5, nullptr);
    // This attempt is rejected as well, so no new list can exist. A pointer other than null could
    // only be the list of the first load, still held after its record was given up.
    EXPECT_EQ(med.getSideInfo(), nullptr);
    EXPECT_EQ(sim->count(MM_GET_MEDIA_INFO_REQ), 3u);
}

TEST_F(MedInfoRecord, SideListAllocationFailureReportsNoMemory) {
    answerRecord();
    KXMMmedInfo med(42, KXMMPlatform::Client);
    // One failure is armed and the load uses it up after the reply has arrived. The later accessor
    // can therefore allocate normally, and both exchanges are counted.
    kxsim::failArrayAllocation();
    EXPECT_EQ(med.getMediaInfo(), -1);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(lastError(med), MM_ERR_NO_MEMORY);
    // Not loaded: the next call loads again.
    EXPECT_NE(med.getSideInfo(), nullptr);
    EXPECT_EQ(sim->count(MM_GET_MEDIA_INFO_REQ), 2u);
}

// A new media id discards the record (and its side list); the next accessor loads the new medium.
TEST_F(MedInfoRecord, SetMediaIdDiscardsTheRecord) {
    answerRecord();
    KXMMmedInfo med(42, KXMMPlatform::Client);
    ASSERT_NE(med.getSideInfo(), nullptr);
    // Setting the id exchanges nothing by itself, so the count is still 1. The request for medium
    // 43 goes out with the next accessor.
    med.setMediaId(43);
    EXPECT_EQ(sim->requests().size(), 1u);
    EXPECT_NE(med.getSideInfo(), nullptr);
    ASSERT_EQ(sim->requests().size(), 2u);
    EXPECT_EQ(sim->last().as<MMGetMediaInfoReq>().mediaId, 43);
    // A reload replaces the side list; the sanitizer build sees that nothing leaks.
    ASSERT_EQ(med.getMediaInfo(), 0);
    // An id of -1 puts the object back into the state without a medium: the accessor fails
    // locally, and the count stays at the three loads already made.
    med.setMediaId(-1);
    EXPECT_EQ(med.getNumSides(), -1);
    EXPECT_EQ(sim->requests().size(), 3u);
}

TEST_F(MedInfoRecord, DeleteSideInfoForgetsTheObjectsList) {
    answerRecord();
    KXMMmedInfo med(42, KXMMPlatform::Client);
    KXMediaSideInfo* sides = med.getSideInfo();
    ASSERT_NE(sides, nullptr);
    med.deleteSideInfo(sides);
    // Null here also shows that the record still counts as loaded. The answer is still registered,
    // so a reload would have brought a new list. The object has to drop its pointer, or its
    // destructor would release the same array again.
    EXPECT_EQ(med.getSideInfo(), nullptr);
    med.deleteSideInfo(nullptr);
}

TEST_F(MedInfoRecord, BorrowedSessionOutlivesTheObject) {
    answerRecord();
    MLMMessageInstance session;
    // The platform is set on the session because the constructor used below takes only the session
    // and no platform.
    session.setPlatformType(KXMMPlatform::Client);
    {
        KXMMmedInfo med(&session);
        med.setMediaId(42);
        EXPECT_EQ(med.getMediaInfo(), 0);
    }
    KXMMmedInfo other(&session);
    other.setMediaId(42);
    EXPECT_EQ(other.getMediaInfo(), 0);
    // Both objects exchanged over the one session, and it attached once. Had the first object
    // closed the session in its destructor, the second would have needed a new attach.
    EXPECT_EQ(sim->attaches().size(), 1u);
}

}  // namespace
