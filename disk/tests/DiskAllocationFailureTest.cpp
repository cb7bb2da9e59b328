// Allocation failures of the disk operations, each allocation failing in turn: the operation fails
// (-1, or 1 for the plain entry points) with its out-of-memory event and last error, no exception leaves
// it, every reply is released and the lock is free; a run the failure misses gives what an unfailed run
// gives.

#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "disk/KXMMSiloUnixClientApi.h"
#include "disk/tests/KXMMmountPathTestSupport.h"
#include "sim/testing/FailedAllocationTable.h"
#include "sim/testing/XmlRequestRefusal.h"

namespace {

using kxalloc::Attempt;
using kxalloc::FailedAllocation;
using kxalloc::Row;
using namespace VazerUvadavi;

constexpr unsigned int kListMarkerField = 0x77;
// Long enough that a copy of it cannot stay inside a string object.
const std::string kLong(40, 'n');

class DiskAllocationFailure : public mptest::MountPathTest {
protected:
    void SetUp() override {
        MountPathTest::SetUp();
        sim->answer<MMGetRPStoreConfigResp>(MM_GET_RP_STORE_CONFIG_REQ,
                                            [](MMGetRPStoreConfigResp& r, kxsim::SimDecoder& d) {
                                                MMRPStoreConfigList* items = d.array(&r.stores.items, 2);
                                                r.stores.count = 2;
                                                for (int i = 0; i < 2; ++i) {
                                                    items[i].value1 = 10 + i;
                                                    d.text(&items[i].text, i == 0 ? "first" : "second");
                                                    d.array(&items[i].mountPaths.items, 1)->mountPathId = 40 + i;
                                                    items[i].mountPaths.count = 1;
                                                }
                                            });
    }

    // The RP stores appended to a caller's list that already holds one record (the session attached by
    // a first read).
    static Row rpStoresRow(FailedAllocation form, int events, bool subClient) {
        constexpr auto forHost = kxclaims::op<&KXMMmountPath::getRPStoresForHost>;
        constexpr auto forSubClient = kxclaims::op<&KXMMmountPath::getRPStoresForSubClientAndHost>;
        const kxclaims::Label label = subClient ? kxclaims::Label(forSubClient) : kxclaims::Label(forHost);
        return {label, form, -1, events, 0, [subClient, forHost, forSubClient](Attempt& run) {
                    KXMMmountPath mp(KXMMPlatform::Client);
                    MMRPStoreConfigList first;
                    (void)mp.getRPStoreInfo(1, 5, first);
                    mp.Free(first);
                    std::list<MMRPStoreConfigList> stores(1);
                    run.arm();
                    run.call(mp, [&] { return subClient ? forSubClient(mp, 6, 5, stores) : forHost(mp, 5, stores); });
                    for (MMRPStoreConfigList& s : stores) {
                        run.handed += std::to_string(s.value1) + ":" + (s.text != nullptr ? s.text : "-") + ":" +
                                      std::to_string(s.mountPaths.count) + " ";
                        mp.Free(s);
                    }
                }};
    }

    // A list-answered XML request, failed from the moment its answer is made.
    template <class Named, class Call>
    Row xmlListRow(const Named& label, unsigned long requestTag, unsigned long answerTag, unsigned int listField,
                   Call call) {
        return {label, FailedAllocation::Throwing, -1, 1, 0, [=, this](Attempt& run, auto... operation) {
                    sim->answerXml(requestTag, [=, &run](const CNMessageBase&) {
                        auto* answer = new CNMessageBase(10, static_cast<int>(answerTag & 0xffffff));
                        CNMessageBase list(10, 1);
                        list.setstring(1, 1, kLong, list.getTagID(), kListMarkerField);
                        answer->setObjectAccessor(&list, 1, 1, answerTag, listField);
                        run.arm();
                        return answer;
                    });
                    KXMMmountPath mp(KXMMPlatform::Client);
                    kxclaims::callGiving(call, operation..., mp, run);
                }};
    }
};

// Reads the marker of a list handed to the caller.
std::string marker(const CNMessageBase& list) { return list.getstring(1, 1, list.getTagID(), kListMarkerField); }

TEST_F(DiskAllocationFailure, EveryFailedAllocationIsTheOperationsFailure) {
    onMediaAgent();
    answerInfo({"/mnt/silo"});
    // The allocations a mount-path object of an entry point makes before its call starts.
    const int building = kxalloc::throwingAllocationsOf([] { KXMMmountPath mp(KXMMPlatform::MediaAgent); });
    ASSERT_GT(building, 0);
    const std::vector<Row> rows = {
        // The Part's choice for the host's stores: no event, no last error.
        rpStoresRow(FailedAllocation::Throwing, 0, false),
        rpStoresRow(FailedAllocation::NonThrowing, 0, false),
        rpStoresRow(FailedAllocation::Throwing, 1, true),
        rpStoresRow(FailedAllocation::NonThrowing, 1, true),
        xmlListRow(kxclaims::op<&KXMMmountPath::getCacheMountPathInfo>, GET_CACHE_MOUNT_PATH_INFO_REQ_TAG,
                   GET_CACHE_MOUNT_PATH_INFO_RESP_TAG, 0x51659c,
                   [](KXMMmountPath& mp, Attempt& run, auto op) {
                       MountPathInfoList list;
                       run.call(mp, [&] { return op(mp, 1, 2, 3, list); });
                       run.handed = marker(list);
                   }),
        xmlListRow(kxclaims::op<&KXMMmountPath::getDistributedStorageMountPathInfo>,
                   GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_REQ_TAG, GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_RESP_TAG,
                   0xefdc99,
                   [](KXMMmountPath& mp, Attempt& run, auto op) {
                       MPDistributedStorageList list;
                       run.call(mp, [&] { return op(mp, 4, list); });
                       run.handed = marker(list);
                   }),
        xmlListRow(kxclaims::op<&KXMMmountPath::getClientsWithDataServerIPAccessToStorage>,
                   GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG,
                   0xa8b1b9,
                   [](KXMMmountPath& mp, Attempt& run, auto op) {
                       std::string clients;
                       run.call(mp, [&] { return op(mp, clients, "s", ""); });
                       run.handed = clients;
                   }),
        // The copy client reports its own want of memory as a failed connection or copy.
        {kxclaims::op<&KXMMmountPath::sendScaleOutGlusterMetadataFile>, FailedAllocation::Throwing, -1, 0, 0,
         [](Attempt& run, auto op) {
             KXMMmountPath mp(KXMMPlatform::Client);
             std::vector<_KXS_FILE_COPY_INFO> files = {{"/a", "/b"}};
             std::string host = kLong;
             std::string token = kLong;
             kxResetCopyFileLog();
             run.arm();
             run.call(mp, [&] { return op(mp, std::move(host), std::move(token), files); });
             run.handed = kxCopyFileLog().connectedFirst + " " + std::to_string(kxCopyFileLog().copied.size());
         }},
        // The entry points: the object, then (with a name) the name's copy, cannot be made.
        {"getMMClientApiMountPathInfo", FailedAllocation::Throwing, 1, 1, 0,
         [](Attempt& run) {
             char buffer[32] = "";
             run.arm();
             run.done(getMMClientApiMountPathInfo(7, buffer, sizeof(buffer)));
             run.handed = buffer;
         },
         building},
        {"getMMClientApiMountPathInfo2", FailedAllocation::Throwing, 1, 1, 0,
         [](Attempt& run) {
             char buffer[32] = "";
             run.arm();
             run.done(getMMClientApiMountPathInfo2(7, 3, buffer, sizeof(buffer)));
             run.handed = buffer;
         },
         building},
        {"getMMClientApiMountPathInfo22", FailedAllocation::Throwing, 1, 1, 0,
         [](Attempt& run) {
             char* path = nullptr;
             run.arm();
             run.done(getMMClientApiMountPathInfo22(4, 0, 9, kLong.c_str(), &path));
             run.handed = path != nullptr ? path : "<none>";
             std::free(path);
         },
         building + 1},
    };
    kxalloc::runRows(*sim, rows);
}

// The mount-path XML requests, a field of which cannot be stored: refused unsent, with -1, the event and
// 105.
TEST_F(DiskAllocationFailure, XmlRequestsThatCannotBeBuiltAreNotSent) {
    using kxrefusal::XmlSenderRun;
    kxrefusal::expectUnbuiltRequestsRefused(
        *sim,
        {{kxclaims::op<&KXMMmountPath::getClientsWithDataServerIPAccessToStorage>, -1,
          [](XmlSenderRun& run, auto op) {
              KXMMmountPath mp(KXMMPlatform::Client);
              std::string clients;
              run(mp, [&] { return op(mp, clients, kLong, kLong); });
          }},
         {kxclaims::op<&KXMMmountPath::getCacheMountPathInfo>, -1,
          [](XmlSenderRun& run, auto op) {
              KXMMmountPath mp(KXMMPlatform::Client);
              MountPathInfoList list;
              run(mp, [&] { return op(mp, 1, 2, 3, list); });
          }},
         {kxclaims::op<&KXMMmountPath::getDistributedStorageMountPathInfo>, -1,
          [](XmlSenderRun& run, auto op) {
              KXMMmountPath mp(KXMMPlatform::Client);
              MPDistributedStorageList list;
              run(mp, [&] { return op(mp, 4, list); });
          }},
         {kxclaims::op<&KXMMmountPath::setControllerStatusForMountPathAndHost>, -1, [](XmlSenderRun& run, auto op) {
              KXMMmountPath mp(KXMMPlatform::Client);
              run(mp, [&] { return op(mp, 1, 2, 3); });
          }}});
}

}  // namespace
