// Media-agent host lists and administration, duplicate barcodes, storage-policy pairs, cost categories,
// and the lookups that hand the whole answer to the caller.

#include <cstring>
#include <string>

#include "config/KXMMConfig.h"
#include "session/MMErrorCodes.h"
#include "session/MMMessageTypes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"
#include "sim/testing/LockClaims.h"

namespace {

// Fills a caller's record with garbage, to see what an operation writes into it.
template <class T>
void scribble(T& record) {
    // The fill byte is not zero, so a byte the operation leaves alone cannot pass for a cleared
    // one in allZero. The cast to void* keeps compilers from warning about a raw write over a
    // class type.
    std::memset(static_cast<void*>(&record), 0x5a, sizeof(T));
}

// Looks at the object's bytes rather than its members, so padding counts too. A record passes only
// if its whole storage was cleared: one leftover 0x5a from scribble, even between two fields,
// gives false.
template <class T>
bool allZero(const T& record) {
    const char* p = reinterpret_cast<const char*>(&record);
    for (size_t i = 0; i < sizeof(T); ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

// Tests script the simulated service through sim before they call the object. An answer registered
// for a request type serves later requests of that type as well, while an injected failure such as
// failSend or replyServiceError is used up by one exchange, so the call after it works normally
// again.
class KXMMconfigHosts : public KxTest {
protected:
    // Builds n agents whose fields can be told apart by index: with n = 2 the last one has id 11,
    // name "ma1" and values[3] = 101. With n = 0 the answer is a successful one with an empty
    // list.
    void answerAgents(int n) {
        // The filler runs when a request arrives, after this method has returned, so it has to
        // capture n by value.
        sim->answer<MMGetMediaAgentListResp>(MM_GET_MEDIA_AGENT_LIST_REQ,
                                             [n](MMGetMediaAgentListResp& r, kxsim::SimDecoder& d) {
                                                 MMMediaAgentInfoStruct* e = d.array(&r.agents.items, n);
                                                 for (int i = 0; i < n; ++i) {
                                                     e[i].id = 10 + i;
                                                     std::snprintf(e[i].name, sizeof(e[i].name), "ma%d", i);
                                                     e[i].values[3] = 100 + i;
                                                 }
                                                 // The array and its count are separate fields of the
                                                 // answer. Allocating the array does not stand in for
                                                 // the count, so a filler that wants its entries seen
                                                 // has to set both.
                                                 r.agents.count = static_cast<uint32_t>(n);
                                             });
    }
};

// ---- media-agent lists ----

TEST_F(KXMMconfigHosts, ResetSendsACopyOfTheNameAndTheAllFlag) {
    // The request holds the name as a pointer, so the recorded bytes give only an address. The
    // text is therefore saved while the request is being sent. A null name is replaced by a marker
    // because a std::string must not be built from a null pointer.
    sim->inspect<MMresetMediaAgentReq>(
        MM_RESET_MEDIA_AGENT_REQ,
        [](const MMresetMediaAgentReq& q, kxsim::SimRequest& r) { r.texts["name"] = q.name ? q.name : "<null>"; });
    char name[] = "ma7";
    KXMMconfig cfg(KXMMPlatform::Client);
    // Three entry points share one request type and differ in the name and the flag they put into
    // it: a single agent sends 0, all agents send the name "All" with 1, and the list form passes
    // on the text and the flag it is given.
    struct Case {
        kxclaims::Called<int()> operation;
        const char* name;
        int all;
    };
    const Case cases[] = {
        {{kxclaims::op<&KXMMconfig::resetMediaAgent>, [&](auto op) { return op(cfg, name); }}, "ma7", 0},
        {{kxclaims::op<&KXMMconfig::resetAllMediaAgents>, [&](auto op) { return op(cfg); }}, "All", 1},
        {{kxclaims::op<&KXMMconfig::resetMediaAgentList>, [&](auto op) { return op(cfg, "x", true); }}, "x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Recorded requests pile up over the rounds, so the count is taken anew here and the
        // operation must add exactly one to it.
        const size_t before = sim->requests().size();
        kxclaims::CallUnderWords asWorded(c.operation, cfg, sim.get());
        EXPECT_EQ(asWorded(c.operation), 0);
        EXPECT_EQ(sim->requests().size(), before + 1);
        EXPECT_EQ(sim->last().type, MM_RESET_MEDIA_AGENT_REQ);
        EXPECT_EQ(sim->last().texts.at("name"), c.name);
        MMresetMediaAgentReq sent = sim->last().as<MMresetMediaAgentReq>();
        EXPECT_EQ(sent.all, c.all);
        // Compares addresses only and does not read through the sent pointer, whose memory belongs
        // to the finished call. The first row is the one that passes this buffer in, so that is
        // where the comparison matters.
        EXPECT_NE(sent.name, name);  // a copy of its own
    }
    size_t sent = sim->requests().size();
    // A null name is refused before anything is sent, which the unchanged number of requests
    // shows.
    EXPECT_EQ(cfg.resetMediaAgent(nullptr), -1);
    EXPECT_EQ(sim->requests().size(), sent);

    // The service's own error code, not just the -1 result, must be available from the object
    // afterwards.
    sim->replyServiceError(4, "unknown");
    EXPECT_EQ(cfg.resetMediaAgent(name), -1);
    EXPECT_EQ(lastError(cfg), 4);
}

TEST_F(KXMMconfigHosts, EveryAgentListSendsTheSameRequestAndCopiesWholeEntries) {
    answerAgents(2);
    KXMMconfig cfg(KXMMPlatform::Client);
    using Getter = int (KXMMconfig::*)(MMMediaAgentInfoStruct*&, int&);
    // The four getters have the same signature, so pointers to members let one loop hold them to
    // the same behaviour. The label names the failing getter in the output.
    const std::pair<const char*, Getter> getters[] = {{"media agents", &KXMMconfig::getMediaAgentList},
                                                      {"library agents", &KXMMconfig::getLibraryAgentList},
                                                      {"drive agents", &KXMMconfig::getDriveAgentList},
                                                      {"RSM agents", &KXMMconfig::getRsmAgentList}};
    for (const auto& [label, get] : getters) {
        SCOPED_TRACE(label);
        MMMediaAgentInfoStruct* list = nullptr;
        int count = 0;
        EXPECT_EQ((cfg.*get)(list, count), 0);
        EXPECT_EQ(count, 2);
        // EXPECT_EQ does not stop the test, so list[1] is read only when two entries really came
        // back. Otherwise an empty entry is used, and the checks below fail without reading past
        // the array.
        const MMMediaAgentInfoStruct second = count == 2 ? list[1] : MMMediaAgentInfoStruct{};
        EXPECT_EQ(second.id, 11);
        EXPECT_STREQ(second.name, "ma1");
        EXPECT_EQ(second.values[3], 101);
        EXPECT_EQ(sim->last().type, MM_GET_MEDIA_AGENT_LIST_REQ);
        // The size check shows that nothing follows the fixed record, and value is 0 for all four
        // getters. The request thus does not say whether library, drive or RSM agents were asked
        // for.
        EXPECT_EQ(sim->last().bytes.size(), sizeof(MMGetMediaAgentListReq));
        EXPECT_EQ(sim->last().as<MMGetMediaAgentListReq>().value, 0);
        // The pointer is passed by reference: the delete releases the array and sets the caller's
        // pointer to null.
        cfg.deleteMediaAgentList(list);
        EXPECT_EQ(list, nullptr);
    }
}

TEST_F(KXMMconfigHosts, EmptyAgentListLeavesTheCallersPointer) {
    answerAgents(0);
    KXMMconfig cfg(KXMMPlatform::Client);
    // A recognisable non-null address that is only compared, never read through. With a null
    // start, "left alone" and "set to null" would look the same. The count starts at 5 for the
    // same reason, so that 0 proves it was written.
    MMMediaAgentInfoStruct* list = reinterpret_cast<MMMediaAgentInfoStruct*>(&cfg);
    int count = 5;
    EXPECT_EQ(cfg.getMediaAgentList(list, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, reinterpret_cast<MMMediaAgentInfoStruct*>(&cfg));
}

TEST_F(KXMMconfigHosts, AgentListFailures) {
    answerAgents(3);
    KXMMconfig cfg(KXMMPlatform::Client);
    MMMediaAgentInfoStruct* list = nullptr;
    int count = 7;
    // When the send fails no answer exists, and the caller's count keeps its old 7. The allocation
    // failure below differs: there an answer did arrive, and the count is set to 0.
    sim->failSend(129);
    EXPECT_EQ(cfg.getMediaAgentList(list, count), -1);
    EXPECT_EQ(count, 7);

    // Makes the next array allocation fail, which is the copy meant for the caller. The call must
    // then report no entries, hand out no pointer and raise one out-of-memory event.
    kxsim::failArrayAllocation();
    EXPECT_EQ(cfg.getMediaAgentList(list, count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);

    // Entries copied before a failed header check stay with the caller.
    sim->replyServiceError(9, "partial");
    EXPECT_EQ(cfg.getMediaAgentList(list, count), -1);
    EXPECT_EQ(count, 3);
    ASSERT_NE(list, nullptr);
    // The third entry has id 10 + 2 = 12, so the whole list was copied although the call returned
    // -1. A caller must not take -1 to mean that there is nothing to release.
    EXPECT_EQ(list[2].id, 12);
    cfg.deleteMediaAgentList(list);
}

TEST_F(KXMMconfigHosts, ExtendedAgentList) {
    sim->answer<MMGetMediaAgentListExResp>(MM_GET_MEDIA_AGENT_LIST_EX_REQ,
                                           [](MMGetMediaAgentListExResp& r, kxsim::SimDecoder& d) {
                                               MMMediaAgentInfoExStruct* e = d.array(&r.agents.items, 1);
                                               e[0].id = 3;
                                               std::strcpy(e[0].name, "maX");
                                               // 2^40 does not fit in 32 bits: cut down to an int
                                               // it would become 0, so the comparison below notices
                                               // a copy that narrows the field.
                                               e[0].value64 = 1LL << 40;
                                               r.agents.count = 1;
                                           });
    KXMMconfig cfg(KXMMPlatform::Client);
    MMMediaAgentInfoExStruct* list = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getMediaAgentListEx(list, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(list[0].name, "maX");
    EXPECT_EQ(list[0].value64, 1LL << 40);
    EXPECT_EQ(sim->last().type, MM_GET_MEDIA_AGENT_LIST_EX_REQ);
    cfg.deleteMediaAgentListEx(list);
    EXPECT_EQ(list, nullptr);
    // The first delete left the pointer null, and a second one on it must do no harm.
    cfg.deleteMediaAgentListEx(list);
}

// On the central server this lookup succeeds without asking the service: the count becomes 0, the
// caller's pointer is not touched, and no request goes out. The error set beforehand also
// survives, so the shortcut does not reset the last error.
TEST_F(KXMMconfigHosts, ExtendedAgentListOnTheCentralServerSendsNothing) {
    KXMMconfig cfg(KXMMPlatform::CentralServer);
    MMMediaAgentInfoExStruct* list = reinterpret_cast<MMMediaAgentInfoExStruct*>(&cfg);
    int count = 4;
    cfg.setLastError(77, "kept");
    EXPECT_EQ(cfg.getMediaAgentListEx(list, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, reinterpret_cast<MMMediaAgentInfoExStruct*>(&cfg));
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(lastError(cfg), 77);
}

// The service may fill a host name to its last byte: the caller's copy ends in a terminator, the
// fields after it intact.
TEST_F(KXMMconfigHosts, AgentNamesFilledToTheLastByteAreTerminated) {
    sim->answer<MMGetMediaAgentListResp>(MM_GET_MEDIA_AGENT_LIST_REQ,
                                         [](MMGetMediaAgentListResp& r, kxsim::SimDecoder& d) {
                                             MMMediaAgentInfoStruct* e = d.array(&r.agents.items, 1);
                                             // Fills the whole field and leaves no terminator. The
                                             // value in the next line consists of the same byte,
                                             // 0x6e being 'n', so a name that ran on past its
                                             // field would not stop there either, and a terminator
                                             // written one byte too far would change the value.
                                             std::memset(e[0].name, 'n', sizeof(e[0].name));
                                             e[0].values[0] = 0x6e6e6e6e;
                                             r.agents.count = 1;
                                         });
    sim->answer<MMGetMediaAgentListExResp>(MM_GET_MEDIA_AGENT_LIST_EX_REQ,
                                           [](MMGetMediaAgentListExResp& r, kxsim::SimDecoder& d) {
                                               MMMediaAgentInfoExStruct* e = d.array(&r.agents.items, 1);
                                               // The same arrangement for the extended entry, with
                                               // 'x', which is 0x78, in the name and in the value
                                               // after it.
                                               std::memset(e[0].name, 'x', sizeof(e[0].name));
                                               e[0].values[0] = 0x78787878;
                                               r.agents.count = 1;
                                           });
    KXMMconfig cfg(KXMMPlatform::Client);
    MMMediaAgentInfoStruct* list = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getMediaAgentList(list, count), 0);
    ASSERT_EQ(count, 1);
    // The last of the filled bytes gives way to the terminator, so a 1024-byte field yields 1023
    // letters. The check on values[0] then shows that the terminator went inside the name and not
    // behind it.
    EXPECT_EQ(std::string(list[0].name), std::string(1023, 'n'));
    EXPECT_EQ(list[0].values[0], 0x6e6e6e6e);
    cfg.deleteMediaAgentList(list);

    MMMediaAgentInfoExStruct* listEx = nullptr;
    ASSERT_EQ(cfg.getMediaAgentListEx(listEx, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(listEx[0].name), std::string(1023, 'x'));
    EXPECT_EQ(listEx[0].values[0], 0x78787878);
    cfg.deleteMediaAgentListEx(listEx);
    EXPECT_EQ(sim->count(MM_GET_MEDIA_AGENT_LIST_REQ), 1u);
    EXPECT_EQ(sim->count(MM_GET_MEDIA_AGENT_LIST_EX_REQ), 1u);
}

// ---- host administration ----

TEST_F(KXMMconfigHosts, EnableAndDisableDifferOnlyInTheState) {
    KXMMconfig cfg(KXMMPlatform::Client);
    ASSERT_EQ(cfg.enableHost(41), 0);
    // Copied out at once, because last() refers to the disable request as soon as that one has
    // been sent.
    MMChangeHostStateReq on = sim->last().as<MMChangeHostStateReq>();
    EXPECT_EQ(sim->last().type, MM_CHANGE_HOST_STATE_REQ);
    ASSERT_EQ(cfg.disableHost(42), 0);
    MMChangeHostStateReq off = sim->last().as<MMChangeHostStateReq>();
    EXPECT_EQ(sim->last().type, MM_CHANGE_HOST_STATE_REQ);
    EXPECT_EQ(on.hostId, 41);
    EXPECT_EQ(on.state, 1);
    EXPECT_EQ(off.hostId, 42);
    EXPECT_EQ(off.state, 0);
    sim->replyServiceError(12, "no host");
    EXPECT_EQ(cfg.disableHost(1), -1);
    EXPECT_EQ(lastError(cfg), 12);
}

// Adding and deleting a host use the same request and answer records, so a row needs only the
// operation and the request type that sets it apart.
struct HostAdmin {
    // The object is a parameter here, not a captured variable, because the table lives at
    // namespace scope and is built before any test has an object.
    kxclaims::Called<int(KXMMconfig&, int, const char*)> operation;
    unsigned long requestType;
};

const HostAdmin kHostAdmin[] = {
    {kxclaims::op<&KXMMconfig::addAgent>, MM_ADD_HOST_REQ},
    {kxclaims::op<&KXMMconfig::deleteAgent>, MM_DELETE_HOST_REQ},
};

TEST_F(KXMMconfigHosts, AddAndDeleteKeepTheAnsweredHostType) {
    for (const HostAdmin& op : kHostAdmin) {
        SCOPED_TRACE(op.operation);
        sim->answer<MMAddHostResp>(op.requestType, [](MMAddHostResp& r, kxsim::SimDecoder&) { r.hostType = 6; });
        // A new object for each operation, so that a host type kept by the first one cannot
        // satisfy the checks on the second.
        KXMMconfig cfg(KXMMPlatform::Client);
        // The longest name that is accepted: 1023 characters and a terminator fill the 1024-byte
        // field. One more character, as tried further down, is refused instead of being cut.
        std::string name(1023, 'h');
        kxclaims::CallUnderWords asWorded(op.operation, cfg, sim.get());
        EXPECT_EQ(asWorded([&] { return op.operation(cfg, 3, name.c_str()); }), 0);
        EXPECT_EQ(cfg.getHostType(), 6);
        EXPECT_EQ(sim->last().type, op.requestType);
        MMAddHostReq sent = sim->last().as<MMAddHostReq>();
        EXPECT_EQ(sent.value, 3);
        EXPECT_EQ(std::string(sent.hostName), name);
        EXPECT_EQ(sent.hdr.magic, MMS2MAGIC);

        // The answer's host type is kept even when its header reports an error.
        sim->answer<MMAddHostResp>(op.requestType, [](MMAddHostResp& r, kxsim::SimDecoder&) { r.hostType = 8; });
        // The injected error affects the header while the registered answer still supplies the
        // body, so one reply carries both host type 8 and error 14.
        sim->replyServiceError(14, "exists");
        EXPECT_EQ(op.operation(cfg, 3, "h"), -1);
        EXPECT_EQ(cfg.getHostType(), 8);
        EXPECT_EQ(lastError(cfg), 14);

        // A failed exchange leaves it.
        sim->failSend(129);
        EXPECT_EQ(op.operation(cfg, 3, "h"), -1);
        EXPECT_EQ(cfg.getHostType(), 8);

        // Names that do not fit, and no name: nothing is sent.
        size_t sentSoFar = sim->requests().size();
        // A worked count: if the service-error request had number S, the failed send used up S + 1
        // without being recorded, so last() still shows S here. The two refused names take no
        // number, and the next request carries S + 2. Unsigned arithmetic keeps the comparison
        // valid if the number wraps.
        uint32_t sequence = static_cast<uint32_t>(sim->last().header().sequenceNumber);
        EXPECT_EQ(op.operation(cfg, 3, std::string(1024, 'h').c_str()), -1);
        EXPECT_EQ(op.operation(cfg, 3, nullptr), -1);
        EXPECT_EQ(sim->requests().size(), sentSoFar);
        EXPECT_EQ(op.operation(cfg, 3, "h"), 0);
        // Refused names stamp nothing: the next request follows the service-error one and the failed send.
        EXPECT_EQ(static_cast<uint32_t>(sim->last().header().sequenceNumber), sequence + 2);
    }
}

// The free functions take the platform in place of an object and report only the result. Since
// their object is gone when they return, a caller has no last error to ask for afterwards.
TEST_F(KXMMconfigHosts, PlainEntryPointsUseATemporaryObject) {
    sim->answer<MMAddHostResp>(MM_ADD_HOST_REQ, [](MMAddHostResp& r, kxsim::SimDecoder&) { r.hostType = 2; });
    char name[] = "newhost";
    EXPECT_EQ(addAgent(KXMMPlatform::Client, 5, name), 0);
    EXPECT_EQ(sim->last().type, MM_ADD_HOST_REQ);
    EXPECT_STREQ(sim->last().as<MMAddHostReq>().hostName, "newhost");
    EXPECT_EQ(sim->last().as<MMAddHostReq>().value, 5);

    sim->replyServiceError(19, "in use");
    EXPECT_EQ(deleteAgent(KXMMPlatform::Client, 5, name), -1);
    EXPECT_EQ(sim->last().type, MM_DELETE_HOST_REQ);
    // Each call built, attached and ended a session of its own.
    EXPECT_EQ(sim->attaches().size(), 2u);
    EXPECT_EQ(sim->disconnects(), 2);
    // A null name is refused here as well, and the number of requests stays at the two sent above.
    EXPECT_EQ(deleteAgent(KXMMPlatform::Client, 5, nullptr), -1);
    EXPECT_EQ(sim->requests().size(), 2u);
}

// ---- duplicate barcodes ----

void answerDuplicates(kxsim::SimService& sim) {
    // Two barcodes that cover different cases: the first has two places, one with short text and
    // one with its texts filled completely, and the second has no places and an unterminated
    // barcode. The places are a nested array with a count of its own, so the caller's copy needs
    // an allocation beyond the entry array.
    sim.answer<MMGetDuplicateBarcodeListResp>(
        MM_GET_DUPLICATE_BARCODE_LIST_REQ, [](MMGetDuplicateBarcodeListResp& r, kxsim::SimDecoder& d) {
            MMDuplicateBarcodeInfo* e = d.array(&r.barcodes.items, 2);
            r.barcodes.count = 2;
            std::strcpy(e[0].barcode, "BC0001");
            MMPCLInfo* loc = d.array(&e[0].locations.items, 2);
            e[0].locations.count = 2;
            std::strcpy(loc[1].text3, "slot 4");
            loc[1].value = 4;
            // The first place fills every text to its last byte.
            std::memset(loc[0].text1, '1', sizeof(loc[0].text1));
            std::memset(loc[0].text2, '2', sizeof(loc[0].text2));
            std::memset(loc[0].text3, '3', sizeof(loc[0].text3));
            std::memset(loc[0].text4, '4', sizeof(loc[0].text4));
            // A distinctive value next to the filled texts, to show later that ending those texts
            // did not alter the field.
            loc[0].value = 0x41414141;
            std::memset(e[1].barcode, 'B', sizeof(e[1].barcode));  // unterminated by the service
        });
}

TEST_F(KXMMconfigHosts, DuplicateBarcodesAreCopiedWithTheirLocations) {
    answerDuplicates(*sim);
    KXMMconfig cfg(KXMMPlatform::Client);
    MMDuplicateBarcodeInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getDuplicateBarcodeList(list, count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(list[0].barcode, "BC0001");
    ASSERT_EQ(list[0].locations.count, 2u);
    EXPECT_STREQ(list[0].locations.items[1].text3, "slot 4");
    EXPECT_EQ(list[0].locations.items[1].value, 4);
    // Texts the service filled to the last byte reach the caller terminated.
    const MMPCLInfo& full = list[0].locations.items[0];
    // Each text loses exactly its last byte: fields of 128, 300, 1024 and 64 bytes give 127, 299,
    // 1023 and 63 characters. As the sizes differ, one common limit for all four would not pass.
    EXPECT_EQ(std::string(full.text1), std::string(127, '1'));
    EXPECT_EQ(std::string(full.text2), std::string(299, '2'));
    EXPECT_EQ(std::string(full.text3), std::string(1023, '3'));
    EXPECT_EQ(std::string(full.text4), std::string(63, '4'));
    EXPECT_EQ(full.value, 0x41414141);
    // The answer set no places for the second barcode, so the caller gets a count of 0 with a null
    // array and must not read items without looking at the count.
    EXPECT_EQ(list[1].locations.count, 0u);
    EXPECT_EQ(list[1].locations.items, nullptr);
    EXPECT_EQ(std::strlen(list[1].barcode), 255u);
    EXPECT_EQ(sim->last().type, MM_GET_DUPLICATE_BARCODE_LIST_REQ);
    // Releases the place arrays along with the entries. Unlike the delete for storage-policy
    // pairs, this one is not told how many entries there are.
    EXPECT_EQ(cfg.deleteDuplicateBarcodeList(list), 0);
    EXPECT_EQ(list, nullptr);
    // Released: a second delete walks nothing.
    EXPECT_EQ(cfg.deleteDuplicateBarcodeList(list), 0);
}

TEST_F(KXMMconfigHosts, NoDuplicateBarcodes) {
    KXMMconfig cfg(KXMMPlatform::Client);
    MMDuplicateBarcodeInfo* list = reinterpret_cast<MMDuplicateBarcodeInfo*>(&cfg);
    // The pointer given here is not a list at all, yet the call succeeds and leaves it alone. How
    // much to walk therefore depends on what this object has handed out, not on the pointer, so a
    // list has to be given back to the object that filled it.
    EXPECT_EQ(cfg.deleteDuplicateBarcodeList(list), 0);  // new object: nothing to walk
    EXPECT_EQ(list, reinterpret_cast<MMDuplicateBarcodeInfo*>(&cfg));
    int count = 3;
    // No answer was registered, so the simulated service replies successfully with an empty list.
    // The count is overwritten with 0, while the pointer stays as it was.
    ASSERT_EQ(cfg.getDuplicateBarcodeList(list, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, reinterpret_cast<MMDuplicateBarcodeInfo*>(&cfg));
    EXPECT_EQ(cfg.deleteDuplicateBarcodeList(list), 0);
    EXPECT_EQ(list, reinterpret_cast<MMDuplicateBarcodeInfo*>(&cfg));
    MMDuplicateBarcodeInfo* none = nullptr;
    EXPECT_EQ(cfg.deleteDuplicateBarcodeList(none), 0);
}

TEST_F(KXMMconfigHosts, DuplicateBarcodeFailures) {
    answerDuplicates(*sim);
    KXMMconfig cfg(KXMMPlatform::Client);
    MMDuplicateBarcodeInfo* list = nullptr;
    int count = 6;
    sim->failSend(129);
    EXPECT_EQ(cfg.getDuplicateBarcodeList(list, count), -1);
    EXPECT_EQ(count, 6);

    // The location array cannot be allocated: nothing is handed out and nothing leaks.
    for (int nth : {1, 2}) {
        // The allocations are counted from here: the first is the entry array, the second the
        // place array of the first barcode. When the second fails, the entry array already exists
        // and has to be released before the call returns.
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(cfg.getDuplicateBarcodeList(list, count), -1);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(cfg.deleteDuplicateBarcodeList(list), 0);
    }
    // One event for each of the two rounds; the failed send above raises none.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 2);

    // A failed header check hands the entries out with their count.
    sim->replyServiceError(2, "late");
    EXPECT_EQ(cfg.getDuplicateBarcodeList(list, count), -1);
    EXPECT_EQ(count, 2);
    ASSERT_NE(list, nullptr);
    // The entries came with a -1 result, and their nested place arrays have to be released as
    // well, so the caller still has to call the delete.
    EXPECT_EQ(cfg.deleteDuplicateBarcodeList(list), 0);
}

// A barcode's place count of 2^31 or more beside an array is no places: nothing is allocated for it
// and the caller's copy holds none.
TEST_F(KXMMconfigHosts, DuplicateBarcodePlaceCountOf2To31OrMoreIsNoPlaces) {
    sim->answer<MMGetDuplicateBarcodeListResp>(MM_GET_DUPLICATE_BARCODE_LIST_REQ,
                                               [](MMGetDuplicateBarcodeListResp& r, kxsim::SimDecoder& d) {
                                                   MMDuplicateBarcodeInfo* e = d.array(&r.barcodes.items, 2);
                                                   r.barcodes.count = 2;
                                                   std::strcpy(e[0].barcode, "BC1");
                                                   d.array(&e[0].locations.items, 1);
                                                   // 0x80000000 is 2^31, the smallest count that turns
                                                   // negative as a signed 32-bit number, and 0xFFFFFFFF
                                                   // below is the largest possible one, -1 when signed.
                                                   // Both ends of the range are covered. A real array
                                                   // is attached, so a check for a null pointer alone
                                                   // would not catch these counts.
                                                   e[0].locations.count = 0x80000000u;
                                                   std::strcpy(e[1].barcode, "BC2");
                                                   d.array(&e[1].locations.items, 1);
                                                   e[1].locations.count = 0xFFFFFFFFu;
                                               });
    KXMMconfig cfg(KXMMPlatform::Client);
    MMDuplicateBarcodeInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getDuplicateBarcodeList(list, count), 0);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(list[i].barcode);
        EXPECT_EQ(list[i].locations.count, 0u);
        EXPECT_EQ(list[i].locations.items, nullptr);
    }
    // If an array of such a size had been requested and refused, an out-of-memory event would have
    // been raised. None may appear, so the count is rejected before any allocation.
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 0);
    EXPECT_EQ(cfg.deleteDuplicateBarcodeList(list), 0);
}

// ---- storage-policy pairs and cost categories ----

void answerPairs(kxsim::SimService& sim) {
    // The first pair has both texts. The second has an empty first text and no second one, which
    // are two different ways for an answer to say "nothing".
    sim.answer<MMGetStoragePolicyPairResp>(MM_GET_STORAGE_POLICY_PAIR_REQ,
                                           [](MMGetStoragePolicyPairResp& r, kxsim::SimDecoder& d) {
                                               MMStoragePolicyPair* e = d.array(&r.pairs.items, 2);
                                               r.pairs.count = 2;
                                               e[0].firstId = 1;
                                               e[0].secondId = 2;
                                               d.text(&e[0].firstText, "policyA");
                                               d.text(&e[0].secondText, "copy1");
                                               e[0].value64 = 99;
                                               d.text(&e[1].firstText, "");
                                           });
}

TEST_F(KXMMconfigHosts, StoragePolicyPairsGetTextsOfTheirOwn) {
    answerPairs(*sim);
    KXMMconfig cfg(KXMMPlatform::Client);
    MMStoragePolicyPair* list = nullptr;
    int count = 0;
    ASSERT_EQ(cfg.getStoragePolicPair(3, 4, list, count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0].firstId, 1);
    EXPECT_EQ(list[0].secondId, 2);
    EXPECT_STREQ(list[0].firstText, "policyA");
    EXPECT_STREQ(list[0].secondText, "copy1");
    // The answer carried 99 here, but the caller gets 0: this field is not passed on, so a caller
    // cannot rely on it.
    EXPECT_EQ(list[0].value64, 0);
    // Empty and absent texts both reach the caller as null, so it has to test the pointer before
    // reading a text and cannot tell the two cases apart.
    EXPECT_EQ(list[1].firstText, nullptr);   // empty in the answer
    EXPECT_EQ(list[1].secondText, nullptr);  // absent in the answer
    MMGetStoragePolicyPairReq sent = sim->last().as<MMGetStoragePolicyPairReq>();
    EXPECT_EQ(sent.libraryId, 3);
    EXPECT_EQ(sent.drivePoolId, 4);

    // Deleting with a count of 0 releases nothing.
    EXPECT_EQ(cfg.deleteStoragePolicPair(list, 0), 0);
    EXPECT_NE(list, nullptr);
    EXPECT_EQ(cfg.deleteStoragePolicPair(list, count), 0);
    EXPECT_EQ(list, nullptr);
}

TEST_F(KXMMconfigHosts, StoragePolicyWrappersFillTheOtherIdWithMinusOne) {
    KXMMconfig cfg(KXMMPlatform::Client);
    MMStoragePolicyPair* list = nullptr;
    int count = 0;
    // No answer is registered, so both lookups come back empty and the test is about the request
    // alone. The id that was not asked for must be -1, not 0.
    ASSERT_EQ(cfg.getStoragePolicPairForLib(5, list, count), 0);
    EXPECT_EQ(sim->last().as<MMGetStoragePolicyPairReq>().libraryId, 5);
    EXPECT_EQ(sim->last().as<MMGetStoragePolicyPairReq>().drivePoolId, -1);
    ASSERT_EQ(cfg.getStoragePolicPairForDrivePool(7, list, count), 0);
    EXPECT_EQ(sim->last().as<MMGetStoragePolicyPairReq>().libraryId, -1);
    EXPECT_EQ(sim->last().as<MMGetStoragePolicyPairReq>().drivePoolId, 7);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, nullptr);
}

TEST_F(KXMMconfigHosts, StoragePolicyPairFailures) {
    answerPairs(*sim);
    KXMMconfig cfg(KXMMPlatform::Client);
    MMStoragePolicyPair* list = nullptr;
    int count = 0;
    // The entry array, then the second text copy: nothing handed out and nothing leaks.
    for (int nth : {1, 3}) {
        // The copies are made in order: the entry array is allocation 1, "policyA" is 2 and
        // "copy1" is 3. Failing at 3 means that an array and one text already exist and both have
        // to be released again.
        kxsim::failArrayAllocation(nth);
        EXPECT_EQ(cfg.getStoragePolicPair(1, 1, list, count), -1);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 2);

    sim->replyServiceError(6, "denied");
    EXPECT_EQ(cfg.getStoragePolicPair(1, 1, list, count), -1);
    // With a service error the two pairs are still handed out together with their count, and the
    // caller has to release them with that count.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lastError(cfg), 6);
    cfg.deleteStoragePolicPair(list, count);
}

TEST_F(KXMMconfigHosts, DeleteCostCategoryReleasesTextsAndArray) {
    KXMMconfig cfg(KXMMPlatform::Client);
    // Built by hand with new[], the array and each text separately, because the delete takes
    // ownership of all of them. The second entry gets only one text, so an entry with a missing
    // text is covered too. The sizes include the terminator: "abc" needs 4 bytes.
    MMCostCategoryInfo* list = new MMCostCategoryInfo[2];
    list[0].firstText = new char[4]{"abc"};
    list[0].secondText = new char[4]{"def"};
    list[1].secondText = new char[2]{"x"};
    cfg.deleteCostCategory(list, 2);
    EXPECT_EQ(list, nullptr);
    cfg.deleteCostCategory(list, 2);  // a null list releases nothing
}

// ---- LD configuration, disk-array vendors, configuration parameters, appliance type ----

TEST_F(KXMMconfigHosts, InfoForLDConfigKeepsTheRecordForTheCaller) {
    // The names sit in an array that the request only points to, so they are saved while the
    // request is being sent and can be checked after the call has returned.
    sim->inspect<MMGetInfoForLDConfig70Req>(MM_GET_INFO_FOR_LD_CONFIG_REQ,
                                            [](const MMGetInfoForLDConfig70Req& q, kxsim::SimRequest& r) {
                                                for (uint32_t i = 0; i < q.mediaAgents.count; ++i) {
                                                    r.texts["name" + std::to_string(i)] = q.mediaAgents.items[i].name;
                                                }
                                            });
    sim->answer<MMGetInfoForLDConfig70Resp>(MM_GET_INFO_FOR_LD_CONFIG_REQ,
                                            [](MMGetInfoForLDConfig70Resp& r, kxsim::SimDecoder&) { r.body[0] = 'Q'; });
    KXMMconfig cfg(KXMMPlatform::Client);
    MMGetInfoForLDConfig70Resp resp;
    // The record starts out full of non-zero bytes, so finding body[1] equal to 0 later shows that
    // the whole record was replaced, not just the byte the service set.
    scribble(resp);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMconfig::getInfoForLDConfig>, cfg, sim.get());
    ASSERT_EQ(
        asWorded([&] {
            return kxclaims::op<&KXMMconfig::getInfoForLDConfig>(cfg, std::vector<std::string>{"ma1", "ma2"}, 9, resp);
        }),
        0);
    EXPECT_EQ(resp.body[0], 'Q');
    EXPECT_EQ(resp.body[1], 0);
    MMGetInfoForLDConfig70Req sent = sim->last().as<MMGetInfoForLDConfig70Req>();
    EXPECT_EQ(sent.mediaAgents.count, 2u);
    EXPECT_EQ(sent.value, 9);
    EXPECT_EQ(sim->last().texts.at("name1"), "ma2");
    EXPECT_EQ(sim->outstanding(), 1);  // the caller holds it
    // The record is on loan from the transport until this call returns it. The number of
    // outstanding records drops from 1 to 0, so a lookup without its matching free would leave one
    // behind.
    cfg.freeMMGetInfoForLDConfig70Resp(resp);
    EXPECT_EQ(sim->outstanding(), 0);

    // No names: count 0 and a null array.
    ASSERT_EQ(kxclaims::op<&KXMMconfig::getInfoForLDConfig>(cfg, std::vector<std::string>{}, 1, resp), 0);
    sent = sim->last().as<MMGetInfoForLDConfig70Req>();
    EXPECT_EQ(sent.mediaAgents.count, 0u);
    EXPECT_EQ(sent.mediaAgents.items, nullptr);
    cfg.freeMMGetInfoForLDConfig70Resp(resp);
}

TEST_F(KXMMconfigHosts, InfoForLDConfigReleasesAFailedAnswerItself) {
    KXMMconfig cfg(KXMMPlatform::Client);
    MMGetInfoForLDConfig70Resp resp;
    // A reply of the wrong type never becomes the caller's: the operation gives it back itself, so
    // nothing is outstanding and no free call follows.
    sim->replyWithType(0x20000999);
    EXPECT_EQ(cfg.getInfoForLDConfig({"ma1"}, 1, resp), -1);
    EXPECT_EQ(lastError(cfg), MM_ERR_WRONG_REPLY);
    EXPECT_EQ(sim->outstanding(), 0);

    // A name copy that cannot be made: nothing is sent.
    size_t sent = sim->requests().size();
    // The first allocation is the array of agent entries, the second the copy of the only name.
    // The request is not complete without it, so the call stops before sending.
    kxsim::failArrayAllocation(2);
    EXPECT_EQ(cfg.getInfoForLDConfig({"ma1"}, 1, resp), -1);
    EXPECT_EQ(sim->requests().size(), sent);
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);

    // A service error: the record stays with the caller, who releases it.
    sim->replyServiceError(3, "no LD");
    EXPECT_EQ(cfg.getInfoForLDConfig({"ma1"}, 1, resp), -1);
    EXPECT_EQ(lastError(cfg), 3);
    cfg.freeMMGetInfoForLDConfig70Resp(resp);
}

TEST_F(KXMMconfigHosts, KeptRecordIsReleasedEvenAfterALaterWrongReply) {
    KXMMconfig cfg(KXMMPlatform::Client);
    MMGetInfoForLDConfig70Resp resp;
    sim->replyServiceError(1, "kept text");
    EXPECT_EQ(cfg.getInfoForLDConfig({}, 1, resp), -1);
    // Another exchange on the session ends with a wrong reply before the caller gives the record back.
    sim->replyWithType(0x20000999);
    EXPECT_EQ(cfg.exitMLM(), -1);
    EXPECT_EQ(lastError(cfg), MM_ERR_WRONG_REPLY);
    // Two replies have arrived, but only one is outstanding: the wrong one went back at once, and
    // the one from the first lookup stays until the caller frees it. The later failure must not
    // affect that release.
    EXPECT_EQ(sim->outstanding(), 1);
    cfg.freeMMGetInfoForLDConfig70Resp(resp);
}

TEST_F(KXMMconfigHosts, MaxEntityIdIsCheckedAndReleased) {
    sim->answer<MMGetMaxEntityIdForLDConfigResp>(
        MM_GET_MAX_ENTITY_ID_FOR_LD_CONFIG_REQ,
        [](MMGetMaxEntityIdForLDConfigResp& r, kxsim::SimDecoder&) { r.body[4] = 0x21; });
    KXMMconfig cfg(KXMMPlatform::Client);
    MMGetMaxEntityIdForLDConfigResp resp;
    ASSERT_EQ(cfg.getMaxEntityIdForLDConfig(17, resp), 0);
    EXPECT_EQ(resp.body[4], 0x21);
    EXPECT_EQ(sim->last().as<MMGetMaxEntityIdForLDConfigReq>().value, 17);
    // Here the operation returns the reply to the transport itself and the caller's record remains
    // readable, so there is no free call to make, unlike with the LD configuration.
    EXPECT_EQ(sim->outstanding(), 0);

    // Failed exchanges keep their error and leave the record zeroed, also when a wrong reply had
    // written into it.
    struct Fault {
        const char* label;
        // Run just before the call, since an injected fault hits the next exchange.
        kxcall::Callable<void()> inject;
        int error;
    };
    const Fault faults[] = {
        {"failed send", [&] { sim->failSend(129); }, MM_ERR_SEND},
        {"wrong reply", [&] { sim->replyWithType(0x20000999); }, MM_ERR_WRONG_REPLY},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.label);
        f.inject();
        // Without a non-zero start, the check for 0 below could not tell a cleared record from an
        // untouched one.
        resp.body[4] = 1;
        EXPECT_EQ(cfg.getMaxEntityIdForLDConfig(17, resp), -1);
        EXPECT_EQ(lastError(cfg), f.error);
        EXPECT_EQ(resp.body[4], 0);
        EXPECT_EQ(resp.hdr.magic, 0u);
    }
}

TEST_F(KXMMconfigHosts, DiskArrayVendorsAreReleasedByTheFreeOperation) {
    sim->answer<MMConfigGetDiskArrayVendorInfoResp>(MM_GET_DISK_ARRAY_VENDOR_INFO_REQ,
                                                    [](MMConfigGetDiskArrayVendorInfoResp& r, kxsim::SimDecoder& d) {
                                                        MMDiskArrayVendorInfo* e = d.array(&r.vendors.items, 2);
                                                        r.vendors.count = 2;
                                                        std::strcpy(e[0].vendorData, "vendorA");
                                                        d.text(&e[0].extraData, "details");
                                                    });
    KXMMconfig cfg(KXMMPlatform::Client);
    MMConfigGetDiskArrayVendorInfoResp resp;
    ASSERT_EQ(cfg.getDiskArrayVendorInfo(resp), 0);
    ASSERT_EQ(resp.vendors.count, 2u);
    EXPECT_STREQ(resp.vendors.items[0].vendorData, "vendorA");
    EXPECT_STREQ(resp.vendors.items[0].extraData, "details");
    // The vendor list and its texts are read while the record is still on loan. The free below
    // clears the pointer and the count, so nothing taken from the list may be used after it.
    EXPECT_EQ(sim->outstanding(), 1);
    cfg.freeMMGetDiskArrayVendorInfo(resp);
    EXPECT_EQ(resp.vendors.items, nullptr);
    EXPECT_EQ(resp.vendors.count, 0u);
    EXPECT_EQ(sim->outstanding(), 0);

    // No vendors: the record still goes back to the transport.
    sim->answer<MMConfigGetDiskArrayVendorInfoResp>(MM_GET_DISK_ARRAY_VENDOR_INFO_REQ);
    sim->replyServiceError(5, "none");
    EXPECT_EQ(cfg.getDiskArrayVendorInfo(resp), -1);
    EXPECT_EQ(sim->outstanding(), 1);
    cfg.freeMMGetDiskArrayVendorInfo(resp);
    EXPECT_EQ(sim->outstanding(), 0);
}

// The caller walks the vendors by the count of its record: a count of 2^31 or more (or one without an
// array) reaches it as 0. The entries stay attached to the record, and go back to the transport with it;
// the release walks none of them.
TEST_F(KXMMconfigHosts, VendorCountSaysNoMoreThanTheListHolds) {
    struct Case {
        uint32_t count;
        size_t arrayEntries;  // 0: a null array
    };
    // The first two counts are the ends of the range from 2^31 upwards, each beside a real array
    // of one entry. The third is a plausible count of 2 with no array. All three must reach the
    // caller as 0, so that a loop over the vendors does not run at all.
    for (const Case& c : {Case{0x80000000u, 1}, Case{0xFFFFFFFFu, 1}, Case{2, 0}}) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", array of " << c.arrayEntries);
        sim->answer<MMConfigGetDiskArrayVendorInfoResp>(
            MM_GET_DISK_ARRAY_VENDOR_INFO_REQ, [c](MMConfigGetDiskArrayVendorInfoResp& r, kxsim::SimDecoder& d) {
                if (c.arrayEntries != 0) {
                    MMDiskArrayVendorInfo* e = d.array(&r.vendors.items, c.arrayEntries);
                    d.text(&e[0].extraData, "details");
                }
                r.vendors.count = c.count;
            });
        KXMMconfig cfg(KXMMPlatform::Client);
        MMConfigGetDiskArrayVendorInfoResp resp;
        EXPECT_EQ(cfg.getDiskArrayVendorInfo(resp), 0);
        EXPECT_EQ(resp.vendors.count, 0u);
        // A count of 0 does not mean that there is nothing to give back: the record is still the
        // caller's to free.
        EXPECT_EQ(sim->outstanding(), 1);
        cfg.freeMMGetDiskArrayVendorInfo(resp);
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

// The service may fill the parameter's name to its last byte: the caller's copy ends in a terminator.
TEST_F(KXMMconfigHosts, ConfigsParamNameFilledToTheLastByteIsTerminated) {
    sim->answer<MMGetMMConfigsParamResp>(MM_GET_MM_CONFIGS_PARAM_REQ,
                                         [](MMGetMMConfigsParamResp& r, kxsim::SimDecoder&) {
                                             std::memset(r.param.name, 'p', sizeof(r.param.name));
                                             // 0x70 is the letter 'p', so the value continues the
                                             // filled name. A missing terminator would lengthen
                                             // the name, and a misplaced one would change this
                                             // value.
                                             r.param.values[0] = 0x70707070;
                                         });
    KXMMconfig cfg(KXMMPlatform::Client);
    MMConfigsParam param;
    ASSERT_EQ(cfg.getMMConfigsParam("p", param), 0);
    // A 256-byte name field keeps 255 letters and its terminator. Ending the name this way is not
    // an error: the call returns 0 and the last error stays 0.
    EXPECT_EQ(std::string(param.name), std::string(255, 'p'));
    EXPECT_EQ(param.values[0], 0x70707070);
    EXPECT_EQ(sim->last().type, MM_GET_MM_CONFIGS_PARAM_REQ);
    EXPECT_EQ(lastError(cfg), 0);
}

TEST_F(KXMMconfigHosts, ConfigsParamIsCopiedInEveryCase) {
    sim->answer<MMGetMMConfigsParamResp>(MM_GET_MM_CONFIGS_PARAM_REQ,
                                         [](MMGetMMConfigsParamResp& r, kxsim::SimDecoder&) {
                                             std::strcpy(r.param.name, "MaxStreams");
                                             r.param.values[6] = 250;
                                         });
    KXMMconfig cfg(KXMMPlatform::Client);
    MMConfigsParam param;
    // Longer than the request's name field. Unlike addAgent, which refuses a name that does not
    // fit, this lookup cuts it to 255 characters and sends it, so two long names that differ only
    // after that point ask for the same parameter.
    std::string longName(300, 'p');
    ASSERT_EQ(cfg.getMMConfigsParam(longName.c_str(), param), 0);
    EXPECT_STREQ(param.name, "MaxStreams");
    EXPECT_EQ(param.values[6], 250);
    MMGetMMConfigsParamReq sent = sim->last().as<MMGetMMConfigsParamReq>();
    EXPECT_EQ(std::string(sent.name), longName.substr(0, 255));
    EXPECT_EQ(sent.value1, 0);
    EXPECT_EQ(sent.value2, 0);
    // The values were copied into the caller's own record and the reply has gone back, so the
    // caller has nothing to free.
    EXPECT_EQ(sim->outstanding(), 0);

    // A service error: the values still reach the caller.
    sim->replyServiceError(11, "unknown parameter");
    EXPECT_EQ(cfg.getMMConfigsParam("x", param), -1);
    EXPECT_EQ(param.values[6], 250);
    EXPECT_EQ(lastError(cfg), 11);

    // A failed exchange gives zeros and keeps the exchange's error.
    sim->replyFromSubsystem(0x30000000);
    EXPECT_EQ(cfg.getMMConfigsParam("x", param), -1);
    EXPECT_EQ(param.values[6], 0);
    EXPECT_STREQ(param.name, "");
    EXPECT_EQ(lastError(cfg), MM_ERR_WRONG_REPLY);

    size_t count = sim->requests().size();
    // Set to a non-zero value so that the 0 below shows that even a refused null name clears the
    // caller's record. No request is sent for it.
    param.values[0] = 3;
    EXPECT_EQ(cfg.getMMConfigsParam(nullptr, param), -1);
    EXPECT_EQ(param.values[0], 0);
    EXPECT_EQ(sim->requests().size(), count);
}

// The header check decides these lookups whatever the exchange gave: after a failed exchange it reads
// the zeroed record, fails, and the exchange's error stays.
TEST_F(KXMMconfigHosts, LookupsCheckTheHeaderAfterAFailedExchange) {
    KXMMconfig cfg(KXMMPlatform::Client);
    MMGetMaxEntityIdForLDConfigResp maxId;
    MMConfigGetDiskArrayVendorInfoResp vendors;
    MMConfigsParam param;
    struct Case {
        const char* label;
        // The lambdas hold the three records by reference, so the zero checks after the loop see
        // what the calls wrote.
        kxcall::Callable<int()> call;
    };
    const Case cases[] = {
        {"max entity id", [&] { return cfg.getMaxEntityIdForLDConfig(1, maxId); }},
        {"disk array vendors", [&] { return cfg.getDiskArrayVendorInfo(vendors); }},
        {"configs parameter", [&] { return cfg.getMMConfigsParam("p", param); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The log is emptied for each round, so the message looked for below must come from this
        // call and not from the one before.
        KxLogCapture::clear();
        sim->replyWithType(0x20000001);
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(lastError(cfg), MM_ERR_WRONG_REPLY);
        // The [0] is the magic number of the cleared record, which proves that the header check
        // ran although the exchange had already failed. The last error still names the wrong
        // reply, so that check does not replace it.
        EXPECT_TRUE(KxLogCapture::contains("Incorrect magic number in the message received. MMS2MAGIC = [0]"));
    }
    EXPECT_TRUE(allZero(maxId));
    EXPECT_TRUE(allZero(vendors));
    EXPECT_TRUE(allZero(param));
}

// On the central server these four lookups return 0 without sending anything. The garbage put in
// beforehand must be gone, so a caller reads zeros and not leftovers, and the earlier error 44
// stays.
TEST_F(KXMMconfigHosts, LookupsTakeTheCentralServerShortCut) {
    KXMMconfig cfg(KXMMPlatform::CentralServer);
    cfg.setLastError(44, "before");
    MMGetInfoForLDConfig70Resp ld;
    scribble(ld);
    EXPECT_EQ(cfg.getInfoForLDConfig({"ma1"}, 1, ld), 0);
    EXPECT_TRUE(allZero(ld));
    MMGetMaxEntityIdForLDConfigResp maxId;
    scribble(maxId);
    EXPECT_EQ(cfg.getMaxEntityIdForLDConfig(1, maxId), 0);
    EXPECT_TRUE(allZero(maxId));
    MMConfigGetDiskArrayVendorInfoResp vendors;
    scribble(vendors);
    EXPECT_EQ(cfg.getDiskArrayVendorInfo(vendors), 0);
    EXPECT_TRUE(allZero(vendors));
    MMConfigsParam param;
    scribble(param);
    EXPECT_EQ(cfg.getMMConfigsParam("p", param), 0);
    EXPECT_TRUE(allZero(param));
    // Freeing a record that never came from the transport must not reach it, as the release count
    // of 0 shows. Callers can thus use the same get-and-free sequence on both platforms.
    cfg.freeMMGetInfoForLDConfig70Resp(ld);
    cfg.freeMMGetDiskArrayVendorInfo(vendors);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(sim->releases(), 0);
    EXPECT_EQ(lastError(cfg), 44);
}

TEST_F(KXMMconfigHosts, ScaleOutApplianceTypeIsOneWay) {
    KXMMconfig cfg(KXMMPlatform::Client);
    kxclaims::CallUnderWords asWorded(kxclaims::op<&KXMMconfig::setScaleOutAppliaceType>, cfg, sim.get());
    ASSERT_EQ(
        asWorded([&] { return kxclaims::op<&KXMMconfig::setScaleOutAppliaceType>(cfg, std::string(2000, 'm'), 3); }),
        0);
    EXPECT_EQ(sim->last().type, MM_SET_SCALE_OUT_APPLIANCE_TYPE);
    MMSetScaleOutApplianceTypeReq sent = sim->last().as<MMSetScaleOutApplianceTypeReq>();
    EXPECT_EQ(sent.hdr.magic, MMS2MAGIC);
    // The 2000-character machine name is cut to the 1023 that fit in front of the terminator, and
    // the request is still sent.
    EXPECT_EQ(std::string(sent.machineName), std::string(1023, 'm'));
    EXPECT_EQ(sent.applianceType, 3);
    // No reply is read, so a result of 0 says only that the request was sent, not that the service
    // accepted it.
    EXPECT_EQ(sim->receives(), 0);

    // Not a lookup: the central server sends it too.
    KXMMconfig central(KXMMPlatform::CentralServer);
    onCentralServer();
    EXPECT_EQ(kxclaims::op<&KXMMconfig::setScaleOutAppliaceType>(central, "m", 1), 0);
    // Both objects talk to the same simulated service, so the total of 2 is one request from the
    // client and one from the central server.
    EXPECT_EQ(sim->count(MM_SET_SCALE_OUT_APPLIANCE_TYPE), 2u);
}

}  // namespace
