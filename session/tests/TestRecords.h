#pragma once
// Small request/response records for exercising the session and the exchange shapes.

#include <cstdint>
#include <cstring>
#include <string>

#include "session/MMHeaders.h"

struct TestEntry {
    int32_t id;
    char* name;
};

struct TestReq {
    MMSRequestHdr hdr;
    int32_t id;
    char* name;
};

struct TestResp {
    MMSResponseHdr hdr;
    int32_t value;
    MMList<TestEntry> entries;
    char* note;
};

struct TestNotice {
    MMSRequestHdr hdr;
    int32_t state;
};

struct TestReply {
    MMKXMACommonResp head;
    int32_t extra;
};

constexpr MMMessage<TestReq> T_REQ{0x20000061};
constexpr MMMessage<TestResp> T_RESP{0x20000062};
constexpr MMMessage<TestNotice> T_NOTICE{0x20000070};
constexpr MMMessage<TestReply> T_REPLY{0x20000072};

// The tags of the tests' XML request (class 10, number 0x40) and of its reply.
inline constexpr unsigned long kXmlReqTag = 0x0a000040;
inline constexpr unsigned long kXmlReplyTag = 0x0a000041;

// A test service's answer of `value` written into a received record, with the service's error code and,
// for a code, `errorText` as a decoded heap text; and its release, as the transport's.
inline void writeTestAnswer(char* record, int value, int errorCode, const std::string& errorText) {
    TestResp answer;
    std::memset(static_cast<void*>(&answer), 0, sizeof(answer));
    answer.hdr.magic = MMS2MAGIC;
    std::memcpy(answer.hdr.version, MMS2VERSION, sizeof(answer.hdr.version));
    answer.hdr.errorCode = errorCode;
    if (errorCode != 0) {
        answer.hdr.errorText = new char[errorText.size() + 1];
        std::memcpy(answer.hdr.errorText, errorText.c_str(), errorText.size() + 1);
    }
    answer.value = value;
    std::memcpy(record, static_cast<const void*>(&answer), sizeof(answer));
}
inline void freeTestAnswer(char* record) {
    auto* answer = reinterpret_cast<TestResp*>(record);
    delete[] answer->hdr.errorText;
    answer->hdr.errorText = nullptr;
}
