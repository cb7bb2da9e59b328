// The reservation exchanges: what each sends, what the handle takes from the reply (and when), the
// validity checks and the client lookup.

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/EvDebug.h"
#include "reserve/MMReservationRecords.h"
#include "reserve/MMTapeCatalogRecords.h"
#include "reserve/tests/KXMMreserveMountTestSupport.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"

namespace {

using namespace rmtest;

// Checks the reservation calls of a KXMMreserveMount handle: the fields they send, the parts of a
// reply the handle keeps, and what is left after a failure. Some of the handle's state has no
// getter, so the fixture makes the handle send a further request and reads the value there. Those
// helpers add to the simulation's records and therefore come after the checks on the call under
// test. Most state checks start from a mounted handle, whose values (volume 77, drive 31, second
// reservation value 62) differ from the scripted replies, so an old value can be told from a new
// one.
class Reservations : public ReserveTest {
protected:
    // The handle's own volume id, as the catalogue request of catalogueMedia(-1, ...) carries it.
    int volumeIdMember(KXMMreserveMount& h) {
        AdditionalArgs_t args;
        int drive = 0;
        char name[] = "probe";
        // The call has to succeed for the reading to mean anything. It sends a request of its own,
        // which becomes the last one in the records.
        EXPECT_EQ(h.catalogueMedia(-1, drive, -1, name, args), 0);
        const kxsim::SimRequest* sent = sim->lastOf(MM_TAPE_CATALOG_REQ);
        // -999 stands for no catalogue request at all and matches none of the volume ids the tests
        // expect, -1 included.
        return sent ? sent->as<MMTapeCatalogReq>().volumeId : -999;
    }
    // The second reservation value the handle sends back in its releases.
    int secondValue(KXMMreserveMount& h) {
        char name[] = "probe";
        // This is a real release and not a plain read, so it comes after the checks on the OML
        // parameters. Tests may still read the volume id member afterwards: they do so and find
        // the value of the exchange.
        EXPECT_EQ(h.releaseVol(name, -1, 0), 0);
        return sim->lastOf(MM_UNRESERVE_UNMOUNT_VOL_FROM_DRIVE_REQ)
            ->as<MMUnreserveUnmountVolFromDriveReq>()
            .secondReservationValue;
    }
    // A handle that mounted once, so that its OML parameters can be read.
    void mounted(KXMMreserveMount& h) {
        char name[] = "first";
        // ASSERT needs a function returning void, and a failure ends this helper but not the test
        // that called it.
        ASSERT_EQ(h.mountVol(name, 77, kFlags1), 0);
    }
};

template <class Resp>
void answerReservation(kxsim::SimService& sim, unsigned long type, int volumeOrResult) {
    // The parameter type depends on Resp, so the branch that does not fit the reply type is
    // dropped at compile time and may name fields which that type lacks.
    sim.answer<Resp>(type, [volumeOrResult](Resp& r, kxsim::SimDecoder&) {
        if constexpr (requires { r.volumeId; }) {
            // A reply with a volume id, as for replaceActiveVol, carries no reservation values
            // here, so the handle must keep the 62 from its mount.
            r.volumeId = volumeOrResult;
        } else {
            r.reservationResult = volumeOrResult;
            // 71 and 72 differ from the mount's values, so a handle that returns 72 in a later
            // release has taken it from this reply.
            r.firstReservationValue = 71;
            r.secondReservationValue = 72;
        }
        // Set for both kinds of reply; the mount gives 31, so 555 proves that the OML parameters
        // were replaced.
        r.oml.driveId = 555;
    });
}

// What a reservation request carried: its context id and its ints after it, in record order.
struct SentArgs {
    int64_t contextId = 0;
    std::vector<int32_t> ints;
};
using ArgsReader = kxcall::Callable<SentArgs(const kxsim::SimRequest&)>;

// Reads the context id and the named int fields (an int array field gives all its entries) of a
// request as `Req`.
template <class Req, class... Fields>
ArgsReader argsOf(Fields... fields) {
    // The reader is stored in the table and runs later, so it copies the member pointers instead
    // of referring to the parameters.
    return [=](const kxsim::SimRequest& sent) {
        const Req q = sent.as<Req>();
        SentArgs args{q.contextId, {}};
        auto add = [&args](const auto& field) {
            // The parameter is a reference to const, which has to be stripped before the test:
            // is_array is false for a reference, and the array would then be pushed as if it were
            // one int.
            if constexpr (std::is_array_v<std::remove_cvref_t<decltype(field)>>) {
                args.ints.insert(args.ints.end(), std::begin(field), std::end(field));
            } else {
                args.ints.push_back(field);
            }
        };
        (add(q.*fields), ...);
        // The fold above goes from left to right, so the ints stand in the order in which the
        // fields were named to argsOf.
        return args;
    };
}

// One row of the exchange table: a call, the request it must produce, and the state the handle
// must be in afterwards.
struct ExchangeRow {
    kxclaims::Called<int(KXMMreserveMount&)> operation;  // as declared, for its lock words
    unsigned long type;
    ArgsReader read;            // the request's fields, by member
    std::vector<int32_t> sent;  // the request's ints after the context id
    int volumeAfter;            // the handle's volume id member after a completed exchange
    bool takesValues;           // the reservation values and OML parameters come from the reply
};

TEST_F(Reservations, ExchangeFormsSendTheirArgumentsAndTakeTheReplyIntoTheHandle) {
    answerReservation<MMReplaceActiveVol2Resp>(*sim, MM_REPLACE_ACTIVE_VOL2_REQ, 88);
    // The 5 is the reservation result in the reply. The calls still return 0, so this value is not
    // passed on as their return value.
    answerReservation<MMExchangeVolReserveResp>(*sim, MM_EXCHANGE_VOL_RESERVE_REQ, 5);
    answerReservation<MMExchangeMAAndDPReserveResp>(*sim, MM_EXCHANGE_MA_AND_DP_RESERVE_REQ, 5);
    answerReservation<MMExchangeMAAndDPReserveByProxyResp>(*sim, MM_EXCHANGE_MA_AND_DP_RESERVE_BY_PROXY_REQ, 5);
    using Replace = MMReplaceActiveVol2Req;
    using Args = MMReservationArgsReq;
    using Proxy = MMExchangeMAAndDPReserveByProxyReq;
    // The fields are named as first, third, second, so a call with 1, 2, 3 must read as {1, 3, 2}.
    const ArgsReader replaceArgs = argsOf<Replace>(&Replace::firstArg, &Replace::thirdArg, &Replace::secondArg);
    // Serves five rows and two message types, because those requests share one record.
    const ArgsReader fiveArgs = argsOf<Args>(&Args::args);
    // Includes both reserved fields, so the row also requires that they go out as 0.
    const ArgsReader proxyArgs = argsOf<Proxy>(&Proxy::args, &Proxy::reserved1, &Proxy::reserved2);
    // The expected ints show how the shorter forms fill the five-argument request: the
    // four-argument overload puts -1 in third place, and the drive pool form puts -1 first and 0
    // last. After the volume exchanges the volume id member is the second int sent, which is 2, or
    // 1 for the drive pool form whose arguments move up by one. The MA and DP exchanges leave the
    // mounted 77, and replaceActiveVol takes 88 from its reply.
    const std::vector<ExchangeRow> rows = {
        {{kxclaims::op<&KXMMreserveMount::replaceActiveVol>,
          [](KXMMreserveMount& h, auto op) { return op(h, 1, 2, 3); }},
         MM_REPLACE_ACTIVE_VOL2_REQ,
         replaceArgs,
         {1, 3, 2},
         88,
         false},
        {{kxclaims::op<&KXMMreserveMount::exchangeVolReservation>,
          [](KXMMreserveMount& h, auto op) { return op(h, 1, 2, 3, 4, 5); }},
         MM_EXCHANGE_VOL_RESERVE_REQ,
         fiveArgs,
         {1, 2, 3, 4, 5},
         2,
         true},
        {{kxclaims::op<kxclaims::of<int(int, int, int, int)>(&KXMMreserveMount::exchangeVolReserve)>,
          [](KXMMreserveMount& h, auto op) { return op(h, 1, 2, 3, 4); }},
         MM_EXCHANGE_VOL_RESERVE_REQ,
         fiveArgs,
         {1, 2, -1, 3, 4},
         2,
         true},
        {{kxclaims::op<kxclaims::of<int(int, int, int, int, int)>(&KXMMreserveMount::exchangeVolReserve)>,
          [](KXMMreserveMount& h, auto op) { return op(h, 1, 2, 3, 4, 5); }},
         MM_EXCHANGE_VOL_RESERVE_REQ,
         fiveArgs,
         {1, 2, 3, 4, 5},
         2,
         true},
        {{kxclaims::op<&KXMMreserveMount::reserveVolAndUseDrivePoolReserveIfYouCan>,
          [](KXMMreserveMount& h, auto op) { return op(h, 1, 2, 3); }},
         MM_EXCHANGE_VOL_RESERVE_REQ,
         fiveArgs,
         {-1, 1, 2, 3, 0},
         1,
         true},
        {{kxclaims::op<&KXMMreserveMount::exchangeMAAndDPReservation>,
          [](KXMMreserveMount& h, auto op) { return op(h, 1, 2, 3, 4, 5); }},
         MM_EXCHANGE_MA_AND_DP_RESERVE_REQ,
         fiveArgs,
         {1, 2, 3, 4, 5},
         77,
         true},
        {{kxclaims::op<&KXMMreserveMount::exchangeMAAndDPReservationByProxy>,
          [](KXMMreserveMount& h, auto op) { return op(h, 1, 2, 3, 4, 5); }},
         MM_EXCHANGE_MA_AND_DP_RESERVE_BY_PROXY_REQ,
         proxyArgs,
         {1, 2, 3, 4, 5, 0, 0},
         77,
         true},
    };
    for (const ExchangeRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.operation << " " << testing::PrintToString(row.sent));
        // A new handle for each row, so that nothing taken from one reply can make a later row
        // pass.
        KXMMreserveMount h(KXMMPlatform::MediaAgent, 600);
        mounted(h);
        // Removes the request of the mount; the count below would otherwise be two.
        sim->clearRecords();
        ASSERT_EQ(asWorded(row.operation, h, [&] { return row.operation(h); }), 0);
        ASSERT_EQ(sim->requests().size(), 1u);
        const kxsim::SimRequest& sent = sim->last();
        EXPECT_EQ(sent.type, row.type);
        EXPECT_EQ(sent.header().magic, MMS2MAGIC);
        const SentArgs args = row.read(sent);
        EXPECT_EQ(args.contextId, 600);
        // Fatal on purpose, since the loop below indexes both vectors by the length of the
        // expected one.
        ASSERT_EQ(args.ints.size(), row.sent.size());
        for (size_t i = 0; i < row.sent.size(); ++i) {
            EXPECT_EQ(args.ints[i], row.sent[i]) << "argument " << i;
        }
        EXPECT_EQ(h.getOmlParams()->driveId, 555) << "the reply's OML parameters";
        // getVolumeID reads the media record, which is kept apart from the volume id member read
        // below. After a volume exchange the two differ, 77 here against 2 there; replaceActiveVol
        // sets both to 88.
        if (row.type == MM_REPLACE_ACTIVE_VOL2_REQ) {
            EXPECT_EQ(h.getVolumeID(), 88) << "the media record's volume id too";
        } else {
            EXPECT_EQ(h.getVolumeID(), 77) << "the media record's volume id stays";
        }
        // Both readings send requests, so they stand behind the request count and the checks on
        // what was sent.
        EXPECT_EQ(secondValue(h), row.takesValues ? 72 : 62);
        EXPECT_EQ(volumeIdMember(h), row.volumeAfter);
    }
}

TEST_F(Reservations, ServiceErrorStillTakesTheReplyAndTransportFailureTakesNothing) {
    answerReservation<MMExchangeVolReserveResp>(*sim, MM_EXCHANGE_VOL_RESERVE_REQ, 5);
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    mounted(h);
    sim->replyServiceError(66, "taken");
    // The call fails, yet the handle has changed as if it had succeeded: drive 555, second value
    // 72, and the second argument 4 as volume id. Callers cannot assume that -1 leaves the handle
    // alone.
    EXPECT_EQ(h.exchangeVolReservation(3, 4, 0, 0, 0), -1);
    EXPECT_EQ(lastError(h), 66);
    EXPECT_EQ(h.getOmlParams()->driveId, 555);
    EXPECT_EQ(secondValue(h), 72);
    EXPECT_EQ(volumeIdMember(h), 4);

    // Only the first argument reaches the handle when nothing arrives.
    answerReservation<MMExchangeVolReserveResp>(*sim, MM_EXCHANGE_VOL_RESERVE_REQ, 5);
    // A second handle, because the first one already holds the values of the refused reply.
    KXMMreserveMount g(KXMMPlatform::MediaAgent);
    mounted(g);
    sim->failReceive(129);
    // This form sends -1, 1, 2, 3, 0, so the first argument of the exchange is -1 and not the
    // caller's 1. The volume id member is set to it before the send and to the second one after
    // the reply, which is why -1 remains here.
    EXPECT_EQ(g.reserveVolAndUseDrivePoolReserveIfYouCan(1, 2, 3), -1);
    EXPECT_EQ(lastError(g), MM_ERR_RECEIVE);
    EXPECT_EQ(g.getOmlParams()->driveId, 31) << "the mount's OML parameters stay";
    EXPECT_EQ(secondValue(g), 62);
    EXPECT_EQ(volumeIdMember(g), -1);
}

TEST_F(Reservations, ClearMountsAndTheDataMoverMaskSendTheirFields) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent, 601);
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::clearMountsForJob>, h, [&](auto op) { return op(h); }), 0);
    EXPECT_EQ(sim->last().type, MM_CLEAR_MOUNTS_FOR_JOB_REQ);
    EXPECT_EQ(sim->last().as<MMClearMountsForJobReq>().contextId, 601);

    struct Case {
        const char* name;
        kxclaims::Called<int(KXMMreserveMount&)> operation;
        int32_t reset;
    };
    // setDataMoverResMask is overloaded, so its address is ambiguous until the signature given to
    // of<> picks one form. All three calls use the same request: the form with a bool sends it as
    // reset, the one without sends 0, and resetDataMoverResMask sends 1.
    const std::vector<Case> cases = {
        {"set/3",
         {kxclaims::op<kxclaims::of<int(long long, int, bool)>(&KXMMreserveMount::setDataMoverResMask)>,
          [](KXMMreserveMount& g, auto op) { return op(g, 1LL << 35, 9, true); }},
         1},
        {"set/2",
         {kxclaims::op<kxclaims::of<int(long long, int)>(&KXMMreserveMount::setDataMoverResMask)>,
          [](KXMMreserveMount& g, auto op) { return op(g, 1LL << 35, 9); }},
         0},
        {"reset",
         {kxclaims::op<&KXMMreserveMount::resetDataMoverResMask>,
          [](KXMMreserveMount& g, auto op) { return op(g, 1LL << 35, 9); }},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(asWorded(c.operation, h, [&] { return c.operation(h); }), 0);
        const auto q = sim->last().as<MMSetDataMoverResMaskReq>();
        EXPECT_EQ(sim->last().type, MM_SET_DATA_MOVER_RES_MASK_REQ);
        // 1LL << 35 would become 0 if it were narrowed to 32 bits on the way.
        EXPECT_EQ(q.value64, 1LL << 35);
        EXPECT_EQ(q.value, 9);
        EXPECT_EQ(q.reset, c.reset);
    }
    // Used up by the next call, which reports the service's own code 8 as the last error.
    sim->replyServiceError(8, "no job");
    EXPECT_EQ(h.clearMountsForJob(), -1);
    EXPECT_EQ(lastError(h), 8);
}

TEST_F(Reservations, ValidityIsAnsweredUnderItsOwnResponseType) {
    // Passes the response type explicitly as the last argument, which the other answers in these
    // tests leave out. The value 2 shows that anything but zero counts as valid.
    sim->answer<MMIsReservationValidResp>(
        MM_IS_RESERVATION_VALID_REQ, [](MMIsReservationValidResp& r, kxsim::SimDecoder&) { r.valid = 2; },
        MM_IS_RESERVATION_VALID_RESP);
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    bool valid = false;
    ASSERT_EQ(
        asWorded(kxclaims::op<&KXMMreserveMount::isReservationValid>, h, [&](auto op) { return op(h, 4, 5, valid); }),
        0);
    EXPECT_TRUE(valid);
    const auto q = sim->last().as<MMIsReservationValidReq>();
    EXPECT_EQ(q.firstArg, 4);
    // The record has a reserved field between the two arguments; it must be 0, and the second
    // argument must not slip into it.
    EXPECT_EQ(q.reserved1, 0);
    EXPECT_EQ(q.secondArg, 5);

    sim->failReceive(129);
    // valid is still true from the call before, so a failed query has to write false and not leave
    // the old answer standing.
    EXPECT_EQ(kxclaims::op<&KXMMreserveMount::isReservationValid>(h, 4, 5, valid), -1);
    EXPECT_FALSE(valid);
    EXPECT_EQ(lastError(h), MM_ERR_RECEIVE);
}

class ValidityList : public Reservations {
protected:
    // Answers with `n` entries (null array for -1), each holding its index in every value.
    void answerEntries(int n) {
        sim->answer<MMIsReservationValidForResvOrRCIDListResp>(
            MM_IS_RESERVATION_VALID_LIST_REQ, [n](MMIsReservationValidForResvOrRCIDListResp& r, kxsim::SimDecoder& d) {
                // For -1 the count is 2, as for a good answer to two queries, while the array
                // stays null. The missing array is then the one thing wrong with the reply.
                r.entries.count = n < 0 ? 2 : static_cast<uint32_t>(n);
                if (n >= 0) {
                    MMRCIdAndResvIdIsValidInfo* items = d.array(&r.entries.items, static_cast<size_t>(n));
                    for (int i = 0; i < n; ++i) {
                        // Of the values, just these two are set: entry 1 holds 101 in values[0]
                        // and 1 in values[3].
                        items[i].values[0] = 100 + i;
                        items[i].values[3] = 1;
                    }
                }
            });
    }
    const MMRCIdAndResvIdInfo entries[2] = {{1, 2}, {3, 4}};
};

// A null array, a zero count and a negative count all return 0 without touching the result
// pointer. So 0 does not promise an array: a caller who sets the pointer to null beforehand can
// tell the cases apart.
TEST_F(ValidityList, NoEntriesSendNothingAndTouchNothing) {
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    MMRCIdAndResvIdIsValidInfo marker;
    // Points to a known object, so that any write to the pointer, null included, would be noticed.
    MMRCIdAndResvIdIsValidInfo* result = &marker;
    EXPECT_EQ(h.isReservationValidForResvOrRCIDList(nullptr, 2, result), 0);
    EXPECT_EQ(h.isReservationValidForResvOrRCIDList(entries, 0, result), 0);
    EXPECT_EQ(h.isReservationValidForResvOrRCIDList(entries, -3, result), 0);
    EXPECT_EQ(result, &marker);
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(ValidityList, AnswerOfOneEntryPerQueryIsHandedToTheCaller) {
    answerEntries(2);
    // Reads the second entry, which shows that the whole array was sent and that the pair {3, 4}
    // kept its order.
    sim->inspect<MMIsReservationValidForResvOrRCIDListReq>(
        MM_IS_RESERVATION_VALID_LIST_REQ, [](const MMIsReservationValidForResvOrRCIDListReq& q, kxsim::SimRequest& r) {
            r.texts["entries"] = std::to_string(q.entries.count) + ":" + std::to_string(q.entries.items[1].rcId) + "," +
                                 std::to_string(q.entries.items[1].reservationId);
        });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    MMRCIdAndResvIdIsValidInfo* result = nullptr;
    ASSERT_EQ(asWorded(kxclaims::op<&KXMMreserveMount::isReservationValidForResvOrRCIDList>, h,
                       [&](auto op) { return op(h, entries, 2, result); }),
              0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result[0].values[0], 100);
    EXPECT_EQ(result[1].values[0], 101);
    EXPECT_EQ(result[1].values[3], 1);
    // The array belongs to the caller after a successful call and has to be freed with delete[].
    delete[] result;
    EXPECT_EQ(sim->last().texts.at("entries"), "2:3,4");
}

TEST_F(ValidityList, AnswerThatDoesNotMatchTheQueryHandsNothing) {
    struct Case {
        const char* name;
        kxcall::Callable<void()> script;
        bool logged;
    };
    // The first three answers arrive without an error but do not fit the two queries, and these
    // are logged. The service error comes with a well-formed answer of two entries, so the header
    // alone causes the refusal; like the transport failure, it returns before the comparison and
    // leaves no such log line.
    const std::vector<Case> cases = {
        {"fewer", [this] { answerEntries(1); }, true},
        {"more", [this] { answerEntries(3); }, true},
        {"null array", [this] { answerEntries(-1); }, true},
        {"service error",
         [this] {
             answerEntries(2);
             sim->replyServiceError(12, "bad");
         },
         false},
        {"transport", [this] { sim->failReceive(129); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxLogCapture::clear();
        c.script();
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        MMRCIdAndResvIdIsValidInfo* result = nullptr;
        EXPECT_EQ(h.isReservationValidForResvOrRCIDList(entries, 2, result), -1);
        EXPECT_EQ(result, nullptr);
        // Compares with the expected flag instead of just looking for the text, so a message
        // logged in the last two cases fails as well.
        EXPECT_EQ(KxLogCapture::contains("isReservationValidForResvOrRCIDList: Number of reservations in response is "
                                         "not the same as input."),
                  c.logged);
    }
}

TEST_F(ValidityList, AllocationFailuresRaiseTheEventAndFail) {
    // The first array allocation is the copy of the queries, made before the send; the second
    // comes once the request is out. Both must raise one event and leave the caller's pointer
    // null.
    for (int nth = 1; nth <= 2; ++nth) {
        SCOPED_TRACE(nth);
        answerEntries(2);
        sim->clearRecords();
        KXMMreserveMount h(KXMMPlatform::MediaAgent);
        KxEventCapture::clear();
        MMRCIdAndResvIdIsValidInfo* result = nullptr;
        // Armed directly before the call, so that the arrays of the test's own setup are not
        // counted.
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(h.isReservationValidForResvOrRCIDList(entries, 2, result), -1);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(sim->requests().size(), nth == 1 ? 0u : 1u) << "the query's copy fails before sending";
    }
}

// A mount rebuilds the OML parameters whole: nothing a reservation reply put there survives it (not in
// a text's tail, a field no record feeds, or padding). They read as a fresh handle's after that mount.
TEST_F(Reservations, MountRebuildsTheOmlParametersWhole) {
    sim->answer<MMExchangeVolReserveResp>(MM_EXCHANGE_VOL_RESERVE_REQ,
                                          [](MMExchangeVolReserveResp& r, kxsim::SimDecoder&) {
                                              r.reservationResult = 5;
                                              // Fills the whole record, padding and text ends
                                              // included, so that no byte of it is zero and
                                              // anything left over after the next mount would
                                              // show.
                                              std::memset(static_cast<void*>(&r.oml), 'Z', sizeof(r.oml));
                                          });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    mounted(h);
    (void)h.exchangeVolReservation(3, 4, 0, 0, 0);
    // Four 'Z' bytes read as an int. Without this check the comparison below would also pass if
    // the reply had never reached the handle.
    ASSERT_EQ(h.getOmlParams()->value1, 0x5a5a5a5a) << "the reply's OML parameters were taken";
    mounted(h);
    KXMMreserveMount fresh(KXMMPlatform::MediaAgent);
    mounted(fresh);
    // memcmp compares padding and the bytes behind a text's end too, so filling the members one by
    // one would not be enough: the whole block has to be reset first.
    EXPECT_EQ(std::memcmp(h.getOmlParams(), fresh.getOmlParams(), sizeof(KXMAOMLParams)), 0);
    // Equal blocks could both be empty, so this confirms that the mount really filled them.
    EXPECT_STREQ(h.getOmlParams()->mountPoint, "/dev/nst0");
}

TEST_F(Reservations, ClientLookupFillsTheClientNameOrEmptiesIt) {
    sim->answer<MMLookupReservationResp>(MM_LOOKUP_RESERVATION_REQ, [](MMLookupReservationResp& r, kxsim::SimDecoder&) {
        r.clientId = 14;
        fill(r.clientName, 'c');
        r.clientName[sizeof(r.clientName) - 1] = 'c';  // no terminator in the field
    });
    KXMMreserveMount h(KXMMPlatform::MediaAgent);
    int client = -1;
    ASSERT_EQ(
        asWorded(kxclaims::op<&KXMMreserveMount::GetClientIdByRCID>, h, [&](auto op) { return op(h, 9, client); }), 0);
    EXPECT_EQ(client, 14);
    EXPECT_EQ(sim->last().as<MMLookupReservationReq>().rcId, 9);
    // The field in the reply has no terminator, so the handle has to limit the length and end the
    // text itself.
    EXPECT_EQ(std::strlen(h.GetClientName()), 1023u);

    sim->failReceive(129);
    EXPECT_EQ(kxclaims::op<&KXMMreserveMount::GetClientIdByRCID>(h, 9, client), -1);
    // Both outputs were filled by the call before (14 and the long name), so 0 and the empty name
    // show that a failed lookup clears them.
    EXPECT_EQ(client, 0);
    EXPECT_STREQ(h.GetClientName(), "");
    EXPECT_EQ(lastError(h), MM_ERR_RECEIVE);

    // A name without a client id is not served.
    sim->answer<MMLookupReservationResp>(MM_LOOKUP_RESERVATION_REQ, [](MMLookupReservationResp& r, kxsim::SimDecoder&) {
        // Sets the name but no client id.
        std::strcpy(r.clientName, "orphan");
    });
    // The lookup itself still succeeds with 0; an empty name is the sign that no client was found.
    ASSERT_EQ(kxclaims::op<&KXMMreserveMount::GetClientIdByRCID>(h, 9, client), 0);
    EXPECT_STREQ(h.GetClientName(), "");
}

}  // namespace
