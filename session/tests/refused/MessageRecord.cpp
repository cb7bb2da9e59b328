// A record handed to a message whose record is another's fails the build. The records are deduced from
// the messages; what can still be written wrong is a record named beside them. Compiled as it stands
// this file must compile, and with any one of these defined it must not:
//   WRONG_RECORD          an exchange's records written out, the answer's another message's
//   WRONG_CALLERS_RECORD  an exchange answered into the caller's own record of another message
//   WRONG_ONE_WAY_RECORD  a one-way send's record written out, another message's
//   WRONG_REPLY_RECORD    a media agent's reply sent on the caller's record of another message

#include "session/KXMMExchange.h"
#include "session/KXMMOneWay.h"
#include "session/tests/TestRecords.h"

[[maybe_unused]] static int exchange(KXMMbase& api) {
#if defined(WRONG_RECORD)
    KXMMExchange<TestReq, TestNotice> ex(api, T_REQ, T_RESP);
#else
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
#endif
    return ex.run();
}

[[maybe_unused]] static int exchangeIntoCallers(KXMMbase& api) {
#if defined(WRONG_CALLERS_RECORD)
    TestNotice callers{};
#else
    TestResp callers{};
#endif
    KXMMExchange ex(api, T_REQ, T_RESP, kStandard, &callers);
    return ex.run();
}

[[maybe_unused]] static int notice(KXMMbase& api) {
#if defined(WRONG_ONE_WAY_RECORD)
    KXMMOneWay<TestReq> out(api, T_NOTICE);
#else
    KXMMOneWay out(api, T_NOTICE);
#endif
    out.stamp();
    return out.send();
}

[[maybe_unused]] static int reply(KXMMbase& api) {
#if defined(WRONG_REPLY_RECORD)
    TestNotice callers{};
#else
    TestReply callers{};
#endif
    return sendCallersReply(api, "reply", T_REPLY, callers, "TAG", true, 0, nullptr);
}
