// The vendor catalogue's lists and the media containers.

#include <cstring>
#include <string>
#include <vector>

#include "libraries/KXMMContainer.h"
#include "libraries/KXMMVendorInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

// ---- vendors ----

namespace {

// One catalogue query with its entry type hidden behind two callables, so that the tests can loop
// over queries whose lists have unrelated types.
struct VendorCase {
    const char* name;
    unsigned long requestType;
    // Scripts an answer of `n` entries whose texts fill their fields, calls the query, and reports the
    // result, the count and the texts of the last entry (empty when there is none).
    kxcall::Callable<void(kxsim::SimService&, int n)> script;
    kxcall::Callable<int(KXMMVendorInfo&, int& count, std::vector<std::string>& last)> call;
};

// Builds a row from the query and its matching release method. Entry is the type of both the
// scripted answer and the returned list, so the two methods must belong to the same catalogue.
template <class Entry>
VendorCase vendorCase(const char* name, unsigned long requestType, int (KXMMVendorInfo::*query)(Entry*&, int&),
                      void (KXMMVendorInfo::*release)(Entry*)) {
    return {name, requestType,
            [requestType](kxsim::SimService& sim, int n) {
                sim.answer<MMVendorInfoListResp<Entry>>(
                    requestType, [n](MMVendorInfoListResp<Entry>& r, kxsim::SimDecoder& d) {
                        // With no entries the list in the answer is left untouched, neither
                        // allocated nor counted.
                        if (n == 0) {
                            return;
                        }
                        Entry* e = d.array(&r.vendors.items, static_cast<size_t>(n));
                        r.vendors.count = static_cast<uint32_t>(n);
                        for (int i = 0; i < n; ++i) {
                            // The three texts are filled to their last byte with no terminator, so
                            // reading a copy as a C string works only if the query ends the text
                            // itself.
                            std::memset(e[i].vendor, 'v', sizeof(e[i].vendor));
                            std::memset(e[i].product, 'p', sizeof(e[i].product));
                            std::memset(e[i].text, 't', sizeof(e[i].text));
                        }
                    });
            },
            [query, release](KXMMVendorInfo& v, int& count, std::vector<std::string>& last) {
                // The list starts as a non-null address that is no list. A query that returns
                // without setting it to null is thereby noticed, where a null start would hide it.
                Entry* list = reinterpret_cast<Entry*>(&v);
                const int result = (v.*query)(list, count);
                last.clear();
                // The texts are copied into strings before the list is released. The release runs
                // for a null list too, so the delete methods have to accept null.
                if (list != nullptr && count > 0) {
                    const Entry& e = list[count - 1];
                    last = {e.vendor, e.product, e.text};
                } else if (list != nullptr) {
                    // A non-null list with a zero count leaves this marker in `last`, which fails
                    // the tests' check that `last` is empty.
                    last = {"a list with no count"};
                }
                (v.*release)(list);
                return result;
            }};
}

// EntriesAreCopiedWithTerminatedTexts looks up its widths by position in this table, so a new or
// moved row needs the same change there.
const std::vector<VendorCase> kVendorLists = {
    vendorCase<MMDriveVendorInfoMsg>("drives", MM_GET_DRIVE_VENDOR_INFO_LIST_REQ, &KXMMVendorInfo::getDriveVendorList,
                                     &KXMMVendorInfo::deleteDriveVendorList),
    vendorCase<MMLibraryVendorInfoMsg>("libraries", MM_GET_LIBRARY_VENDOR_INFO_LIST_REQ,
                                       &KXMMVendorInfo::getLibraryVendorList, &KXMMVendorInfo::deleteLibraryVendorList),
    vendorCase<MMCopyMgrVendorInfoMsg>("copy managers", MM_GET_COPY_MGR_VENDOR_INFO_LIST_REQ,
                                       &KXMMVendorInfo::getCopyMgrVendorList, &KXMMVendorInfo::deleteCopyMgrVendorList),
};

}  // namespace

class Vendors : public KxTest {};

TEST_F(Vendors, EntriesAreCopiedWithTerminatedTexts) {
    // Field widths of vendor, product and text, one row per entry of kVendorLists in the same
    // order. Only the text width differs between the catalogues.
    const size_t widths[][3] = {{16, 32, 16}, {16, 32, 1024}, {16, 32, 256}};
    for (size_t i = 0; i < kVendorLists.size(); ++i) {
        const VendorCase& c = kVendorLists[i];
        SCOPED_TRACE(c.name);
        c.script(*sim, 3);
        KXMMVendorInfo vendors(KXMMPlatform::Client);
        int count = 0;
        std::vector<std::string> last;
        EXPECT_EQ(c.call(vendors, count, last), 0);
        EXPECT_EQ(count, 3);
        ASSERT_EQ(last.size(), 3u);
        for (size_t t = 0; t < 3; ++t) {
            // One byte of each field goes to the terminator: a 16-byte vendor field filled with
            // 'v' comes back as 15 characters.
            EXPECT_EQ(last[t].size(), widths[i][t] - 1);
        }
        EXPECT_EQ(sim->last().type, c.requestType);
        // The query has no arguments to pass, so the request is the bare header.
        EXPECT_EQ(sim->last().bytes.size(), sizeof(MMSRequestHdr));
        EXPECT_EQ(sim->last().header().magic, MMS2MAGIC);
    }
}

TEST_F(Vendors, FailuresAndEmptyAnswersGiveNoList) {
    struct Failure {
        const char* name;
        int entries;
        kxcall::Callable<void(kxsim::SimService&)> fault;
        int result;
        int error;
    };
    // In each row the last two values are the expected result and the expected last error. An
    // answer without entries counts as success; the other rows fail, and even the one whose answer
    // holds two entries must hand back neither list nor count.
    const std::vector<Failure> failures = {
        {"no entries", 0, [](kxsim::SimService&) {}, 0, 0},
        {"a service error after the copy", 2, [](kxsim::SimService& s) { s.replyServiceError(8, "gone"); }, -1, 8},
        {"a failed send", 2, [](kxsim::SimService& s) { s.failSend(129); }, -1, MM_ERR_SEND},
        // Reported by the event alone: the last error stays as it was.
        {"no memory", 2, [](kxsim::SimService&) { kxsim::failArrayAllocation(); }, -1, 0},
    };
    for (const VendorCase& c : kVendorLists) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(c.name) + ": " + f.name);
            c.script(*sim, f.entries);
            KXMMVendorInfo vendors(KXMMPlatform::Client);
            // The fault is set last, just before the call, so that it strikes the query and not
            // the set-up. It is used up by that call, which lets the next row start without it.
            f.fault(*sim);
            // Starts at a value no row expects, so the zero checked below must have been written
            // by the query.
            int count = 5;
            std::vector<std::string> last;
            EXPECT_EQ(c.call(vendors, count, last), f.result);
            EXPECT_EQ(count, 0);
            EXPECT_TRUE(last.empty());
            EXPECT_EQ(lastError(vendors), f.error);
        }
    }
    // One event from the "no memory" row of each of the three catalogues. The service error and
    // the failed send add none.
    EXPECT_EQ(KxEventCapture::count(0x20000001), 3);
}

// On this platform the queries succeed with a null list and a zero count and send no request,
// which is why no answer is scripted here.
TEST_F(Vendors, OnTheCentralServerNothingIsAsked) {
    for (const VendorCase& c : kVendorLists) {
        SCOPED_TRACE(c.name);
        KXMMVendorInfo vendors(KXMMPlatform::CentralServer);
        int count = 5;
        std::vector<std::string> last;
        EXPECT_EQ(c.call(vendors, count, last), 0);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(last.empty());
    }
    EXPECT_TRUE(sim->requests().empty());
}

// ---- containers ----

class Containers : public KxTest {
protected:
    // Scripts the id the service returns for a container request. The same answer serves the five
    // operations, because they share one request type.
    void answerId(int id) {
        sim->answer<MMManageContainerResp>(MM_MANAGE_CONTAINER_REQ,
                                           [id](MMManageContainerResp& r, kxsim::SimDecoder&) { r.containerId = id; });
    }
    MMManageContainerReq sent() const { return sim->last().as<MMManageContainerReq>(); }
};

// The operations differ only in the code and in how much of the record they fill. Adding and
// updating send the caller's whole record, while the others send an otherwise default record
// holding just the container id.
TEST_F(Containers, EachOperationSendsItsCodeAndRecord) {
    answerId(77);
    MMContainerInfo described;
    described.containerId = 3;
    std::strcpy(described.text1, "shelf");
    described.value2 = 6;
    // Filled without a terminator, so the byte comparison below also shows that the record is sent
    // as it stands and its texts are not cut.
    std::memset(described.text3, 'z', sizeof(described.text3));
    struct Case {
        const char* name;
        kxcall::Callable<int(KXMMContainer&)> call;
        int code;
        bool wholeRecord;
        int containerId;
        int target;
    };
    const std::vector<Case> cases = {
        {"addContainer",
         [&](KXMMContainer& c) {
             // addContainer writes the service's id into the record it is given. Working on a copy
             // keeps `described` at id 3 for the update row and for the comparison.
             MMContainerInfo r = described;
             return c.addContainer(r);
         },
         1, true, 3, 0},
        {"updateContainer", [&](KXMMContainer& c) { return c.updateContainer(described); }, 2, true, 3, 0},
        {"deleteContainer", [](KXMMContainer& c) { return c.deleteContainer(4); }, 3, false, 4, 0},
        {"removeMediaFromContainer", [](KXMMContainer& c) { return c.removeMediaFromContainer(4); }, 4, false, 4, 0},
        {"moveMediaBetweenContainers", [](KXMMContainer& c) { return c.moveMediaBetweenContainers(4, 9); }, 5, false, 4,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXMMContainer containers(KXMMPlatform::Client);
        EXPECT_EQ(c.call(containers), 0);
        EXPECT_EQ(sim->last().type, MM_MANAGE_CONTAINER_REQ);
        // The size is the same for the five operations, since the full container record travels
        // even when only its id is used.
        EXPECT_EQ(sim->last().bytes.size(), 6456u);
        const MMManageContainerReq q = sent();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.operation, c.code);
        EXPECT_EQ(q.container.containerId, c.containerId);
        EXPECT_EQ(q.targetContainerId, c.target);
        MMContainerInfo expected = c.wholeRecord ? described : MMContainerInfo{};
        expected.containerId = c.containerId;
        EXPECT_EQ(std::memcmp(&q.container, &expected, sizeof(expected)), 0);
    }
}

// addContainer passes the caller's record on and so changes its id from 3 to 77. updateContainer
// leaves the caller's record at 3, though the service answers 77 there too.
TEST_F(Containers, TheServicesIdReachesTheCallersRecordOnlyWhenItIsNotACopy) {
    answerId(77);
    KXMMContainer containers(5, KXMMPlatform::Client);
    MMContainerInfo record;
    record.containerId = 3;
    ASSERT_EQ(containers.addContainer(record), 0);
    EXPECT_EQ(record.containerId, 77);
    // Put back to 3, because a leftover 77 would look the same as an id written by the update.
    record.containerId = 3;
    ASSERT_EQ(containers.updateContainer(record), 0);
    EXPECT_EQ(record.containerId, 3);
    // Written before the header check, not after a failed exchange.
    answerId(78);
    // Here the service sends its id together with an error: the call returns -1, yet the record
    // already holds 78. A caller cannot take an unchanged id as the sign of failure.
    sim->replyServiceError(8, "full");
    EXPECT_EQ(containers.manageContainer(1, record, 0), -1);
    EXPECT_EQ(record.containerId, 78);
    EXPECT_EQ(lastError(containers), 8);
    sim->failSend(129);
    EXPECT_EQ(containers.manageContainer(1, record, 0), -1);
    EXPECT_EQ(record.containerId, 78);
}

TEST_F(Containers, MediaAreAssignedByTheirIds) {
    // The entries are reached through a pointer in the request, so they are turned into text while
    // the request is being sent, not read from the stored bytes afterwards.
    sim->inspect<MMSetMediaContainerReq>(
        MM_SET_MEDIA_CONTAINER_REQ, [](const MMSetMediaContainerReq& q, kxsim::SimRequest& r) {
            for (uint32_t i = 0; i < q.media.count; ++i) {
                r.texts["media"] += std::to_string(q.media.items[i].mediaId) + "/" +
                                    std::to_string(reinterpret_cast<uintptr_t>(q.media.items[i].barcode)) + " ";
            }
        });
    std::vector<MediaIdInfo> media(3);
    for (int i = 0; i < 3; ++i) {
        // Fills the barcode pointers with junk. Only mediaId may travel: the expected "11/0 22/0
        // 33/0 " has a null barcode for each entry.
        std::memset(&media[i], 0x5a, sizeof(MediaIdInfo));
        media[i].mediaId = 11 * (i + 1);
    }
    KXMMContainer containers(KXMMPlatform::Client);
    ASSERT_EQ(containers.setMediaContainer(media.data(), 3, 8), 0);
    const auto q = sim->last().as<MMSetMediaContainerReq>();
    EXPECT_EQ(q.media.count, 3u);
    // The count is carried twice, once in the list and once in a field of its own, and the two
    // must agree.
    EXPECT_EQ(q.mediaCount, 3);
    EXPECT_EQ(q.containerId, 8);
    EXPECT_EQ(sim->last().texts.at("media"), "11/0 22/0 33/0 ");
    sim->replyServiceError(8, "full");
    EXPECT_EQ(containers.setMediaContainer(media.data(), 3, 8), -1);
    EXPECT_EQ(lastError(containers), 8);
}

// A count of zero or less is a success with nothing to do, whereas a positive count with a null
// array is an error. None of these calls reaches the service.
TEST_F(Containers, NoMediaOrNoEntriesSendNothing) {
    KXMMContainer containers(KXMMPlatform::Client);
    MediaIdInfo one{};
    EXPECT_EQ(containers.setMediaContainer(nullptr, 0, 8), 0);
    EXPECT_EQ(containers.setMediaContainer(&one, -2, 8), 0);
    // Entries promised but not given.
    EXPECT_EQ(containers.setMediaContainer(nullptr, 2, 8), -1);
    // The entries are copied into a new array before sending. If that fails, the call sets the
    // last error as well as raising the event, unlike the vendor queries, which leave the last
    // error alone.
    kxsim::failArrayAllocation();
    EXPECT_EQ(containers.setMediaContainer(&one, 1, 8), -1);
    EXPECT_EQ(lastError(containers), MM_ERR_NO_MEMORY);
    EXPECT_EQ(KxEventCapture::count(0x20000001), 1);
    EXPECT_TRUE(sim->requests().empty());
}
