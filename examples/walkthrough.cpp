// A walk along the road of one request, against the simulated service: build an API object, attach
// on first use, make an exchange, then see a receive time-out and a transport error that re-creates
// the session and succeeds. Each step prints what happened and the last error in plain words.

#include <cstdio>
#include <string>

#include "platform/KxClock.h"
#include "platform/KxProfile.h"
#include "session/KXMMExchange.h"
#include "sim/SimService.h"

namespace {

// A small request/response pair, shaped like every request of the service.
struct PingReq {
    MMSRequestHdr hdr;
    int32_t value;
};
struct PingResp {
    MMSResponseHdr hdr;
    int32_t value;
};
constexpr unsigned long kPingReq = 0x20000061;
constexpr unsigned long kPingResp = 0x20000062;

void lastError(KXMMbase& api) {
    int code = 0;
    char text[2048];
    api.GetLastError(code, text, sizeof(text));
    if (code == 0) {
        std::printf("   last error: none\n");
    } else {
        std::printf("   last error: %d \"%s\"\n", code, text);
    }
}

int ping(KXMMbase& api, int value) {
    KXMMExchange<PingReq, PingResp> ex(api, kPingReq, kPingResp);
    ex.req.value = value;
    if (ex.run() != 0) {
        return -1;
    }
    return ex.resp.value;
}

}  // namespace

int main() {
    KxClock::useSimulated(0);
    kxsim::SimService service;
    service.answer<PingResp>(kPingReq, [&service](PingResp& r, kxsim::SimDecoder&) {
        r.value = service.last().as<PingReq>().value * 2;
    });
    std::printf("1. The simulated storage-management service is running; this machine is a client\n"
                "   whose central server is %s.\n",
                kxProfile().hubrinHostName.c_str());

    KXMMbase api(4);
    std::printf("2. Built an API object for a client (platform type 4). Connected: %s.\n",
                api.getMLMMsgInstance()->getSessionPtr() ? "yes" : "no");

    int answer = ping(api, 21);
    std::printf("3. First exchange: the session attached (%zu attach) and the service answered %d.\n",
                service.attaches().size(), answer);
    std::printf("   The request carried sequence number %d and waited up to %d seconds.\n",
                service.last().header().sequenceNumber, service.receiveTimeouts().back());
    lastError(api);

    service.timeoutReceive();
    answer = ping(api, 1);
    std::printf("4. The service did not answer in time: the exchange returned %d.\n", answer);
    lastError(api);

    service.failSend(130);
    answer = ping(api, 50);
    std::printf("5. The send failed with transport error 130: the session was re-created (%zu attaches)\n"
                "   and the request sent once more; the service answered %d.\n",
                service.attaches().size(), answer);
    lastError(api);

    service.failSend(129);
    answer = ping(api, 3);
    std::printf("6. A send failure with transport error 129 is not retried: the exchange returned %d.\n", answer);
    lastError(api);
    return 0;
}
