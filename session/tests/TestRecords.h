#pragma once
// Small request/response records for exercising the session and the exchange shapes.

#include <cstdint>

#include "session/MMHeaders.h"

constexpr unsigned long T_REQ = 0x20000061;
constexpr unsigned long T_RESP = 0x20000062;
constexpr unsigned long T_NOTICE = 0x20000070;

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
