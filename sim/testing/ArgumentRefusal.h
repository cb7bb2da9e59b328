#pragma once
// The operations that refuse their caller's argument (a null out-pointer or required text, a count, id
// or choice they cannot send) before anything is sent. A row passes the bad argument after an earlier
// failure has been left as the session's last error, and expects the operation's failure result,
// nothing received by the service, and the reason: last error 655 with the text "<operation>: <what>",
// the operation the member's own name, the what naming the argument. A row is labelled with its
// operation, op<&Class::name>, and its call receives it (sim/testing/Operation.h):
//   {op<&Library::setVMS>, "text", onClient<Library>(-1, [](auto& l, auto op) { return op(l, nullptr, 1); })}.
// The snapshot and provisioning classes tell their own callers through the class's code and text: a row of theirs
// reads those (`told`) and expects the class's code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "session/KXMMbase.h"
#include "session/MLMCommon.h"
#include "session/MMErrorCodes.h"
#include "sim/SimService.h"
#include "sim/testing/Callable.h"
#include "sim/testing/LockClaims.h"

namespace kxargument {

// What the last failure left for the caller to read.
struct Told {
    int code = 0;
    std::string text;
};

// The earlier failure that a refusal must replace.
inline constexpr int kEarlierCode = 4712;
inline constexpr const char* kEarlierText = "an earlier failure";

// One run of a row's operation.
class ArgumentRun {
public:
    explicit ArgumentRun(kxsim::SimService& sim) : m_sim(sim) {}

    // Runs `op` (the operation on `api`, returning its result), which is expected to return `refused`;
    // the session's last error tells why.
    template <class R, class Op>
    void operator()(KXMMbase& api, R refused, Op op) {
        (*this)(api, refused, op, [&api] { return sessionTold(api); });
    }

    // The same for a class that keeps its own code and text: `read` returns them.
    template <class R, class Op, class Read>
    void operator()(KXMMbase& api, R refused, Op op, Read read) {
        api.setLastError(kEarlierCode, kEarlierText);
        const size_t before = m_sim.requests().size();
        EXPECT_EQ(op(), refused) << "the operation's failure result";
        sent = m_sim.requests().size() - before;
        told = read();
        ran = true;
    }

    static Told sessionTold(KXMMbase& api) {
        Told t;
        char text[MM_LAST_ERROR_TEXT_MAX + 1];
        api.GetLastError(t.code, text, sizeof(text));
        t.text = text;
        return t;
    }

    bool ran = false;
    size_t sent = 0;
    Told told;

private:
    kxsim::SimService& m_sim;
};

struct ArgumentRow {
    template <class Named, class Call>
    ArgumentRow(const Named& named, std::string argument, Call call, int code = MM_ERR_ARGUMENT_REFUSED)
        : operation(named),
          argument(std::move(argument)),
          call(kxclaims::rowCall<void(ArgumentRun&)>(named, std::move(call))),
          code(code) {}

    kxclaims::Label operation;               // the text names the member's own name
    std::string argument;                    // a word by which the text names the argument (any case)
    kxcall::Callable<void(ArgumentRun&)> call;  // builds the object, then run(object, refused, [&] { return op; })
    int code = MM_ERR_ARGUMENT_REFUSED;      // a snapshot or provisioning class's own: 103
};

// A row's call on a fresh object `Api(args...)`: `call(object, op)` is expected to return `refused`.
template <class Api, class R, class Call, class... Args>
auto on(R refused, Call call, Args... args) {
    return [refused, call, args...](ArgumentRun& run, auto... operation) {
        Api api(args...);
        run(api, refused, [&] { return kxclaims::callGiving(call, operation..., api); });
    };
}

// The same on an object built for a client.
template <class Api, class R, class Call>
auto onClient(R refused, Call call) {
    return on<Api>(refused, call, KXMMPlatform::Client);
}

// A media agent's reply given a null tag, on a fresh object built for a media agent: `op(object)` is
// expected to return `refused`, the text to name the reply and its tag. The reply is called as the words
// of `declared` (sim/testing/LockClaims.h) say its caller calls it, holding the session lock where they
// say nothing or that it releases the caller's; after the refusal the lock is as they say.
template <class Api, class Named, class Call, class R = int>
ArgumentRow nullTagReply(const Named& declared, Call call, R refused = -1) {
    const kxclaims::Label label(declared);
    const std::string_view name = label.operation().name;
    const kxclaims::Label named = label.tied() ? label : kxclaims::Label(name.substr(name.rfind(':') + 1));
    return {
        named, "tag",
        kxclaims::rowCall<void(ArgumentRun&)>(declared, [label, refused, call](ArgumentRun& run, auto... operation) {
            Api api(KXMMPlatform::MediaAgent);
            kxclaims::CallUnderWords asWorded(label, api);
            run(api, refused, [&] { return asWorded([&] { return kxclaims::callGiving(call, operation..., api); }); });
        })};
}

inline std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

inline void expectArgumentsRefused(kxsim::SimService& sim, const std::vector<ArgumentRow>& rows) {
    for (const ArgumentRow& row : rows) {
        SCOPED_TRACE(row.operation.text() + ", " + row.argument);
        ArgumentRun run(sim);
        kxclaims::CallsWatch calls(row.operation);
        calls.begin();
        row.call(run);
        EXPECT_EQ(calls.fault(), "");
        calls.end();
        ASSERT_TRUE(run.ran) << "the row ran nothing";
        EXPECT_EQ(run.sent, 0u) << "sent to the service";
        EXPECT_EQ(run.told.code, row.code) << run.told.text;
        std::string what = run.told.text;
        if (row.code == MM_ERR_ARGUMENT_REFUSED) {
            // The operation first, then what about the argument was refused.
            const std::string_view name = row.operation.operation().name;
            const std::string prefix =
                (row.operation.tied() ? std::string(name.substr(name.rfind(':') + 1)) : row.operation.text()) + ": ";
            EXPECT_TRUE(what.starts_with(prefix)) << what;
            what = what.substr(std::min(prefix.size(), what.size()));
        }
        EXPECT_NE(lowerCase(what).find(lowerCase(row.argument)), std::string::npos) << run.told.text;
    }
}

}  // namespace kxargument
