#pragma once
// What the mount-path tests share: the answer and capture helpers, and the fixture, which the fuzz
// targets that take the rows alone (KXMM_HOSTILE_ROWS_ONLY) go without.

#include <string>
#include <string_view>

#include "disk/KXMMmountPath.h"
#include "platform/KxCopyFile.h"
#include "sim/testing/KxTestFixture.h"
#ifndef KXMM_HOSTILE_ROWS_ONLY
#include "sim/testing/LockClaims.h"
#endif

namespace mptest {

// A request text as the service saw it: "<null>" for a null pointer.
inline std::string seen(const char* text) { return text != nullptr ? std::string(text) : std::string("<null>"); }

// The fields of an XML answer that carry the service's error code and text.
inline constexpr unsigned int kCodeField = 0x9cb015;
inline constexpr unsigned int kTextField = 0xcb7839;

// A mount-path record as the service sends it, its texts given by the test.
struct Answer {
    const char* path = "/mnt/disk1";
    const char* text2 = "second";
    const char* text3 = "third";
    int base = 100;  // field n holds base + n
};

// The record's int fields with their numbers.
struct NumberedField {
    int32_t MMSMountpathInfo::*field;
    int number;
};
inline constexpr NumberedField kIntFields[] = {
    {&MMSMountpathInfo::mountPathId, 1}, {&MMSMountpathInfo::field2, 2},   {&MMSMountpathInfo::enabled, 4},
    {&MMSMountpathInfo::field5, 5},      {&MMSMountpathInfo::field6, 6},   {&MMSMountpathInfo::field7, 7},
    {&MMSMountpathInfo::field8, 8},      {&MMSMountpathInfo::field9, 9},   {&MMSMountpathInfo::field10, 10},
    {&MMSMountpathInfo::field13, 13},    {&MMSMountpathInfo::field14, 14}, {&MMSMountpathInfo::field15, 15},
    {&MMSMountpathInfo::field16, 16},    {&MMSMountpathInfo::field17, 17}, {&MMSMountpathInfo::field18, 18},
    {&MMSMountpathInfo::field19, 19},    {&MMSMountpathInfo::field20, 20}, {&MMSMountpathInfo::field22, 22},
};

inline void fillRecord(MMSMountpathInfo& r, kxsim::SimDecoder& d, const Answer& a) {
    for (const NumberedField& f : kIntFields) {
        r.*f.field = a.base + f.number;
    }
    r.field21 = a.base + 21;
    d.text(&r.path, a.path);
    d.text(&r.text2, a.text2);
    d.text(&r.text3, a.text3);
}

#ifndef KXMM_HOSTILE_ROWS_ONLY
class MountPathTest : public kxclaims::WordedTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        kxResetCopyFileLog();
    }

    // Both lookups by id and by volume answer with this record.
    void answerInfo(Answer a = {}) {
        sim->answer<MMMountPathInfoResp>(
            MM_MOUNT_PATH_INFO_REQ, [a](MMMountPathInfoResp& r, kxsim::SimDecoder& d) { fillRecord(r.info, d, a); });
        sim->answer<MMGetMountPathInfoResp2>(MM_GET_MOUNT_PATH_INFO2_REQ,
                                             [a](MMGetMountPathInfoResp2& r, kxsim::SimDecoder& d) {
                                                 fillRecord(r.info, d, a);
                                                 r.unread1 = 1;
                                             });
    }

    // Captures the three texts of the add or update requests.
    template <class Req>
    void captureTexts(MMMessage<Req> type) {
        sim->inspect<Req>(type, [](const Req& q, kxsim::SimRequest& r) {
            r.texts["path"] = seen(q.path);
            r.texts["text2"] = seen(q.text2);
            r.texts["text3"] = seen(q.text3);
        });
    }
    void captureUpdate() { captureTexts(MM_UPDATE_MOUNT_PATH_REQ); }
    void captureAdd() { captureTexts(MM_ADD_MOUNT_PATH_REQ); }

    // A caller's record whose texts are given.
    static MMSMountpathInfo record(const char* path, const char* text2, const char* text3) {
        MMSMountpathInfo info;
        info.mountPathId = 3;
        info.field2 = 2;
        info.path = const_cast<char*>(path);
        info.enabled = 1;
        info.field8 = 8;
        info.field9 = 9;
        info.field10 = 10;
        info.text2 = const_cast<char*>(text2);
        info.text3 = const_cast<char*>(text3);
        info.field17 = 17;
        info.field18 = 18;
        return info;
    }

    static bool logged(const std::string& function, const std::string& text) {
        for (const KxLogLine& line : KxLogCapture::lines()) {
            if (line.function == function && line.text == text) {
                return true;
            }
        }
        return false;
    }
};
#endif  // KXMM_HOSTILE_ROWS_ONLY

}  // namespace mptest
