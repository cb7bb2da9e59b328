#pragma once
// Replies that an operation leaves in its caller's record, to be handed back later to the class's free
// operation: a table of them, and a driver that checks that each goes back exactly once whatever
// happened on the session in between.
//
// A row names one keeping operation and its free:
//   - the request type its reply answers, scripted with something decoded into the record (the header's
//     error text, and whatever the row adds), so that a release that never happens is seen as a leak;
//   - how a fresh object runs the operation into its own record, and how that record is handed back.
// The driver keeps a reply, makes a later operation on the same session fail with each failure the
// service can produce (the wrong replies of 654 first), hands the reply back, and hands it back again:
// the first free releases the record once and nulls its pointers, the second releases nothing. A
// reply whose own exchange failed releases nothing when handed back.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "session/KXMMExchange.h"
#include "session/MMErrorCodes.h"
#include "session/MMHeaders.h"
#include "sim/SimService.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace kxkept {

// One kept reply: its object, its record, the operation that fills it and the free that hands it back.
class KeptReply {
public:
    virtual ~KeptReply() = default;
    virtual KXMMbase& api() = 0;
    virtual int keep() = 0;
    virtual void free() = 0;
    // The record's error text pointer, null once nothing of the reply is held.
    virtual const char* errorText() const = 0;
};

template <class Api, class Resp>
class KeptReplyOf : public KeptReply {
public:
    using Keep = kxcall::Callable<int(Api&, Resp&)>;
    using Free = kxcall::Callable<void(Api&, Resp&)>;
    KeptReplyOf(std::unique_ptr<Api> api, Keep keep, Free free)
        : m_api(std::move(api)), m_keep(std::move(keep)), m_free(std::move(free)) {
        std::memset(static_cast<void*>(&m_reply), 0, sizeof(Resp));
    }
    KXMMbase& api() override { return *m_api; }
    int keep() override { return m_keep(*m_api, m_reply); }
    void free() override { m_free(*m_api, m_reply); }
    const char* errorText() const override { return m_reply.hdr.errorText; }

private:
    std::unique_ptr<Api> m_api;
    Resp m_reply;
    Keep m_keep;
    Free m_free;
};

struct KeptRow {
    std::string name;
    unsigned long requestType;
    // Scripts the answer to the keeping operation; the driver adds a decoded header error text.
    kxcall::Callable<void(kxsim::SimService&)> script;
    kxcall::Callable<std::unique_ptr<KeptReply>()> make;
};

inline void PrintTo(const KeptRow& row, std::ostream* os) { *os << row.name; }

// A row whose answer is a record of type Resp (message type `responseType`, or the request type + 1),
// filled by `fill` (may be empty) after a decoded text was put into its header.
template <class Api, class Resp>
KeptRow keptRow(std::string name, unsigned long requestType, kxcall::Callable<std::unique_ptr<Api>()> makeApi,
                typename KeptReplyOf<Api, Resp>::Keep keep, typename KeptReplyOf<Api, Resp>::Free free,
                kxcall::Callable<void(Resp&, kxsim::SimDecoder&)> fill = {},
                MMMessage<Resp> responseType = MMMessage<Resp>{0}) {
    return {std::move(name), requestType,
            [requestType, fill, responseType](kxsim::SimService& sim) {
                sim.answer<Resp>(
                    requestType,
                    [fill](Resp& r, kxsim::SimDecoder& d) {
                        if (r.hdr.errorText == nullptr) {  // a service error brings its own
                            d.text(&r.hdr.errorText, "kept");
                        }
                        if (fill) {
                            fill(r, d);
                        }
                    },
                    responseType);
            },
            [makeApi, keep, free] { return std::make_unique<KeptReplyOf<Api, Resp>>(makeApi(), keep, free); }};
}

// A failure the service can produce, and the last error it leaves.
struct Failure {
    const char* name;
    void (*inject)(kxsim::SimService&);
    int error;
};

inline constexpr Failure kFailures[] = {
    {"AnotherSubsystem", [](kxsim::SimService& s) { s.replyFromSubsystem(7); }, MM_ERR_WRONG_REPLY},
    {"AnotherType", [](kxsim::SimService& s) { s.replyWithType(0x2000fff7UL); }, MM_ERR_WRONG_REPLY},
    {"FailedRequest", [](kxsim::SimService& s) { s.replyFailedRequest(); }, MM_ERR_WRONG_REPLY},
    {"SendError", [](kxsim::SimService& s) { s.failSend(129); }, MM_ERR_SEND},
    {"ReceiveError", [](kxsim::SimService& s) { s.failReceive(129); }, MM_ERR_RECEIVE},
    {"ReceiveTimedOut", [](kxsim::SimService& s) { s.timeoutReceive(); }, MM_ERR_TIMEOUT},
    {"WrongMagic", [](kxsim::SimService& s) { s.replyBadMagic(); }, 0},
    {"WrongVersion", [](kxsim::SimService& s) { s.replyBadVersion(); }, 0},
    {"ServiceError", [](kxsim::SimService& s) { s.replyServiceError(31, "busy"); }, 31},
};

inline void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

// The later operation: a plain exchange on the same object's session, of a type no row uses.
inline constexpr MMMessage<MMHeaderOnlyReq> kLaterRequest{0x2000fff0UL};
inline constexpr MMMessage<MMHeaderOnlyResp> kLaterResponse{0x2000fff1UL};

}  // namespace kxkept

// One kept reply against one failure of a later operation on its session.
class KeptReplies : public KxTest, public ::testing::WithParamInterface<std::tuple<kxkept::KeptRow, kxkept::Failure>> {
protected:
    void runCase() {
        const auto& [row, failure] = GetParam();
        row.script(*sim);
        std::unique_ptr<kxkept::KeptReply> kept = row.make();
        ASSERT_EQ(kept->keep(), 0);
        ASSERT_EQ(sim->outstanding(), 1) << "the reply stays with the caller";
        ASSERT_NE(kept->errorText(), nullptr);

        failure.inject(*sim);
        {
            KXMMExchange later(kept->api(), kxkept::kLaterRequest, kxkept::kLaterResponse);
            EXPECT_EQ(later.run(), -1);
        }
        EXPECT_EQ(lastError(kept->api()), failure.error);

        const int before = sim->releases();
        kept->free();
        EXPECT_EQ(sim->outstanding(), 0) << "the kept reply was not released";
        EXPECT_EQ(sim->releases(), before + 1);
        EXPECT_EQ(kept->errorText(), nullptr) << "the record still points at what was released";
        kept->free();
        EXPECT_EQ(sim->releases(), before + 1) << "a second free handed the record back again";
    }

    // The keeping operation itself fails. After a failed exchange the record holds nothing and its free
    // hands the transport nothing; a reply refused in its header goes back exactly once, whether the
    // operation or its free releases it. A second free releases nothing either way.
    void runFailedKeep() {
        const auto& [row, failure] = GetParam();
        row.script(*sim);
        std::unique_ptr<kxkept::KeptReply> kept = row.make();
        failure.inject(*sim);
        EXPECT_EQ(kept->keep(), -1);
        const bool exchangeFailed = failure.error >= MM_ERR_SEND && failure.error <= MM_ERR_WRONG_REPLY;
        const int before = sim->releases();
        kept->free();
        EXPECT_EQ(sim->outstanding(), 0);
        if (exchangeFailed) {
            EXPECT_EQ(sim->releases(), before) << "a failed exchange left something to release";
        }
        const int afterFirst = sim->releases();
        kept->free();
        EXPECT_EQ(sim->releases(), afterFirst) << "a second free handed the record back again";
    }
};

inline auto keptCases(const std::vector<kxkept::KeptRow>& rows) {
    return ::testing::Combine(::testing::ValuesIn(rows), ::testing::ValuesIn(kxkept::kFailures));
}

inline std::string keptCaseName(const ::testing::TestParamInfo<std::tuple<kxkept::KeptRow, kxkept::Failure>>& info) {
    return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
}
