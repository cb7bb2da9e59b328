// DRU records: the requests as the service receives them, the answers as the caller receives them, the
// list array, and the central-server short cut of the two reads.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "disk/KXMMDRU.h"
#include "disk/tests/DiskRepliesTestSupport.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/KxTestFixture.h"

namespace {

using diskreplies::Bytes;
using diskreplies::i32;
using diskreplies::valueAt;

// A record whose texts fill their fields (1023, 2047 and 1023 characters).
MMDRUInfoMsg fullRecord(int32_t id, char fill = 'a') {
    MMDRUInfoMsg r;
    r.druId = id;
    std::memset(r.text1, fill, sizeof(r.text1) - 1);
    std::memset(r.text2, fill + 1, sizeof(r.text2) - 1);
    std::memset(r.text3, fill + 2, sizeof(r.text3) - 1);
    r.value = 4100 + id;
    return r;
}

class DruRecords : public KxTest {
protected:
    void answerList(std::vector<MMDRUInfoMsg> entries) {
        sim->answer<MMGetDRUListResp>(MM_GET_DRU_LIST_REQ, [entries](MMGetDRUListResp& r, kxsim::SimDecoder& d) {
            r.entries.count = static_cast<uint32_t>(entries.size());
            MMDRUInfoMsg* items = d.array(&r.entries.items, entries.size());
            std::copy(entries.begin(), entries.end(), items);
        });
    }
};

TEST_F(DruRecords, RequestsCarryTheirFields) {
    const MMDRUInfoMsg with99 = fullRecord(99);
    MMDRUInfoMsg with3 = fullRecord(3, 'k');
    MMDRUInfoMsg sentAs7 = with3;
    sentAs7.druId = 7;
    const std::vector<diskreplies::RequestCase<KXMMDru>> cases = {
        {{kxclaims::op<&KXMMDru::addDRUInfo>.which("sends the record as it is"),
          [&](KXMMDru& d, auto op) {
              MMDRUInfoMsg r = with99;
              return op(d, r);
          }},
         0x2000032e,
         4136,
         {valueAt(32, with99)}},
        {{kxclaims::op<&KXMMDru::removeDRUInfo>, [](KXMMDru& d, auto op) { return op(d, 5); }},
         0x20000330,
         40,
         {i32(32, 5)}},
        {{kxclaims::op<kxclaims::of<int(int, int, MMDRUInfoMsg&)>(&KXMMDru::getDRUInfo)>,
          [](KXMMDru& d, auto op) {
              MMDRUInfoMsg r;
              return op(d, 5, 6, r);
          }},
         0x20000332,
         40,
         {i32(32, 5), i32(36, 6)}},
        {{kxclaims::op<kxclaims::of<int(int, MMDRUInfoMsg&)>(&KXMMDru::getDRUInfo)>.which("by id"),
          [](KXMMDru& d, auto op) {
              MMDRUInfoMsg r;
              return op(d, 5, r);
          }},
         0x20000332,
         40,
         {i32(32, 5), i32(36, -1)}},
        {{kxclaims::op<&KXMMDru::getDRUInfoByMountPath>,
          [](KXMMDru& d, auto op) {
              MMDRUInfoMsg r;
              return op(d, 8, r);
          }},
         0x20000332,
         40,
         {i32(32, -1), i32(36, 8)}},
        {{kxclaims::op<&KXMMDru::getDRUList>,
          [](KXMMDru& d, auto op) {
              MMDRUInfoMsg* list = nullptr;
              int count = 0;
              return op(d, list, count);
          }},
         0x20000334,
         32,
         {}},
        {{kxclaims::op<&KXMMDru::updateDRU>.which("sends the id argument"),
          [&](KXMMDru& d, auto op) { return op(d, 7, with3); }},
         0x20000336,
         4136,
         {valueAt(32, sentAs7)}},
    };
    KXMMDru api(KXMMPlatform::Client);
    diskreplies::expectRequests(*sim, api, cases);
    EXPECT_EQ(with3.druId, 3) << "the caller's record is not changed by the update";
}

// The new id and the read record are handed over before the header check.
TEST_F(DruRecords, AnswersAreCopiedBeforeTheHeaderCheck) {
    const MMDRUInfoMsg served = fullRecord(31, 'p');
    sim->answer<MMAddDRUInfoResp>(MM_ADD_DRU_INFO_REQ, [](MMAddDRUInfoResp& r, kxsim::SimDecoder&) { r.druId = 12; });
    sim->answer<MMGetDRUInfoResp>(MM_GET_DRU_INFO_REQ,
                                  [served](MMGetDRUInfoResp& r, kxsim::SimDecoder&) { r.info = served; });
    KXMMDru api(KXMMPlatform::Client);
    for (const diskreplies::AnswerCase& c : diskreplies::kAnswerCases) {
        SCOPED_TRACE(c.name);
        auto arrange = [&] { diskreplies::arrange(*sim, c); };
        MMDRUInfoMsg added = fullRecord(99);
        arrange();
        EXPECT_EQ(api.addDRUInfo(added), c.result);
        EXPECT_EQ(lastError(api), c.error);
        MMDRUInfoMsg expected = fullRecord(99);
        expected.druId = c.copied ? 12 : 99;
        EXPECT_EQ(std::memcmp(&added, &expected, sizeof(added)), 0) << "only the id changes";

        MMDRUInfoMsg read = fullRecord(1, 'x');
        arrange();
        EXPECT_EQ(api.getDRUInfo(31, read), c.result);
        const MMDRUInfoMsg want = c.copied ? served : fullRecord(1, 'x');
        EXPECT_EQ(std::memcmp(&read, &want, sizeof(read)), 0);
    }
}

// A record whose texts fill their fields to the last byte reaches the caller terminated.
TEST_F(DruRecords, ReadTextsAreTerminated) {
    sim->answer<MMGetDRUInfoResp>(MM_GET_DRU_INFO_REQ, [](MMGetDRUInfoResp& r, kxsim::SimDecoder&) {
        std::memset(static_cast<void*>(&r.info), 'z', sizeof(r.info));
    });
    KXMMDru api(KXMMPlatform::Client);
    MMDRUInfoMsg read;
    ASSERT_EQ(api.getDRUInfo(1, read), 0);
    EXPECT_EQ(std::strlen(read.text1), 1023u);
    EXPECT_EQ(std::strlen(read.text2), 2047u);
    EXPECT_EQ(std::strlen(read.text3), 1023u);
}

TEST_F(DruRecords, ListHandsBackANewArrayInTheAnswersOrder) {
    const std::vector<MMDRUInfoMsg> three{fullRecord(1), fullRecord(2, 'd'), fullRecord(3, 'g')};
    answerList(three);
    KXMMDru api(KXMMPlatform::Client);
    MMDRUInfoMsg* list = nullptr;
    int count = 0;
    ASSERT_EQ(api.getDRUList(list, count), 0);
    ASSERT_EQ(count, 3);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(&list[i], &three[i], sizeof(MMDRUInfoMsg)), 0);
    }
    delete[] list;

    // A refused answer that carries entries still hands them back.
    sim->replyServiceError(7, "stale");
    list = nullptr;
    EXPECT_EQ(api.getDRUList(list, count), -1);
    EXPECT_EQ(lastError(api), 7);
    EXPECT_EQ(count, 3);
    delete[] list;

    answerList({});
    list = reinterpret_cast<MMDRUInfoMsg*>(0x1);
    count = 9;
    ASSERT_EQ(api.getDRUList(list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
}

// No memory for the list: out of memory is reported, the answer is released, and the caller gets no
// array with a count of 0 (never a count without the entries behind it).
TEST_F(DruRecords, ListWithoutMemoryHandsBackNothing) {
    answerList({fullRecord(1), fullRecord(2)});
    KXMMDru api(KXMMPlatform::Client);
    MMDRUInfoMsg* list = reinterpret_cast<MMDRUInfoMsg*>(0x1);
    int count = 5;
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.getDRUList(list, count), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    EXPECT_EQ(lastError(api), 0) << "the event alone";

    // A failed exchange writes no output at all.
    sim->failSend(129);
    list = reinterpret_cast<MMDRUInfoMsg*>(0x1);
    count = 5;
    EXPECT_EQ(api.getDRUList(list, count), -1);
    EXPECT_EQ(list, reinterpret_cast<MMDRUInfoMsg*>(0x1));
    EXPECT_EQ(count, 5);
}

// On the central server the two reads ask nothing and hand back an empty result; the changes still ask.
TEST_F(DruRecords, CentralServerReadsAreEmpty) {
    onCentralServer();
    answerList({fullRecord(1)});
    KXMMDru api(KXMMPlatform::CentralServer);
    MMDRUInfoMsg read = fullRecord(4);
    EXPECT_EQ(api.getDRUInfo(4, read), 0);
    EXPECT_EQ(std::memcmp(&read, &static_cast<const MMDRUInfoMsg&>(MMDRUInfoMsg()), sizeof(read)), 0);
    MMDRUInfoMsg* list = reinterpret_cast<MMDRUInfoMsg*>(0x1);
    int count = 5;
    EXPECT_EQ(api.getDRUList(list, count), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sim->requests().empty());

    // The single read stamps its request all the same: the next request's sequence number shows it.
    MMDRUInfoMsg added = fullRecord(0);
    EXPECT_EQ(api.addDRUInfo(added), 0);
    EXPECT_EQ(api.removeDRUInfo(4), 0);
    EXPECT_EQ(api.updateDRU(4, added), 0);
    ASSERT_EQ(sim->requests().size(), 3u);
    EXPECT_EQ(sim->requests()[0].header().sequenceNumber, 1) << "the read took 0, the list stamped none";
}

// The class's own release hands a received record back, except on the central server, where nothing is
// ever received.
TEST_F(DruRecords, FreeResponseReleasesExceptOnTheCentralServer) {
    onCentralServer();
    KXMMDru owner(KXMMPlatform::Client);
    KXMMDru central(owner.getMLMMsgInstance());  // takes this machine's platform type
    MLMMessageInstance* session = owner.getMLMMsgInstance();
    MMGetDRUInfoReq req;
    MMGetDRUInfoResp resp;
    session->FillRequestHeader(&req.hdr);
    kxsDatabuf_v2 request;
    kxsDatabuf_v2 response;
    request.setExternalBuffer(reinterpret_cast<char*>(&req), sizeof(req));
    response.setExternalBuffer(reinterpret_cast<char*>(&resp), sizeof(resp));
    ASSERT_EQ(session->GetInfoFromKXMLM(request, response, MM_GET_DRU_INFO_REQ, MM_GET_DRU_INFO_RESP), 0);
    ASSERT_EQ(sim->outstanding(), 1);
    central.freeResponse(&response, &resp, MM_GET_DRU_INFO_RESP);
    EXPECT_EQ(sim->outstanding(), 1);
    owner.freeResponse(&response, &resp, MM_GET_DRU_INFO_RESP);
    EXPECT_EQ(sim->outstanding(), 0);
}

}  // namespace
