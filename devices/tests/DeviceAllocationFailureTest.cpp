// Allocation failures of the device lists: the out-of-memory event alone (the last error stays as it
// was), nothing handed to the caller, no exception leaving the library, every reply released.

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "devices/KXMMCopyManager.h"
#include "devices/KXMMNDMPHostInfo.h"
#include "devices/KXMMSanDataPath.h"
#include "platform/EvEvent.h"
#include "session/MMErrorCodes.h"
#include "sim/testing/Callable.h"
#include "sim/testing/KxTestFixture.h"

namespace {

class DeviceAllocationFailure : public KxTest {
protected:
    void SetUp() override {
        KxTest::SetUp();
        sim->answer<MMGetNDMPListResp>(MM_GET_NDMP_LIST_REQ, [](MMGetNDMPListResp& r, kxsim::SimDecoder& d) {
            d.array(&r.hosts.items, 2);
            r.hosts.count = 2;
            r.numHosts = 2;
        });
        sim->answer<MMGetCopyMgrListResp>(MM_GET_COPY_MGR_LIST_REQ, [](MMGetCopyMgrListResp& r, kxsim::SimDecoder& d) {
            d.array(&r.copyMgrs.items, 2);
            r.copyMgrs.count = 2;
        });
        sim->answer<MMGetCopyMgrCtrlListResp>(MM_GET_COPY_MGR_CTRL_LIST_REQ,
                                              [](MMGetCopyMgrCtrlListResp& r, kxsim::SimDecoder& d) {
                                                  d.array(&r.ctrls.items, 2);
                                                  r.ctrls.count = 2;
                                              });
        sim->answer<MMGetSanDataPathListResp>(MM_GET_SAN_DATA_PATH_LIST_REQ,
                                              [](MMGetSanDataPathListResp& r, kxsim::SimDecoder& d) {
                                                  MMSanDataPathInfo* items = d.array(&r.paths.items, 2);
                                                  r.paths.count = 2;
                                                  d.text(&items[0].text2, "first");
                                                  d.text(&items[1].text2, "second");
                                              });
        sim->answer<MMGetSanSwitchListResp>(MM_GET_SAN_SWITCH_LIST_REQ,
                                            [](MMGetSanSwitchListResp& r, kxsim::SimDecoder& d) {
                                                d.array(&r.switches.items, 2);
                                                r.switches.count = 2;
                                            });
    }

    // One operation: its result, and whether the caller was handed anything.
    struct Row {
        const char* label;
        kxcall::Callable<int(bool& handed)> run;
    };

    // A list handed over as an array and a count, both checked untouched.
    template <class T, class Get>
    static kxcall::Callable<int(bool&)> countedRow(Get get) {
        return [get](bool& handed) {
            T marker;
            T* list = &marker;
            int count = 7;
            const int result = get(list, count);
            handed = list != &marker || count != 7;
            return result;
        };
    }

    std::vector<Row> rows() {
        return {
            {"getNDMPHostList",
             [this](bool& handed) {
                 MMNDMPHostInfoMsg marker;
                 MMNDMPHostInfoMsg* list = &marker;
                 const int result = ndmp.getNDMPHostList(list);
                 handed = list != &marker;
                 return result;
             }},
            {"getCopyMgrList",
             countedRow<MMCopyMgr>([this](MMCopyMgr*& l, int& c) { return copyManager.getCopyMgrList(l, c); })},
            {"getCopyMgrCtrlList", countedRow<MMCopyMgrCtrl>([this](MMCopyMgrCtrl*& l, int& c) {
                 return copyManager.getCopyMgrCtrlList(l, c);
             })},
            {"getSanDataPathList",
             [this](bool& handed) {
                 std::list<MMSanDataPathInfo> paths;
                 const int result = san.getSanDataPathList(3, true, paths);
                 handed = !paths.empty();
                 san.deleteSanDataPathList(paths);
                 return result;
             }},
        };
    }

    KXMMNDMPHostInfo ndmp{KXMMPlatform::Client};
    KXMMCopyManager copyManager{KXMMPlatform::Client};
    KXMMSanDataPath san{KXMMPlatform::Client};
};

// The lists' own array (or first text) cannot be allocated: the event alone, never error 105.
TEST_F(DeviceAllocationFailure, AFailedListAllocationRaisesTheEventAlone) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.label);
        KxEventCapture::clear();
        ndmp.setLastError(0, "");
        copyManager.setLastError(0, "");
        san.setLastError(0, "");
        kxsim::failArrayAllocation();
        bool handed = true;
        EXPECT_EQ(row.run(handed), -1);
        EXPECT_FALSE(kxsim::allocationFailurePending()) << "the failure met the operation";
        EXPECT_FALSE(handed) << "nothing reaches the caller";
        EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
        EXPECT_EQ(lastError(ndmp), 0);
        EXPECT_EQ(lastError(copyManager), 0);
        EXPECT_EQ(lastError(san), 0);
        EXPECT_EQ(sim->outstanding(), 0);
    }
}

// The lists appended to a caller's std::list: memory running out in an append is reported like any
// allocation failure of the operation (-1 and the event alone) and throws nothing. Each list is handed
// over whole or not at all: the caller's switch list (one switch of its own here) stays as it was, the
// data paths (emptied first) stay empty.
TEST_F(DeviceAllocationFailure, AThrowingAppendIsReportedNotThrown) {
    struct Append {
        const char* label;
        kxcall::Callable<int(size_t& entries)> run;
        size_t atMost;  // entries the caller's list may hold after the failure
    };
    const Append appends[] = {
        {"getSwitchList",
         [this](size_t& entries) {
             std::list<MMSanSwitchInfo> switches(1);
             const int result = san.getSwitchList(switches);
             entries = switches.size();
             return result;
         },
         1},
        {"getSanDataPathList",
         [this](size_t& entries) {
             std::list<MMSanDataPathInfo> paths;
             const int result = san.getSanDataPathList(3, true, paths);
             entries = paths.size();
             san.deleteSanDataPathList(paths);
             return result;
         },
         0},
    };
    for (const Append& append : appends) {
        for (int nth : {1, 2}) {
            SCOPED_TRACE(std::string(append.label) + " allocation " + std::to_string(nth));
            KxEventCapture::clear();
            san.setLastError(0, "");
            // Armed once the reply is decoded: the failure meets the operation's own appends.
            sim->tweakNextReply([nth](kxsim::SimReply&) { kxsim::failThrowingAllocation(nth); });
            size_t entries = 9;
            int result = 0;
            EXPECT_NO_THROW(result = append.run(entries));
            EXPECT_FALSE(kxsim::allocationFailurePending());
            EXPECT_EQ(result, -1);
            EXPECT_LE(entries, append.atMost);
            EXPECT_EQ(KxEventCapture::count(MM_EVENT_NO_MEMORY), 1);
            EXPECT_EQ(lastError(san), 0);
            EXPECT_EQ(sim->outstanding(), 0);
        }
    }
}

}  // namespace
