// The mount-path XML requests (three answered with a list, the pruning initiation), the data-server
// access list saved through the platform, and three one-way messages.

#include "disk/KXMMmountPath.h"
#include "platform/KXPI.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMSessionLock.h"
#include "session/KXMMXml.h"
#include "session/KXMMXmlField.h"

namespace {
// Where the list-answered requests' answers carry the service's error code and text.
constexpr unsigned int kAnswerErrorCodeField = 0x9cb015;
constexpr unsigned int kAnswerErrorTextField = 0xcb7839;

// The service's error code in a list-answered request's answer: 0 when it reports none.
int answerErrorCode(KXMMXmlExchange& ex, unsigned long answerTag) {
    return readInt32(ex.reply(), {answerTag, 2, 2, kAnswerErrorCodeField});
}
// The service's error text there, read in place: logged without copying it.
const char* answerErrorText(KXMMXmlExchange& ex, unsigned long answerTag) {
    return readTextInPlace(ex.reply(), {answerTag, 3, 3, kAnswerErrorTextField});
}
// A service error in the answer is the caller's reason for the -1: its code and text become the last error.
int refusedByService(KXMMbase& api, KXMMXmlExchange& ex, unsigned long answerTag, int code) {
    api.setLastError(code, answerErrorText(ex, answerTag));
    return -1;
}

// Hands the answer's list at `field` to `take` (which returns 0, or -1 having logged why). Reading the list
// copies it: memory running out there is the operation's failure (the event alone). 0 or -1.
template <class Take>
int takeList(KXMMbase& api, KXMMXmlExchange& ex, const XmlField& field, int listNumber, Take take) {
    int taken = 0;
    if (!buildWithoutThrowing(api, NoMemory::EventOnly, [&] {
            if (CNMessageBase* list = readNestedCreating(ex.reply(), field, 10, listNumber, AccessorFlag::Set)) {
                taken = take(*list);
            }
        })) {
        return -1;
    }
    return taken;
}

// A take step that assigns the answer's list to the caller's list object.
auto assignTo(CNMessageBase& target) {
    return [&target](const CNMessageBase& list) {
        target = list;
        return 0;
    };
}
}  // namespace

// The three list-answered requests run under the session lock and take their list while it is held. The
// service's error is logged and kept as the last error.
int KXMMmountPath::getClientsWithDataServerIPAccessToStorage(std::string& list, const std::string& first,
                                                             const std::string& second) {
    using namespace VazerUvadavi;
    constexpr const char* kFunction = "getClientsWithDataServerIPAccessToStorage";
    const unsigned long tag = GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_RESP_TAG;
    GetClientsWithDataServerIPAccessReq request;
    if (!buildXmlRequest(*this, [&] {
            writeText(request, {GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, 1, 1, 0x12d053}, first);
            writeText(request, {GET_CLIENTS_WITH_DATA_SERVER_IP_ACCESS_REQ_TAG, 2, 5, 0x346425}, second);
        })) {
        return -1;
    }
    if (session() == nullptr) {
        return -1;  // nothing can be sent, and nothing is logged
    }
    // Declared before the lock: the lock is released before the answer is deleted.
    KXMMXmlExchange ex(*this, request, tag);
    KXMMSessionLock lock(*this);
    if (ex.run() != 0) {
        event().Debug(kFunction, "Failed to get access client list from MM - error[Network error with VazerUvadavi].");
        return -1;
    }
    if (const int code = answerErrorCode(ex, tag); code != 0) {
        event().Debug(kFunction, "Failed to get access client list from MM - errorCode[%d], errorString[%s].", code,
                      answerErrorText(ex, tag));
        return refusedByService(*this, ex, tag, code);
    }
    // The list is turned into text while the lock is held (a serialize that runs out of memory is the
    // take step's allocation failure).
    return takeList(*this, ex, {tag, 1, 1, 0xa8b1b9}, STORAGE_CLIENT_LIST_NUMBER, [&](const CNMessageBase& answered) {
        StorageClientList clients;
        clients = answered;
        const int serialized = clients.serialize(list, false);
        if (serialized != 0) {
            event().Debug(kFunction, "Failed to serialize access list to string, error[%d].", serialized);
            return -1;
        }
        return 0;
    });
}

int KXMMmountPath::pullAndSaveDataServerIPAccessList(const std::string& text) {
    constexpr const char* kFunction = "pullAndSaveDataServerIPAccessList";
    std::string list;
    if (getClientsWithDataServerIPAccessToStorage(list, text, std::string()) != 0) {
        event().Debug(kFunction,
                      "Failed to get zelvane access client list from VazerUvadavi service, will retry after 24 hours.");
        return -1;
    }
    KXPI_FileSystemAgent agent;
    if (!agent.setStorageAndAccessClientListForzelvane(list.c_str())) {
        event().Debug(kFunction, "Failed to update registry with zelvane access client list.");
        return -1;
    }
    event().Debug(kFunction, "Successfully updated registry with zelvane access client list.");
    return 0;
}

int KXMMmountPath::getCacheMountPathInfo(int first, int second, int third, VazerUvadavi::MountPathInfoList& list) {
    using namespace VazerUvadavi;
    constexpr const char* kFunction = "getCacheMountPathInfo";
    const unsigned long tag = GET_CACHE_MOUNT_PATH_INFO_RESP_TAG;
    GetCacheMountPathInfoReq request;
    if (!buildXmlRequest(*this, [&] {
            writeInt64(request, {GET_CACHE_MOUNT_PATH_INFO_REQ_TAG, 3, 3, 0x253646}, third);
            writeInt64(request, {GET_CACHE_MOUNT_PATH_INFO_REQ_TAG, 2, 2, 0x40af70}, second);
            writeInt64(request, {GET_CACHE_MOUNT_PATH_INFO_REQ_TAG, 1, 1, 0x5733ad}, first);
        })) {
        return -1;
    }
    if (session() == nullptr) {
        return -1;
    }
    KXMMXmlExchange ex(*this, request, tag);
    KXMMSessionLock lock(*this);
    if (ex.run() != 0) {
        event().Debug(kFunction, "Failed to get cache MP list from MM - error[Network error with VazerUvadavi].");
        return -1;
    }
    if (const int code = answerErrorCode(ex, tag); code != 0) {
        event().Debug(kFunction, "Failed to get cache MP list from MM - errorCode[%d], errorString[%s].", code,
                      answerErrorText(ex, tag));
        return refusedByService(*this, ex, tag, code);
    }
    return takeList(*this, ex, {tag, 1, 1, 0x51659c}, MOUNT_PATH_INFO_LIST_NUMBER, assignTo(list));
}

int KXMMmountPath::getDistributedStorageMountPathInfo(int id, VazerUvadavi::MPDistributedStorageList& list) {
    using namespace VazerUvadavi;
    constexpr const char* kFunction = "getDistributedStorageMountPathInfo";
    const unsigned long tag = GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_RESP_TAG;
    GetDistributedStorageMountPathInfoReq request;
    if (!buildXmlRequest(*this, [&] {
            writeInt64(request, {GET_DISTRIBUTED_STORAGE_MOUNT_PATH_INFO_REQ_TAG, 1, 1, 0x40af70}, id);
        })) {
        return -1;
    }
    if (session() == nullptr) {
        return -1;
    }
    KXMMXmlExchange ex(*this, request, tag);
    KXMMSessionLock lock(*this);
    if (ex.run() != 0) {
        event().Debug(kFunction, "Failed to get access MP list from MM - error[Network error with VazerUvadavi].");
        return -1;
    }
    if (const int code = answerErrorCode(ex, tag); code != 0) {
        event().Debug(kFunction, "Failed to get access MP  list from MM - errorCode[%d], errorString[%s].", code,
                      answerErrorText(ex, tag));
        return refusedByService(*this, ex, tag, code);
    }
    return takeList(*this, ex, {tag, 1, 1, 0xefdc99}, MP_DISTRIBUTED_STORAGE_LIST_NUMBER, assignTo(list));
}

// The answer's code goes to the caller's int only; the result says whether an answer came.
int KXMMmountPath::sendInitiatePruningReq(VazerUvadavi::InitiatePruningReq*& request, int& code) {
    if (request == nullptr) {
        refuseArgument("sendInitiatePruningReq", "the request is null");
        return -1;
    }
    if (session() == nullptr) {
        return -1;
    }
    // Declared before the exchange: the lock is held until the answer is deleted.
    KXMMSessionLock lock(*this);
    KXMMXmlExchange ex(*this, *request, VazerUvadavi::INITIATE_PRUNING_RESP_TAG);
    if (ex.run() != 0) {
        return -1;
    }
    code = readInt32(ex.reply(), {VazerUvadavi::INITIATE_PRUNING_RESP_TAG, 1, 1, kAnswerErrorCodeField});
    return 0;
}

int KXMMmountPath::setControllerStatusForMountPathAndHost(int mountPathId, int hostId, int status) {
    using namespace VazerUvadavi;
    MMSetControllerStatusForMountPathAndHostReq request;
    const unsigned long tag = MM_SET_CONTROLLER_STATUS_FOR_MOUNT_PATH_AND_HOST_REQ_TAG;
    if (!buildXmlRequest(*this, [&] {
            writeInt64(request, {tag, 1, 1, 0xa3e999}, mountPathId);
            writeInt64(request, {tag, 2, 2, 0xca34e3}, hostId);
            writeInt64(request, {tag, 3, 3, 0xcdcff2}, status != 0 ? 1 : 0);
        })) {
        return -1;
    }
    return xmlSend(*this, request);
}

int KXMMmountPath::sendScaleOutHwCollectionInfo(VazerUvadavi::WSPlatformHwInfo& info) { return xmlSend(*this, info); }

int KXMMmountPath::sendKXMAMagneticUpdatesForMountPath(int mountPathId) {
    KXMMOneWay out(*this, MM_SEND_KXMA_MAGNETIC_UPDATE_FOR_A_MP, SessionLock::None);
    out.rec.mountPathId = mountPathId;
    out.stamp();
    // The failure is logged before the lock is released.
    KXMMSessionLock lock(*this);
    const int result = out.send();
    if (result != 0) {
        event().Error("sendKXMAMagneticUpdatesForMountPath",
                      " Sending message MM_SEND_KXMA_MAGNETIC_UPDATE_FOR_A_MP to MM failed.");
    }
    return result;
}
