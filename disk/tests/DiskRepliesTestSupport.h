#pragma once
// Checks shared by the disk-reply tests: what a sent record holds behind its head, the requests of an
// API class as the service receives them, and the three ways an exchange can end for a read.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/MMErrorCodes.h"
#include "session/MMHeaders.h"
#include "sim/SimService.h"
#include "sim/testing/LockClaims.h"

namespace diskreplies {

// Bytes expected at an offset of a sent record.
struct Bytes {
    size_t offset;
    std::string bytes;
};

template <class T>
Bytes valueAt(size_t offset, const T& value) {
    return {offset, std::string(reinterpret_cast<const char*>(&value), sizeof(T))};
}
inline Bytes i32(size_t offset, int32_t value) { return valueAt(offset, value); }
inline Bytes i64(size_t offset, int64_t value) { return valueAt(offset, value); }
inline Bytes text(size_t offset, const std::string& t) { return {offset, t + '\0'}; }

// The record's bytes from `from` to its end hold `fields` and zeros elsewhere.
inline void expectBytesBehind(const std::vector<char>& record, size_t from, const std::vector<Bytes>& fields) {
    ASSERT_GE(record.size(), from);
    std::string expected(record.size() - from, '\0');
    for (const Bytes& b : fields) {
        ASSERT_LE(b.offset - from + b.bytes.size(), expected.size()) << "field at " << b.offset;
        expected.replace(b.offset - from, b.bytes.size(), b.bytes);
    }
    EXPECT_EQ(std::string(record.data() + from, expected.size()), expected);
}

// One operation's request: how the operation is called, and the request's type, size and fields.
template <class Api>
struct RequestCase {
    kxclaims::Called<int(Api&)> name;  // the operation and its call
    unsigned long type;
    size_t size;
    std::vector<Bytes> fields;  // behind the request header; every other byte zero
};

// Runs each case on the object, as the operation's words say its caller does (sim/testing/LockClaims.h),
// and checks its one request as received: type and size, a stamped header whose sequence number follows
// the previous case's, the session lock as the words say, and the fields.
template <class Api>
void expectRequests(kxsim::SimService& sim, Api& api, const std::vector<RequestCase<Api>>& cases) {
    int32_t sequence = -1;
    for (const RequestCase<Api>& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearRecords();
        kxclaims::CallUnderWords asWorded(c.name, api, &sim);
        EXPECT_EQ(asWorded([&] { return c.name(api); }, 0), 0);
        ASSERT_EQ(sim.requests().size(), 1u);
        const kxsim::SimRequest& sent = sim.last();
        EXPECT_EQ(sent.type, c.type);
        ASSERT_EQ(sent.bytes.size(), c.size);
        const MMSRequestHdr hdr = sent.header();
        EXPECT_EQ(hdr.magic, MMS2MAGIC);
        EXPECT_STREQ(hdr.version, "1.0");
        if (sequence >= 0) {
            EXPECT_EQ(hdr.sequenceNumber, sequence + 1);
        }
        sequence = hdr.sequenceNumber;
        expectBytesBehind(sent.bytes, sizeof(MMSRequestHdr), c.fields);
    }
}

// How the service ends an exchange whose answer is copied before the header check.
struct AnswerCase {
    enum Kind { Good, ServiceError, SendFails } kind;
    kxclaims::Label name;
    int result;
    int error;
    bool copied;  // the answer reaches the caller
};

inline constexpr int kServiceError = 4040;
inline const AnswerCase kAnswerCases[] = {
    {AnswerCase::Good, "good answer", 0, 0, true},
    {AnswerCase::ServiceError, "service error", -1, kServiceError, true},
    {AnswerCase::SendFails, "send fails", -1, MM_ERR_SEND, false},
};

// Makes the next exchange end as the case says.
inline void arrange(kxsim::SimService& sim, const AnswerCase& c) {
    if (c.kind == AnswerCase::ServiceError) {
        sim.replyServiceError(kServiceError, "refused");
    } else if (c.kind == AnswerCase::SendFails) {
        sim.failSend(129);
    }
}

}  // namespace diskreplies
