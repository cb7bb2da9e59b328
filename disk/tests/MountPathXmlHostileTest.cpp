// The mount-path XML requests and the scale-out requests against the XML replies a service can hand
// them (see sim/testing/XmlHostileReplies.h). They return 0 for success and -1 for failure.

#include <string>
#include <vector>

#include "disk/KXMMmountPath.h"
#include "disk/tests/KXMMmountPathTestSupport.h"
#include "platform/MountPathMessages.h"
#include "sim/testing/XmlHostileReplies.h"

namespace kxhostile::mountpathxmlrows {

using mptest::kCodeField;
using mptest::kTextField;
using namespace VazerUvadavi;

// An answer of the list requests: the service's code and text, and the nested list message, whose
// entries (a list of messages with a number and a text) the library hands over without reading them.
XmlShape listAnswer(unsigned long answerTag, unsigned int listField, int listNumber) {
    const unsigned long listTag = (10UL << 24) | static_cast<unsigned long>(listNumber);
    const XmlShape entry =
        XmlShape(10, listNumber + 1).number({listTag + 1, 1, 1, 0x11}).text({listTag + 1, 2, 2, 0x12});
    const XmlShape list = XmlShape(10, listNumber).list({listTag, 1, 1, 0x10}, entry);
    return XmlShape(10, 0)
        .number({answerTag, 2, 2, kCodeField})
        .text({answerTag, 3, 3, kTextField})
        .nested({answerTag, 1, 1, listField}, list);
}

// A scale-out request: its generic answer (code, text and a nested record) is handed to the caller, who
// owns it and deletes it as a received message.
template <class Request, int (KXMMmountPath::*Operation)(Request*&, App::GenericResp*&)>
XmlHostileRow scaleOutRow() {
    constexpr auto operation = kxclaims::op<Operation>;
    const unsigned long tag = App::GENERIC_RESP_TAG;
    return {operation, Request().getTagID(), tag,
            XmlShape(0x1e, 0)
                .number({tag, 1, 1, kCodeField})
                .text({tag, 2, 2, kTextField})
                .nested({tag, 3, 3, 0x30}, XmlShape(0x1e, 0x30).text({0x1e000030, 1, 1, 0x31})),
            [operation](XmlReceived& got) {
                KXMMmountPath mp(KXMMPlatform::Client);
                got.start(mp);
                Request request;
                Request* ptr = &request;
                App::GenericResp* answer = nullptr;
                got.outcome(mp, operation(mp, ptr, answer), 0, -1);
                delete static_cast<CNMessageBase*>(answer);
            }};
}

std::vector<XmlHostileRow> mountPathXmlRows() {
    return {
        {kxclaims::op<&KXMMmountPath::getClientsWithDataServerIPAccessToStorage>,
         GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG,
         listAnswer(GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG, 0xa8b1b9, STORAGE_CLIENT_LIST_NUMBER),
         [](XmlReceived& got, auto op) {
             KXMMmountPath mp(KXMMPlatform::Client);
             got.start(mp);
             std::string text;
             got.outcome(mp, op(mp, text, "storage", ""), 0, -1);
         }},
        {kxclaims::op<&KXMMmountPath::getCacheMountPathInfo>, GET_CACHE_MOUNT_PATH_INFO_REQ_TAG,
         GET_CACHE_MOUNT_PATH_INFO_RESP_TAG,
         listAnswer(GET_CACHE_MOUNT_PATH_INFO_RESP_TAG, 0x51659c, MOUNT_PATH_INFO_LIST_NUMBER),
         [](XmlReceived& got, auto op) {
             KXMMmountPath mp(KXMMPlatform::Client);
             got.start(mp);
             MountPathInfoList list;
             got.outcome(mp, op(mp, 1, 2, 3, list), 0, -1);
         }},
        {kxclaims::op<&KXMMmountPath::getDistributedStorageMountPathInfo>,
         GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_REQ_TAG, GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_RESP_TAG,
         listAnswer(GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_RESP_TAG, 0xefdc99, MP_DISTRIBUTED_STORAGE_LIST_NUMBER),
         [](XmlReceived& got, auto op) {
             KXMMmountPath mp(KXMMPlatform::Client);
             got.start(mp);
             MPDistributedStorageList list;
             got.outcome(mp, op(mp, 4, list), 0, -1);
         }},
        {kxclaims::op<&KXMMmountPath::sendInitiatePruningReq>, InitiatePruningReq().getTagID(),
         INITIATE_PRUNING_RESP_TAG, XmlShape(10, 0).number({INITIATE_PRUNING_RESP_TAG, 1, 1, kCodeField}),
         [](XmlReceived& got, auto op) {
             KXMMmountPath mp(KXMMPlatform::Client);
             got.start(mp);
             InitiatePruningReq request;
             InitiatePruningReq* ptr = &request;
             int code = 0;
             got.outcome(mp, op(mp, ptr, code), 0, -1);
         }},
        scaleOutRow<App::ScaleoutConfigRequest, &KXMMmountPath::createScaleOutStoragePoolRequest>(),
        scaleOutRow<App::ScaleoutStorageDiskOperationReq, &KXMMmountPath::submitScaleOutStorageDiskOperationReq>(),
    };
}

}  // namespace kxhostile::mountpathxmlrows

#ifndef KXMM_HOSTILE_ROWS_ONLY

#include "sim/testing/AllocationSweep.h"

class MountPathXmlHostile : public XmlHostileReplies {};

TEST_P(MountPathXmlHostile, EndsWithADefinedResult) { runCase(); }

INSTANTIATE_TEST_SUITE_P(Rows, MountPathXmlHostile, xmlHostileCases(kxhostile::mountpathxmlrows::mountPathXmlRows()),
                         xmlHostileCaseName);

// Every operation of the table with each of its allocations failing in turn.
class MountPathXmlAllocationSweep : public XmlAllocationSweep {};

TEST_P(MountPathXmlAllocationSweep, NothingEscapesAFailedAllocation) { sweep(); }

INSTANTIATE_TEST_SUITE_P(Rows, MountPathXmlAllocationSweep,
                         ::testing::ValuesIn(kxhostile::mountpathxmlrows::mountPathXmlRows()),
                         sweepCaseName<kxhostile::XmlHostileRow>);

#endif  // KXMM_HOSTILE_ROWS_ONLY
