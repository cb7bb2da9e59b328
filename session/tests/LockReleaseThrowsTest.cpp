// A release of the session lock that throws, as a replaced platform's may: where a destructor releases
// the lock, the exception is logged and the process goes on (nothing may leave a destructor, and one
// that did would end the process); a release called by hand passes it to its caller.

#include <stdexcept>
#include <string>

#include "platform/CNMessageBase.h"
#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMXml.h"
#include "session/tests/TestRecords.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

constexpr const char* kSendFault = "the transport's own fault";
constexpr unsigned long kLockedXmlTag = 0x0a000070;

class LockReleaseThrows : public KxTest {
protected:
    // The next release of a lock throws, as the stand-in's own failure.
    static void releaseThrows() { MDLock::throwOnNextReleases(1); }
};

TEST_F(LockReleaseThrows, InADestructorItIsLoggedAndByHandItReachesTheCaller) {
    const std::string lockLine =
        "Releasing the session lock threw [MDLock::unset failed]; the lock is left as the "
        "platform left it";
    const std::string callersLockLine =
        "Releasing the caller's session lock threw [MDLock::unset failed]; the lock is left as "
        "the platform left it";
    const struct {
        const char* name;
        kxcall::Callable<void(KXMMbase&)> call;
        const char* reachesCaller;  // what the caller catches; null: nothing
        const char* loggedBy;       // the function that logs the release's exception; null: none
        const std::string* line;
    } rows[] = {
        {"a scope's lock",
         [](KXMMbase& api) {
             KXMMSessionLock lock(api);
             releaseThrows();
         },
         nullptr, "KXMMSessionLock::~KXMMSessionLock", &lockLine},
        {"a locked exchange",
         [](KXMMbase& api) {
             KXMMExchange ex(api, T_REQ, T_RESP, kLocked);
             releaseThrows();
             EXPECT_EQ(ex.run(), 0);
         },
         nullptr, "KXMMSessionLock::~KXMMSessionLock", &lockLine},
        {"a notice sent under the lock",
         [this](KXMMbase& api) {
             KXMMOneWay notice(api, T_NOTICE);
             notice.stamp();
             releaseThrows();
             EXPECT_EQ(notice.send(), 0);
             EXPECT_EQ(sim->count(T_NOTICE), 1u);
         },
         nullptr, "KXMMSessionLock::~KXMMSessionLock", &lockLine},
        {"an XML exchange under the lock",
         [this](KXMMbase& api) {
             sim->answerXml(kLockedXmlTag, [](const CNMessageBase&) { return new CNMessageBase(10, 0x71); });
             CNMessageBase request(10, 0x70);
             KXMMXmlReply reply;
             releaseThrows();
             EXPECT_EQ(xmlExchange(api, request, reply, kLockedXmlTag + 1, SessionLock::Take), 0);
         },
         nullptr, "KXMMSessionLock::~KXMMSessionLock", &lockLine},
        {"a send that throws, its lock's release throwing on the way out",
         [this](KXMMbase& api) {
             sim->inspect<TestNotice>(
                 T_NOTICE, [](const TestNotice&, kxsim::SimRequest&) { throw std::runtime_error(kSendFault); });
             KXMMOneWay notice(api, T_NOTICE);
             releaseThrows();
             (void)notice.send();
         },
         kSendFault, "KXMMSessionLock::~KXMMSessionLock", &lockLine},
        {"the caller's lock, the notice never sent",
         [](KXMMbase& api) {
             api.getMLMMsgInstance()->lockSession();
             KXMMOneWay notice(api, T_NOTICE, SessionLock::ReleaseOnly);
             releaseThrows();
         },
         nullptr, "KXMMOneWay::~KXMMOneWay", &callersLockLine},
        {"a release by hand",
         [](KXMMbase& api) {
             api.getMLMMsgInstance()->lockSession();
             releaseThrows();
             api.getMLMMsgInstance()->unLockSession();
         },
         "MDLock::unset failed", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim = std::make_unique<kxsim::SimService>();
        KxLogCapture::clear();
        KXMMbase api(KXMMPlatform::Client);
        EXPECT_EQ(runtimeErrorOf([&] { row.call(api); }), row.reachesCaller != nullptr ? row.reachesCaller : "");
        for (const char* function : {"KXMMSessionLock::~KXMMSessionLock", "KXMMOneWay::~KXMMOneWay"}) {
            SCOPED_TRACE(function);
            const bool logsHere = row.loggedBy != nullptr && std::string(row.loggedBy) == function;
            const KxLogLine line = expectLoggedOnce(function, logsHere ? row.line->c_str() : nullptr);
            if (logsHere) {
                EXPECT_EQ(line.kind, KxLogLine::ErrorLine);
            }
        }
        // The release was made, and threw: the lock is as the platform left it, still held.
        EXPECT_TRUE(api.getMLMMsgInstance()->isSessionLocked());
        EXPECT_EQ(sim->outstanding(), 0) << "received records not given back";
    }
}

}  // namespace
