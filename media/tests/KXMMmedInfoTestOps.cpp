// The media object's operations on media at the service: what each sends, what it copies back and
// how it fails.

#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "media/KXMMmedInfo.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// "11,12,13" for the media ids of a sent list, "<null>" for a null array; "+barcode" when any
// entry carries a barcode (this class always sends null barcodes).
std::string idsOf(const MMList<MMMediaInfo>& list) {
    // A null array is told apart by its count, so a request that announces entries without
    // carrying them gets a text of its own and fails the comparison with "<null>".
    if (list.items == nullptr) {
        return list.count == 0 ? "<null>" : "<null with count>";
    }
    std::string s;
    bool barcode = false;
    for (uint32_t i = 0; i < list.count; ++i) {
        s += (i ? "," : "") + std::to_string(list.items[i].mediaId);
        // The flag collects over the whole list, and the suffix is added once at the end: two
        // entries of which one has a barcode give "11,12+barcode".
        barcode |= list.items[i].barcode != nullptr;
    }
    return barcode ? s + "+barcode" : s;
}

// Null and the empty string stay distinguishable in the recorded texts, because several operations
// send null for a missing text while others send "".
std::string textOf(const char* text) { return text ? text : "<null>"; }

// Base fixture for the operation tests. The object belongs to medium 42, while the ids passed to
// the operations are other numbers, so a request shows whether it carries the caller's medium or
// the object's own. Derived fixtures extend SetUp and have to call this one first, since it
// prepares both the simulator and the three list entries.
class MedInfoOps : public KxTest {
protected:
    KXMMmedInfo med{42, KXMMPlatform::Client};
    MediaIdInfo three[3] = {};

    void SetUp() override {
        KxTest::SetUp();
        three[0].mediaId = 11;
        three[1].mediaId = 12;
        three[2].mediaId = 13;
    }
};

// ---- requests without lists or texts ----

struct SimpleCase {
    // One row of the table below: the call to make, the message type it must produce and a check
    // of the request's fields. The check takes the untyped request so that rows with different
    // request records fit into one array.
    const char* name;
    kxclaims::Called<int(KXMMmedInfo&)> operation;  // as declared, for its lock words
    unsigned long type;
    kxcall::Callable<void(const kxsim::SimRequest&)> check;
};

// Turns a check written for one request record into one for the untyped request, converting it
// with as<Req>() when it runs. The inner check is captured by value because the returned callable
// outlives this function's parameter.
template <class Req>
kxcall::Callable<void(const kxsim::SimRequest&)> expect(kxcall::Callable<void(const Req&)> check) {
    return [check](const kxsim::SimRequest& r) { check(r.as<Req>()); };
}

// The rows below fix the code numbers. Operation 0 reads, 1 sets, 2 raises the upload and 3 raises
// the download, while kind 0 addresses a medium and 1 a media side. The amount that an operation
// does not use must be sent as 0, as must the reserved fields checked here.
void expectMetrics(const MMMediaSideDataMetricsReq& q, int op, int kind, int id, int up, int down) {
    EXPECT_EQ(q.operation, op);
    EXPECT_EQ(q.objectKind, kind);
    EXPECT_EQ(q.objectId, id);
    EXPECT_EQ(q.upload, up);
    EXPECT_EQ(q.download, down);
    EXPECT_EQ(q.reserved1, 0);
    EXPECT_EQ(q.reserved4, 0);
    EXPECT_EQ(q.reserved7, 0);
}

TEST_F(MedInfoOps, SimpleRequestsCarryTheirFields) {
    using Attr = MMSetMediaAttributesReq;
    using Metrics = MMMediaSideDataMetricsReq;
    // The returned check captures the expected numbers by value, since it runs only when the loop
    // at the end of the test reaches its row.
    auto attrs = [](int id, int set, int reset) {
        return expect<Attr>([=](const Attr& q) {
            EXPECT_EQ(q.mediaId, id);
            EXPECT_EQ(q.setBits, set);
            EXPECT_EQ(q.resetBits, reset);
        });
    };
    auto metrics = [](int op, int kind, int id, int up, int down) {
        return expect<Metrics>([=](const Metrics& q) { expectMetrics(q, op, kind, id, up, down); });
    };
    const unsigned long kMetrics = MM_MEDIA_SIDE_DATA_METRICS_REQ;
    // The exportable and pinned forms are expected to reduce to the same request as
    // setMediaAttributes, with one bit placed either in the set mask or in the reset mask. Pinning
    // medium 9 gives (9, 0x1000000, 0) and unpinning it gives (9, 0, 0x1000000), so the other mask
    // has to be 0 for the change to touch no further attribute.
    const SimpleCase cases[] = {
        {"setMediaAttributes",
         {kxclaims::op<&KXMMmedInfo::setMediaAttributes>, [](KXMMmedInfo& m, auto op) { return op(m, 9, 5, 2); }},
         MM_SET_MEDIA_ATTRIBUTES_REQ,
         attrs(9, 5, 2)},
        {"setMediaExportable",
         {kxclaims::op<&KXMMmedInfo::setMediaExportable>, [](KXMMmedInfo& m, auto op) { return op(m, 9); }},
         MM_SET_MEDIA_ATTRIBUTES_REQ,
         attrs(9, 1, 0)},
        {"resetMediaExportable",
         {kxclaims::op<&KXMMmedInfo::resetMediaExportable>, [](KXMMmedInfo& m, auto op) { return op(m, 9); }},
         MM_SET_MEDIA_ATTRIBUTES_REQ,
         attrs(9, 0, 1)},
        {"setMediaPinned true",
         {kxclaims::op<&KXMMmedInfo::setMediaPinned>, [](KXMMmedInfo& m, auto op) { return op(m, 9, true); }},
         MM_SET_MEDIA_ATTRIBUTES_REQ,
         attrs(9, 0x1000000, 0)},
        {"setMediaPinned false",
         {kxclaims::op<&KXMMmedInfo::setMediaPinned>, [](KXMMmedInfo& m, auto op) { return op(m, 9, false); }},
         MM_SET_MEDIA_ATTRIBUTES_REQ,
         attrs(9, 0, 0x1000000)},
        {"setMediaPinnedBulk false",
         {kxclaims::op<&KXMMmedInfo::setMediaPinnedBulk>,
          [](KXMMmedInfo& m, auto op) { return op(m, nullptr, 0, false); }},
         MM_SET_MEDIA_ATTRIBUTES2_REQ,
         expect<MMSetMediaAttributes2Req>([](const MMSetMediaAttributes2Req& q) {
             // The empty list does not suppress the request. The bit moves to the reset mask
             // because the flag passed is false.
             EXPECT_EQ(q.setBits, 0);
             EXPECT_EQ(q.resetBits, 0x1000000);
             EXPECT_EQ(q.media.count, 0u);
             EXPECT_EQ(q.media.items, nullptr);
         })},
        {"setNewDetectedMediaType",
         {kxclaims::op<&KXMMmedInfo::setNewDetectedMediaType>, [](KXMMmedInfo& m, auto op) { return op(m, 3, 8); }},
         MM_SET_NEW_DETECTED_MEDIA_TYPE_REQ,
         expect<MMSetNewDetectedMediaTypeReq>([](const MMSetNewDetectedMediaTypeReq& q) {
             EXPECT_EQ(q.second, 8);
             EXPECT_EQ(q.first, 3);
         })},
        {"suffleMedia",
         {kxclaims::op<&KXMMmedInfo::suffleMedia>, [](KXMMmedInfo& m, auto op) { return op(m, 4, 1LL << 40); }},
         MM_SUFFLE_MEDIA_REQ,
         expect<MMSuffleMediaReq>([](const MMSuffleMediaReq& q) {
             EXPECT_EQ(q.first, 4);
             // A value beyond 32 bits shows that the second argument travels at full width while
             // the first is an ordinary small number.
             EXPECT_EQ(q.second, 1LL << 40);
         })},
        {"startMediaMovement",
         {kxclaims::op<&KXMMmedInfo::startMediaMovement>,
          [](KXMMmedInfo& m, auto op) { return op(m, 1LL << 35, 6, 7); }},
         MM_START_MEDIA_MOVEMENT_REQ,
         expect<MMStartMediaMovementReq>([](const MMStartMediaMovementReq& q) {
             EXPECT_EQ(q.first, 1LL << 35);
             EXPECT_EQ(q.second, 6);
             EXPECT_EQ(q.third, 7);
             EXPECT_EQ(q.reserved3, 0);
         })},
        {"setDataMetricsForMedia",
         {kxclaims::op<&KXMMmedInfo::setDataMetricsForMedia>, [](KXMMmedInfo& m, auto op) { return op(m, 3, 10, 20); }},
         kMetrics,
         metrics(1, 0, 3, 10, 20)},
        {"setDataMetricsForMediaSide",
         {kxclaims::op<&KXMMmedInfo::setDataMetricsForMediaSide>,
          [](KXMMmedInfo& m, auto op) { return op(m, 4, 30, 40); }},
         kMetrics,
         metrics(1, 1, 4, 30, 40)},
        {"incrUploadDataForMedia",
         {kxclaims::op<&KXMMmedInfo::incrUploadDataForMedia>, [](KXMMmedInfo& m, auto op) { return op(m, 5, 50); }},
         kMetrics,
         metrics(2, 0, 5, 50, 0)},
        {"incrUploadDataForMediaSide",
         {kxclaims::op<&KXMMmedInfo::incrUploadDataForMediaSide>, [](KXMMmedInfo& m, auto op) { return op(m, 6, 60); }},
         kMetrics,
         metrics(2, 1, 6, 60, 0)},
        {"incrDownloadDataForMedia",
         {kxclaims::op<&KXMMmedInfo::incrDownloadDataForMedia>, [](KXMMmedInfo& m, auto op) { return op(m, 7, 70); }},
         kMetrics,
         metrics(3, 0, 7, 0, 70)},
        {"incrDownloadDataForMediaSide",
         {kxclaims::op<&KXMMmedInfo::incrDownloadDataForMediaSide>,
          [](KXMMmedInfo& m, auto op) { return op(m, 21, 500); }},
         kMetrics,
         metrics(3, 1, 21, 0, 500)},
        {"getDataMetricsForMedia",
         {kxclaims::op<&KXMMmedInfo::getDataMetricsForMedia>,
          [](KXMMmedInfo& m, auto op) {
              // The operation returns its results through references, so the row needs two
              // variables to bind. Their values are not looked at here, as this table checks only
              // what is sent; the values read back have a test of their own further down.
              int up = 0, down = 0;
              return op(m, 8, up, down);
          }},
         kMetrics,
         metrics(0, 0, 8, 0, 0)},
        {"getDataMetricsForMediaSide",
         {kxclaims::op<&KXMMmedInfo::getDataMetricsForMediaSide>,
          [](KXMMmedInfo& m, auto op) {
              int up = 0, down = 0;
              return op(m, 9, up, down);
          }},
         kMetrics,
         metrics(0, 1, 9, 0, 0)},
    };
    for (const SimpleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per row makes the size check mean exactly one exchange per operation, and it
        // ensures that last() belongs to the row being examined.
        sim->clearRecords();
        kxclaims::CallUnderWords asWorded(c.operation, med, sim.get());
        EXPECT_EQ(asWorded([&] { return c.operation(med); }), 0);
        ASSERT_EQ(sim->requests().size(), 1u);
        const kxsim::SimRequest& r = sim->last();
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.header().magic, MMS2MAGIC);
        c.check(r);
    }
}

// Exchanges happen on the central server too, unlike the record load and the three lookups.
TEST_F(MedInfoOps, OperationsWithoutTheShortCutExchangeOnTheCentralServer) {
    onCentralServer();
    KXMMmedInfo central(42, KXMMPlatform::CentralServer);
    EXPECT_EQ(central.setMediaExportable(9), 0);
    EXPECT_EQ(central.incrUploadDataForMedia(5, 50), 0);
    // One attribute change and one metrics change stand for the operations that have no
    // central-server short cut: both must reach the simulator.
    EXPECT_EQ(sim->requests().size(), 2u);
}

// ---- media lists ----

struct BulkCase {
    // One row per operation on a media list. The list and its count are passed in by the test so
    // that the same four inputs can be run through every operation, and the captured texts are
    // compared with the expectations stored here.
    kxclaims::Called<int(KXMMmedInfo&, MediaIdInfo*, int)> operation;
    unsigned long type;
    bool sendsEmpty;     // an empty list is still sent
    int emptyResult;     // the result when it is not
    const char* fields;  // the operation's other fields as captured
    const char* again;   // "ok": the request's second media count matches; "none": it has none
    kxcall::Callable<void(kxsim::SimService&)> inspect;
};

// Captures the media ids of the request's list, whether its second media count matches the list's
// ("none" for a request without one) and its other fields (`more`).
template <class Req>
kxcall::Callable<void(kxsim::SimService&)> captureList(MMMessage<Req> type,
                                                    kxcall::Callable<void(const Req&, kxsim::SimRequest&)> more) {
    // The returned callable installs an inspector that turns the list into text while the request
    // is being handled. The test compares these texts afterwards and does not follow the list's
    // pointers itself.
    return [type, more](kxsim::SimService& sim) {
        sim.inspect<Req>(type, [more](const Req& q, kxsim::SimRequest& r) {
            r.texts["ids"] = idsOf(q.media);
            // The defaults are written before the operation's own capture runs. A request without
            // a second media count keeps "none", and the test can read the three keys with at() in
            // every row, which would throw for a missing key.
            r.texts["again"] = "none";
            r.texts["fields"] = "";
            more(q, r);
        });
    };
}

TEST_F(MedInfoOps, BulkOperationsSendMediaIdsWithNullBarcodes) {
    // The request holds the count twice, once signed in its own field and once unsigned in the
    // list. The cast brings both to one type, and an empty list must give 0 in both places.
    auto countAgain = [](int32_t again, uint32_t count, kxsim::SimRequest& r) {
        r.texts["again"] = again == static_cast<int32_t>(count) ? "ok" : "differs";
    };
    // The row for the spare group binds this variable by reference, so it is declared before the
    // table and lives as long as the rows do. Its value is not checked in this test.
    bool flag = false;
    const BulkCase cases[] = {
        {{kxclaims::op<kxclaims::of<int(MediaIdInfo*, int, VolumeFlags)>(&KXMMmedInfo::markMediaStatus)>,
          [](KXMMmedInfo& m, MediaIdInfo* l, int n, auto op) { return op(m, l, n, VolumeFlags(0x40)); }},
         MM_MARK_MEDIA_STATUS2_REQ,
         true,
         0,
         "64",
         "none",
         captureList<MMMarkMediaStatus2Req>(MM_MARK_MEDIA_STATUS2_REQ,
                                            [](const MMMarkMediaStatus2Req& q, kxsim::SimRequest& r) {
                                                // The flags are recorded in decimal, so 0x40 from
                                                // the call appears as "64" in the row.
                                                r.texts["fields"] = std::to_string(q.flags);
                                            })},
        {{kxclaims::op<&KXMMmedInfo::setMediaPinnedBulk>,
          [](KXMMmedInfo& m, MediaIdInfo* l, int n, auto op) { return op(m, l, n, true); }},
         MM_SET_MEDIA_ATTRIBUTES2_REQ,
         true,
         0,
         "16777216/0",
         "none",
         captureList<MMSetMediaAttributes2Req>(MM_SET_MEDIA_ATTRIBUTES2_REQ,
                                               [](const MMSetMediaAttributes2Req& q, kxsim::SimRequest& r) {
                                                   // The set mask comes first and the reset mask
                                                   // second. Pinning sends 0x1000000, which is 16777216
                                                   // in decimal, and nothing to reset, hence
                                                   // "16777216/0".
                                                   r.texts["fields"] =
                                                       std::to_string(q.setBits) + "/" + std::to_string(q.resetBits);
                                               })},
        {{kxclaims::op<&KXMMmedInfo::exportMediaBulk>,
          [](KXMMmedInfo& m, MediaIdInfo* l, int n, auto op) { return op(m, l, n, "t", 5, false, 6, nullptr); }},
         MM_EXPORT_MEDIA_REQ,
         true,
         0,
         "",
         "ok",
         captureList<MMexportMediaReq>(
             MM_EXPORT_MEDIA_REQ,
             [=](const MMexportMediaReq& q, kxsim::SimRequest& r) { countAgain(q.mediaCount, q.media.count, r); })},
        {{kxclaims::op<&KXMMmedInfo::setExportLocation>,
          [](KXMMmedInfo& m, MediaIdInfo* l, int n, auto op) { return op(m, l, n, const_cast<char*>("vault")); }},
         MM_SET_EXPORT_LOCATION_REQ,
         true,
         0,
         "vault",
         "ok",
         captureList<MMSetExportLocationReq>(MM_SET_EXPORT_LOCATION_REQ,
                                             [=](const MMSetExportLocationReq& q, kxsim::SimRequest& r) {
                                                 // This request has a second media count besides its
                                                 // text, so both are captured: the count comparison
                                                 // under "again" and the location under "fields".
                                                 countAgain(q.mediaCount, q.media.count, r);
                                                 r.texts["fields"] = textOf(q.location);
                                             })},
        {{kxclaims::op<&KXMMmedInfo::deleteMediaBulk>,
          [](KXMMmedInfo& m, MediaIdInfo* l, int n, auto op) { return op(m, l, n); }},
         MM_DELETE_MEDIA_REQ,
         false,
         0,
         "",
         "ok",
         captureList<MMdeleteMediaReq>(
             MM_DELETE_MEDIA_REQ,
             [=](const MMdeleteMediaReq& q, kxsim::SimRequest& r) { countAgain(q.mediaCount, q.media.count, r); })},
        {{kxclaims::op<&KXMMmedInfo::migrateSpares>,
          [](KXMMmedInfo& m, MediaIdInfo* l, int n, auto op) { return op(m, l, n, 1, 2); }},
         MM_MIGRATE_SPARE_REQ,
         false,
         -1,
         "1/2",
         "none",
         captureList<MMMigrateSpareReq>(MM_MIGRATE_SPARE_REQ,
                                        [](const MMMigrateSpareReq& q, kxsim::SimRequest& r) {
                                            r.texts["fields"] =
                                                std::to_string(q.first) + "/" + std::to_string(q.second);
                                        })},
        {{kxclaims::op<&KXMMmedInfo::moveMediaToSpareGroup>,
          [&flag](KXMMmedInfo& m, MediaIdInfo* l, int n, auto op) { return op(m, l, n, 9, flag, nullptr); }},
         MM_MOVE_MEDIA_TO_SPARE_REQ,
         true,
         0,
         "9",
         "ok",
         captureList<MMmoveMediaToSpareReq>(MM_MOVE_MEDIA_TO_SPARE_REQ,
                                            [=](const MMmoveMediaToSpareReq& q, kxsim::SimRequest& r) {
                                                countAgain(q.mediaCount, q.media.count, r);
                                                r.texts["fields"] = std::to_string(q.spareGroup);
                                            })},
    };
    // Three of the four inputs are empty in different ways: a count of 0, a null list with a count
    // of 2, and a count of -1. They must lead to the same result, a null array with count 0, or no
    // request at all for the operations that skip empty lists.
    struct Input {
        MediaIdInfo* list;
        int count;
        bool empty;
        const char* ids;
    } inputs[] = {{three, 3, false, "11,12,13"},
                  {three, 0, true, "<null>"},
                  {nullptr, 2, true, "<null>"},
                  {three, -1, true, "<null>"}};

    for (const BulkCase& c : cases) {
        // The inspector depends only on the operation, so it is installed once and serves all the
        // inputs of the row.
        c.inspect(*sim);
        for (const Input& in : inputs) {
            SCOPED_TRACE(c.operation.text() + " count " + std::to_string(in.count));
            sim->clearRecords();
            // The two operations that send nothing for an empty list do not agree on the result:
            // deleteMediaBulk reports success with 0, whereas migrateSpares reports -1. A caller
            // of the second one has to expect a failure without an exchange.
            if (in.empty && !c.sendsEmpty) {
                EXPECT_EQ(c.operation(med, in.list, in.count), c.emptyResult);
                EXPECT_TRUE(sim->requests().empty());
                continue;
            }
            kxclaims::CallUnderWords asWorded(c.operation, med, sim.get());
            EXPECT_EQ(asWorded([&] { return c.operation(med, in.list, in.count); }), 0);
            ASSERT_EQ(sim->requests().size(), 1u);
            const kxsim::SimRequest& r = sim->last();
            EXPECT_EQ(r.type, c.type);
            EXPECT_EQ(r.header().magic, MMS2MAGIC);
            EXPECT_EQ(r.texts.at("ids"), in.ids);
            EXPECT_EQ(r.texts.at("again"), c.again);
            EXPECT_EQ(r.texts.at("fields"), c.fields);
        }
    }
}

TEST_F(MedInfoOps, SingleMediumFormsSendAOneEntryList) {
    // captureList only returns the installer, so each result is called at once with the simulator.
    // The empty second callback is enough where just the ids matter.
    captureList<MMMarkMediaStatus2Req>(MM_MARK_MEDIA_STATUS2_REQ,
                                       [](const MMMarkMediaStatus2Req&, kxsim::SimRequest&) {})(*sim);
    captureList<MMdeleteMediaReq>(MM_DELETE_MEDIA_REQ, [](const MMdeleteMediaReq&, kxsim::SimRequest&) {})(*sim);
    captureList<MMMigrateSpareReq>(MM_MIGRATE_SPARE_REQ, [](const MMMigrateSpareReq& q, kxsim::SimRequest& r) {
        r.texts["fields"] = std::to_string(q.first) + "/" + std::to_string(q.second);
    })(*sim);

    // The overload without a list wraps the id into one entry and uses the same message as the
    // bulk form, so the capture for lists reads it as "31".
    EXPECT_EQ(med.markMediaStatus(31, VolumeFlags(2)), 0);
    EXPECT_EQ(sim->last().texts.at("ids"), "31");
    EXPECT_EQ(sim->last().as<MMMarkMediaStatus2Req>().flags, 2);

    // Twice on one object: one scratch entry, holding the second id (the sanitizer sees no leak).
    EXPECT_EQ(med.deleteMedia(32), 0);
    EXPECT_EQ(med.deleteMedia(33), 0);
    EXPECT_EQ(sim->last().texts.at("ids"), "33");

    // The object's own medium.
    EXPECT_EQ(med.migrateSpare(5, 6), 0);
    EXPECT_EQ(sim->last().texts.at("ids"), "42");
    EXPECT_EQ(sim->last().texts.at("fields"), "5/6");
}

// ---- export ----

class MedInfoExport : public MedInfoOps {
protected:
    // The base SetUp runs first because it prepares the simulator that the inspector is then
    // installed on. The texts are recorded while the request is handled, and the tests of this
    // fixture compare the recorded copies.
    void SetUp() override {
        MedInfoOps::SetUp();
        sim->inspect<MMexportMediaReq>(MM_EXPORT_MEDIA_REQ, [](const MMexportMediaReq& q, kxsim::SimRequest& r) {
            r.texts["ids"] = idsOf(q.media);
            r.texts["text"] = textOf(q.text);
            r.texts["second"] = textOf(q.secondText);
        });
    }
};

TEST_F(MedInfoExport, ExportMediaSendsTheMediumAsABulkOfOne) {
    EXPECT_EQ(med.exportMedia(7, "vault A", 99), 0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_EXPORT_MEDIA_REQ);
    EXPECT_EQ(r.texts.at("ids"), "7");
    EXPECT_EQ(r.texts.at("text"), "vault A");
    // The single form has no second text to pass on and sends an empty string in its place. The
    // capture would show "<null>" if the field had been left null.
    EXPECT_EQ(r.texts.at("second"), "");
    MMexportMediaReq q = r.as<MMexportMediaReq>();
    EXPECT_EQ(q.mediaCount, 1);
    EXPECT_EQ(q.value, 99);
    // The caller of the single form cannot choose the flag or the extra integer: they are sent as
    // 1 and 0. The bulk form takes both from its caller.
    EXPECT_EQ(q.flag, 1);
    EXPECT_EQ(q.intValue, 0);
    EXPECT_EQ(q.reserved2, 0);
}

TEST_F(MedInfoExport, ExportMediaBulkPassesItsArguments) {
    // The count limits the list: the array has three entries, and with a count of 2 only 11 and 12
    // are sent. The negative value must arrive with its sign.
    EXPECT_EQ(med.exportMediaBulk(three, 2, "t", -3, false, 6, const_cast<char*>("second")), 0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.texts.at("ids"), "11,12");
    EXPECT_EQ(r.texts.at("second"), "second");
    MMexportMediaReq q = r.as<MMexportMediaReq>();
    EXPECT_EQ(q.flag, 0);
    EXPECT_EQ(q.value, -3);
    EXPECT_EQ(q.intValue, 6);
}

TEST_F(MedInfoExport, ExportMediaBySlotBoundsItsTexts) {
    sim->inspect<MMexportMediaBySlotReq>(
        MM_EXPORT_MEDIA_BY_SLOT_REQ, [](const MMexportMediaBySlotReq& q, kxsim::SimRequest& r) {
            // Slot and second text are arrays inside the record, so they are read with a bound. A
            // text that filled its field without a terminator would appear too long in the
            // comparison and would not run into the next field. The third text is a pointer and is
            // read as one.
            r.texts["slot"] = std::string(q.slot, strnlen(q.slot, sizeof(q.slot)));
            r.texts["second"] = std::string(q.secondText, strnlen(q.secondText, sizeof(q.secondText)));
            r.texts["third"] = textOf(q.thirdText);
        });
    // Both texts are longer than their fields allow. The 40 characters are cut to 31 and the 300
    // to 255, in both cases without an error, so the caller is not told about the loss. The third
    // text is not subject to these two limits.
    std::string slot(40, 's');
    std::string second(300, 'x');
    EXPECT_EQ(med.exportMediaBySlot(slot.data(), second.data(), 17, "third"), 0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_EXPORT_MEDIA_BY_SLOT_REQ);
    EXPECT_EQ(r.texts.at("slot"), std::string(31, 's'));
    EXPECT_EQ(r.texts.at("second"), std::string(255, 'x'));
    EXPECT_EQ(r.texts.at("third"), "third");
    EXPECT_EQ(r.as<MMexportMediaBySlotReq>().intValue, 17);

    // A null second text is accepted and arrives as an empty string, unlike a null slot or third
    // text, for which the operation refuses to send.
    EXPECT_EQ(med.exportMediaBySlot(const_cast<char*>("S1"), nullptr, 0, ""), 0);
    EXPECT_EQ(sim->last().texts.at("slot"), "S1");
    EXPECT_EQ(sim->last().texts.at("second"), "");
}

TEST_F(MedInfoExport, CancelExportNamesTheRequestAndTheMedium) {
    sim->inspect<MMCancelExportReq>(MM_CANCEL_EXPORT_REQ, [](const MMCancelExportReq& q, kxsim::SimRequest& r) {
        const MMCancelExportParam& p = q.param;
        // The entry is read only after count and pointer have been checked, and a list of another
        // shape is recorded as "?", which then fails the comparison.
        r.texts["requests"] =
            p.requestIds.count == 1 && p.requestIds.items ? std::to_string(p.requestIds.items[0]) : "?";
        r.texts["media"] = p.mediaIds.count == 1 && p.mediaIds.items ? std::to_string(p.mediaIds.items[0]) : "?";
        r.texts["other"] = p.otherIds.count == 0 && p.otherIds.items == nullptr ? "empty" : "?";
    });
    // The request id lies beyond 32 bits and the media id does not, so the two ids cannot be
    // swapped or narrowed without changing the recorded texts.
    EXPECT_EQ(med.cancelExportMedia(1LL << 33, 12), 0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_CANCEL_EXPORT_REQ);
    EXPECT_EQ(r.texts.at("requests"), std::to_string(1LL << 33));
    EXPECT_EQ(r.texts.at("media"), "12");
    EXPECT_EQ(r.texts.at("other"), "empty");
}

// A text the request must carry and the caller did not give: -1, nothing sent, no error set.
TEST_F(MedInfoOps, MissingCallerTextsSendNothing) {
    // The id starts at 5 and must still be 5 at the end: a refused lookup does not write to its
    // output.
    int id = 5;
    char slot[] = "S1";
    const std::pair<const char*, kxcall::Callable<int()>> calls[] = {
        {"exportMedia", [&] { return med.exportMedia(7, nullptr, 1); }},
        {"exportMediaBulk", [&] { return med.exportMediaBulk(three, 3, nullptr, 1, true, 0, nullptr); }},
        {"exportMediaBySlot slot", [&] { return med.exportMediaBySlot(nullptr, nullptr, 0, "x"); }},
        {"exportMediaBySlot third", [&] { return med.exportMediaBySlot(slot, nullptr, 0, nullptr); }},
        {"setExportLocation", [&] { return med.setExportLocation(three, 3, nullptr); }},
        {"getMediaIdForBarUniqId", [&] { return med.getMediaIdForBarUniqId(nullptr, true, id); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), -1);
        // The refusal is visible in the object's last error as well as in the result, so a caller
        // can tell it from a failed exchange.
        EXPECT_EQ(lastError(med), MM_ERR_ARGUMENT_REFUSED);
    }
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(id, 5);
}

// Every allocation an operation makes before its exchange: -1, event 0x20000001, error 105, nothing sent.
TEST_F(MedInfoOps, AllocationFailuresSendNothing) {
    // The list needs entries because the export reply refuses an empty one before it allocates,
    // and the failure armed for that row would then not be reached.
    std::list<ExportMediaRespInfo> results(2);
    int id = 0;
    char text[] = "abc";
    // The number beside each name says how many array allocations the operation makes before it
    // sends. A change that adds or drops one has to adjust the number: too high, and the last run
    // no longer fails; too low, and an allocation goes untested.
    const struct {
        const char* name;
        int allocations;
        kxcall::Callable<int()> call;
    } cases[] = {
        {"exportMediaBulk", 3, [&] { return med.exportMediaBulk(three, 3, "t", 1, true, 0, text); }},
        {"exportMediaBySlot", 1, [&] { return med.exportMediaBySlot(text, text, 0, "third"); }},
        {"setExportLocation", 2, [&] { return med.setExportLocation(three, 3, text); }},
        {"markMediaStatus", 1, [&] { return med.markMediaStatus(three, 3, VolumeFlags(1)); }},
        {"setMediaPinnedBulk", 1, [&] { return med.setMediaPinnedBulk(three, 3, true); }},
        {"updateMediaInfo", 2, [&] { return med.updateMediaInfo(4, text, text); }},
        {"deleteMedia", 2, [&] { return med.deleteMedia(4); }},
        {"migrateSpare", 2, [&] { return med.migrateSpare(1, 2); }},
        {"moveMediaToSpareGroup", 1,
         [&] {
             bool f = false;
             return med.moveMediaToSpareGroup(three, 3, 1, f, nullptr);
         }},
        {"getMediaIdForBarUniqId", 1, [&] { return med.getMediaIdForBarUniqId(text, true, id); }},
        {"exportMediaKXMAResponse", 3,
         [&] { return med.exportMediaKXMAResponse(text, true, 0, text, 0, results, text); }},
        {"createTapeCopyResp", 1,
         [&] {
             MMTape2TapeCopyKXMAResp reply{};
             return med.createTapeCopyResp("tag", reply, false, 3, text);
         }},
    };
    for (const auto& c : cases) {
        // The operation is run once per allocation, failing the first, then the second and so on.
        // For exportMediaBulk that is three runs, the later ones also covering the release of what
        // had been allocated before the failure.
        for (int nth = 1; nth <= c.allocations; ++nth) {
            SCOPED_TRACE(std::string(c.name) + " allocation " + std::to_string(nth));
            KxEventCapture::clear();
            // The error of the previous run is the same code that this run expects, so it is reset
            // first. Otherwise a run that failed to set the error would still pass.
            med.setLastError(0, nullptr);
            kxsim::failArrayAllocation(nth);
            EXPECT_EQ(c.call(), -1);
            // The failure is disarmed before the checks, so that one the operation did not reach
            // cannot strike the test's own allocations or the following run.
            kxsim::clearAllocationFailure();
            EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
            EXPECT_EQ(lastError(med), MM_ERR_NO_MEMORY);
        }
    }
    // Checked once after the loops: not one of the runs may have sent anything, whichever
    // allocation failed.
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(MedInfoOps, ServiceAndTransportErrorsAreReturned) {
    sim->replyServiceError(88, "media is busy");
    EXPECT_EQ(med.markMediaStatus(three, 3, VolumeFlags(1)), -1);
    EXPECT_EQ(lastError(med), 88);

    sim->failSend(129);
    EXPECT_EQ(med.setMediaExportable(9), -1);
    EXPECT_EQ(lastError(med), MM_ERR_SEND);

    sim->replyBadMagic();
    // A reply with a wrong magic number makes the operation fail although the exchange itself took
    // place. Only the result is checked for this case.
    EXPECT_EQ(med.suffleMedia(1, 2), -1);

    EXPECT_EQ(med.startMediaMovement(1, 2, 3), 0);
    // A successful operation sets the last error back to 0, so the errors of the three failures
    // before it do not linger.
    EXPECT_EQ(lastError(med), 0);
}

// ---- status ----

TEST_F(MedInfoOps, UpdateMediaInfoSendsItsTextsSwapped) {
    // This request is answered with a response type of its own, which is why the type is given
    // explicitly. The empty handler leaves the response's fields as they are, since the test looks
    // only at what is sent.
    sim->answer<MMMediaUpdateResp>(MM_MEDIA_UPDATE_REQ, {}, MM_MEDIA_UPDATE_RESP);
    sim->inspect<MMMediaUpdateReq>(MM_MEDIA_UPDATE_REQ, [](const MMMediaUpdateReq& q, kxsim::SimRequest& r) {
        // The two keys stand for the two text fields of the request. The caller's first text is
        // expected in firstText, recorded under at30, and the second in secondText, recorded under
        // at28.
        r.texts["at30"] = textOf(q.firstText);
        r.texts["at28"] = textOf(q.secondText);
    });
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMmedInfo::updateMediaInfo>, med, sim.get());
    EXPECT_EQ(
        asWorded([&] { return kxclaims::op<&KXMMmedInfo::updateMediaInfo>(med, 4, const_cast<char*>("a"), nullptr); }),
        0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_MEDIA_UPDATE_REQ);
    EXPECT_EQ(r.as<MMMediaUpdateReq>().mediaId, 4);
    EXPECT_EQ(r.texts.at("at30"), "a");
    // A missing text is sent as null and does not stop the update, in contrast to the operations
    // that refuse to send without their text.
    EXPECT_EQ(r.texts.at("at28"), "<null>");

    EXPECT_EQ(kxclaims::op<&KXMMmedInfo::updateMediaInfo>(med, 4, const_cast<char*>("one"), const_cast<char*>("two")),
              0);
    EXPECT_EQ(sim->last().texts.at("at30"), "one");
    EXPECT_EQ(sim->last().texts.at("at28"), "two");

    sim->replyServiceError(9, "refused");
    kxclaims::CallUnderWords refused(kxclaims::op<&KXMMmedInfo::updateMediaInfo>, med, sim.get());
    EXPECT_EQ(refused([&] { return kxclaims::op<&KXMMmedInfo::updateMediaInfo>(med, 4, nullptr, nullptr); }), -1);
    EXPECT_EQ(lastError(med), 9);
}

// ---- moves and lookups ----

class MedInfoMove : public MedInfoOps {
protected:
    // Replies with the given flag and two jobs whose numbers identify both the job and the
    // position: 10 to 14 for the first and 20 to 24 for the second. Calling it again replaces the
    // answer, so a test can change the flag midway.
    void answerMove(int flag) {
        sim->answer<MMmoveMediaToSpareResp>(MM_MOVE_MEDIA_TO_SPARE_REQ,
                                            [flag](MMmoveMediaToSpareResp& r, kxsim::SimDecoder& d) {
                                                r.flag = flag;
                                                MMDeletedJob* j = d.array(&r.jobs.items, 2);
                                                r.jobs.count = 2;
                                                for (int i = 0; i < 5; ++i) {
                                                    j[0].values[i] = 10 + i;
                                                    j[1].values[i] = 20 + i;
                                                }
                                            });
    }
};

TEST_F(MedInfoMove, MoveToSpareGroupAppendsTheDeletedJobs) {
    answerMove(1);
    // The vector starts with one marked entry. The operation has to append and not replace, so 99
    // stays at index 0 and the service's jobs follow at 1 and 2.
    std::vector<MMDeletedJob> jobs(1);
    jobs[0].values[0] = 99;
    bool flag = false;
    EXPECT_EQ(med.moveMediaToSpareGroup(three, 3, 4, flag, &jobs), 0);
    EXPECT_TRUE(flag);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].values[0], 99);
    EXPECT_EQ(jobs[1].values[0], 10);
    EXPECT_EQ(jobs[1].values[4], 14);
    EXPECT_EQ(jobs[2].values[4], 24);
}

// The flag and the jobs are the caller's even when the header reports an error.
TEST_F(MedInfoMove, MoveToSpareGroupReportsJobsAlsoOnAServiceError) {
    answerMove(1);
    // The rejected header and the filled body arrive in the same reply. The operation returns -1,
    // yet its outputs have been written, so a caller must not take -1 to mean that nothing was
    // moved.
    sim->replyServiceError(7, "partly moved");
    std::vector<MMDeletedJob> jobs;
    bool flag = false;
    EXPECT_EQ(med.moveMediaToSpareGroup(three, 3, 4, flag, &jobs), -1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_EQ(lastError(med), 7);

    // Any flag value but 1 reads as false; without a job list only the flag is set.
    answerMove(2);
    // The flag was true from the call before, so reading false shows that the operation wrote it
    // and did not merely leave it alone.
    EXPECT_EQ(med.moveMediaToSpareGroup(three, 3, 4, flag, nullptr), 0);
    EXPECT_FALSE(flag);

    // A failed exchange leaves both untouched.
    flag = true;
    sim->failSend(129);
    EXPECT_EQ(med.moveMediaToSpareGroup(three, 3, 4, flag, &jobs), -1);
    EXPECT_TRUE(flag);
    // The size is still 2, from the first call: the call without a list had nothing to append to,
    // and the failed exchange must not append anything.
    EXPECT_EQ(jobs.size(), 2u);
}

TEST_F(MedInfoMove, GetLibForMediaCopiesTheLibrary) {
    sim->answer<MMGetLibForMediaResp>(MM_GET_LIB_FOR_MEDIA_REQ, [](MMGetLibForMediaResp& r, kxsim::SimDecoder&) {
        r.library.libraryId = 3;
        // The name fills its whole field, so the copy has to add the terminator itself and keeps
        // 127 of the characters.
        std::memset(r.library.libraryName, 'L', sizeof(r.library.libraryName));  // unterminated
    });
    LibIdInfo lib{};
    // The first argument does not reach the request. 999 is passed, but the request carries 42,
    // the medium of the object.
    EXPECT_EQ(med.getLibForMedia(999, lib), 0);
    EXPECT_EQ(sim->last().type, MM_GET_LIB_FOR_MEDIA_REQ);
    EXPECT_EQ(sim->last().as<MMGetLibForMediaReq>().mediaId, 42);
    EXPECT_EQ(lib.libraryId, 3);
    EXPECT_EQ(std::string(lib.libraryName), std::string(127, 'L'));

    // Copied before the header check.
    LibIdInfo again{};
    sim->replyServiceError(6, "offline");
    // The library is in the caller's record although the call returns -1, so the result has to be
    // checked before the output is used.
    EXPECT_EQ(med.getLibForMedia(0, again), -1);
    EXPECT_EQ(again.libraryId, 3);
    EXPECT_EQ(lastError(med), 6);
}

TEST_F(MedInfoMove, GetMediaIdForBarUniqIdSendsTextAndKind) {
    sim->answer<MMGetMediaIdForBarUniqResp>(MM_GET_MEDIA_ID_FOR_BAR_UNIQ_REQ,
                                            [](MMGetMediaIdForBarUniqResp& r, kxsim::SimDecoder&) { r.mediaId = 77; });
    sim->inspect<MMGetMediaIdForBarUniqReq>(
        MM_GET_MEDIA_ID_FOR_BAR_UNIQ_REQ,
        [](const MMGetMediaIdForBarUniqReq& q, kxsim::SimRequest& r) { r.texts["text"] = textOf(q.text); });
    int id = 0;
    EXPECT_EQ(med.getMediaIdForBarUniqId(const_cast<char*>("BC1"), true, id), 0);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(sim->last().texts.at("text"), "BC1");
    // The boolean selects what the text is looked up as and is sent as a number: true gives 1 and
    // false gives 0.
    EXPECT_EQ(sim->last().as<MMGetMediaIdForBarUniqReq>().kind, 1);
    EXPECT_EQ(med.getMediaIdForBarUniqId(const_cast<char*>("UID"), false, id), 0);
    EXPECT_EQ(sim->last().as<MMGetMediaIdForBarUniqReq>().kind, 0);

    // The id is taken before the header check; a failed exchange leaves it untouched.
    id = 0;
    sim->replyServiceError(14, "ambiguous");
    EXPECT_EQ(med.getMediaIdForBarUniqId(const_cast<char*>("BC1"), true, id), -1);
    EXPECT_EQ(id, 77);
    EXPECT_EQ(lastError(med), 14);
    // The value differs from both 0 and the service's 77, so an output written after the failed
    // send would be noticed either way.
    id = 5;
    sim->failSend(129);
    EXPECT_EQ(med.getMediaIdForBarUniqId(const_cast<char*>("BC1"), true, id), -1);
    EXPECT_EQ(id, 5);
}

TEST_F(MedInfoMove, GetVolumeListForMediaHandsOverTheIds) {
    // The answer captures this variable by reference. Changing it between the calls changes the
    // length of the next reply without registering a new answer.
    uint32_t volumes = 3;
    sim->answer<MMVolumeListResp>(MM_VOLUME_LIST_REQ,
                                  [&volumes](MMVolumeListResp& r, kxsim::SimDecoder& d) {
                                      // For zero volumes no array is requested from the decoder,
                                      // so that reply has a count of 0 and no ids.
                                      if (volumes > 0) {
                                          int32_t* ids = d.array(&r.volumes.items, volumes);
                                          for (uint32_t i = 0; i < volumes; ++i) ids[i] = 500 + static_cast<int32_t>(i);
                                      }
                                      r.volumes.count = volumes;
                                  })
        .headerOffset = offsetof(MMVolumeListResp, hdr);
    int* list = nullptr;
    int count = -1;
    // The ids are handed over in an array that belongs to the caller, who has to give it back
    // through deleteList. That call takes the pointer by reference and sets it to null, as the
    // check after it shows.
    EXPECT_EQ(med.getVolumeListForMedia(list, count), 0);
    EXPECT_EQ(sim->last().as<MMVolumeListReq>().mediaId, 42);
    ASSERT_EQ(count, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 500);
    EXPECT_EQ(list[2], 502);
    med.deleteList(list);
    EXPECT_EQ(list, nullptr);

    // No volumes: an empty array all the same.
    volumes = 0;
    EXPECT_EQ(med.getVolumeListForMedia(list, count), 0);
    EXPECT_EQ(count, 0);
    // Success comes with an array even when it has no entries, so a null list is a sign of failure
    // and the empty one must be released too.
    EXPECT_NE(list, nullptr);
    med.deleteList(list);

    // The header after the list is checked; the array stays with the caller.
    volumes = 1;
    sim->replyServiceError(12, "gone");
    EXPECT_EQ(med.getVolumeListForMedia(list, count), -1);
    EXPECT_EQ(lastError(med), 12);
    // Despite the result of -1 the caller owns an array here and would leak it by returning early
    // on the error.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 500);
    med.deleteList(list);
    // The pointer is already null after the call before, so this checks that releasing a null list
    // is accepted.
    med.deleteList(list);

    // A failed exchange: no array, the count untouched.
    list = reinterpret_cast<int*>(&count);
    count = 9;
    sim->failSend(129);
    EXPECT_EQ(med.getVolumeListForMedia(list, count), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(lastError(med), MM_ERR_SEND);
}

TEST_F(MedInfoMove, VolumeListAllocationFailureReportsNoMemory) {
    sim->answer<MMVolumeListResp>(MM_VOLUME_LIST_REQ,
                                  [](MMVolumeListResp& r, kxsim::SimDecoder& d) {
                                      d.array(&r.volumes.items, 2);
                                      r.volumes.count = 2;
                                  })
        .headerOffset = offsetof(MMVolumeListResp, hdr);
    int* list = reinterpret_cast<int*>(&list);
    int count = 5;
    kxsim::failArrayAllocation();
    EXPECT_EQ(med.getVolumeListForMedia(list, count), -1);
    EXPECT_EQ(list, nullptr);
    // The count becomes 0 when the array cannot be allocated, whereas a failed exchange leaves it
    // untouched. In both cases the list itself is null.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lastError(med), MM_ERR_NO_MEMORY);
}

// A list count of 2^31 or more is no entries: nothing is read past what the record carries and no
// allocation is sized by it.
TEST_F(MedInfoMove, CountsOf2To31AndMoreAreEmptyLists) {
    // These are the smallest and the largest count with the top bit set. Read as signed 32-bit
    // numbers they would be -2147483648 and -1.
    for (uint32_t huge : {0x80000000u, 0xffffffffu}) {
        SCOPED_TRACE(huge);
        sim->answer<MMmoveMediaToSpareResp>(MM_MOVE_MEDIA_TO_SPARE_REQ,
                                            [huge](MMmoveMediaToSpareResp& r, kxsim::SimDecoder& d) {
                                                r.flag = 1;
                                                // Two real entries accompany the oversized count.
                                                // That makes a wrong treatment visible: if the
                                                // operation took over even these two, the caller's
                                                // vector would grow beyond its single entry.
                                                d.array(&r.jobs.items, 2);
                                                r.jobs.count = huge;
                                            });
        std::vector<MMDeletedJob> jobs(1);
        bool flag = false;
        EXPECT_EQ(med.moveMediaToSpareGroup(three, 3, 4, flag, &jobs), 0);
        EXPECT_TRUE(flag);
        EXPECT_EQ(jobs.size(), 1u);

        sim->answer<MMVolumeListResp>(MM_VOLUME_LIST_REQ,
                                      [huge](MMVolumeListResp& r, kxsim::SimDecoder& d) {
                                          d.array(&r.volumes.items, 2);
                                          r.volumes.count = huge;
                                      })
            .headerOffset = offsetof(MMVolumeListResp, hdr);
        int* list = nullptr;
        int count = -1;
        EXPECT_EQ(med.getVolumeListForMedia(list, count), 0);
        EXPECT_EQ(count, 0);
        EXPECT_NE(list, nullptr) << "an empty array, as for no volumes";
        med.deleteList(list);
        EXPECT_EQ(lastError(med), 0);
    }
}

// The three lookups that take the central-server short cut send nothing there.
TEST_F(MedInfoMove, LookupsOnTheCentralServerSendNothing) {
    onCentralServer();
    KXMMmedInfo central(42, KXMMPlatform::CentralServer);
    LibIdInfo lib{};
    // The output is filled with old values first. The lookup succeeds on the central server
    // without a service to ask, and must overwrite them with a zero id and an empty name so that
    // the caller does not mistake them for an answer.
    lib.libraryId = 9;
    std::strcpy(lib.libraryName, "old");
    EXPECT_EQ(central.getLibForMedia(0, lib), 0);
    EXPECT_EQ(lib.libraryId, 0);
    EXPECT_STREQ(lib.libraryName, "");

    int id = 9;
    // The result is 0 together with an id of 0, so on this platform success alone does not mean
    // that a medium was found.
    EXPECT_EQ(central.getMediaIdForBarUniqId(const_cast<char*>("BC"), true, id), 0);
    EXPECT_EQ(id, 0);

    int* list = reinterpret_cast<int*>(&id);
    int count = 4;
    // Unlike the other two lookups this one fails. The list is still set to null, and the count of
    // 4 is left as it was.
    EXPECT_EQ(central.getVolumeListForMedia(list, count), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 4);

    EXPECT_TRUE(sim->requests().empty());
    // Nor did they stamp a request: the first exchange made carries the first sequence number.
    EXPECT_EQ(central.setMediaExportable(9), 0);
    EXPECT_EQ(sim->last().header().sequenceNumber, 0);
}

// ---- data metrics ----

TEST_F(MedInfoOps, DataMetricsReadsReturnTheServicesValues) {
    sim->answer<MMMediaSideDataMetricsResp>(MM_MEDIA_SIDE_DATA_METRICS_REQ,
                                            [](MMMediaSideDataMetricsResp& r, kxsim::SimDecoder&) {
                                                r.upload = 1234;
                                                r.download = 5678;
                                            });
    int up = 0, down = 0;
    EXPECT_EQ(med.getDataMetricsForMedia(3, up, down), 0);
    EXPECT_EQ(up, 1234);
    EXPECT_EQ(down, 5678);
    // Both variables are reset so that the second pair of checks cannot pass on the values read
    // for the medium before.
    up = down = 0;
    EXPECT_EQ(med.getDataMetricsForMediaSide(4, up, down), 0);
    EXPECT_EQ(up, 1234);
    EXPECT_EQ(down, 5678);

    // A failed exchange or a service error leaves the outputs untouched and fails.
    up = down = -1;
    sim->failSend(129);
    EXPECT_EQ(med.getDataMetricsForMedia(3, up, down), -1);
    sim->replyServiceError(31, "unknown medium");
    EXPECT_EQ(med.getDataMetricsForMediaSide(3, up, down), -1);
    EXPECT_EQ(up, -1);
    EXPECT_EQ(down, -1);
    EXPECT_EQ(lastError(med), 31);
}

// A service error is a failure for the changes too.
TEST_F(MedInfoOps, DataMetricsChangesFailOnAServiceError) {
    const kxcall::Callable<int()> calls[] = {
        [&] { return med.setDataMetricsForMedia(1, 2, 3); }, [&] { return med.setDataMetricsForMediaSide(1, 2, 3); },
        [&] { return med.incrUploadDataForMedia(1, 2); },    [&] { return med.incrUploadDataForMediaSide(1, 2); },
        [&] { return med.incrDownloadDataForMedia(1, 2); },  [&] { return med.incrDownloadDataForMediaSide(1, 2); },
    };
    for (const auto& call : calls) {
        // The error has to be armed anew for every call, since it is used up by a single exchange.
        sim->replyServiceError(44, "metrics locked");
        EXPECT_EQ(call(), -1);
        EXPECT_EQ(lastError(med), 44);
    }
}

// ---- a media agent's messages ----

class MedInfoAgent : public MedInfoOps {
protected:
    // The second object is a member, so it is constructed together with the inherited client
    // object before this function runs. The platform is switched to the media agent only after the
    // base fixture has been prepared.
    void SetUp() override {
        MedInfoOps::SetUp();
        onMediaAgent();
    }
    KXMMmedInfo agent{42, KXMMPlatform::MediaAgent};
};

TEST_F(MedInfoAgent, ExportReplySendsTheResultsInOrder) {
    sim->inspect<MMKXMAExportResp>(MM_KXMA_EXPORT_RESP, [](const MMKXMAExportResp& q, kxsim::SimRequest& r) {
        std::string ids;
        for (uint32_t i = 0; i < q.results.count; ++i) {
            // Id and name are recorded as a pair, such as "2:m2", so the comparison covers the
            // order of the entries as well as the match between both fields of one entry.
            ids += (i ? "," : "") + std::to_string(q.results.items[i].mediaId) + ":" + q.results.items[i].mediaName;
        }
        r.texts["results"] = ids;
        r.texts["last"] = textOf(q.lastText);
        r.texts["error"] = textOf(q.head.errorText);
        r.texts["tag"] = q.head.requestTag;
    });
    std::list<ExportMediaRespInfo> results(3);
    int n = 1;
    for (ExportMediaRespInfo& e : results) {
        e.mediaId = n;
        std::snprintf(e.mediaName, sizeof(e.mediaName), "m%d", n);
        ++n;
    }
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMmedInfo::exportMediaKXMAResponse>, agent, sim.get());
    EXPECT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMmedInfo::exportMediaKXMAResponse>(agent, const_cast<char*>("EXP-1"), false,
                                                                             17, const_cast<char*>("jammed"), 8,
                                                                             results, const_cast<char*>("done"));
              }),
              0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_KXMA_EXPORT_RESP);
    EXPECT_EQ(r.texts.at("results"), "1:m1,2:m2,3:m3");
    EXPECT_EQ(r.texts.at("last"), "done");
    EXPECT_EQ(r.texts.at("error"), "jammed");
    EXPECT_EQ(r.texts.at("tag"), "EXP-1");
    MMKXMAExportResp q = r.as<MMKXMAExportResp>();
    EXPECT_EQ(q.results.count, 3u);
    EXPECT_EQ(q.intValue, 8);
    EXPECT_EQ(q.head.success, 0);
    EXPECT_EQ(q.head.errorCode, 17);

    // The same list is passed a second time, which works because the first reply only read it. A
    // missing error text and a missing last text are sent as null and do not stop the reply.
    EXPECT_EQ(kxclaims::op<&KXMMmedInfo::exportMediaKXMAResponse>(agent, const_cast<char*>("EXP-2"), true, 0, nullptr,
                                                                  0, results, nullptr),
              0);
    EXPECT_EQ(sim->last().texts.at("last"), "<null>");
    EXPECT_EQ(sim->last().texts.at("error"), "<null>");
    EXPECT_EQ(sim->last().as<MMKXMAExportResp>().head.success, 1);
}

TEST_F(MedInfoAgent, ExportReplyWithoutTagOrResultsSendsNothing) {
    std::list<ExportMediaRespInfo> none;
    std::list<ExportMediaRespInfo> one(1);
    // The first call has a tag but no results, the second has a result but no tag. Either omission
    // alone is enough for -1 without a request.
    EXPECT_EQ(
        agent.exportMediaKXMAResponse(const_cast<char*>("EXP"), true, 0, const_cast<char*>("e"), 0, none, nullptr), -1);
    EXPECT_EQ(agent.exportMediaKXMAResponse(nullptr, true, 0, nullptr, 0, one, nullptr), -1);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(MedInfoAgent, TapeCopyReplyFillsTheCallersHead) {
    sim->inspect<MMTape2TapeCopyKXMAResp>(
        MM_TAPE2TAPE_COPY_KXMA_RESP,
        [](const MMTape2TapeCopyKXMAResp& q, kxsim::SimRequest& r) { r.texts["error"] = textOf(q.head.errorText); });
    // The caller fills the fields and the operation fills the head. Two of the fields are set here
    // to show that they are sent along unchanged and are not cleared when the head is written.
    MMTape2TapeCopyKXMAResp reply{};
    reply.fields[0] = 5;
    reply.fields[3] = 8;
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMmedInfo::createTapeCopyResp>, agent, sim.get());
    EXPECT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMmedInfo::createTapeCopyResp>(agent, "COPY-1", reply, true, 4,
                                                                        const_cast<char*>("slow"));
              }),
              0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_TAPE2TAPE_COPY_KXMA_RESP);
    EXPECT_EQ(r.texts.at("error"), "slow");
    MMTape2TapeCopyKXMAResp sent = r.as<MMTape2TapeCopyKXMAResp>();
    EXPECT_STREQ(sent.head.requestTag, "COPY-1");
    EXPECT_EQ(sent.head.success, 1);
    EXPECT_EQ(sent.head.errorCode, 4);
    EXPECT_EQ(sent.fields[0], 5);
    EXPECT_EQ(sent.fields[3], 8);
    // The caller's record shows the head as sent, its text copy already released.
    EXPECT_STREQ(reply.head.requestTag, "COPY-1");
    EXPECT_EQ(reply.head.errorText, nullptr);

    // An empty error text is sent as null, just as if it had not been given. The record from the
    // first reply is reused, so the head has to be rewritten completely.
    EXPECT_EQ(kxclaims::op<&KXMMmedInfo::createTapeCopyResp>(agent, "COPY-2", reply, false, 0, const_cast<char*>("")),
              0);
    EXPECT_EQ(sim->last().texts.at("error"), "<null>");

    // Without a tag the reply is refused: the count remains at the two replies sent before.
    EXPECT_EQ(kxclaims::op<&KXMMmedInfo::createTapeCopyResp>(agent, nullptr, reply, true, 0, nullptr), -1);
    EXPECT_EQ(sim->requests().size(), 2u);
}

TEST_F(MedInfoAgent, TapeCopyProgressSendsFloats) {
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMmedInfo::updateTape2TapeProgress>, agent, sim.get());
    EXPECT_EQ(asWorded([&] {
                  return kxclaims::op<&KXMMmedInfo::updateTape2TapeProgress>(agent, 3, 1UL << 40, 0.5f, 1.25f, 100.0f);
              }),
              0);
    const kxsim::SimRequest& r = sim->last();
    EXPECT_EQ(r.type, MM_TAPE2TAPE_COPY_UPDATE_REQ);
    EXPECT_EQ(r.header().magic, MMS2MAGIC);
    // The size and the raw bytes are checked because the layout matters here. The three floats
    // start at offset 0x30, which is 48, and take 12 bytes up to 60. If the arguments were widened
    // to doubles or placed elsewhere, the bytes copied out would not give 0.5, 1.25 and 100.
    ASSERT_EQ(r.bytes.size(), 72u);
    float f[3];
    std::memcpy(f, r.bytes.data() + 0x30, sizeof(f));
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_EQ(f[1], 1.25f);
    EXPECT_EQ(f[2], 100.0f);
    MMTape2TapeCopyUpdateReq q = r.as<MMTape2TapeCopyUpdateReq>();
    EXPECT_EQ(q.value, 3);
    EXPECT_EQ(q.count, 1UL << 40);
    // The progress message goes one way: the operation returns 0 without receiving anything, so
    // its success says only that the message was sent.
    EXPECT_EQ(sim->receives(), 0);
}

}  // namespace
