// An exchange handed a message whose record is another's fails the build: compiled as it stands this
// file must compile, and with WRONG_RECORD (the answer received into a record of another message) it
// must not.

#include "session/KXMMExchange.h"
#include "session/tests/TestRecords.h"

[[maybe_unused]] static int exchange(KXMMbase& api) {
#if defined(WRONG_RECORD)
    KXMMExchange<TestReq, TestNotice> ex(api, T_REQ, T_RESP);
#else
    KXMMExchange<TestReq, TestResp> ex(api, T_REQ, T_RESP);
#endif
    return ex.run();
}
