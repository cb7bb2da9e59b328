// SAN switch proxies and SAN data paths through the simulated service.

#include <cstring>
#include <list>
#include <memory>
#include <string>

#include "devices/KXMMSanDataPath.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/FailedAllocationTable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// Builds a switch record whose two varying fields tell the entries of a list apart. The alias is
// copied without a length check and must fit its field. Equal arguments have to give equal bytes
// for same to work.
MMSanSwitchInfo switchInfo(int id, const char* alias) {
    MMSanSwitchInfo s;
    s.switchId = id;
    std::strcpy(s.alias, alias);
    std::strcpy(s.ipAddress, "10.0.0.1");
    std::strcpy(s.login, "admin");
    std::strcpy(s.password, "pw");
    return s;
}

// Compares every byte, so leftovers behind a text's terminator or in a field that should be empty
// make two records differ.
bool same(const MMSanSwitchInfo& a, const MMSanSwitchInfo& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The tests here follow texts across the exchange: fixed fields that are cut and terminated, and
// pointer texts that are copied and must be released by the caller.
class SanDataPath : public KxTest {
protected:
    // Two data paths; the second text of the second is null.
    void answerPaths() {
        sim->answer<MMGetSanDataPathListResp>(MM_GET_SAN_DATA_PATH_LIST_REQ,
                                              [](MMGetSanDataPathListResp& r, kxsim::SimDecoder& d) {
                                                  MMSanDataPathInfo* items = d.array(&r.paths.items, 2);
                                                  r.paths.count = 2;
                                                  for (int i = 0; i < 2; ++i) {
                                                      items[i].value1 = i + 1;
                                                      // Fills the field to its last byte, leaving no
                                                      // terminator. The copy has to add one, which is why
                                                      // the tests expect 1023 characters of 'a' and then
                                                      // of 'b'.
                                                      std::memset(items[i].text1, 'a' + i, sizeof items[i].text1);
                                                      items[i].value2 = 10 * (i + 1);
                                                      items[i].value3 = 100 * (i + 1);
                                                  }
                                                  // Far longer than the fixed text field, so it shows
                                                  // that the pointer text is copied at its full
                                                  // length.
                                                  d.text(&items[0].text2, std::string(5000, 'w'));
                                              });
    }
};

TEST_F(SanDataPath, AddSwitchSendsTheRecordAndTakesBackIdAndAlias) {
    sim->answer<MMAddSanSwitchProxyResp>(MM_ADD_SAN_SWITCH_PROXY_REQ,
                                         [](MMAddSanSwitchProxyResp& r, kxsim::SimDecoder&) {
                                             r.switchId = 81;
                                             // Again no terminator in the reply: the caller's
                                             // alias must come out as 255 characters and an end.
                                             std::memset(r.alias, 'q', sizeof r.alias);
                                         });
    KXMMSanDataPath api(KXMMPlatform::Client);
    // The id and alias are taken over in both rounds, so a caller may find them changed although
    // the result is -1.
    for (bool serviceError : {false, true}) {
        SCOPED_TRACE(serviceError ? "service error" : "success");
        MMSanSwitchInfo info = switchInfo(0, "sw");
        // Copied before the call, because the call changes info and the request must be compared
        // with what was passed in.
        const MMSanSwitchInfo sent = info;
        if (serviceError) {
            sim->replyServiceError(56, "duplicate");
        }
        EXPECT_EQ(api.addSanSwitchProxy(info), serviceError ? -1 : 0);
        EXPECT_EQ(info.switchId, 81);
        EXPECT_EQ(std::string(info.alias), std::string(255, 'q'));
        // Fields that the reply does not carry keep the caller's values.
        EXPECT_STREQ(info.login, "admin");
        const auto q = sim->last().as<MMAddSanSwitchProxyReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_TRUE(same(q.info, sent));
    }
}

TEST_F(SanDataPath, SwitchRecordAndListAreCopiedWhole) {
    sim->answer<MMGetSanSwitchInfoResp>(MM_GET_SAN_SWITCH_INFO_REQ, [](MMGetSanSwitchInfoResp& r, kxsim::SimDecoder&) {
        r.info = switchInfo(5, "five");
        // Overwrites the terminator that switchInfo wrote, so the copy must cut the password to
        // 2047 characters and end it.
        std::memset(r.info.password, 'p', sizeof r.info.password);
    });
    sim->answer<MMGetSanSwitchListResp>(MM_GET_SAN_SWITCH_LIST_REQ,
                                        [](MMGetSanSwitchListResp& r, kxsim::SimDecoder& d) {
                                            MMSanSwitchInfo* items = d.array(&r.switches.items, 2);
                                            items[0] = switchInfo(1, "one");
                                            items[1] = switchInfo(2, "two");
                                            r.switches.count = 2;
                                        });
    KXMMSanDataPath api(KXMMPlatform::Client);
    MMSanSwitchInfo info;
    // Queued ahead of the first lookup to show that the record is filled in even when the result
    // is -1.
    sim->replyServiceError(57, "stale");
    EXPECT_EQ(api.getSwitchInfo(5, info), -1);
    EXPECT_EQ(sim->last().as<MMGetSanSwitchInfoReq>().switchId, 5);
    EXPECT_STREQ(info.alias, "five");
    EXPECT_EQ(std::string(info.password), std::string(2047, 'p'));

    // The list is appended to, never emptied, also after a service error.
    std::list<MMSanSwitchInfo> switches{switchInfo(0, "mine")};
    EXPECT_EQ(api.getSwitchList(switches), 0);
    sim->replyServiceError(58, "partial");
    EXPECT_EQ(api.getSwitchList(switches), -1);
    ASSERT_EQ(switches.size(), 5u);
    const char* aliases[] = {"mine", "one", "two", "one", "two"};
    int i = 0;
    for (const MMSanSwitchInfo& s : switches) {
        EXPECT_STREQ(s.alias, aliases[i++]);
    }
    EXPECT_TRUE(same(switches.back(), switchInfo(2, "two")));
    EXPECT_EQ(sim->last().bytes.size(), sizeof(MMGetSanSwitchListReq));

    // Without an answer there is nothing to append, and the entries already present stay.
    sim->timeoutReceive();
    EXPECT_EQ(api.getSwitchList(switches), -1);
    EXPECT_EQ(switches.size(), 5u);
}

TEST_F(SanDataPath, SwitchUpdatesSendTheIdAndTheGivenTexts) {
    KXMMSanDataPath api(KXMMPlatform::Client);
    // All but the address are too long for their fields: 300 is cut to 255, 1100 to 1023 and 2100
    // to 2047.
    std::string alias(300, 'a'), ip("10.1.1.1"), login(1100, 'l'), password(2100, 'p');
    // The four updates use one request type. In the first row the record says 99 but 7 is
    // expected, because the id argument wins over the id inside the record.
    struct Case {
        const char* what;
        kxcall::Callable<int()> call;
        MMSanSwitchInfo expected;
    } cases[] = {
        {"whole record", [&] { return api.updateSwitchInfo(7, switchInfo(99, "new")); }, switchInfo(7, "new")},
        {"alias", [&] { return api.updateSwitchAlias(7, alias.data()); }, {}},
        {"ip", [&] { return api.updateSwitchIP(7, ip.data()); }, {}},
        {"login", [&] { return api.updateSwitchLoginPassword(7, login.data(), password.data()); }, {}},
    };
    // The expected records start out empty and get only the id and the given texts. The byte
    // comparison thus also proves that the remaining fields travel empty. Copying one byte less
    // than each field holds keeps the terminator in place.
    cases[1].expected.switchId = 7;
    std::memcpy(cases[1].expected.alias, alias.data(), 255);
    cases[2].expected.switchId = 7;
    std::strcpy(cases[2].expected.ipAddress, ip.c_str());
    cases[3].expected.switchId = 7;
    std::memcpy(cases[3].expected.login, login.data(), 1023);
    std::memcpy(cases[3].expected.password, password.data(), 2047);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(sim->last().type, MM_UPDATE_SAN_SWITCH_REQ);
        const auto q = sim->last().as<MMUpdateSanSwitchReq>();
        EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
        EXPECT_EQ(q.value, 0);
        EXPECT_TRUE(same(q.info, c.expected));
    }

    // Taken before the calls with null texts; the same number afterwards shows that they are
    // refused before anything is sent.
    const size_t sent = sim->requests().size();
    EXPECT_EQ(api.updateSwitchAlias(7, nullptr), -1);
    EXPECT_EQ(api.updateSwitchIP(7, nullptr), -1);
    // Login and password go together: if either is null, neither is updated.
    EXPECT_EQ(api.updateSwitchLoginPassword(7, nullptr, password.data()), -1);
    EXPECT_EQ(api.updateSwitchLoginPassword(7, login.data(), nullptr), -1);
    EXPECT_EQ(sim->requests().size(), sent);

    EXPECT_EQ(api.deleteSanSwitchProxy(7), 0);
    EXPECT_EQ(sim->last().type, MM_DELETE_SAN_SWITCH_PROXY_REQ);
    EXPECT_EQ(sim->last().as<MMDeleteSanSwitchProxyReq>().switchId, 7);
    sim->replyServiceError(59, "in use");
    EXPECT_EQ(api.deleteSanSwitchProxy(7), -1);
    EXPECT_EQ(lastError(api), 59);
}

TEST_F(SanDataPath, DataPathListIsClearedAndDeepCopied) {
    answerPaths();
    KXMMSanDataPath api(KXMMPlatform::Client);
    std::list<MMSanDataPathInfo> paths(3);  // entries without texts: emptied, nothing to release
    // The error does not stop the copying: the three old entries are gone and the two from the
    // reply are in the list, although the result is -1.
    sim->replyServiceError(60, "partial");
    EXPECT_EQ(api.getSanDataPathList(4, true, paths), -1);
    auto q = sim->last().as<MMGetSanDataPathListReq>();
    EXPECT_EQ(q.hdr.magic, MMS2MAGIC);
    EXPECT_EQ(q.id, 4);
    EXPECT_EQ(q.flag, 1);
    ASSERT_EQ(paths.size(), 2u);
    // Refers into the list, so it must not be used after deleteSanDataPathList below.
    const MMSanDataPathInfo& first = paths.front();
    EXPECT_EQ(first.value1, 1);
    EXPECT_EQ(std::string(first.text1), std::string(1023, 'a'));
    ASSERT_NE(first.text2, nullptr);
    EXPECT_EQ(std::string(first.text2), std::string(5000, 'w'));
    EXPECT_EQ(first.value2, 10);
    EXPECT_EQ(first.value3, 100);
    EXPECT_EQ(paths.back().text2, nullptr);
    EXPECT_EQ(std::string(paths.back().text1), std::string(1023, 'b'));
    // The texts behind text2 are separate allocations, so the list is emptied through this call.
    // Clearing it directly would lose them.
    api.deleteSanDataPathList(paths);
    EXPECT_TRUE(paths.empty());
    // Releasing an empty list is allowed and changes nothing.
    api.deleteSanDataPathList(paths);

    // The overload without an id sends -1 in its place.
    EXPECT_EQ(api.getSanDataPathList(false, paths), 0);
    q = sim->last().as<MMGetSanDataPathListReq>();
    EXPECT_EQ(q.id, -1);
    EXPECT_EQ(q.flag, 0);
    EXPECT_EQ(paths.size(), 2u);
    api.deleteSanDataPathList(paths);

    // No answer: the list stays empty.
    paths.resize(2);
    sim->failReceive(129);
    EXPECT_EQ(api.getSanDataPathList(true, paths), -1);
    EXPECT_TRUE(paths.empty());
}

TEST_F(SanDataPath, DataPathTextAllocationFailureHandsNothingOut) {
    answerPaths();
    KXMMSanDataPath api(KXMMPlatform::Client);
    std::list<MMSanDataPathInfo> paths;
    // Only the first entry has a text to copy. Its failure drops the whole answer, including the
    // second entry, which needs no text.
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.getSanDataPathList(true, paths), -1);
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
    // A caller may release the list after a failure too, without checking the result first.
    api.deleteSanDataPathList(paths);
}

// The list is built apart and handed over whole: memory running out at any entry of a three-entry answer
// (a later entry's text or list node included) leaves the caller's list empty, as a failed exchange
// does, with the event alone; the entries made before it are released with their texts (the sanitizer
// build finds any that is not).
TEST_F(SanDataPath, AListThatCannotBeCopiedWholeLeavesNoneOfIt) {
    sim->answer<MMGetSanDataPathListResp>(MM_GET_SAN_DATA_PATH_LIST_REQ,
                                          [](MMGetSanDataPathListResp& r, kxsim::SimDecoder& d) {
                                              MMSanDataPathInfo* items = d.array(&r.paths.items, 3);
                                              r.paths.count = 3;
                                              for (int i = 0; i < 3; ++i) {
                                                  items[i].value1 = i + 1;
                                                  // The three entries get 100 characters of 'x', 'y'
                                                  // and 'z', so each one needs a text allocation of
                                                  // its own.
                                                  d.text(&items[i].text2, std::string(100, static_cast<char>('x' + i)));
                                              }
                                          });
    KXMMSanDataPath api(KXMMPlatform::Client);
    // Shared by both rows through the reference capture, so it adds up the failures of texts and
    // nodes.
    int failures = 0;
    const auto copying = [&](kxalloc::FailedAllocation form) {
        // The function type selects the overload with the id, since the name alone would be
        // ambiguous.
        return kxalloc::Row{kxclaims::op<kxclaims::of<int(int, bool, std::list<MMSanDataPathInfo>&)>(
                                &KXMMSanDataPath::getSanDataPathList)>,
                            form,
                            -1,
                            1,
                            0,
                            [&](kxalloc::Attempt& run, auto op) {
                                // Armed once the reply is decoded: the failure meets the operation's copies.
                                sim->tweakNextReply([&run](kxsim::SimReply&) { run.arm(); });
                                // Begins with two entries, so an empty result cannot come from a
                                // list that was empty all along.
                                std::list<MMSanDataPathInfo> paths(2);
                                run.call(api, [&] { return op(api, 3, true, paths); });
                                // Describes the result as text for the row. The check for an empty
                                // list comes first because back() needs an entry.
                                run.handed =
                                    std::to_string(paths.size()) + " entries, the last " +
                                    (paths.empty() || paths.back().text2 == nullptr ? "-" : paths.back().text2);
                                // Attempts in which the armed failure was not reached are left out
                                // of the count, and their list need not be empty.
                                if (run.met) {
                                    ++failures;
                                    EXPECT_TRUE(paths.empty()) << run.handed;
                                }
                                // Runs after each attempt, since a successful one leaves texts
                                // that the caller owns.
                                api.deleteSanDataPathList(paths);
                            }};
    };
    // The texts (array new (std::nothrow)), then the list's nodes (throwing new).
    kxalloc::runRows(*sim,
                     {copying(kxalloc::FailedAllocation::NonThrowing), copying(kxalloc::FailedAllocation::Throwing)});
    // Three entries with a text and a node each give 3 * 2 = 6. It is a lower bound, so further
    // allocations on the way do not break the test.
    EXPECT_GE(failures, 6) << "each of the three entries allocates its text and its node";
}

TEST_F(SanDataPath, AddDataPathSendsACopyOfTheText) {
    // Held by shared pointer because the inspector keeps its own reference and may outlive this
    // test's variables.
    auto seen = std::make_shared<std::string>();
    // The text is copied while the request is being sent. The recorded request holds just the
    // pointer, which is no longer sure to be valid after the call.
    sim->inspect<MMAddSanDataPathReq>(
        MM_ADD_SAN_DATA_PATH_REQ,
        [seen](const MMAddSanDataPathReq& q, kxsim::SimRequest&) { *seen = q.text ? q.text : "<null>"; });
    KXMMSanDataPath api(KXMMPlatform::Client);
    const std::string text(3000, 't');
    EXPECT_EQ(api.addSanDataPath(6, text.c_str()), 0);
    EXPECT_EQ(*seen, text);
    const auto q = sim->last().as<MMAddSanDataPathReq>();
    EXPECT_EQ(q.value, 6);
    // Compares the addresses only; the text behind q.text is not read here.
    EXPECT_NE(q.text, text.c_str()) << "the request carries its own copy";

    // The null text and the failed copy must both give up before the exchange, so the number of
    // requests stays the same.
    const size_t sent = sim->requests().size();
    EXPECT_EQ(api.addSanDataPath(6, nullptr), -1);
    // Fails the copy of the text that the request needs, which the caller sees as
    // MM_ERR_NO_MEMORY.
    kxsim::failArrayAllocation();
    EXPECT_EQ(api.addSanDataPath(6, "x"), -1);
    EXPECT_EQ(lastError(api), MM_ERR_NO_MEMORY);
    EXPECT_EQ(sim->requests().size(), sent);

    // Queued after the failed copy, so it meets the next call that really sends a request.
    sim->replyServiceError(61, "bad path");
    EXPECT_EQ(api.addSanDataPath(6, "x"), -1);
    EXPECT_EQ(lastError(api), 61);
}

}  // namespace
