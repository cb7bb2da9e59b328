/*
 * Gives the library object's tests a scripted service answer and a check on what was sent.
 * LibraryTest builds on KxTest: a test calls answerRecord before the code under test asks for the
 * record, and recordLoads then tells how many times it was asked for. expectIntsAfterHeader works
 * from the other side, comparing the raw bytes of a captured request with a list of ints.
 */
#pragma once
// What the library object's tests share: the fixture and the scripted library record.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "libraries/KXMMLibInfo.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/KxTestFixture.h"

// The ints that follow the request header of a request as sent.
inline void expectIntsAfterHeader(const kxsim::SimRequest& request, const std::vector<int32_t>& expected) {
    const auto& bytes = request.bytes;
    // Keeps the memcpy below from reading past the message. Longer requests pass, so fields after
    // the listed ints go unchecked. A failure here returns from this helper alone, and the calling
    // test carries on.
    ASSERT_GE(bytes.size(), sizeof(MMSRequestHdr) + 4 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        int32_t v = 0;
        // A byte offset into the message need not be aligned for an int32_t, so the value is
        // copied out instead of read through a cast pointer.
        std::memcpy(&v, bytes.data() + sizeof(MMSRequestHdr) + 4 * i, 4);
        EXPECT_EQ(v, expected[i]) << "int " << i;
    }
}

class LibraryTest : public KxTest {
protected:
    // The library record as the service answers it, with `controllers` controllers.
    void answerRecord(int controllers = 2) {
        sim->answer<MMGetLibraryInfoResp>(MM_GET_LIBRARY_INFO_REQ, [controllers](MMGetLibraryInfoResp& r,
                                                                                  kxsim::SimDecoder& d) {
            std::strcpy(r.libraryName, "lib-seven");
            std::strcpy(r.aliasName, "alias-seven");
            std::strcpy(r.GUID, "guid-7");
            std::strcpy(r.manufacturer, "maker");
            std::strcpy(r.model, "model-x");
            std::strcpy(r.description, "a library");
            std::strcpy(r.serialNumber, "SN7");
            std::strcpy(r.WWN, "wwn-7");
            r.numDrives = 4;
            r.numSlots = 40;
            r.value1 = 99;
            r.numMedia = 30;
            r.numFreeSlots = 10;
            r.defaultSpareGroupId = 12;
            r.broken = 0;
            r.enabled = -1;
            r.softState = 1;
            std::strcpy(r.defaultSpareGroupName, "scratch");
            std::strcpy(r.spareGroupGUID, "sguid");
            r.installTime = 1000;
            r.libraryTypeId = 5;
            r.barCodeReader = 2;
            r.lastServiceTime = 2000;
            r.offlineReason = 7;
            r.lowWatermark = 3;
            std::strcpy(r.privateData, "private");
            r.attribute = 0x44;
            r.defaultMediaTypeId = 6;
            r.turIntervalInSec = 60;
            std::strcpy(r.configParam, "param");
            MMLcpInfo* c = d.array(&r.controllers.items, static_cast<size_t>(controllers));
            r.controllers.count = static_cast<uint32_t>(controllers);
            for (int i = 0; i < controllers; ++i) {
                // The index goes into value1 and lcpName so that entries and their order can be
                // told apart: with the default of two they are 100 "lcp0" and 101 "lcp1".
                c[i].value1 = 100 + i;
                c[i].value3 = 77;
                c[i].value8 = 8;
                std::snprintf(c[i].lcpName, sizeof(c[i].lcpName), "lcp%d", i);
                std::strcpy(c[i].text5, "five");
            }
        });
    }
    size_t recordLoads() const { return sim->count(MM_GET_LIBRARY_INFO_REQ); }
};
