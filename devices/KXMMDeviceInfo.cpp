/*
 * Carries out device and controller operations by exchanging one request and one answer message
 * with the storage-management service. A method fills the request record of its exchange, runs it,
 * and copies the parts of the answer its caller wants; operations that send one or two integers
 * and need no answer data share two helpers. Lists come back as newly allocated arrays, and since
 * each device holds a controller array of its own, building and freeing a device list both depend
 * on releaseControllers. The two configuration replies run the other way, from media agent to
 * requester, and must be called with the session lock already held.
 */
#include "devices/KXMMDeviceInfo.h"

#include <memory>

#include "session/KXMMExchange.h"
#include "session/KXMMLists.h"
#include "session/KXMMOneWay.h"
#include "session/KXMMTexts.h"

namespace {

// A listed controller copied whole for a caller, its texts kept within their fields.
void copyDeviceController(MMDeviceControllerMsg& to, const MMDeviceControllerMsg& from) {
    // The assignment comes first because it overwrites the text fields; terminating them before it
    // would have no effect on the copy.
    to = from;
    terminateFields(to, &MMDeviceControllerMsg::text1, &MMDeviceControllerMsg::text2, &MMDeviceControllerMsg::text3);
}

// Releases the controller arrays of the first `count` devices.
void releaseControllers(MMDeviceInfo* devices, int count) {
    // The count must not exceed the entries in the array, as nothing here can check it. An entry
    // whose pointer is null costs nothing, because deleting a null array does nothing.
    for (int i = 0; i < count; ++i) {
        delete[] devices[i].controllers.items;
        // Emptied so that the entry no longer refers to the freed array if it is looked at or
        // released again.
        devices[i].controllers = {};
    }
}

// Both removals use the same record types, so the compiler cannot notice a request constant paired
// with the other operation's response constant. Keep the pair together when adding a caller.
int runIdRequest(KXMMbase& api, MMMessage<MMDeviceIdReq> requestType, MMMessage<MMHeaderOnlyResp> responseType,
                 int id) {
    KXMMExchange ex(api, requestType, responseType);
    ex.req.id = id;
    return ex.run();
}

// The meaning of the second value depends on the message: the status setters send 1 or 0, setDruId
// sends its number unchanged. Disabling device 7, for example, sends first 7 and second 0.
int runTwoValueRequest(KXMMbase& api, MMMessage<MMDeviceTwoValueReq> requestType,
                       MMMessage<MMHeaderOnlyResp> responseType, int first, int second) {
    KXMMExchange ex(api, requestType, responseType);
    ex.req.first = first;
    ex.req.second = second;
    return ex.run();
}

}  // namespace

KXMMDeviceInfo::KXMMDeviceInfo(MLMMessageInstance* session) : KXMMbase(session) {}

KXMMDeviceInfo::KXMMDeviceInfo(int platformType) : KXMMbase(platformType) {}

// Both parameter records serve as input and output: they are copied whole into the request, then
// the ids and the device name in them are overwritten from the answer.
int KXMMDeviceInfo::addDevice(MMDeviceParams& device, MMDeviceControllerParams& controller, int value) {
    KXMMExchange ex(*this, MM_ADD_DEVICE_REQ, MM_ADD_DEVICE_RESP);
    ex.req.device = device;
    ex.req.controller = controller;
    ex.req.value = value;
    return ex.runCopyingFirst([&] {
        device.deviceId = ex.resp.deviceId;
        controller.controllerId = ex.resp.controllerId;
        copyField(device.deviceName, ex.resp.deviceName);
    });
}

int KXMMDeviceInfo::addDeviceController(int, const MMDeviceControllerParams& controller, int& controllerId) {
    KXMMExchange ex(*this, MM_ADD_DEVICE_CONTROLLER_REQ, MM_ADD_DEVICE_CONTROLLER_RESP);
    ex.req.controller = controller;
    return ex.runCopyingFirst([&] { controllerId = ex.resp.controllerId; });
}

int KXMMDeviceInfo::removeDevice(int deviceId) {
    return runIdRequest(*this, MM_REMOVE_DEVICE_REQ, MM_REMOVE_DEVICE_RESP, deviceId);
}

int KXMMDeviceInfo::removeDeviceController(int controllerId) {
    return runIdRequest(*this, MM_REMOVE_DEVICE_CONTROLLER_REQ, MM_REMOVE_DEVICE_CONTROLLER_RESP, controllerId);
}

int KXMMDeviceInfo::renameDevice(int deviceId, char* name) {
    // Tested before the exchange is built, so a refused call sends nothing. The text setters of
    // updateDeviceController have no such test, because there a null text is a valid way to send
    // an empty one.
    if (name == nullptr) {
        refuseArgument("renameDevice", "the device name is null");
        return -1;
    }
    KXMMExchange ex(*this, MM_RENAME_DEVICE_REQ, MM_RENAME_DEVICE_RESP);
    ex.req.deviceId = deviceId;
    copyField(ex.req.deviceName, name);
    return ex.run();
}

int KXMMDeviceInfo::setDeviceStatus(int deviceId, bool enabled) {
    return runTwoValueRequest(*this, MM_SET_DEVICE_STATUS_REQ, MM_SET_DEVICE_STATUS_RESP, deviceId, enabled ? 1 : 0);
}

int KXMMDeviceInfo::setDeviceControllerStatus(int controllerId, bool enabled) {
    return runTwoValueRequest(*this, MM_SET_DEVICE_CONTROLLER_STATUS_REQ, MM_SET_DEVICE_CONTROLLER_STATUS_RESP,
                              controllerId, enabled ? 1 : 0);
}

int KXMMDeviceInfo::setDruId(int deviceId, int druId) {
    return runTwoValueRequest(*this, MM_SET_DRU_ID_FOR_DEVICE_REQ, MM_SET_DRU_ID_FOR_DEVICE_RESP, deviceId, druId);
}

int KXMMDeviceInfo::updateDeviceController(int controllerId, char* text1, char* text2, char* text3, int value) {
    KXMMExchange ex(*this, MM_UPDATE_DEVICE_CONTROLLER_REQ, MM_UPDATE_DEVICE_CONTROLLER_RESP);
    ex.req.controllerId = controllerId;
    copyField(ex.req.text1, text1);
    copyField(ex.req.text2, text2);
    copyField(ex.req.text3, text3);
    ex.req.value = value;
    return ex.run();
}

int KXMMDeviceInfo::setDevCtrlStatusByDevice(int first, int second, bool status1, bool status2, bool status3) {
    KXMMExchange ex(*this, MM_SET_DEV_CTRL_STATUS_BY_DEVICE_REQ, MM_SET_DEV_CTRL_STATUS_BY_DEVICE_RESP);
    ex.req.first = first;
    ex.req.second = second;
    ex.req.status.set(status1, status2, status3);
    return ex.run();
}

int KXMMDeviceInfo::configDeviceControllerList(int key, std::vector<MMConfigDeviceControllerInfo>& controllers) {
    KXMMExchange ex(*this, MM_CONFIG_DEVICE_CONTROLLER_REQ, MM_CONFIG_DEVICE_CONTROLLER_RESP);
    ex.req.key = key;
    // The list sent is the operation's own copy, released on every path (none for no controllers).
    std::unique_ptr<MMConfigDeviceControllerInfo[]> list;
    // The request refers to the array that `list` owns, so `list` has to stay alive until run()
    // has returned. The callback copies just the controller and the first value; other members of
    // the sent entries keep their defaults.
    if (!copyListIn(*this, controllers, list, ex.req.controllers, NoMemory::EventAndError,
                    [](MMConfigDeviceControllerInfo& d, const MMConfigDeviceControllerInfo& s) {
                        d.controller = s.controller;
                        d.value1 = s.value1;
                    })) {
        return -1;
    }
    return ex.run();
}

int KXMMDeviceInfo::getDeviceList(MMDeviceInfo*& devices, int& count) {
    KXMMExchange ex(*this, MM_GET_DEVICE_LIST_REQ, MM_GET_DEVICE_LIST_RESP, kShortCut);
    auto copyDevice = [this](MMDeviceInfo& to, const MMDeviceInfo& from) {
        // Copied member by member on purpose. Assigning the whole record would also copy the
        // pointer to the answer's controller array, which freeDeviceList would later delete
        // although the caller never owned it.
        to.deviceId = from.deviceId;
        copyField(to.deviceName, from.deviceName);
        for (int a = 0; a < 10; ++a) {
            // The fourth attribute is not handed to callers.
            to.attr[a] = a == 3 ? 0 : from.attr[a];
        }
        to.value1 = from.value1;
        // Each device gets its own controller array, an empty one for none.
        return copyListAnswer(*this, from.controllers, to.controllers, copyDeviceController, NoMemory::EventOnly,
                              {.empty = EmptyList::Array});
    };
    return ex.runCopyingFirst([&] {
        // The release hook is needed because deleting the device array does not free the
        // controller arrays inside it. If the third device fails, for instance, the arrays already
        // made for the first two must be freed through releaseControllers.
        return copyListAnswer(*this, ex.resp.devices, devices, count, copyDevice, NoMemory::EventOnly,
                              {.release = releaseControllers});
    });
}

int KXMMDeviceInfo::getDeviceControllersForMountPath(int first, int second, MMDeviceControllerMsg*& controllers,
                                                     int& count) {
    KXMMExchange ex(*this, MM_GET_CONTROLERS_FOR_MOUNT_PATH_REQ, MM_GET_CONTROLERS_FOR_MOUNT_PATH_RESP);
    ex.req.first = first;
    ex.req.second = second;
    return ex.runCopyingFirst([&] {
        // No release hook here: the controller records hold their texts in fixed fields, so
        // deleting the one array frees everything.
        return copyListAnswer(*this, ex.resp.controllers, controllers, count, copyDeviceController,
                              NoMemory::EventOnly);
    });
}

void KXMMDeviceInfo::freeDeviceList(MMDeviceInfo*& devices, int count) {
    // The test must come before the loop, which would otherwise index a null array for a count
    // above 0.
    if (devices == nullptr) {
        return;
    }
    // The controllers go first, since their pointers are stored in the array deleted next. Pass
    // the count that getDeviceList returned: a smaller one leaks the remaining controller arrays,
    // a larger one reads past the end.
    releaseControllers(devices, count);
    delete[] devices;
    devices = nullptr;
}

// A template because each reply has a record type of its own with the same member names. It can be
// defined here since both of its uses are in this file.
template <class Rec>
int KXMMDeviceInfo::sendConfigReply(const char* operation, MMMessage<Rec> type, const char* tag, bool success,
                                    int errorCode, char* errorText, int first, int second, bool status1, bool status2,
                                    bool status3) {
    // The caller took the lock: it is released on every return, the reply sent or not.
    return sendMediaAgentReply(
        *this, operation, type, tag, success, errorCode, errorText,
        [&](Rec& r) {
            r.second = second;
            r.first = first;
            r.status.set(status1, status2, status3);
        },
        SessionLock::ReleaseOnly);
}

int KXMMDeviceInfo::deviceConfigKXMAResp(const char* tag, bool success, int errorCode, char* errorText, int first,
                                         int second, bool status1, bool status2, bool status3) {
    return sendConfigReply("deviceConfigKXMAResp", MM_DEVICE_CONFIG_KXMA_RESP, tag, success, errorCode, errorText,
                           first, second, status1, status2, status3);
}

int KXMMDeviceInfo::deviceDeconfigKXMAResp(const char* tag, bool success, int errorCode, char* errorText, int first,
                                           int second, bool status1, bool status2, bool status3) {
    // Only the operation name and the message constant differ from the configuration reply; a
    // change to the fields sent belongs in sendConfigReply, where it reaches both.
    return sendConfigReply("deviceDeconfigKXMAResp", MM_DEVICE_DECONFIG_KXMA_RESP, tag, success, errorCode, errorText,
                           first, second, status1, status2, status3);
}
