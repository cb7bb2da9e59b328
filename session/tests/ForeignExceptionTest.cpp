// An exception of another kind than memory running out, as a platform that replaces the stand-ins may
// throw one: it reaches the caller unchanged through every shape that catches memory failures, with the
// session lock released and every received record given back on its way.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/CNMessageBase.h"
#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMXml.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

// Throws a std::runtime_error out of the simulated transport or out of a callback, and follows it
// through each wrapper the table lists. A row arms or passes platformFault() and makes one call;
// the loop catches the exception, compares its text and checks that no lock is held and no record
// is outstanding. Since an armed fault stays on the service, the loop gives each row a new one.
constexpr const char* kFault = "the platform's own fault";
// The request built from 10 and 0x60 has to match this tag to reach the scripted answer: 10 is the
// 0x0a of the top byte, 0x60 the lowest byte.
constexpr unsigned long kFaultXmlTag = 0x0a000060;

// Being noreturn, it can be the whole body of a lambda that is declared to return a pointer or an
// int.
[[noreturn]] void platformFault() { throw std::runtime_error(kFault); }

class ForeignException : public KxTest {
protected:
    // From now on the transport fails in its own way when a record of this type is sent.
    template <class Rec>
    void faultOnSend(MMMessage<Rec> type) {
        sim->inspect<Rec>(type, [](const Rec&, kxsim::SimRequest&) { platformFault(); });
    }
};

TEST_F(ForeignException, ReachesTheCallerWithTheLockFreeAndEveryRecordGivenBack) {
    const struct {
        const char* name;
        kxcall::Callable<void(KXMMbase&)> call;
    } rows[] = {
        {"a locked exchange, an earlier reply still held",
         [this](KXMMbase& api) {
             // This exchange must run before the fault is armed, which would hit its send too. It
             // is still in scope when the second one throws, so its record has to be given back
             // during unwinding.
             KXMMExchange held(api, T_REQ, T_RESP);
             ASSERT_EQ(held.run(), 0);
             faultOnSend(T_REQ);
             KXMMExchange ex(api, T_REQ, T_RESP, kLocked);
             (void)ex.run();
         }},
        {"results copied under the lock",
         [this](KXMMbase& api) {
             faultOnSend(T_REQ);
             KXMMExchange ex(api, T_REQ, T_RESP);
             (void)ex.exchangeCopyingUnderLock([] {});
         }},
        {"a notice sent under the lock",
         [this](KXMMbase& api) {
             faultOnSend(T_NOTICE);
             KXMMOneWay notice(api, T_NOTICE);
             notice.stamp();
             (void)notice.send();
         }},
        {"an XML exchange under the lock",
         [this](KXMMbase& api) {
             sim->answerXml(kFaultXmlTag, [](const CNMessageBase&) -> CNMessageBase* { platformFault(); });
             CNMessageBase request(10, 0x60);
             KXMMXmlReply reply;
             (void)xmlExchange(api, request, reply, kFaultXmlTag + 1, SessionLock::Take);
         }},
        {"an XML request being built", [](KXMMbase& api) { (void)buildXmlRequest(api, [] { platformFault(); }); }},
        {"a received list being copied out",
         [](KXMMbase&) {
             // The one entry is a local, not a received record; it makes the conversion callback
             // run, and the fault comes from there.
             TestEntry entry{1, nullptr};
             const MMList<TestEntry> list{1, &entry};
             std::vector<int> out;
             (void)appendList(out, list, [](const TestEntry&) -> int { platformFault(); });
         }},
        {"an entry point's own object",
         [this](KXMMbase&) {
             // The row's own api stays unused: the exchange runs on a temporary object. The -1
             // must not be returned in place of the exception.
             faultOnSend(T_REQ);
             (void)callOnTemporaryObject<KXMMbase>(
                 -1,
                 [](KXMMbase& own) {
                     KXMMExchange ex(own, T_REQ, T_RESP, kLocked);
                     return ex.run();
                 },
                 KXMMPlatform::Client);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim = std::make_unique<kxsim::SimService>();
        KXMMbase api(KXMMPlatform::Client);
        // Stays empty if a row swallows the fault or returns early, and the comparison then fails.
        std::string arrived;
        try {
            row.call(api);
        } catch (const std::runtime_error& e) {
            arrived = e.what();
        }
        EXPECT_EQ(arrived, kFault);
        EXPECT_FALSE(api.getMLMMsgInstance()->isSessionLocked());
        // Counted over all locks, which also covers the temporary object's session that api cannot
        // show.
        EXPECT_EQ(MDLock::heldCount(), 0);
        EXPECT_EQ(sim->outstanding(), 0) << "received records not given back";
    }
}

}  // namespace
